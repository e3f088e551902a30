// Golden documents of the writer, one per regime with one item per ICMS group
// of that regime: the text must match the file byte for byte, and every ICMS
// group is read back field by field with the support library's reader.
//
// After a deliberate change of the output, QUORVI_GRAVAR_GOLDEN=1 rewrites the
// files; review their diff before committing them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "VURuFusoHorario.h"
#include "VURuLeitor.h"
#include "VURuNFe.h"
#include "nfe_w_apoio.h"

namespace {

// The same name picks the fixture and the file, so a golden file must be named after its fixture.
std::string CaminhoGolden(const std::string& nome) {
  return std::string(QUORVI_TEST_DATA_DIR) + "/nfe-escrita/" + nome + ".xml";
}

std::string LerGolden(const std::string& nome) {
  // Binary mode keeps line ends untranslated, which the byte comparison needs. A file that cannot
  // be opened reads as an empty string, and the comparison in Conferir then fails because the
  // written text is not empty.
  std::ifstream f(CaminhoGolden(nome), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// An unknown name gives an empty string, which Conferir turns into a fatal failure instead of
// comparing it with a file.
std::string EscreverFixture(const std::string& nome) {
  for (const NotaFixture& f : FixturesNFe()) {
    if (f.nome != nome) continue;
    TNFe n;
    f.montar(n);
    return XmlDaNota(n);
  }
  return {};
}

// One item's ICMS: the group the writer chose and its elements in order.
struct GrupoICMS {
  // The item number counts from 1, as nItem does. The fields may be a selection: most rows leave
  // out orig, and the byte comparison covers what is not listed here.
  int item;
  std::string grupo;
  std::vector<std::pair<std::string, std::string>> campos;
};

const std::vector<GrupoICMS> kRegimeNormal = {
    {1, "ICMS00", {{"orig", "0"}, {"CST", "00"}, {"modBC", "3"}, {"vBC", "100.00"}, {"pICMS", "18.0000"},
                   {"vICMS", "18.00"}}},
    {2, "ICMS10", {{"CST", "10"}, {"vBCFCP", "100.00"}, {"pFCP", "2.0000"}, {"vFCP", "2.00"}, {"modBCST", "4"},
                   {"pMVAST", "40.0000"}, {"vBCST", "140.00"}, {"vICMSST", "7.20"}, {"vFCPST", "0.80"}}},
    {3, "ICMS20", {{"CST", "20"}, {"pRedBC", "33.3333"}, {"vICMSDeson", "6.00"}, {"motDesICMS", "9"}}},
    {4, "ICMS30", {{"CST", "30"}, {"modBCST", "4"}, {"vICMSST", "7.20"}, {"vICMSDeson", "18.00"}}},
    {5, "ICMS40", {{"CST", "40"}, {"vICMSDeson", "18.00"}, {"motDesICMS", "9"}}},
    {6, "ICMS40", {{"CST", "41"}}},
    {7, "ICMS40", {{"CST", "50"}}},
    {8, "ICMS51", {{"CST", "51"}, {"vICMSOp", "18.00"}, {"pDif", "33.3300"}, {"vICMSDif", "6.00"},
                   {"vICMS", "12.00"}, {"pFCPDif", "10.0000"}, {"vFCPDif", "0.20"}, {"vFCPEfet", "1.80"}}},
    {9, "ICMS60", {{"CST", "60"}, {"vBCSTRet", "100.00"}, {"pST", "18.0000"}, {"vICMSSubstituto", "10.00"},
                   {"vICMSSTRet", "8.00"}, {"vFCPSTRet", "2.00"}, {"vICMSEfet", "16.20"}}},
    {10, "ICMS70", {{"CST", "70"}, {"pRedBC", "10.0000"}, {"vFCP", "1.80"}, {"vICMSST", "7.20"},
                    {"vICMSSTDeson", "3.00"}, {"motDesICMSST", "9"}}},
    {11, "ICMS90", {{"CST", "90"}, {"pRedBC", "5.0000"}, {"vFCP", "1.90"}, {"pMVAST", "40.00"}}},
    {12, "ICMSPart", {{"CST", "10"}, {"vICMSST", "7.20"}, {"pBCOp", "100.0000"}, {"UFST", "RJ"}}},
    {13, "ICMSPart", {{"CST", "90"}, {"pMVAST", "40.00"}, {"UFST", "RJ"}}},
    {14, "ICMSST", {{"CST", "41"}, {"vBCSTRet", "100.00"}, {"vICMSSTRet", "8.00"}, {"vBCSTDest", "100.00"},
                    {"vICMSSTDest", "12.00"}}},
    {15, "ICMSST", {{"CST", "60"}, {"vICMSSTDest", "12.00"}}},
};

// CSOSN 103, 300 and 400 share ICMSSN102, and 203 shares ICMSSN202. In item 10 the 2% FCP on a
// vBCST of 67.50 gives 1.35.
const std::vector<GrupoICMS> kSimplesNacional = {
    {1, "ICMSSN101", {{"CSOSN", "101"}, {"pCredSN", "2.5600"}, {"vCredICMSSN", "1.28"}}},
    {2, "ICMSSN102", {{"CSOSN", "102"}}},
    {3, "ICMSSN102", {{"CSOSN", "103"}}},
    {4, "ICMSSN201", {{"CSOSN", "201"}, {"modBCST", "4"}, {"vICMSST", "3.15"}, {"vFCPST", "1.35"},
                      {"vCredICMSSN", "1.28"}}},
    {5, "ICMSSN202", {{"CSOSN", "202"}, {"pMVAST", "35.0000"}, {"pFCPST", "2.0000"}}},
    {6, "ICMSSN202", {{"CSOSN", "203"}}},
    {7, "ICMSSN102", {{"CSOSN", "300"}}},
    {8, "ICMSSN102", {{"CSOSN", "400"}}},
    {9, "ICMSSN500", {{"CSOSN", "500"}, {"vBCSTRet", "50.00"}, {"pST", "18.0000"},
                      {"vICMSSubstituto", "5.00"}, {"vICMSSTRet", "4.00"}}},
    {10, "ICMSSN900", {{"CSOSN", "900"}, {"modBC", "3"}, {"vICMS", "9.00"}, {"vBCST", "67.50"},
                       {"vFCPST", "1.35"}, {"pCredSN", "2.5600"}}},
};

class EscritaNFeGolden : public ::testing::Test {
 protected:
  // The detection mode is global to the process, so the previous one is kept and put back in
  // TearDown; otherwise later tests would run with this one.
  void SetUp() override {
    modo_ = ObterTimeZoneConfGlobal()->ModoDeteccao();
    ObterTimeZoneConfGlobal()->SetModoDeteccao(tzPCN);
  }
  void TearDown() override { ObterTimeZoneConfGlobal()->SetModoDeteccao(modo_); }

  void Conferir(const std::string& nome, const std::vector<GrupoICMS>& grupos) {
    const std::string xml = EscreverFixture(nome);
    ASSERT_FALSE(xml.empty());
    // The temporary stream closes at the end of this statement, so the file is complete before
    // LerGolden opens it. With the variable set, the comparison below therefore reads what was
    // just written.
    if (std::getenv("QUORVI_GRAVAR_GOLDEN")) std::ofstream(CaminhoGolden(nome), std::ios::binary) << xml;
    EXPECT_EQ(xml, LerGolden(nome));

    TLeitor l;
    l.SetArquivo(xml);
    // Extraction narrows level by level: the item's det, its ICMS, then the group inside it. The
    // order matters, since a deeper level is looked up within the one before. A failed ASSERT
    // leaves Conferir, so later items are not read from a wrong level.
    for (const GrupoICMS& g : grupos) {
      SCOPED_TRACE("item " + std::to_string(g.item) + " " + g.grupo);
      ASSERT_FALSE(l.rExtrai(1, "det", "det", g.item).empty());
      EXPECT_EQ(l.rAtributo("nItem", "det").AsString(), std::to_string(g.item));
      ASSERT_FALSE(l.rExtrai(2, "ICMS").empty());
      ASSERT_FALSE(l.rExtrai(3, g.grupo).empty()) << l.Nivel(2);
      // Values are compared as text, so the number of decimals counts: 40.00 and 40.0000 are
      // different results.
      for (const auto& [tag, esperado] : g.campos) EXPECT_EQ(l.rCampo(tcStr, tag).AsString(), esperado) << tag;
    }
  }

 private:
  TTimeZoneModoDeteccao modo_{};
};

TEST_F(EscritaNFeGolden, RegimeNormalUmItemPorGrupoICMS) { Conferir("nfe_normal_cst", kRegimeNormal); }
TEST_F(EscritaNFeGolden, SimplesNacionalUmItemPorGrupoICMS) { Conferir("nfe_simples_csosn", kSimplesNacional); }
// With no groups listed, the byte comparison alone decides this case.
TEST_F(EscritaNFeGolden, NFCeComPagamentosETroco) { Conferir("nfce_simples_pagamentos", {}); }

}  // namespace
