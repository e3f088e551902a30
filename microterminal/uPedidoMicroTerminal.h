#pragma once
// What the microterminal server reads and writes in the shared database: the
// product look-up, the order written into the tab's open sale (or a new tab
// sale), and the kitchen ticket of the sale's lines not yet on a ticket.
//
// The sales floor writes the same rows at the same time, so the order goes
// through core's sale guard: the tab's open sale is locked and its status
// checked under the lock, and the total and the lines are written in one
// transaction. The ticket claims its lines before it prints, so two terminals
// (or two servers) printing one tab never print a line twice, and marks them
// printed only once the job is with the spooler.
#include <QSqlDatabase>
#include <QString>

#include <memory>

#include "uTerminalLink.h"

struct TRelatorio;

// The two builds of the server: Kestin, and the smaller Zorbal (no note step,
// another opening user, no opening time, no note on the lines).
enum class TVersaoMicroTerminal { Kestin, Zorbal };

// The company every microterminal order belongs to.
inline constexpr int kEmpresaMicroTerminal = 1;

struct TProdutoMicroTerminal {
  bool achado = false;
  int mat_001 = 0;
  QString nome;        // mat_003
  double preco = 0;    // mat_008
  QString unidade;     // uni_003
  bool pesoBalanca = false;
  // Weighed on the terminal's scale: unit "KG" and b_peso_balanca.
  bool pesar = false;
};

// The active product of that code (mat_004) of the company.
TProdutoMicroTerminal produtoGet(QSqlDatabase conexao, int codigo);

struct TGravacaoPedido {
  int id_venda = 0;      // the sale written to; 0 when refused
  QString recusa;        // why nothing was written (the tab changed elsewhere)
};

// Writes the order of the record into the tab's open sale, or into a new tab
// sale when the tab has none. Throws EDatabaseError on a database failure, with
// nothing written.
TGravacaoPedido GravaPedido(QSqlDatabase conexao, const TTerminal& t, TVersaoMicroTerminal versao);

// The ticket of the claimed rows (dataset columns comanda, quantidade, produto,
// imprime_comanda, ite_006).
std::unique_ptr<TRelatorio> RelatorioComanda(TVersaoMicroTerminal versao);

// Prints the kitchen ticket of the sale's lines not yet on a ticket on the CUPS
// queue `impressora` ("" the default queue) and marks them printed. Returns how
// many lines it printed (0: nothing to print, no job). Throws std::runtime_error
// when the job did not reach the spooler; the lines then stay unprinted.
int ImprimeComanda(QSqlDatabase conexao, int id_venda, const QString& impressora, TVersaoMicroTerminal versao);

// Hands a PDF file to the spooler's queue; throws when the queue is unknown or
// refuses the job (a disabled or rejecting queue), so the caller knows the
// ticket did not go.
void EnviaPDFParaFila(const QString& arquivo, const QString& impressora, const QString& titulo);
