#pragma once
// The lexical pieces of TValidadorEsquema's scan of a document: XML 1.0
// characters in UTF-8, names, references, whitespace as a type's facet leaves
// it, the length a facet counts, and the set of texts the verdicts are kept in.

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "VURuValidadorEsquemaDados.h"

namespace validadoresquema {

// Short texts compared in line (names, most values); long ones by memcmp.
inline bool Iguais(const char* a, const char* b, std::size_t n) {
  if (n > 16) return std::memcmp(a, b, n) == 0;
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// A text's hash, never 0: eight bytes at a time, multiplied and folded (the
// texts hashed are short).
inline std::uint64_t HashDoTexto(std::string_view v) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull ^ v.size();
  std::size_t i = 0;
  for (; i + 8 <= v.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, v.data() + i, 8);
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  std::uint64_t w = 0;
  for (std::size_t k = 0; i + k < v.size(); ++k) w |= static_cast<std::uint64_t>(static_cast<unsigned char>(v[i + k])) << (8 * k);
  h = (h ^ w) * 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 29;
  return h | 1;
}

// A set of texts by open addressing (a power-of-two table of hash, place and
// length; the texts one after another in one buffer): looked up once per value
// of a document, so a hit reads one entry and one stretch of text, and the
// values of one note, put in together, lie together.
class TConjunto {
 public:
  bool Contem(std::string_view v) const {
    if (entradas.empty()) return false;
    const std::uint64_t h = Hash(v);
    const std::size_t mascara = entradas.size() - 1;
    for (std::size_t i = h & mascara;; i = (i + 1) & mascara) {
      const TEntrada& e = entradas[i];
      if (e.hash == 0) return false;
      if (e.hash == h && e.tamanho == v.size() && Iguais(textos.data() + e.inicio, v.data(), v.size())) return true;
    }
  }
  // Values longer than a table entry can place are not kept (the caller keeps
  // only short ones anyway).
  void Inserir(std::string_view v) {
    if (v.size() > UINT32_MAX || textos.size() + v.size() > UINT32_MAX) return;
    if ((n + 1) * 2 > entradas.size()) Crescer();
    Colocar(TEntrada{Hash(v), static_cast<std::uint32_t>(textos.size()), static_cast<std::uint32_t>(v.size())});
    textos.append(v);
    ++n;
  }

 private:
  struct TEntrada {
    std::uint64_t hash = 0;  // 0: free
    std::uint32_t inicio = 0, tamanho = 0;
  };
  std::vector<TEntrada> entradas;
  std::string textos;
  std::size_t n = 0;

  static std::uint64_t Hash(std::string_view v) { return HashDoTexto(v); }
  void Colocar(const TEntrada& e) {
    const std::size_t mascara = entradas.size() - 1;
    std::size_t i = e.hash & mascara;
    while (entradas[i].hash != 0) i = (i + 1) & mascara;
    entradas[i] = e;
  }
  void Crescer() {
    std::vector<TEntrada> velhas(std::max<std::size_t>(16, entradas.size() * 2));
    velhas.swap(entradas);
    for (const TEntrada& e : velhas)
      if (e.hash != 0) Colocar(e);
  }
};

inline bool EhEspaco(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Bytes of text that need no look of their own: printable ASCII but for the
// blanks, '<', '&' and ']'.
inline constexpr unsigned char kComum = 1;
inline constexpr auto kClasse = [] {
  std::array<unsigned char, 256> c{};
  for (int i = 0x21; i < 0x7F; ++i) c[static_cast<std::size_t>(i)] = kComum;
  c['<'] = c['&'] = c[']'] = 0;
  return c;
}();
inline bool InicioDeNome(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
inline constexpr auto kLetraDeNome = [] {
  std::array<bool, 256> l{};
  for (int c = 0; c < 256; ++c)
    l[static_cast<std::size_t>(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
                                     (c >= '0' && c <= '9') || c == '-' || c == '.';
  return l;
}();
inline bool LetraDeNome(char c) { return kLetraDeNome[static_cast<unsigned char>(c)]; }

// The value as the type's whiteSpace facet leaves it is the value itself.
inline bool EspacoIntacto(std::string_view v, TEspaco e) {
  if (e == TEspaco::Preservar) return true;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const char c = v[i];
    if (c == '\t' || c == '\n' || c == '\r') return false;
    if (e == TEspaco::Colapsar && c == ' ' && (i == 0 || i + 1 == v.size() || v[i + 1] == ' ')) return false;
  }
  return true;
}

inline long Comprimento(std::string_view v, TContagem c) {
  long n = 0;
  if (c == TContagem::Caracteres) {
    for (char ch : v) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80 ? 1 : 0;
    return n;
  }
  // base64Binary: the octets it encodes (its lexical form was already checked).
  long pad = 0;
  for (char ch : v) {
    if (ch == ' ') continue;
    ++n;
    pad += ch == '=' ? 1 : 0;
  }
  return n / 4 * 3 - pad;
}

// The decoding of one UTF-8 character at p (advanced past it); false when the
// bytes are not UTF-8 or not an XML 1.0 character.
inline bool CaractereXml(std::string_view t, std::size_t& p) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(t[i]); };
  const unsigned char c = b(p);
  if (c < 0x80) {
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
    ++p;
    return true;
  }
  const auto cont = [&](std::size_t i, unsigned char lo, unsigned char hi) {
    return i < t.size() && b(i) >= lo && b(i) <= hi;
  };
  if (c >= 0xC2 && c <= 0xDF) {
    if (!cont(p + 1, 0x80, 0xBF)) return false;
    p += 2;
    return true;
  }
  if (c >= 0xE0 && c <= 0xEF) {
    const unsigned char lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    if (!cont(p + 1, lo, hi) || !cont(p + 2, 0x80, 0xBF)) return false;
    // U+FFFE and U+FFFF are not characters.
    if (c == 0xEF && b(p + 1) == 0xBF && b(p + 2) >= 0xBE) return false;
    p += 3;
    return true;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    const unsigned char lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    if (!cont(p + 1, lo, hi) || !cont(p + 2, 0x80, 0xBF) || !cont(p + 3, 0x80, 0xBF)) return false;
    p += 4;
    return true;
  }
  return false;
}

inline bool CodigoXml(unsigned long c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

inline void AnexarUTF8(std::string& s, unsigned long c) {
  if (c < 0x80) {
    s += static_cast<char>(c);
  } else if (c < 0x800) {
    s += static_cast<char>(0xC0 | (c >> 6));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (c >> 18));
    s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A reference at p ('&'): the predefined entities and character references,
// appended decoded; anything else (a declared entity needs a DOCTYPE) fails.
inline bool Referencia(std::string_view t, std::size_t& p, std::string& saida) {
  const std::size_t fim = t.find(';', p);
  if (fim == std::string_view::npos || fim - p > 12) return false;
  const std::string_view r = t.substr(p + 1, fim - p - 1);
  p = fim + 1;
  if (r == "lt") saida += '<';
  else if (r == "gt") saida += '>';
  else if (r == "amp") saida += '&';
  else if (r == "apos") saida += '\'';
  else if (r == "quot") saida += '"';
  else if (r.size() >= 2 && r[0] == '#') {
    const bool hex = r[1] == 'x';
    const std::string_view digitos = r.substr(hex ? 2 : 1);
    if (digitos.empty() || digitos.size() > 8) return false;
    unsigned long c = 0;
    for (char ch : digitos) {
      int v;
      if (ch >= '0' && ch <= '9') v = ch - '0';
      else if (hex && ch >= 'a' && ch <= 'f') v = ch - 'a' + 10;
      else if (hex && ch >= 'A' && ch <= 'F') v = ch - 'A' + 10;
      else return false;
      c = c * (hex ? 16 : 10) + static_cast<unsigned long>(v);
    }
    if (!CodigoXml(c)) return false;
    AnexarUTF8(saida, c);
  } else {
    return false;
  }
  return true;
}

}  // namespace validadoresquema
