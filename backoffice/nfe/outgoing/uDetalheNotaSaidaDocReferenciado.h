#pragma once
// "Nota Fiscal de Saída - Documento Referenciado": one document an outgoing note
// refers to, an NF-e, NFC-e or SAT key or an ECF coupon. The header editor opens
// it modally for a new row (number 0) or an existing one.

#include "uCadastroRegistro.h"

class QComboBox;
class QLineEdit;

class TfrmDetalheNotaSaidaDocReferenciado : public TfrmCadastroRegistro {
  Q_OBJECT

 public:
  TfrmDetalheNotaSaidaDocReferenciado(QWidget* Sender, int item, int id_nota);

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
