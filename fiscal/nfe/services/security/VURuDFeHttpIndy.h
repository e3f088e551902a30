#pragma once
// The facade's HTTP back end of the stations configured for the SOAP transport
// (httpIndy): a plain SOAP post, configured from the facade before each
// exchange, with the client certificate, the proxy credentials and the media
// type added just before the request leaves. The transport reports no status of
// its own: an answer with a body counts as 200, failures arrive as exceptions.

#include <memory>
#include <mutex>
#include <string>

#include "VURuDFeHttpWinHttp.h"
#include "VURuHttp.h"

class TDFeHttpIndy : public TDFeSSLHttpClass {
 public:
  explicit TDFeHttpIndy(TDFeSSL* ADFeSSL);
  ~TDFeHttpIndy() override;

  std::string ClassName() const override { return "TDFeHttpIndy"; }

  void PrepararConexao() override;
  void Execute() override;
  // Discards the transport (the exchange on it fails) for a new one.
  void Abortar() override;

 private:
  // What the transport is told before the post.
  struct Configuracao {
    std::string URL, Proxy, ProxyPorta, UserName, Password, SoapAction;
    int Timeout = 0;
  };
  void AntesDoPost(THTTPSend& Transporte);

  // Shared with a running exchange, so Abortar from the waiting caller can
  // replace it while the exchange still finishes on the old one.
  std::mutex FTrava;
  std::shared_ptr<THTTPSend> FIndyReqResp;
  Configuracao FConfig;
  std::string FMimeTypePost;  // the media type remembered for the before-post step
  TContextoImportado FImportado;
};
