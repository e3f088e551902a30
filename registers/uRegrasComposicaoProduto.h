#pragma once
// What a product carries beside its own row, apart from any widget: the
// ingredients of its recipe (quantity of the ingredient's unit per unit of
// product), the extras the sale screens offer with it and, for a combo, the
// products it is made of with their line totals.
//
// Rows are written as soon as they are added or removed, while the product is in
// edit. Adding a row that is already there replaces it: the old row goes and the
// new one comes in one transaction, so a failure halfway leaves the product's rows
// as they were.

#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

// A code typed in a code field as a whole number; none for an empty or other text.
std::optional<int> CodigoInteiro(const QString& texto);

// ---- recipe

struct TIngrediente {
  int id = 0;
  QString descricao;
  QString unidade;  // uni_003
  double custo = 0; // valor_custo of one unit
};

// The ingredient of the company with that id, active or not.
std::optional<TIngrediente> BuscaIngrediente(QSqlDatabase conexao, int empresa, int id);

struct TIngredienteProduto {
  TIngrediente ingrediente;
  double quantidade = 0;
  // Cost of the line: unit cost x quantity (0 without a cost).
  double CustoTotal() const;
};

std::vector<TIngredienteProduto> IngredientesProduto(QSqlDatabase conexao, int empresa, int produto);
// A quantity the recipe takes: above 0 and at most 999999.
bool QuantidadeIngredienteValida(std::optional<double> quantidade);
// The ingredient with the quantity, replacing the product's row of it.
void GravaIngredienteProduto(QSqlDatabase conexao, int empresa, int produto, int ingrediente, double quantidade);
void ExcluiIngredienteProduto(QSqlDatabase conexao, int empresa, int produto, int ingrediente);

// ---- extras

struct TOpcionalProduto {
  int id = 0;
  QString descricao;
  double valor = 0;
};

std::optional<TOpcionalProduto> BuscaOpcional(QSqlDatabase conexao, int empresa, int id);
std::vector<TOpcionalProduto> OpcionaisProduto(QSqlDatabase conexao, int empresa, int produto);
// The extra, replacing the product's row of it.
void GravaOpcionalProduto(QSqlDatabase conexao, int empresa, int produto, int opcional);
void ExcluiOpcionalProduto(QSqlDatabase conexao, int empresa, int produto, int opcional);

// ---- combo

// A product that may be a combo item: active and no combo itself.
struct TProdutoCombo {
  int id = 0;        // mat_001
  QString codigo;    // mat_004
  QString descricao; // mat_003
  double custo = 0;  // mat_012
  double venda = 0;  // mat_008
};

// The active product of the company, not a combo, whose reference code is `codigo`.
std::optional<TProdutoCombo> BuscaProdutoCombo(QSqlDatabase conexao, int empresa, const QString& codigo);

struct TItemCombo {
  int idProduto = 0;  // id_produto_combo
  QString codigo, descricao;
  double quantidade = 0;
  double precoCusto = 0;  // line totals
  double precoVenda = 0;
};

std::vector<TItemCombo> ItensCombo(QSqlDatabase conexao, int empresa, int combo);

// What the combo group holds when "insert" is pressed.
struct TEntradaCombo {
  QString codigo;        // as typed
  int idProduto = 0;     // found by the code; 0 for none
  double quantidade = 0;
  double custo = 0;      // unit values
  double venda = 0;
};

enum class CampoCombo { Codigo, Quantidade, Venda };
struct TRecusaCombo {
  QString mensagem;  // shown captioned "ALERTA"
  CampoCombo campo;
  bool limpaEntrada = false;  // the combo inputs are cleared
};

// The checks of an insert, in order, against the combo's current items.
std::optional<TRecusaCombo> VerificaItemCombo(const TEntradaCombo& e, const std::vector<TItemCombo>& itens);
// The item with line totals (unit value x quantity, to the cent).
void GravaItemCombo(QSqlDatabase conexao, int empresa, int combo, const TEntradaCombo& e);
void ExcluiItemCombo(QSqlDatabase conexao, int empresa, int combo, int idProduto);

// The combo's cost and price: the sums of its items' line totals, to the cent.
struct TValoresCombo {
  double custo = 0;
  double venda = 0;
};
TValoresCombo SomaCombo(const std::vector<TItemCombo>& itens);
