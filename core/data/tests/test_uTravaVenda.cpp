// The sale-write guard: a screen's confirmation finds the sale as another
// station left it, never as the screen read it.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "EstacaoConcorrente.h"
#include "Funcao_DB.h"
#include "TestDatabase.h"
#include "Transacao.h"
#include "uTravaVenda.h"

namespace {

// Checks that a sale is locked and judged by its present state before a screen writes to it. SetUp
// seeds four sales of company 1: 10 open at a table, 11 pre-billed on a tab, 12 closed and 13
// cancelled. The tests call the guard inside a transaction, compare the returned data or the
// refusal text, and finally let two connections compete for sale 10.
class TravaVenda : public ::testing::Test {
 protected:
  void SetUp() override {
    db = tdb.Open(QStringLiteral("conexao_trava"));
    DefineConexaoPrincipal(db);
    tdb.Exec(
        "insert into mesa (mes_001, emp_001, mes_003) values (5, 1, 12);"
        "insert into venda (ven_001, emp_001, ven_024, ven_025, ven_026, ven_009, ven_029, sit_001) values"
        " (10, 1, 'M', 5, null, 35.5, 110, 8), (11, 1, 'C', null, 42, 9, 111, 21),"
        " (12, 1, 'B', null, null, 9, 112, 1), (13, 1, 'P', null, null, 9, 113, 2);");
  }
  void TearDown() override { DefineConexaoPrincipal(QSqlDatabase()); }

  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
};

TEST_F(TravaVenda, LockedRowAndRefusalsByStatus) {
  TransacaoBanco t(db);
  QString recusa;
  const auto aberta = TravaVendaParaEscrita(db, 1, 10, {SituacaoVenda::Aberta}, &recusa);
  ASSERT_TRUE(aberta);
  EXPECT_EQ(aberta->tipo, "M");
  EXPECT_EQ(aberta->id_mesa, 5);
  EXPECT_EQ(aberta->nro_venda, 110);
  EXPECT_DOUBLE_EQ(aberta->total, 35.5);
  // The list names the accepted states, so the pre-billed sale passes here and is refused below
  // where only Aberta is given.
  const auto comanda = TravaVendaParaEscrita(db, 1, 11, {SituacaoVenda::Aberta, SituacaoVenda::PreFechada});
  ASSERT_TRUE(comanda);
  EXPECT_EQ(comanda->comanda, 42);

  const struct {
    int venda, empresa;
    const char* texto;
  } casos[] = {
      {11, 1, "A venda foi alterada por outra estação"},  // pre-billed, not open
      {12, 1, "Esta venda já foi encerrada!"},
      {13, 1, "Esta venda foi cancelada por outra estação."},
      {99, 1, "A venda foi alterada por outra estação"},  // gone
      {10, 2, "A venda foi alterada por outra estação"},  // another company's id
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.venda);
    // Emptied for each case, so a text left by the previous refusal cannot satisfy the check.
    recusa.clear();
    EXPECT_FALSE(TravaVendaParaEscrita(db, c.empresa, c.venda, {SituacaoVenda::Aberta}, &recusa));
    EXPECT_EQ(recusa, QString::fromUtf8(c.texto));
  }
  // One closed sale refuses the whole list, although sale 10 alone would pass.
  EXPECT_FALSE(TravaVendasParaEscrita(db, 1, {10, 12}, {SituacaoVenda::Aberta}, &recusa));
  // Sale 11 is given twice and first, yet the result has two entries and begins with 10.
  const auto ambas = TravaVendasParaEscrita(db, 1, {11, 10, 11}, {SituacaoVenda::Aberta, SituacaoVenda::PreFechada});
  ASSERT_TRUE(ambas);
  ASSERT_EQ(ambas->size(), 2u);
  EXPECT_EQ((*ambas)[0].id_venda, 10);
}

TEST_F(TravaVenda, OutsideATransactionIsAFaultNotASilentNoLock) {
  // No transaction is open here. A row lock would end with its own statement, so the call raises
  // an error.
  EXPECT_THROW(TravaVendaParaEscrita(db, 1, 10, {SituacaoVenda::Aberta}), Exception);
}

// Station A pre-bills the table while station B, which read it open, confirms a
// launch: B waits on A's lock and then refuses, instead of writing to a sale
// that is no longer open.
TEST_F(TravaVenda, SecondStationWaitsAndSeesTheFirstOnesChange) {
  TransacaoBanco a(db);
  ASSERT_TRUE(TravaVendaParaEscrita(db, 1, 10, {SituacaoVenda::Aberta}));
  ExecutaSQLParametros(db, QStringLiteral("update venda set sit_001 = 21 where ven_001 = 10"), QVariantList{});
  bool esperou = false;
  QString recusa_b;
  // Starts as true, so the false expected below can only come from the guard's refusal.
  bool escreveu_b = true;
  const std::string erro = RodaSegundaEstacao(
      tdb,
      [&](QSqlDatabase b) {
        // B needs its own transaction on its own connection, or it would not have to wait for A's
        // lock.
        TransacaoBanco t(b);
        escreveu_b = TravaVendaParaEscrita(b, 1, 10, {SituacaoVenda::Aberta}, &recusa_b).has_value();
      },
      [&] { a.Commit(); }, esperou);
  EXPECT_EQ(erro, "");
  EXPECT_TRUE(esperou);
  EXPECT_FALSE(escreveu_b);
  EXPECT_EQ(recusa_b, "A venda foi alterada por outra estação");
}

}  // namespace
