// The generic look-ups every conversion pair stands on, and the order of the
// enumerations that have no conversion (their ordinals are stored in settings).

#include <gtest/gtest.h>

#include <array>
#include <string_view>
#include <vector>

#include "VURuConversao.h"

namespace {

enum TCor : std::uint8_t { corAzul, corVerde, corVermelho, corPreto };

// corVerde stands twice (the last entry gives its code), "v" twice in different
// case (the last one wins on reading), corPreto in none; the first entry is not
// ordinal 0, so a miss must give corVermelho.
constexpr TVURuCodigoEnum<TCor> kCores[] = {
    {"R", corVermelho}, {"A", corAzul}, {"v", corVerde}, {"V", corPreto}, {"VD", corVerde},
    {"", corAzul}};

}  // namespace

TEST(ConversaoMecanismo, ReadingTakesTheLastMatchIgnoringCaseWithoutTrimming) {
  struct Caso {
    std::string_view codigo;
    TCor valor;
    bool ok;
  };
  const Caso casos[] = {
      {"R", corVermelho, true},  {"r", corVermelho, true}, {"a", corAzul, true},
      {"v", corPreto, true},     {"V", corPreto, true},    {"vd", corVerde, true},
      {"", corAzul, true},       {" R", corVermelho, false}, {"R ", corVermelho, false},
      {"RR", corVermelho, false}, {"X", corVermelho, false}, {" ", corVermelho, false},
  };
  for (const auto& c : casos) {
    bool ok = !c.ok;
    EXPECT_EQ(CodigoParaValorEnum(ok, c.codigo, kCores), c.valor) << "'" << c.codigo << "'";
    EXPECT_EQ(ok, c.ok) << "'" << c.codigo << "'";
  }
}

TEST(ConversaoMecanismo, CaseFoldingIsAsciiOnly) {
  // Bytes outside A-Z compare as themselves: "Ç" (UTF-8) is not "ç".
  constexpr TVURuCodigoEnum<TCor> t[] = {{"X", corAzul}, {"Ç", corVerde}, {"A_B-1", corPreto}};
  bool ok = true;
  EXPECT_EQ(CodigoParaValorEnum(ok, "ç", t), corAzul);
  EXPECT_FALSE(ok);
  EXPECT_EQ(CodigoParaValorEnum(ok, "Ç", t), corVerde);
  EXPECT_TRUE(ok);
  EXPECT_EQ(CodigoParaValorEnum(ok, "a_b-1", t), corPreto);
  EXPECT_TRUE(ok);
  // A fold that clears bit 5 of every byte would take DEL (0x7F) for '_' (0x5F).
  constexpr TVURuCodigoEnum<TCor> u[] = {{"?", corAzul}, {"_", corVerde}};
  EXPECT_EQ(CodigoParaValorEnum(ok, "\x7f", u), corAzul);
  EXPECT_FALSE(ok);
}

TEST(ConversaoMecanismo, WritingTakesTheLastEntryOfTheMember) {
  EXPECT_EQ(ValorEnumParaCodigo(corVerde, kCores), "VD");
  EXPECT_EQ(ValorEnumParaCodigo(corAzul, kCores), "");   // last entry is the empty code
  EXPECT_EQ(ValorEnumParaCodigo(corVermelho, kCores), "R");
  EXPECT_EQ(ValorEnumParaCodigo(corPreto, kCores), "V");
  constexpr TVURuCodigoEnum<TCor> semPreto[] = {{"A", corAzul}, {"R", corVermelho}};
  EXPECT_EQ(ValorEnumParaCodigo(corPreto, semPreto), "");
}

TEST(ConversaoMecanismo, ParallelListsFollowTheSameRules) {
  const std::array<std::string_view, 4> codigos = {"1", "2", "2", "3"};
  const std::array<TCor, 4> valores = {corVerde, corAzul, corPreto, corAzul};
  bool ok = false;
  EXPECT_EQ(CodigoParaValorEnum<TCor>(ok, "2", codigos, valores), corPreto);
  EXPECT_TRUE(ok);
  EXPECT_EQ(CodigoParaValorEnum<TCor>(ok, "02", codigos, valores), corVerde);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ValorEnumParaCodigo<TCor>(corAzul, codigos, valores), "3");
  EXPECT_EQ(ValorEnumParaCodigo<TCor>(corVermelho, codigos, valores), "");
  // Lists of different lengths: only the common part is visited.
  const std::array<std::string_view, 2> curtos = {"1", "4"};
  EXPECT_EQ(CodigoParaValorEnum<TCor>(ok, "3", curtos, valores), corVerde);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ValorEnumParaCodigo<TCor>(corPreto, curtos, valores), "");
}

TEST(ConversaoMecanismo, ByIndexTakesTheOrdinalsEntry) {
  constexpr std::string_view lista[] = {"a", "b", "a"};
  EXPECT_EQ(ValorEnumParaCodigoPorIndice(corAzul, lista), "a");
  EXPECT_EQ(ValorEnumParaCodigoPorIndice(corVermelho, lista), "a");
  EXPECT_EQ(ValorEnumParaCodigoPorIndice(corVerde, lista), "b");
  // An ordinal past the list (a corrupt stored value) gives the empty text.
  EXPECT_EQ(ValorEnumParaCodigoPorIndice(corPreto, lista), "");
}

TEST(ConversaoMecanismo, EnumerationsWithoutConversionKeepTheirOrder) {
  struct Caso {
    const char* nome;
    std::vector<int> membros;  // in declaration order
  };
  const Caso casos[] = {
      {"TDetFormato", {tdetInteger, tdetMascara}},
      {"TVURuTipoCampo",
       {tcStr, tcInt, tcDat, tcDatHor, tcEsp, tcDe2, tcDe3, tcDe4, tcDe6, tcDe8, tcDe10, tcHor,
        tcDatCFe, tcHorCFe, tcDatVcto, tcDatHorCFe, tcBoolStr, tcStrOrig, tcNumStr}},
      {"TVURuFormatoGravacao", {fgXML, fgTXT}},
      {"TVURuTagAssinatura", {taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada}},
      {"TVURuPercentualTributos", {ptValorProdutos, ptValorNF, ptPersonalizado}},
      {"TPosRecibo", {prCabecalho, prRodape, prEsquerda}},
      {"TPosReciboLayout", {prlPadrao, prlBarra}},
      {"TVURuImprimeDescAcrescItem", {idaiSempre, idaiNunca, idaiComValor}},
      {"TVURuindISSRet", {iirSim, iirNao}},
      {"TImprimirUnidQtdeValor", {iuComercial, iuTributavel, iuComercialETributavel}},
      {"TForcarGeracaoTag", {fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre}},
  };
  for (const auto& c : casos)
    for (std::size_t i = 0; i < c.membros.size(); ++i)
      EXPECT_EQ(c.membros[i], static_cast<int>(i)) << c.nome;
}

// Every enumeration is stored in one byte.
static_assert(sizeof(TVURuTipoCampo) == 1 && sizeof(TVURuTpEvento) == 1 &&
              sizeof(TVURuCSTIcms) == 1 && sizeof(TVURuBandeiraCartao) == 1);
