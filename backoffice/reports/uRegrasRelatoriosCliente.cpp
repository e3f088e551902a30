/*
 * Builds and opens the queries behind a customer's sales history, the manual movements of the
 * customer account and the birthday list. The MontaSql functions only assemble text and filter
 * values in a TMontadorSQL. Abre and AbreRelatorioCliente then turn a builder into an open TQuery,
 * binding company and period through AtribuiPeriodo. The history methods read the shared
 * `filtros`, which must therefore be filled before they are called.
 */
#include "uRegrasRelatoriosCliente.h"

#include "Funcao_DB.h"
#include "uPeriodo.h"

namespace {

// The sales of the company in the period; line 1 takes the conditions.
const QStringList kSqlVendas = {
    QStringLiteral(
        "select v.ven_001, v.emp_001, v.ven_029 as numero, coalesce(c.cli_002, '') as cliente,"
        " c.cli_012 as telefone1, c.cli_013 as telefone2, u.usu_002 as usuario,"
        " case v.ven_024 when 'M' then coalesce(m.mes_002, 'MESA ' || m.mes_003)"
        " when 'B' then 'Balcão' when 'C' then 'COMANDA ' || coalesce(cast(v.ven_026 as varchar(20)), '')"
        " when 'D' then 'Delivery' when 'P' then 'PDV' else 'Outro' end as tipo,"
        " v.ven_004 as data, coalesce(v.ven_009, 0.00) as total_venda, coalesce(v.ven_007, 0.00) as desconto,"
        " coalesce(v.ven_008, 0.00) as acrescimo, v.sit_001, fn_situacoes(v.sit_001) as situacao,"
        " vd.usu_002 as vendedor"
        " from venda v"
        " left join clientes c on c.cli_001 = v.cli_001 and c.emp_001 = v.emp_001"
        " left join usuarios u on u.usu_001 = v.usu_001_1"
        " left join mesa m on m.mes_001 = v.ven_025 and m.emp_001 = v.emp_001"
        " left join usuarios vd on vd.usu_001 = v.id_vendedor"
        " where v.emp_001 = :emp and v.ven_004 >= :dtini and v.ven_004 < :dtfim"),
    QString(),
    QStringLiteral("order by v.ven_004, v.ven_001"),
};

// Per customer: a sale without one sums under an empty name.
const QStringList kSqlSomatoria = {
    QStringLiteral(
        "select coalesce(c.cli_002, '') as cliente, c.cli_012 as telefone1, c.cli_013 as telefone2,"
        " c.sit_001, sum(coalesce(v.ven_009, 0.00)) as total_venda, sum(coalesce(v.ven_007, 0.00)) as desconto,"
        " sum(coalesce(v.ven_008, 0.00)) as acrescimo"
        " from venda v"
        " left join clientes c on c.cli_001 = v.cli_001 and c.emp_001 = v.emp_001"
        " where v.emp_001 = :emp and v.ven_004 >= :dtini and v.ven_004 < :dtfim"),
    QString(),
    QStringLiteral("group by coalesce(c.cli_002, ''), c.cli_012, c.cli_013, c.sit_001"),
    QStringLiteral("order by total_venda, cliente"),
};

// Binds by name and skips a parameter the query doesn't have, so one routine serves statements
// with and without a period, such as the birthday list, which names only :emp. It must run after
// the builder has prepared the query.
void AtribuiPeriodo(TQuery& q, int empresa, QDate inicio, QDate fim) {
  if (TParam* p = q.FindParam(QStringLiteral("emp"))) p->Value = empresa;
  if (TParam* p = q.FindParam(QStringLiteral("dtini"))) p->Value = QDateTime(inicio, QTime(0, 0));
  // The selects compare with `<`, so the bound is exclusive: with an end date of 31 March it is 1
  // April at 00:00, and a sale at 23:59 on the 31st still counts.
  if (TParam* p = q.FindParam(QStringLiteral("dtfim"))) p->Value = FimPeriodo(fim);
}

}  // namespace

// Turns a shortcut into a first and last day, both inclusive. `hoje` is passed in, so the result
// depends on the arguments alone.
std::pair<QDate, QDate> PeriodoRapido(TPeriodoRapido periodo, QDate hoje) {
  const QDate primeiro(hoje.year(), hoje.month(), 1);
  switch (periodo) {
    case TPeriodoRapido::Hoje: return {hoje, hoje};
    case TPeriodoRapido::Ontem: return {hoje.addDays(-1), hoje.addDays(-1)};
    // Going to the next month's first day and back one day avoids month lengths: from 15 March
    // this gives 1 to 31 March, so the range can end after today.
    case TPeriodoRapido::MesAtual: return {primeiro, primeiro.addMonths(1).addDays(-1)};
    // From 15 March this gives 1 February to 28 or 29 February; in January addMonths(-1) crosses
    // into December of the previous year.
    case TPeriodoRapido::MesAnterior: return {primeiro.addMonths(-1), primeiro.addDays(-1)};
  }
  // Reached only by a value outside the enumerators; it falls back to today.
  return {hoje, hoje};
}

// Copies the chosen statement line by line and puts the filter conditions in place of its empty
// line. :emp, :dtini and :dtfim stay unbound here; Abre supplies them.
TMontadorSQL TRegrasHistoricoVendasCliente::MontaSqlVendas() const {
  static const char* const tipos[] = {"", "M", "D", "B", "C", "P"};
  // The range test guards the array: 3 gives "B", while 0, a negative number or 6 gives an empty
  // text and so no type condition.
  const QString tipo = filtros.tipo_venda > 0 && filtros.tipo_venda < 6 ? QString::fromLatin1(tipos[filtros.tipo_venda])
                                                                        : QString();
  // Both lists use alias v for the sale and end their `where` just before the empty line, so the
  // same "and ..." conditions fit either. In the summary the grouping follows, so sales are
  // filtered before they are summed.
  const QStringList& linhas = filtros.relatorio == THistoricoVendas::Somatoria ? kSqlSomatoria : kSqlVendas;
  TMontadorSQL sql;
  for (int i = 0; i < linhas.size(); ++i) {
    if (i != i_where) {
      sql << linhas[i];
      continue;
    }
    sql.Condicao(!tipo.isEmpty(), QStringLiteral("and v.ven_024 = :tipo_venda"), QStringLiteral("tipo_venda"), tipo);
    sql.Condicao(filtros.cod_cliente > 0, QStringLiteral("and v.cli_001 = :cod_cliente"),
                 QStringLiteral("cod_cliente"), filtros.cod_cliente);
    // One situation condition is added in every case: even the widest choice admits only 1, 8, 21
    // and 6, so a sale in another situation stays out of the list and the totals.
    sql << (filtros.situacao == TSituacaoHistorico::EmAberto     ? QStringLiteral("and v.sit_001 in (8, 21, 6)")
            : filtros.situacao == TSituacaoHistorico::Encerradas ? QStringLiteral("and v.sit_001 in (1)")
                                                                 : QStringLiteral("and v.sit_001 in (1, 8, 21, 6)"));
  }
  return sql;
}

// Sums over the very select MontaSqlVendas builds, so the totals follow the same filters as the
// list. Both statements must keep the column names total_venda, desconto and acrescimo. With no
// sales, SQL still returns one row, its sums null rather than zero.
TMontadorSQL TRegrasHistoricoVendasCliente::MontaSqlTotais() const {
  const TMontadorSQL vendas = MontaSqlVendas();
  TMontadorSQL sql;
  sql << QStringLiteral("select sum(total_venda) as total, sum(desconto) as total_desconto,"
                        " sum(acrescimo) as total_acrescimo from (")
      << vendas.Texto() << QStringLiteral(") soma");
  // Texto carries only the SQL, so the filter values are copied too; otherwise :tipo_venda or
  // :cod_cliente would stay without a value.
  for (auto it = vendas.Valores().constBegin(); it != vendas.Valores().constEnd(); ++it) sql.Valor(it.key(), it.value());
  return sql;
}

// Selects by company and period only, without the type, customer and situation filters of
// MontaSqlVendas; rows relate to a sale through ven_001. A false flag keeps the columns but
// returns no rows.
TMontadorSQL TRegrasHistoricoVendasCliente::MontaSqlItens(bool flag_exibe_itens) const {
  TMontadorSQL sql;
  // Size 'G' appends the company's own label in parentheses, or the letter itself when there is no
  // label. The discount share is taken on quantity times price plus surcharge: 2 x 10.00 + 5.00
  // with a discount of 5.00 gives 20. primeira_linha is numbered after the `where`, so it marks
  // the first line that remains.
  sql << QStringLiteral(
             "select vi.ven_001, vi.ite_001 as item, vi.ite_002 as quantidade, vi.ite_003 as unitario,"
             " mat.mat_004 as codigo,"
             " mat.mat_003 || case when vi.b_venda_tamanho then ' (' || coalesce(case vi.tamanho"
             " when 'P' then dt.tamanho_p when 'M' then dt.tamanho_m when 'G' then dt.tamanho_g"
             " when 'GG' then dt.tamanho_gg when 'E' then dt.tamanho_extra end, vi.tamanho, '') || ')'"
             " else '' end as descricao,"
             " vi.ite_006 as observacao, vi.data_hora_lancamento, fn_situacoes(vi.sit_001) as situacao,"
             " coalesce(vi.desconto, 0.00) as desconto, coalesce(vi.acrescimo, 0.00) as acrescimo,"
             " vi.ite_005 as total, vi.numero_pedido, vi.mat_001, vi.item_fracionado, g.usu_002 as garcom,"
             " vi.sit_001,")
      // A line whose gross is zero has no discount share (the plain formula
      // would divide by zero).
      << QStringLiteral(
             " coalesce(coalesce(vi.desconto, 0) / nullif(coalesce(vi.ite_002, 0) * coalesce(vi.ite_003, 0)"
             " + coalesce(vi.acrescimo, 0), 0) * 100, 0) as perc_desconto,"
             " case when coalesce(vi.item_fracionado, 0) <> 0 then 'S' else 'N' end as fracionado,"
             // The printout heads a sale's lines once, above its first one.
             " row_number() over (partition by vi.ven_001 order by vi.ite_001) = 1 as primeira_linha")
      << QStringLiteral("from vendaitem vi")
      << QStringLiteral("join venda v on v.ven_001 = vi.ven_001 and v.emp_001 = vi.emp_001")
      << QStringLiteral("left join materiais mat on mat.mat_001 = vi.mat_001 and mat.emp_001 = vi.emp_001")
      << QStringLiteral("left join desc_tamanho_material dt on dt.id_empresa = vi.emp_001")
      << QStringLiteral("left join usuarios g on g.usu_001 = vi.gar_001")
      << QStringLiteral("where v.emp_001 = :emp and v.ven_004 >= :dtini and v.ven_004 < :dtfim"
                        " and vi.sit_001 not in (0, 1, 2, 3) and cast(:flag_exibe_itens as boolean)")
      << QStringLiteral("order by vi.ven_001, vi.ite_001");
  sql.Valor(QStringLiteral("flag_exibe_itens"), flag_exibe_itens);
  return sql;
}

// Returns the open query even when it has no rows, unlike AbreRelatorioCliente; the caller owns
// it.
std::unique_ptr<TQuery> TRegrasHistoricoVendasCliente::Abre(const TMontadorSQL& sql) const {
  auto q = std::make_unique<TQuery>(db_);
  sql.Prepara(*q);
  AtribuiPeriodo(*q, emp_, filtros.inicio, filtros.fim);
  q->Open();
  return q;
}

std::unique_ptr<TQuery> AbreRelatorioCliente(QSqlDatabase conexao, const TMontadorSQL& sql, int empresa, QDate inicio,
                                             QDate fim) {
  auto q = std::make_unique<TQuery>(conexao);
  sql.Prepara(*q);
  AtribuiPeriodo(*q, empresa, inicio, fim);
  q->Open();
  // An empty result becomes nullptr, so callers must test the pointer before reading.
  if (q->Eof()) return nullptr;
  return q;
}

// Lists only movements entered by hand. Type 'E' is a credit and anything else a debit: an 'E' of
// 50.00 gives credito 50.00 and debito 0.00. saldo_atual comes from the customer's record and
// repeats on each row; it isn't the balance at the end of the period.
TMontadorSQL MontaSqlMovimentoContaCliente(int cod_cliente) {
  TMontadorSQL sql;
  sql << QStringLiteral(
             "select mc.id_cliente, c.cli_002 as cliente, mc.data, coalesce(c.saldo_atual, 0.00) as saldo_atual,"
             " coalesce(c.limite_credito, 0.00) as limite_credito,"
             " case when mc.tipo_movimento = 'E' then 'Crédito' else 'Débito' end as tipo, mc.valor,"
             " case when mc.tipo_movimento = 'E' then mc.valor else 0.00 end as credito,"
             " case when mc.tipo_movimento = 'E' then 0.00 else mc.valor end as debito,"
             " mc.id_venda, mc.observacao, u.usu_002 as usuario")
      << QStringLiteral("from movimentocontacliente mc")
      << QStringLiteral("join clientes c on c.cli_001 = mc.id_cliente and c.emp_001 = mc.id_empresa")
      << QStringLiteral("left join usuarios u on u.usu_001 = mc.id_usuario")
      << QStringLiteral("where mc.id_empresa = :emp and mc.lancamento_manual"
                        " and mc.data >= :dtini and mc.data < :dtfim");
  sql.Condicao(cod_cliente > 0, QStringLiteral("and mc.id_cliente = :cod_cliente"), QStringLiteral("cod_cliente"),
               cod_cliente);
  // Type sorts before date, so a customer's credits and debits form separate blocks, each in date
  // order.
  sql << QStringLiteral("order by c.cli_002, mc.id_cliente, mc.tipo_movimento, mc.data");
  return sql;
}

// `mes` runs from 1 to 12, as extract(month) counts; another number, or a customer without a birth
// date, matches nothing. Customers who never bought stay in the list with a null ultima_compra.
TMontadorSQL MontaSqlAniversariantes(int mes) {
  TMontadorSQL sql;
  sql << QStringLiteral(
             "select c.cli_001, c.cli_002, c.cli_012, c.cli_013, c.celular1, c.data_nascimento,"
             " substr(c.observacao, 1, 200) as observacao, c.email, uv.ultima_compra")
      << QStringLiteral("from clientes c")
      // The last sale of each customer in one pass, not a look-up per customer.
      << QStringLiteral("left join (select v.cli_001, max(v.ven_004) as ultima_compra from venda v"
                        " where v.emp_001 = :emp and v.cli_001 <> 0 group by v.cli_001) uv on uv.cli_001 = c.cli_001")
      << QStringLiteral("where c.emp_001 = :emp and extract(month from c.data_nascimento) = :mes")
      << QStringLiteral("order by extract(day from c.data_nascimento), c.cli_002, c.cli_001");
  sql.Valor(QStringLiteral("mes"), mes);
  return sql;
}

// The list starts at index 0, so an index needs 1 added to serve as `mes` in
// MontaSqlAniversariantes: Março is at 2 and is month 3.
QStringList NomesMeses() {
  return {QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
          QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
          QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
          QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro")};
}
