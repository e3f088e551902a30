// The instalment rules on a real database: the balance instalment, the split with
// the remainder on the last instalment, due dates by days and by day of the month
// (checked against PostgreSQL's own month arithmetic), and the refusals of
// "Confirmar"; the dialog driven offscreen.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uMenu.h"
#include "uParcelasFiado.h"
#include "uVendaFiadoCrediario.h"

namespace {

// Runs the instalment rules, and then the dialog built on them, against a database that SetUp
// seeds. The rule tests build an object for one sale and customer, generate a plan from a payment
// term, compare the plan as a single line of text and ask whether confirming it would be refused.
// The main connection and the session are globals shared with the code under test, so they are set
// before anything loads and cleared afterwards. The last test takes the same path through the
// widgets.
class ParcelasFiado : public ::testing::Test {
 protected:
  void SetUp() override {
    db = tdb.Open(QStringLiteral("conexao_fiado"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    // The four balances give four cases: 30 covers part of a sale of 100, 80 more than covers a
    // sale of 50, -20 covers nothing, and 0 with an enforced limit of 50 leads to the credit
    // refusal. The first term counts days from today, the second falls on day 10 of the month and
    // the third has no instalments.
    tdb.Exec(
        "insert into empresas (emp_001, emp_002) values (1, 'Casa');"
        "insert into clientes (cli_001, emp_001, cli_002, saldo_atual, limite_credito, b_limite_fiado,"
        " dia_vencimento) values"
        " (1, 1, 'Ana', 30, 0, false, 5), (2, 1, 'Bia', 80, 0, false, null),"
        " (3, 1, 'Caio', -20, 0, false, null), (4, 1, 'Duda', 0, 50, true, null);"
        "insert into venda (ven_001, emp_001, ven_024, sit_001, ven_029, cli_001) values (7, 1, 'B', 1, 1234, 1);"
        "insert into condicaopagamento (id_condicaopagamento, id_empresa, descricao, periodicidade_inicio)"
        " values (1, 1, '30/60/90', 0), (2, 1, '2x dia 10', 10), (3, 1, 'Vazia', 0);"
        "insert into condicaopagamentoparcela (id_condicaopagamento, id_empresa, nro_parcela, dias_prazo)"
        " values (1, 1, 1, 30), (1, 1, 2, 60), (1, 1, 3, 90), (2, 1, 1, 0), (2, 1, 2, 0);");
  }
  // Qt expects no QSqlDatabase copy to be in use when a connection is removed, so the main
  // connection and db are replaced with empty handles before removeDatabase.
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_fiado"));
    SessaoAtual = Projeto{};
  }

  // Today is fixed before loading, so the expected due dates do not move with the day the test
  // runs.
  TRegrasFiadoCrediario Regras(int cliente, double valor, QDate hoje) {
    TRegrasFiadoCrediario r(7, cliente, valor, 1);
    r.hoje = hoje;
    r.Carrega();
    return r;
  }
  // A row reads as document, ISO date and amount, for example "1234-2 2026-05-14 23.33", and a
  // final S marks the balance row. Comparing the joined text also catches missing, extra or
  // reordered rows.
  static QString Plano(const TRegrasFiadoCrediario& r) {
    QStringList s;
    for (const TParcelaFiado& p : r.cdsParcelasFiado)
      s << QStringLiteral("%1 %2 %3%4")
               .arg(p.documento, p.vencimento.toString(Qt::ISODate), QString::number(p.valor, 'f', 2),
                    p.parcela_saldo_cliente ? QStringLiteral(" S") : QString());
    return s.join(QStringLiteral(" | "));
  }

  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
};

// Ana's balance takes 30 of the 100 and leaves 70: a third is rounded to 23.33, two of them make
// 46.66, and the last instalment takes 23.34. Bia's 80 is capped at the sale's 50, so no term rows
// follow. Caio's negative balance gives a row of 0.00, which does not block confirming.
TEST_F(ParcelasFiado, BalanceFirstThenTheTermWithTheRemainderOnTheLast) {
  const QDate hoje(2026, 3, 15);
  struct Caso {
    int cliente;
    double valor;
    int termo;
    int dia;
    const char* plano;
    bool fecha = true;  // the plan covers the credit amount
  } casos[] = {
      {1, 100, 0, 0,
       "Saldo do cliente 2026-03-15 30.00 S | 1234-1 2026-04-14 23.33 | 1234-2 2026-05-14 23.33 | "
       "1234-3 2026-06-13 23.34"},
      {2, 50, 0, 0, "Saldo do cliente 2026-03-15 50.00 S"},
      {3, 100, 1, 10, "Saldo do cliente 2026-03-15 0.00 S | 1234-1 2026-04-10 50.00 | 1234-2 2026-05-10 50.00"},
      // A term without instalments adds nothing, and confirming is refused.
      {3, 100, 2, 0, "Saldo do cliente 2026-03-15 0.00 S", false},
  };
  for (const Caso& c : casos) {
    TRegrasFiadoCrediario r = Regras(c.cliente, c.valor, hoje);
    // termo is a position in the loaded terms, counted from 0, not the id in the table. The term
    // without instalments is not refused here, only later by VerificaConfirmacao.
    EXPECT_EQ(r.GeraParcelas(c.termo, c.dia, QStringLiteral("1234")), std::nullopt);
    EXPECT_EQ(Plano(r), QString::fromUtf8(c.plano)) << c.cliente << " " << c.termo;
    EXPECT_EQ(r.VerificaConfirmacao().has_value(), !c.fecha) << c.cliente;
    if (c.fecha) {
      EXPECT_DOUBLE_EQ(r.Total(), c.valor);
    }
  }
}

// Ana's due day 5 replaces the 0 stored in the first term, while the second term keeps its own 10.
// Bia's 40 is ignored, so her first term stays at 0.
TEST_F(ParcelasFiado, CustomerControlPutsTheCustomersDueDayIntoTheFirstTerm) {
  tdb.Exec("update empresas set b_utiliza_controle_cliente = true; update clientes set dia_vencimento = 40 where cli_001 = 2");
  EXPECT_EQ(Regras(1, 100, QDate(2026, 3, 15)).condicoes[0].periodicidade_inicio, 5);
  EXPECT_EQ(Regras(1, 100, QDate(2026, 3, 15)).condicoes[1].periodicidade_inicio, 10);
  EXPECT_EQ(Regras(2, 100, QDate(2026, 3, 15)).condicoes[0].periodicidade_inicio, 0);  // out of 0..31
}

// The first due date shortens the day in February and in 30-day months; the
// next ones are that date plus whole months, which must be what PostgreSQL's
// "+ interval '1 month'" gives for every month end.
TEST_F(ParcelasFiado, MonthlyDueDatesMatchPostgresMonthArithmetic) {
  // A due day equal to today is itself the first date, and one already past moves to the next
  // month: day 10 seen from 15 March gives 10 April, and day 15 seen from 20 December lands in the
  // next year.
  struct Caso {
    int dia;
    QDate hoje;
    QDate primeiro;
  } casos[] = {
      {31, QDate(2026, 4, 2), QDate(2026, 4, 30)},   {30, QDate(2026, 2, 1), QDate(2026, 2, 28)},
      {30, QDate(2028, 2, 1), QDate(2028, 2, 28)},   // leap year too
      {29, QDate(2026, 1, 29), QDate(2026, 1, 29)},  {10, QDate(2026, 3, 15), QDate(2026, 4, 10)},
      {31, QDate(2026, 1, 31), QDate(2026, 1, 31)},  {31, QDate(2026, 12, 31), QDate(2026, 12, 31)},
      {15, QDate(2026, 12, 20), QDate(2027, 1, 15)},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(TRegrasFiadoCrediario::PrimeiroVencimento(c.dia, c.hoje), c.primeiro) << c.dia;

  const QDate f29 = TRegrasFiadoCrediario::PrimeiroVencimento(29, QDate(2026, 1, 29));
  EXPECT_EQ(f29.addMonths(1), QDate(2026, 2, 28));
  // Months are counted from the first date, not from the previous instalment: going on from 28
  // February would give 28 March instead of 29.
  EXPECT_EQ(f29.addMonths(2), QDate(2026, 3, 29));

  // Every day of two years (a leap one among them) as the first due date, 0 to 12
  // months on, compared with the server in one query.
  TQuery q;
  AbreSQL(q, QStringLiteral(
                 "select d::date, k, (d + make_interval(months => k))::date from "
                 "generate_series(date '2027-12-01', date '2029-11-30', interval '1 day') d, "
                 "generate_series(0, 12) k"));
  int n = 0;
  for (; !q.Eof(); q.Next(), ++n) {
    const QDate f = q.Fields(0).AsDateTime().date();
    ASSERT_EQ(f.addMonths(q.Fields(1).AsInteger()), q.Fields(2).AsDateTime().date())
        << f.toString(Qt::ISODate).toStdString() << " + " << q.Fields(1).AsInteger();
  }
  // 731 days times 13 offsets make 9503 rows. Without this check an empty result would skip the
  // loop and pass.
  EXPECT_GT(n, 9000);

  TRegrasFiadoCrediario r = Regras(3, 90, QDate(2026, 1, 31));
  // This row is added after the rules object has loaded, yet the plan below includes it:
  // GeraParcelas reads the instalments of the term when it is called.
  tdb.Exec("insert into condicaopagamentoparcela values (2, 1, 3, 0)");
  r.GeraParcelas(1, 31, QStringLiteral("9"));
  EXPECT_EQ(Plano(r),
            "Saldo do cliente 2026-01-31 0.00 S | 9-1 2026-01-31 30.00 | 9-2 2026-02-28 30.00 | "
            "9-3 2026-03-31 30.00");
}

TEST_F(ParcelasFiado, ConfirmationRefusals) {
  TRegrasFiadoCrediario semCliente = Regras(0, 100, QDate(2026, 3, 15));
  EXPECT_EQ(semCliente.GeraParcelas(0, 0, "1"), QStringLiteral("Cliente não informado!"));
  EXPECT_EQ(semCliente.VerificaConfirmacao(), QStringLiteral("Cliente não informado!"));

  TRegrasFiadoCrediario limite = Regras(4, 80, QDate(2026, 3, 15));
  limite.GeraParcelas(0, 0, "1");
  EXPECT_EQ(limite.VerificaConfirmacao(),
            QStringLiteral("O cliente Duda não possui saldo suficente!\r\nSaldo: R$ 0,00\r\nLimite: R$ 50,00"));

  TRegrasFiadoCrediario r = Regras(1, 100, QDate(2026, 3, 15));
  r.GeraParcelas(0, 0, "1");
  r.AlteraParcela(0, {}, 99);  // the balance row keeps its remembered amount
  EXPECT_DOUBLE_EQ(r.cdsParcelasFiado[0].valor, 30);
  // 30 + 23.00 + 23.33 + 23.34 is 99.67, not 100.
  r.AlteraParcela(1, {}, 23.00);
  EXPECT_EQ(r.VerificaConfirmacao(), QStringLiteral("O valor das parcelas é diferente do valor do crediário!"));
  r.AlteraParcela(1, {}, 0);
  // 30 + 0 + 46.66 + 23.34 is 100 again, so the zero amount is the only reason left to refuse.
  r.AlteraParcela(2, {}, 46.66);
  EXPECT_EQ(r.VerificaConfirmacao(), QStringLiteral("Foi informada parcela de valor zero!"));
}

TEST_F(ParcelasFiado, DialogGeneratesEditsAndConfirms) {
  TfrmVendaFiadoCrediario frm(nullptr, 7, 0, 100);
  frm.show();
  EXPECT_EQ(frm.edVenda->text(), "1234");
  EXPECT_EQ(frm.edValorCrediario->text(), "100,00");
  EXPECT_TRUE(frm.edCliente->isEnabled());
  frm.btConfirmar->click();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Cliente não informado!"});

  frm.edCliente->setText("1");
  // setText does not emit editingFinished, so the signal is raised by hand to make the dialog look
  // the customer up.
  emit frm.edCliente->editingFinished();
  EXPECT_EQ(frm.lbNomeCliente->text(), "Ana");
  EXPECT_EQ(frm.cbCondicaoPagamento->currentText(), "30/60/90");
  frm.btGerarParcelas->click();
  ASSERT_EQ(frm.cxGridParcelas->rowCount(), 4);
  EXPECT_EQ(frm.cxGridParcelas->item(3, 2)->text(), "23,34");
  EXPECT_EQ(frm.lbTotal->text(), "Valor das parcelas: 100,00");

  frm.cxGridParcelas->item(0, 2)->setText("55,00");  // the balance row goes back
  EXPECT_EQ(frm.cxGridParcelas->item(0, 2)->text(), "30,00");
  frm.cxGridParcelas->item(1, 2)->setText("20,00");
  msgs.mensagens.clear();
  frm.btConfirmar->click();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"O valor das parcelas é diferente do valor do crediário!"});
  // Tag tells the outcome: it stays 0 after a refusal and becomes 1 once the plan is accepted.
  EXPECT_EQ(frm.Tag, 0);
  frm.cxGridParcelas->item(1, 2)->setText("23,33");
  frm.btConfirmar->click();
  EXPECT_EQ(frm.Tag, 1);
  EXPECT_EQ(frm.id_cliente, 1);
  EXPECT_EQ(frm.cdsParcelasFiado().size(), 4u);

  // A sale's own customer is fixed.
  TfrmVendaFiadoCrediario fixo(nullptr, 7, 1, 10);
  EXPECT_FALSE(fixo.edCliente->isEnabled());
  EXPECT_EQ(fixo.lbNomeCliente->text(), "Ana");
}

}  // namespace
