/*
 * Builds the figures of the house summary from two queries and one line of text. Finalizados runs
 * one large select, assembled from fragments, that finds the register with the highest id_caixa
 * and joins one-row aggregates to it; Atendimento sums the sales in situation 8. Both go through
 * Linha, which turns a row into a map keyed by column name, so the SQL aliases are the keys that
 * readers of the maps use. TextoTotal needs no connection: it adds saldo from the first map to
 * total_geral from the second, and renaming either alias would make that part count as 0.
 */
#include "uRegrasResumodacasa.h"

#include <utility>

#include "Funcao_DB.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"

namespace {

// Pairs a letter of ven_024 with the suffix of its result columns: {"M", "mesa"} yields
// qtde_vendas_mesa and total_mesa. A new pair adds two columns to the select of SqlFinalizados
// with no other change there.
constexpr std::pair<const char*, const char*> kTiposResumo[] = {
    {"M", "mesa"}, {"D", "delivery"}, {"B", "balcao"}, {"C", "comanda"}, {"P", "pdv"}};

// A payment kind's receipts: the register's sale entries minus its reversals,
// those of advance payments left out.
QString PagamentoResumo(const QString& filtro, const QString& nome) {
  // Entries of 100 and a reversal of 30 give 70; if that reversal is marked antecipado it falls to
  // the else branch and the result stays 100. The outer coalesce is needed because a filter that
  // matches no row makes sum return null.
  return QStringLiteral(
             "coalesce(sum(case when ci.tipo_movimento = 'E' and ci.classificacao = 'V' then ci.valor"
             " when ci.tipo_movimento = 'S' and ci.classificacao = 'E' and not ci.antecipado then -ci.valor"
             " else 0 end) filter (where %1), 0) as %2")
      .arg(filtro, nome);
}

// The select has :emp as its one parameter; the other parts take the company from c.id_empresa.
// Its cross-joined subselects aggregate without a group by, so they give exactly one row even for
// a register with no movements, and the result has one row, or none when the company has no
// register.
QString SqlFinalizados() {
  QString porTipo;
  // The count takes a sale once however many entries it has and asks for no valid closing, while
  // the total adds only amounts whose left joins reached an encerravenda row. A sale of type M
  // with entries of 60 and 40, only the first in a valid closing, gives qtde_vendas_mesa 1 and
  // total_mesa 60.
  for (const auto& [letra, nome] : kTiposResumo)
    porTipo += QStringLiteral(" count(distinct v.ven_001) filter (where v.ven_024 = '%1') as qtde_vendas_%2,"
                              " coalesce(sum(ci.valor) filter (where v.ven_024 = '%1' and e.enc_001 is not null), 0)"
                              " as total_%2,")
                   .arg(QLatin1String(letra), QLatin1String(nome));
  // The last column also ends in a comma, which must go because the from clause follows directly.
  porTipo.chop(1);
  // A saldo of 500 with 300, 150, 0 and 0 informed gives a diferenca of 50, positive when less was
  // informed than the balance. Line discounts are summed per sale in an inner lateral, and the
  // register is tested with exists, so a sale with several lines or movements still adds ven_007
  // once. A ven_008 of 30 with couverts of 10 and 5 gives an acrescimo_venda of 15 and a
  // valor_couvert of 15.
  return QStringLiteral(
             "select c.id_caixa, c.id_situacao, vt.*, mv.*, vs.*,"
             " vs.total_desconto_item + vs.total_desconto_venda as total_descontos,"
             " fn_saldo_caixa(c.id_caixa, c.id_empresa) as saldo,"
             " fn_saldo_caixa(c.id_caixa, c.id_empresa) - (coalesce(c.valor_informado_dinheiro, 0)"
             "   + coalesce(c.valor_informado_cartao, 0) + coalesce(c.valor_informado_cheque, 0)"
             "   + coalesce(c.valor_informado_outros, 0)) as diferenca,"
             " pg.total_pagamento_debito, pg.total_pagamento_credito,"
             " pg.total_pagamento_dinheiro + coalesce(c.valor_inicial, 0) as total_pagamento_dinheiro,"
             " pg.total_pagamento_cheque, pg.total_pagamento_outra, pg.total_pagamento_fiado"
             " from (select * from caixa where id_empresa = :emp order by id_caixa desc limit 1) c"
             // Sale entries per sale type. A movement's amount counts when its
             // closing line (its closing and the line's number) belongs to a
             // valid closing.
             " cross join lateral (select") +
         porTipo +
         QStringLiteral(
             "   from caixaitem ci"
             "   join venda v on v.ven_001 = ci.id_venda and v.emp_001 = ci.id_empresa"
             "   left join encerravendaitem ei on ei.emp_001 = ci.id_empresa and ei.enc_001 = ci.id_encerravenda"
             "    and ei.ite_001 = ci.item_encerravenda"
             "   left join encerravenda e on e.emp_001 = ei.emp_001 and e.enc_001 = ei.enc_001 and e.sit_001 = 1"
             "  where ci.id_caixa = c.id_caixa and ci.id_empresa = c.id_empresa"
             "    and ci.tipo_movimento = 'E' and ci.classificacao = 'V') vt"
             " cross join lateral (select"
             "   coalesce(sum(m.valor) filter (where m.tipo_movimento = 'E' and m.classificacao = 'S'), 0)"
             "     as total_suprimento,"
             "   coalesce(sum(m.valor) filter (where m.tipo_movimento = 'S' and m.classificacao = 'R'), 0)"
             "     as total_retirada,"
             "   coalesce(sum(m.valor) filter (where m.tipo_movimento = 'E' and m.classificacao = 'C'), 0)"
             "     as total_outros_creditos,"
             "   coalesce(sum(m.valor) filter (where m.tipo_movimento = 'S' and m.classificacao = 'D'), 0)"
             "     as total_outros_debitos,"
             "   coalesce(sum(m.valor) filter (where m.tipo_movimento = 'S' and m.classificacao = 'E'), 0)"
             "     as total_estorno"
             "   from caixaitem m where m.id_caixa = c.id_caixa and m.id_empresa = c.id_empresa) mv"
             // The closed sales with any movement in the register.
             " cross join lateral (select"
             "   coalesce(sum(li.desconto), 0) as total_desconto_item,"
             "   coalesce(sum(coalesce(vd.ven_007, 0)), 0) as total_desconto_venda,"
             "   coalesce(sum(coalesce(vd.nro_pessoas, 0)), 0) as nro_pessoas,"
             "   coalesce(sum(coalesce(vd.nro_couvert_f, 0)), 0) as nro_couvert_f,"
             "   coalesce(sum(coalesce(vd.nro_couvert_m, 0)), 0) as nro_couvert_m,"
             "   coalesce(sum(coalesce(vd.ven_008, 0) - coalesce(vd.valor_couvert_f, 0)"
             "     - coalesce(vd.valor_couvert_m, 0)), 0) as acrescimo_venda,"
             "   coalesce(sum(coalesce(vd.valor_couvert_f, 0) + coalesce(vd.valor_couvert_m, 0)), 0) as valor_couvert"
             "   from venda vd"
             "   left join lateral (select coalesce(sum(coalesce(i.desconto, 0)), 0) as desconto from vendaitem i"
             "     where i.emp_001 = vd.emp_001 and i.ven_001 = vd.ven_001) li on true"
             "  where vd.emp_001 = c.id_empresa and vd.sit_001 = 1"
             "    and exists (select 1 from caixaitem x where x.id_empresa = vd.emp_001 and x.id_caixa = c.id_caixa"
             "                and x.id_venda = vd.ven_001)) vs"
             " cross join lateral (select ") +
         PagamentoResumo(QStringLiteral("f.sfi_codigo = 4"), QStringLiteral("total_pagamento_debito")) +
         QStringLiteral(", ") +
         PagamentoResumo(QStringLiteral("f.sfi_codigo = 3"), QStringLiteral("total_pagamento_credito")) +
         QStringLiteral(", ") +
         PagamentoResumo(QStringLiteral("f.sfi_codigo = 1"), QStringLiteral("total_pagamento_dinheiro")) +
         QStringLiteral(", ") +
         PagamentoResumo(QStringLiteral("f.sfi_codigo = 2"), QStringLiteral("total_pagamento_cheque")) +
         QStringLiteral(", ") +
         PagamentoResumo(QStringLiteral("f.sfi_codigo not in (1, 2, 3, 4) and not f.b_fiado"),
                         QStringLiteral("total_pagamento_outra")) +
         QStringLiteral(", ") +
         PagamentoResumo(QStringLiteral("f.sfi_codigo not in (1, 2, 3, 4) and f.b_fiado"),
                         QStringLiteral("total_pagamento_fiado")) +
         QStringLiteral(
             "   from caixaitem ci join formapgto f on f.for_001 = ci.id_formapgto and f.emp_001 = ci.id_empresa"
             "  where ci.id_caixa = c.id_caixa and ci.id_empresa = c.id_empresa) pg");
}

}  // namespace

// Binds the company as the single parameter, so a query passed here must name only :emp. Columns
// are copied by name from the current row and no further row is read. Names must be unique in the
// select, since a repeated one would overwrite the earlier value in the map.
QVariantMap TRegrasResumodacasa::Linha(const QString& sql) const {
  TQuery q(db_);
  QVariantMap m;
  if (!AbreSQL(q, sql, {emp_})) return m;
  for (int i = 0; i < q.FieldCount(); ++i) m.insert(q.FieldName(i), q.Fields(i).Value());
  return m;
}

QVariantMap TRegrasResumodacasa::Finalizados() const { return Linha(SqlFinalizados()); }

// An aggregate without group by returns a row even when no sale is open, so the four keys are then
// present with 0. total_geral repeats the three letters in its filter; a type added as a column
// has to be added there too, or the total stops matching the parts.
QVariantMap TRegrasResumodacasa::Atendimento() const {
  return Linha(QStringLiteral(
      "select coalesce(sum(ven_009) filter (where ven_024 = 'M'), 0) as total_mesa,"
      " coalesce(sum(ven_009) filter (where ven_024 = 'D'), 0) as total_delivery,"
      " coalesce(sum(ven_009) filter (where ven_024 = 'C'), 0) as total_comanda,"
      " coalesce(sum(ven_009) filter (where ven_024 in ('M', 'D', 'C')), 0) as total_geral"
      " from venda where emp_001 = :emp and sit_001 = 8"));
}

QString TRegrasResumodacasa::TextoTotal(const QVariantMap& finalizados, const QVariantMap& atendimento) {
  const double total = ArredondaDinheiro(finalizados.value(QStringLiteral("saldo")).toDouble() +
                                         atendimento.value(QStringLiteral("total_geral")).toDouble());
  return QStringLiteral("R$") + FormatoBR().FormataNumero(total, 2, true);
}
