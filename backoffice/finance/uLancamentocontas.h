#pragma once
// "Lançamento de contas": the statement of one bank account, opened from the
// menu. Choosing the account brings its balance up to date; the list shows the
// period's statement entries and the card receipts the account will get, with
// the balance forecast at the end of the period; the buttons include, edit,
// compensate and delete entries and open the transfer between accounts. The
// creation asks for the finance right (no window when refused). Its rules live
// in TRegrasLancamentocontas.

#include <QDialog>
#include <memory>

#include "uRegrasLancamentocontas.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The search dialog of the statement's accounts ("Código", "Agencia", "Conta",
// "Titular", "Saldo"); a confirmed pick writes the code into `edit`. True on a
// pick.
bool BuscaContaCorrenteExtrato(QLineEdit* edit);

// The server's date, which every station compensates by.
QDate HojeServidor();

class TfrmLancamentocontas : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmLancamentocontas(QWidget* owner);
  ~TfrmLancamentocontas() override;
  static void Abre(QWidget* owner);

  int id_usuario_lancamento_contas = 0;
  int id_contacorrente() const { return regras->id_contacorrente; }
  std::unique_ptr<TRegrasLancamentocontas> regras;

  QLineEdit* edBuscaconta;
  QPushButton* btBuscaconta;
  QLabel* lbBanco;
  QLabel* lbAgencia;
  QLabel* lbConta;
  QLabel* lbTitular;
  QLabel* lbSaldo;
  QLabel* lbPrevisto;
  QDateEdit* edPeriodoInicial;
  QDateEdit* edPeriodoFinal;
  QPushButton* btPesquisar;
  QPushButton* btTransferencia;
  QPushButton* btIncluir;
  QPushButton* btEditar;
  QPushButton* btExcluir;
  QPushButton* btCompensar;
  QPushButton* btSair;
  QTableWidget* grLista;

  void FormShow();
  void LimpaCampos();
  void acBuscacontaExecute();
  void edBuscacontaExit();
  void btPesquisarClick();
  void btIncluirClick();
  void btEditarClick();
  void btExcluirClick();
  void btCompensarClick();
  void btTransferenciaClick();
  void btSairClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  // Step 4 of choosing the account: compensations, labels, filter.
  void EscolheContaNovamente();
  void MostraConta();
  void MostraLista();
  int LinhaAtual() const;
};
