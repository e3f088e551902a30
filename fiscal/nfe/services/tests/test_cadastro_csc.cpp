// The registry query and the CSC administration: requests against their
// schemas (the CSC messages have none in the published set: their texts are
// checked whole), answers with none, one and several entries.

#include <gtest/gtest.h>

#include <regex>

#include "VURuAdmCSCNFCe.h"
#include "VURuConsCad.h"
#include "VURuRetAdmCSCNFCe.h"
#include "VURuRetConsCad.h"
#include "amostras_resposta.h"
#include "mensagens_teste.h"

using namespace mensagens_teste;

namespace {

// Builds one registration entry. documento arrives as a finished element, so the caller chooses
// between CNPJ and CPF, and nome goes in as it is, so a caller with an ampersand must pass it
// escaped. There is no closing date in the text, which is why the reading test expects dBaixa to
// be 0.
std::string InfCad(const std::string& documento, const std::string& ie, int cSit, const std::string& nome) {
  return "<infCad><IE>" + ie + "</IE>" + documento + "<UF>SP</UF><cSit>" + std::to_string(cSit) +
         "</cSit><indCredNFe>1</indCredNFe><indCredCTe>4</indCredCTe><xNome>" + nome +
         "</xNome><xFant>Bar do Ze</xFant><xRegApur>NORMAL - REGIME PERIÓDICO DE APURAÇÃO</xRegApur>"
         "<CNAE>5611201</CNAE><dIniAtiv>2010-03-01</dIniAtiv><dUltSit>2015-07-20</dUltSit>"
         "<ender><xLgr>RUA DAS FLORES</xLgr><nro>100</nro><xCpl>LOJA 2</xCpl><xBairro>CENTRO</xBairro>"
         "<cMun>3550308</cMun><xMun>SAO PAULO</xMun><CEP>1010000</CEP></ender></infCad>";
}

// Wraps the entries in an answer. consulta echoes what was asked and cadastros holds the joined
// InfCad texts; both are finished markup, and an empty cadastros leaves the answer with no infCad
// element at all.
std::string RetConsCad(int cStat, const std::string& xMotivo, const std::string& consulta,
                       const std::string& cadastros) {
  return "<retConsCad " + std::string(amostras::kNS) +
         " versao=\"2.00\"><infCons><verAplic>SP_NFE_PL009_V4</verAplic><cStat>" + std::to_string(cStat) +
         "</cStat><xMotivo>" + xMotivo + "</xMotivo><UF>SP</UF>" + consulta +
         "<dhCons>2024-01-15T10:00:00-03:00</dhCons><cUF>35</cUF>" + cadastros + "</infCons></retConsCad>";
}

// The result of GerarXML is dropped on purpose of use: the text comes back even when the generator
// has complaints, which the request without an identifier needs in order to reach the schema
// check.
std::string Pedido(TConsCad& c) {
  c.Versao = "2.00";
  c.GerarXML();
  return c.Gerador.ArquivoFormatoXML();
}

}  // namespace

TEST(Cadastro, TheRequestNamesOneTaxpayerAsTheSchemaWants) {
  struct Caso {
    const char* nome;
    std::string IE, CNPJ, CPF;
    std::string identificacao;
  };
  // The rows fix the precedence and the repairs. A state registration wins although a CNPJ is set
  // too; thirteen digits in CNPJ gain a leading zero, 2345678000195 becoming 02345678000195;
  // eleven digits in CNPJ are written as a CPF element.
  const Caso casos[] = {
      {"ie-primeiro", "123456789", kCNPJ, "", "<IE>123456789</IE>"},
      {"cnpj", "", kCNPJ, "", std::string("<CNPJ>") + kCNPJ + "</CNPJ>"},
      {"cnpj-13-digitos", "", "2345678000195", "", "<CNPJ>02345678000195</CNPJ>"},
      {"cnpj-com-cpf", "", kCPF, "", std::string("<CPF>") + kCPF + "</CPF>"},
      {"cpf", "", "", kCPF, std::string("<CPF>") + kCPF + "</CPF>"},
  };
  for (const Caso& c : casos) {
    TConsCad p;
    p.UF = "SP";
    p.IE = c.IE;
    p.CNPJ = c.CNPJ;
    p.CPF = c.CPF;
    const std::string xml = Pedido(p);
    // Comparing the whole text, not just the identifier, makes a second identifier or a changed
    // element order fail as well.
    EXPECT_EQ(xml, "<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><infCons>"
                   "<xServ>CONS-CAD</xServ><UF>SP</UF>" + c.identificacao + "</infCons></ConsCad>")
        << c.nome;
    EXPECT_EQ(ValidarContraEsquema(xml, "consCad_v2.00.xsd"), "") << c.nome;
  }
  // Nobody named: no identifier, and the schema says so.
  TConsCad vazio;
  // ValidarContraEsquema gives an empty string for a text that conforms, so a non-empty result is
  // the expected outcome here.
  vazio.UF = "SP";
  EXPECT_NE(ValidarContraEsquema(Pedido(vazio), "consCad_v2.00.xsd"), "");
}

TEST(Cadastro, AnswersWithRegistrationsAndWithoutAny) {
  // The second entry carries the two oddities that the reader must undo: a CNPJ of thirteen digits
  // and an escaped ampersand in the name.
  const std::string dois = RetConsCad(
      111, "Consulta cadastro com uma ocorrência", "<IE>123456789</IE>",
      InfCad(std::string("<CNPJ>") + kCNPJ + "</CNPJ>", "123456789", 1, "BAR DO ZE LTDA") +
          InfCad("<CNPJ>2345678000195</CNPJ>", "123456780", 0, "BAR DO ZE FILIAL &amp; CIA"));
  const std::string nenhum = RetConsCad(259, "Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF",
                                        std::string("<CNPJ>") + kCNPJ + "</CNPJ>", "");
  // The samples are checked before they are read, so a mistake in the builders above shows up as a
  // schema message and not as a puzzling reader failure.
  EXPECT_EQ(ValidarContraEsquema(dois, "retConsCad_v2.00.xsd"), "");
  EXPECT_EQ(ValidarContraEsquema(nenhum, "retConsCad_v2.00.xsd"), "");

  TRetConsCad r;
  r.Leitor.SetArquivo(dois);
  ASSERT_TRUE(r.LerXML());
  EXPECT_EQ(r.versao, "2.00");
  EXPECT_EQ(r.cStat, 111);
  EXPECT_EQ(r.UF, "SP");
  EXPECT_EQ(r.IE, "123456789");
  EXPECT_EQ(r.cUF, 35);
  EXPECT_DOUBLE_EQ(r.dhCons, EncodeDateTime(2024, 1, 15, 10, 0, 0, 0));
  // An ASSERT, because the lines below dereference the entries by index and must not run when one
  // is missing.
  ASSERT_EQ(r.InfCad.Count(), 2);
  const TInfCadCollectionItem& a = *r.InfCad.GetItem(0);
  EXPECT_EQ(a.IE, "123456789");
  EXPECT_EQ(a.CNPJ, kCNPJ);
  EXPECT_EQ(a.CPF, "");
  EXPECT_EQ(a.cSit, 1);
  EXPECT_EQ(a.indCredNFe, 1);
  EXPECT_EQ(a.indCredCTe, 4);
  EXPECT_EQ(a.xNome, "BAR DO ZE LTDA");
  EXPECT_EQ(a.xFant, "Bar do Ze");
  EXPECT_EQ(a.xRegApur, "NORMAL - REGIME PERIÓDICO DE APURAÇÃO");
  EXPECT_EQ(a.CNAE, 5611201);
  EXPECT_DOUBLE_EQ(a.dIniAtiv, EncodeDate(2010, 3, 1));
  EXPECT_DOUBLE_EQ(a.dUltSit, EncodeDate(2015, 7, 20));
  EXPECT_EQ(a.dBaixa, 0);
  EXPECT_EQ(a.xLgr, "RUA DAS FLORES");
  EXPECT_EQ(a.nro, "100");
  EXPECT_EQ(a.xCpl, "LOJA 2");
  EXPECT_EQ(a.xBairro, "CENTRO");
  EXPECT_EQ(a.cMun, 3550308);
  EXPECT_EQ(a.xMun, "SAO PAULO");
  // The postal code is held as a number, so a leading zero could not survive; the sample therefore
  // has seven digits.
  EXPECT_EQ(a.CEP, 1010000);
  const TInfCadCollectionItem& b = *r.InfCad.GetItem(1);
  EXPECT_EQ(b.CNPJ, "02345678000195");  // thirteen digits as the authority sends them, filled
  EXPECT_EQ(b.xNome, "BAR DO ZE FILIAL & CIA");
  // The answer's own document is the last registration's.
  EXPECT_EQ(r.CNPJ, "02345678000195");

  // The same object read again: one empty entry, nothing of the first answer.
  r.Leitor.SetArquivo(nenhum);
  // The refusal has no infCad element, yet the list ends up with one blank entry. Count() above
  // zero thus does not mean that a taxpayer was found; cStat or the entry's own fields tell.
  ASSERT_TRUE(r.LerXML());
  EXPECT_EQ(r.cStat, 259);
  EXPECT_EQ(r.CNPJ, kCNPJ);
  ASSERT_EQ(r.InfCad.Count(), 1);
  EXPECT_EQ(r.InfCad.GetItem(0)->IE, "");
  EXPECT_EQ(r.InfCad.GetItem(0)->xNome, "");

  TRetConsCad copia;
  // The setter must copy the entries: the differing addresses show that the two answers do not
  // share an item, so changing or rereading one leaves the other alone.
  copia.SetInfCad(r.InfCad);
  EXPECT_EQ(copia.InfCad.Count(), 1);
  EXPECT_NE(copia.InfCad.GetItem(0), r.InfCad.GetItem(0));
}

TEST(Cadastro, AnswersThatCannotBeReadAreFalse) {
  // Three ways to fail: no text, an answer without its infCons group, and a date written day first
  // (01-03-2010) where year first is expected. LerXML must turn each into false; an exception that
  // escaped would fail the test too.
  for (const std::string& texto :
       {std::string(""), std::string("<retConsCad versao=\"2.00\"><cStat>111</cStat></retConsCad>"),
        RetConsCad(111, "x", "<IE>1</IE>", "<infCad><dIniAtiv>01-03-2010</dIniAtiv></infCad>")}) {
    TRetConsCad r;
    r.Leitor.SetArquivo(texto);
    EXPECT_FALSE(r.LerXML()) << texto;
  }
}

TEST(CSC, RequestsToQueryAskForAndRevokeACode) {
  TAdmCSCNFCe c;
  c.Versao = "1.00";
  c.tpAmb = taHomologacao;
  c.raizCNPJ = "12345678";
  c.idCsc = 2;
  c.codigoCsc = "ABCDEF0123456789";
  // The opening that the three operations share; the 2 in tpAmb is what taHomologacao is written
  // as.
  const std::string cabeca =
      "<admCscNFCe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><tpAmb>2</tpAmb>";
  // idCsc and codigoCsc stay filled during these two operations, and the exact comparison shows
  // that they are left out. The dadosCsc group belongs to the revocation alone.
  for (TVURuIndOperacao op : {ioConsultaCSC, ioNovoCSC}) {
    c.indOP = op;
    ASSERT_TRUE(c.GerarXML()) << Alertas(c.Gerador);
    EXPECT_EQ(c.Gerador.ArquivoFormatoXML(), cabeca + "<indOp>" + IndOperacaoParaCodigo(op) +
                                                 "</indOp><raizCNPJ>12345678</raizCNPJ></admCscNFCe>");
  }
  c.indOP = ioRevogaCSC;
  ASSERT_TRUE(c.GerarXML());
  // The number 2 is written with six places, 000002, while the code itself goes through unchanged.
  EXPECT_EQ(c.Gerador.ArquivoFormatoXML(),
            cabeca + "<indOp>3</indOp><raizCNPJ>12345678</raizCNPJ><dadosCsc><idCsc>000002</idCsc>"
                     "<codigoCsc>ABCDEF0123456789</codigoCsc></dadosCsc></admCscNFCe>");
  // The digits differ from run to run, so only the shape is checked: fourteen digits starting with
  // 20, then the fixed ending.
  EXPECT_TRUE(std::regex_match(c.ObterNomeArquivo(), std::regex("20[0-9]{12}-ped-csc\\.xml")));

  // A number too long for the layout is reported, never cut into another code.
  c.idCsc = 1234567;
  // Seven digits do not fit the six places. GerarXML answers false, but the text is still produced
  // with the full number, so a caller has to look at the result before using the text.
  EXPECT_FALSE(c.GerarXML());
  EXPECT_EQ(Elemento(c.Gerador.ArquivoFormatoXML(), "idCsc"), "1234567");
}

TEST(CSC, AnswersWithNoneOneAndTwoCodes) {
  // Left unclosed: each sample below adds its status, its codes if it has them, and the closing
  // tag.
  const std::string cabeca = "<retAdmCscNFCe " + std::string(amostras::kNS) +
                             " versao=\"1.00\"><tpAmb>2</tpAmb><indOp>1</indOp>";
  const std::string dois = cabeca +
                           "<cStat>150</cStat><xMotivo>Consulta de CSC realizada</xMotivo>"
                           "<dadosCsc><idCsc>000001</idCsc><codigoCsc>AAAABBBBCCCCDDDD</codigoCsc></dadosCsc>"
                           "<dadosCsc><idCsc>000002</idCsc><codigoCsc>EEEEFFFFGGGGHHHH</codigoCsc></dadosCsc>"
                           "</retAdmCscNFCe>";
  const std::string recusa = cabeca + "<cStat>462</cStat><xMotivo>Rejeição: Código Identificador do CSC "
                                      "não existe</xMotivo></retAdmCscNFCe>";
  TRetAdmCSCNFCe r;
  r.Leitor.SetArquivo(dois);
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.versao, "1.00");
  EXPECT_EQ(r.tpAmb, taHomologacao);
  EXPECT_EQ(r.indOP, ioConsultaCSC);
  EXPECT_EQ(r.cStat, 150);
  ASSERT_EQ(r.dadosCsc.Count(), 2);
  // The six-place text 000001 is read as the integer 1; the zeros are put back when a request is
  // written.
  EXPECT_EQ(r.dadosCsc.GetItem(0)->idCsc, 1);
  EXPECT_EQ(r.dadosCsc.GetItem(0)->codigoCsc, "AAAABBBBCCCCDDDD");
  EXPECT_EQ(r.dadosCsc.GetItem(1)->idCsc, 2);
  EXPECT_EQ(r.dadosCsc.GetItem(1)->codigoCsc, "EEEEFFFFGGGGHHHH");

  // Read again: the refusal's one empty entry, none of the codes before.
  r.Leitor.SetArquivo(recusa);
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.cStat, 462);
  // As with the registry answer, a reply without dadosCsc leaves one blank entry, with number 0
  // and an empty code.
  ASSERT_EQ(r.dadosCsc.Count(), 1);
  EXPECT_EQ(r.dadosCsc.GetItem(0)->idCsc, 0);
  EXPECT_EQ(r.dadosCsc.GetItem(0)->codigoCsc, "");

  TRetAdmCSCNFCe nada;
  nada.Leitor.SetArquivo("<retConsStatServ versao=\"4.00\"><cStat>107</cStat></retConsStatServ>");
  // A text with another root is refused, and here the list stays empty instead of receiving the
  // blank entry of a refusal.
  EXPECT_FALSE(nada.LerXml());
  EXPECT_EQ(nada.dadosCsc.Count(), 0);
}
