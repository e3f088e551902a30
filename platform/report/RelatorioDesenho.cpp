#include "RelatorioDesenho.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QTextLayout>

#include <utility>
#include <vector>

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

// A text laid out in its box as QPainter::drawText(box, flags, text) lays it
// out (lines at the font's leading, each line aligned in the box's width, the
// whole clipped to the box when it does not fit), kept as glyph runs at their
// places in the box.
struct TTextoDesenhado {
  std::vector<std::pair<QPointF, QGlyphRun>> runs;
  bool recorta = false;
};

TTextoDesenhado LayoutTexto(const QString& texto, const QFont& fonte, QPaintDevice* device, int flags,
                            const QSizeF& caixa) {
  TTextoDesenhado r;
  // The characters drawText takes for others: a carriage return and a tab are
  // blanks, a line feed breaks the line.
  QString t = texto;
  for (QChar& c : t) {
    if (c == u'\r' || c == u'\t') c = u' ';
    else if (c == u'\n') c = QChar::LineSeparator;
  }
  QTextLayout layout(t, fonte, device);
  QTextOption opcao;
  opcao.setWrapMode((flags & Qt::TextWordWrap) ? QTextOption::WordWrap : QTextOption::ManualWrap);
  opcao.setAlignment(Qt::AlignLeft);
  layout.setTextOption(opcao);
  const qreal largura = (flags & Qt::TextWordWrap) ? qMax<qreal>(0, caixa.width()) : 0x01000000;
  const qreal entrelinha = QFontMetricsF(fonte, device).leading();
  qreal altura = 0, maior = 0;
  layout.beginLayout();
  for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
    l.setLineWidth(largura);
    altura += entrelinha;
    l.setPosition(QPointF(0, altura));
    altura += l.height();
    maior = qMax(maior, l.naturalTextWidth());
    if (altura >= caixa.height()) break;
  }
  layout.endLayout();
  qreal x = 0;
  if (flags & Qt::AlignRight) x = caixa.width() - maior;
  else if (flags & Qt::AlignHCenter) x = (caixa.width() - maior) / 2;
  r.recorta = !QRectF(QPointF(), caixa).contains(QRectF(x, 0, maior, altura));
  for (int i = 0; i < layout.lineCount(); ++i) {
    const QTextLine l = layout.lineAt(i);
    const qreal avanco = l.horizontalAdvance();
    qreal dx = 0;
    if (flags & Qt::AlignRight) dx = caixa.width() - avanco;
    else if (flags & Qt::AlignHCenter) dx = (caixa.width() - avanco) / 2;
    for (const QGlyphRun& run : l.glyphRuns()) r.runs.emplace_back(QPointF(dx, 0), run);
  }
  return r;
}

}  // namespace

// A text in its box: the font (its place among the report's fonts), the
// drawing flags, the box's size in millimetres and the text.
struct TChaveTexto {
  int fonte, flags;
  double largura, altura;
  QString texto;
  bool operator==(const TChaveTexto&) const = default;
};
size_t qHash(const TChaveTexto& c, size_t semente = 0) {
  return qHashMulti(semente, c.fonte, c.flags, c.largura, c.altura, c.texto);
}

struct TTextosDesenhados::Dados {
  std::vector<std::pair<TFonte, QFont>> fontes;
  int ultima = -1;
  QHash<TChaveTexto, TTextoDesenhado> textos;
  // The resolution the texts were shaped at: the page's and the device's.
  double dpi = 0;
  int dpiX = 0, dpiY = 0;
  std::size_t formados = 0;

  // The texts at hand for drawing at this resolution; those of another are dropped.
  void Resolucao(double pagina, const QPaintDevice* device) {
    const int x = device ? device->logicalDpiX() : 0, y = device ? device->logicalDpiY() : 0;
    if (pagina == dpi && x == dpiX && y == dpiY) return;
    textos.clear();
    dpi = pagina;
    dpiX = x;
    dpiY = y;
  }

  int Fonte(const TFonte& f) {
    const auto igual = [&f](const TFonte& g) {
      return g.Pontos == f.Pontos && g.Negrito == f.Negrito && g.Italico == f.Italico && g.Familia == f.Familia;
    };
    if (ultima >= 0 && igual(fontes[size_t(ultima)].first)) return ultima;
    for (size_t i = 0; i < fontes.size(); ++i)
      if (igual(fontes[i].first)) return ultima = int(i);
    fontes.emplace_back(f, FonteQt(f));
    return ultima = int(fontes.size() - 1);
  }
};
TTextosDesenhados::TTextosDesenhados() : d(std::make_unique<Dados>()) {}
TTextosDesenhados::~TTextosDesenhados() = default;
std::size_t TTextosDesenhados::Formados() const { return d->formados; }

QFont FonteQt(const TFonte& f) {
  QFont q(FamiliaInstalada(f.Familia));
  q.setPointSizeF(f.Pontos);
  q.setBold(f.Negrito);
  q.setItalic(f.Italico);
  // Glyphs placed as they are measured, whatever the device's hinting.
  q.setHintingPreference(QFont::PreferNoHinting);
  return q;
}

void DesenhaPagina(QPainter& p, const TPaginaRelatorio& pagina, double dpi, TTextosDesenhados* textos) {
  const double k = dpi / 25.4;  // pixels per millimetre
  auto ret = [k](double x, double y, double l, double a) { return QRectF(x * k, y * k, l * k, a * k); };
  if (textos) textos->d->Resolucao(dpi, p.device());
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  for (const TItemPagina& it : pagina.Itens) {
    switch (it.Tipo) {
      case TTipoItem::Texto: {
        int flags = Qt::AlignTop;
        flags |= it.Alinhamento == TAlinhamento::Direita ? Qt::AlignRight
                 : it.Alinhamento == TAlinhamento::Centro ? Qt::AlignHCenter
                                                          : Qt::AlignLeft;
        if (it.Quebra) flags |= Qt::TextWordWrap;
        p.setPen(QColor::fromRgba(it.Fonte.Cor));
        const QRectF caixa = ret(it.X, it.Y, it.Largura, it.Altura);
        // A text of several length variants is drawText's own.
        if (textos && it.Rotacao == 0 && !it.Texto.contains(QChar(0x9c))) {
          TTextosDesenhados::Dados& t = *textos->d;
          const int fonte = t.Fonte(it.Fonte);
          const TChaveTexto chave{fonte, flags, it.Largura, it.Altura, it.Texto};
          auto achado = t.textos.find(chave);
          if (achado == t.textos.end()) {
            achado = t.textos.insert(
                chave, LayoutTexto(it.Texto, t.fontes[size_t(fonte)].second, p.device(), flags, caixa.size()));
            ++t.formados;
          }
          if (achado->recorta) {
            p.save();
            p.setClipRect(caixa, Qt::IntersectClip);
          }
          for (const auto& [desvio, run] : achado->runs) p.drawGlyphRun(caixa.topLeft() + desvio, run);
          if (achado->recorta) p.restore();
          break;
        }
        p.setFont(FonteQt(it.Fonte));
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
        p.drawText(caixa, flags, it.Texto);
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
