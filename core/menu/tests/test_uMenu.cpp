// The main window's start-up, driven offscreen against a real database and real
// files in a temporary program folder: the server dialog, the connection with its
// IPv4 retry, the version check, the first showing and the module buttons.
#include <gtest/gtest.h>

#include <QDialog>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QHostInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uArquivoServidor.h"
#include "uCaminhos.h"
#include "uCifra.h"
#include "uConfiguracao.h"
#include "uItens.h"
#include "uMemDataSet.h"
#include "uFuncoes.h"
#include "uMenu.h"
#include "uCupomPOS.h"
#include "uVisualizaRelatorioTexto.h"
#include <QPlainTextEdit>
#include "uServidor.h"

namespace {

const QString kFalha = QStringLiteral(
    "Houve um problema ao conectar-se ao banco de dados. Verifique:\r\n\r\n"
    " - Há conexão de rede e as configurações estão corretas\r\n"
    " - O servidor %1está ligado e conectado à rede\r\n"
    " - O serviço de banco de dados (Postgres) está funcionando no servidor");

class Menu : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    const auto s = quorvi::test::TestDatabase::Server();
    quorvi::internal::DefineParametrosBancoPadrao(
        {QString::fromStdString(tdb.Name()), QString::fromStdString(s.user), s.port});
    DefineJanelaLogin([this] {
      ++logins;
      return loginAceito;
    });
    DefineResolvedorIPv4([this](const QString& host) {
      resolvidos.push_back(host);
      return enderecoIPv4;
    });
  }
  void TearDown() override {
    frm.reset();
    DefineJanelaLogin({});
    DefineResolvedorIPv4({});
    quorvi::internal::DefineParametrosBancoPadrao({});
    quorvi::internal::DefinePastaPrograma({});
  }

  QString Conf(const QString& nome) { return CaminhoPrograma("CONF\\" + nome); }

  // A server dialog answer: types the server and the password and confirms.
  static GravadorMensagens::RoteiroDialogo Responde(QString servidor, QString senha) {
    return [=](QDialog& d) {
      auto& dlg = dynamic_cast<TfrmServidor&>(d);
      dlg.edServidor->setText(servidor);
      dlg.edSenha->setText(senha);
      dlg.act_confirmar->trigger();
    };
  }

  void Cria() { frm = std::make_unique<TfrmMenu>(); }
  // Shows the window; its first showing runs from the event loop.
  void Mostra() {
    frm->show();
    QCoreApplication::processEvents();
  }

  std::vector<QString> MensagensCom(IconeMensagem icone) const {
    std::vector<QString> r;
    for (const auto& m : msgs.mensagens)
      if (m.icone == icone) r.push_back(m.texto);
    return r;
  }

  quorvi::test::TestDatabase tdb;
  QTemporaryDir pasta;
  GravadorMensagens msgs;
  int logins = 0;
  bool loginAceito = true;
  QString enderecoIPv4;
  std::vector<QString> resolvidos;
  std::unique_ptr<TfrmMenu> frm;
};

TEST_F(Menu, FirstStartInAnEmptyFolderAsksForTheServerAndWritesBothFiles) {
  msgs.dialogos.push_back(Responde("127.0.0.1", "s3nh@ forte"));
  Cria();

  ASSERT_EQ(msgs.dialogosExecutados, std::vector<QString>{"frmServidor"});
  EXPECT_TRUE(frm->conexao.isOpen());
  EXPECT_EQ(frm->conexao.hostName(), "127.0.0.1");

  // SERVER.XML: one row, the password enciphered, readable by its owner only.
  ASSERT_TRUE(QFile::exists(Conf("SERVER.XML")));
  struct stat st {};
  ASSERT_EQ(stat(QFile::encodeName(Conf("SERVER.XML")).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  TMemDataSet server;
  server.LoadFromFile(Conf("SERVER.XML"));
  ASSERT_EQ(server.RecordCount(), 1);
  EXPECT_EQ(server.Value(0, "SERVER").toString(), "127.0.0.1");
  const QString cifrada = server.Value(0, "SENHA").toString();
  EXPECT_NE(cifrada, "s3nh@ forte");
  EXPECT_EQ(CifraTexto("D", cifrada), "s3nh@ forte");
  EXPECT_FALSE(QFile(Conf("SERVER.XML")).readAll().contains("forte"));

  // CONFIGURACAO.XML: created with its VERSAO row only.
  TMemDataSet cfg;
  cfg.LoadFromFile(Conf("CONFIGURACAO.XML"));
  ASSERT_EQ(cfg.RecordCount(), 1);
  EXPECT_EQ(cfg.Value(0, "NOME").toString(), "VERSAO");
  EXPECT_EQ(cfg.Value(0, "TEXTO").toString(), VersaoArquivo());
  EXPECT_FALSE(VersaoArquivo().isEmpty());

  // The fresh database has no log_versao row: the mismatch shows an empty version.
  EXPECT_EQ(MensagensCom(IconeMensagem::Informacao),
            std::vector<QString>{
                "A versão do sistema é diferente da versão registrada no banco de dados!\r\n"
                "Versão do sistema: " + VersaoArquivo() + "\r\nVersão do BD: "});

  // The timers: production printing waits for the login, the status bar runs.
  EXPECT_EQ(frm->TmImpMobile->interval(), 4000);
  EXPECT_FALSE(frm->TmImpMobile->isActive());
  EXPECT_EQ(frm->tmStatus->interval(), 30000);
  EXPECT_TRUE(frm->tmStatus->isActive());

  Mostra();
  EXPECT_EQ(logins, 1);
  EXPECT_FALSE(frm->Terminado());
  EXPECT_TRUE(frm->TmImpMobile->isActive());

  // A second start reads the file and asks nothing.
  frm.reset();
  Cria();
  EXPECT_EQ(msgs.dialogosExecutados.size(), 1u);
  EXPECT_TRUE(frm->conexao.isOpen());
}

TEST_F(Menu, TheServerDialogRefusesABlankServerOrPasswordAndCancelEndsTheStart) {
  msgs.dialogos.push_back([](QDialog& d) {
    auto& dlg = dynamic_cast<TfrmServidor&>(d);
    EXPECT_EQ(dlg.windowTitle(), "Informe o Servidor");
    EXPECT_EQ(dlg.edSenha->echoMode(), QLineEdit::Password);
    dlg.edServidor->setText("   ");
    dlg.edSenha->setText("x");
    dlg.act_confirmar->trigger();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.focusWidget(), dlg.edServidor);
    dlg.edServidor->setText("127.0.0.1");
    dlg.edSenha->setText("  ");
    dlg.act_confirmar->trigger();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.focusWidget(), dlg.edSenha);
    dlg.act_cancelar->trigger();
  });
  Cria();

  ASSERT_EQ(msgs.mensagens.size(), 3u);
  EXPECT_EQ(msgs.mensagens[0].texto, "É necessário informar um Servidor.");
  EXPECT_EQ(msgs.mensagens[0].titulo, "Atenção");
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Informacao);
  EXPECT_EQ(msgs.mensagens[1].texto, "É necessário informar uma Senha.");
  // Cancelled: the failure text with the server as the file had it (none).
  EXPECT_EQ(msgs.mensagens[2].texto, kFalha.arg(" "));
  EXPECT_EQ(msgs.mensagens[2].titulo, "ATENÇÃO");
  EXPECT_EQ(msgs.mensagens[2].icone, IconeMensagem::Aviso);
  EXPECT_FALSE(frm->conexao.isOpen());
  EXPECT_FALSE(QFile::exists(Conf("SERVER.XML")));

  // The first showing ends the program without a login.
  Mostra();
  EXPECT_TRUE(frm->Terminado());
  EXPECT_EQ(logins, 0);
  EXPECT_FALSE(frm->TmImpMobile->isActive());
}

TEST_F(Menu, APasswordThatDeciphersToNothingBringsUpTheDialog) {
  CriaPastaPrograma("CONF");
  TMemDataSet cds(CamposServidor());
  cds.SetValue(cds.Append(), "SERVER", "127.0.0.1");
  SalvaArquivoServidor(cds, Conf("SERVER.XML"));  // SENHA null
  msgs.dialogos.push_back(Responde("127.0.0.1", "outra"));
  Cria();
  EXPECT_EQ(msgs.dialogosExecutados.size(), 1u);
  EXPECT_TRUE(frm->conexao.isOpen());
  EXPECT_EQ(LerArquivoServidor(Conf("SERVER.XML")).Senha, "outra");
}

TEST_F(Menu, AServerNameThatFailsIsRetriedOnceByItsIPv4Address) {
  GravaArquivoServidor("banco.invalid", "x", Conf("SERVER.XML"));
  enderecoIPv4 = "127.0.0.1";
  Cria();
  EXPECT_TRUE(frm->conexao.isOpen());
  EXPECT_EQ(frm->conexao.hostName(), "127.0.0.1");
  EXPECT_EQ(resolvidos, std::vector<QString>{"banco.invalid"});
  EXPECT_TRUE(MensagensCom(IconeMensagem::Aviso).empty());
}

TEST_F(Menu, WhenTheRetryFailsTooTheFailureTextNamesTheServer) {
  struct Caso {
    const char* ipv4;  // what the name resolves to
  } casos[] = {{""}, {"127.0.0.2"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ipv4);
    msgs.mensagens.clear();
    resolvidos.clear();
    GravaArquivoServidor("banco.invalid", "x", Conf("SERVER.XML"));
    enderecoIPv4 = c.ipv4;
    Cria();
    EXPECT_FALSE(frm->conexao.isOpen());
    EXPECT_EQ(resolvidos.size(), 1u);
    EXPECT_EQ(MensagensCom(IconeMensagem::Aviso), std::vector<QString>{kFalha.arg("banco.invalid ")});
    frm.reset();
  }
}

TEST_F(Menu, TheVersionCheckComparesTheNewestRowTrimmed) {
  const QString v = VersaoArquivo();
  struct Caso {
    QString linhas;         // rows of log_versao
    QString versaoMostrada; // "" when no message
  } casos[] = {
      {"('0.1', '2020-01-01'), ('9.9.9', '2024-01-01')", "9.9.9"},
      {"('9.9.9', '2020-01-01'), ('" + v + "', '2024-01-01')", ""},
      {"('  " + v + " ', '2024-01-01')", ""},
      {"('" + v + "', '2020-01-01'), ('0.2', '2024-01-01')", "0.2"},
  };
  GravaArquivoServidor("127.0.0.1", "x", Conf("SERVER.XML"));
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linhas.toStdString());
    tdb.Exec("delete from log_versao; insert into log_versao (versao, data_lancamento) values " +
             c.linhas.toStdString());
    msgs.mensagens.clear();
    Cria();
    ASSERT_TRUE(frm->conexao.isOpen());
    if (c.versaoMostrada.isEmpty()) {
      EXPECT_TRUE(msgs.mensagens.empty());
    } else {
      ASSERT_EQ(msgs.mensagens.size(), 1u);
      EXPECT_EQ(msgs.mensagens[0].titulo, "Atenção");
      EXPECT_EQ(msgs.mensagens[0].texto,
                "A versão do sistema é diferente da versão registrada no banco de dados!\r\n"
                "Versão do sistema: " + v + "\r\nVersão do BD: " + c.versaoMostrada);
    }
    frm.reset();
  }
}

TEST_F(Menu, TheDatabaseNameUserAndPortAreSettings) {
  const auto s = quorvi::test::TestDatabase::Server();
  quorvi::internal::DefineParametrosBancoPadrao({"nao_existe", "ninguem", 1});
  CriaPastaPrograma("CONF");
  const QString cfg = Conf("CONFIGURACAO.XML");
  GravaConfigTexto(kChaveBancoNome, QString::fromStdString(tdb.Name()), cfg);
  GravaConfigTexto(kChaveBancoUsuario, QString::fromStdString(s.user), cfg);
  GravaConfigInteiro(kChaveBancoPorta, s.port, cfg);
  GravaArquivoServidor("127.0.0.1", "x", Conf("SERVER.XML"));
  Cria();
  EXPECT_TRUE(frm->conexao.isOpen());
  EXPECT_EQ(frm->conexao.port(), s.port);
}

TEST_F(Menu, ModuleButtonsFollowTheSettings) {
  GravaArquivoServidor("127.0.0.1", "x", Conf("SERVER.XML"));
  Cria();
  const QString cfg = frm->cdsCFG.FileName;
  GravaConfigLogico("ckPermiteacessopdv", true, cfg);
  GravaConfigLogico("CheckBox2", true, cfg);
  GravaConfigLogico("ckPermiteacessodelivery", false, cfg);
  Mostra();

  auto visiveis = [&] {
    std::vector<QString> v;
    for (const TBotaoModulo& b : BotoesModulo())
      if (frm->BotaoModulo(b.Nome)->isVisible()) v.push_back(b.Nome);
    return v;
  };
  EXPECT_EQ(visiveis(), (std::vector<QString>{"btPdv", "btCadMesas", "dxBarLargeButton44",
                                              "dxBarLargeButton29"}));
  EXPECT_EQ(frm->BotaoModulo("btMesa")->text(), "  &MESA");
  EXPECT_EQ(frm->BotaoModulo("btBalcao")->text(), "  BALCÃO");

  // Turned off in the settings window: gone at the next check.
  for (const TBotaoModulo& b : BotoesModulo()) GravaConfigLogico(b.Chave, false, cfg);
  GravaConfigLogico("ckPermiteacessomesaecomanda", true, cfg);
  frm->verifica_modulo_sistema();
  EXPECT_EQ(visiveis(), (std::vector<QString>{"btMesa", "btComanda", "btTouch"}));
  for (const TBotaoModulo& b : BotoesModulo()) GravaConfigLogico(b.Chave, false, cfg);
  frm->verifica_modulo_sistema();
  EXPECT_TRUE(visiveis().empty());
}

TEST_F(Menu, AReceiptPreviewShowsTheTextPreviewFormWhileTheMainWindowLives) {
  GravaArquivoServidor("127.0.0.1", "x", Conf("SERVER.XML"));
  Cria();
  QString visto, perfil;
  QWidget* dono = nullptr;
  msgs.dialogos.push_back([&](QDialog& d) {
    auto& frmTexto = dynamic_cast<TfrmVisualizaRelatorioTexto&>(d);
    visto = frmTexto.Memo1->toPlainText();
    perfil = frmTexto.impressora;
    dono = frmTexto.parentWidget();
    frmTexto.btCancelar->click();
  });
  TDadosCupomPOS dados;
  dados.dsVenda.tipo_venda = QStringLiteral("B");
  dados.dsVenda.nro_venda = QStringLiteral("1234");
  dados.dsVendaItem.push_back({QStringLiteral("Caipirinha"), 12, 1, 12, {}});
  TOpcoesCupomPOS op;
  op.impressora = QStringLiteral("caixa");
  op.pre_visualizar_relatorio = true;
  ImprimeCupomPOS(*frm->Servicos, dados, op);
  EXPECT_TRUE(msgs.dialogos.empty());
  EXPECT_EQ(perfil, "CAIXA");
  EXPECT_EQ(dono, frm.get());
  EXPECT_TRUE(visto.contains(QStringLiteral("Caipirinha")));
  EXPECT_FALSE(visto.contains(u'<'));  // shown without its tags

  // Once the window is gone, nothing is left pointing at it.
  frm.reset();
  EXPECT_FALSE(DefineVisualizacaoTextoPOS({}));
}

TEST_F(Menu, LoginRefusedEndsTheProgramAndLogoffLogsInAgain) {
  GravaArquivoServidor("127.0.0.1", "x", Conf("SERVER.XML"));
  tdb.Exec("insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Fantasia')");
  SessaoAtual.iEmp = 1;
  // The station's start hook runs once the user is in and the company loaded.
  QString empresaAoIniciar;
  const TAoIniciarEstacao anterior = DefineAoIniciarEstacao([&](QSqlDatabase c) {
    empresaAoIniciar = SessaoAtual.sEmpFantasia + (c.isOpen() ? QStringLiteral(" aberta") : QString());
  });
  Cria();
  Mostra();
  DefineAoIniciarEstacao(anterior);
  EXPECT_EQ(logins, 1);
  EXPECT_EQ(SessaoAtual.sEmpFantasia, "Fantasia");
  EXPECT_EQ(empresaAoIniciar, QStringLiteral("Fantasia aberta"));

  // A window the main window opened is closed by the log-off.
  auto* filha = new QWidget(frm.get(), Qt::Window);
  filha->show();
  // And so is one opened the way the menu opens single-instance screens (no parent).
  QDialog* unica = nullptr;
  AbreFormUnico(unica, "frmConsUsuarios");
  std::unique_ptr<QDialog> dona(unica);
  unica->show();
  QDialog* mesma = nullptr;
  AbreFormUnico(mesma, "frmConsUsuarios");
  EXPECT_EQ(mesma, unica);
  loginAceito = false;
  frm->act_Logoff->trigger();
  EXPECT_FALSE(filha->isVisible());
  EXPECT_FALSE(unica->isVisible());
  EXPECT_EQ(logins, 2);
  EXPECT_TRUE(frm->Terminado());
  SessaoAtual.iEmp = 0;
}

TEST_F(Menu, StatusBarDoubleClickListsThePanelsAndTheVersion) {
  GravaArquivoServidor("127.0.0.1", "x", Conf("SERVER.XML"));
  Cria();
  msgs.mensagens.clear();
  frm->StatusBar1Panels[0]->setText("Maria");
  frm->StatusBar1Panels[1]->setText("SERVIDOR: 127.0.0.1");
  QMouseEvent duplo(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(frm->StatusBar1, &duplo);
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].titulo, "Informações");
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Informacao);
  EXPECT_EQ(msgs.mensagens[0].texto,
            "Maria\r\nSERVIDOR: 127.0.0.1\r\n\r\n\r\n\r\nVERSÃO " + VersaoArquivo());
}

TEST(Servidor, EnterMovesToTheNextFieldUnlessTheFieldIsExempt) {
  TfrmServidor dlg;
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  dlg.edServidor->setFocus();
  auto enter = [&] {
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dlg.focusWidget(), &e);
  };
  enter();
  EXPECT_EQ(dlg.focusWidget(), dlg.edSenha);
  dlg.IgnoraEnter2Tab << "edSenha";
  enter();
  EXPECT_EQ(dlg.focusWidget(), dlg.edSenha);
  EXPECT_TRUE(dlg.isVisible());
}

TEST(EnderecoIPHost, ResolvesToTheFirstIPv4AddressOrNothing) {
  EXPECT_EQ(EnderecoIPHost("127.0.0.1"), "127.0.0.1");
  EXPECT_EQ(EnderecoIPHost("nao-existe.invalid"), "");
  EXPECT_EQ(EnderecoIPHost(""), "");
  // "localhost" stands for the station's own network name.
  std::vector<QString> pedidos;
  DefineResolvedorIPv4([&](const QString& h) {
    pedidos.push_back(h);
    return QString("10.0.0.7");
  });
  EXPECT_EQ(EnderecoIPHost("LocalHost"), "10.0.0.7");
  EXPECT_EQ(pedidos, std::vector<QString>{QHostInfo::localHostName()});
  DefineResolvedorIPv4({});
}

TEST(Itens, StartsHiddenAndItsButtonAndEscClose) {
  TfrmItens itens;
  EXPECT_FALSE(itens.isVisible());
  EXPECT_TRUE(itens.windowFlags() & Qt::FramelessWindowHint);
  itens.show();
  itens.btSair->click();
  EXPECT_FALSE(itens.isVisible());
  itens.show();
  EXPECT_EQ(itens.actSair->shortcut(), QKeySequence(Qt::Key_Escape));
  itens.actSair->trigger();
  EXPECT_FALSE(itens.isVisible());
}

TEST(EstilosGrade, AreDataTheListScreensLookUp) {
  const TEstiloGrade* z = EstiloGrade("cxZebra1");
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->Fundo, QColor(242, 255, 242));
  const TEstiloGrade* n = EstiloGrade("cxFundoAzulEscuroNegrito");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->Texto, QColor(Qt::white));
  EXPECT_TRUE(n->Negrito);
  EXPECT_EQ(n->Pontos, 12);
  EXPECT_EQ(EstiloGrade("nao_existe"), nullptr);
  EXPECT_EQ(EstilosGrade().size(), 17u);
}

}  // namespace
