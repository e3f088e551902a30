// The ICash driver on a scripted printer: the acknowledgement retries, the
// data block answered ACK or NAK and the bound on damaged blocks, the state
// from ST1, and what the receipt and readings send.

#include <gtest/gtest.h>

#include "ICashTeste.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"

namespace icash_teste::driver {

using ICashDriver = ICashPty;

// The drawer command is answered with status bytes alone, so the host has no block to acknowledge
// and sends neither ACK nor NAK after the command.
TEST_F(ICashDriver, RespostaSoDeStatus) {
  Ativar();
  d->AbreGaveta();
  EXPECT_EQ(imp.Comandos(), std::vector<std::string>{"45"});
  EXPECT_EQ(imp.RespostasHost(), "");
}

TEST_F(ICashDriver, BlocoRuimRecebeNAKEOBomACK) {
  Ativar();
  imp.dados["67091"] = "SERIE123";
  // One damaged copy comes first. The driver answers it with NAK, gets the block again and returns
  // the text of the good copy.
  imp.blocosRuins = 1;
  EXPECT_EQ(d->GetNumSerie(), "SERIE123");
  // The ACK goes out as the reply is taken: let it arrive.
  for (int i = 0; i < 100 && imp.RespostasHost().size() < 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The order is part of the check: the refusal of the damaged copy comes before the acceptance of
  // the good one.
  EXPECT_EQ(imp.RespostasHost(), (std::string{kNAK, kACK}));
}

TEST_F(ICashDriver, BlocoSempreRuimDesisteNoLimite) {
  Ativar();
  imp.dados["67091"] = "SERIE123";
  d->MaxBlocosRecusados = 3;
  // The supply of damaged blocks far exceeds the limit of 3, so it is the limit that ends the
  // exchange: three NAKs go out, no ACK, and the call raises its error.
  imp.blocosRuins = 100;
  EXPECT_EQ(ErroDe<EVURuECFSemResposta>([&] { d->GetNumSerie(); }), "Erro. Resposta da Impressora ICash inválida");
  EXPECT_EQ(imp.RespostasHost(), std::string(3, kNAK));
}

// A NAK says the frame was not taken: two quiet resends, then the operator.
// Silence or a stray byte leave the command's fate unknown: the operator is
// asked at once, and only a yes sends it again.
TEST_F(ICashDriver, AckRecusadoReenviadoSilencioPergunta) {
  Ativar();
  std::vector<std::string> perguntas;
  std::vector<bool> sins;
  d->Retentar = true;
  d->OnMsgRetentar = [&](const std::string& m, const std::string& s, bool& r) {
    perguntas.push_back(s + ": " + m);
    // Answers are taken from the front of the list and used up. An empty list counts as a no, so a
    // case that queues nothing sees the error raised after its first question.
    r = !sins.empty() && sins.front();
    if (!sins.empty()) sins.erase(sins.begin());
  };
  const std::string nak(1, kNAK);
  // The three refusals use up the first send and both quiet resends, which gives three commands
  // but a single question. The 21 in the message is the NAK byte in decimal.
  imp.acks = {nak, nak, nak};
  EXPECT_EQ(ErroDe<EVURuECFSemResposta>([&] { d->AbreGaveta(); }),
            "Impressora ICash não reconheceu o Comando\r\n (ACK = 21)");
  EXPECT_EQ(imp.Comandos().size(), 3u);
  ASSERT_EQ(perguntas.size(), 1u);
  EXPECT_EQ(perguntas[0].rfind("LerACK: Impressora ICash não reconheceu o Comando", 0), 0u) << perguntas[0];

  imp.Limpar();
  perguntas.clear();
  // An empty entry is a printer that stays silent. The driver reports it as ACK = 0 and, with no
  // yes queued, the command is seen only once.
  imp.acks = {""};
  EXPECT_EQ(ErroDe<EVURuECFSemResposta>([&] { d->AbreGaveta(); }), "Impressora ICash não responde (ACK = 0)");
  EXPECT_EQ(imp.Comandos().size(), 1u);
  EXPECT_EQ(perguntas.size(), 1u);

  // The operator looked and says yes: sent again, and taken.
  imp.Limpar();
  perguntas.clear();
  sins = {true};
  // The stray byte 'A' is 65 in decimal, the number looked for in the question below. Only the
  // first send gets it; the second one is accepted.
  imp.acks = {"A"};
  EXPECT_NO_THROW(d->AbreGaveta());
  EXPECT_EQ(imp.Comandos().size(), 2u);
  ASSERT_EQ(perguntas.size(), 1u);
  EXPECT_NE(perguntas[0].find("(ACK = 65)"), std::string::npos) << perguntas[0];
}

TEST_F(ICashDriver, RecusaComTextos) {
  Ativar();
  // Both status bytes end up in the message: ST2 '$' gives the text after "Erro" and ST1 'B' the
  // one after "Status".
  imp.st1 = 'B';
  imp.st2 = '$';
  EXPECT_EQ(ErroDe<EVURuECFSemResposta>([&] { d->AbreGaveta(); }),
            "Erro retornado pela Impressora: ICash\r\n\r\nErro..: Comando Inválido\r\nStatus: Emitindo Relatório "
            "Gerencial");
}

TEST_F(ICashDriver, EstadoPeloST1) {
  // Two codes, '0' and 'H', share the free state, and 'C' has to come out as unknown instead of as
  // one of its neighbours.
  const struct {
    char st1;
    TVURuECFEstado estado;
  } casos[] = {{'0', estLivre},     {'H', estLivre},     {'2', estVenda},     {'4', estPagamento},
               {'A', estNaoFiscal}, {'F', estRelatorio}, {'D', estBloqueada}, {'E', estRequerZ},
               {'C', estDesconhecido}};
  Ativar();
  for (const auto& c : casos) {
    imp.st1 = c.st1;
    EXPECT_EQ(d->GetEstado(), c.estado) << c.st1;
  }
  d->Desativar();
  // The command log is emptied after the deactivation, so the last check proves that an inactive
  // driver gives its state without sending anything.
  imp.Limpar();
  EXPECT_EQ(d->GetEstado(), estNaoInicializada);
  EXPECT_TRUE(imp.Comandos().empty());
}

TEST_F(ICashDriver, PrecoComTresOuDuasCasas) {
  Ativar();
  // "F" has no entry in the rate table, so the result is null, yet the argument is rewritten in
  // place to a field of seven characters. The sales below send it exactly like that.
  std::string t01 = "F";
  EXPECT_EQ(d->AchaICMSAliquota(t01), nullptr);
  EXPECT_EQ(t01, "F1     ");
  // The price decides its own scale: 1.235 needs three decimals and goes as 00001235 with the
  // digit 3, while 1.23 goes as 00000123 with the digit 2.
  d->VendeItem("1", "X", t01, 1, 1.235, 0, "UN", "%", "D", -1);
  d->VendeItem("1", "X", t01, 1, 1.23, 0, "UN", "%", "D", -1);
  const auto c = imp.Comandos();
  ASSERT_EQ(c.size(), 2u);
  // The part common to both sales: the code padded to 14 characters, the description to 28, the
  // quantity 1 in thousandths as 0001000 and the unit padded to 3.
  const std::string inicio = "21" + std::string("1") + std::string(13, ' ') + "X" + std::string(27, ' ') + "0001000" +
                             "UN ";
  EXPECT_EQ(c[0], inicio + "00001235" + "3" + "F1     ");
  EXPECT_EQ(c[1], inicio + "00000123" + "2" + "F1     ");
}

TEST_F(ICashDriver, AliquotaCarregadaComoCodigo) {
  Ativar();
  // The scripted entry joins the kind and rate, a space, and 13 digits of total in cents:
  // 0000000012345 is read as 123.45.
  imp.dados["67019"] = "T18,00" " " "0000000012345";
  std::string t = "T01";
  TVURuECFAliquota* a = d->AchaICMSAliquota(t);
  ASSERT_NE(a, nullptr);
  // The lookup by position replaces "T01" in the caller's string with the kind and rate of the
  // entry found.
  EXPECT_EQ(t, "T18,00%");
  EXPECT_DOUBLE_EQ(a->Total, 123.45);
}

TEST_F(ICashDriver, ReducaoZAjustaORelogioEPulaLinhas) {
  Ativar();
  const TDateTime ecf = EncodeDateTime(2026, 12, 18, 10, 0, 30, 0);
  imp.dados["67081"] = FormatDateTime("ddmmyyyyhhnnss", ecf);
  // A TDateTime counts days, so 10.0 / 86400 is ten seconds. The time passed in lies that far
  // behind the printer's clock, and the adjustment shows up as "7215".
  d->ReducaoZ(ecf - 10.0 / 86400);
  // With 0 there is no time to compare: the command is "7200" and no query goes ahead of it, which
  // is why four commands are expected and not five.
  d->ReducaoZ(0);
  // The count has two digits in the command, so 150 lines are cut down to 99.
  d->PulaLinhas(150);
  const auto c = imp.Comandos();
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[1], "7215");
  EXPECT_EQ(c[2], "7200");
  EXPECT_EQ(c[3], "4499");
}

TEST_F(ICashDriver, ConsumidorAoAbrirNaoFiscal) {
  Ativar();
  const struct {
    std::string documento, campo;
  } casos[] = {
      {"123.456.789-01", std::string(18, ' ') + "123.456.789-01"},
      {"12345678000199", "12.345.678/0001-99" + std::string(14, ' ')},
  };
  for (const auto& c : casos) {
    imp.Limpar();
    // Printer log and consumer are both reset on each turn, so that the first document cannot show
    // up in the second command.
    d->Consumidor().Zera();
    d->AbreNaoFiscal(c.documento, "", "");
    const auto cmd = imp.Comandos();
    ASSERT_EQ(cmd.size(), 2u) << c.documento;
    EXPECT_EQ(cmd[0], "30");
    // Name and address are passed empty, hence the blanks ahead of the document. The document
    // field has two halves, 18 characters for the longer kind and 14 for the shorter, and the
    // unused half stays blank.
    EXPECT_EQ(cmd[1], "2C" + std::string(30, ' ') + std::string(79, ' ') + c.campo);
  }
}

}  // namespace icash_teste::driver

namespace icash_teste::driver {

TEST_F(ICashDriver, SuprimentoAchaFundoDeCaixaEFechaComTexto) {
  Ativar();
  imp.dados["67045"] = std::string(13, '0') + " " + "0000" + "FUNDO DE CAIXA ";
  imp.dados["67065"] = std::string(14, '0') + " " + "DINHEIRO       " + "0";
  // No voucher is called "suprimento", so the one named FUNDO DE CAIXA is taken. "Dinheiro"
  // matches the payment form although the letter case differs.
  d->Suprimento(10, "TROCO", "suprimento", "Dinheiro", 0);
  const auto c = imp.Comandos();
  ASSERT_FALSE(c.empty());
  // The value 10 goes as 13 digits of cents. Four text slots follow, each a "0" and 48 characters,
  // and the three without text are sent blank.
  EXPECT_EQ(c.back(), "41" "01" "01" "0000000001000" + ("0" + CompletarDireita("TROCO", 48)) + "0" +
                          std::string(48, ' ') + "0" + std::string(48, ' ') + "0" + std::string(48, ' '));
  // A withdrawal finds no match in this table, where the only voucher is FUNDO DE CAIXA, and the
  // error quotes the name searched for.
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->Sangria(1, "", "SANGRIA", "DINHEIRO", 0); }),
            "Não existe nenhum Comprovante Não Fiscal cadastrado como: \"SANGRIA\"");

  // The closing text: five lines give two blocks of four slots.
  imp.Limpar();
  // Lines L1 to L4 fill the first "23" command. L5 goes in a second one with three blank slots,
  // and "17" closes the document after the text.
  d->FechaCupom("L1\nL2\nL3\nL4\nL5", 0);
  const auto f = imp.Comandos();
  ASSERT_EQ(f.size(), 3u);
  EXPECT_EQ(f[0].substr(0, 2 + 49), "23" + ("0" + CompletarDireita("L1", 48)));
  EXPECT_EQ(f[1], "23" + ("0" + CompletarDireita("L5", 48)) + "0" + std::string(48, ' ') + "0" +
                      std::string(48, ' ') + "0" + std::string(48, ' '));
  EXPECT_EQ(f[2], "17");
}

}  // namespace icash_teste::driver
