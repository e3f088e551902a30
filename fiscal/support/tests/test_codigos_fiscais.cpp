// State, country, service and municipality codes and the other field checks of
// the fiscal layouts.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "VURuCodigosFiscais.h"

namespace {

TEST(CodigosFiscais, States) {
  EXPECT_EQ(CodigoUFParaSigla(35), "SP");
  EXPECT_EQ(CodigoUFParaSigla(90), "DF");
  EXPECT_EQ(CodigoUFParaSigla(91), "DF");
  EXPECT_EQ(CodigoUFParaSigla(99), "");
  EXPECT_EQ(SiglaParaCodigoUF("DF"), 53);
  EXPECT_EQ(SiglaParaCodigoUF("TO"), 17);
  EXPECT_EQ(SiglaParaCodigoUF("EX"), 0);
  EXPECT_EQ(SiglaParaCodigoUF("sp"), 0);
  EXPECT_TRUE(SiglaUFValida("EX"));
  EXPECT_TRUE(SiglaUFValida("RS"));
  EXPECT_FALSE(SiglaUFValida("rs"));
  EXPECT_FALSE(SiglaUFValida("XX"));
  EXPECT_TRUE(CodigoUFValido(91));
  EXPECT_TRUE(CodigoUFValido(11));
  EXPECT_FALSE(CodigoUFValido(54));
  // Every abbreviation maps to a code that maps back to it.
  for (const char* uf : {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                         "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"})
    EXPECT_EQ(CodigoUFParaSigla(SiglaParaCodigoUF(uf)), uf);
}

TEST(CodigosFiscais, CountriesAndServices) {
  EXPECT_EQ(SituacaoCodigoPais(1058), 1);  // Brazil
  EXPECT_EQ(SituacaoCodigoPais(132), 1);   // listed as 0132
  EXPECT_EQ(SituacaoCodigoPais(6653), 1);  // the last of the list
  EXPECT_EQ(SituacaoCodigoPais(19), 0);    // 0019: 2*1 = 2, r 2, digit 9 fits
  EXPECT_EQ(SituacaoCodigoPais(18), -1);
  EXPECT_EQ(SituacaoCodigoPais(1), -1);
  for (int c : {101, 108, 401, 423, 1001, 1010, 1708, 1724, 2003, 4001}) EXPECT_TRUE(CodigoServicoValido(c)) << c;
  for (int c : {100, 109, 202, 301, 424, 714, 715, 1707, 1301, 4002}) EXPECT_FALSE(CodigoServicoValido(c)) << c;
}

// IBGE municipality digit: weights 1 2 1 2 1 2, products' digits summed.
int DigitoIBGE(int seis) {
  std::string s = std::to_string(seis);
  int t = 0;
  for (int i = 0; i < 6; ++i) {
    int p = (s[i] - '0') * (i % 2 == 0 ? 1 : 2);
    t += p / 10 + p % 10;
  }
  return (10 - t % 10) % 10;
}

TEST(CodigosFiscais, Municipalities) {
  // Published codes (São Paulo, Rio, Belo Horizonte, Brasília, Curitiba, Porto
  // Alegre, Manaus, Salvador): the script and the helper above agree with IBGE.
  for (int c : {3550308, 3304557, 3106200, 5300108, 4106902, 4314902, 1302603, 2927408}) {
    ASSERT_EQ(DigitoIBGE(c / 10), c % 10) << c;
    EXPECT_TRUE(CodigoMunicipioValido(c)) << c;
    EXPECT_FALSE(CodigoMunicipioValido(c / 10 * 10 + (c % 10 + 1) % 10)) << c;
  }
  EXPECT_TRUE(CodigoMunicipioValido(9999999));
  EXPECT_TRUE(CodigoMunicipioValido(2201919));
  EXPECT_TRUE(CodigoMunicipioValido(5203962));
  EXPECT_FALSE(CodigoMunicipioValido(2201917));  // begins like an exception, is not one
  int semUF = 990000 + 1;                        // state code 99 does not exist
  EXPECT_FALSE(CodigoMunicipioValido(semUF * 10 + DigitoIBGE(semUF)));
  EXPECT_FALSE(CodigoMunicipioValido(3500000 + DigitoIBGE(350000)));  // 0000 in places 3-6
  EXPECT_FALSE(CodigoMunicipioValido(355030));
  EXPECT_FALSE(CodigoMunicipioValido(-3550308));
}

TEST(CodigosFiscais, SuframaAndModels) {
  EXPECT_TRUE(InscSUFRAMAValida("100008631"));
  EXPECT_TRUE(InscSUFRAMAValida("10.0008.63-1"));
  EXPECT_FALSE(InscSUFRAMAValida("100008632"));
  EXPECT_FALSE(InscSUFRAMAValida("10000863"));
  EXPECT_TRUE(ModeloRefNFValido(1, 3.10));
  EXPECT_FALSE(ModeloRefNFValido(2, 3.10));
  EXPECT_TRUE(ModeloRefNFValido(2, 4.00));
  EXPECT_FALSE(ModeloRefNFValido(3, 4.00));
}

std::string Ano(int delta) {
  using namespace std::chrono;
  int y = static_cast<int>(year_month_day{floor<days>(system_clock::now())}.year());
  std::string s = std::to_string((y + delta) % 100);
  return s.size() < 2 ? "0" + s : s;
}

// Module 11, weights from the right starting at `ini`, digit 0 for remainders 0 and 1.
int Mod11(const std::string& s, int ini, int fim) {
  int t = 0, w = ini;
  for (auto i = s.size(); i-- > 0;) {
    t += (s[i] - '0') * w;
    if (++w > fim) w = ini;
  }
  int r = t % 11;
  return r < 2 ? 0 : 11 - r;
}

TEST(CodigosFiscais, ExportDrawbackAndRecopiNumbers) {
  EXPECT_TRUE(NumeroRegistroExportacaoValido(""));
  EXPECT_TRUE(NumeroRegistroExportacaoValido("000000000000"));
  EXPECT_TRUE(NumeroRegistroExportacaoValido(Ano(0) + "1234567001"));
  EXPECT_TRUE(NumeroRegistroExportacaoValido(Ano(-1) + "1234567999"));
  EXPECT_FALSE(NumeroRegistroExportacaoValido(Ano(-2) + "1234567001"));
  EXPECT_FALSE(NumeroRegistroExportacaoValido(Ano(0) + "1234567000"));
  EXPECT_FALSE(NumeroRegistroExportacaoValido(Ano(0) + "123456701"));

  std::string b = Ano(0) + "123456";
  std::string dw = b + std::to_string(Mod11(b, 2, 9));
  EXPECT_TRUE(NumeroDrawbackValido(dw));
  EXPECT_TRUE(NumeroDrawbackValido("20" + dw));  // 11 digits keep their last 9
  EXPECT_TRUE(NumeroDrawbackValido(dw.substr(0, 4) + "." + dw.substr(4)));
  EXPECT_FALSE(NumeroDrawbackValido(b + std::to_string((Mod11(b, 2, 9) + 1) % 10)));
  std::string old = Ano(-3) + "123456";
  EXPECT_FALSE(NumeroDrawbackValido(old + std::to_string(Mod11(old, 2, 9))));

  std::string r = "123456789012345678";
  r += std::to_string(Mod11(r, 1, 18));
  r += std::to_string(Mod11(r, 1, 19));
  EXPECT_TRUE(NumeroRECOPIValido(r));
  EXPECT_FALSE(NumeroRECOPIValido(r.substr(0, 19) + std::to_string((r[19] - '0' + 1) % 10)));
  EXPECT_FALSE(NumeroRECOPIValido(r.substr(0, 19)));

  EXPECT_TRUE(CodigoNVEValido("AB1234"));
  EXPECT_FALSE(CodigoNVEValido("A11234"));
  EXPECT_FALSE(CodigoNVEValido("AB123"));
  EXPECT_FALSE(CodigoNVEValido("AB12345"));
}

TEST(CodigosFiscais, ValidatorWrappers) {
  EXPECT_TRUE(CNPJValido("97.974.856/0001-08"));
  EXPECT_FALSE(CNPJValido("97974856000109"));
  EXPECT_TRUE(CPFValido("35623012353"));
  EXPECT_FALSE(CPFValido(""));
  EXPECT_TRUE(CNPJouCPFValido("35623012353"));
  EXPECT_TRUE(CNPJouCPFValido("97974856000108"));
  EXPECT_TRUE(GTINValido("7891410118859"));
  EXPECT_FALSE(PrefixoGTINValido("15000002"));
  EXPECT_TRUE(InscEstadualValida("110042490114", "SP"));
  EXPECT_FALSE(InscEstadualValida("110042490114", "RJ"));
}

TEST(CodigosFiscais, LayoutTextRoutines) {
  EXPECT_TRUE(TextoNumerico("0123"));
  EXPECT_FALSE(TextoNumerico(""));
  EXPECT_FALSE(TextoNumerico("12a"));
  EXPECT_EQ(InteiroParaTextoComZeros(12345, 3), "345");
  EXPECT_EQ(InteiroParaTextoComZeros(7, 3), "007");
  EXPECT_EQ(InteiroParaTextoComZeros(2024, 4), "2024");
  EXPECT_EQ(DataHoraParaTextoISO(45351 + (13 * 3600 + 45 * 60 + 30) / 86400.0), "2024-02-29T13:45:30");
  EXPECT_EQ(DataHoraParaTextoISO(0), "1899-12-30T00:00:00");
  EXPECT_EQ(DataHoraParaTextoISO(1 - 0.0000000001), "1899-12-31T00:00:00");  // rounds to the millisecond
  EXPECT_EQ(AjustarNumeroEndereco(true, "7"), "007");
  EXPECT_EQ(AjustarNumeroEndereco(true, " 12 "), "012");
  EXPECT_EQ(AjustarNumeroEndereco(true, "1234"), "1234");
  EXPECT_EQ(AjustarNumeroEndereco(true, "12A"), "12A");
  EXPECT_EQ(AjustarNumeroEndereco(false, " 7 "), "7");
  EXPECT_EQ(EscolherValor(true, std::string("a"), std::string("b")), "a");
  EXPECT_EQ(EscolherValor(false, 1, 2), 2);
  EXPECT_TRUE(IniciaComItemLista("infNFe", "|det|inf|"));
  EXPECT_TRUE(IniciaComItemLista("det", "|det|"));
  EXPECT_FALSE(IniciaComItemLista("detalhe", "|tal|"));
  EXPECT_FALSE(IniciaComItemLista("de", "|det|"));
  EXPECT_FALSE(IniciaComItemLista("det", "||"));
  EXPECT_EQ(PosicaoDesde("a", "banana", 1), 2);
  EXPECT_EQ(PosicaoDesde("a", "banana", 3), 4);
  EXPECT_EQ(PosicaoDesde("a", "banana", 7), 0);
  EXPECT_EQ(PosicaoDesde("x", "banana"), 0);
}

}  // namespace
