// The Urano driver's protocol, status, activation and register readings.

#include "VURuECFUrano.h"

#include "VURuECF.h"

#include "VURuPlataforma.h"
#include "VURuPortaSerial.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

using urano::Leitura;

namespace {
// The model's row (name, mark, line, columns, code page, MFD, thermal,
// consumer in the footer, non-taxed totals from the table).
const TVURuECFLinhaModelo kModeloUrano{"Urano", "UR", {9600, 8, pNone, s1, hsRTS_CTS}, 48, 0, false, false, false, false};
}  // namespace

void RegistraModelosUrano() { RegistraModeloECF<TVURuECFUrano>(ecfUrano, kModeloUrano); }

TVURuECFUrano::TVURuECFUrano(TComponent* AOwner) : TVURuECFClass(AOwner, kModeloUrano) {}

// ---- The exchange ----

AnsiString TVURuECFUrano::EnviaComando_ECF(const AnsiString& cmd) {
  // The reset waits until the exchange ends, by return or by exception, because VerificaFimLeitura
  // and the reply judge below both read fsBytesResp while it runs.
  const vuruecf::AoSair zera([this] { fsBytesResp = 0; });
  // Size and time seen belong to one reply; values kept from the previous command would let
  // VerificaFimLeitura count silence that began before this one.
  fsTamanhoVisto = 0;
  fsVistoEm = TVURuECFPrazo{};
  if (TBlockSerial* s = fpDevice ? fpDevice->GetSerial() : nullptr) {
    s->DeadlockTimeout = 2000;
    // Bytes left from an earlier reply are dropped, or they would be read as the start of this
    // one.
    s->Purge();
  }
  TVURuECFTroca t;
  t.Quadro = urano::Comando(cmd);
  t.AposEnviar = [this] { vuruecf::Pausa(PausaAntesRespostaMs); };
  // The judge captures cmd by reference, so the exchange must not outlive this call. Its order
  // matters: an invalid reply is raised before its paper or error flags are looked at, and lack of
  // paper goes to TrataSemPapel instead of the general error. If that call returns, the data is
  // still handed back.
  t.Verificar = [this, &cmd](const AnsiString& Resposta) {
    const urano::Juizo j = urano::JulgaResposta(Resposta, urano::ComandoBruto(cmd), fsBytesResp);
    if (j.Invalida) throw RespostaInvalida(j.Mensagem);
    if (j.SemPapel) {
      TrataSemPapel();
    } else if (!j.Mensagem.empty()) {
      // AbreCupom catches this type to recognise a receipt that is already open, so changing it
      // changes that method too.
      throw EVURuECFSemResposta("Erro retornado pela Impressora: " + fpModeloStr + "\n\n" + j.Mensagem);
    }
    return j.Dados;
  };
  return EnviaQuadro(t);
}

bool TVURuECFUrano::VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo&) {
  // One status byte comes before the data: with fsBytesResp at 0 a single byte completes the
  // reply, with 20 it takes 21.
  if (fsBytesResp >= 0) return static_cast<int>(Retorno.size()) >= fsBytesResp + 1;
  // A report of unknown length is whole once the printer, having sent
  // something, has been quiet for a while; the reader's time-out still
  // bounds the wait, and a report cut by it is an error, never a result.
  const auto agora = TVURuECFRelogio::now();
  // Any growth restarts the quiet period. The empty time marks the first look, when a size of 0
  // would otherwise equal the stored 0. With 1500 ms of silence, a reply that last grew at 1000 ms
  // is whole at 2500 ms at the earliest.
  if (Retorno.size() != fsTamanhoVisto || fsVistoEm == TVURuECFPrazo{}) {
    fsTamanhoVisto = Retorno.size();
    fsVistoEm = agora;
    return false;
  }
  // An empty reply is never whole, so a printer slow to start is not taken for one that has
  // finished.
  return !Retorno.empty() && agora - fsVistoEm >= std::chrono::milliseconds(SilencioFimLeituraMs);
}

// ---- Activation ----

void TVURuECFUrano::Ativar() {
  ExigePortaSerial();
  if (fpDevice) fpDevice->SetHandShake(hsRTS_CTS);
  TVURuECFClass::Ativar();
  // The getters of these three numbers read the printer only while the text is empty, so clearing
  // them here forces a new reading after each activation.
  fsNumVersao.clear();
  fsNumECF.clear();
  fsNumCRO.clear();
  fpIdentificaConsumidorRodape = true;
  try {
    // Reading the version is the proof that a printer answers; any failure deactivates the driver
    // before the error goes on.
    if (GetNumVersao().empty()) throw EVURuECFNaoInicializado("Erro inicializando a impressora " + fpModeloStr);
  } catch (...) {
    Desativar();
    throw;
  }
}

// ---- Registers ----

AnsiString TVURuECFUrano::RetornaInfoECF(const std::string& Registrador) {
  // The length must be set anew before each register reading, since every command puts it back to
  // 0.
  fsBytesResp = urano::kRegistroBytes;
  return Trim(EnviaComando(urano::ComandoRegistro(StrToInt(Registrador))));
}

std::string TVURuECFUrano::Registro(int Numero) { return RetornaInfoECF(InteiroComZeros(Numero, 2)); }
std::string TVURuECFUrano::LeTexto(Leitura L) { return Registro(urano::RegistroDe(L).Numero); }
double TVURuECFUrano::LeNumero(Leitura L) { return urano::ValorRegistro(LeTexto(L)); }

TDateTime TVURuECFUrano::GetDataHora() {
  const std::string data = LeTexto(Leitura::Data).substr(0, 8);
  // "dd/mm/yy" whatever the locale.
  if (data.size() != 8 || data[2] != '/' || data[5] != '/') throw EConvertError("Data inválida: " + data);
  // The two-digit year is taken as 20yy: "05/03/24" gives 5 March 2024.
  const TDateTime dia = EncodeDate(2000 + StrToInt(data.substr(6, 2)), StrToInt(data.substr(3, 2)),
                                   StrToInt(data.substr(0, 2)));
  const std::string hora = LeTexto(Leitura::Hora);
  if (hora.size() < 8) throw EConvertError("Hora inválida: " + hora);
  const TDateTime t = EncodeTime(StrToInt(hora.substr(0, 2)), StrToInt(hora.substr(3, 2)), StrToInt(hora.substr(6, 2)), 0);
  // A TDateTime holds days in its whole part and the time of day in its fraction, so the sum joins
  // both; noon adds 0.5.
  return TDateTime(static_cast<double>(dia) + static_cast<double>(t));
}

std::string TVURuECFUrano::GetNumCupom() { return LeTexto(Leitura::NumCupom); }
std::string TVURuECFUrano::GetNumSerie() { return LeTexto(Leitura::NumSerie); }
std::string TVURuECFUrano::GetCNPJ() { return LeTexto(Leitura::CNPJ); }
std::string TVURuECFUrano::GetIE() { return LeTexto(Leitura::IE); }
std::string TVURuECFUrano::GetNumGNF() { return LeTexto(Leitura::NumGNF); }
std::string TVURuECFUrano::GetNumCRZ() { return LeTexto(Leitura::NumCRZ); }
std::string TVURuECFUrano::GetNumCOOInicial() { return LeTexto(Leitura::NumCOOInicial); }

std::string TVURuECFUrano::GetNumECF() {
  // An empty answer is not remembered: the next call asks the printer again.
  if (fsNumECF.empty()) fsNumECF = LeTexto(Leitura::NumECF);
  return fsNumECF;
}

std::string TVURuECFUrano::GetNumCRO() {
  if (fsNumCRO.empty()) fsNumCRO = LeTexto(Leitura::NumCRO);
  return fsNumCRO;
}

std::string TVURuECFUrano::GetNumVersao() {
  if (fsNumVersao.empty()) fsNumVersao = LeTexto(Leitura::NumVersao);
  return fsNumVersao;
}

double TVURuECFUrano::GetSubtotal() { return LeNumero(Leitura::Subtotal); }
double TVURuECFUrano::GetGrandeTotal() { return LeNumero(Leitura::GrandeTotal); }
double TVURuECFUrano::GetVendaBruta() {
  // Rounding to the cent removes the residue that subtracting two doubles can leave.
  return ArredondarPara(GetGrandeTotal() - LeNumero(Leitura::VendaBrutaDeduzir), -2);
}
double TVURuECFUrano::GetTotalAcrescimos() { return LeNumero(Leitura::TotalAcrescimos); }
double TVURuECFUrano::GetTotalCancelamentos() { return LeNumero(Leitura::TotalCancelamentos); }
double TVURuECFUrano::GetTotalDescontos() { return LeNumero(Leitura::TotalDescontos); }
double TVURuECFUrano::GetTotalSubstituicaoTributaria() { return LeNumero(Leitura::TotalSubstituicaoTributaria); }
double TVURuECFUrano::GetTotalNaoTributado() { return LeNumero(Leitura::TotalNaoTributado); }
double TVURuECFUrano::GetTotalIsencao() { return LeNumero(Leitura::TotalIsencao); }

// ---- Status ----

TVURuECFEstado TVURuECFUrano::GetEstado() {
  if (!fpAtivo) return fpEstado = estNaoInicializada;
  fsBytesResp = 0;
  const AnsiString r = EnviaComando("23XXXXX");
  // The state is stored as well as returned. The unsigned cast keeps a byte above 127 from turning
  // negative, and an empty reply is judged as byte 0.
  return fpEstado = urano::EstadoDoByte(r.empty() ? 0 : static_cast<unsigned char>(r[0]));
}

bool TVURuECFUrano::GetPoucoPapel() { return EnviaComando("271XXXXX") == "1"; }
