#pragma once
// A customer's earlier delivery orders, whose lines the delivery editor copies
// into the order at hand at today's prices: the listed lines, the selection
// condition of the ticked ones, and the copy.

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <vector>

// One ticked line.
struct ItemVenda {
  int id_venda = 0;        // the earlier order
  int item_venda = 0;      // its line number (ite_001)
  int item_fracionado = 0; // its composition, 0 for a plain line
  bool possui_opcional = false;
};

// One listed line of an earlier order.
struct TLinhaVendaAnterior {
  int ordem_item = 0;
  QString desc_venda;  // "<number> Data: dd/MM/yyyy Total venda: <total>"
  int id_venda = 0;
  int nro_venda = 0;
  QDate data_venda;
  int nro_item = 0;
  QString nome_cliente;
  double qtdevenda = 0, vlrvenda = 0, acrescimo = 0, desconto = 0, valor_total = 0;
  QString descricao_item, observacao, desc_tamanho;
  int id_material = 0;
  int item_fracionado = 0;
  bool possui_opcional = false;
};

// The active lines of the customer's delivery orders but `id_venda_atual`,
// newest order first.
std::vector<TLinhaVendaAnterior> LeVendasAnteriores(QSqlDatabase conexao, int id_empresa, int id_cliente,
                                                    int id_venda_atual);

// "( vi.ven_001=<order> and vi.ite_001 in(<lines>) ) or ..." (compositions:
// vi.item_fracionado), entries of one order that follow each other counted once.
// Built from integers only.
QString MontaFiltroItens(const std::vector<ItemVenda>& Itens, bool fracionados);

// Copies the ticked lines into order `id_venda` in one transaction, at the
// products' current prices, with their optionals: whole compositions first,
// each earlier composition (of each earlier order) becoming one new composition
// numbered above the order's highest, then the plain lines. Returns the lines
// written.
int CopiaItensVendaAnterior(QSqlDatabase conexao, int id_empresa, int id_venda, const std::vector<ItemVenda>& itens,
                            const std::vector<ItemVenda>& fracionados);
