#pragma once
// An Urano printer played on a pseudo-terminal: it answers each whole command
// (ESC "f" ... "XXXXX") with the status "!" alone, a register's 21 bytes after
// the status, the state byte for "23XXXXX", or what the test scripted, and
// records every command text.

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "EcfTeste.h"
#include "PtyTeste.h"
#include "VURuECFUrano.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"
#include "VURuUtilTexto.h"

namespace urano_teste {

inline bool PedidoInteiro(const std::string& b) {
  return b.size() >= 7 && b.compare(0, 2, "\x1b" "f") == 0 && b.compare(b.size() - 5, 5, "XXXXX") == 0;
}

// The text of what F raises; empty when it raises nothing.
template <typename F>
std::string Mensagem(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

class ImpressoraUrano {
 public:
  void Ligar(PtyTeste& pty) {
    pty.EmLinha();
    pty.ResponderPedidos(PedidoInteiro, [this](const std::string& p) { return Responder(p.substr(2)); });
  }
  // The register's text (padded to 21 bytes after the status "!").
  void Registro(int Numero, const std::string& Texto) {
    std::lock_guard<std::mutex> l(m_);
    registros_[Numero] = Texto;
  }
  // The status of the next command starting with Prefixo (once each).
  void Erro(const std::string& Prefixo, char Status) {
    std::lock_guard<std::mutex> l(m_);
    erros_[Prefixo].push_back(Status);
  }
  // The pieces a command is answered with, as they stand.
  void Pedacos(const std::string& Prefixo, std::vector<PedacoPty> P) {
    std::lock_guard<std::mutex> l(m_);
    pedacos_[Prefixo] = std::move(P);
  }
  void Estado(char Byte) {
    std::lock_guard<std::mutex> l(m_);
    estado_ = Byte;
  }
  // Every command text but the state and register reads.
  std::vector<std::string> Comandos() {
    std::lock_guard<std::mutex> l(m_);
    std::vector<std::string> r;
    for (const auto& c : comandos_)
      if (c != "23XXXXX" && c.rfind("24", 0) != 0) r.push_back(c);
    return r;
  }
  // The registers read, in order.
  std::vector<int> Lidos() {
    std::lock_guard<std::mutex> l(m_);
    std::vector<int> r;
    for (const auto& c : comandos_)
      if (c.rfind("24", 0) == 0) r.push_back(std::stoi(c.substr(2, 2)));
    return r;
  }
  void Limpar() {
    std::lock_guard<std::mutex> l(m_);
    comandos_.clear();
  }

 private:
  std::vector<PedacoPty> Responder(const std::string& c) {
    std::lock_guard<std::mutex> l(m_);
    comandos_.push_back(c);
    for (const auto& [prefixo, p] : pedacos_)
      if (c.rfind(prefixo, 0) == 0) return p;
    for (auto& [prefixo, fila] : erros_) {
      if (!fila.empty() && c.rfind(prefixo, 0) == 0) {
        const char s = fila.front();
        fila.pop_front();
        return {{0, std::string(1, s)}};
      }
    }
    if (c == "23XXXXX") return {{0, std::string(1, estado_)}};
    if (c == "271XXXXX") return {{0, "0"}};
    if (c.rfind("24", 0) == 0) {
      const int n = std::stoi(c.substr(2, 2));
      const std::string t = registros_.count(n) ? registros_[n] : (n == 97 ? "01.00" : "");
      return {{0, "!" + CompletarDireita(t, 21)}};
    }
    // The printer follows the receipt as far as the driver polls it.
    if (c.rfind("00", 0) == 0 || c.rfind("01", 0) == 0) estado_ = 'w';
    if (c.rfind("050", 0) == 0 || c.rfind("07", 0) == 0 || c.rfind("081", 0) == 0 || c.rfind("12", 0) == 0)
      estado_ = 'v';
    if (c.rfind("06", 0) == 0 && c.rfind("07", 0) != 0) estado_ = 0x7D;
    return {{0, "!"}};
  }
  std::mutex m_;
  char estado_ = 'v';
  std::map<int, std::string> registros_;
  std::map<std::string, std::deque<char>> erros_;
  std::map<std::string, std::vector<PedacoPty>> pedacos_;
  std::vector<std::string> comandos_;
};

class UranoNaPorta : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    d = std::make_unique<TVURuECFUrano>(&dono);
    dono.device.SetPorta(pty.Caminho());
    DriverDeTeste(*d);
    d->PausaAntesRespostaMs = 20;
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
  ImpressoraUrano impressora;
  std::unique_ptr<TVURuECFUrano> d;
};

}  // namespace urano_teste
