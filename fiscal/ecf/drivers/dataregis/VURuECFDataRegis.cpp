// The DataRegis driver's protocol, status, activation, readings, reports on
// paper, fiscal memory, operator and daylight saving.

#include "VURuECFDataRegis.h"

#include "VURuECF.h"

#include <cmath>

#include "VURuPlataforma.h"
#include "VURuPortaSerial.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

using dataregis::Campo;
using dataregis::Geracao;

namespace dataregis {
namespace {
// Generations 03 and 04 share one command dialect. The reports, the operator and the fiscal memory
// readings ask here which form to send.
bool Antiga0304(Geracao g) { return g == Geracao::G03 || g == Geracao::G04; }
int DiasEntre(TDateTime a, TDateTime b) {
  // Both dates are floored first, so the time of day does not count: 23:59 to 00:01 of the next
  // day is 1 day. The absolute value makes the order of the two dates irrelevant. The result only
  // feeds time-outs.
  return static_cast<int>(std::fabs(std::floor(static_cast<double>(b)) - std::floor(static_cast<double>(a))));
}
}  // namespace
}  // namespace dataregis

namespace {
// The model's row (name, mark, line, columns, code page, MFD, thermal,
// consumer in the footer, non-taxed totals from the table).
const TVURuECFLinhaModelo kModeloDataRegis{"DataRegis", "DT", {9600, 8, pNone, s1, hsDTR_DSR}, 40, 0, false, false, false, false};
}  // namespace

void RegistraModelosDataRegis() { RegistraModeloECF<TVURuECFDataRegis>(ecfDataRegis, kModeloDataRegis); }

TVURuECFDataRegis::TVURuECFDataRegis(TComponent* AOwner) : TVURuECFClass(AOwner, kModeloDataRegis) {
  // The footer command carries six lines: the component wraps the closing
  // text to them.
  fpNumMaxLinhasRodape = 6;
}

// ---- The frame and the exchange ----

AnsiString TVURuECFDataRegis::QuadroSeguinte(const AnsiString& Comando) {
  // An empty command gets no frame and uses up no sequence number. Every other call advances
  // fsSEQ, even when the frame it returns is never sent, and VerificaFimLeitura uses that to skip
  // a number.
  if (Comando.empty()) return "";
  fsSEQ = dataregis::ProximaSequencia(fsSEQ);
  return dataregis::Quadro(fsSEQ, Comando);
}

void TVURuECFDataRegis::LimpaPorta() {
  // Bytes left over from an earlier exchange would be read as the start of the next reply. Without
  // a device or a serial port there is nothing to purge.
  if (TBlockSerial* s = fpDevice ? fpDevice->GetSerial() : nullptr) s->Purge();
}

AnsiString TVURuECFDataRegis::EnviaComando_ECF(const AnsiString& cmd) {
  // Cleared first, so that ACK() does not show the code of the previous command when this one gets
  // no reply of two bytes or more.
  fsACK = 0;
  // A status request never asks the operator.
  const vuruecf::Restaura<bool> retentar(Retentar, cmd == "R" ? false : Retentar);
  // The exchange is handed to EnviaQuadro as a frame plus two callbacks, one run after the send
  // and one that judges the reply. They capture s and cmd, so they must not outlive this call.
  TVURuECFTroca t;
  t.Quadro = QuadroSeguinte(cmd);
  TBlockSerial* s = fpDevice ? fpDevice->GetSerial() : nullptr;
  if (s) {
    s->DeadlockTimeout = 2000;
    s->Purge();
  }
  t.AposEnviar = [s] {
    if (s && !s->CTS()) s->SetRTS(false);
  };
  // The reply is judged together with the command's first letter. Out of paper goes to
  // TrataSemPapel, and if that returns the data are still handed back; any other code than no
  // error becomes an exception carrying the printer's message. What is returned is the unwrapped
  // data, so callers such as Le count positions without the frame bytes.
  t.Verificar = [this, &cmd](const AnsiString& Resposta) {
    if (Resposta.size() >= 2) fsACK = static_cast<std::uint8_t>(Resposta[0]);
    const dataregis::Juizo j = dataregis::JulgaResposta(Resposta, cmd.empty() ? '\0' : cmd[0]);
    if (j.Codigo == dataregis::kCodigoSemPapel) {
      TrataSemPapel();
    } else if (j.Codigo != dataregis::kCodigoSemErro) {
      throw EVURuECFSemResposta("Erro retornado pela Impressora: " + fpModeloStr + "\n\n" +
                                dataregis::MensagemRetorno(j.Codigo));
    }
    return j.Dados;
  };
  const AnsiString dados = EnviaQuadro(t);
  // The printer takes its next command no sooner than 300 ms (generation 03)
  // or 100 ms after this one, whatever the pause after a command.
  const int minimo = dataregis::GeracaoDaVersao(fsNumVersao) == Geracao::G03 ? 300 : 100;
  // Only what the configured pause does not already cover is waited: with IntervaloAposComando at
  // 100, generation 03 waits 200 ms more. The generation comes from the stored fsNumVersao,
  // because GeracaoECF could send the version commands from inside this one.
  vuruecf::Pausa(minimo - std::max(IntervaloAposComando, 0));
  return dados;
}

bool TVURuECFDataRegis::VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo&) {
  // A reply can only be complete when it ends in CR, and the shortest one is a single code byte
  // plus CR.
  if (Retorno.size() < 2 || Retorno.back() != dataregis::kCR) return false;
  if (Retorno.size() == 2) {
    if (Retorno[0] == dataregis::kACK) {
      // The command was taken; its outcome is in the status, asked with a
      // frame two sequence numbers on: the printer expects the first one
      // built here to be skipped.
      QuadroSeguinte("R");
      const AnsiString status = QuadroSeguinte("R");
      LimpaPorta();
      // The frame is written straight to the device, since a full EnviaComando would start a
      // second exchange inside this wait. False is returned so that reading goes on until the
      // status arrives.
      fpDevice->EnviaString(status);
      return false;
    }
    // Two bytes that start with kDados are the beginning of a data block, so more is awaited. Any
    // other code is a whole answer, usually an error for JulgaResposta to name.
    return Retorno[0] != dataregis::kDados;
  }
  // A longer text ending in CR is a received block: EOT answers it, and RespostaCompleta then
  // decides whether more blocks must follow. A CR inside an unfinished reply therefore only
  // prolongs the reading.
  fpDevice->EnviaString(AnsiString(1, dataregis::kEOT));
  return dataregis::RespostaCompleta(Retorno);
}

bool TVURuECFDataRegis::VerificaFimImpressao(TVURuECFPrazo& TempoLimite) {
  // While the printer is off line no status is asked; the short pause keeps the caller's polling
  // from spinning.
  if (!EmLinha(1)) {
    vuruecf::Pausa(100);
    return false;
  }
  try {
    const AnsiString status = QuadroSeguinte("R");
    LimpaPorta();
    fpDevice->EnviaString(status);
  } catch (const std::exception&) {
    // A poll that did not go out only means "not yet".
  }
  AnsiString lido;
  TBlockSerial* s = fpDevice->GetSerial();
  // At most ten reads of 100 ms each are made, so one poll lasts about a second before it gives
  // up. VerificaFimLeitura runs before each read, as it also sends the bytes the printer waits for
  // in order to go on.
  for (int i = 0; i < 10 && !VerificaFimLeitura(lido, TempoLimite); ++i) {
    try {
      if (s) lido += s->RecvPacket(100);
    } catch (const std::exception&) {
      // Nothing read this turn.
    }
  }
  // The last packet read has not been through the loop's test, so completeness is checked once
  // more here. An incomplete reply means not finished yet, not an error.
  if (!dataregis::RespostaCompleta(lido)) return false;
  const AnsiString dados = dataregis::DadosResposta(lido);
  // Printing is over once the status starts with any letter but X, the one GetEstado reports as
  // blocked.
  return !dados.empty() && dados[0] != 'X';
}

// ---- Activation ----

std::string TVURuECFDataRegis::GetNumVersao() {
  // The version is kept after the first success, because GeracaoECF asks for it before nearly
  // every command. An empty result is not kept, so the next call tries again.
  if (!fsNumVersao.empty()) return fsNumVersao;
  // A command this firmware refuses must simply fail and let the next one be tried, without asking
  // the operator to retry.
  const vuruecf::Restaura<bool> retentar(Retentar, false);
  const struct {
    const char* Comando;
    int Posicao;
  } kTentativas[] = {{"PS", 1}, {"l", 39}, {"PA", 1}};
  for (const auto& t : kTentativas) {
    try {
      // Each command carries the version at its own position, counted from 1, and five characters
      // are taken. The first text that is not empty ends the search; if all three fail, the caller
      // receives an empty string.
      const std::string v = dataregis::Trecho(EnviaComando(t.Comando), t.Posicao, 5);
      if (!v.empty()) {
        fsNumVersao = v;
        break;
      }
    } catch (const std::exception&) {
      // The next command is tried.
    }
  }
  return fsNumVersao;
}

void TVURuECFDataRegis::Ativar() {
  ExigePortaSerial();
  if (fpDevice) fpDevice->SetHandShake(hsDTR_DSR);
  TVURuECFClass::Ativar();
  // Values kept from an earlier activation could belong to another printer. They are dropped
  // before GetNumVersao, which would otherwise return the old version without asking and select
  // the wrong commands.
  fsNumVersao.clear();
  fsNumSerie.clear();
  fsNumECF.clear();
  fsACK = 0;
  try {
    // The version doubles as proof that a printer of this family answers. It has to be known
    // before GetNumECF, whose reading position depends on the generation.
    if (GetNumVersao().empty()) throw EVURuECFNaoInicializado("Erro inicializando a impressora " + fpModeloStr);
    // Without a name given by the application, each printer number gets its own file: number 1
    // gives VURuECFDataRegis001.ini. The path must be set before LeEstadoCupom opens it.
    fsArqINI = !NomeArqINI.empty()
                   ? NomeArqINI
                   : PastaAplicacao() + "VURuECFDataRegis" + CompletarEsquerda(Trim(GetNumECF()), 3, U'0') + ".ini";
    LeEstadoCupom();
  } catch (...) {
    // Any failure, even in reading the sale state, closes the port again, so the driver is not
    // left active with half of its data. The original exception still reaches the caller.
    Desativar();
    throw;
  }
}

// ---- Status ----

TVURuECFEstado TVURuECFDataRegis::GetEstado() {
  if (!fpAtivo) return fpEstado = estNaoInicializada;
  const AnsiString r = EnviaComando("R");
  // An empty reply says nothing about the printer, so the last known state stands.
  if (r.empty()) return fpEstado;
  switch (r[0]) {
    case 'X': return fpEstado = estBloqueada;
    case 'O': return fpEstado = estRequerZ;
    case 'A': return fpEstado = estRequerX;
    case 'F': return fpEstado = estPagamento;
    case 'V': return fpEstado = estVenda;
    case 'R': return fpEstado = estRelatorio;
    case 'L': return fpEstado = estLivre;
    case 'I': return fpEstado = estNaoFiscal;
    default: return fpEstado = estDesconhecido;
  }
}

// Status positions count from 1. Only an N in the fourth place means closed, so every other
// content reads as open; for the paper, N in the second place is the warning.
bool TVURuECFDataRegis::GetGavetaAberta() { return dataregis::Trecho(EnviaComando("R"), 4, 1) != "N"; }
bool TVURuECFDataRegis::GetPoucoPapel() { return dataregis::Trecho(EnviaComando("R"), 2, 1) == "N"; }

// ---- Readings ----

AnsiString TVURuECFDataRegis::Le(Campo C) {
  // The table picks command, position and length for the generation, so the same field may come
  // from different commands on different printers.
  const dataregis::Leitura& l = dataregis::LeituraDe(C, GeracaoECF());
  if (!*l.Comando) return "";
  return dataregis::Trecho(EnviaComando(l.Comando), l.Posicao, l.Tamanho);
}

double TVURuECFDataRegis::LeValor(Campo C) {
  const dataregis::Leitura& l = dataregis::LeituraDe(C, GeracaoECF());
  const AnsiString r = EnviaComando(l.Comando);
  double v = dataregis::Valor(dataregis::Trecho(r, l.Posicao, l.Tamanho));
  // Some totals are split over two fields of the same length in one reply; a second position above
  // 0 adds the other part. One command serves both, so the parts belong to the same moment.
  if (l.Posicao2 > 0) v += dataregis::Valor(dataregis::Trecho(r, l.Posicao2, l.Tamanho));
  return ArredondarPara(v, -2);
}

TDateTime TVURuECFDataRegis::GetDataHora() {
  const AnsiString r = EnviaComando("d");
  const std::string data = dataregis::Trecho(r, 1, 8);
  // "dd/mm/yy" whatever the locale.
  if (data.size() != 8 || data[2] != '/' || data[5] != '/') throw EConvertError("Data inválida: " + data);
  // The year has two digits and is taken as 20yy. For "25/03/24 14:35" the date fills positions 1
  // to 8, the hour starts at 10 and the minute at 13; seconds are set to 0.
  const TDateTime dia = EncodeDate(2000 + StrToInt(data.substr(6, 2)), StrToInt(data.substr(3, 2)),
                                   StrToInt(data.substr(0, 2)));
  const int hora = vuruecf::Contador(dataregis::Trecho(r, 10, 2));
  const int minuto = vuruecf::Contador(dataregis::Trecho(r, 13, 2));
  TDateTime t = 0;
  // Unlike a malformed date, an hour or minute that makes no valid time raises nothing here.
  TryEncodeTime(hora, minuto, 0, 0, t);
  return TDateTime(static_cast<double>(dia) + static_cast<double>(t));
}

TDateTime TVURuECFDataRegis::GetDataMovimento() { return GetDataHora(); }
std::string TVURuECFDataRegis::GetNumCupom() { return Le(Campo::NumCupom); }

std::string TVURuECFDataRegis::GetNumECF() {
  // The number is read once per activation, as it names the state file and is compared with the
  // one stored in it.
  if (fsNumECF.empty()) fsNumECF = Le(Campo::NumECF);
  return fsNumECF;
}

std::string TVURuECFDataRegis::GetNumSerie() {
  // This asks the printer at each call and refreshes fsNumSerie, the copy that the state file code
  // uses as long as it is not empty.
  fsNumSerie = Trim(Le(Campo::NumSerie));
  return fsNumSerie;
}

std::string TVURuECFDataRegis::GetCNPJ() { return Le(Campo::CNPJ); }
std::string TVURuECFDataRegis::GetIE() { return Le(Campo::IE); }
double TVURuECFDataRegis::GetGrandeTotal() { return LeValor(Campo::GrandeTotal); }
std::string TVURuECFDataRegis::GetNumCRO() { return Le(Campo::NumCRO); }
std::string TVURuECFDataRegis::GetNumCCF() { return Le(Campo::NumCCF); }
std::string TVURuECFDataRegis::GetNumCRZ() { return Le(Campo::NumCRZ); }
std::string TVURuECFDataRegis::GetNumCOOInicial() { return Le(Campo::NumCOOInicial); }
double TVURuECFDataRegis::GetVendaBruta() { return LeValor(Campo::VendaBruta); }
double TVURuECFDataRegis::GetTotalAcrescimos() { return LeValor(Campo::TotalAcrescimos); }
double TVURuECFDataRegis::GetTotalCancelamentos() { return LeValor(Campo::TotalCancelamentos); }
double TVURuECFDataRegis::GetTotalDescontos() { return LeValor(Campo::TotalDescontos); }
bool TVURuECFDataRegis::GetHorarioVerao() { return Le(Campo::HorarioVerao) == "V"; }

namespace dataregis {
namespace {
double TotalDoIndice(TVURuECFDataRegis& d, const std::string& Indice) {
  // The totals are read before Indice is tested. Indice refers to the driver's own field, so an
  // index set during that reading is already seen here. An empty or unknown index gives 0.
  d.LerTotaisAliquota();
  if (Indice.empty()) return 0;
  TVURuECFAliquota* a = d.AchaICMSIndice(Indice);
  return a ? a->Total : 0;
}
}  // namespace
}  // namespace dataregis

double TVURuECFDataRegis::GetTotalSubstituicaoTributaria() { return dataregis::TotalDoIndice(*this, fsIndFF); }
double TVURuECFDataRegis::GetTotalNaoTributado() { return dataregis::TotalDoIndice(*this, fsIndNN); }
double TVURuECFDataRegis::GetTotalIsencao() { return dataregis::TotalDoIndice(*this, fsIndII); }

// ---- Operator ----

int TVURuECFDataRegis::GetOperador() { return static_cast<int>(InteiroResposta(Le(Campo::Operador))); }

void TVURuECFDataRegis::SetOperador(std::int64_t Codigo) {
  // The operator field has six digits on 03 and 04 and ten on the others: operator 42 goes as
  // O000042 or O0000000042.
  const bool seis = dataregis::Antiga0304(GeracaoECF());
  if (Codigo < 0 || (seis && Codigo > 999999)) throw EVURuECFErro("Valor Inválido para o Operador");
  EnviaComando("O" + InteiroComZeros(Codigo, seis ? 6 : 10));
}

void TVURuECFDataRegis::IdentificaOperador(const std::string& Nome) {
  // The printer knows operators by number only, so "Caixa 12" selects operator 12. A name without
  // digits changes nothing and raises no error.
  const std::string digitos = FiltrarDigitos(Nome);
  if (digitos.empty()) return;
  // Digits too long for 64 bits become -1, which SetOperador refuses.
  SetOperador(StrToInt64Def(digitos, -1));
}

// ---- Reports and readings on paper ----

AnsiString TVURuECFDataRegis::EnviaImprimindo(const AnsiString& Comando, int TimeOut) {
  // The flag must be on before the command goes out, as it belongs to this very send.
  AguardaImpressao = true;
  return EnviaComando(Comando, TimeOut);
}

void TVURuECFDataRegis::AbreGaveta() { EnviaComando("N"); }

void TVURuECFDataRegis::LeituraX() {
  if (dataregis::Antiga0304(GeracaoECF())) {
    EnviaImprimindo("GNS", 75);
  } else {
    EnviaImprimindo("G", 33);
  }
  // The sale state is dropped, in memory and in the file, only after the command succeeded. If it
  // throws, the open sale is still recorded.
  ZeraEstadoCupom();
}

void TVURuECFDataRegis::LeituraXSerial(TStringList& Linhas) {
  Linhas.Clear();
  // The reading comes back as the reply's text and nothing is printed, so neither the print wait
  // nor the reset of the sale state applies.
  Linhas.SetText(EnviaComando("GSN", 15));
}

void TVURuECFDataRegis::ReducaoZ(TDateTime) {
  // Older and newer generations take different commands and need very different times: 145 seconds
  // against 35. The date argument is not used.
  if (dataregis::Antiga0304(GeracaoECF())) {
    EnviaImprimindo("HN", 145);
  } else {
    EnviaImprimindo("H", 35);
  }
  ZeraEstadoCupom();
}

void TVURuECFDataRegis::AbreRelatorioGerencial(int) {
  // The report is opened by printing one blank line with the same prefix that
  // LinhaRelatorioGerencial puts before its text.
  const std::string brancos(static_cast<std::size_t>(fpColunas), ' ');
  if (dataregis::Antiga0304(GeracaoECF())) {
    EnviaImprimindo("j" + brancos, 75);
  } else {
    EnviaImprimindo("j00" + brancos, 15);
  }
}

void TVURuECFDataRegis::LinhaRelatorioGerencial(const AnsiString& Linha, int) {
  ImprimeLinhaALinha(Linha, dataregis::Antiga0304(GeracaoECF()) ? "j" : "j00");
}

void TVURuECFDataRegis::AbreCupomVinculado(const std::string&, const std::string& CodFormaPagto,
                                           const std::string& CodComprovanteNaoFiscal, double) {
  // The payment form is checked before anything is sent, although only 03 and 04 put its code in
  // the command. The others send the voucher code, with 00 when none is given.
  if (!AchaFPGIndice(CodFormaPagto))
    throw EVURuECFErro("Forma de Pagamento: " + CodFormaPagto + " não foi cadastrada.");
  if (dataregis::Antiga0304(GeracaoECF())) {
    EnviaImprimindo("J" + CodFormaPagto + std::string(38, ' '), 15);
  } else {
    EnviaImprimindo("J" + (CodComprovanteNaoFiscal.empty() ? std::string("00") : CodComprovanteNaoFiscal) +
                        std::string(40, ' '),
                    15);
  }
}

void TVURuECFDataRegis::LinhaCupomVinculado(const AnsiString& Linha) {
  ImprimeLinhaALinha(Linha, dataregis::Antiga0304(GeracaoECF()) ? "J" : "J00");
}

void TVURuECFDataRegis::FechaRelatorio() {
  // Outside a report nothing is sent, so calling this twice does no harm.
  if (GetEstado() != estRelatorio) return;
  try {
    EnviaImprimindo("k", 15);
  } catch (const std::exception&) {
    // K is tried only when k was refused; if it fails too, its exception reaches the caller.
    EnviaImprimindo("K", 15);
  }
}

// ---- Fiscal memory ----

void TVURuECFDataRegis::LeituraMemoriaFiscal(TDateTime DataInicial, TDateTime DataFinal, bool) {
  if (dataregis::Antiga0304(GeracaoECF())) throw EVURuECFErro("Essa Impressora Fiscal não possui este recurso");
  // The time-out grows with the period: 1 to 31 March is 30 days, so 50 seconds.
  EnviaImprimindo("IN" + FormatDateTime("ddmmyy", DataInicial) + FormatDateTime("ddmmyy", DataFinal),
                  dataregis::DiasEntre(DataInicial, DataFinal) + 20);
}

void TVURuECFDataRegis::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool) {
  // Half a second is allowed for each reduction plus 10 seconds: reductions 1 to 101 give 60.
  EnviaComando("iN" + Digitos(ReducaoInicial, 4) + Digitos(ReducaoFinal, 4), (ReducaoFinal - ReducaoInicial) / 2 + 10);
}

void TVURuECFDataRegis::LeituraMemoriaFiscalSerial(TDateTime DataInicial, TDateTime DataFinal, TStringList& Linhas,
                                                   bool) {
  if (dataregis::Antiga0304(GeracaoECF())) throw EVURuECFErro("Essa Impressora Fiscal não possui este recurso");
  // The list is emptied only after the generation check, so a refusal on 03 or 04 leaves the
  // caller's lines as they were.
  Linhas.Clear();
  Linhas.SetText(EnviaComando("IS" + FormatDateTime("ddmmyy", DataInicial) + FormatDateTime("ddmmyy", DataFinal),
                              dataregis::DiasEntre(DataInicial, DataFinal) / 2 + 10));
}

void TVURuECFDataRegis::LeituraMemoriaFiscalSerial(int, int, TStringList&, bool) {
  throw EVURuECFErro("Impressora fiscal não possui este recurso");
}

// ---- Daylight saving ----

void TVURuECFDataRegis::MudaHorarioVerao() {
  const TDateTime agora = GetDataHora();
  int h = 0, m = 0, s = 0, ms = 0;
  DecodeTime(agora, h, m, s, ms);
  if (GetHorarioVerao()) {
    if (h < 23)
      throw Exception("Não é possível retornar do horário de verão.\rAguarde ate as 00:00 para poder alterar.");
    EnviaImprimindo("TD", 10);
  } else {
    // The whole first hour is refused: 00:59 still has h equal to 0, while 01:00 goes through.
    if (h == 0) throw Exception("Não é possível mudar para o horário de verão.\rAguarde ate a hora 01:00 para poder alterar");
    EnviaImprimindo("TA", 10);
  }
}

void TVURuECFDataRegis::MudaHorarioVerao(bool EHorarioVerao) {
  // The overload without arguments toggles the setting, so it is called only when the printer's
  // state differs from the one wanted.
  if (EHorarioVerao != GetHorarioVerao()) MudaHorarioVerao();
}
