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

void EnviaTeclaTouch(QWidget* janela, int tecla, const QString& texto) {
  QWidget* alvo = janela ? janela->focusWidget() : nullptr;
  if (!alvo) return;
  QKeyEvent press(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
  QCoreApplication::sendEvent(alvo, &press);
  QKeyEvent release(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
  QCoreApplication::sendEvent(alvo, &release);
}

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
  const bool apaga = texto == kApaga;
  EnviaTeclaTouch(window(), apaga ? Qt::Key_Backspace : (texto == u' ' ? Qt::Key_Space : 0),
                  apaga ? QString() : texto);
}

TTecladoNumerico::TTecladoNumerico(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("kbTecladoNumerico"));
  auto* grade = new QGridLayout(this);
  grade->setContentsMargins(2, 2, 2, 2);
  grade->setSpacing(2);
  const char* const teclas[] = {"7", "8", "9", "4", "5", "6", "1", "2", "3", ",", "0", "Del"};
  for (int i = 0; i < 12; ++i) {
    const QString t = QString::fromLatin1(teclas[i]);
    auto* b = new QToolButton(this);
    b->setObjectName(QStringLiteral("tecla_") + t);
    b->setText(t);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumSize(kTecla, kTecla);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    const bool apaga = t == QLatin1String("Del");
    connect(b, &QToolButton::clicked, this, [this, t, apaga] {
      EnviaTeclaTouch(window(), apaga ? Qt::Key_Backspace : 0, apaga ? QString() : t);
    });
    grade->addWidget(b, i / 3, i % 3);
  }
}

QToolButton* TTecladoNumerico::Tecla(const QString& texto) const {
  return findChild<QToolButton*>(QStringLiteral("tecla_") + texto);
}
