#pragma once
// Small text steps shared by the validator, the state-registration rules, the
// masks and the fiscal code checks. They work in place or on views so the hot
// checks (CPF, CNPJ, GTIN) allocate nothing beyond their message.
// Internal to this folder's document routines.

#include <string>
#include <string_view>

namespace vuru_doc {

inline bool EhDigito(char c) { return c >= '0' && c <= '9'; }
inline bool EhLetraAscii(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline char MaiusculaAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
inline int ValorDigito(char c) { return EhDigito(c) ? c - '0' : 0; }

// Blanks and control characters at the ends are dropped, as the platform's trim does.
inline std::string_view Aparar(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

inline void ApararNoLugar(std::string& s) {
  std::string_view v = Aparar(s);
  if (v.size() == s.size()) return;
  std::size_t b = static_cast<std::size_t>(v.data() - s.data());
  std::size_t n = v.size();
  s.erase(0, b);
  s.resize(n);
}

// Not empty and every character a digit.
inline bool SoDigitos(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!EhDigito(c)) return false;
  return true;
}

// Left-padded with `fill` to n characters; a longer text keeps its first n.
inline void CompletarEsquerdaNoLugar(std::string& s, std::size_t n, char fill = '0') {
  if (s.size() >= n)
    s.resize(n);
  else
    s.insert(0, n - s.size(), fill);
}

inline std::string MaiusculasAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = MaiusculaAscii(c);
  return r;
}

}  // namespace vuru_doc
