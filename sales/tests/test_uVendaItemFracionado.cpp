// The fractional item composer on a real database: code entry with the size
// picker, refusals, deletion, the kind of sale from the open windows and the
// parts written as the sale's lines of one composition.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uBuscaRegistro.h"
#include "uCaminhos.h"
#include "uConsultaSQL.h"
#include "uFuncoes.h"
#include "uMenu.h"
#include "uVendaItemFracionado.h"
#include "uVendaSelecao.h"

namespace {

// The five products are known by two numbers: the tests type the code in mat_004 ('10' to '50'),
// while the parts and the sale's lines carry the id in mat_001 (1 to 5). Only products 1 and 2 are
// sold by size.
class Fracionado : public ::testing::Test {
 protected:
  void SetUp() override {
    db = tdb.Open(QStringLiteral("conexao_fracionado"));
    // The dialogs are given no connection, so the main connection must point at the test database
    // before one of them is built.
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 1;
    // Sale 9 already has three lines, the last two forming composition 1, so the next line written
    // to it is 4 and the next composition is 2. Calabresa costs 40 in M and 45 in G, Mussarela 30
    // and 35; the other sizes have no price.
    tdb.Exec(
        "insert into empresas (emp_001, emp_002) values (1, 'Casa');"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN');"
        "insert into categoria (cat_001, emp_001, cat_002) values (1, 1, 'Pizzas'), (2, 1, 'Doces');"
        "update desc_tamanho_material set tamanho_p = 'Broto', tamanho_m = 'Média', tamanho_g = 'Grande',"
        " tamanho_gg = 'Gigante', tamanho_extra = 'Família' where id_empresa = 1;"
        "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, cat_001, mat_008, mat_021,"
        " b_venda_tamanho, tamanho_padrao, valor_tam_m, valor_tam_g) values"
        " (1, 1, 'Calabresa', '10', 1, 1, 40, 2, true, 'M', 40, 45),"
        " (2, 1, 'Mussarela', '20', 1, 1, 30, null, true, 'M', 30, 35),"
        " (3, 1, 'Chocolate', '30', 1, 2, 30, 3, false, 'M', null, null),"
        " (4, 1, 'Banana', '40', 1, 2, 20, 3, false, 'M', null, null),"
        " (5, 1, 'Atum', '50', 1, 1, 25, 3, false, 'M', null, null);"
        "insert into venda (ven_001, emp_001, ven_024, sit_001) values (9, 1, 'B', 0);"
        "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, item_fracionado)"
        " values (1, 9, 1, 5, 1, 25, 25, null), (1, 9, 2, 3, 0.5, 30, 15, 1), (1, 9, 3, 4, 0.5, 20, 10, 1)");
  }
  // Qt wants no QSqlDatabase copy in use when a connection is removed, so the main connection and
  // db are emptied first. The session is global and is reset for the next test.
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_fracionado"));
    SessaoAtual = Projeto{};
  }
  // setText does not emit editingFinished, so the handler for leaving the field is called by hand.
  static void Digita(TfrmVendaItemFracionado& dlg, const QString& codigo) {
    dlg.edCodigo->setText(codigo);
    dlg.edCodigoExit();
  }
  // The button inserts the product that leaving the code field has loaded; when the code is
  // refused, the click finds nothing to insert.
  static void Insere(TfrmVendaItemFracionado& dlg, const QString& codigo) {
    Digita(dlg, codigo);
    dlg.btInserirItem->click();
  }
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  // Records the messages shown and answers modal dialogs with the functions queued in dialogos.
  // The answer has to be queued before the action that opens the dialog.
  GravadorMensagens msgs;
};

TEST_F(Fracionado, FirstSizedPartAsksTheSizeAndEveryPartCarriesIt) {
  TfrmVendaItemFracionado dlg(nullptr, false, true, false, QStringLiteral("X"));
  // Queued ahead of Digita because the picker runs modally inside it. Rows count from 0 in the
  // order P, M, G, so row 2 is G.
  msgs.dialogos.push_back([](QDialog& d) {
    auto& t = dynamic_cast<TfrmVendaSelecaoTamanho&>(d);
    t.PosicionaLinha(2);  // G
    t.btConfirmar->click();
  });
  Digita(dlg, "10");
  ASSERT_TRUE(dlg.qrBuscaItem);
  // The G price of product 1 is used, not its general price of 40.
  EXPECT_DOUBLE_EQ(dlg.qrBuscaItem->valor_unit, 45);  // the size's price
  EXPECT_EQ(dlg.edValorUnitario->text(), "45,00");
  EXPECT_FALSE(dlg.edValorUnitario->isEnabled());  // the caller did not allow typing
  dlg.btInserirItem->click();
  // Chocolate costs 30, but the largest value is charged, so it is raised to the 45 of the first
  // part while taking size G.
  Insere(dlg, "30");  // not sized: its own price, the composition's size
  // No second answer is queued: the composition already has its size, so the G price of 35 is
  // looked up directly.
  Insere(dlg, "20");  // sized: the same size without asking
  EXPECT_EQ(msgs.dialogosExecutados, std::vector<QString>{"frmVendaSelecaoTamanho"});
  EXPECT_TRUE(msgs.mensagens.empty());

  // A reference to the dialog's own list, so the later checks see the note written below without
  // fetching the list again.
  const auto& p = dlg.Regras.cdsItens;
  ASSERT_EQ(p.size(), 3u);
  for (const TParteFracionada& parte : p) {
    EXPECT_EQ(parte.tamanho, "G");
    EXPECT_EQ(parte.tamanho_desc, "Grande");
    EXPECT_DOUBLE_EQ(parte.valor_unit, 45);  // largest value
    // Three parts share the 45 of the whole item: 45 / 3 = 15.
    EXPECT_DOUBLE_EQ(parte.valor_fracionado, 15);
  }
  // The part's own price for the size is kept beside the charged one: 35 here, while valor_unit
  // was raised to 45.
  EXPECT_DOUBLE_EQ(p[2].valor_unit_ref, 35);
  EXPECT_EQ(p[0].cod_impressora, 2);
  EXPECT_EQ(p[1].cod_impressora, 3);
  EXPECT_EQ(dlg.grItens->rowCount(), 3);
  EXPECT_EQ(dlg.grItens->item(1, 1)->text(), "Chocolate");
  // The quantity 1/3 is shown with three decimals and a decimal comma.
  EXPECT_EQ(dlg.grItens->item(1, 3)->text(), "0,333");
  EXPECT_EQ(dlg.lbValorItem->text(), "Valor do item: R$ 45,00");
  // Inserting a part empties the code field, ready for the next code.
  EXPECT_TRUE(dlg.edCodigo->text().isEmpty());

  // A note on the second part, written when the field is left.
  dlg.grItens->selectRow(1);
  // Keyboard focus needs a visible window, so the dialog is shown and the pending events are
  // processed before the note is typed.
  dlg.show();
  dlg.edObservacao->setFocus();
  QApplication::processEvents();
  dlg.edObservacao->setText("sem cobertura");
  // The note goes to the part of the selected grid row: row 1 is p[1], Chocolate.
  dlg.edObservacaoExit();
  EXPECT_EQ(p[1].observacao, "sem cobertura");

  dlg.btConfirmar->click();
  EXPECT_EQ(dlg.Tag, 1);
}

// Here the price may be typed and the parts keep their own prices instead of the largest one.
TEST_F(Fracionado, RefusalsLeaveThePartsAndDeletingRenumbers) {
  TfrmVendaItemFracionado dlg(nullptr, true, false, false, QStringLiteral("X"));
  // This click leaves no message either: the list checked below starts with the unknown code.
  dlg.btInserirItem->click();  // no product loaded: nothing
  Digita(dlg, "99");
  EXPECT_FALSE(dlg.qrBuscaItem);
  EXPECT_TRUE(dlg.edCodigo->text().isEmpty());

  Digita(dlg, "30");
  EXPECT_TRUE(dlg.edValorUnitario->isEnabled());
  // Zero and unreadable text are refused alike, and the product stays loaded, so a new price can
  // be tried without typing the code again.
  dlg.edValorUnitario->setText("0");
  dlg.btInserirItem->click();
  dlg.edValorUnitario->setText("abc");
  dlg.btInserirItem->click();
  dlg.edValorUnitario->setText("32,50");  // typed price
  dlg.btInserirItem->click();
  // Refused for want of a second part: the dialog stays open and Tag stays 0.
  dlg.btConfirmar->click();  // a single part
  EXPECT_EQ(dlg.Tag, 0);
  // The same product again is refused; 40 and 50 then become the second and third parts.
  Insere(dlg, "30");
  Insere(dlg, "40");
  Insere(dlg, "50");
  msgs.dialogos.push_back([](QDialog& d) { dynamic_cast<TfrmVendaSelecaoTamanho&>(d).btCancelar->click(); });
  Digita(dlg, "10");  // sized, the size picker cancelled: not loaded
  EXPECT_FALSE(dlg.qrBuscaItem);
  // Confirmed without moving the row, so the product's default size M is taken, at 40.
  msgs.dialogos.push_back([](QDialog& d) { dynamic_cast<TfrmVendaSelecaoTamanho&>(d).btConfirmar->click(); });
  Insere(dlg, "10");  // the default size M, the fourth part
  // Sized as well, but the composition is already M, so no picker opens and the limit of four
  // parts is what refuses it.
  Insere(dlg, "20");  // a fifth part
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{"Produto não encontrado!", "Valor unitário inválido!",
                                                 "Valor unitário inválido!",
                                                 "É necessário informar pelo menos dois itens!",
                                                 "Item já informado!", "Não é possível informar mais itens!"}));
  const auto& p = dlg.Regras.cdsItens;
  ASSERT_EQ(p.size(), 4u);
  EXPECT_DOUBLE_EQ(p[0].valor_unit, 32.5);
  // The first part went in before a size was known; it received M when the sized part was added.
  EXPECT_EQ(p[0].tamanho_desc, "Média");  // every part carries the composition's size
  EXPECT_DOUBLE_EQ(p[3].valor_unit, 40);
  EXPECT_DOUBLE_EQ(p[0].valor_fracionado, 8.13);  // 32,50 / 4 to the cent

  // Takes out the first row, Chocolate. Banana moves up to number 1 and the quantities go from a
  // quarter to a third.
  dlg.btExcluirItemClick(0);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].nro_item, 1);
  EXPECT_EQ(p[0].descricao, "Banana");
  EXPECT_DOUBLE_EQ(p[0].quantidade, 1.0 / 3);
  EXPECT_DOUBLE_EQ(p[0].valor_fracionado, 6.67);  // 20,00 / 3 to the cent
  EXPECT_EQ(dlg.grItens->rowCount(), 3);
}

TEST_F(Fracionado, SaleTypeComesFromTheOpenWindows) {
  EXPECT_EQ(TipoVendaJanelasAbertas(), "");
  // Plain widgets are enough because the windows are recognised by object name, not by class.
  QWidget balcao, delivery, mapa;
  balcao.setObjectName("frmVendaBalcao");
  delivery.setObjectName("frmControleDeliveryDetalheVenda");
  mapa.setObjectName("frmControleMesa");
  // The table map's kind of sale comes from this property, so the expected answer is its "C".
  mapa.setProperty("tipo_venda", "C");
  RegistraJanela(&balcao);
  EXPECT_EQ(TipoVendaJanelasAbertas(), "B");
  RegistraJanela(&delivery);
  EXPECT_EQ(TipoVendaJanelasAbertas(), "D");
  RegistraJanela(&mapa);
  EXPECT_EQ(TipoVendaJanelasAbertas(), "C");
  // With no kind given, the dialog takes it from the open windows; a kind passed to the
  // constructor wins over them.
  EXPECT_EQ(TfrmVendaItemFracionado(nullptr, false, false, false).TipoVenda(), "C");
  EXPECT_EQ(TfrmVendaItemFracionado(nullptr, false, false, false, "M").TipoVenda(), "M");
}

TEST_F(Fracionado, ProductSearchListsActiveProductsAndLoadsThePickedCode) {
  // Takes one of the five products out of the search, which leaves the four counted below.
  tdb.Exec("update materiais set sit_001 = 3 where mat_001 = 5");
  QTemporaryDir pasta;  // the search dialog keeps its option in the station settings
  quorvi::internal::DefinePastaPrograma(pasta.path());
  CriaPastaPrograma("CONF");
  TfrmVendaItemFracionado dlg(nullptr, true, false, false, QStringLiteral("X"));
  int listados = 0;
  // The function runs inside the click on btBuscaProduto, while listados is still alive, so
  // capturing it by reference is sound.
  msgs.dialogos.push_back([&listados](QDialog& d) {
    auto& b = dynamic_cast<TfrmBuscaRegistro&>(d);
    while (b.qrBusca->canFetchMore()) b.qrBusca->fetchMore();
    // SQL models load their rows in batches, so the count is complete only after the loop above
    // has fetched the rest. It is taken before the search narrows the list.
    listados = b.qrBusca->rowCount();
    b.edBusca->setText("40");
    b.btPesquisar->click();
    b.cxGrid1->setCurrentIndex(b.qrBusca->index(0, 1));
    b.btConfirma->click();
  });
  dlg.btBuscaProduto->click();
  EXPECT_EQ(listados, 4);  // the inactive product is not offered
  EXPECT_TRUE(msgs.mensagens.empty());
  // The picked code lands in the code field and is loaded as if it had been typed, price included.
  EXPECT_EQ(dlg.edCodigo->text(), "40");
  ASSERT_TRUE(dlg.qrBuscaItem);
  EXPECT_EQ(dlg.qrBuscaItem->descricao, "Banana");
  EXPECT_EQ(dlg.edValorUnitario->text(), "20,00");
  // The program folder is global; it is cleared because the temporary one is deleted at the end of
  // this test.
  quorvi::internal::DefinePastaPrograma({});
}

TEST_F(Fracionado, PartsBecomeLinesOfOneComposition) {
  TParteFracionada a, b;
  // The shares are left unrounded on purpose, 3.333... and 6.666..., to show that the lines are
  // written in whole cents.
  a.nro_item = 1, a.id_material = 1, a.quantidade = 1.0 / 3, a.valor_unit = 10, a.valor_fracionado = 10.0 / 3;
  // A note of 300 characters, longer than the 200 that are kept.
  a.tamanho = "G", a.cod_impressora = 2, a.observacao = QString(300, 'x'), a.b_70pc_valor_unit = true;
  b = a;
  b.nro_item = 2, b.id_material = 2, b.valor_fracionado = 20.0 / 3, b.tamanho = "", b.observacao = "";
  // Returns the number of the new composition: 2, since sale 9 already holds composition 1.
  EXPECT_EQ(InsereLinhasFracionadas(db, 1, 9, {a, b}, true), 2);
  TQuery q(db);
  // Skips the three seeded lines, so only the two new ones are read, in line order.
  ASSERT_TRUE(AbreSQL(q, "select ite_001, mat_001, ite_002, ite_003, ite_005, tamanho, b_venda_tamanho,"
                         " item_fracionado, ite_013, length(ite_006), b_70pc_valor_unit, quantidade_impressao"
                         " from vendaitem where ven_001 = 9 and ite_001 > 3 order by ite_001"));
  ASSERT_EQ(q.RecordCount(), 2);
  EXPECT_EQ(q.Fields(0).AsInteger(), 4);
  EXPECT_EQ(q.Fields(1).AsInteger(), 1);
  // The quantity is stored with four decimals: 1/3 becomes 0.3333.
  EXPECT_NEAR(q.Fields(2).AsFloat(), 0.3333, 1e-9);
  EXPECT_DOUBLE_EQ(q.Fields(4).AsFloat(), 3.33);
  EXPECT_EQ(q.Fields(5).AsString(), "G");
  // The sold-by-size mark follows the part's size: true for "G", false for the empty size of the
  // second part.
  EXPECT_TRUE(q.Fields(6).AsBoolean());
  EXPECT_EQ(q.Fields(7).AsInteger(), 2);
  EXPECT_EQ(q.Fields(8).AsInteger(), 2);
  EXPECT_EQ(q.Fields(9).AsInteger(), 200);
  EXPECT_TRUE(q.Fields(10).AsBoolean());
  q.Next();
  EXPECT_EQ(q.Fields(0).AsInteger(), 5);
  EXPECT_DOUBLE_EQ(q.Fields(4).AsFloat(), 6.67);
  EXPECT_FALSE(q.Fields(6).AsBoolean());

  // Without the 70 % copy, on a sale with no composition yet; an unknown sale writes nothing.
  tdb.Exec("insert into venda (ven_001, emp_001, ven_024, sit_001) values (10, 1, 'B', 0)");
  // Numbering starts again in each sale, so this is composition 1. Both parts still have
  // b_70pc_valor_unit set, but the last argument keeps it out of the lines.
  EXPECT_EQ(InsereLinhasFracionadas(db, 1, 10, {a, b}, false), 1);
  EXPECT_THROW(InsereLinhasFracionadas(db, 1, 11, {a, b}, false), Exception);
  int linhas = 0;
  // Counts only lines numbered 1 and 2 without the 70 % mark, so 2 proves both the numbering and
  // the mark.
  ASSERT_TRUE(BuscaInteiro(linhas, "select count(*) from vendaitem where ven_001 = 10 and not b_70pc_valor_unit"
                                   " and ite_001 in (1, 2)"));
  EXPECT_EQ(linhas, 2);
}

}  // namespace
