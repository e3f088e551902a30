// Barcode and QR symbols: check digits of published EAN-13 codes, the symbol
// structure, and every symbol drawn on a report page read back by a real
// decoder (zbarimg).
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <stdexcept>

#include "CodigoBarras.h"
#include "RelatorioDesenho.h"
#include "RelatorioTesteUtil.h"

TEST(CodigoBarras, EAN13CheckDigitsAndSymbol) {
  // The check digit weights the twelve digits 1 and 3 in turn. For 400638133393 the sums are 20
  // and 23, so 20 + 3 x 23 = 89, and 1 brings it to a multiple of ten.
  struct Caso {
    const char* doze;
    int digito;
  } casos[] = {{"400638133393", 1}, {"590123412345", 7}, {"978020137962", 4}, {"789100031550", 7}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.doze);
    EXPECT_EQ(DigitoEAN13(c.doze), c.digito);
    const auto m = ModulosEAN13(c.doze);
    // 3 guard modules, six digits of 7, 5 for the centre, six more digits and 3 guards make 95;
    // the centre therefore starts at module 45.
    ASSERT_EQ(m.size(), 95u);
    EXPECT_EQ(ModulosEAN13(QString(c.doze) + QString::number(c.digito)), m);
  }
  // Guards and centre: 101 ... 01010 ... 101.
  const auto m = ModulosEAN13("4006381333931");
  EXPECT_EQ(std::vector<bool>(m.begin(), m.begin() + 3), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(std::vector<bool>(m.begin() + 45, m.begin() + 50), (std::vector<bool>{false, true, false, true, false}));
  // In order: a check digit that should be 1, eleven digits, a letter among thirteen characters,
  // and nothing at all.
  for (const char* ruim : {"4006381333932", "40063813339", "40063813339a1", ""})
    EXPECT_THROW(ModulosEAN13(ruim), std::invalid_argument) << ruim;
}

TEST(CodigoBarras, Code128PicksTheDenseSetForDigitsAndRefusesWhatItCannotEncode) {
  // Start + one symbol per character (B) or per digit pair (C) + check + stop (13).
  EXPECT_EQ(ModulosCode128("Mesa 7").size(), 11u * (1 + 6 + 1) + 13);
  // Four digit pairs give 11 x 6 + 13 = 79 modules, where one symbol per digit would take 123.
  EXPECT_EQ(ModulosCode128("00123456").size(), 11u * (1 + 4 + 1) + 13);
  EXPECT_EQ(ModulosCode128("123").size(), 11u * (1 + 3 + 1) + 13);  // odd digits stay in set B
  EXPECT_THROW(ModulosCode128(""), std::invalid_argument);
  EXPECT_THROW(ModulosCode128("Pão"), std::invalid_argument);
  int lado = 0;
  const auto qr = ModulosQRCode("https://exemplo.com.br/?p=1", lado);
  // The side comes back through `lado`; 21 modules is the smallest QR symbol.
  EXPECT_GE(lado, 21);
  EXPECT_EQ(qr.size(), static_cast<size_t>(lado * lado));
}

TEST(CodigoBarras, SymbolsOnAReportPageDecodeToTheirValues) {
  if (!TemFerramenta("zbarimg")) GTEST_SKIP() << "zbar-tools is installed by scripts/setup";
  using E = TElementoRelatorio;
  TRelatorio r;
  r.Formatador = &FormatadorTeste();
  r.Papel = TPapel::Bobina80;
  r.MargemEsquerda = 2;  // every symbol inside the paper's 80 mm, with its quiet zone
  r.Variaveis = {{"ean", "7891000315507"}, {"pedido", "PEDIDO-42 mesa 7"}, {"chave", "35260112345678000190650010000001231000001234"},
                 {"url", "https://www.sefaz.exemplo.gov.br/nfce/qrcode?p=3526|2|1|1|ABCDEF"}};
  // The extra 12 mm leave 6 above and 6 below each symbol. Across, the widest one starts at 2 + 4
  // = 6 mm and ends at 76 of the paper's 80.
  for (const auto& [tipo, campo, largura, altura] :
       {std::tuple{TTipoElemento::EAN13, "ean", 40.0, 18.0}, {TTipoElemento::Code128, "pedido", 60.0, 15.0},
        {TTipoElemento::Code128, "chave", 70.0, 15.0}, {TTipoElemento::QRCode, "url", 35.0, 35.0}})
    r.Banda(TTipoBanda::Titulo, altura + 12).Com(E::Barras(tipo, 4, 6, largura, altura, campo));
  const auto paginas = PreparaRelatorio(r);
  ASSERT_EQ(paginas.size(), 1u);

  const double dpi = 300;
  const TPaginaRelatorio& p = paginas[0];
  // Millimetres to pixels: 80 mm at 300 dpi give 944.
  QImage img(int(p.Largura * dpi / 25.4), int(p.Altura * dpi / 25.4), QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter pintor(&img);
  DesenhaPagina(pintor, p, dpi);
  pintor.end();
  QTemporaryDir pasta;
  ASSERT_TRUE(img.save(pasta.filePath("codigos.png")));

  QStringList lidos = SaidaFerramenta("zbarimg", {"--raw", "-q", pasta.filePath("codigos.png")})
                          .split(u'\n', Qt::SkipEmptyParts);
  // The decoder's order need not match that of the variables, so both lists are sorted; a symbol
  // missed or misread still makes them differ.
  lidos.sort();
  QStringList esperados;
  for (const auto& v : r.Variaveis) esperados << v.toString();
  esperados.sort();
  EXPECT_EQ(lidos, esperados);
}
