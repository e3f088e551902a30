#pragma once
// A fresh database on the test cluster for one test, built from db/migrations and
// dropped at the end (on scripts/test's throwaway cluster the drop is sent and
// not waited for). scripts/test starts the cluster and exports
// QUORVI_TEST_PGHOST, QUORVI_TEST_PGPORT and QUORVI_TEST_PGUSER.
//
// The migrations are applied once per set of migration files into a template
// database; every TestDatabase is a copy of it, which takes a fraction of a second.

#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <mutex>
#include <string>

#include "PgConnection.h"

namespace quorvi::test {

class TestDatabase {
 public:
  TestDatabase();
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  // The server's parameters (database "postgres").
  static db::ConnectionParams Server();

  const std::string& Name() const { return name_; }
  db::ConnectionParams Params() const { return Server().WithDatabase(name_); }

  // A QtSql (QPSQL) connection to this database under the given connection name.
  // Numeric columns are read as doubles, as the program does.
  QSqlDatabase Open(const QString& connectionName = QStringLiteral("test")) const;
  // The same for a database another process of the test made (a child
  // station given its parent's database by name).
  static QSqlDatabase OpenExisting(const std::string& database, const QString& connectionName);

  // Runs SQL (one or more statements) through libpq, for fixtures, each call as
  // on a connection of its own: one connection serves the calls, its session
  // reset after each, since a connection per call cost a test with many fixture
  // rows seconds.
  void Exec(const std::string& sql) const;

 private:
  std::string name_;
  mutable std::mutex execMutex_;
  mutable std::unique_ptr<db::PgConnection> exec_;
};

}  // namespace quorvi::test
