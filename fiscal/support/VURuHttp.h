#pragma once
// The HTTP client under the public web look-ups (IBGE places, the IBPT table, the
// CNPJ registry): one blocking client object on libcurl, and the component base
// that adds redirects, character-set decoding, entity decoding, time-outs, the
// URL hook, the proxy settings and the one exception of a failed request.
//
// TLS peers are always verified against the system's CA bundle; a further CA
// file may be added (CAFile), verification is never turned off. Credentials in a
// URL (user and password, a "token" or password parameter) are masked in every
// error text.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <vector>

#include "VURuBase.h"
#include "VURuTypes.h"

// OpenSSL's certificate and key, declared as the library declares them (its
// header would bring its short type names into every user of this one).
struct x509_st;
struct evp_pkey_st;

// The failure of a request: the message carries the HTTP status, the socket
// error, the URL (credentials masked) and the start of the answer.
class EVURuHTTPError : public Exception {
 public:
  using Exception::Exception;
};

// TLS versions a request may be held to. The default is TLS 1.2 or later; any
// other value pins the request to exactly that version.
enum TVURuVersaoTLS { vtlsPadrao, vtlsTLSv1_0, vtlsTLSv1_1, vtlsTLSv1_2, vtlsTLSv1_3 };

// The blocking HTTP client object. Before a request Headers and Document hold the
// request's header lines and body; after it they hold the response's. Cookies set
// by the peer are kept (name=value) for the client's whole life and sent back
// with every request, as a browser session would. Connections (and their TLS
// sessions) are kept open for the process between requests, whichever client
// object makes them; a request body is never sent a second time on a fresh
// connection when a kept one dies before its answer: that request fails, with
// RequisicaoEnviada set.
class THTTPSend : public TObject {
 public:
  THTTPSend();
  ~THTTPSend() override;

  // Drops range, body and header lines; content type back to "text/html".
  // Cookies and settings stay.
  void Clear();
  // Sends the request; true when an HTTP answer came (whatever its status),
  // false when no answer came (LastError and LastErrorDesc tell why).
  bool HTTPMethod(const std::string& Method, const std::string& URL);
  // May be called from another thread: the running request ends at once (its
  // sockets are shut down) and fails with curl's "aborted" error; called while no
  // request runs, the next one fails that way without connecting.
  void Abortar();

  THttpHeader Headers;
  AnsiString Document;
  std::string MimeType = "text/html";
  TStringList Cookies;
  std::int64_t RangeStart = 0, RangeEnd = 0;

  int ResultCode = 0;
  std::string ResultString;
  // The transport's last error (0 = none) and its description: curl's code and text.
  int LastError = 0;
  std::string LastErrorDesc;
  // The same failure as the operator is told it: in Portuguese, naming the
  // server, for the common ones (no name resolution, connection refused,
  // time-out, a server certificate not verified), else curl's text.
  std::string DescricaoErro;
  // After a request: the verification result of the server's certificate
  // (X509_V_OK when it was verified or none was seen) and whether the request
  // was written to the peer (a failure after it came while waiting the answer).
  long ResultadoVerificacaoSSL = 0;
  bool RequisicaoEnviada = false;

  std::string ProxyHost, ProxyPort = "8080", ProxyUser, ProxyPass;
  // Milliseconds for connecting and for the whole transfer; 0 leaves libcurl's.
  int ConnectTimeout = 0;
  int Timeout = 0;
  // A PEM file of further CA certificates trusted besides the system's bundle
  // (e.g. a company's own proxy or a test server).
  std::string CAFile;
  // A folder whose PEM files (*.pem, *.crt, *.cer) are trusted the same way; a
  // missing folder adds nothing, a file in it that cannot be read fails the request.
  std::string CAPasta;
  // The TLS client certificate as PKCS#12 bytes and the password of its key; none
  // when PFX is empty.
  AnsiString PFX;
  AnsiString PFXSenha;
  // Or the TLS client certificate as a loaded certificate, its key (which may
  // live on a token) and the chain sent with it. Not owned: they must outlive
  // the request. Used when PFX is empty.
  x509_st* CertificadoCliente = nullptr;
  evp_pkey_st* ChaveCliente = nullptr;
  std::vector<x509_st*> CadeiaCliente;
  TVURuVersaoTLS VersaoTLS = vtlsPadrao;
  std::string UserAgent = "Mozilla/4.0 (compatible)";
  // "1.1" holds HTTPS to HTTP/1.1 (no HTTP/2 through ALPN); empty leaves libcurl's choice.
  std::string Protocol;

  struct Impl;  // libcurl's handle and what its callbacks fill

 private:
  std::unique_ptr<Impl> fImpl;
};

// How the component shows that a request runs: the program installs a hook that
// turns its busy cursor on (true) and back (false); none by default.
using TVURuCursorOcupado = std::function<void(bool Ocupado)>;
void DefinirCursorOcupado(TVURuCursorOcupado Hook);

using TVURuOnAntesAbrirHTTP = std::function<void(std::string& AURL)>;

class TVURuHTTP : public TVURuComponent {
 public:
  explicit TVURuHTTP(TComponent* AOwner = nullptr);
  ~TVURuHTTP() override;

  virtual void HTTPGet(const std::string& AURL);
  virtual void HTTPPost(const std::string& AURL);
  virtual void HTTPPost(const std::string& AURL, const AnsiString& APostData);
  virtual void HTTPMethod(const std::string& Method, const std::string& AURL);
  void HTTPPut(const std::string& AURL);

  std::string GetHeaderValue(const std::string& AValue) const;
  static std::string AjustaParam(const std::string& AParam);
  // Takes the proxy from the standard environment variables (http_proxy, then
  // HTTP_PROXY, then all_proxy / ALL_PROXY), the Linux form of the system's
  // internet settings; no proxy when none is set. Never raises.
  void LerConfiguracoesProxy();

  THTTPSend& HTTPSend() { return *fHTTPSend; }
  TStringList RespHTTP;
  const std::string& URL() const { return fURL; }
  bool ParseText = false;
  bool IsUTF8 = false;
  int TimeOut = 90000;
  TVURuOnAntesAbrirHTTP OnAntesAbrirHTTP;

  std::string ProxyHost() const { return fHTTPSend->ProxyHost; }
  void SetProxyHost(const std::string& v) { fHTTPSend->ProxyHost = v; }
  std::string ProxyPort() const { return fHTTPSend->ProxyPort; }
  void SetProxyPort(const std::string& v) { fHTTPSend->ProxyPort = v; }
  std::string ProxyUser() const { return fHTTPSend->ProxyUser; }
  void SetProxyUser(const std::string& v) { fHTTPSend->ProxyUser = v; }
  std::string ProxyPass() const { return fHTTPSend->ProxyPass; }
  void SetProxyPass(const std::string& v) { fHTTPSend->ProxyPass = v; }
  // A PEM file of CA certificates trusted besides the system's bundle.
  std::string CAFile() const { return fHTTPSend->CAFile; }
  void SetCAFile(const std::string& v) { fHTTPSend->CAFile = v; }

 protected:
  // The decoded answer of the last request (after the request; also after a failure).
  void LerResposta();

 private:
  std::unique_ptr<THTTPSend> fHTTPSend;
  std::string fURL;
};

// Redirect helpers.
bool URLAbsoluta(const std::string& URL);
std::string CaminhoBaseURL(const std::string& URL);

// The proxy named by a proxy list: a per-protocol list ("http=host:port;https=...")
// gives its http entry; a plain "host:port" its host and port; "host" alone an
// empty port. A leading "scheme://" and a "user:password@" part (the forms of the
// proxy environment variables) are taken off; the user and password go to AUser
// and APass when present.
void InterpretarListaProxy(const std::string& Lista, std::string& AHost, std::string& APort,
                           std::string& AUser, std::string& APass);

// The URL as it may be shown or logged: the password of a "user:password@" part
// and the values of query parameters that carry a credential (token,
// access_token, senha, password, passwd, pwd, secret, client_secret, apikey,
// api_key) replaced by "***".
std::string MascararCredenciaisURL(const std::string& URL);

// A failed request as the operator is told it: the common failures of the
// connection (curl's code, with the server certificate's verification result)
// in Portuguese, naming the URL's server; empty for any other code.
std::string DescricaoFalhaTransporte(int CodigoCurl, long VerificacaoSSL, const std::string& URL);
