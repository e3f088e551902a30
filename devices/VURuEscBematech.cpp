#include "VURuEscBematech.h"

#include <algorithm>

#include "VURuUtilBytes.h"

namespace {

// ESC t n of the Bematech firmware: its own table numbers.
constexpr TVURuEscPosPagina kPaginasBematech[] = {{pc437, 3}, {pc850, 2}, {pc860, 4}, {pcUTF8, 8}};

// GS k m as in ESC/POS, but Code 128 goes without a code set whatever the tag
// (the printer picks it), and Code 128 set C and MSI are not printed.
constexpr TVURuEscPosSimbologia kSimbologiasBematech[] = {
    {"<upca>", 65, "", false},      {"<upce>", 66, "", false},      {"<ean13>", 67, "", false},
    {"<ean8>", 68, "", false},      {"<code39>", 69, "", false},    {"<inter>", 70, "", false},
    {"<codabar>", 71, "", false},   {"<code93>", 72, "", false},    {"<code128>", 73, "", false},
    {"<code128a>", 73, "", false},  {"<code128b>", 73, "", false},  {"<code128c>", 73, "", false},
};

// GS F8 '1': five status bytes; the first two carry the flags.
constexpr TVURuEscPosBitStatus kBitsBematech[] = {
    {0x04, 0x04, stImprimindo, 0},  {0x08, 0x08, stOffLine, 0},     {0x10, 0x10, stImprimindo, 0},
    {0x02, 0x02, stPoucoPapel, 1},  {0x04, 0x04, stSemPapel, 1},    {0x10, 0x00, stGavetaAberta, 1},
    {0x20, 0x20, stSemPapel, 1},    {0x40, 0x40, stErro, 1},        {0x80, 0x00, stTampaAberta, 1},
};
constexpr TVURuEscPosConsultaStatus kStatusBematech[] = {{"\x1D\xF8\x31", false, kBitsBematech, 5, 2}};

// ENQ: one byte of the Elgin firmware.
constexpr TVURuEscPosBitStatus kBitsElgin[] = {
    {0x01, 0x00, stOffLine},     {0x02, 0x02, stSemPapel},   {0x04, 0x04, stGavetaAberta},
    {0x08, 0x00, stTampaAberta}, {0x10, 0x10, stPoucoPapel},
};
constexpr TVURuEscPosConsultaStatus kStatusElgin[] = {{"\x05", false, kBitsElgin, 1, 1}};

void TagsNaoSuportadasBematech(TStringList& Tags) {
  for (const char* t : {"<msi>", "<code128c>", "<mp>"}) Tags.Add(t);
}

}  // namespace

// ---- Bematech ----

TVURuEscBematech::TVURuEscBematech(TVURuPosPrinterBase* AOwner) : TVURuPosPrinterClass(AOwner) {
  ModeloStr = "EscBematech";
  TVURuPosComandos& c = Cmd;
  c.Zera = Bytes({0x1B, 0x40});
  c.EspacoEntreLinhasPadrao = Bytes({0x1B, 0x32});
  c.EspacoEntreLinhas = Bytes({0x1B, 0x33});
  c.FonteNormal = Bytes({0x1B, 0x21, 0x00, 0x1B, 0x48, 0x1B, 0x35});
  c.FonteA = Bytes({0x1B, 0x48});
  c.FonteB = Bytes({0x1B, 0x0F});
  c.LigaNegrito = Bytes({0x1B, 0x45});
  c.DesligaNegrito = Bytes({0x1B, 0x46});
  c.LigaExpandido = Bytes({0x1B, 0x57, 0x01});
  c.DesligaExpandido = Bytes({0x1B, 0x57, 0x00});
  c.LigaAlturaDupla = Bytes({0x1B, 0x64, 0x01});
  c.DesligaAlturaDupla = Bytes({0x1B, 0x64, 0x00});
  c.LigaSublinhado = Bytes({0x1B, 0x2D, 0x01});
  c.DesligaSublinhado = Bytes({0x1B, 0x2D, 0x00});
  c.LigaItalico = Bytes({0x1B, 0x34});
  c.DesligaItalico = Bytes({0x1B, 0x35});
  c.LigaCondensado = Bytes({0x1B, 0x0F});
  c.DesligaCondensado = Bytes({0x1B, 0x48});
  c.AlinhadoEsquerda = Bytes({0x1B, 0x61, 0x00});
  c.AlinhadoCentro = Bytes({0x1B, 0x61, 0x01});
  c.AlinhadoDireita = Bytes({0x1B, 0x61, 0x02});
  c.CorteTotal = Bytes({0x1B, 0x77});
  c.CorteParcial = Bytes({0x1B, 0x6D});
  c.Beep = Bytes({0x1B, 0x28, 0x41, 0x04, 0x00, 0x01, 0x02, 0x01, 0x00});
  TagsNaoSuportadasBematech(TagsNaoSuportadas);
}

AnsiString TVURuEscBematech::ComandoInicializa() {
  // GS F9 SP 0: the ESC/POS command mode of the firmware, before anything else.
  return Bytes({0x1D, 0xF9, 0x20, 0x00}) + TVURuPosPrinterClass::ComandoInicializa();
}

AnsiString TVURuEscBematech::ComandoPaginaCodigo(TVURuPosPaginaCodigo APagCodigo) {
  return ComandoPaginaTabela(kPaginasBematech, APagCodigo);
}

std::uint8_t TVURuEscBematech::TempoGaveta() const {
  const auto& g = PosPrinter->ConfigGaveta;
  return std::max(g.TempoON, g.TempoOFF);
}

AnsiString TVURuEscBematech::ComandoGaveta(int NumGaveta) {
  // ESC v t opens drawer 1, ESC 80 t drawer 2, for t times the pulse unit.
  const char t = static_cast<char>(TempoGaveta());
  return (NumGaveta < 2 ? Bytes({0x1B, 0x76}) : Bytes({0x1B, 0x80})) + t;
}

AnsiString TVURuEscBematech::ComandoCodBarras(const std::string& ATag, const AnsiString& ACodigo) {
  return ComandoCodBarrasGSk(kSimbologiasBematech, ATag, ACodigo, false);
}

AnsiString TVURuEscBematech::ComandoQrCode(const AnsiString& ACodigo) {
  // GS k Q: error level, module size in half units, 00 01, LE2 length, data.
  if (ACodigo.size() > 65535) throw EPosPrinterException("QRCode muito grande");
  const auto& q = PosPrinter->ConfigQRCode;
  return Bytes({0x1D, 0x6B, 0x51}) + static_cast<char>(q.ErrorLevel()) + static_cast<char>(q.LarguraModulo() * 2) +
         Bytes({0x00, 0x01}) + InteiroParaBytesLE(static_cast<std::int64_t>(ACodigo.size()), 2) + ACodigo;
}

void TVURuEscBematech::LerStatus(TVURuPosPrinterStatus& AStatus) { LerStatusTabela(kStatusBematech, AStatus); }

std::string TVURuEscBematech::LerInfo() {
  // GS F9 ' ' n: model (10 bytes), serial number (what arrives), firmware (3).
  std::string info;
  info += "Modelo=" + PosPrinter->TxRx(Bytes({0x1D, 0xF9, 0x27, 0x00}), 10, 500) + "\r\n";
  info += "Serial=" + PosPrinter->TxRx(Bytes({0x1D, 0xF9, 0x27, 0x01}), 0, 500) + "\r\n";
  info += "Firmware=" + PosPrinter->TxRx(Bytes({0x1D, 0xF9, 0x27, 0x03}), 3, 500) + "\r\n";
  const AnsiString st = PosPrinter->TxRx(Bytes({0x1D, 0xF8, 0x31}), 5, 500);
  // Bit 2 of the third status byte: the guillotine is missing.
  if (st.size() > 2) info += std::string("Guilhotina=") + ((st[2] & 0x04) ? "0" : "1") + "\r\n";
  return info;
}

AnsiString TVURuEscBematech::ComandoImprimirImagemRasterStr(const AnsiString& RasterStr, int AWidth, int AHeight) {
  return ComandoImagemColunas(RasterStr, AWidth, AHeight, true);
}

AnsiString TVURuEscBematech::ComandoLogo() {
  const auto& l = PosPrinter->ConfigLogo;
  int n;
  if (l.KeyCode2 != 0)
    n = NumeroKeyCodes(1);
  else
    n = (l.KeyCode1 >= '0' && l.KeyCode1 <= '9') ? l.KeyCode1 - '0' : l.KeyCode1;
  const int m = (l.FatorX > 1 ? 1 : 0) + (l.FatorY > 1 ? 2 : 0);
  return Bytes({0x1C, 0x70}) + static_cast<char>(n) + static_cast<char>(m);  // FS p n m
}

void TVURuEscBematech::ExigirLogoUm() const {
  const auto& l = PosPrinter->ConfigLogo;
  if (l.KeyCode1 != 1 || l.KeyCode2 != 0) throw EPosPrinterException("Bematech apenas aceitas KeyCode1=1, KeyCode2=0");
}

AnsiString TVURuEscBematech::ComandoGravarLogoRasterStr(const AnsiString& RasterStr, int AWidth, int AHeight) {
  ExigirLogoUm();
  return ComandoGravarLogoLegado(RasterStr, AWidth, AHeight, 1);
}

AnsiString TVURuEscBematech::ComandoApagarLogo() {
  ExigirLogoUm();
  return ComandoApagarLogoLegado(1);
}

// ---- Elgin ----

TVURuEscElgin::TVURuEscElgin(TVURuPosPrinterBase* AOwner) : TVURuEscBematech(AOwner) { ModeloStr = "EscElgin"; }

AnsiString TVURuEscElgin::ComandoGaveta(int) {
  // ESC v 'n' t: one drawer connector, whatever number is asked.
  return Bytes({0x1B, 0x76, 0x6E}) + static_cast<char>(TempoGaveta());
}

AnsiString TVURuEscElgin::ComandoQrCode(const AnsiString& ACodigo) {
  // GS o: size and model; then GS k 0B with the level letter, "A," and the data
  // ended by NUL.
  static const char kNiveis[] = {'L', 'M', 'Q', 'H'};
  const auto& q = PosPrinter->ConfigQRCode;
  AnsiString r = Bytes({0x1D, 0x6F, 0x00}) + static_cast<char>(q.LarguraModulo()) + '\0' + static_cast<char>(q.Tipo());
  r += Bytes({0x1D, 0x6B, 0x0B}) + kNiveis[q.ErrorLevel()] + "A,";
  r += ACodigo;
  r += '\0';
  return r;
}

void TVURuEscElgin::LerStatus(TVURuPosPrinterStatus& AStatus) { LerStatusTabela(kStatusElgin, AStatus); }
