#pragma once
// The search-and-pick dialog: lists at most 1000 rows of the caller's select,
// searches by a chosen column (from the start of the value, or anywhere in it with
// "Busca por termo parcial"), ordered by the searched column, and gives back one
// column of the picked row.
//
//   TfrmBuscaRegistro dlg(this, "select cid_001, cid_002 from cidades", {0, 1},
//                         {"Código", "Cidade"}, 0, 1, "", 0, 0, false, "");
//   ExecutaModal(dlg);
//   if (dlg.Tag == 1) codigo = dlg.valor_retorno.toInt();
//
// The search term always travels as a bound parameter; the column searched is one
// of the dialog's shown columns.

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TConsultaSQL;
class TTecladoTouch;

class TfrmBuscaRegistro : public QDialog {
  Q_OBJECT

 public:
  // The first open happens here: an error in the caller's SQL reaches the caller.
  TfrmBuscaRegistro(QWidget* Sender, const QString& sql_consulta,
                    const QList<int>& campos_visiveis_grid, const QStringList& descricao_campos,
                    int indice_campo_retorno, int indice_padrao_filtro,
                    const QString& filtro_where, int largura_janela, int altura_janela,
                    bool modo_touch, const QString& order_by);

  QLabel* lbBusca;
  QLineEdit* edBusca;
  QLabel* lbCampoFiltro;
  QComboBox* cbCampoFiltro;
  QCheckBox* ckTermoParcialBusca;
  QPushButton* btPesquisar;
  QTableView* cxGrid1;
  QTableView* cxGrid1DBTableView1;  // the grid's view: the same widget in Qt
  QGroupBox* grTecladoTouch;
  QWidget* pnAjusteEsquerdo;
  TTecladoTouch* kbTeclado;
  QPushButton* btConfirma;
  QPushButton* btCancela;
  TConsultaSQL* qrBusca;

  QString sql;
  QString filtro;
  QString order_by;
  QList<int> campos_visiveis;
  QStringList caption_campos;
  QStringList nomesdb_campos;
  int iretorno = 0;
  int i_where = 0;
  int i_orderby = 0;
  bool f_exec1 = true;
  QVariant valor_retorno;
  int Tag = 0;  // 1 when a row was confirmed

  void MontaConsulta();
  void qrBuscaAfterOpen();
  void AtualizaCaptionsColunas();
  void btPesquisarClick();
  void btConfirmaClick();
  void btCancelaClick();
  void FormShow();
  bool IsGridFocused() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;
};
