// The sixteen model constructors as the component's factory creates them: the
// line each one sets on the shared port (checked on the port itself, opened on
// a pseudo-terminal whose printer shows its modem lines) and the model's
// figures the contract reads.

#include <gtest/gtest.h>

#include <termios.h>

#include "EcfTeste.h"
#include "PtyTeste.h"
#include "VURuECF.h"

namespace {

struct Modelo {
  TVURuECFModelo modelo;
  std::string nome, rfd;
  int baud;
  speed_t velocidade;
  TVURuSerialParity paridade;
  TVURuHandShake handShake;
  int colunas;
  int paginaDeCodigo;
  bool mfd, termica;
};

// 8 data bits and 1 stop bit for every model.
const Modelo kModelos[] = {
    {ecfNaoFiscal, "NaoFiscal", "", 9600, B9600, pNone, hsRTS_CTS, 48, 0, false, false},
    {ecfBematech, "Bematech", "BE", 9600, B9600, pNone, hsRTS_CTS, 48, 850, false, false},
    {ecfSweda, "Sweda", "SW", 9600, B9600, pNone, hsDTR_DSR, 40, 0, false, false},
    {ecfDaruma, "Daruma", "DR", 9600, B9600, pNone, hsRTS_CTS, 48, 28591, false, false},
    {ecfSchalter, "Schalter", "SC", 9600, B9600, pEven, hsRTS_CTS, 48, 0, false, false},
    {ecfMecaf, "Mecaf", "", 9600, B9600, pNone, hsRTS_CTS, 40, 0, false, false},
    {ecfYanco, "Yanco", "YA", 9600, B9600, pNone, hsRTS_CTS, 48, 0, false, false},
    {ecfDataRegis, "DataRegis", "DT", 9600, B9600, pNone, hsDTR_DSR, 40, 0, false, false},
    {ecfUrano, "Urano", "UR", 9600, B9600, pNone, hsRTS_CTS, 48, 0, false, false},
    {ecfICash, "ICash", "IC", 9600, B9600, pNone, hsNenhum, 48, 0, false, false},
    {ecfQuattro, "Quattro", "QT", 9600, B9600, pNone, hsDTR_DSR, 40, 0, false, false},
    {ecfFiscNET, "FiscNET", "", 115200, B115200, pEven, hsRTS_CTS, 57, 850, true, true},
    {ecfEpson, "Epson", "EP", 38400, B38400, pNone, hsDTR_DSR, 48, 850, true, true},
    {ecfNCR, "NCR 7167/7197", "", 115200, B115200, pNone, hsNenhum, 48, 0, true, true},
    {ecfSwedaSTX, "SWEDA", "SW", 9600, B9600, pNone, hsDTR_DSR, 48, 1252, false, false},
    {ecfEscECF, "EscECF", "", 9600, B9600, pNone, hsDTR_DSR, 48, 1252, true, true},
};

TEST(ModelosECF, CadaConstrutorAjustaALinhaEOsNumerosDoModelo) {
  ASSERT_EQ(std::size(kModelos), 16u);
  for (const Modelo& m : kModelos) {
    SCOPED_TRACE(m.nome);
    PtyTeste pty;
    ASSERT_TRUE(pty.Ok());
    pty.EmLinha();
    TVURuECF ecf;
    // A model chosen after another starts from the contract's defaults, so
    // nothing of the previous model's line is left.
    ecf.SetModelo(m.modelo == ecfEpson ? ecfFiscNET : ecfEpson);
    ecf.SetModelo(m.modelo);
    TVURuECFClass* d = ecf.ECF();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetModeloStr(), m.nome);
    EXPECT_EQ(d->RFDID(), m.rfd);
    EXPECT_EQ(d->Colunas(), m.colunas);
    EXPECT_EQ(d->PaginaDeCodigo, m.paginaDeCodigo);
    EXPECT_EQ(d->MFD(), m.mfd);
    EXPECT_EQ(d->Termica(), m.termica);

    TVURuDevice& porta = *d->Device();
    EXPECT_EQ(porta.GetBaud(), m.baud);
    EXPECT_EQ(porta.GetData(), 8);
    EXPECT_EQ(porta.GetParity(), m.paridade);
    EXPECT_EQ(porta.GetStop(), s1);
    EXPECT_EQ(porta.GetHandShake(), m.handShake);
    // RTS/CTS is the port's hardware flow control (Yanco asks for it twice).
    const bool hardFlow = m.handShake == hsRTS_CTS;
    EXPECT_EQ(porta.GetHardFlow(), hardFlow);

    // The same line on the port once it is open, and the model's handshake
    // line raised towards the printer.
    porta.SetPorta(pty.Caminho());
    porta.Ativar();
    const termios t = pty.Linha();
    // (A pseudo-terminal forces 8 bits without parity, so those two are
    // seen only on the port's settings above.)
    EXPECT_EQ(cfgetospeed(&t), m.velocidade);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, false);
    EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, hardFlow);
    EXPECT_EQ((pty.SaidasModem() & TIOCM_RTS) != 0, m.handShake == hsRTS_CTS);
    EXPECT_EQ((pty.SaidasModem() & TIOCM_DTR) != 0, m.handShake == hsDTR_DSR);
    EXPECT_TRUE(d->EmLinha(1));
    porta.Desativar();
  }
}

}  // namespace
