#include "uRegrasContasReceberFiado.h"

#include <QDateTime>
#include <QVariant>
#include <cmath>
#include <map>
#include <utility>

#include "Funcao_DB.h"
#include "Transacao.h"
#include "VURuPosTextoTag.h"
#include "VURuUtilNumeros.h"
#include "uDinheiro.h"
#include "uFuncoes.h"
#include "uFormatoBR.h"
#include "uFuncoesCaixa.h"
#include "uMenu.h"

namespace {

// The interest and the remaining amounts are cents rounded half to even.
double FiadoRound2(double v) { return ArredondarMeioPar(v, -2); }

const QString kFiadoContasSql = QStringLiteral(
    "select cr.id_creceber, coalesce(cr.documento, ''), cr.id_cliente, coalesce(cr.nota::text, ''),"
    " coalesce(cr.descricao, ''), cr.valor, coalesce(cr.valor_desconto, 0.00), coalesce(cr.valor_acrescimo, 0.00),"
    " cr.data_vencimento,"
    " coalesce((select sum(p.valor) from creceber_parcela p where p.id_creceber = cr.id_creceber"
    "  and p.id_empresa = cr.id_empresa and p.id_situacao = 4), 0.00) as valor_pago_db,"
    " case v.ven_024 when 'M' then 'Mesa' when 'B' then 'Balcão' when 'C' then 'Comanda'"
    "  when 'D' then 'Delivery' when 'P' then 'PDV' else 'Outro' end as tipo_venda,"
    " case when e.b_utiliza_controle_cliente then"
    "  case when coalesce(c.taxa_juros, 0) <> 0 then c.taxa_juros else coalesce(e.taxa_juros, 0) end"
    "  else 0 end as taxa_juros,"
    " greatest(current_date - cr.data_vencimento, 0) as dias_vencimento,"
    " case when current_date <= cr.data_vencimento then 0 else"
    "  (extract(year from age(current_date - 1, cr.data_vencimento)) * 12"
    "   + extract(month from age(current_date - 1, cr.data_vencimento)))::integer end as meses_vencimento,"
    " coalesce(cr.valor_juros, 0) as valor_juros_db"
    " from creceber cr join empresas e on e.emp_001 = cr.id_empresa"
    " left join clientes c on c.cli_001 = cr.id_cliente and c.emp_001 = cr.id_empresa"
    " left join venda v on v.ven_001 = cr.id_venda and v.emp_001 = cr.id_empresa"
    " where cr.id_empresa = :emp and cr.id_creceber = any (cast(:ids as integer[]))"
    " order by cr.data_vencimento, cr.id_creceber");

QString FiadoIds(const std::vector<int>& ids) {
  QStringList s;
  for (int id : ids) s << QString::number(id);
  return QStringLiteral("{") + s.join(QLatin1Char(',')) + QStringLiteral("}");
}

// "R$ %.2f" in the station's number format.
QString FiadoReais(double v) { return QStringLiteral("R$ ") + FormatoBR().FormataNumero(v, 2, false); }

}  // namespace

void CalculaContaFiado(TContaFiadoPagamento& c, int tipo_calculo_juros) {
  c.valor_desconto = std::max(0.0, c.valor_desconto);
  c.valor_acrescimo = std::max(0.0, c.valor_acrescimo);
  c.taxa_juros = std::max(0.0, c.taxa_juros);
  const bool atrasada = c.dias_vencimento >= 1;
  const bool acompanha = MesmoValor(c.valor_pago, c.valor_restante_calc);
  if (tipo_calculo_juros == 1)
    c.valor_juros = FiadoRound2(c.taxa_juros * 0.01 * c.valor * (atrasada ? 1 : 0));
  else if (tipo_calculo_juros == 2)
    c.valor_juros = FiadoRound2(c.valor * std::pow(1 + c.taxa_juros * 0.01, c.meses_vencimento) - c.valor);
  c.valor_restante_calc =
      FiadoRound2(c.valor - c.valor_pago_db - c.valor_desconto + c.valor_acrescimo + c.valor_juros);
  if (acompanha) c.valor_pago = c.valor_restante_calc;
  c.Restante_new = FiadoRound2(c.valor_restante_calc - c.valor_pago);
}

TRegrasContasReceberFiado::TRegrasContasReceberFiado(QSqlDatabase conexao, int id_empresa, int id_usuario_pagamento)
    : conexao_(std::move(conexao)), empresa_(id_empresa), usuario_(id_usuario_pagamento) {}

bool TRegrasContasReceberFiado::Carrega(const std::vector<int>& ids, QString& recusa) {
  if (ids.empty()) {
    recusa = QStringLiteral("Nenhum item selecionado!");
    return false;
  }
  TQuery e(conexao_);
  AbreSQL(e, QStringLiteral("select tipo_calculo_juros from empresas where emp_001=:emp"), {empresa_});
  tipo_calculo_juros = e.Eof() ? 0 : e.Fields(0).AsInteger();
  valor_pagamento_caixa = 0;
  contas.clear();
  TQuery q(conexao_);
  AbreSQL(q, kFiadoContasSql, {empresa_, FiadoIds(ids)});
  for (; !q.Eof(); q.Next()) {
    TContaFiadoPagamento c;
    c.id_creceber = q.Fields(0).AsInteger();
    c.documento = q.Fields(1).AsString();
    c.id_cliente = q.Fields(2).AsInteger();
    c.nota = q.Fields(3).AsString();
    c.descricao = q.Fields(4).AsString();
    c.valor = q.Fields(5).AsFloat();
    c.valor_desconto = q.Fields(6).AsFloat();
    c.valor_acrescimo = q.Fields(7).AsFloat();
    c.data_vencimento = q.Fields(8).AsDateTime().date();
    c.valor_pago_db = q.Fields(9).AsFloat();
    c.tipo_venda = q.Fields(10).AsString();
    c.taxa_juros = q.Fields(11).AsFloat();
    c.dias_vencimento = q.Fields(12).AsInteger();
    c.meses_vencimento = q.Fields(13).AsInteger();
    c.valor_juros = q.Fields(14).AsFloat();
    // Touched once: the payment starts at the full remaining amount.
    CalculaContaFiado(c, tipo_calculo_juros);
    c.valor_pago = c.valor_restante_calc;
    c.Restante_new = 0;
    contas.push_back(c);
  }
  if (!contas.empty()) {
    TQuery cli(conexao_);
    AbreSQL(cli,
            QStringLiteral("select cli_002 as nome, coalesce(cep_004, '') || ', ' || coalesce(cli_008, '') as endereco,"
                           " coalesce(cep_003, ''), coalesce(cidade_desc, ''), coalesce(cli_012, ''), coalesce(cli_004, '')"
                           " from clientes where cli_001=:id_cliente and emp_001=:id_empresa"),
            {contas.front().id_cliente, empresa_});
    if (!cli.Eof())
      cliente = {cli.Fields(0).AsString(), cli.Fields(1).AsString(), cli.Fields(2).AsString(),
                 cli.Fields(3).AsString(), cli.Fields(4).AsString(), cli.Fields(5).AsString()};
  }
  return true;
}

void TRegrasContasReceberFiado::Edita(int linha, double desconto, double acrescimo, double taxa, double pago) {
  TContaFiadoPagamento& c = contas.at(size_t(linha));
  c.valor_desconto = desconto;
  c.valor_acrescimo = acrescimo;
  c.taxa_juros = taxa;
  // A payment typed by hand no longer follows the remaining amount.
  if (!MesmoValor(pago, c.valor_pago)) c.valor_pago = std::max(0.0, pago);
  CalculaContaFiado(c, tipo_calculo_juros);
}

void TRegrasContasReceberFiado::Recalcula(int linha) { CalculaContaFiado(contas.at(size_t(linha)), tipo_calculo_juros); }

double TRegrasContasReceberFiado::TotalPago() const {
  long long centavos = 0;
  for (const TContaFiadoPagamento& c : contas) centavos += EmCentavos(c.valor_pago);
  return double(centavos) / 100.0;
}

double TRegrasContasReceberFiado::TotalRestante() const {
  long long centavos = 0;
  for (const TContaFiadoPagamento& c : contas) centavos += EmCentavos(c.valor_restante_calc);
  return double(centavos) / 100.0;
}

double TRegrasContasReceberFiado::Troco() const {
  const double t = ArredondaDinheiro(valor_pagamento_caixa - TotalPago());
  return t > 0 ? t : 0;
}

void TRegrasContasReceberFiado::EntraValorPagamento() {
  if (valor_pagamento_caixa <= 0) valor_pagamento_caixa = TotalPago();
}

void TRegrasContasReceberFiado::SaiValorPagamento() {
  if (contas.size() != 1) return;
  TContaFiadoPagamento& c = contas.front();
  c.valor_pago = valor_pagamento_caixa <= c.valor_restante_calc ? valor_pagamento_caixa : c.valor_restante_calc;
  c.Restante_new = FiadoRound2(c.valor_restante_calc - c.valor_pago);
}

QStringList TRegrasContasReceberFiado::Verifica() const {
  QStringList recusas;
  if (EmCentavos(valor_pagamento_caixa) < EmCentavos(TotalPago()))
    return {QStringLiteral("O valor informado para pagamento é menor do total informado nas contas a receber!")};
  int k = 0;
  for (const TContaFiadoPagamento& c : contas) {
    ++k;
    if (EmCentavos(c.valor_restante_calc) < EmCentavos(c.valor_pago))
      recusas << QStringLiteral("O valor de pagamento informado do item %1 é superior ao valor da conta!").arg(k);
    if (EmCentavos(c.valor_pago) < 0)
      recusas << QStringLiteral("O valor de pagamento informado do item %1 é inváilido!").arg(k);
  }
  return recusas;
}

int TRegrasContasReceberFiado::Confirma(int id_caixa, int id_formapgto, const QString& observacao,
                                        QStringList& recusas) {
  recusas = Verifica();
  if (!recusas.isEmpty()) return 0;
  int pagas = 0;
  {
    // The payments of one confirmation stand or fall together: a failure halfway
    // must not leave a receivable paid without its cash item.
    TransacaoBanco t(conexao_);
    if (QString recusa = TravaContas(); !recusa.isEmpty()) {
      recusas << recusa;
    } else {
      pagas = GravaPagamentos(id_caixa, id_formapgto, observacao);
      t.Commit();
    }
  }
  if (!recusas.isEmpty()) {
    // Told once the lock is gone; the dialog shows the receivables as they are now.
    std::vector<int> ids;
    for (const TContaFiadoPagamento& c : contas) ids.push_back(c.id_creceber);
    QString vazio;
    Carrega(ids, vazio);
  }
  return pagas;
}

QString TRegrasContasReceberFiado::TravaContas() {
  // Another station may have paid, cancelled or part-paid a receivable since the
  // dialog read it: under the lock the stored state must still be the one the
  // payments were computed from, else nothing is written.
  std::vector<int> ids;
  for (const TContaFiadoPagamento& c : contas) ids.push_back(c.id_creceber);
  TQuery q(conexao_);
  AbreSQL(q,
          QStringLiteral("select id_creceber from creceber where id_empresa = :emp"
                         " and id_creceber = any (cast(:ids as integer[])) order by id_creceber for update"),
          {empresa_, FiadoIds(ids)});
  // Read in a statement of its own: one that waited on the lock still sees the
  // payments as they were when it started.
  AbreSQL(q,
          QStringLiteral("select cr.id_creceber, cr.id_situacao, coalesce((select sum(p.valor) from creceber_parcela p"
                         " where p.id_creceber = cr.id_creceber and p.id_empresa = cr.id_empresa"
                         " and p.id_situacao = 4), 0.00), cr.valor"
                         " from creceber cr where cr.id_empresa = :emp and cr.id_creceber = any (cast(:ids as integer[]))"),
          {empresa_, FiadoIds(ids)});
  struct Travada {
    int situacao;
    double pago, valor;
  };
  std::map<int, Travada> travadas;
  for (; !q.Eof(); q.Next())
    travadas[q.Fields(0).AsInteger()] = {q.Fields(1).AsInteger(), q.Fields(2).AsFloat(), q.Fields(3).AsFloat()};
  for (const TContaFiadoPagamento& c : contas) {
    const auto it = travadas.find(c.id_creceber);
    // An edited value changes what is owed: the payments were computed from the old one.
    if (it == travadas.end() || it->second.situacao != 4 || EmCentavos(it->second.pago) != EmCentavos(c.valor_pago_db) ||
        EmCentavos(it->second.valor) != EmCentavos(c.valor))
      return QStringLiteral("A conta %1 foi paga ou alterada por outra estação. Confira os valores e confirme"
                            " novamente.")
          .arg(c.documento);
  }
  return {};
}

int TRegrasContasReceberFiado::GravaPagamentos(int id_caixa, int id_formapgto, const QString& observacao) {
  TRotinasCaixa caixa(conexao_, empresa_, usuario_);
  int pagas = 0;
  for (const TContaFiadoPagamento& c : contas) {
    if (EmCentavos(c.valor_pago) <= 0) continue;
    const double P = ArredondaDinheiro(c.valor_pago);
    const double C = c.valor + c.valor_acrescimo + c.valor_juros - c.valor_desconto;
    ExecutaSQLParametros(
        conexao_,
        QStringLiteral(" insert into creceber_parcela  (parcela, id_creceber, id_empresa, valor, data, id_situacao,"
                       " id_usuario) values  ((select coalesce(max(parcela), 0)+1 from creceber_parcela where"
                       " id_creceber = :id_creceber and id_empresa=:id_empresa),  :id_creceber, :id_empresa, :valor,"
                       " localtimestamp, 4, :id_user) "),
        {c.id_creceber, empresa_, P, usuario_ > 0 ? QVariant(usuario_) : QVariant()});
    TQuery s(conexao_);
    AbreSQL(s, QStringLiteral(" select sum(valor) as pago  from creceber_parcela  where id_creceber = :id"
                              " and id_empresa=:emp and id_situacao=4 "),
            {c.id_creceber, empresa_});
    const double S = s.Fields(0).AsFloat();
    s.Close();
    // Paid only when the payments make the total to the cent.
    const int situacao = EmCentavos(C) == EmCentavos(S) ? 7 : 4;
    ExecutaSQLParametros(
        conexao_,
        QStringLiteral("update creceber set id_usuario_pagamento = :usu, descricao = :descricao, valor_pago = :pago,"
                       " data_pagamento = localtimestamp, id_situacao = :situacao, valor_juros = :juros,"
                       " valor_total = :total, valor_desconto = :desconto, valor_acrescimo = :acrescimo"
                       " where id_creceber = :id and id_empresa = :emp"),
        {usuario_ > 0 ? QVariant(usuario_) : QVariant(), c.descricao, S, situacao, c.valor_juros,
         ArredondaDinheiro(C), c.valor_desconto, c.valor_acrescimo, c.id_creceber, empresa_});
    caixa.LancaItemCaixa(id_caixa, id_formapgto, QStringLiteral("E"), P, observacao, 0, 0, 0, false,
                         QStringLiteral("C"), 0, c.id_creceber);
    caixa.LancaMovimentoContaCliente(empresa_, c.id_cliente, usuario_, P, QStringLiteral("E"),
                                     QStringLiteral("Pagamento de conta "), DataHoraServidor(conexao_), QVariant(),
                                     false, 0, false);
    ++pagas;
  }
  return pagas;
}

QString TRegrasContasReceberFiado::TextoRecibo(const QString& forma_pagamento, const QDateTime& agora,
                                               const QString& versao) const {
  TQuery e(conexao_);
  AbreSQL(e, QStringLiteral("select coalesce(emp_003, ''), coalesce(cep_004, ''), coalesce(emp_007, ''),"
                            " coalesce(cep_003, ''), coalesce(emp_013, '') from empresas where emp_001 = :emp"),
          {empresa_});
  // Names, addresses and documents are data: none may become a tag or a
  // printer command on the receipt.
  const auto seguro = [](const QString& s) { return QString::fromStdString(TextoSeguroParaTags(s.toStdString())); };
  const auto campo = [&](int i) { return e.Eof() ? QString() : e.Fields(i).AsString(); };
  const QString nl = QStringLiteral("\n");
  QString t;
  t += QStringLiteral("</zera>") + nl + QStringLiteral("<e>**RECIBO DE PAGAMENTO**</e>") + nl +
       QStringLiteral("</linha_dupla>") + nl + QStringLiteral("</ae>");
  t += seguro(campo(0)) + nl;
  t += seguro(AlinhaTexto(campo(1), QStringLiteral("E"), 40, QStringLiteral(" ")) +
              AlinhaTexto(campo(2), QStringLiteral("E"), 8, QStringLiteral(" "))) +
       nl;
  t += seguro(AlinhaTexto(campo(3), QStringLiteral("E"), 48, QStringLiteral(" "))) + nl;
  t += QStringLiteral("FONE: ") + seguro(AlinhaTexto(campo(4), QStringLiteral("E"), 40, QStringLiteral(" "))) + nl +
       QStringLiteral("</linha_simples>") + nl;
  t += QStringLiteral("Cliente:  ") + seguro(cliente.nome) + nl + QStringLiteral("Endereço: ") +
       seguro(cliente.endereco) + nl + QStringLiteral("Bairro:   ") + seguro(cliente.bairro) + nl +
       QStringLiteral("Cidade:   ") + seguro(cliente.cidade) + nl + QStringLiteral("Telefone: ") +
       seguro(cliente.telefone) + nl + QStringLiteral("CPF:      ") + seguro(cliente.cpf) + nl;
  t += QStringLiteral("</ae></linha_dupla>") + nl + QStringLiteral("<n>Data do pagamento: ") +
       agora.toString(QStringLiteral("dd/MM/yyyy HH:mm")) + QStringLiteral("</n>") + nl +
       QStringLiteral("</linha_simples>") + nl;
  t += QStringLiteral("Documento Vencimento       Vl Pago      Restante") + nl;
  for (const TContaFiadoPagamento& c : contas)
    t += QStringLiteral("</ae>") + seguro(AlinhaTexto(c.documento, QStringLiteral("E"), 10, QStringLiteral(" "))) +
         AlinhaTexto(c.data_vencimento.toString(QStringLiteral("dd/MM/yyyy")), QStringLiteral("E"), 10, QStringLiteral(" ")) +
         AlinhaTexto(FiadoReais(c.valor_pago), QStringLiteral("D"), 14, QStringLiteral(" ")) +
         AlinhaTexto(FiadoReais(c.valor_restante_calc - c.valor_pago), QStringLiteral("D"), 14, QStringLiteral(" ")) + nl;
  t += QStringLiteral("</linha_simples>") + nl + QStringLiteral("Forma Pgto: ") + seguro(forma_pagamento) + QLatin1Char(' ') +
       FiadoReais(valor_pagamento_caixa) + nl;
  if (Troco() > 0) t += QStringLiteral("Troco: ") + FiadoReais(Troco()) + nl;
  t += QStringLiteral("</linha_simples>") + nl + QStringLiteral("</ce>") + SessaoAtual.sInfoDevSistema2 + nl +
       QStringLiteral("Versão ") + versao + nl + QStringLiteral("</linha_simples>") + nl + nl + nl +
       QStringLiteral("</corte_total>");
  return t;
}
