/*
 * Sends one SOAP post per exchange. PrepararConexao gathers the facade's settings and the
 * request's address, action and media type; Execute then applies them to the transport, and
 * AntesDoPost adds the rest just before sending. The lock covers the transport pointer alone, so
 * Abortar can act during a post.
 */
#include "VURuDFeHttpIndy.h"

#include "VURuDFeSSL.h"
#include "VURuDFeUtil.h"
#include "VURuUtilTexto.h"

namespace http_indy {

// The platform's error numbers the before-post handler reports.
constexpr int kERRO_HANDLE_INVALIDO = 6;

}  // namespace http_indy

using namespace http_indy;

TDFeHttpIndy::TDFeHttpIndy(TDFeSSL* ADFeSSL)
    : TDFeSSLHttpClass(ADFeSSL), FIndyReqResp(std::make_shared<THTTPSend>()) {}

TDFeHttpIndy::~TDFeHttpIndy() = default;

void TDFeHttpIndy::PrepararConexao() {
  TDFeSSLHttpClass::PrepararConexao();
  // Starting from blank values keeps a former proxy from surviving once the facade has none.
  FConfig = Configuracao{};
  if (!FpDFeSSL->ProxyHost.empty()) {
    FConfig.Proxy = FpDFeSSL->ProxyHost;
    FConfig.ProxyPorta = FpDFeSSL->ProxyPort;
    FConfig.UserName = FpDFeSSL->ProxyUser;
    FConfig.Password = FpDFeSSL->ProxyPass;
  }
  FConfig.URL = FURL;
  FMimeTypePost = FMimeType;
  FConfig.SoapAction = FSoapAction;
  FConfig.Timeout = FpDFeSSL->TimeOut;
}

void TDFeHttpIndy::AntesDoPost(THTTPSend& h) {
  // The transport serves several posts, so the last certificate must go or it would still be
  // presented with UseCertificateHTTP off.
  h.CertificadoCliente = nullptr;
  h.ChaveCliente = nullptr;
  h.CadeiaCliente.clear();
  if (FpDFeSSL->UseCertificateHTTP) {
    TCertContextWinApi* c = ContextoCertificadoHTTP(*FpDFeSSL, FImportado);
    if (c && !c->Chave && !c->Token) AdquirirChavePrivada(*c, FpDFeSSL->Senha());
    // The number in the message tells the cases apart: 6 when there is no context, the other code
    // when the context lacks its certificate or key.
    if (!c || !c->Cert || !c->Chave)
      throw EVURuDFeException("Erro ao ajustar INTERNET_OPTION_CLIENT_CERT_CONTEXT: " +
                              std::to_string(c ? kERRO_CERTIFICADO_SEM_CHAVE : kERRO_HANDLE_INVALIDO));
    h.CertificadoCliente = c->Cert;
    h.ChaveCliente = c->Chave;
    h.CadeiaCliente = c->Outros;
  }
  // The server's certificate stays checked: the roots of the system and the
  // trusted-authorities folder beside the program.
  h.CAPasta = PastaCertificadosAC();
  h.ProxyUser.clear();
  h.ProxyPass.clear();
  // A user name of blanks counts as none, and then the password is left out too.
  if (!Trim(FpDFeSSL->ProxyUser).empty()) {
    h.ProxyUser = FpDFeSSL->ProxyUser;
    if (!Trim(FpDFeSSL->ProxyPass).empty()) h.ProxyPass = FpDFeSSL->ProxyPass;
  }
  h.Headers.AddHeader("Content-Type", FMimeTypePost.empty() ? "text/xml; charset=utf-8" : FMimeTypePost);
}

void TDFeHttpIndy::Execute() {
  TDFeSSLHttpClass::Execute();
  std::shared_ptr<THTTPSend> t;
  {
    // Held just to copy the pointer; keeping it through the post would make Abortar wait for the
    // very exchange it has to end.
    std::lock_guard<std::mutex> g(FTrava);
    t = FIndyReqResp;
  }
  THTTPSend& h = *t;
  h.Clear();
  h.ResultCode = 0;
  h.LastError = 0;
  h.ProxyHost = FConfig.Proxy;
  h.ProxyPort = FConfig.ProxyPorta;
  h.UserAgent = "SOAP VURu/1.0";
  h.Protocol = "1.1";
  h.ConnectTimeout = FConfig.Timeout;
  h.Timeout = FConfig.Timeout;
  if (!FConfig.SoapAction.empty()) h.Headers.Add("SOAPAction: \"" + FConfig.SoapAction + "\"");
  bool ok = false;
  try {
    // Inside the try so that a certificate failure also sets the error fields before it goes on to
    // the caller.
    AntesDoPost(h);
    h.Document = FDataReq;
    ok = h.HTTPMethod("POST", FConfig.URL);
  } catch (...) {
    FpInternalErrorCode = CodigoErroPlataforma(h.LastError, h.ResultadoVerificacaoSSL);
    FpHTTPResultCode = 0;
    FpRequisicaoEnviada = true;  // whatever the hook did with it
    throw;
  }
  FpInternalErrorCode = CodigoErroPlataforma(h.LastError, h.ResultadoVerificacaoSSL);
  // A failed post may still have left the machine, so the transport's own flag counts as well.
  FpRequisicaoEnviada = ok || h.RequisicaoEnviada;
  if (ok && ((h.ResultCode >= 200 && h.ResultCode < 300) || h.ResultCode == 500)) FDataResp = h.Document;
  // A 500 with a fault body is reported as 200, while a 204 without a body gives 0 and raises
  // nothing.
  FpHTTPResultCode = FDataResp.empty() ? 0 : 200;
  if (!ok) throw EVURuDFeException(h.LastErrorDesc + " - URL:" + MascararCredenciaisURL(FConfig.URL));
  // A SOAP fault comes with 500 and is the service's answer; other statuses
  // are the transport's failure.
  if ((h.ResultCode < 200 || h.ResultCode >= 300) && h.ResultCode != 500)
    throw EVURuDFeException("Erro HTTP " + std::to_string(h.ResultCode) + " " + h.ResultString +
                            " - URL:" + MascararCredenciaisURL(FConfig.URL));
}

void TDFeHttpIndy::Abortar() {
  std::lock_guard<std::mutex> g(FTrava);
  // The old transport is aborted but stays alive with the exchange that uses it.
  FIndyReqResp->Abortar();
  FIndyReqResp = std::make_shared<THTTPSend>();
}
