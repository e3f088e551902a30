#pragma once
// The edit windows of the chart of accounts and of the bank accounts. The key of
// a new record is the database's: it is shown once the insert returns it, so the
// code on screen is always the code stored.

#include "uCadastroRegistro.h"

class QCheckBox;

class TfrmDetalheConta : public TfrmCadastroRegistro {
  Q_OBJECT
 public:
  TfrmDetalheConta(QWidget* Sender, int id);
  QLineEdit* edCodigo;
  QLineEdit* edDescricao;
  QCheckBox* cxPagar;
  QCheckBox* cxReceber;

 protected:
  void qrCadastroNewRecord() override;
};

class TfrmDetalheContaCorrente : public TfrmCadastroRegistro {
  Q_OBJECT
 public:
  TfrmDetalheContaCorrente(QWidget* Sender, int id);
  QLineEdit* edCodigo;
  QLineEdit* edAgencia;
  QLineEdit* edConta;
  QLineEdit* edBanco;
  QLineEdit* edSaldo;
  QLineEdit* edObservacao;
  QLineEdit* edTitular;

 protected:
  void qrCadastroNewRecord() override;
  void ValidaRegistroFinal() override;
};
