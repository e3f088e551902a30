/*
 * Reads CF-e texts with SetXMLString or LoadFromFile and checks the resulting model, mostly on
 * texts that GerarXML wrote from the fixture sale, some altered by Trocar. The reader keeps the
 * text it was given, and AsXMLString and SaveToFile return that text until GerarXML replaces it.
 * Reading does not clear the model first: lists are appended to, and a failed read leaves what was
 * read so far. The last tests sign a document with external tools to show that its bytes survive
 * loading and saving.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "VURuCFeW.h"
#include "VURuGerador.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilTexto.h"
#include "cfe_apoio.h"

using namespace VURuCFe;
using cfeteste::M;

namespace {

namespace fs = std::filesystem;

// The key without the CFe prefix, as infCFe.ID holds it after reading a document whose Id has the
// prefix.
constexpr const char* kChave = "35150811111111111111591234567890001234567891";

// The fixture sale with its key as a model read back holds it (the digits), so
// writing, reading and writing again can be compared as text.
std::string VendaCompleta() {
  TCFe c;
  cfeteste::PreencherVenda(c);
  c.infCFe.ID = kChave;
  return c.GerarXML(false);
}

void Trocar(std::string& s, const std::string& de, const std::string& para) {
  // Replaces the first occurrence only. The assertion makes a test fail when the fixture no longer
  // contains the text, where otherwise it would go on with an unaltered document; it also requires
  // this function to return void.
  const auto p = s.find(de);
  ASSERT_NE(p, std::string::npos) << de;
  s.replace(p, de.size(), para);
}

TEST(CFeR, FormaCompletaIdaEVolta) {
  const std::string xml = VendaCompleta();
  TCFe c;
  c.SetXMLString(xml);
  // Checked before GerarXML, which puts its own output in place of the text that was read.
  EXPECT_EQ(c.XMLOriginal(), xml);
  EXPECT_EQ(c.GerarXML(false), xml);
  // What the text alone does not show.
  EXPECT_EQ(c.infCFe.versao, M(0.07));
  EXPECT_EQ(c.ide.dEmi(), EncodeDate(2015, 8, 21));
  EXPECT_NEAR(c.ide.hEmi(), EncodeTime(14, 5, 9, 0), 1e-9);
  EXPECT_FALSE(c.Det.Items(0)->Prod.EhCombustivel);
  EXPECT_EQ(c.InfAdic.obsFisco.Count(), 1);
  EXPECT_EQ(c.obsFisco.Count(), 1);  // a 0.07 document fills both lists
  EXPECT_EQ(c.obsFisco.Items(0)->xCampo, "xCampo1");
  EXPECT_EQ(c.Pagto.vTroco, M(10.5));
  EXPECT_EQ(c.Pagto.Items(0)->cAdmC, 5);
}

TEST(CFeR, IdDoDocumentoAssinadoReduzidoAChave) {
  TCFe modelo;
  cfeteste::PreencherVenda(modelo);
  modelo.Det.Items(0)->Prod.EhCombustivel = true;
  // A fuel item's unit price is written with three decimals, so 4.4567 comes back as 4.457; the
  // fuel flag also has to survive the reading.
  modelo.Det.Items(0)->Prod.vUnCom = 4.4567;
  TCFe c;
  c.SetXMLString(modelo.GerarXML(false));
  EXPECT_EQ(c.infCFe.ID, kChave);
  EXPECT_TRUE(c.Det.Items(0)->Prod.EhCombustivel);
  EXPECT_DOUBLE_EQ(c.Det.Items(0)->Prod.vUnCom, 4.457);
}

// Reads the shorter application form into a model that already holds a sale. What the form lacks
// is treated in two ways: issuer fields and the environment keep their value, while the
// identification fields checked below go to zero.
TEST(CFeR, FormaDoAplicativoNumModeloConfigurado) {
  TCFe origem;
  cfeteste::PreencherVenda(origem);
  origem.Det.Items(0)->Prod.cProd = "202";
  origem.Pagto.Items(0)->vMP = M(7);
  const std::string app = origem.GerarXML(true);

  TCFe c;
  cfeteste::PreencherVenda(c);
  c.Emit.xNome = "Configurado";
  c.Emit.cRegTrib = RTSimplesNacional;
  c.SetXMLString(app);
  EXPECT_EQ(c.Emit.xNome, "Configurado");
  EXPECT_EQ(c.Emit.IE, "111111111111");
  EXPECT_EQ(c.Emit.cRegTrib, RTSimplesNacional);
  EXPECT_EQ(c.Emit.cRegTribISSQN, RTISSMEEPP);
  EXPECT_EQ(c.ide.tpAmb, taProducao);
  EXPECT_EQ(c.ide.cUF, 0);
  EXPECT_EQ(c.ide.modelo, 0);
  EXPECT_EQ(c.ide.nserieSAT, 0);
  EXPECT_EQ(c.ide.nCFe, 0);
  EXPECT_EQ(c.ide.cDV, 0);
  EXPECT_EQ(c.ide.dEmi(), 0);
  // The lists held one entry each: the entries read are the ones appended.
  ASSERT_EQ(c.Det.Count(), 2);
  EXPECT_EQ(c.Det.Items(0)->Prod.cProd, "101");
  EXPECT_EQ(c.Det.Items(1)->Prod.cProd, "202");
  // The number comes from the text's nItem and not from the position in the list, so both entries
  // carry 1.
  EXPECT_EQ(c.Det.Items(1)->nItem, 1);
  ASSERT_EQ(c.Pagto.Count(), 2);
  EXPECT_EQ(c.Pagto.Items(0)->vMP, M(20));
  EXPECT_EQ(c.Pagto.Items(1)->vMP, M(7));
}

TEST(CFeR, AspasSimples) {
  std::string xml = VendaCompleta();
  // XML allows either quote around an attribute, so the reader must find each attribute and its
  // end with both.
  for (char& ch : xml)
    if (ch == '"') ch = '\'';
  TCFe c;
  c.SetXMLString(xml);
  EXPECT_EQ(c.infCFe.versao, M(0.07));
  EXPECT_EQ(c.infCFe.versaoSB, 10203);
  EXPECT_EQ(c.infCFe.ID, kChave);
  ASSERT_EQ(c.Det.Count(), 1);
  EXPECT_EQ(c.Det.Items(0)->nItem, 1);
  EXPECT_EQ(c.Det.Items(0)->Prod.cProd, "101");
  EXPECT_EQ(c.Det.Items(0)->Prod.obsFiscoDet.Items(0)->xCampoDet, "Cod.Prod");
  EXPECT_EQ(c.Det.Items(0)->Imposto.COFINS.vCOFINS, M(0.76));
  EXPECT_EQ(c.InfAdic.obsFisco.Items(0)->xCampo, "xCampo1");
}

TEST(CFeR, SemItensOuSemTotal) {
  std::string semTotal = VendaCompleta();
  // Only the opening tag is changed. Without <total> the reader takes no items, and it does not
  // throw either.
  Trocar(semTotal, "<total>", "<totais>");
  TCFe c;
  c.SetXMLString(semTotal);
  EXPECT_EQ(c.Det.Count(), 0);
}

TEST(CFeR, PaginaDeCodigoDosItensEmDiante) {
  std::string xml = VendaCompleta();
  // The closing tag is part of the search text so that the issuer's xNome, which also contains Bom
  // Prato, is not the one changed.
  Trocar(xml, "Bom Prato</xFant>", "Bom \xE2\x9C\x93 Café</xFant>");
  Trocar(xml, "Refrigerante lata", "Refri \xE2\x9C\x93 Café");
  Trocar(xml, "Mesa 4", "Mesa \xE2\x9C\x93");
  TCFe c;
  c.SetXMLString(xml);
  EXPECT_EQ(c.Emit.xFant, "Bom \xE2\x9C\x93 Café");
  // From the items on, text passes through a code page that has é but not the check mark, which
  // turns into a question mark. The issuer's name, read earlier, keeps both.
  EXPECT_EQ(c.Det.Items(0)->Prod.xProd, "Refri ? Café");
  EXPECT_EQ(c.InfAdic.infCpl, "Mesa ?  -  obrigado");
}

TEST(CFeR, AtributoComAspasESinalDeMenorIdaEVolta) {
  TCFe m;
  cfeteste::PreencherVenda(m);
  // A quote would end the attribute and a less-than sign is not allowed in it, so the writer has
  // to escape both and the reader has to undo it.
  m.Det.Items(0)->Prod.obsFiscoDet.Items(0)->xCampoDet = "a\"b<c";
  m.InfAdic.obsFisco.Items(0)->xCampo = "x\"<y";
  TCFe c;
  c.SetXMLString(m.GerarXML(false));
  EXPECT_EQ(c.Det.Items(0)->Prod.obsFiscoDet.Items(0)->xCampoDet, "a\"b<c");
  EXPECT_EQ(c.InfAdic.obsFisco.Items(0)->xCampo, "x\"<y");
}

TEST(CFeR, DataImpossivelMantemOQueFoiLido) {
  std::string xml = VendaCompleta();
  // Month 13 and day 41 cannot be converted to a date.
  Trocar(xml, "<dEmi>20150821</dEmi>", "<dEmi>20151341</dEmi>");
  TCFe c;
  // Gives the model a stored text of its own, to show that a read that fails does not replace it.
  const std::string anterior = c.GerarXML(true);
  EXPECT_THROW(c.SetXMLString(xml), EConvertError);
  EXPECT_EQ(c.XMLOriginal(), anterior);
  EXPECT_EQ(c.infCFe.versao, M(0.07));
  // The fields before the date have been filled when the exception comes, while the items after it
  // have not: a caller that catches it holds a partly read model.
  EXPECT_EQ(c.ide.nCFe, 42);
  EXPECT_EQ(c.Det.Count(), 0);
}

TEST(CFeR, Versao008LeObservacoesDoTopoECEST) {
  TCFe m;
  cfeteste::PreencherVenda(m);
  m.infCFe.versao = M(0.08);
  m.infCFe.versaoDadosEnt = M(0.08);
  m.Det.Items(0)->Prod.CEST = "0300700";
  TCFe c;
  c.SetXMLString(m.GerarXML(false));
  EXPECT_EQ(c.Det.Items(0)->Prod.CEST, "0300700");
  // From a 0.08 document only the top list is filled, whereas a 0.07 document fills both.
  EXPECT_EQ(c.InfAdic.obsFisco.Count(), 0);
  ASSERT_EQ(c.obsFisco.Count(), 1);
  EXPECT_EQ(c.obsFisco.Items(0)->xTexto, "xTexto1");
}

// A document signed as the device returns it, with a CA and key made here.
class CFeAssinado : public ::testing::Test {
 protected:
  // Runs before each test of the fixture with a new key, and needs the openssl and xmlsec1
  // programs. A failed assertion here keeps the test body from running.
  void SetUp() override {
    pasta_ = fs::temp_directory_path() / ("quorvi-cfe-sig-" + std::to_string(getpid()));
    fs::create_directories(pasta_);
    // The certificate is self-signed, so ca.pem serves both as the signer's certificate and as the
    // one verification relies on.
    auto r = cfeteste::Executar({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj",
                                 "/CN=SAT de teste", "-days", "2", "-keyout", (pasta_ / "chave.pem").string(),
                                 "-out", (pasta_ / "ca.pem").string()});
    ASSERT_EQ(r.status, 0) << r.saida;
    std::string xml = VendaCompleta();
    // The Id has to equal the signature's Reference URI without its #, so the prefix goes back in
    // front of the key.
    Trocar(xml, "Id=\"" + std::string(kChave) + "\"", "Id=\"CFe" + std::string(kChave) + "\"");
    // A template for xmlsec1: the empty DigestValue, SignatureValue and X509Data are filled in
    // when it signs.
    Trocar(xml, "</CFe>",
           "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
           "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
           "<SignatureMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\"/>"
           "<Reference URI=\"#CFe" + std::string(kChave) + "\"><Transforms>"
           "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
           "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
           "<DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"/><DigestValue/></Reference>"
           "</SignedInfo><SignatureValue/><KeyInfo><X509Data/></KeyInfo></Signature></CFe>");
    cfeteste::GravarArquivo(pasta_ / "modelo.xml", xml);
    // Listing the certificate after the key puts it in X509Data. There is no DTD to declare Id as
    // an identifier, so --id-attr has to name it or the reference would not resolve.
    r = cfeteste::Executar({"xmlsec1", "--sign", "--privkey-pem",
                            (pasta_ / "chave.pem").string() + "," + (pasta_ / "ca.pem").string(), "--id-attr:Id",
                            "infCFe", "--output", (pasta_ / "assinado.xml").string(), (pasta_ / "modelo.xml").string()});
    ASSERT_EQ(r.status, 0) << r.saida;
  }
  void TearDown() override { fs::remove_all(pasta_); }

  cfeteste::Execucao Verificar(const fs::path& arquivo) {
    return cfeteste::Executar({"xmlsec1", "--verify", "--trusted-pem", (pasta_ / "ca.pem").string(), "--id-attr:Id",
                               "infCFe", arquivo.string()});
  }

  fs::path pasta_;
};

TEST_F(CFeAssinado, LidoGuardadoEVerificado) {
  const fs::path assinado = pasta_ / "assinado.xml";
  const std::string bytes = cfeteste::LerArquivo(assinado);
  TCFe c;
  ASSERT_TRUE(c.LoadFromFile(assinado.string()));
  EXPECT_EQ(c.NomeArquivo, assinado.string());
  EXPECT_EQ(c.infCFe.ID, kChave);
  EXPECT_EQ(c.signature.URI, "#CFe" + std::string(kChave));
  EXPECT_GT(c.signature.DigestValue.size(), 20u);
  // A 2048-bit RSA signature is 256 bytes, 344 characters in base64; a SHA-256 digest takes 44.
  // The bounds tell a complete value from a cut one.
  EXPECT_GT(c.signature.SignatureValue.size(), 300u);
  EXPECT_GT(c.signature.X509Certificate.size(), 500u);
  EXPECT_EQ(c.AsXMLString(), bytes);

  // Edits do not touch the cached text; a signed model written in the
  // application form still carries its signature.
  c.Det.Items(0)->Prod.cProd = "999";
  EXPECT_EQ(c.AsXMLString(), bytes);
  const fs::path guardado = pasta_ / "guardado.xml";
  ASSERT_TRUE(c.SaveToFile(guardado.string()));
  // The signature covers the exact content of infCFe, so the stored bytes are saved and the
  // document is not written again from the model, where the product code is now 999.
  EXPECT_EQ(cfeteste::LerArquivo(guardado), bytes);
  const auto v = Verificar(guardado);
  EXPECT_EQ(v.status, 0) << v.saida;

  cfeteste::Xml app(c.GerarXML(true));
  // Signature is in a namespace of its own, so the path matches it by local name.
  EXPECT_EQ(app.S("count(/CFe/*[local-name()='Signature'])"), "1");
  // GerarXML has replaced the signed text, which is why saving and verifying come before it.
  EXPECT_NE(c.XMLOriginal(), bytes);
}

TEST_F(CFeAssinado, PastaInexistenteNaoGrava) {
  TCFe c;
  c.LoadFromFile((pasta_ / "assinado.xml").string());
  // SaveToFile does not create missing folders; it reports them with EWriteError.
  EXPECT_THROW(c.SaveToFile((pasta_ / "nao" / "existe.xml").string()), EWriteError);
}

}  // namespace
