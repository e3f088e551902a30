// The POS printer's status, identification and capability reads, and the
// request-and-answer exchange the dialects read the printer through.

#include <algorithm>

#include "VURuDevice.h"
#include "VURuPlataforma.h"
#include "VURuPosPrinter.h"
#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"

// ---- Status ----

bool TVURuPosPrinter::PodeLerDaPorta() const {
  const TVURuDeviceType t = fDevice->GetDeviceType();
  return t != dtFile && t != dtParallel && t != dtRawPrinter;
}

void TVURuPosPrinter::AbrirPortaParaLeitura(bool& EraAtivo) {
  EraAtivo = fAtivo;
  if (!fAtivo) Ativar();
  if (!fDevice->GetAtivo()) fDevice->Ativar();
}

void TVURuPosPrinter::RestaurarAposLeitura(bool EraAtivo) {
  try {
    if (!EraAtivo) Desativar();
    if (ControlePorta) fDevice->Desativar();
  } catch (...) {
    // What the read found (or its failure) is what the caller needs to see.
  }
}

std::string TVURuPosPrinter::ListaStatus(const TVURuPosPrinterStatus& AStatus) const {
  std::string r;
  for (int i = stErro; i <= stBOF; ++i)
    if (AStatus.Contem(static_cast<TVURuPosTipoStatus>(i))) r += NomePosTipoStatus(static_cast<TVURuPosTipoStatus>(i)) + ", ";
  return r;
}

TVURuPosPrinterStatus TVURuPosPrinter::LerStatusImpressora(int Tentativas) {
  Tentativas = std::max(1, Tentativas);
  GravarLog("LerStatusImpressora( " + std::to_string(Tentativas) + " )");
  TVURuPosPrinterStatus status;
  if (!PodeLerDaPorta()) {
    status.Incluir(stApenasEscrita);
  } else {
    bool eraAtivo = fAtivo;
    try {
      AbrirPortaParaLeitura(eraAtivo);
      for (int i = 0; i < Tentativas; ++i) {
        status.Limpar();
        fPosPrinterClass->LerStatus(status);
        if (!status.Contem(stErroLeitura)) break;
      }
      if (ConfigGaveta.SinalInvertido) status.Alternar(stGavetaAberta);
    } catch (...) {
      RestaurarAposLeitura(eraAtivo);
      throw;
    }
    RestaurarAposLeitura(eraAtivo);
  }
  if (LogAtivo()) GravarLog("   " + ListaStatus(status));
  return status;
}

std::string TVURuPosPrinter::LerInfoImpressora() {
  GravarLog("LerInfoImpressora");
  if (!PodeLerDaPorta()) {
    throw EPosPrinterException("Leitura de Informações não disponível na porta: " +
                               NomeDeviceType(fDevice->GetDeviceType()));
  }
  bool eraAtivo = fAtivo;
  std::string info;
  try {
    AbrirPortaParaLeitura(eraAtivo);
    info = fPosPrinterClass->LerInfo();
  } catch (...) {
    RestaurarAposLeitura(eraAtivo);
    throw;
  }
  RestaurarAposLeitura(eraAtivo);
  if (LogAtivo()) GravarLog("   " + TraduzirNaoImprimiveis(info));
  return info;
}

void TVURuPosPrinter::LerCapacidades() {
  if (!PodeLerDaPorta()) {
    fTemGuilhotina = fTemCheque = fTemAutenticacao = fTemMICR = -1;
    return;
  }
  TStringList info;
  try {
    info.SetText(LerInfoImpressora());
  } catch (const std::exception& e) {
    // A printer that answers status but not identification would be asked again
    // on every status read, each ask waiting out its time-out: the failed probe
    // counts as "cannot answer" until the next activation.
    GravarLog(std::string("   Capacidades não lidas: ") + e.what());
    fTemGuilhotina = fTemCheque = fTemAutenticacao = fTemMICR = -1;
    return;
  }
  fTemGuilhotina = StrToIntDef(info.Values("Guilhotina"), 0);
  fTemCheque = StrToIntDef(info.Values("Cheque"), 0);
  fTemAutenticacao = StrToIntDef(info.Values("Autenticacao"), 0);
  fTemMICR = StrToIntDef(info.Values(" MICR"), 0);
}

int TVURuPosPrinter::TemGuilhotina() {
  if (fTemGuilhotina == -2) LerCapacidades();
  return fTemGuilhotina;
}
int TVURuPosPrinter::TemCheque() {
  if (fTemCheque == -2) LerCapacidades();
  return fTemCheque;
}
int TVURuPosPrinter::TemAutenticacao() {
  if (fTemAutenticacao == -2) LerCapacidades();
  return fTemAutenticacao;
}
int TVURuPosPrinter::TemMICR() {
  if (fTemMICR == -2) LerCapacidades();
  return fTemMICR;
}

TVURuDeviceType TVURuPosPrinter::TipoDaPorta() const { return fDevice->GetDeviceType(); }

void TVURuPosPrinter::EnviarDiretoParaPorta(const AnsiString& ABytes) {
  if (LogAtivo()) GravarLog("EnviarDiretoParaPorta: " + TraduzirNaoImprimiveis(ABytes));
  fDevice->EnviaString(ABytes);
}

AnsiString TVURuPosPrinter::TxRx(const AnsiString& ACmd, std::uint8_t BytesToRead, int ATimeOut,
                                 bool WaitForTerminator) {
  fDevice->Limpar();
  if (LogAtivo()) GravarLog("TX -> " + TraduzirNaoImprimiveis(ACmd));
  const int tempoAnterior = fDevice->GetTimeOutMilissegundos();
  const int intervaloAnterior = fDevice->GetSendBytesInterval();
  AnsiString resposta;
  try {
    fDevice->SetTimeOutMilissegundos(ATimeOut);
    fDevice->SetSendBytesInterval(0);
    fDevice->EnviaString(ACmd);
    EsperarMs(10);  // the printer's time to take the request before the read starts
    if (WaitForTerminator)
      resposta = fDevice->LeString(ATimeOut, 0, AnsiString(1, static_cast<char>(BytesToRead)));
    else
      resposta = fDevice->LeString(ATimeOut, BytesToRead);
  } catch (...) {
    fDevice->SetTimeOutMilissegundos(tempoAnterior);
    fDevice->SetSendBytesInterval(intervaloAnterior);
    throw;
  }
  fDevice->SetTimeOutMilissegundos(tempoAnterior);
  fDevice->SetSendBytesInterval(intervaloAnterior);
  if (LogAtivo()) GravarLog("RX <- " + TraduzirNaoImprimiveis(resposta));
  return resposta;
}

