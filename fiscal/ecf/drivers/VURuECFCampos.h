#pragma once
// Fixed-position fields of a printer's reply, shared by the families whose
// replies are read by position. Positions count from 1; a field that runs past
// the reply is cut off (Campo) or read as blanks (CampoBrancos); an amount is a
// whole number of cents, and one that is not a number reads as 0.

#include <cstddef>
#include <cstdint>

#include "VURuPlataforma.h"
#include "VURuTypes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace vuruecfcampos {

inline AnsiString Campo(const AnsiString& Texto, int Posicao, int Tamanho) {
  if (Posicao < 1 || Tamanho <= 0 || static_cast<std::size_t>(Posicao) > Texto.size()) return {};
  return Texto.substr(static_cast<std::size_t>(Posicao - 1), static_cast<std::size_t>(Tamanho));
}

inline AnsiString CampoBrancos(const AnsiString& Texto, int Posicao, int Tamanho) {
  AnsiString r = Campo(Texto, Posicao, Tamanho);
  if (Tamanho > 0) r.resize(static_cast<std::size_t>(Tamanho), ' ');
  return r;
}

inline double CampoDinheiro(const AnsiString& Texto, int Posicao, int Tamanho) {
  std::int64_t v = 0;
  if (!TryStrToInt64(Trim(Campo(Texto, Posicao, Tamanho)), v)) return 0;
  return ArredondarPara(static_cast<double>(v) / 100.0, -2);
}

}  // namespace vuruecfcampos
