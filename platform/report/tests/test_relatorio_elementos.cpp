// What fiscal receipts ask of an element beyond its text: the QR code's error
// correction and quiet zone, coloured text on a coloured band, a text shrinking
// to fit, a named family drawn with its metric-compatible font, measuring, a
// roll of any width, and texts shaped once drawn as drawText draws them.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "CodigoBarras.h"
#include "RelatorioDesenho.h"
#include "RelatorioSaida.h"
#include "RelatorioTesteUtil.h"

namespace {

using E = TElementoRelatorio;

TRelatorio Rolo(double largura = 80) {
  TRelatorio r;
  r.Formatador = &FormatadorTeste();
  r.Papel = TPapel::Personalizado;
  r.LarguraPapel = largura;
  r.AlturaPapel = 0;
  r.MargemEsquerda = r.MargemDireita = r.MargemSuperior = r.MargemInferior = 2;
  return r;
}

const TItemPagina* PrimeiroDoTipo(const TPaginaRelatorio& p, TTipoItem t) {
  for (const TItemPagina& i : p.Itens)
    if (i.Tipo == t) return &i;
  return nullptr;
}

QImage Desenha(const TPaginaRelatorio& p, double dpi, TTextosDesenhados* textos = nullptr) {
  QImage img(int(p.Largura * dpi / 25.4), int(p.Altura * dpi / 25.4), QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter pintor(&img);
  DesenhaPagina(pintor, p, dpi, textos);
  return img;
}

TItemPagina Texto(double x, double y, double l, double a, const QString& t, TAlinhamento al = TAlinhamento::Esquerda) {
  TItemPagina i;
  i.X = x;
  i.Y = y;
  i.Largura = l;
  i.Altura = a;
  i.Texto = t;
  i.Alinhamento = al;
  return i;
}

}  // namespace

TEST(ElementosRelatorio, QRCodeKeepsItsLevelAndQuietZoneAndDecodesToTheUtf8Text) {
  const QString texto = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/qrcode?p=Pão|2|1|1|ABCDEF0123456789");
  int ladoL = 0, ladoH = 0;
  ModulosQRCode(texto.toUtf8(), ladoL, TNivelQR::L);
  ModulosQRCode(texto.toUtf8(), ladoH, TNivelQR::H);
  EXPECT_LT(ladoL, ladoH);  // less correction, fewer modules for the same text

  TRelatorio r = Rolo();
  r.Variaveis = {{"qr", texto}};
  E qr = E::Barras(TTipoElemento::QRCode, 10, 3, 40, 30, "qr");
  qr.NivelQR = TNivelQR::L;
  qr.ZonaQuietaQR = 1;
  r.Banda(TTipoBanda::Titulo, 40).Com(qr);
  const auto paginas = PreparaRelatorio(r);
  const TItemPagina* it = PrimeiroDoTipo(paginas.at(0), TTipoItem::Modulos);
  ASSERT_NE(it, nullptr);
  double xmin = 1e9, ymin = 1e9, xmax = 0;
  for (size_t k = 0; k + 3 < it->Modulos.size(); k += 4) {
    xmin = std::min(xmin, it->Modulos[k]);
    ymin = std::min(ymin, it->Modulos[k + 1]);
    xmax = std::max(xmax, it->Modulos[k] + it->Modulos[k + 2]);
  }
  const double passo = 30.0 / (ladoL + 2);  // the box's shorter side holds the symbol and one module each side
  EXPECT_NEAR(xmin, 2 + 10 + passo, 1e-9);   // margin + element + quiet zone
  EXPECT_NEAR(ymin, 2 + 3 + passo, 1e-9);
  EXPECT_NEAR(xmax - xmin, ladoL * passo, 1e-9);

  // Centred, the symbol sits in the middle of its box.
  r.Bandas.clear();
  qr.Centro();
  r.Banda(TTipoBanda::Titulo, 40).Com(qr);
  const auto centrada = PreparaRelatorio(r);
  const TItemPagina* c = PrimeiroDoTipo(centrada.at(0), TTipoItem::Modulos);
  double cmin = 1e9;
  for (size_t k = 0; k < c->Modulos.size(); k += 4) cmin = std::min(cmin, c->Modulos[k]);
  EXPECT_NEAR(cmin, 2 + 10 + (40 - ladoL * passo) / 2, 1e-9);

  if (!TemFerramenta("zbarimg")) GTEST_SKIP() << "zbar-tools is installed by scripts/setup";
  QTemporaryDir pasta;
  ASSERT_TRUE(Desenha(centrada[0], 300).save(pasta.filePath("qr.png")));
  // Binary output: the symbol's bytes as they are, so a BOM would show.
  QByteArray lido = SaidaFerramenta("zbarimg", {"--raw", "-q", "-Sbinary", pasta.filePath("qr.png")}).toUtf8();
  if (lido.endsWith('\n')) lido.chop(1);
  EXPECT_EQ(lido, texto.toUtf8());
}

TEST(ElementosRelatorio, ColouredTextOnABandBackgroundAndShrinkingText) {
  TRelatorio r = Rolo();
  const QString longo = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica");
  TBandaRelatorio& b = r.Banda(TTipoBanda::Titulo, 12);
  b.Fundo = qRgb(192, 192, 192);
  b.Com(E::Rotulo(0, 0, 70, 5, "NÃO ENVIADA").Cor(qRgb(255, 0, 0)).Pontos(9));
  b.Com(E::Rotulo(0, 5, 40, 5, longo).Pontos(9).EncolheAte(5));
  b.Com(E::Rotulo(0, 10, 70, 5, "cabe").Pontos(9).EncolheAte(5));
  const auto p = PreparaRelatorio(r).at(0);

  // The background comes first, under the band's texts, across the margins.
  ASSERT_EQ(p.Itens.at(0).Tipo, TTipoItem::Fundo);
  EXPECT_DOUBLE_EQ(p.Itens[0].X, 2);
  EXPECT_DOUBLE_EQ(p.Itens[0].Largura, 76);
  EXPECT_DOUBLE_EQ(p.Itens[0].Altura, 12);
  EXPECT_EQ(p.Itens[1].Fonte.Cor, qRgb(255, 0, 0));
  // Too long even at the minimum: it stops there; a text that fits keeps its size.
  EXPECT_DOUBLE_EQ(p.Itens[2].Fonte.Pontos, 5);
  EXPECT_DOUBLE_EQ(p.Itens[3].Fonte.Pontos, 9);
  TFonte medio;
  medio.Pontos = 7;
  EXPECT_GT(LarguraTexto(longo, medio), 40);

  // Drawn: grey under black-free red text.
  const QImage img = Desenha(p, 300);
  const auto px = [&](double xmm, double ymm) { return img.pixel(int(xmm * 300 / 25.4), int(ymm * 300 / 25.4)); };
  EXPECT_EQ(px(77, 2 + 11), qRgb(192, 192, 192));
  bool vermelho = false;
  for (int y = int(2 * 300 / 25.4); y < int(6 * 300 / 25.4) && !vermelho; ++y)
    for (int x = 0; x < img.width() && !vermelho; ++x) vermelho = img.pixel(x, y) == qRgb(255, 0, 0);
  EXPECT_TRUE(vermelho);
}

TEST(ElementosRelatorio, FiscalFamiliesMeasureAsTheirMetricTwinsAndAreDrawnWithThem) {
  // Arial's metrics are Liberation Sans's by design: the same advance width.
  for (const auto& [nome, livre] : {std::pair{"Arial", "Liberation Sans"}, {"Courier New", "Liberation Mono"},
                                    {"Lucida Console", "DejaVu Sans Mono"}}) {
    SCOPED_TRACE(nome);
    TFonte a, b;
    a.Familia = nome;
    b.Familia = livre;
    a.Pontos = b.Pontos = 9;
    EXPECT_DOUBLE_EQ(LarguraTexto("001 7891000315507 PRATO EXECUTIVO", a),
                     LarguraTexto("001 7891000315507 PRATO EXECUTIVO", b));
    EXPECT_EQ(QFontInfo(FonteQt(a)).family(), livre) << "fonts-liberation and fonts-dejavu-core come from scripts/setup";
  }
  // A monospaced family: every character the same advance.
  TFonte mono;
  mono.Familia = QStringLiteral("Lucida Console");
  EXPECT_DOUBLE_EQ(LarguraTexto("iiii", mono), LarguraTexto("MMMM", mono));
  // Wrapped height grows with the lines.
  TFonte f;
  EXPECT_GT(AlturaTexto(QString(200, u'x').replace(QString("xxxxx"), QString("xxxx ")), f, 30), 3 * AlturaTexto("x", f, 30));
}

TEST(ElementosRelatorio, ARollOfAnyWidthIsOnePageAsTallAsItsContent) {
  TRelatorio r = Rolo(58);
  for (int i = 0; i < 120; ++i) r.Banda(TTipoBanda::Sumario, 5).Com(E::Rotulo(0, 0, 50, 5, QString::number(i)));
  const auto paginas = PreparaRelatorio(r);
  ASSERT_EQ(paginas.size(), 1u);
  EXPECT_DOUBLE_EQ(paginas[0].Largura, 58);
  EXPECT_DOUBLE_EQ(paginas[0].Altura, 2 + 120 * 5 + 2);
  // The same bands on a 400 mm sheet of that width go on to a second page.
  r.AlturaPapel = 400;
  EXPECT_EQ(PreparaRelatorio(r).size(), 2u);
}

TEST(ElementosRelatorio, TurnedTextsRunAlongTheirBoxAndShrinkToItsHeight) {
  TRelatorio r = Rolo(60);
  const QString texto = QStringLiteral("DESTINATÁRIO");
  TBandaRelatorio& b = r.Banda(TTipoBanda::Titulo, 60);
  b.Com(E::Rotulo(2, 0, 6, 50, texto).Pontos(10).Girado(90));
  b.Com(E::Rotulo(30, 0, 6, 50, texto).Pontos(10).Girado(270));
  // Longer than its box is high: shrunk against the height, not the width.
  b.Com(E::Rotulo(45, 0, 6, 15, texto).Pontos(10).Girado(90).EncolheAte(4));
  const auto p = PreparaRelatorio(r).at(0);
  ASSERT_EQ(p.Itens.size(), 3u);
  EXPECT_EQ(p.Itens[0].Rotacao, 90);
  EXPECT_EQ(p.Itens[1].Rotacao, 270);
  EXPECT_LT(p.Itens[2].Fonte.Pontos, 10);
  EXPECT_LE(LarguraTexto(texto, p.Itens[2].Fonte), 15 + 1e-9);

  // The ink of each text is tall and narrow, inside its box; the upward one
  // starts at the box's bottom, the downward one at its top.
  const QImage img = Desenha(p, 300);
  const auto tinta = [&](double x0, double x1) {
    QRect r;
    for (int y = 0; y < img.height(); ++y)
      for (int x = int(x0 * 300 / 25.4); x < int(x1 * 300 / 25.4); ++x)
        if (qGray(img.pixel(x, y)) < 128) r |= QRect(x, y, 1, 1);
    return r;
  };
  const double px = 300 / 25.4;
  const QRect sobe = tinta(0, 20), desce = tinta(25, 40);
  ASSERT_FALSE(sobe.isEmpty());
  ASSERT_FALSE(desce.isEmpty());
  for (const QRect& t : {sobe, desce}) {
    EXPECT_GT(t.height(), 3 * t.width());
    EXPECT_LE(t.width(), 6 * px);
  }
  EXPECT_GT(sobe.bottom(), (2 + 50 - 5) * px);  // left-aligned: from the bottom up
  EXPECT_LT(desce.top(), (2 + 5) * px);         // from the top down
}

// The texts of a report shaped once for all its pages draw the very pixels
// drawText draws: every alignment, a wrapped text, a line break, a text wider
// than its box (clipped), bold and small fonts, each drawn twice.
TEST(TextosDesenhados, DesenhamOsMesmosPixelsQueDrawText) {
  TPaginaRelatorio p;
  p.Largura = 120;
  p.Altura = 90;
  for (int vez = 0; vez < 2; ++vez) {
    const double y = vez * 42;
    p.Itens.push_back(Texto(5, y + 2, 50, 5, QStringLiteral("PRODUTO 17 PORÇÃO MÉDIA")));
    p.Itens.push_back(Texto(60, y + 2, 30, 5, QStringLiteral("1.234,50"), TAlinhamento::Direita));
    p.Itens.push_back(Texto(5, y + 8, 110, 5, QStringLiteral("RELATÓRIO DE VENDA DE PRODUTOS"), TAlinhamento::Centro));
    TItemPagina quebra = Texto(5, y + 14, 40, 14, QStringLiteral("uma observação longa que quebra em mais de uma linha"));
    quebra.Quebra = true;
    p.Itens.push_back(quebra);
    p.Itens.push_back(Texto(50, y + 14, 60, 10, QStringLiteral("primeira linha\nsegunda\r\tfim")));
    TItemPagina larga = Texto(5, y + 30, 20, 4, QStringLiteral("UM TEXTO BEM MAIS LARGO QUE A SUA CAIXA"), TAlinhamento::Direita);
    larga.Fonte.Negrito = true;
    p.Itens.push_back(larga);
    TItemPagina pequena = Texto(30, y + 30, 40, 4, QStringLiteral("Página 1 de 197"), TAlinhamento::Centro);
    pequena.Fonte.Pontos = 6;
    p.Itens.push_back(pequena);
  }
  for (double dpi : {150.0, 300.0}) {
    TTextosDesenhados textos;
    const QImage esperado = Desenha(p, dpi, nullptr);
    EXPECT_TRUE(Desenha(p, dpi, &textos) == esperado) << dpi;
    // Taken again from the texts already shaped.
    EXPECT_TRUE(Desenha(p, dpi, &textos) == esperado) << dpi;
  }
}
