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
  GerenciadorTEF(const std::string& Pasta, const nlohmann::json& Roteiro, ArquivosTEF Arquivos)
      : fPasta(Pasta), fArq(std::move(Arquivos)) {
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
      execlp(py, py, QUORVI_GERENCIADOR_TEF, ArqReq().c_str(), ArqSTS().c_str(), ArqResp().c_str(),
             (fPasta + "/roteiro.json").c_str(), (fPasta + "/log.jsonl").c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (fPid < 0) throw std::runtime_error("fork");
  }

  std::string fPasta;
  ArquivosTEF fArq;
  pid_t fPid = -1;
};

}  // namespace teste
