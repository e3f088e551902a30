#pragma once
// "Delivery - Seleção de Entregador": hands an order to a courier (status 6,
// the exit time now) and, when asked, prints the courier's receipt. Tag is 1
// when the order left.
//
//   TfrmControleDeliverySelecaoEntregador dlg(this, id_venda, servicos);
//   ExecutaModal(dlg);
//   if (dlg.Tag == 1) ...

#include <QDialog>
#include <functional>
#include <vector>

#include "uRegrasControleDelivery.h"

class QCheckBox;
class QPushButton;
class QTableWidget;
class TServicosMenu;

class TfrmControleDeliverySelecaoEntregador : public QDialog {
  Q_OBJECT

 public:
  TfrmControleDeliverySelecaoEntregador(QWidget* sender, int id_venda, TServicosMenu* servicos = nullptr);
  ~TfrmControleDeliverySelecaoEntregador() override;

  int id_venda;
  int Tag = 0;
  std::vector<TEntregadorDelivery> entregadores;

  QTableWidget* grdEntregadores;
  QCheckBox* ckImprimirRecibo;
  QPushButton* btConfirma;
  QPushButton* btCancelar;

  // The courier's receipt of the order (the delivery closing's, once, with the
  // courier line); replaced by tests.
  std::function<void(int id_venda)> ImprimeRecibo;

  void btConfirmaClick();
  void btCancelarClick();

 private:
  TServicosMenu* servicos_;
};
