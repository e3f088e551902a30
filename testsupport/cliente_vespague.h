#pragma once
// The fake V&SPague client of the TEF tests (cliente_vespague.py beside this
// file): a TCP server on 127.0.0.1 driven by a script, started over a folder
// and stopped (by its own pid) when the object goes. Every frame it received is
// in its log, in order, with the connection it came on.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "VURuTEFDVeSPague.h"

namespace teste {

struct QuadroVeSPague {
  int conexao = 0;
  std::vector<std::pair<std::string, std::string>> campos;
  std::string bruto;
  std::string Valor(const std::string& nome) const {
    for (const auto& c : campos)
      if (c.first == nome) return c.second;
    return {};
  }
  bool Tem(const std::string& nome) const {
    for (const auto& c : campos)
      if (c.first == nome) return true;
    return false;
  }
  // "iniciar", "executar", ... or "coleta".
  std::string Tipo() const { return Tem("automacao_coleta_sequencial") ? "coleta" : Valor("servico"); }
};

class ClienteVeSPague {
 public:
  // The script file, the log and the port file go into Pasta.
  ClienteVeSPague(const std::string& Pasta, const nlohmann::json& Roteiro, bool Iniciar = true) : fPasta(Pasta) {
    std::ofstream(ArqRoteiro()) << Roteiro.dump();
    // A new client: a new log and a new port.
    std::filesystem::remove(ArqLog());
    std::filesystem::remove(ArqPorta());
    if (Iniciar) Comecar();
  }
  ~ClienteVeSPague() { Parar(); }
  ClienteVeSPague(const ClienteVeSPague&) = delete;
  ClienteVeSPague& operator=(const ClienteVeSPague&) = delete;

  std::string ArqRoteiro() const { return fPasta + "/vespague-roteiro.json"; }
  std::string ArqLog() const { return fPasta + "/vespague-log.jsonl"; }
  std::string ArqPorta() const { return fPasta + "/vespague-porta"; }
  static std::string Programa() { return QUORVI_CLIENTE_VESPAGUE; }
  // What the program takes when someone else starts it (the back end's own
  // start of its client), on a given port.
  std::string Parametros(int NaPorta) const {
    return ArqRoteiro() + " " + ArqLog() + " " + ArqPorta() + " " + std::to_string(NaPorta);
  }

  // Waits for the port file of a server started here or by someone else.
  bool AguardarPorta(int LimiteMs = 5000) {
    const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(LimiteMs);
    for (bool primeira = true; primeira || std::chrono::steady_clock::now() < fim; primeira = false) {
      std::ifstream f(ArqPorta());
      int porta = 0, pid = 0;
      if (f >> porta >> pid) {
        fPorta = porta;
        if (fPid <= 0) fPidAlheio = pid;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  int Porta() const { return fPorta; }

  std::vector<nlohmann::json> Log() const {
    std::vector<nlohmann::json> r;
    std::ifstream f(ArqLog());
    std::string linha;
    while (std::getline(f, linha))
      if (!linha.empty()) r.push_back(nlohmann::json::parse(linha));
    return r;
  }
  std::vector<QuadroVeSPague> Quadros() const {
    std::vector<QuadroVeSPague> r;
    for (const auto& j : Log()) {
      if (!j.contains("campos")) continue;
      QuadroVeSPague q;
      q.conexao = j["conexao"];
      for (const auto& c : j["campos"]) q.campos.emplace_back(c[0], c[1]);
      q.bruto = j["bruto"];
      r.push_back(std::move(q));
    }
    return r;
  }
  // The kinds of the frames received, joined by blanks ("iniciar finalizar ...").
  std::string Tipos() const {
    std::string s;
    for (const auto& q : Quadros()) s += (s.empty() ? "" : " ") + q.Tipo();
    return s;
  }
  int Eventos(const std::string& Evento) const {
    int n = 0;
    for (const auto& j : Log()) n += j.contains("evento") && j["evento"] == Evento;
    return n;
  }
  // Waits until the server has logged the event so many times.
  bool AguardarEvento(const std::string& Evento, int Vezes = 1, int LimiteMs = 5000) const {
    const auto fim = std::chrono::steady_clock::now() + std::chrono::milliseconds(LimiteMs);
    while (std::chrono::steady_clock::now() < fim) {
      if (Eventos(Evento) >= Vezes) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  void Parar() {
    // A server someone else started and nobody waited for: its pid is in the file.
    if (fPid <= 0 && fPidAlheio <= 0) AguardarPorta(0);
    if (fPid > 0) {
      kill(fPid, SIGTERM);
      waitpid(fPid, nullptr, 0);
      fPid = -1;
    }
    // A server the back end started: ours to stop, by the pid it wrote.
    if (fPidAlheio > 0) {
      kill(fPidAlheio, SIGTERM);
      fPidAlheio = -1;
    }
  }

 private:
  void Comecar() {
    fPid = fork();
    if (fPid == 0) {
      const char* py = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
      execlp(py, py, QUORVI_CLIENTE_VESPAGUE, ArqRoteiro().c_str(), ArqLog().c_str(), ArqPorta().c_str(),
             static_cast<char*>(nullptr));
      _exit(127);
    }
    if (fPid < 0) throw std::runtime_error("fork");
    if (!AguardarPorta()) throw std::runtime_error("o cliente V&SPague falso não abriu sua porta");
  }

  std::string fPasta;
  pid_t fPid = -1;
  pid_t fPidAlheio = -1;
  int fPorta = 0;
};

// The V&SPague back end set to talk to the fake client on Porta: short waits
// and pauses, its log in ArqLOG, the application named as the tests name it.
inline void LigaAoClienteVeSPague(TVURuTEFDVeSPague& vs, int Porta, const std::string& ArqLOG) {
  vs.EnderecoIP = "127.0.0.1";
  vs.Porta = std::to_string(Porta);
  vs.SetTimeOut(2000);
  vs.AutoAtivarGP = false;
  vs.PausaReconexao = 10;
  vs.PausaAtivacao = 10;
  vs.ArqLOG = ArqLOG;
  vs.Aplicacao = "Quorvi";
  vs.AplicacaoVersao = "3.0";
}

}  // namespace teste
