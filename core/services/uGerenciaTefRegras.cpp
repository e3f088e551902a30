/*
 * Sets up a payment component with the exchange files of its managers and answers its events
 * without a real printer. The constructor loads the defaults, then the station's folders, and
 * binds the event handlers last. From then on control comes from the component: receipts and
 * confirmations become lines of Memo1, messages go through TMensagensTef, and the simulated
 * printer state is changed by some commands and reported by others. Waits process interface events
 * and then look at fCancelado, which is how a click can end them.
 */
#include "uGerenciaTefRegras.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "Mensagens.h"
#include "VURuPlataforma.h"
#include "VURuTEFDCliSiTef.h"
#include "VURuTEFDVeSPague.h"
#include "uCaminhos.h"
#include "uSessao.h"

namespace {

std::string StdGerencia(const QString& s) { return s.toStdString(); }
QString QtGerencia(const std::string& s) { return QString::fromStdString(s); }

// The exchange files of the file-exchange managers, as the window keeps them.
struct TArquivosGerenciador {
  TVURuTEFDTipo Tipo;
  const char *Temp, *Req, *STS, *Resp, *Exe;  // Exe nullptr: the back end's own
};

// One row per manager, copied into the matching back end by the constructor. A new row needs a
// type the component has a back end for, and its four exchange paths must not be null, since only
// Exe is tested before use.
const TArquivosGerenciador kArquivosGerenciadores[] = {
    {gpPayGo, R"(C:\PAYGO\REQ\intpos.tmp)", R"(C:\PAYGO\REQ\intpos.001)", R"(C:\PAYGO\RESP\intpos.sts)",
     R"(C:\PAYGO\RESP\intpos.001)", nullptr},
    {gpTefDial, R"(C:\TEF_DIAL\req\intpos.tmp)", R"(C:\TEF_DIAL\req\intpos.001)", R"(C:\TEF_DIAL\resp\intpos.sts)",
     R"(C:\TEF_DIAL\resp\intpos.001)", R"(C:\TEF_DIAL\tef_dial.exe)"},
    {gpTefDisc, R"(C:\TEF_Disc\req\intpos.tmp)", R"(C:\TEF_Disc\req\intpos.001)", R"(C:\TEF_Disc\resp\intpos.sts)",
     R"(C:\TEF_Disc\resp\intpos.001)", R"(C:\TEF_Disc\tef_Disc.exe)"},
    {gpHiperTef, R"(c:\HiperTEF\req\IntPos.tmp)", R"(C:\HiperTEF\req\IntPos.001)", R"(C:\HiperTEF\resp\IntPos.sts)",
     R"(C:\HiperTEF\resp\IntPos.001)", R"(C:\HiperTEF\HiperTEF.exe)"},
    {gpTefGpu, R"(C:\TEF_GPU\req\intpos.tmp)", R"(C:\TEF_GPU\req\intpos.001)", R"(C:\TEF_GPU\resp\intpos.sts)",
     R"(C:\TEF_GPU\resp\intpos.001)", R"(C:\TEF_GPU\GPU.exe)"},
    {gpBanese, R"(C:\bcard\req\pergunta.tmp)", R"(C:\bcard\req\pergunta.txt)", R"(C:\bcard\resp\status.txt)",
     R"(C:\bcard\resp\resposta.txt)", nullptr},
    {gpTefAuttar, R"(C:\Auttar_TefIP\req\intpos.tmp)", R"(C:\Auttar_TefIP\req\intpos.001)",
     R"(C:\Auttar_TefIP\resp\intpos.sts)", R"(C:\Auttar_TefIP\resp\intpos.001)",
     R"(C:\Program Files (x86)\Auttar\IntegradorTEF-IP.exe)"},
    {gpGoodCard, R"(C:\good\gettemp.dat)", R"(C:\good\getreq.dat)", R"(C:\good\getstat.dat)",
     R"(C:\good\getresp.dat)", R"(C:\good\GETGoodMed.exe)"},
    {gpFoxWin, R"(C:\FwTEF\req\intpos.tmp)", R"(C:\FwTEF\req\intpos.001)", R"(C:\FwTEF\rsp\intpos.sts)",
     R"(C:\FwTEF\rsp\intpos.001)", R"(C:\FwTEF\bin\FwTEF.exe)"},
    {gpPetrocard, R"(C:\CardTech\req\intpos.tmp)", R"(C:\CardTech\req\intpos.001)", R"(C:\CardTech\resp\intpos.sts)",
     R"(C:\CardTech\resp\intpos.001)", R"(C:\CardTech\sac.exe)"},
    {gpCrediShop, R"(C:\tef_cshp\req\intpos.tmp)", R"(C:\tef_cshp\req\intpos.001)", R"(C:\tef_cshp\resp\intpos.sts)",
     R"(C:\tef_cshp\resp\intpos.001)", R"(C:\tef_cshp\vpos_tef.exe)"},
    {gpTicketCar, R"(C:\TCS\TX\INTTCS.tmp)", R"(C:\TCS\TX\INTTCS.001)", R"(C:\TCS\RX\INTTCS.RET)",
     R"(C:\TCS\RX\INTTCS.001)", R"(C:\TCS\tcs.exe)"},
    {gpConvCard, R"(C:\ger_convenio\tx\crtsol.tmp)", R"(C:\ger_convenio\tx\crtsol.001)",
     R"(C:\ger_convenio\rx\crtsol.ok)", R"(C:\ger_convenio\rx\crtsol.001)", R"(C:\ger_convcard\convcard.exe)"},
};

// Keeps the file name and swaps its folder: with the folder "D:\tef" the path
// "C:\PAYGO\REQ\intpos.001" becomes "D:\tef/intpos.001". A blank folder returns the path
// untouched.
std::string ArquivoNaPasta(const QString& pasta, const std::string& arquivo) {
  if (pasta.trimmed().isEmpty()) return arquivo;
  // Both separators are searched because the table's paths use backslashes while a path already
  // moved by this function may end in a slash and the name. Without a separator the whole text is
  // the name.
  const auto barra = arquivo.find_last_of("\\/");
  const std::string nome = barra == std::string::npos ? arquivo : arquivo.substr(barra + 1);
  QString p = pasta.trimmed();
  if (!p.endsWith(QLatin1Char('/')) && !p.endsWith(QLatin1Char('\\'))) p += QLatin1Char('/');
  return StdGerencia(p) + nome;
}

}  // namespace

TRelogioDestaque TRelogioDestaque::Padrao() {
  // The timer is shared, so copies of the clock go on counting from the same start. Agora gives
  // milliseconds since Padrao() ran, not a time of day; only differences between two readings have
  // a meaning.
  auto inicio = std::make_shared<QElapsedTimer>();
  inicio->start();
  return {[inicio] { return inicio->elapsed(); },
          [](int ms) {
            QElapsedTimer t;
            t.start();
            // processEvents returns as soon as the queue is empty, so the loop repeats it until
            // the time is up, and the short sleep keeps it from using a whole processor core. The
            // body runs at least once, even for 0 ms.
            do {
              QCoreApplication::processEvents(QEventLoop::AllEvents, ms);
              QThread::msleep(10);
            } while (t.elapsed() < ms);
          }};
}

void DestacaVia(const QString& texto, const std::function<void(const QString&)>& mostra,
                const TRelogioDestaque& relogio) {
  constexpr qint64 kDuracao = 3000;
  const qint64 inicio = relogio.Agora();
  // The elapsed time is read from the clock and not added up in steps of 200, so a slow `mostra`
  // or long event processing shortens the number of calls, not the countdown's end.
  for (qint64 passado = 0; passado < kDuracao; passado = relogio.Agora() - inicio) {
    // The -1 keeps the first figure at 2: at 0 ms, 2999 / 1000 gives 2, where 3000 would give 3.
    // At 999 ms it is still 2, at 1000 ms it turns 1, and from 2000 ms on it is 0.
    mostra(texto + QLatin1Char(' ') + QString::number((kDuracao - passado - 1) / 1000));
    relogio.Espera(200);
  }
}

// The position in this list is the numeric value of the type. The constructor also takes the
// list's size as the upper limit for the station's setting, so a new type needs its name here, in
// the same place.
QStringList NomesTiposTEF() {
  return {"gpNenhum",    "gpTefDial",  "gpTefDisc",   "gpHiperTef", "gpCliSiTef", "gpTefGpu",  "gpVeSPague",
          "gpBanese",    "gpTefAuttar", "gpGoodCard", "gpFoxWin",   "gpCliDTEF",  "gpPetrocard", "gpCrediShop",
          "gpTicketCar", "gpConvCard", "gpCappta",    "gpPayGo",    "gpPayGoWeb"};
}

// Reads the names the back end has at this moment and writes them back under the new folders, so
// it must run after the exchange files were set.
void AplicaPastasTEF(TVURuTEFD& tef, TVURuTEFDTipo gp, const QString& pastaReq, const QString& pastaResp) {
  TVURuTEFDClass& b = tef.GP(gp);
  b.SetArqReq(ArquivoNaPasta(pastaReq, b.ArqReq()));
  b.SetArqTemp(ArquivoNaPasta(pastaReq, b.ArqTemp()));
  b.SetArqResp(ArquivoNaPasta(pastaResp, b.ArqResp()));
  b.SetArqSTS(ArquivoNaPasta(pastaResp, b.ArqSTS()));
}

TModalResult TMensagensTef::Exibe(TVURuTEFDOperacaoMensagem op, const QString& texto) {
  // 0 is the answer for messages that ask nothing, such as panel texts and the highlight.
  TModalResult r = 0;
  switch (op) {
    case opmOK:
      MostraInformacao(texto);
      r = 1;  // OK
      break;
    case opmYesNo:
      r = PerguntaSimNao(texto) ? mrYes : mrNo;
      break;
    case opmExibirMsgCliente:
    case opmRemoverMsgCliente:
      Cliente = texto;
      break;
    case opmDestaqueVia: {
      // The countdown borrows the operator's panel. The former text is put back after it, and the
      // Mostra call at the end of the method brings it to the screen.
      const QString anterior = Operador;
      DestacaVia(
          texto,
          [this](const QString& s) {
            Operador = s;
            if (Mostra) Mostra();
          },
          Relogio);
      Operador = anterior;
      break;
    }
    default:
      Operador = texto;
      break;
  }
  if (Mostra) Mostra();
  if (ProcessaMensagens) ProcessaMensagens();
  return r;
}

TGerenciaTefRegras::TGerenciaTefRegras() : tef_(std::make_unique<TVURuTEFD>()) {
  TVURuTEFD& t = *tef_;
  t.Identificacao().SetNomeAplicacao(StdGerencia(QCoreApplication::applicationName()));
  t.Identificacao().SetVersaoAplicacao("3.0");
  t.Identificacao().SetSoftwareHouse("VURu");
  t.Identificacao().SetRazaoSocial(StdGerencia(SessaoAtual.sEmp));
  t.SetMultiplosCartoes(true);
  t.SetEsperaSTS(7);
  t.CHQEmGerencial = true;
  // Starting a manager here must not settle, by this window's simulated
  // printer, an approval a closing of this station still holds or a killed run
  // left: the closings' card service settles those by the sale's records. They
  // stay for it, and this window keeps its own backups apart from them.
  t.SetPathBackup(StdGerencia(CaminhoPrograma(QStringLiteral("TEF\\Gerenciador"))));
  t.OnDestinoPendente = [](const TVURuTEFDResp&) { return TVURuTEFDDestinoPendente::Manter; };
  for (const TArquivosGerenciador& a : kArquivosGerenciadores) {
    TVURuTEFDClass& b = t.GP(a.Tipo);
    b.SetArqTemp(a.Temp);
    b.SetArqReq(a.Req);
    b.SetArqSTS(a.STS);
    b.SetArqResp(a.Resp);
    if (a.Exe) b.SetGPExeName(a.Exe);
  }
  TVURuTEFDClass& dial = t.GP(gpTefDial);
  dial.Habilitado = true;
  dial.ArqLOG = StdGerencia(CaminhoPrograma(QStringLiteral("TEF_DIAL.log")));
  // A cast to a reference throws std::bad_cast when the back end has another type, so the
  // constructor fails here instead of going on with a null pointer.
  auto& sitef = dynamic_cast<TVURuTEFDCliSiTef&>(t.GP(gpCliSiTef));
  sitef.ArqLOG = StdGerencia(CaminhoPrograma(QStringLiteral("CliSiTef.log")));
  sitef.CodigoLoja = "00000000";
  sitef.NumeroTerminal = "SE000001";
  sitef.EnderecoIP = "localhost";
  // The V&SPague client's name and start parameters (its host and port) are
  // the installation's; without parameters the window never starts it itself.
  auto& vespague = dynamic_cast<TVURuTEFDVeSPague&>(t.GP(gpVeSPague));
  vespague.ArqLOG = StdGerencia(CaminhoPrograma(QStringLiteral("VeSPague.log")));
  vespague.AplicacaoVersao = "1.0";
  vespague.SetGPExeName(R"(C:\VeSPague\Client\VeSPagueClient.bat)");
  vespague.EnderecoIP = "localhost";
  vespague.Porta = "60906";
  vespague.SetTimeOut(500);
  // The station's own manager talks through the station's folders, as at the
  // closings.
  if (SessaoAtual.dTEF_TIPO > 0 && SessaoAtual.dTEF_TIPO < NomesTiposTEF().size())
    AplicaPastasTEF(t, static_cast<TVURuTEFDTipo>(SessaoAtual.dTEF_TIPO), SessaoAtual.dTEF_REQ,
                    SessaoAtual.dTEF_REP);
  t.SetGPAtual(gpTefDial);
  // Bound after all settings, so no setup call above can reach these handlers.
  LigaEventos();
}

// tef_ is the last member declared and so the first destroyed: the handlers it holds refer to
// Memo1, Mensagens and the hooks, which still exist at that point. Moving tef_ above them would
// break this.
TGerenciaTefRegras::~TGerenciaTefRegras() = default;

void TGerenciaTefRegras::LigaEventos() {
  TVURuTEFD& t = *tef_;
  t.OnExibeMsg = [this](TVURuTEFDOperacaoMensagem op, const std::string& m, TModalResult& r) {
    r = Mensagens.Exibe(op, QtGerencia(m));
  };
  t.OnInfoECF = [this](TVURuTEFDInfoECF op, std::string& r) {
    if (op == ineEstadoECF) {
      switch (estadoSimuladoEcf) {
        case tpsLivre: r = "L"; break;
        case tpsVenda: r = "V"; break;
        case tpsPagamento: r = "P"; break;
        case tpsRelatorio: r = "R"; break;
        // tpsSubTotal and tpsTotalPagar have no letter of their own and are answered here.
        default: r = "O"; break;
      }
    } else {
      // No sale is paid here: nothing is left to pay and there is no subtotal.
      r = "0";
    }
  };
  // Operations that the simulated printer ignores also end with r = 1, so the component takes them
  // as done. Only an exception, for instance from the SubTotaliza hook, gives 0; it is caught here
  // and does not travel through the component.
  t.OnComandaECF = [this](TVURuTEFDOperacaoECF op, TVURuTEFDResp*, int& r) {
    try {
      switch (op) {
        case opeAbreGerencial: Memo1 << QString(); break;
        case opeFechaGerencial:
        case opeFechaVinculado:
        case opeFechaCupom: estadoSimuladoEcf = tpsLivre; break;
        case opeSubTotalizaCupom:
          if (SubTotaliza) SubTotaliza();
          break;
        case opeImprimePagamentos: Memo1 << QStringLiteral("ImprimePagamentos"); break;
        default: break;
      }
      r = 1;
    } catch (const std::exception&) {
      r = 0;
    }
  };
  // Moves the simulated printer to payment: the next state query answers "P", and goes back to "L"
  // once one of the three closing operations sets tpsLivre.
  t.OnComandaECFSubtotaliza = [this](double, int& r) {
    estadoSimuladoEcf = tpsPagamento;
    r = 1;
  };
  // There is nothing to open in a preview, so it accepts without changing the state; the receipt's
  // lines arrive through the next handler.
  t.OnComandaECFAbreVinculado = [](const std::string&, const std::string&, double, int& r) { r = 1; };
  // Each copy once, under its header: the preview is what the operator tears off.
  t.OnComandaECFImprimeVia = [this](TVURuTEFDTipoRelatorio, int via, const TStringList& linhas, int& r) {
    try {
      Memo1 << QStringLiteral("Via: ") + QString::number(via);
      for (int i = 0; i < linhas.Count(); ++i) Memo1 << QtGerencia(linhas[i]);
      r = 1;
    } catch (const std::exception&) {
      r = 0;
    }
  };
  // OnComandaECFPagamento stays unbound: the component reports it as not handled.
  t.OnDepoisConfirmarTransacoes = [this](TVURuTEFDRespostasPendentes* p) {
    for (int i = 0; i < p->Count(); ++i) {
      TVURuTEFResp& r = *(*p)[i];
      Memo1 << QStringLiteral("Confirmado: ") + QtGerencia(r.Header) + QStringLiteral(" ID: ") + QString::number(r.ID)
            << QStringLiteral("Rede: ") + QtGerencia(r.Rede) << QStringLiteral("NSU: ") + QtGerencia(r.NSU)
            << QStringLiteral("Valor: ") + QtGerencia(FormatFloat("###,###,##0.00", r.ValorTotal, FormatoBrasileiro()))
            << QStringLiteral("Campo 11: ") + QtGerencia(r.LeInformacao(11, 0).GetAsString());
    }
  };
  // The events are processed before fCancelado is read, so a click on the cancel button counts in
  // the same tick. The flag stays set and interrupts later ticks too, until a request state change
  // clears it.
  t.OnAguardaResp = [this](const std::string& arquivo, int, bool& interromper) {
    TVURuTEFD& c = *tef_;
    // These two clients ask their questions during the wait, so blocked input has to be released
    // or the operator could not answer.
    if ((c.GPAtual() == gpCliSiTef || c.GPAtual() == gpVeSPague) && arquivo == "23" && c.TecladoBloqueado())
      c.BloquearMouseTeclado(false);
    if (Mensagens.ProcessaMensagens) Mensagens.ProcessaMensagens();
    // "CancelarResp" gives up the wait: a silent manager must not hold the
    // cancellation of the sale forever.
    if (fCancelado) interromper = true;
  };
  t.OnBloqueiaMouseTeclado = [this](bool bloqueia, bool& tratado) {
    if (BloqueiaJanela) BloqueiaJanela(bloqueia);
    // Stays false even when the hook ran: the hook adds the window's part and does not claim the
    // event.
    tratado = false;
  };
  t.OnRestauraFocoAplicacao = [this](bool& tratado) {
    if (TrazParaFrente) TrazParaFrente();
    tratado = false;
  };
  // A cancellation given during an earlier wait must not interrupt the next request.
  t.OnMudaEstadoReq = [this](TVURuTEFDReqEstado) { fCancelado = false; };
  // MudouEspera runs at every change of the response state, also when AguardandoResposta keeps its
  // value, so the hook must bear repeated calls.
  t.OnMudaEstadoResp = [this](TVURuTEFDRespEstado e) {
    AguardandoResposta = e == respAguardandoResposta;
    if (MudouEspera) MudouEspera();
  };
  t.OnAntesCancelarTransacao = [](TVURuTEFDResp*) {};
}

// The indicators are refreshed between the start and ADM, so the window already shows the manager
// as started while its function runs. A refused ADM only warns; the manager is de-initialised
// after it all the same.
void TGerenciaTefRegras::ChamaAdministrativo(TVURuTEFDTipo gp) {
  TVURuTEFD& t = *tef_;
  t.Inicializar(gp);
  if (AtualizaIndicadores) AtualizaIndicadores();
  if (!t.ADM(gp)) MostraAviso(QStringLiteral("Falha ao executar ADM."));
  t.DesInicializar(gp);
}
