/*
 * Runs an HTTP exchange as a fixed sequence of overridable steps, and fills those steps in over
 * libcurl. The base class opens session, connection and request, sends, receives and follows
 * redirections; a step that returns false becomes an exception carrying the last error stored. The
 * curl subclass does the real transfer inside SendData and keeps status, headers and body in
 * buffers, which ReceiveResponse and ReadData then hand out. The session, connection and request
 * flags stand in for handles, so the steps work only in the order Execute gives them. Abortar may
 * come from another thread: it clears the session flag under the lock, and the running exchange
 * finds that out at its next CheckAborted.
 */
#include "VURuWinReqResp.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/x509_vfy.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "VURuDFeSSL.h"
#include "VURuPlataforma.h"
#include "VURuRepositorioCertificados.h"
#include "VURuTokenPKCS11.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilTexto.h"

namespace req_resp_win {

constexpr int kTamanhoBloco = 32768;

// A code with no case gives an empty text, and GetWinInetError then shows the bare number: 5
// becomes "Erro: 5 - ".
const char* TextoFixoErro(int Codigo) {
  switch (Codigo) {
    case 12002: return "TimeOut de Requisição";
    case 12007: return "O nome do servidor não pode ser resolvido";
    case 12029: return "Conexão com o Servidor falhou";
    case 12030:
      return "A conexão com o servidor foi redefinida ou encerrada, ou um protocolo SSL incompatível foi encontrado";
    case 12031: return "A conexão com o servidor foi redefinida";
    case 12045: return "Certificado raiz não é confiável pelo provedor de confiança";
    case 12057:
      return "Revogação do Certificado não pode ser verificada porque o servidor de revogação está offline";
    case 12157: return "Erro relacionado ao Canal Seguro";
    case 12175:
      return "Um ou mais erros foram encontrados no certificado Secure Sockets Layer (SSL) enviado pelo servidor";
    case 12185:
      return "O contexto para o certificado de cliente SSL não tem uma chave privada associada a ele. O certificado "
             "de cliente pode ter sido importado para o computador sem a chave privada";
    case 12186: return "Falha ao obter a Chave Privada do Certificado para comunicação segura";
    default: return "";
  }
}

const char* SimNao(bool b) { return b ? "True" : "False"; }

std::string JuntarLinhas(const TStringList& L) {
  std::string r;
  for (const std::string& l : L) r += l + "\r\n";
  return r;
}

// The length is tested first, so a line shorter than the prefix does not match. "location: x"
// matches "Location:", as header names ignore case.
bool ComecaSemCaixa(const std::string& s, const std::string& prefixo) {
  return s.size() >= prefixo.size() && SameText(s.substr(0, prefixo.size()), prefixo);
}

}  // namespace req_resp_win

using namespace req_resp_win;

// VerificacaoSSL counts only when curl reports a failed peer verification; for the other results
// it is ignored. A curl code with no case becomes kERRO_INTERNO, and ErroDoTransporte relies on
// that value to decide whether curl's own text is kept.
int CodigoErroPlataforma(int CodigoCurl, long VerificacaoSSL) {
  switch (CodigoCurl) {
    case CURLE_OK: return 0;
    case CURLE_OPERATION_TIMEDOUT: return kERRO_TIMEOUT;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return kERRO_NOME_NAO_RESOLVIDO;
    case CURLE_COULDNT_CONNECT: return kERRO_CONEXAO_FALHOU;
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR: return kERRO_CONEXAO_ABORTADA;
    case CURLE_RECV_ERROR: return kERRO_CONEXAO_REDEFINIDA;
    case CURLE_ABORTED_BY_CALLBACK: return kERRO_OPERACAO_CANCELADA;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE: return kERRO_CANAL_SEGURO;
    case CURLE_SSL_CERTPROBLEM: return kERRO_CHAVE_CERTIFICADO;
    case CURLE_PEER_FAILED_VERIFICATION:
      // A chain that ends in no trusted root is the platform's "untrusted root";
      // every other fault of the server's certificate (name, dates) its own.
      switch (VerificacaoSSL) {
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
        case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
        case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
        case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
        case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
        case X509_V_ERR_CERT_UNTRUSTED: return kERRO_CA_INVALIDA;
        default: return kERRO_CERTIFICADO_SERVIDOR;
      }
    default: return kERRO_INTERNO;
  }
}

// ---- TVURuWinReqResp ----

TVURuWinReqResp::TVURuWinReqResp() {
  HeaderReq.LineBreak = "\r\n";
  HeaderResp.LineBreak = "\r\n";
  Clear();
}

TVURuWinReqResp::~TVURuWinReqResp() = default;  // subclasses close their handles

// Puts the request's settings and results back to their defaults. The URL, the proxy fields, the
// log file and the open handles are left as they are.
void TVURuWinReqResp::Clear() {
  Data.clear();
  HeaderReq.Clear();
  HeaderResp.Clear();
  TimeOut = 10000;
  fMethod = "GET";
  MimeType = "text/html";
  Charsets = "utf-8";
  SOAPAction.clear();
  CertContext = nullptr;
  EncodeDataToUTF8 = false;
  SSLType = LT_all;
  fRedirecionamentos = 0;
  fInternalErrorCode = 0;
  fHttpResultCode = 0;
}

// fMethod is kept in upper case because AdjustForRedirection compares it with "GET" and "POST"
// exactly; "post" is stored as "POST".
void TVURuWinReqResp::SetMethod(const std::string& Value) {
  if (Value != fMethod) fMethod = UpperCase(Value);
}

// Splits the address into protocol, host, port and URI. With protocol https, authority
// "u:p@h:8443" and path "ws/a", the host becomes "h", the port "8443" and the URI "/ws/a". Setting
// the same text again returns at once and keeps the parts already split.
void TVURuWinReqResp::SetURL(const std::string& Value) {
  if (Value == fURL) return;
  fURL = Value;
  fProt.clear();
  fHost.clear();
  fPort.clear();
  std::string resto = Value;
  const std::size_t p = resto.find("://");
  if (p != std::string::npos) {
    fProt = resto.substr(0, p);
    resto.erase(0, p + 3);
  } else {
    fProt = "http";
  }
  // Without a slash barra is npos: the whole rest is then the authority, the path is empty and the
  // URI ends up as "/".
  std::size_t barra = resto.find('/');
  std::string autoridade = resto.substr(0, barra);
  const std::string caminho = barra == std::string::npos ? std::string() : resto.substr(barra + 1);
  // The last '@' is the separator, so a password that contains one is still cut whole: "u:p@q@h"
  // leaves "h".
  const std::size_t arroba = autoridade.rfind('@');
  if (arroba != std::string::npos) autoridade.erase(0, arroba + 1);  // user and password are not the host
  std::string porta;
  // A bracketed IPv6 host has colons of its own, so the port is looked for only right after the
  // ']'. "[a:b]:8443" gives host "[a:b]" and port "8443"; with no closing bracket the whole
  // authority is the host and the port takes its default.
  if (!autoridade.empty() && autoridade[0] == '[') {
    const std::size_t fecha = autoridade.find(']');
    fHost = autoridade.substr(0, fecha == std::string::npos ? std::string::npos : fecha + 1);
    if (fecha != std::string::npos && fecha + 1 < autoridade.size() && autoridade[fecha + 1] == ':')
      porta = autoridade.substr(fecha + 2);
  } else {
    const std::size_t dp = autoridade.find(':');
    fHost = autoridade.substr(0, dp);
    if (dp != std::string::npos) porta = autoridade.substr(dp + 1);
  }
  if (fHost.empty()) fHost = "localhost";
  fPort = !porta.empty() ? porta : (SameText(fProt, "https") ? "443" : "80");
  fURI = "/" + caminho;
}

// fPort is kept as the text found in the URL; one that is not a number, or is zero, falls back to
// the scheme's default port here.
int TVURuWinReqResp::PortNumber() const {
  const int n = StrToIntDef(fPort, 0);
  if (n != 0) return n;
  return UseSSL() ? 443 : 80;
}

std::string TVURuWinReqResp::ProxyHostAndPort() const {
  const int porta = StrToIntDef(ProxyPort, 0);
  return porta != 0 ? ProxyHost + ":" + ProxyPort : ProxyHost;
}

bool TVURuWinReqResp::UseSSL() const { return SameText(fProt, "https"); }

// ---- Base steps ----

int TVURuWinReqResp::QueryStatusCode() { return 0; }
// Read without the lock, since Abortar may clear the flag from another thread while the exchange
// tests it.
bool TVURuWinReqResp::HasSession() { return fSessao.load(); }

void TVURuWinReqResp::ResetForExecute() {
  CloseHandles();
  HeaderResp.Clear();
  fRedirecionamentos = 0;
  fRequisicaoEnviada = false;
}

// The one opening step without a CheckAborted: the session flag is not set yet at this point, so
// the check would throw.
bool TVURuWinReqResp::OpenSessionHandle() { return true; }

bool TVURuWinReqResp::OpenConnectionHandle() {
  CheckAborted();
  return true;
}

bool TVURuWinReqResp::OpenRequestHandle() {
  CheckAborted();
  return true;
}

// The base steps log, throw if the session is gone, and report whether the flag they depend on is
// set. The overrides call them first and stop on false, so a step out of order fails instead of
// working on stale state.
bool TVURuWinReqResp::SetHeaderReq() {
  // WriteLog tests LogFile too; testing it here avoids building the header text when nothing will
  // be logged.
  if (!LogFile.empty()) WriteLog("  SetHeaderReq:\r\n" + BuildRequestHeaders());
  CheckAborted();
  return fRequisicao;
}

bool TVURuWinReqResp::SendData(const AnsiString& Body) {
  if (!LogFile.empty()) WriteLog("  SendData: " + std::to_string(Body.size()) + " bytes\r\n" + Body);
  CheckAborted();
  return fRequisicao;
}

bool TVURuWinReqResp::ReceiveResponse() {
  WriteLog("  ReceiveResponse");
  CheckAborted();
  return fRequisicao;
}

// The contract Receive depends on: a positive count is data, 0 is the end of the body and -1 is a
// failure.
int TVURuWinReqResp::ReadData(char*, int Size) {
  WriteLog("  ReadData, BufferSize: " + std::to_string(Size));
  CheckAborted();
  return fRequisicao ? 0 : -1;
}

// Answers with the session flag, not the request flag, because OpenSession calls it before any
// request exists. SetConnectionSSL does the same.
bool TVURuWinReqResp::SetConnectionTimeOut() {
  WriteLog("  SetConnectionTimeOut " + std::to_string(TimeOut));
  CheckAborted();
  return HasSession();
}

bool TVURuWinReqResp::SetConnectionSSL() {
  WriteLog(std::string("  SetConnectionSSL, UseSSL: ") + SimNao(UseSSL()));
  CheckAborted();
  return HasSession();
}

bool TVURuWinReqResp::SetConnectionCertificate() {
  WriteLog(std::string("  SetConnectionCertificate, UseSSL: ") + SimNao(UseSSL()));
  CheckAborted();
  return fRequisicao;
}

bool TVURuWinReqResp::SetConnectionSecurityFlags() {
  WriteLog(std::string("  SetConnectionSecurityFlags, UseSSL: ") + SimNao(UseSSL()));
  CheckAborted();
  return fRequisicao;
}

bool TVURuWinReqResp::SetProxyUser() {
  WriteLog("  SetProxyUser, User: " + ProxyUser);
  CheckAborted();
  return fRequisicao;
}

void TVURuWinReqResp::CloseHandles() {}

void TVURuWinReqResp::Abortar() { CloseHandles(); }

// The transport's text is used only while ErrorCode is still the last error, so one failure's
// words are not shown with another's code. With no transport text, 12002 gives "Erro: 12002 -
// TimeOut de Requisição"; code 0 gives an empty string.
std::string TVURuWinReqResp::GetWinInetError(int ErrorCode) {
  // The platform's own words first (here: the transport's text of the last
  // failure it mapped onto that code), then the fixed table.
  std::string texto = ErrorCode != 0 && ErrorCode == fUltimoErro ? Trim(fTextoUltimoErro) : std::string();
  if (texto.empty()) texto = TextoFixoErro(ErrorCode);
  std::string r = ErrorCode != 0 ? std::to_string(ErrorCode) + " - " + texto : texto;
  return r.empty() ? r : "Erro: " + r;
}

// ---- The exchange ----

void TVURuWinReqResp::Execute(const AnsiString& DataToPost, AnsiString& AResp) {
  Data = DataToPost;
  SetMethod("POST");
  Execute(AResp);
}

// The session is opened once; a redirection repeats only the connection and request steps, so the
// timeouts and the proxy address set by OpenSession hold for the later requests too. On failure
// the handles are closed and the same exception goes on to the caller, with Resp possibly holding
// the part of the body read so far.
void TVURuWinReqResp::Execute(AnsiString& Resp) {
  try {
    ResetForExecute();
    OpenSession();
    OpenConnection();
    OpenRequest();
    for (;;) {
      Send();
      Receive(Resp);
      // Must run before NeedsRedirect, which reads the status stored here, and before
      // CloseHandles, after which QueryStatusCode answers 0.
      StoreLastResult();
      if (!NeedsRedirect()) break;
      AdjustForRedirection();
      OpenConnection();
      OpenRequest();
    }
  } catch (...) {
    CloseHandles();
    throw;
  }
  CloseHandles();
}

// Does not return. The result is stored first because the message is built from
// fInternalErrorCode; only the first "%s" of the format is replaced.
void TVURuWinReqResp::Falhar(const char* Formato) {
  StoreLastResult();
  std::string msg = Formato;
  const std::size_t p = msg.find("%s");
  if (p != std::string::npos) msg.replace(p, 2, GetWinInetError(fInternalErrorCode));
  throw EVURuWinReqResp(msg);
}

// The order matters: the proxy is settled before OpenSessionHandle copies it into the client, and
// timeout and TLS version come after it because it resets both to their defaults.
void TVURuWinReqResp::OpenSession() {
  WriteLog("OpenSession, URL: " + fURL + ", Proxy: " + ProxyHostAndPort());
  CheckProxyParams();
  if (!OpenSessionHandle()) Falhar("Falha abrindo Sessão HTTP. %s");
  if (!SetConnectionTimeOut()) Falhar("Falha ajustando Timeout da Conexão. %s");
  if (!SetConnectionSSL()) Falhar("Falha ajustando SSL. %s");
}

void TVURuWinReqResp::OpenConnection() {
  WriteLog("OpenConnection, Port: " + fPort + ", Host: " + fHost);
  if (!OpenConnectionHandle()) Falhar("Falha abrindo Conexão HTTP. %s");
}

// OpenRequestHandle comes first: it sets the request flag the other steps test, and it clears the
// client certificate that SetConnectionCertificate then fills in.
void TVURuWinReqResp::OpenRequest() {
  WriteLog("OpenRequest, Method: " + fMethod + ", URI: " + fURI + ", UseSSL: " + SimNao(UseSSL()));
  if (!OpenRequestHandle()) Falhar("Falha abrindo Requisição HTTP. %s");
  if (!SetConnectionCertificate()) Falhar("Falha ajustando certificado na Conexão. %s");
  if (!SetConnectionSecurityFlags()) Falhar("Falha ajustando parâmetros de segurança na Conexão. %s");
  if (!SetProxyUser()) Falhar("Falha ajustando Usuário no Proxy. %s");
}

void TVURuWinReqResp::Send() {
  WriteLog("Send");
  if (!SetHeaderReq()) Falhar("Falha ajustando o Cabeçalho da Requisição. %s");
  const AnsiString corpo = EncodeDataToUTF8 ? TextoParaBytesUTF8(Data) : Data;
  // An earlier request of the exchange (before a redirection) was sent.
  const bool antes = fRequisicaoEnviada;
  // Set before the call so that an exception thrown inside SendData leaves it true, meaning the
  // request may have gone out. When SendData returns false the value is narrowed to what the
  // transport knows, but an earlier request already sent keeps it true.
  fRequisicaoEnviada = true;
  if (!SendData(corpo)) {
    fRequisicaoEnviada = antes || EnvioPodeTerSaido();
    Falhar("Falha Enviando a Requisição. %s");
  }
  // Headers the caller added serve one request; they are dropped once it has been sent and stay in
  // place if sending failed.
  HeaderReq.Clear();
}

void TVURuWinReqResp::Receive(AnsiString& Resp) {
  WriteLog("Receive");
  Resp.clear();
  if (!ReceiveResponse()) Falhar("Falha ao Receber Resposta. %s");
  if (!LogFile.empty()) {
    const std::string texto = JuntarLinhas(HeaderResp);
    WriteLog("  Response Header: " + std::to_string(texto.size()) + " bytes\r\n" + texto);
  }
  // One buffer is reused for all the reads, so the block size does not limit the response: 70000
  // bytes arrive as 32768, 32768 and 4464, and a fourth read returning 0 ends the loop.
  std::string bloco(kTamanhoBloco, '\0');
  for (;;) {
    const int n = ReadData(bloco.data(), kTamanhoBloco);
    WriteLog("  BytesRead: " + std::to_string(n));
    if (n < 0) Falhar("Falha ao Ler Dados da Resposta. %s");
    if (n == 0) break;
    Resp.append(bloco.data(), static_cast<std::size_t>(n));
  }
  if (!Resp.empty() && !LogFile.empty())
    WriteLog("  Response Data: " + std::to_string(Resp.size()) + " bytes\r\n" + Resp);
}

void TVURuWinReqResp::StoreLastResult() {
  fInternalErrorCode = fUltimoErro;
  fHttpResultCode = QueryStatusCode();
}

// At most ten redirections are followed. An eleventh redirecting answer, like a 3xx code not
// listed here, is handed to the caller as the final response.
bool TVURuWinReqResp::NeedsRedirect() {
  const int s = fHttpResultCode;
  return (s == 301 || s == 302 || s == 303 || s == 307) && fRedirecionamentos < 10;
}

void TVURuWinReqResp::AdjustForRedirection() {
  ++fRedirecionamentos;
  WriteLog("AdjustForRedirection - " + std::to_string(fRedirecionamentos));
  std::string local;
  for (const std::string& l : HeaderResp)
    if (ComecaSemCaixa(l, "Location:")) {
      local = Trim(l.substr(l.find(':') + 1));
      break;
    }
  const std::size_t pv = local.find(';');
  if (pv != std::string::npos) local = Trim(local.substr(0, pv));
  WriteLog("  Location: " + local);
  const bool absoluta = local.rfind("//", 0) == 0 || local.find("://") != std::string::npos ||
                        ComecaSemCaixa(local, "www.");
  if (absoluta) {
    // A location starting with "//" names a host but no protocol, so it takes the protocol of the
    // current URL.
    SetURL(local.rfind("//", 0) == 0 ? fProt + ":" + local : local);
  } else {
    const std::size_t ultima = fURL.rfind('/');
    SetURL(fURL.substr(0, ultima == std::string::npos ? 0 : ultima + 1) + local);
  }
  // The redirected request carries no body.
  Data.clear();
  HeaderReq.Clear();
  HeaderResp.Clear();
  MimeType = "text/html";
  // A 303 turns any method into GET, while 301 and 302 do so only for POST. A 307 meets neither
  // test and keeps its method.
  if (fMethod != "GET" && (fHttpResultCode == 303 || (fMethod == "POST" && (fHttpResultCode == 301 ||
                                                                            fHttpResultCode == 302))))
    fMethod = "GET";
}

bool TVURuWinReqResp::FindIEProxy(std::string& Texto) {
  // The user's proxy setting on this platform: the proxy variables of the
  // session, the one of the request's scheme first.
  const char* nomes[] = {UseSSL() ? "https_proxy" : "http_proxy", UseSSL() ? "HTTPS_PROXY" : "HTTP_PROXY",
                         "http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"};
  // A variable that is set but empty counts as unset, and the search goes on. For plain http the
  // first two names are the same as the next two, so the repeat changes nothing.
  for (const char* n : nomes) {
    const char* v = std::getenv(n);
    if (v && *v) {
      Texto = v;
      return true;
    }
  }
  return false;
}

// A proxy set by the caller wins over the environment. One found in the environment is stored in
// ProxyHost and ProxyPort, so later exchanges of this object use it without searching again.
void TVURuWinReqResp::CheckProxyParams() {
  std::string texto;
  if (ProxyHost.empty() && FindIEProxy(texto)) {
    // The log never shows a password that came with the setting.
    WriteLog("  FindIEProxy: " + MascararCredenciaisURL(texto));
    std::string host, porta, usuario, senha;
    InterpretarListaProxy(texto, host, porta, usuario, senha);
    ProxyHost = host;
    ProxyPort = porta;
  }
  WriteLog("  CheckProxyParams: " + ProxyHostAndPort());
}

std::string TVURuWinReqResp::BuildRequestHeaders() {
  // The port is written only when it is not the scheme's own: https on 443 gives "Host: h", https
  // on 8443 gives "Host: h:8443".
  const bool portaPadrao = (UseSSL() && fPort == "443") || (!UseSSL() && fPort == "80");
  const std::string host = "Host: " + fHost + (portaPadrao ? std::string() : ":" + fPort);
  if (!MimeType.empty())
    HeaderReq.AddHeader("Content-Type", MimeType + (Charsets.empty() ? std::string() : "; charset=" + Charsets));
  if (!Charsets.empty()) HeaderReq.AddHeader("Accept-Charset", Charsets);
  if (!SOAPAction.empty()) {
    std::string acao;
    // A quote inside the action is doubled before the whole is quoted: a"b goes out as "a""b".
    for (char c : SOAPAction) {
      acao += c;
      if (c == '"') acao += '"';
    }
    HeaderReq.AddHeader("SOAPAction", "\"" + acao + "\"");
  }
  std::string r = host + "\r\n";
  for (const std::string& l : HeaderReq)
    if (!ComecaSemCaixa(l, "Host:")) r += l + "\r\n";  // exactly one Host line
  return r;
}

// A cleared session flag is the only sign of an abort, so this may be called only between
// OpenSessionHandle and CloseHandles; outside that span it throws.
void TVURuWinReqResp::CheckAborted() {
  if (!HasSession()) throw EVURuWinReqResp("Conexão foi abortada");
}

void TVURuWinReqResp::WriteLog(const std::string& Texto) {
  if (LogFile.empty()) return;
  try {
    AnexarLinhaLog(LogFile, FormatDateTime("hh:nn:ss:zzz", Now()) + " - " + Texto);
  } catch (...) {
    // A log that cannot be written never stops an exchange.
  }
}

// ---- Over libcurl ----

TVURuCurlReqResp::TVURuCurlReqResp(std::string Agente, bool RestringeTLS, bool CabecalhoNoEnvio)
    : fAgente(std::move(Agente)),
      fRestringeTLS(RestringeTLS),
      fCabecalhoNoEnvio(CabecalhoNoEnvio),
      fHTTP(std::make_unique<THTTPSend>()) {}

TVURuCurlReqResp::~TVURuCurlReqResp() {
  Abortar();
  // The token's key belongs to this object and is freed here or in ResetForExecute; the key in
  // CertContext is only borrowed. Freeing null does nothing.
  EVP_PKEY_free(fChaveToken);
}

// Records the error and returns false, so a step can fail with a single return and Falhar finds
// the code and the text afterwards.
bool TVURuCurlReqResp::Falhou(int Codigo, const std::string& Texto) {
  fUltimoErro = Codigo;
  fTextoUltimoErro = Texto;
  return false;
}

void TVURuCurlReqResp::ErroDoTransporte() {
  fUltimoErro = CodigoErroPlataforma(fHTTP->LastError, fHTTP->ResultadoVerificacaoSSL);
  // The platform has its own words for the codes of its table; curl's text is
  // kept for the failures that have none.
  fTextoUltimoErro = fUltimoErro == kERRO_INTERNO ? fHTTP->LastErrorDesc : std::string();
}

int TVURuCurlReqResp::QueryStatusCode() { return fRequisicao ? fStatus : 0; }

// The token's key lives for one exchange: redirections reuse it, and the next exchange obtains it
// anew. The client is replaced under the lock because Abortar uses the same pointer from another
// thread.
void TVURuCurlReqResp::ResetForExecute() {
  TVURuWinReqResp::ResetForExecute();
  std::lock_guard<std::mutex> g(fTrava);
  // A client that was aborted may still hold the abort for its next request.
  if (fAbortado) fHTTP = std::make_unique<THTTPSend>();
  fAbortado = false;
  EVP_PKEY_free(fChaveToken);
  fChaveToken = nullptr;
  fUltimoErro = 0;
  fTextoUltimoErro.clear();
}

bool TVURuCurlReqResp::OpenSessionHandle() {
  if (!TVURuWinReqResp::OpenSessionHandle()) return false;
  std::lock_guard<std::mutex> g(fTrava);
  THTTPSend& h = *fHTTP;
  h.UserAgent = fAgente;
  h.Protocol = "1.1";
  h.ProxyHost = ProxyHost;
  h.ProxyPort = StrToIntDef(ProxyPort, 0) != 0 ? ProxyPort : std::string();
  // The client is reused between exchanges, so credentials from an earlier one are removed here;
  // SetProxyUser puts the current ones in later.
  h.ProxyUser.clear();
  h.ProxyPass.clear();
  // The server is verified as the platform would: the system's roots and the
  // trusted-authorities folder beside the program.
  h.CAPasta = PastaCertificadosAC();
  h.VersaoTLS = vtlsPadrao;
  h.Timeout = 0;
  h.ConnectTimeout = 0;
  fSessao = true;
  return true;
}

bool TVURuCurlReqResp::OpenConnectionHandle() {
  if (!TVURuWinReqResp::OpenConnectionHandle()) return false;
  // Nothing is connected yet: the flag only records that the step was done, and the network is
  // first used inside SendData.
  fConexao = true;
  return true;
}

bool TVURuCurlReqResp::OpenRequestHandle() {
  if (!TVURuWinReqResp::OpenRequestHandle()) return false;
  if (!fConexao) return Falhou(kERRO_INTERNO);
  fRequisicao = true;
  fStatus = 0;
  fCabecalhos.clear();
  fCabecalhosResposta.Clear();
  fCorpo.clear();
  fLido = 0;
  fFalhaNaResposta = false;
  // The client may still point to a key that ResetForExecute has freed, so these are cleared
  // before the client can run again. An exchange without a certificate then presents none.
  fHTTP->CertificadoCliente = nullptr;
  fHTTP->ChaveCliente = nullptr;
  fHTTP->CadeiaCliente.clear();
  return true;
}

bool TVURuCurlReqResp::SetConnectionTimeOut() {
  if (!TVURuWinReqResp::SetConnectionTimeOut()) return false;
  // A TimeOut of zero or less leaves both limits at the 0 that OpenSessionHandle set.
  if (TimeOut > 0) {
    fHTTP->ConnectTimeout = TimeOut;
    fHTTP->Timeout = TimeOut;
  }
  return true;
}

bool TVURuCurlReqResp::SetConnectionSSL() {
  if (!TVURuWinReqResp::SetConnectionSSL()) return false;
  if (fRestringeTLS && UseSSL()) {
    switch (SSLType) {
      case LT_TLSv1: fHTTP->VersaoTLS = vtlsTLSv1_0; break;
      case LT_TLSv1_1: fHTTP->VersaoTLS = vtlsTLSv1_1; break;
      case LT_TLSv1_2: fHTTP->VersaoTLS = vtlsTLSv1_2; break;
      // LT_all and the other values keep the default version set by OpenSessionHandle.
      default: break;
    }
  }
  return true;
}

// A key already loaded is preferred and the token is asked only when there is none. A certificate
// with no key from either source fails here, before anything is sent.
bool TVURuCurlReqResp::SetConnectionCertificate() {
  if (!TVURuWinReqResp::SetConnectionCertificate()) return false;
  if (!UseCertificate()) return true;
  if (!CertContext->Cert) return Falhou(kERRO_INTERNO);
  EVP_PKEY* chave = CertContext->Chave;
  if (!chave && CertContext->Token) {
    // A token's key signs on the token; it is reached once per exchange.
    if (!fChaveToken) fChaveToken = token_pkcs11::ChavePrivada(*CertContext->Token);
    chave = fChaveToken;
  }
  if (!chave) return Falhou(kERRO_CERTIFICADO_SEM_CHAVE);
  fHTTP->CertificadoCliente = CertContext->Cert;
  fHTTP->ChaveCliente = chave;
  fHTTP->CadeiaCliente = CertContext->Outros;
  return true;
}

bool TVURuCurlReqResp::SetConnectionSecurityFlags() {
  // The server's certificate stays checked: nothing to relax.
  return TVURuWinReqResp::SetConnectionSecurityFlags();
}

bool TVURuCurlReqResp::SetProxyUser() {
  if (!TVURuWinReqResp::SetProxyUser()) return false;
  // The credentials go to the proxy only, never to the server.
  if (!Trim(ProxyUser).empty()) {
    fHTTP->ProxyUser = ProxyUser;
    if (!Trim(ProxyPass).empty()) fHTTP->ProxyPass = ProxyPass;
  }
  return true;
}

bool TVURuCurlReqResp::SetHeaderReq() {
  if (!TVURuWinReqResp::SetHeaderReq()) return false;
  // The header text is built either here or in SendData, as fCabecalhoNoEnvio says. Both points
  // come before Send clears HeaderReq.
  if (!fCabecalhoNoEnvio) fCabecalhos = BuildRequestHeaders();
  return true;
}

// Does the whole transfer, response included. The client's Headers and Document carry the request
// in and the response out, so they are filled before the call and emptied into this object's
// buffers after it.
bool TVURuCurlReqResp::SendData(const AnsiString& Body) {
  if (!TVURuWinReqResp::SendData(Body)) return false;
  if (fCabecalhoNoEnvio) fCabecalhos = BuildRequestHeaders();
  THTTPSend& h = *fHTTP;
  h.Headers.Clear();
  h.Document = Body;
  TStringList linhas;
  linhas.SetText(fCabecalhos);
  for (const std::string& l : linhas)
    if (!Trim(l).empty()) h.Headers.Add(l);
  {
    std::lock_guard<std::mutex> g(fTrava);
    // Checking and setting the running flag under one lock leaves no gap: an Abortar either came
    // before and makes this throw, or comes after, sees the flag and stops the client itself.
    CheckAborted();  // an Abortar that came before the client runs
    fEmExecucao = true;
  }
  // Runs without the lock; holding it would make Abortar wait for the very transfer it is meant to
  // stop.
  const bool ok = h.HTTPMethod(Method(), URL());
  {
    std::lock_guard<std::mutex> g(fTrava);
    fEmExecucao = false;
  }
  if (!ok) {
    CheckAborted();  // an exchange ended by Abortar says so
    ErroDoTransporte();
    // Written to the server and then lost (a stall, a reset): the platform
    // reports it while waiting for the answer.
    if (h.RequisicaoEnviada && fUltimoErro != kERRO_CANAL_SEGURO && fUltimoErro != kERRO_CA_INVALIDA &&
        fUltimoErro != kERRO_CERTIFICADO_SERVIDOR && fUltimoErro != kERRO_CHAVE_CERTIFICADO) {
      // The error is set aside and the send counts as done, so Send raises nothing and
      // ReceiveResponse restores the code and fails instead. A timeout after the request was
      // written thus reads "Falha ao Receber Resposta". TLS and certificate errors are excluded
      // above and stay failures of sending.
      fFalhaNaResposta = true;
      fErroAdiado = fUltimoErro;
      fTextoAdiado = fTextoUltimoErro;
      fUltimoErro = 0;
      fTextoUltimoErro.clear();
      return true;
    }
    return false;
  }
  fStatus = h.ResultCode;
  fCabecalhosResposta = h.Headers;
  fCorpo.swap(h.Document);
  h.Document.clear();
  fLido = 0;
  return true;
}

bool TVURuCurlReqResp::EnvioPodeTerSaido() const { return fHTTP->RequisicaoEnviada; }

bool TVURuCurlReqResp::ReceiveResponse() {
  if (!TVURuWinReqResp::ReceiveResponse()) return false;
  if (fFalhaNaResposta) return Falhou(fErroAdiado, fTextoAdiado);
  HeaderResp.Clear();
  for (const std::string& l : fCabecalhosResposta) HeaderResp.Add(l);
  return true;
}

// Hands out the stored body from fLido on. fLido does not pass the body's size, so the subtraction
// cannot wrap, and once all is read n is 0, which ends Receive's loop.
int TVURuCurlReqResp::ReadData(char* Buffer, int Size) {
  if (TVURuWinReqResp::ReadData(Buffer, Size) < 0) return -1;
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(Size), fCorpo.size() - fLido);
  std::memcpy(Buffer, fCorpo.data() + fLido, n);
  fLido += n;
  return static_cast<int>(n);
}

// Clears the flags and the stored body; the client itself is kept for the next exchange. The body
// and its read position are reset together so that fLido stays within the body.
void TVURuCurlReqResp::CloseHandles() {
  fRequisicao = false;
  fConexao = false;
  fSessao = false;
  fCorpo.clear();
  fLido = 0;
}

void TVURuCurlReqResp::Abortar() {
  // Only what another thread may touch: the session flag and the client's
  // abort. The running exchange cleans up its own state when it fails.
  std::lock_guard<std::mutex> g(fTrava);
  // Enough to stop an exchange that is between steps, as the next CheckAborted throws. A transfer
  // already running does not look at this flag, so the client has to be told as well.
  fSessao = false;
  if (fEmExecucao) {
    fHTTP->Abortar();
    // Makes ResetForExecute start the next exchange with a new client.
    fAbortado = true;
  }
}
