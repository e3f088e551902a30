#pragma once
// The production ticket of a place that prints by report (its "CXMODOIMP" key is
// not 1): the same ticket as the text one, laid out by the report engine on an
// 80 mm roll and printed on the place's spooler queue.

#include <QString>

#include "uPedidoProducao.h"

struct TRelatorio;

// repImpressaoCozinha: the sale's table or delivery and its name, the order number,
// the emission time `sDataHora`, the waiter and the customer; then a line per ticket
// line (quantity, product) with its composition under "INGREDIENTES" and its notes,
// the parts of a fractional item under "ITEM FRACIONADO".
TRelatorio RelatorioPedidoProducao(const TPedidoProducao& pedido, const QString& sDataHora);

// Lays the ticket out once and sends it `copias` times to the queue `impressora`
// ("" the default queue). `sDataHora` may come quoted, as a report variable is
// written. Throws std::runtime_error when the queue is unknown or refuses the job.
void ImprimeRelatorioPedidoProducao(const TPedidoProducao& pedido, const QString& impressora,
                                    const QString& sDataHora, int copias);
