/*
 * Loads the rows of two ABC curve reports, one of sales and one of payments, and lays them out as
 * printable pages. A Carrega method runs its query through Executa, keeping the rows in linhas_
 * and the request in carga_; the Relatorio method of the same kind then works from those two
 * without querying again. Both kinds share these members, so a load replaces the one before, and a
 * report must follow a load of its own kind. The shares are computed in the SQL, and the layouts
 * find their data by the column aliases of the queries.
 */
#include "uRegrasRelatorioABC.h"

#include "uFormatoBR.h"
#include "uRegrasRelatorioVendas.h"
#include "uRelatorioBR.h"

namespace {

using EABC = TElementoRelatorio;
// The columns of the three layouts end exactly here (153 to 173 to 190 by product, 172 + 18 by
// category, 160 + 30 for payments), so widening one column means narrowing another.
constexpr double kLarguraABC = 190;  // A4 portrait between the margins

// The measure of one line by the analysis; costs missing count as 0.
QString MedidaABC(TAnaliseABC analise) {
  // A line sold for 80 with costs of 20 and 5 and a quantity of 2 measures 80 - 25 * 2 = 30 by
  // profit, 80 by sale value and 2 by quantity. Quantity leaves the switch for the last return,
  // which also serves a value outside the enum. The text refers to the aliases vi and mat, so the
  // query using it must define both.
  switch (analise) {
    case TAnaliseABC::Lucro:
      return QStringLiteral("vi.ite_005 - (coalesce(mat.mat_012, 0.0) + coalesce(mat.mat_006, 0.0)) * vi.ite_002");
    case TAnaliseABC::ValorVenda:
      return QStringLiteral("vi.ite_005");
    case TAnaliseABC::Quantidade:
      break;
  }
  return QStringLiteral("vi.ite_002");
}

// Sets what both reports have in common. The rows are shared with the caller through the pointer,
// not copied, so the report still has them after another load replaces linhas_.
TRelatorio BaseABC(const QString& titulo, std::shared_ptr<TDadosMemoria> dados) {
  TRelatorio r;
  r.Nome = titulo;
  r.Formatador = &FormatadorRelatorioBR();
  r.Dados = std::move(dados);
  return r;
}

// A column head, its font lowered to fit its column.
EABC CabecaABC(double x, double y, double largura, const char* texto) {
  // The caller adds the alignment, since heads over numbers go to the right and heads over texts
  // stay as they are.
  return EABC::Rotulo(x, y, largura, 5, texto).Negrito().EncolheAte(6);
}

void RodapeABC(TRelatorio& r) {
  r.Banda(TTipoBanda::RodapePagina, 6)
      .Com(EABC::Rotulo(0, 1, kLarguraABC, 5, "Página [PAGINA] de [PAGINAS]").Direita());
}

}  // namespace

// Works in steps: "linhas" has one row per line sold with its measure, "total" and "por_categoria"
// add the measures up, and the last select groups the lines by product or category and divides.
// With a product at 50, its category at 200 and everything at 1000, percent_cat is 25 and percent
// is 5. The analysis changes only the measure, thus the shares and the order; quantity, sale, cost
// and profit are returned whichever is chosen.
TMontadorSQL TRegrasRelatorioABC::MontaSqlVendas(TAnaliseABC analise, TGrupoABC grupo) {
  const bool produto = grupo == TGrupoABC::Produto;
  // The left join in "linhas" keeps lines whose product row is gone, so they weigh in the total,
  // while the inner joins of the last select drop them. Turning that left join into an inner one
  // would raise the other shares. The total is a single row and a category has one sum, so min()
  // merely lets them stand beside the grouped sums. Both groupings return the same aliases, with
  // cod_ref cast to text in both.
  TMontadorSQL sql;
  // The lines of the period's closed sales with a unit price that were sold, as
  // the product reports count them: status 4, never one of 0 to 3 (launched,
  // not confirmed, cancelled, transferred). The divisors take every line, also
  // those whose product lacks its unit or category row (such lines make no
  // row of their own); a measure of 0 gives shares of 0.
  sql << QStringLiteral("with linhas as (")
      << QStringLiteral(" select vi.mat_001, mat.cat_001, vi.ite_002 as qtde, vi.ite_005 as valor,"
                        " (coalesce(mat.mat_012, 0.0) + coalesce(mat.mat_006, 0.0)) * vi.ite_002 as custo, ") +
             MedidaABC(analise) + QStringLiteral(" as medida")
      << QStringLiteral(" from vendaitem vi")
      << QStringLiteral(" join venda v on v.ven_001 = vi.ven_001 and v.emp_001 = vi.emp_001")
      << QStringLiteral(" left join materiais mat on mat.mat_001 = vi.mat_001 and mat.emp_001 = vi.emp_001")
      << QStringLiteral(" where v.emp_001 = :emp and v.sit_001 = 1 and v.ven_004 >= :dtini and v.ven_004 < :dtfim")
      << QStringLiteral("   and vi.ite_003 > 0 and vi.sit_001 not in (0, 1, 2, 3)),")
      << QStringLiteral("total as (select sum(medida) as m from linhas),")
      << QStringLiteral("por_categoria as (select cat_001, sum(medida) as m from linhas group by cat_001)")
      << (produto ? QStringLiteral("select cast(mat.mat_004 as varchar(50)) as cod_ref, mat.mat_003 as descricao,")
                  : QStringLiteral("select cast(cat.cat_001 as varchar(50)) as cod_ref, cat.cat_002 as descricao,"))
      << QStringLiteral(" cat.cat_001 as id_categoria, cat.cat_002 as categoria,"
                        " sum(l.qtde) as total_quantidade, sum(l.valor) as total_valorvenda,"
                        " sum(l.custo) as total_custo, sum(l.valor) - sum(l.custo) as total_lucro,")
      << QStringLiteral(" coalesce(sum(l.medida) / nullif(min(t.m), 0) * 100, 0) as percent,"
                        " coalesce(sum(l.medida) / nullif(min(pc.m), 0) * 100, 0) as percent_cat")
      << QStringLiteral("from linhas l")
      << QStringLiteral("join materiais mat on mat.mat_001 = l.mat_001 and mat.emp_001 = :emp")
      << QStringLiteral("join unidades u on u.uni_001 = mat.uni_001 and u.emp_001 = mat.emp_001")
      << QStringLiteral("join categoria cat on cat.cat_001 = mat.cat_001 and cat.emp_001 = mat.emp_001")
      << QStringLiteral("join por_categoria pc on pc.cat_001 = mat.cat_001")
      << QStringLiteral("cross join total t")
      << (produto ? QStringLiteral("group by mat.mat_001, mat.mat_004, mat.mat_003, cat.cat_001, cat.cat_002")
                  : QStringLiteral("group by cat.cat_001, cat.cat_002"))
      // Within a category the largest share comes first, as a curve reads.
      << (produto ? QStringLiteral("order by cat.cat_001, cat.cat_002, sum(l.medida) desc, mat.mat_001")
                  : QStringLiteral("order by cat.cat_001, cat.cat_002"));
  return sql;
}

// The period is that of the sale (v.ven_004), not of its closing, and the payment lines of the
// closing are what is added up. The divisor sums all payments found, also those whose form has no
// formapgto row and so makes no row here. A form with 300 out of 1200 gets 25; if the payments sum
// to 0, nullif avoids the division and the share is 0. The form's code settles equal totals.
TMontadorSQL TRegrasRelatorioABC::MontaSqlPagamentos() {
  TMontadorSQL sql;
  sql << QStringLiteral("with pagamentos as (")
      << QStringLiteral(" select ei.id_formapgto, ei.ite_003 from venda v")
      << QStringLiteral(" join encerravenda e on e.ven_001 = v.ven_001 and e.emp_001 = v.emp_001")
      << QStringLiteral(" join encerravendaitem ei on ei.enc_001 = e.enc_001 and ei.emp_001 = e.emp_001")
      << QStringLiteral(" where v.emp_001 = :emp and v.sit_001 = 1 and v.ven_004 >= :dtini and v.ven_004 < :dtfim)")
      << QStringLiteral("select f.for_001 as id_forma, f.for_002 as descricao_forma, sum(p.ite_003) as total_valor,")
      << QStringLiteral(" coalesce(sum(p.ite_003) / nullif((select sum(ite_003) from pagamentos), 0) * 100, 0)"
                        " as percent")
      << QStringLiteral("from pagamentos p")
      << QStringLiteral("join formapgto f on f.for_001 = p.id_formapgto and f.emp_001 = :emp")
      << QStringLiteral("group by f.for_001, f.for_002") << QStringLiteral("order by total_valor desc, f.for_001");
  return sql;
}

// The queries leave :emp, :dtini and :dtfim unbound; the object built here carries the company and
// the period for them. It is made anew for each query, so no filter of an earlier one remains.
std::shared_ptr<TDadosMemoria> TRegrasRelatorioABC::Executa(const TMontadorSQL& sql, const QDate& inicio,
                                                            const QDate& fim) const {
  TRegrasRelatorioVendas consulta(db_, emp_);
  consulta.filtros.inicio = inicio;
  consulta.filtros.fim = fim;
  return consulta.Dados(sql);
}

void TRegrasRelatorioABC::CarregaVendas(const TCargaABC& carga) {
  // The request is kept with the rows because RelatorioVendas chooses its layout and titles from
  // it: the grouping and period printed must be those the rows were loaded with, whatever the
  // caller's controls show later.
  carga_ = carga;
  linhas_ = Executa(MontaSqlVendas(carga.analise, carga.grupo), carga.inicio, carga.fim);
}

void TRegrasRelatorioABC::CarregaPagamentos(const QDate& inicio, const QDate& fim) {
  // Only the period is given, as payments have no analysis or grouping; RelatorioPagamentos reads
  // nothing else of carga_.
  carga_ = TCargaABC{inicio, fim};
  linhas_ = Executa(MontaSqlPagamentos(), inicio, fim);
}

// The texts must follow the cases of MedidaABC, or the page would name another measure than the
// one its shares were computed from. Here too quantity is the answer for a value outside the enum.
QString TRegrasRelatorioABC::NomeAnalise(TAnaliseABC analise) {
  switch (analise) {
    case TAnaliseABC::Lucro:
      return QStringLiteral("Lucro");
    case TAnaliseABC::ValorVenda:
      return QStringLiteral("Valor de venda");
    case TAnaliseABC::Quantidade:
      break;
  }
  return QStringLiteral("Quantidade");
}

// Uses the period of the last load, so the page states the dates its rows belong to.
QString TRegrasRelatorioABC::Periodo() const {
  return FormatoBR().FormataData(carga_.inicio) + QStringLiteral(" a ") + FormatoBR().FormataData(carga_.fim);
}

// Gives nothing when Vazio says there is nothing to print, so the caller has to test the result
// before using it. By product the rows are split into category groups with a subtotal each; by
// category there is one plain table.
std::optional<TRelatorio> TRegrasRelatorioABC::RelatorioVendas() const {
  if (Vazio()) return std::nullopt;
  const QString titulo = QStringLiteral("RELATÓRIO CURVA ABC DE VENDAS");
  TRelatorio r = BaseABC(titulo, linhas_);
  // These values fill the [sPeriodo] and [sTipoAnalise] marks of the header; the names must agree
  // on both sides.
  r.Variaveis = {{QStringLiteral("sPeriodo"), Periodo()}, {QStringLiteral("sTipoAnalise"), NomeAnalise(carga_.analise)}};
  r.Banda(TTipoBanda::CabecalhoPagina, 20)
      .Com(EABC::Rotulo(0, 0, kLarguraABC, 7, titulo).Centro().Negrito().Pontos(12))
      .Com(EABC::Rotulo(0, 8, kLarguraABC, 5, "Período: [sPeriodo]"))
      .Com(EABC::Rotulo(0, 13, kLarguraABC, 5, "Análise por: [sTipoAnalise]"));
  if (carga_.grupo == TGrupoABC::Produto) {
    // Columns: code, product, quantity, sale, cost, profit, % of the category, % of all.
    constexpr double x[] = {0, 16, 70, 90, 111, 132, 153, 173, kLarguraABC};
    // The nine edges make eight columns, so i goes from 0 to 7: w(1) is 70 - 16 = 54. Moving an
    // edge adjusts the heads, rows and totals together.
    const auto w = [&](int i) { return x[i + 1] - x[i]; };
    // The group is keyed on id_categoria and relies on the query ordering by cat.cat_001 first.
    // Sorted otherwise, the same category could come up in several separate groups.
    r.Grupo(TTipoBanda::CabecalhoGrupo, QStringLiteral("id_categoria"), 13)
        .Com(EABC::Rotulo(0, 1, kLarguraABC, 5, "Categoria  [categoria]").Negrito())
        .Com(CabecaABC(x[0], 7, w(0), "Código"))
        .Com(CabecaABC(x[1], 7, w(1), "Produto"))
        .Com(CabecaABC(x[2], 7, w(2), "Quantidade").Direita())
        .Com(CabecaABC(x[3], 7, w(3), "Total Venda").Direita())
        .Com(CabecaABC(x[4], 7, w(4), "Total Custo").Direita())
        .Com(CabecaABC(x[5], 7, w(5), "Total Lucro").Direita())
        .Com(CabecaABC(x[6], 7, w(6), "% Categoria").Direita())
        .Com(CabecaABC(x[7], 7, w(7), "% Total").Direita());
    // The names are the aliases of MontaSqlVendas; an alias renamed there must be renamed here and
    // in the sums below. cod_ref is written as text because it is a reference, not a number to
    // format.
    r.Banda(TTipoBanda::Mestre, 5)
        .Com(EABC::CampoDe(x[0], 0, w(0), 5, "cod_ref", TFormato::Texto))
        .Com(EABC::CampoDe(x[1], 0, w(1), 5, "descricao"))
        .Com(EABC::CampoDe(x[2], 0, w(2), 5, "total_quantidade", TFormato::Quantidade).Direita())
        .Com(EABC::CampoDe(x[3], 0, w(3), 5, "total_valorvenda", TFormato::Valor).Direita())
        .Com(EABC::CampoDe(x[4], 0, w(4), 5, "total_custo", TFormato::Valor).Direita())
        .Com(EABC::CampoDe(x[5], 0, w(5), 5, "total_lucro", TFormato::Valor).Direita())
        .Com(EABC::CampoDe(x[6], 0, w(6), 5, "percent_cat").ComCasas(2).Direita())
        .Com(EABC::CampoDe(x[7], 0, w(7), 5, "percent").ComCasas(2).Direita());
    // Keyed on the same field as the group header, so that the sums belong to one category. The "%
    // Categoria" sum nears 100 when all the category's lines have a row here, and "% Total" gives
    // the category's share of everything sold.
    r.Grupo(TTipoBanda::RodapeGrupo, QStringLiteral("id_categoria"), 8)
        .Com(EABC::Traco(x[2], 0.5, kLarguraABC - x[2]))
        .Com(EABC::Rotulo(0, 1, x[2], 5, "TOTAL [categoria]").Negrito())
        .Com(EABC::SomaDe(x[2], 1, w(2), 5, "total_quantidade", TFormato::Quantidade).Negrito().Direita())
        .Com(EABC::SomaDe(x[3], 1, w(3), 5, "total_valorvenda").Negrito().Direita())
        .Com(EABC::SomaDe(x[4], 1, w(4), 5, "total_custo").Negrito().Direita())
        .Com(EABC::SomaDe(x[5], 1, w(5), 5, "total_lucro").Negrito().Direita())
        .Com(EABC::SomaDe(x[6], 1, w(6), 5, "percent_cat").ComCasas(2).Negrito().Direita())
        .Com(EABC::SomaDe(x[7], 1, w(7), 5, "percent").ComCasas(2).Negrito().Direita());
    // "% Categoria" has no grand total: each category adds up to its own 100, so three of them
    // would show a meaningless 300. Column 6 is therefore left blank.
    r.Banda(TTipoBanda::Sumario, 9)
        .Com(EABC::Traco(0, 1, kLarguraABC))
        .Com(EABC::Rotulo(0, 2, x[2], 5, "TOTAL FINAL").Negrito())
        .Com(EABC::SomaDe(x[2], 2, w(2), 5, "total_quantidade", TFormato::Quantidade).Negrito().Direita())
        .Com(EABC::SomaDe(x[3], 2, w(3), 5, "total_valorvenda").Negrito().Direita())
        .Com(EABC::SomaDe(x[4], 2, w(4), 5, "total_custo").Negrito().Direita())
        .Com(EABC::SomaDe(x[5], 2, w(5), 5, "total_lucro").Negrito().Direita())
        .Com(EABC::SomaDe(x[7], 2, w(7), 5, "percent").ComCasas(2).Negrito().Direita());
  } else {
    // One row per category needs no groups, and percent_cat is not printed, since it would compare
    // a category with itself. The positions are written out here and repeated in the rows and the
    // totals below, so the three bands must change together.
    r.Banda(TTipoBanda::CabecalhoColunas, 6)
        .Com(CabecaABC(0, 0, 20, "Código"))
        .Com(CabecaABC(20, 0, 66, "Categoria"))
        .Com(CabecaABC(86, 0, 20, "Quantidade").Direita())
        .Com(CabecaABC(106, 0, 22, "Total Venda").Direita())
        .Com(CabecaABC(128, 0, 22, "Total Custo").Direita())
        .Com(CabecaABC(150, 0, 22, "Total Lucro").Direita())
        .Com(CabecaABC(172, 0, 18, "% Total").Direita());
    // In this grouping the query puts the category's own code and name in cod_ref and descricao.
    r.Banda(TTipoBanda::Mestre, 5)
        .Com(EABC::CampoDe(0, 0, 20, 5, "cod_ref", TFormato::Texto))
        .Com(EABC::CampoDe(20, 0, 66, 5, "descricao"))
        .Com(EABC::CampoDe(86, 0, 20, 5, "total_quantidade", TFormato::Quantidade).Direita())
        .Com(EABC::CampoDe(106, 0, 22, 5, "total_valorvenda", TFormato::Valor).Direita())
        .Com(EABC::CampoDe(128, 0, 22, 5, "total_custo", TFormato::Valor).Direita())
        .Com(EABC::CampoDe(150, 0, 22, 5, "total_lucro", TFormato::Valor).Direita())
        .Com(EABC::CampoDe(172, 0, 18, 5, "percent").ComCasas(2).Direita());
    // The last sum can stay under 100, because the divisor also counts lines that made no row.
    r.Banda(TTipoBanda::Sumario, 9)
        .Com(EABC::Traco(0, 1, kLarguraABC))
        .Com(EABC::Rotulo(0, 2, 86, 5, "TOTAL FINAL").Negrito())
        .Com(EABC::SomaDe(86, 2, 20, 5, "total_quantidade", TFormato::Quantidade).Negrito().Direita())
        .Com(EABC::SomaDe(106, 2, 22, 5, "total_valorvenda").Negrito().Direita())
        .Com(EABC::SomaDe(128, 2, 22, 5, "total_custo").Negrito().Direita())
        .Com(EABC::SomaDe(150, 2, 22, 5, "total_lucro").Negrito().Direita())
        .Com(EABC::SomaDe(172, 2, 18, 5, "percent").ComCasas(2).Negrito().Direita());
  }
  // Added after the branches, so both layouts number their pages alike.
  RodapeABC(r);
  return r;
}

// Needs the rows of CarregaPagamentos: the fields id_forma, descricao_forma and total_valor exist
// only in that query. Like the sales report, it gives nothing when Vazio holds.
std::optional<TRelatorio> TRegrasRelatorioABC::RelatorioPagamentos() const {
  if (Vazio()) return std::nullopt;
  const QString titulo = QStringLiteral("RELATÓRIO CURVA ABC DE PAGAMENTOS");
  TRelatorio r = BaseABC(titulo, linhas_);
  r.Variaveis = {{QStringLiteral("sPeriodo"), Periodo()}};
  r.Banda(TTipoBanda::CabecalhoPagina, 15)
      .Com(EABC::Rotulo(0, 0, kLarguraABC, 7, titulo).Centro().Negrito().Pontos(12))
      .Com(EABC::Rotulo(0, 8, kLarguraABC, 5, "Período: [sPeriodo]"));
  // The widths 20, 100, 40 and 30 add up to 190 and are repeated in the rows and the total below.
  r.Banda(TTipoBanda::CabecalhoColunas, 6)
      .Com(CabecaABC(0, 0, 20, "Código"))
      .Com(CabecaABC(20, 0, 100, "Forma de pagamento"))
      .Com(CabecaABC(120, 0, 40, "Total Venda").Direita())
      .Com(CabecaABC(160, 0, 30, "% Total").Direita());
  // The rows keep the query's order, largest total first, which is what makes the list read as a
  // curve.
  r.Banda(TTipoBanda::Mestre, 5)
      .Com(EABC::CampoDe(0, 0, 20, 5, "id_forma", TFormato::Texto))
      .Com(EABC::CampoDe(20, 0, 100, 5, "descricao_forma"))
      .Com(EABC::CampoDe(120, 0, 40, 5, "total_valor", TFormato::Valor).Direita())
      .Com(EABC::CampoDe(160, 0, 30, 5, "percent").ComCasas(2).Direita());
  // The share reaches 100, but for rounding, when each payment's form was found; payments without
  // one lower it.
  r.Banda(TTipoBanda::Sumario, 9)
      .Com(EABC::Traco(0, 1, kLarguraABC))
      .Com(EABC::Rotulo(0, 2, 120, 5, "TOTAL").Negrito())
      .Com(EABC::SomaDe(120, 2, 40, 5, "total_valor").Negrito().Direita())
      .Com(EABC::SomaDe(160, 2, 30, 5, "percent").ComCasas(2).Negrito().Direita());
  RodapeABC(r);
  return r;
}
