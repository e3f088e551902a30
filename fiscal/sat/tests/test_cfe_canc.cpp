#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "VURuCFeCanc.h"
#include "VURuCFeCancW.h"
#include "VURuGerador.h"
#include "VURuPlataforma.h"
#include "cfe_apoio.h"

using VURuCFeCanc::TCFeCanc;
using cfeteste::M;

namespace {

namespace fs = std::filesystem;

constexpr const char* kChaveCanc = "35150811111111111111591234567890001234567892";
constexpr const char* kChaveVenda = "CFe35150811111111111111591234567890001234567891";

// A cancellation as the device returns it: every field filled and valid.
void PreencherCancelamento(TCFeCanc& c) {
  c.infCFe.versao = M(0.07);
  c.infCFe.ID = kChaveCanc;
  c.infCFe.chCanc = kChaveVenda;
  c.infCFe.SetdEmi(EncodeDate(2015, 8, 21));
  c.infCFe.SethEmi(EncodeTime(15, 30, 0, 0));
  c.ide.cUF = 35;
  c.ide.cNF = 4567;
  c.ide.modelo = 59;
  c.ide.nserieSAT = 900004019;
  c.ide.nCFe = 123;
  c.ide.SetdEmi(EncodeDate(2015, 8, 21));
  c.ide.SethEmi(EncodeTime(14, 5, 9, 0));
  c.ide.cDV = 2;
  c.ide.CNPJ = "16716114000172";
  c.ide.signAC = std::string(344, 'S');
  c.ide.assinaturaQRCODE = std::string(441, 'Q');
  c.ide.numeroCaixa = 7;
  c.Emit.CNPJ = "11222333000181";
  c.Emit.xNome = "Restaurante Bom Prato Ltda";
  c.Emit.xFant = "Bom Prato";
  c.Emit.EnderEmit.xLgr = "Rua das Flores";
  c.Emit.EnderEmit.nro = "7";
  c.Emit.EnderEmit.xBairro = "Centro";
  c.Emit.EnderEmit.xMun = "Sao Paulo";
  c.Emit.EnderEmit.CEP = 1310100;
  c.Emit.IE = "111.111.111.111";
  c.Emit.IM = "12345";
  c.Dest.CNPJCPF = "111.444.777-35";
  c.Total.vCFe = M(9.5);
  auto* o = c.InfAdic.obsFisco.New();
  o->xCampo = "xCampo1";
  o->xTexto = "xTexto1";
}

std::string Alertas(const TCFeCancW& w) { return w.Gerador().ListaDeAlertasTexto(); }

TEST(CFeCanc, FormaDoAplicativoDeUmModeloLimpo) {
  TCFeCanc c;
  c.infCFe.versao = M(0.08);
  c.infCFe.chCanc = kChaveVenda;
  c.ide.CNPJ = "16716114000172";
  c.ide.signAC = "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT";
  c.ide.numeroCaixa = 7;
  c.Dest.CNPJCPF = "11144477735";  // 0.07 on: the buyer is not the application's to send
  const std::string xml = c.GerarXML(true);
  EXPECT_EQ(c.XMLOriginal(), xml);
  EXPECT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFeCanc>")) << xml;
  EXPECT_EQ(cfeteste::ErrosXml(xml), "");
  cfeteste::Xml x(xml);
  EXPECT_EQ(x.Filhos("/CFeCanc"), "infCFe");
  EXPECT_EQ(x.S("count(/CFeCanc/infCFe/@*)"), "1");
  EXPECT_EQ(x.S("string(/CFeCanc/infCFe/@chCanc)"), kChaveVenda);
  EXPECT_EQ(x.Filhos("/CFeCanc/infCFe"), "ide emit dest total");
  EXPECT_EQ(x.Filhos("/CFeCanc/infCFe/ide"), "CNPJ signAC numeroCaixa");
  EXPECT_EQ(x.S("string(/CFeCanc/infCFe/ide/CNPJ)"), "16716114000172");
  EXPECT_EQ(x.S("string(/CFeCanc/infCFe/ide/numeroCaixa)"), "007");
  for (const char* g : {"emit", "dest", "total"})
    EXPECT_EQ(x.S(std::string("count(/CFeCanc/infCFe/") + g + "/node())"), "0") << g;

  // An observation, which this form does not carry, opens no empty infAdic
  // (it would read back as none, and the form would change on the next pass).
  c.InfAdic.obsFisco.New()->xCampo = "xCampo1";
  cfeteste::Xml y(c.GerarXML(true));
  EXPECT_EQ(y.Filhos("/CFeCanc/infCFe"), "ide emit dest total");
}

TEST(CFeCanc, CompradorNaFormaDoAplicativoConformeAVersao) {
  struct Caso {
    double versao;
    const char* documento;
    const char* filhos;
  } casos[] = {
      {0.06, "111.444.777-35", "CPF"},
      {0.06, "16716114000172", "CNPJ"},
      {0.06, "", ""},
      {0.07, "111.444.777-35", ""},
      {0.08, "16716114000172", ""},
  };
  for (const Caso& k : casos) {
    TCFeCanc c;
    c.infCFe.versao = M(k.versao);
    c.Dest.CNPJCPF = k.documento;
    cfeteste::Xml x(c.GerarXML(true));
    EXPECT_EQ(x.Filhos("/CFeCanc/infCFe/dest"), k.filhos) << k.versao << " " << k.documento;
  }
  TCFeCanc c;
  c.infCFe.versao = M(0.06);
  c.Dest.CNPJCPF = "111.444.777-35";
  cfeteste::Xml x(c.GerarXML(true));
  EXPECT_EQ(x.S("string(/CFeCanc/infCFe/dest/CPF)"), "11144477735");
}

TEST(CFeCanc, FormaCompletaCampoACampo) {
  TCFeCanc c;
  PreencherCancelamento(c);
  TCFeCancW w(c);
  EXPECT_TRUE(w.GerarXml(false)) << Alertas(w);
  const std::string xml = w.Gerador().ArquivoFormatoXML();
  EXPECT_EQ(cfeteste::ErrosXml(xml), "");
  cfeteste::Xml x(xml);
  const std::string inf = "/CFeCanc/infCFe";
  EXPECT_EQ(x.S("string(" + inf + "/@versao)"), "0.07");
  EXPECT_EQ(x.S("string(" + inf + "/@Id)"), kChaveCanc);
  EXPECT_EQ(x.S("string(" + inf + "/@chCanc)"), kChaveVenda);
  EXPECT_EQ(x.Filhos(inf), "dEmi hEmi ide emit dest total infAdic");
  EXPECT_EQ(x.S("string(" + inf + "/dEmi)"), "20150821");
  EXPECT_EQ(x.S("string(" + inf + "/hEmi)"), "153000");
  EXPECT_EQ(x.Filhos(inf + "/ide"),
            "cUF cNF mod nserieSAT nCFe dEmi hEmi cDV CNPJ signAC assinaturaQRCODE numeroCaixa");
  struct {
    const char* caminho;
    const char* valor;
  } campos[] = {
      {"ide/cUF", "35"},           {"ide/cNF", "004567"},       {"ide/mod", "59"},
      {"ide/nserieSAT", "900004019"}, {"ide/nCFe", "000123"},   {"ide/dEmi", "20150821"},
      {"ide/hEmi", "140509"},      {"ide/cDV", "2"},            {"ide/numeroCaixa", "007"},
      {"emit/CNPJ", "11222333000181"}, {"emit/xNome", "Restaurante Bom Prato Ltda"},
      {"emit/xFant", "Bom Prato"}, {"emit/enderEmit/nro", "007"}, {"emit/enderEmit/CEP", "01310100"},
      {"emit/IE", "111111111111"}, {"emit/IM", "12345"},        {"dest/CPF", "11144477735"},
      {"total/vCFe", "9.50"},      {"infAdic/obsFisco/@xCampo", "xCampo1"},
      {"infAdic/obsFisco/xTexto", "xTexto1"},
  };
  for (const auto& k : campos) EXPECT_EQ(x.S("string(" + inf + "/" + k.caminho + ")"), k.valor) << k.caminho;
  EXPECT_EQ(x.Filhos(inf + "/emit"), "CNPJ xNome xFant enderEmit IE IM");
  EXPECT_EQ(x.Filhos(inf + "/emit/enderEmit"), "xLgr nro xBairro xMun CEP");

  // No time gives no hEmi under infCFe; an invalid state is reported.
  c.infCFe.SethEmi(0);
  c.ide.cUF = 99;
  EXPECT_FALSE(w.GerarXml(false));
  EXPECT_NE(Alertas(w).find("cUF(Código do UF (Unidade da Federação)) - Conteúdo inválido"), std::string::npos)
      << Alertas(w);
  cfeteste::Xml y(w.Gerador().ArquivoFormatoXML());
  EXPECT_EQ(y.S("count(" + inf + "/hEmi)"), "0");
}

TEST(CFeCanc, InscricaoEstadualSoComDigitosESemAlertaDeTamanho) {
  struct {
    const char* ie;
    const char* escrito;
  } casos[] = {{"1234567890", "1234567890"}, {"5", "5"}, {"110.042.490.114", "110042490114"}};
  for (const auto& k : casos) {
    TCFeCanc c;
    PreencherCancelamento(c);
    c.Emit.IE = k.ie;
    TCFeCancW w(c);
    EXPECT_TRUE(w.GerarXml(false)) << k.ie << ": " << Alertas(w);
    cfeteste::Xml x(w.Gerador().ArquivoFormatoXML());
    EXPECT_EQ(x.S("string(/CFeCanc/infCFe/emit/IE)"), k.escrito);
  }
}

TEST(CFeCanc, OnzeObservacoesTodasEscritasComAlerta) {
  TCFeCanc c;
  PreencherCancelamento(c);
  c.InfAdic.obsFisco.Clear();
  for (int k = 1; k <= 11; ++k) {
    auto* o = c.InfAdic.obsFisco.New();
    o->xCampo = "campo" + std::to_string(k);
    o->xTexto = "texto" + std::to_string(k);
  }
  TCFeCancW w(c);
  EXPECT_FALSE(w.GerarXml(false));
  ASSERT_EQ(w.Gerador().ListaDeAlertas().size(), 1u) << Alertas(w);
  EXPECT_NE(Alertas(w).find("Máximo 10"), std::string::npos);
  cfeteste::Xml x(w.Gerador().ArquivoFormatoXML());
  EXPECT_EQ(x.S("count(/CFeCanc/infCFe/infAdic/obsFisco)"), "11");
  EXPECT_EQ(x.S("string(/CFeCanc/infCFe/infAdic/obsFisco[11]/@xCampo)"), "campo11");

  // Ten are fine; a field name too long or missing is reported.
  c.InfAdic.obsFisco.Delete(10);
  EXPECT_TRUE(w.GerarXml(false)) << Alertas(w);
  c.InfAdic.obsFisco.Items(0)->xCampo = std::string(21, 'x');
  c.InfAdic.obsFisco.Items(1)->xCampo = " ";
  EXPECT_FALSE(w.GerarXml(false));
  EXPECT_NE(Alertas(w).find("xCampo(Identificação do Campo) - Tamanho maior"), std::string::npos) << Alertas(w);
  EXPECT_NE(Alertas(w).find("xCampo(Identificação do Campo) - Nenhum valor informado"), std::string::npos);
}

TEST(CFeCanc, LidoDeVoltaEGuardadoSemMudar) {
  TCFeCanc origem;
  PreencherCancelamento(origem);
  origem.infCFe.versao = M(0.08);
  const std::string xml = origem.GerarXML(false);

  TCFeCanc c;
  c.SetXMLString(xml);
  EXPECT_EQ(c.AsXMLString(), xml);
  EXPECT_EQ(c.GerarXML(false), xml);
  EXPECT_EQ(c.infCFe.versao, M(0.08));
  EXPECT_EQ(c.infCFe.ID, kChaveCanc);
  EXPECT_EQ(c.infCFe.chCanc, kChaveVenda);
  EXPECT_EQ(c.infCFe.dEmi(), EncodeDate(2015, 8, 21));
  EXPECT_NEAR(c.infCFe.hEmi(), EncodeTime(15, 30, 0, 0), 1e-9);
  EXPECT_NEAR(c.ide.hEmi(), EncodeTime(14, 5, 9, 0), 1e-9);
  EXPECT_EQ(c.ide.nCFe, 123);
  EXPECT_EQ(c.Emit.EnderEmit.CEP, 1310100);
  EXPECT_EQ(c.Dest.CNPJCPF, "11144477735");
  EXPECT_EQ(c.Total.vCFe, M(9.5));
  ASSERT_EQ(c.InfAdic.obsFisco.Count(), 1);
  EXPECT_EQ(c.InfAdic.obsFisco.Items(0)->xTexto, "xTexto1");

  // The cached text outlives edits until the session is cleared; the
  // configuration and the cancelled key outlive the session.
  c.Total.vCFe = M(1);
  EXPECT_EQ(c.AsXMLString(), xml);
  c.ClearSessao();
  EXPECT_EQ(c.XMLOriginal(), "");
  EXPECT_EQ(c.ide.nCFe, 0);
  EXPECT_EQ(c.Dest.CNPJCPF, "");
  EXPECT_EQ(c.InfAdic.obsFisco.Count(), 0);
  EXPECT_EQ(c.infCFe.chCanc, kChaveVenda);
  EXPECT_EQ(c.ide.numeroCaixa, 7);
  c.Clear();
  EXPECT_EQ(c.infCFe.chCanc, "");
  EXPECT_EQ(c.ide.CNPJ, "");
  EXPECT_EQ(c.infCFe.dEmi(), EncodeDate(2015, 8, 21));  // the cancellation's own moment stays

  // Any text is kept as given, even one the reader makes nothing of.
  c.SetXMLString("<CFeCanc><infCFe");
  EXPECT_EQ(c.AsXMLString(), "<CFeCanc><infCFe");
}

TEST(CFeCanc, DataImpossivelMantemOTextoAnterior) {
  TCFeCanc origem;
  PreencherCancelamento(origem);
  TCFeCanc c;
  c.SetXMLString(origem.GerarXML(false));
  const std::string antes = c.XMLOriginal();
  std::string ruim = antes;
  ruim.replace(ruim.find("<dEmi>20150821"), 14, "<dEmi>20151341");
  EXPECT_THROW(c.SetXMLString(ruim), EConvertError);
  EXPECT_EQ(c.XMLOriginal(), antes);
}

// A cancellation signed as the device returns it, with a CA and key made here.
class CFeCancAssinado : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta_ = fs::temp_directory_path() / ("quorvi-cfecanc-sig-" + std::to_string(getpid()));
    fs::create_directories(pasta_);
    auto r = cfeteste::Executar({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj",
                                 "/CN=SAT de teste", "-days", "2", "-keyout", (pasta_ / "chave.pem").string(),
                                 "-out", (pasta_ / "ca.pem").string()});
    ASSERT_EQ(r.status, 0) << r.saida;
    TCFeCanc c;
    PreencherCancelamento(c);
    c.infCFe.ID = "CFe" + std::string(kChaveCanc);
    std::string xml = c.GerarXML(false);
    const auto fim = xml.rfind("</CFeCanc>");
    ASSERT_NE(fim, std::string::npos);
    xml.insert(fim,
               "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
               "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
               "<SignatureMethod Algorithm=\"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\"/>"
               "<Reference URI=\"#CFe" + std::string(kChaveCanc) + "\"><Transforms>"
               "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
               "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
               "<DigestMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#sha256\"/><DigestValue/></Reference>"
               "</SignedInfo><SignatureValue/><KeyInfo><X509Data/></KeyInfo></Signature>");
    cfeteste::GravarArquivo(pasta_ / "modelo.xml", xml);
    r = cfeteste::Executar({"xmlsec1", "--sign", "--privkey-pem",
                            (pasta_ / "chave.pem").string() + "," + (pasta_ / "ca.pem").string(), "--id-attr:Id",
                            "infCFe", "--output", (pasta_ / "assinado.xml").string(), (pasta_ / "modelo.xml").string()});
    ASSERT_EQ(r.status, 0) << r.saida;
  }
  void TearDown() override { fs::remove_all(pasta_); }

  fs::path pasta_;
};

TEST_F(CFeCancAssinado, LidoGuardadoEVerificado) {
  const fs::path assinado = pasta_ / "assinado.xml";
  const std::string bytes = cfeteste::LerArquivo(assinado);
  TCFeCanc c;
  ASSERT_TRUE(c.LoadFromFile(assinado.string()));
  EXPECT_EQ(c.NomeArquivo, assinado.string());
  EXPECT_EQ(c.infCFe.ID, kChaveCanc);
  EXPECT_EQ(TCFeCancW(c).ObterNomeArquivo(), std::string(kChaveCanc) + "-can-cfe.xml");
  EXPECT_EQ(c.signature.URI, "#CFe" + std::string(kChaveCanc));
  EXPECT_GT(c.signature.SignatureValue.size(), 300u);
  EXPECT_GT(c.signature.X509Certificate.size(), 500u);
  EXPECT_EQ(c.AsXMLString(), bytes);

  const fs::path guardado = pasta_ / "guardado.xml";
  ASSERT_TRUE(c.SaveToFile(guardado.string()));
  EXPECT_EQ(c.NomeArquivo, guardado.string());
  EXPECT_EQ(cfeteste::LerArquivo(guardado), bytes);
  const auto v = cfeteste::Executar({"xmlsec1", "--verify", "--trusted-pem", (pasta_ / "ca.pem").string(),
                                     "--id-attr:Id", "infCFe", guardado.string()});
  EXPECT_EQ(v.status, 0) << v.saida;

  // Written again, a signed model carries its signature.
  cfeteste::Xml x(c.GerarXML(false));
  EXPECT_EQ(x.S("count(/CFeCanc/*[local-name()='Signature'])"), "1");
}

}  // namespace
