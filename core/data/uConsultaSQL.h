#pragma once
// The read-only model under the list grids and the search dialog: one select kept
// as lines (so a search can replace the line of its condition), values bound by
// the SQL's own ":NAME" parameters, rows fetched as the grid scrolls. Real columns
// show with two decimals in the station's format.

#include <QList>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>

class QTableView;
class QWidget;

class TConsultaSQL : public QSqlQueryModel {
  Q_OBJECT

 public:
  enum class TipoCampo { Numerico, Texto, Data, Outro };

  explicit TConsultaSQL(QObject* parent = nullptr);

  QSqlDatabase Conexao;
  QStringList SQL;     // the statement's lines, joined with line breaks
  QVariantMap Params;  // parameter values by name (without ":"); names in SQL only are bound

  // Runs the statement; throws EDatabaseError (with the statement and the values)
  // when the server refuses it.
  void Open();
  void Close();
  bool Active() const { return ativa_; }
  // Whether rows came back.
  bool TemRegistros() const { return rowCount() > 0; }

  int FieldCount() const { return record().count(); }
  QString FieldName(int coluna) const { return record().fieldName(coluna); }
  TipoCampo Tipo(int coluna) const;
  // The value of a column in a row (fetching up to that row).
  QVariant Valor(int linha, int coluna);

  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  bool ativa_ = false;
  QVector<bool> reais_;  // columns shown with "#,##0.00"
};

// Shows in `grade` only the result columns `colunas`, in that order, titled with
// `captions` when there is one caption per column; the first and the last are sized
// to their contents. A `larguraMinima` above zero becomes the header's minimum
// section size (set after the other columns are hidden).
void MostraColunasConsulta(QTableView& grade, TConsultaSQL& consulta, const QList<int>& colunas,
                           const QStringList& captions, int larguraMinima = 0);

// How a numeric search term is bound: as text with three decimals, or as the number.
enum class BuscaNumerica { TextoTresDecimais, Numero };

// The condition (" and ...") that searches result column `coluna` for `termo`, its
// value put in consulta.Params: a number equal as numeric (":numero"), text from the
// start ignoring case after `prefixoTexto` ("%" searches anywhere; ":busca"), other
// types equal (":busca"). The column name comes from the result itself, never from
// what the user typed. A term that is not a number on a numeric column puts the focus
// on `campo` and aborts.
QString CondicaoBuscaConsulta(TConsultaSQL& consulta, int coluna, const QString& termo,
                              const QString& prefixoTexto, BuscaNumerica numerica,
                              QWidget* campo);
