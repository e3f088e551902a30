// The NF-e TXT layouts: their size and form per version, and the records the
// generator emits from them while the writer's groups and elements of the head
// of a note are written.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VURuGerador.h"
#include "VURuLayoutTXT.h"

namespace {

using enum TVURuTipoCampo;

std::vector<std::string> Linhas(const std::string& texto) {
  std::vector<std::string> r;
  std::string atual;
  for (char c : texto) {
    if (c == '\r' || c == '\n') {
      if (!atual.empty()) r.push_back(atual);
      atual.clear();
    } else {
      atual.push_back(c);
    }
  }
  if (!atual.empty()) r.push_back(atual);
  return r;
}

TEST(LayoutTXT, EachVersionHasItsRecordLinesAndOtherVersionsNone) {
  struct Caso {
    const char* versao;
    std::size_t linhas;
    const char* primeira;
  };
  const Caso casos[] = {
      {"4.00", 130, "<B>   NOTA FISCAL|1"},
      {"3.10", 118, "<B>   NOTA FISCAL|1"},
      {"2.00", 105, "<B01>   NOTA FISCAL|1"},
      {"1.10", 87, "<B01>   NOTA FISCAL|1"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.versao);
    const std::vector<std::string> l = Linhas(ObterLayoutTXT(c.versao));
    ASSERT_EQ(l.size(), c.linhas);
    EXPECT_EQ(l[0], c.primeira);
    EXPECT_EQ(l[1], std::string("<B01>   A|") + c.versao + "|^ID^");
    for (const std::string& linha : l) {
      EXPECT_EQ(linha[0], '<');
      // Upper case throughout, placeholders included.
      for (char ch : linha) EXPECT_FALSE(ch >= 'a' && ch <= 'z') << linha;
    }
  }
  EXPECT_EQ(Linhas(ObterLayoutTXT("4.00"))[2].substr(0, 21), "<B01>   B|CUF\xC2\xA8|CNF\xC2\xA8");
  // A record of no field ends with the separator.
  EXPECT_NE(ObterLayoutTXT("4.00").find("<N01>   N|\r\n"), std::string::npos);
  EXPECT_EQ(ObterLayoutTXT("3.00"), "");
  EXPECT_EQ(ObterLayoutTXT(""), "");
}

// The head of a note as the writer writes it: ide (B01) and emit (C01) with the
// emitter's CNPJ or CPF, then the end of the run.
std::string TxtDaCabeca(const std::string& versao, const std::string& campoDoc, const std::string& doc,
                        const std::string& nome = "BAR") {
  TGerador g;
  g.LayoutArquivoTXT().SetText(ObterLayoutTXT(versao));
  g.wGrupo("infNFe versao=\"" + versao + "\" Id=\"NFe3524\"");
  g.wGrupo("ide", "B01");
  g.wCampo(tcInt, "B02", "cUF", 2, 2, 1, 35);
  g.wCampo(tcStr, "B04", "natOp", 1, 60, 1, "VENDA");
  g.wGrupo("/ide");
  g.wGrupo("emit", "C01");
  g.wCampo(tcStr, campoDoc == "CNPJ" ? "C02" : "C02a", campoDoc, 11, 14, 1, doc);
  g.wCampo(tcStr, "C03", "xNome", 2, 60, 1, nome);
  g.wGrupo("/emit");
  g.wGrupo("/infNFe");
  g.gtAjustarRegistros("NFe3524");
  return g.ArquivoFormatoTXT();
}

TEST(LayoutTXT, HeadOfANoteGivesRecordsAtoC02InOrder) {
  // 4.00: B has 22 fields, the group id of NOTA FISCAL is carried by no group.
  EXPECT_EQ(Linhas(TxtDaCabeca("4.00", "CNPJ", "12345678000195")),
            (std::vector<std::string>{"A|4.00|NFe3524", "B|35||VENDA" + std::string(19, '|'),
                                      "C|BAR||||||", "C02|12345678000195"}));
  // A CPF fills C02a, which keeps its lower-case letter; C02 is dropped.
  EXPECT_EQ(Linhas(TxtDaCabeca("4.00", "CPF", "52998224725"))[3], "C02a|52998224725");
  // 2.00 opens with NOTA FISCAL, and its B has indPag and the separate times.
  const std::vector<std::string> v2 = Linhas(TxtDaCabeca("2.00", "CNPJ", "12345678000195"));
  ASSERT_EQ(v2.size(), 5u);
  EXPECT_EQ(v2[0], "NOTA FISCAL|1");
  EXPECT_EQ(v2[1], "A|2.00|NFe3524");
  EXPECT_EQ(v2[2], "B|35||VENDA" + std::string(18, '|'));
  // No layout for the version: no TXT.
  EXPECT_EQ(TxtDaCabeca("3.00", "CNPJ", "12345678000195"), "");
}

// The layout's separators inside a value ("|", the placeholder's "¨", a line
// break) become blanks: every record keeps its field count and stays one line.
TEST(LayoutTXT, SeparatorsInAValueNeitherShiftFieldsNorSplitTheRecord) {
  const struct {
    const char* nome;
    const char* registro;
  } casos[] = {
      {"RESTAURANTE|EXEMPLO", "C|RESTAURANTE EXEMPLO||||||"},
      {"BAR \xC2\xA8|CEAN\xC2\xA8", "C|BAR   CEAN ||||||"},
      {"BAR\r\nC02|99", "C|BAR  C02 99||||||"},
      {"CAF\xC3\x89 \xC2\xB4", "C|CAF\xC3\x89 \xC2\xB4||||||"},  // other Latin-1 text untouched
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::vector<std::string> l = Linhas(TxtDaCabeca("4.00", "CNPJ", "12345678000195", c.nome));
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[2], c.registro);
    EXPECT_EQ(l[3], "C02|12345678000195");
  }
}

}  // namespace
