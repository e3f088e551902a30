#include "uConexaoBanco.h"

#include <QSqlDriver>
#include <QVariant>
#include <libpq-fe.h>
#include <poll.h>
#include <utility>

#include "uConexaoPrincipal.h"

namespace {

TRegistroBanco& Registro() {
  static TRegistroBanco r;
  return r;
}

// The server's SQLSTATE classes of a connection that is gone: 08 (connection
// exception), 57P01-57P03 (the administrator or a shutdown ended it, or the
// server cannot take connections now).
bool CodigoDeConexao(const QString& codigo) {
  return codigo.startsWith(QLatin1String("08")) || codigo == QLatin1String("57P01") ||
         codigo == QLatin1String("57P02") || codigo == QLatin1String("57P03");
}

// Opens the connection again; the driver's text of the failure when it cannot.
QString Reabre(QSqlDatabase& conexao, const QString& antes) {
  RegistraBanco(QStringLiteral("Conexão com o banco de dados perdida: ") + antes.trimmed() +
                QStringLiteral(". Abrindo-a novamente."));
  conexao.close();
  if (conexao.open()) {
    RegistraBanco(QStringLiteral("Conexão com o banco de dados aberta novamente."));
    return {};
  }
  const QString erro = conexao.lastError().text();
  RegistraBanco(QStringLiteral("A conexão com o banco de dados não pôde ser aberta novamente: ") + erro);
  return erro.isEmpty() ? QStringLiteral("-") : erro;
}

}  // namespace

PGconn* HandlePostgres(const QSqlDatabase& conexao) {
  QSqlDriver* driver = conexao.driver();
  if (!driver || !driver->isOpen()) return nullptr;
  const QVariant h = driver->handle();
  // The driver's handle of a PostgreSQL connection (named by its struct or its typedef).
  if (!h.isValid() || (qstrcmp(h.typeName(), "PGconn*") != 0 && qstrcmp(h.typeName(), "pg_conn*") != 0))
    return nullptr;
  return *static_cast<PGconn* const*>(h.constData());
}

TRegistroBanco DefineRegistroBanco(TRegistroBanco registro) { return std::exchange(Registro(), std::move(registro)); }

void RegistraBanco(const QString& texto) {
  // A copy: the writer may be replaced while it runs; a log that fails hides nothing.
  const TRegistroBanco r = Registro();
  if (!r) return;
  try {
    r(texto);
  } catch (...) {
  }
}

QString TextoSemConexao(const QString& causa) {
  const QString t = causa.toLower();
  QString motivo;
  if (t.contains(QLatin1String("connection refused")))
    motivo = QStringLiteral("o servidor recusou a conexão (o serviço do banco de dados está parado?).");
  else if (t.contains(QLatin1String("timeout expired")) || t.contains(QLatin1String("timed out")))
    motivo = QStringLiteral("o servidor não respondeu a tempo.");
  else if (t.contains(QLatin1String("could not translate host name")) || t.contains(QLatin1String("name or service")))
    motivo = QStringLiteral("o nome do servidor não foi encontrado na rede.");
  else if (t.contains(QLatin1String("password authentication failed")) || t.contains(QLatin1String("no password")))
    motivo = QStringLiteral("o servidor recusou o usuário ou a senha.");
  else if (t.contains(QLatin1String("the database system is starting up")) ||
           t.contains(QLatin1String("the database system is shutting down")) ||
           t.contains(QLatin1String("the database system is in recovery")))
    motivo = QStringLiteral("o serviço do banco de dados está sendo iniciado ou parado no servidor.");
  else if (t.contains(QLatin1String("terminating connection")) ||
           t.contains(QLatin1String("server closed the connection")) || t.contains(QLatin1String("no connection")) ||
           t.contains(QLatin1String("connection to server was lost")))
    motivo = QStringLiteral("a conexão foi encerrada pelo servidor.");
  else
    motivo = QStringLiteral("o servidor não está acessível.");
  return QStringLiteral("Sem conexão com o banco de dados: ") + motivo;
}

// A PostgreSQL connection whose driver closed itself: the driver does so when
// the server ends the connection under a statement, or when opening it again
// failed.
bool FechadaPeloDriver(const QSqlDatabase& conexao) {
  return conexao.isValid() && conexao.driverName() == QLatin1String("QPSQL") && conexao.driver() &&
         !conexao.driver()->isOpen() && !conexao.hostName().isEmpty();
}

void GaranteConexao(QSqlDatabase conexao, bool em_transacao) {
  if (em_transacao) return;
  PGconn* pg = HandlePostgres(conexao);
  if (!pg) {
    if (!FechadaPeloDriver(conexao)) return;
    const QString erro = Reabre(conexao, conexao.lastError().text());
    if (!erro.isEmpty()) throw EDatabaseError(TextoSemConexao(erro), QString(), QString(), QStringLiteral("08006"));
    return;
  }
  if (PQstatus(pg) == CONNECTION_OK) {
    // A command in flight or a transaction opened outside the guards: not ours
    // to judge here.
    if (PQtransactionStatus(pg) != PQTRANS_IDLE) return;
    // What the server sent while the connection was idle is read without
    // waiting: the notice of its end, then its closed socket, show here before
    // anything is sent. An idle connection gets nothing, and nothing waits;
    // once something came (the server's last words), its close follows within
    // moments and is waited for a little. A bound on the reads: an idle server
    // sends little.
    int espera = 0;
    for (int i = 0; i < 8 && PQstatus(pg) == CONNECTION_OK; ++i) {
      pollfd p{PQsocket(pg), POLLIN, 0};
      if (::poll(&p, 1, espera) <= 0) break;
      if (PQconsumeInput(pg) != 1) break;
      espera = 200;
    }
    if (PQstatus(pg) == CONNECTION_OK) return;
  }
  const QString erro = Reabre(conexao, QString::fromUtf8(PQerrorMessage(pg)));
  if (!erro.isEmpty()) throw EDatabaseError(TextoSemConexao(erro), QString(), QString(), QStringLiteral("08006"));
}

bool ConexaoPerdida(const QSqlDatabase& conexao, const QSqlError& erro) {
  if (CodigoDeConexao(erro.nativeErrorCode())) return true;
  PGconn* pg = HandlePostgres(conexao);
  return pg ? PQstatus(pg) != CONNECTION_OK : FechadaPeloDriver(conexao);
}

void LancaConexaoPerdida(QSqlDatabase conexao, bool em_transacao, const QSqlError& erro, const QString& sql) {
  RegistraBanco(QStringLiteral("Falha de conexão em: ") + sql.simplified() + QStringLiteral(" | ") +
                erro.text().simplified());
  QString causa = erro.text();
  // Outside a transaction the next operation should find the connection open;
  // this one stays failed, its fate unknown (it may have run).
  if (!em_transacao) {
    PGconn* pg = HandlePostgres(conexao);
    if (pg ? PQstatus(pg) != CONNECTION_OK || CodigoDeConexao(erro.nativeErrorCode()) : FechadaPeloDriver(conexao)) {
      const QString reaberta = Reabre(conexao, causa);
      if (!reaberta.isEmpty()) causa = reaberta;
    }
  }
  throw EDatabaseError(TextoSemConexao(causa), QString(), QString(),
                       erro.nativeErrorCode().isEmpty() ? QStringLiteral("08006") : erro.nativeErrorCode());
}
