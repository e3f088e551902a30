#include "uNovaSenha.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "Mensagens.h"

QLineEdit* TfrmNovaSenha::CampoSenha(const QString& nome) {
  auto* ed = new QLineEdit(this);
  ed->setObjectName(nome);
  ed->setEchoMode(QLineEdit::Password);
  ed->setMaxLength(30);
  // The password is kept as typed: the login compares it as typed, and a masked
  // field turned into capitals would store a password its user never saw.
  return ed;
}

TfrmNovaSenha::TfrmNovaSenha(QWidget* parent) : TfrmPadrao(parent) {
  setObjectName(QStringLiteral("frmNovaSenha"));
  setWindowTitle(QStringLiteral("Nova Senha"));
  lbNovaSenha = new QLabel(QStringLiteral("Informe a Senha"), this);
  lbNovaSenha->setObjectName(QStringLiteral("lbNovaSenha"));
  edNovaSenha = CampoSenha(QStringLiteral("edNovaSenha"));
  lbConfirmaSenha = new QLabel(QStringLiteral("Confirme a Senha"), this);
  lbConfirmaSenha->setObjectName(QStringLiteral("lbConfirmaSenha"));
  edConfirmaSenha = CampoSenha(QStringLiteral("edConfirmaSenha"));
  lbNovaSenha->setBuddy(edNovaSenha);
  lbConfirmaSenha->setBuddy(edConfirmaSenha);
  corpo->addWidget(lbNovaSenha);
  corpo->addWidget(edNovaSenha);
  corpo->addWidget(lbConfirmaSenha);
  corpo->addWidget(edConfirmaSenha);

  tBarPadrao->addAction(act_confirmar);
  tBarPadrao->addAction(act_cancelar);
  connect(act_confirmar, &QAction::triggered, this, Evento([this] { act_ConfirmarExecute(); }));
  connect(act_cancelar, &QAction::triggered, this, Evento([this] { act_CancelarExecute(); }));
  resize(300, 160);
}

void TfrmNovaSenha::act_ConfirmarExecute() {
  if (edNovaSenha->text().isEmpty()) {
    MostraAviso(QStringLiteral("É necessário informar uma senha."));
    edNovaSenha->setFocus();
    return;
  }
  // Typed unseen: a slip of one key would lock the user out.
  if (edConfirmaSenha->text() != edNovaSenha->text()) {
    MostraAviso(QStringLiteral("As senhas informadas não conferem."));
    edConfirmaSenha->clear();
    edConfirmaSenha->setFocus();
    return;
  }
  accept();
}

void TfrmNovaSenha::act_CancelarExecute() { reject(); }

void TfrmNovaSenha::keyPressEvent(QKeyEvent* e) {
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() == edConfirmaSenha) {
    ExecutaEvento([this] { act_ConfirmarExecute(); });
    return;
  }
  TfrmPadrao::keyPressEvent(e);
}
