#pragma once
// GerarNFCe: the one way the program asks for NFC-e work.
//
// The numbering: the company-wide counter `empresas.numero_nfce` and the
// station's reserve file quorvi.ini, which keeps a number taken for an issue that
// has not yet succeeded, so the next issue of the series on this station uses it
// again and no number is left unused.
//
// The NFC-e of a closed sale (Autorizar): the sale read and its amounts worked
// out in fixed point, the number drawn and the sale marked as an NFC-e under way
// (committed) before the note goes out, nothing held open while the authority
// answers, and the result written back in one transaction the moment the note
// stands, before its receipt is printed.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "VURuTypes.h"
#include "uAutorizarNFCe.h"
#include "uConexaoPrincipal.h"
#include "uNFCe.h"
#include "uServicosFechamento.h"

// The reserve file beside the program.
inline constexpr const char* kArquivoReservaNFCe = "quorvi.ini";

class GerarNFCe {
 public:
  GerarNFCe() = default;
  // The reserve file belongs to one station: a second station in the same
  // process (the tests) names its own.
  explicit GerarNFCe(QSqlDatabase conexao, QString arquivoReserva = ArquivoReserva())
      : conexao_(conexao), arquivo_(std::move(arquivoReserva)) {}

  int numero_cupom = 0;
  int id_venda = 0;
  int id_empresa = 0;
  QString NomeArq;
  int codigoRet = -1;
  QString mensagem;
  bool Duplicidade = false;

  // What the last Autorizar learnt besides the Part's three results.
  int numero_nfce = 0;
  QString serie;
  QString chave;        // the access key of the note
  QString protocolo;    // the authority's protocol (empty off line)
  QDateTime emissao;    // the note's emission time
  bool contingencia = false;  // issued off line
  // Why the note went off line when the authority was not reached (the
  // transport error as the connection gave it); empty otherwise.
  QString causaContingencia;
  // The connection failed and the note was not issued off line: the sale stays
  // marked as an NFC-e under way (number and code kept) for a later send of the
  // same note.
  bool pendente = false;
  // Pending because the authority answered about the note's key without
  // confirming the note this station sent (another digest, a duplicate it
  // would not settle): mensagem names the key, and the note is never taken
  // as not sent.
  bool incerta = false;
  // The issued note's record (venda_documento_fiscal) was written with its
  // write-back by this issue.
  bool RegistrouDocumento() const { return registrado_; }
  // False when the note stands but its write-back rolled back; the reason in
  // erroGravacao (never mixed into mensagem).
  bool gravado = true;
  QString erroGravacao;
  // False when the note stands but its receipt could not be printed.
  bool impresso = true;
  QString erroImpressao;
  // False when the note stands but the authority's processed note could not be
  // filed (the archive's folder refused it): issued all the same.
  bool arquivado = true;
  QString erroArquivo;
  // The transport's own report of the last failed call of an operation, as it
  // came (the library's text beside the operator's words): for the logs.
  QString erroTransporte;

  // Sees the builder before it transmits (tests: the authority's address, the
  // receipt's output).
  std::function<void(AutorizarNFCe&)> OnPreparar;

  // Sees the component of each operation on an issued note before it talks to
  // the authority (tests: the authority's address).
  std::function<void(TNFCe&)> OnPrepararNFCe;

  // Voids a range of numbers never used, for the logged-in company's CNPJ.
  // True only when the authority voided the range (102); otherwise false with
  // codigoRet (the answer's status, -1 when none came) and mensagem (its
  // reason, or the error's text). Nothing is raised.
  bool Inutilizar(const QString& justificativa, int ano, int modelo, int serie, int numero_inicial,
                  int numero_final);

  // Sends the note the sale issued off line, from the station's contingency
  // file, or, when that file is gone, issues it again from the sale (same
  // number, code and emission time) and sends it. True when the authority
  // holds it as authorised: then, and only then, the sale is marked sent, and
  // the contingency file goes once the authorised note is filed among the
  // sales' notes. A note of the sale whose send timed out before it went off
  // line is asked about first (authorised: the operator is told and offered
  // its cancellation; unanswered: the off-line note waits, told so). A send
  // refused as a duplicate under another key has that key asked about: the
  // sale's own earlier note, authorised, becomes its note (true). A note
  // already marked sent is true without a call. False
  // with mensagem (and codigoRet: the authority's status, -1 when none came)
  // when the note stays for a later try, or another station is sending it; an
  // error the send's text does not explain is raised.
  bool TransmitirContingencia(int id_venda, int id_empresa);
  // Cancels the sale's NFC-e by a cancellation event. True when the authority
  // registered it (135, or 155 late; a duplicate of a cancellation whose answer
  // was lost takes the registration the query shows): the event's protocol is written into the sale
  // (VEN_034) before the event is printed, so a printer that fails afterwards
  // (impresso false, erroImpressao) loses nothing. A refusal of the authority
  // is false with its status and reason, and changes nothing; a missing file
  // is false with code -1. Errors without an answer are raised.
  bool Cancelar(int id_venda, int id_empresa, const QString& justificativa);
  // Prints the sale's NFC-e, or exports it to caminho_pdf under that name, from
  // the contingency folder while the note issued off line is unsent and from
  // the sales' folder otherwise. Failures are false with codigoRet -1 and
  // mensagem, never raised.
  bool Imprimir(int id_venda, int id_empresa, bool imprimir_pdf, const QString& caminho_pdf);


  // The NFC-e of the closed sale with the action taEvNFCeAuto.
  bool Autorizar(int id_venda, int id_empresa, const QString& InfTransTef);
  // True when the sale has its NFC-e (authorised, or issued off line). False
  // with codigoRet and mensagem (and Duplicidade, or pendente) otherwise; a
  // refusal of the authority, or of the sale's data, is raised with the
  // marking undone.
  bool Autorizar(int id_venda, int id_empresa, TAcaoEvNFCe AEvNFCe, const QString& InfTransTef);
  // Writes the fiscal columns of a sale whose note stands but whose write-back
  // failed, from the issued document's record and the sale's rows, sending
  // nothing. False (with mensagem) when the sale has no such note.
  bool RegravarDadosNFCe(int id_venda, int id_empresa);
  // Files the processed notes of the company whose file could not be written
  // when they were authorised, from the copy kept on the sale; the number
  // filed. A file that still cannot be written is left for the next run.
  int ArquivarPendentes(int id_empresa);
  // Marks the sale as an NFC-e under way with this number, series and numeric
  // code (committed). Refused when the sale holds another document, or when,
  // under its lock, the sale no longer holds the receipt number and fiscal
  // columns the note was built from (another station marked it meanwhile).
  void GravarNFCe(int numero, const QString& ASerie, const QString& codigo);
  // Takes the marking away again; a sale holding an issued note (its 44-digit
  // key) is never touched.
  void LimpaNFCe();

  // One row of the sale's item query.
  struct TItemVenda {
    QString codigo;
    int nItem = 0;
    QString EAN, descricao, NCM, CEST, CFOP, Unidade;
    double Quant = 0;
    QVariant Unitario;  // null when the quantity is 0
    double Total = 0;   // the line's stored value (ite_005), what the closing charged
    QString ICMS_Origem;
    QVariant ICMS_CST, ICMS_CSOSN;
    double ICMS_Perc = 0;
    int PIS_CST = 0;
    double PIS_Perc = 0;
    int COFINS_CST = 0;
    double COFINS_Perc = 0;
    int Modalidade = 0;
    double RedBc = 0, RedBcSt = 0;
    double ALIQMUNICIPAL = 0, ALIQESTADUAL = 0, ALIQFEDERAL = 0;
  };
  // The note's amounts worked out from the sale.
  struct TValores {
    std::vector<TProdutoNFCe> produtos;
    Currency desc, acresc, totalVenda, vTrib, est, fed, mun;
  };
  // Each item's value is the line's stored value, its unit value that over the
  // quantity at 10 decimals; the sale's total is the sum of those values.
  // Discount and surcharge netted and spread over the items (the remainder on
  // the first of the largest), approximate taxes, ICMS, PIS and COFINS per item.
  // A sale without items, totalling 0, or with an item of quantity 0 is refused
  // (Exception with the reason) before anything is written.
  static TValores CalcularValores(const std::vector<TItemVenda>& itens, int regime, Currency Descto, Currency Acresc);
  // ICMS of an item: only the codes "00", "20", "90", "0" and "101" carry it;
  // "20" and "90" on the base reduced by pRedBC percent; a positive value under
  // one cent is one cent.
  static void CalcularICMS(const QString& codigo, Currency base, Currency pRedBC, Currency pICMS, Currency& vBC,
                           Currency& vICMS);

  // The number to use for the series: the reserved one, else the next of the
  // company counter (then reserved). A reserved number that another sale already
  // holds, or that the counter never gave, is never used: a fresh one is drawn
  // in its place. The counter's update commits on its own, once the reserve is
  // written (a reserve that cannot be written leaves the counter as it was): it
  // locks the company row, so it must never wait inside a longer transaction
  // (throws std::logic_error when one is active). A database error propagates
  // and leaves the file as it was.
  int GerarNumNFCe(const QString& ASerie);
  // Forgets the reserve of the series.
  void LimparNumNFCe(const QString& ASerie);
  // Whether another sale of the company holds this NFC-e number in the series.
  bool ExiteNumNFCe(int ANumNFCe, const QString& ASerie);
  // Resets the counter to the highest NFC-e number of the series' sales and
  // returns it plus one; the reserve file is not touched.
  int AjustarNumNFCe(const QString& ASerie);

  // The reserve of the series (0 none).
  int NumeroReservado(const QString& ASerie) const;
  // quorvi.ini in the program's folder.
  static QString ArquivoReserva();

 private:
  struct TDados;
  void AbrirConsultasVenda(TDados& d);
  void AtualizarSituacaoCFe(const QString& Chave, TAcaoEvNFCe acao, const QDateTime& hora);
  // The columns of the sale (and their values) an issued note of the action
  // sets; false for an action that sets none of them.
  bool SituacaoEmitida(const QString& Chave, TAcaoEvNFCe acao, const QDateTime& hora, QString& sets,
                       QVariantList& valores) const;
  // The note's data on the sale, its items, payment lines and closing in one
  // statement; with `acao` the sale's fiscal state of that action goes in the
  // same update of the sale, and with `registra` the issued document's record.
  void AtualizarDadosVendaCFe(const AutorizarNFCe& b, const TDados& d,
                              std::optional<TAcaoEvNFCe> acao = std::nullopt, bool registra = false);
  // The write-back of a note that stands, in one statement.
  void Emitida(AutorizarNFCe& b, TAcaoEvNFCe acao, const TDados& d);
  void DesfazMarcacao();
  // The signed note kept on the sale before its first send; refused when the
  // sale no longer holds the marking `codigo`.
  void GuardaNotaEnviada(const QString& xml, const QString& codigo);
  // The processed note kept on the sale for its file, written later.
  void GuardaNotaAArquivar(const QString& xml);
  // A duplicate under another key (539): that key asked of the authority
  // before any other number is drawn. False (nothing decided) when the answer
  // names no other key.
  bool DuplicidadeOutraChave(const QString& texto, const QString& chave_enviada);
  // The card receipts the marking keeps for a note built again.
  QString infTef_;
  QString erroCopiaArquivo_;
  // The note whose send timed out, kept in doubt (nfce_chave_incerta).
  void RegistraChaveIncerta(const QString& chave_incerta, int numero, const QString& xml);
  // A fresh number and code for the off-line note, marked on the sale.
  void NumeroContingencia(AutorizarNFCe& b, const QString& codigo_atual);
  void LimparReservaPropria();
  bool emitida_ = false;
  // The write-back of this issue committed, the document's record with it.
  bool registrado_ = false;
  TAcaoEvNFCe acaoEmitida_ = taEvNFCeAuto;
  // The sale's marking as the note was built from it (GravarNFCe compares it
  // under the lock).
  struct TMarcacaoVista {
    bool lida = false;
    int numero_cupom = 0;
    QString ven_038;
  } vista_;
  // Whether another sale held the number just drawn, as the draw read it in the
  // same statement: the check that follows a draw takes it instead of asking
  // again. Used once.
  struct TNumeroVisto {
    bool lido = false;
    int numero = 0;
    QString serie;
    bool emUso = false;
  } sorteado_;

  // The sale's fiscal data the operations on an issued note read.
  struct TDadosFiscais {
    QString Ambiente;
    int Sessao = 0;
    QString Chave;  // VEN_034: the cancellation protocol
    int numCaixa = 1;
    QString EmitCNPJ;
    QDateTime DataHoraEmissao;
    QString ChaveAut;  // VEN_038: the access key
    QString DestCNPJCPF;
    bool nfce_contingencia = false;
    bool nfce_contingencia_enviada = false;
  };
  bool ConsultarDadosFiscais(TDadosFiscais& d);
  // The claim on the sale's note for a call to the authority, taken under the
  // sale's lock and committed before the call.
  enum class TReserva { Tomada, JaFeita, Recusada };
  TReserva ReservaNFCe(const QString& operacao, QString& recusa);
  void LiberaReservaNFCe();
  // The second transaction of a contingency send: the sale marked sent, once.
  void MarcaContingenciaEnviada();
  // What the authority holds under a key, asked by the key alone.
  struct TConsultaChave {
    int cStat = 0;
    bool autorizada = false;
    QString protocolo, motivo, erro;
  };
  TConsultaChave ConsultarChave(const QString& chave_nota);
  // Asks about the sale's notes in doubt; false while one of them has no
  // answer (the contingency note waits). What the operator must know is
  // appended to `aviso`.
  bool ResolveChavesIncertas(const QString& pasta_venda, QString& aviso);
  QString OfereceCancelamento(const QString& chave_nota, int numero, const QString& xml,
                              const QString& protocolo_nota, const QString& pasta_venda);
  // A contingency sending refused as a duplicate under another key (539):
  // that key asked of the authority; the result of TransmitirContingencia when
  // it was, nothing for any other answer.
  std::optional<bool> ResolveDuplicidadeChave(int status, const QString& texto, const QString& chave_propria,
                                              const QString& pasta_venda);
  bool ConcluiContingencia(const QString& caminho, const std::string& xml, const QString& pasta_venda);
  bool ReemiteContingencia(const QString& pasta_venda);
  void GravaReserva(const QString& ASerie, int numero);
  // Whether the company's counter has given the number (a reserve above it
  // was written by a draw that never committed).
  bool ContadorDeu(int numero);
  QSqlDatabase conexao_ = ConexaoPrincipal();
  QString arquivo_ = ArquivoReserva();
};

// The issuer of the closings for the NFC-e; other documents go to the issuer
// installed before it. A connection failure that leaves the sale's note under
// way throws, so the closing keeps its claim; the next try (Consulta) sends the
// same note again, and the authority's answer settles it.
// What the cashier is told when the authority was not reached and the note was
// issued off line: one line, then the cause when known.
QString TextoContingenciaNFCe(const QString& causa);

class TEmissorNFCe final : public TEmissorFiscal {
 public:
  explicit TEmissorNFCe(TEmissorFiscal* outros = nullptr) : outros_(outros) {}
  TResultadoFiscal Emite(TDocumentoFiscal documento, int id_venda, int id_empresa, const QString& textoTef) override;
  TSituacaoDocumento Consulta(TDocumentoFiscal documento, int id_venda, int id_empresa,
                              TResultadoFiscal& resultado) override;
  // The sales whose NFC-e stands without its write-back, written now, and the
  // processed notes whose file could not be written, filed now.
  int RegravaPendentes(int id_empresa) override;

  // Sees each GerarNFCe before it runs (tests).
  std::function<void(GerarNFCe&)> OnCriar;

 private:
  TEmissorFiscal* outros_;
};

// Installs TEmissorNFCe as the closings' issuer (once; the earlier issuer keeps
// the other documents).
void InstalaEmissorNFCe();
