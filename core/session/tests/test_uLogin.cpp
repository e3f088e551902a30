// The login window driven offscreen against a real database: the company rule,
// the user look-up, the password check with its one-time rewrite of a clear-text
// password, the mail settings and the first-password dialog.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QTest>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uArquivoServidor.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uHashSenha.h"
#include "uLogin.h"
#include "uMenu.h"
#include "uNovaSenha.h"
#include "uSegredos.h"

namespace {

class Login : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    CriaPastaPrograma("CONF");
    db = tdb.Open(QStringLiteral("conexao_login"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    tdb.Exec(
        "insert into usuarios (usu_001, usu_002, usu_003, usu_004, sit_001, dat_001_3) values"
        " (1, 'Administrador', 'ADMIN', 'adm123', 4, null),"
        " (2, 'Maria Souza', 'maria', '" + GeraHashSenha("segredo").toStdString() + "', 4, null),"
        " (3, 'Bloqueado', 'bloq', 'x', 5, null),"
        " (4, 'Removido', 'rem', 'x', 4, now()),"
        " (5, 'Novato', 'novo', null, 4, null);");
  }
  void TearDown() override {
    frm.reset();
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_login"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }

  void Empresas(const std::string& valores) {
    tdb.Exec("insert into empresas (emp_001, emp_002, emp_003, identificador) values " + valores);
  }

  // Opens the window (its first showing reads the companies) and logs in.
  bool Entra(const QString& login, const QString& senha, int itemEmpresa = -1) {
    if (!frm) {
      frm = std::make_unique<TfrmLogin>();
      frm->show();
    }
    if (itemEmpresa >= 0) frm->cbEmpresa->setCurrentIndex(itemEmpresa);
    frm->edUsuario->setText(login);
    frm->edSenha->setText(senha);
    frm->setResult(QDialog::Rejected);
    frm->btnEntrar->click();
    return frm->result() == QDialog::Accepted;
  }

  QString Senha(int id) {
    QString s;
    BuscaString(s, "select usu_004 from usuarios where usu_001 = :ID", {}, false, {id});
    return s;
  }

  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  QTemporaryDir pasta;
  GravadorMensagens msgs;
  std::unique_ptr<TfrmLogin> frm;
};

TEST_F(Login, OneCompanyHidesTheListAndIsTaken) {
  Empresas("(7, 'Bar do Zé', 'Zé', 'quorvi')");
  ASSERT_TRUE(Entra("maria", "segredo"));
  EXPECT_FALSE(frm->cbEmpresa->isVisible());
  EXPECT_FALSE(frm->lbEmpresa->isVisible());
  EXPECT_EQ(frm->cbEmpresa->currentText(), "BAR DO ZÉ");
  EXPECT_EQ(SessaoAtual.iEmp, 7);
  EXPECT_EQ(SessaoAtual.sEmp, "Bar do Zé");
  EXPECT_EQ(SessaoAtual.iUsuario, 2);
  EXPECT_EQ(SessaoAtual.sUsuario, "Maria Souza");
  EXPECT_EQ(SessaoAtual.sLoginUsuario, "maria");
  // The brand of the first company's identifier.
  EXPECT_FALSE(SessaoAtual.sInfoDevSistema1.isEmpty());
  EXPECT_TRUE(SessaoAtual.sInfoDevSistema2.startsWith("Sistema desenvolvido por "));
  EXPECT_TRUE(msgs.mensagens.empty());
  EXPECT_TRUE(frm->lbVersao->text().startsWith("Versão "));
  EXPECT_TRUE(frm->LoginsCompletados().contains("maria"));
  EXPECT_FALSE(frm->LoginsCompletados().contains("bloq"));
}

TEST_F(Login, TwoCompaniesWithNoneChosenRefuseUnlessTheLoginIsExactlyADMIN) {
  Empresas("(9, 'Filial', 'F', 'outra'), (3, 'Matriz', 'M', 'outra')");
  ASSERT_FALSE(Entra("maria", "segredo"));
  EXPECT_TRUE(frm->cbEmpresa->isVisible());
  EXPECT_EQ(frm->cbEmpresa->currentText(), "SELECIONE...");
  ASSERT_EQ(msgs.Textos(), std::vector<QString>{"Favor selecionar a Empresa."});
  EXPECT_EQ(msgs.mensagens[0].titulo, "Atenção");
  EXPECT_EQ(frm->focusWidget(), frm->cbEmpresa);

  // Lower-case "admin" is no exception to the company rule...
  EXPECT_FALSE(Entra("admin", "adm123"));
  EXPECT_EQ(msgs.Textos().back(), "Favor selecionar a Empresa.");
  EXPECT_EQ(SessaoAtual.iUsuario, 0);

  // ...but "ADMIN" is, and takes the first company rather than none.
  ASSERT_TRUE(Entra("ADMIN", "adm123"));
  EXPECT_EQ(SessaoAtual.iEmp, 3);
  EXPECT_EQ(SessaoAtual.sEmp, "Matriz");
  // Outside the brand table: no credit texts, the caption is still the identifier.
  EXPECT_TRUE(SessaoAtual.sInfoDevSistema1.isEmpty());

  // A chosen company counts for anyone.
  ASSERT_TRUE(Entra("maria", "segredo", 1));
  EXPECT_EQ(SessaoAtual.iEmp, 9);
  // A later "ADMIN" without a company keeps the session's company.
  ASSERT_TRUE(Entra("ADMIN", "adm123", 0));
  EXPECT_EQ(SessaoAtual.iEmp, 9);
}

TEST_F(Login, LowerCaseAdminFindsItsRow) {
  Empresas("(1, 'Única', 'U', 'lunder')");
  ASSERT_TRUE(Entra("admin", "adm123"));
  EXPECT_EQ(SessaoAtual.iUsuario, 1);
  EXPECT_EQ(SessaoAtual.sLoginUsuario, "admin");
  EXPECT_EQ(SessaoAtual.sSiteDevSistema, "www.lunder.com.br");
}

TEST_F(Login, RefusalsNameTheFieldAndKeepTheWindowOpen) {
  Empresas("(1, 'Única', 'U', 'quorvi')");
  struct Caso {
    QString login, senha, mensagem;
  } casos[] = {
      {"   ", "x", "Favor informar o Usuário."},
      {"maria", "", "Favor informar a Senha."},
      {"bloq", "x", "Usuário não permitido."},
      {"rem", "x", "Usuário não permitido."},
      {"maria", "errada", "Usuário não permitido."},
      {"ninguem", "x", "Usuário não permitido."},
  };
  for (const Caso& c : casos) {
    msgs.mensagens.clear();
    EXPECT_FALSE(Entra(c.login, c.senha)) << c.login.toStdString();
    EXPECT_EQ(msgs.Textos(), std::vector<QString>{c.mensagem}) << c.login.toStdString();
  }
  EXPECT_EQ(msgs.mensagens.back().icone, IconeMensagem::Informacao);
  EXPECT_EQ(frm->focusWidget(), frm->edUsuario);
  EXPECT_EQ(SessaoAtual.iUsuario, 0);
  EXPECT_TRUE(SessaoAtual.sUsuario.isEmpty());
}

TEST_F(Login, AClearTextPasswordLogsInOnceAndIsThenAHash) {
  Empresas("(1, 'Única', 'U', 'quorvi')");
  EXPECT_FALSE(Entra("ADMIN", "ADM123"));  // compared exactly
  EXPECT_EQ(Senha(1), "adm123");
  ASSERT_TRUE(Entra("ADMIN", "adm123"));
  const QString hash = Senha(1);
  EXPECT_TRUE(hash.startsWith("$argon2id$v=19$m="));
  EXPECT_TRUE(VerificaHashSenha("adm123", hash));
  // The clear text is no longer what the row holds: typing the hash itself fails.
  EXPECT_FALSE(Entra("ADMIN", hash));
  ASSERT_TRUE(Entra("ADMIN", "adm123"));
  EXPECT_EQ(Senha(1), hash);
}

// A forgotten password reset at the server with the database tool: the login
// takes the new one and no longer the old; an unknown user changes nothing.
TEST_F(Login, TheDatabaseToolResetsAPasswordTheLoginThenAccepts) {
  Empresas("(1, 'Única', 'U', 'quorvi')");
  const auto p = tdb.Params();
  auto roda = [&](const QString& usuario, const QString& senha) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!p.password.empty()) env.insert("PGPASSWORD", QString::fromStdString(p.password));
    env.insert("QUORVI_NOVA_SENHA", senha);
    tool.setProcessEnvironment(env);
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.start(QStringLiteral(QUORVI_DB_TOOL),
               {"--host", QString::fromStdString(p.host), "--port", QString::number(p.port), "--user",
                QString::fromStdString(p.user), "--database", QString::fromStdString(p.database), "--redefinir-senha",
                usuario});
    EXPECT_TRUE(tool.waitForFinished(60000));
    return tool.exitCode();
  };
  ASSERT_EQ(roda("MARIA", "nova senha ç 1"), 0);
  EXPECT_TRUE(Senha(2).startsWith("$argon2id$v=19$m="));
  EXPECT_FALSE(Entra("maria", "segredo"));
  EXPECT_TRUE(Entra("maria", "nova senha ç 1"));
  // A removed user is no user to reset, and nobody else's row changes.
  const QString antes = Senha(1);
  EXPECT_EQ(roda("rem", "outra"), 1);
  EXPECT_EQ(roda("ninguem", "outra"), 1);
  EXPECT_EQ(Senha(1), antes);
  EXPECT_EQ(Senha(4), "x");
}

// Set up without the demo, the tool wants ADMIN's password before it touches
// the database: without one (no QUORVI_ADMIN_SENHA, no terminal) it refuses,
// and a database it would have made is not made, one it would have migrated is
// not migrated.
TEST_F(Login, TheDatabaseToolRefusesAMissingAdminPasswordBeforeItCreatesOrMigrates) {
  const auto p = tdb.Params();
  auto roda = [&](const std::string& banco, const QString& senhaAdmin) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!p.password.empty()) env.insert("PGPASSWORD", QString::fromStdString(p.password));
    env.remove("QUORVI_ADMIN_SENHA");
    if (!senhaAdmin.isEmpty()) env.insert("QUORVI_ADMIN_SENHA", senhaAdmin);
    tool.setProcessEnvironment(env);
    tool.setStandardInputFile(QProcess::nullDevice());
    tool.start(QStringLiteral(QUORVI_DB_TOOL), {"--host", QString::fromStdString(p.host), "--port",
                                                QString::number(p.port), "--user", QString::fromStdString(p.user),
                                                "--database", QString::fromStdString(banco)});
    EXPECT_TRUE(tool.waitForFinished(60000));
    return std::pair{tool.exitCode(), QString::fromUtf8(tool.readAllStandardError())};
  };
  auto existe = [&](const std::string& banco) {
    QSqlQuery q(db);
    q.prepare("select count(*) from pg_database where datname = :d");
    q.bindValue(":d", QString::fromStdString(banco));
    return q.exec() && q.next() && q.value(0).toInt() == 1;
  };
  const std::string novo = p.database + "_sem_admin";
  const auto [codigo, erro] = roda(novo, {});
  EXPECT_EQ(codigo, 1);
  EXPECT_TRUE(erro.contains("o usuário ADMIN precisa de uma senha")) << erro.toStdString();
  EXPECT_FALSE(existe(novo));

  // A database whose ADMIN has no password: not even the version is recorded.
  tdb.Exec("update usuarios set usu_004 = null where usu_001 = 1");
  const QString versoes = "select count(*) from log_versao";
  QSqlQuery q(db);
  ASSERT_TRUE(q.exec(versoes) && q.next());
  const int antes = q.value(0).toInt();
  EXPECT_EQ(roda(p.database, {}).first, 1);
  ASSERT_TRUE(q.exec(versoes) && q.next());
  EXPECT_EQ(q.value(0).toInt(), antes);
  EXPECT_EQ(Senha(1), "");

  // Given the password, the same call stores its hash.
  ASSERT_EQ(roda(p.database, "s3nha admin").first, 0);
  EXPECT_TRUE(VerificaHashSenha("s3nha admin", Senha(1)));
}

TEST_F(Login, MailSettingsAreReadAtLogin) {
  Empresas("(1, 'Única', 'U', 'quorvi')");
  GravaConfigTexto("CAMSMTP", "smtp.exemplo.com.br");
  GravaConfigTexto("CAMUSER", "caixa@exemplo.com.br");
  CriaChaveSegredos();  // the establishment's key, as the setup tool leaves it
  GravaConfigTexto("CAMPASS", "s3nha smtp");
  // The password is kept protected in the file, and reaches the session in clear.
  TMemDataSet cfg;
  cfg.LoadFromFile(ArquivoConfiguracao());
  EXPECT_TRUE(TextoProtegido(cfg.Value(cfg.Locate(0, "CAMPASS"), "TEXTO").toString()));

  ASSERT_TRUE(Entra("maria", "segredo"));
  EXPECT_EQ(SessaoAtual.MailHost, "smtp.exemplo.com.br");
  EXPECT_EQ(SessaoAtual.MailPort, 587);  // "CAMPORTA" empty
  EXPECT_EQ(SessaoAtual.MailUsername, "caixa@exemplo.com.br");
  EXPECT_EQ(SessaoAtual.MailPassword, "s3nha smtp");

  // A key that is not the one the password was protected with (a CONF folder from
  // another station): the password is empty, the login goes on.
  QFile::remove(ArquivoChaveSegredos());
  CriaChaveSegredos();
  ASSERT_TRUE(Entra("maria", "segredo"));
  EXPECT_EQ(SessaoAtual.MailPassword, "");
  EXPECT_EQ(SessaoAtual.MailUsername, "caixa@exemplo.com.br");
  QFile::remove(ArquivoChaveSegredos());  // no key at all
  ASSERT_TRUE(Entra("maria", "segredo"));
  EXPECT_EQ(SessaoAtual.MailPassword, "");

  for (auto [texto, porta] : {std::pair{"465", 465}, {"abc", 587}, {" 25 ", 25}, {"0", 587}}) {
    GravaConfigTexto("CAMPORTA", texto);
    ASSERT_TRUE(Entra("maria", "segredo")) << texto;
    EXPECT_EQ(SessaoAtual.MailPort, porta) << texto;
  }
}

TEST_F(Login, AUserWithoutPasswordIsAskedForOne) {
  Empresas("(1, 'Única', 'U', 'quorvi')");
  msgs.dialogos.push_back([](QDialog& d) {
    auto& dlg = dynamic_cast<TfrmNovaSenha&>(d);
    EXPECT_EQ(dlg.windowTitle(), "Nova Senha");
    dlg.act_confirmar->trigger();  // empty: refused, stays open
    EXPECT_TRUE(dlg.isVisible());
    dlg.edNovaSenha->setText("primeira");
    EXPECT_EQ(dlg.edNovaSenha->text(), "primeira");
    dlg.edConfirmaSenha->setText("primiera");  // a slip: refused, asked again
    dlg.act_confirmar->trigger();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.edConfirmaSenha->text(), "");
    dlg.edConfirmaSenha->setText("primeira");
    dlg.act_confirmar->trigger();
  });
  EXPECT_FALSE(Entra("novo", "qualquer"));
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{"É necessário informar uma senha.", "As senhas informadas não conferem.",
                                                 "Favor tente entrar no Sistema com sua Nova Senha."}));
  EXPECT_TRUE(VerificaHashSenha("primeira", Senha(5)));
  EXPECT_EQ(frm->focusWidget(), frm->edSenha);
  EXPECT_EQ(SessaoAtual.iUsuario, 0);
  // The password the user typed, as typed, lets them in.
  EXPECT_FALSE(Entra("novo", "PRIMEIRA"));
  ASSERT_TRUE(Entra("novo", "primeira"));
  EXPECT_EQ(SessaoAtual.iUsuario, 5);

  // Cancelled: nothing stored.
  tdb.Exec("update usuarios set usu_004 = '' where usu_001 = 5");
  msgs.mensagens.clear();
  msgs.dialogos.push_back([](QDialog& d) { dynamic_cast<TfrmNovaSenha&>(d).act_cancelar->trigger(); });
  EXPECT_FALSE(Entra("novo", "qualquer"));
  EXPECT_EQ(msgs.Textos(),
            std::vector<QString>{"É necessário informar uma senha para entrar no Sistema."});
  EXPECT_EQ(Senha(5), "");
}

// By keys alone: Enter in the first new password moves to the second, Enter
// there stores it; the login then waits in "Senha" for the new password.
TEST_F(Login, TheFirstPasswordIsGivenByKeysAndTheFocusWaitsInSenha) {
  Empresas("(1, 'Única', 'U', 'quorvi')");
  frm = std::make_unique<TfrmLogin>();
  frm->show();
  QApplication::setActiveWindow(frm.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
  bool aceito = false;
  msgs.dialogos.push_back([&aceito](QDialog& d) {
    auto& dlg = dynamic_cast<TfrmNovaSenha&>(d);
    QApplication::setActiveWindow(&dlg);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    dlg.edNovaSenha->setFocus();
    QTest::keyClicks(dlg.edNovaSenha, "primeira");
    QTest::keyClick(dlg.edNovaSenha, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), dlg.edConfirmaSenha);
    QTest::keyClicks(dlg.edConfirmaSenha, "primeira");
    QTest::keyClick(dlg.edConfirmaSenha, Qt::Key_Return);
    aceito = dlg.result() == QDialog::Accepted;
  });
  QTest::keyClicks(frm->edUsuario, "novo");
  QTest::keyClick(frm->edUsuario, Qt::Key_Return);
  QTest::keyClicks(frm->edSenha, "qualquer");
  QTest::keyClick(frm->edSenha, Qt::Key_Return);
  EXPECT_TRUE(aceito);
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Favor tente entrar no Sistema com sua Nova Senha."});
  EXPECT_TRUE(VerificaHashSenha("primeira", Senha(5)));
  EXPECT_TRUE(frm->isVisible());
  EXPECT_EQ(frm->focusWidget(), frm->edSenha);
  EXPECT_EQ(frm->edSenha->text(), "");
  QTest::keyClicks(frm->edSenha, "primeira");
  QTest::keyClick(frm->edSenha, Qt::Key_Return);
  EXPECT_EQ(frm->result(), QDialog::Accepted);
  EXPECT_EQ(SessaoAtual.iUsuario, 5);
}

// As a cashier logs in: a click puts the cursor in the field clicked (the login
// completes in place, no list pops up to swallow that click), Enter in the login
// moves to the password and Enter there logs in; Enter on the button does too.
TEST_F(Login, AClickChoosesTheFieldAndEnterInThePasswordLogsIn) {
  Empresas("(1, 'Única', 'U', 'quorvi')");
  for (bool noBotao : {false, true}) {
    SCOPED_TRACE(noBotao ? "Enter on Entrar" : "Enter in Senha");
    frm = std::make_unique<TfrmLogin>();
    frm->show();
    QApplication::setActiveWindow(frm.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(frm.get()));
    EXPECT_TRUE(frm->btnEntrar->isDefault());
    QTest::keyClicks(frm->edUsuario, "mar");
    EXPECT_EQ(frm->edUsuario->text(), "maria");  // completed in place
    const QAbstractItemView* lista = frm->edUsuario->completer()->popup();
    EXPECT_TRUE(!lista || !lista->isVisible());
    QTest::mouseClick(frm->edSenha, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), frm->edSenha);
    QTest::mouseClick(frm->edUsuario, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), frm->edUsuario);
    QTest::keyClick(frm->edUsuario, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), frm->edSenha);
    EXPECT_TRUE(frm->isVisible());
    QTest::keyClicks(frm->edSenha, "segredo");
    EXPECT_EQ(frm->edUsuario->text(), "maria");
    if (noBotao) {
      frm->btnEntrar->setFocus();
      QTest::keyClick(frm->btnEntrar, Qt::Key_Enter);
    } else {
      QTest::keyClick(frm->edSenha, Qt::Key_Return);
    }
    EXPECT_EQ(frm->result(), QDialog::Accepted);
    EXPECT_EQ(SessaoAtual.iUsuario, 2);
    EXPECT_TRUE(msgs.mensagens.empty());
    SessaoAtual = Projeto{};
  }
}

// The main window's login runs this window: confirmed, the session and the
// window's caption are filled; given up, the program ends.
TEST_F(Login, TheMainWindowRunsTheLoginWindow) {
  Empresas("(1, 'Única', 'U', 'quorvi')");
  const auto s = quorvi::test::TestDatabase::Server();
  quorvi::internal::DefineParametrosBancoPadrao(
      {QString::fromStdString(tdb.Name()), QString::fromStdString(s.user), s.port});
  GravaArquivoServidor(QString::fromStdString(s.host), "qualquer");
  DefineJanelaLogin({});
  {
    TfrmMenu menu;
    ASSERT_TRUE(menu.conexao.isOpen());
    msgs.dialogos.push_back([](QDialog& d) {
      auto& login = dynamic_cast<TfrmLogin&>(d);
      login.edUsuario->setText("maria");
      login.edSenha->setText("segredo");
      login.btnEntrar->click();
    });
    menu.ExecutaLogin();
    EXPECT_FALSE(menu.Terminado());
    EXPECT_EQ(msgs.dialogosExecutados.back(), "frmLogin");
    EXPECT_EQ(SessaoAtual.iUsuario, 2);
    EXPECT_EQ(SessaoAtual.iEmp, 1);
    EXPECT_EQ(menu.windowTitle(), "QUORVI");
    EXPECT_EQ(menu.cabecalho, SessaoAtual.sInfoDevSistema1);

    msgs.dialogos.push_back([](QDialog& d) { dynamic_cast<TfrmLogin&>(d).btnCancel->click(); });
    menu.ExecutaLogin();
    EXPECT_TRUE(menu.Terminado());
  }
  DefineConexaoPrincipal(db);
  quorvi::internal::DefineParametrosBancoPadrao({});
}

TEST(PortaSMTP, EmptyOrNotAPortGives587) {
  for (auto [texto, porta] : {std::pair{"", 587}, {"  ", 587}, {"x25", 587}, {"70000", 587},
                              {"-1", 587}, {"2525", 2525}})
    EXPECT_EQ(PortaSMTP(texto), porta) << texto;
}

TEST(HashSenha, SaltedAndVerified) {
  const QString a = GeraHashSenha("Çedilha 1"), b = GeraHashSenha("Çedilha 1");
  EXPECT_NE(a, b);  // a fresh salt each time
  EXPECT_TRUE(VerificaHashSenha("Çedilha 1", a));
  EXPECT_TRUE(VerificaHashSenha("Çedilha 1", b));
  EXPECT_FALSE(VerificaHashSenha("çedilha 1", a));
  EXPECT_FALSE(VerificaHashSenha("Çedilha 1", "$argon2id$v=19$m=19456,t=2,p=1$lixo"));
  EXPECT_FALSE(EhHashSenha("Çedilha 1"));
}

}  // namespace
