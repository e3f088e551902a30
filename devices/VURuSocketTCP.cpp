#include "VURuSocketTCP.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Connects one address within the time-out; the socket (non-blocking) or -1
// with errno set.
int ConectarEndereco(const addrinfo* a, int TimeoutMs) {
  int s = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
  if (s < 0) return -1;
  if (::connect(s, a->ai_addr, a->ai_addrlen) == 0) return s;
  if (errno != EINPROGRESS) {
    int e = errno;
    ::close(s);
    errno = e;
    return -1;
  }
  pollfd p{s, POLLOUT, 0};
  int r;
  do r = ::poll(&p, 1, TimeoutMs > 0 ? TimeoutMs : -1);
  while (r < 0 && errno == EINTR);
  int e = 0;
  if (r == 0) {
    e = ETIMEDOUT;
  } else if (r < 0) {
    e = errno;
  } else {
    socklen_t len = sizeof e;
    if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &e, &len) != 0) e = errno;
  }
  if (e != 0) {
    ::close(s);
    errno = e;
    return -1;
  }
  return s;
}

}  // namespace

void TVURuSocketTCP::Connect(const std::string& Host, const std::string& Porta) {
  CloseSocket();
  addrinfo dica{};
  dica.ai_family = AF_UNSPEC;
  dica.ai_socktype = SOCK_STREAM;
  addrinfo* lista = nullptr;
  int r = ::getaddrinfo(Host.c_str(), Porta.c_str(), &dica, &lista);
  if (r != 0) {
    Falha(r == EAI_SYSTEM ? errno : EHOSTUNREACH,
          "Host não encontrado: " + Host + ":" + Porta + " (" + ::gai_strerror(r) + ")");
    return;
  }
  int s = -1, e = 0;
  for (addrinfo* a = lista; a && s < 0; a = a->ai_next) {
    s = ConectarEndereco(a, ConnectionTimeout);
    if (s < 0) e = errno;
  }
  ::freeaddrinfo(lista);
  if (s < 0) {
    Falha(e, "Falha ao conectar em " + Host + ":" + Porta + ": " + std::strerror(e) + " (" + std::to_string(e) + ")");
    return;
  }
  // Printers want each burst at once, not held back for a fuller segment.
  int um = 1;
  ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &um, sizeof um);
  Abriu(s);
}

int TVURuSocketTCP::BytesEsperandoSistema() {
  int n = 0;
  if (::ioctl(Handle(), FIONREAD, &n) != 0) return 0;
  return n;
}

long TVURuSocketTCP::EscreverSistema(const char* Dados, std::size_t Tamanho) {
  // A peer that closed must give an error, not a SIGPIPE that ends the program.
  return ::send(Handle(), Dados, Tamanho, MSG_NOSIGNAL);
}
