/*
 * Runs the look-ups and writes behind the customer and supplier registers as parameterised SQL.
 * The searches that return bool fill their output arguments only when a row is found, so the
 * caller must test the result before reading them. Names are matched inside the database with
 * accents and case folded on both sides. The manual account movement is the one operation with its
 * own transaction: it validates, locks the customer, tests the limit for a debit, posts, then
 * commits, and that order must be kept.
 */
#include "uRegrasCliente.h"

#include <QDateTime>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "uFormatoBR.h"
#include "uFuncoesCaixa.h"
#include "uMenu.h"

QString DocumentoSemPontuacao(const QString& documento) {
  QString s = documento;
  // A slash stays: "12.345.678/0001-90" gives "12345678/000190". The `translate` in
  // DocumentoDuplicado drops the same three characters, so both sets must change together or equal
  // documents stop matching.
  s.remove(u'.').remove(u' ').remove(u'-');
  return s;
}

QString DocumentoDuplicado(const TColunasDocumento& c, int idEmpresa, int idProprio,
                           const QString& documento) {
  const QString limpo = DocumentoSemPontuacao(documento);
  // Without this exit, a blank document would match other rows whose document is blank too.
  if (limpo.isEmpty()) return {};
  QString achado;
  // Table and column names are spliced into the text because identifiers can't be bound; they must
  // come from code, never from typed input. The values are bound.
  BuscaString(achado,
              QStringLiteral("select concat(%2, ' - ', %3) from %1 where %4 = :emp and %2 <> :id "
                             "and translate(%5, '. -', '') like :doc order by %2 limit 1")
                  .arg(c.Tabela, c.Id, c.Nome, c.Empresa, c.Documento),
              {}, false, {idEmpresa, idProprio, limpo});
  return achado;
}

bool BuscaCEP(const QString& cep, TEnderecoCEP& e) {
  TQuery q;
  // The left joins keep a postcode whose city or state row is missing. If a postcode is repeated,
  // the lowest `cep_001` wins.
  if (!AbreSQL(q,
               QStringLiteral("select c.cid_001, c.cep_004, c.cep_003, d.cid_002, s.est_003 from ceps c "
                              "left join cidades d on d.cid_001 = c.cid_001 "
                              "left join estados s on s.est_001 = d.est_001 "
                              "left join paises p on p.pai_001 = s.pai_001 "
                              "where c.cep_002 = :cep order by c.cep_001 limit 1"),
               {cep}))
    return false;
  e.IdCidade = q.Fields(0).AsInteger();
  e.Logradouro = q.Fields(1).AsString();
  e.Bairro = q.Fields(2).AsString();
  e.Cidade = q.Fields(3).AsString();
  e.UF = q.Fields(4).AsString();
  return true;
}

bool BuscaCidade(int idCidade, QString& nome, QString& uf) {
  TQuery q;
  if (!AbreSQL(q,
               QStringLiteral("select c.cid_002, e.est_003 from cidades c left join estados e "
                              "on e.est_001 = c.est_001 where c.cid_001 = :id"),
               {idCidade}))
    return false;
  nome = q.Fields(0).AsString();
  uf = q.Fields(1).AsString();
  return true;
}

int BuscaBairroSemAcento(int idEmpresa, const QString& nome, QString& bai_002) {
  TQuery q;
  bai_002.clear();
  // False sorts before true, so rows with `sit_001` 4 come first: between id 3 with status 1 and
  // id 9 with status 4, 9 is returned.
  if (!AbreSQL(q,
               QStringLiteral("select bai_001, bai_002 from bairro where emp_001 = :emp "
                              "and upper(unaccent(bai_002)) = upper(unaccent(:nome)) "
                              "order by sit_001 <> 4, bai_001 limit 1"),
               {idEmpresa, nome.trimmed()}))
    return 0;
  bai_002 = q.Fields(1).AsString();
  return q.Fields(0).AsInteger();
}

int CadastraBairro(int idEmpresa, int idUsuario, const QString& nome) {
  TQuery q;
  // No search for an existing name happens here, so call BuscaBairroSemAcento first. `returning`
  // hands back the new id from the same statement.
  AbreSQL(q,
          QStringLiteral("insert into bairro (emp_001, bai_002, bai_003, sit_001, usu_001_1, dat_001_1) "
                         "values (:emp, left(:nome, 60), 0, 4, :usu, localtimestamp) returning bai_001"),
          {idEmpresa, nome.trimmed(), idUsuario});
  return q.Fields(0).AsInteger();
}

bool BuscaCidadeSemAcento(const QString& nome, const QString& uf, int& idCidade, QString& cid_002) {
  TQuery q;
  // The state narrows the match because different states can have cities of the same name.
  if (!AbreSQL(q,
               QStringLiteral("select c.cid_001, c.cid_002 from cidades c left join estados e "
                              "on e.est_001 = c.est_001 where upper(unaccent(c.cid_002)) = "
                              "upper(unaccent(:cidade)) and e.est_003 = :uf order by c.cid_001 limit 1"),
               {nome.trimmed(), uf.trimmed().toUpper()}))
    return false;
  idCidade = q.Fields(0).AsInteger();
  cid_002 = q.Fields(1).AsString();
  return true;
}

void SeparaTelefonesRegistro(const QString& telefone, QString& telefone1, QString& telefone2) {
  // `mid` counts from 0: "(11) 3333-4444 / (11) 5555-6666" gives "(11)3333-4444" and
  // "(11)5555-6666". With a single number the second result is empty.
  telefone1 = telefone.mid(0, 14).remove(u' ');
  telefone2 = telefone.mid(17, 14).remove(u' ');
}

bool LancaMovimentoManualCliente(int idCliente, const QString& tipo_movimento, double valor,
                                 const QString& observacao) {
  // Written as a negation so that NaN is refused too; `valor <= 0` would let it through.
  if (!(valor > 0)) {
    MostraInformacao(QStringLiteral("Valor inválido!"));
    return false;
  }
  if (observacao.trimmed().isEmpty()) {
    MostraInformacao(QStringLiteral("Informe o motivo do lançamento!"));
    return false;
  }
  const bool credito = tipo_movimento.toUpper() == QLatin1String("C");
  // The customer's balance is shared by every station: the row is locked before
  // the limit is read, so two debits at once are checked one after the other and
  // the second sees the first one's balance.
  TransacaoBanco transacao;
  TQuery trava;
  if (!AbreSQL(trava, QStringLiteral("select cli_001 from clientes where cli_001 = :cliente and emp_001 = :emp"
                                     " for update"),
               {idCliente, SessaoAtual.iEmp})) {
    MostraInformacao(QStringLiteral("Cliente não encontrado!"));
    return false;
  }
  // A credit skips the limit test, so a customer already over the limit can still be credited.
  if (!credito) {
    double saldo = 0, limite = 0;
    if (!VerificaLimiteCredito(saldo, limite, idCliente, SessaoAtual.iEmp, valor)) {
      const TFormatoBR& f = FormatoBR();
      MostraInformacao(QStringLiteral("O cliente não possui saldo suficente!\r\nSaldo: %1\r\nLimite: %2")
                           .arg(QStringLiteral("R$ ") + f.FormataValor(saldo),
                                QStringLiteral("R$ ") + f.FormataValor(limite)));
      return false;
    }
  }
  // Posted before the commit, while the row lock is still held, so a waiting debit can't read the
  // old balance.
  LancaMovimentoContaCliente(SessaoAtual.iEmp, idCliente, SessaoAtual.iUsuario, valor,
                             credito ? QStringLiteral("E") : QStringLiteral("S"), observacao,
                             QDateTime::currentDateTime(), QVariant(), false, 0, true);
  transacao.Commit();
  return true;
}
