// The fiscal-choice rules: the choices offered and the window's size per the
// station settings, each key with and without its panel, and what a closing
// issues for each choice.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "VURuUtilArquivos.h"
#include "uCaminhos.h"
#include "uChamaFiscalRegras.h"
#include "uConfiguracao.h"

namespace {

// The arguments are positional and four of them are bools, so swapped ones still compile: the
// order is SAT, SAT kind, NF-e, NFC-e, ECF.
TConfigChamaFiscal Config(bool sat, int tipo, bool nfe, bool nfce, bool ecf) {
  TConfigChamaFiscal c;
  c.bUtilizaSAT = sat;
  c.iTipoSisSAT = tipo;
  c.bUtilizaNFe = nfe;
  c.bAtivarNFCe = nfce;
  c.bUtilizaECF = ecf;
  return c;
}

// Each row gives the settings, then the panels expected in the order SAT, NFC-e, ECF, MF-e, which
// is not the order of Config's arguments. The sizes fit a grid of at most two columns that counts
// one panel beside the four flags: SAT and NFC-e make three panels, hence two columns and two
// rows, 2 * L + 20 by 2 * A + 10.
TEST(RegrasChamaFiscal, TheSettingsChooseThePanelsAndTheSize) {
  // The panel measures come from the class, so resizing a panel leaves the table valid; only the
  // margins of 20 and 10 are fixed here.
  constexpr int L = TRegrasChamaFiscal::LarguraPainel, A = TRegrasChamaFiscal::AlturaPainel;
  struct Caso {
    const char* nome;
    TConfigChamaFiscal config;
    bool sat, nfce, ecf, mfe;
    QSize tamanho;
  } casos[] = {
      {"nothing on", Config(false, 0, false, false, false), false, false, false, false, {L + 20, A + 10}},
      {"SAT kind without SAT", Config(false, 1, false, false, false), false, false, false, false, {L + 20, A + 10}},
      {"SAT", Config(true, 0, false, false, false), true, false, false, false, {2 * L + 20, A + 10}},
      {"MF-e", Config(true, 1, false, false, false), false, false, false, true, {2 * L + 20, A + 10}},
      {"SAT of an unknown kind", Config(true, 2, false, false, false), false, false, false, false, {L + 20, A + 10}},
      {"NF-e without NFC-e", Config(false, 0, true, false, false), false, false, false, false, {L + 20, A + 10}},
      {"NFC-e without NF-e", Config(false, 0, false, true, false), false, false, false, false, {L + 20, A + 10}},
      {"NFC-e", Config(false, 0, true, true, false), false, true, false, false, {2 * L + 20, A + 10}},
      {"ECF", Config(false, 0, false, false, true), false, false, true, false, {2 * L + 20, A + 10}},
      {"SAT and NFC-e", Config(true, 0, true, true, false), true, true, false, false, {2 * L + 20, 2 * A + 10}},
      {"MF-e, NFC-e and ECF", Config(true, 1, true, true, true), false, true, true, true, {2 * L + 20, 2 * A + 10}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const TRegrasChamaFiscal r(c.config);
    EXPECT_EQ(r.MostraSAT(), c.sat);
    EXPECT_EQ(r.MostraNFCe(), c.nfce);
    EXPECT_EQ(r.MostraECF(), c.ecf);
    EXPECT_EQ(r.MostraMFE(), c.mfe);
    EXPECT_EQ(r.Tamanho(), c.tamanho);
  }
}

// A station's SAT kind gives either the SAT panel or the MF-e one, so no single configuration
// shows all four. That is why two stations with panels are needed beside the one with none.
TEST(RegrasChamaFiscal, EachKeyChoosesOnlyWhenItsPanelIsShown) {
  const TRegrasChamaFiscal nenhum(Config(false, 0, false, false, false));
  const TRegrasChamaFiscal sat(Config(true, 0, true, true, true));
  const TRegrasChamaFiscal mfe(Config(true, 1, false, false, false));
  struct Caso {
    int tecla;
    const char *semPainel, *comPainel;  // nullptr: no choice
    // The row only borrows its station, so sat and mfe must be declared before the table and
    // outlive it.
    const TRegrasChamaFiscal& com;
  } casos[] = {
      {Qt::Key_2, "IMP", "IMP", sat},   {Qt::Key_3, nullptr, "SAT", sat}, {Qt::Key_4, nullptr, "NFCE", sat},
      {Qt::Key_5, nullptr, "ECF", sat}, {Qt::Key_6, nullptr, "MFE", mfe}, {Qt::Key_1, nullptr, nullptr, sat},
      {Qt::Key_7, nullptr, nullptr, sat}, {Qt::Key_Escape, nullptr, nullptr, sat}, {Qt::Key_A, nullptr, nullptr, sat},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tecla);
    const auto sem = nenhum.EscolhaDaTecla(c.tecla);
    const auto com = c.com.EscolhaDaTecla(c.tecla);
    EXPECT_EQ(sem.has_value(), c.semPainel != nullptr);
    // EXPECT does not stop the test, so the guard keeps a failed has_value check from going on to
    // read an empty optional, or a null expected text.
    if (c.semPainel && sem) {
      EXPECT_EQ(*sem, QLatin1String(c.semPainel));
    }
    EXPECT_EQ(com.has_value(), c.comPainel != nullptr);
    if (c.comPainel && com) {
      EXPECT_EQ(*com, QLatin1String(c.comPainel));
    }
  }
  // The SAT key does nothing on an MF-e station, nor the MF-e key on a SAT one.
  EXPECT_FALSE(mfe.EscolhaDaTecla(Qt::Key_3));
  EXPECT_FALSE(sat.EscolhaDaTecla(Qt::Key_6));
}

// The mapping is static and ignores the station's settings. SAT and MFE end in the same document,
// so a closing cannot tell the two apart from this result.
TEST(RegrasChamaFiscal, EachChoiceIsTheDocumentTheClosingIssues) {
  EXPECT_EQ(TRegrasChamaFiscal::DocumentoDaForma(QStringLiteral("IMP")), TDocumentoFiscal::Nenhum);
  EXPECT_EQ(TRegrasChamaFiscal::DocumentoDaForma(QStringLiteral("SAT")), TDocumentoFiscal::SAT);
  EXPECT_EQ(TRegrasChamaFiscal::DocumentoDaForma(QStringLiteral("MFE")), TDocumentoFiscal::SAT);
  EXPECT_EQ(TRegrasChamaFiscal::DocumentoDaForma(QStringLiteral("NFCE")), TDocumentoFiscal::NFCe);
  EXPECT_EQ(TRegrasChamaFiscal::DocumentoDaForma(QStringLiteral("ECF")), TDocumentoFiscal::ECF);
  EXPECT_FALSE(TRegrasChamaFiscal::DocumentoDaForma(QString()));
  // The match is case-sensitive: the same letters in capitals gave NFCe above.
  EXPECT_FALSE(TRegrasChamaFiscal::DocumentoDaForma(QStringLiteral("nfce")));
}

TEST(RegrasChamaFiscal, TheStationSettingsAreReadWithTheirDefaults) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  quorvi::internal::DefinePastaPrograma(dir.path());
  // This folder is passed with its closing slash, the one above without it.
  quorvi::internal::DefinirPastaAplicacao(dir.path().toStdString() + "/");
  QDir(dir.path()).mkpath(QStringLiteral("CONF"));
  // Read before anything is written, so what comes back are the defaults: every flag off and kind
  // 0.
  const TConfigChamaFiscal vazio = LeConfigChamaFiscal();
  EXPECT_FALSE(vazio.bUtilizaSAT || vazio.bUtilizaNFe || vazio.bAtivarNFCe || vazio.bUtilizaECF);
  EXPECT_EQ(vazio.iTipoSisSAT, 0);
  GravaConfigLogico(QStringLiteral("CKUTILIZASAT"), true);
  GravaConfigInteiro(QStringLiteral("RGTIPOSISSAT"), 1);
  GravaConfigLogico(QStringLiteral("CKUTILIZANFE"), true);
  GravaConfigLogico(QStringLiteral("CKATIVARNFCE"), true);
  GravaConfigLogico(QStringLiteral("CKUTILIZAECF"), true);
  const TConfigChamaFiscal lido = LeConfigChamaFiscal();
  // The settings are already held in lido. Both folders are replaced here because they outlast the
  // test, while dir deletes its folder on leaving.
  quorvi::internal::DefinePastaPrograma({});
  quorvi::internal::DefinirPastaAplicacao("");
  EXPECT_TRUE(lido.bUtilizaSAT && lido.bUtilizaNFe && lido.bAtivarNFCe && lido.bUtilizaECF);
  EXPECT_EQ(lido.iTipoSisSAT, 1);
}

}  // namespace
