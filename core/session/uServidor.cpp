#include "uServidor.h"

#include <QAction>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>

#include "Mensagens.h"
#include "uRegrasConexao.h"

TfrmServidor::TfrmServidor(QWidget* parent) : TfrmPadrao(parent) {
  setObjectName(QStringLiteral("frmServidor"));
  setWindowTitle(QStringLiteral("Informe o Servidor"));

  auto* form = new QFormLayout;
  lbServidor = new QLabel(QStringLiteral("Servidor"), this);
  edServidor = new QLineEdit(this);
  edServidor->setObjectName(QStringLiteral("edServidor"));
  edServidor->setMaxLength(256);
  lbSenha = new QLabel(QStringLiteral("Senha"), this);
  edSenha = new QLineEdit(this);
  edSenha->setObjectName(QStringLiteral("edSenha"));
  edSenha->setEchoMode(QLineEdit::Password);
  form->addRow(lbServidor, edServidor);
  form->addRow(lbSenha, edSenha);
  corpo->addLayout(form);

  tBarPadrao->addAction(act_confirmar);
  tBarPadrao->addAction(act_cancelar);
  connect(act_confirmar, &QAction::triggered, this, Evento([this] { act_confirmarExecute(); }));
  connect(act_cancelar, &QAction::triggered, this, Evento([this] { act_cancelarExecute(); }));
  resize(360, 140);
}

void TfrmServidor::act_confirmarExecute() {
  const auto recusa = TRegrasConexao::ValidaServidor(edServidor->text(), edSenha->text());
  if (recusa) {
    MostraInformacao(recusa->Mensagem);
    (recusa->Campo == TRegrasConexao::CampoRecusado::Servidor ? edServidor : edSenha)->setFocus();
    return;
  }
  accept();
}

void TfrmServidor::act_cancelarExecute() { reject(); }
