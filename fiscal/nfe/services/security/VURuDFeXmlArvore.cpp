#include "VURuDFeXmlArvore.h"

#include <libxml/parserInternals.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace xmlarvore {

bool UriAbsolutaSimples(std::string_view u) {
  if (u.empty() || !((u[0] >= 'a' && u[0] <= 'z') || (u[0] >= 'A' && u[0] <= 'Z'))) return false;
  std::size_t p = 0;
  for (; p < u.size() && u[p] != ':'; ++p) {
    const char c = u[p];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' ||
          c == '.'))
      return false;
  }
  if (p >= u.size()) return false;
  for (++p; p < u.size(); ++p) {
    const char c = u[p];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
          c == '_' || c == '~' || c == ':' || c == '/' || c == '#'))
      return false;
  }
  return true;
}

namespace {

std::string_view Texto(const xmlChar* s) {
  return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

bool NamespaceXml(const xmlNs* ns) {
  return Texto(ns->prefix) == "xml" && Texto(ns->href) == reinterpret_cast<const char*>(XML_XML_NAMESPACE);
}

// A namespace URI the library writes without complaint: empty (the undeclared
// default) or a scheme and plain characters. Relative URIs, escapes, blanks and
// quotes are the library's to judge (it refuses relative ones).
bool UriSimples(std::string_view u) { return u.empty() || UriAbsolutaSimples(u); }

struct Declaracao {
  std::string_view prefixo, uri;
};

// The namespaces in scope of an element: the nearest declaration of each prefix.
using TEscopo = std::vector<Declaracao>;

const Declaracao* Procurar(const TEscopo& e, std::string_view prefixo) {
  for (const Declaracao& d : e)
    if (d.prefixo == prefixo) return &d;
  return nullptr;
}

void EscreverNome(std::string& s, const xmlNs* ns, const xmlChar* nome) {
  if (ns && ns->prefix) {
    s += Texto(ns->prefix);
    s += ':';
  }
  s += Texto(nome);
}

// Text with the characters Troca names replaced (null: kept); the runs between
// them go in whole.
template <const char* (*Troca)(char)>
void Escapar(std::string& s, std::string_view t) {
  std::size_t ini = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char* r = Troca(t[i]);
    if (!r) continue;
    s.append(t.data() + ini, i - ini);
    s += r;
    ini = i + 1;
  }
  s.append(t.data() + ini, t.size() - ini);
}

// The canonical form's escapes of text and of attribute values.
constexpr const char* TrocaTexto(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '\r': return "&#xD;";
    default: return nullptr;
  }
}

constexpr const char* TrocaValor(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '"': return "&quot;";
    case '\t': return "&#x9;";
    case '\n': return "&#xA;";
    case '\r': return "&#xD;";
    default: return nullptr;
  }
}

struct Atributo {
  std::string_view uri, nome;
  const xmlAttr* atributo;
};

class Canonizador {
 public:
  explicit Canonizador(std::string& Saida) : s(Saida) {}

  bool Apice(const xmlNode* e) {
    // Every namespace in scope comes out on the element itself; an xml:
    // attribute of an ancestor would be inherited too, which the library does.
    TEscopo escopo;
    for (const xmlNode* n = e; n && n->type == XML_ELEMENT_NODE; n = n->parent) {
      for (const xmlNs* ns = n->nsDef; ns; ns = ns->next) {
        if (!UriSimples(Texto(ns->href))) return false;
        if (NamespaceXml(ns) || Procurar(escopo, Texto(ns->prefix))) continue;
        escopo.push_back({Texto(ns->prefix), Texto(ns->href)});
      }
      if (n != e)
        for (const xmlAttr* a = n->properties; a; a = a->next)
          if (a->ns && Texto(a->ns->href) == reinterpret_cast<const char*>(XML_XML_NAMESPACE)) return false;
    }
    std::vector<Declaracao> saem;
    for (const Declaracao& d : escopo)
      if (!(d.prefixo.empty() && d.uri.empty())) saem.push_back(d);
    return Elemento(e, escopo, saem);
  }

 private:
  bool Elemento(const xmlNode* e, const TEscopo& escopo, std::vector<Declaracao>& saem) {
    std::sort(saem.begin(), saem.end(), [](const Declaracao& a, const Declaracao& b) { return a.prefixo < b.prefixo; });
    s += '<';
    EscreverNome(s, e->ns, e->name);
    for (const Declaracao& d : saem) {
      s += d.prefixo.empty() ? " xmlns" : " xmlns:";
      s += d.prefixo;
      s += "=\"";
      s += d.uri;
      s += '"';
    }
    if (!Atributos(e)) return false;
    s += '>';
    for (const xmlNode* f = e->children; f; f = f->next) {
      switch (f->type) {
        case XML_ELEMENT_NODE:
          if (!Filho(f, escopo)) return false;
          break;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
          Escapar<TrocaTexto>(s, Texto(f->content));
          break;
        case XML_COMMENT_NODE:
          break;
        default:
          return false;
      }
    }
    s += "</";
    EscreverNome(s, e->ns, e->name);
    s += '>';
    return true;
  }

  // A descendant writes the declarations of its own that change what is in
  // scope; an undeclared default only where a default was in force.
  bool Filho(const xmlNode* e, const TEscopo& escopoPai) {
    if (!e->nsDef) {
      std::vector<Declaracao> nenhuma;
      return Elemento(e, escopoPai, nenhuma);
    }
    TEscopo escopo = escopoPai;
    std::vector<Declaracao> saem;
    for (const xmlNs* ns = e->nsDef; ns; ns = ns->next) {
      if (!UriSimples(Texto(ns->href))) return false;
      if (NamespaceXml(ns)) continue;
      const Declaracao d{Texto(ns->prefix), Texto(ns->href)};
      const Declaracao* antes = Procurar(escopoPai, d.prefixo);
      const bool muda = antes ? antes->uri != d.uri : !d.uri.empty();
      if (muda) saem.push_back(d);
      auto it = std::find_if(escopo.begin(), escopo.end(), [&](const Declaracao& x) { return x.prefixo == d.prefixo; });
      if (it != escopo.end())
        *it = d;
      else
        escopo.push_back(d);
    }
    return Elemento(e, escopo, saem);
  }

  bool Atributos(const xmlNode* e) {
    if (!e->properties) return true;
    std::vector<Atributo> lista;
    for (const xmlAttr* a = e->properties; a; a = a->next) {
      if (a->type != XML_ATTRIBUTE_NODE) return false;
      for (const xmlNode* v = a->children; v; v = v->next)
        if (v->type != XML_TEXT_NODE) return false;
      lista.push_back({a->ns ? Texto(a->ns->href) : std::string_view(), Texto(a->name), a});
    }
    // Unqualified ones first, then by namespace URI and local name.
    std::sort(lista.begin(), lista.end(), [](const Atributo& a, const Atributo& b) {
      const bool qa = a.atributo->ns != nullptr, qb = b.atributo->ns != nullptr;
      if (qa != qb) return !qa;
      if (a.uri != b.uri) return a.uri < b.uri;
      return a.nome < b.nome;
    });
    for (const Atributo& a : lista) {
      s += ' ';
      EscreverNome(s, a.atributo->ns, a.atributo->name);
      s += "=\"";
      for (const xmlNode* v = a.atributo->children; v; v = v->next) Escapar<TrocaValor>(s, Texto(v->content));
      s += '"';
    }
    return true;
  }

  std::string& s;
};

// ---- The saver's form ----

// The saver's escapes of text and of attribute values.
constexpr const char* TrocaTextoSalvo(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '\r': return "&#13;";
    default: return nullptr;
  }
}

constexpr const char* TrocaValorSalvo(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\t': return "&#9;";
    case '\n': return "&#10;";
    case '\r': return "&#13;";
    default: return nullptr;
  }
}

bool SalvarElemento(std::string& s, const xmlNode* e) {
  s += '<';
  EscreverNome(s, e->ns, e->name);
  for (const xmlNs* ns = e->nsDef; ns; ns = ns->next) {
    if (ns->type != XML_NAMESPACE_DECL || !ns->href) return false;
    if (Texto(ns->prefix) == "xml") continue;
    const std::string_view uri = Texto(ns->href);
    if (uri.find('"') != std::string_view::npos) return false;
    s += ns->prefix ? " xmlns:" : " xmlns";
    s += Texto(ns->prefix);
    s += "=\"";
    s += uri;
    s += '"';
  }
  for (const xmlAttr* a = e->properties; a; a = a->next) {
    if (a->type != XML_ATTRIBUTE_NODE) return false;
    s += ' ';
    EscreverNome(s, a->ns, a->name);
    s += "=\"";
    for (const xmlNode* v = a->children; v; v = v->next) {
      if (v->type != XML_TEXT_NODE) return false;
      Escapar<TrocaValorSalvo>(s, Texto(v->content));
    }
    s += '"';
  }
  s += '>';
  for (const xmlNode* f = e->children; f; f = f->next) {
    if (f->type == XML_ELEMENT_NODE) {
      if (!SalvarElemento(s, f)) return false;
    } else if (f->type == XML_TEXT_NODE && f->name != xmlStringTextNoenc) {
      Escapar<TrocaTextoSalvo>(s, Texto(f->content));
    } else {
      return false;
    }
  }
  s += "</";
  EscreverNome(s, e->ns, e->name);
  s += '>';
  return true;
}

}  // namespace

bool EscreverDocumento(const xmlDoc* Doc, std::string& Saida) {
  Saida.clear();
  const xmlNode* raiz = Doc ? xmlDocGetRootElement(Doc) : nullptr;
  // The root alone, no DOCTYPE, nothing said of standalone (-1 and -2: not declared).
  if (!raiz || Doc->children != raiz || raiz->next || Doc->intSubset || Doc->extSubset || Doc->standalone >= 0)
    return false;
  const std::string_view versao = Doc->version ? Texto(Doc->version) : std::string_view("1.0");
  if (versao.find('"') != std::string_view::npos) return false;
  Saida.reserve(16384);
  Saida += "<?xml version=\"";
  Saida += versao;
  Saida += "\" encoding=\"UTF-8\"?>\n";
  if (!SalvarElemento(Saida, raiz)) return false;
  Saida += '\n';
  return true;
}

bool CanonizarElemento(const xmlNode* Elemento, std::string& Saida) {
  Saida.clear();
  if (!Elemento || Elemento->type != XML_ELEMENT_NODE) return false;
  return Canonizador(Saida).Apice(Elemento);
}

}  // namespace xmlarvore
