#pragma once
// The list base: a search bar (term, column, "Pesquisar") over a read-only grid,
// and the buttons "Novo" and "Abrir". A double click on the grid opens the row.

#include "uFrmModelo.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class TConsultaSQL;

class TfrmModeloConsulta : public TfrmModelo {
  Q_OBJECT

 public:
  explicit TfrmModeloConsulta(QWidget* parent = nullptr);

  QLabel* lbBusca;
  QLineEdit* edBusca;
  QLabel* lbCampoFiltro;
  QComboBox* cbCampoFiltro;
  QPushButton* btPesquisar;
  QTableView* cxGrid1;
  QTableView* cxGrid1DBTableView1;  // the grid's view: the same widget in Qt
  QPushButton* btNovo;
  QPushButton* btAbrirRegistro;
  TConsultaSQL* qrConsulta;

  // Whether the grid (or an editor inside it) has the focus.
  bool IsGridFocused() const;
  void cxGrid1DBTableView1DblClick();
};
