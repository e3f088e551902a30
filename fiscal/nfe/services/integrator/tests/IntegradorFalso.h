#pragma once
// What the integrator tests share: temporary input and output folders, a fake
// MF-e integrator over them, and a clock the test drives.
//
// The fake integrator takes each request the way the real one does (a ".xml"
// in the input folder, removed once read) and writes its answer into the
// output folder as ".tmp" renamed to ".xml". It runs either on a thread of its
// own, watching the input folder with inotify and keeping every event it saw
// (so a test can tell what appeared under which name), or step by step, called
// by the test's clock at the moments the test chooses.

#include <sys/inotify.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "VURuIntegrador.h"
#include "VURuPlataforma.h"

namespace integrador_teste {

namespace fs = std::filesystem;

inline std::string LerArquivo(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void GravarArquivo(const fs::path& p, const std::string& dados) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc) << dados;
}

// An answer file of the integrator for a session.
inline std::string Resposta(std::int64_t sessao, const std::string& codigo, const std::string& corpo) {
  return "<Integrador><Identificador><Valor>" + std::to_string(sessao) +
         "</Valor></Identificador><IntegradorResposta><Codigo>" + codigo +
         "</Codigo><Valor>Processado</Valor></IntegradorResposta>" + corpo + "</Integrador>";
}

struct Pastas {
  Pastas() {
    std::string modelo = (fs::temp_directory_path() / "quorvi-integrador-XXXXXX").string();
    if (!mkdtemp(modelo.data())) throw std::runtime_error("mkdtemp");
    raiz = modelo;
    entrada = raiz / "Input";
    saida = raiz / "Output";
    backup = raiz / "Backup";
    fs::create_directories(entrada);
    fs::create_directories(saida);
  }
  ~Pastas() {
    std::error_code ec;
    fs::remove_all(raiz, ec);
  }
  std::vector<std::string> Nomes(const fs::path& pasta) const {
    std::vector<std::string> r;
    std::error_code ec;
    if (!fs::exists(pasta, ec)) return r;
    for (const auto& e : fs::directory_iterator(pasta)) r.push_back(e.path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
  }
  fs::path raiz, entrada, saida, backup;
};

// The answer the fake gives to a request: its text, or "" to leave it unanswered.
using Atendente = std::function<std::string(std::int64_t sessao, const std::string& pedido)>;

class IntegradorFalso {
 public:
  IntegradorFalso(const Pastas& p, Atendente a) : pastas_(p), atendente_(std::move(a)) {}
  ~IntegradorFalso() { Parar(); }

  // Takes every request now in the input folder and answers it.
  void Atender() {
    for (const std::string& nome : pastas_.Nomes(pastas_.entrada)) {
      if (!nome.ends_with(".xml")) continue;
      const fs::path arquivo = pastas_.entrada / nome;
      const std::string pedido = LerArquivo(arquivo);
      std::error_code ec;
      fs::remove(arquivo, ec);
      const std::int64_t sessao = Sessao(pedido);
      {
        std::lock_guard<std::mutex> g(m_);
        pedidos_.push_back({nome, pedido});
      }
      const std::string resposta = atendente_(sessao, pedido);
      if (resposta.empty()) continue;
      const fs::path tmp = pastas_.saida / ("resp-" + std::to_string(sessao) + ".tmp");
      GravarArquivo(tmp, resposta);
      fs::rename(tmp, pastas_.saida / ("resp-" + std::to_string(sessao) + ".xml"));
    }
  }

  // On a thread of its own: every inotify event of the input folder is kept,
  // and each request answered as soon as it shows as ".xml".
  void Iniciar() {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    inotify_add_watch(fd_, pastas_.entrada.c_str(), IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_FROM | IN_MOVED_TO);
    t_ = std::thread([this] {
      alignas(inotify_event) char buf[8192];
      while (!parar_) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        const ssize_t n = read(fd_, buf, sizeof buf);
        for (ssize_t i = 0; i < n;) {
          const auto* e = reinterpret_cast<const inotify_event*>(buf + i);
          std::string tipo = e->mask & IN_CREATE        ? "create"
                             : e->mask & IN_CLOSE_WRITE ? "write"
                             : e->mask & IN_MOVED_FROM  ? "from"
                                                        : "to";
          {
            std::lock_guard<std::mutex> g(m_);
            eventos_.push_back(tipo + " " + (e->len ? e->name : ""));
          }
          i += ssize_t(sizeof(inotify_event) + e->len);
        }
        Atender();
      }
    });
  }
  void Parar() {
    parar_ = true;
    if (t_.joinable()) t_.join();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  struct Pedido {
    std::string nome, texto;
  };
  std::vector<Pedido> Pedidos() {
    std::lock_guard<std::mutex> g(m_);
    return pedidos_;
  }
  std::vector<std::string> Eventos() {
    std::lock_guard<std::mutex> g(m_);
    return eventos_;
  }

  static std::int64_t Sessao(const std::string& pedido) {
    const std::string marca = "<Identificador><Valor>";
    const auto p = pedido.find(marca);
    if (p == std::string::npos) return -1;
    return std::stoll(pedido.substr(p + marca.size()));
  }

 private:
  const Pastas& pastas_;
  Atendente atendente_;
  std::mutex m_;
  std::vector<Pedido> pedidos_;
  std::vector<std::string> eventos_;
  std::atomic<bool> parar_{false};
  std::thread t_;
  int fd_ = -1;
};

// The test's clock: a fixed start, advanced only by the exchange's own
// sleeps; after each sleep the test's hook runs (to play the integrator at the
// moment it chooses).
class RelogioFalso : public TRelogioIntegrador {
 public:
  TDateTime inicio = EncodeDateTime(2026, 3, 14, 10, 20, 30, 0);
  std::int64_t ms = 0;
  std::function<void(std::int64_t ms)> aoDormir;

  TDateTime Agora() override { return inicio + double(ms) / 86400000.0; }
  std::int64_t Milissegundos() override { return ms; }
  void Dormir(int Milissegundos) override {
    ms += Milissegundos;
    if (aoDormir) aoDormir(ms);
  }
};

// A component on the folders, with its log lines kept.
struct Componente {
  explicit Componente(const Pastas& p) {
    integrador.SetPastaInput(p.entrada.string());
    integrador.SetPastaOutput(p.saida.string());
    integrador.OnGravarLog = [this](const std::string& linha, bool&) { log.push_back(linha); };
  }
  bool Registrou(const std::string& inicio) const {
    for (const auto& l : log)
      if (l.starts_with(inicio)) return true;
    return false;
  }
  TVURuIntegrador integrador;
  std::vector<std::string> log;
};

}  // namespace integrador_teste
