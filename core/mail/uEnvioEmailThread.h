#pragma once
// One e-mail sent in the background (the report of a cash closing): the thread
// sends it once, without showing anything, and then deletes the attachment when
// asked to, whether or not the sending worked.
//
// Everything it sends, the SMTP account included, is copied when the thread object
// is created on the user-interface thread; the thread never reads the session.
// A thread created running frees itself when it ends (nobody waits for it); one
// created suspended belongs to its creator, who starts, waits for and frees it.

#include <QString>
#include <QThread>

#include "uEnviaEmail.h"

class TEnvioEmailThread : public QThread {
  Q_OBJECT

 public:
  TEnvioEmailThread(const QString& remetente, const QString& destino, const QString& assunto,
                    const QString& mensagem, const QString& anexo, bool deletaanexo, bool CreateSuspended);

  // Whether the last run sent the message (for tests; the closing never looks).
  bool Enviado() const { return enviado_; }

 protected:
  void run() override;  // Execute

 private:
  const QString remetente;
  const QString destino;
  const QString assunto;
  const QString mensagem;
  const QString anexo;
  const bool deletaanexo;
  const TContaEmail conta_;
  bool enviado_ = false;
};
