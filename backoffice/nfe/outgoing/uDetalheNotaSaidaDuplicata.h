#pragma once
// "Nota Fiscal de Saída - Duplicata": one instalment of an outgoing note. A new
// one is due today for what the stored note total still lacks. The header
// editor opens it modally for a new row (number 0) or an existing one.

#include "uCadastroRegistro.h"

class QDateEdit;
class QLineEdit;

class TfrmDetalheNotaSaidaDuplicata : public TfrmCadastroRegistro {
  Q_OBJECT

 public:
  TfrmDetalheNotaSaidaDuplicata(QWidget* Sender, int item, int id_nota);

  QLineEdit* edNumero;
  QLineEdit* edItem;
  QDateEdit* edVencimento;
  QLineEdit* edValor;

  void btSalvarClick() override;
  void btCancelarClick() override;

 protected:
  void qrCadastroNewRecord() override;
  void ValidaRegistroFinal() override;

 private:
  void MostraVencimento();
  int id_nota_;
  bool mostrando_ = false;
};
