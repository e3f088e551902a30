#pragma once
// "Relatórios de estoque": thirteen reports on stock, its movements, the
// compositions, the products' fiscal data and prices, the inventory and the
// purchase invoice lines. The user picks a report and the filters it enables and
// either previews its template ("Impressão") or writes its rows to a spreadsheet
// ("Arquivo Excel"). The rules live in TRegrasRelatorioEstoque.

#include <QDialog>

#include "uRegrasRelatorioEstoque.h"

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfrmRelatorioEstoque : public QDialog {
  Q_OBJECT

 public:
  TfrmRelatorioEstoque(QWidget* owner, int indice_relatorio);

  QComboBox* cbRelatorio;
  QDateEdit* dtpDataInicial;
  QDateEdit* dtpDataFinal;
  QGroupBox* grFiltroCategoria;
  QRadioButton* ckTodasCategoria;
  QRadioButton* ckCategoria;
  QComboBox* cbCategoria;
  QGroupBox* grFiltroTipoMovimento;
  QGroupBox* rgTipoMovimento;
  QButtonGroup* rgTipoMovimentoItens;  // "Todos" 0, "Entrada" 1, "Saída" 2
  QLineEdit* edCodFornecedor;
  QPushButton* btBuscaFornecedor;
  QLabel* lbFornecedor;
  QGroupBox* grFiltroSetor;
  QRadioButton* ckTodosSetor;
  QRadioButton* ckSetor;
  QComboBox* cbSetor;
  QGroupBox* grSituacoes;
  QGroupBox* rgSituacoes;
  QButtonGroup* rgSituacoesItens;  // "Positivo" 0, "Negativo" 1, "Zerado" 2
  QGroupBox* rgTipoGeracaoRelatorio;
  QButtonGroup* rgTipoGeracaoRelatorioItens;  // "Impressão" 0, "Arquivo Excel" 1
  QPushButton* btConfirma;
  QPushButton* btCancelar;

  int cod_fornecedor_filtro = 0;

  TRegrasRelatorioEstoque regras;

  void cbRelatorioChange();
  void edCodFornecedorExit();
  void acBuscaFornecedorExecute();
  void btConfirmaClick();
  void btCancelarClick();

  TFiltrosEstoque LeFiltros() const;
};
