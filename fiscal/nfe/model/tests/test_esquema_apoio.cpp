// The schema oracle of the tests (see esquema_nfe.h), on libxml2.

#include "esquema_nfe.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <map>
#include <memory>

namespace {

// Stateless deleter, so DocEsquema calls xmlFreeDoc on the tree it owns; unique_ptr skips the call
// when the pointer is null.
struct DocLiberaEsquema {
  void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};
using DocEsquema = std::unique_ptr<xmlDoc, DocLiberaEsquema>;

// Parsed once per run: the files are large and many cases read the same one.
xmlDoc* DocumentoEsquema(const std::string& arquivo) {
  static std::map<std::string, DocEsquema> cache;
  auto it = cache.find(arquivo);
  // A file that could not be read is cached too, as null, so later calls return null without
  // trying again. The cache owns the trees: callers must not free them.
  if (it != cache.end()) return it->second.get();
  const std::string caminho = PastaEsquemasNFe() + arquivo;
  xmlDoc* d = xmlReadFile(caminho.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
  cache.emplace(arquivo, DocEsquema(d));
  return d;
}

// Evaluates the expression with the prefix xs bound to the XML Schema namespace and returns the
// text of each node found. A null document or an expression without matches gives an empty list,
// so an unreadable file looks like one with no values.
std::vector<std::string> ValoresXPath(xmlDoc* doc, const std::string& expressao) {
  std::vector<std::string> r;
  if (!doc) return r;
  xmlXPathContext* ctx = xmlXPathNewContext(doc);
  xmlXPathRegisterNs(ctx, BAD_CAST "xs", BAD_CAST "http://www.w3.org/2001/XMLSchema");
  xmlXPathObject* obj = xmlXPathEvalExpression(BAD_CAST expressao.c_str(), ctx);
  if (obj && obj->nodesetval) {
    for (int i = 0; i < obj->nodesetval->nodeNr; ++i) {
      xmlChar* v = xmlNodeGetContent(obj->nodesetval->nodeTab[i]);
      r.emplace_back(reinterpret_cast<const char*>(v));
      xmlFree(v);
    }
  }
  xmlXPathFreeObject(obj);
  xmlXPathFreeContext(ctx);
  return r;
}

// The file and the files it includes (one level is all the NF-e schemas use).
std::vector<xmlDoc*> ComInclusoes(const std::string& arquivo) {
  std::vector<xmlDoc*> docs{DocumentoEsquema(arquivo)};
  // Each schemaLocation is taken as a file name in the same schema folder. The file itself stays
  // at the front, which EnumeracaoDoEsquema relies on.
  for (const auto& incluido : ValoresXPath(docs.front(), "//xs:include/@schemaLocation"))
    docs.push_back(DocumentoEsquema(incluido));
  return docs;
}

}  // namespace

std::string PastaEsquemasNFe() { return std::string(QUORVI_TEST_DATA_DIR) + "/nfe-schemas-4.00/"; }

std::set<std::string> EnumeracaoDoEsquema(const std::string& arquivo,
                                          const std::vector<std::string>& caminho) {
  // The names become nested descendant steps: {"tipo:T", "a"} gives
  // //xs:complexType[@name='T']//xs:element[@name='a'], the first five characters of a "tipo:"
  // name being cut off.
  std::string elemento;
  for (const auto& nome : caminho)
    elemento += nome.rfind("tipo:", 0) == 0 ? "//xs:complexType[@name='" + nome.substr(5) + "']"
                                            : "//xs:element[@name='" + nome + "']";
  std::set<std::string> valores;
  const auto docs = ComInclusoes(arquivo);
  for (const auto& v : ValoresXPath(docs.front(), elemento + "//xs:enumeration/@value"))
    valores.insert(v);
  // The element may name its type instead of listing values inline. The prefix before the colon is
  // dropped and the simple type is looked up in the file and its inclusions.
  for (auto tipo : ValoresXPath(docs.front(), elemento + "/@type")) {
    if (auto p = tipo.find(':'); p != std::string::npos) tipo = tipo.substr(p + 1);
    for (xmlDoc* d : docs)
      for (const auto& v :
           ValoresXPath(d, "//xs:simpleType[@name='" + tipo + "']//xs:enumeration/@value"))
        valores.insert(v);
  }
  return valores;
}

// Finds only patterns written inside the element in this one file; named types and inclusions are
// not followed.
std::set<std::string> PadroesDoEsquema(const std::string& arquivo,
                                       const std::vector<std::string>& caminho) {
  std::string elemento;
  for (const auto& nome : caminho) elemento += "//xs:element[@name='" + nome + "']";
  std::set<std::string> padroes;
  for (const auto& v : ValoresXPath(DocumentoEsquema(arquivo), elemento + "//xs:pattern/@value"))
    padroes.insert(v);
  return padroes;
}

// Returns an empty string for a valid document, otherwise the error text, each message preceded by
// its line in the XML.
std::string ValidarContraEsquema(const std::string& xml, const std::string& arquivo) {
  std::string erros;
  const std::string caminho = PastaEsquemasNFe() + arquivo;
  xmlSchemaParserCtxt* pctx = xmlSchemaNewParserCtxt(caminho.c_str());
  xmlSchema* schema = xmlSchemaParse(pctx);
  xmlSchemaFreeParserCtxt(pctx);
  if (!schema) return "esquema ilegível: " + caminho;
  xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "nfe.xml", nullptr,
                              XML_PARSE_NONET);
  if (!doc) {
    xmlSchemaFree(schema);
    return "documento malformado";
  }
  xmlSchemaValidCtxt* vctx = xmlSchemaNewValidCtxt(schema);
  xmlSchemaSetValidStructuredErrors(
      vctx,
      [](void* ud, xmlError* e) {
        auto* s = static_cast<std::string*>(ud);
        *s += std::to_string(e->line) + ": " + (e->message ? e->message : "") ;
      },
      &erros);
  const int r = xmlSchemaValidateDoc(vctx, doc);
  xmlSchemaFreeValidCtxt(vctx);
  xmlFreeDoc(doc);
  xmlSchemaFree(schema);
  // A non-zero result without any reported message must not pass for valid, since callers see only
  // the text.
  if (r != 0 && erros.empty()) erros = "inválido (" + std::to_string(r) + ")";
  return erros;
}
