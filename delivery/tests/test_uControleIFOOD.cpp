// The iFood order window offscreen, against the local HTTPS server and
// PostgreSQL: the poll run when it is shown, its grids, the confirmation and the
// rejection from its buttons, and the busy guard while a call waits.
#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeView>

#include "ifood_fixture.h"
#include "uControleIFOOD.h"
#include "uControleIFOODRegras.h"

namespace {

using namespace ifood_teste;

// The colon stays percent-encoded, since this same text is both the route the server answers and
// the path counted among the recorded calls.
const std::string kPollJanela = "/v1.0/events%3Apolling";

// The poll reply is a parameter so that a test can choose its events or delay the answer. A route
// with one reply gives it again on later calls, which is how a second poll brings the same events.
// Only ref-1 has a details route; a test with another order must append its own.
json RotasJanelaIFood(json poll) {
  return json::array({RotaToken(), Rota("GET", kPollJanela, {std::move(poll)}),
                      Rota("GET", "/v1.0/orders/ref-1", {teste::Resposta(200, DetalhePedido("ref-1"))}),
                      Rota("POST", "/v1.0/orders/ref-1/statuses/integration", {teste::Resposta(202, "")}),
                      Rota("POST", "/v1.0/orders/ref-1/statuses/confirmation", {teste::Resposta(202, "")}),
                      Rota("POST", "/v1.0/orders/ref-1/statuses/rejection", {teste::Resposta(202, "")}),
                      Rota("POST", "/v1.0/events/acknowledgment", {teste::Resposta(202, "")})});
}

// Serves the window's events until `pronto` holds (false after the time limit).
template <class F>
bool EsperaJanelaIFood(F pronto, int limiteMs = 10000) {
  // The condition is tested before the clock, so one that already holds returns at once. The limit
  // is looked at only between passes of the event loop, so a handler that runs long can go beyond
  // it.
  QElapsedTimer relogio;
  relogio.start();
  while (!pronto()) {
    if (relogio.elapsed() > limiteMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Reads the text the view would show. Without `pai` the row is a top-level one; the option cards
// of the product tree need the index of their line as parent. An index outside the model gives an
// empty string.
QString Celula(QAbstractItemModel* m, int linha, int coluna, const QModelIndex& pai = {}) {
  return m->index(linha, coluna, pai).data().toString();
}

class JanelaIFood : public IFoodBase {
 protected:
  void SetUp() override {
    IFoodBase::SetUp();
    // The number equals the digits of the order's phone, (11) 98765-4321, so a confirmation finds
    // customer 20 without asking to register anyone.
    tdb.Exec("insert into clientes (cli_001, emp_001, cli_002, celular1, sit_001) values (20, 1, 'MARIA', '11987654321', 4)");
  }
  // Shows the window and waits for the poll it starts.
  void MostraEEspera(TfrmControleIFOOD& f) {
    f.show();
    // Both halves are needed: before the poll starts the window is not busy yet, and once the
    // server has the request the reply may still be unread. A failed ASSERT here leaves only this
    // helper, and the calling test goes on.
    ASSERT_TRUE(EsperaJanelaIFood([&] { return Vezes("GET " + kPollJanela) > 0 && !f.Ocupado(); }));
  }
  int Conta(const QString& sql) { return Valor(sql).toInt(); }
};

TEST_F(JanelaIFood, APlacedOrderIsListedConfirmedImportedOnceAndAcknowledged) {
  Inicia(RotasJanelaIFood(teste::Resposta(200, Eventos({{"ev-1", "PLACED", "ref-1"}, {"ev-2", "PLACED", "ref-1"}}))));
  // The window keeps a pointer to this string and writes the renewed token into it, so the string
  // is declared first and outlives the window.
  QString tokenMonitor = "1b4e28ba-2fa1-11d2-883f-0016d3cca427";
  TfrmControleIFOOD f(Configuracao(), &tokenMonitor);
  EXPECT_EQ(f.lbToken->text(), "TOKEN:");
  EXPECT_EQ(f.lbTokenValor->text(), MascaraToken(tokenMonitor)) << "it starts with the monitor's token";
  EXPECT_TRUE(Chamadas().empty()) << "nothing is asked before the window shows";

  MostraEEspera(f);
  EXPECT_EQ(tokenMonitor, kToken) << "the new token goes back to the monitor";
  EXPECT_EQ(f.lbTokenValor->text(), MascaraToken(kToken));
  EXPECT_FALSE(f.lbTokenValor->text().contains(kToken));

  QAbstractItemModel* pedidos = f.grdPedidos->model();
  ASSERT_EQ(pedidos->rowCount(), 1) << "two events of one order list it once";
  const std::vector<QString> cabecalhos = {"Pedido", "Cliente", "Data", "Hora", "Telefone", "Taxa Entrega", "Total",
                                           "Forma Pagamento"};
  const std::vector<QString> linha = {"812", "Maria Souza", "05/03/2024", "18:07:09", "(11) 98765-4321", "7,50",
                                      "61,90", "DINHEIRO"};
  // at() turns an unexpected ninth column into an exception instead of a read past the expected
  // texts.
  for (int c = 0; c < pedidos->columnCount(); ++c) {
    EXPECT_EQ(pedidos->headerData(c, Qt::Horizontal).toString(), cabecalhos.at(std::size_t(c)));
    EXPECT_EQ(Celula(pedidos, 0, c), linha.at(std::size_t(c))) << c;
  }
  EXPECT_EQ(f.PedidoAtual(), 0);

  // The lines by external code, found or not, each with its option cards open.
  QAbstractItemModel* produtos = f.grdProdutos->model();
  ASSERT_EQ(produtos->rowCount(), 3);
  // One expected row of the product tree: `achado` is compared with the flag under Qt::UserRole +
  // 1, and `opcoes` with the texts of the child rows in order. A line without extras still has one
  // child, "Sem opcionais".
  struct Linha {
    const char* codigo;
    const char* produto;
    bool achado;
    std::vector<QString> opcoes;
  } esperadas[] = {{"50", "AGUA", true, {"Sem opcionais"}},
                   {"100", "X-TUDO", true, {"Opcional: BACON", "Opcional: CHEDDAR EXTRA"}},
                   {"200", "SUCO NATURAL", false, {"Sem opcionais"}}};
  for (int r = 0; r < 3; ++r) {
    const Linha& e = esperadas[r];
    const QModelIndex pai = produtos->index(r, 0);
    EXPECT_EQ(Celula(produtos, r, 1), e.codigo);
    EXPECT_EQ(Celula(produtos, r, 2), e.produto);
    EXPECT_EQ(pai.data(Qt::UserRole + 1).toBool(), e.achado) << e.codigo;
    EXPECT_TRUE(f.grdProdutos->isExpanded(pai)) << e.codigo;
    std::vector<QString> opcoes;
    for (int k = 0; k < produtos->rowCount(pai); ++k) opcoes.push_back(Celula(produtos, k, 0, pai));
    EXPECT_EQ(opcoes, e.opcoes) << e.codigo;
  }
  EXPECT_EQ(Celula(produtos, 1, 3), "2,000");
  EXPECT_EQ(Celula(produtos, 1, 5), "3,20");
  EXPECT_EQ(Celula(produtos, 1, 6), "43,20");

  // click() comes back only when the confirmation has ended, so the results are checked without
  // another wait. `pedidos` and `produtos` are read again below, which needs the window to refill
  // its models and not replace them.
  f.btConfirmarPedido->click();
  ASSERT_FALSE(msgs.mensagens.empty());
  EXPECT_EQ(msgs.mensagens.back().texto, "O pedido foi confirmado!");
  EXPECT_EQ(msgs.mensagens.back().titulo, "IFood");
  EXPECT_EQ(pedidos->rowCount(), 0);
  EXPECT_EQ(produtos->rowCount(), 0);
  EXPECT_EQ(Conta("select count(*) from venda where emp_001 = 1 and correlation_id_ifood = 'ref-1' and sit_001 = 8"
                  " and cli_001 = 20"),
            1);
  EXPECT_EQ(Conta("select count(*) from vendaitem where emp_001 = 1"), 3);
  EXPECT_EQ(Vezes("POST /v1.0/events/acknowledgment"), 1);
  EXPECT_TRUE(f.btConfirmarPedido->isEnabled());

  // The marketplace sends the event again: nothing new is listed or written.
  f.btConsultarPedidos->click();
  EXPECT_EQ(pedidos->rowCount(), 0);
  EXPECT_EQ(Conta("select count(*) from venda"), 1);
  // Still the one request of the first poll: neither the second event of the order nor the
  // repeated poll asks for the details again.
  EXPECT_EQ(Vezes("GET /v1.0/orders/ref-1"), 1);
}

TEST_F(JanelaIFood, MovingToAnotherOrderShowsItsLines) {
  json rotas = RotasJanelaIFood(
      teste::Resposta(200, Eventos({{"ev-1", "PLACED", "ref-1"}, {"ev-2", "PLACED", "ref-2"}})));
  // The second order is a copy of the first with another number and a single line, 4 x 3.2 = 12.8.
  // Its row count of 1 against 3 shows which order the product tree holds.
  auto outro = json::parse(DetalhePedido("ref-2"));
  outro["shortReference"] = "813";
  outro["items"] = json::array({{{"externalCode", "50"}, {"name", "AGUA"}, {"price", 3.2}, {"quantity", 4},
                                 {"totalPrice", 12.8}}});
  rotas.push_back(Rota("GET", "/v1.0/orders/ref-2", {teste::Resposta(200, outro.dump())}));
  Inicia(rotas);
  // Without a monitor token the window has nowhere to write the new one back, and must work all
  // the same.
  TfrmControleIFOOD f(Configuracao(), nullptr);
  MostraEEspera(f);
  QAbstractItemModel* pedidos = f.grdPedidos->model();
  QAbstractItemModel* produtos = f.grdProdutos->model();
  ASSERT_EQ(pedidos->rowCount(), 2);
  EXPECT_EQ(Celula(pedidos, 0, 0), "812");
  EXPECT_EQ(produtos->rowCount(), 3);

  // Only the current row changes here; the window has to follow the selection by itself, reload
  // the lines and open their cards again.
  f.grdPedidos->setCurrentIndex(pedidos->index(1, 0));
  EXPECT_EQ(f.PedidoAtual(), 1);
  ASSERT_EQ(produtos->rowCount(), 1);
  EXPECT_EQ(Celula(produtos, 0, 3), "4,000");
  EXPECT_TRUE(f.grdProdutos->isExpanded(produtos->index(0, 0)));
}

TEST_F(JanelaIFood, ARejectedOrderIsAcknowledgedAndLeavesNoSale) {
  Inicia(RotasJanelaIFood(teste::Resposta(200, Eventos({{"ev-1", "PLACED", "ref-1"}}))));
  TfrmControleIFOOD f(Configuracao(), nullptr);
  MostraEEspera(f);
  ASSERT_EQ(f.grdPedidos->model()->rowCount(), 1);

  f.btRejeitarPedido->click();
  EXPECT_EQ(msgs.Textos().back(), "O pedido foi rejeitado!");
  EXPECT_EQ(msgs.mensagens.back().titulo, "Atenção");
  EXPECT_EQ(f.grdPedidos->model()->rowCount(), 0);
  EXPECT_EQ(f.grdProdutos->model()->rowCount(), 0);
  EXPECT_EQ(Conta("select count(*) from venda"), 0);
  EXPECT_EQ(Vezes("POST /v1.0/orders/ref-1/statuses/rejection"), 1);
  EXPECT_EQ(Vezes("POST /v1.0/orders/ref-1/statuses/confirmation"), 0);
  std::string ack;
  // Keeps the body of the last acknowledgment; with none sent, `ack` stays empty and the
  // comparison fails.
  for (const auto& q : servidor->Requisicoes())
    if (q.caminho == "/v1.0/events/acknowledgment") ack = q.corpo;
  EXPECT_EQ(ack, R"([{"id":"ev-1"}])");
}

TEST_F(JanelaIFood, WhileACallWaitsTheButtonsAreOffAndTheWindowStaysOpen) {
  json lenta = teste::Resposta(200, Eventos({{"ev-1", "PLACED", "ref-1"}}));
  // The delay is in seconds: the timer below fires at 700 ms, well inside the 1.5 s the poll stays
  // unanswered.
  lenta["delay"] = 1.5;
  Inicia(RotasJanelaIFood(lenta));
  TfrmControleIFOOD f(Configuracao(), nullptr);
  // Each field starts with the value that fails its check, so a timer that did not fire cannot
  // pass for success.
  struct Visto {
    bool ocupado = false, botoes = true, aberta = false;
  } visto;
  // Clicks and Esc while the poll waits on the server.
  QTimer::singleShot(700, &f, [&] {
    visto.ocupado = f.Ocupado();
    visto.botoes = f.btConsultarPedidos->isEnabled() || f.btConfirmarPedido->isEnabled() ||
                   f.btRejeitarPedido->isEnabled() || f.btVerificarToken->isEnabled();
    // The handlers are called directly because a disabled button ignores click(); this reaches the
    // guard inside each handler, not just the greyed buttons.
    f.btConsultarPedidosClick();
    f.btConfirmarPedidoClick();
    f.btRejeitarPedidoClick();
    f.reject();
    f.close();
    visto.aberta = f.isVisible();
  });
  MostraEEspera(f);
  EXPECT_TRUE(visto.ocupado);
  EXPECT_FALSE(visto.botoes);
  EXPECT_TRUE(visto.aberta);
  EXPECT_TRUE(f.isVisible());
  // One poll and one token request show that the handlers called during the wait returned without
  // sending anything.
  EXPECT_EQ(Vezes("GET " + kPollJanela), 1);
  EXPECT_EQ(Vezes("POST /oauth/token"), 1);
  for (const auto& c : Chamadas()) EXPECT_EQ(c.find("/statuses/"), std::string::npos);
  EXPECT_EQ(f.grdPedidos->model()->rowCount(), 1);
  EXPECT_TRUE(f.btConfirmarPedido->isEnabled());
  // The same call that was ignored while busy must now close the window, so the guard has been
  // released.
  f.reject();
  EXPECT_FALSE(f.isVisible()) << "closes once the action ended";
}

}  // namespace
