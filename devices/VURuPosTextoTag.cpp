#include "VURuPosTextoTag.h"

#include <algorithm>
#include <string_view>

#include "VURuUtilTexto.h"

namespace {
// A "<" the tag decoder hands through untouched: the content of an
// <ignorar_tags> block is copied as it stands, and the closing tag right behind
// it is the first tag the block scan meets.
constexpr const char* kMenorLiteral = "<ignorar_tags><</ignorar_tags>";
constexpr std::size_t kTamMenorLiteral = 30;

// The printer's text goes through the ANSI code page (our best-fit table) before
// tags are decoded, and every printer page is reached from ANSI bytes, so a
// character whose ANSI byte is "<" (U+2329, U+3008, U+FF1C ...) would open a tag
// after the conversion.
bool ViraMenor(std::string_view Caractere) { return TextoParaBytesAnsi(std::string(Caractere)) == "<"; }
}  // namespace

AnsiString TextoSeguroParaTags(const std::string& Texto) {
  const std::size_t menores = static_cast<std::size_t>(std::count(Texto.begin(), Texto.end(), '<'));
  AnsiString r;
  r.reserve(Texto.size() + menores * (kTamMenorLiteral - 1));
  std::size_t i = 0;
  while (i < Texto.size()) {
    const char c = Texto[i];
    const unsigned char b = static_cast<unsigned char>(c);
    if (b >= 0x80) {
      // A whole UTF-8 character (or one stray byte): kept, unless it is a
      // look-alike of "<", which gets the same escape as "<" itself and so prints
      // as the code page would have printed it.
      const std::size_t inicio = i;
      LerUTF8(Texto, i);
      if (i <= inicio) i = inicio + 1;
      const std::string_view caractere(Texto.data() + inicio, std::min(i, Texto.size()) - inicio);
      if (ViraMenor(caractere))
        r.append(kMenorLiteral, kTamMenorLiteral);
      else
        r.append(caractere);
      continue;
    }
    ++i;
    if (c == '<') {
      r.append(kMenorLiteral, kTamMenorLiteral);
    } else if ((b < 32 && b != '\n' && b != '\r') || b == 127) {
      r.push_back(' ');
    } else {
      r.push_back(c);
    }
  }
  return r;
}
