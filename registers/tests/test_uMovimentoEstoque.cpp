// The stock movement window on a real database: a manual entry and exit moving
// the sector balances and the ingredients of the recipe, the refusals of
// "Confirma", the look-ups, the price fields, and the main menu's command.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "MenuTeste.h"
#include "uArquivoServidor.h"
#include "uCaminhos.h"
#include "uFuncoes.h"
#include "uMenu.h"
#include "uMovimentoEstoque.h"
#include "uTelasCadastros.h"

namespace {

// The prices are listed as cost, sale price and margin. A new cost with a margin gives the price,
// 10 x 1.5 = 15; with no margin it gives the margin from the price, 12 / 10 = 20 %. A new price
// gives the margin, and a new margin gives the price, 8 x 1.25 = 10.
TEST(RegrasMovimentoEstoque, PriceFieldsAndConfirmChecks) {
  struct Caso {
    TPrecosMovimento antes;
    CampoPrecoMovimento campo;
    double venda, margem;
  } casos[] = {
      {{10, 0, 50}, CampoPrecoMovimento::Custo, 15, 50},
      {{10, 12, 0}, CampoPrecoMovimento::Custo, 12, 20},
      {{0, 12, 30}, CampoPrecoMovimento::Custo, 12, 30},    // a cost of 0 computes nothing
      {{10, 13, 5}, CampoPrecoMovimento::Venda, 13, 30},
      {{0, 13, 5}, CampoPrecoMovimento::Venda, 13, 5},
      {{0, 13, 40}, CampoPrecoMovimento::Margem, 0, 40},    // from a cost of 0
      {{8, 0, 25}, CampoPrecoMovimento::Margem, 10, 25},
  };
  // The row is copied because the function changes the prices in place. The tolerance absorbs
  // binary rounding in the percentages.
  for (Caso c : casos) {
    RecalculaPrecosMovimento(c.antes, c.campo);
    EXPECT_NEAR(c.antes.venda, c.venda, 1e-9);
    EXPECT_NEAR(c.antes.margem, c.margem, 1e-9);
  }
  // The checks stop at the first problem, in the order product, quantity, sector. Filling in one
  // field at a time therefore brings up the next message, until the result is empty and the
  // movement may go ahead.
  TDadosMovimento d;
  EXPECT_EQ(VerificaMovimento(d)->mensagem, "Não foi informado o produto!");
  d.idItem = 1;
  EXPECT_EQ(VerificaMovimento(d)->mensagem, "Quantidade inválida!");
  d.quantidade = 0.001;
  EXPECT_EQ(VerificaMovimento(d)->mensagem, "Não foi informado o setor que receberá o movimento!");
  d.idSetor = 2;
  EXPECT_FALSE(VerificaMovimento(d));
}

// Each test gets its own folder, database and session. The connection and the session are shared
// by the whole process, so SetUp fills them and TearDown has to put them back for the next test.
class MovimentoEstoque : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    db = tdb.Open(QStringLiteral("conexao_movestoque"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 5;
    // X-BURGER costs 8 with a margin of 150 %, which gives its price of 20, and its recipe takes 1
    // of ingredient 4 and 0.15 of ingredient 5. The expected balances below follow from these two
    // quantities.
    tdb.Exec(
        "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Fantasia');"
        "insert into usuarios (usu_001, usu_002, b_alteracao_estoque) values (5, 'ANA', true);"
        "insert into setor_estoque (id_setor, id_empresa, descricao) values (2, 1, 'COZINHA');"
        "insert into fornecedor (id_fornecedor, id_empresa, nome_fantasia, razao_social, id_usuario_cadastro) values (7, 1, 'DISTRIB', 'D LTDA', 5);"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'UNIDADE', 'UN');"
        "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, id_setor, mat_008, mat_012, mat_018,"
        " utiliza_combo) values (1, 1, 'X-BURGER', 'XB', 1, 2, 20, 8, 150, false),"
        " (2, 1, 'COMBO', 'CB', 1, 2, 30, 0, 0, true);"
        "insert into composicao (id_composicao, id_empresa, descricao, valor_custo, id_unidade, id_setor) values"
        " (4, 1, 'PÃO', 0.8, 1, 2), (5, 1, 'CARNE', 3, 1, 2);"
        "insert into materiais_composicao (id_material, id_empresa, id_composicao, quantidade) values"
        " (1, 1, 4, 1), (1, 1, 5, 0.15);");
  }
  // Qt wants no QSqlDatabase handle left on a connection when it is removed, so the main
  // connection and the member are both replaced by empty handles before removeDatabase.
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_movestoque"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }
  // It yields a single text, which is why the queries below join columns with slashes and rows
  // with string_agg.
  QString Linha(const QString& sql) {
    QString s;
    BuscaString(s, sql);
    return s;
  }
  // Setting the text from code does not emit editingFinished, so the signal is emitted by hand to
  // run the look-up that follows leaving the field.
  static void Sai(QLineEdit* ed, const QString& texto) {
    ed->setText(texto);
    emit ed->editingFinished();
  }

  // Members are destroyed in reverse order, so the recorder and the connection handle go before
  // the database, and the folder goes last.
  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
};

TEST_F(MovimentoEstoque, EntryAndExitMoveTheSectorBalancesAndTheIngredients) {
  auto frm = TfrmMovimentoEstoque::Cria(nullptr, QStringLiteral("m"), 0);
  ASSERT_TRUE(frm);
  frm->show();
  EXPECT_FALSE(frm->movimento_unico);
  EXPECT_FALSE(frm->ckAtualizaItensComposicao->isHidden());
  // The code is found despite the blanks around it, and the look-up also fills in the product's
  // sector, cost and margin.
  Sai(frm->edCodProduto, " XB ");
  EXPECT_EQ(frm->lbProduto->text(), "X-BURGER");
  EXPECT_EQ(frm->lbSetor->text(), "COZINHA");
  EXPECT_EQ(frm->edValorCusto->text(), "8,00");
  EXPECT_EQ(frm->edMargem->text(), "150,00");
  Sai(frm->edFornecedor, "7");
  EXPECT_EQ(frm->lbFornecedor->text(), "DISTRIB");
  frm->edValorCusto->setText("10");
  // In Qt textEdited reports typing by the user and setText does not emit it, so it is sent by
  // hand. The margin of 150 % then turns the new cost of 10 into a price of 25.
  emit frm->edValorCusto->textEdited("10");
  EXPECT_EQ(frm->edValorVenda->text(), "25,00");
  frm->edQuantidade->setValue(5);
  frm->ckAtualizaItensComposicao->setChecked(true);
  frm->edObservacao->setText("compra");
  frm->btConfirma->click();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Movimento de estoque inserido com sucesso!"});
  // A confirmed movement clears the product and the sector and puts the quantity back to 1. The
  // note stays, as does the tick for the ingredients: the exit below sets neither, yet it is
  // stored with "compra" and moves the recipe.
  EXPECT_EQ(frm->edCodProduto->text(), "");
  EXPECT_EQ(frm->id_produto, 0);
  EXPECT_EQ(frm->id_setor, 0);
  EXPECT_EQ(frm->edQuantidade->value(), 1);

  Sai(frm->edCodProduto, "XB");
  frm->rbSaida->setChecked(true);
  frm->edQuantidade->setValue(7);
  frm->btConfirma->click();  // an exit may take the balance below zero

  // The entry of 5 and the exit of 7 leave -2. The ingredients follow the recipe: 5 x 1 - 7 x 1 =
  // -2 and 5 x 0.15 - 7 x 0.15 = -0.3.
  EXPECT_EQ(Linha("select quantidade::text from setor_estoque_material where id_material = 1 and id_setor = 2"), "-2.0000");
  EXPECT_EQ(Linha("select string_agg(id_composicao || ':' || quantidade, ' ' order by id_composicao) "
                  "from setor_estoque_composicao where id_setor = 2"),
            "4:-2.0000 5:-0.3000");
  // The exit has no supplier, and its cost is 10.00 because the entry before it had already stored
  // the new cost in the product.
  EXPECT_EQ(Linha("select string_agg(tipo_movimento || coalesce(id_fornecedor::text, '-') || '/' || quantidade || '/' || "
                  "valor_custo || '/' || id_usuario || '/' || coalesce(observacao, ''), ' ' order by id_movimentoestoque) "
                  "from movimentoestoque"),
            "E7/5.0000/10.00/5/compra S-/7.0000/10.00/5/compra");
  // The entry also updates the product itself, from 20 and 8 to the price and the cost shown in
  // the window.
  EXPECT_EQ(Linha("select mat_008 || '/' || mat_012 from materiais where mat_001 = 1"), "25.00/10.00");
}

TEST_F(MovimentoEstoque, AFixedIngredientAndTheRefusals) {
  // With "C" the id refers to an ingredient. An id other than 0 fixes the item, so its code is
  // filled in and locked, and the tick for recipe ingredients is hidden.
  auto frm = TfrmMovimentoEstoque::Cria(nullptr, QStringLiteral("C"), 4);
  ASSERT_TRUE(frm);
  frm->show();
  EXPECT_TRUE(frm->movimento_unico);
  EXPECT_EQ(frm->edCodProduto->text(), "4");
  EXPECT_FALSE(frm->edCodProduto->isEnabled());
  EXPECT_TRUE(frm->ckAtualizaItensComposicao->isHidden());
  EXPECT_EQ(frm->lbProduto->text(), "PÃO");
  // A supplier code that is not a number and one that does not exist give different messages.
  // Neither stops the movement, which is stored further down without a supplier.
  Sai(frm->edFornecedor, "7x");
  EXPECT_EQ(frm->id_fornecedor, 0);
  Sai(frm->edFornecedor, "8");
  // After a look-up that fails there is no sector, so the first "Confirma" is refused. Sector 1 is
  // found, and the second one goes through with the quantity still at 1.
  Sai(frm->edSetor, "9");
  frm->btConfirma->click();
  Sai(frm->edSetor, "1");
  frm->btConfirma->click();
  // The list ends with the refusal: for a fixed item the successful movement shows no message, and
  // Tag set to 1 is what reports it.
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{"Codigo de fornecedor inválido!", "Fornecedor não encontrado!",
                                                 "Setor não encontrado!",
                                                 "Não foi informado o setor que receberá o movimento!"}));
  EXPECT_EQ(frm->Tag, 1);
  // Movements of ingredients go to a table of their own. The type is E because the exit option was
  // not chosen.
  EXPECT_EQ(Linha("select tipo_movimento || coalesce(id_fornecedor::text, '-') || '/' || id_setor from "
                  "movimento_estoque_composicao"),
            "E-/1");
  EXPECT_EQ(Linha("select quantidade::text from setor_estoque_composicao where id_composicao = 4 and id_setor = 1"), "1.0000");

  // For an id that does not exist the factory shows the message and returns null instead of a
  // window, so its callers must test the result.
  EXPECT_EQ(TfrmMovimentoEstoque::Cria(nullptr, QStringLiteral("M"), 99), nullptr);
  EXPECT_EQ(msgs.Textos().back(), "Item não encontrado!");
  auto livre = TfrmMovimentoEstoque::Cria(nullptr, QStringLiteral("M"), 0);
  Sai(livre->edCodProduto, "CB");  // combos are never moved from here
  EXPECT_EQ(msgs.Textos().back(), "Produto não encontrado!");
  EXPECT_EQ(livre->id_produto, 0);
}

TEST_F(MovimentoEstoque, TheMenuCommandOpensTheWindow) {
  tdb.Exec("update usuarios set b_alteracao_estoque = true");
  // The default parameters have to point to this test's database before the menu is built, because
  // the menu works with the database from then on.
  quorvi::internal::DefineParametrosBancoPadrao(
      {QString::fromStdString(tdb.Name()), QString::fromStdString(quorvi::test::TestDatabase::Server().user),
       quorvi::test::TestDatabase::Server().port});
  SessaoAtual.iUsuario = 5;
  quorvi::test::LigaMenuAoBancoDeTeste(tdb);
  RegistraTelasCadastros();
  auto menu = std::make_unique<TfrmMenu>();
  menu->show();
  QCoreApplication::processEvents();
  auto* acao = menu->findChild<QAction*>(QStringLiteral("btMovimentacaoEstoque"));
  ASSERT_NE(acao, nullptr);
  EXPECT_TRUE(acao->isEnabled());
  bool aberta = false;
  // The handler is queued before trigger, since the command opens the dialog within that call. It
  // notes the type of the dialog and rejects it, so that trigger can return.
  msgs.dialogos.push_back([&aberta](QDialog& d) {
    aberta = dynamic_cast<TfrmMovimentoEstoque*>(&d) != nullptr;
    d.reject();
  });
  acao->trigger();
  EXPECT_TRUE(aberta);
  // The menu is destroyed while its link to the test database still exists; the link is undone
  // afterwards.
  menu.reset();
  quorvi::test::DesligaMenuDoBancoDeTeste();
}

}  // namespace
