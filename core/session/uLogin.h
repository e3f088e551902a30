#pragma once
// The login window: a login, a password and, when the database holds more than
// one company, a company. A confirmed login fills the user, brand and mail fields
// of SessaoAtual and, when a company was chosen, the company.
//
// Passwords are checked in the program against their Argon2id hash (uHashSenha);
// a user whose stored password is empty is offered the first-password dialog.

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What a confirmed login shows on the main window: the establishment's identifier
// (in capitals) as its caption and the brand's header text. The main window sets
// it while it is open; without one the login shows nothing.
using TAvisoLogin = std::function<void(const QString& identificador, const QString& cabecalho)>;
TAvisoLogin DefineAvisoLogin(TAvisoLogin aviso);

// One company of the company list.
struct TEmpresa {
  int iEMP = 0;
  QString sEMP;
};

// The brand texts of an installation, keyed by the upper-cased identifier of the
// first company row; nullptr for an identifier outside the table.
struct TMarca {
  const char* Identificador;
  const char* InfoDevSistema1;
  const char* InfoDevSistema2;
  const char* SiteDevSistema;
  const char* SoftwareHouse;
};
const TMarca* MarcaDoIdentificador(const QString& identificadorMaiusculo);

// The SMTP port of the "CAMPORTA" text: 587 when it is empty or not a port number.
int PortaSMTP(const QString& texto);

class TfrmLogin : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmLogin(QWidget* parent = nullptr);

  QLabel* lbEmpresa;
  QComboBox* cbEmpresa;
  QLabel* lbUsuario;
  QLineEdit* edUsuario;
  QLabel* lbSenha;
  QLineEdit* edSenha;
  QLabel* lbVersao;
  QPushButton* btnEntrar;
  QPushButton* btnCancel;

  // The companies of the list, in the order of its items after "SELECIONE...".
  const std::vector<TEmpresa>& Empresas() const { return empresas_; }
  // The logins offered for completion.
  QStringList LoginsCompletados() const;

  // True when an active, not deleted user with that login (case ignored) and that
  // password exists; fills the session record then.
  bool Valida_Usuario(const QString& sUsuario, const QString& sSenha);

  void FormCreate();
  void FormShow();
  void btnEntrarClick();
  void btnCancelClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  void OfereceNovaSenha(int idUsuario);

  std::vector<TEmpresa> empresas_;
  int semSenha_ = 0;  // the user found by the last validation whose password is empty
};
