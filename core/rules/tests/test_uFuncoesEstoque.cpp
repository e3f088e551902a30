// Stock movement on a real database: sector balances (sector 0 without a sector),
// cost, price and margin updates, ingredient yield, combos and recipes, the
// caller's transaction, and two stations creating the same balance row.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "EstacaoConcorrente.h"
#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "Transacao.h"
#include "uFuncoesEstoque.h"
#include "uMenu.h"

namespace {

// Gives each test a database with one company, five products and two ingredients, and the session
// of user 7. No balance or movement rows are inserted here, so the balances and counts a test
// reads come from its own movements.
class MovimentoEstoque : public ::testing::Test {
 protected:
  void SetUp() override {
    db = tdb.Open(QStringLiteral("conexao_estoque"));
    // MovimentaEstoque, ExecutaSQL and the other free functions take no connection argument, so
    // the main connection has to be set before a test calls them.
    DefineConexaoPrincipal(db);
    // Cleared before the two fields are set, so nothing from an earlier test's session carries
    // over.
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 7;
    // Product 10 has a recipe (0.150 of ingredient 100, 2 of 101); combo 20 is two
    // of product 11 (whose recipe is 0.5 of 101) and one of product 12. The
    // ingredients live in sector 2.
    tdb.Exec(
        "insert into empresas (emp_001, emp_002) values (1, 'TESTE');"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'UNIDADE', 'UN');"
        "insert into setor_estoque (id_setor, id_empresa, descricao) values (2, 1, 'COZINHA');"
        "insert into materiais (mat_001, emp_001, mat_003, mat_008, mat_012, uni_001, utiliza_combo) values"
        " (10, 1, 'X-SALADA', 20, null, 1, false), (11, 1, 'REFRI', 6, 2, 1, false),"
        " (12, 1, 'BATATA', 9, 3, 1, false), (20, 1, 'COMBO', 25, null, 1, true),"
        " (30, 1, 'SEM RECEITA', 15, 5, 1, false);"
        "insert into composicao (id_composicao, id_empresa, descricao, valor_custo, id_unidade, rendimento, id_setor)"
        " values (100, 1, 'CARNE', 20, 1, 80, 2), (101, 1, 'PAO', 0.5, 1, 100, 2);"
        "insert into materiais_composicao (id_material, id_empresa, id_composicao, quantidade) values"
        " (10, 1, 100, 0.150), (10, 1, 101, 2), (11, 1, 101, 0.5);"
        "insert into materiais_combo (id_material, id_empresa, id_produto_combo, quantidade) values"
        " (20, 1, 11, 2), (20, 1, 12, 1);");
  }
  void TearDown() override {
    // The main connection is dropped along with the fixture's handle before the named connection
    // is removed, since a remaining handle would keep it in use.
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_estoque"));
    SessaoAtual = Projeto{};
  }

  // Returns the first column of the first row, or an invalid QVariant when there is none. That one
  // also answers true to isNull and 0 to toInt, so a check for null or 0 needs a row count beside
  // it to prove the row exists.
  QVariant Valor(const QString& sql) {
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    return q.next() ? q.value(0) : QVariant();
  }
  // A missing balance row gives NaN, which equals no expected number, so it cannot pass for a
  // balance of 0. The sum would hide duplicate rows, which is why some tests also count them.
  double Saldo(const QString& tabela, const QString& coluna, int id, int setor) {
    return Valor(QStringLiteral("select coalesce(sum(quantidade), 'NaN') from %1 where %2 = %3"
                                " and id_setor = %4 and id_empresa = 1")
                     .arg(tabela, coluna)
                     .arg(id)
                     .arg(setor))
        .toDouble();
  }
  double SaldoProduto(int id, int setor) { return Saldo("setor_estoque_material", "id_material", id, setor); }
  double SaldoIngrediente(int id, int setor) {
    return Saldo("setor_estoque_composicao", "id_composicao", id, setor);
  }
  // A product movement with only what the test varies.
  static void Move(int id, const QString& tipo, double qtd, int setor, double custo = 0,
                   double venda = 0, bool atualizaPreco = false, bool receita = false,
                   bool combo = false, int idVenda = 0, const QString& tipoItem = "M") {
    // A nonzero idVenda goes with item number 1, and without a sale both are 0. The null QDateTime
    // stands for no date given.
    MovimentaEstoque(id, tipo, "obs", qtd, 0, idVenda, idVenda ? 1 : 0, tipoItem, receita, 0, custo,
                     venda, QDateTime(), atualizaPreco, combo, setor, 0);
  }

  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
};

TEST_F(MovimentoEstoque, ExitWithoutSectorKeepsOneBalanceRowInSectorZero) {
  const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
  // The lower-case type is deliberate input: the stored movement must read "S".
  Move(10, "s", 2, 0);
  // Checked first because the isNull checks below would also pass on an empty table.
  EXPECT_EQ(Valor("select count(*) from movimentoestoque").toInt(), 1);
  EXPECT_TRUE(Valor("select id_setor from movimentoestoque").isNull());
  EXPECT_TRUE(Valor("select id_fornecedor from movimentoestoque").isNull());
  EXPECT_TRUE(Valor("select id_venda from movimentoestoque").isNull());
  EXPECT_EQ(Valor("select tipo_movimento from movimentoestoque").toString(), "S");
  EXPECT_EQ(Valor("select id_usuario from movimentoestoque").toInt(), 7);  // user 0: the session's
  // No date given: the station's current date and time.
  const QDateTime data = Valor("select data from movimentoestoque").toDateTime();
  // The one-second allowance on either side absorbs rounding between the station's clock and the
  // stored value.
  EXPECT_GE(data, antes);
  EXPECT_LE(data, QDateTime::currentDateTime().addSecs(1));
  EXPECT_DOUBLE_EQ(SaldoProduto(10, 0), -2);

  Move(10, "E", 0.5, 0);
  // -2 + 0.5 = -1.5, and the single row counted next shows that the entry updated the exit's
  // balance instead of adding a second row.
  EXPECT_DOUBLE_EQ(SaldoProduto(10, 0), -1.5);
  EXPECT_EQ(Valor("select count(*) from setor_estoque_material").toInt(), 1);
  // Sector 0 is every company's own register row.
  EXPECT_EQ(Valor("select descricao from setor_estoque where id_empresa = 1 and id_setor = 0").toString(),
            "SEM SETOR");
}

TEST_F(MovimentoEstoque, EntryCostAndPriceUpdateTheProductAndItsMargin) {
  // precoAntes is the sale price (mat_008) before the movement; the last three are the expected
  // price, cost (mat_012) and margin (mat_018). The margin is (price / cost - 1) x 100 to two
  // places: with the flag, 25 / 7.50 = 3.3333 gives 233.33.
  struct Caso {
    const char* nome;
    double custo, venda;
    bool atualizaPreco;
    double precoAntes;
    double mat008, mat012, mat018;
  } casos[] = {
      // 20 / 7.50 = 2.6666...: 166.67 %.
      {"custo", 7.50, 0, false, 20, 20, 7.50, 166.67},
      // The sale value counts only with the price flag.
      {"preco sem flag", 7.50, 30, false, 20, 20, 7.50, 166.67},
      {"preco com flag", 7.50, 25, true, 20, 25, 7.50, 233.33},
      // Without a sale price the margin is left as it was.
      {"sem preco", 7.50, 0, false, 0, 0, 7.50, 12.34},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Each case starts with no cost and a margin of 12.34, so a 7.50 or a new margin found
    // afterwards was written by this case's movement.
    ExecutaSQL(QStringLiteral("update materiais set mat_008 = %1, mat_012 = null, mat_018 = 12.34"
                              " where mat_001 = 30")
                   .arg(c.precoAntes));
    Move(30, "E", 1, 1, c.custo, c.venda, c.atualizaPreco);
    EXPECT_DOUBLE_EQ(Valor("select mat_008 from materiais where mat_001 = 30").toDouble(), c.mat008);
    EXPECT_DOUBLE_EQ(Valor("select mat_012 from materiais where mat_001 = 30").toDouble(), c.mat012);
    EXPECT_DOUBLE_EQ(Valor("select mat_018 from materiais where mat_001 = 30").toDouble(), c.mat018);
  }
  // An exit with a cost records it but recomputes no margin; an entry of a sale
  // (a cancelled sale's return) neither.
  ExecutaSQL("update materiais set mat_008 = 20, mat_012 = 5, mat_018 = 1 where mat_001 = 30");
  // The margin of 1 is a marker: recomputing with cost 8 would give 20 / 8 = 2.5, that is 150. The
  // entry that follows carries cost 0, and the 8 must survive it.
  Move(30, "S", 1, 1, 8);
  Move(30, "E", 1, 1, 0, 0, false, false, false, /*idVenda=*/5);
  EXPECT_DOUBLE_EQ(Valor("select mat_012 from materiais where mat_001 = 30").toDouble(), 8);
  EXPECT_DOUBLE_EQ(Valor("select mat_018 from materiais where mat_001 = 30").toDouble(), 1);
  // The recipe cost is part of the base: 20 / (5 + 3) = 2.5, 150 %.
  ExecutaSQL("update materiais set mat_006 = 3, mat_012 = 5 where mat_001 = 30");
  AtualizaMargemProduto(30);
  EXPECT_DOUBLE_EQ(Valor("select mat_018 from materiais where mat_001 = 30").toDouble(), 150);
}

// On an entry with the switch on, the ingredient's cost is the paid cost divided by its yield:
// 10.00 / 0.80 = 12.50. An exit stores the 10.00 as it is, even with the switch on.
TEST_F(MovimentoEstoque, IngredientEntryCostFollowsTheYieldSwitch) {
  struct Caso {
    const char* nome;
    bool chaveRendimento;
    double rendimento;
    const char* tipo;
    double custoIngrediente;
  } casos[] = {
      {"80 % de rendimento", true, 80, "E", 12.50},
      {"chave desligada", false, 80, "E", 10.00},
      {"rendimento 0 conta 100", true, 0, "E", 10.00},
      {"saida nao aplica rendimento", true, 80, "S", 10.00},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ExecutaSQL(QStringLiteral("update empresas set b_considera_rendimento_entrada_composicao = %1")
                   .arg(c.chaveRendimento ? "true" : "false"));
    // The cost goes back to 1 so that an expected 10.00 proves a write, even in the exit case.
    ExecutaSQL(QStringLiteral("update composicao set valor_custo = 1, rendimento = %1 where id_composicao = 100")
                   .arg(c.rendimento));
    // Leaves one movement row per case for the unfiltered select below. The balances are not
    // cleared and add up over the four cases.
    ExecutaSQL("delete from movimento_estoque_composicao");
    MovimentaEstoque(100, c.tipo, "", 4, 0, 0, 0, "C", false, 0, 10.00, 0, QDateTime(), false, false, 2, 0);
    // The movement keeps the cost as paid; the yield changes just the ingredient's own register.
    EXPECT_DOUBLE_EQ(Valor("select valor_custo from movimento_estoque_composicao").toDouble(), 10.00);
    EXPECT_DOUBLE_EQ(Valor("select valor_custo from composicao where id_composicao = 100").toDouble(),
                     c.custoIngrediente);
  }
  // Three entries and one exit of 4 leave 8 in sector 2, and none of them wrote a product
  // movement.
  EXPECT_DOUBLE_EQ(SaldoIngrediente(100, 2), 4 + 4 + 4 - 4);
  EXPECT_EQ(Valor("select count(*) from movimentoestoque").toInt(), 0);
}

TEST_F(MovimentoEstoque, ComboMovesItsItemsAndRecipeIngredientsByTheirQuantities) {
  // Three combos of two 11 and one 12 move 6 and 3 units. The combo itself gets neither a movement
  // nor a balance row.
  Move(20, "S", 3, 1, 0, 0, false, /*receita=*/true, /*combo=*/true, /*idVenda=*/9);
  // The cast to float8 drops the trailing zeros a numeric column may print, so the text reads
  // 11:6. The order inside string_agg keeps the result stable.
  EXPECT_EQ(Valor("select string_agg(id_material || ':' || quantidade::float8, ',' order by id_material)"
                  " from movimentoestoque").toString(),
            "11:6,12:3");
  EXPECT_EQ(Valor("select count(*) from movimentoestoque where id_material = 20").toInt(), 0);
  EXPECT_DOUBLE_EQ(SaldoProduto(11, 1), -6);
  EXPECT_DOUBLE_EQ(SaldoProduto(12, 1), -3);
  EXPECT_EQ(Valor("select count(*) from setor_estoque_material where id_material = 20").toInt(), 0);
  // Item 11's recipe: 0.5 x 2 per combo x 3 combos of ingredient 101, in its own
  // sector, with the sale of the combo.
  EXPECT_DOUBLE_EQ(SaldoIngrediente(101, 2), -3);
  // Product 12 has no recipe, so the ingredient movement read here comes from item 11, and it
  // carries the sale number given for the combo.
  EXPECT_EQ(Valor("select id_venda from movimento_estoque_composicao").toInt(), 9);
}

TEST_F(MovimentoEstoque, RecipeExpansionMovesEachIngredientInItsOwnSector) {
  // Two units of product 10 use 2 x 0.150 = 0.3 of ingredient 100 and 2 x 2 = 4 of ingredient 101.
  // The product leaves sector 1, the sector passed in, while the ingredients leave sector 2, the
  // one in their register.
  Move(10, "S", 2, 1, 0, 0, false, /*receita=*/true, false, /*idVenda=*/4);
  EXPECT_DOUBLE_EQ(SaldoProduto(10, 1), -2);
  EXPECT_DOUBLE_EQ(SaldoIngrediente(100, 2), -0.3);
  EXPECT_DOUBLE_EQ(SaldoIngrediente(101, 2), -4);
  QSqlQuery q(db);
  ASSERT_TRUE(q.exec("select quantidade, tipo_movimento, id_setor, id_venda, id_vendaitem, valor_custo,"
                     " valor_venda, id_usuario, observacao from movimento_estoque_composicao"
                     " where id_composicao = 100"));
  ASSERT_TRUE(q.next());
  // The movement stores a positive quantity and leaves the direction to tipo_movimento; the
  // balance above is what carries the sign.
  EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 0.3);
  EXPECT_EQ(q.value(1).toString(), "S");
  EXPECT_EQ(q.value(2).toInt(), 2);
  EXPECT_EQ(q.value(3).toInt(), 4);
  EXPECT_EQ(q.value(4).toInt(), 1);
  // The call passed no cost or sale value, and the row keeps 0 for both although ingredient 100
  // costs 20 in its register.
  EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 0);
  EXPECT_DOUBLE_EQ(q.value(6).toDouble(), 0);
  EXPECT_EQ(q.value(7).toInt(), 7);
  EXPECT_EQ(q.value(8).toString(), "obs");
  // One recipe line must give exactly one movement for the ingredient.
  EXPECT_FALSE(q.next());
}

TEST_F(MovimentoEstoque, IngredientCostChangeRecomputesTheRecipeCostAndMarginOfItsProducts) {
  // Product 10: cost 2, price 20; recipe 0.150 x 20.00 + 2 x 0.50 = 4.00.
  ExecutaSQL("update materiais set mat_012 = 2 where mat_001 = 10");
  EXPECT_DOUBLE_EQ(CustoComposicaoProduto(10), 4.0);
  // A product without recipe lines costs 0 here, not an error or a null.
  EXPECT_DOUBLE_EQ(CustoComposicaoProduto(30), 0.0);
  ExecutaSQL("update empresas set b_atualiza_custo_material_composicao = true");
  // A new cost of 0.75 for the bread: recipe 3.00 + 1.50 = 4.50, base 6.50,
  // margin 20 / 6.5 - 1 = 207.6923 %, kept unrounded (to the column's 4 places).
  MovimentaEstoque(101, "E", "", 10, 0, 0, 0, "C", false, 0, 0.75, 0, QDateTime(), false, false, 2, 0);
  // The bread's yield is 100, so its new cost is 0.75 whether or not the yield switch applies.
  // Both products that use it are checked, though the movement named the ingredient alone.
  EXPECT_DOUBLE_EQ(Valor("select mat_006 from materiais where mat_001 = 10").toDouble(), 4.5);
  EXPECT_DOUBLE_EQ(Valor("select mat_018 from materiais where mat_001 = 10").toDouble(), 207.6923);
  // Product 11 uses the bread too: 0.5 x 0.75 = 0.38 (to the cent), base 2.38.
  EXPECT_DOUBLE_EQ(Valor("select mat_006 from materiais where mat_001 = 11").toDouble(), 0.38);
  // Product 12 has no bread: untouched.
  EXPECT_TRUE(Valor("select mat_006 from materiais where mat_001 = 12").isNull());
}

TEST_F(MovimentoEstoque, FailureHalfwayLeavesNothingAndJoinsTheCallersTransaction) {
  // Product 99 does not exist: the movement row goes in, the balance fails.
  GravadorMensagens msgs;
  // The recorder above is in place before the call, so the error message is collected for the
  // checks below. The count of 0 then shows that the movement row was undone together with the
  // failed balance.
  EXPECT_THROW(Move(99, "S", 1, 1), EDatabaseError);
  EXPECT_EQ(Valor("select count(*) from movimentoestoque").toInt(), 0);
  // An ASSERT, since the next line indexes the first message and would read past an empty list.
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].titulo, "Erro Executando SQL");

  // Inside a caller's guard a movement is part of the caller's work.
  {
    // The guard leaves its scope without a Commit and rolls back. With the recipe on, Move writes
    // movements and balances of product and ingredients, so a commit of its own inside Move would
    // leave rows for the counts below to find.
    TransacaoBanco t(db);
    Move(10, "S", 1, 1, 0, 0, false, true);
  }
  EXPECT_EQ(Valor("select count(*) from movimentoestoque").toInt(), 0);
  EXPECT_EQ(Valor("select count(*) from movimento_estoque_composicao").toInt(), 0);
  EXPECT_EQ(Valor("select count(*) from setor_estoque_material").toInt(), 0);
}

TEST_F(MovimentoEstoque, TwoStationsCreatingTheSameBalanceAddUp) {
  bool bloqueou = false;
  // Held by pointer so that the callback below can commit and destroy the guard while the second
  // station is running.
  std::unique_ptr<TransacaoBanco> t = std::make_unique<TransacaoBanco>(db);
  // The first station creates the balance rows and leaves them uncommitted, which is what the
  // second one has to wait for. The routines are built on an explicit connection, company and user
  // here, so each station works on its own connection.
  TRotinasEstoque(db, 1, 7).MovimentaEstoque(10, "E", "", 5, 0, 0, 0, "M", true, 0, 0, 0, QDateTime(),
                                             false, false, 1, 0);
  const std::string erro = RodaSegundaEstacao(
      tdb,
      [](QSqlDatabase b) {
        TRotinasEstoque(b, 1, 8).MovimentaEstoque(10, "E", "", 3, 0, 0, 0, "M", true, 0, 0, 0,
                                                  QDateTime(), false, false, 1, 0);
      },
      [&] {
        // Handed over as a callback: committing before the second station starts would leave
        // nothing to wait for, and bloqueou would stay false.
        t->Commit();
        t.reset();
      },
      bloqueou);
  EXPECT_TRUE(bloqueou) << "the second station never waited for the first";
  EXPECT_EQ(erro, "");
  // 5 + 3 = 8 of the product, and at 2 per unit 16 of ingredient 101. A lost update would leave 5
  // or 3 instead of 8.
  EXPECT_DOUBLE_EQ(SaldoProduto(10, 1), 8);
  EXPECT_DOUBLE_EQ(SaldoIngrediente(101, 2), 16);
  // One balance row for the product and one for each of its two ingredients, although both
  // stations tried to create them; the movements stay separate, one per station.
  EXPECT_EQ(Valor("select count(*) from setor_estoque_material").toInt(), 1);
  EXPECT_EQ(Valor("select count(*) from setor_estoque_composicao").toInt(), 2);
  EXPECT_EQ(Valor("select count(*) from movimentoestoque").toInt(), 2);
}

}  // namespace
