#pragma once
// The compiled form of a schema for TValidadorEsquema: simple types as their
// chains of restriction steps, complex types with their attributes and content
// model, element declarations. Everything refers to everything else by index.

#include <libxml/xmlregexp.h>
#include <libxml/xmlschemastypes.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VURuValidadorEsquema.h"
#include "VURuValidadorEsquemaPadrao.h"

namespace validadoresquema {

// What the type's whiteSpace facet does to a value before it is checked.
enum class TEspaco { Preservar, Substituir, Colapsar };

// How a length facet counts, after libxml2's rules for the primitive type:
// characters for the string family and anyURI, octets for base64Binary.
enum class TContagem { Caracteres, Octetos, Nenhuma };

// One restriction step: a value must satisfy every step of its type's chain.
struct TPasso {
  std::vector<std::string> enumeracao;  // empty: no enumeration facet
  std::vector<xmlRegexpPtr> padroes;    // any one matching; empty: no pattern
  // Beside each, its own matcher (null where the pattern is beyond it): tried
  // first, libxml2's regexp only where it does not say "matches".
  std::vector<const TPadraoRapido*> rapidos;
  // The pattern that matched last, tried first: a step's patterns are
  // alternatives (the NFC-e's QR code has one per version of the code), and
  // the one a station's notes take fails slowly on the others. Any order
  // gives the same verdict, so threads may race on it.
  struct TUltimo {
    mutable std::atomic<std::uint32_t> i{0};
    TUltimo() = default;
    TUltimo(const TUltimo& o) : i(o.i.load(std::memory_order_relaxed)) {}
    TUltimo& operator=(const TUltimo& o) {
      i.store(o.i.load(std::memory_order_relaxed), std::memory_order_relaxed);
      return *this;
    }
  } ultimo;
  long comprimento = -1, minimo = -1, maximo = -1;
};

struct TTipoSimples {
  xmlSchemaTypePtr embutido = nullptr;  // the built-in type at the base of the chain
  TContagem contagem = TContagem::Nenhuma;
  TEspaco espaco = TEspaco::Preservar;
  bool id = false;     // derived from xs:ID: its values are unique in the document
  // Derived from the string types or anyURI: two values are equal exactly when
  // their texts are (libxml2 keeps them as the normalised text).
  bool texto = false;
  std::vector<TPasso> passos;
};

struct TAtributo {
  std::string nome;  // unqualified: attributes of the fiscal schemas carry no namespace
  int tipo = -1;
  bool obrigatorio = false;
  std::optional<std::string> fixo;
};

// A particle of a content model; an element particle names an entry of its
// complex type's table of child names.
struct TParticula {
  enum TTipo { Elemento, Sequencia, Escolha } tipo = Elemento;
  int minimo = 1, maximo = 1;  // maximo < 0: unbounded
  int nome = -1;
  std::vector<TParticula> filhos;
  // One match of the particle (not its repetition): the child names it can
  // start with, and whether it can match nothing. Without a filter (a type with
  // more than 64 child names) every particle is tried.
  bool filtro = false;
  std::uint64_t primeiros = 0;
  bool vazia = false;
};

// A child name of a content model and its declaration; -1 when one name stands
// for two different declarations (the child's type is then not known at its
// start tag, and the document is left to libxml2).
struct TFilho {
  int ns = 0;
  std::string local;
  int elemento = -1;
  std::uint64_t chave = 0;  // ChaveDoNome(local)
};

// Names longer than this are not read (the length must fit the key's byte).
inline constexpr std::size_t kNomeMaximo = 200;

// A name's first seven bytes and its length in one word: most child names of
// the fiscal layouts are told apart by it alone.
inline std::uint64_t ChaveDoNome(std::string_view n) {
  std::uint64_t k = static_cast<std::uint64_t>(n.size()) << 56;
  for (std::size_t i = 0; i < n.size() && i < 7; ++i) k |= static_cast<std::uint64_t>(static_cast<unsigned char>(n[i])) << (8 * i);
  return k;
}

struct TTipoComplexo {
  enum TConteudo { Vazio, Elementos, Simples } conteudo = Vazio;
  int tipoSimples = -1;  // of simple content
  std::vector<TAtributo> atributos;
  int obrigatorios = 0;
  std::optional<TParticula> particula;
  std::vector<TFilho> filhos;
  // The child names by ChaveDoNome, open addressing (chave 0 free: a key holds
  // its name's non-zero length), with what a child's start tag needs of its
  // declaration, so the tag reads no other table.
  struct TEntrada {
    std::uint64_t chave = 0;
    int nome = -1;  // index in filhos
    int ns = 0;
    int elemento = -1;
    int tipo = -1;
    bool complexo = false;
  };
  std::vector<TEntrada> dispersao;
  int bitsDispersao = 0;
};

inline std::size_t PosicaoDaChave(std::uint64_t chave, int bits) {
  return static_cast<std::size_t>((chave * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

struct TElemento {
  int ns = 0;
  std::string local;
  bool complexo = false;
  int tipo = -1;
  // xs:unique constraints over the children ("./*") by one attribute each.
  std::vector<std::string> unicos;
};

}  // namespace validadoresquema

struct TValidadorEsquema::TDados {
  std::uint64_t id = 0;  // never reused: the key of the per-thread verdicts
  std::vector<std::string> namespaces;  // [0] is "no namespace"
  std::vector<validadoresquema::TTipoSimples> simples;
  std::vector<validadoresquema::TTipoComplexo> complexos;
  std::vector<validadoresquema::TElemento> elementos;
  std::vector<int> globais;  // the element declarations a document may start with
  std::vector<xmlRegexpPtr> regexps;  // owned
  std::vector<std::unique_ptr<const validadoresquema::TPadraoRapido>> rapidos;  // one per pattern text

  TDados() = default;
  TDados(const TDados&) = delete;
  TDados& operator=(const TDados&) = delete;
  ~TDados() {
    for (xmlRegexpPtr r : regexps) xmlRegFreeRegexp(r);
  }
};
