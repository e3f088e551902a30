// The Sweda coupon on the scripted printer, one family per test: what each
// family is sent for the same steps, the running paid total and the linked
// vouchers, and the cancel with its recovery.

#include <gtest/gtest.h>

#include <chrono>

#include "ImpressoraSweda.h"

using Relogio = std::chrono::steady_clock;

namespace sweda_teste {

const std::string kObs10 = "L1\nL2\nL3\nL4\nL5\nL6\nL7\nL8\nL9\nL10";
std::string Rodape8() {
  std::string r;
  for (int i = 1; i <= 8; ++i) r += "0" + CompletarDireita("L" + std::to_string(i), 40);
  return r;
}
std::string Item(const std::string& Qtd, const std::string& Unitario, const std::string& Total,
                 const std::string& Descricao, const std::string& Linha2 = "") {
  return "01" + CompletarDireita("7891", 13) + Qtd + Unitario + Total + "~" + CompletarDireita(Descricao, 23) + "T01" +
         Linha2;
}

class SwedaCupom : public SwedaNaPorta {};

// The oldest family rounds item totals, sends no subtotal payment command and
// no flags on the close.
TEST_F(SwedaCupom, FamiliaA) {
  Preparar('A', "0.9");
  d->EncurtaEspera = true;
  EXPECT_EQ(d->GetModeloStr(), "Sweda 7000-III (A)");
  d->AbreCupom();
  d->VendeItem("7891", "PRODUTO", "T01", 3, 1.333, 0, "", "$", "D", -1);
  d->SubtotalizaCupom(-1.5, "");
  d->EfetuaPagamento("01", 5, "troco", false, 0);
  d->FechaCupom(kObs10, 0);
  EXPECT_EQ(impressora->Operacoes(),
            (std::vector<std::string>{"17", Item("0003000", "000001333", "000000000400", "PRODUTO"),
                                      "03        R$000000000150", "1001000000000500", "12" + Rodape8()}));
  // The opening's frame, byte for byte.
  EXPECT_EQ(pty.PedidosInteiros().front().substr(0, 5), "\x1b.17}");
}

// Rounding from version 1.0 ("1.A"), the consumer's document, the long
// description's second line, a surcharge on the subtotal and its "10".
TEST_F(SwedaCupom, FamiliaB) {
  Preparar('B', "1.A");
  EXPECT_EQ(d->GetModeloStr(), "Sweda 7000-I / 9000-I (B)");
  d->Consumidor().AtribuiConsumidor("12345678909", "", "");
  d->DescricaoGrande = true;
  // The opening prints: the printer is not polled for its end before
  // TimeOut / 5 seconds (10 s for the opening) have passed.
  const auto inicio = Relogio::now();
  d->AbreCupom();
  EXPECT_GE(Relogio::now() - inicio, std::chrono::milliseconds(2000));
  d->EncurtaEspera = true;  // the wait is shown; the rest need not sit it out
  EXPECT_TRUE(d->Consumidor().GetEnviado());
  const std::string trinta = "DESCRICAO COM TRINTA LETRAS XY";
  ASSERT_EQ(trinta.size(), 30u);
  d->VendeItem("7891", trinta, "T01", 3, 1.333, 0, "", "$", "D", -1);
  d->SubtotalizaCupom(2, "");
  d->EfetuaPagamento("01", 6, "obs", false, 0);
  d->FechaCupom("", 0);
  EXPECT_EQ(impressora->Operacoes(),
            (std::vector<std::string>{"17" + CompletarDireita("12345678909", 20),
                                      Item("0003000", "000001333", "000000000400", trinta.substr(0, 23),
                                           CompletarDireita("TRAS XY", 40)),
                                      "11510000" + InteiroComZeros(200, 11) + "S", "10", "1001000000000600{obs", "12NN"}));
}

// Truncating family: 3 x 1.333 is 3.99; the item percentage discount carries
// the percentage and the amount; one linked voucher per coupon; the payment
// after the subtotal waits for the printer's paid total.
TEST_F(SwedaCupom, FamiliaC) {
  Preparar('C', "1.2");
  d->AbreCupom();
  d->VendeItem("7891", "PRODUTO", "T01", 3, 1.333, 0, "", "$", "D", -1);
  d->VendeItem("7891", "PRODUTO", "T01", 1, 4.97, 10, "", "%", "D", -1);
  d->SubtotalizaCupom(0, "");
  const auto inicio = Relogio::now();
  d->EfetuaPagamento("02", 5, "", true, 0);
  EXPECT_GE(Relogio::now() - inicio, std::chrono::milliseconds(2000));
  d->EncurtaEspera = true;  // the wait is shown; the rest need not sit it out
  EXPECT_DOUBLE_EQ(d->GetTotalPago(), 5);
  const std::string erro = ErroDe<EVURuECFErro>([&] { d->EfetuaPagamento("02", 3.96, "", true, 0); });
  EXPECT_NE(erro.find("aceita apenas 1 Compr.NAO Fiscal Viculado por Cupom."), std::string::npos) << erro;
  d->EfetuaPagamento("01", 3.96, "", false, 0);
  d->FechaCupom("", 0);
  EXPECT_EQ(impressora->Operacoes(),
            (std::vector<std::string>{"17", Item("0003000", "000001333", "000000000399", "PRODUTO"),
                                      Item("0001000", "000004970", "000000000497", "PRODUTO"),
                                      "02" + CompletarDireita("10,00", 10) + "000000000050", "10",
                                      "1002000000000500", "1001000000000396", "12SN"}));
}

// The family of model letter F: amount-only discounts, any number of linked
// vouchers, and a close without the linked-voucher flag.
TEST_F(SwedaCupom, FamiliaD) {
  Preparar('F', "0.3");
  d->EncurtaEspera = true;
  EXPECT_EQ(d->GetModeloStr(), "Sweda 9000-IIIE (D)");
  d->AbreCupom();
  d->VendeItem("7891", "PRODUTO", "T01", 1, 4.97, 10, "", "%", "D", -1);
  d->SubtotalizaCupom(-1.5, "");
  d->EfetuaPagamento("02", 1, "", true, 0);
  d->EfetuaPagamento("03", 2, "", true, 0);
  d->FechaCupom("", 0);
  EXPECT_EQ(impressora->Operacoes(),
            (std::vector<std::string>{"17", Item("0001000", "000004970", "000000000497", "PRODUTO"),
                                      "020000000000000050", "030000000000000150S", "10", "1002000000000100",
                                      "1003000000000200", "12N"}));
}

// The thermal family: no minimum printing wait, a second description line
// as long as 209 characters without trailing blanks.
TEST_F(SwedaCupom, FamiliaST) {
  Preparar('G', "0.3");
  EXPECT_EQ(d->GetModeloStr(), "Sweda ST1000 (ST)");
  EXPECT_TRUE(d->MFD());
  EXPECT_EQ(d->GetNumVersao(), "01.00.05    ");
  d->DescricaoGrande = true;
  const auto inicio = Relogio::now();
  d->AbreCupom();
  EXPECT_LT(Relogio::now() - inicio, std::chrono::milliseconds(1500));
  const std::string longa = std::string(23, 'A') + std::string(220, 'B');
  d->VendeItem("7891", longa, "T01", 1, 1, 0, "", "$", "D", -1);
  d->SubtotalizaCupom(-1.5, "");
  d->EfetuaPagamento("01", 1, "", false, 0);
  d->FechaCupom("", 0);
  EXPECT_EQ(impressora->Operacoes(),
            (std::vector<std::string>{"17", Item("0001000", "000001000", "000000000100", std::string(23, 'A'),
                                                 std::string(209, 'B')),
                                      "030000000000000150", "10", "1001000000000100", "12NN"}));
}

// A surcharge on the item or on the last item, and a percentage on the last
// item (whose value the driver does not know), are refused before sending.
TEST_F(SwedaCupom, DescontoNoItemAnteriorSoEmValor) {
  Preparar('C', "1.2");
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->VendeItem("1", "X", "T01", 10000, 1, 0, "", "$", "D", -1); }),
            "Quantidade deve ser inferior a 9999.");
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->VendeItem("1", "X", "T01", 1, 1, 1, "", "$", "A", -1); }),
            "ECF " + d->GetModeloStr() + " não permite Acréscimo por Item");
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->DescontoAcrescimoItemAnterior(1, "A", "$", 1); }),
            "ECF " + d->GetModeloStr() + " não permite Acréscimo por Item");
  EXPECT_NE(ErroDe<EVURuECFCMDInvalido>([&] { d->DescontoAcrescimoItemAnterior(10, "D", "%", 1); }).find("percentual"),
            std::string::npos);
  EXPECT_TRUE(impressora->Operacoes().empty());
  d->DescontoAcrescimoItemAnterior(0.5, "D", "$", 1);
  d->VendeItem("1", "X", "T01", 9999, 0.001, 0, "", "$", "D", -1);
  EXPECT_EQ(impressora->Operacoes().front(), "02" + CompletarDireita("00,50", 10) + "000000000050");
}

// Cancelling a coupon in payment: the printer refuses, the driver pays the
// subtotal, closes and cancels again.
// A refused cancellation is told, never followed by a payment and a closing
// of its own (a second refusal would leave the sale on the fiscal memory);
// the state is read again from the printer.
TEST_F(SwedaCupom, CancelamentoRecusadoNaoPagaNemFecha) {
  Preparar('B', "1.A");
  Documento pagamento;
  pagamento.Letra = 'P';
  pagamento.Subtotal = 1234;
  pagamento.Restante = 1234;
  impressora->MudaDocumento(pagamento);
  impressora->Roteiro("05", {".-0107CUPOM EM PAGAMENTO}", ".+0000}"});
  const std::string erro = ErroDe<EVURuECFErro>([&] { d->CancelaCupom(0); });
  EXPECT_NE(erro.find("CUPOM EM PAGAMENTO"), std::string::npos) << erro;
  EXPECT_EQ(impressora->Operacoes(), (std::vector<std::string>{"05"}));
  const auto cmds = impressora->Comandos();
  ASSERT_FALSE(cmds.empty());
  EXPECT_EQ(cmds.back(), "28");
}

TEST_F(SwedaCupom, CancelaQueNaoSeRecuperaLevantaOUltimoErro) {
  Preparar('B', "1.A");
  impressora->Roteiro("05", {".-0107NAO PODE CANCELAR}"});
  const std::string erro = ErroDe<EVURuECFErro>([&] { d->CancelaCupom(0); });
  EXPECT_NE(erro.find("NAO PODE CANCELAR"), std::string::npos) << erro;
}

// The thermal family reverses the card vouchers first, as long as the
// printer asks for it.
TEST_F(SwedaCupom, CancelaNaSTEstornaCCD) {
  Preparar('G', "0.3");
  impressora->Roteiro("05", {".-0088ESTORNAR CCD}", ".-0088ESTORNAR CCD}", ".+0000}"});
  d->CancelaCupom(0);
  EXPECT_EQ(impressora->Operacoes(), (std::vector<std::string>{"05", "53", "12", "05", "53", "12", "05"}));
}

}  // namespace sweda_teste
