#pragma once
// The rules of the reprint, cancellation and late-issue window, apart from any
// widget: the list of the company's closed sales whose fiscal document is still
// to be issued, and the refusals of its cancellation and late issue.
//
// A sale's document is still to be issued when it has none (tipofiscal empty)
// or when an NFC-e was begun and never finished: tipofiscal "NFCE" while ven_038
// still holds the numeric code instead of the 44-digit key. Such a sale is
// issued again with the number and code it holds, so it must be listed and
// accepted here; a sale with a recorded document never is.

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>
#include <vector>

// One row of the list.
struct TVendaCupom {
  int id_venda = 0;
  int id_empresa = 0;
  QDateTime emissao;  // the closing time
  int numero_cupom = 0;
  double valor = 0;
  bool venda_cancelada = false;
  QString tipo_venda;  // "Mesa", "Balcão", "Comanda", "Delivery", "PDV" or "Outro"
  QString nome_cliente;
  QString chave_acesso, chave_cancelamento;
  QString ven_024;
  int situacao_caixa = 0;
  QString tipofiscal;
  QString descricao_mesa_comanda;
};

// The filters' items in the order of their radio groups.
enum class TSituacaoFiltro { Todas, Emitidas, Canceladas };
enum class TTipoVendaFiltro { Todos, Mesa, Delivery, Balcao, Comanda, PDV };

// The condition a filter item adds to the list's statement.
QString CondicaoSituacao(TSituacaoFiltro situacao);
QString CondicaoTipoVenda(TTipoVendaFiltro tipo);

// The sales of the company closed from the start of `de` to the end of `ate`
// (up to its last second), with a document still to be issued, by sale id.
std::vector<TVendaCupom> PesquisaVendasCupom(QSqlDatabase conexao, const QDate& de, const QDate& ate, int id_empresa,
                                             TSituacaoFiltro situacao, TTipoVendaFiltro tipo);

// The sale read afresh by id and company, as the list shows it: nothing when it
// is not a closed sale whose document is still to be issued (another station
// issued it since the list was read, or it is gone).
std::optional<TVendaCupom> LeVendaCupom(QSqlDatabase conexao, int id_venda, int id_empresa);

// The user right that cancels a sale of the type (ven_024, any case); none for
// an unknown type.
std::optional<QString> DireitoCancelamento(const QString& ven_024);

// Why the sale may not be cancelled before the supervisor is asked: cancelled
// already, its cash register not open, or a type no right cancels.
struct TRecusaCupom {
  QString texto;
  bool aviso = false;  // a warning box; an information box otherwise
};
std::optional<TRecusaCupom> RecusaCancelamento(const TVendaCupom& venda);
// The same on the sale read afresh at the moment of the cancellation, and also
// refused while another station holds the sale for its document or its closing
// (a document being issued must not be left standing for a cancelled sale), or
// once its document was issued ("Arquivo fiscal já emitido para esta venda").
std::optional<TRecusaCupom> RecusaCancelamentoAtual(QSqlDatabase conexao, int id_venda, int id_empresa);
// Why a sale may not be reprinted: a cancelled sale's receipt is not printed again.
std::optional<TRecusaCupom> RecusaReimpressao(const TVendaCupom& venda);

// Read afresh at the moment of the late issue: whether the sale's document is
// still to be issued. "Arquivo fiscal já emitido para esta venda" when another
// station issued it since the list was read, or when the sale is not there.
std::optional<QString> RecusaEmissaoTardia(QSqlDatabase conexao, int id_venda, int id_empresa);
