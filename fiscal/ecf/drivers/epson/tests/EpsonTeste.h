#pragma once
// An Epson printer scripted on the pseudo-terminal: it reads whole frames,
// acknowledges each and answers with a reply frame of the same sequence byte,
// from a table of replies per command ("0907", or "090D/0001" for an
// extension); ACK and NAK from the driver are requests of their own (a NAK
// has the last reply sent again). The driver's fixture activates on it.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <termios.h>

#include "EcfTeste.h"
#include "PtyTeste.h"
#include "VURuECFEpson.h"

namespace epson_teste {

// A reply of the printer: status words, return code and fields.
struct Resp {
  std::vector<std::string> campos;
  std::string retorno = "0000";
  int statusFiscal = 0xC000;
  int statusPrinter = 0;
};

inline constexpr char kSTX = 0x02, kETX = 0x03, kACK = 0x06, kNAK = 0x15, kESC = 0x1B, kFS = 0x1C;

// The printer's own framing rules, never the driver's: an ESC before STX,
// ETX and 0x1A to 0x1F; the byte sum in upper-case hexadecimal, four digits
// at least.
inline std::string Escapa(const std::string& s) {
  std::string r;
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0x02 || b == 0x03 || (b >= 0x1A && b <= 0x1F)) r += kESC;
    r += c;
  }
  return r;
}
inline std::string Soma(const std::string& s) {
  unsigned soma = 0;
  for (char c : s) soma += static_cast<unsigned char>(c);
  char b[16];
  std::snprintf(b, sizeof b, "%04X", soma);
  return b;
}
inline std::string Hexa(const std::string& s) {
  std::string r;
  char b[3];
  for (char c : s) {
    std::snprintf(b, sizeof b, "%02X", static_cast<unsigned char>(c));
    r += b;
  }
  return r;
}
inline std::string DeHexa(const std::string& h) {
  std::string r;
  for (std::size_t i = 0; i + 1 < h.size(); i += 2) r += static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16));
  return r;
}
// A whole frame: STX first, then the first ETX no ESC escapes, then the four
// sum digits.
inline bool QuadroInteiro(const std::string& b) {
  if (b.size() < 7 || b[0] != kSTX) return false;
  for (std::size_t i = 2; i < b.size(); ++i) {
    if (b[i] == kESC) {
      ++i;
    } else if (b[i] == kETX) {
      return b.size() == i + 5;
    }
  }
  return false;
}

inline std::string Dois(int v) { return std::string{static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)}; }

// The serial reply frame: STX, sequence, printer status, FS, fiscal status,
// FS, two bytes the driver drops, FS, return code, FS, and the fields after an
// empty one; each field escaped.
inline std::string Quadro(std::uint8_t Seq, const Resp& r) {
  std::string s(1, kSTX);
  s += static_cast<char>(Seq);
  s += Escapa(Dois(r.statusPrinter)) + kFS + Escapa(Dois(r.statusFiscal)) + kFS + std::string(2, '\0') + kFS +
       Escapa(DeHexa(r.retorno)) + kFS;
  for (const auto& c : r.campos) s += kFS + Escapa(c);
  s += kETX;
  return s + Soma(s);
}

// A request frame as the test reads it: "CMD/EXT" and the parameters.
struct Pedido {
  bool somaCerta = true;  // the four digits are the sum of STX..ETX
  std::uint8_t seq = 0;
  std::string comando;
  std::vector<std::string> params;
};
inline Pedido Ler(const std::string& q) {
  Pedido p;
  if (q.size() < 7) return p;
  p.somaCerta = q.substr(q.size() - 4) == Soma(q.substr(0, q.size() - 4));
  p.seq = static_cast<std::uint8_t>(q[1]);
  std::vector<std::string> campos{""};
  for (std::size_t i = 2; i + 5 < q.size(); ++i) {
    if (q[i] == kESC) {
      campos.back() += q[++i];
    } else if (q[i] == kFS) {
      campos.emplace_back();
    } else {
      campos.back() += q[i];
    }
  }
  p.comando = Hexa(campos[0]) + "/" + Hexa(campos.size() > 1 ? campos[1] : "");
  for (std::size_t i = 2; i < campos.size(); ++i) p.params.push_back(campos[i]);
  return p;
}

inline bool PedidoInteiro(const std::string& b) {
  return b == std::string(1, kACK) || b == std::string(1, kNAK) || QuadroInteiro(b);
}

// The line speed the driver set on the port.
inline speed_t Velocidade(PtyTeste& pty) {
  const termios t = pty.Linha();
  return cfgetospeed(&t);
}

class ImpressoraEpson {
 public:
  using Resposta = std::function<std::vector<PedacoPty>(const Pedido&, const std::string& Quadro)>;

  explicit ImpressoraEpson(PtyTeste& pty) : pty_(pty) {}

  // The reply to a command ("0907" for the default extension, "090D/0001").
  void Define(const std::string& Cmd, Resp r) {
    std::lock_guard<std::mutex> l(m_);
    respostas_[Chave(Cmd)] = {std::move(r)};
  }
  // Replies given in turn; the last one repeats.
  void Sequencia(const std::string& Cmd, std::vector<Resp> rs) {
    std::lock_guard<std::mutex> l(m_);
    respostas_[Chave(Cmd)] = std::move(rs);
  }
  // A command (or, with an empty Pedido, the driver's NAK) answered by hand;
  // an empty answer leaves it to the table.
  void Roteiro(Resposta r) { roteiro_ = std::move(r); }

  void Iniciar() {
    pty_.ResponderPedidos(PedidoInteiro, [this](const std::string& q) -> std::vector<PedacoPty> {
      if (q == std::string(1, kACK)) return {};
      std::lock_guard<std::mutex> l(m_);
      if (q == std::string(1, kNAK)) {
        if (roteiro_) {
          auto r = roteiro_(Pedido{}, q);
          if (!r.empty()) return r;
        }
        return {{0, ultimo_}};
      }
      const Pedido p = Ler(q);
      if (!p.somaCerta) {
        ++somasErradas;
        return {{0, std::string(1, kNAK)}};
      }
      comandos_.push_back(p);
      if (roteiro_) {
        auto r = roteiro_(p, q);
        if (!r.empty()) return r;
      }
      ultimo_ = Quadro(p.seq, Proxima(p.comando));
      return {{0, std::string(1, kACK) + ultimo_}};
    });
  }

  // Frames whose sum digits were wrong (refused with NAK).
  std::atomic<int> somasErradas{0};

  // The commands received, "CMD/EXT" each.
  std::vector<std::string> Comandos() {
    std::lock_guard<std::mutex> l(m_);
    std::vector<std::string> r;
    for (const auto& p : comandos_) r.push_back(p.comando);
    return r;
  }
  std::vector<Pedido> Pedidos() {
    std::lock_guard<std::mutex> l(m_);
    return comandos_;
  }
  int Contar(const std::string& Cmd) {
    int n = 0;
    for (const auto& c : Comandos()) n += c == Chave(Cmd);
    return n;
  }
  void Limpar() {
    std::lock_guard<std::mutex> l(m_);
    comandos_.clear();
  }

 private:
  static std::string Chave(const std::string& Cmd) { return Cmd.size() == 4 ? Cmd + "/0000" : Cmd; }
  Resp Proxima(const std::string& Cmd) {
    auto it = respostas_.find(Cmd);
    if (it == respostas_.end()) return Resp{};
    Resp r = it->second.front();
    if (it->second.size() > 1) it->second.erase(it->second.begin());
    return r;
  }

  PtyTeste& pty_;
  std::mutex m_;
  std::map<std::string, std::vector<Resp>> respostas_;
  std::vector<Pedido> comandos_;
  Resposta roteiro_;
  std::string ultimo_;
};

// What an activation asks: 56 columns, 3 decimals of quantity and 2 of price,
// cheques and CMC7, an FBIII submodel.
inline void DefinirAtivacao(ImpressoraEpson& imp) {
  imp.Define("0905", {{"56"}});
  imp.Define("0585", {{"3", "2"}});
  imp.Define("090A", {{"", "", "", "", "S", "", "", "", "", "", "", "", "", "", "S"}});
  imp.Define("0402", {{"EP0123456789", "MFD0001", "", "TM-T81 FBIII", "", "01.02.03", "", "", "15032010"}});
}

// A driver on the scripted printer, activated and with its log of commands
// cleared.
class EpsonPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    d = std::make_unique<TVURuECFEpson>(&dono);
    dono.device.SetPorta(pty.Caminho());
    DriverDeTeste(*d);
    pty.EmLinha();
    DefinirAtivacao(imp);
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
  // The commands since activation, "CMD/EXT" each with its parameters.
  std::vector<std::pair<std::string, std::vector<std::string>>> Enviados() {
    std::vector<std::pair<std::string, std::vector<std::string>>> r;
    for (const auto& p : imp.Pedidos()) r.emplace_back(p.comando, p.params);
    return r;
  }

  PtyTeste pty;
  ImpressoraEpson imp{pty};
  DonoComPorta dono;
  std::unique_ptr<TVURuECFEpson> d;
};

}  // namespace epson_teste
