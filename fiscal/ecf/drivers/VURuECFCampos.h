#pragma once
// Fixed-position fields of a printer's reply, shared by the families whose
// replies are read by position. Positions count from 1; a text field that runs
// past the reply is cut off (Campo) or read as blanks (CampoBrancos). An
// amount (CampoDinheiro) is a whole number of cents read by the kit's number
// reader: a field the reply does not reach, or of blanks only, is no amount
// (0, as the families' registers answer an unused field); one cut off by the
// reply's end reads what is there; anything but digits (blanks around them
// allowed) raises EVURuECFRespostaInvalida, never a value.

#include <cstddef>
#include <cstdint>

#include "VURuECFKit.h"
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
  const AnsiString c = Trim(Campo(Texto, Posicao, Tamanho));
  return c.empty() ? 0 : vuruecf::Decimal(c, 2);
}

// The same for a field the protocol writes with a sign: one '-' right before
// the digits makes the amount negative.
inline double CampoDinheiroComSinal(const AnsiString& Texto, int Posicao, int Tamanho) {
  AnsiString c = Trim(Campo(Texto, Posicao, Tamanho));
  const bool negativo = !c.empty() && c[0] == '-';
  if (negativo) c.erase(0, 1);
  if (c.empty() && !negativo) return 0;
  const double v = vuruecf::Decimal(c, 2);
  return negativo ? -v : v;
}

// A counter of a table entry (a report's or a voucher's count): blanks only
// are an entry never used (0); anything but digits raises
// EVURuECFRespostaInvalida, never a count of 0.
inline int CampoContador(const std::string& Texto) {
  const std::string c = Trim(Texto);
  return c.empty() ? 0 : vuruecf::Contador(c);
}

}  // namespace vuruecfcampos
