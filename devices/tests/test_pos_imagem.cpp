// Monochrome images: BMP fixtures made with ImageMagick from netpbm sources
// (tests/data/README-imagens.txt), ASCII art and column slices.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "PosTesteUtil.h"
#include "VURuEscPosEpson.h"
#include "VURuPosImagem.h"

namespace {

std::string Dados(const std::string& nome) { return std::string(QUORVI_TEST_DATA_DIR) + "/" + nome; }

AnsiString Ler(const std::string& nome) {
  std::ifstream f(Dados(nome), std::ios::binary);
  return AnsiString((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// The .pbm source as ASCII art ("1" black), to compare with the raster.
TStringList ArteDoPBM(const std::string& nome) {
  std::ifstream f(Dados(nome));
  std::string magico;
  int w = 0, h = 0;
  f >> magico >> w >> h;
  TStringList l;
  for (int y = 0; y < h; ++y) {
    std::string linha;
    for (int x = 0; x < w; ++x) {
      int v;
      f >> v;
      linha += v ? '1' : '0';
    }
    l.Add(linha);
  }
  return l;
}

TEST(PosImagem, MonochromeBmpFixtures) {
  struct Caso {
    const char* bmp;
    const char* pbm;
    int w, h;
    const char* raster;
  } casos[] = {
      // 10 wide: the six spare bits of each row's second byte come out blank.
      {"mono10x2.bmp", "mono10x2.pbm", 16, 2, "B0 C0 4F 40"},
      // 20 wide: rows stored in 4 bytes (padding), read as 3.
      {"mono20x3.bmp", "mono20x3.pbm", 24, 3, "FF 00 A0 00 FF 50 80 01 F0"},
  };
  for (const auto& c : casos) {
    const AnsiString bmp = Ler(c.bmp);
    ASSERT_FALSE(bmp.empty()) << c.bmp;
    EXPECT_TRUE(IsBMPMonoFromStream(bmp, true));
    int w = 0, h = 0;
    AnsiString raster;
    BMPMonoToRasterStr(bmp, true, w, h, raster);
    EXPECT_EQ(w, c.w) << c.bmp;
    EXPECT_EQ(h, c.h) << c.bmp;
    EXPECT_EQ(HexDe(raster), HexDe(Hx(c.raster))) << c.bmp;

    // The same rows as the netpbm source, padded with blanks.
    TStringList arte;
    RasterStrToAscII(raster, w, false, arte);
    const TStringList fonte = ArteDoPBM(c.pbm);
    ASSERT_EQ(arte.Count(), fonte.Count());
    for (int i = 0; i < arte.Count(); ++i) {
      EXPECT_EQ(arte[i], fonte[i] + std::string(static_cast<std::size_t>(c.w) - fonte[i].size(), '0'));
    }

    // Without inversion a BMP bit 1 (white in these files) is a dot; the spare
    // bits are set before inversion, so here they print.
    BMPMonoToRasterStr(bmp, false, w, h, raster);
    EXPECT_EQ(HexDe(raster.substr(0, 2)), c.w == 16 ? "4F 3F" : "00 FF");
  }
}

TEST(PosImagem, BitmapFromFileFollowsLuminance) {
  TVURuBitmap b;
  CarregarBitmapArquivo(Dados("cinzas4x1.bmp"), b);
  ASSERT_FALSE(b.Monocromatico);
  ASSERT_EQ(b.Largura, 4);
  ASSERT_EQ(b.Altura, 1);
  EXPECT_EQ(b.Pixels, (std::vector<std::uint32_t>{0xFFFFFF, 0x000000, 0xC8C8C8, 0x323232}));
  int w, h;
  AnsiString r;
  // Inverted: dark prints. White, black, grey 200, grey 50 -> 0 1 0 1.
  BitmapToRasterStr(b, true, w, h, r);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(HexDe(r), "50");
  BitmapToRasterStr(b, false, w, h, r);
  EXPECT_EQ(HexDe(r), "A0");
  // Threshold is inclusive when inverted: grey 200 prints at 200.
  BitmapToRasterStr(b, true, w, h, r, 200);
  EXPECT_EQ(HexDe(r), "70");

  // A 1-bit file goes through the monochrome BMP path, inverted.
  CarregarBitmapArquivo(Dados("mono10x2.bmp"), b);
  EXPECT_TRUE(b.Monocromatico);
  BitmapToRasterStr(b, true, w, h, r);
  EXPECT_EQ(HexDe(r), "B0 C0 4F 40");
}

TEST(PosImagem, BmpRefusals) {
  const AnsiString mono = Ler("mono10x2.bmp");
  int w, h;
  AnsiString r;
  try {
    BMPMonoToRasterStr(Ler("cinzas4x1.bmp"), true, w, h, r);
    ADD_FAILURE();
  } catch (const EVURuImage& e) {
    EXPECT_STREQ(e.what(), "Imagem não é BMP Monocromática");
  }
  EXPECT_FALSE(IsBMPMonoFromStream("GIF89a", false));
  EXPECT_TRUE(IsBMPMonoFromStream(Ler("cinzas4x1.bmp"), false));
  EXPECT_FALSE(IsBMPMonoFromStream(Ler("cinzas4x1.bmp"), true));
  AnsiString topo = mono;
  topo[22] = '\xFE';  // height -2: a top-down file
  topo[23] = topo[24] = topo[25] = '\xFF';
  try {
    BMPMonoToRasterStr(topo, true, w, h, r);
    ADD_FAILURE();
  } catch (const EVURuImage& e) {
    EXPECT_STREQ(e.what(), "Altura do Bitmap [-2] inválida");
  }
  AnsiString larga = mono;
  larga[18] = '\x00';  // width 0x01000000 dots against 4-byte stored rows
  larga[21] = '\x01';
  try {
    BMPMonoToRasterStr(larga, true, w, h, r);
    ADD_FAILURE();
  } catch (const EVURuImage& e) {
    EXPECT_STREQ(e.what(), "Largura do Bitmap [16777216] inválida");
  }
  // A file cut short reads what is there and never beyond it.
  EXPECT_NO_THROW(BMPMonoToRasterStr(mono.substr(0, mono.size() - 3), true, w, h, r));
  EXPECT_THROW(CarregarBitmapBMP("BM", *std::make_unique<TVURuBitmap>()), EVURuImage);
}

TEST(PosImagem, HeaderSizesBeyondTheFileOrAnySaneImageAreRefused) {
  // Width 0x7FFFFFFF, height INT_MIN, height 2^30 from 70 bytes, and a 29-byte
  // file whose sizes ask for more than the address space: each refused with the
  // reader's error before anything is computed from them or allocated.
  ImpressoraRoteirizada imp;
  TVURuEscPosEpson d(&imp);
  imp.ConfigLogo.KeyCode1 = '1';
  imp.ConfigLogo.KeyCode2 = 0;  // the legacy logo command, whose size comes from the header
  for (const char* nome : {"bmp-w-overflow.bmp", "bmp-h-intmin.bmp", "bmp-logo-big.bmp", "bmp-logo-alloc30.bmp"}) {
    const AnsiString bmp = Ler(nome);
    int w = 0, h = 0;
    AnsiString r;
    EXPECT_THROW(BMPMonoToRasterStr(bmp, true, w, h, r), EVURuImage) << nome;
    EXPECT_THROW(d.ComandoGravarLogoStream(bmp), EVURuImage) << nome;
    EXPECT_THROW(d.ComandoImprimirImagemStream(bmp), EVURuImage) << nome;
    EXPECT_THROW(d.ComandoGravarLogoArquivo(Dados(nome)), EVURuImage) << nome;
  }
  int w, h;
  AnsiString r;
  try {
    BMPMonoToRasterStr(Ler("bmp-logo-big.bmp"), true, w, h, r);
    ADD_FAILURE();
  } catch (const EVURuImage& e) {
    EXPECT_STREQ(e.what(), "Altura do Bitmap [1073741824] inválida");
  }
}

TEST(PosImagem, AsciiArt) {
  TStringList l;
  l.Add("1111000011");
  int w, h;
  AnsiString r;
  AscIIToRasterStr(l, w, h, r);
  EXPECT_EQ(w, 10);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(HexDe(r), "F0 C0");
  // Later lines are padded or cut to the first line's bytes.
  l.Add("1");
  l.Add("11111111111111111111");
  AscIIToRasterStr(l, w, h, r);
  EXPECT_EQ(HexDe(r), "F0 C0 80 00 FF FF");
  TStringList volta;
  RasterStrToAscII(r, w, false, volta);
  EXPECT_EQ(volta.Lines, (std::vector<std::string>{"1111000011000000", "1000000000000000", "1111111111111111"}));
  RasterStrToAscII(Hx("F0"), 8, true, volta);
  EXPECT_EQ(volta[0], "00001111");
  try {
    RasterStrToAscII(r, 0, false, volta);
    ADD_FAILURE();
  } catch (const EVURuImage& e) {
    EXPECT_STREQ(e.what(), "RasterStrToAscII: AWidth é obrigatório");
  }
  TStringList vazio;
  AscIIToRasterStr(vazio, w, h, r);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(r, "");
}

TEST(PosImagem, ColumnSlices) {
  // 20 rows in 24-dot bands: one slice, the last four rows blank.
  TStringList l;
  for (int i = 0; i < 20; ++i) l.Add(i % 2 ? "0100000001" : "1000000000");
  int w, h;
  TAnsiStringList fatias;
  AscIIToColumnStr(l, w, h, 3, fatias);
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 20);
  ASSERT_EQ(fatias.Count(), 1);
  const AnsiString& f = fatias.GetItem(0);
  ASSERT_EQ(f.size(), 16u * 3);
  EXPECT_EQ(HexDe(f.substr(0, 3)), "AA AA A0");  // column 0: rows 0, 2, 4 ... 18
  EXPECT_EQ(HexDe(f.substr(3, 3)), "55 55 50");  // column 1: rows 1, 3 ... 19
  EXPECT_EQ(HexDe(f.substr(27, 3)), "55 55 50");  // column 9
  EXPECT_EQ(f.substr(30), AnsiString(18, '\0'));

  // The same from the raster.
  AnsiString r;
  AscIIToRasterStr(l, w, h, r);
  TAnsiStringList deRaster;
  RasterStrToColumnStr(r, 10, deRaster, 3);
  ASSERT_EQ(deRaster.Count(), 1);
  EXPECT_EQ(deRaster.GetItem(0), f);

  // 50 rows: three bands; with B 0, the bytes the height needs.
  TStringList alta;
  for (int i = 0; i < 50; ++i) alta.Add("1");
  AscIIToColumnStr(alta, w, h, 3, fatias);
  ASSERT_EQ(fatias.Count(), 3);
  EXPECT_EQ(HexDe(fatias.GetItem(2).substr(0, 3)), "C0 00 00");  // rows 48, 49
  TStringList baixa;
  baixa.Add("1");
  baixa.Add("1");
  AscIIToColumnStr(baixa, w, h, 0, fatias);
  ASSERT_EQ(fatias.Count(), 1);
  EXPECT_EQ(HexDe(fatias.GetItem(0).substr(0, 2)), "C0 00");
  EXPECT_EQ(fatias.GetItem(0).size(), 8u);
  // A byte count above the height pads the columns: 2 rows in 3 bytes a column.
  AscIIToColumnStr(baixa, w, h, 3, fatias);
  ASSERT_EQ(fatias.Count(), 1);
  EXPECT_EQ(HexDe(fatias.GetItem(0).substr(0, 3)), "C0 00 00");
  EXPECT_EQ(fatias.GetItem(0).size(), 24u);
}

TEST(PosImagem, DialectLoadsImageFiles) {
  ImpressoraRoteirizada imp;
  TVURuEscPosEpson d(&imp);
  int w, h;
  AnsiString r;
  d.ArquivoImagemToRasterStr("  ", w, h, r);
  EXPECT_EQ(r, "");
  EXPECT_EQ(w, 0);
  try {
    d.ArquivoImagemToRasterStr(Dados("nao-existe.bmp"), w, h, r);
    ADD_FAILURE();
  } catch (const EPosPrinterException& e) {
    EXPECT_EQ(std::string(e.what()), "Arquivo: " + Dados("nao-existe.bmp") + " não encontrado");
  }
  // Graphics mode by default: the fixture's raster in a GS ( L block.
  EXPECT_EQ(HexDe(d.ComandoImprimirImagemArquivo(Dados("mono10x2.bmp"))),
            HexDe(Hx("1D 28 4C 0E 00 30 70 30 01 01 31 10 00 02 00 B0 C0 4F 40 1D 28 4C 02 00 30 32")));
  EXPECT_EQ(d.ComandoImprimirImagemStream(Ler("mono10x2.bmp")), d.ComandoImprimirImagemArquivo(Dados("mono10x2.bmp")));
  imp.ConfigLogo.KeyCode1 = '1';
  imp.ConfigLogo.KeyCode2 = 0;
  // FS q for logo 1: 2 groups of 8 columns, 1 byte high.
  EXPECT_EQ(HexDe(d.ComandoGravarLogoStream(Ler("mono10x2.bmp"))),
            HexDe(Hx("1C 71 01 02 00 01 00 80 40 80 80 40 40 40 40 80 C0 00 00 00 00 00 00")));
  EXPECT_EQ(d.ComandoGravarLogoArquivo(Dados("mono10x2.bmp")), d.ComandoGravarLogoStream(Ler("mono10x2.bmp")));
}

}  // namespace
