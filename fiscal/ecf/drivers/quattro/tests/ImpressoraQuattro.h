#pragma once
// A Quattro printer played on a pseudo-terminal: it answers each whole
// request (ESC "." ... "}") from a script per command, or with a plain
// ".+0000}", and records every command it was sent. The status reply ("28")
// is built by its fixed positions, counted from 1 as the driver reads them.

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "EcfTeste.h"
#include "PtyTeste.h"
#include "VURuECFQuattro.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace quattro_teste {

// A reply of Tamanho bytes (blanks) starting Inicio, the fields at their
// positions, then "}".
inline std::string Resposta(const std::string& Inicio, const std::map<int, std::string>& Campos, int Tamanho = 130) {
  std::string r(static_cast<std::size_t>(Tamanho), ' ');
  r.replace(0, Inicio.size(), Inicio);
  return PoeCampos(r, Campos) + "}";
}

// The document-status reply: its "!" at 60, then 18/12/26 14:30.
struct Status {
  char Fase = ' ';
  long Subtotal = 0, Restante = 0;  // cents
  bool RequerX = false;
  bool HorarioVerao = false;
  int UltimoItem = 0;
};
inline std::string Status28(const Status& s) {
  return Resposta(".+" + InteiroComZeros(s.UltimoItem, 4),
                  {{18, std::string(1, s.Fase)},
                   {19, InteiroComZeros(s.Subtotal, 12)},
                   {54, s.HorarioVerao ? "S" : " "},
                   {60, "!1812261430"},
                   {100, InteiroComZeros(s.Restante, 12)},
                   {124, s.RequerX ? "N" : " "}});
}

inline std::string Comando(const std::string& Pedido) { return Pedido.substr(2, Pedido.size() - 3); }

// A whole request as the printer takes it: ESC "." ... "}".
inline bool PedidoInteiro(const std::string& Bytes) {
  return Bytes.size() >= 3 && Bytes[0] == '\x1B' && Bytes[1] == '.' && Bytes.back() == '}';
}

class ImpressoraQuattro {
 public:
  void Ligar(PtyTeste& pty) {
    pty.EmLinha();
    pty.ResponderPedidos(PedidoInteiro, [this](const std::string& p) {
      const std::string r = Responder(Comando(p));
      return r.empty() ? std::vector<PedacoPty>{} : std::vector<PedacoPty>{{0, r}};
    });
  }
  // The replies of a command, in turn; the last one repeats. An empty reply
  // is silence.
  void Roteiro(const std::string& Cmd, std::vector<std::string> Respostas) {
    std::lock_guard<std::mutex> l(m_);
    roteiro_[Cmd] = std::deque<std::string>(Respostas.begin(), Respostas.end());
  }
  void MudaStatus(const Status& s) {
    std::lock_guard<std::mutex> l(m_);
    status_ = s;
  }
  // Every command sent but the end-of-printing polls ("23").
  std::vector<std::string> Comandos() {
    std::lock_guard<std::mutex> l(m_);
    std::vector<std::string> r;
    for (const auto& c : comandos_)
      if (c != "23") r.push_back(c);
    return r;
  }
  int Polls() {
    std::lock_guard<std::mutex> l(m_);
    int n = 0;
    for (const auto& c : comandos_) n += c == "23";
    return n;
  }
  void Limpar() {
    std::lock_guard<std::mutex> l(m_);
    comandos_.clear();
  }

 private:
  std::string Responder(const std::string& c) {
    std::lock_guard<std::mutex> l(m_);
    comandos_.push_back(c);
    auto it = roteiro_.find(c);
    if (it != roteiro_.end() && !it->second.empty()) {
      std::string r = it->second.front();
      if (it->second.size() > 1) it->second.pop_front();
      return r;
    }
    if (c == "5604") return ".+0401.23}";
    if (c == "28") return Status28(status_);
    return ".+0000}";
  }
  std::mutex m_;
  std::map<std::string, std::deque<std::string>> roteiro_;
  std::vector<std::string> comandos_;
  Status status_;
};

// The driver with what a test cannot see from the printer's side: the
// time-out each command went with, and its waits made short.
class TQuattroObservado : public TVURuECFQuattro {
 public:
  explicit TQuattroObservado(TComponent* AOwner) : TVURuECFQuattro(AOwner) {
    fsPausaPoll = 1;
    fsTimeOutRelatorio = 1;
  }
  AnsiString EnviaComando_ECF(const AnsiString& cmd) override {
    {
      std::lock_guard<std::mutex> l(m);
      timeOuts[cmd] = GetTimeOut();
    }
    return TVURuECFQuattro::EnviaComando_ECF(cmd);
  }
  int TimeOutDe(const std::string& cmd) {
    std::lock_guard<std::mutex> l(m);
    return timeOuts.count(cmd) ? timeOuts[cmd] : -1;
  }
  bool Fechando() const { return fsFechando; }
  void LimitaPartes(int Partes) { fsMaxPartesRelatorio = Partes; }

 private:
  std::mutex m;
  std::map<std::string, int> timeOuts;
};

// A driver on the pseudo-terminal, active, with its printer.
class QuattroNaPorta : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    d = std::make_unique<TQuattroObservado>(&dono);
    dono.device.SetPorta(pty.Caminho());
    DriverDeTeste(*d);
    impressora.Ligar(pty);
    d->Ativar();
    impressora.Limpar();
    pty.LimparPedidos();
  }
  void TearDown() override {
    pty.Parar();
    d.reset();
  }
  PtyTeste pty;
  DonoComPorta dono;
  ImpressoraQuattro impressora;
  std::unique_ptr<TQuattroObservado> d;
};

}  // namespace quattro_teste
