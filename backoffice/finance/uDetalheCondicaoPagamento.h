#pragma once
// The edit window of a payment term and its rows. The rows are kept in memory
// while the term is edited ("Gerar parcelas" makes them) and written with the
// header in one transaction, so a failure leaves neither. A new term's code
// comes from the number allocator when it is saved, so two stations saving new
// terms at once never get the same one.

#include <vector>

#include "uCadastroRegistro.h"
#include "uRegrasCondicaoPagamento.h"

class QCheckBox;
class QTableWidget;

class TfrmDetalheCondicaoPagamento : public TfrmCadastroRegistro {
  Q_OBJECT
 public:
  TfrmDetalheCondicaoPagamento(QWidget* Sender, int id);
  QLineEdit* edCodigo;
  QLineEdit* edDescricao;
  QLineEdit* edNumeroParcelas;
  QLineEdit* edPeriodicidade;
  QCheckBox* cxPossuiEntrada;
  QPushButton* btGerarParcelas;
  QTableWidget* grParcelas;

  // The rows as they will be written.
  std::vector<TParcelaCondicao> parcelas;

  void btGerarParcelasClick();
  void btSalvarClick() override;
  void btCancelarClick() override;

 protected:
  void qrCadastroNewRecord() override;
  void ValidaRegistroFinal() override;
  void qrCadastroAfterScroll() override;

 private:
  void MostraParcelas();
  void Foca(CampoCondicao campo);
  void HabilitaGerar();
};
