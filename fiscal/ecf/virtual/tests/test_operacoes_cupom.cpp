// The emulated printer's fiscal coupon as scenarios: items at an ICMS and an
// ISSQN rate with discounts and surcharges, payments with the change, closing,
// and the cancellation of the open and of the last closed coupon. After every
// step the memory file goes into a fresh driver, which must answer the same.

#include "OperacoesTeste.h"

// Plays coupons through the driver as lists of named steps, each with an action and an optional
// check, which Executa runs in order. The driver's state carries over from step to step, so day
// totals and document numbers build up and the steps cannot be reordered. E() records the calls
// that reach the emulated class, which lets a check look at their arguments and order as well as
// at the totals. The last two tests run without a step list: one lets an event decide about a
// cancellation, the other makes a chosen call fail and compares state and file before and after.
TEST_F(OperacoesTeste, ItensDescontosEAcrescimosMovemOsTotaisDoDia) {
  const std::vector<Passo> passos = {
      {"AbreCupom", [&] { Driver().AbreCupom(); },
       [&] {
         EXPECT_EQ(Driver().GetEstado(), estVenda);
         EXPECT_EQ(Driver().GetNumCupom(), "000001");
         EXPECT_EQ(Driver().GetNumCCF(), "000001");
         // The consumer is sent before the document itself is opened.
         EXPECT_EQ(E().Chamadas, (std::vector<std::string>{"EnviaConsumidor()", "EmulaAbreDocumento(1)"}));
       }},
      {"2 x 10,00 a 18%", [&] { Vende("07", 2, 10, "CAFE"); },
       [&] {
         // The 6 is the place of rate 07 in the table, counted from 0; rate 08 shows up as 7
         // further down.
         EXPECT_EQ(E().ChamadasDe("EmulaVendeItem").back(), "EmulaVendeItem(1|789|CAFE|2|10|0|UN|0|6|)");
         EXPECT_EQ(TotalAliquota("07"), 20);
       }},
      {"1 x 5,00 a 5% ISSQN", [&] { Vende("08", 1, 5, "SERVICO"); },
       [&] {
         EXPECT_EQ(DoubleDeMoeda(Driver().Cupom().SubtotalICMS()), 20);
         EXPECT_EQ(DoubleDeMoeda(Driver().Cupom().SubtotalISSQN()), 5);
         // Both totals take ICMS and ISSQN items together: 20 + 5.
         EXPECT_EQ(Driver().GetGrandeTotal(), 25);
         EXPECT_EQ(Driver().GetVendaBruta(), 25);
         EXPECT_EQ(TotalAliquota("08"), 5);
       }},
      {"desconto de 10% no item 1", [&] { Driver().DescontoAcrescimoItemAnterior(10, "D", "%", 1); },
       [&] {
         // The discount is stored as a negative amount, 10 % of 20,00 = -2, with the percentage
         // kept beside it after the P.
         EXPECT_EQ(E().Chamadas.back(), "EmulaDescontoAcrescimoItemAnterior(1|789|CAFE|2|10|-2|UN|0|6| P 10)");
         EXPECT_EQ(Driver().GetTotalDescontos(), 2);
         EXPECT_EQ(TotalAliquota("07"), 18);
         EXPECT_EQ(Subtotal(), 23);
         // A discount lowers the rate (20 to 18) and the subtotal (25 to 23), but not the grand
         // total.
         EXPECT_EQ(Driver().GetGrandeTotal(), 25);
       }},
      {"o mesmo item não recebe outro",
       [&] {
         // An item holds one discount at a time; the next step has to cancel it before the item
         // can take anything else.
         EXPECT_EQ(Mensagem([&] { Driver().DescontoAcrescimoItemAnterior(1, "D", "$", 1); }),
                   "Item (001) já recebeu Desconto.");
       },
       nullptr},
      {"desconto cancelado", [&] { Driver().CancelaDescontoAcrescimoItem(1, "D"); },
       [&] {
         EXPECT_EQ(Driver().GetTotalDescontos(), 0);
         EXPECT_EQ(TotalAliquota("07"), 20);
         // Back to 0, which is what lets this item take a surcharge further down.
         EXPECT_EQ(Driver().Cupom().Itens()[0]->DescAcres, 0);
       }},
      {"desconto de 2,00 em valor", [&] { Driver().DescontoAcrescimoItemAnterior(2, "D", "$", 0); },
       [&] {
         // 0 is the last item: the ISSQN one, whose 5,00 fall to 3,00.
         EXPECT_EQ(E().Chamadas.back(), "EmulaDescontoAcrescimoItemAnterior(2|789|SERVICO|1|5|-2|UN|0|7| P 0)");
         EXPECT_EQ(Driver().GetTotalDescontosISSQN(), 2);
         EXPECT_EQ(TotalAliquota("08"), 3);
       }},
      {"desconto de 100% recusado",
       [&] {
         EXPECT_EQ(Mensagem([&] { Driver().DescontoAcrescimoItemAnterior(100, "D", "%", 1); }),
                   "DESCONTO maior do que 99,99%");
         // The limit is on the percentage even when an amount is given: 20,00 on an item of 20,00
         // is 100 %, so it is refused like the percentage above.
         EXPECT_EQ(Mensagem([&] { Driver().DescontoAcrescimoItemAnterior(20, "A", "$", 1); }),
                   "ACRESCIMO maior do que 99,99%");
       },
       [&] { EXPECT_EQ(Driver().Cupom().Itens()[0]->DescAcres, 0); }},
      {"acréscimo de 1,50 no item 1", [&] { Driver().DescontoAcrescimoItemAnterior(1.5, "A", "$", 1); },
       [&] {
         // Unlike a discount, a surcharge does enter the grand total and the gross sales: 25 +
         // 1,50.
         EXPECT_EQ(Driver().GetGrandeTotal(), 26.5);
         EXPECT_EQ(Driver().GetVendaBruta(), 26.5);
         EXPECT_EQ(Driver().GetTotalAcrescimos(), 1.5);
         EXPECT_EQ(TotalAliquota("07"), 21.5);
       }},
      {"acréscimo cancelado", [&] { Driver().CancelaDescontoAcrescimoItem(1, "A"); },
       [&] {
         // Cancelling the surcharge takes it out of the grand total again, which cancelling a
         // whole item does not do.
         EXPECT_EQ(Driver().GetGrandeTotal(), 25);
         EXPECT_EQ(Driver().GetVendaBruta(), 25);
         EXPECT_EQ(Driver().GetTotalAcrescimos(), 0);
         EXPECT_EQ(TotalAliquota("07"), 20);
       }},
      {"item com desconto cancelado", [&] { Driver().CancelaItemVendido(2); },
       [&] {
         // At its gross amount, and its discount leaves the day's discounts.
         EXPECT_EQ(Driver().GetTotalCancelamentosEmAbertoISSQN(), 5);
         EXPECT_EQ(Driver().GetTotalDescontosISSQN(), 0);
         EXPECT_EQ(TotalAliquota("08"), 0);
         // Cancelled items stay in the grand total; they are only added to the cancellations.
         EXPECT_EQ(Driver().GetGrandeTotal(), 25);
         EXPECT_EQ(Subtotal(), 20);
         EXPECT_EQ(Mensagem([&] { Driver().CancelaItemVendido(2); }), "Item (002) já foi cancelado.");
       }},
      {"item com acréscimo cancelado",
       [&] {
         // 3 x 4,00 = 12,00, and 10 % on top makes 13,20.
         Vende("07", 3, 4);
         Driver().DescontoAcrescimoItemAnterior(10, "A", "%", 3);
         Driver().CancelaItemVendido(3);
       },
       [&] {
         // At its net amount, 13,20; its surcharge stays in the grand total.
         EXPECT_EQ(Driver().GetTotalCancelamentosEmAberto(), 13.2);
         EXPECT_EQ(Driver().GetTotalAcrescimos(), 0);
         // 25 from before plus the 13,20 of the third item, cancelled or not.
         EXPECT_EQ(Driver().GetGrandeTotal(), 38.2);
         EXPECT_EQ(TotalAliquota("07"), 20);
         // A cancelled item keeps its number, so the last item is still 3.
         EXPECT_EQ(Driver().GetNumUltItem(), 3);
       }},
  };
  Executa(passos);
}

TEST_F(OperacoesTeste, PagamentosTrocoEFechamento) {
  const std::vector<Passo> passos = {
      {"cupom de 25,00", [&] { CupomDe25(); }, nullptr},
      {"subtotal", [&] { Driver().SubtotalizaCupom(0, "OBRIGADO"); },
       [&] {
         EXPECT_EQ(Driver().GetEstado(), estPagamento);
         EXPECT_EQ(E().Chamadas.back(), "EmulaSubtotalizaCupom(OBRIGADO)");
         EXPECT_EQ(TotalAliquota("07"), 20);
         EXPECT_EQ(TotalAliquota("08"), 5);
       }},
      {"a forma 00 não paga",
       [&] {
         // Form 00 is kept for the change, which the driver books by itself when a payment exceeds
         // what is due.
         EXPECT_EQ(Mensagem([&] { Driver().EfetuaPagamento("00", 25, "", false, 0); }),
                   "Forma de Pagamento 00-TROCO não pode ser usada para Pagamentos");
       },
       nullptr},
      {"24,99 em dinheiro", [&] { Driver().EfetuaPagamento("01", 24.99, "", false, 0); },
       [&] {
         // One cent short is enough to refuse the closing, and the coupon stays in payment so that
         // the rest can still be paid.
         EXPECT_EQ(Mensagem([&] { Driver().FechaCupom("", 0); }), "Total Pago é inferior ao Total do Cupom");
         EXPECT_EQ(Driver().GetEstado(), estPagamento);
       }},
      {"o centavo que falta", [&] { Driver().EfetuaPagamento("01", 0.01, "", false, 0); },
       [&] {
         // 24,99 + 0,01 has to meet 25,00 exactly; a stray fraction would leave the coupon open or
         // book a change.
         EXPECT_EQ(TotalForma("01"), 25);
         EXPECT_EQ(TotalForma("00"), 0);
       }},
      {"fechado", [&] { Driver().FechaCupom("VOLTE\nSEMPRE", 3); },
       [&] {
         EXPECT_EQ(Driver().GetEstado(), estLivre);
         // The single line feed reaches the emulated class as CR LF.
         EXPECT_EQ(E().ChamadasDe("EmulaFechaCupom"), (std::vector<std::string>{"EmulaFechaCupom(VOLTE\r\nSEMPRE, 3)"}));
         // The coupon stays filled for a cancellation or a linked receipt.
         EXPECT_EQ(Driver().Cupom().Itens().Count(), 2);
       }},
      {"outro cupom de 25,00 subtotalizado",
       [&] {
         CupomDe25();
         Driver().SubtotalizaCupom(0, "");
       },
       nullptr},
      {"30,00 em dinheiro", [&] { Driver().EfetuaPagamento("01", 30, "NOTA DE 50|20", false, 0); },
       [&] {
         // 25 from the first coupon plus the full 30 handed over. The 5 given back is booked under
         // 00 and not subtracted from 01.
         EXPECT_EQ(TotalForma("01"), 55);
         EXPECT_EQ(TotalForma("00"), 5);
         // This total belongs to the current coupon, not to the day.
         EXPECT_EQ(Driver().GetTotalPago(), 30);
         auto& p = Driver().Cupom().Pagamentos();
         ASSERT_EQ(p.Count(), 2);
         // The bar separates the fields of this text, so a bar inside the observation becomes a
         // space.
         EXPECT_EQ(p[0]->GetAsString(), "1|30|NOTA DE 50 20|");
         // The change is a second payment entry of its own, but only the customer's payment is
         // passed to the emulated class.
         EXPECT_EQ(p[1]->GetAsString(), "0|5|TROCO|");
         EXPECT_EQ(E().Chamadas.back(), "EmulaEfetuaPagamento(1|30|NOTA DE 50 20|)");
       }},
      {"um segundo pagamento recusado",
       [&] {
         // Once the total is reached, with or without change, no further payment is taken, not
         // even in another form.
         EXPECT_EQ(Mensagem([&] { Driver().EfetuaPagamento("02", 1, "", false, 0); }),
                   "Total pago já foi atingido Cupom deve ser encerrado");
       },
       nullptr},
      {"fechado com troco", [&] { Driver().FechaCupom("", 0); },
       [&] {
         EXPECT_EQ(Driver().GetEstado(), estLivre);
         EXPECT_EQ(Driver().GetNumCupom(), "000002");
         EXPECT_EQ(Driver().GetNumCCF(), "000002");
         // Two coupons of 25,00; the change of the second leaves no trace in the grand total.
         EXPECT_EQ(Driver().GetGrandeTotal(), 50);
       }},
  };
  Executa(passos);
}

TEST_F(OperacoesTeste, CancelarOUltimoCupomDevolveTotaisEGuardaOGrandeTotal) {
  const std::vector<Passo> passos = {
      {"cupom com descontos no item e no subtotal, pago",
       [&] {
         CupomDe25();
         Driver().DescontoAcrescimoItemAnterior(2, "D", "$", 1);
         // 10 % of the 23,00: 1,80 on the ICMS rate, 0,50 on the ISSQN one.
         Driver().SubtotalizaCupom(-2.3, "");
         // 23,00 - 2,30, so the payment is exact and there is no change.
         Driver().EfetuaPagamento("01", 20.7, "", false, 0);
         Driver().FechaCupom("", 0);
       },
       [&] {
         // 2,00 on the item plus the 1,80 that falls to the ICMS rate from the subtotal discount.
         EXPECT_EQ(Driver().GetTotalDescontos(), 3.8);
         EXPECT_EQ(Driver().GetTotalDescontosISSQN(), 0.5);
         // 20 - 2 - 1,80 for this rate, and 5 - 0,50 for the ISSQN one.
         EXPECT_EQ(TotalAliquota("07"), 16.2);
         EXPECT_EQ(TotalAliquota("08"), 4.5);
         EXPECT_EQ(TotalForma("01"), 20.7);
         EXPECT_EQ(Driver().GetNumCupom(), "000001");
       }},
      {"cancelado logo após o fechamento", [&] { Driver().CancelaCupom(0); },
       [&] {
         // The 0 passed in names no coupon; the check receives 1, the number of the last one.
         EXPECT_EQ(E().ChamadasDe("VerificaPodeCancelarCupom"), (std::vector<std::string>{"VerificaPodeCancelarCupom(1)"}));
         EXPECT_EQ(E().ChamadasDe("EmulaCancelaCupom").size(), 1u);
         // Cancelling a closed coupon is a document of its own and takes the next number.
         EXPECT_EQ(Driver().GetNumCupom(), "000002");
         EXPECT_EQ(Driver().GetNumCFC(), "000001");
         EXPECT_EQ(Driver().fpCuponsCancelados, 1);
         // The gross amounts: the discounts go back in.
         EXPECT_EQ(Driver().GetTotalCancelamentos(), 20);
         EXPECT_EQ(Driver().GetTotalCancelamentosISSQN(), 5);
         EXPECT_EQ(Driver().GetTotalDescontos(), 0);
         EXPECT_EQ(Driver().GetTotalDescontosISSQN(), 0);
         EXPECT_EQ(TotalAliquota("07"), 0);
         EXPECT_EQ(TotalAliquota("08"), 0);
         EXPECT_EQ(TotalForma("01"), 0);
         // The grand total does not go down: the cancelled 25 appears among the cancellations
         // instead.
         EXPECT_EQ(Driver().GetGrandeTotal(), 25);
         EXPECT_EQ(Driver().GetVendaBruta(), 25);
         EXPECT_EQ(Driver().GetEstado(), estLivre);
         // The coupon is emptied, so it cannot be cancelled twice, as the next step shows.
         EXPECT_EQ(Driver().Cupom().Itens().Count(), 0);
       }},
      {"nada mais a cancelar",
       [&] { EXPECT_EQ(Mensagem([&] { Driver().CancelaCupom(0); }), "Último Documento não é Cupom"); }, nullptr},
      {"cupom com troco, pago e cancelado",
       [&] {
         CupomDe25();
         Driver().SubtotalizaCupom(0, "");
         Driver().EfetuaPagamento("01", 30, "", false, 0);
         Driver().FechaCupom("", 0);
         Driver().CancelaCupom(0);
       },
       [&] {
         EXPECT_EQ(TotalForma("01"), 0);
         // Both entries are reversed, the 30 received and the 5 of change.
         EXPECT_EQ(TotalForma("00"), 0);
         // 20 of ICMS items from each of the two cancelled coupons; the ISSQN part has its own
         // total.
         EXPECT_EQ(Driver().GetTotalCancelamentos(), 40);
         EXPECT_EQ(Driver().GetGrandeTotal(), 50);
       }},
      {"cupom aberto cancelado",
       [&] {
         Driver().AbreCupom();
         Vende("08", 1, 5);
       },
       nullptr},
      {"sem novo COO", [&] { Driver().CancelaCupom(0); },
       [&] {
         // The coupons took 1 and 3, their cancellations 2 and 4, and this one 5. Cancelling it
         // while open uses no further number.
         EXPECT_EQ(Driver().GetNumCupom(), "000005");
         EXPECT_EQ(Driver().fpCuponsCanceladosEmAberto, 1);
         // Still 2: coupons cancelled while open are counted apart from those cancelled after
         // closing.
         EXPECT_EQ(Driver().fpCuponsCancelados, 2);
         EXPECT_EQ(Driver().GetTotalCancelamentosEmAbertoISSQN(), 5);
         EXPECT_EQ(TotalAliquota("08"), 0);
         EXPECT_EQ(Driver().GetEstado(), estLivre);
       }},
  };
  Executa(passos);
}

TEST_F(OperacoesTeste, CancelarDepoisDeUmRelatorioSoComAAplicacao) {
  // The report becomes the last document, so without a handler there is no coupon to cancel.
  Driver().AbreRelatorioGerencial(0);
  Driver().FechaRelatorio();
  EXPECT_EQ(Mensagem([&] { Driver().CancelaCupom(0); }), "Último Documento não é Cupom");

  int cooRecebido = -1;
  bool cupomVazio = false;
  // With a handler assigned, the application decides, even when the last document is not a coupon.
  virt->SetQuandoCancelarCupom([&](int NumCOO, TVURuECFVirtualClassCupom& Cupom, bool& Permite) {
    cooRecebido = NumCOO;
    cupomVazio = Cupom.Itens().Count() == 0;
    Permite = false;
  });
  EXPECT_EQ(Mensagem([&] { Driver().CancelaCupom(0); }), "Cancelamento não permitido pela aplicação");
  // The handler gets the number of the last document, here the report, along with an empty coupon.
  EXPECT_EQ(cooRecebido, 1);
  EXPECT_TRUE(cupomVazio);
  // A refusal by the handler must not use up a number.
  EXPECT_EQ(Driver().GetNumCupom(), "000001");

  // Leaving Permite untouched allows the cancellation.
  virt->SetQuandoCancelarCupom([](int, TVURuECFVirtualClassCupom&, bool&) {});
  E().Chamadas.clear();
  Driver().CancelaCupom(7);
  // The handler replaces the built-in check, which is not called at all.
  EXPECT_TRUE(E().ChamadasDe("VerificaPodeCancelarCupom").empty());
  EXPECT_EQ(Driver().GetNumCupom(), "000002");
  EXPECT_EQ(Driver().fpCuponsCancelados, 1);
  // The coupon was empty, so the cancellation counts but moves no amount.
  EXPECT_EQ(Driver().GetTotalCancelamentos(), 0);
  // There is no Executa here to reload the memory after each step, so it is done by hand.
  ConfereRecarga();
}

// A step that fails halfway leaves the memory exactly as it was saved last,
// counters raised before the block included.
TEST_F(OperacoesTeste, FalhaNoMeioDeUmaOperacaoDeixaAMemoriaComoEstava) {
  struct Caso {
    // Name of the emulated call that is to throw.
    const char* falha;
    std::function<void()> prepara, opera;
  };
  // The failing calls sit at different depths. In the second case the item is already sold when
  // its discount fails, so the sale has to be undone too; in the last one the receipt breaks off
  // while its document is being opened.
  const Caso casos[] = {
      {"EmulaVendeItem", [&] { Driver().AbreCupom(); }, [&] { Vende("07", 1, 10); }},
      {"EmulaDescontoAcrescimoItemAnterior", [&] { CupomDe25(); },
       [&] { Driver().VendeItem("9", "BOLO", "07", 1, 8, 10, "UN", "%", "D", 0); }},
      {"EmulaEfetuaPagamento",
       [&] {
         CupomDe25();
         Driver().SubtotalizaCupom(0, "");
       },
       [&] { Driver().EfetuaPagamento("01", 30, "", false, 0); }},
      {"EmulaCancelaCupom", [&] { CupomPago("01"); }, [&] { Driver().CancelaCupom(0); }},
      {"EmulaAbreRelatorioGerencial", [] {}, [&] { Driver().AbreRelatorioGerencial(1); }},
      {"EmulaAbreCupomVinculado", [&] { CupomPago("02"); }, [&] { Driver().AbreCupomVinculado("1", "02", "", 25); }},
      {"EmulaReducaoZ", [&] { CupomPago("01"); }, [&] { Driver().ReducaoZ(0); }},
      {"EmulaAbreDocumento", [] {}, [&] { Driver().Sangria(10, "", "SANGRIA", "", 0); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.falha);
    // A failed case goes back to its prepared state, which may be an open coupon; that is
    // cancelled so the next case starts free.
    if (Driver().GetEstado() != estLivre) Driver().CancelaCupom(0);
    c.prepara();
    // Taken after the preparation, so only the failing operation is measured.
    const std::string antes = Fotografia(E());
    const std::string arquivo = Ler(Arquivo());
    // Armed only now, so that the preparation may make the same call without failing.
    E().FalharEm = c.falha;
    EXPECT_EQ(Mensagem(c.opera), std::string("Falha em ") + c.falha);
    // Disarmed before the next case, whose clean-up and preparation have to succeed.
    E().FalharEm.clear();
    EXPECT_EQ(Fotografia(E()), antes);
    // The file must not change either, or the next start would read a half-done operation.
    EXPECT_EQ(Ler(Arquivo()), arquivo);
  }
}
