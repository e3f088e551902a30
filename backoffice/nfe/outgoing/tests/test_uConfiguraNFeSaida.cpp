// The outgoing notes' NF-e component read from the station settings: the times
// as typed, a bad number refusing the configuration and the actions after it,
// the secrets in clear in the component, the folders and fixed options, and the
// warnings of a certificate close to its expiry.
#include <QFile>

#include "EstacaoNFeSaida.h"
#include "GravadorMensagens.h"
#include "VURuDFeSSL.h"
#include "VURuNFeDANFeRL.h"
#include "uConfiguraNFeSaida.h"

using namespace estacao_nfe_saida;

namespace {

// Adds a message recorder to the station fixture. The tests write the station settings first, then
// build a TComponenteNFeSaida and call ConfiguraVURUNFE, which reads them and reports through the
// recorder.
class ConfiguracaoNFeSaida : public EstacaoNFeSaida {
 protected:
  GravadorMensagens msgs;
  // Hands over the recorded texts and empties the recorder, so a check covers just what was said
  // since the previous call.
  std::vector<QString> Textos() {
    std::vector<QString> t;
    for (const auto& m : msgs.mensagens) t.push_back(m.texto);
    msgs.mensagens.clear();
    return t;
  }
};

// Blank fields take 1000 ms, 5 attempts, 1000 ms and 20000 ms. A time below 1000 counts as seconds
// and one from 1000 up as milliseconds: "999" gives 999000, while "1000" stays 1000. The number of
// attempts is not scaled.
TEST_F(ConfiguracaoNFeSaida, TimesAsTypedEachByItsOwnValue) {
  struct Caso {
    const char *aguardar, *tentativas, *intervalo, *timeout;
    std::uint32_t esperaMs;
    int tentativasLidas;
    std::uint32_t intervaloMs;
    int timeoutMs;
  };
  const Caso casos[] = {
      {"", "", "", "", 1000, 5, 1000, 20000},
      {"  ", "3", "1500", "30", 1000, 3, 1500, 30000},
      {"2", "7", "4", "45000", 2000, 7, 4000, 45000},
      {"999", "1", "1000", "999", 999000, 1, 1000, 999000},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.aguardar) + "|" + c.tentativas + "|" + c.intervalo + "|" + c.timeout);
    // All four keys are written in each round, so no value of the previous case remains in the
    // settings.
    GravaConfigTexto("EDNFCEAGUARDAR", c.aguardar);
    GravaConfigTexto("EDNFCETENTATIVAS", c.tentativas);
    GravaConfigTexto("EDNFCEINTERVALO", c.intervalo);
    GravaConfigTexto("EDNFCETIMEOUT", c.timeout);
    TComponenteNFeSaida n;
    ASSERT_TRUE(n.ConfiguraVURUNFE());
    const TWebServicesConf& w = n.NFe().Configuracoes().WebServices();
    EXPECT_EQ(w.AguardarConsultaRet, c.esperaMs);
    EXPECT_EQ(w.Tentativas(), c.tentativasLidas);
    EXPECT_EQ(w.IntervaloTentativas(), c.intervaloMs);
    EXPECT_EQ(w.TimeOut(), c.timeoutMs);
    EXPECT_TRUE(n.ConfiguracaoNFeOk());
  }
  EXPECT_TRUE(Textos().empty());
}

TEST_F(ConfiguracaoNFeSaida, ALetterInAFieldFailsTheConfigurationAndBlocksTheActions) {
  for (const char* chave : {"EDNFCETENTATIVAS", "EDNFCETIMEOUT"}) {
    SCOPED_TRACE(chave);
    // Both fields get good values before the one under test is spoiled, so a failure can come from
    // that field alone.
    GravaConfigTexto("EDNFCETENTATIVAS", "5");
    GravaConfigTexto("EDNFCETIMEOUT", "");
    GravaConfigTexto(chave, "5a");
    TComponenteNFeSaida n;
    EXPECT_FALSE(n.ConfiguraVURUNFE());
    EXPECT_FALSE(n.b_config_nfe_ok);
    EXPECT_EQ(Textos(), std::vector<QString>{kTextoErroConfiguracaoNFe + "'5a' is not a valid integer value"});
    // The failure holds after the configuration has ended: the question asked before an action
    // answers false and tells its own text, not the conversion error again.
    EXPECT_FALSE(n.ConfiguracaoNFeOk());
    EXPECT_EQ(Textos(), std::vector<QString>{kTextoConfiguracaoNFeIncorreta});
  }
  // Mended, the next configuration succeeds.
  GravaConfigTexto("EDNFCETIMEOUT", "");
  // After the loop the attempts hold "5" and just the timeout still had "5a", so blanking that one
  // field is enough.
  TComponenteNFeSaida n;
  EXPECT_TRUE(n.ConfiguraVURUNFE());
  EXPECT_TRUE(n.ConfiguracaoNFeOk());
}

TEST_F(ConfiguracaoNFeSaida, SettingsReachTheComponentWithFoldersAndFixedOptions) {
  ConfiguraEstacao();
  // Written after ConfiguraEstacao, so that these values stand over whatever it has set.
  GravaConfigTexto("EDNFCETOKEN", "CSC-SEGREDO-123");
  GravaConfigTexto("EDNFCEPROXYSENHA", "proxy-segredo");
  GravaConfigInteiro("CBNFCEFORMAEMISSAO", 5);
  GravaConfigInteiro("CBNFETIPODANFE", 2);
  GravaConfigInteiro("CBSSLTYPE", 3);
  {
    // Looks at the raw bytes of the settings file: neither secret may appear there, though the
    // component below gets both in clear.
    QFile f(ArquivoConfiguracao());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bruto = f.readAll();
    for (const char* s : {"CSC-SEGREDO", "proxy-segredo"}) EXPECT_FALSE(bruto.contains(s)) << s;
  }
  TComponenteNFeSaida n;
  ASSERT_TRUE(n.ConfiguraVURUNFE());
  TConfiguracoesNFe& c = n.NFe().Configuracoes();
  EXPECT_EQ(c.Certificados().Senha(), "1234");
  EXPECT_EQ(c.Geral().CSC(), "CSC-SEGREDO-123");
  EXPECT_EQ(c.WebServices().ProxyPass(), "proxy-segredo");
  EXPECT_EQ(c.Geral().ModeloDF(), moNFe);
  EXPECT_EQ(c.Geral().VersaoDF(), ve400);
  EXPECT_EQ(c.Geral().FormaEmissao(), teSVCAN);
  EXPECT_EQ(n.iFormaEmissao, 5);
  EXPECT_EQ(n.iAmbiente, 1);
  EXPECT_EQ(c.WebServices().Ambiente(), taHomologacao);
  EXPECT_EQ(c.WebServices().UF(), "SP");
  EXPECT_FALSE(c.Geral().CamposFatObrigatorios);
  EXPECT_TRUE(c.Geral().ExibirErroSchema);
  EXPECT_EQ(c.Geral().SSLXmlSignLib(), xsLibXml2);
  // Whatever the station chose, the authorities get TLS 1.2.
  EXPECT_EQ(n.NFe().SSL().SSLType, LT_TLSv1_2);
  EXPECT_TRUE(c.Arquivos().SalvarApenasNFeProcessadas);
  EXPECT_EQ(c.Arquivos().PathNFe, pasta + "NFe/NFeVenda/");
  EXPECT_EQ(n.path_cancelamento, pasta + "NFe/NFeCancelamento/");
  EXPECT_EQ(n.path_correcao, pasta + "NFe/NFeCorrecao/");
  // The folders must exist on disk and not merely be named, including those whose paths are not
  // compared above.
  for (const char* p : {"NFeVenda", "NFeInutilizacao", "NFeEvento", "NFeLogs", "NFeCancelamento", "NFeCorrecao"})
    EXPECT_TRUE(QDir(dir.path() + "/NFe/" + p).exists()) << p;
  // Compared by address: the library component points at the report held by the same object, so
  // options set on DANFE() are the ones it prints with.
  EXPECT_EQ(n.NFe().DANFE(), &n.DANFE());
  EXPECT_EQ(n.DANFE().TipoDANFE, tiPaisagem);
  EXPECT_TRUE(n.DANFE().MostraPreview);
  EXPECT_FALSE(n.DANFE().ExibeCampoFatura);
  EXPECT_TRUE(Textos().empty());
}

// The limit is ten days, itself included: 10 warns and 11 is silent, while a date already past has
// its own text. A warning does not fail the configuration.
TEST_F(ConfiguracaoNFeSaida, CertificateCloseToItsExpiryWarns) {
  struct Caso {
    int dias;
    std::vector<QString> avisos;
  };
  const Caso casos[] = {
      {7, {QStringLiteral("O certificado expira em 7 dia(s)!")}},
      {10, {QStringLiteral("O certificado expira em 10 dia(s)!")}},
      {11, {}},
      {-2, {QStringLiteral("O certificado da empresa expirou!")}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.dias);
    UsaCertificado(EmpresaVencendoEm(c.dias));
    TComponenteNFeSaida n;
    EXPECT_TRUE(n.ConfiguraVURUNFE());
    EXPECT_EQ(Textos(), c.avisos);
  }
  // A certificate that cannot be read is not this check's to tell.
  GravaConfigTexto("EDNFCESENHACERTIFICADO", "errada");
  // The loop left an expired certificate in place, so silence here shows that the wrong password
  // keeps the check from judging the date.
  TComponenteNFeSaida n;
  EXPECT_TRUE(n.ConfiguraVURUNFE());
  EXPECT_TRUE(Textos().empty());
}

}  // namespace
