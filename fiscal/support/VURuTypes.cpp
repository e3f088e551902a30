#include "VURuTypes.h"

#include <fstream>
#include <iterator>

#include "VURuUtilTexto.h"

// ---- Text helpers ----

namespace {

// Simple case mapping of the Latin, Greek and Cyrillic letters the stations'
// texts hold (names of people, places and products).
char32_t MinusculaUnicode(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c == 0x130) return U'i';
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c % 2 == 0) ? c + 1 : c;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 1) ? c + 1 : c;
  if (c == 0x178) return 0xFF;
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

char32_t MaiusculaUnicode(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  if (c == 0xFF) return 0x178;
  if (c == 0x131) return U'I';
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c % 2 == 1) ? c - 1 : c;
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? c - 1 : c;
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

template <class F>
std::string MapearUnicode(std::string_view s, F f) {
  std::string r;
  r.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      r.push_back(static_cast<char>(f(b)));
      ++i;
    } else {
      AcrescentarUTF8(r, f(LerUTF8(s, i)));
    }
  }
  return r;
}

}  // namespace

std::string Trim(std::string_view s) { return std::string(TrimView(s)); }
std::string TrimLeft(std::string_view s) { return std::string(TrimLeftView(s)); }
std::string TrimRight(std::string_view s) { return std::string(TrimRightView(s)); }

std::string UpperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = UpCase(c);
  return r;
}

std::string LowerCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = LowCase(c);
  return r;
}

void UpperCaseInto(std::string& Out, std::string_view s) {
  Out.resize(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) Out[i] = UpCase(s[i]);
}

std::string AnsiUpperCase(std::string_view s) { return MapearUnicode(s, MaiusculaUnicode); }
std::string AnsiLowerCase(std::string_view s) { return MapearUnicode(s, MinusculaUnicode); }

bool AnsiSameText(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t x = MinusculaUnicode(LerUTF8(a, i));
    char32_t y = MinusculaUnicode(LerUTF8(b, j));
    if (x != y) return false;
  }
  return i == a.size() && j == b.size();
}

// ---- Format settings ----

namespace {

TFormatSettings MontarFormatoBrasileiro() {
  TFormatSettings f;
  f.CurrencyString = "R$";
  f.CurrencyFormat = 2;  // "R$ 1"
  f.NegCurrFormat = 9;   // "-R$ 1"
  f.ThousandSeparator = '.';
  f.DecimalSeparator = ',';
  f.CurrencyDecimals = 2;
  f.DateSeparator = '/';
  f.ShortDateFormat = "dd/mm/yyyy";
  f.LongDateFormat = "dddd, d' de 'mmmm' de 'yyyy";
  f.TimeSeparator = ':';
  f.TimeAMString = "";
  f.TimePMString = "";
  f.ShortTimeFormat = "hh:nn";
  f.LongTimeFormat = "hh:nn:ss";
  static const char* const curtos[12] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                         "jul", "ago", "set", "out", "nov", "dez"};
  static const char* const longos[12] = {"janeiro", "fevereiro", "março",    "abril",
                                         "maio",    "junho",     "julho",    "agosto",
                                         "setembro", "outubro",  "novembro", "dezembro"};
  static const char* const diasCurtos[7] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
  static const char* const diasLongos[7] = {"domingo",      "segunda-feira", "terça-feira",
                                            "quarta-feira", "quinta-feira",  "sexta-feira",
                                            "sábado"};
  for (int i = 0; i < 12; ++i) {
    f.ShortMonthNames[i] = curtos[i];
    f.LongMonthNames[i] = longos[i];
  }
  for (int i = 0; i < 7; ++i) {
    f.ShortDayNames[i] = diasCurtos[i];
    f.LongDayNames[i] = diasLongos[i];
  }
  f.TwoDigitYearCenturyWindow = 50;
  f.ListSeparator = ';';
  return f;
}

}  // namespace

const TFormatSettings& FormatoBrasileiro() {
  static const TFormatSettings f = MontarFormatoBrasileiro();
  return f;
}

TFormatSettings FormatSettings = FormatoBrasileiro();

// ---- TStringList ----

void TStringList::Insert(int i, const std::string& s) {
  if (i < 0 || i > Count()) throw Exception("Índice da lista fora dos limites (" + std::to_string(i) + ")");
  Lines.insert(Lines.begin() + i, s);
}

void TStringList::Delete(int i) {
  if (i < 0 || i >= Count()) throw Exception("Índice da lista fora dos limites (" + std::to_string(i) + ")");
  Lines.erase(Lines.begin() + i);
}

int TStringList::IndexOf(const std::string& s) const {
  for (int i = 0; i < Count(); ++i)
    if (AnsiSameText(Lines[static_cast<std::size_t>(i)], s)) return i;
  return -1;
}

std::string TStringList::Text() const {
  std::size_t total = 0;
  for (const auto& l : Lines) total += l.size() + LineBreak.size();
  std::string r;
  r.reserve(total);
  for (const auto& l : Lines) {
    r += l;
    r += LineBreak;
  }
  return r;
}

void DividirLinhas(std::string_view Texto, std::vector<std::string>& Linhas) {
  Linhas.clear();
  std::size_t i = 0;
  const std::size_t n = Texto.size();
  while (i < n) {
    // A plain scan: find_first_of looks each character up in the set with a call.
    std::size_t j = i;
    while (j < n && Texto[j] != '\r' && Texto[j] != '\n') ++j;
    Linhas.emplace_back(Texto.substr(i, j - i));
    if (j < n && Texto[j] == '\r') ++j;
    if (j < n && Texto[j] == '\n') ++j;
    i = j;
  }
}

void TStringList::SetText(const std::string& s) { DividirLinhas(s, Lines); }

std::string TStringList::Names(int i) const {
  const std::string& l = (*this)[i];
  std::size_t p = l.find('=');
  return p == std::string::npos ? std::string() : l.substr(0, p);
}

std::string TStringList::ValueFromIndex(int i) const {
  const std::string& l = (*this)[i];
  std::size_t p = l.find('=');
  return p == std::string::npos ? std::string() : l.substr(p + 1);
}

int TStringList::IndexOfName(const std::string& Name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& l = Lines[static_cast<std::size_t>(i)];
    std::size_t p = l.find('=');
    if (p != std::string::npos && AnsiSameText(std::string_view(l).substr(0, p), Name)) return i;
  }
  return -1;
}

std::string TStringList::Values(const std::string& Name) const {
  int i = IndexOfName(Name);
  return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStringList::SetValues(const std::string& Name, const std::string& Value) {
  int i = IndexOfName(Name);
  if (Value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  if (i < 0)
    Add(Name + "=" + Value);
  else
    Lines[static_cast<std::size_t>(i)] = Name + "=" + Value;
}

void TStringList::LoadFromFile(const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  if (!in) throw EFOpenError("Não é possível abrir o arquivo \"" + FileName + "\"");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The mark says UTF-8; bytes that are not UTF-8 after it are read as ANSI,
  // so that each keeps its character and the file writes back as it was read.
  const bool marca = bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
  if (marca && TextoUTF8Valido(std::string_view(bytes).substr(3)))
    SetText(bytes.substr(3));
  else
    SetText(BytesAnsiParaTexto(marca ? bytes.substr(3) : bytes));
}

void TStringList::SaveToFile(const std::string& FileName) const {
  TStringList copia(*this);
  copia.LineBreak = "\r\n";
  std::string bytes = TextoParaBytesAnsi(copia.Text());
  std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
  if (!out) throw EFCreateError("Não é possível criar o arquivo \"" + FileName + "\"");
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw EFCreateError("Erro ao gravar o arquivo \"" + FileName + "\"");
}
