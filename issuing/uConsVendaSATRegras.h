#pragma once
// The rules of the fiscal sales console, apart from any widget: the list of the
// company's sales that carry a fiscal document, the state of each NFC-e towards
// the tax authority, the total of the SAT coupons, the refusals of the row
// actions, where a CF-e lies in the archive, the cancellation of a fiscal
// document together with its sale, and the sending of the NFC-e issued in
// contingency (which the cash closing uses too).

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "uContingenciaFiscal.h"
#include "uReimprimirCancelarCupomRegras.h"

class GerarCFe;
class GerarNFCe;

// The console's filters in the order of their radio groups (the sale type is the
// reprint window's TTipoVendaFiltro).
enum class TSituacaoFiscalFiltro { Todas, Emitidas, Canceladas, EmContingencia };
enum class TTipoFiscalFiltro { SAT, NFCe, ECF, MFE };

struct TFiltroVendasFiscais {
  QDate de, ate;
  QString cliente;  // part of the customer's name
  QString cupom;    // the coupon number
  TSituacaoFiscalFiltro situacao = TSituacaoFiscalFiltro::Todas;
  TTipoVendaFiltro tipo = TTipoVendaFiltro::Todos;
  TTipoFiscalFiltro tipoFiscal = TTipoFiscalFiltro::SAT;
};

// "SAT", "NFCE", "ECF" or "MFE" as venda.tipofiscal holds them.
QString TipoFiscalFiltro(TTipoFiscalFiltro tipo);

// The state of a note towards the tax authority, as the list shows it.
enum TStatusEnvioSefaz {
  kNaoSeAplica = 1,   // ECF
  kEnviada = 2,       // SAT, MF-e, NFC-e authorised or sent
  kNaoEnviada = 3,    // NFC-e issued in contingency, within its 24 hours
  kPrazoVencido = 4,  // the same, 24 hours or more after its emission
  kCancelada = 5,
  kEncerramentoPendente = 6,  // a closing claimed, its document's fate not yet known
};
// Nothing for a kind none of these fits.
std::optional<int> StatusEnvioSefaz(int sit_001, const QString& tipofiscal, bool contingencia, bool enviada,
                                    const QDateTime& emissao, const QDateTime& agora);
// "NÃO SE APLICA", "ENVIADA", "NÃO ENVIADA", "PRAZO VENCIDO", "CANCELADA",
// "ENCERRAMENTO PENDENTE"; empty otherwise.
QString TextoStatusEnvioSefaz(const std::optional<int>& status);

// One row of the list.
// What a failed NFC-e print or send from the console tells: the authority's
// code beside its text when there is one, the cause alone otherwise (a
// transport error or a missing file has no code worth showing).
QString TextoFalhaOperacaoNFCe(int codigo, const QString& mensagem);

struct TVendaFiscal {
  int id_venda = 0;
  int id_empresa = 0;
  QDateTime emissao;  // ven_037: data_emissao and hora_emissao
  int nro_cupom = 0;
  double valor = 0;
  bool sat_cancelado = false;  // a cancellation key, or the sale cancelled
  QString tipo_venda;          // "Mesa", "Balcão", "Comanda", "Delivery", "PDV" or "Outro"
  QString nome_cliente;
  QString chave_acesso, chave_cancelamento;
  QString ven_024, tipofiscal;
  int sit_001 = 0;
  bool nfce_contingencia = false, nfce_contingencia_enviada = false;
  int situacao_caixa = 0;  // the register of the sale's cash items (4 open)
  std::optional<int> status_envio_sefaz;
  QString motivo_pendencia;  // nfce_motivo_pendencia: why the note is still owed
  // The sale's closing is claimed (its station died or could not settle it):
  // listed whatever its date, its document neither reprinted, sent nor
  // cancelled here, left out of the total; motivo_pendencia tells the station
  // and the last cause.
  bool encerramento_pendente = false;
};

// Why a note still owed to the authority (states 3 and 4) is so: the cause
// recorded when it went off line or when its last sending failed. Empty for
// every other note.
QString MotivoPendenciaNFCe(const TVendaFiscal& venda);

// The sales of the company with a fiscal document emitted from the start of `de`
// to the end of `ate`, by emission time; the state of each note as of `agora`.
// The typed texts travel as bound values; a coupon that is not a whole number
// matches no sale.
std::vector<TVendaFiscal> PesquisaVendasFiscais(QSqlDatabase conexao, const TFiltroVendasFiscais& filtro,
                                                int id_empresa, const QDateTime& agora);
// One sale read afresh (nothing when it is not there).
std::optional<TVendaFiscal> LeVendaFiscal(QSqlDatabase conexao, int id_venda, int id_empresa,
                                          const QDateTime& agora);

// The SAT coupons the company issued in the dates (signed: with their key),
// cancelled ones left out.
double SatTotal(QSqlDatabase conexao, const QDate& de, const QDate& ate, int id_empresa);
// The total of the notes a search listed, cancelled ones left out: what the
// console shows beside the list, whatever the kind of document.
double TotalVendasListadas(const std::vector<TVendaFiscal>& vendas);

// The refusals of the row actions (TRecusaCupom of the reprint window).
std::optional<TRecusaCupom> RecusaReimpressaoFiscal(const TVendaFiscal& venda);
std::optional<TRecusaCupom> RecusaEmailFiscal(const TVendaFiscal& venda);
// Before the supervisor is asked: cancelled already, its register not open, a
// type no right cancels.
std::optional<TRecusaCupom> RecusaCancelamentoFiscal(const TVendaFiscal& venda);
// The justification of a cancellation: 15 characters at least, blanks around
// not counted.
std::optional<QString> RecusaJustificativaCancelamento(const QString& justificativa);

// The CF-e of a SAT or MF-e sale in the archive: the folder of the emission's
// year and month, else wherever the archive holds it (the device files by its
// own clock). Empty when there is none.
QString ArquivoCFe(const QString& tipofiscal, const QDateTime& emissao, const QString& chave);

// What the console asks of the NFC-e operations on an issued note.
class TOperacoesNFCe {
 public:
  struct TRetorno {
    TRetorno() = default;
    TRetorno(bool ok, int codigoRet, QString mensagem, QString aviso = {})
        : ok(ok), codigoRet(codigoRet), mensagem(std::move(mensagem)), aviso(std::move(aviso)) {}
    bool ok = false;
    int codigoRet = -1;
    QString mensagem;
    QString aviso;  // done, with something to tell (an event that did not print)
    // A failure's own text as the transport gave it, beside `mensagem`: for the logs.
    QString detalhe;
  };
  virtual ~TOperacoesNFCe() = default;
  virtual TRetorno TransmitirContingencia(int id_venda, int id_empresa) = 0;
  virtual TRetorno Cancelar(int id_venda, int id_empresa, const QString& justificativa) = 0;
  // Printed, or exported to `caminho_pdf` when `pdf`.
  virtual TRetorno Imprimir(int id_venda, int id_empresa, bool pdf, const QString& caminho_pdf) = 0;
};
// The one in use: the installed one, else the operations of GerarNFCe.
TOperacoesNFCe* DefineOperacoesNFCe(TOperacoesNFCe* operacoes);
TOperacoesNFCe& OperacoesNFCe();

// The operations of GerarNFCe, one object per call. An error the operation
// raises comes back as a failure with its text: the note's state stays as the
// operation left it, and a later try asks the authority again.
class TOperacoesGerarNFCe final : public TOperacoesNFCe {
 public:
  TRetorno TransmitirContingencia(int id_venda, int id_empresa) override;
  TRetorno Cancelar(int id_venda, int id_empresa, const QString& justificativa) override;
  TRetorno Imprimir(int id_venda, int id_empresa, bool pdf, const QString& caminho_pdf) override;
  // Sees each GerarNFCe before it runs (tests: the authority's address).
  std::function<void(GerarNFCe&)> OnCriar;

 private:
  TRetorno Executa(const std::function<bool(GerarNFCe&)>& operacao);
};

// The cancellation of a fiscal document and of its sale. The device or the
// authority is asked with no transaction open; the sale is cancelled
// (InativaVenda, every reversal) only once its document is.
class TCancelamentoVendaFiscal {
 public:
  TCancelamentoVendaFiscal(QSqlDatabase conexao, int id_empresa, int id_usuario);

  struct TResultado {
    bool cancelada = false;
    QString aviso;  // a warning to show (empty: the routines showed their own)
  };
  // `venda` as listed; it is read again first, so a change made by another
  // station since the list was read is refused with what changed.
  TResultado Cancela(const TVendaFiscal& venda, int id_autorizador, const QString& justificativa);

  std::function<QDateTime()> Relogio;
  // Sees each GerarCFe before it asks the device (tests: the receipt's output).
  std::function<void(GerarCFe&)> OnCriarGerarCFe;

 private:
  QSqlDatabase conexao_;
  int empresa_, usuario_;
};

// The sending of the NFC-e issued in contingency: every row whose state is 3
// or 4 and that is not cancelled, one note after the other; a failure does not
// stop the others. The lines of the sending go to a log file beside the
// contingency notes; when one failed, the operator may open it.
class TEnvioNFCeContingencia final : public TEnvioContingencia {
 public:
  bool EnviaNFCeContingencia(const QList<TVendaContingencia>& vendas, int& qtde_notas) override;

  std::function<QDateTime()> Relogio;
  // Opens the log file with the desktop's program for it.
  std::function<void(const QString&)> AbreArquivo;
  int id_empresa = 0;  // 0: the session's company
  // The log file of the last sending (empty when nothing was tried), and its lines.
  QString ArquivoLog;
  QStringList Linhas;
  int enviadas = 0, falhas = 0;
};

// The rows of the list as the sender takes them.
QList<TVendaContingencia> VendasParaEnvio(const std::vector<TVendaFiscal>& vendas);

// Installs TEnvioNFCeContingencia as the cash closing's sender.
void InstalaEnvioContingenciaNFCe();
