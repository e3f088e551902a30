#pragma once
// The rules of the two ABC curve windows, without widgets: the share each
// product or category takes of a period's sales by quantity, profit or sale
// value, and the share each payment form takes of the period's payments; the
// queries, the rows they load and the printed reports of what was loaded.

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>

#include "Relatorio.h"
#include "uMontadorSQL.h"

// rgTipoAnalise and rgTipoGrupo.
enum class TAnaliseABC { Quantidade = 0, Lucro = 1, ValorVenda = 2 };
enum class TGrupoABC { Produto = 0, Categoria = 1 };

inline constexpr char kSemDadosABC[] = "Sem dados no período selecionado!";

// What a load was made with: the printout names these, not what the controls
// say by the time "Imprimir" is pressed, so its title always matches its figures.
struct TCargaABC {
  QDate inicio, fim;
  TAnaliseABC analise = TAnaliseABC::Quantidade;
  TGrupoABC grupo = TGrupoABC::Produto;
};

class TRegrasRelatorioABC {
 public:
  TRegrasRelatorioABC(QSqlDatabase conexao, int empresa) : db_(std::move(conexao)), emp_(empresa) {}

  // The sales curve's query for a period, analysis and group: the columns
  // cod_ref, descricao, id_categoria, categoria, total_quantidade,
  // total_valorvenda, total_custo, total_lucro, percent and percent_cat.
  static TMontadorSQL MontaSqlVendas(TAnaliseABC analise, TGrupoABC grupo);
  // The payments curve's query: id_forma, descricao_forma, total_valor, percent.
  static TMontadorSQL MontaSqlPagamentos();

  // "Filtrar": loads the rows (none when the period has none) and keeps what
  // they were loaded with.
  void CarregaVendas(const TCargaABC& carga);
  void CarregaPagamentos(const QDate& inicio, const QDate& fim);

  const std::shared_ptr<TDadosMemoria>& Linhas() const { return linhas_; }
  const TCargaABC& Carga() const { return carga_; }
  bool Vazio() const { return !linhas_ || linhas_->Linhas() == 0; }

  // "Imprimir": the report of the loaded rows; nothing when none is loaded.
  std::optional<TRelatorio> RelatorioVendas() const;
  std::optional<TRelatorio> RelatorioPagamentos() const;

  static QString NomeAnalise(TAnaliseABC analise);
  QString Periodo() const;

 private:
  std::shared_ptr<TDadosMemoria> Executa(const TMontadorSQL& sql, const QDate& inicio, const QDate& fim) const;

  QSqlDatabase db_;
  int emp_;
  TCargaABC carga_;
  std::shared_ptr<TDadosMemoria> linhas_;
};
