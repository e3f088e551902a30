// The rows an order leaves: joined to the tab's open sale or a new tab sale,
// a tab changed by a second station between the dialogue and the write, a
// failure halfway through the lines, and the columns of each build.
#include <thread>

#include "MicroTerminalFixture.h"
#include "PgConnection.h"

namespace {

using PedidoMicroTerminal = MicroTerminalFixture;

// Tab 12 has three sales: 40 closed, 50 open (sit_001 = 8) and 51 open in company 2. Only 50 may
// receive the order.
TEST_F(PedidoMicroTerminal, JoinsTheTabsOpenSaleAndLeavesItsClosedSalesAlone) {
  tdb.Exec(
      "insert into venda (ven_001, emp_001, ven_024, ven_026, sit_001, ven_009) values"
      " (40, 1, 'C', 12, 1, 99), (50, 1, 'C', 12, 8, 10), (51, 2, 'C', 12, 8, 5);"
      "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001)"
      " values (1, 50, 1, 11, 1, 10, 10, 4);");
  TerminalFalso& t = Conecta();
  // The same product is typed twice on purpose: it must leave two lines, not one with quantity 2.
  ASSERT_TRUE(AteFechar(t, 12, {{"10", "1"}, {"10", "1"}}, "2\r"));
  ASSERT_TRUE(Fecha(t));
  // The order adds to what the sale already held: 10 + 2 x 59.90 = 129.80.
  EXPECT_DOUBLE_EQ(Real("select ven_009 from venda where ven_001 = 50"), 129.80);
  // Numbering continues after the line already there, so the new lines are 2 and 3.
  EXPECT_EQ(Texto("select string_agg(ite_001 || ':' || mat_001 || ':' || ite_006, ',' order by ite_001)"
                  " from vendaitem where ven_001 = 50 and ite_001 > 1"),
            QStringLiteral("2:10:Mal Passado,3:10:Mal Passado"));
  // concat_ws skips nulls, so a column left null would shorten the text and fail the comparison.
  // It prints booleans as t and f.
  EXPECT_EQ(Texto("select string_agg(concat_ws('|', gar_001, ite_013, tamanho, ite_012, ite_011, ite_008,"
                  " sit_001, b_venda_tamanho, b_70pc_valor_unit, quantidade_impressao, desconto, imprime_comanda,"
                  " data_hora_lancamento is not null), ',') from vendaitem where ven_001 = 50 and ite_001 > 1"),
            QStringLiteral("1|7|M|N|N|N|4|f|f|0.0000|0.00|0|t,1|7|M|N|N|N|4|f|f|0.0000|0.00|0|t"));
  // The closed sale of the same tab and the other company's open one: untouched.
  EXPECT_EQ(Texto("select string_agg(ven_001 || ':' || ven_009 || ':' || sit_001, ',' order by ven_001) from venda"
                  " where ven_001 <> 50"),
            QStringLiteral("40:99.00:1,51:5.00:8"));
  EXPECT_EQ(Inteiro("select count(*) from vendaitem where ven_001 <> 50"), 0);
}

// Runs the same order on both builds and compares the new sale column by column. The builds differ
// in usu_001_1, in whether ven_004 is filled and in the note, which Zorbal never asks for.
TEST_F(PedidoMicroTerminal, OpensATabSaleWithEachBuildsColumnsAndAnIdFromTheAllocator) {
  struct Caso {
    TVersaoMicroTerminal versao;
    const char* colunas;  // of venda
    const char* nota;     // ite_006
  };
  const Caso casos[] = {
      {TVersaoMicroTerminal::Kestin, "C|8|MICRO TERMINAL|1|0|0|N|false|false|false|true", "Bem Passado"},
      {TVersaoMicroTerminal::Zorbal, "C|8|MICRO TERMINAL|2|0|0|N|false|false|false|false", ""},
  };
  // A closed sale with a high number, put in behind the counter's back: the next id has to land
  // above it.
  tdb.Exec("insert into venda (ven_001, emp_001, ven_024, ven_026, sit_001) values (70, 1, 'C', 3, 1)");
  int comanda = 30;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.colunas);
    // SetUp has started a Kestin server, so terminals and server go before Inicia builds the one
    // for this case. The database is already open, so the second Inicia does not insert the
    // companies and products again.
    terminais.clear();
    servidor.reset();
    Inicia(c.versao);
    TerminalFalso& t = Conecta();
    // AteFechar sends the note only to a Kestin server; for Zorbal the "3" is not used.
    ASSERT_TRUE(AteFechar(t, ++comanda, {{"11", "2"}}, "3\r"));
    ASSERT_TRUE(Fecha(t));
    const QString onde = QStringLiteral(" from venda where ven_026 = %1").arg(comanda);
    // Here || makes the whole text null if one column is null, so the match also proves that each
    // is filled. Booleans read true and false in this form.
    EXPECT_EQ(Texto("select ven_024 || '|' || sit_001 || '|' || terminal_abertura || '|' || usu_001_1 || '|' ||"
                    " ven_002 || '|' || cli_001 || '|' || ven_023 || '|' || nfce_contingencia || '|' ||"
                    " nfce_contingencia_enviada || '|' || vendas_pelo_ifood || '|' || (ven_004 is not null)" + onde),
              QString::fromLatin1(c.colunas));
    EXPECT_EQ(Real("select ven_009" + onde), 36.0);
    EXPECT_EQ(Texto("select ite_006 from vendaitem i join venda v on v.ven_001 = i.ven_001 and v.emp_001 = i.emp_001"
                    " where v.ven_026 = " + QString::number(comanda)),
              QString::fromUtf8(c.nota));
    // The id from the counter every sale channel takes, above every sale there is.
    const int id = Inteiro("select ven_001" + onde);
    // The new id must pass sale 70, and the counter row must hold that same id, so the next sale
    // does not take it again.
    EXPECT_GT(id, 70);
    EXPECT_EQ(Inteiro("select ultimo from numerador where contador = 'venda.ven_001' and id_empresa = 1"), id);
  }
}

// The sale changes after the order is typed but before the "1" that writes it, so the write must
// look at the sale again. With sit_001 = 1 the order opens a new sale for the tab; with 21 it is
// refused and stays on the terminal.
TEST_F(PedidoMicroTerminal, ATabClosedOrPreBilledByAnotherStationDuringTheDialogueIsLeftAlone) {
  struct Caso {
    int situacao;        // what the second station did to the open sale
    bool novaVenda;      // the order opens a new tab sale
  };
  const Caso casos[] = {{1, true}, {21, false}};
  int comanda = 40, id = 100;  // ids far apart: a case may open a new sale
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.situacao);
    ++comanda;
    id += 100;
    tdb.Exec("insert into venda (ven_001, emp_001, ven_024, ven_026, sit_001, ven_009) values (" +
             std::to_string(id) + ", 1, 'C', " + std::to_string(comanda) + ", 8, 10)");
    TerminalFalso& t = Conecta();
    ASSERT_TRUE(AteFechar(t, comanda, {{"10", "1"}}));
    // The dialogue is waiting at the closing question here, with nothing written yet.
    tdb.Exec("update venda set sit_001 = " + std::to_string(c.situacao) + " where ven_001 = " + std::to_string(id));
    if (c.novaVenda) {
      ASSERT_TRUE(Fecha(t));
      // The filter on sit_001 = 8 picks the new sale, since the old one on the same tab is now 1.
      // Its total is the order alone, 59.90, without the old 10.
      EXPECT_EQ(Real(QStringLiteral("select ven_009 from venda where ven_026 = %1 and sit_001 = 8").arg(comanda)),
                59.90);
    } else {
      ASSERT_TRUE(Passo(t, "1", QStringLiteral("VENDA ALTERADA|EM OUTRA ESTACAO")));
      EXPECT_TRUE(servidor->UltimoErro.contains(QStringLiteral("A venda foi alterada por outra estação")));
      // The order stays on the terminal.
      ASSERT_TRUE(Passo(t, "", QStringLiteral("V.TOTAL: 59,90|PRODUTO:")));
      // Still one sale on the tab: the refusal opened no new one.
      EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from venda where ven_026 = %1").arg(comanda)), 1);
    }
    // In both cases the old sale keeps its total of 10 and gets no line.
    EXPECT_EQ(Real(QStringLiteral("select ven_009 from venda where ven_001 = %1").arg(id)), 10.0);
    EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from vendaitem where ven_001 = %1").arg(id)), 0);
  }
}

// The same two outcomes as the test before, but the change is still uncommitted when the write
// starts. The write must wait for the lock and then act on the committed value, not on the one it
// could have read earlier.
TEST_F(PedidoMicroTerminal, AStationHoldingTheSaleMakesTheWriteWaitAndSeeWhatItDid) {
  struct Caso {
    int situacao;
    bool novaVenda;
  };
  const Caso casos[] = {{1, true}, {21, false}};
  int comanda = 60, id = 900;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.situacao);
    ++comanda;
    id += 10;
    tdb.Exec("insert into venda (ven_001, emp_001, ven_024, ven_026, sit_001, ven_009) values (" +
             std::to_string(id) + ", 1, 'C', " + std::to_string(comanda) + ", 8, 10)");
    TerminalFalso& t = Conecta();
    ASSERT_TRUE(AteFechar(t, comanda, {{"10", "1"}}));
    // The second station locks the sale, waits until the server's write waits
    // on that lock, then changes the sale and commits.
    quorvi::db::PgConnection estacao(tdb.Params()), olhar(tdb.Params());
    // estacao keeps its transaction open to hold the row lock, while olhar looks on from a
    // connection of its own.
    estacao.Exec("begin; select 1 from venda where ven_001 = " + std::to_string(id) + " for update");
    bool esperou = false;
    // The change needs another thread because Fecha and Passo return only when the terminal shows
    // the answer, and that answer waits for this very lock. The loop is bounded, about 10 s of
    // sleeps, and the commit follows in any case, so the main thread is released even if no wait
    // was seen.
    std::thread outra([&] {
      for (int i = 0; i < 2000 && !esperou; ++i) {
        // Counts sessions of this database alone; other databases on the same PostgreSQL server
        // may have lock waits of their own.
        esperou = olhar.QueryValue("select count(*) from pg_stat_activity where wait_event_type = 'Lock'"
                                   " and datname = current_database()") != "0";
        if (esperou) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      estacao.Exec("update venda set sit_001 = " + std::to_string(c.situacao) + " where ven_001 = " +
                   std::to_string(id) + "; commit");
    });
    const bool ok = c.novaVenda ? Fecha(t) : Passo(t, "1", QStringLiteral("VENDA ALTERADA|EM OUTRA ESTACAO"));
    // Joined before any ASSERT: those return from the test, and destroying a thread that is still
    // joinable ends the program. The join also makes it correct to read esperou here without a
    // lock.
    outra.join();
    EXPECT_TRUE(esperou);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Real(QStringLiteral("select ven_009 from venda where ven_001 = %1").arg(id)), 10.0);
    EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from vendaitem where ven_001 = %1").arg(id)), 0);
    // Two sales when the order opened a new one beside the closed one, one when it was refused.
    EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from venda where ven_026 = %1").arg(comanda)),
              c.novaVenda ? 2 : 1);
  }
}

TEST_F(PedidoMicroTerminal, AFailureAtTheSecondLineWritesNothingAndTheRetryWritesOnce) {
  tdb.Exec(
      "create table falha_injetada (x int); insert into falha_injetada values (1);"
      "create function falha_segunda_linha() returns trigger language plpgsql as $$"
      " begin if new.ite_001 = 2 and exists (select 1 from falha_injetada) then"
      " raise exception 'falha injetada'; end if; return new; end $$;"
      "create trigger falha_segunda_linha before insert on vendaitem for each row"
      " execute function falha_segunda_linha();");
  TerminalFalso& t = Conecta();
  ASSERT_TRUE(AteFechar(t, 33, {{"10", "1"}, {"11", "1"}}));
  ASSERT_TRUE(Passo(t, "1", QStringLiteral("ERRO AO GRAVAR|TECLE P/ REPETIR")));
  EXPECT_TRUE(servidor->UltimoErro.contains(QStringLiteral("falha injetada")));
  EXPECT_EQ(Inteiro("select count(*) from venda"), 0);
  EXPECT_EQ(Inteiro("select count(*) from vendaitem"), 0);

  tdb.Exec("delete from falha_injetada");
  // The key writes it, and the step after it asks the print question.
  ASSERT_TRUE(Passo(t, "0", QStringLiteral("DESEJA IMPRIMIR")));
  // Fecha cannot be used here, as it starts with the "1" that was already pressed when the write
  // failed.
  ASSERT_TRUE(Passo(t, "2", QStringLiteral("DESEJA IMPRIMIR")));
  ASSERT_TRUE(Passo(t, "\r", QStringLiteral("COMANDA:")));
  EXPECT_EQ(Inteiro("select count(*) from venda"), 1);
  EXPECT_EQ(Texto("select string_agg(ite_001::text, ',' order by ite_001) from vendaitem"), QStringLiteral("1,2"));
  EXPECT_DOUBLE_EQ(Real("select ven_009 from venda"), 77.90);
}

}  // namespace
