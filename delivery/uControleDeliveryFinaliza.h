#pragma once
// "Controle Delivery - Finalizar": closes a delivered order. It shows what the
// courier brings back, lets the note, the courier and the payment change, and
// has the kept delivery closing finish the sale before the delivery time is
// written. Tag is 1 when the order was finished.
//
//   auto dlg = TfrmControleDeliveryFinaliza::Cria(this, id_venda, servicos);
//   if (dlg) ExecutaModal(*dlg);
//   if (dlg && dlg->Tag == 1) ...

#include <QDateTime>
#include <QDialog>
#include <memory>
#include <optional>
#include <vector>

#include "uRegrasControleDelivery.h"
#include "uRegrasDeliveryFechamento.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TServicosMenu;
class TfrmControleDeliveryFechamento;

class TfrmControleDeliveryFinaliza : public QDialog {
  Q_OBJECT

 public:
  // The TEF receipt text of the closing; the TEF manager window writes "Sub
  // Totaliza" in it when the manager subtotals while this window is open.
  QPlainTextEdit* MemoCupomTEF;

  // Nothing (after the message) without an open cash register, without an order,
  // or when the order cannot be read. `config` replaces the closing's station
  // settings (tests).
  static std::unique_ptr<TfrmControleDeliveryFinaliza> Cria(
      QWidget* Sender, int id_venda, TServicosMenu* servicos = nullptr,
      std::optional<TConfigFechamentoDelivery> config = std::nullopt);
  ~TfrmControleDeliveryFinaliza() override;

  int id_venda;
  int Tag = 0;
  // The order as read (the row of the finish).
  bool b_taxa_entrega = true;
  QDateTime data_saida;
  std::vector<TEntregadorDelivery> entregadores;
  std::unique_ptr<TfrmControleDeliveryFechamento> fechamento;

  QLineEdit* edObservacoes;
  QPushButton* btAlterarFormaPagamento;
  QComboBox* cbEntregador;
  QLabel* lbEntregador;
  QLabel* lbDataSaida;
  QLabel* lbHoraSaida;
  QLabel* lbSubtotal;
  QLabel* lbDesconto;
  QLabel* lbTroco;
  QLabel* lbTotalReceber;
  QPushButton* btConfirma;
  QPushButton* btCancelar;

  // The courier chosen (0 none).
  int EntregadorEscolhido() const;
  void btAlterarFormaPagamentoClick();
  void btConfirmaClick();
  void btCancelarClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  TfrmControleDeliveryFinaliza(QWidget* Sender, int id_venda, TServicosMenu* servicos);
  bool LePedido();
  void MostraValores();
  void Posta();

  TServicosMenu* servicos_;
};
