// The sales charts' rules on the restaurant of BaseGraficos: each chart's rows
// (order, row limit, labels, the value by quantity or by value), the checks of
// the row limit and of the monthly period, chart 5's months, and the texts of
// the legend.
#include "BaseGraficos.h"
#include "uRegrasGraficoVendas.h"

namespace {

class RegrasGrafico : public BaseGraficos {
 protected:
  TRegrasGraficoVendas Regras(int grafico, bool por_valor = false, int limite = 20, int tipo_venda = 0) {
    TRegrasGraficoVendas r(db, 1);
    r.filtros.grafico = grafico;
    r.filtros.inicio = QDate(2024, 6, 10);
    r.filtros.fim = QDate(2024, 6, 11);
    r.filtros.por_valor = por_valor;
    r.filtros.limite = limite;
    r.filtros.tipo_venda = tipo_venda;
    return r;
  }
  // The slices as "label|value" (two decimals).
  static QStringList Fatias(const TRegrasGraficoVendas& r) {
    QStringList s;
    for (const TFatiaGrafico& f : r.Fatias()) s << f.descricao + u'|' + QString::number(f.valor, 'f', 2);
    return s;
  }
};

TEST_F(RegrasGrafico, EachChartsRowsInTheirOrderUpToTheRowLimit) {
  // Paid through a register in the period: sales 10 to 13. Sale 14 is
  // cancelled, 15 has no cash movement, 16 falls at midnight after the end,
  // cancelled lines are not sold and company 2's rows are not counted.
  const struct {
    const char* nome;
    int grafico;
    bool por_valor;
    int limite;
    int tipo_venda;
    QStringList fatias;
  } casos[] = {
      {"most sold by quantity", grMaisVendidos, false, 20, 0,
       {"PASTEL|4.00", "CHOPP PILSEN DE TRIGO ART|3.00", "SUCO|2.00", "BOLO|2.00", "AVULSO|1.00"}},
      {"most sold, 3 rows", grMaisVendidos, false, 3, 0,
       {"PASTEL|4.00", "CHOPP PILSEN DE TRIGO ART|3.00", "SUCO|2.00"}},
      {"most sold by value", grMaisVendidos, true, 20, 0,
       {"CHOPP PILSEN DE TRIGO ART|30.00", "PASTEL|24.00", "SUCO|12.00", "BOLO|10.00", "AVULSO|8.00"}},
      {"most sold, deliveries", grMaisVendidos, false, 20, 2, {"BOLO|2.00", "CHOPP PILSEN DE TRIGO ART|1.00"}},
      {"least sold, 2 rows", grMenosVendidos, false, 2, 0, {"AVULSO|1.00", "SUCO|2.00"}},
      {"least sold by value", grMenosVendidos, true, 20, 0,
       {"AVULSO|8.00", "BOLO|10.00", "SUCO|12.00", "PASTEL|24.00", "CHOPP PILSEN DE TRIGO ART|30.00"}},
      // Sale 12 has no customer and sale 13's customer has no row: left out.
      {"customers by value", grClientes, true, 20, 0, {"7 JOAQUIM DA SILVA X|50.00", "8 MARIA|30.00"}},
      {"customers by count", grClientes, false, 20, 0, {"7 JOAQUIM DA SILVA X|1.00", "8 MARIA|1.00"}},
      {"customers, 1 row", grClientes, true, 1, 0, {"7 JOAQUIM DA SILVA X|50.00"}},
      {"customers, counter sales", grClientes, true, 20, 3, {}},
      // Total minus (cost + composition cost) x quantity, a missing cost as 0.
      {"profit", grLucroProdutos, false, 20, 0,
       {"PASTEL|20.00", "CHOPP PILSEN DE TRIGO ART|18.00", "SUCO|8.00", "AVULSO|7.00", "BOLO|4.00"}},
      // The courier of sale 11, the first line's waiter of sales 10 and 13.
      {"fees by value", grTaxasServicos, true, 20, 0, {"ANA|7.00", "CAIO|4.00"}},
      {"fees by count", grTaxasServicos, false, 20, 0, {"ANA|2.00", "CAIO|1.00"}},
      {"fees, tables", grTaxasServicos, true, 20, 1, {"ANA|7.00"}},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(Fatias(Regras(c.grafico, c.por_valor, c.limite, c.tipo_venda)), c.fatias) << c.nome;
  }
  // The limit and the sale type travel as parameters.
  const TMontadorSQL sql = Regras(grMaisVendidos, false, 3, 2).MontaSqlGrafico();
  EXPECT_FALSE(sql.Texto().contains("'D'"));
  EXPECT_EQ(sql.Valores().value("tipo_venda").toString(), "D");
  EXPECT_EQ(sql.Valores().value("limite").toInt(), 3);
}

// Rules without a database, for the texts.
TRegrasGraficoVendas SemBanco(int grafico, bool por_valor) {
  TRegrasGraficoVendas r(QSqlDatabase(), 1);
  r.filtros.grafico = grafico;
  r.filtros.por_valor = por_valor;
  return r;
}

TEST(TextosGrafico, ProfitAndTheMonthlyResultAreAlwaysValues) {
  EXPECT_EQ(SemBanco(grLucroProdutos, false).TextoValor(1234.5), "R$ 1.234,50");
  EXPECT_EQ(SemBanco(grFinanceiroAcumulado, false).TextoValor(-130), "R$ -130,00");
  EXPECT_EQ(SemBanco(grMaisVendidos, true).TextoValor(30), "R$ 30,00");
  EXPECT_TRUE(TRegrasGraficoVendas::SoPorValor(grLucroProdutos));
  EXPECT_TRUE(TRegrasGraficoVendas::SoPorValor(grFinanceiroAcumulado));
  EXPECT_FALSE(TRegrasGraficoVendas::SoPorValor(grClientes));
  // By quantity: "0.###".
  const TRegrasGraficoVendas qtde = SemBanco(grMaisVendidos, false);
  const struct {
    double valor;
    const char* texto;
  } quantidades[] = {{4, "4"}, {2.5, "2,5"}, {1.2346, "1,235"}, {0.125, "0,125"}, {1234, "1234"}, {0, "0"}};
  for (const auto& q : quantidades) EXPECT_EQ(qtde.TextoValor(q.valor), q.texto) << q.valor;
  EXPECT_EQ(TRegrasGraficoVendas::TextoPorcentagem(45.4545), "45,45 %");
  EXPECT_EQ(TRegrasGraficoVendas::TextoPorcentagem(100), "100 %");
}

TEST(TextosGrafico, TheRowLimitMustBeAWholeNumberInRange) {
  const struct {
    const char* texto;
    std::optional<int> n;
  } casos[] = {{"20", 20},          {" 5 ", 5},          {"1", 1},           {"9999", 9999},
               {"0", std::nullopt}, {"-3", std::nullopt}, {"10000", std::nullopt}, {"2.5", std::nullopt},
               {"2,5", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt}, {"+4", std::nullopt},
               {"99999999999", std::nullopt}};
  for (const auto& c : casos) EXPECT_EQ(TRegrasGraficoVendas::NumeroRegistros(c.texto), c.n) << c.texto;
}

TEST(TextosGrafico, TheMonthlyPeriodIsCheckedInOrderAndSpansAtMost13Months) {
  const struct {
    int mes_inicial;
    const char* ano_inicial;
    int mes_final;
    const char* ano_final;
    const char* recusa;
  } casos[] = {
      {1, "2021", 2, "2022", ""},  // 13 whole average months
      {1, "2021", 3, "2022", "INFORME UM PERÍODO MÁXIMO DE 13 MESES"},
      {3, "2021", 3, "2021", ""},
      {0, "", 0, "", "INFORME UM MÊS VÁLIDO"},
      {1, "", 0, "", "INFORME UM ANO VÁLIDO"},
      {1, "2021", 0, "", "INFORME UM MÊS VÁLIDO"},
      {1, "2021", 2, " ", "INFORME UM ANO VÁLIDO"},
      {1, "vinte", 2, "2021", "INFORME UM ANO VÁLIDO"},
  };
  for (const auto& c : casos) {
    TRegrasGraficoVendas r = SemBanco(grFinanceiroAcumulado, false);
    r.filtros.mes_inicial = c.mes_inicial;
    r.filtros.ano_inicial = c.ano_inicial;
    r.filtros.mes_final = c.mes_final;
    r.filtros.ano_final = c.ano_final;
    EXPECT_EQ(r.VerificaPeriodo(), QString::fromUtf8(c.recusa))
        << c.mes_inicial << "/" << c.ano_inicial << " " << c.mes_final << "/" << c.ano_final;
  }
  TRegrasGraficoVendas r = SemBanco(grFinanceiroAcumulado, false);
  r.filtros.mes_inicial = 2;
  r.filtros.ano_inicial = "2024";
  r.filtros.mes_final = 2;
  r.filtros.ano_final = "2024";
  EXPECT_EQ(r.InicioMensal(), QDate(2024, 2, 1));
  EXPECT_EQ(r.FimMensal(), QDate(2024, 2, 29));
  EXPECT_EQ(r.Periodo(), "02/2024 a 02/2024");
}

TEST_F(RegrasGrafico, TheMonthlyResultCountsACreditSaleOnceAndCanBeNegative) {
  TRegrasGraficoVendas r = Regras(grFinanceiroAcumulado);
  r.filtros.mes_inicial = 1;
  r.filtros.ano_inicial = "2021";
  r.filtros.mes_final = 12;
  r.filtros.ano_final = "2021";
  // March: 100 in cash and the credit sale's 40 in cash (its 20 on credit
  // count when received, in April); the cancelled closing and the open payable
  // do not count. April: the receivable of 20 less the payable of 150.
  EXPECT_EQ(Fatias(r), (QStringList{"03/2021|140.00", "04/2021|-130.00", "12/2021|50.00"}));
  // Two closings of the same day and amount both count.
  tdb.Exec(
      "insert into encerravenda (enc_001, emp_001, ven_001, enc_002, enc_003, sit_001) values"
      " (30, 1, 23, '2021-12-01 12:05', 50, 1);");
  r.filtros.mes_inicial = 12;
  EXPECT_EQ(Fatias(r), (QStringList{"12/2021|100.00"}));
  // The last day of the end month counts to its end, the next month not.
  tdb.Exec(
      "insert into cpagar (id_empresa, id_conta, data, valor, data_vencimento, id_situacao) values"
      " (1, 1, '2021-12-31 23:59', 30, '2021-12-31', 7), (1, 1, '2022-01-01 00:00', 1000, '2022-01-01', 7);");
  EXPECT_EQ(Fatias(r), (QStringList{"12/2021|70.00"}));
  // A period without any movement gives no month.
  r.filtros.mes_inicial = 5;
  r.filtros.mes_final = 6;
  EXPECT_TRUE(r.Fatias().empty());
}

TEST(RotuloMesGrafico, SixCharacterLabelsGetALeadingZero) {
  EXPECT_EQ(RotuloMes("3/2021"), "03/2021");
  EXPECT_EQ(RotuloMes("12/2021"), "12/2021");
}

}  // namespace
