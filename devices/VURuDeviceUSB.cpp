// The USB back end: ports "USB", "USB:" + a device name, or a device path,
// opened through the USB device API (VURuUSB.h) and written with the shared
// burst loop.

#include <algorithm>

#include "VURuDevice.h"
#include "VURuUSB.h"
#include "VURuUtilTexto.h"

TVURuDeviceWinUSB::TVURuDeviceWinUSB(TObject* AOwner)
    : TVURuDeviceClass(AOwner), fsWinUSB(std::make_unique<TVURuUSBWinDeviceAPI>()) {}

TVURuDeviceWinUSB::~TVURuDeviceWinUSB() = default;

int TVURuDeviceWinUSB::GetTimeOutMilissegundos() { return fsWinUSB->TimeOut; }
void TVURuDeviceWinUSB::SetTimeOutMilissegundos(int Value) { fsWinUSB->TimeOut = Value; }

void TVURuDeviceWinUSB::AcharPortasUSB(TStringList& AStringList) {
  GravaLog("AcharPortasUSB");
  fsWinUSB->FindUSBPrinters();
  for (int i = 0; i < fsWinUSB->DeviceList().Count(); ++i)
    AStringList.Add("USB:" + fsWinUSB->DeviceList().Items(i).DeviceName());
}

void TVURuDeviceWinUSB::Conectar(const std::string& APorta, int ATimeOutMilissegundos) {
  TVURuDeviceClass::Conectar(APorta, ATimeOutMilissegundos);
  fsWinUSB->LogFile = fpOwner->GetArqLOG();
  try {
    fsWinUSB->Connect(APorta);
  } catch (const EVURuUSBErro& e) {
    DoException(e);
  }
  fsWinUSB->TimeOut = ATimeOutMilissegundos;
}

void TVURuDeviceWinUSB::Desconectar(bool IgnorarErros) {
  TVURuDeviceClass::Desconectar(IgnorarErros);
  try {
    fsWinUSB->Close();
  } catch (const EVURuUSBErro& e) {
    if (!IgnorarErros) DoException(e);
  }
}

void TVURuDeviceWinUSB::EnviaString(const AnsiString& AString) {
  GravaLog("  TVURuDeviceWinUSB.EnviaString");
  EnviarEmRajadas(AString, [this](const char* Dados, int Tamanho) {
    try {
      return fsWinUSB->SendData(AnsiString(Dados, static_cast<std::size_t>(Tamanho)), fsWinUSB->TimeOut);
    } catch (const EVURuUSBErro& e) {
      DoException(e);
    }
  });
}

AnsiString TVURuDeviceWinUSB::LeString(int ATimeOutMilissegundos, int NumBytes, const AnsiString& Terminador) {
  try {
    if (NumBytes > 0) return fsWinUSB->ReceiveNumBytes(NumBytes, ATimeOutMilissegundos);
    if (!Terminador.empty()) return fsWinUSB->ReceiveTerminated(Terminador, ATimeOutMilissegundos);
    return fsWinUSB->ReceivePacket(ATimeOutMilissegundos);
  } catch (const EVURuUSBErro& e) {
    DoException(e);
  }
}

void TVURuDeviceWinUSB::DetectarTipoEProtocoloDispositivoUSB(const std::string& APorta, int& TipoHardware,
                                                             int& ProtocoloVURu) {
  TVURuUSBWinDeviceList& lista = fsWinUSB->DeviceList();
  if (lista.Count() == 0) fsWinUSB->FindUSBPrinters();
  if (lista.Count() == 0) return;
  const std::string p = UpperCase(APorta);
  const std::string prefixo = p.substr(0, 3);
  const std::string procurado = UpperCase(NeutralizarPortaVirtual(p.size() > 4 ? p.substr(4) : std::string()));
  TVURuUSBWinDevice* achado = nullptr;
  for (int i = 0; i < lista.Count() && !achado; ++i) {
    TVURuUSBWinDevice& d = lista.Items(i);
    bool casa = false;
    if (prefixo == "COM" || p.rfind("/DEV/TTY", 0) == 0) {
      // The serial port name in parentheses, as the system names virtual ports.
      casa = UpperCase(d.FrendlyName).find("(" + p + ")") != std::string::npos;
    } else if (prefixo == "USB") {
      casa = UpperCase(NeutralizarPortaVirtual(d.DeviceName())).rfind(procurado, 0) == 0;
    } else if (p.rfind("\\\\?", 0) == 0 || p.rfind("/DEV/", 0) == 0) {
      casa = UpperCase(d.DeviceInterface).rfind(p, 0) == 0;
    }
    if (casa) achado = &d;
  }
  if (!achado) return;
  TipoHardware = achado->DeviceKind();
  ProtocoloVURu = achado->VURuProtocol();
  const std::string serial = PortaSerialDoNome(achado->DeviceName());
  if (fpOwner->GetDeviceType() == dtUSB && !serial.empty()) {
    GravaLog("  Porta serial do dispositivo USB: " + serial);
    fpOwner->SetPorta(serial);
  }
}
