#include "TestDatabase.h"

#include <unistd.h>

#include <QSqlError>
#include <QStringList>
#include <atomic>
#include <cstdlib>
#include <stdexcept>

#include <libpq-fe.h>

#include "Migrator.h"

namespace quorvi::test {
namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v)
    throw std::runtime_error(std::string(name) +
                             " is not set: run the tests through scripts/test, which starts "
                             "the test PostgreSQL cluster");
  return v;
}

// Sends the drop and leaves without its answer: the server carries a statement
// it has read through to its commit even when the client has gone.
void DropWithoutWaiting(const std::string& name) {
  PGconn* c = PQconnectdb(TestDatabase::Server().ConnInfo().c_str());
  if (PQstatus(c) == CONNECTION_OK) {
    if (char* quoted = PQescapeIdentifier(c, name.c_str(), name.size())) {
      const std::string sql = std::string("drop database if exists ") + quoted + " with (force)";
      PQfreemem(quoted);
      if (PQsendQuery(c, sql.c_str()))
        while (PQflush(c) == 1) {
        }
    }
  }
  PQfinish(c);
}

bool Throwaway() {
  const char* v = std::getenv("QUORVI_TEST_PG_THROWAWAY");
  return v && *v && std::string(v) != "0";
}

// Builds the template database of the current migrations once; concurrent test
// processes wait for each other on an advisory lock of the server.
std::string EnsureTemplate() {
  static std::string cached;
  if (!cached.empty()) return cached;
  auto migrations = db::LoadMigrations();
  std::string name = "quorvi_tpl_" + db::MigrationsDigest(migrations);
  db::PgConnection admin(TestDatabase::Server());
  admin.Exec("select pg_advisory_lock(727001)");
  try {
    bool ready = !admin.QueryValue(
                           "select 1 from pg_database where datname = $1 and datistemplate",
                           {name})
                      .empty();
    if (!ready) {
      // A half-built template from an interrupted run is rebuilt.
      admin.Exec("drop database if exists " + admin.QuoteIdentifier(name));
      admin.Exec("create database " + admin.QuoteIdentifier(name) +
                 " template template0 encoding 'UTF8'");
      {
        db::PgConnection conn(TestDatabase::Server().WithDatabase(name));
        db::ApplyMigrations(conn, migrations);
      }
      admin.Exec("alter database " + admin.QuoteIdentifier(name) + " is_template true");
    }
  } catch (...) {
    admin.Exec("select pg_advisory_unlock(727001)");
    throw;
  }
  admin.Exec("select pg_advisory_unlock(727001)");
  cached = name;
  return cached;
}

}  // namespace

db::ConnectionParams TestDatabase::Server() {
  db::ConnectionParams p;
  p.host = Env("QUORVI_TEST_PGHOST");
  p.port = std::stoi(Env("QUORVI_TEST_PGPORT"));
  p.user = Env("QUORVI_TEST_PGUSER");
  p.database = "postgres";
  return p;
}

TestDatabase::TestDatabase() {
  static std::atomic<int> counter{0};
  std::string tpl = EnsureTemplate();
  name_ = "quorvi_t" + std::to_string(getpid()) + "_" + std::to_string(counter++);
  db::PgConnection admin(Server());
  admin.Exec("drop database if exists " + admin.QuoteIdentifier(name_));
  // FILE_COPY copies the template's files as they are; the default (WAL_LOG)
  // writes every block of it through the write-ahead log, several times slower,
  // and much slower still with many tests creating databases at once.
  admin.Exec("create database " + admin.QuoteIdentifier(name_) + " template " +
             admin.QuoteIdentifier(tpl) + " strategy file_copy");
}

TestDatabase::~TestDatabase() {
  try {
    exec_.reset();
    for (const QString& c : QSqlDatabase::connectionNames()) {
      QSqlDatabase db = QSqlDatabase::database(c, false);
      if (db.databaseName().toStdString() == name_) db.close();
    }
    // A drop waits for a checkpoint of the server. On the throwaway cluster of
    // scripts/test (QUORVI_TEST_PG_THROWAWAY) the test does not wait for it;
    // the drop still runs, so the cluster's disk does not fill with a copy of
    // the template per test.
    if (Throwaway()) {
      DropWithoutWaiting(name_);
      return;
    }
    db::PgConnection admin(Server());
    admin.Exec("drop database if exists " + admin.QuoteIdentifier(name_) + " with (force)");
  } catch (...) {
    // A database left behind dies with the throwaway cluster.
  }
}

QSqlDatabase TestDatabase::Open(const QString& connectionName) const { return OpenExisting(name_, connectionName); }

QSqlDatabase TestDatabase::OpenExisting(const std::string& database, const QString& connectionName) {
  auto p = Server().WithDatabase(database);
  QSqlDatabase db = QSqlDatabase::contains(connectionName)
                        ? QSqlDatabase::database(connectionName, false)
                        : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
  db.setHostName(QString::fromStdString(p.host));
  db.setPort(p.port);
  db.setUserName(QString::fromStdString(p.user));
  db.setDatabaseName(QString::fromStdString(p.database));
  db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
  if (!db.open())
    throw std::runtime_error("cannot open test database: " + db.lastError().text().toStdString());
  return db;
}

void TestDatabase::Exec(const std::string& sql) const {
  std::unique_lock<std::mutex> livre(execMutex_, std::try_to_lock);
  if (!livre.owns_lock()) {
    // Another thread's call is running, perhaps waiting on a lock the caller
    // holds: this one gets a connection of its own.
    db::PgConnection conn(Params());
    conn.Exec(sql);
    return;
  }
  if (!exec_) exec_ = std::make_unique<db::PgConnection>(Params());
  try {
    exec_->Exec(sql);
  } catch (...) {
    exec_.reset();
    throw;
  }
  // What the SQL left in the session (settings, temporary tables, advisory
  // locks, prepared statements, listens) goes with it. A transaction left open
  // makes the reset fail: the connection is closed, which rolls it back, as
  // closing a connection of the call's own did.
  try {
    exec_->Exec("discard all");
  } catch (...) {
    exec_.reset();
  }
}

}  // namespace quorvi::test
