// Numbers, rounding, dates and formats.
#include "VURuUtilNumeros.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "VURuBase.h"
#include "VURuDecimal.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"

namespace dec = vuru_decimal;

namespace {

// The Brazilian settings the formatters use: the start-up copy with the
// Brazilian separators forced, built once (the start-up copy never changes).
const TFormatSettings& FormatoBrasilFixo() {
  static const TFormatSettings fs = [] {
    TFormatSettings f = ConfiguracaoFormatoInicial();
    f.DecimalSeparator = ',';
    f.ThousandSeparator = '.';
    f.DateSeparator = '/';
    f.TimeSeparator = ':';
    return f;
  }();
  return fs;
}

// Digitos is a power of ten, so -2 rounds to two decimals. The rounding works on decimal digits,
// not by multiplying and dividing doubles, which would add binary error of its own.
double Arredondado(double Valor, int Digitos, dec::Modo m) {
  // NaN and infinities pass through untouched, and a negative zero becomes a plain zero.
  if (!std::isfinite(Valor) || Valor == 0.0) return Valor == 0.0 ? 0.0 : Valor;
  dec::Decimal d = dec::De(Valor);
  dec::Arredondar(d, Digitos, m);
  return dec::ParaDouble(d);
}

}  // namespace

// ---- Integers and zero padding ----

// The most used routine of the library: one conversion into a local buffer and
// one string built at its final size (the same result as ZerosEsquerda of the
// decimal text, which has no blanks to trim).
std::string InteiroComZeros(std::int64_t Valor, int Largura) {
  if (Largura <= 0) return std::string();
  // The longest 64-bit integer takes 20 characters with its sign, so the conversion cannot run out
  // of room.
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, Valor);
  const std::size_t n = static_cast<std::size_t>(r.ptr - buf);
  const std::size_t w = static_cast<std::size_t>(Largura);
  // A number wider than the field keeps its leftmost characters: 12345 with width 3 gives "123".
  if (n >= w) return std::string(buf, w);
  std::string s;
  s.reserve(w);
  // The sign is part of the number's text, so the zeros go before it: -5 with width 4 gives
  // "00-5".
  s.append(w - n, '0');
  s.append(buf, n);
  return s;
}

std::string PreencherNumeroZeros(std::int64_t Valor, int Largura) {
  return InteiroComZeros(Valor, Largura);
}

// ---- Rounding and comparison ----

bool LerNumeroDigitos(std::string_view Texto, std::string_view Separadores, TNumeroDigitos& Numero) {
  std::int64_t n = 0;
  int significativos = 0, casas = 0;
  bool digito = false, separador = false;
  for (char c : Texto) {
    if (c >= '0' && c <= '9') {
      digito = true;
      // Leading zeros are free, even after the separator. The limit of 18 significant digits keeps
      // n below 10^18, within 64 bits.
      if ((n != 0 || c != '0') && ++significativos > 18) return false;
      n = n * 10 + (c - '0');
      if (separador) ++casas;
    } else if (!separador && Separadores.find(c) != std::string_view::npos) {
      separador = true;
    } else {
      return false;
    }
  }
  if (!digito) return false;
  Numero = {n, casas};
  return true;
}

bool LerInteiroDigitos(std::string_view Texto, std::int64_t& Valor) {
  TNumeroDigitos n;
  // With no separators allowed, a decimal mark makes the text fail.
  if (!LerNumeroDigitos(Texto, {}, n)) return false;
  Valor = n.Digitos;
  return true;
}

// Largura is a maximum length, not an exact one, and leading zeros count towards it.
bool LerInteiroDigitos(std::string_view Texto, int Largura, std::int64_t& Valor) {
  return Largura > 0 && Texto.size() <= static_cast<std::size_t>(Largura) && LerInteiroDigitos(Texto, Valor);
}

double ArredondarPara(double Valor, int Digitos) { return Arredondado(Valor, Digitos, dec::Modo::MeioAcima); }

double ArredondarMeioPar(double Valor, int Digitos) { return Arredondado(Valor, Digitos, dec::Modo::MeioPar); }

// Rounding at the ninth decimal before the cut removes binary noise: 0.29 * 100 comes out just
// below 29 as a double but gives 29 here, while 28.999 still gives 28.
std::int64_t TruncarComCorrecao(double Valor) {
  const double r = std::trunc(ArredondarPara(Valor, -9));
  // NaN is the one value that differs from itself; it gives 0. The next two tests clamp at the
  // 64-bit limits, since converting a double outside them is undefined.
  if (!(r == r)) return 0;
  if (r >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
  if (r <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(r);
}

// The sign of Digitos is ignored. For 1.239 with 2 places, the fraction gives k = 23 and the whole
// part gives base = 100, so the result is 123 / 100 = 1.23.
double TruncarCasas(double Valor, int Digitos) {
  const double inteiro = std::trunc(Valor);
  const double frac = Valor - inteiro;
  if (frac == 0.0 || !std::isfinite(Valor)) return Valor;
  const double p = std::pow(10.0, std::abs(Digitos));
  const std::int64_t k = TruncarComCorrecao(frac * p);
  const double base = inteiro * p;
  // Integer over a power of ten, divided once: the nearest double to the result.
  if (std::fabs(base) < 9.007199254740992e15) return (base + static_cast<double>(k)) / p;
  return inteiro + static_cast<double>(k) / p;
}

int CompararComTolerancia(double Valor1, double Valor2, double Tolerancia) {
  // Without this rounding, 1.1 against 1.0 with a tolerance of 0.1 would count as different,
  // because the subtraction gives slightly more than 0.1. The tolerance itself counts as equal. If
  // a value is NaN, both tests fail and the result is -1.
  const double diferenca = ArredondarPara(std::fabs(Valor1 - Valor2), -9);
  if (diferenca <= Tolerancia) return 0;
  return Valor1 >= Valor2 ? 1 : -1;
}

// Rounds half to even, with Delta as the threshold for what follows the 5. With 2 places and Delta
// 0, 2.345 gives 2.34 (234 is even), 2.355 gives 2.36 (235 is odd) and 2.3451 gives 2.35. The sign
// of Digitos is ignored, and the sign of Valor is put back at the end.
double ArredondarNormaABNT(double Valor, int Digitos, double Delta) {
  if (!std::isfinite(Valor) || Valor == 0.0) return Valor == 0.0 ? 0.0 : Valor;
  const int casas = std::abs(Digitos);
  if (casas > 15) return Valor;
  dec::Decimal a = dec::De(std::fabs(Valor));
  // t: the tens and above, kept apart; x: the units digit and every decimal.
  std::string inteiros = dec::Inteiros(a);
  std::string t = inteiros.empty() ? std::string() : inteiros.substr(0, inteiros.size() - 1);
  const char unidade = inteiros.empty() ? '0' : inteiros.back();
  dec::Decimal x;
  x.digitos = std::string(1, unidade) + dec::Fracao(a, a.expoente < 0 ? -a.expoente : 0);
  // Raising the exponent by casas moves the last kept place to the units: 2.345 with 2 places
  // becomes 234.5.
  x.expoente = (a.expoente < 0 ? a.expoente : 0) + casas;
  // g = x rounded half up at the ninth decimal: binary noise of the value cleaned.
  dec::Arredondar(x, -9, dec::Modo::MeioAcima);
  std::string gi = dec::Inteiros(x);
  std::string gf = dec::Fracao(x, 9);
  std::uint64_t h = 0;
  // h holds the kept digits as an integer. With at most 15 places it stays near 10^16, well within
  // 64 bits.
  for (char c : gi) h = h * 10 + static_cast<std::uint64_t>(c - '0');
  std::uint64_t frac9 = 0;
  for (char c : gf) frac9 = frac9 * 10 + static_cast<std::uint64_t>(c - '0');
  const std::uint64_t k = frac9 / 10000000;  // the first two decimals of g
  // From 0.51 up the discarded part is clearly above half. An exact 50 needs the parity of h, and
  // below that h stays.
  if (k >= 51) {
    ++h;
  } else if (k == 50) {
    if (h % 2 == 1) {
      ++h;
    } else {
      // The digits after the 5, as the fractional part of g x 10.
      const double resto = static_cast<double>(frac9 % 100000000) / 1e8;
      if (resto > Delta) ++h;
    }
  }
  // Result = t x 10 + h / 10^casas, built in decimal and read once.
  unsigned __int128 total = 0;
  for (char c : t) total = total * 10 + static_cast<unsigned>(c - '0');
  // The limit keeps total * pot + h within 128 bits. For a longer t the loop above may have
  // wrapped, which is defined for unsigned integers, and that value is discarded here.
  if (t.size() + static_cast<std::size_t>(casas) + 2 > 36) return ArredondarPara(Valor, -casas);
  unsigned __int128 pot = 1;
  for (int i = 0; i < casas + 1; ++i) pot *= 10;
  // Adding lets a carry from h reach the tens. For 19.996 with 2 places, t is 1 and h rises from
  // 999 to 1000, so 1 * 1000 + 1000 = 2000, read as 2000e-2 = 20.
  total = total * pot + h;
  std::string digitos;
  if (total == 0) digitos = "0";
  while (total > 0) {
    digitos.insert(digitos.begin(), static_cast<char>('0' + static_cast<int>(total % 10)));
    total /= 10;
  }
  std::string s = (Valor < 0 ? "-" : "") + digitos + "e-" + std::to_string(casas);
  double r = 0;
  std::from_chars(s.data(), s.data() + s.size(), r);
  return r == 0.0 ? 0.0 : r;
}

std::string FloatParaTextoInteiro(double Valor, int N) {
  if (!std::isfinite(Valor)) return "0";
  dec::Decimal d = dec::De(Valor);
  // Moving the exponent multiplies by 10^N without binary error: 12.34 with N = 2 gives "1234".
  if (!d.digitos.empty()) d.expoente += std::abs(N);
  dec::Arredondar(d, 0, dec::Modo::MeioAcima);
  const std::string i = dec::Inteiros(d);
  // Testing for no integer digits before adding the sign keeps "-0" from appearing.
  if (i.empty()) return "0";
  return (d.negativo ? "-" : "") + i;
}

// ---- Number text ----

std::string MascaraFloat(int Decimais, bool Milhar) {
  // Without decimals the mask is "0" and Milhar has no effect; with 2 decimals and Milhar it is
  // ",0.00".
  if (Decimais <= 0) return "0";
  return std::string(Milhar ? "," : "") + "0." + std::string(static_cast<std::size_t>(Decimais), '0');
}

std::string FormatarFloatBrasil(double Valor, const std::string& Mascara) {
  static const std::string padrao = MascaraFloat(2, true);
  return FormatFloat(Mascara.empty() ? padrao : Mascara, Valor, FormatoBrasilFixo());
}

std::string FormatarValorPorMascara(double Valor, int IndiceMascara) {
  static const char* const mascaras[] = {"#,##0.00",
                                         "#,###,##0.00",
                                         "###,###,##0.00",
                                         "#,###,###,##0.00",
                                         "#,###,###,###,##0.00",
                                         "###,###,###,###,##0.00",
                                         ",0.000",
                                         ",0.0000",
                                         "#00%"};
  // The upper bound must follow the length of the table above. An index outside it uses the
  // default mask.
  if (IndiceMascara < 0 || IndiceMascara > 8) return FormatarFloatBrasil(Valor, "");
  return FormatarFloatBrasil(Valor, mascaras[IndiceMascara]);
}

std::string FloatParaTextoSeparador(double Valor, char SeparadorDecimal, const std::string& Mascara) {
  // This reads the global settings at call time, unlike the formatters fixed to the Brazilian
  // ones, so the separators must be recognised from the same fs.
  const TFormatSettings& fs = FormatSettings;
  std::string s = Mascara.empty() ? FloatToStr(Valor, fs) : FormatFloat(Mascara, Valor, fs);
  std::string r;
  r.reserve(s.size());
  for (char c : s) {
    // Thousand separators are dropped. If both separators are the same character, it is taken as
    // the decimal one.
    if (c == fs.ThousandSeparator && fs.ThousandSeparator != fs.DecimalSeparator) continue;
    r.push_back(c == fs.DecimalSeparator ? SeparadorDecimal : c);
  }
  return r;
}

namespace {

// Either notation: every "." and "," is a separator and the last one is the
// decimal one (1.234,56 and 1,234.56 both read 1234.56).
bool LerFloat(const std::string& Texto, double& v) {
  const TFormatSettings& fs = FormatSettings;
  const char S = fs.DecimalSeparator;
  std::string t = Trim(Texto);
  std::size_t ultimo = std::string::npos;
  for (std::size_t i = 0; i < t.size(); ++i)
    if (t[i] == S || t[i] == '.' || t[i] == ',') ultimo = i;
  std::string r;
  r.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == S || c == '.' || c == ',') {
      // A lone separator is therefore decimal too: "1.234" reads as 1.234, not as 1234.
      if (i == ultimo) r.push_back(S);
    } else {
      r.push_back(c);
    }
  }
  return TryStrToFloat(r, v, fs);
}

}  // namespace

double TextoParaFloat(const std::string& Texto) {
  double v;
  if (!LerFloat(Texto, v)) throw EConvertError("'" + Texto + "' não é um valor de ponto flutuante válido");
  return v;
}

double TextoParaFloatPadrao(const std::string& Texto, double Padrao) {
  double v;
  if (Texto.empty() || !LerFloat(Texto, v)) return Padrao;
  return v;
}

// ---- Dates and times ----

TFormatSettings ConfiguracaoFormatoInicial() { return VURuFormatoInicial(); }

std::string FormatarDataHoraBrasil(TDateTime Valor, const std::string& Mascara) {
  return FormatDateTime(Mascara, Valor, FormatoBrasilFixo());
}

std::string FormatarDataBrasil(TDateTime Valor, const std::string& Mascara) {
  // Dropping the time first makes a mask with hours print midnight.
  return FormatarDataHoraBrasil(DateOf(Valor), Mascara);
}

std::string DataCompacta(TDateTime Valor) { return FormatDateTime("yyyymmdd", Valor, FormatoBrasilFixo()); }

std::string DataHoraCompacta(TDateTime Valor) {
  // In these masks "nn" is the minutes, as "mm" is the month.
  return FormatDateTime("yyyymmddhhnnss", Valor, FormatoBrasilFixo());
}

TDateTime LerDataHoraCompacta(const std::string& Texto) {
  const std::string t = Trim(Texto);
  auto parte = [&](std::size_t ini, std::size_t n) {
    // Missing or non-numeric pieces read as 0, so a text with the date alone gives midnight, while
    // a missing month or day makes the date invalid and the result 0.
    return ini < t.size() ? StrToIntDef(t.substr(ini, n), 0) : 0;
  };
  TDateTime d, h;
  if (!TryEncodeDate(parte(0, 4), parte(4, 2), parte(6, 2), d)) return 0;
  if (!TryEncodeTime(parte(8, 2), parte(10, 2), parte(12, 2), 0, h)) return 0;
  return d + h;
}

namespace {

bool LerDataHora(const std::string& Texto, const std::string& FormatoData, TDateTime& v) {
  // An empty text or "0" is a valid zero date, not an error.
  if (Texto.empty() || Texto == "0") {
    v = 0;
    return true;
  }
  const TFormatSettings* fs = &FormatoBrasilFixo();
  TFormatSettings proprio;
  if (!FormatoData.empty()) {
    proprio = ConfiguracaoFormatoInicial();
    proprio.ShortDateFormat = FormatoData;
    fs = &proprio;
  }
  std::string t = Trim(Texto);
  // Dates typed with "-" or "/" are both accepted, as the marks are changed to the separators the
  // parser will look for.
  for (char& c : t) {
    if (c == '-' || c == '/') c = fs->DateSeparator;
    else if (c == ':') c = fs->TimeSeparator;
  }
  return TryStrToDateTime(t, v, *fs);
}

}  // namespace

TDateTime TextoParaDataHora(const std::string& Texto, const std::string& FormatoData) {
  TDateTime v;
  if (!LerDataHora(Texto, FormatoData, v)) throw EConvertError("'" + Texto + "' não é uma data e hora válida");
  return v;
}

TDateTime TextoParaDataHoraPadrao(const std::string& Texto, TDateTime Padrao, const std::string& FormatoData) {
  TDateTime v;
  // The empty test comes first because LerDataHora would accept it as zero; "0" still gives zero
  // rather than Padrao.
  if (Texto.empty() || !LerDataHora(Texto, FormatoData, v)) return Padrao;
  return v;
}

// ---- Versions ----

std::string NormalizarParteVersao(const std::string& Parte) {
  if (Parte.empty()) return "000000000";
  std::string t = Trim(Parte);
  // Padding to nine digits makes text comparison follow numeric order: "10" becomes greater than
  // "9". Parts with other characters are compared as trimmed text.
  if (SoDigitos(t)) return CompletarEsquerda(t, 9, U'0');
  return t;
}

// The sign tells which version is greater. "2.0.0" against "1.9.9" gives 100 - 10 - 1 = 89: the
// first difference outweighs those after it.
double CompararVersoes(const std::string& Versao1, const std::string& Versao2, char Delimitador) {
  if (Trim(Versao1) == Trim(Versao2)) return 0;
  const std::string d(1, Delimitador);
  const int k = std::max(ContarOcorrencias(Versao1, d), ContarOcorrencias(Versao2, d));
  auto partes = [&](const std::string& v) {
    std::vector<std::string> r;
    std::size_t p = 0;
    for (;;) {
      std::size_t q = v.find(Delimitador, p);
      if (q == std::string::npos) {
        r.push_back(v.substr(p));
        break;
      }
      r.push_back(v.substr(p, q - p));
      p = q + 1;
    }
    return r;
  };
  const std::vector<std::string> a = partes(Versao1), b = partes(Versao2);
  double soma = 0;
  for (int i = 0; i <= k; ++i) {
    // Parts absent from the shorter version count as zero, so "1.2" and "1.2.0" compare equal.
    const std::string pa = NormalizarParteVersao(static_cast<std::size_t>(i) < a.size() ? a[static_cast<std::size_t>(i)] : "");
    const std::string pb = NormalizarParteVersao(static_cast<std::size_t>(i) < b.size() ? b[static_cast<std::size_t>(i)] : "");
    if (pa != pb) {
      const double peso = std::pow(10.0, k - i);
      soma += pa > pb ? peso : -peso;
    }
  }
  return soma;
}
