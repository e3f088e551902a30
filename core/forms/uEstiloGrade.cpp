/*
 * Holds the fixed table of named grid styles and finds entries in it by name. The table is a
 * function-local static, built on the first call and kept until the program ends, so the span and
 * the pointers handed out stay valid and are not the caller's to delete.
 */
#include "uEstiloGrade.h"

std::span<const TEstiloGrade> EstilosGrade() {
  // Two entries follow system colours of the original stations: the gradient of an
  // active caption (185, 209, 234) and the hot-light colour (0, 102, 204).
  static const TEstiloGrade estilos[] = {
      {"cxZebra1", QColor(242, 255, 242), {}, {}, 0, false},
      {"cxZebra2", QColor(232, 243, 255), {}, {}, 0, false},
      {"cxIncSearch", QColor(204, 204, 0), QColor(Qt::red), {}, 0, false},
      {"cxDestaque", QColor(255, 151, 151), {}, {}, 0, false},
      {"cxRiscado", QColor(237, 220, 220), {}, {}, 0, false},
      {"cxNegrito", {}, QColor(Qt::black), "Tahoma", 8, true},
      {"cxPago", QColor(204, 255, 204), {}, "Tahoma", 7, false},
      {"cxNaoAutorizado", QColor(233, 233, 233), {}, "Tahoma", 7, false},
      {"cxDesconto", QColor(185, 209, 234), {}, {}, 0, false},
      {"cxFundoVerde", QColor(100, 255, 100), {}, {}, 0, false},
      {"cxFundoAmarelo", QColor(255, 255, 50), {}, {}, 0, false},
      {"cxFundoVermelho", QColor(255, 100, 100), {}, {}, 0, false},
      {"cxFundoAzul", QColor(108, 179, 255), {}, "Tahoma", 8, false},
      {"cxFundoAzulNegrito", QColor(0, 102, 204), QColor(Qt::white), "Tahoma", 12, true},
      {"cxTextoNegrito12", QColor(Qt::white), {}, "Tahoma", 12, true},
      {"cxTexto12", {}, {}, "Tahoma", 12, false},
      {"cxFundoAzulEscuroNegrito", QColor(0, 0, 128), QColor(Qt::white), "Tahoma", 12, true},
  };
  return estilos;
}

// The comparison is exact and case-sensitive: "cxPago" finds its entry, "cxpago" gives nullptr.
// Callers must therefore test the pointer before reading a colour or font from it.
const TEstiloGrade* EstiloGrade(const QString& nome) {
  for (const TEstiloGrade& e : EstilosGrade())
    if (e.Nome == nome) return &e;
  return nullptr;
}
