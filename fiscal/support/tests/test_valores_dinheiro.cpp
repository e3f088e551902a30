// The money rule of the fiscal documents: cents half away from zero on the
// value's 15 significant digits, a line's value rounded once, and the unit value
// that carries a line at the layout's ten decimals.
#include <gtest/gtest.h>

#include "VURuDinheiro.h"

namespace {

TEST(Dinheiro, CentsHalfAwayFromZeroOnTheComputedDigits) {
  const struct {
    double valor;
    std::int64_t centavos;
  } casos[] = {
      {2.675, 268},        {-2.675, -268},     {1.005, 101},        {3 * 0.335, 101},   {0.347 * 39.90, 1385},
      {1.215 * 12.99, 1578}, {0.5 * 21.37, 1069}, {0.1 + 0.2, 30},   {10.004999, 1000},  {-0.004, 0},
      {-0.015, -2},        {1234567.895, 123456790}, {0.0, 0},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(CentavosDinheiro(c.valor), c.centavos) << c.valor;
    EXPECT_EQ(CurrencyDinheiro(c.valor).raw, c.centavos * 100) << c.valor;
    EXPECT_DOUBLE_EQ(ArredondarDinheiro(c.valor), double(c.centavos) / 100) << c.valor;
  }
}

// A line's value from quantity and price, and the unit that gives it back: the
// quantity x unit of every line is its value to well under a cent.
TEST(Dinheiro, LineValueAndTheUnitValueThatCarriesIt) {
  const struct {
    double quantidade, preco;
    std::int64_t centavos;
    double unitario;
  } casos[] = {
      {3, 10.0 / 3, 1000, 3.3333333333},   {60, 100.0 / 60, 10000, 1.6666666667},
      {0.347, 39.90, 1385, 39.9135446686}, {1.215, 12.99, 1578, 12.9876543210},
      {1, 0, 0, 0},                        {0.5, 21.37, 1069, 21.38},
  };
  for (const auto& c : casos) {
    const Currency linha = ValorLinhaDocumento(c.quantidade, c.preco);
    EXPECT_EQ(linha.raw, c.centavos * 100) << c.quantidade << " x " << c.preco;
    const double u = UnitarioDaLinha(linha, c.quantidade);
    EXPECT_DOUBLE_EQ(u, c.unitario) << c.quantidade << " x " << c.preco;
    EXPECT_EQ(CentavosDinheiro(c.quantidade * u), c.centavos) << c.quantidade << " x " << u;
  }
  EXPECT_EQ(UnitarioDaLinha(CurrencyDinheiro(10), 0), 0);
  EXPECT_DOUBLE_EQ(UnitarioDaLinha(CurrencyDinheiro(10), 3, 2), 3.33);
}

// Fixed-point money adds, subtracts and multiplies by a count exactly, where
// the same sums in double drift: ten times 0.10 is one real, to the raw unit.
TEST(Dinheiro, FixedPointArithmeticAndOrder) {
  const Currency dez = Currency::FromRaw(1000), um = Currency::FromRaw(10000);
  const Currency maxima = Currency::FromRaw(922337203685477LL * 10000);
  const struct {
    const char* conta;
    Currency obtido, esperado;
  } casos[] = {
      {"a + b", dez + um, Currency::FromRaw(11000)},
      {"a - b", dez - um, Currency::FromRaw(-9000)},
      {"-a", -dez, Currency::FromRaw(-1000)},
      {"a * n", dez * 10, um},
      {"n * a", 3 * Currency::FromRaw(3333), Currency::FromRaw(9999)},
      {"a * negative n", dez * -2, Currency::FromRaw(-2000)},
      {"large + small", maxima + Currency::FromRaw(1), Currency::FromRaw(922337203685477LL * 10000 + 1)},
      {"zero", dez - dez, Currency()},
  };
  for (const auto& c : casos) EXPECT_EQ(c.obtido, c.esperado) << c.conta;

  Currency soma;
  for (int i = 0; i < 10; ++i) soma += dez;
  EXPECT_EQ(soma, um);
  soma -= um;
  EXPECT_EQ(soma, Currency());

  EXPECT_LT(-dez, Currency());
  EXPECT_LT(dez, um);
  EXPECT_GT(um, dez);
  EXPECT_LE(dez, dez);
  EXPECT_NE(dez, um);
}

// Amounts from outside read as text: four decimals exactly, more to the cent
// once, and anything but a sign, digits and one separator refused.
TEST(Dinheiro, AmountsReadFromTheirDigits) {
  const struct {
    const char* texto;
    const char* separadores;
    bool lido;
    std::int64_t raw;
  } casos[] = {
      {"6,50", ",.", true, 65000},
      {"6.5", ",.", true, 65000},
      {"-0.0001", ".", true, -1},
      {"10", ".", true, 100000},
      {"13.84530", ".", true, 138500},
      {"-1.00500", ".", true, -10100},
      {"0.004999", ".", true, 0},
      {"3.33333333333333333333333", ".", true, 33300},
      {"99999999999999.9999", ".", true, 999999999999999999LL},
      {"6,50", ".", false, 0},
      {"1.000,00", ",.", false, 0},
      {"1e3", ".", false, 0},
      {" 1.00", ".", false, 0},
      {"+1.00", ".", false, 0},
      {"--1", ".", false, 0},
      {"-", ".", false, 0},
      {"NaN", ".", false, 0},
      {"1.00005x", ".", false, 0},
      {"999999999999999999", ".", false, 0},  // no fixed point holds it
      {"", ".", false, 0},
  };
  for (const auto& c : casos) {
    Currency v = Currency::FromRaw(-7);
    EXPECT_EQ(LerDinheiroDigitos(c.texto, c.separadores, v), c.lido) << c.texto;
    EXPECT_EQ(v.raw, c.lido ? c.raw : -7) << c.texto;
  }
}

}  // namespace
