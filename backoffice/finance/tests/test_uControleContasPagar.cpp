// The payables window offscreen: the right, a payment from the register through
// the dialog, its reversal, and the entry window's unsaved-data question.
#include <QCoreApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

#include "BaseFinanceiro.h"
#include "uContasPagarInclusao.h"
#include "uContasPagarPagamento.h"
#include "uControleContasPagar.h"

namespace {

// The session stays that of user 6, who lacks the finance right, so a test opening the list window
// must first queue an authorisation with Autoriza. The entry, edit and payment windows are built
// directly and get the acting user or the bill's id as an argument.
class ControleContasPagarJanela : public BaseFinanceiro {
 protected:
  void SetUp() override {
    BaseFinanceiro::SetUp();
    // The due dates, five and six days ahead, put bill 1 on row 0 and bill 2 on row 1, which the
    // tests address by index. The ids are written by hand, so the sequence is moved to 2 to keep
    // later inserts from colliding with them.
    tdb.Exec("insert into formapgto (for_001, emp_001, for_002, sfi_codigo, b_fiado, sit_001) values"
             " (1, 1, 'DINHEIRO', 1, false, 4);"
             "insert into caixa (id_caixa, id_empresa, id_usuario, terminal, id_situacao) values (2, 1, 6, 'A', 4);"
             "insert into cpagar (id_cpagar, id_empresa, id_fornecedor, id_conta, nota, documento, valor,"
             " data_vencimento) values (1, 1, 3, 1, 10, 'D10', 100, current_date + 5),"
             " (2, 1, 3, 1, 11, 'D11', 50, current_date + 6);"
             "select setval('cpagar_id_cpagar_seq', 2);");
    // A payment from the register is booked on the session's register, here the open one of user
    // 6.
    SessaoAtual.iIDCaixa = 2;
  }
  // The row must already be listed: item() returns null for a row that is not there.
  void Marca(TfrmControleContasPagar& f, int linha) { f.grCPagar->item(linha, 0)->setCheckState(Qt::Checked); }
};

// Follows two bills through payment and one of them back through reversal, checking both the bills
// and the register's lines.
TEST_F(ControleContasPagarJanela, PaysFromTheRegisterAndReverses) {
  Autoriza("ana", "ana1");
  TfrmControleContasPagar f(nullptr);
  EXPECT_EQ(f.id_usuario_contas_pagar, 5);
  ASSERT_EQ(f.grCPagar->rowCount(), 2);
  EXPECT_EQ(f.grCPagar->item(0, 9)->text(), "PENDENTE");

  f.btPagamento->click();
  EXPECT_EQ(msgs.Textos().back(), "Nenhum item selecionado!");
  Marca(f, 0);
  Marca(f, 1);
  // Answers and dialogs are queued before the click, because the click returns only after the
  // whole payment flow has run.
  msgs.respostas.push_back(true);
  msgs.dialogos.push_back([](QDialog& d) {
    auto& p = dynamic_cast<TfrmContasPagarPagamento&>(d);
    // Choosing the register proposes the sum of the ticked bills, 100 + 50 = 150,00.
    p.rbCaixa->setChecked(true);
    EXPECT_EQ(p.edValorCaixa->text(), "150,00");
    // 40,00 off the first one: the register pays 110,00.
    p.grCPagar->item(0, 6)->setText("40,00");
    // Column 6 is the discount and column 8 what is left to pay: 100 - 40 = 60,00. Column 2,
    // edited next, is the payment date of that row alone.
    EXPECT_EQ(p.grCPagar->item(0, 8)->text(), "60,00");
    p.grCPagar->item(1, 2)->setText("02/01/2026");
    p.edValorCaixa->setText("110,00");
    p.btConfirma->click();
  });
  f.btPagamento->click();
  // The register gets one outgoing line per bill, 60 and 50, not a single one of 110.
  EXPECT_EQ(Linhas("select valor, tipo_movimento from caixaitem order by item"), "60.00/S;50.00/S");
  // Ordering by the first column, the discount, puts bill 2 ahead of bill 1. The paying user is 5,
  // who authorised the window, not 6 of the session.
  EXPECT_EQ(Linhas("select valor_desconto, valor_pago, id_situacao, id_usuario_pagamento from cpagar order by 1"),
            "0.00/50.00/7/5;40.00/60.00/7/5");
  EXPECT_EQ(Linhas("select data_pagamento::date from cpagar where id_cpagar = 2"), "2026-01-02");
  EXPECT_EQ(f.grCPagar->rowCount(), 0) << "the list shows unpaid ones";

  f.cbFiltroSituacao->setCurrentIndex(2);  // "Pagas"
  f.btPesquisar->click();
  ASSERT_EQ(f.grCPagar->rowCount(), 2);
  Marca(f, 0);
  msgs.respostas.push_back(true);
  f.btEstorno->click();
  EXPECT_EQ(msgs.Textos().back(), "Conta(s) estornada(s) com sucesso!");
  EXPECT_EQ(Linhas("select count(*) from cpagar where id_situacao = 4"), "1");
  // The reversal adds a third line, incoming, for the 60,00 really paid and not for the bill's
  // 100,00.
  EXPECT_EQ(Linhas("select valor, tipo_movimento from caixaitem where item = 3"), "60.00/E");
}

// Choosing a bank account with a long name changes neither the payment
// dialog's size nor where its buttons are.
TEST_F(ControleContasPagarJanela, PaymentDialogKeepsItsSizeWhenAnAccountIsChosen) {
  tdb.Exec("update contacorrente set banco = 'BANCO DE UM NOME BEM MAIS LONGO DO QUE A JANELA COMPORTA',"
           " titular = 'TITULAR TAMBÉM COM UM NOME MUITO LONGO' where id_contacorrente = 4 and id_empresa = 1");
  TfrmContasPagarPagamento p(nullptr, 5, {1});
  p.show();
  // The layout has to settle before measuring, or the later comparison would see the first
  // arrangement of the window.
  QCoreApplication::processEvents();
  const QSize antes = p.size();
  const QRect confirma = p.btConfirma->geometry(), cancelar = p.btCancelar->geometry();
  p.edContaCorrente->setFocus();
  p.edContaCorrente->setText("4");
  // setText does not emit editingFinished, so the signal that looks the account up is sent by
  // hand.
  emit p.edContaCorrente->editingFinished();
  QCoreApplication::processEvents();
  // Without a description loaded, the size checks below would pass without testing anything.
  EXPECT_FALSE(p.lbContaCorrente->text().isEmpty());
  EXPECT_EQ(p.size(), antes);
  EXPECT_EQ(p.btConfirma->geometry(), confirma);
  EXPECT_EQ(p.btCancelar->geometry(), cancelar);
}

TEST_F(ControleContasPagarJanela, RefusedWithoutTheRight) {
  // An empty login makes the queued dialog cancel, and the window's constructor then throws.
  Autoriza("", "");
  EXPECT_ANY_THROW(TfrmControleContasPagar(nullptr));
}

TEST_F(ControleContasPagarJanela, EntryAsksBeforeLeavingUnsavedInstalments) {
  TfrmContasPagarInclusao e(nullptr, 5);
  e.edCodFornecedor->setText("3");
  // Setting the text does not leave the field, so the exit logic that resolves the code is run
  // directly.
  e.campoFornecedor->Sai();
  e.edCodConta->setText("1");
  e.campoConta->Sai();
  e.edNota->setText("44");
  e.edValorNota->setText("200,00");
  e.edQtdPrestacoes->setValue(2);
  e.btGerarParcelas->click();
  ASSERT_EQ(e.grParcelas->rowCount(), 2);
  e.show();
  // The "no" keeps the window open with its instalments, which the confirmation below then writes:
  // two that add up to 200,00.
  msgs.respostas.push_back(false);
  e.btCancela->click();
  EXPECT_TRUE(e.isVisible());
  EXPECT_EQ(msgs.Textos().back(), "As informações geradas ainda não foram lançadas. Gostaria de sair sem salvar?");
  e.btConfirma->click();
  EXPECT_FALSE(e.isVisible());
  EXPECT_EQ(Linhas("select count(*), sum(valor) from cpagar where nota = 44"), "2/200.00");
}

TEST_F(ControleContasPagarJanela, EditWindowSavesUnderTheChecks) {
  TfrmControleContasPagarEditar e(nullptr, 1);
  EXPECT_EQ(e.edValor->text(), "100,00");
  EXPECT_EQ(e.lbFornecedor->text(), "DISTRIBUIDORA");
  e.edValor->setText("0,00");
  e.btSalvar->click();
  EXPECT_EQ(msgs.Textos().back(), "Valor inválido!");
  e.edValor->setText("95,50");
  // A due date equal to the entry date is the earliest edge tried here, and it is accepted.
  e.edVencimento->setDate(e.edData->date());
  e.btSalvar->click();
  EXPECT_EQ(Linhas("select valor, data_vencimento = data::date from cpagar where id_cpagar = 1"), "95.50/true");
}

}  // namespace
