#pragma once
// "Relatório de movimento de conta cliente": the movements keyed by hand into
// the customers' credit accounts in a period, of one customer or of all, grouped
// per customer with the balance and the credit limit. Movements written by the
// sales are left out. Query and template in uRegrasRelatoriosCliente.

#include <QDialog>

class QDateEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmRelatorioMovimentoContaCliente : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmRelatorioMovimentoContaCliente(QWidget* owner);

  QDateEdit* dtpDataInicial;
  QDateEdit* dtpDataFinal;
  QLineEdit* edCodCliente;
  QPushButton* btBuscaCliente;
  QLabel* lbCliente;
  QPushButton* btConfirma;
  QPushButton* btCancelar;

  int cod_cliente = 0;

  void edCodClienteExit();
  void acBuscaClienteExecute();
  void btConfirmaClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  int emp_;
};
