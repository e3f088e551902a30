// Posting a purchase invoice on PostgreSQL: stock, payables and status in one
// transaction under the note's lock; the refusals that write nothing; a failure
// halfway that leaves everything as it was; two stations posting at once; and
// the deletion of a note not yet posted.
#include "EstacaoConcorrente.h"
#include "LancamentoFixture.h"
#include "Transacao.h"
#include "uLancamentoNotaEntrada.h"

namespace {

// Posts purchase note 1 and reads the tables back, so the rows are judged and not just the return
// value. The usual path takes Estado() as a snapshot, calls LancarNota or Lanca, then compares a
// second snapshot when nothing may change, or the rows from Linhas when something must be written.
// Linhas joins columns with '/' and rows with ';', so an empty column shows as two slashes
// together. Messages to the user gather in msgs and are compared as text.
class LancamentoNotaEntrada : public LancamentoFixture {
 protected:
  // User 5 is the one written to the rows when LancarNota gets 0 as its second argument.
  TLancamentoNotaEntrada Lancamento() { return TLancamentoNotaEntrada(db, 1, 5); }
};

TEST_F(LancamentoNotaEntrada, PostsStockCostsPayablesAndStatusAndNeverTwice) {
  // Compared with EXPECT_NE after the posting, which proves that Estado() notices one; the
  // equality checks after refusals rest on that.
  const QStringList antes = Estado();
  TLancamentoNotaEntrada l = Lancamento();
  ASSERT_TRUE(l.LancarNota(1, 0));
  EXPECT_TRUE(msgs.mensagens.empty());
  EXPECT_EQ(l.Resultado.situacao, TResultadoLancamentoNota::Lancada);
  EXPECT_EQ(l.Resultado.TextoSucesso(), "Nota itens em estoque e contas a pagar lançados com sucesso!");

  // One entry per active item in sector 1, as "Nota: <id>", of the supplier and the user.
  EXPECT_EQ(Linhas("select id_material, quantidade, tipo_movimento, observacao, id_setor, id_setor_destino,"
                   " id_fornecedor, valor_custo, valor_venda, id_usuario from movimentoestoque order by 1"),
            "10/12.0000/E/Nota: 1/1//1/2.80/6.50/5;11/6.0000/E/Nota: 1/1//1/3.10/0.00/5");
  EXPECT_EQ(Linhas("select id_composicao, quantidade, tipo_movimento, observacao, id_setor, id_usuario"
                   " from movimento_estoque_composicao"),
            "1/5.0000/E/Nota: 1/1/5");
  // Balances: the existing one grows, the missing ones are created.
  EXPECT_EQ(Linhas("select id_material, id_setor, quantidade from setor_estoque_material order by 1"),
            "10/1/19.0000;11/1/6.0000");
  // The composition's balance is created at 5, while material 10 above went from 7 to 19 with the
  // 12 units received.
  EXPECT_EQ(Linhas("select id_composicao, id_setor, quantidade from setor_estoque_composicao"), "1/1/5.0000");
  // Cost always; the sale price only where the item proposes one above 0.
  EXPECT_EQ(Linhas("select mat_001, mat_012, mat_008 from materiais order by 1"), "10/2.80/6.50;11/3.10/6.00");
  EXPECT_EQ(Linhas("select valor_custo from composicao"), "1.50");

  // One open payable per instalment, in order, each with the note's total.
  EXPECT_EQ(Linhas("select documento, parcela_nota, nota, valor_nota, valor, data_vencimento, id_conta,"
                   " id_usuario, id_fornecedor, descricao, id_situacao, valor_pago from cpagar order by parcela_nota"),
            "1234/1/1/1234/100.00/30.00/2025-01-10/2/5/1/Fatura do fornecedor: A/4/0.00;"
            "1234/2/2/1234/100.00/30.00/2025-02-10/2/5/1/Fatura do fornecedor: B/4/0.00;"
            "1234/3/3/1234/100.00/40.00/2025-03-10/2/5/1/Fatura do fornecedor: C/4/0.00");
  EXPECT_EQ(Linhas("select id_situacao from nota_entrada"), "1");
  EXPECT_NE(Estado(), antes);

  // Posted again (a stale list row, a retry): refused, nothing doubled.
  const QStringList depois = Estado();
  // The same object is used again, so the refusal has to come from the note's status and not from
  // a fresh start. msgs was empty until here, so the list compared next holds this refusal alone.
  EXPECT_FALSE(l.LancarNota(1, 0));
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Esta nota já foi lançada!"});
  EXPECT_EQ(Estado(), depois);
}

// One state of the note or the company before posting, with what LancarNota must then return,
// report and write.
struct CasoLancamento {
  const char* nome;
  // Run before the first snapshot, so its own changes do not count as a difference.
  const char* preparo;
  TResultadoLancamentoNota::Situacao situacao;
  // An empty string is not the same as nullptr: it demands that no message was shown.
  const char* aviso;    // nullptr: not checked
  const char* sucesso;  // nullptr: not checked
  // Serves both as the expected return value of LancarNota and as the choice between checking the
  // written stock and checking that nothing changed.
  bool estoque;
};

// GoogleTest picks this up to print the case name in failures instead of the bytes of the struct.
void PrintTo(const CasoLancamento& c, std::ostream* os) { *os << c.nome; }

class ResultadoLancamento : public LancamentoNotaEntrada, public ::testing::WithParamInterface<CasoLancamento> {};

TEST_P(ResultadoLancamento, WritesWhatTheOutcomeSaysAndTellsItHonestly) {
  const CasoLancamento& c = GetParam();
  tdb.Exec(c.preparo);
  const QStringList antes = Estado();
  TLancamentoNotaEntrada l = Lancamento();
  EXPECT_EQ(l.LancarNota(1, 0), c.estoque);
  EXPECT_EQ(l.Resultado.situacao, c.situacao);
  if (c.aviso) {
    const QString aviso = QString::fromUtf8(c.aviso);
    EXPECT_EQ(msgs.Textos(), aviso.isEmpty() ? std::vector<QString>{} : std::vector<QString>{aviso});
  }
  if (c.sucesso) {
    EXPECT_EQ(l.Resultado.TextoSucesso(), QString::fromUtf8(c.sucesso));
  }
  const QStringList depois = Estado();
  if (c.estoque) {
    // The positions are those of Estado()'s list: entry 0 shows the material movements of 12 and
    // 6, entry 7 the note's status. Reordering that list means changing these indexes.
    EXPECT_EQ(depois[0], "10/12.0000/1;11/6.0000/1");
    EXPECT_EQ(depois[7], "1");
  } else {
    EXPECT_EQ(depois, antes);
  }
  // None of these raises a payable.
  EXPECT_EQ(Linhas("select count(*) from cpagar"), "0");
}

// Inactive items (id_situacao 3) count as none, so SoItensInativos ends like SemItens. A default
// account of null and one of 0 both give LancadaSemContasPagar: the stock is posted and LancarNota
// returns true, but no payable is raised. SemDuplicatas is a plain Lancada without a warning,
// since there was nothing to raise. The last argument turns nome into the test's name, so names
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, ResultadoLancamento,
    ::testing::Values(
        CasoLancamento{"SemItens", "delete from nota_entrada_item", TResultadoLancamentoNota::SemItens,
                       "Esta nota não possui itens!", nullptr, false},
        CasoLancamento{"SoItensInativos", "update nota_entrada_item set id_situacao = 3",
                       TResultadoLancamentoNota::SemItens, "Esta nota não possui itens!", nullptr, false},
        CasoLancamento{"SemDuplicatas", "delete from nota_entrada_duplicata", TResultadoLancamentoNota::Lancada, "",
                       "Itens da nota lançados em estoque com sucesso!", true},
        CasoLancamento{"SemContaPadrao", "update empresas set id_conta_padrao_cpagar_nfe = null",
                       TResultadoLancamentoNota::LancadaSemContasPagar,
                       "Não foi definida nas configurações a conta padrão para lançamento das contas a pagar, as "
                       "duplicatas dessa nota não foram lançadas!",
                       "Itens da nota lançados em estoque com sucesso! As contas a pagar não foram lançadas.", true},
        CasoLancamento{"ContaPadraoZero", "update empresas set id_conta_padrao_cpagar_nfe = 0",
                       TResultadoLancamentoNota::LancadaSemContasPagar, nullptr, nullptr, true},
        CasoLancamento{"NotaExcluidaEmOutraEstacao", "delete from nota_entrada",
                       TResultadoLancamentoNota::NaoEncontrada, nullptr, nullptr, false}),
    [](const ::testing::TestParamInfo<CasoLancamento>& i) { return std::string(i.param.nome); });

TEST_F(LancamentoNotaEntrada, AFailureAtTheSecondMovementLeavesNothingPosted) {
  // The database refuses the second stock entry of the posting.
  tdb.Exec(
      "create function falha_segundo_movimento() returns trigger language plpgsql as $$"
      " begin if exists (select 1 from movimentoestoque) then raise exception 'disco cheio'; end if;"
      " return new; end $$;"
      "create trigger falha_segundo before insert on movimentoestoque for each row"
      " execute function falha_segundo_movimento();");
  // Taken with the trigger in place. It lets the first movement in, as the table is still empty,
  // and raises on the second, so by then the posting has written something and an unchanged
  // Estado() means that this was rolled back.
  const QStringList antes = Estado();
  TLancamentoNotaEntrada l = Lancamento();
  // A database error reaches the caller as an exception and is not turned into a refusal in
  // Resultado.
  EXPECT_THROW(l.LancarNota(1, 0), EDatabaseError);
  EXPECT_EQ(Estado(), antes);
  EXPECT_EQ(Linhas("select id_situacao from nota_entrada"), "0");
  // Once the fault is gone the same note posts whole.
  tdb.Exec("drop trigger falha_segundo on movimentoestoque");
  msgs.mensagens.clear();
  // The same object posts after the failure, so nothing it kept from the broken attempt blocks a
  // retry.
  EXPECT_TRUE(l.LancarNota(1, 0));
  EXPECT_EQ(Linhas("select count(*) from movimentoestoque"), "2");
  EXPECT_EQ(Linhas("select count(*) from cpagar"), "3");
}

TEST_F(LancamentoNotaEntrada, TwoStationsPostingTheSameNotePostItOnce) {
  // Station A posts inside its open transaction; station B tries meanwhile,
  // waits on the note's lock and then finds it posted.
  TransacaoBanco a(db);
  TLancamentoNotaEntrada la = Lancamento();
  // Lanca runs inside the transaction the test holds open, so the note's lock stays taken and the
  // posting is not yet visible to other connections.
  ASSERT_EQ(la.Lanca(1, 0).situacao, TResultadoLancamentoNota::Lancada);
  // Starts as Lancada, the wrong answer, so a second station that did not run cannot pass for one
  // that was refused.
  TResultadoLancamentoNota::Situacao segunda = TResultadoLancamentoNota::Lancada;
  bool esperou = false;
  // Station B needs its own connection, since a session is not held back by its own lock. The
  // commit is handed over as a callback so that it can come while B waits; done earlier, B would
  // not meet the lock.
  const std::string erro = RodaSegundaEstacao(
      tdb,
      [&segunda](QSqlDatabase b) { segunda = TLancamentoNotaEntrada(b, 1, 5).Lanca(1, 0).situacao; },
      [&a] { a.Commit(); }, esperou);
  EXPECT_TRUE(esperou);
  EXPECT_EQ(erro, "");
  EXPECT_EQ(segunda, TResultadoLancamentoNota::JaLancada);
  EXPECT_EQ(Linhas("select count(*) from movimentoestoque"), "2");
  // 7 before plus 12 once is 19; a doubled posting would show 31.
  EXPECT_EQ(Linhas("select quantidade from setor_estoque_material where id_material = 10"), "19.0000");
  EXPECT_EQ(Linhas("select count(*) from cpagar"), "3");
}

TEST_F(LancamentoNotaEntrada, UserOfTheMovementsIsTheCallersOrElseTheListsUser) {
  // One item is left so that the movement query gives a single row.
  tdb.Exec("delete from nota_entrada_item where item > 1");
  TLancamentoNotaEntrada l = Lancamento();
  // 8 takes the place of the list's user 5, in the movements and the payables alike.
  ASSERT_TRUE(l.LancarNota(1, 8));
  EXPECT_EQ(Linhas("select id_usuario from movimentoestoque"), "8");
  // distinct folds the three instalments into one value; a mix of users would show as two rows.
  EXPECT_EQ(Linhas("select distinct id_usuario from cpagar"), "8");
}

TEST_F(LancamentoNotaEntrada, DeletionTakesTheWholeNoteButNeverAPostedOne) {
  // Note 1 gets a referenced document so that the deletion has that child table to empty too. Note
  // 2 is inserted with status 1 and one instalment, which must survive.
  tdb.Exec("insert into nota_entrada_doc_referenciado (id_nota_entrada, id_empresa, item, tipo_doc, chave_nfe)"
           " values (1, 1, 1, 'NFE', repeat('1', 44));"
           "insert into nota_entrada (id_nota_entrada, id_empresa, id_fornecedor, id_usuario, numero, cfop,"
           " id_situacao) values (2, 1, 1, 5, 55, '1102', 1);"
           "insert into nota_entrada_duplicata (id_nota_entrada, id_empresa, item, numero_duplicata, valor)"
           " values (2, 1, 1, 'X', 10)");
  // The posted note is refused while both exist, then note 1 goes, and a repeated call for it
  // reports NaoEncontrada instead of throwing.
  EXPECT_EQ(ExcluiNotaEntrada(db, 1, 2), TResultadoExclusaoNota::JaLancada);
  EXPECT_EQ(ExcluiNotaEntrada(db, 1, 1), TResultadoExclusaoNota::Excluida);
  EXPECT_EQ(ExcluiNotaEntrada(db, 1, 1), TResultadoExclusaoNota::NaoEncontrada);
  EXPECT_EQ(Linhas("select id_nota_entrada from nota_entrada"), "2");
  // Reads the three child tables at once: a leftover row of note 1 would give '1,2', and a lost
  // instalment of note 2 an empty result.
  EXPECT_EQ(Linhas("select string_agg(distinct id_nota_entrada::text, ',') from (select id_nota_entrada from"
                   " nota_entrada_item union all select id_nota_entrada from nota_entrada_duplicata union all"
                   " select id_nota_entrada from nota_entrada_doc_referenciado) t"),
            "2");
}

}  // namespace
