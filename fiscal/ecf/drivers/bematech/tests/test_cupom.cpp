// A whole fiscal coupon on the scripted Bematech printer in each generation,
// every frame checked; the item layouts' numbers as tables of cases.

#include <gtest/gtest.h>

#include "ImpressoraBematech.h"
#include "VURuPlataforma.h"

using namespace bematech_teste;

namespace {

// The count constructor matters: a string built from the literal "\0" stops at the NUL and comes
// out empty. In the frames below the byte is both the opening command and the terminator after
// texts of free length.
const std::string N(1, '\0');

class BematechCupom : public BematechPty {};

TEST_F(BematechCupom, CupomInteiroNoFS) {
  PrinterFS(impressora);
  int itensI = 0;
  impressora.gancho = [&](const std::string& c, bool) -> std::optional<Resposta> {
    // The second item of the rounding layout is refused as unknown.
    if (c.compare(0, 2, ">I") == 0 && ++itensI == 2) return Resposta{6, "", 0x04, 0, 1};
    // Decides the cents of the second item once it falls back to the ? frame: 3 x 1.99 x 10 % =
    // 0.597, sent as 60 by a rounding printer and as 59 by a truncating one.
    if (c == "#\x1c") return Resposta{6, "\x01"};           // the printer rounds
    // Two, although three items were sold: the 002 in ]D002 can come from this register alone, not
    // from a count kept by the driver.
    if (c == "#\x0c") return Resposta{6, BCD("0002")};      // last item
    return std::nullopt;
  };
  Ativar();
  d->ArredondaItemMFD = true;
  d->Operador = "Maria";
  // Set before AbreCupom, so the opening frame carries all three texts, GetEnviado turns true and
  // the footer does not repeat them.
  d->Consumidor().AtribuiConsumidor("12345678909", "Fulano", "Rua A");

  d->AbreCupom();
  d->VendeItem("7891000100103", "COCA COLA 350ML", "01", 2, 4.5, 0, "UN", "%", "D", -1);
  d->VendeItem("123", "BATATA", "FF", 3, 1.99, 10, "KG", "%", "D", -1);
  EXPECT_FALSE(d->ArredondaItemMFD);
  d->VendeItem("55", "SUCO", "02", 1, 3, 0.25, "UN", "$", "A", -1);
  d->DescontoAcrescimoItemAnterior(0.5, "D", "$", 0);
  // The sign picks the letter and the amount goes out in cents without it: -1 becomes d with 100,
  // while 0.5 in the next test becomes a with 50.
  d->SubtotalizaCupom(-1, "");
  d->EfetuaPagamento("01", 10, "", false, 0);
  d->EfetuaPagamento("02", 5, "cartao", false, 0);
  d->FechaCupom("Obrigado", 0);

  const std::string zeros10(10, '0'), zeros20(20, '0');
  EXPECT_EQ(pty.PedidosInteiros(),
            (std::vector<std::string>{
                Q(N + P("12345678909", 29) + P("Fulano", 30) + P("Rua A", 80)), Status(),
                Q(">I" + P("7891000100103", 14) + "01UN" + "0002000" + "00004500" + "0000" + N + "0000" + N +
                  "COCA COLA 350ML" + N),
                Q(">I" + P("123", 14) + "FFKG" + "0003000" + "00001990" + "1000" + N + "0000" + N + "BATATA" + N),
                Q("#\x1c"),
                Q("?FF000001990" "0003000" "0000000060" + zeros10 + "01" + zeros20 + "KG123" + N + "BATATA" + N),
                Q("?02000003000" "0001000" + zeros10 + "0000000025" + "01" + zeros20 + "UN55" + N + "SUCO" + N),
                Q("#\x0c"), Q("]D002" "00000050"), Q(" d00000000000100"), Q("H0100000000001000"),
                Q("H0200000000000500cartao"), Q("\"Obrigado\nOperador: Maria\n"), Status()}));
  EXPECT_TRUE(d->Consumidor().GetEnviado());
}

TEST_F(BematechCupom, CupomInteiroNoESC) {
  PrinterESC(impressora);
  Ativar();
  d->Consumidor().AtribuiConsumidor("12345678909", "Fulano", "");

  d->AbreCupom();
  // A whole quantity and a price of two decimals fit the short 0x09 frame, as 0002 and 00000150.
  // That frame has no place for the unit, so >3UN goes out by itself first.
  d->VendeItem("1", "AGUA", "01", 2, 1.5, 0, "UN", "%", "D", -1);
  // Neither 1.5 nor 1.505 fits the short frame, so the item takes the 8 layout with three decimals
  // in both fields, 0001500 and 00001505, and its 10 % as 1000.
  d->VendeItem("2", "QUEIJO", "02", 1.5, 1.505, 10, "", "%", "D", -1);
  // An amount in money needs the ? layout. As a surcharge, 0.1 fills the second amount field as 10
  // cents and leaves the first at zero.
  d->VendeItem("3", "PAO", "FF", 1, 2, 0.1, "", "$", "A", -1);
  // No item discount after the fact in this generation: refused, nothing sent.
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->DescontoAcrescimoItemAnterior(1, "D", "$", 0); }),
            NaoImplementado("DescontoAcrescimoItemAnterior", "Bematech"));
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->CancelaDescontoAcrescimoItem(0, "D"); }),
            NaoImplementado("CancelaDescontoAcrescimoItem", "Bematech"));
  d->SubtotalizaCupom(0.5, "");
  d->EfetuaPagamento("01", 3, "", false, 0);
  d->EfetuaPagamento("03", 4.16, "", false, 0);
  d->FechaCupom("", 0);

  EXPECT_EQ(pty.PedidosInteiros(),
            (std::vector<std::string>{
                Q(N + P("12345678909", 29)), Status(), Q(">3UN"),
                Q("\x09" + P("1", 13) + P("AGUA", 29) + "01" + "0002" + "00000150" + "0000"),
                Q("8" + P("2", 13) + P("QUEIJO", 29) + "02" + "0001500" + "00001505" + "1000"),
                Q("?FF000002000" "0001000" + std::string(10, '0') + "0000000010" + "01" + std::string(20, '0') +
                  "  3" + N + "PAO" + N),
                Q(" a00000000000050"), Q("H0100000000000300"), Q("H0300000000000416"), Q("\"\n"), Status()}));
}

TEST_F(BematechCupom, CancelarCupomAbertoNoESCImprimeOItemDeUmCentavo) {
  PrinterESC(impressora);
  // Bit 0 of register 17 is an open coupon. The driver reads it first (0x11 is 17) and then sells
  // one unit at one cent before the cancel command 0x0e.
  impressora.registros[17] = "\x01";
  Ativar();
  d->CancelaCupom(0);
  EXPECT_EQ(pty.PedidosInteiros(),
            (std::vector<std::string>{Q("#\x11"),
                                      Q("\x09" + P("00000", 13) + P("CUPOM SERA CANCELADO", 29) + "NN" + "0001" +
                                        "00000001" + "0000"),
                                      Q("\x0e"), Status(),
                                      // Without a detail memory a report left open is closed too.
                                      Q("\x15"), Status()}));

  // A coupon already being cancelled (bit 5) gets the command alone; on the
  // FS generation a voucher still open (register 65, bit 6) is closed first.
  d->Desativar();
  impressora.Mudar([](Impressora& p) {
    PrinterFS(p);
    p.gancho = nullptr;
    p.registros[17] = "\x01";
    p.registros[65] = "\x40";
  });
  Ativar();
  d->CancelaCupom(0);
  // The FS generation gets no one-cent item: register 65 (0x41) is read as well, f closes the
  // voucher, and register 17 is read once more after the cancellation.
  EXPECT_EQ(pty.PedidosInteiros(),
            (std::vector<std::string>{Q("#\x11"), Q("#\x41"), Q("f"), Status(), Q("\x0e"), Status(), Q("#\x11")}));
}

// The item's numbers: quantity and price by their decimals, a percentage
// sent as cents on a rounding or a truncating printer.
TEST_F(BematechCupom, NumerosDoItem) {
  // Rows three and four differ in the rounding register alone, which moves 0.597 from 60 to 59
  // cents. The last row shows a surcharge of 1.5 in the second amount field, with the discount
  // field left at zero.
  struct Caso {
    bool fs;
    bool arredonda;
    double qtd, preco, desconto;
    std::string tipo, da;
    std::string trecho;  // what the item frame must carry
  } casos[] = {
      {false, true, 2, 1.50, 0, "%", "D", "AGUA                         010002000001500000"},
      {false, true, 1.5, 1.505, 0, "%", "D", "AGUA                         01000150000001505"},
      {true, true, 3, 1.99, 10, "%", "D", "?01000001990" "0003000" "0000000060"},
      {true, false, 3, 1.99, 10, "%", "D", "?01000001990" "0003000" "0000000059"},
      {true, true, 1, 10, 1.5, "$", "A", "?01000010000" "0001000" "0000000000" "0000000150"},
  };
  for (const auto& c : casos) {
    impressora.Mudar([&](Impressora& p) {
      c.fs ? PrinterFS(p) : PrinterESC(p);
      // Register 28 must answer one real byte in both cases; the literal "\0" would give an empty
      // answer instead of a zero.
      p.registros[28] = c.arredonda ? "\x01" : std::string(1, '\0');
    });
    Ativar();
    d->VendeItem("9", "AGUA", "01", c.qtd, c.preco, c.desconto, "", c.tipo, c.da, -1);
    const auto pedidos = pty.PedidosInteiros();
    // Stops the test here, because back() on an empty vector is undefined. The last frame is the
    // one wanted, as register reads go out before the item.
    ASSERT_FALSE(pedidos.empty());
    EXPECT_NE(CorpoConferido(pedidos.back()).find(c.trecho), std::string::npos)
        << c.qtd << " x " << c.preco << ": " << CorpoConferido(pedidos.back());
    d->Desativar();
  }
}

// A number too wide for its field is refused before anything goes out, never
// cut: a 100 % discount in the 4-digit field is not 10.00 %.
TEST_F(BematechCupom, NumeroLargoDemaisRecusadoSemEnviar) {
  // 100 % becomes 10000, five digits for four. A price of 1000000 needs nine digits with two
  // decimals, where the field has eight.
  PrinterESC(impressora);
  Ativar();
  struct Caso {
    double qtd, preco, desconto;
    std::string tipo;
  } casos[] = {{1, 5, 100, "%"}, {1, 1000000, 0, "$"}, {1, 1, 1000000, "$"}};
  for (const auto& c : casos) {
    // ErroDe gives "(nada)" when nothing is thrown, so an accepted number fails this search as
    // well.
    EXPECT_NE(ErroDe<EVURuECFCMDInvalido>([&] { d->VendeItem("1", "X", "01", c.qtd, c.preco, c.desconto, "", c.tipo, "D", -1); })
                  .find("não cabe no campo"),
              std::string::npos)
        << c.preco << " " << c.desconto;
  }
  // The quantity has a limit and a text of its own, checked apart from the field widths.
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->VendeItem("1", "X", "01", 10000, 1, 0, "", "%", "D", -1); }),
            "Quantidade deve ser inferior a 9999.");
  EXPECT_TRUE(pty.PedidosInteiros().empty());
  // Short numbers are filled with zeros on the left, and 9999 is the largest value four digits
  // hold, so the width check must still let it pass.
  EXPECT_EQ(TBematechTeste::Digitos(42, 4), "0042");
  EXPECT_EQ(TBematechTeste::Digitos(9999, 4), "9999");
}

TEST_F(BematechCupom, FechamentoComConsumidorNaoEnviadoEBilhete) {
  PrinterFS(impressora);
  Ativar();
  // The consumer named after the coupon was opened goes in the footer.
  d->AbreCupom();
  d->Consumidor().AtribuiConsumidor("12345678909", "Fulano", "Rua A");
  d->FechaCupom("", 0);
  const auto pedidos = pty.PedidosInteiros();
  ASSERT_EQ(pedidos.size(), 4u);
  EXPECT_EQ(pedidos[0], Q(N));
  EXPECT_EQ(pedidos[2], Q("\"CNPJ/CPF: 12345678909\nNome: Fulano\nEndereco: Rua A\n"));

  // Drops the coupon's frames, so that at(0) below is the ticket itself.
  pty.LimparPedidos();
  d->AbreBilhetePassagem("CURITIBA", "JOINVILLE", "L1", "AG", EncodeDateTime(2026, 12, 18, 14, 30, 5, 0), "12",
                         "3", tbRodInterest, "SC", "RG1", "Beltrano", "Rua B");
  const std::string corpo = CorpoConferido(pty.PedidosInteiros().at(0));
  EXPECT_EQ(corpo.substr(0, 5), "\x1c%011");
  // Skips the 5-byte head and 240 bytes of text. The widths in the sum are those of the fields
  // compared: date and time in 12 digits, then 2, 3 (with "3" padded by blanks), the type digit
  // and the state.
  EXPECT_EQ(corpo.substr(5 + 240, 12 + 2 + 3 + 1 + 2), "181226143005" "12" "3  " "3" "SC");
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] {
              d->AbreBilhetePassagem("A", "B", "L", "G", 0, "", "", static_cast<TVURuECFTipoBilhete>(9), "", "", "", "");
            }),
            "Tipo de Bilhete de passagem desconhecido!");
}

TEST_F(BematechCupom, VendeItemExComCEST) {
  PrinterFS(impressora);
  // The CEST frame names its item by the number read here after the sale: 4 gives 004, followed by
  // 0302100, the code without its dots.
  impressora.registros[12] = BCD("0004");
  Ativar();
  // The fourth item of a coupon this driver opened.
  d->AbreCupom();
  for (int i = 0; i < 3; ++i) d->VendeItem("1", "PAO", "01", 1, 1, 0, "UN", "$", "D", -1);
  pty.LimparPedidos();
  TVURuECFItemEx item;
  item.Codigo = "10";
  item.Descricao = "CERVEJA";
  item.AliquotaICMS = "01";
  item.Unidade = "UN";
  item.Qtd = 2;
  item.CasasDecimaisQtde = 3;
  item.ValorUnitario = 5.5;
  item.CasasDecimaisValor = 2;
  item.NCM = "22030000";
  item.CFOP = "5102";
  item.CodigoIBGE = "4106902";
  item.CEST = "03.021.00";
  item.TotalDosTributos = 1.23;
  d->VendeItemEx(item);
  const auto pedidos = pty.PedidosInteiros();
  // The item, the read of register 12 and the CEST, in that order: the number can be asked for
  // only once the item is registered.
  ASSERT_EQ(pedidos.size(), 3u);
  const std::string corpo = CorpoConferido(pedidos[0]);
  EXPECT_EQ(corpo.substr(0, 2), "\x1c\x0a");
  // The decimals asked for in the item set the scale: 2 with three decimals is 0002000, and 5.5
  // with two is 00000550.
  EXPECT_EQ(corpo.substr(2 + 14 + 13 + 120, 2 + 2 + 7 + 8 + 1), "01UN" "0002000" "00000550" "A");
  EXPECT_NE(corpo.find("220300005102"), std::string::npos);
  EXPECT_NE(corpo.find("4106902"), std::string::npos);
  EXPECT_EQ(pedidos[1], Q("#\x0c"));
  EXPECT_EQ(pedidos[2], Q(">_C0040302100"));
}

}  // namespace
