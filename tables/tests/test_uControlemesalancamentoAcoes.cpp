// The launch window's actions on a real database: the actions each status
// allows, as a table and on the window's buttons; the fractional item's lines;
// the cancel that deletes an empty sale or cancels one with lines; the join and
// the moves that close the window; the closing that needs visible lines; the
// keys that reach only enabled actions.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ItensMesaFixture.h"
#include "uConfirmacaoSenha.h"
#include "uControleMesaReservar.h"
#include "uControlemesalancamento.h"
#include "uFechamentoMesaComanda.h"
#include "uHashSenha.h"
#include "uImportamesaecomanda.h"
#include "uMemo.h"
#include "uRegrasItemFracionado.h"

namespace {

// Drives the launch window and its rules class against a seeded database, then reads the rows back
// to see what each action left behind. Every test starts from sale 1, open at table 1 with two
// lines. Modal dialogs are answered by lambdas queued in msgs.dialogos and yes/no questions by
// msgs.respostas, so both must be filled before the click or key that opens them. The queue is
// used in opening order, and msgs also records the texts shown and the names of the dialogs run.
class AcoesLancamento : public ItensMesaFixture {
 protected:
  void SetUp() override {
    ItensMesaFixture::SetUp();
    // User 9 needs both the password hash and the two rights, because Supervisor(true) logs in as
    // this user to approve the cancel. The dialog receives the plain text "rui9", so the column
    // has to hold the hash of that same text.
    tdb.Exec("update usuarios set usu_004 = '" + GeraHashSenha(QStringLiteral("rui9")).toStdString() +
             "', b_cancelamento_mesa = true, b_permite_juntar_mesa_comanda = true where usu_001 = 9");
    // Sale 1 is of type M, at number 1, with status 8. Its lines are worth 2 x 20 = 40 and 1 x 18
    // = 18, and the recalculation comes last so that it sees both.
    Venda(1, "M", 1, 8);
    Item(1, 1, 10, 2, 20, 40);
    Item(1, 2, 11, 1, 18, 18);
    Recalcula(1);
  }
  // Queues the answer to the next password dialog; it opens nothing itself, so call it before the
  // click. With false the dialog is cancelled without typing anything.
  void Supervisor(bool confirma) {
    msgs.dialogos.push_back([confirma](QDialog& d) {
      // A cast to a reference throws when the dialog is of another type, so a wrong dialog order
      // fails the test instead of passing unnoticed.
      auto& s = dynamic_cast<TfrmConfirmacaoSenha&>(d);
      if (!confirma) return s.btCancela->click();
      s.edUsuario->setText(QStringLiteral("rui"));
      s.edSenha->setText(QStringLiteral("rui9"));
      s.btConfirma->click();
    });
  }
  // Builds one part of a fractional item. The caller passes the share already worked out, for
  // example 0.5 of a 40 product gives 20. The printer is fixed at 2, which the fractional test
  // later looks for in ite_013.
  static TParteFracionada Parte(int nro, int material, double qtde, double preco, double share) {
    TParteFracionada p;
    p.nro_item = nro;
    p.id_material = material;
    p.quantidade = qtde;
    p.valor_unit = preco;
    p.valor_fracionado = share;
    p.cod_impressora = 2;
    return p;
  }
};

// Checks the pure rule without a window: list flag, status, sale type, presence of lines and the
// current set go in, and a whole action set comes out to be compared at once.
TEST_F(AcoesLancamento, ActionsFollowTheStatusTypeAndLines) {
  using A = TAcoesLancamento;
  A todas;
  // The tab and no-lines sets below are copies of this one, so it must be filled first. A new flag
  // in the struct belongs in this list too, otherwise the full set would expect it at its default.
  for (bool* b : {&todas.prefechamento, &todas.fechamento, &todas.reimprimir, &todas.transferir_mesa, &todas.juntar,
                  &todas.pagamento_parcial, &todas.cancelar, &todas.inserir_item, &todas.reservar, &todas.fracionado,
                  &todas.mesa_comanda, &todas.cancelar_item, &todas.desconto, &todas.observacao, &todas.opcionais,
                  &todas.quantidade, &todas.transferir_item})
    *b = true;
  A livre;
  livre.prefechamento = livre.fechamento = livre.reservar = true;
  A pre;
  pre.prefechamento = pre.fechamento = pre.cancelar = true;
  A comanda = todas;
  comanda.transferir_mesa = comanda.transferir_item = false;
  // Without lines just the actions that work on a line go away. Cancelling stays, which is what
  // lets an empty sale be deleted.
  A sem_itens = todas;
  sem_itens.cancelar_item = sem_itens.desconto = sem_itens.observacao = sem_itens.opcionais = sem_itens.quantidade =
      sem_itens.transferir_item = false;
  // The first case has status 8 and lines, which would allow everything, yet expects nothing: the
  // sem_lista flag outranks the status.
  const struct {
    bool sem_lista;
    int status;
    const char* tipo;
    bool itens;
    A esperado;
  } casos[] = {
      {true, 8, "M", true, A{}},       {false, 4, "M", false, livre},   {false, 19, "M", false, livre},
      {false, 8, "M", true, todas},    {false, 8, "C", true, comanda},  {false, 8, "M", false, sem_itens},
      {false, 15, "M", true, A{}},     {false, 21, "C", true, pre},     {false, 7, "M", true, pre},  // kept
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.status);
    // The last argument is the set in force before the call. Status 7 hands it back unchanged,
    // while status 15 turns the same set into an empty one.
    EXPECT_EQ(AcoesLancamentoPorStatus(c.sem_lista, c.status, QString::fromLatin1(c.tipo), c.itens, pre), c.esperado);
  }
}

TEST_F(AcoesLancamento, WindowButtonsFollowTheSale) {
  Venda(2, "C", 45, 8);
  {
    // The inner block destroys the tab's window before the table's window is created. This sale
    // has no lines, so the line buttons are off while the sale-level ones stay on.
    TfrmControlemesalancamento l(nullptr, *s, 45, QStringLiteral("C"));
    EXPECT_EQ(l.btFechar->text(), "&Fechar comanda [F6]");
    EXPECT_EQ(l.btCancelarMesa->text(), "Cancelar comanda [Ctrl+W]");
    EXPECT_TRUE(l.btFracionado->isEnabled());
    EXPECT_TRUE(l.btMesaComanda->isEnabled());
    EXPECT_FALSE(l.btTransferirItem->isEnabled());  // never for a tab
    EXPECT_FALSE(l.btTransferirMesa->isEnabled());
    EXPECT_FALSE(l.btCancelarItem->isEnabled());    // no lines yet
  }
  TfrmControlemesalancamento l(nullptr, *s, 1, QStringLiteral("M"));
  EXPECT_EQ(l.btJuntar->text(), "&Juntar mesas [F9]");
  for (QPushButton* b : {l.btTransferirItem, l.btTransferirMesa, l.btCancelarItem, l.btDesconto, l.btObs,
                         l.btOpcionais, l.btQuantidade, l.btCancelarMesa, l.btReservar})
    EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
  // The status changes behind the open window. Atualiza has to reload the sale before MostraVenda
  // can set the buttons from it; the result matches the status 21 set, with cancel on and reserve
  // and fractional off.
  tdb.Exec("update venda set sit_001 = 21 where ven_001 = 1");
  l.Regras.Atualiza();
  l.MostraVenda();
  EXPECT_FALSE(l.btFracionado->isEnabled());
  EXPECT_FALSE(l.btReservar->isEnabled());
  EXPECT_TRUE(l.btCancelarMesa->isEnabled());
  // A key of a disabled action does nothing (no dialog is scripted).
  QKeyEvent f11(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
  // sendEvent delivers the key before it returns, so the next check already sees any dialog it
  // opened.
  QCoreApplication::sendEvent(&l, &f11);
  EXPECT_TRUE(msgs.dialogosExecutados.empty());
}

TEST_F(AcoesLancamento, FractionalItemsFollowTheHighestLineWithOneCompositionEach) {
  tdb.Exec("update vendaitem set gar_001 = 9 where ite_001 = 2;"
           "update vendaitem set sit_001 = 2 where ite_001 = 2");  // the highest line counts whatever its status
  TRegrasLancamento r(db, *s, 1, QStringLiteral("M"));
  r.InsereFracionado({Parte(1, 10, 1.0 / 3, 60, 20), Parte(2, 12, 1.0 / 3, 45, 15), Parte(3, 16, 1.0 / 3, 30, 10)});
  r.InsereFracionado({Parte(1, 12, 0.5, 40, 20), Parte(2, 10, 0.5, 60, 30)});
  r.InsereFracionado({});  // the composer cancelled: nothing
  EXPECT_EQ(Linhas(1), (QStringList{
                           "1:10 2x20=40 NN",
                           "2:11 1x18=18 x2 NN",
                           "3:10 0.3333x60=20 f1 NN",
                           "4:12 0.3333x45=15 f1 NN",
                           "5:16 0.3333x30=10 f1 NN",
                           "6:12 0.5x40=20 f2 NN",
                           "7:10 0.5x60=30 f2 NN",
                       }));
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from vendaitem where ven_001 = 1 and item_fracionado > 0"
                                   " and gar_001 = 9 and ite_013 = 2 and ite_011 = 'N'")),
            5);
  EXPECT_DOUBLE_EQ(r.Venda.valor_venda, 40 + 20 + 15 + 10 + 20 + 30);
}

TEST_F(AcoesLancamento, CancellingAnEmptySaleDeletesItAndClosesTheWindow) {
  Venda(2, "C", 45, 8);
  TfrmControlemesalancamento l(nullptr, *s, 45, QStringLiteral("C"));
  l.show();
  msgs.respostas = {true};
  QKeyEvent ctrlw(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier);
  QCoreApplication::sendEvent(&l, &ctrlw);
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{"Deseja cancelar esta mesa?", "Venda cancelada com sucesso!"}));
  // The row itself is gone, unlike a sale with lines, which stays with status 2.
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from venda where ven_001 = 2")), 0);
  EXPECT_EQ(l.result(), QDialog::Accepted);
  EXPECT_TRUE(msgs.dialogosExecutados.empty());  // no password for an empty sale
}

TEST_F(AcoesLancamento, CancellingASaleWithLinesAsksTheSupervisorAndAPaidOneIsRefused) {
  TfrmControlemesalancamento l(nullptr, *s, 1, QStringLiteral("M"));
  l.show();
  msgs.respostas = {true};
  Supervisor(false);  // Ana lacks the right: refused password, nothing changes
  l.btCancelarMesa->click();
  EXPECT_EQ(Inteiro(QStringLiteral("select sit_001 from venda where ven_001 = 1")), 8);
  // Rejected is also the result a QDialog has before it is closed, so this says that the window
  // was not accepted.
  EXPECT_EQ(l.result(), QDialog::Rejected);

  msgs.respostas = {true};
  Supervisor(true);
  // The reason memo opens after the password dialog, so its answer must be queued second.
  msgs.dialogos.push_back([](QDialog& d) {
    auto& m = dynamic_cast<TfrmMemo&>(d);
    m.Memo1->setPlainText(QStringLiteral("Cliente desistiu"));
    m.btConfirma->click();
  });
  l.btCancelarMesa->click();
  EXPECT_EQ(Inteiro(QStringLiteral("select sit_001 from venda where ven_001 = 1")), 2);
  // The cancel is recorded under user 9, who typed the password, not under the user who is logged
  // in.
  EXPECT_EQ(Inteiro(QStringLiteral("select usu_001_3 from venda where ven_001 = 1")), 9);
  EXPECT_EQ(l.result(), QDialog::Accepted);

  Venda(3, "M", 2, 8);
  Item(3, 1, 10, 1, 20, 20);
  Antecipado(3, 5);
  // Textos returns what has been recorded so far, so the messages of the earlier cancels are
  // cleared first.
  msgs.mensagens.clear();
  TfrmControlemesalancamento outra(nullptr, *s, 2, QStringLiteral("M"));
  // Nothing is queued for this click: the advance payment of 5 stops the cancel before the
  // question and the password.
  outra.btCancelarMesa->click();
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{"A venda não pode ser cancelada pois já recebeu pagamento!"}));
  EXPECT_EQ(Inteiro(QStringLiteral("select sit_001 from venda where ven_001 = 3")), 8);
}

TEST_F(AcoesLancamento, JoiningClosesTheWindowEvenWhenThePasswordIsRefused) {
  GravaConfigLogico(QStringLiteral("CKEXIGIRSENHAJUNTARMESA"), true);
  TfrmControlemesalancamento l(nullptr, *s, 1, QStringLiteral("M"));
  l.show();
  Supervisor(false);
  l.btJuntar->click();
  // The password dialog is the only one to run: refusing it skips the join, yet the window still
  // closes as accepted.
  EXPECT_EQ(msgs.dialogosExecutados, (std::vector<QString>{"frmConfirmacaoSenha"}));
  EXPECT_EQ(l.result(), QDialog::Accepted);
}

TEST_F(AcoesLancamento, MoveAndReserveOpenTheirDialogsOnTheSale) {
  TfrmControlemesalancamento l(nullptr, *s, 1, QStringLiteral("M"));
  l.show();
  // The lambda writes here while the click is running; -1 would show that it never ran.
  int numero = -1;
  msgs.dialogos.push_back([&numero](QDialog& d) {
    numero = dynamic_cast<TfrmControleMesaReservar&>(d).Regras.numero_mesa;
    d.reject();
  });
  l.btReservar->click();
  EXPECT_EQ(numero, 1);
  EXPECT_EQ(l.result(), QDialog::Rejected);  // the window stays
  msgs.dialogos.push_back([](QDialog& d) {
    auto& m = dynamic_cast<TfrmImportamesaecomanda&>(d);
    EXPECT_EQ(m.Regras.id_venda, 1);
    EXPECT_EQ(m.Regras.tipo_venda, "M");
    m.edNumero->setText(QStringLiteral("45"));
    m.btConfirma->click();
  });
  l.btMesaComanda->click();
  EXPECT_EQ(l.result(), QDialog::Accepted);
  // In SQL a null operand makes the whole concatenation null, so C45 proves that both the type and
  // the tab number were written.
  EXPECT_EQ(Texto(QStringLiteral("select ven_024 || ven_026 from venda where ven_001 = 1")), "C45");
}

TEST_F(AcoesLancamento, ClosingNeedsVisibleLinesThenOpensTheClosingDialog) {
  Venda(2, "C", 45, 8);
  Item(2, 1, 10, 1, 20, 20, 0, 2);  // only a cancelled line
  TfrmControlemesalancamento l(nullptr, *s, 45, QStringLiteral("C"));
  l.show();
  // The closing dialog is confirmed first and the missing lines are reported afterwards, so one
  // answer is enough here. The sale with lines below needs a second one.
  msgs.dialogos.push_back([](QDialog& d) { dynamic_cast<TfrmFechamentoMesaComanda&>(d).btConfirma->click(); });
  l.btFechar->click();
  EXPECT_EQ(msgs.dialogosExecutados, (std::vector<QString>{"frmFechamentoMesaComanda"}));
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{"Esta venda não possui itens!"}));
  EXPECT_EQ(l.result(), QDialog::Accepted);

  msgs.dialogosExecutados.clear();
  msgs.mensagens.clear();
  TfrmControlemesalancamento m(nullptr, *s, 1, QStringLiteral("M"));
  m.show();
  msgs.dialogos.push_back([](QDialog& d) { dynamic_cast<TfrmFechamentoMesaComanda&>(d).btConfirma->click(); });
  msgs.dialogos.push_back([](QDialog& d) { d.reject(); });
  m.btFechar->click();
  EXPECT_EQ(msgs.dialogosExecutados,
            (std::vector<QString>{"frmFechamentoMesaComanda", "frmControleMesaFechamento"}));
  EXPECT_EQ(m.result(), QDialog::Accepted);
  // Rejecting the second dialog leaves the sale open at status 8, although the launch window has
  // closed.
  EXPECT_EQ(Inteiro(QStringLiteral("select sit_001 from venda where ven_001 = 1")), 8);
}

// The composer was open while another station pre-billed or closed the sale:
// no part lands on it, so nothing goes to the kitchen unbilled.
TEST_F(AcoesLancamento, AFractionalItemNeverLandsOnASaleNoLongerOpen) {
  const struct {
    int situacao;
    const char* mensagem;
  } casos[] = {{21, "A venda foi alterada por outra estação"}, {1, "Esta venda já foi encerrada!"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.situacao);
    // The previous round left another status on the sale, so it is reopened before the rules
    // object loads it.
    tdb.Exec("update venda set sit_001 = 8 where ven_001 = 1");
    TRegrasLancamento r(db, *s, 1, QStringLiteral("M"));
    const QStringList antes = Linhas(1);
    // The change must come after the object was built: it still knows the sale as open while the
    // database no longer does.
    tdb.Exec("update venda set sit_001 = " + std::to_string(c.situacao) + " where ven_001 = 1");
    msgs.mensagens.clear();
    EXPECT_FALSE(r.InsereFracionado({Parte(1, 12, 0.5, 40, 20), Parte(2, 10, 0.5, 60, 30)}));
    EXPECT_EQ(Linhas(1), antes);
    EXPECT_EQ(msgs.Textos(), std::vector<QString>{QString::fromUtf8(c.mensagem)});
  }
}

}  // namespace
