// The production monitor on a real database: which lines each board shows and
// with what text, the two marks moving a line between the boards, the place
// filter kept in the station settings, the late colours, and the window
// offscreen with its cards and the guarded refresh tick.
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "ItensMesaFixture.h"
#include "uMonitorpreparo.h"

namespace {

// Fills sales with lines in different states and checks which cards the production and delivery
// boards build from them, first through the rules class and then through the window. A line starts
// in production; Pronto passes it to the delivery board and Entregue takes it off both. The boards
// share nothing but the database, so each one has to load again to see a mark made on the other.
// The window does this on its timer, after a mark and when the place changes.
class MonitorPreparo : public ItensMesaFixture {
 protected:
  void SetUp() override {
    ItensMesaFixture::SetUp();
    // Products 10 and 11 get different production times, 20 and 40. The card of a line carries the
    // time of its product.
    tdb.Exec("update materiais set tempo_producao = 20 where mat_001 = 10;"
             "update materiais set tempo_producao = 40 where mat_001 = 11;");
    Venda(1, "M", 1, 8);
    Venda(2, "C", 45, 21);
    Venda(3, "M", 2, 1, "1");  // closed: off every board
    Venda(4, "D", 0, 8);
    Venda(5, "B", 0, 8);
  }
  // Inserts one line at a given production place. The extra text is "columns=values", split at its
  // first equals sign: "sit_001=2" adds sit_001 to the columns and 2 to the values. Several
  // columns go in one text, as in "b_venda_tamanho, tamanho=true, 'G'". The equals sign is
  // required, since without it the whole text would land on both sides.
  void Linha(int venda, int item, int material, int local, double qtde = 1, const char* extra = "") {
    tdb.Exec("insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, ite_013,"
             " quantidade_impressao, gar_001, numero_pedido" + std::string(*extra ? ", " : "") +
             (*extra ? std::string(extra).substr(0, std::string(extra).find('=')) : "") + ") values (1, " +
             std::to_string(venda) + ", " + std::to_string(item) + ", " + std::to_string(material) + ", " +
             std::to_string(qtde) + ", 10, 10, " + std::to_string(local) + ", 0, 7, 12" +
             (*extra ? ", " + std::string(extra).substr(std::string(extra).find('=') + 1) : "") + ")");
  }
  // The cards a refresh replaced go once control is back in the loop.
  static void Descarta() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  // Turns the cards into "sale.line" keys in the order they were loaded, so the comparisons check
  // the order as well as the content.
  static QStringList Chaves(const TRegrasMonitorPreparo& r) {
    QStringList c;
    for (const auto& k : r.Cartoes) c << QStringLiteral("%1.%2").arg(k.id_venda).arg(k.nro_item);
    return c;
  }
};

TEST_F(MonitorPreparo, BoardsShowTheLinesOfTheirStateAndPlace) {
  Linha(1, 1, 10, 2);                   // kitchen, in production
  Linha(1, 2, 11, 3);                   // bar, in production
  Linha(1, 3, 11, 0);                   // no production place: never shown
  Linha(1, 4, 10, 2, 1, "sit_001=2");   // cancelled line
  Linha(1, 5, 10, 2, 1, "b_producao=false");                     // ready
  Linha(1, 6, 10, 2, 1, "b_entregue=true");                      // delivered (flag wins)
  Linha(2, 1, 10, 4);                   // tab, second kitchen
  Linha(3, 1, 10, 2);                   // closed sale
  Linha(4, 1, 11, 5, 1, "b_producao=false");                     // delivery, ready
  Linha(5, 1, 11, 1);                   // counter sale
  const struct {
    int modo, local;
    QStringList cartoes;
  } casos[] = {
      {kMonitorProducao, 0, {"1.1", "1.2", "1.6", "2.1", "5.1"}},
      {kMonitorProducao, 2, {"1.1", "1.6"}},
      {kMonitorProducao, 4, {"2.1"}},
      {kMonitorEntrega, 0, {"1.5", "4.1"}},
      {kMonitorEntrega, 5, {"4.1"}},
      {kMonitorEntrega, 3, {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.modo * 10 + c.local);
    TRegrasMonitorPreparo r(db, c.modo);
    // The place is read during the load, so it has to be set before Carrega.
    r.indiceLocal = c.local;
    r.Carrega();
    EXPECT_EQ(Chaves(r), c.cartoes);
  }
}

TEST_F(MonitorPreparo, CardTextsCarryTheSaleProductSizeExtrasAndWaiter) {
  // The product is sold by size, and the letter G must come out on the card as "Pizza (Grande)".
  Linha(1, 1, 12, 2, 1, "b_venda_tamanho, tamanho=true, 'G'");
  Opcional(1, 1, 1);
  Opcional(1, 1, 3);
  Linha(2, 1, 10, 2, 0.5, "item_fracionado=1");
  Linha(4, 1, 11, 3, 3);
  // Of the 3 units launched the card shows 2,00, taken from quantidade_impressao. The launch time
  // is moved back by the database's own clock, and 75 minutes must read 01:15.
  tdb.Exec("update vendaitem set quantidade_impressao = 2 where ven_001 = 4;"
           "update vendaitem set gar_001 = null where ven_001 = 2;"
           "update vendaitem set data_hora_lancamento = localtimestamp - interval '75 minutes' where ven_001 = 1");
  // A third reaches the database as a rounded decimal, and the card must still show 1/3.
  Linha(5, 1, 11, 3, 1.0 / 3, "item_fracionado=2");
  TRegrasMonitorPreparo r(db, kMonitorProducao);
  r.Carrega();
  ASSERT_EQ(r.Cartoes.size(), 4u);
  const auto& mesa = r.Cartoes[0];
  EXPECT_EQ(mesa.mesa_delivery, "MESA 01");
  EXPECT_EQ(mesa.quantidade, "1,00");
  EXPECT_EQ(mesa.produto, "Pizza (Grande)");
  EXPECT_EQ(mesa.numero_pedido, 12);
  EXPECT_EQ(mesa.opcionais, "Bacon, Borda recheada");
  EXPECT_EQ(mesa.garcom, "GARÇOM: Pedro");
  EXPECT_EQ(mesa.tempo, "01:15");
  const auto& comanda = r.Cartoes[1];
  EXPECT_EQ(comanda.mesa_delivery, "COMANDA 45");
  EXPECT_EQ(comanda.quantidade, "1/2");
  EXPECT_EQ(comanda.garcom, "");
  EXPECT_EQ(comanda.tempo_producao, 20);
  const auto& delivery = r.Cartoes[2];
  EXPECT_EQ(delivery.mesa_delivery, "DELIVERY");
  EXPECT_EQ(delivery.quantidade, "2,00");  // what is still to be made
  EXPECT_EQ(r.Cartoes[3].mesa_delivery, "VENDA");
  EXPECT_EQ(r.Cartoes[3].quantidade, "1/3");
}

TEST_F(MonitorPreparo, QuantityAndLateColourRules) {
  // A fractional quantity is matched to a known fraction with some tolerance, so 0.3333 gives 1/3.
  // One that matches none, like 0.4, gives an empty text.
  EXPECT_EQ(QuantidadeCartaoPreparo(0.25, true), "1/4");
  EXPECT_EQ(QuantidadeCartaoPreparo(0.3333, true), "1/3");
  EXPECT_EQ(QuantidadeCartaoPreparo(0.4, true), "");
  EXPECT_EQ(QuantidadeCartaoPreparo(1234.5, false), "1234,50");
  // A launched quantity is shown as it is, never rounded to two places.
  EXPECT_EQ(QuantidadeCartaoPreparo(1, false), "1,00");
  EXPECT_EQ(QuantidadeCartaoPreparo(0.35, false), "0,35");
  EXPECT_EQ(QuantidadeCartaoPreparo(2.125, false), "2,125");
  // The colour needs two things: more minutes than the production time, and at least 15 minutes
  // for green, 30 for yellow or 45 for red. So 14 against 5 is late but still normal, 45 against
  // 45 is not late yet, and 46 against 45 goes straight to red.
  const struct {
    int minutos, tempo;
    TAtrasoPreparo cor;
  } casos[] = {
      {35, 20, TAtrasoPreparo::Amarelo}, {35, 40, TAtrasoPreparo::Normal}, {14, 5, TAtrasoPreparo::Normal},
      {15, 5, TAtrasoPreparo::Verde},    {29, 0, TAtrasoPreparo::Verde},   {30, 0, TAtrasoPreparo::Amarelo},
      {45, 0, TAtrasoPreparo::Vermelho}, {45, 45, TAtrasoPreparo::Normal}, {46, 45, TAtrasoPreparo::Vermelho},
  };
  for (const auto& c : casos) EXPECT_EQ(AtrasoPreparo(c.minutos, c.tempo), c.cor) << c.minutos << "/" << c.tempo;
}

TEST_F(MonitorPreparo, ReadyLeavesTheKitchenForDeliveryAndDeliveredLeavesBoth) {
  Linha(1, 1, 10, 2);
  Linha(1, 2, 11, 3);
  // One object per board, as if on two stations. The marks only write to the database here, so
  // both load again before they are compared.
  TRegrasMonitorPreparo cozinha(db, kMonitorProducao), entrega(db, kMonitorEntrega);
  cozinha.Pronto(1, 1);
  cozinha.Carrega();
  entrega.Carrega();
  EXPECT_EQ(Chaves(cozinha), QStringList{"1.2"});
  EXPECT_EQ(Chaves(entrega), QStringList{"1.1"});
  cozinha.Entregue(1, 2);  // straight from production
  entrega.Entregue(1, 1);
  cozinha.Carrega();
  entrega.Carrega();
  EXPECT_TRUE(cozinha.Cartoes.empty());
  EXPECT_TRUE(entrega.Cartoes.empty());
  // Both lines end with the same flags, whether they passed through the delivery board or were
  // delivered straight from production.
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from vendaitem where ven_001 = 1 and not b_producao"
                                   " and b_entregue")),
            2);
}

TEST_F(MonitorPreparo, MarksTouchOnlyTheirCompany) {
  // Company 2 gets the same sale, line and product numbers as company 1, so emp_001 alone tells
  // the two lines apart.
  tdb.Exec("insert into empresas (emp_001, emp_002, emp_003) values (2, 'Outra', 'Outra');"
           "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 2, 'Unidade', 'UN');"
           "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, sit_001) values (10, 2, 'Outro', '10', 1, 4);"
           "insert into venda (ven_001, ven_029, emp_001, ven_024, sit_001) values (1, 1, 2, 'B', 8);"
           "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_013) values (2, 1, 1, 10, 1, 2)");
  Linha(1, 1, 10, 2);
  TRegrasMonitorPreparo r(db, kMonitorProducao);
  r.Pronto(1, 1);
  // One line is still in production, and the next check shows that it is the one of company 2.
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from vendaitem where b_producao")), 1);
  EXPECT_EQ(Inteiro(QStringLiteral("select emp_001 from vendaitem where b_producao")), 2);
  r.Carrega();
  EXPECT_TRUE(r.Cartoes.empty());  // the other company's line is not on this board
}

TEST_F(MonitorPreparo, WindowShowsCardsMarksThemAndKeepsThePlace) {
  // The saved place must exist before the window is built, as the constructor is what selects it
  // in the list.
  GravaConfigInteiro(QStringLiteral("PRE_INDICEMONITORPRODUCAO"), 2);
  Linha(1, 1, 10, 2);
  Linha(1, 2, 11, 3);  // bar: filtered out
  TfrmMonitorpreparo frm(nullptr, db, kMonitorProducao);
  frm.resize(1920, 1080);
  frm.show();
  EXPECT_EQ(frm.lbTitulo->text(), "MONITOR DE PRODUÇÃO");
  EXPECT_EQ(frm.cbLocal->currentIndex(), 2);
  EXPECT_EQ(frm.cbLocal->itemText(4), "Cozinha 2");
  EXPECT_EQ(frm.tmAtualiza->interval(), 10000);
  EXPECT_TRUE(frm.tmAtualiza->isActive());
  // Cards are found by object name, made of the sale and the line number.
  auto* cartao = frm.pnCartoes->findChild<QFrame*>(QStringLiteral("cartao_1_1"));
  ASSERT_NE(cartao, nullptr);
  EXPECT_FALSE(frm.lbSemDados->isVisible());

  Linha(2, 1, 10, 2);  // a new line shows on the next tick
  // The tick is called directly rather than waiting the 10 seconds of the timer.
  frm.tmAtualizaTimer();
  Descarta();
  EXPECT_NE(frm.pnCartoes->findChild<QFrame*>(QStringLiteral("cartao_2_1")), nullptr);
  EXPECT_EQ(frm.Regras.Cartoes.size(), 2u);

  // The refresh built new cards and the old ones have been deleted, so the earlier pointer can no
  // longer be used and the card is looked up again.
  cartao = frm.pnCartoes->findChild<QFrame*>(QStringLiteral("cartao_1_1"));
  ASSERT_NE(cartao, nullptr);
  cartao->findChild<QPushButton*>(QStringLiteral("btPronto"))->click();
  Descarta();
  // The old card is only gone by name after the deferred deletes have run, which is why Descarta
  // comes before this check.
  EXPECT_EQ(frm.pnCartoes->findChild<QFrame*>(QStringLiteral("cartao_1_1")), nullptr);
  ASSERT_EQ(frm.Regras.Cartoes.size(), 1u);
  EXPECT_EQ(frm.Regras.Cartoes[0].id_venda, 2);
  cartao = frm.pnCartoes->findChild<QFrame*>(QStringLiteral("cartao_2_1"));
  cartao->findChild<QPushButton*>(QStringLiteral("btEntregue"))->click();
  EXPECT_TRUE(frm.Regras.Cartoes.empty());
  EXPECT_TRUE(frm.lbSemDados->isVisible());
  EXPECT_EQ(frm.lbSemDados->text(), "Sem dados a exibir");

  frm.cbLocal->setCurrentIndex(3);
  EXPECT_EQ(frm.Regras.Cartoes.size(), 1u);
  // Closing stops the timer, so no refresh runs on a closed window, and the place last chosen is
  // what the settings keep.
  frm.reject();
  EXPECT_FALSE(frm.tmAtualiza->isActive());
  EXPECT_EQ(LerConfigInteiro(QStringLiteral("PRE_INDICEMONITORPRODUCAO"), 0), 3);
}

TEST_F(MonitorPreparo, DeliveryWindowHasNoReadyButtonAndNoLegend) {
  // The line is already ready, so it belongs on the delivery board.
  Linha(1, 1, 10, 2, 1, "b_producao=false");
  TfrmMonitorpreparo frm(nullptr, db, kMonitorEntrega);
  frm.show();
  EXPECT_EQ(frm.lbTitulo->text(), "MONITOR DE ENTREGA");
  EXPECT_FALSE(frm.lbLegenda->isVisible());
  auto* cartao = frm.pnCartoes->findChild<QFrame*>(QStringLiteral("cartao_1_1"));
  ASSERT_NE(cartao, nullptr);
  // On this board the ready button is not created at all, rather than hidden or disabled.
  EXPECT_EQ(cartao->findChild<QPushButton*>(QStringLiteral("btPronto")), nullptr);
  EXPECT_NE(cartao->findChild<QPushButton*>(QStringLiteral("btEntregue")), nullptr);
}

}  // namespace
