#pragma once
// The rules of the touch counter's item dialogs, apart from their widgets: the
// net weight and total of a weight typed by hand, and the optionals picked for
// the next line (one of each, kept in type and description order).

#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

// An optional (extra) of a product.
struct TOpcionalVenda {
  int id_opcional = 0;
  QString descricao;
  double valor = 0;
  int tipo = 0;  // 0 general, 1 "Massas" ... 5 "Coberturas"
};

// The weight dialog: the weight typed, the product's tare and price per kilogram.
struct TPesoManual {
  double peso = 0;
  double tara = 0;
  double preco = 0;
  // Net weight.
  double quantidade() const { return peso - tara; }
  // Total to pay.
  double resultado() const { return (peso - tara) * preco; }
  // The refusal of the confirmation, in the order the dialog checks; nothing
  // when it may close confirmed.
  std::optional<QString> Recusa() const;
};

// A weight as typed on the dialog's keypad: "." (or ",") before the decimals.
std::optional<double> LePesoDigitado(const QString& texto);

// The optionals picked for one line.
class TSelecaoOpcionais {
 public:
  std::vector<TOpcionalVenda> Itens;  // by type, then description

  // "Opcional já adicionado!" when it is in the selection already.
  std::optional<QString> Adiciona(const TOpcionalVenda& opcional);
  void Remove(size_t indice);
  double Total() const;  // total_opcionais
};

// The active optionals of a product, by description; none for product 0.
std::vector<TOpcionalVenda> OpcionaisAtivosProduto(QSqlDatabase conexao, int id_empresa, int id_material);
// Those of one type; every one with no type given.
std::vector<TOpcionalVenda> FiltraOpcionais(const std::vector<TOpcionalVenda>& opcionais, std::optional<int> tipo);
