#pragma once
// "Vendas anteriores": the lines of a customer's earlier delivery orders,
// newest order first, to tick and bring into the order being edited. The caller
// reads Tag (1 confirmed) and the two arrays; the editor makes the copy.
//
//   auto dlg = TfrmControleDeliveryVendaAnterior::Cria(this, id_cliente, id_venda);
//   if (dlg) ExecutaModal(*dlg);

#include <memory>
#include <vector>

#include "uFrmModelo.h"
#include "uRegrasVendaAnterior.h"

class QLabel;
class QPushButton;
class QTableWidget;

class TfrmControleDeliveryVendaAnterior : public TfrmModelo {
  Q_OBJECT

 public:
  // Nothing (after "Não existem vendas anteriores para este cliente!") when the
  // customer has no earlier lines.
  static std::unique_ptr<TfrmControleDeliveryVendaAnterior> Cria(QWidget* sender, int id_cliente,
                                                                 int id_venda_atual);
  ~TfrmControleDeliveryVendaAnterior() override;

  int Tag = 0;
  std::vector<TLinhaVendaAnterior> linhas;
  std::vector<ItemVenda> ItensSelecionados;
  std::vector<ItemVenda> ItensSelecionadosFracionados;

  QLabel* lbCliente;
  QTableWidget* grdItens;  // a group row per order, then its lines with a tick
  QPushButton* btConfirma;
  QPushButton* btCancelar;

  // Ticks (or unticks) the listed line `i` of `linhas`.
  void Marca(size_t i, bool marcado);
  void btConfirmaClick();
  void btCancelarClick();

 private:
  explicit TfrmControleDeliveryVendaAnterior(QWidget* sender);
  void Monta();
  std::vector<int> linhaGrade_;  // grid row of each listed line
};
