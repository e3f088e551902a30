#include "VURuPosTextoTag.h"

#include <algorithm>

namespace {
// A "<" the tag decoder hands through untouched: the content of an
// <ignorar_tags> block is copied as it stands, and the closing tag right behind
// it is the first tag the block scan meets.
constexpr const char* kMenorLiteral = "<ignorar_tags><</ignorar_tags>";
constexpr std::size_t kTamMenorLiteral = 30;
}  // namespace

AnsiString TextoSeguroParaTags(const std::string& Texto) {
  const std::size_t menores = static_cast<std::size_t>(std::count(Texto.begin(), Texto.end(), '<'));
  AnsiString r;
  r.reserve(Texto.size() + menores * (kTamMenorLiteral - 1));
  for (char c : Texto) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (c == '<') {
      r.append(kMenorLiteral, kTamMenorLiteral);
    } else if ((b < 32 && b != '\n' && b != '\r') || b == 127) {
      r.push_back(' ');
    } else {
      r.push_back(c);  // UTF-8 sequences never hold a byte below 128
    }
  }
  return r;
}
