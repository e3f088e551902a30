#pragma once
// The closing commit of a sale, apart from any widget: the closing header and
// its lines, the cash-register items, the receivables and the customer-account
// debit of a credit payment, the stock exit of the items, the sale's status and
// receipt number, and the hand-over to fiscal issuing. The table closing and the
// counter and PDV closing hand it what their checks decided.
//
// Everything runs in one transaction: a fiscal refusal or any failure leaves
// nothing of the new closing, and an earlier closing of the sale (a reopened
// sale) is replaced only when the new one commits. Money that leaves the
// transaction is recorded before anything can fail: an approved card payment in
// venda_tef when the payment client gives it (PagaCartoes), an issued fiscal
// document in venda_documento_fiscal the moment the issuer answers; a retry reads
// both records and neither charges nor issues twice.

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "uParcelasFiado.h"
#include "uServicosFechamento.h"
#include "uTravaVenda.h"

class TQuery;

// One payment line of a closing window.
struct TLinhaPagamento {
  int id_formapgto = 0;
  QString desc_formapag;
  double valor = 0;
  QString nro_autorizacao;
  bool dinheiro = false;
  bool antecipado = false;
  bool fiado = false;
  int id_conta = 0;
  bool tef = false;             // the form is paid through TEF (filled by PagaCartoes)
  int id_venda_tef = 0;         // the approved card transaction of the line
  int id_pag_antecipado = 0;    // venda_pag_antecipado row of an advance line
};

// The change is taken from one line only: the first cash line that covers it,
// a new line before an advance (whose cash item was written whole when it was
// paid, so its change leaves the register as an exit item), else, when the
// company gives change in every form, the first line above the change. The index of that line, or the refusal of
// the table closing's confirmation.
struct TEscolhaTroco {
  int linha = -1;
  QString recusa;
};
TEscolhaTroco EscolheLinhaTroco(const std::vector<TLinhaPagamento>& linhas, double troco,
                                bool permite_troco_todas_formas);

struct TDadosEncerramento {
  int id_venda = 0;
  QString tipo_venda;        // M, C, B, P, D
  int nro_venda = 0;         // ven_029, for the receivables' text and the TEF
  int id_caixa = 0;
  double valor_total_venda = 0;
  double acrescimos = 0;     // service fee + couvert (or the counter's surcharge)
  double desconto = 0;
  QString cpf_cliente;
  QString nome_cliente;
  int id_cliente = 0;
  double valor_couvert_f = 0;
  double valor_couvert_m = 0;
  bool aguarda_liberacao = false;
  // The counter and PDV closing: the sale row gets only CPF and customer, the
  // receipt number is given whatever the document, the status keeps ven_015 and
  // the cash items carry no note.
  bool modo_pdv = false;
  std::vector<TLinhaPagamento> linhas;
  double valor_troco = 0;
  int linha_troco = -1;      // the line that gives the change (EscolheLinhaTroco)
  int id_garcom_troco = 0;   // the waiter the change is left to (trocogarcom), 0: none
  double valor_fiado = 0;
  int id_conta_fiado = 0;
  std::vector<TParcelaFiado> parcelas;  // the instalment window's rows
  TDocumentoFiscal documento = TDocumentoFiscal::Nenhum;
  QString texto_tef;         // card receipts for the NFC-e
  std::vector<int> vendas_importadas;  // tabs and tables taken over by the PDV
  // The lines the window charged, as AssinaturaItensVenda gave them when it
  // loaded the sale (with its imported tabs): the commit compares them under the
  // sale's lock, so a line launched or cancelled meanwhile stops it. Empty: the
  // caller read no lines (only the status is checked then).
  QString itens_vistos;
  // Writes of the caller that belong to the closing (the delivery finish's
  // delivery date and courier): run in the transaction that finishes it, so they
  // stand or fall with the closing.
  std::function<void(QSqlDatabase)> grava_ao_concluir;
};

// The lines of the sales (and of the tabs a PDV sale took over) that a closing
// charges and moves out of stock, summed up in the database as one text: it
// changes when a line is added, cancelled or its quantity or total changes.
QString AssinaturaItensVenda(QSqlDatabase conexao, int id_empresa, std::vector<int> vendas);

// The last sale this station (its computer name) closed, still closed; 0 when none.
int UltimaVendaEncerradaNaEstacao(QSqlDatabase conexao, int id_empresa);

struct TResultadoEncerramento {
  bool encerrada = false;
  int enc_001 = 0;
  int numero_cupom = 0;      // 0 when a fiscal document was issued (table closing)
  bool documento_emitido = false;
  TResultadoFiscal fiscal;
  QString recusa;            // the box to show when not closed
};

// What settling one claim a dead station left came to, for the start to tell.
struct TEncerramentoRetomado {
  enum class TDesfecho {
    Concluida,              // finished with its document
    Desfeita,               // undone: the document was not issued
    ConcluidaSemDocumento,  // not issued, but its register was closed with its payments
    SomenteDocumento,       // a claim of a document alone, recorded or forgotten
    Pendente,               // the document's fate is still unknown: the claim stays
  };
  int id_venda = 0;
  TDocumentoFiscal documento = TDocumentoFiscal::Nenhum;
  int numero = 0;  // the document's number (the receipt's when none), 0 when none is known
  QString serie, chave;
  QString estacao;  // the station that claimed it
  TDesfecho desfecho = TDesfecho::Pendente;
  QString motivo;   // Pendente: why, in the issuer's or the transport's words
};

// For a closing window left without its commit (Cancelar, Esc, the title
// bar): undoes the approvals of the sale no closing took and lets the sale go,
// on the main connection; a failure goes to the event handler's box.
void DesfazCartoesDaJanela(int id_venda);

class TEncerramentoVenda {
 public:
  TEncerramentoVenda(QSqlDatabase conexao, int id_empresa, int id_usuario);

  // Charges the TEF lines (forms with b_tef) through the installed card
  // component, in order, each approval recorded at once in venda_tef and its
  // authorisation put on the line. A line that matches an approval of this sale
  // not yet taken by a closing (same form and amount) takes it and is not
  // charged again. A refused or failed charge stops: the refusal text is
  // returned and the approvals already made stay recorded for the retry. Before
  // the first charge the sale is taken for this station (ReservaCobranca), so a
  // second station confirming it at the same moment is refused, not charged.
  // Runs outside any transaction (the approvals must survive a rollback).
  // An exception on the way undoes the sale's standing approvals and lets the
  // sale go before it goes on to the caller.
  std::optional<QString> PagaCartoes(std::vector<TLinhaPagamento>& linhas, int id_venda,
                                     int nro_venda);
  // Undoes (through the card component) the approvals of the sale that no
  // closing took, and lets the sale go for another station to charge; for a
  // window closed without closing the sale.
  void DesfazCartoesPendentes(int id_venda);
  // Undoes one approval a payment line holds, for the line the cashier deletes:
  // the refusal (the line stays) when the card component is missing or does not
  // undo it, or when a closing already took it.
  std::optional<QString> DesfazCartao(int id_venda_tef);
  // The card receipts of the approvals the lines hold, in the lines' order: what
  // goes to the fiscal document (never the receipt of an approval a line dropped).
  QString ComprovantesDasLinhas(const std::vector<TLinhaPagamento>& linhas);

  // The commit. Refuses (recusa set, nothing written) when the lines less the
  // change do not make the total to the cent, when the change line is missing,
  // or when the fiscal document is refused. Once the sale is closed, the card
  // approvals of the sale that no line of the closing took (a line deleted or
  // changed after its charge) are undone through the card component.
  TResultadoEncerramento Encerra(const TDadosEncerramento& dados);

  // Settles a claim left on the sale by a closing that never finished (its
  // station died or lost the issuer): finished when its document was issued,
  // undone when it was not. Returns the refusal while the claim stays: its
  // station is still working on it, or the issuer cannot tell the document's fate
  // (the issuer's own text when it gave one: the station whose SAT holds it).
  // `concluida`: the claim was this sale's closing and it is now finished.
  std::optional<QString> Retoma(int id_venda, bool* concluida = nullptr, int* numero_cupom = nullptr);
  // Retoma for every claim of the company whose station is gone; how many were
  // settled. With `relato`, what came of each claim tried (settled here, or
  // left pending with its cause), and a claim that fails does not stop the
  // others.
  int RetomaAbandonadas(std::vector<TEncerramentoRetomado>* relato = nullptr);

  // A document issued for the sale outside a closing (the SAT shortcut of the
  // table closing): `ja_emitido` and nothing issued when the sale already has one
  // (recorded or in its row); an issued document is recorded at once, like the
  // closing's, so neither a retry nor the later closing issues a second. The
  // sale is claimed (and the claim committed) while the issuer runs, so two
  // stations cannot both issue and no lock waits on the issuer; a second station
  // gets the claim's text in `mensagem`. A communication failure of the issuer
  // throws and leaves the claim, settled by the next attempt from what the
  // issuer says of the document. An NFC-e interrupted before its key came back
  // is no document yet: it is issued again (as an NFC-e only, with the number
  // and code it holds). `recusa`, when given, gets the text of a refusal that
  // came before the issuer was asked (a claim, an interrupted NFC-e asked as
  // another document), apart from the issuer's own refusals.
  TResultadoFiscal EmiteAvulso(TDocumentoFiscal documento, int id_venda, bool& ja_emitido,
                               QString* recusa = nullptr);

 private:
  // Whether the advance lines are the active advance payments of the sale (and of
  // the sales it takes over), to the cent and by id. Only payments booked in a
  // register count: a delivery order keeps its payment plan in the same table,
  // without a cash item, and closes it as ordinary lines.
  // Read with the closing's header (kSomasAdiantamentos): its three columns
  // from `coluna` on against the lines.
  bool AdiantamentosConferem(const TDadosEncerramento& d, const TQuery& q, int coluna);
  // The values of the advances' read: the sales, then the ids the lines name.
  QVariantList ParametrosAdiantamentos(const TDadosEncerramento& d);
  // PagaCartoes without the undo on an exception.
  std::optional<QString> CobraCartoes(std::vector<TLinhaPagamento>& linhas, int id_venda, int nro_venda);
  // Locks the sale and the tabs it takes over, and checks under the lock that
  // they may still be closed as the window saw them; the refusal otherwise.
  std::optional<QString> ConfereVenda(const TDadosEncerramento& d);
  // The sale is taken for this station's card charges (committed before the
  // first charge): the refusal when it may no longer be closed, is claimed by a
  // closing, or another station is charging it.
  std::optional<QString> ReservaCobranca(int id_venda);
  void LiberaCobranca(int id_venda);
  // Tells the card component that the approvals the committed closing took stand.
  void ConfirmaCartoes(int id_venda);
  // The text for a sale another live station is charging; none otherwise.
  std::optional<QString> CobrancaDeOutraEstacao(int id_venda);
  // Removes a claim taken for a document alone (EmiteAvulso).
  void RemoveReservaDocumento(int id_venda);
  // A claim whose station is gone, taken for this session under the sale's and
  // the claim's lock (re-checked there) and committed, before the issuer is
  // asked about its document; SoltaReserva gives it back when that stays
  // unknown.
  enum class TTomada { Tomada, Viva, Ausente };
  // Locks the sale of a claim (inside the caller's transaction), before the claim.
  void TravaVendaDaReserva(int id_venda);
  TTomada TomaReserva(int id_venda);
  // Gives the claim back, with why it stays (kept in the claim for the console).
  void SoltaReserva(int id_venda, const QString& motivo);
  // The issuer asked about the claim's document; a failure of the question (no
  // issuer, an exception) is a fate unknown, its text in `f.mensagem`.
  TSituacaoDocumento ConsultaDocumento(TDocumentoFiscal documento, int id_venda, TResultadoFiscal& f);
  std::optional<QString> ConfereImportadas(const TDadosEncerramento& d, const std::vector<TVendaBloqueada>& travadas);
  // The register the money goes into, locked and found open (else the refusal),
  // and in the same statement the earlier closing: a reopened sale whose
  // earlier cash items are in a register already closed, or whose receivables
  // have payments, cannot have it undone: the refusal then.
  // `anterior`, when given, tells whether the sale has anything of an earlier
  // closing to undo (its header, cash items, receivables, waiter's change).
  std::optional<QString> ConfereEncerramentoAnterior(int id_venda, int id_caixa, bool* anterior = nullptr);
  void LimpaEncerramentoAnterior(int id_venda);
  void GravaLinhas(const TDadosEncerramento& d, int enc);
  void GravaFiado(const TDadosEncerramento& d);
  void BaixaEstoque(int id_venda);
  // The stock exit's statement up to its last CTE ("with ... sr as (...)"), for
  // a statement that does more in the same round: parameters :emp, :venda,
  // :usuario, in that order.
  static const QString& BaixaEstoqueCTE();
  // Takes the cards for the closing `enc`; throws when one is no longer the
  // sale's standing approval.
  void MarcaCartoes(int id_venda, const std::vector<int>& ids, int enc);
  // Every card line holds a standing approval of the sale for its amount
  // (locked until the commit), but for the lines an ECF coupon charges itself
  // and those of a station without a card service; the refusal otherwise.
  std::optional<QString> ConfereCartoes(const TDadosEncerramento& d);
  void AbsorveImportadas(int id_venda, const std::vector<int>& importadas);
  // What the end of a closing writes, from the window's data or from the claim.
  struct TConclusao {
    int id_venda = 0;
    int enc_001 = 0;
    bool modo_pdv = false;
    bool aguarda_liberacao = false;
    bool fiscal = false;
    double valor_venda = 0, acrescimos = 0, descontos = 0;
    std::vector<int> vendas_importadas;
    std::vector<int> cartoes;
    bool reserva_retirada = false;  // the claim (and the card charge) already removed
  };
  // Stock exit, status, the document recorded for the sale, the cards taken, the
  // imported tabs absorbed, the claim gone; the receipt number given (0 when none).
  int Conclui(const TConclusao& c);
  // Removes the sale's claim and card charge (inside the caller's transaction,
  // the sale locked); the claim's closing as it was written, none when no claim
  // was left.
  // With `trava`, the sale is locked first in the same statement.
  std::optional<TConclusao> RetiraReserva(int id_venda, bool trava = false);
  // The second transaction after the document: finishes the claimed closing
  // (false when no claim of the sale is left) or removes it with its rows.
  bool FinalizaReserva(int id_venda, int& numero_cupom,
                       const std::function<void(QSqlDatabase)>& grava_ao_concluir = {});
  // Removes the claimed closing with its rows, under the sale's lock and the
  // locks of the registers its cash items are in. A register already closed
  // counted those items in its stored total: the closing is finished then,
  // without its document (its receipt number in `numero_cupom`), never taken
  // out of a closed register.
  enum class TDesfeita { Desfeita, ConcluidaSemDocumento, Ausente };
  TDesfeita DesfazReserva(int id_venda, int* numero_cupom = nullptr);
  int NumeroCupom(int id_venda);
  TResultadoFiscal EmiteDocumento(const TDadosEncerramento& d);
  void RegistraDocumentoEmitido(int id_venda, TDocumentoFiscal documento, const TResultadoFiscal& f);
  int Executa(const QString& sql, const QVariantList& valores);

  QSqlDatabase conexao_;
  int empresa_;
  int usuario_;
  bool resolvida_ = false;  // the last Retoma settled the claim itself
  TEncerramentoRetomado retomada_;  // what the last Retoma came to
};
