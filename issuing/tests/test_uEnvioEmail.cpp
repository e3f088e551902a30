// The e-mail window offscreen: the attachment list (each file once, missing
// paths ignored, the name and extension of either separator), removal asking
// first, the closing question only once something was typed, and a message with
// its attachment received by the local SMTP server.
#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "GravadorMensagens.h"
#include "ServidorSMTP.h"
#include "uEnviaEmail.h"
#include "uEnvioEmail.h"
#include "uSessao.h"

namespace {

// Drives the e-mail window and its attachment list with real files made in a temporary folder. The
// file list is tested alone first, then through the window's buttons, its closing question and a
// delivery to the local SMTP server. Questions and notices go to msgs, which answers each question
// from respostas and keeps the texts for checking, so an answer has to be set before the click
// that needs it. Whether a message went out shows in the window's Tag, 0 until then and 1
// afterwards.
class EnvioEmail : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  // The file is closed when f goes out of scope, so its content is on disk before the path reaches
  // the window. EXPECT is used because the ASSERT macros cannot stand in a function that returns a
  // value.
  QString Arquivo(const QString& nome, const QByteArray& conteudo = "x") {
    const QString caminho = dir.filePath(nome);
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    return caminho;
  }
  QTemporaryDir dir;
  GravadorMensagens msgs;
};

TEST_F(EnvioEmail, EachExistingFileIsListedOnceWithItsNameAndExtension) {
  const QString xml = Arquivo(QStringLiteral("nota.xml"));
  const QString pdf = Arquivo(QStringLiteral("cupom.PDF"));
  const QString semExtensao = Arquivo(QStringLiteral("LEIAME"));
  TAnexosEmail l;
  EXPECT_TRUE(l.AdicionarAnexo(xml));
  EXPECT_FALSE(l.AdicionarAnexo(xml));  // the same path twice
  EXPECT_FALSE(l.AdicionarAnexo(dir.filePath(QStringLiteral("nao-existe.xml"))));
  EXPECT_FALSE(l.AdicionarAnexo(QStringLiteral("   ")));
  EXPECT_FALSE(l.AdicionarAnexo(dir.path()));  // a folder is no file
  EXPECT_TRUE(l.AdicionarAnexo(pdf));
  EXPECT_TRUE(l.AdicionarAnexo(semExtensao));
  ASSERT_EQ(l.Quantidade(), 3);
  EXPECT_EQ(l.Itens()[0].nome_arquivo, QStringLiteral("nota.xml"));
  EXPECT_EQ(l.Itens()[0].extensao, QStringLiteral("xml"));
  EXPECT_EQ(l.Itens()[1].extensao, QStringLiteral("PDF"));
  EXPECT_EQ(l.Itens()[2].extensao, QString());
  EXPECT_EQ(l.Caminhos(), QStringList({xml, pdf, semExtensao}));
  // Positions count from 0 and the later entries move up: without nota.xml, cupom.PDF becomes the
  // first.
  l.Remove(0);
  EXPECT_EQ(l.Caminhos(), QStringList({pdf, semExtensao}));

  // The icon ignores case and outer spaces, so " pdf " gives PDF; an extension without a picture,
  // such as txt, gives an empty name rather than an error.
  struct Caso {
    const char* extensao;
    const char* icone;
  } casos[] = {{"xml", "XML"}, {"ZIP", "ZIP"}, {" pdf ", "PDF"}, {"txt", ""}, {"", ""}};
  for (const Caso& c : casos) EXPECT_EQ(TipoIconeAnexo(QString::fromLatin1(c.extensao)), QLatin1String(c.icone));
}

TEST_F(EnvioEmail, TheWindowShowsTheAttachmentsAndRemovesOnlyAfterYes) {
  const QString xml = Arquivo(QStringLiteral("nota.xml"));
  const QString pdf = Arquivo(QStringLiteral("cupom.pdf"));
  // Four paths go in and two panels come out: the second nota.xml is a repeat and sumiu.pdf does
  // not exist.
  TfrmEnvioEmail f(nullptr, QString(), QStringLiteral("Assunto"), QString(),
                   QStringList{xml, xml, dir.filePath(QStringLiteral("sumiu.pdf")), pdf}, true);
  EXPECT_EQ(f.windowTitle(), QStringLiteral("Envio de Email"));
  ASSERT_EQ(f.PaineisAnexos().size(), 2u);
  EXPECT_EQ(f.PaineisAnexos()[0]->property("icone").toString(), QStringLiteral("XML"));
  EXPECT_EQ(f.PaineisAnexos()[1]->property("icone").toString(), QStringLiteral("PDF"));
  EXPECT_TRUE(f.btAdicionarAnexo->isEnabled());

  // "Adicionar Anexo": the chosen file, once; a cancelled dialog adds nothing.
  const QString zip = Arquivo(QStringLiteral("xmls.zip"));
  // One entry for each of the three clicks: the first adds the file, the second is refused as a
  // repeat, the empty one is a cancelled dialog. A fourth click would read an empty queue.
  std::deque<QString> escolhas{zip, zip, QString()};
  f.EscolheArquivo = [&](QWidget*) {
    QString e = escolhas.front();
    escolhas.pop_front();
    return e;
  };
  for (int i = 0; i < 3; ++i) f.btAdicionarAnexo->click();
  EXPECT_EQ(f.cdsAnexos.Caminhos(), QStringList({xml, pdf, zip}));

  // The remove picture of the second panel: No keeps it, Yes removes it.
  auto* remover = f.PaineisAnexos()[1]->findChild<QToolButton*>(QStringLiteral("imgRemover"));
  ASSERT_TRUE(remover);
  // The window is never shown here, so isVisible would be false for each child; isVisibleTo tells
  // whether the button would appear along with the window.
  EXPECT_TRUE(remover->isVisibleTo(&f));
  msgs.respostas = {false};
  remover->click();
  EXPECT_EQ(f.cdsAnexos.Quantidade(), 3);
  // The button is looked up again so that the test does not depend on the panels surviving the
  // first click.
  remover = f.PaineisAnexos()[1]->findChild<QToolButton*>(QStringLiteral("imgRemover"));
  msgs.respostas = {true};
  remover->click();
  EXPECT_EQ(f.cdsAnexos.Caminhos(), QStringList({xml, zip}));
  ASSERT_EQ(msgs.mensagens.size(), 2u);
  EXPECT_EQ(msgs.mensagens[1].texto, QStringLiteral("Excluir anexo?"));
  EXPECT_EQ(msgs.mensagens[1].titulo, QStringLiteral("Atenção"));
  EXPECT_TRUE(msgs.mensagens[1].pergunta);
}

TEST_F(EnvioEmail, WithoutAttachmentRightsNothingIsAddedOrRemoved) {
  const QString pdf = Arquivo(QStringLiteral("cupom.pdf"));
  TfrmEnvioEmail f(nullptr, QString(), QString(), QString(), pdf, false);
  EXPECT_FALSE(f.btAdicionarAnexo->isEnabled());
  EXPECT_FALSE(f.acRemoverAnexo->isEnabled());
  ASSERT_EQ(f.PaineisAnexos().size(), 1u);
  EXPECT_FALSE(f.PaineisAnexos()[0]->findChild<QToolButton*>(QStringLiteral("imgRemover"))->isVisibleTo(&f));
  // Called directly, past the disabled action: the method itself has to refuse too.
  f.RemoverAnexo();
  EXPECT_EQ(f.cdsAnexos.Quantidade(), 1);
  EXPECT_TRUE(msgs.mensagens.empty());  // not even asked
  // An empty single attachment makes an empty list.
  TfrmEnvioEmail g(nullptr, QString(), QString(), QString(), QStringLiteral("  "), true);
  EXPECT_EQ(g.cdsAnexos.Quantidade(), 0);
  EXPECT_FALSE(g.acRemoverAnexo->isEnabled());
}

TEST_F(EnvioEmail, ClosingAsksOnlyOnceSomethingWasTyped) {
  // Blanks and line breaks do not count as typed text. In the third call the last argument is 1,
  // the value Tag has after a delivery, and a filled recipient no longer leads to a question.
  EXPECT_FALSE(PerguntaAoFecharEmail(QStringLiteral(" "), QString(), QStringLiteral("\n"), 0));
  EXPECT_TRUE(PerguntaAoFecharEmail(QString(), QStringLiteral("a"), QString(), 0));
  EXPECT_FALSE(PerguntaAoFecharEmail(QStringLiteral("a@b"), QString(), QString(), 1));

  {
    // An untouched window closes silently; the block destroys it before the second window is made.
    TfrmEnvioEmail f(nullptr, QString(), QString(), QString(), QStringList(), true);
    f.show();
    f.btCancelarClick();
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(msgs.mensagens.empty());
  }
  TfrmEnvioEmail f(nullptr, QString(), QString(), QString(), QStringList(), true);
  f.show();
  f.edAssunto->setText(QStringLiteral("Cupom"));
  // No makes the window ignore close(), so it stays open with its text and the same window can be
  // asked again through the cancel button.
  msgs.respostas = {false};
  f.close();
  EXPECT_TRUE(f.isVisible());
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, QStringLiteral("Deseja sair sem enviar?"));
  msgs.respostas = {true};
  f.btCancelar->click();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.Tag, 0);
}

TEST_F(EnvioEmail, TheMessageGoesWithItsAttachmentAndAnEmptyRecipientIsRefused) {
  teste_smtp::ServidorSMTP s("tls", "127.0.0.1", 0, "caixa@restaurante.test", "segredo");
  // The server's certificate has to be known before the first login, or the TLS connection would
  // be refused.
  quorvi::internal::DefineCertificadosEmail(s.Certificado());
  SessaoAtual.MailHost = s.Host();
  SessaoAtual.MailPort = s.Porta();
  SessaoAtual.MailUsername = QStringLiteral("caixa@restaurante.test");
  SessaoAtual.MailPassword = QStringLiteral("segredo");
  const QString pdf = Arquivo(QStringLiteral("cupom.pdf"), "%PDF-1.4 cupom");
  TfrmEnvioEmail f(nullptr, QString(), QStringLiteral(" Envio de cupom fiscal "), QStringLiteral("Segue anexo"), pdf,
                   false);
  f.show();
  f.btEnviar->click();
  ASSERT_EQ(msgs.Textos(), std::vector<QString>{QStringLiteral("Informe o destinatário!")});
  EXPECT_TRUE(f.isVisible());

  // One field with two addresses: the spaces are trimmed and the comma separates them, giving two
  // envelope recipients for a single message.
  f.edDestinatario->setText(QStringLiteral(" cliente@casa.test, socio@casa.test "));
  // A refused login: EnviaEmail tells why and the window keeps what was typed.
  SessaoAtual.MailPassword = QStringLiteral("errada");
  f.btEnviar->click();
  EXPECT_EQ(f.Tag, 0);
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(msgs.Textos().back().startsWith(QStringLiteral("Erro na conexão ou autenticação: ")))
      << msgs.Textos().back().toStdString();
  SessaoAtual.MailPassword = QStringLiteral("segredo");
  f.btEnviar->click();
  EXPECT_EQ(f.Tag, 1);
  EXPECT_FALSE(f.isVisible());  // closed without asking
  EXPECT_EQ(msgs.Textos().back(), QStringLiteral("Mensagem enviada com sucesso!"));
  const auto recebidas = s.Recebidas();
  // Three clicks, one message: neither the empty recipient nor the refused login delivered
  // anything.
  ASSERT_EQ(recebidas.size(), 1u);
  EXPECT_EQ(recebidas[0].para, QStringList({"<cliente@casa.test>", "<socio@casa.test>"}));
  EXPECT_NE(recebidas[0].dados.indexOf(QStringLiteral("Subject: Envio de cupom fiscal")), -1);
  EXPECT_NE(recebidas[0].dados.indexOf(QStringLiteral("cupom.pdf")), -1);
  // Empties the list again so that this server's certificate does not carry over to tests run
  // later in the same process.
  quorvi::internal::DefineCertificadosEmail({});
}

}  // namespace
