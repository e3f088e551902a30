// CMC7 bands: parse, check digits, the bank's account length and building.
// The valid bands were computed by hand from the modulo-10 rule of the band.

#include <gtest/gtest.h>

#include "VURuCMC7.h"

namespace {

// Checks that TVURuCMC7 splits a 34-character band into its fields, refuses a bad one with an
// exact message, and rebuilds the same band from fields or blocks. The tests share the valid bands
// in kBandas, which serve as input for parsing, as a base for damaged variants and as the expected
// result of building. This helper turns the outcome of SetCMC7 into text, empty when the band is
// accepted, and takes the object by reference so a test can then look at the state it was left in.
std::string Mensagem(TVURuCMC7& c, const std::string& banda) {
  try {
    c.SetCMC7(banda);
  } catch (const Exception& e) {
    return e.what();
  }
  return "";
}

// A band and the fields expected from it. A negative c1 means the row gives no expected values for
// C1, C2 and C3, and the test skips all three.
struct Banda {
  const char* banda;
  const char* banco;
  const char* agencia;
  char dvcct;
  const char* comp;
  const char* numero;
  char tipo;
  char dvbcoag;
  const char* conta;
  char dvcmc7;
  int c1, c2, c3;
};

// The third block holds a check digit, ten account digits and a last check digit, and how many
// account digits are kept depends on the bank. From 0000123456 bank 341 keeps six, "123456"; 104
// keeps all ten, 001 eight and 237 seven, so "0543210" retains a leading zero.
const Banda kBandas[] = {
    {"<34112347<0180001015>200001234566:", "341", "1234", '7', "018", "000101", '5', '2', "123456", '6', 3, 0, 5},
    {"<10400016<0181234566>812345678903:", "104", "0001", '6', "018", "123456", '6', '8', "1234567890", '3', 2, 0, 0},
    {"<00143214<0196543215>400987654324:", "001", "4321", '4', "019", "654321", '5', '4', "98765432", '4', 3, 2, 9},
    {"<23705671<0180000429>600005432109:", "237", "0567", '1', "018", "000042", '9', '6', "0543210", '9', -1, -1, -1},
};

TEST(CMC7, ValidBandsSplitIntoTheirFields) {
  for (const Banda& b : kBandas) {
    TVURuCMC7 c;
    // The blanks around the band must be trimmed before its length is checked, and the stored band
    // comes back without them.
    ASSERT_EQ(Mensagem(c, std::string("  ") + b.banda + " "), "") << b.banda;
    EXPECT_EQ(c.CMC7(), b.banda);
    EXPECT_EQ(c.Banco(), b.banco);
    EXPECT_EQ(c.Agencia(), b.agencia);
    EXPECT_EQ(c.DvCCT(), b.dvcct);
    EXPECT_EQ(c.Comp(), b.comp);
    EXPECT_EQ(c.Numero(), b.numero);
    EXPECT_EQ(c.Tipificacao(), b.tipo);
    EXPECT_EQ(c.DvBcoAg(), b.dvbcoag);
    EXPECT_EQ(c.Conta(), b.conta) << b.banda;
    EXPECT_EQ(c.DvCMC7(), b.dvcmc7);
    // The blocks of 8, 10 and 12 digits start at offsets 1, 10 and 21, with one separator before
    // each and one at the end: 30 digits and 4 separators make 34.
    EXPECT_EQ(c.CMC7Bloco1(), std::string(b.banda).substr(1, 8));
    EXPECT_EQ(c.CMC7Bloco2(), std::string(b.banda).substr(10, 10));
    EXPECT_EQ(c.CMC7Bloco3(), std::string(b.banda).substr(21, 12));
    if (b.c1 >= 0) {
      EXPECT_EQ(c.C1(), b.c1);
      EXPECT_EQ(c.C2(), b.c2);
      EXPECT_EQ(c.C3(), b.c3);
    }
  }
}

TEST(CMC7, AnyOneDigitChangeFailsTheCheck) {
  for (const Banda& b : kBandas) {
    const std::string banda = b.banda;
    for (std::size_t i = 0; i < banda.size(); ++i) {
      if (banda[i] < '0' || banda[i] > '9') continue;
      for (char d = '0'; d <= '9'; ++d) {
        if (d == banda[i]) continue;
        std::string outra = banda;
        outra[i] = d;
        TVURuCMC7 c;
        // One digit moves its modulo-10 sum by a non-multiple of 10 (weights
        // 1 and 2 with digit folding are one-to-one), so no change slips through.
        EXPECT_EQ(Mensagem(c, outra), "CMC7 Inválido") << outra;
        EXPECT_EQ(c.CMC7(), "");
        EXPECT_EQ(c.Banco(), "");
        EXPECT_EQ(c.DvCCT(), ' ');
        EXPECT_EQ(c.C1(), 0);
      }
    }
  }
}

TEST(CMC7, FormRefusals) {
  // One object goes through all these cases, so a refused band must not stop a valid one from
  // being read afterwards.
  TVURuCMC7 c;
  const std::string v = kBandas[0].banda;
  struct Caso {
    std::string banda;
    const char* msg;
  } casos[] = {
      {v.substr(0, 33), "Banda CMC7 deve ter 34 caracteres"},
      {v + "1", "Banda CMC7 deve ter 34 caracteres"},
      {v.substr(0, 33) + "A", "Caracter da posição 34 da Banda deve ser : ou /"},
      {"A" + v.substr(1), "Caracter da posição 1 da Banda deve ser < ou ="},
      {v.substr(0, 20) + "<" + v.substr(21), "Caracter da posição 21 da Banda deve ser > ou ^"},
      {v.substr(0, 5) + "x" + v.substr(6), "Caracter da posição 6 da Banda deve ser numérico"},
  };
  for (const auto& k : casos) EXPECT_EQ(Mensagem(c, k.banda), k.msg) << k.banda;
  // The alternative separators, mixed position by position.
  EXPECT_EQ(Mensagem(c, "=34112347=0180001015^200001234566/"), "");
  EXPECT_EQ(Mensagem(c, "<34112347=0180001015^200001234566:"), "");
  EXPECT_EQ(c.Banco(), "341");
  // A blank band is no error: it empties the object, which held a valid band until here.
  EXPECT_EQ(Mensagem(c, "   "), "");
  EXPECT_EQ(c.CMC7(), "");
  EXPECT_EQ(c.Tipificacao(), ' ');
}

TEST(CMC7, BuildFromFieldsAndBlocks) {
  TVURuCMC7 c;
  // The check digits are not passed in but computed, and short fields are filled with zeros:
  // number "101" becomes "000101" and comp "18" becomes "018".
  c.MontaCMC7("341", "1234", "123456", "101", "18", "5");
  EXPECT_EQ(c.CMC7(), kBandas[0].banda);
  EXPECT_EQ(c.Numero(), "000101");
  c.MontaCMC7(" 104", "1", "1234567890", "123456", "018", "6");
  EXPECT_EQ(c.CMC7(), kBandas[1].banda);
  try {
    c.MontaCMC7("341", "1234", "123456", "101", "18", "4");
    // Reached only if no exception came, which would otherwise let the test pass unnoticed.
    ADD_FAILURE();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Campo Tipificação deve estar na faixa 5..9");
  }
  EXPECT_THROW(c.MontaCMC7("341", "1234", "123456", "101", "18", "x"), Exception);
  c.MontaCMC7("00143214", "0196543215", "400987654324");
  EXPECT_EQ(c.CMC7(), kBandas[2].banda);
  c.MontaCMC7("23705671", "180000429", "600005432109");  // block 2 padded to 10
  EXPECT_EQ(c.CMC7(), kBandas[3].banda);
}

TEST(CMC7, Modulo10) {
  // Weights 1 and 2 alternate from the left, and 5 x 2 = 10 folds to 1. The sum is 2 + 8 + 1 + 1 +
  // 1 = 13, and 7 more reach 20; this is DvCCT of the first band.
  EXPECT_EQ(TVURuCMC7::Modulo10("0180001015", 1, 2), 7);
  EXPECT_EQ(TVURuCMC7::Modulo10("3411234", 2, 1), 2);
  // A sum that is already a multiple of 10 gives 0, not 10, so the result stays one digit.
  EXPECT_EQ(TVURuCMC7::Modulo10("", 1, 2), 0);
  // A non-digit keeps its place: "5x5" weighs the second 5 by 1, like "505".
  EXPECT_EQ(TVURuCMC7::Modulo10("5x5", 1, 2), TVURuCMC7::Modulo10("505", 1, 2));
}

}  // namespace
