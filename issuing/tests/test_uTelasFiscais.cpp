// The commands that open the reprint, cancellation and late-issue window, each
// in its mode, and the fiscal sales console: the main menu's "CANCELAR CUPOM",
// "REIMPRIMIR CUPOM" and "CUPONS EMITIDOS" on a real main window, and the PDV's
// Ctrl+P, Ctrl+Q and Ctrl+W; and the fiscal-choice window installed for the
// closings.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "GravadorMensagens.h"
#include "MenuTeste.h"
#include "TestDatabase.h"
#include "uChamaFiscal.h"
#include "uConexaoPrincipal.h"
#include "uConfiguracao.h"
#include "uMenu.h"
#include "uMenuComandos.h"
#include "uPDV.h"
#include "uReimprimirCancelarCupom.h"
#include "uSessao.h"
#include "uTelasFiscais.h"

namespace {

// RegistraTelasFiscais fills process-wide hooks that the main menu, the PDV and the closings
// consult. The tests reach the windows only through those hooks, and TearDown empties them again.
class TelasFiscais : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    tdb.Exec(
        "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Fantasia');"
        "insert into usuarios (usu_001, usu_002, usu_003, sit_001, b_acesso_venda_pdv) values"
        " (1, 'Ana', 'ana', 4, true);");
    // Starting from a blank session drops values such as the iIDCaixa another test may have set.
    // The two ids match the rows just inserted.
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 1;
    // Must run before a window is built, because the PDV enables its actions according to the
    // hooks present at that time.
    RegistraTelasFiscais();
  }
  void TearDown() override {
    // The main window goes first, while the hooks and the connection it was built with are still
    // in place.
    frm.reset();
    DefineEscolhaDocumentoFiscal(nullptr);
    DefineReimpressaoCupomPDV(nullptr);
    DefineAberturaComando("btCancelarCupom", nullptr);
    DefineAberturaComando("btReimprimirCupom", nullptr);
    DefineAberturaComando("btCuponsEmitidos", nullptr);
    DefineConsultaVendasFiscaisPDV(nullptr);
    quorvi::test::DesligaMenuDoBancoDeTeste();
    DefineConexaoPrincipal(QSqlDatabase());
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }
  // The next modal dialog: the mode of the reprint window it is, "-" for another.
  void EsperaJanela(QString& modo) {
    // The callback holds a reference, so the caller's variable must outlive the trigger. It is
    // queued beforehand because the dialog blocks inside trigger() until reject() closes it. If no
    // dialog opens, the text stays empty, which differs from "-".
    msgs.dialogos.push_back([&modo](QDialog& d) {
      auto* j = dynamic_cast<TfrmReimpressaoCupom*>(&d);
      modo = j ? j->Modo : QStringLiteral("-");
      d.reject();
    });
  }

  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  GravadorMensagens msgs;
  // Declared last and so destroyed first, before the recorder, the database and the folder.
  std::unique_ptr<TfrmMenu> frm;
};

TEST_F(TelasFiscais, TheMainMenusCommandsOpenTheWindowInTheirModes) {
  // The menu is tied to the test database before the window is constructed.
  quorvi::test::LigaMenuAoBancoDeTeste(tdb);
  frm = std::make_unique<TfrmMenu>();
  frm->show();
  QCoreApplication::processEvents();
  for (const auto& [acao, esperado] : {std::pair{"btCancelarCupom", "C"}, std::pair{"btReimprimirCupom", "I"}}) {
    SCOPED_TRACE(acao);
    auto* a = frm->findChild<QAction*>(QString::fromLatin1(acao));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isEnabled());
    // A fresh variable per pass, so the mode read for one command cannot satisfy the check of the
    // next.
    QString modo;
    EsperaJanela(modo);
    a->trigger();
    EXPECT_EQ(modo, QLatin1String(esperado));
  }
  // "CUPONS EMITIDOS": the fiscal sales console.
  auto* cupons = frm->findChild<QAction*>(QStringLiteral("btCuponsEmitidos"));
  ASSERT_NE(cupons, nullptr);
  EXPECT_TRUE(cupons->isEnabled());
  msgs.dialogos.push_back([](QDialog& d) { d.reject(); });
  cupons->trigger();
  // The two reprint windows are already in the list, so only the last entry belongs to this
  // command.
  EXPECT_EQ(msgs.dialogosExecutados.back(), QStringLiteral("frmConsVendaSAT"));
}

TEST_F(TelasFiscais, ThePDVsCtrlPAndCtrlQOpenTheWindowInTheirModes) {
  const QSqlDatabase db = tdb.Open(QStringLiteral("conexao_telas_fiscais"));
  DefineConexaoPrincipal(db);
  // Register 3 belongs to the company and user of the session, and iIDCaixa is set to the same
  // number below.
  tdb.Exec("insert into caixa (id_caixa, id_empresa, id_usuario, terminal, id_situacao) values (3, 1, 1, 'A', 4)");
  SessaoAtual.iIDCaixa = 3;
  {
    // The inner block destroys this PDV before the hook is removed and the second one is built.
    TfrmPDV pdv(nullptr, nullptr);
    pdv.show();
    for (const auto& [acao, tecla, esperado] :
         {std::tuple{&TfrmPDV::reimprimir, "Ctrl+P", "I"}, std::tuple{&TfrmPDV::acAbreCancelamentoCupom, "Ctrl+Q", "C"}}) {
      SCOPED_TRACE(tecla);
      QAction* a = pdv.*acao;
      EXPECT_TRUE(a->isEnabled());
      // The shortcut is checked as a property and the action is then triggered directly, so the
      // test does not depend on keyboard focus.
      EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(tecla)));
      QString modo;
      EsperaJanela(modo);
      a->trigger();
      EXPECT_EQ(modo, QLatin1String(esperado));
    }
    // Ctrl+W: the fiscal sales console.
    EXPECT_TRUE(pdv.acAbreCancelamentoSAT->isEnabled());
    EXPECT_EQ(pdv.acAbreCancelamentoSAT->shortcut(), QKeySequence(QStringLiteral("Ctrl+W")));
    msgs.dialogos.push_back([](QDialog& d) { d.reject(); });
    pdv.acAbreCancelamentoSAT->trigger();
    EXPECT_EQ(msgs.dialogosExecutados.back(), QStringLiteral("frmConsVendaSAT"));
  }
  // Without the window the two actions stay off.
  DefineReimpressaoCupomPDV(nullptr);
  {
    // A new window is needed here: the missing hook is seen when the PDV is constructed.
    TfrmPDV pdv(nullptr, nullptr);
    EXPECT_FALSE(pdv.reimprimir->isEnabled());
    EXPECT_FALSE(pdv.acAbreCancelamentoCupom->isEnabled());
  }
  DefineConexaoPrincipal(QSqlDatabase());
}

TEST_F(TelasFiscais, TheClosingsAskTheFiscalChoiceWindow) {
  // Stops the test if no function is registered, since the calls below need one.
  ASSERT_TRUE(EscolhaDocumentoFiscal());
  msgs.dialogos.push_back([](QDialog& d) {
    EXPECT_NE(dynamic_cast<TfrmChamaFiscal*>(&d), nullptr);
    QTest::keyClick(&d, Qt::Key_2);
  });
  // The key press is queued first because the window runs inside this call. Key 2 closes it with
  // Nenhum, which is a choice made by the user.
  EXPECT_EQ(EscolhaDocumentoFiscal()(nullptr), TDocumentoFiscal::Nenhum);
  msgs.dialogos.push_back([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
  // Escape gives nullopt, so a closing can tell a cancelled window from the choice of no document.
  EXPECT_EQ(EscolhaDocumentoFiscal()(nullptr), std::nullopt);
}

}  // namespace
