// Fuzz target of the fast schema check: whatever it says is certainly valid,
// libxml2 reads and validates against the same schema (the tree check Validar
// falls back to). A "valid" libxml2 refuses is a finding.
//
// An input that starts with "<" is the document as it stands. Any other input
// is a whole note changed by elements: first byte, the number of changes (mod
// 8); then three bytes per change (what, which element, which text); then the
// note. A change replaces a leaf's text, deletes an element, duplicates one or
// swaps it with its next sibling, so the check meets notes that are nearly
// valid in every way the schema can refuse, not only broken bytes.
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// One element of the text: where it starts and ends (its tags included),
// where its content lies, and its parent (-1 at the root).
struct Elemento {
  std::size_t inicio, fim, conteudo, fimConteudo;
  int pai;
  bool folha;
};

// The elements in document order; empty when the tags do not nest.
std::vector<Elemento> Elementos(std::string_view t) {
  std::vector<Elemento> r;
  std::vector<int> abertos;
  for (std::size_t i = t.find('<'); i != std::string_view::npos; i = t.find('<', i)) {
    if (t.compare(i, 4, "<!--") == 0 || t.compare(i, 9, "<![CDATA[") == 0) {
      const std::size_t f = t.find(t[i + 2] == '-' ? "-->" : "]]>", i);
      if (f == std::string_view::npos) return {};
      i = f + 3;
      continue;
    }
    const std::size_t f = t.find('>', i);
    if (f == std::string_view::npos) return {};
    if (t[i + 1] == '?' || t[i + 1] == '!') {
      i = f + 1;
      continue;
    }
    if (t[i + 1] == '/') {
      if (abertos.empty()) return {};
      Elemento& e = r[static_cast<std::size_t>(abertos.back())];
      e.fimConteudo = i;
      e.fim = f + 1;
      abertos.pop_back();
    } else {
      const int pai = abertos.empty() ? -1 : abertos.back();
      if (pai >= 0) r[static_cast<std::size_t>(pai)].folha = false;
      r.push_back({i, f + 1, f + 1, f + 1, pai, true});
      if (t[f - 1] != '/') abertos.push_back(static_cast<int>(r.size()) - 1);
    }
    i = f + 1;
  }
  if (!abertos.empty()) return {};
  return r;
}

// Texts a leaf may be given: the forms the schema's simple types refuse or
// take at their edges.
constexpr std::string_view kTextos[] = {
    "", "0", "00", "1", "-1", "1.5", "1,50", "0.001", "99999999999999999999", "abc", " x ", "2024-13-01",
    "2024-01-01T10:00:00-03:00", "35240112345678000195650010000000011000000016", "&amp;", "A&lt;B",
    "\xC3\xA7", "  ", "1e5", "NaN", "SP", "EX", "9999999999999.99"};

void MudarElemento(std::string& t, std::uint8_t Tipo, std::uint8_t Qual, std::uint8_t Texto) {
  const std::vector<Elemento> es = Elementos(t);
  if (es.size() < 2) return;
  // The root stays: the check reads a note, not any element.
  const std::size_t k = 1 + Qual % (es.size() - 1);
  const Elemento& e = es[k];
  switch (Tipo % 4) {
    case 0:
      if (e.folha && e.fim > e.conteudo)
        t.replace(e.conteudo, e.fimConteudo - e.conteudo, kTextos[Texto % std::size(kTextos)]);
      break;
    case 1: t.erase(e.inicio, e.fim - e.inicio); break;
    case 2: t.insert(e.fim, t.substr(e.inicio, e.fim - e.inicio)); break;
    default:
      for (std::size_t j = k + 1; j < es.size(); ++j)
        if (es[j].pai == e.pai) {
          const Elemento& o = es[j];
          const std::string a = t.substr(e.inicio, e.fim - e.inicio), b = t.substr(o.inicio, o.fim - o.inicio);
          const std::string entre = t.substr(e.fim, o.inicio - e.fim);
          t.replace(e.inicio, o.fim - e.inicio, b + entre + a);
          break;
        }
      break;
  }
}

void ValidadorEsquema(const std::uint8_t* d, std::size_t n) {
  static const std::shared_ptr<const TValidadorEsquema> rapido = TValidadorEsquema::Compilar(kEsquema);
  xmlSchema* esquema = EsquemaLibXml2();
  if (!rapido || !esquema) std::abort();
  std::string texto(reinterpret_cast<const char*>(d), n);
  if (n > 0 && d[0] != '<') {
    const std::size_t mudancas = d[0] % 8;
    if (n < 1 + 3 * mudancas) return;
    texto.erase(0, 1 + 3 * mudancas);
    for (std::size_t m = 0; m < mudancas; ++m) {
      const std::uint8_t* c = d + 1 + 3 * m;
      MudarElemento(texto, c[0], c[1], c[2]);
    }
  }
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
