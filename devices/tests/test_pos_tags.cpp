// The tag processor with the POS printer's tag table and handlers that mark
// what they were asked to translate: S(tag) for a simple tag, B(tag:content)
// for a block.

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "VURuPosPrinterTags.h"

namespace {

struct Tags : ::testing::Test {
  TVURuTagProcessor p;
  std::vector<std::string> pedacos;
  Tags() {
    AdicionarTagsPosPrinter(p);
    p.OnTraduzirTag = [](const AnsiString& t, AnsiString& r) { r = "S(" + t + ")"; };
    p.OnTraduzirTagBloco = [](const AnsiString& t, const AnsiString& c, AnsiString& r) { r = "B(" + t + ":" + c + ")"; };
    p.OnAdicionarBlocoResposta = [this](const AnsiString& c) { pedacos.push_back(c); };
  }
};

TEST(Tag, NameIsNormalised) {
  struct Caso {
    const char* entrada;
    const char* nome;
  } casos[] = {{"n", "<n>"}, {"<n", "<n>"}, {" <N> ", "<n>"}, {"n>", "<n>"}, {"</CE>", "</ce>"}, {"", "<>"}};
  for (const auto& c : casos) {
    TVURuTag t;
    t.SetNome(c.entrada);
    EXPECT_EQ(t.Nome(), c.nome) << c.entrada;
    EXPECT_EQ(t.Tamanho(), static_cast<int>(std::string(c.nome).size()));
  }
  TVURuTag t;
  EXPECT_FALSE(t.EhBloco);
  EXPECT_EQ(t.Sequencia, 0);
}

TEST_F(Tags, Decoding) {
  struct Caso {
    const char* entrada;
    const char* saida;
  } casos[] = {
      {"", ""},
      {"abc", "abc"},
      {"<n>x</n>", "S(<n>)xS(</n>)"},
      {"<N>x</N>", "S(<n>)xS(</n>)"},
      {"< n>x", "< n>x"},                 // blanks inside the brackets: another, unknown tag
      {"a < b", "a < b"},                 // "<" without a later ">"
      {"a > b", "a > b"},
      {"a<b<n>c", "a<bS(<n>)c"},          // of two "<" the second starts the tag
      {"<XYZ>q", "<xyz>q"},               // unknown tags come back in lower case
      {"<ce>abc", "abc"},                 // unclosed block: opening tag dropped
      {"<ce>a<n>b", "aS(<n>)b"},          // ... and the rest decoded as text
      {"<ce>a<ce>b</ce>c</ce>", "B(<ce>:ab)cS(</ce>)"},
      {"<ce><n>x</n></ce>", "B(<ce>:S(<n>)xS(</n>))"},
      {"<CODE128>AbC</Code128>", "B(<code128>:AbC)"},
      {"<ignorar_tags><n>x</n></ignorar_tags>", "<n>x</n>"},
      {"<ignorar_tags>a<ce>b</ce></ignorar_tags>", "a<ce>b</ce>"},
      {"1<ean13>789</ean13>2<qrcode>q</qrcode>3", "1B(<ean13>:789)2B(<qrcode>:q)3"},
      {"<ad>x</ad></ad>", "B(<ad>:x)S(</ad>)"},
      {"<b>>", "<b>>"},
  };
  for (const auto& c : casos) EXPECT_EQ(p.DecodificarTagsFormatacao(c.entrada), c.saida) << c.entrada;
}

TEST_F(Tags, ABlockHandlerSeesWhereItsTextLiesAndWhetherItHoldsASymbol) {
  struct Visto {
    std::string texto;  // the content's text ranges, joined by "|"
    bool simbolo;
    std::vector<std::string> abertos;
  };
  std::map<std::string, Visto> vistos;
  p.OnTraduzirTagBloco = [&](const AnsiString& t, const AnsiString& c, AnsiString& r) {
    Visto v{"", p.MapaDoBloco().TemSimbolo, p.BlocosAbertos()};
    for (const auto& [i, f] : p.MapaDoBloco().Texto) v.texto += (v.texto.empty() ? "" : "|") + c.substr(i, f - i);
    vistos[t] = v;
    r = t == "<qrcode>" ? "QR" : c;
  };
  p.DecodificarTagsFormatacao("<ce>a<n>b</n><ignorar_tags><</ignorar_tags><xyz></linha_simples></ce>");
  // Style tags give no text; an escaped "<", an unknown tag and a line tag do.
  EXPECT_EQ(vistos["<ce>"].texto, "a|b|<<xyz>S(</linha_simples>)");
  EXPECT_FALSE(vistos["<ce>"].simbolo);
  vistos.clear();
  p.DecodificarTagsFormatacao("<ad>x<ce>y<qrcode>q</qrcode></ce></ad>");
  EXPECT_TRUE(vistos["<ce>"].simbolo);
  EXPECT_TRUE(vistos["<ad>"].simbolo);  // also through an inner block
  EXPECT_EQ(vistos["<ad>"].texto, "x");
  EXPECT_EQ(vistos["<qrcode>"].abertos, (std::vector<std::string>{"<ad>", "<ce>"}));
  EXPECT_TRUE(p.BlocosAbertos().empty());
}

TEST_F(Tags, SwitchesOffTranslationOrTags) {
  const AnsiString texto = "<N>a</n><ce>b<n>c</ce><xyz>";
  p.TraduzirTags = false;
  EXPECT_EQ(p.DecodificarTagsFormatacao(texto), texto);
  EXPECT_TRUE(pedacos.empty());
  p.TraduzirTags = true;
  p.IgnorarTags = true;
  // Simple tags vanish, blocks give their raw content, unknown tags stay.
  EXPECT_EQ(p.DecodificarTagsFormatacao(texto), "ab<n>c<xyz>");
}

TEST_F(Tags, WithoutHandlersKnownTagsVanishAndBlocksKeepRawContent) {
  TVURuTagProcessor q;
  AdicionarTagsPosPrinter(q);
  EXPECT_EQ(q.DecodificarTagsFormatacao("x<n>y</n><ce>a<n>b</ce>"), "xya<n>b");
}

TEST_F(Tags, OnlyOuterPiecesAreReported) {
  EXPECT_EQ(p.DecodificarTagsFormatacao("ab<n>cd<ce>x<n>y</ce>"), "abS(<n>)cdB(<ce>:xS(<n>)y)");
  EXPECT_EQ(pedacos, (std::vector<std::string>{"ab", "S(<n>)", "cd", "B(<ce>:xS(<n>)y)"}));
  pedacos.clear();
  p.DecodificarTagsFormatacao("plain text");
  EXPECT_EQ(pedacos, std::vector<std::string>{"plain text"});
}

TEST_F(Tags, HandlerExceptionPassesThroughAndNestingIsRestored) {
  int chamadas = 0;
  p.OnTraduzirTagBloco = [&](const AnsiString&, const AnsiString&, AnsiString&) {
    if (chamadas++ == 0) throw std::runtime_error("falha do dono");
  };
  EXPECT_THROW(p.DecodificarTagsFormatacao("<ce><n>a</ce>"), std::runtime_error);
  // Back at the outer level: pieces are reported again.
  p.DecodificarTagsFormatacao("z<n>");
  EXPECT_EQ(pedacos, (std::vector<std::string>{"z", "S(<n>)"}));
}

TEST_F(Tags, ManyUnclosedBlocksStayLinear) {
  // Each unclosed opening tag would otherwise rescan the rest of the text.
  std::string texto;
  for (int i = 0; i < 20000; ++i) texto += "<ce>a";
  EXPECT_EQ(p.DecodificarTagsFormatacao(texto), std::string(20000, 'a'));
}

TEST_F(Tags, TagList) {
  TStringList l;
  p.RetornarTags(l, false);
  ASSERT_EQ(l.Count(), 78);
  EXPECT_EQ(l[0], "<e>");
  EXPECT_EQ(l[77], "<ignorar_tags>");
  EXPECT_EQ(l[51], "<qrcode>");
  EXPECT_EQ(l[56], "<qrcode>");
  p.RetornarTags(l, true);
  EXPECT_EQ(l[4], "<n> - Liga Negrito");
  EXPECT_EQ(l[35], "<ce> - Bloco - Texto Centralizado");
  EXPECT_EQ(l[61], "<mp> - Liga Modo de Impressão em Página (em memória)");
  EXPECT_EQ(l[77], "<ignorar_tags> - Bloco - Ignora todas as Tags contidas no Bloco");
  for (int i = 0; i < p.Tags().Count(); ++i) EXPECT_EQ(p.Tags().Objects(i)->Sequencia, i + 1);
  // The duplicate entry is listed, the lookup finds the first.
  const TVURuTag* q = p.Tags().AcharTag("<QRCODE>");
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->Sequencia, 52);
  EXPECT_EQ(q->Ajuda, "Cod.Barras QrCode");
  EXPECT_EQ(p.Tags().AcharTag("</ean13>"), nullptr);  // closing forms of blocks are not registered
  EXPECT_FALSE(p.Tags().AcharTag("</ce>")->EhBloco);
  EXPECT_TRUE(p.Tags().AcharTag("<ce>")->EhBloco);
}

TEST(TagProcessor, AddTagsTakesHelpByIndex) {
  TVURuTagProcessor p;
  p.AddTags({"x", "<y>", "Z"}, {"ajuda x"}, true);
  ASSERT_EQ(p.Tags().Count(), 3);
  EXPECT_EQ(p.Tags().Objects(0)->Ajuda, "ajuda x");
  EXPECT_EQ(p.Tags().Objects(2)->Nome(), "<z>");
  EXPECT_EQ(p.Tags().Objects(2)->Ajuda, "");
  EXPECT_TRUE(p.Tags().Objects(1)->EhBloco);
  // A tag renamed after it was found is no longer found by its old name.
  ASSERT_NE(p.Tags().AcharTag("<x>"), nullptr);
  p.Tags().Objects(0)->SetNome("w");
  EXPECT_EQ(p.Tags().AcharTag("<x>"), nullptr);
  EXPECT_EQ(p.Tags().AcharTag("<w>"), p.Tags().Objects(0));
}

}  // namespace
