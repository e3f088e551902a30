// The serial back end: the line parameters of the component and a termios port.

#include <cerrno>
#include <chrono>
#include <thread>

#include "VURuDevice.h"

namespace {

// The system says there is no such port (no node, or no hardware behind it).
bool PortaInexistente(int Codigo) { return Codigo == ENOENT || Codigo == ENODEV || Codigo == ENXIO; }

// Sets the raise-on-error switch for a close and puts it back on whatever happens.
class TChaveErros {
 public:
  TChaveErros(TBlockSerial& S, bool Valor) : fS(S) { fS.RaiseExcept = Valor; }
  ~TChaveErros() { fS.RaiseExcept = true; }

 private:
  TBlockSerial& fS;
};

}  // namespace

TVURuDeviceSerial::TVURuDeviceSerial(TObject* AOwner)
    : TVURuDeviceClass(AOwner), fsSerial(std::make_unique<TBlockSerial>()) {
  fsSerial->RaiseExcept = true;
  ValoresPadroes();
}

void TVURuDeviceSerial::ValoresPadroes() {
  fsHardFlow = false;
  fsSoftFlow = false;
  fsHandShake = hsNenhum;
  fsParity = 'N';
  fsData = 8;
  fsBaud = 9600;
  fsStop = 0;
}

void TVURuDeviceSerial::Conectar(const std::string& APorta, int ATimeOutMilissegundos) {
  TVURuDeviceClass::Conectar(APorta, ATimeOutMilissegundos);
  auto fecharSemErros = [this] {
    TChaveErros chave(*fsSerial, false);
    fsSerial->CloseSocket();
  };
  fecharSemErros();  // a reopen starts clean
  try {
    fsSerial->DeadlockTimeout = ATimeOutMilissegundos;
    fsSerial->Connect(APorta);
    ConfigurarSerial();
    fsSerial->PurgeTudo();
  } catch (const EVURuPortaErro& e) {
    fecharSemErros();
    DoException(Exception(PortaInexistente(e.ErrorCode) ? FormatarMensagem("Porta %s não encontrada", APorta)
                                                        : std::string(e.what())));
  } catch (const std::exception& e) {
    fecharSemErros();
    DoException(Exception(NomeClasse(e) + ": " + e.what()));
  }
}

void TVURuDeviceSerial::Desconectar(bool IgnorarErros) {
  TVURuDeviceClass::Desconectar(IgnorarErros);
  TChaveErros chave(*fsSerial, !IgnorarErros);
  try {
    if (fsSerial->InstanceActive()) fsSerial->CloseSocket();
  } catch (const EVURuPortaErro& e) {
    DoException(e);
  }
}

void TVURuDeviceSerial::ConfigurarSerial() {
  if (!fsSerial->InstanceActive()) return;
  GravaLog("  ConfigurarSerial");
  try {
    fsSerial->Config(fsBaud, fsData, fsParity, fsStop, fsSoftFlow, fsHardFlow);
    if (fsHandShake == hsRTS_CTS) {
      GravaLog("  Serial.RTS");
      fsSerial->SetRTS(true);
    } else if (fsHandShake == hsDTR_DSR) {
      GravaLog("  Serial.DTR");
      fsSerial->SetDTR(true);
    }
  } catch (const EVURuPortaErro& e) {
    DoException(e);
  }
}

bool TVURuDeviceSerial::EmLinha(int ATimeOutMilissegundos) {
  if (!fsSerial->InstanceActive()) return false;
  const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeOutMilissegundos);
  for (;;) {
    bool pronto;
    switch (fsHandShake) {
      case hsRTS_CTS: pronto = fsSerial->CTS(); break;
      case hsDTR_DSR: pronto = fsSerial->DSR(); break;
      default: pronto = true; break;
    }
    if (pronto) return true;
    if (std::chrono::steady_clock::now() >= limite) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

int TVURuDeviceSerial::BytesParaLer() { return fsSerial->WaitingDataEx(); }

void TVURuDeviceSerial::EnviaString(const AnsiString& AString) {
  GravaLog("  TVURuDeviceSerial.EnviaString");
  EnviarEmRajadas(AString, *fsSerial);
}

void TVURuDeviceSerial::EnviaByte(std::uint8_t AByte) {
  try {
    fsSerial->SendByte(AByte);
  } catch (const EVURuPortaErro& e) {
    DoException(e);
  }
}

AnsiString TVURuDeviceSerial::LeString(int ATimeOutMilissegundos, int NumBytes, const AnsiString& Terminador) {
  try {
    if (NumBytes >= 1) return fsSerial->RecvBufferStr(NumBytes, ATimeOutMilissegundos);
    if (!Terminador.empty()) return fsSerial->RecvTerminated(ATimeOutMilissegundos, Terminador);
    return fsSerial->RecvPacket(ATimeOutMilissegundos);
  } catch (const EVURuPortaErro& e) {
    DoException(e);
  }
}

std::uint8_t TVURuDeviceSerial::LeByte(int ATimeOutMilissegundos) {
  try {
    return fsSerial->RecvByte(ATimeOutMilissegundos);
  } catch (const EVURuPortaErro& e) {
    DoException(e);
  }
}

void TVURuDeviceSerial::Limpar() { fsSerial->Purge(); }

void TVURuDeviceSerial::AcharPortasSeriais(TStringList& AStringList, int UltimaPorta) {
  GravaLog("AcharPortasSeriais(" + std::to_string(UltimaPorta) + ")");
  TBlockSerial porta;  // raise-on-error off
  for (int n = 1; n <= UltimaPorta; ++n) {
    const std::string nome = "COM" + std::to_string(n);
    try {
      porta.Connect(nome);
      const int e = porta.LastError();
      // Left out: no such port, a port in use or closed to us, a node without
      // hardware behind it. Any other answer means the port is there.
      if (!PortaInexistente(e) && e != EACCES && e != EPERM && e != EBUSY && e != EIO) AStringList.Add(nome);
      porta.CloseSocket();
    } catch (...) {
    }
  }
}
