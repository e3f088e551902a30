#pragma once
// The rules of the sales charts window, without widgets: the queries of the six
// charts, the checks of the row limit and of the monthly period, the labels and
// value texts the pies and their legends show, and the page "Imprimir" prints.
// The window (uGraficoVendas) reads its controls into TFiltrosGrafico, runs the
// query and draws what comes back.

#include <QDate>
#include <QImage>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>

#include "Relatorio.h"
#include "uMontadorSQL.h"

// The charts in the order of the window's list.
enum TGrafico : int {
  grMaisVendidos = 0,
  grMenosVendidos = 1,
  grClientes = 2,
  grLucroProdutos = 3,
  grTaxasServicos = 4,
  grFinanceiroAcumulado = 5,
};

struct TFiltrosGrafico {
  int grafico = grMaisVendidos;
  QDate inicio, fim;          // charts 0 to 4
  int tipo_venda = 0;         // rgFiltro: 0 all, then 'M', 'D', 'B', 'C', 'P'
  bool por_valor = false;     // rgFiltroTipo: "Quantidade" (false) or "Valor"
  int limite = 20;            // edNroRec, already checked
  // Chart 5: months 1 to 12 (0 when none is chosen) and the years as typed.
  int mes_inicial = 0, mes_final = 0;
  QString ano_inicial, ano_final;
};

inline constexpr char kSemDadosGrafico[] = "Sem dados para exibir com estes critérios de pesquisa!";
inline constexpr char kNroRecInvalido[] = "O número de registros deve ser um número inteiro de 1 a 9999!";
inline constexpr int kMaximoRegistros = 9999;

// One slice: its label and its value as the query gave them.
struct TFatiaGrafico {
  QString descricao;
  double valor = 0;
};

class TRegrasGraficoVendas {
 public:
  TRegrasGraficoVendas(QSqlDatabase conexao, int empresa) : db_(std::move(conexao)), emp_(empresa) {}

  TFiltrosGrafico filtros;

  // The texts of the chart list, in order.
  static QStringList Graficos();
  // The row limit typed in edNroRec: a whole number from 1 to kMaximoRegistros
  // (blanks around allowed); nothing otherwise.
  static std::optional<int> NumeroRegistros(const QString& texto);

  // Whether the chart is analysed by value whatever "Analisar por" says.
  static bool SoPorValor(int grafico) { return grafico == grLucroProdutos || grafico == grFinanceiroAcumulado; }

  // Chart 5's checks in order: the first refusal's message, empty when the
  // period may be drawn.
  QString VerificaPeriodo() const;
  // Chart 5's bounds: day 1 of the start month and the last day of the end month.
  QDate InicioMensal() const;
  QDate FimMensal() const;

  // The query of charts 0 to 4 (columns descricao and qtdevenda, at most
  // filtros.limite rows), and of chart 5 (emissao and saldo_acumulado, one row
  // per month in order).
  TMontadorSQL MontaSqlGrafico() const;
  TMontadorSQL MontaSqlFinanceiroAcumulado() const;

  // Runs the chart's query: its slices, chart 5's labels with their leading
  // zero. Chart 5 expects VerificaPeriodo to have passed.
  std::vector<TFatiaGrafico> Fatias() const;

  // What the legend writes beside a slice: the value ("R$ 1.234,50" by value,
  // "12,5" by quantity) or its share of the pie ("45,45 %").
  QString TextoValor(double valor) const;
  static QString TextoPorcentagem(double porcentagem);
  // A quantity as "0.###": up to three decimals, none when whole, no thousands.
  static QString TextoQuantidade(double quantidade);

  // The printed page: the chart's name, its period and the picture of the chart.
  TRelatorio Relatorio(const QImage& imagem, const QString& titulo) const;
  // The period as printed: "dd/mm/yyyy a dd/mm/yyyy", chart 5 "mm/yyyy a mm/yyyy".
  QString Periodo() const;

 private:
  bool PorValor() const { return filtros.por_valor || SoPorValor(filtros.grafico); }

  QSqlDatabase db_;
  int emp_;
};

// A month label of chart 5 ("3/2021") with the leading zero ("03/2021").
QString RotuloMes(const QString& rotulo);
