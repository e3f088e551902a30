#pragma once
// A Bematech printer played on the scripted pseudo-terminal: it takes whole
// frames, answers an acknowledgement byte and then the reply of the command
// (its data and status bytes, two in the ESC generation, four in the FS one).
// A printer of one generation refuses the other's frames with NAK. What a
// command answers comes from the test's tables (registers by number, other
// commands by their code) or from a hook that sees every command first.

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "EcfTeste.h"
#include "PtyTeste.h"
#include "VURuECFBematech.h"
#include "VURuECFBematechProtocolo.h"

namespace bematech_teste {

struct Resposta {
  Resposta(int Ack = 6, std::string Dados = "", int St1 = 0, int St2 = 0, int St3 = 0)
      : ack(Ack), dados(std::move(Dados)), st1(St1), st2(St2), st3(St3) {}
  int ack = 6;          // -1: no acknowledgement at all
  std::string dados;    // data bytes before the status
  int st1 = 0, st2 = 0, st3 = 0;
  bool semResposta = false;  // acknowledges, then says nothing
  std::string bruta;    // when set, sent after the acknowledgement as it stands
};

class Impressora {
 public:
  bool fala25MFD = true;  // takes FS frames
  bool falaESC = true;    // takes ESC frames
  // Registers by number; unknown ones answer zeros of their length.
  std::map<int, std::string> registros;
  // Other commands by their code (first byte after the prefix).
  std::map<char, std::string> dados;
  // Sees every command (prefix dropped) first; an answer ends the lookup.
  std::function<std::optional<Resposta>(const std::string& Comando, bool FS)> gancho;

  std::vector<PedacoPty> Responder(const std::string& Quadro) {
    const std::string corpo = bematech::CorpoDoQuadro(Quadro);
    if (corpo.empty()) return {};
    const bool fs = corpo[0] == bematech::FS;
    if ((fs && !fala25MFD) || (!fs && !falaESC)) return {{0, std::string(1, bematech::NAK)}};
    // A body of one byte is command 27 itself, sent without a prefix.
    const std::string cmd = corpo.size() == 1 ? corpo : corpo.substr(1);
    Resposta r = Padrao(cmd);
    if (gancho)
      if (auto g = gancho(cmd, fs)) r = *g;
    std::string saida;
    if (r.ack >= 0) saida += static_cast<char>(r.ack);
    if (!r.semResposta && bematech::ACKValido(r.ack)) {
      if (!r.bruta.empty()) {
        saida += r.bruta;
      } else {
        saida += r.dados;
        saida += static_cast<char>(r.st1);
        saida += static_cast<char>(r.st2);
        if (fs) {
          saida += static_cast<char>(r.st3 % 256);
          saida += static_cast<char>(r.st3 / 256);
        }
      }
    }
    if (saida.empty()) return {};
    return {{0, saida}};
  }

  void Ligar(PtyTeste& pty) {
    pty.ResponderPedidos([](const std::string& b) { return bematech::QuadroCompleto(b); },
                         [this](const std::string& q) {
                           std::lock_guard<std::mutex> l(m_);
                           return Responder(q);
                         });
  }
  // Changes the printer's tables while it runs.
  template <typename F>
  void Mudar(F f) {
    std::lock_guard<std::mutex> l(m_);
    f(*this);
  }

 private:
  Resposta Padrao(const std::string& cmd) {
    Resposta r;
    if (cmd.size() >= 2 && cmd[0] == '#') {
      const int n = static_cast<unsigned char>(cmd[1]);
      auto it = registros.find(n);
      r.dados = it != registros.end() ? it->second : std::string(bematech::Registrador(n).Bytes, '\0');
    } else if (!cmd.empty()) {
      auto it = dados.find(cmd[0]);
      if (it != dados.end()) {
        r.dados = it->second;
      } else {
        // The commands that read something answer zeros of their length.
        static const std::map<char, int> tamanhos = {{'W', 436}, {'\x1b', 219}, {'X', 621}, {'>', 308},
                                                     {'\x1a', 33}, {'\x1e', 3},  {'\x1d', 7}, {'\x17', 1},
                                                     {'G', 2}};
        auto t = tamanhos.find(cmd[0]);
        // '>' reads only as ">7"; its other forms answer nothing.
        if (t != tamanhos.end() && (cmd[0] != '>' || cmd == ">7")) r.dados.assign(t->second, '\0');
      }
    }
    return r;
  }
  std::mutex m_;
};

// Text padded with blanks (or cut) to n characters, as the commands carry it.
inline std::string P(const std::string& s, std::size_t n) { return (s + std::string(n, ' ')).substr(0, n); }
// N zero bytes with a text written at a 1-based position: a register's reply.
inline std::string Bytes(std::size_t N, std::size_t Posicao = 1, const std::string& Texto = "") {
  std::string r(N, '\0');
  r.replace(Posicao - 1, Texto.size(), Texto);
  return r;
}

// The bodies (prefix dropped) of the frames whose command is one of Codigos
// (all of them when Codigos is empty).
inline std::vector<std::string> Comandos(const std::vector<std::string>& Quadros, const std::string& Codigos = "") {
  std::vector<std::string> r;
  for (const auto& q : Quadros) {
    const std::string c = bematech::CorpoDoQuadro(q).substr(1);
    if (!c.empty() && (Codigos.empty() || Codigos.find(c[0]) != std::string::npos)) r.push_back(c);
  }
  return r;
}

// BCD bytes of a digit text (two digits a byte).
inline std::string BCD(const std::string& Digitos) {
  std::string r;
  for (std::size_t i = 0; i + 1 < Digitos.size(); i += 2)
    r += static_cast<char>(((Digitos[i] - '0') << 4) | (Digitos[i + 1] - '0'));
  return r;
}

// The driver with the protected pieces a test drives directly.
class TBematechTeste : public TVURuECFBematech {
 public:
  using TVURuECFBematech::Comando;
  using TVURuECFBematech::Digitos;
  using TVURuECFBematech::TVURuECFBematech;
  bool EscMFD() const { return fpMFD; }
  void Forca(bool FS, bool MFD) {
    fs25MFD = FS;
    fpMFD = MFD;
  }
};

}  // namespace bematech_teste

namespace bematech_teste {

// The printers the tests play: a detail-memory thermal printer of the FS
// generation, and an older one that speaks only ESC.
inline void PrinterFS(Impressora& p) {
  p.fala25MFD = true;
  p.falaESC = true;
  p.registros[41] = BCD("010100");
  p.registros[60] = std::string("BEMATECH       MP-4200 TH FI       ") + std::string(7, ' ');
  p.registros[11] = BCD("0001");
  p.registros[40] = "BE0909SC95520000001 ";
}
inline void PrinterESC(Impressora& p) {
  p.fala25MFD = false;
  p.falaESC = true;
  p.registros[1] = BCD("0310");
  p.registros[11] = BCD("0001");
  p.registros[0] = "4708000000012AB";
  // Register 41 is unknown to these printers: "Comando inexistente".
  p.gancho = [](const std::string& c, bool) -> std::optional<Resposta> {
    if (c.size() == 2 && c[0] == '#' && c[1] == 41) return Resposta{6, std::string(3, '\0'), 4, 0, 0};
    return std::nullopt;
  };
}

class BematechPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    pty.EmLinha();
    impressora.Ligar(pty);
    d = std::make_unique<TBematechTeste>(&dono);
    dono.device.SetPorta(pty.Caminho());
    d->Retentar = false;
    d->SetTimeOut(1);
    d->TempoInicioMsg = 0;
    d->IntervaloAposComando = 0;
  }
  void TearDown() override {
    pty.Parar();
    d.reset();
  }
  // Activates on the printer and forgets the start-up frames.
  void Ativar() {
    d->Ativar();
    pty.LimparPedidos();
  }
  // The frame of cmd in the driver's generation.
  std::string Q(const std::string& cmd) const { return bematech::EmpacotaComando(cmd, d->FS()); }
  std::string Status() const { return Q("\x13"); }

  PtyTeste pty;
  Impressora impressora;
  DonoComPorta dono;
  std::unique_ptr<TBematechTeste> d;
};

}  // namespace bematech_teste
