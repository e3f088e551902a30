// The Quattro printer as the program drives it, through the component, on a
// printer scripted from the protocol: ESC "." + command + "}", answered
// ".+" + a 4-character sequence + data + "}", its registers and tables laid
// out by position, the coupon's phase kept by the printer itself.

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>

#include "EcfTeste.h"
#include "PtyTeste.h"
#include "VURuECF.h"
#include "EstradaECF.h"

namespace quattro_teste::componente {

using namespace estrada_ecf;

std::string Txt(const std::string& t, std::size_t n) { return (t + std::string(n, ' ')).substr(0, n); }

// A rate entry of the table: type, position, four fill characters, the rate
// x 100, four more.
std::string Aliquota(const std::string& indice, const std::string& taxa) { return indice + "00000" + taxa + "0000"; }

class Impressora {
 public:
  explicit Impressora(PtyTeste& pty) : pty_(pty) {
    std::string aliquotas = Aliquota("T01", "1800") + Aliquota("S02", "0500");
    aliquotas += std::string(16 * 13, ' ');
    const std::string formas = Txt("DINHEIRO", 15) + Txt("$CARTAO", 15) + std::string(15 * 8, ' ');
    dados["293"] = ".+T" + std::string(45, '0') + aliquotas.substr(0, 64);
    dados["294"] = ".+T0000" + aliquotas.substr(64, 112);
    dados["295"] = ".+T0000" + aliquotas.substr(176, 64) + formas.substr(0, 45);
    dados["296"] = ".+T0000" + formas.substr(45, 105);
    dados["5604"] = ".+0401.00";
    dados["5609"] = ".+090123";
    dados["5603"] = ".+03QT1234";
    dados["5610"] = ".+10S";
    dados["5602"] = ".+020001";
  }

  std::map<std::string, std::string> dados;
  std::set<std::string> mudos;
  std::map<std::string, std::string> respostas;  // a whole reply for a command, instead of a good one
  enum class Fase { Livre, Venda, Pagamento } fase = Fase::Livre;

  void Iniciar() {
    pty_.ResponderPedidos(
        [](const std::string& b) { return b.size() >= 3 && b[0] == 0x1B && b[1] == '.' && b.back() == '}'; },
        [this](const std::string& q) -> std::vector<PedacoPty> {
          std::lock_guard<std::mutex> l(m_);
          const std::string cmd = q.substr(2, q.size() - 3);
          if (cmd != "23") comandos_.push_back(cmd);
          if (mudos.count(cmd)) return {};
          if (auto r = respostas.find(cmd); r != respostas.end()) return {{0, r->second}};
          return {{0, Resposta(cmd)}};
        });
  }
  std::vector<std::string> Comandos() {
    std::lock_guard<std::mutex> l(m_);
    return comandos_;
  }
  // What the operations sent: every command but the readings.
  std::vector<std::string> Operacoes() {
    static const std::set<std::string> leituras = {"28", "5608", "5606", "5605", "5604", "5609", "5603",
                                                   "5610", "5602", "293", "294", "295", "296", "27"};
    std::vector<std::string> r;
    for (const auto& c : Comandos())
      if (!leituras.count(c)) r.push_back(c);
    return r;
  }
  void Limpar() {
    std::lock_guard<std::mutex> l(m_);
    comandos_.clear();
  }

 private:
  std::string Resposta(const std::string& cmd) {
    const std::string seq = Seq();
    if (cmd == "28") {
      std::string r(130, '0');
      r.replace(0, 7, ".+0000!");
      r.replace(7, 10, "2912261000");
      r[17] = 'V';
      r[53] = 'N';
      r[123] = 'S';
      return r + "}";
    }
    if (cmd == "5608") return std::string(".+08") + (fase == Fase::Pagamento ? "S " : "NN") + "}";
    if (cmd == "5606") return std::string(".+06") + (fase == Fase::Livre ? "NN" : "SS") + "}";
    if (cmd == "5605") return ".+05N}";
    if (cmd == "23") return ".+0000}";  // printing done, paper fine
    if (cmd.rfind("17", 0) == 0) fase = Fase::Venda;
    if (cmd.rfind("10", 0) == 0) fase = Fase::Pagamento;
    if (cmd == "05" || cmd.rfind("12", 0) == 0) fase = Fase::Livre;
    if (auto d = dados.find(cmd); d != dados.end()) return d->second + "}";
    return ".+" + seq + "}";
  }
  std::string Seq() {
    const std::string s = std::to_string(++seq_);
    return std::string(4 - s.size(), '0') + s;
  }
  PtyTeste& pty_;
  std::mutex m_;
  std::vector<std::string> comandos_;
  int seq_ = 0;
};

class QuattroComponente : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    pty.EmLinha();
    imp.Iniciar();
  }
  // A coupon of 5,00 with 1,00 paid.
  void EmPagamento(Estacao& estacao) {
    estacao.Ativa(ecf);
    ecf.AbreCupom();
    ecf.VendeItem("1", "CAFE", "18,00", 1, 5.00, 0, "UN", "$", "D", -1);
    ecf.SubtotalizaCupom(0, "");
    ecf.EfetuaPagamento("01", 1.00, "", false);
  }
  PtyTeste pty;
  Impressora imp{pty};
  TVURuECF ecf;
};

TEST_F(QuattroComponente, VendaLeiturasECancelamento) {
  Estacao estacao(ecfQuattro, pty.Caminho());
  estacao.Ativa(ecf);
  ConfereLinha(pty.Linha(), B9600, 0);
  EXPECT_EQ(ecf.Device()->GetParity(), pNone);
  EXPECT_EQ(ecf.Device()->GetHandShake(), hsDTR_DSR);
  EXPECT_EQ(imp.Comandos().at(0), "5604");
  imp.Limpar();

  Cupom(ecf);
  const std::string brancos(12, ' ');
  const std::vector<std::string> esperado = {
      "17" + Txt(CPF, 20),
      "01" + Txt("1", 13) + "0002000" + "000005000" + brancos + "~" + Txt("CAFE UN", 23) + "T01",
      "01" + Txt("2", 13) + "0001000" + "000008000" + brancos + "~" + Txt("CERVEJA UN", 23) + "F  ",
      "02" + std::string(10, ' ') + "000000000050",
      "01" + Txt("3", 13) + "0001000" + "000003000" + brancos + "~" + Txt("LEITE UN", 23) + "I  ",
      "01" + Txt("4", 13) + "0001000" + "000002000" + brancos + "~" + Txt("GORJETA UN", 23) + "N  ",
      "03" + std::string(10, ' ') + "000000000100",
      "1001000000001000{",
      "1002000000001150{",
      // A consumer with a name is not printed by the opening: the closing text
      // carries it.
      "12" "0" + Txt("MD-5:" + MD5, 40) + "0" + Txt(FECHO, 40) + "0" + Txt("CPF/CNPJ consumidor: " + CPF, 40) +
          "0" + Txt("Nome: " + NOME, 40)};
  EXPECT_EQ(imp.Operacoes(), esperado);
  EXPECT_TRUE(pty.SaidasModem() & TIOCM_DTR);

  imp.Limpar();
  ecf.LeituraX();
  ecf.ReducaoZ(0);
  ecf.AbreCupom();
  ecf.CancelaCupom();
  EXPECT_EQ(imp.Operacoes(), (std::vector<std::string>{"13N", "14N", "17", "05"}));
}

// A coupon cancelled while it is being paid: the printer is free, so the
// next coupon opens.
TEST_F(QuattroComponente, CanceladoNoPagamentoLiberaOProximo) {
  Estacao estacao(ecfQuattro, pty.Caminho());
  EmPagamento(estacao);
  ecf.CancelaCupom();
  EXPECT_EQ(ecf.GetEstado(), estLivre);
  EXPECT_NO_THROW(ecf.TestaPodeAbrirCupom());
  imp.Limpar();
  ecf.AbreCupom();
  EXPECT_EQ(imp.Operacoes(), std::vector<std::string>{"17"});
}

// Only ".+" says a command was done: any other reply, a paper status that
// names no fault included, is the family's invalid reply, an item sold
// included.
TEST_F(QuattroComponente, SoMaisEhSucesso) {
  Estacao estacao(ecfQuattro, pty.Caminho());
  estacao.Ativa(ecf);
  ecf.AbreCupom();
  const std::pair<std::string, std::string> casos[] = {{"XYZ}", "não é .+, .- nem .-P"},
                                                       {".0001}", "não é .+, .- nem .-P"},
                                                       {"+.}", "não é .+, .- nem .-P"},
                                                       {".]}", "não é .+, .- nem .-P"},
                                                       {".-P007xx0001}", ".-P sem falha"},
                                                       {".-P0000}", ".-P sem falha"}};
  for (const auto& [resposta, detalhe] : casos) {
    imp.respostas["01" + Txt("1", 13) + "0001000000005000" + std::string(12, ' ') + "~" + Txt("CAFE UN", 23) + "T01"] =
        resposta;
    EXPECT_EQ(ErroDe<EVURuECFRespostaInvalida>(
                  [&] { ecf.VendeItem("1", "CAFE", "18,00", 1, 5.00, 0, "UN", "$", "D", -1); }),
              "Erro. Resposta da Impressora Quattro inválida\r\n (" + detalhe + ")")
        << resposta;
  }
}

// A cancellation refused while the coupon is being paid: nothing is paid or
// closed on the printer's behalf, the state stays the printer's (in
// payment) and the sale goes on to its close.
TEST_F(QuattroComponente, CancelamentoRecusadoNoPagamentoDeixaAVenda) {
  Estacao estacao(ecfQuattro, pty.Caminho());
  EmPagamento(estacao);
  imp.respostas["05"] = ".-0001ERRO:  060}";
  imp.Limpar();
  EXPECT_EQ(ErroDe<EVURuECFSemResposta>([&] { ecf.CancelaCupom(); }),
            "Erro retornado pela Impressora: Quattro\r\n\r\nNão pode executar cancelamento.");
  EXPECT_EQ(imp.Operacoes(), std::vector<std::string>{"05"});
  EXPECT_EQ(ecf.GetEstado(), estPagamento);
  imp.Limpar();
  ecf.EfetuaPagamento("01", 4.00, "", false);
  ecf.FechaCupom("");
  const auto ops = imp.Operacoes();
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[0], "1001000000000400{");
  EXPECT_EQ(ops[1].substr(0, 2), "12");
  EXPECT_EQ(ecf.GetEstado(), estLivre);
}

// One silent reply while the rates are read leaves them unloaded: the next
// sale reads them again and sells.
TEST_F(QuattroComponente, TabelaQueFalhouCarregaNaProximaVenda) {
  Estacao estacao(ecfQuattro, pty.Caminho());
  estacao.Ativa(ecf);
  ecf.AbreCupom();
  imp.mudos = {"294"};
  EXPECT_ANY_THROW(ecf.VendeItem("1", "CAFE", "18,00", 1, 5.00, 0, "UN", "$", "D", -1));
  imp.mudos.clear();
  imp.Limpar();
  ecf.VendeItem("1", "CAFE", "18,00", 1, 5.00, 0, "UN", "$", "D", -1);
  const auto c = imp.Comandos();
  EXPECT_NE(std::find(c.begin(), c.end(), "294"), c.end());
  EXPECT_EQ(imp.Operacoes().back(),
            "01" + Txt("1", 13) + "0001000" + "000005000" + std::string(12, ' ') + "~" + Txt("CAFE UN", 23) + "T01");
}

}  // namespace quattro_teste::componente
