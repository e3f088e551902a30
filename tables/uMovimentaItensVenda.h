#pragma once
// What the item transfer and the join of tables and tabs share: the locks on the
// sales they touch and the copy of sale lines (with their extras) into another
// open sale.
//
// Both run inside the caller's transaction guard, after TravaVendas has locked
// every sale involved: a second station moving lines into the same sale waits
// on the lock and then reads the line numbers and compositions as they really
// are, so no line is lost and no number is handed out twice.
#include <QSqlDatabase>
#include <QString>
#include <vector>

// One locked sale row.
struct TVendaTravada {
  int id_venda = 0;
  int situacao = 0;   // venda.sit_001
  QString tipo;       // venda.ven_024
  int id_mesa = 0;    // ven_025, 0 when null
  int comanda = 0;    // ven_026, 0 when null
};

// Locks the company's sales `ids` (in id order, so two stations never wait on
// each other crosswise) and returns the rows found, in id order.
std::vector<TVendaTravada> TravaVendas(QSqlDatabase conexao, int empresa, std::vector<int> ids);
// The locked row of `id_venda`, or nullptr.
const TVendaTravada* AchaVendaTravada(const std::vector<TVendaTravada>& vendas, int id_venda);

// A source line to copy: its number and composition (0 for a line alone), and
// its total.
struct TItemCopia {
  int nro_item = 0;
  int item_fracionado = 0;
  double ite_005 = 0;
};

// The numbers the copied lines get at the destination: line numbers from the
// destination's highest + 1, in list order; each source composition one new value
// above the destination's highest, the same for all its lines wherever they stand
// in the list (a line alone stays without one).
struct TNumeracaoCopia {
  int nro_item_origem = 0;
  int nro_item_destino = 0;
  int item_fracionado_destino = 0;  // 0: none
};
std::vector<TNumeracaoCopia> NumeraCopia(const std::vector<TItemCopia>& itens, int proximo_item,
                                         int maior_fracionado);

// Which columns travel: the item transfer carries the 70 % flag, the launch
// batch and the production monitor's state; the join leaves them to the
// destination's defaults.
enum class TColunasCopia { Transferencia, Juncao };

// Copies the lines `itens` of sale `origem` into `destino` with their extras and
// returns their numbering. The source lines stay; the caller deletes them.
std::vector<TNumeracaoCopia> CopiaItensVenda(QSqlDatabase conexao, int empresa, int origem, int destino,
                                             const std::vector<TItemCopia>& itens, TColunasCopia colunas);

// The active (status 4) lines of a sale, in line order, with their compositions.
std::vector<TItemCopia> ItensAtivosVenda(QSqlDatabase conexao, int empresa, int id_venda);

// An array of integers as the text PostgreSQL reads as integer[] ("{1,2,NULL}"),
// for a statement that takes a list as one bound parameter; 0 is written as
// NULL when `zero_nulo`.
QString ArrayInteirosSQL(const std::vector<int>& valores, bool zero_nulo = false);
