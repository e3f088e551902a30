#include "uEnvioEmailThread.h"

#include <QFile>
#include <QFileInfo>

#include <exception>

TEnvioEmailThread::TEnvioEmailThread(const QString& remetente_, const QString& destino_,
                                     const QString& assunto_, const QString& mensagem_,
                                     const QString& anexo_, bool deletaanexo_, bool CreateSuspended)
    : remetente(remetente_),
      destino(destino_),
      assunto(assunto_),
      mensagem(mensagem_),
      anexo(anexo_),
      deletaanexo(deletaanexo_),
      conta_(ContaEmailSessao()) {
  if (!CreateSuspended) {
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    start();
  }
}

void TEnvioEmailThread::run() {
  try {
    enviado_ = EnviaEmail(conta_, remetente, destino, assunto, mensagem, QStringList{anexo}, false);
  } catch (const std::exception&) {
    // Nobody is there to tell: the operator learns nothing of a failed e-mail.
    enviado_ = false;
  }
  if (deletaanexo && QFileInfo::exists(anexo)) QFile::remove(anexo);
}
