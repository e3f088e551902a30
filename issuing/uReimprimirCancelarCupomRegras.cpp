/*
 * Builds the SQL that finds sales with a pending document and decides why an action on one is
 * refused. The list, the fresh read of one sale and the late-issue test share one pending-document
 * condition, so they agree on which sales count. Query rows become TVendaCupom values;
 * RecusaCancelamento and RecusaReimpressao judge those without the database, and
 * RecusaCancelamentoAtual puts a fresh read before them and a reservation check after. In the
 * refusals an empty optional means that the action may go on.
 */
#include "uReimprimirCancelarCupomRegras.h"

#include "Funcao_DB.h"
#include "uTravaVenda.h"

namespace {

// The document of the sale `v` is still to be issued: none at all, or an NFC-e
// begun and interrupted before its key came back; never one already recorded.
const QString kDocumentoPendente = QStringLiteral(
    " (coalesce(v.tipofiscal, '') = '' or (v.tipofiscal = 'NFCE' and coalesce(length(trim(v.ven_038)), 0) <> 44))"
    " and not exists (select 1 from venda_documento_fiscal d where d.id_empresa = v.emp_001"
    " and d.id_venda = v.ven_001) ");

}  // namespace

// The text brings its own leading "and", so it can only follow a condition already in place; Todas
// gives an empty string, which adds nothing. Only fixed text comes out of the enum, so there is no
// value to bind.
QString CondicaoSituacao(TSituacaoFiltro situacao) {
  switch (situacao) {
    case TSituacaoFiltro::Emitidas:
      return QStringLiteral(" and v.sit_001=1 ");
    case TSituacaoFiltro::Canceladas:
      return QStringLiteral(" and v.sit_001=2 ");
    case TSituacaoFiltro::Todas:
      break;
  }
  return {};
}

QString CondicaoTipoVenda(TTipoVendaFiltro tipo) {
  switch (tipo) {
    case TTipoVendaFiltro::Mesa:
      return QStringLiteral(" and v.Ven_024 = 'M' ");
    case TTipoVendaFiltro::Delivery:
      return QStringLiteral(" and v.Ven_024 = 'D' ");
    case TTipoVendaFiltro::Balcao:
      return QStringLiteral(" and v.Ven_024 = 'B' ");
    case TTipoVendaFiltro::Comanda:
      return QStringLiteral(" and v.Ven_024 = 'C' ");
    case TTipoVendaFiltro::PDV:
      return QStringLiteral(" and v.Ven_024 = 'P' ");
    // Named instead of left to a default label, so that a compiler can warn when a new type gets
    // no case.
    case TTipoVendaFiltro::Todos:
      break;
  }
  return {};
}

namespace {

// The list's columns, from the sale and what it joins; the caller adds its
// conditions after "where".
const QString kSelectVendasCupom = QStringLiteral(
    "select distinct v.ven_001 as id_venda, v.emp_001 as id_empresa, e.enc_002 as emissao,"
    " coalesce(v.numero_cupom, 0) as numero_cupom, coalesce(v.ven_009, 0) as valor,"
    " v.sit_001 = 2 as venda_cancelada,"
    " case v.ven_024 when 'M' then 'Mesa' when 'B' then 'Balcão' when 'C' then 'Comanda'"
    " when 'D' then 'Delivery' when 'P' then 'PDV' else 'Outro' end as tipo_venda,"
    " c.cli_002 as nome_cliente, v.ven_038 as chave_acesso, v.ven_034 as chave_cancelamento, v.ven_024,"
    " cx.id_situacao as situacao_caixa, v.tipofiscal,"
    " case when v.ven_024 = 'M' then coalesce(m.mes_002, '') when v.ven_024 = 'C' then"
    " 'COMANDA ' || coalesce(v.ven_026::text, '') else '' end as descricao_mesa_comanda"
    " from venda v"
    " join caixaitem ci on ci.id_venda = v.ven_001 and ci.id_empresa = v.emp_001"
    " join caixa cx on cx.id_caixa = ci.id_caixa and cx.id_empresa = ci.id_empresa"
    " join encerravenda e on e.ven_001 = v.ven_001 and e.emp_001 = v.emp_001"
    " left join clientes c on c.cli_001 = v.cli_001 and c.emp_001 = v.emp_001"
    " left join mesa m on m.mes_001 = v.ven_025 and m.emp_001 = v.emp_001"
    " where v.ven_004 is not null and");

// Expects an open query and reads from its current row to the end; no rows give an empty vector.
// Columns are fetched by name, so an alias changed in kSelectVendasCupom has to be changed here
// too.
std::vector<TVendaCupom> LeVendasCupom(TQuery& q) {
  std::vector<TVendaCupom> vendas;
  for (; !q.Eof(); q.Next()) {
    TVendaCupom v;
    v.id_venda = q.FieldByName(QStringLiteral("id_venda")).AsInteger();
    v.id_empresa = q.FieldByName(QStringLiteral("id_empresa")).AsInteger();
    v.emissao = q.FieldByName(QStringLiteral("emissao")).AsDateTime();
    v.numero_cupom = q.FieldByName(QStringLiteral("numero_cupom")).AsInteger();
    v.valor = q.FieldByName(QStringLiteral("valor")).AsFloat();
    // Already a boolean from the statement (sit_001 = 2), so the meaning of the code stays in the
    // SQL.
    v.venda_cancelada = q.FieldByName(QStringLiteral("venda_cancelada")).AsBoolean();
    v.tipo_venda = q.FieldByName(QStringLiteral("tipo_venda")).AsString();
    v.nome_cliente = q.FieldByName(QStringLiteral("nome_cliente")).AsString();
    v.chave_acesso = q.FieldByName(QStringLiteral("chave_acesso")).AsString();
    v.chave_cancelamento = q.FieldByName(QStringLiteral("chave_cancelamento")).AsString();
    v.ven_024 = q.FieldByName(QStringLiteral("ven_024")).AsString();
    v.situacao_caixa = q.FieldByName(QStringLiteral("situacao_caixa")).AsInteger();
    v.tipofiscal = q.FieldByName(QStringLiteral("tipofiscal")).AsString();
    v.descricao_mesa_comanda = q.FieldByName(QStringLiteral("descricao_mesa_comanda")).AsString();
    vendas.push_back(std::move(v));
  }
  return vendas;
}

}  // namespace

// kSelectVendasCupom ends in "and" and kDocumentoPendente opens with a parenthesis, so the two
// must stay next to each other; the later pieces bring their own "and". The filters go before
// "order by", which closes the statement.
std::vector<TVendaCupom> PesquisaVendasCupom(QSqlDatabase conexao, const QDate& de, const QDate& ate, int id_empresa,
                                             TSituacaoFiltro situacao, TTipoVendaFiltro tipo) {
  // A sale closed twice (reopened) or paid in several cash items is one row.
  const QString sql = kSelectVendasCupom + kDocumentoPendente +
                      QStringLiteral(" and e.enc_002 >= :data1 and e.enc_002 < :data2 and v.emp_001 = :id_empresa") +
                      CondicaoSituacao(situacao) + CondicaoTipoVenda(tipo) + QStringLiteral(" order by v.ven_001 ");
  TQuery q(conexao);
  // The end is exclusive and one day later, so the last day counts in full: 1 to 3 March becomes
  // >= 1 March 00:00 and < 4 March 00:00, and a closing at 23:59:59 on the 3rd is in. A start
  // after the end finds nothing. The values stand in the order of the placeholders.
  AbreSQL(q, sql, {QDateTime(de, QTime(0, 0)), QDateTime(ate.addDays(1), QTime(0, 0)), id_empresa});
  return LeVendasCupom(q);
}

// Uses the list's joins and pending condition but no date, situation or type filter, so a
// cancelled sale is still read and RecusaCancelamento can name that as the reason.
std::optional<TVendaCupom> LeVendaCupom(QSqlDatabase conexao, int id_venda, int id_empresa) {
  TQuery q(conexao);
  AbreSQL(q, kSelectVendasCupom + kDocumentoPendente + QStringLiteral(" and v.ven_001 = :venda and v.emp_001 = :id_empresa"),
          {id_venda, id_empresa});
  const std::vector<TVendaCupom> v = LeVendasCupom(q);
  if (v.empty()) return std::nullopt;
  // Paid into two registers (a reopened sale): one that is no longer open
  // decides, since its items can no longer be reversed.
  for (const TVendaCupom& r : v)
    if (r.situacao_caixa != 4) return r;
  // Reached only when the rows read all have situacao_caixa 4, so the first one serves. With one
  // row at 4 and another at 5, the loop has already returned the second, and RecusaCancelamento
  // refuses the sale.
  return v.front();
}

// Spaces and case are ignored: " m " gives the tables' right. An unlisted type gives no right at
// all, which the callers take as a refusal and not as free to cancel.
std::optional<QString> DireitoCancelamento(const QString& ven_024) {
  const QString tipo = ven_024.trimmed().toUpper();
  // A tab is cancelled with the tables' right.
  if (tipo == QLatin1String("M") || tipo == QLatin1String("C")) return QStringLiteral("b_cancelamento_mesa");
  if (tipo == QLatin1String("D")) return QStringLiteral("b_cancelamento_delivery");
  if (tipo == QLatin1String("P")) return QStringLiteral("b_cancelamento_pdv");
  if (tipo == QLatin1String("B")) return QStringLiteral("b_cancelamento_balcao");
  return std::nullopt;
}

// The order decides the message: a cancelled sale whose register is closed as well is told as
// cancelled.
std::optional<TRecusaCupom> RecusaCancelamento(const TVendaCupom& venda) {
  if (venda.venda_cancelada) return TRecusaCupom{QStringLiteral("Esta venda já foi cancelada!")};
  if (venda.situacao_caixa != 4) return TRecusaCupom{QStringLiteral("O caixa desta venda não encontra-se aberto!")};
  if (!DireitoCancelamento(venda.ven_024))
    return TRecusaCupom{QStringLiteral("Sem permissão para cancelar esse tipo de venda!"), true};
  return std::nullopt;
}

// Only reads and holds nothing, so the sale can still change while the password and the
// justification are typed; InativaVenda therefore tests it once more under its lock.
std::optional<TRecusaCupom> RecusaCancelamentoAtual(QSqlDatabase conexao, int id_venda, int id_empresa) {
  const std::optional<TVendaCupom> venda = LeVendaCupom(conexao, id_venda, id_empresa);
  // No row can mean an issued document or a sale that is gone; the read can't tell them apart, so
  // both get this text.
  if (!venda) return TRecusaCupom{QStringLiteral("Arquivo fiscal já emitido para esta venda")};
  if (auto recusa = RecusaCancelamento(*venda)) return recusa;
  // Looked up last, only for a sale that could otherwise be cancelled: a reservation row means
  // that a closing or an issue is running on it.
  TQuery q(conexao);
  if (AbreSQL(q, QStringLiteral("select 1 from encerramento_reserva where id_empresa = :emp and id_venda = :venda"),
              {id_empresa, id_venda}))
    return TRecusaCupom{TextoVendaEmEncerramento(), true};
  return std::nullopt;
}

// Only the cancellation counts here; the state of the register and the type of sale do not matter
// for a reprint.
std::optional<TRecusaCupom> RecusaReimpressao(const TVendaCupom& venda) {
  if (venda.venda_cancelada)
    return TRecusaCupom{QStringLiteral("Não é possível reimprimir este cupom pois a venda foi cancelada!")};
  return std::nullopt;
}

// Tests the pending condition alone, without the list's joins; further refusals reach the window
// from EmiteAvulso through its `recusa`.
std::optional<QString> RecusaEmissaoTardia(QSqlDatabase conexao, int id_venda, int id_empresa) {
  TQuery q(conexao);
  // The table needs the alias `v`, which the shared condition uses. For an NFCE sale with no
  // recorded document, 8 characters in ven_038 pass as pending (8 <> 44), a null one too (coalesce
  // gives 0), and a 44-character key does not.
  AbreSQL(q, QStringLiteral("select 1 from venda v where v.ven_001 = :venda and v.emp_001 = :emp and") +
                 kDocumentoPendente,
          {id_venda, id_empresa});
  if (q.Eof()) return QStringLiteral("Arquivo fiscal já emitido para esta venda");
  return std::nullopt;
}
