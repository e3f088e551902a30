#pragma once
// A report laid out as one table: the title (and the period under it) at the top
// of every page, a row of column heads, one line per row, and at the end the
// number of rows and the sums of the columns that add up. The stock reports
// print this way, and their spreadsheet takes the same columns and captions.

#include <QList>
#include <QString>

#include <memory>
#include <vector>

#include "Relatorio.h"

struct TColunaPlanilha;

struct TColunaTabela {
  const char* campo;   // the query's column
  const char* titulo;  // its head in the report and in the spreadsheet
  double largura;      // mm
  TFormato formato = TFormato::Automatico;
  bool soma = false;   // summed at the end of the report
};

struct TModeloTabela {
  QString titulo;
  QString periodo;  // empty: no period line
  bool paisagem = false;
  std::vector<TColunaTabela> colunas;
};

TRelatorio RelatorioTabela(const TModeloTabela& modelo, std::shared_ptr<const TDadosRelatorio> dados);

// The spreadsheet's columns for a query: those the model names, under their
// heads and in the number format the report shows them in; every other column
// of the query is hidden.
QList<TColunaPlanilha> ColunasPlanilhaTabela(const TModeloTabela& modelo, const QStringList& camposConsulta);

// The text the summary prints before the number of rows.
inline constexpr char kTotalRegistros[] = "Total de registros:";

class QWidget;
// Lays the report out and shows it in the preview, modally.
void MostraPrevia(const TRelatorio& relatorio, QWidget* dono);
