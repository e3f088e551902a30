// The SMTP client over a non-blocking socket, with OpenSSL on top when TLS is on.

#include "VURuMailSMTP.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

#include "VURuTypes.h"

namespace {

using Relogio = std::chrono::steady_clock;

// Local static, so the mutex is built on the first call whatever order the program's globals start
// in. It guards the path returned by CertificadosSMTP(), which every client in the process shares.
std::mutex& MutexCertificadosSMTP() {
  static std::mutex m;
  return m;
}

// Returns a reference to the shared path itself, so the caller must hold MutexCertificadosSMTP()
// while reading or assigning it.
std::string& CertificadosSMTP() {
  static std::string arquivo;
  return arquivo;
}

// The extra byte holds the NUL that EVP_EncodeBlock writes after the text; the resize then drops
// it. For 5 bytes of input the buffer is 4 * (7 / 3) + 1 = 9 and n comes back as 8.
std::string Base64SMTP(std::string_view dados) {
  std::string r(4 * ((dados.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(r.data()),
                                reinterpret_cast<const unsigned char*>(dados.data()), static_cast<int>(dados.size()));
  r.resize(static_cast<std::size_t>(n));
  return r;
}

// The socket under OpenSSL through a BIO of our own: OpenSSL's socket BIO writes
// with write(), and a server that hangs up would then raise SIGPIPE and end the
// program; send() with MSG_NOSIGNAL returns the error instead.
int EscreverBioSMTP(BIO* b, const char* dados, int n) {
  // HandshakeTLS stores the descriptor itself in the BIO's data pointer, not the address of one,
  // so there is nothing to free.
  const int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(BIO_get_data(b)));
  // SSL_get_error reads these flags to tell "try again later" from a real failure. They are
  // cleared on every call so that a mark left by an earlier one cannot turn a broken connection
  // into an endless wait.
  BIO_clear_retry_flags(b);
  const ssize_t r = ::send(fd, dados, static_cast<std::size_t>(n), MSG_NOSIGNAL);
  if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) BIO_set_retry_write(b);
  return static_cast<int>(r);
}

// The reading twin of EscreverBioSMTP. A 0 from recv, the peer's end of stream, is passed on
// without a retry flag, so OpenSSL treats it as an end and not as a reason to wait.
int LerBioSMTP(BIO* b, char* dados, int n) {
  const int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(BIO_get_data(b)));
  BIO_clear_retry_flags(b);
  const ssize_t r = ::recv(fd, dados, static_cast<std::size_t>(n), 0);
  if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) BIO_set_retry_read(b);
  return static_cast<int>(r);
}

// OpenSSL flushes the BIO during the handshake and takes anything but a positive answer as
// failure. Nothing is buffered here, so a flush has no work to do and succeeds; the other controls
// answer 0, not supported.
long ControleBioSMTP(BIO*, int cmd, long, void*) { return cmd == BIO_CTRL_FLUSH ? 1 : 0; }

// One method table serves every connection: the static is filled once, on first use, and kept
// until the program ends.
BIO_METHOD* MetodoBioSMTP() {
  static BIO_METHOD* m = [] {
    BIO_METHOD* b = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "quorvi smtp socket");
    BIO_meth_set_write(b, EscreverBioSMTP);
    BIO_meth_set_read(b, LerBioSMTP);
    BIO_meth_set_ctrl(b, ControleBioSMTP);
    // OpenSSL refuses to read or write through a BIO that is not marked as initialised. No destroy
    // callback is set, so freeing the BIO leaves the socket open; closing it is left to Conexao.
    BIO_meth_set_create(b, [](BIO* x) {
      BIO_set_init(x, 1);
      return 1;
    });
    return b;
  }();
  return m;
}

// Reports the oldest queued error and empties the rest of the queue. SSL_get_error also looks at
// that queue, so a leftover entry would spoil the verdict on a later call. An empty queue is
// reported as a closed connection.
std::string ErroOpenSSL() {
  const unsigned long e = ERR_get_error();
  ERR_clear_error();
  if (e == 0) return "conexão encerrada";
  char buf[256];
  ERR_error_string_n(e, buf, sizeof buf);
  return buf;
}

// A passed deadline gives 0, never a negative number, because poll() takes a negative time-out as
// "wait forever".
int MilissegundosAte(Relogio::time_point limite) {
  const auto falta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Relogio::now()).count();
  return falta < 0 ? 0 : static_cast<int>(falta);
}

// A text that may stand in a command line: no line break or other control
// character could then end the command and start one of its own.
bool TextoDeComandoSMTP(std::string_view s) {
  for (unsigned char c : s)
    if (c < 32 || c == 127) return false;
  return true;
}

}  // namespace

struct TClienteSMTP::Conexao {
  int fd = -1;
  SSL_CTX* ctx = nullptr;
  SSL* ssl = nullptr;
  std::string entrada;  // bytes read past the last line
  std::string erro;     // why the last read or write failed

  // The order matters: SSL_shutdown still writes through the socket, so the descriptor is closed
  // last. SSL_free also releases the BIO handed over in HandshakeTLS.
  ~Conexao() {
    if (ssl) {
      SSL_shutdown(ssl);  // best effort, no wait for the peer's answer
      SSL_free(ssl);
    }
    if (ctx) SSL_CTX_free(ctx);
    if (fd >= 0) ::close(fd);
  }

  // Waits until the socket is readable or writable; false at the deadline.
  bool Aguardar(short eventos, Relogio::time_point limite) {
    for (;;) {
      pollfd p{fd, eventos, 0};
      const int r = ::poll(&p, 1, MilissegundosAte(limite));
      // poll() also returns a positive count when the socket has an error or was hung up. That
      // counts as ready here, and the caller's next socket call finds out what happened.
      if (r > 0) return true;
      if (r == 0) {
        erro = "tempo esgotado";
        return false;
      }
      // A signal only interrupts the wait. The loop polls again with the time that is left, so
      // repeated signals cannot stretch the deadline.
      if (errno != EINTR) {
        erro = std::strerror(errno);
        return false;
      }
    }
  }

  // Tries the host's addresses in the order getaddrinfo gives them and keeps the first that
  // connects, in `fd`. On failure `erro` carries the reason of the last address tried.
  bool Conectar(const std::string& host, const std::string& porta, int timeoutMs) {
    addrinfo dicas{};
    dicas.ai_family = AF_UNSPEC;
    dicas.ai_socktype = SOCK_STREAM;
    addrinfo* lista = nullptr;
    const int g = ::getaddrinfo(host.c_str(), porta.c_str(), &dicas, &lista);
    if (g != 0) {
      erro = "endereço " + host + ":" + porta + " não encontrado: " + gai_strerror(g);
      return false;
    }
    // A single deadline covers the whole address list, so a host with several addresses does not
    // multiply the wait. The name lookup above is over before it starts to run.
    const auto limite = Relogio::now() + std::chrono::milliseconds(timeoutMs);
    erro.clear();
    for (addrinfo* a = lista; a; a = a->ai_next) {
      fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
      if (fd < 0) continue;
      int r = ::connect(fd, a->ai_addr, a->ai_addrlen);
      std::string motivo;
      // A non-blocking connect normally ends here. The socket turns writable when the attempt is
      // over, whether it worked or not, so SO_ERROR has to be read to learn which.
      if (r != 0 && errno == EINPROGRESS) {
        if (Aguardar(POLLOUT, limite)) {
          int so = 0;
          socklen_t len = sizeof so;
          ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &so, &len);
          if (so == 0) r = 0;
          else motivo = std::strerror(so);
        } else {
          motivo = erro;
        }
      } else if (r != 0) {
        motivo = std::strerror(errno);
      }
      if (r == 0) {
        ::freeaddrinfo(lista);
        return true;
      }
      erro = motivo;
      ::close(fd);
      // Marks the descriptor as gone, so the destructor does not close the same number a second
      // time and Conectado() stays false.
      fd = -1;
    }
    ::freeaddrinfo(lista);
    erro = "sem conexão com " + host + ":" + porta + ": " + erro;
    return false;
  }

  // Expects `fd` to be connected already. The context is configured completely before SSL_new,
  // because the SSL object takes its settings from the context at that moment.
  bool HandshakeTLS(const std::string& host, int timeoutMs) {
    ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx) {
      erro = ErroOpenSSL();
      return false;
    }
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_default_verify_paths(ctx);
    std::string extra;
    {
      // Only the copy is made under the lock; the file is loaded after it is released.
      std::lock_guard<std::mutex> g(MutexCertificadosSMTP());
      extra = CertificadosSMTP();
    }
    // Adds the file's certificates to the store that already looks up the system's authorities; it
    // does not replace them. A file that cannot be loaded fails the handshake.
    if (!extra.empty() && X509_STORE_load_file(SSL_CTX_get_cert_store(ctx), extra.c_str()) != 1) {
      erro = "certificados confiáveis ilegíveis: " + extra;
      return false;
    }
    // With no callback, OpenSSL's own verdict stands, and a certificate that does not verify ends
    // the handshake.
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    ssl = SSL_new(ctx);
    BIO* bio = BIO_new(MetodoBioSMTP());
    BIO_set_data(bio, reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)));
    // The same BIO serves both directions, and the SSL object now owns it.
    SSL_set_bio(ssl, bio, bio);
    // The name checked is the one we were asked to reach: an address literal
    // against the certificate's IP entries, a host name against its DNS names.
    in6_addr bin{};
    // Only the return values count: the parsed bytes are never used, and an in6_addr has room for
    // either kind of address.
    const bool ip = ::inet_pton(AF_INET, host.c_str(), &bin) == 1 || ::inet_pton(AF_INET6, host.c_str(), &bin) == 1;
    if (ip) {
      X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str());
    } else {
      // Sends the name in the handshake (SNI), so a server with several certificates can pick the
      // right one. SNI carries host names only, hence nothing of the kind for an address literal.
      SSL_set_tlsext_host_name(ssl, host.c_str());
      SSL_set1_host(ssl, host.c_str());
    }
    const auto limite = Relogio::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      const int r = SSL_connect(ssl);
      if (r == 1) return true;
      const int e = SSL_get_error(ssl, r);
      if (e == SSL_ERROR_WANT_READ && Aguardar(POLLIN, limite)) continue;
      if (e == SSL_ERROR_WANT_WRITE && Aguardar(POLLOUT, limite)) continue;
      // When a wait ran out, Aguardar has already put its reason in `erro`, so only the other
      // failures write one here. A certificate refusal is told apart first, since its text says
      // more than the general TLS error.
      if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) {
        const long v = SSL_get_verify_result(ssl);
        erro = v != X509_V_OK ? std::string("certificado do servidor recusado: ") + X509_verify_cert_error_string(v)
                              : "falha na negociação TLS: " + ErroOpenSSL();
      }
      return false;
    }
  }

  // The time-out runs from the last progress, so a long message on a slow line
  // is not cut while bytes still move.
  bool Escrever(std::string_view dados, int timeoutMs) {
    std::size_t feito = 0;
    auto limite = Relogio::now() + std::chrono::milliseconds(timeoutMs);
    while (feito < dados.size()) {
      if (ssl) {
        std::size_t n = 0;
        // OpenSSL wants an interrupted write repeated with the same data. That holds here because
        // `feito` moves only after a success, so a retry passes the same pointer and length.
        const int r = SSL_write_ex(ssl, dados.data() + feito, dados.size() - feito, &n);
        if (r == 1) {
          feito += n;
          limite = Relogio::now() + std::chrono::milliseconds(timeoutMs);
          continue;
        }
        const int e = SSL_get_error(ssl, r);
        if (e == SSL_ERROR_WANT_WRITE && Aguardar(POLLOUT, limite)) continue;
        // TLS may need to read a record of its own before it can go on writing, so the wait
        // follows what OpenSSL asks for and not the direction of the call.
        if (e == SSL_ERROR_WANT_READ && Aguardar(POLLIN, limite)) continue;
        if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) erro = ErroOpenSSL();
        return false;
      }
      const ssize_t r = ::send(fd, dados.data() + feito, dados.size() - feito, MSG_NOSIGNAL);
      if (r > 0) {
        // send() may take only part of the data, as much as the socket's buffer has room for; the
        // loop goes on from the first byte not taken.
        feito += static_cast<std::size_t>(r);
        limite = Relogio::now() + std::chrono::milliseconds(timeoutMs);
      } else if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        if (!Aguardar(POLLOUT, limite)) return false;
      } else {
        erro = std::strerror(errno);
        return false;
      }
    }
    return true;
  }

  // Appends what arrives to `entrada`; false at the deadline or when the peer
  // closed.
  bool LerMais(Relogio::time_point limite) {
    char buf[16384];
    for (;;) {
      if (ssl) {
        std::size_t n = 0;
        // Reading comes before waiting on purpose: OpenSSL may already hold decrypted bytes that
        // poll() cannot see, and waiting first could sit until the deadline with the reply at
        // hand.
        const int r = SSL_read_ex(ssl, buf, sizeof buf, &n);
        if (r == 1) {
          entrada.append(buf, n);
          return true;
        }
        const int e = SSL_get_error(ssl, r);
        if (e == SSL_ERROR_WANT_READ && Aguardar(POLLIN, limite)) continue;
        if (e == SSL_ERROR_WANT_WRITE && Aguardar(POLLOUT, limite)) continue;
        // The peer ended the TLS session in the regular way (close_notify), which leaves no entry
        // in OpenSSL's error queue.
        if (e == SSL_ERROR_ZERO_RETURN) erro = "conexão encerrada pelo servidor";
        else if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) erro = ErroOpenSSL();
        return false;
      }
      const ssize_t r = ::recv(fd, buf, sizeof buf, 0);
      if (r > 0) {
        entrada.append(buf, static_cast<std::size_t>(r));
        return true;
      }
      if (r == 0) {
        erro = "conexão encerrada pelo servidor";
        return false;
      }
      if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        erro = std::strerror(errno);
        return false;
      }
      if (!Aguardar(POLLIN, limite)) return false;
    }
  }

  // Serves lines out of `entrada` and reads the connection only when no full line is there. If
  // "250-a\r\n250 b\r\n" arrives at once, the first call gives "250-a" and the second "250 b"
  // without touching the socket. A line ended by LF alone is accepted too.
  bool LerLinha(std::string& linha, Relogio::time_point limite) {
    for (;;) {
      const std::size_t p = entrada.find('\n');
      if (p != std::string::npos) {
        linha.assign(entrada, 0, p);
        if (!linha.empty() && linha.back() == '\r') linha.pop_back();
        entrada.erase(0, p + 1);
        return true;
      }
      // A reply line is short; a server sending endless bytes without a line
      // end is not an SMTP server.
      if (entrada.size() > 65536) {
        erro = "resposta do servidor sem fim de linha";
        return false;
      }
      if (!LerMais(limite)) return false;
    }
  }
};

TClienteSMTP::TClienteSMTP() = default;
TClienteSMTP::~TClienteSMTP() = default;

// Tells whether a descriptor is held; it does not probe the line, so a server that hung up shows
// only at the next read or write.
bool TClienteSMTP::Conectado() const { return fConexao && fConexao->fd >= 0; }
bool TClienteSMTP::TLSAtivo() const { return fConexao && fConexao->ssl; }

void TClienteSMTP::Desconectar() { fConexao.reset(); }

// Code 0 marks a failure found on this side, since a server's reply has three digits. Returning
// false lets callers end with `return Falha(...)`.
bool TClienteSMTP::Falha(std::string Motivo) {
  fCodigo = 0;
  fResultado = std::move(Motivo);
  return false;
}

// Returns true for any complete reply, refusals included; judging fCodigo is up to the caller. The
// deadline is set once, so it covers all lines of a reply together.
bool TClienteSMTP::LerResposta() {
  if (!Conectado()) return Falha("sem conexão com o servidor");
  const auto limite = Relogio::now() + std::chrono::milliseconds(Timeout > 0 ? Timeout : 60000);
  std::string texto, linha;
  for (;;) {
    if (!fConexao->LerLinha(linha, limite)) {
      // Copied first, because Desconectar destroys the object that holds the text. The same order
      // recurs wherever a failure closes the connection.
      const std::string erro = fConexao->erro;
      Desconectar();
      return Falha(texto.empty() ? erro : texto + "\r\n" + erro);
    }
    if (!texto.empty()) texto += "\r\n";
    texto += linha;
    // "250-..." goes on, "250 ..." (or a bare code) ends the reply.
    if (linha.size() < 4 || linha[3] != '-') break;
  }
  fResultado = texto;
  fCodigo = 0;
  // The code comes from the first line; "250-x\r\n250 SIZE" gives 250. A reply that does not start
  // with three digits leaves 0, which matches no expected code.
  if (texto.size() >= 3 && std::isdigit(static_cast<unsigned char>(texto[0])) &&
      std::isdigit(static_cast<unsigned char>(texto[1])) && std::isdigit(static_cast<unsigned char>(texto[2])))
    fCodigo = std::stoi(texto.substr(0, 3));
  return true;
}

// Sends Linha as it stands plus CR LF, so text from outside must have passed TextoDeComandoSMTP
// before. A failed write or read closes the connection; an unwelcome reply leaves it open, with
// the server's text in fResultado.
bool TClienteSMTP::Comando(const std::string& Linha, int Esperado, int Esperado2) {
  if (!Conectado()) return Falha("sem conexão com o servidor");
  if (!fConexao->Escrever(Linha + "\r\n", Timeout > 0 ? Timeout : 60000)) {
    const std::string erro = fConexao->erro;
    Desconectar();
    return Falha(erro);
  }
  if (!LerResposta()) return false;
  // The test for 0 keeps an omitted Esperado2 from matching a reply without a code, which also
  // leaves fCodigo at 0.
  return fCodigo == Esperado || (Esperado2 != 0 && fCodigo == Esperado2);
}

bool TClienteSMTP::Ehlo() {
  std::string nome = SystemName;
  if (nome.empty()) {
    char buf[256] = {};
    // The buffer starts zeroed and its last byte is withheld from gethostname, so the name is
    // terminated even when it was cut.
    if (::gethostname(buf, sizeof buf - 1) == 0) nome = buf;
    if (nome.empty() || !TextoDeComandoSMTP(nome)) nome = "localhost";
  }
  // Login calls this again after STARTTLS, and what was announced in clear must not survive into
  // the encrypted session.
  fCapacidades.clear();
  fESMTP = Comando("EHLO " + nome, 250);
  if (fESMTP) {
    // The first line names the server; the others are its extensions.
    std::vector<std::string> linhas;
    DividirLinhas(fResultado, linhas);
    // Skips the code and its separator: "250-SIZE 1000" is stored as "SIZE 1000".
    for (std::size_t i = 1; i < linhas.size(); ++i)
      if (linhas[i].size() > 4) fCapacidades.push_back(linhas[i].substr(4));
    return true;
  }
  // HELO is tried only when EHLO was refused on a connection that still stands. The capability
  // list then stays empty, so STARTTLS and a login both count as not offered.
  if (!Conectado()) return false;
  return Comando("HELO " + nome, 250);
}

std::string TClienteSMTP::FindCap(std::string_view Nome) const {
  for (const std::string& c : fCapacidades) {
    const std::string_view v(c);
    // The name must be followed by the end, a space or "=", so "SIZE" finds "SIZE 1000" but not
    // "SIZEX". When several lines fit, the first announced wins.
    if (v.size() >= Nome.size() && SameText(v.substr(0, Nome.size()), Nome) &&
        (v.size() == Nome.size() || v[Nome.size()] == ' ' || v[Nome.size()] == '='))
      return c;
  }
  return "";
}

// Needs a live fConexao. A failed handshake drops the connection, as the stream cannot go back to
// plain commands from there.
bool TClienteSMTP::IniciarTLS() {
  if (!fConexao->HandshakeTLS(TargetHost, ConnectionTimeout > 0 ? ConnectionTimeout : 60000)) {
    const std::string erro = fConexao->erro;
    Desconectar();
    return Falha(erro);
  }
  return true;
}

bool TClienteSMTP::Autenticar() {
  // The mechanisms are announced as "AUTH PLAIN LOGIN" (or, by old servers,
  // "AUTH=PLAIN LOGIN").
  std::string cap = UpperCase(FindCap("AUTH"));
  for (char& c : cap)
    if (c == '=') c = ' ';
  // The spaces at both ends let each mechanism be searched as a whole word, even the last: "AUTH
  // PLAIN LOGIN" becomes " AUTH PLAIN LOGIN ".
  cap = " " + cap + " ";
  if (cap.find(" PLAIN ") != std::string::npos) {
    // PLAIN sends an empty authorization identity, the user and the password, separated by NUL
    // bytes. User "u" and password "p" make the four bytes NUL u NUL p, sent as "AHUAcA==". The
    // NULs are pushed one by one because appending "\0" as a C string would add nothing.
    std::string credencial;
    credencial.push_back('\0');
    credencial += Username;
    credencial.push_back('\0');
    credencial += Password;
    return Comando("AUTH PLAIN " + Base64SMTP(credencial), 235);
  }
  if (cap.find(" LOGIN ") != std::string::npos) {
    // LOGIN asks for user and password in turn, each answered in Base64 after a 334. The chain
    // stops at the first refusal, so the password is not sent if the user name was turned down.
    return Comando("AUTH LOGIN", 334) && Comando(Base64SMTP(Username), 334) && Comando(Base64SMTP(Password), 235);
  }
  Desconectar();
  return Falha("o servidor não oferece um método de autenticação suportado (PLAIN ou LOGIN)");
}

bool TClienteSMTP::Login() {
  Desconectar();
  fCapacidades.clear();
  if (!TextoDeComandoSMTP(TargetHost) || TargetHost.empty()) return Falha("servidor SMTP inválido");
  fConexao = std::make_unique<Conexao>();
  const int tempoConexao = ConnectionTimeout > 0 ? ConnectionTimeout : 60000;
  if (!fConexao->Conectar(TargetHost, TargetPort, tempoConexao)) {
    const std::string erro = fConexao->erro;
    Desconectar();
    return Falha(erro);
  }
  // With FullSSL the server speaks TLS before its greeting, so the handshake has to come before
  // the first LerResposta.
  if (FullSSL && !IniciarTLS()) return false;
  if (!LerResposta()) return false;
  // The server's own text stays in fResultado, because Desconectar does not touch it.
  if (fCodigo != 220) {
    Desconectar();
    return false;
  }
  if (!Ehlo()) return false;
  // FullSSL wins when both options are set, as the connection is already encrypted.
  if (AutoTLS && !FullSSL) {
    if (FindCap("STARTTLS").empty()) {
      Desconectar();
      return Falha("o servidor não oferece STARTTLS; o login não é enviado sem criptografia");
    }
    if (!Comando("STARTTLS", 220)) return false;
    // Whatever the server sent before the handshake is no longer trusted.
    fConexao->entrada.clear();
    if (!IniciarTLS()) return false;
    // Capabilities are asked for anew, since a server may announce AUTH only once the connection
    // is encrypted.
    if (!Ehlo()) return false;
  }
  if (!Username.empty() && !Autenticar()) return false;
  return true;
}

bool TClienteSMTP::Logout() {
  const bool ok = Comando("QUIT", 221);
  if (ok) Desconectar();
  return ok;
}

bool TClienteSMTP::MailFrom(std::string_view Endereco, std::int64_t Tamanho) {
  // A rejected address sends nothing, so the session stays where it was and another command can
  // follow.
  if (!TextoDeComandoSMTP(Endereco)) return Falha("endereço do remetente inválido");
  std::string linha = "MAIL FROM:<" + std::string(Endereco) + ">";
  // A Tamanho of 0 or less means the size is not declared. With 5000 and a server that announced
  // SIZE, the line ends in " SIZE=5000".
  if (Tamanho > 0 && !FindCap("SIZE").empty()) linha += " SIZE=" + std::to_string(Tamanho);
  return Comando(linha, 250);
}

bool TClienteSMTP::MailTo(std::string_view Endereco) {
  if (!TextoDeComandoSMTP(Endereco)) return Falha("endereço do destinatário inválido");
  std::string linha = "RCPT TO:<" + std::string(Endereco) + ">";
  if (!DSNNotify.empty()) linha += " NOTIFY=" + DSNNotify;
  // 251 also accepts the recipient: the server will forward the message to another address.
  return Comando(linha, 250, 251);
}

bool TClienteSMTP::MailData(std::string_view Mensagem) {
  // The body may go out only after 354; on any other reply the server would read its lines as
  // commands.
  if (!Comando("DATA", 354)) return false;
  // Dot-stuffing: a line that begins with "." gets one more, so no line of the
  // message can end it early.
  std::string corpo;
  corpo.reserve(Mensagem.size() + Mensagem.size() / 64 + 8);
  // Starts true so that a dot at the very beginning is doubled as well. "a\r\n.b" goes out as
  // "a\r\n..b\r\n.\r\n".
  bool inicioLinha = true;
  for (char c : Mensagem) {
    if (inicioLinha && c == '.') corpo.push_back('.');
    corpo.push_back(c);
    inicioLinha = c == '\n';
  }
  // The closing dot must stand on a line of its own, so a missing CR LF is added, while a body
  // that has one gets no extra blank line. An empty message sends just the dot.
  if (!corpo.empty() && !corpo.ends_with("\r\n")) corpo += "\r\n";
  corpo += ".\r\n";
  if (!fConexao->Escrever(corpo, Timeout > 0 ? Timeout : 60000)) {
    const std::string erro = fConexao->erro;
    Desconectar();
    return Falha(erro);
  }
  if (!LerResposta()) return false;
  return fCodigo == 250;
}

namespace quorvi::internal {
// Replaces the earlier path. HandshakeTLS reads it each time, so the change applies from the next
// handshake and leaves open connections as they are.
void DefinirCertificadosMail(const std::string& ArquivoPem) {
  std::lock_guard<std::mutex> g(MutexCertificadosSMTP());
  CertificadosSMTP() = ArquivoPem;
}
}  // namespace quorvi::internal
