#pragma once
// The rules of the three customer reports, without widgets: the sales history
// (per sale, per sale with its lines, or summed per customer) with its period
// shortcuts, its sales query whose condition line is rebuilt from the filters,
// the totals over that query and the lines of the sales; the manual movements of
// the customers' credit accounts; and the customers born in a month with the
// date of their last sale. Each gives the rows and the template that prints them.

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <utility>

#include "Relatorio.h"
#include "uMontadorSQL.h"

class TQuery;

// The period buttons of the sales history.
enum class TPeriodoRapido { Hoje, Ontem, MesAtual, MesAnterior };
std::pair<QDate, QDate> PeriodoRapido(TPeriodoRapido periodo, QDate hoje);

// "Resumido", "Detalhado", "Somatória de vendas".
enum class THistoricoVendas { Resumido = 0, Detalhado = 1, Somatoria = 2 };
// "Todas", "Em aberto", "Encerradas".
enum class TSituacaoHistorico { Todas = 0, EmAberto = 1, Encerradas = 2 };

struct TFiltrosHistorico {
  QDate inicio, fim;
  int tipo_venda = 0;  // rgFiltroVenda: 0 all, then 'M', 'D', 'B', 'C', 'P'
  TSituacaoHistorico situacao = TSituacaoHistorico::Todas;
  int cod_cliente = 0;
  THistoricoVendas relatorio = THistoricoVendas::Resumido;
};

inline constexpr char kSemDadosHistorico[] = "Sem dados para exibir no relatório!";
inline constexpr char kSemDadosMovimentoCliente[] = "Sem dados para exibir!";
inline constexpr char kSemAniversariantes[] = "Nenhum registro encontrado!";

class TRegrasHistoricoVendasCliente {
 public:
  TRegrasHistoricoVendasCliente(QSqlDatabase conexao, int empresa) : db_(conexao), emp_(empresa) {}

  TFiltrosHistorico filtros;
  // The line of the sales query that carries the conditions.
  int i_where = 1;

  QSqlDatabase Conexao() const { return db_; }
  int Empresa() const { return emp_; }

  // The sales query of the selected kind, its line i_where made of the type,
  // customer and situation conditions.
  TMontadorSQL MontaSqlVendas() const;
  // The sums of total, discount and surcharge over the sales query.
  TMontadorSQL MontaSqlTotais() const;
  // The lines of the company's sales in the period, only while
  // flag_exibe_itens is true.
  TMontadorSQL MontaSqlItens(bool flag_exibe_itens) const;

  // A builder's query opened with the company and the period.
  std::unique_ptr<TQuery> Abre(const TMontadorSQL& sql) const;

  // The template over the sales, the totals and (for "Detalhado") the lines.
  TRelatorio Relatorio(std::shared_ptr<TDadosMemoria> vendas, TQuery& totais,
                       std::shared_ptr<TDadosMemoria> itens) const;

 private:
  QSqlDatabase db_;
  int emp_;
};

// Manual movements of the customer (0: every customer) in the period.
TMontadorSQL MontaSqlMovimentoContaCliente(int cod_cliente);
TRelatorio RelatorioMovimentoContaCliente(std::shared_ptr<TDadosMemoria> movimentos, QDate inicio, QDate fim);

// The customers born in the month (1 to 12).
TMontadorSQL MontaSqlAniversariantes(int mes);
TRelatorio RelatorioAniversariantes(std::shared_ptr<TDadosMemoria> clientes, int mes);

// The months of the birthday list, "Janeiro" to "Dezembro".
QStringList NomesMeses();

// Opens a builder's select with :emp, :dtini (the start at 00:00) and :dtfim
// (the day after the end at 00:00) where it names them; nullptr without rows.
std::unique_ptr<TQuery> AbreRelatorioCliente(QSqlDatabase conexao, const TMontadorSQL& sql, int empresa,
                                             QDate inicio = {}, QDate fim = {});
