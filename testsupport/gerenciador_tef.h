#pragma once
// The fake payment manager of the TEF tests (gerenciador_tef.py beside this
// file), started over a temporary folder with a script of answers and stopped
// (by its own pid) when the object goes. Every request it took is in its log.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace teste {

struct RequisicaoTEF {
  std::string header, id;
  nlohmann::json campos;
};

// The exchange files a manager reads and writes (absolute paths).
struct ArquivosTEF {
  std::string req, temp, resp, sts;
};

class GerenciadorTEF {
 public:
  GerenciadorTEF(const std::string& Pasta, const nlohmann::json& Roteiro) : fPasta(Pasta) {
    fArq = {fPasta + "/req/intpos.001", fPasta + "/req/intpos.tmp", fPasta + "/resp/intpos.001",
            fPasta + "/resp/intpos.sts"};
    std::ofstream(fPasta + "/roteiro.json") << Roteiro.dump();
    Iniciar();
  }
  // A manager of other file names (their folders are created).
  // Script: another fake of the same command line (the Banese client).
  GerenciadorTEF(const std::string& Pasta, const nlohmann::json& Roteiro, ArquivosTEF Arquivos,
                 const char* Script = QUORVI_GERENCIADOR_TEF)
      : fPasta(Pasta), fArq(std::move(Arquivos)), fScript(Script) {
    std::ofstream(fPasta + "/roteiro.json") << Roteiro.dump();
    Iniciar();
  }
  ~GerenciadorTEF() { Parar(); }
  GerenciadorTEF(const GerenciadorTEF&) = delete;
  GerenciadorTEF& operator=(const GerenciadorTEF&) = delete;

  std::string ArqReq() const { return fArq.req; }
  std::string ArqTemp() const { return fArq.temp; }
  std::string ArqResp() const { return fArq.resp; }
  std::string ArqSTS() const { return fArq.sts; }

  // A new script for the requests to come (the manager restarted with it).
  void Roteiro(const nlohmann::json& R) {
    Parar();
    std::ofstream(fPasta + "/roteiro.json") << R.dump();
    Iniciar();
  }
  void Parar() {
    if (fPid > 0) {
      kill(fPid, SIGTERM);
      waitpid(fPid, nullptr, 0);
      fPid = -1;
    }
  }
  // True when the manager's process has ended by itself (a scripted crash).
  bool Terminou() {
    if (fPid <= 0) return true;
    int st = 0;
    if (waitpid(fPid, &st, WNOHANG) == fPid) {
      fPid = -1;
      return true;
    }
    return false;
  }

  std::vector<RequisicaoTEF> Requisicoes() const {
    std::vector<RequisicaoTEF> r;
    std::ifstream f(fPasta + "/log.jsonl");
    std::string linha;
    while (std::getline(f, linha)) {
      if (linha.empty()) continue;
      auto j = nlohmann::json::parse(linha);
      r.push_back({j["header"], j["id"], j["campos"]});
    }
    return r;
  }
  // The headers taken, ATV left out, in order ("CRT CNF NCN").
  std::string Headers() const {
    std::string s;
    for (const auto& q : Requisicoes())
      if (q.header != "ATV") s += (s.empty() ? "" : " ") + q.header;
    return s;
  }

 private:
  void Iniciar() {
    for (const std::string* f : {&fArq.req, &fArq.temp, &fArq.resp, &fArq.sts})
      std::filesystem::create_directories(std::filesystem::path(*f).parent_path());
    fPid = fork();
    if (fPid == 0) {
      // The system interpreter: a version manager's shim on PATH may not answer.
      const char* py = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
      execlp(py, py, fScript, ArqReq().c_str(), ArqSTS().c_str(), ArqResp().c_str(),
             (fPasta + "/roteiro.json").c_str(), (fPasta + "/log.jsonl").c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (fPid < 0) throw std::runtime_error("fork");
  }

  std::string fPasta;
  ArquivosTEF fArq;
  const char* fScript = QUORVI_GERENCIADOR_TEF;
  pid_t fPid = -1;
};

// The fake TicketCar manager (gerenciador_ticketcar.py): no process of its own
// until the back end starts its program, a script made here that runs the fake
// over this folder's files and script of answers.
class GerenciadorTicketCar {
 public:
  explicit GerenciadorTicketCar(const std::string& Pasta, const nlohmann::json& Roteiro = nlohmann::json::array())
      : fPasta(Pasta) {
    for (const char* p : {"/TCS/TX", "/TCS/RX"}) std::filesystem::create_directories(fPasta + p);
    SetRoteiro(Roteiro);
    const char* py = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    std::ofstream(Programa()) << "#!/bin/sh\nexec " << py << " " << QUORVI_GERENCIADOR_TICKETCAR << " "
                              << fPasta << "/ticketcar.json \"$@\"\n";
    chmod(Programa().c_str(), 0755);
  }
  void SetRoteiro(const nlohmann::json& Roteiro) {
    nlohmann::json c = {{"req", ArqReq()}, {"sts", ArqSTS()}, {"resp", ArqResp()}, {"log", fPasta + "/log.jsonl"},
                        {"roteiro", Roteiro}};
    std::ofstream(fPasta + "/ticketcar.json") << c.dump();
  }
  std::string Programa() const { return fPasta + "/TCS/tcs"; }
  std::string ArqTemp() const { return fPasta + "/TCS/TX/INTTCS.tmp"; }
  std::string ArqReq() const { return fPasta + "/TCS/TX/INTTCS.001"; }
  std::string ArqSTS() const { return fPasta + "/TCS/RX/INTTCS.RET"; }
  std::string ArqResp() const { return fPasta + "/TCS/RX/INTTCS.001"; }
  std::vector<RequisicaoTEF> Requisicoes() const {
    std::vector<RequisicaoTEF> r;
    std::ifstream f(fPasta + "/log.jsonl");
    std::string linha;
    while (std::getline(f, linha))
      if (!linha.empty()) {
        auto j = nlohmann::json::parse(linha);
        r.push_back({j["header"], j["id"], j["campos"]});
      }
    return r;
  }

 private:
  std::string fPasta;
};

}  // namespace teste
