// The demo station's settings: written only at a station not yet set up.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uEstacaoDemo.h"
#include "uPerfilImpressora.h"

namespace {

// Only the program folder is redirected: no settings file is opened beforehand, so each test
// starts from an empty folder.
class EstacaoDemo : public ::testing::Test {
 protected:
  void SetUp() override { quorvi::internal::DefinePastaPrograma(dir.path()); }
  void TearDown() override { quorvi::internal::DefinePastaPrograma(QString()); }
  QTemporaryDir dir;
};

TEST_F(EstacaoDemo, AFreshStationAllowsTheSaleModulesAndPrintsEveryPlaceIntoItsFile) {
  ASSERT_TRUE(GravaEstacaoDemo());
  // The default passed to the reader is false, so a key that was never written fails here as
  // surely as one written false.
  for (const char* chave : {"CKPERMITEACESSOPDV", "CKPERMITEACESSOBALCAO", "CKPERMITEACESSOMESAECOMANDA",
                            "CKPERMITEACESSODELIVERY", "CKIMPRIMEPEDIDOSCOZINHA", "CHKIMPRIMIRITEMAUTOMESA",
                            "CHKIMPRIMIRITEMAUTOCOMANDA", "CKEMITEFISCALBALCAO"})
    EXPECT_TRUE(LerConfigLogico(QString::fromLatin1(chave), false)) << chave;
  // NFC-e, when turned on, starts in homologation with the 4.00 layout and the
  // receipt-roll DANFE.
  EXPECT_EQ(LerConfigInteiro("RGNFCETIPOAMB", 0), 1);
  EXPECT_EQ(LerConfigInteiro("CBNFCEVERSAODF", 0), 3);
  EXPECT_EQ(LerConfigInteiro("CBNFCETIPODANFE", 0), 4);
  EXPECT_TRUE(LerConfigLogico("CKNFCESUGERIRCONTINGENCIA", false));
  EXPECT_TRUE(QDir(PastaImpressoesDemo()).exists());
  // Each profile needs both halves: the CXMODOIMP row in the station settings and its own profile
  // file. For a profile COZINHA the row is CXMODOIMPCOZINHA and the port ends in
  // /IMPRESSOES/COZINHA.TXT.
  for (const QString& perfil : PerfisImpressora()) {
    SCOPED_TRACE(perfil.toStdString());
    EXPECT_EQ(LerConfigInteiro("CXMODOIMP" + perfil, 0), 1);
    const TPerfilImpressora p = LePerfilImpressora(ArquivoPerfilImpressora(perfil));
    EXPECT_EQ(p.Porta, "FILE:" + dir.path() + "/IMPRESSOES/" + perfil + ".TXT");
    EXPECT_EQ(p.Colunas, 48);
  }
}

TEST_F(EstacaoDemo, AStationAlreadySetUpKeepsItsSettingsAndProfiles) {
  CriaPastaPrograma("CONF");
  // The value is the opposite of what the demo would write, so an overwrite would show.
  GravaConfigLogico("CKPERMITEACESSOPDV", false);
  TPerfilImpressora cozinha;
  cozinha.Porta = "TCP:192.168.0.9:9100";
  GravaPerfilImpressora(cozinha, ArquivoPerfilImpressora("COZINHA"));

  EXPECT_FALSE(GravaEstacaoDemo());
  // Read with the default true, so false can only come from the stored row.
  EXPECT_FALSE(LerConfigLogico("CKPERMITEACESSOPDV", true));
  // Nothing may be filled in around the existing settings either: the BAR row stays absent and
  // reads as the default, and no BAR profile file appears.
  EXPECT_EQ(LerConfigInteiro("CXMODOIMPBAR", 0), 0);
  EXPECT_EQ(LePerfilImpressora(ArquivoPerfilImpressora("COZINHA")).Porta, "TCP:192.168.0.9:9100");
  EXPECT_FALSE(QFileInfo::exists(ArquivoPerfilImpressora("BAR")));
}

}  // namespace
