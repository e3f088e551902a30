#pragma once
// "Relatório Curva ABC": the share each product, or each category, takes of a
// period's closed sales, by quantity, profit or sale value, in a grid that
// "Imprimir" prints. Its rules live in TRegrasRelatorioABC.

#include <QDialog>

#include <span>

#include "uRegrasRelatorioABC.h"

class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QPushButton;
class QTableWidget;

// One column of an ABC grid: the field, its heading and how it is written.
struct TColunaABC {
  const char* campo;
  const char* titulo;
  TFormato formato;
};
// Fills the grid with the loaded rows (none when nothing is loaded).
void MostraLinhasABC(QTableWidget& grade, const TDadosMemoria* dados, std::span<const TColunaABC> colunas);

class TfrmRelatorioABC : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmRelatorioABC(QWidget* owner);
  ~TfrmRelatorioABC() override;

  QDateEdit* dtpDataInicial;
  QDateEdit* dtpDataFinal;
  QGroupBox* rgTipoAnalise;
  QButtonGroup* rgTipoAnaliseItens;  // "Quantidade" 0, "Lucro" 1, "Valor de venda" 2
  QGroupBox* rgTipoGrupo;
  QButtonGroup* rgTipoGrupoItens;  // "Produto" 0, "Categoria" 1
  QTableWidget* dbgDados;
  QPushButton* btPesquisar;
  QPushButton* btImprimir;
  QPushButton* btCancelar;

  TRegrasRelatorioABC regras;

  void btPesquisarClick();
  void btImprimirClick();
  void btCancelarClick();
};
