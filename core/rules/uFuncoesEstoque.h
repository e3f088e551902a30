#pragma once
// Stock movement and product margins. Every change of stock (a sale, a purchase
// note, a manual entry or exit, a transfer, an adjustment, the return of a
// cancelled sale) goes through MovimentaEstoque: it records the movement, keeps the
// per-sector balance, optionally updates the product's prices, moves the items of a
// combo instead of the combo and, on request, the ingredients of the recipe.
//
// A movement is one unit of work: it runs under a transaction guard, so inside a
// caller's guard (a sale closing) it joins that transaction and outside one it
// commits or rolls back as a whole. Balances change by relative amounts and a
// missing balance row is created by an insert that falls back to the update when
// another station created it first, so stations moving the same item at the same
// moment add up.
//
// TRotinasEstoque works on the connection and company it is given; the free
// functions are the same routines on the main connection for the session's
// company and user.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <optional>

// The margin mat_018 of a product: (price / (cost + recipe cost) - 1) x 100, to
// the cent half to even; none unless both the base and the price are above 0.
std::optional<double> MargemProduto(double preco, double custo, double custoComposicao);

class TRotinasEstoque {
 public:
  // `idUsuario` is the user that stands for "user 0" (the session's).
  TRotinasEstoque(QSqlDatabase conexao, int idEmpresa, int idUsuario);

  // One movement of `quantidade` (positive; the kind gives the sign) of a product
  // (`tipoItem` "M") or an ingredient (any other kind, "C"). `tipoMovimento` "E"
  // adds to the balance, any other kind ("S") subtracts; both codes compare
  // upper-cased. Ids of 0 mean none (written as null; user 0 is the session's
  // user); a sector of 0 keeps the balance in sector 0. An invalid `data` stands
  // for the station's current date and time. `combo` moves the combo's items
  // (each its quantity times `quantidade`) and not the combo itself.
  void MovimentaEstoque(int id, const QString& tipoMovimento, const QString& observacao,
                        double quantidade, int idUsuario, int idVenda, int idVendaItem,
                        const QString& tipoItem, bool movimentaComposicao, int idFornecedor,
                        double valorCusto, double valorVenda, const QDateTime& data,
                        bool atualizaPrecoVenda, bool combo, int idSetor, int idSetorDestino);

  // mat_018 = (price / (cost + recipe cost) - 1) x 100, to the cent half to even,
  // when both the base and the price are above 0.
  void AtualizaMargemProduto(int idMaterial);
  // For every product whose recipe uses the ingredient: the recipe cost into
  // mat_006 and the margin over cost plus recipe cost into mat_018.
  void AtualizaMargemComposicao(int idComposicao);
  // The cost of one unit of the product's recipe; 0 without a recipe.
  double CustoComposicaoProduto(int idMaterial);

 private:
  struct Chaves;
  struct Movimento;
  void MovimentaItem(const Movimento& m, const Chaves& chaves);
  void MovimentaReceita(const Movimento& m, const Chaves& chaves);
  void AtualizaMargens(const QString& ingredientes, const QVariantList& parametros);

  QSqlDatabase conexao_;
  int empresa_;
  int usuario_;
};

// The routines on the main connection, for the session's company and user.
void MovimentaEstoque(int id, const QString& tipoMovimento, const QString& observacao,
                      double quantidade, int idUsuario, int idVenda, int idVendaItem,
                      const QString& tipoItem, bool movimentaComposicao, int idFornecedor,
                      double valorCusto, double valorVenda, const QDateTime& data,
                      bool atualizaPrecoVenda, bool combo, int idSetor, int idSetorDestino);
void AtualizaMargemProduto(int idMaterial);
void AtualizaMargemComposicao(int idComposicao);
double CustoComposicaoProduto(int idMaterial);
