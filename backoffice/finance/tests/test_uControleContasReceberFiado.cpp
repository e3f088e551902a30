// The store-credit receivables window's rules on a real database: the filter by
// status, date kind and the end day (its following midnight is the next period's); the pending ticket; the payments
// report read back from its PDF; the manual entry's split and its all-or-nothing
// write; and a payment of several receivables refused whole when one changed.
#include <QDateTime>
#include <QSqlQuery>

#include "BaseContasReceberFiado.h"
#include "PdfTeste.h"
#include "RelatorioSaida.h"
#include "uRegrasContasReceberFiado.h"
#include "uRegrasContasareceberinclusao.h"
#include "uRegrasControleContasReceberFiado.h"
#include "uRelatoriosContasReceberFiado.h"

namespace {

// Filters on the fixture's four receivables and checks which customers are left. A customer is
// listed when at least one receivable matches status, date kind and period together, so MARIA can
// appear for her open one or for her paid one.
TEST_F(ContasReceberFiadoJanela, FilterByStatusDateKindAndEndDay) {
  using S = TSituacaoFiltro;
  using T = TTipoDataFiltro;
  // Receivable 3 was launched on 31/05 at 23:59:59 and receivable 4 one second later, at 00:00 of
  // 01/06. The pair pins the end of the period: the whole end day counts, the following midnight
  // does not. An inclusive comparison with that midnight would break the second case.
  const struct {
    const char* caso;
    S s;
    T t;
    QDate inicio, fim;
    const char* clientes;
  } casos[] = {
      {"launched at 23:59:59 of the end day", S::Todos, T::Lancamento, {2024, 5, 1}, {2024, 5, 31}, "9"},
      {"launched at the midnight after the end day: the next period's", S::Pago, T::Lancamento, {2024, 5, 1},
       {2024, 5, 31}, ""},
      {"launched at the first midnight of the period", S::Pago, T::Lancamento, {2024, 6, 1}, {2024, 6, 30}, "9"},
      {"due on the end day", S::Pendente, T::Vencimento, {2024, 4, 1}, {2024, 4, 10}, "7"},
      {"nothing in the period with Todos", S::Todos, T::Vencimento, {2024, 8, 1}, {2024, 8, 31}, ""},
      {"paid only", S::Pago, T::Vencimento, {2024, 1, 1}, {2024, 12, 31}, "9"},
      {"cancelled only", S::Cancelado, T::Vencimento, {2024, 1, 1}, {2024, 12, 31}, ""},
      {"whole year, both", S::Todos, T::Vencimento, {2024, 1, 1}, {2024, 12, 31}, "7,9"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    EXPECT_EQ(Ids(Regras(c.s, c.t, c.inicio, c.fim).clientes), QString::fromLatin1(c.clientes));
  }
  // A negative balance with limit 0 gives percent 0; with a limit, the share owed.
  auto r = Regras(S::Todos, T::Vencimento, {2024, 1, 1}, {2024, 12, 31});
  ASSERT_EQ(r.clientes.size(), 2u);
  EXPECT_EQ(r.clientes[0].cli_002, "JOÃO");
  EXPECT_EQ(r.clientes[0].situacao, 1);
  // JOÃO owes 50 with a limit of 0, where a plain division would have no result. MARIA owes 25 of
  // a limit of 100, hence 25.
  EXPECT_DOUBLE_EQ(r.clientes[0].limite_percent, 0);
  EXPECT_DOUBLE_EQ(r.clientes[1].limite_percent, 25);
  // The name travels bound: a quote in it is a name, not SQL.
  r.filtro.nome = QStringLiteral("jo' or '1'='1");
  r.Filtra();
  EXPECT_TRUE(r.clientes.empty());
  // Part of the name in lower case finds JOÃO, so the match ignores case for the accented letter
  // as well.
  r.filtro.nome = QStringLiteral("joã");
  r.Filtra();
  EXPECT_EQ(Ids(r.clientes), "7");
}

// The rules object keeps a current customer and the ticks on that customer's receivables. After
// filtering, the first customer, JOÃO, is the current one, so the first ticks fall on receivables
// 1 and 2.
TEST_F(ContasReceberFiadoJanela, TicksTotalAndPaymentRefusals) {
  auto r = Regras(TSituacaoFiltro::Todos, TTipoDataFiltro::Vencimento, {2024, 1, 1}, {2024, 12, 31});
  EXPECT_EQ(r.TextoTotalSelecionado(), "Total selecionado: R$0,00");
  EXPECT_EQ(r.RecusaPagamento({}), "Nenhum item selecionado!");
  r.MarcaPendentes();
  EXPECT_EQ(r.RegistrosSelecionados(), (std::vector<int>{1, 2}));
  // The total adds what remains and not the face values: (15 - 5) + 15 = 25,00.
  EXPECT_EQ(r.TextoTotalSelecionado(), "Total selecionado: R$25,00");
  // Customers and receivables are addressed by position here: customer 1 is MARIA, and her row 1
  // is receivable 4. The total of 0,00 also shows that JOÃO's ticks no longer count.
  r.SelecionaCliente(1);
  r.Marca(1, true);  // the paid one: its remainder 0, and paying it refused
  EXPECT_EQ(r.TextoTotalSelecionado(), "Total selecionado: R$0,00");
  EXPECT_EQ(r.RecusaPagamento(r.RegistrosSelecionados()),
            "Não é possivel efetuar o recebimento pois uma conta já paga foi selecionada!");
  // A manual receivable has no sale to reprint.
  r.DesmarcaTodas();
  r.Marca(0, true);
  EXPECT_EQ(r.AnalisaReimpressao().acao, TReimpressaoFiado::Nada);
}

// Compares the whole ticket text, so column widths, line ends and printer tags are part of what is
// checked; a change in the layout must be made here as well.
TEST_F(ContasReceberFiadoJanela, PendingTicketGroupsInstalmentsByNote) {
  auto r = Regras(TSituacaoFiltro::Todos, TTipoDataFiltro::Vencimento, {2024, 1, 1}, {2024, 12, 31});
  QString t;
  ASSERT_TRUE(r.TextoPendentes(t));
  // Both instalments belong to note 50, so the sale's items are printed once, under the two of
  // them. The cancelled item of 99 is left out. The total is what remains, 10 + 15 = 25.00, not
  // the 30.00 of the items.
  EXPECT_EQ(t, QString::fromUtf8(
                   "</zera>\r\n<e>**PAGAMENTOS PENDENTES**</e>\r\nVENCIMENTO: DE 01/01/2024 A 31/12/2024\r\n"
                   "</linha_simples>\r\n</ae>Cliente:  JOÃO\r\nEndereço: RUA A 10\r\nBairro:   CENTRO\r\n"
                   "Cidade:   CIDADE\r\nTelefone: 5555\r\nCPF:      123\r\n</ae>\r\n</linha_simples>\r\n"
                   "Documento Vencimento       Vl Parc      Restante\r\n</linha_simples>\r\n"
                   "</ae>50/1      10/04/2024         15.00         10.00\r\n"
                   "</ae>50/2      10/05/2024         15.00         15.00\r\n"
                   "\r\nProduto                  QTD   Vl Unit     Total\r\n</linha_simples>\r\n"
                   "</ae>CHOPP                   2.00     10.00     20.00\r\n"
                   "</ae>PASTEL                  1.00     10.00     10.00\r\n"
                   "</linha_simples>\r\n\r\nTOTAL PENDENTE: 25.00\r\n\r\n</corte_total>"));
  // Only manual receivables: no ticket.
  r.SelecionaCliente(1);
  // MARIA's receivables carry no sale, and the function reports that by returning false.
  EXPECT_FALSE(r.TextoPendentes(t));
}

TEST_F(ContasReceberFiadoJanela, PaymentsReportTotalsAreTheSumsOfItsRows) {
  // The text is read back with an external program, so a machine without it skips the test rather
  // than failing.
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext missing";
  auto r = Regras(TSituacaoFiltro::Todos, TTipoDataFiltro::Vencimento, {2024, 1, 1}, {2024, 12, 31});
  const QString pdf = pasta.filePath("pagamentos.pdf");
  // The date and time of issue are passed in, which keeps the report independent of the clock.
  SalvaRelatorioPDF(RelatorioPagamentosFiado(r, QDateTime(QDate(2024, 7, 2), QTime(9, 0))), pdf);
  const QStringList l = pdfteste::LinhasPDF(pdf.toStdString());
  EXPECT_TRUE(pdfteste::Contem(l, "RELATÓRIO DE CONTAS A RECEBER - PAGAMENTOS"));
  EXPECT_TRUE(pdfteste::Contem(l, "7 - JOÃO"));
  // Reaching these totals takes the rows of both customers, so the report covers the whole filter
  // and not just the current customer.
  EXPECT_TRUE(pdfteste::Contem(l, "Página 1 / 1"));
  // Written: 15 + 15 + 40 + 10 and paid 5 + 10.
  EXPECT_TRUE(pdfteste::Contem(l, "Totais: 80,00 15,00")) << l.join('\n').toStdString();
}

// An entry goes through two steps: Gera splits the note into instalments in memory, and Confirma
// checks them again and writes them with the balance and the customer's movement. An empty result
// from either means it was accepted.
TEST_F(ContasReceberFiadoJanela, ManualEntrySplitsAndWritesAllOrNothing) {
  const auto nova = [&] {
    // The last two arguments are users with different roles: 6 is recorded on the customer's
    // movement and 5 on the receivables, as the final checks show.
    TRegrasContasareceberinclusao m(db, 1, 6, 5);
    m.emissao = QDateTime(QDate(2024, 3, 15), QTime(8, 0));
    m.cod_cliente = 7;
    m.nota = QStringLiteral("321");
    m.valor_nota = 100;
    m.quantidade = 3;
    m.historico = QStringLiteral("NOTA AVULSA");
    return m;
  };
  // Balance, movements and receivables are joined into one string, so a single comparison covers
  // the three places a confirmation writes to.
  const QString antes = Linhas("select saldo_atual from clientes where cli_001 = 7") + "|" +
                        Linhas("select count(*) from movimentocontacliente") + "|" +
                        Linhas("select count(*) from creceber");
  // The third instalment fails in the database: nothing of the note stays.
  tdb.Exec("create function falha_terceira() returns trigger language plpgsql as $$ begin"
           " if new.documento = '321/3' then raise exception 'falha injetada'; end if; return new; end $$;"
           "create trigger falha_terceira before insert on creceber for each row execute function falha_terceira();");
  {
    // The trigger lets 321/1 and 321/2 through and fails at 321/3, when part of the note has
    // already been inserted. Only a rollback of the whole transaction brings the earlier figures
    // back.
    auto m = nova();
    ASSERT_TRUE(m.Gera().Vazia());
    EXPECT_THROW(m.Confirma(), EDatabaseError);
  }
  EXPECT_EQ(Linhas("select saldo_atual from clientes where cli_001 = 7") + "|" +
                Linhas("select count(*) from movimentocontacliente") + "|" + Linhas("select count(*) from creceber"),
            antes);
  // The trigger has to go before the next entry, which uses the same document numbers.
  tdb.Exec("drop trigger falha_terceira on creceber");
  msgs.mensagens.clear();

  auto m = nova();
  ASSERT_TRUE(m.Gera().Vazia());
  m.valor_nota = 90;  // changed after generating
  // The instalments still add up to 100 while the note now says 90. Confirma compares the two and
  // does not split again.
  EXPECT_EQ(m.Confirma().mensagem, "O valor informado é diferente do total das parcelas!");
  m.valor_nota = 100;
  // The flag is set after Gera, so this refusal shows that Confirma looks at the customer's record
  // at the moment of writing.
  tdb.Exec("update clientes set id_situacao_spc = 4 where cli_001 = 7");
  EXPECT_EQ(m.Confirma().mensagem, "Não foi possível fazer a venda! Cadastro está no SPC!");
  tdb.Exec("update clientes set id_situacao_spc = null where cli_001 = 7");
  EXPECT_TRUE(m.Confirma().Vazia());
  // 100 / 3 gives 33.33 twice, and the last instalment takes the odd cent, 33.34, so the sum stays
  // exact. The due dates follow the issue date of 15/03 month by month.
  EXPECT_EQ(Linhas("select documento, valor, data_vencimento, id_conta, nota, id_usuario, valor_nota from creceber"
                   " where nota = 321 order by documento"),
            "321/1/33.33/2024-04-15/0/321/5/100.00;321/2/33.33/2024-05-15/0/321/5/100.00;"
            "321/3/33.34/2024-06-15/0/321/5/100.00");
  // A debt is a negative balance: -50 - 100 = -150. The movement holds the whole note in one line,
  // not one per instalment.
  EXPECT_EQ(Linhas("select saldo_atual from clientes where cli_001 = 7"), "-150.00");
  EXPECT_EQ(Linhas("select tipo_movimento, valor, id_usuario from movimentocontacliente"), "S/100.00/6");
}

// Several receivables of one customer in one confirmation: another station's
// change to any of them since the dialog read them refuses the whole
// confirmation, writing no payment at all.
TEST_F(ContasReceberFiadoJanela, PaymentOfSeveralRefusedWholeWhenOneChanged) {
  tdb.Exec("insert into formapgto (for_001, emp_001, for_002, sfi_codigo, b_fiado, b_tef) values"
           " (1, 1, 'Dinheiro', 1, false, false);"
           "insert into caixa (id_caixa, id_empresa, id_usuario, terminal, id_situacao) values (1, 1, 5, 'A', 4);");
  // Status, value and partial payments are each changed in turn, always on receivable 2. The last
  // change goes in through creceber_parcela and not through an update of creceber.
  const char* mudancas[] = {
      "update creceber set id_situacao = 7 where id_creceber = 2",
      "update creceber set id_situacao = 2 where id_creceber = 2",
      "update creceber set valor = 20 where id_creceber = 2",
      "insert into creceber_parcela (id_creceber, id_empresa, parcela, valor, id_situacao) values (2, 1, 1, 3, 4)",
  };
  for (const char* mudanca : mudancas) {
    SCOPED_TRACE(mudanca);
    // The rounds share one database, so the previous change is undone first. Receivable 1 needs no
    // reset, since a refused confirmation must not have touched it.
    tdb.Exec("delete from caixaitem; delete from creceber_parcela where id_creceber = 2;"
             "update creceber set id_situacao = 4, valor = 15 where id_creceber = 2");
    TRegrasContasReceberFiado p(db, 1, 5);
    QString recusa;
    ASSERT_TRUE(p.Carrega({1, 2}, recusa));
    // The full remainder, 10 + 15 = 25, goes to the register, so the amounts agree and the refusal
    // can come only from the change made below.
    p.valor_pagamento_caixa = p.TotalPago();
    {
      // The change comes from a second connection, after Carrega has read the receivables. The
      // inner block destroys the handle before removeDatabase, which Qt requires to be called with
      // no handle to that connection left.
      QSqlDatabase b = tdb.Open(QStringLiteral("estacao_b"));
      QSqlQuery(b).exec(QString::fromLatin1(mudanca));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("estacao_b"));
    QStringList recusas;
    EXPECT_EQ(p.Confirma(1, 1, {}, recusas), 0);
    EXPECT_EQ(recusas.size(), 1);
    // The one payment counted is the fixture's own partial payment of 5; a second one would mean
    // receivable 1 was paid although receivable 2 was refused.
    EXPECT_EQ(Linhas("select count(*) from creceber_parcela where id_creceber = 1"), "1");
    EXPECT_EQ(Linhas("select count(*) from caixaitem"), "0");
    EXPECT_EQ(Linhas("select count(*) from movimentocontacliente"), "0");
  }
}

}  // namespace
