#pragma once
// Every printer model the POS printer component offers, with the grammar its
// bytes are read with (DecodificadorEscPos.h) and what it can put on paper, for
// the tests that print one layout through all of them.

#include <vector>

#include "DecodificadorEscPos.h"
#include "VURuEscPos.h"

namespace escpos_teste {

struct Dialeto {
  TVURuPosPrinterModelo modelo;
  const char* nome;
  Gramatica gramatica;
  bool simbolos;  // draws barcodes and QR codes (else their data prints as text)
  bool alinha;    // has alignment commands
};

inline const std::vector<Dialeto>& TodosOsDialetos() {
  static const std::vector<Dialeto> d = {
      {ppTexto, "Texto", Gramatica::Texto, false, false},
      {ppEscPosEpson, "EscPosEpson", Gramatica::EscPos, true, true},
      {ppEscBematech, "EscBematech", Gramatica::Bematech, true, true},
      {ppEscDaruma, "EscDaruma", Gramatica::Daruma, true, true},
      {ppEscVox, "EscElgin", Gramatica::Elgin, true, true},
      {ppEscDiebold, "EscDiebold", Gramatica::EscPos, true, true},
      {ppEscEpsonP2, "EscEpsonP2", Gramatica::EpsonP2, false, false},
      {ppCustomPos, "EscCustomPos", Gramatica::EscPos, true, true},
      {ppEscPosStar, "EscPosStar", Gramatica::EscPos, true, true},
      {ppEscZJiang, "EscZJiang", Gramatica::EscPos, true, true},
      {ppEscGPrinter, "EscGPrinter", Gramatica::EscPos, true, true},
      {ppEscDatecs, "EscDatecs", Gramatica::EscPos, true, true},
  };
  return d;
}

}  // namespace escpos_teste
