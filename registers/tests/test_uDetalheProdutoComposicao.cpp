// The recipe, extras and combo pages of the product register: a re-inserted row
// replaces the old one and a failure halfway keeps it, the recipe cost and the
// combo's summed cost and price as the window computes and saves them, and the
// refusals of each page.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <functional>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uDetalheProduto.h"
#include "uMenu.h"
#include "uRegrasComposicaoProduto.h"

namespace {

// Each test gets a fresh folder, database and session, and the window under test reaches them
// through process-wide settings, so whatever SetUp installs TearDown has to take back. Messages
// land in msgs instead of waiting for a user.
class ComposicaoProduto : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, so no window opens on a folder that
    // does not exist.
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    db = tdb.Open(QStringLiteral("conexao_composicao_produto"));
    DefineConexaoPrincipal(db);
    // Start from a blank session so nothing carries over from an earlier test; the company and
    // user ids must match the rows inserted below.
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 5;
    // Product 10 costs 2 with a 50% margin, hence the price of 3. Product 13 differs from the
    // sellable ones by sit_001 = 3 and product 14 by utiliza_combo = true, which the combo test
    // relies on. Combo 50 starts with cost, price and margin at zero so that its sums come from
    // its items alone.
    tdb.Exec(
        "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Fantasia');"
        "insert into usuarios (usu_001, usu_002, b_acesso_produtos) values (5, 'ANA', true);"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'UNIDADE', 'UN'), (2, 1, 'QUILO', 'KG');"
        "insert into categoria (cat_001, emp_001, cat_002) values (1, 1, 'LANCHES');"
        "insert into composicao (id_composicao, id_empresa, descricao, valor_custo, id_unidade, id_setor) values"
        " (1, 1, 'CARNE', 4.00, 2, 1), (7, 1, 'PAO', 0.80, 1, 1);"
        "insert into opcional (id_opcional, id_empresa, descricao, valor) values (1, 1, 'BACON', 3.5), (2, 1, 'OVO', 2);"
        "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, cat_001, id_setor, mat_008, mat_012,"
        " mat_018, sit_001, utiliza_combo) values"
        " (10, 1, 'HAMBURGUER', 'H1', 1, 1, 1, 3, 2, 50, 4, false),"
        " (11, 1, 'REFRI', 'R1', 1, 1, 1, 5, 2, 150, 4, false),"
        " (12, 1, 'BATATA', 'B1', 1, 1, 1, 7.5, 3.33, 0, 4, false),"
        " (13, 1, 'SUCO VELHO', 'S1', 1, 1, 1, 4, 1, 0, 3, false),"
        " (14, 1, 'OUTRO COMBO', 'C2', 1, 1, 1, 9, 4, 0, 4, true),"
        " (50, 1, 'COMBO', 'C1', 1, 1, 1, 0, 0, 0, 4, true);");
  }
  // The order matters: Qt complains when removeDatabase runs while a QSqlDatabase handle for that
  // name is still held, so the main connection and the db member are emptied first. The name must
  // be the one given in SetUp.
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_composicao_produto"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }
  // Returns std::string so that a mismatch prints as readable text. Numbers are joined into text
  // by the database, so the comparison also covers the stored decimals, as in 7:0.2500.
  std::string Linha(const QString& sql) {
    QString s;
    BuscaString(s, sql);
    return s.toStdString();
  }
  // setText does not emit editingFinished, so the signal is raised by hand to run the lookup that
  // leaving the field would start. It also gets past the field's validator, which setText ignores.
  static void Sai(QLineEdit* ed, const QString& texto) {
    ed->setText(texto);
    emit ed->editingFinished();
  }
  // Reads the display role, so the tests compare the formatted text a user sees, decimal comma
  // included, and not the raw value.
  static QString Celula(QTableView* g, int linha, int coluna) {
    return g->model()->index(linha, coluna).data().toString();
  }

  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
};

TEST_F(ComposicaoProduto, AReinsertedRowReplacesTheOldOneAndAFailedInsertKeepsIt) {
  // The old recipe and combo rows hold quantity 1, unlike the values written below, so a
  // replacement shows. The extra has no value besides its key; there a duplicate would show as "1
  // 1".
  tdb.Exec("insert into materiais_composicao (id_material, id_empresa, id_composicao, quantidade) values (10, 1, 7, 1);"
           "insert into materiais_opcional (id_material, id_empresa, id_opcional) values (10, 1, 1);"
           "insert into materiais_combo (id_material, id_empresa, id_produto_combo, quantidade, preco_custo, "
           "preco_venda) values (50, 1, 11, 1, 2, 5);"
           "create function fn_teste_falha() returns trigger language plpgsql as $$ "
           "begin raise exception 'falha no meio'; end $$;");
  const struct {
    const char* tabela;
    // Called twice per case: once to replace the seeded row, then again with the trigger in place
    // so that the insert fails.
    std::function<void()> regrava;
    const char* linhas;  // the rows, before and after the failed attempt
  } casos[] = {
      {"materiais_composicao", [this] { GravaIngredienteProduto(db, 1, 10, 7, 0.25); },
       "select string_agg(id_composicao || ':' || quantidade, ' ') from materiais_composicao where id_material = 10"},
      {"materiais_opcional", [this] { GravaOpcionalProduto(db, 1, 10, 1); },
       "select string_agg(id_opcional::text, ' ') from materiais_opcional where id_material = 10"},
      {"materiais_combo", [this] { GravaItemCombo(db, 1, 50, {"R1", 11, 3, 2, 5}); },
       "select string_agg(id_produto_combo || ':' || quantidade || '/' || preco_custo || '/' || preco_venda, ' ') "
       "from materiais_combo where id_material = 50"},
  };
  // The combo line is stored as totals, not unit values: quantity 3 at cost 2 and price 5 gives
  // 6.00 and 15.00.
  const char* esperado[] = {"7:0.2500", "1", "11:3.0000/6.00/15.00"};
  for (size_t i = 0; i < std::size(casos); ++i) {
    const auto& c = casos[i];
    SCOPED_TRACE(c.tabela);
    c.regrava();
    EXPECT_EQ(Linha(QString::fromLatin1(c.linhas)), esperado[i]);
    // Trigger names belong to their table in PostgreSQL, so the same name serves all three. The
    // trigger goes in only after the good write, which would otherwise fail too.
    tdb.Exec(std::string("create trigger teste_falha before insert on ") + c.tabela +
             " for each row execute function fn_teste_falha()");
    // The failure must both reach the caller as an exception and be shown to the user. The next
    // case writes through the same db, so a transaction left aborted here would break it.
    EXPECT_THROW(c.regrava(), EDatabaseError);
    EXPECT_EQ(msgs.mensagens.back().titulo, "Erro Executando SQL");
    EXPECT_EQ(Linha(QString::fromLatin1(c.linhas)), esperado[i]);
  }
}

TEST_F(ComposicaoProduto, TheRecipeSetsTheCompositionCostAndThePriceFollowsTheMargin) {
  TfrmDetalheProduto frm(nullptr, 10);
  frm.show();
  EXPECT_FALSE(frm.gbBuscaComposicao->isEnabled());
  frm.btEditar->click();
  ASSERT_TRUE(frm.gbBuscaComposicao->isEnabled());
  // The first four attempts each provoke one refusal: letters in the code, an unknown code,
  // inserting with no item found, and a zero quantity. The list compared below is exact, so an
  // extra message or another order fails.
  Sai(frm.edCodComposicao, "1a");  // pasted: the validator keeps letters out of typing
  Sai(frm.edCodComposicao, "99");
  frm.btInserirComposicao->click();
  Sai(frm.edCodComposicao, "1");
  EXPECT_EQ(frm.lbItemComposicao->text(), "CARNE");
  EXPECT_EQ(frm.lbUnidadeComposicao->text(), "KG");
  EXPECT_EQ(frm.edQtdeComposicao->text(), "1,00");
  frm.edQtdeComposicao->setText("0");
  frm.btInserirComposicao->click();
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{"Código inválido!", "Item não encontrado!",
                                                 "Não foi informado nenhum item a adicionar!", "Quantidade inválida!"}));
  // A refused quantity keeps the item in place, so the user only has to correct the number.
  EXPECT_EQ(frm.edCodComposicao->text(), "1");
  frm.edQtdeComposicao->setText("0,25");
  frm.btInserirComposicao->click();
  Sai(frm.edCodComposicao, "7");
  frm.btInserirComposicao->click();
  ASSERT_EQ(frm.gdComposicao->model()->rowCount(), 2);
  // Column 2 is the quantity and column 5 the line cost: 0.25 x 4.00 = 1.00.
  EXPECT_EQ(Celula(frm.gdComposicao, 0, 2), "0,250");
  EXPECT_EQ(Celula(frm.gdComposicao, 0, 5), "1,00");
  // Recipe 1.00 + 0.80 over a cost of 2 with 50%: 5.70.
  EXPECT_EQ(frm.edCustoIngr->text(), "1,8");
  EXPECT_EQ(frm.edValorVenda->text(), "5,70");
  EXPECT_EQ(frm.edValorVendaComp->text(), "5,70");

  // Adding the meat again replaces its quantity; removing the bread asks first.
  Sai(frm.edCodComposicao, "1");
  frm.edQtdeComposicao->setText("0,5");
  frm.btInserirComposicao->click();
  // Read before btSalvar is clicked: the insert button itself writes the recipe rows.
  EXPECT_EQ(Linha("select string_agg(id_composicao || ':' || quantidade, ' ' order by id_composicao) from "
                  "materiais_composicao where id_material = 10"),
            "1:0.5000 7:1.0000");
  frm.gdComposicao->setCurrentIndex(frm.gdComposicao->model()->index(1, 0));
  // Answers are used in order, one per question: the first click is declined and keeps both rows,
  // the second removes the bread.
  msgs.respostas = {false, true};
  frm.btExcluirComposicao->click();
  EXPECT_EQ(frm.gdComposicao->model()->rowCount(), 2);
  frm.btExcluirComposicao->click();
  EXPECT_EQ(frm.gdComposicao->model()->rowCount(), 1);
  EXPECT_EQ(msgs.mensagens.back().texto, "Deseja excluir o registro? Esta ação não pode ser desfeita!");
  frm.btSalvar->click();
  ASSERT_EQ(frm.qrCadastro->State(), TQueryCadastro::Estado::Navegando);
  // Only the meat is left, 0.5 x 4.00 = 2.00 of recipe cost. Added to the cost of 2 and raised by
  // 50% that makes 6.00, with the margin itself unchanged.
  EXPECT_EQ(Linha("select mat_006 || '/' || mat_008 || '/' || mat_018 from materiais where mat_001 = 10"),
            "2.00/6.00/50.0000");
}

TEST_F(ComposicaoProduto, ExtrasAreLookedUpAddedOnceAndRemoved) {
  TfrmDetalheProduto frm(nullptr, 10);
  frm.show();
  frm.btEditar->click();
  frm.btInserirOpcional->click();
  Sai(frm.edCodOpcional, "9");
  Sai(frm.edCodOpcional, "2");
  EXPECT_EQ(frm.lbDescricaoOpcional->text(), "OVO");
  EXPECT_EQ(frm.lbValorOpcional->text(), "2,00");
  frm.btInserirOpcional->click();
  // Adding the same extra again is accepted silently and still leaves one row, unlike a repeated
  // combo item, which is refused.
  Sai(frm.edCodOpcional, "2");
  frm.btInserirOpcional->click();
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{"Não foi informado nenhum opcional a adicionar!",
                                                 "Opcional não encontrado!"}));
  ASSERT_EQ(frm.gdOpcionais->model()->rowCount(), 1);
  EXPECT_EQ(Celula(frm.gdOpcionais, 0, 1), "OVO");
  EXPECT_TRUE(frm.edCodOpcional->text().isEmpty());
  msgs.respostas = {true};
  frm.btExcluirOpcional->click();
  EXPECT_EQ(Linha("select count(*) from materiais_opcional"), "0");
  EXPECT_FALSE(frm.btExcluirOpcional->isEnabled());
}

TEST_F(ComposicaoProduto, TheComboCostsAndPricesAreTheSumsOfItsLines) {
  TfrmDetalheProduto frm(nullptr, 50);
  frm.show();
  frm.btEditar->click();
  // Neither an inactive product nor another combo can be an item.
  for (const char* codigo : {"S1", "C2", "XX"}) {
    // All three codes get the same message and an emptied field, so the user is not told which
    // reason applied.
    Sai(frm.edCodCombo, QString::fromLatin1(codigo));
    EXPECT_EQ(msgs.mensagens.back().titulo, "ALERTA");
    EXPECT_EQ(msgs.mensagens.back().texto.toStdString(),
              "PRODUTO NÃO ENCONTRADO, POR FAVOR INFORME UM PRODUTO QUE ESTEJA CADASTRADO!");
    EXPECT_TRUE(frm.edCodCombo->text().isEmpty());
  }
  EXPECT_EQ(frm.pcProduto->currentIndex(), 7);
  frm.btInserirCombo->click();
  EXPECT_EQ(msgs.mensagens.back().texto, "O CAMPO PRODUTO É OBRIGATÓRIO!");

  Sai(frm.edCodCombo, "R1");
  EXPECT_EQ(frm.lbDescricaoCombo->text(), "REFRI");
  EXPECT_EQ(frm.edQtdeCombo->text(), "1,000");
  // The lookup offers the product's own unit cost and price, and the price can be edited before
  // inserting.
  EXPECT_EQ(frm.edValorCustoCombo->text(), "2,00");
  EXPECT_EQ(frm.edValorVendaCombo->text(), "5,00");
  frm.edQtdeCombo->setText("0");
  frm.btInserirCombo->click();
  EXPECT_EQ(msgs.mensagens.back().texto, "O CAMPO QUANTIDADE É OBRIGATÓRIO!");
  frm.edQtdeCombo->setText("2");
  frm.edValorVendaCombo->setText("0");
  frm.btInserirCombo->click();
  EXPECT_EQ(msgs.mensagens.back().texto, "O CAMPO VALOR DE VENDA É OBRIGATÓRIO!");
  frm.edValorVendaCombo->setText("5");
  frm.btInserirCombo->click();
  ASSERT_EQ(frm.gdCombo->model()->rowCount(), 1);
  EXPECT_EQ(Celula(frm.gdCombo, 0, 4), "10,00");  // two units worth 5.00
  EXPECT_TRUE(frm.edCodCombo->text().isEmpty());
  Sai(frm.edCodCombo, "R1");
  frm.btInserirCombo->click();
  EXPECT_EQ(msgs.mensagens.back().texto, "ESSE PRODUTO JÁ FOI ADICIONADO, POR FAVOR INSIRA OUTRO PRODUTO!");
  EXPECT_TRUE(frm.lbDescricaoCombo->text().isEmpty());

  Sai(frm.edCodCombo, "B1");
  frm.edQtdeCombo->setText("3");
  frm.btInserirCombo->click();
  // Cost 4.00 + 3 x 3.33, price 10.00 + 22.50; the margin follows from them.
  EXPECT_EQ(frm.edValorCusto->text(), "13,99");
  EXPECT_EQ(frm.edValorVenda->text(), "32,50");
  // The margin is worked back from the sums: 32.50 / 13.99 - 1 = 1.3231, or 132.31%.
  EXPECT_EQ(frm.edLucro->text(), "132,31");
  frm.btSalvar->click();
  ASSERT_EQ(frm.qrCadastro->State(), TQueryCadastro::Estado::Navegando);
  // The margin is rounded in the query because the column keeps four decimals, and coalesce lets a
  // null recipe cost or wholesale value count as zero.
  EXPECT_EQ(Linha("select mat_012 || '/' || mat_008 || '/' || round(mat_018, 2) || '/' || coalesce(mat_006, 0) || "
                  "'/' || coalesce(valor_atacado, 0) from materiais where mat_001 = 50"),
            "13.99/32.50/132.31/0.00/0.00");
  EXPECT_EQ(Linha("select string_agg(id_produto_combo || ':' || preco_custo || '/' || preco_venda, ' ' "
                  "order by id_produto_combo) from materiais_combo where id_material = 50"),
            "11:4.00/10.00 12:9.99/22.50");

  // Removing the items brings the combo back to nothing.
  frm.btEditar->click();
  msgs.respostas = {true, true};
  frm.btExcluirCombo->click();
  // The test selects no row; the potato line goes first, leaving the 10.00 of the two REFRI units.
  EXPECT_EQ(frm.edValorVenda->text(), "10,00");
  frm.btExcluirCombo->click();
  EXPECT_EQ(frm.edValorCusto->text(), "0,00");
  EXPECT_EQ(frm.edValorVenda->text(), "0,00");
  EXPECT_FALSE(frm.btExcluirCombo->isEnabled());
}

TEST(RegrasComposicaoProduto, ComboSumsAreCentExactAndTheChecksRunInOrder) {
  std::vector<TItemCombo> itens;
  // Ten times 0.1 added as doubles gives 0.9999999999999999, so the exact comparison with 1.0
  // holds only if the sum is rounded to cents.
  for (int i = 0; i < 10; ++i) itens.push_back({i + 1, {}, {}, 1, 0.1, 0.7});
  const TValoresCombo v = SomaCombo(itens);
  EXPECT_EQ(v.custo, 1.0);
  EXPECT_EQ(v.venda, 7.0);
  EXPECT_EQ(SomaCombo({}).venda, 0.0);

  // The list holds ids 1 to 10, so id 3 is a duplicate and 20 is not. The blank code with id 3
  // shows the product check coming before the duplicate check. A price of 0.004 is refused while
  // 0.01 passes, and a cost of zero is accepted. Only the duplicate asks for the entry to be
  // cleared.
  const struct {
    TEntradaCombo e;
    const char* mensagem;
    bool limpa;
  } casos[] = {
      {{" ", 3, 1, 1, 1}, "O CAMPO PRODUTO É OBRIGATÓRIO!", false},
      {{"X", 20, 0, 1, 1}, "O CAMPO QUANTIDADE É OBRIGATÓRIO!", false},
      {{"X", 20, 1, 1, 0.004}, "O CAMPO VALOR DE VENDA É OBRIGATÓRIO!", false},
      {{"X", 3, 1, 1, 1}, "ESSE PRODUTO JÁ FOI ADICIONADO, POR FAVOR INSIRA OUTRO PRODUTO!", true},
      {{"X", 20, 0.5, 0, 0.01}, nullptr, false},
  };
  for (const auto& c : casos) {
    const auto r = VerificaItemCombo(c.e, itens);
    // A null message marks an entry that must be accepted, for which the check returns an empty
    // result.
    if (!c.mensagem) {
      EXPECT_FALSE(r);
      continue;
    }
    // This has to be fatal, since the lines after it dereference the result.
    ASSERT_TRUE(r) << c.mensagem;
    EXPECT_EQ(r->mensagem, QString::fromUtf8(c.mensagem));
    EXPECT_EQ(r->limpaEntrada, c.limpa);
  }
}

}  // namespace
