#pragma once
// The rules of the stock reports window, without widgets: its thirteen reports
// (entry, the filter groups each enables, the query with the window's filters as
// bound values, the columns and title of its template), the run of a report's
// query, and what the report or its spreadsheet is made of. The window
// (uRelatorioEstoque) reads its controls into TFiltrosEstoque.

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <span>

#include "Relatorio.h"
#include "uModeloTabela.h"
#include "uMontadorSQL.h"

class TQuery;
struct TColunaPlanilha;

// The window's filter groups.
enum TGrupoEstoque : unsigned {
  geCategoria = 1u << 0,
  geMovimento = 1u << 1,   // "Dados do Movimento": the kind of movement and the supplier
  geFornecedor = 1u << 2,  // the supplier alone (report 7)
  gePeriodo = 1u << 3,
  geSetor = 1u << 4,
  geSituacao = 1u << 5,
  geMantem = 1u << 6,      // the report changes none of the states
};

enum class TTipoMovimento { Todos = 0, Entrada = 1, Saida = 2 };
enum class TSituacaoEstoque { Positivo = 0, Negativo = 1, Zerado = 2 };

struct TFiltrosEstoque {
  QDate inicio, fim;
  // "Todas" unless a category is checked; the name is report 8's key.
  bool por_categoria = false;
  int categoria = 0;
  QString nome_categoria;
  TTipoMovimento tipo_movimento = TTipoMovimento::Todos;
  int fornecedor = 0;  // cod_fornecedor_filtro, 0 none
  bool por_setor = false;
  int setor = 0;
  TSituacaoEstoque situacao = TSituacaoEstoque::Positivo;
};

struct TEntradaEstoque {
  int indice;
  const char* texto;
  unsigned grupos;
  bool silencioso;  // an empty result shows nothing
  TModeloTabela modelo;
};

inline constexpr char kSemDadosEstoque[] = "Sem dados para os critérios selecionados!";

// Reports 0 to 12 in the window's order; nullptr outside.
std::span<const TEntradaEstoque> CatalogoEstoque();
const TEntradaEstoque* EntradaEstoque(int indice);

class TRegrasRelatorioEstoque {
 public:
  TRegrasRelatorioEstoque(QSqlDatabase conexao, int empresa) : db_(conexao), emp_(empresa) {}

  TFiltrosEstoque filtros;

  QSqlDatabase Conexao() const { return db_; }
  int Empresa() const { return emp_; }

  // The company's categories (cat_002, cat_001) and stock sectors (descricao,
  // id_setor), by name.
  QList<std::pair<QString, int>> Categorias() const;
  QList<std::pair<QString, int>> Setores() const;

  // The report's select with the filters it applies.
  TMontadorSQL MontaSql(int indice) const;
  // The report's query, opened with the company and the period (the start date
  // at 00:00 and the day after the end date at 00:00); nullptr when it gave no row.
  std::unique_ptr<TQuery> AbreConsulta(int indice) const;

  // The template over the rows of AbreConsulta.
  TRelatorio Relatorio(int indice, TQuery& consulta) const;
  // The spreadsheet's columns of the report: its template's, the rest hidden.
  QList<TColunaPlanilha> ColunasPlanilha(int indice, const TQuery& consulta) const;

 private:
  QSqlDatabase db_;
  int emp_;
};
