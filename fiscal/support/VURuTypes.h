#pragma once
// The few basic types every component of the fiscal and device layer shares, and
// our small stand-ins for the runtime pieces the components were written against
// (root object, string list, format settings, conversion errors).

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Native text: UTF-8. A byte string (AnsiString) is the same container holding
// 8-bit text in the station's ANSI code page (Windows-1252), UTF-8 or raw bytes,
// whichever the routine says; conversions go through the text routines.
using AnsiString = std::string;

// Date and time as days since 30 December 1899 (fraction = time of day), the form
// the fiscal layouts and stored settings use.
using TDateTime = double;

// Money and quantities where a layout says "decimal": a 64-bit count of
// ten-thousandths, so sums never drift.
struct Currency {
  std::int64_t raw = 0;  // value * 10000
  static constexpr std::int64_t kScale = 10000;
  constexpr Currency() = default;
  static constexpr Currency FromRaw(std::int64_t r) { Currency c; c.raw = r; return c; }
  friend constexpr bool operator==(Currency a, Currency b) { return a.raw == b.raw; }
  friend constexpr auto operator<=>(Currency a, Currency b) { return a.raw <=> b.raw; }
  // Sums and differences are exact; a count of units (lines, instalments)
  // multiplies exactly too. What divides money must say how it rounds, so
  // there is no division here.
  friend constexpr Currency operator+(Currency a, Currency b) { return FromRaw(a.raw + b.raw); }
  friend constexpr Currency operator-(Currency a, Currency b) { return FromRaw(a.raw - b.raw); }
  friend constexpr Currency operator-(Currency a) { return FromRaw(-a.raw); }
  friend constexpr Currency operator*(Currency a, std::int64_t n) { return FromRaw(a.raw * n); }
  friend constexpr Currency operator*(std::int64_t n, Currency a) { return FromRaw(a.raw * n); }
  constexpr Currency& operator+=(Currency b) { raw += b.raw; return *this; }
  constexpr Currency& operator-=(Currency b) { raw -= b.raw; return *this; }
};

// The general failure of the support library: its message is the Portuguese text
// the calling form shows as it stands.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text that is not a number, date or hexadecimal pair where one was asked for.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A file that could not be opened for reading or created for writing.
class EFOpenError : public Exception {
 public:
  using Exception::Exception;
};
class EFCreateError : public Exception {
 public:
  using Exception::Exception;
};

// The silent abort: ends the current action without a message. Components raise
// it where a handler chose to swallow a failure; the program's event wrapper
// catches it and shows nothing.
class EAbort : public std::exception {
 public:
  const char* what() const noexcept override { return "Operation aborted"; }
};

// Root of the component classes: polymorphic, never copied.
class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;
};

// An event that only tells who raised it.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// The lines of a text, split at CR LF, LF or CR, replacing what Linhas held; a
// break at the very end opens no further line.
void DividirLinhas(std::string_view Texto, std::vector<std::string>& Linhas);

// A list of text lines with the name=value view the settings files use.
// Names compare without case (letters of the Latin alphabets), as the stations'
// files were always read.
class TStringList : public TObject {
 public:
  TStringList() = default;
  TStringList(const TStringList& o) : TObject(), Lines(o.Lines), LineBreak(o.LineBreak) {}
  TStringList& operator=(const TStringList& o) { Lines = o.Lines; LineBreak = o.LineBreak; return *this; }

  int Count() const { return static_cast<int>(Lines.size()); }
  std::string& operator[](int i) { return Lines.at(static_cast<std::size_t>(i)); }
  const std::string& operator[](int i) const { return Lines.at(static_cast<std::size_t>(i)); }
  const std::string& Strings(int i) const { return (*this)[i]; }
  int Add(const std::string& s) { Lines.push_back(s); return Count() - 1; }
  void Insert(int i, const std::string& s);
  void Delete(int i);
  void Clear() { Lines.clear(); }
  int IndexOf(const std::string& s) const;  // without case; -1 when absent

  // Every line followed by LineBreak; SetText splits at CR LF, LF or CR.
  std::string Text() const;
  void SetText(const std::string& s);

  std::string Names(int i) const;           // text before the first "="
  std::string ValueFromIndex(int i) const;  // text after the first "="
  int IndexOfName(const std::string& Name) const;
  std::string Values(const std::string& Name) const;
  // Replaces the name's line (or appends one); an empty value removes the line.
  void SetValues(const std::string& Name, const std::string& Value);

  // Files in the station's ANSI code page (a UTF-8 byte-order mark is honoured on
  // load); saved with CR LF line ends, the file replaced.
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName) const;

  std::vector<std::string>::iterator begin() { return Lines.begin(); }
  std::vector<std::string>::iterator end() { return Lines.end(); }
  std::vector<std::string>::const_iterator begin() const { return Lines.begin(); }
  std::vector<std::string>::const_iterator end() const { return Lines.end(); }

  std::vector<std::string> Lines;
  std::string LineBreak = "\r\n";
};

// Number and date format settings. The component library never reads the C or
// the operating-system locale: the stations are Brazilian and every fiscal text
// assumes their settings, so the process-wide settings start as a copy of the
// pinned pt-BR object below.
struct TFormatSettings {
  std::string CurrencyString;
  std::uint8_t CurrencyFormat = 0;
  std::uint8_t NegCurrFormat = 0;
  char ThousandSeparator = '.';
  char DecimalSeparator = ',';
  std::uint8_t CurrencyDecimals = 2;
  char DateSeparator = '/';
  std::string ShortDateFormat;
  std::string LongDateFormat;
  char TimeSeparator = ':';
  std::string TimeAMString;
  std::string TimePMString;
  std::string ShortTimeFormat;
  std::string LongTimeFormat;
  std::string ShortMonthNames[12];
  std::string LongMonthNames[12];
  std::string ShortDayNames[7];  // Sunday first
  std::string LongDayNames[7];
  int TwoDigitYearCenturyWindow = 50;
  char ListSeparator = ';';
};

// The pinned Brazilian settings: decimal ",", thousands ".", "dd/mm/yyyy",
// "hh:nn:ss", "R$", Portuguese month and day names, century window 50.
const TFormatSettings& FormatoBrasileiro();

// The process-wide settings (the program may change them at start, e.g. its short
// date format); initially a copy of FormatoBrasileiro(). Written only while the
// program starts, read everywhere.
extern TFormatSettings FormatSettings;

// Runtime text helpers used all over the library.
std::string Trim(std::string_view s);       // removes characters <= blank at both ends
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
std::string UpperCase(std::string_view s);  // ASCII letters only
std::string LowerCase(std::string_view s);
std::string AnsiUpperCase(std::string_view s);  // also accented Latin letters (UTF-8)
std::string AnsiLowerCase(std::string_view s);
bool AnsiSameText(std::string_view a, std::string_view b);  // accented letters too

// The same steps without a new string, for the hot paths (validator checks, the
// XML writer and reader): views into the argument, single characters, and the
// upper case written into a buffer the caller keeps, whose capacity is reused.
constexpr std::string_view TrimLeftView(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  return s.substr(i);
}
constexpr std::string_view TrimRightView(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= ' ') --n;
  return s.substr(0, n);
}
constexpr std::string_view TrimView(std::string_view s) { return TrimRightView(TrimLeftView(s)); }
constexpr char UpCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char LowCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
// UpperCase into Out: only ASCII letters change, so positions in Out are those of s.
void UpperCaseInto(std::string& Out, std::string_view s);
// ASCII case folded; every other byte compares as itself (no locale).
constexpr bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowCase(a[i]) != LowCase(b[i])) return false;
  return true;
}
