// The asynchronous batch: the receipt answer, the receipt query and its answer
// with one protocol per note.

#include <gtest/gtest.h>

#include "VURuConsReciDFe.h"
#include "VURuMensagensNFe.h"
#include "VURuRetConsReciDFe.h"
#include "VURuRetEnvNFe.h"
#include "amostras_resposta.h"
#include "mensagens_teste.h"

using namespace mensagens_teste;

namespace {

// Builds the answer to a receipt query; resto is placed unescaped after the date, and holds the
// protocols or nothing.
std::string RetConsReci(int cStat, const std::string& xMotivo, const std::string& resto) {
  return "<retConsReciNFe " + std::string(amostras::kNS) +
         " versao=\"4.00\"><tpAmb>1</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><nRec>351000012345678</nRec>"
         "<cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" + xMotivo +
         "</xMotivo><cUF>35</cUF><dhRecbto>2024-01-15T12:30:05-03:00</dhRecbto>" + resto + "</retConsReciNFe>";
}

class Recibo : public FusoFixo {};

}  // namespace

TEST_F(Recibo, ABatchReceiptIsRead) {
  const std::string recebido =
      "<retEnviNFe " + std::string(amostras::kNS) +
      " versao=\"4.00\"><tpAmb>1</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>103</cStat>"
      "<xMotivo>Lote recebido com sucesso</xMotivo><cUF>35</cUF><dhRecbto>2024-01-15T12:30:00-03:00</dhRecbto>"
      "<infRec><nRec>351000012345678</nRec><tMed>2</tMed></infRec></retEnviNFe>";
  // A refused batch has no infRec group, so there is no receipt number to query later.
  const std::string recusado =
      "<retEnviNFe " + std::string(amostras::kNS) +
      " versao=\"4.00\"><tpAmb>1</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>225</cStat>"
      "<xMotivo>Rejeição: Falha no Schema XML do lote de NFe</xMotivo><cUF>35</cUF>"
      "<dhRecbto>2024-01-15T12:30:00-03:00</dhRecbto></retEnviNFe>";
  EXPECT_EQ(ValidarContraEsquema(recebido, "retEnviNFe_v4.00.xsd"), "");
  EXPECT_EQ(ValidarContraEsquema(recusado, "retEnviNFe_v4.00.xsd"), "");

  TretEnvNFe r;
  r.Leitor.SetArquivo(recebido);
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.versao, "4.00");
  EXPECT_EQ(r.tpAmb, taProducao);
  EXPECT_EQ(r.cStat, 103);
  EXPECT_EQ(r.cUF, 35);
  EXPECT_EQ(r.infRec.nRec, "351000012345678");
  EXPECT_EQ(r.infRec.tMed, 2);
  // In the text dhRecbto stands beside infRec, not inside it, yet the reader stores it in infRec
  // together with the receipt number.
  EXPECT_DOUBLE_EQ(r.infRec.dhRecbto, EncodeDateTime(2024, 1, 15, 12, 30, 0, 0));

  // The same reader is used again, so the empty nRec below also shows that the earlier receipt
  // number does not survive a new read. The refusal still reads as true; cStat tells the outcome.
  r.Leitor.SetArquivo(recusado);
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.cStat, 225);
  EXPECT_EQ(r.xMotivo, "Rejeição: Falha no Schema XML do lote de NFe");
  EXPECT_EQ(r.infRec.nRec, "");

  // The first text has the root of another answer; the second has the right root but a date with
  // month 13 and hour 25, which makes the whole read fail.
  for (const std::string& texto :
       {std::string("<retConsReciNFe><cStat>104</cStat></retConsReciNFe>"),
        std::string("<retEnviNFe versao=\"4.00\"><dhRecbto>15/13/2024 25:00:00</dhRecbto></retEnviNFe>")}) {
    TretEnvNFe ruim;
    ruim.Leitor.SetArquivo(texto);
    EXPECT_FALSE(ruim.LerXml()) << texto;
  }
}

TEST_F(Recibo, TheQueryIsTheSchemasMessage) {
  // The last argument completes the message name: with "NFe" the root written is consReciNFe.
  TConsReciDFe c("4.00", std::string(NAME_SPACE), "NFe");
  c.tpAmb = taProducao;
  c.nRec = "351000012345678";
  ASSERT_TRUE(c.GerarXML()) << Alertas(c.Gerador);
  const std::string xml = c.Gerador.ArquivoFormatoXML();
  // Compared as a whole, so the order of the elements and the absence of any space between them
  // are fixed as well.
  EXPECT_EQ(xml, "<consReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>1</tpAmb>"
                 "<nRec>351000012345678</nRec></consReciNFe>");
  EXPECT_EQ(ValidarContraEsquema(xml, "consReciNFe_v4.00.xsd"), "");
  // The receipt number itself names the file.
  EXPECT_EQ(c.ObterNomeArquivo(), "351000012345678-ped-rec.xml");

  // This receipt number has 14 digits, one fewer than the 15 of the valid one above.
  TConsReciDFe curto("4.00", std::string(NAME_SPACE), "NFe");
  curto.nRec = "35100001234567";
  EXPECT_FALSE(curto.GerarXML());
  EXPECT_NE(Alertas(curto.Gerador).find("nRec(Numero do recibo) - Tamanho menor que o mínimo permitido "
                                        "[35100001234567]"),
            std::string::npos)
      << Alertas(curto.Gerador);
  // The short number is reported but still written as given, neither padded nor dropped.
  EXPECT_EQ(Elemento(curto.Gerador.ArquivoFormatoXML(), "nRec"), "35100001234567");
}

TEST_F(Recibo, AProcessedBatchGivesOneProtocolPerNote) {
  // Called with just the key and the protocol number, the sample gives an authorised note, with
  // cStat 100 as checked below; the second note overrides that with a refusal and has no protocol
  // number.
  const std::string p1 = amostras::ProtNFe(Chave(55, 1, 1), "135240000000001");
  const std::string p2 = amostras::ProtNFe(Chave(55, 1, 2), "", 539,
                                           "Rejeição: Duplicidade de NF-e com diferença na Chave de Acesso");
  const std::string p3 = amostras::ProtNFe(Chave(55, 1, 3), "135240000000003");
  const std::string processado = RetConsReci(104, "Lote processado", p1 + p2 + p3);
  const std::string emProcessamento = RetConsReci(105, "Lote em processamento", "");
  EXPECT_EQ(ValidarContraEsquema(processado, "retConsReciNFe_v4.00.xsd"), "");
  EXPECT_EQ(ValidarContraEsquema(emProcessamento, "retConsReciNFe_v4.00.xsd"), "");

  // The reader takes the same "NFe" suffix as the query, here to match retConsReciNFe.
  TRetConsReciDFe r("NFe");
  r.Leitor.SetArquivo(processado);
  ASSERT_TRUE(r.LerXML());
  EXPECT_EQ(r.versao, "4.00");
  EXPECT_EQ(r.nRec, "351000012345678");
  EXPECT_EQ(r.cStat, 104);
  EXPECT_EQ(r.cMsg, 0);  // the answer has none; a protocol's is not taken for it
  // Has to stop the test on failure, since the items are then reached by index.
  ASSERT_EQ(r.ProtDFe.Count(), 3);
  const std::string grupos[] = {p1, p2, p3};
  for (int i = 0; i < 3; ++i) {
    const TProtDFeCollectionItem& p = *r.ProtDFe.GetItem(i);
    // Each item keeps its protocol group exactly as it stood in the answer, and the items follow
    // the order of the text.
    EXPECT_EQ(p.XMLprotDFe, grupos[i]);
    EXPECT_EQ(p.chDFe, Chave(55, 1, i + 1));
    EXPECT_DOUBLE_EQ(p.dhRecbto, EncodeDateTime(2024, 1, 15, 12, 30, 5, 0));
  }
  EXPECT_EQ(r.ProtDFe.GetItem(0)->Id, "ID135240000000001");
  EXPECT_EQ(r.ProtDFe.GetItem(0)->cStat, 100);
  EXPECT_EQ(r.ProtDFe.GetItem(0)->digVal, "c2VtIGFzc2luYXR1cmEgcmVhbCE=");
  // The batch status of 104 says only that processing ended. The second note was refused within
  // it, so the result of a note must be taken from its own item.
  EXPECT_EQ(r.ProtDFe.GetItem(1)->cStat, 539);
  EXPECT_EQ(r.ProtDFe.GetItem(1)->nProt, "");
  EXPECT_EQ(r.ProtDFe.GetItem(2)->nProt, "135240000000003");

  // A batch still in processing carries no protocol, and the same object read
  // again keeps none of the earlier batch's.
  r.Leitor.SetArquivo(emProcessamento);
  ASSERT_TRUE(r.LerXML());
  EXPECT_EQ(r.cStat, 105);
  EXPECT_EQ(r.ProtDFe.Count(), 0);

  // Protocols outside a processed batch are not read.
  r.Leitor.SetArquivo(RetConsReci(106, "Lote não localizado", p1));
  // The protocol p1, which was read under status 104, is skipped under 106, and the read still
  // succeeds.
  ASSERT_TRUE(r.LerXML());
  EXPECT_EQ(r.ProtDFe.Count(), 0);

  TRetConsReciDFe copia("NFe");
  TRetConsReciDFe outro("NFe");
  outro.Leitor.SetArquivo(processado);
  outro.LerXML();
  copia.SetProtDFe(outro.ProtDFe);
  ASSERT_EQ(copia.ProtDFe.Count(), 3);
  // The copy holds items of its own rather than pointers to those of outro, so changing an item in
  // one list does not touch the other.
  EXPECT_NE(copia.ProtDFe.GetItem(0), outro.ProtDFe.GetItem(0));
  EXPECT_EQ(copia.ProtDFe.GetItem(2)->nProt, "135240000000003");
}

TEST_F(Recibo, AnswersThatAreNotReceiptAnswersAreFalse) {
  // The last text must carry status 104: under another status its protocol would not be read and
  // the bad date would go unnoticed. One unreadable date in a single protocol fails the whole
  // answer.
  for (const std::string& texto :
       {std::string(""), std::string("<retEnviNFe><cStat>103</cStat></retEnviNFe>"),
        RetConsReci(104, "Lote processado", "<protNFe><infProt><dhRecbto>amanha</dhRecbto></infProt></protNFe>")}) {
    TRetConsReciDFe r("NFe");
    r.Leitor.SetArquivo(texto);
    EXPECT_FALSE(r.LerXML()) << texto;
  }
}
