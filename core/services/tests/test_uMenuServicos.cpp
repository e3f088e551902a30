// The main window's services against a real database, with the real dialogs
// offscreen: rights, the supervisor confirmation, the station's open register,
// the drawer and the receipt printer on a loopback network printer, the
// minimum-stock warning, the justification and the status bar.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHostInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "ImpressoraTCP.h"
#include "TestDatabase.h"
#include "VURuPosPrinter.h"
#include "VURuSpooler.h"
#include "MenuTeste.h"
#include "uArquivoServidor.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uConfirmacaoSenha.h"
#include "uHashSenha.h"
#include "uMemo.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uFuncoes.h"
#include "uPerfilImpressora.h"

namespace {

// No print queues: the tests never reach the system's spooler.
struct SemFilas : TVURuSpooler {
  std::vector<std::string> Impressoras() override { return {}; }
  std::string ImpressoraPadrao() override { return {}; }
  TVURuResultadoSpooler ImprimirRaw(const std::string&, const std::string&, const AnsiString&,
                                    std::string& Erro) override {
    // A print sent to a queue by mistake comes back as a failure with a text, so it cannot pass
    // for a printed receipt.
    Erro = "sem spooler";
    return TVURuResultadoSpooler::Falhou;
  }
};

// Runs TServicosMenu on a fresh database and a temporary program folder, as user Maria of company
// 1. msgs records the messages shown and runs the handlers queued in dialogos against the dialogs
// that open, so a handler must be queued before the call that opens its dialog. SessaoAtual is
// global and is therefore reset on the way in and on the way out.
class Servicos : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failure here skips the rest of SetUp and the test body, but TearDown still runs, so it has
    // to cope with s being null.
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    DefinirSpooler(std::make_shared<SemFilas>());
    CriaPastaPrograma("CONF");
    db = tdb.Open(QStringLiteral("conexao_servicos"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.sUsuario = "Maria";
    // Each user differs in what decides a login: Gerente has the right, Ana lacks it, the third
    // has status 3 and a password in clear, and the fourth has status 4, the right and a valid
    // hash, so only the deletion date can refuse him.
    tdb.Exec("insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Fantasia');"
             "insert into usuarios (usu_001, usu_002, usu_003, usu_004, sit_001, dat_001_3, b_cancelamento_mesa) values"
             " (1, 'Gerente', 'gerente', '" + GeraHashSenha("chefe").toStdString() + "', 4, null, true),"
             " (2, 'Caixa Ana', 'ana', '" + GeraHashSenha("ana1").toStdString() + "', 4, null, false),"
             " (3, 'Supervisor Inativo', 'sup', 'clara', 3, null, true),"
             " (4, 'Removido', 'rem', '" + GeraHashSenha("x").toStdString() + "', 4, now(), true);");
    s = std::make_unique<TServicosMenu>(db);
  }
  void TearDown() override {
    // The service, the main connection and db each hold the connection, and Qt wants no copy in
    // use when removeDatabase runs. All three are released first.
    s.reset();
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_servicos"));
    DefinirSpooler(nullptr);
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }

  // Runs `f` and answers whether it ended with the silent abort.
  template <class F>
  static bool Aborta(F f) {
    // Only EAbort counts as the silent abort; another exception passes through and fails the test.
    try {
      f();
    } catch (const EAbort&) {
      return true;
    }
    return false;
  }

  // One try in the supervisor dialog: login, password, confirm.
  static void Tenta(TfrmConfirmacaoSenha& d, const QString& login, const QString& senha) {
    d.edUsuario->setText(login);
    d.edSenha->setText(senha);
    // click() runs the dialog's handler before it returns, so the caller can check at once whether
    // the dialog is still open.
    d.btConfirma->click();
  }

  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  QTemporaryDir pasta;
  GravadorMensagens msgs;
  std::unique_ptr<TServicosMenu> s;
};

TEST_F(Servicos, ARightPresentPassesAndAnAbsentOneIsRefusedWithTheMessageAndTheAbort) {
  EXPECT_FALSE(Aborta([&] { s->VerificaPermissaoAcesso(true); }));
  EXPECT_TRUE(msgs.mensagens.empty());

  // The caller passes the right already evaluated; the service only adds the message, with the
  // name taken from SessaoAtual, and the abort.
  EXPECT_TRUE(Aborta([&] { s->VerificaPermissaoAcesso(false); }));
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "Acesso negado para o usuário Maria!");
  EXPECT_EQ(msgs.mensagens[0].titulo, "Atenção");
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Aviso);
}

TEST_F(Servicos, TheSupervisorDialogAcceptsAUserWithTheRightWhateverTheStatus) {
  // "GERENTE" matches the stored "gerente", so case does not matter in the login, and "sup" gets
  // in although its status is 3.
  struct Caso {
    const char* login;
    const char* senha;
    int id;
  } casos[] = {{"GERENTE", "chefe", 1}, {"sup", "clara", 3}};  // upper case login; an inactive user
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.login);
    msgs.dialogos.push_back([&](QDialog& d) {
      auto& dlg = dynamic_cast<TfrmConfirmacaoSenha&>(d);
      EXPECT_EQ(dlg.windowTitle(), "Identifique-se para continuar");
      EXPECT_EQ(dlg.edSenha->echoMode(), QLineEdit::Password);
      EXPECT_EQ(dlg.edUsuario->maxLength(), 30);
      Tenta(dlg, c.login, c.senha);
    });
    // Starts at a value no user has, which shows that the call wrote the id.
    int id = -1;
    EXPECT_TRUE(s->ConfirmacaoSenha("b_cancelamento_mesa", id));
    EXPECT_EQ(id, c.id);
  }
  EXPECT_TRUE(msgs.mensagens.empty());
  // The clear-text password of the inactive user was rewritten as a hash.
  QString guardada;
  // User 3 was seeded with "clara" in clear; the successful login above is what replaced it.
  BuscaString(guardada, "select usu_004 from usuarios where usu_001 = :ID", {}, false, {3});
  EXPECT_TRUE(EhHashSenha(guardada));
}

// Typed as a supervisor does: the login completes in place, a click puts the
// cursor in "Senha" (no pop-up list swallows it, so the password never lands in
// the login in clear) and Enter there confirms.
TEST_F(Servicos, TheSupervisorDialogTakesTheClickedFieldAndEnterInThePasswordConfirms) {
  // Built directly and shown without its modal loop, so the test itself can send real key and
  // mouse events.
  TfrmConfirmacaoSenha dlg(nullptr, "b_cancelamento_mesa");
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  // Without an active window there is no focus widget, and the focus checks below would mean
  // nothing.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
  EXPECT_TRUE(dlg.btConfirma->isDefault());
  QTest::keyClicks(dlg.edUsuario, "ger");
  // "ger" fits only one of the logins offered, so the rest of "gerente" is filled in within the
  // field.
  EXPECT_EQ(dlg.edUsuario->text(), "gerente");
  QTest::mouseClick(dlg.edSenha, Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), dlg.edSenha);
  QTest::keyClicks(dlg.edSenha, "chefe");
  // Checked again after the password was typed: none of its keys reached the login.
  EXPECT_EQ(dlg.edUsuario->text(), "gerente");
  QTest::keyClick(dlg.edSenha, Qt::Key_Return);
  // Tag 1 is how the dialog reports a confirmed user, and id 1 is Gerente.
  EXPECT_EQ(dlg.Tag, 1);
  EXPECT_EQ(dlg.id_usuario_retorno, 1);
  EXPECT_TRUE(msgs.mensagens.empty());
}

TEST_F(Servicos, TheSupervisorDialogStaysOpenOnAMissingRightOrWrongCredentialsUntilCancelled) {
  QStringList completados;
  // One handler makes all four tries, because a refused try leaves the same dialog open.
  msgs.dialogos.push_back([&](QDialog& d) {
    auto& dlg = dynamic_cast<TfrmConfirmacaoSenha&>(d);
    // Copied out so that the list can be compared after the dialog has closed.
    completados = dlg.LoginsCompletados();
    // The password is right, so this try reaches the check of the right and gets the message that
    // names the user.
    Tenta(dlg, "ana", "ana1");  // no right
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.id_usuario_retorno, 0);
    Tenta(dlg, "gerente", "errada");
    EXPECT_TRUE(dlg.isVisible());
    // Wrong credentials put the cursor back in the login.
    EXPECT_EQ(dlg.focusWidget(), dlg.edUsuario);
    // The password matches, so the deletion date alone refuses this user, with the same text as an
    // unknown login.
    Tenta(dlg, "rem", "x");  // deleted
    Tenta(dlg, "ninguem", "x");
    EXPECT_TRUE(dlg.isVisible());
    dlg.btCancela->click();
  });
  int id = -1;
  EXPECT_FALSE(s->ConfirmacaoSenha("b_cancelamento_mesa", id));
  // Cancelling overwrites the -1 with 0, which stands for no user.
  EXPECT_EQ(id, 0);
  completados.sort();
  // "rem" is offered because its status is 4, although its login is refused; "sup" is left out for
  // its status 3, although its login is accepted when typed in full.
  EXPECT_EQ(completados, (QStringList{"ana", "gerente", "rem"}));  // the active users
  ASSERT_EQ(msgs.mensagens.size(), 4u);
  EXPECT_EQ(msgs.mensagens[0].texto, "Usuário Caixa Ana não permitido!");
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Aviso);
  // Message 0 is the missing right; the other three tries share one text.
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(msgs.mensagens[i].texto, "Usuário ou senha inválidos!");
    EXPECT_EQ(msgs.mensagens[i].icone, IconeMensagem::Informacao);
    EXPECT_EQ(msgs.mensagens[i].titulo, "Atenção");
  }
}

TEST_F(Servicos, EscapeCancelsTheSupervisorDialog) {
  msgs.dialogos.push_back([](QDialog& d) {
    auto& dlg = dynamic_cast<TfrmConfirmacaoSenha&>(d);
    // A refused try comes first, to show that Escape afterwards still gives no user id.
    Tenta(dlg, "ana", "ana1");
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key to the dialog before returning, whichever field has the focus.
    QApplication::sendEvent(&dlg, &esc);
  });
  int id = -1;
  EXPECT_FALSE(s->ConfirmacaoSenha("b_cancelamento_mesa", id));
  EXPECT_EQ(id, 0);
}

TEST_F(Servicos, ARightColumnOutsideTheListNeverReachesTheStatement) {
  // The name must match the list exactly. The cases are a real column that is no right, a
  // condition added to a valid name, a second statement, an empty name, and a valid name in upper
  // case with a blank at the end.
  for (const char* campo : {"usu_004", "b_cancelamento_mesa or true", "b_cancelamento_mesa; drop table usuarios",
                            "", "B_CANCELAMENTO_MESA "}) {
    SCOPED_TRACE(campo);
    int id = -1;
    EXPECT_THROW(s->ConfirmacaoSenha(campo, id), Exception);
  }
  // No dialog was opened, so the name is checked before the user is asked for anything.
  EXPECT_TRUE(msgs.dialogosExecutados.empty());
  // Every right the users table carries is on the list, and nothing else is.
  TQuery q(db);
  QStringList colunas;
  // The escaped underscore matches only itself; unescaped, LIKE would take it for any character. A
  // new boolean b_ column in usuarios fails this test until ColunasPermissao lists it too.
  for (AbreSQL(q, "select column_name from information_schema.columns where table_name='usuarios'"
                  " and data_type='boolean' and column_name like 'b\\_%' order by column_name");
       !q.Eof(); q.Next())
    colunas << q.Fields(0).AsString();
  QStringList lista = TServicosMenu::ColunasPermissao();
  lista.sort();
  EXPECT_EQ(lista, colunas);
}

TEST_F(Servicos, TheNewestOpenRegisterOfTheCompanyOrOfTheStation) {
  const std::string estacao = NomeComputador().toStdString();
  // The rows below use this name as their terminal; an empty one could not tell this station from
  // another.
  ASSERT_FALSE(estacao.empty());
  // Two open registers of one company exist only while it keeps one per station.
  tdb.Exec("update empresas set b_pdv_nao_coletivo = true where emp_001 = 1");
  // Register 3 is the newest but closed, register 2 is the newest open one but belongs to another
  // station, and register 1 is older and belongs to this station. Each rule therefore picks a
  // different row.
  tdb.Exec(
      "insert into caixa (id_caixa, id_empresa, data_abertura, hora_abertura, id_usuario, id_situacao, terminal) values"
      " (1, 1, '2026-12-15 08:00', '08:00', 1, 4, '" + estacao + "'),"
      " (2, 1, '2026-12-16 07:30', '07:30', 2, 4, 'OUTRA-ESTACAO'),"
      " (3, 1, '2026-12-16 09:00', '09:00', 3, 1, '" + estacao + "');"  // closed
      "update empresas set b_pdv_nao_coletivo = false where emp_001 = 1;");
  s->carregaCaixaUsuario();
  // With one register for the company the station is ignored, so 2 wins over 1 by its later
  // opening, and 3 is passed over because its status is 1.
  EXPECT_EQ(SessaoAtual.iIDCaixa, 2);
  EXPECT_EQ(SessaoAtual.sUsuarioCaixa, "Caixa Ana");
  EXPECT_EQ(SessaoAtual.dCaixaDataAbertura, QDateTime(QDate(2026, 12, 16), QTime(7, 30)));
  EXPECT_EQ(SessaoAtual.dCaixaHoraAbertura.time(), QTime(7, 30));
  EXPECT_EQ(s->TextosStatus().at(3), "CAIXA ABERTO: (2 - Caixa Ana) ABERTURA: 16/12/2026 07:30");

  // One register per station: this station's own.
  tdb.Exec("update empresas set b_pdv_nao_coletivo = true where emp_001 = 1");
  // Filtering by station drops register 2, which leaves the older register 1, opened by user 1.
  s->carregaCaixaUsuario();
  EXPECT_EQ(SessaoAtual.iIDCaixa, 1);
  EXPECT_EQ(SessaoAtual.sUsuarioCaixa, "Gerente");

  // A station with no open register of its own.
  tdb.Exec("update caixa set terminal = 'TERCEIRA' where id_caixa = 1");
  // The session still held register 1; finding none must clear the id and the user name, or the
  // old register would go on looking open.
  s->carregaCaixaUsuario();
  EXPECT_EQ(SessaoAtual.iIDCaixa, 0);
  EXPECT_EQ(SessaoAtual.sUsuarioCaixa, "");
  EXPECT_EQ(s->TextosStatus().at(3), "CAIXA FECHADO");
  // The check relies on what carregaCaixaUsuario left in the session: id 0 means closed.
  EXPECT_TRUE(Aborta([&] { s->VerificaCaixaAberto(); }));
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "Não existe caixa aberto para o usuário Maria!");
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Informacao);

  // Another company's register is never the session's.
  SessaoAtual.iEmp = 2;
  // Back to one register per company: register 2 is still open for company 1 and would be found if
  // the company were not compared.
  tdb.Exec("update empresas set b_pdv_nao_coletivo = false");
  s->carregaCaixaUsuario();
  EXPECT_EQ(SessaoAtual.iIDCaixa, 0);
}

TEST_F(Servicos, WaiterModeHidesTheBackOfficeTabsAndDisablesTheReceiptButtons) {
  QWidget janela;
  auto* ribbon = new QTabWidget(&janela);
  for (const char* aba : {"VENDAS", "CADASTROS", "ESTOQUE", "CAIXA ATUAL", "FINANCEIRO", "RELATÓRIOS", "GRÁFICO"})
    ribbon->addTab(new QWidget(ribbon), QString::fromUtf8(aba));
  // The service is given only the tabs and the window, so it reaches these actions through janela,
  // their parent. The caption carries a mnemonic mark and must still be recognised.
  auto* cancelar = new QAction("CANCELAR &CUPOM", &janela);
  auto* mesa = new QAction("MESA", &janela);
  s->Ribbon = ribbon;
  s->Janela = &janela;

  GravaConfigLogico("ckcaixa_garcom", true);
  // Loading the register also applies waiter mode, and the setting is read again on each call, so
  // the second call below undoes it on the same service.
  s->carregaCaixaUsuario();
  std::vector<bool> visiveis;
  for (int i = 0; i < ribbon->count(); ++i) visiveis.push_back(ribbon->isTabVisible(i));
  // Only the first tab, VENDAS, stays visible.
  EXPECT_EQ(visiveis, (std::vector<bool>{true, false, false, false, false, false, false}));
  EXPECT_FALSE(cancelar->isEnabled());
  EXPECT_TRUE(mesa->isEnabled());

  GravaConfigLogico("ckcaixa_garcom", false);
  s->carregaCaixaUsuario();
  for (int i = 0; i < ribbon->count(); ++i) EXPECT_TRUE(ribbon->isTabVisible(i));
  EXPECT_TRUE(cancelar->isEnabled());
}

TEST_F(Servicos, TheDrawerOpensOnTheNetworkPrinterOfTheSettings) {
  // Created first because its address, with the port it listens on, goes into the settings.
  ImpressoraTCP impressora;
  GravaConfigInteiro("CBMODELOIMPGAVETA", ppEscPosEpson);
  GravaConfigTexto("CBPORTAIMPGAVETA", QString::fromStdString(impressora.Endereco()));
  s->AbrirGaveta(true);
  // The search below gives its length of 5 because the third byte is zero and would end a plain C
  // string after two.
  EXPECT_TRUE(msgs.mensagens.empty());
  // ESC p 0 t1 t2: pulse on pin 2 (drawer 1), 50 x 2 ms on, 200 x 2 ms off.
  EXPECT_NE(impressora.Bytes().find("\x1B\x70\x00\x32\xC8", 0, 5), std::string::npos);
  // The connection is closed again after the pulse rather than kept for the next one.
  EXPECT_FALSE(s->VURuPosPrinter1->GetAtivo());
}

TEST_F(Servicos, ADrawerErrorIsShownAndAbortsOnlyWhenAsked) {
  int livre;
  {
    ImpressoraTCP fechada;  // a port nobody listens on once it is gone
    livre = fechada.Porta();
  }
  GravaConfigInteiro("CBMODELOIMPGAVETA", ppEscPosEpson);
  GravaConfigTexto("CBPORTAIMPGAVETA", QStringLiteral("TCP:127.0.0.1:%1").arg(livre));
  // Both calls show the message; the argument only decides whether the abort follows, hence two
  // messages below.
  EXPECT_FALSE(Aborta([&] { s->AbrirGaveta(false); }));
  EXPECT_TRUE(Aborta([&] { s->AbrirGaveta(true); }));
  ASSERT_EQ(msgs.mensagens.size(), 2u);
  EXPECT_TRUE(msgs.mensagens[0].texto.startsWith(
      "Erro ao abrir a gaveta, verifique as configurações! Detalhes do erro:\r\n"));
  EXPECT_GT(msgs.mensagens[0].texto.size(), 70);
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Aviso);
  EXPECT_FALSE(s->VURuPosPrinter1->GetAtivo());
}

TEST_F(Servicos, TheReceiptPrinterTakesItsProfileOrSaysWhyNot) {
  // There is no profile yet. The name is given in lower case and the message shows it in upper
  // case.
  EXPECT_FALSE(s->ConfiguraImpressoraPOS("caixa"));
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto,
            "Erro ao iniciar a impressora! Detalhes:\r\n"
            "Configuração do modo ESC/POS da impressora CAIXA não encontrada!");
  EXPECT_EQ(msgs.mensagens[0].titulo, "Atenção");
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Erro);

  ImpressoraTCP impressora;
  TPerfilImpressora p;
  p.Modelo = ppEscPosEpson;
  p.Porta = QString::fromStdString(impressora.Endereco());
  p.Colunas = 42;
  p.PaginaDeCodigo = pc850;
  p.Tipo = 1;
  p.LarguraModulo = 6;
  // Saved under "CAIXA" and found by "caixa" on the next line, since the name is put in upper case
  // before the lookup.
  GravaPerfilImpressora(p, ArquivoPerfilImpressora("CAIXA"));
  ASSERT_TRUE(s->ConfiguraImpressoraPOS("caixa"));
  TVURuPosPrinter& imp = *s->VURuPosPrinter1;
  // On success the printer is left active and ready to print, unlike the drawer, which closes
  // after its pulse.
  EXPECT_TRUE(imp.GetAtivo());
  EXPECT_EQ(imp.GetModelo(), ppEscPosEpson);
  EXPECT_EQ(imp.ColunasFonteNormal, 42);
  EXPECT_EQ(imp.PaginaDeCodigo, pc850);
  EXPECT_EQ(imp.ConfigQRCode.LarguraModulo(), 6);
  EXPECT_TRUE(imp.CortaPapel);
  imp.Imprimir("<n>OK</n>", false, true, true, 1);
  EXPECT_NE(impressora.Bytes().find("OK"), std::string::npos);

  // A profile whose model is outside the list is refused, not guessed.
  p.Modelo = 40;
  // The profile is read from its file on each call, so the changed model has to be saved to take
  // effect.
  GravaPerfilImpressora(p, ArquivoPerfilImpressora("CAIXA"));
  EXPECT_FALSE(s->ConfiguraImpressoraPOS("CAIXA"));
  // The printer was active from the earlier call; a refused profile also ends that connection.
  EXPECT_FALSE(imp.GetAtivo());
}

TEST_F(Servicos, TheMinimumStockWarningFollowsTheSettingAndThePositiveMinimum) {
  // The materials inserted below refer to this unit and sector. The sector may exist already, so a
  // conflict is ignored.
  tdb.Exec("insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'UNIDADE', 'UN');"
           "insert into setor_estoque (id_empresa, id_setor, descricao) values (1, 1, 'Geral') on conflict do nothing;");
  // The type picks the setting: M, D, C and B each have their own, and both P and the unknown X
  // use the PDV one. Lower case "m" works like "M", and the delivery setting does nothing for a
  // table sale.
  struct Caso {
    const char* tipo;
    const char* chave;  // the setting turned on ("" none)
    // Text because it is joined into the insert as it stands, so "null" becomes a database null.
    const char* minimo;
    // The stock left after the movement is compared with the minimum: 6 - 1 = 5 reaches 5 and
    // warns, 6.5 - 1 = 5.5 does not. With a minimum of 0, even 0 - 1 = -1 gives no warning.
    double estoque, movimento;
    bool avisa;
  } casos[] = {
      {"m", "CKAVISAESTOQUEMINIMOMESA", "5", 6, 1, true},
      {"M", "CKAVISAESTOQUEMINIMOMESA", "5", 6.5, 1, false},
      {"M", "CKAVISAESTOQUEMINIMOMESA", "0", 0, 1, false},
      {"M", "CKAVISAESTOQUEMINIMOMESA", "null", 0, 1, false},
      {"M", "CKAVISAESTOQUEMINIMODELIVERY", "5", 6, 1, false},
      {"D", "CKAVISAESTOQUEMINIMODELIVERY", "5", 6, 1, true},
      {"C", "CKAVISAESTOQUEMINIMOCOMANDA", "5", 6, 1, true},
      {"B", "CKAVISAESTOQUEMINIMOBALCAO", "5", 6, 1, true},
      {"P", "CKAVISAESTOQUEMINIMOPDV", "5", 6, 1, true},
      {"X", "CKAVISAESTOQUEMINIMOPDV", "5", 6, 1, true},
      {"P", "", "5", 6, 1, false},
  };
  int id = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tipo) + " " + c.chave + " " + c.minimo);
    // Each case gets a new material, so the stock of an earlier one cannot count and the keys do
    // not clash.
    ++id;
    tdb.Exec("insert into materiais (mat_001, emp_001, mat_003, uni_001, id_setor, mat_014) values (" +
             std::to_string(id) + ", 1, 'Refrigerante', 1, 1, " + c.minimo + ");"
             "insert into setor_estoque_material (id_material, id_setor, id_empresa, quantidade) values (" +
             std::to_string(id) + ", 1, 1, " + std::to_string(c.estoque) + ");");
    // Removes the setting turned on by the previous case; without this the last case, which wants
    // none, would still warn.
    QFile::remove(ArquivoConfiguracao());
    if (*c.chave) GravaConfigLogico(c.chave, true);
    msgs.mensagens.clear();
    s->AvisaEsoqueMinimo(id, c.tipo, c.movimento);
    if (!c.avisa) {
      EXPECT_TRUE(msgs.mensagens.empty());
      continue;
    }
    // The cases that warn all have a stock of 6 and a minimum of 5, so one text fits them. It
    // shows 6,000, the stock before the movement, not the 5 that was compared.
    ASSERT_EQ(msgs.mensagens.size(), 1u);
    EXPECT_EQ(msgs.mensagens[0].texto,
              "O produto Refrigerante atingiu seu estoque mínimo!\r\nEstoque atual: 6,000\r\nEstoque mínimo: 5,000");
    EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Erro);
    EXPECT_EQ(msgs.mensagens[0].titulo, "Atenção");
  }
}

TEST_F(Servicos, AJustificationOfBlanksIsRefusedAndCancelGivesNothing) {
  msgs.dialogos.push_back([](QDialog& d) {
    auto& f = dynamic_cast<TfrmMemo&>(d);
    EXPECT_EQ(f.windowTitle(), "Justificativa da Inativação da Venda");
    EXPECT_EQ(f.lbTitulo->text(), "Venda");
    EXPECT_EQ(f.edTitulo->text(), "123");
    EXPECT_TRUE(f.edTitulo->isReadOnly());
    EXPECT_EQ(f.lbNumCaracteres->text(), "0 Caracter(es)");
    // Blanks alone count as no justification: the dialog shows its message and stays open for
    // another try.
    f.Memo1->setPlainText("   ");
    f.btConfirma->click();
    EXPECT_TRUE(f.isVisible());
    f.Memo1->setPlainText(" Cliente desistiu\nsem pagar ");
    // The count leaves out the blanks at both ends and takes the line break as one character: 16 +
    // 1 + 9 = 26.
    EXPECT_EQ(f.lbNumCaracteres->text(), "26 Caracter(es)");
    // Enter in the text moves on to "Confirma" instead of breaking the line.
    f.Memo1->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(f.Memo1, &enter);
    // The unchanged text shows that the key was taken before the editor could insert a line break.
    EXPECT_EQ(f.Memo1->toPlainText(), " Cliente desistiu\nsem pagar ");
    f.btConfirma->click();
  });
  // The blanks at the ends are kept, although the count ignored them. Line breaks come back as CR
  // LF, and one more is added after the last line.
  EXPECT_EQ(SolicitaJustificativa("Justificativa da Inativação da Venda", "Venda", "123"),
            " Cliente desistiu\r\nsem pagar \r\n");
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "É necessário informar uma justificativa.");
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Informacao);

  msgs.dialogos.push_back([](QDialog& d) {
    auto& f = dynamic_cast<TfrmMemo&>(d);
    f.Memo1->setPlainText("texto");
    f.btCancela->click();
  });
  // Cancelling discards the typed text. Since blanks cannot be confirmed, an empty result tells
  // the caller that the user cancelled.
  EXPECT_EQ(SolicitaJustificativa("J", "T", "C"), "");
}

// The main window owns the services: its status bar and its forwarding.
class MenuServicos : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    // TfrmMenu opens its own connection when built, so the test database has to be linked before a
    // test creates the window.
    quorvi::test::LigaMenuAoBancoDeTeste(tdb);
    SessaoAtual = Projeto{};
  }
  void TearDown() override {
    // The window goes before the link to the database is undone, since it owns the connection and
    // the services that use it.
    frm.reset();
    quorvi::test::DesligaMenuDoBancoDeTeste();
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }
  quorvi::test::TestDatabase tdb;
  QTemporaryDir pasta;
  GravadorMensagens msgs;
  std::unique_ptr<TfrmMenu> frm;
};

TEST_F(MenuServicos, TheStatusBarPanelsShowUserServerStationRegisterAndCompany) {
  frm = std::make_unique<TfrmMenu>();
  ASSERT_TRUE(frm->conexao.isOpen());
  ASSERT_NE(frm->VURuPosPrinter1, nullptr);
  // These are the values the window gives its printer at the start, before a profile has been
  // loaded.
  EXPECT_EQ(frm->VURuPosPrinter1->GetModelo(), ppEscPosEpson);
  EXPECT_FALSE(frm->VURuPosPrinter1->CortaPapel);
  EXPECT_EQ(frm->VURuPosPrinter1->ConfigQRCode.Tipo(), 2);
  EXPECT_EQ(frm->VURuPosPrinter1->ConfigQRCode.LarguraModulo(), 4);

  SessaoAtual.sUsuario = "Maria";
  SessaoAtual.sEmp = "Razão";
  // Called directly, so the test does not wait for the timer to fire.
  frm->tmStatusTimer();
  // Reads the labels anew on each call, so the same helper serves before and after a change of
  // session.
  auto textos = [&] {
    QStringList t;
    for (QLabel* p : frm->StatusBar1Panels) t << p->text();
    return t;
  };
  EXPECT_EQ(textos(), (QStringList{"Maria", "SERVIDOR: 127.0.0.1", "PC LOCAL: " + NomeComputador(), "CAIXA FECHADO", "Razão"}));

  SessaoAtual.iIDCaixa = 7;
  SessaoAtual.sUsuarioCaixa = "Ana";
  SessaoAtual.dCaixaDataAbertura = QDateTime(QDate(2026, 1, 5), QTime(0, 0));
  // The panel takes the day from dCaixaDataAbertura and the time from dCaixaHoraAbertura. The
  // midnight of the first and the 1899 date of this one are ignored, and 09:05:30 is shown as
  // 09:05.
  SessaoAtual.dCaixaHoraAbertura = QDateTime(QDate(1899, 12, 30), QTime(9, 5, 30));
  frm->tmStatusTimer();
  EXPECT_EQ(textos().at(3), "CAIXA ABERTO: (7 - Ana) ABERTURA: 05/01/2026 09:05");

  // The window forwards the refusals.
  EXPECT_THROW(frm->VerificaPermissaoAcesso(false), EAbort);
  // Closes the register set above, as the check refuses only when the session holds none.
  SessaoAtual.iIDCaixa = 0;
  EXPECT_THROW(frm->VerificaCaixaAberto(), EAbort);
}

}  // namespace
