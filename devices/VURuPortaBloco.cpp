#include "VURuPortaBloco.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

using Relogio = std::chrono::steady_clock;

namespace {

Relogio::time_point LimiteDe(int TimeoutMs) {
  return Relogio::now() + std::chrono::milliseconds(std::max(TimeoutMs, 0));
}

int RestanteMs(Relogio::time_point Limite) {
  auto r = std::chrono::duration_cast<std::chrono::milliseconds>(Limite - Relogio::now()).count();
  return r < 0 ? 0 : static_cast<int>(r);
}

}  // namespace

TVURuPortaBloco::~TVURuPortaBloco() {
  if (fHandle >= 0) ::close(fHandle);
}

void TVURuPortaBloco::Abriu(int Handle) {
  fHandle = Handle;
  fBuf.clear();
  fPos = 0;
  fProximoEnvio = {};
  Sucesso();
}

void TVURuPortaBloco::CloseSocket() {
  if (fHandle < 0) return;
  AoFechar();
  int h = fHandle;
  fHandle = -1;
  fBuf.clear();
  fPos = 0;
  if (::close(h) != 0 && errno != EINTR) {
    FalhaErrno("close");
    return;
  }
  Sucesso();
}

bool TVURuPortaBloco::Falha(int Codigo, const std::string& Mensagem) {
  fLastError = Codigo;
  fLastErrorDesc = Mensagem;
  if (RaiseExcept) throw EVURuPortaErro(Codigo, Mensagem);
  return false;
}

bool TVURuPortaBloco::FalhaErrno(const std::string& Operacao) {
  int e = errno;
  return Falha(e, Operacao + ": " + std::strerror(e) + " (" + std::to_string(e) + ")");
}

long TVURuPortaBloco::EscreverSistema(const char* Dados, std::size_t Tamanho) {
  return ::write(fHandle, Dados, Tamanho);
}

// A slow device is fed no faster than MaxSendBandwidth: after each write the next
// one may start only when the bytes already sent have had their time.
void TVURuPortaBloco::LimitarBanda(std::size_t Enviados) {
  if (MaxSendBandwidth <= 0 || Enviados == 0) return;
  auto agora = Relogio::now();
  if (fProximoEnvio < agora) fProximoEnvio = agora;
  fProximoEnvio += std::chrono::microseconds(static_cast<long long>(Enviados) * 1000000 / MaxSendBandwidth);
  std::this_thread::sleep_until(fProximoEnvio);
}

int TVURuPortaBloco::SendBuffer(const char* Dados, int Tamanho) {
  if (fHandle < 0) return Falha(ErrNaoAberta, "Porta não está aberta"), 0;
  if (Tamanho <= 0) return 0;
  // One deadline rule for every port: a send fails when the port has taken no
  // byte for the whole time-out. A slow printer that keeps taking bytes (a logo
  // at 9600 baud) is given the time it needs.
  const int tempo = TempoEnvioMs();
  auto limite = LimiteDe(tempo);
  std::size_t enviados = 0;
  const std::size_t total = static_cast<std::size_t>(Tamanho);
  while (enviados < total) {
    std::size_t pedaco = total - enviados;
    // With a bandwidth limit the bytes go in slices of a tenth of a second.
    if (MaxSendBandwidth > 0) pedaco = std::min<std::size_t>(pedaco, std::max(1, MaxSendBandwidth / 10));
    long n = EscreverSistema(Dados + enviados, pedaco);
    if (n > 0) {
      enviados += static_cast<std::size_t>(n);
      LimitarBanda(static_cast<std::size_t>(n));
      limite = LimiteDe(tempo);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      FalhaErrno("write");
      return static_cast<int>(enviados);
    }
    // The port takes nothing now: wait until it does or the send time-out ends.
    pollfd p{fHandle, POLLOUT, 0};
    int espera = tempo > 0 ? RestanteMs(limite) : -1;
    if (tempo > 0 && espera == 0) break;
    int r = ::poll(&p, 1, espera);
    if (r < 0 && errno != EINTR) {
      FalhaErrno("poll");
      return static_cast<int>(enviados);
    }
    if (r == 0) break;
    if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) && !(p.revents & POLLOUT)) {
      Falha(EIO, "write: a conexão com o dispositivo foi perdida");
      return static_cast<int>(enviados);
    }
  }
  if (enviados < total) {
    // Not an error by itself: the caller decides what a short send means.
    fLastError = ErrTimeout;
    fLastErrorDesc = "Tempo de envio esgotado";
  } else {
    Sucesso();
  }
  return static_cast<int>(enviados);
}

void TVURuPortaBloco::SendString(const char* Dados, std::size_t Tamanho) {
  int n = SendBuffer(Dados, static_cast<int>(Tamanho));
  if (n < static_cast<int>(Tamanho) && fLastError == ErrTimeout) Falha(ErrTimeout, "Tempo de envio esgotado");
}

void TVURuPortaBloco::SendByte(std::uint8_t Byte) {
  char c = static_cast<char>(Byte);
  if (SendBuffer(&c, 1) < 1 && fLastError == ErrTimeout) Falha(ErrTimeout, "Tempo de envio esgotado");
}

bool TVURuPortaBloco::Encher(Relogio::time_point Limite) {
  if (fHandle < 0) return Falha(ErrNaoAberta, "Porta não está aberta");
  // Keep the buffer from growing at the front: drop what was already taken.
  if (fPos > 0 && (fPos == fBuf.size() || fPos > 4096)) {
    fBuf.erase(0, fPos);
    fPos = 0;
  }
  for (;;) {
    pollfd p{fHandle, POLLIN, 0};
    int r = ::poll(&p, 1, RestanteMs(Limite));
    if (r < 0) {
      if (errno == EINTR) continue;
      return FalhaErrno("poll");
    }
    if (r == 0) return Falha(ErrTimeout, "Tempo de espera esgotado");
    char tmp[4096];
    long n = ::read(fHandle, tmp, sizeof tmp);
    if (n > 0) {
      fBuf.append(tmp, static_cast<std::size_t>(n));
      return true;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n == 0 || (p.revents & (POLLHUP | POLLERR)))
      return Falha(ECONNRESET, "read: a conexão com o dispositivo foi encerrada");
    return FalhaErrno("read");
  }
}

AnsiString TVURuPortaBloco::Tirar(std::size_t N, std::size_t Pular) {
  AnsiString r = fBuf.substr(fPos, N);
  fPos += N + Pular;
  if (fPos >= fBuf.size()) {
    fBuf.clear();
    fPos = 0;
  }
  return r;
}

AnsiString TVURuPortaBloco::RecvBufferStr(int Tamanho, int TimeoutMs) {
  if (Tamanho <= 0) return {};
  const auto limite = LimiteDe(TimeoutMs);
  const std::size_t n = static_cast<std::size_t>(Tamanho);
  while (Disponivel() < n)
    if (!Encher(limite)) return {};
  Sucesso();
  return Tirar(n);
}

AnsiString TVURuPortaBloco::RecvTerminated(int TimeoutMs, const AnsiString& Terminador) {
  if (Terminador.empty()) return RecvPacket(TimeoutMs);
  const auto limite = LimiteDe(TimeoutMs);
  std::size_t desde = 0;  // offset after fPos from which the terminator may still start
  for (;;) {
    std::size_t k = fBuf.find(Terminador, fPos + desde);
    if (k != std::string::npos) {
      Sucesso();
      return Tirar(k - fPos, Terminador.size());
    }
    // Only the tail that could still begin the terminator is searched again.
    std::size_t visto = Disponivel();
    desde = visto >= Terminador.size() ? visto - Terminador.size() + 1 : 0;
    if (!Encher(limite)) return {};
  }
}

AnsiString TVURuPortaBloco::RecvPacket(int TimeoutMs) {
  if (Disponivel() == 0) {
    if (!Encher(LimiteDe(TimeoutMs))) return {};
  }
  // Whatever else already waits comes along (a bounded number of reads, so a
  // device that never stops talking cannot hold the caller here).
  for (int i = 0; i < 64; ++i) {
    pollfd p{fHandle, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) break;
    char tmp[4096];
    long n = ::read(fHandle, tmp, sizeof tmp);
    if (n <= 0) break;
    fBuf.append(tmp, static_cast<std::size_t>(n));
  }
  Sucesso();
  return Tirar(Disponivel());
}

std::uint8_t TVURuPortaBloco::RecvByte(int TimeoutMs) {
  AnsiString s = RecvBufferStr(1, TimeoutMs);
  return s.empty() ? 0 : static_cast<std::uint8_t>(s[0]);
}

int TVURuPortaBloco::WaitingData() {
  int n = fHandle >= 0 ? BytesEsperandoSistema() : 0;
  return n + static_cast<int>(Disponivel());
}

void TVURuPortaBloco::Purge() {
  fBuf.clear();
  fPos = 0;
  if (fHandle < 0) return;
  // Whatever the system already holds for us goes too (bounded, as above).
  char tmp[4096];
  for (int i = 0; i < 64; ++i) {
    pollfd p{fHandle, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) break;
    if (::read(fHandle, tmp, sizeof tmp) <= 0) break;
  }
}
