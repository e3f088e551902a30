#pragma once
// "Controle de Fiado / Crediário": the instalments of the part of a sale paid on
// the customer's credit account. The closing creates it with the sale, the
// customer (0 lets the user choose one here) and the credit amount, runs it
// modally and, when Tag is 1, reads id_cliente and cdsParcelasFiado(); the row
// marked parcela_saldo_cliente is covered by the customer's balance and is no
// receivable.

#include <QDialog>

#include "uParcelasFiado.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TfrmVendaFiadoCrediario : public QDialog {
  Q_OBJECT

 public:
  TfrmVendaFiadoCrediario(QWidget* sender, int id_venda, int id_cliente, double valor_fiado);

  int Tag = 0;
  int id_cliente = 0;
  const std::vector<TParcelaFiado>& cdsParcelasFiado() const { return regras.cdsParcelasFiado; }
  TRegrasFiadoCrediario regras;

  QLineEdit* edCliente;
  QPushButton* btBuscaCliente;
  QLabel* lbNomeCliente;
  QLineEdit* edLancamento;
  QLineEdit* edVenda;
  QLineEdit* edDocumento;
  QLineEdit* edValorCrediario;
  QComboBox* cbCondicaoPagamento;
  QLineEdit* edDiaVencimento;
  QTableWidget* cxGridParcelas;
  QLabel* lbTotal;
  QPushButton* btGerarParcelas;
  QPushButton* btConfirmar;
  QPushButton* btCancelar;

  double geraParcelaSaldo(double& valor_contas);
  void btGerarParcelasClick();
  void btConfirmarClick();
  void btCancelarClick();
  void btBuscaClienteClick();
  void edClienteChange();
  void edClienteExit();
  void cbCondicaoPagamentoChange();
  void cxGridParcelasEdit(int linha, int coluna);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void MostraParcelas();
  bool mostrando_ = false;
};
