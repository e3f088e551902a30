#include "uRegrasMesaComanda.h"

#include <QStringList>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "uNumerador.h"

namespace {

const QString kCadAlerta = QStringLiteral("ALERTA");
const QString kCadAlertaMinusculo = QStringLiteral("alerta");

// A whole number typed in a field; nullopt-like: `ok` false when empty or not a number.
int CadInteiro(const QString& texto, bool& ok) {
  const QString t = texto.trimmed();
  ok = false;
  if (t.isEmpty()) return 0;
  return t.toInt(&ok);
}

// The rows of the first column, joined by ", ".
QString CadLista(QSqlDatabase conexao, const QString& sql, const QVariantList& parametros) {
  TQuery q(conexao);
  QStringList r;
  if (AbreSQL(q, sql, parametros))
    for (; !q.Eof(); q.Next()) r << q.Fields(0).AsString();
  return r.join(QStringLiteral(", "));
}

// The live sale of a table or tab, as the one-open-sale index sees it.
const QString kCadVendaViva = QStringLiteral("(v.sit_001 in (8, 15, 19, 21) or (v.sit_001 = 1 and v.ven_015 = 1))");

}  // namespace


// ---------------------------------------------------------------- tables

TRegrasDetalhemesa::TRegrasDetalhemesa(QSqlDatabase conexao, int empresa, int usuario)
    : Conexao(conexao), id_empresa(empresa), id_usuario(usuario) {}

TCampoCadastro TRegrasDetalhemesa::Salvar(const QString& nome, const QString& inicial, const QString& final_) {
  if (nome.trimmed().isEmpty()) {
    MostraAviso(QStringLiteral("CAMPO DESCRIÇÃO NÃO PODE SER VAZIO!"), kCadAlerta);
    return TCampoCadastro::Descricao;
  }
  bool ok_i = false, ok_f = false;
  const int ini = CadInteiro(inicial, ok_i), fim = CadInteiro(final_, ok_f);
  if (ini <= 0 && fim <= 0) {
    MostraAviso(QStringLiteral("FAIXA DE MESAS NÃO PODE SER 0!"), kCadAlerta);
    return TCampoCadastro::Inicial;
  }
  if (!ok_i || !ok_f) {
    MostraInformacao(QStringLiteral("NÚMERO DA MESA NÃO PODE SER VAZIO!"), kCadAlerta);
    return ok_i ? TCampoCadastro::Final : TCampoCadastro::Inicial;
  }
  if (fim < ini) {
    MostraInformacao(QStringLiteral("NÚMERO FINAL DA MESA NÃO PODE SER MENOR QUE O NÚMERO INICIAL! "), kCadAlerta);
    return TCampoCadastro::Final;
  }
  // Every status counts: a reserved or inactive table keeps its number, and two
  // rows with one number would make the map open the wrong one.
  TQuery q(Conexao);
  if (AbreSQL(q,
              QStringLiteral("select mes_001 from mesa where emp_001 = :emp_001 and mes_003 between :ini and :fim"
                             " limit 1"),
              {id_empresa, ini, fim})) {
    MostraInformacao(QStringLiteral("ESSE NÚMERO DE MESA JÁ EXISTE, POR FAVOR INFORME UM NÚMERO VALIDO!"),
                     kCadAlerta);
    return TCampoCadastro::Inicial;
  }
  q.Close();
  {
    TransacaoBanco t(Conexao);
    for (int n = ini; n <= fim; ++n) {
      const int id = ProximoNumero({QStringLiteral("mesa"), QStringLiteral("mes_001"), QStringLiteral("emp_001"), {}},
                                   id_empresa, Conexao);
      ExecutaSQLParametros(Conexao,
                           QStringLiteral("insert into mesa (mes_001, emp_001, mes_002, mes_003, sit_001, usu_001_1,"
                                          " dat_001_1) values (:mes_001, :emp_001, :mes_002, :mes_003, 4,"
                                          " :usu_001_1, localtimestamp)"),
                           {id, id_empresa, (nome.trimmed() + u' ' + QString::number(n)).trimmed(), n, id_usuario});
    }
    t.Commit();
  }
  MostraInformacao(QStringLiteral("MESAS CADASTRADAS COM SUCESSO!"), kCadAlerta);
  return TCampoCadastro::Nenhum;
}

bool TRegrasDetalhemesa::Excluir() {
  if (!PerguntaSimNao(QStringLiteral("DESEJA REALMENTE EXCLUIR TODAS AS MESAS ?"), kCadAlerta, IconeMensagem::Aviso,
                      BotaoPadrao::Nao))
    return false;
  TransacaoBanco t(Conexao);
  // The check and the delete in one transaction: a refusal deletes nothing.
  const QString em_uso = CadLista(
      Conexao,
      QStringLiteral("select m.mes_003 from mesa m where m.emp_001 = :emp_001 and m.sit_001 = 4"
                     " and exists (select 1 from venda v where v.emp_001 = m.emp_001 and v.ven_024 = 'M'"
                     " and v.ven_025 = m.mes_001 and ") +
          kCadVendaViva + QStringLiteral(") order by m.mes_003"),
      {id_empresa});
  if (!em_uso.isEmpty()) {
    MostraAviso(QStringLiteral("EXISTEM MESAS EM USO, A EXCLUSÃO NÃO É POSSÍVEL! MESAS: ") + em_uso, kCadAlerta);
    return false;
  }
  // A table that any sale names cannot go: the sale keeps its table. Those stay
  // (and are named); the others are deleted.
  const QString com_vendas = CadLista(
      Conexao,
      QStringLiteral("select m.mes_003 from mesa m where m.emp_001 = :emp_001 and m.sit_001 = 4"
                     " and exists (select 1 from venda v where v.emp_001 = m.emp_001 and v.ven_025 = m.mes_001)"
                     " order by m.mes_003"),
      {id_empresa});
  ExecutaSQLParametros(Conexao,
                       QStringLiteral("delete from mesa m where m.emp_001=:emp_001 and m.sit_001=4"
                                      " and not exists (select 1 from venda v where v.emp_001 = m.emp_001"
                                      " and v.ven_025 = m.mes_001)"),
                       {id_empresa});
  t.Commit();
  MostraInformacao(QStringLiteral("MESAS EXCLUIDAS COM SUCESSO"), kCadAlerta);
  if (!com_vendas.isEmpty())
    MostraInformacao(QStringLiteral("MESAS COM VENDAS REGISTRADAS NÃO FORAM EXCLUIDAS: ") + com_vendas, kCadAlerta);
  return true;
}

// ---------------------------------------------------------------- tabs

TRegrasComanda::TRegrasComanda(QSqlDatabase conexao, int empresa, int usuario)
    : Conexao(conexao), id_empresa(empresa), id_usuario(usuario) {}

QString TRegrasComanda::ComandasEmUso(int com_001) {
  return CadLista(Conexao,
                  QStringLiteral("select c.com_003 from comanda c where c.emp_001 = :emp_001"
                                 " and (:todas or c.com_001 = :com_001)"
                                 " and exists (select 1 from venda v where v.emp_001 = c.emp_001 and v.ven_024 = 'C'"
                                 " and v.ven_026 = c.com_003 and ") +
                      kCadVendaViva + QStringLiteral(") order by c.com_003"),
                  {id_empresa, com_001 == 0, com_001});
}

bool TRegrasComanda::PodeExcluir(int com_001) {
  const QString em_uso = ComandasEmUso(com_001);
  if (em_uso.isEmpty()) return true;
  MostraAviso(QStringLiteral("COMANDA EM USO, A EXCLUSÃO NÃO É POSSÍVEL! COMANDAS: ") + em_uso, kCadAlerta);
  return false;
}

bool TRegrasComanda::Excluir(int com_001) {
  if (!PerguntaSimNao(QStringLiteral("Confirma a exclusão do registro? Esta ação não pode ser desfeita."),
                      kTituloAtencao, IconeMensagem::Pergunta, BotaoPadrao::Nao))
    return false;
  TransacaoBanco t(Conexao);
  if (!PodeExcluir(com_001)) return false;
  ExecutaSQLParametros(Conexao, QStringLiteral("delete from comanda where emp_001=:emp and com_001 = :com_001"),
                       {id_empresa, com_001});
  t.Commit();
  MostraInformacao(QStringLiteral("Comanda excluida com sucesso!"), kCadAlertaMinusculo);
  return true;
}

bool TRegrasComanda::ExcluirTodas() {
  if (!PerguntaSimNao(QStringLiteral("Confirma a exclusão do registro? Esta ação não pode ser desfeita."),
                      kTituloAtencao, IconeMensagem::Pergunta, BotaoPadrao::Nao))
    return false;
  TransacaoBanco t(Conexao);
  if (!PodeExcluir(0)) return false;
  ExecutaSQLParametros(Conexao, QStringLiteral("delete from comanda where emp_001=:emp"), {id_empresa});
  t.Commit();
  MostraInformacao(QStringLiteral("Todas as comandas foram excluidas com sucesso!"), kCadAlertaMinusculo);
  return true;
}

TCampoCadastro TRegrasComanda::ValidaSalvar(int com_001, const QString& descricao, const QString& numero) {
  if (descricao.trimmed().isEmpty()) {
    MostraAviso(QStringLiteral("Preencha a Descrição!"));
    return TCampoCadastro::Descricao;
  }
  bool ok = false;
  const int n = CadInteiro(numero, ok);
  if (!ok) {
    MostraAviso(QStringLiteral("Preencha o Número!"));
    return TCampoCadastro::Numero;
  }
  TQuery q(Conexao);
  if (AbreSQL(q,
              QStringLiteral("select com_001 from comanda where emp_001 = :emp_001 and com_003 = :com_003"
                             " and com_001 <> :com_001 limit 1"),
              {id_empresa, n, com_001})) {
    MostraInformacao(QStringLiteral("Esse número de comanda já existe!"), kCadAlerta);
    return TCampoCadastro::Numero;
  }
  return TCampoCadastro::Nenhum;
}

TCampoCadastro TRegrasComanda::Gerar(const QString& descricao, const QString& inicial, const QString& final_) {
  if (descricao.trimmed().isEmpty()) {
    MostraInformacao(QStringLiteral("CAMPO DESCRIÇÃO NÃO PODE SER VAZIO!"), kCadAlerta);
    return TCampoCadastro::Descricao;
  }
  bool ok_i = false, ok_f = false;
  const int ini = CadInteiro(inicial, ok_i), fim = CadInteiro(final_, ok_f);
  if (!ok_i || !ok_f) {
    MostraInformacao(QStringLiteral("FAIXA DE COMANDAS NÃO PODE SER VAZIO!"), kCadAlerta);
    return ok_i ? TCampoCadastro::Final : TCampoCadastro::Inicial;
  }
  if (ini == 0 || fim == 0) {
    MostraInformacao(QStringLiteral("FAIXA DE COMANDAS NÃO PODE SER 0!"), kCadAlerta);
    return ini == 0 ? TCampoCadastro::Inicial : TCampoCadastro::Final;
  }
  if (fim < ini) {
    MostraInformacao(QStringLiteral("NÚMERO FINAL DA COMANDA NÃO PODE SER MENOR QUE O NÚMERO INICIAL! "),
                     kCadAlerta);
    return TCampoCadastro::Final;
  }
  // Blocked tabs count too: a second row with a blocked tab's number would
  // let the number be used while the card is blocked.
  TQuery q(Conexao);
  if (AbreSQL(q,
              QStringLiteral("select com_001 from comanda where emp_001 = :emp_001 and com_003 between :ini and :fim"
                             " limit 1"),
              {id_empresa, ini, fim})) {
    MostraInformacao(QStringLiteral("ESSE NÚMERO DE COMANDA JÁ EXISTE!"), kCadAlerta);
    return TCampoCadastro::Inicial;
  }
  q.Close();
  {
    TransacaoBanco t(Conexao);
    for (int n = ini; n <= fim; ++n) {
      const int id = ProximoNumero(
          {QStringLiteral("comanda"), QStringLiteral("com_001"), QStringLiteral("emp_001"), {}}, id_empresa, Conexao);
      ExecutaSQLParametros(Conexao,
                           QStringLiteral("insert into comanda (com_001, emp_001, com_002, com_003, sit_001, usu_001_1,"
                                          " dat_001_1) values (:com_001, :emp_001, :com_002, :com_003, 4,"
                                          " :usu_001_1, localtimestamp)"),
                           {id, id_empresa, (descricao.trimmed() + u' ' + QString::number(n)).trimmed(), n,
                            id_usuario});
    }
    t.Commit();
  }
  MostraInformacao(QStringLiteral("COMANDAS CADASTRADAS COM SUCESSO!"), kCadAlerta);
  return TCampoCadastro::Nenhum;
}

TRegrasComanda::TResultadoBloqueio TRegrasComanda::MudaSituacao(int numero, int de, int para, const QString& pergunta, const QString& sucesso) {
  TQuery q(Conexao);
  if (!AbreSQL(q,
               QStringLiteral("select com_001 from comanda where emp_001 = :emp_001 and com_003 = :com_003"
                              " and sit_001 = :sit_001"),
               {id_empresa, numero, de})) {
    MostraInformacao(QStringLiteral("Comanda não cadastrada!"), kCadAlertaMinusculo);
    return TResultadoBloqueio::NaoCadastrada;
  }
  q.Close();
  if (!PerguntaSimNao(pergunta, kCadAlertaMinusculo)) return TResultadoBloqueio::Mantida;
  ExecutaSQLParametros(Conexao,
                       para == 5 ? QStringLiteral("update comanda set sit_001=5 where com_003=:com_003 and emp_001=:emp_001")
                                 : QStringLiteral("update comanda set sit_001=4 where com_003=:com_003 and emp_001=:emp_001"),
                       {numero, id_empresa});
  MostraInformacao(sucesso, kCadAlertaMinusculo);
  return TResultadoBloqueio::Alterada;
}

TRegrasComanda::TResultadoBloqueio TRegrasComanda::Bloquear(int numero) {
  return MudaSituacao(numero, 4, 5, QStringLiteral("Deseja realmente bloquear essa comanda para consumo?"),
                      QStringLiteral("Comanda bloqueada com sucesso!"));
}

TRegrasComanda::TResultadoBloqueio TRegrasComanda::Desbloquear(int numero) {
  return MudaSituacao(numero, 5, 4, QStringLiteral("Deseja realmente desbloquear essa comanda para consumo?"),
                      QStringLiteral("Comanda desbloqueada com sucesso!"));
}
