// The masks that turn key presses into typed values, as a table: what each key
// does to the typed value, the echo the terminal gets, and when the input ends.
#include <gtest/gtest.h>

#include "uTerminalLink.h"

namespace {

// One row is one whole input session: the mask it is armed with, the keys in order, and the state
// expected after the last key.
struct CasoMascara {
  const char* nome;
  QString mascara;
  QByteArray teclas;
  bool completa;      // after the last key
  QString valor;      // typed value after the last key
  QByteArray eco;     // bytes written to the terminal
};

TEST(TerminalMascaras, KeysAgainstTheArmedInput) {
  const QString etx = QString(QLatin1Char(kETX));
  // A hex escape takes as many hex digits as follow, so the STX byte is a literal of its own
  // before "01234". The zero key is built by size and value, since a plain "\0" literal would give
  // an empty array and press no key.
  const std::vector<CasoMascara> casos = {
      {"digits then Enter", "9999", "12\r", true, "12", "12"},
      {"Enter with nothing typed", "9999", "\r", true, "", ""},
      {"ESC with nothing typed goes back", "****", "\x1b", true, "\x1b", ""},
      {"ESC after typing erases and stays", "****", "12\x1b", false, "", "**\x08\x10\x08\x08\x10\x08"},
      {"hidden digits echo stars, letters ignored", "****", "1A2", false, "12", "**"},
      {"slash and dash kept, dot ignored", "99999", "1/-.3", false, "1/-3", "1/-3"},
      {"a one-position mask ends on its digit", "9", "7", true, "7", "7"},
      {"a full mask ends without Enter", "99", "34", true, "34", "34"},
      {"backspace drops the last digit", "999", "12\x08", false, "1", "12\x08 \x08"},
      {"backspace with nothing typed does nothing", "999", "\x08", false, "", ""},
      {"letters only in an A position", "AAA", "A1B", false, "AB", "AB"},
      {"raw input up to ETX, STX dropped, no echo", etx, "\x02" "01234\x03", true, "01234", ""},
      {"no key does nothing", "99", QByteArray(1, '\0'), false, "", ""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TTerminal t;
    terminalGet(t, c.mascara);
    bool completa = false;
    for (char k : c.teclas) {
      t.tecla = QString(QChar::fromLatin1(k));
      // Overwritten at each key, so the check after the loop sees only what the last key returned.
      completa = terminalTeclaTratar(t);
    }
    EXPECT_EQ(completa, c.completa);
    EXPECT_EQ(t.teclado, c.valor);
    // Compared as hex, so a mismatch on control bytes such as 08 or 10 can be read in the test
    // output.
    EXPECT_EQ(t.saida.toHex().toStdString(), c.eco.toHex().toStdString());
    EXPECT_EQ(t.tecladoAguardar, !c.completa);
  }
}

TEST(TerminalMascaras, ScaleNoiseIsCutOffAndTheNextReplyReadsClean) {
  TTerminal t;
  terminalGet(t, QString(QLatin1Char(kETX)));
  // 200 digits with no ETX overrun the limit on purpose; the size is checked after each key, not
  // just at the end.
  QByteArray bytes(200, '7');
  bytes += "\x02" "01234\x03";
  bool completa = false;
  for (char k : bytes) {
    t.tecla = QString(QChar::fromLatin1(k));
    completa = terminalTeclaTratar(t);
    ASSERT_LE(t.teclado.size(), kTamanhoMaximoBalanca);
  }
  EXPECT_TRUE(completa);
  // Only the end is compared, because some of the noise may still stand before the reply.
  EXPECT_TRUE(t.teclado.endsWith(QLatin1String("01234")));
}

TEST(TerminalBytes, DisplayAndScaleSequences) {
  TTerminal t;
  terminalDisplayLimpar(t);
  terminalDisplayPosicionar(t, 2, 1);
  terminalDisplayEnviar(t, QStringLiteral("Filé"));
  terminalBalanca(t);
  // The accented letter must leave as the single Latin-1 byte E9, not as the two bytes of UTF-8.
  EXPECT_EQ(t.saida, QByteArray("\x1b[H\x1b[J\x1b[01;01H\x1b[02;01HFil\xe9\x1b[?24h\x1b[5i\x05\x1b[4i"));
}

}  // namespace
