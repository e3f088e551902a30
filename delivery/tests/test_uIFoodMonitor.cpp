// The delivery monitor's side of the exchange: its timer, the pending-orders
// title, a tick that never overlaps itself, and the dispatch status.
#include <QTimer>

#include "ifood_fixture.h"
#include "uIFoodMonitor.h"

namespace {

using namespace ifood_teste;

const std::string kPollMonitor = "/v1.0/events%3Apolling";

class IFoodMonitorTeste : public IFoodBase {};

TEST_F(IFoodMonitorTeste, PollsEveryMinuteAndTellsWhenOrdersWait) {
  // The two answers are served in order, one per poll: a PLACED event first, then a CONCLUDED one
  // for another order.
  Inicia(json::array({RotaToken(), Rota("GET", kPollMonitor,
                                        {teste::Resposta(200, Eventos({{"e1", "PLACED", "r1"}})),
                                         teste::Resposta(200, Eventos({{"e2", "CONCLUDED", "r0"}}))})}));
  TIFoodMonitor monitor(Configuracao());
  EXPECT_TRUE(monitor.bUtilizaIFood);
  EXPECT_TRUE(monitor.tmIFood->isActive());
  EXPECT_EQ(monitor.tmIFood->interval(), 60000);
  EXPECT_EQ(monitor.sTokenIFood, kToken);

  // The slot is called directly, so the test need not wait out the 60000 ms interval.
  monitor.tmIFoodTimer();
  EXPECT_EQ(monitor.Titulo("Delivery"), "Delivery - Existe(m) pedido(s) pendente(s) no IFood. Verifique!");
  const auto q = servidor->Requisicoes().back();
  EXPECT_EQ(q.Cabecalho("Authorization"), std::string("Bearer ") + kToken);
  // This poll brings no PLACED event, so the title drops the notice: it follows the latest answer,
  // not the earlier one.
  monitor.tmIFoodTimer();
  EXPECT_EQ(monitor.Titulo("Delivery"), "Delivery");
  EXPECT_TRUE(msgs.mensagens.empty());
}

TEST_F(IFoodMonitorTeste, TheTimerStaysOffWhileTheIntegrationIsOff) {
  tdb.Exec("update empresas set utiliza_ifood = false where emp_001 = 1");
  // Only the token route exists, and the empty call list below shows that construction does not
  // even ask for a token when the company's flag is off.
  Inicia(json::array({RotaToken()}));
  TIFoodMonitor monitor(Configuracao());
  EXPECT_FALSE(monitor.bUtilizaIFood);
  EXPECT_FALSE(monitor.tmIFood->isActive());
  EXPECT_TRUE(Chamadas().empty());
}

TEST_F(IFoodMonitorTeste, ATickNeverStartsWhileTheLastOneWaits) {
  json lenta = teste::Resposta(200, "[]");
  lenta["delay"] = 1;
  Inicia(json::array({RotaToken(), Rota("GET", kPollMonitor, {lenta})}));
  TIFoodMonitor monitor(Configuracao());
  // With the monitor's own timer stopped, ticks come only from the direct call and from the 50 ms
  // timer below.
  monitor.tmIFood->stop();
  // While the first poll waits, the window serves its events: these ticks come.
  int ticks = 0;
  QTimer outro;
  outro.setInterval(50);
  QObject::connect(&outro, &QTimer::timeout, [&] {
    ++ticks;
    // Runs nested inside the outer tmIFoodTimer call, which is still waiting for its delayed
    // answer.
    monitor.tmIFoodTimer();
  });
  outro.start();
  monitor.tmIFoodTimer();
  outro.stop();
  // Guards the next check: if no ticks had arrived during the wait, a single request would prove
  // nothing about overlap.
  EXPECT_GT(ticks, 3);
  EXPECT_EQ(Vezes("GET " + kPollMonitor), 1);
}

TEST_F(IFoodMonitorTeste, DispatchSetsTheFlagOnAcceptanceAndTellsAFailure) {
  Inicia(json::array({RotaToken(), Rota("POST", "/v1.0/orders/r1/statuses/dispatch", {teste::Resposta(202, "")}),
                      Rota("POST", "/v1.0/orders/r1/statuses/delivery", {teste::Resposta(500, "erro")})}));
  // Construction takes the first token; Dispatch and Delivery take one each, which makes the three
  // counted at the end.
  TIFoodMonitor monitor(Configuracao());
  monitor.bEnviouEvento = false;
  monitor.Dispatch("r1");
  EXPECT_TRUE(monitor.bEnviouEvento);
  // Cleared again so that the true left by Dispatch cannot hide what Delivery does on a 500.
  monitor.bEnviouEvento = false;
  monitor.Delivery("r1");
  EXPECT_FALSE(monitor.bEnviouEvento);
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_TRUE(msgs.mensagens[0].texto.startsWith("Atenção! ocorreu um erro ao entregar o pedido do IFood: "));
  // A new token before each status call.
  EXPECT_EQ(Vezes("POST /oauth/token"), 3);
}

}  // namespace
