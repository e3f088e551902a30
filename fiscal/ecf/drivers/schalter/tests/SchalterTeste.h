#pragma once
// A Schalter printer scripted on the pseudo-terminal: it takes each framed
// command, records its bytes and answers a return code 00, or for the data
// commands a block built from the fields the test set; a test may answer any
// command by hand. The driver's fixture activates on it.

#include <gtest/gtest.h>
#include <termios.h>

#include <functional>
#include <map>
#include <mutex>
#include <optional>

#include "EcfTeste.h"
#include "PtyTeste.h"
#include "VURuECFSchalter.h"
#include "VURuECFSchalterQuadro.h"
#include "VURuPlataforma.h"
#include "VURuUtilBytes.h"
#include "VURuUtilNumeros.h"

namespace schalter_teste {

// The control bytes as the printer's protocol writes them, never the driver's.
inline constexpr char kESC = 0x1B, kCR = 0x0D;

// ESC 'f', the bytes and the byte that brings the sum of the whole frame to
// a multiple of 256, as the printer frames its blocks.
inline std::string Quadro(const std::string& Corpo) {
  std::string q = "\x1B" "f" + Corpo;
  unsigned soma = 0;
  for (unsigned char c : q) soma += c;
  return q + static_cast<char>((256 - soma % 256) % 256);
}

// A data block of Tamanho bytes for command Cmd: blanks but for the fields
// (1-based positions counted from the ESC), framed with its check byte.
inline std::string Bloco(char Cmd, int Tamanho, const std::map<int, std::string>& Campos) {
  std::string corpo(static_cast<std::size_t>(Tamanho - 3), ' ');
  corpo[0] = Cmd;
  for (const auto& [pos, texto] : Campos) corpo.replace(static_cast<std::size_t>(pos - 3), texto.size(), texto);
  return Quadro(corpo);
}

inline std::string Hexa(const std::string& s) { return BytesParaHexa(s); }

class ImpressoraSchalter {
 public:
  using Resposta = std::function<std::optional<std::vector<PedacoPty>>(const std::string& Comando)>;

  explicit ImpressoraSchalter(PtyTeste& pty) : pty_(pty) {}

  // What the printer holds, read into its blocks.
  std::string versao = "4,00";
  std::string numSerie = "SC00012345";
  char estado = 'L';
  std::uint8_t sinais = 0;
  std::uint8_t usuario = 7;
  std::string numECF = "0003";
  char documento = '1';
  std::string coo = "000123";
  std::string subtotal = "10,00";
  std::map<int, std::string> leituraX{{4, "0042"}, {8, "17/12/26"}, {16, "0002"}, {20, "000100"}};
  // Rates, forms and vouchers by entry: the fields of their blocks.
  std::map<int, std::map<int, std::string>> aliquotas, formas, comprovantes, pendentes;
  int ultimoItem = 3;

  // A command answered by hand (its bytes without ESC 'f' and check, or
  // "n..." for a text line); nullopt leaves it to the table.
  void Roteiro(Resposta r) {
    std::lock_guard<std::mutex> l(m_);
    roteiro_ = std::move(r);
  }

  void Iniciar() {
    pty_.Responder([this](const std::string& lido) -> std::vector<PedacoPty> {
      std::lock_guard<std::mutex> l(m_);
      buffer_ += lido;
      if (!Inteiro(buffer_)) return {};
      const std::string q = buffer_;
      buffer_.clear();
      const std::string cmd = q[1] == 'n' ? q.substr(1, q.size() - 2) : q.substr(2, q.size() - 3);
      comandos_.push_back(cmd);
      if (roteiro_) {
        if (auto r = roteiro_(cmd)) return *r;
      }
      return {{0, Responde(cmd)}};
    });
  }

  std::vector<std::string> Comandos() {
    std::lock_guard<std::mutex> l(m_);
    return comandos_;
  }
  // The commands whose first byte is not one of the readings'.
  std::vector<std::string> Impressos() {
    std::vector<std::string> r;
    for (const auto& c : Comandos()) {
      const std::string leituras("\xDF\xE0\xE4\xE5\x12\xE8\xE1\xE2\xE3\xE7", 10);
      if (!c.empty() && leituras.find(c[0]) == std::string::npos) r.push_back(c);
    }
    return r;
  }
  void Limpar() {
    std::lock_guard<std::mutex> l(m_);
    comandos_.clear();
  }

 private:
  static bool Inteiro(const std::string& b) {
    if (b.size() < 2 || b[0] != kESC) return false;
    if (b[1] == 'n') return b.back() == kCR;
    int soma = 0;
    for (char c : b) soma += static_cast<std::uint8_t>(c);
    return b.size() >= 4 && soma % 256 == 0;
  }

  std::string Responde(const std::string& cmd) {
    const char c = cmd.empty() ? '\0' : cmd[0];
    auto entrada = [&] { return StrToIntDef(cmd.substr(1, 2), -1); };
    switch (static_cast<std::uint8_t>(c)) {
      case 0xDF:
        return Bloco(c, 8,
                     {{4, std::string(1, static_cast<char>(usuario))},
                      {6, std::string(1, estado)},
                      {7, std::string(1, static_cast<char>(sinais))}});
      case 0xE0:
        return Bloco(c, 73,
                     {{4, numECF},
                      {8, std::string(1, documento)},
                      {9, coo},
                      {17, "143005"},
                      {23, "17/12/26"},
                      {31, subtotal},
                      {55, "1.234,56"}});
      case 0xE4: return Bloco(c, 53, {{31, versao}, {36, numSerie}});
      case 0xE5: return Bloco(c, 268, {{151, "0001"}, {161, "12.345.678/0001-90"}, {180, "123.456.789.012"}});
      case 0x12: return Bloco(c, 748, leituraX);
      case 0xE8: return Bloco(c, 9, {{6, InteiroComZeros(ultimoItem, 3)}});
      case 0xE1: return Bloco(c, 42, aliquotas[entrada()]);
      case 0xE2: return Bloco(c, 48, formas[entrada()]);
      case 0xE3: return Bloco(c, 124, comprovantes[entrada()]);
      case 0xE7: return Bloco(c, 67, pendentes[entrada()]);
      default: break;
    }
    return std::string(1, '\0');
  }

  PtyTeste& pty_;
  std::mutex m_;
  std::string buffer_;
  std::vector<std::string> comandos_;
  Resposta roteiro_;
};

// A driver on the scripted printer, activated and with its log of commands
// cleared.
class SchalterPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    d = std::make_unique<TVURuECFSchalter>(&dono);
    dono.device.SetPorta(pty.Caminho());
    DriverDeTeste(*d);
    d->Operador = "ANA";
    d->LinhasEntreCupons = 5;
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
  ImpressoraSchalter imp{pty};
  DonoComPorta dono;
  std::unique_ptr<TVURuECFSchalter> d;
};

inline std::string Op() { return std::string("ANA     "); }
inline std::string Pula() {
  return std::string(
      "\xEC\x31"
      "05");
}

}  // namespace schalter_teste
