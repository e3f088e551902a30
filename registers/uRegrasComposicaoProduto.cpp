/*
 * Reads and writes the rows that hang on a product: recipe ingredients, extras and combo items.
 * For each kind, one function finds a candidate, one lists the product's rows, one stores a row
 * and one deletes it, with the company part of the key throughout. Storing deletes the row with
 * the same key and then inserts the new one inside a TransacaoBanco. Combo rows hold line totals,
 * which SomaCombo adds up, so a change to how GravaItemCombo computes them also changes the
 * combo's cost and price.
 */
#include "uRegrasComposicaoProduto.h"

#include <QVariantList>

#include "Funcao_DB.h"
#include "Transacao.h"
#include "uDinheiro.h"

// Outer spaces are dropped before parsing, so " 12 " gives 12, while "12a", an empty text or a
// number too large for an int gives no value. A sign is accepted, so "-5" gives -5.
std::optional<int> CodigoInteiro(const QString& texto) {
  bool ok = false;
  const int v = texto.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return v;
}

// ---- recipe

std::optional<TIngrediente> BuscaIngrediente(QSqlDatabase conexao, int empresa, int id) {
  TQuery q(std::move(conexao));
  // The left join keeps an ingredient whose unit row is missing; it comes back with no unit text
  // instead of not being found.
  if (!AbreSQL(q,
               QStringLiteral("select c.id_composicao, c.descricao, u.uni_003, c.valor_custo from composicao c "
                              "left join unidades u on u.uni_001 = c.id_unidade and u.emp_001 = c.id_empresa "
                              "where c.id_composicao = :id and c.id_empresa = :emp"),
               {id, empresa}))
    return std::nullopt;
  return TIngrediente{q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsString(),
                      q.Fields(3).AsFloat()};
}

// Not rounded here: a cost of 0.333 and a quantity of 2 give 0.666.
double TIngredienteProduto::CustoTotal() const { return ingrediente.custo * quantidade; }

// The rows come by ingredient id, with the unit cost read from composicao at this moment. The
// recipe row stores just the quantity, so a later change of an ingredient's cost shows in every
// recipe that uses it.
std::vector<TIngredienteProduto> IngredientesProduto(QSqlDatabase conexao, int empresa, int produto) {
  TQuery q(std::move(conexao));
  AbreSQL(q,
          QStringLiteral("select c.id_composicao, c.descricao, u.uni_003, c.valor_custo, mc.quantidade "
                         "from materiais_composicao mc "
                         "join composicao c on c.id_composicao = mc.id_composicao and c.id_empresa = mc.id_empresa "
                         "left join unidades u on u.uni_001 = c.id_unidade and u.emp_001 = c.id_empresa "
                         "where mc.id_material = :produto and mc.id_empresa = :emp order by c.id_composicao"),
          {produto, empresa});
  std::vector<TIngredienteProduto> linhas;
  // The braces follow the column order of the select: the inner group fills TIngrediente, the
  // fifth column is the quantity. A product without a recipe yields an empty vector.
  for (; !q.Eof(); q.Next())
    linhas.push_back({{q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsString(), q.Fields(3).AsFloat()},
                      q.Fields(4).AsFloat()});
  return linhas;
}

// The optional is tested first, so it is never read while empty. 0 is refused, 999999 is accepted
// and 999999.5 is refused; a NaN also fails the comparisons.
bool QuantidadeIngredienteValida(std::optional<double> quantidade) {
  return quantidade && *quantidade > 0 && *quantidade <= 999999;
}

void GravaIngredienteProduto(QSqlDatabase conexao, int empresa, int produto, int ingrediente, double quantidade) {
  // Opened before the delete, so that the delete and the insert stand or fall together; without
  // it, a failed insert would lose the old quantity.
  TransacaoBanco t(conexao);
  ExecutaSQLParametros(conexao,
                       QStringLiteral("delete from materiais_composicao where id_material = :id_material and "
                                      "id_empresa = :id_empresa and id_composicao = :id_composicao"),
                       {produto, empresa, ingrediente});
  // The values are given in the order the placeholders appear in the text. Here the quantity comes
  // third and the ingredient last, unlike in the delete above.
  ExecutaSQLParametros(conexao,
                       QStringLiteral("insert into materiais_composicao (id_material, id_empresa, quantidade, "
                                      "id_composicao) values (:id_material, :id_empresa, :quantidade, :id_composicao)"),
                       {produto, empresa, quantidade, ingrediente});
  t.Commit();
}

void ExcluiIngredienteProduto(QSqlDatabase conexao, int empresa, int produto, int ingrediente) {
  ExecutaSQLParametros(std::move(conexao),
                       QStringLiteral("delete from materiais_composicao where id_material = :id_material and "
                                      "id_empresa = :id_empresa and id_composicao = :id_composicao"),
                       {produto, empresa, ingrediente});
}

// ---- extras

std::optional<TOpcionalProduto> BuscaOpcional(QSqlDatabase conexao, int empresa, int id) {
  // The value found here is for the caller to show; GravaOpcionalProduto stores no price in the
  // link row.
  TQuery q(std::move(conexao));
  if (!AbreSQL(q,
               QStringLiteral("select id_opcional, descricao, valor from opcional where id_opcional = :id and "
                              "id_empresa = :emp"),
               {id, empresa}))
    return std::nullopt;
  return TOpcionalProduto{q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsFloat()};
}

// Description and value come from opcional through the join, so a changed extra shows its new
// value for every product that offers it.
std::vector<TOpcionalProduto> OpcionaisProduto(QSqlDatabase conexao, int empresa, int produto) {
  TQuery q(std::move(conexao));
  AbreSQL(q,
          QStringLiteral("select o.id_opcional, o.descricao, o.valor from materiais_opcional mo "
                         "join opcional o on o.id_opcional = mo.id_opcional and o.id_empresa = mo.id_empresa "
                         "where mo.id_material = :produto and mo.id_empresa = :emp order by o.id_opcional"),
          {produto, empresa});
  std::vector<TOpcionalProduto> linhas;
  for (; !q.Eof(); q.Next()) linhas.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsFloat()});
  return linhas;
}

// The link row is written with nothing but its three key columns, so adding an extra that is
// already there ends with the same single link.
void GravaOpcionalProduto(QSqlDatabase conexao, int empresa, int produto, int opcional) {
  TransacaoBanco t(conexao);
  ExecutaSQLParametros(conexao,
                       QStringLiteral("delete from materiais_opcional where id_material = :id_material and "
                                      "id_empresa = :id_empresa and id_opcional = :id_opcional"),
                       {produto, empresa, opcional});
  ExecutaSQLParametros(conexao,
                       QStringLiteral("insert into materiais_opcional (id_material, id_empresa, id_opcional) "
                                      "values (:id_material, :id_empresa, :id_opcional)"),
                       {produto, empresa, opcional});
  t.Commit();
}

void ExcluiOpcionalProduto(QSqlDatabase conexao, int empresa, int produto, int opcional) {
  ExecutaSQLParametros(std::move(conexao),
                       QStringLiteral("delete from materiais_opcional where id_material = :id_material and "
                                      "id_empresa = :id_empresa and id_opcional = :id_opcional"),
                       {produto, empresa, opcional});
}

// ---- combo

std::optional<TProdutoCombo> BuscaProdutoCombo(QSqlDatabase conexao, int empresa, const QString& codigo) {
  TQuery q(std::move(conexao));
  // A null utiliza_combo counts as not a combo. Leaving combos out keeps one combo from being
  // nested in another, and the lowest mat_001 wins if several products share the code. The code is
  // compared as passed, without trimming.
  if (!AbreSQL(q,
               QStringLiteral("select mat_001, mat_004, mat_003, mat_012, mat_008 from materiais where "
                              "emp_001 = :emp and mat_004 = :codigo and sit_001 = 4 and "
                              "not coalesce(utiliza_combo, false) order by mat_001 limit 1"),
               {empresa, codigo}))
    return std::nullopt;
  return TProdutoCombo{q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsString(), q.Fields(3).AsFloat(),
                       q.Fields(4).AsFloat()};
}

// The two prices are totals for the item's whole quantity, as stored by GravaItemCombo, not the
// product's current unit prices. The id after the name in the ordering keeps products of equal
// name in a fixed order.
std::vector<TItemCombo> ItensCombo(QSqlDatabase conexao, int empresa, int combo) {
  TQuery q(std::move(conexao));
  AbreSQL(q,
          QStringLiteral("select c.id_produto_combo, m.mat_004, m.mat_003, c.quantidade, c.preco_custo, c.preco_venda "
                         "from materiais_combo c "
                         "join materiais m on m.mat_001 = c.id_produto_combo and m.emp_001 = c.id_empresa "
                         "where c.id_material = :combo and c.id_empresa = :emp order by m.mat_003, c.id_produto_combo"),
          {combo, empresa});
  std::vector<TItemCombo> itens;
  for (; !q.Eof(); q.Next())
    itens.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsString(), q.Fields(3).AsFloat(),
                     q.Fields(4).AsFloat(), q.Fields(5).AsFloat()});
  return itens;
}

// The first failing check decides the message and the field. Nothing is read from the database:
// the duplicate check is only as fresh as the items passed in.
std::optional<TRecusaCombo> VerificaItemCombo(const TEntradaCombo& e, const std::vector<TItemCombo>& itens) {
  if (e.codigo.trimmed().isEmpty() || e.idProduto <= 0)
    return TRecusaCombo{QStringLiteral("O CAMPO PRODUTO É OBRIGATÓRIO!"), CampoCombo::Codigo};
  // Written as a negated comparison so that a NaN is refused together with zero and negative
  // quantities.
  if (!(e.quantidade > 0))
    return TRecusaCombo{QStringLiteral("O CAMPO QUANTIDADE É OBRIGATÓRIO!"), CampoCombo::Quantidade};
  // Compared in cents, so a price such as 0.004 counts as none. The unit cost is not checked, and
  // a combo item may have a cost of 0.
  if (!(EmCentavos(e.venda) > 0))
    return TRecusaCombo{QStringLiteral("O CAMPO VALOR DE VENDA É OBRIGATÓRIO!"), CampoCombo::Venda};
  // Products are matched by id, not by the typed code. This is the one refusal that sets
  // limpaEntrada; the others leave the inputs for the user to complete.
  for (const TItemCombo& i : itens)
    if (i.idProduto == e.idProduto)
      return TRecusaCombo{QStringLiteral("ESSE PRODUTO JÁ FOI ADICIONADO, POR FAVOR INSIRA OUTRO PRODUTO!"),
                          CampoCombo::Codigo, true};
  return std::nullopt;
}

void GravaItemCombo(QSqlDatabase conexao, int empresa, int combo, const TEntradaCombo& e) {
  // The check above looked at the rows this window read; a row another station
  // wrote since is replaced rather than failing the insert on the key.
  TransacaoBanco t(conexao);
  ExecutaSQLParametros(conexao,
                       QStringLiteral("delete from materiais_combo where id_material = :id_material and "
                                      "id_empresa = :id_empresa and id_produto_combo = :id_produto_combo"),
                       {combo, empresa, e.idProduto});
  // The sale total comes before the cost total here, the reverse of the select in ItensCombo.
  // Rounding follows the multiplication: 3 units at 0.333 give 0.999, stored as 1.00, where
  // rounding the unit price first would give 0.99.
  ExecutaSQLParametros(conexao,
                       QStringLiteral("insert into materiais_combo (id_material, id_empresa, id_produto_combo, "
                                      "quantidade, preco_venda, preco_custo) values (:id_material, :id_empresa, "
                                      ":id_produto_combo, :quantidade, :preco_venda, :preco_custo)"),
                       {combo, empresa, e.idProduto, e.quantidade, ArredondaDinheiro(e.venda * e.quantidade),
                        ArredondaDinheiro(e.custo * e.quantidade)});
  t.Commit();
}

void ExcluiItemCombo(QSqlDatabase conexao, int empresa, int combo, int idProduto) {
  ExecutaSQLParametros(std::move(conexao),
                       QStringLiteral("delete from materiais_combo where id_material = :id_material and "
                                      "id_empresa = :id_empresa and id_produto_combo = :id_produto_combo"),
                       {combo, empresa, idProduto});
}

// Adds whole cents so that binary fractions cannot build up over many items: 7.50 and 2.25 become
// 750 + 225 = 975, returned as 9.75. Quantities are not applied again, since the prices are
// already line totals. No items give 0 for both.
TValoresCombo SomaCombo(const std::vector<TItemCombo>& itens) {
  long long custo = 0, venda = 0;
  for (const TItemCombo& i : itens) {
    custo += EmCentavos(i.precoCusto);
    venda += EmCentavos(i.precoVenda);
  }
  return {custo / 100.0, venda / 100.0};
}
