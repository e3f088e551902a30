// The number allocator against a real PostgreSQL: two stations, each on its own
// connection and thread, number rows at the same time; the counter of a trigger-
// numbered table; a rolled-back number given back.
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>

#include <atomic>
#include <string>
#include <thread>

#include "Funcao_DB.h"
#include "TestDatabase.h"
#include "Transacao.h"
#include "uNumerador.h"

namespace {

// Runs the number allocator against a test database in which a small receipt table stands for a
// numbered table. SetUp makes the connection the main one and seeds two rows: receipt 40 of
// company 1 with a fiscal type, and receipt 7 of company 2 without one. The tests then take
// numbers through ProximoNumero, or let the database number or refuse rows, and read the outcome
// back with Conta. TearDown drops the copies of the connection before removing it by name, as Qt
// requires.
class Numerador : public ::testing::Test {
 protected:
  void SetUp() override {
    db = tdb.Open(QStringLiteral("conexao_numerador"));
    DefineConexaoPrincipal(db);
    tdb.Exec(
        "create table recibo (emp_001 integer, numero integer, estacao text, tipofiscal text);"
        "insert into recibo values (1, 40, 'antiga', 'NFCE'), (2, 7, 'antiga', null);");
  }
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_numerador"));
  }
  int Conta(const std::string& sql) {
    // Starts at -1, which no count can be, so a look-up that sets nothing cannot pass for a
    // result.
    int n = -1;
    BuscaInteiro(n, QString::fromStdString(sql));
    return n;
  }

  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
};

// The filter is part of the sequence: receipt 40 carries a fiscal type and falls outside it, so
// company 1 starts at 1.
const TColunaNumerada kRecibo{"recibo", "numero", "emp_001", "tipofiscal is null"};

TEST_F(Numerador, TwoStationsNumberAThousandRowsWithoutGapOrDuplicate) {
  constexpr int kPorEstacao = 500;
  std::atomic<int> falhas{0};
  auto estacao = [&](const QString& nome) {
    {
      // Opened inside the thread, because Qt allows a connection to be used only by the thread
      // that created it. The enclosing block destroys it before removeDatabase runs.
      QSqlDatabase c = tdb.Open(nome);
      try {
        for (int i = 0; i < kPorEstacao; ++i) {
          // The sale closing's pattern: number and row in one transaction.
          TransacaoBanco t(c);
          // The number is taken on the same connection as the insert. If the insert fails, both
          // are rolled back together and no gap remains.
          const int n = ProximoNumero(kRecibo, 1, c);
          TQuery ins(c);
          ins.SetSQL("insert into recibo (emp_001, numero, estacao) values (1, :N, :E)");
          ins.ParamByName("N").Value = n;
          ins.ParamByName("E").Value = nome;
          ins.ExecSQL();
          t.Commit();
        }
      } catch (const std::exception& e) {
        // An exception that left a thread's function would end the whole program, so it is turned
        // into a test failure here.
        ADD_FAILURE() << nome.toStdString() << ": " << e.what();
        ++falhas;
      }
    }
    QSqlDatabase::removeDatabase(nome);
  };
  std::thread a(estacao, QStringLiteral("estacao_a"));
  std::thread b(estacao, QStringLiteral("estacao_b"));
  a.join();
  b.join();
  ASSERT_EQ(falhas, 0);

  const char* sel = "from recibo where emp_001 = 1 and tipofiscal is null";
  // 1000 rows, 1000 distinct numbers, lowest 1 and highest 1000: together these leave no room for
  // a gap or a duplicate.
  EXPECT_EQ(Conta(std::string("select count(*) ") + sel), 2 * kPorEstacao);
  EXPECT_EQ(Conta(std::string("select count(distinct numero) ") + sel), 2 * kPorEstacao);
  EXPECT_EQ(Conta(std::string("select min(numero) ") + sel), 1);
  EXPECT_EQ(Conta(std::string("select max(numero) ") + sel), 2 * kPorEstacao);
  // Both stations really took part.
  EXPECT_GT(Conta(std::string("select count(*) ") + sel + " and estacao = 'estacao_a'"), 0);
  EXPECT_GT(Conta(std::string("select count(*) ") + sel + " and estacao = 'estacao_b'"), 0);
}

TEST_F(Numerador, ACounterStartsAfterTheRowsAndARollbackGivesTheNumberBack) {
  // Company 2 already holds receipt 7; the NFC-e row of company 1 is another sequence.
  EXPECT_EQ(ProximoNumero(kRecibo, 2), 8);
  EXPECT_EQ(ProximoNumero(kRecibo, 1), 1);
  {
    // The transaction goes out of scope without a Commit, so number 2 is handed out again
    // afterwards.
    TransacaoBanco t;
    EXPECT_EQ(ProximoNumero(kRecibo, 1), 2);
  }  // rolled back
  EXPECT_EQ(ProximoNumero(kRecibo, 1), 2);
  EXPECT_EQ(NomeContador(kRecibo), "recibo.numero where tipofiscal is null");

  // A sequence no column holds.
  EXPECT_EQ(ProximoNumero(QStringLiteral("senha_balcao"), 1), 1);
  EXPECT_EQ(ProximoNumero(QStringLiteral("senha_balcao"), 1), 2);
  // The same name counts separately for each company, so company 2 starts at 1.
  EXPECT_EQ(ProximoNumero(QStringLiteral("senha_balcao"), 2), 1);
}

TEST_F(Numerador, TheKeyTriggerNumbersFromTheCounterAndKeepsAGivenKey) {
  tdb.Exec(
      "insert into empresas (emp_001, emp_002) values (5, 'Cinco') on conflict do nothing;"
      "insert into opcional (id_empresa, id_opcional, descricao) values (5, 3, 'dado');"
      "insert into opcional (id_empresa, descricao) values (5, 'a'), (5, 'b');");
  QString ids;
  BuscaString(ids, "select string_agg(id_opcional::text, ',' order by id_opcional) from opcional "
                   "where id_empresa = 5");
  // The given key 3 is kept and moves the counter on, so the two rows without a key get 4 and 5.
  EXPECT_EQ(ids, "3,4,5");
  EXPECT_EQ(Conta("select ultimo from numerador where contador = 'opcional.id_opcional' "
                  "and id_empresa = 5"),
            5);
}

TEST_F(Numerador, AReceiptNumberIsUsedOncePerCompany) {
  tdb.Exec(
      "insert into empresas (emp_001, emp_002) values (5, 'Cinco') on conflict do nothing;"
      "insert into venda (ven_001, emp_001, ven_024, sit_001, numero_cupom) values (1, 5, 'B', 1, 9);");
  // The database itself refuses the second receipt 9 of company 5, although the sale has a key of
  // its own.
  EXPECT_THROW(ExecutaSQL("insert into venda (ven_001, emp_001, ven_024, sit_001, numero_cupom) "
                          "values (2, 5, 'B', 1, 9)"),
               EDatabaseError);
  // A fiscal document of the same number is another sequence.
  ExecutaSQL("insert into venda (ven_001, emp_001, ven_024, sit_001, numero_cupom, tipofiscal, ven_036) "
             "values (3, 5, 'B', 1, 9, 'NFCE', '1')");
}

}  // namespace
