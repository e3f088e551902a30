// The emulated printer's day around the coupons: cash withdrawal and supply,
// management reports and linked receipts, and the X and Z rules of the
// movement day on the tests' clock. After every step the memory file goes into
// a fresh driver, which must answer the same.

#include "OperacoesTeste.h"

// Runs the day's other documents through Executa on a clock that starts on 10/03/2026 and moves to
// the next day only where a step calls AmanhaAs. Cash receipts and non-fiscal receipts come first,
// then reports and linked receipts, which share the state estRelatorio and are closed by the same
// FechaRelatorio. The last two tests close the day with a Z, once on the day itself and once a day
// late, and show what has to happen before sales go on. Numbers, totals and recorded calls build
// up over the steps of a test, so each check depends on the steps before it.
TEST_F(OperacoesTeste, SangriaESuprimentoSoNosTotaisDoComprovante) {
  const std::vector<Passo> passos = {
      {"sangria com a descrição em minúsculas", [&] { Driver().Sangria(50, "RETIRADA", "sangria", "", 0); },
       [&] {
         EXPECT_EQ(Driver().GetNumCupom(), "000001");
         // The amount goes to the receipt's own total and to no payment form: this receipt closes
         // without a payment.
         EXPECT_EQ(TotalCNF("01"), 50);
         EXPECT_EQ(TotalForma("01"), 0);
         EXPECT_EQ(Driver().Cupom().Pagamentos().Count(), 0);
         EXPECT_EQ(Driver().GetEstado(), estLivre);
         // One Sangria call opens, registers and closes. The document is numbered only after the
         // receipt is opened, and the consumer is sent just before closing.
         EXPECT_EQ(E().Chamadas, (std::vector<std::string>{"EmulaAbreNaoFiscal(, , )", "EmulaAbreDocumento(1)",
                                                            "EmulaRegistraItemNaoFiscal(1|0|50||)",
                                                            "EnviaConsumidor()", "EmulaFechaCupom(RETIRADA, 0)"}));
       }},
      {"suprimento", [&] { Driver().Suprimento(120.5, "", "Suprimento", "", 0); },
       [&] {
         EXPECT_EQ(Driver().GetNumCupom(), "000002");
         EXPECT_EQ(TotalCNF("02"), 120.5);
         EXPECT_EQ(TotalCNF("01"), 50);
         // Cash put into the drawer is no sale, so the grand total does not move.
         EXPECT_EQ(Driver().GetGrandeTotal(), 0);
       }},
      {"comprovante desconhecido",
       [&] {
         // The description is looked up before a document is opened, so the number stays at 2.
         EXPECT_EQ(Mensagem([&] { Driver().Sangria(10, "", "TROCO", "", 0); }),
                   "Não existe nenhum Comprovante Não Fiscal cadastrado como: \"TROCO\" ");
       },
       [&] { EXPECT_EQ(Driver().GetNumCupom(), "000002"); }},
      {"valor zero: o comprovante aberto é cancelado",
       [&] {
         // Here the refusal comes later, with the receipt already open, so the driver has to
         // cancel it to avoid leaving the printer stuck in it.
         EXPECT_EQ(Mensagem([&] { Driver().Sangria(0, "", "SANGRIA", "", 0); }), "Valor deve ser maior que Zero");
       },
       [&] {
         EXPECT_EQ(Driver().GetEstado(), estLivre);
         // The cancelled receipt has used up number 3, while the total for 01 keeps its earlier
         // 50.
         EXPECT_EQ(Driver().GetNumCupom(), "000003");
         EXPECT_EQ(TotalCNF("01"), 50);
       }},
  };
  Executa(passos);
}

TEST_F(OperacoesTeste, ComprovanteNaoFiscalComItemCanceladoEOProprioCancelamento) {
  const std::vector<Passo> passos = {
      {"dois itens", [&] {
         Driver().AbreNaoFiscal("12345678909", "MARIA", "RUA A");
         Driver().RegistraItemNaoFiscal("02", 30, "FUNDO\r\nDE TROCO");
         Driver().RegistraItemNaoFiscal("01", 12, "");
       },
       [&] {
         // The address is not passed on; the observation keeps to one line.
         EXPECT_EQ(E().Chamadas.front(), "EmulaAbreNaoFiscal(12345678909, MARIA, )");
         // CR and LF each become a space, hence the two in a row.
         EXPECT_EQ(Driver().Cupom().CNF()[0]->Observacao, "FUNDO  DE TROCO");
         EXPECT_EQ(Subtotal(), 42);
       }},
      {"o primeiro cancelado", [&] { Driver().CancelaItemNaoFiscal(1); },
       [&] {
         EXPECT_EQ(TotalCNF("02"), 0);
         // The cancelled 30 moves from the receipt's total to the cancellations of non-fiscal
         // operations, leaving 42 - 30 = 12 to pay.
         EXPECT_EQ(Driver().GetTotalCancelamentosOPNF(), 30);
         EXPECT_EQ(Subtotal(), 12);
       }},
      {"subtotal e pagamento",
       [&] {
         Driver().SubtotalizaNaoFiscal(0, "");
         Driver().EfetuaPagamentoNaoFiscal("01", 12, "", false);
       },
       [&] { EXPECT_EQ(TotalForma("01"), 12); }},
      {"cancelado", [&] { Driver().CancelaNaoFiscal(); },
       [&] {
         EXPECT_EQ(Driver().GetNumGNFC(), "000001");
         // The 30 of the item cancelled earlier plus the remaining 12.
         EXPECT_EQ(Driver().GetTotalCancelamentosOPNF(), 42);
         EXPECT_EQ(TotalCNF("01"), 0);
         // The payment already made is taken back as well.
         EXPECT_EQ(TotalForma("01"), 0);
         // A cancelled non-fiscal receipt has its own counter and does not count as a cancelled
         // coupon.
         EXPECT_EQ(Driver().fpCuponsCanceladosEmAberto, 0);
         EXPECT_EQ(Driver().GetEstado(), estLivre);
       }},
  };
  Executa(passos);
}

TEST_F(OperacoesTeste, RelatorioGerencialEVinculadoComSuasLinhas) {
  const std::vector<Passo> passos = {
      {"relatório 0 abre o 01", [&] { Driver().AbreRelatorioGerencial(0); },
       [&] {
         EXPECT_EQ(Driver().GetEstado(), estRelatorio);
         // Opening one report raises the general non-fiscal counter, the report counter, fpNumCER
         // and the counter of that report.
         EXPECT_EQ(Driver().GetNumGNF(), "000001");
         EXPECT_EQ(Driver().GetNumGRG(), "000001");
         EXPECT_EQ(Driver().fpNumCER, 1);
         EXPECT_EQ(Driver().RelatoriosGerenciais()[0]->Contador, 1);
         EXPECT_EQ(E().ChamadasDe("EmulaAbreRelatorioGerencial"),
                   (std::vector<std::string>{"EmulaAbreRelatorioGerencial(1)"}));
       }},
      {"linhas e corte",
       [&] {
         Driver().LinhaRelatorioGerencial("<n>CAIXA</n>", 0);
         // Here the translation only puts the tags back around the text, so they reach the
         // emulated class unchanged. The paper cut is not recorded as a line.
         Driver().LinhaRelatorioGerencial(Driver().TraduzirTagBloco("<ce>", "FIM"), 0);
         Driver().CortaPapel(true);
       },
       [&] { EXPECT_EQ(E().Linhas, (std::vector<std::string>{"<n>CAIXA</n>", "<ce>FIM</ce>"})); }},
      {"fechado", [&] { Driver().FechaRelatorio(); },
       [&] {
         EXPECT_EQ(Driver().GetEstado(), estLivre);
         EXPECT_EQ(E().Chamadas.back(), "EmulaFechaRelatorio()");
       }},
      {"fechar de novo nada faz", [&] { Driver().FechaRelatorio(); },
       [&] { EXPECT_EQ(E().ChamadasDe("EmulaFechaRelatorio").size(), 1u); }},
      {"cupom pago em dinheiro não tem vinculado",
       [&] {
         // Three different refusals: a form that allows no linked receipt, one that allows it but
         // was not used in this coupon, and one that is not in the table.
         CupomPago("01");
         EXPECT_EQ(Mensagem([&] { Driver().AbreCupomVinculado("3", "01", "", 25); }),
                   "Forma de Pagamento: 01-DINHEIRO não permite Vinculado");
         EXPECT_EQ(Mensagem([&] { Driver().AbreCupomVinculado("3", "02", "", 25); }),
                   "Forma de Pagamento: CARTAO não foi utilizada no Cupom anterior");
         EXPECT_EQ(Mensagem([&] { Driver().AbreCupomVinculado("3", "05", "", 25); }),
                   "Posição de Pagamento: 05 inválida");
       },
       nullptr},
      {"cupom pago no cartão", [&] { CupomPago("02"); }, nullptr},
      {"vinculado do cartão", [&] { Driver().AbreCupomVinculado(" 3 ", "02", "01", 25); },
       [&] {
         EXPECT_EQ(Driver().GetEstado(), estRelatorio);
         EXPECT_EQ(Driver().GetNumGNF(), "000002");
         // A linked receipt raises the counters GNF and CDC, while GRG stays at 1 from the report.
         EXPECT_EQ(Driver().GetNumCDC(), "000001");
         EXPECT_EQ(Driver().GetNumGRG(), "000001");
         // The report took 1, the two coupons 2 and 3, and this receipt 4.
         EXPECT_EQ(Driver().GetNumCupom(), "000004");
         // The coupon number " 3 " is trimmed and padded to six digits.
         EXPECT_EQ(E().ChamadasDe("EmulaAbreCupomVinculado"),
                   (std::vector<std::string>{"EmulaAbreCupomVinculado(000003, 02, 01, 25, 25)"}));
         // The coupon it belongs to is kept.
         EXPECT_EQ(Driver().Cupom().Itens().Count(), 2);
       }},
      {"linha do vinculado", [&] { Driver().LinhaCupomVinculado("VIA DO CLIENTE"); },
       [&] { EXPECT_EQ(E().Chamadas.back(), "LinhaRelatorioGerencial(VIA DO CLIENTE, 0)"); }},
      {"vinculado fechado", [&] { Driver().FechaRelatorio(); },
       [&] { EXPECT_EQ(Driver().GetEstado(), estLivre); }},
  };
  Executa(passos);
}

TEST_F(OperacoesTeste, ReducaoZNoDiaBloqueiaAteALeituraXDoDiaSeguinte) {
  const std::vector<Passo> passos = {
      {"um dia de movimento",
       [&] {
         CupomPago("02");
         Driver().AbreCupom();
         // This coupon is cancelled while open, so its 3,00 still count in the grand total but
         // take no further number.
         Vende("07", 1, 3);
         Driver().DescontoAcrescimoItemAnterior(1, "D", "$", 0);
         Driver().CancelaCupom(0);
         Driver().Sangria(10, "", "SANGRIA", "", 0);
         Driver().AbreNaoFiscal("", "", "");
         Driver().RegistraItemNaoFiscal("02", 5, "");
         Driver().CancelaNaoFiscal();
         Driver().AbreRelatorioGerencial(1);
         Driver().FechaRelatorio();
         Driver().IdentificaOperador("ANA");
         Driver().IdentificaPAF("QUORVI 1.0", "0a1b");
         Driver().MudaHorarioVerao(true);
       },
       [&] {
         // Paid coupon, cancelled coupon, cash withdrawal, cancelled receipt and report: five
         // documents, as neither cancellation takes a number.
         EXPECT_EQ(Driver().GetNumCupom(), "000005");
         // 25 + 3: neither the discount of 1,00 nor the cancellation lowers it.
         EXPECT_EQ(Driver().GetGrandeTotal(), 28);
         EXPECT_EQ(Driver().fpCuponsCanceladosEmAberto, 1);
         EXPECT_EQ(Driver().fpCNFCancelados, 1);
       }},
      {"redução Z no dia", [&] { Driver().ReducaoZ(EncodeDateTime(2026, 3, 10, 22, 0, 0, 0)); },
       [&] {
         // The emulated class gets the date passed by the caller and the grand total.
         EXPECT_EQ(E().ChamadasDe("EmulaReducaoZ"), (std::vector<std::string>{"EmulaReducaoZ(10/03/2026 22:00:00, 28)"}));
         // A Z on the movement day itself closes that day, so the printer stays blocked instead of
         // going back to free.
         EXPECT_EQ(Driver().GetEstado(), estBloqueada);
         EXPECT_EQ(Driver().GetNumCRZ(), "000001");
         EXPECT_EQ(Driver().GetNumCupom(), "000006");
         // One less than the Z's own number, 6. The X of the next day, number 7, gives 6 in the
         // same way.
         EXPECT_EQ(Driver().GetNumCOOInicial(), "000005");
         // Kept.
         EXPECT_EQ(Driver().GetGrandeTotal(), 28);
         EXPECT_EQ(Driver().GetNumCCF(), "000002");
         EXPECT_EQ(Driver().GetNumGNF(), "000001");
         EXPECT_EQ(Driver().GetNumGRG(), "000001");
         EXPECT_EQ(Driver().GetPAF(), "QUORVI 1.0|0a1b");
         EXPECT_EQ(Driver().Operador, "ANA");
         EXPECT_TRUE(Driver().GetHorarioVerao());
         // Zeroed.
         EXPECT_EQ(Driver().GetVendaBruta(), 0);
         EXPECT_EQ(Driver().fpNumCER, 0);
         EXPECT_EQ(Driver().GetNumCFC(), "000000");
         EXPECT_EQ(Driver().GetNumGNFC(), "000000");
         EXPECT_EQ(Driver().GetTotalCancelamentosEmAberto(), 0);
         EXPECT_EQ(Driver().GetTotalCancelamentosOPNF(), 0);
         EXPECT_EQ(Driver().GetTotalDescontos(), 0);
         EXPECT_EQ(TotalAliquota("07"), 0);
         EXPECT_EQ(TotalAliquota("08"), 0);
         EXPECT_EQ(TotalForma("02"), 0);
         EXPECT_EQ(TotalCNF("01"), 0);
         EXPECT_EQ(Driver().RelatoriosGerenciais()[0]->Contador, 0);
         EXPECT_EQ(Driver().Cupom().Itens().Count(), 0);
       }},
      {"bloqueada até a meia-noite",
       [&] {
         EXPECT_EQ(Mensagem([&] { Driver().AbreCupom(); }), "Reduçao Z de hoje já emitida, ECF bloqueado até as 00:00");
         // A second Z is refused too, as the day is already closed.
         EXPECT_EQ(Mensagem([&] { Driver().ReducaoZ(0); }), "Dia já foi fechado. Redução Z já emitida");
       },
       nullptr},
      {"dia seguinte pede a leitura X",
       [&] {
         // Only the clock moves; the driver is not restarted, and the next question about its
         // state notices the new day.
         AmanhaAs(8);
         EXPECT_EQ(Driver().GetEstado(), estRequerX);
         EXPECT_EQ(Mensagem([&] { Driver().AbreCupom(); }),
                   "A impressora ECFVirtual requer Leitura X todo inicio de dia.\n Imprima uma Leitura X para poder "
                   "vender");
       },
       nullptr},
      {"leitura X", [&] { Driver().LeituraX(); },
       [&] {
         EXPECT_EQ(Driver().GetEstado(), estLivre);
         EXPECT_EQ(Driver().fpLeiturasX, 1);
         // The X opens the new day, and the movement date is taken from the clock at that moment.
         EXPECT_EQ(Driver().GetDataMovimento(), EncodeDateTime(2026, 3, 11, 8, 0, 0, 0));
         EXPECT_EQ(Driver().GetNumCOOInicial(), "000006");
         EXPECT_EQ(Driver().GetNumCupom(), "000007");
         // The second opening of a day since the test began, as the recorded calls are kept from
         // step to step.
         EXPECT_EQ(E().ChamadasDe("AbreDia").size(), 2u);
       }},
      {"e as vendas seguem", [&] { CupomPago("01"); },
       [&] {
         EXPECT_EQ(Driver().GetNumCupom(), "000008");
         EXPECT_EQ(Driver().GetNumCCF(), "000003");
         // 28 carried over the Z plus 25, while the gross sales start again from zero and show
         // only the 25.
         EXPECT_EQ(Driver().GetGrandeTotal(), 53);
         EXPECT_EQ(Driver().GetVendaBruta(), 25);
       }},
  };
  Executa(passos);
}

TEST_F(OperacoesTeste, ReducaoZDeDiaAnteriorLiberaODiaDeHoje) {
  const std::vector<Passo> passos = {
      {"vendas sem redução", [&] { CupomPago("01"); }, nullptr},
      {"no dia seguinte a redução é exigida",
       [&] {
         // Sales without a Z before midnight: the new day starts with the old one still open.
         AmanhaAs(9);
         EXPECT_EQ(Driver().GetEstado(), estRequerZ);
         EXPECT_EQ(Mensagem([&] { Driver().AbreCupom(); }),
                   "Redução Z de dia anterior não emitida.\n Imprima uma Redução Z para poder vender");
         // An X does not help here; it cannot open a day before the previous one is closed.
         EXPECT_EQ(Mensagem([&] { Driver().LeituraX(); }),
                   "Redução Z de dia anterior não emitida.\n Imprima uma Redução Z para poder vender");
       },
       nullptr},
      {"um relatório ainda pode sair",
       [&] {
         // Reports are still allowed, but the check that follows shows that they do not clear the
         // pending Z.
         Driver().AbreRelatorioGerencial(1);
         Driver().FechaRelatorio();
       },
       [&] { EXPECT_EQ(Driver().GetEstado(), estRequerZ); }},
      {"redução Z", [&] { Driver().ReducaoZ(EncodeDateTime(2026, 3, 10, 23, 59, 0, 0)); },
       [&] {
         // A late Z leaves the printer free at once, with no X needed, because the closed day is
         // not today.
         EXPECT_EQ(Driver().GetEstado(), estLivre);
         // The new movement date comes from the clock, not from the 10/03 23:59 passed in, which
         // only reaches the emulated class.
         EXPECT_EQ(Driver().GetDataMovimento(), EncodeDateTime(2026, 3, 11, 9, 0, 0, 0));
         EXPECT_EQ(Driver().GetNumCRZ(), "000001");
         EXPECT_EQ(Driver().GetVendaBruta(), 0);
         EXPECT_EQ(Driver().GetGrandeTotal(), 25);
         EXPECT_EQ(E().ChamadasDe("EmulaReducaoZ"), (std::vector<std::string>{"EmulaReducaoZ(10/03/2026 23:59:00, 25)"}));
       }},
      {"vendas de hoje", [&] { CupomPago("01"); },
       [&] {
         // Coupon 1, report 2, Z 3 and this coupon 4.
         EXPECT_EQ(Driver().GetNumCupom(), "000004");
         EXPECT_EQ(Driver().GetVendaBruta(), 25);
         // The grand total runs on over the Z, 25 + 25, while the gross sales hold today's coupon
         // alone.
         EXPECT_EQ(Driver().GetGrandeTotal(), 50);
       }},
  };
  Executa(passos);
}
