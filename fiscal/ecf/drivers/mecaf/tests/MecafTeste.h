#pragma once
// A Mecaf printer scripted on the pseudo-terminal: it takes each framed
// command (STX ESC '$' ... ETX), records it and answers STX, '+', four
// bytes, the data the test set for that command (none by default) and ETX; a
// test may answer any command by hand with the reply's text between STX and
// ETX. The driver's fixture activates on it.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "EcfTeste.h"
#include "PtyTeste.h"
#include "VURuECFMecaf.h"
#include "VURuECFMecafQuadro.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"

namespace mecaf_teste {

// The control bytes as the printer's protocol writes them, never the driver's.
inline constexpr char kSTX = 0x02, kESC = 0x1B, kETX = 0x03;

inline std::string Aceita(const std::string& Dados) { return "+0000" + Dados; }
inline std::string Recusa(const std::string& Codigo) { return "-0000" + Codigo; }

class ImpressoraMecaf {
 public:
  using Resposta = std::function<std::optional<std::string>(const std::string& Comando)>;

  explicit ImpressoraMecaf(PtyTeste& pty) : pty_(pty) {}

  // The data of each command's '+' reply.
  std::map<std::string, std::string> dados{{"34M47", "0500000"}, {"32", "0000000000"}, {"34M84", "00"}};

  void Roteiro(Resposta r) {
    std::lock_guard<std::mutex> l(m_);
    roteiro_ = std::move(r);
  }

  void Iniciar() {
    pty_.ResponderPedidos(
        [](const std::string& b) { return b.size() >= 4 && b[0] == kSTX && b.back() == kETX; },
        [this](const std::string& q) -> std::vector<PedacoPty> {
          std::lock_guard<std::mutex> l(m_);
          // STX ESC '$' command ETX: a frame without its ESC '$' is no command.
          if (q[1] != kESC || q[2] != '$') ADD_FAILURE() << "quadro sem ESC $: " << q;
          const std::string cmd = q.substr(3, q.size() - 4);
          comandos_.push_back(cmd);
          std::optional<std::string> r;
          if (roteiro_) r = roteiro_(cmd);
          if (!r) {
            const auto it = dados.find(cmd);
            r = Aceita(it == dados.end() ? "" : it->second);
          }
          return {{0, std::string(1, kSTX) + *r + kETX}};
        });
  }

  std::vector<std::string> Comandos() {
    std::lock_guard<std::mutex> l(m_);
    return comandos_;
  }
  // The commands that are not readings (status, clock, registers, rates).
  std::vector<std::string> Impressos() {
    std::vector<std::string> r;
    for (const auto& c : Comandos())
      if (c.rfind("34M", 0) != 0 && c != "32" && c != "33" && c != "30" && c != "31") r.push_back(c);
    return r;
  }
  void Limpar() {
    std::lock_guard<std::mutex> l(m_);
    comandos_.clear();
  }

 private:
  PtyTeste& pty_;
  std::mutex m_;
  std::vector<std::string> comandos_;
  Resposta roteiro_;
};

class MecafPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    d = std::make_unique<TVURuECFMecaf>(&dono);
    dono.device.SetPorta(pty.Caminho());
    DriverDeTeste(*d);
    pty.EmLinha();
  }
  void TearDown() override {
    pty.Parar();
    d.reset();
  }
  void Ativar() {
    imp.Iniciar();
    d->Ativar();
    imp.Limpar();
  }

  PtyTeste pty;
  ImpressoraMecaf imp{pty};
  DonoComPorta dono;
  std::unique_ptr<TVURuECFMecaf> d;
};

}  // namespace mecaf_teste
