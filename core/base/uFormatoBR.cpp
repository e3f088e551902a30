/*
 * Turns numbers and dates into pt-BR text and back, without consulting any locale. Numbers going
 * out are first rounded as decimal digits by DigitosArredondados, and FormataNumero then adds the
 * sign and separators. Numbers coming in are checked character by character and rewritten with a
 * decimal point before conversion. Dates use patterns kept in the object, so changing the
 * date-time pattern affects both writing and reading; FormatoBR() hands out the shared instance.
 */
#include "uFormatoBR.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

// Digits of |valor| rounded half away from zero to `casas` decimals, taken from
// its 15 significant digits (what a double holds reliably), so that 2.675 stored
// as 2.67499999... still rounds up as written.
void DigitosArredondados(double valor, int casas, std::string* inteiro, std::string* fracao) {
  // Precision 14 gives one digit before the point and 14 after. With the point and the exponent
  // that is about 20 characters, so 40 leave ample room.
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(valor), std::chars_format::scientific, 14);
  // buf: d.ddddddddddddddde[+-]xx
  std::string digitos;
  digitos.reserve(15);
  const char* p = buf;
  for (; p < r.ptr && *p != 'e'; ++p)
    if (*p != '.') digitos += *p;
  const int expoente = std::atoi(p + 1);

  // Position of the decimal point inside `digitos`: digits before it are integer.
  int ponto = expoente + 1;
  // 0.0005 has exponent -4, so ponto is -3: three zeros go in front, giving "0005...", and the
  // point moves to the start.
  if (ponto < 0) {  // 0.000ddd: put the zeros in front
    digitos.insert(0, static_cast<size_t>(-ponto), '0');
    ponto = 0;
  }
  // Number of leading digits that survive. 2.675 to two decimals keeps 1 + 2 = 3 of "267500...",
  // and the next digit, 5, turns "267" into "268".
  const int manter = ponto + casas;
  if (manter < static_cast<int>(digitos.size())) {
    const bool sobe = digitos[static_cast<size_t>(manter)] >= '5';
    digitos.resize(static_cast<size_t>(manter));
    if (sobe) {
      // The carry runs leftwards through the nines. It also works when nothing is kept: 0.5 to
      // zero decimals leaves an empty string, i starts at -1 and the 1 inserted below is the whole
      // result.
      int i = manter - 1;
      for (; i >= 0; --i) {
        if (digitos[static_cast<size_t>(i)] == '9') {
          digitos[static_cast<size_t>(i)] = '0';
        } else {
          ++digitos[static_cast<size_t>(i)];
          break;
        }
      }
      if (i < 0) {  // 9,99 -> 10,00
        digitos.insert(digitos.begin(), '1');
        ++ponto;
      }
    }
  } else {
    // Past the 15 known digits the rest is filled with zeros, as for 1e20.
    digitos.append(static_cast<size_t>(manter) - digitos.size(), '0');
  }
  *inteiro = ponto > 0 ? digitos.substr(0, static_cast<size_t>(ponto)) : std::string("0");
  // Leading zeros can only come from an integer part of "0..."; keep one.
  size_t zeros = 0;
  while (zeros + 1 < inteiro->size() && (*inteiro)[zeros] == '0') ++zeros;
  inteiro->erase(0, zeros);
  *fracao = digitos.substr(static_cast<size_t>(ponto), static_cast<size_t>(casas));
}

}  // namespace

void TFormatoBR::DefineFormatoDataCurta(const QString& formato) {
  QString qt;
  // MM is ambiguous, so the last token decides: an hour makes it minutes, a year or a day makes it
  // the month again. Longer tokens are tested before their prefixes, or HH24 would match as HH and
  // leave "24" in the pattern.
  bool depoisDeHora = false;
  for (qsizetype i = 0; i < formato.size();) {
    const QStringView resto = QStringView(formato).mid(i);
    auto eh = [&](const char* token) { return resto.startsWith(QLatin1String(token), Qt::CaseInsensitive); };
    if (eh("YYYY")) { qt += QLatin1String("yyyy"); i += 4; depoisDeHora = false; }
    else if (eh("YY")) { qt += QLatin1String("yy"); i += 2; depoisDeHora = false; }
    else if (eh("DD")) { qt += QLatin1String("dd"); i += 2; depoisDeHora = false; }
    else if (eh("HH24")) { qt += QLatin1String("HH"); i += 4; depoisDeHora = true; }
    else if (eh("HH")) { qt += QLatin1String("HH"); i += 2; depoisDeHora = true; }
    else if (eh("MI") || eh("NN")) { qt += QLatin1String("mm"); i += 2; }
    else if (eh("MM")) { qt += depoisDeHora ? QLatin1String("mm") : QLatin1String("MM"); i += 2; }
    else if (eh("SS")) { qt += QLatin1String("ss"); i += 2; }
    else if (formato.at(i).isLetter()) { qt += QLatin1Char('\''); qt += formato.at(i); qt += QLatin1Char('\''); ++i; }
    else { qt += formato.at(i); ++i; }
  }
  FormatoDataHora = qt;
}

QString TFormatoBR::FormataNumero(double valor, int casas, bool milhar) const {
  // NaN and infinities have no digits to round and give an empty string.
  if (!std::isfinite(valor)) return QString();
  if (casas < 0) casas = 0;
  std::string inteiro, fracao;
  DigitosArredondados(valor, casas, &inteiro, &fracao);
  // Judged after rounding: -0.001 to two decimals becomes "0" and "00", so the minus is dropped.
  const bool zero = inteiro == "0" && fracao.find_first_not_of('0') == std::string::npos;
  QString out;
  out.reserve(static_cast<qsizetype>(inteiro.size() + inteiro.size() / 3 + fracao.size() + 2));
  if (valor < 0 && !zero) out += QLatin1Char('-');
  const size_t n = inteiro.size();
  for (size_t i = 0; i < n; ++i) {
    // A dot goes in wherever the digits left are a multiple of three: of the seven in 1234567,
    // before the second (six left) and the fifth (three left).
    if (milhar && i > 0 && (n - i) % 3 == 0) out += SeparadorMilhar;
    out += QLatin1Char(inteiro[i]);
  }
  if (casas > 0) {
    out += SeparadorDecimal;
    out += QLatin1String(fracao.data(), static_cast<qsizetype>(fracao.size()));
  }
  return out;
}

std::optional<double> TFormatoBR::LeNumero(const QString& texto) const {
  const QString t = texto.trimmed();
  std::string limpo;
  limpo.reserve(static_cast<size_t>(t.size()));
  qsizetype i = 0;
  if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+'))) {
    // A plus is accepted but not copied, because std::from_chars rejects one.
    if (t.at(i) == QLatin1Char('-')) limpo += '-';
    ++i;
  }
  // Integer part: digits, with "." only between complete groups of three.
  int noGrupo = 0, digitosInteiros = 0;
  bool agrupado = false;
  for (; i < t.size() && t.at(i) != SeparadorDecimal; ++i) {
    const QChar c = t.at(i);
    if (c == SeparadorMilhar) {
      // The first group may have one to three digits and later ones exactly three. This check
      // covers the groups that end in a dot; the last group is checked after the loop.
      if (digitosInteiros == 0 || (agrupado && noGrupo != 3) || (!agrupado && noGrupo > 3)) return std::nullopt;
      agrupado = true;
      noGrupo = 0;
      continue;
    }
    // Compared with ASCII digits rather than isDigit(), which also accepts other scripts' digits
    // that would not survive the cast to char.
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    limpo += static_cast<char>(c.unicode());
    ++noGrupo;
    ++digitosInteiros;
  }
  if (agrupado && noGrupo != 3) return std::nullopt;
  int digitosFracao = 0;
  if (i < t.size()) {  // the decimal comma
    limpo += '.';
    // A second comma fails the digit test, so "1,2,3" is refused.
    for (++i; i < t.size(); ++i) {
      const QChar c = t.at(i);
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
      limpo += static_cast<char>(c.unicode());
      ++digitosFracao;
    }
  }
  // Catches an empty text, a lone sign and a lone comma.
  if (digitosInteiros + digitosFracao == 0) return std::nullopt;
  double v = 0;
  const auto r = std::from_chars(limpo.data(), limpo.data() + limpo.size(), v);
  // A value too large for a double ends here as well, as no number rather than infinity.
  if (r.ec != std::errc() || r.ptr != limpo.data() + limpo.size()) return std::nullopt;
  return v;
}

QString TFormatoBR::FormataData(const QDate& data) const { return data.isValid() ? data.toString(FormatoData) : QString(); }

QString TFormatoBR::FormataDataHora(const QDateTime& dataHora) const {
  return dataHora.isValid() ? dataHora.toString(FormatoDataHora) : QString();
}

std::optional<QDate> TFormatoBR::LeData(const QString& texto) const {
  const QString t = texto.trimmed();
  // A fixed pattern, independent of FormatoData; d and M accept one digit or two.
  QDate d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
  if (!d.isValid()) return std::nullopt;
  return d;
}

std::optional<QDateTime> TFormatoBR::LeDataHora(const QString& texto) const {
  const QString t = texto.trimmed();
  // The full pattern goes first, so a typed time is kept; the date alone is the fallback.
  QDateTime dt = QDateTime::fromString(t, FormatoDataHora);
  if (dt.isValid()) return dt;
  if (auto d = LeData(t)) return QDateTime(*d, QTime(0, 0));
  return std::nullopt;
}

TFormatoBR& FormatoBR() {
  // Built on first use and returned by reference, so a pattern changed through it is seen by all
  // later callers.
  static TFormatoBR formato;
  return formato;
}
