// The chart of accounts and bank account registers offscreen on a real database:
// a new record shows the key the database gave (the fixture's rows were written
// with explicit keys, which left a table sequence behind), the required fields,
// the fall-back to inactivating a used account, a balance moved by another
// station while the window was open, and the menu commands.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QTableView>

#include "BaseFinanceiro.h"
#include "MenuTeste.h"
#include "uArquivoServidor.h"
#include "uConsFinanceiro.h"
#include "uAnalisefinanceira.h"
#include "uConsultaSQL.h"
#include "uDetalheCondicaoPagamento.h"
#include "uDetalheConta.h"
#include "uLancamentocontas.h"
#include "uMenu.h"
#include "uTelasFinanceiro.h"

namespace {

using Registros = BaseFinanceiro;

// Codes are numbered per company: the first company already has accounts up to 3, so its next is
// 4, while a company without accounts starts at 1.
TEST_F(Registros, ANewAccountShowsTheCodeTheDatabaseGave) {
  TfrmDetalheConta frm(nullptr, 0);
  EXPECT_EQ(frm.edCodigo->text(), "");  // no code until one is stored
  EXPECT_TRUE(frm.cxPagar->isChecked());
  EXPECT_TRUE(frm.cxReceber->isChecked());
  frm.edDescricao->setText("ENERGIA");
  // Both boxes start ticked. Clearing just one makes the stored pair true/false, so swapped
  // columns would show in the row read back.
  frm.cxReceber->setChecked(false);
  frm.btSalvar->click();
  // The message is read only when the check fails, and then the list has at least one entry, so
  // the index is valid.
  ASSERT_TRUE(msgs.mensagens.empty()) << msgs.mensagens[0].texto.toStdString();
  EXPECT_EQ(frm.edCodigo->text(), "4");
  EXPECT_EQ(Linhas("select id_conta, descricao, b_pagar, b_receber, id_situacao from conta where id_empresa = 1 "
                   "and id_conta = 4"),
            "4/ENERGIA/true/false/4");
  // The next one, in another company, starts that company's numbering.
  SessaoAtual.iEmp = 2;
  // The window receives only a parent and a key; the company comes from SessaoAtual, which has to
  // be changed before this record is made.
  TfrmDetalheConta outra(nullptr, 0);
  outra.edDescricao->setText("ALUGUEL");
  outra.btSalvar->click();
  EXPECT_EQ(outra.edCodigo->text(), "1");
}

TEST_F(Registros, ANewBankAccountShowsItsCodeAndNeedsItsRequiredFields) {
  TfrmDetalheContaCorrente frm(nullptr, 0);
  EXPECT_EQ(frm.edSaldo->text(), "0,00");
  frm.edAgencia->setText("0002");
  frm.edConta->setText("55-1");
  frm.btSalvar->click();
  ASSERT_EQ(msgs.Textos(), std::vector<QString>{"O campo obrigatório Banco não foi preenchido!"});
  // The two accounts are the fixture's own, so the refused save inserted nothing.
  EXPECT_EQ(Linha("select count(*) from contacorrente"), "2");
  frm.edBanco->setText("BANCO Z");
  // Typed in Brazilian notation, with a dot for thousands and a comma for decimals; it must reach
  // the database as 1234.56.
  frm.edSaldo->setText("1.234,56");
  frm.btSalvar->click();
  // The single message is the earlier refusal, so the second save raised none.
  EXPECT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(frm.edCodigo->text(), "5");
  // The holder was never typed and is not required, hence nothing after the last slash.
  EXPECT_EQ(Linhas("select id_contacorrente, agencia, conta, banco, saldo, id_situacao, titular from contacorrente "
                   "where id_contacorrente = 5 and id_empresa = 1"),
            "5/0002/55-1/BANCO Z/1234.56/4/");
}

TEST_F(Registros, ABalanceMovedByAnotherStationIsKeptUnlessTheUserChangesIt) {
  TfrmDetalheContaCorrente frm(nullptr, 4);
  ASSERT_EQ(frm.edSaldo->text(), "100,00");
  frm.btEditar->click();
  frm.edTitular->setText("CASA NOVA");
  // A payment posted at another station while this window is open.
  tdb.Exec("update contacorrente set saldo = saldo + 50 where id_contacorrente = 4 and id_empresa = 1");
  frm.btSalvar->click();
  // The field still showed 100,00 when the save was clicked. Writing it back would have erased the
  // 50 posted meanwhile, so an untouched balance must not overwrite the stored one: 100 + 50 stays
  // 150.
  EXPECT_EQ(Linhas("select titular, saldo from contacorrente where id_contacorrente = 4 and id_empresa = 1"),
            "CASA NOVA/150.00");
  EXPECT_EQ(frm.edSaldo->text(), "150,00");  // the screen shows what is stored
  // A balance typed here is the correction the user means.
  frm.btEditar->click();
  // Now the text differs from the 150,00 shown, so the typed value replaces the stored balance
  // instead of being added to it. One decimal is accepted and is stored as 90.50.
  frm.edSaldo->setText("90,5");
  frm.btSalvar->click();
  EXPECT_EQ(Linhas("select saldo from contacorrente where id_contacorrente = 4 and id_empresa = 1"), "90.50");
}

TEST_F(Registros, DeletingAUsedAccountInactivatesItAfterAskingAndAnUnusedOneGoes) {
  // This payable refers to account 1 and is what makes it a used account; account 2 has none and
  // can really be deleted.
  tdb.Exec("insert into cpagar (id_empresa, id_conta, valor, data_vencimento) values (1, 1, 10, '2024-01-10')");
  {
    TfrmDetalheConta frm(nullptr, 1);
    // Answers are taken in the order the questions appear, so their order here matters.
    msgs.respostas = {true, true};  // delete it; then inactivate it
    frm.btExcluir->click();
    ASSERT_EQ(msgs.mensagens.size(), 2u);
    EXPECT_TRUE(msgs.mensagens[1].pergunta);
    EXPECT_TRUE(msgs.mensagens[1].texto.contains("inativar"));
    // The row stays, so the payable keeps its account. Only the situation changes, to 3, where a
    // newly saved account gets 4.
    EXPECT_EQ(Linha("select id_situacao from conta where id_conta = 1 and id_empresa = 1"), "3");
  }
  {
    TfrmDetalheConta frm(nullptr, 2);
    // One answer is enough, since deleting an unused account leads to no second question.
    msgs.respostas = {true};
    frm.btExcluir->click();
    EXPECT_EQ(Linha("select count(*) from conta where id_conta = 2 and id_empresa = 1"), "0");
  }
}

// The edit windows are handled by callbacks queued before each click, because the click returns
// only after the opened dialog has closed.
TEST_F(Registros, TheListsOpenTheirEditWindows) {
  TfrmConsConta lista(nullptr);
  lista.show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(lista.qrConsulta->TemRegistros());
  EXPECT_EQ(lista.qrConsulta->rowCount(), 3);  // only the company's accounts
  bool aberta = false;
  msgs.dialogos.push_back([&](QDialog& d) {
    auto* frm = dynamic_cast<TfrmDetalheConta*>(&d);
    // A fatal check inside a lambda leaves only the lambda. With the wrong window aberta stays
    // false, so the check after the click fails as well.
    ASSERT_NE(frm, nullptr);
    aberta = true;
    // The expected code is column 0 of the grid's current row, or of the first row when no row is
    // current.
    EXPECT_EQ(frm->edCodigo->text(), lista.qrConsulta->Valor(lista.cxGrid1->currentIndex().isValid()
                                                                 ? lista.cxGrid1->currentIndex().row()
                                                                 : 0,
                                                             0)
                                         .toString());
  });
  lista.btAbrirRegistro->click();
  EXPECT_TRUE(aberta);
  // "Novo" opens a new record; what it saved is in the list afterwards.
  msgs.dialogos.push_back([](QDialog& d) {
    // Casting to a reference throws if another kind of window opens, so the steps below cannot run
    // on the wrong dialog.
    auto& frm = dynamic_cast<TfrmDetalheConta&>(d);
    EXPECT_EQ(frm.edCodigo->text(), "");
    frm.edDescricao->setText("NOVA");
    frm.btSalvar->click();
  });
  lista.btNovo->click();
  EXPECT_EQ(lista.qrConsulta->rowCount(), 4);

  TfrmConsContaCorrente correntes(nullptr);
  correntes.show();
  QCoreApplication::processEvents();
  // The fixture stores two bank accounts, and the list shows one of them.
  EXPECT_EQ(correntes.qrConsulta->rowCount(), 1);
  TfrmConsCondicaoPagamento condicoes(nullptr);
  condicoes.show();
  QCoreApplication::processEvents();
  // No terms are stored by the fixture, so this window has to open on an empty result.
  EXPECT_FALSE(condicoes.qrConsulta->TemRegistros());
}

// Prepares what the menu tests share: a temporary program folder, a test database with one
// company, a session for company 1 and user 1, and a recorder that answers dialogs. The folder,
// the session and the menu's database link are global state, so TearDown has to undo them or they
// would carry over into the next test.
class MenuFinanceiro : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes the test body be skipped, so no test runs without its folder.
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    tdb.Exec("insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Fantasia')");
    // Starting from an empty Projeto drops whatever an earlier test left in the session before the
    // company and user are set.
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 1;
    quorvi::test::LigaMenuAoBancoDeTeste(tdb);
  }
  void TearDown() override {
    quorvi::test::DesligaMenuDoBancoDeTeste();
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }

  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  GravadorMensagens msgs;
};

TEST_F(MenuFinanceiro, EachRegisterCommandIsEnabledAndOpensItsList) {
  // Registration comes before the menu is built, and the commands are then expected to be enabled.
  RegistraTelasFinanceiro();
  auto menu = std::make_unique<TfrmMenu>();
  menu->show();
  QCoreApplication::processEvents();
  using Lista = bool (*)(QDialog&);
  // Each case pairs an action's object name with a check of the window's real type. The lambdas
  // capture nothing, which lets them convert to the plain function pointer Lista.
  const struct {
    const char* acao;
    Lista lista;
  } casos[] = {
      {"btContas", [](QDialog& d) { return dynamic_cast<TfrmConsConta*>(&d) != nullptr; }},
      {"btContaCorrente", [](QDialog& d) { return dynamic_cast<TfrmConsContaCorrente*>(&d) != nullptr; }},
      {"btCondicoesPagamento", [](QDialog& d) { return dynamic_cast<TfrmConsCondicaoPagamento*>(&d) != nullptr; }},
  };
  for (const auto& c : casos) {
    auto* acao = menu->findChild<QAction*>(QString::fromLatin1(c.acao));
    ASSERT_NE(acao, nullptr) << c.acao;
    EXPECT_TRUE(acao->isEnabled()) << c.acao;
    bool aberta = false;
    // The callback runs inside trigger(), while aberta and c still exist, and rejecting the list
    // lets trigger() return. Were no dialog opened, aberta would stay false.
    msgs.dialogos.push_back([&aberta, &c](QDialog& d) {
      aberta = c.lista(d);
      d.reject();
    });
    acao->trigger();
    EXPECT_TRUE(aberta) << c.acao;
  }
  menu.reset();
}

// The store-credit receivables command asks for the finance right first: a
// refusal opens nothing, an authorised user gets the window.
TEST_F(MenuFinanceiro, TheReceivablesCommandIsEnabledAndOpensTheWindowOnceAuthorised) {
  RegistraTelasFinanceiro();
  // The password is stored as the hash made by GeraHashSenha, while the dialog is given the plain
  // text. The last column grants the finance right the command asks for.
  tdb.Exec("insert into usuarios (usu_001, usu_002, usu_003, usu_004, b_acesso_cpagar_creceber) values"
           " (5, 'ANA', 'ana', '" + GeraHashSenha("ana1").toStdString() + "', true)");
  auto menu = std::make_unique<TfrmMenu>();
  menu->show();
  QCoreApplication::processEvents();
  auto* acao = menu->findChild<QAction*>(QStringLiteral("btContasReceber"));
  ASSERT_NE(acao, nullptr);
  EXPECT_TRUE(acao->isEnabled());
  // Only one callback is queued for this first attempt, because cancelling must keep the
  // receivables window from opening.
  msgs.dialogos.push_back([](QDialog& d) { dynamic_cast<TfrmConfirmacaoSenha&>(d).btCancela->click(); });
  acao->trigger();
  EXPECT_EQ(msgs.dialogosExecutados, std::vector<QString>{"frmConfirmacaoSenha"});
  msgs.dialogos.push_back([](QDialog& d) {
    auto& dlg = dynamic_cast<TfrmConfirmacaoSenha&>(d);
    dlg.edUsuario->setText(QStringLiteral("ana"));
    dlg.edSenha->setText(QStringLiteral("ana1"));
    dlg.btConfirma->click();
  });
  // The second callback closes the receivables window. Both are queued before the trigger, in the
  // order the dialogs will appear.
  msgs.dialogos.push_back([](QDialog& d) { d.reject(); });
  acao->trigger();
  // The record was not cleared between attempts: the first password prompt belongs to the
  // cancelled one, the other two entries to the authorised one.
  EXPECT_EQ(msgs.dialogosExecutados,
            (std::vector<QString>{"frmConfirmacaoSenha", "frmConfirmacaoSenha", "frmControleContasReceberFiado"}));
  menu.reset();
}

// The statement and the analysis commands open their windows once a user with
// the finance right confirms.
TEST_F(MenuFinanceiro, TheStatementAndAnalysisCommandsOpenTheirWindowsOnceAuthorised) {
  RegistraTelasFinanceiro();
  tdb.Exec("insert into usuarios (usu_001, usu_002, usu_003, usu_004, b_acesso_cpagar_creceber) values"
           " (5, 'ANA', 'ana', '" + GeraHashSenha("ana1").toStdString() + "', true)");
  auto menu = std::make_unique<TfrmMenu>();
  menu->show();
  QCoreApplication::processEvents();
  // Each action is paired with the object name of the window it must open after the password
  // prompt.
  const std::pair<const char*, const char*> casos[] = {
      {"btLancamentos", "frmLancamentocontas"},
      {"btEntradaSaida", "frmAnalisefinanceira"},
  };
  for (const auto& [acao, janela] : casos) {
    SCOPED_TRACE(acao);
    auto* a = menu->findChild<QAction*>(QString::fromLatin1(acao));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isEnabled());
    // Cleared for each case, so the comparison below sees only this command's two dialogs.
    msgs.dialogosExecutados.clear();
    // Queued again on each pass, as the second command must ask for the password too: an earlier
    // confirmation does not carry over.
    msgs.dialogos.push_back([](QDialog& d) {
      auto& dlg = dynamic_cast<TfrmConfirmacaoSenha&>(d);
      dlg.edUsuario->setText(QStringLiteral("ana"));
      dlg.edSenha->setText(QStringLiteral("ana1"));
      dlg.btConfirma->click();
    });
    msgs.dialogos.push_back([](QDialog& d) { d.reject(); });
    a->trigger();
    EXPECT_EQ(msgs.dialogosExecutados, (std::vector<QString>{"frmConfirmacaoSenha", QString::fromLatin1(janela)}));
  }
  menu.reset();
}

}  // namespace
