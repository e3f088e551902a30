#include "VURuEscPos.h"

#include <algorithm>
#include <filesystem>

#include "VURuPosImagem.h"
#include "VURuPlataforma.h"
#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"

// ---- Settings ----

void TVURuConfigQRCode::SetTipo(int Valor) { fTipo = std::clamp(Valor, 1, 2); }
void TVURuConfigQRCode::SetLarguraModulo(int Valor) { fLarguraModulo = std::clamp(Valor, 1, 16); }
void TVURuConfigQRCode::SetErrorLevel(int Valor) { fErrorLevel = std::clamp(Valor, 0, 3); }

AnsiString TVURuPosPrinterBase::TxRx(const AnsiString&, std::uint8_t, int, bool) { return AnsiString(); }

// ---- Dialect base ----

TVURuPosPrinterClass::TVURuPosPrinterClass(TVURuPosPrinterBase* AOwner) : PosPrinter(AOwner) {}

bool TVURuPosPrinterClass::TagNaoSuportada(const std::string& ATag) const {
  return TagsNaoSuportadas.IndexOf(ATag) >= 0;
}

void TVURuPosPrinterClass::AntesDecodificar(AnsiString&) {}
void TVURuPosPrinterClass::AdicionarBlocoResposta(const AnsiString&) {}
void TVURuPosPrinterClass::DepoisDecodificar(AnsiString&) {}
bool TVURuPosPrinterClass::TraduzirTag(const AnsiString&, AnsiString&) { return false; }
bool TVURuPosPrinterClass::TraduzirTagBloco(const AnsiString&, const AnsiString&, AnsiString&) { return false; }
AnsiString TVURuPosPrinterClass::ComandoCodBarras(const std::string&, const AnsiString& ACodigo) { return ACodigo; }
AnsiString TVURuPosPrinterClass::ComandoQrCode(const AnsiString& ACodigo) { return ACodigo; }

AnsiString TVURuPosPrinterClass::ComandoEspacoEntreLinhas(std::uint8_t Espacos) {
  if (Espacos == 0) return Cmd.EspacoEntreLinhasPadrao;
  if (Cmd.EspacoEntreLinhas.empty()) return AnsiString();
  return Cmd.EspacoEntreLinhas + static_cast<char>(Espacos);
}

AnsiString TVURuPosPrinterClass::ComandoPaginaCodigo(TVURuPosPaginaCodigo) { return AnsiString(); }
AnsiString TVURuPosPrinterClass::ComandoGaveta(int) { return AnsiString(); }

AnsiString TVURuPosPrinterClass::ComandoInicializa() {
  return ComandoEspacoEntreLinhas(PosPrinter->EspacoEntreLinhas) + ComandoPaginaCodigo(PosPrinter->PaginaDeCodigo);
}

AnsiString TVURuPosPrinterClass::ComandoPuloLinhas(int NLinhas) {
  AnsiString r;
  if (NLinhas <= 0) return r;
  r.reserve(static_cast<std::size_t>(NLinhas) * (1 + Cmd.PuloDeLinha.size()));
  for (int i = 0; i < NLinhas; ++i) r += ' ' + Cmd.PuloDeLinha;
  return r;
}

AnsiString TVURuPosPrinterClass::ComandoFonte(TVURuPosTipoFonte TipoFonte, bool Ligar) {
  switch (TipoFonte) {
    case ftCondensado: return Ligar ? Cmd.LigaCondensado : Cmd.DesligaCondensado;
    case ftExpandido: return Ligar ? Cmd.LigaExpandido : Cmd.DesligaExpandido;
    case ftNegrito: return Ligar ? Cmd.LigaNegrito : Cmd.DesligaNegrito;
    case ftSublinhado: return Ligar ? Cmd.LigaSublinhado : Cmd.DesligaSublinhado;
    case ftInvertido: return Ligar ? Cmd.LigaInvertido : Cmd.DesligaInvertido;
    case ftItalico: return Ligar ? Cmd.LigaItalico : Cmd.DesligaItalico;
    case ftFonteB: return Ligar ? Cmd.FonteB : Cmd.FonteA;
    case ftAlturaDupla: return Ligar ? Cmd.LigaAlturaDupla : Cmd.DesligaAlturaDupla;
    case ftNormal: break;
  }
  return AnsiString();
}

AnsiString TVURuPosPrinterClass::ComandoConfiguraModoPagina() { return AnsiString(); }
AnsiString TVURuPosPrinterClass::ComandoPosicionaModoPagina(TVURuPonto) { return AnsiString(); }
AnsiString TVURuPosPrinterClass::ComandoCarregaCheque(bool, int) { return AnsiString(); }
AnsiString TVURuPosPrinterClass::ComandoEjetarCheque() { return AnsiString(); }
void TVURuPosPrinterClass::Configurar() { PosPrinter->OnEnviarStringDevice = nullptr; }
void TVURuPosPrinterClass::LerStatus(TVURuPosPrinterStatus&) {}
std::string TVURuPosPrinterClass::LerInfo() { return std::string(); }
AnsiString TVURuPosPrinterClass::ComandoLerCMC7(int) { return AnsiString(); }
AnsiString TVURuPosPrinterClass::LeituraCheque() { return AnsiString(); }
AnsiString TVURuPosPrinterClass::ComandoImprimirImagemRasterStr(const AnsiString&, int, int) { return AnsiString(); }
AnsiString TVURuPosPrinterClass::ComandoLogo() { return AnsiString(); }
AnsiString TVURuPosPrinterClass::ComandoGravarLogoRasterStr(const AnsiString&, int, int) { return AnsiString(); }
AnsiString TVURuPosPrinterClass::ComandoApagarLogo() { return AnsiString(); }

// ---- Shared encoders of the ESC/POS families ----

AnsiString TVURuPosPrinterClass::Bytes(std::initializer_list<unsigned char> ABytes) {
  AnsiString r;
  r.reserve(ABytes.size());
  for (unsigned char b : ABytes) r.push_back(static_cast<char>(b));
  return r;
}

AnsiString TVURuPosPrinterClass::ComandoPaginaTabela(std::span<const TVURuEscPosPagina> Paginas,
                                                     TVURuPosPaginaCodigo APagina) {
  for (const TVURuEscPosPagina& p : Paginas)
    if (p.Pagina == APagina) return Bytes({0x1B, 0x74, p.Tabela});
  return AnsiString();  // no table to select
}

AnsiString TVURuPosPrinterClass::ComandoCodBarrasGSk(std::span<const TVURuEscPosSimbologia> Simbologias,
                                                     const std::string& ATag, const AnsiString& ACodigo, bool ComCodeSet) {
  const std::string tag = LowerCase(ATag);
  const TVURuEscPosSimbologia* sim = nullptr;
  for (const TVURuEscPosSimbologia& x : Simbologias)
    if (x.Tag == tag) sim = &x;
  if (!sim) return ACodigo;  // no such symbology in the printer: printed as text
  const int m = sim->M;
  AnsiString codeSet(sim->CodeSet);

  AnsiString dados = ACodigo;
  if (sim->ParesDeDigitos) {
    // Code set C carries two digits per byte, the pair's value.
    std::string digitos = FiltrarDigitos(ACodigo);
    if (digitos.size() % 2) digitos.insert(digitos.begin(), '0');
    dados.clear();
    for (std::size_t i = 0; i < digitos.size(); i += 2) {
      dados.push_back(static_cast<char>((digitos[i] - '0') * 10 + (digitos[i + 1] - '0')));
    }
  }
  // Data that brings its own code set keeps it.
  if (!codeSet.empty() && ComCodeSet && !dados.empty() && dados[0] == '{') codeSet.clear();
  if (!ComCodeSet) codeSet.clear();
  // The length travels in one byte: the data is cut so code set and data fit it.
  const std::size_t maxDados = 255 - codeSet.size();
  if (dados.size() > maxDados) dados.resize(maxDados);
  dados = codeSet + dados;

  const auto& cfg = PosPrinter->ConfigBarras;
  const int w = cfg.LarguraLinha == 0 ? 2 : std::clamp(cfg.LarguraLinha, 1, 4);
  const int h = cfg.Altura == 0 ? 50 : std::clamp(cfg.Altura, 1, 255);
  const int p = cfg.MostrarCodigo ? 2 : 0;
  AnsiString r;
  r.reserve(12 + dados.size());
  r += Bytes({0x1D, 0x77}) + static_cast<char>(w);  // GS w: module width
  r += Bytes({0x1D, 0x68}) + static_cast<char>(h);  // GS h: height in dots
  r += Bytes({0x1D, 0x48}) + static_cast<char>(p);  // GS H: human-readable text below or none
  r += Bytes({0x1D, 0x6B}) + static_cast<char>(m) + static_cast<char>(dados.size());  // GS k m n
  r += dados;
  return r;
}

void TVURuPosPrinterClass::LerStatusTabela(std::span<const TVURuEscPosConsultaStatus> Consultas,
                                           TVURuPosPrinterStatus& AStatus) {
  try {
    PosPrinter->Ativar();
    for (const TVURuEscPosConsultaStatus& c : Consultas) {
      if (c.SoComCheque && PosPrinter->TemCheque() != 1) continue;
      const AnsiString r = PosPrinter->TxRx(AnsiString(c.Pedido), c.BytesResposta, 500);
      if (r.size() < c.Minimo) throw EPosPrinterException("Leitura Status, retorno inválido");
      for (const TVURuEscPosBitStatus& b : c.Bits) {
        if (b.Byte >= r.size()) continue;
        if ((static_cast<unsigned char>(r[b.Byte]) & b.Mascara) == b.Valor) AStatus.Incluir(b.Status);
      }
    }
  } catch (const std::exception&) {
    AStatus.Incluir(stErroLeitura);
  }
}

int TVURuPosPrinterClass::NumeroKeyCodes(int Padrao) const {
  const auto& l = PosPrinter->ConfigLogo;
  const std::string texto{static_cast<char>(l.KeyCode1), static_cast<char>(l.KeyCode2)};
  return StrToIntDef(texto, Padrao);
}

void TVURuPosPrinterClass::ArquivoImagemToRasterStr(const std::string& ArquivoImagem, int& AWidth, int& AHeight,
                                                    AnsiString& ARasterStr) {
  AWidth = AHeight = 0;
  ARasterStr.clear();
  const std::string nome = Trim(ArquivoImagem);
  if (nome.empty()) return;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(nome, ec)) throw EPosPrinterException("Arquivo: " + nome + " não encontrado");
  TVURuBitmap bmp;
  CarregarBitmapArquivo(nome, bmp);
  BitmapToRasterStr(bmp, true, AWidth, AHeight, ARasterStr, 127);
}

AnsiString TVURuPosPrinterClass::ComandoImprimirImagemArquivo(const std::string& ArquivoBMP) {
  int w = 0, h = 0;
  AnsiString raster;
  ArquivoImagemToRasterStr(ArquivoBMP, w, h, raster);
  return ComandoImprimirImagemRasterStr(raster, w, h);
}

AnsiString TVURuPosPrinterClass::ComandoGravarLogoArquivo(const std::string& ArquivoBMP) {
  int w = 0, h = 0;
  AnsiString raster;
  ArquivoImagemToRasterStr(ArquivoBMP, w, h, raster);
  return ComandoGravarLogoRasterStr(raster, w, h);
}

AnsiString TVURuPosPrinterClass::ComandoImprimirImagemStream(const AnsiString& ABMPStream) {
  int w = 0, h = 0;
  AnsiString raster;
  BMPMonoToRasterStr(ABMPStream, true, w, h, raster);
  return ComandoImprimirImagemRasterStr(raster, w, h);
}

AnsiString TVURuPosPrinterClass::ComandoGravarLogoStream(const AnsiString& ABMPStream) {
  int w = 0, h = 0;
  AnsiString raster;
  BMPMonoToRasterStr(ABMPStream, true, w, h, raster);
  return ComandoGravarLogoRasterStr(raster, w, h);
}

AnsiString TVURuPosPrinterClass::ComandoImagemColunas(const AnsiString& RasterStr, int AWidth, int,
                                                      bool PuloLinhaPorFatia) {
  AnsiString r = ComandoEspacoEntreLinhas(16);
  if (AWidth >= 1) {
    TAnsiStringList fatias;
    RasterStrToColumnStr(RasterStr, AWidth, fatias, 3);
    const int colunas = (AWidth + 7) / 8 * 8;
    for (int i = 0; i < fatias.Count(); ++i) {
      // ESC '*' 33: 24-dot double density, the slice's column count, 3 bytes a column.
      r += "\x1B*\x21";
      r += InteiroParaBytesLE(colunas, 2);
      r += fatias.GetItem(i);
      if (PuloLinhaPorFatia) r += '\n';
    }
  }
  r += ComandoEspacoEntreLinhas(PosPrinter->EspacoEntreLinhas);
  return r;
}

AnsiString TVURuPosPrinterClass::ComandoGravarLogoLegado(const AnsiString& RasterStr, int AWidth, int AHeight,
                                                         int NumeroLogo) {
  if (NumeroLogo != 1) {
    throw EPosPrinterException(
        "VURuPosPrinter gravando Logo em modo Legado (FS q), somente aceita a posição \"1\"");
  }
  const int x = (AWidth + 7) / 8;
  const int y = (AHeight + 7) / 8;
  AnsiString dados;
  if (AWidth >= 1 && AHeight >= 1) {
    TAnsiStringList faixa;
    RasterStrToColumnStr(RasterStr, AWidth, faixa, y);  // one band over the whole height
    dados = faixa.Text();
  }
  dados.resize(static_cast<std::size_t>(x) * static_cast<std::size_t>(y) * 8, '\0');
  return AnsiString("\x1Cq\x01", 3) + InteiroParaBytesLE(x, 2) + InteiroParaBytesLE(y, 2) + dados;
}

AnsiString TVURuPosPrinterClass::ComandoApagarLogoLegado(int NumeroLogo) {
  if (NumeroLogo != 1) {
    throw EPosPrinterException(
        "VURuPosPrinter gravando Logo em modo Legado (FS q), somente aceita a posição \"1\"");
  }
  // An empty 1 x 1 image in place of the stored one.
  return AnsiString("\x1Cq\x01\x01\x00\x01\x00", 7) + AnsiString(8, '\0');
}
