// The product copy: the values the user gives it, the refusals of "Confirma", what
// the copy carries (every column of the source but its own, the recipe, the
// extras and the opening balance; not the promotion nor the combo items) and a
// failure halfway that leaves nothing of the copy.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uMenu.h"
#include "uProdutoDuplicar.h"
#include "uRegrasDuplicarProduto.h"
#include "uRegrasProduto.h"

namespace {

// The values are listed as cost, margin and price. After a cost or a margin the price follows, 10
// x 1.25 = 12.5; after a price the margin follows, 15 / 10 = 50 %. A cost of 0 has two outcomes:
// typing the cost or the margin clears the margin, while typing the price leaves it alone.
TEST(RegrasDuplicarProduto, TheValuesFollowTheLastFieldTyped) {
  const struct {
    TValoresDuplicacao v;
    bool venda;  // the price was typed, else the cost or the margin
    TValoresDuplicacao depois;
  } casos[] = {
      {{10, 25, 0}, false, {10, 25, 12.5}},
      {{10, 25, 15}, true, {10, 50, 15}},
      {{0, 30, 9}, false, {0, 0, 9}},   // no margin without a cost
      {{0, 30, 9}, true, {0, 30, 9}},   // no cost: the margin stays
      {{8, 0, 5}, false, {8, 0, 5}},    // no margin: the price stays
  };
  for (const auto& c : casos) {
    TValoresDuplicacao v = c.v;
    // Both functions change their argument in place, hence the copy of the constant row. The flag
    // stands for the field the user typed last.
    c.venda ? DuplicacaoVenda(v) : DuplicacaoCustoOuMargem(v);
    EXPECT_DOUBLE_EQ(v.custo, c.depois.custo);
    EXPECT_DOUBLE_EQ(v.margem, c.depois.margem);
    EXPECT_DOUBLE_EQ(v.venda, c.depois.venda);
  }
}

// Product 1 has something in every table the copy might touch, so each thing that is carried over
// or left behind can be told apart from one that was never there.
class DuplicarProduto : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    db = tdb.Open(QStringLiteral("conexao_duplicar"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 5;
    // The name is kept in the session next to the user id. The two are read separately, which the
    // refusal in the first window test relies on.
    SessaoAtual.sUsuario = QStringLiteral("ANA");
    // An inactive source product with sizes, happy hour, fiscal data, a picture, a
    // recipe, extras, a promotion and (though no combo itself) a combo row.
    tdb.Exec(
        "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Fantasia');"
        "insert into usuarios (usu_001, usu_002, b_acesso_produtos) values (5, 'ANA', true), (6, 'BIA', false);"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'UNIDADE', 'UN');"
        "insert into categoria (cat_001, emp_001, cat_002) values (1, 1, 'PIZZAS');"
        "insert into setor_estoque (id_setor, id_empresa, descricao) values (2, 1, 'COZINHA');"
        "insert into composicao (id_composicao, id_empresa, descricao, valor_custo, id_unidade, id_setor) values"
        " (1, 1, 'MASSA', 2, 1, 1), (2, 1, 'QUEIJO', 3, 1, 1);"
        "insert into opcional (id_opcional, id_empresa, descricao, valor) values (1, 1, 'BORDA', 4);"
        "insert into materiais (mat_001, emp_001, mat_002, mat_003, mat_004, uni_001, cat_001, id_setor, mat_008,"
        " mat_012, mat_018, mat_006, sit_001, mat_021, b_venda_tamanho, tamanho_padrao, valor_tam_p, valor_tam_m,"
        " hh_ativar, hh_dia_sex, hh_tipo_mesa, hh_inicial, hh_final, hh_valor, ncm, cest, cst_consumidor, cso_codigo,"
        " cfop_consumidor, icms, arquivo_img, fracao, tempo_producao, mat_007, dat_001_1, usu_001_1, dat_001_2,"
        " usu_001_2) values"
        " (1, 1, 'ALT1', 'PIZZA MUSSARELA', 'P1', 1, 1, 2, 40, 10, 150, 8, 3, 2, true, 'M', 30, 40, true, true, true,"
        " '18:00', '20:00', 35, '19059090', '1700100', 0, 102, '5102', 18, '/img/pizza.png', 0.5, 25, 'nota',"
        " '2020-01-01', 6, '2021-01-01', 6),"
        " (2, 1, null, 'REFRI', 'R1', 1, 1, 1, 5, 2, 0, 0, 4, 0, false, 'M', 0, 0, false, false, false, null, null, 0,"
        " null, null, null, null, null, null, null, null, null, null, null, null, null, null);"
        "insert into materiais_composicao (id_material, id_empresa, id_composicao, quantidade) values"
        " (1, 1, 1, 1), (1, 1, 2, 0.3);"
        "insert into materiais_opcional (id_material, id_empresa, id_opcional) values (1, 1, 1);"
        "insert into materiais_combo (id_material, id_empresa, id_produto_combo, quantidade, preco_custo,"
        " preco_venda) values (1, 1, 2, 1, 2, 5);"
        "insert into promocao (id_empresa, id_material, dia_seg, tipo_mesa, desconto_seg_padrao) values"
        " (1, 1, true, true, 10);"
        "insert into setor_estoque_material (id_material, id_setor, id_empresa, quantidade) values (1, 2, 1, 9);");
  }
  // The main connection and the member must let go of the connection before removeDatabase, and
  // the shared session is emptied so that nothing leaks into the next test.
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_duplicar"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }
  // It returns a standard string, so results compare directly with the UTF-8 literals and are
  // readable when a check fails.
  std::string Linha(const QString& sql) {
    QString s;
    BuscaString(s, sql);
    return s.toStdString();
  }
  // The window is opened for product 1. The factory may refuse and return null, which is passed
  // on, so each test asserts the pointer before using it.
  std::unique_ptr<TfrmProdutoDuplicar> Abre() {
    auto frm = TfrmProdutoDuplicar::Cria(nullptr, 1);
    if (frm) frm->show();
    return frm;
  }

  // The order matters on destruction, which runs backwards: the connection handle goes before the
  // database it belongs to, and the folder goes last.
  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
};

TEST_F(DuplicarProduto, TheWindowProposesTheNextIdAndTheSourcesValues) {
  auto frm = Abre();
  ASSERT_TRUE(frm);
  EXPECT_EQ(frm->windowTitle(), "Duplicar Produto");
  // The proposed code is the next product number, 3 after products 1 and 2. The user may replace
  // it before confirming.
  EXPECT_EQ(frm->edCodigo->text(), "3");
  EXPECT_EQ(frm->edDescricao->text(), "PIZZA MUSSARELA");
  EXPECT_EQ(frm->edValorCusto->text(), "10,00");
  EXPECT_EQ(frm->edLucro->text(), "150,00");
  EXPECT_EQ(frm->edValorVenda->text(), "40,00");
  // Here setText alone starts the calculation, with no signal sent by hand. The margin of 25 % on
  // a cost of 10 gives 12,50, and typing 15 then gives a margin of 50 %.
  frm->edLucro->setText("25");
  EXPECT_EQ(frm->edValorVenda->text(), "12,50");
  frm->edValorVenda->setText("15");
  EXPECT_EQ(frm->edLucro->text(), "50,00");
  // With a cost of 0 the margin drops to 0 and the price is left as it was typed, "15" and not
  // "15,00": the field is not rewritten.
  frm->edValorCusto->setText("0");
  EXPECT_EQ(frm->edLucro->text(), "0,00");
  EXPECT_EQ(frm->edValorVenda->text(), "15");

  // The right is checked with the user id, and user 6 does not have it. The message takes the name
  // from the session, which still holds ANA because only the id was changed.
  SessaoAtual.iUsuario = 6;
  EXPECT_EQ(TfrmProdutoDuplicar::Cria(nullptr, 1), nullptr);
  EXPECT_EQ(msgs.Textos().back(), "Acesso negado para o usuário ANA!");
}

TEST_F(DuplicarProduto, ConfirmRefusesUntilCodeNameAndPriceAreGiven) {
  auto frm = Abre();
  ASSERT_TRUE(frm);
  const struct {
    const char* codigo;
    const char* descricao;
    const char* venda;
    const char* mensagem;
    // A pointer to member lets the table name the field that should get the focus before it is
    // applied to a window.
    QLineEdit* TfrmProdutoDuplicar::*campo;
  } casos[] = {
      {"  ", "X", "5", "Código não informado!", &TfrmProdutoDuplicar::edCodigo},
      {"9", " ", "5", "Descrição não informada!", &TfrmProdutoDuplicar::edDescricao},
      {"9", "X", "0,00", "Valor de venda não informado!", &TfrmProdutoDuplicar::edValorVenda},
      {" R1 ", "X", "0,01", "Este código já foi cadastrado para o produto: \nREFRI", &TfrmProdutoDuplicar::edCodigo},
  };
  // Each row breaks one rule and satisfies those checked before it, so the message shows which
  // check refused. The last row has the smallest price, 0,01, to get past the price check, and its
  // code matches R1 in spite of the blanks.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.mensagem);
    frm->edCodigo->setText(QString::fromLatin1(c.codigo));
    frm->edDescricao->setText(QString::fromLatin1(c.descricao));
    frm->edValorVenda->setText(QString::fromLatin1(c.venda));
    frm->btConfirma->click();
    EXPECT_EQ(msgs.Textos().back().toStdString(), c.mensagem);
    // Each refusal puts the cursor in the field to be corrected, and id_copia stays at 0 because
    // nothing was created.
    EXPECT_EQ(frm->focusWidget(), frm.get()->*c.campo);
    EXPECT_EQ(frm->id_copia, 0);
  }
  EXPECT_EQ(Linha("select count(*) from materiais"), "2");
}

TEST_F(DuplicarProduto, TheCopyCarriesTheProductRecipeAndExtrasButNotPromotionOrCombo) {
  auto frm = Abre();
  ASSERT_TRUE(frm);
  // The cost is set first and the margin after it, so the price is calculated twice: 12 x 2.5 = 30
  // and then 12 x 2 = 24, the value that is stored.
  frm->edValorCusto->setText("12");
  frm->edLucro->setText("100");
  frm->edDescricao->setText(" PIZZA CALABRESA ");
  // The quantity is typed with a decimal comma and stored as 4.5000 in the balance checked below.
  frm->edQtdeEstoque->setText("4,5");
  frm->btConfirma->click();
  ASSERT_EQ(frm->id_copia, 3);
  EXPECT_EQ(frm->result(), QDialog::Accepted);

  // The trimmed name, the typed prices, the session user and a new date replace those of the
  // source, which was registered by user 6 in 2020. The alternative code is null and shows as a
  // dash.
  EXPECT_EQ(Linha("select mat_004 || '/' || mat_003 || '/' || mat_012 || '/' || mat_018 || '/' || mat_008 || '/' || "
                  "usu_001_1 || '/' || (dat_001_1 > '2020-01-01') || '/' || mtp_001 || '/' || coalesce(mat_002, '-') "
                  "from materiais where mat_001 = 3"),
            "3/PIZZA CALABRESA/12.00/100.0000/24.00/5/true/1/-");
  // Every other column of the register is the source's (an inactive source gives an
  // inactive copy). The alternative code is unique per company and stays behind.
  TQuery q(db);
  // Ordering by id puts the source on the first record and the copy on the second, so one call to
  // Next separates the two lists.
  AbreSQL(q, QStringLiteral("select * from materiais where emp_001 = 1 and mat_001 in (1, 3) order by mat_001"));
  QVariantList origem, copia;
  for (int i = 0; i < q.FieldCount(); ++i) origem << q.Fields(i).Value();
  q.Next();
  for (int i = 0; i < q.FieldCount(); ++i) copia << q.Fields(i).Value();
  // These columns are left out of the comparison because the copy has its own values for them.
  const QStringList proprios = {"mat_001", "mat_002", "mat_003", "mat_004", "mat_008", "mat_012",
                                "mat_018", "mtp_001", "dat_001_1", "usu_001_1"};
  int comparadas = 0;
  for (const QString& c : ColunasProduto()) {
    if (proprios.contains(c)) continue;
    int i = 0;
    while (i < q.FieldCount() && q.FieldName(i) != c) ++i;
    // A listed column that the table does not have stops the test here, before its index is used
    // to read past the end of the lists.
    ASSERT_LT(i, q.FieldCount()) << c.toStdString();
    EXPECT_EQ(origem[i], copia[i]) << c.toStdString();
    ++comparadas;
  }
  // Without a lower limit on the count, an empty or much shorter column list would let the loop
  // pass while comparing next to nothing.
  EXPECT_GT(comparadas, 80);
  // The double slash in the expected text is the separator followed by the first slash of the
  // picture's path.
  EXPECT_EQ(Linha("select sit_001 || '/' || id_setor || '/' || arquivo_img || '/' || hh_valor || '/' || valor_tam_m "
                  "from materiais where mat_001 = 3"),
            "3/2//img/pizza.png/35.00/40.00");

  EXPECT_EQ(Linha("select string_agg(id_composicao || ':' || quantidade, ' ' order by id_composicao) from "
                  "materiais_composicao where id_material = 3"),
            "1:1.0000 2:0.3000");
  EXPECT_EQ(Linha("select string_agg(id_opcional::text, ' ') from materiais_opcional where id_material = 3"), "1");
  // The opening balance is the quantity typed in the window, not the 9 of the source, and it goes
  // to the source's sector.
  EXPECT_EQ(Linha("select string_agg(id_setor || ':' || quantidade, ' ') from setor_estoque_material "
                  "where id_material = 3"),
            "2:4.5000");
  // The source has one promotion and one combo row, so these zeros show that both were left behind
  // on purpose by the copy and not for lack of data.
  EXPECT_EQ(Linha("select count(*) from promocao where id_material = 3"), "0");
  EXPECT_EQ(Linha("select count(*) from materiais_combo where id_material = 3"), "0");
  // The opening balance is written straight to the sector, without a stock movement to go with it.
  EXPECT_EQ(Linha("select count(*) from movimentoestoque"), "0");
  // The source keeps everything.
  EXPECT_EQ(Linha("select count(*) from materiais_composicao where id_material = 1"), "2");
  EXPECT_EQ(Linha("select count(*) from promocao where id_material = 1"), "1");
}

TEST_F(DuplicarProduto, AFailureHalfwayLeavesNoPartOfTheCopy) {
  // The trigger raises an error when the balance is inserted. In PostgreSQL that error aborts the
  // open transaction, and the rows of the copy written before it in the same transaction go with
  // it.
  tdb.Exec("create function fn_teste_falha() returns trigger language plpgsql as $$ "
           "begin raise exception 'falha no meio'; end $$;"
           "create trigger teste_falha before insert on setor_estoque_material "
           "for each row execute function fn_teste_falha();");
  auto frm = Abre();
  ASSERT_TRUE(frm);
  // The quantity gives the copy a balance to insert, which is the step the trigger refuses.
  frm->edQtdeEstoque->setText("2");
  frm->btConfirma->click();
  EXPECT_EQ(frm->id_copia, 0);
  EXPECT_NE(frm->result(), QDialog::Accepted);
  ASSERT_FALSE(msgs.mensagens.empty());
  EXPECT_EQ(msgs.mensagens.front().titulo, "Erro Executando SQL");
  // The three counts are those of the fixture, so neither the product nor its recipe nor its
  // extras were left behind.
  EXPECT_EQ(Linha("select count(*) from materiais"), "2");
  EXPECT_EQ(Linha("select count(*) from materiais_composicao"), "2");
  EXPECT_EQ(Linha("select count(*) from materiais_opcional"), "1");

  // Once the fault is gone the copy goes through with the number it was shown.
  tdb.Exec("drop trigger teste_falha on setor_estoque_material");
  // The same window is confirmed again without being reopened: the failure neither closed it nor
  // used up the number 3.
  frm->btConfirma->click();
  EXPECT_EQ(frm->id_copia, 3);
  EXPECT_EQ(Linha("select mat_004 from materiais where mat_001 = 3"), "3");
}

}  // namespace
