// Statements prepared once per connection: a value binds, converts and fails
// exactly as through a query that prepares its own statement (QtSql's prepare,
// what every query did before), and a connection that is reset, a rolled-back
// transaction or a table changed under a kept statement break nothing.
#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <limits>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "Transacao.h"
#include "uConsultasPreparadas.h"

namespace {

class ConsultasPreparadas : public ::testing::Test {
 protected:
  void SetUp() override {
    db = tdb.Open(QStringLiteral("conexao_preparadas"));
    DefineConexaoPrincipal(db);
    tdb.Exec("create table t (id integer primary key, nome varchar(20), valor numeric(12,2), quando timestamp,"
             " dia date, ativo boolean);"
             "insert into t values (1, 'um', 1.50, '2026-01-02 03:04:05', '2026-01-02', true);");
  }
  void TearDown() override { DefineConexaoPrincipal(QSqlDatabase()); }

  // How often the server has run the statement of this text on our connection.
  int Execucoes(const QString& trecho) {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select count(*), coalesce(sum(generic_plans + custom_plans), 0)"
                             " from pg_prepared_statements where statement like ?"));
    q.bindValue(0, QStringLiteral("%") + trecho + QStringLiteral("%"));
    EXPECT_TRUE(q.exec() && q.next()) << q.lastError().text().toStdString();
    EXPECT_LE(q.value(0).toInt(), 1) << "one statement per text";
    return q.value(1).toInt();
  }

  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
};

struct Caso {
  const char* sql;  // with "?" for the value
  QVariant valor;
};

// An error's text and code. The server names and quotes the statement, whose
// name is another on every run: the name and the quoted line are left out.
QString Erro(const QSqlError& e) {
  QString t = e.text();
  t.replace(QRegularExpression(QStringLiteral("(qpsqlpstmt|quorvi)_\\w+")), QStringLiteral("<nome>"));
  t.replace(QRegularExpression(QStringLiteral("LINE 1: [^\n]*\n *\\^\n")), QString());
  return QStringLiteral("erro[%1] %2").arg(e.nativeErrorCode(), t);
}

// What a statement gave: the error, or each column's type and value.
QString Resultado(QSqlQuery& q, bool ok) {
  if (!ok) return Erro(q.lastError());
  QString r;
  if (!q.first()) return QStringLiteral("sem linhas");
  for (int i = 0; i < q.record().count(); ++i) {
    const QVariant v = q.value(i);
    r += QStringLiteral("%1:%2:%3;").arg(QString::fromLatin1(v.metaType().name()),
                                          v.isNull() ? QStringLiteral("NULL") : v.toString(),
                                          QString::number(v.toDouble(), 'g', 17));
  }
  return r;
}

QString PeloPreparoDoQt(QSqlDatabase db, const QString& sql, const QVariant& valor) {
  QSqlQuery q(db);
  q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
  bool ok = q.prepare(sql);
  if (ok) {
    for (int i = 0; i < sql.count(u'?'); ++i) q.bindValue(i, valor);
    ok = q.exec();
  }
  return Resultado(q, ok);
}

QString PelaConsultaGuardada(QSqlDatabase db, const QString& sql, const QVariant& valor) {
  QSqlQuery q(db);
  q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
  QVariantList valores;
  for (int i = 0; i < sql.count(u'?'); ++i) valores << valor;
  const QSqlError e = ExecutaPreparada(q, db, sql, valores);
  if (e.isValid()) return Erro(e);
  return Resultado(q, true);
}

TEST_F(ConsultasPreparadas, EveryValueBindsConvertsAndFailsAsThroughItsOwnPrepare) {
  const QDateTime agora(QDate(2026, 12, 18), QTime(6, 50, 43, 120));
  const Caso casos[] = {
      {"select ? as v", QVariant()},
      {"select ? as v", QVariant(QString())},
      {"select ? as v", QVariant(QString(""))},
      {"select ? as v", QString("O'Brien \\ ção ' \" ?")},
      {"select ? as v", 42},
      {"select ? as v", qlonglong(1) << 40},
      {"select ? as v", 0.1},
      {"select ? as v", 1e20},
      {"select ? as v", std::numeric_limits<double>::quiet_NaN()},
      {"select ? as v", true},
      {"select ? as v", QDate(2026, 2, 3)},
      {"select ? as v", QDate()},
      {"select ? as v", agora},
      {"select ? as v", QDateTime()},
      {"select ? as v", QTime(10, 30)},
      {"select ? as v", QByteArray("bytes")},
      {"select cast(? as integer) as v", QString("12")},
      {"select cast(? as integer) as v", 12.7},
      {"select cast(? as integer) as v", QString("doze")},
      {"select ?::numeric(10,2) + 1 as v", 1.005},
      {"select ?::timestamp as v, ?::date as d", agora},
      {"select coalesce(?, 0) as v", QVariant()},
      {"select ? = 1 as v", true},
      {"select ? || '?' as v, '?' as w", QString("a")},
      {"select nome, valor, quando, dia, ativo from t where id = ?", 1},
      {"select id from t where quando < ?", agora},
      {"select id from t where ativo = ?", QString("S")},
      {"select inexistente from t where id = ?", 1},
      {"insert into t (id, nome) values (1, ?)", QString("repetido")},
      {"insert into t (id, nome) values (2, ?)", QString("longo demais para a coluna")},
  };
  for (const Caso& c : casos) {
    const QString sql = QString::fromUtf8(c.sql);
    const QString esperado = PeloPreparoDoQt(db, sql, c.valor);
    // The first run prepares the statement, the second finds it kept.
    EXPECT_EQ(PelaConsultaGuardada(db, sql, c.valor).toStdString(), esperado.toStdString()) << c.sql << " " << c.valor.typeName();
    EXPECT_EQ(PelaConsultaGuardada(db, sql, c.valor).toStdString(), esperado.toStdString()) << c.sql << " (guardada)";
  }
}

TEST_F(ConsultasPreparadas, OneStatementPerTextServesEveryQueryOfTheConnection) {
  const QString sql = QStringLiteral("select nome from t where id = :id");
  for (int i = 0; i < 3; ++i) {
    TQuery q;
    ASSERT_TRUE(AbreSQL(q, sql, {1}));
    EXPECT_EQ(q.Fields(0).AsString(), "um");
  }
  // A second query of the same text open while the first still reads its rows.
  TQuery a, b;
  AbreSQL(a, sql, {1});
  EXPECT_FALSE(AbreSQL(b, sql, {2}));
  EXPECT_EQ(a.Fields(0).AsString(), "um");
  EXPECT_EQ(Execucoes("select nome from t where id = $1"), 5);

  // Rows written one by one run one statement again and again.
  for (int id = 10; id < 14; ++id)
    ASSERT_EQ(ExecutaSQLParametros("insert into t (id, nome) values (:id, :nome)", {id, QString::number(id)}), 1);
  EXPECT_EQ(Execucoes("insert into t (id, nome) values ($1, $2)"), 4);
}

TEST_F(ConsultasPreparadas, AConnectionOpenedAgainPreparesAfresh) {
  const QString sql = QStringLiteral("select nome from t where id = :id");
  {
    TQuery q(db);
    ASSERT_TRUE(AbreSQL(q, sql, {1}));
    q.Close();
    ASSERT_EQ(ConsultasPreparadasDaConexao(db), 1);
    // Closed and opened again under the same name: the server has none of the
    // statements of the old session, inside a transaction as well.
    db.close();
    ASSERT_TRUE(db.open());
    TransacaoBanco transacao(db);
    ASSERT_TRUE(AbreSQL(q, sql, {1}));
    EXPECT_EQ(q.Fields(0).AsString(), "um");
    EXPECT_EQ(ExecutaSQLParametros(db, "update t set nome = :nome where id = :id", {QString("um!"), 1}), 1);
    transacao.Commit();
  }
  EXPECT_EQ(Execucoes("select nome from t where id = $1"), 1);

  // A connection of that name made anew (another driver) likewise.
  DefineConexaoPrincipal(QSqlDatabase());
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("conexao_preparadas"));
  db = tdb.Open(QStringLiteral("conexao_preparadas"));
  TQuery r(db);
  ASSERT_TRUE(AbreSQL(r, sql, {1}));
  EXPECT_EQ(r.Fields(0).AsString(), "um!");
}

TEST_F(ConsultasPreparadas, TransactionsThatFailOrRollBackLeaveTheStatementsUsable) {
  const QString insere = QStringLiteral("insert into t (id, nome) values (:id, :nome)");
  {
    TransacaoBanco transacao(db);
    ExecutaSQLParametros(db, insere, {5, QString("cinco")});
    // Prepared inside the transaction, then rolled back with it.
    TQuery q(db);
    AbreSQL(q, "select count(*) from t where nome = :nome", {QString("cinco")});
    EXPECT_EQ(q.Fields(0).AsInteger(), 1);
  }
  {
    TransacaoBanco transacao(db);
    // A duplicate key fails the transaction; the statements stay the connection's.
    GravadorMensagens msgs;
    EXPECT_THROW(ExecutaSQLParametros(db, insere, {1, QString("repetido")}), EDatabaseError);
    TQuery q(db);
    EXPECT_THROW(AbreSQL(q, "select count(*) from t where nome = :nome", {QString("x")}), EDatabaseError);
  }
  EXPECT_EQ(ExecutaSQLParametros(db, insere, {6, QString("seis")}), 1);
  TQuery q(db);
  AbreSQL(q, "select count(*) from t where nome = :nome", {QString("cinco")});
  EXPECT_EQ(q.Fields(0).AsInteger(), 0);
  AbreSQL(q, "select count(*) from t where nome = :nome", {QString("seis")});
  EXPECT_EQ(q.Fields(0).AsInteger(), 1);
}

TEST_F(ConsultasPreparadas, ATableChangedUnderAKeptStatementGivesItsNewColumns) {
  const QString sql = QStringLiteral("select * from t where id = :id");
  TQuery q(db);
  ASSERT_TRUE(AbreSQL(q, sql, {1}));
  EXPECT_EQ(q.FieldCount(), 6);
  q.Close();
  tdb.Exec("alter table t add column extra integer default 7");
  ASSERT_TRUE(AbreSQL(q, sql, {1}));
  EXPECT_EQ(q.FieldCount(), 7);
  EXPECT_EQ(q.FieldByName("extra").AsInteger(), 7);
}

}  // namespace
