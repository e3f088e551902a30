#pragma once
// The supervisor dialog: any user who is not deleted and holds the right asked
// for types the login and password to authorise an action; the dialog records
// who did. It stays open on wrong credentials or a missing right until someone
// authorises or the user cancels.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmConfirmacaoSenha : public QDialog {
  Q_OBJECT

 public:
  // `campo_permissao` must be one of the right columns of usuarios
  // (ColunasPermissaoUsuario); another name throws Exception.
  TfrmConfirmacaoSenha(QWidget* owner, const QString& campo_permissao);

  QLabel* lbUsuario;
  QLabel* lbSenha;
  QLineEdit* edUsuario;
  QLineEdit* edSenha;
  QPushButton* btCancela;
  QPushButton* btConfirma;

  QString campo_permissao;
  int id_usuario_retorno = 0;
  int Tag = 0;  // 1 once a user was accepted

  // The logins offered for completion (the active users').
  QStringList LoginsCompletados() const;

  void btConfirmaClick();
  void btCancelaClick();
  void FormShow();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
};
