// The migrations apply in order to an empty database, record themselves, and a
// second run is a no-op.
#include <gtest/gtest.h>

#include "Migrator.h"
#include "TestDatabase.h"

using namespace quorvi;

TEST(Migrations, ApplyToEmptyDatabaseThenNoOp) {
  auto server = test::TestDatabase::Server();
  std::string name = "quorvi_empty_" + std::to_string(getpid());
  {
    db::PgConnection admin(server);
    admin.Exec("drop database if exists " + name);
  }
  ASSERT_TRUE(db::CreateDatabaseIfMissing(server, name));
  EXPECT_FALSE(db::CreateDatabaseIfMissing(server, name));
  {
    db::PgConnection conn(server.WithDatabase(name));
    auto migrations = db::LoadMigrations();
    ASSERT_FALSE(migrations.empty());
    EXPECT_EQ(migrations.front().version, "0001_base");
    EXPECT_EQ(db::ApplyMigrations(conn, migrations), static_cast<int>(migrations.size()));
    EXPECT_EQ(db::ApplyMigrations(conn, migrations), 0);
    EXPECT_EQ(conn.QueryValue("select count(*) from schema_migrations"),
              std::to_string(migrations.size()));

    db::RecordVersion(conn, "1.0.0.0");
    db::RecordVersion(conn, "1.0.0.0");
    EXPECT_EQ(conn.QueryValue("select count(*) from log_versao"), "1");
  }
  db::PgConnection admin(server);
  admin.Exec("drop database " + name + " with (force)");
}

TEST(Migrations, FailingFileIsRolledBackAndNamed) {
  test::TestDatabase tdb;
  db::PgConnection conn(tdb.Params());
  std::vector<db::Migration> extra = {
      {"9001_ok", "create table t_ok (a int);"},
      {"9002_bad", "create table t_half (a int); select * from no_such_table;"}};
  try {
    db::ApplyMigrations(conn, extra);
    FAIL() << "expected a failure";
  } catch (const db::DbError& e) {
    EXPECT_NE(std::string(e.what()).find("9002_bad"), std::string::npos);
  }
  EXPECT_EQ(conn.QueryValue("select count(*) from schema_migrations where version like '900%'"),
            "1");
  EXPECT_EQ(conn.QueryValue("select to_regclass('t_half')::text"), "");
  EXPECT_EQ(conn.QueryValue("select to_regclass('t_ok')::text"), "t_ok");
}

// A database set up without the demo gets an ADMIN with a password, never an
// account whose first login sets one.
TEST(Migrations, AdminGetsThePasswordHashOfTheSetup) {
  test::TestDatabase tdb;
  db::PgConnection conn(tdb.Params());
  EXPECT_TRUE(db::AdminNeedsPassword(conn));  // no ADMIN at all
  db::SetAdminPassword(conn, "$argon2id$primeira");
  EXPECT_FALSE(db::AdminNeedsPassword(conn));
  EXPECT_EQ(conn.QueryValue("select usu_004 || '/' || sit_001 || '/' || b_acesso_usuarios::text "
                            "from usuarios where usu_003 = 'ADMIN'"),
            "$argon2id$primeira/4/true");

  // An ADMIN left without a password (the demo's) gets it; nobody else is touched.
  conn.Exec("update usuarios set usu_004 = '' where usu_003 = 'ADMIN';"
            "insert into usuarios (usu_001, usu_002, usu_003, usu_004, sit_001) "
            "values (9, 'Maria', 'maria', 'x', 4)");
  EXPECT_TRUE(db::AdminNeedsPassword(conn));
  db::SetAdminPassword(conn, "$argon2id$segunda");
  EXPECT_EQ(conn.QueryValue("select string_agg(usu_003 || '=' || usu_004, ',' order by usu_001) "
                            "from usuarios"),
            "ADMIN=$argon2id$segunda,maria=x");
  EXPECT_THROW(db::SetAdminPassword(conn, ""), db::DbError);
}

// A restored dump has rows and no statistics: the set-up tool analyses exactly
// those tables, once. pg_restore loads a table and then builds its indexes, and
// an index build sets the row count the planner reads, so that count is no sign
// of statistics.
TEST(Migrations, TablesWithRowsAndNoStatisticsAreAnalysedOnce) {
  test::TestDatabase tdb;
  db::PgConnection conn(tdb.Params());
  conn.Exec("create table t_restaurada (a int, b text);"
            "insert into t_restaurada select g, 'linha ' || g from generate_series(1, 30) g;"
            "create index t_restaurada_a on t_restaurada (a);"
            "create table t_sem_indice (a int); insert into t_sem_indice select generate_series(1, 30);"
            "create table t_vazia (a int); create index t_vazia_a on t_vazia (a);"
            "create table t_analisada (a int); insert into t_analisada select generate_series(1, 30);"
            "analyze t_analisada;");
  ASSERT_EQ(conn.QueryValue("select reltuples::int from pg_class where relname = 't_restaurada'"), "30");
  const std::string estatisticas =
      "select string_agg(tablename || '.' || attname, ',' order by tablename, attname) from pg_stats"
      " where schemaname = current_schema() and tablename like 't\\_%'";
  EXPECT_EQ(conn.QueryValue(estatisticas), "t_analisada.a");
  EXPECT_GE(db::AnalyseTablesWithoutStatistics(conn), 2);
  EXPECT_EQ(conn.QueryValue(estatisticas), "t_analisada.a,t_restaurada.a,t_restaurada.b,t_sem_indice.a");
  EXPECT_EQ(conn.QueryValue("select reltuples::int from pg_class where relname = 't_sem_indice'"), "30");
  EXPECT_EQ(db::AnalyseTablesWithoutStatistics(conn), 0);
}

TEST(ConnectionParams, ValuesCannotAddKeywords) {
  db::ConnectionParams p;
  p.password = "x' host='evil";
  EXPECT_NE(p.ConnInfo().find("password='x\\' host=\\'evil'"), std::string::npos);
}
