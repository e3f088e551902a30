#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "VURuGerador.h"
#include "VURuLeitor.h"
#include "VURuUtilNumeros.h"
#include "xml_bem_formado.h"

using enum TVURuTipoCampo;

namespace {

TDateTime DH(int a, unsigned m, unsigned d, int h = 0, int mi = 0, int s = 0) {
  using namespace std::chrono;
  auto dias = (sys_days(year(a) / month(m) / day(d)) - sys_days(year(1899) / December / 30)).count();
  return double(dias) + (h * 3600 + mi * 60 + s) / 86400.0;
}

struct Item {
  int nItem;
  std::string cProd, xProd, NCM, uCom;
  double qCom, vUnCom, vProd;
  int CFOP;
  std::string infAdProd;
};

std::vector<Item> Itens() {
  return {
      {1, "001", "Cerveja 600ml", "22030000", "UN", 2, 12.5, 25, 5102, ""},
      {2, "002", "Porção de fritas & molho", "20052000", "PC", 1, 32.9, 32.9, 5102, "sem sal <pouco>"},
      {3, "003", "Água \"com gás\"", "22011000", "UN", 3, 4.25, 12.75, 5405, ""},
  };
}

// An NF-e shaped document written by the writer.
std::string Documento() {
  TGerador g;
  g.FIgnorarTagNivel = "|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|";
  g.wTexto("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  g.wGrupo("NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
  g.wGrupo("infNFe versao=\"4.00\" Id=\"NFe35250311222333000181550010000000011000000010\"");
  g.wGrupo("ide", "B01");
  g.wCampo(tcInt, "B02", "cUF", 2, 2, 1, 35);
  g.wCampo(tcStr, "B04", "natOp", 1, 60, 1, "VENDA AO CONSUMIDOR");
  g.wCampo(tcInt, "B08", "nNF", 1, 9, 1, 1);
  g.wCampo(tcDatHor, "B09", "dhEmi", 19, 25, 1, DH(2025, 3, 7, 20, 15, 30));
  g.wCampo(tcDat, "B10", "dSaiEnt", 10, 10, 0, 0.0);  // optional and empty: absent
  g.wGrupo("/ide");
  g.wGrupo("emit", "C01");
  g.wCampoCNPJCPF("C02", "C02a", "11.222.333/0001-81");
  g.wCampo(tcStr, "C03", "xNome", 2, 60, 1, "Bar & Restaurante D'Ouro");
  g.wGrupo("/emit");
  for (const Item& it : Itens()) {
    g.wGrupo("det nItem=\"" + std::to_string(it.nItem) + "\"", "H01");
    g.wGrupo("prod", "I01");
    g.wCampo(tcStr, "I02", "cProd", 1, 60, 1, it.cProd);
    g.wCampo(tcStr, "I04", "xProd", 1, 120, 1, it.xProd);
    g.wCampo(tcStr, "I05", "NCM", 2, 8, 1, it.NCM);
    g.wCampo(tcInt, "I08", "CFOP", 4, 4, 1, it.CFOP);
    g.wCampo(tcStr, "I09", "uCom", 1, 6, 1, it.uCom);
    g.wCampo(tcDe4, "I10", "qCom", 1, 15, 1, it.qCom);
    g.wCampo(tcDe10, "I10a", "vUnCom", 1, 21, 1, it.vUnCom);
    g.wCampo(tcDe2, "I11", "vProd", 1, 15, 1, it.vProd);
    g.wGrupo("/prod");
    g.wCampo(tcStr, "V01", "infAdProd", 1, 500, 0, it.infAdProd);
    g.wGrupo("/det");
  }
  g.wGrupo("total", "W01");
  g.wGrupo("ICMSTot", "W02");
  g.wCampo(tcDe2, "W16", "vProd", 1, 15, 1, 70.65);
  g.wCampo(tcDe2, "W17", "vDesc", 1, 15, 1, -0.0);
  g.wGrupo("/ICMSTot");
  g.wGrupo("/total");
  g.wGrupo("pag", "YA01");
  g.wGrupo("detPag", "YA01a");
  g.wCampo(tcStr, "YA02", "tPag", 2, 2, 1, "01");
  g.wCampo(tcDe2, "YA03", "vPag", 1, 15, 1, 70.65);
  g.wGrupo("/detPag");
  g.wGrupo("/pag");
  g.wGrupo("/infNFe");
  g.wGrupo("/NFe");
  EXPECT_TRUE(g.ListaDeAlertas().empty()) << g.ListaDeAlertasTexto();
  return g.ArquivoFormatoXML();
}

}  // namespace

TEST(Leitor, DocumentoEscritoELidoCampoACampo) {
  const std::string xml = Documento();
  ASSERT_EQ(ErrosXmllint(xml), "");
  TLeitor l;
  l.SetArquivo(xml);

  ASSERT_NE(l.rExtrai(1, "infNFe"), "");
  EXPECT_EQ(l.rAtributo("Id", "infNFe").AsString(), "NFe35250311222333000181550010000000011000000010");
  EXPECT_EQ(l.rAtributo("versao").AsString(), "4.00");

  l.rExtrai(2, "ide");
  EXPECT_EQ(l.rCampo(tcInt, "cUF").AsInteger(), 35);
  EXPECT_EQ(l.rCampo(tcStr, "natOp").AsString(), "VENDA AO CONSUMIDOR");
  EXPECT_EQ(l.rCampo(tcInt, "nNF").AsInteger(), 1);
  EXPECT_DOUBLE_EQ(l.rCampo(tcDatHor, "dhEmi").AsDateTime(), DH(2025, 3, 7, 20, 15, 30));
  EXPECT_EQ(l.rCampo(tcDat, "dSaiEnt").AsDateTime(), 0.0);

  l.rExtrai(2, "emit");
  EXPECT_EQ(l.rCampoCNPJCPF(), "11222333000181");
  EXPECT_EQ(l.rCampo(tcStr, "xNome").AsString(), "Bar & Restaurante D'Ouro");
  EXPECT_EQ(l.rCampo(tcEsp, "xNome").AsString(), "Bar &amp; Restaurante D&#39;Ouro");

  const auto itens = Itens();
  for (std::size_t i = 0; i < itens.size(); ++i) {
    SCOPED_TRACE(i);
    const Item& it = itens[i];
    ASSERT_NE(l.rExtrai(2, "det", "", int(i) + 1), "");
    EXPECT_EQ(l.rAtributo("nItem", "det").AsInteger(), it.nItem);
    EXPECT_EQ(l.rCampo(tcStr, "infAdProd").AsString(),
              it.infAdProd.empty() ? "" : std::string("sem sal <pouco>"));
    l.rExtrai(3, "prod");
    EXPECT_EQ(l.rCampo(tcStr, "cProd").AsString(), it.cProd);
    // Accents were folded on the way in.
    std::string esperado = it.xProd;
    if (i == 1) esperado = "Porcao de fritas & molho";
    if (i == 2) esperado = "Agua \"com gas\"";
    EXPECT_EQ(l.rCampo(tcStr, "xProd").AsString(), esperado);
    EXPECT_EQ(l.rCampo(tcStr, "NCM").AsString(), it.NCM);
    EXPECT_EQ(l.rCampo(tcInt, "CFOP").AsInteger(), it.CFOP);
    EXPECT_EQ(l.rCampo(tcStr, "uCom").AsString(), it.uCom);
    EXPECT_DOUBLE_EQ(l.rCampo(tcDe4, "qCom").AsFloat(), it.qCom);
    EXPECT_DOUBLE_EQ(l.rCampo(tcDe10, "vUnCom").AsFloat(), it.vUnCom);
    EXPECT_DOUBLE_EQ(l.rCampo(tcDe2, "vProd").AsFloat(), it.vProd);
  }
  EXPECT_EQ(l.rExtrai(2, "det", "", 4), "");

  l.rExtrai(2, "total");
  l.rExtrai(3, "ICMSTot");
  EXPECT_DOUBLE_EQ(l.rCampo(tcDe2, "vProd").AsFloat(), 70.65);
  EXPECT_EQ(l.rCampo(tcDe2, "vDesc").AsFloat(), 0.0);
  l.rExtrai(2, "pag");
  l.rExtrai(3, "detPag");
  EXPECT_EQ(l.rCampo(tcStr, "tPag").AsString(), "01");
  EXPECT_DOUBLE_EQ(l.rCampo(tcDe2, "vPag").AsFloat(), 70.65);
}

TEST(Leitor, ExtracaoDeGrupos) {
  TLeitor l;
  l.SetArquivo("<a><g></g><g><x>2</x></g><g><x>3</x></g>"
               "<det nItem=\"1\"><x>d1</x></det><det nItem=\"2\"><x>d2</x></det></a>");
  // item 2 is the second group even when the first is empty
  EXPECT_EQ(l.rExtrai(1, "g", "", 2), "<g><x>2</x></g>");
  EXPECT_EQ(l.Grupo(), "<g><x>2</x></g>");
  EXPECT_EQ(l.rExtrai(1, "g", "", 1), "<g></g>");
  EXPECT_EQ(l.rExtrai(1, "g", "", 3), "<g><x>3</x></g>");
  // an opening tag with attributes is found through the blank after the name
  EXPECT_EQ(l.rExtrai(1, "det", "", 2), "<det nItem=\"2\"><x>d2</x></det>");
  // attribute text in the start tag, the closing by name
  EXPECT_EQ(l.rExtrai(1, "det nItem=\"1\"", "det"), "<det nItem=\"1\"><x>d1</x></det>");
  // case matters here; a missing group empties the group and keeps the level
  EXPECT_EQ(l.rExtrai(1, "G"), "");
  EXPECT_EQ(l.Grupo(), "");
  EXPECT_EQ(l.Nivel(1), "<det nItem=\"1\"><x>d1</x></det>");
  EXPECT_EQ(l.rExtrai(1, "nada"), "");
  // levels nest
  l.rExtrai(1, "a");
  EXPECT_EQ(l.rExtrai(2, "g", "", 3), "<g><x>3</x></g>");
  EXPECT_EQ(l.rExtrai(3, "x"), "<x>3</x>");
  EXPECT_EQ(l.Nivel(0), l.Arquivo());
  EXPECT_THROW(l.rExtrai(0, "a"), Exception);
  EXPECT_THROW(l.rExtrai(11, "a"), Exception);
}

// Reading items in any order gives what a fresh reader gives: the cursor that
// speeds up reading items in turn must never change a result.
TEST(Leitor, ItensEmQualquerOrdem) {
  std::string doc = "<r>";
  for (int i = 1; i <= 12; ++i) {
    doc += "<det nItem=\"" + std::to_string(i) + "\"><v>" + std::to_string(i * 10) + "</v></det>";
    if (i % 4 == 0) doc += "<obs>x</obs>";
  }
  doc += "</r>";
  auto sozinho = [&](int nivel, int item, const char* tag) {
    TLeitor f;
    f.SetArquivo(doc);
    if (nivel == 2) f.rExtrai(1, "r");
    return f.rExtrai(nivel, tag, "", item);
  };
  TLeitor l;
  l.SetArquivo(doc);
  const int ordem[] = {1, 2, 3, 3, 5, 4, 12, 13, 14, 1, 7, 8, 0, -1, 9};
  for (int item : ordem) {
    SCOPED_TRACE(item);
    EXPECT_EQ(l.rExtrai(1, "det", "", item), sozinho(1, item, "det"));
    EXPECT_EQ(l.rExtrai(1, "obs", "", item % 4), sozinho(1, item % 4, "obs"));
  }
  // Through a level that is extracted again, and after the document changes.
  l.rExtrai(1, "r");
  for (int item : ordem) EXPECT_EQ(l.rExtrai(2, "det", "", item), sozinho(2, item, "det"));
  l.rExtrai(2, "det", "", 6);
  doc.replace(doc.find("<v>60</v>"), 9, "<v>66</v>");
  l.SetArquivo(doc);
  l.rExtrai(1, "r");
  EXPECT_EQ(l.rExtrai(2, "det", "", 6), "<det nItem=\"6\"><v>66</v></det>");
}

TEST(Leitor, CamposTiposEParada) {
  TLeitor l;
  l.SetGrupo("<g><ID>7</ID><Neg>-12.5</Neg><vazio></vazio><x>&lt;b&gt; &amp;amp; &#xE9;</x>"
             "<cd><![CDATA[a &lt; b]]></cd><minusc>abc</minusc><vItem moeda=\"BRL\">10.50</vItem>"
             "<sub><ID>9</ID></sub><after>depois</after></g>");
  EXPECT_EQ(l.rCampo(tcInt, "ID").AsInteger(), 7);
  // Not an integer: refused, never read as another number (dropping the sign and
  // the point once made 125 of it).
  EXPECT_THROW(l.rCampo(tcInt, "Neg"), Exception);
  EXPECT_EQ(l.rCampo(tcInt, "vazio").AsInteger(), 0);
  EXPECT_EQ(l.rCampo(tcInt, "ausente").AsInteger(), 0);
  EXPECT_DOUBLE_EQ(l.rCampo(tcDe2, "Neg").AsFloat(), -12.5);
  EXPECT_EQ(l.rCampo(tcDe2, "ausente").AsFloat(), 0.0);
  // each entity is decoded once: "&amp;amp;" is the text "&amp;"
  EXPECT_EQ(l.rCampo(tcStr, "x").AsString(), "<b> &amp; \xC3\xA9");
  EXPECT_EQ(l.rCampo(tcEsp, "x").AsString(), "&lt;b&gt; &amp;amp; &#xE9;");
  EXPECT_EQ(l.rCampo(tcStr, "cd").AsString(), "a &lt; b");
  // names ignore case; the content keeps its own
  EXPECT_EQ(l.rCampo(tcStr, "MINUSC").AsString(), "abc");
  // an element with attributes
  EXPECT_DOUBLE_EQ(l.rCampo(tcDe2, "vItem").AsFloat(), 10.5);
  // stop tag: a field that comes only after it is empty, one before it is read
  EXPECT_EQ(l.rCampo(tcStr, "after", "sub").AsString(), "");
  EXPECT_EQ(l.rCampo(tcStr, "minusc", "sub").AsString(), "abc");
  EXPECT_EQ(l.rCampo(tcStr, "after", "semParada").AsString(), "depois");
  // the three types the reader cannot read
  for (TVURuTipoCampo t : {tcBoolStr, tcStrOrig, tcNumStr}) {
    try {
      l.rCampo(t, "minusc");
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Tag <MINUSC> com conteúdo inválido. abc");
    }
  }
}

// Amounts read straight from the text give what the platform's reading of
// numbers gives, whatever the text.
TEST(Leitor, ValoresComoAPlataformaLe) {
  const std::string textos[] = {"2.50", "-.5", "+3", "5.", "1,5", "1.234,56", "1,234.56", "1e3", "--1", "-",
                                ".", "abc", "7 8", "0." + std::string(400, '0') + "1", std::string(320, '9'),
                                "00012.3400", "-0", "12.3.4"};
  for (const std::string& t : textos) {
    SCOPED_TRACE(t);
    TLeitor l;
    l.SetGrupo("<g><v> " + t + " </v></g>");
    const double lido = l.rCampo(tcDe4, "v").AsFloat();
    const double plataforma = TextoParaFloatPadrao(t, 0);
    EXPECT_EQ(std::signbit(lido), std::signbit(plataforma));
    EXPECT_EQ(lido, plataforma);
  }
}

// A part of a level read as that level's whole text: the levels below it and
// their fields come from that part, and extracting items in turn elsewhere is
// not disturbed; a group set to the whole text is read like it.
TEST(Leitor, TrechoDeUmNivel) {
  const std::string doc = "<r><det nItem=\"1\"><p><v>1</v></p></det><det nItem=\"2\"><p><v>2</v></p></det>"
                          "<det nItem=\"3\"><p><v>3</v></p></det></r>";
  TLeitor l;
  l.SetArquivo(doc);
  EXPECT_EQ(l.rExtrai(1, "det", "", 1), "<det nItem=\"1\"><p><v>1</v></p></det>");
  const std::size_t segundo = doc.find("<det nItem=\"2\"");
  const std::size_t terceiro = doc.find("<det nItem=\"3\"");
  EXPECT_EQ(l.rExtraiTrecho(1, segundo, terceiro - segundo, "det nItem=\"2\"", "det"),
            "<det nItem=\"2\"><p><v>2</v></p></det>");
  EXPECT_EQ(l.rExtrai(2, "p"), "<p><v>2</v></p>");
  EXPECT_EQ(l.rCampo(tcInt, "v").AsInteger(), 2);
  // Only what is inside the part is found.
  EXPECT_EQ(l.rExtraiTrecho(1, segundo, terceiro - segundo, "det nItem=\"3\"", "det"), "");
  EXPECT_EQ(l.rExtraiTrecho(1, doc.size() + 5, 10, "det"), "");
  EXPECT_EQ(l.rExtrai(1, "det", "", 2), "<det nItem=\"2\"><p><v>2</v></p></det>");
  EXPECT_EQ(l.rExtrai(1, "det", "", 3), "<det nItem=\"3\"><p><v>3</v></p></det>");
  l.SetGrupo(l.Arquivo());
  EXPECT_EQ(l.rCampo(tcInt, "v").AsInteger(), 1);
  EXPECT_EQ(l.rCampo(tcStr, "P").AsString(), "<v>1</v>");
  l.SetArquivo("<r><v>9</v></r>");
  EXPECT_EQ(l.rCampo(tcInt, "v").AsInteger(), 1);
}

// The index answers what a scan of the text would: candidates that differ in
// letter case, longer names, a tag left open and a part that ends inside a tag.
TEST(Leitor, AcharNoArquivoComoUmaBusca) {
  const std::string doc =
      "<r><DET nItem=\"0\"></DET><detalhe nItem=\"9\"></detalhe><det nItem=\"1\"><x>a</x></det>"
      "<det  nItem=\"2\"></det ><ns:det nItem=\"3\"></ns:det><det nItem=\"4\"></det><det nItem=\"5\"</r>";
  TLeitor l;
  l.SetArquivo(doc);
  for (std::string_view padrao : {"<det nItem=", "</det>", "</DET>", "<det ", "</det ", "<ns:", "<x>", "<total", "nItem="}) {
    for (std::size_t desde : {std::size_t(0), std::size_t(5), std::size_t(60), doc.size()}) {
      for (std::size_t ate : {doc.size(), doc.find("<det nItem=\"4\"") + 5, std::size_t(20)}) {
        const std::size_t p = desde < ate ? std::string_view(doc).substr(0, ate).find(padrao, desde) : std::string::npos;
        EXPECT_EQ(l.AcharNoArquivo(padrao, desde, ate), p) << padrao << " " << desde << " " << ate;
      }
    }
  }
}

// A name asked for from the same place with other letters is another name.
TEST(Leitor, NomeNoMesmoLugarComOutrasLetras) {
  TLeitor l;
  l.SetArquivo("<r><vBC>1.50</vBC><CST>60</CST><vPIS>2</vPIS></r>");
  l.rExtrai(1, "r");
  std::string nome = "vBC";
  EXPECT_DOUBLE_EQ(l.rCampo(tcDe2, nome).AsFloat(), 1.5);
  nome = "CST";
  EXPECT_EQ(l.rCampo(tcStr, nome).AsString(), "60");
  nome = "xyz";
  EXPECT_EQ(l.rCampo(tcStr, nome).AsString(), "");
  nome = "vBC";
  EXPECT_DOUBLE_EQ(l.rCampo(tcDe2, nome).AsFloat(), 1.5);
  // The same place and letters in a new text are looked up in that text.
  l.SetArquivo("<r><vPIS>7</vPIS><vBC>3</vBC></r>");
  l.rExtrai(1, "r");
  EXPECT_DOUBLE_EQ(l.rCampo(tcDe2, nome).AsFloat(), 3);
}

TEST(Leitor, DatasEHoras) {
  struct Caso {
    TVURuTipoCampo tipo;
    const char* texto;
    TDateTime esperado;
  } casos[] = {
      {tcDat, "2025-03-07", DH(2025, 3, 7)},
      {tcDatCFe, "20250307", DH(2025, 3, 7)},
      {tcDatVcto, "07/03/2025", DH(2025, 3, 7)},
      {tcHor, "08:09:10", DH(1899, 12, 30, 8, 9, 10)},
      {tcHorCFe, "080910", DH(1899, 12, 30, 8, 9, 10)},
      {tcDatHor, "2025-03-07T08:09:10-03:00", DH(2025, 3, 7, 8, 9, 10)},
      {tcDatHor, "2025-03-07T08:09", DH(2025, 3, 7, 8, 9, 0)},  // seconds default to 0
      {tcDatHor, "07/03/2025 08:09:10", DH(2025, 3, 7, 8, 9, 10)},
      {tcDatHor, "07/03/2025T08:09:10", DH(2025, 3, 7, 8, 9, 10)},
      {tcDatHor, "07/03/202508:09:10", DH(2025, 3, 7, 8, 9, 10)},
      {tcDatHorCFe, "20251231235959", DH(2025, 12, 31, 23, 59, 59)},
      {tcDat, "", 0},
      {tcDatHor, "", 0},
  };
  TLeitor l;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    l.SetGrupo(std::string("<d>") + c.texto + "</d>");
    EXPECT_NEAR(l.rCampo(c.tipo, "d").AsDateTime(), c.esperado, 1e-9);
  }
  l.SetGrupo("<g></g>");
  EXPECT_EQ(l.rCampo(tcDat, "d").AsDateTime(), 0.0);  // absent: the zero date, no error
  // Dates that do not exist or are not numbers raise the conversion error.
  for (const char* ruim : {"2025-02-30", "2025-xx-01", "2025-03-07T25:00:00", "2025-03-07"}) {
    SCOPED_TRACE(ruim);
    l.SetGrupo(std::string("<d>") + ruim + "</d>");
    EXPECT_THROW(l.rCampo(tcDatHor, "d"), EConvertError);
  }
  l.SetGrupo("<d>2025-02-30</d>");
  EXPECT_THROW(l.rCampo(tcDat, "d"), EConvertError);
}

TEST(Leitor, AtributosENamespaces) {
  TLeitor l;
  l.SetArquivo(
      "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
      "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao = '4.00' Id=\"NFe1\">"
      "<det nItem=\"1\"><prod><xProd>A</xProd></prod></det></infNFe></NFe>"
      "<protNFe versao=\"4.00\"><infProt Id=\"ID1\"><xMotivo>Autorizado o uso da NF-e &amp; ok</xMotivo>"
      "</infProt></protNFe></nfeProc>");
  l.rExtrai(1, "nfeProc");
  // without a tag: the first occurrence anywhere in the group, children included
  EXPECT_EQ(l.rAtributo("versao").AsString(), "4.00");
  EXPECT_EQ(l.rAtributo("Id").AsString(), "NFe1");
  EXPECT_EQ(l.rAtributo("Id", "infProt").AsString(), "ID1");
  EXPECT_EQ(l.rAtributo("xmlns", "NFe").AsString(), "http://www.portalfiscal.inf.br/nfe");
  EXPECT_EQ(l.rAtributo("ausente").AsString(), "");
  EXPECT_EQ(l.rAtributo("").AsString(), "");
  l.rExtrai(2, "infNFe");
  // single quotes and a blank before the equals sign
  EXPECT_EQ(l.rAtributo("versao", "infNFe").AsString(), "4.00");
  l.rExtrai(2, "infProt");
  EXPECT_EQ(l.rCampo(tcStr, "xMotivo").AsString(), "Autorizado o uso da NF-e & ok");
  l.SetGrupo("<a b=\"x &amp; y\" c=sem d=\"\"/>");
  EXPECT_EQ(l.rAtributo("b").AsString(), "x & y");
  EXPECT_EQ(l.rAtributo("d").AsString(), "");

  // A prefixed document written with the writer's prefix reads back by the
  // prefixed names.
  TGerador g;
  g.SetPrefixo("nfe:");
  g.wGrupo("NFe xmlns:nfe=\"http://www.portalfiscal.inf.br/nfe\"");
  g.wGrupo("infNFe");
  g.wCampo(tcStr, "", "xNome", 1, 60, 1, "Quorvi");
  g.wGrupo("/infNFe");
  g.wGrupo("/NFe");
  ASSERT_EQ(ErrosXmllint(g.ArquivoFormatoXML()), "");
  l.SetArquivo(g.ArquivoFormatoXML());
  l.rExtrai(1, "nfe:infNFe");
  EXPECT_EQ(l.rCampo(tcStr, "nfe:xNome").AsString(), "Quorvi");
  EXPECT_EQ(l.rAtributo("xmlns:nfe").AsString(), "");  // only in the outer element
  l.rExtrai(1, "nfe:NFe");
  EXPECT_EQ(l.rAtributo("xmlns:nfe").AsString(), "http://www.portalfiscal.inf.br/nfe");
}

TEST(Leitor, CNPJouCPFePosLast) {
  TLeitor l;
  l.SetGrupo("<dest><CPF>52998224725</CPF><xNome>x</xNome></dest>");
  EXPECT_EQ(l.rCampoCNPJCPF(), "52998224725");
  l.SetGrupo("<dest><CNPJ> </CNPJ><CPF>52998224725</CPF></dest>");
  EXPECT_EQ(l.rCampoCNPJCPF(), "52998224725");
  l.SetGrupo("<dest><CNPJ>11222333000181</CNPJ><CPF>52998224725</CPF></dest>");
  EXPECT_EQ(l.rCampoCNPJCPF(), "11222333000181");
  EXPECT_EQ(TLeitor::PosLast("ab", "xabyab"), 5);
  EXPECT_EQ(TLeitor::PosLast("aa", "aaa"), 2);
  EXPECT_EQ(TLeitor::PosLast("z", "abc"), 0);
  EXPECT_EQ(TLeitor::PosLast("", "abc"), 0);
}

TEST(Leitor, CarregarArquivo) {
  const std::string dir = ::testing::TempDir();
  auto grava = [&](const std::string& nome, const std::string& bytes) {
    std::ofstream f(dir + nome, std::ios::binary);
    f << bytes;
    return dir + nome;
  };
  TLeitor l;
  std::string a = grava("leitor_bom.xml", "\xEF\xBB\xBF<a>\n<b>\xC3\xA9</b>\n</a>");
  EXPECT_TRUE(l.CarregarArquivo(a));
  EXPECT_EQ(l.Arquivo(), "<a>\r\n<b>\xC3\xA9</b>\r\n</a>");
  std::string b = grava("leitor_ansi.xml", "<b>\xE9\x80</b>\r\n");
  l.CarregarArquivo(b);
  EXPECT_EQ(l.Arquivo(), "<b>\xC3\xA9\xE2\x82\xAC</b>");
  std::string c = grava("leitor_utf16.xml", std::string("\xFF\xFE<\0b\0>\0\xE9\0<\0/\0b\0>\0", 18));
  l.CarregarArquivo(c);
  EXPECT_EQ(l.Arquivo(), "<b>\xC3\xA9</b>");
  l.rExtrai(1, "b");
  EXPECT_EQ(l.rCampo(tcStr, "b").AsString(), "\xC3\xA9");
  // A lone surrogate in UTF-16 is one U+FFFD; what follows it survives.
  std::string d = grava("leitor_utf16_sur.xml", std::string("\xFE\xFF\xD8\x00\x00\x41", 6));
  l.CarregarArquivo(d);
  EXPECT_EQ(l.Arquivo(), "\xEF\xBF\xBD" "A");
  // An encoded surrogate is not UTF-8: the whole file is read as ANSI.
  std::string e = grava("leitor_sur.xml", "<b>\xED\xA0\x80</b>");
  l.CarregarArquivo(e);
  EXPECT_EQ(l.Arquivo(), "<b>\xC3\xAD\xC2\xA0\xE2\x82\xAC</b>");  // í, no-break space, €
  for (auto& p : {a, b, c, d, e}) std::remove(p.c_str());
  EXPECT_THROW(l.CarregarArquivo(dir + "nao_existe.xml"), EFOpenError);

  std::istringstream s("<x>1</x>");
  EXPECT_TRUE(l.CarregarArquivo(s));
  EXPECT_EQ(l.Arquivo(), "<x>1</x>");
}
