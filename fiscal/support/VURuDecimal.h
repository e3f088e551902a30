#pragma once
// Internal: a double seen as the decimal number it prints as (its shortest
// round-trip digits), so roundings and number formats work on the digits the
// operator typed rather than on the binary approximation.

#include <string>

namespace vuru_decimal {

struct Decimal {
  bool negativo = false;
  std::string digitos;  // significant digits without leading or trailing zeros; "" = 0
  int expoente = 0;     // value = digitos x 10^expoente
};

enum class Modo { MeioAcima, MeioPar };  // half away from zero, half to even

Decimal De(double v);  // v must be finite
// Rounds to a multiple of 10^Posicao (Posicao -2 = hundredths).
void Arredondar(Decimal& d, int Posicao, Modo m);
double ParaDouble(const Decimal& d);
// Digits before the point ("" for a value below one).
std::string Inteiros(const Decimal& d);
// The first Casas digits after the point, zero-padded.
std::string Fracao(const Decimal& d, int Casas);

}  // namespace vuru_decimal
