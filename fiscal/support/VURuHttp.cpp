#include "VURuHttp.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "VURuUtilTexto.h"
#include "VURuXmlTexto.h"

namespace {

void IniciarCurl() {
  static std::once_flag uma;
  std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

TVURuCursorOcupado& HookCursor() {
  static TVURuCursorOcupado hook;
  return hook;
}

// Shows the busy cursor while it lives, so the old one comes back on every exit.
struct CursorOcupado {
  CursorOcupado() { if (HookCursor()) HookCursor()(true); }
  ~CursorOcupado() { if (HookCursor()) HookCursor()(false); }
};

std::string SemQuebra(const char* p, std::size_t n) {
  while (n > 0 && (p[n - 1] == '\r' || p[n - 1] == '\n')) --n;
  return std::string(p, n);
}

int DecodificarHexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string DecodificarPercentual(const std::string& s) {
  std::string r;
  r.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    int a, b;
    if (s[i] == '%' && i + 2 < s.size() &&
        (a = DecodificarHexa(s[i + 1])) >= 0 && (b = DecodificarHexa(s[i + 2])) >= 0) {
      r.push_back(static_cast<char>(a * 16 + b));
      i += 2;
    } else {
      r.push_back(s[i]);
    }
  }
  return r;
}

}  // namespace

// ---- THTTPSend ----

// A libcurl handle of the process's pool with what its sockets need. The handle
// keeps its connections (and their TLS sessions) open between requests, so the
// next request to the same peer, from whichever client object, skips the TCP and
// TLS handshakes. The socket callbacks live as long as the connections they
// opened, so they point at this entry, never at a client object.
struct ConexaoCurl {
  CURL* curl = nullptr;
  // What the TLS of the last request depended on beyond libcurl's own checks
  // (the trust store and client certificate put in by the context callback):
  // a request with other settings does not take over its connections.
  std::string perfilTLS;
  // Abortar comes from another thread: the open sockets are shut down under the
  // lock so a blocked read wakes at once.
  std::mutex travaSockets;
  std::vector<curl_socket_t> sockets;
};

namespace {

// The handles not in use, the last used on top. Never freed: a detached send
// thread may still hand one back while the program ends. A process forked from
// the one that opened them leaves them alone (their sockets and TLS state are
// the parent's: one write from the child would break the parent's connection)
// and opens its own.
struct PoolCurl {
  std::mutex trava;
  pid_t dono = getpid();
  std::vector<ConexaoCurl*> livres;
};

PoolCurl& Pool() {
  static PoolCurl* p = new PoolCurl;
  return *p;
}

ConexaoCurl* TomarConexao() {
  PoolCurl& p = Pool();
  {
    std::lock_guard<std::mutex> g(p.trava);
    if (p.dono != getpid()) {
      p.livres.clear();  // the parent's, left as they are
      p.dono = getpid();
    }
    if (!p.livres.empty()) {
      ConexaoCurl* c = p.livres.back();
      p.livres.pop_back();
      return c;
    }
  }
  auto* c = new ConexaoCurl;
  c->curl = curl_easy_init();
  return c;
}

void DevolverConexao(ConexaoCurl* c, pid_t Dono) {
  PoolCurl& p = Pool();
  std::lock_guard<std::mutex> g(p.trava);
  if (p.dono == Dono) p.livres.push_back(c);
}

}  // namespace

struct THTTPSend::Impl {
  // The pool's handle while a request runs (under travaConexao for Abortar).
  std::mutex travaConexao;
  ConexaoCurl* conexao = nullptr;
  char erro[CURL_ERROR_SIZE] = {};
  // Filled by the callbacks while a request runs.
  THttpHeader respHeaders;
  AnsiString respBody;
  int status = 0;
  std::string statusText;
  TStringList* cookies = nullptr;
  std::string caFile;
  std::vector<std::string> caPasta;  // the PEM files of CAPasta, read before the request
  X509* certCliente = nullptr;
  EVP_PKEY* chaveCliente = nullptr;
  std::vector<X509*> cadeiaCliente;
  // The request's body as libcurl reads it, and how much of it went out.
  const char* corpo = nullptr;
  std::size_t tamCorpo = 0, lidoCorpo = 0;
  bool corpoEntregue = false;
  // Read by the progress callback; set by Abortar from another thread.
  std::atomic<bool> abortado{false};
};

namespace {

size_t EscreverCorpo(char* p, size_t tam, size_t n, void* ud) {
  static_cast<THTTPSend::Impl*>(ud)->respBody.append(p, tam * n);
  return tam * n;
}

size_t LerCabecalho(char* p, size_t tam, size_t n, void* ud) {
  auto* im = static_cast<THTTPSend::Impl*>(ud);
  std::string linha = SemQuebra(p, tam * n);
  if (linha.compare(0, 5, "HTTP/") == 0) {
    // A new status line (100 Continue, a proxy's CONNECT answer, the final one):
    // only the last answer's headers count.
    im->respHeaders.Clear();
    im->status = 0;
    im->statusText.clear();
    std::size_t a = linha.find(' ');
    if (a != std::string::npos) {
      std::size_t b = linha.find(' ', a + 1);
      im->status = std::atoi(linha.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1).c_str());
      if (b != std::string::npos) im->statusText = Trim(linha.substr(b + 1));
    }
  } else if (!linha.empty()) {
    im->respHeaders.Add(linha);
    if (linha.size() > 11 && SameText(linha.substr(0, 11), "Set-Cookie:")) {
      std::string c = Trim(linha.substr(11));
      std::size_t fim = c.find(';');
      if (fim != std::string::npos) c.resize(fim);
      std::size_t eq = c.find('=');
      if (eq != std::string::npos && eq > 0) {
        std::string nome = Trim(c.substr(0, eq)), valor = Trim(c.substr(eq + 1));
        int i = im->cookies->IndexOfName(nome);
        if (i >= 0) im->cookies->Delete(i);
        im->cookies->Add(nome + "=" + valor);
      }
    }
  }
  return tam * n;
}

// Adds the configured CA file and folder to the trust store curl filled from the
// system's bundle: the peer is still verified, against all of them.
CURLcode AjustarContextoSSL(CURL*, void* ctx, void* ud) {
  auto* im = static_cast<THTTPSend::Impl*>(ud);
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ctx));
  if (!store) return CURLE_SSL_CACERT_BADFILE;
  if (!im->caFile.empty() && X509_STORE_load_file(store, im->caFile.c_str()) != 1) return CURLE_SSL_CACERT_BADFILE;
  for (const std::string& arq : im->caPasta)
    if (X509_STORE_load_file(store, arq.c_str()) != 1) return CURLE_SSL_CACERT_BADFILE;
  if (im->certCliente) {
    SSL_CTX* sc = static_cast<SSL_CTX*>(ctx);
    if (SSL_CTX_use_certificate(sc, im->certCliente) != 1) return CURLE_SSL_CERTPROBLEM;
    if (!im->chaveCliente || SSL_CTX_use_PrivateKey(sc, im->chaveCliente) != 1) return CURLE_SSL_CERTPROBLEM;
    for (X509* c : im->cadeiaCliente)
      if (c && SSL_CTX_add1_chain_cert(sc, c) != 1) return CURLE_SSL_CERTPROBLEM;
  }
  return CURLE_OK;
}

std::vector<std::string> ArquivosPEM(const std::string& Pasta) {
  std::vector<std::string> r;
  if (Pasta.empty()) return r;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(Pasta, ec)) {
    if (!e.is_regular_file(ec)) continue;
    const std::string ext = LowerCase(e.path().extension().string());
    if (ext == ".pem" || ext == ".crt" || ext == ".cer") r.push_back(e.path().string());
  }
  std::sort(r.begin(), r.end());
  return r;
}

curl_socket_t AbrirSocket(void* ud, curlsocktype, curl_sockaddr* end) {
  auto* im = static_cast<ConexaoCurl*>(ud);
  const curl_socket_t s = socket(end->family, end->socktype | SOCK_CLOEXEC, end->protocol);
  if (s == CURL_SOCKET_BAD) return s;
  std::lock_guard<std::mutex> g(im->travaSockets);
  im->sockets.push_back(s);
  return s;
}

int FecharSocket(void* ud, curl_socket_t s) {
  auto* im = static_cast<ConexaoCurl*>(ud);
  {
    std::lock_guard<std::mutex> g(im->travaSockets);
    im->sockets.erase(std::remove(im->sockets.begin(), im->sockets.end(), s), im->sockets.end());
  }
  return close(s);
}

// The body is handed to libcurl piece by piece; once any of it went out, a
// rewind is refused. libcurl rewinds to send the request again on a fresh
// connection when a kept one died before its answer: the peer may have taken
// the request already, so it fails instead and is reported as sent.
size_t LerCorpo(char* p, size_t tam, size_t n, void* ud) {
  auto* im = static_cast<THTTPSend::Impl*>(ud);
  const std::size_t k = std::min(tam * n, im->tamCorpo - im->lidoCorpo);
  std::memcpy(p, im->corpo + im->lidoCorpo, k);
  im->lidoCorpo += k;
  if (k > 0) im->corpoEntregue = true;
  return k;
}

int RebobinarCorpo(void* ud, curl_off_t pos, int origem) {
  auto* im = static_cast<THTTPSend::Impl*>(ud);
  if (im->corpoEntregue || pos != 0 || origem != SEEK_SET) return CURL_SEEKFUNC_FAIL;
  im->lidoCorpo = 0;
  return CURL_SEEKFUNC_OK;
}

// What the TLS of a request depends on that libcurl does not compare when it
// picks a kept connection: the extra trust and a client certificate given as
// objects. The PFX bytes and password go in as a digest only.
std::string PerfilTLS(const THTTPSend& h, const std::vector<std::string>& caPasta, bool certDeContexto) {
  std::string r = h.CAFile + '\n';
  for (const std::string& a : caPasta) r += a + '\n';
  if (certDeContexto) {
    char ptr[64];
    std::snprintf(ptr, sizeof ptr, "%p/%p", static_cast<void*>(h.CertificadoCliente),
                  static_cast<void*>(h.ChaveCliente));
    r += ptr;
    for (X509* c : h.CadeiaCliente) {
      std::snprintf(ptr, sizeof ptr, "/%p", static_cast<void*>(c));
      r += ptr;
    }
  } else if (!h.PFX.empty()) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (ctx && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1 &&
        EVP_DigestUpdate(ctx, h.PFX.data(), h.PFX.size()) == 1 &&
        EVP_DigestUpdate(ctx, h.PFXSenha.data(), h.PFXSenha.size()) == 1 && EVP_DigestFinal_ex(ctx, md, &n) == 1)
      r.append(reinterpret_cast<const char*>(md), n);
    else
      r += "?";  // no digest: never the same as an earlier one
    EVP_MD_CTX_free(ctx);
  }
  r += '\n' + std::to_string(static_cast<int>(h.VersaoTLS));
  return r;
}

int Progresso(void* ud, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<THTTPSend::Impl*>(ud)->abortado.load() ? 1 : 0;
}

long VersaoCurl(TVURuVersaoTLS v) {
  switch (v) {
    // The minimum and the maximum: exactly that version.
    case vtlsTLSv1_0: return long{CURL_SSLVERSION_TLSv1_0} | long{CURL_SSLVERSION_MAX_TLSv1_0};
    case vtlsTLSv1_1: return long{CURL_SSLVERSION_TLSv1_1} | long{CURL_SSLVERSION_MAX_TLSv1_1};
    case vtlsTLSv1_2: return long{CURL_SSLVERSION_TLSv1_2} | long{CURL_SSLVERSION_MAX_TLSv1_2};
    case vtlsTLSv1_3: return long{CURL_SSLVERSION_TLSv1_3} | long{CURL_SSLVERSION_MAX_TLSv1_3};
    default: return CURL_SSLVERSION_TLSv1_2;
  }
}

}  // namespace

THTTPSend::THTTPSend() : fImpl(std::make_unique<Impl>()) {
  IniciarCurl();
  fImpl->cookies = &Cookies;
  Headers.LineBreak = "\r\n";
}

THTTPSend::~THTTPSend() = default;

void THTTPSend::Clear() {
  RangeStart = RangeEnd = 0;
  Document.clear();
  Headers.Clear();
  MimeType = "text/html";
}

void THTTPSend::Abortar() {
  Impl& im = *fImpl;
  im.abortado = true;
  std::lock_guard<std::mutex> g(im.travaConexao);
  if (!im.conexao) return;
  std::lock_guard<std::mutex> gs(im.conexao->travaSockets);
  for (curl_socket_t s : im.conexao->sockets) shutdown(s, SHUT_RDWR);
}

bool THTTPSend::HTTPMethod(const std::string& Method, const std::string& URL) {
  Impl& im = *fImpl;
  ResultCode = 0;
  ResultString.clear();
  LastError = 0;
  LastErrorDesc.clear();
  DescricaoErro.clear();
  ResultadoVerificacaoSSL = 0;
  RequisicaoEnviada = false;
  if (im.abortado.exchange(false)) {
    LastError = CURLE_ABORTED_BY_CALLBACK;
    LastErrorDesc = curl_easy_strerror(CURLE_ABORTED_BY_CALLBACK);
    DescricaoErro = LastErrorDesc;
    return false;
  }
  ConexaoCurl* conexao = TomarConexao();
  CURL* c = conexao->curl;
  if (!c) {
    delete conexao;
    LastError = CURLE_FAILED_INIT;
    LastErrorDesc = curl_easy_strerror(CURLE_FAILED_INIT);
    DescricaoErro = LastErrorDesc;
    return false;
  }
  {
    std::lock_guard<std::mutex> g(im.travaConexao);
    im.conexao = conexao;
  }
  // The handle goes back to the pool however the request ends.
  struct Devolucao {
    Impl& im;
    ConexaoCurl* c;
    pid_t dono;
    ~Devolucao() {
      {
        std::lock_guard<std::mutex> g(im.travaConexao);
        im.conexao = nullptr;
      }
      DevolverConexao(c, dono);
    }
  } devolucao{im, conexao, getpid()};
  // A reset keeps the handle's open connections and TLS sessions.
  curl_easy_reset(c);
  im.respHeaders.Clear();
  im.respBody.clear();
  im.status = 0;
  im.statusText.clear();
  im.erro[0] = '\0';
  im.caFile = CAFile;
  im.caPasta = ArquivosPEM(CAPasta);
  const bool certDeContexto = PFX.empty() && CertificadoCliente;
  im.certCliente = certDeContexto ? CertificadoCliente : nullptr;
  im.chaveCliente = certDeContexto ? ChaveCliente : nullptr;
  im.cadeiaCliente = certDeContexto ? CadeiaCliente : std::vector<X509*>{};
  std::string perfil = PerfilTLS(*this, im.caPasta, certDeContexto);
  if (perfil != conexao->perfilTLS) {
    curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
    conexao->perfilTLS.swap(perfil);
  }

  curl_easy_setopt(c, CURLOPT_URL, URL.c_str());
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, im.erro);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // Redirects are followed by the component, which decides the method of each.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_USERAGENT, UserAgent.c_str());
  if (Protocol == "1.1") curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, AbrirSocket);
  curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, conexao);
  curl_easy_setopt(c, CURLOPT_CLOSESOCKETFUNCTION, FecharSocket);
  curl_easy_setopt(c, CURLOPT_CLOSESOCKETDATA, conexao);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progresso);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &im);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, EscreverCorpo);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &im);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, LerCabecalho);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &im);
  // Peers are verified (libcurl's defaults, stated so no later edit loses them)
  // against the system bundle plus CAFile and CAPasta; TLS 1.2 at least unless
  // a version was asked for.
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_SSLVERSION, VersaoCurl(VersaoTLS));
  if (!CAFile.empty() || !im.caPasta.empty() || im.certCliente) {
    curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, AjustarContextoSSL);
    curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, &im);
  }
  if (!PFX.empty()) {
    // libcurl copies the bytes (CURL_BLOB_COPY) and parses them in the handshake.
    curl_blob pfx{const_cast<char*>(PFX.data()), PFX.size(), CURL_BLOB_COPY};
    curl_easy_setopt(c, CURLOPT_SSLCERT_BLOB, &pfx);
    curl_easy_setopt(c, CURLOPT_SSLCERTTYPE, "P12");
    curl_easy_setopt(c, CURLOPT_KEYPASSWD, PFXSenha.c_str());
  }
  if (Timeout > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(Timeout));
  if (ConnectTimeout > 0) curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(ConnectTimeout));

  // Only the proxy of the settings is used; an empty one also keeps libcurl from
  // taking one from the environment behind the component's back.
  if (!ProxyHost.empty()) {
    curl_easy_setopt(c, CURLOPT_PROXY, ProxyHost.c_str());
    if (!ProxyPort.empty()) curl_easy_setopt(c, CURLOPT_PROXYPORT, std::atol(ProxyPort.c_str()));
    if (!ProxyUser.empty()) {
      curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, ProxyUser.c_str());
      curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, ProxyPass.c_str());
    }
  } else {
    curl_easy_setopt(c, CURLOPT_PROXY, "");
  }

  const bool temCorpo = !Document.empty();
  if (Method == "GET") {
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  } else if (Method == "HEAD") {
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  } else {
    if (Method != "POST") curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, Method.c_str());
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(Document.size()));
    im.corpo = Document.data();
    im.tamCorpo = Document.size();
    im.lidoCorpo = 0;
    im.corpoEntregue = false;
    curl_easy_setopt(c, CURLOPT_READFUNCTION, LerCorpo);
    curl_easy_setopt(c, CURLOPT_READDATA, &im);
    curl_easy_setopt(c, CURLOPT_SEEKFUNCTION, RebobinarCorpo);
    curl_easy_setopt(c, CURLOPT_SEEKDATA, &im);
  }

  curl_slist* lista = nullptr;
  bool temContentType = false;
  for (const std::string& h : Headers) {
    if (Trim(h).empty()) continue;
    if (h.size() >= 13 && SameText(h.substr(0, 13), "Content-Type:")) temContentType = true;
    lista = curl_slist_append(lista, h.c_str());
  }
  if (!temContentType && (temCorpo || (Method != "GET" && Method != "HEAD")))
    lista = curl_slist_append(lista, ("Content-Type: " + MimeType).c_str());
  // No "Expect: 100-continue" round trip before larger bodies.
  lista = curl_slist_append(lista, "Expect:");
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, lista);

  std::string cookie;
  for (const std::string& k : Cookies) {
    if (k.empty()) continue;
    if (!cookie.empty()) cookie += "; ";
    cookie += k;
  }
  if (!cookie.empty()) curl_easy_setopt(c, CURLOPT_COOKIE, cookie.c_str());

  std::string faixa;
  if (RangeStart > 0 || RangeEnd > 0) {
    faixa = std::to_string(RangeStart) + "-" + (RangeEnd > 0 ? std::to_string(RangeEnd) : std::string());
    curl_easy_setopt(c, CURLOPT_RANGE, faixa.c_str());
  }

  CURLcode rc = curl_easy_perform(c);
  curl_slist_free_all(lista);
  im.abortado = false;
  if (!PFX.empty()) {
    // The copies libcurl keeps of the certificate and its password go with the
    // request, not with the handle.
    curl_easy_setopt(c, CURLOPT_SSLCERT_BLOB, nullptr);
    curl_easy_setopt(c, CURLOPT_KEYPASSWD, nullptr);
  }

  long verificacao = 0, enviados = 0;
  curl_easy_getinfo(c, CURLINFO_SSL_VERIFYRESULT, &verificacao);
  curl_easy_getinfo(c, CURLINFO_REQUEST_SIZE, &enviados);
  ResultadoVerificacaoSSL = verificacao;
  RequisicaoEnviada = enviados > 0 || im.corpoEntregue;
  im.corpo = nullptr;
  im.tamCorpo = im.lidoCorpo = 0;
  im.corpoEntregue = false;
  im.certCliente = nullptr;
  im.chaveCliente = nullptr;
  im.cadeiaCliente.clear();
  Headers = im.respHeaders;
  Document.swap(im.respBody);
  im.respBody.clear();
  if (rc != CURLE_OK) {
    LastError = static_cast<int>(rc);
    LastErrorDesc = curl_easy_strerror(rc);
    if (im.erro[0]) LastErrorDesc += std::string(": ") + im.erro;
    DescricaoErro = DescricaoFalhaTransporte(LastError, verificacao, URL);
    if (DescricaoErro.empty()) DescricaoErro = LastErrorDesc;
    ResultCode = 0;
    ResultString.clear();
    return false;
  }
  long code = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
  ResultCode = im.status ? im.status : static_cast<int>(code);
  ResultString = im.statusText;
  return true;
}

// ---- TVURuHTTP ----

void DefinirCursorOcupado(TVURuCursorOcupado Hook) { HookCursor() = std::move(Hook); }

TVURuHTTP::TVURuHTTP(TComponent* AOwner) : TVURuComponent(AOwner), fHTTPSend(std::make_unique<THTTPSend>()) {}

TVURuHTTP::~TVURuHTTP() = default;

void TVURuHTTP::HTTPGet(const std::string& AURL) {
  fHTTPSend->Clear();
  HTTPMethod("GET", AURL);
}

void TVURuHTTP::HTTPPost(const std::string& AURL) { HTTPMethod("POST", AURL); }

void TVURuHTTP::HTTPPost(const std::string& AURL, const AnsiString& APostData) {
  fHTTPSend->Clear();
  fHTTPSend->Document = APostData;
  HTTPPost(AURL);
}

void TVURuHTTP::HTTPPut(const std::string& AURL) { HTTPMethod("PUT", AURL); }

void TVURuHTTP::HTTPMethod(const std::string& Method, const std::string& AURL) {
  CursorOcupado cursor;
  THTTPSend& h = *fHTTPSend;
  RespHTTP.Clear();
  fURL = AURL;
  h.Headers.Add("Accept-Charset: utf-8;q=*;q=0.7");
  if (OnAntesAbrirHTTP) OnAntesAbrirHTTP(fURL);
  if (TimeOut > 0) {
    h.Timeout = TimeOut;
    h.ConnectTimeout = TimeOut;
  }
  const std::string cabecalhos = h.Headers.Text();

  h.HTTPMethod(Method, fURL);
  for (int redirecoes = 0; redirecoes <= 10; ++redirecoes) {
    const int st = h.ResultCode;
    if (st != 301 && st != 302 && st != 303 && st != 307) break;
    std::string loc = GetHeaderValue("Location:");
    std::size_t pv = loc.find(';');
    if (pv != std::string::npos) loc.resize(pv);
    loc = Trim(loc);
    fURL = URLAbsoluta(loc) ? loc : CaminhoBaseURL(fURL) + loc;
    h.Clear();
    h.Headers.SetText(cabecalhos);
    // 303 always, and 301/302 after a POST, go on as GET (as browsers do); the
    // body is never sent again.
    const bool get = st == 303 || ((st == 301 || st == 302) && Method == "POST");
    h.HTTPMethod(get ? "GET" : Method, fURL);
  }

  LerResposta();
  if (h.ResultCode != 200) {
    const std::string resposta =
        BytesAnsiParaTexto(AjustarTextoColunas(TextoParaBytesAnsi(RespHTTP.Text()), 80, 20));
    throw EVURuHTTPError("Erro HTTP: " + std::to_string(h.ResultCode) + " " + h.ResultString + "\r\n" +
                         "Socket Error: " + std::to_string(h.LastError) + " " + h.LastErrorDesc + "\r\n" +
                         "URL: " + MascararCredenciaisURL(AURL) + "\r\n\r\n" + "Resposta HTTP:" + "\r\n" +
                         resposta);
  }
}

void TVURuHTTP::LerResposta() {
  const THTTPSend& h = *fHTTPSend;
  std::string_view corpo = h.Document;
  bool utf8 = IsUTF8;
  if (corpo.size() >= 3 && corpo.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    corpo.remove_prefix(3);
    utf8 = true;
  }
  if (!utf8) {
    const std::string ct = LowerCase(GetHeaderValue("Content-Type:"));
    if (ct.find("utf-8") != std::string::npos) {
      utf8 = true;
    } else {
      if (ct.find("xhtml+xml") != std::string::npos) utf8 = XmlDeclaraUTF8(std::string(corpo.substr(0, 200)));
      if (!utf8 && ct.find("html") != std::string::npos) {
        const std::string baixo = LowerCase(corpo);
        const std::size_t a = baixo.find("<head>");
        if (a != std::string::npos) {
          const std::size_t b = baixo.find("</head>", a);
          const std::string_view head = std::string_view(baixo).substr(a, b == std::string::npos ? std::string::npos : b - a);
          utf8 = head.find("charset=\"utf-8\"") != std::string_view::npos;
        }
      }
    }
  }
  const AnsiString bytes(corpo);
  RespHTTP.SetText(ParseText ? ConverterEntidades(bytes, true, utf8) : DecodificarTexto(bytes, utf8));
}

std::string TVURuHTTP::GetHeaderValue(const std::string& AValue) const {
  for (const std::string& l : fHTTPSend->Headers) {
    if (l.compare(0, AValue.size(), AValue) != 0) continue;
    std::string resto = Trim(std::string_view(l).substr(AValue.size()));
    if (!resto.empty()) return resto;
  }
  return std::string();
}

std::string TVURuHTTP::AjustaParam(const std::string& AParam) {
  const std::string t = Trim(AParam);
  if (t.empty()) return std::string();
  // To Windows-1252, every character it lacks as '?' (no look-alikes: the peer
  // must not receive a different word than the one typed).
  AnsiString ansi;
  ansi.reserve(t.size());
  std::size_t p = 0;
  while (p < t.size()) {
    const std::size_t ini = p;
    const char32_t cp = LerUTF8(t, p);
    if (cp < 0x80) {
      ansi.push_back(static_cast<char>(cp));
      continue;
    }
    const std::string um = t.substr(ini, p - ini);
    const AnsiString b = TextoParaBytesAnsi(um);
    ansi += (b.size() == 1 && BytesAnsiParaTexto(b) == um) ? b : AnsiString("?");
  }
  static const std::string especiais = "\"#%&+/:;<=>?@[\\]^`{|}";
  static const char* hexa = "0123456789ABCDEF";
  std::string r;
  r.reserve(ansi.size() * 3);
  for (char ch : ansi) {
    const unsigned char u = static_cast<unsigned char>(ch);
    if (u <= 0x20 || u >= 0x7F || especiais.find(ch) != std::string::npos) {
      r.push_back('%');
      r.push_back(hexa[u >> 4]);
      r.push_back(hexa[u & 15]);
    } else {
      r.push_back(ch);
    }
  }
  return r;
}

void TVURuHTTP::LerConfiguracoesProxy() {
  std::string lista;
  for (const char* nome : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
    const char* v = std::getenv(nome);
    if (v && *v) {
      lista = v;
      break;
    }
  }
  std::string host, porta, usuario, senha;
  if (!lista.empty()) InterpretarListaProxy(lista, host, porta, usuario, senha);
  SetProxyHost(host);
  SetProxyPort(porta);
  SetProxyUser(usuario);
  SetProxyPass(senha);
}

// ---- URL routines ----

bool URLAbsoluta(const std::string& URL) {
  if (URL.compare(0, 2, "//") == 0) return true;
  if (URL.compare(0, 1, "/") == 0) return false;
  for (const char* proto : {"http", "https", "ftp"}) {
    const std::string p = std::string(proto) + "://";
    if (URL.size() >= p.size() && SameText(URL.substr(0, p.size()), p)) return true;
  }
  return URL.compare(0, 4, "www.") == 0;
}

std::string CaminhoBaseURL(const std::string& URL) {
  const std::size_t p = URL.rfind('/');
  return p == std::string::npos ? std::string() : URL.substr(0, p + 1);
}

void InterpretarListaProxy(const std::string& Lista, std::string& AHost, std::string& APort,
                           std::string& AUser, std::string& APass) {
  std::string t = Trim(Lista);
  const std::size_t h = t.find("http=");
  if (h != std::string::npos) {
    t = t.substr(h + 5);
    const std::size_t pv = t.find(';');
    if (pv != std::string::npos) t.resize(pv);
  }
  const std::size_t esq = t.find("://");
  if (esq != std::string::npos) t = t.substr(esq + 3);
  const std::size_t barra = t.find('/');
  if (barra != std::string::npos) t.resize(barra);
  const std::size_t arroba = t.rfind('@');
  if (arroba != std::string::npos) {
    const std::string info = t.substr(0, arroba);
    t = t.substr(arroba + 1);
    const std::size_t dp = info.find(':');
    AUser = DecodificarPercentual(info.substr(0, dp));
    APass = dp == std::string::npos ? std::string() : DecodificarPercentual(info.substr(dp + 1));
  }
  const std::size_t dp = t.find(':');
  if (dp != std::string::npos) {
    AHost = t.substr(0, dp);
    APort = t.substr(dp + 1);
  } else {
    AHost = t;
    APort.clear();
  }
}

std::string MascararCredenciaisURL(const std::string& URL) {
  static const char* const kNomes[] = {"token", "access_token", "senha", "password", "passwd",
                                       "pwd", "secret", "client_secret", "apikey", "api_key"};
  std::string r;
  r.reserve(URL.size());
  std::size_t inicio = 0;
  const std::size_t esq = URL.find("://");
  const std::size_t fimAut = URL.find_first_of("/?#", esq == std::string::npos ? 0 : esq + 3);
  if (esq != std::string::npos) {
    const std::size_t autIni = esq + 3;
    const std::size_t autFim = fimAut == std::string::npos ? URL.size() : fimAut;
    const std::string aut = URL.substr(autIni, autFim - autIni);
    const std::size_t arroba = aut.rfind('@');
    r = URL.substr(0, autIni);
    if (arroba != std::string::npos) {
      const std::size_t dp = aut.find(':');
      r += (dp != std::string::npos && dp < arroba) ? aut.substr(0, dp + 1) + "***" : std::string("***");
      r += aut.substr(arroba);
    } else {
      r += aut;
    }
    inicio = autFim;
  }
  const std::size_t q = URL.find('?', inicio);
  if (q == std::string::npos) return r + URL.substr(inicio);
  r += URL.substr(inicio, q + 1 - inicio);
  const std::size_t frag = URL.find('#', q);
  const std::string consulta = URL.substr(q + 1, frag == std::string::npos ? std::string::npos : frag - q - 1);
  std::size_t p = 0;
  while (p <= consulta.size()) {
    std::size_t e = consulta.find('&', p);
    if (e == std::string::npos) e = consulta.size();
    const std::string par = consulta.substr(p, e - p);
    const std::size_t eq = par.find('=');
    bool segredo = false;
    if (eq != std::string::npos) {
      const std::string nome = DecodificarPercentual(par.substr(0, eq));
      for (const char* n : kNomes) segredo = segredo || SameText(nome, n);
    }
    r += segredo ? par.substr(0, eq + 1) + "***" : par;
    if (e < consulta.size()) r += '&';
    p = e + 1;
  }
  if (frag != std::string::npos) r += URL.substr(frag);
  return r;
}

namespace {
// The host of a URL: between "scheme://" (and a "user@" part) and the port or path.
std::string HostDaURL(const std::string& URL) {
  std::string h = URL;
  if (const std::size_t p = h.find("://"); p != std::string::npos) h.erase(0, p + 3);
  h = h.substr(0, h.find_first_of("/?#"));
  if (const std::size_t a = h.rfind('@'); a != std::string::npos) h.erase(0, a + 1);
  if (!h.empty() && h[0] == '[') return h.substr(0, h.find(']') + 1);
  return h.substr(0, h.find(':'));
}

std::string MotivoCertificado(long Verificacao, const std::string& Host) {
  switch (Verificacao) {
    case X509_V_ERR_CERT_HAS_EXPIRED: return "o certificado do servidor está vencido";
    case X509_V_ERR_CERT_NOT_YET_VALID: return "o certificado do servidor ainda não está válido (confira a data e a hora da estação)";
    case X509_V_ERR_HOSTNAME_MISMATCH: return "o certificado apresentado não é do servidor " + Host;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_CERT_UNTRUSTED:
      return "a autoridade certificadora do servidor não é confiável nesta estação";
    default: return "o certificado do servidor não foi aceito";
  }
}
}  // namespace

std::string DescricaoFalhaTransporte(int CodigoCurl, long VerificacaoSSL, const std::string& URL) {
  const std::string host = HostDaURL(URL);
  switch (CodigoCurl) {
    case CURLE_COULDNT_RESOLVE_HOST:
      return "Não foi possível localizar o servidor " + host +
             " (o nome não foi resolvido): verifique a conexão com a internet e o DNS da estação";
    case CURLE_COULDNT_RESOLVE_PROXY:
      return "Não foi possível localizar o servidor proxy (o nome não foi resolvido): verifique o proxy configurado";
    case CURLE_COULDNT_CONNECT:
      return "O servidor " + host + " recusou a conexão ou não pôde ser alcançado";
    case CURLE_OPERATION_TIMEDOUT:
      return "O servidor " + host + " não respondeu no tempo esperado (tempo esgotado)";
    case CURLE_PEER_FAILED_VERIFICATION:
      return "A conexão segura com o servidor " + host + " foi recusada: " + MotivoCertificado(VerificacaoSSL, host);
    default: return {};
  }
}
