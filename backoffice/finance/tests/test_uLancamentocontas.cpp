// The bank statement, its entry and transfer windows and the financial
// analysis offscreen: the right, choosing an account, an entry included,
// edited and compensated through the windows, a transfer, and the analysis
// with its print.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "BaseLancamentocontas.h"
#include "uAnalisefinanceira.h"
#include "uLancamentocontas.h"
#include "uLancamentocontasinclusao.h"

namespace {

// Drives the windows with no user present. Each modal dialog runs a function queued beforehand in
// msgs.dialogos, and Autoriza queues the answer for the access dialog, so both must be set up
// before the constructor or click that opens the dialog. Messages gather in msgs, where the tests
// read the latest one back. The labels and the grid are then compared with the balance of account
// 4, which starts at 100,00 before the entries of each test.
class LancamentocontasJanela : public BaseLancamentocontas {
 protected:
  static QString U(const char* s) { return QString::fromUtf8(s); }
  // Calls the exit handler directly, because setting the text from code moves no focus and so
  // would not trigger the lookup.
  void Escolhe(TfrmLancamentocontas& f, const char* codigo) {
    f.edBuscaconta->setText(QString::fromLatin1(codigo));
    f.edBuscacontaExit();
  }
};

// In Movimento the first argument is 0 for an inflow and 1 for an outflow, and the second is the
// distance in days from today. The balance of 130,00 is the starting 100,00 plus yesterday's
// 30,00; the 25,00 due in three days counts only in the forecast.
TEST_F(LancamentocontasJanela, ChoosingTheAccountAndTheRefusals) {
  Movimento(0, -1, 30, 1);
  Movimento(0, 3, 25, 1);
  // Must come before the window is built, since the constructor itself asks for the right. The id
  // 5 checked below is the user who confirmed.
  Autoriza("ana", "ana1");
  TfrmLancamentocontas f(nullptr);
  EXPECT_EQ(f.id_usuario_lancamento_contas, 5);
  EXPECT_EQ(f.windowTitle(), U("Lançamento de contas"));
  EXPECT_EQ(f.edPeriodoInicial->date(), hoje);
  EXPECT_EQ(f.edPeriodoFinal->date(), hoje);

  f.btPesquisar->click();
  EXPECT_EQ(msgs.mensagens.back().titulo, "ALERTA");
  EXPECT_EQ(msgs.Textos().back(), "PREENCHA A CONTA CORRENTE");
  f.btIncluir->click();
  EXPECT_EQ(msgs.Textos().back(), U("PREENCHA A CONTA CORRENTE ANTES DE FAZER O LANÇAMENTO"));
  // With no row in the list the three row actions stay silent, so the message count remains at the
  // two refusals above.
  f.btEditar->click();  // an empty list: nothing
  f.btCompensar->click();
  f.btExcluir->click();
  EXPECT_EQ(msgs.mensagens.size(), 2u);

  // An unknown code is also wiped from the field, so it can't linger there as if it had been
  // chosen.
  Escolhe(f, "99");
  EXPECT_EQ(msgs.mensagens.back().titulo, U("Atenção"));
  EXPECT_EQ(msgs.Textos().back(), U("CONTA CORRENTE NÃO ENCONTRADA"));
  EXPECT_EQ(f.edBuscaconta->text(), "");

  // Choosing the account fills the labels and the list for the period on screen. With both dates
  // at today nothing is pending, so the forecast equals the balance.
  Escolhe(f, "4");
  EXPECT_EQ(f.id_contacorrente(), 4);
  EXPECT_EQ(f.lbBanco->text(), " Banco:  BANCO X");
  EXPECT_EQ(f.lbAgencia->text(), " Agencia: 0001");
  EXPECT_EQ(f.lbConta->text(), " Conta:  123-4");
  EXPECT_EQ(f.lbTitular->text(), " Titular:  CASA");
  EXPECT_EQ(f.lbSaldo->text(), "O Saldo atual: R$130,00 ");
  EXPECT_EQ(f.grLista->rowCount(), 0) << "yesterday's entry is outside today's period";
  EXPECT_EQ(f.lbPrevisto->text(), "VALOR PREVISTO EM " + hoje.toString("dd/MM/yyyy") + " R$ 130,00");

  // The period now takes in both entries, oldest first, and the forecast moves to the new final
  // date: 130,00 + 25,00 = 155,00.
  f.edPeriodoInicial->setDate(hoje.addDays(-1));
  f.edPeriodoFinal->setDate(hoje.addDays(3));
  f.btPesquisar->click();
  ASSERT_EQ(f.grLista->rowCount(), 2);
  EXPECT_EQ(f.grLista->item(1, 4)->text(), "25,00");
  EXPECT_EQ(f.lbPrevisto->text(), "VALOR PREVISTO EM " + hoje.addDays(3).toString("dd/MM/yyyy") + " R$ 155,00");

  // A compensated row cannot be edited.
  f.grLista->setCurrentCell(0, 1);
  // Row 0 is yesterday's entry, already part of the balance. No dialog is queued here, because the
  // refusal must come before one opens.
  f.btEditar->click();
  EXPECT_EQ(msgs.Textos().back(), U("ESSE TÍTULO JÁ FOI COMPENSADO, NÃO É POSSÍVEL ALTERAR"));
}

// The steps build on each other, so the amounts form one chain. The balance goes 100,00 - 80,00 =
// 20,00, then + 50,00 = 70,00 when the pending entry is compensated, then - 20,00 = 50,00 after
// the transfer. Changing one amount changes the figures after it.
TEST_F(LancamentocontasJanela, IncludeEditCompensateAndTransferThroughTheWindows) {
  Cartao(1, 50, 2, 100, 0);  // listed in 30 days, never editable
  Autoriza("ana", "ana1");
  TfrmLancamentocontas f(nullptr);
  Escolhe(f, "4");
  // The card sale is listed 30 days ahead, so the final date has to reach that day for its row to
  // appear.
  f.edPeriodoFinal->setDate(hoje.addDays(30));

  // A compensated outflow of 80,00 dated today.
  msgs.dialogos.push_back([this](QDialog& d) {
    // The cast to a reference throws if another kind of dialog opens, so the steps can't run
    // against the wrong window.
    auto& e = dynamic_cast<TfrmLancamentocontasinclusao&>(d);
    EXPECT_EQ(e.windowTitle(), U("INCLUSÃO"));
    EXPECT_TRUE(e.ckCompensado->isChecked());
    EXPECT_EQ(e.edData->date(), hoje);
    e.cbTipoMovimento->setCurrentIndex(1);
    e.edValor->setText("80,00");
    // The first confirmation lacks the document and must leave the dialog open; the second, with
    // it filled in, closes it.
    e.btConfirma->click();
    EXPECT_EQ(msgs.Textos().back(), "PREENCHA O CAMPO DOCUMENTO");
    EXPECT_TRUE(e.isVisible());
    e.edDocumento->setText("9");
    e.btConfirma->click();
  });
  f.btIncluir->click();
  EXPECT_EQ(msgs.Textos().back(), U("LANÇAMENTO GRAVADO COM SUCESSO"));
  EXPECT_EQ(f.lbSaldo->text(), "O Saldo atual: R$20,00 ");
  ASSERT_EQ(f.grLista->rowCount(), 2);
  // An outflow is typed as a positive amount and listed with a minus sign. The card sale comes
  // after it by date, at 97,50 rather than the 100 given above.
  EXPECT_EQ(f.grLista->item(0, 4)->text(), "-80,00");
  EXPECT_EQ(f.grLista->item(1, 2)->text(), U("VENDA: 50 CARTÃO VISA"));
  EXPECT_EQ(f.grLista->item(1, 4)->text(), "97,50");

  // A pending entry for next week, "AUTO COMPENSAR".
  msgs.dialogos.push_back([this](QDialog& d) {
    auto& e = dynamic_cast<TfrmLancamentocontasinclusao&>(d);
    // The two ticks exclude each other, but unticking this one does not restore the other:
    // compensado stays 1 and is what gets saved.
    e.ckAutoCompensar->setChecked(true);
    EXPECT_FALSE(e.ckCompensado->isChecked());
    e.ckAutoCompensar->setChecked(false);  // unticking keeps the last choice
    EXPECT_EQ(e.compensado, 1);
    e.edData->setDate(hoje.addDays(7));
    e.edValor->setText("45,00");
    e.edDocumento->setText("10");
    e.edObservacao->setText("ALUGUEL");
    e.btConfirma->click();
  });
  f.btIncluir->click();
  EXPECT_EQ(f.lbSaldo->text(), "O Saldo atual: R$20,00 ");
  // The new entry falls between today's and the card sale, so it takes row 1 and pushes the sale
  // to row 2.
  ASSERT_EQ(f.grLista->rowCount(), 3);
  EXPECT_EQ(f.grLista->item(1, 2)->text(), "ALUGUEL");
  // The balance leaves the pending entry out, while the forecast adds it and the sale: 20,00 +
  // 45,00 + 97,50 = 162,50.
  EXPECT_EQ(f.lbPrevisto->text(),
            "VALOR PREVISTO EM " + hoje.addDays(30).toString("dd/MM/yyyy") + " R$ 162,50");

  // The card row refuses the row actions.
  f.grLista->setCurrentCell(2, 1);
  f.btEditar->click();
  EXPECT_EQ(msgs.Textos().back(), U("NÃO É POSSÍVEL ALTERAR UMA VENDA"));
  f.btCompensar->click();
  EXPECT_EQ(msgs.Textos().back(), U("NÃO É POSSÍVEL COMPENSAR UMA VENDA"));

  // Editing the pending one shows its amount and replaces it.
  f.grLista->setCurrentCell(1, 1);
  msgs.dialogos.push_back([](QDialog& d) {
    auto& e = dynamic_cast<TfrmLancamentocontasinclusao&>(d);
    EXPECT_EQ(e.windowTitle(), U("ALTERAÇÃO"));
    // Ticked again although it was left unticked at inclusion, because the window rebuilds it from
    // the stored compensado of 1.
    EXPECT_TRUE(e.ckAutoCompensar->isChecked());
    EXPECT_EQ(e.edValor->text(), "45,00");
    EXPECT_EQ(e.edDocumento->text(), "10");
    e.edValor->setText("50,00");
    e.btConfirma->click();
  });
  f.btEditar->click();
  // A single result row, with the list still at three, shows that the edit replaced the entry
  // instead of adding another.
  EXPECT_EQ(Linhas("select valor, compensado from tipo_movimento where documento = '10'"), "50.00/1");
  ASSERT_EQ(f.grLista->rowCount(), 3);
  EXPECT_EQ(f.grLista->item(1, 4)->text(), "50,00");

  // Compensated by hand: the balance takes it now.
  f.grLista->setCurrentCell(1, 1);
  f.btCompensar->click();
  EXPECT_EQ(msgs.Textos().back(), U("LANÇAMENTO COMPENSADO COM SUCESSO"));
  EXPECT_EQ(f.lbSaldo->text(), "O Saldo atual: R$70,00 ");

  // A transfer of 20,00 to account 5.
  msgs.dialogos.push_back([this](QDialog& d) {
    auto& t = dynamic_cast<TfrmTransferenciacontas&>(d);
    // The debit side is taken from the account open in the statement, with its balance as of now.
    EXPECT_EQ(t.lbSaldoDebito->text(), "O Saldo atual: R$70,00 ");
    EXPECT_EQ(t.lbContaDebito->text(), " Conta:  123-4");
    t.edBuscaconta->setText("4");
    t.edBuscacontaExit();
    t.edValor->setText("20,00");
    t.btConfirma->click();
    EXPECT_EQ(msgs.Textos().back(), U("A CONTA A SER CREDITADA NÃO PODE SER A MESMA CONTA A SER DEBITADA, POR FAVOR"
                                      " INFORME UMA OUTRA CONTA"));
    // The refusal leaves the dialog open with the amount in place, so only the account is changed
    // before confirming again.
    t.edBuscaconta->setText("5");
    t.edBuscacontaExit();
    EXPECT_EQ(t.lbConta->text(), " Conta:  555-5");
    EXPECT_EQ(t.lbTitular->text(), U(" Titular:  SÓCIO"));
    t.btConfirma->click();
  });
  f.btTransferencia->click();
  EXPECT_EQ(msgs.Textos().back(), U("LANÇAMENTO GRAVADO COM SUCESSO"));
  EXPECT_EQ(f.lbSaldo->text(), "O Saldo atual: R$50,00 ");
  EXPECT_EQ(Saldo(5), "20.00");
}

// The outflow is still pending, so it never entered the balance and deleting it leaves 100,00. The
// test selects no row itself: the delete works on the one listed after the search.
TEST_F(LancamentocontasJanela, DeletingAPendingEntry) {
  Movimento(1, 2, 15, 1);
  Autoriza("ana", "ana1");
  TfrmLancamentocontas f(nullptr);
  Escolhe(f, "4");
  f.edPeriodoFinal->setDate(hoje.addDays(2));
  f.btPesquisar->click();
  ASSERT_EQ(f.grLista->rowCount(), 1);
  EXPECT_EQ(f.grLista->item(0, 4)->text(), "-15,00");
  f.btExcluir->click();
  EXPECT_EQ(msgs.Textos().back(), U("LANÇAMENTO EXCLUÍDO COM SUCESSO"));
  EXPECT_EQ(f.grLista->rowCount(), 0);
  EXPECT_EQ(f.lbSaldo->text(), "O Saldo atual: R$100,00 ");
}

// Each constructor uses up one answer of the access dialog, hence a second cancellation for the
// second window.
TEST_F(LancamentocontasJanela, WindowsRefusedWithoutTheRight) {
  Autoriza("", "");
  EXPECT_ANY_THROW(TfrmLancamentocontas(nullptr));
  Autoriza("", "");
  EXPECT_ANY_THROW(TfrmAnalisefinanceira(nullptr));
}

TEST_F(LancamentocontasJanela, AnalysisWindowSearchesAndPrints) {
  // One paid expense on 4 March 2026 is the only data, so February must come out empty and March
  // must show one day.
  tdb.Exec("insert into cpagar (id_empresa, id_fornecedor, id_conta, data, valor, data_vencimento, id_situacao)"
           " values (1, 3, 1, '2026-03-04 10:00', 1234.5, '2026-03-04', 7)");
  Autoriza("ana", "ana1");
  TfrmAnalisefinanceira f(nullptr);
  EXPECT_EQ(f.id_usuario_creceber, 5);
  EXPECT_EQ(f.cbMes->currentIndex(), QDate::currentDate().month() - 1);
  EXPECT_EQ(f.cbAno->currentText(), QString::number(QDate::currentDate().year()));
  EXPECT_EQ(f.cbMes->count(), 12);
  EXPECT_EQ(f.cbAno->itemText(0), "2017");
  EXPECT_EQ(f.cbAno->itemText(f.cbAno->count() - 1), "2050");
  // The label reads 0.00 until a search has run; an empty search then writes 0,00.
  EXPECT_EQ(f.lbSaldo->text(), "0.00");

  f.cbAno->setCurrentText("");
  f.btPesquisar->click();
  EXPECT_EQ(msgs.mensagens.back().titulo, "ALERTA");
  EXPECT_EQ(msgs.Textos().back(), U("INFORME UM ANO VÁLIDO"));

  // The month list counts from zero, so index 1 is February and index 2 below is March.
  f.cbMes->setCurrentIndex(1);  // Fevereiro: nothing
  f.cbAno->setCurrentText("2026");
  f.btPesquisar->click();
  EXPECT_EQ(f.grLista->rowCount(), 0);
  EXPECT_EQ(f.lbReceitas->text(), "+0,00");
  EXPECT_EQ(f.lbDespesas->text(), "-0,00");
  EXPECT_EQ(f.lbSaldo->text(), "0,00");
  // The one dialog counted is the access dialog from the constructor, so printing an empty month
  // opened none.
  f.btImprimir->click();
  EXPECT_TRUE(msgs.dialogosExecutados.size() == 1) << "no report for an empty month";

  f.cbMes->setCurrentIndex(2);
  f.btPesquisar->click();
  ASSERT_EQ(f.grLista->rowCount(), 1);
  EXPECT_EQ(f.grLista->item(0, 0)->text(), "04/03/2026");
  EXPECT_EQ(f.grLista->item(0, 4)->text(), "1.234,50");
  EXPECT_EQ(f.grLista->item(0, 6)->text(), "-1.234,50");
  EXPECT_EQ(f.lbSaldo->text(), "-1.234,50");
  // With a day listed, printing does open a dialog; it is dismissed at once and brings the count
  // to 2.
  msgs.dialogos.push_back([](QDialog& d) { d.reject(); });
  f.btImprimir->click();
  EXPECT_EQ(msgs.dialogosExecutados.size(), 2u);
}

}  // namespace
