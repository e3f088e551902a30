// The main menu's register commands, wired from this folder: on a real main window
// each button is enabled and opens its list.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <memory>

#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uAjusteestoque.h"
#include "MenuTeste.h"
#include "uArquivoServidor.h"
#include "uConfirmacaoSenha.h"
#include "uConfiguracao.h"
#include "uConsCadastros.h"
#include "uConsComposicao.h"
#include "uConsProduto.h"
#include "uConsUsuarios.h"
#include "uCaminhos.h"
#include "uFuncoes.h"
#include "uHashSenha.h"
#include "uMenu.h"
#include "uProdutoReajustePreco.h"
#include "uTelasCadastros.h"
#include "uTransferenciaestoque.h"

namespace {

// Gives a test its own program folder, test database and session: company 1 and user 1 are set in
// the globals and the menu is linked to the test database. The globals outlive a test, so SetUp
// and TearDown both write them.
class TelasCadastros : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    // The session below names company 1, so the row is created under that same number.
    tdb.Exec("insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Fantasia')");
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 1;
    quorvi::test::LigaMenuAoBancoDeTeste(tdb);
  }
  void TearDown() override {
    // The window is destroyed first, while the database link and the program folder it was built
    // with are still in place. Resetting the globals afterwards keeps the next test from
    // inheriting this one's company and user.
    frm.reset();
    quorvi::test::DesligaMenuDoBancoDeTeste();
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }

  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  GravadorMensagens msgs;
  // Stays empty in SetUp because the tests must register the commands, and in one case write
  // settings and a user, before the menu is built.
  std::unique_ptr<TfrmMenu> frm;
};

TEST_F(TelasCadastros, EachRegisterCommandOpensItsList) {
  // The commands are registered before the menu is constructed, and both tests keep that order.
  RegistraTelasCadastros();
  frm = std::make_unique<TfrmMenu>();
  frm->show();
  // Lets the events queued by show() run before the actions are looked up.
  QCoreApplication::processEvents();

  using Lista = bool (*)(QDialog&);
  // The lambdas capture nothing, so they convert to this plain function pointer. They cast a
  // pointer, which gives null for a dialog of another class, so a wrong list shows up as a failed
  // check and not as an exception.
  const struct {
    const char* acao;
    Lista lista;
  } casos[] = {
      {"btBairro", [](QDialog& d) { return dynamic_cast<TfrmConsBairro*>(&d) != nullptr; }},
      {"btCidades", [](QDialog& d) { return dynamic_cast<TfrmConsCidade*>(&d) != nullptr; }},
      {"btUnidades", [](QDialog& d) { return dynamic_cast<TfrmConsUnidade*>(&d) != nullptr; }},
      {"btCategoria", [](QDialog& d) { return dynamic_cast<TfrmConsCategoria*>(&d) != nullptr; }},
      {"btOpcionais", [](QDialog& d) { return dynamic_cast<TfrmConsOpcionais*>(&d) != nullptr; }},
      {"btIngredientes", [](QDialog& d) { return dynamic_cast<TfrmConsComposicao*>(&d) != nullptr; }},
      {"btSetorEstoque", [](QDialog& d) { return dynamic_cast<TfrmConsSetor*>(&d) != nullptr; }},
      {"btNcm", [](QDialog& d) { return dynamic_cast<TfrmConsIBPT*>(&d) != nullptr; }},
      {"btTara", [](QDialog& d) { return dynamic_cast<TfrmConsTara*>(&d) != nullptr; }},
      {"btFormasPagamento", [](QDialog& d) { return dynamic_cast<TfrmConsFormaPgto*>(&d) != nullptr; }},
      {"act_FormaPgto", [](QDialog& d) { return dynamic_cast<TfrmConsFormaPgto*>(&d) != nullptr; }},
      {"btClientes", [](QDialog& d) { return dynamic_cast<TfrmConsCliente*>(&d) != nullptr; }},
      {"btFornecedores", [](QDialog& d) { return dynamic_cast<TfrmConsFornecedor*>(&d) != nullptr; }},
  };
  for (const auto& c : casos) {
    auto* acao = frm->findChild<QAction*>(QString::fromLatin1(c.acao));
    // Stops here because the next line dereferences the action. The streamed name tells which row
    // of the table failed.
    ASSERT_NE(acao, nullptr) << c.acao;
    EXPECT_TRUE(acao->isEnabled()) << c.acao;
    bool aberta = false;
    // Stands in for the user: the handler is queued before the command runs, notes whether the
    // dialog is of the expected class and rejects it so that trigger() can return. The captured
    // references are good for this round of the loop.
    msgs.dialogos.push_back([&aberta, &c](QDialog& d) {
      aberta = c.lista(d);
      d.reject();
    });
    acao->trigger();
    // The flag is still false if no dialog came up at all, so this catches a command without a
    // screen as well as one with the wrong screen.
    EXPECT_TRUE(aberta) << c.acao;
  }
}

TEST_F(TelasCadastros, TheProductStockAndUserCommandsOpenTheirScreens) {
  // User 1 is the session's user and also the one who signs in at the supervisor dialog. The row
  // stores the result of GeraHashSenha, while the dialog below is given the plain text.
  tdb.Exec("insert into usuarios (usu_001, usu_002, usu_003, usu_004, b_acesso_produtos,"
           " b_permite_transferencia_estoque) values (1, 'GERENTE', 'ger', '" +
           GeraHashSenha("g1").toStdString() + "', true, true)");
  GravaConfigLogico(QStringLiteral("CheckBox2"), true);  // the combo button belongs to a module of the settings
  RegistraTelasCadastros();
  frm = std::make_unique<TfrmMenu>();
  frm->show();
  QCoreApplication::processEvents();

  using Tela = bool (*)(QDialog&);
  // The first two commands open the same class and differ in its tela value, 0 or 1, so their
  // checks look at that value besides the class.
  const struct {
    const char* acao;
    bool autoriza;  // the supervisor dialog comes first
    Tela tela;
  } casos[] = {
      {"btProdutos", false, [](QDialog& d) { auto* l = dynamic_cast<TfrmConsProduto*>(&d); return l && l->tela == 0; }},
      {"dxBarLargeButton29", false,
       [](QDialog& d) { auto* l = dynamic_cast<TfrmConsProduto*>(&d); return l && l->tela == 1; }},
      {"btUsuarios", false, [](QDialog& d) { return dynamic_cast<TfrmConsUsuarios*>(&d) != nullptr; }},
      {"act_Usuarios", false, [](QDialog& d) { return dynamic_cast<TfrmConsUsuarios*>(&d) != nullptr; }},
      {"btReajustePrecos", false, [](QDialog& d) { return dynamic_cast<TfrmProdutoReajustePreco*>(&d) != nullptr; }},
      {"btTransferenciaEstoque", true,
       [](QDialog& d) { return dynamic_cast<TfrmTransferenciaestoque*>(&d) != nullptr; }},
      {"btAjusteEstoque", true, [](QDialog& d) { return dynamic_cast<TfrmAjusteestoque*>(&d) != nullptr; }},
  };
  for (const auto& c : casos) {
    auto* acao = frm->findChild<QAction*>(QString::fromLatin1(c.acao));
    ASSERT_NE(acao, nullptr) << c.acao;
    EXPECT_TRUE(acao->isEnabled()) << c.acao;
    // Handlers are used in the order they are queued, so the sign-in has to go in before the
    // screen's own handler. For btAjusteEstoque the queue holds two, for btProdutos one.
    if (c.autoriza)
      msgs.dialogos.push_back([](QDialog& d) {
        // A cast to a reference throws if the first dialog is not the supervisor's, so the sign-in
        // cannot be typed into some other window.
        auto& dlg = dynamic_cast<TfrmConfirmacaoSenha&>(d);
        dlg.edUsuario->setText("ger");
        dlg.edSenha->setText("g1");
        dlg.btConfirma->click();
      });
    bool aberta = false;
    msgs.dialogos.push_back([&aberta, &c](QDialog& d) {
      aberta = c.tela(d);
      d.reject();
    });
    acao->trigger();
    EXPECT_TRUE(aberta) << c.acao;
    // An empty queue shows that the expected dialogs really came up, the sign-in included. What is
    // left after a failure is cleared, or the next command would be answered by this one's
    // handler.
    EXPECT_TRUE(msgs.dialogos.empty()) << c.acao;
    msgs.dialogos.clear();
  }
  // The duplication window is wired too: the list offers "Duplicar".
  TfrmConsProduto lista(nullptr, 0);
  EXPECT_TRUE(lista.btDuplicar->isEnabled());
}

}  // namespace
