#pragma once
// The user list: every user (users are shared by all companies) with login,
// waiter and courier roles and status, searched by name or login, and the entry
// to the user register. After the register was used from here, the logged-in
// user's session values are read again, so a change of one's own user takes
// effect at once.

#include <QStringList>
#include <QVariantMap>

#include "ufrmModeloConsulta.h"

class QCheckBox;

// The list statement's lines; the last one is the place of the search condition.
QStringList SQLConsultaUsuarios();
// The search condition and its parameter: `campo` 0 "Nome", 1 "Login".
QString CondicaoBuscaUsuario(int campo, const QString& termo, bool parcial, QVariantMap& parametros);

class TfrmConsUsuarios : public TfrmModeloConsulta {
  Q_OBJECT

 public:
  explicit TfrmConsUsuarios(QWidget* Sender);

  QCheckBox* ckTermoParcialBusca;
  int i_where = 0;

  // Reloads the logged-in user's session values (id, name, login) from usuarios,
  // without any password.
  static void RecarregaPermissoesUsuario();

  void FormShow();
  void btPesquisarClick();
  void btNovoClick();
  void btAbrirRegistroClick();
  void abreCadastro(int id_usuario);
  void qrConsultaAfterOpen();

  // Opens the list modally; an open list is brought to the front instead.
  static void Abre(QWidget* parent);

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void AbreConsulta();
  bool mostrado_ = false;
};
