#include "uTecladoTouch.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kApaga = QStringLiteral("⌫");

const char* const kLinhas[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKLÇ", "ZXCVBNM,.-"};

// The accented variants offered by holding a key.
struct Variantes {
  char16_t letra;
  const char16_t* variantes;
};
constexpr Variantes kVariantes[] = {
    {u'A', u"ÁÀÂÃÄ"}, {u'E', u"ÉÈÊË"}, {u'I', u"ÍÌÎÏ"},
    {u'O', u"ÓÒÔÕÖ"}, {u'U', u"ÚÙÛÜ"}, {u'C', u"Ç"},
};

}  // namespace

TTecladoTouch::TTecladoTouch(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("kbTeclado"));
  setFixedWidth(kLargura);
  auto* linhas = new QVBoxLayout(this);
  linhas->setContentsMargins(2, 2, 2, 2);
  linhas->setSpacing(2);
  auto tecla = [this](const QString& texto, QHBoxLayout* linha, int esticar = 1) {
    auto* b = new QToolButton(this);
    b->setObjectName(QStringLiteral("tecla_") + texto);
    b->setText(texto);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumHeight(48);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(b, &QToolButton::clicked, this, [this, texto] { Digita(texto); });
    for (const Variantes& v : kVariantes) {
      if (texto != QChar(v.letra)) continue;
      auto* menu = new QMenu(b);
      for (const char16_t* p = v.variantes; *p; ++p) {
        const QString acentuada = QString(QChar(*p));
        QAction* a = menu->addAction(acentuada);
        a->setObjectName(QStringLiteral("tecla_") + acentuada);
        connect(a, &QAction::triggered, this, [this, acentuada] { Digita(acentuada); });
      }
      b->setMenu(menu);
      b->setPopupMode(QToolButton::DelayedPopup);
    }
    linha->addWidget(b, esticar);
  };
  for (const char* l : kLinhas) {
    auto* linha = new QHBoxLayout;
    for (QChar c : QString::fromUtf8(l)) tecla(QString(c), linha);
    linhas->addLayout(linha);
  }
  auto* ultima = new QHBoxLayout;
  tecla(QStringLiteral(" "), ultima, 6);
  tecla(kApaga, ultima, 2);
  linhas->addLayout(ultima);
}

QToolButton* TTecladoTouch::Tecla(const QString& texto) const {
  return findChild<QToolButton*>(QStringLiteral("tecla_") + texto);
}

void TTecladoTouch::Digita(const QString& texto) {
  QWidget* alvo = window() ? window()->focusWidget() : nullptr;
  if (!alvo) return;
  const bool apaga = texto == kApaga;
  const int tecla = apaga ? Qt::Key_Backspace : (texto == u' ' ? Qt::Key_Space : 0);
  QKeyEvent press(QEvent::KeyPress, tecla, Qt::NoModifier, apaga ? QString() : texto);
  QCoreApplication::sendEvent(alvo, &press);
  QKeyEvent release(QEvent::KeyRelease, tecla, Qt::NoModifier, apaga ? QString() : texto);
  QCoreApplication::sendEvent(alvo, &release);
}
