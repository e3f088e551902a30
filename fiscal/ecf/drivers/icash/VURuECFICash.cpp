// The ICash driver's construction, the send cycle (acknowledgement, status
// bytes, checked data block), activation, the state and the readings.

#include "VURuECFICash.h"

#include "VURuECF.h"


#include "VURuECFCampos.h"
#include "VURuECFICashQuadro.h"
#include "VURuPlataforma.h"
#include "VURuPortaSerial.h"
#include "VURuUtilTexto.h"

using vuruecfcampos::Campo;

namespace {
// The model's row (name, mark, line, columns, code page, MFD, thermal,
// consumer in the footer, non-taxed totals from the table).
const TVURuECFLinhaModelo kModeloICash{"ICash", "IC", {9600, 8, pNone, s1, hsNenhum}, 48, 0, false, false, true, false};
}  // namespace

void RegistraModelosICash() { RegistraModeloECF<TVURuECFICash>(ecfICash, kModeloICash); }

TVURuECFICash::TVURuECFICash(TComponent* AOwner) : TVURuECFClass(AOwner, kModeloICash) {}

// ---- Protocol ----

AnsiString TVURuECFICash::EnviaComando_ECF(const AnsiString& cmd) {
  vuruecf::AoSair fim([this] { fsLeDadosSerial = fsEsperaBloco = false; });
  fsEsperaBloco = icash::RespondeComDados(cmd);
  fsST1 = fsST2 = 0;
  fsBlocosRecusados = 0;
  if (TBlockSerial* s = fpDevice ? fpDevice->GetSerial() : nullptr) s->DeadlockTimeout = 2000;
  TVURuECFTroca t;
  t.Quadro = icash::MontaQuadro(cmd);
  // A NAK says the frame was not taken: two quiet resends, then the question.
  // Silence or another byte leave the command's fate unknown: asked, never
  // sent again on its own.
  t.JulgaAck = AckPorBytes(std::string(1, icash::ACK), std::string(1, icash::NAK));
  t.EsperaAckMs = EsperaACK;
  t.NomeRecusa = "ACK = 21";
  t.ReenviosRecusa = 2;
  t.Verificar = [this](const AnsiString& r) { return Julga(r); };
  return EnviaQuadro(t);
}

AnsiString TVURuECFICash::Julga(const AnsiString& r) {
  if (fsLeDadosSerial) {
    if (r.size() >= 2) fsST1 = static_cast<unsigned char>(r[r.size() - 2]);
    if (r.size() >= 1) fsST2 = static_cast<unsigned char>(r[r.size() - 1]);
  } else {
    if (r.size() >= 1) fsST1 = static_cast<unsigned char>(r[0]);
    if (r.size() >= 2) fsST2 = static_cast<unsigned char>(r[1]);
  }
  const std::string erro = icash::TextoST2(static_cast<unsigned char>(fsST2), fpModeloStr);
  if (erro.empty()) return icash::Resultado(r);
  throw EVURuECFSemResposta(TextoNativo("Erro retornado pela Impressora: " + fpModeloStr + "\r\n\r\nErro..: " + erro +
                                        "\r\nStatus: " +
                                        icash::TextoST1(static_cast<unsigned char>(fsST1), fpModeloStr)));
}

bool TVURuECFICash::VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo& /*TempoLimite*/) {
  // A block may follow its status bytes a moment later: where one is due,
  // only an error ends the reply at its status bytes.
  if (Retorno.size() == 2 && (!(fsEsperaBloco || fsLeDadosSerial) || Retorno[1] != ' ')) return true;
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

// Cents by the kit's reader: a blank field is 0, anything but digits the
// unreadable reply (with this model's name), never a value.
double TVURuECFICash::Centavos(const AnsiString& Resposta, int Pos, int Tam) const {
  const AnsiString t = Trim(Campo(Resposta, Pos, Tam));
  return t.empty() ? 0 : NumeroResposta(t, 2);
}
double TVURuECFICash::Dinheiro(const AnsiString& Resposta) const {
  return Centavos(Resposta, 1, static_cast<int>(Resposta.size()));
}

double TVURuECFICash::Valor(const AnsiString& Comando, int Pos, int Tam) {
  return Centavos(Envia(Comando), Pos, Tam);
}

std::string TVURuECFICash::Cache(std::string& Campo, const AnsiString& Comando) {
  if (Trim(Campo).empty()) Campo = Envia(Comando);
  return Campo;
}

void TVURuECFICash::Ativar() {
  ExigePortaSerial();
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

int TVURuECFICash::Numero(const AnsiString& Campo) const { return static_cast<int>(InteiroResposta(Campo)); }

TDateTime TVURuECFICash::GetDataHora() {
  const AnsiString r = Envia("67081");
  return EncodeDateTime(Numero(Campo(r, 5, 4)), Numero(Campo(r, 3, 2)), Numero(Campo(r, 1, 2)),
                        Numero(Campo(r, 9, 2)), Numero(Campo(r, 11, 2)), Numero(Campo(r, 13, 2)), 0);
}
std::string TVURuECFICash::GetNumCupom() { return Campo(Envia("67002"), 7, 6); }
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
  return EncodeDate(Numero(Campo(r, 5, 4)), Numero(Campo(r, 3, 2)), Numero(Campo(r, 1, 2)));
}
double TVURuECFICash::GetGrandeTotal() { return Dinheiro(Envia("67009")); }
std::string TVURuECFICash::GetNumCRO() { return Cache(fsNumCRO, "67000"); }
std::string TVURuECFICash::GetNumCCF() { return Envia("67004"); }
std::string TVURuECFICash::GetNumGNF() { return Envia("67003"); }
std::string TVURuECFICash::GetNumGRG() { return Envia("67005"); }
std::string TVURuECFICash::GetNumCDC() { return Envia("67008"); }
std::string TVURuECFICash::GetNumCRZ() { return Envia("67001"); }
double TVURuECFICash::GetVendaBruta() { return Dinheiro(Envia("67010")); }
double TVURuECFICash::GetTotalAcrescimos() { return Dinheiro(Envia("67013")); }
double TVURuECFICash::GetTotalCancelamentos() { return Dinheiro(Envia("67011")); }
double TVURuECFICash::GetTotalDescontos() { return Dinheiro(Envia("67012")); }
double TVURuECFICash::GetTotalSubstituicaoTributaria() {
  return ArredondarPara(Valor("67036", 8, 13) + Valor("67037", 8, 13), -2);
}
double TVURuECFICash::GetTotalNaoTributado() { return ArredondarPara(Valor("67040", 8, 13) + Valor("67041", 8, 13), -2); }
double TVURuECFICash::GetTotalIsencao() { return ArredondarPara(Valor("67038", 8, 13) + Valor("67039", 8, 13), -2); }
std::string TVURuECFICash::GetNumCOOInicial() { return Campo(Envia("67002"), 1, 6); }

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

bool TVURuECFICash::GetGavetaAberta() { return Campo(Envia("67082"), 1, 1) == "1"; }
bool TVURuECFICash::GetPoucoPapel() { return Campo(Envia("67082"), 2, 1) == "0"; }
bool TVURuECFICash::GetHorarioVerao() { return Campo(Envia("67082"), 3, 1) == "1"; }
