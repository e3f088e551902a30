// The serial line the sale puts on the printer's port: the model's own
// (speed, parity, stop bits, handshake) when the station's settings hold the
// lists' defaults, as the settings window writes them for a station that never
// chose one; a value the station chose wins. The settings window's test takes
// the same routine, and its page shows the line that will be used.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "VURuPlataforma.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uConfiguracaoECF.h"
#include "uGerarECF.h"

namespace {

struct LinhaDoModelo {
  int ordinal;
  int baud;
  TVURuSerialParity paridade;
  TVURuHandShake handShake;
  const char* texto;
};

class LinhaDoECF : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    quorvi::internal::DefinePastaPrograma(dir.path());
    QDir(dir.path()).mkpath("CONF");
  }
  void TearDown() override { quorvi::internal::DefinePastaPrograma(QString()); }
  // The serial keys as the settings window saves them.
  void Estacao(int modelo, const QString& baud = "9600", int paridade = 0, int stop = 0, int handShake = 0) {
    TArquivoConfiguracao a(ArquivoConfiguracao());
    a.Carrega();
    a.GravaTexto("CBECFPORTA", "/dev/null");
    a.GravaInteiro("CBECFMODELO", modelo);
    a.GravaTexto("CBECFBAUD", baud);
    a.GravaTexto("CBECFDATABITS", "8");
    a.GravaInteiro("CBECFPARITY", paridade);
    a.GravaInteiro("CBECFSTOPBITS", stop);
    a.GravaInteiro("CBECFHANDSHAKING", handShake);
    a.Salva();
  }
  QTemporaryDir dir;
};

TEST_F(LinhaDoECF, CadaModeloVendeNaSuaLinha) {
  const LinhaDoModelo modelos[] = {
      {2, 9600, pNone, hsRTS_CTS, "9600, 8, None, 1, RTS/CTS"},     // Bematech
      {3, 9600, pNone, hsDTR_DSR, "9600, 8, None, 1, DTR/DSR"},     // Sweda
      {4, 9600, pNone, hsRTS_CTS, "9600, 8, None, 1, RTS/CTS"},     // Daruma
      {5, 9600, pEven, hsRTS_CTS, "9600, 8, Even, 1, RTS/CTS"},     // Schalter
      {6, 9600, pNone, hsRTS_CTS, "9600, 8, None, 1, RTS/CTS"},     // Mecaf
      {7, 9600, pNone, hsRTS_CTS, "9600, 8, None, 1, RTS/CTS"},     // Yanco
      {8, 9600, pNone, hsDTR_DSR, "9600, 8, None, 1, DTR/DSR"},     // DataRegis
      {9, 9600, pNone, hsRTS_CTS, "9600, 8, None, 1, RTS/CTS"},     // Urano
      {10, 9600, pNone, hsNenhum, "9600, 8, None, 1, Nenhum"},      // ICash
      {11, 9600, pNone, hsDTR_DSR, "9600, 8, None, 1, DTR/DSR"},    // Quattro
      {12, 115200, pEven, hsRTS_CTS, "115200, 8, Even, 1, RTS/CTS"},  // FiscNET
      {13, 38400, pNone, hsDTR_DSR, "38400, 8, None, 1, DTR/DSR"},  // Epson
      {14, 115200, pNone, hsNenhum, "115200, 8, None, 1, Nenhum"},  // NCR
      {15, 9600, pNone, hsDTR_DSR, "9600, 8, None, 1, DTR/DSR"},    // Sweda STX
      {16, 9600, pNone, hsDTR_DSR, "9600, 8, None, 1, DTR/DSR"},    // ESC/ECF
  };
  for (const LinhaDoModelo& m : modelos) {
    SCOPED_TRACE(m.ordinal);
    Estacao(m.ordinal);
    TVURuECF ecf;
    AplicaConfiguracaoECF(ecf);
    EXPECT_EQ(ecf.Device()->GetBaud(), m.baud);
    EXPECT_EQ(ecf.Device()->GetData(), 8);
    EXPECT_EQ(ecf.Device()->GetParity(), m.paridade);
    EXPECT_EQ(ecf.Device()->GetStop(), s1);
    EXPECT_EQ(ecf.Device()->GetHandShake(), m.handShake);
    EXPECT_EQ(LinhaSerialECFTexto(m.ordinal, {"9600", "8", 0, 0, 0}), QString::fromUtf8(m.texto));
  }
}

TEST_F(LinhaDoECF, OQueAEstacaoEscolheuVence) {
  // A Schalter told to run odd parity, two stop bits and no handshake at 19200.
  Estacao(5, "19200", pOdd, s2, hsXON_XOFF);
  TVURuECF ecf;
  AplicaConfiguracaoECF(ecf);
  EXPECT_EQ(ecf.Device()->GetBaud(), 19200);
  EXPECT_EQ(ecf.Device()->GetParity(), pOdd);
  EXPECT_EQ(ecf.Device()->GetStop(), s2);
  EXPECT_EQ(ecf.Device()->GetHandShake(), hsXON_XOFF);
  EXPECT_EQ(LinhaSerialECFTexto(5, {"19200", "8", pOdd, s2, hsXON_XOFF}), QStringLiteral("19200, 8, Odd, 2, XON/XOFF"));
  // A speed that is no number is a broken file, told by its key.
  Estacao(5, "rapido");
  TVURuECF outro;
  EXPECT_THROW(AplicaConfiguracaoECF(outro), Exception);
}

}  // namespace
