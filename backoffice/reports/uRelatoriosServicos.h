#pragma once
// The service, staff and cash reports of the sales report selector: service
// fees and cover charges (4 and 5, one query for both), waiters' tips (12),
// sellers' commissions (13, 14), partial payments of tables and tabs (17, 18),
// the register's withdrawals and supplies (21), its receipts by payment form
// (22) and the sales by waiter (27). Each runs its query with the selector's
// period and filters and, when rows came back, describes its template.

#include <optional>

#include "Relatorio.h"
#include "uMontadorSQL.h"

class TRegrasRelatorioVendas;

// Reports 4 (`couvert` false: the surcharge without the cover charges, per
// person) and 5 (`couvert` true: the cover charges, no person).
TMontadorSQL MontaSqlTaxas(const TRegrasRelatorioVendas& regras, bool couvert);
TMontadorSQL MontaSqlCaixinhaGarcons(const TRegrasRelatorioVendas& regras);
TMontadorSQL MontaSqlComissaoResumido(const TRegrasRelatorioVendas& regras);
TMontadorSQL MontaSqlComissaoDetalhado(const TRegrasRelatorioVendas& regras);
// Reports 17 (`cancelados` false: the payments taken) and 18 (those cancelled).
TMontadorSQL MontaSqlPagamentosParciais(const TRegrasRelatorioVendas& regras, bool cancelados);
TMontadorSQL MontaSqlSangriaSuprimento(const TRegrasRelatorioVendas& regras);
TMontadorSQL MontaSqlEntradaFormaPagamento(const TRegrasRelatorioVendas& regras);
TMontadorSQL MontaSqlVendasGarcom(const TRegrasRelatorioVendas& regras);

std::optional<TRelatorio> RelatorioTaxasServicos(TRegrasRelatorioVendas& regras);          // 4
std::optional<TRelatorio> RelatorioTaxasCouvert(TRegrasRelatorioVendas& regras);           // 5
std::optional<TRelatorio> RelatorioCaixinhaGarcons(TRegrasRelatorioVendas& regras);        // 12
std::optional<TRelatorio> RelatorioComissaoResumido(TRegrasRelatorioVendas& regras);       // 13
std::optional<TRelatorio> RelatorioComissaoDetalhado(TRegrasRelatorioVendas& regras);      // 14
std::optional<TRelatorio> RelatorioPagamentosParciais(TRegrasRelatorioVendas& regras);     // 17
std::optional<TRelatorio> RelatorioPagamentosCancelados(TRegrasRelatorioVendas& regras);   // 18
std::optional<TRelatorio> RelatorioSangriaSuprimento(TRegrasRelatorioVendas& regras);      // 21
std::optional<TRelatorio> RelatorioEntradaFormaPagamento(TRegrasRelatorioVendas& regras);  // 22
std::optional<TRelatorio> RelatorioVendasGarcom(TRegrasRelatorioVendas& regras);           // 27
