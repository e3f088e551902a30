#pragma once
// A pattern facet's own matcher, beside libxml2's regexp of the same pattern:
// a DFA over the bytes of ASCII values, built whole when the schema is
// compiled, for the part of the XSD regular expressions the fiscal schemas use
// (branches, groups, quantifiers, literal characters, single-character escapes,
// '.', character class expressions). It reads the pattern as libxml2 2.9.14
// does, quirks included, and only says "matches" where libxml2's matcher
// certainly matches too; anything else is "no" or "not sure", and the caller
// asks libxml2.
//
// libxml2's matcher is a backtracking search that gives up silently past a
// fixed number of saved choices, and trusts its own test of which transitions
// overlap. So a pattern is taken only where that test is exact for it and no
// counted transition can be saved at a shifted place, and a value only up to
// the length at which the search certainly stays within its bound (from the
// number of ways the pattern's automaton can read a prefix, counted while the
// DFA is built).
//
// Read-only once compiled: one matcher is shared by every thread.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace validadoresquema {

class TPadraoRapido {
 public:
  enum class TVeredito { Casa, NaoCasa, Incerto };

  // Null when the pattern uses anything beyond what this matcher reads exactly
  // as libxml2 does, or when its DFA would grow past the bound.
  static std::unique_ptr<const TPadraoRapido> Compilar(std::string_view Padrao);

  // The whole value against the pattern (the XSD patterns are anchored at both
  // ends). Incerto for a value with a byte this matcher does not read (not
  // ASCII, or not an XML character) or longer than its bound.
  TVeredito Avaliar(std::string_view Valor) const {
    if (Valor.size() > comprimentoMaximo) return TVeredito::Incerto;
    std::uint32_t e = kInicial;
    for (const char c : Valor) {
      const std::uint8_t k = classe[static_cast<unsigned char>(c)];
      if (k == kIncerta) return TVeredito::Incerto;
      e = transicoes[e * classes + k];
      // No way on from here, whatever follows.
      if (e == kMorto) return TVeredito::NaoCasa;
    }
    return finais[e] ? TVeredito::Casa : TVeredito::NaoCasa;
  }

  // The longest value it answers for.
  std::size_t ComprimentoMaximo() const { return comprimentoMaximo; }

 private:
  friend struct TConstrucaoDoPadrao;
  TPadraoRapido() = default;

  static constexpr std::uint8_t kIncerta = 0xFF;
  static constexpr std::uint32_t kMorto = 0, kInicial = 1;

  std::array<std::uint8_t, 256> classe{};  // byte -> its class among the bytes alike for the pattern
  std::uint32_t classes = 0;
  std::vector<std::uint16_t> transicoes;   // [state * classes + class]
  std::vector<std::uint8_t> finais;
  std::size_t comprimentoMaximo = 0;
};

}  // namespace validadoresquema
