// Epson ESC/POS command bytes, family by family. The expected bytes are written
// from the maker's command reference (ESC @, ESC !, GS k function B, GS ( k,
// GS ( L, GS V, ESC p ...), not from our code.

#include <gtest/gtest.h>

#include "PosTesteUtil.h"
#include "VURuEscPosEpson.h"

namespace {

struct Epson : ::testing::Test {
  ImpressoraRoteirizada imp;
  TVURuEscPosEpson d{&imp};
};

TEST_F(Epson, FixedCommandTable) {
  struct Caso {
    const char* nome;
    const AnsiString& bytes;
    const char* esperado;
  } casos[] = {
      {"Zera (ESC @)", d.Cmd.Zera, "1B 40"},
      {"PuloDeLinha", d.Cmd.PuloDeLinha, "0A"},
      {"PuloDePagina", d.Cmd.PuloDePagina, "0C"},
      {"EspacoEntreLinhasPadrao (ESC 2)", d.Cmd.EspacoEntreLinhasPadrao, "1B 32"},
      {"EspacoEntreLinhas (ESC 3)", d.Cmd.EspacoEntreLinhas, "1B 33"},
      {"FonteNormal (ESC ! 0)", d.Cmd.FonteNormal, "1B 21 00"},
      {"FonteA (ESC M 0)", d.Cmd.FonteA, "1B 4D 00"},
      {"FonteB (ESC M 1)", d.Cmd.FonteB, "1B 4D 01"},
      {"LigaNegrito (ESC E 1)", d.Cmd.LigaNegrito, "1B 45 01"},
      {"DesligaNegrito", d.Cmd.DesligaNegrito, "1B 45 00"},
      {"LigaExpandido (GS ! width 2)", d.Cmd.LigaExpandido, "1D 21 10"},
      {"DesligaExpandido", d.Cmd.DesligaExpandido, "1D 21 00"},
      {"LigaAlturaDupla (GS ! height 2)", d.Cmd.LigaAlturaDupla, "1D 21 01"},
      {"DesligaAlturaDupla", d.Cmd.DesligaAlturaDupla, "1D 21 00"},
      {"LigaSublinhado (ESC - 1)", d.Cmd.LigaSublinhado, "1B 2D 01"},
      {"DesligaSublinhado", d.Cmd.DesligaSublinhado, "1B 2D 00"},
      {"LigaInvertido (GS B 1)", d.Cmd.LigaInvertido, "1D 42 01"},
      {"DesligaInvertido", d.Cmd.DesligaInvertido, "1D 42 00"},
      {"LigaCondensado (SI)", d.Cmd.LigaCondensado, "0F"},
      {"DesligaCondensado (DC2)", d.Cmd.DesligaCondensado, "12"},
      {"LigaItalico", d.Cmd.LigaItalico, ""},
      {"DesligaItalico", d.Cmd.DesligaItalico, ""},
      {"AlinhadoEsquerda (ESC a 0)", d.Cmd.AlinhadoEsquerda, "1B 61 00"},
      {"AlinhadoCentro (ESC a 1)", d.Cmd.AlinhadoCentro, "1B 61 01"},
      {"AlinhadoDireita (ESC a 2)", d.Cmd.AlinhadoDireita, "1B 61 02"},
      {"CorteTotal (GS V 0)", d.Cmd.CorteTotal, "1D 56 00"},
      {"CorteParcial (GS V 1)", d.Cmd.CorteParcial, "1D 56 01"},
      {"Beep (ESC ( A)", d.Cmd.Beep, "1B 28 41 05 00 61 64 01 32 32"},
      {"LigaModoPagina (ESC L)", d.Cmd.LigaModoPagina, "1B 4C"},
      {"DesligaModoPagina (ESC S)", d.Cmd.DesligaModoPagina, "1B 53"},
      {"ImprimePagina (ESC FF)", d.Cmd.ImprimePagina, "1B 0C"},
  };
  for (const auto& c : casos) EXPECT_EQ(HexDe(c.bytes), HexDe(Hx(c.esperado))) << c.nome;
  EXPECT_EQ(d.ModeloStr, "EscPosEpson");
  EXPECT_TRUE(d.TagNaoSuportada("<MSI>"));
  EXPECT_TRUE(d.TagNaoSuportada("<i>"));
  EXPECT_TRUE(d.TagNaoSuportada("</i>"));
  EXPECT_FALSE(d.TagNaoSuportada("<n>"));
  EXPECT_DOUBLE_EQ(d.RazaoColunaFonte.Condensada, 0.75);
  EXPECT_DOUBLE_EQ(d.RazaoColunaFonte.Expandida, 2.0);
}

TEST_F(Epson, FontsComposeOneSelectPrintModeByte) {
  // ESC ! n: bit 0 condensed (font B), 3 emphasized, 4 double height,
  // 5 double width, 7 underline.
  struct Caso {
    TVURuPosFonte atual;
    TVURuPosTipoFonte tipo;
    bool ligar;
    const char* esperado;
  } casos[] = {
      {{ftNormal}, ftCondensado, true, "1B 21 01"},
      {{ftNormal, ftCondensado}, ftCondensado, false, "1B 21 00"},
      {{ftNormal, ftNegrito}, ftExpandido, true, "1B 21 28"},
      {{ftNormal}, ftSublinhado, true, "1B 21 80"},
      {{ftNormal}, ftAlturaDupla, true, "1B 21 10"},
      {{ftNormal, ftNegrito, ftExpandido, ftAlturaDupla, ftSublinhado}, ftCondensado, true, "1B 21 B9"},
      {{ftNormal, ftNegrito, ftInvertido}, ftNegrito, false, "1B 21 00 1D 42 01"},
      {{ftNormal, ftItalico}, ftNegrito, true, "1B 21 08"},  // italic has no bytes here
      {{ftNormal}, ftInvertido, true, "1D 42 01"},
      {{ftNormal}, ftInvertido, false, "1D 42 00"},
      {{ftNormal}, ftFonteB, true, "1B 4D 01"},
      {{ftNormal}, ftFonteB, false, "1B 4D 00"},
      {{ftNormal}, ftItalico, true, ""},
      {{ftNormal, ftNegrito}, ftNormal, true, ""},
  };
  for (const auto& c : casos) {
    imp.FonteStatus = c.atual;
    EXPECT_EQ(HexDe(d.ComandoFonte(c.tipo, c.ligar)), HexDe(Hx(c.esperado))) << c.esperado;
  }
}

TEST_F(Epson, CodePagesSpacingAndInitialisation) {
  struct Caso {
    TVURuPosPaginaCodigo pc;
    const char* esperado;  // ESC t n
  } casos[] = {{pc437, "1B 74 00"}, {pc850, "1B 74 02"}, {pc852, "1B 74 12"}, {pc860, "1B 74 03"},
               {pc1252, "1B 74 10"}, {pcNone, ""}, {pcUTF8, ""}};
  for (const auto& c : casos) EXPECT_EQ(HexDe(d.ComandoPaginaCodigo(c.pc)), HexDe(Hx(c.esperado)));

  EXPECT_EQ(HexDe(d.ComandoInicializa()), "1B 32 1B 74 02");
  imp.EspacoEntreLinhas = 30;
  imp.PaginaDeCodigo = pc437;
  EXPECT_EQ(HexDe(d.ComandoInicializa()), "1B 33 1E 1B 74 00");
  EXPECT_EQ(HexDe(d.ComandoEspacoEntreLinhas(0)), "1B 32");
  EXPECT_EQ(HexDe(d.ComandoPuloLinhas(2)), "20 0A 20 0A");
  EXPECT_EQ(d.ComandoPuloLinhas(0), "");
  EXPECT_EQ(d.ComandoPuloLinhas(-3), "");
}

TEST_F(Epson, DrawerPulse) {
  // ESC p m t1 t2: m 0 = pin 2 (drawer 1), 1 = pin 5 (drawer 2).
  EXPECT_EQ(HexDe(d.ComandoGaveta(1)), "1B 70 00 32 C8");
  EXPECT_EQ(HexDe(d.ComandoGaveta(0)), "1B 70 00 32 C8");
  EXPECT_EQ(HexDe(d.ComandoGaveta(2)), "1B 70 01 32 C8");
  EXPECT_EQ(HexDe(d.ComandoGaveta(5)), "1B 70 01 32 C8");
  imp.ConfigGaveta.TempoON = 25;
  imp.ConfigGaveta.TempoOFF = 100;
  EXPECT_EQ(HexDe(d.ComandoGaveta(1)), "1B 70 00 19 64");
}

TEST_F(Epson, Barcodes) {
  // GS w n, GS h n, GS H n, then GS k m n d1..dn (function B).
  const std::string prefixo = "1D 77 02 1D 68 32 1D 48 00 ";
  struct Caso {
    const char* tag;
    AnsiString dados;
    std::string esperado;
  } casos[] = {
      {"<upca>", "01234567890", prefixo + "1D 6B 41 0B '01234567890'"},
      {"<upce>", "01234565", prefixo + "1D 6B 42 08 '01234565'"},
      {"<ean13>", "789123456789", prefixo + "1D 6B 43 0C '789123456789'"},
      {"<EAN8>", "1234567", prefixo + "1D 6B 44 07 '1234567'"},
      {"<code39>", "ABC-1", prefixo + "1D 6B 45 05 'ABC-1'"},
      {"<inter>", "0123", prefixo + "1D 6B 46 04 '0123'"},
      {"<codabar>", "A123B", prefixo + "1D 6B 47 05 'A123B'"},
      {"<code93>", "XY", prefixo + "1D 6B 48 02 'XY'"},
      {"<code128>", "Ab1", prefixo + "1D 6B 49 05 '{BAb1'"},
      {"<code128b>", "Ab1", prefixo + "1D 6B 49 05 '{BAb1'"},
      {"<code128a>", "AB", prefixo + "1D 6B 49 04 '{AAB'"},
      {"<code128c>", "12345", prefixo + "1D 6B 49 05 '{C' 01 17 2D"},
      {"<code128c>", "1a2-3b4", prefixo + "1D 6B 49 04 '{C' 0C 22"},
      {"<code128>", "{A12", prefixo + "1D 6B 49 04 '{A12'"},
      {"<std>", "12345", "'12345'"},
      {"<code11>", "123", "'123'"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(HexDe(d.ComandoCodBarras(c.tag, c.dados)), HexDe(Hx(c.esperado))) << c.tag << " " << c.dados;
  }
}

TEST_F(Epson, BarcodeSettingsAreClamped) {
  struct Caso {
    int largura, altura;
    bool mostrar;
    const char* esperado;
  } casos[] = {
      {0, 0, false, "1D 77 02 1D 68 32 1D 48 00"},
      {9, 300, true, "1D 77 04 1D 68 FF 1D 48 02"},
      {1, 1, false, "1D 77 01 1D 68 01 1D 48 00"},
      {-5, -1, false, "1D 77 01 1D 68 01 1D 48 00"},
      {3, 80, true, "1D 77 03 1D 68 50 1D 48 02"},
  };
  for (const auto& c : casos) {
    imp.ConfigBarras.LarguraLinha = c.largura;
    imp.ConfigBarras.Altura = c.altura;
    imp.ConfigBarras.MostrarCodigo = c.mostrar;
    EXPECT_EQ(HexDe(d.ComandoCodBarras("<ean8>", "1234567")), HexDe(Hx(std::string(c.esperado) + " 1D 6B 44 07 '1234567'")));
  }
}

TEST_F(Epson, Code128LengthByteNeverPasses255) {
  // 255 bytes of data (the most the tag cleaning leaves) plus the code set used
  // to overflow the length byte; the data is cut so both fit.
  const AnsiString dados(255, 'X');
  const AnsiString r = d.ComandoCodBarras("<code128>", dados);
  const std::size_t k = r.find("\x1D\x6B\x49");
  ASSERT_NE(k, AnsiString::npos);
  EXPECT_EQ(static_cast<unsigned char>(r[k + 3]), 255);
  EXPECT_EQ(r.substr(k + 4), "{B" + AnsiString(253, 'X'));

  // Data with its own code set keeps all 255 bytes.
  const AnsiString proprio = "{A" + AnsiString(253, 'Y');
  const AnsiString r2 = d.ComandoCodBarras("<code128a>", proprio);
  EXPECT_EQ(static_cast<unsigned char>(r2[r2.find("\x1D\x6B\x49") + 3]), 255);
  EXPECT_EQ(r2.substr(r2.size() - 255), proprio);

  // 600 digits in set C pack into 300 bytes: cut to 253 after "{C".
  const AnsiString r3 = d.ComandoCodBarras("<code128c>", AnsiString(600, '7'));
  const std::size_t k3 = r3.find("\x1D\x6B\x49");
  EXPECT_EQ(static_cast<unsigned char>(r3[k3 + 3]), 255);
  EXPECT_EQ(r3.size(), k3 + 4 + 255);
}

TEST_F(Epson, QrCodeFunctions) {
  // GS ( k cn 49: fn 65 model, 67 module size, 69 error level, 80 store, 81 print.
  EXPECT_EQ(HexDe(d.ComandoQrCode("abc")),
            HexDe(Hx("1D 28 6B 04 00 31 41 32 00 "
                     "1D 28 6B 03 00 31 43 04 "
                     "1D 28 6B 03 00 31 45 30 "
                     "1D 28 6B 06 00 31 50 30 'abc' "
                     "1D 28 6B 03 00 31 51 30")));
  imp.ConfigQRCode.SetTipo(1);
  imp.ConfigQRCode.SetLarguraModulo(16);
  imp.ConfigQRCode.SetErrorLevel(3);
  EXPECT_EQ(HexDe(d.ComandoQrCode("")),
            HexDe(Hx("1D 28 6B 04 00 31 41 31 00 1D 28 6B 03 00 31 43 10 1D 28 6B 03 00 31 45 33 "
                     "1D 28 6B 03 00 31 50 30 1D 28 6B 03 00 31 51 30")));
  const AnsiString r = d.ComandoQrCode(AnsiString(100, 'q'));
  EXPECT_NE(r.find(Hx("1D 28 6B 67 00 31 50 30") + AnsiString(100, 'q')), AnsiString::npos);
  const AnsiString r2 = d.ComandoQrCode(AnsiString(300, 'q'));
  EXPECT_NE(r2.find(Hx("1D 28 6B 2F 01 31 50 30")), AnsiString::npos);
  // The store length is two bytes: the largest code that fits goes, one more is
  // refused instead of wrapping round to a short length.
  const AnsiString r4 = d.ComandoQrCode(AnsiString(65532, 'q'));
  EXPECT_NE(r4.find(Hx("1D 28 6B FF FF 31 50 30")), AnsiString::npos);
  EXPECT_THROW(d.ComandoQrCode(AnsiString(65533, 'q')), EPosPrinterException);
}

TEST(ConfigQRCode, SettersClamp) {
  TVURuConfigQRCode q;
  EXPECT_EQ(q.Tipo(), 2);
  EXPECT_EQ(q.LarguraModulo(), 4);
  EXPECT_EQ(q.ErrorLevel(), 0);
  q.SetTipo(0);
  q.SetLarguraModulo(40);
  q.SetErrorLevel(9);
  EXPECT_EQ(q.Tipo(), 1);
  EXPECT_EQ(q.LarguraModulo(), 16);
  EXPECT_EQ(q.ErrorLevel(), 3);
  q.SetTipo(7);
  q.SetLarguraModulo(0);
  q.SetErrorLevel(-1);
  EXPECT_EQ(q.Tipo(), 2);
  EXPECT_EQ(q.LarguraModulo(), 1);
  EXPECT_EQ(q.ErrorLevel(), 0);
}

TEST_F(Epson, PageMode) {
  // ESC T n: 0 left to right, 1 bottom to top, 2 right to left, 3 top to bottom.
  // ESC W xL xH yL yH dxL dxH dyL dyH; ESC $ / GS $ absolute positions.
  struct Caso {
    TVURuPosDirecao dir;
    const char* n;
  } casos[] = {{dirEsquerdaParaDireita, "00"}, {dirTopoParaBaixo, "03"}, {dirDireitaParaEsquerda, "02"},
               {dirBaixoParaTopo, "01"}, {static_cast<TVURuPosDirecao>(9), "00"}};
  imp.ConfigModoPagina.Esquerda = 10;
  imp.ConfigModoPagina.Topo = 300;
  imp.ConfigModoPagina.Largura = 540;
  imp.ConfigModoPagina.Altura = 858;
  for (const auto& c : casos) {
    imp.ConfigModoPagina.Direcao = c.dir;
    EXPECT_EQ(HexDe(d.ComandoConfiguraModoPagina()),
              HexDe(Hx(std::string("1B 54 ") + c.n + " 1B 32 1B 57 0A 00 2C 01 1C 02 5A 03")));
  }
  imp.ConfigModoPagina.EspacoEntreLinhas = 40;
  imp.ConfigModoPagina.Direcao = dirEsquerdaParaDireita;
  EXPECT_EQ(HexDe(d.ComandoConfiguraModoPagina()), HexDe(Hx("1B 54 00 1B 33 28 1B 57 0A 00 2C 01 1C 02 5A 03")));
  EXPECT_EQ(HexDe(d.ComandoPosicionaModoPagina({322, 5})), "1B 24 42 01 1D 24 05 00");
}

TEST_F(Epson, StoredLogos) {
  // GS ( L fn 69 prints NV graphics by key code; FS p n m the legacy NV image.
  imp.ConfigLogo.KeyCode1 = '0';
  imp.ConfigLogo.KeyCode2 = '1';
  imp.ConfigLogo.FatorX = 2;
  EXPECT_EQ(HexDe(d.ComandoLogo()), "1D 28 4C 06 00 30 45 30 31 02 01");
  EXPECT_EQ(HexDe(d.ComandoApagarLogo()), "1D 28 4C 04 00 30 42 30 31");

  imp.ConfigLogo.KeyCode2 = 0;
  imp.ConfigLogo.KeyCode1 = '7';
  imp.ConfigLogo.FatorX = 1;
  imp.ConfigLogo.FatorY = 1;
  EXPECT_EQ(HexDe(d.ComandoLogo()), "1C 70 07 00");
  imp.ConfigLogo.FatorX = 2;
  EXPECT_EQ(HexDe(d.ComandoLogo()), "1C 70 07 01");
  imp.ConfigLogo.FatorY = 4;
  EXPECT_EQ(HexDe(d.ComandoLogo()), "1C 70 07 03");
  imp.ConfigLogo.KeyCode1 = 1;
  imp.ConfigLogo.FatorX = 1;
  EXPECT_EQ(HexDe(d.ComandoLogo()), "1C 70 01 02");
  // Legacy erase stores an empty 1 x 1 image (FS q with one 8-byte column block).
  EXPECT_EQ(HexDe(d.ComandoApagarLogo()), "1C 71 01 01 00 01 00 00 00 00 00 00 00 00 00");
}

TEST_F(Epson, KeyCodesOutsidePrintableRangeAreRefused) {
  struct Caso {
    std::uint8_t kc1, kc2;
    const char* msg;
  } casos[] = {{31, 32, "KeyCode1 deve estar entre 32 a 126"},
               {127, 40, "KeyCode1 deve estar entre 32 a 126"},
               {32, 200, "KeyCode2 deve estar entre 32 a 126"}};
  for (const auto& c : casos) {
    imp.ConfigLogo.KeyCode1 = c.kc1;
    imp.ConfigLogo.KeyCode2 = c.kc2;
    for (int op = 0; op < 3; ++op) {
      try {
        if (op == 0) d.ComandoLogo();
        if (op == 1) d.ComandoApagarLogo();
        if (op == 2) d.ComandoGravarLogoRasterStr("\xFF", 8, 1);
        ADD_FAILURE() << "no exception";
      } catch (const EPosPrinterException& e) {
        EXPECT_STREQ(e.what(), c.msg);
      }
    }
  }
  imp.ConfigLogo.KeyCode1 = 32;
  imp.ConfigLogo.KeyCode2 = 126;
  EXPECT_NO_THROW(d.ComandoLogo());
}

TEST_F(Epson, LogoStoreFraming) {
  // fn 67 define NV raster graphics: '0' 'C' '0' kc1 kc2 b=1 xL xH yL yH c='1' data.
  imp.ConfigLogo.KeyCode1 = 'A';
  imp.ConfigLogo.KeyCode2 = 'B';
  EXPECT_EQ(HexDe(d.ComandoGravarLogoRasterStr(Hx("F0 0F"), 16, 1)),
            HexDe(Hx("1D 28 4C 0D 00 30 43 30 41 42 01 10 00 01 00 31 F0 0F")));

  // Above 65535 bytes the block goes in GS 8 L with a four-byte length.
  const AnsiString grande(576 / 8 * 1000, '\x55');  // 72000 bytes
  const AnsiString r = d.ComandoGravarLogoRasterStr(grande, 576, 1000);
  EXPECT_EQ(HexDe(r.substr(0, 20)), HexDe(Hx("1D 38 4C 4B 19 01 00 30 43 30 41 42 01 40 02 E8 03 31 55 55")));
  EXPECT_EQ(r.size(), 7 + 11 + grande.size());

  imp.ConfigLogo.KeyCode2 = 0;
  imp.ConfigLogo.KeyCode1 = 2;
  try {
    d.ComandoGravarLogoRasterStr(Hx("FF"), 8, 1);
    ADD_FAILURE();
  } catch (const EPosPrinterException& e) {
    EXPECT_STREQ(e.what(), "VURuPosPrinter gravando Logo em modo Legado (FS q), somente aceita a posição \"1\"");
  }
  // Logo 1 in FS q: x = 1 group of 8 dots, y = 1 byte high, one column byte per dot column.
  imp.ConfigLogo.KeyCode1 = '1';
  EXPECT_EQ(HexDe(d.ComandoGravarLogoRasterStr(Hx("A0"), 3, 1)),
            HexDe(Hx("1C 71 01 01 00 01 00 80 00 80 00 00 00 00 00")));
}

TEST_F(Epson, RasterImages) {
  // fn 112 into the print buffer ('0' 'p' '0' bx=1 by=1 c='1' xL xH yL yH data), fn 50 prints.
  EXPECT_EQ(HexDe(d.ComandoImprimirImagemRasterStr(Hx("AA 55"), 16, 1)),
            HexDe(Hx("1D 28 4C 0C 00 30 70 30 01 01 31 10 00 01 00 AA 55 1D 28 4C 02 00 30 32")));
  const AnsiString grande(80 * 1000, '\x01');
  const AnsiString r = d.ComandoImprimirImagemRasterStr(grande, 640, 1000);
  EXPECT_EQ(HexDe(r.substr(0, 7)), "1D 38 4C 8A 38 01 00");  // 80010 bytes
  EXPECT_EQ(HexDe(r.substr(r.size() - 7)), "1D 28 4C 02 00 30 32");
}

TEST_F(Epson, LegacyColumnImages) {
  // KeyCode2 0: ESC 3 16, then ESC * 33 nL nH with 3 bytes per column and a line
  // feed per 24-dot band, then the configured spacing back.
  imp.ConfigLogo.KeyCode2 = 0;
  AnsiString raster(13 * 20, '\0');  // 100 x 20, top-left dot set
  raster[0] = '\x80';
  const AnsiString r = d.ComandoImprimirImagemRasterStr(raster, 100, 20);
  ASSERT_EQ(r.size(), 3 + 5 + 104 * 3 + 1 + 2);
  EXPECT_EQ(HexDe(r.substr(0, 8)), "1B 33 10 1B 2A 21 68 00");  // 104 columns
  EXPECT_EQ(HexDe(r.substr(8, 3)), "80 00 00");
  EXPECT_EQ(r.substr(11, 104 * 3 - 3), AnsiString(104 * 3 - 3, '\0'));
  EXPECT_EQ(HexDe(r.substr(r.size() - 3)), "0A 1B 32");
  // 30 rows make two bands.
  const AnsiString r2 = d.ComandoImprimirImagemRasterStr(AnsiString(30, '\xFF'), 8, 30);
  EXPECT_EQ(r2.size(), 3 + 2 * (5 + 8 * 3 + 1) + 2);
  // Under three rows the columns still carry the 3 bytes ESC * 33 reads, or the
  // printer would take the bytes after the image as image data.
  for (int linhas : {1, 2}) {
    SCOPED_TRACE(linhas);
    const AnsiString r3 = d.ComandoImprimirImagemRasterStr(AnsiString(static_cast<std::size_t>(linhas), '\xFF'), 8, linhas);
    ASSERT_EQ(r3.size(), 3 + 5 + 8 * 3 + 1 + 2);
    EXPECT_EQ(HexDe(r3.substr(3, 8)), linhas == 1 ? "1B 2A 21 08 00 80 00 00" : "1B 2A 21 08 00 C0 00 00");
  }
}

TEST_F(Epson, ChequeStation) {
  EXPECT_EQ(HexDe(d.ComandoCarregaCheque(false, 5)),
            HexDe(Hx("1B 3D 01 1B 66 00 32 1B 4A 00 1D 28 47 02 00 30 04 1D 28 47 02 00 54 01")));
  EXPECT_EQ(HexDe(d.ComandoLerCMC7(3)),
            HexDe(Hx("1B 3D 01 1B 66 00 1E 1B 4A 00 1C 28 66 08 00 00 FF 01 01 02 01 03 00 1C 61 30 01")));
  EXPECT_EQ(HexDe(d.ComandoCarregaCheque(true, 9)),
            HexDe(Hx("1B 3D 01 1B 66 00 00 1B 4A 00 1C 28 66 08 00 00 FF 01 01 02 01 03 00 1C 61 30 01 "
                     "1D 28 47 02 00 30 04 1D 28 47 02 00 54 01")));
  EXPECT_EQ(HexDe(d.ComandoEjetarCheque()), "10 05 03 18 1B 53 1C 61 32 0C");
  // The wait is one byte of tenths: a long wait stops at 25.5 s instead of wrapping.
  EXPECT_EQ(HexDe(d.ComandoLerCMC7(30).substr(0, 10)), "1B 3D 01 1B 66 00 FF 1B 4A 00");
}

TEST_F(Epson, ChequeLineAnswers) {
  const AnsiString pedido = Hx("1C 62");
  struct Caso {
    AnsiString resposta;
    const char* esperado;
  } casos[] = {
      {Hx("'_' 00 ' <00100014<0180000015>800000000016:' 00"), "<00100014<0180000015>800000000016:"},
      {Hx("'_' 20 '<001'"), ""},  // bit 5 of the status: read failed
      {Hx("'7*' 00 ' 12 =34 5'"), "=345"},
      {Hx("'7*' 20 '123'"), ""},
      {"= 1 2 3 ", "=123"},
      {"X123", ""},
      {"", ""},
  };
  for (const auto& c : casos) {
    imp.Respostas[pedido] = c.resposta;
    EXPECT_EQ(d.LeituraCheque(), c.esperado) << HexDe(c.resposta);
  }
}

TEST_F(Epson, StatusBits) {
  const AnsiString eot1 = Hx("10 04 01"), eot2 = Hx("10 04 02"), eot4 = Hx("10 04 04"), eot5 = Hx("10 04 05"),
                   micr = Hx("10 04 08 01");
  auto ler = [&] {
    TVURuPosPrinterStatus s;
    d.LerStatus(s);
    return s;
  };
  // Fixed bits 1 and 4 set, as the printer sends them: drawer closed, all fine.
  imp.Respostas = {{eot1, Hx("16")}, {eot2, Hx("12")}, {eot4, Hx("12")}};
  EXPECT_TRUE(ler().Vazio());
  EXPECT_EQ(imp.Ativacoes, 1);

  imp.Respostas = {{eot1, Hx("12")}};  // drawer pin low
  EXPECT_TRUE(ler() == TVURuPosPrinterStatus{stGavetaAberta});
  imp.Respostas = {{eot1, Hx("7E")}};
  EXPECT_TRUE(ler() == (TVURuPosPrinterStatus{stOffLine, stErro, stImprimindo}));
  imp.Respostas = {{eot2, Hx("7E")}};
  EXPECT_TRUE(ler() == (TVURuPosPrinterStatus{stTampaAberta, stImprimindo, stSemPapel, stErro}));
  imp.Respostas = {{eot4, Hx("1E")}};
  EXPECT_TRUE(ler() == TVURuPosPrinterStatus{stPoucoPapel});
  imp.Respostas = {{eot4, Hx("16")}};  // only one of the near-end bits
  EXPECT_TRUE(ler().Vazio());
  imp.Respostas = {{eot4, Hx("72")}};
  EXPECT_TRUE(ler() == TVURuPosPrinterStatus{stSemPapel});

  // Slip requests only on a printer with a cheque station.
  imp.Respostas = {{eot5, Hx("00")}, {micr, Hx("00")}};
  EXPECT_TRUE(ler().Vazio());
  imp.Cheque = 1;
  EXPECT_TRUE(ler() == (TVURuPosPrinterStatus{stSlip, stTOF, stBOF, stMICR}));
  imp.Respostas = {{eot5, Hx("6C")}, {micr, Hx("6C")}};
  EXPECT_TRUE(ler() == TVURuPosPrinterStatus{stAguardandoSlip});

  imp.Falhar = true;
  TVURuPosPrinterStatus s{stPoucoPapel};
  d.LerStatus(s);
  EXPECT_TRUE(s == (TVURuPosPrinterStatus{stPoucoPapel, stErroLeitura}));
}

TEST_F(Epson, Identification) {
  imp.Respostas = {{Hx("1D 49 42"), Hx("'_EPSON' 00")},
                   {Hx("1D 49 41"), Hx("'_1.01 ESC/POS' 00")},
                   {Hx("1D 49 43"), Hx("'_TM-T20' 00")},
                   {Hx("1D 49 44"), Hx("'X5T1234567' 00")},
                   {Hx("1D 49 32"), Hx("4A")}};
  EXPECT_EQ(d.LerInfo(),
            "Fabricante=EPSON\r\nFirmware=1.01 ESC/POS\r\nModelo=TM-T20\r\nSerial=X5T1234567\r\n"
            "Guilhotina=1\r\nCheque=1\r\n MICR=1\r\nAutenticacao=1\r\n");
  imp.Respostas.erase(Hx("1D 49 44"));
  imp.Respostas[Hx("1D 49 32")] = Hx("02");
  EXPECT_EQ(d.LerInfo(),
            "Fabricante=EPSON\r\nFirmware=1.01 ESC/POS\r\nModelo=TM-T20\r\n"
            "Guilhotina=1\r\nCheque=0\r\n MICR=0\r\nAutenticacao=0\r\n");
  imp.Falhar = true;
  EXPECT_THROW(d.LerInfo(), Exception);
}

TEST(PosPrinterTexto, BaseDialectSendsOnlyFeeds) {
  ImpressoraRoteirizada imp;
  TVURuPosPrinterClass t(&imp);
  EXPECT_EQ(t.ModeloStr, "Texto");
  EXPECT_EQ(t.ComandoCodBarras("<ean13>", "123"), "123");
  EXPECT_EQ(t.ComandoQrCode("abc"), "abc");
  EXPECT_EQ(t.ComandoInicializa(), "");
  EXPECT_EQ(t.ComandoFonte(ftNegrito, true), "");
  EXPECT_EQ(t.ComandoGaveta(1), "");
  EXPECT_EQ(HexDe(t.ComandoPuloLinhas(1)), "20 0A");
  EXPECT_EQ(t.ComandoEspacoEntreLinhas(20), "");
  TVURuPosComandos c;
  c.LigaNegrito = "x";
  c.Clear();
  EXPECT_EQ(c.LigaNegrito, "");
  EXPECT_EQ(c.PuloDeLinha, "\n");
  EXPECT_EQ(c.PuloDePagina, "\f");
  imp.OnEnviarStringDevice = [](const std::string&, bool&) {};
  t.Configurar();
  EXPECT_FALSE(imp.OnEnviarStringDevice);
}

}  // namespace
