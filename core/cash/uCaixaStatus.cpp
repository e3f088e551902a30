/*
 * Reads cash registers with their totals and movements from the database and turns them into
 * printable text statements. SQLCaixaStatus builds the one wide query behind both FiltraCaixaData
 * and Caixa; a row becomes a map keyed by column alias, and the statement builders look their
 * figures up by those names. The remaining queries return row lists for a single register, shaped
 * for the sections of RelatorioDetalhadoCaixa. That builder and RelatorioResumidoCaixa run no
 * query themselves: they work on the maps they are given and expect the difference already turned
 * to counted minus system.
 */
#include "uCaixaStatus.h"


#include <cmath>

#include "Funcao_DB.h"
#include "uPeriodo.h"
#include "RelatorioSaida.h"
#include "VURuPosTextoTag.h"
#include "uCaixaRelatorios.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"

namespace {

const QString kFimLinha = QStringLiteral("\r\n");

// Sums of one register's receipts per payment kind: receipts of sales minus their
// reversals that were not advance payments.
QString SomaPagamento(const QString& filtro) {
  // The filter is pasted into the SQL as text, so it must be a fixed condition from this code and
  // not user input. A sale receipt of 100 with a reversal of 30 gives 70; if that reversal is
  // marked antecipado it adds 0 and the sum stays 100. Without matching rows sum() is null, which
  // coalesce turns into 0.
  return QStringLiteral(
             "coalesce(sum(case when ci.tipo_movimento='E' and ci.classificacao='V' then ci.valor"
             " when ci.tipo_movimento='S' and ci.classificacao='E' and not ci.antecipado then -ci.valor"
             " else 0 end) filter (where %1), 0)")
      .arg(filtro);
}

// One row per register, built from lateral subqueries that aggregate without a group by. Such a
// subquery returns exactly one row even when nothing matches, so a register without movements
// still appears, with zeros. The text ends inside its where clause, on the company condition, so
// that callers can append further " and ..." conditions and an order by; a clause added after it
// must keep that possible.
QString SQLCaixaStatus() {
  QString tipos, qtdes;
  // Each pass adds an amount column and a count column for one sale type, named after the second
  // string of the pair. RelatorioDetalhadoCaixa rebuilds the same names (total_mesa,
  // qtde_vendas_mesa), so a new type has to be added there and in RelatorioResumidoCaixa as well.
  for (const auto& [letra, nome] : {std::pair{"M", "mesa"}, {"D", "delivery"}, {"B", "balcao"}, {"C", "comanda"}, {"P", "pdv"}}) {
    tipos += QStringLiteral(", coalesce(sum(ci.valor) filter (where vd.ven_024='%1' and ci.fechamento_valido), 0) as total_%2")
                 .arg(QLatin1String(letra), QLatin1String(nome));
    // Distinct, because a sale has one row per receipt: a sale paid half in cash and half by card
    // has two rows but counts once.
    qtdes += QStringLiteral(", count(distinct vd.ven_001) filter (where vd.ven_024='%1') as qtde_vendas_%2")
                 .arg(QLatin1String(letra), QLatin1String(nome));
  }
  // The dummy column vazio_vendas lets every generated column start with a comma. The pg columns
  // are listed by name instead of pg.* because cash gets the opening amount added: opening 100 and
  // cash receipts 250 give total_pagamento_dinheiro 350. The six payment filters do not overlap,
  // so no receipt is counted under two kinds. Item discounts are summed in their own subquery over
  // the sale ids; joining the items to the sales would repeat each sale's discount, people and
  // couvert once per item.
  return QStringLiteral(
             "select c.id_empresa, c.id_caixa, c.data_abertura, c.data_fechamento, c.hora_abertura, c.hora_fechamento,"
             " coalesce(c.valor_inicial, 0) as valor_inicial,"
             " coalesce(c.valor_informado_dinheiro, 0) as valor_informado_dinheiro,"
             " coalesce(c.valor_informado_cartao, 0) as valor_informado_cartao,"
             " coalesce(c.valor_informado_cheque, 0) as valor_informado_cheque,"
             " coalesce(c.valor_informado_outros, 0) as valor_informado_outros, c.terminal,"
             " inf.total_informado, vt.*, vs.*, vs.total_desconto_item + vs.total_desconto_venda as total_descontos,"
             " mv.*, fn_saldo_caixa(c.id_caixa, c.id_empresa) as saldo,"
             " fn_saldo_caixa(c.id_caixa, c.id_empresa) - inf.total_informado as diferenca,"
             " pg.total_pagamento_dinheiro + coalesce(c.valor_inicial, 0) as total_pagamento_dinheiro,"
             " pg.total_pagamento_cheque, pg.total_pagamento_credito, pg.total_pagamento_debito,"
             " pg.total_pagamento_outra, pg.total_pagamento_fiado,"
             " u.usu_002 as nome_usuario, uf.usu_002 as nome_usuario_fechamento,"
             " left(fn_situacoes(c.id_situacao), 100) as desc_status, left(c.observacao, 200) as observacao"
             " from caixa c"
             " join usuarios u on u.usu_001=c.id_usuario"
             " left join usuarios uf on uf.usu_001=c.id_usuario_fechamento"
             " cross join lateral (select coalesce(c.valor_informado_dinheiro, 0) + coalesce(c.valor_informado_cartao, 0)"
             "   + coalesce(c.valor_informado_cheque, 0) + coalesce(c.valor_informado_outros, 0) as total_informado) inf"
             // sale receipts per sale type; the amount counts only when its payment line
             // belongs to a valid closing of the sale
             " cross join lateral (select 0 as vazio_vendas") +
         tipos + qtdes +
         QStringLiteral(
             "   from (select x.*, exists (select 1 from encerravenda e"
             "                join encerravendaitem ei on ei.emp_001=e.emp_001 and ei.enc_001=e.enc_001"
             "               where e.emp_001=x.id_empresa and e.ven_001=x.id_venda and e.sit_001=1"
             "                 and ei.ite_001=x.item_encerravenda) as fechamento_valido"
             "           from caixaitem x"
             "          where x.id_caixa=c.id_caixa and x.id_empresa=c.id_empresa"
             "            and x.tipo_movimento='E' and x.classificacao='V') ci"
             "   join venda vd on vd.ven_001=ci.id_venda and vd.emp_001=ci.id_empresa) vt"
             // the closed sales that have any item in the register
             " cross join lateral (select"
             "   coalesce((select sum(coalesce(i.desconto, 0)) from vendaitem i"
             "              where i.emp_001=c.id_empresa and i.ven_001 = any(array_agg(vd.ven_001))), 0) as total_desconto_item,"
             "   coalesce(sum(coalesce(vd.ven_007, 0)), 0) as total_desconto_venda,"
             "   coalesce(sum(coalesce(vd.nro_pessoas, 0)), 0) as nro_pessoas,"
             "   coalesce(sum(coalesce(vd.nro_couvert_f, 0)), 0) as nro_couvert_f,"
             "   coalesce(sum(coalesce(vd.nro_couvert_m, 0)), 0) as nro_couvert_m,"
             "   coalesce(sum(coalesce(vd.ven_008, 0) - coalesce(vd.valor_couvert_f, 0) - coalesce(vd.valor_couvert_m, 0)), 0)"
             "     as acrescimo_venda,"
             "   coalesce(sum(coalesce(vd.valor_couvert_f, 0) + coalesce(vd.valor_couvert_m, 0)), 0) as valor_couvert,"
             "   coalesce(sum(coalesce(vd.caixinha_entregador, 0)), 0) as caixinha_entregador"
             "   from venda vd"
             "  where vd.emp_001=c.id_empresa and vd.sit_001=1"
             "    and exists (select 1 from caixaitem x where x.id_empresa=vd.emp_001 and x.id_caixa=c.id_caixa"
             "                and x.id_venda=vd.ven_001)) vs"
             " cross join lateral (select"
             "   coalesce(sum(m.valor) filter (where m.tipo_movimento='E' and m.classificacao='S'), 0) as total_suprimento,"
             "   coalesce(sum(m.valor) filter (where m.tipo_movimento='S' and m.classificacao='R'), 0) as total_retirada,"
             "   coalesce(sum(m.valor) filter (where m.tipo_movimento='E' and m.classificacao='C'), 0) as total_outros_creditos,"
             "   coalesce(sum(m.valor) filter (where m.tipo_movimento='S' and m.classificacao='D'), 0) as total_outros_debitos,"
             "   coalesce(sum(m.valor) filter (where m.tipo_movimento='S' and m.classificacao='E'), 0) as total_estorno"
             "   from caixaitem m where m.id_caixa=c.id_caixa and m.id_empresa=c.id_empresa) mv"
             " cross join lateral (select ") +
         SomaPagamento(QStringLiteral("f.sfi_codigo=1 and not f.b_fiado")) + QStringLiteral(" as total_pagamento_dinheiro, ") +
         SomaPagamento(QStringLiteral("f.sfi_codigo=2 and not f.b_fiado")) + QStringLiteral(" as total_pagamento_cheque, ") +
         SomaPagamento(QStringLiteral("f.sfi_codigo=3 and not f.b_fiado")) + QStringLiteral(" as total_pagamento_credito, ") +
         SomaPagamento(QStringLiteral("f.sfi_codigo=4 and not f.b_fiado")) + QStringLiteral(" as total_pagamento_debito, ") +
         SomaPagamento(QStringLiteral("f.sfi_codigo not in (1, 2, 3, 4) and not f.b_fiado")) +
         QStringLiteral(" as total_pagamento_outra, ") +
         SomaPagamento(QStringLiteral("f.sfi_codigo not in (1, 2, 3, 4) and f.b_fiado")) +
         QStringLiteral(
             " as total_pagamento_fiado"
             "   from caixaitem ci join formapgto f on f.for_001=ci.id_formapgto and f.emp_001=ci.id_empresa"
             "  where ci.id_caixa=c.id_caixa and ci.id_empresa=c.id_empresa) pg"
             " where c.id_empresa=:id_empresa");
}

// The aliases of the SQL become the keys, and a lookup with a wrong key raises no error:
// QVariantMap::value returns an invalid QVariant, which the reports print as 0 or as blank.
// Renaming an alias therefore means searching the report code for the old name too. If two columns
// share a name, the later one replaces the earlier.
QVariantMap LinhaMapa(const TQuery& q) {
  QVariantMap m;
  for (int i = 0; i < q.FieldCount(); ++i) m.insert(q.FieldName(i), q.Fields(i).Value());
  return m;
}

// The difference as the window shows it: counted minus system.
void ViraDiferenca(QVariantMap& m) {
  // The query delivers system balance minus counted. With a balance of 150.00 and 148.00 counted
  // it gives 2.00, which becomes -2.00: money is missing. Rounding comes first so that a tiny
  // floating-point remainder counts as zero, and zero is stored as plain 0.0 because negating it
  // would give -0.0.
  const double d = ArredondaDinheiro(m.value(QStringLiteral("diferenca")).toDouble());
  m.insert(QStringLiteral("diferenca"), d == 0 ? 0.0 : -d);
}

}  // namespace

// Shared by the list queries here. The values are given in the order in which the parameter names
// first appear in the SQL, and a name used twice gets one value, as ProdutosCancelados and
// Conferencia do with :id_caixa. Reordering conditions in a query thus means reordering its value
// list. No rows give an empty list.
QList<QVariantMap> TRegrasCaixaStatus::Linhas(const QString& sql, const QVariantList& parametros) const {
  TQuery q(db_);
  AbreSQL(q, sql, parametros);
  QList<QVariantMap> r;
  for (; !q.Eof(); q.Next()) r.append(LinhaMapa(q));
  return r;
}

QList<QVariantMap> TRegrasCaixaStatus::FiltraCaixaData(const QDate& data1, const QDate& data2, int id_empresa,
                                                       bool todos, int id_usuario) const {
  // The day after the last date is the first moment left out, so a register opened
  // at midnight of that day belongs to the next range only.
  QString sql = SQLCaixaStatus() + QStringLiteral(" and c.data_abertura >= :data1 and c.data_abertura < :data2");
  // The company comes first because its condition closes the base query, ahead of the two dates
  // appended here.
  QVariantList p{id_empresa, InicioPeriodo(data1), FimPeriodo(data2)};
  if (!todos) {
    sql += QStringLiteral(" and c.id_usuario = :id_usuario");
    p << id_usuario;
  }
  QList<QVariantMap> r = Linhas(sql + QStringLiteral(" order by c.data_abertura"), p);
  // Exactly once per row: a second call would turn the sign back.
  for (QVariantMap& m : r) ViraDiferenca(m);
  return r;
}

// Returns an empty map when the company has no such register, so callers can test isEmpty(). The
// values are company then register, the reverse of the argument order, because the company
// condition is already in the base query.
QVariantMap TRegrasCaixaStatus::Caixa(int id_caixa, int id_empresa) const {
  QList<QVariantMap> r = Linhas(SQLCaixaStatus() + QStringLiteral(" and c.id_caixa = :id_caixa"), {id_empresa, id_caixa});
  if (r.isEmpty()) return {};
  ViraDiferenca(r[0]);
  return r[0];
}

// Sums the sold items per product over the register's closed sales. The register is tested with
// exists and not joined, since a sale with two receipts would otherwise count its items twice. A
// null item status is read as 0 and so is left out with 0 to 3. The default order keeps the
// products of one category together, which the category totals of RelatorioDetalhadoCaixa depend
// on; por_faturamento sorts by amount across categories instead.
QList<QVariantMap> TRegrasCaixaStatus::ProdutosVendidos(int id_caixa, int id_empresa, bool por_faturamento) const {
  return Linhas(QStringLiteral(
                    "select mat.mat_004 as cod_produto, mat.mat_003 as desc_produto,"
                    " sum(coalesce(i.ite_002, 0)) as qtde_total_item, sum(coalesce(i.ite_005, 0)) as valor_total_item,"
                    " cat.cat_002 as desc_categoria"
                    " from vendaitem i"
                    " join venda v on v.ven_001=i.ven_001 and v.emp_001=i.emp_001"
                    " join materiais mat on mat.mat_001=i.mat_001 and mat.emp_001=i.emp_001"
                    " left join categoria cat on cat.cat_001=mat.cat_001 and cat.emp_001=mat.emp_001"
                    " where i.emp_001=:emp and v.sit_001=1 and coalesce(i.sit_001, 0) not in (0, 1, 2, 3)"
                    " and exists (select 1 from caixaitem x where x.id_empresa=v.emp_001 and x.id_caixa=:id_caixa"
                    "             and x.id_venda=v.ven_001)"
                    " group by mat.mat_004, mat.mat_003, cat.cat_002, mat.cat_001 ") +
                    (por_faturamento ? QStringLiteral("order by valor_total_item desc, mat.mat_003")
                                     : QStringLiteral("order by mat.cat_001, qtde_total_item desc, mat.mat_003")),
                {id_empresa, id_caixa});
}

// Money put into the register outside of sales: of the incoming movements only classes S and C are
// taken, so sale receipts (V) stay out. The order by ci.item keeps the sequence of the movements'
// item numbers.
QList<QVariantMap> TRegrasCaixaStatus::Suprimentos(int id_caixa, int id_empresa) const {
  return Linhas(QStringLiteral("select ci.valor, ci.observacao, c.data_abertura,"
                               " case when ci.classificacao='S' then 'Suprimento' else 'Outro Crédito' end as classe"
                               " from caixaitem ci join caixa c on c.id_caixa=ci.id_caixa and c.id_empresa=ci.id_empresa"
                               " where ci.id_caixa=:id_caixa and ci.id_empresa=:emp and ci.tipo_movimento='E'"
                               " and ci.classificacao in ('C', 'S') order by ci.item"),
                {id_caixa, id_empresa});
}

// The counterpart of Suprimentos for outgoing movements: classes R and D are taken, and reversals
// (E) are left out.
QList<QVariantMap> TRegrasCaixaStatus::Retiradas(int id_caixa, int id_empresa) const {
  return Linhas(QStringLiteral("select ci.valor, ci.observacao, c.data_abertura,"
                               " case when ci.classificacao='R' then 'Retirada/Sangria' else 'Outro Débito' end as classe"
                               " from caixaitem ci join caixa c on c.id_caixa=ci.id_caixa and c.id_empresa=ci.id_empresa"
                               " where ci.id_caixa=:id_caixa and ci.id_empresa=:emp and ci.tipo_movimento='S'"
                               " and ci.classificacao in ('R', 'D') order by ci.item"),
                {id_caixa, id_empresa});
}

// Two cases are joined by the or. A cancelled line belongs to the register if its sale has a
// movement there; a wholly cancelled sale is found by the register it was opened in, so it needs
// no movement at all. The line's own reason is preferred to the sale's. "group by 5" means the
// fifth selected column, the reason, so a column inserted before it would change the grouping; one
// product cancelled for two reasons gives two rows.
QList<QVariantMap> TRegrasCaixaStatus::ProdutosCancelados(int id_caixa, int id_empresa) const {
  return Linhas(QStringLiteral(
                    "select v.ven_001 as id_venda, mat.mat_003 as desc_produto, sum(coalesce(i.ite_002, 0)) as qtde,"
                    " sum(coalesce(i.ite_005, 0)) as valor,"
                    " coalesce(i.justificativa_cancelamento, v.justificativa_cancelamento) as motivo,"
                    " coalesce(m.mes_002, '') as nome_mesa, v.dat_001_1 as data_abertura_venda"
                    " from vendaitem i"
                    " join venda v on v.ven_001=i.ven_001 and v.emp_001=i.emp_001"
                    " join materiais mat on mat.mat_001=i.mat_001 and mat.emp_001=i.emp_001"
                    " left join mesa m on m.mes_001=v.ven_025 and m.emp_001=v.emp_001"
                    " where i.emp_001=:emp and ((i.sit_001=2 and exists (select 1 from caixaitem x"
                    "        where x.id_empresa=v.emp_001 and x.id_caixa=:id_caixa and x.id_venda=v.ven_001))"
                    "    or (v.sit_001=2 and v.id_caixa_abertura=:id_caixa))"
                    " group by v.ven_001, mat.mat_003, 5, m.mes_002, v.dat_001_1"
                    " order by v.ven_001, mat.mat_003"),
                {id_empresa, id_caixa});
}

// System balance per payment form, with outgoing movements negative. The join to the sale is a
// left join because supplies and withdrawals may have none; their status then reads as 0 and they
// stay, while movements of cancelled sales (2) drop out. The opening amount enters as a row named
// DINHEIRO and merges with a form of exactly that name: opening 100, cash sale 50 and cash
// withdrawal 30 give 120.
QList<QVariantMap> TRegrasCaixaStatus::Conferencia(int id_caixa, int id_empresa) const {
  return Linhas(QStringLiteral(
                    "select desc_forma, sum(valor) as total_forma from ("
                    "  select f.for_002 as desc_forma,"
                    "         case when ci.tipo_movimento='E' then ci.valor else -ci.valor end as valor"
                    "    from caixaitem ci"
                    "    join formapgto f on f.for_001=ci.id_formapgto and f.emp_001=ci.id_empresa"
                    "    left join venda v on v.ven_001=ci.id_venda and v.emp_001=ci.id_empresa"
                    "   where ci.id_caixa=:id_caixa and ci.id_empresa=:emp and coalesce(v.sit_001, 0)<>2"
                    "  union all"
                    "  select 'DINHEIRO', coalesce(valor_inicial, 0) from caixa where id_caixa=:id_caixa and id_empresa=:emp"
                    ") t group by desc_forma order by desc_forma"),
                {id_caixa, id_empresa});
}

QList<QVariantMap> TRegrasCaixaStatus::TotaisFormaPagamento(int id_caixa, int id_empresa) const {
  return Linhas(SQLTotaisFormaPagamento(), {id_caixa, id_empresa});
}

// Adds up the trocogarcom amounts of the register, counting only those whose sale has status 1;
// without any the result is 0.
double TRegrasCaixaStatus::DeixadoConta(int id_caixa, int id_empresa) const {
  double v = 0;
  BuscaFloat(v,
             QStringLiteral("select coalesce(sum(t.valor), 0) from trocogarcom t"
                            " join venda v on v.ven_001=t.id_venda and v.emp_001=t.id_empresa"
                            " where t.id_caixa=:id_caixa and t.id_empresa=:emp and v.sit_001=1"),
             {}, false, {id_caixa, id_empresa});
  return ArredondaDinheiro(v);
}

// ---- text statements

namespace {

// A missing key or a null value gives 0 here and an empty string in Txt, so an incomplete row
// prints zeros and blanks and does not stop the report.
double Num(const QVariantMap& m, const char* campo) { return m.value(QString::fromLatin1(campo)).toDouble(); }
QString Txt(const QVariantMap& m, const char* campo) { return m.value(QString::fromLatin1(campo)).toString(); }
QString F2(double v) { return FormatoBR().FormataNumero(v, 2, false); }
QString F1(double v) { return FormatoBR().FormataNumero(v, 1, false); }
QString RS(double v) { return QStringLiteral("R$ ") + F2(v); }
// AE is used for labels and text, AD for amounts, so that figures in a column end at the same
// position. Both take the text as it is; free text from the database goes through SE instead.
QString AE(const QString& t, int n) { return AlinhaTexto(t, QStringLiteral("E"), n, QStringLiteral(" ")); }
QString AD(const QString& t, int n) { return AlinhaTexto(t, QStringLiteral("D"), n, QStringLiteral(" ")); }
// A data field aligned, then kept from becoming a tag.
QString SE(const QString& t, int n) { return QString::fromStdString(TextoSeguroParaTags(AE(t, n).toStdString())); }
QString Data(const QVariant& v) { return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy")); }
// Accepts a plain time as well as a full timestamp, since the column may arrive as either. A null
// value fails the validity test, and the date conversion then yields an empty string.
QString Hora(const QVariant& v) {
  return v.canConvert<QTime>() && v.toTime().isValid() ? v.toTime().toString(QStringLiteral("HH:mm"))
                                                        : v.toDateTime().toString(QStringLiteral("HH:mm"));
}

// Collects the statement line by line and ends each one with CR LF, so callers pass lines without
// a break.
class Texto {
 public:
  Texto& operator<<(const QString& linha) {
    t_ += linha;
    t_ += kFimLinha;
    return *this;
  }
  // 42 columns is the width of the detailed statement; the field widths of its tables add up to
  // it, for example 29 + 13 or 20 + 12 + 10. Changing one width means taking the difference from a
  // neighbour.
  void Regua() { *this << QString(42, QLatin1Char('-')); }
  QString Resultado() const { return t_; }

 private:
  QString t_;
};

}  // namespace

// Prints the sections top to bottom from data loaded beforehand. Names, reasons and other free
// text go through SE, because the output contains printer tags and a product name that looks like
// one would otherwise act as a tag. Labels, dates and formatted numbers come from this code and
// use AE and AD directly.
QString RelatorioDetalhadoCaixa(const TDadosRelatorioCaixa& d) {
  const QVariantMap& c = d.caixa;
  Texto t;
  t << QStringLiteral("</zera>************INFORMACOES CAIXA ************");
  t << QStringLiteral("RESPONSAVEL CAIXA:") + SE(Txt(c, "nome_usuario"), 22);
  t << QStringLiteral("DATA ABERTURA:    ") + AE(Data(c.value("data_abertura")), 12) + QStringLiteral("HRS:") +
           AE(Hora(c.value("hora_abertura")), 6);
  // An open register has no closing date; both closing fields are then printed blank instead of
  // converting nulls.
  const bool fechado = !c.value("data_fechamento").isNull();
  t << QStringLiteral("DATA FECHAMENTO:  ") + AE(fechado ? Data(c.value("data_fechamento")) : QString(), 12) +
           QStringLiteral("HRS:") + AE(fechado ? Hora(c.value("hora_fechamento")) : QString(), 5);
  t.Regua();

  // Amounts are summed as whole cents and divided once at the end: 0.10 + 0.20 is 10 + 20 = 30
  // cents, exactly 0.30, where adding doubles leaves a small remainder. The later totals follow
  // the same pattern.
  long long produtos = 0;
  for (const QVariantMap& p : d.produtos) produtos += EmCentavos(Num(p, "valor_total_item"));
  const double vProdutos = produtos / 100.0;
  // Also used for the outflows below, which are printed as positive amounts; the sign is given by
  // the section title. The labels are read as UTF-8 because one of them has an accent.
  auto entrada = [&t](const char* rotulo, double v) {
    t << AE(QString::fromUtf8(rotulo), 29) + AD(RS(v), 13);
    t.Regua();
  };
  t << QStringLiteral("ENTRADAS(+)");
  t.Regua();
  entrada("Produtos:", vProdutos);
  entrada("Servicos:", Num(c, "acrescimo_venda"));
  entrada("Caixinha Entregador:", Num(c, "caixinha_entregador"));
  entrada("Couvert:", Num(c, "valor_couvert"));
  entrada("Entradas:", Num(c, "total_suprimento"));
  entrada("Pagamentos Conta:", Num(c, "total_outros_creditos"));
  entrada("Abertura:", Num(c, "valor_inicial"));
  t << QStringLiteral("SAIDAS(-)");
  t.Regua();
  entrada("Descontos:", Num(c, "total_desconto_venda"));
  entrada("Saidas:", Num(c, "total_retirada"));
  entrada("Outros Débitos:", Num(c, "total_outros_debitos"));
  entrada("Deixado Conta:", d.deixado_conta);

  // Of the figures listed above, the delivery tip, the opening amount and the amount left on
  // account do not enter here. Products 500, service 50, supplies 100, discounts 20 and
  // withdrawals 80 give 550; with an opening amount of 100 the register total is then 650.
  const double liquido =
      ArredondaDinheiro(vProdutos + Num(c, "acrescimo_venda") + Num(c, "total_suprimento") + Num(c, "valor_couvert") +
                        Num(c, "total_outros_creditos") - Num(c, "total_desconto_venda") - Num(c, "total_retirada") -
                        Num(c, "total_outros_debitos"));
  const double totalCaixa = ArredondaDinheiro(liquido + Num(c, "valor_inicial"));
  t << QStringLiteral("Resultado(=)");
  t.Regua();
  t << QStringLiteral("Faturamento Liquido:         ") + AD(RS(liquido), 13);
  t.Regua();
  t << QStringLiteral("Total Caixa:                 ") + AD(RS(totalCaixa), 13);
  t.Regua();
  t << QStringLiteral(" ");

  t << QStringLiteral("-----------POSICAO FINANCEIRA-------------");
  t << QStringLiteral("DESCRICAO                  VALOR     PERC.");
  t.Regua();
  t << QStringLiteral("Valor Abertura:    ") + AD(RS(Num(c, "valor_inicial")), 13);
  t << QStringLiteral(" ");
  t << QStringLiteral("VENDA LIQUIDA");
  long long totalFormas = 0;
  for (const QVariantMap& f : d.totais_forma) totalFormas += EmCentavos(Num(f, "total_forma"));
  const double vTotalFormas = totalFormas / 100.0;
  // A register without receipts has a total of 0: its shares are 0, not a division.
  auto parte = [vTotalFormas](double v) { return vTotalFormas != 0 ? v / vTotalFormas * 100 : 0.0; };
  QString nome;
  long long somaNome = 0;
  double parteNome = 0;
  // Adds up neighbouring rows of the same form and prints a line when the name changes. The loop
  // runs one step past the end so that the last group is printed too, which is why fim must be
  // tested before the list is indexed. DINHEIRO 60, DINHEIRO 40, CHEQUE 100 prints 100 and 50% for
  // each name. Equal names have to be adjacent, and an empty list prints one line with a blank
  // name and zeros.
  for (int i = 0; i <= d.totais_forma.size(); ++i) {
    const bool fim = i == d.totais_forma.size();
    if (!fim && (i == 0 || Txt(d.totais_forma[i], "desc_forma") == nome)) {
      nome = Txt(d.totais_forma[i], "desc_forma");
      somaNome += EmCentavos(Num(d.totais_forma[i], "total_forma"));
      parteNome += parte(Num(d.totais_forma[i], "total_forma"));
      continue;
    }
    t << SE(nome, 20) + AD(F2(somaNome / 100.0), 12) + AD(F2(parteNome) + QStringLiteral("%"), 10);
    if (fim) break;
    nome = Txt(d.totais_forma[i], "desc_forma");
    somaNome = EmCentavos(Num(d.totais_forma[i], "total_forma"));
    parteNome = parte(Num(d.totais_forma[i], "total_forma"));
  }
  t << QStringLiteral("                    ------------");
  t << QStringLiteral("TOTAL VENDA LIQUIDA: ") + AD(RS(vTotalFormas), 11);
  t << QStringLiteral(" ");
  t.Regua();

  // Supplies and withdrawals share this layout; only the titles differ. The callers skip it for an
  // empty list, so no heading appears without rows.
  auto movimentos = [&t](const QList<QVariantMap>& linhas, const QString& titulo, const QString& colunas,
                         const QString& rotuloTotal) {
    t << titulo;
    t << colunas;
    t.Regua();
    long long soma = 0;
    for (const QVariantMap& l : linhas) {
      t << AE(l.value("data_abertura").toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")), 27) +
               AD(F2(Num(l, "valor")), 13);
      t << QStringLiteral("MOTIVO: ") + SE(Txt(l, "observacao"), 28);
      t.Regua();
      soma += EmCentavos(Num(l, "valor"));
    }
    t << rotuloTotal + AE(RS(soma / 100.0), 10);
  };
  if (!d.suprimentos.isEmpty()) {
    movimentos(d.suprimentos, QStringLiteral("-----------ENTRADA DE CAIXA---------------"),
               QStringLiteral("DATA/HORA           MOTIVO           VALOR"), QStringLiteral("TOTAL ENTRADAS:  "));
    t << QStringLiteral(" ");
  }
  if (!d.retiradas.isEmpty()) {
    movimentos(d.retiradas, QStringLiteral("------------------SAIDA DE CAIXA----------"),
               QStringLiteral("DATA/HORA        MOTIVO              VALOR"), QStringLiteral("TOTAL SAIDAS:    "));
    t << QStringLiteral(" ") + QString(42, QLatin1Char('-'));
  }

  t << QStringLiteral("---------INFORMACOES ATENDIMENTOS---------");
  t << QStringLiteral("TIPO ATEND.      QTDE.  MEDIA        TOTAL");
  t.Regua();
  // The labels are padded to 13 characters, which with 7, 9 and 13 fills the line. The second
  // string completes the column names generated in SQLCaixaStatus.
  const std::pair<const char*, const char*> tipos[] = {
      {"MESA         ", "mesa"}, {"DELIVERY     ", "delivery"}, {"BALCAO       ", "balcao"},
      {"COMANDA      ", "comanda"}, {"PDV          ", "pdv"}};
  int qtdeTotal = 0;
  long long somaTipos = 0;
  for (const auto& [rotulo, campo] : tipos) {
    const int qtde = c.value(QStringLiteral("qtde_vendas_%1").arg(QLatin1String(campo))).toInt();
    const double total = c.value(QStringLiteral("total_%1").arg(QLatin1String(campo))).toDouble();
    // The average is the amount per sale, and 0 for a type without sales, which avoids dividing by
    // zero.
    t << QString::fromLatin1(rotulo) + AD(QString::number(qtde), 7) + AD(F2(qtde ? total / qtde : 0), 9) +
             AD(F2(total), 13);
    qtdeTotal += qtde;
    somaTipos += EmCentavos(total);
  }
  t.Regua();
  const double vSomaTipos = somaTipos / 100.0;
  // The overall average is the total divided by all sales, not the mean of the averages above: 2
  // sales worth 100 and 8 worth 100 give 200 / 10 = 20, though the single averages are 50 and
  // 12.50.
  t << QStringLiteral("TOTAL:         ") + AD(QString::number(qtdeTotal), 5) +
           AD(F2(qtdeTotal ? vSomaTipos / qtdeTotal : vSomaTipos), 9) + AD(F2(vSomaTipos), 13);
  t.Regua();
  t << QStringLiteral("TAXA DE SERVICO/ENTREGA:") + AD(RS(Num(c, "acrescimo_venda")), 13);
  t << QStringLiteral("CAIXINHA ENTREGADOR:    ") + AD(RS(Num(c, "caixinha_entregador")), 13);
  t << QStringLiteral("COUVERT:               ") + AD(RS(Num(c, "valor_couvert")), 13);
  t.Regua();

  t << QStringLiteral("---- PRODUTOS VENDIDOS POR FATURAMENTO ---");
  t << QStringLiteral("PROD/SERV.            QTDE. VL.TOTAL PERC.");
  t.Regua();
  // The share is taken of the sum over d.produtos, so both lists must describe the same register
  // and differ only in order. An item of 25 in 200 prints 12,50; if the sum is not positive, the
  // share is set to 100 and no division takes place.
  for (const QVariantMap& p : d.produtos_faturamento)
    t << SE(Txt(p, "desc_produto"), 19) + AD(F2(Num(p, "qtde_total_item")), 8) +
             AD(F2(Num(p, "valor_total_item")), 9) +
             AD(F2(vProdutos > 0 ? Num(p, "valor_total_item") / vProdutos * 100 : 100), 6);
  t << QStringLiteral(" ");
  t << QStringLiteral("-----------VENDAS POR CATEGORIA-----------");
  t << QStringLiteral("PRODUTO                QTE.    VALOR TOTAL");
  t.Regua();
  QString categoria;
  double qtdeCat = 0, qtdeGeral = 0;
  long long valorCat = 0;
  // The same group change as for the payment forms, here by category, and with the same extra step
  // for the last group. It relies on d.produtos being in the category order of ProdutosVendidos;
  // sorted by amount, a category would be printed several times. Products without a category form
  // a group with a blank name.
  for (int i = 0; i <= d.produtos.size(); ++i) {
    const bool fim = i == d.produtos.size();
    if (!fim && (i == 0 || Txt(d.produtos[i], "desc_categoria") == categoria)) {
      categoria = Txt(d.produtos[i], "desc_categoria");
      qtdeCat += Num(d.produtos[i], "qtde_total_item");
      valorCat += EmCentavos(Num(d.produtos[i], "valor_total_item"));
      continue;
    }
    t << SE(categoria, 19) + AD(F1(qtdeCat), 7) + AD(F2(valorCat / 100.0), 16);
    // Must come before the break, or the last category would be missing from the total quantity.
    qtdeGeral += qtdeCat;
    if (fim) break;
    categoria = Txt(d.produtos[i], "desc_categoria");
    qtdeCat = Num(d.produtos[i], "qtde_total_item");
    valorCat = EmCentavos(Num(d.produtos[i], "valor_total_item"));
  }
  t << QStringLiteral("                   ------- ---------------");
  t << QStringLiteral("TOTAL PRODUTOS:    ") + AD(F1(qtdeGeral), 7) + AD(F2(vProdutos), 16);
  t << QStringLiteral(" ");

  if (!d.cancelados.isEmpty()) {
    t.Regua();
    t << QStringLiteral("               AUDITORIA                  ");
    t.Regua();
    t << QStringLiteral(" ");
    t << QStringLiteral("-----------EXCLUSAO DE PRODUTOS-----------");
    t << QStringLiteral("ORIGEM     FUNC.             AUTORIZ.     ");
    t << QStringLiteral("DATA/HORA PED.             DATA/HORA EXCL.");
    t << QStringLiteral("PRODUTO            QTDE.             VALOR");
    t << QStringLiteral("MOTIVO                                    ");
    t.Regua();
    for (const QVariantMap& l : d.cancelados) {
      // No user or time of the cancellation is recorded with the line: the opener
      // and the order's time stand in, as on the screen's report.
      const QString pedido =
          l.value("data_abertura_venda").toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
      t << SE(Txt(l, "nome_mesa"), 11) + SE(Txt(c, "nome_usuario"), 18) + SE(Txt(c, "nome_usuario"), 13);
      t << AE(pedido, 21) + AE(pedido, 21);
      t << SE(Txt(l, "desc_produto"), 18) + AD(F1(Num(l, "qtde")), 6) + AD(F2(Num(l, "valor")), 18);
      t << QStringLiteral("MOTIVO: ") + SE(Txt(l, "motivo"), 27);
      t.Regua();
    }
  }

  t << QStringLiteral("---------VALORES DE CONFERENCIA-----------");
  t << QStringLiteral("FORMA PAG.    VL SIST.  VL. INFO  DIFEREN.");
  t.Regua();
  long long sSist = 0, sInfo = 0, sDif = 0;
  for (const QVariantMap& l : d.conferencia) {
    const double sistema = ArredondaDinheiro(Num(l, "total_forma"));
    // Only cash is compared with what was counted; any other form takes the system amount as
    // informed, so its difference is 0. System 120 and counted 118 print -2,00, the same sign
    // convention as the difference in the register's row. The name must be exactly DINHEIRO, as
    // Conferencia writes it for the opening amount.
    const double informado = Txt(l, "desc_forma") == u"DINHEIRO" ? Num(c, "valor_informado_dinheiro") : sistema;
    const double dif = ArredondaDinheiro(informado - sistema);
    t << SE(Txt(l, "desc_forma"), 13) + AD(F2(sistema), 9) + AD(F2(informado), 10) + AD(F2(dif), 10);
    sSist += EmCentavos(sistema);
    sInfo += EmCentavos(informado);
    sDif += EmCentavos(dif);
  }
  t << QStringLiteral("             --------- --------- ---------");
  t << QStringLiteral("TOTAL GERAL  ") + AD(F2(sSist / 100.0), 9) + AD(F2(sInfo / 100.0), 10) + AD(F2(sDif / 100.0), 10);
  t.Regua();
  // totalCaixa is the figure computed above, while the two amounts that follow come from the
  // register's row. The opening tag is part of the aligned text and takes 3 of the 13 columns,
  // leaving 10 for the amount.
  t << QStringLiteral("<n>SALDO DO CAIXA</n>:   ") + AE(QStringLiteral("<e>") + RS(totalCaixa), 13) + QStringLiteral("</e>");
  t.Regua();
  t << QStringLiteral("<n>") + QStringLiteral("SALDO INFORMADO:  </n>") +
           AE(QStringLiteral("<e>") + RS(Num(c, "total_informado")), 13) + QStringLiteral("</e>");
  t.Regua();
  t << QStringLiteral("<n>") + QStringLiteral("DIFERENCA:        </n>") +
           AE(QStringLiteral("<e>") + RS(Num(c, "diferenca")), 13) + QStringLiteral("</e>");
  t.Regua();
  t << QStringLiteral("</corte_total>");
  return t.Resultado();
}

// The short statement needs only the register's row and adapts to the given width. The longest
// label has 21 characters, so colunas must be larger than that for a value to fit beside it.
QString RelatorioResumidoCaixa(const QVariantMap& c, int colunas) {
  Texto t;
  t << QStringLiteral("</zera>") +
           AlinhaTexto(QStringLiteral(" INFORMACÕES CAIXA "), QStringLiteral("C"), colunas, QStringLiteral("*"));
  const QString simples = QStringLiteral("</linha_simples>");
  t << simples;
  auto linha = [&t, colunas](const char* rotulo, const QString& valor) {
    const QString r = QString::fromUtf8(rotulo);
    // The value fills what the label leaves: with 48 columns, STATUS leaves 42. The length is
    // taken from the decoded QString, where an accented letter such as the one in BALCÃO counts
    // once; counting its UTF-8 bytes would shift the value by one column.
    t << r + QString::fromStdString(TextoSeguroParaTags(AD(valor, colunas - int(r.size())).toStdString()));
  };
  auto dinheiro = [&](const char* rotulo, const char* campo) { linha(rotulo, RS(Num(c, campo))); };
  const bool fechado = !c.value("data_fechamento").isNull();
  linha("STATUS", Txt(c, "desc_status"));
  linha("DATA DE ABERTURA", Data(c.value("data_abertura")));
  linha("DATA DE FECHAMENTO", fechado ? Data(c.value("data_fechamento")) : QString());
  linha("HORA DE ABERTURA", Hora(c.value("hora_abertura")));
  linha("HORA DE FECHAMENTO", fechado ? Hora(c.value("hora_fechamento")) : QString());
  dinheiro("CAIXA INICIAL", "valor_inicial");
  t << simples;
  dinheiro("VENDAS MESA", "total_mesa");
  dinheiro("VENDAS DELIVERY", "total_delivery");
  dinheiro("VENDAS BALCÃO", "total_balcao");
  dinheiro("VENDAS COMANDA", "total_comanda");
  dinheiro("VENDAS PDV", "total_pdv");
  t << simples;
  dinheiro("TX. SERVIÇO / ENTREGA", "acrescimo_venda");
  dinheiro("CAIXINHA ENTREGADOR", "caixinha_entregador");
  dinheiro("COUVERT ARTÍSTICO", "valor_couvert");
  // Item and sale discounts together, whereas the detailed statement shows the sale discounts
  // alone.
  dinheiro("DESCONTOS", "total_descontos");
  t << simples;
  // Already includes the opening amount printed above as CAIXA INICIAL, so adding the two would
  // count it twice.
  dinheiro("DINHEIRO", "total_pagamento_dinheiro");
  dinheiro("CARTAO DÉBITO", "total_pagamento_debito");
  dinheiro("CARTÃO CRÉDITO", "total_pagamento_credito");
  dinheiro("CHEQUE", "total_pagamento_cheque");
  dinheiro("CREDIÁRIO", "total_pagamento_fiado");
  dinheiro("OUTRA FORMA", "total_pagamento_outra");
  t << simples;
  dinheiro("SUPRIMENTO", "total_suprimento");
  dinheiro("RETIRADA", "total_retirada");
  t << simples;
  dinheiro("OUTROS DÉBITOS", "total_outros_debitos");
  dinheiro("OUTROS CRÉDITOS", "total_outros_creditos");
  // Covers all sale reversals, including those marked antecipado, which the payment amounts above
  // do not subtract.
  dinheiro("ESTORNO DE VENDAS", "total_estorno");
  t << simples;
  dinheiro("SALDO ATUAL", "saldo");
  dinheiro("SALDO INFORMADO", "total_informado");
  // Printed as found, so the row has to come from Caixa or FiltraCaixaData, which turn the sign.
  dinheiro("DIFERENÇA", "diferenca");
  t << simples;
  linha("QTD. VENDAS MESA", Txt(c, "qtde_vendas_mesa"));
  linha("QTD. VENDAS DELIVERY", Txt(c, "qtde_vendas_delivery"));
  linha("QTD. VENDAS BALCÃO", Txt(c, "qtde_vendas_balcao"));
  linha("QTD. VENDAS COMANDA", Txt(c, "qtde_vendas_comanda"));
  linha("QTD. VENDAS PDV", Txt(c, "qtde_vendas_pdv"));
  t << simples;
  linha("USUÁRIO", Txt(c, "nome_usuario"));
  linha("USUÁRIO FECH.", Txt(c, "nome_usuario_fechamento"));
  linha("TERMINAL", Txt(c, "terminal"));
  t << simples;
  // The note is printed without alignment and can run over several lines; the query limits it to
  // 200 characters. It is free text, so it too is kept from forming tags before the closing tags
  // are added.
  t << QString::fromStdString(TextoSeguroParaTags(Txt(c, "observacao").toStdString())) +
           QStringLiteral("</linha_simples></corte_total>");
  return t.Resultado();
}

// ---- register report as PDF

void ExportaRelatorioCaixaPDF(const QVariantMap& caixa, const QString& arquivo) {
  // repCaixa only describes the report; the file is written by SalvaRelatorioPDF.
  SalvaRelatorioPDF(repCaixa(caixa), arquivo);
}
