#include "uDinheiro.h"

#include <cmath>

#include "uFuncoes.h"

double ArredondaDinheiro(double valor) { return ArredondaValor(2, valor); }

long long EmCentavos(double valor) {
  return static_cast<long long>(std::llround(ArredondaDinheiro(valor) * 100.0));
}

bool MesmoValor(double a, double b) { return EmCentavos(a) == EmCentavos(b); }
