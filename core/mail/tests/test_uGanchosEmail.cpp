// The program's hooks of the e-mail component: a background send's events on
// the user-interface thread, and a failure nobody handled logged and shown.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>

#include "GravadorMensagens.h"
#include "VURuMail.h"
#include "uCaminhos.h"
#include "uGanchosEmail.h"

namespace {

TEST(GanchosEmail, AFailedBackgroundSendIsLoggedAndShownOnTheUserInterfaceThread) {
  QTemporaryDir pasta;
  ASSERT_TRUE(pasta.isValid());
  quorvi::internal::DefinePastaPrograma(pasta.path());
  GravadorMensagens msgs;
  InstalaGanchosEmail();

  TVURuMail mail;  // no server set: the send fails at its first step
  mail.Subject = "Fechamento de caixa";
  mail.AddAddress("gerente@casa.test");
  mail.AltBody().Add("corpo");
  std::atomic<int> eventos{0}, foraDaInterface{0};
  mail.OnMailProcess = [&](TVURuMail*, TMailStatus) {
    ++eventos;
    if (QThread::currentThread() != QCoreApplication::instance()->thread()) ++foraDaInterface;
  };
  mail.Send(true);
  QElapsedTimer t;
  t.start();
  while (msgs.mensagens.empty() && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  quorvi::internal::AguardarEnviosMail();  // the box was the send's last event

  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto,
            "O e-mail \"Fechamento de caixa\" não foi enviado.\nSMTP Error: Server not informed");
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Erro);
  EXPECT_GT(eventos.load(), 0);
  EXPECT_EQ(foraDaInterface.load(), 0);
  QFile log(ArquivoLogEmail());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(log.readAll()).endsWith("  Fechamento de caixa: SMTP Error: Server not informed\r\n"));
  // The component's own message is still there for another try.
  EXPECT_EQ(mail.Subject, "Fechamento de caixa");

  DefinirDespachanteMail(nullptr);
  DefinirFalhaEnvioMail(nullptr);
  quorvi::internal::DefinePastaPrograma({});
}

}  // namespace
