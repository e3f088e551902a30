#pragma once
// A Sweda STX printer scripted on the pseudo-terminal: it takes each framed
// command, answers ACK and then sends its reply blocks one at a time, the next
// one after the host's ACK; a NAK makes it send the last block again, whole.
// Section reads ("34|<name>") are answered from `secoes`; a test may script
// any command's blocks by hand. The driver's fixture activates on it.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "EcfTeste.h"
#include "PtyTeste.h"
#include "VURuECFSwedaSTX.h"
#include "VURuECFSwedaSTXProtocolo.h"

namespace swedastx_teste {

// The control bytes as the printer's protocol writes them, never the driver's.
inline constexpr char kSTX = 0x02, kETX = 0x03, kACK = 0x06, kNAK = 0x15, kESC = 0x1B;

// One reply block as the printer sends it.
struct BlocoImpressora {
  char Tipo = '+';
  std::string Codigo = "0000";
  std::string Dados;
  int Seq = -1;             // -1: the command's own
  bool ChkErrado = false;   // the first sending carries a wrong check byte
  std::string Antes;        // noise before STX
  std::string Depois;       // bytes after the check byte, in the same write
};

inline BlocoImpressora Bloco(char Tipo, const std::string& Codigo, const std::string& Dados = "") {
  BlocoImpressora b;
  b.Tipo = Tipo;
  b.Codigo = Codigo;
  b.Dados = Dados;
  return b;
}

// The low 8 bits of the sum of the bytes STX through ETX, as the printer
// makes and checks it.
inline char Soma(const std::string& Bytes) {
  unsigned s = 0;
  for (const unsigned char c : Bytes) s += c;
  return static_cast<char>(s & 0xFF);
}

inline std::string MontaBloco(int Seq, const std::string& Tarefa, const BlocoImpressora& b, bool Errado) {
  std::string q;
  q += kSTX;
  q += static_cast<char>(Seq);
  q += Tarefa + b.Tipo + b.Codigo + b.Dados;
  q += kETX;
  q += static_cast<char>(Soma(q) + (Errado ? 1 : 0));
  return b.Antes + q + b.Depois;
}

class ImpressoraSwedaSTX {
 public:
  using Roteiro = std::function<std::optional<std::vector<BlocoImpressora>>(const std::string& Comando)>;

  explicit ImpressoraSwedaSTX(PtyTeste& pty) : pty_(pty) {}

  // Section data by name; a section read of another name gets empty data.
  std::map<std::string, std::string> secoes{{"I1", std::string(81, ' ') + "E"},
                                            {"H2", "000010001SSNS"},
                                            {"U2", "3"},
                                            {"R2", ""}};
  // What the status command reports: printer and document state letters
  // and the two status bytes.
  char impressora = 'A';
  char documento = 'A';
  std::uint8_t st1 = 0, st2 = 0;
  // What goes before the reply instead of the ACK, for the next frames in
  // turn (empty: nothing, the reply block comes straight away).
  std::deque<std::string> acks;

  void Script(Roteiro r) {
    std::lock_guard<std::mutex> l(m_);
    roteiro_ = std::move(r);
  }

  void Iniciar() {
    pty_.ResponderPedidos(
        [](const std::string& b) {
          if (b.size() == 1) return b[0] == kACK || b[0] == kNAK;
          return b.size() >= 4 && b[0] == kSTX && b[b.size() - 2] == kETX;
        },
        [this](const std::string& q) -> std::vector<PedacoPty> {
          std::lock_guard<std::mutex> l(m_);
          if (q.size() == 1) {
            if (q[0] == kNAK) {
              ++naks_;
              return {{0, ultimo_}};
            }
            return Proximo();
          }
          // A frame whose check byte is not its sum is refused.
          if (Soma(q.substr(0, q.size() - 1)) != q.back()) return {{0, std::string(1, kNAK)}};
          const std::string cmd = q.substr(2, q.size() - 4);
          comandos_.push_back(cmd);
          seq_ = static_cast<std::uint8_t>(q[1]);
          tarefa_ = cmd.substr(0, 2);
          std::optional<std::vector<BlocoImpressora>> r;
          if (roteiro_) r = roteiro_(cmd);
          if (!r) r = Padrao(cmd);
          fila_.assign(r->begin(), r->end());
          std::string ack(1, kACK);
          if (!acks.empty()) {
            ack = acks.front();
            acks.pop_front();
          }
          std::vector<PedacoPty> p{{0, ack}};
          for (auto& x : Proximo()) p.push_back(x);
          return p;
        });
  }

  std::vector<std::string> Comandos() {
    std::lock_guard<std::mutex> l(m_);
    return comandos_;
  }
  int Naks() {
    std::lock_guard<std::mutex> l(m_);
    return naks_;
  }
  void Limpar() {
    std::lock_guard<std::mutex> l(m_);
    comandos_.clear();
    naks_ = 0;
  }

  // A section's reply: one "+" block holding the section's data.
  static BlocoImpressora Secao(const std::string& Dados) {
    BlocoImpressora b;
    b.Dados = Dados;
    return b;
  }

 private:
  std::vector<BlocoImpressora> Padrao(const std::string& cmd) {
    if (cmd.rfind("34|", 0) == 0) {
      const auto it = secoes.find(cmd.substr(3));
      return {Secao(it == secoes.end() ? "" : it->second)};
    }
    if (cmd == "34") {
      BlocoImpressora b;
      b.Dados = std::string(1, impressora) + documento + static_cast<char>(st1) + static_cast<char>(st2) +
                std::string(8, '0');
      return {b};
    }
    return {BlocoImpressora{}};
  }
  std::vector<PedacoPty> Proximo() {
    if (fila_.empty()) return {};
    const BlocoImpressora b = fila_.front();
    fila_.pop_front();
    const int seq = b.Seq >= 0 ? b.Seq : seq_;
    ultimo_ = MontaBloco(seq, tarefa_, b, false);
    return {{0, MontaBloco(seq, tarefa_, b, b.ChkErrado)}};
  }

  PtyTeste& pty_;
  std::mutex m_;
  std::vector<std::string> comandos_;
  std::deque<BlocoImpressora> fila_;
  std::string ultimo_;
  std::string tarefa_;
  std::uint8_t seq_ = 0;
  int naks_ = 0;
  Roteiro roteiro_;
};

class SwedaSTXPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    d = std::make_unique<TVURuECFSwedaSTX>(&dono);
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
  ImpressoraSwedaSTX imp{pty};
  DonoComPorta dono;
  std::unique_ptr<TVURuECFSwedaSTX> d;
};

}  // namespace swedastx_teste
