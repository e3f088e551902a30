/*
 * Splits a double into the decimal digits it prints as, rounds those digits, and turns them back
 * into a double or into the text on either side of the point. What De and Arredondar build passes
 * through Normalizar, and the other functions rely on that form: no outer zeros, and empty digits
 * for zero.
 */
#include "VURuDecimal.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace vuru_decimal {

namespace {

void Normalizar(Decimal& d) {
  std::size_t i = 0;
  while (i < d.digitos.size() && d.digitos[i] == '0') ++i;
  d.digitos.erase(0, i);
  std::size_t n = d.digitos.size();
  while (n > 0 && d.digitos[n - 1] == '0') {
    --n;
    ++d.expoente;
  }
  d.digitos.resize(n);
  // Zero has a single form, so a negative value rounded to nothing loses its sign.
  if (d.digitos.empty()) {
    d.expoente = 0;
    d.negativo = false;
  }
}

}  // namespace

Decimal De(double v) {
  Decimal d;
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string s(buf, res.ptr);
  std::size_t i = 0;
  if (s[i] == '-') {
    d.negativo = true;
    ++i;
  }
  std::size_t e = s.find('e');
  for (std::size_t k = i; k < e; ++k)
    if (s[k] != '.') d.digitos.push_back(s[k]);
  int ex = std::atoi(s.c_str() + e + 1);
  // Moves the point behind the last digit: 12.5 prints as 1.25e+01, giving "125" and 1 - 3 + 1 =
  // -1.
  d.expoente = ex - static_cast<int>(d.digitos.size()) + 1;
  Normalizar(d);
  return d;
}

void Arredondar(Decimal& d, int Posicao, Modo m) {
  if (d.digitos.empty() || d.expoente >= Posicao) return;
  const std::size_t cortar = static_cast<std::size_t>(Posicao - d.expoente);  // digits to drop
  std::string ds = d.digitos;
  // Pads so that at least one digit is kept: 0.004 to hundredths becomes "04", keeping "0" and
  // dropping "4".
  if (ds.size() < cortar + 1) ds.insert(0, cortar + 1 - ds.size(), '0');
  std::string mantidos = ds.substr(0, ds.size() - cortar);
  const char primeiro = ds[ds.size() - cortar];
  bool resto = false;
  for (std::size_t k = ds.size() - cortar + 1; k < ds.size(); ++k)
    if (ds[k] != '0') { resto = true; break; }
  bool sobe;
  if (m == Modo::MeioAcima) {
    sobe = primeiro >= '5';
  } else {
    // To whole numbers, 2.5 gives 2, 3.5 gives 4 and 2.51 gives 3.
    const bool impar = (mantidos.back() - '0') % 2 == 1;
    sobe = primeiro > '5' || (primeiro == '5' && (resto || impar));
  }
  if (sobe) {
    std::size_t k = mantidos.size();
    while (k > 0) {
      --k;
      if (mantidos[k] == '9') {
        mantidos[k] = '0';
      } else {
        ++mantidos[k];
        break;
      }
      // The carry ran past the first digit: 9.99 to tenths goes from "99" to "100".
      if (k == 0) mantidos.insert(0, 1, '1');
    }
  }
  d.digitos = mantidos;
  d.expoente = Posicao;
  Normalizar(d);
}

double ParaDouble(const Decimal& d) {
  if (d.digitos.empty()) return 0.0;
  std::string s = (d.negativo ? "-" : "") + d.digitos + "e" + std::to_string(d.expoente);
  double v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

std::string Inteiros(const Decimal& d) {
  if (d.digitos.empty()) return std::string();
  if (d.expoente >= 0) return d.digitos + std::string(static_cast<std::size_t>(d.expoente), '0');
  // 12.5 is "125" with exponent -1, so two digits stand before the point.
  const long n = static_cast<long>(d.digitos.size()) + d.expoente;
  return n > 0 ? d.digitos.substr(0, static_cast<std::size_t>(n)) : std::string();
}

std::string Fracao(const Decimal& d, int Casas) {
  std::string f;
  if (!d.digitos.empty() && d.expoente < 0) {
    const std::size_t nf = static_cast<std::size_t>(-d.expoente);
    if (d.digitos.size() >= nf)
      f = d.digitos.substr(d.digitos.size() - nf);
    else
      f = std::string(nf - d.digitos.size(), '0') + d.digitos;
  }
  const std::size_t c = Casas < 0 ? 0 : static_cast<std::size_t>(Casas);
  if (f.size() < c) f.append(c - f.size(), '0');
  // Cuts without rounding: 0.056 with two places gives "05", so round first.
  f.resize(c);
  return f;
}

}  // namespace vuru_decimal
