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

Currency CurrencyDigitado(double Valor) {
  if (!std::isfinite(Valor)) return {};
  return Currency::FromRaw(static_cast<std::int64_t>(InteiroMeioAcima(Valor * Currency::kScale)));
}

bool LerDinheiroDigitos(std::string_view Texto, std::string_view Separadores, Currency& Valor) {
  const bool negativo = !Texto.empty() && Texto.front() == '-';
  if (negativo) Texto.remove_prefix(1);
  // Past four decimals only the third tells which way the cent goes (the text
  // is exact), so the rest is checked to be digits and left out.
  const std::size_t separador = Texto.find_first_of(Separadores);
  const bool aoCentavo = separador != std::string_view::npos && Texto.size() - separador - 1 > 4;
  if (aoCentavo) {
    if (Texto.substr(separador + 4).find_first_not_of("0123456789") != std::string_view::npos) return false;
    Texto = Texto.substr(0, separador + 4);
  }
  TNumeroDigitos n;
  if (!LerNumeroDigitos(Texto, Separadores, n)) return false;
  std::int64_t raw = 0;
  if (aoCentavo) {
    // Thousandths to cents, a half going up (the sign comes after).
    if (__builtin_mul_overflow((n.Digitos + 5) / 10, Currency::kScale / 100, &raw)) return false;
  } else {
    std::int64_t escala = 1;
    for (int i = n.Casas; i < 4; ++i) escala *= 10;
    if (__builtin_mul_overflow(n.Digitos, escala, &raw)) return false;
  }
  Valor = Currency::FromRaw(negativo ? -raw : raw);
  return true;
}

double DoubleDeCurrency(Currency Valor) { return static_cast<double>(Valor.raw) / Currency::kScale; }

Currency ValorLinhaDocumento(double Quantidade, double ValorUnitario) {
  return CurrencyDinheiro(Quantidade * ValorUnitario);
}

double UnitarioDaLinha(Currency Valor, double Quantidade, int Casas) {
  if (Quantidade == 0 || !std::isfinite(Quantidade)) return 0;
  return ArredondarPara(DoubleDeCurrency(Valor) / Quantidade, -Casas);
}
