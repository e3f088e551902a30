#pragma once
// A scripted local web server for the tests of web clients (servidor_http.py beside
// this file):
// started on a free port of 127.0.0.1, optionally with TLS and a certificate the
// test makes with openssl, stopped (by its own pid) when the object goes.

#include <fcntl.h>
#include <signal.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace teste {

inline std::string Python() { return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3"; }

// Runs a program and waits; true when it ended with status 0.
inline bool Rodar(const std::vector<std::string>& args) {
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

inline std::string PastaTemporaria() {
  std::string modelo = (std::filesystem::temp_directory_path() / "quorvi-web-XXXXXX").string();
  if (!mkdtemp(modelo.data())) throw std::runtime_error("mkdtemp");
  return modelo;
}

struct Requisicao {
  std::string metodo, caminho, corpo;
  std::string sujeitoCliente;  // subject of the client's TLS certificate, "" without one
  int conexao = 0;              // the connection it came on, counted from 1 (with TLS, the handshake)
  bool sessaoRetomada = false;  // that handshake resumed an earlier TLS session
  std::vector<std::pair<std::string, std::string>> cabecalhos;
  std::string Cabecalho(const std::string& nome) const {
    for (const auto& [k, v] : cabecalhos)
      if (strcasecmp(k.c_str(), nome.c_str()) == 0) return v;
    return "";
  }
};

// One answer of a route.
inline nlohmann::json Resposta(int status, const std::string& corpo,
                               std::vector<std::pair<std::string, std::string>> cabecalhos = {},
                               const std::string& razao = "") {
  nlohmann::json r = {{"status", status}, {"headers", nlohmann::json::array()}};
  std::string hexa;
  static const char* h = "0123456789abcdef";
  for (unsigned char c : corpo) {
    hexa.push_back(h[c >> 4]);
    hexa.push_back(h[c & 15]);
  }
  r["body_hex"] = hexa;  // bytes as given (ANSI pages stay ANSI)
  for (auto& [k, v] : cabecalhos) r["headers"].push_back({k, v});
  if (!razao.empty()) r["reason"] = razao;
  return r;
}

// The TLS side of a server given by the test: its certificate and key (PEM) and,
// when set, the authority whose client certificate every connection must show.
struct TLSServidor {
  std::string certificado, chave, caCliente;
};

class Servidor {
 public:
  // Rotas: array of {"method", "path", ["query"], "responses": [...]}. With Https
  // the server shows a self-made certificate for 127.0.0.1 (Certificado()).
  explicit Servidor(const nlohmann::json& Rotas, bool Https = false) : fPasta(PastaTemporaria()) {
    TLSServidor tls;
    if (Https) {
      tls.certificado = fPasta + "/cert.pem";
      tls.chave = fPasta + "/key.pem";
      if (!Rodar({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", tls.chave, "-out",
                  tls.certificado, "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
                  "subjectAltName=IP:127.0.0.1,DNS:localhost"}))
        throw std::runtime_error("openssl req falhou");
    }
    Iniciar(Rotas, tls);
  }
  // Memoria: the server's "remember" list and "seen_file" (servidor_http.py),
  // an object with either: what answers may state of earlier requests.
  Servidor(const nlohmann::json& Rotas, const TLSServidor& TLS, const nlohmann::json& Memoria = nullptr)
      : fPasta(PastaTemporaria()) {
    Iniciar(Rotas, TLS, Memoria);
  }
  ~Servidor() {
    if (fPid > 0) {
      kill(fPid, SIGTERM);
      waitpid(fPid, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(fPasta, ec);
  }
  Servidor(const Servidor&) = delete;
  Servidor& operator=(const Servidor&) = delete;

  int Porta() const { return fPorta; }
  std::string Base() const { return (fCert.empty() ? "http://127.0.0.1:" : "https://127.0.0.1:") + std::to_string(fPorta); }
  const std::string& Certificado() const { return fCert; }
  const std::string& Pasta() const { return fPasta; }

  std::vector<Requisicao> Requisicoes() const {
    std::vector<Requisicao> r;
    std::ifstream f(fLog);
    std::string linha;
    while (std::getline(f, linha)) {
      if (linha.empty()) continue;
      auto j = nlohmann::json::parse(linha);
      Requisicao q;
      q.metodo = j["method"];
      q.caminho = j["path"];
      const std::string hexa = j["body_hex"];
      for (std::size_t i = 0; i + 1 < hexa.size(); i += 2)
        q.corpo.push_back(static_cast<char>(std::stoi(hexa.substr(i, 2), nullptr, 16)));
      for (auto& h : j["headers"]) q.cabecalhos.emplace_back(h[0], h[1]);
      q.sujeitoCliente = j.value("client_subject", "");
      q.conexao = j.value("connection", 0);
      q.sessaoRetomada = j.value("session_reused", false);
      r.push_back(std::move(q));
    }
    return r;
  }

 private:
  void Iniciar(const nlohmann::json& Rotas, const TLSServidor& tls, const nlohmann::json& Memoria = nullptr) {
    const std::string rotas = fPasta + "/rotas.json";
    nlohmann::json config = Memoria.is_object() ? Memoria : nlohmann::json::object();
    config["routes"] = Rotas;
    std::ofstream(rotas) << config.dump();
    fLog = fPasta + "/log.jsonl";
    std::ofstream(fLog).flush();
    std::vector<std::string> args = {Python(), std::string(QUORVI_SERVIDOR_HTTP), rotas, fLog};
    if (!tls.certificado.empty()) {
      fCert = tls.certificado;
      args.push_back(tls.certificado);
      args.push_back(tls.chave);
      if (!tls.caCliente.empty()) args.push_back(tls.caCliente);
    }
    int p[2];
    if (pipe(p) != 0) throw std::runtime_error("pipe");
    fPid = fork();
    if (fPid == 0) {
      dup2(p[1], 1);
      close(p[0]);
      close(p[1]);
      std::vector<char*> v;
      for (auto& a : args) v.push_back(a.data());
      v.push_back(nullptr);
      execvp(v[0], v.data());
      _exit(127);
    }
    close(p[1]);
    std::string linha;
    char c;
    while (read(p[0], &c, 1) == 1 && c != '\n') linha.push_back(c);
    close(p[0]);
    fPorta = std::atoi(linha.c_str());
    if (fPorta <= 0) throw std::runtime_error("servidor de teste não iniciou");
  }

  std::string fPasta, fLog, fCert;
  pid_t fPid = -1;
  int fPorta = 0;
};

}  // namespace teste
