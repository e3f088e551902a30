// The scale component: model, port, activation, the single weighing and the
// monitoring of scales that send their weight by themselves.

#include "VURuBAL.h"

#include "VURuBALModelos.h"
#include "VURuDevice.h"
#include "VURuUtilArquivos.h"

namespace {

const char* const kMsgModeloAtivo = "Não é possível mudar o Modelo com VURuBAL Ativo";

// Puts back the active and monitoring states LePeso found, whatever happened.
class TRestaurarBAL {
 public:
  TRestaurarBAL(TVURuBAL& B) : fB(B), fAtivo(B.GetAtivo()), fMonitorar(B.GetMonitorarBalanca()) {}
  ~TRestaurarBAL() {
    try {
      fB.SetAtivo(fAtivo);
    } catch (...) {
    }
    fB.SetMonitorarBalanca(fMonitorar);
  }

 private:
  TVURuBAL& fB;
  bool fAtivo;
  bool fMonitorar;
};

template <class T>
std::unique_ptr<TVURuBALClass> NovoDriverBAL(TVURuBAL* AOwner) {
  return std::make_unique<T>(AOwner);
}

}  // namespace

std::unique_ptr<TVURuBALClass> CriarDriverBAL(TVURuBALModelo Modelo, TVURuBAL* AOwner) {
  switch (Modelo) {
    case balFilizola: return NovoDriverBAL<TVURuBALFilizola>(AOwner);
    case balToledo: return NovoDriverBAL<TVURuBALToledo>(AOwner);
    case balToledo2090: return NovoDriverBAL<TVURuBALToledo2090>(AOwner);
    case balToledo2180: return NovoDriverBAL<TVURuBALToledo2180>(AOwner);
    case balUrano: return NovoDriverBAL<TVURuBALUrano>(AOwner);
    case balLucasTec: return NovoDriverBAL<TVURuBALLucasTec>(AOwner);
    case balMagna: return NovoDriverBAL<TVURuBALMagna>(AOwner);
    case balDigitron: return NovoDriverBAL<TVURuBALDigitron>(AOwner);
    case balMagellan: return NovoDriverBAL<TVURuBALMagellan>(AOwner);
    case balUranoPOP: return NovoDriverBAL<TVURuBALUranoPOP>(AOwner);
    case balLider: return NovoDriverBAL<TVURuBALLider>(AOwner);
    case balRinnert: return NovoDriverBAL<TVURuBALRinnert>(AOwner);
    case balMuller: return NovoDriverBAL<TVURuBALMuller>(AOwner);
    case balSaturno: return NovoDriverBAL<TVURuBALSaturno>(AOwner);
    case balAFTS: return NovoDriverBAL<TVURuBALAFTS>(AOwner);
    case balLibratek: return NovoDriverBAL<TVURuBALLibratek>(AOwner);
    case balMicheletti: return NovoDriverBAL<TVURuBALMicheletti>(AOwner);
    case balAlfa: return NovoDriverBAL<TVURuBALAlfa>(AOwner);
    case balToledo9091_8530_8540: return NovoDriverBAL<TVURuBALToledo9091_8530_8540>(AOwner);
    case balWeightechWT1000: return NovoDriverBAL<TVURuBALWeightechWT1000>(AOwner);
    case balMarelCG62XL: return NovoDriverBAL<TVURuBALMarelCG62XL>(AOwner);
    case balWeightechWT3000_ABS: return NovoDriverBAL<TVURuBALWeightechWT3000_ABS>(AOwner);
    case balToledo2090N: return NovoDriverBAL<TVURuBALToledo2090N>(AOwner);
    case balToledoBCS21: return NovoDriverBAL<TVURuBALToledoBCS21>(AOwner);
    case balPrecision: return NovoDriverBAL<TVURuBALPrecision>(AOwner);
    case balDigitron_UL: return NovoDriverBAL<TVURuBALDigitron_UL>(AOwner);
    case balLibratekWT3000IR: return NovoDriverBAL<TVURuBALLibratekWT3000IR>(AOwner);
    case balToledoTi420: return NovoDriverBAL<TVURuBALToledoTi420>(AOwner);
    case balWeightechWT27R_ETH: return NovoDriverBAL<TVURubalWeightechWT27R_ETH>(AOwner);
    case balCapital: return NovoDriverBAL<TVURuBALCapital>(AOwner);
    case balMarte: return NovoDriverBAL<TVURuBALMarte>(AOwner);
    default: return NovoDriverBAL<TVURuBALClass>(AOwner);  // balNenhum, balGenerica, unknown values
  }
}

TVURuBAL::TVURuBAL(TComponent* AOwner) : TVURuComponent(AOwner) {
  fsDevice = std::make_unique<TVURuDevice>(this);
  fsDevice->Name = "VURuDevice";
  fsDevice->SetPorta("COM1");
  fsDevice->SetTimeOut(1);
  fsTimer = std::make_unique<TVURuThreadTimer>();
  fsTimer->SetEnabled(false);
  fsTimer->SetOnTimer([this](TObject* Sender) { MonitorarTimer(Sender); });
  fsBAL = CriarDriverBAL(balNenhum, this);
  SetIntervalo(200);
}

TVURuBAL::~TVURuBAL() {
  // The timer goes first: freeing it waits for a tick that is still reading.
  fsTimer.reset();
  try {
    Desativar();
  } catch (...) {
  }
  fsBAL.reset();
  fsDevice.reset();
}

void TVURuBAL::Ativar() {
  if (fsAtivo) return;
  fsBAL->Ativar();
  fsAtivo = true;
  SetIntervalo(fsIntervalo);
}

void TVURuBAL::Desativar() {
  if (!fsAtivo) return;
  if (fsTimer) fsTimer->SetEnabled(false);
  fsBAL->Desativar();
  fsAtivo = false;
}

void TVURuBAL::SetModelo(TVURuBALModelo Value) {
  if (Value == fsModelo) return;
  if (fsAtivo) throw Exception(kMsgModeloAtivo);
  // Only what a caller set is carried over: a driver's own field position (the
  // Libratek one) would otherwise become the generic driver's zeros and that
  // scale would never read a weight.
  auto novo = CriarDriverBAL(Value, this);
  novo->SetArqLOG(fsBAL->GetArqLOG());
  if (fsBAL->PosIniDefinida()) novo->SetPosIni(fsBAL->GetPosIni());
  if (fsBAL->PosFimDefinida()) novo->SetPosFim(fsBAL->GetPosFim());
  fsBAL = std::move(novo);
  fsModelo = Value;
}

const std::string& TVURuBAL::GetModeloStr() const { return fsBAL->GetModeloStr(); }
const std::string& TVURuBAL::GetPorta() const { return fsDevice->GetPorta(); }
void TVURuBAL::SetPorta(const std::string& Value) { fsDevice->SetPorta(Value); }
const std::string& TVURuBAL::GetArqLOG() const { return fsBAL->GetArqLOG(); }
void TVURuBAL::SetArqLOG(const std::string& Value) { fsBAL->SetArqLOG(Value); }
int TVURuBAL::GetPosIni() const { return fsBAL->GetPosIni(); }
void TVURuBAL::SetPosIni(int Value) { fsBAL->SetPosIni(Value); }
int TVURuBAL::GetPosFim() const { return fsBAL->GetPosFim(); }
void TVURuBAL::SetPosFim(int Value) { fsBAL->SetPosFim(Value); }
double TVURuBAL::GetUltimoPesoLido() const { return fsBAL->GetUltimoPesoLido(); }
const AnsiString& TVURuBAL::GetUltimaResposta() const { return fsBAL->GetUltimaResposta(); }

void TVURuBAL::SetIntervalo(int Value) {
  fsTimer->SetInterval(Value);
  fsIntervalo = fsTimer->Interval();
  fsTimer->SetEnabled(fsMonitorarBalanca && fsAtivo && fsIntervalo > 0);
}

void TVURuBAL::SetMonitorarBalanca(bool Value) {
  fsMonitorarBalanca = Value;
  SetIntervalo(fsIntervalo);
}

void TVURuBAL::SolicitarPeso() { fsBAL->SolicitarPeso(); }

double TVURuBAL::InterpretarRepostaPeso(const AnsiString& aResposta) { return fsBAL->InterpretarRepostaPeso(aResposta); }

double TVURuBAL::LePeso(int MillisecTimeOut) {
  TRestaurarBAL restaurar(*this);
  SetMonitorarBalanca(false);
  if (!fsAtivo) Ativar();
  const double peso = fsBAL->LePeso(MillisecTimeOut);
  if (fsOnLePeso) fsOnLePeso(fsBAL->GetUltimoPesoLido(), fsBAL->GetUltimaResposta());
  return peso;
}

// Serves scales that send by themselves: no request, a read only when bytes
// wait, so an idle scale costs one byte count per tick.
void TVURuBAL::MonitorarTimer(TObject*) {
  fsTimer->SetEnabled(false);
  try {
    if (fsDevice->GetAtivo() && fsDevice->BytesParaLer() > 0) {
      fsBAL->LeSerial(500);
      if (fsOnLePeso) fsOnLePeso(fsBAL->GetUltimoPesoLido(), fsBAL->GetUltimaResposta());
    }
  } catch (const std::exception& e) {
    // A tick has no caller to report to; the next one tries again.
    AnexarLinhaLog(fsBAL->GetArqLOG(), std::string("MonitorarTimer: ") + e.what());
  }
  // Re-armed only while still wanted (a handler may have switched it off).
  fsTimer->SetEnabled(fsMonitorarBalanca && fsAtivo && fsIntervalo > 0);
}
