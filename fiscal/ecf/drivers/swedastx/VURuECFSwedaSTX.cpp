// The Sweda STX driver's protocol, activation, state and section readings.

#include "VURuECFSwedaSTX.h"

#include <chrono>
#include <thread>

#include "VURuECF.h"
#include "VURuECFSwedaSTXProtocolo.h"
#include "VURuPlataforma.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilTexto.h"

using swedastx::Campo;
using swedastx::Dinheiro;

namespace swedastx {
namespace {
std::string HoraLog() { return FormatDateTime("hh:nn:ss:zzz", Now()); }
// dd?mm?yyyy?hh?nn?ss from position De.
TDateTime DataHoraEm(const AnsiString& t, int De) {
  // Offsets count from De and skip the separators, so any separator character will do: with De =
  // 1, "25/12/2023 14:30:05" gives the day at 1, the month at 4, the year at 7, the hour at 12,
  // the minutes at 15 and the seconds at 18.
  auto n = [&](int p, int k) { return static_cast<int>(vuruecf::Inteiro(Campo(t, De + p, k))); };
  return EncodeDateTime(n(6, 4), n(3, 2), n(0, 2), n(11, 2), n(14, 2), n(17, 2), 0);
}
}  // namespace
}  // namespace swedastx

// Linear search by exact name, where the first match wins and -1 means not read yet. The index
// holds only until the next Clear.
int TVURuECFSwedaCache::AchaSecao(const std::string& Secao) const {
  for (int i = 0; i < Count(); ++i)
    if (fsItens[static_cast<std::size_t>(i)].Secao == Secao) return i;
  return -1;
}

namespace {
// The model's row (name, mark, line, columns, code page, MFD, thermal,
// consumer in the footer, non-taxed totals from the table).
const TVURuECFLinhaModelo kModeloSwedaSTX{"SWEDA", "SW", {9600, 8, pNone, s1, hsDTR_DSR}, 48, 1252, false, false, true, true};
}  // namespace

void RegistraModelosSwedaSTX() { RegistraModeloECF<TVURuECFSwedaSTX>(ecfSwedaSTX, kModeloSwedaSTX); }

// The 48 columns and the false MFD and thermal flags of the model row hold only until Ativar,
// which sets its own.
TVURuECFSwedaSTX::TVURuECFSwedaSTX(TComponent* AOwner) : TVURuECFClass(AOwner, kModeloSwedaSTX) {}

// ---- The command ----

AnsiString TVURuECFSwedaSTX::EnviaComando_ECF(const AnsiString& cmd) {
  // VerificaFimLeitura adds to these members block by block, so they start clean here; otherwise
  // data or a paper warning from the previous command would leak into this one.
  fsRespostasComando.clear();
  fsFalhasRX = 0;
  fsPoucoPapel = false;
  fsCodigoRetorno = 0;
  // Only the bare "34" counts as a status request. "34|A4" reads a section, and its bytes are not
  // paper flags.
  const bool status = cmd == "34";
  // Any command outside task 34 may change counters or totals, so the cached sections go before it
  // is sent: "34|A4" keeps them, "65|0000" drops them.
  if (cmd.substr(0, 2) != "34") ApagaCache();

  const AnsiString quadro = swedastx::MontaComando(fsSEQ, cmd);
  if (fpDevice && fpDevice->IsSerialPort() && fpDevice->GetSerial()) fpDevice->GetSerial()->DeadlockTimeout = 2000;
  TVURuECFTroca t;
  t.Quadro = quadro;
  // A NAK says the frame was not taken: two quiet resends, then the question.
  // A reply block's STX where the ACK was due is the printer's reply: it took
  // the frame. Silence or another byte leave the command's fate unknown:
  // asked, never sent again on its own.
  t.JulgaAck = AckPorBytes(std::string(1, static_cast<char>(swedastx::ACK)),
                           std::string(1, static_cast<char>(swedastx::NAK)), "",
                           std::string(1, static_cast<char>(swedastx::STX)));
  t.NomeRecusa = "ACK = 21";
  t.ReenviosRecusa = 2;
  t.Verificar = [this, status](const AnsiString& r) { return Julga(r, status); };
  return EnviaQuadro(t);
}

AnsiString TVURuECFSwedaSTX::Julga(const AnsiString& Ultimo, bool Status) {
  const AnsiString codigoTexto = Campo(Ultimo, 6, 4);
  // The data come from all the blocks kept by VerificaFimLeitura, while the result code comes from
  // the final block alone.
  fpRespostaComando = swedastx::RemoveStatus(fsRespostasComando);
  std::int32_t codigo = -1;
  // A code that is not a number becomes -1, so it cannot be taken for a result of 0. It is stored
  // before the error below is raised and stays readable afterwards.
  if (!TryStrToInt(codigoTexto, codigo)) codigo = -1;
  fsCodigoRetorno = codigo;
  const std::string texto = swedastx::DescricaoRetorno(codigo);
  // An empty description means the code is not an error.
  if (!texto.empty()) {
    // 0125 is the one described code that does not raise the printer error here; it goes to the
    // out-of-paper handling instead.
    if (Trim(codigoTexto) != "0125")
      throw EVURuECFSemResposta("Erro retornado pela Impressora: " + fpModeloStr + "\r\n\r\nErro (" + codigoTexto +
                                ") " + texto);
    TrataSemPapel();
  } else {
    // Byte 12 holds paper flags only in a status reply. Bit 6 (no paper) is tested first;
    // otherwise bit 5 decides low paper, replacing what the blocks had signalled.
    if (Status) {
      const std::uint8_t st1 = swedastx::ByteEm(fpRespostaComando, 12);
      if (BitLigado(st1, 6))
        TrataSemPapel();
      else
        fsPoucoPapel = BitLigado(st1, 5);
    }
    // For commands other than the status request, the flag comes from the blocks, set in
    // VerificaFimLeitura.
    if (fsPoucoPapel) AvisaPoucoPapel();
  }
  // The caller gets the result of DescompactaRetorno, while fpRespostaComando keeps the text as it
  // was before that step.
  return swedastx::DescompactaRetorno(fpRespostaComando);
}

bool TVURuECFSwedaSTX::VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo& TempoLimite) {
  const swedastx::Bloco b = swedastx::AvaliaBloco(Retorno, fsSEQ, fsFalhasRX);
  // Nothing is answered until a whole block is in; the caller goes on reading.
  if (!b.Completo) return false;
  // Each complete block renews the deadline, so a long reply of many blocks is limited per block
  // and not as a whole.
  TempoLimite = PrazoEm(GetTimeOut() * 1000);
  GravaLog("                TimeOut estendido");
  // Only ever set here, so a warning in an early block survives the later ones.
  if (b.PoucoPapel) fsPoucoPapel = true;
  if (b.Estado)
    GravaLog("                Alteração de Estado: " + std::to_string(b.Codigo) + "-" +
             swedastx::DescricaoRetorno(b.Codigo));
  // Every complete block gets its answer byte, accepted or not, because the printer waits for it
  // before going on.
  fpDevice->EnviaByte(b.Resposta);
  GravaLog("   " + swedastx::HoraLog() + " RX <- (Bloco) = " + b.Texto, true);
  GravaLog("                TX -> ACK = " + std::to_string(b.Resposta) + " Falha: " + std::to_string(fsFalhasRX));
  if (b.Guardar) fsRespostasComando += b.Guardado;
  if (b.FimImpressao) AguardaImpressao = false;
  if (!b.Nota.empty())
    GravaLog("         VerificaFimLeitura, " + b.Nota + " Seq:" + std::to_string(b.Seq) + " Tipo:" +
                 std::string(1, b.Tipo) + " Tarefa:" + b.Tarefa + " Erro:" + std::to_string(b.Codigo) +
                 " - Bloco:" + b.Texto,
             true);
  // False after a complete block means the reply is not finished, and the caller keeps waiting for
  // more.
  return b.Aceito;
}

bool TVURuECFSwedaSTX::VerificaFimImpressao(TVURuECFPrazo& TempoLimite) {
  // The pause keeps a caller that polls from spinning while the printer is off line.
  if (!EmLinha(1)) {
    vuruecf::Pausa(100);
    GravaLog("         VerificaFimImpressao: ECF fora de linha");
    return false;
  }
  try {
    // The status frame is sent directly and not through EnviaComando_ECF, which would wipe the
    // reply and flags of the command whose printing is being awaited.
    const AnsiString quadro = swedastx::MontaComando(fsSEQ, "34");
    // Leftover bytes must go before the frame is sent, or one of them could be read as the ACK.
    fpDevice->Limpar();
    fpDevice->EnviaString(quadro);
    GravaLog("   " + swedastx::HoraLog() + " TX -> (Status) " + quadro, true);
    std::uint8_t ack = 0;
    try {
      ack = fpDevice->LeByte(GetTimeOut() * 1000);
    } catch (const std::exception&) {
      // A failed read becomes 0, which is not ACK, so the check ends with false.
      ack = 0;
    }
    GravaLog("   " + swedastx::HoraLog() + " RX <- ACK = " + std::to_string(ack));
    if (ack != swedastx::ACK) return false;
    GravaLog("                OK... Aguardando Bloco");
    AnsiString buffer;
    bool aceito = false;
    // Gives up after 30 empty reads in a row, not 30 reads in all.
    for (int rodada = 0; rodada < 30 && !aceito; ++rodada) {
      // The caller's deadline moves along with the loop, so it does not run out while the status
      // is being read.
      TempoLimite = PrazoEm(GetTimeOut() * 1000);
      AnsiString pacote;
      try {
        pacote = fpDevice->LeString(200);
      } catch (const std::exception&) {
        pacote.clear();
      }
      // The loop's increment turns -1 into 0, so any data restarts the count of empty reads.
      if (!pacote.empty()) rodada = -1;
      buffer += pacote;
      aceito = VerificaFimLeitura(buffer, TempoLimite);
    }
    if (!aceito) return false;
    fsPoucoPapel = BitLigado(swedastx::ByteEm(buffer, 12), 5);
    std::int32_t codigo = 0;
    // Unlike in Julga, an unreadable code counts as 0 here, and the document letter decides.
    if (!TryStrToInt(Campo(buffer, 6, 4), codigo)) codigo = 0;
    // A result code other than 0 also ends the wait; the reply is kept in fpRespostaComando for
    // whoever judges it.
    if (codigo != 0) {
      fpRespostaComando = buffer;
      return true;
    }
    const AnsiString letra = Campo(buffer, 11, 1);
    // Any other letter, or none, means the printing is not taken as finished.
    return letra == "A" || letra == "C" || letra == "D" || letra == "G" || letra == "I";
  } catch (const std::exception& e) {
    GravaLog(std::string("         VerificaFimImpressao: Exception:") + e.what());
    return false;
  }
}

// ---- Sections ----

AnsiString TVURuECFSwedaSTX::RetornaInfoECF(const std::string& Registrador) {
  const int i = fsCache34.AchaSecao(Registrador);
  if (i >= 0) return fsCache34.GetObject(i).Dados;
  const AnsiString r = EnviaComando(Registrador.empty() ? AnsiString("34") : AnsiString("34|" + Registrador));
  AnsiString dados;
  // A reply to another task yields empty data.
  if (Campo(r, 3, 2) == "34") dados = swedastx::DadosDosBlocos(r);
  GravaLog("   Registrador: " + Registrador + " Retorno: " + dados, true);
  // I8 carries the running clock and the daylight-saving flag, so a cached copy would freeze the
  // time. Other sections stay until the next command outside task 34.
  if (Registrador.find("I8") == std::string::npos) fsCache34.Add({Registrador, dados});
  return dados;
}

AnsiString TVURuECFSwedaSTX::Secao(const std::string& Nome) {
  // Without an owning component the driver reads the section itself.
  if (TVURuECF* c = ComponenteECFDoDriver(this)) return c->RetornaInfoECF(Nome);
  return RetornaInfoECF(Nome);
}

std::string TVURuECFSwedaSTX::CampoSecao(const std::string& Nome, int De, int Ate) {
  // De and Ate are both inclusive, counted from 1: 5 to 8 cuts four characters.
  return Trim(Campo(Secao(Nome), De, Ate - De + 1));
}

AnsiString TVURuECFSwedaSTX::Status() {
  // Goes to the printer on each call, past the section cache, since paper and drawer can change at
  // any moment.
  const AnsiString r = EnviaComando("34");
  return Campo(r, 3, 2) == "34" ? r : AnsiString();
}

// ---- Activation and state ----

void TVURuECFSwedaSTX::Ativar() {
  ExigePortaSerial();
  TVURuECFClass::Ativar();
  fsVerProtocolo.clear();
  fsSubModelo.clear();
  fsApplicationPath = CaminhoComBarra(PastaAplicacao());
  // Sections cached in an earlier activation may belong to another printer or state.
  ApagaCache();
  fsRespostasComando.clear();
  fsFalhasRX = 0;
  fsPoucoPapel = false;
  fpColunas = 56;
  fpMFD = true;
  fpTermica = true;
  try {
    // The first exchange with the printer: an empty letter means there was no usable answer, and
    // activation fails.
    fsVerProtocolo = Trim(Campo(Secao("I1"), 82, 1));
    if (fsVerProtocolo.empty()) throw EVURuECFNaoInicializado("Erro inicializando a impressora " + fpModeloStr);
    fpDecimaisPreco = 0;
    const AnsiString h2 = Secao("H2");
    // The two flags add up: both "S" give 3 decimals, only the first 2, only the second 1, and
    // neither 0.
    if (Campo(h2, 10, 1) == "S") fpDecimaisPreco = 2;
    if (Campo(h2, 11, 1) == "S") fpDecimaisPreco += 1;
    std::int32_t qtd = 0;
    if (TryStrToInt(Campo(Secao("U2"), 1, 1), qtd)) fpDecimaisQtd = qtd;
  } catch (...) {
    // A failed activation is undone before the error goes on to the caller.
    Desativar();
    throw;
  }
  // The line width is a refinement, so a failure here does not undo the activation.
  try {
    const AnsiString r2 = Secao("R2");
    // The letter at 36 selects which character width applies. A line of "0576" with characters of
    // "12" gives 576 / 12 = 48 columns; a zero in either keeps the 56.
    const int de = Campo(r2, 36, 1) == "A" ? 37 : 41;
    const int largura = swedastx::Inteiro(Campo(r2, 45, 4));
    const int fonte = swedastx::Inteiro(Campo(r2, de, 2));
    if (fonte > 0 && largura > 0) fpColunas = largura / fonte;
  } catch (const std::exception&) {
    // The columns stay at their default.
  }
}

TVURuECFEstado TVURuECFSwedaSTX::GetEstado() {
  if (!GetAtivo()) {
    fpEstado = estNaoInicializada;
    return fpEstado;
  }
  // Set before the command, so an exception or a short reply leaves the state unknown and not the
  // previous one.
  fpEstado = estDesconhecido;
  const AnsiString r = EnviaComando("34");
  if (Campo(r, 3, 2) != "34" || r.size() <= 17) return fpEstado;
  const AnsiString impressora = Campo(r, 10, 1);
  const AnsiString documento = Campo(r, 11, 1);
  const std::uint8_t st2 = swedastx::ByteEm(r, 13);
  if (impressora == "A") {
    if (documento == "A") {
      fpEstado = estLivre;
    } else if (documento == "C") {
      // Payment is tested before sale and wins when both bits are on; with neither, the state
      // stays unknown.
      if (BitLigado(st2, 5))
        fpEstado = estPagamento;
      else if (BitLigado(st2, 4))
        fpEstado = estVenda;
    } else if (documento == "D") {
      fpEstado = estNaoFiscal;
    } else if (documento == "E" || documento == "G" || documento == "I") {
      fpEstado = estRelatorio;
    }
  } else if (impressora == "B") {
    fpEstado = estBloqueada;
  } else if (impressora == "C") {
    fpEstado = estRequerZ;
  }
  return fpEstado;
}

bool TVURuECFSwedaSTX::GetGavetaAberta() {
  const AnsiString r = Status();
  // The length check also covers the empty text Status gives for a reply to another task.
  return r.size() >= 12 && BitLigado(swedastx::ByteEm(r, 12), 2);
}

bool TVURuECFSwedaSTX::GetPoucoPapel() {
  const AnsiString r = Status();
  return r.size() >= 12 && BitLigado(swedastx::ByteEm(r, 12), 5);
}

// ---- Readings ----

std::string TVURuECFSwedaSTX::GetNumCRO() { return CampoSecao("A4", 1, 4); }
// The counters lie side by side in A4, so after the first getter the others are served from the
// cache.
std::string TVURuECFSwedaSTX::GetNumCRZ() { return CampoSecao("A4", 5, 8); }
std::string TVURuECFSwedaSTX::GetNumGNF() { return CampoSecao("A4", 9, 14); }
std::string TVURuECFSwedaSTX::GetNumGRG() { return CampoSecao("A4", 15, 20); }
std::string TVURuECFSwedaSTX::GetNumCCF() { return CampoSecao("A4", 21, 26); }
std::string TVURuECFSwedaSTX::GetNumCFD() { return CampoSecao("A4", 27, 32); }
std::string TVURuECFSwedaSTX::GetNumCupom() { return CampoSecao("A4", 33, 38); }
std::string TVURuECFSwedaSTX::GetNumCDC() { return CampoSecao("A4", 39, 42); }
std::string TVURuECFSwedaSTX::GetNumNCN() { return CampoSecao("A4", 43, 46); }
std::string TVURuECFSwedaSTX::GetNumGNFC() { return CampoSecao("A4", 47, 50); }
std::string TVURuECFSwedaSTX::GetNumCFC() { return CampoSecao("A4", 51, 54); }
std::string TVURuECFSwedaSTX::GetNumLoja() { return CampoSecao("H2", 1, 5); }
std::string TVURuECFSwedaSTX::GetNumECF() { return CampoSecao("H2", 6, 9); }
bool TVURuECFSwedaSTX::GetParamDescontoISSQN() { return Campo(Secao("H2"), 13, 1) == "S"; }
std::string TVURuECFSwedaSTX::GetSubModeloECF() {
  // Kept apart from the section cache, so it outlives the commands that clear it, until the next
  // Ativar.
  if (fsSubModelo.empty()) fsSubModelo = CampoSecao("I1", 22, 42);
  return fsSubModelo;
}
std::string TVURuECFSwedaSTX::GetNumSerie() { return CampoSecao("I1", 51, 72); }
std::string TVURuECFSwedaSTX::GetNumVersao() { return CampoSecao("I1", 73, 81); }
std::string TVURuECFSwedaSTX::GetNumSerieMFD() { return fpMFD ? CampoSecao("I32", 3, 23) : std::string(); }
std::string TVURuECFSwedaSTX::GetUsuarioAtual() {
  return Campo(swedastx::LimpaDadosSecao(Secao("I32")), 1, 2);
}
std::string TVURuECFSwedaSTX::GetCNPJ() { return Campo(swedastx::LimpaDadosSecao(Secao("G64")), 3, 21); }
std::string TVURuECFSwedaSTX::GetIE() { return Campo(swedastx::LimpaDadosSecao(Secao("G64")), 21, 21); }
std::string TVURuECFSwedaSTX::GetIM() { return Campo(swedastx::LimpaDadosSecao(Secao("G64")), 42, 21); }
AnsiString TVURuECFSwedaSTX::GetCliche() { return swedastx::LimpaDadosSecao(Secao("H4")); }
std::string TVURuECFSwedaSTX::GetPAF() { return swedastx::LimpaDadosSecao(Secao("N2")); }
TDateTime TVURuECFSwedaSTX::GetDataHora() { return swedastx::DataHoraEm(Trim(Secao("I8")), 1); }
// The flag follows directly after the 19 characters of date and time.
bool TVURuECFSwedaSTX::GetHorarioVerao() { return UpperCase(Campo(Trim(Secao("I8")), 20, 1)) == "V"; }
TDateTime TVURuECFSwedaSTX::GetDataHoraSB() { return swedastx::DataHoraEm(Trim(Secao("J1")), 10); }
TDateTime TVURuECFSwedaSTX::GetDataHoraUltimaReducaoZ() { return swedastx::DataHoraEm(Trim(Secao("A2")), 1); }
TDateTime TVURuECFSwedaSTX::GetDataMovimento() {
  // After the date and time of the reduction, A2 has the movement date from position 22: day at
  // 22, month at 25, year at 28.
  const AnsiString t = Trim(Secao("A2"));
  return EncodeDate(static_cast<int>(vuruecf::Inteiro(Campo(t, 28, 4))), static_cast<int>(vuruecf::Inteiro(Campo(t, 25, 2))),
                    static_cast<int>(vuruecf::Inteiro(Campo(t, 22, 2))));
}
double TVURuECFSwedaSTX::GetGrandeTotal() { return Dinheiro(Trim(Secao("A1")), 1, 18); }
double TVURuECFSwedaSTX::GetVendaBruta() { return Dinheiro(Trim(Secao("A1")), 33, 14); }
// L1 is cut untrimmed, so leading blanks count in its positions.
double TVURuECFSwedaSTX::GetSubtotal() { return Dinheiro(Secao("L1"), 26, 13); }
double TVURuECFSwedaSTX::GetTotalPago() { return Dinheiro(Secao("L1"), 52, 13); }
int TVURuECFSwedaSTX::GetNumUltItem() { return swedastx::Inteiro(Campo(Trim(Secao("L2")), 1, 4)); }
double TVURuECFSwedaSTX::GetTotalTroco() { return Dinheiro(Trim(Secao("B1")), 1, 14); }
// D1, E1 and C1 share one layout: additions at 1, discounts at 14 and cancellations at 27, 13
// characters each.
double TVURuECFSwedaSTX::GetTotalAcrescimos() { return Dinheiro(Trim(Secao("D1")), 1, 13); }
double TVURuECFSwedaSTX::GetTotalDescontos() { return Dinheiro(Trim(Secao("D1")), 14, 13); }
double TVURuECFSwedaSTX::GetTotalCancelamentos() { return Dinheiro(Trim(Secao("D1")), 27, 13); }
double TVURuECFSwedaSTX::GetTotalAcrescimosISSQN() { return Dinheiro(Trim(Secao("E1")), 1, 13); }
double TVURuECFSwedaSTX::GetTotalDescontosISSQN() { return Dinheiro(Trim(Secao("E1")), 14, 13); }
double TVURuECFSwedaSTX::GetTotalCancelamentosISSQN() { return Dinheiro(Trim(Secao("E1")), 27, 13); }
double TVURuECFSwedaSTX::GetTotalAcrescimosOPNF() { return Dinheiro(Trim(Secao("C1")), 1, 13); }
double TVURuECFSwedaSTX::GetTotalDescontosOPNF() { return Dinheiro(Trim(Secao("C1")), 14, 13); }
double TVURuECFSwedaSTX::GetTotalCancelamentosOPNF() { return Dinheiro(Trim(Secao("C1")), 27, 13); }

std::string TVURuECFSwedaSTX::GetNumReducoesZRestantes() {
  // With a CRZ of 3690 this gives 3693 - 3690 = 3, returned as "0003".
  return InteiroComZeros(3693 - vuruecf::Contador(GetNumCRZ()), 4);
}

std::string TVURuECFSwedaSTX::GetNumCOOInicial() {
  // Command 65 is outside task 34, so this reading also empties the section cache.
  return Campo(swedastx::DadosReducao(EnviaComando("65|0000")), 210, 6);
}

