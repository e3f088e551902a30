#pragma once
// The read-only model under the list grids and the search dialog: one select kept
// as lines (so a search can replace the line of its condition), values bound by
// the SQL's own ":NAME" parameters, rows fetched as the grid scrolls. Real columns
// show with two decimals in the station's format.

#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantMap>

class TConsultaSQL : public QSqlQueryModel {
  Q_OBJECT

 public:
  enum class TipoCampo { Numerico, Texto, Outro };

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
