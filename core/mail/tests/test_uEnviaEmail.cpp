// E-mail sending against a local SMTP server on loopback: STARTTLS on 587 and TLS
// from the first byte elsewhere, the recipients, the attachments, a refused login,
// an untrusted certificate, and the background thread of the closing report.
#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>

#include "GravadorMensagens.h"
#include "ServidorSMTP.h"
#include "uEnviaEmail.h"
#include "uEnvioEmailThread.h"
#include "uMenu.h"

namespace {

using teste_smtp::ServidorSMTP;

// A loopback address of its own, so port 587 does not meet another test's server.
std::string EnderecoLoopbackAleatorio() {
  auto* g = QRandomGenerator::global();
  return "127." + std::to_string(g->bounded(1, 255)) + "." + std::to_string(g->bounded(0, 256)) + "." +
         std::to_string(g->bounded(2, 255));
}

class Email : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(pasta.isValid()); }
  void TearDown() override {
    quorvi::internal::DefineCertificadosEmail({});
    SessaoAtual = Projeto{};
  }
  TContaEmail Conta(const ServidorSMTP& s, const QString& senha = "segredo") {
    quorvi::internal::DefineCertificadosEmail(s.Certificado());
    return TContaEmail{s.Host(), s.Porta(), QStringLiteral("caixa@restaurante.test"), senha};
  }
  QString Arquivo(const QString& nome, const QByteArray& conteudo) {
    const QString caminho = pasta.filePath(nome);
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    return caminho;
  }
  QTemporaryDir pasta;
  GravadorMensagens msgs;
};

TEST_F(Email, SendsOverStartTlsOn587AndOverTlsFromTheFirstByteElsewhere) {
  struct Caso {
    const char* modo;
    bool porta587;
  } casos[] = {{"starttls", true}, {"tls", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.modo);
    std::unique_ptr<ServidorSMTP> s;
    try {
      s = std::make_unique<ServidorSMTP>(c.modo, c.porta587 ? EnderecoLoopbackAleatorio() : "127.0.0.1",
                                         c.porta587 ? 587 : 0, "caixa@restaurante.test", "segredo");
    } catch (const std::exception& e) {
      GTEST_SKIP() << "no SMTP server on 587: " << e.what();
    }
    msgs.mensagens.clear();
    const QString anexo = Arquivo("Caixa.pdf", "%PDF-1.4 relatorio");
    const bool ok = EnviaEmail(Conta(*s), "quorvi", " gerente@casa.test , ,socio@casa.test ,", "Fechamento de caixa",
                               "Casa - Fechamento de caixa (mensagem automática)",
                               {anexo, pasta.filePath("nao-existe.pdf")}, true);
    EXPECT_TRUE(ok);
    EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Mensagem enviada com sucesso!"});
    const auto recebidas = s->Recebidas();
    ASSERT_EQ(recebidas.size(), 1u);
    const auto& m = recebidas[0];
    EXPECT_TRUE(m.tls);
    EXPECT_EQ(m.de, "<caixa@restaurante.test>");
    EXPECT_EQ(m.para, QStringList({"<gerente@casa.test>", "<socio@casa.test>"}));
    EXPECT_TRUE(m.dados.contains("From: quorvi <caixa@restaurante.test>\r\n"));
    EXPECT_TRUE(m.dados.contains("Reply-To: <caixa@restaurante.test>\r\n"));
    EXPECT_TRUE(m.dados.contains("Subject: Fechamento de caixa\r\n"));
    EXPECT_TRUE(m.dados.contains("Content-Type: text/plain; charset=iso-8859-1"));
    EXPECT_TRUE(m.dados.contains("autom=E1tica"));  // the body in Latin-1, quoted-printable
    EXPECT_EQ(m.dados.count("filename="), 1);       // the missing file was skipped
    EXPECT_TRUE(m.dados.contains("filename=\"Caixa.pdf\""));
    EXPECT_TRUE(m.dados.contains(QString::fromLatin1(QByteArray("%PDF-1.4 relatorio").toBase64())));
  }
}

TEST_F(Email, ARefusedLoginSendsNothingAndShowsItsWarningOnlyWhenAsked) {
  ServidorSMTP s("tls", "127.0.0.1", 0, "caixa@restaurante.test", "segredo");
  EXPECT_FALSE(EnviaEmail(Conta(s, "errada"), "quorvi", "a@b.test", "x", "y", {}, false));
  EXPECT_TRUE(msgs.mensagens.empty());

  EXPECT_FALSE(EnviaEmail(Conta(s, "errada"), "quorvi", "a@b.test", "x", "y", {}, true));
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_TRUE(msgs.mensagens[0].texto.startsWith("Erro na conexão ou autenticação: "));
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Aviso);
  EXPECT_EQ(msgs.mensagens[0].titulo, "Atenção");
  EXPECT_TRUE(s.Recebidas().empty());
}

TEST_F(Email, AServerWhoseCertificateIsNotTrustedGetsNeitherThePasswordNorTheMessage) {
  ServidorSMTP s("tls", "127.0.0.1", 0, "caixa@restaurante.test", "segredo");
  TContaEmail conta = Conta(s);
  quorvi::internal::DefineCertificadosEmail({});  // only the system's authorities
  EXPECT_FALSE(EnviaEmail(conta, "quorvi", "a@b.test", "x", "y", {}, true));
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_TRUE(msgs.mensagens[0].texto.startsWith("Erro na conexão ou autenticação: "));
  EXPECT_TRUE(s.Recebidas().empty());
}

TEST_F(Email, TheThreadSendsWithTheAccountItCopiedAndDeletesTheAttachmentWhateverHappened) {
  ServidorSMTP s("tls", "127.0.0.1", 0, "caixa@restaurante.test", "segredo");
  const TContaEmail conta = Conta(s);
  struct Caso {
    const char* senha;
    bool deleta;
    bool enviado;
  } casos[] = {{"segredo", true, true}, {"errada", true, false}, {"segredo", false, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.senha) + (c.deleta ? " deleta" : " mantém"));
    SessaoAtual.MailHost = conta.Host;
    SessaoAtual.MailPort = conta.Porta;
    SessaoAtual.MailUsername = conta.Usuario;
    SessaoAtual.MailPassword = c.senha;
    const QString pdf = Arquivo("Caixa16-12-2026(cod-7).pdf", "%PDF");
    auto t = std::make_unique<TEnvioEmailThread>("quorvi", "a@b.test,c@d.test", "Fechamento de caixa", "corpo", pdf,
                                                 c.deleta, true);
    // A login that changes the session after the thread was made changes nothing.
    SessaoAtual.MailPassword = "outra";
    SessaoAtual.MailHost = "0.0.0.0";
    t->start();
    ASSERT_TRUE(t->wait(60000));
    EXPECT_EQ(t->Enviado(), c.enviado);
    EXPECT_EQ(QFile::exists(pdf), !c.deleta);
    QFile::remove(pdf);
  }
  EXPECT_TRUE(msgs.mensagens.empty());
  const auto recebidas = s.Recebidas();
  ASSERT_EQ(recebidas.size(), 2u);
  EXPECT_EQ(recebidas[0].para, QStringList({"<a@b.test>", "<c@d.test>"}));
}

}  // namespace
