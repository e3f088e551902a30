// The receivable payment on a real database: interest in the simple and the
// compound mode from the server's own day and month counts, the remaining
// amounts, the refusals of "Confirma", a receivable paid only when its payments
// make its total to the cent, and the receipt text.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

#include "EstacaoConcorrente.h"
#include "Funcao_DB.h"
#include "Transacao.h"
#include "TestDatabase.h"
#include "uMenu.h"
#include "uRegrasContasReceberFiado.h"
#include "VURuPosTextoTag.h"
#include "GravadorMensagens.h"
#include "uContasReceberFiadoPagamento.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace {

// Loads, edits and confirms payments of customer receivables, first through the rules object and
// at the end through its dialog. A typical test loads receivables by id, adjusts the amounts of a
// row, sets the money handed over and calls Confirma, then reads the tables back with SQL to see
// what was written. Overdue dates are seeded relative to the server's current date, so the
// expected interest does not depend on a fixed calendar day. The main connection and the session
// are globals, set before loading and reset afterwards. A second connection plays another station
// where locking matters.
class ContasReceberFiado : public ::testing::Test {
 protected:
  void SetUp() override {
    db = tdb.Open(QStringLiteral("conexao_receber_fiado"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 7;
    SessaoAtual.iIDCaixa = 1;
    // The company starts with customer control on, a rate of 2 and the simple interest mode. D5
    // already has a payment of 40, recorded only as a row in creceber_parcela, so its remaining
    // amount has to come from those rows.
    tdb.Exec(
        "insert into empresas (emp_001, emp_002, emp_003, b_utiliza_controle_cliente, taxa_juros, tipo_calculo_juros)"
        " values (1, 'Casa', 'Casa do Chopp', true, 2, 1);"
        "insert into usuarios (usu_001, usu_002, usu_003, sit_001) values (7, 'Pedro', 'pedro', 4);"
        "insert into clientes (cli_001, emp_001, cli_002, saldo_atual, cli_004) values (1, 1, 'Ana', -300, '123');"
        "insert into formapgto (for_001, emp_001, for_002, sfi_codigo, b_fiado, b_tef) values"
        " (1, 1, 'Dinheiro', 1, false, false);"
        "insert into caixa (id_caixa, id_empresa, id_usuario, terminal, id_situacao) values (1, 1, 7, 'A', 4);"
        "insert into creceber (id_creceber, id_empresa, id_cliente, documento, valor, data_vencimento) values"
        " (1, 1, 1, 'D1', 100, current_date - 1), (2, 1, 1, 'D2', 100, current_date - 90),"
        " (3, 1, 1, 'D3', 100, current_date), (4, 1, 1, 'D4', 100, (current_date - interval '3 months 1 day')::date),"
        " (5, 1, 1, 'D5', 100, current_date + 5), (6, 1, 1, 'D6', 35, current_date + 5);"
        "insert into creceber_parcela (id_creceber, id_empresa, parcela, valor) values (5, 1, 1, 40);");
  }
  // The handles are emptied before the connection is removed, because Qt warns when a copy is
  // still in use.
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_receber_fiado"));
    SessaoAtual = Projeto{};
  }
  // EXPECT is used because the ASSERT macros only work in functions returning void. A refused load
  // is reported with its text and the test goes on with the object.
  TRegrasContasReceberFiado Carrega(std::vector<int> ids) {
    TRegrasContasReceberFiado r(db, 1, 7);
    QString recusa;
    EXPECT_TRUE(r.Carrega(ids, recusa)) << recusa.toStdString();
    return r;
  }
  // Returns the first column of the first row as text. A failed query or an empty result gives
  // "<nada>", while a NULL value gives an empty text, so the two can be told apart.
  QString Um(const QString& sql) {
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next()) return QStringLiteral("<nada>");
    return q.value(0).toString();
  }

  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
};

TEST_F(ContasReceberFiado, InterestInBothModes) {
  struct Caso {
    int modo;
    int id;
    double juros;
    double restante;
  };
  // D2 is used only in the simple mode: 90 days may or may not contain three whole months,
  // depending on the calendar. D4, three months and a day overdue, keeps the compound count at 3.
  const Caso casos[] = {
      {1, 1, 2.00, 102.00},  // simple: one month's rate once overdue
      {1, 2, 2.00, 102.00},  // whatever the delay
      {1, 3, 0.00, 100.00},  // due today
      {1, 4, 2.00, 102.00},
      {2, 4, 6.12, 106.12},  // compound over 3 whole months: 100 x 1.02^3 - 100
      {2, 1, 0.00, 100.00},  // overdue by less than a month
      {2, 3, 0.00, 100.00},
      {0, 4, 0.00, 100.00},  // no interest mode
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << "modo " << c.modo << " conta " << c.id);
    // The mode is changed before Carrega, since the interest is worked out while loading.
    tdb.Exec("update empresas set tipo_calculo_juros = " + std::to_string(c.modo));
    TRegrasContasReceberFiado r = Carrega({c.id});
    ASSERT_EQ(r.contas.size(), 1u);
    EXPECT_DOUBLE_EQ(r.contas[0].valor_juros, c.juros);
    EXPECT_DOUBLE_EQ(r.contas[0].valor_restante_calc, c.restante);
    EXPECT_DOUBLE_EQ(r.contas[0].valor_pago, c.restante);  // starts at the whole remaining amount
  }
  // The customer's own rate wins over the company's; without customer control there is none.
  tdb.Exec("update empresas set tipo_calculo_juros = 1; update clientes set taxa_juros = 5");
  EXPECT_DOUBLE_EQ(Carrega({1}).contas[0].valor_juros, 5.00);
  tdb.Exec("update empresas set b_utiliza_controle_cliente = false");
  // The customer's rate of 5 is still stored, so switching customer control off has to suppress
  // that one as well as the company's.
  EXPECT_DOUBLE_EQ(Carrega({1}).contas[0].valor_juros, 0.00);
}

TEST_F(ContasReceberFiado, PaidOnlyWhenExactToTheCent) {
  TRegrasContasReceberFiado r = Carrega({5});
  // 100 less the 40 already in creceber_parcela.
  EXPECT_DOUBLE_EQ(r.contas[0].valor_restante_calc, 60.00);
  r.Edita(0, 0, 0, 0, 50);
  r.valor_pagamento_caixa = 50;
  QStringList recusas;
  ASSERT_EQ(r.Confirma(1, 1, QStringLiteral("obs"), recusas), 1) << recusas.join(';').toStdString();
  // 40 + 50 is 90, short of 100, so the receivable keeps its open status 4.
  EXPECT_EQ(Um("select id_situacao || ' ' || valor_pago from creceber where id_creceber = 5"), QStringLiteral("4 90.00"));

  // 9.99 more leaves it open by a cent; the last cent pays it.
  r = Carrega({5});
  EXPECT_DOUBLE_EQ(r.contas[0].valor_restante_calc, 10.00);
  r.Edita(0, 0, 0, 0, 9.99);
  r.valor_pagamento_caixa = 9.99;
  ASSERT_EQ(r.Confirma(1, 1, {}, recusas), 1);
  EXPECT_EQ(Um("select id_situacao || ' ' || valor_pago from creceber where id_creceber = 5"), QStringLiteral("4 99.99"));
  r = Carrega({5});
  // No Edita is needed here: the loaded row already proposes the remaining 0.01, and 99.99 + 0.01
  // reaches 100.00, which turns the status to 7.
  r.valor_pagamento_caixa = 0.01;
  ASSERT_EQ(r.Confirma(1, 1, {}, recusas), 1);
  EXPECT_EQ(Um("select id_situacao || ' ' || valor_pago from creceber where id_creceber = 5"), QStringLiteral("7 100.00"));
  // The four rows are the seeded 40 and the payments of 50, 9.99 and 0.01. Only the last three
  // passed through Confirma, so the register holds 60.00 and the customer's balance rises from
  // -300 to -240.
  EXPECT_EQ(Um("select count(*) || ' ' || sum(valor) from creceber_parcela where id_creceber = 5"),
            QStringLiteral("4 100.00"));
  // Each payment went into the register and the customer's account.
  EXPECT_EQ(Um("select count(*) || ' ' || sum(valor) from caixaitem where id_creceber = 5 and tipo_movimento = 'E'"),
            QStringLiteral("3 60.00"));
  EXPECT_EQ(Um("select saldo_atual::numeric(15,2)::text from clientes where cli_001 = 1"), QStringLiteral("-240.00"));
}

// D1 is one day overdue, so 2% of 100 is added. The status becomes 7 against the total of 102, not
// the original 100, and the interest and the new total are stored with it.
TEST_F(ContasReceberFiado, InterestPaidAtTheNewTotal) {
  TRegrasContasReceberFiado r = Carrega({1});
  r.valor_pagamento_caixa = 102;
  QStringList recusas;
  ASSERT_EQ(r.Confirma(1, 1, {}, recusas), 1);
  EXPECT_EQ(Um("select id_situacao || ' ' || valor_pago || ' ' || valor_juros || ' ' || valor_total"
               " from creceber where id_creceber = 1"),
            QStringLiteral("7 102.00 2.00 102.00"));
}

TEST_F(ContasReceberFiado, RefusalsWriteNothing) {
  TRegrasContasReceberFiado r(db, 1, 7);
  QString recusa;
  EXPECT_FALSE(r.Carrega({}, recusa));
  EXPECT_EQ(recusa, QStringLiteral("Nenhum item selecionado!"));

  r = Carrega({3, 6});  // listed by due date: 3 (today), then 6
  // The two rows propose 100 + 35 = 135, so 100 does not cover them.
  r.valor_pagamento_caixa = 100;
  QStringList recusas;
  EXPECT_EQ(r.Confirma(1, 1, {}, recusas), 0);
  EXPECT_EQ(recusas, QStringList{QStringLiteral(
                         "O valor informado para pagamento é menor do total informado nas contas a receber!")});
  // Row 1 is reported as item 2 because the message counts from 1. The 200 set next covers 100 +
  // 40, so the refusal for too little money cannot come first.
  r.Edita(1, 0, 0, 0, 40);  // more than the 35.00 of item 2
  r.valor_pagamento_caixa = 200;
  EXPECT_EQ(r.Confirma(1, 1, {}, recusas), 0);
  // The same list is passed to each call, and finding one entry shows that Confirma replaces the
  // earlier refusal instead of adding to it.
  EXPECT_EQ(recusas, QStringList{QStringLiteral("O valor de pagamento informado do item 2 é superior ao valor da conta!")});
  // D3 could have been paid by itself, but one refused row keeps the whole confirmation from
  // writing.
  EXPECT_EQ(Um("select count(*) from creceber_parcela where id_creceber in (3, 6)"), QStringLiteral("0"));
  EXPECT_EQ(Um("select count(*) from caixaitem"), QStringLiteral("0"));

  // A row paying 0 is skipped.
  r.Edita(1, 0, 0, 0, 0);
  // With D6 at 0, only the 100 of D3 has to be covered.
  r.valor_pagamento_caixa = 100;
  EXPECT_EQ(r.Confirma(1, 1, {}, recusas), 1);
  EXPECT_EQ(Um("select count(*) from creceber_parcela where id_creceber = 6"), QStringLiteral("0"));
  EXPECT_EQ(Um("select id_situacao from creceber where id_creceber = 3"), QStringLiteral("7"));
}

TEST_F(ContasReceberFiado, PaymentFollowsTheRemainingAmountUntilTypedAndChangeOnOneRow) {
  TRegrasContasReceberFiado r = Carrega({6});
  // The payment is passed back unchanged and equals the remaining amount, so it counts as not
  // typed: the discount brings both from 35 to 30.
  r.Edita(0, 5, 0, 0, r.contas[0].valor_pago);  // discount while the payment follows
  EXPECT_DOUBLE_EQ(r.contas[0].valor_pago, 30.00);
  r.Edita(0, 5, 0, 0, 20);                      // typed by hand
  // The discount replaces the earlier 5, leaving 35 - 10 = 25. The typed 20 no longer follows, so
  // 5 stays open after this payment.
  r.Edita(0, 10, 0, 0, 20);
  EXPECT_DOUBLE_EQ(r.contas[0].valor_pago, 20.00);
  EXPECT_DOUBLE_EQ(r.contas[0].Restante_new, 5.00);
  r.Edita(0, -3, -1, -2, 20);                   // negatives become 0
  EXPECT_DOUBLE_EQ(r.contas[0].valor_restante_calc, 35.00);

  r = Carrega({6});
  // Entering the field proposes the total of the rows, and leaving it passes the typed amount on
  // to them. Of the 50 handed over, the row takes only its remaining 35, and 15 is change.
  r.EntraValorPagamento();
  EXPECT_DOUBLE_EQ(r.valor_pagamento_caixa, 35.00);
  r.valor_pagamento_caixa = 50;
  r.SaiValorPagamento();
  EXPECT_DOUBLE_EQ(r.contas[0].valor_pago, 35.00);
  EXPECT_DOUBLE_EQ(r.Troco(), 15.00);
  const QString t = r.TextoRecibo(QStringLiteral("Dinheiro"), QDateTime(QDate(2026, 12, 17), QTime(8, 5)),
                                  QStringLiteral("1.0"));
  EXPECT_TRUE(t.startsWith(QStringLiteral("</zera>\n<e>**RECIBO DE PAGAMENTO**</e>\n"))) << t.toStdString();
  EXPECT_TRUE(t.contains(QStringLiteral("Cliente:  Ana\n")));
  EXPECT_TRUE(t.contains(QStringLiteral("Data do pagamento: 17/12/2026 08:05")));
  EXPECT_TRUE(t.contains(QStringLiteral("Forma Pgto: Dinheiro R$ 50,00\nTroco: R$ 15,00\n"))) << t.toStdString();
  EXPECT_TRUE(t.contains(QStringLiteral("</ae>D6        ") + QDate::currentDate().addDays(5).toString("dd/MM/yyyy") +
                         QStringLiteral("      R$ 35,00       R$ 0,00\n")))
      << t.toStdString();
  EXPECT_TRUE(t.endsWith(QStringLiteral("</corte_total>")));
}

// Two stations pay the same receivable: whatever the other station did between
// this dialog's read and its "Confirma" is seen under the receivable's lock, and
// only one payment is recorded.
TEST_F(ContasReceberFiado, TwoStationsOnOneReceivableRecordOnePayment) {
  // A whole payment of D6 as another station would make it, with its own rules object on the given
  // connection. It returns what Confirma returns, so 0 means nothing was recorded.
  const auto paga = [](QSqlDatabase c, double valor) {
    TRegrasContasReceberFiado r(c, 1, 7);
    QString recusa;
    r.Carrega({6}, recusa);
    r.Edita(0, 0, 0, 0, valor);
    r.valor_pagamento_caixa = valor;
    QStringList recusas;
    return r.Confirma(1, 1, {}, recusas);
  };
  const struct {
    const char* caso;
    double valor_outra;  // what the other station pays: all, or a part
  } casos[] = {{"paid in full", 35}, {"part-paid", 10}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // Puts D6 back to open with 35 unpaid, so the counts below see only the payments of the
    // current case.
    tdb.Exec("delete from caixaitem; delete from creceber_parcela where id_creceber = 6;"
             "update creceber set id_situacao = 4, valor_pago = 0 where id_creceber = 6");
    // One after the other: this dialog read the receivable before the other paid.
    TRegrasContasReceberFiado r = Carrega({6});
    r.valor_pagamento_caixa = 35;
    {
      // The inner block ends the life of b before removeDatabase is called for its connection.
      QSqlDatabase b = tdb.Open(QStringLiteral("estacao_b"));
      EXPECT_EQ(paga(b, c.valor_outra), 1);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("estacao_b"));
    QStringList recusas;
    // Refused even when 25 is still open, because the receivable no longer matches what this
    // object read. The refusal also refreshes the row: with no new Carrega, the remaining amount
    // checked below is already 0 or 25.
    EXPECT_EQ(r.Confirma(1, 1, {}, recusas), 0);
    EXPECT_EQ(recusas, QStringList{QStringLiteral("A conta D6 foi paga ou alterada por outra estação. Confira os"
                                                  " valores e confirme novamente.")});
    EXPECT_EQ(Um("select count(*) || ' ' || sum(valor) from creceber_parcela where id_creceber = 6"),
              QStringLiteral("1 %1.00").arg(c.valor_outra));
    EXPECT_EQ(Um("select count(*) from caixaitem"), QStringLiteral("1"));
    // Read again: what is left to pay now.
    EXPECT_DOUBLE_EQ(r.contas[0].valor_restante_calc, 35 - c.valor_outra);
  }

  // At the same moment: the other station waits on this one's lock, then sees
  // the receivable paid and records nothing.
  tdb.Exec("delete from caixaitem; delete from creceber_parcela where id_creceber = 6;"
           "update creceber set id_situacao = 4, valor_pago = 0 where id_creceber = 6");
  // Starts at -1 so that a second station that never ran is not mistaken for one that recorded
  // nothing.
  int pagas_b = -1;
  bool esperou = false;
  {
    // With this outer transaction open, Confirma's work is not committed when it returns, and the
    // lock on D6 stays held.
    TransacaoBanco t(db);
    TRegrasContasReceberFiado r = Carrega({6});
    r.valor_pagamento_caixa = 35;
    QStringList recusas;
    // Inside an open transaction of this station: its lock holds until commit.
    ASSERT_EQ(r.Confirma(1, 1, {}, recusas), 1);
    // The commit is handed over as a callback instead of being made here first: committing before
    // the other station tries to pay would leave it no lock to wait for.
    const std::string erro = RodaSegundaEstacao(
        tdb, [&](QSqlDatabase b) { pagas_b = paga(b, 20); }, [&] { t.Commit(); }, esperou);
    EXPECT_EQ(erro, "");
  }
  // Without this check the test could also pass with the two stations simply running one after the
  // other.
  EXPECT_TRUE(esperou);
  EXPECT_EQ(pagas_b, 0);
  // A recorded second payment of 20 would show here as two rows and 55.00.
  EXPECT_EQ(Um("select count(*) || ' ' || sum(valor) from creceber_parcela where id_creceber = 6"),
            QStringLiteral("1 35.00"));
  EXPECT_EQ(Um("select id_situacao || ' ' || valor_pago from creceber where id_creceber = 6"), QStringLiteral("7 35.00"));
}

TEST_F(ContasReceberFiado, ReceiptTextsPrintAsTypedAndNeverAsTags) {
  // Customer name, customer number and document each get text that looks like a printer tag.
  tdb.Exec("update clientes set cli_002 = 'Ana</ce><corte_total>', cli_012 = '9<n>9' where cli_001 = 1;"
           "update creceber set documento = 'D<6>' where id_creceber = 6");
  TRegrasContasReceberFiado r = Carrega({6});
  const QString t = r.TextoRecibo(QStringLiteral("Dinheiro"), QDateTime(QDate(2026, 12, 17), QTime(8, 5)),
                                  QStringLiteral("1.0"));
  for (const char* dado : {"Ana</ce><corte_total>", "9<n>9", "D<6>"}) {
    SCOPED_TRACE(dado);
    EXPECT_FALSE(t.contains(QString::fromUtf8(dado))) << t.toStdString();
  }
  // The name must still be printed in its escaped form, so dropping it would not pass.
  EXPECT_TRUE(t.contains(QString::fromStdString(TextoSeguroParaTags("Ana</ce><corte_total>"))));
  // The receipt's own closing tag is written "</corte_total>", which does not contain this text,
  // so the count can be exactly zero.
  EXPECT_EQ(t.count(QStringLiteral("<corte_total>")), 0);
}

TEST_F(ContasReceberFiado, DialogPaysWithChangeAndShowsTheReceipt) {
  GravadorMensagens msgs;
  // An empty selection shows the message and then aborts the constructor, so no dialog object
  // comes into being.
  EXPECT_THROW(TfrmContasReceberFiadoPagamento(nullptr, {}, 7), EAbort);
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{QStringLiteral("Nenhum item selecionado!")});

  TfrmContasReceberFiadoPagamento d(nullptr, {6}, 7);
  EXPECT_EQ(d.grContas->rowCount(), 1);
  EXPECT_EQ(d.grContas->item(0, 11)->text(), QStringLiteral("35,00"));
  d.edValorPagamentoCaixa->setText(QStringLiteral("50,00"));
  // Setting the text does not move the focus, so the exit handler is called directly to work out
  // the change.
  d.edValorPagamentoCaixaExit();
  EXPECT_EQ(d.lbTroco->text(), QStringLiteral("R$15,00"));
  bool recibo = false;
  // The handler is queued before the click, because the receipt dialog opens inside
  // btConfirmaClick and needs something to close it.
  msgs.dialogos.push_back([&recibo](QDialog& p) {
    recibo = true;
    p.reject();
  });
  d.btConfirmaClick();
  EXPECT_TRUE(recibo);
  EXPECT_EQ(d.Tag, 1);
  // Dismissing the receipt does not undo the payment, and the amount stored is the 35 owed, not
  // the 50 handed over.
  EXPECT_EQ(Um("select id_situacao || ' ' || valor_pago from creceber where id_creceber = 6"), QStringLiteral("7 35.00"));
}

}  // namespace
