#pragma once
// The touch opening dialog: the waiter taps their name, types their password when
// the station asks for it and gives the couvert count (mode 1, opening a table or
// tab); or any active user taps their name and password and must hold a named
// right (mode 3, authorising an action). The dialog writes nothing.
//
// TRegrasVendaTouchAbertura holds the checks without widgets.
#include <QDialog>
#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <vector>

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

struct TGarcomTouch {
  int id_garcom = 0;
  QString nome_gacom;
  bool permitido = false;  // the caller's right column
};

class TRegrasVendaTouchAbertura {
 public:
  // Throws Exception when `campo_permissao_usuario` is given and is not a right
  // column of usuarios (its name goes into the statement text).
  TRegrasVendaTouchAbertura(QSqlDatabase conexao, bool b_exige_senha_garcom, bool b_exige_couvert, int modo_tela,
                            const QString& campo_permissao_usuario);

  QSqlDatabase Conexao;
  bool b_exige_senha_garcom, b_exige_couvert;
  int modo_tela;
  QString campo_permissao_usuario;
  std::vector<TGarcomTouch> qrGarcom;
  int selecionado = 0;  // into qrGarcom

  // Results.
  int Tag = 0, id_garcom = 0, qtd_couvert_m = 0, qtd_couvert_f = 0, qtd_pessoas = 1;

  // "Confirma": true when the dialog may close confirmed; otherwise its message
  // was shown.
  bool Confirma(const QString& senha, const QString& couvert_m, const QString& couvert_f);
};

class TfrmVendaTouchAbertura : public QDialog {
  Q_OBJECT

 public:
  // nullptr when no user can be listed (the message was shown).
  static std::unique_ptr<TfrmVendaTouchAbertura> Cria(QWidget* owner, bool b_exige_senha_garcom, bool b_exige_couvert,
                                                      int modo_tela, const QString& campo_permissao_usuario = {});
  TfrmVendaTouchAbertura(QWidget* owner, bool b_exige_senha_garcom, bool b_exige_couvert, int modo_tela,
                         const QString& campo_permissao_usuario);

  TRegrasVendaTouchAbertura Regras;
  int Tag = 0;
  int id_garcom = 0, qtd_pessoas = 1, qtd_couvert_m = 0, qtd_couvert_f = 0;

  std::vector<QPushButton*> btGarcons;  // the name tiles
  QLabel* lbSenha;
  QLineEdit* edSenha;
  QGroupBox* gbCouvert;
  QLineEdit* edCouvertM;
  QLineEdit* edCouvertF;
  std::vector<QPushButton*> btTeclas;  // 7 8 9 / 4 5 6 / 1 2 3 / , 0 Del
  QPushButton* btConfirma;
  QPushButton* btCancela;

  void SelecionaGarcom(int indice);
  void TeclaClick(const QString& tecla);
  void btConfirmaClick();
  void btCancelaClick();

 private:
  QLineEdit* ultimo_campo_ = nullptr;
  bool eventFilter(QObject* o, QEvent* e) override;
};

// The touch check with a right: any active user with their password and the
// right `campo`. True with the user's id.
bool VerificacaoTouch(QWidget* owner, const QString& campo, int& id_usuario);
