// The emulated printer's current coupon: the subtotal discount spread and its
// remainder, the limits, payments, item rounding, cancellations and the round
// trip through the memory text.

#include "VirtualTeste.h"

namespace {

double D(Currency c) { return DoubleDeMoeda(c); }

class CupomTeste : public VirtualTeste {
 protected:
  void SetUp() override {
    VirtualTeste::SetUp();
    Driver().Ativar();
  }
  TVURuECFVirtualClassCupom& Cupom() { return Driver().Cupom(); }
  // A rate of the driver's table, made taxed at the given percentage.
  TVURuECFAliquota& Aliquota(int Pos, double Percentual, char Tipo = 'T') {
    // This is the entry of the driver's own table, not a copy: a later call with the same position
    // changes it for whoever holds the reference.
    TVURuECFAliquota& a = *Driver().Aliquotas()[Pos];
    a.Aliquota = Percentual;
    a.SetTipo(Tipo);
    return a;
  }
  void Vende(double Valor, TVURuECFAliquota& a) { Cupom().VendeItem("1", "ITEM", 1, Valor, 0, a, "UN", 0); }
};

}  // namespace

TEST_F(CupomTeste, DescontoNoSubtotalRateadoComORestoNoMaiorTotal) {
  // The two shares add up to the whole discount. For 10 over totals of 10 and 20 the smaller gets
  // 3.33 and the larger the rest, 6.67. With two totals of 15 the one without the remainder gets
  // 4.99 and not 5.00.
  struct Caso {
    double total1, aliq1, total2, aliq2, desconto;
    double rateio1, rateio2;
  };
  const Caso casos[] = {
      {10, 18, 20, 7, -10, -3.33, -6.67},  // the larger total takes the remainder
      {15, 7, 15, 18, -10, -4.99, -5.01},  // equal totals: the higher rate
      {15, 7, 15, 7, -10, -5.01, -4.99},   // equal in both: the first
      {10, 18, 20, 7, 10, 3.33, 6.67},     // a surcharge spreads the same way
  };
  for (const Caso& c : casos) {
    // A coupon takes only one subtotal discount, so each case needs an empty one.
    Cupom().Clear();
    Vende(c.total1, Aliquota(0, c.aliq1));
    Vende(c.total2, Aliquota(1, c.aliq2));
    Cupom().SetDescAcresSubtotal(MoedaDeDouble(c.desconto));
    auto& a = Cupom().Aliquotas();
    EXPECT_DOUBLE_EQ(a[0]->Rateio, c.rateio1) << c.aliq1 << " " << c.aliq2;
    EXPECT_DOUBLE_EQ(a[1]->Rateio, c.rateio2) << c.aliq1 << " " << c.aliq2;
    EXPECT_EQ(D(Cupom().GetDescAcresSubtotal()), c.desconto);
    EXPECT_EQ(D(Cupom().SubTotal()), c.total1 + c.total2 + c.desconto);
  }
}

TEST_F(CupomTeste, DescontoNoSubtotalSoUmaVez) {
  Vende(30, Aliquota(0, 18));
  Cupom().SetDescAcresSubtotal(MoedaDeDouble(-5));
  // The same value again is accepted but not applied twice: 30 less 5 stays 25. A different value
  // is refused.
  Cupom().SetDescAcresSubtotal(MoedaDeDouble(-5));
  EXPECT_EQ(D(Cupom().SubTotal()), 25);
  EXPECT_THROW(
      {
        try {
          // The text is checked in the inner catch and the exception thrown again, so that the
          // outer check still sees its type.
          Cupom().SetDescAcresSubtotal(MoedaDeDouble(-6));
        } catch (const EVURuECFErro& e) {
          EXPECT_STREQ(e.what(), "Desconto/Acrescimo de SubTotal já foi informado");
          throw;
        }
      },
      EVURuECFErro);

  // No rate entry left: the discount is not recorded.
  Cupom().Clear();
  Vende(10, Aliquota(0, 18));
  // Cancelling the only item leaves no rate to spread the discount over, while the item stays in
  // the list with quantity 0.
  Cupom().CancelaItem(1);
  Cupom().SetDescAcresSubtotal(MoedaDeDouble(-1));
  EXPECT_EQ(Cupom().GetDescAcresSubtotal().raw, 0);
  ASSERT_EQ(Cupom().Itens().Count(), 1);
  EXPECT_EQ(Cupom().Itens()[0]->Qtd, 0);
}

TEST_F(CupomTeste, LimitesDe999ItensEPagamentos) {
  TVURuECFAliquota& a = Aliquota(0, 18);
  for (int i = 0; i < 999; ++i) Vende(1, a);
  // Items and payments have separate limits, so both lists are filled before either is exceeded.
  for (int i = 0; i < 999; ++i) Cupom().EfetuaPagamento(MoedaDeDouble(1), "", 1);
  try {
    Vende(1, a);
    ADD_FAILURE();
  } catch (const EVURuECFErro& e) {
    EXPECT_STREQ(e.what(), "Máximo de Itens já atingido (999)");
  }
  try {
    Cupom().EfetuaPagamento(MoedaDeDouble(1), "", 1);
    ADD_FAILURE();
  } catch (const EVURuECFErro& e) {
    EXPECT_STREQ(e.what(), "Máximo de Pagamentos já atingido (999)");
  }
  // Written and read back to show that a coupon at its limits survives the memory text with its
  // numbering. The total of 999 also shows that the refused payment was not counted.
  Driver().GravaArqINI();
  Driver().LeArqINI();
  EXPECT_EQ(Cupom().Itens().Count(), 999);
  EXPECT_EQ(Cupom().Itens()[998]->Sequencia, 999);
  EXPECT_EQ(D(Cupom().TotalPago()), 999);
}

TEST_F(CupomTeste, PagamentoNegativoGuardadoSemContar) {
  Cupom().EfetuaPagamento(MoedaDeDouble(50), "", 1);
  // The amount is stored without its sign, as 7.5, and left out of the total paid.
  auto* troco = Cupom().EfetuaPagamento(MoedaDeDouble(-7.5), "", 0);
  EXPECT_EQ(troco->ValorPago, 7.5);
  EXPECT_EQ(D(Cupom().TotalPago()), 50);
}

TEST_F(CupomTeste, ArredondamentoDoItem) {
  TVURuECFAliquota& a = Aliquota(0, 18);
  auto* item = Cupom().VendeItem("1", "X", 3, 1.333, 0, a, "UN", 0);
  // 3 times 1.333 is 3.999, which rounds to 4.00 and truncates to 3.99. One item gives both
  // results, so the setting is read when the total is asked for and not when the item is sold.
  Driver().ArredondaItemMFD = true;
  EXPECT_DOUBLE_EQ(item->TotalBruto(), 4.00);
  Driver().ArredondaItemMFD = false;
  EXPECT_DOUBLE_EQ(item->TotalBruto(), 3.99);
}

TEST_F(CupomTeste, ItensEComprovantesNaoSeMisturam) {
  Cupom().RegistraCNF(MoedaDeDouble(10), "", 0);
  EXPECT_THROW(Vende(1, Aliquota(0, 18)), EVURuECFErro);
  // The refusal depends on what the coupon already holds, so it is emptied before the opposite
  // order is tried.
  Cupom().Clear();
  Vende(1, Aliquota(0, 18));
  EXPECT_THROW(Cupom().RegistraCNF(MoedaDeDouble(10), "", 0), EVURuECFErro);
}

TEST_F(CupomTeste, MensagensDeItem) {
  Vende(10, Aliquota(0, 18));
  auto mensagem = [](auto&& f) {
    try {
      f();
    } catch (const EVURuECFErro& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_EQ(mensagem([&] { Cupom().CancelaItem(2); }), "Item (002) fora da Faixa.");
  EXPECT_EQ(mensagem([&] { Cupom().CancelaDescontoAcrescimoItem(1, "D"); }),
            "Item (001) não possui Desconto ou Acrescimo.");
  // Takes 1 off the item of 10. The second discount is refused and leaves the subtotal at 9;
  // cancelling the first brings back 10.
  Cupom().DescAcresItem(1, -1);
  EXPECT_EQ(mensagem([&] { Cupom().DescAcresItem(1, -1); }), "Item (001) já recebeu Desconto ou Acrescimo.");
  EXPECT_EQ(D(Cupom().SubTotal()), 9);
  Cupom().CancelaDescontoAcrescimoItem(1, "D");
  EXPECT_EQ(D(Cupom().SubTotal()), 10);
}

TEST_F(CupomTeste, GravarELerRecalculaOsSubtotais) {
  Vende(10, Aliquota(0, 18));
  Vende(20, Aliquota(3, 5, 'S'));
  Vende(5, Aliquota(0, 18));
  // The cancelled 5 must not come back on loading: 10 and 20 less the discount of 3 give the 27
  // checked at the end.
  Cupom().CancelaItem(3);
  Cupom().SetDescAcresSubtotal(MoedaDeDouble(-3));
  Cupom().EfetuaPagamento(MoedaDeDouble(40), "", 1);
  Cupom().EfetuaPagamento(MoedaDeDouble(-13), "TROCO", 0);
  // Taken before the text is written, as the values the reloaded coupon has to reach from its
  // entries.
  const Currency icms = Cupom().SubtotalICMS(), issqn = Cupom().SubtotalISSQN(), pago = Cupom().TotalPago();
  TStringList texto;
  Driver().ClasstoINI(texto);
  TMemIniFile ini;
  ini.SetStrings(texto);
  // Whatever the stored subtotals say, the entries decide.
  ini.WriteString("Cupom", "Subtotal", "999");
  ini.WriteString("Cupom", "SubTotalISSQN", "999");
  ini.WriteString("Cupom", "TotalPago", "999");
  Cupom().LoadFromINI(ini);
  EXPECT_EQ(Cupom().SubtotalICMS(), icms);
  EXPECT_EQ(Cupom().SubtotalISSQN(), issqn);
  EXPECT_EQ(Cupom().TotalPago(), pago);
  EXPECT_EQ(D(Cupom().SubTotal()), 27);
}

TEST_F(CupomTeste, LinhasDeAliquotaCurtas) {
  TVURuECFVirtualClassAliquotaCupom a;
  // Four values and no type: the type falls back to 'T'. The line below gives 'S' as a fifth
  // value.
  a.SetAsString("2|18|10|-1|");
  EXPECT_EQ(a.Tipo, 'T');
  EXPECT_EQ(a.Total, 10);
  a.SetAsString("3|7|5|0|S|");
  EXPECT_EQ(a.Tipo, 'S');
  TVURuECFVirtualClassAliquotaCupom b;
  // Three values are too few: the line is ignored as a whole and the entry keeps its zeros, even
  // for the values that were present.
  b.SetAsString("2|18|10|");
  EXPECT_EQ(b.AliqPos, 0);
  EXPECT_EQ(b.Total, 0);
}
