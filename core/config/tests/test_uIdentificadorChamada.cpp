// The caller-ID line over a pseudo-terminal: the peer sends what a caller-ID
// modem sends, the line reads it and the number is split as the delivery shows it.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QThread>

#include "VURuBase.h"
#include "uIdentificadorChamada.h"

namespace {

// Turns the raw text of a caller-ID line into the number to show, and reads such a text from a
// serial port. Numero works on a string alone, so its table of cases needs no port. The other
// tests drive a line object: Abre takes the port parameters, Le is polled for text, and Fecha ends
// the session that Aberto reports.
TEST(IdentificadorChamada, TheNumberIsTheTextBeforeTheFirstE) {
  const struct {
    const char* recebido;
    bool ignoraDDD;
    const char* numero;
  } casos[] = {
      {"11987654321E", false, "11987654321"},
      {"11987654321E", true, "987654321"},
      {" 1133334444E12\r\n", false, "1133334444"},
      {"11987654321", false, "NÚMERO PRIVADO"},
      {"E", false, "NÚMERO PRIVADO"},
      {"", true, "NÚMERO PRIVADO"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(TIdentificadorChamada::Numero(QString::fromUtf8(c.recebido), c.ignoraDDD), QString::fromUtf8(c.numero))
        << c.recebido;
}

TEST(IdentificadorChamada, ReadsTheCallOfAPseudoTerminalPeer) {
  int mestre = -1, escravo = -1;
  ASSERT_EQ(::openpty(&mestre, &escravo, nullptr, nullptr, nullptr), 0);
  TIdentificadorChamada linha;
  TParametrosIdChamada p;
  p.Porta = QString::fromLatin1(::ttyname(escravo));
  linha.Abre(p);
  ASSERT_TRUE(linha.Aberto());
  const char chamada[] = "11987654321E\r\n";
  // sizeof counts the closing NUL of the literal, so one less is sent: 14 bytes, with the E and
  // the line end.
  ASSERT_EQ(::write(mestre, chamada, sizeof chamada - 1), long(sizeof chamada - 1));
  QString recebido;
  QElapsedTimer t;
  t.start();
  // Le gives an empty text until something has arrived. The 3 second limit makes a silent line
  // fail the comparison below instead of hanging the test.
  while (recebido.isEmpty() && t.elapsed() < 3000) {
    recebido = linha.Le();
    if (recebido.isEmpty()) QThread::msleep(20);
  }
  EXPECT_EQ(TIdentificadorChamada::Numero(recebido, true), "987654321");
  linha.Fecha();
  EXPECT_FALSE(linha.Aberto());
  ::close(mestre);
  ::close(escravo);
}

TEST(IdentificadorChamada, ParametersThatNameNothingAreRefusedBeforeOpening) {
  TIdentificadorChamada linha;
  // The unary plus turns each lambda into a plain function pointer. Without it the three have
  // different types and the braced list has no common element type to loop over.
  for (auto altera : {+[](TParametrosIdChamada& p) { p.Baud = "9601"; }, +[](TParametrosIdChamada& p) { p.Paridade = "Par"; },
                      +[](TParametrosIdChamada& p) { p.Fluxo = "RTS"; }}) {
    TParametrosIdChamada p;
    p.Porta = "/dev/pts/nao-existe";
    altera(p);
    EXPECT_THROW(linha.Abre(p), Exception);
    EXPECT_FALSE(linha.Aberto());
  }
}

}  // namespace
