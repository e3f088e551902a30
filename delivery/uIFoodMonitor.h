#pragma once
// The delivery monitor's side of the marketplace exchange: its own token, the
// poll every 60 seconds while the company's integration is on (only to tell that
// orders wait), and the dispatch and delivery statuses of imported sales.
//
// The timer's tick is guarded: a tick that starts while the last one still waits
// on the network returns at once.

#include <QObject>
#include <QString>

#include "uIFoodAPI.h"

class QTimer;

inline const QString kSufixoPedidosPendentes =
    QStringLiteral(" - Existe(m) pedido(s) pendente(s) no IFood. Verifique!");

class TIFoodMonitor : public QObject {
  Q_OBJECT

 public:
  // Loads the company row; with `utiliza_ifood` on, takes a token at once and
  // starts the timer.
  TIFoodMonitor(TConfiguracaoIFood configuracao, QObject* parent = nullptr);

  QTimer* tmIFood;
  QString sTokenIFood;
  bool bUtilizaIFood = false;
  bool bEnviouEvento = false;

  // One poll (the tick's work).
  void tmIFoodTimer();
  bool PedidosPendentes() const { return pendentes_; }
  // The monitor's title: its normal title, with the pending-orders notice after a
  // poll that saw a "PLACED" event.
  QString Titulo(const QString& tituloNormal) const;

  // Dispatch and delivery of the sale of order `correlationId`: a new token,
  // then the status; bEnviouEvento is set on status 202.
  void Dispatch(const QString& correlationId);
  void Delivery(const QString& correlationId);

 signals:
  void PendenciaAlterada(bool pendentes);

 private:
  bool NovoToken();
  void EnviaStatus(const QString& correlationId, bool despacho);

  TIFoodAPI api_;
  bool consultando_ = false;
  bool pendentes_ = false;
};
