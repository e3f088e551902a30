#pragma once
// "Pesquisa Vendas Balcão": the held counter sales of the company (every
// station's), the last one current. "Finalizar Venda" (or a double click) asks
// and takes the chosen sale up for this station; "Cancelar" leaves. Tag is 1
// when a sale was taken; the caller reads ven_001.

#include <QDialog>
#include <QString>

class QPushButton;
class QTableView;
class TConsultaSQL;

class TfrmPesquisavendabalcao1 : public QDialog {
  Q_OBJECT

 public:
  // `terminal`: the station that takes the sale up.
  TfrmPesquisavendabalcao1(QWidget* sender, const QString& terminal);

  int Tag = 0;
  int ven_001 = 0;  // the sale taken up
  int emp_001 = 0;

  TConsultaSQL* qrVendas;
  QTableView* grVendas;
  QPushButton* btFinalizarVenda;
  QPushButton* btCancelar;

  int Linhas() const;
  void PosicionaLinha(int linha);
  void btFinalizarVendaClick();
  void btCancelarClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Abre();
  QString terminal_;
};
