// Scripted sessions of fake terminals against the running server: the display
// after every key, read through the VT100 model, and the rows the orders leave.
#include "MicroTerminalFixture.h"

namespace {

using Dialogo = MicroTerminalFixture;

// The totals on the display follow from the units: product 14 is sold in KG without the scale
// flag, so 1500 is taken as grams, 1.5 x 100 = 150,00. Product 16 has the flag but is sold by UN,
// so 2 stays 2 and adds 24,00, giving 174,00.
TEST_F(Dialogo, GramsForAKiloProductAndTheWholeWalkOfAnOrder) {
  TerminalFalso& t = Conecta();
  RodaSessao(t,
             {{"12\r", "COMANDA:12|"},
              {"", "V.TOTAL: 0,00|PRODUTO:"},
              {"\r", "V.TOTAL: 0,00|PRODUTO:"},  // Enter without lines: the prompt again
              {"14\r", "Picanha no peso|QTD/KG:"},
              {"0\r", "Picanha no peso|QTD/KG:"},  // exactly "0" asks again
              {"1500\r", "OBS:|"},
              {"\r", "V.TOTAL: 150,00|PRODUTO:"},
              {"16\r", "Torta fatia|QTD/KG:"},  // weighed flag on another unit: typed as is
              {"2\r", "OBS:|"},
              {"\r", "V.TOTAL: 174,00|PRODUTO:"},
              {"\r", "FECHAR VENDA?|1-SIM      2-NAO"},
              {"1", "VENDA FINALIZADA|"},
              {"0", "DESEJA IMPRIMIR ?|1-SIM      2-NAO"},
              {"2", "DESEJA IMPRIMIR ?|1-SIM      2-NAO2"},
              {"\r", "COMANDA:|"}});
  EXPECT_EQ(Real("select ite_002 from vendaitem where mat_001 = 14"), 1.5);
  EXPECT_EQ(Real("select ite_005 from vendaitem where mat_001 = 14"), 150.0);
  EXPECT_EQ(Real("select ite_002 from vendaitem where mat_001 = 16"), 2.0);
  EXPECT_EQ(Real("select ven_009 from venda where ven_026 = 12"), 174.0);
  // The print question was answered with 2, so both lines stay marked as not printed.
  EXPECT_EQ(Inteiro("select count(*) from vendaitem where imprime_comanda = 0"), 2);
}

TEST_F(Dialogo, ScaleReplyWaitsRepeatsAndGivesKilograms) {
  TerminalFalso& t = Conecta();
  // Product 13 has both the KG unit and the scale flag, so the server asks the scale and not the
  // keyboard. The fake terminal counts each 0x05 it receives in pedidosBalanca.
  RodaSessao(t, {{"5\r", "COMANDA:5|"}, {"", "V.TOTAL: 0,00|PRODUTO:"}, {"13\r", "AGUARDANDO PESO...|"}});
  EXPECT_EQ(t.pedidosBalanca, 1);
  // No reply: asked again every four ticks; Enter asks again at once.
  Ticks(3);
  // Three ticks bring no new request; the fourth, below, does. The clock cannot add one because
  // Inicia stopped the timer.
  EXPECT_TRUE(EsperaAte([&] { return t.pedidosBalanca == 1; }));
  Ticks(1);
  EXPECT_TRUE(EsperaAte([&] { return t.pedidosBalanca == 2; }));
  t.Envia("\r");
  EXPECT_TRUE(EsperaAte([&] { return t.pedidosBalanca == 3; }));
  // A reply that is no five-digit weight is asked again, the line kept.
  t.Envia("\x02" "12\x03");
  // The literal above is split after \x02 because a hex escape swallows every hex digit that
  // follows it, and the 12 would become part of the escape.
  EXPECT_TRUE(EsperaAte([&] { return t.pedidosBalanca == 4; }));
  EXPECT_EQ(t.Tela(), QStringLiteral("AGUARDANDO PESO...|"));
  // Five digits are grams: 01234 is 1.234 kg, and 1.234 x 69.90 = 86.2566, rounded to 86,26. A
  // weighed line goes straight back to the product prompt, with no note question.
  RodaSessao(t,
             {{"\x02" "01234\x03", "V.TOTAL: 86,26|PRODUTO:"},
              {"\r", "FECHAR VENDA?|1-SIM      2-NAO"},
              {"1", "VENDA FINALIZADA|"}});
  EXPECT_DOUBLE_EQ(Real("select ite_002 from vendaitem where mat_001 = 13"), 1.234);
  EXPECT_DOUBLE_EQ(Real("select ite_005 from vendaitem where mat_001 = 13"), 86.26);
}

// Esc depends on the prompt: at the quantity or the scale it removes the line being entered, at
// the closing question it returns to the products, and at the product prompt it drops the whole
// order. At the tab number, the note and the print question it leaves the screen as it was.
TEST_F(Dialogo, EscAtEveryPrompt) {
  TerminalFalso& t = Conecta();
  // After "5" and Esc the note field has to be empty again, or the "1" of the next step would not
  // be read as note 1.
  RodaSessao(t,
             {{"\x1b", "COMANDA:|"},
              {"7\r", "COMANDA:7|"},
              {"", "V.TOTAL: 0,00|PRODUTO:"},
              {"11\r", "Caipirinha|QTD:"},
              {"\x1b", "V.TOTAL: 0,00|PRODUTO:"},  // the line just launched goes
              {"13\r", "AGUARDANDO PESO...|"},
              {"\x1b", "V.TOTAL: 0,00|PRODUTO:"},
              {"11\r", "Caipirinha|QTD:"},
              {"3\r", "OBS:|"},
              {"\x1b", "OBS:|"},  // a value that is no note keeps the screen
              {"5\x1b", "OBS:|"},
              {"1\r", "OBS:Ao Ponto|"},
              {"", "V.TOTAL: 54,00|PRODUTO:"},
              {"\r", "FECHAR VENDA?|1-SIM      2-NAO"},
              {"\x1b", "V.TOTAL: 54,00|PRODUTO:"},
              {"\r", "FECHAR VENDA?|1-SIM      2-NAO"},
              {"2", "V.TOTAL: 54,00|PRODUTO:"},
              {"\r", "FECHAR VENDA?|1-SIM      2-NAO"},
              {"1", "VENDA FINALIZADA|"},
              {"0", "DESEJA IMPRIMIR ?|1-SIM      2-NAO"},
              {"\x1b", "DESEJA IMPRIMIR ?|1-SIM      2-NAO"},
              {"\r", "COMANDA:|"},
              {"7\r", "COMANDA:7|"},
              {"", "V.TOTAL: 0,00|PRODUTO:"},
              {"11\r", "Caipirinha|QTD:"},
              {"1\r", "OBS:|"},
              {"\r", "V.TOTAL: 18,00|PRODUTO:"},
              {"\x1b", "COMANDA:|"}});  // the order dropped
  // Only the first order was written, 3 x 18 = 54. The second was dropped at the product prompt
  // and left no row.
  EXPECT_EQ(Inteiro("select count(*) from vendaitem"), 1);
  EXPECT_EQ(Real("select ite_002 from vendaitem"), 3.0);
  EXPECT_EQ(Texto("select ite_006 from vendaitem"), QStringLiteral("Ao Ponto"));
  EXPECT_EQ(Real("select ven_009 from venda"), 54.0);
}

TEST_F(Dialogo, NotesOneTwoThreeAndAnotherValue) {
  struct Caso {
    const char* tecla;
    const char* nota;
  };
  const Caso casos[] = {{"1\r", "Ao Ponto"}, {"2\r", "Mal Passado"}, {"3\r", "Bem Passado"}};
  // One terminal plays all three cases in turn, each on a new tab from 21 to 23, so every session
  // must end back at the tab prompt.
  TerminalFalso& t = Conecta();
  int comanda = 20;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nota);
    // PassoSessao keeps bare pointers, so the built texts need named strings that outlive the
    // RodaSessao call.
    const std::string cmd = std::to_string(++comanda) + "\r", tela = "COMANDA:" + std::to_string(comanda) + "|";
    const std::string obs = std::string("OBS:") + c.nota + "|";
    // The product name is cut to 16 characters on the display. The second line answers the note
    // prompt with Enter alone, and the total is 18 + 59.90 = 77,90.
    RodaSessao(t,
               {{cmd.c_str(), tela.c_str()},
                {"", "V.TOTAL: 0,00|PRODUTO:"},
                {"11\r", "Caipirinha|QTD:"},
                {"1\r", "OBS:|"},
                {"4\r", "OBS:*|"},  // no such note: stays, the value kept for correcting
                {"\x08", "OBS:|"},
                {c.tecla, obs.c_str()},
                {"", "V.TOTAL: 18,00|PRODUTO:"},
                {"10\r", "Filé à parmegian|QTD:"},
                {"1\r", "OBS:|"},
                {"\r", "V.TOTAL: 77,90|PRODUTO:"},  // Enter: the note stays as chosen
                {"\r", "FECHAR VENDA?|1-SIM      2-NAO"},
                {"1", "VENDA FINALIZADA|"},
                {"0", "DESEJA IMPRIMIR ?|1-SIM      2-NAO"},
                {"2\r", "COMANDA:|"}});
    // Two rows, not one: the second line must carry the note chosen for the first.
    EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from vendaitem i join venda v on v.ven_001 = i.ven_001"
                                     " where v.ven_026 = %1 and i.ite_006 = '%2'")
                          .arg(comanda)
                          .arg(QString::fromUtf8(c.nota))),
              2);
  }
}

TEST_F(Dialogo, StoppingTellsEveryTerminalAndFreesEachRecordOnce) {
  // The references stay good when another terminal is added, because the fixture's vector holds
  // pointers and only those move.
  TerminalFalso& a = Conecta();
  TerminalFalso& b = Conecta();  // the same address twice: two records, two dialogues
  ASSERT_EQ(servidor->terminais().size(), 2u);
  RodaSessao(a, {{"9\r", "COMANDA:9|"}});
  EXPECT_EQ(b.Tela(), QStringLiteral("COMANDA:|"));
  servidor->servidorDesconectar();
  // The text has to arrive before the connection ends, so the display is checked first and the
  // closed sockets last.
  EXPECT_TRUE(a.EsperaTela(QStringLiteral("SERVIDOR DESCONECTADO|")));
  EXPECT_TRUE(b.EsperaTela(QStringLiteral("SERVIDOR DESCONECTADO|")));
  EXPECT_TRUE(servidor->terminais().empty());
  EXPECT_TRUE(EsperaAte([&] {
    return a.socket.state() == QAbstractSocket::UnconnectedState &&
           b.socket.state() == QAbstractSocket::UnconnectedState;
  }));
}

// Three ways to miss, one message: 20 belongs to company 2, 15 has sit_001 = 3 where the sellable
// products have 4, and "1/" is not a number. The empty steps run the ticks that end the timed
// message.
TEST_F(Dialogo, ProductsOfAnotherCompanyOrInactiveAreNotFound) {
  TerminalFalso& t = Conecta();
  RodaSessao(t,
             {{"3\r", "COMANDA:3|"},
              {"", "V.TOTAL: 0,00|PRODUTO:"},
              {"20\r", "PRODUTO NAO|ENCONTRADO"},
              {"", "V.TOTAL: 0,00|PRODUTO:"},
              {"15\r", "PRODUTO NAO|ENCONTRADO"},
              {"", "V.TOTAL: 0,00|PRODUTO:"},
              {"1/\r", "PRODUTO NAO|ENCONTRADO"}});
}

TEST_F(Dialogo, KeysOfOneSegmentRunInOrderAndAShowStepTakesItsKeyAsTrigger) {
  TerminalFalso& t = Conecta();
  // "12" Enter: the timed message; "0" ends it; "0" shows the product prompt
  // (not typed); "11" Enter launches the product; the trailing step shows QTD.
  t.Envia("12\r0011\r");
  // No tick runs in this test, so the keys alone carry the dialogue past the timed message.
  ASSERT_TRUE(t.EsperaTela(QStringLiteral("Caipirinha|QTD:"))) << t.Tela().toStdString();
}

}  // namespace
