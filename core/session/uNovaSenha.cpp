#include "uNovaSenha.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "Mensagens.h"

TfrmNovaSenha::TfrmNovaSenha(QWidget* parent) : TfrmPadrao(parent) {
  setObjectName(QStringLiteral("frmNovaSenha"));
  setWindowTitle(QStringLiteral("Nova Senha"));
  lbNovaSenha = new QLabel(QStringLiteral("Informe a Senha"), this);
  lbNovaSenha->setObjectName(QStringLiteral("lbNovaSenha"));
  edNovaSenha = new QLineEdit(this);
  edNovaSenha->setObjectName(QStringLiteral("edNovaSenha"));
  edNovaSenha->setEchoMode(QLineEdit::Password);
  edNovaSenha->setMaxLength(30);
  // An upper-case field: whatever is typed or pasted is kept in capitals.
  connect(edNovaSenha, &QLineEdit::textChanged, this, [this](const QString& t) {
    const QString m = t.toUpper();
    if (m != t) {
      const int pos = edNovaSenha->cursorPosition();
      edNovaSenha->setText(m);
      edNovaSenha->setCursorPosition(pos);
    }
  });
  lbNovaSenha->setBuddy(edNovaSenha);
  corpo->addWidget(lbNovaSenha);
  corpo->addWidget(edNovaSenha);

  tBarPadrao->addAction(act_confirmar);
  tBarPadrao->addAction(act_cancelar);
  connect(act_confirmar, &QAction::triggered, this, Evento([this] { act_ConfirmarExecute(); }));
  connect(act_cancelar, &QAction::triggered, this, Evento([this] { act_CancelarExecute(); }));
  resize(300, 120);
}

void TfrmNovaSenha::act_ConfirmarExecute() {
  if (edNovaSenha->text().isEmpty()) {
    MostraAviso(QStringLiteral("É necessário informar uma senha."));
    edNovaSenha->setFocus();
    return;
  }
  accept();
}

void TfrmNovaSenha::act_CancelarExecute() { reject(); }
