// The facade itself: its defaults, the choice of back ends, the certificate
// sources and password, the company check, the signing hook, and the digests.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <fstream>
#include <sstream>

#include "VURuDFeSSL.h"
#include "VURuDFeUtil.h"
#include "VURuUtilBytes.h"
#include "VURuValidador.h"
#include "seguranca_teste.h"

using seguranca::MensagemDe;

namespace {

// Drives a TDFeSSL facade through its public calls and compares what comes back, or the text
// MensagemDe catches from a refused call, with tables of expected values. Rows are lambdas that
// capture the facade by reference, so nothing runs until the loop below the table calls them. Most
// tables share one facade, which makes the order of their rows part of the test; the certificate
// source table builds a fresh one per row. Digests and MACs come back as raw bytes and pass
// through Hexa to meet the upper-case vectors.
std::string Hexa(const std::string& b) { return BytesParaHexa(b); }

}  // namespace

TEST(FachadaSSL, NovaFachadaNaoAssinaNemEnviaAteEscolherAsBibliotecas) {
  TDFeSSL ssl;
  EXPECT_EQ(ssl.SSLCryptLib(), cryNone);
  EXPECT_EQ(ssl.SSLHttpLib(), httpNone);
  EXPECT_EQ(ssl.SSLXmlSignLib(), xsNone);
  EXPECT_EQ(ssl.TimeOut, 5000);
  EXPECT_FALSE(ssl.TimeOutPorThread);
  EXPECT_TRUE(ssl.UseCertificateHTTP);
  EXPECT_EQ(ssl.SSLType, LT_all);
  EXPECT_EQ(ssl.SSLDgst, dgstSHA1);
  EXPECT_EQ(ssl.StoreLocation, slCurrentUser);
  EXPECT_EQ(ssl.StoreName, "My");
  EXPECT_FALSE(ssl.CertificadoLido());
  std::string msg;
  const std::pair<std::function<void()>, std::string> casos[] = {
      {[&] { ssl.Assinar("<NFe/>", "NFe", "infNFe"); }, "TDFeSSLXmlSignClass.Assinar, não implementado"},
      {[&] { ssl.VerificarAssinatura("<NFe/>", msg); }, "\"ValidarAssinatura\" não suportado em: TDFeSSLXmlSignClass"},
      {[&] { ssl.CalcHash("abc", dgstSHA1); }, "\"CalcHash\" não suportado em: TDFeSSLCryptClass"},
      {[&] { ssl.ValidarHash("abc", dgstSHA1, "x"); }, "\"ValidarHash\" não suportado em: TDFeSSLCryptClass"},
      {[&] { ssl.LerCertificadosStore(); }, "\"LerCertificadosStore\" não suportado em: TDFeSSLCryptClass"},
      {[&] { ssl.SelecionarCertificado(); }, "\"SelecionarCertificado\" não suportado em: TDFeSSLCryptClass"},
      {[&] { ssl.CarregarCertificadoPublico("QUJD"); },
       "\"CarregarCertificadoPublico\" não suportado em: TDFeSSLCryptClass"},
      {[&] { ssl.CarregarCertificado(); }, "DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !"},
      {[&] {
         // Giving a source gets the load past the "não especificados" check of the row before, so
         // the refusal now comes from the crypt class.
         ssl.SetDadosPFX("bytes");
         ssl.CarregarCertificado();
       },
       "\"CarregarCertificadoDeDadosPFX\" não implementado em: TDFeSSLCryptClass"},
      {[&] {
         // The serial replaces the PFX bytes the row before left on this same facade, which is why
         // the message changes to the one for serial numbers.
         ssl.SetNumeroSerie("0A");
         ssl.CarregarCertificado();
       },
       "\"CarregarCertificadoDeNumeroSerie\" não suportado em: TDFeSSLCryptClass"},
  };
  // The rows must run in this order: the load without a source has to come before the two rows
  // that set one.
  for (const auto& [chamada, esperado] : casos) EXPECT_EQ(MensagemDe(chamada), esperado);
  // The base HTTP back end performs nothing and answers nothing: the status 0 is a failure.
  ssl.UseCertificateHTTP = false;
  // The facade still holds serial "0A" from the table, and a send that uses the certificate loads
  // it on the way; with UseCertificateHTTP off the send gets as far as the HTTP class. Just a part
  // of the message is compared, since it also carries the URL.
  EXPECT_NE(MensagemDe([&] { ssl.Enviar("<a/>", "https://127.0.0.1:1/x", "acao"); }).find("Erro HTTP: 0"),
            std::string::npos);
  EXPECT_EQ(ssl.SSLCryptClass()->Versao(), "");
}

TEST(FachadaSSL, EscolhaDosBackEnds) {
  TDFeSSL ssl;
  struct Caso {
    std::function<void()> escolher;
    // Asks the facade for its class anew after the switch, so no pointer to a replaced back end is
    // kept.
    std::function<std::string()> classe;
    std::string esperada;
  } casos[] = {
      {[&] { ssl.SetSSLCryptLib(cryOpenSSL); }, [&] { return ssl.SSLCryptClass()->ClassName(); }, "TDFeOpenSSL"},
      {[&] { ssl.SetSSLCryptLib(cryWinCrypt); }, [&] { return ssl.SSLCryptClass()->ClassName(); }, "TDFeWinCrypt"},
      {[&] { ssl.SetSSLCryptLib(cryCapicom); }, [&] { return ssl.SSLCryptClass()->ClassName(); }, "TDFeCapicom"},
      {[&] { ssl.SetSSLHttpLib(httpOpenSSL); }, [&] { return ssl.SSLHttpClass()->ClassName(); }, "TDFeHttpOpenSSL"},
      {[&] { ssl.SetSSLHttpLib(httpWinHttp); }, [&] { return ssl.SSLHttpClass()->ClassName(); }, "TDFeHttpWinHttp"},
      {[&] { ssl.SetSSLHttpLib(httpWinINet); }, [&] { return ssl.SSLHttpClass()->ClassName(); }, "TDFeHttpWinHttp"},
      {[&] { ssl.SetSSLHttpLib(httpIndy); }, [&] { return ssl.SSLHttpClass()->ClassName(); }, "TDFeHttpIndy"},
      {[&] { ssl.SetSSLXmlSignLib(xsMsXmlCapicom); }, [&] { return ssl.SSLXmlSignClass()->ClassName(); },
       "TDFeSSLXmlSignMsXmlCapicom"},
      {[&] { ssl.SetSSLXmlSignLib(xsMsXml); }, [&] { return ssl.SSLXmlSignClass()->ClassName(); },
       "TDFeSSLXmlSignMsXml"},
  };
  // httpWinHttp and httpWinINet both give TDFeHttpWinHttp. The last row of each kind stays in
  // force after the loop: cryCapicom, httpIndy and xsMsXml.
  for (const Caso& c : casos) {
    c.escolher();
    EXPECT_EQ(c.classe(), c.esperada);
  }
  // The same value again keeps the back end object.
  ssl.SetSSLCryptLib(cryOpenSSL);
  // The table ended on cryCapicom, so the call above really switches; the pointer is taken after
  // that, and the repeated call must leave it unchanged.
  TDFeSSLCryptClass* antes = ssl.SSLCryptClass();
  ssl.SetSSLCryptLib(cryOpenSSL);
  EXPECT_EQ(ssl.SSLCryptClass(), antes);
  // The library of the XML signer that was left out is refused; the signer stays.
  TDFeSSLXmlSignClass* signer = ssl.SSLXmlSignClass();
  const std::string msg = MensagemDe([&] { ssl.SetSSLXmlSignLib(xsXmlSec); });
  // rfind with position 0 is a starts-with test: the rest of the message is free.
  EXPECT_EQ(msg.rfind("Suporte a \"xsXmlSec\"", 0), 0u) << msg;
  // xsMsXml is what the last table row chose, so a refused library must change neither the setting
  // nor the object.
  EXPECT_EQ(ssl.SSLXmlSignLib(), xsMsXml);
  EXPECT_EQ(ssl.SSLXmlSignClass(), signer);
  // Clear goes back to the bases.
  ssl.Clear();
  EXPECT_EQ(ssl.SSLCryptClass()->ClassName(), "TDFeSSLCryptClass");
  EXPECT_EQ(ssl.SSLHttpClass()->ClassName(), "TDFeSSLHttpClass");
  EXPECT_EQ(ssl.SSLXmlSignLib(), xsNone);
}

TEST(FachadaSSL, FontesDoCertificadoESenha) {
  const teste::CertificadoTeste& cert = seguranca::Empresa();
  const std::string pfx = cert.Pfx();
  struct Caso {
    std::string nome;
    std::function<void(TDFeSSL&)> atribuir;
    std::string arquivo, dados, url, serie;  // what each source holds afterwards
    // Whether the setter drops the certificate that was already loaded.
    bool descarrega;
  } casos[] = {
      {"arquivo", [](TDFeSSL& s) { s.SetArquivoPFX("/tmp/a1.pfx"); }, "/tmp/a1.pfx", "", "", "", true},
      {"url (o arquivo fica: é a cópia local)", [](TDFeSSL& s) { s.SetURLPFX("https://h/a1.pfx"); }, "", "", "https://h/a1.pfx", "",
       true},
      {"serie normalizada", [](TDFeSSL& s) { s.SetNumeroSerie(" 1a 00 bc "); }, "", "", "", "1A00BC", true},
      {"mesmos dados", [&](TDFeSSL& s) { s.SetDadosPFX(pfx); }, "", pfx, "", "", false},
      {"mesma senha", [](TDFeSSL& s) { s.SetSenha("1234"); }, "", pfx, "", "", false},
      {"outra senha", [](TDFeSSL& s) { s.SetSenha("4321"); }, "", pfx, "", "", true},
      {"arquivo vazio", [](TDFeSSL& s) { s.SetArquivoPFX(""); }, "", pfx, "", "", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TDFeSSL ssl;
    seguranca::ConfigurarOpenSSL(ssl, cert);
    // Loading comes before the setter: otherwise CertificadoLido would be false in each row and
    // the ones expecting no unload would fail.
    ssl.CarregarCertificado();
    // The starting point is the bytes of cert with password 1234, so setting either again is no
    // change and keeps the certificate. The file, URL and serial rows each empty the bytes. The
    // serial is stored without blanks and in upper case: " 1a 00 bc " becomes "1A00BC".
    c.atribuir(ssl);
    EXPECT_EQ(ssl.ArquivoPFX(), c.arquivo);
    // Compared as a bool so that a failure prints true or false and not the binary PFX.
    EXPECT_EQ(ssl.DadosPFX() == c.dados, true);
    EXPECT_EQ(ssl.URLPFX(), c.url);
    EXPECT_EQ(ssl.NumeroSerie(), c.serie);
    EXPECT_EQ(ssl.CertificadoLido(), !c.descarrega);
  }
  // A URL keeps the cache file; the stored serial again unloads nothing.
  TDFeSSL ssl;
  seguranca::ConfigurarOpenSSL(ssl, cert);
  ssl.SetArquivoPFX("/tmp/cache.pfx");
  ssl.SetURLPFX("https://h/a1.pfx");
  EXPECT_EQ(ssl.ArquivoPFX(), "/tmp/cache.pfx");
  // A serial clears both the URL and its cache file, whereas the URL before it left the file in
  // place.
  ssl.SetNumeroSerie("AB CD");
  EXPECT_EQ(ssl.URLPFX(), "");
  EXPECT_EQ(ssl.ArquivoPFX(), "");
  ssl.SetDadosPFX(pfx);
  // Opens the bytes with the password from ConfigurarOpenSSL, which the changes of source above
  // have not touched.
  ssl.CarregarCertificado();
  ssl.SetNumeroSerie("");
  EXPECT_TRUE(ssl.CertificadoLido());
  // The password reads back as given.
  ssl.SetSenha(std::string("s\xE9nh@ \x01", 7));
  // The seven bytes include a lone E9, which is not valid UTF-8, a space and a control byte, so a
  // conversion or trim on the way would show here.
  EXPECT_EQ(ssl.Senha(), std::string("s\xE9nh@ \x01", 7));
  ssl.Clear();
  EXPECT_EQ(ssl.Senha(), "");
}

TEST(FachadaSSL, ValidarCNPJCertificado) {
  TDFeSSL ssl;
  // Matching goes by the first eight digits: 11222333000262 shares 11222333 with the certificate
  // and passes, 99888777000100 does not. The check digits are tested as well: 11222333000182 has
  // the right root but ends in 2 where 1 belongs, and gets the validator's own message.
  seguranca::ConfigurarOpenSSL(ssl, seguranca::Empresa());  // CNPJ 11222333000181
  const std::pair<std::string, std::string> casos[] = {
      {"11.222.333/0001-81", ""},
      {"11222333000262", ""},  // a branch of the same company
      {"52998224725", ""},     // a CPF: not checked
      {"", ""},
      {"99888777000100", "O CNPJ do Documento é diferente do CNPJ do Certificado Digital"},
      {"11222333000182", "Erro CNPJ Documento: " + MensagemValidacaoCNPJ("11222333000182")},
  };
  for (const auto& [documento, erro] : casos)
    EXPECT_EQ(MensagemDe([&] { ssl.ValidarCNPJCertificado(documento); }), erro) << documento;
  // A certificate without a CNPJ (a person's) checks nothing.
  TDFeSSL pessoa;
  seguranca::ConfigurarOpenSSL(pessoa, seguranca::AC().Emitir({"pessoa-facade", "/CN=FULANO DE TAL:52998224725", ""}));
  // The number is one the company certificate refused above, so an empty message means the
  // comparison was skipped, not that it matched.
  EXPECT_EQ(MensagemDe([&] { pessoa.ValidarCNPJCertificado("99888777000100"); }), "");
}

TEST(FachadaSSL, GanchoAntesDeAssinarEValidar) {
  TDFeSSL ssl;
  std::vector<std::string> vistos;
  // The handler gets the XML by reference and the other five values as the caller gave them; the
  // leading blank of the id must survive.
  ssl.AntesDeAssinar = [&](std::string& xml, const std::string& doc, const std::string& inf, const std::string& no,
                           const std::string& ns, const std::string& id) {
    vistos = {doc, inf, no, ns, id};
    // "<outro/>" does not contain "assinar", so that call leaves the text unchanged. The base
    // signer's "não implementado" then proves the document was handed on.
    if (xml.find("assinar") != std::string::npos) xml = "<assinado/>";
  };
  // A handler that changed the copy answers; the back end is not asked.
  EXPECT_EQ(ssl.Assinar("<assinar/>", "NFe", "infNFe", "no", "ns", " Id=\"x\""), "<assinado/>");
  EXPECT_EQ(vistos, (std::vector<std::string>{"NFe", "infNFe", "no", "ns", " Id=\"x\""}));
  // One that left it alone hands over to the back end.
  EXPECT_EQ(MensagemDe([&] { ssl.Assinar("<outro/>", "NFe", "infNFe"); }),
            "TDFeSSLXmlSignClass.Assinar, não implementado");

  // Starts non-empty to show that Validar clears it even when it ends in an exception.
  std::string msg = "antes";
  EXPECT_EQ(MensagemDe([&] { ssl.Validar("<a/>", "", msg); }), "Arquivo de Schema não especificado");
  EXPECT_EQ(msg, "");
  EXPECT_EQ(MensagemDe([&] { ssl.Validar("<a/>", "/nao/existe.xsd", msg); }),
            "Arquivo \r\n/nao/existe.xsd\r\nNão encontrado");
  // Any existing file will do here, schema or not: the name and the file's existence are checked
  // first, and then the base signer refuses.
  EXPECT_EQ(MensagemDe([&] { ssl.Validar("<a/>", "/etc/hostname", msg); }),
            "\"Validar\" não suportado em: TDFeSSLXmlSignClass");
}

TEST(FachadaSSL, CalcHashSaidasEErros) {
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(cryOpenSSL);
  // FIPS 180 and RFC 1321 vectors of "abc".
  struct Caso {
    TSSLDgst dgst;
    std::string hexa;
  } casos[] = {
      {dgstSHA1, "A9993E364706816ABA3E25717850C26C9CD0D89D"},
      {dgstSHA256, "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
      {dgstSHA512,
       "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E"
       "2A9AC94FA54CA49F"},
      {dgstMD5, "900150983CD24FB0D6963F7D28E17F72"},
      {dgstRMD160, "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC"},
      {dgstMD4, "A448017AAF21D8525FC10AE87AA6729D"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.hexa);
    EXPECT_EQ(ssl.CalcHash("abc", c.dgst, outHexa), c.hexa);
    const std::string binario = ssl.CalcHash("abc", c.dgst, outBinary);
    EXPECT_EQ(Hexa(binario), c.hexa);
    // Base64 is taken over the raw digest, not over its hexadecimal text.
    EXPECT_EQ(ssl.CalcHash("abc", c.dgst, outBase64), BytesParaBase64(binario));
  }
  // A list hashes its text as written (CR LF after each line); a file its bytes.
  TStringList lista;
  lista.Add("a");
  lista.Add("b");
  EXPECT_EQ(ssl.CalcHash(lista, dgstSHA1), ssl.CalcHash("a\r\nb\r\n", dgstSHA1));
  // ValidarHash is given the digest in binary form here, while CalcHash without an output argument
  // gives hexadecimal.
  EXPECT_TRUE(ssl.ValidarHash(lista, dgstSHA1, ssl.CalcHash("a\r\nb\r\n", dgstSHA1, outBinary)));
  const std::string arquivo = teste::PastaTemporaria() + "/dados.bin";
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // hashed. The explicit length 4 keeps the leading zero byte; without it the string would end up
  // empty.
  std::ofstream(arquivo, std::ios::binary) << std::string("\0abc", 4);
  EXPECT_EQ(ssl.CalcHashArquivo(arquivo, dgstSHA256), ssl.CalcHash(std::string("\0abc", 4), dgstSHA256));
  std::filesystem::remove_all(std::filesystem::path(arquivo).parent_path());
  // A stream is hashed from its start, whatever was read of it before.
  std::istringstream s("abc");
  // Consumes the "a"; hashing from the current position would give the digest of "bc".
  s.get();
  EXPECT_EQ(ssl.CalcHash(&s, dgstSHA1), casos[0].hexa);

  std::istringstream vazio("");
  const std::pair<std::function<void()>, std::string> erros[] = {
      {[&] { ssl.CalcHash(static_cast<std::istream*>(nullptr), dgstSHA1); }, "Stream inválido"},
      {[&] { ssl.CalcHash(&vazio, dgstSHA1); }, "Stream vazio"},
      {[&] { ssl.CalcHash("", dgstSHA1); }, "Stream vazio"},
      {[&] { ssl.ValidarHash(static_cast<std::istream*>(nullptr), dgstSHA1, "x"); }, "Stream inválido"},
      {[&] { ssl.ValidarHash("", dgstSHA1, "x"); }, "Stream vazio"},
      {[&] { ssl.ValidarHash("abc", dgstSHA1, ""); }, "Hash vazio"},
      // Digests the library no longer has.
      {[&] { ssl.CalcHash("abc", dgstSHA); }, "Erro ao carregar Digest: sha"},
      {[&] { ssl.CalcHash("abc", dgstMD2); }, "Erro ao carregar Digest: md2"},
      // Signing without a certificate source.
      {[&] { ssl.CalcHash("abc", dgstSHA1, outHexa, true); },
       "DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !"},
  };
  // A null stream and an empty one have different messages, and empty text counts as an empty
  // stream. The casts in the table pick the stream overload for a null pointer.
  for (const auto& [chamada, esperado] : erros) EXPECT_EQ(MensagemDe(chamada), esperado);
}

TEST(FachadaSSL, CalcHMACComOBlocoDeCadaDigest) {
  TDFeSSL ssl;
  ssl.SetSSLCryptLib(cryOpenSSL);
  // RFC 4231 cases 1, 2 and 6 (a 131-byte key, hashed first for both digests).
  struct Caso {
    std::string chave, dados, sha256, sha512;
  } rfc[] = {
      {std::string(20, '\x0b'), "Hi There",
       "B0344C61D8DB38535CA8AFCEAF0BF12B881DC200C9833DA726E9376C2E32CFF7",
       "87AA7CDEA5EF619D4FF0B4241A1D6CB02379F4E2CE4EC2787AD0B30545E17CDEDAA833B7D6B8A702038B274EAEA3F4E4BE9D914EEB61F1702E"
       "696C203A126854"},
      {"Jefe", "what do ya want for nothing?",
       "5BDCC146BF60754E6A042426089575C75A003F089D2739839DEC58B964EC3843",
       "164B7A7BFCF819E2E395FBE73B56E0A387BD64222E831FD610270CD7EA2505549758BF75C05A994A6D034F65F8F0E6FDCAEAB1A34D4A6B4B636E"
       "070A38BCE737"},
      {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "60E431591EE0B67F0D8A26AACBF5B77F8E0BC6213728C5140546040F0EE37F54",
       "80B24263C7C1A3EBB71493C1DD7BE8B49B46D1F41B4AEEC1121B013783F8F3526B56D037E05F2598BD0FD2215D6A1E5295E64F73F63F0AEC8B91"
       "5A985D786598"},
  };
  for (const Caso& c : rfc) {
    // CalcHMAC takes the data first and the key second, the reverse of the library's HMAC, and
    // returns raw bytes.
    EXPECT_EQ(Hexa(ssl.CalcHMAC(c.dados, c.chave, dgstSHA256)), c.sha256);
    EXPECT_EQ(Hexa(ssl.CalcHMAC(c.dados, c.chave, dgstSHA512)), c.sha512);
  }
  // Around each block size (a key of exactly one block is used as it is, one
  // byte more is hashed first), against the library's own HMAC.
  const std::pair<TSSLDgst, const EVP_MD*> digests[] = {
      {dgstMD5, EVP_md5()}, {dgstSHA1, EVP_sha1()}, {dgstSHA256, EVP_sha256()}, {dgstSHA512, EVP_sha512()}};
  for (const auto& [dgst, md] : digests) {
    // The block is 64 bytes for MD5, SHA-1 and SHA-256 and 128 for SHA-512, so 63 to 65 and 127 to
    // 129 straddle both edges. Size 0 is the empty key and 300 is beyond either block.
    for (std::size_t tam : {0u, 1u, 63u, 64u, 65u, 127u, 128u, 129u, 300u}) {
      std::string chave;
      // The step 31 is odd, so the low byte does not repeat within 256 positions (7, 38, 69 and so
      // on) and a shifted or truncated key gives another MAC. Index 231 gives 7168, a multiple of
      // 256, so the 300-byte key also holds a zero byte.
      for (std::size_t i = 0; i < tam; ++i) chave.push_back(static_cast<char>(i * 31 + 7));
      const std::string dados = "conteúdo do documento";
      unsigned char out[EVP_MAX_MD_SIZE];
      unsigned int n = 0;
      // data() of an empty string is not null, so size 0 reaches the library as an empty key. The
      // call sets n to the digest's length, for example 20 for SHA-1.
      HMAC(md, chave.data(), static_cast<int>(chave.size()), reinterpret_cast<const unsigned char*>(dados.data()),
           dados.size(), out, &n);
      // Building the string from out and n keeps zero bytes inside the MAC, which a C string would
      // cut.
      EXPECT_EQ(ssl.CalcHMAC(dados, chave, dgst), std::string(reinterpret_cast<char*>(out), n))
          << EVP_MD_get0_name(md) << " chave de " << tam;
    }
  }
}
