// The canonical form written from the tree against libxml2's canonicaliser, on
// every element of the fiscal documents (signed and not) and of documents made
// to reach the corners: namespaces, attribute order, escapes. Where the tree
// holds what only the library writes, the writer must step aside.
#include <gtest/gtest.h>
#include <libxml/c14n.h>
#include <libxml/parser.h>

#include <memory>
#include <string>

#include "VURuDFeSSL.h"
#include "VURuDFeXmlCanonico.h"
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

// Compares every element of the document; true when the tree writer took
// every one of them.
bool CompararTodos(const std::string& texto) {
  TDocumento doc = Ler(texto);
  EXPECT_TRUE(doc) << texto;
  if (!doc) return false;
  int escritos = 0, elementos = 0;
  for (xmlNode* n = xmlDocGetRootElement(doc.get()); n;) {
    if (n->type == XML_ELEMENT_NODE) {
      ++elementos;
      std::string nosso;
      if (xmlcanonico::CanonizarElemento(n, nosso)) {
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
  return escritos == elementos;
}

}  // namespace

TEST(CanonicoXml, DocumentosFiscaisComoABiblioteca) {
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

TEST(CanonicoXml, CasosDeNamespaceAtributoEEscape) {
  const char* casos[] = {
      // Attributes in any order, qualified ones after the plain, by URI.
      R"(<r xmlns="urn:a" xmlns:z="urn:z" xmlns:b="urn:b"><e z:k="1" b="2" a="3" b:k="4" b:a="5"/></r>)",
      // Declarations: repeated (dropped), changed (kept), default undeclared.
      R"(<r xmlns="urn:a" xmlns:p="urn:p"><p:e xmlns:p="urn:p"><f xmlns="urn:b"><g xmlns=""><h xmlns=""/></g></f></p:e></r>)",
      R"(<r><e xmlns=""><f xmlns="urn:x"><g xmlns=""/></f></e></r>)",
      // Escapes in text and in values, the references the parser already read.
      "<r a=\"&lt;&amp;&quot;'&gt;&#9;&#10;&#13;\">&lt;&amp;&gt;\"'&#13;<![CDATA[<&>]]>x</r>",
      // Comments vanish, blanks and UTF-8 stay, empty elements open and close.
      "<r>\n <!-- nota --> <e/> ação <f a=''/>\n</r>",
      // xml: attributes on the element itself are ordinary ones.
      R"(<e b="2" xml:lang="pt" a="1">x</e>)",
  };
  for (const char* c : casos) {
    SCOPED_TRACE(c);
    EXPECT_TRUE(CompararTodos(c));
  }
}

TEST(CanonicoXml, OQueSoABibliotecaEscreve) {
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
    EXPECT_FALSE(xmlcanonico::CanonizarElemento(n, nosso));
  }
}
