// The Sweda driver's protocol, status, activation and register readings.

#include "VURuECFSweda.h"

#include "VURuECF.h"

#include <chrono>

#include "VURuPlataforma.h"
#include "VURuPortaSerial.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace sweda {
namespace {
// A counter field written in n digits; empty stays empty.
std::string Contador(const AnsiString& Resposta, int Posicao, int Tamanho, int Digitos) {
  // No reply gives "", which ContadorComRetentativa takes as a reason to read again. A reply with
  // a blank field is a real answer and counts as zero: with six digits, "000000".
  if (Resposta.empty()) return "";
  const AnsiString campo = Campo(Resposta, Posicao, Tamanho);
  return InteiroComZeros(Trim(campo).empty() ? 0 : vuruecf::Inteiro(campo), Digitos);
}
double NaoNegativo(double v) { return v > 0 ? v : 0; }
}  // namespace
}  // namespace sweda

namespace {
// The model's row (name, mark, line, columns, code page, MFD, thermal,
// consumer in the footer, non-taxed totals from the table).
const TVURuECFLinhaModelo kModeloSweda{"Sweda", "SW", {9600, 8, pNone, s1, hsDTR_DSR}, 40, 0, false, false, false, false};
}  // namespace

void RegistraModelosSweda() { RegistraModeloECF<TVURuECFSweda>(ecfSweda, kModeloSweda); }

TVURuECFSweda::TVURuECFSweda(TComponent* AOwner) : TVURuECFClass(AOwner, kModeloSweda) {}

// ---- The line and the port ----

void TVURuECFSweda::BaixaLinha() {
  // Lowers the signal of whichever handshake is configured, before a frame is sent; LevantaLinha
  // raises it again once the frame is out. The two must stay paired.
  TBlockSerial* s = fpDevice ? fpDevice->GetSerial() : nullptr;
  if (!s) return;
  if (fpDevice->GetHandShake() == hsDTR_DSR) s->SetDTR(false);
  if (fpDevice->GetHandShake() == hsRTS_CTS) s->SetRTS(false);
}

void TVURuECFSweda::LevantaLinha() {
  TBlockSerial* s = fpDevice ? fpDevice->GetSerial() : nullptr;
  if (!s) return;
  if (fpDevice->GetHandShake() == hsDTR_DSR) s->SetDTR(true);
  if (fpDevice->GetHandShake() == hsRTS_CTS) s->SetRTS(true);
}

void TVURuECFSweda::LimpaPorta() {
  if (TBlockSerial* s = fpDevice ? fpDevice->GetSerial() : nullptr) s->Purge();
}

// ---- The command ----

AnsiString TVURuECFSweda::EnviaComando_ECF(const AnsiString& cmd) {
  const bool proximaParte = cmd == "++";
  // The minimum wait is for printing commands on printers without MFD, and a moment already set is
  // kept. VerificaFimImpressao does not poll before it.
  if (AguardaImpressao && !fpMFD && fsEsperaMinima == TVURuECFPrazo{}) {
    const int s = sweda::EsperaMinimaSegundos(GetTimeOut(), fpMFD);
    if (s > 0) fsEsperaMinima = TVURuECFRelogio::now() + std::chrono::seconds(s);
  }
  // Clears the wait on the way out, also after an exception. A moment left behind would keep the
  // test above from working out a new one for the next command.
  const vuruecf::AoSair aoFim([this] { fsEsperaMinima = TVURuECFPrazo{}; });

  if (TBlockSerial* s = fpDevice ? fpDevice->GetSerial() : nullptr) s->DeadlockTimeout = 2000;
  BaixaLinha();
  // The next part of a reading may already be on its way.
  if (!proximaParte) LimpaPorta();
  TVURuECFTroca t;
  t.Quadro = sweda::Quadro(TextoParaBytesAnsi(cmd));
  t.AposEnviar = [this] { LevantaLinha(); };
  t.Verificar = [this](const AnsiString& Resposta) {
    const AnsiString resultado = TrimLeft(Resposta);
    const sweda::Juizo j = sweda::JulgaResposta(resultado, fsModeloSweda, fsOldSeq);
    // Stored before any of the throws below, so the next reply is compared with this one even when
    // this one reports an error.
    if (j.Aceita) fsOldSeq = j.Sequencia;
    if (j.Invalida) throw RespostaInvalida(j.Texto);
    if (j.PoucoPapel) AvisaPoucoPapel("Papel acabando");
    // Paper end goes to TrataSemPapel instead of the general error; if that returns, the reply is
    // accepted like any other.
    if (j.Texto == "FIM DE PAPEL") {
      TrataSemPapel();
    } else if (!j.Texto.empty()) {
      throw EVURuECFSemResposta("Erro retornado pela Impressora: " + fpModeloStr + "\r\n\r\n" + j.Texto);
    }
    return resultado.empty() ? AnsiString(sweda::kSemResposta) : resultado;
  };
  return EnviaQuadro(t);
}

bool TVURuECFSweda::VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo&) {
  // After an error no end-of-printing wait follows.
  if (AguardaImpressao && sweda::Comeca(TrimLeft(Retorno), ".-")) AguardaImpressao = false;
  return sweda::RespostaCompleta(Retorno);
}

bool TVURuECFSweda::VerificaFimImpressao(TVURuECFPrazo& TempoLimite) {
  // One call makes at most one poll. False means "not yet", and the pauses keep the caller's
  // repeated calls from running in a tight loop.
  if (fsEsperaMinima != TVURuECFPrazo{} && TVURuECFRelogio::now() < fsEsperaMinima && !fpMFD) {
    vuruecf::Pausa(100);
    return false;
  }
  if (!EmLinha(1)) {
    vuruecf::Pausa(100);
    return false;
  }
  AnsiString resposta;
  try {
    LimpaPorta();
    BaixaLinha();
    // Sent straight to the device, not through EnviaComando, so the poll does not pass through the
    // reply judging or touch fsOldSeq. Family A is asked for register 271, the others for status
    // 23.
    fpDevice->EnviaString(sweda::Quadro(fsVersaoSweda == swdA ? "271" : "23"));
    LevantaLinha();
    int falhas = 0;
    // Six empty reads in a row give up; a packet that arrives starts the count again.
    while (falhas < 6 && !sweda::RespostaCompleta(resposta)) {
      const AnsiString pacote = fpDevice->LeString(200);
      if (pacote.empty()) {
        ++falhas;
      } else {
        resposta += pacote;
        falhas = 0;
        // TempoLimite is the caller's own deadline. Data coming in shows that the printer is
        // alive, so the full time-out starts again from now.
        TempoLimite = PrazoEm(GetTimeOut() * 1000);
      }
    }
  } catch (const std::exception&) {
    // A poll that fails only means "not yet".
  }
  bool fim = false;
  // An incomplete reply leaves fim false. Family A is done when the four digits at byte 14 are
  // above zero, so "0012" ends the wait and "0000" does not. The other families are done when none
  // of the three characters from byte 4 is '6'.
  if (sweda::RespostaCompleta(resposta)) {
    if (fsVersaoSweda == swdA) {
      fim = sweda::Comeca(resposta, ".+C") && StrToIntDef(sweda::Campo(resposta, 14, 4), 0) > 0;
    } else {
      fim = sweda::CampoBrancos(resposta, 4, 3).find('6') == std::string::npos;
    }
  }
  // What the printer still sends after the poll would otherwise be read as the start of the next
  // command's reply.
  if (fim) DrenaPorta("VerificaFimImpressao");
  return fim;
}

void TVURuECFSweda::DrenaPorta(const std::string& Rotulo) {
  AnsiString lido;
  int falhas = 0;
  // Each packet takes back one empty read, so the port must be quiet for a while: empty, empty,
  // data, empty, empty counts 1, 2, 1, 2, 3 and ends. A read that throws counts as empty, so a
  // failing port ends the loop as well.
  while (falhas < 3) {
    LevantaLinha();
    vuruecf::Pausa(10);
    AnsiString pacote;
    try {
      pacote = fpDevice->LeString(200);
    } catch (const std::exception&) {
      pacote.clear();
    }
    if (pacote.empty()) {
      ++falhas;
    } else {
      lido += pacote;
      if (falhas > 0) --falhas;
    }
  }
  if (!lido.empty()) GravaLog("  Purge " + Rotulo + ": " + lido, true);
  LimpaPorta();
}

void TVURuECFSweda::ColetaLeituraSerial(const AnsiString& Comando, TStringList& Linhas) {
  // "++" asks for the next part, so sending it a second time is not the same request again. Both
  // settings get their old values back when the function ends.
  const vuruecf::Restaura<bool> retentar(Retentar, false);
  const vuruecf::Restaura<int> inicioMsg(TempoInicioMsg, 10);
  Linhas.Clear();
  // Ends the transfer on the printer; a reading cut short is no reading, so
  // the failure then goes on to the caller.
  auto encerra = [&] {
    Linhas.Clear();
    try {
      EnviaComando("41");
    } catch (const std::exception&) {
      // The first failure is the one to tell.
    }
  };
  AnsiString texto;
  try {
    texto = EnviaComando(Comando, 10);
  } catch (...) {
    // The bare throw passes on the first failure with its own type; encerra has already caught any
    // error of its own "41" command.
    encerra();
    throw;
  }
  // The parts of one reading come within the time-out its commands are sent
  // with: a printer still saying "more to come" after it is not answering the
  // reading, however fast each part comes.
  const TVURuECFPrazo limite = fsLimiteLeituraEmPartes.count() > 0
                                   ? TVURuECFRelogio::now() + fsLimiteLeituraEmPartes
                                   : PrazoEm(std::max(10, GetTimeOut()) * 1000);
  AnsiString parte = texto;
  while (parte.find(".]}") == std::string::npos) {
    // Tested between parts, after the end marker: a reading that is complete is accepted even if
    // it took longer, and a part already asked for is not cut short. With a time-out of 3 s and no
    // fsLimiteLeituraEmPartes the limit is 10 s; with 30 s it is 30 s.
    if (TVURuECFRelogio::now() >= limite) {
      encerra();
      throw EVURuECFTimeOut(TextoNativo("Impressora " + fpModeloStr + " não terminou a leitura"));
    }
    try {
      parte = EnviaComando("++", 10);
    } catch (...) {
      encerra();
      throw;
    }
    texto += parte;
  }
  // Linhas is filled here and nowhere earlier, so the caller gets the whole reading or an
  // exception with an empty list.
  TrocarTodasOcorrencias(texto, ".]}", "");
  for (const AnsiString& l : sweda::DivideLinhas(texto)) Linhas.Add(l);
}

void TVURuECFSweda::AguardaEstado(const std::set<TVURuECFEstado>& Estados, int LimiteMs) {
  const TVURuECFPrazo limite = PrazoEm(LimiteMs);
  // Returns the same way whether the state came or the time ran out, so a caller that depends on
  // the state has to read it again. With LimiteMs at 0 the printer is not asked at all.
  while (TVURuECFRelogio::now() < limite) {
    try {
      if (Estados.count(GetEstado())) return;
    } catch (const std::exception&) {
      // Not readable yet: as good as not there yet.
    }
    GravaLog("   Esperando Estado");
    vuruecf::Pausa(100);
  }
}

// ---- Status and activation ----

TVURuECFEstado TVURuECFSweda::GetEstado() {
  // fpEstado gets a provisional value before each step that can fail: if command 28 throws or its
  // reply is not valid, it stays estDesconhecido instead of keeping the state of the last call.
  fpEstado = estNaoInicializada;
  if (!fpAtivo) return fpEstado;
  fpEstado = estDesconhecido;
  const sweda::Status28 s = sweda::LeStatus28(EnviaComando("28"), fsVersaoSweda);
  if (!s.Valido) return fpEstado;
  if (s.Letra == 'C' || s.Letra == 'E') {
    // The order is the priority: a day that is both due for a Z and due for an X reports
    // estRequerZ.
    fpEstado = s.Dia == 'S' ? estBloqueada : s.Dia == 'F' ? estRequerZ : s.RequerX == 'F' ? estRequerX : estLivre;
  } else if (s.Nome == "N.FISCAL") {
    fpEstado = s.TotalNaoFiscal > 0 ? estNaoFiscal : estRelatorio;
  } else if (s.Nome == "LEIT. X") {
    fpEstado = estRelatorio;
  } else if (fsTotalPago >= 0) {
    fpEstado = estPagamento;
  } else if (s.Subtotal != 0 && s.Subtotal != s.Restante && s.Letra != 'E') {
    fpEstado = estPagamento;
  } else if (s.Nome == "VENDAS") {
    fpEstado = estVenda;
  }
  return fpEstado;
}

void TVURuECFSweda::Ativar() {
  if (fpAtivo) return;
  ExigePortaSerial();
  TVURuECFClass::Ativar();
  // GetNumECF, GetNumCRO and GetNumVersao answer from these fields once they are filled. Without
  // the clearing, another printer on the same port would be reported with the numbers of the one
  // before. A blank fsModeloSweda means the letter has not been read.
  fsNumVersao.clear();
  fsNumECF.clear();
  fsNumCRO.clear();
  fsSubModeloECF.clear();
  fsModeloSweda = ' ';
  fpModeloStr = "Sweda";
  fsVersaoSweda = swdNenhum;
  fsArredonda = false;
  fsEsperaMinima = TVURuECFPrazo{};
  try {
    LimpaPorta();
    // A failed detection leaves fsVersaoSweda at swdNenhum, so the second call tries again.
    // GetNumVersao then repeats 271 if the model letter is still blank, but keeps a version text
    // it already has.
    if (GetVersaoSweda() == swdNenhum) GetVersaoSweda();
    if (fsVersaoSweda == swdNenhum)
      throw EVURuECFNaoInicializado("Erro inicializando a impressora " + fpModeloStr);
  } catch (...) {
    // A failure after the base class has activated must not leave the driver active with no known
    // family.
    Desativar();
    throw;
  }
}

std::string TVURuECFSweda::GetNumVersao() {
  if (fsModeloSweda == ' ') {
    const AnsiString r = EnviaComando("271");
    // Byte 7 carries the last character of the command (1 for 271, G for 27G, H for 27H), so a
    // reply that belongs to another register is not taken for this one.
    if (sweda::Comeca(r, ".+C") && sweda::CampoBrancos(r, 7, 1) == "1") fsModeloSweda = sweda::CampoBrancos(r, 125, 1)[0];
  }
  if (fsNumVersao.empty()) {
    const AnsiString r = EnviaComando("27G");
    // A reply that does not match stores "0.3", and that text then stands for the rest of the
    // activation.
    fsNumVersao = sweda::Comeca(r, ".+C") && sweda::CampoBrancos(r, 7, 1) == "G" ? sweda::Campo(r, 28, 3) : "0.3";
  }
  return fsNumVersao;
}

char TVURuECFSweda::ModeloSweda() {
  // GetNumVersao is called for its side effect: it also fills fsModeloSweda. If the letter cannot
  // be read, the result is still a blank.
  if (fsModeloSweda == ' ') GetNumVersao();
  return fsModeloSweda;
}

TVURuECFSwedaVersao TVURuECFSweda::GetVersaoSweda() {
  if (fsVersaoSweda != swdNenhum) return fsVersaoSweda;
  fpModeloStr = "Sweda";
  // Reset before the first command goes out, because EnviaComando_ECF and VerificaFimImpressao
  // already look at fpMFD.
  fsArredonda = fpMFD = fpTermica = false;
  const std::string versao = GetNumVersao();
  if (versao.empty() || fsModeloSweda == ' ') return swdNenhum;
  const sweda::Familia f = sweda::DetectaFamilia(fsModeloSweda, versao);
  fsSubModeloECF = sweda::SubModelo(fsModeloSweda);
  // Set before the family is checked, so the error raised by Ativar can name the sub-model even
  // when the family is not known.
  fpModeloStr = Trim("Sweda " + fsSubModeloECF);
  if (f.Versao == swdNenhum) return swdNenhum;
  fsVersaoSweda = f.Versao;
  fsArredonda = f.Arredonda;
  fpMFD = fpTermica = f.MFD;
  fpModeloStr += f.Sufixo;
  // The family has been found from the three-character version of 27G; for ST the text is then
  // replaced by the twelve characters of 27H. Compare versions with that difference in mind.
  if (fsVersaoSweda == swdST) {
    const AnsiString r = EnviaComando("27H");
    fsNumVersao = sweda::Comeca(r, ".+C") && sweda::CampoBrancos(r, 7, 1) == "H" ? sweda::Campo(r, 28, 12) : "0.3";
  }
  return fsVersaoSweda;
}

// ---- Register readings ----

AnsiString TVURuECFSweda::LeRegistro(const AnsiString& Comando, const char* Prefixo) {
  const AnsiString r = EnviaComando(Comando);
  // A refused or foreign reply becomes "", so the field readers below do not pick digits out of an
  // error text.
  return sweda::Comeca(r, Prefixo) ? r : AnsiString();
}

std::string TVURuECFSweda::ContadorComRetentativa(const std::function<std::string()>& Ler) {
  std::string r;
  // Three tries at most, and only an empty text is tried again: "000000" is a valid counter. An
  // exception from Ler is not caught here and goes to the caller.
  for (int i = 0; i < 3; ++i) {
    r = Ler();
    if (!r.empty()) break;
    vuruecf::Pausa(100);
  }
  return r;
}

std::string TVURuECFSweda::GetNumCupom() {
  return ContadorComRetentativa([&] {
    // Registers differ in width: with MFD the counter has six digits, without it four, filled up
    // so that callers see one format: "0123" becomes "000123".
    return fpMFD ? sweda::Contador(LeRegistro("27H"), 73, 6, 6) : sweda::Contador(LeRegistro("271"), 14, 4, 6);
  });
}

std::string TVURuECFSweda::GetNumCCF() {
  return ContadorComRetentativa([&] {
    return fpMFD ? sweda::Contador(LeRegistro("27H"), 61, 6, 6) : sweda::Contador(LeRegistro("271"), 121, 4, 6);
  });
}

std::string TVURuECFSweda::GetNumGNF() {
  return ContadorComRetentativa([&] {
    return fpMFD ? sweda::Contador(LeRegistro("27H"), 49, 6, 6) : sweda::Contador(LeRegistro("271"), 117, 4, 6);
  });
}

std::string TVURuECFSweda::GetNumGRG() {
  // Without MFD no command is sent and the result is "", not a zero counter.
  return ContadorComRetentativa(
      [&] { return fpMFD ? sweda::Contador(LeRegistro("27H"), 55, 6, 6) : std::string(); });
}

std::string TVURuECFSweda::GetNumCDC() {
  return ContadorComRetentativa(
      [&] { return fpMFD ? sweda::Contador(LeRegistro("27H"), 79, 4, 4) : std::string(); });
}

std::string TVURuECFSweda::GetNumCRO() {
  // The comparison relies on the order of TVURuECFSwedaVersao, so a new family must be placed with
  // care. An empty reading is not kept, and the next call asks again.
  if (fsNumCRO.empty())
    fsNumCRO = GetVersaoSweda() >= swdB ? sweda::Contador(LeRegistro("27G"), 16, 4, 4) : sweda::Contador(LeRegistro("279"), 116, 4, 4);
  return fsNumCRO;
}

std::string TVURuECFSweda::GetNumECF() {
  // Three digits on the printer, four in the result: "001" becomes "0001".
  if (fsNumECF.empty()) fsNumECF = sweda::Contador(LeRegistro("27F"), 4, 3, 4);
  return fsNumECF;
}

std::string TVURuECFSweda::GetNumCRZ() { return sweda::Campo(LeRegistro("271"), 41, 4); }

std::string TVURuECFSweda::GetNumReducoesZRestantes() {
  char buf[16];
  // With 0123 reductions made the result is "3570", with 3690 it is "0003".
  std::snprintf(buf, sizeof buf, "%4.4d", 3693 - vuruecf::Contador(GetNumCRZ()));
  return buf;
}

std::string TVURuECFSweda::GetNumCOOInicial() {
  switch (GetVersaoSweda()) {
    case swdA: return sweda::Campo(LeRegistro("271"), 14, 4);
    case swdB:
    case swdC:
    case swdD: return sweda::Campo(LeRegistro("27G"), 8, 4);
    // Reached by ST, and also when no family could be detected. The result has six digits here and
    // four in the cases above.
    default: return sweda::Campo(LeRegistro("27H"), 49, 6);
  }
}

std::string TVURuECFSweda::GetNumSerie() {
  switch (GetVersaoSweda()) {
    case swdST: return Trim(sweda::Campo(LeRegistro("27H"), 8, 21));
    case swdB:
    case swdC:
    case swdD: return Trim(sweda::Campo(LeRegistro("273"), 13, 9));
    default: return Trim(sweda::Campo(LeRegistro("272"), 8, 11));
  }
}

TDateTime TVURuECFSweda::GetDataMovimento() {
  const AnsiString r = LeRegistro("271");
  const TDateTime d = r.empty() ? 0 : sweda::DataDDMMYY(sweda::Campo(r, 8, 2), sweda::Campo(r, 10, 2), sweda::Campo(r, 12, 2));
  // With no reply or no valid date this is the computer's date, so the result alone does not show
  // that the printer answered.
  return d != 0 ? d : Date();
}

// The grand total only grows: a sign before it is no reading.
double TVURuECFSweda::GetGrandeTotal() { return vuruecfcampos::CampoDinheiro(LeRegistro("271"), 20, 17); }
double TVURuECFSweda::GetVendaBruta() { return sweda::CampoDinheiro(LeRegistro("271"), 45, 12); }
double TVURuECFSweda::GetTotalCancelamentos() {
  // Both parts come from one reply, so the sum cannot mix two moments of the register.
  const AnsiString r = LeRegistro("271");
  return sweda::CampoDinheiro(r, 61, 12) + sweda::CampoDinheiro(r, 77, 12);
}
TVURuECFCancelados TVURuECFSweda::LeCancelados() {
  TVURuECFCancelados c;
  c.Total = GetTotalCancelamentos();
  c.Tipo = TVURuECFCancelados::TTipo::Total;
  return c;
}
double TVURuECFSweda::GetTotalDescontos() { return sweda::CampoDinheiro(LeRegistro("271"), 93, 12); }
double TVURuECFSweda::GetTotalCancelamentosISSQN() { return sweda::CampoDinheiro(LeRegistro("272"), 28, 12); }
double TVURuECFSweda::GetTotalDescontosISSQN() { return sweda::CampoDinheiro(LeRegistro("272"), 44, 12); }
// A reading below zero is reported as zero.
double TVURuECFSweda::GetTotalIsencao() { return sweda::NaoNegativo(sweda::CampoDinheiro(LeRegistro("273"), 22, 12)); }
double TVURuECFSweda::GetTotalNaoTributado() { return sweda::NaoNegativo(sweda::CampoDinheiro(LeRegistro("273"), 34, 12)); }
double TVURuECFSweda::GetTotalSubstituicaoTributaria() {
  return sweda::NaoNegativo(sweda::CampoDinheiro(LeRegistro("273"), 46, 12));
}
double TVURuECFSweda::GetTotalTroco() { return sweda::CampoDinheiro(LeRegistro("277"), 56, 12); }
double TVURuECFSweda::GetTotalAcrescimos() { return sweda::CampoDinheiro(LeRegistro("27F"), 12, 12); }
double TVURuECFSweda::GetTotalAcrescimosISSQN() { return sweda::CampoDinheiro(LeRegistro("27F"), 44, 12); }
double TVURuECFSweda::GetTotalSubstituicaoTributariaISSQN() { return sweda::CampoDinheiro(LeRegistro("27J"), 8, 12); }
double TVURuECFSweda::GetTotalNaoTributadoISSQN() { return sweda::CampoDinheiro(LeRegistro("27J"), 44, 12); }
double TVURuECFSweda::GetTotalIsencaoISSQN() { return sweda::CampoDinheiro(LeRegistro("27J"), 80, 12); }

// The owner's identification: the last of the five user records in use.
std::string TVURuECFSweda::UsuarioCampo(int Posicao, int Tamanho, std::string* Usuario) {
  std::string r;
  for (char letra : std::string("HIJKL")) {
    const AnsiString reg = LeRegistro(std::string("29") + letra, ".+T");
    // The field at byte 8 decides whether a record is in use, whichever field was asked for. A
    // record in use with a blank IE therefore gives a blank, not the IE of an earlier owner.
    if (Trim(sweda::Campo(reg, 8, 22)).empty()) continue;
    r = sweda::Campo(reg, Posicao, Tamanho);
    if (Usuario) *Usuario = "000" + std::to_string(letra - 'H' + 1);
  }
  return r;
}

std::string TVURuECFSweda::GetCNPJ() { return UsuarioCampo(8, 22, nullptr); }
std::string TVURuECFSweda::GetIE() { return UsuarioCampo(30, 21, nullptr); }
std::string TVURuECFSweda::GetIM() { return UsuarioCampo(51, 16, nullptr); }
std::string TVURuECFSweda::GetUsuarioAtual() {
  std::string usuario;
  UsuarioCampo(8, 22, &usuario);
  return usuario;
}

AnsiString TVURuECFSweda::GetCliche() {
  AnsiString r;
  AnsiString p = LeRegistro("291", ".+T");
  // Two lines of 40 characters with one byte between them: 12 to 51, then 53 to 92. In records 292
  // and 293 the text begins three bytes earlier, at 9. A record that is not answered adds nothing,
  // not even blank lines.
  if (!p.empty()) r += sweda::Campo(p, 12, 40) + "\r\n" + sweda::Campo(p, 53, 40) + "\r\n";
  p = LeRegistro("292", ".+T");
  if (!p.empty()) r += sweda::Campo(p, 9, 40) + "\r\n" + sweda::Campo(p, 50, 40) + "\r\n";
  p = LeRegistro("293", ".+T");
  if (!p.empty()) r += sweda::Campo(p, 9, 40);
  return r;
}

TDateTime TVURuECFSweda::GetDataHoraSB() {
  const AnsiString r = EnviaComando("29H");
  if (r.find('H') == std::string::npos) return 0;
  // With MFD the block begins four bytes later. From p on it holds day, month, year, hour and
  // minute in two digits each, so without MFD the hour is at 73 and the minute at 75.
  const int p = fpMFD ? 71 : 67;
  const TDateTime d = sweda::DataDDMMYY(sweda::Campo(r, p, 2), sweda::Campo(r, p + 2, 2), sweda::Campo(r, p + 4, 2));
  if (d == 0) return 0;
  // The remainders keep hour and minute within what a time can hold; a field of "25" would give
  // hour 1 instead of an error.
  return d + EncodeTime(vuruecf::Contador(sweda::Campo(r, p + 6, 2)) % 24, vuruecf::Contador(sweda::Campo(r, p + 8, 2)) % 60, 0, 0);
}

TDateTime TVURuECFSweda::GetDataHora() {
  const sweda::Status28 s = sweda::LeStatus28(EnviaComando("28"), fsVersaoSweda);
  if (!s.Valido) return 0;
  // substr counts from 0 and Campo from 1, so these are characters 1-2, 3-4 and 5-6 of the date.
  const TDateTime d = sweda::DataDDMMYY(s.Data.substr(0, 2), sweda::Campo(s.Data, 3, 2), sweda::Campo(s.Data, 5, 2));
  if (d == 0) return 0;
  return d + EncodeTime(s.Hora % 24, s.Minuto % 60, 0, 0);
}

bool TVURuECFSweda::GetHorarioVerao() { return sweda::LeStatus28(EnviaComando("28"), fsVersaoSweda).HorarioVerao; }

int TVURuECFSweda::GetNumUltItem() {
  const AnsiString r = EnviaComando("28");
  // A reply that does not start with ".+0" gives 0, the same as no item sold.
  return sweda::Comeca(r, ".+0") ? static_cast<int>(InteiroResposta(sweda::Campo(r, 7, 3))) : 0;
}

bool TVURuECFSweda::GetGavetaAberta() {
  // ModeloSweda may have to send commands of its own first, when the letter is still blank.
  return sweda::Comeca(EnviaComando(ModeloSweda() == 'B' ? "22" : "43"), ".+G000");
}

bool TVURuECFSweda::GetPoucoPapel() {
  // A paper-end status in this very reply is then the low-paper warning.
  fsOldSeq.clear();
  // The last of the three characters that VerificaFimImpressao searches for '6'; here '5' is the
  // low-paper mark.
  return sweda::CampoBrancos(EnviaComando("23"), 6, 1) == "5";
}
