// A DataRegis sale as the program makes it: through the component, on the
// scripted printer (generation 05), every command compared with the text the
// protocol gives, written out here field by field. The consumer and the
// closing text go in the footer command before the payment that ends the
// receipt.

#include <gtest/gtest.h>

#include <atomic>

#include "ImpressoraDataRegis.h"
#include "EstradaECF.h"
#include "VURuECF.h"

namespace dataregis_teste::componente {

using Cmds = std::vector<std::string>;

std::string T(const std::string& s, std::size_t n) {
  return s.size() >= n ? s.substr(0, n) : s + std::string(n - s.size(), ' ');
}

class DataRegisComponente : public DataRegisNaPorta {
 protected:
  void SetUp() override {
    DataRegisNaPorta::SetUp();
    ASSERT_TRUE(pty.Ok());
    impressora = std::make_unique<ImpressoraDataRegis>("01.05");
    // Rates 00 18,00 and the substitution, exempt and untaxed entries 01-03,
    // each letter with four digits and the 14-digit total's room at the end.
    impressora->Dados("p", {"T1800F0000I0000N0000" + std::string(14, '0')});
    impressora->Dados("L", {T("CHEQUE", 14) + "N" + std::string(14, '0') + T("DINHEIRO", 14) + "N" +
                            std::string(14, '0') + T("CARTAO", 14) + "T" + std::string(14, '0')});
    // The items' total as the printer tells it before the first payment.
    impressora->Subtotal(2250);
    // The station's settings as the settings window writes them, applied by
    // the program's own routine: the port gets the model's line.
    estacao = std::make_unique<estrada_ecf::Estacao>(ecfDataRegis, pty.Caminho(), 2);
    AplicaConfiguracaoECF(ecf);
    impressora->Ligar(pty);
  }
  void TearDown() override {
    pty.Parar();
    DataRegisNaPorta::TearDown();
  }
  // What was printed: the readings left out.
  Cmds Impressos() {
    Cmds r;
    for (const auto& c : impressora->Comandos())
      if (c != "l" && c != "m" && c != "C" && c != "p" && c != "L" && c != "PS" && c != "PA") r.push_back(c);
    return r;
  }
  static std::string Item(const std::string& desc, const std::string& aliq, const std::string& qtd,
                          const std::string& preco, const std::string& desconto = "0000") {
    return "A" + T(desc, 36) + aliq + qtd + preco + desconto + "01";
  }

  std::unique_ptr<estrada_ecf::Estacao> estacao;
  TVURuECF ecf;
};

TEST_F(DataRegisComponente, VendaCancelamentoXZ) {
  ecf.Ativar();
  EXPECT_EQ(ecf.Device()->GetHandShake(), hsDTR_DSR);
  impressora->Limpar();

  estrada_ecf::Cupom(ecf);
  std::string rodape = "S";
  for (const std::string& linha : {"MD-5:" + estrada_ecf::MD5, estrada_ecf::FECHO,
                                   "CPF/CNPJ consumidor: " + estrada_ecf::CPF, "Nome: " + estrada_ecf::NOME})
    rodape += "S" + T(linha, 40);
  for (int i = 0; i < 2; ++i) rodape += "N" + std::string(40, ' ');
  EXPECT_EQ(Impressos(), (Cmds{
                             Item("000001 001 CAFE", "00", "002000", "000000500"),
                             // F, I and N go as the indexes of the rates that carry
                             // those letters; 0,50 off 8,00 is exactly 6,25 %.
                             Item("000002 002 CERVEJA", "01", "001000", "000000800", "0625"),
                             Item("000003 003 LEITE", "02", "001000", "000000300"),
                             Item("000004 004 GORJETA", "03", "001000", "000000200"),
                             // The first payment carries the subtotal's discount.
                             "c01" + std::string("00000000001000") + "00000000000100" + "D",
                             // The closing text with the consumer, then the payment
                             // that ends the receipt.
                             rodape,
                             "D02" + std::string("00000000001150"),
                         }));

  impressora->Limpar();
  estrada_ecf::CancelamentoLeituraXReducaoZ(ecf);
  EXPECT_EQ(Impressos(), (Cmds{"F", "G", "H"}));
}

// A value discount travels as the item's percentage only when one with two
// decimals gives it to the cent: 10,00 off 1 380,00 would print 9,94.
TEST_F(DataRegisComponente, DescontoEmValorSoQuandoExato) {
  ecf.Ativar();
  ecf.AbreCupom();
  impressora->Limpar();
  const std::string erro =
      ErroDe<EVURuECFCMDInvalido>([&] { ecf.VendeItem("7", "RODIZIO", "18,00", 1, 1380.00, 10.00, "UN", "$", "D", -1); });
  EXPECT_NE(erro.find("não é um percentual exato"), std::string::npos) << erro;
  EXPECT_EQ(Impressos(), Cmds{});
  ecf.VendeItem("8", "PORCAO", "18,00", 1, 10.00, 0.50, "UN", "$", "D", -1);
  EXPECT_EQ(Impressos(), (Cmds{Item("000008 001 PORCAO", "00", "001000", "000001000", "0500")}));
}

// The rate table's read fails once (refused): the operator is told which
// table, and the next sale reads it again and sells.
TEST_F(DataRegisComponente, TabelaQueFalhouEhLidaDeNovo) {
  ecf.Ativar();
  estrada_ecf::VendaAposTabelaQueFalhou(ecf, [&] { impressora->Erro("p", 'I'); }, [] {});
  EXPECT_EQ(Impressos().back(), "D02" + std::string("00000000001150"));
}

// The first item of a fresh component at "FF" (a coupon of beers only): the
// rates are loaded before the F entry's index is looked up, never sent as "F1".
TEST_F(DataRegisComponente, SubstituicaoNoPrimeiroItem) {
  ecf.Ativar();
  ecf.AbreCupom();
  impressora->Limpar();
  ecf.VendeItem("2", "CERVEJA", "FF", 1, 8.00, 0, "UN", "$", "D", -1);
  EXPECT_EQ(Impressos(), (Cmds{Item("000002 001 CERVEJA", "01", "001000", "000000800")}));
}

// A reply block whose check byte is 0D keeps its last data byte: the
// subtotal 12,40 is not read as 1,24.
TEST_F(DataRegisComponente, BlocoComVerificador0D) {
  ecf.Ativar();
  impressora->Cru("C", std::string("\x08\r\xFE\x01" "C\x0F" "S00000000001240" "\x0D\x1A\r"));
  EXPECT_DOUBLE_EQ(ecf.GetSubtotal(), 12.40);
}

}  // namespace dataregis_teste::componente
