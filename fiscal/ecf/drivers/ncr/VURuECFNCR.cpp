// The NCR driver's construction, the synchronisation, the send cycle (frame,
// acknowledgement, enquiry, reply), activation and the readings.

#include "VURuECFNCR.h"

#include "VURuECF.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <regex>
#include <thread>

#include "VURuPlataforma.h"
#include "VURuPortaSerial.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace ncr {

std::string Numero(double Valor) { return FloatToStr(Valor, FormatoBrasileiro()); }


// Finds the pair of codes in an error text, so "Erro: 012/015 - ..." gives {12, 15}. It searches
// instead of matching the whole text because TrocaNCR puts a prefix before what Julga wrote. {-1,
// -1} means no code was found and cannot collide with a real pair, since the digits carry no sign.
std::pair<int, int> CodigoDoErro(const std::string& Texto) {
  static const std::regex erro("Erro: ([0-9]{3})/([0-9]{3}) - ");
  std::smatch m;
  if (!std::regex_search(Texto, m, erro)) return {-1, -1};
  return {std::stoi(m[1].str()), std::stoi(m[2].str())};
}

// True for refusal 012/015, which GetTotalPago and GetSubtotal turn into zero. It depends on the
// exact wording Julga gives the message: change one and the other must follow.
bool EhRepouso(const std::exception& E) { return CodigoDoErro(E.what()) == std::pair<int, int>{12, 15}; }

}  // namespace ncr

namespace ncr_driver {

// A "ddmmyy" field read with the "dd/mm/yy" pattern of the system's format,
// on a copy: the process-wide format is never touched.
TDateTime DataDDMMYY(const std::string& Campo) {
  TFormatSettings f = FormatoBrasileiro();
  f.ShortDateFormat = "dd/mm/yy";
  f.DateSeparator = '/';
  // Checked before the cuts, since substr on a shorter field would throw std::out_of_range or
  // leave a part of the date empty. "170326" becomes "17/03/26".
  if (Campo.size() < 6) throw EVURuECFErro(TextoNativo("Data inválida: " + Campo));
  return StrToDate(Campo.substr(0, 2) + "/" + Campo.substr(2, 2) + "/" + Campo.substr(4, 2), f);
}


}  // namespace ncr_driver

namespace ncr {
// A blank field counts as zero instead of reaching the conversion.
int Inteiro(const std::string& Texto) {
  const std::string t = Trim(Texto);
  return t.empty() ? 0 : static_cast<int>(vuruecf::Inteiro(t));
}
}  // namespace ncr

using vuruecf::Pausa;

namespace {
// The model's row (name, mark, line, columns, code page, MFD, thermal,
// consumer in the footer, non-taxed totals from the table).
const TVURuECFLinhaModelo kModeloNCR{"NCR 7167/7197", "", {115200, 8, pNone, s1, hsNenhum}, 48, 0, true, true, true, false};
}  // namespace

void RegistraModelosNCR() { RegistraModeloECF<TVURuECFNCR>(ecfNCR, kModeloNCR); }

TVURuECFNCR::TVURuECFNCR(TComponent* AOwner) : TVURuECFClass(AOwner, kModeloNCR) {
  fpDecimaisQtd = 3;
  fpDecimaisPreco = 2;
}

// ---- Protocol ----

void TVURuECFNCR::PerguntaOuRelanca(const std::exception& E, const std::string& Situacao) {
  fpDevice->Limpar();
  if (Retentar && PerguntaTentarNovamenteConselho(E.what(), Situacao)) return;
  // A bare throw passes on the exception being handled with its own type, so this method must be
  // called from inside a catch block; elsewhere the program would terminate. A normal return means
  // "try again".
  throw;
}

// A printer that keeps answering WAK is waited on no longer than the time-out
// (at least one busy wait): then it counts as not answering.
TVURuECFPrazo TVURuECFNCR::PrazoOcupado() const {
  // The time-out is in seconds and the busy wait in milliseconds, hence the factor: a time-out of
  // 3 gives at least 3000 ms.
  return PrazoEm(std::max(GetTimeOut() * 1000, EsperaOcupado));
}

void TVURuECFNCR::EsperaOcupada(const TVURuECFPrazo& Limite) {
  // The limit is tested before the pause, so the last pause may end a little past it and the next
  // WAK then fails. The exception type matters: Sincroniza catches it and offers the retry
  // question.
  if (TVURuECFRelogio::now() >= Limite)
    throw EVURuECFSemResposta(TextoNativo("Impressora " + fpModeloStr + " ocupada (WAK)"));
  Pausa(EsperaOcupado);
}

// Sends SYN until the printer echoes it. The loop is left by the return after that echo or by an
// exception, normally the one PerguntaOuRelanca rethrows when there is to be no retry.
void TVURuECFNCR::Sincroniza() {
  if (TBlockSerial* s = fpDevice ? fpDevice->GetSerial() : nullptr) s->DeadlockTimeout = 2000;
  TVURuECFPrazo limite = PrazoOcupado();
  for (;;) {
    try {
      fpDevice->Limpar();
      fpDevice->EnviaByte(static_cast<std::uint8_t>(ncr::SYN));
      int b = -1;
      try {
        b = fpDevice->LeByte(EsperaSincronismo);
      } catch (const std::exception&) {
        // -1 equals no control byte, so a failed read falls through to the "não responde" error
        // below.
        b = -1;
      }
      if (b == ncr::SYN) {
        try {
          // The byte after the echoed SYN is the printer's sequence number. Julga compares the
          // command's sequence with the one in each reply, so both sides must start from the same
          // value.
          fsNCRComando.SetSeq(fpDevice->LeByte(EsperaSincronismo));
        } catch (const std::exception&) {
          // The sequence stays as it was.
        }
        return;
      }
      if (b == ncr::WAK) {
        EsperaOcupada(limite);
        // The limit is not renewed here: successive WAKs share one bound.
        continue;
      }
      throw EVURuECFSemResposta(TextoNativo("Impressora " + fpModeloStr + " não responde "));
    } catch (const EVURuECFSemResposta& e) {
      PerguntaOuRelanca(e, "Sincronismo");
      // The user agreed to try again, so the busy bound starts afresh; with the old one, already
      // spent, the first WAK would fail at once.
      limite = PrazoOcupado();
    }
  }
}

// The text argument is ignored: the frame comes from fsNCRComando, which the caller must have
// filled through Comando and Envia.
AnsiString TVURuECFNCR::EnviaComando_ECF(const AnsiString& /*cmd*/) {
  const AnsiString quadro = fsNCRComando.PacoteEnvio();
  fpComandoEnviado.clear();
  fpRespostaComando.clear();
  fsNCRResposta.SetResposta("");
  const int timeOutAnterior = GetTimeOut();
  vuruecf::AoSair volta([this, timeOutAnterior] { SetTimeOut(timeOutAnterior); });
  // A command's own time-out can lengthen the wait but not shorten it: with 3 s set, a command
  // asking 10 waits 10, and one asking 1 still waits 3.
  if (fsNCRComando.TimeOut() > timeOutAnterior) SetTimeOut(fsNCRComando.TimeOut());
  if (TBlockSerial* s = fpDevice ? fpDevice->GetSerial() : nullptr) {
    s->SetDTR(false);
    s->SetRTS(false);
    s->DeadlockTimeout = 2000;
  }

  TVURuECFTroca t = TrocaNCR(quadro);
  // Cleared before each command, or an empty reply could pass in Verificar on the strength of an
  // earlier payment.
  fsExecutadoPeloDestino = false;
  // The total paid can settle a doubtful send just for a payment (amount not negative) whose
  // previous total is known; otherwise there is nothing to compare with.
  if (fsPagamentoCentavos >= 0 && fsPagoConhecido) t.Destino = [this](AnsiString&) { return DestinoPeloTotalPago(); };
  return EnviaQuadro(t);
}

TVURuECFTroca TVURuECFNCR::TrocaNCR(const AnsiString& Quadro) {
  TVURuECFTroca t;
  t.Quadro = Quadro;
  // ACK: taken, and the reply is asked for with ENQ. WAK: busy, the frame
  // not taken, sent again within the bound. NAK or anything else: the kit's
  // question, never a blind resend.
  t.JulgaAck = [this, ack = AckPorBytes(std::string(1, ncr::ACK), std::string(1, ncr::NAK),
                                        std::string(1, ncr::WAK))](const AnsiString& Bytes) {
    const TVURuECFAck r = ack(Bytes);
    if (r == TVURuECFAck::Aceito) {
      Pausa(EsperaEnquete);
      fpDevice->EnviaByte(static_cast<std::uint8_t>(ncr::ENQ));
    }
    return r;
  };
  t.EsperaAckMs = EsperaACK;
  t.NomeRecusa = "NAK";
  t.EsperaOcupadoMs = EsperaOcupado;
  // A WAK to the enquiry: the command is running; asked again.
  t.Ocupada = [](const AnsiString& r) { return !r.empty() && r[0] == ncr::WAK; };
  t.Sondar = [this] { fpDevice->EnviaByte(static_cast<std::uint8_t>(ncr::ENQ)); };
  // Success is an empty string and failure an exception. Errors from Julga, whatever their type,
  // leave as EVURuECFSemResposta with the original text kept inside, which is what GetTotalPago
  // and GetSubtotal need to recognise the idle refusal.
  t.Verificar = [this](const AnsiString& r) {
    // Settled by the printer's total: the command's own reply never came.
    if (fsExecutadoPeloDestino && r.empty()) return AnsiString();
    try {
      Julga(r);
    } catch (const std::exception& e) {
      throw EVURuECFSemResposta(TextoNativo("Erro retornado pela Impressora: " + fpModeloStr + "\n\n" + e.what()));
    }
    return AnsiString();
  };
  return t;
}

// Decides whether a payment with no reply was taken, by reading the total paid again. With 1000
// cents before and a payment of 555, a total of 1555 means executed, 1000 means not executed and
// may be sent again, and any other value is unknown.
TVURuECFDestino TVURuECFNCR::DestinoPeloTotalPago() {
  // The enquiry overwrites the shared command, so the payment's is copied and put back on exit;
  // Julga would otherwise check the payment's reply against the enquiry's number.
  const TVURuECFNCRComando comando = fsNCRComando;
  vuruecf::AoSair volta([this, comando] { fsNCRComando = comando; });
  vuruecf::Restaura<bool> semPergunta(Retentar, false);
  fsNCRComando.SetComando("70");
  fsNCRComando.AddParam("98");
  // This exchange has no Destino, so a failed enquiry does not start another one.
  EnviaQuadro(TrocaNCR(fsNCRComando.PacoteEnvio()));
  // Rounded, not truncated: 0.29 * 100 is slightly under 29 in a double and would lose a cent.
  const long long agora = std::llround(Dinheiro(1) * 100);
  // The enquiry's reply must not remain as if it were the payment's.
  fsNCRResposta.SetResposta("");
  GravaLog("   Total pago: antes " + std::to_string(fsPagoCentavos) + ", agora " + std::to_string(agora));
  if (agora == fsPagoCentavos + fsPagamentoCentavos) {
    fsExecutadoPeloDestino = true;
    return TVURuECFDestino::Executado;
  }
  // At most two resends; after them an unchanged total is reported as unknown.
  if (agora == fsPagoCentavos && fsReenviosPagamento < 2) {
    ++fsReenviosPagamento;
    return TVURuECFDestino::NaoExecutado;
  }
  return TVURuECFDestino::Desconhecido;
}

// Returns normally just for a reply that starts with SOH and repeats the sequence and number of
// the command sent. An empty reply counts as byte 0 and is refused as a wrong SOH.
void TVURuECFNCR::Julga(const AnsiString& Resposta) {
  const int b = Resposta.empty() ? 0 : static_cast<unsigned char>(Resposta[0]);
  if (b == ncr::NAK) throw EVURuECFSemResposta(TextoNaoReconheceu("NAK"));
  if (b == ncr::CAN) {
    fsNCRResposta.SetResposta(Resposta);
    const AnsiString& r = fsNCRResposta.Retorno();
    char codigo[16];
    // Zero-padded to three digits because CodigoDoErro looks for exactly that form: bytes 12 and
    // 15 give "012/015".
    std::snprintf(codigo, sizeof codigo, "%03u/%03u", static_cast<unsigned char>(r[0]),
                  static_cast<unsigned char>(r[1]));
    throw EVURuECFSemResposta(std::string("Erro: ") + codigo + " - " + fsNCRResposta.DescRetorno());
  }
  if (b != ncr::SOH) throw RespostaInvalida("SOH = " + std::to_string(b));
  fsNCRResposta.SetResposta(Resposta);
  if (fsNCRResposta.Seq() != fsNCRComando.Seq())
    throw EVURuECFErro(TextoNativo("Sequencia de Resposta diferente da enviada"));
  // Compared by the low eight bits of the command number.
  if (fsNCRResposta.Cmd() != (StrToIntDef(fsNCRComando.Comando(), 0) & 0xFF))
    throw EVURuECFErro(TextoNativo("Comando da Resposta diferente do enviado"));
}

bool TVURuECFNCR::VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo& /*TempoLimite*/) {
  return ncr::RespostaCompleta(Retorno);
}

void TVURuECFNCR::Comando(const std::string& Numero) { fsNCRComando.SetComando(Numero); }

std::string TVURuECFNCR::Le(const std::string& Cmd, std::initializer_list<std::string> Params, std::size_t N) {
  Comando(Cmd);
  Envia(Params);
  return Campo(N);
}

// Adds the parameters to the command already chosen, so Comando comes first. A TimeOut of zero or
// less leaves the command's own untouched.
void TVURuECFNCR::Envia(std::initializer_list<std::string> Params, int TimeOut) {
  for (const std::string& p : Params) fsNCRComando.AddParam(p);
  if (TimeOut > 0) fsNCRComando.SetTimeOut(TimeOut);
  EnviaComando("");
}

double TVURuECFNCR::Dinheiro(std::size_t N) const {
  const std::string t = Trim(Campo(N));
  return t.empty() ? 0 : NumeroResposta(t, 2);
}

double TVURuECFNCR::Contador(const std::string& Cmd, const std::string& Param) {
  Comando(Cmd);
  Envia({Param});
  return Dinheiro(1);
}

void TVURuECFNCR::Ativar() {
  if (fpAtivo) return;
  ExigePortaSerial();
  TVURuECFClass::Ativar();
  // Values cached from an earlier activation are dropped, as the port may now lead to another
  // printer.
  fsNumLoja.clear();
  fsCNPJ.clear();
  fsIE.clear();
  fsHorarioVerao.clear();
  fsImprimeCheque = false;
  fsLeituraCMC7 = false;
  fsPagoConhecido = false;
  try {
    try {
      Sincroniza();
      Comando("63");
      Envia();
      if (Campo(1) != "0") throw EVURuECFErro(TextoNativo("Impressora em intervenção técnica"));
      Comando("187");
      Envia();
      int colunas = 0;
      // An unreadable column count falls back to 48, the width in the model's row.
      fpColunas = TryStrToInt(Trim(Campo(12)), colunas) ? colunas : 48;
      fsImprimeCheque = Campo(3) == "1";
      fsLeituraCMC7 = Campo(6) == "1";
    } catch (const std::exception&) {
      throw EVURuECFNaoInicializado(TextoNativo("Erro inicializando a impressora " + fpModeloStr));
    }
  } catch (...) {
    // Undoes the base class activation, so a failed start does not leave the driver active.
    Desativar();
    throw;
  }
}

// ---- Readings ----

TDateTime TVURuECFNCR::GetDataHora() {
  Comando("12");
  Envia();
  const std::string hora = Campo(2);
  TDateTime d = ncr_driver::DataDDMMYY(Campo(1));
  // A short time field leaves the date at midnight; "143005" adds 14:30:05.
  if (hora.size() >= 6)
    d += EncodeTime(ncr::Inteiro(hora.substr(0, 2)), ncr::Inteiro(hora.substr(2, 2)),
                    ncr::Inteiro(hora.substr(4, 2)), 0);
  // The daylight saving flag comes with the clock and is kept for GetHorarioVerao. Left empty when
  // the reply lacks a third field, it makes that method ask again.
  fsHorarioVerao = fsNCRResposta.Params().size() >= 3 ? Campo(3) : "";
  return d;
}

std::string TVURuECFNCR::GetNumCupom() { return Le("220", {"02"}); }
std::string TVURuECFNCR::GetNumCCF() { return Le("220", {"05"}); }
std::string TVURuECFNCR::GetNumCRO() { return Le("220", {"01"}); }
std::string TVURuECFNCR::GetNumCRZ() { return Le("220", {"03"}); }
std::string TVURuECFNCR::GetNumCOOInicial() { return Le("221", {"02"}); }

std::string TVURuECFNCR::GetNumLoja() {
  // One command fills the store number, CNPJ and IE together, so GetCNPJ and GetIE come here for
  // theirs.
  if (fsNumLoja.empty()) {
    Comando("3");
    Envia({"0"});
    fsNumLoja = Campo(1);
    fsCNPJ = Campo(2);
    fsIE = Campo(3);
  }
  return fsNumLoja;
}
std::string TVURuECFNCR::GetCNPJ() {
  if (fsCNPJ.empty()) GetNumLoja();
  return fsCNPJ;
}
std::string TVURuECFNCR::GetIE() {
  if (fsIE.empty()) GetNumLoja();
  return fsIE;
}

std::string TVURuECFNCR::GetNumECF() { return Le("7", {}); }
std::string TVURuECFNCR::GetNumSerie() { return Le("1", {}); }
std::string TVURuECFNCR::GetNumVersao() {
  Comando("189");
  Envia({"0"});
  return Campo(1) + "." + Campo(2) + "." + Campo(3);
}

double TVURuECFNCR::GetTotalPago() {
  try {
    return Contador("70", "98");
  } catch (const EVURuECFSemResposta& e) {
    // An idle printer refuses this reading; that means nothing has been paid, not a failure.
    if (ncr::EhRepouso(e)) return 0;
    throw;
  }
}
double TVURuECFNCR::GetSubtotal() {
  try {
    return Contador("70", "95");
  } catch (const EVURuECFSemResposta& e) {
    if (ncr::EhRepouso(e)) return 0;
    throw;
  }
}
double TVURuECFNCR::GetGrandeTotal() { return Contador("69", "10"); }
double TVURuECFNCR::GetTotalAcrescimos() { return Contador("69", "08"); }
double TVURuECFNCR::GetTotalCancelamentos() { return Contador("69", "09"); }
TVURuECFCancelados TVURuECFNCR::LeCancelados() {
  TVURuECFCancelados c;
  c.Total = GetTotalCancelamentos();
  c.Tipo = TVURuECFCancelados::TTipo::Total;
  return c;
}
double TVURuECFNCR::GetTotalDescontos() { return Contador("69", "07"); }
double TVURuECFNCR::GetTotalSubstituicaoTributaria() { return Contador("69", "02"); }
double TVURuECFNCR::GetTotalIsencao() { return Contador("69", "01"); }
double TVURuECFNCR::GetTotalNaoTributado() { return Contador("69", "03"); }
double TVURuECFNCR::GetVendaBruta() {
  const double gt = GetGrandeTotal();
  return std::fabs(gt - Contador("71", "10"));
}

TDateTime TVURuECFNCR::GetDataMovimento() {
  Comando("65");
  Envia();
  // All zeros means no movement date, and would not convert as a date.
  if (Campo(2) == "000000") return 0;
  return ncr_driver::DataDDMMYY(Campo(2));
}

bool TVURuECFNCR::GetHorarioVerao() {
  if (fsHorarioVerao.empty()) GetDataHora();
  return fsHorarioVerao == "1";
}

bool TVURuECFNCR::GetGavetaAberta() { return Le("67", {}) == "1"; }
bool TVURuECFNCR::GetPoucoPapel() { return Le("66", {}) == "1"; }
bool TVURuECFNCR::GetChequePronto() { return Le("66", {}, 3) == "1"; }

// Asks in order of precedence and stops once the state is settled: a pending Z, then a closed day,
// then the document in progress. If no code matches, the state stays estDesconhecido.
TVURuECFEstado TVURuECFNCR::GetEstado() {
  if (!fpAtivo) {
    fpEstado = estNaoInicializada;
    return fpEstado;
  }
  TVURuECFEstado e = estDesconhecido;
  Comando("65");
  Envia();
  const std::string dia = Campo(1);
  const std::string movimento = Campo(2);
  if (dia == "9") e = estRequerZ;
  if (e == estDesconhecido && dia == "1" && movimento == "000000") {
    Comando("60");
    Envia();
    const std::string ultima = Campo(2);
    TDateTime limite = 0;
    // The day after the last reduction, at 02:00, is when the printer asks
    // for a reading X.
    if (ultima != "000000" && ultima.size() >= 6)
      limite = EncodeDate(2000 + ncr::Inteiro(ultima.substr(4, 2)), ncr::Inteiro(ultima.substr(2, 2)),
                          ncr::Inteiro(ultima.substr(0, 2))) +
               1 + EncodeTime(2, 0, 0, 0);
    // With the last reduction on "170326" the limit is 18/03/2026 02:00: at 01:30 that day the
    // printer is still blocked, at 02:01 it requires an X. With no reduction recorded the limit is
    // zero, so a present-day clock gives estRequerX.
    e = GetDataHora() > limite ? estRequerX : estBloqueada;
  }
  if (e == estDesconhecido) {
    Comando("64");
    Envia();
    const std::string f1 = Campo(1);
    const std::string f2 = Campo(2);
    // The order of these tests matters: a second field from "04" up means payment even when the
    // first says sale. It is compared as text, which orders correctly while the codes have two
    // digits.
    if (f1 == "15")
      e = estLivre;
    else if (f2 >= "04")
      e = estPagamento;
    else if (f1 == "04")
      e = estVenda;
    else if (f1 == "14")
      e = estRelatorio;
    else if (f1 == "07" || f1 == "09")
      e = estNaoFiscal;
  }
  fpEstado = e;
  return fpEstado;
}
