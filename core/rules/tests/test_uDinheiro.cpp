#include "uDinheiro.h"

#include <gtest/gtest.h>

#include "VURuDinheiro.h"
#include "uFuncoes.h"

TEST(Dinheiro, RoundsSumsToTheCentHalfAwayFromZero) {
  struct Caso { double valor; double esperado; };
  const Caso casos[] = {
      {0.1 + 0.2, 0.30},   {2.675, 2.68},     {-2.675, -2.68}, {1.005, 1.01},
      {10.004999, 10.00},  {0.0, 0.0},        {-0.004, 0.0},   {1234567.895, 1234567.90},
  };
  for (const auto& c : casos) EXPECT_DOUBLE_EQ(ArredondaDinheiro(c.valor), c.esperado) << c.valor;
}

// The screens' money and the fiscal documents' round alike: what a screen
// stores is what a document sends.
TEST(Dinheiro, TheScreensRoundAsTheFiscalDocuments) {
  for (double v : {2.675, -2.675, 1.005, 3 * 0.335, 0.347 * 39.90, 1.215 * 12.99, 0.5 * 21.37, 100.0 / 60 * 60,
                   10.0 / 3, 0.125, 0.135, -0.015, 1234567.895, 1e-9}) {
    EXPECT_EQ(ArredondaDinheiro(v), ArredondarDinheiro(v)) << v;
    EXPECT_EQ(ArredondaValor(2, v), ArredondarDinheiro(v)) << v;
    EXPECT_EQ(EmCentavos(v), CentavosDinheiro(v)) << v;
  }
}

TEST(Dinheiro, ComparesByCents) {
  double soma = 0;
  for (int i = 0; i < 10; ++i) soma += 0.1;
  EXPECT_NE(soma, 1.0);
  EXPECT_TRUE(MesmoValor(soma, 1.0));
  EXPECT_FALSE(MesmoValor(1.0, 1.01));
  EXPECT_EQ(EmCentavos(19.99), 1999);
  EXPECT_EQ(EmCentavos(-0.015), -2);
}

TEST(Dinheiro, FinanceRoundsTiesToEvenOnTheTypedDigits) {
  struct Caso { double valor; double esperado; long long centavos; };
  const Caso casos[] = {
      {0.125, 0.12, 12},    {0.135, 0.14, 14},    {0.145, 0.14, 14},   {2.675, 2.68, 268},
      {-0.125, -0.12, -12}, {-0.135, -0.14, -14}, {-2.665, -2.66, -266}, {0.126, 0.13, 13},
      {100.0 / 3, 33.33, 3333}, {0.0, 0.0, 0},    {-0.004, 0.0, 0},    {-0.006, -0.01, -1},
  };
  for (const auto& c : casos) {
    EXPECT_DOUBLE_EQ(ArredondaDinheiroPar(c.valor), c.esperado) << c.valor;
    EXPECT_EQ(EmCentavosPar(c.valor), c.centavos) << c.valor;
  }
  // A sum that drifts below a cent is no difference; one cent is.
  EXPECT_TRUE(DiferencaZeroPar((0.1 + 0.2) - 0.3));
  EXPECT_TRUE(DiferencaZeroPar(0.005));   // a tie goes to the even 0
  EXPECT_FALSE(DiferencaZeroPar(0.015));  // a tie goes to the even 2
  EXPECT_FALSE(DiferencaZeroPar(-0.01));
}

TEST(Dinheiro, SharesAddUpToTheTotalWithTheRestOnTheFirst) {
  struct Caso {
    double total;
    std::vector<double> bases;
    double soma;
    std::vector<long long> partes;
  };
  const Caso casos[] = {
      {10.00, {1, 1, 1}, 3, {334, 333, 333}},
      // The base of the shares is larger than the listed ones (lines left out):
      // the first share still takes what the others do not.
      {1.00, {1, 1}, 4, {75, 25}},
      {0.00, {2, 5}, 7, {0, 0}},
      {-0.10, {1, 2}, 3, {-3, -7}},
      {5.00, {}, 0, {}},
  };
  for (const auto& c : casos) {
    const std::vector<long long> r = RateiaEmCentavos(c.total, c.bases, c.soma);
    EXPECT_EQ(r, c.partes) << c.total;
    long long soma = 0;
    for (long long p : r) soma += p;
    if (!r.empty()) {
      EXPECT_EQ(soma, EmCentavos(c.total)) << c.total;
    }
  }
}
