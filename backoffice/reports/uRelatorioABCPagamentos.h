#pragma once
// The ABC curve of payments: the share each payment form takes of the
// payments of a period's closed sales, in a grid that "Imprimir" prints. Its
// rules live in TRegrasRelatorioABC.

#include <QDialog>

#include "uRegrasRelatorioABC.h"

class QDateEdit;
class QPushButton;
class QTableWidget;

class TfrmRelatorioABCPagamentos : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmRelatorioABCPagamentos(QWidget* owner);
  ~TfrmRelatorioABCPagamentos() override;

  QDateEdit* dtpDataInicial;
  QDateEdit* dtpDataFinal;
  QTableWidget* dbgDados;
  QPushButton* btPesquisar;
  QPushButton* btImprimir;
  QPushButton* btCancelar;

  TRegrasRelatorioABC regras;

  void btPesquisarClick();
  void btImprimirClick();
  void btCancelarClick();
};
