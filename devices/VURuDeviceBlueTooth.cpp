// The Bluetooth back end: port texts "BTH:" + the name (or its beginning) of a
// paired device, reached over the serial port profile. Sends are paced to the
// profile's speed and survive a dropped link by connecting again.

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "VURuBlueTooth.h"
#include "VURuDevice.h"
#include "VURuLeituraPacotes.h"
#include "VURuUtilTexto.h"

namespace {

constexpr int kReconexoesBlueTooth = 5;

using RelogioBth = std::chrono::steady_clock;

// The rest of Dados from `enviados` on, or a transport failure (the socket is
// non-blocking: a full send buffer waits at most the time-out). `enviados` counts
// what the link took, so a send resumed over a new link starts where this one
// stopped.
void EnviarTudoBlueTooth(int Socket, const AnsiString& Dados, std::size_t& enviados, int TimeOutMs) {
  while (enviados < Dados.size()) {
    const long n = ::send(Socket, Dados.data() + enviados, Dados.size() - enviados, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      enviados += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p{Socket, POLLOUT, 0};
      if (::poll(&p, 1, TimeOutMs) == 1 && (p.revents & POLLOUT)) continue;
      throw EVURuBlueToothIO("tempo de envio esgotado");
    }
    throw EVURuBlueToothIO(std::string(std::strerror(errno)) + " (" + std::to_string(errno) + ")");
  }
}

}  // namespace

struct TVURuDeviceBlueTooth::Estado {
  int Socket = -1;
  TVURuBlueToothDispositivo Dispositivo;
  AnsiString InternalBuffer;
  void Fechar() {
    if (Socket >= 0) ::close(Socket);
    Socket = -1;
  }
};

TVURuDeviceBlueTooth::TVURuDeviceBlueTooth(TObject* AOwner)
    : TVURuDeviceClass(AOwner), fsBluetooth(std::make_unique<TVURuBlueTooth>()), fsEstado(std::make_unique<Estado>()) {}

TVURuDeviceBlueTooth::~TVURuDeviceBlueTooth() { fsEstado->Fechar(); }

namespace {

// Permission first, then the radio on.
void ProntidaoBlueTooth(TVURuBlueTooth& B) {
  if (!B.Transporte().PermissaoConcedida()) throw Exception("Sem Permissão para acesso a Dispositivos BlueTooth");
  if (!B.Transporte().RadioLigado()) B.Transporte().LigarRadio();
}

}  // namespace

int TVURuDeviceBlueTooth::GetTimeOutMilissegundos() {
  ProntidaoBlueTooth(*fsBluetooth);
  return fsBluetooth->SocketTimeOut;
}

void TVURuDeviceBlueTooth::SetTimeOutMilissegundos(int Value) { fsBluetooth->SocketTimeOut = Value; }

void TVURuDeviceBlueTooth::AcharPortasBlueTooth(TStringList& AStringList, bool TodasPortas) {
  GravaLog("AcharPortasBlueTooth");
  ProntidaoBlueTooth(*fsBluetooth);
  for (const TVURuBlueToothDispositivo& d : fsBluetooth->Transporte().Pareados())
    if (TodasPortas || TVURuBlueTooth::IsPrinterDevice(d)) AStringList.Add("BTH:" + d.Nome);
}

void TVURuDeviceBlueTooth::Conectar(const std::string& APorta, int ATimeOutMilissegundos) {
  TVURuDeviceClass::Conectar(APorta, ATimeOutMilissegundos);
  try {
    ProntidaoBlueTooth(*fsBluetooth);
  } catch (const Exception& e) {
    DoException(e);
  }
  std::string nome = APorta;
  if (UpperCase(nome.substr(0, 4)) == "BTH:") nome.erase(0, 4);
  nome = UpperCase(Trim(nome));
  bool achou = false;
  for (const TVURuBlueToothDispositivo& d : fsBluetooth->Transporte().Pareados()) {
    if (UpperCase(d.Nome).rfind(nome, 0) == 0) {
      fsEstado->Dispositivo = d;
      achou = true;
      break;
    }
  }
  if (!achou) DoException(Exception("Dispositivo [" + APorta + "] não encontrado ou não pareado"));
  fsBluetooth->SocketTimeOut = ATimeOutMilissegundos;
  ConectarSocket();
}

void TVURuDeviceBlueTooth::ConectarSocket() {
  fsEstado->Fechar();
  const int s = fsBluetooth->Transporte().ConectarSPP(fsEstado->Dispositivo, fsBluetooth->SocketTimeOut);
  if (s < 0) DoException(Exception("Erro ao conectar com Dispositivo [" + fsEstado->Dispositivo.Nome + "]"));
  fsEstado->Socket = s;
}

void TVURuDeviceBlueTooth::Desconectar(bool IgnorarErros) {
  TVURuDeviceClass::Desconectar(IgnorarErros);
  fsEstado->Fechar();
}

void TVURuDeviceBlueTooth::EnviaString(const AnsiString& AString) {
  GravaLog("  TVURuDeviceBlueTooth.EnviaString");
  if (fsEstado->Socket < 0) return;
  int reconexoes = 0;
  // What a link took is not sent again over the next one: a printer that stalls
  // halfway prints the rest, never the start of the receipt twice.
  std::size_t enviados = 0;
  for (;;) {
    try {
      EnviarTudoBlueTooth(fsEstado->Socket, AString, enviados, fsBluetooth->SocketTimeOut);
      std::this_thread::sleep_for(std::chrono::milliseconds(PausaEnvioBlueToothMs(AString.size())));
      return;
    } catch (const std::exception& e) {
      if (LowerCase(e.what()).find("ioexception") == std::string::npos || reconexoes >= kReconexoesBlueTooth) {
        RegistrarErro(e);
        throw;
      }
      GravaLog(std::string("  ") + e.what() + ", reconectando");
      fsEstado->Fechar();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      ConectarSocket();
      ++reconexoes;
    }
  }
}

AnsiString TVURuDeviceBlueTooth::LerPacote(int ATimeOutMilissegundos) {
  AnsiString r;
  if (fsEstado->Socket < 0) return r;
  const auto limite = RelogioBth::now() + std::chrono::milliseconds(ATimeOutMilissegundos);
  for (;;) {
    const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - RelogioBth::now()).count();
    if (resta <= 0) return r;
    pollfd p{fsEstado->Socket, POLLIN, 0};
    const int k = ::poll(&p, 1, static_cast<int>(resta));
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return r;
    char tmp[1024];
    const long n = ::recv(fsEstado->Socket, tmp, sizeof tmp, MSG_DONTWAIT);
    if (n > 0) return r.append(tmp, static_cast<std::size_t>(n));
    if (n == 0) return r;  // the peer closed: nothing more will come on this socket
    if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return r;
  }
}

AnsiString TVURuDeviceBlueTooth::LeString(int ATimeOutMilissegundos, int NumBytes, const AnsiString& Terminador) {
  const int t = ATimeOutMilissegundos == 0 ? 5000 : ATimeOutMilissegundos;
  const TVURuLerPacote ler = [this](int ms) { return LerPacote(ms); };
  if (NumBytes > 0) return LerContagemDePacotes(fsEstado->InternalBuffer, NumBytes, t, ler);
  if (!Terminador.empty()) return LerAteTerminadorDePacotes(fsEstado->InternalBuffer, Terminador, t, ler);
  return LerPacote(t);
}
