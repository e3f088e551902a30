#pragma once
// The price readjustment: raises the cash price, the term price or the cost of
// the chosen products by one percentage (or derives a price from the cost and the
// margin), lists them with their current and new values for unticking or
// correcting, and writes the ticked ones.
//
// The rules are widget-free below: the six formulas, the filter, the checks of
// "Confirma" (all rows before anything is written) and the write, which is one
// statement in one transaction, so a refused or failed batch changes nothing.

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

#include "uFrmModelo.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

// The adjustment types in the order of "Tipo de ajuste:".
enum class TTipoAjuste {
  Venda = 0,             // "Preço de venda"
  Prazo = 1,             // "Preço de venda a prazo"
  Custo = 2,             // "Preço de custo"
  VendaPeloCusto = 3,    // "Preço de venda com base no preço de custo"
  PrazoPeloCusto = 4,    // "Preço de venda a prazo com base no preço de custo"
  CustoMantemMargem = 5, // "Preço de custo mantendo margem para venda"
};
// The captions of the types, in order.
const QStringList& TiposAjuste();

struct TValoresReajuste {
  double custo = 0, venda = 0, prazo = 0;
};
// The new cost, cash price and term price of a product with `percentual` (10 is
// a factor of 1.10), each rounded to the cent.
TValoresReajuste CalculaReajuste(TTipoAjuste tipo, double percentual, double custo, double venda, double prazo,
                                 double margem);

// One listed product.
struct TLinhaReajuste {
  bool marcado = true;
  int mat_001 = 0;
  int emp_001 = 0;
  QString cod_ref;
  QString descricao;
  double valor_custo = 0, valor_venda = 0, valor_venda2 = 0, margem = 0;
  double custo_composicao = 0;  // mat_006, part of the margin's base
  double valor_custo_reajustado = 0, valor_venda_reajustado = 0, valor_prazo_reajustado = 0;
};

struct TFiltroReajuste {
  TTipoAjuste tipo = TTipoAjuste::Venda;
  double percentual = 0;
  QString codigo;        // mat_004; empty for any
  QVariant categoria;    // cat_001; null for "(TODAS)"
  bool somenteAtivos = false;
};

// The company's non-combo products of the filter, by name, with their new values.
std::vector<TLinhaReajuste> FiltraReajuste(QSqlDatabase conexao, int empresa, const TFiltroReajuste& filtro);

// The check of "Confirma" over every ticked row: a new cash price below 0.01
// (and, for the types that change or carry it, a term price below 0.01) refuses
// the whole batch with the product's name; no ticked row is refused too.
std::optional<QString> VerificaReajuste(const std::vector<TLinhaReajuste>& linhas, TTipoAjuste tipo);

// Writes the ticked rows: cash price, cost, term price and margin. The margin of
// a product whose price or cost changed is recomputed over the new values (cost
// plus recipe cost), so it keeps describing the price; otherwise the row's margin
// (as read or corrected) is written. One statement, one transaction. Returns the
// rows written.
int GravaReajuste(QSqlDatabase conexao, int empresa, const std::vector<TLinhaReajuste>& linhas);

// The check of a corrected row: a value below 0 or a missing one.
std::optional<QString> VerificaValoresLinha(const std::vector<std::optional<double>>& valores);

class TfrmProdutoReajustePreco : public TfrmModelo {
  Q_OBJECT

 public:
  // Refused (nullptr, after the message) without the user's right to the product
  // register: the readjustment rewrites the same prices.
  static std::unique_ptr<TfrmProdutoReajustePreco> Cria(QWidget* owner);
  explicit TfrmProdutoReajustePreco(QWidget* owner);

  QLineEdit* edCodProduto;
  QPushButton* btBuscaProduto;
  QLabel* lbDescricaoProduto;
  QComboBox* cbTipoAjuste;
  QDoubleSpinBox* edAjuste;
  QComboBox* cbCategoria;
  QCheckBox* ckSomenteAtivos;
  QPushButton* btPesquisar;
  QTableView* grMateriais;
  QStandardItemModel* cdsMateriais;
  QGroupBox* gbAlterarValores;
  QLineEdit* edMargem;
  QLineEdit* edValorCusto;
  QLineEdit* edValorVenda;
  QLineEdit* edValorPrazo;
  QPushButton* btEditarItem;
  QPushButton* btSalvarItem;
  QPushButton* btCancelarItem;
  QPushButton* btConfirma;
  QPushButton* btCancela;

  // The working list (empty until a filter ran).
  std::vector<TLinhaReajuste> linhas;
  bool filtrado = false;
  TTipoAjuste tipo_filtrado = TTipoAjuste::Venda;
  int linha_editada = -1;  // the row in edit, -1 while browsing

  void btPesquisarClick();
  void btConfirmaClick();
  void btCancelaClick();
  void btEditarItemClick();
  void btSalvarItemClick();
  void btCancelarItemClick();
  void acBuscaProdutoExecute();
  void edCodProdutoExit();
  void dsMateriaisStateChange();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void MostraLista();
  void MostraLinha(int linha);
  void LeMarcas();
  int LinhaAtual() const;
};
