#pragma once
// "Nota Fiscal de Entrada - Documento Referenciado": one document a purchase
// invoice refers to, an NF-e, NFC-e or SAT key or an ECF coupon. The header
// editor opens it modally for a new row (number 0) or an existing one.

#include "uCadastroRegistro.h"

class QComboBox;
class QLineEdit;

class TfrmDetalheNotaEntradaDocReferenciado : public TfrmCadastroRegistro {
  Q_OBJECT

 public:
  TfrmDetalheNotaEntradaDocReferenciado(QWidget* Sender, int id_nota, int id_tabela);

  QLineEdit* edItem;
  QComboBox* cbTipoDoc;
  QLineEdit* edChave;
  QLineEdit* edNumeroECF;
  QLineEdit* edNumeroCupom;

  void btSalvarClick() override;
  void btCancelarClick() override;

 protected:
  void qrCadastroNewRecord() override;
  void ValidaRegistroFinal() override;

 private:
  int id_nota_;
};
