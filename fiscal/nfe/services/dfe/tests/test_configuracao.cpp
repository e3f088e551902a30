// The configuration's setters, the facade they keep up to date, the copy from
// another configuration, and the refusals.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "apoio_dfe.h"
#include "certificados_teste.h"

using apoio_dfe::MensagemDe;
using apoio_dfe::TDFeTeste;

namespace {

// These tests set values through the configuration and read them back from its getters and, for
// what the transport needs, from the facade returned by dfe.SSL(). The library choice and its
// three back ends are tied both ways: choosing a library sets the back ends, and changing a back
// end works out the library again. Each CasoTriplo row pairs a library with the back ends it must
// bring. The later tests copy one component's configuration to another and tell the copied values
// from those the target keeps.
struct CasoTriplo {
  TSSLLib lib;
  TSSLCryptLib cry;
  TSSLHttpLib http;
  TSSLXmlSignLib xs;
};

TEST(ConfiguracaoDFe, EachLibrarySetsItsTripletOnTheConfigurationAndTheFacade) {
  const CasoTriplo casos[] = {
      {libOpenSSL, cryOpenSSL, httpOpenSSL, xsLibXml2},
      {libCapicom, cryCapicom, httpWinINet, xsMsXmlCapicom},
      {libCapicomSoap, cryCapicom, httpIndy, xsMsXmlCapicom},
      {libWinCrypt, cryWinCrypt, httpWinHttp, xsLibXml2},
      {libNone, cryNone, httpNone, xsNone},
  };
  TDFeTeste dfe;
  TGeralConf& g = dfe.Configuracoes().Geral();
  // One component runs through all the rows, so each library has to overwrite what the previous
  // one left. The last row, libNone, must clear all three back ends.
  for (const CasoTriplo& c : casos) {
    SCOPED_TRACE(c.lib);
    g.SetSSLLib(c.lib);
    EXPECT_EQ(g.SSLLib(), c.lib);
    EXPECT_EQ(g.SSLCryptLib(), c.cry);
    EXPECT_EQ(g.SSLHttpLib(), c.http);
    EXPECT_EQ(g.SSLXmlSignLib(), c.xs);
    // The facade is read straight after the setter, with no call in between to bring it up to
    // date.
    EXPECT_EQ(dfe.SSL().SSLCryptLib(), c.cry);
    EXPECT_EQ(dfe.SSL().SSLHttpLib(), c.http);
    EXPECT_EQ(dfe.SSL().SSLXmlSignLib(), c.xs);
  }
  // libCustom changes no back end.
  g.SetSSLLib(libOpenSSL);
  // Starting from libOpenSSL makes the check meaningful: the HTTP back end must still be
  // httpOpenSSL afterwards.
  g.SetSSLLib(libCustom);
  EXPECT_EQ(g.SSLLib(), libCustom);
  EXPECT_EQ(g.SSLHttpLib(), httpOpenSSL);
}

TEST(ConfiguracaoDFe, ChangingOneBackEndRecomputesTheLibrary) {
  TDFeTeste dfe;
  TGeralConf& g = dfe.Configuracoes().Geral();
  g.SetSSLLib(libOpenSSL);
  // The triplet is now cryOpenSSL, httpWinINet and xsLibXml2. No library has that combination, so
  // the result is libCustom.
  g.SetSSLHttpLib(httpWinINet);
  EXPECT_EQ(g.SSLLib(), libCustom);
  // cryWinCrypt with httpWinINet still matches no library.
  g.SetSSLCryptLib(cryWinCrypt);
  EXPECT_EQ(g.SSLLib(), libCustom);
  g.SetSSLHttpLib(httpWinHttp);
  // libOpenSSL had already brought xsLibXml2. With cryWinCrypt and httpWinHttp in place, the three
  // now form the triplet of libWinCrypt, and the library is recognised without being set by name.
  g.SetSSLXmlSignLib(xsLibXml2);
  EXPECT_EQ(g.SSLLib(), libWinCrypt);
}

TEST(ConfiguracaoDFe, SettersStoreOnlyWhatTheyAccept) {
  TDFeTeste dfe;
  TConfiguracoesNFe& c = dfe.Conf();
  TWebServicesConf& ws = c.WebServices();
  // Both functions capture the test's locals by reference, so the table must not outlive the test
  // body.
  struct Caso {
    const char* nome;
    std::function<void()> definir;
    std::function<void()> conferir;
  };
  // The cases share one component and depend on their order. The XX case expects AM because the
  // case before it set AM, and switching the month off is only a test of the day because the day
  // was switched on just before. A new case that changes a value may therefore alter what a later
  // one finds.
  const std::vector<Caso> casos = {
      {"UF em minúsculas ignorada", [&] { ws.SetUF("sp"); },
       [&] { EXPECT_EQ(ws.UF(), "SP"); EXPECT_EQ(ws.UFCodigo(), 35); }},
      {"UF AM", [&] { ws.SetUF("AM"); }, [&] { EXPECT_EQ(ws.UF(), "AM"); EXPECT_EQ(ws.UFCodigo(), 13); }},
      {"UF que não existe ignorada", [&] { ws.SetUF("XX"); },
       [&] { EXPECT_EQ(ws.UF(), "AM"); EXPECT_EQ(ws.UFCodigo(), 13); }},
      {"Tentativas 0", [&] { ws.SetTentativas(0); }, [&] { EXPECT_EQ(ws.Tentativas(), 5); }},
      {"Tentativas negativas", [&] { ws.SetTentativas(-3); }, [&] { EXPECT_EQ(ws.Tentativas(), 5); }},
      {"Tentativas 7", [&] { ws.SetTentativas(7); }, [&] { EXPECT_EQ(ws.Tentativas(), 7); }},
      {"Intervalo 200", [&] { ws.SetIntervaloTentativas(200); },
       [&] { EXPECT_EQ(ws.IntervaloTentativas(), 1000u); }},
      {"Intervalo 2500", [&] { ws.SetIntervaloTentativas(2500); },
       [&] { EXPECT_EQ(ws.IntervaloTentativas(), 2500u); }},
      {"Formato sem campo", [&] { c.Geral().SetFormatoAlerta("abc"); },
       [&] { EXPECT_EQ(c.Geral().GetFormatoAlerta(), kFormatoAlertaPadrao); }},
      {"Formato vazio", [&] { c.Geral().SetFormatoAlerta(""); },
       [&] { EXPECT_EQ(c.Geral().GetFormatoAlerta(), kFormatoAlertaPadrao); }},
      {"Formato com um campo", [&] { c.Geral().SetFormatoAlerta("Erro: %MSG%"); },
       [&] { EXPECT_EQ(c.Geral().GetFormatoAlerta(), "Erro: %MSG%"); }},
      {"Dia liga o mês", [&] { c.Arquivos().SetSepararPorDia(true); },
       [&] { EXPECT_TRUE(c.Arquivos().GetSepararPorMes()); EXPECT_TRUE(c.Arquivos().GetSepararPorDia()); }},
      {"Mês desligado leva o dia", [&] { c.Arquivos().SetSepararPorMes(false); },
       [&] { EXPECT_FALSE(c.Arquivos().GetSepararPorMes()); EXPECT_FALSE(c.Arquivos().GetSepararPorDia()); }},
      {"Forma de emissão", [&] { c.Geral().SetFormaEmissao(teOffLine); },
       [&] { EXPECT_EQ(c.Geral().FormaEmissaoCodigo(), 9); }},
      {"Modelo NFC-e", [&] { c.Geral().SetModeloDF(moNFCe); },
       [&] { EXPECT_EQ(c.Geral().ModeloDFCodigo(), 65); }},
      {"IdCSC curto", [&] { c.Geral().SetIdCSC("12"); }, [&] { EXPECT_EQ(c.Geral().IdCSC(), "000012"); }},
      {"IdCSC que não é número", [&] { c.Geral().SetIdCSC("abc"); },
       [&] { EXPECT_EQ(c.Geral().IdCSC(), "000000"); }},
      {"IdCSC longo", [&] { c.Geral().SetIdCSC("12345678"); }, [&] { EXPECT_EQ(c.Geral().IdCSC(), "123456"); }},
      {"CSC aparado", [&] { c.Geral().SetCSC("  ABC123  "); }, [&] { EXPECT_EQ(c.Geral().CSC(), "ABC123"); }},
      {"Número de série", [&] { c.Certificados().SetNumeroSerie(" 0a 1b 2c "); },
       [&] {
         // The spaces go from inside the number as well as from its ends, and the letters become
         // capitals.
         EXPECT_EQ(c.Certificados().NumeroSerie(), "0A1B2C");
         EXPECT_EQ(dfe.SSL().NumeroSerie(), "0A1B2C");
       }},
  };
  // Setter and check run in pairs, so each check sees the state before the next case changes it.
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    caso.definir();
    caso.conferir();
  }
}

TEST(ConfiguracaoDFe, TransportSettingsReachTheFacadeAtOnce) {
  TDFeTeste dfe;
  TWebServicesConf& ws = dfe.Configuracoes().WebServices();
  ws.SetProxyHost("proxy.casa.test");
  ws.SetProxyPort("3128");
  ws.SetProxyUser("caixa");
  ws.SetProxyPass("segredo");
  ws.SetTimeOut(12000);
  ws.SetTimeOutPorThread(true);
  ws.SetSSLType(LT_TLSv1_2);
  dfe.Configuracoes().Certificados().SetArquivoPFX("/certificados/empresa.pfx");
  // Nothing is loaded or connected between the setters and these checks, so each setter must have
  // passed its value on by itself.
  const TDFeSSL& ssl = dfe.SSL();
  EXPECT_EQ(ssl.ProxyHost, "proxy.casa.test");
  EXPECT_EQ(ssl.ProxyPort, "3128");
  EXPECT_EQ(ssl.ProxyUser, "caixa");
  EXPECT_EQ(ssl.ProxyPass, "segredo");
  EXPECT_EQ(ssl.TimeOut, 12000);
  EXPECT_TRUE(ssl.TimeOutPorThread);
  EXPECT_EQ(ssl.SSLType, LT_TLSv1_2);
  EXPECT_EQ(ssl.ArquivoPFX(), "/certificados/empresa.pfx");
  // The test never sets this value; the component puts it there.
  EXPECT_EQ(ssl.NameSpaceURI, kNameSpaceNFe);
}

TEST(ConfiguracaoDFe, ThePasswordReadsBackPlainAndOnlyANewOneLetsTheCertificateGo) {
  // The authority signs a certificate that carries this CNPJ, and Pfx() hands it over as PKCS#12
  // bytes, so no file is needed.
  const auto& cert = teste::AutoridadeTeste::Comum().Emitir(
      {"empresa", "/C=BR/O=ICP-Brasil/OU=RFB e-CNPJ A1/CN=EMPRESA TESTE LTDA", teste::SanCNPJ("11222333000181")});
  TDFeTeste dfe;
  TConfiguracoes& c = dfe.Configuracoes();
  c.Geral().SetSSLLib(libOpenSSL);
  c.Certificados().SetDadosPFX(cert.Pfx());
  // The password has to be in place before the load, since the PKCS#12 is opened with it.
  c.Certificados().SetSenha("1234");
  dfe.SSL().CarregarCertificado();
  // This has to hold before going on. Without a loaded certificate, the later check that it was
  // let go would pass for nothing.
  ASSERT_TRUE(dfe.SSL().CertificadoLido());
  EXPECT_EQ(c.Certificados().Senha(), "1234");

  // The same password again changes nothing; another one reaches the facade,
  // which lets the certificate go.
  c.Certificados().SetSenha("1234");
  EXPECT_TRUE(dfe.SSL().CertificadoLido());
  EXPECT_EQ(c.Certificados().Senha(), "1234");

  // The new password need not open the PKCS#12, because nothing loads it again here.
  c.Certificados().SetSenha("4321");
  EXPECT_FALSE(dfe.SSL().CertificadoLido());
  EXPECT_EQ(c.Certificados().Senha(), "4321");
  EXPECT_EQ(dfe.SSL().Senha(), "4321");
}

TEST(ConfiguracaoDFe, AssignCopiesTheGroupsButTheFlagsItLeavesOut) {
  apoio_dfe::PastaPrograma programa;
  // Two separate components, each with its own facade, so a value found in destino can only have
  // come through Assign.
  TDFeTeste origem, destino;
  TConfiguracoesNFe& o = origem.Conf();
  o.Geral().SetSSLLib(libOpenSSL);
  o.Geral().SetFormaEmissao(teSVCAN);
  o.Geral().Salvar = false;
  // This is one of the flags that Assign leaves out, like VerificarValidade and SepararPorAno
  // below. Each is set to the opposite of what destino must still hold, so an accidental copy
  // would show.
  o.Geral().IdentarXML = true;
  o.Geral().SetModeloDF(moNFCe);
  o.Geral().SetCSC("CODIGO");
  o.WebServices().SetUF("RS");
  o.WebServices().SetAmbiente(taProducao);
  o.WebServices().SetTentativas(9);
  o.WebServices().SetProxyHost("proxy.test");
  o.WebServices().Params().Add("[NFe_RS_P]");
  o.Certificados().SetArquivoPFX("/c/empresa.pfx");
  o.Certificados().SetSenha("abc");
  o.Certificados().VerificarValidade = false;
  o.Arquivos().SetPathSalvar("/dados/docs");
  o.Arquivos().SepararPorAno = true;
  o.Arquivos().SetSepararPorDia(true);
  o.Arquivos().SepararPorCNPJ = true;
  // Add returns the new entry, which stays owned by the list; only its Item is filled in here.
  o.Arquivos().OrdenacaoPath().Add()->Item = opModelo;
  o.Arquivos().PathNFe = "/dados/nfe";
  o.RespTec().IdCSRT = 3;
  o.RespTec().CSRT = "TOKEN";

  destino.Conf().Assign(o);
  const TConfiguracoesNFe& d = destino.Conf();
  EXPECT_EQ(d.Geral().SSLLib(), libOpenSSL);
  // The copy must also reach the facade of destino and not only its configuration; the proxy host
  // below checks the same.
  EXPECT_EQ(destino.SSL().SSLCryptLib(), cryOpenSSL);
  EXPECT_EQ(d.Geral().FormaEmissaoCodigo(), 6);
  EXPECT_FALSE(d.Geral().Salvar);
  EXPECT_EQ(d.Geral().ModeloDF(), moNFCe);
  EXPECT_EQ(d.Geral().CSC(), "CODIGO");
  EXPECT_EQ(d.WebServices().UFCodigo(), 43);
  EXPECT_EQ(d.WebServices().Ambiente(), taProducao);
  EXPECT_EQ(d.WebServices().Tentativas(), 9);
  EXPECT_EQ(destino.SSL().ProxyHost, "proxy.test");
  EXPECT_EQ(d.WebServices().Params().Text(), o.WebServices().Params().Text());
  // Not set on either side; the value must come through the copy unharmed.
  EXPECT_EQ(d.WebServices().ResourceName, "VURuNFeServicos");
  EXPECT_EQ(d.Certificados().ArquivoPFX(), "/c/empresa.pfx");
  EXPECT_EQ(d.Certificados().Senha(), "abc");
  // The path was given without a final slash and reads back with one.
  EXPECT_EQ(d.Arquivos().GetPathSalvar(), "/dados/docs/");
  // origem never chose a schema folder, so destino must still point to the default under the
  // program folder.
  EXPECT_EQ(d.Arquivos().GetPathSchemas(), programa.Pasta() + "Schemas/");
  EXPECT_TRUE(d.Arquivos().GetSepararPorDia());
  EXPECT_TRUE(d.Arquivos().SepararPorCNPJ);
  // The count is asserted first because the next line indexes the list.
  ASSERT_EQ(d.Arquivos().OrdenacaoPath().Count(), 1);
  EXPECT_EQ(d.Arquivos().OrdenacaoPath()[0]->Item, opModelo);
  EXPECT_EQ(d.Arquivos().PathNFe, "/dados/nfe");
  EXPECT_EQ(d.RespTec().IdCSRT, 3);
  EXPECT_EQ(d.RespTec().CSRT, "TOKEN");
  // What the copy leaves as it was.
  EXPECT_FALSE(d.Geral().IdentarXML);
  EXPECT_TRUE(d.Certificados().VerificarValidade);
  EXPECT_FALSE(d.Arquivos().SepararPorAno);
}

TEST(ConfiguracaoDFe, AssignThroughTheBaseLeavesTheNFeFields) {
  TDFeTeste origem, destino;
  origem.Conf().Geral().SetModeloDF(moNFCe);
  origem.Conf().WebServices().SetUF("MG");
  TConfiguracoes& base = destino.Configuracoes();
  // Both sides are seen here as TConfiguracoes. The shared groups are copied, so the UF arrives,
  // while ModeloDF keeps its own value although origem holds moNFCe. Assign called on the NFe
  // type, as in the test above, does carry it.
  base.Assign(origem.Configuracoes());
  EXPECT_EQ(destino.Conf().WebServices().UF(), "MG");
  EXPECT_EQ(destino.Conf().Geral().ModeloDF(), moNFe);
}

TEST(ConfiguracaoDFe, RefusalsNameWhatIsWrong) {
  TComponent outro;
  // Any TComponent can be passed as owner, so the type is only checked while the object is being
  // built, and the constructor raises.
  EXPECT_EQ(MensagemDe([&] { TConfiguracoes c(&outro); }), "Owner de TConfiguracoes deve ser do tipo TVURuDFe");
  TConfiguracoes solta;  // no owner: the setters only store
  solta.Geral().SetSSLLib(libOpenSSL);
  EXPECT_EQ(solta.Geral().SSLHttpLib(), httpOpenSSL);
  // A missing parameter file is an error that names the path, not an empty list of parameters.
  EXPECT_EQ(MensagemDe([&] { solta.LerParams("/nao/existe/servicos.ini"); }),
            "Arquivo de Parâmetro não encontrado: /nao/existe/servicos.ini");
}

}  // namespace
