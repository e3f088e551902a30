#pragma once
// TVURuDevice: the one port object behind every printer, scale and fiscal
// printer. The port text alone chooses the back end (serial, file or parallel,
// TCP, spooler, application hook, USB, Bluetooth or none); the component keeps
// the serial line parameters and their text form, the time-out, the send pacing,
// the device log and the print position of column-addressed printing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "VURuBase.h"
#include "VURuDeviceClass.h"
#include "VURuDeviceTipos.h"
#include "VURuTypes.h"

// How waiting loops of the device layer let the user interface process its
// messages when ProcessMessages is on. The Qt program installs
// QCoreApplication::processEvents; with none installed nothing is done.
void DefinirProcessadorMensagens(std::function<void()> Processador);
void ProcessarMensagens();

struct TPoint {
  std::int32_t X = 0;
  std::int32_t Y = 0;
};

// Barcode options of the POS printer and fiscal-printer components.
class TVURuECFConfigBarras : public TObject {
 public:
  bool MostrarCodigo = false;
  int LarguraLinha = 0;
  int Altura = 0;
  int Margem = 0;
};

class TVURuDevice : public TVURuComponent {
 public:
  explicit TVURuDevice(TComponent* AOwner = nullptr);
  ~TVURuDevice() override;

  void SetDefaultValues();
  void Ativar();
  void Desativar();
  bool GetAtivo() const { return fsAtivo; }
  void SetAtivo(bool Value) { Value ? Ativar() : Desativar(); }

  const std::string& GetPorta() const { return fsPorta; }
  void SetPorta(const std::string& Value);
  TVURuDeviceType DeduzirTipoPorta(const std::string& APorta);
  TVURuDeviceType GetDeviceType() const { return fsDeviceType; }
  void SetDeviceType(TVURuDeviceType Value);

  // Serial parameters (kept by the serial back end whatever the device type).
  int GetBaud() const;
  void SetBaud(int Value);
  int GetData() const;
  void SetData(int Value);
  TVURuSerialParity GetParity() const;
  void SetParity(TVURuSerialParity Value);
  TVURuSerialStop GetStop() const;
  void SetStop(TVURuSerialStop Value);
  TVURuHandShake GetHandShake() const;
  void SetHandShake(TVURuHandShake Value);
  bool GetHardFlow() const;
  void SetHardFlow(bool Value);
  bool GetSoftFlow() const;
  void SetSoftFlow(bool Value);

  std::string GetParamsString();
  void SetParamsString(const std::string& Value);
  std::string DeviceToString(bool OnlyException);

  int GetTimeOut() const;
  void SetTimeOut(int Value);
  int GetTimeOutMilissegundos() const { return fsTimeOutMilissegundos; }
  void SetTimeOutMilissegundos(int Value);
  int GetMaxBandwidth() const;
  void SetMaxBandwidth(int Value);
  int GetSendBytesCount() const { return fsSendBytesCount; }
  void SetSendBytesCount(int Value) { fsSendBytesCount = Value; }
  int GetSendBytesInterval() const { return fsSendBytesInterval; }
  void SetSendBytesInterval(int Value) { fsSendBytesInterval = Value; }
  bool GetProcessMessages() const { return fProcessMessages; }
  void SetProcessMessages(bool Value) { fProcessMessages = Value; }
  std::string GetNomeDocumento();
  void SetNomeDocumento(const std::string& Value);
  const std::string& GetArqLOG() const { return fsArqLOG; }
  void SetArqLOG(const std::string& Value);

  void EnviaString(const AnsiString& AString);
  void EnviaByte(std::uint8_t AByte);
  AnsiString LeString(int ATimeOutMilissegundos = 0, int NumBytes = 0, const AnsiString& Terminador = "");
  std::uint8_t LeByte(int ATimeOutMilissegundos = 0);
  void Limpar();
  int BytesParaLer();
  bool EmLinha(int ATimeOutSegundos = 1);

  bool IsSerialPort() const { return fsDeviceType == dtSerial; }
  bool IsParallelPort() const { return fsDeviceType == dtParallel; }
  bool IsTCPPort() const { return fsDeviceType == dtTCP; }
  bool IsRawPort() const { return fsDeviceType == dtRawPrinter; }
  bool IsTXTFilePort() const { return fsDeviceType == dtFile; }
  bool IsDLLPort() const { return fsDeviceType == dtHook; }
  bool IsUSBPort() const { return fsDeviceType == dtUSB; }

  void AcharPortasSeriais(TStringList& AStringList, int UltimaPorta = 64);
  void AcharPortasRAW(TStringList& AStringList);
  void AcharPortasUSB(TStringList& AStringList);
  void AcharPortasBlueTooth(TStringList& AStringList, bool TodasPortas);
  // Sets ProtocoloVURu to 0; for serial and USB ports asks the USB back end,
  // which may set the kind (TVURuUSBHardwareType) and protocol of the id table
  // and move a USB port that shows a serial port to that port. Otherwise
  // TipoHardware stays as the caller set it.
  void DetectarTipoEProtocoloDispositivoUSB(int& TipoHardware, int& ProtocoloVURu);
  TVURuUSBWinDeviceAPI& GetWinUSB() const;
  TVURuBlueTooth& GetBlueTooth() const;

  // The callbacks live in the hook back end; an empty one removes it.
  const TVURuDeviceHookAtivar& GetHookAtivar() const { return fsDeviceHook->fsHookAtivar; }
  void SetHookAtivar(TVURuDeviceHookAtivar Value) { fsDeviceHook->fsHookAtivar = std::move(Value); }
  const TVURuDeviceHookDesativar& GetHookDesativar() const { return fsDeviceHook->fsHookDesativar; }
  void SetHookDesativar(TVURuDeviceHookDesativar Value) { fsDeviceHook->fsHookDesativar = std::move(Value); }
  const TVURuDeviceHookEnviaString& GetHookEnviaString() const { return fsDeviceHook->fsHookEnviaString; }
  void SetHookEnviaString(TVURuDeviceHookEnviaString Value) { fsDeviceHook->fsHookEnviaString = std::move(Value); }
  const TVURuDeviceHookLeString& GetHookLeString() const { return fsDeviceHook->fsHookLeString; }
  void SetHookLeString(TVURuDeviceHookLeString Value) { fsDeviceHook->fsHookLeString = std::move(Value); }
  const TVURuSerialStatus& GetOnStatus() const;
  void SetOnStatus(TVURuSerialStatus Value);

  TBlockSerial* GetSerial() const { return fsDeviceSerial->Serial(); }
  TVURuSocketTCP* GetSocket() const { return fsDeviceTCP->Socket(); }
  // The file and parallel back end (its thread and stream modes).
  TVURuDeviceLPT* GetDeviceLPT() const { return fsDeviceLPT.get(); }

  TPoint GetPosImp() const { return fsPosImp; }
  void ImprimePos(int Linha, int Coluna, const AnsiString& AString);
  void Eject();

  void GravaLog(const std::string& AString, bool Traduz = false);
  bool TemArqLog() const { return !fsArqLOG.empty(); }
  template <class E>
  [[noreturn]] void DoException(const E& Erro) {
    RegistrarErro(Erro);
    throw Erro;
  }
  void RegistrarErro(const std::exception& Erro);

  // Copies the serial parameters, pacing, ProcessMessages and the callbacks of
  // another device; not its port, time-out, log or document name.
  void Assign(const TObject* Source);

  // The integer tag every component carries.
  int Tag = 0;

 private:
  TVURuDeviceClass* fsDeviceAtivo;
  std::unique_ptr<TVURuDeviceClass> fsDeviceNenhum;
  std::unique_ptr<TVURuDeviceSerial> fsDeviceSerial;
  std::unique_ptr<TVURuDeviceTCP> fsDeviceTCP;
  std::unique_ptr<TVURuDeviceLPT> fsDeviceLPT;
  std::unique_ptr<TVURuDeviceHook> fsDeviceHook;
  std::unique_ptr<TVURuDeviceRaw> fsDeviceRaw;
  std::unique_ptr<TVURuDeviceWinUSB> fsDeviceWinUSB;
  std::unique_ptr<TVURuDeviceBlueTooth> fsDeviceBlueTooth;
  TPoint fsPosImp;
  std::string fsPorta;
  std::string fsNomeDocumento;
  TVURuDeviceType fsDeviceType = dtNenhum;
  std::int32_t fsTimeOutMilissegundos = 3000;
  bool fsAtivo = false;
  std::int32_t fsSendBytesCount = 0;
  std::int32_t fsSendBytesInterval = 0;
  bool fProcessMessages = true;
  std::string fsArqLOG;

  void SelecionarTipo(TVURuDeviceType Value, TVURuDeviceType Deducao);
};
