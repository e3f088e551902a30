// The scale-driver contract and the generic driver: the request, read and wait
// steps, done once for every model from the modes of its row.

#include <chrono>
#include <thread>

#include "VURuBAL.h"
#include "VURuDevice.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"

namespace {

using RelogioBAL = std::chrono::steady_clock;

const char* const kMsgDonoBAL = "Essa Classe deve ser instanciada por TVURuBAL";
constexpr char kBalENQ = 0x05;

// Whole milliseconds left until the limit, cut down and never negative, so 0 means the time is up.
int MsAteBAL(RelogioBAL::time_point Limite) {
  const auto r = std::chrono::duration_cast<std::chrono::milliseconds>(Limite - RelogioBAL::now()).count();
  return r > 0 ? static_cast<int>(r) : 0;
}

void EsperarMsBAL(int Ms) { std::this_thread::sleep_for(std::chrono::milliseconds(Ms)); }

std::string HoraLogBAL() { return FormatDateTime("hh:nn:ss:zzz", Now()); }

// The cast gives null for a null owner as well as for another type, and both raise. The owner must
// have created its device before it builds a driver, as the TVURuBAL constructor does.
TVURuDevice* DeviceDoDono(TObject* AOwner) {
  auto* dono = dynamic_cast<TVURuBAL*>(AOwner);
  if (!dono) throw Exception(kMsgDonoBAL);
  return dono->GetDevice();
}

}  // namespace

TVURuBALClass::TVURuBALClass(TObject* AOwner) : TVURuBALClass(AOwner, balGenerica) {}

// The driver owns neither pointer: the device belongs to the TVURuBAL, and the protocol is a row
// of a constant table. A model outside that table gets the generic row.
TVURuBALClass::TVURuBALClass(TObject* AOwner, TVURuBALModelo Modelo)
    : fpDevice(DeviceDoDono(AOwner)), fProtocolo(&ProtocoloBAL(Modelo)) {
  // Each model's line parameters start from the defaults.
  fpDevice->SetDefaultValues();
  fpModeloStr = fProtocolo->ModeloStr;
}

// Setting 0 counts as set too. A driver that writes fpPosIni directly, as Libratek does with 7,
// leaves the flag false, so SetModelo does not carry that position to the next driver.
void TVURuBALClass::SetPosIni(int Value) {
  fpPosIni = Value;
  fPosIniDefinida = true;
}

void TVURuBALClass::SetPosFim(int Value) {
  fpPosFim = Value;
  fPosFimDefinida = true;
}

void TVURuBALClass::GravaLog(const AnsiString& Texto, bool Traduz) { AnexarLinhaLog(fpArqLOG, Texto, Traduz); }

// ---- Open and close ----

void TVURuBALClass::Ativar() {
  // A repeated call must not reach the lines below, which would wipe the last reply and weight.
  if (fpAtivo) return;
  const std::string traco(80, '-');
  GravaLog("\r\n" + traco + "\r\nATIVAR - " + FormatDateTime("dd/mm/yy hh:nn:ss:zzz", Now()) +
           " - Modelo: " + fpModeloStr + " - Porta: " + fpDevice->GetPorta() +
           "         Device: " + fpDevice->GetParamsString() + "\r\n" + traco + "\r\n");
  // Without a port the driver is active with nothing to talk to.
  if (!fpDevice->GetPorta().empty()) fpDevice->Ativar();
  // Set only after the port has opened: if the device raises, the driver stays inactive and a
  // later call tries again.
  fpAtivo = true;
  fpUltimaResposta.clear();
  fpUltimoPesoLido = 0;
}

void TVURuBALClass::Desativar() {
  if (!fpAtivo) return;
  if (!fpDevice->GetPorta().empty()) fpDevice->Desativar();
  fpAtivo = false;
}

// ---- Request ----

void TVURuBALClass::Pedir(const AnsiString& Pedido, bool Limpar) {
  // Logged before the send, so a request that fails on the port still shows in the log.
  GravaLog(" - " + HoraLogBAL() + " TX -> " + Pedido, true);
  if (Limpar) fpDevice->Limpar();
  fpDevice->EnviaString(Pedido);
}

// Only sends; the answer is fetched by a later LeSerial. With Nenhum nothing goes out, yet LePeso
// still waits and reads.
void TVURuBALClass::SolicitarPeso() {
  switch (fProtocolo->Pedido) {
    case TVURuBALPedido::Nenhum:
      return;  // the scale sends by itself
    case TVURuBALPedido::EnqSemLimpar:
      Pedir(AnsiString(1, kBalENQ), false);
      return;
    case TVURuBALPedido::Magna:
      Pedir("P", true);
      return;
    case TVURuBALPedido::Magellan:
      Pedir("W", true);
      return;
    case TVURuBALPedido::Marte:
      Pedir(AnsiString(1, kBalENQ), true);
      Pedir("D05", true);
      return;
    case TVURuBALPedido::Enq:
      Pedir(AnsiString(1, kBalENQ), true);
      return;
  }
}

// ---- Reading ----

AnsiString TVURuBALClass::LerResposta(int MillisecTimeOut) {
  // A time-out of zero or less falls back to the device's own.
  const int tempo = MillisecTimeOut > 0 ? MillisecTimeOut : fpDevice->GetTimeOutMilissegundos();
  // One limit covers all the pieces: with 3000 ms and a first packet after 1200 ms, the rest gets
  // about 1800 ms.
  const auto limite = RelogioBAL::now() + std::chrono::milliseconds(tempo);
  // Outside the try on purpose: when nothing at all arrives the exception reaches the caller,
  // which records kPesoErro.
  AnsiString r = fpDevice->LeString(tempo, 0, "");
  // The generic completeness test needs the field position: PosIni 3 and PosFim 6 ask for at least
  // 3 - 1 + 6 = 8 bytes.
  fpEstado.PosIni = fpPosIni;
  fpEstado.PosFim = fpPosFim;
  // A reply may arrive in pieces (a slow line, a packet cut by the system):
  // read on until the frame is whole, so it is never weighed half.
  while (!fProtocolo->RespostaCompleta(r, fpEstado)) {
    const int resta = MsAteBAL(limite);
    if (resta <= 0) break;
    try {
      r += fpDevice->LeString(resta, 0, "");
    } catch (const std::exception&) {
      break;  // nothing more came: the protocol weighs what there is
    }
  }
  return r;
}

double TVURuBALClass::InterpretarLeitura() {
  const double peso = InterpretarRepostaPeso(fpUltimaResposta);
  // Some protocols cut the reply to the frame they weighed, such as Marel from its last STX. The
  // swap waits until the interpretation, which reads the old text, is over.
  if (fpEstado.CortouResposta) fpUltimaResposta = fpEstado.Resposta;
  return peso;
}

// Returns nothing: the outcome is left in fpUltimoPesoLido and fpUltimaResposta. A failed read
// does not raise here but becomes kPesoErro, so callers must check the weight for codes.
void TVURuBALClass::LeSerial(int MillisecTimeOut) {
  switch (fProtocolo->Leitura) {
    case TVURuBALLeitura::Linhas4: LerLinhas(MillisecTimeOut, 4); return;
    case TVURuBALLeitura::Linhas5: LerLinhas(MillisecTimeOut, 5); return;
    case TVURuBALLeitura::Libratek: LerLibratek(MillisecTimeOut); return;
    case TVURuBALLeitura::Pacote: break;
  }
  // Cleared first, so a read that fails cannot show the reply of the previous weighing.
  fpUltimoPesoLido = 0;
  fpUltimaResposta.clear();
  try {
    fpUltimaResposta = LerResposta(MillisecTimeOut);
    GravaLog(" - " + HoraLogBAL() + " RX <- " + fpUltimaResposta, true);
    fpUltimoPesoLido = InterpretarLeitura();
  } catch (const std::exception&) {
    fpUltimoPesoLido = kPesoErro;
  }
  const char* separador = fProtocolo->Modelo == balLider ? " , Resposta: " : " - Resposta: ";
  std::string linha = "              UltimoPesoLido: " + FloatToStr(fpUltimoPesoLido) + separador + fpUltimaResposta;
  if (fProtocolo->Modelo == balToledo) linha += " - Protocolo: " + fpEstado.Protocolo;
  GravaLog(linha, true);
}

// Scales that answer with a burst of CR-terminated readings: the weight counts
// only when the last three agree.
void TVURuBALClass::LerLinhas(int MillisecTimeOut, int Quantidade) {
  fpUltimoPesoLido = 0;
  fpUltimaResposta.clear();
  // Five slots match the largest Quantidade that LeSerial passes; a larger one needs a larger
  // array.
  double leituras[5] = {};
  int n = 0;
  try {
    while (n < Quantidade) {
      // Every line gets the full time-out, so five lines at 1000 ms each may take almost 5
      // seconds.
      fpUltimaResposta = fpDevice->LeString(MillisecTimeOut, 0, "\r");
      GravaLog(" - " + HoraLogBAL() + " RX <- " + fpUltimaResposta, true);
      leituras[n++] = InterpretarRepostaPeso(fpUltimaResposta);
    }
    // 1.200, 1.250, 1.250, 1.250 gives 1.250; a last reading of 1.255 instead gives kPesoInstavel.
    fpUltimoPesoLido = CombinarLeituras(leituras, n);
  } catch (const std::exception& e) {
    // One failed line discards the readings already taken.
    fpUltimoPesoLido = kPesoErro;
    if (fProtocolo->Modelo == balLucasTec) fpUltimaResposta = e.what();
  }
  const char* separador = fProtocolo->Modelo == balLucasTec ? " , Resposta: " : " - Resposta: ";
  GravaLog("              UltimoPesoLido: " + FloatToStr(fpUltimoPesoLido) + separador + fpUltimaResposta, true);
}

void TVURuBALClass::LerLibratek(int MillisecTimeOut) {
  fpUltimoPesoLido = 0;
  fpUltimaResposta.clear();
  // The closing log line prints this field, so it must not keep the one from an earlier reply if
  // the read raises.
  fpEstado.Campo.clear();
  try {
    fpUltimaResposta = LerResposta(MillisecTimeOut);
    GravaLog("- " + HoraLogBAL() + " RX <- " + fpUltimaResposta, true);
    fpUltimoPesoLido = InterpretarLeitura();
  } catch (const std::exception&) {
    fpUltimoPesoLido = kPesoErro;
  }
  GravaLog("              UltimoPesoLido: " + FloatToStr(fpUltimoPesoLido) + " - Resposta: " + fpEstado.Campo, true);
}

// Resets what belongs to a single reply. Decimais and Protocolo are left alone because Toledo and
// Magellan carry them from one reply to the next.
double TVURuBALClass::InterpretarRepostaPeso(const AnsiString& aResposta) {
  fpEstado.PosIni = fpPosIni;
  fpEstado.PosFim = fpPosFim;
  fpEstado.CortouResposta = false;
  fpEstado.Resposta.clear();
  fpEstado.Campo.clear();
  return fProtocolo->InterpretarResposta(aResposta, fpEstado);
}

// ---- Weighing ----

double TVURuBALClass::EsperarPeso(int MillisecTimeOut, bool ReenviarPedido) {
  const auto limite = RelogioBAL::now() + std::chrono::milliseconds(MillisecTimeOut);
  // Starting as unstable lets the loop run; with a time-out of zero or less it is also the result,
  // without any read.
  double peso = kPesoInstavel;
  // Only an unstable reading is tried again; no reply or an error ends the wait.
  while (peso == kPesoInstavel && RelogioBAL::now() < limite) {
    if (ReenviarPedido) {
      SolicitarPeso();
      EsperarMsBAL(200);
    }
    // A read gets at least 1000 ms, so the wait can pass its limit: with 300 ms left it may end
    // some 700 ms late.
    LeSerial(std::max(1000, MsAteBAL(limite)));
    peso = fpUltimoPesoLido;
  }
  return peso;
}

double TVURuBALClass::LePeso(int MillisecTimeOut) {
  switch (fProtocolo->Pesagem) {
    case TVURuBALPesagem::EsperaComPedido: return EsperarPeso(MillisecTimeOut, true);
    case TVURuBALPesagem::EsperaSemPedido: return EsperarPeso(MillisecTimeOut, false);
    case TVURuBALPesagem::Libratek: {
      fpUltimoPesoLido = 0;
      fpUltimaResposta.clear();
      const auto limite = RelogioBAL::now() + std::chrono::milliseconds(MillisecTimeOut);
      // The scale streams; codes are read again until a weight comes or time is up.
      while (fpUltimoPesoLido <= 0) {
        const int resta = MsAteBAL(limite);
        // Leaving here also keeps a 0 from reaching LerResposta, which would take it as the
        // device's default time-out.
        if (resta <= 0) break;
        LeSerial(resta);
      }
      return fpUltimoPesoLido;
    }
    case TVURuBALPesagem::UranoPOP:
      SolicitarPeso();
      EsperarMsBAL(600);  // this scale needs longer to put its answer together
      LeSerial(MillisecTimeOut);
      return fpUltimoPesoLido;
    case TVURuBALPesagem::Simples: break;
  }
  // One request and one read: an unstable reading is returned as its code, not tried again. The
  // 200 ms pause comes on top of the caller's time-out.
  SolicitarPeso();
  EsperarMsBAL(200);
  LeSerial(MillisecTimeOut);
  return fpUltimoPesoLido;
}
