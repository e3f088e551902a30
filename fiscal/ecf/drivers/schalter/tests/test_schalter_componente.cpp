// A Schalter sale as the program makes it: through the component, on the
// scripted printer, every printing command compared with the bytes the
// protocol gives, written out here field by field.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "SchalterTeste.h"
#include "EstradaECF.h"
#include "VURuECF.h"

namespace schalter_teste::componente {

using Cmds = std::vector<std::string>;

std::string T(const std::string& s, std::size_t n) { return s.size() >= n ? s.substr(0, n) : s + std::string(n - s.size(), ' '); }
std::string B(std::size_t n) { return std::string(n, ' '); }

class SchalterComponente : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    pty.EmLinha();
    // The station's settings as the settings window writes them, applied by
    // the program's own routine: the port gets the model's line.
    estacao = std::make_unique<estrada_ecf::Estacao>(ecfSchalter, pty.Caminho(), 1);
    AplicaConfiguracaoECF(ecf);
    ecf.SetOperador("ANA");
    imp.aliquotas[0] = {{4, "T"}, {5, "07,00"}};
    imp.aliquotas[2] = {{4, "T"}, {5, "18,00"}, {11, "120,00"}};
    imp.aliquotas[3] = {{4, "S"}, {5, "05,00"}};
    imp.formas[1] = {{4, "S"}, {5, "N"}, {6, "DINHEIRO"}};
    imp.formas[2] = {{4, "S"}, {5, "S"}, {6, "CARTAO"}};
    // The printer follows the coupon: in sale after the opening, free after
    // the closing or a cancellation.
    imp.Roteiro([this](const std::string& c) -> std::optional<std::vector<PedacoPty>> {
      if (c.rfind("\x01\x92", 0) == 0) imp.estado = 'A';
      if (c[0] == '\x06' || c[0] == '\x07' || c[0] == '\xC7') imp.estado = 'L';
      return std::nullopt;
    });
    imp.Iniciar();
  }
  void TearDown() override { pty.Parar(); }

  static std::string Item(const std::string& cod, const std::string& desc, const std::string& qtd,
                          const std::string& preco, const std::string& aliq) {
    return "\xD0\x20\x20\x20\x20" + T(cod, 13) + " " + T(desc, 62) + qtd + "x" + "UN" + B(9) + "2" + preco + aliq;
  }

  PtyTeste pty;
  ImpressoraSchalter imp{pty};
  std::unique_ptr<estrada_ecf::Estacao> estacao;
  TVURuECF ecf;
};

TEST_F(SchalterComponente, VendaCancelamentoXZ) {
  ecf.Ativar();
  // The model's line: even parity, RTS/CTS.
  EXPECT_EQ(ecf.Device()->GetParity(), pEven);
  EXPECT_EQ(ecf.Device()->GetHandShake(), hsRTS_CTS);
  // The very first frame is the version block's request, its check byte 1B 66 E4 20 20 5B.
  ASSERT_FALSE(pty.PedidosInteiros().empty());
  EXPECT_EQ(Hexa(pty.PedidosInteiros()[0]), "1B66E420205B");
  imp.Limpar();

  estrada_ecf::Cupom(ecf);
  const std::string op = "ANA     ";
  EXPECT_EQ(imp.Impressos(),
            (Cmds{
                std::string("\x01\x92"),
                // A document longer than 11 characters goes in the first field.
                std::string("\x05\x20\x20") + T(estrada_ecf::CPF, 18) + B(11),
                Item("1", "CAFE", "0000002", "000000500", "02"),
                // Substitution, exempt and untaxed go to the printer's totalizers 16, 17, 18.
                Item("2", "CERVEJA", "0000001", "000000800", "16"),
                std::string("\xD3\x03\x20\x00", 4) + B(65) + "000000050",
                Item("3", "LEITE", "0000001", "000000300", "17"),
                Item("4", "GORJETA", "0000001", "000000200", "18"),
                std::string("\xD1\x20"),
                std::string("\xD9\x00\x00", 3) + T("Desconto:", 25) + "0000000100",
                std::string("\xD5\x00\x00\x00", 4) + B(10) + "01" + "0000001000",
                std::string("\xD5\x00\x00\x00", 4) + B(10) + "02" + "0000001150",
                // The PAF footer, the program's line and the consumer the
                // opening could not name, one free-text line each.
                "n" + T("MD-5:" + estrada_ecf::MD5, 48),
                "n" + T(estrada_ecf::FECHO, 48),
                "n" + T("CPF/CNPJ consumidor: " + estrada_ecf::CPF, 48),
                "n" + T("Nome: " + estrada_ecf::NOME, 48),
                std::string("\x06\x20\x20") + op,
                std::string("\xEC\x31") + "07",
            }));

  imp.Limpar();
  estrada_ecf::CancelamentoLeituraXReducaoZ(ecf);
  EXPECT_EQ(imp.Impressos(), (Cmds{std::string("\xC7\x20\x20") + op, std::string("\xEC\x31") + "07",
                                   std::string("\x14") + op, std::string("\xEC\x31") + "07",
                                   std::string("\x13") + op, std::string("\xEC\x31") + "07"}));
}

// The rate table's read fails once (a lone 00 where entry 05 was asked for):
// the operator is told which table, and the next sale reads it again and sells.
TEST_F(SchalterComponente, TabelaQueFalhouEhLidaDeNovo) {
  std::atomic<bool> falhar{false};
  imp.Roteiro([&](const std::string& c) -> std::optional<std::vector<PedacoPty>> {
    if (c.rfind("\x01\x92", 0) == 0) imp.estado = 'A';
    if (c[0] == '\x06' || c[0] == '\x07' || c[0] == '\xC7') imp.estado = 'L';
    if (c == "\xE1" "05" && falhar.exchange(false)) return std::vector<PedacoPty>{{0, std::string(1, '\0')}};
    return std::nullopt;
  });
  ecf.Ativar();
  estrada_ecf::VendaAposTabelaQueFalhou(ecf, [&] { falhar = true; }, [] {});
  EXPECT_EQ(imp.Impressos().back(), std::string("\xEC\x31") + "07");
}

// Replies that are not plainly good, through the component: a lone 00 where
// the information block was asked gives no subtotal of 0,00; code 81 on a
// printing command warns of paper and refuses nothing.
TEST_F(SchalterComponente, RespostasQueNaoSaoBoas) {
  ecf.Ativar();
  int avisos = 0;
  ecf.SetOnMsgPoucoPapel([&](TVURuECFClass*) { ++avisos; });
  imp.Roteiro([](const std::string& c) -> std::optional<std::vector<PedacoPty>> {
    if (c[0] == '\xE0') return std::vector<PedacoPty>{{0, std::string(1, '\0')}};
    if (c[0] == '\xFA') return std::vector<PedacoPty>{{0, "\x51"}};
    return std::nullopt;
  });
  EXPECT_THROW(ecf.GetSubtotal(), EVURuECFErro);
  EXPECT_NO_THROW(ecf.AbreGaveta());
  EXPECT_EQ(avisos, 1);
}

// A data request answered by a return code with bytes after it is no block:
// the information block's subtotal field (31) read from garbage led by 00 or
// 81 would be 99,99. The family's message, within the time-out, and no value.
TEST_F(SchalterComponente, LixoAposCodigoNaoEhDado) {
  ecf.Ativar();
  const std::string lixo = std::string(29, ' ') + "99,99" + std::string(38, ' ');
  for (const char codigo : {'\x00', '\x51'}) {
    SCOPED_TRACE(static_cast<int>(codigo));
    imp.Roteiro([&](const std::string& c) -> std::optional<std::vector<PedacoPty>> {
      if (c[0] == '\xE0') return std::vector<PedacoPty>{{0, std::string(1, codigo) + lixo}};
      return std::nullopt;
    });
    const auto inicio = std::chrono::steady_clock::now();
    const std::string erro = ErroDe<EVURuECFErro>([&] { ecf.GetSubtotal(); });
    EXPECT_EQ(erro, "Erro. Resposta da Impressora Schalter inválida\r\n (código " +
                        std::to_string(static_cast<int>(codigo)) + " sem o bloco pedido)");
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(2));
  }
  // The whole block of the command gives the printer's subtotal.
  imp.Roteiro(nullptr);
  imp.subtotal = "12,34";
  EXPECT_DOUBLE_EQ(ecf.GetSubtotal(), 12.34);
}

}  // namespace schalter_teste::componente
