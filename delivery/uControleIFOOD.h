#pragma once
// The iFood order window: the orders waiting on the marketplace, the lines and
// options of the current one matched against the registers, and the buttons that
// renew the token, poll, confirm (the order becomes a delivery sale) or reject.
// A thin form over TControleIFOODRegras, which holds every rule and message.
//
// The marketplace calls keep the window's events running while they wait, so the
// form is busy during an action: its buttons are off, a second click or the
// closing of the window waits for the action to end.

#include <QString>
#include <functional>
#include <memory>

#include "uFrmModelo.h"
#include "uIFoodAPI.h"

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QTreeView;
class TControleIFOODRegras;

class TfrmControleIFOOD : public TfrmModelo {
  Q_OBJECT

 public:
  // `tokenMonitor`: the delivery monitor's token; the window starts with it and
  // writes every new token back (may be null).
  TfrmControleIFOOD(TConfiguracaoIFood configuracao, QString* tokenMonitor, QWidget* parent = nullptr);
  ~TfrmControleIFOOD() override;

  QLabel* lbToken;       // "TOKEN:"
  QLabel* lbTokenValor;  // the token, masked
  QTableView* grdPedidos;
  QTreeView* grdProdutos;
  QPushButton* btVerificarToken;
  QPushButton* btConsultarPedidos;
  QPushButton* btConfirmarPedido;
  QPushButton* btRejeitarPedido;

  TControleIFOODRegras& Regras() { return *regras_; }
  // The order row of grdPedidos that is current (-1: none).
  int PedidoAtual() const;
  bool Ocupado() const { return ocupado_; }

  void btVerificarTokenClick();
  void btConsultarPedidosClick();
  void btConfirmarPedidoClick();
  void btRejeitarPedidoClick();
  // The first showing: the poll runs once the window is on screen.
  void FormShow();
  // Esc and the closing box wait for a running action.
  void reject() override;

 protected:
  void showEvent(QShowEvent* evento) override;
  void closeEvent(QCloseEvent* evento) override;

 private:
  // Runs one action with the buttons off; refused while another one runs.
  void Executa(const std::function<void()>& acao);
  void AtualizaPedidos(int linha);
  void AtualizaProdutos();
  void AtualizaToken();

  std::unique_ptr<TControleIFOODRegras> regras_;
  QStandardItemModel* mdPedidos;
  QStandardItemModel* mdProdutos;
  bool ocupado_ = false;
  bool mostrada_ = false;
};
