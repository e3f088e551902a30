// The signer's keys against the openssl and ssh-keygen tools: generation,
// PKCS#12 reading and the public key's other forms.
#include "EadTeste.h"

namespace {

using namespace eadteste;
using EadChaves = Pasta;

TEST_F(EadChaves, GeneratedPairPassesTheToolsCheckAndSigns) {
  AnsiString pub, priv;
  ead.GerarChaves(pub, priv);
  // The private key comes in the PKCS#1 PEM form and the public key in the general "PUBLIC KEY"
  // form, and later comparisons are on the exact text.
  ASSERT_NE(priv.find("BEGIN RSA PRIVATE KEY"), std::string::npos);
  ASSERT_NE(pub.find("BEGIN PUBLIC KEY"), std::string::npos);
  Gravar(Arq("gerada.pem"), priv);
  EXPECT_EQ(Rodar("openssl rsa -check -noout -in " + Arq("gerada.pem") + " >/dev/null"), 0);

  // The new pair signs and verifies, also with the private key's lines ended by CR LF.
  std::string crlf;
  // Both branches have to be std::string for the conditional to have one type; each LF becomes CR
  // LF and any other character is copied.
  for (char c : priv) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // The handlers refer to the locals crlf and pub, so they can be used only while this test body
  // runs.
  ead.OnGetChavePrivada = [&](AnsiString& c) { c = crlf; };
  ead.OnGetChavePublica = [&](AnsiString& c) { c = pub; };
  EXPECT_TRUE(ead.VerificarEAD("texto\r\nEAD" + ead.CalcularEAD(std::string("texto\r\n"))));
  // Deriving the public key from the private one must reproduce the generated PEM text character
  // for character.
  EXPECT_EQ(ead.CalcularChavePublica(), pub);
}

TEST_F(EadChaves, Pkcs12GivesThePairAndAWrongPasswordIsRefused) {
  // The tool's export wants a certificate with the key, so a short-lived self-signed one is made
  // for the same private key.
  ASSERT_EQ(Rodar("openssl req -x509 -new -key " + Arq("priv.pem") + " -subj /CN=quorvi -days 2 -out " +
                  Arq("cert.pem")), 0);
  // The tool is run with its default algorithms and with the older ones that -legacy selects; both
  // files must open and give the same key.
  for (const std::string extra : {"", " -legacy"}) {
    const std::string pfx = Arq("chave.pfx");
    ASSERT_EQ(Rodar("openssl pkcs12 -export" + extra + " -inkey " + Arq("priv.pem") + " -in " + Arq("cert.pem") +
                    " -passout pass:s3nha -out " + pfx), 0) << extra;
    AnsiString pub, priv;
    ead.LerChavesArquivoPFX(pfx, "s3nha", pub, priv);
    EXPECT_EQ(pub, publica) << extra;
    // The private key read from the PFX is checked through use: the public key derived from it has
    // to be the fixture's.
    ead.OnGetChavePrivada = [&](AnsiString& c) { c = priv; };
    EXPECT_EQ(ead.CalcularChavePublica(), publica) << extra;
    // pub and priv still hold the good pair here, so the next check shows that a failed reading
    // empties them and leaves no earlier key behind.
    EXPECT_EQ(MensagemDe([&] { ead.LerChavesArquivoPFX(pfx, "outra", pub, priv); }), "Erro ao interpretar PFX");
    EXPECT_TRUE(pub.empty() && priv.empty());
  }
  AnsiString pub, priv;
  // Bytes that are not PKCS#12 at all fail with a different message from a well-formed file opened
  // with the wrong password.
  EXPECT_EQ(MensagemDe([&] { ead.LerChavesPFX("nada disso", "x", pub, priv); }), "Erro ao ler PFX");
}

TEST_F(EadChaves, PublicKeyFormsMatchTheTools) {
  AnsiString modulo, expoente;
  ead.CalcularModuloeExpoente(modulo, expoente);
  // The exponent is in hexadecimal: 10001 is 65537.
  EXPECT_EQ(expoente, "10001");
  ASSERT_EQ(Rodar("openssl rsa -in " + Arq("priv.pem") + " -noout -modulus > " + Arq("modulus.txt")), 0);
  // The modulus has to match the tool's spelling exactly, in upper case and without separators.
  EXPECT_EQ(Ler(Arq("modulus.txt")), "Modulus=" + modulo + "\n");

  ASSERT_EQ(Rodar("ssh-keygen -i -m PKCS8 -f " + Arq("pub.pem") + " > " + Arq("ssh.txt")), 0);
  const std::string ssh = ead.ConverteChavePublicaParaOpenSSH();
  EXPECT_EQ(ssh + "\n", Ler(Arq("ssh.txt")));
  // Text after the key, where OpenSSH keeps a comment, is ignored on the way back to PEM.
  EXPECT_EQ(ead.ConverterChavePublicaDeOpenSSH(ssh + " comentario"), publica);
  EXPECT_EQ(MensagemDe([&] { ead.ConverterChavePublicaDeOpenSSH("ssh-dss AAAAB3NzaC1kc3M="); }),
            "Conteudo de chave Publica de OpenSSH inválido");

  const std::string xml = ead.GerarXMLeECFc("Quorvi Sistemas");
  // The 51 characters are the declaration (21), two line breaks (4), the opening tag (24) and its
  // line break (2).
  EXPECT_EQ(xml.substr(0, 51), "<?xml version=\"1.0\"?>\r\n\r\n<empresa_desenvolvedora>\r\n");
  EXPECT_NE(xml.find("    <modulo>" + modulo + "</modulo>\r\n    <expoente_publico>10001</expoente_publico>\r\n"),
            std::string::npos);
  // Given a folder, the method writes a file named after the company and reports success. The file
  // has one more CR LF than the returned text.
  ASSERT_TRUE(ead.GerarXMLeECFc("Quorvi Sistemas", raiz.string()));
  EXPECT_EQ(Ler(Arq("Quorvi Sistemas.xml")), xml + "\r\n");
  EXPECT_EQ(ead.ConverteXMLeECFcParaOpenSSL(Arq("Quorvi Sistemas.xml")), publica);
}

TEST_F(EadChaves, KeyErrors) {
  // This signer has no handlers set, so each operation that needs a key must fail with its own
  // message. The cases run before any handler is assigned below.
  TVURuEAD semChave;
  struct Caso { std::function<void()> f; std::string mensagem; };
  AnsiString a, b;
  // A name made only of blanks counts as no name, which is a different error from a file that does
  // not exist.
  const Caso casos[] = {
      {[&] { semChave.CalcularEAD(std::string("x")); }, "Erro ao ler a Chave"},
      {[&] { semChave.CalcularModuloeExpoente(a, b); },
       "Chave RSA Publica não especificada no evento: \"OnGetChavePublica\""},
      {[&] { semChave.CalcularHashArquivo(" ", dgstMD5, outHexa); }, "Nome do arquivo não informado!"},
      {[&] { semChave.MD5FromFile(Arq("nao-existe")); }, "Arquivo: " + Arq("nao-existe") + " não encontrado!"},
  };
  for (const Caso& c : casos) EXPECT_EQ(MensagemDe(c.f), c.mensagem);

  struct Xml { const char* texto; const char* mensagem; };
  // Missing and malformed values have separate messages: an empty modulus is "not given", while
  // "1000G" and "XYZ" are invalid because they are not hexadecimal.
  const Xml xmls[] = {
      {"<modulo></modulo><expoente_publico>10001</expoente_publico>", "Erro: Modulo não informada"},
      {"<modulo>AB</modulo>", "Erro: Expoente não informado"},
      {"<modulo>AB</modulo><expoente_publico>1000G</expoente_publico>", "Erro: Expoente inválido"},
      {"<modulo>XYZ</modulo><expoente_publico>10001</expoente_publico>", "Erro: Modulo inválido"},
  };
  for (const Xml& x : xmls) {
    // The handler refers to the current x and is replaced on every pass, so it is never called
    // with an entry that has gone.
    semChave.OnGetChavePublica = [&](AnsiString& c) { c = x.texto; };
    EXPECT_EQ(MensagemDe([&] { semChave.CalcularModuloeExpoente(a, b); }), x.mensagem) << x.texto;
  }
}

}  // namespace
