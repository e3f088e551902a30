// The product reports' rows against what the sample's rows give, filter by
// filter, and each report's PDF read back: its group subtotals and totals are
// the sums of those rows.
#include <QDir>

#include "BaseRelatorios.h"
#include "PdfTeste.h"
#include "RelatorioSaida.h"
#include "uFormatoBR.h"
#include "uRelatoriosProdutos.h"

namespace {

using namespace amostra;

// Filters of the expected side; they must mean the same as those given to the rules object. Zero
// in tipo or categoria means no filter, and {} is the two days 10 and 11 June. The cases below
// fill the fields by position, so their order matters.
struct Filtro {
  QDate inicio{2024, 6, 10}, fim{2024, 6, 11};
  char tipo = 0;
  int categoria = 0;
};

// Half-open interval from midnight of the first day to midnight after the last: with fim on 11
// June, 23:59:59 of that day is in and 00:00:00 of the 12th is out.
bool NoPeriodo(const Venda& v, const Filtro& f) {
  const QDateTime q = Quando(v);
  return q >= QDateTime(f.inicio, QTime(0, 0)) && q < QDateTime(f.fim.addDays(1), QTime(0, 0));
}
// The type belongs to the sale and the category to the product, so one sale can pass with some of
// its lines and not with others.
bool PassaFiltros(const Venda& v, const Produto& p, const Filtro& f) {
  return (!f.tipo || v.tipo == f.tipo) && (!f.categoria || p.categoria == f.categoria);
}

struct Somas {
  double q = 0, v = 0, d = 0, a = 0;
  void Soma(const Linha& l) {
    q += l.qtde;
    v += l.total;
    d += l.desconto;
    // A line without a surcharge adds 0, so the sum is a number even when no line has one.
    a += l.acrescimo.value_or(0);
  }
};

// Per product, in the order of reports 0 and 2: quantity down, then code.
QStringList PorQuantidade(const std::map<int, Somas>& s) {
  // The map is ordered by product id; a report ordered by quantity needs the pairs in a vector to
  // sort them.
  std::vector<std::pair<int, Somas>> v(s.begin(), s.end());
  std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) {
    if (a.second.q != b.second.q) return a.second.q > b.second.q;
    // Equal quantities fall back to the code: among the sample's cancelled rows CHOPP and SUCO
    // both have 1.00, and A1 comes before C3.
    return QString::fromLatin1(ProdutoDe(a.first).codigo) < QString::fromLatin1(ProdutoDe(b.first).codigo);
  });
  QStringList r;
  // The columns follow kColunas0, value before discount and surcharge; Total() relies on the same
  // order for the last four.
  for (const auto& [id, x] : v)
    r << QStringList{ProdutoDe(id).codigo, ProdutoDe(id).nome, N(x.q), N(x.v), N(x.d), N(x.a)}.join(u'|');
  return r;
}

// Expected rows of report 0, worked out from the sample without SQL.
std::map<int, Somas> Vendidos(const Filtro& f) {
  std::map<int, Somas> s;
  for (const Linha& l : kLinhas) {
    const Venda& v = VendaDe(l.venda);
    const Produto& p = ProdutoDe(l.produto);
    // A line counts when its status is above 3, its sale has status 1 and at least one register
    // took a payment of that sale. Registros() only answers yes or no here, so a sale paid in two
    // registers still adds each line once, where a plain join would add it twice.
    if (l.sit <= 3 || v.sit != 1 || !NoPeriodo(v, f) || !PassaFiltros(v, p, f) || Registros(v) == 0) continue;
    s[p.id].Soma(l);
  }
  return s;
}

// Expected rows of report 2, from two sources: the lines of cancelled sales and the cancelled
// lines of sales that reached a register.
std::map<int, Somas> Cancelados(const Filtro& f) {
  std::map<int, Somas> s;
  for (const Linha& l : kLinhas) {
    const Venda& v = VendaDe(l.venda);
    const Produto& p = ProdutoDe(l.produto);
    if (!NoPeriodo(v, f) || !PassaFiltros(v, p, f)) continue;
    // A cancelled sale brings in its lines whatever their own status, and needs no register.
    if (v.sit == 2) s[p.id].Soma(l);
    // The sale's status is not asked for here: the cancelled PASTEL of the open sale 13 enters
    // through this condition.
    if (l.sit == 2 && Registros(v) > 0) s[p.id].Soma(l);
  }
  return s;
}

// Report 1: one row per sale time and product, by time, category, code.
QStringList Agrupado(const Filtro& f) {
  // The key gives the order of the rows: the time text starts with the year, so it sorts by time,
  // then come category name and code. The id comes last and serves to find the product again.
  std::map<std::tuple<QString, QString, QString, int>, Somas> s;
  for (const Linha& l : kLinhas) {
    const Venda& v = VendaDe(l.venda);
    const Produto& p = ProdutoDe(l.produto);
    // Unlike Vendidos(), this asks for no register but leaves out products without a price, so the
    // quantities of the two reports may differ.
    if (l.sit <= 3 || v.sit != 1 || !NoPeriodo(v, f) || !PassaFiltros(v, p, f) || p.preco <= 0) continue;
    s[{QString::fromLatin1(v.quando), p.categoria == 1 ? "BEBIDAS" : "LANCHES", p.codigo, p.id}].Soma(l);
  }
  QStringList r;
  for (const auto& [k, x] : s) {
    const Produto& p = ProdutoDe(std::get<3>(k));
    // Only the date is printed while the key holds the full time, so two sales of one day give two
    // rows that look alike but are not merged.
    r << QStringList{QDateTime::fromString(std::get<0>(k), "yyyy-MM-dd HH:mm:ss").toString("dd/MM/yyyy"), p.codigo,
                     p.nome, N(x.q), N(x.v), N(x.d), N(x.a)}
             .join(u'|');
  }
  return r;
}

QString BR(double v) { return FormatoBR().FormataValor(v); }

// The sums of rows "…|q|v|d|a" (the last four columns).
Somas Total(const QStringList& linhas) {
  // Counting from the end lets the same sums serve rows with or without the leading date. Each row
  // needs at least four columns; an empty list gives zeros.
  Somas t;
  for (const QString& l : linhas) {
    const QStringList c = l.split(u'|');
    const int n = c.size();
    t.q += c[n - 4].toDouble();
    t.v += c[n - 3].toDouble();
    t.d += c[n - 2].toDouble();
    t.a += c[n - 1].toDouble();
  }
  return t;
}

// Columns read from the queries, in the order in which PorQuantidade() writes its rows; Agrupado()
// has the date before them.
const QStringList kColunas0 = {"codigo", "descricao", "qtde", "valor", "desconto", "acrescimo"};

class RegrasRelatorioVendas : public BaseRelatorios {
 protected:
  // Saves the report in the fixture's folder and returns the lines of text read back from it, so
  // the checks see what is printed and not the report object. Each report uses its own file name.
  QStringList PDF(const TRelatorio& r, const QString& nome) {
    const QString arquivo = pasta.filePath(nome);
    SalvaRelatorioPDF(r, arquivo);
    return pdfteste::LinhasPDF(arquivo.toStdString());
  }
};

TEST_F(RegrasRelatorioVendas, SoldCancelledAndByDateRowsAreThoseTheSampleGivesUnderEachFilter) {
  const struct {
    const char* caso;
    Filtro f;
  } casos[] = {
      {"period", {}},
      {"one day", {QDate(2024, 6, 10), QDate(2024, 6, 10)}},
      {"table sales", {QDate(2024, 6, 10), QDate(2024, 6, 11), 'M'}},
      {"delivery", {QDate(2024, 6, 10), QDate(2024, 6, 11), 'D'}},
      {"category 1", {QDate(2024, 6, 10), QDate(2024, 6, 11), 0, 1}},
      {"category 2 counter", {QDate(2024, 6, 10), QDate(2024, 6, 11), 'B', 2}},
      {"a week", {QDate(2024, 6, 9), QDate(2024, 6, 15)}},
  };
  // The position of the letter is the filter's number: 'M' gives 1, 'D' 2, 'B' 3. The blank holds
  // position 0, which means every type.
  const QString tipos = QStringLiteral(" MDBCP");
  for (const auto& c : casos) {
    // New rules for each case, so that no filter is left over from the case before.
    TRegrasRelatorioVendas r = Regras(c.f.inicio, c.f.fim);
    r.filtros.tipo_venda = c.f.tipo ? static_cast<int>(tipos.indexOf(QChar(c.f.tipo))) : 0;
    r.filtros.categoria = c.f.categoria;
    EXPECT_EQ(Linhas(r, r.MontaSqlProdVendidos(), kColunas0), PorQuantidade(Vendidos(c.f))) << c.caso;
    EXPECT_EQ(Linhas(r, r.MontaSqlProdCancelados(), kColunas0), PorQuantidade(Cancelados(c.f))) << c.caso;
    EXPECT_EQ(Linhas(r, r.MontaSqlProdVendidosAgrupado(), QStringList{"data"} + kColunas0), Agrupado(c.f))
        << c.caso;
  }
}

// The expected rows are written out here instead of computed, so a mistake made alike in the
// helpers and in the SQL would still show.
TEST_F(RegrasRelatorioVendas, TheSampleHoldsThePartsCases) {
  TRegrasRelatorioVendas r = Regras();
  const QStringList vendidos = Linhas(r, r.MontaSqlProdVendidos(), kColunas0);
  // CHOPP: 2 of sale 10, paid in two registers and counted once, 1 of sale 11;
  // the SUCO line of status 1 stays out, the one of sale 11 is in.
  EXPECT_EQ(vendidos, (QStringList{"B2|PASTEL|4.00|32.00|2.00|0.00", "A1|CHOPP|3.00|30.00|1.00|1.50",
                                   "C3|SUCO|2.00|11.00|0.25|0.00"}));
  // Cancelled: sale 12 whole (CHOPP, PASTEL); the cancelled SUCO of sale 10 once
  // though two registers took its payments; the cancelled PASTEL of the open
  // sale 13.
  EXPECT_EQ(Linhas(r, r.MontaSqlProdCancelados(), kColunas0),
            (QStringList{"B2|PASTEL|3.00|24.00|0.50|0.00", "A1|CHOPP|1.00|10.00|0.00|0.00",
                         "C3|SUCO|1.00|6.00|0.00|0.00"}));
  // By date: CHOPP of the two sales of the 10th is listed twice under that day.
  const QStringList agrupado = Linhas(r, r.MontaSqlProdVendidosAgrupado(), QStringList{"data", "codigo", "qtde"});
  // PASTEL adds up to 1 + 3 + 1 = 5 here against 4 among the sold products, because this report
  // also takes sales that no register received.
  EXPECT_EQ(agrupado, (QStringList{"10/06/2024|A1|2.00", "10/06/2024|B2|1.00", "10/06/2024|A1|1.00",
                                   "10/06/2024|C3|2.00", "10/06/2024|B2|3.00", "11/06/2024|B2|1.00"}));
  // "(TODAS)" adds no condition: the category line is not in the statement.
  for (const TMontadorSQL& sql : {r.MontaSqlProdVendidos(), r.MontaSqlProdCancelados(),
                                  r.MontaSqlProdVendidosAgrupado(), r.MontaSqlProdMargem(), r.MontaSqlProdValorizacao()}) {
    EXPECT_FALSE(sql.Texto().contains("mat.cat_001 =")) << sql.Texto().toStdString();
    // The bound values are checked as well as the text: an unused filter must leave no trace in
    // either.
    EXPECT_FALSE(sql.Valores().contains("categoria"));
  }
  // A chosen category travels as a bound value, never as text.
  r.filtros.categoria = 2;
  // Type 1 must reach the statement as the bound letter M, by the same numbering as in the test
  // above.
  r.filtros.tipo_venda = 1;
  const TMontadorSQL sql = r.MontaSqlProdVendidos();
  EXPECT_TRUE(sql.Texto().contains("and mat.cat_001 = :categoria"));
  EXPECT_TRUE(sql.Texto().contains("and v.ven_024 = :tipo_venda"));
  EXPECT_FALSE(sql.Texto().contains("'M'"));
  EXPECT_EQ(sql.Valores().value("categoria"), 2);
  EXPECT_EQ(sql.Valores().value("tipo_venda"), "M");
}

// A sale cancelled after it was paid at a register, with a line cancelled
// before: its lines count once, as lines of a cancelled sale, not again as
// cancelled lines of a paid sale.
TEST_F(RegrasRelatorioVendas, ACancelledPaidSalesCancelledLineCountsOnce) {
  // Sale 18 is cancelled and has a register entry; its second line is itself cancelled, so it
  // meets both conditions of the report at once.
  tdb.Exec("insert into venda (ven_001, emp_001, ven_024, sit_001, ven_004) values (18, 1, 'M', 2, '2024-06-11 11:00');"
           "insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, classificacao, valor, id_venda) values"
           " (1, 1, 90, 'E', 'V', 1, 18);"
           "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, desconto, sit_001)"
           " values (1, 18, 1, 1, 1, 10, 10, 0, 4), (1, 18, 2, 3, 2, 6, 12, 0, 2);");
  // Cancelados() reads the sample's arrays and not the database, so it knows nothing of sale 18;
  // its two lines are added by hand, once each. CHOPP goes from 1 to 2 and SUCO from 1 to 3, which
  // ties with PASTEL and follows it by code.
  std::map<int, Somas> esperado = Cancelados({});
  esperado[1].Soma({18, 1, 1, 1, 10, 10, 0, std::nullopt, 4});
  esperado[3].Soma({18, 2, 3, 2, 6, 12, 0, std::nullopt, 2});
  TRegrasRelatorioVendas r = Regras();
  EXPECT_EQ(Linhas(r, r.MontaSqlProdCancelados(), kColunas0), PorQuantidade(esperado));
}

TEST_F(RegrasRelatorioVendas, SupplierMarginAndValuationRows) {
  TRegrasRelatorioVendas r = Regras();
  // Report 3, per supplier: status-1 lines count, a product sold at two prices
  // gives two rows, a product without price stays out.
  for (int fornecedor : {3, 4}) {
    // The supplier filter is text, as typed; the statement takes the number from it.
    r.filtros.fornecedor = QString::number(fornecedor);
    // Keyed by code and unit price, so a product sold at two prices keeps two rows, the lower
    // price first.
    std::map<std::tuple<QString, double>, std::pair<double, double>> s;
    for (const Linha& l : kLinhas) {
      const Venda& v = VendaDe(l.venda);
      const Produto& p = ProdutoDe(l.produto);
      // Only statuses 0, 2 and 3 are left out: status 1 counts here, while the tests with "sit <=
      // 3" drop it. No register is required either.
      if (l.sit == 0 || l.sit == 2 || l.sit == 3 || v.sit != 1 || !NoPeriodo(v, {}) || p.preco <= 0 ||
          p.fornecedor != fornecedor)
        continue;
      auto& x = s[{p.codigo, l.unit}];
      x.first += l.qtde;
      x.second += l.total;
    }
    QStringList esperado;
    for (const auto& [k, x] : s) {
      const Produto& p = *std::find_if(kProdutos.begin(), kProdutos.end(),
                                       [&](const Produto& q) { return std::get<0>(k) == q.codigo; });
      // A product without cost shows an empty cost here; report 20 below shows 0 for it.
      esperado << QStringList{p.codigo, p.nome, p.custo ? N(*p.custo) : QString(), N(std::get<1>(k)), N(x.first),
                              N(x.second)}
                      .join(u'|');
    }
    EXPECT_EQ(Linhas(r, r.MontaSqlProdFornecedor(), {"codigo", "descricao", "custo", "unitario", "qtde", "valor"}),
              esperado)
        << fornecedor;
  }

  // Report 20: every product of the company by name; margin 100 without cost.
  for (int categoria : {0, 1, 2}) {
    // The supplier is still 4 from the loop above, yet the expected rows cover every supplier:
    // reports 20 and 30 must ignore that filter.
    r.filtros.categoria = categoria;
    std::vector<Produto> ps;
    for (const Produto& p : kProdutos)
      if (!categoria || p.categoria == categoria) ps.push_back(p);
    std::sort(ps.begin(), ps.end(), [](const Produto& a, const Produto& b) { return QString(a.nome) < QString(b.nome); });
    QStringList esperado;
    for (const Produto& p : ps) {
      const double c = p.custo.value_or(0);
      // Margin is profit over cost: CHOPP at cost 4 and price 10 gives (10 / 4 - 1) * 100 = 150
      // and a profit of 6. Without cost the division is impossible and the margin is fixed at 100,
      // as for PASTEL, whose profit is its whole price of 8.
      esperado << QStringList{p.codigo, p.nome, N(c), N(p.preco), N(c != 0 ? (p.preco / c - 1) * 100 : 100),
                              N(p.preco - c)}
                      .join(u'|');
    }
    EXPECT_EQ(Linhas(r, r.MontaSqlProdMargem(), {"cod_ref", "descricao", "custo", "venda", "margem_calculada", "lucro"}),
              esperado)
        << categoria;
    // Report 30: a row per stock row of each product (two for CHOPP), 0 without.
    QStringList valorizacao;
    for (const Produto& p : ps) {
      // Tells a product without any stock row, which still needs its row of zeros, from one whose
      // stock row holds 0.
      bool algum = false;
      for (const Estoque& e : kEstoque)
        if (e.produto == p.id) {
          algum = true;
          valorizacao << QStringList{p.codigo, N(e.qtde), N(e.qtde * p.custo.value_or(0))}.join(u'|');
        }
      if (!algum) valorizacao << QStringList{p.codigo, N(0), N(0)}.join(u'|');
    }
    EXPECT_EQ(Linhas(r, r.MontaSqlProdValorizacao(), {"codigo", "qtde", "valorizacao"}), valorizacao) << categoria;
  }

  // Report 29: status-1 lines out, margin 100.00 for PASTEL whose lines lack cost.
  std::map<int, std::pair<double, double>> s;  // product: quantity, value
  // The category filter is still 2 from the loop above, but these rows take every category, so
  // report 29 must not apply it.
  for (const Linha& l : kLinhas) {
    const Venda& v = VendaDe(l.venda);
    if (l.sit <= 3 || v.sit != 1 || !NoPeriodo(v, {}) || ProdutoDe(l.produto).preco <= 0) continue;
    s[l.produto].first += l.qtde;
    s[l.produto].second += l.total;
  }
  QStringList esperado;
  for (const auto& [id, x] : s) {
    const Produto& p = ProdutoDe(id);
    // The cost is the product's own cost times the quantity sold: 3 CHOPP sold for 30 cost 3 * 4 =
    // 12, which leaves a profit of 18 and a margin of 150.
    const double custo = x.first * p.custo.value_or(0);
    esperado << QStringList{p.codigo, N(x.first), N(x.second), N(custo), N(x.second - custo),
                            N(custo > 0 ? (x.second - custo) / (x.first * p.custo.value_or(0.01)) * 100 : 100)}
                    .join(u'|');
  }
  EXPECT_EQ(Linhas(r, r.MontaSqlProdVendidosMargem(), {"codigo", "qtde", "valor", "custo", "lucro", "margem"}),
            esperado);
  // Makes sure the sample still holds the case without cost. With no B2 row, value(0) gives an
  // empty string and the check fails instead of reading past the end.
  EXPECT_TRUE(esperado.filter("B2|").value(0).endsWith("|100.00"));
}

TEST(RegrasFornecedor, ASupplierCodeMustBeAWholeNumber) {
  // There is no connection behind these rules, so the code has to be refused while the statement
  // is built, before any query.
  TRegrasRelatorioVendas r(QSqlDatabase(), 1);
  for (const char* t : {"", "3a", "x", "1,5"}) {
    r.filtros.fornecedor = QString::fromLatin1(t);
    EXPECT_THROW(r.MontaSqlProdFornecedor(), EFornecedorInvalido) << t;
  }
  // Blanks around the number are accepted.
  r.filtros.fornecedor = " 3 ";
  EXPECT_EQ(r.CodigoFornecedor(), 3);
}

TEST_F(RegrasRelatorioVendas, EachPDFPrintsItsRowsGroupSubtotalsAndTotalsAsTheSampleSums) {
  if (!pdfteste::TemFerramentas()) GTEST_SKIP() << "pdftotext missing";
  // All the blocks below share these rules, so a filter set in one block stays set for the next
  // ones unless it is put back.
  TRegrasRelatorioVendas r = Regras();

  // Report 0: one group (no date), its subtotal and the total.
  {
    // The sample gives 32 + 30 + 11 = 73 in value, 3.25 in discount and 1.50 in surcharge. The PDF
    // prints discount and surcharge before the value, unlike the rows.
    const Somas t = Total(PorQuantidade(Vendidos({})));
    auto rel = RelatorioProdVendidos(r);
    ASSERT_TRUE(rel);
    const QStringList l = PDF(*rel, "r0.pdf");
    EXPECT_TRUE(pdfteste::Contem(l, "RELATÓRIO DE VENDA DE PRODUTOS"));
    EXPECT_TRUE(pdfteste::Contem(l, "10/06/2024 a 11/06/2024"));
    EXPECT_TRUE(pdfteste::Contem(l, "Código Descrição Qtde. Desconto Acréscimo Total"));
    EXPECT_TRUE(pdfteste::Contem(l, "A1 CHOPP 3 1,00 1,50 30,00")) << l.join('\n').toStdString();
    EXPECT_TRUE(pdfteste::Contem(l, "Sub total: " + BR(t.d) + " " + BR(t.a) + " " + BR(t.v)));
    EXPECT_TRUE(pdfteste::Contem(l, "Total: " + BR(t.v)));
  }
  // Report 1: a subtotal per day, in order, and the total of both.
  {
    const QStringList linhas = Agrupado({});
    auto rel = RelatorioProdVendidosAgrupado(r);
    ASSERT_TRUE(rel);
    const QStringList l = PDF(*rel, "r1.pdf");
    QStringList subtotais;
    for (const QString& dia : {QStringLiteral("10/06/2024"), QStringLiteral("11/06/2024")}) {
      const Somas t = Total(linhas.filter(dia + "|"));
      subtotais << "Sub total: " + BR(t.d) + " " + BR(t.a) + " " + BR(t.v);
    }
    // Comparing the whole list also checks the order of the days and that no further subtotal is
    // printed.
    EXPECT_EQ(l.filter("Sub total:"), subtotais) << l.join('\n').toStdString();
    EXPECT_TRUE(pdfteste::Contem(l, "Total: " + BR(Total(linhas).v)));
    // The anchors keep only lines made of a date alone, the group headings; the period line holds
    // two dates and does not match.
    EXPECT_EQ(l.filter(QRegularExpression("^\\d\\d/06/2024$")), (QStringList{"10/06/2024", "11/06/2024"}));
  }
  // Report 2 on the roll: no discount and surcharge, "SubTotal:".
  {
    const Somas t = Total(PorQuantidade(Cancelados({})));
    r.filtros.impressora = TModeloImpressao::Bobina;
    auto rel = RelatorioProdCancelados(r);
    // Back to A4 at once, or the later reports would be built for the roll too.
    r.filtros.impressora = TModeloImpressao::PaginaA4;
    ASSERT_TRUE(rel);
    EXPECT_EQ(rel->Papel, TPapel::Bobina80);
    const QStringList l = PDF(*rel, "r2.pdf");
    EXPECT_TRUE(pdfteste::Contem(l, "RELATÓRIO DE PRODUTOS CANCELADOS"));
    EXPECT_TRUE(pdfteste::Contem(l, "B2 PASTEL 3 24,00")) << l.join('\n').toStdString();
    EXPECT_TRUE(pdfteste::Contem(l, "SubTotal: " + BR(t.v)));
    EXPECT_TRUE(pdfteste::Contem(l, "Total: " + BR(t.v)));
    EXPECT_FALSE(pdfteste::Contem(l, "Desconto"));
  }
  // Report 3: the supplier's name and the total of its rows.
  {
    r.filtros.fornecedor = "3";
    // The total is summed from the query's rows, which the supplier test above compares with the
    // sample.
    const QStringList linhas = Linhas(r, r.MontaSqlProdFornecedor(), {"valor"});
    double v = 0;
    for (const QString& x : linhas) v += x.toDouble();
    auto rel = RelatorioProdFornecedor(r);
    ASSERT_TRUE(rel);
    const QStringList l = PDF(*rel, "r3.pdf");
    EXPECT_TRUE(pdfteste::Contem(l, "RELATÓRIO PRODUTOS VENDIDOS POR FORNECEDOR"));
    EXPECT_TRUE(pdfteste::Contem(l, "FORNECEDOR: DISTRIBUIDORA"));
    EXPECT_TRUE(pdfteste::Contem(l, "C3 SUCO 2,00 2,00 5,50 11,00")) << l.join('\n').toStdString();
    EXPECT_TRUE(pdfteste::Contem(l, "Valor Total: R$ " + BR(v)));
    EXPECT_TRUE(pdfteste::Contem(l, "1 de 1"));
  }
  // Report 20: the computed margin and profit of each product.
  {
    auto rel = RelatorioProdMargem(r);
    ASSERT_TRUE(rel);
    const QStringList l = PDF(*rel, "r20.pdf");
    EXPECT_TRUE(pdfteste::Contem(l, "PRODUTOS COM MARGEM DE LUCRO"));
    EXPECT_TRUE(pdfteste::Contem(l, "CÓDIGO DESCRIÇÃO CUSTO VENDA LUCRO % LUCRO R$"));
    EXPECT_TRUE(pdfteste::Contem(l, "B2 PASTEL 0,00 8,00 100,00 8,00")) << l.join('\n').toStdString();
    EXPECT_TRUE(pdfteste::Contem(l, "A1 CHOPP 4,00 10,00 150,00 6,00"));
    EXPECT_TRUE(pdfteste::Contem(l, "Página 1 de 1"));
  }
  // Report 29: the totals of value, cost and profit.
  {
    const QStringList linhas = Linhas(r, r.MontaSqlProdVendidosMargem(), {"valor", "custo", "lucro"});
    double v = 0, c = 0, p = 0;
    for (const QString& x : linhas) {
      v += x.split('|')[0].toDouble();
      c += x.split('|')[1].toDouble();
      p += x.split('|')[2].toDouble();
    }
    auto rel = RelatorioProdVendidosMargem(r);
    ASSERT_TRUE(rel);
    const QStringList l = PDF(*rel, "r29.pdf");
    EXPECT_TRUE(pdfteste::Contem(l, "RELATÓRIO DE PRODUTOS VENDIDOS - MARGEM DE LUCRO"));
    EXPECT_TRUE(pdfteste::Contem(l, "PERIODO: 10/06/2024 a 11/06/2024"));
    EXPECT_TRUE(pdfteste::Contem(l, "Total: " + BR(v) + " " + BR(c) + " " + BR(p))) << l.join('\n').toStdString();
    // The blank before the percent sign is optional, as text extraction may or may not put one
    // there.
    EXPECT_FALSE(l.filter(QRegularExpression("^B2 PASTEL .*100,00 ?%$")).isEmpty());
  }
  // Report 30: the sums of valuation and quantity.
  {
    double v = 0, q = 0;
    // Summed per stock row, so both rows of CHOPP count. Products without stock would add 0 and
    // can be left out.
    for (const Estoque& e : kEstoque) {
      v += e.qtde * ProdutoDe(e.produto).custo.value_or(0);
      q += e.qtde;
    }
    auto rel = RelatorioProdValorizacao(r);
    ASSERT_TRUE(rel);
    const QStringList l = PDF(*rel, "r30.pdf");
    EXPECT_TRUE(pdfteste::Contem(l, "PRODUTOS (VALORIZAÇÃO)"));
    EXPECT_TRUE(pdfteste::Contem(l, "CÓDIGO DESCRIÇÃO CUSTO MARGEM VENDA VALORIZ. QTDE"));
    // The quantity goes through its own format, not the one for money.
    EXPECT_TRUE(pdfteste::Contem(l, "Total: " + BR(v) + " " + FormatoBR().FormataQuantidade(q)))
        << l.join('\n').toStdString();
  }
}

// No padding zeros and no thousands separator, only a decimal comma: 2 prints as "2" and 1234.5 as
// "1234,5". The sold products' PDF shows its quantities this way, as in "A1 CHOPP 3".
TEST(QuantidadeGeral, QuantitiesPrintInTheGeneralFormat) {
  const struct {
    double v;
    const char* t;
  } casos[] = {{2, "2"}, {1.5, "1,5"}, {0.125, "0,125"}, {1234.5, "1234,5"}, {0, "0"}, {-3.25, "-3,25"}};
  for (const auto& c : casos) EXPECT_EQ(QuantidadeGeral(c.v), c.t) << c.v;
}

}  // namespace
