// The delivery order records and the order editor: the fee and number rules, the
// lines as the editor writes them (codes, "quantity*code", scale labels, sizes,
// the 70 % rule, as the launch window and the touch insertion apply it too,
// promotions, fractional compositions), deletion and the
// cancelled edit that gets its lines back, on a real database; and the window
// driven offscreen taking a phone order for a known and for a new customer.
#include <pty.h>
#include <poll.h>
#include <unistd.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <atomic>
#include <functional>
#include <thread>

#include "delivery_fixture.h"
#include "uBuscaRegistro.h"
#include "uControleDeliveryDetalheVenda.h"
#include "uControlemesalancamento.h"
#include "uControleDeliveryFechamento.h"
#include "uDetalheCliente.h"
#include "uRegrasDeliveryDetalheVenda.h"
#include "uRegrasItemFracionado.h"
#include "uVendaDelivery.h"
#include "uVendaTouchInsercao.h"
#include "uMenuServicos.h"

namespace {

using delivery_teste::DeliveryBase;

// Runs the order rules against the fixture's database and answers their questions from plain
// fields. A test sets tamanho before it opens a product and reads tamanhosPedidos and avisos
// afterwards to see what the rules asked for and reported. The callbacks capture this, so a rules
// object made here must not outlive the test that holds it.
class DeliveryVenda : public DeliveryBase {
 protected:
  // Without arguments the rules run with a default configuration and may write; visualizar true
  // gives the read-only editor. The 7 is the user: a new order stores it in usu_001_1.
  std::unique_ptr<TRegrasDeliveryDetalheVenda> Regras(TConfigDetalheVendaDelivery c = {}, bool visualizar = false) {
    auto r = std::make_unique<TRegrasDeliveryDetalheVenda>(db, 1, 7, 1, c, QStringLiteral("D"), visualizar);
    r->SelecionaTamanho = [this](int, QString& t) {
      // Counted before the answer is known, so a size question that is turned down counts as well.
      tamanhosPedidos++;
      t = tamanho;
      // An empty tamanho stands for a size window closed without a choice: the rules get false and
      // must go on without a size.
      return !tamanho.isEmpty();
    };
    // Answers that no price was picked, so the prices the tests expect come from the product, its
    // size, the 70 % rule or a value the test sets itself.
    r->SelecionaPreco = [](int, double&) { return false; };
    // Kept in call order as product and quantity, so a test can check which lines raised the
    // notice and with how much.
    r->AvisaEstoqueMinimo = [this](int material, double q) { avisos.emplace_back(material, q); };
    return r;
  }
  // The lines of an order as the editor wrote them.
  QString Linhas(int venda) {
    // Um gives one string: columns parted by a space, rows by " | ". The coalesce calls turn null
    // into an empty text or 0, and an empty text shows as two spaces in a row, which the expected
    // strings have to reproduce exactly.
    return Um(QStringLiteral("select ite_001, mat_001, ite_002, ite_003, ite_005, coalesce(ite_006, ''), ite_013,"
                             " ite_012, sit_001, ite_011, ite_008, coalesce(tamanho, ''), b_venda_tamanho,"
                             " coalesce(item_fracionado, 0), quantidade_impressao, desconto, b_70pc_valor_unit"
                             " from vendaitem where ven_001 = %1 order by ite_001")
                  .arg(venda));
  }

  // Answer to the next size question; it holds for later questions too until a test changes or
  // clears it.
  QString tamanho;
  int tamanhosPedidos = 0;
  std::vector<std::pair<int, double>> avisos;
};

// Fee and number are asked of the free functions directly, without an editor, so each expected
// value depends only on the rows inserted here and on those of the fixture.
TEST_F(DeliveryVenda, TheFeeComesFromTheNeighbourhoodOrTheCompanyAndNumbersRunPerRegisterWhenAsked) {
  // Customer 3 has no neighbourhood and company 2 has no fee, which gives the two fallbacks of the
  // fee rule something to fall back from.
  tdb.Exec("insert into clientes (cli_001, emp_001, cli_002) values (3, 1, 'Sem bairro');"
           "insert into empresas (emp_001, emp_002) values (2, 'Sem taxa');"
           "insert into clientes (cli_001, emp_001, cli_002) values (1, 2, 'Longe');");
  // Customer 1 pays the 7 of the neighbourhood, customer 3 the company's 5. With padrao true the
  // company's 5 wins even over a neighbourhood. A company without a fee and a customer that does
  // not exist both give 0 instead of an error.
  const struct {
    int empresa, cliente;
    bool padrao;
    double taxa;
  } casos[] = {{1, 1, false, 7}, {1, 3, false, 5}, {1, 1, true, 5}, {2, 1, false, 0}, {1, 99, false, 0}};
  for (const auto& c : casos)
    EXPECT_DOUBLE_EQ(TaxaEntregaCliente(db, c.empresa, c.cliente, c.padrao), c.taxa)
        << c.empresa << "/" << c.cliente << "/" << c.padrao;

  // By register: 1, 2 in register 1, then 1 again in a new register; the other
  // rule takes the sale id.
  tdb.Exec("insert into venda (ven_001, emp_001, ven_024, ven_029, sit_001, id_caixa_abertura) values"
           " (50, 1, 'D', 9, 8, 1)");
  // Sale 50 already holds number 9 in register 1, so counting goes on at 10. No sale 51 is
  // inserted between the calls, yet the next one gives 11: asking for a number uses it up.
  EXPECT_EQ(NumeroVendaDelivery(db, 1, 51, 1, true), 10);
  EXPECT_EQ(NumeroVendaDelivery(db, 1, 52, 1, true), 11);
  EXPECT_EQ(NumeroVendaDelivery(db, 1, 53, 2, true), 1);
  // With the last argument false the register plays no part and sale 54 is simply number 54.
  EXPECT_EQ(NumeroVendaDelivery(db, 1, 54, 2, false), 54);

  // Only an order still being typed becomes scheduled when it has a delivery day. One already in
  // process stays there, whatever day is added later.
  EXPECT_EQ(SituacaoEntradaConfirmada(kDeliveryDigitando, false), kDeliveryEmProcesso);
  EXPECT_EQ(SituacaoEntradaConfirmada(kDeliveryDigitando, true), kDeliveryAgendado);
  EXPECT_EQ(SituacaoEntradaConfirmada(kDeliveryEmProcesso, true), kDeliveryEmProcesso);
}

// Follows one order from its first row to its totals. NovoPedido writes the sale before any item
// exists, which is why its id can be used in queries straight away and why cancelling a new order
// has a row to delete.
TEST_F(DeliveryVenda, ANewOrderIsWrittenAtOnceAndItsLinesCarryTheDeliveryValues) {
  auto r = Regras();
  r->NovoPedido(1);
  const int venda = r->pedido.ven_001;
  ASSERT_GT(venda, 0);
  // An order without lines already totals 7, the fee alone (ven_008 and ven_009). The customer's
  // document is copied into the sale, and ven_029 equals ven_001 because numbering per register is
  // off in the default configuration.
  EXPECT_EQ(Um(QStringLiteral("select sit_001, ven_023, b_taxa_entrega, ven_008, ven_009, cpf_cliente, cli_001,"
                              " id_caixa_abertura, usu_001_1, ven_002, ven_024, ven_029 = ven_001,"
                              " ven_004 is not null from venda where ven_001 = %1")
                   .arg(venda)),
            "0 N true 7 7 529.982.247-25 1 1 7 0 D true true");
  EXPECT_EQ(r->cliente->nro_vendas, 1);

  // SaiCodigo opens the product and Insere writes it, so the two always go in pairs. "2*20" is two
  // units of code 20, and quantidade_informada records that the quantity was typed.
  ASSERT_TRUE(r->SaiCodigo(QStringLiteral("2*20")));
  EXPECT_TRUE(r->quantidade_informada);
  EXPECT_EQ(r->Insere(QStringLiteral("sem gelo")), TRegrasDeliveryDetalheVenda::TRecusaInsercao::Nenhuma);
  ASSERT_TRUE(r->SaiCodigo(QStringLiteral("30")));
  // A note of 300 characters is accepted but cut: the stored line below holds the first 200.
  EXPECT_EQ(r->Insere(QString(300, QLatin1Char('x'))), TRegrasDeliveryDetalheVenda::TRecusaInsercao::Nenhuma);
  EXPECT_EQ(Linhas(venda), "1 2 2 8 16 sem gelo 3 N 4 N N  false 0 2 0 false | 2 3 1 30 30 " + QString(200, 'x') +
                               " 2 N 4 N N  false 0 1 0 false");
  EXPECT_EQ(avisos, (std::vector<std::pair<int, double>>{{2, 2.0}, {3, 1.0}}));
  // 16 + 30 = 46 for the items, and 53 once the fee of 7 is added.
  EXPECT_DOUBLE_EQ(r->pedido.total_itens, 46);
  EXPECT_DOUBLE_EQ(r->pedido.total_venda, 53);
  EXPECT_EQ(r->itens.size(), 2u);
  // The note shows under its line.
  ASSERT_EQ(r->detalhes.size(), 2u);
  EXPECT_EQ(r->detalhes[0].descricao, "Observações: sem gelo");

  // Fetched at the counter: no fee; back to delivery: the neighbourhood's again.
  r->DefineCobraTaxa(false);
  // Taking the fee off changes acrescimo and the total at once, 53 back to 46, without the order
  // being saved first.
  EXPECT_DOUBLE_EQ(r->pedido.acrescimo, 0);
  EXPECT_DOUBLE_EQ(r->pedido.total_venda, 46);
  r->DefineCobraTaxa(true);
  EXPECT_DOUBLE_EQ(r->pedido.acrescimo, 7);
  // A customer typed wrong: refused, no customer and no fee.
  r->DefineCliente(99);
  // The id goes to 0 instead of keeping customer 1, so an order cannot stay tied to the earlier
  // customer after a wrong code.
  EXPECT_EQ(r->pedido.id_cliente, 0);
  EXPECT_DOUBLE_EQ(r->pedido.acrescimo, 0);
  EXPECT_EQ(msgs.Textos().back(), "Cliente não encontrado!");
}

// Checks the text parser alone first, then the same labels through SaiCodigo, where the product's
// unit of sale also counts.
TEST_F(DeliveryVenda, CodeTextsQuantitiesAndScaleLabelsAreReadAsTheStationWritesThem) {
  // Labels of 13 digits starting with 2: product code of 5 digits, weight in grams.
  const struct {
    // A label such as 2000200015007 splits into 2, 00020, 001500 and 7: product 20, 1500 g or 1.5
    // kg, and a last digit that takes no part in the weight. A letter among the weight digits
    // makes the whole text invalid. With 3 as first digit the same 13 digits are an ordinary code
    // with quantity 1.
    const char* texto;
    bool valido;
    const char* codigo;
    double quantidade;
    bool informada, etiqueta;
  } casos[] = {
      {"20", true, "20", 1, false, false},
      {" 2,5*20 ", true, "20", 2.5, true, false},
      {"abc*20", false, "20", 1, false, false},
      {"2000200015007", true, "20", 1.5, true, true},
      {"2000200000503", true, "20", 0.05, true, true},
      {"20002000A5007", false, "20", 0, true, true},
      {"3000200015007", true, "3000200015007", 1, false, false},
  };
  for (const auto& c : casos) {
    // The three numbers are the label's full width, its first digit and the width of the product
    // code, the same values cfgBalanca receives further down.
    const TTextoProdutoDelivery t = LeTextoProdutoDelivery(QString::fromLatin1(c.texto), 13, 2, 5);
    EXPECT_EQ(t.valido, c.valido) << c.texto;
    // After an invalid text only valido counts; the other columns of those rows are not compared.
    if (!c.valido) continue;
    EXPECT_EQ(t.codigo, QString::fromLatin1(c.codigo)) << c.texto;
    EXPECT_DOUBLE_EQ(t.quantidade, c.quantidade) << c.texto;
    EXPECT_EQ(t.quantidade_informada, c.informada) << c.texto;
    EXPECT_EQ(t.etiqueta, c.etiqueta) << c.texto;
  }

  // The default configuration is not set up for these labels, so the three settings are given here
  // before the rules are built.
  TConfigDetalheVendaDelivery cfgBalanca;
  cfgBalanca.largura_cod_barras = 13;
  cfgBalanca.cod_barras_digito_1 = 2;
  cfgBalanca.largura_cod_barras_produto = 5;
  auto r = Regras(cfgBalanca);
  r->NovoPedido(2);
  // A label of a product sold by the piece holds pieces: 0.005 becomes 5.
  ASSERT_TRUE(r->SaiCodigo(QStringLiteral("2000200000053")));
  // The digits after the product code are 000005, which as a weight would be 5 g or 0.005 kg.
  EXPECT_DOUBLE_EQ(r->produto->quantidade, 5);
  // Two different refusals: the first text cannot be read at all, the second is a well-formed code
  // that no product has. Each leaves its own message, compared in order below.
  EXPECT_FALSE(r->SaiCodigo(QStringLiteral("abc*20")));
  EXPECT_FALSE(r->SaiCodigo(QStringLiteral("777")));
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{"Informações inválidas!", "Produto não encontrado!"}));
  // Nothing found: the insert button says so.
  EXPECT_EQ(r->Insere(QString()), TRegrasDeliveryDetalheVenda::TRecusaInsercao::SemProduto);
  EXPECT_EQ(msgs.Textos().back(), "Não foi informado nenhum item a adicionar!");
}

// First the price of a portion, then the edges of what Insere accepts. One rules object serves
// both halves, and the final message list also shows that the first half raised no message.
TEST_F(DeliveryVenda, TheSeventyPercentRuleAndTheLimitsOfQuantityAndPrice) {
  TConfigDetalheVendaDelivery c;
  c.bExige70pc = true;
  auto r = Regras(c);
  r->NovoPedido(2);
  ASSERT_TRUE(r->SaiCodigo(QStringLiteral("0,5*30")));
  // Half a portion costs 70 % of the whole one: 0.7 x 30 = 21 for the line, so the unit price has
  // to be 21 / 0.5 = 42 for quantity times price to come out right.
  EXPECT_DOUBLE_EQ(r->produto->valor_unit, 42);  // 1.4 x 30
  EXPECT_DOUBLE_EQ(r->produto->valor_total(), 21);
  // At 0.7 the line is sold at its own price again; below, it is raised again.
  r->AlteraQuantidade(0.7);
  EXPECT_DOUBLE_EQ(r->produto->valor_unit, 30);
  r->AlteraQuantidade(0.5);
  ASSERT_EQ(r->Insere(QString()), TRegrasDeliveryDetalheVenda::TRecusaInsercao::Nenhuma);
  // The raised unit price is what gets stored, and b_70pc_valor_unit marks the line as priced by
  // the rule.
  EXPECT_EQ(Um(QStringLiteral("select ite_003, ite_005, b_70pc_valor_unit from vendaitem where ven_001 = %1")
                   .arg(r->pedido.ven_001)),
            "42 21 true");

  using R = TRegrasDeliveryDetalheVenda::TRecusaInsercao;
  // Both upper limits are inclusive: 999999 units and a price of 99999999 pass, the next step
  // above is refused. Zero is refused for either.
  const struct {
    double quantidade, valor;
    R recusa;
  } limites[] = {{999999, 1, R::Nenhuma},     {999999.001, 1, R::Quantidade}, {0, 1, R::Quantidade},
                 {1, 99999999, R::Nenhuma},  {1, 100000000, R::Valor},       {1, 0, R::Valor}};
  for (const auto& l : limites) {
    // The product is opened again on each round, because an accepted insert closes it and a
    // refused one leaves the changed quantity and price behind.
    ASSERT_TRUE(r->SaiCodigo(QStringLiteral("20")));
    r->AlteraQuantidade(l.quantidade);
    r->AlteraValor(l.valor);
    EXPECT_EQ(r->Insere(QString()), l.recusa) << l.quantidade << " x " << l.valor;
  }
  // Four refusals in the order of the table, two for quantity and two for price; the two accepted
  // rows add no message.
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{"Quantidade inválida!", "Quantidade inválida!",
                                                 "Valor unitário inválido!", "Valor unitário inválido!"}));
}

// The launch window, the touch insertion and the delivery editor price a portion
// by one rule: a quantity below 0.7 costs 70 % of the base price, and any later
// quantity of 0.7 or more goes back to the price the line had before (the
// base, or the size's price), never keeping the raised one.
TEST_F(DeliveryVenda, ThePortionPriceHoldsOnlyWhileTheQuantityIsBelowSevenTenthsInEveryEditor) {
  // The pizza under the rule too: base 40.00, size "G" 50.00.
  tdb.Exec("update materiais set b_exige_70pc_valor_unit = true where mat_001 = 1;"
           "insert into mesa (mes_001, emp_001, mes_002, mes_003, sit_001) values (1, 1, 'MESA 01', 1, 4);"
           "insert into venda (ven_001, emp_001, ven_024, ven_025, sit_001) values (90, 1, 'M', 1, 8)");
  // Set once for the whole test, so whichever editor asks for a size gets "G".
  tamanho = QStringLiteral("G");
  TServicosMenu servicos(db);
  TConfigDetalheVendaDelivery c;
  c.bExige70pc = true;
  auto delivery = Regras(c);
  delivery->NovoPedido(2);
  // The launch and touch rules work on table orders, hence the "M" here and the table and sale 90
  // inserted above. The flag bExige70pc has to be switched on in each of the three.
  TRegrasLancamento lancamento(db, servicos, 1, QStringLiteral("M"));
  lancamento.bExige70pc = true;
  lancamento.SelecionaTamanho = [this](int, QString& t) {
    t = tamanho;
    return true;
  };
  TRegrasVendaTouchInsercao touch(db, 7, 90);
  touch.bExige70pc = true;
  // The touch rules get a copy of the launch window's callback, so both answer from the same
  // field.
  touch.Seletores.Tamanho = lancamento.SelecionaTamanho;
  touch.Seletores.Preco = [](int, double&) { return false; };

  // Each editor: open the product by code, change the quantity, read the price.
  const struct {
    const char* nome;
    std::function<bool(const QString&)> abre;
    std::function<void(double)> quantidade;
    std::function<double()> preco;
  } editores[] = {
      {"lançamento", [&](const QString& cod) { return lancamento.SaiCodigo(cod); },
       [&](double q) { lancamento.AlteraQuantidade(q); }, [&] { return lancamento.Produto->valor_unit; }},
      {"touch",
       [&](const QString& cod) {
         // The touch insertion does not open by code: it selects from a list, so the search for
         // the code fills the list and row 0 is taken.
         touch.qrBuscaItem = ProdutosTouch(db, 1, 0, cod);
         return touch.SelecionaProduto(0);
       },
       // One more is the "+" key, as a waiter goes from a half to one and a half.
       [&](double q) { q == touch.quantidade + 1 ? touch.Mais() : touch.DefineQuantidade(q); },
       [&] { return touch.Produto->valor_unit; }},
      {"delivery", [&](const QString& cod) { return delivery->SaiCodigo(cod); },
       [&](double q) { delivery->AlteraQuantidade(q); }, [&] { return delivery->produto->valor_unit; }},
  };
  // Each row is a path of quantities on one open product, not separate cases: the price after a
  // step must not depend on the steps before it. Product 10 has a base of 40 but sells at 50 in
  // size "G", so it shows which of the two the rule uses.
  const struct {
    const char* codigo;
    double base, preco;  // mat_008 and the price the line is sold at
    std::vector<double> quantidades;
  } casos[] = {
      {"30", 30, 30, {0.5, 1.5, 2}},  {"30", 30, 30, {0.1, 1}},       {"30", 30, 30, {0.5, 0.7, 0.25, 3}},
      {"10", 40, 50, {0.5, 1.5, 2}},  {"10", 40, 50, {0.1, 1}},
  };
  for (const auto& e : editores)
    for (const auto& k : casos) {
      ASSERT_TRUE(e.abre(QString::fromLatin1(k.codigo))) << e.nome << " " << k.codigo;
      for (double q : k.quantidades) {
        e.quantidade(q);
        // Product 10 at 0.5 gives 40 x 0.7 / 0.5 = 56, from the base and not from the size's 50;
        // at 1.5 it is 50 again. Product 30 at 0.25 gives 84. Exactly 0.7 already counts as a
        // normal quantity. The tolerance covers the rounding of the division.
        EXPECT_NEAR(e.preco(), q < 0.7 ? k.base * 0.7 / q : k.preco, 1e-9)
            << e.nome << " " << k.codigo << " at " << q;
      }
    }
}

// The same pizza is opened with and without a size, then a drink under promotion is added, so one
// order shows both ways a line's value can leave the product's plain price.
TEST_F(DeliveryVenda, ASizedProductTakesTheSizeAndAPromotionOfDeliveryDiscountsTheLine) {
  // 10 % off the drink every day, for delivery only.
  tdb.Exec("insert into promocao (id_empresa, id_material, dia_seg, dia_ter, dia_qua, dia_qui, dia_sex, dia_sab,"
           " dia_dom, tipo_delivery, tipo_desconto, desconto_seg_padrao, desconto_ter_padrao, desconto_qua_padrao,"
           " desconto_qui_padrao, desconto_sex_padrao, desconto_sab_padrao, desconto_dom_padrao) values"
           " (1, 2, true, true, true, true, true, true, true, true, 0, 10, 10, 10, 10, 10, 10, 10)");
  auto r = Regras();
  r->NovoPedido(1);
  tamanho = QStringLiteral("G");
  ASSERT_TRUE(r->SaiCodigo(QStringLiteral("10")));
  EXPECT_EQ(r->produto->descricao, "Pizza (Grande)");
  EXPECT_DOUBLE_EQ(r->produto->valor_unit, 50);
  ASSERT_EQ(r->Insere(QString()), TRegrasDeliveryDetalheVenda::TRecusaInsercao::Nenhuma);
  // Without a confirmed size the plain name and the product's price stay.
  tamanho.clear();
  ASSERT_TRUE(r->SaiCodigo(QStringLiteral("10")));
  EXPECT_EQ(r->produto->descricao, "Pizza");
  EXPECT_DOUBLE_EQ(r->produto->valor_unit, 40);
  // Closes the pizza without inserting it; the order must therefore end with two lines, not three.
  r->FechaProduto();
  ASSERT_TRUE(r->SaiCodigo(QStringLiteral("3*20")));
  ASSERT_EQ(r->Insere(QString()), TRegrasDeliveryDetalheVenda::TRecusaInsercao::Nenhuma);
  // The pizza asked twice, once answered and once not. The drink did not ask.
  EXPECT_EQ(tamanhosPedidos, 2);
  // 3 x 8 = 24, less 10 % = 2.4, leaves 21.6. The unit price stays 8 and the reduction is kept
  // apart in desconto. With the pizza's 50 the items add up to 71.6.
  EXPECT_EQ(Um(QStringLiteral("select mat_001, tamanho, b_venda_tamanho, ite_003, desconto, ite_005 from vendaitem"
                              " where ven_001 = %1 order by ite_001")
                   .arg(r->pedido.ven_001)),
            "1 G true 50 0 50 | 2  false 8 2.4 21.6");
  EXPECT_EQ(r->itens.at(0).desc_tamanho, "Grande");
  EXPECT_DOUBLE_EQ(r->pedido.total_itens, 71.6);
}

// Lines of one composition share a number in item_fracionado, and deleting any of them has to take
// the others along, or part of a pizza would remain on the order.
TEST_F(DeliveryVenda, AFractionalCompositionIsOneGroupAndGoesWhole) {
  Pedido(100, 100);
  auto r = Regras();
  ASSERT_TRUE(r->Abre(100));
  r->Editar();
  // Two halves of one pizza, each 0.5 x 45 = 22.5. The second starts as a copy of the first, so
  // quantity, unit price and the 70 % flag are the same and only number and product differ.
  std::vector<TParteFracionada> partes(2);
  partes[0].nro_item = 1;
  partes[0].id_material = 4;
  partes[0].quantidade = 0.5;
  partes[0].valor_unit = 45;
  partes[0].valor_fracionado = 22.5;
  partes[0].b_70pc_valor_unit = false;
  partes[1] = partes[0];
  partes[1].nro_item = 2;
  partes[1].id_material = 5;
  partes[1].valor_fracionado = 22.5;
  r->InsereFracionado(partes);
  r->InsereFracionado(partes);
  EXPECT_EQ(Um("select ite_001, mat_001, item_fracionado, ite_005, quantidade_impressao from vendaitem"
               " where ven_001 = 100 and ite_001 > 2 order by ite_001"),
            "3 4 1 22.5 0.5 | 4 5 1 22.5 0.5 | 5 4 2 22.5 0.5 | 6 5 2 22.5 0.5");
  // The two lines the order came with are worth 35.5, and four halves of 22.5 add 90.
  EXPECT_DOUBLE_EQ(r->pedido.total_itens, 125.5);

  // One flavour asks twice and takes the whole composition; a plain line asks once.
  msgs.respostas = {true, true, true};
  EXPECT_TRUE(r->ExcluiLinha(4));
  EXPECT_TRUE(r->ExcluiLinha(2));
  EXPECT_EQ(Um("select string_agg(ite_001::text, ',' order by ite_001) from vendaitem where ven_001 = 100"), "1,5,6");
  EXPECT_EQ(msgs.Textos(),
            (std::vector<QString>{"Deseja exluir o registro? Esta ação não pode ser desfeita",
                                  "Este item faz parte de uma composição (item fracionado), todos os itens serão "
                                  "removidos. Deseja continuar?",
                                  "Deseja exluir o registro? Esta ação não pode ser desfeita"}));

  // An order out with the courier keeps its lines.
  tdb.Exec("update venda set sit_001 = 6 where ven_001 = 100");
  // The status was changed in the database and not through the editor, so the order is read again
  // before the deletion is tried.
  r->ReleRegistro();
  EXPECT_FALSE(r->ExcluiLinha(1));
  EXPECT_EQ(Conta("vendaitem where ven_001 = 100"), 3);
}

// Another station finished (stock out, fiscal document) or cancelled the order
// while it was being edited: "Cancelar" leaves its lines as that station closed
// it with, instead of putting back those of when the edit began.
TEST_F(DeliveryVenda, CancellingAnEditOfAnOrderClosedMeanwhileLeavesItsLines) {
  const struct {
    int situacao;
    const char* mensagem;
  } casos[] = {{1, "Esta venda já foi encerrada!"}, {2, "Esta venda foi cancelada por outra estação."}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.situacao);
    // Each round builds order 100 anew, so the old rows go first, extras before lines and lines
    // before the sale that owns them.
    tdb.Exec("delete from vendaitemopcional; delete from vendaitem; delete from venda");
    Pedido(100, 100);
    auto r = Regras();
    ASSERT_TRUE(r->Abre(100));
    r->Editar();
    ASSERT_TRUE(r->SaiCodigo(QStringLiteral("20")));
    ASSERT_EQ(r->Insere(QString()), TRegrasDeliveryDetalheVenda::TRecusaInsercao::Nenhuma);
    tdb.Exec("update venda set sit_001 = " + std::to_string(c.situacao) + " where ven_001 = 100");
    // Taken after the insert, so it includes the added drink, which Insere had already written.
    // row_to_json covers every column, so a restored line would show even if only one field
    // differed.
    const QString fechado = Um("select string_agg(row_to_json(v)::text, ',' order by ite_001) from vendaitem v"
                               " where ven_001 = 100");
    // Cleared so that the comparison below sees only what Cancelar itself says.
    msgs.mensagens.clear();
    r->Cancelar();
    EXPECT_EQ(Um("select string_agg(row_to_json(v)::text, ',' order by ite_001) from vendaitem v"
                 " where ven_001 = 100"),
              fechado);
    EXPECT_EQ(msgs.Textos(), std::vector<QString>{QString::fromUtf8(c.mensagem)});
    EXPECT_EQ(r->Estado(), TEstadoPedidoDelivery::Navegando);
  }
}

TEST_F(DeliveryVenda, CancellingAnEditPutsBackEveryLineAndExtraOnceAndCancellingANewOrderDeletesIt) {
  Pedido(100, 100);
  tdb.Exec("update vendaitem set ite_006 = 'bem assada', ite_011 = 'S' where ven_001 = 100 and ite_001 = 1;"
           "insert into vendaitemopcional (id_venda, id_empresa, id_vendaitem, id_opcional) values (100, 1, 1, 1)");
  const QString antes = Um("select row_to_json(v)::text from vendaitem v where ven_001 = 100 order by ite_001");
  auto r = Regras();
  ASSERT_TRUE(r->Abre(100));
  r->Editar();
  ASSERT_TRUE(r->SaiCodigo(QStringLiteral("20")));
  ASSERT_EQ(r->Insere(QString()), TRegrasDeliveryDetalheVenda::TRecusaInsercao::Nenhuma);
  msgs.respostas = {true};
  ASSERT_TRUE(r->ExcluiLinha(1));
  EXPECT_EQ(Conta("vendaitemopcional where id_venda = 100"), 0);
  // Changed only in memory. After the cancel the database must still have an empty ven_027.
  r->pedido.observacao = QStringLiteral("não gravar");
  r->Cancelar();
  EXPECT_EQ(Um("select row_to_json(v)::text from vendaitem v where ven_001 = 100 order by ite_001"), antes);
  EXPECT_EQ(Um("select id_vendaitem, id_opcional from vendaitemopcional where id_venda = 100"), "1 1");
  EXPECT_EQ(r->Estado(), TEstadoPedidoDelivery::Navegando);
  EXPECT_EQ(Um("select coalesce(ven_027, '') from venda where ven_001 = 100"), "");
  // The extras are not doubled by a second edit cancelled.
  r->Editar();
  r->Cancelar();
  EXPECT_EQ(Conta("vendaitemopcional where id_venda = 100"), 1);

  auto n = Regras();
  n->NovoPedido(1);
  const int nova = n->pedido.ven_001;
  ASSERT_TRUE(n->SaiCodigo(QStringLiteral("20")));
  ASSERT_EQ(n->Insere(QString()), TRegrasDeliveryDetalheVenda::TRecusaInsercao::Nenhuma);
  // For a new order there is no earlier state to return to, so the sale and its line are deleted
  // and the editor ends closed, not browsing.
  n->Cancelar();
  EXPECT_EQ(Conta(QStringLiteral("venda where ven_001 = %1").arg(nova)), 0);
  EXPECT_EQ(Conta(QStringLiteral("vendaitem where ven_001 = %1").arg(nova)), 0);
  EXPECT_EQ(n->Estado(), TEstadoPedidoDelivery::Fechado);
}

// Order 101 has no lines and is deleted after one question. Order 100 has two, so it takes a
// second yes and stays in the table with status 3.
TEST_F(DeliveryVenda, DeletingAnOrderWithLinesOffersToInactivateIt) {
  Pedido(100, 100);
  tdb.Exec("insert into venda (ven_001, emp_001, ven_024, ven_029, cli_001, sit_001) values (101, 1, 'D', 101, 1, 8)");
  auto r = Regras();
  ASSERT_TRUE(r->Abre(101));
  msgs.respostas = {true};
  EXPECT_TRUE(r->Excluir());
  EXPECT_EQ(Conta("venda where ven_001 = 101"), 0);
  ASSERT_TRUE(r->Abre(100));
  msgs.respostas = {true, true};
  EXPECT_TRUE(r->Excluir());
  EXPECT_EQ(Um("select sit_001 from venda where ven_001 = 100"), "3");
  // The offer to inactivate comes as the last message and carries the error icon, since it follows
  // a deletion that could not be done.
  EXPECT_EQ(msgs.mensagens.back().icone, IconeMensagem::Erro);
  EXPECT_EQ(r->Estado(), TEstadoPedidoDelivery::Fechado);
}

// Walks through closed, browsing, editing and viewing. Botoes is asked again after each step
// because b is a copy and does not follow the state.
TEST_F(DeliveryVenda, TheButtonsFollowTheOrdersState) {
  Pedido(100, 100);
  auto r = Regras();
  auto b = r->Botoes();
  EXPECT_TRUE(b.novo && !b.editar && !b.confirmar);
  ASSERT_TRUE(r->Abre(100));
  b = r->Botoes();
  EXPECT_TRUE(b.novo && b.editar && b.excluir && b.agendar && b.editar_cliente);
  EXPECT_FALSE(b.confirmar || b.cancelar || b.inserir);
  r->Editar();
  b = r->Botoes();
  EXPECT_TRUE(b.confirmar && b.cancelar && b.inserir && b.agendar && b.vendas_anteriores);
  EXPECT_FALSE(b.novo || b.editar || b.excluir);
  // Viewing: nothing but the customer, and nothing written.
  auto v = Regras({}, true);
  ASSERT_TRUE(v->Abre(100));
  // Has no effect in a viewing editor: the buttons below are those of viewing, not of editing.
  v->Editar();
  b = v->Botoes();
  EXPECT_TRUE(b.editar_cliente);
  EXPECT_FALSE(b.novo || b.editar || b.excluir || b.confirmar || b.cancelar || b.inserir || b.agendar);
  // A product can still be looked up while viewing, but Insere answers SemBusca and the order
  // keeps its two lines.
  ASSERT_TRUE(v->SaiCodigo(QStringLiteral("20")));
  EXPECT_EQ(v->Insere(QString()), TRegrasDeliveryDetalheVenda::TRecusaInsercao::SemBusca);
  EXPECT_EQ(Conta("vendaitem where ven_001 = 100"), 2);
}

// A scale on a pseudo-terminal answering every request with the frame given.
class BalancaDelivery : public DeliveryVenda {
 protected:
  void SetUp() override {
    DeliveryVenda::SetUp();
    // Product 50 costs 60 and has a container weight of 0.25, which has to come off what the scale
    // reports.
    tdb.Exec("insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, mat_008, b_peso_balanca,"
             " tara_balanca) values (6, 1, 'Salada', '50', 2, 60, true, 0.25)");
    // The test plays the scale on master; the program opens the other end by its device path as if
    // it were a serial port. The settings are written before a test reads its configuration, or
    // the rules would get no scale.
    ASSERT_EQ(::openpty(&master, &escravo, nullptr, nullptr, nullptr), 0);
    GravaConfigLogico(QStringLiteral("CKUTILIZABALANCA"), true);
    GravaConfigInteiro(QStringLiteral("CBBALANCAMODELO"), 1);  // Filizola: ENQ, then STX weight ETX
    GravaConfigInteiro(QStringLiteral("EDBALANCATIMEOUT"), 1500);
    GravaConfigTexto(QStringLiteral("CBBALANCAPORTASERIAL"), QString::fromLatin1(::ttyname(escravo)));
  }
  void TearDown() override {
    // The thread is stopped and joined before the descriptors are closed, otherwise it could go on
    // polling a closed one. joinable covers a test that never called Responde.
    fim = true;
    if (peer.joinable()) peer.join();
    ::close(master);
    ::close(escravo);
    DeliveryVenda::TearDown();
  }
  void Responde(std::string quadro) {
    // The frame is captured by value because the thread goes on after Responde has returned.
    peer = std::thread([this, quadro] {
      while (!fim) {
        pollfd p{master, POLLIN, 0};
        // Waits at most 20 ms at a time, so the thread soon notices fim even when no request
        // comes.
        if (::poll(&p, 1, 20) <= 0) continue;
        char b[64];
        // Whatever arrives is taken as a request and its content is not checked. An empty frame
        // still reads the request but sends nothing, which plays a silent scale.
        if (::read(master, b, sizeof b) > 0 && !quadro.empty())
          (void)!::write(master, quadro.data(), quadro.size());
      }
    });
  }
  // The fixture keeps its own end of escravo open, so master does not report a hang-up while the
  // program has the port closed.
  int master = -1, escravo = -1;
  // Atomic because the test thread sets it while the scale thread reads it.
  std::atomic<bool> fim{false};
  std::thread peer;
};

TEST_F(BalancaDelivery, AWeighedProductTakesTheNetWeightFromTheScale) {
  // The literal is in three pieces because a hex escape takes every hex digit that follows:
  // written as one, the digits of the weight would become part of "\x02".
  Responde("\x02" "01250" "\x03");  // 1.250 kg
  auto r = Regras(LeConfigDetalheVendaDelivery(db, 7));
  ASSERT_NE(r->Balanca, nullptr);
  r->NovoPedido(1);
  ASSERT_TRUE(r->SaiCodigo(QStringLiteral("50")));
  EXPECT_DOUBLE_EQ(r->produto->quantidade, 1.0);  // less the container's 0.25
  ASSERT_EQ(r->Insere(QString()), TRegrasDeliveryDetalheVenda::TRecusaInsercao::Nenhuma);
  // 1.250 read less 0.25 gives 1 kg, and 1 x 60 = 60.
  EXPECT_EQ(Um(QStringLiteral("select ite_002, ite_005 from vendaitem where ven_001 = %1").arg(r->pedido.ven_001)),
            "1 60");
  EXPECT_TRUE(QFile::exists(CaminhoPrograma(QStringLiteral("Log\\Balanca\\Balanca_%1.log")
                                                .arg(QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))))));
}

// The order exists by the time the scale fails, so what matters is that the product is not left
// open and no line is written with a made-up weight.
TEST_F(BalancaDelivery, AScaleThatDoesNotAnswerLeavesNoLine) {
  Responde("");
  auto r = Regras(LeConfigDetalheVendaDelivery(db, 7));
  r->NovoPedido(1);
  EXPECT_FALSE(r->SaiCodigo(QStringLiteral("50")));
  EXPECT_FALSE(r->busca_aberta);
  ASSERT_FALSE(msgs.mensagens.empty());
  // Either text is accepted, as both report that no weight was obtained; only the beginning is
  // compared because details may follow.
  EXPECT_TRUE(msgs.mensagens.back().texto.startsWith(QStringLiteral("Não foi possível obter o peso da balança.")) ||
              msgs.mensagens.back().texto.startsWith(QStringLiteral("Erro ao obter o peso da balança!")))
      << msgs.mensagens.back().texto.toStdString();
  EXPECT_EQ(Conta(QStringLiteral("vendaitem where ven_001 = %1").arg(r->pedido.ven_001)), 0);
}

// ---- the window

class DeliveryJanela : public DeliveryBase {
 protected:
  // Goes through Cria, which returns null when the window may not open, so a test checks the
  // pointer before using it.
  std::unique_ptr<TfrmControleDeliveryDetalheVenda> Janela(int id_venda, int id_cliente, bool visualizar = false) {
    return TfrmControleDeliveryDetalheVenda::Cria(nullptr, id_venda, id_cliente, QStringLiteral("D"), visualizar,
                                                  TConfigDetalheVendaDelivery{});
  }
  // The payment plan in cash of what remains.
  static void PlanoEmDinheiro(QDialog& d) {
    // A cast to a reference throws if another dialog is on screen, so the order in which dialogs
    // appear is checked as well. The cash button takes the amount the window proposes, which is
    // what remains to be paid.
    auto& f = dynamic_cast<TfrmControleDeliveryFechamento&>(d);
    f.btDinheiro->click();
    f.btConfirma->click();
  }
  void DigitaItem(TfrmControleDeliveryDetalheVenda& frm, const QString& codigo) {
    // Setting the text moves no focus, so the exit handler that looks up the product is called by
    // hand before the insert button is pressed.
    frm.edProduto->setText(codigo);
    frm.edProdutoExit();
    frm.btInserir->click();
  }
};

// Register id 0 means none is open. Cria then shows the message and gives no window at all.
TEST_F(DeliveryJanela, WithoutAnOpenRegisterThereIsNoWindow) {
  SessaoAtual.iIDCaixa = 0;
  EXPECT_EQ(Janela(0, 1), nullptr);
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Não existe caixa aberto para o usuário Pedro!"});
}

TEST_F(DeliveryJanela, AKnownCustomerFoundByPhoneOrdersAndThePlanMovesTheOrderToInProcess) {
  auto frm = Janela(0, 0);
  ASSERT_NE(frm, nullptr);
  // Handlers wait in a queue for the dialogs that open. Each is added before the click that opens
  // its dialog, because that click returns only after the dialog has closed; hence the handlers
  // nested inside this one.
  msgs.dialogos.push_back([this](QDialog& d) {
    auto& f = dynamic_cast<TfrmControleDeliveryDetalheVenda&>(d);
    // The customer picker, searched by phone.
    msgs.dialogos.push_back([](QDialog& b) {
      auto& busca = dynamic_cast<TfrmBuscaRegistro&>(b);
      busca.cbCampoFiltro->setCurrentIndex(1);
      busca.ckTermoParcialBusca->setChecked(true);
      busca.edBusca->setText(QStringLiteral("98765"));
      busca.btPesquisar->click();
      busca.btConfirma->click();
    });
    f.btBuscaCliente->click();
    EXPECT_EQ(f.lbNomeCliente->text(), "Ana");
    EXPECT_EQ(f.edTaxaEntrega->text(), "7,00");
    DigitaItem(f, QStringLiteral("2*20"));
    DigitaItem(f, QStringLiteral("30"));
    // Counts lines, not pieces: two drinks and one other product are 2 items.
    EXPECT_EQ(f.lbTotalItens->text(), "Total de 2 itens");
    // Cancelling the closing leaves the order open and typed.
    msgs.dialogos.push_back([](QDialog& c) { dynamic_cast<TfrmControleDeliveryFechamento&>(c).btCancelar->click(); });
    EXPECT_FALSE(f.btConfirmarClick());
    EXPECT_TRUE(f.isVisible());
    // Still 0, the status of an order being typed, so the second confirmation starts from the same
    // point as the first.
    EXPECT_EQ(Um(QStringLiteral("select sit_001 from venda where ven_001 = %1").arg(f.regras.pedido.ven_001)), "0");
    msgs.dialogos.push_back(PlanoEmDinheiro);
    EXPECT_TRUE(f.btConfirmarClick());
  });
  ExecutaModal(*frm);
  const int venda = frm->regras.pedido.ven_001;
  // 2 x 8 + 30 = 46, plus the fee of 7, is 53; the payment row below holds the same amount.
  EXPECT_EQ(Um(QStringLiteral("select sit_001, cli_001, ven_008, ven_009 from venda where ven_001 = %1").arg(venda)),
            "8 1 7 53");
  EXPECT_EQ(Um(QStringLiteral("select id_formapgto, valor, id_situacao from venda_pag_antecipado where id_venda = %1")
                   .arg(venda)),
            "1 53 4");
  // Saving the plan sends the lines to production.
  EXPECT_EQ(Um(QStringLiteral("select string_agg(ite_011, '') from vendaitem where ven_001 = %1").arg(venda)), "SS");
}

// Registers the customer through the real window and then passes the new id to the order, so the
// order reads what the registration actually stored.
TEST_F(DeliveryJanela, ANewCustomerRegisteredForTheCallGetsAScheduledOrder) {
  TfrmDetalheCliente cadastro(nullptr, 0);
  cadastro.edNome->setText(QStringLiteral("CARLA"));
  cadastro.edTelefone1->setText(QStringLiteral("(11) 91234-5678"));
  cadastro.btSalvar->click();
  const int cliente = cadastro.qrDetalhe->Value("cli_001").toInt();
  ASSERT_GT(cliente, 0);

  auto frm = Janela(0, cliente);
  msgs.dialogos.push_back([this](QDialog& d) {
    auto& f = dynamic_cast<TfrmControleDeliveryDetalheVenda&>(d);
    EXPECT_EQ(f.lbNomeCliente->text(), "CARLA");
    EXPECT_EQ(f.edTaxaEntrega->text(), "5,00");  // no neighbourhood: the company's fee
    DigitaItem(f, QStringLiteral("20"));
    // Typed before confirming: the delivery day is what sends a new order to scheduled, stored as
    // 19, instead of in process, stored as 8.
    f.edDataAgendamento->setText(QStringLiteral("20/03/2026"));
    f.edHoraAgendamento->setText(QStringLiteral("19:30"));
    msgs.dialogos.push_back(PlanoEmDinheiro);
    f.btConfirmar->click();
  });
  ExecutaModal(*frm);
  // One drink of 8 plus the company's fee of 5 gives 13.
  EXPECT_EQ(Um(QStringLiteral("select sit_001, ven_009, data_agendamento::date, to_char(hora_agendamento, 'HH24:MI') from venda"
                              " where cli_001 = %1")
                   .arg(cliente)),
            "19 13 2026-03-20 19:30");
}

// Two windows edit the same order, one answering no and one yes to the question on closing. The
// second therefore starts from the two lines the first put back.
TEST_F(DeliveryJanela, AlteringAnOrderKeepsItsStatusAndClosingUnsavedAsksFirst) {
  Pedido(100, 100);
  auto frm = Janela(100, 0);
  frm->btEditarClick();
  msgs.dialogos.push_back([this](QDialog& d) {
    auto& f = dynamic_cast<TfrmControleDeliveryDetalheVenda&>(d);
    DigitaItem(f, QStringLiteral("20"));
    f.edDataAgendamento->setText(QStringLiteral("20/03/2026"));
    // Closing without saving: "Não" puts the lines back and closes.
    msgs.dialogos.push_back([](QDialog& q) {
      dynamic_cast<QMessageBox&>(q).button(QMessageBox::No)->click();
    });
    // Closes as the user would, which brings up the question queued just above.
    f.reject();
  });
  ExecutaModal(*frm);
  EXPECT_EQ(Conta("vendaitem where ven_001 = 100"), 2);

  auto outra = Janela(100, 0);
  outra->btEditarClick();
  msgs.dialogos.push_back([this](QDialog& d) {
    auto& f = dynamic_cast<TfrmControleDeliveryDetalheVenda&>(d);
    DigitaItem(f, QStringLiteral("20"));
    f.edDataAgendamento->setText(QStringLiteral("20/03/2026"));
    // "Sim" saves: the closing, then the window closes.
    msgs.dialogos.push_back([](QDialog& q) { dynamic_cast<QMessageBox&>(q).button(QMessageBox::Yes)->click(); });
    // Queued after the question because the dialogs come in that order: first yes, then the
    // closing.
    msgs.dialogos.push_back(PlanoEmDinheiro);
    f.reject();
  });
  ExecutaModal(*outra);
  // A delivery day added later leaves the order in process.
  EXPECT_EQ(Um("select sit_001, ven_009, data_agendamento::date from venda where ven_001 = 100"), "8 50.5 2026-03-20");
  EXPECT_EQ(Conta("vendaitem where ven_001 = 100"), 3);
}

}  // namespace
