#pragma once
// The user register: one row of usuarios (shared by every company) with its name,
// login, password and the boolean rights and roles, grouped as the window shows
// them. Opening it needs the authorisation of a user who holds b_acesso_usuarios.
//
// The password is never read into the window nor shown: "Senha" starts empty and,
// when something is typed, saving stores its Argon2id hash (uHashSenha.h) in the
// same transaction as the row; left empty on an edit, the stored hash stays.
// Logins are unique without regard to case.

#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "uCadastroRegistro.h"

class QGroupBox;
class QPushButton;

// One right or role: the caption of its check box and its column.
struct TDireitoUsuario {
  const char* grupo;
  const char* caption;
  const char* coluna;
};
// Every right and role of the window, in its groups and order.
const std::vector<TDireitoUsuario>& DireitosUsuario();

// Whether another user than `idProprio` has the login (trimmed, case ignored).
bool LoginEmUso(QSqlDatabase conexao, const QString& login, int idProprio);

enum class CampoUsuario { Senha, Login };
struct TRecusaUsuario {
  QString mensagem;
  CampoUsuario campo;
};
// The checks before a user is written, in order: a new user's password, the
// login, the login's uniqueness.
std::optional<TRecusaUsuario> VerificaSalvarUsuario(QSqlDatabase conexao, bool novo, const QString& senha,
                                                    const QString& login, int idProprio);

class TfrmDetalheUsuario : public TfrmCadastroRegistro {
  Q_OBJECT

 public:
  // Asks for the authorisation of a user with b_acesso_usuarios first; refused
  // or cancelled: nullptr and no window.
  static std::unique_ptr<TfrmDetalheUsuario> Cria(QWidget* Sender, int id_usuario);
  TfrmDetalheUsuario(QWidget* Sender, int id_usuario);

  QLineEdit* edID;
  QLineEdit* edNome;
  QLineEdit* edLogin;
  QLineEdit* edSenha;
  std::vector<QGroupBox*> gbDireitos;
  std::vector<QCheckBox*> ckDireitos;  // in the order of DireitosUsuario()
  QPushButton* btCopiarPermissoes;

  int id_usuario = 0;

  // Whether the record has a column of that name (case ignored).
  bool TemEsseCampoAi(const QString& campo) const;

  void btSalvarClick() override;
  void btExcluirClick() override;
  void btCopiarPermissoesClick();

 protected:
  void qrCadastroNewRecord() override;
  void ValidaRegistro() override;

 private:
  void ValidaBotoesUsuario();
};
