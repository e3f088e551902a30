#include "uFrmModelo.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "uAreaRolagem.h"

TfrmModelo::TfrmModelo(QWidget* parent) : QDialog(parent) {
  setSizeGripEnabled(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  pnPrincipal = new QWidget(this);
  pnPrincipal->setObjectName(QStringLiteral("pnPrincipal"));
  pnBotoes = new QWidget(this);
  pnBotoes->setObjectName(QStringLiteral("pnBotoes"));
  pnBotoes->setFixedHeight(49);
  layoutBotoes = new QHBoxLayout(pnBotoes);
  layoutBotoes->setDirection(QBoxLayout::RightToLeft);
  // The buttons stay at the bottom of the screen; a body taller than it scrolls.
  layout->addWidget(new TAreaRolagem(pnPrincipal, this), 1);
  layout->addWidget(pnBotoes);
  installEventFilter(this);
}

bool TfrmModelo::eventFilter(QObject* obj, QEvent* e) {
  if (obj == this && e->type() == QEvent::Show) {
    // A size set for another platform's fonts may be narrower than the body
    // laid out here: the window grows to its body rather than cut it behind a
    // scroll bar, and then keeps to the screen.
    const QSize corpo = size().expandedTo(sizeHint());
    if (corpo != size()) resize(corpo);
    AjustaJanelaATela(this);
  }
  return QDialog::eventFilter(obj, e);
}

QPushButton* TfrmModelo::AdicionaBotao(const QString& nome, const QString& caption) {
  auto* b = new QPushButton(caption, pnBotoes);
  b->setObjectName(nome);
  // Enter belongs to the forms' own key handling, not to a default button.
  b->setAutoDefault(false);
  // Keep the free room at the left end: buttons are inserted before the stretch.
  if (layoutBotoes->count() == 0) layoutBotoes->addStretch(1);
  layoutBotoes->insertWidget(layoutBotoes->count() - 1, b);
  return b;
}
