#pragma once
// A Daruma printer played on the pseudo-terminal: each whole request (a frame
// the driver's own framing gives back) is answered from a table of replies by
// command; a command given several replies answers them in turn, the last
// one again and again. Replies are written as the printer sends them, from
// the ':' to the CR.

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "EcfTeste.h"
#include "PtyTeste.h"
#include "VURuECFDaruma.h"

namespace daruma_teste {

inline constexpr char CR = '\r';

// The printer's own framing, never the driver's: a command that begins with
// FS, or the status GS 0x06, ends in the XOR of its bytes (an FS command
// whose XOR is ESC, FS or GS gets a 0x00 more); any other ends in CR.
inline std::string QuadroDe(const std::string& cmd) {
  if (cmd.empty()) return "";
  const bool fs = cmd[0] == '\x1C';
  if (!fs && cmd.compare(0, 2, "\x1D\x06") != 0) return cmd + "\r";
  unsigned char x = 0;
  for (char c : cmd) x ^= static_cast<unsigned char>(c);
  std::string q = cmd + static_cast<char>(x);
  if (fs && (x == 0x1B || x == 0x1C || x == 0x1D)) q += '\0';
  return q;
}

// Is this the frame of some command? (CR, or the check byte with its stuffing.)
// The closing commands of the older families carry a text that may hold CR
// LF: their frame ends only after the text's 0xFF.
inline std::string ComandoDoQuadro(const std::string& b) {
  for (std::size_t k : {1u, 2u}) {
    if (b.size() <= k) continue;
    const std::string cmd = b.substr(0, b.size() - k);
    const bool fechamento = cmd.size() > 1 && cmd[0] == '\x1B' && (cmd[1] == '\xF3' || cmd[1] == '\xD1');
    if (fechamento && cmd.back() != '\xFF') continue;
    if (QuadroDe(cmd) == b) return cmd;
  }
  return "";
}
inline bool PedidoInteiro(const std::string& b) { return !ComandoDoQuadro(b).empty(); }

// A status reply of n characters after the ':' (all '0'), with the given
// characters at their positions (counted from 1 at the ':').
inline std::string Status(std::initializer_list<std::pair<int, char>> Posicoes, int n = 9) {
  std::string r = ":" + std::string(static_cast<std::size_t>(n), '0');
  for (const auto& [p, c] : Posicoes) r[static_cast<std::size_t>(p - 1)] = c;
  return r + "\r";
}

// The register read command and the MFD printer's reply to it.
inline std::string CmdRegistro(int n) { return "\x1CR\xC8" + InteiroComZeros(n, 3); }
inline std::string RespRegistro(int n, const std::string& Valor) {
  return ":\xC8" + InteiroComZeros(n, 3) + Valor + "\r";
}
// The reply of an MFD FS command: error, extended error, warning, then data.
inline std::string RespFS(int Erro, int Estendido = 0, int Aviso = 0, const std::string& Dados = "") {
  return ":" + InteiroComZeros(Erro, 2) + InteiroComZeros(Estendido, 3) + InteiroComZeros(Aviso, 2) + Dados + "\r";
}

class ImpressoraDaruma {
 public:
  void Responde(const std::string& Comando, std::vector<std::string> Respostas) {
    std::lock_guard<std::mutex> l(m_);
    respostas_[Comando] = {std::move(Respostas), 0};
  }
  void Responde(const std::string& Comando, const std::string& Resposta) { Responde(Comando, std::vector<std::string>{Resposta}); }
  void Registro(int n, const std::string& Valor) { Responde(CmdRegistro(n), RespRegistro(n, Valor)); }
  // Forgets every reply: the next family's script starts afresh.
  void Limpar() {
    std::lock_guard<std::mutex> l(m_);
    respostas_.clear();
    padrao_.clear();
  }
  // The reply to any command without one of its own; empty: silence.
  void Padrao(const std::string& Resposta) {
    std::lock_guard<std::mutex> l(m_);
    padrao_ = Resposta;
  }
  // The commands received, unframed, oldest first.
  std::vector<std::string> Comandos() {
    std::lock_guard<std::mutex> l(m_);
    return comandos_;
  }
  void LimparComandos() {
    std::lock_guard<std::mutex> l(m_);
    comandos_.clear();
  }
  int Vezes(const std::string& Comando) {
    int n = 0;
    for (const auto& c : Comandos()) n += c == Comando;
    return n;
  }
  void Ligar(PtyTeste& pty) {
    pty.ResponderPedidos(PedidoInteiro, [this](const std::string& pedido) {
      const std::string cmd = ComandoDoQuadro(pedido);
      std::lock_guard<std::mutex> l(m_);
      comandos_.push_back(cmd);
      std::string r = padrao_;
      auto it = respostas_.find(cmd);
      if (it != respostas_.end()) {
        auto& [lista, i] = it->second;
        r = lista[std::min(i, lista.size() - 1)];
        ++i;
      }
      if (r.empty()) return std::vector<PedacoPty>{};
      return std::vector<PedacoPty>{{0, r}};
    });
  }

 private:
  std::mutex m_;
  std::map<std::string, std::pair<std::vector<std::string>, std::size_t>> respostas_;
  std::string padrao_;
  std::vector<std::string> comandos_;
};

// The three families as the tests script them, free and ready.
// MFD family (FS-700H): answers registers, the status GS 0x06 and GS 0x08.
inline void RoteiroMFD(ImpressoraDaruma& p, const std::string& Codigo82 = "010060") {
  p.Limpar();
  // The fiscal commands answer their data fields after the codes (blank:
  // nothing to tell), as wide as the widest of them.
  p.Padrao(RespFS(0, 0, 0, std::string(40, ' ')));
  p.Registro(82, Codigo82 + "0000");
  p.Registro(81, "MODELO SEM TABELA");
  p.Registro(83, "010500");
  p.Registro(139, "32");
  p.Registro(56, "0");
  p.Responde("\x1D\x06", ":0000000\r");
  p.Responde("\x1D\x08", ":\r");
}
// FS-345: refuses the register probe, names itself to ESC 0xC3, free and past its X.
inline void RoteiroFS345(ImpressoraDaruma& p, const std::string& Versao = ":10043") {
  p.Limpar();
  p.Padrao(":\r");
  p.Responde(CmdRegistro(82), ":E16\r");
  p.Responde("\x1B\xC3", Versao + "00\r");
  p.Responde("\x1B\xEF", ":\x1B\xEF" "0001" "4" "000000" + std::string(50, ' ') + "\r");
  p.Responde("\x1D\xFF", Status({{7, '4'}}));
}
// FS-2000: every reply carries its error in positions 3-4.
inline void RoteiroFS2000(ImpressoraDaruma& p) {
  p.Limpar();
  p.Padrao(":1000000\r");
  p.Responde(CmdRegistro(82), ":E16\r");
  p.Responde("\x1B\xC3", ":1000400\r");
  p.Responde("\x1B\xEB", ":100000" "0" "000000" + std::string(50, ' ') + "\r");
  // Position 6 bit 0: printing has ended.
  p.Responde("\x1D\x05", Status({{2, '1'}, {5, '2'}, {6, '1'}}));
}

// The text end byte of the Daruma commands.
inline const std::string FF(1, '\xFF');
// The families by name, for tables of cases.
inline void MFD(ImpressoraDaruma& p) { RoteiroMFD(p); }
inline void FS345(ImpressoraDaruma& p) { RoteiroFS345(p); }
inline void FS340(ImpressoraDaruma& p) { RoteiroFS345(p, ":03400"); }
inline void FS2000(ImpressoraDaruma& p) { RoteiroFS2000(p); }

// A driver on the scripted printer, one test family at a time.
template <class Driver = TVURuECFDaruma>
class DarumaPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    d = std::make_unique<Driver>(&dono);
    dono.device.SetPorta(pty.Caminho());
    DriverDeTeste(*d);
    pty.EmLinha();
    impressora.Ligar(pty);
  }
  void TearDown() override {
    pty.Parar();
    d.reset();
  }
  template <class Roteiro>
  void Ativa(Roteiro&& r) {
    if (d->GetAtivo()) d->Desativar();
    r(impressora);
    d->Ativar();
    impressora.LimparComandos();
  }

  PtyTeste pty;
  DonoComPorta dono;
  ImpressoraDaruma impressora;
  std::unique_ptr<Driver> d;
};

}  // namespace daruma_teste
