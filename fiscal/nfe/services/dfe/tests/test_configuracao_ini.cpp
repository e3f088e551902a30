// The configuration written to an INI file and read back: a real PKCS#12
// still loads through the facade, with and without the file's key; the
// secrets the file does not hold stay out of it.
#include <gtest/gtest.h>

#include <string>

#include "VURuUtilBytes.h"
#include "apoio_dfe.h"
#include "certificados_teste.h"

using apoio_dfe::TDFeTeste;

namespace {

// The tests write one component's configuration with GravarIni and read it with LerIni, mostly
// into a second component, so that a value can only arrive through the INI. Preencher sets the
// values and ConferirLido checks those that must survive with or without a key. The secrets are
// checked in each test, because their fate depends on ChaveCryptINI, which must be set before
// writing and be the same before reading.
const teste::CertificadoTeste& Empresa() {
  return teste::AutoridadeTeste::Comum().Emitir(
      {"empresa", "/C=BR/O=ICP-Brasil/OU=RFB e-CNPJ A1/CN=EMPRESA TESTE LTDA", teste::SanCNPJ("11222333000181")});
}

// Everything a station sets, the certificate as bytes.
void Preencher(TConfiguracoesNFe& c, const std::string& pfx) {
  c.Geral().SetSSLLib(libOpenSSL);
  c.Geral().SetFormaEmissao(teOffLine);
  c.Geral().SetModeloDF(moNFCe);
  // Stored padded to six digits, so ConferirLido expects 000007.
  c.Geral().SetIdCSC("7");
  // One of the four secrets, with the proxy password, the certificate password and the CSRT. The
  // tests search the file for these exact texts, so a change here must be repeated there.
  c.Geral().SetCSC("CSC-SECRETO");
  c.Geral().IdentarXML = true;
  c.WebServices().SetUF("PR");
  c.WebServices().SetAmbiente(taProducao);
  c.WebServices().SetTentativas(8);
  c.WebServices().SetIntervaloTentativas(3000);
  c.WebServices().SetTimeOut(9000);
  c.WebServices().SetProxyHost("proxy.casa.test");
  c.WebServices().SetProxyPort("3128");
  c.WebServices().SetProxyPass("senha-proxy");
  // A semicolon often starts a comment in INI files, so this value also shows that it survives as
  // data.
  c.WebServices().QuebradeLinha = ";";
  c.Certificados().SetDadosPFX(pfx);
  c.Certificados().SetSenha("1234");
  c.Certificados().VerificarValidade = false;
  c.Arquivos().SetPathSalvar("/dados/docs");
  c.Arquivos().SetSepararPorDia(true);
  c.Arquivos().DownloadDFe().PathDownload = "/dados/down";
  c.Arquivos().PathEvento = "/dados/eventos";
  c.Arquivos().SalvarEvento = true;
  c.RespTec().IdCSRT = 2;
  c.RespTec().CSRT = "CSRT-SECRETO";
}

// The secrets and the certificate bytes are left out on purpose: a new value belongs here only if
// it comes back the same without a key.
void ConferirLido(TConfiguracoesNFe& c) {
  EXPECT_EQ(c.Geral().SSLLib(), libOpenSSL);
  EXPECT_EQ(c.Geral().FormaEmissaoCodigo(), 9);
  EXPECT_EQ(c.Geral().ModeloDFCodigo(), 65);
  EXPECT_EQ(c.Geral().IdCSC(), "000007");
  EXPECT_TRUE(c.Geral().IdentarXML);
  EXPECT_EQ(c.WebServices().UFCodigo(), 41);
  EXPECT_EQ(c.WebServices().Ambiente(), taProducao);
  EXPECT_EQ(c.WebServices().Tentativas(), 8);
  EXPECT_EQ(c.WebServices().IntervaloTentativas(), 3000u);
  EXPECT_EQ(c.WebServices().TimeOut(), 9000);
  EXPECT_EQ(c.WebServices().ProxyHost(), "proxy.casa.test");
  EXPECT_EQ(c.WebServices().QuebradeLinha, ";");
  EXPECT_FALSE(c.Certificados().VerificarValidade);
  EXPECT_EQ(c.Arquivos().GetPathSalvar(), "/dados/docs/");
  EXPECT_TRUE(c.Arquivos().GetSepararPorDia());
  EXPECT_EQ(c.Arquivos().DownloadDFe().PathDownload, "/dados/down");
  EXPECT_EQ(c.Arquivos().PathEvento, "/dados/eventos");
  EXPECT_TRUE(c.Arquivos().SalvarEvento);
  EXPECT_EQ(c.RespTec().IdCSRT, 2);
}

// Written to a real file and read back from it.
std::string GravarEmArquivo(TConfiguracoes& c, const std::string& arquivo) {
  TMemIniFile ini(arquivo);
  c.GravarIni(ini);
  // GravarIni only fills the INI object in memory; UpdateFile puts it on disk. Without it the text
  // returned below would not hold the configuration.
  ini.UpdateFile();
  return apoio_dfe::LerArquivo(arquivo);
}

class ConfiguracaoIni : public ::testing::Test {
 protected:
  apoio_dfe::PastaPrograma programa;
};

TEST_F(ConfiguracaoIni, WithTheFileKeyEverySecretComesBackAndTheCertificateLoads) {
  const std::string pfx = Empresa().Pfx();
  // A PKCS#12 is full of zero bytes: the text scrambling would turn each into
  // the key byte.
  ASSERT_NE(pfx.find('\0'), std::string::npos);
  TDFeTeste origem;
  origem.Conf().ChaveCryptINI = "chave-da-estacao";
  Preencher(origem.Conf(), pfx);
  const std::string texto = GravarEmArquivo(origem.Configuracoes(), programa.Pasta() + "estacao.ini");
  // Each secret is sought both as it is and in plain Base64, since encoding alone would hide
  // nothing.
  for (const char* segredo : {"1234", "senha-proxy", "CSC-SECRETO", "CSRT-SECRETO"}) {
    EXPECT_EQ(texto.find(segredo), std::string::npos) << segredo;
    EXPECT_EQ(texto.find(BytesParaBase64(segredo)), std::string::npos) << segredo;
  }
  EXPECT_EQ(texto.find(BytesParaBase64(pfx)), std::string::npos);

  TDFeTeste destino;
  // The key must be set before LerIni, which needs it to recover the secrets.
  destino.Conf().ChaveCryptINI = "chave-da-estacao";
  destino.Configuracoes().LerIni(TMemIniFile(programa.Pasta() + "estacao.ini"));
  TConfiguracoesNFe& d = destino.Conf();
  ConferirLido(d);
  // Compared byte for byte, so a single zero byte changed on the way would be caught.
  EXPECT_EQ(d.Certificados().DadosPFX(), pfx);
  EXPECT_EQ(d.Certificados().Senha(), "1234");
  EXPECT_EQ(d.WebServices().ProxyPass(), "senha-proxy");
  EXPECT_EQ(destino.SSL().ProxyPass, "senha-proxy");
  EXPECT_EQ(d.Geral().CSC(), "CSC-SECRETO");
  EXPECT_EQ(d.RespTec().CSRT, "CSRT-SECRETO");
  // The load needs both the bytes and the password that were read back, so it proves that the two
  // still belong together.
  destino.SSL().CarregarCertificado();
  EXPECT_EQ(destino.SSL().CertCNPJ(), "11222333000181");
}

TEST_F(ConfiguracaoIni, WithoutAKeyOnlyTheCertificateIsWrittenAndThePasswordsStayOut) {
  const std::string pfx = Empresa().Pfx();
  TDFeTeste origem;
  Preencher(origem.Conf(), pfx);
  const std::string texto = GravarEmArquivo(origem.Configuracoes(), programa.Pasta() + "estacao.ini");
  // Without a key the certificate is still written, in plain Base64 that anyone can decode. What
  // stays out is the password that opens it.
  EXPECT_NE(texto.find("DadosPFX=" + BytesParaBase64(pfx)), std::string::npos);
  for (const char* segredo : {"1234", "senha-proxy", "CSC-SECRETO", "CSRT-SECRETO"})
    EXPECT_EQ(texto.find(segredo), std::string::npos) << segredo;
  TMemIniFile ini(programa.Pasta() + "estacao.ini");
  // The entries must be missing, not present and empty, because LerIni treats a missing entry in
  // its own way, as checked below. The certificate and the proxy both use the name Senha, told
  // apart by their sections.
  EXPECT_FALSE(ini.ValueExists("DFe", "Senha"));
  EXPECT_FALSE(ini.ValueExists("Proxy", "Senha"));
  EXPECT_FALSE(ini.ValueExists("NFe", "CSC"));
  EXPECT_FALSE(ini.ValueExists("NFe", "CSRT"));

  TDFeTeste destino;
  TConfiguracoesNFe& d = destino.Conf();
  // Old values are planted first, so the checks can tell what LerIni clears from what it leaves
  // alone.
  d.Certificados().SetSenha("velha");
  d.WebServices().SetProxyPass("velha");
  d.Geral().SetCSC("CSC-ATUAL");
  d.RespTec().CSRT = "CSRT-ATUAL";
  destino.Configuracoes().LerIni(ini);
  ConferirLido(d);
  EXPECT_EQ(d.Certificados().DadosPFX(), pfx);
  // Absent passwords mean none; absent security codes keep what was there.
  EXPECT_EQ(d.Certificados().Senha(), "");
  EXPECT_EQ(d.WebServices().ProxyPass(), "");
  EXPECT_EQ(d.Geral().CSC(), "CSC-ATUAL");
  EXPECT_EQ(d.RespTec().CSRT, "CSRT-ATUAL");
  // The password did not come with the file, so it has to be given again before the certificate
  // can load.
  d.Certificados().SetSenha("1234");
  destino.SSL().CarregarCertificado();
  EXPECT_EQ(destino.SSL().CertCNPJ(), "11222333000181");
}

TEST_F(ConfiguracaoIni, KeysMissingFromTheFileKeepTheCurrentValues) {
  TDFeTeste dfe;
  TConfiguracoesNFe& c = dfe.Conf();
  c.WebServices().SetUF("BA");
  c.WebServices().SetTentativas(3);
  c.Geral().SetModeloDF(moNFCe);
  c.Arquivos().SetPathSalvar("/dados/docs");
  c.Certificados().SetArquivoPFX("/c/empresa.pfx");
  // An INI with no file name and no entries, so every key is missing.
  TMemIniFile vazio;
  c.LerIni(vazio);
  EXPECT_EQ(c.WebServices().UF(), "BA");
  EXPECT_EQ(c.WebServices().Tentativas(), 3);
  EXPECT_EQ(c.Geral().ModeloDF(), moNFCe);
  EXPECT_EQ(c.Arquivos().GetPathSalvar(), "/dados/docs/");
  // The passwords are not checked here because they are the exception: a missing one is cleared,
  // as the previous test shows.
  EXPECT_EQ(c.Certificados().ArquivoPFX(), "/c/empresa.pfx");
}

TEST_F(ConfiguracaoIni, AProxyPasswordOfAnOlderFileReadsWithTheHostAsKey) {
  TMemIniFile ini;
  ini.WriteString("Proxy", "Servidor", "proxy.casa.test");
  // No ChaveCryptINI is set. The only key that can recover this text is the server name in the
  // same section, so the host has to be known before the password is decoded.
  ini.WriteString("Proxy", "Senha", BytesParaBase64(CifrarXor("antiga", "proxy.casa.test")));
  TDFeTeste dfe;
  dfe.Configuracoes().LerIni(ini);
  EXPECT_EQ(dfe.Configuracoes().WebServices().ProxyPass(), "antiga");
}

TEST_F(ConfiguracaoIni, WithoutADocumentSectionOnlyTheSharedSectionsAreWritten) {
  TVURuDFe base;
  // This must hold first, since the sections expected below depend on the base component naming
  // none of its own.
  ASSERT_EQ(base.Configuracoes().SessaoIni(), "");
  // Some key is needed for the passwords to be written at all; without it, Senha would be missing
  // from the list below.
  base.Configuracoes().ChaveCryptINI = "k";
  TMemIniFile ini;
  base.Configuracoes().GravarIni(ini);
  TStringList secoes;
  ini.ReadSections(secoes);
  EXPECT_EQ(secoes.Lines, (std::vector<std::string>{"DFe", "Proxy"}));
  TStringList chaves;
  ini.ReadSection("DFe", chaves);
  // The comparison covers the order of the entries as well as their names, so a new or moved entry
  // in the shared section has to be changed here too.
  EXPECT_EQ(chaves.Lines, (std::vector<std::string>{"SSLCryptLib", "SSLHttpLib", "SSLXmlSignLib", "UF", "TimeZone.Modo",
                                                    "TimeZone.Str", "URLPFX", "ArquivoPFX", "NumeroSerie",
                                                    "VerificarValidade", "DadosPFX", "Senha"}));
}

}  // namespace
