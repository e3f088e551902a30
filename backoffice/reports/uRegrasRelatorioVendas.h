#pragma once
// The rules of the sales report selector, without widgets: the catalogue of its
// 31 reports (entry text, the filters each applies, the message of an empty
// result and the function that runs it), the filters the window hands over,
// the common preparation of a report's query and the queries of the product
// reports. The window (uRelatorioVendas) reads its controls into
// TFiltrosRelatorio and shows what a report gives back.

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <optional>
#include <span>

#include "Relatorio.h"
#include "uMontadorSQL.h"

class TQuery;

// The filters of the window; each report uses those its entry names.
enum TFiltroRelatorio : unsigned {
  frPeriodo = 1u << 0,
  frTipoVenda = 1u << 1,
  frCategoria = 1u << 2,
  frNFe = 1u << 3,         // customer and CFOP of the NF-e reports
  frFornecedor = 1u << 4,
  frSituacao = 1u << 5,
  frImpressora = 1u << 6,
  frCliente = 1u << 7,     // the second customer picker
};

// "Gráfica A4" and "Térmica (bobina)".
enum class TModeloImpressao { PaginaA4 = 0, Bobina = 1 };

struct TFiltrosRelatorio {
  QDate inicio, fim;
  int tipo_venda = 0;     // rgFiltro: 0 all, then 'M', 'D', 'B', 'C', 'P'
  int categoria = 0;      // cat_001; 0 "(TODAS)"
  QString fornecedor;     // as typed
  TModeloImpressao impressora = TModeloImpressao::PaginaA4;
  int cod_cliente = 0;
  int cfop = 0;
  int situacao = 4;       // cbFiltroSituacao's index ("Todas")
};

class TRegrasRelatorioVendas;

// What a report gives: nothing when its query came back empty (the window shows
// the entry's message), else the report to preview.
using TGeraRelatorio = std::optional<TRelatorio> (*)(TRegrasRelatorioVendas& regras);

struct TEntradaRelatorio {
  int indice;
  const char* texto;
  unsigned filtros;
  const char* sem_dados;
  TGeraRelatorio gera;  // nullptr: not available yet, the entry is disabled
};

inline constexpr char kSemDadosPeriodo[] = "Sem dados no período selecionado!";
inline constexpr char kSemDadosExibir[] = "Sem dados para exibir!";
inline constexpr char kFornecedorInvalido[] = "Fornecedor inválido, Por favor informe um fornecedor válido";

// The catalogue in the window's order: entry i is report i.
std::span<const TEntradaRelatorio> CatalogoRelatorios();
// Report i, nullptr outside 0 to 30.
const TEntradaRelatorio* EntradaRelatorio(int indice);

// A supplier code that is not a whole number stops report 3.
class EFornecedorInvalido : public std::runtime_error {
 public:
  EFornecedorInvalido() : std::runtime_error(kFornecedorInvalido) {}
};

class TRegrasRelatorioVendas {
 public:
  TRegrasRelatorioVendas(QSqlDatabase conexao, int empresa) : db_(conexao), emp_(empresa) {}

  TFiltrosRelatorio filtros;

  QSqlDatabase Conexao() const { return db_; }
  int Empresa() const { return emp_; }

  // The company's categories for the list, "(TODAS)" (value 0) first.
  QList<std::pair<QString, int>> Categorias() const;

  // Gives the query the company (:emp), the start date at 00:00 (:dtini) and
  // the day after the end date at 00:00 (:dtfim), where it names them; opens it;
  // whether rows came back.
  bool PreparaQuery(TQuery& query) const;

  // The sale type letter of the filter ("" for all).
  QString TipoVenda() const;
  // "dd/mm/yyyy a dd/mm/yyyy".
  QString Periodo() const;
  // The supplier of report 3 as a number; throws EFornecedorInvalido.
  int CodigoFornecedor() const;

  // The product reports' queries (reports 0, 1, 2, 3, 20, 29, 30).
  TMontadorSQL MontaSqlProdVendidos() const;
  TMontadorSQL MontaSqlProdVendidosAgrupado() const;
  TMontadorSQL MontaSqlProdCancelados() const;
  TMontadorSQL MontaSqlProdFornecedor() const;
  TMontadorSQL MontaSqlProdMargem() const;
  TMontadorSQL MontaSqlProdVendidosMargem() const;
  TMontadorSQL MontaSqlProdValorizacao() const;

  // Runs the builder's select through PreparaQuery; the rows for a report, or
  // nothing when there are none.
  std::shared_ptr<TDadosMemoria> Dados(const TMontadorSQL& sql) const;

 private:
  void FiltrosVenda(TMontadorSQL& sql) const;
  void FiltroTipoVenda(TMontadorSQL& sql) const;
  void FiltroCategoria(TMontadorSQL& sql) const;

  QSqlDatabase db_;
  int emp_;
};

// Opens a query with the step "caixas": a row per sale of the company and the
// period (alias v, with `condicao` and the sale type filter) and register
// (id_caixa) that took a payment of it, with the sale's `colunas`; a sale paid
// in two registers counts in each. Reached from the sales by the register
// items' index, whatever the planner knows of the tables.
void SqlCaixasDasVendas(TMontadorSQL& sql, const TRegrasRelatorioVendas& regras, const QString& condicao,
                        const QString& colunas = QString());
// The same step with a row per sale paid through at least one register, however
// many registers took its payments.
void SqlVendasPagasEmCaixa(TMontadorSQL& sql, const TRegrasRelatorioVendas& regras, const QString& condicao);

// The entries of the situation list of reports 25 and 28 ("Todas" is the fifth);
// empty for the other reports.
QStringList SituacoesRelatorio(int indice);
