#pragma once
// In-place steps of the validator, the state-registration rules, the masks and
// the fiscal code checks, so the hot checks (CPF, CNPJ, GTIN) allocate nothing
// beyond their message. Trimming, case and character tests are the library's
// own (TrimView, UpCase, UpperCase, CaractereDigito, SoDigitos).
// Internal to this folder's document routines.

#include <string>
#include <string_view>

#include "VURuTypes.h"
#include "VURuUtilTexto.h"

namespace vuru_doc {

// A check digit's weight term: a character that is not a digit counts as 0.
inline int ValorDigito(char c) { return CaractereDigito(c) ? c - '0' : 0; }

// Trim in place (the shared Trim returns a new string; this keeps the buffer).
inline void ApararNoLugar(std::string& s) {
  std::string_view v = TrimView(s);
  if (v.size() == s.size()) return;
  std::size_t b = static_cast<std::size_t>(v.data() - s.data());
  std::size_t n = v.size();
  s.erase(0, b);
  s.resize(n);
}

// Left-padded with `fill` to n bytes in place; a longer text keeps its first n
// (CompletarEsquerdaAnsi's result, without a new string).
inline void CompletarEsquerdaNoLugar(std::string& s, std::size_t n, char fill = '0') {
  if (s.size() >= n)
    s.resize(n);
  else
    s.insert(0, n - s.size(), fill);
}

}  // namespace vuru_doc
