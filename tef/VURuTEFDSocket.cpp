/*
 * Carries frames over one TCP connection with POSIX sockets and translates each failure to a
 * Windows Sockets number. Connect drops the old connection and its unread bytes, then stores the
 * descriptor that SendString and RecvTerminated work on; without one, both fail with the
 * not-connected code. Bytes read past a terminator wait in a buffer for the next read. A failed
 * send or read leaves the descriptor open, so Conectado does not tell whether the last call
 * worked: LastError does.
 */
#include "VURuTEFDSocket.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

// Connects within the time-out and leaves the socket blocking; the errno of the
// failure, 0 when connected.
int ConectarComPrazo(int s, const addrinfo* a, int PrazoMs) {
  // Non-blocking mode makes connect return at once, so that poll can set the limit; the saved
  // flags are put back at the end.
  const int flags = ::fcntl(s, F_GETFL);
  ::fcntl(s, F_SETFL, flags | O_NONBLOCK);
  int erro = 0;
  if (::connect(s, a->ai_addr, a->ai_addrlen) != 0) {
    erro = errno;
    // An interrupted connect carries on in the background, so it is waited for like one in
    // progress instead of being called again.
    if (erro == EINPROGRESS || erro == EINTR) {
      pollfd p{s, POLLOUT, 0};
      int r;
      do r = ::poll(&p, 1, PrazoMs > 0 ? PrazoMs : -1);
      while (r < 0 && errno == EINTR);
      if (r == 0) {
        erro = ETIMEDOUT;
      } else if (r < 0) {
        erro = errno;
      } else {
        // Writable only means the attempt has ended; SO_ERROR tells how, with 0 for connected.
        socklen_t n = sizeof erro;
        if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &erro, &n) != 0) erro = errno;
      }
    }
  }
  ::fcntl(s, F_SETFL, flags);
  return erro;
}

}  // namespace

int CodigoWinSock(int ErrnoValor) {
  switch (ErrnoValor) {
    case 0: return 0;
    case ECONNRESET:
    case EPIPE: return TVURuTEFSocketCliente::ErroConexaoReiniciada;
    case ENOTCONN: return TVURuTEFSocketCliente::ErroNaoConectado;
    case ETIMEDOUT: return TVURuTEFSocketCliente::ErroTempoEsgotado;
    case ECONNREFUSED: return TVURuTEFSocketCliente::ErroConexaoRecusada;
    case ECONNABORTED: return 10053;
    case ENETUNREACH: return 10051;
    case EHOSTUNREACH: return 10065;
    case EADDRNOTAVAIL: return 10049;
    // For example, errno 13 (EACCES) becomes 10013, which is also its Windows number.
    default: return 10000 + ErrnoValor;
  }
}

TVURuTEFSocketCliente::~TVURuTEFSocketCliente() { CloseSocket(); }

void TVURuTEFSocketCliente::Falha(int ErrnoValor) {
  fLastError = CodigoWinSock(ErrnoValor);
  fLastErrorDesc = std::strerror(ErrnoValor);
}

// Also clears the last error, so a caller that wants the reason must read it before closing.
void TVURuTEFSocketCliente::CloseSocket() {
  if (fHandle >= 0) ::close(fHandle);
  fHandle = -1;
  fBuf.clear();
  Sucesso();
}

void TVURuTEFSocketCliente::Connect(const std::string& Host, const std::string& Porta) {
  CloseSocket();
  addrinfo dica{};
  dica.ai_family = AF_UNSPEC;
  dica.ai_socktype = SOCK_STREAM;
  addrinfo* lista = nullptr;
  const int rc = ::getaddrinfo(Host.c_str(), Porta.c_str(), &dica, &lista);
  if (rc != 0) {
    // getaddrinfo has its own error codes, not errno values, so Falha cannot translate them.
    fLastError = 11001;  // WSAHOST_NOT_FOUND
    fLastErrorDesc = std::string("Host não encontrado: ") + ::gai_strerror(rc);
    return;
  }
  // Reported if no address is tried; otherwise the last failed attempt replaces it.
  int erro = ECONNREFUSED;
  for (addrinfo* a = lista; a; a = a->ai_next) {
    const int s = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (s < 0) {
      erro = errno;
      continue;
    }
    // The limit holds for each address: three silent ones at 5000 ms can take 15 seconds.
    erro = ConectarComPrazo(s, a, TempoConexaoMs);
    if (erro == 0) {
      fHandle = s;
      break;
    }
    ::close(s);
  }
  ::freeaddrinfo(lista);
  if (fHandle >= 0)
    Sucesso();
  else
    Falha(erro);
}

void TVURuTEFSocketCliente::SendString(const AnsiString& Dados) {
  if (fHandle < 0) return Falha(ENOTCONN);
  // A peer that closed (or reset) the connection since the last exchange: a
  // send would still succeed once and the loss only show in the read.
  pollfd p{fHandle, static_cast<short>(POLLIN | POLLRDHUP), 0};
  if (::poll(&p, 1, 0) > 0) {
    if (p.revents & (POLLERR | POLLHUP)) return Falha(ECONNRESET);
    if (p.revents & POLLRDHUP) return Falha(ENOTCONN);
    if (p.revents & POLLIN) {
      char c;
      // Peeking leaves the byte in place for the next read.
      const ssize_t n = ::recv(fHandle, &c, 1, MSG_PEEK | MSG_DONTWAIT);
      if (n == 0) return Falha(ENOTCONN);
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return Falha(errno);
    }
  }
  std::size_t enviados = 0;
  while (enviados < Dados.size()) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a broken connection
    // into EPIPE instead of a signal that would end the process.
    const ssize_t n = ::send(fHandle, Dados.data() + enviados, Dados.size() - enviados, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Falha(errno);
    }
    enviados += static_cast<std::size_t>(n);
  }
  Sucesso();
}

AnsiString TVURuTEFSocketCliente::RecvTerminated(int TimeoutMs, const AnsiString& Terminador) {
  if (fHandle < 0) {
    Falha(ENOTCONN);
    return {};
  }
  // One deadline for the whole call: bytes trickling in do not extend it.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
  for (;;) {
    // The buffer is searched before the clock, so a frame already received is returned even with a
    // time-out of 0. With ";" as terminator, "AB;CD" returns "AB" and keeps "CD". An empty
    // terminator never matches.
    const std::size_t fim = Terminador.empty() ? std::string::npos : fBuf.find(Terminador);
    if (fim != std::string::npos) {
      AnsiString r = fBuf.substr(0, fim);
      fBuf.erase(0, fim + Terminador.size());
      Sucesso();
      return r;
    }
    const auto resta =
        std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now()).count();
    if (resta <= 0) {
      Falha(ETIMEDOUT);
      return {};
    }
    pollfd p{fHandle, POLLIN, 0};
    const int r = ::poll(&p, 1, static_cast<int>(resta));
    if (r < 0) {
      if (errno == EINTR) continue;
      Falha(errno);
      return {};
    }
    if (r == 0) continue;  // the deadline is checked above
    char bloco[4096];
    const ssize_t n = ::recv(fHandle, bloco, sizeof bloco, 0);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      Falha(errno);
      return {};
    }
    if (n == 0) {
      // The peer closed before the terminator: nothing more can come.
      Falha(ECONNRESET);
      return {};
    }
    fBuf.append(bloco, static_cast<std::size_t>(n));
  }
}
