// The emulated printer: its component and the link to the fiscal-printer
// component, and its driver's construction, readings, state and activation.

#include "VURuECFVirtual.h"

#include <algorithm>

#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {
std::string Booleano(bool v) { return v ? "-1" : "0"; }
}  // namespace

// ---- Driver ----

TVURuECFVirtualClass::TVURuECFVirtualClass(TVURuECFVirtual* AECFVirtual)
    : TVURuECFClass(AECFVirtual), fsECFVirtualOwner(AECFVirtual) {
  fpCupom = std::make_unique<TVURuECFVirtualClassCupom>(*this);
  fpIdentificaConsumidorRodape = true;
  fpNumMaxLinhasRodape = 0;
  ArredondaItemMFD = true;
  fpModeloStr = "ECFVirtual";
  ZerarVariaveis();
}

TVURuECFVirtualClass::~TVURuECFVirtualClass() {
  FechaDiario();
  fpCupom.reset();
}

void TVURuECFVirtualClass::ZerarVariaveis() {
  fpEstado = estNaoInicializada;
  fpNumCOO = fpNumGNF = fpNumGRG = fpNumCDC = fpNumCER = fpNumCCF = 0;
  fpGrandeTotal = fpVendaBruta = 0;
  fpDia = Now();
  fpVerao = false;
  fpReducoesZ = fpLeiturasX = fpCOOInicial = fpCOOFinal = 0;
  fpCuponsCancelados = fpCNFCancelados = fpCuponsCanceladosEmAberto = 0;
  fpCuponsCanceladosTotalICMS = fpCuponsCanceladosTotalISSQN = fpCNFCanceladosTotal = 0;
  fpCuponsCanceladosEmAbertoTotalICMS = fpCuponsCanceladosEmAbertoTotalISSQN = 0;
  fpTotalDescontosICMS = fpTotalAcrescimosICMS = fpTotalDescontosISSQN = fpTotalAcrescimosISSQN = 0;
  Operador.clear();
  fpPAF.clear();
}

void TVURuECFVirtualClass::SetNumECF(int Value) { fsNumECF = std::clamp(Value, 1, 999); }
void TVURuECFVirtualClass::SetNumCRO(int Value) { fsNumCRO = std::clamp(Value, 1, 999); }

std::string TVURuECFVirtualClass::NomeArqINIPadrao() {
  return PastaAplicacao() + "vuruecf" + GetNumECF() + ".ini";
}

double TVURuECFVirtualClass::RoundECF(double AValue) const {
  return ArredondaItemMFD ? ArredondarNormaABNT(AValue, -2, 0.00001) : TruncarCasas(AValue, -2);
}

// ---- Readings: one log line each ----

std::string TVURuECFVirtualClass::Leitura(const std::string& Rotulo, const std::string& Valor) {
  GravaLog(Rotulo + Valor);
  return Valor;
}

std::string TVURuECFVirtualClass::LeituraContador(const std::string& Rotulo, int Valor, int Digitos) {
  return Leitura(Rotulo, InteiroComZeros(Valor, Digitos));
}

double TVURuECFVirtualClass::LeituraTotal(const std::string& Rotulo, double Valor) {
  const double r = ArredondarMeioPar(Valor, -2);
  GravaLog(Rotulo + FloatToStr(r));
  return r;
}

double TVURuECFVirtualClass::TotalAliquota(const std::string& Rotulo, int Posicao) {
  TVURuECFAliquotas& a = Aliquotas();
  return LeituraTotal(Rotulo, Posicao < a.Count() ? a[Posicao]->Total : 0);
}

TDateTime TVURuECFVirtualClass::GetDataHora() {
  const TDateTime r = Now();
  GravaLog("GetDataHora: " + DateTimeToStr(r));
  return r;
}
std::string TVURuECFVirtualClass::GetNumCupom() { return LeituraContador("GetNumCupom: ", fpNumCOO, 6); }
std::string TVURuECFVirtualClass::GetNumGNF() { return LeituraContador("GetNumGNF: ", fpNumGNF, 6); }
std::string TVURuECFVirtualClass::GetNumGRG() { return LeituraContador("GetNumGRG: ", fpNumGRG, 6); }
std::string TVURuECFVirtualClass::GetNumCDC() { return LeituraContador("GetNumCDC: ", fpNumCDC, 6); }
std::string TVURuECFVirtualClass::GetNumCCF() { return LeituraContador("GetNumCCF: ", fpNumCCF, 6); }
std::string TVURuECFVirtualClass::GetNumCFC() {
  return LeituraContador("GetNumCFC: ", fpCuponsCancelados + fpCuponsCanceladosEmAberto, 6);
}
std::string TVURuECFVirtualClass::GetNumCOOInicial() {
  return LeituraContador("GetNumCOOInicial: ", fpCOOInicial, 6);
}
std::string TVURuECFVirtualClass::GetNumGNFC() { return LeituraContador("GetNumGNFC: ", fpCNFCancelados, 6); }
std::string TVURuECFVirtualClass::GetNumCRZ() { return LeituraContador("GetNumCRZ: ", fpReducoesZ, 6); }
std::string TVURuECFVirtualClass::GetNumECF() { return LeituraContador("GetNumECF: ", fsNumECF, 3); }
std::string TVURuECFVirtualClass::GetNumCRO() { return LeituraContador("GetNumCRO: ", fsNumCRO, 3); }
int TVURuECFVirtualClass::GetNumUltItem() {
  const int n = fpCupom->Itens().Count();
  GravaLog("GetNumUltimoItem: " + IntToStr(n));
  return n;
}
std::string TVURuECFVirtualClass::GetNumReducoesZRestantes() { return Leitura("GetNumReducoesZRestantes: ", "9999"); }
std::string TVURuECFVirtualClass::GetNumSerie() { return Leitura("GetNumSerie: ", fsNumSerie); }
std::string TVURuECFVirtualClass::GetCNPJ() { return Leitura("GetCNPJ: ", CNPJ); }
std::string TVURuECFVirtualClass::GetIE() { return Leitura("GetIE: ", IE); }
std::string TVURuECFVirtualClass::GetIM() { return Leitura("GetIM: ", IM); }
std::string TVURuECFVirtualClass::GetPAF() { return Leitura("GetPAF: ", fpPAF); }
std::string TVURuECFVirtualClass::GetNumVersao() { return Leitura("GetNumVersao: ", "0.9.0a"); }
std::string TVURuECFVirtualClass::GetUsuarioAtual() { return Leitura("GetUsuarioAtual: ", "0001"); }
std::string TVURuECFVirtualClass::GetSubModeloECF() { return Leitura("GetSubModeloECF: ", "Virtual"); }
TDateTime TVURuECFVirtualClass::GetDataHoraSB() {
  const TDateTime r = EncodeDateTime(2013, 12, 30, 11, 12, 0, 0);
  GravaLog("GetDataHoraSB: " + DateTimeToStr(r));
  return r;
}
TDateTime TVURuECFVirtualClass::GetDataMovimento() {
  GravaLog("GetDataMovimento: " + DateToStr(fpDia));
  return fpDia;
}
double TVURuECFVirtualClass::GetGrandeTotal() { return LeituraTotal("GetGrandeTotal: ", fpGrandeTotal); }
double TVURuECFVirtualClass::GetVendaBruta() { return LeituraTotal("GetVendaBruta: ", fpVendaBruta); }
double TVURuECFVirtualClass::GetTotalSubstituicaoTributaria() {
  return TotalAliquota("GetTotalSubstituicaoTributaria: ", 0);
}
double TVURuECFVirtualClass::GetTotalIsencao() { return TotalAliquota("GetTotalIsencao: ", 1); }
double TVURuECFVirtualClass::GetTotalNaoTributado() { return TotalAliquota("GetTotalNaoTributado: ", 2); }
double TVURuECFVirtualClass::GetTotalSubstituicaoTributariaISSQN() {
  return TotalAliquota("GetTotalSubstituicaoTributariaISSQN: ", 3);
}
double TVURuECFVirtualClass::GetTotalIsencaoISSQN() { return TotalAliquota("GetTotalIsencaoISSQN: ", 4); }
double TVURuECFVirtualClass::GetTotalNaoTributadoISSQN() { return TotalAliquota("GetTotalNaoTributadoISSQN: ", 5); }
double TVURuECFVirtualClass::GetTotalAcrescimos() { return LeituraTotal("GetTotalAcrescimos: ", fpTotalAcrescimosICMS); }
double TVURuECFVirtualClass::GetTotalAcrescimosISSQN() {
  return LeituraTotal("GetTotalAcrescimosISSQN: ", fpTotalAcrescimosISSQN);
}
double TVURuECFVirtualClass::GetTotalDescontos() { return LeituraTotal("GetTotalDescontos: ", fpTotalDescontosICMS); }
double TVURuECFVirtualClass::GetTotalDescontosISSQN() {
  return LeituraTotal("GetTotalDescontosISSQN: ", fpTotalDescontosISSQN);
}
double TVURuECFVirtualClass::GetTotalCancelamentos() {
  return LeituraTotal("GetTotalCancelamentos: ", fpCuponsCanceladosTotalICMS);
}
double TVURuECFVirtualClass::GetTotalCancelamentosISSQN() {
  return LeituraTotal("GetTotalCancelamentosISSQN: ", fpCuponsCanceladosTotalISSQN);
}
double TVURuECFVirtualClass::GetTotalCancelamentosEmAberto() {
  return LeituraTotal("GetTotalCancelamentosEmAberto: ", fpCuponsCanceladosEmAbertoTotalICMS);
}
double TVURuECFVirtualClass::GetTotalCancelamentosEmAbertoISSQN() {
  return LeituraTotal("GetTotalCancelamentosEmAbertoISSQN: ", fpCuponsCanceladosEmAbertoTotalISSQN);
}
double TVURuECFVirtualClass::GetTotalCancelamentosOPNF() {
  return LeituraTotal("GetTotalCancelamentosOPNF: ", fpCNFCanceladosTotal);
}
double TVURuECFVirtualClass::GetSubtotal() {
  return LeituraTotal("GetSubTotal: ", DoubleDeMoeda(fpCupom->SubTotal()));
}
double TVURuECFVirtualClass::GetTotalPago() {
  return LeituraTotal("GetTotalPago: ", DoubleDeMoeda(fpCupom->TotalPago()));
}
bool TVURuECFVirtualClass::GetArredonda() {
  GravaLog("GetArredonda: " + Booleano(ArredondaItemMFD));
  return ArredondaItemMFD;
}
bool TVURuECFVirtualClass::GetHorarioVerao() {
  GravaLog("GetHorarioVerao: " + Booleano(fpVerao));
  return fpVerao;
}

// ---- State ----

TVURuECFEstado TVURuECFVirtualClass::GetEstado() {
  if (!fpAtivo) return estNaoInicializada;
  const TVURuECFEstado lembrado = fpEstado;
  if (fpEstado > estDesconhecido && DateOf(Now()) > DateOf(fpDia)) {
    if (fpEstado == estLivre) SetEstadoECFVirtual(estRequerZ);
    else if (fpEstado == estBloqueada) SetEstadoECFVirtual(estRequerX);
  }
  if (fpEstado == estNaoInicializada || fpEstado == estDesconhecido) SetEstadoECFVirtual(estLivre);
  AjustaEstado();
  if (fpEstado != lembrado) GravaArqINI();
  GravaLog("GetEstado " + NomeValor(fpEstado));
  return fpEstado;
}

void TVURuECFVirtualClass::SetEstadoECFVirtual(TVURuECFEstado Value) {
  GravaLog("SetEstadoECFVirtual: " + NomeValor(Value));
  TVURuECFEstado novo = Value;
  if (QuandoMudarEstado) {
    QuandoMudarEstado(fpEstado, novo);
    if (novo != Value) GravaLog("         Modificado: " + NomeValor(novo));
  }
  fpEstado = novo;
}

void TVURuECFVirtualClass::AbreDia() {
  GravaLog("AbreDia");
  fpDia = Now();
  fpCOOInicial = fpNumCOO;
}

void TVURuECFVirtualClass::AbreDocumento() {
  GravaLog("AbreDocumento");
  const TDateTime agora = Now();
  if (agora < fpDia)
    throw EVURuECFErro(TextoNativo("Erro ! A Data: " + DateToStr(fpDia) +
                                   "‚ maior do que a Data atual: " + DateToStr(agora)));
  Protegido([&] {
    fpNumCOO = ProximoContador(fpNumCOO);
    fpCOOFinal = fpNumCOO;
    EmulaAbreDocumento();
    GravaArqINI();
  });
}

void TVURuECFVirtualClass::EnviaConsumidor() { Consumidor().SetEnviado(true); }

// ---- Activation ----

void TVURuECFVirtualClass::Ativar() {
  if (fpAtivo) return;
  GravaLog("\r\n" + std::string(80, '-') + "\r\n" + "ATIVAR - " + FormatDateTime("dd/mm/yy hh:nn:ss:zzz", Now()) +
           " - Modelo: " + fpModeloStr + "\r\n" + std::string(80, '-') + "\r\n");
  fpAtivo = true;
  try {
    LeArqINI();
    // A journal read back goes into the memory at once: a torn last record is
    // never followed by new ones.
    if (fsDiarioLido) GravaArqINI();
    AjustaMemoria();
  } catch (...) {
    Desativar();
    throw;
  }
}

// ---- Component ----

TVURuECFVirtual::TVURuECFVirtual(TComponent* AOwner) : TVURuComponent(AOwner) { Inicializa(); }

TVURuECFVirtual::~TVURuECFVirtual() {
  if (fsECF && fsECF->ECF() == fsECFVirtualClass.get()) {
    try {
      fsECF->Desativar();
    } catch (...) {
      // The printer goes away whatever its last command did.
    }
    fsECF->SetModelo(ecfNenhum);
  }
  try {
    SetECF(nullptr);
  } catch (...) {
  }
  AvisarLiberacao();
  fsECFVirtualClass.reset();
}

std::unique_ptr<TVURuECFVirtualClass> TVURuECFVirtual::CriarECFVirtualClass() {
  return std::make_unique<TVURuECFVirtualClass>(this);
}

std::string TVURuECFVirtual::GetNomeArqINI() const {
  const std::string& n = fsECFVirtualClass->GetNomeArqINI();
  return n.empty() ? fsECFVirtualClass->NomeArqINIPadrao() : n;
}

void TVURuECFVirtual::SetECF(TComponent* AValue) {
  if (AValue == fsECF) return;
  auto* novo = dynamic_cast<TVURuECF*>(AValue);
  if (AValue && !novo) throw Exception("VURuVirtual.ECF deve ser do tipo TVURuECF");
  TVURuECF* anterior = fsECF;
  if (anterior && anterior->GetECFVirtual() == this) {
    // Cleared first so the other side does not call back; an active
    // component refuses, and then nothing has changed.
    fsECF = nullptr;
    try {
      anterior->SetECFVirtual(nullptr);
    } catch (...) {
      fsECF = anterior;
      throw;
    }
  }
  if (anterior) RemoveFreeNotification(anterior);
  fsECF = novo;
  if (!novo) {
    fsECFVirtualClass->SetDevice(nullptr);
    return;
  }
  FreeNotification(novo);
  try {
    novo->SetECFVirtual(this);
  } catch (...) {
    // The ECF component refused (it is active): no half link is left.
    RemoveFreeNotification(novo);
    fsECF = nullptr;
    throw;
  }
  fsECFVirtualClass->SetDevice(novo->Device());
}

void TVURuECFVirtual::Notification(TComponent* AComponent, TOperation Operation) {
  TVURuComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fsECF) {
    fsECF = nullptr;
    fsECFVirtualClass->SetDevice(nullptr);
  }
}
