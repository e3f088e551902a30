// The signers of the stations configured for the Windows XML components: NF-e
// and event signatures checked by the xmlsec1 command and by the libxml2 back
// end, re-signing in place, the custom signature XPath, the CAPICOM variant's
// configuration check and the schema check's parse error.
#include <gtest/gtest.h>

#include "VURuDFeSSL.h"
#include "VURuDFeXmlSignMsXml.h"
#include "seguranca_teste.h"
#include "xml_teste.h"

using seguranca::MensagemDe;
using seguranca::xml::Dados;
using seguranca::xml::Esquema;
using seguranca::xml::Xmlsec1;

namespace {

int ContarTrechos(const std::string& texto, const std::string& parte) {
  int n = 0;
  for (std::size_t p = texto.find(parte); p != std::string::npos; p = texto.find(parte, p + 1)) ++n;
  return n;
}

struct Variante {
  const char* nome;
  TSSLCryptLib crypt;
  TSSLXmlSignLib xs;
};

class AssinaturaMsXml : public ::testing::TestWithParam<Variante> {
 protected:
  void SetUp() override {
    ssl.SetSSLCryptLib(GetParam().crypt);
    ssl.SetSSLXmlSignLib(GetParam().xs);
    // The CAPICOM back end opens its certificate object from the file.
    ssl.SetArquivoPFX(seguranca::Empresa().pfx);
    ssl.SetSenha("1234");
  }
  TDFeSSL ssl;
};

}  // namespace

TEST_P(AssinaturaMsXml, NFeEEventoConferidosPorXmlsec1EPelaLibXml2) {
  TDFeSSL conferente;
  conferente.SetSSLCryptLib(cryOpenSSL);
  conferente.SetSSLXmlSignLib(xsLibXml2);
  struct Doc {
    const char *arquivo, *docElement, *infElement, *esquema;
  } docs[] = {{"nfe.xml", "NFe", "infNFe", "nfe_v4.00.xsd"},
              {"evento.xml", "evento", "infEvento", "eventoCancNFe_v1.00.xsd"}};
  for (const Doc& d : docs) {
    SCOPED_TRACE(d.arquivo);
    const std::string assinado = ssl.Assinar(Dados(d.arquivo), d.docElement, d.infElement);
    EXPECT_EQ(Xmlsec1(assinado, d.infElement), "") << assinado;
    EXPECT_EQ(ContarTrechos(assinado, "<X509Certificate>"), 1);
    EXPECT_EQ(assinado.find_first_of("\r\n"), std::string::npos);
    std::string msg;
    EXPECT_TRUE(conferente.VerificarAssinatura(assinado, msg, d.infElement)) << msg;
    EXPECT_TRUE(ssl.VerificarAssinatura(assinado, msg)) << msg;
    EXPECT_TRUE(ssl.Validar(assinado, Esquema(d.esquema), msg)) << msg;
    EXPECT_EQ(msg, "");

    // Signed again in place: still one signature, and a sound one.
    const std::string de_novo = ssl.Assinar(assinado, d.docElement, d.infElement);
    EXPECT_EQ(ContarTrechos(de_novo, "<Signature "), 1);
    EXPECT_EQ(Xmlsec1(de_novo, d.infElement), "");

    // A changed content no longer verifies.
    std::string mexido = assinado;
    const std::size_t p = mexido.find("<Id");
    mexido.replace(mexido.find('>', p + 1) + 1, 1, "9");
    EXPECT_FALSE(ssl.VerificarAssinatura(mexido, msg));
  }
}

TEST_P(AssinaturaMsXml, XPathProprioGanhaModeloNovo) {
  const std::string assinado = ssl.Assinar(Dados("nfe.xml"), "NFe", "infNFe");
  // Another XPath to the same kind of node: a fresh template is put in and that
  // one (the last Signature) is signed.
  const std::string dois = ssl.Assinar(assinado, "NFe", "infNFe", "(//ds:Signature)[last()]",
                                       "xmlns:nfe=\"http://www.portalfiscal.inf.br/nfe\"");
  EXPECT_EQ(ContarTrechos(dois, "<Signature "), 2);
  std::string msg;
  EXPECT_TRUE(ssl.VerificarAssinatura(dois, msg, "", "(//ds:Signature)[last()]")) << msg;
  // An XPath that names no signature element.
  const std::string esperado = GetParam().xs == xsMsXmlCapicom ? "É preciso carregar o template antes de assinar."
                                                               : "Erro ao encontrar nó para Assinatura";
  EXPECT_EQ(MensagemDe([&] { ssl.Assinar(Dados("nfe.xml"), "NFe", "infNFe", "//nfe:infNFe",
                                         "xmlns:nfe=\"http://www.portalfiscal.inf.br/nfe\""); }),
            esperado);
}

TEST_P(AssinaturaMsXml, MensagensDeVerificacaoEValidacao) {
  std::string msg;
  EXPECT_FALSE(ssl.Validar("<NFe><infNFe>\n<a></b></infNFe></NFe>", Esquema("nfe_v4.00.xsd"), msg));
  EXPECT_EQ(msg.rfind("Não foi possível carregar o arquivo.\r\nErr: 76, Lin: 2, Pos: ", 0), 0u) << msg;
  EXPECT_NE(msg.find(" - "), std::string::npos);
  // Entities are not expanded: a document with a DOCTYPE is not read at all.
  EXPECT_FALSE(ssl.VerificarAssinatura("<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", msg));
  EXPECT_EQ(msg, "Não foi possível carregar o arquivo.");
  EXPECT_FALSE(ssl.VerificarAssinatura("<a/>", msg));
  EXPECT_EQ(msg, "Não foi possível ler o nó de Assinatura (.//ds:Signature)");
  EXPECT_FALSE(ssl.VerificarAssinatura(
      "<a><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><KeyInfo/></Signature></a>", msg));
  EXPECT_EQ(msg, "Erro ao ler <X509Data> da Assinatura");
}

INSTANTIATE_TEST_SUITE_P(Variantes, AssinaturaMsXml,
                         ::testing::Values(Variante{"MsXml", cryWinCrypt, xsMsXml},
                                           Variante{"MsXmlCapicom", cryCapicom, xsMsXmlCapicom}),
                         [](const auto& i) { return std::string(i.param.nome); });

TEST(AssinaturaMsXmlCapicom, OutroBackEndDeCertificadoRecusadoAntes) {
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(cryWinCrypt);
  ssl.SetSSLXmlSignLib(xsMsXmlCapicom);
  // Refused before the certificate (none is set) is even looked for.
  EXPECT_EQ(MensagemDe([&] { ssl.Assinar("<a Id=\"x\"/>", "a", "a"); }),
            "Erro de configuração. SSLCryptClass não é TDFeCapicom");
}

TEST(AssinaturaMsXmlParametros, NamespacesCompletados) {
  struct Caso {
    std::string no, ns, noEsperado, nsEsperado;
  } casos[] = {
      {"", "", ".//ds:Signature", "xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\""},
      {"//x", "xmlns:n=\"u\"", "//x", "xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" xmlns:n=\"u\""},
      {"", "xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" xmlns:n=\"u\"", ".//ds:Signature",
       "xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" xmlns:n=\"u\""},
  };
  for (Caso c : casos) {
    CompletarParametrosAssinatura(c.no, c.ns);
    EXPECT_EQ(c.no, c.noEsperado);
    EXPECT_EQ(c.ns, c.nsEsperado);
  }
}
