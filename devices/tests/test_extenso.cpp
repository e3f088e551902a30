/*
 * Checks the conversion of amounts into Portuguese words, in the default cheque form and in the
 * extDolar form. ValorToTexto converts and returns in one call, while SetValor stores an amount
 * whose words Texto then returns. A converter keeps its amount and settings between calls, so the
 * order of calls inside a test matters.
 */
#include <gtest/gtest.h>

#include "VURuExtenso.h"

namespace {

TEST(Extenso, Amounts) {
  // "de" appears when the whole part ends at the millions, as in 1000000. In 2500000 the thousands
  // follow, so a comma joins the groups and "de" is dropped.
  struct Caso {
    double valor;
    const char* texto;
  } casos[] = {
      {1.50, "Um Real e Cinquenta Centavos"},
      {2, "Dois Reais"},
      {7, "Sete Reais"},
      {100, "Cem Reais"},
      {101, "Cento e Um Reais"},
      {115, "Cento e Quinze Reais"},
      {220, "Duzentos e Vinte Reais"},
      {1000, "Hum Mil Reais"},
      {1001.01, "Hum Mil e Um Reais e Um Centavo"},
      {1999.99, "Hum Mil e Novecentos e Noventa e Nove Reais e Noventa e Nove Centavos"},
      {2000, "Dois Mil Reais"},
      {1000000, "Um Milhão de Reais"},
      {2500000, "Dois Milhões, Quinhentos Mil Reais"},
      {1000000001, "Um Bilhão e Um Reais"},
      {3002000000.10, "Três Bilhões, Dois Milhões de Reais e Dez Centavos"},
      {14.17, "Quatorze Reais e Dezessete Centavos"},
      {0.01, "Zero Reais e Um Centavo"},
      {0.005, "Zero Reais"},    // half to even: no cents
      {0.015, "Zero Reais e Dois Centavos"},
      {999999999999.99,
       "Novecentos e Noventa e Nove Bilhões, Novecentos e Noventa e Nove Milhões, Novecentos e Noventa e "
       "Nove Mil e Novecentos e Noventa e Nove Reais e Noventa e Nove Centavos"},
  };
  for (const auto& c : casos) {
    TVURuExtenso e;
    EXPECT_EQ(e.ValorToTexto(c.valor), c.texto) << c.valor;
  }
}

TEST(Extenso, FormatsAndZero) {
  TVURuExtenso e;
  EXPECT_EQ(e.ValorToTexto(10.5, extDolar), "Reais Dez com 50/100");
  EXPECT_EQ(e.ValorToTexto(1, extDolar), "Real Um com 00/100");
  EXPECT_EQ(e.ValorToTexto(1500, extDolar), "Reais Um Mil e Quinhentos com 00/100");  // "Hum" only in the cheque form
  // Without the leading zero, an amount below one is just its cents: 0.01 gives "Um Centavo", not
  // "Zero Reais e Um Centavo".
  e.SetZeroAEsquerda(false);
  EXPECT_EQ(e.ValorToTexto(0.01), "Um Centavo");
  EXPECT_EQ(e.ValorToTexto(0.01, extDolar), "01/100");

  TVURuExtenso n;
  n.SetValor(0);  // same as the stored value: nothing computed
  EXPECT_EQ(n.Texto(), "");
  n.SetValor(5);
  // Going through 5 makes 0 a change of value, so its text is now built.
  n.SetValor(0);
  EXPECT_EQ(n.Texto(), "Zero Reais");
  n.StrMoeda = "Dólar";
  n.StrMoedas = "Dólares";
  n.SetValor(1);
  EXPECT_EQ(n.Texto(), "Um Dólar");
}

TEST(Extenso, AboveTheLimitKeepsThePreviousText) {
  TVURuExtenso e;
  e.SetValor(3);
  try {
    e.SetValor(1000000000000.0);
    ADD_FAILURE();
  } catch (const Exception& x) {
    EXPECT_STREQ(x.what(), "Valor acima do permitido");
  }
  EXPECT_EQ(e.Texto(), "Três Reais");
  EXPECT_DOUBLE_EQ(e.Valor(), 3);
}

}  // namespace
