/*
 * Checks the network settings model TRede in both directions: to XML for the device, from XML back
 * to fields, and to and from a file. Which groups are written depends on the interface, the LAN
 * type and the proxy, so a field can be set and still not appear. The XML for the device keeps the
 * passwords, while the saved file has them masked, and loading such a file needs a model that
 * already holds them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "VURuRede.h"
#include "VURuRedeW.h"
#include "VURuGerador.h"
#include "cfe_apoio.h"

namespace {

namespace fs = std::filesystem;

// Compares field by field with EXPECT, so one run reports all the differences. A field added to
// TRede has to be added here as well, or the round trip test will not notice its loss.
void Comparar(const TRede& a, const TRede& b) {
  EXPECT_EQ(a.tipoInter, b.tipoInter);
  EXPECT_EQ(a.SSID, b.SSID);
  EXPECT_EQ(a.seg, b.seg);
  EXPECT_EQ(a.codigo, b.codigo);
  EXPECT_EQ(a.tipoLan, b.tipoLan);
  EXPECT_EQ(a.lanIP, b.lanIP);
  EXPECT_EQ(a.lanMask, b.lanMask);
  EXPECT_EQ(a.lanGW, b.lanGW);
  EXPECT_EQ(a.lanDNS1, b.lanDNS1);
  EXPECT_EQ(a.lanDNS2, b.lanDNS2);
  EXPECT_EQ(a.usuario, b.usuario);
  EXPECT_EQ(a.senha, b.senha);
  EXPECT_EQ(a.proxy, b.proxy);
  EXPECT_EQ(a.proxy_ip, b.proxy_ip);
  EXPECT_EQ(a.proxy_porta, b.proxy_porta);
  EXPECT_EQ(a.proxy_user, b.proxy_user);
  EXPECT_EQ(a.proxy_senha, b.proxy_senha);
}

// Reading ignores case. An unknown code sets ok to false and returns a default, infETHE or
// lanDHCP, so the caller has to look at ok to tell the default from a real value.
TEST(Rede, CodigosDasTresTabelas) {
  bool ok = true;
  EXPECT_EQ(TipoInterfaceToStr(infWIFI), "WIFI");
  // No security has an empty code, which is why the seg tag is missing from the first Wi-Fi case
  // in the next test.
  EXPECT_EQ(SegSemFioToStr(segNONE), "");
  EXPECT_EQ(SegSemFioToStr(segWPA_ENTERPRISE), "WPAENTERPRISE");
  EXPECT_EQ(TipoLanToStr(lanPPPoE), "PPPoE");
  // A number outside the enumeration gives an empty text and not a read past the end of the table.
  EXPECT_EQ(TipoLanToStr(static_cast<TTipoLan>(9)), "");
  EXPECT_EQ(StrToTipoLan(ok, "ipfix"), lanIPFIX);
  EXPECT_TRUE(ok);
  EXPECT_EQ(StrToSegSemFio(ok, "wpapersonal"), segWPA_PERSONAL);
  EXPECT_EQ(StrToTipoInterface(ok, "FIBRA"), infETHE);
  EXPECT_FALSE(ok);
  EXPECT_EQ(StrToTipoLan(ok, "xyz"), lanDHCP);
  EXPECT_FALSE(ok);
}

TEST(Rede, GruposEscritosConformeInterfaceLanEProxy) {
  {
    // With nothing set the model is a wired DHCP interface without proxy, and just those three
    // tags are written.
    TRede r;
    const std::string xml = r.AsXMLString();
    EXPECT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<config>")) << xml;
    cfeteste::Xml x(xml);
    EXPECT_EQ(x.Filhos("/config"), "tipoInter tipoLan proxy");
    EXPECT_EQ(x.S("string(/config/tipoInter)"), "ETHE");
    EXPECT_EQ(x.S("string(/config/tipoLan)"), "DHCP");
    EXPECT_EQ(x.S("string(/config/proxy)"), "0");
    EXPECT_TRUE(TRedeW(r).GerarXml());
  }
  struct Caso {
    const char* nome;
    // A plain function pointer is enough, as the lambdas below capture nothing.
    void (*preencher)(TRede&);
    const char* filhos;
  } casos[] = {
      {"wifi sem seguranca",
       [](TRede& r) {
         // seg stays at its default, so it is left out while SSID and codigo are written.
         r.tipoInter = infWIFI;
         r.SSID = "Salao";
         r.codigo = "frase secreta";
       },
       "tipoInter SSID codigo tipoLan proxy"},
      {"proxy sem porta",
       [](TRede& r) {
         // proxy_porta is not set, and the tag is left out instead of being written as zero.
         r.proxy = 1;
         r.proxy_ip = "10.0.0.1";
         r.proxy_user = "caixa";
         r.proxy_senha = "s3nha";
       },
       "tipoInter tipoLan proxy proxy_ip proxy_user proxy_senha"},
      {"pppoe",
       [](TRede& r) {
         r.tipoLan = lanPPPoE;
         r.usuario = "loja";
         r.senha = "x";
         r.lanIP = "1.2.3.4";  // not a fixed address: not written
       },
       "tipoInter tipoLan usuario senha proxy"},
  };
  for (const Caso& k : casos) {
    TRede r;
    k.preencher(r);
    cfeteste::Xml x(r.AsXMLString());
    EXPECT_EQ(x.Filhos("/config"), k.filhos) << k.nome;
  }
}

TEST(Rede, IdaEVoltaPeloProprioXml) {
  // Two models are needed because the groups exclude each other: a wired interface does not write
  // SSID, and a fixed address does not write usuario or senha. This one covers the address fields
  // and the proxy port.
  TRede fixo;
  fixo.tipoLan = lanIPFIX;
  fixo.lanIP = "192.168.0.50";
  fixo.lanMask = "255.255.255.0";
  fixo.lanGW = "192.168.0.1";
  fixo.lanDNS1 = "8.8.8.8";
  fixo.lanDNS2 = "1.1.1.1";
  fixo.proxy = 1;
  fixo.proxy_ip = "10.0.0.1";
  fixo.proxy_porta = 3128;

  TRede wifi;
  wifi.tipoInter = infWIFI;
  // The & here and the < and > in codigo must be escaped on writing and decoded on reading, or the
  // text would not come back whole.
  wifi.SSID = "Bar & Cia";
  wifi.seg = segWPA2;
  wifi.codigo = "chave<de>acesso";
  wifi.proxy = 2;
  wifi.proxy_user = "u";
  wifi.proxy_senha = "p";

  for (const TRede* origem : {&fixo, &wifi}) {
    // A new model for each reading: fields not written to the XML keep their defaults, which equal
    // the unset ones in the source.
    TRede lido;
    lido.SetAsXMLString(origem->AsXMLString());
    Comparar(lido, *origem);
  }
}

TEST(Rede, LeituraTolerante) {
  TRede r;
  // Codes in lower case are accepted, absent tags are no error, and a proxy that is not a number
  // reads as 0.
  r.SetAsXMLString("<config><tipoInter>wifi</tipoInter><seg>WEP</seg><tipoLan>ipfix</tipoLan>"
                   "<lanIP>1.2.3.4</lanIP><proxy>x</proxy></config>");
  EXPECT_EQ(r.tipoInter, infWIFI);
  EXPECT_EQ(r.seg, segWEP);
  EXPECT_EQ(r.tipoLan, lanIPFIX);
  EXPECT_EQ(r.lanIP, "1.2.3.4");
  EXPECT_EQ(r.proxy, 0);

  // A text without config leaves the model cleared.
  r.SetAsXMLString("<outro><tipoInter>WIFI</tipoInter></outro>");
  // r still held the Wi-Fi values read above, so matching a new TRede shows that they are reset.
  Comparar(r, TRede());
}

TEST(Rede, ArquivoGuardadoSemSegredos) {
  // The process id keeps test runs at the same time from sharing one file.
  const fs::path arq = fs::temp_directory_path() / ("quorvi-rede-" + std::to_string(getpid()) + ".xml");
  TRede r;
  r.tipoInter = infWIFI;
  r.SSID = "Salao";
  r.seg = segWPA2;
  r.codigo = "fraseWifiSecreta";
  r.tipoLan = lanPPPoE;
  r.usuario = "loja";
  r.senha = "senhaPPPoE";
  r.proxy = 1;
  r.proxy_ip = "10.0.0.1";
  r.proxy_senha = "senhaProxy";

  // What goes to the device keeps them.
  const std::string paraODispositivo = r.AsXMLString();
  for (const char* s : {"fraseWifiSecreta", "senhaPPPoE", "senhaProxy"})
    EXPECT_NE(paraODispositivo.find(s), std::string::npos) << s;

  ASSERT_TRUE(r.SaveToFile(arq.string(), true));
  for (const char* s : {"fraseWifiSecreta", "senhaPPPoE", "senhaProxy"}) {
    // grep returns 1 when it finds nothing and a higher status on an error, such as a file it
    // can't open. Asking for exactly 1 keeps an unreadable file from passing as one without
    // secrets.
    const auto g = cfeteste::Executar({"grep", "-c", s, arq.string()});
    EXPECT_EQ(g.status, 1) << s << ": " << g.saida;
  }
  // The mask is never taken for a password: a model that holds the secrets
  // keeps them and takes the rest from the file...
  TRede lido = r;
  // These two fields are made to differ from the file, so the checks below show that its values
  // were really loaded.
  lido.SSID = "Outra";
  lido.proxy_ip.clear();
  ASSERT_TRUE(lido.LoadFromFile(arq.string()));
  EXPECT_EQ(lido.SSID, "Salao");
  EXPECT_EQ(lido.seg, segWPA2);
  EXPECT_EQ(lido.usuario, "loja");
  EXPECT_EQ(lido.proxy_ip, "10.0.0.1");
  EXPECT_EQ(lido.codigo, "fraseWifiSecreta");
  EXPECT_EQ(lido.senha, "senhaPPPoE");
  EXPECT_EQ(lido.proxy_senha, "senhaProxy");
  // ...and one with nothing to keep refuses the file and stays as it was.
  TRede vazio;
  // A mark to show that the refused load changes no field, not even one that carries no secret.
  vazio.SSID = "Antes";
  try {
    vazio.LoadFromFile(arq.string());
    ADD_FAILURE() << "carregou senhas mascaradas";
  } catch (const std::exception& e) {
    // The message must tell the user that masked values are the reason for the refusal.
    EXPECT_NE(std::string(e.what()).find("mascarado"), std::string::npos) << e.what();
  }
  EXPECT_EQ(vazio.SSID, "Antes");
  EXPECT_TRUE(vazio.codigo.empty());
  // A file without secrets (a wired DHCP interface) loads into any model.
  TRede simples;
  // Overwrites the masked file. An empty password is not replaced by a mask, so this load has
  // nothing to refuse.
  ASSERT_TRUE(simples.SaveToFile(arq.string(), false));
  TRede novo;
  EXPECT_TRUE(novo.LoadFromFile(arq.string()));
  fs::remove(arq);
}

TEST(Rede, MascaraDosSegredos) {
  // The mask has eight characters whatever the length of the value, so abc and w look the same. An
  // empty senha stays empty, repeated tags are each masked, and usuario is left readable.
  EXPECT_EQ(MascararSegredosRede("<config><codigo>abc</codigo><usuario>u</usuario><senha></senha>"
                                 "<proxy_senha>xyz</proxy_senha><proxy_senha>w</proxy_senha></config>"),
            "<config><codigo>********</codigo><usuario>u</usuario><senha></senha>"
            "<proxy_senha>********</proxy_senha><proxy_senha>********</proxy_senha></config>");
  // A text cut before the closing tag is masked up to its end, so a truncated message does not
  // show the password.
  EXPECT_EQ(MascararSegredosRede("<config><senha>cortado"), "<config><senha>********");
}

}  // namespace
