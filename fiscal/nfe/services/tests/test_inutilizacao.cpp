// The number-range voiding: the identifier, the request as its schema wants
// it, the problems it reports, and the reading of a request, an answer and a
// processed voiding.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "VURuInutNFe.h"
#include "VURuMensagensNFe.h"
#include "amostras_resposta.h"
#include "mensagens_teste.h"

using namespace mensagens_teste;

namespace {

// The identifier is "ID" followed by fixed-width fields: state 35, year 21, the 14 digits of the
// CNPJ, model 65, series 001, first number 000000010 and last number 000000015. That is
// 2+2+2+14+2+3+9+9 = 43 characters.
constexpr const char* kIdInut = "ID35211234567800019565001000000010000000015";

// Fills a valid request in the loosest form a caller may use, with a four-digit year and a
// punctuated CNPJ, so the tests also show both being reduced to 21 and to bare digits. It leaves
// the request unsigned; a test that needs a signature adds it.
void MontarInutilizacao(TinutNFe& i) {
  i.tpAmb = taHomologacao;
  i.cUF = 35;
  i.ano = 2021;
  i.CNPJ = "12.345.678/0001-95";
  i.modelo = 65;
  i.serie = 1;
  i.nNFIni = 10;
  i.nNFFin = 15;
  i.xJust = "Numeracao pulada por falha do sistema";
  i.Versao = "4.00";
}

// Builds the answer for the same range as the sample request. The texts go in unescaped, so they
// must already be valid XML content, and an empty protocolo leaves nProt out. The Id here is the
// answer's own, on purpose different from kIdInut, so a test can tell which of the two a reader
// kept.
std::string RetInut(int cStat, const std::string& xMotivo, const std::string& protocolo) {
  return "<retInutNFe " + std::string(amostras::kNS) +
         " versao=\"4.00\"><infInut Id=\"ID135210000000055\"><tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4"
         "</verAplic><cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" + xMotivo +
         "</xMotivo><cUF>35</cUF><ano>21</ano><CNPJ>12345678000195</CNPJ><mod>65</mod><serie>1</serie>"
         "<nNFIni>10</nNFIni><nNFFin>15</nNFFin><dhRecbto>2021-06-01T10:00:00-03:00</dhRecbto>" +
         protocolo + "</infInut></retInutNFe>";
}

class Inutilizacao : public FusoFixo {};

}  // namespace

TEST_F(Inutilizacao, TheIdentifierAndTheRequestAsTheSchemaWantsThem) {
  TinutNFe i;
  MontarInutilizacao(i);
  // The signature is filled before the XML is generated, when i.ID is still unset, so its
  // reference has to be built from the constant.
  Assinar(i.signature, std::string("#") + kIdInut);
  // Generating also changes the object: it computes ID and cuts ano from 2021 to 21.
  ASSERT_TRUE(i.GerarXML()) << Alertas(i.Gerador);
  EXPECT_EQ(i.ID, kIdInut);
  EXPECT_EQ(i.ID.size(), 43u);
  EXPECT_EQ(i.ano, 21);  // the year is left as the request wrote it
  const std::string xml = i.Gerador.ArquivoFormatoXML();
  EXPECT_TRUE(xml.starts_with("<inutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                              "<infInut Id=\"" + std::string(kIdInut) + "\"><tpAmb>2</tpAmb>"
                              "<xServ>INUTILIZAR</xServ><cUF>35</cUF><ano>21</ano>"
                              "<CNPJ>12345678000195</CNPJ><mod>65</mod><serie>1</serie>"
                              "<nNFIni>10</nNFIni><nNFFin>15</nNFFin>"))
      << xml;
  EXPECT_NE(xml.find("</infInut><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"), std::string::npos);
  EXPECT_EQ(ValidarContraEsquema(xml, "inutNFe_v4.00.xsd"), "") << xml;
  // The file name is the identifier without its "ID" prefix, plus a suffix.
  EXPECT_EQ(i.ObterNomeArquivo(), "35211234567800019565001000000010000000015-ped-inu.xml");

  // A two-digit year gives the same request; written again, still one request.
  TinutNFe curto;
  MontarInutilizacao(curto);
  curto.ano = 21;
  Assinar(curto.signature, std::string("#") + kIdInut);
  ASSERT_TRUE(curto.GerarXML());
  EXPECT_EQ(curto.Gerador.ArquivoFormatoXML(), xml);
  ASSERT_TRUE(curto.GerarXML());
  EXPECT_EQ(curto.Gerador.ArquivoFormatoXML(), xml);
}

TEST_F(Inutilizacao, ProblemsAreReportedAndTheRequestIsWrittenWhole) {
  // Each case starts from the valid request and breaks one thing through mudar; alerta is a
  // fragment that must appear among the reported problems.
  struct Caso {
    const char* nome;
    void (*mudar)(TinutNFe&);
    std::string alerta;
  };
  // The lambdas capture nothing, which is what lets them convert to the plain function pointer in
  // Caso. In the "cnpj" case only the check digits are wrong, 00 in place of 95, so the length
  // still fits and the value alone is refused.
  const Caso casos[] = {
      {"cpf", [](TinutNFe& i) { i.CNPJ = kCPF; }, "ID:DP04/ID() - ID de inutilização inválido."},
      {"faixa-invertida", [](TinutNFe& i) { i.nNFIni = 15; i.nNFFin = 10; },
       "nNFFin(Numero final) - O numero final não pode ser menor que o inicial."},
      {"estado", [](TinutNFe& i) { i.cUF = 99; }, "cUF(Código do UF (Unidade da Federação)) - Conteúdo inválido."},
      {"cnpj", [](TinutNFe& i) { i.CNPJ = "12345678000100"; }, "CNPJ(CNPJ(MF)) - Conteúdo inválido."},
      {"justificativa-curta", [](TinutNFe& i) { i.xJust = "curta"; },
       "xJust(Justificativa) - Tamanho menor que o mínimo permitido [curta]."},
  };
  for (const Caso& c : casos) {
    // A new request per case keeps the alerts of one case from satisfying the next.
    TinutNFe i;
    MontarInutilizacao(i);
    c.mudar(i);
    EXPECT_FALSE(i.GerarXML()) << c.nome;
    EXPECT_NE(Alertas(i.Gerador).find(c.alerta), std::string::npos) << c.nome << "\n" << Alertas(i.Gerador);
    // A false result does not mean a cut-off document: the XML is still closed to its root. No
    // Signature stands between the two closing tags because these requests are never signed.
    EXPECT_TRUE(i.Gerador.ArquivoFormatoXML().ends_with("</infInut></inutNFe>")) << c.nome;
  }
  TinutNFe cpf;
  MontarInutilizacao(cpf);
  cpf.CNPJ = kCPF;
  cpf.GerarXML();
  // A CPF has 11 digits against the 14 of a CNPJ and is not padded, so the identifier comes out at
  // 43 - 3 = 40 characters, which is why the "cpf" case above reports the ID.
  EXPECT_EQ(cpf.ID.size(), 40u);
}

TEST_F(Inutilizacao, TheJustificationIsOneLineOfXmlText) {
  TinutNFe i;
  MontarInutilizacao(i);
  i.xJust = "Falha na impressora & no sistema\r\nnumeros perdidos";
  i.GerarXML();
  // The CR LF pair becomes a single semicolon, not two, and the ampersand is escaped once.
  EXPECT_EQ(Elemento(i.Gerador.ArquivoFormatoXML(), "xJust"),
            "Falha na impressora &amp; no sistema;numeros perdidos");
}

TEST_F(Inutilizacao, AProcessedVoidingFillsTheRequestItsSignatureAndTheAnswer) {
  TinutNFe pedido;
  MontarInutilizacao(pedido);
  Assinar(pedido.signature, std::string("#") + kIdInut);
  pedido.GerarXML();
  const std::string resposta = RetInut(102, "Inutilização de número homologado",
                                       "<nProt>135210000000055</nProt>");
  // The processed document is the signed request followed by its answer inside one wrapper, so a
  // single read can fill both the request and RetInutNFe.
  const std::string processada = "<ProcInutNFe " + std::string(amostras::kNS) + " versao=\"4.00\">" +
                                 pedido.Gerador.ArquivoFormatoXML() + resposta + "</ProcInutNFe>";
  EXPECT_EQ(ValidarContraEsquema(processada, "procInutNFe_v4.00.xsd"), "");

  // Read from a file, as the archive keeps it.
  const auto arquivo = std::filesystem::temp_directory_path() / ("inut_" + std::to_string(::getpid()) + ".xml");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // LerXML opens the file.
  std::ofstream(arquivo, std::ios::binary) << processada;
  TinutNFe i;
  const bool lido = i.LerXML(arquivo.string());
  // Removed before the assertion, because a failed ASSERT_TRUE leaves the test at once and would
  // leave the file behind.
  std::filesystem::remove(arquivo);
  ASSERT_TRUE(lido);
  EXPECT_EQ(i.ID, kIdInut);
  EXPECT_EQ(i.Versao, "4.00");
  EXPECT_EQ(i.tpAmb, taHomologacao);
  EXPECT_EQ(i.cUF, 35);
  EXPECT_EQ(i.ano, 21);
  EXPECT_EQ(i.CNPJ, kCNPJ);
  EXPECT_EQ(i.modelo, 65);
  EXPECT_EQ(i.serie, 1);
  EXPECT_EQ(i.nNFIni, 10);
  EXPECT_EQ(i.nNFFin, 15);
  EXPECT_EQ(i.xJust, "Numeracao pulada por falha do sistema");
  EXPECT_EQ(i.signature.URI, std::string("#") + kIdInut);
  EXPECT_EQ(i.signature.SignatureValue, pedido.signature.SignatureValue);
  // The text that was read is kept from the wrapper on, not just the request inside it.
  EXPECT_EQ(i.XML.find("<ProcInutNFe"), 0u);
  // With a request in the text, the answer's Id is the request's identifier and not the
  // ID135210000000055 written in the answer.
  EXPECT_EQ(i.RetInutNFe.Id, kIdInut);
  EXPECT_EQ(i.RetInutNFe.cStat, 102);
  EXPECT_EQ(i.RetInutNFe.xMotivo, "Inutilização de número homologado");
  EXPECT_EQ(i.RetInutNFe.nProt, "135210000000055");
  // The answer has no xJust element, so this value too can only come from the request.
  EXPECT_EQ(i.RetInutNFe.xJust, "Numeracao pulada por falha do sistema");
  EXPECT_DOUBLE_EQ(i.RetInutNFe.dhRecbto, EncodeDateTime(2021, 6, 1, 10, 0, 0, 0));
  EXPECT_EQ(i.RetInutNFe.versao, "");  // the answer's version is not copied
}

TEST_F(Inutilizacao, BareAnswersOfSuccessAndRefusal) {
  const std::string sucesso = RetInut(102, "Inutilização de número homologado", "<nProt>135210000000055</nProt>");
  // A refusal carries no protocol number, and the schema check below accepts the answer without
  // it.
  const std::string recusa = RetInut(241, "Rejeição: Um número da faixa já foi utilizado", "");
  EXPECT_EQ(ValidarContraEsquema(sucesso, "retInutNFe_v4.00.xsd"), "");
  EXPECT_EQ(ValidarContraEsquema(recusa, "retInutNFe_v4.00.xsd"), "");

  TRetInutNFe r;
  r.Leitor.SetArquivo(sucesso);
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.versao, "4.00");
  EXPECT_EQ(r.Id, "");  // no request in the text
  EXPECT_EQ(r.cStat, 102);
  EXPECT_EQ(r.Modelo, 65);
  EXPECT_EQ(r.Serie, 1);
  EXPECT_EQ(r.nNFFin, 15);
  EXPECT_EQ(r.nProt, "135210000000055");
  EXPECT_EQ(r.xJust, "");

  // Read through the request: its own fields come from the answer, the
  // identifier included.
  TinutNFe i;
  // True means the text was understood, not that the range was voided: this answer is a refusal,
  // so a caller has to look at cStat.
  ASSERT_TRUE(i.LerXMLFromString(recusa));
  // With no request to take it from, ID is the answer's own Id, unlike the processed document
  // above, where it is kIdInut.
  EXPECT_EQ(i.ID, "ID135210000000055");
  EXPECT_EQ(i.CNPJ, kCNPJ);
  EXPECT_EQ(i.nNFIni, 10);
  EXPECT_EQ(i.RetInutNFe.Id, "");
  EXPECT_EQ(i.RetInutNFe.cStat, 241);
  EXPECT_EQ(i.RetInutNFe.nProt, "");
}

TEST_F(Inutilizacao, TextsThatAreNoVoidingAreFalse) {
  // The cases are an empty text, the answer of another service, and a voiding answer whose month
  // became 99. The replacement has the same 13 characters as the text it covers, so nothing but
  // the date is damaged.
  for (const std::string& texto :
       {std::string(""), std::string("<retConsStatServ><cStat>107</cStat></retConsStatServ>"),
        RetInut(102, "x", "").replace(RetInut(102, "x", "").find("2021-06-01T10"), 13, "2021-99-01T10")}) {
    TinutNFe i;
    EXPECT_FALSE(i.LerXMLFromString(texto)) << texto;
    // Both ways of reading, through the request and directly as an answer, have to refuse the same
    // texts.
    TRetInutNFe r;
    r.Leitor.SetArquivo(texto);
    EXPECT_FALSE(r.LerXml()) << texto;
  }
}
