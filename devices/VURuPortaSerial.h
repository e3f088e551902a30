#pragma once
// The serial-port layer of the serial back end, over termios. Port names are
// "COMn" (through the port table of VURuMapaPortas.h) or device paths.

#include <termios.h>

#include <functional>
#include <string>

#include "VURuPortaBloco.h"

// Status callback of the port (reason code and a text), the component's OnStatus.
using TVURuSerialStatus = std::function<void(TObject* Sender, int Reason, const std::string& Value)>;

// Reasons given to OnStatus.
constexpr int HR_SerialClose = 0;
constexpr int HR_Connect = 1;
constexpr int HR_Config = 2;

// The termios line settings for the parameters: raw bytes, no echo, receiver on,
// modem lines honoured only through HardFlow. Parity letters N, O, E, M, S (mark
// and space through CMSPAR); stop code 0 = 1 bit, 1 = 1.5 bits, 2 = 2 bits (a
// UART gives 1.5 where two are asked with 5 data bits, so 1.5 asks for two).
// False when the speed has no termios constant.
bool MontarTermios(termios& T, int Baud, int Bits, char Paridade, int Stop, bool SoftFlow, bool HardFlow);

// The modem lines of a port that cannot report them itself: a pseudo-terminal
// answers TIOCMGET and TIOCMBIS with ENOTTY, so a printer played behind one
// could never raise CTS or DSR, and a driver keeping its model's handshake
// would find it off line. A test installs a source for the slave's path; the
// port then reads CTS, DSR, CD and RI from it and tells it what it does with
// RTS and DTR. Real ports have none and use the system's lines.
class TVURuLinhasModem {
 public:
  virtual ~TVURuLinhasModem() = default;
  // The input lines as the device holds them now: TIOCM_CTS, TIOCM_DSR,
  // TIOCM_CAR and TIOCM_RNG bits.
  virtual int Entradas() = 0;
  // The port raised (Valor true) or dropped TIOCM_RTS or TIOCM_DTR.
  virtual void Saida(int Linha, bool Valor) = 0;
};

namespace quorvi::internal {
// Installs the modem lines of the device at Dispositivo (the path the port
// opens, e.g. the pseudo-terminal's "/dev/pts/N"); nullptr removes them. Not
// owned: the source must outlive every port opened on that path.
void DefinirLinhasModem(const std::string& Dispositivo, TVURuLinhasModem* Linhas);
}  // namespace quorvi::internal

class TBlockSerial : public TVURuPortaBloco {
 public:
  TBlockSerial() = default;
  ~TBlockSerial() override;

  // Milliseconds a write may wait for the device to take bytes.
  int DeadlockTimeout = 30000;
  TVURuSerialStatus OnStatus;

  // Opens the port exclusively (another program holding it gets EBUSY).
  void Connect(const std::string& Porta);
  void Config(int Baud, int Bits, char Paridade, int Stop, bool SoftFlow, bool HardFlow);
  const std::string& Device() const { return fDevice; }

  // The modem lines. A device without them (a pseudo-terminal, some USB
  // adapters) ignores the setters and reads the lines as low.
  void SetRTS(bool Valor);
  void SetDTR(bool Valor);
  bool CTS();
  bool DSR();
  bool CD();
  bool RI();

  // Discards what waits to be read; what is still on its way out stays, so a
  // request that clears old answers first never cuts the receipt before it.
  void Purge() override;
  // Discards what waits to be read and to be written (at open: nothing left by
  // another program goes to the device).
  void PurgeTudo();
  // Waits until everything written has left the port.
  void Flush();

 protected:
  int TempoEnvioMs() const override { return DeadlockTimeout; }
  int BytesEsperandoSistema() override;
  void AoFechar() override;

 private:
  void Status(int Reason, const std::string& Valor) {
    if (OnStatus) OnStatus(this, Reason, Valor);
  }
  bool LinhaModem(int Bit);
  void MudarLinha(int Bit, bool Valor);
  std::string fDevice;
};
