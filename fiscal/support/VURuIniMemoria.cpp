/*
 * Parses INI text into sections and keys held in vectors, so the order of the document survives,
 * while maps from upper-case names to vector positions answer lookups. Loading from a file, from
 * text or from lines ends in SetStrings; reads go through AcharSecao and AcharChave, writes
 * through SecaoParaEscrever and GravarChave. The maps hold positions, so an erase must be followed
 * by Reindexar before the next lookup. GetStrings turns the content back into lines, which
 * UpdateFile saves.
 */
#include "VURuIniMemoria.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

TMemIniFile::TMemIniFile(const std::string& FileName) : fFileName(FileName) {
  std::error_code ec;
  // With the error code passed in, a path that cannot be examined counts as no file instead of
  // throwing. The object then starts empty but keeps the name, so UpdateFile can still write
  // there.
  if (!FileName.empty() && std::filesystem::is_regular_file(FileName, ec)) {
    TStringList linhas;
    linhas.LoadFromFile(FileName);
    SetStrings(linhas);
  }
}

void TMemIniFile::SetStrings(const TStringList& Lines) {
  Clear();
  // Points into fSecoes, which may reallocate when a section is added; it stays usable because
  // each header line assigns it anew and storing keys leaves fSecoes alone.
  Secao* atual = nullptr;
  for (const std::string& bruta : Lines) {
    const std::string linha = Trim(bruta);
    if (linha.empty() || linha[0] == ';') continue;
    if (linha.front() == '[' && linha.back() == ']') {
      // A header seen earlier, in whatever letter case, reopens that section, so its later keys
      // join the earlier ones.
      atual = &SecaoParaEscrever(Trim(std::string_view(linha).substr(1, linha.size() - 2)));
      continue;
    }
    if (!atual) continue;  // lines before the first section
    // Only the first "=" separates: "a=b=c" gives key "a" and value "b=c".
    const auto igual = linha.find('=');
    if (igual == std::string::npos) continue;
    // A key written twice keeps its last value.
    GravarChave(*atual, Trim(std::string_view(linha).substr(0, igual)),
                Trim(std::string_view(linha).substr(igual + 1)));
  }
}

void TMemIniFile::SetText(const std::string& Text) {
  TStringList linhas;
  linhas.SetText(Text);
  SetStrings(linhas);
}

void TMemIniFile::GetStrings(TStringList& Lines) const {
  Lines.Clear();
  for (std::size_t i = 0; i < fSecoes.size(); ++i) {
    if (i) Lines.Add("");
    Lines.Add("[" + fSecoes[i].nome + "]");
    for (const auto& c : fSecoes[i].chaves) Lines.Add(c.nome + "=" + c.valor);
  }
}

// The pointer returned holds only until a section is added or erased.
const TMemIniFile::Secao* TMemIniFile::AcharSecao(const std::string& Section) const {
  const auto it = fIndice.find(AnsiUpperCase(Section));
  return it == fIndice.end() ? nullptr : &fSecoes[it->second];
}

TMemIniFile::Secao& TMemIniFile::SecaoParaEscrever(const std::string& Section) {
  // The size before the push is the position the new section will take: with two sections stored,
  // a third gets 2. For a known name try_emplace changes nothing, and the stored position is used.
  const auto [it, nova] = fIndice.try_emplace(AnsiUpperCase(Section), fSecoes.size());
  if (nova) fSecoes.push_back(Secao{Section, {}, {}});
  return fSecoes[it->second];
}

const TMemIniFile::Chave* TMemIniFile::AcharChave(const Secao& s, const std::string& Ident) {
  const auto it = s.indice.find(AnsiUpperCase(Ident));
  return it == s.indice.end() ? nullptr : &s.chaves[it->second];
}

void TMemIniFile::GravarChave(Secao& s, const std::string& Ident, const std::string& Value) {
  const auto [it, nova] = s.indice.try_emplace(AnsiUpperCase(Ident), s.chaves.size());
  if (nova)
    s.chaves.push_back(Chave{Ident, Value});
  else
    s.chaves[it->second].valor = Value;
}

// Rebuilds both levels of maps from the vectors. After position 1 of three is erased, the old
// position 2 becomes 1, and a stale map would point past the end.
void TMemIniFile::Reindexar() {
  fIndice.clear();
  for (std::size_t i = 0; i < fSecoes.size(); ++i) {
    fIndice.emplace(AnsiUpperCase(fSecoes[i].nome), i);
    auto& s = fSecoes[i];
    s.indice.clear();
    for (std::size_t k = 0; k < s.chaves.size(); ++k) s.indice.emplace(AnsiUpperCase(s.chaves[k].nome), k);
  }
}

bool TMemIniFile::SectionExists(const std::string& Section) const { return AcharSecao(Section) != nullptr; }

bool TMemIniFile::ValueExists(const std::string& Section, const std::string& Ident) const {
  const Secao* s = AcharSecao(Section);
  return s && AcharChave(*s, Ident);
}

// A key present with an empty value gives the empty string, not the default.
std::string TMemIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                    const std::string& Default) const {
  const Secao* s = AcharSecao(Section);
  const Chave* c = s ? AcharChave(*s, Ident) : nullptr;
  return c ? c->valor : Default;
}

namespace {
// A whole number in decimal, or hexadecimal after "$" or "0x".
bool LerInteiro(const std::string& texto, long long& v) {
  const std::string t = Trim(texto);
  std::size_t i = 0;
  bool negativo = false;
  // The sign comes before the base prefix, so "-$1F" reads as -31.
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negativo = t[i++] == '-';
  int base = 10;
  if (i < t.size() && t[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // strtoll would itself skip blanks and take a second sign; asking for a digit here refuses
  // "--5", "- 5" and a bare "$".
  if (i >= t.size() || !std::isxdigit(static_cast<unsigned char>(t[i]))) return false;
  // strtoll sets errno on overflow but never clears it, so an old ERANGE would spoil a good
  // number.
  errno = 0;
  char* fim = nullptr;
  const long long n = std::strtoll(t.c_str() + i, &fim, base);
  if (*fim != '\0' || errno == ERANGE) return false;
  v = negativo ? -n : n;
  // Hexadecimal is not wrapped to a negative: "$FFFFFFFF" is 4294967295, out of range, and the
  // caller's default applies.
  return v >= INT32_MIN && v <= INT32_MAX;
}
}  // namespace

int InteiroIni(const std::string& Texto, int Padrao) {
  long long v = 0;
  return LerInteiro(Texto, v) ? static_cast<int>(v) : Padrao;
}

int TMemIniFile::ReadInteger(const std::string& Section, const std::string& Ident, int Default) const {
  long long v = 0;
  const Secao* s = AcharSecao(Section);
  const Chave* c = s ? AcharChave(*s, Ident) : nullptr;
  return c && LerInteiro(c->valor, v) ? static_cast<int>(v) : Default;
}

// Words such as "true" are no numbers and give the default, as does a number outside 32 bits.
bool TMemIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) const {
  long long v = 0;
  const Secao* s = AcharSecao(Section);
  const Chave* c = s ? AcharChave(*s, Ident) : nullptr;
  return c && LerInteiro(c->valor, v) ? v != 0 : Default;
}

// Creates the section and key when absent. The value is stored untrimmed, though SetStrings would
// trim it on a later load.
void TMemIniFile::WriteString(const std::string& Section, const std::string& Ident,
                              const std::string& Value) {
  GravarChave(SecaoParaEscrever(Section), Ident, Value);
}

void TMemIniFile::WriteInteger(const std::string& Section, const std::string& Ident, int Value) {
  WriteString(Section, Ident, std::to_string(Value));
}

void TMemIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

void TMemIniFile::ReadSections(TStringList& Strings) const {
  Strings.Clear();
  for (const auto& s : fSecoes) Strings.Add(s.nome);
}

void TMemIniFile::ReadSection(const std::string& Section, TStringList& Strings) const {
  Strings.Clear();
  if (const Secao* s = AcharSecao(Section))
    for (const auto& c : s->chaves) Strings.Add(c.nome);
}

void TMemIniFile::ReadSectionValues(const std::string& Section, TStringList& Strings) const {
  Strings.Clear();
  if (const Secao* s = AcharSecao(Section))
    for (const auto& c : s->chaves) Strings.Add(c.nome + "=" + c.valor);
}

void TMemIniFile::EraseSection(const std::string& Section) {
  const auto it = fIndice.find(AnsiUpperCase(Section));
  if (it == fIndice.end()) return;
  fSecoes.erase(fSecoes.begin() + static_cast<std::ptrdiff_t>(it->second));
  Reindexar();
}

// The section remains even when its last key goes. Each deletion reindexes the whole document, so
// removing many keys one by one grows costly.
void TMemIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
  const auto si = fIndice.find(AnsiUpperCase(Section));
  if (si == fIndice.end()) return;
  Secao& s = fSecoes[si->second];
  const auto ki = s.indice.find(AnsiUpperCase(Ident));
  if (ki == s.indice.end()) return;
  s.chaves.erase(s.chaves.begin() + static_cast<std::ptrdiff_t>(ki->second));
  Reindexar();
}

// Writes only what was stored: comments, and lines without "=" from the loaded file, are gone from
// the result.
void TMemIniFile::UpdateFile() const {
  TStringList linhas;
  GetStrings(linhas);
  linhas.SaveToFile(fFileName);
}
