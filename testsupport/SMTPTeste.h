#pragma once
// The local SMTP server of the e-mail tests (servidor_smtp.py beside it) on a
// loopback address, with a certificate for that address that the test makes with
// openssl; plain C++, for the component library's tests (ServidorSMTP.h gives
// the same server to the Qt programs' tests). Stopped, by its own pid, when the
// object goes.

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace teste_smtp {

// What the server does besides the plain exchange of its mode.
struct Opcoes {
  bool dsn = false;   // announces DSN
  bool size = false;  // announces SIZE
  // "STEP[/address]:TIMES:REPLY" (servidor_smtp.py): the first TIMES commands of
  // that step ("*": all of them) get REPLY instead of the normal answer.
  std::vector<std::string> recusas;
};

struct Recebida {
  std::string de;                 // "<address>" of MAIL FROM
  std::vector<std::string> para;  // "<address>" of each RCPT TO
  std::vector<std::string> parametrosDe;
  std::vector<std::vector<std::string>> parametrosPara;
  std::string dados;  // headers and body as sent (dot-stuffing undone)
  bool tls = false;
};

// One command line as the server read it, and whether TLS was on by then.
struct Comando {
  std::string linha;
  bool tls = false;
};

// The system's interpreter when there is one: a wrapper found first on the
// path (a version manager's shim) costs a second at every start.
inline std::string Python() { return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3"; }

class Servidor {
 public:
  // `modo` "starttls", "tls" or "plain"; `porta` 0 for a free one. Throws when
  // the server cannot listen there.
  Servidor(const std::string& modo, const std::string& host, int porta, const std::string& usuario,
           const std::string& senha, const Opcoes& opcoes = {})
      : host_(host) {
    std::string modelo = (std::filesystem::temp_directory_path() / "quorvi-smtp-XXXXXX").string();
    if (!mkdtemp(modelo.data())) throw std::runtime_error("mkdtemp");
    pasta_ = modelo;
    cert_ = pasta_ + "/cert.pem";
    const std::string chave = pasta_ + "/key.pem";
    log_ = pasta_ + "/log.jsonl";
    // An elliptic-curve key: made in milliseconds, where RSA takes a good part
    // of a second per server.
    if (!Roda({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
               "-keyout", chave, "-out", cert_, "-days", "2", "-subj", "/CN=" + host, "-addext",
               "subjectAltName=IP:" + host}))
      throw std::runtime_error("openssl req falhou");
    std::vector<std::string> args = {Python(), std::string(QUORVI_SERVIDOR_SMTP), modo, host, std::to_string(porta),
                                     cert_,     chave,  log_,  usuario, senha};
    if (opcoes.dsn) args.push_back("--dsn");
    if (opcoes.size) args.push_back("--size");
    for (const auto& r : opcoes.recusas) args.push_back("--recusa=" + r);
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
  ~Servidor() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(pasta_, ec);
  }
  Servidor(const Servidor&) = delete;
  Servidor& operator=(const Servidor&) = delete;

  int Porta() const { return porta_; }
  const std::string& Host() const { return host_; }
  const std::string& Certificado() const { return cert_; }

  std::vector<Recebida> Recebidas() const {
    std::vector<Recebida> r;
    for (const auto& o : Linhas(log_)) {
      Recebida m;
      m.de = o.value("from", "");
      m.para = o.value("rcpt", std::vector<std::string>{});
      m.parametrosDe = o.value("from_params", std::vector<std::string>{});
      m.parametrosPara = o.value("rcpt_params", std::vector<std::vector<std::string>>{});
      m.dados = o.value("data", "");
      m.tls = o.value("tls", false);
      r.push_back(std::move(m));
    }
    return r;
  }

  // Replaces the refusals from the next command on, their counts started
  // again ("STEP[/address]:TIMES:REPLY" each, as in Opcoes).
  void Recusar(const std::vector<std::string>& recusas) {
    const std::string tmp = log_ + ".recusas.tmp";
    {
      std::ofstream f(tmp, std::ios::trunc);
      f << "# " << ++geracao_ << "\n";  // a new text even for the same refusals
      for (const auto& r : recusas) f << r << "\n";
    }
    std::filesystem::rename(tmp, log_ + ".recusas");
  }

  std::vector<Comando> Comandos() const {
    std::vector<Comando> r;
    for (const auto& o : Linhas(log_ + ".cmd")) r.push_back({o.value("line", ""), o.value("tls", false)});
    return r;
  }

 private:
  static std::vector<nlohmann::json> Linhas(const std::string& arquivo) {
    std::vector<nlohmann::json> r;
    std::ifstream f(arquivo);
    std::string linha;
    while (std::getline(f, linha))
      if (!linha.empty()) r.push_back(nlohmann::json::parse(linha));
    return r;
  }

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

  std::string pasta_, host_, cert_, log_;
  pid_t pid_ = -1;
  int porta_ = 0;
  int geracao_ = 0;
};

}  // namespace teste_smtp
