// The main menu's "NFE ENTRADA" command: enabled once the folder wires it, it asks
// for the NF-e right and opens the purchase invoice list.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "MenuTeste.h"
#include "uArquivoServidor.h"
#include "uCaminhos.h"
#include "uConfirmacaoSenha.h"
#include "uHashSenha.h"
#include "uMenu.h"
#include "uMenuComandos.h"
#include "uSessao.h"
#include "uTelasNotaEntrada.h"

namespace {

// Runs the real menu against a test database holding company 1 and user 5, the same ids put in the
// session. The user's row has the NF-e right, so a refusal in the test comes from the password
// dialog and not from a missing right.
class MenuNotaEntrada : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    // The password is stored as a hash of "ana1", the text the test later types for user "ana";
    // the two must change together.
    tdb.Exec("insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Fantasia');"
             "insert into usuarios (usu_001, usu_002, usu_003, usu_004, b_acesso_nfe) values"
             " (5, 'ANA', 'ana', '" + GeraHashSenha("ana1").toStdString() + "', true)");
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 5;
    quorvi::test::LigaMenuAoBancoDeTeste(tdb);
  }
  // The command's opening, the program folder and the session outlive one test, so they are put
  // back here.
  void TearDown() override {
    DefineAberturaComando("btNfeEntrada", nullptr);
    quorvi::test::DesligaMenuDoBancoDeTeste();
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }

  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  GravadorMensagens msgs;
};

TEST_F(MenuNotaEntrada, TheCommandAsksForTheRightAndOpensTheInvoiceList) {
  RegistraTelasNotaEntrada();
  auto menu = std::make_unique<TfrmMenu>();
  menu->show();
  QCoreApplication::processEvents();
  auto* acao = menu->findChild<QAction*>(QStringLiteral("btNfeEntrada"));
  ASSERT_NE(acao, nullptr);
  EXPECT_TRUE(acao->isEnabled());
  // Refused: nothing opens.
  msgs.dialogos.push_back([](QDialog& d) { dynamic_cast<TfrmConfirmacaoSenha&>(d).btCancela->click(); });
  // The trigger returns only after the modal dialogs have closed, so the result can be checked on
  // the next line.
  acao->trigger();
  EXPECT_EQ(msgs.dialogosExecutados, std::vector<QString>{"frmConfirmacaoSenha"});
  msgs.dialogos.push_back([](QDialog& d) {
    auto& dlg = dynamic_cast<TfrmConfirmacaoSenha&>(d);
    dlg.edUsuario->setText(QStringLiteral("ana"));
    dlg.edSenha->setText(QStringLiteral("ana1"));
    dlg.btConfirma->click();
  });
  // Answers the invoice list, which opens after the password is accepted; rejecting it lets the
  // trigger return.
  msgs.dialogos.push_back([](QDialog& d) { d.reject(); });
  acao->trigger();
  // The record builds up over both triggers: one refused confirmation, then one accepted and the
  // list it opens.
  EXPECT_EQ(msgs.dialogosExecutados, (std::vector<QString>{"frmConfirmacaoSenha", "frmConfirmacaoSenha",
                                                           "frmControleNotaFiscalEntrada"}));
  menu.reset();
}

}  // namespace
