// Finding the printer: the model, the serial port, or both. Each attempt
// activates the component on one port, which asks the printer its state; the
// first that answers wins. The scan runs inside the driver's please-wait form,
// where the operator's C stops it before the next port or activation; a
// running attempt always finishes first.

#include <chrono>
#include <thread>

#include "VURuECF.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"

namespace {

const char kProcurar[] = "procurar";
const char kAbortado[] = "abortado";

}  // namespace

bool TVURuECF::AcharECF(bool ProcuraModelo, bool ProcuraPorta, int ATimeOut) {
  if (fsProcurandoECF || (!ProcuraModelo && !ProcuraPorta)) return false;
  if (ProcuraPorta) SetPorta(kProcurar);
  fsECF->GravaLog(std::string("AcharECF: ") + (ProcuraModelo ? " ProcuraModelo" : "") +
                  (ProcuraPorta ? " ProcuraPorta" : ""));

  fsProcurandoECF = true;
  bool achou = false;
  auto finaliza = [&] {
    fsProcurandoECF = false;
    Desativar();
    if (!achou && ProcuraModelo) SetModelo(ecfNenhum);
  };
  try {
    if (ProcuraModelo) {
      for (int m = ecfBematech; m <= kUltimoModeloECF && fsProcurandoECF; ++m) {
        try {
          SetModelo(static_cast<TVURuECFModelo>(m));
          if (AcharPorta(ATimeOut)) {
            achou = true;
            break;
          }
        } catch (const std::exception&) {
          // A model that cannot be set or searched (the emulated printer
          // without its emulator) is no reason to stop looking.
        }
      }
    } else {
      achou = AcharPorta(ATimeOut);
    }
  } catch (...) {
    finaliza();
    throw;
  }
  finaliza();
  return achou;
}

bool TVURuECF::AcharPorta(int ATimeOut) {
  if (fsProcurandoPorta) return false;
  fsECF->GravaLog("AcharPorta( " + IntToStr(ATimeOut) + " )");
  if (fsModelo == ecfNenhum) throw EVURuECFErro(TextoNativo("Modelo não definido"));
  if (fsModelo == ecfNaoFiscal)
    throw EVURuECFErro(TextoNativo("Modelo: " + fsECF->GetModeloStr() +
                                   " não consegue efetuar busca automática de Porta\r\n"
                                   "Favor definir a Porta Ex: (COM1, LPT1, /dev/lp0, etc)"));

  const std::string portaAnterior = GetPorta();
  const int timeOutAnterior = GetTimeOut();
  const bool reTentarAnterior = GetReTentar();
  fsProcurandoPorta = true;
  bool achou = false;
  auto finaliza = [&] {
    fsECF->FormMsgControla = true;
    fsProcurandoPorta = false;
    SetTimeOut(timeOutAnterior);
    SetReTentar(reTentarAnterior);
    if (!achou) {
      Desativar();
      SetPorta(portaAnterior);
    }
  };
  try {
    SetReTentar(false);
    if (ATimeOut != 0) SetTimeOut(ATimeOut);
    // The attempts' commands must not open a form of their own inside the scan's.
    fsECF->FormMsgControla = false;
    fsECF->FormMsgDoProcedure([this] { VarrePortas(); }, 'C');
    if (GetPorta() == kAbortado) {
      SetPorta("");
      fsProcurandoECF = false;  // the operator stops a model search too
    }
    achou = !GetPorta().empty();
  } catch (...) {
    finaliza();
    throw;
  }
  finaliza();
  return achou;
}

void TVURuECF::VarrePortas() {
  bool achou = false;
  const std::string porta = GetPorta();
  if (!porta.empty() && LowerCase(porta) != kProcurar) {
    achou = ExperimentaPorta();
  } else {
    TStringList portas;
    fsDevice->AcharPortasSeriais(portas, 64);
    for (const std::string& p : portas) {
      if (achou || fsECF->FormMsgEstado() != fmsProcessando) break;
      SetPorta(p);
      achou = ExperimentaPorta();
    }
  }
  if (achou) return;
  // Lets a key pressed at the last moment reach the form.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  SetPorta(fsECF->FormMsgEstado() == fmsAbortado ? kAbortado : "");
}

bool TVURuECF::ExperimentaPorta() {
  try {
    Desativar();
    try {
      fsDevice->Limpar();
    } catch (const std::exception&) {
    }
    std::string msg = "Procurando por ECF: " + fsECF->GetModeloStr() + " na porta: " + GetPorta() + " ";
    if (GetExibeMensagem() || GetBloqueiaMouseTeclado()) msg += " Pressione <C> para cancelar";
    fsECF->FormMsgPinta(msg);
    if (fsECF->FormMsgEstado() != fmsProcessando) return false;
    Ativar();
    return true;
  } catch (const std::exception&) {
    // A printer that did not answer leaves the port open: closed here, so the
    // scan can move the device to the next one.
    try {
      Desativar();
    } catch (const std::exception&) {
    }
    return false;
  }
}
