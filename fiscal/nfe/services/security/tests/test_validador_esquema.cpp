// The fast schema check against libxml2's: on every valid fiscal document of
// the tests' data both say valid; on documents libxml2 refuses, the fast check
// is never sure and Validar answers with libxml2's own verdict and message.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <thread>

#include "VURuDFeSSL.h"
#include "VURuValidadorEsquema.h"
#include "VURuValidadorEsquemaPadrao.h"
#include "VURuValidadorEsquemaTexto.h"
#include "seguranca_teste.h"
#include "xml_teste.h"

using seguranca::xml::Dados;
using seguranca::xml::Esquema;

namespace {

std::string Arquivo(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

struct TVeredito {
  bool valido = false;
  std::string mensagem;
};

void GuardarUltimo(void* c, const xmlError* e) {
  if (!e) return;
  std::string m = e->message ? e->message : "";
  while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
  *static_cast<std::string*>(c) = std::to_string(e->code) + " - " + m;
}

void Calar(void*, const xmlError*) {}

// The check through libxml2 alone, as Validar words it when it decides there.
TVeredito SoLibXml2(const std::string& texto, const std::string& arqEsquema) {
  xmlSchemaParserCtxt* pc = xmlSchemaNewParserCtxt(arqEsquema.c_str());
  xmlSchemaSetParserStructuredErrors(pc, reinterpret_cast<xmlStructuredErrorFunc>(Calar), nullptr);
  xmlSchema* esquema = xmlSchemaParse(pc);
  xmlSchemaFreeParserCtxt(pc);
  TVeredito v;
  xmlDoc* doc = xmlReadMemory(texto.data(), static_cast<int>(texto.size()), nullptr, nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT);
  if (!doc || doc->intSubset || !xmlDocGetRootElement(doc)) {
    v.mensagem = "Erro: Falha ao interpretar o XML \"xmlParseDoc\"";
  } else {
    xmlSchemaValidCtxt* vc = xmlSchemaNewValidCtxt(esquema);
    xmlSchemaSetValidStructuredErrors(vc, reinterpret_cast<xmlStructuredErrorFunc>(GuardarUltimo), &v.mensagem);
    v.valido = xmlSchemaValidateDoc(vc, doc) == 0;
    if (v.valido) v.mensagem.clear();
    xmlSchemaFreeValidCtxt(vc);
  }
  xmlFreeDoc(doc);
  xmlSchemaFree(esquema);
  return v;
}

// The whole package of schemas (the tests' data holds the few the other tests use).
std::string DoPacote(const std::string& arquivo) {
  return std::string(QUORVI_TEST_DATA_DIR) + "/../../../../schemas/4.00/" + arquivo;
}

std::shared_ptr<const TValidadorEsquema> Rapido(const std::string& arquivo) {
  static std::map<std::string, std::shared_ptr<const TValidadorEsquema>> compilados;
  auto& v = compilados[arquivo];
  if (!v) v = TValidadorEsquema::Compilar(Esquema(arquivo));
  return v;
}

std::string Trocar(std::string s, const std::string& de, const std::string& para) {
  const std::size_t p = s.find(de);
  if (p == std::string::npos) throw std::runtime_error("fixture sem " + de);
  return s.replace(p, de.size(), para);
}

class ValidadorEsquema : public ::testing::Test {
 protected:
  void SetUp() override {
    seguranca::ConfigurarOpenSSL(ssl, seguranca::Empresa());
    ssl.SetSSLXmlSignLib(xsLibXml2);
  }
  std::string NFCeAssinada() { return ssl.Assinar(Dados("nfce.xml"), "NFe", "infNFe"); }
  TDFeSSL ssl;
};

}  // namespace

TEST_F(ValidadorEsquema, CompilaOsEsquemasFiscaisERecusaOQueNaoTrata) {
  for (const char* e : {"nfe_v4.00.xsd", "eventoCancNFe_v1.00.xsd", "inutNFe_v4.00.xsd"}) {
    SCOPED_TRACE(e);
    EXPECT_NE(Rapido(e), nullptr);
  }
  for (const char* e : {"procNFe_v4.00.xsd", "enviNFe_v4.00.xsd", "envEventoCancNFe_v1.00.xsd", "retInutNFe_v4.00.xsd"}) {
    SCOPED_TRACE(e);
    EXPECT_NE(TValidadorEsquema::Compilar(DoPacote(e)), nullptr);
  }
  // xs:any and a selector over descendants are not handled: nothing compiled.
  for (const char* e : {"consSitNFe_v4.00.xsd", "envEvento_v1.00.xsd"}) {
    SCOPED_TRACE(e);
    ASSERT_TRUE(std::filesystem::exists(DoPacote(e)));
    EXPECT_EQ(TValidadorEsquema::Compilar(DoPacote(e)), nullptr);
  }
  const std::filesystem::path pasta = std::filesystem::temp_directory_path() / "validador-esquema-recusas";
  std::filesystem::create_directories(pasta);
  const std::string cabeca =
      "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns=\"urn:t\" targetNamespace=\"urn:t\" "
      "elementFormDefault=\"qualified\">";
  const std::string recusados[] = {
      "<xs:element name=\"a\"><xs:complexType><xs:all><xs:element name=\"b\" type=\"xs:string\"/></xs:all>"
      "</xs:complexType></xs:element>",
      "<xs:element name=\"a\" type=\"xs:decimal\"/>",
      "<xs:element name=\"a\"><xs:simpleType><xs:restriction base=\"xs:string\"><xs:totalDigits value=\"3\"/>"
      "</xs:restriction></xs:simpleType></xs:element>",
      "<xs:element name=\"a\" type=\"xs:string\" nillable=\"true\"/>",
      "<xs:element name=\"a\"><xs:complexType mixed=\"true\"><xs:sequence><xs:element name=\"b\" "
      "type=\"xs:string\"/></xs:sequence></xs:complexType></xs:element>",
      "<xs:element name=\"a\"><xs:complexType><xs:attribute name=\"b\" type=\"xs:string\" default=\"x\"/>"
      "</xs:complexType></xs:element>",
  };
  for (const std::string& corpo : recusados) {
    SCOPED_TRACE(corpo);
    std::ofstream(pasta / "e.xsd", std::ios::trunc) << cabeca << corpo << "</xs:schema>";
    EXPECT_EQ(TValidadorEsquema::Compilar((pasta / "e.xsd").string()), nullptr);
  }
  std::ofstream(pasta / "e.xsd", std::ios::trunc) << cabeca << "<xs:element name=\"a\" type=\"xs:string\"/></xs:schema>";
  EXPECT_NE(TValidadorEsquema::Compilar((pasta / "e.xsd").string()), nullptr);
  std::filesystem::remove_all(pasta);
}

// Every document of the tests' data: the fast check never says valid where
// libxml2 refuses, and says valid for every valid one.
TEST_F(ValidadorEsquema, DocumentosDosTestesComoLibXml2) {
  struct TCaso {
    std::string nome, texto, esquema;
  };
  std::vector<TCaso> casos;
  for (const char* arq : {"nfe.xml", "nfce.xml"})
    casos.push_back({arq, ssl.Assinar(Dados(arq), "NFe", "infNFe"), "nfe_v4.00.xsd"});
  casos.push_back({"evento", ssl.Assinar(Dados("evento.xml"), "evento", "infEvento"), "eventoCancNFe_v1.00.xsd"});
  casos.push_back({"inutilização", ssl.Assinar(Dados("inutilizacao.xml"), "inutNFe", "infInut"), "inutNFe_v4.00.xsd"});
  const std::filesystem::path modelo = std::filesystem::path(QUORVI_TEST_DATA_DIR) / "../../../../model/tests/data";
  int validosDoModelo = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(modelo)) {
    if (!e.is_regular_file() || e.path().string().find("schemas") != std::string::npos) continue;
    casos.push_back({e.path().filename().string(), Arquivo(e.path()), "nfe_v4.00.xsd"});
  }
  for (const TCaso& c : casos) {
    SCOPED_TRACE(c.nome);
    const TVeredito lib = SoLibXml2(c.texto, Esquema(c.esquema));
    const bool rapido = Rapido(c.esquema)->ValidoComCerteza(c.texto);
    // The model's data holds only documents the fast check reads: each valid
    // one must be certain.
    EXPECT_EQ(rapido, lib.valido) << lib.mensagem;
    validosDoModelo += lib.valido ? 1 : 0;
    std::string msg;
    EXPECT_EQ(ssl.Validar(c.texto, Esquema(c.esquema), msg), lib.valido);
    EXPECT_EQ(msg, lib.mensagem);
  }
  EXPECT_GE(validosDoModelo, 10);
}

// Changes of a valid signed NFC-e that libxml2 refuses: the fast check is not
// sure of any, and Validar gives libxml2's verdict and message.
TEST_F(ValidadorEsquema, MutacoesRecusadasComAMensagemDaLibXml2) {
  const std::string nota = NFCeAssinada();
  // The valid note first: what it leaves remembered (its values, the child
  // names of each group) must not make a changed one pass.
  ASSERT_TRUE(Rapido("nfe_v4.00.xsd")->ValidoComCerteza(nota));
  const std::string raiz = "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">";
  const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  struct TMutacao {
    const char* nome;
    std::function<std::string(const std::string&)> aplicar;
  };
  const auto troca = [](const char* de, const char* para) {
    return [=](const std::string& s) { return Trocar(s, de, para); };
  };
  const TMutacao mutacoes[] = {
      {"ordem trocada", troca("<cUF>35</cUF><cNF>12345678</cNF>", "<cNF>12345678</cNF><cUF>35</cUF>")},
      {"obrigatório ausente", troca("<natOp>VENDA</natOp>", "")},
      {"elemento a mais", troca("</ide>", "<extra>1</extra></ide>")},
      {"ocorrências demais", troca("<cUF>35</cUF>", "<cUF>35</cUF><cUF>35</cUF>")},
      {"padrão", troca("<cNF>12345678</cNF>", "<cNF>1234567A</cNF>")},
      {"enumeração", troca("<mod>65</mod>", "<mod>66</mod>")},
      {"comprimento máximo", troca("<natOp>VENDA</natOp>", ("<natOp>" + std::string(61, 'V') + "</natOp>").c_str())},
      {"valor vazio", troca("<natOp>VENDA</natOp>", "<natOp></natOp>")},
      {"espaço no início", troca("<natOp>VENDA</natOp>", "<natOp> VENDA</natOp>")},
      {"base64 inválido", [](const std::string& s) {
         const std::size_t a = s.find("<DigestValue>") + 13;
         return std::string(s).replace(a, 1, "=");
       }},
      {"nItem repetido", troca("nItem=\"2\"", "nItem=\"1\"")},
      {"Id repetido", troca("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">",
                            "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\" "
                            "Id=\"NFe35240112345678000195650010000001231123456784\">")},
      {"namespace errado", troca(raiz.c_str(), "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe2\">")},
      {"sem namespace", troca(raiz.c_str(), "<NFe>")},
      {"atributo desconhecido", troca("<ide>", "<ide x=\"1\">")},
      {"atributo obrigatório ausente", troca(" versao=\"4.00\"", "")},
      {"atributo fixo", troca("REC-xml-c14n-20010315\"></CanonicalizationMethod>",
                              "REC-xml-c14n-20010316\"></CanonicalizationMethod>")},
      {"tag sem fim", troca("</ide>", "")},
      {"fim trocado", troca("</natOp>", "</natop>")},
      {"atributo sem aspas", troca("versao=\"4.00\"", "versao=4.00")},
      {"atributo duplicado", troca("versao=\"4.00\"", "versao=\"4.00\" versao=\"4.00\"")},
      {"atributos sem espaço", troca("versao=\"4.00\" Id=", "versao=\"4.00\"Id=")},
      {"< em atributo", troca("versao=\"4.00\"", "versao=\"4<00\"")},
      {"referência a NUL", troca("<natOp>VENDA</natOp>", "<natOp>VEN&#0;DA</natOp>")},
      {"prefixo não declarado", troca("<ide>", "<p:ide>")},
      {"texto após a raiz", [](const std::string& s) { return s + "x"; }},
      {"segunda raiz", [&](const std::string& s) { return s + raiz + "</NFe>"; }},
      {"]]> no texto", troca("<natOp>VENDA</natOp>", "<natOp>VEN]]>DA</natOp>")},
      {"entidade", troca("<natOp>VENDA</natOp>", "<natOp>VEN&ent;DA</natOp>")},
      {"DOCTYPE", [&](const std::string& s) { return decl + "<!DOCTYPE NFe [<!ENTITY e \"x\">]>" + s; }},
      {"UTF-8 inválido", troca("<natOp>VENDA</natOp>", "<natOp>VEND\xC3</natOp>")},
      {"UTF-8 longo demais", troca("<natOp>VENDA</natOp>", "<natOp>VEND\xC0\xC1</natOp>")},
      {"caractere de controle", troca("<natOp>VENDA</natOp>", "<natOp>VEN\x01" "DA</natOp>")},
      {"declaração repetida", [&](const std::string& s) { return decl + decl + s; }},
      {"UTF-16", [&](const std::string& s) { return "<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + s; }},
      {"texto onde só há elementos", troca("<ide>", "<ide>x")},
      {"elemento em valor simples", troca("<natOp>VENDA</natOp>", "<natOp>VENDA<b/></natOp>")},
      {"QR code com quebra de padrão", [](const std::string& s) {
         const std::size_t a = s.find("<qrCode>");
         return std::string(s).insert(a + 8, "<![CDATA[x]]>");
       }},
      {"vazio", [](const std::string&) { return std::string(); }},
  };
  for (const TMutacao& m : mutacoes) {
    SCOPED_TRACE(m.nome);
    const std::string texto = m.aplicar(nota);
    const TVeredito lib = SoLibXml2(texto, Esquema("nfe_v4.00.xsd"));
    EXPECT_FALSE(lib.valido);
    EXPECT_FALSE(Rapido("nfe_v4.00.xsd")->ValidoComCerteza(texto));
    std::string msg;
    EXPECT_FALSE(ssl.Validar(texto, Esquema("nfe_v4.00.xsd"), msg));
    EXPECT_EQ(msg, lib.mensagem);
  }
}

// Valid texts the fast check reads (blanks between elements, references, a
// CDATA value) and texts it leaves to libxml2 (comments, other encodings,
// schema-instance attributes, a tab the parser turns into a space...): through
// Validar, libxml2's verdict and message either way.
TEST_F(ValidadorEsquema, VariacoesValidas) {
  const std::string nota = NFCeAssinada();
  struct TVariacao {
    const char* nome;
    std::string texto;
    bool rapido;
  };
  const std::string latin1 = Trocar(nota, "<natOp>VENDA</natOp>", "<natOp>VEND\xC1</natOp>");
  const TVariacao variacoes[] = {
      {"a nota", nota, true},
      {"declaração", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + nota, true},
      {"brancos antes da raiz", " \n" + nota, true},
      {"declaração standalone", "<?xml version='1.0' standalone='yes' ?>\n" + nota + "\n", true},
      {"brancos entre elementos", Trocar(Trocar(nota, "<ide>", "<ide>\n  "), "</ide>", "</ide>\r\n\t"), true},
      {"referências", Trocar(nota, "<natOp>VENDA</natOp>", "<natOp>V&#69;N&#x44;A &amp; &lt;&gt;</natOp>"), true},
      {"espaços antes do fim da tag", Trocar(nota, "<ide>", "<ide  >"), true},
      {"CDATA no valor", Trocar(nota, "<natOp>VENDA</natOp>", "<natOp><![CDATA[VEN<&>DA]]></natOp>"), true},
      {"comentário", Trocar(nota, "<ide>", "<ide><!-- x -->"), false},
      {"instrução", Trocar(nota, "<ide>", "<?x y?><ide>"), false},
      {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + latin1, false},
      {"xsi:schemaLocation",
       Trocar(nota, "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">",
              "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
              "xsi:schemaLocation=\"http://www.portalfiscal.inf.br/nfe nfe_v4.00.xsd\">"),
       false},
      {"versão XML 1.1", "<?xml version=\"1.1\"?>" + nota, false},
      {"tabulação em atributo", Trocar(nota, "nItem=\"1\"", "nItem=\"1\t\""), false},
  };
  for (const TVariacao& v : variacoes) {
    SCOPED_TRACE(v.nome);
    const TVeredito lib = SoLibXml2(v.texto, Esquema("nfe_v4.00.xsd"));
    if (v.rapido) {
      EXPECT_TRUE(lib.valido) << lib.mensagem;
      EXPECT_TRUE(Rapido("nfe_v4.00.xsd")->ValidoComCerteza(v.texto));
    } else {
      EXPECT_FALSE(Rapido("nfe_v4.00.xsd")->ValidoComCerteza(v.texto));
    }
    std::string msg;
    EXPECT_EQ(ssl.Validar(v.texto, Esquema("nfe_v4.00.xsd"), msg), lib.valido) << msg;
    EXPECT_EQ(msg, lib.mensagem);
  }
}

// One compiled check shared by threads, each with its own remembered values.
TEST_F(ValidadorEsquema, UmEsquemaEmVariasThreads) {
  const std::string nota = NFCeAssinada();
  const std::string invalida = Trocar(nota, "<mod>65</mod>", "<mod>66</mod>");
  const auto rapido = Rapido("nfe_v4.00.xsd");
  std::atomic<int> erros{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&] {
      for (int k = 0; k < 50; ++k)
        if (!rapido->ValidoComCerteza(nota) || rapido->ValidoComCerteza(invalida)) ++erros;
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(erros.load(), 0);
}

// The QR code's patterns are alternatives of one step, and the one that
// matched last is tried first: codes of either version, in any order on one
// thread, get libxml2's verdict, and a code of neither is never sure.
TEST_F(ValidadorEsquema, PadroesAlternativosEmQualquerOrdem) {
  const std::string nota = NFCeAssinada();
  const std::string atual = nota.substr(nota.find("<qrCode>") + 8, nota.find("</qrCode>") - nota.find("<qrCode>") - 8);
  const auto comCodigo = [&](const std::string& codigo) { return Trocar(nota, "<qrCode>" + atual, "<qrCode>" + codigo); };
  const std::string hex40 = "0123456789ABCDEF0123456789ABCDEF0123456";
  const auto versao2 = [&](char fim) { return atual.substr(0, atual.size() - 1) + fim; };
  const auto versao1 = [&](char fim) {
    return "https://www.sefaz.exemplo/qrcode?chNFe=35240112345678000195650010000001231123456780&amp;nVersao=100"
           "&amp;tpAmb=2&amp;dhEmi=" + std::string(50, 'a') + "&amp;vNF=10.00&amp;vICMS=0.00&amp;digVal=" +
           std::string(56, 'b') + "&amp;cIdToken=000001&amp;cHashQRCode=" + hex40 + fim;
  };
  const struct {
    const char* caso;
    std::string codigo;
    bool valido;
  } casos[] = {
      {"versão 2", versao2('1'), true},
      {"versão 1 depois da 2", versao1('1'), true},
      {"versão 1 outra vez", versao1('2'), true},
      {"versão 2 depois da 1", versao2('2'), true},
      {"nenhuma, depois da 2", "https://www.sefaz.exemplo/qrcode?p=123", false},
      {"versão 1", versao1('3'), true},
      {"nenhuma, depois da 1", versao1('3') + "x", false},
      {"versão 2 no fim", versao2('3'), true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const std::string texto = comCodigo(c.codigo);
    const TVeredito lib = SoLibXml2(texto, Esquema("nfe_v4.00.xsd"));
    EXPECT_EQ(lib.valido, c.valido) << lib.mensagem;
    EXPECT_EQ(Rapido("nfe_v4.00.xsd")->ValidoComCerteza(texto), c.valido);
  }
}

// A group's content accepted once is taken whole when the same bytes come
// again, but only where they mean the same: under the same declaration (its
// unique keys) and namespace bindings, followed by the group's end tag, and
// never when they hold an ID (IDs are unique across the whole document). Each document is checked after the one
// above it on the same thread, so what one leaves remembered meets the next.
TEST(ValidadorEsquemaConteudos, UmConteudoAceitoSoValeOndeSignificaOMesmo) {
  const std::filesystem::path pasta = std::filesystem::temp_directory_path() / "validador-esquema-conteudos";
  std::filesystem::create_directories(pasta);
  const std::string arquivo = (pasta / "g.xsd").string();
  std::ofstream(arquivo, std::ios::trunc)
      << "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns=\"urn:t\" targetNamespace=\"urn:t\" "
         "elementFormDefault=\"qualified\">"
         "<xs:element name=\"r\"><xs:complexType><xs:sequence>"
         "<xs:element name=\"g\" type=\"TG\" maxOccurs=\"unbounded\"/></xs:sequence></xs:complexType></xs:element>"
         "<xs:complexType name=\"TG\"><xs:sequence><xs:element name=\"a\" type=\"xs:string\"/>"
         "<xs:element name=\"b\" minOccurs=\"0\"><xs:complexType><xs:attribute name=\"id\" type=\"xs:ID\"/>"
         "</xs:complexType></xs:element></xs:sequence></xs:complexType>"
         // One type under two declarations, the second with unique keys over
         // its children.
         "<xs:element name=\"l\"><xs:complexType><xs:sequence>"
         "<xs:element name=\"x\" type=\"TL\" minOccurs=\"0\"/>"
         "<xs:element name=\"y\" type=\"TL\" minOccurs=\"0\"><xs:unique name=\"n\"><xs:selector xpath=\"./*\"/>"
         "<xs:field xpath=\"@n\"/></xs:unique></xs:element></xs:sequence></xs:complexType></xs:element>"
         "<xs:complexType name=\"TL\"><xs:sequence><xs:element name=\"i\" maxOccurs=\"unbounded\">"
         "<xs:complexType><xs:attribute name=\"n\" type=\"xs:string\"/></xs:complexType></xs:element>"
         "</xs:sequence></xs:complexType></xs:schema>";
  const auto rapido = TValidadorEsquema::Compilar(arquivo);
  ASSERT_NE(rapido, nullptr);
  const std::string a = "<a>um valor longo o bastante para ser lembrado</a>";
  const std::string comId = a + "<b id=\"x1\"/>";
  const std::string repetidas = "<i n=\"1\"/><i n=\"1\"/><i n=\"1\"/><i n=\"1\"/>";
  const struct {
    const char* caso;
    std::string texto;
    bool valido;
  } casos[] = {
      {"o conteúdo duas vezes", "<r xmlns=\"urn:t\"><g>" + a + "</g><g>" + a + "</g></r>", true},
      {"o mesmo texto sob um prefixo: <a> fica sem namespace",
       "<p:r xmlns:p=\"urn:t\"><p:g>" + a + "</p:g></p:r>", false},
      {"o conteúdo aceito seguido de mais um filho", "<r xmlns=\"urn:t\"><g>" + a + a + "</g></r>", false},
      {"um conteúdo com ID", "<r xmlns=\"urn:t\"><g>" + comId + "</g></r>", true},
      {"o mesmo ID em dois conteúdos iguais", "<r xmlns=\"urn:t\"><g>" + comId + "</g><g>" + comId + "</g></r>",
       false},
      {"o conteúdo aceito outra vez", "<r xmlns=\"urn:t\"><g>" + a + "</g></r>", true},
      {"chaves repetidas onde não são únicas", "<l xmlns=\"urn:t\"><x>" + repetidas + "</x></l>", true},
      {"as mesmas chaves onde são únicas", "<l xmlns=\"urn:t\"><y>" + repetidas + "</y></l>", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const TVeredito lib = SoLibXml2(c.texto, arquivo);
    EXPECT_EQ(lib.valido, c.valido) << lib.mensagem;
    EXPECT_EQ(rapido->ValidoComCerteza(c.texto), c.valido);
  }
  std::filesystem::remove_all(pasta);
}

// The set the verdicts are kept in: every text put in is found through the
// table's growth, and none that was not (the empty text, texts one byte
// apart, texts that share their first eight bytes, long ones).
TEST(ConjuntoDeTextos, AchaOQueGuardouEMaisNada) {
  validadoresquema::TConjunto c;
  EXPECT_FALSE(c.Contem(""));
  std::vector<std::string> dentro, fora;
  for (int i = 0; i < 3000; ++i) {
    const std::string base = std::to_string(i * 7919);
    (i % 2 ? dentro : fora).push_back(base);
    (i % 2 ? fora : dentro).push_back("prefixo-" + base);
    (i % 3 ? dentro : fora).push_back(std::string(40 + i % 50, 'x') + base);
  }
  dentro.push_back("");
  for (const std::string& t : dentro) c.Inserir(t);
  for (const std::string& t : dentro) EXPECT_TRUE(c.Contem(t)) << t;
  for (const std::string& t : fora) EXPECT_FALSE(c.Contem(t)) << t;
  EXPECT_FALSE(c.Contem("prefixo-"));
}

// ---- The patterns' own matcher against libxml2's ----

namespace {

using validadoresquema::TPadraoRapido;
using TResposta = TPadraoRapido::TVeredito;

struct TRegexp {
  xmlRegexpPtr r = nullptr;
  explicit TRegexp(const std::string& padrao) : r(xmlRegexpCompile(reinterpret_cast<const xmlChar*>(padrao.c_str()))) {}
  ~TRegexp() {
    if (r) xmlRegFreeRegexp(r);
  }
  TRegexp(const TRegexp&) = delete;
  TRegexp& operator=(const TRegexp&) = delete;
  int Exec(const std::string& v) const { return xmlRegexpExec(r, reinterpret_cast<const xmlChar*>(v.c_str())); }
};

// Every xs:pattern of the schema files in a folder.
void PadroesDaPasta(const std::filesystem::path& pasta, std::set<std::string>& padroes) {
  for (const auto& e : std::filesystem::directory_iterator(pasta)) {
    if (e.path().extension() != ".xsd") continue;
    xmlDoc* doc = xmlReadFile(e.path().string().c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) continue;  // the package has one file that is not well-formed
    const std::function<void(xmlNode*)> visitar = [&](xmlNode* n) {
      for (; n; n = n->next) {
        if (n->type != XML_ELEMENT_NODE) continue;
        if (std::string(reinterpret_cast<const char*>(n->name)) == "pattern") {
          if (xmlChar* v = xmlGetNoNsProp(n, reinterpret_cast<const xmlChar*>("value"))) {
            padroes.insert(reinterpret_cast<const char*>(v));
            xmlFree(v);
          }
        }
        visitar(n->children);
      }
    };
    visitar(xmlDocGetRootElement(doc));
    xmlFreeDoc(doc);
  }
}

// Strings made by walking a pattern's text: a branch, a number of rounds, and
// for each atom ('.', an escape, a class, a character) a character that
// libxml2 itself takes for it. Read apart from the matcher under test, so the
// two do not share a mistake; where this walk reads a quirk differently the
// string is only one more case.
class TGerador {
 public:
  TGerador(const std::string& padrao, std::mt19937& aleatorio) : s(padrao), rnd(aleatorio) { raiz = Alternativas(); }
  std::string Gerar() {
    std::string r;
    Escrever(raiz, r);
    return r;
  }

 private:
  struct TNo {
    std::vector<std::vector<TNo>> ramos;  // a group
    std::string atomo;
    int minimo = 1, maximo = 1;           // maximo < 0: unbounded
  };
  std::string s;
  std::mt19937& rnd;
  std::size_t p = 0;
  TNo raiz;
  std::map<std::string, std::vector<char>> caracteres;

  char Cur() const { return p < s.size() ? s[p] : '\0'; }

  TNo Alternativas() {
    TNo g;
    g.ramos.emplace_back();
    while (Cur() != '\0' && Cur() != ')') {
      if (Cur() == '|') {
        ++p;
        g.ramos.emplace_back();
        continue;
      }
      TNo peca;
      const std::size_t inicio = p;
      if (Cur() == '(') {
        ++p;
        peca = Alternativas();
        ++p;
      } else if (Cur() == '[') {
        while (p < s.size() && s[p] != ']') p += s[p] == '\\' ? 2 : 1;
        ++p;
        peca.atomo = s.substr(inicio, p - inicio);
      } else {
        p += Cur() == '\\' ? 2 : 1;
        peca.atomo = s.substr(inicio, p - inicio);
      }
      if (Cur() == '?' || Cur() == '*' || Cur() == '+') {
        peca.minimo = Cur() == '+' ? 1 : 0;
        peca.maximo = Cur() == '?' ? 1 : -1;
        ++p;
      } else if (Cur() == '{') {
        const std::size_t fim = s.find('}', p);
        const std::string q = s.substr(p + 1, fim - p - 1);
        const std::size_t virgula = q.find(',');
        peca.minimo = std::stoi(q.substr(0, virgula));
        peca.maximo = virgula == std::string::npos ? peca.minimo
                      : virgula + 1 == q.size()     ? -1
                                                    : std::stoi(q.substr(virgula + 1));
        p = fim + 1;
      }
      g.ramos.back().push_back(std::move(peca));
    }
    return g;
  }

  char Caractere(const std::string& atomo) {
    auto [it, novo] = caracteres.emplace(atomo, std::vector<char>());
    if (novo) {
      const TRegexp re(atomo);
      for (int c = 1; c < 128; ++c)
        if (re.r && re.Exec(std::string(1, static_cast<char>(c))) == 1) it->second.push_back(static_cast<char>(c));
    }
    if (it->second.empty()) return 'x';
    return it->second[rnd() % it->second.size()];
  }

  void Escrever(const TNo& n, std::string& r) {
    const int ate = n.maximo < 0 ? n.minimo + 3 : n.maximo;
    const int vezes = n.minimo + static_cast<int>(rnd() % static_cast<unsigned>(ate - n.minimo + 1));
    for (int i = 0; i < vezes; ++i) {
      if (n.ramos.empty()) {
        r += Caractere(n.atomo);
        continue;
      }
      for (const TNo& f : n.ramos[rnd() % n.ramos.size()]) Escrever(f, r);
    }
  }
};

char ByteAleatorio(std::mt19937& rnd) {
  static const std::string kExtras = "\t\n\r\x01\x7F\xC3";
  if (rnd() % 8 == 0) return kExtras[rnd() % kExtras.size()];
  return static_cast<char>(0x20 + rnd() % 0x5F);
}

// One byte deleted, inserted, or replaced by its neighbour or any other.
std::string Mutacao(std::string v, std::mt19937& rnd) {
  const std::size_t i = v.empty() ? 0 : rnd() % v.size();
  switch (v.empty() ? 1 : rnd() % 4) {
    case 0: v.erase(i, 1); break;
    case 1: v.insert(v.begin() + static_cast<std::ptrdiff_t>(v.empty() ? 0 : rnd() % (v.size() + 1)), ByteAleatorio(rnd)); break;
    case 2: v[i] = static_cast<char>(v[i] + (rnd() % 2 ? 1 : -1)); break;
    default: v[i] = ByteAleatorio(rnd); break;
  }
  if (v.find('\0') != std::string::npos) v.erase(v.find('\0'));  // a C string to libxml2
  return v;
}

// The own matcher's answer against libxml2's: "matches" only where libxml2
// matches, "no" only where it does not, "not sure" only for a value it does
// not read, and always for one that it does not read as far as it can match.
void ComoLibXml2(const TPadraoRapido& rapido, const TRegexp& re, const std::string& v, const std::string& padrao) {
  const TResposta r = rapido.Avaliar(v);
  const int lib = re.Exec(v);
  const bool legivel = v.size() <= rapido.ComprimentoMaximo() &&
                       std::all_of(v.begin(), v.end(), [](char c) {
                         const auto b = static_cast<unsigned char>(c);
                         return b < 0x80 && (b >= 0x20 || b == '\t' || b == '\n' || b == '\r');
                       });
  if (r == TResposta::Casa) {
    EXPECT_EQ(lib, 1) << padrao << " / " << v;
  } else if (r == TResposta::NaoCasa) {
    EXPECT_NE(lib, 1) << padrao << " / " << v;
  }
  // An unreadable byte past the point where no match is possible any more is a
  // plain "no".
  if (legivel) {
    EXPECT_NE(r, TResposta::Incerto) << padrao << " / " << v;
  } else if (r == TResposta::Incerto) {
    EXPECT_FALSE(legivel) << padrao << " / " << v;
  }
}

}  // namespace

// Every pattern of the fiscal schemas, the tests' and the package's: where the
// own matcher takes it, it answers as libxml2 on strings walked from the
// pattern, their one-byte changes, the empty string and random strings.
TEST(PadraoRapido, PadroesFiscaisComoLibXml2) {
  std::set<std::string> padroes;
  PadroesDaPasta(std::filesystem::path(QUORVI_TEST_DATA_DIR) / "nfe-schemas-4.00", padroes);
  PadroesDaPasta(std::filesystem::path(DoPacote("")), padroes);
  ASSERT_GE(padroes.size(), 100u);
  std::mt19937 rnd(20240117);
  std::size_t compilados = 0;
  for (const std::string& padrao : padroes) {
    SCOPED_TRACE(padrao);
    const TRegexp re(padrao);
    ASSERT_NE(re.r, nullptr);
    const auto rapido = TPadraoRapido::Compilar(padrao);
    if (!rapido) continue;
    ++compilados;
    ComoLibXml2(*rapido, re, "", padrao);
    TGerador gerador(padrao, rnd);
    int casaram = 0;
    for (int i = 0; i < 24; ++i) {
      const std::string v = gerador.Gerar();
      ComoLibXml2(*rapido, re, v, padrao);
      casaram += rapido->Avaliar(v) == TResposta::Casa ? 1 : 0;
      for (int m = 0; m < 12; ++m) ComoLibXml2(*rapido, re, Mutacao(v, rnd), padrao);
    }
    EXPECT_GT(casaram, 0) << "the walk never matched";
    for (int i = 0; i < 24; ++i) {
      std::string v;
      for (std::size_t n = rnd() % 40; n > 0; --n) v += ByteAleatorio(rnd);
      ComoLibXml2(*rapido, re, v, padrao);
    }
  }
  // The QR code's and most of the layouts' patterns are taken.
  EXPECT_GE(compilados, 80u);
  for (const char* qr : {"((HTTPS?|https?)://.*\\?p=([0-9]{34}(1|3|4)[0-9]{9})\\|[2]\\|[1-2]\\|(0|[1-9]{1}([0-9]{1,5})?)\\|[A-Fa-f0-9]{40})",
                         "((HTTPS?|https?)://.*\\?p=([0-9]{34}9[0-9]{9})\\|[2]\\|[1-2]\\|([0]{1}[1-9]{1}|[1-2]{1}[0-9]{1}|[3]{1}[0-1]{1})\\|(0|0\\.[0-9]{2}|[1-9]{1}[0-9]{0,12}(\\.[0-9]{2})?)\\|[A-Fa-f0-9]{56}\\|(0|[1-9]{1}([0-9]{1,5})?)\\|[A-Fa-f0-9]{40})"}) {
    EXPECT_TRUE(padroes.count(qr)) << qr;
    EXPECT_NE(TPadraoRapido::Compilar(qr), nullptr) << qr;
  }
}

// The corners of libxml2's reading, each against libxml2 itself.
TEST(PadraoRapido, CantosDaLeituraDaLibXml2) {
  const struct {
    const char* padrao;
    const char* valor;
    bool casa;
  } casos[] = {
      // '.' is any character but the line ends.
      {"a.c", "abc", true}, {"a.c", "a\rc", false}, {"a.c", "a\nc", false}, {"a.c", "a\tc", true},
      {"1.00", "1,00", true}, {"1\\.00", "1,00", false},
      // In a class, "+-/" is a range: '+', ',', '-', '.', '/'.
      {"[A-Za-z0-9.:+-/)(]{2}", ",-", true}, {"[A-Za-z0-9.:+-/)(]{2}", "()", true},
      {"[A-Za-z0-9.:+-/)(]{2}", "*a", false}, {"[A-Za-z0-9.:+-/)(]{2}", "a&", false},
      // A '-' is itself at either end of a class, and dropped between ranges.
      {"[a-]", "-", true}, {"[-a]", "-", true}, {"[a-c-e]", "-", false}, {"[a-c-e]", "e", true},
      {"[\\t-\\r]", "\n", false}, {"[\\t-\\r]", "\r", true}, {"[\\--/]", ".", false}, {"[\\--/]", "/", true},
      // {0} drops the atom; {n,0} is {n}.
      {"a{0}b", "b", true}, {"a{0}b", "ab", false}, {"[0-9]{0}|[0-9]{14}", "", true},
      {"a{2,0}", "aa", true}, {"a{2,0}", "aaa", false}, {"a{2,}", "aaaaa", true}, {"a{2,}", "a", false},
      // '{', '}', '^' and '$' where no quantifier can be are characters.
      {"{a}", "{a}", true}, {"x{2}{3}", "xx{3}", true}, {"^a$", "^a$", true}, {"^a$", "a", false},
      // The whole value, both ends.
      {"ab|cd", "abcd", false}, {"ab|cd", "cd", true}, {"b", "abc", false},
      // Nested optional groups, empty branches.
      {"((a)?b)?c", "c", true}, {"((a)?b)?c", "bc", true}, {"((a)?b)?c", "abc", true}, {"((a)?b)?c", "ac", false},
      {"a|", "", true}, {"(|b)c", "c", true}, {"()", "", true},
      // Branches sharing their start.
      {"0|0\\.[0-9]{2}|[1-9]{1}[0-9]{0,12}(\\.[0-9]{2})?", "0", true},
      {"0|0\\.[0-9]{2}|[1-9]{1}[0-9]{0,12}(\\.[0-9]{2})?", "0.05", true},
      {"0|0\\.[0-9]{2}|[1-9]{1}[0-9]{0,12}(\\.[0-9]{2})?", "0.5", false},
      {"0|0\\.[0-9]{2}|[1-9]{1}[0-9]{0,12}(\\.[0-9]{2})?", "1234567890123.45", true},
      {"0|0\\.[0-9]{2}|[1-9]{1}[0-9]{0,12}(\\.[0-9]{2})?", "12345678901234", false},
      {"(HTTPS?|https?)://.*\\?p=1", "https://a?b?p=1", true}, {"(HTTPS?|https?)://.*\\?p=1", "Https://a?p=1", false},
      // A negated class: anything but its ranges, the line ends included.
      {"[^0-9]+", "ab\r\n", true}, {"[^0-9]+", "a1", false}, {"x[^a-]y", "x-y", true}, {"x[^a-]y", "xay", false},
      {"[^a-c]*d", "zzd", true}, {"[^a-c]*d", "zbd", false},
      // Escapes.
      {"\\|\\.\\?\\*\\+\\(\\)\\{\\}\\[\\]\\-\\^\\\\", "|.?*+(){}[]-^\\", true}, {"a\\tb", "a\tb", true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.padrao) + " / " + c.valor);
    const TRegexp re(c.padrao);
    ASSERT_NE(re.r, nullptr);
    EXPECT_EQ(re.Exec(c.valor) == 1, c.casa);
    const auto rapido = TPadraoRapido::Compilar(c.padrao);
    ASSERT_NE(rapido, nullptr);
    EXPECT_EQ(rapido->Avaliar(c.valor), c.casa ? TResposta::Casa : TResposta::NaoCasa);
  }
  // Values it does not read are left to libxml2.
  const auto qualquer = TPadraoRapido::Compilar("[^0-9]*");
  ASSERT_NE(qualquer, nullptr);
  EXPECT_EQ(qualquer->Avaliar("caf\xC3\xA9"), TResposta::Incerto);
  EXPECT_EQ(qualquer->Avaliar("a\x01"), TResposta::Incerto);
  EXPECT_EQ(qualquer->Avaliar(std::string(qualquer->ComprimentoMaximo() + 1, 'a')), TResposta::Incerto);
  EXPECT_EQ(qualquer->Avaliar(std::string(qualquer->ComprimentoMaximo(), 'a')), TResposta::Casa);
}

// What it does not read as libxml2 does gets no matcher: libxml2 decides alone.
TEST(PadraoRapido, RecusaOQueNaoLeComoALibXml2) {
  // libxml2 compares a negated class with another class range by range, finds
  // them apart, and so never tries the second for a 'z' the first took.
  const TRegexp negada("[^a-c]*[b-z]");
  EXPECT_EQ(negada.Exec("z"), 0);
  EXPECT_EQ(negada.Exec("b"), 1);
  EXPECT_EQ(TPadraoRapido::Compilar("[^a-c]*[b-z]"), nullptr);
  // Two counted atoms overlapping at one point: libxml2 saves the first a second
  // time where its run stopped and tries the second from there, so it matches
  // nine digits against [0-9]{2}|[0-9]{8}.
  const TRegexp contados("[0-9]{2}|[0-9]{8}");
  EXPECT_EQ(contados.Exec("392511727"), 1);
  EXPECT_EQ(TPadraoRapido::Compilar("[0-9]{2}|[0-9]{8}"), nullptr);
  for (const char* padrao : {
           "\\d{2}", "\\s", "\\i\\c*", "\\w", "\\p{L}", "\\P{Nd}", "[a-z-[aeiou]]", "[\\d]",
           "[!-\xC3\xBF]{1}",  // not ASCII
           "(ab){2}", "(ab)*", "(ab)+", "(ab){0,1}",  // libxml2 counts repeated groups
           "[^a]b|[c]",        // a negated class beside another class
           "[0-9]{8}|[0-9]{12,14}", "[1-9]{1}|1[0-9]",  // overlapping counted transitions
           ".{2}|ab", "a{3,2}", "a**", "a]", "(a", "a)", "[a", "a{2",
       }) {
    SCOPED_TRACE(padrao);
    EXPECT_EQ(TPadraoRapido::Compilar(padrao), nullptr);
  }
}
