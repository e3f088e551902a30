#include "VURuDFeHttpOpenSSL.h"

#include <openssl/crypto.h>
#include <openssl/opensslv.h>
#include <openssl/ssl.h>

#include "VURuDFeSSL.h"
#include "VURuDFeUtil.h"

namespace {

// Whether the linked library has the method constructor a TLS choice needs.
bool LibSuportaTipoSSL(TSSLType Tipo) {
  switch (Tipo) {
    case LT_SSLv2:
      return false;  // gone from the library since 1.1.0
    case LT_SSLv3:
#ifdef OPENSSL_NO_SSL3_METHOD
      return false;
#else
      return true;
#endif
    case LT_TLSv1:
#ifdef OPENSSL_NO_TLS1_METHOD
      return false;
#else
      return true;
#endif
    case LT_TLSv1_1:
#ifdef OPENSSL_NO_TLS1_1_METHOD
      return false;
#else
      return true;
#endif
    case LT_TLSv1_2:
#ifdef OPENSSL_NO_TLS1_2_METHOD
      return false;
#else
      return true;
#endif
    case LT_TLSv1_3:
#if defined(OPENSSL_NO_TLS1_3) || !defined(TLS1_3_VERSION)
      return false;
#else
      return true;
#endif
    default:
      return true;  // the general TLS method
  }
}

TVURuVersaoTLS VersaoTLSDoTipo(TSSLType Tipo) {
  switch (Tipo) {
    case LT_TLSv1: return vtlsTLSv1_0;
    case LT_TLSv1_1: return vtlsTLSv1_1;
    case LT_TLSv1_2: return vtlsTLSv1_2;
    case LT_TLSv1_3: return vtlsTLSv1_3;
    default: return vtlsPadrao;
  }
}

}  // namespace

TDFeHttpOpenSSL::TDFeHttpOpenSSL(TDFeSSL* ADFeSSL)
    : TDFeSSLHttpClass(ADFeSSL), FHTTP(std::make_unique<THTTPSend>()) {}

TDFeHttpOpenSSL::~TDFeHttpOpenSSL() = default;

void TDFeHttpOpenSSL::PrepararConexao() {
  TDFeSSLHttpClass::PrepararConexao();
  THTTPSend& h = *FHTTP;
  h.Clear();
  // Nothing of the last request may speak for this one (a refusal below sends nothing).
  h.ResultCode = 0;
  h.LastError = 0;
  h.LastErrorDesc.clear();
  FLastErrorMsg.clear();

  h.ProxyHost = FpDFeSSL->ProxyHost;
  h.ProxyPort = FpDFeSSL->ProxyPort;
  h.ProxyUser = FpDFeSSL->ProxyUser;
  h.ProxyPass = FpDFeSSL->ProxyPass;
  h.MimeType = FMimeType;
  h.UserAgent = "OpenSSL VURu/1.0";
  h.Protocol = "1.1";

  if (!FSoapAction.empty()) h.Headers.Add("SOAPAction: \"" + FSoapAction + "\"");
  for (const std::string& linha : FHeaderReq) h.Headers.Add(linha);

  if (FpDFeSSL->UseCertificateHTTP) {
    h.PFX = FpDFeSSL->SSLCryptClass()->GetCertPFXData();
    h.PFXSenha = FpDFeSSL->Senha();
  } else {
    h.PFX.clear();
    h.PFXSenha.clear();
  }

  VerificarTipoSSL();
  h.VersaoTLS = VersaoTLSDoTipo(FpDFeSSL->SSLType);
  // The server is verified always: the system's bundle plus the authorities
  // the installer put beside the program (the tax authorities' chain).
  h.CAPasta = PastaCertificadosAC();

  h.Timeout = FpDFeSSL->TimeOut;
  h.ConnectTimeout = FpDFeSSL->TimeOut;

  if (!FDataReq.empty()) h.Document = FDataReq;
}

void TDFeHttpOpenSSL::VerificarTipoSSL() {
  const TSSLType tipo = FpDFeSSL->SSLType;
  if (LibSuportaTipoSSL(tipo)) return;
  FLastErrorMsg = std::string(OpenSSL_version(OPENSSL_VERSION)) + ", não suporta " + SSLTypeParaNome(tipo);
  throw EVURuDFeException(FLastErrorMsg);
}

std::string TDFeHttpOpenSSL::GetLastErrorDesc() {
  const THTTPSend& h = *FHTTP;
  if (h.LastErrorDesc.empty()) return FLastErrorMsg;
  // The operator's words first; the library's own text stays beside them for
  // whoever reads the report or its log.
  if (h.DescricaoErro.empty() || h.DescricaoErro == h.LastErrorDesc) return h.LastErrorDesc;
  return h.DescricaoErro + "\r\nDetalhe: " + h.LastErrorDesc;
}

void TDFeHttpOpenSSL::Execute() {
  TDFeSSLHttpClass::Execute();
  THTTPSend& h = *FHTTP;
  const bool ok = h.HTTPMethod(FMethod, FURL);
  FpHTTPResultCode = h.ResultCode;
  FpInternalErrorCode = h.LastError;
  FpRequisicaoEnviada = ok || h.RequisicaoEnviada;
  // The client keeps no copy of the password between requests.
  OPENSSL_cleanse(h.PFXSenha.data(), h.PFXSenha.size());
  h.PFXSenha.clear();
  if (!ok) {
    FLastErrorMsg = "Erro Interno: " + std::to_string(FpInternalErrorCode) + "\r\n" + "Erro HTTP: " +
                    std::to_string(FpHTTPResultCode) + "\r\n" + "URL: " + FURL + "\r\n" + GetLastErrorDesc();
    throw EVURuDFeException(FLastErrorMsg);
  }
  FDataResp = h.Document;
  FHeaderResp = h.Headers;
}

void TDFeHttpOpenSSL::Abortar() { FHTTP->Abortar(); }
