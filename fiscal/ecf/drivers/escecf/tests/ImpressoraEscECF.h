#pragma once
// A scripted ESC/ECF printer on the master side of a pseudo-terminal: it
// answers SYN with its last sequence number, takes each frame with ACK (or
// what the script says) and hands out the reply blocks one per ENQ. Register
// reads (command 26) are answered from a table of register texts; a test
// that needs another behaviour scripts the command itself.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "EcfTeste.h"
#include "PtyTeste.h"
#include "VURuECFEscECF.h"

namespace escecf_teste {

// The control bytes as the printer's protocol writes them, never the driver's.
inline constexpr char kSOH = 0x01, kENQ = 0x05, kACK = 0x06, kNAK = 0x15, kSYN = 0x16;

inline std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

// RET bytes; reason 1 (bit 0) marks the last block of an answer.
inline std::string Ret(int ECF = 1, int Fisco = 0, int SPR = 0, int Fabricante = 0) {
  return B({ECF, Fisco, SPR, Fabricante});
}

inline std::string Frame(std::uint8_t SEQ, std::uint8_t CMD, std::uint8_t CAT, const std::string& RET,
                         const std::string& BRS) {
  std::string d;
  d += static_cast<char>(SEQ);
  d += static_cast<char>(CMD);
  d += '\0';
  d += static_cast<char>(CAT);
  d += RET;
  d += static_cast<char>(BRS.size() & 0xFF);
  d += static_cast<char>(BRS.size() >> 8);
  d += BRS;
  unsigned soma = 0;
  for (char c : d) soma += static_cast<std::uint8_t>(c);
  return std::string(1, kSOH) + d + static_cast<char>(soma & 0xFF);
}

// A 6-byte busy (DC1) or refusal (NAK) reply.
inline std::string Curta(char Primeiro, std::uint8_t CAT, const std::string& RET) {
  return std::string(1, Primeiro) + static_cast<char>(CAT) + RET;
}

// What the driver sends: SYN alone, ENQ with its block number, or a frame.
inline bool PedidoInteiro(const std::string& b) {
  if (b.empty()) return false;
  if (b[0] == kSYN) return true;
  if (b[0] == kENQ) return b.size() >= 2;
  if (b[0] == kSOH) {
    if (b.size() < 6) return false;
    const std::size_t len = static_cast<std::uint8_t>(b[4]) | (static_cast<std::uint8_t>(b[5]) << 8);
    return b.size() >= len + 7;
  }
  return true;
}

struct Quadro {
  std::uint8_t SEQ = 0, CMD = 0, EXT = 0;
  std::vector<std::string> Params;  // split at "|", as sent
  std::string Texto;                // the parameter text
  std::string Bruto;
  bool ChkCerto = false;  // the check byte is the sum of SEQ .. the text, mod 256
};

inline Quadro LerQuadro(const std::string& b) {
  Quadro q;
  q.Bruto = b;
  q.SEQ = static_cast<std::uint8_t>(b[1]);
  q.CMD = static_cast<std::uint8_t>(b[2]);
  q.EXT = static_cast<std::uint8_t>(b[3]);
  const std::string texto = b.substr(6, b.size() - 7);
  q.Texto = texto;
  unsigned soma = 0;
  for (std::size_t i = 1; i + 1 < b.size(); ++i) soma += static_cast<std::uint8_t>(b[i]);
  q.ChkCerto = static_cast<std::uint8_t>(b.back()) == (soma & 0xFF);
  std::size_t ini = 0;
  for (std::size_t p = texto.find('|'); p != std::string::npos; p = texto.find('|', ini)) {
    q.Params.push_back(texto.substr(ini, p - ini));
    ini = p + 1;
  }
  return q;
}

// What the printer does with one frame: the bytes right after it (ACK by
// default) and one answer per ENQ that follows. An answer given as Bloco is
// framed with the frame's SEQ; Bruto goes out as it stands.
struct Bloco {
  std::string BRS;
  std::uint8_t CAT = 0;
  std::string RET = Ret();
  std::string Bruto = {};
  int DesvioSEQ = 0;  // a block of another sequence number
};
inline Bloco Bruto(const std::string& Bytes) {
  Bloco b;
  b.Bruto = Bytes;
  return b;
}
struct Atendimento {
  std::vector<std::string> AoQuadro{std::string(1, kACK)};
  std::deque<Bloco> AoStatus;
};

// Field texts joined with "|" and ended by one.
inline std::string Campos(const std::vector<std::string>& c) {
  std::string r;
  for (const auto& s : c) r += s + "|";
  return r;
}

// The 20 fields of the identification register.
inline std::string Identificacao(const std::string& Marca, const std::string& DecPreco = "2",
                                 const std::string& DecQtd = "3", const std::string& Versao = "01.00.01",
                                 int N = 20) {
  std::vector<std::string> c(static_cast<std::size_t>(N), "");
  auto poe = [&](int i, const std::string& v) {
    if (i < N) c[static_cast<std::size_t>(i)] = v;
  };
  poe(0, Marca);
  poe(1, "MODELO X");
  poe(4, "7");
  poe(11, DecPreco);
  poe(12, DecQtd);
  poe(13, Versao);
  poe(19, "01.00");
  return Campos(c);
}

class ImpressoraEscECF {
 public:
  std::uint8_t seqSyn = 0x20;
  // The reply's data to a register ("15|0", "4|2"); set between exchanges,
  // read by the printer's thread.
  void Registro(const std::string& Registrador, const std::string& Dados) {
    std::lock_guard<std::mutex> l(m_);
    registros_[Registrador] = Dados;
  }
  // Per command; empty = register reads from the table, anything else accepted.
  std::function<Atendimento(const Quadro&)> roteiro;
  // Fabricante byte of the register replies.
  std::atomic<int> fabricante{0};
  // Frames refused for a wrong check byte.
  std::atomic<int> quadrosErrados{0};

  void Ligar(PtyTeste& pty) {
    pty.ResponderPedidos(PedidoInteiro, [this](const std::string& p) { return Atender(p); });
  }

  std::vector<Quadro> Quadros() {
    std::lock_guard<std::mutex> l(m_);
    return quadros_;
  }
  std::vector<int> Status() {
    std::lock_guard<std::mutex> l(m_);
    return status_;
  }
  int Syns() {
    std::lock_guard<std::mutex> l(m_);
    return syns_;
  }
  void Limpar() {
    std::lock_guard<std::mutex> l(m_);
    quadros_.clear();
    status_.clear();
    syns_ = 0;
  }
  // The frames of one command code, oldest first.
  std::vector<Quadro> QuadrosDe(std::uint8_t CMD) {
    std::vector<Quadro> r;
    for (const auto& q : Quadros())
      if (q.CMD == CMD) r.push_back(q);
    return r;
  }

  Atendimento Padrao(const Quadro& q) {
    Atendimento a;
    Bloco b;
    if (q.CMD == 26 && !q.Texto.empty()) {
      std::lock_guard<std::mutex> l(m_);
      const auto k = registros_.find(q.Texto.substr(0, q.Texto.size() - 1));
      if (k != registros_.end()) b.BRS = k->second;
      b.RET = Ret(1, 0, 0, fabricante);
    }
    a.AoStatus.push_back(b);
    return a;
  }

 private:
  std::vector<PedacoPty> Atender(const std::string& p) {
    if (p[0] == kSYN) {
      std::lock_guard<std::mutex> l(m_);
      ++syns_;
      return {{0, std::string(1, kSYN) + static_cast<char>(seqSyn)}};
    }
    if (p[0] == kENQ) {
      Bloco b;
      std::uint8_t seq = 0, cmd = 0;
      {
        std::lock_guard<std::mutex> l(m_);
        status_.push_back(static_cast<std::uint8_t>(p[1]));
        if (pendentes_.empty()) return {};
        b = pendentes_.front();
        pendentes_.pop_front();
        seq = seqAtual_;
        cmd = cmdAtual_;
      }
      if (!b.Bruto.empty()) return {{0, b.Bruto}};
      return {{0, Frame(static_cast<std::uint8_t>(seq + b.DesvioSEQ), cmd, b.CAT, b.RET, b.BRS)}};
    }
    if (p[0] != kSOH) return {};
    const Quadro q = LerQuadro(p);
    // A frame whose check byte is wrong is refused: protocol, checksum.
    if (!q.ChkCerto) {
      ++quadrosErrados;
      return {{0, Curta(kNAK, 15, Ret(2))}};
    }
    {
      std::lock_guard<std::mutex> l(m_);
      quadros_.push_back(q);
      seqAtual_ = q.SEQ;
      cmdAtual_ = q.CMD;
    }
    const Atendimento a = roteiro ? roteiro(q) : Padrao(q);
    {
      std::lock_guard<std::mutex> l(m_);
      pendentes_ = a.AoStatus;
    }
    std::vector<PedacoPty> r;
    for (const auto& s : a.AoQuadro)
      if (!s.empty()) r.push_back({0, s});
    return r;
  }

  std::mutex m_;
  std::map<std::string, std::string> registros_;
  std::vector<Quadro> quadros_;
  std::vector<int> status_;
  int syns_ = 0;
  std::deque<Bloco> pendentes_;
  std::uint8_t seqAtual_ = 0, cmdAtual_ = 0;
};

// The driver on a pseudo-terminal with the scripted printer, its memory file
// in a temporary folder.
class EscECFPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    pasta = std::filesystem::temp_directory_path() /
            ("quorvi-escecf-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(pasta);
    d = std::make_unique<TVURuECFEscECF>(&dono);
    dono.device.SetPorta(pty.Caminho());
    DriverDeTeste(*d, 2);
    d->SetNomeArqMemoria((pasta / "memoria.txt").string());
    pty.EmLinha();
    imp.Registro("15|0", Identificacao("GENERICA"));
    imp.Ligar(pty);
  }
  void TearDown() override {
    pty.Parar();
    d.reset();
    std::filesystem::remove_all(pasta);
  }
  // Activated as the brand's printer, the frames of the activation forgotten.
  void Ativar(const std::string& Marca = "GENERICA", const std::string& Versao = "01.00.01") {
    imp.Registro("15|0", Identificacao(Marca, "2", "3", Versao));
    d->Ativar();
    imp.Limpar();
    pty.LimparPedidos();
  }

  PtyTeste pty;
  DonoComPorta dono;
  ImpressoraEscECF imp;
  std::unique_ptr<TVURuECFEscECF> d;
  std::filesystem::path pasta;
};

}  // namespace escecf_teste
