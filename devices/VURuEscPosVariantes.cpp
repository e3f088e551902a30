/*
 * Gives each printer family its own command bytes, its own list of refused tags and, where needed,
 * its own command builders. Except for Epson P2, each constructor runs after the TVURuEscPosEpson
 * constructor has filled Cmd and TagsNaoSuportadas, so it changes only what differs and inherits
 * the rest. The builders read the current settings and font state from PosPrinter and return a
 * byte string without sending it. The LerInfo methods of CustomPos and Datecs do talk to the
 * device, through PosPrinter->TxRx, and return name=value lines.
 */
#include "VURuEscPosVariantes.h"

#include <algorithm>

#include "VURuPlataforma.h"
#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"

namespace {

const char* const kTagsModoPagina[] = {"<mp>",        "</mp>",        "</mp_imprimir>", "<mp_direcao>", "<mp_esquerda>",
                                       "<mp_topo>",   "<mp_largura>", "<mp_altura>",    "<mp_espaco>",  "</mp_configurar>"};

// Replaces the list instead of extending it: Clear also drops the msi and italic tags that the
// Epson constructor added. A constructor that needs the page mode tags as well must therefore call
// AdicionarTagsModoPagina after this, not before.
void DefinirTags(TStringList& Tags, std::initializer_list<const char*> Lista) {
  Tags.Clear();
  for (const char* t : Lista) Tags.Add(t);
}

void AdicionarTagsModoPagina(TStringList& Tags) {
  for (const char* t : kTagsModoPagina) Tags.Add(t);
}

// The Code 128 rows of the Epson table without code sets, for the printers that
// pick the code set themselves; the other symbologies as Epson.
constexpr TVURuEscPosSimbologia kSimbologiasSemCodeSet[] = {
    {"<upca>", 65, "", false},      {"<upce>", 66, "", false},      {"<ean13>", 67, "", false},
    {"<ean8>", 68, "", false},      {"<code39>", 69, "", false},    {"<inter>", 70, "", false},
    {"<codabar>", 71, "", false},   {"<code93>", 72, "", false},    {"<code128>", 73, "", false},
    {"<code128a>", 73, "", false},  {"<code128b>", 73, "", false},  {"<code128c>", 73, "", false},
};

// Out-of-range levels are clamped so the index stays inside the array: 0 gives L, 3 gives H, and 7
// also gives H.
char NivelLetra(int Nivel) {
  static const char kLetras[] = {'L', 'M', 'Q', 'H'};
  return kLetras[std::clamp(Nivel, 0, 3)];
}

// For printers that accept a single fixed logo position; any other pair of key codes throws, with
// Nome at the start of the message.
void ExigirKeyCodesUm(const TVURuPosPrinterBase& P, const std::string& Nome) {
  if (P.ConfigLogo.KeyCode1 != 1 || P.ConfigLogo.KeyCode2 != 0)
    throw EPosPrinterException(Nome + " apenas aceitas KeyCode1=1, KeyCode2=0");
}

// Low byte first: 300 is 0x012C and goes out as 2C 01. Two bytes hold at most 65535, so callers
// check the size before they get here.
AnsiString LE2(std::size_t Valor) { return InteiroParaBytesLE(static_cast<std::int64_t>(Valor), 2); }

}  // namespace

// ---- Epson P2 ----

TVURuEscEpsonP2::TVURuEscEpsonP2(TVURuPosPrinterBase* AOwner) : TVURuPosPrinterClass(AOwner) {
  // This class derives straight from TVURuPosPrinterClass, so TabelaEpson never runs for it and
  // each command it offers has to be set here.
  ModeloStr = "EscEpsonP2";
  TVURuPosComandos& c = Cmd;
  c.Zera = Bytes({0x1B, 0x40, 0x0F});  // ESC @, then SI: the receipt width in condensed pitch
  c.EspacoEntreLinhasPadrao = Bytes({0x1B, 0x32});
  c.EspacoEntreLinhas = Bytes({0x1B, 0x30});
  // Normal print on this printer is the condensed pitch, the same SI byte that ends Zera, so a
  // reset and a return to the normal font leave the same width.
  c.FonteNormal = Bytes({0x0F});
  c.FonteA = Bytes({0x12});
  c.FonteB = Bytes({0x0F});
  c.LigaNegrito = Bytes({0x1B, 0x47});  // ESC G double-strike
  c.DesligaNegrito = Bytes({0x1B, 0x48});
  c.LigaExpandido = Bytes({0x1B, 0x57, 0x31});
  c.DesligaExpandido = Bytes({0x1B, 0x57, 0x30});
  c.LigaSublinhado = Bytes({0x1B, 0x2D, 0x01});
  c.DesligaSublinhado = Bytes({0x1B, 0x2D, 0x00});
  c.LigaItalico = Bytes({0x1B, 0x34});
  c.DesligaItalico = Bytes({0x1B, 0x35});
  c.LigaCondensado = Bytes({0x0F});
  c.DesligaCondensado = Bytes({0x12});
  DefinirTags(TagsNaoSuportadas,
              {"<ean8>",   "<ean13>",   "<std>",       "<inter>",     "<code11>",      "<code39>",        "<code93>",
               "<code128>", "<upca>",   "<upce>",      "<codabar>",   "<msi>",         "<code128a>",      "<code128b>",
               "<code128c>", "<qrcode>", "<ad>",       "<ae>",        "<ce>",          "<in>",            "</in>",
               "</corte_parcial>", "</corte_total>", "<logo_imprimir>", "</abre_gaveta>", "<abre_gaveta>", "</beep>",
               "<mp>"});
}

// ---- Diebold ----

TVURuEscDiebold::TVURuEscDiebold(TVURuPosPrinterBase* AOwner) : TVURuEscPosEpson(AOwner) {
  ModeloStr = "EscDiebold";
  // ESC ! with 0 clears all the modes it carries at once, bold and underline included, where the
  // Epson table uses GS ! for the character size alone.
  Cmd.DesligaExpandido = Bytes({0x1B, 0x21, 0x00});
  // The inherited ComandoFonte appends LigaItalico after its ESC ! byte when italic is on. The
  // Epson table leaves the field empty, so italic depends on this value and on the italic tags
  // leaving the refused list below.
  Cmd.LigaItalico = Bytes({0x1B, 0x34});
  Cmd.DesligaItalico = Bytes({0x1B, 0x35});
  DefinirTags(TagsNaoSuportadas, {"<msi>", "<code128c>"});
}

AnsiString TVURuEscDiebold::ComandoCodBarras(const std::string& ATag, const AnsiString& ACodigo) {
  return ComandoCodBarrasGSk(kSimbologiasSemCodeSet, ATag, ACodigo, false);
}

// The size limit leaves room for the three function bytes counted in the stored length: 65532 + 3
// = 65535, the most two bytes can hold. A 300-byte code announces 303, sent as 2F 01.
AnsiString TVURuEscDiebold::ComandoQrCode(const AnsiString& ACodigo) {
  // The ESC/POS QR functions behind ESC ( k, with the code's alignment first.
  if (ACodigo.size() > 65532) throw EPosPrinterException("QRCode muito grande");
  const auto& q = PosPrinter->ConfigQRCode;
  AnsiString r;
  r.reserve(40 + ACodigo.size());
  // Only left alignment sends '0'; centre and right both send '1'.
  r += Bytes({0x1B, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x42}) + (PosPrinter->Alinhamento == alEsquerda ? '0' : '1');
  r += Bytes({0x1B, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43}) + static_cast<char>(q.LarguraModulo());
  r += Bytes({0x1B, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x45}) + static_cast<char>('0' + q.ErrorLevel());
  r += Bytes({0x1B, 0x28, 0x6B}) + LE2(ACodigo.size() + 3) + Bytes({0x31, 0x50, 0x30}) + ACodigo;
  r += Bytes({0x1B, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x30});
  return r;
}

// A fixed answer: the printer is not queried.
std::string TVURuEscDiebold::LerInfo() { return "Fabricante=Diebold\r\n"; }

// Numbers above 9 are sent as 9, so 12 selects logo 9. The scale factors of ConfigLogo take no
// part.
AnsiString TVURuEscDiebold::ComandoLogo() {
  // GS 0 9 n: stored logo n, 0 to 9.
  return Bytes({0x1D, 0x30, 0x39}) + static_cast<char>(std::min(NumeroKeyCodes(0), 9));
}

// ---- CustomPos ----

TVURuEscCustomPos::TVURuEscCustomPos(TVURuPosPrinterBase* AOwner) : TVURuEscPosEpson(AOwner) {
  ModeloStr = "EscCustomPos";
  Cmd.CorteTotal = Bytes({0x1B, 0x69});
  Cmd.CorteParcial = Bytes({0x1B, 0x6D});
  // The fields cleared from here on would otherwise keep the Epson bytes. Condensed and italic
  // need no command of their own because ComandoFonte carries both as bits of ESC !.
  Cmd.Beep.clear();
  Cmd.ImprimePagina.clear();
  Cmd.LigaModoPagina.clear();
  Cmd.DesligaModoPagina.clear();
  Cmd.LigaItalico.clear();
  Cmd.DesligaItalico.clear();
  Cmd.LigaCondensado.clear();
  Cmd.DesligaCondensado.clear();
  DefinirTags(TagsNaoSuportadas, {"<msi>", "</beep>"});
  AdicionarTagsModoPagina(TagsNaoSuportadas);
}

// ESC ! overwrites all its modes together, so the byte is rebuilt from a copy of the current style
// set with one style switched. With bold already on, switching italic on gives 0x08 + 0x40 = 0x48;
// sending 0x40 alone would turn bold off.
AnsiString TVURuEscCustomPos::ComandoFonte(TVURuPosTipoFonte TipoFonte, bool Ligar) {
  switch (TipoFonte) {
    case ftCondensado:
    case ftExpandido:
    case ftNegrito:
    case ftSublinhado:
    case ftItalico:
    case ftAlturaDupla: {
      // ESC ! of these printers also carries italic (bit 6).
      TVURuPosFonte f = PosPrinter->FonteStatus;
      f.Definir(TipoFonte, Ligar);
      unsigned n = 0;
      if (f.Contem(ftCondensado)) n |= 0x01;
      if (f.Contem(ftNegrito)) n |= 0x08;
      if (f.Contem(ftAlturaDupla)) n |= 0x10;
      if (f.Contem(ftExpandido)) n |= 0x20;
      if (f.Contem(ftItalico)) n |= 0x40;
      if (f.Contem(ftSublinhado)) n |= 0x80;
      AnsiString r = Bytes({0x1B, 0x21, static_cast<unsigned char>(n)});
      // Inverted print has no bit in n, so its separate command follows.
      if (f.Contem(ftInvertido)) r += Cmd.LigaInvertido;
      return r;
    }
    default:
      return TVURuEscPosEpson::ComandoFonte(TipoFonte, Ligar);
  }
}

// The parameters are raw numbers here, not ASCII digits as in the Epson version: level 1 is sent
// as 01, not 31. The store and print functions also end in 31 instead of 30.
AnsiString TVURuEscCustomPos::ComandoQrCode(const AnsiString& ACodigo) {
  if (ACodigo.size() > 65532) throw EPosPrinterException("QRCode muito grande");
  const auto& q = PosPrinter->ConfigQRCode;
  AnsiString r;
  r.reserve(40 + ACodigo.size());
  // Function A: 0 model 2, 1 model 1; B module size (2 at least); E level.
  r += Bytes({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x41}) + static_cast<char>(q.Tipo() == 2 ? 0 : 1);
  r += Bytes({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x42}) + static_cast<char>(std::max(2, q.LarguraModulo()));
  r += Bytes({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x45}) + static_cast<char>(q.ErrorLevel());
  r += Bytes({0x1D, 0x28, 0x6B}) + LE2(ACodigo.size() + 3) + Bytes({0x31, 0x50, 0x31}) + ACodigo;
  r += Bytes({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x31});
  return r;
}

// Empty, so that the inherited direction and print area commands are not sent to a printer whose
// page mode commands are cleared.
AnsiString TVURuEscCustomPos::ComandoConfiguraModoPagina() { return AnsiString(); }

void TVURuEscCustomPos::VerificarKeyCodes() { ExigirKeyCodesUm(*PosPrinter, "Custom"); }

// Uses column slices whatever the key codes are; the Epson version switches to a graphics block
// when KeyCode2 is not 0.
AnsiString TVURuEscCustomPos::ComandoImprimirImagemRasterStr(const AnsiString& RasterStr, int AWidth, int AHeight) {
  return ComandoImagemColunas(RasterStr, AWidth, AHeight, true);
}

AnsiString TVURuEscCustomPos::ComandoGravarLogoRasterStr(const AnsiString&, int, int) {
  throw EPosPrinterException("Comando GravarLogoRasterStr ainda não suportado na CustomPos");
}

AnsiString TVURuEscCustomPos::ComandoApagarLogo() {
  throw EPosPrinterException("Comando ApagarLogo ainda não suportado na CustomPos");
}

std::string TVURuEscCustomPos::LerInfo() {
  std::string info = "Fabricante=CUSTOM\r\n";
  info += "Firmware=" + PosPrinter->TxRx(Bytes({0x1D, 0x49, 0x03}), 4, 500) + "\r\n";
  // GS I 1 gives the family; GS I FF (K3, Q3X) or GS I 5 (KUBE II) the model.
  AnsiString resposta = PosPrinter->TxRx(Bytes({0x1D, 0x49, 0x01}), 1, 500);
  std::string nome;
  // The family byte decides which second query is sent, and its answer replaces resposta.
  if (resposta == "\x8E" || resposta == "\xFF") {
    resposta = PosPrinter->TxRx(Bytes({0x1D, 0x49, 0xFF}), 2, 500);
    if (resposta == Bytes({0x02, 0x0A})) nome = "K3";
    else if (resposta == Bytes({0x02, 0x29})) nome = "Q3X";
    else if (resposta == Bytes({0x02, 0x4F})) nome = "Q3X ETH";
  } else if (resposta == "_" || resposta == "e") {
    resposta = PosPrinter->TxRx(Bytes({0x1D, 0x49, 0x05}), 1, 500);
    if (resposta == "\xBC") nome = "KUBE II";
    else if (resposta == "\xA6") nome = "KUBE II ETH";
  }
  // An unknown model is reported by its last answer in printable form: the second query's if one
  // was sent, otherwise the family byte.
  if (nome.empty()) nome = TraduzirNaoImprimiveis(resposta);
  info += "Modelo=" + nome + "\r\n";
  const AnsiString tipo = PosPrinter->TxRx(Bytes({0x1D, 0x49, 0x02}), 1, 500);
  // Without an answer the cutter line is left out, rather than reported as 0.
  if (!tipo.empty()) info += std::string("Guilhotina=") + ((tipo[0] & 0x02) ? "1" : "0") + "\r\n";
  return info;
}

// ---- PosStar ----

TVURuEscPosStar::TVURuEscPosStar(TVURuPosPrinterBase* AOwner) : TVURuEscPosEpson(AOwner) {
  ModeloStr = "EscPosStar";
  Cmd.Beep = Bytes({0x1B, 0x1D, 0x07, 0x01, 0x02, 0x05});
}

AnsiString TVURuEscPosStar::ComandoImprimirImagemRasterStr(const AnsiString& RasterStr, int AWidth, int AHeight) {
  // The slices follow each other without line feeds: the printer advances by itself.
  return ComandoImagemColunas(RasterStr, AWidth, AHeight, false);
}

// ---- ZJiang ----

TVURuEscZJiang::TVURuEscZJiang(TVURuPosPrinterBase* AOwner) : TVURuEscPosEpson(AOwner) {
  ModeloStr = "EscZJiang";
  Cmd.CorteTotal = Bytes({0x1D, 0x56, 0x01});  // the mechanism only cuts partially
  Cmd.Beep = Bytes({0x1B, 0x42, 0x01, 0x03});
  Cmd.LigaModoPagina.clear();
  Cmd.DesligaModoPagina.clear();
  Cmd.ImprimePagina.clear();
  // Adds to the Epson list without clearing it, so the msi and italic tags stay refused too.
  AdicionarTagsModoPagina(TagsNaoSuportadas);
}

// The length field counts the data alone, so the limit is the full 65535. The module size is
// capped at 8: a setting of 12 is sent as 8.
AnsiString TVURuEscZJiang::ComandoQrCode(const AnsiString& ACodigo) {
  if (ACodigo.size() > 65535) throw EPosPrinterException("QRCode muito grande");
  const auto& q = PosPrinter->ConfigQRCode;
  // ESC Z 0 level size LE2 data.
  return Bytes({0x1B, 0x5A, 0x00}) + NivelLetra(q.ErrorLevel()) + static_cast<char>(std::min(8, q.LarguraModulo())) +
         LE2(ACodigo.size()) + ACodigo;
}

// Replaces the Epson range check of 32 to 126. The inherited ComandoLogo calls it only when
// KeyCode2 is not 0, a value this check refuses.
void TVURuEscZJiang::VerificarKeyCodes() { ExigirKeyCodesUm(*PosPrinter, ModeloStr); }

// ---- GPrinter ----

TVURuEscGPrinter::TVURuEscGPrinter(TVURuPosPrinterBase* AOwner) : TVURuEscPosEpson(AOwner) {
  ModeloStr = "EscGPrinter";
  Cmd.Beep = Bytes({0x1B, 0x42, 0x01, 0x03});
}

// ---- Datecs ----

TVURuEscDatecs::TVURuEscDatecs(TVURuPosPrinterBase* AOwner) : TVURuEscPosEpson(AOwner) {
  ModeloStr = "EscDatecs";
  Cmd.Beep = Bytes({0x07});
}

// Levels start at 1 on this printer, so level 0 is sent as 01. The module size is capped at 14,
// and the length counts the data alone.
AnsiString TVURuEscDatecs::ComandoQrCode(const AnsiString& ACodigo) {
  if (ACodigo.size() > 65535) throw EPosPrinterException("QRCode muito grande");
  const auto& q = PosPrinter->ConfigQRCode;
  // GS S 0, then GS Q 6 size level LE2 data.
  return Bytes({0x1D, 0x53, 0x00, 0x1D, 0x51, 0x06}) + static_cast<char>(std::min(14, q.LarguraModulo())) +
         static_cast<char>(q.ErrorLevel() + 1) + LE2(ACodigo.size()) + ACodigo;
}

void TVURuEscDatecs::VerificarKeyCodes() { ExigirKeyCodesUm(*PosPrinter, ModeloStr); }

std::string TVURuEscDatecs::LerInfo() {
  // Drops the surrounding blanks and then one leading underscore, so "_ABC" becomes "ABC".
  const auto limpo = [](const std::string& v) {
    std::string t = Trim(v);
    if (!t.empty() && t[0] == '_') t.erase(0, 1);
    return t;
  };
  std::string info = "Fabricante=Datecs\r\n";
  // ESC Z: the model in bytes 1 to 22, the firmware in 23 to 25.
  const AnsiString id = PosPrinter->TxRx(Bytes({0x1B, 0x5A}), 0, 800);
  // The size test is needed because substr throws when it starts past the end. The model below
  // starts at 0, so a short or empty answer just gives a shorter text.
  info += "Firmware=" + limpo(id.size() > 22 ? id.substr(22, 3) : std::string()) + "\r\n";
  info += "Modelo=" + limpo(id.substr(0, 22)) + "\r\n";
  AnsiString serial;
  // The serial number is optional: if the query throws, the line is still written with an empty
  // value. The identification query above has no such guard, so its exceptions reach the caller.
  try {
    serial = PosPrinter->TxRx(Bytes({0x1B, 0x4E}), 0, 500);
  } catch (const std::exception&) {
    serial.clear();
  }
  info += "Serial=" + limpo(serial) + "\r\n";
  info += "Guilhotina=0\r\n";
  return info;
}
