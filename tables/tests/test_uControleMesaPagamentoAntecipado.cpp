// Advance payments on a real database: the list and entry dialogs offscreen
// booking a payment with its cash item and printing its receipt, the amount and
// form rules, the refusals at the moment of writing (register closed, sale closed,
// another station's payment first), the void and what stops counting it, and the
// payment taken by the closing as an advance line linked to its own cash item.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>

#include "EstacaoConcorrente.h"
#include "MesasFixture.h"
#include "Relatorio.h"
#include "RelatorioPreview.h"
#include "Transacao.h"
#include "uConfirmacaoSenha.h"
#include "uControleMesaDados.h"
#include "uControleMesaPagamentoAntecipado.h"
#include "uControleMesaRelatorios.h"
#include "uEncerramentoVenda.h"
#include "uFuncoesCaixa.h"
#include "uHashSenha.h"
#include "uRegrasFechamentoMesa.h"

namespace {

// The fixture provides an open sale 10 of 100.00, an open register 3 that already has three items,
// and user 9, who may authorise advances. Rule tests call Registra and Exclui directly; dialog
// tests first queue one script per expected dialog and one answer per question, then open the list
// with AbrePagamentoAntecipado. Both kinds read the result back as text, through Pagamentos for
// the payment rows and ItensCaixa for the register. The last test carries an advance on into the
// closing of the sale.
class PagamentoAntecipado : public MesasFixture {
 protected:
  void SetUp() override {
    MesasFixture::SetUp();
    // A fatal assertion in the base SetUp only returns from that function; without this check the
    // inserts below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    // Rui authorises advance payments; the register 3 is open and already holds
    // three movements, so the payment's item is not the first one.
    tdb.Exec("update usuarios set usu_004 = '" + GeraHashSenha("rui1").toStdString() +
             "', b_permite_pag_antecipado_mesa_comanda = true where usu_001 = 9;"
             "update empresas set emp_003 = 'Bar do Porto', cep_004 = 'Rua da Praia', emp_007 = '12';"
             "insert into caixa (id_caixa, id_empresa, id_usuario, terminal, id_situacao, valor_inicial)"
             " values (3, 1, 1, 'A', 4, 50);"
             "insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, valor) values"
             " (1, 3, 1, 'E', 50), (1, 3, 2, 'E', 5), (1, 3, 3, 'S', 5);"
             "insert into formapgto (for_001, emp_001, for_002, sfi_codigo, b_fiado, b_devolucao, sit_001) values"
             " (1, 1, 'DINHEIRO', 1, false, false, 4), (2, 1, 'CARTÃO', 3, false, false, 4),"
             " (3, 1, 'FIADO', 9, true, false, 4), (4, 1, 'DEVOLUÇÃO', 9, false, true, 4),"
             " (5, 1, 'CHEQUE', 2, false, false, 3);");
    Venda(10, "M", 1, 8, "null", 100);
    // The two lines add up to the sale's total: 59.90 + 2 x 20.05 = 100.00. The limits and pending
    // amounts below all start from that 100.00.
    tdb.Exec("update venda set ven_027 = 'Aniversário', dat_001_1 = '2026-03-14 19:05' where ven_001 = 10;"
             "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001)"
             " values (1, 10, 1, 10, 1, 59.9, 59.9, 4), (1, 10, 2, 11, 2, 20.05, 40.1, 4)");
    SessaoAtual.sInfoDevSistema2 = QStringLiteral("Quorvi Sistemas");
    // The receipt takes its print queue from this key; the first test expects Impressora to be
    // this same text.
    GravaConfigTexto(QStringLiteral("CAMIMPCAIXA"), QStringLiteral("Caixa"));
  }

  // Each call builds a new rules object with user 9 acting, so nothing loaded by an earlier call
  // is carried into the next.
  TRegrasPagamentoAntecipado Regras(int venda = 10) { return TRegrasPagamentoAntecipado(db, 1, venda, 9); }

  // The script runs later, when the dialog opens. It captures the two pointers, not the text
  // behind them, so callers must pass strings that live that long, as literals do. The cast to a
  // reference throws if some other dialog opens in its place.
  static GravadorMensagens::RoteiroDialogo Autoriza(const char* login, const char* senha) {
    return [=](QDialog& d) {
      auto& dlg = dynamic_cast<TfrmConfirmacaoSenha&>(d);
      dlg.edUsuario->setText(QString::fromLatin1(login));
      dlg.edSenha->setText(QString::fromLatin1(senha));
      dlg.btConfirma->click();
    };
  }

  // Fields are joined by one space and rows by " | ". An empty field still gets its separators,
  // which is why expected texts without a remark show two spaces in a row, as in "1 30  3 4 9 4".
  std::string Linhas(const QString& sql) {
    TQuery q(db);
    AbreSQL(q, sql);
    QStringList r;
    for (; !q.Eof(); q.Next()) {
      QStringList c;
      for (int i = 0; i < q.FieldCount(); ++i) c << q.Fields(i).AsString();
      r << c.join(u' ');
    }
    return r.join(QStringLiteral(" | ")).toStdString();
  }
  // Rows come ordered by payment form and then amount, not by time of entry. "2 30 sinal 3 4 9 4"
  // reads as form 2, 30.00, the remark, register 3, cash item 4, user 9 and status 4 (active); a
  // voided row ends in 2.
  std::string Pagamentos() {
    return Linhas(QStringLiteral("select id_formapgto, valor, coalesce(observacao, ''), id_caixa, id_caixaitem,"
                                 " id_usuario, id_situacao from venda_pag_antecipado order by 1, 2"));
  }
  // The argument is pasted into the SQL as a condition. Tests use it to leave out the three seeded
  // items, as with "item > 3".
  std::string ItensCaixa(const char* onde = "true") {
    return Linhas(QStringLiteral("select item, tipo_movimento, classificacao, valor, id_formapgto, id_venda,"
                                 " antecipado, observacao from caixaitem where id_caixa = 3 and %1 order by item")
                      .arg(QLatin1String(onde)));
  }
};

TEST_F(PagamentoAntecipado, APartialPaymentBooksItsRowAndCashItemTogetherAndPrintsItsReceipt) {
  const QString pdf = pasta.filePath(QStringLiteral("recibo.pdf"));
  QStringList formas;
  QString fila;
  // Scripts are taken in the order the dialogs open: password, list, entry, preview. The entry
  // opens from inside the list's script, at btNovo->click(), so its script runs while the list's
  // has not yet returned.
  msgs.dialogos.push_back(Autoriza("rui", "rui1"));
  msgs.dialogos.push_back([&](QDialog& d) {  // the list
    auto& lista = dynamic_cast<TfrmControleMesaPagamentoAntecipado&>(d);
    EXPECT_EQ(lista.lbNomeVenda->text(), QStringLiteral("MESA 01"));
    EXPECT_EQ(lista.lbValorVenda->text(), QStringLiteral("Valor Venda: R$ 100,00"));
    EXPECT_EQ(lista.gdPagamentos->rowCount(), 0);
    lista.btNovo->click();
    // A failed ASSERT here leaves only this lambda, not the test, but it keeps the next lines from
    // reading a cell that does not exist.
    ASSERT_EQ(lista.gdPagamentos->rowCount(), 1);
    EXPECT_EQ(lista.gdPagamentos->item(0, 0)->text(), QStringLiteral("CARTÃO"));
    EXPECT_EQ(lista.gdPagamentos->item(0, 1)->text(), QStringLiteral("30,00"));
    EXPECT_EQ(lista.gdPagamentos->item(0, 3)->text(), QStringLiteral("sinal"));
    EXPECT_EQ(lista.gdPagamentos->item(0, 4)->text(), QStringLiteral("Rui"));
    EXPECT_EQ(lista.lbTotalAntecipado->text(), QStringLiteral("Total Antecipado: R$ 30,00"));
    lista.btSair->click();
  });
  msgs.dialogos.push_back([&](QDialog& d) {  // the entry
    auto& novo = dynamic_cast<TfrmControleMesaPagamentoAntecipadoNovo&>(d);
    for (int i = 0; i < novo.cbFormaPagamento->count(); ++i) formas << novo.cbFormaPagamento->itemText(i);
    EXPECT_EQ(novo.cbFormaPagamento->currentIndex(), 0);
    EXPECT_DOUBLE_EQ(novo.valor_maximo, 100);
    EXPECT_EQ(novo.pnTeclado, nullptr);
    // Position 1 in the combo is CARTÃO, whose form id is 2; that id is what the payment row and
    // the cash item must store.
    novo.cbFormaPagamento->setCurrentIndex(1);
    novo.edValor->setText(QStringLiteral("30"));
    novo.edObservacao->setText(QStringLiteral("sinal"));
    novo.btSalvar->click();
    EXPECT_EQ(novo.result(), QDialog::Accepted);
    fila = novo.ReciboPagamento().Impressora;
  });
  msgs.respostas.push_back(true);  // "Deseja imprimir o recibo do pagamento?"
  msgs.dialogos.push_back([&](QDialog& d) {
    auto& preview = dynamic_cast<TfrmPreviewRelatorio&>(d);
    preview.SalvaComoPDF(pdf);
    preview.btFechar->click();
  });
  AbrePagamentoAntecipado(nullptr, *s, 10, false);
  // An empty queue proves that every script ran. Without this check, a dialog that never opened
  // would silently skip the expectations inside its script.
  ASSERT_TRUE(msgs.dialogos.empty());
  EXPECT_EQ(formas, (QStringList{"DINHEIRO", "CARTÃO"}));  // no store credit, refund or inactive form
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{QStringLiteral("Deseja imprimir o recibo do pagamento?")});

  // The row keeps the item its cash movement took, in the register open now, and
  // the authorising user.
  EXPECT_EQ(Pagamentos(), "2 30 sinal 3 4 9 4");
  EXPECT_EQ(ItensCaixa("item = 4"), "4 E V 30 2 10 True Pagamento antecipado MESA 01 sinal");
  EXPECT_DOUBLE_EQ(CarregaOcupacao(db, 1).front().valor_antecipado, 30);

  EXPECT_EQ(fila, QStringLiteral("Caixa"));
  // Only the text of the PDF depends on the tool. Checks on the database and the print queue
  // belong above this line, so that they also run on a machine without it.
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "no pdftotext";
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QString texto = QString::fromUtf8(p.readAllStandardOutput());
  for (const char* parte : {"CUPOM PARA SIMPLES CONFERENCIA", "NAO É DOCUMENTO FISCAL", "Bar do Porto",
                            "Rua da Praia, 12", "MESA 01", "Cliente: Aniversário", "14/03/2026 19:05",
                            "RECIBO DE PAGAMENTO", "CARTÃO", "R$: 30,00", "Quorvi Sistemas"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(parte))) << parte << "\n" << texto.toStdString();
}

TEST_F(PagamentoAntecipado, AmountTypedAndTheEntryChecks) {
  // The sign is dropped, a comma starts the decimals and a dot only groups thousands, so
  // "1.234,56" gives 1234.56. Empty or unreadable text becomes 0, which the amount check then
  // refuses.
  const struct {
    const char* texto;
    double valor;
  } digitados[] = {{"-20", 20}, {"", 0}, {"12,5", 12.5}, {"1.234,56", 1234.56}, {"abc", 0}};
  for (const auto& c : digitados)
    EXPECT_DOUBLE_EQ(TRegrasPagamentoAntecipado::ValorDigitado(QString::fromUtf8(c.texto)), c.valor) << c.texto;

  // A sale of 100.00 with 30.00 already advanced takes at most 70.00.
  ASSERT_TRUE(Regras().Registra(3, 1, 30, {}).recusa.isEmpty());
  auto r = Regras();
  r.Carrega();
  EXPECT_DOUBLE_EQ(r.ValorMaximo(), 70);
  // The limit itself is allowed: 70 passes and one cent more is refused. The third case has a
  // valid amount, so its refusal can come only from the missing form.
  const struct {
    double valor;
    int forma;
    const char* recusa;
  } casos[] = {
      {0, 1, "Valor inválido!"},
      {70.01, 1, "Não é possível fazer esse pagamento pois ele é superior ao valor da venda!"},
      {70, 0, "Selecione uma forma de pagamento!"},
      {70, 1, ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(TRegrasPagamentoAntecipado::RecusaPagamento(c.valor, r.ValorMaximo(), c.forma),
              QString::fromUtf8(c.recusa))
        << c.valor;

  // The entry dialog: a refused amount keeps it open and writes nothing; the touch
  // keypad types into the amount.
  TfrmControleMesaPagamentoAntecipadoNovo novo(nullptr, *s, 10, 9, r.ValorMaximo(), true);
  novo.show();
  EXPECT_EQ(novo.width(), 545);
  ASSERT_NE(novo.pnTeclado, nullptr);
  novo.edValor->clear();
  // The keys build "70,011" and Del takes off the last digit, leaving 70,01, one cent over the
  // limit of 70.00.
  for (const char* t : {"7", "0", ",", "0", "1", "1", "Del"}) novo.TeclaClick(QString::fromLatin1(t));
  EXPECT_EQ(novo.edValor->text(), QStringLiteral("70,01"));
  novo.btSalvar->click();
  EXPECT_EQ(msgs.Textos().back(),
            QStringLiteral("Não é possível fazer esse pagamento pois ele é superior ao valor da venda!"));
  EXPECT_TRUE(novo.isVisible());
  // Only the 30.00 booked directly above is stored; the refused 70.01 left no row.
  EXPECT_EQ(Pagamentos(), "1 30  3 4 9 4");
}

TEST_F(PagamentoAntecipado, NothingIsWrittenWhenTheRegisterOrTheSaleIsNoLongerOpen) {
  // The register number is passed in by the caller and must be checked again when writing: the
  // first case passes a register closed in the meantime, the second passes 0 with the data
  // unchanged. The message names Ana, not Rui, who authorises as user 9.
  const struct {
    const char* estado;
    int caixa;
    const char* recusa;
  } casos[] = {
      {"update caixa set id_situacao = 1 where id_caixa = 3", 3, "Não existe caixa aberto para o usuário Ana!"},
      {"select 1", 0, "Não existe caixa aberto para o usuário Ana!"},
      {"update venda set sit_001 = 1 where ven_001 = 10", 3, "Esta venda não está mais em aberto!"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.estado);
    tdb.Exec(c.estado);
    const auto r = Regras().Registra(c.caixa, 1, 10, {});
    EXPECT_EQ(r.recusa, QString::fromUtf8(c.recusa));
    EXPECT_EQ(Pagamentos(), "");
    EXPECT_EQ(ItensCaixa("item > 3"), "");
    // Both the register and the sale are reopened after each case; otherwise the closed register
    // of the first case would also explain the later refusals.
    tdb.Exec("update caixa set id_situacao = 4; update venda set sit_001 = 8 where ven_001 = 10");
  }
  // A pre-billed sale still takes an advance.
  tdb.Exec("update venda set sit_001 = 21 where ven_001 = 10");
  EXPECT_TRUE(Regras().Registra(3, 1, 10, {}).recusa.isEmpty());
}

TEST_F(PagamentoAntecipado, TwoStationsPayingOneTableNeverPassItsTotal) {
  // The first station books 60.00 and has not committed yet; the second, which
  // saw 100.00 free, asks for 50.00 and waits on the sale's row.
  TransacaoBanco primeira(db);
  // The outer transaction keeps this booking uncommitted after Registra returns, and with it the
  // lock on the sale's row that the other station runs into.
  ASSERT_TRUE(Regras().Registra(3, 1, 60, QStringLiteral("primeira")).recusa.isEmpty());
  QString recusa;
  bool esperou = false;
  const std::string erro = RodaSegundaEstacao(
      tdb,
      [&](QSqlDatabase b) {
        // This object lives on the second station's own connection. Its 50.00 fits the 100.00 it
        // can see at first, but once the 60.00 is committed only 40.00 is left, so the limit has
        // to be worked out after the wait.
        TRegrasPagamentoAntecipado segunda(b, 1, 10, 9);
        recusa = segunda.Registra(3, 2, 50, QStringLiteral("segunda")).recusa;
      },
      [&] { primeira.Commit(); }, esperou);
  EXPECT_EQ(erro, "");
  // Without a real wait the refusal would prove nothing about two stations writing at the same
  // moment.
  EXPECT_TRUE(esperou);
  EXPECT_EQ(recusa, QStringLiteral("Não é possível fazer esse pagamento pois ele é superior ao valor da venda!"));
  EXPECT_EQ(Pagamentos(), "1 60 primeira 3 4 9 4");
}

TEST_F(PagamentoAntecipado, AVoidedPaymentStopsCountingAndItsRegisterGetsTheReverseItem) {
  ASSERT_TRUE(Regras().Registra(3, 1, 30, QStringLiteral("sinal")).recusa.isEmpty());
  ASSERT_TRUE(Regras().Registra(3, 2, 20, {}).recusa.isEmpty());
  double saldo = 0;
  BuscaFloat(saldo, QStringLiteral("select fn_saldo_caixa(3, 1)"));
  // The seeded items give 50 + 5 - 5 = 50 and the two payments add 30 and 20. The register's
  // valor_inicial is not added on top of its items.
  EXPECT_DOUBLE_EQ(saldo, 100);

  msgs.dialogos.push_back(Autoriza("rui", "rui1"));
  msgs.dialogos.push_back([&](QDialog& d) {
    auto& lista = dynamic_cast<TfrmControleMesaPagamentoAntecipado&>(d);
    ASSERT_EQ(lista.gdPagamentos->rowCount(), 2);
    lista.gdPagamentos->selectRow(0);
    lista.btExcluir->click();  // answered No
    EXPECT_EQ(lista.gdPagamentos->rowCount(), 2);
    lista.btExcluir->click();  // answered Yes
    ASSERT_EQ(lista.gdPagamentos->rowCount(), 1);
    EXPECT_EQ(lista.gdPagamentos->item(0, 1)->text(), QStringLiteral("20,00"));
    EXPECT_EQ(lista.lbTotalAntecipado->text(), QStringLiteral("Total Antecipado: R$ 20,00"));
    lista.btSair->click();
  });
  // The answers are used in order by the two clicks on btExcluir, so they must be in place before
  // the dialog opens.
  msgs.respostas = {false, true};
  AbrePagamentoAntecipado(nullptr, *s, 10, false);
  // This must stop the test when it fails, because the next lines index into the messages.
  ASSERT_EQ(msgs.mensagens.size(), 2u);
  EXPECT_EQ(msgs.mensagens[0].texto, QStringLiteral("Confirma a exclusão do pagamento de valor R$ 30,00?"));
  // No is the default button, so pressing Enter by habit does not void a payment.
  EXPECT_EQ(msgs.mensagens[0].padrao, BotaoPadrao::Nao);

  // The row stays, void, with the user who voided it; the register gets the
  // same amount out.
  EXPECT_EQ(Pagamentos(), "1 30 sinal 3 4 9 2 | 2 20  3 5 9 4");
  // Items 4 and 5 were the two payments, so the reversal is item 6. Its amount stays positive; the
  // type S is what makes it an outflow, and the balance falls from 100 to 70.
  EXPECT_EQ(ItensCaixa("item = 6"), "6 S E 30 1 10 True Estorno do pagamento antecipado MESA 01 sinal");
  BuscaFloat(saldo, QStringLiteral("select fn_saldo_caixa(3, 1)"));
  EXPECT_DOUBLE_EQ(saldo, 70);
  // Neither the map nor the pre-bill counts it.
  EXPECT_DOUBLE_EQ(CarregaOcupacao(db, 1).front().valor_antecipado, 20);
  const TPreFechamento p = TfrmControleMesaRelatorios(*s).LePreFechamento(10);
  ASSERT_EQ(p.cupom.dsParcelasPagamentos.size(), 2u);
  EXPECT_EQ(p.cupom.dsParcelasPagamentos[0].desc_formapag, QStringLiteral("CARTÃO"));
  // Pending is 100 less the 20 still active; if the voided 30 counted, it would be 50.
  EXPECT_DOUBLE_EQ(p.valor_pendente, 80);

  // Voided once is voided: a second void of the same row (another station's
  // list) writes nothing.
  EXPECT_EQ(Regras().Exclui(3, 1), QStringLiteral("Este pagamento já foi excluído!"));
  // Item 6 is the reversal of the first void. A later item would mean that the same money left the
  // register twice.
  EXPECT_EQ(ItensCaixa("item > 6"), "");

  // An empty list has nothing to void.
  tdb.Exec("update venda_pag_antecipado set id_situacao = 2");
  // Earlier messages are dropped so that the comparison at the end sees only the one from the
  // empty list.
  msgs.mensagens.clear();
  msgs.dialogos.push_back(Autoriza("rui", "rui1"));
  msgs.dialogos.push_back([](QDialog& d) {
    auto& lista = dynamic_cast<TfrmControleMesaPagamentoAntecipado&>(d);
    lista.btExcluir->click();
    lista.btSair->click();
  });
  AbrePagamentoAntecipado(nullptr, *s, 10, false);
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{QStringLiteral("Não existe pagamento a excluir!")});
}

TEST_F(PagamentoAntecipado, TheDialogOpensOnlyForAUserWithTheRight) {
  // Two cancellations are queued because Cria and AbrePagamentoAntecipado each ask for a
  // supervisor.
  msgs.dialogos.push_back([](QDialog& d) { d.reject(); });  // the supervisor dialog cancelled
  msgs.dialogos.push_back([](QDialog& d) { d.reject(); });
  // Cria reports a refusal by returning a null pointer, so its callers must test the result before
  // using the dialog.
  EXPECT_EQ(TfrmControleMesaPagamentoAntecipado::Cria(nullptr, *s, 10, false), nullptr);
  AbrePagamentoAntecipado(nullptr, *s, 10, false);  // asks again, and opens nothing either
  // The list dialog would appear here by name if it had been opened without the right.
  EXPECT_EQ(msgs.dialogosExecutados, (std::vector<QString>{"frmConfirmacaoSenha", "frmConfirmacaoSenha"}));
}

TEST_F(PagamentoAntecipado, TheClosingTakesThePaymentAsAnAdvanceLineLinkedToItsOwnCashItem) {
  ASSERT_TRUE(Regras().Registra(3, 1, 30, QStringLiteral("sinal")).recusa.isEmpty());
  // Another movement of the register after it: the payment's item is 4, not the
  // register's last.
  LancaItemCaixa(3, 1, QStringLiteral("E"), 7, QStringLiteral("Suprimento"), 0, 0, 0, false, QStringLiteral("S"), 0, 0);

  // Each call plays a whole closing window: load the sale, pay the remaining 70 in cash, gather
  // the closing data, then close. With anula_antes the advance is voided just before the last
  // step.
  auto fecha = [&](bool anula_antes) {
    TRegrasFechamentoMesa r(db, 1, 3, TConfigFechamentoMesa());
    EXPECT_TRUE(r.Carrega(10));
    EXPECT_EQ(r.linhas.size(), 1u);
    // A lambda that returns a value cannot use ASSERT, so the size check above does not stop it;
    // at() throws on an empty list where [] would be undefined.
    EXPECT_TRUE(r.linhas.at(0).antecipado);
    EXPECT_DOUBLE_EQ(r.resumo.valor_restante, 70);
    EXPECT_FALSE(r.InsereParcela(1, QStringLiteral("DINHEIRO"), 70, {}, true, false, false));
    TDadosEncerramento d;
    EXPECT_FALSE(r.VerificaPagamento(d));
    d.id_caixa = 3;
    // By now both r and d hold the advance as paid, so only a fresh look at the database inside
    // Encerra can find that it was voided.
    if (anula_antes) {
      EXPECT_EQ(Regras().Exclui(3, r.linhas.at(0).id_pag_antecipado), QString());
    }
    return TEncerramentoVenda(db, 1, 1).Encerra(d);
  };

  // The advance voided at another station while the closing window was open: the
  // closing is refused and leaves nothing.
  const TResultadoEncerramento recusado = fecha(true);
  EXPECT_FALSE(recusado.encerrada);
  EXPECT_EQ(recusado.recusa, QStringLiteral("Os pagamentos antecipados desta venda foram alterados em outra estação."
                                            " Abra o fechamento novamente!"));
  // The refusal must leave no closing header behind, and the sale must stay open (8) so that it
  // can be closed again.
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from encerravenda")), 0);
  EXPECT_EQ(Inteiro(QStringLiteral("select sit_001 from venda where ven_001 = 10")), 8);

  // Register items so far: 4 the first advance, 5 the 7.00 movement, 6 the reversal. This new
  // advance takes item 7 and the cash paid at the closing takes item 8.
  ASSERT_TRUE(Regras().Registra(3, 1, 30, QStringLiteral("de novo")).recusa.isEmpty());
  // A new call loads the sale again, so it picks up the new advance instead of the voided one.
  const TResultadoEncerramento r = fecha(false);
  // The test has to stop here on a refusal, since r.enc_001 goes into the query below.
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  // The advance's own item carries the closing; only the rest came in as new money.
  EXPECT_EQ(Linhas(QStringLiteral("select item, valor, antecipado, id_encerravenda = %1, item_encerravenda"
                                  " from caixaitem where id_caixa = 3 and id_encerravenda is not null order by item")
                       .arg(r.enc_001)),
            "7 30 True True 1 | 8 70 False True 2");
  EXPECT_EQ(Linhas(QStringLiteral("select ite_001, id_formapgto, ite_003 from encerravendaitem order by 1")),
            "1 1 30 | 2 1 70");
}

}  // namespace
