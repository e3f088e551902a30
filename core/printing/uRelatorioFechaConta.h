#pragma once
// The pre-bill of a table or tab printed by report (the station's "CXMODOIMPCAIXA"
// is not 1): the conference receipt on an 80 mm roll, laid out by the report
// engine and printed on the cash printer's spooler queue ("CAMIMPCAIXA").

#include <QString>

struct TCupomEmpresa;
struct TDadosCupomPOS;
struct TRelatorio;

// RepFechaConta: the conference heading, the company, the table or tab with the
// sale's title (`cliente`), opening and closing times; the plain lines with the
// texts of their extras, each fractional item between its dashed lines; the
// totals, the rows of dsParcelasPagamentos (the advance payments and the amount
// still pending), and the service-fee message.
TRelatorio RelatorioFechaConta(const TDadosCupomPOS& dados, const TCupomEmpresa& empresa, const QString& cliente,
                               const QString& sMensagemTxServico, const QString& sMensagemCouvert);
