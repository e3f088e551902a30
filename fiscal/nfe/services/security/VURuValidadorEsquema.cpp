// The compilation of a schema for TValidadorEsquema: the schema files are read
// with libxml2's tree API, every global component is compiled (so a construct
// not handled anywhere in the files refuses the whole schema, not only the
// documents that happen to reach it), and names are resolved by namespace.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "VURuValidadorEsquemaDados.h"

namespace validadoresquema {
namespace {

constexpr const char* kNsXsd = "http://www.w3.org/2001/XMLSchema";

// Thrown on anything the validator does not handle: the schema is not compiled.
struct TRecusa {};

// Being noreturn, it can end a function that returns a value and can stand inside an expression,
// as the whiteSpace facet uses it. TValidadorEsquema::Compilar turns the exception into nullptr.
[[noreturn]] void Recusar() { throw TRecusa{}; }

std::string Texto(const xmlChar* s) { return s ? std::string(reinterpret_cast<const char*>(s)) : std::string(); }

// Compares the namespace URI and not the prefix, so "xs:element" and "xsd:element" are the same to
// every caller.
bool EhXsd(const xmlNode* n) {
  return n->type == XML_ELEMENT_NODE && n->ns && n->ns->href && Texto(n->ns->href) == kNsXsd;
}

bool Nome(const xmlNode* n, const char* nome) { return Texto(n->name) == nome; }

// The element children, annotations left out; anything that is not an XSD
// element (or blank text, or a comment) refuses the schema.
std::vector<xmlNode*> Filhos(xmlNode* n) {
  std::vector<xmlNode*> r;
  for (xmlNode* f = n->children; f; f = f->next) {
    if (f->type == XML_COMMENT_NODE) continue;
    if (f->type == XML_TEXT_NODE) {
      if (!xmlIsBlankNode(f)) Recusar();
      continue;
    }
    // CDATA sections, processing instructions and entity references also end here, since EhXsd
    // accepts element nodes only.
    if (!EhXsd(f)) Recusar();
    if (Nome(f, "annotation")) continue;
    r.push_back(f);
  }
  return r;
}

// The attributes of a schema node must all be among those handled here.
void SoAtributos(const xmlNode* n, std::initializer_list<const char*> aceitos) {
  // Namespace declarations are not in this list in libxml2's tree, so xmlns attributes pass
  // without being named by the callers.
  for (const xmlAttr* a = n->properties; a; a = a->next) {
    if (a->ns) Recusar();
    bool ok = false;
    for (const char* nome : aceitos) ok = ok || Texto(a->name) == nome;
    if (!ok) Recusar();
  }
}

// An absent attribute gives nullopt and an empty one gives "", a difference the callers rely on.
// libxml2 returns an allocated copy, which is freed here.
std::optional<std::string> Atributo(const xmlNode* n, const char* nome) {
  xmlChar* v = xmlGetNoNsProp(n, reinterpret_cast<const xmlChar*>(nome));
  if (!v) return std::nullopt;
  std::string r = Texto(v);
  xmlFree(v);
  return r;
}

// Nine digits at most keep the value within a 32-bit int (999999999 is the largest), so Particula
// can narrow it without overflow. Signs, spaces and the empty string refuse the schema.
long Inteiro(const std::string& s) {
  if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) Recusar();
  return std::strtol(s.c_str(), nullptr, 10);
}

// Held by unique_ptr in docs, so its address stays the same while more files are read; each
// TDefinicao keeps a pointer to it.
struct TDocumento {
  xmlDoc* doc = nullptr;
  std::string tns;
  bool qualificado = false;
};

using TChave = std::pair<std::string, std::string>;  // namespace, local name

struct TDefinicao {
  xmlNode* no = nullptr;
  const TDocumento* doc = nullptr;
};

class TCompilador {
 public:
  // Index 0 is reserved for "no namespace", so Namespace("") gives 0 for unqualified local
  // elements.
  explicit TCompilador(TValidadorEsquema::TDados& Dados) : d(Dados) { d.namespaces.push_back(""); }
  // The definition maps point into these trees, so the trees must live until compilation ends.
  // This also runs when a refusal unwinds, which frees whatever had been read by then.
  ~TCompilador() {
    for (auto& doc : docs) xmlFreeDoc(doc->doc);
  }

  void Compilar(const std::string& Arquivo) {
    // All files must be read before anything is compiled, because a type may refer to one defined
    // in a file that comes later. The loops below may meet names already compiled through a
    // reference; the idx maps then return the existing index.
    Ler(Arquivo);
    for (const auto& [chave, def] : defSimples) TipoSimples(chave);
    for (const auto& [chave, def] : defComplexos) TipoComplexo(chave);
    for (const auto& [chave, def] : defElementos) d.globais.push_back(ElementoGlobal(chave));
    if (d.globais.empty()) Recusar();
    // Only now is every declaration complete (a type may name an element whose
    // own compilation was still under way).
    for (TTipoComplexo& t : d.complexos)
      if (t.conteudo == TTipoComplexo::Elementos) Dispersar(t);
  }

 private:
  TValidadorEsquema::TDados& d;
  std::vector<std::unique_ptr<TDocumento>> docs;
  std::set<std::string> lidos;
  // The file each namespace was imported from: libxml2 reads one import of a
  // namespace and skips the others, so two different ones are not handled.
  std::map<std::string, std::string> importados;
  // The def maps hold the schema nodes found by Ler, and the idx maps tell where the compiled
  // result sits in d. Each kind has its own map, so an element and a type may share a name.
  std::map<TChave, TDefinicao> defSimples, defComplexos, defElementos;
  std::map<TChave, int> idxSimples, idxComplexos, idxElementos;
  // Names of simple types whose compilation has begun but not ended; meeting one again means that
  // a type is derived from itself.
  std::set<TChave> simplesEmCurso;
  // One matcher per pattern text: the layouts repeat their patterns type after type.
  std::map<std::string, const TPadraoRapido*> rapidosPorTexto;

  int Namespace(const std::string& uri) {
    for (std::size_t i = 0; i < d.namespaces.size(); ++i)
      if (d.namespaces[i] == uri) return static_cast<int>(i);
    d.namespaces.push_back(uri);
    return static_cast<int>(d.namespaces.size() - 1);
  }

  // Reads a schema file and those it includes and imports, once each; its
  // target namespace must be the one expected (an include shares its
  // includer's: a schema without one, taking the includer's, is not handled).
  void Ler(const std::string& Arquivo, const std::optional<std::string>& Esperado = std::nullopt) {
    std::error_code ec;
    // The canonical path makes "a.xsd" and "../x/a.xsd" the same file when they are. It is
    // recorded before parsing, so files that include each other do not recurse forever.
    const std::string caminho = std::filesystem::weakly_canonical(Arquivo, ec).string();
    if (ec) Recusar();
    if (!lidos.insert(caminho).second) return;
    auto doc = std::make_unique<TDocumento>();
    doc->doc = xmlReadFile(caminho.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc->doc) Recusar();
    TDocumento* atual = doc.get();
    // The tree is freed only by the compiler's destructor through docs, so it has to be stored
    // there before the checks below can throw.
    docs.push_back(std::move(doc));
    xmlNode* raiz = xmlDocGetRootElement(atual->doc);
    // A document with a DOCTYPE has an internal subset in libxml2 and is refused, so no DTD can
    // add entities or default attributes to the schema.
    if (!raiz || !EhXsd(raiz) || !Nome(raiz, "schema") || atual->doc->intSubset) Recusar();
    SoAtributos(raiz, {"targetNamespace", "elementFormDefault", "attributeFormDefault", "version", "id"});
    atual->tns = Atributo(raiz, "targetNamespace").value_or("");
    // For an include the expected namespace is the includer's own, and for an import it is the one
    // named by the import element. Only the first file read comes without an expectation.
    if (atual->tns.empty() || (Esperado && *Esperado != atual->tns)) Recusar();
    const std::string efd = Atributo(raiz, "elementFormDefault").value_or("unqualified");
    const std::string afd = Atributo(raiz, "attributeFormDefault").value_or("unqualified");
    // Compiled attributes carry a local name without a namespace, so a schema that qualifies its
    // attributes by default cannot be represented.
    if ((efd != "qualified" && efd != "unqualified") || afd != "unqualified") Recusar();
    atual->qualificado = efd == "qualified";
    const std::filesystem::path pasta = std::filesystem::path(caminho).parent_path();
    for (xmlNode* f : Filhos(raiz)) {
      if (Nome(f, "include") || Nome(f, "import")) {
        const bool include = Nome(f, "include");
        if (include) SoAtributos(f, {"schemaLocation", "id"});
        else SoAtributos(f, {"namespace", "schemaLocation", "id"});
        if (!Filhos(f).empty()) Recusar();
        const auto local = Atributo(f, "schemaLocation");
        // A colon would mean a URL or a drive letter. The remaining forms are joined to the folder
        // of the file being read, not to the working directory.
        if (!local || local->empty() || local->find(':') != std::string::npos) Recusar();
        const auto ns = include ? std::optional<std::string>(atual->tns) : Atributo(f, "namespace");
        if (!ns || (!include && *ns == atual->tns)) Recusar();
        const std::string arquivo = (pasta / *local).string();
        if (!include) {
          std::error_code e;
          const std::string caminhoImport = std::filesystem::weakly_canonical(arquivo, e).string();
          if (e) Recusar();
          const auto [it, novo] = importados.emplace(*ns, caminhoImport);
          if (!novo && it->second != caminhoImport) Recusar();
        }
        Ler(arquivo, ns);
        continue;
      }
      // Other global components, such as group, attributeGroup or a global attribute, leave defs
      // null and refuse the schema.
      std::map<TChave, TDefinicao>* defs = Nome(f, "element")       ? &defElementos
                                           : Nome(f, "complexType") ? &defComplexos
                                           : Nome(f, "simpleType")  ? &defSimples
                                                                    : nullptr;
      if (!defs) Recusar();
      const auto nome = Atributo(f, "name");
      if (!nome || nome->empty()) Recusar();
      // The emplace fails when the same kind already has this name in this namespace, even if the
      // earlier definition came from another file.
      if (!defs->emplace(TChave{atual->tns, *nome}, TDefinicao{f, atual}).second) Recusar();
    }
  }

  // A QName of the schema text resolved by the namespaces in scope at its node.
  TChave Resolver(xmlNode* n, const std::string& qname) {
    const std::size_t dp = qname.find(':');
    const std::string prefixo = dp == std::string::npos ? std::string() : qname.substr(0, dp);
    const std::string local = dp == std::string::npos ? qname : qname.substr(dp + 1);
    if (local.empty() || local.find(':') != std::string::npos) Recusar();
    // An unprefixed name takes the default namespace in scope, or none if there is none. With
    // xmlns:ds="U", "ds:Signature" becomes {"U", "Signature"}; an undeclared prefix refuses the
    // schema.
    xmlNs* ns = xmlSearchNs(n->doc, n, prefixo.empty() ? nullptr : reinterpret_cast<const xmlChar*>(prefixo.c_str()));
    if (!ns && !prefixo.empty()) Recusar();
    return {ns ? Texto(ns->href) : std::string(), local};
  }

  const TPadraoRapido* Rapido(const std::string& padrao) {
    // A pattern for which TPadraoRapido::Compilar gives nothing stays in the map as nullptr, so it
    // is tried only once. The matcher itself is handed to d.rapidos, and the map and the steps
    // hold plain pointers to it.
    const auto [it, novo] = rapidosPorTexto.emplace(padrao, nullptr);
    if (novo) {
      if (auto r = TPadraoRapido::Compilar(padrao)) {
        it->second = r.get();
        d.rapidos.push_back(std::move(r));
      }
    }
    return it->second;
  }

  // ---- Simple types ----

  int Embutido(const std::string& local) {
    // A built-in type is added to d.simples on its first use and then shared. It has no steps of
    // its own here; restrictions copy it and add theirs.
    auto it = idxSimples.find({kNsXsd, local});
    if (it != idxSimples.end()) return it->second;
    struct TLinha {
      const char* nome;
      xmlSchemaValType tipo;
      TContagem contagem;
      TEspaco espaco;
      bool texto, id;
    };
    static const TLinha kEmbutidos[] = {
        {"string", XML_SCHEMAS_STRING, TContagem::Caracteres, TEspaco::Preservar, true, false},
        {"normalizedString", XML_SCHEMAS_NORMSTRING, TContagem::Caracteres, TEspaco::Substituir, true, false},
        {"token", XML_SCHEMAS_TOKEN, TContagem::Caracteres, TEspaco::Colapsar, true, false},
        {"ID", XML_SCHEMAS_ID, TContagem::Caracteres, TEspaco::Colapsar, false, true},
        {"anyURI", XML_SCHEMAS_ANYURI, TContagem::Caracteres, TEspaco::Colapsar, true, false},
        {"base64Binary", XML_SCHEMAS_BASE64BINARY, TContagem::Octetos, TEspaco::Colapsar, false, false},
        {"date", XML_SCHEMAS_DATE, TContagem::Nenhuma, TEspaco::Colapsar, false, false},
        {"dateTime", XML_SCHEMAS_DATETIME, TContagem::Nenhuma, TEspaco::Colapsar, false, false},
    };
    for (const TLinha& l : kEmbutidos) {
      if (local != l.nome) continue;
      TTipoSimples t;
      t.embutido = xmlSchemaGetBuiltInType(l.tipo);
      if (!t.embutido) Recusar();
      t.contagem = l.contagem;
      t.espaco = l.espaco;
      t.texto = l.texto;
      t.id = l.id;
      d.simples.push_back(std::move(t));
      const int i = static_cast<int>(d.simples.size() - 1);
      idxSimples[{kNsXsd, local}] = i;
      return i;
    }
    // A built-in type outside the table, such as decimal or integer, refuses the schema.
    Recusar();
  }

  int TipoSimples(const TChave& chave) {
    if (chave.first == kNsXsd) return Embutido(chave.second);
    auto it = idxSimples.find(chave);
    if (it != idxSimples.end()) return it->second;
    auto def = defSimples.find(chave);
    // The insertion fails if this name is already being compiled, which is how a circular chain of
    // bases is caught. Unlike complex types, a simple type gets its index only when it is
    // complete, because SimplesDoNo copies its base.
    if (def == defSimples.end() || !simplesEmCurso.insert(chave).second) Recusar();
    const int i = SimplesDoNo(def->second.no);
    simplesEmCurso.erase(chave);
    idxSimples[chave] = i;
    return i;
  }

  // The type of an attribute or element named by type= or given inline.
  int SimplesReferido(xmlNode* n) {
    const auto tipo = Atributo(n, "type");
    std::vector<xmlNode*> inline_;
    for (xmlNode* f : Filhos(n))
      if (Nome(f, "simpleType")) inline_.push_back(f);
    // Exactly one source of the type is required: the comparison is true when both type= and an
    // inline simpleType are present and also when neither is.
    if (tipo.has_value() == !inline_.empty() || inline_.size() > 1) Recusar();
    return tipo ? TipoSimples(Resolver(n, *tipo)) : SimplesDoNo(inline_.front());
  }

  int SimplesDoNo(xmlNode* n) {
    SoAtributos(n, {"name", "id"});
    const std::vector<xmlNode*> filhos = Filhos(n);
    // The only derivation handled is restriction, so list and union refuse the schema.
    if (filhos.size() != 1 || !Nome(filhos[0], "restriction")) Recusar();
    xmlNode* r = filhos[0];
    SoAtributos(r, {"base", "id"});
    const auto base = Atributo(r, "base");
    std::vector<xmlNode*> facetas = Filhos(r);
    int iBase = -1;
    if (base) {
      iBase = TipoSimples(Resolver(r, *base));
    } else {
      // Without base= the first child must be the base type itself. It is compiled first and then
      // taken out of the list, so the loop below sees facets only.
      if (facetas.empty() || !Nome(facetas.front(), "simpleType")) Recusar();
      iBase = SimplesDoNo(facetas.front());
      facetas.erase(facetas.begin());
    }
    // A copy and not a reference, because d.simples may grow and because the new type keeps all
    // the steps of its base. A base with one step gives a derived type with two, the base's first.
    TTipoSimples t = d.simples[static_cast<std::size_t>(iBase)];
    // Each restriction gets a step of its own because XSD treats patterns within one restriction
    // as alternatives, while those of successive restrictions must all hold. Merging the steps
    // would accept values the schema rejects.
    TPasso passo;
    for (xmlNode* f : facetas) {
      SoAtributos(f, {"value", "id"});
      if (!Filhos(f).empty()) Recusar();
      const auto valor = Atributo(f, "value");
      if (!valor) Recusar();
      if (Nome(f, "enumeration")) {
        passo.enumeracao.push_back(*valor);
      } else if (Nome(f, "pattern")) {
        xmlRegexpPtr re = xmlRegexpCompile(reinterpret_cast<const xmlChar*>(valor->c_str()));
        if (!re) Recusar();
        d.regexps.push_back(re);
        passo.padroes.push_back(re);
        // Pushed in step with padroes, so both lists share their indexes; the entry is nullptr
        // when the pattern has no quick matcher.
        passo.rapidos.push_back(Rapido(*valor));
      } else if (Nome(f, "whiteSpace")) {
        // An unknown value reaches the comma expression, where Recusar throws; the value after it
        // only gives the expression its type.
        const TEspaco e = *valor == "preserve"  ? TEspaco::Preservar
                          : *valor == "replace" ? TEspaco::Substituir
                          : *valor == "collapse"
                              ? TEspaco::Colapsar
                              : (Recusar(), TEspaco::Preservar);
        // A restriction cannot loosen the base's; the stricter one holds.
        if (e > t.espaco) t.espaco = e;
      } else if (Nome(f, "length") || Nome(f, "minLength") || Nome(f, "maxLength")) {
        // Types without a length, such as date and dateTime, cannot take these facets.
        if (t.contagem == TContagem::Nenhuma) Recusar();
        long& alvo = Nome(f, "length") ? passo.comprimento : Nome(f, "minLength") ? passo.minimo : passo.maximo;
        // A negative value means that the facet is unset, so 0 counts as given. A facet repeated
        // within one restriction refuses the schema, while a derived type may set it again in its
        // own step.
        if (alvo >= 0) Recusar();
        alvo = Inteiro(*valor);
      } else {
        // Facets such as totalDigits or minInclusive end here.
        Recusar();
      }
    }
    t.passos.push_back(std::move(passo));
    d.simples.push_back(std::move(t));
    return static_cast<int>(d.simples.size() - 1);
  }

  // ---- Elements and complex types ----

  int ElementoGlobal(const TChave& chave) {
    auto it = idxElementos.find(chave);
    if (it != idxElementos.end()) return it->second;
    auto def = defElementos.find(chave);
    if (def == defElementos.end()) Recusar();
    // The slot and its index are registered before the element is compiled, so an element whose
    // content refers back to it finds the index instead of recursing forever.
    const int i = static_cast<int>(d.elementos.size());
    d.elementos.emplace_back();
    idxElementos[chave] = i;
    TElemento e = Elemento(def->second.no, *def->second.doc, true);
    // The slot is reached again by index, because compiling the content may have grown d.elementos
    // and moved its storage.
    d.elementos[static_cast<std::size_t>(i)] = std::move(e);
    return i;
  }

  TElemento Elemento(xmlNode* n, const TDocumento& doc, bool global) {
    if (global) SoAtributos(n, {"name", "type", "id"});
    else SoAtributos(n, {"name", "type", "minOccurs", "maxOccurs", "id"});
    TElemento e;
    // The name is known to exist: Ler checks it for global elements and Particula for local ones.
    e.local = *Atributo(n, "name");
    // Global elements are always in the target namespace. Local ones are there only under
    // elementFormDefault="qualified"; otherwise they get index 0, no namespace.
    e.ns = Namespace(global || doc.qualificado ? doc.tns : std::string());
    const auto tipo = Atributo(n, "type");
    std::vector<xmlNode*> anonimos;
    for (xmlNode* f : Filhos(n)) {
      if (Nome(f, "complexType") || Nome(f, "simpleType")) {
        anonimos.push_back(f);
      } else if (Nome(f, "unique")) {
        e.unicos.push_back(Unico(f));
      } else {
        Recusar();
      }
    }
    // An element with neither type= nor an inline type would be anyType in XSD and is refused, as
    // is one with both.
    if (tipo.has_value() == !anonimos.empty() || anonimos.size() > 1) Recusar();
    if (tipo) {
      const TChave c = Resolver(n, *tipo);
      // The flag complexo tells whether tipo indexes d.complexos or d.simples. A name found in
      // neither definition map is refused by TipoSimples.
      if (c.first != kNsXsd && defComplexos.count(c)) {
        e.complexo = true;
        e.tipo = TipoComplexo(c);
      } else {
        e.tipo = TipoSimples(c);
      }
    } else if (Nome(anonimos.front(), "complexType")) {
      e.complexo = true;
      e.tipo = ComplexoDoNo(anonimos.front(), doc);
    } else {
      e.tipo = SimplesDoNo(anonimos.front());
    }
    return e;
  }

  // Only the constraint over the element's children by one of their attributes.
  std::string Unico(xmlNode* n) {
    SoAtributos(n, {"name", "id"});
    const std::vector<xmlNode*> f = Filhos(n);
    if (f.size() != 2 || !Nome(f[0], "selector") || !Nome(f[1], "field")) Recusar();
    for (xmlNode* x : f) {
      SoAtributos(x, {"xpath", "id"});
      if (!Filhos(x).empty()) Recusar();
    }
    if (Atributo(f[0], "xpath") != "./*") Recusar();
    const std::string campo = Atributo(f[1], "xpath").value_or("");
    // The field must be a single attribute of plain letters, digits or underscores: "@nItem" gives
    // "nItem", while "@" alone and "@a/b" refuse the schema.
    if (campo.size() < 2 || campo[0] != '@' ||
        campo.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_", 1) !=
            std::string::npos)
      Recusar();
    return campo.substr(1);
  }

  int TipoComplexo(const TChave& chave) {
    auto it = idxComplexos.find(chave);
    if (it != idxComplexos.end()) return it->second;
    auto def = defComplexos.find(chave);
    if (def == defComplexos.end()) Recusar();
    // As with global elements, the index is registered before the content is compiled, so a type
    // that contains itself gets its own index back. Until the assignment below that slot is an
    // empty placeholder, and callers should keep the index, not read the type.
    const int i = static_cast<int>(d.complexos.size());
    d.complexos.emplace_back();
    idxComplexos[chave] = i;
    TTipoComplexo t = Complexo(def->second.no, *def->second.doc);
    d.complexos[static_cast<std::size_t>(i)] = std::move(t);
    return i;
  }

  int ComplexoDoNo(xmlNode* n, const TDocumento& doc) {
    // An anonymous type cannot be referred to by name, so it has no idx entry. Its slot is still
    // taken first, and nested types get the indexes after it.
    const int i = static_cast<int>(d.complexos.size());
    d.complexos.emplace_back();
    TTipoComplexo t = Complexo(n, doc);
    d.complexos[static_cast<std::size_t>(i)] = std::move(t);
    return i;
  }

  TTipoComplexo Complexo(xmlNode* n, const TDocumento& doc) {
    SoAtributos(n, {"name", "id"});
    // Built as a local object because nested types add to d.complexos while this one is being
    // filled; a reference into that vector could be left dangling.
    TTipoComplexo t;
    bool modelo = false;
    for (xmlNode* f : Filhos(n)) {
      if (Nome(f, "attribute")) {
        AtributoDeclarado(f, t);
      } else if (Nome(f, "sequence") || Nome(f, "choice")) {
        if (modelo) Recusar();
        modelo = true;
        t.conteudo = TTipoComplexo::Elementos;
        t.particula = Particula(f, doc, t);
        // Runs after Particula, when the child-name table is complete. Each name is one bit of a
        // 64-bit mask, so a type with 65 or more names has the filter switched off.
        Primeiros(*t.particula, t.filhos.size() <= 64);
      } else if (Nome(f, "simpleContent")) {
        if (modelo) Recusar();
        modelo = true;
        SoAtributos(f, {"id"});
        const std::vector<xmlNode*> ext = Filhos(f);
        if (ext.size() != 1 || !Nome(ext[0], "extension")) Recusar();
        SoAtributos(ext[0], {"base", "id"});
        const auto base = Atributo(ext[0], "base");
        if (!base) Recusar();
        const TChave c = Resolver(ext[0], *base);
        // A simpleContent that extends another complex type is refused; the base must be a
        // built-in or a defined simple type.
        if (c.first != kNsXsd && !defSimples.count(c)) Recusar();
        t.conteudo = TTipoComplexo::Simples;
        t.tipoSimples = TipoSimples(c);
        for (xmlNode* a : Filhos(ext[0])) {
          if (!Nome(a, "attribute")) Recusar();
          AtributoDeclarado(a, t);
        }
      } else {
        // Models such as all, group, any and complexContent end here.
        Recusar();
      }
    }
    return t;
  }

  void AtributoDeclarado(xmlNode* n, TTipoComplexo& t) {
    SoAtributos(n, {"name", "type", "use", "fixed", "id"});
    TAtributo a;
    const auto nome = Atributo(n, "name");
    if (!nome || nome->empty()) Recusar();
    a.nome = *nome;
    for (const TAtributo& outro : t.atributos)
      if (outro.nome == a.nome) Recusar();
    const std::string uso = Atributo(n, "use").value_or("optional");
    // The use "prohibited" is refused, and a default= attribute has already been refused by
    // SoAtributos.
    if (uso != "optional" && uso != "required") Recusar();
    a.obrigatorio = uso == "required";
    a.fixo = Atributo(n, "fixed");
    a.tipo = SimplesReferido(n);
    t.obrigatorios += a.obrigatorio ? 1 : 0;
    t.atributos.push_back(std::move(a));
  }

  // Walks the content model recursively. While the tree is built, each element's name is entered
  // in the table of t, the type that holds the whole model, so particles at different depths share
  // one numbering.
  TParticula Particula(xmlNode* n, const TDocumento& doc, TTipoComplexo& t) {
    TParticula p;
    const auto mn = Atributo(n, "minOccurs");
    const auto mx = Atributo(n, "maxOccurs");
    p.minimo = mn ? static_cast<int>(Inteiro(*mn)) : 1;
    // Unbounded is kept as -1 and an absent bound as 1. minOccurs="0" maxOccurs="unbounded" gives
    // 0 and -1, while minOccurs="2" alone gives 2 and 1, which the next check refuses.
    p.maximo = !mx ? 1 : *mx == "unbounded" ? -1 : static_cast<int>(Inteiro(*mx));
    if (p.maximo == 0 || (p.maximo > 0 && p.minimo > p.maximo)) Recusar();
    if (Nome(n, "element")) {
      p.tipo = TParticula::Elemento;
      int elemento = -1;
      if (const auto ref = Atributo(n, "ref")) {
        SoAtributos(n, {"ref", "minOccurs", "maxOccurs", "id"});
        if (!Filhos(n).empty()) Recusar();
        elemento = ElementoGlobal(Resolver(n, *ref));
      } else {
        if (!Atributo(n, "name")) Recusar();
        TElemento e = Elemento(n, doc, false);
        // The element is added only after it has been compiled, since its inline type may have
        // added elements first; the index is therefore read after the push.
        d.elementos.push_back(std::move(e));
        elemento = static_cast<int>(d.elementos.size() - 1);
      }
      p.nome = NomeDoFilho(t, elemento);
      return p;
    }
    if (Nome(n, "sequence") || Nome(n, "choice")) {
      SoAtributos(n, {"minOccurs", "maxOccurs", "id"});
      p.tipo = Nome(n, "sequence") ? TParticula::Sequencia : TParticula::Escolha;
      for (xmlNode* f : Filhos(n)) p.filhos.push_back(Particula(f, doc, t));
      if (p.filhos.empty()) Recusar();
      return p;
    }
    Recusar();
  }

  void Dispersar(TTipoComplexo& t) {
    // The table has a power of two entries, at least 8 and at least twice the number of names: 4
    // names get 8 entries and 5 names get 16. Being at most half full, it always has a free entry
    // to end the probing.
    t.bitsDispersao = 3;
    while ((std::size_t{1} << t.bitsDispersao) < 2 * t.filhos.size()) ++t.bitsDispersao;
    t.dispersao.assign(std::size_t{1} << t.bitsDispersao, TTipoComplexo::TEntrada{});
    const std::size_t mascara = t.dispersao.size() - 1;
    for (std::size_t f = 0; f < t.filhos.size(); ++f) {
      const TFilho& filho = t.filhos[f];
      // Collisions move on to the next entry, wrapping round by the mask. A key of 0 marks a free
      // entry, so no name's key may be 0. Equal local names of different namespaces share a key
      // and are told apart by ns.
      std::size_t i = PosicaoDaChave(filho.chave, t.bitsDispersao);
      while (t.dispersao[i].chave != 0) i = (i + 1) & mascara;
      TTipoComplexo::TEntrada& e = t.dispersao[i];
      e.chave = filho.chave;
      e.nome = static_cast<int>(f);
      e.ns = filho.ns;
      e.elemento = filho.elemento;
      // The type is copied into the entry so that a lookup need not go through d.elementos. An
      // ambiguous name, with elemento -1, has no single type to copy.
      if (filho.elemento >= 0) {
        e.complexo = d.elementos[static_cast<std::size_t>(filho.elemento)].complexo;
        e.tipo = d.elementos[static_cast<std::size_t>(filho.elemento)].tipo;
      }
    }
  }

  // Computes which child names can begin a particle and whether it can match nothing. The
  // particle's own minOccurs is not counted in vazia; the parent adds it through anulavel.
  static void Primeiros(TParticula& p, bool filtro) {
    p.filtro = filtro;
    const auto anulavel = [](const TParticula& f) { return f.minimo == 0 || f.vazia; };
    if (p.tipo == TParticula::Elemento) {
      // The shift is made only with the filter on, where nome is below 64; shifting by 64 or more
      // would be undefined.
      p.primeiros = filtro ? std::uint64_t{1} << p.nome : 0;
      p.vazia = false;
      return;
    }
    bool continua = true;
    p.vazia = p.tipo == TParticula::Sequencia;
    for (TParticula& f : p.filhos) {
      Primeiros(f, filtro);
      if (p.tipo == TParticula::Escolha) {
        p.primeiros |= f.primeiros;
        p.vazia = p.vazia || anulavel(f);
      } else {
        // A sequence collects first names up to and including its first child that cannot be
        // absent. For a (minOccurs 0), b, c with bits 0, 1 and 2, the mask is 1 | 2 = 3; b clears
        // continua and vazia, so c is left out.
        if (continua) p.primeiros |= f.primeiros;
        continua = continua && anulavel(f);
        p.vazia = p.vazia && anulavel(f);
      }
    }
  }

  // The entry of the type's child-name table for a declaration: one per name;
  // a name declared twice differently is marked ambiguous.
  int NomeDoFilho(TTipoComplexo& t, int elemento) {
    const TElemento& e = d.elementos[static_cast<std::size_t>(elemento)];
    for (std::size_t i = 0; i < t.filhos.size(); ++i) {
      TFilho& f = t.filhos[i];
      if (f.ns != e.ns || f.local != e.local) continue;
      // Two declarations of one name are interchangeable when type and unique constraints agree,
      // and the first is kept. Each inline type has its own index, so two inline types count as
      // different even if written alike. Once set to -1 the entry stays ambiguous.
      if (f.elemento >= 0 && f.elemento != elemento) {
        const TElemento& outro = d.elementos[static_cast<std::size_t>(f.elemento)];
        if (outro.complexo != e.complexo || outro.tipo != e.tipo || outro.unicos != e.unicos) f.elemento = -1;
      }
      return static_cast<int>(i);
    }
    if (e.local.size() > kNomeMaximo) Recusar();
    t.filhos.push_back(TFilho{e.ns, e.local, elemento, ChaveDoNome(e.local)});
    return static_cast<int>(t.filhos.size() - 1);
  }
};

// Atomic so that schemas compiled on several threads get different ids. Counting starts at 1, and
// a refused schema uses up its number too.
std::atomic<std::uint64_t> proximoId{1};

}  // namespace
}  // namespace validadoresquema

TValidadorEsquema::TValidadorEsquema(std::unique_ptr<TDados> Dados) : FDados(std::move(Dados)) {}

// Defaulted here, where TDados is a complete type, as destroying the unique_ptr to it requires.
TValidadorEsquema::~TValidadorEsquema() = default;

std::shared_ptr<const TValidadorEsquema> TValidadorEsquema::Compilar(const std::string& Arquivo) {
  auto dados = std::make_unique<TDados>();
  dados->id = validadoresquema::proximoId.fetch_add(1);
  try {
    // The compiler lives only inside the try block, so the libxml2 trees are freed before the
    // validator is built. On a refusal the partly filled dados is dropped as well. Only TRecusa
    // becomes nullptr; other exceptions, such as a failed allocation, reach the caller.
    validadoresquema::TCompilador c(*dados);
    c.Compilar(Arquivo);
  } catch (const validadoresquema::TRecusa&) {
    return nullptr;
  }
  return std::shared_ptr<const TValidadorEsquema>(new TValidadorEsquema(std::move(dados)));
}
