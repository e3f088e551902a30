// A Yanco sale as the program makes it: through the component, on the
// scripted printer (which checks each frame's two check bytes by its own
// sum), every command compared with the text the protocol gives, written out
// here field by field.

#include <gtest/gtest.h>

#include <atomic>

#include "EstradaECF.h"
#include "VURuECF.h"
#include "YancoTeste.h"

namespace yanco_teste::componente {

using Cmds = std::vector<std::string>;

std::string T(const std::string& s, std::size_t n) {
  return s.size() >= n ? s.substr(0, n) : s + std::string(n - s.size(), ' ');
}

// The "2E" table: 13 rates of four digits at 5n - 3, payment forms of 15
// characters from 98.
std::string Tabela(const std::vector<std::string>& Taxas, const std::vector<std::string>& Formas) {
  std::string t(97, '0');
  for (std::size_t n = 1; n <= Taxas.size(); ++n) t.replace(5 * n - 4, 4, Taxas[n - 1]);
  for (const auto& f : Formas) t += T(f, 15);
  return t;
}

class YancoComponente : public YancoPty {
 protected:
  void SetUp() override {
    YancoPty::SetUp();
    imp.dados["2E"] = Tabela({"1800", "0700"}, {"DINHEIRO", "CARTAO"});
    imp.dados["25"] = "002000000000";
    // The printer follows the coupon in its status: in sale after the
    // opening, in payment after the subtotal, free after the closing or a
    // cancellation.
    imp.Script([this](const std::string& c, int) -> std::optional<std::vector<PedacoPty>> {
      if (c == "130") imp.dados["25"] = "002000000020";
      if (c.rfind("1B", 0) == 0 || c.rfind("15", 0) == 0) imp.dados["25"] = "002000000040";
      if (c.rfind("1600", 0) == 0 || c == "1D" || c == "1E") imp.dados["25"] = "002000000000";
      return std::nullopt;
    });
    // The station's settings as the settings window writes them, applied by
    // the program's own routine: the port gets the model's line.
    estacao = std::make_unique<estrada_ecf::Estacao>(ecfYanco, pty.Caminho(), 1);
    AplicaConfiguracaoECF(ecf);
    ecf.SetOperador("ANA");
    imp.Iniciar();
  }
  // What was printed: the status and table reads left out.
  Cmds Impressos() {
    Cmds r;
    for (const auto& c : imp.Comandos())
      if (c != "25" && c != "2E" && c != "34072") r.push_back(c);
    return r;
  }
  static std::string Item(const std::string& cod, const std::string& desc, const std::string& preco,
                          const std::string& qtd, const std::string& total, const std::string& aliq) {
    return "14" + T(cod, 13) + T(desc, 30) + preco + qtd + total + aliq + "0";
  }

  std::unique_ptr<estrada_ecf::Estacao> estacao;
  TVURuECF ecf;
};

TEST_F(YancoComponente, VendaCancelamentoXZ) {
  ecf.Ativar();
  EXPECT_EQ(ecf.Device()->GetHandShake(), hsRTS_CTS);
  ASSERT_FALSE(imp.Quadros().empty());
  // The first frame, byte for byte: STX, 0001, the command, ETX and the sum.
  EXPECT_EQ(imp.Quadros()[0], std::string("\x02" "00011FVURU\x03\x02\x8F"));
  imp.Limpar();

  estrada_ecf::Cupom(ecf);
  EXPECT_EQ(Impressos(),
            (Cmds{
                "130",
                Item("1", "001 CAFE", "000005000", "0002000", "000000010000", "01"),
                // Substitution, exempt and untaxed: the totalizers 14, 15 and 16.
                Item("2", "002 CERVEJA", "000008000", "0001000", "000000008000", "14"),
                "18" "000000000500" "0000" "0",
                Item("3", "003 LEITE", "000003000", "0001000", "000000003000", "15"),
                Item("4", "004 GORJETA", "000002000", "0001000", "000000002000", "16"),
                "1B" "0000000001000" "0000" "0",
                "15" "01" "0000000010000",
                "15" "02" "0000000011500",
                // The PAF line, the program's line and the consumer, line breaks taken out.
                "1600" + T("MD-5:" + estrada_ecf::MD5 + estrada_ecf::FECHO + "CPF/CNPJ consumidor: " + estrada_ecf::CPF +
                               "Nome: " + estrada_ecf::NOME,
                           168),
            }));

  imp.Limpar();
  estrada_ecf::CancelamentoLeituraXReducaoZ(ecf);
  EXPECT_EQ(Impressos(), (Cmds{"1D", "241" + T("ANA", 13), "221" + T("ANA", 13)}));
}

// A coupon cancelled in its payment phase leaves the printer free: the state
// follows it and the next coupon opens.
TEST_F(YancoComponente, CanceladoEmPagamentoDeixaAbrirOProximo) {
  imp.dados["34072"] = "000000003600";
  ecf.Ativar();
  ecf.AbreCupom();
  ecf.VendeItem("1", "CERVEJA", "18,00", 1, 36.00, 0, "UN", "$", "D", -1);
  ecf.SubtotalizaCupom(0);
  ecf.EfetuaPagamento("01", 10.00);
  ecf.CancelaCupom();
  EXPECT_EQ(ecf.GetEstado(), estLivre);
  EXPECT_DOUBLE_EQ(ecf.GetTotalPago(), 0);
  imp.Limpar();
  EXPECT_NO_THROW(ecf.TestaPodeAbrirCupom());
  EXPECT_NO_THROW(ecf.AbreCupom());
  EXPECT_EQ(Impressos(), Cmds{"130"});
}

// The ISSQN totalizers have no counterpart on this printer: refused, never
// booked as the ICMS substitution totalizer.
TEST_F(YancoComponente, ISSQNRecusado) {
  ecf.Ativar();
  ecf.AbreCupom();
  imp.Limpar();
  for (const char* aliquota : {"FS1", "IS1", "NS1"})
    EXPECT_THROW(ecf.VendeItem("1", "SERVICO", aliquota, 1, 5.00, 0, "UN", "$", "D", -1), EVURuECFErro) << aliquota;
  EXPECT_EQ(Impressos(), Cmds{});
}

// The table's read fails once (not taken): the operator is told which table,
// and the next sale reads it again and sells.
TEST_F(YancoComponente, TabelaQueFalhouEhLidaDeNovo) {
  std::atomic<bool> falhar{false};
  imp.Script([&](const std::string& c, int) -> std::optional<std::vector<PedacoPty>> {
    if (c == "2E" && falhar.exchange(false)) return std::vector<PedacoPty>{{0, "\x15"}};
    return std::nullopt;
  });
  ecf.Ativar();
  estrada_ecf::VendaAposTabelaQueFalhou(ecf, [&] { falhar = true; }, [] {});
  EXPECT_EQ(imp.Comandos().back().rfind("1600", 0), 0u);
}

}  // namespace yanco_teste::componente
