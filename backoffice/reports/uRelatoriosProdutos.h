#pragma once
// The product reports of the sales report selector (reports 0, 1, 2, 3, 20, 29
// and 30): each runs its query with the selector's filters and, when rows came
// back, describes its template on the report engine. Reports 0 to 2 have a page
// template ("Gráfica A4") and a roll template ("Térmica (bobina)") that prints on
// the station's cash printer (CAMIMPCAIXA).

#include <optional>

#include "Relatorio.h"

class TRegrasRelatorioVendas;

std::optional<TRelatorio> RelatorioProdVendidos(TRegrasRelatorioVendas& regras);          // 0
std::optional<TRelatorio> RelatorioProdVendidosAgrupado(TRegrasRelatorioVendas& regras);  // 1
std::optional<TRelatorio> RelatorioProdCancelados(TRegrasRelatorioVendas& regras);        // 2
std::optional<TRelatorio> RelatorioProdFornecedor(TRegrasRelatorioVendas& regras);        // 3
std::optional<TRelatorio> RelatorioProdMargem(TRegrasRelatorioVendas& regras);            // 20
std::optional<TRelatorio> RelatorioProdVendidosMargem(TRegrasRelatorioVendas& regras);    // 29
std::optional<TRelatorio> RelatorioProdValorizacao(TRegrasRelatorioVendas& regras);       // 30

// The templates of reports 0 to 2 over rows with the columns codigo, descricao,
// data, qtde, valor, desconto and acrescimo, grouped by data.
TRelatorio ModeloProdutosVendidos(std::shared_ptr<TDadosMemoria> dados, const QString& titulo,
                                  const QString& periodo, bool bobina);

// A quantity in the general number format: its decimals only where it has them
// ("2", "1,5", "0,125").
QString QuantidadeGeral(double quantidade);
