#pragma once
// The held PDV sales of the company, every station's: the one picked is resumed
// by the PDV screen. Tag 1 with the sale's id and company when confirmed; with no
// held sale it shows its message and aborts its own creation.

#include <QDialog>
#include <vector>

#include "uRegrasPDV.h"

class QPushButton;
class QTableWidget;

class TfrmPesquisavendabalcao2 : public QDialog {
  Q_OBJECT

 public:
  TfrmPesquisavendabalcao2(QWidget* sender, const std::vector<TVendaEsperaPDV>& vendas);
  int Tag = 0;
  int id_venda = 0;
  int id_empresa = 0;

  QTableWidget* grVendas;
  QPushButton* btConfirmar;
  QPushButton* btCancelar;
  void btConfirmarClick();

 private:
  std::vector<TVendaEsperaPDV> vendas_;
};
