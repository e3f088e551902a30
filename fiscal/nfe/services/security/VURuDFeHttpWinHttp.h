#pragma once
// The facade's HTTP back end of the stations configured for the Windows HTTP
// services (httpWinINet, httpWinHttp): one request object of the matching kind,
// given the facade's settings before each exchange, its results copied back.

#include <memory>
#include <string>

#include "VURuDFeSSLClasses.h"
#include "VURuRepositorioCertificados.h"
#include "VURuWinReqResp.h"

class TDFeSSL;

// A context imported from PKCS#12 bytes, kept while the bytes stay the same.
struct TContextoImportado {
  AnsiString PFX;
  TCertContextPtr Contexto;
};

// The client certificate of an exchange: the crypt back end's context, or one
// imported from the certificate's bytes when the back end has none (the copy
// of the facade that a send thread works on). Loads the certificate when needed.
TCertContextWinApi* ContextoCertificadoHTTP(TDFeSSL& Facade, TContextoImportado& Cache);

class TDFeHttpWinHttp : public TDFeSSLHttpClass {
 public:
  explicit TDFeHttpWinHttp(TDFeSSL* ADFeSSL);
  ~TDFeHttpWinHttp() override;

  std::string ClassName() const override { return "TDFeHttpWinHttp"; }

  void PrepararConexao() override;
  std::string GetLastErrorDesc() override;
  void Execute() override;
  void Abortar() override;

  TVURuWinReqResp& ReqResp() { return *FWinHTTPReqResp; }

 private:
  std::unique_ptr<TVURuWinReqResp> FWinHTTPReqResp;
  TContextoImportado FImportado;
};
