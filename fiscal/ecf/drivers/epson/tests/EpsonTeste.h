#pragma once
// An Epson printer scripted on the pseudo-terminal: it reads whole frames,
// acknowledges each and answers with a reply frame of the same sequence byte,
// from a table of replies per command ("0907", or "090D/0001" for an
// extension); ACK and NAK from the driver are requests of their own (a NAK
// has the last reply sent again). The driver's fixture activates on it.

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <termios.h>

#include "EcfTeste.h"
#include "PtyTeste.h"
#include "VURuECFEpson.h"
#include "VURuUtilBytes.h"

namespace epson_teste {

// A reply of the printer: status words, return code and fields.
struct Resp {
  std::vector<std::string> campos;
  std::string retorno = "0000";
  int statusFiscal = 0xC000;
  int statusPrinter = 0;
};

inline std::string Dois(int v) { return std::string{static_cast<char>((v >> 8) & 0xFF), static_cast<char>(v & 0xFF)}; }

// The serial reply frame: STX, sequence, printer status, FS, fiscal status,
// FS, two bytes the driver drops, FS, return code, FS, and the fields after an
// empty one; each field escaped.
inline std::string Quadro(std::uint8_t Seq, const Resp& r) {
  std::string s(1, epson::STX);
  s += static_cast<char>(Seq);
  s += EpsonEscapeString(Dois(r.statusPrinter)) + epson::FS + EpsonEscapeString(Dois(r.statusFiscal)) + epson::FS +
       std::string(2, '\0') + epson::FS + EpsonEscapeString(HexaParaBytes(r.retorno)) + epson::FS;
  for (const auto& c : r.campos) s += epson::FS + EpsonEscapeString(c);
  s += epson::ETX;
  return s + EpsonCheckSum(s);
}

// A request frame as the test reads it: "CMD/EXT" and the parameters.
struct Pedido {
  std::uint8_t seq = 0;
  std::string comando;
  std::vector<std::string> params;
};
inline Pedido Ler(const std::string& q) {
  Pedido p;
  if (q.size() < 7) return p;
  p.seq = static_cast<std::uint8_t>(q[1]);
  std::vector<std::string> campos{""};
  for (std::size_t i = 2; i + 5 < q.size(); ++i) {
    if (q[i] == epson::ESC) {
      campos.back() += q[++i];
    } else if (q[i] == epson::FS) {
      campos.emplace_back();
    } else {
      campos.back() += q[i];
    }
  }
  p.comando = BytesParaHexa(campos[0]) + "/" + BytesParaHexa(campos.size() > 1 ? campos[1] : "");
  for (std::size_t i = 2; i < campos.size(); ++i) p.params.push_back(campos[i]);
  return p;
}

inline bool PedidoInteiro(const std::string& b) {
  return b == std::string(1, epson::ACK) || b == std::string(1, epson::NAK) || EpsonRespostaCompleta(b);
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
      if (q == std::string(1, epson::ACK)) return {};
      std::lock_guard<std::mutex> l(m_);
      if (q == std::string(1, epson::NAK)) {
        if (roteiro_) {
          auto r = roteiro_(Pedido{}, q);
          if (!r.empty()) return r;
        }
        return {{0, ultimo_}};
      }
      const Pedido p = Ler(q);
      comandos_.push_back(p);
      if (roteiro_) {
        auto r = roteiro_(p, q);
        if (!r.empty()) return r;
      }
      ultimo_ = Quadro(p.seq, Proxima(p.comando));
      return {{0, std::string(1, epson::ACK) + ultimo_}};
    });
  }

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
    d->Retentar = false;
    d->SetTimeOut(1);
    d->TempoInicioMsg = 0;
    d->IntervaloAposComando = 0;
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
