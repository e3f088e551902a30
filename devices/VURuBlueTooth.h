#pragma once
// The Bluetooth layer under the Bluetooth back end: the paired devices with
// their names and class of device, the radio, and stream sockets to a device's
// serial port profile. The transport is a seam: on Linux it reads the pairings
// BlueZ keeps (its storage folder, under a root tests can move) and opens
// RFCOMM sockets; tests put a transport of their own over socket pairs.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VURuTypes.h"

struct TVURuBlueToothDispositivo {
  std::string Nome;
  std::string Endereco;  // "AA:BB:CC:DD:EE:FF"
  std::uint32_t ClasseDispositivo = 0;
};

// A failure of the link to the device (the peer went away, the radio lost
// it). Its message carries "IOException": such sends are retried over a new
// connection.
class EVURuBlueToothIO : public Exception {
 public:
  explicit EVURuBlueToothIO(const std::string& Mensagem) : Exception("IOException: " + Mensagem) {}
};

class TVURuBlueToothTransporte {
 public:
  virtual ~TVURuBlueToothTransporte() = default;
  virtual bool PermissaoConcedida() { return true; }  // always on the desktop
  virtual bool RadioLigado() { return true; }
  virtual void LigarRadio() {}
  // The paired devices in the platform's order.
  virtual std::vector<TVURuBlueToothDispositivo> Pareados() = 0;
  // A connected stream socket to the device's serial port profile, or -1.
  virtual int ConectarSPP(const TVURuBlueToothDispositivo& ADispositivo, int TimeOutMs) = 0;
};

// The serial port profile, asked for without an authenticated link.
constexpr const char* kUUIDPortaSerialBlueTooth = "{00001101-0000-1000-8000-00805F9B34FB}";

// BlueZ on Linux: pairings from <raiz>/<adapter>/<device>/info (a device is
// paired when it has a link key), connections over RFCOMM on Canal.
class TVURuBlueToothBlueZ : public TVURuBlueToothTransporte {
 public:
  explicit TVURuBlueToothBlueZ(std::string ARaiz = "/var/lib/bluetooth") : fRaiz(std::move(ARaiz)) {}
  std::vector<TVURuBlueToothDispositivo> Pareados() override;
  int ConectarSPP(const TVURuBlueToothDispositivo& ADispositivo, int TimeOutMs) override;
  // The channel portable printers offer their serial port profile on.
  int Canal = 1;

 private:
  std::string fRaiz;
};

class TVURuBlueTooth : public TObject {
 public:
  TVURuBlueTooth();
  ~TVURuBlueTooth() override;

  TVURuBlueToothTransporte& Transporte() { return *fTransporte; }
  void DefinirTransporte(std::unique_ptr<TVURuBlueToothTransporte> ATransporte);
  // The socket time-out of the Bluetooth manager.
  int SocketTimeOut = 5000;

  // Imaging major class (printers) in the class of device.
  static bool IsPrinterDevice(const TVURuBlueToothDispositivo& ADispositivo) {
    return (ADispositivo.ClasseDispositivo & 0x600) == 0x600;
  }

 private:
  std::unique_ptr<TVURuBlueToothTransporte> fTransporte;
};

// The pause after a send: the time the bytes need at 9600 bytes per second,
// at least 100 ms.
int PausaEnvioBlueToothMs(std::size_t Bytes);
