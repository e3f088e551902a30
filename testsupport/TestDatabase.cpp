#include "TestDatabase.h"

#include <unistd.h>

#include <QSqlError>
#include <QStringList>
#include <atomic>
#include <cstdlib>
#include <stdexcept>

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
    for (const QString& c : QSqlDatabase::connectionNames()) {
      QSqlDatabase db = QSqlDatabase::database(c, false);
      if (db.databaseName().toStdString() == name_) db.close();
    }
    // On a cluster that goes away after the run (scripts/test sets
    // QUORVI_TEST_PG_THROWAWAY) the drop, a checkpoint of the server, is time
    // lost; on a server that stays the databases would pile up.
    if (Throwaway()) return;
    db::PgConnection admin(Server());
    admin.Exec("drop database if exists " + admin.QuoteIdentifier(name_) + " with (force)");
  } catch (...) {
    // A database left behind dies with the throwaway cluster.
  }
}

QSqlDatabase TestDatabase::Open(const QString& connectionName) const {
  auto p = Params();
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
  db::PgConnection conn(Params());
  conn.Exec(sql);
}

}  // namespace quorvi::test
