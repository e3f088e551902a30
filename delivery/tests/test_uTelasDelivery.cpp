// The main menu's "  DELIVERY" command, wired from this folder: on a real main
// window it is enabled, opens the delivery desk for a user with access to it,
// and refuses one without it.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "MenuTeste.h"
#include "uArquivoServidor.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uControleDelivery.h"
#include "uMenu.h"
#include "uMenuComandos.h"
#include "uRegrasVendaBalcao.h"
#include "uTelasDelivery.h"

namespace {

class TelasDelivery : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    tdb.Exec("insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Fantasia');"
             "insert into usuarios (usu_001, usu_002, usu_003, sit_001, b_acesso_venda_delivery) values"
             " (1, 'Ana', 'ana', 4, true), (2, 'Bia', 'bia', 4, false);"
             "insert into caixa (id_caixa, id_empresa, id_usuario, terminal, id_situacao) values (1, 1, 1, 'A', 4);");
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 1;
    SessaoAtual.sUsuario = QStringLiteral("Ana");
    quorvi::test::LigaMenuAoBancoDeTeste(tdb);
  }
  void TearDown() override {
    frm.reset();
    DefineAberturaComando("btDelivery", nullptr);
    quorvi::test::DesligaMenuDoBancoDeTeste();
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }

  int Vendas() {
    QSqlQuery q(frm->conexao);
    q.exec(QStringLiteral("select count(*) from venda"));
    return q.next() ? q.value(0).toInt() : -1;
  }

  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  GravadorMensagens msgs;
  std::unique_ptr<TfrmMenu> frm;
};

TEST_F(TelasDelivery, TheDeliveryCommandOpensTheDeliveryDesk) {
  RegistraTelasDelivery();
  // The counter screen's "Delivery" button opens the same desk.
  EXPECT_NE(JanelaDelivery(), nullptr);
  GravaConfigLogico(QStringLiteral("ckPermiteacessodelivery"), true);  // the station's module
  frm = std::make_unique<TfrmMenu>();
  frm->show();
  QCoreApplication::processEvents();
  SessaoAtual.iIDCaixa = 1;

  auto* acao = frm->findChild<QAction*>(QStringLiteral("btDelivery"));
  ASSERT_NE(acao, nullptr);
  EXPECT_TRUE(acao->isEnabled());
  QString aba;
  msgs.dialogos.push_back([&](QDialog& d) {
    auto* desk = dynamic_cast<TfrmControleDelivery*>(&d);
    ASSERT_NE(desk, nullptr);
    aba = desk->rbAbas[0]->text();
    d.reject();
  });
  acao->trigger();
  EXPECT_EQ(aba, "EM PROCESSO (0)");

  // A user without access to the delivery desk gets no window.
  SessaoAtual.iUsuario = 2;
  SessaoAtual.sUsuario = QStringLiteral("Bia");
  msgs.mensagens.clear();
  acao->trigger();
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Acesso negado para o usuário Bia!"});
}

}  // namespace
