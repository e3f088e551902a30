#pragma once
// An NCR printer scripted on the pseudo-terminal: it answers SYN with SYN
// and its sequence byte, acknowledges each frame (records its command and
// parameters) and answers each enquiry with a data reply for the last frame:
// the data the test set for that command (none by default), or what the
// test's script says (a refusal code, a busy byte, a whole reply by hand).
// The driver's fixture makes every wait short and activates on it.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "EcfTeste.h"
#include "PtyTeste.h"
#include "VURuECFNCR.h"
#include "VURuECFNCRProtocolo.h"

namespace ncr_teste {

// The control bytes as the printer's protocol writes them, never the driver's.
inline constexpr char kSOH = 0x01, kENQ = 0x05, kACK = 0x06, kNAK = 0x15, kSYN = 0x16, kCAN = 0x18;

struct Pedido {
  int seq;
  std::string cmd;
  std::vector<std::string> params;
};

// The low 8 bits of the bytes' sum, as the printer checks and makes it.
inline char Soma(const std::string& Bytes) {
  unsigned s = 0;
  for (const unsigned char c : Bytes) s += c;
  return static_cast<char>(s & 0xFF);
}

// A data reply as the printer builds it.
inline std::string Dados(int Seq, int Cmd, const std::string& Dados) {
  std::string corpo;
  corpo += static_cast<char>(Seq);
  corpo += static_cast<char>(Cmd);
  corpo += static_cast<char>(Dados.size() & 0xFF);
  corpo += static_cast<char>(Dados.size() >> 8);
  corpo += Dados;
  return std::string(1, kSOH) + corpo + Soma(corpo);
}
inline std::string Recusa(int Grupo, int Codigo) {
  return std::string{kCAN, 0, 0, static_cast<char>(Grupo), static_cast<char>(Codigo)};
}

inline bool PedidoInteiro(const std::string& b) {
  if (b.empty()) return false;
  if (b[0] != kSOH) return true;
  return b.size() >= 4 && b.size() >= 5u + static_cast<unsigned char>(b[3]);
}

class ImpressoraNCR {
 public:
  // The reply to an enquiry about Pedido; nullopt: the data reply of dados.
  using Resposta = std::function<std::optional<std::string>(const Pedido&)>;

  explicit ImpressoraNCR(PtyTeste& pty) : pty_(pty) {}

  // Command 187: fields 3 (cheque) and 6 (CMC-7) as given, 12 the columns.
  static std::string Capacidades(bool Cheque, bool CMC7, const std::string& Colunas) {
    return std::string("000") + "0" + (Cheque ? "1" : "0") + "00" + (CMC7 ? "1" : "0") + "000" + "000" + "0" +
           Colunas + "0000";
  }
  std::map<std::string, std::string> dados{{"63", "0"}, {"187", Capacidades(false, false, "48")}};
  char seqSincronismo = 0x20;
  // What answers SYN instead of SYN and the sequence, when set.
  std::string sincronismo;
  // Bytes that answer the next frames, in turn, before the usual ACK.
  std::deque<std::string> acks;
  // Sees each whole, well-summed frame before it is acknowledged (what the
  // printer does with it) and may answer other bytes than the ACK.
  std::function<std::optional<std::string>(const Pedido&)> AoReceber;

  void Roteiro(Resposta r) {
    std::lock_guard<std::mutex> l(m_);
    roteiro_ = std::move(r);
  }

  void Iniciar() {
    pty_.ResponderPedidos(PedidoInteiro, [this](const std::string& q) -> std::vector<PedacoPty> {
      std::lock_guard<std::mutex> l(m_);
      if (q[0] == kSYN) return {{0, sincronismo.empty() ? std::string{kSYN, seqSincronismo} : sincronismo}};
      if (q[0] == kSOH) {
        // A frame whose check byte is not the sum of SEQ to the area is refused.
        if (q.size() < 5 || Soma(q.substr(1, q.size() - 2)) != q.back()) return {{0, std::string(1, kNAK)}};
        Pedido p{static_cast<unsigned char>(q[1]), std::to_string(static_cast<unsigned char>(q[2])), {}};
        const std::string area = q.substr(4, static_cast<unsigned char>(q[3]));
        std::string campo;
        for (const char c : area) {
          if (c == '\\') {
            p.params.push_back(campo);
            campo.clear();
          } else {
            campo += c;
          }
        }
        quadros_.push_back(q);
        pedidos_.push_back(p);
        if (AoReceber) {
          if (const std::optional<std::string> a = AoReceber(p)) {
            if (!a->empty() && (*a)[0] == kACK) ultimo_ = p;
            return {{0, *a}};
          }
        }
        if (!acks.empty()) {
          const std::string a = acks.front();
          acks.pop_front();
          if (!a.empty() && a[0] == kACK) ultimo_ = p;
          return {{0, a}};
        }
        ultimo_ = p;
        return {{0, std::string(1, kACK)}};
      }
      if (q[0] == kENQ) {
        ++enquetes_;
        std::optional<std::string> r;
        if (roteiro_) r = roteiro_(ultimo_);
        if (!r) {
          const auto it = dados.find(ultimo_.cmd);
          r = Dados(ultimo_.seq, std::stoi(ultimo_.cmd), it == dados.end() ? "" : it->second);
        }
        return {{0, *r}};
      }
      return {};
    });
  }

  std::vector<Pedido> Pedidos() {
    std::lock_guard<std::mutex> l(m_);
    return pedidos_;
  }
  std::vector<std::string> Comandos() {
    std::vector<std::string> r;
    for (const auto& p : Pedidos()) r.push_back(p.cmd);
    return r;
  }
  std::vector<std::string> Quadros() {
    std::lock_guard<std::mutex> l(m_);
    return quadros_;
  }
  // The last request for Cmd.
  std::optional<Pedido> Ultimo(const std::string& Cmd) {
    const auto p = Pedidos();
    for (auto it = p.rbegin(); it != p.rend(); ++it)
      if (it->cmd == Cmd) return *it;
    return std::nullopt;
  }
  int Enquetes() {
    std::lock_guard<std::mutex> l(m_);
    return enquetes_;
  }
  void Limpar() {
    std::lock_guard<std::mutex> l(m_);
    pedidos_.clear();
    quadros_.clear();
    enquetes_ = 0;
  }

 private:
  PtyTeste& pty_;
  std::mutex m_;
  std::vector<Pedido> pedidos_;
  std::vector<std::string> quadros_;
  Pedido ultimo_;
  int enquetes_ = 0;
  Resposta roteiro_;
};

class NCRPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    d = std::make_unique<TVURuECFNCR>(&dono);
    dono.device.SetPorta(pty.Caminho());
    DriverDeTeste(*d);
    d->EsperaOcupado = 20;
    d->EsperaACK = 300;
    d->EsperaEnquete = 0;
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
  ImpressoraNCR imp{pty};
  DonoComPorta dono;
  std::unique_ptr<TVURuECFNCR> d;
};

}  // namespace ncr_teste
