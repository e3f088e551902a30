// The main menu's "MESA" and "COMANDA" commands and the two production monitor
// commands, wired from this folder: on a real main window each is enabled and
// opens its screen in its mode.
#include <QAction>
#include <QCoreApplication>
#include <QRadioButton>

#include "MesasFixture.h"
#include "uArquivoServidor.h"
#include "uControleMesa.h"
#include "uMonitorpreparo.h"
#include "uTelasMesas.h"

namespace {

class TelasMesas : public MesasFixture {
 protected:
  void SetUp() override {
    MesasFixture::SetUp();
    const auto sv = quorvi::test::TestDatabase::Server();
    quorvi::internal::DefineParametrosBancoPadrao(
        {QString::fromStdString(tdb.Name()), QString::fromStdString(sv.user), sv.port});
    DefineJanelaLogin([] { return true; });
    GravaArquivoServidor("127.0.0.1", "x", CaminhoPrograma(QStringLiteral("CONF\\SERVER.XML")));
  }
  void TearDown() override {
    frm.reset();
    DefineJanelaLogin({});
    quorvi::internal::DefineParametrosBancoPadrao({});
    MesasFixture::TearDown();
  }
  std::unique_ptr<TfrmMenu> frm;
};

TEST_F(TelasMesas, TableAndTabCommandsOpenTheMap) {
  RegistraTelasMesas();
  GravaConfigLogico(QStringLiteral("ckPermiteacessomesaecomanda"), true);  // the station's module
  frm = std::make_unique<TfrmMenu>();
  frm->show();
  QCoreApplication::processEvents();
  for (auto [acao, mesa] : {std::pair{"btMesa", true}, std::pair{"btComanda", false}}) {
    SessaoAtual.iUsuario = 1;
    SessaoAtual.iIDCaixa = 3;
    auto* a = frm->findChild<QAction*>(QString::fromLatin1(acao));
    ASSERT_NE(a, nullptr) << acao;
    EXPECT_TRUE(a->isEnabled()) << acao;
    bool modo = !mesa;
    msgs.dialogos.push_back([&modo](QDialog& d) {
      if (auto* m = dynamic_cast<TfrmControleMesa*>(&d)) modo = m->rbMesa->isChecked();
      d.reject();
    });
    a->trigger();
    EXPECT_EQ(modo, mesa) << acao;
  }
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
    msgs.dialogos.push_back([&](QDialog& d) {
      if (auto* m = dynamic_cast<TfrmMonitorpreparo*>(&d)) {
        aberto = m->Regras.tipo_exibicao;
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
