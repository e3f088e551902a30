#pragma once
// Price labels: the user filters products by reference code or category, unticks
// those not wanted, picks a label layout file and the number of copies, and the
// labels print through the report engine, directly or after a preview.
//
// Every layout reads the label rows `dbEtiqueta`: Codigo, Descricao, Valor,
// Cod_Interno, Empresa, one row per label, each product's copies together.
//
// Layout files are ours ("Relatorios\Etiquetas\*.etq", INI text): section
// [Etiqueta] gives the paper and the label grid, in millimetres,
//   LarguraPapel, AlturaPapel (the sheet, or one label of a roll printer),
//   MargemEsquerda, MargemSuperior, MargemDireita, MargemInferior,
//   Colunas (labels side by side), Largura, Altura (one label),
//   EspacoHorizontal, EspacoVertical (between labels);
// and sections [Elemento1], [Elemento2] ... the elements of one label:
//   Tipo = Texto | Campo | EAN13 | Code128 | QRCode | Linha | Caixa,
//   Campo (a dbEtiqueta field), Texto (with [Campo] marks), X, Y, Largura, Altura,
//   Pontos, Negrito (0/1), Alinhamento = Esquerda | Centro | Direita.
// A file without elements prints the built-in label: the name, the price and the
// EAN-13 barcode of the code (left out when the code is no EAN-13).

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

#include "Relatorio.h"
#include "uFrmModelo.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStandardItemModel;
class QTableView;

// One listed product.
struct TProdutoEtiqueta {
  bool marcado = true;
  int mat_001 = 0;
  int emp_001 = 0;
  QString mat_003, mat_004;
  double mat_008 = 0, valor_tabela2 = 0;
  QString emp_002, emp_003;
};

struct TFiltroEtiqueta {
  bool porCategoria = false;
  QString codigo;      // "Por Produto": mat_004, empty for any
  QVariant categoria;  // "Por Categoria": cat_001, null for "(TODAS)"
  bool somenteAtivos = true;
};

// The company's products of the filter (combos included), by name.
std::vector<TProdutoEtiqueta> FiltraEtiquetas(QSqlDatabase conexao, int empresa, const TFiltroEtiqueta& filtro);

// The label rows of the ticked products, `copias` rows each, product by product;
// `marcados` receives the number of ticked products.
std::shared_ptr<TDadosMemoria> DadosEtiqueta(const std::vector<TProdutoEtiqueta>& produtos, int copias,
                                             int& marcados);
// "R$ " + the price with the station's thousands and decimal separators.
QString ValorEtiqueta(double preco);

// A label layout as read from its file.
struct TModeloEtiqueta {
  double LarguraPapel = 60, AlturaPapel = 40;
  double MargemEsquerda = 2, MargemSuperior = 2, MargemDireita = 2, MargemInferior = 2;
  int Colunas = 1;
  double Largura = 56, Altura = 36;
  double EspacoHorizontal = 0, EspacoVertical = 0;
  std::vector<TElementoRelatorio> Elementos;  // empty: the built-in label
};
// Reads a layout file; a file that cannot be read or describes no sensible label
// throws Exception with the reason.
TModeloEtiqueta LeModeloEtiqueta(const QString& arquivo);
// The report of the label rows laid out by the model (Colunas labels per row).
TRelatorio RelatorioEtiquetas(const TModeloEtiqueta& modelo, const TDadosMemoria& etiquetas);

// The folder of the layout files under the program's folder (created when missing).
QString PastaEtiquetas();

class TfrmEtiquetaProduto : public TfrmModelo {
  Q_OBJECT

 public:
  explicit TfrmEtiquetaProduto(QWidget* owner);

  QRadioButton* rbPorProduto;
  QRadioButton* rbPorCategoria;
  QLineEdit* edCodProduto;
  QPushButton* btBuscaProduto;
  QLabel* lbDescricaoProduto;
  QComboBox* cbCategoria;
  QCheckBox* ckSomenteAtivos;
  QSpinBox* edCopias;
  QCheckBox* ckVisualizar;
  QListWidget* FileListBox1;
  QPushButton* btPesquisar;
  QPushButton* btMarcarTodos;
  QPushButton* btDesmarcarTodos;
  QTableView* grMateriais;
  QStandardItemModel* cdsMateriais;
  QPushButton* btImprimir;
  QPushButton* btCancelar;

  std::vector<TProdutoEtiqueta> produtos;
  bool aberto = false;  // a product list was filtered
  QString NomedoFR3;    // the chosen layout file, full path
  std::shared_ptr<TDadosMemoria> dbEtiqueta;

  void FormCreate();
  void FormShow();
  void btPesquisarClick();
  void btImprimirClick();
  void btCancelarClick();
  void btMarcarTodosClick();
  void btDesmarcarTodosClick();
  void FileListBox1Click();
  void edCodProdutoExit();
  void acBuscaProdutoExecute();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void MostraLista();
  void Marca(bool marcado);
  void FechaLista();
};
