// A Sweda sale as the program makes it: through the component, on the
// scripted printer (a thermal ST1000), every command compared with the text
// the protocol gives, written out here field by field.

#include <gtest/gtest.h>

#include <atomic>

#include "ImpressoraSweda.h"
#include "EstradaECF.h"
#include "VURuECF.h"

namespace sweda_teste::componente {

using Cmds = std::vector<std::string>;

std::string T(const std::string& s, std::size_t n) {
  return s.size() >= n ? s.substr(0, n) : s + std::string(n - s.size(), ' ');
}

class SwedaComponente : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    // The station's settings as the settings window writes them, applied by
    // the program's own routine: the port gets the model's line.
    estacao = std::make_unique<estrada_ecf::Estacao>(ecfSweda, pty.Caminho(), 2);
    AplicaConfiguracaoECF(ecf);
    // Rates T01 18,00, T02 7,00 and S03 5,00 (7-byte records from 49 of
    // "293"); the payment forms of this family from 36 of "295".
    imp.Roteiro("293", {Registro('T', '3', {{49, "T011800T020700S030500"}})});
    imp.Roteiro("294", {Registro('T', '4', {})});
    imp.Roteiro("295", {Registro('T', '5', {{36, "SDINHEIRO       SCARTAO         "}})});
    for (const char* c : {"296", "29Q", "29R"}) imp.Roteiro(c, {Registro('T', c[2], {})});
    imp.Ligar(pty);
  }
  void TearDown() override { pty.Parar(); }

  // What was printed: the table reads ("29" and a letter) left out.
  Cmds Impressos() {
    Cmds r;
    for (const auto& c : imp.Operacoes())
      if (!(c.size() == 3 && c.rfind("29", 0) == 0)) r.push_back(c);
    return r;
  }

  static std::string Item(const std::string& cod, const std::string& desc, const std::string& qtd,
                          const std::string& preco, const std::string& total, const std::string& aliq) {
    return "01" + T(cod, 13) + qtd + preco + total + "~" + T(desc + " UN", 23) + aliq;
  }

  PtyTeste pty;
  ImpressoraSweda imp{'G', "0.3"};
  std::unique_ptr<estrada_ecf::Estacao> estacao;
  TVURuECF ecf;
};

TEST_F(SwedaComponente, VendaCancelamentoXZ) {
  ecf.Ativar();
  // The model's line: DTR/DSR.
  EXPECT_EQ(ecf.Device()->GetHandShake(), hsDTR_DSR);
  ASSERT_FALSE(pty.PedidosInteiros().empty());
  EXPECT_EQ(pty.PedidosInteiros()[0], "\x1B.271}");
  imp.Limpar();

  estrada_ecf::Cupom(ecf);
  std::string rodape;
  for (const std::string& linha : {"MD-5:" + estrada_ecf::MD5, estrada_ecf::FECHO,
                                   "CPF/CNPJ consumidor: " + estrada_ecf::CPF, "Nome: " + estrada_ecf::NOME})
    rodape += "0" + T(linha, 40);
  EXPECT_EQ(Impressos(),
            (Cmds{
                "17" + T(estrada_ecf::CPF, 20),
                Item("1", "CAFE", "0002000", "000005000", "000000001000", "T01"),
                Item("2", "CERVEJA", "0001000", "000008000", "000000000800", "F  "),
                "020000000000000050",
                Item("3", "LEITE", "0001000", "000003000", "000000000300", "I  "),
                Item("4", "GORJETA", "0001000", "000002000", "000000000200", "N  "),
                "030000000000000100",
                "10",
                "1001000000001000",
                "1002000000001150",
                // The PAF line, the program's line and the consumer the opening
                // could not name.
                "12NN" + rodape,
            }));

  imp.Limpar();
  estrada_ecf::CancelamentoLeituraXReducaoZ(ecf);
  const Cmds feitos = Impressos();
  ASSERT_EQ(feitos.size(), 3u);
  EXPECT_EQ(feitos[0], "05");
  EXPECT_EQ(feitos[1], "13N");
  EXPECT_EQ(feitos[2].substr(0, 3), "14N");
}

// The rate table's read fails once (its first reply refused): the operator
// is told which table, and the next sale reads it again and sells.
TEST_F(SwedaComponente, TabelaQueFalhouEhLidaDeNovo) {
  ecf.Ativar();
  estrada_ecf::VendaAposTabelaQueFalhou(
      ecf, [&] { imp.Roteiro("293", {".-0001OCUPADO}", Registro('T', '3', {{49, "T011800T020700S030500"}})}); },
      [] {});
  EXPECT_EQ(Impressos().back().rfind("12NN", 0), 0u);
}

// Only ".+" says the opening was done: anything else ends in the family's
// message, within the time-out.
TEST_F(SwedaComponente, AberturaSoComPontoMais) {
  ecf.Ativar();
  for (const std::string resposta : {"XYZ}", ".-P000xx0001}"}) {
    imp.Roteiro("17", {resposta});
    const std::string erro = ErroDe<EVURuECFErro>([&] { ecf.AbreCupom(); });
    EXPECT_EQ(erro, "Erro. Resposta da Impressora Sweda ST1000 (ST) inválida\r\n (" + resposta + ")");
  }
}

}  // namespace sweda_teste::componente
