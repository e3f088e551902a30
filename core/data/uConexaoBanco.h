#pragma once
// A connection the server ended (the server restarted, the backend terminated)
// is opened again by the next statement or transaction that finds it so, but
// never inside a transaction: what ran there is lost with the connection, and
// re-running its rest on a new one would commit half of it. What the cashier is
// told of a lost connection is Portuguese; the statement and its values go to
// the program's log, never to the screen.

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <functional>

typedef struct pg_conn PGconn;

// The libpq handle of an open PostgreSQL connection, whatever its state; null
// for another driver or a connection the driver holds closed.
PGconn* HandlePostgres(const QSqlDatabase& conexao);

// Before a statement (or the BEGIN of a transaction) is sent on `conexao`: a
// connection the server ended while it was idle is seen here, before anything
// is sent, and opened again once, when no transaction is open on it
// (`em_transacao`), so nothing that ran before is sent again. Throws
// EDatabaseError with TextoSemConexao when it cannot be opened. Inside a
// transaction nothing is done: the statement fails, and so does the transaction.
void GaranteConexao(QSqlDatabase conexao, bool em_transacao);

// Whether the failure `erro` of a statement on `conexao` was the loss of the
// connection (the server ended it or stopped answering).
bool ConexaoPerdida(const QSqlDatabase& conexao, const QSqlError& erro);

// What a statement that lost the connection throws: "Sem conexão com o banco de
// dados: " and the cause in Portuguese, with the driver's own text in the log.
// Outside a transaction the connection is tried once more so the next
// operation finds it open; the statement itself is not sent again (the server
// may have run it before the connection went).
[[noreturn]] void LancaConexaoPerdida(QSqlDatabase conexao, bool em_transacao, const QSqlError& erro,
                                      const QString& sql);

// "Sem conexão com o banco de dados: " and the cause of the driver's text
// `causa` in Portuguese.
QString TextoSemConexao(const QString& causa);

// The log of database failures (each failed statement with its values): the
// program installs its writer at start; nothing is written without one.
using TRegistroBanco = std::function<void(const QString& texto)>;
TRegistroBanco DefineRegistroBanco(TRegistroBanco registro);
void RegistraBanco(const QString& texto);
