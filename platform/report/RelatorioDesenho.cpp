#include "RelatorioDesenho.h"

#include <QImage>
#include <QPainter>

#include <utility>

#include "Relatorio.h"

namespace {

// The families fiscal layouts name, on the free fonts made to the same metrics
// (Liberation for Arial, Times New Roman and Courier New; DejaVu Sans Mono for
// Lucida Console), so a text fitted to a width by measuring keeps that width on
// paper whatever else fontconfig would have picked.
QString FamiliaInstalada(const QString& familia) {
  static const std::pair<const char*, const char*> kSubstitutas[] = {
      {"Arial", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},
      {"Lucida Console", "DejaVu Sans Mono"},
  };
  for (const auto& [nome, livre] : kSubstitutas)
    if (familia.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0) return QString::fromLatin1(livre);
  return familia;
}

}  // namespace

QFont FonteQt(const TFonte& f) {
  QFont q(FamiliaInstalada(f.Familia));
  q.setPointSizeF(f.Pontos);
  q.setBold(f.Negrito);
  q.setItalic(f.Italico);
  // Glyphs placed as they are measured, whatever the device's hinting.
  q.setHintingPreference(QFont::PreferNoHinting);
  return q;
}

void DesenhaPagina(QPainter& p, const TPaginaRelatorio& pagina, double dpi) {
  const double k = dpi / 25.4;  // pixels per millimetre
  auto ret = [k](double x, double y, double l, double a) { return QRectF(x * k, y * k, l * k, a * k); };
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  for (const TItemPagina& it : pagina.Itens) {
    switch (it.Tipo) {
      case TTipoItem::Texto: {
        p.setFont(FonteQt(it.Fonte));
        p.setPen(QColor::fromRgba(it.Fonte.Cor));
        int flags = Qt::AlignTop;
        flags |= it.Alinhamento == TAlinhamento::Direita ? Qt::AlignRight
                 : it.Alinhamento == TAlinhamento::Centro ? Qt::AlignHCenter
                                                          : Qt::AlignLeft;
        if (it.Quebra) flags |= Qt::TextWordWrap;
        if (it.Rotacao == 90 || it.Rotacao == 270) {
          // Turned about the box: the text's line runs along the box's height.
          p.save();
          if (it.Rotacao == 90) {
            p.translate(it.X * k, (it.Y + it.Altura) * k);
            p.rotate(-90);
          } else {
            p.translate((it.X + it.Largura) * k, it.Y * k);
            p.rotate(90);
          }
          p.drawText(ret(0, 0, it.Altura, it.Largura), flags, it.Texto);
          p.restore();
          break;
        }
        p.drawText(ret(it.X, it.Y, it.Largura, it.Altura), flags, it.Texto);
        break;
      }
      case TTipoItem::Linha:
        p.setPen(QPen(Qt::black, it.Espessura * k));
        p.drawLine(QPointF(it.X * k, it.Y * k), QPointF((it.X + it.Largura) * k, (it.Y + it.Altura) * k));
        break;
      case TTipoItem::Caixa:
        p.setPen(QPen(Qt::black, it.Espessura * k));
        p.setBrush(Qt::NoBrush);
        p.drawRect(ret(it.X, it.Y, it.Largura, it.Altura));
        break;
      case TTipoItem::Imagem: {
        const QImage img = QImage::fromData(it.Imagem);
        if (img.isNull()) break;
        const QRectF caixa = ret(it.X, it.Y, it.Largura, it.Altura);
        QSizeF tam = QSizeF(img.size()).scaled(caixa.size(), Qt::KeepAspectRatio);
        p.drawImage(QRectF(caixa.topLeft(), tam), img);
        break;
      }
      case TTipoItem::Fundo:
        p.fillRect(ret(it.X, it.Y, it.Largura, it.Altura), QColor::fromRgba(it.Cor));
        break;
      case TTipoItem::Modulos:
        for (size_t i = 0; i + 3 < it.Modulos.size(); i += 4)
          p.fillRect(ret(it.Modulos[i], it.Modulos[i + 1], it.Modulos[i + 2], it.Modulos[i + 3]), Qt::black);
        break;
    }
  }
  p.restore();
}
