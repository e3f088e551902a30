// The NCR coupon and tables on the scripted printer: what an item sends
// (totals cut to the cent, the rate pair, the discount), the description cut
// to the one-byte length, other over-long commands refused before sending,
// and the free position of a new payment form.

#include <gtest/gtest.h>

#include "NCRTeste.h"
#include "VURuPlataforma.h"
#include "VURuUtilNumeros.h"

namespace ncr_teste::cupom {

// Adds a loaded rate table to the scripted printer fixture. ComAliquotas talks to the printer, so
// it is called after Ativar has started the script.
class NCRCupom : public NCRPty {
 protected:
  // Two rates loaded: 18.00 and 7.00.
  void ComAliquotas() {
    imp.dados["160"] = "02";
    imp.dados["72"] = std::string(18, '0') + "000000000000012345";
    imp.Roteiro([](const Pedido& p) -> std::optional<std::string> {
      // Only the first of command 161's four fields is sent, the rate in hundredths of a percent;
      // the second parameter of the request tells which rate is asked for.
      if (p.cmd == "161") return Dados(p.seq, 161, p.params.at(1) == "01" ? "1800" : "0700");
      return std::nullopt;
    });
    d->CarregaAliquotas();
    // An empty script sends later enquiries back to the replies in dados, and Limpar then drops
    // the loading traffic so that a test sees only its own commands.
    imp.Roteiro(nullptr);
    imp.Limpar();
  }
};

// The last two parameters are the rate pair: an index into the loaded table sends 1 with that
// rate's text, the other codes send 2, 3 or 4 with 0,00. Index 3 lies past the two loaded rates
// and is expected as 2. The item total is cut, not rounded: 0.333 x 3.00 = 0.999 goes out as 0,99.
TEST_F(NCRCupom, VendeItemNumerosEAliquota) {
  Ativar();
  ComAliquotas();
  const struct {
    std::string aliquota;
    double qtd, unitario;
    std::vector<std::string> params;  // from the quantity on
  } casos[] = {
      {"1", 3, 1.10, {"3", "UN", "1,1", "3,3", "1", "18,00"}},
      {"2", 0.333, 3.00, {"0,333", "UN", "3", "0,99", "1", "7,00"}},
      {"FF", 1, 2.5, {"1", "UN", "2,5", "2,5", "2", "0,00"}},
      {"I1", 1, 2.5, {"1", "UN", "2,5", "2,5", "2", "0,00"}},
      {"F", 1, 2.5, {"1", "UN", "2,5", "2,5", "3", "0,00"}},
      {"N", 1, 2.5, {"1", "UN", "2,5", "2,5", "4", "0,00"}},
      {"3", 1, 2.5, {"1", "UN", "2,5", "2,5", "2", "0,00"}},
  };
  for (const auto& c : casos) {
    imp.Limpar();
    d->VendeItem("789", "ARROZ", c.aliquota, c.qtd, c.unitario, 0, "UN", "%", "D", -1);
    // Exactly one command also proves that a zero discount sends no adjustment. The assertion has
    // to stop the test here, because the next line dereferences the optional from Ultimo.
    ASSERT_EQ(imp.Comandos(), std::vector<std::string>{"30"}) << c.aliquota;
    const auto p = imp.Ultimo("30")->params;
    EXPECT_EQ(p[0], "789");
    EXPECT_EQ(p[1], "ARROZ");
    EXPECT_EQ(std::vector<std::string>(p.begin() + 2, p.end()), c.params) << c.aliquota;
  }
}

// A percentage is turned into an amount before it is sent, and rounded where the item total is
// cut: 10% of 19.99 is 1.999 and goes out as 2. Discounts use command 31, surcharges 33.
TEST_F(NCRCupom, VendeItemDescontoEAcrescimo) {
  Ativar();
  const struct {
    double valor;
    std::string tipo, da, cmd, enviado;
  } casos[] = {
      {10, "%", "D", "31", "2"},  // 1.999 to the cent
      {1.5, "$", "D", "31", "1,5"},
      {10, "%", "A", "33", "2"},
  };
  for (const auto& c : casos) {
    imp.Limpar();
    d->VendeItem("1", "X", "FF", 1, 19.99, c.valor, "UN", c.tipo, c.da, -1);
    ASSERT_EQ(imp.Comandos(), (std::vector<std::string>{"30", c.cmd})) << c.cmd;
    EXPECT_EQ(imp.Ultimo(c.cmd)->params, (std::vector<std::string>{"0", c.enviado}));
  }
}

// The code is cut to 14 characters and, with its '\', takes 15 bytes; the six parameters after the
// description take 16. That leaves 224 of the 255, one of them for the description's own '\',
// hence 223 characters.
TEST_F(NCRCupom, DescricaoCortadaParaCaberNaArea) {
  Ativar();
  const std::string descricao(233, 'D');
  d->VendeItem(std::string(20, 'C'), descricao, "FF", 1, 1, 0, "UN", "%", "D", -1);
  const auto q = imp.Quadros();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(static_cast<unsigned char>(q[0][3]), 255);
  EXPECT_EQ(q[0].size(), 255u + 5);
  const auto p = imp.Ultimo("30")->params;
  EXPECT_EQ(p[0], std::string(14, 'C'));
  EXPECT_EQ(p[1], descricao.substr(0, 223));
}

// Unlike an item's description, the payment's text is not shortened: PacoteEnvio throws, and the
// printer must have recorded no frame.
TEST_F(NCRCupom, AreaLongaRecusadaSemEnviar) {
  Ativar();
  EXPECT_THROW(d->EfetuaPagamento("01", 10, std::string(300, 'o'), false, 0), EVURuECFCMDInvalido);
  EXPECT_TRUE(imp.Pedidos().empty());
}

TEST_F(NCRCupom, ProgramaFormaPagamentoNaPrimeiraLivre) {
  Ativar();
  // Loads a table whose codes run from de to ate, so that each half of the test can choose which
  // positions are taken.
  auto carrega = [&](int de, int ate) {
    std::vector<std::string> codigos;
    for (int i = de; i <= ate; ++i) codigos.push_back(std::to_string(i));
    imp.dados["167"] = InteiroComZeros(static_cast<int>(codigos.size()), 2);
    // The counter is shared through a pointer because the script lambda is not mutable and
    // std::function may copy it; each enquiry for command 169 takes the next code.
    auto proximo = std::make_shared<std::size_t>(0);
    imp.Roteiro([codigos, proximo](const Pedido& p) -> std::optional<std::string> {
      if (p.cmd == "169") return Dados(p.seq, 169, codigos.at((*proximo)++));
      if (p.cmd == "166") return Dados(p.seq, 166, "1" + std::string("FORMA " + p.params.at(0)).append(9, ' '));
      return std::nullopt;
    });
    d->CarregaFormasPagamento();
    imp.Roteiro(nullptr);
    imp.Limpar();
  };
  carrega(2, 5);
  ASSERT_EQ(d->ListaFormasPagamento()->Count(), 4);
  EXPECT_EQ((*d->ListaFormasPagamento())[0]->Indice, "2");
  std::string descricao = "VALE REFEICAO DA CASA";
  d->ProgramaFormaPagamento(descricao, true, "0");
  // Codes 2 to 5 are taken, so the new form goes to 6, although 1 is not in the table either. The
  // description is cut to 15 characters.
  EXPECT_EQ(imp.Ultimo("109")->params, (std::vector<std::string>{"6", "1", "VALE REFEICAO D"}));
  EXPECT_EQ(d->ListaFormasPagamento()->Count(), 5);

  // With 2 to 20 all taken, asking for 21 must fail before anything reaches the printer.
  carrega(2, 20);
  imp.Limpar();
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ProgramaFormaPagamento(descricao, false, "21"); }),
            "Não há espaço para programar novas Formas de Pagamento");
  EXPECT_TRUE(imp.Pedidos().empty());
}

// Closing a report ignores the refusal 12/15 of command 22 and no more than that: the second
// script answers 9/1, which must still surface as an error.
TEST_F(NCRCupom, FechaRelatorioEmRepousoIgnorado) {
  Ativar();
  imp.Roteiro([](const Pedido& p) -> std::optional<std::string> {
    if (p.cmd == "22") return Recusa(12, 15);
    return std::nullopt;
  });
  EXPECT_NO_THROW(d->FechaRelatorio());
  imp.Roteiro([](const Pedido& p) -> std::optional<std::string> {
    if (p.cmd == "22") return Recusa(9, 1);
    return std::nullopt;
  });
  EXPECT_THROW(d->FechaRelatorio(), EVURuECFSemResposta);
}

}  // namespace ncr_teste::cupom
