// The Sweda STX printer as the program drives it, through the component, on
// the scripted printer (which sums and checks every frame itself and sends
// each section as one "+" block holding its data): the sale, X, Z and
// cancellation, the rate texts the component passes, and a rate table that
// failed to load read again at the next sale.

#include <gtest/gtest.h>

#include <atomic>

#include "SwedaSTXTeste.h"
#include "VURuECF.h"
#include "EstradaECF.h"

namespace swedastx_teste::componente {

using namespace estrada_ecf;

std::string Txt(const std::string& t, std::size_t n) { return (t + std::string(n, ' ')).substr(0, n); }

class SwedaSTXComponente : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    pty.EmLinha();
    imp.secoes["D4"] = "1800" "0500";
    imp.secoes["E4"] = "";
    imp.secoes["H8"] = "111000";
    imp.secoes["B4"] = Txt("DINHEIRO", 21) + Txt("CARTAO", 21);
    imp.secoes["B2"] = "12";
    imp.secoes["L8"] = "0000";
    // The printer keeps the coupon's phase: open (bit 4 of the second
    // status byte), paying (bit 5), closed or cancelled.
    imp.Script([this](const std::string& cmd) -> std::optional<std::vector<BlocoImpressora>> {
      if (cmd == "34|D4" && mudo_) return std::vector<BlocoImpressora>{};
      if (cmd == "01") imp.documento = 'C', imp.st2 = 0x10;
      if (cmd.rfind("06|", 0) == 0) imp.st2 = 0x20;
      if (cmd.rfind("07|", 0) == 0 || cmd == "08") imp.documento = 'A', imp.st2 = 0;
      return std::nullopt;
    });
    imp.Iniciar();
  }
  std::vector<std::string> Operacoes() {
    std::vector<std::string> r;
    for (const auto& c : imp.Comandos())
      if (c.rfind("34", 0) != 0) r.push_back(c);
    return r;
  }

  PtyTeste pty;
  ImpressoraSwedaSTX imp{pty};
  TVURuECF ecf;
  std::atomic<bool> mudo_{false};
};

TEST_F(SwedaSTXComponente, VendaLeiturasECancelamento) {
  Estacao estacao(ecfSwedaSTX, pty.Caminho());
  estacao.Ativa(ecf);
  ConfereLinha(pty.Linha(), B9600, 0);
  EXPECT_EQ(ecf.Device()->GetParity(), pNone);
  const auto ativacao = imp.Comandos();
  ASSERT_GE(ativacao.size(), 3u);
  EXPECT_EQ(ativacao[0], "34|I1");
  EXPECT_EQ(ativacao[1], "34|H2");
  EXPECT_EQ(ativacao[2], "34|U2");
  imp.Limpar();

  Cupom(ecf);
  const std::vector<std::string> esperado = {
      "12|" + CPF + "|" + NOME + "||0",
      "01",
      "02|2,000|1|5,000|UN|T18,00%|CAFE|T",
      "02|1,000|2|8,000|UN|F1|CERVEJA|T",
      "04|0,50",
      "02|1,000|3|3,000|UN|I1|LEITE|T",
      "02|1,000|4|2,000|UN|N1|GORJETA|T",
      "55|1,00",
      "64",
      "06|01|10,00|",
      "06|02|11,50|",
      // The closing text as the component wraps it, one line per row.
      "07|MD-5:" + MD5 + "\n" + FECHO + "\n"};
  EXPECT_EQ(Operacoes(), esperado);

  imp.Limpar();
  ecf.LeituraX();
  ecf.ReducaoZ(0);
  ecf.CancelaCupom();
  EXPECT_EQ(Operacoes(), (std::vector<std::string>{"15", "16", "08"}));
}

// A silent reply while the rates are read leaves them unloaded: the next
// sale reads them again and sells.
TEST_F(SwedaSTXComponente, TabelaQueFalhouCarregaNaProximaVenda) {
  Estacao estacao(ecfSwedaSTX, pty.Caminho());
  estacao.Ativa(ecf);
  ecf.AbreCupom();
  mudo_ = true;
  EXPECT_ANY_THROW(ecf.VendeItem("1", "CAFE", "18,00", 1, 5.00, 0, "UN", "$", "D", -1));
  mudo_ = false;
  imp.Limpar();
  ecf.VendeItem("1", "CAFE", "18,00", 1, 5.00, 0, "UN", "$", "D", -1);
  const auto c = imp.Comandos();
  EXPECT_NE(std::find(c.begin(), c.end(), "34|D4"), c.end());
  EXPECT_EQ(Operacoes(), std::vector<std::string>{"02|1,000|1|5,000|UN|T18,00%|CAFE|T"});
}

}  // namespace swedastx_teste::componente
