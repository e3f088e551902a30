#include "VURuPortaSerial.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "VURuMapaPortas.h"

namespace {

std::mutex gLinhasMutex;
std::map<std::string, TVURuLinhasModem*>& LinhasInstaladas() {
  static std::map<std::string, TVURuLinhasModem*> m;
  return m;
}
TVURuLinhasModem* LinhasDe(const std::string& Dispositivo) {
  std::lock_guard<std::mutex> l(gLinhasMutex);
  const auto& m = LinhasInstaladas();
  const auto it = m.find(Dispositivo);
  return it == m.end() ? nullptr : it->second;
}

struct Velocidade {
  int Baud;
  speed_t Codigo;
};

constexpr Velocidade kVelocidades[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},       {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
    {576000, B576000}, {921600, B921600}, {1000000, B1000000}, {1152000, B1152000},
    {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
    {3500000, B3500000}, {4000000, B4000000},
};

}  // namespace

bool MontarTermios(termios& T, int Baud, int Bits, char Paridade, int Stop, bool SoftFlow, bool HardFlow) {
  speed_t codigo = 0;
  bool achou = false;
  for (const auto& v : kVelocidades)
    if (v.Baud == Baud) {
      codigo = v.Codigo;
      achou = true;
    }
  if (!achou) return false;
  cfmakeraw(&T);
  cfsetispeed(&T, codigo);
  cfsetospeed(&T, codigo);
  T.c_cflag |= CLOCAL | CREAD;
  T.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  switch (Bits) {
    case 5: T.c_cflag |= CS5; break;
    case 6: T.c_cflag |= CS6; break;
    case 7: T.c_cflag |= CS7; break;
    default: T.c_cflag |= CS8; break;
  }
  switch (Paridade) {
    case 'O': T.c_cflag |= PARENB | PARODD; break;
    case 'E': T.c_cflag |= PARENB; break;
    case 'M': T.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case 'S': T.c_cflag |= PARENB | CMSPAR; break;
    default: break;
  }
  if (Stop != 0) T.c_cflag |= CSTOPB;
  if (HardFlow) T.c_cflag |= CRTSCTS;
  T.c_iflag &= ~(IXON | IXOFF | IXANY);
  if (SoftFlow) T.c_iflag |= IXON | IXOFF;
  // Reads never block in the driver: we poll with our own time-outs.
  T.c_cc[VMIN] = 0;
  T.c_cc[VTIME] = 0;
  return true;
}

TBlockSerial::~TBlockSerial() {
  // Closed here, where the port's own closing steps still run.
  RaiseExcept = false;
  CloseSocket();
}

void TBlockSerial::Connect(const std::string& Porta) {
  CloseSocket();
  fDevice = CaminhoDispositivoPorta(Porta);
  int h = ::open(fDevice.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (h < 0) {
    FalhaErrno("open " + fDevice);
    return;
  }
  termios t{};
  // A serial port is one program's at a time, as on the stations' old system.
  if (::ioctl(h, TIOCEXCL) != 0 || ::tcgetattr(h, &t) != 0) {
    int e = errno;
    ::close(h);
    errno = e;
    FalhaErrno("open " + fDevice);
    return;
  }
  // The kernel keeps a node for every possible UART; one with no chip behind
  // it opens fine and then fails every transfer, so it counts as absent.
  serial_struct ss{};
  if (::ioctl(h, TIOCGSERIAL, &ss) == 0 && ss.type == PORT_UNKNOWN) {
    ::close(h);
    errno = ENODEV;
    FalhaErrno("open " + fDevice);
    return;
  }
  Abriu(h);
  Status(HR_Connect, Porta);
}

void TBlockSerial::AoFechar() {
  // What is still queued for the device is not dropped: the driver's close
  // lets it drain, so a receipt sent just before closing still prints. The
  // exclusive mark goes, or it would outlive us while anyone else holds the port.
  ::ioctl(Handle(), TIOCNXCL);
  Status(HR_SerialClose, fDevice);
}

void TBlockSerial::Config(int Baud, int Bits, char Paridade, int Stop, bool SoftFlow, bool HardFlow) {
  if (!InstanceActive()) {
    Falha(ErrNaoAberta, "Porta não está aberta");
    return;
  }
  termios t{};
  if (::tcgetattr(Handle(), &t) != 0) {
    FalhaErrno("tcgetattr");
    return;
  }
  if (!MontarTermios(t, Baud, Bits, Paridade, Stop, SoftFlow, HardFlow)) {
    Falha(EINVAL, "Velocidade não suportada pela porta: " + std::to_string(Baud));
    return;
  }
  if (::tcsetattr(Handle(), TCSANOW, &t) != 0) {
    FalhaErrno("tcsetattr");
    return;
  }
  Sucesso();
  Status(HR_Config, std::to_string(Baud) + "," + std::string(1, Paridade) + "," + std::to_string(Bits));
}

void quorvi::internal::DefinirLinhasModem(const std::string& Dispositivo, TVURuLinhasModem* Linhas) {
  std::lock_guard<std::mutex> l(gLinhasMutex);
  if (Linhas)
    LinhasInstaladas()[Dispositivo] = Linhas;
  else
    LinhasInstaladas().erase(Dispositivo);
}

bool TBlockSerial::LinhaModem(int Bit) {
  if (!InstanceActive()) return false;
  if (TVURuLinhasModem* l = LinhasDe(fDevice)) return (l->Entradas() & Bit) != 0;
  int estado = 0;
  if (::ioctl(Handle(), TIOCMGET, &estado) != 0) return false;
  return (estado & Bit) != 0;
}

void TBlockSerial::MudarLinha(int Bit, bool Valor) {
  if (!InstanceActive()) {
    Falha(ErrNaoAberta, "Porta não está aberta");
    return;
  }
  if (TVURuLinhasModem* l = LinhasDe(fDevice)) {
    l->Saida(Bit, Valor);
    return;
  }
  if (::ioctl(Handle(), Valor ? TIOCMBIS : TIOCMBIC, &Bit) != 0) {
    if (errno == ENOTTY || errno == EINVAL) return;  // no modem lines on this device
    FalhaErrno("ioctl");
  }
}

void TBlockSerial::SetRTS(bool Valor) { MudarLinha(TIOCM_RTS, Valor); }
void TBlockSerial::SetDTR(bool Valor) { MudarLinha(TIOCM_DTR, Valor); }
bool TBlockSerial::CTS() { return LinhaModem(TIOCM_CTS); }
bool TBlockSerial::DSR() { return LinhaModem(TIOCM_DSR); }
bool TBlockSerial::CD() { return LinhaModem(TIOCM_CAR); }
bool TBlockSerial::RI() { return LinhaModem(TIOCM_RNG); }

int TBlockSerial::BytesEsperandoSistema() {
  int n = 0;
  if (::ioctl(Handle(), FIONREAD, &n) != 0) return 0;
  return n;
}

void TBlockSerial::Purge() {
  TVURuPortaBloco::Purge();
  if (InstanceActive()) ::tcflush(Handle(), TCIFLUSH);
}

void TBlockSerial::PurgeTudo() {
  TVURuPortaBloco::Purge();
  if (InstanceActive()) ::tcflush(Handle(), TCIOFLUSH);
}

void TBlockSerial::Flush() {
  if (InstanceActive()) ::tcdrain(Handle());
}
