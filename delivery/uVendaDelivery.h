#pragma once
// The rows of a delivery order as the delivery desk writes them: the statuses of
// an order, the delivery fee of a customer, the order number people see, and a
// line with the fixed values of the delivery screens. A delivery order is a
// `venda` row of type 'D' with its `vendaitem` lines, like any other sale.
//
// Numbers (sale id, order number, line number) are never "the highest plus one"
// read before the write: the sale id and order number come from the counters of
// uNumerador.h, a line number is taken inside its INSERT under the order's row
// lock, so two stations never take the same one.

#include <QSqlDatabase>
#include <QString>

// Statuses of a delivery order (sit_001).
inline constexpr int kDeliveryDigitando = 0;    // the editor is open on a new order
inline constexpr int kDeliveryFechado = 1;      // paid and delivered
inline constexpr int kDeliveryCancelado = 2;
inline constexpr int kDeliveryInativado = 3;
inline constexpr int kDeliveryEmTransito = 6;   // out with a courier
inline constexpr int kDeliveryEmProcesso = 8;   // waiting to leave
inline constexpr int kDeliveryAgendado = 19;

// The fee of a customer's delivery: with `taxa_padrao` the company's default fee
// whatever the neighbourhood; otherwise the fee of the customer's neighbourhood,
// else the company's default, else 0. Never negative.
double TaxaEntregaCliente(QSqlDatabase conexao, int id_empresa, int id_cliente, bool taxa_padrao);

// The order number (ven_029) of an order typed at the desk: per cash register
// (`por_caixa`, the highest number of the register's delivery orders plus one,
// 1 for the first) or the order's own sale id.
int NumeroVendaDelivery(QSqlDatabase conexao, int id_empresa, int id_venda, int id_caixa, bool por_caixa);

// The status an order gets when its entry is confirmed: a new order (being
// typed) is scheduled when it has a delivery day, otherwise in process; any other
// order keeps its status.
int SituacaoEntradaConfirmada(int situacao, bool tem_agendamento);

// Whether a line may be deleted from an order in this status (being typed, in
// process or scheduled; never once it left with the courier).
bool PermiteExcluirLinhaDelivery(int situacao);

// One line as the delivery editor writes it.
struct TLinhaDelivery {
  int id_material = 0;
  double quantidade = 0;
  double valor_unit = 0;
  double valor_total = 0;  // ite_005
  double desconto = 0;
  QString observacao;      // cut to 200 characters
  int cod_impressora = 0;  // production place (ite_013)
  QString tamanho;
  bool b_venda_tamanho = false;
  bool b_70pc_valor_unit = false;
  int item_fracionado = 0;  // the composition, 0 for a line alone
};

// Inserts the line with the fixed values of the delivery screens (not paid,
// active, not yet marked for production nor printed, the whole quantity to
// print) and returns its line number, the order's highest plus one.
int InsereLinhaDelivery(QSqlDatabase conexao, int id_empresa, int id_venda, const TLinhaDelivery& linha);
