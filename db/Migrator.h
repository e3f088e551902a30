#pragma once
// Applies the numbered SQL files of db/migrations in order, each inside its own
// transaction, and remembers which ones ran in the table schema_migrations.
// A landed migration is never edited: a change is a new file.

#include <functional>
#include <string>
#include <vector>

#include "PgConnection.h"

namespace quorvi::db {

struct Migration {
  std::string version;  // the file name without ".sql", e.g. "0001_base"
  std::string sql;
};

// Every "NNNN_*.sql" file of the folder, ordered by name. Throws DbError when the
// folder is missing or two files share a number.
std::vector<Migration> LoadMigrations(const std::string& folder = QUORVI_MIGRATIONS_DIR);

// A short digest of the migrations' names and texts: tells whether a database built
// from them earlier is still current (the tests' template database uses it).
std::string MigrationsDigest(const std::vector<Migration>& migrations);

using Progress = std::function<void(const std::string& version)>;

// Applies the migrations not yet recorded; returns how many ran. A failing file is
// rolled back whole and reported with its name; those before it stay applied.
int ApplyMigrations(PgConnection& conn, const std::vector<Migration>& migrations,
                    const Progress& progress = {});

// Records the program version in log_versao unless the newest row already holds it.
void RecordVersion(PgConnection& conn, const std::string& version);

// Creates the database when it does not exist; returns true when it was created.
bool CreateDatabaseIfMissing(const ConnectionParams& server, const std::string& name,
                             const std::string& templateName = "template0");

// Runs every *.sql file of a folder, ordered by name, in one transaction (demo data).
void LoadSqlFolder(PgConnection& conn, const std::string& folder);

// Analyses every table of the schema that holds rows but was never analysed: a
// restored dump comes without statistics, and autovacuum never analyses a table
// of under fifty rows. Returns the tables analysed.
int AnalyseTablesWithoutStatistics(PgConnection& conn);

// Whether the database lacks a usable ADMIN account: no user ADMIN, or one whose
// password is empty (the first-login flow of the demo house).
bool AdminNeedsPassword(PgConnection& conn);

// Gives ADMIN the password hash (users.usu_004): creates the user ADMIN
// ("ADMINISTRADOR", active, every right) when missing. The hash is made by the
// caller (core's password hashing); a password in clear never reaches this.
void SetAdminPassword(PgConnection& conn, const std::string& passwordHash);
// Stores `passwordHash` as the password of the active user whose login is
// `login` (letter case ignored); false when there is no such user.
bool SetUserPassword(PgConnection& conn, const std::string& login, const std::string& passwordHash);

}  // namespace quorvi::db
