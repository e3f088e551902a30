// The TCP back end: network printers and devices, usually on port 9100.

#include "VURuDevice.h"

namespace {

class TChaveErrosSocket {
 public:
  TChaveErrosSocket(TVURuSocketTCP& S, bool Valor) : fS(S) { fS.RaiseExcept = Valor; }
  ~TChaveErrosSocket() { fS.RaiseExcept = true; }

 private:
  TVURuSocketTCP& fS;
};

}  // namespace

TVURuDeviceTCP::TVURuDeviceTCP(TObject* AOwner)
    : TVURuDeviceClass(AOwner), fsSocket(std::make_unique<TVURuSocketTCP>()) {
  fsSocket->RaiseExcept = true;
}

void TVURuDeviceTCP::SepararEndereco(const std::string& APorta, std::string& Host, std::string& PortaTCP) {
  const std::string resto = APorta.size() > 4 ? APorta.substr(4, 255) : std::string();
  const std::size_t k = resto.find(':');
  Host = resto.substr(0, k);
  PortaTCP = k == std::string::npos ? std::string() : resto.substr(k + 1, 5);
  if (PortaTCP.empty()) PortaTCP = "9100";
}

void TVURuDeviceTCP::Conectar(const std::string& APorta, int ATimeOutMilissegundos) {
  TVURuDeviceClass::Conectar(APorta, ATimeOutMilissegundos);
  SepararEndereco(APorta, fsIP, fsPorta);
  {
    TChaveErrosSocket chave(*fsSocket, false);
    fsSocket->CloseSocket();
  }
  GravaLog("  IP:" + fsIP + ", Porta:" + fsPorta);
  fsSocket->ConnectionTimeout = ATimeOutMilissegundos;
  // A printer that stops taking bytes (out of paper, jammed) must not hold the
  // station forever: a send waits as long as a connect may.
  fsSocket->SendTimeout = ATimeOutMilissegundos;
  try {
    fsSocket->Connect(fsIP, fsPorta);
    fsSocket->Purge();
  } catch (const EVURuPortaErro& e) {
    DoException(e);
  }
}

void TVURuDeviceTCP::Desconectar(bool IgnorarErros) {
  TVURuDeviceClass::Desconectar(IgnorarErros);
  TChaveErrosSocket chave(*fsSocket, !IgnorarErros);
  try {
    fsSocket->CloseSocket();
  } catch (const EVURuPortaErro& e) {
    DoException(e);
  }
}

void TVURuDeviceTCP::EnviaString(const AnsiString& AString) {
  GravaLog("  TVURuDeviceTCP.EnviaString");
  EnviarEmRajadas(AString, *fsSocket);
}

AnsiString TVURuDeviceTCP::LeString(int ATimeOutMilissegundos, int NumBytes, const AnsiString& Terminador) {
  try {
    if (NumBytes >= 1) return fsSocket->RecvBufferStr(NumBytes, ATimeOutMilissegundos);
    if (!Terminador.empty()) return fsSocket->RecvTerminated(ATimeOutMilissegundos, Terminador);
    return fsSocket->RecvPacket(ATimeOutMilissegundos);
  } catch (const EVURuPortaErro& e) {
    DoException(e);
  }
}
