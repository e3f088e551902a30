// What the printer's Z text and the day's detail files hand the RFD records:
// values a field cannot hold are refused by name, rate keys are cut by
// characters, and a body's integrity code is checked on the body it was made on.
// The files of data/entradas hold inputs that once broke these (their first
// byte picks the case: 0 a Z text in ANSI, 1 a detail body).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "VURuRFDFormato.h"
#include "VURuUtilTexto.h"

namespace {

const TVURuRFDIdentificacao kIdZ{"BE050775610000012345", "BEMATECH | MP-4000 TH FI", 1};

// The file's text after its case byte, as the program holds it (ANSI decoded).
std::string EntradaRFD(const std::string& nome, char caso) {
  std::ifstream f(std::string(QUORVI_TEST_DATA_DIR) + "/entradas/" + nome, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  const std::string bytes = s.str();
  EXPECT_FALSE(bytes.empty()) << nome;
  EXPECT_EQ(bytes.empty() ? -1 : bytes[0] % 3, caso) << nome;
  return bytes.empty() ? std::string() : BytesAnsiParaTexto(bytes.substr(1));
}

// The message of the refusal, "" when the text is taken.
std::string RecusaZ(const std::string& textoZ) {
  try {
    (void)LerDadosZRFD(textoZ);
    return {};
  } catch (const EVURuRFD& e) {
    return e.what();
  }
}

TEST(RFDEntradas, AZValueItsFieldCannotHoldRefusesTheReductionNamingTheField) {
  // The printer's text with a negative counter, a letter and a negative amount.
  EXPECT_NE(RecusaZ(EntradaRFD("rfd_z_negativo", 0)).find("NumCRZ"), std::string::npos);

  struct Caso {
    const char* texto;
    const char* campo;  // "" when the value fits
  };
  const Caso casos[] = {
      {"[ECF]\r\nNumCRO = 2A\r\n", "NumCRO"},
      {"[ECF]\r\nNumCOO = 1000000\r\n", "NumCOO"},
      {"[ECF]\r\nNumCRZ = 999999\r\n", ""},
      {"[ECF]\r\nNumCRZ = 0000045\r\n", ""},  // leading zeros are no overflow
      {"[Totalizadores]\r\nVendaBruta = -1500,00\r\n", "VendaBruta"},
      {"[Totalizadores]\r\nVendaBruta = 999999999999,99\r\n", ""},
      {"[Totalizadores]\r\nVendaBruta = 1000000000000,00\r\n", "VendaBruta"},
      {"[Totalizadores]\r\nTotalDescontos = 1e20\r\n", "TotalDescontos"},
      {"[Totalizadores]\r\nTotalDescontos = 99999999999,99\r\n", ""},
      {"[Totalizadores]\r\nTotalDescontos = 100000000000,00\r\n", "TotalDescontos"},
      {"[Totalizadores]\r\nGrandeTotal = 99999999999999,99\r\n", ""},
      {"[Totalizadores]\r\nTotalCancelamentos = ,\r\n", "TotalCancelamentos"},
      {"[Aliquotas]\r\n01T1800 = 12a,00\r\n", "01T1800"},
  };
  for (const Caso& c : casos) {
    const std::string recusa = RecusaZ(c.texto);
    if (*c.campo == 0)
      EXPECT_EQ(recusa, "") << c.texto;
    else
      EXPECT_NE(recusa.find(c.campo), std::string::npos) << c.texto << " -> " << recusa;
  }

  // What is taken reaches its field as digits.
  const TVURuRFDDadosZ z = LerDadosZRFD("[ECF]\r\nNumCRZ = 999999\r\n[Totalizadores]\r\nVendaBruta = 999999999999,99\r\n");
  const auto e12 = CamposRFD(RegistroE12(kIdZ, z, EncodeDate(2026, 12, 17), EncodeDate(2026, 12, 18)));
  EXPECT_EQ(e12[2], "999999");
  EXPECT_EQ(e12[7], "99999999999999");
}

TEST(RFDEntradas, ARateKeyWithAnAccentedCharacterKeepsTheE13Width) {
  const TVURuRFDDadosZ z = LerDadosZRFD(EntradaRFD("rfd_aliquota_acento", 0));
  bool achado = false;
  for (const TVURuRFDE13& t : z.Totalizadores) {
    const std::string e13 = RegistroE13(kIdZ, z.NumCRZ, t);
    EXPECT_EQ(TextoParaBytesAnsi(e13).size(), 72u) << e13;
    if (t.Totalizador == "01T1800") {
      achado = true;
      EXPECT_EQ(CamposRFD(e13)[4], "0000000010000");
    }
  }
  EXPECT_TRUE(achado);
}

TEST(RFDEntradas, ABodyWithBlanksAtItsEndsReadsBackWholeAndIntact) {
  const std::string corpo = EntradaRFD("rfd_corpo_brancos", 1);
  ASSERT_EQ(corpo, " E14 CORPO ");
  TVURuRFDIntegridade integridade;
  integridade.CONT_CNPJ = "98765432000198";
  const TVURuRFDCorpoLido lido = LerLinhaDetalheRFD(integridade.LinhaDetalhe(corpo), integridade);
  EXPECT_TRUE(lido.Integro);
  EXPECT_EQ(lido.Corpo, corpo);
  // A body ending as the suffix begins (an item's own text) is cut at the
  // suffix, not inside itself.
  for (const std::string outro : {"DESCRICAO |$", "A|$B|$", "|"}) {
    const TVURuRFDCorpoLido l = LerLinhaDetalheRFD(integridade.LinhaDetalhe(outro), integridade);
    EXPECT_TRUE(l.Integro) << outro;
    EXPECT_EQ(l.Corpo, outro);
  }
  // Trimmed, it is another body: its code does not match.
  EXPECT_FALSE(LerLinhaDetalheRFD("E14 CORPO" + std::string(RFD_SUFIXO) + integridade.Codigo(corpo), integridade).Integro);
}

}  // namespace
