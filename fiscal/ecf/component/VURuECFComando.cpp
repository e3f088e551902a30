// The driver base's command loop: the guarded send, the timed read with its
// retry question and please-wait form, the log file, and the services drivers
// share around a command (paper and cheque notices, line-by-line printing).

#include <chrono>
#include <cmath>

#include "VURuECF.h"
#include "VURuECFClass.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace {

TVURuECFJanelas* gJanelas = nullptr;

// The waiting text with the seconds left. The text is a setting, so it is never
// handed to printf: only one %d is filled in, and a text with any other
// conversion is shown as it stands.
std::string FormatarSegundos(const std::string& Texto, int Segundos) {
  std::string r;
  bool usado = false;
  for (std::size_t i = 0; i < Texto.size(); ++i) {
    if (Texto[i] != '%') {
      r += Texto[i];
      continue;
    }
    if (i + 1 < Texto.size() && Texto[i + 1] == '%') {
      r += '%';
      ++i;
    } else if (i + 1 < Texto.size() && Texto[i + 1] == 'd' && !usado) {
      r += std::to_string(Segundos);
      usado = true;
      ++i;
    } else {
      return Texto;
    }
  }
  return r;
}

}  // namespace

TVURuECFJanelas* DefinirJanelasECF(TVURuECFJanelas* Janelas) {
  TVURuECFJanelas* anterior = gJanelas;
  gJanelas = Janelas;
  return anterior;
}

TVURuECFJanelas* JanelasECF() { return gJanelas; }

// ---- The log ----

void TVURuECFClass::GravaLog(const AnsiString& AString, bool Traduz) {
  const std::string texto = Traduz ? TraduzirNaoImprimiveis(AString) : AString;
  bool tratado = false;
  if (OnGravarLog) {
    OnGravarLog(texto, tratado);
    if (tratado) return;
  }
  if (ArqLOG.empty()) return;
  AnexarLinhaLog(ArqLOG, "-- " + FormatDateTime("dd/mm hh:nn:ss:zzz", Now()) + " " + texto);
}

void TVURuECFClass::GravaErro(const std::exception& Erro) {
  GravaLog("\r\n----------------- ERRO -----------------\r\n" + TextoViaAnsi(Erro.what()) + "\r\n" +
           std::string(40, '-') + "\r\n");
}

// ---- The port ----

void TVURuECFClass::AtivaPorta() {
  if (fpDevice && !fpDevice->GetAtivo()) {
    GravaLog("   Ativando a porta: " + fpDevice->GetPorta());
    fpDevice->Ativar();
  }
}

void TVURuECFClass::DesativaPorta() {
  if (fpDevice) {
    GravaLog("   Desativando a porta: " + fpDevice->GetPorta());
    fpDevice->Desativar();
  }
}

// ---- The guarded command ----

AnsiString TVURuECFClass::EnviaComando(const AnsiString& cmd) {
  AnsiString resultado;
  try {
    AtivaPorta();
    GravaLog(ComandoLOG, true);
    if (fpDevice && !fpDevice->GetAtivo())
      throw EVURuECFNaoInicializado(TextoNativo("Componente VURuECF não está Ativo"));
    if (fsAguardandoResposta)
      throw EVURuECFOcupado(
          TextoNativo("Componente VURuECF ocupado\r\nAguardando resposta do comando anterior"));
    VerEmLinha(3);
    fsBytesRec = 0;
    SetAguardandoResposta(true);
    try {
      resultado = EnviaComando_ECF(cmd);
    } catch (...) {
      SetAguardandoResposta(false);
      IgnorarErroSemPapel = false;
      GravaLog("    RX <- " + fpRespostaComando, true);
      if (ControlePorta) {
        try {
          DesativaPorta();
        } catch (...) {
          // The printer's own error is the one that matters.
        }
      }
      throw;
    }
    SetAguardandoResposta(false);
    IgnorarErroSemPapel = false;
    GravaLog("    RX <- " + fpRespostaComando, true);
    if (ControlePorta) DesativaPorta();
  } catch (const EVURuECFRespostaInvalida& e) {
    // A reader that did not know the model: the operator is told which printer.
    if (e.TemModelo()) {
      GravaErro(e);
      ComandoLOG.clear();
      throw;
    }
    const EVURuECFRespostaInvalida comModelo = RespostaInvalida(e.Detalhe());
    GravaErro(comModelo);
    ComandoLOG.clear();
    throw comModelo;
  } catch (const std::exception& e) {
    GravaErro(e);
    ComandoLOG.clear();
    throw;
  }
  ComandoLOG.clear();
  return resultado;
}

AnsiString TVURuECFClass::EnviaComando(const AnsiString& cmd, int lTimeOut) {
  const int antes = GetTimeOut();
  if (lTimeOut > antes) SetTimeOut(lTimeOut);
  try {
    AnsiString r = EnviaComando(cmd);
    SetTimeOut(antes);
    return r;
  } catch (...) {
    SetTimeOut(antes);
    throw;
  }
}

AnsiString TVURuECFClass::EnviaComando(const AnsiString& cmd, int lTimeOut, int lTempoInicioMsg) {
  const int antes = TempoInicioMsg;
  if (lTempoInicioMsg > antes) TempoInicioMsg = lTempoInicioMsg;
  try {
    AnsiString r = EnviaComando(cmd, lTimeOut);
    TempoInicioMsg = antes;
    return r;
  } catch (...) {
    TempoInicioMsg = antes;
    throw;
  }
}

// ---- The pieces of a driver's exchange ----

void TVURuECFClass::TransmiteAteAceitar(const AnsiString& Quadro) {
  while (!TransmitirComando(Quadro)) {
  }
  fpComandoEnviado = Quadro;
}

void TVURuECFClass::PausaAposComando() {
  if (IntervaloAposComando > 0) vuruecf::Pausa(IntervaloAposComando);
}

namespace {

// Valor in Largura digits, left-padded with '0'; empty when it does not fit.
std::string DigitosSeCabe(std::int64_t Valor, int Largura) {
  const std::string texto = std::to_string(Valor);
  if (Valor < 0 || static_cast<int>(texto.size()) > Largura) return {};
  return std::string(static_cast<std::size_t>(Largura) - texto.size(), '0') + texto;
}
[[noreturn]] void NaoCabe(const std::string& Campo, const std::string& Valor, int Largura) {
  throw EVURuECFCMDInvalido(
      TextoNativo(Campo + " " + Valor + " não cabe no campo de " + std::to_string(Largura) + " dígitos"));
}

}  // namespace

std::string TVURuECFClass::Digitos(std::int64_t Valor, int Largura) { return Digitos("Valor", Valor, Largura); }

std::string TVURuECFClass::Digitos(const std::string& Campo, std::int64_t Valor, int Largura) {
  const std::string r = DigitosSeCabe(Valor, Largura);
  if (r.empty()) NaoCabe(Campo, std::to_string(Valor), Largura);
  return r;
}

std::string TVURuECFClass::Digitos(const std::string& Campo, double Valor, int Casas, int Largura) {
  const double escalado = ArredondarMeioPar(Valor * std::pow(10.0, Casas), 0);
  const std::string r = escalado >= 0 && escalado < 1e18 ? DigitosSeCabe(static_cast<std::int64_t>(escalado), Largura)
                                                         : std::string();
  if (r.empty()) NaoCabe(Campo, FloatToStr(Valor), Largura);
  return r;
}

void TVURuECFClass::DoException(const EVURuECFCMDInvalido& E) {
  if (!OnMsgErro) throw E;
  OnMsgErro(E);
}

// ---- Makers' libraries ----

std::string TVURuECFClass::CaminhoBiblioteca(const std::string& Arquivo) const {
  const std::string pasta = GetPathDLL();
  return (pasta.empty() ? CaminhoComBarra(PastaAplicacao()) : pasta) + Arquivo;
}

void* TVURuECFClass::FuncaoBiblioteca(const std::string& Biblioteca, const std::string& Funcao) {
  void* p = nullptr;
  if (!CarregarFuncaoDLL(CaminhoBiblioteca(Biblioteca), Funcao, p) || !p)
    throw EVURuECFErro(TextoNativo("Erro ao carregar a função:" + Funcao + " de: " + Biblioteca));
  return p;
}

void TVURuECFClass::ComPortaEntregue(const std::function<void()>& Operacao) {
  const bool estava = fpAtivo;
  SetAtivo(false);
  try {
    Operacao();
  } catch (...) {
    if (estava) {
      try {
        SetAtivo(true);
      } catch (...) {
        // The library's failure is the one the operator must see.
      }
    }
    throw;
  }
  if (estava) SetAtivo(true);
}

bool TVURuECFClass::TransmitirComando(const AnsiString& cmd) {
  if (!fpDevice) return true;
  try {
    AtivaPorta();
    GravaLog("                TX -> " + cmd, true);
    fpDevice->EnviaString(cmd);
    return true;
  } catch (const std::exception&) {
    if (PerguntaTentarNovamente("Comandos não estão sendo enviados para Impressora " + GetModeloStr() + " ",
                                "TransmitirComando"))
      return false;
    throw EVURuECFSemResposta(TextoNativo("Erro ao enviar comandos para a Impressora " + GetModeloStr() + " "));
  }
}

void TVURuECFClass::VerEmLinha(int lTimeOut) {
  while (!EmLinha(lTimeOut)) {
    if (Retentar && PerguntaTentarNovamente("A impressora " + GetModeloStr() + " não está pronta.", "VerEmLinha"))
      continue;
    throw EVURuECFSemResposta(TextoNativo("Impressora " + GetModeloStr() + " não está em linha"));
  }
}

// ---- The reply ----

bool TVURuECFClass::DeveExibirAguarde() const {
  if (!ExibeMensagem && !BloqueiaMouseTeclado) return false;
  if (!AguardaImpressao && GetTimeOut() - TempoInicioMsg < 2) return false;
  return FormMsgControla && gJanelas && gJanelas->TemJanelaPrincipal();
}

void TVURuECFClass::LerResposta() {
  if (!DeveExibirAguarde()) {
    AguardaFimResposta();
  } else {
    CarregarBloqueioEntrada();
    if (ExibeMensagem || !BloqueioEntrada()) {
      FormMsgDoProcedure([this] { AguardaFimResposta(); }, 0);
    } else {
      BloqueiaEntrada(true, false);
      try {
        AguardaFimResposta();
      } catch (...) {
        BloqueiaEntrada(false, true);
        throw;
      }
      BloqueiaEntrada(false, true);
    }
  }
  if (fpRespostaComando.rfind("VURuErro:", 0) == 0) {
    fpRespostaComando.erase(0, 10);
    GravaLog("RespostaComando: " + fpRespostaComando, true);
    throw EVURuECFTimeOut(TextoNativo("Impressora " + GetModeloStr() + " não está respondendo"));
  }
}

void TVURuECFClass::AguardaFimResposta() {
  if (!fpDevice) return;
  struct AoFim {
    TVURuECFClass* d;
    ~AoFim() {
      d->AguardaImpressao = false;
      if (d->OnMsgAguarde) d->OnMsgAguarde("");
    }
  } aoFim{this};

  using std::chrono::seconds;
  fpRespostaComando = fsInicioResposta;
  const bool pinta = fsFormMsg && FormMsgControla;
  TVURuECFPrazo limite = TVURuECFRelogio::now() + seconds(GetTimeOut());
  const TVURuECFPrazo inicioMsg = TVURuECFRelogio::now() + seconds(TempoInicioMsg);
  bool fimLeitura = false;
  bool pronto = false;
  do {
    const TVURuECFPrazo agora = TVURuECFRelogio::now();
    if (pinta && agora >= inicioMsg) {
      const int restam = static_cast<int>(std::chrono::duration_cast<seconds>(limite - agora).count());
      FormMsgPinta(GetTimeOut() - restam < 2 ? MsgTrabalhando : FormatarSegundos(MsgAguarde, restam));
    }
    if (TVURuECFRelogio::now() > limite) {
      if (Retentar) {
        if (pinta) fsFormMsg->Encolher();
        if (PerguntaTentarNovamente("A impressora " + GetModeloStr() + " não está repondendo.", "LerResposta"))
          limite = TVURuECFRelogio::now() + seconds(GetTimeOut());
      }
      if (TVURuECFRelogio::now() > limite) {
        fpRespostaComando = "VURuErro: " + fpRespostaComando;
        break;
      }
    }
    pronto = true;
    if (!fimLeitura) {
      pronto = false;
      try {
        fpRespostaComando += fpDevice->LeString(100, 0, "");
        if (static_cast<int>(fpRespostaComando.size()) != fsBytesRec) {
          limite = TVURuECFRelogio::now() + seconds(GetTimeOut());
          fsBytesRec = static_cast<int>(fpRespostaComando.size());
        }
      } catch (const std::exception&) {
        vuruecf::Pausa(10);
      }
      fimLeitura = fsFimTroca ? (*fsFimTroca)(fpRespostaComando) : VerificaFimLeitura(fpRespostaComando, limite);
    } else if (AguardaImpressao) {
      pronto = VerificaFimImpressao(limite);
      if (!pronto) vuruecf::Pausa(200);
    }
    if (fpDevice->GetProcessMessages() && gJanelas) gJanelas->ProcessarMensagens();
  } while (!pronto);
}

// ---- The please-wait form ----

bool TVURuECFClass::FormMsgDoProcedure(TVURuFormMsgProcedure AProcedure, std::uint16_t TeclaParaFechar) {
  if (fsFormMsg) throw EVURuECFErro(TextoNativo("Erro. Chamada recurssiva de FormMsgDoProcedure"));
  if (!gJanelas) {
    // No window services: the procedure runs as the form would run it.
    fsFormMsgProcedureAExecutar = std::move(AProcedure);
    fsFormMsgTeclaParaFechar = TeclaParaFechar;
    fsFormMsgEstado = fmsProcessando;
    fsFormMsgException.clear();
    ExecutaProcedimentoFormMsg();
  } else {
    fsFormMsg = gJanelas->CriarFormAguarde([this](int Tecla) { return FormMsgTeclaPressionada(Tecla); },
                                           [this] { return FormMsgPodeFechar(); });
    if (const TVURuECF* c = ComponenteECFDoDriver(this))
      fsFormMsg->Aparencia(c->GetFormMsgColor(), c->GetFormMsgFonte());
    fsFormMsgProcedureAExecutar = std::move(AProcedure);
    fsFormMsgTeclaParaFechar = TeclaParaFechar;
    fsFormMsgEstado = fmsProcessando;
    fsFormMsgException.clear();
    try {
      if (BloqueiaMouseTeclado) {
        fsFormMsg->ExecutarModal([this] { ExecutaProcedimentoFormMsg(); });
      } else {
        fsFormMsg->Mostrar();
        ExecutaProcedimentoFormMsg();
      }
    } catch (...) {
      fsFormMsg.reset();
      throw;
    }
    fsFormMsg.reset();
  }
  fsFormMsgProcedureAExecutar = nullptr;
  if (!fsFormMsgException.empty()) {
    std::string msg;
    msg.swap(fsFormMsgException);
    throw EVURuECFErro(msg);
  }
  return true;
}

void TVURuECFClass::ExecutaProcedimentoFormMsg() {
  try {
    if (fsFormMsgProcedureAExecutar) fsFormMsgProcedureAExecutar();
  } catch (const std::exception& e) {
    fsFormMsgException = e.what();
  } catch (...) {
    fsFormMsgException = "Erro desconhecido";
  }
  if (OnMsgAguarde) OnMsgAguarde("");
  fsFormMsgEstado = fsFormMsgEstado == fmsProcessando ? fmsConcluido : fmsAbortado;
  if (fsFormMsg) fsFormMsg->Fechar();
  if (gJanelas) gJanelas->TrazerParaFrente();
}

bool TVURuECFClass::FormMsgTeclaPressionada(int Tecla) {
  if (fsFormMsgTeclaParaFechar != 0 && std::toupper(Tecla) == fsFormMsgTeclaParaFechar &&
      fsFormMsgEstado != fmsAbortado) {
    fsFormMsgEstado = fmsAbortado;
    return true;
  }
  return false;
}

void TVURuECFClass::FormMsgPinta(const std::string& Texto) {
  if (OnMsgAguarde) OnMsgAguarde(Texto);
  if (fsFormMsg && fsFormMsg->Visivel() && ExibeMensagem) {
    fsFormMsg->Pintar(Texto);
    if (fpDevice && fpDevice->GetProcessMessages() && gJanelas) gJanelas->ProcessarMensagens();
  }
}

// ---- Questions and notices ----

bool TVURuECFClass::PerguntaTentarNovamente(const std::string& Mensagem, const std::string& Situacao) {
  const bool bloqueado = fsUsandoBlockInput;
  if (bloqueado) BloqueiaEntrada(false, true);
  bool r = false;
  if (OnMsgRetentar) {
    OnMsgRetentar(TextoNativo(Mensagem), Situacao, r);
  } else if (Retentar && gJanelas) {
    r = gJanelas->PerguntarSimNao(Mensagem + "\r\n\r\nDeseja tentar novamente ?");
  }
  if (bloqueado) BloqueiaEntrada(true, false);
  return r;
}

bool TVURuECFClass::PerguntaDesfecho(const std::string& Motivo) {
  const std::string pergunta =
      "A impressora " + GetModeloStr() + " pode ter " + ComandoEmCurso + ": ele saiu impresso?\r\n(" + Motivo + ")";
  bool executado = false;
  if (OnMsgRetentar) {
    OnMsgRetentar(TextoNativo(pergunta), "Desfecho", executado);
  } else if (Retentar && gJanelas) {
    executado = gJanelas->PerguntarSimNao(pergunta);
  } else {
    // Nobody to ask: the command's fate stays unknown, and the caller asks
    // the printer what became of the document.
    throw EVURuECFSemResposta(Motivo);
  }
  return executado;
}

bool TVURuECFClass::PerguntaTentarNovamenteConselho(const std::string& Mensagem, const std::string& Situacao) {
  return PerguntaTentarNovamente(Mensagem +
                                     "\r\n\r\nSe o problema persistir, verifique os cabos, ou\r\n"
                                     "experimente desligar a impressora durante 5 seg,\r\n"
                                     "liga-la novamente, e repetir a operação...",
                                 Situacao);
}

// No Linux desktop offers system-wide input blocking, so the loader finds no
// function and this does nothing; the reply wait then takes the form path.
void TVURuECFClass::BloqueiaEntrada(bool Bloquear, bool) {
  TBloqueioEntrada f = BloqueioEntrada();
  if (!f) return;
  f(Bloquear ? 1 : 0);
  fsUsandoBlockInput = Bloquear;
}

void TVURuECFClass::AvisaPoucoPapel(const std::string& Mensagem) {
  if (MsgPoucoPapel < 0) return;
  // The interval runs on the monotonic clock (the first warning always goes
  // out); fpUltimaMsgPoucoPapel keeps the station's time of the warning.
  // Whole seconds, so 0 still holds back a second warning within the same second.
  // A driver that sets fpUltimaMsgPoucoPapel back to 0 (a new coupon) lets
  // the next warning out at once.
  if (fsUltimoAvisoPapel != TVURuECFPrazo{} && fpUltimaMsgPoucoPapel != 0 &&
      std::chrono::duration_cast<std::chrono::seconds>(TVURuECFRelogio::now() - fsUltimoAvisoPapel).count() <=
          MsgPoucoPapel)
    return;
  if (OnMsgPoucoPapel) {
    OnMsgPoucoPapel(this);
  } else if (gJanelas) {
    gJanelas->MostrarErro(Mensagem.empty() ? TextoNativo("Detectado pouco papel") : Mensagem);
  }
  fpUltimaMsgPoucoPapel = Now();
  fsUltimoAvisoPapel = TVURuECFRelogio::now();
}

void TVURuECFClass::TrataSemPapel() {
  if (IgnorarErroSemPapel) return;
  if (OnErrorSemPapel) {
    OnErrorSemPapel(this);
    return;
  }
  throw EVURuECFSemPapel(TextoNativo("FIM DE PAPEL"));
}

void TVURuECFClass::NotificaEstadoCheque(TVURuECFCHQEstado EstadoAtual, bool& Continuar) {
  if (OnChequeEstado) OnChequeEstado(EstadoAtual, Continuar);
}

void TVURuECFClass::ImprimeLinhaALinha(const AnsiString& Texto, const AnsiString& Prefixo) {
  const AnsiString texto = Texto.empty() ? AnsiString(static_cast<std::size_t>(fpColunas), ' ') : Texto;
  TStringList linhas;
  linhas.SetText(AjustarTextoColunas(texto, fpColunas));
  for (int i = 0; i < linhas.Count(); ++i) {
    AnsiString linha = linhas[i];
    if (static_cast<int>(linha.size()) < fpColunas) linha.append(static_cast<std::size_t>(fpColunas) - linha.size(), ' ');
    EnviaComando(Prefixo + linha, 6);
    if (!fpTermica) vuruecf::Pausa(100);
    try {
      EmLinha(1);
    } catch (const std::exception&) {
      // Only a pause for the printer; its answer does not matter here.
    }
  }
}

const TVURuECFConfigBarras& TVURuECFClass::ConfigBarrasDoComponente() const {
  static const TVURuECFConfigBarras kPadrao;
  TVURuECF* c = ComponenteECFDoDriver(this);
  return c ? c->ConfigBarras() : kPadrao;
}
