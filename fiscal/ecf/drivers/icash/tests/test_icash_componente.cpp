// The ICash printer as the program drives it, through the component, on a
// printer scripted from the protocol: STX + command + ETX + a 16-bit sum high
// byte first, ACK, ST1 ST2 and a data block framed the same way. The printer
// checks every frame's sum itself and refuses a wrong one with NAK.

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>

#include "EcfTeste.h"
#include "PtyTeste.h"
#include "VURuECF.h"
#include "EstradaECF.h"

namespace icash_teste::componente {

using namespace estrada_ecf;

std::string Soma(const std::string& corpo) {
  unsigned s = 0;
  for (unsigned char c : corpo) s += c;
  return {static_cast<char>((s / 256) % 256), static_cast<char>(s % 256)};
}
std::string Quadro(const std::string& texto) {
  const std::string corpo = "\x02" + texto + "\x03";
  return corpo + Soma(corpo);
}

class Impressora {
 public:
  explicit Impressora(PtyTeste& pty) : pty_(pty) {
    // The rates: T18,00 in register 019, S05,00 in 020; the rest empty.
    for (int n = 19; n <= 35; ++n) dados[Reg(n)] = " 00,00 0000000000000";
    dados[Reg(19)] = "T18,00 0000000012345";
    dados[Reg(20)] = "S05,00 0000000000000";
    for (int n = 65; n <= 74; ++n) dados[Reg(n)] = std::string(14, '0') + " " + std::string(15, ' ') + "0";
    dados[Reg(65)] = std::string(14, '0') + " " + "DINHEIRO       " + "0";
    dados[Reg(66)] = std::string(14, '0') + " " + "CARTAO         " + "1";
    dados["67089"] = "01.00";
    dados["67002"] = "000001000123";  // first COO, then the last one
    dados["67091"] = "IC0123456789";
    dados["2E"] = "00000000002050" + std::string(14, '0') + "00000000000000";
    dados["21"] = "001";
  }
  static std::string Reg(int n) { return "67" + std::string(n < 100 ? "0" : "") + std::to_string(n); }

  std::map<std::string, std::string> dados;  // by command, or by its first two characters
  char st1 = '0';
  std::set<std::string> mudos;  // commands left unanswered
  // A data block sent that many milliseconds after the status bytes.
  int atrasoBloco = 0;

  void Iniciar() {
    pty_.ResponderPedidos(
        [](const std::string& b) {
          if (b.size() == 1 && (b[0] == 0x06 || b[0] == 0x15)) return true;
          return b.size() >= 4 && b[0] == 0x02 && b[b.size() - 3] == 0x03;
        },
        [this](const std::string& q) -> std::vector<PedacoPty> {
          std::lock_guard<std::mutex> l(m_);
          if (q.size() == 1) return {};
          const std::string cmd = q.substr(1, q.size() - 4);
          if (Soma(q.substr(0, q.size() - 2)) != q.substr(q.size() - 2)) return {{0, "\x15"}};
          comandos_.push_back(cmd);
          if (mudos.count(cmd)) return {{0, "\x06"}};
          std::string st{st1, ' '};
          if (cmd == "17" || cmd == "29" || cmd == "2A") st1 = '0';
          if (cmd == "200") st1 = '2';
          auto it = dados.find(cmd);
          if (it == dados.end()) it = dados.find(cmd.substr(0, 2));
          // A register reading always carries a block; one the table lacks, blank.
          if (it == dados.end() && cmd.rfind("67", 0) == 0) return {{0, "\x06" + st}, {0, Quadro("00 ")}};
          if (it == dados.end()) return {{0, "\x06" + st}};
          return {{0, "\x06" + st}, {atrasoBloco, Quadro("00" + it->second)}};
        });
  }
  std::vector<std::string> Comandos() {
    std::lock_guard<std::mutex> l(m_);
    return comandos_;
  }
  // What the coupon's steps sent: every command but the readings.
  std::vector<std::string> Operacoes() {
    std::vector<std::string> r;
    for (const auto& c : Comandos())
      if (c.rfind("67", 0) != 0 && c != "10" && c != "2E") r.push_back(c);
    return r;
  }
  void Limpar() {
    std::lock_guard<std::mutex> l(m_);
    comandos_.clear();
  }

 private:
  PtyTeste& pty_;
  std::mutex m_;
  std::vector<std::string> comandos_;
};

std::string Txt(const std::string& t, std::size_t n) { return (t + std::string(n, ' ')).substr(0, n); }

class ICashComponente : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    pty.EmLinha();
    imp.Iniciar();
  }
  PtyTeste pty;
  Impressora imp{pty};
  TVURuECF ecf;
};

TEST_F(ICashComponente, VendaLeiturasECancelamento) {
  Estacao estacao(ecfICash, pty.Caminho());
  estacao.Ativa(ecf);
  ConfereLinha(pty.Linha(), B9600, 0);
  EXPECT_EQ(ecf.Device()->GetParity(), pNone);
  EXPECT_EQ(ecf.Device()->GetHandShake(), hsNenhum);
  const auto ativacao = imp.Comandos();
  ASSERT_GE(ativacao.size(), 2u);
  EXPECT_EQ(ativacao[0], "67089");
  EXPECT_EQ(ativacao[1], "10");
  imp.Limpar();

  Cupom(ecf);
  const std::vector<std::string> esperado = {
      "200",
      "2C" + Txt(NOME, 30) + std::string(79, ' ') + std::string(18, ' ') + "123.456.789-09",
      "21" + Txt("1", 14) + Txt("CAFE", 28) + "0002000" + "UN " + "00000500" "2" "T18,00%",
      "21" + Txt("2", 14) + Txt("CERVEJA", 28) + "0001000" + "UN " + "00000800" "2" "F1     ",
      "26" "2" "0000" "000000000050" "001",
      "21" + Txt("3", 14) + Txt("LEITE", 28) + "0001000" + "UN " + "00000300" "2" "I1     ",
      "21" + Txt("4", 14) + Txt("GORJETA", 28) + "0001000" + "UN " + "00000200" "2" "N1     ",
      "27" "2" "0000" "000000000100",
      "22" "01" "0000000001000",
      "22" "02" "0000000001150",
      "23" "0" + Txt("MD-5:" + MD5, 48) + ("0" + Txt(FECHO, 48)) + ("0" + std::string(48, ' ')) +
          ("0" + std::string(48, ' ')),
      "17"};
  EXPECT_EQ(imp.Operacoes(), esperado);

  imp.Limpar();
  ecf.LeituraX();
  ecf.ReducaoZ(0);
  imp.st1 = '2';
  ecf.CancelaCupom();
  EXPECT_EQ(imp.Operacoes(), (std::vector<std::string>{"510", "7200", "29"}));
}

// One silent reply while the rates are read leaves them unloaded: the next
// sale reads them again and sells.
TEST_F(ICashComponente, TabelaQueFalhouCarregaNaProximaVenda) {
  Estacao estacao(ecfICash, pty.Caminho());
  estacao.Ativa(ecf);
  imp.mudos = {Impressora::Reg(25)};
  EXPECT_ANY_THROW(ecf.VendeItem("1", "CAFE", "18,00", 1, 5.00, 0, "UN", "$", "D", -1));
  imp.mudos.clear();
  imp.Limpar();
  ecf.AbreCupom();
  ecf.VendeItem("1", "CAFE", "18,00", 1, 5.00, 0, "UN", "$", "D", -1);
  const auto c = imp.Comandos();
  EXPECT_NE(std::find(c.begin(), c.end(), Impressora::Reg(19)), c.end());
  EXPECT_EQ(imp.Operacoes().back(),
            "21" + Txt("1", 14) + Txt("CAFE", 28) + "0001000" + "UN " + "00000500" "2" "T18,00%");
}

// A data block that follows its status bytes a little later is still the
// reply: the COO is the printer's, never an empty success.
TEST_F(ICashComponente, BlocoQueChegaDepoisDoStatus) {
  Estacao estacao(ecfICash, pty.Caminho());
  estacao.Ativa(ecf);
  imp.atrasoBloco = 5;
  EXPECT_EQ(ecf.GetNumCupom(), "000123");
  EXPECT_EQ(ecf.GetNumSerie(), "IC0123456789");
  // A refusal carries no block: its status bytes are the whole reply.
  imp.dados.erase("45");
  EXPECT_NO_THROW(ecf.AbreGaveta());
}

}  // namespace icash_teste::componente
