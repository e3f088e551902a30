#include "uBotaoTile.h"

#include <QFontMetrics>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

// The text broken so that no word passes `largura`: a longer word is split
// where it reaches the edge, then the whole is wrapped at its spaces.
QString QuebraPalavrasLongas(const QString& texto, const QFontMetrics& fm, int largura) {
  QStringList palavras = texto.split(u' ', Qt::SkipEmptyParts);
  for (QString& p : palavras) {
    QString partida;
    QString linha;
    for (QChar c : p) {
      if (!linha.isEmpty() && fm.horizontalAdvance(linha + c) > largura) {
        partida += linha + u'\n';
        linha.clear();
      }
      linha += c;
    }
    p = partida + linha;
  }
  return palavras.join(u' ');
}

}  // namespace

TBotaoTile* TBotaoTile::Cria(const QString& nome, QWidget* pai, QSize minimo) {
  auto* b = new TBotaoTile(pai);
  b->setObjectName(nome);
  b->setMinimumSize(minimo);
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

QRect TBotaoTile::AreaTexto() const {
  QStyleOptionButton o;
  initStyleOption(&o);
  QRect r = style()->subElementRect(QStyle::SE_PushButtonContents, &o, this).adjusted(2, 0, -2, 0);
  if (!icon().isNull()) r.setLeft(r.left() + iconSize().width() + 4);
  return r;
}

QString TBotaoTile::TextoDesenhado() const {
  return QuebraPalavrasLongas(text(), fontMetrics(), AreaTexto().width());
}

QSize TBotaoTile::sizeHint() const { return minimumSizeHint(); }

QSize TBotaoTile::minimumSizeHint() const { return minimumSize().expandedTo(QSize(24, 24)); }

void TBotaoTile::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionButton o;
  initStyleOption(&o);
  o.text.clear();
  o.icon = QIcon();
  p.drawControl(QStyle::CE_PushButtonBevel, o);
  QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &o, this);
  if (!icon().isNull()) {
    const QSize s = iconSize();
    const QRect onde(area.left() + 2, area.top() + (area.height() - s.height()) / 2, s.width(), s.height());
    p.drawPixmap(onde, icon().pixmap(s, isEnabled() ? QIcon::Normal : QIcon::Disabled));
  }
  const QRect r = AreaTexto();
  p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  p.drawText(r, kAlinhamento, TextoDesenhado());
}
