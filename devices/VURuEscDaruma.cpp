#include "VURuEscDaruma.h"

#include <algorithm>

#include "VURuPlataforma.h"
#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"

namespace {

// ENQ, then GS ENQ: one byte each; no answer is a failed read.
constexpr TVURuEscPosBitStatus kBitsDarumaEnq[] = {
    {0x01, 0x01, stImprimindo}, {0x08, 0x08, stErro},     {0x10, 0x00, stOffLine},
    {0x20, 0x20, stSemPapel},   {0x80, 0x80, stTampaAberta},
};
constexpr TVURuEscPosBitStatus kBitsDarumaGsEnq[] = {
    {0x01, 0x01, stPoucoPapel}, {0x02, 0x02, stSemPapel}, {0x08, 0x08, stOffLine},
    {0x10, 0x00, stTampaAberta}, {0x40, 0x40, stErro},    {0x80, 0x80, stGavetaAberta},
};
constexpr TVURuEscPosConsultaStatus kStatusDaruma[] = {
    {"\x05", false, kBitsDarumaEnq, 1, 1},
    {"\x1D\x05", false, kBitsDarumaGsEnq, 1, 1},
};

// ESC b type: the Daruma symbology numbers.
struct TSimbologiaDaruma {
  const char* Tag;
  std::uint8_t Tipo;
};
constexpr TSimbologiaDaruma kSimbologiasDaruma[] = {
    {"<ean13>", 1},  {"<ean8>", 2},     {"<std>", 3},      {"<inter>", 4},    {"<code128>", 5},
    {"<code128a>", 5}, {"<code128b>", 5}, {"<code128c>", 5}, {"<code39>", 6},   {"<code93>", 7},
    {"<upca>", 8},   {"<codabar>", 9},  {"<msi>", 10},     {"<code11>", 11},
};

// The byte at a 1-based position of an answer, as text (empty when short).
std::string ByteDaResposta(const AnsiString& Resposta, std::size_t Posicao) {
  return Posicao <= Resposta.size() ? Resposta.substr(Posicao - 1, 1) : std::string();
}

}  // namespace

TVURuEscDaruma::TVURuEscDaruma(TVURuPosPrinterBase* AOwner) : TVURuPosPrinterClass(AOwner) {
  ModeloStr = "EscDaruma";
  RazaoColunaFonte.Condensada = 0.8421;
  TVURuPosComandos& c = Cmd;
  c.Zera = Bytes({0x1B, 0x40});
  c.EspacoEntreLinhasPadrao = Bytes({0x1B, 0x32});
  c.EspacoEntreLinhas = Bytes({0x1B, 0x33});
  c.FonteNormal = Bytes({0x1B, 0x21, 0x00, 0x12});
  c.FonteA = Bytes({0x14});
  c.FonteB = Bytes({0x1B, 0x0F});
  c.LigaNegrito = Bytes({0x1B, 0x45});
  c.DesligaNegrito = Bytes({0x1B, 0x46});
  c.LigaExpandido = Bytes({0x1B, 0x57, 0x01});
  c.DesligaExpandido = Bytes({0x1B, 0x57, 0x00});
  c.LigaAlturaDupla = Bytes({0x1B, 0x77, 0x01});
  c.DesligaAlturaDupla = Bytes({0x1B, 0x77, 0x00});
  c.LigaSublinhado = Bytes({0x1B, 0x2D, 0x01});
  c.DesligaSublinhado = Bytes({0x1B, 0x2D, 0x00});
  c.LigaItalico = Bytes({0x1B, 0x34, 0x01});
  c.DesligaItalico = Bytes({0x1B, 0x34, 0x00});
  c.LigaCondensado = Bytes({0x1B, 0x0F});
  c.DesligaCondensado = Bytes({0x12});
  c.AlinhadoEsquerda = Bytes({0x1B, 0x6A, 0x00});
  c.AlinhadoCentro = Bytes({0x1B, 0x6A, 0x01});
  c.AlinhadoDireita = Bytes({0x1B, 0x6A, 0x02});
  c.CorteTotal = Bytes({0x1B, 0x6D});
  c.CorteParcial = Bytes({0x1B, 0x6D});
  c.Beep = Bytes({0x07});
  TagsNaoSuportadas.Add("<code128c>");
  TagsNaoSuportadas.Add("<mp>");
}

AnsiString TVURuEscDaruma::ComandoConfiguracao(char Modo) {
  // ESC C6 and a 40-byte settings record: 'X' keeps a setting as it is; byte
  // 31 selects the mode of the older models ('1') or the newer ones ('0').
  return Bytes({0x1B, 0xC6}) + AnsiString(30, 'X') + Modo + AnsiString(9, 'X');
}

void TVURuEscDaruma::Configurar() {
  // The send hook set by the program stays: this dialect does not clear it.
  FConfigurado = false;
  const TVURuDeviceType t = PosPrinter->TipoDaPorta();
  if (t != dtSerial && t != dtTCP && t != dtHook) return;  // a port that cannot answer
  TStringList info;
  info.SetText(LerInfo());
  // The columns only from a settings answer that came: a printer that stayed
  // silent would otherwise put every station back to the 48 of the default.
  if (!info.Values("Guilhotina").empty())
    PosPrinter->ColunasFonteNormal = StrToIntDef(info.Values("Colunas"), PosPrinter->ColunasFonteNormal);
  const int modelo = StrToIntDef(Trim(info.Values("Modelo")), 0);
  char modo;
  if (modelo < 20001) {
    RazaoColunaFonte.Condensada = 0.8421;
    modo = '1';
  } else {
    RazaoColunaFonte.Condensada = 0.75;
    modo = '0';
  }
  PosPrinter->EnviarDiretoParaPorta(ComandoConfiguracao(modo));
  FConfigurado = true;
}

AnsiString TVURuEscDaruma::ComandoInicializa() {
  // A printer that could not be configured at activation gets the settings of
  // the older models in front of every initialisation.
  AnsiString r = FConfigurado ? AnsiString() : ComandoConfiguracao('1');
  return r + TVURuPosPrinterClass::ComandoInicializa();
}

AnsiString TVURuEscDaruma::ComandoCodBarras(const std::string& ATag, const AnsiString& ACodigo) {
  const std::string tag = LowerCase(ATag);
  const TSimbologiaDaruma* sim = nullptr;
  for (const TSimbologiaDaruma& s : kSimbologiasDaruma)
    if (tag == s.Tag) sim = &s;
  if (!sim) return ACodigo;
  const auto& cfg = PosPrinter->ConfigBarras;
  const int w = cfg.LarguraLinha == 0 ? 2 : std::clamp(cfg.LarguraLinha, 2, 5);
  const int h = cfg.Altura == 0 ? 50 : std::clamp(cfg.Altura, 50, 200);
  const int p = cfg.MostrarCodigo ? 1 : 0;
  // ESC b type width height text-below data NUL.
  AnsiString r = Bytes({0x1B, 0x62}) + static_cast<char>(sim->Tipo) + static_cast<char>(w) + static_cast<char>(h) +
                 static_cast<char>(p);
  r += ACodigo;
  r += '\0';
  return r;
}

AnsiString TVURuEscDaruma::ComandoQrCode(const AnsiString& ACodigo) {
  auto& q = PosPrinter->ConfigQRCode;
  if (ACodigo.size() > 65533) throw EPosPrinterException("QRCode muito grande");
  const int s = q.LarguraModulo() == 0 ? 5 : std::clamp(q.LarguraModulo(), 3, 7);
  static const char kNiveis[] = {'\0', 'M', 'Q', 'H'};  // 0: the printer chooses
  char e = kNiveis[q.ErrorLevel()];
  if (ACodigo.size() > 256) {
    // Long codes are unreadable at the smallest modules or automatic level: the
    // module setting is raised for later codes, the level for this one.
    if (q.LarguraModulo() < 4) q.SetLarguraModulo(4);
    if (e == '\0') e = 'M';
  }
  return Bytes({0x1B, 0x81}) + InteiroParaBytesLE(static_cast<std::int64_t>(ACodigo.size()) + 2, 2) +
         static_cast<char>(s) + e + ACodigo;
}

AnsiString TVURuEscDaruma::ComandoGaveta(int) { return Bytes({0x1B, 0x70}); }

AnsiString TVURuEscDaruma::ComandoLogo() { return Bytes({0x16, 0x08, 0x16, 0x09}); }

void TVURuEscDaruma::LerStatus(TVURuPosPrinterStatus& AStatus) { LerStatusTabela(kStatusDaruma, AStatus); }

std::string TVURuEscDaruma::LerInfo() {
  // ESC C7 firmware, ESC C3 model, ESC E5 settings: each answer ends in CR and
  // starts with one byte that is not part of the value.
  const auto pedir = [this](std::initializer_list<unsigned char> cmd) {
    AnsiString r = PosPrinter->TxRx(Bytes(cmd), 0x0D, 500, true);
    return r.empty() ? r : r.substr(1);
  };
  std::string info = "Fabricante=Daruma\r\n";
  info += "Firmware=" + pedir({0x1B, 0xC7}) + "\r\n";
  info += "Modelo=" + pedir({0x1B, 0xC3}) + "\r\n";
  const AnsiString cfg = PosPrinter->TxRx(Bytes({0x1B, 0xE5}), 0x0D, 500, true);
  const std::string largura = ByteDaResposta(cfg, 12);
  info += "Guilhotina=" + ByteDaResposta(cfg, 9) + "\r\n";
  info += std::string("Colunas=") + (largura == "1" ? "52" : largura == "2" ? "34" : "48") + "\r\n";
  info += "CodPage=" + ByteDaResposta(cfg, 40) + "\r\n";
  return info;
}
