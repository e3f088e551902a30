// The window offscreen (the listener toggled, the list of terminals, a bad
// port, the tray, Zorbal listening once shown), the printer dialog and the
// settings file with its protected password.
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>

#include "GravadorMensagens.h"
#include "MicroTerminalFixture.h"
#include "Terminal.h"
#include "uConfiguracaoMicroTerminal.h"
#include "uSegredos.h"

namespace {

// Fixture for the window tests. The base still starts its own Kestin server with the database and
// program folder, but a window builds a second server, reached as f->servidor, and these tests
// talk to that one. msgs records the messages the window raises, so a test can also check that
// none came.
class JanelaMicroTerminal : public MicroTerminalFixture {
 protected:
  // Port "0" lets the system pick a free port, so tests must ask f->servidor->Porta() for the real
  // one. The lambda reads the fixture's db, so the window must be gone before TearDown; a local in
  // the test body ends in time.
  std::unique_ptr<TfrmPrincipal> Janela(TVersaoMicroTerminal versao, const QString& porta = QStringLiteral("0")) {
    return std::make_unique<TfrmPrincipal>(versao, [this] { return db; }, porta);
  }
  GravadorMensagens msgs;
};

TEST_F(JanelaMicroTerminal, ListsEachConnectionAndTheListenerToggles) {
  auto f = Janela(TVersaoMicroTerminal::Kestin);
  ASSERT_TRUE(f->servidor->Ativo());
  // This other window lives only for the one statement and shows that the port passed in reaches
  // the edit box.
  EXPECT_EQ(Janela(TVersaoMicroTerminal::Kestin, QStringLiteral("1001"))->edPorta->text(), QStringLiteral("1001"));
  EXPECT_EQ(f->actConecta->toolTip(), QStringLiteral("Desconectar"));
  // Connected directly, not through Conecta(), which would reach the fixture's own server and
  // leave this window's list empty.
  TerminalFalso a(f->servidor->Porta()), b(f->servidor->Porta());
  ASSERT_TRUE(EsperaAte([&] { return f->lstConexao->count() == 2; }));
  EXPECT_EQ(f->lstConexao->item(0)->text(), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(f->lstConexao->item(1)->text(), QStringLiteral("127.0.0.1"));
  ASSERT_TRUE(a.EsperaTela(QStringLiteral("COMANDA:|")));
  b.socket.disconnectFromHost();
  ASSERT_TRUE(EsperaAte([&] { return f->lstConexao->count() == 1; }));
  EXPECT_EQ(f->servidor->terminais().size(), 1u);

  // The same action stops and starts the listener: this trigger says goodbye to the connected
  // terminal and empties the list, the next one listens again.
  f->actConecta->trigger();
  EXPECT_FALSE(f->servidor->Ativo());
  EXPECT_TRUE(a.EsperaTela(QStringLiteral("SERVIDOR DESCONECTADO|")));
  EXPECT_EQ(f->lstConexao->count(), 0);
  EXPECT_EQ(f->actConecta->toolTip(), QStringLiteral("Conectar"));
  f->actConecta->trigger();
  EXPECT_TRUE(f->servidor->Ativo());
  EXPECT_TRUE(msgs.mensagens.empty());
}

TEST_F(JanelaMicroTerminal, TheListeningAddressAndTheAllowedTerminalsComeFromTheSettings) {
  // The file is written before the window exists because a Kestin window listens as soon as it is
  // built, with the address and list it finds then.
  const QString ini = ArquivoIniMicroTerminal(TVersaoMicroTerminal::Kestin);
  {
    // The block ends the QSettings object, whose destructor writes pending changes to the file
    // before anything reads it.
    QSettings s(ini, QSettings::IniFormat);
    s.setValue(QStringLiteral("SERVIDOR/Endereco"), QStringLiteral("127.0.0.1"));
    s.setValue(QStringLiteral("SERVIDOR/Terminais"), QStringLiteral("10.0.0.7; 10.0.0.8"));
  }
  const TRedeMicroTerminal rede = LeRedeMicroTerminal(ini);
  EXPECT_EQ(rede.Endereco, QStringLiteral("127.0.0.1"));
  // The space after the semicolon is not part of the entry; kept, it would never match an address.
  EXPECT_EQ(rede.Terminais, (QStringList{QStringLiteral("10.0.0.7"), QStringLiteral("10.0.0.8")}));
  // A terminal not on the list is turned away without a record.
  auto f = Janela(TVersaoMicroTerminal::Kestin);
  ASSERT_TRUE(f->servidor->Ativo());
  TerminalFalso fora(f->servidor->Porta());
  // The constructor's connectToHost has already left UnconnectedState, so seeing that state means
  // the attempt ended, not that it has yet to start.
  ASSERT_TRUE(EsperaAte([&] { return fora.socket.state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_EQ(f->servidor->terminais().size(), 0u);
  EXPECT_EQ(f->lstConexao->count(), 0);
  EXPECT_EQ(f->servidor->UltimoErro,
            QStringLiteral("Conexão recusada do endereço 127.0.0.1: não está entre os terminais permitidos"));
  // Listed, it is let in; on another local address nothing listens.
  {
    QSettings s(ini, QSettings::IniFormat);
    s.setValue(QStringLiteral("SERVIDOR/Terminais"), QStringLiteral("127.0.0.1"));
    s.setValue(QStringLiteral("SERVIDOR/Endereco"), QStringLiteral("127.0.0.2"));
  }
  // Two triggers close and reopen the listener, which is when the changed settings take effect.
  // With port "0" the number may change too, so each new terminal asks for Porta() again.
  f->actConecta->trigger();
  f->actConecta->trigger();
  ASSERT_TRUE(f->servidor->Ativo());
  TerminalFalso outroEndereco(f->servidor->Porta());
  ASSERT_TRUE(EsperaAte([&] { return outroEndereco.socket.state() == QAbstractSocket::UnconnectedState; }));
  {
    QSettings s(ini, QSettings::IniFormat);
    s.remove(QStringLiteral("SERVIDOR/Endereco"));
  }
  f->actConecta->trigger();
  f->actConecta->trigger();
  TerminalFalso dentro(f->servidor->Porta());
  EXPECT_TRUE(dentro.EsperaTela(QStringLiteral("COMANDA:|")));
  EXPECT_EQ(f->lstConexao->count(), 1);
  // Without the section: every address, any terminal.
  EXPECT_TRUE(LeRedeMicroTerminal(pasta.filePath(QStringLiteral("nenhum.ini"))).Endereco.isEmpty());
  EXPECT_TRUE(LeRedeMicroTerminal(pasta.filePath(QStringLiteral("nenhum.ini"))).Terminais.isEmpty());
  EXPECT_TRUE(msgs.mensagens.empty());
}

TEST_F(JanelaMicroTerminal, APortThatIsNoNumberLeavesTheListenerClosed) {
  // A Zorbal window does not listen until shown, so the bad port is first tried by the trigger and
  // gives exactly one message.
  auto f = Janela(TVersaoMicroTerminal::Zorbal, QStringLiteral("abc"));
  f->actConecta->trigger();
  EXPECT_FALSE(f->servidor->Ativo());
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, QStringLiteral("'abc' não é um número de porta válido"));
}

TEST_F(JanelaMicroTerminal, ZorbalListensOnceShownAndTheTrayBringsTheWindowBack) {
  auto f = Janela(TVersaoMicroTerminal::Zorbal);
  EXPECT_EQ(f->windowTitle(), QStringLiteral("Micro Terminal"));
  EXPECT_FALSE(f->servidor->Ativo());
  f->show();
  // Checked without a wait: show() itself has to start the listener before it returns.
  EXPECT_TRUE(f->servidor->Ativo());
  f->showMinimized();
  // Minimizing hides the window through the event loop, hence the wait; the click on the tray icon
  // is then emitted by hand, which needs no real tray.
  ASSERT_TRUE(EsperaAte([&] { return !f->isVisible(); }));
  emit f->JvTrayIcon1->activated(QSystemTrayIcon::Trigger);
  EXPECT_TRUE(f->isVisible());
  EXPECT_FALSE(f->isMinimized());
}

TEST_F(JanelaMicroTerminal, PrinterDialogReadsAndWritesCaminho) {
  auto f = Janela(TVersaoMicroTerminal::Kestin);
  const QString ini = ArquivoIniMicroTerminal(TVersaoMicroTerminal::Kestin);
  EXPECT_TRUE(ini.endsWith(QLatin1String("/Kestin.ini")));
  GravaImpressoraMicroTerminal(ini, QStringLiteral("Cozinha"));
  QString mostrado;
  // Queued before the click because the dialog is handled inside click(): the handler reads the
  // stored name, types another and presses Button1, and the lines after the click rely on all of
  // that being done.
  msgs.dialogos.push_back([&](QDialog& d) {
    auto* ed = d.findChild<QLineEdit*>(QStringLiteral("edtcaminho"));
    mostrado = ed->text();
    ed->setText(QStringLiteral("Bar"));
    d.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
  });
  f->AdvGlowButton1->click();
  EXPECT_EQ(mostrado, QStringLiteral("Cozinha"));
  EXPECT_EQ(LeImpressoraMicroTerminal(ini), QStringLiteral("Bar"));
  // The server reads it at every print.
  EXPECT_EQ(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("IMPRESSORA/Caminho")).toString(),
            QStringLiteral("Bar"));
}

TEST_F(JanelaMicroTerminal, TheDatabasePasswordIsNeverKeptInClear) {
  const QString ini = ArquivoIniMicroTerminal(TVersaoMicroTerminal::Zorbal);
  // Nothing has written this file yet, so these are the defaults.
  const TConexaoMicroTerminal padrao = LeConexaoMicroTerminal(ini);
  EXPECT_EQ(padrao.Servidor, QStringLiteral("localhost"));
  EXPECT_EQ(padrao.Porta, 5432);
  EXPECT_EQ(padrao.Banco, QStringLiteral("brisel"));
  EXPECT_EQ(padrao.Usuario, QStringLiteral("postgres"));
  EXPECT_TRUE(padrao.Senha.isEmpty());  // no built-in password

  TConexaoMicroTerminal c;
  c.Senha = QStringLiteral("segredo-da-casa");
  EXPECT_ANY_THROW(GravaConexaoMicroTerminal(ini, c));  // no station key yet: nothing written in clear
  // With the folder and then the key in place, the same call that threw above goes through.
  CriaPastaPrograma(QStringLiteral("CONF"));
  ASSERT_TRUE(CriaChaveSegredos());
  GravaConexaoMicroTerminal(ini, c);
  // Reads the raw file afresh at each call, past QSettings, so the checks see what is really on
  // disk.
  auto arquivo = [&] {
    QFile f(ini);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
  };
  EXPECT_FALSE(arquivo().contains(c.Senha));
  EXPECT_EQ(LeConexaoMicroTerminal(ini).Senha, c.Senha);

  // A password put there by hand in clear is read, and protected at once.
  {
    QSettings s(ini, QSettings::IniFormat);
    s.setValue(QStringLiteral("BANCO/Senha"), QStringLiteral("digitada"));
  }
  // The order matters: this first read returns the clear text and rewrites the file, the next line
  // looks at the file, and the last read proves that the protected form still gives the same
  // password.
  EXPECT_EQ(LeConexaoMicroTerminal(ini).Senha, QStringLiteral("digitada"));
  EXPECT_FALSE(arquivo().contains(QStringLiteral("digitada")));
  EXPECT_EQ(LeConexaoMicroTerminal(ini).Senha, QStringLiteral("digitada"));
}

}  // namespace
