// The Quattro receipt, vouchers, reports and tables on the scripted printer:
// the frames each step sends, the item total the printer makes, the cancel
// with its recovery, and the tables read and programmed.

#include <gtest/gtest.h>

#include "ImpressoraQuattro.h"
#include "VURuPlataforma.h"

namespace quattro_teste {

// Runs the driver d against a scripted printer and compares, byte for byte, the commands it sends
// for sales, payments, cancellations, reports and tables. A test normally queues replies with
// Roteiro under the command that will ask for them, calls the driver, then reads Comandos or the
// driver's own lists. Replies must be queued before the call that needs them, and the last one
// queued for a command goes on answering it. Limpar separates the cases of a loop, so that each
// list of commands starts empty. Amounts travel as zero-filled digits with implied decimals, so a
// wrong width or scale shows as a different string.
const std::string kErroQuattro = "Erro retornado pela Impressora: Quattro\r\n\r\n";

// Builds the expected sale frame for code 7891 at rate T01. Quantity and unit price come already
// encoded with three decimals: 2 is "0002000" and 1.5 is "000001500". The twelve blanks stay blank
// even when the sale has a discount, which travels in a frame of its own.
std::string Item(const std::string& Qtd, const std::string& Unitario, const std::string& Descricao,
                 const std::string& Longa = "") {
  return "01" + CompletarDireita("7891", 13) + Qtd + Unitario + std::string(12, ' ') + "~" +
         CompletarDireita(Descricao, 23) + "T01" + Longa;
}

class QuattroCupom : public QuattroNaPorta {};

TEST_F(QuattroCupom, CupomCompleto) {
  d->Consumidor().AtribuiConsumidor("12345678909", "", "");
  d->AbreCupom();
  EXPECT_TRUE(d->Consumidor().GetEnviado());
  // One sale gives two frames: the item, with the unit joined to the description as "PRODUTO UN",
  // then "02" with the 0.30 discount in cents.
  d->VendeItem("7891", "PRODUTO", "T01", 2, 1.5, 0.3, "UN", "$", "D", -1);
  // The sign picks the command: 5 goes out as a surcharge under "11", -5 as a discount under "03",
  // both as 500 cents but in fields of 11 and 12 digits.
  d->SubtotalizaCupom(5, "");
  d->SubtotalizaCupom(-5, "");
  EXPECT_TRUE(d->Fechando());
  // The frame is "10", the form "01", twelve digits of cents and "{" before the note. The note of
  // 90 characters is cut to 80.
  d->EfetuaPagamento("01", 10, std::string(90, 'o'), false, 0);
  // Each line of the closing message becomes a "0" followed by 40 columns, so the line break
  // itself is not sent.
  d->FechaCupom("L1\nL2", 0);
  EXPECT_FALSE(d->Fechando());
  EXPECT_EQ(impressora.Comandos(),
            (std::vector<std::string>{"17" + CompletarDireita("12345678909", 20),
                                      Item("0002000", "000001500", "PRODUTO UN"),
                                      "02" + std::string(10, ' ') + "000000000030",
                                      "11  0000" "00000000500",
                                      "03" + std::string(10, ' ') + "000000000500",
                                      "1001000000001000{" + std::string(80, 'o'),
                                      "12" "0" + CompletarDireita("L1", 40) + "0" + CompletarDireita("L2", 40)}));
  // The opening and the close wait for the end of printing.
  EXPECT_GE(impressora.Polls(), 2);
  // The time-out is chosen from the command text: the opening gets 10, the payment 5 and the
  // surcharge 3.
  EXPECT_EQ(d->TimeOutDe("17" + CompletarDireita("12345678909", 20)), 10);
  EXPECT_EQ(d->TimeOutDe("1001000000001000{" + std::string(80, 'o')), 5);
  EXPECT_EQ(d->TimeOutDe("11  0000" "00000000500"), 3);
  // A consumer with a name still waits for its place.
  d->Consumidor().AtribuiConsumidor("12345678909", "FULANO", "");
  d->AbreCupom();
  EXPECT_FALSE(d->Consumidor().GetEnviado());
}

TEST_F(QuattroCupom, RecusasAntesDeEnviar) {
  // The quantity field has seven digits, three of them decimals, so 10000 would need eight
  // (10000000) and break the fixed layout of the frame.
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->VendeItem("1", "X", "T01", 10000, 1, 0, "", "$", "D", -1); }),
            "Quantidade deve ser inferior a 9999.");
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->VendeItem("1", "X", "T01", 1, 1, 1, "", "$", "A", -1); }),
            "ECF Quattro não permite Acréscimo por Item");
  // "X" is none of the accepted signs, and "+-" shows that two valid signs together are refused as
  // well.
  for (const char* tipo : {"X", "+-"}) {
    std::string descricao = "SANGRIA";
    EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ProgramaComprovanteNaoFiscal(descricao, tipo, ""); }),
              "Os Tipos válidos para Quattro são:\r\n&  Criaçao de um novo Grupo (Titulo)\r\n"
              "+  Entrada de Recursos\r\n-  Saida de Recursos")
        << tipo;
  }
  // The refusals come from the driver itself: had one been raised after sending, a frame would be
  // recorded here.
  EXPECT_TRUE(impressora.Comandos().empty());
}

TEST_F(QuattroCupom, PulaLinhas) {
  struct Caso {
    int Linhas;
    const char* Comando;
  };
  // The line count must fit the single digit after "089": 0 is sent as 7, 15 is held to 9, and 3
  // goes as it is.
  for (const Caso c : {Caso{0, "0897"}, Caso{15, "0899"}, Caso{3, "0893"}}) {
    impressora.Limpar();
    d->PulaLinhas(c.Linhas);
    EXPECT_EQ(impressora.Comandos(), std::vector<std::string>{c.Comando}) << c.Linhas;
  }
}

TEST_F(QuattroCupom, DescricaoGrande) {
  d->DescricaoGrande = true;
  struct Caso {
    std::size_t Tamanho, Longa;
  };
  // The frame holds 23 characters and the rest follows in blocks of 40. A length of 62 leaves 39,
  // which fit one block; 63 leaves exactly 40 and already takes two; 200 leaves 177, of which 160
  // are sent.
  for (const Caso c : {Caso{23, 0}, Caso{62, 40}, Caso{63, 80}, Caso{200, 160}}) {
    impressora.Limpar();
    const std::string resto(c.Tamanho - 23, 'B');
    d->VendeItem("7891", std::string(23, 'A') + resto, "T01", 1, 1, 0, "", "$", "D", -1);
    const std::string longa = c.Longa == 0 ? "" : CompletarDireita(resto, static_cast<int>(c.Longa));
    EXPECT_EQ(impressora.Comandos(),
              std::vector<std::string>{Item("0001000", "000001000", std::string(23, 'A'), longa)})
        << c.Tamanho;
  }
}

// 1 x 2.675 with 100 % off: the amount is the item's total as the printer
// makes it, asked once.
TEST_F(QuattroCupom, TotalDoItemParaDescontoPercentual) {
  struct Caso {
    const char* Arredonda;
    const char* Desconto;
  };
  // 2.675 falls on the half cent, so the two modes differ: with "S" the total rounds to 268 cents,
  // with "N" it is cut to 267. At 100 % the discount equals that total.
  for (const Caso c : {Caso{".+10S}", "000000000268"}, Caso{".+10N}", "000000000267"}}) {
    impressora.Limpar();
    impressora.Roteiro("5610", {c.Arredonda});
    // Without this the second case would reuse the mode read in the first and still expect 268.
    // The call sends "5701S", which is why that frame heads the list.
    d->MudaArredondamento(true);  // forgets what was read
    d->VendeItem("7891", "PRODUTO", "T01", 1, 2.675, 100, "", "%", "D", -1);
    d->VendeItem("7891", "PRODUTO", "T01", 1, 2.675, 100, "", "%", "D", -1);
    const std::vector<std::string> c2 = impressora.Comandos();
    // Six frames: the mode change, item, "5610" and discount of the first sale, then item and
    // discount of the second, which does not ask "5610" again. The check stops the test before the
    // indexes below could run past the end.
    ASSERT_EQ(c2.size(), 6u) << c.Arredonda;
    EXPECT_EQ(c2[0], "5701S");
    EXPECT_EQ(c2[2], "5610");
    EXPECT_EQ(c2[3], "02" + std::string(10, ' ') + c.Desconto) << c.Arredonda;
    EXPECT_EQ(c2[5], c2[3]);
  }
}

// A cancellation the printer does not confirm never pays or closes the
// coupon: its refusal is raised, the state read again from the printer, and
// the sale left as it is; a paper status it went on with is asked about.
TEST_F(QuattroCupom, CancelamentoRecusadoNaoPagaNemFecha) {
  // The window script must outlive the object that installs it, which holds its address; declared
  // in this order, they are destroyed in reverse.
  JanelasRoteiro janelas;
  JanelasInstaladas instaladas(&janelas);
  d->OnErrorSemPapel = [](TVURuECFClass*) {};
  struct Caso {
    const char* Resposta05;   // after a good reply with sequence 0042
    const char* Pagamento;    // "5608": still in payment or not
    std::string Erro;         // "" when the printer cancelled
    std::vector<std::string> Comandos;
    bool Fechando;
  };
  // After the unconfirmed "05" come the state queries "28", "5608", "5606" and "5605". The second
  // "5605" and "5606" are the look at open reports that follows a cancellation found to be done.
  const std::vector<std::string> livre = {"21", "05", "28", "5608", "5606", "5605", "5605", "5606"};
  // The state queries stop at the first answer that settles the matter: "5608" ending in S means
  // still in payment, so "5606" and "5605" are not sent and Fechando stays true. With N the
  // queries go on and Fechando ends false, even though the cancellation was refused.
  const Caso casos[] = {
      {".-0001ERRO:  060}", ".+08NS}", kErroQuattro + "Não pode executar cancelamento.", {"21", "05", "28", "5608"},
       true},
      {".-0001ERRO:  060}", ".+08NN}", kErroQuattro + "Não pode executar cancelamento.",
       {"21", "05", "28", "5608", "5606", "5605"}, false},
      {".-P0000}", ".+08NS}", "Erro. Resposta da Impressora Quattro inválida\r\n (.-P sem falha)",
       {"21", "05", "28", "5608"}, true},
      // Paper out refuses the cancellation, the program's handler told: the
      // printer still has the coupon.
      {".-P005xx0042}", ".+08NS}", "FIM DE PAPEL", {"21", "05", "28", "5608"}, true},
      // Little paper: the printer went on and the coupon is gone.
      {".-P005xx0043}", ".+08NN}", "", livre, false},
  };
  for (const Caso& c : casos) {
    impressora.Limpar();
    impressora.MudaStatus({.Subtotal = 1234, .Restante = 1234});
    // This good reply sets the sequence 0042 that the paper status is compared with: 0042 again
    // means the printer stopped, 0043 that it carried the command out. AbreGaveta therefore has to
    // run before the cancellation.
    impressora.Roteiro("21", {".+0042}"});
    impressora.Roteiro("05", {c.Resposta05});
    impressora.Roteiro("5608", {c.Pagamento});
    d->AbreGaveta();
    // A zero adjustment sends no frame, so the expected lists go straight from "21" to "05".
    d->SubtotalizaCupom(0, "");
    if (c.Erro.empty())
      EXPECT_NO_THROW(d->CancelaCupom(0)) << c.Resposta05;
    else
      EXPECT_EQ(ErroDe<std::exception>([&] { d->CancelaCupom(0); }), c.Erro) << c.Resposta05;
    EXPECT_EQ(impressora.Comandos(), c.Comandos) << c.Resposta05;
    EXPECT_EQ(d->Fechando(), c.Fechando) << c.Resposta05;
  }
  // Cancelled at once: only the reports are looked at.
  impressora.Limpar();
  // A confirmed "05" skips the state queries. "5605" answering S reports an open report, which
  // "08" closes before "5606" is asked.
  impressora.Roteiro("05", {".+0000}"});
  impressora.Roteiro("5605", {".+05S}"});
  d->CancelaCupom(0);
  EXPECT_EQ(impressora.Comandos(), (std::vector<std::string>{"05", "5605", "08", "5606"}));
}

TEST_F(QuattroCupom, NaoFiscalRelatoriosELeituras) {
  d->AbreNaoFiscal("", "", "");
  d->RegistraItemNaoFiscal("11", 2.5, "");
  d->EfetuaPagamentoNaoFiscal("01", 2.5, "", false);
  // Paying a non-fiscal receipt does not put the driver in the closing state that a fiscal
  // subtotal does.
  EXPECT_FALSE(d->Fechando());
  d->FechaNaoFiscal("", 0);
  // The number is filled to six digits, "321" becoming "000321". The "X1" below fails in that
  // conversion, so it leaves no frame in the list.
  d->AbreCupomVinculado("321", "02", "", 0);
  d->LinhaCupomVinculado("TEXTO");
  EXPECT_THROW(d->AbreCupomVinculado("X1", "02", "", 0), EConvertError);
  // The reduction "14N" goes first, then "35" sets the clock as hhmmss and ddmmyy: 14:30:05 on
  // 18/12/2026 is "143005" "181226".
  d->ReducaoZ(EncodeDate(2026, 12, 18) + EncodeTime(14, 30, 5, 0));
  impressora.Roteiro("35", {".-0001ERRO:  071}"});
  d->ReducaoZ(EncodeDate(2026, 12, 18));  // the refused clock is only logged
  d->LeituraMemoriaFiscal(EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 31), false);
  d->LeituraMemoriaFiscal(1, 12, false);
  EXPECT_EQ(impressora.Comandos(),
            (std::vector<std::string>{"19", "0711000000000250", "1001000000000250{", "12", "19000321" "02",
                                      "080" + CompletarDireita("TEXTO", 40), "14N", "35143005181226", "14N",
                                      "35000000181226", "16010326310326", "1500010012"}));
  EXPECT_EQ(d->TimeOutDe("16010326310326"), 50);
  EXPECT_EQ(d->TimeOutDe("1500010012"), 31);
}

// ---- Tables ----

const std::string kAliquotas =
    Resposta(".+T", {{49, "T01     1800    S02     0500    " + std::string(32, ' ')}}, 112);
// Entries are 15 characters wide, and a leading "$" marks a form that accepts a linked voucher.
const std::string kFormas = Resposta(".+T", {{72, CompletarDireita("DINHEIRO", 15) + CompletarDireita("$CARTAO", 15)}});

TEST_F(QuattroCupom, AliquotasEIndiceDoItem) {
  impressora.Roteiro("293", {kAliquotas});
  impressora.Roteiro("295", {".+0000}"});
  d->CarregaAliquotas();
  ASSERT_EQ(d->Aliquotas().Count(), 2);
  EXPECT_EQ(d->Aliquotas()[1]->Indice, "S02");
  EXPECT_DOUBLE_EQ(d->Aliquotas()[1]->Aliquota, 5);
  struct Caso {
    const char* Texto;
    const char* Codigo;
  };
  for (const Caso c : {Caso{"F1", "F  "}, Caso{"i", "I  "}, Caso{"TT01", "T01"}, Caso{"T1", "T01"},
                       Caso{"S02", "S02"}, Caso{"18", "T01"}}) {
    std::string texto = c.Texto;
    d->AchaICMSAliquota(texto);
    EXPECT_EQ(texto, c.Codigo) << c.Texto;
  }
  // The lower-case 't' is sent as "T", and 12.5 as "1250". The new rate joins the driver's list
  // without the table being read again, since "33" stays the last command.
  impressora.Limpar();
  d->ProgramaAliquota(12.5, 't', "");
  // Position 02 holds S02: the first free one is 03.
  EXPECT_EQ(impressora.Comandos().back(), "33T031250");
  EXPECT_EQ(d->Aliquotas()[2]->Indice, "T03");
}

// A programmed entry takes an index no loaded one has; reading the table
// again gives the printer's numbering.
TEST_F(QuattroCupom, ProgramadosNaoRepetemIndice) {
  impressora.Roteiro("295", {kFormas});
  d->CarregaFormasPagamento();
  ASSERT_EQ(d->FormasPagamento().Count(), 2);
  EXPECT_TRUE(d->FormasPagamento()[1]->PermiteVinculado);
  std::string forma = "TICKET";
  // The text is rewritten in place with the "$" and the filling, and that is what "37" carries.
  // The "01" passed in is not the index given: two entries are loaded, so the new one gets "03".
  d->ProgramaFormaPagamento(forma, true, "01");
  EXPECT_EQ(forma, CompletarDireita("$TICKET", 15));
  EXPECT_EQ(impressora.Comandos().back(), "37" + forma);
  EXPECT_EQ(d->FormasPagamento()[2]->Indice, "03");

  // A slot of dashes is empty but still counts for numbering. Slots start at 11, so SUPRIMENTO is
  // 11, the dashes 12 and SANGRIA 13.
  const std::string vouchers = CompletarDireita("+SUPRIMENTO", 15) + std::string(15, '-') + CompletarDireita("-SANGRIA", 15);
  impressora.Roteiro("297", {Resposta(".+T", {{8, vouchers}})});
  impressora.Roteiro("298", {Resposta(".+T", {})});
  // The vouchers are read through three commands, and a refusal of this one makes the whole load
  // throw. The second reply lets the next load finish.
  impressora.Roteiro("299", {".-0001ERRO:  019}", Resposta(".+T", {})});
  EXPECT_THROW(d->CarregaComprovantesNaoFiscais(), EVURuECFSemResposta);
  d->CarregaComprovantesNaoFiscais();
  ASSERT_EQ(d->ComprovantesNaoFiscais().Count(), 2);
  EXPECT_EQ(d->ComprovantesNaoFiscais()[1]->Indice, "13");
  std::string cnf = "TROCO";
  // A blank kind is sent as "+". The new voucher takes 12, the free number between 11 and 13.
  d->ProgramaComprovanteNaoFiscal(cnf, " ", "");
  EXPECT_EQ(impressora.Comandos().back(), "38N" + CompletarDireita("+TROCO", 15));
  EXPECT_EQ(d->ComprovantesNaoFiscais()[2]->Indice, "12");
  // A reply that is no table leaves the list as it was.
  impressora.Roteiro("298", {".+0000}"});
  d->CarregaComprovantesNaoFiscais();
  EXPECT_EQ(d->ComprovantesNaoFiscais().Count(), 3);
  // TROCO now stands in the first slot of "298", whose numbering begins at 19, so its provisional
  // 12 gives way to 19. The count stays at three because the load replaces the list instead of
  // adding to it.
  impressora.Roteiro("298", {Resposta(".+T", {{8, CompletarDireita("+TROCO", 15)}})});
  d->CarregaComprovantesNaoFiscais();
  ASSERT_EQ(d->ComprovantesNaoFiscais().Count(), 3);
  EXPECT_EQ(d->ComprovantesNaoFiscais()[2]->Indice, "19");
}

TEST_F(QuattroCupom, TotaisDasTabelas) {
  impressora.Roteiro("295", {kFormas});
  // Each form has a block of 16 digits in cents, so 12345 is 123.45. The table is not loaded
  // beforehand: reading the totals brings in the forms as well.
  impressora.Roteiro("275", {Resposta(".+C", {{8, "0000000000012345" "0000000000000100"}})});
  d->LerTotaisFormaPagamento();
  EXPECT_DOUBLE_EQ(d->FormasPagamento()[0]->Total, 123.45);
  EXPECT_DOUBLE_EQ(d->FormasPagamento()[1]->Total, 1);
  impressora.Roteiro("297", {Resposta(".+T", {{8, CompletarDireita("+SUPRIMENTO", 15)}})});
  impressora.Roteiro("298", {Resposta(".+T", {})});
  impressora.Roteiro("299", {Resposta(".+T", {})});
  // A voucher's block is a counter of four digits followed by twelve of cents: "0007" and
  // "000000000250" give 7 and 2.50.
  impressora.Roteiro("276", {Resposta(".+C", {{56, "0007000000000250"}})});
  d->LerTotaisComprovanteNaoFiscal();
  EXPECT_EQ(d->ComprovantesNaoFiscais()[0]->Contador, 7);
  EXPECT_DOUBLE_EQ(d->ComprovantesNaoFiscais()[0]->Total, 2.5);
}

// The loaders skip empty entries; the printer's totals do not: each rate,
// form and voucher takes the block of its own entry.
TEST_F(QuattroCupom, TotaisPelaEntradaDeCadaUm) {
  const std::string vazia(16, ' ');
  // The second of the four 16-character entries is blank, so S03 is second in the list but third
  // in the printer's table.
  impressora.Roteiro("293", {Resposta(".+T", {{49, "T01     1800    " + vazia + "S03     0500    " + vazia}}, 112)});
  impressora.Roteiro("272", {Resposta(".+C", {{95, "T01000000001800"}})});
  // The first rate's total comes in "272" and the others continue here. Taken by list position,
  // S03 would get the blank entry's zero instead of 5.00.
  impressora.Roteiro("273", {Resposta(".+C", {{8, "   000000000000" "S03000000000500"}})});
  d->LerTotaisAliquota();
  ASSERT_EQ(d->Aliquotas().Count(), 2);
  EXPECT_EQ(d->Aliquotas()[1]->Indice, "S03");
  EXPECT_DOUBLE_EQ(d->Aliquotas()[0]->Total, 18);
  EXPECT_DOUBLE_EQ(d->Aliquotas()[1]->Total, 5);

  // Filling DINHEIRO to 30 leaves the second slot blank, so CARTAO has index 03 and takes the
  // third total, 7.77, not the 1.00 of the second.
  impressora.Roteiro("295", {Resposta(".+T", {{72, CompletarDireita("DINHEIRO", 30) + CompletarDireita("$CARTAO", 15)}})});
  impressora.Roteiro("275", {Resposta(".+C", {{8, "0000000000012345" "0000000000000100" "0000000000000777"}})});
  d->LerTotaisFormaPagamento();
  ASSERT_EQ(d->FormasPagamento().Count(), 2);
  EXPECT_EQ(d->FormasPagamento()[1]->Indice, "03");
  EXPECT_DOUBLE_EQ(d->FormasPagamento()[1]->Total, 7.77);

  impressora.Roteiro("297", {Resposta(".+T", {{8, CompletarDireita("+SUPRIMENTO", 15) + std::string(15, '-') +
                                                      CompletarDireita("-SANGRIA", 15)}})});
  impressora.Roteiro("298", {Resposta(".+T", {})});
  impressora.Roteiro("299", {Resposta(".+T", {})});
  // The middle block belongs to the slot of dashes. SANGRIA has to skip it and take "0003" and 300
  // cents.
  impressora.Roteiro("276", {Resposta(".+C", {{56, "0007000000000250" "0001000000000100" "0003000000000300"}})});
  d->LerTotaisComprovanteNaoFiscal();
  ASSERT_EQ(d->ComprovantesNaoFiscais().Count(), 2);
  EXPECT_EQ(d->ComprovantesNaoFiscais()[1]->Indice, "13");
  EXPECT_EQ(d->ComprovantesNaoFiscais()[1]->Contador, 3);
  EXPECT_DOUBLE_EQ(d->ComprovantesNaoFiscais()[1]->Total, 3);
}

}  // namespace quattro_teste
