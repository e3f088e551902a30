#pragma once
// The TCP client socket of the TCP back end.

#include <string>

#include "VURuPortaBloco.h"

class TVURuSocketTCP : public TVURuPortaBloco {
 public:
  TVURuSocketTCP() { RaiseExcept = true; }

  // Milliseconds a connect may take; 0 = the system's own limit.
  int ConnectionTimeout = 0;
  // Milliseconds a send may wait for the peer to take bytes; 0 = no limit.
  int SendTimeout = 0;

  // Host name or address and TCP port (text, as given in the port text).
  void Connect(const std::string& Host, const std::string& Porta);

 protected:
  int TempoEnvioMs() const override { return SendTimeout; }
  int BytesEsperandoSistema() override;
  long EscreverSistema(const char* Dados, std::size_t Tamanho) override;
};
