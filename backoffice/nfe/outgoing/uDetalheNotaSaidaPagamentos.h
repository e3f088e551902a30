#pragma once
// "Nota Fiscal de Saída - Pagamentos": one payment of an outgoing note. A new
// one proposes what the stored note total still lacks. A card paid through an
// integrated terminal asks for its authorisation code, which the NF-e carries
// with the acquirer's CNPJ of the payment form.

#include <vector>

#include "uCadastroRegistro.h"
#include "uRegrasNotaSaida.h"

class QComboBox;
class QLabel;
class QLineEdit;

class TfrmDetalheNotaSaidaPagamentos : public TfrmCadastroRegistro {
  Q_OBJECT

 public:
  TfrmDetalheNotaSaidaPagamentos(QWidget* Sender, int item, int id_nota);

  QLineEdit* edItem;
  QComboBox* cbFormaPagamento;
  QLineEdit* edValor;
  QLabel* lbAutorizacao;
  QLineEdit* edAutorizacao;

  void btSalvarClick() override;
  void btCancelarClick() override;
  // Shows the authorisation only for an integrated card.
  void cbFormaPagamentoChange();
  // The payment form chosen, none when nothing is.
  const TFormaPagamentoNotaSaida* FormaEscolhida();

 protected:
  void qrCadastroNewRecord() override;
  void ValidaRegistroFinal() override;
  void showEvent(QShowEvent* e) override;

 private:
  int id_nota_;
  std::vector<TFormaPagamentoNotaSaida> formas_;
};
