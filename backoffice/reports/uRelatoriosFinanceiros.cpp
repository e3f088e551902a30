/*
 * Builds the financial reports: the daily summary, the payables and receivables listings and the
 * purchase invoices. Each report runs one statement through `regras.Dados`, then describes the
 * page as bands whose fields name the columns of that statement, so an alias changed in the SQL
 * must be changed in the bands too. An empty result pointer ends the generator with `std::nullopt`
 * before any layout is made. The statements use `:emp`, `:dtini` and `:dtfim` without binding them
 * here, and treat `:dtfim` as exclusive. The summary alone passes through an extra step, which
 * copies its rows and adds the running balance.
 */
#include "uRelatoriosFinanceiros.h"

#include <QDateTime>

#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uRegrasRelatorioVendas.h"
#include "uRelatorioBR.h"

namespace {

using E = TElementoRelatorio;
constexpr double kLarguraFinanceiros = 190;  // A4 portrait between the margins

// Starts the three layouts with the title, data, formatter and page header. The page header is the
// last band when this returns, and two callers rely on that to enlarge it through `Bandas.back()`.
// A band added here after it would receive their period line instead.
TRelatorio BaseFinanceiros(const QString& titulo, std::shared_ptr<TDadosMemoria> dados,
                           const TRegrasRelatorioVendas& regras) {
  TRelatorio r;
  r.Nome = titulo;
  r.Formatador = &FormatadorRelatorioBR();
  r.Dados = std::move(dados);
  // Texts in the bands refer to these by name in brackets, as in "[sPeriodo]". The print time is
  // read once, while the report is built, so all pages carry the same one. This assignment
  // replaces the whole set, so further variables have to be inserted afterwards.
  r.Variaveis = {{QStringLiteral("sTituloRep"), titulo},
                 {QStringLiteral("sPeriodo"), regras.Periodo()},
                 {QStringLiteral("sImpressao"), FormatoBR().FormataDataHora(QDateTime::currentDateTime())}};
  r.Banda(TTipoBanda::CabecalhoPagina, 10)
      .Com(E::Rotulo(0, 0, kLarguraFinanceiros, 7, titulo).Centro().Negrito().Pontos(12));
  return r;
}

// Headings keep one height and weight; the caller adds `Direita()` over amounts so that the
// heading lines up with the right-aligned figures below it.
E CabecaFinanceiros(double x, double y, double l, const char* texto) { return E::Rotulo(x, y, l, 5, texto).Negrito(); }

// Page numbers at the right, with the print date and time at the left when asked.
void RodapeFinanceiros(TRelatorio& r, const QString& paginas, bool impressao) {
  // `b` refers to the band stored in the report, so the optional text lands in the same footer. It
  // takes 0 to 100 and the page number 100 to 190, so the two do not overlap.
  auto& b = r.Banda(TTipoBanda::RodapePagina, 6).Com(E::Rotulo(100, 1, 90, 5, paginas).Direita());
  if (impressao) b.Com(E::Rotulo(0, 1, 100, 5, "[sImpressao]"));
}

// Spliced into the select of `MontaSqlContas`, so it depends on the entry table having the alias
// `x`. A null kind matches no `when` and falls to 'Não informado', as does a number outside 0 to
// 7. There is no trailing comma; the statement adds it.
const QString kEspecie = QStringLiteral(
    "case x.especie when 0 then 'Boleto' when 1 then 'Cartão' when 2 then 'Cheque' when 3 then 'Crediário'"
    " when 4 then 'Débito Conta' when 5 then 'Duplicata' when 6 then 'Nota avulsa' when 7 then 'Promissória'"
    " else 'Não informado' end as especie_texto");

// Payables and receivables share this layout because `MontaSqlContas` gives both the same column
// names, `nome` being the supplier in one and the client in the other. Only the title, the filter
// line and one heading depend on `receber`.
std::optional<TRelatorio> ContasFinanceiras(TRegrasRelatorioVendas& regras, bool receber) {
  auto dados = regras.Dados(MontaSqlContas(regras, receber));
  if (!dados) return std::nullopt;
  TRelatorio r = BaseFinanceiros(
      receber ? QStringLiteral("RELATÓRIO DE CONTAS A RECEBER") : QStringLiteral("RELATÓRIO DE CONTAS A PAGAR"), dados,
      regras);
  // Has to follow `BaseFinanceiros`, which assigns the variable set anew; the column header below
  // prints this text.
  r.Variaveis.insert(QStringLiteral("sInfoFiltro"), InfoFiltroContas(regras, receber));
  // Each heading has the same x and width as its field in the row band, and the last one ends at
  // 170 + 20 = 190, the full width. Widening a column means moving those after it in the headings,
  // the rows and the totals.
  r.Banda(TTipoBanda::CabecalhoColunas, 13)
      .Com(E::Rotulo(0, 0, kLarguraFinanceiros, 5, "[sInfoFiltro]"))
      .Com(CabecaFinanceiros(0, 7, 15, "NOTA"))
      .Com(CabecaFinanceiros(15, 7, 22, "PARCELA"))
      .Com(CabecaFinanceiros(37, 7, 20, "EMISSAO"))
      .Com(CabecaFinanceiros(57, 7, 20, "VENC."))
      .Com(CabecaFinanceiros(77, 7, 53, receber ? "CLIENTE" : "FORNECEDOR"))
      .Com(CabecaFinanceiros(130, 7, 20, "VL. PARC").Direita())
      .Com(CabecaFinanceiros(150, 7, 20, "VL. PAGO").Direita())
      .Com(CabecaFinanceiros(170, 7, 20, "VL. ABERTO").Direita());
  r.Banda(TTipoBanda::Mestre, 5)
      .Com(E::CampoDe(0, 0, 15, 5, "nota", TFormato::Texto).Pontos(7))
      .Com(E::CampoDe(15, 0, 22, 5, "documento", TFormato::Texto).Pontos(7).EncolheAte(5))
      .Com(E::CampoDe(37, 0, 20, 5, "data", TFormato::Data).Pontos(7))
      .Com(E::CampoDe(57, 0, 20, 5, "data_vencimento", TFormato::Data).Pontos(7))
      .Com(E::CampoDe(77, 0, 53, 5, "nome").Pontos(7).EncolheAte(5))
      .Com(E::CampoDe(130, 0, 20, 5, "valor", TFormato::Valor).Direita().Pontos(7))
      .Com(E::CampoDe(150, 0, 20, 5, "valor_pago", TFormato::Valor).Direita().Pontos(7))
      .Com(E::CampoDe(170, 0, 20, 5, "valor_aberto", TFormato::Valor).Direita().Pontos(7));
  // The open total is summed from its own column and need not equal the first total less the
  // second. A cancelled entry of 100.00 with nothing paid adds 100.00 to the amounts but 0.00 to
  // the open ones.
  r.Banda(TTipoBanda::Sumario, 8)
      .Com(E::Traco(110, 0.5, 80))
      .Com(E::Rotulo(77, 1, 53, 5, "TOTAL: ").Negrito().Direita())
      .Com(E::SomaDe(130, 1, 20, 5, "valor").Negrito().Direita().Pontos(7))
      .Com(E::SomaDe(150, 1, 20, 5, "valor_pago").Negrito().Direita().Pontos(7))
      .Com(E::SomaDe(170, 1, 20, 5, "valor_aberto").Negrito().Direita().Pontos(7));
  RodapeFinanceiros(r, QStringLiteral("Página [PAGINA] / [PAGINAS]"), true);
  return r;
}

}  // namespace

// Payments and sales are first summed per day on their own, then full joined, so a day with only
// one of them still gives a row, with 0 for the other. Joining before summing would multiply the
// amounts. Receipts come from `venda`, not from the receivables in `creceber`. Each share is taken
// over the whole period: payments of 300 and 100 on two days give 75 and 25. The running balance
// in `ResumoFinanceiro` needs the rows ordered by day.
TMontadorSQL MontaSqlResumoFinanceiro(const TRegrasRelatorioVendas&) {
  TMontadorSQL sql;
  sql << QStringLiteral("with pagamentos as (select cast(p.data_pagamento as date) as dia, sum(p.valor_pago) as total")
      << QStringLiteral("  from cpagar p where p.id_empresa = :emp and p.id_situacao = 7")
      << QStringLiteral("  and p.data_pagamento >= :dtini and p.data_pagamento < :dtfim group by 1),")
      << QStringLiteral("receitas as (select cast(v.ven_004 as date) as dia, sum(v.ven_009) as total")
      << QStringLiteral("  from venda v where v.emp_001 = :emp and v.sit_001 = 1")
      << QStringLiteral("  and v.ven_004 >= :dtini and v.ven_004 < :dtfim group by 1),")
      << QStringLiteral("dias as (select coalesce(p.dia, r.dia) as dia, coalesce(p.total, 0.0) as total_cpagar,")
      << QStringLiteral(
             "  coalesce(r.total, 0.0) as total_creceber from pagamentos p full join receitas r on r.dia = p.dia)")
      << QStringLiteral("select dia as data_pagamento, fn_nome_dia_semana(dia) as dia_semana, total_cpagar,")
      // A period without payments (or without receipts) shows 0 as each share.
      << QStringLiteral(
             " case when sum(total_cpagar) over () = 0 then 0"
             " else total_cpagar / sum(total_cpagar) over () * 100 end as percent_cpagar,")
      << QStringLiteral(
             " total_creceber, case when sum(total_creceber) over () = 0 then 0"
             " else total_creceber / sum(total_creceber) over () * 100 end as percent_creceber,")
      << QStringLiteral(" total_creceber - total_cpagar as saldo") << QStringLiteral("from dias order by dia");
  return sql;
}

// The balance starts at zero on the first row, so it covers the period alone and carries nothing
// over from earlier days. A null result goes back to the caller, which then makes no report.
std::shared_ptr<TDadosMemoria> ResumoFinanceiro(const TRegrasRelatorioVendas& regras) {
  auto consulta = regras.Dados(MontaSqlResumoFinanceiro(regras));
  if (!consulta) return nullptr;
  // The order matters: the code below reaches the date as position 0 and `saldo` as position 6.
  // `acumulado` must stay last, because the query has no such column and the copying loop stops
  // just before it.
  const QStringList colunas = {"data_pagamento", "dia_semana",       "total_cpagar", "percent_cpagar",
                               "total_creceber", "percent_creceber", "saldo",        "acumulado"};
  auto dados = std::make_shared<TDadosMemoria>(colunas);
  // Whole cents keep the sum exact; adding doubles row after row would let small binary errors
  // build up. Balances of 100.10 and -30.05 give 10010 and then 7005, shown as 70.05.
  long long acumulado = 0;  // cents
  for (int l = 0; l < consulta->Linhas(); ++l) {
    QVariantList v;
    // Columns are found by name, so the order of the select does not matter here.
    for (int c = 0; c < colunas.size() - 1; ++c) v << consulta->Valor(l, consulta->Coluna(colunas[c]));
    v[0] = v[0].toDate();
    acumulado += EmCentavos(v[6].toDouble());
    v << static_cast<double>(acumulado) / 100.0;
    dados->Adiciona(std::move(v));
  }
  return dados;
}

// The period applies to the due date, not to the issue or payment date. The left joins keep an
// entry whose person, account or user has no matching record; those names are then null.
TMontadorSQL MontaSqlContas(const TRegrasRelatorioVendas& regras, bool receber) {
  TMontadorSQL sql;
  // Receivables count surcharge, interest and discount, payables only the amount and what was
  // paid. A receivable of 100 with 5 surcharge, 2 interest, 10 discount and 50 paid leaves 47; a
  // payable of 100 with 50 paid leaves 50. Without the `coalesce`, one null part would make the
  // whole result null.
  const QString aberto = receber ? QStringLiteral(
                                       "coalesce(x.valor, 0.00) + coalesce(x.valor_acrescimo, 0.00)"
                                       " + coalesce(x.valor_juros, 0.00) - coalesce(x.valor_desconto, 0.00)"
                                       " - coalesce(x.valor_pago, 0.00)")
                                 : QStringLiteral("coalesce(x.valor, 0.00) - coalesce(x.valor_pago, 0.00)");
  // `+` binds tighter than `<<`, so the kind expression and its comma join this fragment before it
  // is added to the statement.
  sql << QStringLiteral(
             "select x.%1 as id, x.descricao, x.nota, x.data, x.data_vencimento, x.documento, x.valor,"
             " x.valor_pago, x.especie, ")
                 .arg(receber ? QStringLiteral("id_creceber") : QStringLiteral("id_cpagar")) +
             kEspecie + u','
      << (receber ? QStringLiteral(" x.id_cliente as id_pessoa, cl.cli_002 as nome, x.valor_desconto,"
                                   " x.valor_acrescimo, x.valor_juros,")
                  : QStringLiteral(" x.id_fornecedor as id_pessoa, f.nome_fantasia as nome, x.id_caixa,"
                                   " x.itemcaixaitem, x.id_movimentocc,"))
      << QStringLiteral(
             " x.id_conta, ct.descricao as conta, x.id_situacao, fn_situacoes(x.id_situacao) as situacao,"
             " x.data_pagamento, x.data_cancelamento, x.id_empresa,")
      << QStringLiteral(
             " ui.usu_002 as usuario_insercao, up.usu_002 as usuario_pagamento,"
             " uc.usu_002 as usuario_cancelamento,")
      // A paid or cancelled entry owes nothing, whatever is left in its amounts.
      << QStringLiteral(" case when x.id_situacao in (2, 7) then 0.00 else ") + aberto +
             QStringLiteral(" end as valor_aberto")
      << (receber ? QStringLiteral("from creceber x left join clientes cl on cl.cli_001 = x.id_cliente"
                                   " and cl.emp_001 = x.id_empresa")
                  : QStringLiteral("from cpagar x left join fornecedor f on f.id_fornecedor = x.id_fornecedor"
                                   " and f.id_empresa = x.id_empresa"))
      << QStringLiteral("left join conta ct on ct.id_conta = x.id_conta and ct.id_empresa = x.id_empresa")
      << QStringLiteral("left join usuarios ui on ui.usu_001 = x.id_usuario")
      << QStringLiteral("left join usuarios up on up.usu_001 = x.id_usuario_pagamento")
      << QStringLiteral("left join usuarios uc on uc.usu_001 = x.id_usuario_cancelamento")
      << QStringLiteral("where x.id_empresa = :emp and x.data_vencimento >= :dtini and x.data_vencimento < :dtfim");
  // "Não Pagas", "Vencidas", "Pagas", "Canceladas", "Todas".
  static const int situacoes[] = {4, 4, 7, 2};
  // Position in the selector's list, used as index into `situacoes`; the order there must match
  // the texts that `InfoFiltroContas` reads. Position 4, or one out of range, adds no condition
  // and lists all situations.
  const int s = regras.filtros.situacao;
  // The value argument is evaluated even when the condition is false, so the index is checked
  // again to avoid reading past the array. Positions 0 and 1 both give situation 4; the due date
  // tells them apart.
  sql.Condicao(s >= 0 && s < 4, QStringLiteral("and x.id_situacao = :situacao"), QStringLiteral("situacao"),
               s >= 0 && s < 4 ? situacoes[s] : 0);
  // Due on a day that has begun: an entry due today is already overdue.
  if (s == 1) sql << QStringLiteral("and x.data_vencimento <= localtimestamp");
  // `id` is the alias from the select, which stands for either table's key. It fixes the order of
  // entries due at the same moment.
  sql << QStringLiteral("order by x.data_vencimento, id");
  return sql;
}

// A position outside the list prints "Todas", which agrees with `MontaSqlContas` adding no
// condition for it.
QString InfoFiltroContas(const TRegrasRelatorioVendas& regras, bool receber) {
  const QStringList situacoes = SituacoesRelatorio(receber ? 28 : 25);
  return QStringLiteral("Situação: %1 | Período de %2: %3 a %4")
      .arg(situacoes.value(regras.filtros.situacao, QStringLiteral("Todas")), QStringLiteral("Vencimento"),
           FormatoBR().FormataData(regras.filtros.inicio), FormatoBR().FormataData(regras.filtros.fim));
}

// Filters on the entry date: an invoice issued on 30 May and entered on 2 June belongs to June.
// Only situation 1 is listed.
TMontadorSQL MontaSqlNotasCompra(const TRegrasRelatorioVendas&) {
  TMontadorSQL sql;
  sql << QStringLiteral(
             "select n.id_nota_entrada, n.data_emissao, n.numero, n.id_fornecedor,"
             " f.nome_fantasia as fornecedor, n.serie, n.cfop, n.valor_total, n.data_entrada")
      << QStringLiteral("from nota_entrada n")
      << QStringLiteral("left join fornecedor f on f.id_fornecedor = n.id_fornecedor and f.id_empresa = n.id_empresa")
      << QStringLiteral("where n.id_empresa = :emp and n.id_situacao = 1 and n.data_entrada >= :dtini and n.data_entrada < :dtfim")
      << QStringLiteral("order by n.data_entrada, n.numero, n.id_nota_entrada");
  return sql;
}

std::optional<TRelatorio> GeraRelatorioResumoFinanceiro(TRegrasRelatorioVendas& regras) {
  auto dados = ResumoFinanceiro(regras);
  if (!dados) return std::nullopt;
  TRelatorio r = BaseFinanceiros(QStringLiteral("RESUMO FINANCEIRO"), dados, regras);
  // Must run before another band is added, while the page header is still the last one. Its height
  // grows from 10 to 15 to hold the period line, which runs from 8 to 13.
  r.Bandas.back().Altura = 15;
  r.Bandas.back().Com(E::Rotulo(0, 8, kLarguraFinanceiros, 5, "[sPeriodo]").Centro());
  r.Banda(TTipoBanda::CabecalhoColunas, 6)
      .Com(CabecaFinanceiros(0, 0, 50, "DATA"))
      .Com(CabecaFinanceiros(50, 0, 26, "ACUMULADO").Direita())
      .Com(CabecaFinanceiros(76, 0, 26, "RECEITAS").Direita())
      .Com(CabecaFinanceiros(102, 0, 18, "%").Direita())
      .Com(CabecaFinanceiros(120, 0, 26, "DESPESAS").Direita())
      .Com(CabecaFinanceiros(146, 0, 18, "%").Direita())
      .Com(CabecaFinanceiros(164, 0, 26, "SALDO").Direita());
  r.Banda(TTipoBanda::Mestre, 5)
      .Com(E::CampoDe(0, 0, 20, 5, "data_pagamento", TFormato::Data))
      .Com(E::CampoDe(21, 0, 29, 5, "dia_semana"))
      .Com(E::CampoDe(50, 0, 26, 5, "acumulado", TFormato::Valor).Direita())
      .Com(E::CampoDe(76, 0, 26, 5, "total_creceber", TFormato::Valor).Direita())
      .Com(E::CampoDe(102, 0, 18, 5, "percent_creceber", TFormato::Valor).Direita())
      .Com(E::CampoDe(120, 0, 26, 5, "total_cpagar", TFormato::Valor).Direita())
      .Com(E::CampoDe(146, 0, 18, 5, "percent_cpagar", TFormato::Valor).Direita())
      .Com(E::CampoDe(164, 0, 26, 5, "saldo", TFormato::Valor).Direita());
  // Only receipts and payments are totalled. Summing `acumulado` would count the early days again
  // on each later row; its last row already holds the closing balance of the period.
  r.Banda(TTipoBanda::Sumario, 8)
      .Com(E::Traco(0, 0.5, kLarguraFinanceiros))
      .Com(E::Rotulo(0, 1, 50, 5, "TOTAL").Negrito())
      .Com(E::SomaDe(76, 1, 26, 5, "total_creceber").Negrito().Direita())
      .Com(E::SomaDe(120, 1, 26, 5, "total_cpagar").Negrito().Direita());
  RodapeFinanceiros(r, QStringLiteral("Página [PAGINA] de [PAGINAS]"), false);
  return r;
}

std::optional<TRelatorio> RelatorioContasPagar(TRegrasRelatorioVendas& regras) {
  return ContasFinanceiras(regras, false);
}

std::optional<TRelatorio> RelatorioContasReceber(TRegrasRelatorioVendas& regras) {
  return ContasFinanceiras(regras, true);
}

std::optional<TRelatorio> RelatorioNotasCompra(TRegrasRelatorioVendas& regras) {
  auto dados = regras.Dados(MontaSqlNotasCompra(regras));
  if (!dados) return std::nullopt;
  TRelatorio r = BaseFinanceiros(QStringLiteral("RELAÇÃO DE NOTA FISCAL DE COMPRA"), dados, regras);
  r.Bandas.back().Altura = 15;
  r.Bandas.back().Com(E::Rotulo(0, 8, kLarguraFinanceiros, 5, "[sPeriodo]").Centro());
  r.Banda(TTipoBanda::CabecalhoColunas, 6)
      .Com(CabecaFinanceiros(0, 0, 22, "EMISSÃO"))
      .Com(CabecaFinanceiros(22, 0, 22, "NÚMERO ").Direita())
      .Com(CabecaFinanceiros(48, 0, 62, "FORNECEDOR"))
      .Com(CabecaFinanceiros(110, 0, 14, "SÉRIE").Direita())
      .Com(CabecaFinanceiros(126, 0, 14, "CFOP"))
      .Com(CabecaFinanceiros(140, 0, 28, "VALOR DA NOTA").Direita())
      .Com(CabecaFinanceiros(170, 0, 20, "LANCTO"));
  // The last column shows `data_entrada`, the date that the period selects on and the rows are
  // ordered by.
  r.Banda(TTipoBanda::Mestre, 5)
      .Com(E::CampoDe(0, 0, 22, 5, "data_emissao", TFormato::Data))
      .Com(E::CampoDe(22, 0, 22, 5, "numero", TFormato::Texto).Direita())
      .Com(E::CampoDe(48, 0, 62, 5, "fornecedor").EncolheAte(6))
      .Com(E::CampoDe(110, 0, 14, 5, "serie", TFormato::Texto).Direita())
      .Com(E::CampoDe(126, 0, 14, 5, "cfop", TFormato::Texto))
      .Com(E::CampoDe(140, 0, 28, 5, "valor_total", TFormato::Valor).Direita())
      .Com(E::CampoDe(170, 0, 20, 5, "data_entrada", TFormato::Data));
  // Taller than the other summaries because a second line, the number of invoices, sits at 7 to
  // 12.
  r.Banda(TTipoBanda::Sumario, 14)
      .Com(E::Traco(0, 0.5, kLarguraFinanceiros))
      .Com(E::Rotulo(90, 1, 50, 5, "TOTAL: R$").Negrito().Direita())
      .Com(E::SomaDe(140, 1, 28, 5, "valor_total").Negrito().Direita())
      .Com(E::Rotulo(90, 7, 50, 5, "Quantidade de notas:").Negrito().Direita())
      .Com(E::Contador(140, 7, 28, 5).Negrito().Direita());
  RodapeFinanceiros(r, QStringLiteral("Página [PAGINA] de [PAGINAS]"), true);
  return r;
}
