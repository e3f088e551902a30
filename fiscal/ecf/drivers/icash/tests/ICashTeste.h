#pragma once
// An ICash printer scripted on the pseudo-terminal: it acknowledges each
// frame with ACK (or what the test queued), answers with ST1, ST2 and, when
// the test set data for the command, a data block (two leading characters
// the driver skips, then the data); a NAK from the host gets the block again,
// damaged as many times as the test asked.

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <thread>
#include <map>
#include <mutex>

#include "EcfTeste.h"
#include "PtyTeste.h"
#include "VURuECFICash.h"
#include "VURuECFICashQuadro.h"

namespace icash_teste {

// The control bytes as the printer's protocol writes them, never the driver's.
inline constexpr char kSTX = 0x02, kETX = 0x03, kACK = 0x06, kNAK = 0x15;

// A reply block: STX, the text, ETX and the sum of those bytes in two bytes,
// high first.
inline std::string QuadroDaImpressora(const std::string& Texto) {
  std::string q = std::string(1, kSTX) + Texto + kETX;
  unsigned soma = 0;
  for (const char c : q) soma += static_cast<unsigned char>(c);
  q += static_cast<char>((soma >> 8) & 0xFF);
  q += static_cast<char>(soma & 0xFF);
  return q;
}

class ImpressoraICash {
 public:
  explicit ImpressoraICash(PtyTeste& pty) : pty_(pty) {}

  std::map<std::string, std::string> dados{{"67089", "0101"}};
  char st1 = '0';
  char st2 = ' ';
  std::deque<std::string> acks;
  int blocosRuins = 0;  // how many sends of a block go out damaged

  void Iniciar() {
    pty_.ResponderPedidos(
        [](const std::string& b) {
          if (b.size() == 1 && (b[0] == kACK || b[0] == kNAK)) return true;
          return b.size() >= 4 && b[0] == kSTX && b[b.size() - 3] == kETX;
        },
        [this](const std::string& q) -> std::vector<PedacoPty> {
          std::lock_guard<std::mutex> l(m_);
          if (q.size() == 1) {
            respostasHost_ += q;
            if (q[0] == kNAK) return {{0, std::string{st1, st2} + Bloco()}};
            return {};
          }
          comandos_.push_back(q.substr(1, q.size() - 4));
          std::string a = std::string(1, kACK);
          if (!acks.empty()) {
            a = acks.front();
            acks.pop_front();
            if (a.empty() || a[0] != kACK) return {{0, a}};
          }
          const auto it = dados.find(comandos_.back());
          // A register reading always carries a block, empty or not.
          const std::string& c = comandos_.back();
          const bool leitura = c.rfind("67", 0) == 0 || c == "2E";
          if (it != dados.end())
            bloco_ = QuadroDaImpressora("00" + it->second);
          else if (c.rfind("21", 0) == 0)
            bloco_ = QuadroDaImpressora("00001");  // an item sold answers with its number
          else
            bloco_ = leitura ? QuadroDaImpressora("00 ") : std::string();
          return {{0, a + st1 + st2 + (bloco_.empty() ? std::string() : Bloco())}};
        });
  }
  std::vector<std::string> Comandos() {
    std::lock_guard<std::mutex> l(m_);
    return comandos_;
  }
  std::string RespostasHost() {
    std::lock_guard<std::mutex> l(m_);
    return respostasHost_;
  }
  void Limpar() {
    std::lock_guard<std::mutex> l(m_);
    comandos_.clear();
    respostasHost_.clear();
  }

 private:
  std::string Bloco() {
    std::string b = bloco_;
    if (blocosRuins > 0) {
      --blocosRuins;
      b.back() = static_cast<char>(b.back() ^ 0x5A);
    }
    return b;
  }
  PtyTeste& pty_;
  std::mutex m_;
  std::vector<std::string> comandos_;
  std::string bloco_, respostasHost_;
};

class ICashPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    d = std::make_unique<TVURuECFICash>(&dono);
    dono.device.SetPorta(pty.Caminho());
    DriverDeTeste(*d);
    d->EsperaACK = 200;
    pty.EmLinha();
  }
  void TearDown() override {
    pty.Parar();
    d.reset();
  }
  void Ativar() {
    imp.Iniciar();
    d->Ativar();
    // The host's ACK to the version's block may still be on its way.
    for (int i = 0; i < 100 && imp.RespostasHost().empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    imp.Limpar();
  }

  PtyTeste pty;
  ImpressoraICash imp{pty};
  DonoComPorta dono;
  std::unique_ptr<TVURuECFICash> d;
};

}  // namespace icash_teste
