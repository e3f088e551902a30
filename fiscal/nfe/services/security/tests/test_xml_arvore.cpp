// The canonical form and the saved document written from the tree against
// libxml2's canonicaliser and saver, on every element of the fiscal documents
// (signed and not) and of documents made to reach the corners: namespaces,
// attribute order, escapes. Where the tree holds what only the library writes,
// the writer must step aside.
#include <gtest/gtest.h>
#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/xmlsave.h>

#include <memory>
#include <string>

#include "VURuDFeSSL.h"
#include "VURuDFeXmlArvore.h"
#include "seguranca_teste.h"
#include "xml_teste.h"

using seguranca::xml::Dados;

namespace {

struct LiberaDocumento {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using TDocumento = std::unique_ptr<xmlDoc, LiberaDocumento>;

TDocumento Ler(const std::string& texto) {
  return TDocumento(xmlReadMemory(texto.data(), static_cast<int>(texto.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

int Escrever(void* destino, const char* dados, int tamanho) {
  static_cast<std::string*>(destino)->append(dados, static_cast<std::size_t>(tamanho));
  return tamanho;
}

int DoSubconjunto(void* alvo, xmlNode* no, xmlNode* pai) {
  const xmlNode* n = (no && no->type == XML_NAMESPACE_DECL) ? pai : no;
  for (; n; n = n->parent)
    if (n == alvo) return 1;
  return 0;
}

// libxml2's canonical form of the element and its subtree; "erro" when it refuses.
std::string DaBiblioteca(xmlDoc* doc, xmlNode* no) {
  std::string r;
  xmlOutputBuffer* saida = xmlOutputBufferCreateIO(Escrever, nullptr, &r, nullptr);
  const int rc = xmlC14NExecute(doc, DoSubconjunto, no, XML_C14N_1_0, nullptr, 0, saida);
  xmlOutputBufferClose(saida);
  return rc < 0 ? "erro" : r;
}

// libxml2's save of the document in UTF-8, empty elements open and closed.
std::string SalvoPelaBiblioteca(xmlDoc* doc) {
  std::string r;
  xmlSaveCtxt* ctx = xmlSaveToIO(Escrever, nullptr, &r, "UTF-8", XML_SAVE_NO_EMPTY);
  xmlSaveDoc(ctx, doc);
  xmlSaveClose(ctx);
  return r;
}

// Compares every element of the document and the document saved; true when
// the tree writer took every element and saved the document as expected.
bool CompararTodos(const std::string& texto, bool salva = true) {
  TDocumento doc = Ler(texto);
  EXPECT_TRUE(doc) << texto;
  if (!doc) return false;
  std::string salvo;
  const bool salvou = xmlarvore::EscreverDocumento(doc.get(), salvo);
  if (salvou) {
    EXPECT_EQ(salvo, SalvoPelaBiblioteca(doc.get()));
  }
  int escritos = 0, elementos = 0;
  for (xmlNode* n = xmlDocGetRootElement(doc.get()); n;) {
    if (n->type == XML_ELEMENT_NODE) {
      ++elementos;
      std::string nosso;
      if (xmlarvore::CanonizarElemento(n, nosso)) {
        ++escritos;
        EXPECT_EQ(nosso, DaBiblioteca(doc.get(), n)) << "elemento " << reinterpret_cast<const char*>(n->name);
      }
    }
    if (n->type == XML_ELEMENT_NODE && n->children) {
      n = n->children;
      continue;
    }
    while (n && !n->next) n = n->parent == reinterpret_cast<xmlNode*>(doc.get()) ? nullptr : n->parent;
    if (n) n = n->next;
  }
  return salvou == salva && escritos == elementos;
}

}  // namespace

TEST(XmlDaArvore, DocumentosFiscaisComoABiblioteca) {
  TDFeSSL ssl;
  seguranca::ConfigurarOpenSSL(ssl, seguranca::Empresa());
  ssl.SetSSLXmlSignLib(xsLibXml2);
  const struct {
    const char *arquivo, *doc, *inf;
  } documentos[] = {{"nfe.xml", "NFe", "infNFe"},
                    {"nfce.xml", "NFe", "infNFe"},
                    {"evento.xml", "evento", "infEvento"},
                    {"inutilizacao.xml", "inutNFe", "infInut"}};
  for (const auto& d : documentos) {
    SCOPED_TRACE(d.arquivo);
    const std::string texto = Dados(d.arquivo);
    const std::string assinado = ssl.Assinar(texto, d.doc, d.inf);
    // Nothing of these documents is left to the library.
    EXPECT_TRUE(CompararTodos(texto));
    EXPECT_TRUE(CompararTodos(assinado));
  }
}

TEST(XmlDaArvore, CasosDeNamespaceAtributoEEscape) {
  const struct {
    const char* texto;
    bool salva;  // false: the saver leaves the document to the library
  } casos[] = {
      // Attributes in any order, qualified ones after the plain, by URI.
      {R"(<r xmlns="urn:a" xmlns:z="urn:z" xmlns:b="urn:b"><e z:k="1" b="2" a="3" b:k="4" b:a="5"/></r>)", true},
      // Declarations: repeated (dropped), changed (kept), default undeclared.
      {R"(<r xmlns="urn:a" xmlns:p="urn:p"><p:e xmlns:p="urn:p"><f xmlns="urn:b"><g xmlns=""><h xmlns=""/></g></f></p:e></r>)",
       true},
      {R"(<r><e xmlns=""><f xmlns="urn:x"><g xmlns=""/></f></e></r>)", true},
      // Escapes in text and in values, the references the parser already read,
      // UTF-8 in both, with and without a declaration.
      {"<r a=\"&lt;&amp;&quot;'&gt;&#9;&#10;&#13;ção\" b='\"'>&lt;&amp;&gt;\"'&#13;&#9;ação</r>", true},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><r a=\"é&#xE9;\">&#x1F600;</r>", true},
      {"<?xml version=\"1.1\" encoding=\"utf-8\"?><r/>", true},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"\xE9\">\xE7</r>", true},
      {"<r><![CDATA[<&>]]>x</r>", false},
      // Comments vanish, blanks stay, empty elements open and close.
      {"<r>\n <!-- nota --> <e/> <f a=''/>\n</r>", false},
      {"<r>\n <e/> <f a=''/>\n</r>", true},
      // xml: attributes on the element itself are ordinary ones.
      {R"(<e b="2" xml:lang="pt" a="1">x</e>)", true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_TRUE(CompararTodos(c.texto, c.salva));
  }
}

TEST(XmlDaArvore, OQueSoABibliotecaEscreve) {
  // The element where each case bites, and whether the tree writer must refuse.
  const struct {
    const char* texto;
    const char* elemento;
  } casos[] = {
      {R"(<r xml:lang="pt"><e/></r>)", "e"},           // inherited xml:lang
      {R"(<r xmlns:p="rel/x"><e/></r>)", "e"},         // relative URI: the library refuses it
      {R"(<r xmlns="urn:a b"><e/></r>)", "r"},         // a blank in the URI
      {R"(<r><e><?pi dados?></e></r>)", "e"},          // processing instruction
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    TDocumento doc = Ler(c.texto);
    ASSERT_TRUE(doc);
    xmlNode* n = xmlDocGetRootElement(doc.get());
    if (std::string(c.elemento) != "r") n = n->children;
    std::string nosso;
    EXPECT_FALSE(xmlarvore::CanonizarElemento(n, nosso));
  }
  // What the saver leaves to the library: comments, processing instructions,
  // CDATA and what is said of standalone, inside or beside the root.
  for (const char* texto : {"<r><!--c--></r>", "<?pi x?><r/>", "<r/><!--c-->", "<r><![CDATA[x]]></r>",
                            "<?xml version=\"1.0\" standalone=\"yes\"?><r/>"}) {
    SCOPED_TRACE(texto);
    TDocumento doc = Ler(texto);
    ASSERT_TRUE(doc);
    std::string salvo;
    EXPECT_FALSE(xmlarvore::EscreverDocumento(doc.get(), salvo));
  }
}
