// The Quattro driver's protocol: the command exchange with its judgement,
// the end-of-printing poll, the activation and the reports sent in parts.

#include "VURuECFQuattro.h"

#include "VURuECF.h"

#include <algorithm>
#include <string>

#include "VURuPlataforma.h"
#include "VURuPortaSerial.h"
#include "VURuUtilTexto.h"

namespace {
// The model's row (name, mark, line, columns, code page, MFD, thermal,
// consumer in the footer, non-taxed totals from the table).
const TVURuECFLinhaModelo kModeloQuattro{"Quattro", "QT", {9600, 8, pNone, s1, hsDTR_DSR}, 40, 0, false, false, false, false};
}  // namespace

void RegistraModelosQuattro() { RegistraModeloECF<TVURuECFQuattro>(ecfQuattro, kModeloQuattro); }

TVURuECFQuattro::TVURuECFQuattro(TComponent* AOwner) : TVURuECFClass(AOwner, kModeloQuattro) {}

// ---- The command ----

AnsiString TVURuECFQuattro::EnviaComando_ECF(const AnsiString& cmd) {
  // The next part of a report may already be on its way: nothing is purged.
  const bool proximaParte = cmd == "++";
  const AnsiString quadro = quattro::Quadro(TextoParaBytesAnsi(cmd));
  TBlockSerial* serial = fpDevice ? fpDevice->GetSerial() : nullptr;
  if (serial) serial->DeadlockTimeout = 2000;
  if (serial && !proximaParte) serial->Purge();
  TVURuECFTroca t;
  t.Quadro = quadro;
  t.AposEnviar = [this] { AjustaLinhasAposEnviar(); };
  t.Verificar = [this](const AnsiString& r) { return Julga(r); };
  try {
    return EnviaQuadro(t);
  } catch (const EVURuECFTimeOut&) {
    // Nothing at all within the time-out: the printer's own "not
    // answering" code; a reply cut short stays a time-out.
    if (!fpRespostaComando.empty()) throw;
    return Julga("");
  }
}

AnsiString TVURuECFQuattro::Julga(const AnsiString& Resposta) {
  const AnsiString resultado = Resposta.empty() ? AnsiString(quattro::kSemResposta) : Resposta;
  const quattro::Juizo j = quattro::JulgaResposta(resultado, fsOldSeq, fsColetando);
  if (j.Invalida) throw RespostaInvalida(j.Detalhe);
  if (j.Aceita) fsOldSeq = j.Sequencia;
  if (j.SemPapel) {
    // Paper out refuses the command: ignored only where the station says so;
    // an event is told, but the command the printer refused stays refused.
    if (IgnorarErroSemPapel) return resultado;
    if (OnErrorSemPapel) OnErrorSemPapel(this);
    throw EVURuECFSemPapel(TextoNativo("FIM DE PAPEL"));
  }
  if (j.PoucoPapel) AvisaPoucoPapel("Papel acabando");
  if (!j.Texto.empty())
    throw EVURuECFSemResposta("Erro retornado pela Impressora: " + fpModeloStr + "\r\n\r\n" + j.Texto);
  return resultado;
}

bool TVURuECFQuattro::VerificaFimLeitura(AnsiString& Retorno, TVURuECFPrazo&) {
  return quattro::RespostaCompleta(Retorno);
}

bool TVURuECFQuattro::VerificaFimImpressao(TVURuECFPrazo&) {
  if (!EmLinha(1)) {
    vuruecf::Pausa(100);
    return false;
  }
  AnsiString resposta;
  try {
    if (TBlockSerial* s = fpDevice->GetSerial()) s->Purge();
    fpDevice->EnviaString(quattro::Quadro("23"));
  } catch (const std::exception&) {
    // A poll that fails only means "not yet".
  }
  vuruecf::Pausa(fsPausaPoll);
  for (int i = 0; i < 10 && !quattro::RespostaCompleta(resposta); ++i) {
    try {
      resposta += fpDevice->LeString(100);
    } catch (const std::exception&) {
      // Nothing arrived in this round.
    }
  }
  return quattro::RespostaCompleta(resposta) && quattro::CampoBrancos(resposta, 6, 1) == "0";
}

// ---- Activation ----

void TVURuECFQuattro::Ativar() {
  if (fpAtivo) return;
  ExigePortaSerial();
  TVURuECFClass::Ativar();
  fsNumVersao.clear();
  fsNumCRO.clear();
  fsNumECF.clear();
  fpModeloStr = "Quattro";
  try {
    if (TBlockSerial* s = fpDevice->GetSerial()) s->Purge();
    vuruecf::Pausa(100);
    if (GetNumVersao().empty()) throw EVURuECFNaoInicializado("Erro inicializando a impressora " + fpModeloStr);
  } catch (...) {
    Desativar();
    throw;
  }
}

// ---- Reports sent in parts ----

void TVURuECFQuattro::ColetaRelatorioSerial(const AnsiString& Comando, TStringList& Linhas, int TimeOut) {
  Linhas.Clear();
  const bool retentarDoChamador = Retentar;
  const vuruecf::Restaura<bool> retentar(Retentar, false);
  const vuruecf::Restaura<int> inicioMsg(TempoInicioMsg, 10);
  const vuruecf::Restaura<bool> coletando(fsColetando, true);
  // Ends the transfer on the printer; a report cut short is no report, so
  // the lines go and the first failure goes on to the caller.
  auto encerra = [&] {
    Linhas.Clear();
    try {
      EnviaComando("41");
    } catch (const std::exception& e) {
      GravaLog(std::string("  ColetaRelatorioSerial: 41 falhou: ") + e.what());
    }
  };
  AnsiString texto;
  try {
    texto = EnviaComando(Comando, fsTimeOutRelatorio);
    // The parts of one report come within the report's own time-out: a
    // printer still sending "more to come" after it, however fast each part
    // comes, is not answering the report. The operator may give it another
    // period; a count of parts no report reaches is an invalid reply.
    const int segundos = std::max(fsTimeOutRelatorio, TimeOut);
    TVURuECFPrazo limite = PrazoEm(segundos * 1000);
    int partes = 0;
    AnsiString parte = texto;
    while (parte.find(".]}") == std::string::npos) {
      if (++partes > fsMaxPartesRelatorio)
        throw RespostaInvalida("mais de " + std::to_string(fsMaxPartesRelatorio) + " partes");
      if (TVURuECFRelogio::now() >= limite) {
        const std::string m = "Impressora " + fpModeloStr + " não terminou a leitura";
        const vuruecf::Restaura<bool> pergunta(Retentar, retentarDoChamador);
        if (!PerguntaTentarNovamente(m, "LerResposta")) throw EVURuECFTimeOut(TextoNativo(m));
        limite = PrazoEm(segundos * 1000);
      }
      parte = EnviaComando("++", fsTimeOutRelatorio);
      texto += parte;
    }
  } catch (...) {
    encerra();
    throw;
  }
  TrocarTodasOcorrencias(texto, ".]}", "");
  for (const AnsiString& l : quattro::DivideLinhas(texto)) Linhas.Add(BytesAnsiParaTexto(l));
}
