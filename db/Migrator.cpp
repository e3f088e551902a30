/*
 * Brings a PostgreSQL database to its working state: creates it, runs the numbered SQL files,
 * loads plain SQL folders, fills in statistics and sets account passwords. LoadMigrations turns a
 * folder into an ordered list, which ApplyMigrations compares with the versions recorded in the
 * database, running the ones absent there. Database work goes through a PgConnection, whose
 * DbError carries failures to the caller. Functions that open a transaction close it themselves,
 * so they must not be called inside one.
 */
#include "Migrator.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace quorvi::db {
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DbError("não foi possível ler " + path.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Needs more than nine characters because "0001_.sql" has exactly nine and no name; the cast is
// there because isdigit is undefined for negative char values, which accented bytes can be.
bool IsMigrationName(const std::string& name) {
  return name.size() > 9 && std::isdigit(static_cast<unsigned char>(name[0])) &&
         std::isdigit(static_cast<unsigned char>(name[1])) &&
         std::isdigit(static_cast<unsigned char>(name[2])) &&
         std::isdigit(static_cast<unsigned char>(name[3])) && name[4] == '_' &&
         name.ends_with(".sql");
}

std::vector<fs::path> SqlFiles(const std::string& folder) {
  if (!fs::is_directory(folder)) throw DbError("pasta não encontrada: " + folder);
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().extension() == ".sql") files.push_back(entry.path());
  // directory_iterator gives no fixed order; the callers use the files in the order returned here.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::vector<Migration> LoadMigrations(const std::string& folder) {
  std::vector<Migration> out;
  std::set<std::string> numbers;
  for (const auto& path : SqlFiles(folder)) {
    std::string name = path.filename().string();
    if (!IsMigrationName(name)) continue;
    if (!numbers.insert(name.substr(0, 4)).second)
      throw DbError("duas migrações com o número " + name.substr(0, 4) + " em " + folder);
    out.push_back({name.substr(0, name.size() - 4), ReadFile(path)});
  }
  return out;
}

std::string MigrationsDigest(const std::vector<Migration>& migrations) {
  // FNV-1a 64: enough to tell one set of files from another, not a security digest.
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const std::string& s) {
    for (unsigned char c : s) {
      h ^= c;
      h *= 1099511628211ull;
    }
    // The closing 0xff, a byte UTF-8 text never contains, marks where each string ends: without it
    // "ab" + "c" and "a" + "bc" would give the same digest.
    h ^= 0xff;
    h *= 1099511628211ull;
  };
  for (const auto& m : migrations) {
    mix(m.version);
    mix(m.sql);
  }
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

int ApplyMigrations(PgConnection& conn, const std::vector<Migration>& migrations,
                    const Progress& progress) {
  conn.Exec(
      "create table if not exists schema_migrations ("
      " version text primary key,"
      " applied_at timestamptz not null default now())");
  auto done = conn.QueryColumn("select version from schema_migrations");
  std::set<std::string> applied(done.begin(), done.end());
  int count = 0;
  for (const auto& m : migrations) {
    // The test is by full name, not by highest number: 0003 still runs when 0004 is recorded, and
    // a renamed file runs again.
    if (applied.count(m.version)) continue;
    if (progress) progress(m.version);
    try {
      // The file and its record commit together, so neither can exist without the other. A file
      // must therefore hold no commit of its own, nor a statement PostgreSQL refuses inside a
      // transaction.
      conn.Exec("begin");
      conn.Exec(m.sql);
      conn.QueryColumn("insert into schema_migrations (version) values ($1)", {m.version});
      conn.Exec("commit");
    } catch (const DbError& e) {
      // A rollback that fails too, as on a lost connection, is swallowed so that the migration's
      // own error is the one reported.
      try {
        conn.Exec("rollback");
      } catch (const DbError&) {
      }
      throw DbError("migração " + m.version + " falhou: " + e.what());
    }
    ++count;
  }
  return count;
}

void RecordVersion(PgConnection& conn, const std::string& version) {
  // Only the newest row counts: returning from 1.1 to 1.0 adds a row although 1.0 is already in
  // the table.
  auto newest =
      conn.QueryValue("select versao from log_versao order by data_lancamento desc limit 1");
  if (newest == version) return;
  conn.QueryColumn("insert into log_versao (versao, data_lancamento) values ($1, now())",
                   {version});
}

bool CreateDatabaseIfMissing(const ConnectionParams& server, const std::string& name,
                             const std::string& templateName) {
  PgConnection admin(server.WithDatabase("postgres"));
  if (!admin.QueryValue("select 1 from pg_database where datname = $1", {name}).empty())
    return false;
  // Names cannot be bound as parameters, so they are quoted; quoting also keeps letter case,
  // matching the datname comparison above.
  admin.Exec("create database " + admin.QuoteIdentifier(name) + " template " +
             admin.QuoteIdentifier(templateName) + " encoding 'UTF8'");
  return true;
}

void LoadSqlFolder(PgConnection& conn, const std::string& folder) {
  // A missing folder is accepted here, whereas SqlFiles would throw.
  if (!fs::is_directory(folder)) return;
  conn.Exec("begin");
  try {
    for (const auto& path : SqlFiles(folder)) conn.Exec(ReadFile(path));
    conn.Exec("commit");
  } catch (const DbError&) {
    try {
      conn.Exec("rollback");
    } catch (const DbError&) {
    }
    throw;
  }
}

int AnalyseTablesWithoutStatistics(PgConnection& conn) {
  // A table's statistics are its rows of pg_stats, written by each analyse of a
  // table with rows. reltuples tells nothing here: pg_restore builds the indexes
  // after loading the data, and an index build sets reltuples. A table analysed
  // when it held only dead rows has no statistics and reltuples 0: it is left.
  const std::vector<std::string> tabelas = conn.QueryColumn(
      "select c.oid::regclass::text from pg_class c join pg_namespace n on n.oid = c.relnamespace"
      " where n.nspname = current_schema() and c.relkind in ('r', 'p') and c.reltuples <> 0"
      " and pg_relation_size(c.oid) > 0"
      " and not exists (select 1 from pg_stats s where s.schemaname = n.nspname and s.tablename = c.relname)"
      " order by 1");
  // The regclass text comes already quoted and schema-qualified where needed, so it can be joined
  // to the statement.
  for (const std::string& t : tabelas) conn.Exec("analyze " + t);
  return static_cast<int>(tabelas.size());
}

bool AdminNeedsPassword(PgConnection& conn) {
  return conn.QueryValue(
             "select count(*) from usuarios where upper(usu_003) = 'ADMIN' "
             "and coalesce(usu_004, '') <> ''") == "0";
}

void SetAdminPassword(PgConnection& conn, const std::string& passwordHash) {
  // AdminNeedsPassword takes an empty value as no password, so storing one would undo the purpose
  // of the call.
  if (passwordHash.empty()) throw DbError("SetAdminPassword: senha vazia");
  conn.Exec("begin");
  try {
    const std::string id = conn.QueryValue(
        "select usu_001 from usuarios where upper(usu_003) = 'ADMIN'");
    if (id.empty()) {
      // Every right the users table knows, whatever migrations added since.
      const auto rights = conn.QueryColumn(
          "select column_name from information_schema.columns "
          "where table_schema = current_schema() and table_name = 'usuarios' "
          "and data_type = 'boolean' and column_name like 'b\\_%' order by ordinal_position");
      // The lists grow together, one "true" per column; both start with a comma because they
      // follow fixed columns and values.
      std::string cols, vals;
      for (const auto& r : rights) {
        cols += ", " + r;
        vals += ", true";
      }
      conn.QueryValue(
          "insert into usuarios (usu_001, usu_002, usu_003, usu_004, sit_001, dat_001_1" + cols +
              ") values ((select coalesce(max(usu_001), 0) + 1 from usuarios), 'ADMINISTRADOR', "
              "'ADMIN', $1, 4, localtimestamp" + vals + ") returning usu_001",
          {passwordHash});
    } else {
      conn.QueryValue("update usuarios set usu_004 = $1 where usu_001 = $2::integer returning usu_001",
                      {passwordHash, id});
    }
    conn.Exec("commit");
  } catch (...) {
    conn.Exec("rollback");
    throw;
  }
}

// The returned usu_001 is the answer: an update that matched no row returns none, which QueryValue
// gives as an empty string.
bool SetUserPassword(PgConnection& conn, const std::string& login, const std::string& passwordHash) {
  if (passwordHash.empty()) throw DbError("SetUserPassword: senha vazia");
  // One statement: the row is found and changed under the same lock.
  return !conn.QueryValue("update usuarios set usu_004 = $1 where upper(usu_003) = upper($2)"
                          " and sit_001 = 4 and dat_001_3 is null returning usu_001",
                          {passwordHash, login})
              .empty();
}

}  // namespace quorvi::db
