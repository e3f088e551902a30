#include "VURuPosImagem.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

// Larger than any printer's head or paper roll by far, and small enough that no
// size computed from it can overflow.
constexpr std::int64_t kMaxDimensaoBMP = 65535;

std::uint32_t LE(const AnsiString& s, std::size_t pos, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) {
    const std::size_t p = pos + static_cast<std::size_t>(i);
    if (p >= s.size()) break;
    v |= static_cast<std::uint32_t>(static_cast<unsigned char>(s[p])) << (8 * i);
  }
  return v;
}

// Raster rows of R bytes (R * 8 columns) to column slices of B bytes a column:
// a band of B * 8 rows per slice, bit 7 the topmost dot, rows beyond the image blank.
void RasterParaColunas(const AnsiString& Raster, int R, int H, int B, TAnsiStringList& Lista) {
  const int colunas = R * 8;
  const int linhasFaixa = B * 8;
  const int faixas = (H + linhasFaixa - 1) / linhasFaixa;
  AnsiString fatia;
  for (int f = 0; f < faixas; ++f) {
    fatia.assign(static_cast<std::size_t>(colunas) * static_cast<std::size_t>(B), '\0');
    std::size_t o = 0;
    for (int c = 0; c < colunas; ++c) {
      const std::size_t byteLinha = static_cast<std::size_t>(c / 8);
      const unsigned mascara = 0x80u >> (c % 8);
      for (int k = 0; k < B; ++k) {
        unsigned b = 0;
        for (int bit = 0; bit < 8; ++bit) {
          const int linha = f * linhasFaixa + k * 8 + bit;
          if (linha >= H) break;
          const std::size_t p = static_cast<std::size_t>(linha) * static_cast<std::size_t>(R) + byteLinha;
          if (p < Raster.size() && (static_cast<unsigned char>(Raster[p]) & mascara)) b |= 0x80u >> bit;
        }
        fatia[o++] = static_cast<char>(b);
      }
    }
    Lista.Add(fatia);
  }
}

}  // namespace

bool IsBMPMonoFromStream(const AnsiString& ABMPStream, bool ChecarMono) {
  if (ABMPStream.size() < 2 || ABMPStream[0] != 'B' || ABMPStream[1] != 'M') return false;
  if (!ChecarMono) return true;
  return LE(ABMPStream, 26, 2) == 1 && LE(ABMPStream, 28, 2) == 1;
}

void BMPMonoToRasterStr(const AnsiString& ABMPStream, bool Inverter, int& AWidth, int& AHeight,
                        AnsiString& ARasterStr) {
  ARasterStr.clear();
  AWidth = AHeight = 0;
  if (!IsBMPMonoFromStream(ABMPStream, true)) throw EVURuImage("Imagem não é BMP Monocromática");
  const std::size_t offset = LE(ABMPStream, 10, 4);
  std::int64_t tamanho = LE(ABMPStream, 34, 4);
  const std::int32_t largura = static_cast<std::int32_t>(LE(ABMPStream, 18, 4));
  const std::int32_t altura = static_cast<std::int32_t>(LE(ABMPStream, 22, 4));
  // A negative height is a top-down BMP, which this path does not read.
  if (altura < 1 || altura > kMaxDimensaoBMP)
    throw EVURuImage("Altura do Bitmap [" + std::to_string(altura) + "] inválida");
  if (largura > kMaxDimensaoBMP) throw EVURuImage("Largura do Bitmap [" + std::to_string(largura) + "] inválida");
  const int R = largura > 0 ? (largura + 7) / 8 : 0;
  const std::int64_t total = static_cast<std::int64_t>(ABMPStream.size());
  // Every row of the image needs at least R bytes of pixel data in the file: a
  // header that claims more rows than the file holds would make the caller
  // build (and a printer store) an image of any size from a few bytes.
  const std::int64_t disponivel = std::max<std::int64_t>(total - static_cast<std::int64_t>(offset), 0);
  if (R > 0 && static_cast<std::int64_t>(R) * altura > disponivel)
    throw EVURuImage("Altura do Bitmap [" + std::to_string(altura) + "] inválida");
  AWidth = R * 8;
  AHeight = altura;

  if (tamanho == 0) tamanho = total - static_cast<std::int64_t>(offset);
  if (tamanho <= 0 || R == 0) return;
  // The stored row length comes from the pixel data size: rows are padded to
  // 4 bytes by the writers, and a few writers pad differently.
  const std::int64_t bitsLinha = tamanho * 8 / altura;
  const std::int64_t S = (bitsLinha + 7) / 8;
  if ((tamanho * 8) % altura != 0) tamanho = S * altura;
  if (S <= 0) return;
  // A width that needs more bytes than a stored row holds is a damaged header;
  // reading on would take each row from the next ones and could ask for any
  // amount of memory.
  if (R > S) throw EVURuImage("Largura do Bitmap [" + std::to_string(largura) + "] inválida");

  const std::int64_t fim = std::min<std::int64_t>(static_cast<std::int64_t>(offset) + tamanho, total);
  const unsigned sobra = static_cast<unsigned>(largura % 8);
  const unsigned char mascaraSobra = sobra ? static_cast<unsigned char>(0xFFu >> sobra) : 0;
  ARasterStr.reserve(static_cast<std::size_t>(R) * static_cast<std::size_t>(altura));
  // The file stores the bottom row first: walk back from the end so the raster
  // starts with the top row.
  for (std::int64_t p = fim - S; p >= static_cast<std::int64_t>(offset); p -= S) {
    for (int i = 0; i < R; ++i) {
      const std::int64_t q = p + i;
      // Past the stored data is white, as the padding bits are.
      unsigned char b = q < total ? static_cast<unsigned char>(ABMPStream[static_cast<std::size_t>(q)]) : 0xFF;
      if (i == R - 1) b |= mascaraSobra;
      if (Inverter) b = static_cast<unsigned char>(~b);
      ARasterStr.push_back(static_cast<char>(b));
    }
  }
}

void BitmapToRasterStr(const TVURuBitmap& ABitmap, bool Inverter, int& AWidth, int& AHeight,
                       AnsiString& ARasterStr, int LimiteCinza) {
  if (ABitmap.Monocromatico) {
    // In a 1-bit BMP a set bit is normally white: always inverted.
    (void)Inverter;
    BMPMonoToRasterStr(ABitmap.BMPMono, true, AWidth, AHeight, ARasterStr);
    return;
  }
  AWidth = ABitmap.Largura;
  AHeight = ABitmap.Altura;
  ARasterStr.clear();
  if (AWidth <= 0 || AHeight <= 0) return;
  const std::size_t R = static_cast<std::size_t>((AWidth + 7) / 8);
  ARasterStr.assign(R * static_cast<std::size_t>(AHeight), '\0');
  for (int y = 0; y < AHeight; ++y) {
    for (int x = 0; x < AWidth; ++x) {
      const std::uint32_t c = ABitmap.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(AWidth) +
                                             static_cast<std::size_t>(x)];
      const int r = static_cast<int>((c >> 16) & 0xFF), g = static_cast<int>((c >> 8) & 0xFF),
                b = static_cast<int>(c & 0xFF);
      // trunc(0.3 R + 0.59 G + 0.11 B) in whole numbers, so a grey gives its own level.
      const int luminancia = (30 * r + 59 * g + 11 * b) / 100;
      const bool ponto = Inverter ? luminancia <= LimiteCinza : luminancia > LimiteCinza;
      if (ponto) {
        ARasterStr[static_cast<std::size_t>(y) * R + static_cast<std::size_t>(x / 8)] |=
            static_cast<char>(0x80u >> (x % 8));
      }
    }
  }
}

void CarregarBitmapBMP(const AnsiString& s, TVURuBitmap& bmp) {
  bmp = TVURuBitmap();
  if (s.size() < 54 || s[0] != 'B' || s[1] != 'M') throw EVURuImage("Imagem não é um Bitmap válido");
  const std::size_t offset = LE(s, 10, 4);
  const std::uint32_t tamCabecalho = LE(s, 14, 4);
  const std::int32_t largura = static_cast<std::int32_t>(LE(s, 18, 4));
  const std::int32_t alturaBruta = static_cast<std::int32_t>(LE(s, 22, 4));
  const int bpp = static_cast<int>(LE(s, 28, 2));
  const std::uint32_t compressao = LE(s, 30, 4);
  const bool deCimaParaBaixo = alturaBruta < 0;
  const std::int64_t altura = deCimaParaBaixo ? -static_cast<std::int64_t>(alturaBruta) : alturaBruta;
  if (bpp == 1) {
    if (largura > kMaxDimensaoBMP || altura > kMaxDimensaoBMP) throw EVURuImage("Formato de Bitmap não suportado");
    bmp.Monocromatico = true;
    bmp.BMPMono = s;
    bmp.Largura = largura;
    bmp.Altura = static_cast<int>(altura);
    return;
  }
  const bool camposBits = compressao == 3 && bpp == 32;
  if (largura <= 0 || altura <= 0 || largura > kMaxDimensaoBMP || altura > kMaxDimensaoBMP ||
      (bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) || (compressao != 0 && !camposBits)) {
    throw EVURuImage("Formato de Bitmap não suportado");
  }
  std::vector<std::uint32_t> paleta;
  if (bpp <= 8) {
    std::uint32_t n = LE(s, 46, 4);
    if (n == 0 || n > (1u << bpp)) n = 1u << bpp;
    const std::size_t p0 = 14 + tamCabecalho;
    for (std::uint32_t i = 0; i < n; ++i) paleta.push_back(LE(s, p0 + 4 * i, 3));
  }
  std::uint32_t mR = 0x00FF0000, mG = 0x0000FF00, mB = 0x000000FF;
  if (camposBits) {
    mR = LE(s, 54, 4);
    mG = LE(s, 58, 4);
    mB = LE(s, 62, 4);
  }
  auto canal = [](std::uint32_t v, std::uint32_t m) -> std::uint32_t {
    if (!m) return 0;
    int d = 0;
    while (!((m >> d) & 1u)) ++d;
    std::uint32_t x = (v & m) >> d, max = m >> d;
    return max ? x * 255 / max : 0;
  };
  const std::size_t passo = ((static_cast<std::size_t>(largura) * static_cast<std::size_t>(bpp) + 31) / 32) * 4;
  if (offset + passo * static_cast<std::size_t>(altura) > s.size()) throw EVURuImage("Bitmap incompleto");
  bmp.Largura = largura;
  bmp.Altura = static_cast<int>(altura);
  bmp.Pixels.resize(static_cast<std::size_t>(largura) * static_cast<std::size_t>(altura));
  for (std::int64_t y = 0; y < altura; ++y) {
    const std::int64_t linhaArquivo = deCimaParaBaixo ? y : altura - 1 - y;
    const std::size_t base = offset + static_cast<std::size_t>(linhaArquivo) * passo;
    for (std::int32_t x = 0; x < largura; ++x) {
      std::uint32_t cor = 0;
      const std::size_t xs = static_cast<std::size_t>(x);
      switch (bpp) {
        case 4: {
          const unsigned char b = static_cast<unsigned char>(s[base + xs / 2]);
          const unsigned i = (xs % 2) ? (b & 0x0Fu) : (b >> 4);
          cor = i < paleta.size() ? paleta[i] : 0;
          break;
        }
        case 8: {
          const unsigned i = static_cast<unsigned char>(s[base + xs]);
          cor = i < paleta.size() ? paleta[i] : 0;
          break;
        }
        case 24:
          cor = LE(s, base + xs * 3, 3);
          break;
        default: {
          const std::uint32_t v = LE(s, base + xs * 4, 4);
          cor = (canal(v, mR) << 16) | (canal(v, mG) << 8) | canal(v, mB);
          break;
        }
      }
      bmp.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(largura) + xs] = cor & 0xFFFFFFu;
    }
  }
}

void CarregarBitmapArquivo(const std::string& ArquivoBMP, TVURuBitmap& ABitmap) {
  std::ifstream f(ArquivoBMP, std::ios::binary);
  if (!f) throw EFOpenError("Não foi possível abrir o arquivo: " + ArquivoBMP);
  AnsiString dados((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  CarregarBitmapBMP(dados, ABitmap);
}

void RasterStrToAscII(const AnsiString& ARasterStr, int AWidth, bool Inverter, TStringList& AStringList) {
  if (AWidth < 1) throw EVURuImage("RasterStrToAscII: AWidth é obrigatório");
  AStringList.Clear();
  const std::size_t R = static_cast<std::size_t>((AWidth + 7) / 8);
  std::string linha;
  linha.reserve(R * 8);
  for (std::size_t i = 0; i < ARasterStr.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(ARasterStr[i]);
    if (Inverter) b = static_cast<unsigned char>(~b);
    for (int bit = 7; bit >= 0; --bit) linha.push_back((b >> bit) & 1u ? '1' : '0');
    if ((i + 1) % R == 0) {
      AStringList.Add(linha);
      linha.clear();
    }
  }
  if (!linha.empty()) AStringList.Add(linha);
}

void AscIIToRasterStr(const TStringList& AStringList, int& AWidth, int& AHeight, AnsiString& ARasterStr) {
  ARasterStr.clear();
  AHeight = AStringList.Count();
  AWidth = 0;
  if (AHeight == 0) return;
  AWidth = static_cast<int>(AStringList[0].size());
  const std::size_t R = static_cast<std::size_t>((AWidth + 7) / 8);
  ARasterStr.assign(R * static_cast<std::size_t>(AHeight), '\0');
  for (int y = 0; y < AHeight; ++y) {
    const std::string& l = AStringList[y];
    const std::size_t n = std::min(l.size(), R * 8);
    for (std::size_t x = 0; x < n; ++x) {
      if (l[x] == '1') ARasterStr[static_cast<std::size_t>(y) * R + x / 8] |= static_cast<char>(0x80u >> (x % 8));
    }
  }
}

void RasterStrToColumnStr(const AnsiString& ARasterStr, int AWidth, TAnsiStringList& AColumnList,
                          int BytesPorColuna) {
  AColumnList.Clear();
  if (AWidth < 1) throw EVURuImage("RasterStrToAscII: AWidth é obrigatório");
  const int R = (AWidth + 7) / 8;
  const int H = static_cast<int>((ARasterStr.size() + static_cast<std::size_t>(R) - 1) / static_cast<std::size_t>(R));
  if (H == 0) return;
  // A count the caller asks for is kept even above what the height needs: the
  // column command reads that many bytes a column, the missing rows blank.
  int B = BytesPorColuna;
  if (B <= 0) B = (H + 7) / 8;
  RasterParaColunas(ARasterStr, R, H, B, AColumnList);
}

void AscIIToColumnStr(const TStringList& AStringList, int& AWidth, int& AHeight, int BytesPorColuna,
                      TAnsiStringList& AColumnList) {
  AColumnList.Clear();
  AnsiString raster;
  AscIIToRasterStr(AStringList, AWidth, AHeight, raster);
  if (AHeight == 0) return;
  const int R = (AWidth + 7) / 8;
  AWidth = R * 8;
  int B = BytesPorColuna;  // kept above the height as above
  if (B <= 0) B = (AHeight + 7) / 8;
  if (R == 0) return;
  RasterParaColunas(raster, R, AHeight, B, AColumnList);
}
