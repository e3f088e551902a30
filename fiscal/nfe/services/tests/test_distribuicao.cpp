// The distribution service: the three request forms against the schema, and
// answers whose documents the test packs itself (gzip, then Base64) read by
// their kind, with damaged documents raising the reason.

#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include <unistd.h>

#include "VURuCompress.h"
#include "VURuDistDFeInt.h"
#include "VURuProcNFe.h"
#include "VURuRetDistDFeInt.h"
#include "amostras_resposta.h"
#include "mensagens_teste.h"

using namespace mensagens_teste;

namespace {

// The key of the signed consumer note in the fixtures: 65 in the model position, where Chave()
// puts 55 by default. The two must not be mixed up when a processed note is compared.
constexpr const char* kChaveNFCe = "35240112345678000195650010000000011000000016";

// Base64 takes four characters for each started group of three bytes, and one more place is kept
// for the terminating zero that EVP_EncodeBlock writes. Four bytes give 4 * ((4 + 2) / 3) + 1 = 9
// places, of which 8 are text.
std::string Base64Dist(const std::string& bytes) {
  std::string r(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(r.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  // The count returned leaves out the terminating zero; without this cut the string would carry it
  // into the XML. Empty input ends as an empty string.
  r.resize(static_cast<std::size_t>(n));
  return r;
}

// A document as the service packs it.
std::string DocZip(const std::string& nsu, const std::string& schema, const std::string& documento) {
  // Compression comes first and Base64 second, since the compressed bytes cannot stand in XML
  // text. The reader has to undo the two in the opposite order.
  return "<docZip NSU=\"" + nsu + "\" schema=\"" + schema + "\">" + Base64Dist(CompactarTextoGZip(documento)) +
         "</docZip>";
}

// docs is the joined DocZip texts. When it is empty the whole loteDistDFeInt group is left out, as
// in an answer that found nothing. ultNSU and maxNSU are fixed and do not follow the documents
// passed in.
std::string RetDist(int cStat, const std::string& xMotivo, const std::string& docs) {
  return "<retDistDFeInt " + std::string(amostras::kNS) +
         " versao=\"1.01\"><tpAmb>1</tpAmb><verAplic>1.5.11</verAplic><cStat>" + std::to_string(cStat) +
         "</cStat><xMotivo>" + xMotivo + "</xMotivo><dhResp>2024-01-20T08:00:00-03:00</dhResp>"
         "<ultNSU>000000000000102</ultNSU><maxNSU>000000000000150</maxNSU>" +
         (docs.empty() ? "" : "<loteDistDFeInt>" + docs + "</loteDistDFeInt>") + "</retDistDFeInt>";
}

// A note summary for the key given. The situation 3 is what the reader turns into snCancelado, and
// the escaped ampersand in the name must come back as a plain one.
std::string ResNFe(const std::string& chave) {
  return "<resNFe " + std::string(amostras::kNS) + " versao=\"1.01\"><chNFe>" + chave +
         "</chNFe><CNPJ>12345678000195</CNPJ><xNome>Distribuidora de Bebidas &amp; Cia</xNome>"
         "<IE>111222333444</IE><dhEmi>2024-01-15T10:00:00-03:00</dhEmi><tpNF>1</tpNF><vNF>1500.50</vNF>"
         "<digVal>c2VtIGFzc2luYXR1cmEgcmVhbCE=</digVal><dhRecbto>2024-01-15T10:00:05-03:00</dhRecbto>"
         "<nProt>135240000000001</nProt><cSitNFe>3</cSitNFe></resNFe>";
}

// An event summary whose author is an individual, so the CPF element is the one read into CNPJCPF.
// The type 110111 is read as teCancelamento.
std::string ResEvento(const std::string& chave) {
  return "<resEvento " + std::string(amostras::kNS) + " versao=\"1.01\"><cOrgao>35</cOrgao><CPF>" +
         std::string(kCPF) + "</CPF><chNFe>" + chave +
         "</chNFe><dhEvento>2024-01-16T09:00:00-03:00</dhEvento><tpEvento>110111</tpEvento>"
         "<nSeqEvento>1</nSeqEvento><xEvento>Cancelamento &amp; estorno</xEvento>"
         "<dhRecbto>2024-01-16T09:00:05-03:00</dhRecbto><nProt>135240000000777</nProt></resEvento>";
}

// Opened in binary so the signed text arrives byte for byte. A file that cannot be opened yields
// an empty string rather than an error.
std::string LerArquivoDist(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The signed NFC-e of the model's fixtures joined to a protocol of that status.
std::string NotaProcessada(int cStat) {
  TProcNFe p;
  // The note comes from the model's own test data, located from the source directory, so the test
  // does not depend on the directory it is started in.
  p.XML_NFe = LerArquivoDist(std::string(QUORVI_SOURCE_DIR) + "/fiscal/nfe/model/tests/data/nfce-assinada.xml");
  p.XML_prot = amostras::ProtNFe(kChaveNFCe, "135240000000001", cStat, "Cancelamento de NF-e homologado");
  p.Versao = "4.00";
  // An EXPECT, since the ASSERT macros return without a value and cannot be used in a function
  // that returns a string.
  EXPECT_TRUE(p.GerarXML());
  return p.Gerador().ArquivoFormatoXML();
}

// The empty third argument leaves the request without an outer group, so distDFeInt is the root
// and the text can go straight to the schema. The next two name the group and the element of a
// query by key.
TDistDFeInt PedidoNFe() {
  return TDistDFeInt("1.01", std::string(NAME_SPACE), "", "consChNFe", "chNFe", true);
}

// Takes the time-zone pin from FusoFixo under a name of its own, so that the tests are grouped as
// Distribuicao.
class Distribuicao : public FusoFixo {};

}  // namespace

TEST_F(Distribuicao, OneOfThreeQueryFormsAsTheSchemaWants) {
  struct Caso {
    const char* nome;
    std::string NSU, Chave, ultNSU;
    std::string consulta;
  };
  // The first filled field decides: NSU, then the key, then ultNSU. Numbers take fifteen places,
  // so 123 becomes 000000000000123. A text that is not a number becomes fifteen zeros, and sixteen
  // digits lose the first one: 1234567890123456 is sent as 234567890123456.
  const Caso casos[] = {
      {"nsu-primeiro", "123", Chave(), "99", "<consNSU><NSU>000000000000123</NSU></consNSU>"},
      {"chave", "", Chave(), "99", "<consChNFe><chNFe>" + Chave() + "</chNFe></consChNFe>"},
      {"ultimo-zero", "", "", "0", "<distNSU><ultNSU>000000000000000</ultNSU></distNSU>"},
      {"ultimo-nao-numerico", "", "", "abc", "<distNSU><ultNSU>000000000000000</ultNSU></distNSU>"},
      {"ultimo-longo", "", "", "1234567890123456", "<distNSU><ultNSU>234567890123456</ultNSU></distNSU>"},
  };
  for (const Caso& c : casos) {
    TDistDFeInt p = PedidoNFe();
    p.tpAmb = taProducao;
    p.cUFAutor = 35;
    p.CNPJCPF = kCNPJ;
    // The three fields are set together, even where a row fills more than one, since the choice
    // between them belongs to GerarXML.
    p.NSU = c.NSU;
    p.Chave = c.Chave;
    p.ultNSU = c.ultNSU;
    ASSERT_TRUE(p.GerarXML()) << c.nome << Alertas(p.Gerador);
    const std::string xml = p.Gerador.ArquivoFormatoXML();
    EXPECT_EQ(xml, "<distDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><tpAmb>1</tpAmb>"
                   "<cUFAutor>35</cUFAutor><CNPJ>12345678000195</CNPJ>" + c.consulta + "</distDFeInt>")
        << c.nome;
    EXPECT_EQ(ValidarContraEsquema(xml, "distDFeInt_v1.01.xsd"), "") << c.nome;
  }
  // The name is asked of a request with nothing filled in: it needs no data, just fourteen digits
  // starting with 20 and the fixed ending.
  EXPECT_TRUE(std::regex_match(PedidoNFe().ObterNomeArquivo(), std::regex("20[0-9]{12}-con-dist-dfe\\.xml")));
}

TEST_F(Distribuicao, TheComponentsFrameAnIndividualAndABadKey) {
  // As the NF-e component builds it: inside the SOAP message group; an
  // individual without a state code.
  TDistDFeInt p("1.01", std::string(NAME_SPACE), "nfeDadosMsg", "consChNFe", "chNFe", true);
  p.tpAmb = taHomologacao;
  // The punctuation is removed before the length is looked at; the eleven digits left make it a
  // CPF.
  p.CNPJCPF = "111.444.777-35";
  p.ultNSU = "102";
  ASSERT_TRUE(p.GerarXML());
  const std::string xml = p.Gerador.ArquivoFormatoXML();
  EXPECT_TRUE(xml.starts_with("<nfeDadosMsg><distDFeInt "));
  EXPECT_TRUE(xml.ends_with("</distDFeInt></nfeDadosMsg>"));
  // cUFAutor was not set, and the element is left out instead of being written as zero.
  EXPECT_EQ(xml.find("<cUFAutor>"), std::string::npos);
  EXPECT_EQ(Elemento(xml, "CPF"), kCPF);
  // The schema describes distDFeInt alone, so the frame is cut away first: from the request's
  // opening tag up to the closing tag of the outer group.
  const std::size_t a = xml.find("<distDFeInt");
  const std::string interno = xml.substr(a, xml.find("</nfeDadosMsg>") - a);
  EXPECT_EQ(ValidarContraEsquema(interno, "distDFeInt_v1.01.xsd"), "");

  TDistDFeInt ruim = PedidoNFe();
  ruim.CNPJCPF = kCNPJ;
  // The first 43 digits stay and the last, the check digit, is replaced, so the key has the right
  // length and fails on its check alone.
  ruim.Chave = Chave().substr(0, 43) + "0";
  EXPECT_FALSE(ruim.GerarXML());
  EXPECT_NE(Alertas(ruim.Gerador).find("chNFe() - Chave do DFe inválida"), std::string::npos)
      << Alertas(ruim.Gerador);
  // The faulty key is reported but still written as given, so the text shows what the alert is
  // about; false from GerarXML is the sign not to use it.
  EXPECT_EQ(Elemento(ruim.Gerador.ArquivoFormatoXML(), "chNFe"), ruim.Chave);
}

TEST_F(Distribuicao, SummariesOfANoteAndOfAnEvent) {
  const std::string chave = Chave();
  const std::string texto = RetDist(138, "Documento localizado",
                                    DocZip("000000000000101", "resNFe_v1.01.xsd", ResNFe(chave)) +
                                        DocZip("000000000000102", "resEvento_v1.01.xsd", ResEvento(chave)));
  // To the answer's schema a packed document is just Base64 text, so the contents of the two
  // summaries are checked on their own.
  EXPECT_EQ(ValidarContraEsquema(texto, "retDistDFeInt_v1.01.xsd"), "");
  EXPECT_EQ(ValidarContraEsquema(ResNFe(chave), "resNFe_v1.01.xsd"), "");
  EXPECT_EQ(ValidarContraEsquema(ResEvento(chave), "resEvento_v1.01.xsd"), "");

  TRetDistDFeInt r("NFe");
  r.Leitor.SetArquivo(texto);
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.versao, "1.01");
  EXPECT_EQ(r.tpAmb, taProducao);
  EXPECT_EQ(r.verAplic, "1.5.11");
  EXPECT_EQ(r.cStat, 138);
  EXPECT_DOUBLE_EQ(r.dhResp, EncodeDateTime(2024, 1, 20, 8, 0, 0, 0));
  EXPECT_EQ(r.ultNSU, "000000000000102");
  EXPECT_EQ(r.maxNSU, "000000000000150");
  // The answer keeps its own text unchanged, next to the parts read from it.
  EXPECT_EQ(r.XML, texto);
  ASSERT_EQ(r.docZip.Count(), 2);

  const TdocZipCollectionItem& nota = *r.docZip.GetItem(0);
  EXPECT_EQ(nota.NSU, "000000000000101");
  EXPECT_EQ(nota.schema, schresNFe);
  // The unpacked document is stored with an XML declaration in front, which the packed text did
  // not have. Code that compares or saves it must count on that.
  EXPECT_EQ(nota.XML, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + ResNFe(chave));
  EXPECT_EQ(nota.resDFe.chDFe, chave);
  EXPECT_EQ(nota.resDFe.CNPJCPF, kCNPJ);
  EXPECT_EQ(nota.resDFe.xNome, "Distribuidora de Bebidas & Cia");
  EXPECT_EQ(nota.resDFe.IE, "111222333444");
  EXPECT_DOUBLE_EQ(nota.resDFe.dhEmi, EncodeDateTime(2024, 1, 15, 10, 0, 0, 0));
  EXPECT_EQ(nota.resDFe.tpNF, tnSaida);
  // CurrencyDigitado brings the expected amount to the same type as the field, so the two can be
  // compared exactly.
  EXPECT_EQ(nota.resDFe.vNF, CurrencyDigitado(1500.50));
  EXPECT_EQ(nota.resDFe.nProt, "135240000000001");
  EXPECT_EQ(nota.resDFe.cSitDFe, snCancelado);
  // A document fills the record of its kind and leaves the others blank, so a consumer has to look
  // at schema before choosing between resDFe, resEvento and procEvento.
  EXPECT_EQ(nota.resEvento.chDFe, "");
  EXPECT_EQ(nota.procEvento.chDFe, "");

  const TdocZipCollectionItem& ev = *r.docZip.GetItem(1);
  EXPECT_EQ(ev.schema, schresEvento);
  EXPECT_EQ(ev.resEvento.cOrgao, 35);
  EXPECT_EQ(ev.resEvento.CNPJCPF, kCPF);
  EXPECT_EQ(ev.resEvento.chDFe, chave);
  EXPECT_EQ(ev.resEvento.tpEvento, teCancelamento);
  EXPECT_EQ(ev.resEvento.nSeqEvento, 1);
  EXPECT_EQ(ev.resEvento.xEvento, "Cancelamento & estorno");
  EXPECT_EQ(ev.resEvento.nProt, "135240000000777");
  EXPECT_EQ(ev.resDFe.chDFe, "");
}

TEST_F(Distribuicao, AProcessedNoteAndAProcessedEventWithItsItems) {
  // Status 101 in the protocol makes this a cancelled note, which the reader must show as
  // snCancelado although the note itself is unchanged.
  const std::string nota = NotaProcessada(101);
  const std::string chave = Chave();
  // The detail holds two itensAverbados groups with different values, so a reader that merged them
  // or stopped at the first would be noticed.
  const std::string evento = amostras::ProcEvento(
      chave, "790700", 1, "Averbação para Exportação",
      "<cOrgaoAutor>91</cOrgaoAutor><tpAutor>5</tpAutor><verAplic>AN_1.0</verAplic><itensAverbados>"
      "<dhEmbarque>2024-01-18T10:00:00-03:00</dhEmbarque><dhAverbacao>2024-01-19T11:00:00-03:00</dhAverbacao>"
      "<nDue>24BR0000000001</nDue><nItem>1</nItem><nItemDue>1</nItemDue><qItem>10</qItem>"
      "<motAlteracao>1</motAlteracao></itensAverbados><itensAverbados><dhEmbarque>2024-01-18T10:00:00-03:00"
      "</dhEmbarque><dhAverbacao>2024-01-19T11:30:00-03:00</dhAverbacao><nDue>24BR0000000001</nDue>"
      "<nItem>2</nItem><nItemDue>2</nItemDue><qItem>5</qItem><motAlteracao>2</motAlteracao></itensAverbados>",
      "191240000000001");
  EXPECT_EQ(ValidarContraEsquema(nota, "procNFe_v4.00.xsd"), "");
  EXPECT_EQ(ValidarContraEsquema(evento, "procEventoNFe_v1.00.xsd"), "");
  const std::string texto = RetDist(138, "Documento localizado",
                                    DocZip("000000000000103", "procNFe_v4.00.xsd", nota) +
                                        DocZip("000000000000104", "procEventoNFe_v1.00.xsd", evento));
  EXPECT_EQ(ValidarContraEsquema(texto, "retDistDFeInt_v1.01.xsd"), "");

  TRetDistDFeInt r("NFe");
  r.Leitor.SetArquivo(texto);
  ASSERT_TRUE(r.LerXml());
  ASSERT_EQ(r.docZip.Count(), 2);
  const TdocZipCollectionItem& n = *r.docZip.GetItem(0);
  EXPECT_EQ(n.schema, schprocNFe);
  EXPECT_TRUE(n.XML.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\""));
  // The key is the fixture's. The event beside it uses Chave(), so the two documents of this
  // answer belong to different notes.
  EXPECT_EQ(n.resDFe.chDFe, kChaveNFCe);
  EXPECT_EQ(n.resDFe.CNPJCPF, kCNPJ);
  // For a full note, resDFe is filled from the note and its protocol, so a consumer finds the same
  // fields as in a summary.
  EXPECT_EQ(n.resDFe.xNome, "RESTAURANTE EXEMPLO LTDA");
  EXPECT_EQ(n.resDFe.IE, "111222333444");
  EXPECT_DOUBLE_EQ(n.resDFe.dhEmi, EncodeDateTime(2024, 1, 15, 12, 30, 0, 0));
  EXPECT_EQ(n.resDFe.tpNF, tnSaida);
  EXPECT_EQ(n.resDFe.vNF, CurrencyDigitado(25));
  EXPECT_EQ(n.resDFe.nProt, "135240000000001");
  EXPECT_EQ(n.resDFe.digVal, "c2VtIGFzc2luYXR1cmEgcmVhbCE=");
  EXPECT_EQ(n.resDFe.cSitDFe, snCancelado);

  const TdocZipCollectionItem& e = *r.docZip.GetItem(1);
  EXPECT_EQ(e.schema, schprocEventoNFe);
  // The Id is ID, the six-digit type, the 44-digit key and the sequence in two places, here 01.
  EXPECT_EQ(e.procEvento.Id, "ID790700" + chave + "01");
  // The authority of the event, 35, is kept apart from the 91 that the detail gives in
  // cOrgaoAutor.
  EXPECT_EQ(e.procEvento.cOrgao, 35);
  EXPECT_EQ(e.procEvento.CNPJ, kCNPJ);
  EXPECT_EQ(e.procEvento.chDFe, chave);
  EXPECT_EQ(e.procEvento.tpEvento, teAverbacaoExportacao);
  EXPECT_EQ(e.procEvento.verEvento, "1.00");
  EXPECT_EQ(e.procEvento.detEvento.versao, "1.00");
  EXPECT_EQ(e.procEvento.detEvento.descEvento, "Averbação para Exportação");
  EXPECT_EQ(e.procEvento.detEvento.tpAutor, 5);
  ASSERT_EQ(e.procEvento.detEvento.itensAverbados.Count(), 2);
  // The second item is the one examined: its number, quantity and time differ from the first's, so
  // values left over from the first would show.
  const TitensAverbadosCollectionItem& i2 = *e.procEvento.detEvento.itensAverbados.GetItem(1);
  EXPECT_EQ(i2.nItem, 2);
  EXPECT_EQ(i2.qItem, 5);
  EXPECT_EQ(i2.motAlteracao, 2);
  EXPECT_EQ(i2.nDue, "24BR0000000001");
  EXPECT_DOUBLE_EQ(i2.dhAverbacao, EncodeDateTime(2024, 1, 19, 11, 30, 0, 0));
  // The protocol's outcome sits in RetinfEvento, separate from the event that was sent.
  EXPECT_EQ(e.procEvento.RetinfEvento.cStat, 135);
  EXPECT_EQ(e.procEvento.RetinfEvento.nProt, "191240000000001");
  EXPECT_EQ(e.procEvento.RetinfEvento.Id, "ID191240000000001");
}

TEST_F(Distribuicao, NoDocumentsAndAnAnswerObjectReadAgain) {
  const std::string nenhum = RetDist(137, "Nenhum documento localizado", "");
  EXPECT_EQ(ValidarContraEsquema(nenhum, "retDistDFeInt_v1.01.xsd"), "");
  TRetDistDFeInt r("NFe");
  // The first reading leaves one document in the object, so the empty list after the second proves
  // that the old ones were cleared.
  r.Leitor.SetArquivo(RetDist(138, "Documento localizado", DocZip("1", "resNFe_v1.01.xsd", ResNFe(Chave()))));
  ASSERT_TRUE(r.LerXml());
  ASSERT_EQ(r.docZip.Count(), 1);
  r.Leitor.SetArquivo(nenhum);
  ASSERT_TRUE(r.LerXml());
  EXPECT_EQ(r.cStat, 137);
  // No documents means an empty list here, not a blank entry.
  EXPECT_EQ(r.docZip.Count(), 0);

  TRetDistDFeInt outro("NFe");
  outro.Leitor.SetArquivo("<retConsStatServ versao=\"4.00\"><cStat>107</cStat></retConsStatServ>");
  EXPECT_FALSE(outro.LerXml());

  // From a file, as the component saves the answers.
  const auto arquivo = std::filesystem::temp_directory_path() / ("dist_" + std::to_string(::getpid()) + ".xml");
  // The temporary stream is closed at the end of this statement, so the file is complete before it
  // is read. The process id in the name keeps parallel runs from using the same file.
  std::ofstream(arquivo, std::ios::binary)
      << RetDist(138, "Documento localizado", DocZip("7", "resEvento_v1.01.xsd", ResEvento(Chave())));
  TRetDistDFeInt doArquivo("NFe");
  // The result is kept and the file removed before the ASSERT, which would otherwise leave the
  // function with the file still on disk.
  const bool lido = doArquivo.LerXMLFromFile(arquivo.string());
  std::filesystem::remove(arquivo);
  ASSERT_TRUE(lido);
  ASSERT_EQ(doArquivo.docZip.Count(), 1);
  // The NSU stays text as it was sent: 7 is not filled up to fifteen places.
  EXPECT_EQ(doArquivo.docZip.GetItem(0)->NSU, "7");
}

TEST_F(Distribuicao, ADamagedDocumentRaisesItsReasonAndKeepsTheOnesBefore) {
  const std::string bom = DocZip("000000000000101", "resNFe_v1.01.xsd", ResNFe(Chave()));
  struct Caso {
    const char* nome;
    std::string doc;
    std::string mensagem;
  };
  // An empty message means that the wording is not pinned, just that there is one. The unknown
  // kind is named from the part before the underscore, so resCTeX_v1.00.xsd is reported as
  // schresCTeX. The cut document keeps 30 bytes of valid gzip and loses its end.
  const Caso casos[] = {
      {"esquema-desconhecido", DocZip("2", "resCTeX_v1.00.xsd", ResNFe(Chave())),
       "\"schresCTeX\" não é um valor TSchemaDFe válido."},
      // The schema names the kind; a document of another is not read as either.
      {"esquema-de-outro-tipo", DocZip("2", "procNFe_v4.00.xsd", ResNFe(Chave())),
       "Documento do NSU 2: o esquema pede nfeProc, mas o documento é resNFe"},
      {"base64-danificado", "<docZip NSU=\"2\" schema=\"resNFe_v1.01.xsd\">H4sI*nao-e-base64</docZip>", ""},
      {"nao-comprimido", "<docZip NSU=\"2\" schema=\"resNFe_v1.01.xsd\">" + Base64Dist("<resNFe/> texto puro") +
                             "</docZip>",
       ""},
      {"gzip-cortado", "<docZip NSU=\"2\" schema=\"resNFe_v1.01.xsd\">" +
                           Base64Dist(CompactarTextoGZip(ResNFe(Chave())).substr(0, 30)) + "</docZip>",
       "Documento do NSU 2 corrompido: a verificação da compactação falhou"},
  };
  for (const Caso& c : casos) {
    TRetDistDFeInt r("NFe");
    // The damaged document stands between two good ones. A final count of one shows that reading
    // stops at the damage: the one before is kept, and the one after is not reached.
    r.Leitor.SetArquivo(RetDist(138, "Documento localizado", bom + c.doc + bom));
    try {
      r.LerXml();
      // ADD_FAILURE records the failure and goes on, so the remaining cases still run; it throws
      // nothing that the handler below could take for the expected exception.
      ADD_FAILURE() << c.nome << ": read without complaint";
    } catch (const Exception& e) {
      if (!c.mensagem.empty()) {
        EXPECT_EQ(std::string(e.what()), c.mensagem) << c.nome;
      }
      EXPECT_NE(std::string(e.what()), "") << c.nome;
    }
    // The object stays usable after the exception, and the document that failed leaves no
    // half-filled entry behind.
    ASSERT_EQ(r.docZip.Count(), 1) << c.nome;
    EXPECT_EQ(r.docZip.GetItem(0)->resDFe.nProt, "135240000000001") << c.nome;
  }
}
