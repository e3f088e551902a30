// The service-status and situation-query messages: the requests as the schemas
// want them, and the answers read field by field, including an answer object
// read again and answers that are not what they should be.

#include <gtest/gtest.h>

#include <regex>

#include "VURuConsSitNFe.h"
#include "VURuConsStatServ.h"
#include "VURuMensagensNFe.h"
#include "VURuPlataforma.h"
#include "VURuRetConsSitNFe.h"
#include "VURuRetConsStatServ.h"
#include "amostras_resposta.h"
#include "mensagens_teste.h"

using namespace mensagens_teste;

namespace {

// Validated against the schema as it stands, so it keeps the XML declaration and the schema's
// element order. It has tMed but neither dhRetorno nor xObs, which lets the test see what absent
// fields read as. The refusal test also loads it first, to have known values in the object.
const std::string kRetStatusOk =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
    "versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>107</cStat>"
    "<xMotivo>Serviço em Operação</xMotivo><cUF>35</cUF><dhRecbto>2024-01-15T10:20:30-03:00</dhRecbto>"
    "<tMed>1</tMed></retConsStatServ>";

// A stopped service, as the SOAP body brings it.
const std::string kRetStatusParado =
    "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
    "<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/NFeStatusServico4\">"
    "<retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>1</tpAmb>"
    "<verAplic>SVRS202401</verAplic><cStat>108</cStat><xMotivo>Serviço Paralisado Momentaneamente "
    "(curto prazo)</xMotivo><cUF>43</cUF><dhRecbto>2024-01-15T10:20:30-03:00</dhRecbto>"
    "<dhRetorno>2024-01-15T11:00:00-03:00</dhRetorno><xObs>Manutenção &amp; atualização</xObs>"
    "</retConsStatServ></nfeResultMsg></soap:Body></soap:Envelope>";

// Both xMotivo and grupos go into the text unescaped, so a caller passes XML-ready text. The
// groups must come in schema order (protNFe, then retCancNFe, then procEventoNFe) or the
// validation of the sample fails; an empty string gives an answer with no groups. The outer
// dhRecbto is fixed at 1 February, apart from the January dates of the inner groups, so a date
// taken from the wrong level shows up.
std::string RetSituacao(int cStat, const std::string& xMotivo, const std::string& chave,
                        const std::string& grupos) {
  return "<retConsSitNFe " + std::string(amostras::kNS) +
         " versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>" +
         std::to_string(cStat) + "</cStat><xMotivo>" + xMotivo +
         "</xMotivo><cUF>35</cUF><dhRecbto>2024-02-01T08:00:00-03:00</dhRecbto><chNFe>" + chave +
         "</chNFe>" + grupos + "</retConsSitNFe>";
}

// The status 101, the date 2024-01-16 09:00:05 and the protocol ending in 777 all differ from
// those of the authorisation protocol, so the two groups cannot be confused unnoticed.
std::string RetCanc(const std::string& chave) {
  return "<retCancNFe versao=\"4.00\"><infCanc><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic>"
         "<cStat>101</cStat><xMotivo>Cancelamento de NF-e homologado</xMotivo><cUF>35</cUF><chNFe>" +
         chave + "</chNFe><dhRecbto>2024-01-16T09:00:05-03:00</dhRecbto><nProt>135240000000777</nProt>"
         "</infCanc></retCancNFe>";
}

// The whole name must match: 20 and twelve more digits, such as 20240115102030, and then the
// suffix. The suffix is itself part of the regular expression, so its dot has to arrive escaped.
bool NomeComDataHora(const std::string& nome, const std::string& sufixo) {
  return std::regex_match(nome, std::regex("20[0-9]{12}" + sufixo));
}

// Empty subclasses of one fixture: they only split the tests into two suites, each inheriting the
// set-up of FusoFixo.
class Status : public FusoFixo {};
class Situacao : public FusoFixo {};

}  // namespace

// The comparison is on the exact text, so attribute order, element order and the lack of a
// declaration or line breaks all count.
TEST_F(Status, RequestIsTheSchemasMessage) {
  TConsStatServ c("4.00", std::string(NAME_SPACE), "", true);
  c.tpAmb = taHomologacao;
  c.cUF = 35;
  ASSERT_TRUE(c.GerarXML()) << Alertas(c.Gerador);
  const std::string xml = c.Gerador.ArquivoFormatoXML();
  EXPECT_EQ(xml,
            "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
            "<cUF>35</cUF><xServ>STATUS</xServ></consStatServ>");
  EXPECT_EQ(ValidarContraEsquema(xml, "consStatServ_v4.00.xsd"), "");
  // Written again, the object still gives one request.
  ASSERT_TRUE(c.GerarXML());
  // A second GerarXML has to replace the text in the generator; if it appended, the result would
  // hold two requests and differ from the first.
  EXPECT_EQ(c.Gerador.ArquivoFormatoXML(), xml);
  // This name is built from date and time digits, so only its form can be checked, not its value.
  EXPECT_TRUE(NomeComDataHora(c.ObterNomeArquivo(), "-ped-sta\\.xml")) << c.ObterNomeArquivo();
}

// The first object takes cUF 5 and must pad it to "05".
TEST_F(Status, StateCodeIsTwoDigitsAndOptionalForOtherFamilies) {
  TConsStatServ com("4.00", std::string(NAME_SPACE), "", true);
  com.cUF = 5;
  com.GerarXML();
  EXPECT_EQ(Elemento(com.Gerador.ArquivoFormatoXML(), "cUF"), "05");

  // With the last argument false, cUF stays out of the XML although it is set to 35. The third
  // argument is appended to the root name, giving consStatServCte, and tpAmb, left untouched here,
  // is written as 1.
  TConsStatServ sem("3.00", "xmlns=\"http://www.portalfiscal.inf.br/cte\"", "Cte", false);
  sem.cUF = 35;
  ASSERT_TRUE(sem.GerarXML());
  EXPECT_EQ(sem.Gerador.ArquivoFormatoXML(),
            "<consStatServCte xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"3.00\"><tpAmb>1</tpAmb>"
            "<xServ>STATUS</xServ></consStatServCte>");
}

// Two separate reader objects are used, so a field missing from the second answer cannot be filled
// by the first.
TEST_F(Status, AnswersOfARunningAndOfAStoppedServiceAreRead) {
  EXPECT_EQ(ValidarContraEsquema(kRetStatusOk, "retConsStatServ_v4.00.xsd"), "");

  TRetConsStatServ r;
  r.Leitor.SetArquivo(kRetStatusOk);
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.versao, "4.00");
  EXPECT_EQ(r.tpAmb, taHomologacao);
  EXPECT_EQ(r.verAplic, "SP_NFE_PL009_V4");
  EXPECT_EQ(r.cStat, 107);
  EXPECT_EQ(r.xMotivo, "Serviço em Operação");
  EXPECT_EQ(r.cUF, 35);
  // The expected value is the clock time as written, 10:20:30; the -03:00 offset does not shift it
  // under this fixture.
  EXPECT_DOUBLE_EQ(r.dhRecbto, EncodeDateTime(2024, 1, 15, 10, 20, 30, 0));
  EXPECT_EQ(r.tMed, 1);
  // Elements absent from the answer read as 0 for a date and as empty text for a string.
  EXPECT_EQ(r.dhRetorno, 0);
  EXPECT_EQ(r.xObs, "");

  TRetConsStatServ p;
  // Here the answer group sits inside a SOAP envelope and nfeResultMsg, and the reader has to find
  // it there without the caller unwrapping it.
  p.Leitor.SetArquivo(kRetStatusParado);
  ASSERT_TRUE(p.LerXml());
  EXPECT_EQ(p.tpAmb, taProducao);
  EXPECT_EQ(p.cStat, 108);
  EXPECT_EQ(p.cUF, 43);
  EXPECT_EQ(p.tMed, 0);
  EXPECT_DOUBLE_EQ(p.dhRetorno, EncodeDateTime(2024, 1, 15, 11, 0, 0, 0));
  // The escaped &amp; of the sample comes back as a plain ampersand.
  EXPECT_EQ(p.xObs, "Manutenção & atualização");
}

// One object goes through all four texts, so each check also depends on what the earlier reads
// left behind.
TEST_F(Status, AnswersThatAreNotAnswersAreRefused) {
  TRetConsStatServ r;
  r.Leitor.SetArquivo(kRetStatusOk);
  ASSERT_TRUE(r.LerXml());
  // No answer group: false, and what was read stays.
  r.Leitor.SetArquivo("<retConsSitNFe versao=\"4.00\"><cStat>217</cStat></retConsSitNFe>");
  EXPECT_FALSE(r.LerXml());
  // The refused text carries 217, so 107 shows that nothing was taken from it.
  EXPECT_EQ(r.cStat, 107);
  // A date that is none: false, not a crash.
  r.Leitor.SetArquivo("<retConsStatServ versao=\"4.00\"><cStat>107</cStat><dhRecbto>2024-13-45T99:00:00"
                      "</dhRecbto></retConsStatServ>");
  EXPECT_FALSE(r.LerXml());
  // An unknown environment code reads as production.
  r.Leitor.SetArquivo("<retConsStatServ versao=\"4.00\"><tpAmb>9</tpAmb></retConsStatServ>");
  ASSERT_TRUE(r.LerXml());
  // The first answer had set homologation, so production here is not a leftover of that read.
  EXPECT_EQ(r.tpAmb, taProducao);
}

TEST_F(Status, AnAnswerNeverMakesTheReaderLoadOrExpandAnything) {
  // A declared entity stays the text it is: no file is read, nothing is fetched.
  TRetConsStatServ r;
  // Both references name entities declared in the DOCTYPE, one pointing to a file and one to a
  // network address. Expecting the reference text itself, unchanged, is what shows that neither
  // was resolved; the DOCTYPE must not stop the read either.
  r.Leitor.SetArquivo(
      "<?xml version=\"1.0\"?><!DOCTYPE retConsStatServ [<!ENTITY segredo SYSTEM \"file:///etc/passwd\">"
      "<!ENTITY rede SYSTEM \"http://127.0.0.1:9/x\">]><retConsStatServ versao=\"4.00\"><cStat>107</cStat>"
      "<xMotivo>&segredo;</xMotivo><xObs>&rede;</xObs></retConsStatServ>");
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.xMotivo, "&segredo;");
  EXPECT_EQ(r.xObs, "&rede;");
}

TEST_F(Situacao, RequestIsTheSchemasMessage) {
  TConsSitNFe c;
  c.tpAmb = taHomologacao;
  c.chNFe = Chave();
  c.Versao = "4.00";
  ASSERT_TRUE(c.GerarXML()) << Alertas(c.Gerador);
  const std::string xml = c.Gerador.ArquivoFormatoXML();
  EXPECT_EQ(xml, "<consSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                 "<xServ>CONSULTAR</xServ><chNFe>" + Chave() + "</chNFe></consSitNFe>");
  EXPECT_EQ(ValidarContraEsquema(xml, "consSitNFe_v4.00.xsd"), "");
  // Named after the key instead of the time, so this file name can be compared exactly.
  EXPECT_EQ(c.ObterNomeArquivo(), Chave() + "-ped-sit.xml");
}

TEST_F(Situacao, AKeyWithALetterIsReportedAndWrittenWhole) {
  TConsSitNFe c;
  // Replacing just the last character keeps the key's length, which leaves the letter as the only
  // thing to report.
  c.chNFe = Chave().substr(0, 43) + "X";
  c.Versao = "4.00";
  // False means that alerts were raised, not that writing stopped: the lines below find the bad
  // key and the closing root tag in the text.
  EXPECT_FALSE(c.GerarXML());
  EXPECT_NE(Alertas(c.Gerador).find("chNFe(Chave da NFe) - Conteúdo inválido"), std::string::npos)
      << Alertas(c.Gerador);
  EXPECT_EQ(Elemento(c.Gerador.ArquivoFormatoXML(), "chNFe"), c.chNFe);
  EXPECT_TRUE(c.Gerador.ArquivoFormatoXML().ends_with("</consSitNFe>"));
}

TEST_F(Situacao, AuthorisedCancelledAndUnknownNotes) {
  const std::string chave = Chave();
  const std::string autorizada = RetSituacao(100, "Autorizado o uso da NF-e", chave,
                                             amostras::ProtNFe(chave, "135240000000001"));
  const std::string cancelada =
      RetSituacao(101, "Cancelamento de NF-e homologado", chave,
                  amostras::ProtNFe(chave, "135240000000001") + RetCanc(chave) +
                      amostras::ProcEventoCancelamento(chave, "135240000000777"));
  const std::string desconhecida =
      RetSituacao(217, "Rejeição: NF-e não consta na base de dados da SEFAZ", chave, "");
  // The samples are validated before they are read, so a later failure points to the reader and
  // not to a badly built sample.
  for (const std::string* amostra : {&autorizada, &cancelada, &desconhecida})
    EXPECT_EQ(ValidarContraEsquema(*amostra, "retConsSitNFe_v4.00.xsd"), "");

  TRetConsSitNFe r;
  r.Leitor.SetArquivo(autorizada);
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.versao, "4.00");
  EXPECT_EQ(r.cStat, 100);
  EXPECT_EQ(r.chNfe, chave);
  EXPECT_DOUBLE_EQ(r.dhRecbto, EncodeDateTime(2024, 2, 1, 8, 0, 0, 0));
  EXPECT_EQ(r.protNFe.nProt, "135240000000001");
  EXPECT_EQ(r.protNFe.chNFe, chave);
  EXPECT_EQ(r.protNFe.cStat, 100);
  EXPECT_EQ(r.protNFe.digVal, "c2VtIGFzc2luYXR1cmEgcmVhbCE=");
  EXPECT_DOUBLE_EQ(r.protNFe.dhRecbto, EncodeDateTime(2024, 1, 15, 12, 30, 5, 0));
  // XMLprotNFe must hold the protocol group character for character as it stood in the answer.
  EXPECT_EQ(r.XMLprotNFe, amostras::ProtNFe(chave, "135240000000001"));
  EXPECT_EQ(r.retCancNFe.cStat, 0);
  EXPECT_EQ(r.procEventoNFe.Count(), 0);

  r.Leitor.SetArquivo(cancelada);
  ASSERT_TRUE(r.LerXml());
  // A cancelled note still brings its original authorisation protocol, next to the cancellation's
  // own number ending in 777.
  EXPECT_EQ(r.protNFe.nProt, "135240000000001");
  EXPECT_EQ(r.retCancNFe.cStat, 101);
  EXPECT_EQ(r.retCancNFe.chNFE, chave);
  EXPECT_EQ(r.retCancNFe.nProt, "135240000000777");
  EXPECT_DOUBLE_EQ(r.retCancNFe.dhRecbto, EncodeDateTime(2024, 1, 16, 9, 0, 5, 0));
  ASSERT_EQ(r.procEventoNFe.Count(), 1);
  // The reference points into the list held by r, so its checks come before the next LerXml, which
  // leaves that list empty.
  const TRetEventoNFe& ev = r.procEventoNFe.GetItem(0)->RetEventoNFe;
  EXPECT_EQ(ev.InfEvento.tpEvento, teCancelamento);
  EXPECT_EQ(ev.InfEvento.detEvento.xJust, "Venda desfeita pelo cliente");
  ASSERT_EQ(ev.retEvento.Count(), 1);
  EXPECT_EQ(ev.retEvento.GetItem(0)->RetInfEvento.nProt, "135240000000777");
  EXPECT_TRUE(ev.XML.starts_with("<procEventoNFe"));

  // The same object read again: what the unknown note's answer lacks is not
  // taken from the cancelled one's.
  r.Leitor.SetArquivo(desconhecida);
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.cStat, 217);
  EXPECT_EQ(r.protNFe.nProt, "");
  EXPECT_EQ(r.protNFe.cStat, 0);
  EXPECT_EQ(r.XMLprotNFe, "");
  EXPECT_EQ(r.retCancNFe.cStat, 0);
  EXPECT_EQ(r.retCancNFe.nProt, "");
  EXPECT_EQ(r.procEventoNFe.Count(), 0);
}

TEST_F(Situacao, EveryRegisteredEventIsReadInOrder) {
  const std::string chave = Chave();
  const std::string texto = RetSituacao(
      100, "Autorizado o uso da NF-e", chave,
      amostras::ProtNFe(chave, "135240000000001") + amostras::ProcEventoCCe(chave, 1, "135240000000101") +
          amostras::ProcEventoCCe(chave, 2, "135240000000102") +
          amostras::ProcEventoCCe(chave, 3, "135240000000103"));
  EXPECT_EQ(ValidarContraEsquema(texto, "retConsSitNFe_v4.00.xsd"), "");
  TRetConsSitNFe r;
  r.Leitor.SetArquivo(texto);
  ASSERT_TRUE(r.LerXml());
  ASSERT_EQ(r.procEventoNFe.Count(), 3);
  // Sequence numbers and protocols both rise with the position: for i = 1, nSeqEvento is 2 and the
  // protocol ends in 102. The concatenation adds one digit, so it suits at most nine events.
  for (int i = 0; i < 3; ++i) {
    const TRetEventoNFe& ev = r.procEventoNFe.GetItem(i)->RetEventoNFe;
    EXPECT_EQ(ev.InfEvento.nSeqEvento, i + 1);
    EXPECT_EQ(ev.InfEvento.tpEvento, teCCe);
    ASSERT_EQ(ev.retEvento.Count(), 1);
    EXPECT_EQ(ev.retEvento.GetItem(0)->RetInfEvento.nProt, "13524000000010" + std::to_string(i + 1));
  }
}

TEST_F(Situacao, ASynchronousBatchAnswerCarriesTheNotesProtocol) {
  const std::string chave = Chave();
  const std::string retEnvi =
      "<retEnviNFe " + std::string(amostras::kNS) +
      " versao=\"4.00\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>104</cStat>"
      "<xMotivo>Lote processado</xMotivo><cUF>35</cUF><dhRecbto>2024-01-15T12:30:05-03:00</dhRecbto>" +
      amostras::ProtNFe(chave, "135240000000001") + "</retEnviNFe>";
  EXPECT_EQ(ValidarContraEsquema(retEnvi, "retEnviNFe_v4.00.xsd"), "");
  // The service layer renames the root before it hands the answer over.
  std::string texto = retEnvi;
  // The lengths replaced are those of the searched tags, 11 and 13 characters; the attributes
  // after the opening name stay. The new name is three characters longer, so the closing tag is
  // searched for only after the first replacement.
  texto.replace(texto.find("<retEnviNFe"), 11, "<retConsSitNFe");
  texto.replace(texto.rfind("</retEnviNFe>"), 13, "</retConsSitNFe>");
  TRetConsSitNFe r;
  r.Leitor.SetArquivo(texto);
  ASSERT_TRUE(r.LerXml());
  // The batch's status, 104, and the note's, 100, must stay apart.
  EXPECT_EQ(r.cStat, 104);
  EXPECT_EQ(r.protNFe.cStat, 100);
  EXPECT_EQ(r.protNFe.nProt, "135240000000001");
  EXPECT_EQ(r.chNfe, chave);  // the protocol's, the batch answer naming no key of its own
}

TEST_F(Situacao, AMalformedAnswerGivesNoProtocolAndNoCrash) {
  const std::string chave = Chave();
  struct Caso {
    std::string texto;
    bool lido;
  };
  // The flag is the result expected from LerXml. In the third text nProt is present and only the
  // date is bad, yet the protocol must still come out empty.
  const Caso casos[] = {
      {"<retConsStatServ versao=\"4.00\"><cStat>100</cStat></retConsStatServ>", false},
      {"", false},
      {RetSituacao(100, "x", chave, "<protNFe><infProt><nProt>1</nProt><dhRecbto>ontem</dhRecbto>"
                                    "</infProt></protNFe>"),
       false},
      // Cut short: whatever the reader makes of it, no protocol comes out.
      {"<retConsSitNFe versao=\"4.00\"><cStat>100</cStat><protNFe><infProt><nProt>1", true},
  };
  // Each case gets a new reader, so an empty protocol is the result of that text alone.
  for (const Caso& c : casos) {
    TRetConsSitNFe r;
    r.Leitor.SetArquivo(c.texto);
    EXPECT_EQ(r.LerXml(), c.lido) << c.texto;
    EXPECT_EQ(r.protNFe.nProt, "") << c.texto;
    EXPECT_EQ(r.procEventoNFe.Count(), 0);
  }
}
