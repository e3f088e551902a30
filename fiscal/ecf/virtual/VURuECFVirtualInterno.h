#pragma once
// Small rules the emulated printer's operations share.

#include <string>

#include "VURuECFClass.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace vuruecfvirtual {

// Every refusal of the emulated printer.
[[noreturn]] inline void Recusa(const std::string& Mensagem) { throw EVURuECFErro(TextoNativo(Mensagem)); }

// Day totals are sums of cents; each new total is brought back to the cent
// (halves to even) so floating-point noise never reaches the memory text.
inline double Centavos(double Valor) { return ArredondarMeioPar(Valor, -2); }
// The same, for the totals that may not fall below zero.
inline double CentavosNaoNegativo(double Valor) {
  const double v = Centavos(Valor);
  return v < 0 ? 0 : v;
}

// A text the memory stores inside a record line: the line's field separator
// and line breaks would split the record and make the saved memory unreadable
// (descriptions come from the product register), so each becomes a blank.
inline std::string TextoMemoria(std::string Texto) {
  for (char& c : Texto)
    if (c == '|' || c == '\r' || c == '\n') c = ' ';
  return Texto;
}

// "Item (007)" and an ending.
inline std::string MensagemItem(int NumItem, const std::string& Final) {
  return "Item (" + InteiroComZeros(NumItem, 3) + Final;
}

}  // namespace vuruecfvirtual
