#pragma once
// The price rules of a sale line: the happy-hour price that replaces the normal
// price in a time window, the weekday promotion of a product (optionally per
// size) for the kind of sale, and the line discount adjusted so that the
// discounted line divides into whole cents per unit.
//
// The weekday, size and sale-kind columns of the statements come from fixed maps
// of ours; every value travels as a parameter.

#include <QSqlDatabase>
#include <QString>
#include <QTime>

class TRotinasPreco {
 public:
  TRotinasPreco(QSqlDatabase conexao, int idEmpresa);

  // True, with the price, when the product's happy hour is on, today's weekday
  // and the kind of sale are ticked and the station's time of day lies in the
  // window (both ends included).
  bool PrecoHappyHour(const QString& tipoVenda, int idMaterial, double& preco);
  // The same on the weekday given (1 Monday to 7 Sunday) at the time given.
  bool PrecoHappyHour(const QString& tipoVenda, int idMaterial, double& preco, int diaSemana,
                      const QTime& hora);

  // True, with the discount and its kind (0 percent, 1 value per unit), when the
  // product's promotion holds today for the kind of sale; the discount is that of
  // the size when sold by size (size codes "", "P", "M", "G", "GG", "E"; any other
  // code has no discount column and gives false).
  bool DescontoPromocao(bool vendidoPorTamanho, const QString& tamanho, const QString& tipoVenda,
                        int idMaterial, double& desconto, int& tipoDesconto);
  bool DescontoPromocao(bool vendidoPorTamanho, const QString& tamanho, const QString& tipoVenda,
                        int idMaterial, double& desconto, int& tipoDesconto, int diaSemana);

 private:
  int DiaSemanaServidor();

  QSqlDatabase conexao_;
  int empresa_;
};

// The weekday suffix of the columns ("seg" ... "dom") of a weekday 1 Monday to
// 7 Sunday; "" outside that range.
QString ColunaDiaSemana(int diaSemana);
// The column suffix of a sale kind: "tipo_mesa" (M), "tipo_comanda" (C),
// "tipo_delivery" (D), "tipo_balcao" (B), any other "tipo_pdv"; case ignored.
QString ColunaTipoVenda(const QString& tipoVenda);

// The discount and total of a line of `quantidade` x `precoUnitario` plus
// `acrescimo`, for discount kind 0 (`descontoInformado` percent of the line),
// 1 (`descontoInformado` per unit) or any other (none), to the cent half to even.
// When the total does not split into whole cents per unit, the difference moves
// from the discount to the total. A quantity of 0 gives no discount.
void CalculaDescontoItem(int tipoDesconto, double& desconto, double& total,
                         double descontoInformado, double quantidade, double precoUnitario,
                         double acrescimo);

// The 70 % rule for a portion of a unit: with the rule on for the kind of sale
// and the product under it, a quantity above 0 and below 0,7 costs 70 % of one
// unit of the product's base price, however small the portion.
bool Regra70pc(bool regraLigada, bool produtoExige, double quantidade);

// The unit price of the line being typed as its quantity changes under that
// rule. While the rule holds the price is base x 0,7 / quantity; as soon as it
// does not, the line goes back to the price it had before the rule raised it
// (the base, a size's or a picked price), never keeping the raised one. A
// value of the product being typed: a new product starts it again.
struct TPreco70pc {
  bool aplicada = false;       // the unit price in force is the rule's
  double valor_sem_regra = 0;  // the price it replaced

  // Sets `valorUnit` for `quantidade`.
  void AlteraQuantidade(double& valorUnit, double precoBase, double quantidade, bool regraLigada,
                        bool produtoExige);
  // A price typed by hand: when it is not the raised one shown, it is the line's
  // own price from then on, also at a quantity of 0,7 or more.
  void AlteraValor(double& valorUnit, double valor);
};

// The rules on the main connection for the session's company.
bool PrecoHappyHour(const QString& tipoVenda, int idMaterial, double& preco);
bool DescontoPromocao(bool vendidoPorTamanho, const QString& tamanho, const QString& tipoVenda,
                      int idMaterial, double& desconto, int& tipoDesconto);
