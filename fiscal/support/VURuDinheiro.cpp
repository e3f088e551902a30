#include "VURuDinheiro.h"

#include <charconv>
#include <cmath>

#include "VURuUtilNumeros.h"

namespace {

// x seen through its first 15 significant digits (locale-free both ways).
double QuinzeDigitos(double x) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
  double v = x;
  std::from_chars(buf, r.ptr, v, std::chars_format::scientific);
  return v;
}

// x (already scaled) to a whole number, half away from zero on its 15 digits.
double InteiroMeioAcima(double x) {
  x = QuinzeDigitos(x);
  const double inteiro = std::trunc(x);
  const double fracao = x - inteiro;
  if (fracao >= 0.5) return inteiro + 1;
  if (fracao <= -0.5) return inteiro - 1;
  return inteiro;
}

}  // namespace

double ArredondarDigitado(double Valor, int Casas) {
  const double escala = std::pow(10.0, Casas);
  return InteiroMeioAcima(Valor * escala) / escala;
}

std::int64_t CentavosDinheiro(double Valor) {
  if (!std::isfinite(Valor)) return 0;
  return static_cast<std::int64_t>(InteiroMeioAcima(Valor * 100.0));
}

double ArredondarDinheiro(double Valor) { return static_cast<double>(CentavosDinheiro(Valor)) / 100.0; }

Currency CurrencyDinheiro(double Valor) {
  return Currency::FromRaw(CentavosDinheiro(Valor) * (Currency::kScale / 100));
}

double DoubleDeCurrency(Currency Valor) { return static_cast<double>(Valor.raw) / Currency::kScale; }

Currency ValorLinhaDocumento(double Quantidade, double ValorUnitario) {
  return CurrencyDinheiro(Quantidade * ValorUnitario);
}

double UnitarioDaLinha(Currency Valor, double Quantidade, int Casas) {
  if (Quantidade == 0 || !std::isfinite(Quantidade)) return 0;
  return ArredondarPara(DoubleDeCurrency(Valor) / Quantidade, -Casas);
}
