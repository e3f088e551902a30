#pragma once
// A thin owner of one libpq connection, for the setup tool and the migrator.
// The program itself talks to the database through QtSql (core/Funcao_DB).

#include <stdexcept>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

namespace quorvi::db {

struct ConnectionParams {
  std::string host = "localhost";
  int port = 5432;
  std::string user = "postgres";
  std::string password;  // empty: libpq's own sources (PGPASSWORD, ~/.pgpass)
  std::string database = "quorvi";

  // libpq "keyword=value" text with every value quoted, so no value can add keywords.
  std::string ConnInfo() const;
  ConnectionParams WithDatabase(const std::string& name) const;
};

class DbError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PgConnection {
 public:
  explicit PgConnection(const ConnectionParams& params);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  // Runs one or more statements without parameters; throws DbError naming the SQL.
  void Exec(const std::string& sql);
  // Runs one statement with text parameters $1..$n; returns the first column of every row
  // ("" for NULL).
  std::vector<std::string> QueryColumn(const std::string& sql,
                                       const std::vector<std::string>& params = {});
  std::string QueryValue(const std::string& sql, const std::vector<std::string>& params = {});

  // An SQL identifier quoted for this server.
  std::string QuoteIdentifier(const std::string& name);

 private:
  pg_conn* conn_ = nullptr;
};

}  // namespace quorvi::db
