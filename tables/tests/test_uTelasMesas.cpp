// The main menu's "MESA" and "COMANDA" commands and the two production monitor
// commands, wired from this folder: on a real main window each is enabled and
// opens its screen in its mode.
#include <QAction>
#include <QCoreApplication>
#include <QRadioButton>

#include "MesasFixture.h"
#include "MenuTeste.h"
#include "uArquivoServidor.h"
#include "uBloqueiocomanda.h"
#include "uConsComanda.h"
#include "uControleMesa.h"
#include "uDetalhemesa.h"
#include "uJuncaoefechamentocomanda.h"
#include "uRegrasVendaBalcao.h"
#include "uMonitorpreparo.h"
#include "uTelasMesas.h"
#include "uVendaTouch.h"

namespace {

// The menu is linked to the test database after the base fixture has set itself up, and teardown
// runs in reverse: the menu window goes first, then the link, then the base. The tests share one
// order: register the screens, write the station's settings, build the menu, then trigger the
// commands. A handler pushed into msgs.dialogos takes the user's place at the screen a command
// opens: it looks at the screen and rejects it.
class TelasMesas : public MesasFixture {
 protected:
  void SetUp() override {
    MesasFixture::SetUp();
    quorvi::test::LigaMenuAoBancoDeTeste(tdb);
  }
  void TearDown() override {
    frm.reset();
    quorvi::test::DesligaMenuDoBancoDeTeste();
    MesasFixture::TearDown();
  }
  std::unique_ptr<TfrmMenu> frm;
};

TEST_F(TelasMesas, TableAndTabCommandsOpenTheMap) {
  RegistraTelasMesas();
  // The counter screens' line actions use this folder's item-actions dialog.
  EXPECT_NE(JanelaAcoesItensVenda(), nullptr);
  GravaConfigLogico(QStringLiteral("ckPermiteacessomesaecomanda"), true);  // the station's module
  frm = std::make_unique<TfrmMenu>();
  frm->show();
  QCoreApplication::processEvents();
  for (auto [acao, mesa] : {std::pair{"btMesa", true}, std::pair{"btComanda", false}}) {
    // Set after the menu is built and again in each pass, so these values hold for the trigger
    // whatever the menu or the previous screen did to them.
    SessaoAtual.iUsuario = 1;
    SessaoAtual.iIDCaixa = 3;
    auto* a = frm->findChild<QAction*>(QString::fromLatin1(acao));
    ASSERT_NE(a, nullptr) << acao;
    EXPECT_TRUE(a->isEnabled()) << acao;
    // Starts as the opposite of what is expected, so the comparison fails if no dialog opens or if
    // one of another class does.
    bool modo = !mesa;
    msgs.dialogos.push_back([&modo](QDialog& d) {
      if (auto* m = dynamic_cast<TfrmControleMesa*>(&d)) modo = m->rbMesa->isChecked();
      d.reject();
    });
    a->trigger();
    EXPECT_EQ(modo, mesa) << acao;
  }
}

TEST_F(TelasMesas, RegisterBlockingAndJoiningCommandsOpenTheirScreens) {
  RegistraTelasMesas();
  for (const char* modulo : {"ckPermiteacessofechamentodecontas", "CheckBox1", "CheckBox2"})
    GravaConfigLogico(QString::fromLatin1(modulo), true);  // the station's modules
  frm = std::make_unique<TfrmMenu>();
  frm->show();
  QCoreApplication::processEvents();
  const std::pair<const char*, const char*> comandos[] = {{"btFecharconta", "TfrmJuncaoefechamentocomanda"},
                                                          {"dxBarLargeButton46", "TfrmBloqueiocomanda"},
                                                          {"btCadMesas", "TfrmDetalhemesa"},
                                                          {"dxBarLargeButton44", "TfrmConsComanda"}};
  for (auto [acao, classe] : comandos) {
    SessaoAtual.iUsuario = 1;
    SessaoAtual.iIDCaixa = 3;
    auto* a = frm->findChild<QAction*>(QString::fromLatin1(acao));
    ASSERT_NE(a, nullptr) << acao;
    EXPECT_TRUE(a->isEnabled()) << acao;
    QString aberta;
    msgs.dialogos.push_back([&aberta](QDialog& d) {
      // className() gives the nearest class that has Q_OBJECT, so a screen without that macro
      // would be reported under the name of its base.
      aberta = QString::fromLatin1(d.metaObject()->className());
      d.reject();
    });
    a->trigger();
    EXPECT_EQ(aberta, QString::fromLatin1(classe)) << acao;
  }
}

TEST_F(TelasMesas, TouchCommandOpensTheTouchMap) {
  RegistraTelasMesas();
  GravaConfigLogico(QStringLiteral("ckPermiteacessomesaecomanda"), true);
  // Besides the station's setting, the user's own flag is turned on. It is set for user 1, the
  // same one the session gets below, and before the menu is built.
  tdb.Exec("update usuarios set b_acesso_venda_touch = true where usu_001 = 1");
  frm = std::make_unique<TfrmMenu>();
  frm->show();
  QCoreApplication::processEvents();
  SessaoAtual.iUsuario = 1;
  SessaoAtual.iIDCaixa = 3;
  auto* a = frm->findChild<QAction*>(QStringLiteral("btTouch"));
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->isEnabled());
  bool aberta = false;
  msgs.dialogos.push_back([&aberta](QDialog& d) {
    aberta = dynamic_cast<TfrmVendaTouch*>(&d) != nullptr;
    d.reject();
  });
  a->trigger();
  EXPECT_TRUE(aberta);
}

TEST_F(TelasMesas, MonitorCommandsOpenTheMonitorInTheirMode) {
  RegistraTelasMesas();
  GravaConfigLogico(QStringLiteral("ckPermiteacessomonitorpreparo"), true);  // the station's module
  frm = std::make_unique<TfrmMenu>();
  frm->show();
  QCoreApplication::processEvents();
  for (auto [acao, modo] : {std::pair{"btMonitorPreparo", kMonitorProducao}, std::pair{"btMonitorEntrega", kMonitorEntrega}}) {
    auto* a = frm->findChild<QAction*>(QString::fromLatin1(acao));
    ASSERT_NE(a, nullptr) << acao;
    EXPECT_TRUE(a->isEnabled()) << acao;
    int aberto = 0;
    bool maximizado = false;
    // The handler writes to locals of this pass by reference, so it has to be queued before the
    // trigger and run within it.
    msgs.dialogos.push_back([&](QDialog& d) {
      if (auto* m = dynamic_cast<TfrmMonitorpreparo*>(&d)) {
        aberto = m->Regras.tipo_exibicao;
        // The window state can hold several flags at once, so the one bit is tested and not the
        // whole value. It is read before reject(), while the screen is still open.
        maximizado = m->windowState() & Qt::WindowMaximized;
      }
      d.reject();
    });
    a->trigger();
    EXPECT_EQ(aberto, modo) << acao;
    EXPECT_TRUE(maximizado) << acao;
  }
}

}  // namespace
