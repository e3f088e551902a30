#pragma once
// The printed reports of "Contas a Receber - Fiado", on the report engine: the
// payments of the listed customers, the current customer's period total grouped
// by product or sale by sale, and the payment receipt of one paid instalment.
// Each is built from the window's rules; the form shows it in the preview.

#include <QDateTime>
#include <QString>

#include "Relatorio.h"

class TRegrasControleContasReceberFiado;

// "RELATÓRIO DE CONTAS A RECEBER - PAGAMENTOS" of the listed customers.
TRelatorio RelatorioPagamentosFiado(const TRegrasControleContasReceberFiado& regras, const QDateTime& agora);
// "Relatorio Agrupado por periodo" (agrupado) or "Relatório de vendas período" of
// the current customer's open instalments of sales launched in the period.
TRelatorio RelatorioPeriodoFiado(const TRegrasControleContasReceberFiado& regras, bool agrupado);
// "*** RECIBO DE PAGAMENTO ***" of one instalment.
TRelatorio ReciboPagamentoFiado(const TRegrasControleContasReceberFiado& regras, int id_creceber);
