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
// those tables, once.
TEST(Migrations, TablesWithRowsAndNoStatisticsAreAnalysedOnce) {
  test::TestDatabase tdb;
  db::PgConnection conn(tdb.Params());
  conn.Exec("create table t_restaurada (a int); insert into t_restaurada select generate_series(1, 30);"
            "create table t_vazia (a int);");
  EXPECT_GE(db::AnalyseTablesWithoutStatistics(conn), 1);
  EXPECT_EQ(conn.QueryValue("select reltuples::int from pg_class where relname = 't_restaurada'"), "30");
  EXPECT_EQ(conn.QueryValue("select reltuples::int from pg_class where relname = 't_vazia'"), "-1");
  EXPECT_EQ(db::AnalyseTablesWithoutStatistics(conn), 0);
}

TEST(ConnectionParams, ValuesCannotAddKeywords) {
  db::ConnectionParams p;
  p.password = "x' host='evil";
  EXPECT_NE(p.ConnInfo().find("password='x\\' host=\\'evil'"), std::string::npos);
}
