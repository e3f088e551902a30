#pragma once
// The request/response objects of the stations configured for the Windows HTTP
// services. TVURuWinReqResp knows the steps of one exchange (session,
// connection, request, headers, body, response, redirection), their log lines
// and failure texts; the two subclasses keep the behaviour of each service that
// the stations rely on (agent name, time-outs, TLS version, proxy) and carry
// the exchange over the support library's libcurl client (THTTPSend).
//
// The libcurl client does connect, send and receive in one call, so the "send"
// step is where the exchange really travels; its failures are reported by the
// step the platform would have failed in (a failure after the request was
// written, such as a server that stalls, by the receive step). libcurl's
// failures are mapped onto the platform's error codes, whose texts the stations
// show (GetWinInetError).

#include <openssl/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

#include "VURuBase.h"
#include "VURuDFeSSLClasses.h"
#include "VURuHttp.h"

struct TCertContextWinApi;

class EVURuWinReqResp : public Exception {
 public:
  using Exception::Exception;
};

// The platform error codes the exchange reports.
inline constexpr int kERRO_TIMEOUT = 12002;
inline constexpr int kERRO_INTERNO = 12004;
inline constexpr int kERRO_NOME_NAO_RESOLVIDO = 12007;
inline constexpr int kERRO_OPERACAO_CANCELADA = 12017;
inline constexpr int kERRO_CONEXAO_FALHOU = 12029;
inline constexpr int kERRO_CONEXAO_ABORTADA = 12030;
inline constexpr int kERRO_CONEXAO_REDEFINIDA = 12031;
inline constexpr int kERRO_CA_INVALIDA = 12045;
inline constexpr int kERRO_CANAL_SEGURO = 12157;
inline constexpr int kERRO_CERTIFICADO_SERVIDOR = 12175;
inline constexpr int kERRO_CERTIFICADO_SEM_CHAVE = 12185;
inline constexpr int kERRO_CHAVE_CERTIFICADO = 12186;

class TVURuWinReqResp : public TObject {
 public:
  TVURuWinReqResp();
  ~TVURuWinReqResp() override;

  // Body, headers, method "GET", media type "text/html", charset "utf-8", no
  // action, no certificate, time-out 10000, LT_all, codes 0. Log file, proxy and
  // URL stay.
  void Clear();

  // One exchange; EVURuWinReqResp on failure. Resp gets the body.
  virtual void Execute(AnsiString& Resp);
  void Execute(const AnsiString& DataToPost, AnsiString& AResp);
  // May come from another thread: the running exchange fails at its next step.
  virtual void Abortar();
  // "Erro: <code> - <text>", "" for 0 without a text.
  virtual std::string GetWinInetError(int ErrorCode);

  // The client certificate of https requests (not owned); none by default.
  TCertContextWinApi* CertContext = nullptr;
  THttpHeader HeaderReq;
  THttpHeader HeaderResp;
  bool EncodeDataToUTF8 = false;
  std::string LogFile;
  std::string SOAPAction;
  std::string MimeType;
  std::string Charsets;
  AnsiString Data;
  std::string ProxyHost, ProxyPass, ProxyPort, ProxyUser;
  TSSLType SSLType = LT_all;
  int TimeOut = 10000;

  const std::string& Method() const { return fMethod; }
  void SetMethod(const std::string& Value);
  const std::string& URL() const { return fURL; }
  void SetURL(const std::string& Value);
  const std::string& URI() const { return fURI; }
  const std::string& Prot() const { return fProt; }
  const std::string& Host() const { return fHost; }
  const std::string& Port() const { return fPort; }
  int PortNumber() const;
  std::string ProxyHostAndPort() const;
  int InternalErrorCode() const { return fInternalErrorCode; }
  int HttpResultCode() const { return fHttpResultCode; }
  // After an exchange: false only when its request certainly never left the
  // station (a failure before it was sent, or a send that wrote nothing).
  bool RequisicaoEnviada() const { return fRequisicaoEnviada; }

  bool UseSSL() const;
  bool UseCertificate() const { return UseSSL() && CertContext != nullptr; }
  // The header text of the request: one Host line first, then HeaderReq with
  // Content-Type, Accept-Charset and SOAPAction put in.
  std::string BuildRequestHeaders();

 protected:
  // The platform steps, overridden by the two services.
  virtual int QueryStatusCode();
  virtual bool HasSession();
  virtual void ResetForExecute();
  virtual bool OpenSessionHandle();
  virtual bool OpenConnectionHandle();
  virtual bool OpenRequestHandle();
  virtual bool SetHeaderReq();
  virtual bool SendData(const AnsiString& Body);
  // After a failed SendData: whether the request may have been written.
  virtual bool EnvioPodeTerSaido() const { return true; }
  virtual bool ReceiveResponse();
  virtual int ReadData(char* Buffer, int Size);
  virtual bool SetConnectionTimeOut();
  virtual bool SetConnectionSSL();
  virtual bool SetConnectionCertificate();
  virtual bool SetConnectionSecurityFlags();
  virtual bool SetProxyUser();
  virtual void CloseHandles();

  void OpenSession();
  void OpenConnection();
  void OpenRequest();
  void Send();
  void Receive(AnsiString& Resp);
  void CheckProxyParams();
  bool FindIEProxy(std::string& Texto);
  void AdjustForRedirection();
  void StoreLastResult();
  void CheckAborted();
  bool NeedsRedirect();
  void WriteLog(const std::string& Texto);
  [[noreturn]] void Falhar(const char* Formato);

  // What the platform would keep: the open handles and the last error.
  std::atomic<bool> fSessao{false};
  bool fConexao = false;
  bool fRequisicao = false;
  bool fRequisicaoEnviada = false;
  int fUltimoErro = 0;           // the "system's last error" of the last call
  std::string fTextoUltimoErro;  // the transport's own words for it

 private:
  int fRedirecionamentos = 0;
  int fInternalErrorCode = 0;
  int fHttpResultCode = 0;
  std::string fMethod = "GET";
  std::string fURL, fURI, fProt, fHost, fPort;
};

// Both services over one libcurl client, owned here; what differs between them
// is their agent name, whether they restrict the TLS version and where they
// pass the header text.
class TVURuCurlReqResp : public TVURuWinReqResp {
 public:
  TVURuCurlReqResp(std::string Agente, bool RestringeTLS, bool CabecalhoNoEnvio);
  ~TVURuCurlReqResp() override;

  void Abortar() override;

 protected:
  int QueryStatusCode() override;
  void ResetForExecute() override;
  bool OpenSessionHandle() override;
  bool OpenConnectionHandle() override;
  bool OpenRequestHandle() override;
  bool SetHeaderReq() override;
  bool SendData(const AnsiString& Body) override;
  bool EnvioPodeTerSaido() const override;
  bool ReceiveResponse() override;
  int ReadData(char* Buffer, int Size) override;
  bool SetConnectionTimeOut() override;
  bool SetConnectionSSL() override;
  bool SetConnectionCertificate() override;
  bool SetConnectionSecurityFlags() override;
  bool SetProxyUser() override;
  void CloseHandles() override;

 private:
  // Sets the platform error of a failed call from the transport's failure.
  void ErroDoTransporte();
  bool Falhou(int Codigo, const std::string& Texto = "");

  std::string fAgente;
  bool fRestringeTLS;
  bool fCabecalhoNoEnvio;
  std::string fCabecalhos;  // the header text given to the request
  // Guards the client against Abortar from another thread: replaced after an
  // aborted exchange, so no stale abort reaches the next one.
  std::mutex fTrava;
  std::unique_ptr<THTTPSend> fHTTP;
  bool fEmExecucao = false;
  bool fAbortado = false;
  bool fFalhaNaResposta = false;  // the send's failure belongs to the receive step
  int fErroAdiado = 0;
  std::string fTextoAdiado;
  int fStatus = 0;
  THttpHeader fCabecalhosResposta;
  AnsiString fCorpo;
  std::size_t fLido = 0;
  EVP_PKEY* fChaveToken = nullptr;  // owned: a token's key for this exchange
};

class TVURuWinINetReqResp : public TVURuCurlReqResp {
 public:
  TVURuWinINetReqResp() : TVURuCurlReqResp("WinINet VURu/1.0", false, false) {}
};

class TVURuWinHTTPReqResp : public TVURuCurlReqResp {
 public:
  TVURuWinHTTPReqResp() : TVURuCurlReqResp("WinHTTP VURu/1.0", true, true) {}
};

// The code of a libcurl failure among the platform's (kERRO_INTERNO for one
// that has no counterpart); VerificacaoSSL is the server certificate's check.
int CodigoErroPlataforma(int CodigoCurl, long VerificacaoSSL);
