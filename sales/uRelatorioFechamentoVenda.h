#pragma once
// The printouts of a closed sale on the report engine, for stations whose cash
// receipts go to a spooler queue ("CXMODOIMPCAIXA" is not 1): the closing
// receipt of a table or tab, the closing receipt of a counter or PDV sale, the
// password-panel ticket, and the product ticket the counter closing prints for
// each whole unit sold. Each is laid out on an 80 mm roll.

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

struct TCupomEmpresa;
struct TDadosCupomPOS;
struct TRelatorio;

// What the closing receipt shows besides the sale's data.
struct TOpcoesRelatorioFechamento {
  // The counter and PDV layout: sale number, operator and salesperson, the
  // surcharge; no fee, couvert or per-person lines.
  bool balcao = false;
  QString sMensagemTxServico;  // the receipt's closing text
  QString sMensagemCouvert;    // table layout: the couvert's caption
  QString sNomeOperador;       // counter layout
  QString sNroComanda;         // counter layout: "COMANDA: " + sale number, or empty
  double sAcrescimo = 0;       // counter layout: the surcharge
};

// RepFechaConta of a closed sale: the company, the sale and its times, the lines
// with their notes and extras, each fractional item between its dashed lines,
// the totals, the payments with the change, the receivables with the customer's
// signature line, and the closing text.
TRelatorio RelatorioFechamentoVenda(const TDadosCupomPOS& dados, const TCupomEmpresa& empresa,
                                    const TOpcoesRelatorioFechamento& opcoes);

// repPainelSenha: the trade name and "COMANDA:" with the sale number, large.
TRelatorio RelatorioPainelSenha(const QString& fantasia, const QString& venda);

// The product ticket of one unit of a sold line: the tab, the sale and its time,
// the product.
struct TPedidoProduto {
  QString comanda;  // ven_026
  int id_venda = 0;
  QDateTime data;   // ven_004
  QString produto;
};
TRelatorio RelatorioPedidoProduto(const TPedidoProduto& pedido);

// The company block of the receipts (trade name, street, number, district,
// telephone) of the company `id_empresa`.
TCupomEmpresa EmpresaCupom(QSqlDatabase conexao, int id_empresa);
