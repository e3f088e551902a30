#pragma once
// The rules of the TEF manager window ("Gerenciador TEF"), without widgets: the
// window's own TEF component set as the window stores it, a simulated fiscal
// printer that collects the receipts as text lines for the preview instead of
// printing them, and the answers to the component's messages. The window gives
// the hooks that touch its widgets.
//
// Also here, for the settings page's TEF tests as well: the three-second
// highlight of a receipt copy and the names of the payment managers.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "VURuTEFD.h"

enum tEstadoEcfSimulado { tpsLivre, tpsVenda, tpsSubTotal, tpsTotalPagar, tpsPagamento, tpsRelatorio };

// The clock of the highlight; tests drive one of their own instead of waiting.
struct TRelogioDestaque {
  std::function<qint64()> Agora;       // milliseconds
  std::function<void(int ms)> Espera;  // the interface processes its messages meanwhile
  static TRelogioDestaque Padrao();
};

// For three seconds, every 200 ms, `mostra` gets `texto`, a blank and the whole
// seconds still to come (2, 1, 0), so the operator has time to tear the copy off.
void DestacaVia(const QString& texto, const std::function<void(const QString&)>& mostra,
                const TRelogioDestaque& relogio);

// The operator's and the customer's messages of a TEF component as two texts
// the window shows in its panels; OK boxes and questions go through the message
// service.
class TMensagensTef {
 public:
  // The answer the component gets (mrYes/mrNo for a question, 1 for OK).
  TModalResult Exibe(TVURuTEFDOperacaoMensagem op, const QString& texto);

  QString Operador, Cliente;
  std::function<void()> Mostra;             // the texts changed
  std::function<void()> ProcessaMensagens;  // let the interface process its messages
  TRelogioDestaque Relogio = TRelogioDestaque::Padrao();
};

// The 19 names of TVURuTEFDTipo in their order ("gpNenhum" ... "gpPayGoWeb").
QStringList NomesTiposTEF();

// The station's exchange folders put on the back end of `gp` (TEF_REQ for the
// request and temporary files, TEF_REP for the status and response files), each
// file keeping its own name; an empty folder keeps the manager's.
void AplicaPastasTEF(TVURuTEFD& tef, TVURuTEFDTipo gp, const QString& pastaReq, const QString& pastaResp);

class TGerenciaTefRegras {
 public:
  TGerenciaTefRegras();
  ~TGerenciaTefRegras();
  TGerenciaTefRegras(const TGerenciaTefRegras&) = delete;
  TGerenciaTefRegras& operator=(const TGerenciaTefRegras&) = delete;

  TVURuTEFD& TEF() { return *tef_; }

  // Initialises the manager `gp`, runs its administrative function and
  // de-initialises it; "Falha ao executar ADM." when the manager did not approve
  // it. Errors propagate (the window's error handler writes them in the memo).
  void ChamaAdministrativo(TVURuTEFDTipo gp);
  // What the preview shows: every line collected since the window opened.
  QString TextoMemo() const { return Memo1.join(QLatin1Char('\n')); }
  // The operator gives up waiting for the manager's response.
  void CancelarResp() { fCancelado = true; }
  // An unhandled error while the window is open.
  void TrataErros(const QString& mensagem) { Memo1 << mensagem; }

  QStringList Memo1;
  tEstadoEcfSimulado estadoSimuladoEcf = tpsLivre;
  bool fCancelado = false;
  int IndiceTransacaoTef = 0;
  bool cancelarTransacaoTef = false;
  TMensagensTef Mensagens;
  // While the manager's response is awaited ("CancelarResp" shown).
  bool AguardandoResposta = false;

  // ---- The window's hooks (each may be empty)
  std::function<void(bool)> BloqueiaJanela;    // input blocked (true) or released
  std::function<void()> TrazParaFrente;
  std::function<void()> MudouEspera;           // AguardandoResposta changed
  std::function<void()> SubTotaliza;           // the closing window's "Sub Totaliza"
  std::function<void()> AtualizaIndicadores;   // after Inicializar

 private:
  void LigaEventos();

  std::unique_ptr<TVURuTEFD> tef_;
};
