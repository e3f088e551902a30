// The writer's rules that the fixture set does not reach: the key and what it
// changes in the note, the frame's conditions (protocol, dest, pag, QR code,
// signature), version differences, and the item, tax and closing-group cases
// where a wrong condition would write a different document.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "VURuFusoHorario.h"
#include "VURuGerador.h"
#include "VURuNFe.h"
#include "VURuNFeW.h"
#include "VURuPlataforma.h"
#include "esquema_nfe.h"
#include "nfe_w_apoio.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Holds copies of the writer's results, so they stay valid after the writer in Escrever is gone.
struct Saida {
  std::string xml, alertas;
  bool ok = false;
};

// A new writer serves each call, so options and alerts do not carry over from one call to the
// next. The note is taken by reference and is not const because writing changes it (ID, cDV, cEAN,
// cEnq), and several tests check those changes afterwards. The adjustment runs after construction
// and before GerarXml, in time for options to take effect.
Saida Escrever(TNFe& n, const std::function<void(TNFeW&)>& ajustar = {}) {
  TNFeW w(n);
  if (ajustar) ajustar(w);
  Saida s;
  s.ok = w.GerarXml();
  s.xml = w.Gerador().ArquivoFormatoXML();
  s.alertas = w.Gerador().ListaDeAlertasTexto();
  return s;
}

// Fixes the time zone source for the tests, so that expected texts can contain -03:00 whatever the
// machine's zone is. The mode found at the start is restored after each test, because it is shared
// by the whole process.
class EscritaNFe : public ::testing::Test {
 protected:
  void SetUp() override {
    modo_ = ObterTimeZoneConfGlobal()->ModoDeteccao();
    ObterTimeZoneConfGlobal()->SetModoDeteccao(tzPCN);
  }
  void TearDown() override { ObterTimeZoneConfGlobal()->SetModoDeteccao(modo_); }
  TTimeZoneModoDeteccao modo_{};
};

// ---------------------------------------------------------------------------
// Frame

TEST_F(EscritaNFe, ChaveDefineIdCodigoNumericoEDigito) {
  // The key is the single source of three other values. Counting from 0, its positions 35 to 42
  // hold cNF and position 43 the check digit; the test compares them with both the note's fields
  // and the written elements.
  TNFe n;
  PreencherNotaBase(n, 65, crtSimplesNacional);
  n.Ide.cNF = 0;  // drawn by the key builder
  TNFeW w(n);
  w.GerarXml();
  const std::string chave = w.ChaveNFe();
  // Must be fatal: the lines below index position 43 and cut substrings out of the key.
  ASSERT_EQ(chave.size(), 44u);
  EXPECT_EQ(n.infNFe.ID, "NFe" + chave);
  EXPECT_EQ(n.Ide.cDV, chave[43] - '0');
  // Converting to a number drops leading zeros, while the cNF element checked below keeps the full
  // eight digits.
  EXPECT_EQ(n.Ide.cNF, std::stoi(chave.substr(35, 8)));
  EXPECT_NE(n.Ide.cNF, 0);
  const std::string& xml = w.Gerador().ArquivoFormatoXML();
  EXPECT_THAT(xml, HasSubstr("<cNF>" + chave.substr(35, 8) + "</cNF>"));
  EXPECT_THAT(xml, HasSubstr("<cDV>" + chave.substr(43, 1) + "</cDV>"));
  EXPECT_THAT(xml, HasSubstr("Id=\"NFe" + chave + "\""));
  EXPECT_EQ(w.ObterNomeArquivo(), chave + "-nfe.xml");
  EXPECT_EQ(w.Versao(), "4.00");
  EXPECT_TRUE(w.Usar_tcDe4());
}

TEST_F(EscritaNFe, CadaExecucaoRecomecaSemMisturar) {
  TNFe n;
  PreencherNotaBase(n, 65, crtSimplesNacional);
  // A four-digit NCM is enough for an alert without stopping the writer. That makes a leftover
  // visible: if the second run did not clear the list, it would hold two alerts instead of one.
  n.Det.Items(0)->Prod.NCM = "1234";  // one alert
  TNFeW w(n);
  EXPECT_FALSE(w.GerarXml());
  const std::string primeira = w.Gerador().ArquivoFormatoXML();
  // This run starts from a note the first one has already changed, and must still give the same
  // text.
  EXPECT_FALSE(w.GerarXml());
  EXPECT_EQ(w.Gerador().ArquivoFormatoXML(), primeira);
  EXPECT_EQ(w.Gerador().ListaDeAlertas().size(), 1u);
}

TEST_F(EscritaNFe, ProtocoloEnvolveANotaComTextosDoFiscoEscapados) {
  TNFe n;
  PreencherNotaBase(n, 65, crtSimplesNacional);
  // Without protocol data the root element is NFe itself; the fields filled below bring in the
  // nfeProc wrapper.
  EXPECT_THAT(Escrever(n).xml, ::testing::StartsWith("<NFe xmlns="));

  TProcNFe& p = n.procNFe;
  p.tpAmb = taHomologacao;
  p.verAplic = "SP_NFCE <beta>";
  p.chNFe = "35240112345678000195650010000001231123456780";
  // Given without a zone; the -03:00 in the expected text comes from the state table chosen in
  // SetUp.
  p.dhRecbto = EncodeDateTime(2024, 1, 15, 12, 30, 5, 0);
  p.nProt = "135240000000001";
  p.digVal = "c2VtIGFzc2luYXR1cmEgcmVhbCE=";
  p.cStat = 100;
  // The characters & and < in texts from the tax authority would break the XML if copied raw, so
  // verAplic, xMotivo and xMsg each carry some.
  p.xMotivo = "Autorizado o uso da NF-e & <cia>";
  p.cMsg = 200;
  p.xMsg = "Consulte A&B";
  const Saida s = Escrever(n);
  EXPECT_THAT(s.xml, ::testing::StartsWith(
                         "<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe xmlns="));
  EXPECT_THAT(s.xml, ::testing::EndsWith(
                         "</NFe><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb>"
                         "<verAplic>SP_NFCE &lt;beta&gt;</verAplic>"
                         "<chNFe>35240112345678000195650010000001231123456780</chNFe>"
                         "<dhRecbto>2024-01-15T12:30:05-03:00</dhRecbto><nProt>135240000000001</nProt>"
                         "<digVal>c2VtIGFzc2luYXR1cmEgcmVhbCE=</digVal><cStat>100</cStat>"
                         "<xMotivo>Autorizado o uso da NF-e &amp; &lt;cia&gt;</xMotivo>"
                         "<cMsg>200</cMsg><xMsg>Consulte A&amp;B</xMsg></infProt></protNFe></nfeProc>"));
  // The wrapped document has a schema of its own, different from the one for the bare note.
  EXPECT_EQ(ValidarContraEsquema(s.xml, "procNFe_v4.00.xsd"), "");
}

TEST_F(EscritaNFe, DestDaNFCeSoComCompradorIdentificado) {
  // The base note for model 65 names no buyer, so dest is left out. Model 55 writes the group even
  // then, and a CPF is enough to bring it back for model 65. The same note is changed step by
  // step, so the order of the steps matters.
  TNFe n;
  PreencherNotaBase(n, 65, crtSimplesNacional);
  EXPECT_THAT(Escrever(n).xml, Not(HasSubstr("<dest>")));
  n.Ide.modelo = 55;
  EXPECT_THAT(Escrever(n).xml, HasSubstr("<dest>"));
  n.Ide.modelo = 65;
  n.Dest.CNPJCPF = "12345678909";
  EXPECT_THAT(Escrever(n).xml, HasSubstr("<dest><CPF>12345678909</CPF>"));
}

TEST_F(EscritaNFe, GrupoPagPorVersaoEModelo) {
  struct Caso {
    double versao;
    int modelo;
    int gruposPag;
    bool detPag;
  };
  // In 3.10 a model 65 note writes one pag per payment, so two payments give two groups, while
  // model 55 writes none. In 4.00 both models write a single pag with the payments as detPag
  // inside it. In 2.00 there is no payment group.
  const Caso casos[] = {{3.10, 65, 2, false}, {3.10, 55, 0, false}, {4.00, 55, 1, true},
                        {4.00, 65, 1, true},  {2.00, 65, 0, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.versao) + " modelo " + std::to_string(c.modelo));
    TNFe n;
    PreencherNotaBase(n, 65, crtSimplesNacional);
    // The note is filled as model 65 and switched afterwards, so the payment at Items(0) exists in
    // every case and only the writer's own condition can leave it out.
    n.Ide.modelo = c.modelo;
    n.infNFe.SetVersao(c.versao);
    n.pag.Items(0)->vPag = M(10);
    n.pag.New()->vPag = M(15);
    const std::string xml = Escrever(n).xml;
    int grupos = 0;
    // The search text includes the closing bracket and so does not count detPag.
    for (std::size_t p = xml.find("<pag>"); p != std::string::npos; p = xml.find("<pag>", p + 1)) ++grupos;
    EXPECT_EQ(grupos, c.gruposPag);
    EXPECT_EQ(xml.find("<detPag>") != std::string::npos, c.detPag);
    EXPECT_THAT(xml, Not(HasSubstr("<vTroco>")));
  }
}

TEST_F(EscritaNFe, QrCodeEmCDATAsalvoComParametroP) {
  TNFe n;
  PreencherNotaBase(n, 65, crtSimplesNacional);
  // The base note's QR code is of the kind written as it stands, without CDATA. The text of 150
  // letters below lacks the parameter and gets wrapped.
  const std::string comP = n.infNFeSupl.qrCode;
  EXPECT_THAT(Escrever(n).xml, HasSubstr("<qrCode>" + comP + "</qrCode>"));

  n.infNFeSupl.qrCode = std::string(150, 'a');
  EXPECT_THAT(Escrever(n).xml, HasSubstr("<qrCode><![CDATA[" + std::string(150, 'a') + "]]></qrCode>"));

  // 589 characters and the 12 of the wrapper pass the maximum of 600.
  n.infNFeSupl.qrCode = std::string(589, 'b');
  const Saida s = Escrever(n);
  EXPECT_THAT(s.alertas, HasSubstr("ID:ZX02/qrCode"));
  EXPECT_THAT(s.alertas, HasSubstr("Tamanho maior que o máximo permitido"));

  // An empty qrCode drops the whole infNFeSupl group, not just its own element.
  n.infNFeSupl.qrCode.clear();
  EXPECT_THAT(Escrever(n).xml, Not(HasSubstr("infNFeSupl")));
}

TEST_F(EscritaNFe, AssinaturaConformeAOpcao) {
  TNFe n;
  PreencherNotaBase(n, 65, crtSimplesNacional);
  // Tells whether a signature element was written under the given option. The calls share one
  // note, so each result also depends on the signature fields cleared before it.
  auto com = [&](TVURuTagAssinatura opcao) {
    return Escrever(n, [&](TNFeW& w) { w.Opcoes().GerarTagAssinatura = opcao; }).xml.find("<Signature") !=
           std::string::npos;
  };
  EXPECT_TRUE(com(taSomenteSeAssinada));
  EXPECT_FALSE(com(taNunca));
  // A signed note must not get a second, blank signature block under this option.
  EXPECT_FALSE(com(taSomenteParaNaoAssinada));
  // Being signed takes digest, signature value and certificate together: with the certificate gone
  // the group disappears under taSomenteSeAssinada, while taSempre writes it regardless.
  n.signature().X509Certificate.clear();  // one of the three missing
  EXPECT_FALSE(com(taSomenteSeAssinada));
  EXPECT_TRUE(com(taSempre));
  n.signature().DigestValue.clear();
  n.signature().SignatureValue.clear();
  EXPECT_TRUE(com(taSomenteParaNaoAssinada));
  // The signature must refer to the same identifier that was written on infNFe, prefixed with a
  // number sign.
  EXPECT_EQ(n.signature().URI, "#" + n.infNFe.ID);
}

// Signing writes the note, signs it, then writes it again with infNFeSupl and
// the signature: the second run keeps the first one's infNFe and must give what
// a whole run gives, alerts included, in every frame.
TEST_F(EscritaNFe, ReescritaAposInfNFeIgualAEscritaInteira) {
  // alertaAntes: an alert inside infNFe, which the second run keeps without
  // writing it again; duasVezes: the second run repeated on the same writer;
  // txt: both runs also write the TXT; textoTrocado: the writer's text replaced
  // between the runs, so the kept infNFe is gone and the note is written whole.
  struct Caso {
    const char* nome;
    bool protocolo, identar, qrLongo, txtAntes, alertaAntes = false, duasVezes = false, txt = false,
        textoTrocado = false;
  };
  // The rows combining an alert inside infNFe with an overlong QR code produce alerts both before
  // and after the point where the second run resumes, so a lost, repeated or reordered alert shows
  // up in the comparison. Fields left out of a row are false.
  const Caso casos[] = {
      {"NFC-e", false, false, false, false},
      {"com protocolo", true, false, false, false},
      {"identada", false, true, false, false},
      {"QR longo demais", false, false, true, false},
      {"depois de uma escrita com TXT", false, false, false, true},
      {"alerta no infNFe, duas vezes", false, false, true, false, true, true},
      {"alerta no infNFe, identada, duas vezes", true, true, false, false, true, true},
      {"com TXT, alerta no infNFe, duas vezes", false, false, true, false, true, true, true},
      {"texto do escritor trocado entre as escritas", false, false, false, false, true, false, false, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TNFe n;
    PreencherNotaBase(n, 65, crtSimplesNacional);
    if (c.protocolo) {
      n.procNFe.nProt = "135240000000001";
      n.procNFe.cStat = 100;
    }
    // The issuer's name lies inside infNFe, so its alert comes from the part that the second run
    // does not write again.
    if (c.alertaAntes) n.Emit.xNome.clear();
    // A separate copy is needed because the note's own signature is cleared below and put back
    // between the runs.
    const TSignature assinatura = [&] {
      TSignature s;
      s.Assign(n.signature());
      return s;
    }();
    const TinfNFeSupl supl = n.infNFeSupl;
    // From here to the first GerarXml the note looks as it does before signing: no signature and
    // no QR code group.
    n.signature().Clear();
    n.infNFeSupl.qrCode.clear();
    n.infNFeSupl.urlChave.clear();

    TNFeW w(n);
    w.Gerador().Opcoes().IdentarXML = c.identar;
    w.Opcoes().GerarTXTSimultaneamente = c.txtAntes || c.txt;
    w.GerarXml();
    // For the row with txtAntes the TXT is switched off here, so the second run must cope with a
    // first one that had written more than the XML. With txt it stays on for both.
    w.Opcoes().GerarTXTSimultaneamente = c.txt;
    // Longer than the kept text: only knowing it was replaced tells.
    if (c.textoTrocado) w.Gerador().SetArquivoFormatoXML(std::string(20000, 'x'));
    // Restoring the signature and the QR code changes only what follows infNFe, which is what
    // allows the first run's text to be kept.
    n.signature().Assign(assinatura);
    n.infNFeSupl = supl;
    // With the 12 characters of the CDATA wrapper this makes 612, above the maximum of 600.
    if (c.qrLongo) n.infNFeSupl.qrCode = std::string(600, 'b');
    bool ok = w.GerarXmlAposInfNFe();
    // Repeating the call must replace the earlier closing part and its alerts, not append to them.
    if (c.duasVezes) ok = w.GerarXmlAposInfNFe();
    const std::string xml = w.Gerador().ArquivoFormatoXML();
    const std::string alertas = w.Gerador().ListaDeAlertasTexto();

    std::string txtInteiro;
    // The reference result is a whole run by a new writer on the same note, including whatever the
    // earlier runs changed in it, with the same indentation and TXT settings. Text, alerts and
    // return value must all agree.
    const Saida inteira = Escrever(n, [&](TNFeW& x) {
      x.Gerador().Opcoes().IdentarXML = c.identar;
      x.Opcoes().GerarTXTSimultaneamente = c.txt;
    });
    EXPECT_EQ(xml, inteira.xml);
    EXPECT_EQ(alertas, inteira.alertas);
    EXPECT_EQ(ok, inteira.ok);
    EXPECT_THAT(xml, HasSubstr("<infNFeSupl>"));
    EXPECT_THAT(xml, HasSubstr("<SignatureValue>"));
    if (c.qrLongo) {
      EXPECT_THAT(alertas, HasSubstr("ID:ZX02/qrCode"));
    }
    if (c.alertaAntes) {
      EXPECT_THAT(alertas, HasSubstr("xNome"));
    }
    // Saida carries no TXT, so the reference for it needs a writer of its own.
    if (c.txt) {
      TNFeW x(n);
      x.Gerador().Opcoes().IdentarXML = c.identar;
      x.Opcoes().GerarTXTSimultaneamente = true;
      x.GerarXml();
      EXPECT_FALSE(w.Gerador().ArquivoFormatoTXT().empty());
      EXPECT_EQ(w.Gerador().ArquivoFormatoTXT(), x.Gerador().ArquivoFormatoTXT());
    }
  }
}

// ---------------------------------------------------------------------------
// Head

TEST_F(EscritaNFe, Versao200EscreveDatasSimplesEReferenciasAposMunicipio) {
  // The same note is written under two versions. In 3.10 date and time go together with the zone,
  // and NFref comes after verProc. In 2.00 the dates stand alone, the exit time comes from the
  // separate field hSaiEnt, and NFref directly follows cMunFG.
  TNFe n;
  PreencherNotaBase(n, 55, crtRegimeNormal);
  n.Ide.dSaiEnt = EncodeDateTime(2024, 1, 16, 8, 15, 0, 0);
  n.Ide.hSaiEnt = EncodeTime(8, 15, 0, 0);
  n.Ide.NFref.New()->refNFe = "35240112345678000195550010000001231123456781";
  n.infNFe.SetVersao(3.10);
  std::string xml = Escrever(n).xml;
  EXPECT_THAT(xml, HasSubstr("<dhEmi>2024-01-15T12:30:00-03:00</dhEmi><dhSaiEnt>2024-01-16T08:15:00-03:00"));
  EXPECT_LT(xml.find("<verProc>"), xml.find("<NFref>"));

  n.infNFe.SetVersao(2.00);
  xml = Escrever(n).xml;
  EXPECT_THAT(xml, HasSubstr("<dEmi>2024-01-15</dEmi><dSaiEnt>2024-01-16</dSaiEnt><hSaiEnt>08:15:00</hSaiEnt>"));
  EXPECT_THAT(xml, HasSubstr("<cMunFG>3550308</cMunFG><NFref><refNFe>"));
  EXPECT_THAT(xml, Not(HasSubstr("<indIEDest>")));
  // Version 2.00 has no indIEDest element, but the note's field still holds a definite value after
  // writing.
  EXPECT_EQ(n.Dest.indIEDest, inContribuinte);
}

TEST_F(EscritaNFe, NomeDoDestinatarioPorAmbienteEModelo) {
  // A missing name has three outcomes. Model 55 outside the test environment writes an empty
  // element and an alert; in homologação a fixed text takes its place; model 65 omits the element,
  // since a buyer there may be identified by CPF alone.
  TNFe n;
  PreencherNotaBase(n, 55, crtRegimeNormal);
  n.Dest.xNome.clear();
  Saida s = Escrever(n);
  EXPECT_THAT(s.xml, HasSubstr("<xNome/><enderDest>"));
  EXPECT_THAT(s.alertas, HasSubstr("ID:E04/xNome(Razão Social ou Nome) - Nenhum valor informado"));

  n.Ide.tpAmb = taHomologacao;
  EXPECT_THAT(Escrever(n).xml,
              HasSubstr("<xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome>"));

  TNFe c;
  PreencherNotaBase(c, 65, crtSimplesNacional);
  c.Dest.CNPJCPF = "12345678909";
  EXPECT_THAT(Escrever(c).xml, HasSubstr("<dest><CPF>12345678909</CPF><indIEDest>"));
}

TEST_F(EscritaNFe, DestinatarioEstrangeiroEEnderecoExterior) {
  // A country other than Brazil switches the written address to the fixed municipality 9999999,
  // EXTERIOR and EX, and the recipient gets an idEstrangeiro, empty here because no document is
  // given. The postal code is still written as filled in.
  TNFe n;
  PreencherNotaBase(n, 55, crtRegimeNormal);
  n.Dest.EnderDest.cPais = 1600;
  n.Dest.EnderDest.xPais = "CHINA";
  const std::string xml = Escrever(n).xml;
  EXPECT_THAT(xml, HasSubstr("<dest><idEstrangeiro/><xNome>"));
  EXPECT_THAT(xml, HasSubstr("<cMun>9999999</cMun><xMun>EXTERIOR</xMun><UF>EX</UF><CEP>01001000</CEP>"
                             "<cPais>1600</cPais><xPais>CHINA</xPais>"));
  // Unlike cEAN or cEnq, whose defaults are stored back in the note, these replacements exist in
  // the output alone.
  EXPECT_EQ(n.Dest.EnderDest.UF, "SP");  // the note itself is not changed
}

TEST_F(EscritaNFe, InscricoesEstaduaisEListaAutXML) {
  TNFe n;
  PreencherNotaBase(n, 55, crtRegimeNormal);
  n.Emit.IE = "ISENTO";
  n.Dest.indIEDest = inContribuinte;
  n.Dest.IE = "110.042.490.114";
  // Eleven entries are one above the maximum. The writer reports this but does not cut the list,
  // so eleven groups are still expected.
  for (int k = 0; k < 11; ++k) n.autXML.New()->CNPJCPF = "11222333000181";
  const Saida s = Escrever(n);
  EXPECT_THAT(s.xml, HasSubstr("<IE>ISENTO</IE><CRT>3</CRT>"));
  EXPECT_THAT(s.xml, HasSubstr("<indIEDest>1</indIEDest><IE>110042490114</IE>"));
  int autXML = 0;
  for (std::size_t p = s.xml.find("<autXML>"); p != std::string::npos; p = s.xml.find("<autXML>", p + 1)) ++autXML;
  EXPECT_EQ(autXML, 11);
  EXPECT_THAT(s.alertas,
              HasSubstr("ID:G50/autXML() - Número de ocorrências maior que o máximo permitido - Máximo 10."));
}

// ---------------------------------------------------------------------------
// Items

TEST_F(EscritaNFe, SemGTINDesde400) {
  // From 4.00 an empty barcode becomes SEM GTIN in the XML and in the note; in 3.10 the element
  // stays empty and the note is left alone.
  TNFe n;
  PreencherNotaBase(n, 65, crtSimplesNacional);
  std::string xml = Escrever(n).xml;
  EXPECT_THAT(xml, HasSubstr("<cEAN>SEM GTIN</cEAN>"));
  EXPECT_THAT(xml, HasSubstr("<cEANTrib>SEM GTIN</cEANTrib>"));
  EXPECT_EQ(n.Det.Items(0)->Prod.cEAN, "SEM GTIN");

  // A new note is needed: the first one now holds SEM GTIN and would no longer show what happens
  // to an empty code.
  TNFe v;
  PreencherNotaBase(v, 65, crtSimplesNacional);
  v.infNFe.SetVersao(3.10);
  xml = Escrever(v).xml;
  EXPECT_THAT(xml, HasSubstr("<cEAN/>"));
  EXPECT_EQ(v.Det.Items(0)->Prod.cEAN, "");
}

TEST_F(EscritaNFe, RegrasDoProduto) {
  TNFe n;
  PreencherNotaBase(n, 65, crtSimplesNacional);
  n.Ide.tpAmb = taHomologacao;
  // A second item shows that the homologação text replaces the description of the first item
  // alone. It also carries the invalid NCM, which is written as given along with its alert.
  AdicionarItem(n, "CAFE EXPRESSO", 1.5);
  n.Det.Items(1)->Prod.NCM = "2101";
  n.Det.Items(1)->Prod.med.New()->cProdANVISA = "1234567890123";
  // One med group is allowed per product, so the second entry raises the occurrence alert; its
  // ISENTO value is still written.
  n.Det.Items(1)->Prod.med.New()->cProdANVISA = "ISENTO";
  const Saida s = Escrever(n);
  EXPECT_THAT(s.xml, HasSubstr("<xProd>NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xProd>"));
  EXPECT_THAT(s.xml, HasSubstr("<xProd>CAFE EXPRESSO</xProd><NCM>2101</NCM>"));
  EXPECT_THAT(s.xml, HasSubstr("<vUnCom>1.5000000000</vUnCom>"));
  EXPECT_THAT(s.alertas, HasSubstr("ID:I05/NCM(Código NCM) - Conteúdo inválido"));
  EXPECT_THAT(s.xml, HasSubstr("<cProdANVISA>ISENTO</cProdANVISA>"));
  EXPECT_THAT(s.alertas, HasSubstr("ID:K01/med(Numero do item) - Número de ocorrências maior que o máximo "
                                   "permitido - Máximo 1"));

  // The decimals of the unit price depend on the version: 1.5 is written with ten in 4.00 and with
  // four in 1.10.
  n.infNFe.SetVersao(1.10);
  EXPECT_THAT(Escrever(n).xml, HasSubstr("<vUnCom>1.5000</vUnCom>"));
}

// ---------------------------------------------------------------------------
// ICMS

struct CasoICMS {
  // One ICMS case: the preparation receives both the tax group and the writer, so it can set
  // options or reach other parts of the note before the writing.
  const char* nome;
  double versao;
  TVURuCRT crt;
  std::function<void(TICMS&, TNFeW&)> preparar;
  std::string esperado;  // the whole ICMS group
};

// Deriving from EscritaNFe reuses its time zone setup; the interface adds just the parameter.
class EscritaICMS : public EscritaNFe, public ::testing::WithParamInterface<CasoICMS> {};

TEST_P(EscritaICMS, GrupoEscrito) {
  const CasoICMS& c = GetParam();
  TNFe n;
  PreencherNotaBase(n, 55, c.crt);
  n.infNFe.SetVersao(c.versao);
  TICMS& i = n.Det.Items(0)->Imposto.ICMS;
  // Wipes what the base note filled in, so the expected text depends on nothing but the defaults
  // and the case's own settings.
  i = TICMS();
  TNFeW w(n);
  c.preparar(i, w);
  w.GerarXml();
  const std::string& xml = w.Gerador().ArquivoFormatoXML();
  // The closing brackets keep these searches from stopping at inner groups such as ICMS00.
  const std::size_t a = xml.find("<ICMS>"), b = xml.find("</ICMS>");
  ASSERT_NE(a, std::string::npos);
  // The 7 is the length of the closing tag, which the compared text includes. Comparing the whole
  // group also catches an element that should not be there.
  EXPECT_EQ(xml.substr(a, b + 7 - a), c.esperado);
}

// The regime decides whether CSOSN or CST counts, even when both are set. Optional parts differ by
// group: a lone vFCP in ICMS90 is written by itself, while in ICMS20 it brings vBCFCP and pFCP
// along as zeros. In ICMS10 a filled UFST makes pRedBC appear, and 33.3333 is written there as
// 33.33. Version 3.00 writes rates with two decimals instead of four, and its exemption fields
// appear in ICMS70 but not in ICMS20.
const CasoICMS kCasosICMS[] = {
    {"SimplesIgnoraCST", 4.00, crtSimplesNacional,
     [](TICMS& i, TNFeW&) { i.CSOSN = csosn102; i.CST = cst00; i.vBC = M(10); },
     "<ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>"},
    {"NormalIgnoraCSOSN", 4.00, crtRegimeNormal,
     [](TICMS& i, TNFeW&) { i.CSOSN = csosn102; i.CST = cst00; i.modBC = dbiValorOperacao; i.vBC = M(10); },
     "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>10.00</vBC><pICMS>0.0000</pICMS>"
     "<vICMS>0.00</vICMS></ICMS00></ICMS>"},
    {"CST41NoGrupo40", 4.00, crtRegimeNormal, [](TICMS& i, TNFeW&) { i.CST = cst41; },
     "<ICMS><ICMS40><orig>0</orig><CST>41</CST></ICMS40></ICMS>"},
    {"Repasse60Em310NoGrupo60", 3.10, crtRegimeNormal, [](TICMS& i, TNFeW&) { i.CST = cstRep60; },
     "<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>0.00</vBCSTRet><vICMSSTRet>0.00</vICMSSTRet>"
     "<vBCSTDest>0.00</vBCSTDest><vICMSSTDest>0.00</vICMSSTDest></ICMS60></ICMS>"},
    {"ICMS60ZeradoSemForcar", 4.00, crtRegimeNormal, [](TICMS& i, TNFeW&) { i.CST = cst60; },
     "<ICMS><ICMS60><orig>0</orig><CST>60</CST></ICMS60></ICMS>"},
    {"ICMS60ZeradoForcado", 4.00, crtRegimeNormal,
     [](TICMS& i, TNFeW& w) { i.CST = cst60; w.Opcoes().ForcarGerarTagRejeicao938 = fgtSempre; },
     "<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>0.00</vBCSTRet><pST>0.0000</pST>"
     "<vICMSSubstituto>0.00</vICMSSubstituto><vICMSSTRet>0.00</vICMSSTRet></ICMS60></ICMS>"},
    {"ForcarSoProducaoNaoForcaHomologacao", 4.00, crtRegimeNormal,
     [](TICMS& i, TNFeW& w) {
       i.CST = cst60;
       // This option forces the zero amounts of ICMS60 in production alone. The note is in
       // homologação, so the result must equal the unforced case, whereas fgtSempre writes them.
       w.Opcoes().ForcarGerarTagRejeicao938 = fgtSomenteProducao;
       w.NFe().Ide.tpAmb = taHomologacao;
     },
     "<ICMS><ICMS60><orig>0</orig><CST>60</CST></ICMS60></ICMS>"},
    {"ICMS10SemPartilhaSemReducao", 4.00, crtRegimeNormal,
     [](TICMS& i, TNFeW&) { i.CST = cst10; i.pRedBC = M(33.3333); },
     "<ICMS><ICMS10><orig>0</orig><CST>10</CST><modBC>0</modBC><vBC>0.00</vBC><pICMS>0.0000</pICMS>"
     "<vICMS>0.00</vICMS><modBCST>0</modBCST><vBCST>0.00</vBCST><pICMSST>0.0000</pICMSST>"
     "<vICMSST>0.00</vICMSST></ICMS10></ICMS>"},
    {"ICMS10ComPartilha", 4.00, crtRegimeNormal,
     [](TICMS& i, TNFeW&) { i.CST = cst10; i.pRedBC = M(33.3333); i.UFST = "SP"; i.vFCPST = M(1); },
     "<ICMS><ICMS10><orig>0</orig><CST>10</CST><modBC>0</modBC><vBC>0.00</vBC><pRedBC>33.33</pRedBC>"
     "<pICMS>0.0000</pICMS><vICMS>0.00</vICMS><modBCST>0</modBCST><vBCST>0.00</vBCST>"
     "<pICMSST>0.0000</pICMSST><vICMSST>0.00</vICMSST><vBCFCPST>0.00</vBCFCPST><pFCPST>0.0000</pFCPST>"
     "<vFCPST>1.00</vFCPST><pBCOp>0.0000</pBCOp><UFST>SP</UFST></ICMS10></ICMS>"},
    {"ICMS90FCPOpcionalPorElemento", 4.00, crtRegimeNormal,
     [](TICMS& i, TNFeW&) { i.CST = cst90; i.vFCP = M(5); },
     "<ICMS><ICMS90><orig>0</orig><CST>90</CST><vFCP>5.00</vFCP></ICMS90></ICMS>"},
    {"ICMS20FCPObrigatorio", 4.00, crtRegimeNormal,
     [](TICMS& i, TNFeW&) { i.CST = cst20; i.vFCP = M(5); },
     "<ICMS><ICMS20><orig>0</orig><CST>20</CST><modBC>0</modBC><pRedBC>0.0000</pRedBC><vBC>0.00</vBC>"
     "<pICMS>0.0000</pICMS><vICMS>0.00</vICMS><vBCFCP>0.00</vBCFCP><pFCP>0.0000</pFCP><vFCP>5.00</vFCP>"
     "</ICMS20></ICMS>"},
    {"ICMS51SemModalidade", 4.00, crtRegimeNormal,
     [](TICMS& i, TNFeW&) { i.CST = cst51; i.modBC = dbiNenhum; },
     "<ICMS><ICMS51><orig>0</orig><CST>51</CST><pRedBC>0.0000</pRedBC><vBC>0.00</vBC><pICMS>0.0000</pICMS>"
     "<vICMSOp>0.00</vICMSOp><pDif>0.0000</pDif><vICMSDif>0.00</vICMSDif><vICMS>0.00</vICMS></ICMS51></ICMS>"},
    {"ICMS70DesoneracaoDesde300", 3.00, crtRegimeNormal,
     [](TICMS& i, TNFeW&) { i.CST = cst70; i.vICMSDeson = M(2); i.motDesICMS = mdiOutros; },
     "<ICMS><ICMS70><orig>0</orig><CST>70</CST><modBC>0</modBC><pRedBC>0.00</pRedBC><vBC>0.00</vBC>"
     "<pICMS>0.00</pICMS><vICMS>0.00</vICMS><modBCST>0</modBCST><vBCST>0.00</vBCST><pICMSST>0.00</pICMSST>"
     "<vICMSST>0.00</vICMSST><vICMSDeson>2.00</vICMSDeson><motDesICMS>9</motDesICMS></ICMS70></ICMS>"},
    {"ICMS20SemDesoneracaoEm300", 3.00, crtRegimeNormal,
     [](TICMS& i, TNFeW&) { i.CST = cst20; i.vICMSDeson = M(2); i.motDesICMS = mdiOutros; },
     "<ICMS><ICMS20><orig>0</orig><CST>20</CST><modBC>0</modBC><pRedBC>0.00</pRedBC><vBC>0.00</vBC>"
     "<pICMS>0.00</pICMS><vICMS>0.00</vICMS></ICMS20></ICMS>"},
};

// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Casos, EscritaICMS, ::testing::ValuesIn(kCasosICMS),
                         [](const auto& info) { return std::string(info.param.nome); });

// ---------------------------------------------------------------------------
// Item taxes

TEST_F(EscritaNFe, IPIEnquadramentoPadraoENaoTributado) {
  // An empty cEnq gets the default 999, which is also stored in the note, but just when the group
  // is really written.
  TNFe n;
  PreencherNotaBase(n, 55, crtRegimeNormal);
  n.Det.Items(0)->Imposto.IPI.CST = ipi53;
  std::string xml = Escrever(n).xml;
  EXPECT_THAT(xml, HasSubstr("<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>"));
  EXPECT_EQ(n.Det.Items(0)->Imposto.IPI.cEnq, "999");

  // Clearing is necessary because the first run stored 999; without it the check that a skipped
  // group leaves the field empty would prove nothing.
  n.Det.Items(0)->Imposto.IPI.cEnq.clear();
  xml = Escrever(n, [](TNFeW& w) { w.Opcoes().GerarTagIPIparaNaoTributado = false; }).xml;
  EXPECT_THAT(xml, Not(HasSubstr("<IPI>")));
  EXPECT_EQ(n.Det.Items(0)->Imposto.IPI.cEnq, "");

  // For model 65 the IPI group is omitted even with the option at its default.
  n.Ide.modelo = 65;
  EXPECT_THAT(Escrever(n).xml, Not(HasSubstr("<IPI>")));
}

TEST_F(EscritaNFe, IPIComAliquotaEQuantidadeAvisaEUsaQuantidade) {
  TNFe n;
  PreencherNotaBase(n, 55, crtRegimeNormal);
  TIPI& ipi = n.Det.Items(0)->Imposto.IPI;
  ipi.CST = ipi50;
  // Both ways of computing are filled and agree: 5% of 10 is 0.50, and 2 units at 0.25 are 0.50.
  // What is tested is therefore the choice of form: the quantity form is written and the clash
  // reported.
  ipi.vBC = M(10);
  ipi.pIPI = M(5);
  ipi.qUnid = M(2);
  ipi.vUnid = M(0.25);
  ipi.vIPI = M(0.5);
  const Saida s = Escrever(n);
  EXPECT_THAT(s.xml, HasSubstr("<IPITrib><CST>50</CST><qUnid>2.0000</qUnid><vUnid>0.2500</vUnid>"
                               "<vIPI>0.50</vIPI></IPITrib>"));
  EXPECT_THAT(s.alertas, HasSubstr("ID:O07/IPITrib(IPI Tributável) - As TAG <vBC> e <pIPI> não podem"));
}

TEST_F(EscritaNFe, ImpostoDeImportacaoPelaCFOP) {
  TNFe n;
  PreencherNotaBase(n, 55, crtRegimeNormal);
  EXPECT_THAT(Escrever(n).xml, Not(HasSubstr("<II>")));
  // The CFOP alone triggers the import tax group: with 3102 it is written although its four
  // amounts are zero.
  n.Det.Items(0)->Prod.CFOP = "3102";
  EXPECT_THAT(Escrever(n).xml,
              HasSubstr("<II><vBC>0.00</vBC><vDespAdu>0.00</vDespAdu><vII>0.00</vII><vIOF>0.00</vIOF></II>"));
}

TEST_F(EscritaNFe, PISDaNFCeSoComValoresOuSituacaoSemTributo) {
  struct Caso {
    TVURuCstPis cst;
    std::string esperado;
  };
  // With no amounts filled in, CST 01 writes nothing on a model 65 note. CST 07 needs no amounts
  // and is written as PISNT, and 99 is written with zeros.
  const Caso casos[] = {
      {pis01, ""},
      {pis07, "<PIS><PISNT><CST>07</CST></PISNT></PIS>"},
      {pis99, "<PIS><PISOutr><CST>99</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISOutr></PIS>"},
  };
  for (const Caso& c : casos) {
    TNFe n;
    PreencherNotaBase(n, 65, crtSimplesNacional);
    n.Det.Items(0)->Imposto.PIS.CST = c.cst;
    const std::string xml = Escrever(n).xml;
    const std::size_t a = xml.find("<PIS>");
    // A missing group counts as an empty string, so the first case compares cleanly. The 6 is the
    // length of the closing tag.
    EXPECT_EQ(a == std::string::npos ? "" : xml.substr(a, xml.find("</PIS>") + 6 - a), c.esperado);
  }
}

TEST_F(EscritaNFe, PISSTComDuasFormasEscreveAsDuas) {
  TNFe n;
  PreencherNotaBase(n, 55, crtRegimeNormal);
  TPISST& p = n.Det.Items(0)->Imposto.PISST;
  // Rate and quantity forms are both filled. Instead of choosing one, as for IPI, the writer emits
  // two PISST groups with the same vPIS and adds an alert.
  p.vBc = M(10);
  p.pPis = M(1.65);
  p.qBCProd = M(2);
  p.vAliqProd = M(0.1);
  p.vPIS = M(0.2);
  const Saida s = Escrever(n);
  EXPECT_THAT(s.xml, HasSubstr("<PISST><vBC>10.00</vBC><pPIS>1.6500</pPIS><vPIS>0.20</vPIS></PISST>"
                               "<PISST><qBCProd>2.0000</qBCProd><vAliqProd>0.1000</vAliqProd><vPIS>0.20</vPIS>"
                               "</PISST>"));
  EXPECT_THAT(s.alertas, HasSubstr("ID:R01/PISST"));
}

TEST_F(EscritaNFe, ItemDeServicoEPartilhaInterestadual) {
  TNFe n;
  PreencherNotaBase(n, 55, crtRegimeNormal);
  n.infNFe.SetVersao(3.10);
  TImposto& im = n.Det.Items(0)->Imposto;
  // IPI is set on a service item because the versions differ here: 3.10 writes it before ISSQN,
  // 2.00 leaves it out. In both, ISSQN takes the place of ICMS.
  im.IPI.CST = ipi53;
  im.ISSQN.cSitTrib = ISSQNcSitTribNORMAL;
  im.ISSQN.cListServ = "14.01";
  im.ISSQN.cMunFG = 3550308;
  // The two rates keep different widths, two decimals for pICMSInter and four for pICMSInterPart.
  im.ICMSUFDest.pICMSInter = M(12);
  im.ICMSUFDest.pICMSInterPart = M(100);
  std::string xml = Escrever(n).xml;
  EXPECT_THAT(xml, HasSubstr("<imposto><IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI><ISSQN>"));
  EXPECT_THAT(xml, Not(HasSubstr("<ICMS>")));
  EXPECT_THAT(xml, HasSubstr("<cListServ>14.01</cListServ><indISS>1</indISS>"));
  EXPECT_THAT(xml, HasSubstr("<pICMSInter>12.00</pICMSInter><pICMSInterPart>100.0000</pICMSInterPart>"));

  n.infNFe.SetVersao(2.00);
  im.ISSQN.cListServ = "1401";
  xml = Escrever(n).xml;
  EXPECT_THAT(xml, HasSubstr("<imposto><ISSQN>"));
  EXPECT_THAT(xml, HasSubstr("<cSitTrib>N</cSitTrib></ISSQN>"));

  // From 3.10 a service-list code alone makes a service item; not in 3.00.
  im.ISSQN.cSitTrib = ISSQNcSitTribVazio;
  n.infNFe.SetVersao(3.00);
  EXPECT_THAT(Escrever(n).xml, HasSubstr("<ICMS>"));
  n.infNFe.SetVersao(3.10);
  EXPECT_THAT(Escrever(n).xml, Not(HasSubstr("<ICMS>")));
}

// ---------------------------------------------------------------------------
// Totals, transport, billing, payments and closing groups

TEST_F(EscritaNFe, TransporteMinimoEInscricaoDoTransportador) {
  // Freight mode 9 is written even when nothing else about transport is known. A registration
  // alone opens the transporta group: ISENTO stays as it is, and 12.345.678-9 is reduced to its
  // digits.
  TNFe n;
  PreencherNotaBase(n, 55, crtRegimeNormal);
  EXPECT_THAT(Escrever(n).xml, HasSubstr("<transp><modFrete>9</modFrete></transp>"));
  n.Transp.Transporta.IE = "ISENTO";
  EXPECT_THAT(Escrever(n).xml, HasSubstr("<transporta><IE>ISENTO</IE></transporta>"));
  n.Transp.Transporta.IE = "12.345.678-9";
  EXPECT_THAT(Escrever(n).xml, HasSubstr("<transporta><IE>123456789</IE></transporta>"));
}

TEST_F(EscritaNFe, CobrancaFaturaEDuplicatas) {
  TNFe n;
  PreencherNotaBase(n, 55, crtRegimeNormal);
  // Instalments without number or due date still get both elements, empty, plus an alert for the
  // number. They do not bring in the fat group, which depends on its own fields.
  n.Cobr.Dup.New()->vDup = M(10);
  n.Cobr.Dup.New()->vDup = M(15);
  Saida s = Escrever(n);
  EXPECT_THAT(s.xml, HasSubstr("<cobr><dup><nDup/><dVenc/><vDup>10.00</vDup></dup><dup>"));
  EXPECT_THAT(s.xml, Not(HasSubstr("<fat>")));
  EXPECT_THAT(s.alertas, HasSubstr("ID:Y08/nDup(Número da duplicata) - Nenhum valor informado"));

  // The instalments are removed so that the following texts show the invoice group by itself. One
  // filled field is enough to open it, and CamposFatObrigatorios decides whether its zero amounts
  // are written.
  n.Cobr.Dup.Clear();
  n.Cobr.Fat.nFat = "1";
  EXPECT_THAT(Escrever(n).xml,
              HasSubstr("<fat><nFat>1</nFat><vOrig>0.00</vOrig><vDesc>0.00</vDesc><vLiq>0.00</vLiq></fat>"));
  s = Escrever(n, [](TNFeW& w) { w.Opcoes().CamposFatObrigatorios = false; });
  EXPECT_THAT(s.xml, HasSubstr("<cobr><fat><nFat>1</nFat></fat></cobr>"));
}

TEST_F(EscritaNFe, CartaoSoParaPagamentoComCartao) {
  TNFe n;
  PreencherNotaBase(n, 65, crtSimplesNacional);
  // The integration type is set on both payments, so the payment form is what decides on the card
  // group, not the presence of that value.
  n.pag.Items(0)->tpIntegra = tiPagNaoIntegrado;  // cash: never a card group
  TpagCollectionItem* c = n.pag.New();
  c->tPag = fpCartaoCredito;
  c->vPag = M(5);
  c->tpIntegra = tiPagNaoIntegrado;
  const std::string xml = Escrever(n).xml;
  EXPECT_THAT(xml, HasSubstr("<detPag><tPag>01</tPag><vPag>25.00</vPag></detPag>"));
  EXPECT_THAT(xml, HasSubstr("<detPag><tPag>03</tPag><vPag>5.00</vPag><card><tpIntegra>2</tpIntegra></card>"));
}

TEST_F(EscritaNFe, ObservacaoComCampoLongoEAspas) {
  TNFe n;
  PreencherNotaBase(n, 65, crtSimplesNacional);
  TobsContCollectionItem* o = n.InfAdic.obsCont.New();
  // This name has 28 characters, over the permitted length. The writer reports it and still writes
  // it uncut.
  o->xCampo = "Campo de nome muito comprido";
  o->xTexto = "valor";
  TobsContCollectionItem* q = n.InfAdic.obsCont.New();
  q->xCampo = "Mesa \"VIP\"";
  q->xTexto = "12";
  const Saida s = Escrever(n);
  EXPECT_THAT(s.xml, HasSubstr("<obsCont xCampo=\"Campo de nome muito comprido\"><xTexto>valor</xTexto>"));
  EXPECT_THAT(s.alertas, HasSubstr("ID:ZO5/xCampo(Identificação do Campo) - Tamanho maior que o máximo permitido"));
  // A quote in the field name must not end the attribute early.
  EXPECT_THAT(s.xml, HasSubstr("<obsCont xCampo=\"Mesa &quot;VIP&quot;\">"));
}

TEST_F(EscritaNFe, ResponsavelTecnicoComCSRT) {
  TNFe n;
  PreencherNotaBase(n, 65, crtSimplesNacional);
  n.infRespTec.CNPJ = "11222333000181";
  n.infRespTec.xContato = "Suporte";
  n.infRespTec.email = "suporte@quorvi.com.br";
  n.infRespTec.fone = "1133334444";
  // An identifier without its CSRT is of no use for a hash, so neither element may appear.
  std::string xml = Escrever(n, [](TNFeW& w) { w.IdCSRT = 1; }).xml;
  EXPECT_THAT(xml, Not(HasSubstr("<idCSRT>")));
  xml = Escrever(n, [](TNFeW& w) {
          w.IdCSRT = 1;
          w.CSRT = "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO";
        }).xml;
  // The position is used in a subtraction further down, hence the fatal check before it.
  const std::size_t h = xml.find("<hashCSRT>");
  EXPECT_THAT(xml, HasSubstr("<idCSRT>01</idCSRT><hashCSRT>"));
  ASSERT_NE(h, std::string::npos);
  // The 10 is the length of the opening tag, so this measures the hash text itself. The next check
  // makes sure that the CSRT goes into the hash but never into the document.
  EXPECT_EQ(xml.find("</hashCSRT>") - h - 10, 28u);
  EXPECT_THAT(xml, Not(HasSubstr("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO")));
}

TEST_F(EscritaNFe, TotalDeServicosSoComValores) {
  TNFe n;
  PreencherNotaBase(n, 55, crtRegimeNormal);
  // A date of competence alone must not open the services total; once vServ has an amount, the
  // group appears and the date is written with it.
  n.Total.ISSQNtot.dCompet = EncodeDate(2024, 1, 15);
  EXPECT_THAT(Escrever(n).xml, Not(HasSubstr("<ISSQNtot>")));
  n.Total.ISSQNtot.vServ = M(10);
  EXPECT_THAT(Escrever(n).xml, HasSubstr("<ISSQNtot><vServ>10.00</vServ><dCompet>2024-01-15</dCompet>"));
}

}  // namespace
