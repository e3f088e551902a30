#pragma once
// The local SMTP server of the e-mail tests (servidor_smtp.py, started by
// SMTPTeste.h) for the tests of the Qt programs: the same server, with what it
// received in Qt's types.

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "SMTPTeste.h"

namespace teste_smtp {

struct MensagemRecebida {
  QString de;
  QStringList para;
  QString dados;  // headers and body as sent
  bool tls = false;
};

class ServidorSMTP {
 public:
  // `modo` "starttls" or "tls"; `porta` 0 for a free one. Throws when the server
  // cannot listen there.
  ServidorSMTP(const std::string& modo, const std::string& host, int porta, const std::string& usuario,
               const std::string& senha)
      : servidor_(modo, host, porta, usuario, senha) {}

  int Porta() const { return servidor_.Porta(); }
  QString Host() const { return QString::fromStdString(servidor_.Host()); }
  QString Certificado() const { return QString::fromStdString(servidor_.Certificado()); }

  std::vector<MensagemRecebida> Recebidas() const {
    std::vector<MensagemRecebida> r;
    for (const Recebida& o : servidor_.Recebidas()) {
      MensagemRecebida m;
      m.de = QString::fromStdString(o.de);
      for (const auto& p : o.para) m.para << QString::fromStdString(p);
      m.dados = QString::fromStdString(o.dados);
      m.tls = o.tls;
      r.push_back(m);
    }
    return r;
  }

 private:
  Servidor servidor_;
};

}  // namespace teste_smtp
