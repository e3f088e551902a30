// Fuzz target of the fast schema check: whatever it says is certainly valid,
// libxml2 reads and validates against the same schema (the tree check Validar
// falls back to). A "valid" libxml2 refuses is a finding.
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "EntradasFuzz.h"
#include "VURuValidadorEsquema.h"

namespace {

#if LIBXML_VERSION >= 21200
void Calar(void*, const xmlError*) {}
#else
void Calar(void*, xmlError*) {}
#endif

const std::string kEsquema = std::string(QUORVI_FUZZ_ESQUEMAS_NFE) + "/nfe_v4.00.xsd";

xmlSchema* EsquemaLibXml2() {
  static xmlSchema* const esquema = [] {
    xmlSchemaParserCtxt* ctx = xmlSchemaNewParserCtxt(kEsquema.c_str());
    xmlSchemaSetParserStructuredErrors(ctx, Calar, nullptr);
    xmlSchema* s = xmlSchemaParse(ctx);
    xmlSchemaFreeParserCtxt(ctx);
    return s;
  }();
  return esquema;
}

void ValidadorEsquema(const std::uint8_t* d, std::size_t n) {
  static const std::shared_ptr<const TValidadorEsquema> rapido = TValidadorEsquema::Compilar(kEsquema);
  xmlSchema* esquema = EsquemaLibXml2();
  if (!rapido || !esquema) std::abort();
  const std::string texto(reinterpret_cast<const char*>(d), n);
  if (!rapido->ValidoComCerteza(texto)) return;
  xmlDoc* doc = xmlReadMemory(texto.data(), static_cast<int>(texto.size()), nullptr, nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_COMPACT);
  if (!doc || doc->intSubset || doc->extSubset) std::abort();
  xmlSchemaValidCtxt* ctx = xmlSchemaNewValidCtxt(esquema);
  xmlSchemaSetValidStructuredErrors(ctx, Calar, nullptr);
  const int rc = xmlSchemaValidateDoc(ctx, doc);
  xmlSchemaFreeValidCtxt(ctx);
  xmlFreeDoc(doc);
  if (rc != 0) std::abort();
}

const TRegistroAlvosFuzz registro{{"validador_esquema", ValidadorEsquema}};

}  // namespace
