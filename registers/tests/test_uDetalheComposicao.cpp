// The ingredients register: a cost change that moves the recipe cost and margin of
// the products using the ingredient only with the company's setting on, a new
// ingredient and its refusals, the balance shown per sector, and the list with its
// search.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uConsComposicao.h"
#include "uDetalheComposicao.h"
#include "uMenu.h"
#include "uMovimentoEstoque.h"
#include "ufrmModeloConsulta.h"

namespace {

// Each test gets its own temporary folder and database, but the main connection, the program
// folder and SessaoAtual are shared by the whole process, so SetUp fills them and TearDown resets
// them. Company 2 reuses ingredient id 1 and product id 10, so a statement that forgets the
// company filter changes or lists a row the tests look at.
class Ingrediente : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    db = tdb.Open(QStringLiteral("conexao_ingrediente"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 5;
    SessaoAtual.sUsuario = QStringLiteral("ANA");
    // Recipe of product 10: 2 x flour (1.00) + 1 x cheese (2.00) + 4 x sauce (0.50) = 6.00;
    // product 20 uses flour alone, product 30 cheese alone.
    tdb.Exec(
        "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Fantasia'), (2, 'Outra', 'Outra');"
        "insert into usuarios (usu_001, usu_002, b_acesso_produtos, b_alteracao_estoque) values (5, 'ANA', true, true);"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'QUILO', 'KG'), (2, 1, 'LITRO', 'L'),"
        " (1, 2, 'QUILO', 'KG');"
        "insert into setor_estoque (id_setor, id_empresa, descricao) values (2, 1, 'COZINHA');"
        "insert into composicao (id_composicao, id_empresa, descricao, valor_custo, id_unidade, id_setor) values"
        " (1, 1, 'FARINHA', 1.00, 1, 1), (2, 1, 'QUEIJO', 2.00, 1, 1), (3, 1, 'MOLHO', 0.50, 2, 1),"
        " (1, 2, 'FARINHA DA OUTRA', 9.00, 1, 1);"
        "insert into setor_estoque_composicao (id_composicao, id_setor, id_empresa, quantidade) values"
        " (1, 1, 1, 12.5), (1, 2, 1, 3);"
        "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, id_setor, mat_008, mat_012, mat_006,"
        " mat_018) values (10, 1, 'PIZZA', '10', 1, 1, 20, 2, 6, 150), (20, 1, 'PAO', '20', 1, 1, 10, 0, 1, 900),"
        " (30, 1, 'QUEIJO RALADO', '30', 1, 1, 8, 0, 2, 300), (10, 2, 'OUTRA PIZZA', '10', 1, 1, 20, 0, 9, 122);"
        "insert into materiais_composicao (id_material, id_empresa, id_composicao, quantidade) values"
        " (10, 1, 1, 2), (10, 1, 2, 1), (10, 1, 3, 4), (20, 1, 1, 1), (30, 1, 2, 1), (10, 2, 1, 1);");
  }
  void TearDown() override {
    // Both handles held here are let go before removeDatabase: Qt warns that a connection is still
    // in use while a QSqlDatabase copy of it lives, and queries on it stop working.
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_ingrediente"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }
  // Brings one text value back from the database. Queries join their columns with '/', so a single
  // comparison covers a whole row; a null column would turn the joined text into null, which is
  // why nullable ones go through coalesce.
  QString Linha(const QString& sql) {
    QString s;
    BuscaString(s, sql);
    return s;
  }
  // Puts cost and margin of the products of both companies in one line, as id:cost/margin.
  // Ordering by company first keeps company 2's product 10 last. Its margin is seeded as 122,
  // while 20 / 9 - 1 gives 122.2222, so even a recalculation at an unchanged cost would show.
  QString Produtos() {
    return Linha("select string_agg(mat_001 || ':' || mat_006 || '/' || mat_018, ' ' order by emp_001, mat_001) "
                 "from materiais");
  }

  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
};

TEST_F(Ingrediente, ACostChangeMovesTheRecipesOfItsProductsOnlyWithTheSettingOn) {
  // Taken from the untouched seed, before the loop. It is the expected text of the case with the
  // setting off.
  const QString antes = Produtos();
  const struct {
    bool ligado;
    // A null pointer means that the products must read exactly as they did in the seed.
    const char* depois;
  } casos[] = {
      // Flour from 1.00 to 1.50: pizza 7.00 and 20 / (2 + 7) - 1; bread 1.50 and 10 / 1.5 - 1;
      // the cheese product and the other company's pizza stay.
      {true, "10:7.00/122.2222 20:1.50/566.6667 30:2.00/300.0000 10:9.00/122.0000"},
      {false, nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.ligado);
    // The first case leaves flour at 1.50 and the pizza at 7.00/122.2222, so each round puts back
    // the seeded cost, recipe costs and margins. Without this the second case could not be
    // compared with the seed.
    tdb.Exec("update composicao set valor_custo = 1 where id_composicao = 1 and id_empresa = 1;"
             "update materiais set mat_006 = case mat_001 when 10 then 6 when 20 then 1 else mat_006 end,"
             " mat_018 = case mat_001 when 10 then 150 when 20 then 900 else mat_018 end where emp_001 = 1;");
    // The setting has to be in the row before the window is built, since the window's
    // atualiza_custo is compared with it right after show().
    tdb.Exec(std::string("update empresas set b_atualiza_custo_material_composicao = ") +
             (c.ligado ? "true" : "false") + " where emp_001 = 1");
    TfrmDetalheComposicao frm(nullptr, 1);
    frm.show();
    EXPECT_EQ(frm.atualiza_custo, c.ligado);
    frm.btEditar->click();
    frm.edValorCusto->setText("1,50");
    frm.btSalvar->click();
    // Back in Navegando means that the save was accepted; a refused one would make the database
    // checks below pointless.
    ASSERT_EQ(frm.qrCadastro->State(), TQueryCadastro::Estado::Navegando);
    EXPECT_EQ(Linha("select valor_custo::text from composicao where id_composicao = 1 and id_empresa = 1"), "1.50");
    EXPECT_EQ(Produtos().toStdString(), c.depois ? std::string(c.depois) : antes.toStdString());
  }
}

TEST_F(Ingrediente, ANewIngredientStartsWithFullYieldAndNeedsUnitAndSector) {
  TfrmDetalheComposicao frm(nullptr, 0);
  frm.show();
  // Company 1 has ingredients 1 to 3, so the new one is offered 4.
  EXPECT_EQ(frm.edCodigo->text(), "4");
  EXPECT_EQ(frm.edRendimento->text(), "100,00");
  EXPECT_EQ(frm.edCodigoRef->text(), "");
  EXPECT_FALSE(frm.btMovimentoEstoque->isEnabled());
  frm.edDescricao->setText("TOMATE");
  frm.edValorCusto->setText("3,2");
  frm.btSalvar->click();
  EXPECT_EQ(msgs.Textos().back(), "O campo obrigatório Unidade de Medida não foi preenchido!");
  // findData looks up the stored id, here unit 2, so the test does not depend on the order of the
  // list.
  frm.cbUnidade->setCurrentIndex(frm.cbUnidade->findData(2));
  frm.btSalvar->click();
  EXPECT_EQ(msgs.Textos().back(), "O campo obrigatório Setor de estoque não foi preenchido!");
  // Neither refused save may leave a partial row behind.
  EXPECT_EQ(Linha("select count(*) from composicao where id_composicao = 4"), "0");
  frm.cbSetor->setCurrentIndex(frm.cbSetor->findData(2));
  frm.btSalvar->click();
  ASSERT_EQ(frm.qrCadastro->State(), TQueryCadastro::Estado::Navegando);
  // The '-' shows that a reference code left blank is stored as null; an empty string would leave
  // nothing after the last slash.
  EXPECT_EQ(Linha("select descricao || '/' || valor_custo || '/' || id_unidade || '/' || id_setor || '/' || "
                  "rendimento || '/' || id_situacao || '/' || coalesce(codigo_ref, '-') from composicao "
                  "where id_composicao = 4 and id_empresa = 1"),
            "TOMATE/3.20/2/2/100.0000/4/-");
  EXPECT_TRUE(frm.btMovimentoEstoque->isEnabled());
}

TEST_F(Ingrediente, TheBalanceFollowsTheChosenSectorWithoutMovingStock) {
  TfrmDetalheComposicao frm(nullptr, 1);
  frm.show();
  EXPECT_EQ(frm.edEstoque->text(), "12,500");
  EXPECT_TRUE(frm.btMovimentoEstoque->isEnabled());
  frm.btEditar->click();
  EXPECT_FALSE(frm.btMovimentoEstoque->isEnabled());
  EXPECT_TRUE(frm.edEstoque->isReadOnly());
  frm.cbSetor->setCurrentIndex(frm.cbSetor->findData(2));
  EXPECT_EQ(frm.edEstoque->text(), "3,000");
  // Sector 0 has no balance row for this ingredient, so the field must fall to zero and not keep
  // the 3,000 of the sector chosen before.
  frm.cbSetor->setCurrentIndex(frm.cbSetor->findData(0));
  EXPECT_EQ(frm.edEstoque->text(), "0,000");
  // Cancelling returns to the saved sector 1 and with it to that sector's balance.
  frm.btCancelar->click();
  EXPECT_EQ(frm.edEstoque->text(), "12,500");
  // Choosing sectors only changes what is displayed: both balance rows keep their quantities and
  // no movement is recorded.
  EXPECT_EQ(Linha("select string_agg(id_setor || ':' || quantidade, ' ' order by id_setor) from "
                  "setor_estoque_composicao where id_composicao = 1 and id_empresa = 1"),
            "1:12.5000 2:3.0000");
  EXPECT_EQ(Linha("select count(*) from movimento_estoque_composicao"), "0");

  // An entry through "Mov. Estoque" shows the new balance afterwards.
  msgs.dialogos.push_back([](QDialog& d) {
    auto& mov = dynamic_cast<TfrmMovimentoEstoque&>(d);
    mov.edSetor->setText("1");
    // setText does not emit editingFinished, so the signal is sent by hand to run what leaving the
    // field would run.
    emit mov.edSetor->editingFinished();
    mov.edQuantidade->setValue(2);
    mov.rbEntrada->setChecked(true);
    mov.btConfirma->click();
  });
  frm.btMovimentoEstoque->click();
  // The entry of 2 in sector 1 adds to 12.5.
  EXPECT_EQ(frm.edEstoque->text(), "14,500");
}

TEST_F(Ingrediente, TheListShowsTheCompanysIngredientsAndSearchesByCodeOrName) {
  TfrmConsComposicao frm(nullptr);
  frm.show();
  EXPECT_EQ(frm.windowTitle(), "Consulta Ingrediente/Item de Composição");
  // Company 2's ingredient is left out, flour counts once despite its balances in two sectors, and
  // cheese and sauce are listed without any balance row.
  EXPECT_EQ(frm.qrConsulta->rowCount(), 3);
  // The code column is the ingredient's, though the balance table has one too.
  frm.cbCampoFiltro->setCurrentIndex(0);
  frm.edBusca->setText("2");
  frm.btPesquisar->click();
  ASSERT_EQ(frm.qrConsulta->rowCount(), 1);
  EXPECT_EQ(frm.qrConsulta->Valor(0, 1).toString(), "QUEIJO");
  frm.cbCampoFiltro->setCurrentIndex(1);
  // Lower case and only part of the name: the search has to find MOLHO with it.
  frm.edBusca->setText("mol");
  frm.btPesquisar->click();
  ASSERT_EQ(frm.qrConsulta->rowCount(), 1);
  EXPECT_EQ(frm.qrConsulta->Valor(0, 0).toInt(), 3);

  bool aberta = false;
  // The handler is queued before the click because the dialog opens and closes inside click(). The
  // cast to a reference throws if a different dialog appears, and aberta stays false if none does.
  msgs.dialogos.push_back([&aberta](QDialog& d) {
    auto& det = dynamic_cast<TfrmDetalheComposicao&>(d);
    aberta = det.edDescricao->text() == "MOLHO";
    d.reject();
  });
  frm.btAbrirRegistro->click();
  EXPECT_TRUE(aberta);
}

}  // namespace
