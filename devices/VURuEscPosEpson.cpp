#include "VURuEscPosEpson.h"

#include <algorithm>

#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"

namespace {

AnsiString B(std::initializer_list<unsigned char> bytes) {
  AnsiString r;
  r.reserve(bytes.size());
  for (unsigned char b : bytes) r.push_back(static_cast<char>(b));
  return r;
}

char C(int v) { return static_cast<char>(v & 0xFF); }

bool Bit(const AnsiString& resposta, int bit) {
  return !resposta.empty() && ((static_cast<unsigned char>(resposta[0]) >> bit) & 1u);
}

constexpr TVURuEscPosPagina kPaginasEpson[] = {
    {pc437, 0}, {pc850, 2}, {pc852, 18}, {pc860, 3}, {pc1252, 16},
};

constexpr TVURuEscPosSimbologia kSimbologiasEpson[] = {
    {"<upca>", 65, "", false},    {"<upce>", 66, "", false},      {"<ean13>", 67, "", false},
    {"<ean8>", 68, "", false},    {"<code39>", 69, "", false},    {"<inter>", 70, "", false},
    {"<codabar>", 71, "", false}, {"<code93>", 72, "", false},    {"<code128>", 73, "{B", false},
    {"<code128b>", 73, "{B", false}, {"<code128a>", 73, "{A", false}, {"<code128c>", 73, "{C", true},
};

// DLE EOT n answers (bits 1 and 4 always set, bit 7 always clear).
constexpr TVURuEscPosBitStatus kStatusImpressora[] = {  // n = 1: printer
    {0x04, 0x00, stGavetaAberta}, {0x08, 0x08, stOffLine}, {0x20, 0x20, stErro}, {0x40, 0x40, stImprimindo}};
constexpr TVURuEscPosBitStatus kStatusOffLine[] = {  // n = 2: off-line cause
    {0x04, 0x04, stTampaAberta}, {0x08, 0x08, stImprimindo}, {0x20, 0x20, stSemPapel}, {0x40, 0x40, stErro}};
constexpr TVURuEscPosBitStatus kStatusPapel[] = {  // n = 4: paper sensors, two bits each
    {0x0C, 0x0C, stPoucoPapel}, {0x60, 0x60, stSemPapel}};
constexpr TVURuEscPosBitStatus kStatusSlip[] = {  // n = 5: slip station
    {0x04, 0x00, stSlip}, {0x08, 0x08, stAguardandoSlip}, {0x20, 0x00, stTOF}, {0x40, 0x00, stBOF}};
constexpr TVURuEscPosBitStatus kStatusMICR[] = {  // n = 8 1: MICR
    {0x04, 0x00, stMICR}, {0x08, 0x08, stAguardandoSlip}, {0x20, 0x00, stTOF}, {0x40, 0x00, stBOF}};

constexpr TVURuEscPosConsultaStatus kConsultasEpson[] = {
    {"\x10\x04\x01", false, kStatusImpressora}, {"\x10\x04\x02", false, kStatusOffLine},
    {"\x10\x04\x04", false, kStatusPapel},      {"\x10\x04\x05", true, kStatusSlip},
    {"\x10\x04\x08\x01", true, kStatusMICR},
};

}  // namespace

const TVURuEscPosTabelas& TVURuEscPosEpson::TabelasEpson() {
  static const TVURuEscPosTabelas t{kPaginasEpson, kSimbologiasEpson, kConsultasEpson};
  return t;
}

TVURuEscPosEpson::TVURuEscPosEpson(TVURuPosPrinterBase* AOwner, const TVURuEscPosTabelas& ATabelas)
    : TVURuPosPrinterClass(AOwner), Tabelas(ATabelas) {
  ModeloStr = "EscPosEpson";
  TabelaEpson(Cmd);
  TagsNaoSuportadas.Add("<msi>");
  TagsNaoSuportadas.Add("<i>");
  TagsNaoSuportadas.Add("</i>");
}

void TVURuEscPosEpson::TabelaEpson(TVURuPosComandos& c) {
  c.Clear();
  c.Zera = B({0x1B, 0x40});                     // ESC @ initialise
  c.EspacoEntreLinhasPadrao = B({0x1B, 0x32});  // ESC 2 default spacing
  c.EspacoEntreLinhas = B({0x1B, 0x33});        // ESC 3 n
  c.FonteNormal = B({0x1B, 0x21, 0x00});
  c.FonteA = B({0x1B, 0x4D, 0x00});
  c.FonteB = B({0x1B, 0x4D, 0x01});
  c.LigaNegrito = B({0x1B, 0x45, 0x01});
  c.DesligaNegrito = B({0x1B, 0x45, 0x00});
  c.LigaExpandido = B({0x1D, 0x21, 0x10});  // GS ! double width
  c.DesligaExpandido = B({0x1D, 0x21, 0x00});
  c.LigaAlturaDupla = B({0x1D, 0x21, 0x01});
  c.DesligaAlturaDupla = B({0x1D, 0x21, 0x00});
  c.LigaSublinhado = B({0x1B, 0x2D, 0x01});
  c.DesligaSublinhado = B({0x1B, 0x2D, 0x00});
  c.LigaInvertido = B({0x1D, 0x42, 0x01});  // GS B white on black
  c.DesligaInvertido = B({0x1D, 0x42, 0x00});
  c.LigaCondensado = B({0x0F});
  c.DesligaCondensado = B({0x12});
  c.AlinhadoEsquerda = B({0x1B, 0x61, 0x00});
  c.AlinhadoCentro = B({0x1B, 0x61, 0x01});
  c.AlinhadoDireita = B({0x1B, 0x61, 0x02});
  c.CorteTotal = B({0x1D, 0x56, 0x00});
  c.CorteParcial = B({0x1D, 0x56, 0x01});
  c.Beep = B({0x1B, 0x28, 0x41, 0x05, 0x00, 0x61, 0x64, 0x01, 0x32, 0x32});
  c.LigaModoPagina = B({0x1B, 0x4C});
  c.DesligaModoPagina = B({0x1B, 0x53});
  c.ImprimePagina = B({0x1B, 0x0C});
}

AnsiString TVURuEscPosEpson::ComandoFonte(TVURuPosTipoFonte TipoFonte, bool Ligar) {
  switch (TipoFonte) {
    case ftCondensado:
    case ftExpandido:
    case ftNegrito:
    case ftSublinhado:
    case ftAlturaDupla: {
      // ESC ! carries all print modes at once, so it is built from the whole
      // style set with the one style switched.
      TVURuPosFonte f = PosPrinter->FonteStatus;
      f.Definir(TipoFonte, Ligar);
      unsigned n = 0;
      if (f.Contem(ftCondensado)) n |= 0x01;
      if (f.Contem(ftNegrito)) n |= 0x08;
      if (f.Contem(ftAlturaDupla)) n |= 0x10;
      if (f.Contem(ftExpandido)) n |= 0x20;
      if (f.Contem(ftSublinhado)) n |= 0x80;
      AnsiString r = B({0x1B, 0x21, static_cast<unsigned char>(n)});
      if (f.Contem(ftInvertido)) r += Cmd.LigaInvertido;
      if (f.Contem(ftItalico)) r += Cmd.LigaItalico;
      return r;
    }
    default:
      return TVURuPosPrinterClass::ComandoFonte(TipoFonte, Ligar);
  }
}

AnsiString TVURuEscPosEpson::ComandoPaginaCodigo(TVURuPosPaginaCodigo APagCodigo) {
  return ComandoPaginaTabela(Tabelas.Paginas, APagCodigo);
}

AnsiString TVURuEscPosEpson::ComandoGaveta(int NumGaveta) {
  const auto& g = PosPrinter->ConfigGaveta;
  return B({0x1B, 0x70, static_cast<unsigned char>(NumGaveta < 2 ? 0 : 1), g.TempoON, g.TempoOFF});
}

AnsiString TVURuEscPosEpson::ComandoCodBarras(const std::string& ATag, const AnsiString& ACodigo) {
  return ComandoCodBarrasGSk(Tabelas.Simbologias, ATag, ACodigo, true);
}

AnsiString TVURuEscPosEpson::ComandoQrCode(const AnsiString& ACodigo) {
  // The store length (data plus 3) travels in two bytes: a longer code would wrap
  // round to a short length and the printer would read the rest as commands.
  if (ACodigo.size() > 65532) throw EPosPrinterException("QRCode muito grande");
  const auto& q = PosPrinter->ConfigQRCode;
  AnsiString r;
  r.reserve(40 + ACodigo.size());
  r += B({0x1D, 0x28, 0x6B, 0x04, 0x00, 0x31, 0x41}) + C('0' + q.Tipo()) + '\0';  // 165: model
  r += B({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43}) + C(q.LarguraModulo());     // 167: module size
  r += B({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x45}) + C('0' + q.ErrorLevel());  // 169: error level
  r += B({0x1D, 0x28, 0x6B}) + InteiroParaBytesLE(static_cast<std::int64_t>(ACodigo.size()) + 3, 2) +
       B({0x31, 0x50, 0x30});  // 180: store the data
  r += ACodigo;
  r += B({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x30});  // 181: print
  return r;
}

AnsiString TVURuEscPosEpson::ComandoConfiguraModoPagina() {
  const auto& mp = PosPrinter->ConfigModoPagina;
  int d;
  switch (mp.Direcao) {
    case dirEsquerdaParaDireita: d = 0; break;
    case dirTopoParaBaixo: d = 3; break;
    case dirDireitaParaEsquerda: d = 2; break;
    case dirBaixoParaTopo: d = 1; break;
    default: d = 0; break;
  }
  AnsiString r = B({0x1B, 0x54}) + C(d);  // ESC T: print direction in page mode
  r += ComandoEspacoEntreLinhas(mp.EspacoEntreLinhas);
  r += B({0x1B, 0x57});  // ESC W: print area
  r += InteiroParaBytesLE(mp.Esquerda, 2) + InteiroParaBytesLE(mp.Topo, 2) + InteiroParaBytesLE(mp.Largura, 2) +
       InteiroParaBytesLE(mp.Altura, 2);
  return r;
}

AnsiString TVURuEscPosEpson::ComandoPosicionaModoPagina(TVURuPonto APoint) {
  return B({0x1B, 0x24}) + InteiroParaBytesLE(APoint.X, 2) + B({0x1D, 0x24}) + InteiroParaBytesLE(APoint.Y, 2);
}

// ---- Logos and images ----

void TVURuEscPosEpson::VerificarKeyCodes() {
  const auto& l = PosPrinter->ConfigLogo;
  if (l.KeyCode1 < 32 || l.KeyCode1 > 126) throw EPosPrinterException("KeyCode1 deve estar entre 32 a 126");
  if (l.KeyCode2 < 32 || l.KeyCode2 > 126) throw EPosPrinterException("KeyCode2 deve estar entre 32 a 126");
}

int TVURuEscPosEpson::NumeroLogoLegado() const {
  const int kc1 = PosPrinter->ConfigLogo.KeyCode1;
  return (kc1 >= '0' && kc1 <= '9') ? kc1 - '0' : kc1;
}

AnsiString TVURuEscPosEpson::ComandoBlocoGraficos(const AnsiString& ABloco) {
  if (ABloco.size() > 65535) return B({0x1D, 0x38, 0x4C}) + InteiroParaBytesLE(static_cast<std::int64_t>(ABloco.size()), 4) + ABloco;
  return B({0x1D, 0x28, 0x4C}) + InteiroParaBytesLE(static_cast<std::int64_t>(ABloco.size()), 2) + ABloco;
}

AnsiString TVURuEscPosEpson::ComandoLogo() {
  const auto& l = PosPrinter->ConfigLogo;
  if (l.KeyCode2 == 0) {
    // FS p n m: NV bit image n, m = double width (1) plus double height (2).
    const int m = (l.FatorX > 1 ? 1 : 0) + (l.FatorY > 1 ? 2 : 0);
    return B({0x1C, 0x70}) + C(NumeroLogoLegado()) + C(m);
  }
  VerificarKeyCodes();
  // GS ( L fn 69: print the NV graphics of key codes kc1 kc2, scaled.
  return B({0x1D, 0x28, 0x4C, 0x06, 0x00, 0x30, 0x45}) + C(l.KeyCode1) + C(l.KeyCode2) + C(l.FatorX) + C(l.FatorY);
}

AnsiString TVURuEscPosEpson::ComandoGravarLogoRasterStr(const AnsiString& RasterStr, int AWidth, int AHeight) {
  const auto& l = PosPrinter->ConfigLogo;
  if (l.KeyCode2 == 0) return ComandoGravarLogoLegado(RasterStr, AWidth, AHeight, NumeroLogoLegado());
  VerificarKeyCodes();
  // fn 67: define NV graphics, monochrome ('0'), one colour plane ('1').
  AnsiString bloco = "0C0";
  bloco += C(l.KeyCode1);
  bloco += C(l.KeyCode2);
  bloco += '\x01';
  bloco += InteiroParaBytesLE(AWidth, 2) + InteiroParaBytesLE(AHeight, 2) + '1';
  bloco += RasterStr;
  return ComandoBlocoGraficos(bloco);
}

AnsiString TVURuEscPosEpson::ComandoApagarLogo() {
  const auto& l = PosPrinter->ConfigLogo;
  if (l.KeyCode2 == 0) return ComandoApagarLogoLegado(NumeroLogoLegado());
  VerificarKeyCodes();
  return B({0x1D, 0x28, 0x4C, 0x04, 0x00, 0x30, 0x42}) + C(l.KeyCode1) + C(l.KeyCode2);  // fn 66
}

AnsiString TVURuEscPosEpson::ComandoImprimirImagemRasterStr(const AnsiString& RasterStr, int AWidth, int AHeight) {
  if (PosPrinter->ConfigLogo.KeyCode2 == 0) return ComandoImagemColunas(RasterStr, AWidth, AHeight, true);
  // fn 112: raster into the print buffer, normal scale (01 01), colour 1; fn 50 prints it.
  AnsiString bloco = "0p0";
  bloco += "\x01\x01" "1";
  bloco += InteiroParaBytesLE(AWidth, 2) + InteiroParaBytesLE(AHeight, 2);
  bloco += RasterStr;
  return ComandoBlocoGraficos(bloco) + B({0x1D, 0x28, 0x4C, 0x02, 0x00, 0x30, 0x32});
}

// ---- Cheques ----

AnsiString TVURuEscPosEpson::ComandoEsperaCheque(int SegundosEspera) {
  // ESC = 1 selects the printer; ESC f 0 n waits n tenths of a second for the slip
  // (one byte: longer waits stop at 25.5 s instead of wrapping round); ESC J 0.
  const int decimos = std::clamp(SegundosEspera * 10, 0, 255);
  return B({0x1B, 0x3D, 0x01, 0x1B, 0x66, 0x00}) + C(decimos) + B({0x1B, 0x4A, 0x00});
}

AnsiString TVURuEscPosEpson::ComandoLerCMC7(int SegundosEspera) {
  return ComandoEsperaCheque(SegundosEspera) +
         B({0x1C, 0x28, 0x66, 0x08, 0x00, 0x00, 0xFF, 0x01, 0x01, 0x02, 0x01, 0x03, 0x00}) +
         B({0x1C, 0x61, 0x30, 0x01});
}

AnsiString TVURuEscPosEpson::ComandoCarregaCheque(bool LerCMC7, int SegundosEspera) {
  AnsiString r = LerCMC7 ? ComandoLerCMC7(0) : ComandoEsperaCheque(SegundosEspera);
  r += B({0x1D, 0x28, 0x47, 0x02, 0x00, 0x30, 0x04});
  r += B({0x1D, 0x28, 0x47, 0x02, 0x00, 0x54, 0x01});
  return r;
}

AnsiString TVURuEscPosEpson::ComandoEjetarCheque() {
  return B({0x10, 0x05, 0x03, 0x18}) + Cmd.DesligaModoPagina + B({0x1C, 0x61, 0x32}) + Cmd.PuloDePagina;
}

AnsiString TVURuEscPosEpson::LeituraCheque() {
  const AnsiString resp = PosPrinter->TxRx(B({0x1C, 0x62}), 0, 2000, true);  // FS b, answer ends in NUL
  AnsiString dados;
  if (resp.empty()) return dados;
  std::size_t cabecalho = 0;
  int status = -1;
  if (resp[0] == '_') {
    cabecalho = 2;
    if (resp.size() > 1) status = static_cast<unsigned char>(resp[1]);
  } else if (resp.size() >= 2 && resp[0] == '7' && resp[1] == '*') {
    cabecalho = 3;
    if (resp.size() > 2) status = static_cast<unsigned char>(resp[2]);
  } else if (resp[0] == '=') {
    cabecalho = 0;  // no status byte: the whole answer is the line
  } else {
    return dados;
  }
  if (cabecalho > 0) {
    if (status < 0 || (status & 0x20)) return dados;  // bit 5: the read failed
    dados = resp.size() > cabecalho ? resp.substr(cabecalho) : AnsiString();
  } else {
    dados = resp;
  }
  dados = Trim(dados);
  dados.erase(std::remove(dados.begin(), dados.end(), ' '), dados.end());
  const std::size_t igual = dados.find('=');
  if (igual != AnsiString::npos) dados.erase(0, igual);
  return dados;
}

// ---- Status and identification ----

void TVURuEscPosEpson::LerStatus(TVURuPosPrinterStatus& AStatus) { LerStatusTabela(Tabelas.Status, AStatus); }

std::string TVURuEscPosEpson::LerInfo() {
  std::string info;
  auto linha = [&info](const std::string& nome, const AnsiString& valor) {
    std::string v = Trim(valor);
    if (!v.empty() && v[0] == '_') v.erase(0, 1);
    info += nome + "=" + v + "\r\n";
  };
  // GS I 'B' / 'A' / 'C': maker, firmware, model, each a text ending in NUL.
  linha("Fabricante", PosPrinter->TxRx(B({0x1D, 0x49, 0x42}), 0, 500, true));
  linha("Firmware", PosPrinter->TxRx(B({0x1D, 0x49, 0x41}), 0, 500, true));
  linha("Modelo", PosPrinter->TxRx(B({0x1D, 0x49, 0x43}), 0, 500, true));
  AnsiString serial;
  try {
    serial = PosPrinter->TxRx(B({0x1D, 0x49, 0x44}), 0, 500, true);
  } catch (const std::exception&) {
    serial.clear();
  }
  // Some models end the serial number without a NUL: take what arrives.
  if (Trim(serial).empty()) {
    try {
      serial = PosPrinter->TxRx(B({0x1D, 0x49, 0x44}), 0, 500, false);
    } catch (const std::exception&) {
      serial.clear();
    }
  }
  if (!serial.empty()) linha("Serial", serial);
  const AnsiString r = PosPrinter->TxRx(B({0x1D, 0x49, 0x32}), 1, 500);  // GS I 2: device type
  linha("Guilhotina", Bit(r, 1) ? "1" : "0");
  linha("Cheque", Bit(r, 3) ? "1" : "0");
  linha(" MICR", Bit(r, 3) ? "1" : "0");
  linha("Autenticacao", Bit(r, 6) ? "1" : "0");
  return info;
}
