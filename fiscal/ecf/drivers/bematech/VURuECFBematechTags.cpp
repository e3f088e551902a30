/*
 * Turns formatting and barcode tags into the bytes that a Bematech printer acts on. Formatting
 * tags are a plain table lookup. A barcode tag picks a symbology and a fixed length, Code 39 and
 * Codabar content may first gain asterisks, and the result is the settings followed by the
 * length-prefixed code. Nothing is sent from here: callers get a string, and the driver is only
 * asked for its firmware version and barcode settings.
 */
#include "VURuECFBematechTags.h"

#include <algorithm>

#include "VURuECF.h"
#include "VURuECFBematech.h"
#include "VURuPlataforma.h"

namespace {
const char GS = 29, ESC = 27;
AnsiString Seq(std::initializer_list<int> b) {
  AnsiString s;
  // Appending byte by byte keeps zeros, such as the one that ends "</s>".
  for (int c : b) s += static_cast<char>(c);
  return s;
}
// The code cut or left-padded with '0' to N characters.
AnsiString Comprimento(const AnsiString& Codigo, int N) {
  if (N <= 0) return Codigo;
  // With N = 12, a 13-digit code loses its last digit.
  if (static_cast<int>(Codigo.size()) >= N) return Codigo.substr(0, static_cast<std::size_t>(N));
  return AnsiString(static_cast<std::size_t>(N) - Codigo.size(), '0') + Codigo;
}
}  // namespace

AnsiString ConverteTagFormatacao(const AnsiString& ATag) {
  static const struct {
    const char* tag;
    AnsiString seq;
  } tabela[] = {{"<e>", Seq({14})},           {"</e>", Seq({20})},          {"<n>", Seq({ESC, 'E'})},
                {"</n>", Seq({ESC, 'F'})},    {"<s>", Seq({ESC, '-', 1})},  {"</s>", Seq({ESC, '-', 0})},
                {"<c>", Seq({ESC, 15})},      {"</c>", Seq({18})},          {"<i>", Seq({ESC, '4'})},
                {"</i>", Seq({ESC, '5'})}};
  for (const auto& t : tabela)
    if (ATag == t.tag) return t.seq;
  return "";
}

AnsiString DelimitaCode39(const AnsiString& Codigo) {
  AnsiString c = Trim(Codigo);
  if (c.empty() || c.front() != '*') c.insert(c.begin(), '*');
  // The size test covers a lone '*', so both "" and "*" become "**".
  if (c.size() < 2 || c.back() != '*') c += '*';
  return c;
}

AnsiString MontaSequenciaCodBarras(char Tipo, const AnsiString& Codigo, int N, TVURuECFClass& Driver) {
  TVURuECFConfigBarras padrao;
  TVURuECF* c = ComponenteECFDoDriver(&Driver);
  const TVURuECFConfigBarras& cfg = c ? c->ConfigBarras() : padrao;
  // Zero means not set and gives 2; otherwise 1 is raised to 2 and 9 lowered to 4.
  const int largura = cfg.LarguraLinha == 0 ? 2 : std::clamp(cfg.LarguraLinha, 2, 4);
  const int altura = cfg.Altura == 0 ? 50 : std::clamp(cfg.Altura, 1, 255);
  const AnsiString codigo = Comprimento(Trim(Codigo), N);
  // The margin goes low byte first: 300 is sent as 44, 1.
  AnsiString s = Seq({GS, 'w', largura, GS, 'h', altura, GS, 'k', 132, cfg.Margem & 0xFF, (cfg.Margem >> 8) & 0xFF,
                      GS, 'H', cfg.MostrarCodigo ? 2 : 0, GS, 'k'});
  s += Tipo;
  // Counted after padding, so it matches the bytes that follow.
  s += static_cast<char>(codigo.size() & 0xFF);
  return s + codigo;
}

AnsiString ConverteTagCodBarras(const AnsiString& ATag, const AnsiString& Conteudo, TVURuECFClass& Driver) {
  auto* bematech = dynamic_cast<TVURuECFBematech*>(&Driver);
  // "010000" counts as old, "010100" does not; a version that is not a number reads as 0, hence
  // old.
  const bool antigo = bematech && StrToIntDef(Trim(bematech->GetNumVersao()), 0) <= 10000;
  struct Tipo {
    const char* tag;
    char tipo;
    int comprimento;
  };
  static const Tipo tipos[] = {{"<ean8>", 'D', 7},   {"<ean13>", 'C', 12},  {"<inter>", 'F', 0},
                               {"<code39>", 'E', 0}, {"<code93>", 'H', 0},  {"<code128>", 'I', 0},
                               {"<upca>", 'A', 11},  {"<codabar>", 'G', 0}, {"<msi>", static_cast<char>(130), 0}};
  for (const Tipo& t : tipos) {
    if (ATag != t.tag) continue;
    AnsiString codigo = Conteudo;
    if (t.tipo == 'E' || t.tipo == 'G') {
      if (antigo) return "";
      if (bematech) codigo = DelimitaCode39(codigo);
    }
    return MontaSequenciaCodBarras(t.tipo, codigo, t.comprimento, Driver);
  }
  return Conteudo;
}
