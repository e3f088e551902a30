// The enveloped signature of the fiscal documents on libxml2, checked by another
// implementation (the xmlsec1 command, trusting the test authority) and by the
// official schemas; its verification, and what the signer does with odd input.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <fstream>

#include "VURuDFeSSL.h"
#include "VURuDFeUtil.h"
#include "VURuDFeXmlPlano.h"
#include "VURuDFeXmlSignLibXml2.h"
#include "VURuUtilBytes.h"
#include "VURuUtilTexto.h"
#include "VURuXmlTexto.h"
#include "seguranca_teste.h"
#include "xml_teste.h"

using seguranca::MensagemDe;
using seguranca::xml::Dados;
using seguranca::xml::Esquema;
using seguranca::xml::Xmlsec1;

namespace {

// One sample document of the signing tests. nome only labels failures; arquivo is what Dados
// loads; docElement is the element that ends up holding the Signature, infElement the one whose Id
// the Reference names, and esquema the schema the signed text is validated against.
struct Documento {
  std::string nome, arquivo, docElement, infElement, esquema;
};

// Two tests walk this table, so a new entry has to satisfy both: valid against its schema when
// signed with SHA-1, refused by it with SHA-256, and simple enough for the plain-text signer to
// take without a tree.
const Documento kDocumentos[] = {
    {"NF-e", "nfe.xml", "NFe", "infNFe", "nfe_v4.00.xsd"},
    {"NFC-e", "nfce.xml", "NFe", "infNFe", "nfe_v4.00.xsd"},
    {"evento", "evento.xml", "evento", "infEvento", "eventoCancNFe_v1.00.xsd"},
    {"inutilização", "inutilizacao.xml", "inutNFe", "infInut", "inutNFe_v4.00.xsd"},
};

// The search resumes one character after the last hit, so overlapping matches count too: "aa" in
// "aaa" gives 2. The markers searched for here cannot overlap themselves, so for them it is a
// plain count.
int Ocorrencias(const std::string& texto, const std::string& parte) {
  int n = 0;
  for (std::size_t p = texto.find(parte); p != std::string::npos; p = texto.find(parte, p + 1)) ++n;
  return n;
}

// googletest builds a new fixture object for each test, so a test may change SSLDgst or sign and
// verify freely without putting anything back for the next one.
class AssinaturaXml : public ::testing::Test {
 protected:
  void SetUp() override {
    // The key comes from PKCS#12 bytes in memory here, and both OpenSSL libraries are chosen
    // before the signature library, which is the part these tests exercise.
    seguranca::ConfigurarOpenSSL(ssl, seguranca::Empresa());
    ssl.SetSSLXmlSignLib(xsLibXml2);
  }
  // Signs with whatever SSLDgst holds at the time of the call. Repeated calls give identical text,
  // because an RSA PKCS#1 v1.5 signature has no random part; VerificacaoDaAssinatura compares two
  // of its results directly.
  std::string AssinarNFe() { return ssl.Assinar(Dados("nfe.xml"), "NFe", "infNFe"); }
  TDFeSSL ssl;
};

}  // namespace

TEST_F(AssinaturaXml, DocumentosConferidosPeloXmlsec1EPeloSchema) {
  // Makes sure the choice in SetUp really led to the libxml2 signer, otherwise the rest would pass
  // or fail for another back end.
  EXPECT_EQ(ssl.SSLXmlSignClass()->ClassName(), "TDFeSSLXmlSignLibXml2");
  for (const Documento& d : kDocumentos) {
    for (TSSLDgst dgst : {dgstSHA1, dgstSHA256}) {
      SCOPED_TRACE(d.nome + (dgst == dgstSHA1 ? " SHA-1" : " SHA-256"));
      // Has to be set before Assinar: the algorithms written into the signature template are taken
      // from it, and the digest read back further down is compared with it.
      ssl.SSLDgst = dgst;
      const std::string assinado = ssl.Assinar(Dados(d.arquivo), d.docElement, d.infElement);
      EXPECT_EQ(Xmlsec1(assinado, d.infElement), "") << assinado;
      // The certificate must stand as one unbroken base64 run between its tags, equal to the
      // loaded company certificate; a line break inside would make the search fail.
      EXPECT_NE(assinado.find("<X509Certificate>" + ssl.DadosCertificado().DERBase64 + "</X509Certificate>"),
                std::string::npos);
      EXPECT_EQ(ssl.SSLXmlSignClass()->DigestDaAssinatura(assinado), dgst);
      std::string msg;
      EXPECT_TRUE(ssl.VerificarAssinatura(assinado, msg, d.infElement)) << msg;
      // The result is kept instead of asserted at once because the right answer depends on the
      // digest: the same sound signature is valid for the schema with SHA-1 and refused with
      // SHA-256.
      const bool valido = ssl.Validar(assinado, Esquema(d.esquema), msg);
      if (dgst == dgstSHA1) {
        EXPECT_TRUE(valido) << msg;
      } else {
        // Layout 4.00 fixes the signature's algorithms to RSA-SHA1 and SHA-1.
        EXPECT_FALSE(valido);
        // The message has to name the Algorithm attribute, so the refusal is known to come from
        // the signature's algorithm and not from some other flaw of the sample.
        EXPECT_NE(msg.find("Algorithm"), std::string::npos) << msg;
      }
    }
  }
}

TEST_F(AssinaturaXml, CasosDoAssinador) {
  const std::string nfce = Dados("nfce.xml");
  // If the sample lost its old signature, the count of one Signature after signing would no longer
  // show that the old one was replaced, so the test stops here instead of passing for nothing.
  ASSERT_EQ(Ocorrencias(nfce, "<Signature xmlns"), 1);  // a signature of an earlier attempt
  std::string indentado = Dados("nfe.xml");
  // Puts CR, LF and three spaces between neighbouring tags. The signer takes out only the line
  // breaks, so the spaces stay as text content and are covered by the digest.
  TrocarTodasOcorrencias(indentado, "><", ">\r\n   <");
  const std::string semId = "<lote xmlns=\"urn:quorvi:teste\"><item>1</item><item>dois</item></lote>";
  // An empty infElement together with an empty uri means the whole document is signed: the
  // Reference then reads URI="", which XML Signature defines as the document holding the
  // signature.
  struct Caso {
    std::string nome, xml, docElement, infElement;
    std::string inicio;  // how the signed text starts
    std::string uri;     // the Reference's URI
  } casos[] = {
      {"assinatura antiga trocada", nfce, "NFe", "infNFe", "<NFe ",
       "#NFe35240112345678000195650010000001231123456784"},
      {"texto com quebras de linha", indentado, "NFe", "infNFe", "<NFe ", "#NFe35240112345678000195550010000001231123456781"},
      {"declaração UTF-8 mantida", "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + nfce, "NFe", "infNFe",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?><NFe ", "#NFe35240112345678000195650010000001231123456784"},
      {"outra declaração retirada", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + nfce, "NFe", "infNFe",
       "<NFe ", "#NFe35240112345678000195650010000001231123456784"},
      {"documento sem Id, assinado inteiro", semId, "lote", "", "<lote ", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string assinado = ssl.Assinar(c.xml, c.docElement, c.infElement);
    // rfind with position 0 can match only at the very start, so this is a "starts with" test. It
    // tells a kept declaration from a removed one: only the case that came with UTF-8 still begins
    // with "<?xml".
    EXPECT_EQ(assinado.rfind(c.inicio, 0), 0u) << assinado.substr(0, 80);
    EXPECT_EQ(assinado.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(Ocorrencias(assinado, "<Signature xmlns"), 1);
    // ends_with proves the position as well as the presence: nothing, not even white space, may
    // stand between the new Signature and the end tag of docElement.
    EXPECT_TRUE(assinado.ends_with("</Signature></" + c.docElement + ">"));  // the last child
    EXPECT_NE(assinado.find("<Reference URI=\"" + c.uri + "\">"), std::string::npos);
    EXPECT_EQ(Xmlsec1(assinado, c.infElement), "");
    std::string msg;
    EXPECT_TRUE(ssl.VerificarAssinatura(assinado, msg, c.infElement)) << msg;
  }
  // An XPath and a prefix declaration for the signature change nothing here.
  EXPECT_EQ(ssl.Assinar(nfce, "NFe", "infNFe", ".//ds:Signature",
                        "xmlns:ds='http://www.w3.org/2000/09/xmldsig#'"),
            ssl.Assinar(nfce, "NFe", "infNFe"));
  // The Id attribute may have another name.
  const std::string outroAtributo = ssl.Assinar("<a><b chave=\"k1\">x</b></a>", "a", "b", "", "", "", "chave");
  // The name of the identifying attribute is the last argument, here "chave"; its value k1 becomes
  // the fragment "#k1".
  EXPECT_NE(outroAtributo.find("<Reference URI=\"#k1\">"), std::string::npos);
  EXPECT_EQ(MensagemDe([&] { ssl.Assinar("<NFe><infNFe Id=\"x\">", "NFe", "infNFe"); }),
            "Erro: Falha ao interpretar o XML \"xmlParseDoc\"");
}

TEST_F(AssinaturaXml, OperacoesDoModeloDeAssinatura) {
  // The template steps are called one by one on strings here, without a full signing, so each
  // expected text can be written out exactly.
  TDFeSSLXmlSignClass& base = *ssl.SSLXmlSignClass();
  // Before the last closing tag of the element, naming the Id of its first one.
  const std::string duas = "<lote><NFe><infNFe Id=\"NFe1\"/></NFe><NFe><infNFe Id=\"NFe2\"/></NFe></lote>";
  const std::string com = base.InserirElementoAssinatura(duas, true, "NFe", "", "");
  EXPECT_EQ(com, "<lote><NFe><infNFe Id=\"NFe1\"/></NFe><NFe><infNFe Id=\"NFe2\"/>" +
                     MontarElementoAssinatura("NFe1", true, "", dgstSHA1) + "</NFe></lote>");
  // Only the opening tag is present. The insertion point is found from the closing tag, so its
  // absence raises an error instead of putting the template at some other place.
  EXPECT_EQ(MensagemDe([&] { base.InserirElementoAssinatura("<NFe><infNFe/>", false, "NFe", "", ""); }),
            "Não encontrei final do elemento: </NFe>");
  // With no Id attribute anywhere in the element the template is still made, and its empty URI
  // refers to the whole document.
  EXPECT_NE(base.InserirElementoAssinatura("<a><b/></a>", false, "a", "", "").find("<Reference URI=\"\">"),
            std::string::npos);
  // The template's algorithms follow SSLDgst; anything but SHA-256 and SHA-512 is SHA-1.
  const std::pair<TSSLDgst, std::string> algoritmos[] = {
      {dgstSHA256, "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256\" />"},
      {dgstSHA512, "http://www.w3.org/2001/04/xmldsig-more#rsa-sha512\" />"},
      {dgstMD5, "http://www.w3.org/2000/09/xmldsig#rsa-sha1\" />"},
  };
  for (const auto& [dgst, metodo] : algoritmos) {
    ssl.SSLDgst = dgst;
    // The attribute text is put in as given, straight after the xmlns value, which is why it
    // begins with its own space. Without it the tag would read ...xmldsig#"Id="S" and not be well
    // formed.
    const std::string t = base.InserirElementoAssinatura("<a Id=\"z\"></a>", false, "a", " Id=\"S\"", "");
    EXPECT_NE(t.find("<SignatureMethod Algorithm=\"" + metodo), std::string::npos) << t;
    EXPECT_NE(t.find("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"S\">"), std::string::npos);
    // The digest is read back from the template just made. MD5 comes back as SHA-1, since that is
    // what was written for it; the other two come back unchanged.
    EXPECT_EQ(base.DigestDaAssinatura(t), dgst == dgstMD5 ? dgstSHA1 : dgst);
  }
  // This signature has a SignedInfo but no SignatureMethod, so there is no algorithm address to
  // read, which is a different error from an address whose algorithm is not supported.
  const std::string sem = "<NFe><Signature><SignedInfo/></Signature></NFe>";
  EXPECT_EQ(MensagemDe([&] { base.DigestDaAssinatura(sem); }),
            "Não foi possivel recuperar o \"Digest Algorithm\" do XML");
  // The error quotes only the part of the address after "#", so "…xmldsig#dsa-sha1" is reported as
  // dsa-sha1.
  EXPECT_EQ(MensagemDe([&] {
              base.DigestDaAssinatura("<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#dsa-sha1\"/>");
            }),
            "Digest Algorithm, \"dsa-sha1\" não suportado");

  // The MSXML back ends' output made as the components keep it.
  const std::string msxml =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<NFe><Signature><SignatureValue>AB CD\r\n"
      "EF</SignatureValue><KeyInfo><X509Data><X509Certificate>C1</X509Certificate><X509Certificate>C2"
      "</X509Certificate></X509Data></KeyInfo></Signature></NFe>";
  // Four changes show in one result: the declaration and the line break behind it go, "AB
  // CD\r\nEF" closes up to ABCDEF, the two certificates C1 and C2 become a single one, and its
  // content is the certificate passed in.
  EXPECT_EQ(base.NormalizarXmlAssinado(msxml, "MEU"),
            "<NFe><Signature><SignatureValue>ABCDEF</SignatureValue><KeyInfo><X509Data><X509Certificate>MEU"
            "</X509Certificate></X509Data></KeyInfo></Signature></NFe>");
  // With no certificate to put in, one of those already present is kept, and it is the last: C2
  // stays and C1 goes.
  EXPECT_EQ(base.NormalizarXmlAssinado(msxml, ""),
            "<NFe><Signature><SignatureValue>ABCDEF</SignatureValue><KeyInfo><X509Data><X509Certificate>C2"
            "</X509Certificate></X509Data></KeyInfo></Signature></NFe>");
  // An empty KeyInfo has no X509Data to fill, so the X509Data and X509Certificate elements are
  // created around the given certificate.
  EXPECT_EQ(base.NormalizarXmlAssinado("<NFe><SignatureValue>A</SignatureValue><KeyInfo></KeyInfo></NFe>", "MEU"),
            "<NFe><SignatureValue>A</SignatureValue><KeyInfo><X509Data><X509Certificate>MEU</X509Certificate>"
            "</X509Data></KeyInfo></NFe>");
}

TEST_F(AssinaturaXml, VerificacaoDaAssinatura) {
  const std::string assinado = AssinarNFe();
  std::string msg;
  // The untouched signature must verify first; otherwise the refusals below would prove nothing
  // about the changes they make.
  ASSERT_TRUE(ssl.VerificarAssinatura(assinado, msg, "infNFe")) << msg;
  // The public certificate read from the signature is dropped.
  EXPECT_FALSE(ssl.CertificadoLido());

  std::string alterado = assinado;
  // Adding 7, the length of "<xNome>", gives the first character of the name. The choice between X
  // and Y guarantees that the character really changes, whatever the sample holds.
  const std::size_t nome = alterado.find("<xNome>") + 7;
  alterado[nome] = alterado[nome] == 'X' ? 'Y' : 'X';
  EXPECT_FALSE(ssl.VerificarAssinatura(alterado, msg, "infNFe"));
  EXPECT_EQ(msg, "DigestValue não confere. Conteúdo de \"infNFe\" foi alterado");

  std::string outraAssinatura = assinado;
  // Index 16 past the start of "<SignatureValue>" is the first base64 character. Swapping A and B
  // keeps the text valid base64 of the same length, so only the RSA check can notice.
  const std::size_t valor = outraAssinatura.find("<SignatureValue>") + 16;
  outraAssinatura[valor] = outraAssinatura[valor] == 'A' ? 'B' : 'A';
  EXPECT_FALSE(ssl.VerificarAssinatura(outraAssinatura, msg, "infNFe"));
  // The content was not touched, so the digest still matches and no digest text is given. The
  // empty message also shows that the one left in msg by the previous call was cleared.
  EXPECT_EQ(msg, "");

  // Two ways of having no signature to check, told apart by their message: text that cannot be
  // parsed, and a well-formed document that was never signed.
  const std::pair<std::string, std::string> semAssinatura[] = {
      {"<NFe", "Erro: Falha ao interpretar o XML \"xmlParseDoc\""},
      {Dados("inutilizacao.xml"), "Erro: Falha ao localizar o nó de Assinatura"},
  };
  for (const auto& [xml, esperado] : semAssinatura) {
    EXPECT_FALSE(ssl.VerificarAssinatura(xml, msg, "infInut"));
    EXPECT_EQ(msg, esperado);
  }
  // The company certificate comes back for the next signature.
  EXPECT_EQ(AssinarNFe(), assinado);
}

TEST_F(AssinaturaXml, ValidacaoContraOSchema) {
  const std::string assinado = AssinarNFe();
  std::string msg;
  EXPECT_TRUE(ssl.Validar(assinado, Esquema("nfe_v4.00.xsd"), msg)) << msg;
  EXPECT_EQ(msg, "");
  // A note without its issuer's name: the validator's code and text.
  std::string semNome = assinado;
  const std::size_t a = semNome.find("<xNome>");
  // The 8 is the length of "</xNome>", so the erased stretch runs from the opening tag through the
  // end of the closing one and leaves well-formed XML that only the schema can refuse.
  semNome.erase(a, semNome.find("</xNome>", a) + 8 - a);
  EXPECT_FALSE(ssl.Validar(semNome, Esquema("nfe_v4.00.xsd"), msg));
  EXPECT_EQ(msg.rfind("1871 - Element '{http://www.portalfiscal.inf.br/nfe}", 0), 0u) << msg;

  const std::string pasta = teste::PastaTemporaria();
  std::ofstream(pasta + "/quebrado.xsd") << "<xs:schema isto nao fecha";
  // Both paths exist, one as a malformed file and one as a folder. That matters, because a path
  // that does not exist raises an exception in the facade and never reaches the schema compiler.
  const std::string ruins[] = {pasta + "/quebrado.xsd", pasta};
  for (const std::string& esquema : ruins) {
    EXPECT_FALSE(ssl.Validar(assinado, esquema, msg));
    EXPECT_EQ(msg, "Erro: Schema inválido") << esquema;
  }
  EXPECT_FALSE(ssl.Validar("não é xml", Esquema("nfe_v4.00.xsd"), msg));
  EXPECT_EQ(msg, "Erro: Falha ao interpretar o XML \"xmlParseDoc\"");
  std::filesystem::remove_all(pasta);
}

TEST_F(AssinaturaXml, SchemaCompiladoUmaVezPorArquivo) {
  // A copy of the schemas of its own, so touching one troubles no other test.
  const std::string pasta = teste::PastaTemporaria();
  // Without the recursive option this copies the files directly inside the folder. The
  // neighbouring schemas must come along because the main one is made up of several files found
  // relative to its own path.
  std::filesystem::copy(std::string(QUORVI_TEST_DATA_DIR) + "/nfe-schemas-4.00", pasta);
  const std::string esquema = pasta + "/nfe_v4.00.xsd";
  const std::string assinado = AssinarNFe();
  // The watch is set before the first validation, so the opening that compiles the schema is
  // counted. Its count starts anew at each reading, as the later expectation of 0 after an earlier
  // 1 or more requires.
  seguranca::xml::VigiaAberturas vigia(esquema);
  ASSERT_TRUE(vigia.Ativa());
  std::string msg;
  EXPECT_TRUE(ssl.Validar(assinado, esquema, msg)) << msg;
  EXPECT_GE(vigia.Aberturas(), 1);
  // Another facade, the same file unchanged: nothing is read.
  TDFeSSL outro;
  outro.SetSSLXmlSignLib(xsLibXml2);
  EXPECT_TRUE(outro.Validar(assinado, esquema, msg)) << msg;
  // A document that breaks the schema is refused without the file being opened, so the stored
  // schema is really applied and not just a stored "valid" answer.
  EXPECT_FALSE(outro.Validar("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>", esquema, msg));
  EXPECT_EQ(vigia.Aberturas(), 0);
  // A changed file is compiled again.
  std::filesystem::last_write_time(esquema, std::filesystem::last_write_time(esquema) + std::chrono::seconds(1));
  EXPECT_TRUE(ssl.Validar(assinado, esquema, msg)) << msg;
  EXPECT_GE(vigia.Aberturas(), 1);
  // Replaced by another file of the same size and time (a restore keeping
  // times): still seen as new, not answered by the schema compiled before.
  const auto quando = std::filesystem::last_write_time(esquema);
  const std::string quebrado = "<xs:schema isto nao fecha";
  // The broken text is padded with spaces to the exact size of the real schema. The stream is a
  // temporary, closed at the end of this statement, so the time set next is not overwritten by a
  // late flush.
  std::ofstream(esquema + ".novo")
      << quebrado << std::string(std::filesystem::file_size(esquema) - quebrado.size(), ' ');
  std::filesystem::last_write_time(esquema + ".novo", quando);
  // Renaming puts a different file under the old path while size and time stay as they were, so a
  // check of those two alone would still answer with the old schema and call the note valid.
  std::filesystem::rename(esquema + ".novo", esquema);
  EXPECT_FALSE(ssl.Validar(assinado, esquema, msg));
  EXPECT_EQ(msg, "Erro: Schema inválido");
  // Removed: the facade says so, as for a file never there.
  std::filesystem::remove(esquema);
  // A missing file is raised as an exception, unlike a bad schema, which returns false with a
  // message; callers have to handle both.
  EXPECT_EQ(MensagemDe([&] { ssl.Validar(assinado, esquema, msg); }),
            "Arquivo \r\n" + esquema + "\r\nNão encontrado");
  std::filesystem::remove_all(pasta);
}

TEST_F(AssinaturaXml, EntidadesExternasNuncaSaoLidas) {
  const std::string pasta = teste::PastaTemporaria();
  const std::string segredo = pasta + "/segredo.txt";
  // Written before the watch below is set, so the test's own opening of the file is not counted.
  std::ofstream(segredo) << "senha do banco";
  // A socket listening on loopback, to see whether anything connects.
  const int escuta = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  sockaddr_in end{};
  end.sin_family = AF_INET;
  end.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is left at zero, which lets the system pick a free one; getsockname then tells which
  // it was, for the address put into the documents.
  ASSERT_EQ(bind(escuta, reinterpret_cast<sockaddr*>(&end), sizeof(end)), 0);
  ASSERT_EQ(listen(escuta, 4), 0);
  socklen_t tam = sizeof(end);
  getsockname(escuta, reinterpret_cast<sockaddr*>(&end), &tam);
  const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(end.sin_port)) + "/dtd";

  seguranca::xml::VigiaAberturas vigia(segredo);
  ASSERT_TRUE(vigia.Ativa());
  const std::string corpo = "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe1\"><x>&ext;</x>"
                            "</infNFe></NFe>";
  // Four ways to make a parser fetch something: an entity naming a local file, an entity naming a
  // network address behind a declaration and a comment, an external DTD, and a parameter entity
  // expanded inside the DTD itself.
  const std::string documentos[] = {
      "<!DOCTYPE NFe [<!ENTITY ext SYSTEM \"file://" + segredo + "\">]>" + corpo,
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- x --><!DOCTYPE NFe [<!ENTITY ext SYSTEM \"" + url + "\">]>" +
          corpo,
      "<!DOCTYPE NFe SYSTEM \"" + url + "\">" + corpo,
      "<!DOCTYPE NFe [<!ENTITY % p SYSTEM \"" + url + "\"> %p; <!ENTITY ext \"x\">]>" + corpo,
  };
  for (const std::string& xml : documentos) {
    SCOPED_TRACE(xml.substr(0, 60));
    // Signing raises the parse error, while validating and verifying return false with the same
    // text in msg. The three have separate entry points, so each document goes through them all.
    EXPECT_EQ(MensagemDe([&] { ssl.Assinar(xml, "NFe", "infNFe"); }),
              "Erro: Falha ao interpretar o XML \"xmlParseDoc\"");
    std::string msg;
    EXPECT_FALSE(ssl.Validar(xml, Esquema("nfe_v4.00.xsd"), msg));
    EXPECT_EQ(msg, "Erro: Falha ao interpretar o XML \"xmlParseDoc\"");
    EXPECT_FALSE(ssl.VerificarAssinatura(xml, msg, "infNFe"));
    EXPECT_EQ(msg, "Erro: Falha ao interpretar o XML \"xmlParseDoc\"");
  }
  EXPECT_EQ(vigia.Aberturas(), 0);
  // The system completes connections into the listen queue without accept being called, so an
  // attempt made at any time during the loop would still be waiting here.
  EXPECT_LT(accept(escuta, nullptr, nullptr), 0);  // no connection came
  close(escuta);
  std::filesystem::remove_all(pasta);
}

namespace {
// The UTF-8 text in UTF-16 little-endian behind its byte-order mark.
std::string EmUTF16(const std::string& Utf8) {
  std::string r = "\xFF\xFE";
  for (std::size_t i = 0; i < Utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(Utf8[i]);
    unsigned cp = c;
    int n = 1;
    if (c >= 0xE0) {
      cp = ((c & 0x0F) << 12) | ((Utf8[i + 1] & 0x3F) << 6) | (Utf8[i + 2] & 0x3F);
      n = 3;
    } else if (c >= 0xC0) {
      cp = ((c & 0x1F) << 6) | (Utf8[i + 1] & 0x3F);
      n = 2;
    }
    // Low byte first, to agree with the FF FE mark put at the start; the other order would make
    // the parser read different characters.
    r += static_cast<char>(cp & 0xFF);
    r += static_cast<char>(cp >> 8);
    i += static_cast<std::size_t>(n);
  }
  return r;
}
}  // namespace

// A DOCTYPE is refused in whatever encoding the document is written: the
// same valid note in UTF-16 passes without one and is refused with one.
TEST_F(AssinaturaXml, DoctypeRecusadoTambemEmUTF16) {
  // The declaration is removed because a new one naming UTF-16 goes in front, and XML allows only
  // one, at the very start.
  const std::string assinado = ExcluirCabecalhoXml(AssinarNFe());
  const std::string decl = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>";
  const std::string sem = EmUTF16(decl + assinado);
  const std::string com = EmUTF16(decl + "<!DOCTYPE NFe [<!ENTITY e \"x\">]>" + assinado);
  std::string msg;
  EXPECT_TRUE(ssl.Validar(sem, Esquema("nfe_v4.00.xsd"), msg)) << msg;
  // The signature made over the UTF-8 text still verifies, since the canonical form that is
  // digested is UTF-8 whatever encoding the document arrives in.
  EXPECT_TRUE(ssl.VerificarAssinatura(sem, msg, "infNFe")) << msg;

  EXPECT_FALSE(ssl.Validar(com, Esquema("nfe_v4.00.xsd"), msg));
  EXPECT_EQ(msg, "Erro: Falha ao interpretar o XML \"xmlParseDoc\"");
  EXPECT_FALSE(ssl.VerificarAssinatura(com, msg, "infNFe"));
  EXPECT_EQ(msg, "Erro: Falha ao interpretar o XML \"xmlParseDoc\"");
  EXPECT_EQ(MensagemDe([&] { ssl.Assinar(com, "NFe", "infNFe"); }), "Erro: Falha ao interpretar o XML \"xmlParseDoc\"");
}

// The digest is checked whole and of the element the reference names. The
// signature over SignedInfo is made anew after each change (the check trusts
// the certificate the signature carries), so only the digest rule refuses.
TEST_F(AssinaturaXml, DigestInteiroDoElementoReferido) {
  const std::string assinado = AssinarNFe();
  // Works on its own copy of the text and signs SignedInfo again as it now stands, so a changed
  // digest or reference gets a SignatureValue that matches it.
  const auto reassinar = [&](std::string Xml) {
    const std::size_t a = Xml.find("<SignedInfo>"), b = Xml.find("</SignedInfo>") + 13;
    // The canonical form of SignedInfo carries the namespace it inherits from Signature, but the
    // text does not show it there. The start tag is therefore rebuilt with xmlns; the 12 skips the
    // plain "<SignedInfo>", and b lies past the 13 characters of the end tag.
    const std::string info = "<SignedInfo xmlns=\"http://www.w3.org/2000/09/xmldsig#\">" +
                             Xml.substr(a + 12, b - a - 12);
    const std::size_t v = Xml.find("<SignatureValue>") + 16;
    // SHA-1 is the digest the fixture signs with, so the new value agrees with the SignatureMethod
    // already in the text.
    Xml.replace(v, Xml.find("</SignatureValue>") - v, ssl.CalcHash(info, dgstSHA1, outBase64, true));
    return Xml;
  };
  std::string msg;
  // The re-signing itself is sound: the untouched note still verifies.
  ASSERT_TRUE(ssl.VerificarAssinatura(reassinar(assinado), msg, "infNFe")) << msg;

  const std::size_t d = assinado.find("<DigestValue>") + 13;
  const std::string digest = assinado.substr(d, assinado.find("</DigestValue>") - d);
  std::string maior = assinado;
  // A SHA-1 digest has 20 bytes, so this one has 22 with the right 20 in front. A comparison that
  // stopped at the length of the computed digest would accept it.
  maior.replace(d, digest.size(), BytesParaBase64(std::string(Base64ParaBytes(digest)) + "xy"));
  const std::size_t u = assinado.find("<Reference URI=\"") + 16;
  std::string outraRef = assinado;
  // No element has this Id, while infNFe and its digest are intact. Digesting infNFe just because
  // the caller named it would wrongly accept the reference.
  outraRef.replace(u, assinado.find('"', u) - u, "#NaoExiste");
  for (const std::string& xml : {maior, outraRef}) {
    EXPECT_FALSE(ssl.VerificarAssinatura(reassinar(xml), msg, "infNFe"));
    EXPECT_EQ(msg, "DigestValue não confere. Conteúdo de \"infNFe\" foi alterado");
  }
}

// The check right after signing works on the tree kept from the signature with
// only what was added parsed: whatever is added, the answer and its message are
// those of a facade that never signed, and the kept tree stays as it was.
TEST_F(AssinaturaXml, ValidacaoLogoAposAssinarComoADeOutroFacade) {
  const std::string esquema = Esquema("nfe_v4.00.xsd");
  // The note as it goes to the signer: infNFe alone.
  const std::string nota = Dados("nfce.xml");
  // Cutting at "<infNFeSupl" drops that group and what follows it, so the root has to be closed
  // again by hand before signing.
  const std::string assinado =
      ssl.Assinar(CDeclaracaoXmlUTF8 + nota.substr(0, nota.find("<infNFeSupl")) + "</NFe>", "NFe", "infNFe");
  // The supplementary group goes between infNFe and Signature, so the additions below are inserted
  // at this position, outside the signed element.
  const std::size_t antes = assinado.find("<Signature");
  const std::string id = TextoEntreMarcas(assinado, "Id=\"", "\"");
  const auto comGrupo = [&](const std::string& grupo) {
    return assinado.substr(0, antes) + grupo + assinado.substr(antes);
  };
  // The first three characters of the Id are the "NFe" prefix; the address takes only the digits
  // after it.
  const std::string supl =
      "<infNFeSupl><qrCode>https://www.nfce.fazenda.sp.gov.br/qrcode?p=" + id.substr(3) +
      "|2|1|1|C13B88C1E99C77E3FBA196F4DF2F336435AEC412</qrCode>"
      "<urlChave>https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica</urlChave></infNFeSupl>";
  // The signed part itself changed (same length, so only its bytes tell): the
  // issuer's CNPJ with a letter.
  std::string alterada = comGrupo(supl);
  // Touches the last character of the first CNPJ. A kept tree matched only by length would miss
  // this and answer for the note as it was signed.
  alterada[alterada.find("</CNPJ>") - 1] = 'X';
  // The invalid additions aim at what a parse of the added piece alone could miss: "</NFe><NFe>"
  // balances but makes two roots, and the repeated Id clashes only with the kept part. The 12 in
  // that case is the length of "<infNFeSupl>", so the extra element becomes its first child.
  const struct {
    const char* caso;
    std::string texto;
    bool valido;
  } casos[] = {
      {"parte assinada alterada", alterada, false},
      {"o assinado", assinado, true},
      {"com o QR code", comGrupo(supl), true},
      {"grupo fora do schema", comGrupo("<infNFeSupl><x>1</x></infNFeSupl>"), false},
      {"grupo que não fecha", comGrupo("<infNFeSupl><qrCode>"), false},
      {"fecha a raiz antes", comGrupo("</NFe><NFe>"), false},
      {"Id repetido", comGrupo(supl.substr(0, 12) + "<x Id=\"" + id + "\"/>" + supl.substr(12)), false},
      {"UTF-8 inválido", comGrupo("<infNFeSupl><qrCode>\xC3(</qrCode></infNFeSupl>"), false},
      {"entidade não declarada", comGrupo("<infNFeSupl><qrCode>&x;</qrCode></infNFeSupl>"), false},
  };
  // The second round runs after all the bad additions have been tried, so a leftover of one of
  // them in the kept tree would change an answer here.
  for (int volta = 0; volta < 2; ++volta) {
    for (const auto& c : casos) {
      SCOPED_TRACE(c.caso);
      // Made anew for each case and never asked to sign, so it has to parse the complete text and
      // serves as the reference for both the answer and its message.
      TDFeSSL outro;
      outro.SetSSLXmlSignLib(xsLibXml2);
      std::string msg, msgOutro;
      EXPECT_EQ(ssl.Validar(c.texto, esquema, msg), c.valido) << msg;
      EXPECT_EQ(outro.Validar(c.texto, esquema, msgOutro), c.valido) << msgOutro;
      EXPECT_EQ(msg, msgOutro);
    }
  }
}

namespace {

// The text as the signer prepares it: a UTF-8 declaration, no line breaks.
std::string Preparado(const std::string& Xml) {
  // A declaration naming UTF-8 is kept as written; any other is replaced by the standard one, so
  // the result has exactly one in front.
  std::string t = XmlDeclaraUTF8(Xml) ? Xml : CDeclaracaoXmlUTF8 + ExcluirCabecalhoXml(Xml);
  std::erase_if(t, [](char c) { return c == '\r' || c == '\n'; });
  return t;
}

// Whether the signer takes the text without a tree (the crypt side stubbed).
bool PeloTexto(const std::string& Xml, const std::string& Doc, const std::string& Inf) {
  const std::string t = Preparado(Xml);
  // Taken from the prepared text, as line breaks inside tags could otherwise hide the attribute
  // from a textual search.
  const std::string uri = ExtrairIdDoElemento(t, Doc, "Id");
  // Fixed strings stand for the digest, the signature and the certificate. The signed text is
  // thrown away: only the true or false answer, whether the plain reading accepts the document, is
  // used.
  const xmlplano::TAssinante falso{[](const std::string&) { return std::string("AAAA"); },
                                   [](const std::string&) { return std::string("BBBB"); },
                                   [] { return std::string("CCCC"); }};
  std::string r;
  // The declaration flag looks at the original text, since the prepared one has a declaration in
  // any case. Without a colon, find gives npos and adding 1 wraps to 0, so the full name is used;
  // "ds:infNFe" becomes "infNFe".
  return xmlplano::AssinarTexto(t, XmlDeclaraUTF8(Xml), uri, Doc, Inf.substr(Inf.find(':') + 1),
                                MontarElementoAssinatura(uri, true, "", dgstSHA1), falso, r);
}

}  // namespace

// The signature made over the plain text gives the bytes of the one made
// through the tree, on every fiscal document (fresh and already signed, with
// and without a declaration, with line breaks) and on documents that reach the
// canonical form's corners; what the plain reading refuses takes the tree's way
// and gives its result or its error.
TEST_F(AssinaturaXml, PeloTextoComoPelaArvore) {
  // The tree-only signing is reached through the concrete class. The cast gives null for another
  // back end, and the assertion then ends the test before the pointer is used.
  auto* libxml2 = dynamic_cast<TDFeSSLXmlSignLibXml2*>(ssl.SSLXmlSignClass());
  ASSERT_NE(libxml2, nullptr);
  // Runs both ways on the same input and compares error and text. When a signing raises, its text
  // stays empty and its message is kept, so documents that cannot be signed are compared just as
  // well.
  const auto comparar = [&](const std::string& xml, const std::string& doc, const std::string& inf) {
    std::string pelaArvore;
    const std::string erroArvore = MensagemDe([&] { pelaArvore = libxml2->AssinarPelaArvore(xml, doc, inf); });
    std::string assinado;
    const std::string erro = MensagemDe([&] { assinado = libxml2->Assinar(xml, doc, inf, "", "", "", ""); });
    EXPECT_EQ(erro, erroArvore);
    EXPECT_EQ(assinado, pelaArvore);
    return assinado;
  };

  for (const Documento& d : kDocumentos) {
    for (TSSLDgst dgst : {dgstSHA1, dgstSHA256}) {
      SCOPED_TRACE(d.nome + (dgst == dgstSHA1 ? " SHA-1" : " SHA-256"));
      ssl.SSLDgst = dgst;
      const std::string texto = Dados(d.arquivo);
      const std::string corpo = ExcluirCabecalhoXml(texto);
      std::string quebrado = texto;
      TrocarTodasOcorrencias(quebrado, "><", ">\r\n<");
      const std::string assinado = comparar(texto, d.docElement, d.infElement);
      const std::string variantes[] = {
          texto,
          corpo,
          "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + corpo,
          "<?xml version=\"1.0\"?>" + corpo,
          quebrado,
          assinado,  // signed again: the old signature goes
          ExcluirCabecalhoXml(assinado),
      };
      for (const std::string& v : variantes) {
        SCOPED_TRACE(v.substr(0, 60));
        // Needed beside the comparison: Assinar turns to the tree when the plain reading refuses,
        // so equal bytes alone would not show that the plain way was taken.
        EXPECT_TRUE(PeloTexto(v, d.docElement, d.infElement));
        comparar(v, d.docElement, d.infElement);
      }
      // Equal results could still be equally wrong, so the signature is also checked by the
      // independent command.
      EXPECT_EQ(Xmlsec1(assinado, d.infElement), "");
    }
  }
  // The loop above ends with SHA-256 set; the documents below are signed with SHA-1.
  ssl.SSLDgst = dgstSHA1;

  const std::string ns = " xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
  const std::string sig = "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo></SignedInfo></Signature>";
  // Documents whose canonical form differs from their text or whose layout is unusual. In the
  // first, Id must move before versao and z, b, a must become a, b, z; in the second, the repeated
  // default namespaces are dropped and only the change to urn:b remains.
  const struct {
    const char* caso;
    std::string xml, doc, inf;
  } planos[] = {
      {"atributos fora de ordem", "<NFe" + ns + "><infNFe versao=\"4.00\" Id=\"NFe1\"><e z=\"1\" b=\"2\" a=\"3\">x</e></infNFe></NFe>", "NFe", "infNFe"},
      {"declarações repetida e trocada", "<NFe" + ns + "><infNFe Id=\"NFe1\"><a" + ns + "><b xmlns=\"urn:b\"><c xmlns=\"urn:b\">1</c></b></a></infNFe></NFe>", "NFe", "infNFe"},
      {"escapes, tab e UTF-8", "<NFe" + ns + "><infNFe Id=\"NFe1\" a=\"&amp;&lt;&quot;'ção\"><x>&amp;&lt;&gt;\"'\tação €😀</x></infNFe></NFe>", "NFe", "infNFe"},
      {"sem namespace", "<lote><infLote Id=\"L1\"><i>1</i></infLote></lote>", "lote", "infLote"},
      {"assinatura antiga irmã", "<NFe" + ns + "><infNFe Id=\"NFe1\"><x>1</x></infNFe>" + sig + "<y>2</y></NFe>", "NFe", "infNFe"},
      {"assinatura antiga, último filho da raiz", "<lote" + ns + "><NFe><infNFe Id=\"NFe1\"><x>1</x></infNFe></NFe>" + sig + "</lote>", "NFe", "infNFe"},
      {"elemento do documento abaixo da raiz", "<enviNFe" + ns + "><idLote>1</idLote><NFe><infNFe Id=\"NFe1\"><x>1</x></infNFe></NFe><NFe><infNFe Id=\"NFe2\"/></NFe></enviNFe>", "NFe", "infNFe"},
      {"prefixo no nome", "<NFe" + ns + "><infNFe Id=\"NFe1\"><x>1</x></infNFe></NFe>", "NFe", "ds:infNFe"},
  };
  for (const auto& c : planos) {
    SCOPED_TRACE(c.caso);
    // Canonical XML writes an empty element as a start and an end tag, and the plain reading
    // leaves "<x/>" to the tree. Only the case with the second note, NFe2, has one, so it alone is
    // expected to be refused.
    const bool vazio = c.xml.find("/>") != std::string::npos;
    EXPECT_EQ(PeloTexto(c.xml, c.doc, c.inf), !vazio);
    comparar(c.xml, c.doc, c.inf);
  }

  // What the plain reading must leave to the tree.
  const std::string base = "<NFe" + ns + "><infNFe Id=\"NFe1\" versao=\"4.00\"><ide><x>1</x></ide></infNFe></NFe>";
  // Replaces the first occurrence only. The searched piece has to be in base: otherwise find gives
  // npos and replace throws, which ends the test.
  const auto troca = [&](const std::string& de, const std::string& para) {
    std::string t = base;
    t.replace(t.find(de), de.size(), para);
    return t;
  };
  // Some of these are sound XML that the tree signs after rewriting it, such as single quotes or
  // CDATA; others are malformed and must end in the tree's own error. The comparison handles both
  // kinds.
  const struct {
    const char* caso;
    std::string xml;
  } recusados[] = {
      {"comentário", troca("<x>", "<!--c--><x>")},
      // (behind the declaration: the signer drops the first "<?...?>" of a text without one)
      {"instrução de processamento", CDeclaracaoXmlUTF8 + troca("<x>", "<?pi x?><x>")},
      {"CDATA", troca("1</x>", "<![CDATA[1]]></x>")},
      {"DOCTYPE", "<!DOCTYPE NFe>" + base},
      {"referência de caractere", troca("1</x>", "&#233;</x>")},
      {"&quot; no texto", troca("1</x>", "&quot;</x>")},
      {"entidade não declarada", troca("1</x>", "&e;</x>")},
      {"> no texto", troca("1</x>", "1></x>")},
      {"&gt; no valor", troca("4.00", "4&gt;")},
      {"tab no valor", troca("4.00", "4\t00")},
      {"elemento vazio", troca("<x>1</x>", "<x/>")},
      {"aspas simples", troca("\"4.00\"", "'4.00'")},
      {"dois brancos", troca(" versao", "  versao")},
      {"branco antes de >", troca("<ide>", "<ide >")},
      {"branco na marca final", troca("</ide>", "</ide >")},
      {"xmlns depois de atributo", troca("<ide>", "<ide a=\"1\" xmlns=\"urn:x\">")},
      {"prefixo", troca("<x>1</x>", "<p:x xmlns:p=\"urn:p\">1</p:x>")},
      {"xml:lang herdado", troca("<NFe ", "<NFe xml:lang=\"pt\" ")},
      {"default desfeito", troca("<ide>", "<ide xmlns=\"\">")},
      {"URI relativa", troca("<ide>", "<ide xmlns=\"rel/x\">")},
      {"atributo repetido", troca("<ide>", "<ide a=\"1\" a=\"2\">")},
      {"standalone", "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>" + base},
      {"versão 1.1", "<?xml version=\"1.1\" encoding=\"UTF-8\"?>" + base},
      {"marca de ordem", "\xEF\xBB\xBF" + base},
      {"texto após a raiz", base + " "},
      {"UTF-8 inválido", troca("1</x>", "\xC3(</x>")},
      {"caractere de controle", troca("1</x>", "\x01</x>")},
      {"U+FFFF", troca("1</x>", "\xEF\xBF\xBF</x>")},
      {"não fecha", base.substr(0, base.size() - 1)},
      {"marca final trocada", troca("</ide>", "</idx>")},
      {"sem o elemento assinado", "<NFe" + ns + "><infNFx Id=\"NFe1\">1</infNFx></NFe>"},
      {"assinado dentro da assinatura antiga", "<NFe" + ns + "><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><infNFe Id=\"NFe1\">1</infNFe></Signature></NFe>"},
  };
  // The unchanged base is accepted, so each refusal of a variant of it comes from the one change
  // made to it.
  EXPECT_TRUE(PeloTexto(base, "NFe", "infNFe"));
  for (const auto& c : recusados) {
    SCOPED_TRACE(c.caso);
    EXPECT_FALSE(PeloTexto(c.xml, "NFe", "infNFe"));
    comparar(c.xml, "NFe", "infNFe");
  }
}

// The plain signer keeps its element lists on the thread between calls; a
// signing started from inside another one (a digest callback that signs) has
// lists of its own and leaves the outer document as it was.
TEST_F(AssinaturaXml, AssinaturaPeloTextoDentroDeOutra) {
  const std::string ns = " xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
  const std::string fora = Preparado("<NFe" + ns + "><infNFe Id=\"NFe1\"><a>1</a><b>2</b></infNFe></NFe>");
  // Five elements against the four of the outer document, with other names and lengths, so lists
  // shared by mistake would leave entries that visibly spoil the outer result.
  const std::string dentro = Preparado("<lote><infLote Id=\"L9\"><i>9</i><j>8</j><k>7</k></infLote></lote>");
  const std::string modeloFora = MontarElementoAssinatura("#NFe1", true, "", dgstSHA1);
  const std::string modeloDentro = MontarElementoAssinatura("#L9", true, "", dgstSHA1);
  // The declaration flag is fixed at true because both texts come from Preparado and begin with a
  // UTF-8 declaration.
  const auto assinar = [](const std::string& t, const std::string& uri, const std::string& doc,
                          const std::string& inf, const std::string& modelo, const xmlplano::TAssinante& a) {
    std::string r;
    EXPECT_TRUE(xmlplano::AssinarTexto(t, true, uri, doc, inf, modelo, a, r));
    return r;
  };
  const xmlplano::TAssinante simples{[](const std::string&) { return std::string("AAAA"); },
                                     [](const std::string&) { return std::string("BBBB"); },
                                     [] { return std::string("CCCC"); }};
  // Both expected texts are made first with no nesting, and with the same fixed answers the nested
  // run gives, so any difference later can come only from the nesting.
  const std::string esperadoFora = assinar(fora, "#NFe1", "NFe", "infNFe", modeloFora, simples);
  const std::string esperadoDentro = assinar(dentro, "#L9", "lote", "infLote", modeloDentro, simples);

  std::string assinadoDentro;
  // The digest is asked for while the outer signing is under way with its lists in use. The
  // callback completes an inner signing at that moment and then returns the usual fixed digest.
  const xmlplano::TAssinante aninhado{[&](const std::string& d) {
                                        assinadoDentro = assinar(dentro, "#L9", "lote", "infLote", modeloDentro, simples);
                                        return simples.resumo(d);
                                      },
                                      simples.assinatura, simples.certificado};
  EXPECT_EQ(assinar(fora, "#NFe1", "NFe", "infNFe", modeloFora, aninhado), esperadoFora);
  EXPECT_EQ(assinadoDentro, esperadoDentro);
  // And the thread's lists serve the next signing as before.
  EXPECT_EQ(assinar(dentro, "#L9", "lote", "infLote", modeloDentro, simples), esperadoDentro);
}
