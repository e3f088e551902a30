/*
 * Polls the marketplace for new orders on a timer and sends dispatch and delivery statuses through
 * the same API object. The constructor decides from the company row whether the timer runs. Polls
 * and status sends share sTokenIFood, which NovoToken refills, or clears when the request for a
 * token fails. A poll ends in pendentes_, whose changes go out through PendenciaAlterada and which
 * Titulo reads.
 */
#include "uIFoodMonitor.h"

#include <QTimer>

#include "Mensagens.h"
#include "uConsultaIFood.h"
#include "uMenu.h"

TIFoodMonitor::TIFoodMonitor(TConfiguracaoIFood configuracao, QObject* parent)
    : QObject(parent), tmIFood(new QTimer(this)), api_(std::move(configuracao)) {
  tmIFood->setObjectName("tmIFood");
  tmIFood->setInterval(60000);
  connect(tmIFood, &QTimer::timeout, this, Evento([this] { tmIFoodTimer(); }));
  BuscaBoolean(bUtilizaIFood, "select utiliza_ifood from empresas where emp_001 = :emp_001", {}, false,
               {SessaoAtual.iEmp});
  if (bUtilizaIFood) {
    NovoToken();
    tmIFood->start();
  }
}

bool TIFoodMonitor::NovoToken() {
  if (!api_.Conectado()) return false;
  try {
    sTokenIFood = api_.GerarToken(LerCredenciaisIFood(SessaoAtual.iEmp));
    return true;
  } catch (const EIFood& e) {
    sTokenIFood.clear();
    // An error the service answered with is shown; a failure to reach it stays silent, and the
    // false result keeps EnviaStatus from going on.
    if (e.Resposta().Respondeu)
      MostraErro("Atenção! ocorreu um erro na autenticação do IFood: \n" + QString::fromUtf8(e.what()), kTituloAtencao);
  } catch (const std::exception&) {
    sTokenIFood.clear();
  }
  return false;
}

void TIFoodMonitor::tmIFoodTimer() {
  if (consultando_) return;
  consultando_ = true;
  // Its destructor lowers the flag on every way out, the early return and an exception included; a
  // flag left up would stop all later polls.
  struct Libera {
    bool& f;
    ~Libera() { f = false; }
  } libera{consultando_};

  if (!api_.Conectado()) return;
  TRespostaIFood r = api_.ConsultarPedidos(sTokenIFood, TOrigemPolling::Monitor);
  // A refused token is renewed and the poll repeated once; a second 401 shows no message and is
  // left to the next tick.
  if (r.Respondeu && r.Status == 401 && NovoToken()) r = api_.ConsultarPedidos(sTokenIFood, TOrigemPolling::Monitor);
  bool pendentes = false;
  if (r.Sucesso()) {
    try {
      if (!QByteArray::fromStdString(r.Corpo).trimmed().isEmpty()) {
        const auto raiz = LerEventosIFood(r.Corpo);
        for (const auto& e : raiz->dadospedido.pedido) pendentes = pendentes || e.code == "PLACED";
      }
    } catch (const std::exception& e) {
      MostraErro("Atenção! ocorreu um erro ao pesquisar pedidos do IFood: \n" + QString::fromUtf8(e.what()),
                 kTituloAtencao);
    }
  } else if (r.Respondeu && r.Status != 404 && r.Status != 401) {
    MostraErro("Atenção! ocorreu um erro ao pesquisar pedidos do IFood: \n" + r.Descricao(), kTituloAtencao);
  }
  // Emitted just on a change, so a listener is not called at every tick. A poll that failed counts
  // as nothing pending, while one skipped for lack of connection keeps the previous state.
  if (pendentes != pendentes_) {
    pendentes_ = pendentes;
    emit PendenciaAlterada(pendentes_);
  }
}

QString TIFoodMonitor::Titulo(const QString& tituloNormal) const {
  return pendentes_ ? tituloNormal + kSufixoPedidosPendentes : tituloNormal;
}

void TIFoodMonitor::EnviaStatus(const QString& ref, bool despacho) {
  if (!NovoToken() || !api_.Conectado()) return;
  const TRespostaIFood r = despacho ? api_.Dispatch(sTokenIFood, ref) : api_.Delivery(sTokenIFood, ref);
  if (r.Respondeu && r.Status == kStatusAceito) {
    bEnviouEvento = true;
    return;
  }
  if (!r.Sucesso())
    Mensagens().Mostra(QString(),
                       (despacho ? QStringLiteral("Atenção! ocorreu um erro ao despachar o pedido do IFood: ")
                                 : QStringLiteral("Atenção! ocorreu um erro ao entregar o pedido do IFood: ")) +
                           "\n" + r.Descricao(),
                       IconeMensagem::Nenhum);
}

void TIFoodMonitor::Dispatch(const QString& ref) { EnviaStatus(ref, true); }
void TIFoodMonitor::Delivery(const QString& ref) { EnviaStatus(ref, false); }
