#include "VURuEscPos.h"

#include <algorithm>
#include <filesystem>

#include "VURuPosImagem.h"
#include "VURuUtilBytes.h"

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
