#pragma once
// The contract every port back end of TVURuDevice derives from, with its base
// behaviour (which is also the null back end of dtNenhum), and the back ends of
// this folder: serial, TCP, file and parallel, application hook and spooler.
// USB and Bluetooth come in through the same contract.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "VURuBase.h"
#include "VURuDeviceTipos.h"
#include "VURuPortaSerial.h"
#include "VURuSocketTCP.h"
#include "VURuTypes.h"

class TVURuDevice;
class TVURuUSBWinDeviceAPI;
class TVURuBlueTooth;

// The class name of an object for logs and wrapped messages ("EVURuPortaErro").
std::string NomeClasse(const std::exception& E);
std::string NomeClasse(const TObject& O);
// A message with one "%s" filled in.
std::string FormatarMensagem(const std::string& Modelo, const std::string& Valor);

class TVURuDeviceClass : public TObject {
 public:
  // Refuses any owner that is not a TVURuDevice.
  explicit TVURuDeviceClass(TObject* AOwner);

  virtual int GetMaxSendBandwidth() { return 0; }
  virtual int GetTimeOutMilissegundos() { return 100; }
  virtual void SetMaxSendBandwidth(int /*Value*/) {}
  virtual void SetTimeOutMilissegundos(int /*Value*/) {}
  virtual void Conectar(const std::string& APorta, int ATimeOutMilissegundos);
  virtual void Desconectar(bool IgnorarErros = false);
  virtual bool EmLinha(int /*ATimeOutMilissegundos*/) { return true; }
  virtual int BytesParaLer() { return 0; }
  virtual void EnviaString(const AnsiString& /*AString*/) {}
  virtual void EnviaByte(std::uint8_t AByte) { EnviaString(AnsiString(1, static_cast<char>(AByte))); }
  virtual AnsiString LeString(int /*ATimeOutMilissegundos*/, int /*NumBytes*/, const AnsiString& /*Terminador*/) {
    return {};
  }
  virtual std::uint8_t LeByte(int ATimeOutMilissegundos);
  virtual void Limpar();

  TVURuDevice* Owner() const { return fpOwner; }
  const std::string& Porta() const { return fpPorta; }

  void GravaLog(const std::string& AString, bool Traduz = false);
  // Logs the error's class name and message through the owner and raises it.
  template <class E>
  [[noreturn]] void DoException(const E& Erro) {
    RegistrarErro(Erro);
    throw Erro;
  }

 protected:
  void RegistrarErro(const std::exception& Erro);
  // The send loop of the byte-port back ends (serial, TCP, file and parallel):
  // the owner's bursts (SendBytesCount; the whole text when 0), each logged and
  // followed by the owner's pause. A burst the port fails or stops taking (no
  // byte for its time-out) raises at once through FalhaEnvio; ten bursts in a
  // row that move nothing without an error fail with the port's name.
  void EnviarEmRajadas(const AnsiString& AString, TVURuPortaBloco& Porta);
  // The same loop over any send: Enviar takes one burst, returns the bytes it
  // took and raises on a failure of its own.
  void EnviarEmRajadas(const AnsiString& AString, const std::function<int(const char*, int)>& Enviar);
  // Raises the port's last error (logged first).
  [[noreturn]] virtual void FalhaEnvio(const TVURuPortaBloco& Porta);
  TVURuDevice* fpOwner;
  std::string fpPorta;
};

// ---- Serial ----
class TVURuDeviceSerial : public TVURuDeviceClass {
 public:
  explicit TVURuDeviceSerial(TObject* AOwner);

  int GetMaxSendBandwidth() override { return fsSerial->MaxSendBandwidth; }
  int GetTimeOutMilissegundos() override { return fsSerial->DeadlockTimeout; }
  void SetMaxSendBandwidth(int Value) override { fsSerial->MaxSendBandwidth = Value; }
  void SetTimeOutMilissegundos(int Value) override { fsSerial->DeadlockTimeout = Value; }
  void Conectar(const std::string& APorta, int ATimeOutMilissegundos) override;
  void Desconectar(bool IgnorarErros = false) override;
  bool EmLinha(int ATimeOutMilissegundos) override;
  int BytesParaLer() override;
  void EnviaString(const AnsiString& AString) override;
  void EnviaByte(std::uint8_t AByte) override;
  AnsiString LeString(int ATimeOutMilissegundos, int NumBytes, const AnsiString& Terminador) override;
  std::uint8_t LeByte(int ATimeOutMilissegundos) override;
  void Limpar() override;

  void ConfigurarSerial();
  void ValoresPadroes();
  void AcharPortasSeriais(TStringList& AStringList, int UltimaPorta);
  TBlockSerial* Serial() const { return fsSerial.get(); }

  // The stored line parameters; the component's setters apply their rules.
  std::unique_ptr<TBlockSerial> fsSerial;
  bool fsHardFlow = false;
  bool fsSoftFlow = false;
  TVURuHandShake fsHandShake = hsNenhum;
  char fsParity = 'N';
  int fsData = 8;
  int fsBaud = 9600;
  int fsStop = 0;
};

// ---- TCP ----
class TVURuDeviceTCP : public TVURuDeviceClass {
 public:
  explicit TVURuDeviceTCP(TObject* AOwner);

  int GetMaxSendBandwidth() override { return fsSocket->MaxSendBandwidth; }
  int GetTimeOutMilissegundos() override { return fsSocket->ConnectionTimeout; }
  void SetMaxSendBandwidth(int Value) override { fsSocket->MaxSendBandwidth = Value; }
  // The connect time-out also bounds how long a send waits for the peer.
  void SetTimeOutMilissegundos(int Value) override {
    fsSocket->ConnectionTimeout = Value;
    fsSocket->SendTimeout = Value;
  }
  void Conectar(const std::string& APorta, int ATimeOutMilissegundos) override;
  void Desconectar(bool IgnorarErros = false) override;
  int BytesParaLer() override { return fsSocket->WaitingData(); }
  void EnviaString(const AnsiString& AString) override;
  void EnviaByte(std::uint8_t AByte) override { fsSocket->SendByte(AByte); }
  AnsiString LeString(int ATimeOutMilissegundos, int NumBytes, const AnsiString& Terminador) override;
  std::uint8_t LeByte(int ATimeOutMilissegundos) override { return fsSocket->RecvByte(ATimeOutMilissegundos); }
  void Limpar() override { fsSocket->Purge(); }

  // "TCP:host[:port]" -> host and port (9100 when none is given).
  static void SepararEndereco(const std::string& APorta, std::string& Host, std::string& PortaTCP);

  TVURuSocketTCP* Socket() const { return fsSocket.get(); }
  std::unique_ptr<TVURuSocketTCP> fsSocket;
  std::string fsIP;
  std::string fsPorta;
};

// ---- File and parallel port ----
// A file or device that could not be opened or written in the text mode.
class EInOutError : public Exception {
 public:
  using Exception::Exception;
};

struct TVURuEnvioLPTEstado;

class TVURuDeviceLPT : public TVURuDeviceClass {
 public:
  explicit TVURuDeviceLPT(TObject* AOwner);
  ~TVURuDeviceLPT() override;

  void Conectar(const std::string& APorta, int ATimeOutMilissegundos) override;
  void Desconectar(bool IgnorarErros = false) override;
  void EnviaString(const AnsiString& AString) override;
  void EnviarStringNormal(const AnsiString& AString);

 protected:
  [[noreturn]] void FalhaEnvio(const TVURuPortaBloco& Porta) override;

 public:

  bool GetUsarThread() const { return fsUsarThread; }
  void SetUsarThread(bool Value) { fsUsarThread = Value; }
  bool GetUsarStream() const { return fsUsarStream; }
  void SetUsarStream(bool Value) { fsUsarStream = Value; }

  // The file a port text writes to: without a leading "FILE:"; LPTn through the
  // port table.
  static std::string NomeArquivo(const std::string& APorta);

 private:
  void EnviarComThread(const AnsiString& AString);
  void AguardarThreadAnterior();
  bool fsUsarStream = false;
  bool fsUsarThread = false;
  // The file is open only during a send, its descriptor owned by that send (and
  // so by the worker thread in the threaded mode), never shared.
  std::thread fsThread;
  std::shared_ptr<TVURuEnvioLPTEstado> fsEnvio;
};

// ---- Application hook ----
class TVURuDeviceHook : public TVURuDeviceClass {
 public:
  explicit TVURuDeviceHook(TObject* AOwner) : TVURuDeviceClass(AOwner) {}
  void Conectar(const std::string& APorta, int ATimeOutMilissegundos) override;
  void Desconectar(bool IgnorarErros = false) override;
  void EnviaString(const AnsiString& AString) override;
  AnsiString LeString(int ATimeOutMilissegundos, int NumBytes, const AnsiString& Terminador) override;

  TVURuDeviceHookAtivar fsHookAtivar;
  TVURuDeviceHookDesativar fsHookDesativar;
  TVURuDeviceHookEnviaString fsHookEnviaString;
  TVURuDeviceHookLeString fsHookLeString;
};

// ---- Spooler ----
class TVURuDeviceRaw : public TVURuDeviceClass {
 public:
  explicit TVURuDeviceRaw(TObject* AOwner) : TVURuDeviceClass(AOwner) {}
  void Conectar(const std::string& APorta, int ATimeOutMilissegundos) override;
  void EnviaString(const AnsiString& AString) override;

  void AcharPortasRAW(TStringList& AStringList);
  int GetLabelPrinterIndex(const std::string& APrinterName);
  // The installed printer a port text names (see the unit); raises when none.
  std::string ResolverImpressora(const std::string& APorta);
};

// ---- USB (VURuUSB.h) ----
class TVURuDeviceWinUSB : public TVURuDeviceClass {
 public:
  explicit TVURuDeviceWinUSB(TObject* AOwner);
  ~TVURuDeviceWinUSB() override;

  int GetTimeOutMilissegundos() override;
  void SetTimeOutMilissegundos(int Value) override;
  void Conectar(const std::string& APorta, int ATimeOutMilissegundos) override;
  void Desconectar(bool IgnorarErros = false) override;
  void EnviaString(const AnsiString& AString) override;
  AnsiString LeString(int ATimeOutMilissegundos, int NumBytes, const AnsiString& Terminador) override;

  void AcharPortasUSB(TStringList& AStringList);
  // Kind (TVURuUSBHardwareType) and printer protocol of the USB device behind
  // a port; a device that shows a serial port moves the owner's dtUSB port to it.
  void DetectarTipoEProtocoloDispositivoUSB(const std::string& APorta, int& TipoHardware, int& ProtocoloVURu);
  TVURuUSBWinDeviceAPI& WinUSB() const { return *fsWinUSB; }

 private:
  std::unique_ptr<TVURuUSBWinDeviceAPI> fsWinUSB;
};

// ---- Bluetooth (VURuBlueTooth.h) ----
class TVURuDeviceBlueTooth : public TVURuDeviceClass {
 public:
  explicit TVURuDeviceBlueTooth(TObject* AOwner);
  ~TVURuDeviceBlueTooth() override;

  int GetTimeOutMilissegundos() override;
  void SetTimeOutMilissegundos(int Value) override;
  void Conectar(const std::string& APorta, int ATimeOutMilissegundos) override;
  void Desconectar(bool IgnorarErros = false) override;
  void EnviaString(const AnsiString& AString) override;
  AnsiString LeString(int ATimeOutMilissegundos, int NumBytes, const AnsiString& Terminador) override;

  void AcharPortasBlueTooth(TStringList& AStringList, bool TodasPortas);
  TVURuBlueTooth& BlueTooth() const { return *fsBluetooth; }

 private:
  struct Estado;
  void ConectarSocket();
  AnsiString LerPacote(int ATimeOutMilissegundos);
  std::unique_ptr<TVURuBlueTooth> fsBluetooth;
  std::unique_ptr<Estado> fsEstado;
};
