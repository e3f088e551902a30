// The ICash driver's construction, the send cycle (acknowledgement, status
// bytes, checked data block), activation, the state and the readings.

#include "VURuECFICash.h"

#include <chrono>
#include <thread>

#include "VURuECFICashQuadro.h"
#include "VURuPlataforma.h"
#include "VURuPortaSerial.h"
#include "VURuUtilTexto.h"

using icash::Parte;

TVURuECFICash::TVURuECFICash(TComponent* AOwner) : TVURuECFClass(AOwner) {
  // The contract has reset the shared port to 9600-8-N-1; only what differs.
  if (fpDevice) fpDevice->SetHandShake(hsNenhum);
  fpIdentificaConsumidorRodape = true;
  fpModeloStr = "ICash";
  fpRFDID = "IC";
}

// ---- Protocol ----

AnsiString TVURuECFICash::EnviaComando_ECF(const AnsiString& cmd) {
  struct Fim {
    TVURuECFICash* d;
    ~Fim() { d->fsLeDadosSerial = false; }
  } fim{this};
  fsACK = fsST1 = fsST2 = 0;
  fsBlocosRecusados = 0;
  fpComandoEnviado.clear();
  fpRespostaComando.clear();
  const AnsiString quadro = icash::MontaQuadro(cmd);
  if (TBlockSerial* s = fpDevice ? fpDevice->GetSerial() : nullptr) s->DeadlockTimeout = 2000;
  int falhas = 0;
  while (fsACK != static_cast<unsigned>(icash::ACK)) {
    try {
      fsACK = 0;
      fpDevice->Limpar();
      if (!TransmitirComando(quadro)) continue;
      try {
        fsACK = fpDevice->LeByte(EsperaACK);
      } catch (const std::exception&) {
        fsACK = 0;
      }
      if (fsACK == 0)
        throw EVURuECFSemResposta(TextoNativo("Impressora " + fpModeloStr + " não responde (ACK = 0)"));
      if (fsACK == 21)
        throw EVURuECFSemResposta(TextoNativo("Impressora " + fpModeloStr + " não reconheceu o Comando\r\n (ACK = 21)"));
      if (fsACK != static_cast<unsigned>(icash::ACK))
        throw EVURuECFSemResposta(TextoNativo("Erro. Resposta da Impressora " + fpModeloStr + " inválida\r\n (ACK = " +
                                              std::to_string(fsACK) + ")"));
    } catch (const EVURuECFSemResposta& e) {
      fsACK = 0;
      fpDevice->Limpar();
      if (++falhas <= 2) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        continue;
      }
      if (!(Retentar && PerguntaTentarNovamenteConselho(e.what()))) throw;
    }
  }
  fpComandoEnviado = quadro;
  LerResposta();
  const AnsiString& r = fpRespostaComando;
  if (fsLeDadosSerial) {
    if (r.size() >= 2) fsST1 = static_cast<unsigned char>(r[r.size() - 2]);
    if (r.size() >= 1) fsST2 = static_cast<unsigned char>(r[r.size() - 1]);
  } else {
    if (r.size() >= 1) fsST1 = static_cast<unsigned char>(r[0]);
    if (r.size() >= 2) fsST2 = static_cast<unsigned char>(r[1]);
  }
  const AnsiString resultado = icash::Resultado(r);
  const std::string erro = icash::TextoST2(static_cast<unsigned char>(fsST2), fpModeloStr);
  if (erro.empty()) {
    PausaAposComando();
    return resultado;
  }
  throw EVURuECFSemResposta(TextoNativo("Erro retornado pela Impressora: " + fpModeloStr + "\r\n\r\nErro..: " + erro +
                                        "\r\nStatus: " +
                                        icash::TextoST1(static_cast<unsigned char>(fsST1), fpModeloStr)));
}

bool TVURuECFICash::VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo& /*TempoLimite*/) {
  if (Retorno.size() == 2) return true;
  if (fsLeDadosSerial) return icash::DumpCompleto(Retorno);
  if (!icash::BlocoCompleto(Retorno)) return false;
  if (icash::BlocoConfere(Retorno)) {
    fpDevice->EnviaByte(static_cast<std::uint8_t>(icash::ACK));
    return true;
  }
  Retorno.clear();
  fpDevice->Limpar();
  if (++fsBlocosRecusados > MaxBlocosRecusados)
    throw EVURuECFSemResposta(TextoNativo("Erro. Resposta da Impressora " + fpModeloStr + " inválida"));
  fpDevice->EnviaByte(static_cast<std::uint8_t>(icash::NAK));
  return false;
}

AnsiString TVURuECFICash::Envia(const AnsiString& Comando, int TimeOut) {
  return TimeOut > 0 ? EnviaComando(Comando, TimeOut) : EnviaComando(Comando);
}

double TVURuECFICash::Valor(const AnsiString& Comando, std::size_t Pos, std::size_t Tam) {
  return icash::Centesimos(Parte(Envia(Comando), Pos, Tam));
}

std::string TVURuECFICash::Cache(std::string& Campo, const AnsiString& Comando) {
  if (Trim(Campo).empty()) Campo = Envia(Comando);
  return Campo;
}

void TVURuECFICash::Ativar() {
  if (!fpDevice || !fpDevice->IsSerialPort())
    throw EVURuECFErro(TextoNativo("A impressora: " + fpModeloStr + " requer\nPorta Serial:  (COM1, COM2, COM3, ...)"));
  TVURuECFClass::Ativar();
  try {
    if (GetNumVersao().empty())
      throw EVURuECFNaoInicializado(TextoNativo("Erro inicializando a impressora " + fpModeloStr));
  } catch (...) {
    Desativar();
    throw;
  }
}

// ---- Readings ----

TDateTime TVURuECFICash::GetDataHora() {
  const AnsiString r = Envia("67081");
  return EncodeDateTime(StrToInt(Parte(r, 5, 4)), StrToInt(Parte(r, 3, 2)), StrToInt(Parte(r, 1, 2)),
                        StrToInt(Parte(r, 9, 2)), StrToInt(Parte(r, 11, 2)), StrToInt(Parte(r, 13, 2)), 0);
}
std::string TVURuECFICash::GetNumCupom() { return Parte(Envia("67002"), 7, 6); }
std::string TVURuECFICash::GetNumECF() { return Cache(fsNumECF, "67086"); }
std::string TVURuECFICash::GetNumLoja() { return Cache(fsNumLoja, "67085"); }
std::string TVURuECFICash::GetNumSerie() { return Envia("67091"); }
std::string TVURuECFICash::GetNumVersao() {
  if (fsNumVersao.empty()) fsNumVersao = Envia("67089");
  return fsNumVersao;
}
double TVURuECFICash::GetSubtotal() { return Valor("2E", 1, 14); }
double TVURuECFICash::GetTotalPago() { return Valor("2E", 29, 14); }
std::string TVURuECFICash::GetCNPJ() { return Envia("67094"); }
std::string TVURuECFICash::GetIE() { return Envia("67095"); }
TDateTime TVURuECFICash::GetDataMovimento() {
  const AnsiString r = Envia("67083");
  return EncodeDate(StrToInt(Parte(r, 5, 4)), StrToInt(Parte(r, 3, 2)), StrToInt(Parte(r, 1, 2)));
}
double TVURuECFICash::GetGrandeTotal() { return icash::Centesimos(Envia("67009")); }
std::string TVURuECFICash::GetNumCRO() { return Cache(fsNumCRO, "67000"); }
std::string TVURuECFICash::GetNumCCF() { return Envia("67004"); }
std::string TVURuECFICash::GetNumGNF() { return Envia("67003"); }
std::string TVURuECFICash::GetNumGRG() { return Envia("67005"); }
std::string TVURuECFICash::GetNumCDC() { return Envia("67008"); }
std::string TVURuECFICash::GetNumCRZ() { return Envia("67001"); }
double TVURuECFICash::GetVendaBruta() { return icash::Centesimos(Envia("67010")); }
double TVURuECFICash::GetTotalAcrescimos() { return icash::Centesimos(Envia("67013")); }
double TVURuECFICash::GetTotalCancelamentos() { return icash::Centesimos(Envia("67011")); }
double TVURuECFICash::GetTotalDescontos() { return icash::Centesimos(Envia("67012")); }
double TVURuECFICash::GetTotalSubstituicaoTributaria() {
  return ArredondarPara(Valor("67036", 8, 13) + Valor("67037", 8, 13), -2);
}
double TVURuECFICash::GetTotalNaoTributado() { return ArredondarPara(Valor("67040", 8, 13) + Valor("67041", 8, 13), -2); }
double TVURuECFICash::GetTotalIsencao() { return ArredondarPara(Valor("67038", 8, 13) + Valor("67039", 8, 13), -2); }
std::string TVURuECFICash::GetNumCOOInicial() { return Parte(Envia("67002"), 1, 6); }

TVURuECFEstado TVURuECFICash::GetEstado() {
  if (!fpAtivo) {
    fpEstado = estNaoInicializada;
    return fpEstado;
  }
  Envia("10");
  const char s = static_cast<char>(fsST1);
  TVURuECFEstado e = estDesconhecido;
  if (s == '0' || s == 'H') e = estLivre;
  else if (s == '1' || s == '2') e = estVenda;
  else if (s >= '3' && s <= '5') e = estPagamento;
  else if ((s >= '6' && s <= '9') || s == 'A') e = estNaoFiscal;
  else if (s == 'B' || s == 'F') e = estRelatorio;
  else if (s == 'D') e = estBloqueada;
  else if (s == 'E') e = estRequerZ;
  fpEstado = e;
  return fpEstado;
}

bool TVURuECFICash::GetGavetaAberta() { return Parte(Envia("67082"), 1, 1) == "1"; }
bool TVURuECFICash::GetPoucoPapel() { return Parte(Envia("67082"), 2, 1) == "0"; }
bool TVURuECFICash::GetHorarioVerao() { return Parte(Envia("67082"), 3, 1) == "1"; }
