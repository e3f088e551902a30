/*
 * Asks for a login and password and accepts only when they belong to a user whose right column,
 * named by the caller, is true. The constructor checks that column name, builds the form and loads
 * the logins for completion; each showing then puts the cursor in the login. Enter, Escape and the
 * buttons all end in the confirm or cancel handler. Those handlers set `Tag` and
 * `id_usuario_retorno`, which the caller reads once the dialog has closed.
 */
#include "uConfirmacaoSenha.h"

#include <QCompleter>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringListModel>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uHashSenha.h"
#include "uPermissoes.h"

TfrmConfirmacaoSenha::TfrmConfirmacaoSenha(QWidget* owner, const QString& campo)
    : QDialog(owner) {
  // The column goes into the statement text: only a known right column may.
  if (!ColunaPermissaoUsuarioValida(campo))
    throw Exception(("Permissão desconhecida: " + campo).toStdString());
  // Set only after the check above, because btConfirmaClick concatenates this field into its
  // select as a column name, which a bound parameter cannot carry.
  campo_permissao = campo.toLower();

  setObjectName(QStringLiteral("frmConfirmacaoSenha"));
  setWindowTitle(QStringLiteral("Identifique-se para continuar"));

  auto* grade = new QGridLayout(this);
  lbUsuario = new QLabel(QStringLiteral("Usuário"), this);
  lbUsuario->setObjectName(QStringLiteral("lbUsuario"));
  edUsuario = new QLineEdit(this);
  edUsuario->setObjectName(QStringLiteral("edUsuario"));
  edUsuario->setMaxLength(30);
  lbSenha = new QLabel(QStringLiteral("Senha"), this);
  lbSenha->setObjectName(QStringLiteral("lbSenha"));
  edSenha = new QLineEdit(this);
  edSenha->setObjectName(QStringLiteral("edSenha"));
  edSenha->setMaxLength(30);
  edSenha->setEchoMode(QLineEdit::Password);  // the platform's "*" mask
  btCancela = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancela->setObjectName(QStringLiteral("btCancela"));
  btConfirma = new QPushButton(QStringLiteral("Confirma"), this);
  btConfirma->setObjectName(QStringLiteral("btConfirma"));
  // Enter is the form's own key (next control); no button takes it as default.
  btCancela->setAutoDefault(false);
  btConfirma->setAutoDefault(false);
  btConfirma->setDefault(true);
  lbUsuario->setBuddy(edUsuario);
  lbSenha->setBuddy(edSenha);

  grade->addWidget(lbUsuario, 0, 0);
  grade->addWidget(edUsuario, 0, 1, 1, 2);
  grade->addWidget(lbSenha, 1, 0);
  grade->addWidget(edSenha, 1, 1, 1, 2);
  grade->addWidget(btCancela, 2, 1);
  grade->addWidget(btConfirma, 2, 2);
  // Cancelar stands left of Confirma in the grid but comes after it here. The Enter key follows
  // this order through focusNextChild, so Enter in the login lands in the password.
  setTabOrder(edUsuario, edSenha);
  setTabOrder(edSenha, btConfirma);
  setTabOrder(btConfirma, btCancela);

  // Read once, at construction. The list only suggests: a user whose `sit_001` is not 4 is missing
  // from it but can still type the login in full and authorise.
  QStringList logins;
  TQuery q(ConexaoPrincipal());
  for (AbreSQL(q, QStringLiteral("select usu_003 from usuarios where sit_001=4")); !q.Eof(); q.Next())
    logins << q.Fields(0).AsString();
  auto* completador = new QCompleter(new QStringListModel(logins, this), this);
  completador->setCaseSensitivity(Qt::CaseInsensitive);
  // Completed in the field: a pop-up list would swallow the click meant for
  // "Senha" and the password would be typed, in clear, into the login.
  completador->setCompletionMode(QCompleter::InlineCompletion);
  edUsuario->setCompleter(completador);

  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancela, &QPushButton::clicked, this, Evento([this] { btCancelaClick(); }));
  resize(320, 130);
}

QStringList TfrmConfirmacaoSenha::LoginsCompletados() const {
  auto* m = qobject_cast<QStringListModel*>(edUsuario->completer()->model());
  return m ? m->stringList() : QStringList();
}

void TfrmConfirmacaoSenha::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  ExecutaEvento([this] { FormShow(); });
}

void TfrmConfirmacaoSenha::FormShow() { edUsuario->setFocus(); }

// Looks the login up without regard to case, checks the password and only then the right. A
// password still in clear is therefore rewritten as a hash by ConfereSenhaUsuario even when the
// user turns out to lack the right.
void TfrmConfirmacaoSenha::btConfirmaClick() {
  TQuery q(ConexaoPrincipal());
  // The status of the user is not asked: any user who is not deleted and holds
  // the right may authorise.
  const bool achou = AbreSQL(q,
                             QStringLiteral("select usu_001, usu_002, usu_004, ") + campo_permissao +
                                 QStringLiteral(" as permissao from usuarios"
                                                " where upper(usu_003)=upper(:LOGIN) and dat_001_3 is null"),
                             {edUsuario->text()});
  const int id = achou ? q.FieldByName(QStringLiteral("usu_001")).AsInteger() : 0;
  // The order of the test matters: with no row found, the fields are not read. An unknown login
  // and a wrong password get the same message, so the answer does not tell which logins exist.
  if (!achou || !ConfereSenhaUsuario(q.Conexao(), id, q.FieldByName(QStringLiteral("usu_004")).AsString(),
                                     edSenha->text())) {
    MostraInformacao(QStringLiteral("Usuário ou senha inválidos!"));
    edUsuario->setFocus();
    return;
  }
  if (q.FieldByName(QStringLiteral("permissao")).AsBoolean()) {
    id_usuario_retorno = id;
    Tag = 1;
    accept();
    return;
  }
  // Neither accept nor reject is called here, so the dialog stays open for another user, with no
  // authoriser recorded.
  id_usuario_retorno = 0;
  Tag = 0;
  MostraAviso(QStringLiteral("Usuário %1 não permitido!").arg(q.FieldByName(QStringLiteral("usu_002")).AsString()));
}

void TfrmConfirmacaoSenha::btCancelaClick() {
  Tag = 0;
  reject();
}

// Return and Escape are kept from QDialog, whose own handling would click the default button or
// reject without passing through btCancelaClick. With the focus on Cancelar, Enter only moves on
// and does not cancel.
void TfrmConfirmacaoSenha::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      // Enter moves on; in the password, or on "Confirma", it confirms.
      QWidget* foco = focusWidget();
      if (foco == edSenha || foco == btConfirma) {
        ExecutaEvento([this] { btConfirmaClick(); });
        return;
      }
      focusNextChild();
      return;
    }
    case Qt::Key_Escape:
      ExecutaEvento([this] { btCancelaClick(); });
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}
