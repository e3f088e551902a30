/*
 * Runs a stock movement as a chain of SQL statements on one connection. MovimentaEstoque reads the
 * company's switches, fills a Movimento and hands it to MovimentaItem, once or for each item of a
 * combo. MovimentaItem records the movement, stores new prices and costs, shifts the sector
 * balance and only then recalculates margins, because the margin statements read the prices and
 * costs just written. MovimentaReceita repeats the record and balance steps for a product's
 * ingredients. The free functions at the end do the same work through an object built from the
 * session.
 */
#include "uFuncoesEstoque.h"

#include <vector>

#include "Funcao_DB.h"
#include "Transacao.h"
#include "VURuUtilNumeros.h"
#include "uDinheiro.h"
#include "uSessao.h"
#include "uRotinasSQL.h"

// The company switches every movement reads.
struct TRotinasEstoque::Chaves {
  // Lets an entry recalculate the recipe cost and margin of the products that use the ingredients
  // concerned. While it is off, mat_006 keeps its stored value.
  bool atualizaCusto = false;        // b_atualiza_custo_material_composicao
  // Lets an ingredient's entry cost be raised by its yield before it is stored.
  bool consideraRendimento = false;  // b_considera_rendimento_entrada_composicao
};

// One movement with its defaults filled in.
struct TRotinasEstoque::Movimento {
  int id = 0;
  QString tipo;  // upper-cased
  QString observacao;
  double quantidade = 0;
  int usuario = 0;
  int venda = 0;
  int vendaItem = 0;
  // Chooses the product tables or the ingredient tables for both the movement and the balance.
  bool produto = true;
  // Asks for the ingredients to move too; ignored when the item is itself an ingredient.
  bool receita = false;
  int fornecedor = 0;
  double custo = 0;
  double valorVenda = 0;
  QDateTime data;
  bool atualizaPreco = false;
  int setor = 0;
  // Written to the movement record only. The balance that changes is the one of `setor`.
  int setorDestino = 0;

  bool Entrada() const { return tipo == QLatin1String("E"); }
  // What the balance moves by.
  double Delta() const { return Entrada() ? quantidade : -quantidade; }
};

TRotinasEstoque::TRotinasEstoque(QSqlDatabase conexao, int idEmpresa, int idUsuario)
    : conexao_(std::move(conexao)), empresa_(idEmpresa), usuario_(idUsuario) {}

void TRotinasEstoque::MovimentaEstoque(int id, const QString& tipoMovimento,
                                       const QString& observacao, double quantidade,
                                       int idUsuario, int idVenda, int idVendaItem,
                                       const QString& tipoItem, bool movimentaComposicao,
                                       int idFornecedor, double valorCusto, double valorVenda,
                                       const QDateTime& data, bool atualizaPrecoVenda, bool combo,
                                       int idSetor, int idSetorDestino) {
  // Opened before the first read, so the switches, the combo's items and all the writes share one
  // unit of work. An exception on the way leaves Commit unreached.
  TransacaoBanco transacao(conexao_);

  Chaves chaves;
  {
    TQuery q(conexao_);
    // Without a company row both switches stay off.
    if (AbreSQL(q,
                QStringLiteral("select b_atualiza_custo_material_composicao,"
                               " b_considera_rendimento_entrada_composicao"
                               " from empresas where emp_001 = :emp"),
                {empresa_})) {
      chaves.atualizaCusto = q.Fields(0).AsBoolean();
      chaves.consideraRendimento = q.Fields(1).AsBoolean();
    }
  }

  Movimento m;
  m.id = id;
  m.tipo = tipoMovimento.toUpper();
  m.observacao = observacao;
  m.quantidade = quantidade;
  m.usuario = idUsuario == 0 ? usuario_ : idUsuario;
  m.venda = idVenda;
  m.vendaItem = idVendaItem;
  m.produto = tipoItem.toUpper() == QLatin1String("M");
  m.receita = movimentaComposicao;
  m.fornecedor = idFornecedor;
  m.custo = valorCusto;
  m.valorVenda = valorVenda;
  // The time is taken once, so all items of a combo and all their ingredients carry the same
  // moment.
  m.data = data.isValid() ? data : QDateTime::currentDateTime();
  m.atualizaPreco = atualizaPrecoVenda;
  m.setor = idSetor;
  m.setorDestino = idSetorDestino;

  if (!combo) {
    MovimentaItem(m, chaves);
  } else {
    // The combo itself keeps no stock: each of its items moves by its own quantity
    // per combo, with everything else as given for the combo.
    std::vector<std::pair<int, double>> itens;
    // A combo with no items gives an empty list, and then nothing is recorded and no balance
    // changes.
    TQuery q(conexao_);
    AbreSQL(q,
            QStringLiteral("select id_produto_combo, quantidade from materiais_combo"
                           " where id_material = :id_material and id_empresa = :emp"
                           " order by id_produto_combo"),
            {id, empresa_});
    // The list is read in full and the query closed before the first item moves, so no result
    // stays open on the connection during the writes. The items go in id order, so two combos that
    // share items reach the balance rows in the same order.
    for (; !q.Eof(); q.Next()) itens.emplace_back(q.Fields(0).AsInteger(), q.Fields(1).AsFloat());
    q.Close();
    for (const auto& [item, porCombo] : itens) {
      // Two combos with 3 units of an item each move 6 units of it. MovimentaItem does not look
      // into combos, so an item that is itself a combo moves as a plain product.
      Movimento mi = m;
      mi.id = item;
      mi.quantidade = porCombo * quantidade;
      MovimentaItem(mi, chaves);
    }
  }
  transacao.Commit();
}

// Handles one product or ingredient, never a combo as such. The order of the steps matters: the
// margin calls at the end must find the new price, cost and ingredient cost already in the tables.
void TRotinasEstoque::MovimentaItem(const Movimento& m, const Chaves& chaves) {
  // The two kinds of item have parallel tables that differ in name and item column, so one
  // statement text serves both through %1 and %2.
  const QString tabelaMovimento =
      m.produto ? QStringLiteral("movimentoestoque") : QStringLiteral("movimento_estoque_composicao");
  const QString colunaItem = m.produto ? QStringLiteral("id_material") : QStringLiteral("id_composicao");
  // The quantity is recorded without a sign, next to its kind; the sign enters only with the
  // balance. The cost is recorded as given, before any yield correction.
  ExecutaSQLParametros(
      conexao_,
      QStringLiteral("insert into %1 (id_empresa, %2, quantidade, id_usuario, observacao,"
                     " tipo_movimento, data, id_fornecedor, valor_venda, valor_custo, id_venda,"
                     " id_vendaitem, id_setor, id_setor_destino)"
                     " values (:id_empresa, :id_item, :quantidade, :id_usuario, :observacao,"
                     " :tipo_movimento, :data, :id_fornecedor, :valor_venda, :valor_custo, :id_venda,"
                     " :id_vendaitem, :id_setor, :id_setor_destino)")
          .arg(tabelaMovimento, colunaItem),
      {empresa_, m.id, m.quantidade, IdOuNulo(m.usuario), m.observacao, m.tipo, m.data,
       IdOuNulo(m.fornecedor), ArredondaDinheiro(m.valorVenda), ArredondaDinheiro(m.custo),
       IdOuNulo(m.venda), IdOuNulo(m.vendaItem), IdOuNulo(m.setor), IdOuNulo(m.setorDestino)});

  if (m.produto) {
    // The price and cost the movement brings, each only when it says something.
    QStringList sets;
    // Values are bound in the order of their placeholders, so each one is added together with its
    // set clause, and the id and company come last.
    QVariantList valores;
    // The price needs the caller's flag as well as a value above 0. The cost below needs only a
    // value above 0, whatever the kind of movement. A 0 therefore never wipes a stored figure.
    if (m.atualizaPreco && m.valorVenda > 0) {
      sets << QStringLiteral("mat_008 = :mat_008");
      valores << ArredondaDinheiro(m.valorVenda);
    }
    if (m.custo > 0) {
      sets << QStringLiteral("mat_012 = :mat_012");
      valores << ArredondaDinheiro(m.custo);
    }
    // With neither a price nor a cost the set list would be empty and the update would not be
    // valid SQL.
    if (!sets.isEmpty()) {
      valores << m.id << empresa_;
      ExecutaSQLParametros(conexao_,
                                  QStringLiteral("update materiais set ") + sets.join(QStringLiteral(", ")) +
                                      QStringLiteral(" where mat_001 = :id and emp_001 = :emp"),
                                  valores);
    }
  } else {
    double custo = m.custo;
    if (m.Entrada() && chaves.consideraRendimento) {
      // What was bought is more than what can be used: at 80 % yield a cost of
      // 10.00 is 12.50 per usable unit.
      double rendimento = 0;
      // The yield is a percentage, read only for entries while the company's switch is on.
      TQuery q(conexao_);
      if (AbreSQL(q,
                  QStringLiteral("select rendimento from composicao where id_composicao = :id"
                                 " and id_empresa = :emp"),
                  {m.id, empresa_}))
        rendimento = q.Fields(0).AsFloat();
      // A missing ingredient row or a yield of 0 or less counts as 100 %, which leaves the cost as
      // it is and avoids dividing by 0.
      if (rendimento <= 0) rendimento = 100;
      custo = ArredondaDinheiro(custo / (rendimento / 100.0));
    }
    // A movement that brings no cost leaves the ingredient's stored cost alone.
    if (custo > 0)
      ExecutaSQLParametros(conexao_,
                                  QStringLiteral("update composicao set valor_custo = :valor_custo"
                                                 " where id_composicao = :id and id_empresa = :emp"),
                                  {custo, m.id, empresa_});
  }

  const QString tabelaSaldo =
      m.produto ? QStringLiteral("setor_estoque_material") : QStringLiteral("setor_estoque_composicao");
  // `excluded.quantidade` is the signed change: with 10 in the sector, an exit of 3 adds -3 and
  // leaves 7. When there is no row yet the change itself becomes the balance, so the same exit
  // would start it at -3. The conflict clause needs a unique key on company, item and sector. That
  // is also why no sector is stored as 0 here and not as null: nulls in a unique key normally do
  // not conflict, and each movement would add another row.
  ExecutaSQLParametros(
      conexao_,
      QStringLiteral("insert into %1 (%2, id_setor, id_empresa, quantidade)"
                     " values (:id_item, :id_setor, :id_empresa, :delta)"
                     " on conflict (id_empresa, %2, id_setor) do update"
                     " set quantidade = coalesce(%1.quantidade, 0.0) + excluded.quantidade")
          .arg(tabelaSaldo, colunaItem),
      {m.id, m.setor > 0 ? m.setor : 0, empresa_, m.Delta()});

  // Runs after the ingredient's new cost is stored, since the recipe costs are summed from that
  // column.
  if (chaves.atualizaCusto && !m.produto && m.Entrada()) AtualizaMargemComposicao(m.id);
  // An entry tied to a sale, such as the return of a cancelled one, leaves the margin as it was.
  if (m.Entrada() && m.produto && m.venda < 1) AtualizaMargemProduto(m.id);
  // Only a product has a recipe.
  if (m.receita && m.produto) MovimentaReceita(m, chaves);
}

// Both statements take their rows from the same join, so the record and the balance cover the same
// ingredients. A recipe line without a matching ingredient row is left out of both.
void TRotinasEstoque::MovimentaReceita(const Movimento& m, const Chaves& chaves) {
  // Each ingredient moves by its recipe quantity per unit in its own sector, at
  // cost and sale value 0, with no price update and no destination.
  static const QString kReceita = QStringLiteral(
      " from materiais_composicao mc"
      " join composicao c on c.id_composicao = mc.id_composicao and c.id_empresa = mc.id_empresa"
      " where mc.id_material = :id_material and mc.id_empresa = :id_empresa");
  // A recipe quantity of 0.2 for 3 units is recorded as 0.6, again without a sign. The product id
  // and company come last in the values because their placeholders stand in kReceita, at the end
  // of the text.
  ExecutaSQLParametros(
      conexao_,
      QStringLiteral("insert into movimento_estoque_composicao (id_empresa, id_composicao,"
                     " quantidade, id_usuario, observacao, tipo_movimento, data, id_fornecedor,"
                     " valor_venda, valor_custo, id_venda, id_vendaitem, id_setor, id_setor_destino)"
                     " select mc.id_empresa, mc.id_composicao, mc.quantidade * :quantidade,"
                     " :id_usuario, :observacao, :tipo_movimento, :data, :id_fornecedor, 0, 0,"
                     " :id_venda, :id_vendaitem, c.id_setor, null") +
          kReceita,
      {m.quantidade, IdOuNulo(m.usuario), m.observacao, m.tipo, m.data, IdOuNulo(m.fornecedor),
       IdOuNulo(m.venda), IdOuNulo(m.vendaItem), m.id, empresa_});
  // Here the sign counts: the same 0.6 lowers the balance on an exit and raises it on an entry.
  // PostgreSQL refuses to update one row twice in a single upsert, so a recipe must name each
  // ingredient in one line only.
  ExecutaSQLParametros(
      conexao_,
      QStringLiteral("insert into setor_estoque_composicao (id_composicao, id_setor, id_empresa,"
                     " quantidade) select mc.id_composicao, c.id_setor, mc.id_empresa,"
                     " mc.quantidade * :delta") +
          kReceita +
          QStringLiteral(" on conflict (id_empresa, id_composicao, id_setor) do update"
                         " set quantidade = coalesce(setor_estoque_composicao.quantidade, 0.0)"
                         " + excluded.quantidade"),
      {m.Delta(), m.id, empresa_});
  // Covers every product that shares an ingredient with this one, itself included. It comes after
  // AtualizaMargemProduto, which worked with the stored recipe cost, and refreshes both that cost
  // and the margin.
  if (chaves.atualizaCusto && m.Entrada())
    AtualizaMargens(QStringLiteral("select r.id_composicao from materiais_composicao r"
                                   " where r.id_material = :id_material and r.id_empresa = :id_empresa"),
                    {m.id});
}

// A price of 20 over a cost of 12 and a recipe cost of 3 gives 20 / 15 - 1, that is 33.33. The -2
// keeps two decimals.
std::optional<double> MargemProduto(double preco, double custo, double custoComposicao) {
  const double base = custo + custoComposicao;
  if (base <= 0 || preco <= 0) return std::nullopt;
  return ArredondarMeioPar(((preco / base) - 1) * 100, -2);
}

// Uses the recipe cost stored in mat_006 and does not sum the recipe again.
void TRotinasEstoque::AtualizaMargemProduto(int idMaterial) {
  TQuery q(conexao_);
  if (!AbreSQL(q,
               QStringLiteral("select mat_006, mat_008, mat_012 from materiais"
                              " where mat_001 = :id and emp_001 = :emp"),
               {idMaterial, empresa_}))
    return;
  // The arguments are not in column order: price is field 1, cost field 2 and recipe cost field 0.
  const std::optional<double> margem =
      MargemProduto(q.Fields(1).AsFloat(), q.Fields(2).AsFloat(), q.Fields(0).AsFloat());
  q.Close();
  // When no margin can be worked out, mat_018 keeps its previous value.
  if (!margem) return;
  ExecutaSQLParametros(conexao_,
                              QStringLiteral("update materiais set mat_018 = :margem"
                                             " where mat_001 = :id and emp_001 = :emp"),
                              {*margem, idMaterial, empresa_});
}

// The placeholder itself is passed as the list, giving `in (:id_composicao)`.
void TRotinasEstoque::AtualizaMargemComposicao(int idComposicao) {
  AtualizaMargens(QStringLiteral(":id_composicao"), {idComposicao});
}

// One update for every product whose recipe uses one of `ingredientes` (a list or
// subquery of ingredient ids, our own SQL; its parameters come first, then the
// company as :id_empresa).
void TRotinasEstoque::AtualizaMargens(const QString& ingredientes, const QVariantList& parametros) {
  // The company is added once although :id_empresa appears several times: the list holds one value
  // per distinct name, in order of first appearance.
  QVariantList valores = parametros;
  valores << empresa_;
  // The inner select finds the products concerned, then their whole recipe is joined again,
  // because the cost must sum all ingredients and not only the changed one. `distinct` keeps a
  // product from being summed twice when several of its ingredients match. With 0.2 at 10.00 and
  // 0.1 at 5.00 the recipe costs 2.50; a price of 10 and an own cost of 2.50 give a margin of 100.
  // A product without a price, or with a total cost of 0, keeps both columns unchanged.
  ExecutaSQLParametros(
      conexao_,
      QStringLiteral("update materiais m set mat_018 = ((m.mat_008 / (coalesce(m.mat_012, 0) + r.custo)) - 1) * 100,"
                     " mat_006 = r.custo"
                     " from (select u.id_material, coalesce(sum(c.valor_custo * mc.quantidade), 0) as custo"
                     "   from (select distinct p.id_material from materiais_composicao p"
                     "         where p.id_composicao in (%1) and p.id_empresa = :id_empresa) u"
                     "   join materiais_composicao mc on mc.id_material = u.id_material"
                     "    and mc.id_empresa = :id_empresa"
                     "   join composicao c on c.id_composicao = mc.id_composicao"
                     "    and c.id_empresa = mc.id_empresa"
                     "   group by u.id_material) r"
                     " where m.mat_001 = r.id_material and m.emp_001 = :id_empresa"
                     " and m.mat_008 > 0 and coalesce(m.mat_012, 0) + r.custo > 0")
          .arg(ingredientes),
      valores);
}

// Sums the current ingredient costs with the same formula as AtualizaMargens, so the two must
// change together. The result can differ from mat_006, which is refreshed only by that update.
double TRotinasEstoque::CustoComposicaoProduto(int idMaterial) {
  TQuery q(conexao_);
  if (!AbreSQL(q,
               QStringLiteral(" select sum(c.valor_custo * mc.quantidade) as total_custo"
                              " from materiais_composicao mc"
                              " join composicao c on c.id_composicao = mc.id_composicao"
                              " and c.id_empresa = mc.id_empresa"
                              " where mc.id_material = :id and mc.id_empresa = :emp"),
               {idMaterial, empresa_}))
    return 0;
  return q.Fields(0).AsFloat();
}

// ---- on the main connection

namespace {
// Built anew for each call, so a change of main connection, company or user takes effect from the
// next call.
TRotinasEstoque EstoqueSessao() {
  return TRotinasEstoque(ConexaoPrincipal(), SessaoAtual.iEmp, SessaoAtual.iUsuario);
}
}  // namespace

void MovimentaEstoque(int id, const QString& tipoMovimento, const QString& observacao,
                      double quantidade, int idUsuario, int idVenda, int idVendaItem,
                      const QString& tipoItem, bool movimentaComposicao, int idFornecedor,
                      double valorCusto, double valorVenda, const QDateTime& data,
                      bool atualizaPrecoVenda, bool combo, int idSetor, int idSetorDestino) {
  EstoqueSessao().MovimentaEstoque(id, tipoMovimento, observacao, quantidade, idUsuario, idVenda,
                                   idVendaItem, tipoItem, movimentaComposicao, idFornecedor,
                                   valorCusto, valorVenda, data, atualizaPrecoVenda, combo, idSetor,
                                   idSetorDestino);
}

void AtualizaMargemProduto(int idMaterial) { EstoqueSessao().AtualizaMargemProduto(idMaterial); }
void AtualizaMargemComposicao(int idComposicao) { EstoqueSessao().AtualizaMargemComposicao(idComposicao); }
double CustoComposicaoProduto(int idMaterial) { return EstoqueSessao().CustoComposicaoProduto(idMaterial); }
