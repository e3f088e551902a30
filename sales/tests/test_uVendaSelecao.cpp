// The sale's pickers, its customer dialog and the fractional item's share table.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uConsultaSQL.h"
#include "uDinheiro.h"
#include "uMenu.h"
#include "uPDVCliente.h"
#include "uRegrasItemFracionado.h"
#include "uVendaSelecao.h"

namespace {

// A part with just what the share rules need: the id to tell duplicates, the price, and the
// category for the 70 % rule.
TParteFracionada Parte(int id, double preco, int categoria = 1) {
  TParteFracionada p;
  p.id_material = id;
  p.valor_unit = preco;
  p.id_categoria = categoria;
  return p;
}

// The 70 % rule acts only when the categories differ: each price is multiplied by 1.4, so 40 and
// 30 become 56 and 42, and their halves 28 and 21 make 49. When the largest value is charged as
// well, the item still costs 49, but split evenly into 24.50 each.
TEST(ItemFracionado, SharesFollowTheChargingRules) {
  const struct {
    // maior charges the largest price for all parts; b70 turns on the 70 % rule.
    bool maior, b70;
    std::vector<std::pair<double, int>> partes;  // price, category
    // The expected valor_unit and valor_fracionado of each part, in the order they were added.
    std::vector<double> unitarios, cotas;
    double valor;
  } casos[] = {
      {true, false, {{40, 1}, {30, 1}}, {40, 40}, {20, 20}, 40},
      {false, false, {{40, 1}, {30, 1}}, {40, 30}, {20, 15}, 35},
      {false, false, {{10, 1}, {20, 1}, {25, 1}}, {10, 20, 25}, {3.33, 6.67, 8.33}, 18.33},
      {false, true, {{40, 1}, {30, 2}}, {56, 42}, {28, 21}, 49},
      {true, true, {{40, 1}, {30, 2}}, {56, 42}, {24.5, 24.5}, 49},
      {false, true, {{40, 1}, {30, 1}}, {40, 30}, {20, 15}, 35},
  };
  for (const auto& c : casos) {
    TRegrasItemFracionado r(c.maior, c.b70);
    int id = 1;
    // Each part gets a new id because a repeated product is refused. An empty string means the
    // part was accepted.
    for (const auto& [preco, cat] : c.partes) EXPECT_EQ(r.Adiciona(Parte(id++, preco, cat)), QString());
    ASSERT_EQ(r.cdsItens.size(), c.unitarios.size());
    // Checked after the last addition: the parts added earlier must have been recalculated for the
    // final count.
    for (size_t k = 0; k < r.cdsItens.size(); ++k) {
      const TParteFracionada& p = r.cdsItens[k];
      EXPECT_EQ(p.nro_item, static_cast<int>(k) + 1);
      EXPECT_DOUBLE_EQ(p.quantidade, 1.0 / c.unitarios.size());
      EXPECT_NEAR(p.valor_unit, c.unitarios[k], 1e-9) << c.maior << c.b70 << " parte " << k;
      EXPECT_NEAR(p.valor_fracionado, c.cotas[k], 1e-9) << c.maior << c.b70 << " parte " << k;
      // The mark is expected only where the rule changed the price. In the last case both parts
      // are of category 1, so 40 stays 40 and the mark stays off although b70 is on.
      EXPECT_EQ(p.b_70pc_valor_unit, c.b70 && c.unitarios[0] != c.partes[0].first);
    }
    EXPECT_DOUBLE_EQ(r.ValorItem(), c.valor);
  }
}

// The shares are the lines' totals: they add up to the item's value to the cent,
// the last share taking the remainder, whatever the count and the rule.
TEST(ItemFracionado, SharesAddUpToTheItemValue) {
  // ultima is the expected share of the last part. For 50 in three, the first two get 16.67 and
  // the last 16.66; for 40 in three, 13.33 twice and then 13.34; for 35.99 in four, 9.00 three
  // times and then 8.99.
  const struct {
    bool maior;
    std::vector<double> precos;
    double ultima;
  } casos[] = {
      {true, {50, 10, 20}, 16.66},       {true, {40, 10, 20}, 13.34},     {true, {35.99, 1, 2, 3}, 8.99},
      {true, {10.01, 5}, 5.00},          {false, {10, 20, 25}, 8.33},     {false, {10, 10, 10}, 3.34},
      {false, {33.33, 33.33, 33.34}, 11.11},
  };
  for (const auto& c : casos) {
    TRegrasItemFracionado r(c.maior, false);
    int id = 1;
    for (double preco : c.precos) ASSERT_EQ(r.Adiciona(Parte(id++, preco)), QString());
    // Added up in whole cents, so that binary fractions cannot disturb the comparison.
    long long soma = 0;
    for (const TParteFracionada& p : r.cdsItens) {
      // Compared exactly on purpose: an unrounded share such as 16.666... would fail here.
      EXPECT_EQ(EmCentavos(p.valor_fracionado) / 100.0, p.valor_fracionado) << "a share in whole cents";
      soma += EmCentavos(p.valor_fracionado);
    }
    EXPECT_EQ(soma, EmCentavos(r.ValorItem())) << c.precos.front() << " em " << c.precos.size();
    EXPECT_DOUBLE_EQ(r.cdsItens.back().valor_fracionado, c.ultima) << c.precos.front() << " em " << c.precos.size();
  }
}

// The size is set before the first part, and each part added afterwards takes a copy of it.
TEST(ItemFracionado, RefusalsSizeAndRenumbering) {
  TRegrasItemFracionado r(false, false);
  r.tamanho = "G";
  r.tamanho_desc = "Grande";
  EXPECT_EQ(r.Adiciona(Parte(1, 10)), QString());
  // One part is not yet a fraction, so confirming is refused until a second one is in.
  EXPECT_EQ(r.Confirma(), "É necessário informar pelo menos dois itens!");
  // A refused part is not added: after these two refusals the list still holds one.
  EXPECT_EQ(r.Adiciona(Parte(1, 10)), "Item já informado!");
  EXPECT_EQ(r.Adiciona(Parte(2, 0)), "Valor unitário inválido!");
  // Products 2, 3 and 4 at 20, 30 and 40 fill the item to its limit of four parts.
  for (int id = 2; id <= 4; ++id) EXPECT_EQ(r.Adiciona(Parte(id, 10.0 * id)), QString());
  EXPECT_EQ(r.Adiciona(Parte(5, 10)), "Não é possível informar mais itens!");
  EXPECT_EQ(r.Confirma(), QString());
  for (const TParteFracionada& p : r.cdsItens) EXPECT_EQ(p.tamanho + p.tamanho_desc, "GGrande");
  // Removal goes by position. Product 2 becomes number 1 and the shares are worked out again for
  // three parts.
  r.Remove(0);
  ASSERT_EQ(r.cdsItens.size(), 3u);
  EXPECT_EQ(r.cdsItens[0].nro_item, 1);
  EXPECT_EQ(r.cdsItens[0].id_material, 2);
  EXPECT_DOUBLE_EQ(r.cdsItens[2].valor_fracionado, 13.33);  // 30,00 less 6,67 and 10,00
  // The remaining prices average (20 + 30 + 40) / 3 = 30.
  EXPECT_DOUBLE_EQ(r.ValorItem(), 30);
  // Three removals for the three parts left, so the last one empties the list.
  r.Remove(0);
  r.Remove(0);
  r.Remove(0);
  EXPECT_EQ(r.tamanho, QString());  // the last part gone clears the size
  // Half a cent goes to the even cent: 18.325 goes down to 18.32 and 18.335 up to 18.34.
  EXPECT_EQ(ArredondaMetadePar(18.325), 18.32);
  EXPECT_EQ(ArredondaMetadePar(18.335), 18.34);
}

class Selecao : public ::testing::Test {
 protected:
  void SetUp() override {
    db = tdb.Open(QStringLiteral("conexao_selecao"));
    DefineConexaoPrincipal(db);
    // User 2 is logged in; the salesperson picker is expected to start on that user.
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 2;
    // Product 1 has a single usable price (5), product 2 has none and a default size that does not
    // exist, and product 3 has all three (9, 8, 7). Two of the three users have the salesperson
    // role.
    tdb.Exec(
        "insert into empresas (emp_001, emp_002) values (1, 'Casa');"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN');"
        "update desc_tamanho_material set tamanho_p = 'Broto', tamanho_m = 'Média', tamanho_g = 'Grande',"
        " tamanho_gg = 'Gigante', tamanho_extra = 'Família' where id_empresa = 1;"
        "insert into materiais (mat_001, emp_001, mat_003, uni_001, mat_008, valor_tabela2, valor_atacado,"
        " b_venda_tamanho, tamanho_padrao) values (1, 1, 'Coca', 1, 5, null, 0, false, 'M'),"
        " (2, 1, 'Nada', 1, 0, 0, 0, true, 'X'), (3, 1, 'Tres', 1, 9, 8, 7, true, 'G');"
        "insert into usuarios (usu_001, usu_002, b_funcao_vendedor) values (1, 'ANA', true), (2, 'BIA', true),"
        " (3, 'CAIO', false);"
        "insert into clientes (cli_001, emp_001, cli_002, cli_004, cep_004) values (7, 1, 'JOSÉ', '52998224725',"
        " 'Rua A')");
  }
  // The connection copies are dropped before the connection is removed, as Qt requires.
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_selecao"));
    SessaoAtual = Projeto{};
  }
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
};

TEST_F(Selecao, PricePickerConfirmsASinglePriceAndRefusesNone) {
  // With one price there is nothing to choose: the constructor already leaves Tag at 1 and the
  // price in valor. The null and the zero price do not count as options.
  TfrmVendaSelecaoPreco um(nullptr, 1);
  EXPECT_EQ(um.Tag, 1);
  EXPECT_DOUBLE_EQ(um.valor, 5);
  EXPECT_TRUE(msgs.dialogosExecutados.empty());

  // With three prices Tag stays 0 until a row is confirmed. Row 2 is the wholesale price, 7.
  TfrmVendaSelecaoPreco tres(nullptr, 3);
  EXPECT_EQ(tres.Tag, 0);
  ASSERT_EQ(tres.Linhas(), 3);
  tres.PosicionaLinha(2);
  tres.btConfirmar->click();
  EXPECT_EQ(tres.Tag, 1);
  EXPECT_DOUBLE_EQ(tres.valor, 7);

  // Without a price the constructor shows the message and throws, so the caller never gets a
  // dialog to run.
  EXPECT_THROW(TfrmVendaSelecaoPreco(nullptr, 2), EAbort);
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Produto não encontrado!"});
}

TEST_F(Selecao, SizePickerListsFiveSizesOnTheDefault) {
  TfrmVendaSelecaoTamanho g(nullptr, 3);
  ASSERT_EQ(g.Linhas(), 5);
  // The default G is the third of the five sizes, hence row 2.
  EXPECT_EQ(g.LinhaAtual(), 2);
  g.btConfirmar->click();
  EXPECT_EQ(g.tamanho, "G");
  TfrmVendaSelecaoTamanho semPadrao(nullptr, 2);  // prices 0, a default that is no size
  // A default that matches no size leaves the picker on the first row.
  EXPECT_EQ(semPadrao.LinhaAtual(), 0);
  // Sizes without a price are listed too: the last row still carries its description.
  EXPECT_EQ(semPadrao.qrLista->Valor(4, 2).toString(), "Família");
  // An unknown product also aborts the constructor.
  EXPECT_THROW(TfrmVendaSelecaoTamanho(nullptr, 99), EAbort);
}

TEST_F(Selecao, SalespersonPickerListsTheRoleAndRefusesWithoutOne) {
  TfrmVendaSelecaoVendedor v(nullptr);
  EXPECT_EQ(v.Linhas(), 2);
  // Confirmed without moving, so the starting row is what gets picked.
  v.btConfirmar->click();
  EXPECT_EQ(v.id_usuario, 2);  // the logged-in user
  EXPECT_EQ(v.nome_usuario, "BIA");
  // The users are read when the picker is built, so the change takes effect on the next one.
  tdb.Exec("update usuarios set b_funcao_vendedor = false");
  EXPECT_THROW(TfrmVendaSelecaoVendedor(nullptr), EAbort);
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Não foi encontrado nenhum usuário com a função de vendedor!"});
}

TEST_F(Selecao, ATypedTaxNumberIsNeverOverwrittenByTheCustomers) {
  {
    // Nothing was typed beforehand, so the customer's tax number, name and address fill the
    // dialog.
    TfrmPDVCliente dlg(nullptr, 0, "", "");
    dlg.edIDCliente->setText("7");
    // setText does not emit editingFinished, so the test emits it to run the customer lookup.
    emit dlg.edIDCliente->editingFinished();
    EXPECT_EQ(dlg.edCPF->text(), "52998224725");
    EXPECT_EQ(dlg.edNomeCliente->text(), "JOSÉ");
    EXPECT_EQ(dlg.lbEndereco->text(), "Rua A");
    dlg.btConfirma->click();
    EXPECT_EQ(dlg.Tag, 1);
    EXPECT_EQ(dlg.id_cliente, 7);
  }
  {
    // Opened with a tax number and a name already given: choosing customer 7 sets the id, but both
    // texts stay as they were.
    TfrmPDVCliente dlg(nullptr, 0, "11144477735", "MARIA");
    dlg.edIDCliente->setText("7");
    emit dlg.edIDCliente->editingFinished();
    EXPECT_EQ(dlg.edCPF->text(), "11144477735");
    EXPECT_EQ(dlg.edNomeCliente->text(), "MARIA");
    dlg.btConfirma->click();
    EXPECT_EQ(dlg.id_cliente, 7);
    EXPECT_EQ(dlg.cpf, "11144477735");
  }
  {
    // An invalid tax number is reported but kept, and an unknown customer code is cleared.
    // Confirming still works and returns id 0 with the typed number and name.
    TfrmPDVCliente dlg(nullptr, 0, "", "");
    dlg.edCPF->setText("123");
    emit dlg.edCPF->editingFinished();
    dlg.edNomeCliente->setText("SEM CADASTRO");
    dlg.edIDCliente->setText("8");
    emit dlg.edIDCliente->editingFinished();
    EXPECT_EQ(dlg.edIDCliente->text(), "");
    dlg.btConfirma->click();
    EXPECT_EQ(dlg.id_cliente, 0);
    EXPECT_EQ(dlg.cpf, "123");
    EXPECT_EQ(dlg.nome_cliente, "SEM CADASTRO");
  }
  // Two messages for the three dialogs: the first two customer lookups raise none.
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{"CPF/CNPJ inválido", "Cliente não encontrado!"}));
}

}  // namespace
