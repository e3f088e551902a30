// Date, time and number conversions in the runtime's notation.
#include "VURuPlataforma.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "VURuDecimal.h"

namespace {

// A TDateTime is a double that counts days, with the time of day as its fraction; this constant
// converts that fraction to whole milliseconds and back.
constexpr std::int64_t kMsDia = 86400000;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t DiasDeCivil(std::int64_t y, unsigned m, unsigned d) {
  // January and February count as months of the previous year, which puts the leap day at the end
  // of the counted year.
  y -= m <= 2;
  // Subtracting 399 first makes the division round down for negative years, so yoe stays within 0
  // to 399.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Months are renumbered from March = 0, and (153 \* month + 2) / 5 is the number of days before
  // that month: for April, 155 / 5 = 31. The unsigned wrap in m - 3 cancels out in the sum.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days. The last constant moves the origin from 1 March of year 0
  // to 1 January 1970, which therefore gives exactly 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Inverse of DiasDeCivil, by the same March-based eras; a change to one must be mirrored in the
// other.
void CivilDeDias(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The corrections take out the leap days accumulated so far, so that the division by 365 gives
  // the year of the era even on the last day of a leap year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Undoes the shift made for January and February, which were counted in the previous year.
  y = static_cast<int>(yy + (m <= 2));
}

// Day 0 of TDateTime, 30/12/1899, as a day number from 1970 (-25569). Encoding subtracts it and
// decoding adds it.
const std::int64_t kDia0 = DiasDeCivil(1899, 12, 30);

// Day number and milliseconds of the day; a time that rounds to midnight
// belongs to the next day.
void Partes(TDateTime v, std::int64_t& dia, std::int64_t& ms) {
  // This bound also keeps the multiplication by milliseconds within 64 bits. Rejected values, NaN
  // and infinities included, read as day 0 at midnight.
  if (!std::isfinite(v) || std::fabs(v) > 1e8) {  // far beyond year 9999: no date
    dia = 0;
    ms = 0;
    return;
  }
  if (v >= 0) {
    // Day and time are rounded as one number, so 23:59:59.9996 carries into the next day instead
    // of giving a time of 24:00.
    const std::int64_t total = std::llround(v * static_cast<double>(kMsDia));
    dia = total / kMsDia;
    ms = total % kMsDia;
  } else {
    // Before day 0 the whole part is the date and the fraction still counts forward from midnight:
    // -1.25 is 29/12/1899 at 06:00, not 28/12 at 18:00. Between -1 and 0 the day is 0, so -0.25
    // reads the same as 0.25.
    dia = static_cast<std::int64_t>(std::trunc(v));
    ms = std::llround(std::fabs(v - static_cast<double>(dia)) * static_cast<double>(kMsDia));
    // On this side of day 0 a time that rounds up to 24 hours stays on its own day, as
    // 23:59:59.999.
    if (ms >= kMsDia) ms = kMsDia - 1;
  }
}

std::string Dois(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

}  // namespace

// ---- Dates ----

bool IsLeapYear(int Year) { return (Year % 4 == 0) && (Year % 100 != 0 || Year % 400 == 0); }

int DaysInMonth(int Year, int Month) {
  static const int dias[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Guards the table index; with 0 days, no day of such a month can be valid.
  if (Month < 1 || Month > 12) return 0;
  return dias[Month - 1] + (Month == 2 && IsLeapYear(Year) ? 1 : 0);
}

// Result is written only on success. The month is tested before DaysInMonth is asked. 1/1/1900
// gives 2, two days after day 0.
bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Result) {
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInMonth(Year, Month))
    return false;
  Result = static_cast<double>(DiasDeCivil(Year, static_cast<unsigned>(Month), static_cast<unsigned>(Day)) - kDia0);
  return true;
}

// 24:00 and a second of 60 are refused. 06:00 gives 0.25.
bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Result) {
  if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 || MSec > 999)
    return false;
  Result = ((Hour * 3600000.0) + Min * 60000.0 + Sec * 1000.0 + MSec) / static_cast<double>(kMsDia);
  return true;
}

TDateTime EncodeDate(int Year, int Month, int Day) {
  TDateTime r;
  if (!TryEncodeDate(Year, Month, Day, r)) throw EConvertError("Argumento de data inválido");
  return r;
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec) {
  TDateTime r;
  if (!TryEncodeTime(Hour, Min, Sec, MSec, r)) throw EConvertError("Argumento de hora inválido");
  return r;
}

TDateTime EncodeDateTime(int Year, int Month, int Day, int Hour, int Min, int Sec, int MSec) {
  TDateTime d = EncodeDate(Year, Month, Day);
  TDateTime t = EncodeTime(Hour, Min, Sec, MSec);
  // For dates before day 0 the time is subtracted, matching how Partes reads negatives: 29/12/1899
  // at 06:00 is -1 - 0.25 = -1.25. Adding would give -0.75, which decodes as 30/12/1899 at 18:00.
  return d >= 0 ? d + t : d - t;
}

void DecodeDate(TDateTime Value, int& Year, int& Month, int& Day) {
  std::int64_t dia, ms;
  Partes(Value, dia, ms);
  CivilDeDias(dia + kDia0, Year, Month, Day);
}

void DecodeTime(TDateTime Value, int& Hour, int& Min, int& Sec, int& MSec) {
  std::int64_t dia, ms;
  Partes(Value, dia, ms);
  Hour = static_cast<int>(ms / 3600000);
  Min = static_cast<int>(ms / 60000 % 60);
  Sec = static_cast<int>(ms / 1000 % 60);
  MSec = static_cast<int>(ms % 1000);
}

// Both halves go through Partes, so they agree on the day when the time rounds up to midnight.
void DecodeDateTime(TDateTime Value, int& Year, int& Month, int& Day, int& Hour, int& Min, int& Sec,
                    int& MSec) {
  DecodeDate(Value, Year, Month, Day);
  DecodeTime(Value, Hour, Min, Sec, MSec);
}

// Returns 1 for Sunday to 7 for Saturday; day 0 gives 6 % 7 + 1 = 7.
int DayOfWeek(TDateTime Value) {
  std::int64_t dia, ms;
  Partes(Value, dia, ms);
  // 30/12/1899 was a Saturday.
  std::int64_t w = (dia + 6) % 7;
  // The remainder keeps the sign of a negative day number: day -7 gives -1, which becomes 6,
  // Saturday again.
  if (w < 0) w += 7;
  return static_cast<int>(w) + 1;
}

// Rounds to the millisecond before dropping the time, so a value a hair before midnight gives the
// next day, where a plain trunc would not.
TDateTime DateOf(TDateTime Value) {
  std::int64_t dia, ms;
  Partes(Value, dia, ms);
  return static_cast<double>(dia);
}

// Takes the day from one value and the time from the other, ignoring the time in Data and the day
// in Hora. The sign rule is that of EncodeDateTime.
TDateTime JuntarDataHora(TDateTime Data, TDateTime Hora) {
  const TDateTime d = DateOf(Data), t = TimeOf(Hora);
  return d >= 0 ? d + t : d - t;
}

// Never negative, even for dates before day 0, and rounded to the millisecond; callers that join
// it to a date must choose the sign.
TDateTime TimeOf(TDateTime Value) {
  std::int64_t dia, ms;
  Partes(Value, dia, ms);
  return static_cast<double>(ms) / static_cast<double>(kMsDia);
}

namespace {
// Zero: the real clock. Read and set from the user-interface thread only, as
// the components that ask for the time are.
std::atomic<double> agoraDefinido{0};
}  // namespace

// Passing 0 goes back to the real clock, so day 0 at midnight cannot itself be set as a fixed
// moment.
void quorvi::internal::DefinirAgora(TDateTime Momento) { agoraDefinido = Momento; }

TDateTime Now() {
  // Loaded once into a local, so the value tested is the value returned.
  if (const double fixo = agoraDefinido; fixo != 0) return fixo;
  using namespace std::chrono;
  const auto agora = system_clock::now();
  const std::time_t t = system_clock::to_time_t(agora);
  std::tm tm{};
  localtime_r(&t, &tm);
  // The remainder is negative for a clock set before 1970; it is then replaced by 0 below, because
  // EncodeDateTime throws on negative milliseconds.
  const int ms = static_cast<int>(duration_cast<milliseconds>(agora.time_since_epoch()).count() % 1000);
  return EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                        tm.tm_sec, ms < 0 ? 0 : ms);
}

TDateTime Date() { return std::trunc(Now()); }

int CurrentYear() {
  int y, m, d;
  DecodeDate(Now(), y, m, d);
  return y;
}

// ---- FormatDateTime ----

namespace {

// The hour is usually written before the marker is reached, so the whole format is searched
// beforehand to choose the 12-hour clock. Markers inside quotes do not count. Five characters are
// enough for the longest one, "AM/PM".
bool TemAmPm(const std::string& f) {
  char aspas = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    char c = f[i];
    if (aspas) {
      if (c == aspas) aspas = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      aspas = c;
      continue;
    }
    if (c == 'a' || c == 'A') {
      std::string r = UpperCase(std::string_view(f).substr(i, 5));
      if (r.rfind("AM/PM", 0) == 0 || r.rfind("A/P", 0) == 0 || r.rfind("AMPM", 0) == 0) return true;
    }
  }
  return false;
}

void FormatarData(std::string& out, const std::string& f, TDateTime v, const TFormatSettings& fs,
                  int profundidade) {
  // Some letters expand to formats from the settings, which may contain those same letters. The
  // limit ends such a loop; deeper levels write nothing.
  if (profundidade > 2) return;
  int Y, M, D, H, N, S, Z;
  DecodeDateTime(v, Y, M, D, H, N, S, Z);
  const bool doze = TemAmPm(f);
  // Set by an hour and cleared by the other format letters, while separators and literals leave it
  // alone. It makes "m" mean minutes in "hh:mm" but the month in "dd/mm", and also in "mm:ss",
  // where no hour comes before it.
  bool ultimoHora = false;
  std::size_t i = 0;
  const std::size_t n = f.size();
  // Consumes the run of one letter, in either case, and returns its length, which selects the form
  // to write. It moves i, so a case that calls it must not advance again.
  auto conta = [&](char letra) {
    std::size_t k = i;
    while (k < n && (f[k] | 0x20) == letra) ++k;
    std::size_t c = k - i;
    i = k;
    return c;
  };
  while (i < n) {
    const char c = f[i];
    const char lc = static_cast<char>(c | 0x20);
    if (c == '"' || c == '\'') {
      // A quote left open runs to the end of the format. The other kind of quote inside is plain
      // text.
      std::size_t fim = f.find(c, i + 1);
      if (fim == std::string::npos) fim = n;
      out.append(f, i + 1, fim - i - 1);
      i = fim < n ? fim + 1 : n;
      continue;
    }
    if (c == '/') { out.push_back(fs.DateSeparator); ++i; continue; }
    if (c == ':') { out.push_back(fs.TimeSeparator); ++i; continue; }
    // Copied byte by byte, so UTF-8 text outside quotes also passes through unchanged.
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) { out.push_back(c); ++i; continue; }
    switch (lc) {
      case 'c': {
        ++i;
        FormatarData(out, fs.ShortDateFormat, v, fs, profundidade + 1);
        // The time is left out only at exact midnight, after rounding to the millisecond.
        if (H != 0 || N != 0 || S != 0 || Z != 0) {
          out.push_back(' ');
          FormatarData(out, fs.LongTimeFormat, v, fs, profundidade + 1);
        }
        ultimoHora = false;
        break;
      }
      case 'd': {
        std::size_t k = conta('d');
        // One letter gives "5" and two "05"; three and four give day names, from lists that start
        // on Sunday; five and six or more expand to the short and long date formats.
        if (k == 1) out += std::to_string(D);
        else if (k == 2) out += Dois(D);
        else if (k == 3) out += fs.ShortDayNames[DayOfWeek(v) - 1];
        else if (k == 4) out += fs.LongDayNames[DayOfWeek(v) - 1];
        else if (k == 5) FormatarData(out, fs.ShortDateFormat, v, fs, profundidade + 1);
        else FormatarData(out, fs.LongDateFormat, v, fs, profundidade + 1);
        ultimoHora = false;
        break;
      }
      case 'y': {
        std::size_t k = conta('y');
        // One or two letters give the last two digits, three or more give at least four: 2024 is
        // "24" or "2024".
        if (k <= 2) {
          out += Dois(Y % 100);
        } else {
          char b[16];
          std::snprintf(b, sizeof b, "%04d", Y);
          out += b;
        }
        ultimoHora = false;
        break;
      }
      case 'm': {
        std::size_t k = conta('m');
        if (ultimoHora) {
          out += k == 1 ? std::to_string(N) : Dois(N);
        } else if (k == 1) {
          out += std::to_string(M);
        } else if (k == 2) {
          out += Dois(M);
        } else if (k == 3) {
          out += fs.ShortMonthNames[M - 1];
        } else {
          out += fs.LongMonthNames[M - 1];
        }
        ultimoHora = false;
        break;
      }
      case 'h': {
        std::size_t k = conta('h');
        int h = H;
        if (doze) {
          // Hour 0 is shown as 12 and 13 as 1; midnight and noon are told apart only by the
          // marker.
          h = H % 12;
          if (h == 0) h = 12;
        }
        out += k == 1 ? std::to_string(h) : Dois(h);
        ultimoHora = true;
        break;
      }
      case 'n': {
        std::size_t k = conta('n');
        out += k == 1 ? std::to_string(N) : Dois(N);
        ultimoHora = false;
        break;
      }
      case 's': {
        std::size_t k = conta('s');
        out += k == 1 ? std::to_string(S) : Dois(S);
        ultimoHora = false;
        break;
      }
      case 'z': {
        std::size_t k = conta('z');
        // 7 milliseconds give "7" with one or two letters and "007" with three or more.
        if (k < 3) {
          out += std::to_string(Z);
        } else {
          char b[8];
          std::snprintf(b, sizeof b, "%03d", Z);
          out += b;
        }
        ultimoHora = false;
        break;
      }
      case 't': {
        // One letter is the short time and more are the long one. A literal T between date and
        // time must therefore be quoted in the format.
        std::size_t k = conta('t');
        FormatarData(out, k == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, v, fs, profundidade + 1);
        ultimoHora = false;
        break;
      }
      case 'a': {
        const std::string r = UpperCase(std::string_view(f).substr(i, 5));
        // This spelling takes its texts from the settings. The two with a slash copy the letters
        // of the format itself, so "am/pm" writes lower case and "AM/PM" upper case. The choice
        // uses the 24-hour value H, not the hour shown.
        if (r.rfind("AMPM", 0) == 0) {
          out += H < 12 ? fs.TimeAMString : fs.TimePMString;
          i += 4;
        } else if (r.rfind("AM/PM", 0) == 0) {
          std::string am = f.substr(i, 2), pm = f.substr(i + 3, 2);
          out += H < 12 ? am : pm;
          i += 5;
        } else if (r.rfind("A/P", 0) == 0) {
          out += H < 12 ? f.substr(i, 1) : f.substr(i + 2, 1);
          i += 3;
        } else {
          // An "a" that starts no marker is literal text, and just that one letter is consumed.
          out.push_back(c);
          ++i;
        }
        ultimoHora = false;
        break;
      }
      default:
        out.push_back(c);
        ++i;
        break;
    }
  }
}

}  // namespace

std::string FormatDateTime(const std::string& Format, TDateTime Value, const TFormatSettings& Settings) {
  std::string out;
  out.reserve(Format.size() + 8);
  // An empty format means "c": date, then time unless it is midnight.
  FormatarData(out, Format.empty() ? std::string("c") : Format, Value, Settings, 0);
  return out;
}

std::string DateToStr(TDateTime Value, const TFormatSettings& Settings) {
  return FormatDateTime(Settings.ShortDateFormat, Value, Settings);
}
std::string TimeToStr(TDateTime Value, const TFormatSettings& Settings) {
  return FormatDateTime(Settings.LongTimeFormat, Value, Settings);
}
std::string DateTimeToStr(TDateTime Value, const TFormatSettings& Settings) {
  return FormatDateTime("c", Value, Settings);
}

// ---- Parsing dates and times ----

namespace {

// A cursor over a text it only refers to, so that string must outlive it; callers keep the trimmed
// copy in a local. Numero and Char do not move when they find nothing, which lets them be tried
// one after another.
struct Leitor {
  const std::string& s;
  std::size_t i = 0;
  void Brancos() { while (i < s.size() && s[i] == ' ') ++i; }
  bool Fim() const { return i >= s.size(); }
  bool Numero(int& v, int& digitos) {
    v = 0;
    digitos = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      // Digits past the ninth are consumed and counted but not added, so v cannot overflow.
      if (digitos < 9) v = v * 10 + (s[i] - '0');
      ++digitos;
      ++i;
    }
    return digitos > 0;
  }
  bool Char(char c) {
    if (i < s.size() && s[i] == c) { ++i; return true; }
    return false;
  }
};

// Order of day, month and year in a short date format.
enum class Ordem { DMY, MDY, YMD };
// The first of the three letters decides alone: "dd/mm/yyyy" gives DMY and "yyyy-mm-dd" YMD. A
// format with none of them is read as DMY.
Ordem OrdemDe(const std::string& f) {
  for (char c : f) {
    char l = static_cast<char>(c | 0x20);
    if (l == 'd') return Ordem::DMY;
    if (l == 'm') return Ordem::MDY;
    if (l == 'y') return Ordem::YMD;
  }
  return Ordem::DMY;
}

int AnoJanela(int ano, int digitos, const TFormatSettings& fs) {
  // A year typed with three or more digits is taken literally.
  if (digitos > 2 || ano >= 100) return ano;
  const int atual = CurrentYear();
  if (fs.TwoDigitYearCenturyWindow > 0) {
    // The window starts this many years before the current one. With 2024 and a window of 50 it
    // starts in 1974: 80 becomes 1980, while 30 first becomes 1930, falls before the start and
    // moves to 2030.
    const int seculo = atual - fs.TwoDigitYearCenturyWindow;
    int y = ano + seculo / 100 * 100;
    if (y < seculo) y += 100;
    return y;
  }
  // Without a window the current century is used, so in 2024 both 30 and 80 fall in the 2000s.
  return ano + atual / 100 * 100;
}

// On failure the cursor returns to where it started, so the caller can try the same text as a
// time. At least two numbers joined by the date separator are needed.
bool LerData(Leitor& l, const TFormatSettings& fs, TDateTime& r) {
  const std::size_t ini = l.i;
  int a, b, c = 0, da, db, dc = 0;
  if (!l.Numero(a, da) || !l.Char(fs.DateSeparator) || !l.Numero(b, db)) { l.i = ini; return false; }
  bool tres = false;
  if (l.Char(fs.DateSeparator)) {
    // A separator must be followed by a number: "10/05/" is refused.
    if (!l.Numero(c, dc)) { l.i = ini; return false; }
    tres = true;
  }
  int y, m, d;
  const Ordem o = OrdemDe(fs.ShortDateFormat);
  if (!tres) {
    // With two numbers the current year is assumed. A year-first format then reads them as month
    // and day, since the year is the part left out.
    y = CurrentYear();
    if (o == Ordem::MDY || o == Ordem::YMD) { m = a; d = b; } else { d = a; m = b; }
  } else if (o == Ordem::DMY) {
    d = a; m = b; y = AnoJanela(c, dc, fs);
  } else if (o == Ordem::MDY) {
    m = a; d = b; y = AnoJanela(c, dc, fs);
  } else {
    y = AnoJanela(a, da, fs); m = b; d = c;
  }
  if (!TryEncodeDate(y, m, d, r)) { l.i = ini; return false; }
  return true;
}

// Accepts hours and minutes with optional seconds, fraction and marker. On success the cursor is
// at the end of the text, because anything after the numbers must be a marker.
bool LerHora(Leitor& l, const TFormatSettings& fs, TDateTime& r) {
  const std::size_t ini = l.i;
  int h, n = 0, s = 0, z = 0, dg;
  if (!l.Numero(h, dg)) return false;
  if (l.Char(fs.TimeSeparator)) {
    if (!l.Numero(n, dg)) { l.i = ini; return false; }
    if (l.Char(fs.TimeSeparator)) {
      if (!l.Numero(s, dg)) { l.i = ini; return false; }
      if (l.Char('.') || l.Char(fs.DecimalSeparator)) {
        if (!l.Numero(z, dg)) { l.i = ini; return false; }
        // Scales the fraction to milliseconds by its digit count: ".5" gives 500, ".25" gives 250
        // and ".1234" gives 123, cut and not rounded.
        if (dg == 1) z *= 100; else if (dg == 2) z *= 10; else while (dg-- > 3) z /= 10;
      }
    }
  } else {
    // A lone number is a time only with an am/pm marker after it.
    l.Brancos();
    if (l.Fim()) { l.i = ini; return false; }
  }
  l.Brancos();
  if (!l.Fim()) {
    const std::string resto = UpperCase(std::string_view(l.s).substr(l.i));
    // An empty marker in the settings never matches.
    auto marca = [&](const std::string& m) { return !m.empty() && resto == UpperCase(m); };
    bool pm = false, am = false;
    if (resto == "AM" || resto == "A" || marca(fs.TimeAMString)) am = true;
    else if (resto == "PM" || resto == "P" || marca(fs.TimePMString)) pm = true;
    if (!am && !pm) { l.i = ini; return false; }
    // With a marker the hour must be on the 12-hour clock, so "13:00 PM" and "0:30 AM" are
    // refused.
    if (h < 1 || h > 12) { l.i = ini; return false; }
    // 12 AM is hour 0 and 12 PM stays 12; the other PM hours gain 12.
    if (am && h == 12) h = 0;
    if (pm && h < 12) h += 12;
    l.i = l.s.size();
  }
  if (!TryEncodeTime(h, n, s, z, r)) { l.i = ini; return false; }
  return true;
}

}  // namespace

bool TryStrToDateTime(const std::string& S, TDateTime& Value, const TFormatSettings& Settings) {
  const std::string t = Trim(S);
  Leitor l{t};
  TDateTime d = 0, h = 0;
  if (LerData(l, Settings, d)) {
    l.Brancos();
    // A date alone means midnight. Once a date has been read, a remainder that is not a whole time
    // fails the text; it is not retried as a time.
    if (!l.Fim() && (!LerHora(l, Settings, h) || !l.Fim())) return false;
    // Same sign rule as EncodeDateTime for dates before day 0.
    Value = d >= 0 ? d + h : d - h;
    return true;
  }
  l.i = 0;
  // A time alone gives a value with day 0 as its date.
  if (LerHora(l, Settings, h) && l.Fim()) {
    Value = h;
    return true;
  }
  return false;
}

// The StrTo functions wrap their Try versions and raise EConvertError quoting the original text,
// untrimmed.
TDateTime StrToDateTime(const std::string& S, const TFormatSettings& Settings) {
  TDateTime v;
  if (!TryStrToDateTime(S, v, Settings)) throw EConvertError("'" + S + "' não é uma data e hora válida");
  return v;
}

bool TryStrToDate(const std::string& S, TDateTime& Value, const TFormatSettings& Settings) {
  const std::string t = Trim(S);
  Leitor l{t};
  TDateTime d;
  // A time after the date makes the text invalid here, even though TryStrToDateTime accepts it.
  if (!LerData(l, Settings, d) || !l.Fim()) return false;
  Value = d;
  return true;
}

TDateTime StrToDate(const std::string& S, const TFormatSettings& Settings) {
  TDateTime v;
  if (!TryStrToDate(S, v, Settings)) throw EConvertError("'" + S + "' não é uma data válida");
  return v;
}

bool TryStrToTime(const std::string& S, TDateTime& Value, const TFormatSettings& Settings) {
  const std::string t = Trim(S);
  Leitor l{t};
  TDateTime h;
  if (!LerHora(l, Settings, h) || !l.Fim()) return false;
  Value = h;
  return true;
}

TDateTime StrToTime(const std::string& S, const TFormatSettings& Settings) {
  TDateTime v;
  if (!TryStrToTime(S, v, Settings)) throw EConvertError("'" + S + "' não é uma hora válida");
  return v;
}

// ---- Numbers ----

namespace {

// One section of a number format applied to a non-negative value.
std::string AplicarSecao(const std::string& f, double v, const TFormatSettings& fs) {
  // First pass: where the placeholders are.
  std::size_t ponto = std::string::npos;
  bool milhar = false;
  // For "#,##0.00": four integer places, at least one integer digit (places count from the first
  // '0' on), and two decimals at both most and least. fracMin follows the last '0' after the
  // point, so "0.0#" has one fixed decimal and one optional.
  int intPlace = 0, intMin = 0, fracMax = 0, fracMin = 0;
  bool zeroVisto = false;
  char aspas = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    char c = f[i];
    if (aspas) { if (c == aspas) aspas = 0; continue; }
    if (c == '"' || c == '\'') { aspas = c; continue; }
    if (ponto == std::string::npos) {
      if (c == '0') { ++intPlace; zeroVisto = true; ++intMin; }
      else if (c == '#') { ++intPlace; if (zeroVisto) ++intMin; }
      else if (c == ',') milhar = true;
      else if (c == '.') ponto = i;
    } else {
      if (c == '0') { ++fracMax; fracMin = fracMax; }
      else if (c == '#') ++fracMax;
    }
  }
  vuru_decimal::Decimal d = vuru_decimal::De(v);
  // The sign is the caller's business, either a "-" in front or a section of its own.
  d.negativo = false;
  vuru_decimal::Arredondar(d, -fracMax, vuru_decimal::Modo::MeioAcima);
  std::string inteiros = vuru_decimal::Inteiros(d);
  if (static_cast<int>(inteiros.size()) < intMin)
    inteiros.insert(0, static_cast<std::size_t>(intMin) - inteiros.size(), '0');
  // Zeros beyond the last '0' of the format are dropped: 1.5 under "0.0#" gives "5", not "50".
  std::string fracao = vuru_decimal::Fracao(d, fracMax);
  while (static_cast<int>(fracao.size()) > fracMin && fracao.back() == '0') fracao.pop_back();

  std::string out;
  out.reserve(f.size() + inteiros.size() + fracao.size() + inteiros.size() / 3);
  const int nInt = static_cast<int>(inteiros.size());
  int emitidos = 0;  // integer digits written so far
  int lugar = 0;     // integer placeholders met so far
  auto emitirDigito = [&](int k) {
    out.push_back(inteiros[static_cast<std::size_t>(k)]);
    ++emitidos;
    const int restam = nInt - emitidos;
    // Groups are counted from the digits still to come, so the place of the comma in the format
    // does not matter: 1234 gets its separator after the 1, with three left.
    if (milhar && restam > 0 && restam % 3 == 0) out.push_back(fs.ThousandSeparator);
  };
  std::size_t fracIdx = 0;
  bool naFracao = false;
  // Reset because a quote left open in the first pass would otherwise carry over and turn the
  // whole format into literal text.
  aspas = 0;
  for (std::size_t i = 0; i < f.size(); ++i) {
    char c = f[i];
    if (aspas) {
      if (c == aspas) aspas = 0; else out.push_back(c);
      continue;
    }
    if (c == '"' || c == '\'') { aspas = c; continue; }
    if (!naFracao) {
      if (c == '0' || c == '#') {
        // With "#,##0" and 1234567 the first place has a target of 7 - 3 = 4 digits and the rest
        // take one each. With 12 the targets are -1, 0, 1 and 2, so the first two places write
        // nothing.
        ++lugar;
        // The first placeholder takes the digits the format has no room for.
        const int alvo = nInt - (intPlace - lugar);  // digits written after this one
        while (emitidos < alvo) emitirDigito(emitidos);
        continue;
      }
      if (c == ',') continue;
      if (c == '.') {
        naFracao = true;
        while (emitidos < nInt) emitirDigito(emitidos);
        // With no decimals left the separator goes too: 5 under "0.##" is "5".
        if (!fracao.empty()) out.push_back(fs.DecimalSeparator);
        continue;
      }
      out.push_back(c);
    } else {
      if (c == '0' || c == '#') {
        if (fracIdx < fracao.size()) out.push_back(fracao[fracIdx++]);
        continue;
      }
      if (c == ',' || c == '.') continue;
      out.push_back(c);
    }
  }
  // A format without integer placeholders still shows the integer digits.
  if (!naFracao && intPlace == 0)
    while (emitidos < nInt) emitirDigito(emitidos);
  return out;
}

// Splits at each ";" outside quotes. The quotes are kept, because AplicarSecao interprets them
// later. There is always at least one section, possibly empty, so the caller may read the first
// without testing.
std::vector<std::string> Secoes(const std::string& f) {
  std::vector<std::string> r(1);
  char aspas = 0;
  for (char c : f) {
    if (aspas) {
      if (c == aspas) aspas = 0;
    } else if (c == '"' || c == '\'') {
      aspas = c;
    } else if (c == ';') {
      r.emplace_back();
      continue;
    }
    r.back().push_back(c);
  }
  return r;
}

// Must count decimals and round exactly as AplicarSecao does, or a value could be judged nonzero
// here and still print as zero.
bool ArredondaZero(const std::string& f, double v) {
  // Whether the value shows as zero under the section's decimals.
  int fracMax = 0;
  bool ponto = false;
  char aspas = 0;
  for (char c : f) {
    if (aspas) { if (c == aspas) aspas = 0; continue; }
    if (c == '"' || c == '\'') { aspas = c; continue; }
    if (c == '.') ponto = true;
    else if (ponto && (c == '0' || c == '#')) ++fracMax;
  }
  vuru_decimal::Decimal d = vuru_decimal::De(std::fabs(v));
  vuru_decimal::Arredondar(d, -fracMax, vuru_decimal::Modo::MeioAcima);
  return d.digitos.empty();
}

}  // namespace

// Sections are positive; negative; zero, and an empty or absent one falls back to the first.
std::string FormatFloat(const std::string& Format, double Value, const TFormatSettings& Settings) {
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value > 0 ? "INF" : "-INF";
  if (Format.empty()) return FloatToStr(Value, Settings);
  const std::vector<std::string> s = Secoes(Format);
  const std::string& pos = s[0];
  // Tested before the sign is handled, with the section the value would use: -0.004 under "0.00"
  // gives "0.00" and not "-0.00".
  if (Value == 0.0 || ArredondaZero(Value < 0 && s.size() > 1 && !s[1].empty() ? s[1] : pos, Value)) {
    if (s.size() > 2 && !s[2].empty()) return AplicarSecao(s[2], 0.0, Settings);
    return AplicarSecao(Value < 0 && s.size() > 1 && !s[1].empty() ? s[1] : pos, 0.0, Settings);
  }
  if (Value < 0) {
    // A negative section supplies its own sign: -2.5 under "0.00;(0.00)" gives "(2.50)". Without
    // one, a "-" is put in front of the first section's result.
    if (s.size() > 1 && !s[1].empty()) return AplicarSecao(s[1], -Value, Settings);
    return "-" + AplicarSecao(pos, -Value, Settings);
  }
  return AplicarSecao(pos, Value, Settings);
}

std::string FloatToStr(double Value, const TFormatSettings& Settings) {
  if (std::isnan(Value)) return "NAN";
  if (std::isinf(Value)) return Value > 0 ? "INF" : "-INF";
  // Covers negative zero as well, which would otherwise print with a sign.
  if (Value == 0.0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", Value);  // 15 significant digits
  std::string s(buf);
  const bool neg = s[0] == '-';
  std::size_t e = s.find('e');
  std::string dig;
  for (std::size_t k = neg ? 1 : 0; k < e; ++k)
    if (s[k] != '.') dig.push_back(s[k]);
  while (dig.size() > 1 && dig.back() == '0') dig.pop_back();
  // One more than the printed exponent, since the point is taken to stand before the first digit.
  // 1234.5 prints as 1.2345...e+03, giving digits "12345" and ex = 4.
  const int ex = std::atoi(s.c_str() + e + 1) + 1;  // value = 0.dig x 10^ex
  std::string out = neg ? "-" : "";
  // Plain notation covers 0.0001 (ex = -3) up to fifteen integer digits. 0.00001 becomes "1E-5"
  // and 1e15, with ex = 16, becomes "1E15".
  if (ex > 15 || ex < -3) {
    out.push_back(dig[0]);
    if (dig.size() > 1) {
      out.push_back(Settings.DecimalSeparator);
      out.append(dig, 1, std::string::npos);
    }
    out += "E" + std::to_string(ex - 1);
  } else if (ex <= 0) {
    out += "0";
    out.push_back(Settings.DecimalSeparator);
    out.append(static_cast<std::size_t>(-ex), '0');
    out += dig;
  } else {
    const std::size_t ni = static_cast<std::size_t>(ex);
    if (dig.size() <= ni) {
      // Trailing zeros were stripped from the digits, so whole numbers get them back: 1500 is "15"
      // with ex = 4, plus two zeros.
      out += dig + std::string(ni - dig.size(), '0');
    } else {
      out.append(dig, 0, ni);
      out.push_back(Settings.DecimalSeparator);
      out.append(dig, ni, std::string::npos);
    }
  }
  return out;
}

// Checks the text by hand and rebuilds it with '.' for from_chars. This also keeps out "inf" and
// "nan", which from_chars would accept. Thousand separators are refused, and Value is written only
// on success.
bool TryStrToFloat(const std::string& S, double& Value, const TFormatSettings& Settings) {
  const std::string t = Trim(S);
  std::string n;
  n.reserve(t.size());
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    // A leading '+' is consumed but not copied, because from_chars does not take one.
    if (t[i] == '-') n.push_back('-');
    ++i;
  }
  int digitos = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') { n.push_back(t[i++]); ++digitos; }
  if (i < t.size() && t[i] == Settings.DecimalSeparator) {
    n.push_back('.');
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') { n.push_back(t[i++]); ++digitos; }
  }
  // Digits on one side of the separator are enough, but a lone sign or separator is refused, as is
  // empty text.
  if (digitos == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    n.push_back('e');
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) n.push_back(t[i++]);
    int de = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') { n.push_back(t[i++]); ++de; }
    if (de == 0) return false;
  }
  if (i != t.size()) return false;
  double v = 0;
  auto r = std::from_chars(n.data(), n.data() + n.size(), v);
  // The same error code covers both ends of the range, so strtod is used to tell them apart.
  if (r.ec == std::errc::result_out_of_range) {
    // Too large: the runtime refuses it; too small: it reads as zero.
    v = std::strtod(n.c_str(), nullptr);
    if (std::isinf(v)) return false;
    v = 0;
  } else if (r.ec != std::errc()) {
    return false;
  }
  Value = v;
  return true;
}

double StrToFloat(const std::string& S, const TFormatSettings& Settings) {
  double v;
  if (!TryStrToFloat(S, v, Settings)) throw EConvertError("'" + S + "' não é um valor de ponto flutuante válido");
  return v;
}

double StrToFloatDef(const std::string& S, double Default, const TFormatSettings& Settings) {
  double v;
  // Empty, malformed and too large texts all give the default.
  return TryStrToFloat(S, v, Settings) ? v : Default;
}

std::string IntToStr(std::int64_t Value) { return std::to_string(Value); }

bool TryStrToInt64(std::string_view S, std::int64_t& Value) {
  const std::string_view t = TrimView(S);
  const char* b = t.data();
  const char* e = b + t.size();
  // from_chars does not accept a plus sign, so it is skipped here.
  if (b != e && *b == '+') ++b;
  // One sign only: from_chars would take the "-" of "+-5".
  if (b == e || (b != t.data() && *b == '-')) return false;
  std::int64_t v = 0;
  auto r = std::from_chars(b, e, v);
  // The whole text must be used: "12a" stops early and is refused, as is a number beyond 64 bits.
  if (r.ec != std::errc() || r.ptr != e) return false;
  Value = v;
  return true;
}

bool TryStrToInt(const std::string& S, std::int32_t& Value) {
  std::int64_t v;
  // Parsed in 64 bits and then checked, so 2147483648 is refused rather than wrapped. v is read
  // only after the parse succeeded.
  if (!TryStrToInt64(S, v) || v < std::numeric_limits<std::int32_t>::min() ||
      v > std::numeric_limits<std::int32_t>::max())
    return false;
  Value = static_cast<std::int32_t>(v);
  return true;
}

std::int32_t StrToInt(const std::string& S) {
  std::int32_t v;
  if (!TryStrToInt(S, v)) throw EConvertError("'" + S + "' não é um valor inteiro válido");
  return v;
}

// The default stands for a number out of 32-bit range as well as for text that is not a number.
std::int32_t StrToIntDef(const std::string& S, std::int32_t Default) {
  std::int32_t v;
  return TryStrToInt(S, v) ? v : Default;
}

std::int64_t StrToInt64Def(const std::string& S, std::int64_t Default) {
  std::int64_t v;
  return TryStrToInt64(S, v) ? v : Default;
}
