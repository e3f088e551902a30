/*
 * Turns laid-out pages into one HTML text and writes it to disk. SalvaHTML goes through the pages
 * and their items in order, and Item returns the markup of one item, placed in millimetres from
 * its page's top left corner. Pictures and modules travel inside the markup as base64 PNG, so the
 * result needs no companion files.
 */
#include "RelatorioHTML.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <stdexcept>

#include "Relatorio.h"
#include "RelatorioDesenho.h"

namespace {

// QString::number writes a decimal point whatever the locale, as CSS needs: 12.5 gives 12.50mm.
QString Mm(double v) { return QString::number(v, 'f', 2) + QStringLiteral("mm"); }

QString Caixa(double x, double y, double l, double a) {
  return QStringLiteral("left:%1;top:%2;width:%3;height:%4;").arg(Mm(x), Mm(y), Mm(l), Mm(a));
}

// The mask drops the alpha byte and the padding keeps six digits: 0xff0000ff gives #0000ff.
QString Cor(QRgb c) { return QStringLiteral("#%1").arg(c & 0xffffff, 6, 16, QLatin1Char('0')); }

// A barcode or QR code drawn at 300 dpi into a PNG: the modules stay crisp at
// any zoom of the browser and read back as the printed ones do.
QString PNGDosModulos(const TItemPagina& it) {
  constexpr double kDpi = 300;
  const double k = kDpi / 25.4;
  // At least one pixel each way, since a QImage of zero size is null and cannot be painted on. A
  // side of 25.4 mm gives 300 pixels.
  QImage img(std::max(1, qRound(it.Largura * k)), std::max(1, qRound(it.Altura * k)), QImage::Format_Grayscale8);
  img.fill(Qt::white);
  QPainter p(&img);
  // Four numbers make a rectangle: x, y, width and height in page millimetres. The item's corner
  // is subtracted because the image starts there; an incomplete group at the end is left out.
  for (size_t i = 0; i + 3 < it.Modulos.size(); i += 4)
    p.fillRect(QRectF((it.Modulos[i] - it.X) * k, (it.Modulos[i + 1] - it.Y) * k, it.Modulos[i + 2] * k,
                      it.Modulos[i + 3] * k),
               Qt::black);
  p.end();
  QByteArray png;
  QBuffer b(&png);
  b.open(QIODevice::WriteOnly);
  img.save(&b, "PNG");
  return QString::fromLatin1(png.toBase64());
}

QString Item(const TItemPagina& it) {
  switch (it.Tipo) {
    case TTipoItem::Texto: {
      const QFont f = FonteQt(it.Fonte);
      const char* alinha = it.Alinhamento == TAlinhamento::Direita ? "right"
                           : it.Alinhamento == TAlinhamento::Centro ? "center"
                                                                    : "left";
      // A turned text runs down the box (270) or, turned over, up it (90).
      const QString giro = it.Rotacao == 270  ? QStringLiteral("writing-mode:vertical-rl;")
                           : it.Rotacao == 90 ? QStringLiteral("writing-mode:vertical-rl;transform:rotate(180deg);")
                                              : QString();
      // One arg call inserts all nine values in a single pass, so a %1 inside the report's text
      // stays as written. The family is the one FonteQt settled on, which the painter uses too.
      return QStringLiteral("<div style=\"%1font:%2 %3 %4pt '%5';color:%6;text-align:%7;white-space:%8\">%9</div>\n")
          .arg(Caixa(it.X, it.Y, it.Largura, it.Altura) + giro, it.Fonte.Italico ? "italic" : "normal",
               it.Fonte.Negrito ? "bold" : "normal", QString::number(it.Fonte.Pontos, 'f', 2), f.family(),
               Cor(it.Fonte.Cor), QLatin1String(alinha), it.Quebra ? QLatin1String("pre-wrap") : QLatin1String("pre"),
               it.Texto.toHtmlEscaped());
    }
    // The thickness stands in for a side of zero: 50 by 0 mm at 0.2 mm thick becomes a filled box
    // of 50 by 0.2 mm.
    case TTipoItem::Linha:
      // Horizontal or vertical, as the layouts draw them.
      return QStringLiteral("<div style=\"%1background:#000\"></div>\n")
          .arg(Caixa(it.X, it.Y, std::max(it.Largura, it.Espessura), std::max(it.Altura, it.Espessura)));
    case TTipoItem::Caixa:
      // With border-box the border is taken from the given size instead of being added around it.
      return QStringLiteral("<div style=\"%1border:%2 solid #000;box-sizing:border-box\"></div>\n")
          .arg(Caixa(it.X, it.Y, it.Largura, it.Altura), Mm(it.Espessura));
    case TTipoItem::Fundo:
      return QStringLiteral("<div style=\"%1background:%2\"></div>\n").arg(Caixa(it.X, it.Y, it.Largura, it.Altura), Cor(it.Cor));
    case TTipoItem::Imagem: {
      const QImage img = QImage::fromData(it.Imagem);
      if (img.isNull()) return {};
      // Scaled into the box keeping its shape, at the box's top left.
      const QSizeF tam = QSizeF(img.size()).scaled(QSizeF(it.Largura, it.Altura), Qt::KeepAspectRatio);
      QByteArray png;
      QBuffer b(&png);
      b.open(QIODevice::WriteOnly);
      img.save(&b, "PNG");
      return QStringLiteral("<img style=\"%1\" src=\"data:image/png;base64,%2\">\n")
          .arg(Caixa(it.X, it.Y, tam.width(), tam.height()), QString::fromLatin1(png.toBase64()));
    }
    case TTipoItem::Modulos:
      return QStringLiteral("<img style=\"%1\" src=\"data:image/png;base64,%2\">\n")
          .arg(Caixa(it.X, it.Y, it.Largura, it.Altura), PNGDosModulos(it));
  }
  return {};
}

}  // namespace

void SalvaHTML(const std::vector<TPaginaRelatorio>& paginas, const QString& arquivo, const QString& titulo) {
  // Checked before the file is opened, so an empty report leaves an existing file untouched.
  if (paginas.empty()) throw std::runtime_error("Relatório sem páginas");
  QString h = QStringLiteral(
                  "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n"
                  "<style>body{margin:0;background:#ccc}.pagina{position:relative;background:#fff;margin:0 auto 4mm;"
                  "overflow:hidden}.pagina>*{position:absolute;margin:0;line-height:1.15}</style></head><body>\n")
                  .arg(titulo.toHtmlEscaped());
  for (const TPaginaRelatorio& p : paginas) {
    h += QStringLiteral("<div class=\"pagina\" style=\"width:%1;height:%2\">\n").arg(Mm(p.Largura), Mm(p.Altura));
    for (const TItemPagina& it : p.Itens) h += Item(it);
    h += QStringLiteral("</div>\n");
  }
  h += QStringLiteral("</body></html>\n");
  QFile f(arquivo);
  // The flush brings out errors of data still in QFile's buffer, which write alone would not
  // report.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(h.toUtf8()) < 0 || !f.flush())
    throw std::runtime_error("Não foi possível gravar o arquivo " + arquivo.toStdString());
}
