// A Mecaf sale as the program makes it: through the component, on the
// scripted printer, every printing command compared with the text the
// protocol gives, written out here field by field.

#include <gtest/gtest.h>

#include "MecafTeste.h"
#include "EstradaECF.h"
#include "VURuECF.h"

namespace mecaf_teste::componente {

using Cmds = std::vector<std::string>;

std::string T(const std::string& s, std::size_t n) {
  return s.size() >= n ? s.substr(0, n) : s + std::string(n - s.size(), ' ');
}

class MecafComponente : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    pty.EmLinha();
    // The station's settings as the settings window writes them, applied by
    // the program's own routine: the port gets the model's line.
    estacao = std::make_unique<estrada_ecf::Estacao>(ecfMecaf, pty.Caminho(), 1);
    AplicaConfiguracaoECF(ecf);
    // Rates 07,00, 12,00 and 18,00 at entries 00 to 02, none of them a service's.
    imp.dados["34M86"] = "000000";
    imp.dados["30"] = "070012001800" + std::string(13 * 4, '0');
    imp.dados["34M51"] = T("DINHEIRO", 16) + std::string(15, '0');
    imp.dados["34M52"] = T("CARTAO", 16) + std::string(15, '0');
    imp.Iniciar();
  }
  void TearDown() override { pty.Parar(); }

  static std::string Item(const std::string& cod, const std::string& desc, const std::string& qtd,
                          const std::string& preco, const std::string& aliq,
                          const std::string& desconto = "&000000000000000") {
    return "11G" + qtd + preco + aliq + desconto + "UN" + T(cod, 13) + "0" + T(desc, 20);
  }

  PtyTeste pty;
  ImpressoraMecaf imp{pty};
  std::unique_ptr<estrada_ecf::Estacao> estacao;
  TVURuECF ecf;
};

TEST_F(MecafComponente, VendaCancelamentoXZ) {
  ecf.Ativar();
  EXPECT_EQ(ecf.Device()->GetHandShake(), hsRTS_CTS);
  // The first frame is the version register's request, byte for byte.
  ASSERT_FALSE(pty.PedidosInteiros().empty());
  EXPECT_EQ(pty.PedidosInteiros()[0], "\x02\x1B$34M47\x03");
  imp.Limpar();

  estrada_ecf::Cupom(ecf);
  // The consumer the opening could not name goes in the closing text.
  const std::string fim = T("MD-5:" + estrada_ecf::MD5, 40) + "\n" + T(estrada_ecf::FECHO, 40) + "\n" +
                          T("CPF/CNPJ consumidor: " + estrada_ecf::CPF, 40) + "\n" +
                          T("Nome: " + estrada_ecf::NOME, 40) + "\n";
  EXPECT_EQ(imp.Impressos(),
            (Cmds{
                "10" + T(estrada_ecf::CPF, 28),
                Item("1", "CAFE", "0002000", "00000000500", "T02"),
                Item("2", "CERVEJA", "0001000", "00000000800", "F00", "&000000000000050"),
                Item("3", "LEITE", "0001000", "00000000300", "I00"),
                Item("4", "GORJETA", "0001000", "00000000200", "N00"),
                "06&000000000000100",
                "0701000000000001000",
                "0702000000000001150",
                "08S164" + fim,
            }));

  imp.Limpar();
  estrada_ecf::CancelamentoLeituraXReducaoZ(ecf);
  EXPECT_EQ(imp.Impressos(), (Cmds{"14", "150", "160"}));
}

// The rate table's read fails once (the rates command refused): the operator
// is told which table, and the next sale reads it again and sells.
TEST_F(MecafComponente, TabelaQueFalhouEhLidaDeNovo) {
  std::atomic<bool> falhar{false};
  imp.Roteiro([&](const std::string& c) -> std::optional<std::string> {
    if (c == "30" && falhar.exchange(false)) return Recusa("02");
    return std::nullopt;
  });
  ecf.Ativar();
  estrada_ecf::VendaAposTabelaQueFalhou(ecf, [&] { falhar = true; }, [] {});
  EXPECT_EQ(imp.Impressos().back().rfind("08S", 0), 0u);
}

// A COO from 010000 to 019999 is a number, not the paper code: no warning at
// the till.
TEST_F(MecafComponente, COOQueComecaPor01NaoEhPoucoPapel) {
  ecf.Ativar();
  int avisos = 0;
  ecf.SetOnMsgPoucoPapel([&](TVURuECFClass*) { ++avisos; });
  imp.dados["34M41"] = "010203";
  EXPECT_EQ(ecf.GetNumCupom(), "010203");
  EXPECT_EQ(avisos, 0);
}

// The status byte of an open coupon (01) and a reading's data that begin at
// the same positions as a command's paper code are data: the state reads as
// in sale, with no warning. A printing command's code 01 is the paper code:
// one warning, however often it comes within the warning's interval.
TEST_F(MecafComponente, PoucoPapelSoOndeOProtocoloOPoe) {
  ecf.Ativar();
  imp.Limpar();
  ecf.SetMsgPoucoPapel(30);
  int avisos = 0;
  ecf.SetOnMsgPoucoPapel([&](TVURuECFClass*) { ++avisos; });
  imp.dados["32"] = "0100000000";
  EXPECT_EQ(ecf.GetEstado(), estVenda);
  imp.dados["34M41"] = "019999";
  EXPECT_EQ(ecf.GetNumCupom(), "019999");
  EXPECT_EQ(avisos, 0);

  imp.dados["32"] = "0000000000";
  imp.dados["150"] = "01";
  EXPECT_NO_THROW(ecf.LeituraX());
  EXPECT_NO_THROW(ecf.LeituraX());
  EXPECT_EQ(avisos, 1);
  EXPECT_EQ(imp.Impressos(), (Cmds{"150", "150"}));
}

}  // namespace mecaf_teste::componente
