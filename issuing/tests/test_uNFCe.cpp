// The NFC-e component read from the station settings: the waiting times, the
// copies and the contingency justification as typed at the station, the
// secrets protected in the file and clear in the component, the signature
// back end of a fresh station, and the archive folders.
#include <QFile>

#include "EstacaoNFCe.h"
#include "VURuNFeDANFCeFortes.h"
#include "uNFCe.h"
#include "uValidaNFCe.h"
#include "VURuNFeDANFCeESCPOS.h"
#include "VURuPosPrinter.h"
#include "uEstacaoDemo.h"
#include "uGerarNFCe.h"

using namespace estacao_nfce;

namespace {

class NFCeConfiguracao : public EstacaoNFCe {};

TEST_F(NFCeConfiguracao, WaitingTimesCopiesAndJustificationAsTyped) {
  struct Caso {
    const char* aguardar;
    const char* intervalo;
    int vias;
    const char* justificativa;
    std::uint32_t esperaMs, intervaloMs;
    int viasLidas;
    const char* justificativaLida;
  };
  const Caso casos[] = {
      {"5", "2", 0, "Sem internet14", 5000, 2000, 1, kJustificativaContingenciaPadrao},
      {"999", "1000", -1, "Sem internet 15", 999000, 1000, 1, "Sem internet 15"},
      {"1500", "", 3, "", 1500, 1000, 3, kJustificativaContingenciaPadrao},
      {"  ", "1500", 2, "Queda do link da operadora", 1000, 1500, 2, "Queda do link da operadora"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.aguardar);
    GravaConfigTexto("EDNFCEAGUARDAR", c.aguardar);
    GravaConfigTexto("EDNFCEINTERVALO", c.intervalo);
    GravaConfigInteiro("edNFCeNumeroVias", c.vias);
    GravaConfigTexto("EDNFCEJUSTIFICATIVACONTINGENCIA", c.justificativa);
    TNFCe n;
    EXPECT_EQ(n.Configuracoes().WebServices().AguardarConsultaRet, c.esperaMs);
    EXPECT_EQ(n.Configuracoes().WebServices().IntervaloTentativas(), c.intervaloMs);
    EXPECT_EQ(n.numero_vias_impressao, c.viasLidas);
    EXPECT_EQ(n.justificativa_contingencia, c.justificativaLida);
  }
  // A time that is not a number stops the component before anything is sent.
  GravaConfigTexto("EDNFCETENTATIVAS", "cinco");
  try {
    TNFCe n;
    FAIL() << "built";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'cinco' is not a valid integer value");
  }
}

TEST_F(NFCeConfiguracao, SecretsAreProtectedInTheFileAndClearInTheComponent) {
  GravaConfigTexto("EDNFCESENHACERTIFICADO", "senha-çã");
  GravaConfigTexto("EDNFCETOKEN", "CSC-SEGREDO-123");
  GravaConfigTexto("EDNFCEPROXYSENHA", "proxy-segredo");
  QFile f(ArquivoConfiguracao());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bruto = f.readAll();
  for (const char* s : {"senha-", "CSC-SEGREDO", "proxy-segredo"}) EXPECT_FALSE(bruto.contains(s)) << s;
  TNFCe n;
  // The certificate libraries take the password in the ANSI code page.
  EXPECT_EQ(n.Configuracoes().Certificados().Senha(), std::string("senha-\xE7\xE3"));
  EXPECT_EQ(n.Configuracoes().Geral().CSC(), "CSC-SEGREDO-123");
  EXPECT_EQ(n.Configuracoes().WebServices().ProxyPass(), "proxy-segredo");
}

TEST_F(NFCeConfiguracao, AFreshStationSignsWithLibxml2AndGetsItsFolders) {
  {
    TNFCe n;
    EXPECT_EQ(n.Configuracoes().Geral().SSLXmlSignLib(), xsLibXml2);
    EXPECT_EQ(n.Configuracoes().Geral().SSLHttpLib(), httpOpenSSL);
    EXPECT_EQ(n.Configuracoes().Geral().ModeloDF(), moNFCe);
    EXPECT_EQ(n.iAmbiente, 0);
    EXPECT_EQ(n.Configuracoes().WebServices().Ambiente(), taProducao);
    EXPECT_EQ(n.DANFE(), &n.DANFCe());
    EXPECT_FALSE(n.DANFCe().MostraPreview);
    for (const char* p : {"NFCeVenda", "NFCeInutilizacao", "NFCeEvento", "NFCeLogs", "NFCeCancelamento",
                          "NFCeContingencia"})
      EXPECT_TRUE(QDir(dir.path() + "/NFCe/" + p).exists()) << p;
    EXPECT_EQ(n.path_contingencia, pasta + "NFCe/NFCeContingencia/");
  }
  // A station that saved xmlsec before the settings refused it still issues.
  GravaConfigInteiro("CBNFCEXMLSIGNLIB", 1);
  GravaConfigInteiro("RGNFCETIPOAMB", 1);
  TNFCe n;
  EXPECT_EQ(n.Configuracoes().Geral().SSLXmlSignLib(), xsLibXml2);
  EXPECT_EQ(n.Configuracoes().WebServices().Ambiente(), taHomologacao);
  EXPECT_EQ(n.iAmbiente, 1);
}

}  // namespace

namespace {

// The schema and log folders are the settings' when given (relative ones under
// the program's folder), the shipped ones beside the program otherwise; a
// missing or empty schema folder stops the component naming the folder chosen.
TEST_F(NFCeConfiguracao, SchemaAndLogFoldersComeFromTheSettings) {
  {
    TNFCe n;
    EXPECT_EQ(n.Configuracoes().Arquivos().GetPathSchemas(), pasta + "NFCe/Schemas/");
    EXPECT_EQ(n.Configuracoes().Arquivos().GetPathSalvar(), pasta + "NFCe/NFCeLogs/");
    // The layout and DANFE of a station that never chose.
    EXPECT_EQ(n.Configuracoes().Geral().VersaoDF(), ve400);
    EXPECT_EQ(n.DANFCe().TipoDANFE, tiNFCe);
  }
  GravaConfigTexto("EDNFCEPATHSCHEMAS", QString::fromUtf8(QUORVI_SCHEMAS_PROGRAMA));
  GravaConfigTexto("EDNFCEPATHLOGS", "Registros\\NFCe");
  {
    TNFCe n;
    EXPECT_EQ(n.Configuracoes().Arquivos().GetPathSchemas(), std::string(QUORVI_SCHEMAS_PROGRAMA) + "/");
    EXPECT_EQ(n.Configuracoes().Arquivos().GetPathSalvar(), pasta + "Registros/NFCe/");
    EXPECT_TRUE(QDir(dir.path() + "/Registros/NFCe").exists());
  }
  QDir(dir.path()).mkpath("vazia");
  const struct {
    QString configurada;
    QString trecho;
  } recusas[] = {{dir.path() + "/sem-schemas", "não foi encontrada: " + dir.path() + "/sem-schemas."},
                 {"vazia", dir.path() + "/vazia não contém os schemas"}};
  for (const auto& r : recusas) {
    SCOPED_TRACE(r.configurada.toStdString());
    GravaConfigTexto("EDNFCEPATHSCHEMAS", r.configurada);
    try {
      TNFCe n;
      ADD_FAILURE() << "built";
    } catch (const Exception& e) {
      EXPECT_TRUE(QString::fromUtf8(e.what()).contains(r.trecho)) << e.what();
    }
  }
}

// The shipped copy is the whole 4.00 package the emitter validates against.
TEST(NFCeSchemas, TheShippedFolderHoldsTheNFCeSchemas) {
  EXPECT_TRUE(ProblemaPastaSchemas(QString::fromUtf8(QUORVI_SCHEMAS_PROGRAMA)).isEmpty());
  for (const char* x : {"nfe_v4.00.xsd", "enviNFe_v4.00.xsd", "procEventoNFe_v1.00.xsd", "envEvento_v1.00.xsd",
                        "inutNFe_v4.00.xsd", "consStatServ_v4.00.xsd"})
    EXPECT_TRUE(QFileInfo::exists(QString::fromUtf8(QUORVI_SCHEMAS_PROGRAMA) + "/" + x)) << x;
}

}  // namespace

namespace {

// A station whose receipts print on the cash desk's roll profile (the demo
// station's file printer) gets the roll DANFC-e on that printer; one printing
// to a system queue keeps the report DANFC-e.
TEST_F(NFCeConfiguracao, TheReceiptPrinterOfTheStationPrintsTheDANFCe) {
  {
    TNFCe n;
    EXPECT_EQ(n.DANFCeBobina(), nullptr);
    EXPECT_EQ(n.DANFE(), &n.DANFCe());
  }
  // The demo station: its roll profiles print into files.
  QFile::remove(ArquivoConfiguracao());
  ASSERT_TRUE(GravaEstacaoDemo());
  GravaConfigInteiro("CXMODOIMPCAIXA", 1);
  TNFCe n;
  ASSERT_NE(n.DANFCeBobina(), nullptr);
  EXPECT_EQ(n.DANFE(), n.DANFCeBobina());
  ASSERT_NE(n.DANFCeBobina()->PosPrinter(), nullptr);
  EXPECT_EQ(n.DANFCeBobina()->PosPrinter()->GetPorta(),
            "FILE:" + PastaImpressoesDemo().toStdString() + "/CAIXA.TXT");
}

TEST(MensagemContingenciaNFCe, TheCashierIsToldInOneLineWithTheCause) {
  EXPECT_EQ(TextoContingenciaNFCe("Falha de conexão: tempo esgotado (28)"),
            "SEFAZ não respondeu: NFC-e emitida em contingência; transmita em até 24 h\r\n"
            "Causa: Falha de conexão: tempo esgotado (28)");
  EXPECT_EQ(TextoContingenciaNFCe(" "), "SEFAZ não respondeu: NFC-e emitida em contingência; transmita em até 24 h");
}

}  // namespace
