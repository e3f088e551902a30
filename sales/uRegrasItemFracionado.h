#pragma once
// The charging rules of a fractional item (two to four products sharing one sold
// item, a half-and-half pizza), without widgets: the parts, their quantities
// (1 / n), unit prices and shares of the item's value by the largest-value rule
// and the 70 % rule for parts of different categories.
//
//   TRegrasItemFracionado r(true, false);          // largest value, no 70 %
//   r.Adiciona(parte40); r.Adiciona(parte30);      // both charged 40,00, share 20,00
//   r.ValorItem();                                  // 40,00

#include <QString>
#include <vector>

struct TParteFracionada {
  int nro_item = 0;
  int id_material = 0;
  double quantidade = 1;
  QString descricao;
  double valor_unit = 0;
  QString tamanho_desc;
  QString tamanho;
  double valor_fracionado = 0;  // the part's share: the line total the caller stores
  int cod_impressora = 0;
  QString observacao;
  QString cod_ref;
  int id_categoria = 0;
  double valor_unit_ref = 0;  // the unit price when the part was added
  bool b_70pc_valor_unit = false;
};

class TRegrasItemFracionado {
 public:
  static constexpr int kMaximoPartes = 4;

  TRegrasItemFracionado(bool b_item_maior_valor, bool b_70pc_categoria_diferente);

  std::vector<TParteFracionada> cdsItens;
  // The composition's size, chosen once and given to every part.
  QString tamanho, tamanho_desc;
  bool b_item_maior_valor;
  bool b_70pc_categoria_diferente;

  // The refusal's message, or empty when the part was appended (with its
  // reference price, the composition's size) and every part recomputed.
  QString Adiciona(TParteFracionada parte);
  // Removes the part at `indice` (0-based) and recomputes.
  void Remove(int indice);
  // Recomputes numbers, quantities, sizes, unit prices and shares.
  void rateiaValores();
  // Parts of more than one category are charged 70 % of their reference price for
  // their fraction; then rateiaValores.
  void valida70pc();
  // The item's value V: the largest unit price under the largest-value rule alone,
  // else the average unit price rounded to the cent, halves to even.
  double ValorItem() const { return valor_item_; }
  // The refusal of a confirmation, or empty.
  QString Confirma() const;

 private:
  bool flag_rateio = true;
  double valor_item_ = 0;
};

// Two decimals, halves to even (18.335 -> 18.34, 18.325 -> 18.32).
double ArredondaMetadePar(double valor);
