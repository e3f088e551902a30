#pragma once
// Pieces the closing windows (table, counter and PDV, delivery) share.

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <vector>

class QObject;
class QTableWidget;
class TServicosMenu;
struct TLinhaPagamento;
struct TEncerramentoRetomado;

// Whether the user has an open cash register (read again through the main
// window's services when there are any); when not, says so.
bool CaixaAbertoFechamento(TServicosMenu* servicos);

// Settles the claims of closings whose station is gone (finished or undone
// from what the issuer says of their document) as a closing window starts, so
// a sale left claimed by a dead station does not stay so. A failure here (the
// issuer unreachable) leaves them for the next window and stops nothing. The
// cashier is told of the sales finished here whose receipt may not have
// printed and of those finished without their document; with
// `avisa_pendentes` (the station's start, a register opened) also of each
// claim left unsettled, with its cause.
void RetomaEncerramentosAbandonados(QSqlDatabase conexao, bool avisa_pendentes = false);
// The text of that notice; empty when there is nothing to tell.
QString TextoEncerramentosRetomados(const std::vector<TEncerramentoRetomado>& relato, bool pendentes);

// The SAT shortcuts of the sale screens (the touch counter's Ctrl+S, the PDV's
// Ctrl+N): the CF-e of the last sale this station closed, never another till's
// newest one. Issued as a closing's document is (claimed, recorded), so a second
// press, or a second station pressing at the same time, issues nothing more.
// A sale already issued: "Arquivo fiscal já emitido para esta venda"; a
// refusal, a failure to reach the device: their warning and error boxes.
void EmiteSATUltimaVendaEstacao(QSqlDatabase conexao);

// The sale's kind (ven_024), empty when the sale is not found.
QString TipoVendaFechamento(QSqlDatabase conexao, int id_empresa, int id_venda);

// Asks before a payment line goes (`pergunta` for an ordinary line). A line that
// holds a card approval has it undone through the card component first; it
// stays, and the cashier is told, when the approval cannot be undone.
bool ConfirmaExclusaoPagamento(QSqlDatabase conexao, const TLinhaPagamento& linha, const QString& pergunta);

// The payment lines in the grid: the form's caption, the value, and in the third
// column a button "X" (btExcluiParcelaN) that calls `exclui` with its row.
void PreencheGradePagamentos(QTableWidget* grade, const std::vector<TLinhaPagamento>& linhas, QObject* dono,
                             const std::function<void(int)>& exclui);
