/*
 * Converts INI text to and from model values and finds the keys and sections that the table
 * walkers ask for. LerSecao passes each row's keys to Valor, then hands the text found, or the
 * row's default, to a converter; GravarSecao uses the opposite converters. Decimals, floats and
 * dates are formatted through FormatoBrasileiro().
 */
#include "VURuNFeIniTabela.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "VURuIniMemoria.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"

namespace VURuNFeIni {

int InteiroOu(const std::string& Texto, int Padrao) { return InteiroIni(Texto, Padrao); }

int InteiroEstrito(const std::string& Texto) { return StrToInt(Texto); }

double FlutuanteDe(const std::string& Texto) { return TextoParaFloatPadrao(Texto, 0); }

// With four places, "0,03125" scales to 312.5, which ties to the even 312 and is kept as 0,0312.
Currency DecimalDe(const std::string& Texto) {
  // nearbyint rounds to nearest with ties to even under the default rounding mode.
  const double v = std::nearbyint(FlutuanteDe(Texto) * Currency::kScale);
  // Casting NaN, infinity or a value beyond the 64-bit range is undefined, so these give a default
  // Currency instead.
  if (!std::isfinite(v) || std::fabs(v) > 9.2e18) return Currency();
  return Currency::FromRaw(static_cast<std::int64_t>(v));
}

std::string TextoFlutuante(double Valor) { return FloatToStr(Valor, FormatoBrasileiro()); }

std::string TextoDecimal(Currency Valor) {
  return TextoFlutuante(static_cast<double>(Valor.raw) / Currency::kScale);
}

TDateTime DataHoraDe(const std::string& Texto) { return TextoParaDataHora(Texto); }

std::string TextoDataHora(TDateTime Valor) {
  const TFormatSettings& f = FormatoBrasileiro();
  return FormatDateTime(f.ShortDateFormat + " " + f.LongTimeFormat, Valor, f);
}

std::string TextoData(TDateTime Valor) {
  const TFormatSettings& f = FormatoBrasileiro();
  return FormatDateTime(f.ShortDateFormat, Valor, f);
}

std::string Num(int n) {
  std::string s = std::to_string(n);
  return s.size() < 3 ? std::string(3 - s.size(), '0') + s : s;
}

// "cNF|Codigo" gives two keys in order of preference; an empty list gives none, which marks a row
// that is not read.
std::vector<std::string> Chaves(std::string_view Lista) {
  std::vector<std::string> r;
  while (!Lista.empty()) {
    const std::size_t p = Lista.find('|');
    r.emplace_back(Lista.substr(0, p));
    if (p == std::string_view::npos) break;
    Lista.remove_prefix(p + 1);
  }
  return r;
}

// Presence decides, not content: a key present with an empty value hides its fallbacks and the
// default.
std::optional<std::string> Valor(const TMemIniFile& Ini, const std::string& Secao,
                                 const std::vector<std::string>& Chaves) {
  for (const std::string& c : Chaves)
    if (Ini.ValueExists(Secao, c)) return Ini.ReadString(Secao, c, "");
  return std::nullopt;
}

std::string Valor(const TMemIniFile& Ini, const std::string& Secao, std::string_view ListaChaves,
                  const std::string& Padrao) {
  return Valor(Ini, Secao, Chaves(ListaChaves)).value_or(Padrao);
}

std::string SecaoOu(const TMemIniFile& Ini, const std::string& Primeira, const std::string& Segunda) {
  return Ini.SectionExists(Primeira) ? Primeira : Segunda;
}

}  // namespace VURuNFeIni
