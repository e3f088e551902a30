/*
 * Fills one reusable Windows-style request object from the facade's settings, runs it and copies
 * its results back. PrepararConexao sets the request up, certificate context included; Execute
 * then performs it and hands over status, error code and headers. The certificate context stays
 * the property of the crypt back end or of FImportado; the request object only points to it.
 */
#include "VURuDFeHttpWinHttp.h"

#include "VURuDFeSSL.h"
#include "VURuRepositorioCertificados.h"

TCertContextWinApi* ContextoCertificadoHTTP(TDFeSSL& Facade, TContextoImportado& Cache) {
  if (auto* c = static_cast<TCertContextWinApi*>(Facade.CertContextWinApi())) return c;
  // A send thread's copy of the facade has the certificate's bytes only.
  const AnsiString pfx = Facade.SSLCryptClass()->GetCertPFXData();
  if (pfx.empty()) return nullptr;
  // The import runs again only for other bytes. PFX is noted after the import, so one that throws
  // is tried again on the next call.
  if (!Cache.Contexto || Cache.PFX != pfx) {
    Cache.Contexto = PFXDataToCertContextWinApi(pfx, Facade.Senha()).Contexto;
    Cache.PFX = pfx;
  }
  return Cache.Contexto.get();
}

TDFeHttpWinHttp::TDFeHttpWinHttp(TDFeSSL* ADFeSSL) : TDFeSSLHttpClass(ADFeSSL) {
  // The kind is fixed here for the object's life, so the facade stores its choice before making
  // this back end.
  if (ADFeSSL && ADFeSSL->SSLHttpLib() == httpWinINet)
    FWinHTTPReqResp = std::make_unique<TVURuWinINetReqResp>();
  else
    FWinHTTPReqResp = std::make_unique<TVURuWinHTTPReqResp>();
}

TDFeHttpWinHttp::~TDFeHttpWinHttp() = default;

void TDFeHttpWinHttp::PrepararConexao() {
  TDFeSSLHttpClass::PrepararConexao();
  TVURuWinReqResp& r = *FWinHTTPReqResp;
  r.Clear();
  r.ProxyHost = FpDFeSSL->ProxyHost;
  r.ProxyPort = FpDFeSSL->ProxyPort;
  r.ProxyUser = FpDFeSSL->ProxyUser;
  r.ProxyPass = FpDFeSSL->ProxyPass;
  r.SetURL(FURL);
  r.SetMethod(FMethod);
  r.MimeType = FMimeType;
  r.SOAPAction = FSoapAction;
  for (const std::string& l : FHeaderReq) r.HeaderReq.Add(l);
  r.CertContext = FpDFeSSL->UseCertificateHTTP ? ContextoCertificadoHTTP(*FpDFeSSL, FImportado) : nullptr;
  if (r.CertContext && !r.CertContext->Chave && !r.CertContext->Token)
    AdquirirChavePrivada(*r.CertContext, FpDFeSSL->Senha());
  r.SSLType = FpDFeSSL->SSLType;
  r.TimeOut = FpDFeSSL->TimeOut;
  if (!FDataReq.empty()) r.Data = FDataReq;
}

std::string TDFeHttpWinHttp::GetLastErrorDesc() {
  return FWinHTTPReqResp->GetWinInetError(FWinHTTPReqResp->InternalErrorCode());
}

void TDFeHttpWinHttp::Execute() {
  TVURuWinReqResp& r = *FWinHTTPReqResp;
  try {
    TDFeSSLHttpClass::Execute();
    r.Execute(FDataResp);
    FHeaderResp.Clear();
    for (const std::string& l : r.HeaderResp) FHeaderResp.Add(l);
  } catch (...) {
    // A failed exchange reports its state too: the send thread asks RequisicaoEnviada after
    // catching the exception.
    FpHTTPResultCode = r.HttpResultCode();
    FpInternalErrorCode = r.InternalErrorCode();
    FpRequisicaoEnviada = r.RequisicaoEnviada();
    throw;
  }
  FpHTTPResultCode = r.HttpResultCode();
  FpInternalErrorCode = r.InternalErrorCode();
  FpRequisicaoEnviada = true;
}

// Comes from the waiting caller's thread while Execute may still be running in the send thread.
void TDFeHttpWinHttp::Abortar() { FWinHTTPReqResp->Abortar(); }
