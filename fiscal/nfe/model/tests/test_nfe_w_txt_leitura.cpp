// The writer and the reader against each other, and the TXT rendering the writer
// fills beside the XML:
// - every fixture note written, read back into a fresh note and written again
//   gives the same bytes, so whatever the writer puts out the reader takes in;
// - the TXT of a fixture note per layout version matches its golden file (after
//   a deliberate change of the output, QUORVI_GRAVAR_GOLDEN=1 rewrites them).

#include <gtest/gtest.h>

#include <libxml/parser.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "VURuFusoHorario.h"
#include "VURuGerador.h"
#include "VURuLeitor.h"
#include "VURuNFe.h"
#include "VURuNFeR.h"
#include "VURuNFeW.h"
#include "nfe_w_apoio.h"

namespace {

class IdaVoltaNFe : public ::testing::Test {
 protected:
  void SetUp() override {
    modo_ = ObterTimeZoneConfGlobal()->ModoDeteccao();
    ObterTimeZoneConfGlobal()->SetModoDeteccao(tzPCN);
  }
  void TearDown() override { ObterTimeZoneConfGlobal()->SetModoDeteccao(modo_); }

 private:
  TTimeZoneModoDeteccao modo_{};
};

std::string LerNota(TNFe& destino, const std::string& xml) {
  TNFeR r(destino);
  r.Leitor().SetArquivo(xml);
  r.LerXml();
  return XmlDaNota(destino);
}

TEST_F(IdaVoltaNFe, EveryFixtureWrittenReadAndWrittenAgainGivesTheSameBytes) {
  for (const NotaFixture& f : FixturesNFe()) {
    SCOPED_TRACE(f.nome);
    TNFe original;
    f.montar(original);
    const std::string xml = XmlDaNota(original);
    ASSERT_FALSE(xml.empty());
    TNFe lida;
    EXPECT_EQ(LerNota(lida, xml), xml);
  }
}

// A QR code text reads back as it was written, also where the writer splits
// a CDATA section around a "]]>" or writes the text escaped.
TEST_F(IdaVoltaNFe, AQrCodeReadsBackAsWritten) {
  const std::string base(100, 'q');
  const struct {
    std::string qr;
    std::string escrito;  // what the element holds
  } casos[] = {
      {base + "]]>fim", "qq]]]]><![CDATA[>fim]]></qrCode>"},
      {base + "]]>a]]>b", "]]]]><![CDATA[>a]]]]><![CDATA[>b]]>"},
      {"]]>" + base, "<qrCode><![CDATA[]]]]><![CDATA[>qq"},
      {base + "&amp;", "<![CDATA[" + base.substr(0, 10)},
      {"https://q?p=1|2]]>3" + base, "?p=1|2]]&gt;3"},
      {base + "<![CDATA[x", "&lt;![CDATA[x"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.qr);
    TNFe n;
    PreencherNotaBase(n, 65, crtSimplesNacional);
    n.infNFeSupl.qrCode = c.qr;
    const std::string xml = XmlDaNota(n);
    EXPECT_NE(xml.find(c.escrito), std::string::npos) << xml.substr(xml.find("<qrCode>"), 200);
    TNFe lida;
    EXPECT_EQ(LerNota(lida, xml), xml);
    EXPECT_EQ(lida.infNFeSupl.qrCode, c.qr);
  }
}

TEST_F(IdaVoltaNFe, AProcessedNoteKeepsItsProtocolThroughTheRoundTrip) {
  TNFe original;
  PreencherNotaBase(original, 65, crtSimplesNacional);
  original.procNFe.tpAmb = taHomologacao;
  original.procNFe.verAplic = "SP_NFCE_PL_009_V400";
  original.procNFe.chNFe = "35240112345678000195650010000001231000001234";
  original.procNFe.dhRecbto = original.Ide.dEmi;
  original.procNFe.nProt = "135240000000001";
  original.procNFe.digVal = "aGFzaA==";
  original.procNFe.cStat = 100;
  original.procNFe.xMotivo = "Autorizado o uso da NF-e";
  const std::string xml = XmlDaNota(original);
  ASSERT_NE(xml.find("<nfeProc"), std::string::npos);
  TNFe lida;
  EXPECT_EQ(LerNota(lida, xml), xml);
  EXPECT_EQ(lida.procNFe.nProt, "135240000000001");
}

std::string CaminhoTxt(const std::string& nome) {
  return std::string(QUORVI_TEST_DATA_DIR) + "/nfe-txt/" + nome + ".txt";
}

std::string LerArquivo(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A fixture note written with the TXT rendering on, in the layout version given.
std::string TxtDaNota(double versao, std::string* xml = nullptr) {
  TNFe n;
  PreencherNotaBase(n, 55, crtRegimeNormal);
  AdicionarItem(n, "PRATO EXECUTIVO", 32.5);
  RecalcularTotais(n);
  n.infNFe.SetVersao(versao);
  TNFeW w(n);
  w.Opcoes().GerarTXTSimultaneamente = true;
  w.GerarXml();
  if (xml) *xml = w.Gerador().ArquivoFormatoXML();
  return w.Gerador().ArquivoFormatoTXT();
}

TEST_F(IdaVoltaNFe, TxtOfANotePerLayoutVersionMatchesItsGoldenFile) {
  for (const char* versao : {"4.00", "3.10", "2.00", "1.10"}) {
    SCOPED_TRACE(versao);
    const std::string txt = TxtDaNota(std::stod(versao) + 0.0);
    const std::string caminho = CaminhoTxt(std::string("nfe_") + versao);
    if (std::getenv("QUORVI_GRAVAR_GOLDEN")) std::ofstream(caminho, std::ios::binary) << txt;
    ASSERT_FALSE(txt.empty());
    EXPECT_EQ(txt, LerArquivo(caminho));
  }
}

TEST_F(IdaVoltaNFe, TxtRecordsCarryTheValuesOfTheXml) {
  std::string xml;
  const std::string txt = TxtDaNota(4.00, &xml);
  TLeitor l;
  l.SetArquivo(xml);
  ASSERT_FALSE(l.rExtrai(1, "infNFe").empty());
  const std::string id = l.rAtributo("Id", "infNFe").AsString();
  // The document id replaces its placeholder; no placeholder is left anywhere.
  EXPECT_NE(txt.find("A|4.00|" + id + "\r\n"), std::string::npos) << txt;
  EXPECT_EQ(txt.find("\xC2\xA8"), std::string::npos);
  EXPECT_EQ(txt.find('<'), std::string::npos);
  ASSERT_FALSE(l.rExtrai(1, "emit").empty());
  EXPECT_NE(txt.find("C02|" + l.rCampo(tcStr, "CNPJ").AsString() + "\r\n"), std::string::npos);
  ASSERT_FALSE(l.rExtrai(1, "det", "det", 1).empty());
  const std::string cProd = l.rCampo(tcStr, "cProd").AsString();
  EXPECT_NE(txt.find("\r\nI|" + cProd + "|"), std::string::npos);
  EXPECT_NE(txt.find("\r\nH|1|"), std::string::npos);
}

TEST_F(IdaVoltaNFe, WithoutTheOptionOrWithoutALayoutThereIsNoTxt) {
  TNFe n;
  PreencherNotaBase(n, 65, crtSimplesNacional);
  TNFeW w(n);
  w.GerarXml();
  EXPECT_EQ(w.Gerador().ArquivoFormatoTXT(), "");
  // 3.00 has no TXT layout.
  EXPECT_EQ(TxtDaNota(3.00), "");
}

// Well-formed XML, read without entities, DTDs or the network.
bool BemFormado(const std::string& xml) {
  xmlDocPtr d = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "nota.xml", nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  const bool ok = d != nullptr;
  xmlFreeDoc(d);
  return ok;
}

std::string LerRodada3(const std::string& nome) {
  return LerArquivo(std::string(QUORVI_TEST_DATA_DIR) + "/round-3/" + nome);
}

// Notes found by fuzzing: each is refused by the reader with its reason, or by
// the writer with its alert, or read, written, read and written again to the
// same bytes, as well-formed XML whose payments and instalments are those of
// the note read; a note written without an alert is written again without one.
TEST_F(IdaVoltaNFe, NotesFoundByFuzzingAreRefusedOrRoundTripWhole) {
  const struct {
    const char* arquivo;
    const char* recusa;  // nullptr: read
    const char* alerta = nullptr;  // nullptr: written and round-tripped
  } casos[] = {
      {"assinatura-entidades.xml", nullptr},
      {"assinatura-injeta-pagamento-fuzz-crash-10c0825b", nullptr},
      {"assinatura-min-115B", nullptr},
      {"urlchave-entidades.xml", nullptr},
      {"urlchave-injeta-duplicata-fuzz-crash-b431831f", nullptr},
      {"data-ano-0024.xml", nullptr},
      {"data-fuzz-crash-4a809f0c", nullptr},
      {"icmsst60-versao-3.10.xml", nullptr},
      {"cmunfg-2316319716.xml", "Tag <CMUNFG> com conteúdo inválido. 2316319716"},
      {"cep-inteiro-fuzz-crash-cea6e4cd", "Tag <CEP> com conteúdo inválido."},
      // A CST without a group of the layout.
      {"cst-91-desconhecido.xml", nullptr, "CST"},
      {"cst-desconhecido-fuzz-crash-d716bf80", nullptr, "CST"},
      {"xnome-com-barra.xml", nullptr},
      {"quebra-de-linha-fuzz-04ae208f", nullptr},
      {"cean-marcador-fuzz-crash-c3743c50", nullptr},
      {"entidade-dupla-amp-lt.xml", nullptr},
      {"referencia-hex-4E2D.xml", nullptr},
      {"referencia-decimal-201.xml", nullptr},
      {"brancos_controle", nullptr},  // a control character beside a blank: collapsed once
      {"cdata_no_qrcode", nullptr},   // a QR code holding section markers as text
      // A number of 95 characters, most of them bytes that are not UTF-8.
      {"texto-longo-nao-utf8-fuzz-crash-fefc88b0", nullptr, "/nro(Número) - Tamanho maior que o máximo permitido"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.arquivo);
    const std::string entrada = LerRodada3(c.arquivo);
    ASSERT_FALSE(entrada.empty());
    TNFe lida;
    TNFeR r(lida);
    r.Leitor().SetArquivo(entrada);
    if (c.recusa) {
      try {
        r.LerXml();
        ADD_FAILURE() << "lida";
      } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind(c.recusa, 0), 0u) << e.what();
      }
      continue;
    }
    try {
      r.LerXml();
    } catch (const Exception& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    std::string alertas;
    const std::string escrita = XmlDaNota(lida, &alertas);
    if (c.alerta) {
      EXPECT_NE(alertas.find(c.alerta), std::string::npos) << alertas;
      continue;
    }
    if (std::getenv("QUORVI_DUMP")) std::ofstream(std::string("/tmp/r3-") + c.arquivo + ".out", std::ios::binary) << escrita;
    EXPECT_TRUE(BemFormado(escrita)) << escrita;
    TNFe relida;
    TNFeR r2(relida);
    r2.Leitor().SetArquivo(escrita);
    ASSERT_NO_THROW(r2.LerXml());
    std::string alertasDeNovo;
    const std::string reescrita = XmlDaNota(relida, &alertasDeNovo);
    if (std::getenv("QUORVI_DUMP")) std::ofstream(std::string("/tmp/r3-") + c.arquivo + ".out2", std::ios::binary) << reescrita;
    EXPECT_EQ(alertasDeNovo.empty(), alertas.empty()) << alertasDeNovo;
    EXPECT_EQ(reescrita, escrita);
    EXPECT_EQ(relida.infNFeSupl.qrCode, lida.infNFeSupl.qrCode);
    // Nothing a value carried became a payment or an instalment (below 4.00 the
    // writer leaves out a payment group the reader takes).
    if (lida.infNFe.Versao() >= 4.0) {
      EXPECT_EQ(relida.pag.Count(), lida.pag.Count());
      EXPECT_EQ(relida.Cobr.Dup.Count(), lida.Cobr.Dup.Count());
    }
  }
}

// Texts of a supplier's note as other programs write them: every entity and
// character reference is read once, a lone "&" is kept, and what is read is
// written as text that reads and writes back to the same bytes.
TEST_F(IdaVoltaNFe, SupplierTextsAreDecodedOnceAndRewrittenStably) {
  const struct {
    const char* escrito;
    const char* lido;
    const char* reescrito;  // default options: accents removed
  } casos[] = {
      {"D&apos;\xC3\x81VILA", "D'\xC3\x81VILA", "D&#39;AVILA"},
      {"&quot;O REI&quot; DO PASTEL", "\"O REI\" DO PASTEL", "&quot;O REI&quot; DO PASTEL"},
      {"&amp;lt;PROMO&amp;gt;", "&lt;PROMO&gt;", "&amp;lt;PROMO&amp;gt;"},
      {"CAF&#201; &#xC9; &#233;", "CAF\xC3\x89 \xC3\x89 \xC3\xA9", "CAFE E e"},
      {"ARROZ & FEIJAO", "ARROZ & FEIJAO", "ARROZ &amp; FEIJAO"},
      {"A &amp; B &nbsp;", "A & B &nbsp;", "A &amp; B &amp;nbsp;"},
  };
  TNFe base;
  PreencherNotaBase(base, 55, crtSimplesNacional);
  const std::string xml = XmlDaNota(base);
  const std::size_t a = xml.find("<xNome>") + 7;  // the emitter's
  const std::size_t b = xml.find("</xNome>", a);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.escrito);
    const std::string entrada = xml.substr(0, a) + c.escrito + xml.substr(b);
    TNFe lida;
    const std::string escrita = LerNota(lida, entrada);
    EXPECT_EQ(lida.Emit.xNome, c.lido);
    EXPECT_NE(escrita.find(std::string("<xNome>") + c.reescrito + "</xNome>"), std::string::npos) << escrita;
    EXPECT_TRUE(BemFormado(escrita));
    TNFe relida;
    EXPECT_EQ(LerNota(relida, escrita), escrita);
  }
}

// A date before 30 December 1899 keeps its day and time through reads and writes.
TEST_F(IdaVoltaNFe, ADateBeforeEighteenNinetyNineKeepsItsDayAndTime) {
  TNFe lida;
  TNFeR r(lida);
  r.Leitor().SetArquivo(LerRodada3("data-ano-0024.xml"));
  ASSERT_TRUE(r.LerXml());
  int a, m, d, h, n, s, z;
  DecodeDateTime(lida.Ide.dEmi, a, m, d, h, n, s, z);
  EXPECT_EQ((std::vector<int>{a, m, d, h, n}), (std::vector<int>{24, 1, 16, 11, 30}));  // as the file has it
  EXPECT_NE(XmlDaNota(lida).find("<dhEmi>0024-01-16T11:30:00"), std::string::npos);
}

// The transfer with CST 60 below layout 4.00 is read back as the transfer it was
// written as, with the destination's base and value.
TEST_F(IdaVoltaNFe, TheCst60TransferBelowFourKeepsTheDestinationsValues) {
  TNFe lida;
  TNFeR r(lida);
  r.Leitor().SetArquivo(LerRodada3("icmsst60-versao-3.10.xml"));
  ASSERT_TRUE(r.LerXml());
  lida.infNFe.SetVersao(3.10);
  TNFe relida;
  LerNota(relida, XmlDaNota(lida));
  bool achou = false;
  for (int i = 0; i < relida.Det.Count(); ++i) {
    const TICMS& icms = relida.Det[i]->Imposto.ICMS;
    if (icms.CST != cstRep60) continue;
    achou = true;
    EXPECT_EQ(icms.vBCSTDest, Currency::FromRaw(1000000));
    EXPECT_EQ(icms.vICMSSTDest, Currency::FromRaw(120000));
  }
  EXPECT_TRUE(achou);
}

}  // namespace
