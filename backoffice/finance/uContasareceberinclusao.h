#pragma once
// "INCLUSÃO CONTAS A RECEBER": a receivable that does not come from a sale, a
// note sold on credit split into monthly instalments. Opened by "Incluir" of the
// store-credit receivables window, which hands over its authorising user. The
// rules live in TRegrasContasareceberinclusao.

#include <QDialog>
#include <memory>

#include "uRegrasContasareceberinclusao.h"

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TCampoCodigo;

class TfrmContasareceberinclusao : public QDialog {
  Q_OBJECT

 public:
  TfrmContasareceberinclusao(QWidget* owner, int id_usuario_contas_pagar);
  ~TfrmContasareceberinclusao() override;

  std::unique_ptr<TRegrasContasareceberinclusao> regras;

  QDateTimeEdit* dtEmissao;
  QLineEdit* edCodcliente;
  QPushButton* btBuscaCliente;
  QLabel* lbCliente;
  QLineEdit* edconta;
  QPushButton* btBuscaConta;
  QLabel* lbConta;
  QLineEdit* edHistorico;
  QLineEdit* edNota;
  QLineEdit* edValorNota;
  QComboBox* cbEspecie;
  QSpinBox* edQtdPrestacoes;
  QPushButton* btGerarParcelas;
  QTableWidget* grParcelas;
  QLabel* lbTotal;
  QPushButton* btConfirma;
  QPushButton* btCancelar;
  TCampoCodigo* campoCliente;
  TCampoCodigo* campoConta;

  void FormShow();
  void btGerarParcelasClick();
  void btConfirmaClick();

 private:
  void LeCampos();
  void MostraParcelas();
  void Foca(const TRecusaInclusao& r);
};
