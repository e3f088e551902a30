#include "uDinheiro.h"

#include <gtest/gtest.h>

TEST(Dinheiro, RoundsSumsToTheCentHalfAwayFromZero) {
  struct Caso { double valor; double esperado; };
  const Caso casos[] = {
      {0.1 + 0.2, 0.30},   {2.675, 2.68},     {-2.675, -2.68}, {1.005, 1.01},
      {10.004999, 10.00},  {0.0, 0.0},        {-0.004, 0.0},   {1234567.895, 1234567.90},
  };
  for (const auto& c : casos) EXPECT_DOUBLE_EQ(ArredondaDinheiro(c.valor), c.esperado) << c.valor;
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
