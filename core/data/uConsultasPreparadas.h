#pragma once
// Statements with parameters prepared once per connection and kept on the server
// by their text, so running one again is one round trip (EXECUTE) instead of
// three (PREPARE, EXECUTE, DEALLOCATE of a statement prepared for a single use).
//
// The statement is prepared and executed with exactly the texts QtSql's own
// PostgreSQL driver sends for a prepared query (its placeholder numbering, its
// literal of every bound value, its error texts), so a value binds, converts and
// fails as it did when each query prepared its own statement.
//
// What a connection has prepared is forgotten when it is reset (closed and opened
// again, its driver replaced): the server dropped it with the old session.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// Runs `texto` (parameters as "?", bound in order from `valores`) on `conexao`
// through the connection's prepared statement of that text, preparing it the
// first time. The result is left in `consulta` (a query of `conexao`). Returns
// the error, invalid when the statement ran. Connections of another driver run
// the query through QtSql's own prepare.
QSqlError ExecutaPreparada(QSqlQuery& consulta, const QSqlDatabase& conexao, const QString& texto,
                           const QVariantList& valores);

// Whether the server has a transaction open on `conexao` (a guard's or any
// other), known without asking it; for a connection of another driver, whether a
// guard is active on it.
bool ConexaoEmTransacao(const QSqlDatabase& conexao);

// How many statements `conexao` keeps prepared for ExecutaPreparada (for tests).
int ConsultasPreparadasDaConexao(const QSqlDatabase& conexao);
