// The product register: the price modes, the save checks in their order on a
// real database, the values each discount kind and size clears with the promotion
// and happy-hour checks, and the window driven offscreen.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <functional>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uDetalheFornecedor.h"
#include "uDetalheProduto.h"
#include "uMenu.h"
#include "uRegrasProduto.h"

namespace {

TEST(RegrasPrecoProduto, ThePriceModesAndAMarginWithoutCostKeepsThePrice) {
  struct Caso {
    const char* nome;
    // The values stand for cost, recipe cost, margin in percent and price. By margin, (10 + 2)
    // plus 50% gives 18; by price, 24 / 12 - 1 gives 100% and 8 / 10 - 1 gives -20%.
    TPrecoProduto p;
    bool pelaMargem;  // mode P, else mode V
    // What the function must return: true when it calculated a new value, false when it left both
    // price and margin alone.
    bool muda;
    double venda, margem;
  } casos[] = {
      {"P: cost, recipe and margin", {10, 2, 50, 0.0}, true, true, 18, 50},
      {"P: no margin keeps the price", {10, 2, 0, 15.0}, true, false, 15, 0},
      {"P: no cost keeps the price", {0, 0, 50, 15.0}, true, false, 15, 50},
      {"P: recipe alone is a base", {0, 4, 25, 0.0}, true, true, 5, 25},
      {"V: the margin of a typed price", {10, 2, 50, 24.0}, false, true, 24, 100},
      {"V: no base keeps the margin", {0, 0, 30, 24.0}, false, false, 24, 30},
      {"V: below cost is a negative margin", {10, 0, 0, 8.0}, false, true, 8, -20},
  };
  // The case is copied because both functions write their result into the record they are given.
  for (Caso c : casos) {
    const bool mudou = c.pelaMargem ? PrecoPelaMargem(c.p) : MargemPeloPreco(c.p);
    EXPECT_EQ(mudou, c.muda) << c.nome;
    EXPECT_NEAR(c.p.venda.value_or(-1), c.venda, 1e-9) << c.nome;
    EXPECT_NEAR(c.p.margem, c.margem, 1e-9) << c.nome;
  }
  // With a cost but no typed price there is nothing to derive a margin from. An absent price is
  // not the same as a price of 0.
  TPrecoProduto vazio{10, 0, 0, std::nullopt};
  EXPECT_FALSE(MargemPeloPreco(vazio));
}

TEST(RegrasPromocaoProduto, ValuesClearedPerDiscountKindAndSize) {
  // Sizes on: the single-price values go; a size without a price gets no discount.
  THappyHour hh;
  // Happy hour has a day and a value but is not activated, so the check is expected to clear them,
  // down to the start time.
  hh.dias[0] = true;
  hh.valor = 5;
  // Sizes are sold, but only the first one has a price.
  TTamanhosProduto t{true, {10, 0, 0, 0, 0}};
  TPromocao p;
  p.dias[0] = true;
  p.tipos[4] = true;
  // Kind 1 is a discount in money, limited by the price; kind 0 is a percentage, limited by 100.
  p.tipoDesconto = 1;
  p.padrao = {3, 3, 3, 3, 3, 3, 3};
  // Day 0 is ticked. Its 10 equals the price of the first size and stays; the four values of 4
  // belong to sizes without a price and become 0.
  p.tamanho[0] = {10, 4, 4, 4, 4};
  p.tamanho[1] = {2, 2, 2, 2, 2};
  // Besides checking, the call cleans up its three arguments in place, and the lines below look at
  // what is left in them.
  EXPECT_FALSE(VerificaPromocaoProduto(hh, t, p, 10));
  EXPECT_EQ(p.padrao, (std::array<double, 7>{0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(p.tamanho[0], (std::array<double, 5>{10, 0, 0, 0, 0}));  // equal to the price passes
  EXPECT_EQ(p.tamanho[1], (std::array<double, 5>{2, 2, 2, 2, 2}));   // an unticked day keeps its size values
  EXPECT_FALSE(hh.dias[0]);
  EXPECT_EQ(hh.valor, 0);
  EXPECT_EQ(hh.inicial, QTime(0, 0));

  // Sizes off: the size prices and every size value go; unticked days lose the single value.
  TTamanhosProduto sem{false, {10, 12, 0, 0, 0}};
  TPromocao q;
  q.dias[2] = true;
  q.tipos[0] = true;
  // The 100 on the ticked day is accepted although the product costs 10, because kind 1 was not
  // chosen and the price is therefore not its limit.
  q.padrao = {5, 5, 100, 5, 5, 5, 5};
  q.tamanho[2] = {1, 1, 1, 1, 1};
  EXPECT_FALSE(VerificaPromocaoProduto(hh, sem, q, 10));
  EXPECT_EQ(sem.preco, (std::array<double, 5>{}));
  EXPECT_EQ(q.padrao, (std::array<double, 7>{0, 0, 100, 0, 0, 0, 0}));
  EXPECT_EQ(q.tamanho[2], (std::array<double, 5>{}));

  // No day and no sale type passes and stores nothing.
  TTamanhosProduto u{false, {}};
  TPromocao nada;
  // With nothing ticked the seven values are dropped silently and not refused.
  nada.padrao = {1, 2, 3, 4, 5, 6, 7};
  EXPECT_FALSE(VerificaPromocaoProduto(hh, u, nada, 10));
  EXPECT_EQ(nada.padrao, (std::array<double, 7>{}));
}

TEST(RegrasPromocaoProduto, ChecksRunInOrderAndTheFirstRefusalWins) {
  struct Caso {
    const char* nome;
    // The change may touch happy hour, sizes and promotion, because some refusals depend on how
    // they combine.
    std::function<void(THappyHour&, TTamanhosProduto&, TPromocao&)> muda;
    const char* mensagem;  // nullptr: accepted
    // Position of the value at fault, for the caller to find its field. Days count from Monday as
    // 0 to Sunday as 6; -1 means that the refusal does not belong to one day or one size.
    int dia = -1, tamanho = -1;
  } casos[] = {
      {"valid", [](auto&, auto&, auto&) {}, nullptr},
      {"happy hour with a promotion day",
       [](THappyHour& h, auto&, TPromocao& p) { h.ativar = true; p.tipos.fill(false); (void)p; },
       "Não é permitido ativar o Happy Hour e promoção simultaneamente!"},
      {"happy hour without day",
       [](THappyHour& h, auto&, TPromocao& p) { h.ativar = true; p = TPromocao{}; },
       "Informe o(s) dia(s) ativo(s) no Happy Hour!"},
      {"happy hour without sale type",
       [](THappyHour& h, auto&, TPromocao& p) { h.ativar = true; h.dias[5] = true; p = TPromocao{}; },
       "Informe o tipo de venda no Happy Hour!"},
      {"happy hour ends before it starts",
       [](THappyHour& h, auto&, TPromocao& p) {
         // The end lies one minute before the start. The promotion is emptied in the happy-hour
         // cases, since its ticked days would be refused earlier as simultaneous.
         h = {true, {true}, {true}, QTime(18, 0), QTime(17, 59), 5};
         p = TPromocao{};
       },
       "Happy Hour - A hora final não pode ser menor que a hora inicial!"},
      {"happy hour above the price",
       [](THappyHour& h, auto&, TPromocao& p) {
         // Equal start and end times pass the time check, so the refusal here comes from 20.01
         // exceeding the price of 20.
         h = {true, {true}, {true}, QTime(18, 0), QTime(18, 0), 20.01};
         p = TPromocao{};
       },
       "Verifique o valor do Happy Hour!"},
      {"happy hour at the price",
       [](THappyHour& h, auto&, TPromocao& p) {
         // A value equal to the price is still allowed.
         h = {true, {true}, {true}, QTime(17, 0), QTime(19, 0), 20};
         p = TPromocao{};
       },
       nullptr},
      {"day without sale type", [](auto&, auto&, TPromocao& p) { p.tipos.fill(false); },
       "Informe o tipo de venda na promoção!"},
      {"sale type without day", [](auto&, auto&, TPromocao& p) { p.dias.fill(false); },
       "Informe o(s) dia(s) ativo(s) na promoção!"},
      {"percent of 0", [](auto&, auto&, TPromocao& p) { p.padrao[6] = 0; },
       "Promoção - Percentual de desconto (domingo) inválido!", 6, -1},
      {"percent above 100", [](auto&, auto&, TPromocao& p) { p.padrao[2] = 100.01; },
       "Promoção - Percentual de desconto (quarta) inválido!", 2, -1},
      {"value above the price",
       [](auto&, auto&, TPromocao& p) { p.tipoDesconto = 1; p.padrao[2] = 20.01; },
       "Promoção - Valor de desconto (quarta) inválido!", 2, -1},
      {"value per size above its price",
       [](auto&, TTamanhosProduto& t, TPromocao& p) {
         // Size 0 is at its own price of 8 and passes, while size 1 has 12.5 against 12. Every day
         // gets these values, and the report names day 2, the first ticked one.
         t = {true, {8, 12, 0, 0, 0}};
         p.tipoDesconto = 1;
         for (auto& d : p.tamanho) d = {8, 12.5, 0, 0, 0};
       },
       "Promoção - Valor de desconto (quarta) inválido!", 2, 1},
      {"another kind skips the values",
       [](auto&, auto&, TPromocao& p) { p.tipoDesconto = 7; p.padrao.fill(0); }, nullptr},
      {"null kind is percent", [](auto&, auto&, TPromocao& p) { p.tipoDesconto = QVariant(); p.padrao[6] = 101; },
       "Promoção - Percentual de desconto (domingo) inválido!", 6, -1},
  };
  for (const Caso& c : casos) {
    THappyHour hh;
    TTamanhosProduto t;
    TPromocao p;
    // The valid starting point: Wednesday and Sunday ticked with one sale type, and percentages of
    // 100 and 10. The 100 sits on the upper limit, so the accepted case also covers that limit.
    p.dias[2] = p.dias[6] = true;
    p.tipos[1] = true;
    p.tipoDesconto = 0;
    p.padrao = {0, 0, 100, 0, 0, 0, 10};
    c.muda(hh, t, p);
    const auto r = VerificaPromocaoProduto(hh, t, p, 20);
    if (!c.mensagem) {
      // GoogleTest evaluates the streamed text only when the check fails, so r is dereferenced
      // only if it holds a refusal.
      EXPECT_FALSE(r) << c.nome << ": " << r->mensagem.toStdString();
      continue;
    }
    ASSERT_TRUE(r) << c.nome;
    EXPECT_EQ(r->mensagem, QString::fromUtf8(c.mensagem)) << c.nome;
    EXPECT_EQ(r->dia, c.dia) << c.nome;
    EXPECT_EQ(r->tamanho, c.tamanho) << c.nome;
  }
}

// Products 1 and 2 belong to company 1, and company 2 has its own product 1, so that code lookups
// can be tested across companies. Neither product is given a cost, and user 6 lacks the right to
// products. TearDown resets the process-wide connection, folder and session.
class Produto : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    db = tdb.Open(QStringLiteral("conexao_produto"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 5;
    SessaoAtual.sUsuario = QStringLiteral("ANA");
    tdb.Exec(
        "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Fantasia'), (2, 'Outra', 'Outra');"
        "insert into usuarios (usu_001, usu_002, b_acesso_produtos) values (5, 'ANA', true), (6, 'BIA', false);"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'UNIDADE', 'UN'), (1, 2, 'UNIDADE', 'UN');"
        "insert into categoria (cat_001, emp_001, cat_002) values (1, 1, 'BEBIDAS'), (1, 2, 'BEBIDAS');"
        "insert into materiais (mat_001, emp_001, mat_003, mat_004, mat_002, uni_001, cat_001, id_setor, mat_008) values"
        " (1, 1, 'CERVEJA', '3', 'ALT', 1, 1, 1, 9), (2, 1, 'SUCO', '20', null, 1, 1, 1, 7),"
        " (1, 2, 'OUTRA EMPRESA', '30', null, 1, 1, 1, 5);");
  }
  void TearDown() override {
    // Both copies of the connection are released before it is removed, as Qt requires.
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_produto"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }
  QString Linha(const QString& sql) {
    QString s;
    BuscaString(s, sql);
    return s;
  }

  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
};

TEST_F(Produto, SaveChecksRunInOrderAndACodeIsFoundAmongTheOtherRowsOnly) {
  // Matches the stored row of product 2, so its own code must not be reported as a duplicate.
  auto valido = [] {
    TDadosProduto d;
    d.empresa = 1;
    d.id = 2;
    d.codigo = QStringLiteral("20");
    d.descricao = QStringLiteral("SUCO");
    d.venda = 7.0;
    d.categoria = 1;
    d.unidade = 1;
    d.setor = 1;
    return d;
  };
  // Most refused cases also blank a field that is checked later, for example the name next to a
  // duplicate code. The earlier message has to win, which fixes the order: code, name, alternative
  // code, price, category, unit, sector.
  struct Caso {
    const char* nome;
    std::function<void(TDadosProduto&)> muda;
    const char* mensagem;
    // The field the refusal points to. The code is the default, so the cases about the code leave
    // it out.
    CampoProduto campo = CampoProduto::Codigo;
  } casos[] = {
      {"own code", [](auto&) {}, nullptr},
      {"code of another row", [](auto& d) { d.codigo = QStringLiteral("3"); d.descricao = QVariant(); },
       "Este código já foi cadastrado para o produto: \n1 - CERVEJA"},
      {"code of another company", [](auto& d) { d.codigo = QStringLiteral("30"); }, nullptr},
      {"new product with a free code", [](auto& d) { d.id = 3; d.codigo = QStringLiteral("21"); }, nullptr},
      {"blank code", [](auto& d) { d.codigo = QStringLiteral("  "); d.descricao = QVariant(); },
       "Favor informar um código de referência."},
      {"blank name", [](auto& d) { d.descricao = QStringLiteral(" "); d.categoria = QVariant(); },
       "Favor informar a Descrição.", CampoProduto::Descricao},
      {"alternative code of another row", [](auto& d) { d.codigoAlt = QStringLiteral("ALT"); d.venda = QVariant(); },
       "Esse Material já foi cadastrado.", CampoProduto::CodigoAlternativo},
      {"own alternative code", [](auto& d) { d.id = 1; d.codigo = QStringLiteral("3"); d.codigoAlt = QStringLiteral("ALT"); },
       nullptr},
      {"no price", [](auto& d) { d.venda = QVariant(); d.categoria = QVariant(); }, "Favor informar um Valor Unitário.",
       CampoProduto::Venda},
      {"price 0 sells for nothing", [](auto& d) { d.venda = 0.0; }, "Favor informar um Valor Unitário.",
       CampoProduto::Venda},
      {"price 0 with a priced size", [](auto& d) { d.venda = 0.0; d.vendaTamanho = true; d.precoTamanho[3] = 4; }, nullptr},
      {"price 0 with sizes off", [](auto& d) { d.venda = 0.0; d.precoTamanho[3] = 4; }, "Favor informar um Valor Unitário.",
       CampoProduto::Venda},
      {"no category", [](auto& d) { d.categoria = QVariant(); d.unidade = QVariant(); }, "Favor informar a categoria.",
       CampoProduto::Categoria},
      {"no unit", [](auto& d) { d.unidade = QVariant(); d.setor = QVariant(); }, "Favor informar uma Unidade.",
       CampoProduto::Unidade},
      {"no sector", [](auto& d) { d.setor = QVariant(); }, "Favor informar o setor.", CampoProduto::Setor},
  };
  for (const Caso& c : casos) {
    TDadosProduto d = valido();
    c.muda(d);
    // The connection is passed in because duplicate codes are looked up in the table, within the
    // same company and leaving out the row with the same id.
    const auto r = VerificaSalvarProduto(db, d);
    if (!c.mensagem) {
      EXPECT_FALSE(r) << c.nome << ": " << r->mensagem.toStdString();
      continue;
    }
    ASSERT_TRUE(r) << c.nome;
    EXPECT_EQ(r->mensagem, QString::fromUtf8(c.mensagem)) << c.nome;
    EXPECT_EQ(r->campo, c.campo) << c.nome;
  }
}

TEST_F(Produto, PromotionAndSizeNamesAreStoredAsAWhole) {
  TPromocao p;
  p.dias[4] = true;
  p.tipos[2] = true;
  p.tipoDesconto = 1;
  p.padrao[4] = 1.5;
  // The first index is the day and the second the size: 4 and 4 are Friday and the extra size,
  // read back below as desconto_sex_tam_extra.
  p.tamanho[4][4] = 2.25;
  GravaPromocao(db, 1, 2, p);
  ASSERT_TRUE(p.id);
  p.padrao[4] = 1.75;
  // The first call put the new id into p, so this one updates the same row. The count of 1 with
  // the value 1.75 proves that no second row was added.
  GravaPromocao(db, 1, 2, p);
  EXPECT_EQ(Linha("select count(*) || '/' || max(desconto_sex_padrao) || '/' || max(desconto_sex_tam_extra) || '/' || "
                  "bool_and(dia_sex and tipo_comanda and not dia_seg) from promocao"),
            "1/1.75/2.25/true");
  const TPromocao lida = LePromocao(db, 1, 2);
  EXPECT_EQ(lida.id, p.id);
  EXPECT_EQ(lida.padrao[4], 1.75);
  EXPECT_EQ(lida.tipoDesconto.toInt(), 1);
  // A product without a stored promotion gives a record with no id.
  EXPECT_FALSE(LePromocao(db, 1, 1).id);

  GravaNomesTamanho(db, 1, {"BROTO", "MÉDIA", "GRANDE", "GIGANTE", ""});
  // A second call replaces the names of the company, including the fifth, which was blank before.
  GravaNomesTamanho(db, 1, {"PEQUENA", "MÉDIA", "GRANDE", "GIGANTE", "FAMÍLIA"});
  EXPECT_EQ((*LeNomesTamanho(db, 1))[0], "PEQUENA");
  EXPECT_EQ((*LeNomesTamanho(db, 1))[4], "FAMÍLIA");
}

TEST_F(Produto, ANewProductTakesTheNextIdAsCodeAndIsRefusedUntilComplete) {
  // The next id (3) is already another product's code: it is emptied at once.
  tdb.Exec("update materiais set mat_004 = '3' where mat_001 = 2 and emp_001 = 1;"
           "update materiais set mat_004 = 'C1' where mat_001 = 1 and emp_001 = 1;");
  // Id 0 opens the window on a new product. The code is prefilled with the next id, and the
  // duplicate check on it already runs while opening, so the message is there before anything is
  // typed.
  TfrmDetalheProduto frm(nullptr, 0);
  frm.show();
  EXPECT_EQ(frm.edID->text(), "3");
  EXPECT_EQ(frm.edCodigo->text(), "");
  ASSERT_EQ(msgs.Textos(), std::vector<QString>{"Este código já foi cadastrado para o produto: \n2 - SUCO"});
  frm.btSalvar->click();
  EXPECT_EQ(msgs.Textos().back(), "Favor informar um código de referência.");
  frm.edCodigo->setText("x-1");
  // Surrounding blanks and lower case are intended: the stored row must be trimmed and in
  // capitals, accented letters included.
  frm.edDescricao->setText("  água com gás ");
  frm.cbCategoria->setCurrentIndex(0);
  frm.cbUnidade->setCurrentIndex(0);
  frm.cbSetorEstoque->setCurrentIndex(frm.cbSetorEstoque->findData(1));
  frm.btSalvar->click();
  EXPECT_EQ(msgs.Textos().back(), "Favor informar um Valor Unitário.");
  // Cost 2 plus a margin of 150% gives 2 x 2.5 = 5,00. The signals are emitted by hand because
  // setText does not send editingFinished, and the price would not be recalculated.
  frm.edValorCusto->setText("2");
  emit frm.edValorCusto->editingFinished();
  frm.edLucro->setText("150");
  emit frm.edLucro->editingFinished();
  EXPECT_EQ(frm.edValorVenda->text(), "5,00");
  frm.btSalvar->click();
  EXPECT_EQ(frm.qrCadastro->State(), TQueryCadastro::Estado::Navegando);
  // The test never entered the product type or the situation, so the 1 and the 4 come from the
  // program; the 5 before the last value is the session's user.
  EXPECT_EQ(Linha("select mat_004 || '/' || mat_003 || '/' || mat_008 || '/' || mtp_001 || '/' || usu_001_1 || '/' || "
                  "sit_001 from materiais where mat_001 = 3 and emp_001 = 1"),
            "X-1/ÁGUA COM GÁS/5.00/1/5/4");
  // Saving a product also writes its promotion row, even with no promotion filled in.
  EXPECT_EQ(Linha("select count(*) from promocao where id_material = 3 and id_empresa = 1"), "1");
  EXPECT_TRUE(frm.lblUltimaalteracao->text().startsWith("Última alteração desse produto foi em: "));
}

TEST_F(Produto, EditingTheMarginOrTheRecipeNeverWipesThePrice) {
  // The ingredient exists from the start, but the product does not use it until the recipe row is
  // inserted further down.
  tdb.Exec("insert into composicao (id_composicao, id_empresa, descricao, valor_custo, id_unidade, id_setor) values"
           " (1, 1, 'MALTE', 0.5, 1, 1);");
  TfrmDetalheProduto frm(nullptr, 1);
  frm.show();
  frm.btEditar->click();
  frm.edLucro->setText("80");
  emit frm.edLucro->editingFinished();
  EXPECT_EQ(frm.edValorVenda->text(), "9,00");  // no cost: the price stays
  frm.AtualizaCustoComposicao();
  EXPECT_EQ(frm.edValorVenda->text(), "9,00");  // no recipe yet
  // 4 x 0.5 makes a recipe cost of 2. From here on there is a base, so the margin of 80% now sets
  // the price.
  tdb.Exec("insert into materiais_composicao (id_material, id_empresa, id_composicao, quantidade) values (1, 1, 1, 4)");
  frm.AtualizaCustoComposicao();
  EXPECT_EQ(frm.edCustoIngr->text(), "2");
  EXPECT_EQ(frm.edValorVenda->text(), "3,60");  // mode C: recipe 2 plus 80%
  // A typed price works the other way round: 4 / 2 - 1 gives a margin of 100%.
  frm.edValorVenda->setText("4");
  emit frm.edValorVenda->editingFinished();
  EXPECT_EQ(frm.edLucro->text(), "100,00");
  frm.btSalvar->click();
  // An edit records the user in usu_001_2, while a new product records it in usu_001_1.
  EXPECT_EQ(Linha("select mat_008 || '/' || mat_018 || '/' || mat_006 || '/' || usu_001_2 from materiais "
                  "where mat_001 = 1 and emp_001 = 1"),
            "4.00/100.0000/2.00/5");
}

TEST_F(Produto, SizesKeepTheDefaultPriceAndTheSaveClearsWhatTheKindDoesNotUse) {
  TfrmDetalheProduto frm(nullptr, 2);
  frm.show();
  EXPECT_TRUE(frm.gbTamanhos->isHidden());
  frm.btEditar->click();
  frm.ckVendaTamanho->click();
  EXPECT_FALSE(frm.gbTamanhos->isHidden());
  frm.edValorTamanho[1]->setText("12");  // M, the default size
  emit frm.edValorTamanho[1]->editingFinished();
  EXPECT_EQ(frm.edValorVenda->text(), "12,00");
  // Only the default size feeds the product's price, so 15 for another size leaves it at 12,00.
  frm.edValorTamanho[2]->setText("15");
  emit frm.edValorTamanho[2]->editingFinished();
  EXPECT_EQ(frm.edValorVenda->text(), "12,00");
  frm.cbTamanhoPadrao->setCurrentIndex(frm.cbTamanhoPadrao->findData("P"));
  // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so the
  // test sends it.
  emit frm.cbTamanhoPadrao->activated(frm.cbTamanhoPadrao->currentIndex());
  EXPECT_EQ(frm.edValorVenda->text(), "12,00");  // P has no price: unchanged
  frm.edNomeTamanho[0]->setText("BROTO");
  // textEdited is likewise not emitted by setText. It is sent here to stand for typing the name,
  // which is expected in the table after the save.
  emit frm.edNomeTamanho[0]->textEdited("BROTO");

  frm.ckPromoDia[0]->setChecked(true);
  frm.ckPromoTipo[0]->setChecked(true);
  frm.edPromoPadrao[0]->setText("5");
  // Size M has a price, so its discount of 0 percent is refused. The 5 typed as the single value
  // does not help, because that value is not used while sizes are on.
  frm.edPromoTamanho[0][1]->setText("0");
  frm.btSalvar->click();
  EXPECT_EQ(msgs.Textos().back(), "Promoção - Percentual de desconto (segunda) inválido!");
  // A refusal in the promotion brings page 6 of the tabs to the front.
  EXPECT_EQ(frm.pcProduto->currentIndex(), 6);
  // The clearing done by the check shows in the window even though the save was refused.
  EXPECT_EQ(frm.edPromoPadrao[0]->text(), "0,00");  // sizes on: no single-price value
  // Both sizes that have a price, M and G, need a percentage. P has none and is stored with 0.
  frm.edPromoTamanho[0][1]->setText("10");
  frm.edPromoTamanho[0][2]->setText("20");
  frm.btSalvar->click();
  EXPECT_EQ(frm.qrCadastro->State(), TQueryCadastro::Estado::Navegando);
  EXPECT_EQ(Linha("select valor_tam_m || '/' || valor_tam_g || '/' || mat_008 from materiais where mat_001 = 2"),
            "12.00/15.00/12.00");
  EXPECT_EQ(Linha("select desconto_seg_padrao || '/' || desconto_seg_tam_m || '/' || desconto_seg_tam_g || '/' || "
                  "desconto_seg_tam_p from promocao where id_material = 2"),
            "0.00/10.00/20.00/0.00");
  // Size names are stored per company and not per product.
  EXPECT_EQ(Linha("select tamanho_p from desc_tamanho_material where id_empresa = 1"), "BROTO");

  frm.btEditar->click();
  // Sizes go off and happy hour goes on while Monday's promotion is still ticked, which is
  // refused. The second click on ckHappyHour below takes it off again.
  frm.ckVendaTamanho->click();
  frm.ckHappyHour->click();
  frm.btSalvar->click();
  EXPECT_EQ(msgs.Textos().back(), "Não é permitido ativar o Happy Hour e promoção simultaneamente!");
  frm.ckHappyHour->click();
  frm.pcProduto->setCurrentIndex(6);
  // The single value was cleared while sizes were on. With sizes off it counts again and has to be
  // typed anew, or 0 percent would be refused.
  frm.edPromoPadrao[0]->setText("5");
  frm.btSalvar->click();
  // Size prices, like the happy-hour value, are stored as 0 and not as null; a null would show as
  // -1.
  EXPECT_EQ(Linha("select coalesce(valor_tam_m, -1) || '/' || coalesce(valor_tam_g, -1) || '/' || b_venda_tamanho || "
                  "'/' || hh_ativar || '/' || hh_valor from materiais where mat_001 = 2"),
            "0.00/0.00/false/false/0.00");
  EXPECT_EQ(Linha("select desconto_seg_tam_m || '/' || desconto_seg_padrao from promocao where id_material = 2"),
            "0.00/5.00");
}

// The product window is taller than a 1366x768 screen: shown, it stays on the
// screen with "Salvar" in reach and its body scrolls.
TEST_F(Produto, TheWindowFitsTheScreenWithItsSaveButton) {
  auto f = TfrmDetalheProduto::Cria(nullptr, 1);
  ASSERT_TRUE(f);
  f->show();
  // The available area leaves out space reserved by the desktop, such as a task bar, and
  // frameGeometry includes the title bar, so the window must fit with its frame.
  const QRect livre = f->screen()->availableGeometry();
  EXPECT_TRUE(livre.contains(f->frameGeometry())) << f->width() << "x" << f->height();
  // The button's corner is converted to window coordinates, since its own position is relative to
  // its parent. isVisible alone would not do: it is also true for a widget that lies outside the
  // visible area.
  const QRect salvar(f->btSalvar->mapTo(f.get(), QPoint(0, 0)), f->btSalvar->size());
  EXPECT_TRUE(f->rect().contains(salvar)) << salvar.y() << " in " << f->height();
  EXPECT_TRUE(f->btSalvar->isVisible());
  // Only the height scrolls: every field is in reach without a sideways scroll.
  auto* area = f->findChild<QScrollArea*>(QStringLiteral("sbCorpo"));
  ASSERT_TRUE(area);
  // A maximum of 0 means that the scroll bar has no range, so the body is no wider than its
  // viewport.
  EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << area->widget()->width() << " in " << area->viewport()->width();
}

TEST_F(Produto, WithoutTheRightTheWindowNeverOpens) {
  // Only the id changes, and the right is looked up by it. The name in the message comes from the
  // session and is therefore still ANA.
  SessaoAtual.iUsuario = 6;
  EXPECT_EQ(TfrmDetalheProduto::Cria(nullptr, 1), nullptr);
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Acesso negado para o usuário ANA!"});
}

// "Incluir fornecedor" opens the supplier register on a new supplier; the
// product takes the id of the supplier saved there, and nothing when the new
// one was never saved.
TEST_F(Produto, IncludingASupplierGivesTheProductItsId) {
  TfrmDetalheProduto frm(nullptr, 1);
  frm.show();
  // A supplier can only be included while the product is being edited.
  EXPECT_FALSE(frm.btIncluirFornecedor->isEnabled());
  frm.btEditar->click();
  ASSERT_TRUE(frm.btIncluirFornecedor->isEnabled());
  // Runs when the supplier window opens inside the click below. It saves a supplier and then
  // closes with reject(), so the product has to take the id from the save and not from how the
  // dialog was closed.
  msgs.dialogos.push_back([](QDialog& d) {
    auto& f = dynamic_cast<TfrmDetalheFornecedor&>(d);
    d.show();
    f.edFornecedor->setText(QStringLiteral("Laticínios Serra"));
    f.edRazaoSocial->setText(QStringLiteral("Laticínios Serra Ltda"));
    f.edCNPJ->setText(QStringLiteral("11.222.333/0001-81"));
    emit f.edCNPJ->editingFinished();
    f.btSalvar->click();
    d.reject();
  });
  frm.btIncluirFornecedor->click();
  // An empty queue proves that the supplier window really opened and its handler ran.
  ASSERT_TRUE(msgs.dialogos.empty());
  EXPECT_TRUE(msgs.mensagens.empty()) << msgs.mensagens.front().texto.toStdString();
  const int id = Linha("select id_fornecedor from fornecedor where nome_fantasia = 'Laticínios Serra'").toInt();
  // toInt gives 0 for a missing row, so this stops the test if the supplier was not stored.
  ASSERT_GT(id, 0);
  EXPECT_EQ(frm.qrCadastro->Value("id_fornecedor").toInt(), id);
  EXPECT_EQ(frm.lbFornecedor->text(), QStringLiteral("Laticínios Serra"));

  // This time the window is closed without saving, and the product must keep the supplier it
  // already had.
  msgs.dialogos.push_back([](QDialog& d) {
    dynamic_cast<TfrmDetalheFornecedor&>(d).edFornecedor->setText(QStringLiteral("Nunca salvo"));
    d.reject();
  });
  frm.btIncluirFornecedor->click();
  EXPECT_EQ(frm.qrCadastro->Value("id_fornecedor").toInt(), id);
}

}  // namespace
