#include "uDinheiro.h"

#include <QString>
#include <cmath>

#include "VURuDinheiro.h"

// The fiscal documents' rule itself, so a total the screens store is the figure
// the documents send.
double ArredondaDinheiro(double valor) { return ArredondarDinheiro(valor); }

long long EmCentavos(double valor) { return CentavosDinheiro(valor); }

bool MesmoValor(double a, double b) { return EmCentavos(a) == EmCentavos(b); }

long long EmCentavosPar(double valor) {
  // Through 15 significant digits, as the value was typed: 0.125 is a tie here
  // even though the double just below it is what is stored.
  const double x = QString::number(valor * 100.0, 'g', 15).toDouble();
  const double piso = std::floor(x);
  const double fracao = x - piso;
  double r = piso;
  if (fracao > 0.5 || (fracao == 0.5 && std::fmod(piso, 2.0) != 0.0)) r += 1;
  return static_cast<long long>(r);
}

double ArredondaDinheiroPar(double valor) {
  return static_cast<double>(EmCentavosPar(valor)) / 100.0;
}

bool DiferencaZeroPar(double diferenca) { return EmCentavosPar(diferenca) == 0; }

std::vector<long long> RateiaEmCentavos(double total, const std::vector<double>& bases, double soma) {
  std::vector<long long> partes;
  if (bases.empty()) return partes;
  partes.reserve(bases.size());
  long long soma_partes = 0;
  for (double b : bases) {
    partes.push_back(EmCentavos(total * b / soma));
    soma_partes += partes.back();
  }
  partes.front() += EmCentavos(total) - soma_partes;
  return partes;
}
