#pragma once
// "Nota Fiscal de Entrada - Duplicata": one instalment of a purchase invoice. A
// new one is due today for what the stored note total still lacks. The header
// editor opens it modally for a new row (number 0) or an existing one.

#include "uCadastroRegistro.h"

class QDateEdit;
class QLineEdit;

class TfrmDetalheNotaEntradaDuplicata : public TfrmCadastroRegistro {
  Q_OBJECT

 public:
  TfrmDetalheNotaEntradaDuplicata(QWidget* Sender, int id_nota, int id_tabela);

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
