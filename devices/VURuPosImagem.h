#pragma once
// Monochrome images for POS printers: BMP files and streams, colour bitmaps and
// "ASCII art" (rows of "0"/"1") turned into raster data, and raster data cut into
// the column slices of the bit-image commands of older printers.
//
// Raster data: the image row by row, top row first, ceil(W / 8) bytes a row,
// bit 7 of a byte the leftmost of its pixels, a 1 bit a printed dot.
// A BMP "stream" is the file's bytes in a byte string.

#include <cstdint>
#include <string>
#include <vector>

#include "VURuBase.h"
#include "VURuTypes.h"

class EVURuImage : public Exception {
 public:
  using Exception::Exception;
};

// A bitmap as loaded from a file: a 1-bit image keeps its BMP bytes (it is
// converted through the monochrome BMP path), any other depth is kept as
// 0x00RRGGBB pixels, top row first.
struct TVURuBitmap {
  int Largura = 0;
  int Altura = 0;
  bool Monocromatico = false;
  AnsiString BMPMono;
  std::vector<std::uint32_t> Pixels;
};

// Reads a BMP (1, 4, 8, 24 or 32 bits per pixel, uncompressed, bottom-up or
// top-down) from its bytes. Anything else raises EVURuImage.
void CarregarBitmapBMP(const AnsiString& ABMPStream, TVURuBitmap& ABitmap);
void CarregarBitmapArquivo(const std::string& ArquivoBMP, TVURuBitmap& ABitmap);

// "BM" at the start; with ChecarMono also one plane and one bit per pixel.
bool IsBMPMonoFromStream(const AnsiString& ABMPStream, bool ChecarMono = true);
void BMPMonoToRasterStr(const AnsiString& ABMPStream, bool Inverter, int& AWidth, int& AHeight,
                        AnsiString& ARasterStr);
void BitmapToRasterStr(const TVURuBitmap& ABitmap, bool Inverter, int& AWidth, int& AHeight,
                       AnsiString& ARasterStr, int LimiteCinza = 127);

void RasterStrToAscII(const AnsiString& ARasterStr, int AWidth, bool Inverter, TStringList& AStringList);
void AscIIToRasterStr(const TStringList& AStringList, int& AWidth, int& AHeight, AnsiString& ARasterStr);
void RasterStrToColumnStr(const AnsiString& ARasterStr, int AWidth, TAnsiStringList& AColumnList,
                          int BytesPorColuna = 3);
void AscIIToColumnStr(const TStringList& AStringList, int& AWidth, int& AHeight, int BytesPorColuna,
                      TAnsiStringList& AColumnList);
