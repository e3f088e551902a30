#pragma once
// The money in and out of the sales report selector: the financial summary
// (19: payments and receipts per day with their share of the period and the
// running balance), the listings of payables (25) and receivables (28) with
// their situation filter and open amounts, and the posted purchase invoices (26).

#include <optional>

#include "Relatorio.h"
#include "uMontadorSQL.h"

class TRegrasRelatorioVendas;

TMontadorSQL MontaSqlResumoFinanceiro(const TRegrasRelatorioVendas& regras);
// Reports 25 (`receber` false) and 28, with the condition of the situation the
// selector's list holds (TFiltrosRelatorio::situacao).
TMontadorSQL MontaSqlContas(const TRegrasRelatorioVendas& regras, bool receber);
TMontadorSQL MontaSqlNotasCompra(const TRegrasRelatorioVendas& regras);

// The summary's rows copied into memory with the running balance `acumulado`
// (each row's balance plus the previous row's running balance); nothing when
// the period has no row.
std::shared_ptr<TDadosMemoria> ResumoFinanceiro(const TRegrasRelatorioVendas& regras);
// "Situação: Todas | Período de Vencimento: 01/06/2024 a 30/06/2024".
QString InfoFiltroContas(const TRegrasRelatorioVendas& regras, bool receber);

std::optional<TRelatorio> GeraRelatorioResumoFinanceiro(TRegrasRelatorioVendas& regras);  // 19
std::optional<TRelatorio> RelatorioContasPagar(TRegrasRelatorioVendas& regras);           // 25
std::optional<TRelatorio> RelatorioNotasCompra(TRegrasRelatorioVendas& regras);           // 26
std::optional<TRelatorio> RelatorioContasReceber(TRegrasRelatorioVendas& regras);         // 28
