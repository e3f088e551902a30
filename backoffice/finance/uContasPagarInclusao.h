#pragma once
// "Contas a Pagar - Inclusão" launches a supplier's note as monthly
// instalments; "Editar Conta a Pagar" changes one open instalment. Both are
// opened by the payables window, which hands over its authorising user or the
// payable. The rules live in TRegrasContasPagarInclusao and beside it.

#include <QDialog>
#include <memory>

#include "uRegrasContasPagar.h"

class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TCampoCodigo;

class TfrmContasPagarInclusao : public QDialog {
  Q_OBJECT

 public:
  TfrmContasPagarInclusao(QWidget* owner, int id_usuario_contas_pagar);
  ~TfrmContasPagarInclusao() override;

  std::unique_ptr<TRegrasContasPagarInclusao> regras;
  QDateTimeEdit* dtEmissao;
  QLineEdit* edCodFornecedor;
  QPushButton* btBuscaFornecedor;
  QLabel* lbFornecedor;
  QLineEdit* edCodConta;
  QPushButton* btBuscaConta;
  QLabel* lbConta;
  QLineEdit* edNota;
  QLineEdit* edHistorico;
  QLineEdit* edValorNota;
  QComboBox* cbEspecie;
  QComboBox* cbTipoConta;
  QSpinBox* edQtdPrestacoes;
  QPushButton* btGerarParcelas;
  QTableWidget* grParcelas;
  QLabel* lbTotal;
  QPushButton* btConfirma;
  QPushButton* btCancela;
  TCampoCodigo* campoFornecedor;
  TCampoCodigo* campoConta;

  void btGerarParcelasClick();
  void btConfirmaClick();
  void done(int r) override;  // FormClose: the unsaved-data question

 private:
  void LeCampos();
  void MostraParcelas();
  void Foca(const TRecusaContasPagar& r);
};

class TfrmControleContasPagarEditar : public QDialog {
  Q_OBJECT

 public:
  TfrmControleContasPagarEditar(QWidget* owner, int id_cpagar);
  ~TfrmControleContasPagarEditar() override;

  QDateTimeEdit* edData;
  QLineEdit* edFornecedor;
  QPushButton* btBuscaFornecedor;
  QLabel* lbFornecedor;
  QLineEdit* edConta;
  QPushButton* btBuscaConta;
  QLabel* lbConta;
  QLineEdit* edNota;
  QLineEdit* edHistorico;
  QDateEdit* edVencimento;
  QLineEdit* edDocumento;
  QComboBox* cbEspecie;
  QLineEdit* edValor;
  QPushButton* btSalvar;
  QPushButton* btCancelar;
  TCampoCodigo* campoFornecedor;
  TCampoCodigo* campoConta;

  void btSalvarClick();

 private:
  int id_cpagar_;
};
