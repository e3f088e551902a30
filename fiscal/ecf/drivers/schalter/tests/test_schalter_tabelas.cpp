// The Schalter tables on the scripted printer: loading rates, forms and
// vouchers, programming them, the link question and the driver's reading
// of a rate text.

#include <gtest/gtest.h>

#include "SchalterTeste.h"

namespace schalter_teste::tabelas {

using SchalterTabelas = SchalterPty;

// Slot 1 holds 00,00 and is left out, but the rate after it keeps the printer's slot number:
// Indice is "02", not its place in the list. Anything that later sends Indice to the printer
// depends on this.
TEST_F(SchalterTabelas, AliquotasZeradasIgnoradas) {
  imp.aliquotas[0] = {{4, "T"}, {5, "18,00"}, {11, "1.000,50"}};
  imp.aliquotas[1] = {{4, "T"}, {5, "00,00"}};
  imp.aliquotas[2] = {{4, "S"}, {5, "05,00"}, {11, "20,00"}};
  Ativar();
  d->CarregaAliquotas();
  ASSERT_EQ(d->Aliquotas().Count(), 2);
  EXPECT_EQ(d->Aliquotas()[0]->Indice, "00");
  EXPECT_DOUBLE_EQ(d->Aliquotas()[0]->Aliquota, 18);
  EXPECT_DOUBLE_EQ(d->Aliquotas()[0]->Total, 1000.5);
  EXPECT_EQ(d->Aliquotas()[0]->GetTipo(), 'T');
  EXPECT_EQ(d->Aliquotas()[1]->Indice, "02");
  EXPECT_EQ(d->Aliquotas()[1]->GetTipo(), 'S');
  // Sixteen commands for two rates kept: a zeroed slot does not end the reading.
  EXPECT_EQ(imp.Comandos().size(), 16u);
}

TEST_F(SchalterTabelas, FalhaNaCargaDeixaAListaSemCarregar) {
  Ativar();
  imp.Roteiro([](const std::string& c) -> std::optional<std::vector<PedacoPty>> {
    // The literal is split because a hex escape takes in every hex digit that follows, so "\xE105"
    // would not be the byte E1 and then the text 05. The scripted reply stops after a single byte.
    if (c ==
        "\xE1"
        "05")
      return std::vector<PedacoPty>{{0, "\x02"}};
    return std::nullopt;
  });
  EXPECT_THROW(d->CarregaAliquotas(), EVURuECFSemResposta);
  // Null rather than a shorter list, so a load broken off at slot 05 cannot pass for a complete
  // table.
  EXPECT_EQ(d->ListaAliquotas(), nullptr);
}

TEST_F(SchalterTabelas, ProgramaAliquotaNaPrimeiraLivre) {
  // Slots 00 to 03 are taken, so the rate goes to 04. The command carries the slot, the type in
  // upper case though 't' was given, and the rate in hundredths: 18 becomes 1800.
  for (int i = 0; i <= 3; ++i) imp.aliquotas[i] = {{5, "07,00"}};
  Ativar();
  d->ProgramaAliquota(18, 't', "");
  EXPECT_EQ(imp.Impressos(), (std::vector<std::string>{"\"04T1800"}));
  ASSERT_EQ(d->Aliquotas().Count(), 5);
  EXPECT_EQ(d->Aliquotas()[4]->Indice, "04");

  // Now slots 00 to 15 are all taken and the position asked for, 16, lies past the last. Limpar
  // comes first so that the command of the rate programmed above does not count in the check that
  // nothing was sent.
  for (int i = 0; i <= 15; ++i) imp.aliquotas[i] = {{5, "07,00"}};
  imp.Limpar();
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ProgramaAliquota(12, 'S', "16"); }),
            "Não há espaço para programar novas Aliquotas");
  EXPECT_TRUE(imp.Impressos().empty());
}

TEST_F(SchalterTabelas, TextoDaAliquotaPeloFirmware) {
  imp.versao = "3,00";
  imp.aliquotas[1] = {{5, "18,00"}};
  Ativar();
  const struct {
    std::string texto, resultado;
  } casos[] = {{"F", "16"}, {"I1", "17"}, {"NN", "18"}, {"T1", "01"}, {"T01", "01"}};
  for (const auto& c : casos) {
    // AchaICMSAliquota rewrites its argument, hence the copy.
    std::string t = c.texto;
    d->AchaICMSAliquota(t);
    EXPECT_EQ(t, c.resultado) << c.texto;
  }
  // ISSQN totalizers are not the ICMS ones.
  for (std::string t : {"FS1", "IS1", "NS1"})
    EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->AchaICMSAliquota(t); }),
              "Alíquota " + t + " (ISSQN) não suportada pela Impressora Schalter");
  // 3.00 is not above 3: the forms are not read.
  imp.Limpar();
  d->CarregaFormasPagamento();
  EXPECT_TRUE(imp.Comandos().empty());
  ASSERT_EQ(d->FormasPagamento().Count(), 1);
  EXPECT_EQ(d->FormasPagamento()[0]->Descricao, "Dinheiro");
}

TEST_F(SchalterTabelas, TextoDaAliquotaAbaixoDe3) {
  // Below version 3 the same letter F gives 12 instead of 16, so the result cannot be worked out
  // without the firmware version.
  imp.versao = "2,50";
  Ativar();
  std::string t = "F";
  d->AchaICMSAliquota(t);
  EXPECT_EQ(t, "12");
}

TEST_F(SchalterTabelas, FormasEComprovantesLidos) {
  imp.formas[0] = {{4, "S"}, {5, "N"}, {6, "DINHEIRO"}, {27, "150,00"}};
  // The N at position 4 drops this form although it has a description; CARTAO, after it, still
  // keeps Indice "02".
  imp.formas[1] = {{4, "N"}, {6, "APAGADA"}};
  imp.formas[2] = {{4, "S"}, {5, "S"}, {6, "CARTAO"}};
  // The "02" at position 31 ties the voucher to the CARTAO form above.
  imp.comprovantes[3] = {{4, "S"}, {5, "CARTAO"}, {30, "S"}, {31, "02"}, {34, "000007"}, {48, "12,00"}};
  Ativar();
  d->CarregaFormasPagamento();
  ASSERT_EQ(d->FormasPagamento().Count(), 2);
  EXPECT_EQ(d->FormasPagamento()[0]->Descricao, "DINHEIRO");
  EXPECT_DOUBLE_EQ(d->FormasPagamento()[0]->Total, 150);
  EXPECT_FALSE(d->FormasPagamento()[0]->PermiteVinculado);
  EXPECT_EQ(d->FormasPagamento()[1]->Indice, "02");
  EXPECT_TRUE(d->FormasPagamento()[1]->PermiteVinculado);
  d->CarregaComprovantesNaoFiscais();
  ASSERT_EQ(d->ComprovantesNaoFiscais().Count(), 1);
  const auto* c = d->ComprovantesNaoFiscais()[0];
  EXPECT_EQ(c->Indice, "03");
  EXPECT_EQ(c->FormaPagamento, "02");
  EXPECT_EQ(c->Contador, 7);
  EXPECT_DOUBLE_EQ(c->Total, 12);
  EXPECT_TRUE(c->PermiteVinculado);
}

// A form that allows linked vouchers programs a voucher tied to it, after
// the operator confirms the link.
TEST_F(SchalterTabelas, FormaComVinculadoPerguntaOVinculo) {
  for (int i = 0; i <= 2; ++i) imp.formas[i] = {{4, "S"}, {6, "FORMA" + std::to_string(i)}};
  Ativar();
  JanelasRoteiro janelas;
  JanelasInstaladas instaladas(&janelas);

  // The operator says No. The call fails, yet the command for the form itself has gone out, so a
  // refusal leaves the form programmed without its voucher.
  janelas.respostas = {false};
  std::string descricao = "CARTAO";
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ProgramaFormaPagamento(descricao, true, ""); }),
            "Programaçao de Comprovante não Fiscal cancelada");
  ASSERT_EQ(janelas.perguntas.size(), 1u);
  // The question shows the description filled to 20 characters: 6 of CARTAO and 14 blanks.
  EXPECT_NE(janelas.perguntas[0].find("Forma de Pagamento: " + std::string("CARTAO") + std::string(14, ' ') + " e o "),
            std::string::npos);
  // The driver takes descricao by reference and may change it, so the expected command is built
  // from the text as the call left it. For the same reason it is set again before the second call.
  EXPECT_EQ(imp.Impressos(), (std::vector<std::string>{"$03" + descricao}));

  imp.Limpar();
  janelas.respostas = {true};
  // With slot 03 in use the form goes to 04, and that number also ends the voucher's command,
  // which is what links the two.
  imp.formas[3] = {{4, "S"}, {6, "CARTAO"}};
  descricao = "CARTAO";
  d->ProgramaFormaPagamento(descricao, true, "");
  EXPECT_EQ(imp.Impressos(),
            (std::vector<std::string>{"$04" + descricao, "#00" + descricao + std::string(20, ' ') + "NNNNS" + "04"}));
  EXPECT_TRUE(d->AchaFPGIndice("04")->PermiteVinculado);
}

TEST_F(SchalterTabelas, TiposDoComprovante) {
  Ativar();
  JanelasRoteiro janelas;
  JanelasInstaladas instaladas(&janelas);
  // Without a V type no form is looked up or asked about: "99" sends its own flags, and both the
  // empty type and "dac" send the other set with -1 where the form would be.
  const struct { std::string tipo, sinaisEForma; } casos[] = {{"99", "NNNNS99"}, {"", "SSSNN-1"}, {"dac", "SSSNN-1"}};
  for (const auto& c : casos) {
    imp.Limpar();
    std::string descricao = "SANGRIA";
    d->ProgramaComprovanteNaoFiscal(descricao, c.tipo, "05");
    EXPECT_EQ(imp.Impressos(), (std::vector<std::string>{"#05" + std::string("SANGRIA") + std::string(13, ' ') +
                                                         std::string(20, ' ') + c.sinaisEForma}))
        << c.tipo;
  }
  EXPECT_TRUE(janelas.perguntas.empty());

  std::string descricao = "X";
  const std::string erro = ErroDe<EVURuECFErro>([&] { d->ProgramaComprovanteNaoFiscal(descricao, "V", ""); });
  // rfind with position 0 tests the beginning of the message only; the rest of the text is free to
  // change.
  EXPECT_EQ(erro.rfind("A impressora Schalter necessita como \r\nparâmetro o Indice", 0), 0u) << erro;
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ProgramaComprovanteNaoFiscal(descricao, "V07", ""); }),
            "Forma de Pagamento: 07 não encontrada.");
}

// Without window services nobody can confirm the link: the answer is No.
TEST_F(SchalterTabelas, SemJanelasOVinculoNaoSeCria) {
  // Form 03 has to exist, or the call would end with "não encontrada", as V07 does above, without
  // reaching the question.
  imp.formas[3] = {{4, "S"}, {6, "CARTAO"}};
  Ativar();
  std::string descricao = "CARTAO";
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ProgramaComprovanteNaoFiscal(descricao, "V03", ""); }),
            "Programaçao de Comprovante não Fiscal cancelada");
  EXPECT_TRUE(imp.Impressos().empty());
}

}  // namespace schalter_teste::tabelas
