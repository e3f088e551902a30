#pragma once
// The routines through which every screen and service issues SQL, over QtSql on
// the main window's one connection. A caller writes its SQL where it needs it, with
// the SQL's own ":NAME" parameters, and hands it to one of these routines.
//
// Values from outside always travel as bound parameters: every look-up takes an
// optional list of values for the parameters of its SQL, in the order in which the
// parameters first appear in the text.
//
// Parameters: ":NAME" outside quotes, NAME made of letters, digits and "_"; "::"
// (a cast) is no parameter; names compare without regard to case; a name used
// twice in one statement is one parameter with one value.
//
// Every statement outside a transaction guard (Transacao.h) commits on its own.

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <vector>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <QVector>
#include <memory>

#include "VURuTypes.h"
#include "uConexaoPrincipal.h"

class TMemDataSet;

// The text of a PostgreSQL numeric ("-12.3400", "10") as money, by the support
// library's reader of amounts (LerDinheiroDigitos with "."): four decimals
// exactly, more to the cent once. False for "NaN", "Infinity", blanks, exponents
// and amounts too large for the fixed point.
bool LeNumeric(QStringView texto, Currency& valor);

struct TParam {
  QString Name;   // as first written in the SQL, without ":"
  QVariant Value; // null until set
};

// One field of the current row.
class TField {
 public:
  explicit TField(QVariant v) : v_(std::move(v)) {}
  bool IsNull() const { return v_.isNull(); }
  const QVariant& Value() const { return v_; }
  QString AsString() const;
  int AsInteger() const;
  qint64 AsLargeInt() const;
  double AsFloat() const;
  // A money column read as the text PostgreSQL wrote (select it with "::text"),
  // so the amount never passes through a double; see LeNumeric. Null gives zero,
  // as the other readers; a column that came as a double, or text that is no
  // number, throws Exception.
  Currency AsCurrency() const;
  bool AsBoolean() const;
  QDateTime AsDateTime() const;

 private:
  QVariant v_;
};

// A statement with named parameters on one connection: set the SQL, the
// parameters, then Open (rows) or ExecSQL (rows affected). Errors throw
// EDatabaseError.
class TQuery {
 public:
  explicit TQuery(QSqlDatabase conexao = ConexaoPrincipal());
  TQuery(const TQuery&) = delete;
  TQuery& operator=(const TQuery&) = delete;

  // Closes the query and takes the new text; parameters keep the values of the same
  // name, others start null.
  void SetSQL(const QString& sql);
  const QString& SQL() const { return sql_; }

  int ParamCount() const { return int(params_.size()); }
  TParam& Params(int i);
  const TParam& Params(int i) const;
  // Throws Exception when the SQL has no parameter of that name.
  TParam& ParamByName(const QString& nome);
  TParam* FindParam(const QString& nome);

  void Open();
  void Close();
  bool Active() const { return ativo_; }
  int ExecSQL();  // rows affected
  int RowsAffected() const { return linhasAfetadas_; }

  int RecordCount() const { return registros_; }
  bool Eof() const { return eof_; }
  void First();
  void Next();

  int FieldCount() const;
  QString FieldName(int i) const;
  TField Fields(int i) const;
  // Throws Exception when the result has no column of that name (case ignored).
  TField FieldByName(const QString& nome) const;

  QSqlDatabase Conexao() const { return db_; }

  // After Open: the result handed over as a Qt query (for a model that pages
  // through it); the query is closed.
  QSqlQuery TomaResultado();

 private:
  void Executa(bool abrir);

  QSqlDatabase db_;
  QSqlQuery q_;
  QString sql_;
  QString sqlPosicional_;      // the text with "?" for every parameter occurrence
  QVector<TParam> params_;
  QVector<int> ocorrencias_;   // for each "?" in order, its index in params_
  // The open result's columns, taken once: the driver builds a new record (every
  // column's name and type) on each call, and reads go by column many times a row.
  QSqlRecord colunas_;
  bool ativo_ = false;
  bool eof_ = true;
  int registros_ = 0;
  int linhasAfetadas_ = 0;
};

// The statements every TQuery has sent since start, for the benchmarks that
// check a unit of work does not send more as its rows grow.
long long ConsultasExecutadas();

// The parameter listing of error boxes: one line per parameter of the query, in
// order: name, " : ", the value as text, CR LF.
QString ParametrosTexto(const TQuery& query);
// The "Erro Executando SQL" box of a statement with parameters that failed: the
// database's message, with the statement and its values in the log only. A
// lost connection shows no box here (its exception says it).
void MostraErroSQL(const TQuery& query, const EDatabaseError& erro);

// Gives every parameter of the query the value of the same name in `valores`
// (names compare without regard to case); a parameter without one is null. The
// one way the data sets bind their parameters, so that an error lists them alike.
void AtribuiParametrosPorNome(TQuery& query, const QVariantMap& valores);

// A new query on the connection, not opened, owned by the caller.
std::unique_ptr<TQuery> CriaQuery(QSqlDatabase conexao = ConexaoPrincipal());
// Closes the query and gives it the text.
void DefineSQL(TQuery& query, const QString& sql);
// DefineSQL, binds the values (in parameter order) and opens the query; true when
// at least one row came back.
bool AbreSQL(TQuery& query, const QString& sql, const QVariantList& parametros = {});

// Runs a statement on the main connection; returns the rows affected.
int ExecutaSQL(const QString& sql);
// Runs a statement with its parameter values: parameter i gets element i. On a
// database error, shows the parameter listing in a box captioned "Erro Executando
// SQL" and lets the error go on to the caller.
int ExecutaSQLParametros(const QString& sql, const QVariantList& valores);
// The same on a connection of the caller's (a second station's, a thread's own).
int ExecutaSQLParametros(QSqlDatabase conexao, const QString& sql, const QVariantList& valores);
int ExecutaSQLParametros(const QString& sql, const QVariant& valor);

// Single-value look-ups: the first column of the first row. When no row comes back
// they return false and, when `avisa` is set, warn "<nome> não encontrada(o)!".
// BuscaString empties its out value and BuscaVariant nulls it at once; the others
// leave theirs untouched unless a row is found.
bool BuscaString(QString& valor, const QString& sql, const QString& nome = {}, bool avisa = false,
                 const QVariantList& parametros = {});
bool BuscaFloat(double& valor, const QString& sql, const QString& nome = {}, bool avisa = false,
                const QVariantList& parametros = {});
bool BuscaInteiro(int& valor, const QString& sql, const QString& nome = {}, bool avisa = false,
                  const QVariantList& parametros = {});
bool BuscaBoolean(bool& valor, const QString& sql, const QString& nome = {}, bool avisa = false,
                  const QVariantList& parametros = {});
bool BuscaVariant(QVariant& valor, const QString& sql, const QString& nome = {},
                  bool avisa = false, const QVariantList& parametros = {});

// The next id of a table for one company, from the column's counter (uNumerador.h):
// the highest id plus one the first time (1 on an empty table), and every call
// hands out a number of its own, also to two stations at once. `condicao` is SQL
// of the caller (blank for every row of the company); the names are the caller's
// identifiers, never outside input.
int ProximoCodigo(const QString& tabela, const QString& campoId, int idEmpresa,
                  const QString& campoEmpresa, const QString& condicao = {});

// Whether a row has every column equal to the value at the same position;
// `condicao`, when given, is added as a last line (the caller starts it with AND).
bool ExisteRegistro(QSqlDatabase conexao, const QString& tabela, const QStringList& colunas,
                    const QVariantList& valores, const QString& condicao = {});
// The statement ExisteRegistro runs.
QString SQLExisteRegistro(const QString& tabela, const QStringList& colunas,
                          const QString& condicao);

// The server's current time, without fractions of a second.
QDateTime DataHoraServidor(QSqlDatabase conexao = ConexaoPrincipal());

// Refreshes the planner's statistics of tables a bulk load has just filled, so the
// next queries are not planned on a small table's guessed size. The names are the
// program's own; a failure only leaves the statistics older, so it is ignored.
void AtualizaEstatisticas(const QStringList& tabelas, QSqlDatabase conexao = ConexaoPrincipal());

// Copies every row of the data set into the table (columns named as the data
// set's fields), in one transaction. True when the last insert affected a row;
// false for an empty data set. A failing row shows "Erro Executando SQL" with its
// values and stops the copy, taking back the rows before it.
bool InsereRegistrosDataSet(const TMemDataSet& dados, const QString& tabela);

// A number as an SQL literal: "." as decimal point, no thousands separator, the
// same on every station whatever its regional settings.
QString FloatParaSQL(double valor);

// Texts as an SQL array literal ("{a,b,c}"), for one statement over many rows
// through unnest(cast(:lista as ...[])); the texts are numbers we wrote, never
// outside input.
QString ListaArraySQL(const std::vector<QString>& valores);
