#include "VURuBlueTooth.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "VURuIniMemoria.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"

namespace {

// The kernel's RFCOMM socket address (the Bluetooth address is stored with
// its last byte first).
constexpr int kAfBlueTooth = 31;
constexpr int kBtProtoRfcomm = 3;
struct SockAddrRfcomm {
  sa_family_t Familia;
  std::uint8_t Endereco[6];
  std::uint8_t Canal;
};

bool EnderecoBlueTooth(const std::string& Texto, std::uint8_t (&Bytes)[6]) {
  unsigned v[6];
  if (std::sscanf(Texto.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6)
    return false;
  for (int i = 0; i < 6; ++i) Bytes[i] = static_cast<std::uint8_t>(v[5 - i]);
  return true;
}

}  // namespace

int PausaEnvioBlueToothMs(std::size_t Bytes) {
  return std::max(100, static_cast<int>(static_cast<double>(Bytes) / 9600.0 * 1000.0));
}

std::vector<TVURuBlueToothDispositivo> TVURuBlueToothBlueZ::Pareados() {
  namespace fs = std::filesystem;
  std::vector<TVURuBlueToothDispositivo> r;
  std::error_code ec;
  std::vector<fs::path> adaptadores;
  for (const auto& e : fs::directory_iterator(fRaiz, ec))
    if (e.is_directory(ec)) adaptadores.push_back(e.path());
  std::sort(adaptadores.begin(), adaptadores.end());
  for (const fs::path& a : adaptadores) {
    std::vector<fs::path> dispositivos;
    for (const auto& e : fs::directory_iterator(a, ec))
      if (fs::is_regular_file(e.path() / "info", ec)) dispositivos.push_back(e.path());
    std::sort(dispositivos.begin(), dispositivos.end());
    for (const fs::path& d : dispositivos) {
      TMemIniFile info;
      try {
        CarregarIni((d / "info").string(), info);
      } catch (const std::exception&) {
        continue;  // unreadable: not a pairing we can use
      }
      if (!info.SectionExists("LinkKey")) continue;  // seen, not paired
      TVURuBlueToothDispositivo x;
      x.Endereco = d.filename().string();
      x.Nome = info.ReadString("General", "Name", x.Endereco);
      x.ClasseDispositivo = static_cast<std::uint32_t>(info.ReadInteger("General", "Class", 0));
      r.push_back(x);
    }
  }
  return r;
}

int TVURuBlueToothBlueZ::ConectarSPP(const TVURuBlueToothDispositivo& ADispositivo, int TimeOutMs) {
  SockAddrRfcomm end{};
  end.Familia = kAfBlueTooth;
  end.Canal = static_cast<std::uint8_t>(Canal);
  if (!EnderecoBlueTooth(ADispositivo.Endereco, end.Endereco)) return -1;
  const int fd = ::socket(kAfBlueTooth, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, kBtProtoRfcomm);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&end), sizeof end) != 0) {
    if (errno != EINPROGRESS) {
      ::close(fd);
      return -1;
    }
    pollfd p{fd, POLLOUT, 0};
    int erro = 0;
    socklen_t tam = sizeof erro;
    if (::poll(&p, 1, TimeOutMs) != 1 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &erro, &tam) != 0 || erro != 0) {
      ::close(fd);
      return -1;
    }
  }
  return fd;
}

TVURuBlueTooth::TVURuBlueTooth() : fTransporte(std::make_unique<TVURuBlueToothBlueZ>()) {}
TVURuBlueTooth::~TVURuBlueTooth() = default;

void TVURuBlueTooth::DefinirTransporte(std::unique_ptr<TVURuBlueToothTransporte> ATransporte) {
  fTransporte = std::move(ATransporte);
}
