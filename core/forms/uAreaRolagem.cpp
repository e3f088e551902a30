#include "uAreaRolagem.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

TAreaRolagem::TAreaRolagem(QWidget* corpo, QWidget* parent) : QScrollArea(parent) {
  setObjectName(QStringLiteral("sbCorpo"));
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setWidget(corpo);
  // The body keeps the form's own background.
  viewport()->setAutoFillBackground(false);
  corpo->setAutoFillBackground(false);
}

QSize TAreaRolagem::sizeHint() const {
  const QWidget* w = widget();
  if (!w) return QScrollArea::sizeHint();
  const int f = 2 * frameWidth();
  return w->sizeHint().expandedTo(w->minimumSizeHint()) + QSize(f, f);
}

QSize TAreaRolagem::minimumSizeHint() const {
  // Enough for the scroll bars and a little of the body: the rest scrolls.
  const int barra = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return QSize(4 * barra, 4 * barra);
}

void AjustaJanelaATela(QWidget* janela) {
  if (!janela || !janela->isWindow()) return;
  QScreen* tela = janela->screen();
  if (!tela) tela = QGuiApplication::primaryScreen();
  if (!tela) return;
  const QRect livre = tela->availableGeometry();
  // The window manager's frame (title bar, borders) counts against the screen.
  const QRect moldura = janela->frameGeometry();
  const QRect interior = janela->geometry();
  int extraL = moldura.width() - interior.width();
  int extraA = moldura.height() - interior.height();
  // Before its first mapping the frame is unknown: leave room for a title bar
  // and borders, or the bottom row would sit under the screen's edge.
  if (extraA == 0 && !(janela->windowFlags() & Qt::FramelessWindowHint)) {
    extraA = janela->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8;
    extraL = 8;
  }
  const int largura = qMin(interior.width(), livre.width() - extraL);
  const int altura = qMin(interior.height(), livre.height() - extraA);
  if (largura != interior.width() || altura != interior.height()) {
    janela->setMinimumSize(janela->minimumSize().boundedTo(QSize(largura, altura)));
    janela->resize(largura, altura);
  }
  QRect r = janela->frameGeometry();
  if (r.right() > livre.right()) r.moveRight(livre.right());
  if (r.bottom() > livre.bottom()) r.moveBottom(livre.bottom());
  if (r.left() < livre.left()) r.moveLeft(livre.left());
  if (r.top() < livre.top()) r.moveTop(livre.top());
  if (r.topLeft() != janela->frameGeometry().topLeft()) janela->move(r.topLeft());
}
