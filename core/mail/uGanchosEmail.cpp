#include "uGanchosEmail.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QMetaObject>

#include "Mensagens.h"
#include "VURuMail.h"
#include "uCaminhos.h"

QString ArquivoLogEmail() {
  return CaminhoPrograma(QStringLiteral("Log\\Email_") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy")) +
                         QStringLiteral(".log"));
}

namespace {

void RegistraFalhaEmail(const QString& assunto, const QString& erro) {
  try {
    CriaPastaPrograma(QStringLiteral("Log"));
    QFile f(ArquivoLogEmail());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) return;
    QString linha = erro;
    linha.replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
    f.write((QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral("  ") +
             assunto + QStringLiteral(": ") + linha + QStringLiteral("\r\n"))
                .toUtf8());
  } catch (...) {
    // A log that cannot be written does not hide the failure: the box follows.
  }
}

}  // namespace

void InstalaGanchosEmail() {
  // The worker waits until the task has run; the task itself never lets an
  // exception into the event loop.
  DefinirDespachanteMail([](std::function<void()> tarefa) {
    if (QCoreApplication* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(app, std::move(tarefa), Qt::QueuedConnection);
    else
      tarefa();
  });
  DefinirFalhaEnvioMail([](TVURuMail* mail, const std::string& mensagem) {
    const QString assunto = QString::fromStdString(mail ? mail->Subject : std::string());
    const QString erro = QString::fromStdString(mensagem);
    RegistraFalhaEmail(assunto, erro);
    MostraErro(QStringLiteral("O e-mail \"") + assunto + QStringLiteral("\" não foi enviado.\n") + erro);
  });
}
