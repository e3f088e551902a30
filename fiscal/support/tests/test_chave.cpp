#include <gtest/gtest.h>

#include <set>

#include "VURuChaveAcesso.h"
#include "VURuPlataforma.h"

namespace {

// The check digit computed apart from the library: weights 2..9 from the right.
int DigitoIndependente(const std::string& d43) {
  int soma = 0, peso = 2;
  for (int i = static_cast<int>(d43.size()) - 1; i >= 0; --i) {
    soma += (d43[static_cast<std::size_t>(i)] - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  return soma % 11 < 2 ? 0 : 11 - soma % 11;
}

}  // namespace

TEST(ChaveAcesso, DigitoContraValoresCalculadosAParte) {
  // Digits worked out by hand (and by the routine above) for fixed keys.
  const std::pair<std::string, int> casos[] = {
      {"3524011122233300018155001000000123102030405", 8},
      {"4124010001114447773555910000000045111223344", 5},
      {"3524011122233300018159900001234000123001122", 2},
      {"3524011122233300018155001000000123100000001", 0},  // remainder 0
      {"3524011122233300018155001000000123100000007", 0},  // remainder 1
  };
  for (const auto& [k, esperado] : casos) {
    int d = -1;
    ASSERT_TRUE(CalcularDigitoChave(k, d)) << k;
    EXPECT_EQ(d, esperado) << k;
    EXPECT_EQ(DigitoIndependente(k), esperado) << k;
  }
  int d = -1;
  EXPECT_FALSE(CalcularDigitoChave("352401112223330001815500100000012310203040", d));  // 42 digits
  EXPECT_EQ(d, 0);
  EXPECT_FALSE(CalcularDigitoChave("35240111222333000181550010000001231020304050", d));  // 44
  // Other characters are dropped before counting.
  EXPECT_TRUE(CalcularDigitoChave("NFe 3524 0111 2223 3300 0181 5500 1000 0001 2310 2030 405", d));
  EXPECT_EQ(d, 8);
}

TEST(ChaveAcesso, MontarComCNPJEConferirPartes) {
  const TDateTime emissao = EncodeDate(2024, 1, 15);
  const std::string k = MontarChaveAcesso(35, "11.222.333/0001-81", 1, emissao, 123, 1, 2030405, 55);
  EXPECT_EQ(k, "35240111222333000181550010000001231020304058");
  EXPECT_TRUE(ChaveAcessoValida(k));
  EXPECT_EQ(CodigoUFDaChave(k), 35);
  EXPECT_EQ(ModeloDaChave(k), "55");
  EXPECT_EQ(SerieDaChave(k), 1);
  EXPECT_EQ(TipoEmissaoDaChave(k), 1);
  EXPECT_EQ(CodigoNumericoDaChave(k), 2030405);
  EXPECT_EQ(DigitoDaChave(k), 8);
  EXPECT_EQ(CNPJCPFEmitenteDaChave(k), "11222333000181");
  EXPECT_EQ(SepararChaveEmBlocos(k), "3524 0111 2223 3300 0181 5500 1000 0001 2310 2030 4058");
}

TEST(ChaveAcesso, EmitentePorCPF) {
  const std::string k = MontarChaveAcesso(41, "111.444.777-35", 910, EncodeDate(2024, 1, 2), 45, 1, 11223344, 55);
  EXPECT_EQ(k.substr(6, 14), "00011144477735");
  EXPECT_EQ(k, "41240100011144477735559100000000451112233445");
  EXPECT_EQ(CNPJCPFEmitenteDaChave(k), "11144477735");
  EXPECT_TRUE(ChaveAcessoValida(k));
  // Outside the CPF series the same positions are read as a CNPJ, which fails.
  const std::string k2 = MontarChaveAcesso(41, "111.444.777-35", 1, EncodeDate(2024, 1, 2), 45, 1, 11223344, 55);
  EXPECT_EQ(CNPJCPFEmitenteDaChave(k2), "00011144477735");
  EXPECT_FALSE(ChaveAcessoValida(k2));
  // Model 58 reserves 920 to 969.
  const std::string m58 = MontarChaveAcesso(41, "11144477735", 915, EncodeDate(2024, 1, 2), 45, 1, 11223344, 58);
  EXPECT_EQ(CNPJCPFEmitenteDaChave(m58), "00011144477735");
}

TEST(ChaveAcesso, Modelo59) {
  const std::string k = "35240111222333000181599000012340001230011222";
  EXPECT_TRUE(ChaveAcessoValida(k));
  EXPECT_EQ(SerieDaChave(k), 900001234);
  EXPECT_EQ(TipoEmissaoDaChave(k), 0);
  EXPECT_EQ(CodigoNumericoDaChave(k), 1122);
  EXPECT_EQ(CNPJCPFEmitenteDaChave(k), "11222333000181");
}

TEST(ChaveAcesso, CodigoNumericoSorteadoNaoETrivial) {
  for (int i = 0; i < 200; ++i) {
    const std::string k = MontarChaveAcesso(35, "11222333000181", 1, EncodeDate(2024, 5, 1), 7, 1, 0, 65);
    ASSERT_TRUE(ChaveAcessoValida(k)) << k;
    const int cn = CodigoNumericoDaChave(k);
    ASSERT_TRUE(CodigoNumericoValido(cn, 7)) << k;
  }
  // -1 draws too; below -1 is written as zeros.
  EXPECT_NE(CodigoNumericoDaChave(MontarChaveAcesso(35, "11222333000181", 1, 45000, 7, 1, -1, 65)), 0);
  EXPECT_EQ(CodigoNumericoDaChave(MontarChaveAcesso(35, "11222333000181", 1, 45000, 7, 1, -5, 65)), 0);

  std::set<std::int64_t> triviais = {0, 1234567, 12345678, 23456789, 34567890, 45678901,
                                     56789012, 67890123, 78901234, 89012345, 90123456};
  for (int d = 1; d <= 9; ++d) triviais.insert(d * 11111111LL);
  EXPECT_EQ(triviais.size(), 20u);
  for (std::int64_t t : triviais) EXPECT_FALSE(CodigoNumericoValido(t, 5)) << t;
  EXPECT_FALSE(CodigoNumericoValido(555, 555));
  EXPECT_TRUE(CodigoNumericoValido(12345679, 5));
  EXPECT_TRUE(CodigoNumericoValido(123456, 5));
}

TEST(ChaveAcesso, Validacao) {
  const std::string k = "35240111222333000181550010000001231020304058";
  EXPECT_TRUE(ChaveAcessoValida("3524 0111 2223 3300 0181 5500 1000 0001 2310 2030 4058"));
  EXPECT_TRUE(ChaveAcessoValida("NFe" + k));
  std::string alterada = k;
  alterada[20] = '6';
  EXPECT_FALSE(ChaveAcessoValida(alterada));
  EXPECT_FALSE(ChaveAcessoValida(k.substr(0, 43)));
  // Month 13 and state 99 with their own correct check digits.
  auto comDigito = [](std::string k43) {
    int d;
    CalcularDigitoChave(k43, d);
    return k43 + std::to_string(d);
  };
  EXPECT_FALSE(ChaveAcessoValida(comDigito("3524131122233300018155001000000123102030405")));
  EXPECT_FALSE(ChaveAcessoValida(comDigito("9924011122233300018155001000000123102030405")));
  EXPECT_TRUE(ChaveAcessoValida(comDigito("3524121122233300018155001000000123102030405")));
  EXPECT_FALSE(ChaveAcessoValida(comDigito("3524011122233300018255001000000123102030405")));  // bad CNPJ

  const std::pair<std::string, bool> anoMes[] = {{"2401", true}, {"2412", true}, {"2400", false},
                                                 {"2413", false}, {"24a1", false}, {"241", false}};
  for (const auto& [t, e] : anoMes) EXPECT_EQ(AnoMesChaveValido(t), e) << t;
}
