#pragma once
// The HTTP back end of the fiscal web services on the support library's libcurl
// client: HTTPS with the company certificate as the TLS client certificate, the
// server always verified (chain and host name) against the system's bundle and
// the folder of trusted authorities beside the program.

#include <memory>
#include <string>

#include "VURuDFeSSLClasses.h"
#include "VURuHttp.h"

class TDFeHttpOpenSSL : public TDFeSSLHttpClass {
 public:
  explicit TDFeHttpOpenSSL(TDFeSSL* ADFeSSL);
  ~TDFeHttpOpenSSL() override;

  std::string ClassName() const override { return "TDFeHttpOpenSSL"; }

  void PrepararConexao() override;
  // The transport's own error text, else the last message of this back end.
  std::string GetLastErrorDesc() override;
  void Execute() override;
  void Abortar() override;

 private:
  // Refuses a TLS choice the library cannot make, before anything is sent.
  void VerificarTipoSSL();

  std::unique_ptr<THTTPSend> FHTTP;
  std::string FLastErrorMsg;
};
