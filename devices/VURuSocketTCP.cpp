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
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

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

// A name look-up that may outlive its caller: the system resolver has no time-out
// of its own (a dead name server holds it for many seconds), so it runs on a
// thread of its own that frees its answer when nobody waits for it any more.
struct TResolucao {
  std::mutex Trava;
  std::condition_variable Pronta;
  bool Terminou = false;
  int Resultado = EAI_AGAIN;
  int Errno = 0;
  addrinfo* Lista = nullptr;
  ~TResolucao() {
    if (Lista) ::freeaddrinfo(Lista);
  }
};

// getaddrinfo within TimeoutMs (0 = no limit); EAI_AGAIN with errno ETIMEDOUT
// when the time ran out. The list stays owned by the returned state.
std::shared_ptr<TResolucao> Resolver(const std::string& Host, const std::string& Porta, int TimeoutMs) {
  auto r = std::make_shared<TResolucao>();
  std::thread([r, Host, Porta] {
    addrinfo dica{};
    dica.ai_family = AF_UNSPEC;
    dica.ai_socktype = SOCK_STREAM;
    addrinfo* lista = nullptr;
    const int rc = ::getaddrinfo(Host.c_str(), Porta.c_str(), &dica, &lista);
    const int e = errno;
    std::lock_guard<std::mutex> g(r->Trava);
    r->Resultado = rc;
    r->Errno = e;
    r->Lista = rc == 0 ? lista : nullptr;
    r->Terminou = true;
    r->Pronta.notify_all();
  }).detach();
  std::unique_lock<std::mutex> g(r->Trava);
  if (TimeoutMs > 0)
    r->Pronta.wait_for(g, std::chrono::milliseconds(TimeoutMs), [&] { return r->Terminou; });
  else
    r->Pronta.wait(g, [&] { return r->Terminou; });
  if (!r->Terminou) {
    auto vazio = std::make_shared<TResolucao>();
    vazio->Resultado = EAI_SYSTEM;
    vazio->Errno = ETIMEDOUT;
    return vazio;
  }
  return r;
}

}  // namespace

void TVURuSocketTCP::Connect(const std::string& Host, const std::string& Porta) {
  CloseSocket();
  const auto resolucao = Resolver(Host, Porta, ConnectionTimeout);
  const int r = resolucao->Resultado;
  if (r != 0) {
    const bool esgotado = r == EAI_SYSTEM && resolucao->Errno == ETIMEDOUT;
    Falha(r == EAI_SYSTEM ? resolucao->Errno : EHOSTUNREACH,
          "Host não encontrado: " + Host + ":" + Porta + " (" +
              (esgotado ? std::string("tempo de espera esgotado") : std::string(::gai_strerror(r))) + ")");
    return;
  }
  addrinfo* lista = resolucao->Lista;
  int s = -1, e = 0;
  for (addrinfo* a = lista; a && s < 0; a = a->ai_next) {
    s = ConectarEndereco(a, ConnectionTimeout);
    if (s < 0) e = errno;
  }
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
