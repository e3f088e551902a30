#pragma once
// The receipt of a closed sale and the password-panel ticket, as the closing
// windows print them after the commit: the receipt data read from the closed
// sale (items with their notes and extras, fractional items, payment lines,
// receivables, customer), printed as tag text on the POS printer or as a report
// on the cash printer's spooler queue.

#include <QSqlDatabase>
#include <QString>
#include <vector>

#include "uCupomPOS.h"
#include "uRelatorioFechamentoVenda.h"

class QWidget;
class TServicosMenu;
struct TLinhaPagamento;

// The copies question of the closings ("Informe o número de vias a imprimir"),
// asked again until the answer is 1 to 3; Cancel means 1.
int PerguntaViasCupom(QWidget* dono);

// The receipt copies after a commit: n non-fiscal receipts without a fiscal
// document; with one, n - 1 (at least 1 when the sale has credit lines).
int ViasCupomFechamento(int vias, bool documento_fiscal, bool tem_fiado);

// How the item lines are read.
struct TOpcoesDadosCupom {
  // Equal lines without extras merged per product, size, unit price, note,
  // status, discount and fraction (summed quantity and total), before the others.
  bool agrupar = false;
  // Each line's note as "Obs: " before its extras.
  bool observacoes = false;
};

// The receipt data of a closed sale: the caller's summary, the items (active,
// above 0.01; the fractional ones apart, by composition, with their extras
// summed under the composition's last part) with their extras, the payment
// lines, the sale's receivables and the customer.
TDadosCupomPOS DadosCupomFechamento(QSqlDatabase conexao, int id_empresa, int id_venda, const TCupomVenda& venda,
                                    const std::vector<TLinhaPagamento>& linhas, TOpcoesDadosCupom opcoes = {});

// Where and how a closing receipt is printed.
struct TImpressaoFechamento {
  bool modo_pos = false;     // "CXMODOIMPCAIXA" = 1: the POS printer of the place "CAIXA"
  QString impressora;        // otherwise the spooler queue ("CAMIMPCAIXA")
  int numero_vias = 1;
  TOpcoesCupomPOS pos;       // the POS receipt's options (its copies are numero_vias)
  TOpcoesRelatorioFechamento relatorio;
};

// Prints the receipt. A POS receipt needs the main window's services (nothing
// without them). The sale is already committed, so a printer failure is shown
// as an error box and does not reach the caller.
void ImprimeCupomFechamento(TServicosMenu* servicos, const TDadosCupomPOS& dados, const TImpressaoFechamento& i);

// The counter and PDV receipt of a closed sale in `numero_vias` copies: every
// line on its own with its note, "COMANDA: " + the sale number under it when the
// counter uses the password panel, the counter's closing text; by the station's
// receipt mode on the POS printer or the cash printer's queue. `linhas` are the
// payments as the receipt lists them.
void ImprimeCupomBalcao(TServicosMenu* servicos, int id_venda, const TCupomVenda& venda, const std::vector<TLinhaPagamento>& linhas,
                        const QString& mensagem_txservico, bool utiliza_painel_senha, int numero_vias);

// The ticket of the password panel for a counter sale, in the POS tag language.
QString TextoPainelSenha(const QString& fantasia, const QString& venda);
// Prints it on the "CAIXA" printer; nothing when the printer cannot be set up; a
// print failure is shown and does not reach the caller.
void ImprimePainelSenha(TServicosMenu& servicos, const QString& venda);
// The same ticket by report on the spooler queue `impressora`; a failure is
// shown and does not reach the caller.
void ImprimePainelSenhaRelatorio(const QString& fantasia, const QString& venda, const QString& impressora);
