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

namespace bematech_teste {

inline constexpr char kSTX = 2, kNAK = 21, kESC = 27, kFS = 28;

// The printer's own reading of a frame, never the driver's: STX, the length
// (body + 2) low and high, the body, the sum of the body's bytes low and high.
inline unsigned U(char c) { return static_cast<unsigned char>(c); }
inline std::string Quadro(const std::string& Corpo) {
  const std::size_t n = Corpo.size() + 2;
  unsigned soma = 0;
  for (char c : Corpo) soma += U(c);
  std::string q(1, kSTX);
  q += static_cast<char>(n % 256);
  q += static_cast<char>(n / 256 % 256);
  q += Corpo;
  q += static_cast<char>(soma % 256);
  q += static_cast<char>(soma / 256 % 256);
  return q;
}
// Whether Bytes hold a whole frame (by its length field alone).
inline bool QuadroInteiro(const std::string& Bytes) {
  if (Bytes.size() < 3 || Bytes[0] != kSTX) return Bytes.size() >= 1 && Bytes[0] != kSTX;
  return Bytes.size() >= 3 + U(Bytes[1]) + 256 * U(Bytes[2]);
}
// The body of a frame whose length and sum are right; "" otherwise.
inline std::string CorpoConferido(const std::string& q) {
  if (q.size() < 5 || q[0] != kSTX) return "";
  const std::size_t n = U(q[1]) + 256 * U(q[2]);
  if (n < 2 || q.size() != 3 + n) return "";
  const std::string corpo = q.substr(3, n - 2);
  unsigned soma = 0;
  for (char c : corpo) soma += U(c);
  if (U(q[q.size() - 2]) != soma % 256 || U(q[q.size() - 1]) != soma / 256 % 256) return "";
  return corpo;
}
// The reply lengths of the registers, as the printer's manual lists them.
inline int BytesDoRegistro(int n) {
  static const std::map<int, int> t = {
      {0, 15},  {2, 33},  {3, 9},   {4, 7},    {5, 7},    {6, 3},   {7, 3},   {13, 186}, {16, 2},  {29, 2},
      {70, 2},  {17, 1},  {20, 1},  {21, 1},   {28, 1},   {65, 1},  {74, 1},  {75, 1},   {76, 1},  {254, 1},
      {22, 7},  {30, 7},  {66, 7},  {77, 7},   {78, 7},   {79, 7},  {80, 7},  {81, 7},   {82, 7},  {23, 6},
      {26, 6},  {64, 6},  {72, 6},  {24, 18},  {73, 18},  {25, 171}, {27, 3}, {31, 3},   {41, 3},  {54, 3},
      {55, 3},  {56, 3},  {67, 3},  {253, 3},  {32, 1925}, {33, 1550}, {34, 600}, {40, 20}, {42, 20}, {43, 20},
      {44, 20}, {58, 20}, {47, 60}, {48, 570}, {51, 570}, {49, 620}, {50, 780}, {60, 42},  {61, 6},  {62, 10},
      {63, 10}, {68, 9}};
  const auto it = t.find(n);
  return it == t.end() ? 2 : it->second;
}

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

  // Frames whose length or sum was wrong (answered with NAK).
  int quadrosErrados = 0;

  std::vector<PedacoPty> Responder(const std::string& Recebido) {
    const std::string corpo = CorpoConferido(Recebido);
    if (corpo.empty()) {
      ++quadrosErrados;
      return {{0, std::string(1, kNAK)}};
    }
    const bool fs = corpo[0] == kFS;
    if ((fs && !fala25MFD) || (!fs && !falaESC) || (corpo[0] != kFS && corpo[0] != kESC))
      return {{0, std::string(1, kNAK)}};
    const std::string cmd = corpo.substr(1);
    Resposta r = Padrao(cmd);
    if (gancho)
      if (auto g = gancho(cmd, fs)) r = *g;
    std::string saida;
    if (r.ack >= 0) saida += static_cast<char>(r.ack);
    if (!r.semResposta && r.ack > 0 && r.ack != kNAK) {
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
    pty.ResponderPedidos(QuadroInteiro,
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
      r.dados = it != registros.end() ? it->second : std::string(BytesDoRegistro(n), '\0');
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
    const std::string corpo = CorpoConferido(q);
    const std::string c = corpo.empty() ? "" : corpo.substr(1);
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
  p.gancho = nullptr;  // an ESC printer's refusal of register 41 is not this one's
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
    DriverDeTeste(*d);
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
  std::string Q(const std::string& cmd) const { return Quadro((d->FS() ? kFS : kESC) + cmd); }
  std::string Status() const { return Q("\x13"); }

  PtyTeste pty;
  Impressora impressora;
  DonoComPorta dono;
  std::unique_ptr<TBematechTeste> d;
};

}  // namespace bematech_teste
