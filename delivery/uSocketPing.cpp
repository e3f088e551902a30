#include "uSocketPing.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cerrno>

#include "Mensagens.h"
#include "VURuTypes.h"

namespace {

// The socket is closed on every way out.
struct SocketPingFechar {
  int fd = -1;
  ~SocketPingFechar() {
    if (fd >= 0) ::close(fd);
  }
};

int CodigoErroPing(int erro) { return erro == 0 ? 1 : erro; }

}  // namespace

int SocketPing(int tempoMs, const QString& host, int porta) {
  if (host.trimmed().isEmpty()) throw Exception("Host inválido");
  if (porta == 0) throw Exception("Porta inválida");

  addrinfo dicas{};
  dicas.ai_family = AF_UNSPEC;
  dicas.ai_socktype = SOCK_STREAM;
  if (!host.isEmpty() && host.at(0).isDigit()) dicas.ai_flags = AI_NUMERICHOST;
  addrinfo* enderecos = nullptr;
  const QByteArray nome = host.trimmed().toUtf8();
  const QByteArray servico = QByteArray::number(porta);
  if (getaddrinfo(nome.constData(), servico.constData(), &dicas, &enderecos) != 0 || !enderecos)
    return CodigoErroPing(EHOSTUNREACH);

  SocketPingFechar s;
  s.fd = ::socket(enderecos->ai_family, enderecos->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                  enderecos->ai_protocol);
  if (s.fd < 0) {
    freeaddrinfo(enderecos);
    return CodigoErroPing(errno);
  }
  int rc = ::connect(s.fd, enderecos->ai_addr, enderecos->ai_addrlen);
  const int erroConexao = errno;
  freeaddrinfo(enderecos);
  if (rc == 0) return 0;
  if (erroConexao != EINPROGRESS) return CodigoErroPing(erroConexao);

  QElapsedTimer relogio;
  relogio.start();
  for (;;) {
    pollfd p{s.fd, POLLOUT, 0};
    rc = ::poll(&p, 1, 20);
    if (rc > 0) {
      int erro = 0;
      socklen_t tamanho = sizeof erro;
      getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &erro, &tamanho);
      return erro == 0 ? 0 : CodigoErroPing(erro);
    }
    if (rc < 0 && errno != EINTR) return CodigoErroPing(errno);
    if (relogio.elapsed() >= tempoMs) return 10;
    if (QCoreApplication::instance()) {
      if (QCoreApplication::closingDown()) Abort();
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
  }
}
