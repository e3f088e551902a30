#pragma once
// The cash register's printed reports on the report engine: the opening and
// closing printout, the supply and withdrawal slip, the register report (the PDF
// of the closing e-mail) and the status window's sub-reports with their queries.
//
// Each builder returns the report description; the caller sets the printer and
// shows it in the preview, saves it as PDF, or lays it out in a test.

#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

#include <memory>

#include "Relatorio.h"
#include "uDadosImpressaoCaixa.h"

// The opening or closing printout (80 mm); the payment-form section only on a closing.
TRelatorio repCaixaAberturaFechamento(const TDadosImpressaoCaixa& d);
// The slip of a supply or withdrawal (100 mm); `forma` the payment form's name.
TRelatorio repCaixaMovSuprRetirada(const TDadosReciboMovimento& d, const QString& forma);
// The register report: one row of the status window's register list, label and value per line.
TRelatorio repCaixa(const QVariantMap& caixa);

// The sub-reports of the status window.
enum class TSubRelatorioCaixa {
  DetalhamentoEntregas,      // "Detalhamento entregas Delivery e taxa de serviço"
  VendasOperador,            // "Fechamento de vendas por operador" (A4)
  DetalhamentoVendas,        // "Detalhamento de vendas" (A4)
  TaxaCouvert,
  ProdutosVendidos,
  CancelamentosProdutos,
  DescontoItens,
  DescontoVendas,
  LucroVenda,
  ProdutosDevolvidos,
  TotalizadorFormaPagamento,
  Suprimentos,
  Retiradas,
  ResumoDelivery,
  CFE,
  VendasFiado,
};

// The payment-form totals of a register; parameters register id and company.
QString SQLTotaisFormaPagamento();

// The query of a sub-report. Its parameters, all bound: `id_caixa` and `emp`;
// DetalhamentoVendas also `b_taxaentrega`; VendasOperador `emp`, `data1`, `data2`
// and no register (it covers every register with items in the period).
QString SQLSubRelatorioCaixa(TSubRelatorioCaixa tipo);

// Runs the sub-report's query with the values of `parametros` (by name, case
// ignored); a parameter not given is null.
std::shared_ptr<TDadosMemoria> DadosSubRelatorioCaixa(QSqlDatabase conexao, TSubRelatorioCaixa tipo,
                                                      const QVariantMap& parametros);

// The sub-report over its rows. `caixa` is the selected register's row (its
// heading); `opcoes` the template variables: "sTituloRep" (supplies and
// withdrawals), "com_Cliente" (sale discounts), "sdtini" and "sdtfin" (operator).
TRelatorio MontaSubRelatorioCaixa(TSubRelatorioCaixa tipo, std::shared_ptr<const TDadosRelatorio> dados,
                                  const QVariantMap& caixa, const QVariantMap& opcoes = {});
