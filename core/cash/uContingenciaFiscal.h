#pragma once
// What the cash closing needs of fiscal issuing: the sending of the NFC-e that its
// sales got in contingency. Fiscal issuing installs its sender at start; without
// one, nothing can be sent and the closing hears of a failure.

#include <QList>
#include <QString>

struct TVendaContingencia {
  int id_venda = 0;
  bool sat_cancelado = false;
  QString chave_acesso;
  int status_envio_sefaz = 3;
};

class TEnvioContingencia {
 public:
  virtual ~TEnvioContingencia() = default;
  // Transmits the NFC-e of every sale whose status_envio_sefaz is 3 or 4 and that
  // is not cancelled; `tentadas` the number of sales tried. True when none failed.
  virtual bool EnviaNFCeContingencia(const QList<TVendaContingencia>& vendas, int& tentadas) = 0;
};

// The sender in use (nullptr when fiscal issuing installed none); returns the
// previous one.
TEnvioContingencia* DefineEnvioContingencia(TEnvioContingencia* envio);
TEnvioContingencia* EnvioContingencia();
