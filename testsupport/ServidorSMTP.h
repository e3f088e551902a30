#pragma once
// The local SMTP server of the e-mail tests (servidor_smtp.py beside it) on a
// loopback address, with a certificate for that address that the test makes with
// openssl. Stopped, by its own pid, when the object goes.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <stdexcept>
#include <string>
#include <vector>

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
               const std::string& senha) : host_(host) {
    if (!pasta_.isValid()) throw std::runtime_error("pasta temporária");
    cert_ = pasta_.filePath("cert.pem").toStdString();
    const std::string chave = pasta_.filePath("key.pem").toStdString();
    log_ = pasta_.filePath("log.jsonl").toStdString();
    if (!Roda({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", chave, "-out", cert_, "-days",
               "2", "-subj", "/CN=" + host, "-addext", "subjectAltName=IP:" + host}))
      throw std::runtime_error("openssl req falhou");
    const std::vector<std::string> args = {"python3",   std::string(QUORVI_SERVIDOR_SMTP),
                                           modo,        host,
                                           std::to_string(porta), cert_,
                                           chave,       log_,
                                           usuario,     senha};
    int p[2];
    if (pipe(p) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(p[1], 1);
      close(p[0]);
      close(p[1]);
      std::vector<char*> v;
      for (const auto& a : args) v.push_back(const_cast<char*>(a.c_str()));
      v.push_back(nullptr);
      execvp(v[0], v.data());
      _exit(127);
    }
    close(p[1]);
    std::string linha;
    char c;
    while (read(p[0], &c, 1) == 1 && c != '\n') linha.push_back(c);
    close(p[0]);
    porta_ = std::atoi(linha.c_str());
    if (porta_ <= 0) throw std::runtime_error("servidor SMTP de teste não iniciou");
  }
  ~ServidorSMTP() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  ServidorSMTP(const ServidorSMTP&) = delete;
  ServidorSMTP& operator=(const ServidorSMTP&) = delete;

  int Porta() const { return porta_; }
  QString Host() const { return QString::fromStdString(host_); }
  QString Certificado() const { return QString::fromStdString(cert_); }

  std::vector<MensagemRecebida> Recebidas() const {
    std::vector<MensagemRecebida> r;
    QFile f(QString::fromStdString(log_));
    if (!f.open(QIODevice::ReadOnly)) return r;
    for (const QByteArray& linha : f.readAll().split('\n')) {
      if (linha.isEmpty()) continue;
      const QJsonObject o = QJsonDocument::fromJson(linha).object();
      MensagemRecebida m;
      m.de = o.value("from").toString();
      for (const auto& v : o.value("rcpt").toArray()) m.para << v.toString();
      m.dados = o.value("data").toString();
      m.tls = o.value("tls").toBool();
      r.push_back(m);
    }
    return r;
  }

 private:
  static bool Roda(const std::vector<std::string>& args) {
    pid_t pid = fork();
    if (pid == 0) {
      int nulo = open("/dev/null", O_WRONLY);
      dup2(nulo, 1);
      dup2(nulo, 2);
      std::vector<char*> v;
      for (const auto& a : args) v.push_back(const_cast<char*>(a.c_str()));
      v.push_back(nullptr);
      execvp(v[0], v.data());
      _exit(127);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) && WEXITSTATUS(st) == 0;
  }

  QTemporaryDir pasta_;
  std::string host_, cert_, log_;
  pid_t pid_ = -1;
  int porta_ = 0;
};

}  // namespace teste_smtp
