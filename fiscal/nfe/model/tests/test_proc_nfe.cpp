// The processed-note builder: joining a signed note to its protocol given whole,
// found in a saved answer or composed from the protocol fields, and refusing to
// report success when there is nothing to join.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "VURuFusoHorario.h"
#include "VURuGerador.h"
#include "VURuPlataforma.h"
#include "VURuProcNFe.h"
#include "VURuXmlTexto.h"
#include "esquema_nfe.h"

namespace {

// The 44-digit key that the fixture note carries in its Id. The protocols built below must hold
// this same key for the builder to match them to the note. Its first two digits are the state,
// here 35, and the offset cases below depend on them.
constexpr const char* kChave = "35240112345678000195650010000000011000000016";

// Reads in binary so that the bytes can be compared exactly with what the builder hands back. A
// file that cannot be opened gives an empty string, not a failure.
std::string LerFixture(const std::string& nome) {
  std::ifstream f(std::string(QUORVI_TEST_DATA_DIR) + "/" + nome, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The infProt here has no Id attribute, while a protocol composed by the builder has one. That
// difference lets a test tell a protocol copied as it stands from one put together out of fields.
std::string Protocolo(const std::string& chave, const std::string& nProt) {
  return "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
         "<chNFe>" + chave + "</chNFe><dhRecbto>2024-01-15T12:30:05-03:00</dhRecbto><nProt>" +
         nProt + "</nProt><digVal>c2VtIGFzc2luYXR1cmEgcmVhbCE=</digVal><cStat>100</cStat>"
         "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>";
}

// Gives each test its own folder holding a copy of the signed note, and fixes the time zone mode
// that the expected offsets rely on. The mode is global to the process, so it is saved before the
// change and put back afterwards; otherwise it would leak into later tests.
class ProcNFe : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test binaries that run at the same time from writing
    // into, or deleting, each other's folder.
    pasta_ = std::filesystem::temp_directory_path() /
             ("procnfe_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(pasta_);
    nota_ = Gravar("nota-nfe.xml", LerFixture("nfce-assinada.xml"));
    // The state table, not the machine's zone: São Paulo is -03:00 in 2024.
    modo_ = ObterTimeZoneConfGlobal()->ModoDeteccao();
    ObterTimeZoneConfGlobal()->SetModoDeteccao(tzPCN);
  }
  void TearDown() override {
    ObterTimeZoneConfGlobal()->SetModoDeteccao(modo_);
    std::filesystem::remove_all(pasta_);
  }
  // The stream is a temporary, so the file is flushed and closed before the path is returned and
  // the builder can open it at once. Writing the same name again replaces the earlier content,
  // which the loops below rely on.
  std::string Gravar(const std::string& nome, const std::string& texto) {
    const std::string caminho = (pasta_ / nome).string();
    std::ofstream(caminho, std::ios::binary) << texto;
    return caminho;
  }
  // The document stays in the builder's generator; GerarXML itself only reports success or
  // failure. After a failed run this is expected to be empty.
  static std::string Saida(const TProcNFe& p) { return p.Gerador().ArquivoFormatoXML(); }
  static std::string Alertas(const TProcNFe& p) { return p.Gerador().ListaDeAlertasTexto(); }

  std::filesystem::path pasta_;
  std::string nota_;
  // The mode found before the test; SetUp overwrites this initial value.
  TTimeZoneModoDeteccao modo_ = tzSistema;
};

}  // namespace

TEST_F(ProcNFe, JoinsTheGivenNoteAndProtocolAndIgnoresTheRest) {
  TProcNFe p;
  p.XML_NFe = LerFixture("nfce-assinada.xml");  // with its XML declaration
  p.XML_prot = Protocolo(kChave, "135240000000001");
  p.Versao = "4.00";
  // Neither path exists and the number belongs to no protocol here, so falling back on any of them
  // would show up as an alert or as a different protocol in the result.
  p.PathNFe = "/nao/existe.xml";
  p.PathRetConsReciNFe = "/nao/existe.xml";
  p.nProt = "999";
  ASSERT_TRUE(p.GerarXML()) << Alertas(p);
  const std::string xml = Saida(p);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" "
                      "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe xmlns=",
                      0),
            0u);
  // Starts at 1 to step over the declaration that opens the output itself.
  EXPECT_EQ(xml.find("<?xml", 1), std::string::npos);  // the note's declaration is dropped
  EXPECT_NE(xml.find("</NFe>" + p.XML_prot + "</nfeProc>"), std::string::npos);
  EXPECT_EQ(ValidarContraEsquema(xml, "procNFe_v4.00.xsd"), "");
  // The oracle does refuse: the note alone is no processed note.
  EXPECT_NE(ValidarContraEsquema(p.XML_NFe, "procNFe_v4.00.xsd"), "");
}

TEST_F(ProcNFe, ComposesTheProtocolFromItsFields) {
  TProcNFe p;
  p.PathNFe = nota_;
  p.Versao = "4.00";
  p.tpAmb = taHomologacao;
  p.verAplic = "SP_NFE_PL009_V4";
  // A date and time without any offset. The -03:00 expected below is added by the builder for São
  // Paulo, and the clock time is not shifted.
  p.dhRecbto = EncodeDateTime(2024, 1, 15, 12, 30, 5, 0);
  p.nProt = "135240000000001";
  p.digVal = "c2VtIGFzc2luYXR1cmEgcmVhbCE=";
  p.cStat = 100;
  p.xMotivo = "Autorizado o uso da NF-e";
  ASSERT_TRUE(p.GerarXML()) << Alertas(p);
  EXPECT_EQ(p.chNFe, kChave);  // taken from the note's Id
  // cMsg was not set, so the numeric field comes out as 0, and the unset xMsg as an empty element.
  EXPECT_EQ(p.XML_prot,
            "<protNFe versao=\"4.00\"><infProt Id=\"ID135240000000001\"><tpAmb>2</tpAmb>"
            "<verAplic>SP_NFE_PL009_V4</verAplic><chNFe>" + std::string(kChave) +
            "</chNFe><dhRecbto>2024-01-15T12:30:05-03:00</dhRecbto><nProt>135240000000001</nProt>"
            "<digVal>c2VtIGFzc2luYXR1cmEgcmVhbCE=</digVal><cStat>100</cStat>"
            "<xMotivo>Autorizado o uso da NF-e</xMotivo><cMsg>0</cMsg><xMsg></xMsg>"
            "</infProt></protNFe>");
  // The builder leaves the text it read from PathNFe in XML_NFe, declaration included, although
  // the declaration does not go into the joined document.
  EXPECT_EQ(p.XML_NFe, LerFixture("nfce-assinada.xml"));
  // cMsg and xMsg are always written; the schema wants a message with them, so
  // validate the document the way the authority sends it, with a message.
  p.cMsg = 200;
  p.xMsg = "Rejeicao & aviso";  // must be encoded, or the archive is not XML
  // The first run filled both texts. Left in place they would count as given and win over the
  // fields, as in the test above, and the new cMsg and xMsg would not reach the protocol.
  p.XML_NFe.clear();
  p.XML_prot.clear();
  ASSERT_TRUE(p.GerarXML()) << Alertas(p);
  EXPECT_NE(p.XML_prot.find("<cMsg>200</cMsg><xMsg>Rejeicao &amp; aviso</xMsg>"), std::string::npos);
  EXPECT_EQ(ValidarContraEsquema(Saida(p), "procNFe_v4.00.xsd"), "");
}

TEST_F(ProcNFe, IdOffsetAndStateOfTheComposedProtocol) {
  struct Caso {
    const char* versao;
    const char* verAplic;
    const char* nProt;
    const char* chave;  // of the note read from file
    const char* id;
    const char* dhRecbto;
  };
  const Caso casos[] = {
      // An nProt that already holds "ID" stays as it is.
      {"4.00", "SP_NFE", "ID135240000000001", kChave, "ID135240000000001",
       "2024-01-15T12:30:05-03:00"},
      // Before 3.10 the time carries no offset.
      {"2.00", "SP_NFE", "135240000000001", kChave, "ID135240000000001", "2024-01-15T12:30:05<"},
      // A virtual contingency authoriser: the note's state (13, Amazonas) counts.
      {"4.00", "SVRS202401", "113240000000001", "13240112345678000195650010000000011000000016",
       "ID113240000000001", "2024-01-15T12:30:05-04:00"},
      // A real authoriser: its own state, whatever the note's.
      {"3.10", "AM3.10", "113240000000001", kChave, "ID113240000000001",
       "2024-01-15T12:30:05-04:00"},
  };
  for (const auto& c : casos) {
    // A minimal note is enough, since the builder needs only a namespaced NFe and the key in its
    // Id. Each round overwrites the same file.
    const std::string nota = Gravar("n.xml", "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
                                             "<infNFe versao=\"4.00\" Id=\"NFe" +
                                                 std::string(c.chave) + "\"></infNFe></NFe>");
    TProcNFe p;
    p.PathNFe = nota;
    p.Versao = c.versao;
    p.verAplic = c.verAplic;
    p.nProt = c.nProt;
    // Every case uses the same clock time, so the cases differ only in the suffix: 12:30:05 gets
    // -03:00 for São Paulo, -04:00 for Amazonas, or nothing for 2.00.
    p.dhRecbto = EncodeDateTime(2024, 1, 15, 12, 30, 5, 0);
    ASSERT_TRUE(p.GerarXML()) << c.verAplic << Alertas(p);
    EXPECT_NE(p.XML_prot.find("<infProt Id=\"" + std::string(c.id) + "\">"), std::string::npos)
        << c.verAplic << " " << p.XML_prot;
    // Matches from the opening tag on. The 2.00 case expects "2024-01-15T12:30:05<", where the
    // final "<" is the start of the closing tag and so proves that no offset follows the seconds.
    EXPECT_NE(p.XML_prot.find("<dhRecbto>" + std::string(c.dhRecbto)), std::string::npos)
        << c.verAplic << " " << p.XML_prot;
    // The outer version follows the record's Versao, even where the note itself says 4.00.
    EXPECT_NE(Saida(p).find("<nfeProc versao=\"" + std::string(c.versao) + "\""), std::string::npos);
  }
}

TEST_F(ProcNFe, TakesThisNotesProtocolFromABatchReceipt) {
  const std::string outra1 = "35240112345678000195650010000000021000000025";
  const std::string outra3 = "35240112345678000195650010000000031000000030";
  // This note's protocol sits between two others, so a builder that simply took the first or the
  // last one would fail.
  const std::string recibo = Gravar(
      "recibo.xml", "<retConsReciNFe versao=\"4.00\"><cStat>104</cStat>" +
                        Protocolo(outra1, "135240000000002") + Protocolo(kChave, "135240000000001") +
                        Protocolo(outra3, "135240000000003") + "</retConsReciNFe>");
  TProcNFe p;
  p.PathNFe = nota_;
  p.PathRetConsReciNFe = recibo;
  p.Versao = "4.00";
  ASSERT_TRUE(p.GerarXML()) << Alertas(p);
  EXPECT_EQ(p.XML_prot, Protocolo(kChave, "135240000000001"));
  // The number was not set beforehand; it is filled from the protocol that matched.
  EXPECT_EQ(p.nProt, "135240000000001");
  EXPECT_TRUE(p.Gerador().ListaDeAlertas().empty());
  EXPECT_EQ(ValidarContraEsquema(Saida(p), "procNFe_v4.00.xsd"), "");

  // A protocol number already in the record does not make another note's
  // protocol this one's.
  TProcNFe q;
  q.PathNFe = nota_;
  q.PathRetConsReciNFe = recibo;
  q.Versao = "4.00";
  // A number that none of the three protocols carries. The match must therefore go by the note's
  // key.
  q.nProt = "135240000000009";
  ASSERT_TRUE(q.GerarXML()) << Alertas(q);
  EXPECT_EQ(q.XML_prot, Protocolo(kChave, "135240000000001"));

  // A receipt without this note: one alert per protocol scanned, nothing written.
  TProcNFe r;
  r.PathNFe = nota_;
  r.PathRetConsReciNFe = Gravar("sem.xml", "<retConsReciNFe>" + Protocolo(outra1, "1") +
                                               Protocolo(outra3, "3") + "</retConsReciNFe>");
  EXPECT_FALSE(r.GerarXML());
  EXPECT_EQ(r.Gerador().ListaDeAlertas().size(), 2u);
  EXPECT_EQ(r.Gerador().ListaDeAlertas().front(),
            "TAG: ID:XR01/PROTOCOLO/NFe(Numero do protocolo) - Nenhum valor informado.");
  EXPECT_EQ(Saida(r), "");
}

TEST_F(ProcNFe, ComposesTheProtocolFromASituationAnswer) {
  const std::string infProt =
      "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
      "<chNFe>" + std::string(kChave) + "</chNFe><dhRecbto>2024-01-15T12:30:05-03:00</dhRecbto>"
      "<nProt>135240000000001</nProt><digVal>c2VtIGFzc2luYXR1cmEgcmVhbCE=</digVal>"
      "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>";
  const std::string infCanc =
      "<retCancNFe versao=\"4.00\"><infCanc><tpAmb>2</tpAmb><dhRecbto>2024-01-15T13:00:00-03:00"
      "</dhRecbto><nProt>135240000000077</nProt></infCanc></retCancNFe>";
  // The answer holds three different times: the query's own (16 January, 09:00), the protocol's
  // (15 January, 12:30:05) and the cancellation's (15 January, 13:00). The one that appears in the
  // result shows which block was used. The cancellation block is present with every status, so it
  // is the outer cStat that decides and not the block's presence.
  const auto resposta = [&](const char* cStat, const char* xMotivo) {
    return "<retConsSitNFe versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
           "<cStat>" + std::string(cStat) + "</cStat><xMotivo>" + xMotivo + "</xMotivo><cUF>35</cUF>"
           "<dhRecbto>2024-01-16T09:00:00-03:00</dhRecbto><chNFe>" + kChave + "</chNFe>" +
           infProt + infCanc + "</retConsSitNFe>";
  };

  TProcNFe p;
  p.PathNFe = nota_;
  p.PathRetConsSitNFe = Gravar("sit.xml", resposta("100", "Autorizado o uso da NF-e"));
  p.Versao = "4.00";
  ASSERT_TRUE(p.GerarXML()) << Alertas(p);
  // Here the values are copied from the answer as text. It has no cMsg, so the element comes out
  // empty, unlike the 0 written when composing from the numeric field.
  EXPECT_EQ(p.XML_prot,
            "<protNFe versao=\"4.00\"><infProt Id=\"ID135240000000001\"><tpAmb>2</tpAmb>"
            "<verAplic>SP_NFE_PL009_V4</verAplic><chNFe>" + std::string(kChave) +
            "</chNFe><dhRecbto>2024-01-15T12:30:05-03:00</dhRecbto><nProt>135240000000001</nProt>"
            "<digVal>c2VtIGFzc2luYXR1cmEgcmVhbCE=</digVal><cStat>100</cStat>"
            "<xMotivo>Autorizado o uso da NF-e</xMotivo><cMsg></cMsg><xMsg></xMsg>"
            "</infProt></protNFe>");

  // A cancelled note: time and number of the cancellation.
  TProcNFe c;
  c.PathNFe = nota_;
  // The blanks around 101 check that the status is still recognised as a cancellation.
  c.PathRetConsSitNFe = Gravar("sit101.xml", resposta(" 101 ", "Cancelamento homologado"));
  c.Versao = "4.00";
  ASSERT_TRUE(c.GerarXML()) << Alertas(c);
  // The Id is built from the cancellation's number too, so it agrees with the nProt element that
  // follows.
  EXPECT_NE(c.XML_prot.find("<infProt Id=\"ID135240000000077\">"), std::string::npos);
  EXPECT_NE(c.XML_prot.find("<dhRecbto>2024-01-15T13:00:00-03:00</dhRecbto>"
                            "<nProt>135240000000077</nProt>"),
            std::string::npos);
  EXPECT_NE(c.XML_prot.find("<cStat> 101 </cStat>"), std::string::npos);  // copied as it stands
}

// A number holding a quote (the fuzzer's answer) stays inside the Id attribute:
// the archived document is still XML, and the number reads back as it came.
TEST_F(ProcNFe, ANumberWithAQuoteCannotCloseTheIdAttribute) {
  // The first number is nothing but a quote. The second mixes a raw quote, an entity already
  // escaped, an apostrophe and a ">", so it also shows whether an entity gets escaped a second
  // time.
  for (const std::string& nprot : {std::string("\""), std::string("13524\"0&amp;1'>")}) {
    SCOPED_TRACE(nprot);
    TProcNFe p;
    p.PathNFe = nota_;
    p.PathRetConsSitNFe = Gravar("sit-aspas.xml", "<retConsSitNFe><cStat>100</cStat><chNFe>" + std::string(kChave) +
                                                      "</chNFe><protNFe><infProt><nProt>" + nprot +
                                                      "</nProt></infProt></protNFe></retConsSitNFe>");
    p.Versao = "4.00";
    p.GerarXML();
    const std::string inicio = "<infProt Id=\"ID";
    const std::size_t i = p.XML_prot.find(inicio);
    ASSERT_NE(i, std::string::npos) << p.XML_prot;
    // Looks for the quote and ">" together, because a bare ">" may belong to the number. If the
    // lone quote were written raw, the text would be ID"">, the search would stop at the second
    // quote, and the extracted value would still hold the first one for the next check to find.
    const std::size_t fim = p.XML_prot.find("\">", i + inicio.size());
    ASSERT_NE(fim, std::string::npos);
    const std::string atributo = p.XML_prot.substr(i + inicio.size(), fim - i - inicio.size());
    EXPECT_EQ(atributo.find('"'), std::string::npos) << atributo;
    // Both sides are decoded before comparing, since the spelling may differ while the number is
    // the same. An entity escaped twice would decode to a different text and fail.
    EXPECT_EQ(RestaurarTextoXml(atributo), RestaurarTextoXml(nprot));
  }
  // The answers the fuzzer found (after its selector bytes).
  for (const char* nome : {"situacao-nprot-com-aspas", "situacao-nprot-aspas-min-87B"}) {
    SCOPED_TRACE(nome);
    std::ifstream f(std::string(QUORVI_TEST_DATA_DIR) + "/round-3/" + nome, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string resposta((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // Without any "<" the search gives npos and the whole string is erased, so the assertion below
    // catches that as well as a file that could not be read.
    resposta.erase(0, resposta.find('<'));
    ASSERT_FALSE(resposta.empty());
    TProcNFe p;
    p.PathNFe = nota_;
    p.PathRetConsSitNFe = Gravar("sit-fuzz.xml", resposta);
    p.Versao = "4.00";
    p.GerarXML();
    const std::size_t i = p.XML_prot.find("<infProt Id=\"ID");
    ASSERT_NE(i, std::string::npos) << p.XML_prot;
    // Within the opening tag exactly two quotes may appear, the pair around the Id. A third would
    // mean that one from the number got through unescaped.
    const std::size_t fim = p.XML_prot.find('>', i);
    EXPECT_EQ(std::count(p.XML_prot.begin() + static_cast<std::ptrdiff_t>(i),
                         p.XML_prot.begin() + static_cast<std::ptrdiff_t>(fim), '"'), 2)
        << p.XML_prot;
  }
  // The record's own number, set by hand, is escaped the same way.
  TProcNFe q;
  q.PathNFe = nota_;
  q.nProt = "1\"2";
  q.chNFe = kChave;
  q.Versao = "4.00";
  q.GerarXML();
  EXPECT_NE(q.XML_prot.find("<infProt Id=\"ID1&quot;2\">"), std::string::npos) << q.XML_prot;
}

TEST_F(ProcNFe, MissingFilesAndNothingToJoinAreAlertsNotSuccess) {
  struct Caso {
    const char* nome;
    // A std::function, because the lambdas below have different types and some of them capture
    // local variables.
    std::function<void(TProcNFe&)> preparar;
    // The complete list in the order raised; an additional alert fails the case as much as a
    // missing one.
    std::vector<std::string> alertas;
  };
  const std::string nota = nota_;
  const std::string semNamespace = Gravar("sem-ns.xml", "<NFe><infNFe Id=\"NFe" + std::string(kChave) +
                                                            "\"/></NFe>");
  const Caso casos[] = {
      {"only the note given",
       [](TProcNFe& p) { p.XML_NFe = LerFixture("nfce-assinada.xml"); },
       {"TAG: ID:XR01/protNFe(Protocolo de autorização) - Nenhum valor informado."}},
      {"only the protocol given",
       [](TProcNFe& p) { p.XML_prot = Protocolo(kChave, "1"); },
       {"TAG: ID:XR01/NFE(NF-e assinada) - Nenhum valor informado."}},
      {"both answers named",
       [&](TProcNFe& p) {
         // All three paths name a file that exists, so the alert comes from naming both answers
         // and not from a file that could not be found. Neither answer is used.
         p.PathNFe = nota;
         p.PathRetConsReciNFe = nota;
         p.PathRetConsSitNFe = nota;
       },
       {"TAG: ID:XR01/protNFe(Protocolo de autorização) - Nenhum valor informado."}},
      {"no note file, nothing to compose",
       [](TProcNFe& p) { p.PathNFe = "/nao/existe.xml"; },
       {"TAG: ID:XR04/NFE(NFE) - Arquivo não encontrado.",
        "TAG: ID:XR01/ID/NFE(Numero da chave da NFe) - Nenhum valor informado.",
        "TAG: ID:XR06/RECIBO/SITUAÇÃO(RECIBO/SITUAÇÃO) - Arquivo não encontrado."}},
      {"no receipt file",
       [&](TProcNFe& p) {
         p.PathNFe = nota;
         p.PathRetConsReciNFe = "/nao/existe.xml";
       },
       {"TAG: ID:XR06/PROTOCOLO(PROTOCOLO) - Arquivo não encontrado."}},
      {"no situation file",
       [&](TProcNFe& p) {
         p.PathNFe = nota;
         p.PathRetConsSitNFe = "/nao/existe.xml";
       },
       {"TAG: ID:XR06/SITUAÇÃO(SITUAÇÃO) - Arquivo não encontrado."}},
      {"a note without a namespaced NFe",
       [&](TProcNFe& p) {
         // The key can still be taken from the Id and the number is set, so no alert concerns the
         // protocol; what is refused is the note, for lack of the namespace.
         p.PathNFe = semNamespace;
         p.nProt = "1";
       },
       {"TAG: ID:XR01/NFE(NF-e assinada) - Nenhum valor informado."}},
  };
  for (const auto& c : casos) {
    TProcNFe p;
    p.Versao = "4.00";
    // Plants a document from an earlier run. Without it the check for empty output would pass even
    // if a failing GerarXML left the generator untouched.
    p.Gerador().SetArquivoFormatoXML("<nfeProc>de antes</nfeProc>");
    c.preparar(p);
    EXPECT_FALSE(p.GerarXML()) << c.nome;
    EXPECT_EQ(p.Gerador().ListaDeAlertas(), c.alertas) << c.nome;
    EXPECT_EQ(Saida(p), "") << c.nome;  // no earlier document left to archive
  }
}
