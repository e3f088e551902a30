// The sixteen model constructors as the component's factory creates them: the
// line each one sets on the shared port (checked on the port itself, opened on
// a pseudo-terminal whose printer shows its modem lines) and the model's
// figures the contract reads.

#include <gtest/gtest.h>

#include <termios.h>

#include <typeindex>

#include "EcfTeste.h"
#include "PtyTeste.h"
#include "ComponenteTeste.h"
#include "VURuECF.h"
#include "VURuECFBematech.h"
#include "VURuECFDataRegis.h"
#include "VURuECFDaruma.h"
#include "VURuECFEpson.h"
#include "VURuECFEscECF.h"
#include "VURuECFFiscNET.h"
#include "VURuECFICash.h"
#include "VURuECFMecaf.h"
#include "VURuECFNCR.h"
#include "VURuECFNaoFiscal.h"
#include "VURuECFQuattro.h"
#include "VURuECFSchalter.h"
#include "VURuECFSweda.h"
#include "VURuECFSwedaSTX.h"
#include "VURuECFUrano.h"
#include "VURuECFYanco.h"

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

struct LinhaModelo {
  int ordinal;
  std::type_index classe;
  const char* modeloStr;
  const char* rfdid;
  int colunas, baud;
  TVURuSerialParity paridade;
  TVURuHandShake handShake;
  bool mfd, termica;
  int paginaDeCodigo;
};

TEST(ComponenteECF, CadaOrdinalCriaODriverDoModeloComSeusValores) {
  using T = std::type_index;
  const LinhaModelo linhas[] = {
      {0, T(typeid(TVURuECFClass)), "Não Definido", "", 48, 9600, pNone, hsNenhum, false, false, 0},
      {1, T(typeid(TVURuECFNaoFiscal)), "NaoFiscal", "", 48, 9600, pNone, hsRTS_CTS, false, false, 0},
      {2, T(typeid(TVURuECFBematech)), "Bematech", "BE", 48, 9600, pNone, hsRTS_CTS, false, false, 850},
      {3, T(typeid(TVURuECFSweda)), "Sweda", "SW", 40, 9600, pNone, hsDTR_DSR, false, false, 0},
      {4, T(typeid(TVURuECFDaruma)), "Daruma", "DR", 48, 9600, pNone, hsRTS_CTS, false, false, 28591},
      {5, T(typeid(TVURuECFSchalter)), "Schalter", "SC", 48, 9600, pEven, hsRTS_CTS, false, false, 0},
      {6, T(typeid(TVURuECFMecaf)), "Mecaf", "", 40, 9600, pNone, hsRTS_CTS, false, false, 0},
      {7, T(typeid(TVURuECFYanco)), "Yanco", "YA", 48, 9600, pNone, hsRTS_CTS, false, false, 0},
      {8, T(typeid(TVURuECFDataRegis)), "DataRegis", "DT", 40, 9600, pNone, hsDTR_DSR, false, false, 0},
      {9, T(typeid(TVURuECFUrano)), "Urano", "UR", 48, 9600, pNone, hsRTS_CTS, false, false, 0},
      {10, T(typeid(TVURuECFICash)), "ICash", "IC", 48, 9600, pNone, hsNenhum, false, false, 0},
      {11, T(typeid(TVURuECFQuattro)), "Quattro", "QT", 40, 9600, pNone, hsDTR_DSR, false, false, 0},
      {12, T(typeid(TVURuECFFiscNET)), "FiscNET", "", 57, 115200, pEven, hsRTS_CTS, true, true, 850},
      {13, T(typeid(TVURuECFEpson)), "Epson", "EP", 48, 38400, pNone, hsDTR_DSR, true, true, 850},
      {14, T(typeid(TVURuECFNCR)), "NCR 7167/7197", "", 48, 115200, pNone, hsNenhum, true, true, 0},
      {15, T(typeid(TVURuECFSwedaSTX)), "SWEDA", "SW", 48, 9600, pNone, hsDTR_DSR, false, false, 1252},
      {16, T(typeid(TVURuECFEscECF)), "EscECF", "", 48, 9600, pNone, hsDTR_DSR, true, true, 1252},
  };
  for (const LinhaModelo& l : linhas) {
    SCOPED_TRACE(l.ordinal);
    TVURuECF ecf;
    // A line left over from another model must not survive the change.
    ecf.Device()->SetBaud(19200);
    ecf.Device()->SetParity(pOdd);
    ecf.Device()->SetHandShake(hsXON_XOFF);
    const TVURuECFModelo m = ModeloECFDeOrdinal(l.ordinal);
    ecf.SetModelo(m);
    EXPECT_EQ(static_cast<int>(ecf.GetModelo()), l.ordinal);
    EXPECT_EQ(std::type_index(typeid(*ecf.ECF())), l.classe);
    EXPECT_EQ(ecf.GetModeloStr(), l.modeloStr);
    EXPECT_EQ(ecf.RFDID(), l.rfdid);
    EXPECT_EQ(ecf.Colunas(), l.colunas);
    if (l.ordinal == 0) continue;  // no model: the line is as it was left
    EXPECT_EQ(ecf.Device()->GetBaud(), l.baud);
    EXPECT_EQ(ecf.Device()->GetData(), 8);
    EXPECT_EQ(ecf.Device()->GetStop(), s1);
    EXPECT_EQ(ecf.Device()->GetParity(), l.paridade);
    EXPECT_EQ(ecf.Device()->GetHandShake(), l.handShake);
    // Hardware flow goes with RTS/CTS in the device.
    EXPECT_EQ(ecf.Device()->GetHardFlow(), l.handShake == hsRTS_CTS);
    EXPECT_EQ(ecf.MFD(), l.mfd);
    EXPECT_EQ(ecf.Termica(), l.termica);
    EXPECT_EQ(ecf.GetPaginaDeCodigo(), l.paginaDeCodigo);
    // The row the settings page reads without building the driver says the same.
    const TVURuECFRegistroModelo* r = ModeloRegistradoECF(m);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->Linha, nullptr);
    EXPECT_EQ(r->Linha->Nome, l.modeloStr);
    EXPECT_EQ(r->Linha->Linha.Baud, l.baud);
    EXPECT_EQ(r->Linha->Linha.Paridade, l.paridade);
    EXPECT_EQ(r->Linha->Linha.HandShake, l.handShake);
  }
  // The emulated printer needs one attached, and nothing can be yet.
  TVURuECF ecf;
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { ecf.SetModelo(ModeloECFDeOrdinal(17)); }),
            "VURuECF.ECFVirtual não foi atribuido");
  EXPECT_EQ(ecf.GetModelo(), ecfNenhum);
  EXPECT_EQ(NomeValor(ecfECFVirtual), "ecfECFVirtual");
}

}  // namespace
