/*
 * Wraps one libpq connection so that failures surface as DbError and results as plain strings.
 * ConnInfo builds the text the constructor connects with; Exec sends parameterless scripts, while
 * QueryColumn binds values and QueryValue reduces its answer to one string. A constructed object
 * owns its connection until its destructor closes it.
 */
#include "PgConnection.h"

#include <libpq-fe.h>

#include <memory>

namespace quorvi::db {
namespace {

// Follows libpq's quoting rule: x'y becomes 'x\'y', and an empty value becomes '' so that it still
// counts as a value.
std::string Quote(const std::string& value) {
  std::string out = "'";
  for (char c : value) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

struct ResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

std::string Shorten(const std::string& sql) {
  return sql.size() > 300 ? sql.substr(0, 300) + "..." : sql;
}

}  // namespace

std::string ConnectionParams::ConnInfo() const {
  std::string s = "host=" + Quote(host) + " port=" + std::to_string(port) + " user=" + Quote(user) +
                  " dbname=" + Quote(database) + " connect_timeout=10";
  if (!password.empty()) s += " password=" + Quote(password);
  return s;
}

ConnectionParams ConnectionParams::WithDatabase(const std::string& name) const {
  ConnectionParams p = *this;
  p.database = name;
  return p;
}

PgConnection::PgConnection(const ConnectionParams& params) {
  conn_ = PQconnectdb(params.ConnInfo().c_str());
  if (PQstatus(conn_) != CONNECTION_OK) {
    // The message belongs to conn_ and is copied before PQfinish frees it; closing is done here
    // because a throwing constructor gets no destructor call.
    std::string message = PQerrorMessage(conn_);
    PQfinish(conn_);
    conn_ = nullptr;
    throw DbError("não foi possível conectar ao banco \"" + params.database + "\" em " +
                  params.host + ":" + std::to_string(params.port) + ": " + message);
  }
  // Notices (e.g. "relation already exists, skipping") are not errors for us.
  PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
}

PgConnection::~PgConnection() {
  if (conn_) PQfinish(conn_);
}

void PgConnection::Exec(const std::string& sql) {
  Result r(PQexec(conn_, sql.c_str()));
  auto status = PQresultStatus(r.get());
  // An empty query passes, so a script with only comments is no error.
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_EMPTY_QUERY)
    throw DbError(std::string(PQerrorMessage(conn_)) + "SQL: " + Shorten(sql));
}

std::vector<std::string> PgConnection::QueryColumn(const std::string& sql,
                                                   const std::vector<std::string>& params) {
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const auto& p : params) values.push_back(p.c_str());
  // The pointers in values borrow from params, which outlives the call. No types are given, so the
  // server infers them from the statement.
  Result r(PQexecParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr,
                        values.data(), nullptr, nullptr, 0));
  auto status = PQresultStatus(r.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    throw DbError(std::string(PQerrorMessage(conn_)) + "SQL: " + Shorten(sql));
  std::vector<std::string> out;
  int rows = PQntuples(r.get());
  out.reserve(rows);
  for (int i = 0; i < rows; ++i)
    out.emplace_back(PQgetisnull(r.get(), i, 0) ? "" : PQgetvalue(r.get(), i, 0));
  return out;
}

// No row, a null and an empty text all come back as "", so callers cannot tell them apart.
std::string PgConnection::QueryValue(const std::string& sql,
                                     const std::vector<std::string>& params) {
  auto column = QueryColumn(sql, params);
  return column.empty() ? std::string() : column.front();
}

std::string PgConnection::QuoteIdentifier(const std::string& name) {
  // The result carries its own double quotes and is libpq's memory, to be released with PQfreemem
  // after copying.
  char* quoted = PQescapeIdentifier(conn_, name.c_str(), name.size());
  if (!quoted) throw DbError(PQerrorMessage(conn_));
  std::string out = quoted;
  PQfreemem(quoted);
  return out;
}

}  // namespace quorvi::db
