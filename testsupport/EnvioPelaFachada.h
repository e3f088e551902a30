#pragma once
// A request sent through the component's security facade as the component
// sends it when no OnTransmit hook is set: for a hook that only looks at the
// moment of the send (what is on disk then, how long the answer takes).
#include <string>

#include "VURuDFe.h"
#include "VURuDFeSSL.h"

inline void EnviaPelaFachada(TVURuDFe& dfe, const std::string& dados, const std::string& url,
                             const std::string& acao, const std::string& tipo, std::string& resposta, int& http,
                             int& interno) {
  TDFeSSL& ssl = dfe.SSL();
  try {
    resposta = ssl.Enviar(dados, url, acao, tipo);
  } catch (...) {
    http = ssl.HTTPResultCode();
    interno = ssl.InternalErrorCode();
    throw;
  }
  http = ssl.HTTPResultCode();
  interno = ssl.InternalErrorCode();
}
