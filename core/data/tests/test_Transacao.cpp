// The transaction guard: rollback unless committed, nesting that joins the outer
// transaction, and errors that name the statement.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "Transacao.h"
#include "TestDatabase.h"

namespace {

class Transacao : public ::testing::Test {
 protected:
  void SetUp() override {
    db = tdb.Open(QStringLiteral("conexao_tr"));
    DefineConexaoPrincipal(db);
    tdb.Exec("create table estoque (id integer primary key, qtd numeric(12,3) not null);"
             "insert into estoque values (1, 10);");
  }
  void TearDown() override { DefineConexaoPrincipal(QSqlDatabase()); }

  // Read through a second session: only committed data is seen there.
  double QtdVistaDeFora() {
    QSqlDatabase outra = tdb.Open(QStringLiteral("conexao_tr_fora"));
    QSqlQuery q(outra);
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    EXPECT_TRUE(q.exec("select qtd from estoque where id = 1") && q.next());
    return q.value(0).toDouble();
  }

  // A routine with its own guard (a stock movement) that a caller may wrap.
  static void Movimenta(double qtd, bool falha) {
    TransacaoBanco t;
    ExecutaSQLParametros("update estoque set qtd = qtd - :Q where id = 1", QVariant(qtd));
    if (falha) throw Exception("falhou no meio");
    t.Commit();
  }

  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
};

TEST_F(Transacao, CommitKeepsAndLeavingWithoutCommitRollsBack) {
  {
    TransacaoBanco t;
    EXPECT_TRUE(t.Externa());
    ExecutaSQL("update estoque set qtd = 4 where id = 1");
    EXPECT_DOUBLE_EQ(QtdVistaDeFora(), 10);  // not yet committed
    t.Commit();
  }
  EXPECT_DOUBLE_EQ(QtdVistaDeFora(), 4);
  EXPECT_FALSE(TransacaoBanco::Ativa(db));

  EXPECT_THROW(Movimenta(1, true), Exception);
  EXPECT_DOUBLE_EQ(QtdVistaDeFora(), 4);
  // Autocommit is back after the guard.
  ExecutaSQL("update estoque set qtd = 5 where id = 1");
  EXPECT_DOUBLE_EQ(QtdVistaDeFora(), 5);
}

TEST_F(Transacao, AnInnerGuardJoinsTheOuterTransaction) {
  {
    TransacaoBanco venda;
    Movimenta(2, false);  // its Commit must not commit the sale's transaction
    EXPECT_TRUE(TransacaoBanco::Ativa(db));
    EXPECT_DOUBLE_EQ(QtdVistaDeFora(), 10);
    // leaving without Commit: the joined movement goes too
  }
  EXPECT_DOUBLE_EQ(QtdVistaDeFora(), 10);

  {
    TransacaoBanco venda;
    Movimenta(2, false);
    Movimenta(3, false);
    venda.Commit();
  }
  EXPECT_DOUBLE_EQ(QtdVistaDeFora(), 5);
}

TEST_F(Transacao, AFailedInnerPartCannotBeCommittedByTheOuterGuard) {
  TransacaoBanco venda;
  ExecutaSQL("update estoque set qtd = 1 where id = 1");
  try {
    Movimenta(2, true);
  } catch (const Exception&) {
    // a caller that swallows the failure and goes on
  }
  EXPECT_THROW(venda.Commit(), EDatabaseError);
  EXPECT_DOUBLE_EQ(QtdVistaDeFora(), 10);
}

TEST_F(Transacao, ADatabaseErrorNamesTheStatementAndItsParameters) {
  GravadorMensagens msgs;
  TransacaoBanco t;
  try {
    ExecutaSQLParametros("insert into estoque (id, qtd) values (:ID, :QTD)",
                         QVariantList{1, 3.5});
    FAIL() << "duplicate key accepted";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.SQL(), "insert into estoque (id, qtd) values (:ID, :QTD)");
    EXPECT_EQ(e.Parametros(), "ID : 1\r\nQTD : 3,5\r\n");
    const QString texto = QString::fromStdString(e.what());
    EXPECT_TRUE(texto.contains("insert into estoque")) << texto.toStdString();
    // The values stay out of the text a box shows (the log keeps them).
    EXPECT_FALSE(texto.contains("QTD : 3,5")) << texto.toStdString();
  }
  // The server aborted the transaction: COMMIT must not report success.
  EXPECT_THROW(t.Commit(), EDatabaseError);
  EXPECT_DOUBLE_EQ(QtdVistaDeFora(), 10);
}

}  // namespace

namespace {

// A two-step commit keeps its first guard in scope after committing it; the
// guard of the second step must be a transaction of its own, not a join of one
// that has ended (its writes would each commit alone, and a failure halfway
// would keep half of them).
TEST_F(Transacao, AGuardAfterACommittedOneInScopeIsATransactionOfItsOwn) {
  TransacaoBanco primeira;
  ExecutaSQL("update estoque set qtd = 9 where id = 1");
  primeira.Commit();
  EXPECT_FALSE(TransacaoBanco::Ativa(db));
  EXPECT_THROW(Movimenta(3, true), Exception);
  EXPECT_DOUBLE_EQ(QtdVistaDeFora(), 9);
  {
    TransacaoBanco segunda;
    EXPECT_TRUE(segunda.Externa());
    Movimenta(2, false);  // joins the second one
    EXPECT_DOUBLE_EQ(QtdVistaDeFora(), 9);
    segunda.Commit();
  }
  EXPECT_DOUBLE_EQ(QtdVistaDeFora(), 7);
}

}  // namespace
