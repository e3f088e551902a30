// The EAD line: signing a file, reading and removing the line, verifying it,
// always checked against the openssl tool.
#include <sys/resource.h>

#include "EadTeste.h"
#include "VURuUtilBytes.h"

namespace {

using namespace eadteste;
using Ead = Pasta;

// The text ends without a line break, so signing first adds CR LF and then the EAD line. That line
// is 259 characters: "EAD" plus 256 hexadecimal digits for a 128-byte RSA signature.
TEST_F(Ead, SignedFileVerifiesWithOpensslAndMatchesItsSignature) {
  const std::string nome = Arq("assinar.txt");
  Gravar(nome, "linha 1\r\nlinha 2");
  const AnsiString linha = ead.AssinarArquivoComEAD(nome, true);
  ASSERT_EQ(linha.size(), 259u);
  const std::string assinado = Ler(nome);
  ASSERT_EQ(assinado, "linha 1\r\nlinha 2\r\n" + linha);

  // The signed bytes are all those before the last 259 characters, so they include the CR LF that
  // signing added. Leaving it out here would make the tool refuse the signature.
  Gravar(Arq("dados.bin"), assinado.substr(0, assinado.size() - 259));
  Gravar(Arq("sig.bin"), HexaParaBytes(linha.substr(3)));
  EXPECT_EQ(Rodar("openssl dgst -md5 -verify " + Arq("pub.pem") + " -signature " + Arq("sig.bin") + " " +
                  Arq("dados.bin") + " >/dev/null"), 0);
  // RSA signatures with the tool's default PKCS#1 v1.5 padding are deterministic. The same key and
  // bytes must therefore give the very same line, not just one that verifies.
  ASSERT_EQ(Rodar("openssl dgst -md5 -sign " + Arq("priv.pem") + " -out " + Arq("sig2.bin") + " " + Arq("dados.bin")),
            0);
  EXPECT_EQ("EAD" + BytesParaHexa(Ler(Arq("sig2.bin"))), linha);
  EXPECT_TRUE(ead.VerificarEADArquivo(nome));
}

// What decides is whether the last character is LF. "abc\n" is left alone, while "abc\r" gets a
// whole CR LF and ends as CR CR LF; an empty file gets a break too.
TEST_F(Ead, LineBreakBeforeTheEadLine) {
  struct Caso { const char* conteudo; const char* antesDoEAD; };
  const Caso casos[] = {
      {"", "\r\n"}, {"abc", "abc\r\n"}, {"abc\n", "abc\n"}, {"abc\r", "abc\r\r\n"}, {"abc\r\n", "abc\r\n"},
  };
  for (const Caso& c : casos) {
    const std::string nome = Arq("quebra.txt");
    Gravar(nome, c.conteudo);
    const AnsiString linha = ead.AssinarArquivoComEAD(nome, false);
    EXPECT_EQ(Ler(nome), std::string(c.antesDoEAD) + linha) << c.conteudo;
    // The added break is part of what is signed. CalcularEAD returns the digits alone, so the
    // prefix is joined on here.
    EXPECT_EQ(linha, "EAD" + ead.CalcularEAD(std::string(c.antesDoEAD))) << c.conteudo;
  }
}

// The second argument says whether an EAD line already in the file is removed before signing.
// Without removal the second signature covers the first line and the CR LF put after it.
TEST_F(Ead, SigningTwiceWithAndWithoutRemoval) {
  const std::string nome = Arq("duas.txt");
  Gravar(nome, "conteudo\r\n");
  const AnsiString primeira = ead.AssinarArquivoComEAD(nome, false);
  const AnsiString segunda = ead.AssinarArquivoComEAD(nome, false);
  EXPECT_EQ(Ler(nome), "conteudo\r\n" + primeira + "\r\n" + segunda);

  Gravar(nome, "conteudo\r\n");
  ead.AssinarArquivoComEAD(nome, true);
  // With removal the content is back to "conteudo\r\n" before it is signed, so signing again
  // yields the first line and the file does not grow.
  const AnsiString denovo = ead.AssinarArquivoComEAD(nome, true);
  EXPECT_EQ(denovo, primeira);
  EXPECT_EQ(Ler(nome), "conteudo\r\n" + primeira);
}

TEST_F(Ead, ReadAndRemoveALineFollowedByLineBreaks) {
  // Lower-case prefix and digits are accepted on reading, but the line comes back in upper case
  // together with the CR LF that followed it.
  const std::string digitos(256, 'a');
  TVURuFluxoMemoriaEAD f("dados\r\nead" + digitos + "\r\n");
  EXPECT_EQ(ead.LeEAD(f), "EAD" + std::string(256, 'A') + "\r\n");
  EXPECT_EQ(ead.RemoveEAD(f), "EAD" + std::string(256, 'A') + "\r\n");
  EXPECT_EQ(f.Dados, "dados\r\n");
  // With no line left, removal returns an empty text and leaves the data alone; the CR LF that
  // ends "dados" belongs to the content and stays.
  EXPECT_EQ(ead.RemoveEAD(f), "");
  EXPECT_EQ(f.Dados, "dados\r\n");

  const std::string nome = Arq("remover.txt");
  Gravar(nome, "x\r\nEAD" + digitos + "\r\n");
  // 261 is the 259 characters of the line plus its CR LF.
  EXPECT_EQ(ead.RemoveEADArquivo(nome).size(), 261u);
  EXPECT_EQ(Ler(nome), "x\r\n");
  // One digit short of 256 is not an EAD line, so reading finds none.
  TVURuFluxoMemoriaEAD curto("EAD" + std::string(255, '1'));
  EXPECT_EQ(ead.LeEAD(curto), "");
}

// Signing and removing the line replace the file whole: a reader that had the
// file open goes on reading all of the old one, never a file cut or half
// rewritten, and nothing is left beside it.
TEST_F(Ead, SigningReplacesTheFileWhole) {
  const std::string nome = Arq("inteiro.txt");
  Gravar(nome, "linha 1\r\nlinha 2\r\n");
  // The reader is opened before signing and read only afterwards. Had the file been rewritten in
  // place, it would see the new bytes instead of the old ones.
  std::ifstream leitor(nome, std::ios::binary);
  const AnsiString linha = ead.AssinarArquivoComEAD(nome, true);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(leitor), std::istreambuf_iterator<char>()),
            "linha 1\r\nlinha 2\r\n");
  EXPECT_EQ(Ler(nome), "linha 1\r\nlinha 2\r\n" + linha);

  std::ifstream leitor2(nome, std::ios::binary);
  EXPECT_EQ(ead.RemoveEADArquivo(nome), linha);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(leitor2), std::istreambuf_iterator<char>()),
            "linha 1\r\nlinha 2\r\n" + linha);
  EXPECT_EQ(Ler(nome), "linha 1\r\nlinha 2\r\n");
  // Counts the entries whose names begin with the file's own name, which would include a working
  // copy named by adding a suffix. Only the file itself may remain.
  int arquivos = 0;
  for (const auto& e : std::filesystem::directory_iterator(raiz))
    if (e.path().filename().string().rfind("inteiro.txt", 0) == 0) ++arquivos;
  EXPECT_EQ(arquivos, 1);
}

// A key that cannot sign (the XML form carries no private part) must neither
// report success nor cost the file its existing EAD line.
TEST_F(Ead, AFailedSigningLeavesTheFileAsItWas) {
  const std::string nome = Arq("falha.txt");
  Gravar(nome, "conteudo");
  // Signs once with the working key, so that the file has an EAD line to lose.
  ead.AssinarArquivoComEAD(nome, false);
  const std::string antes = Ler(nome);
  AnsiString m, e;
  ead.CalcularModuloeExpoente(m, e);
  ead.OnGetChavePrivada = [&](AnsiString& c) { c = "<modulo>" + m + "</modulo><expoente_publico>" + e + "</expoente_publico>"; };
  // Removal is asked for, so writing the file without its old line before the new signature exists
  // would lose that line. "(nada)" is what MensagemDe gives when nothing is thrown; any other text
  // passes here.
  EXPECT_NE(MensagemDe([&] { ead.AssinarArquivoComEAD(nome, true); }), "(nada)");
  EXPECT_EQ(Ler(nome), antes);

  ead.OnGetChavePrivada = nullptr;
  EXPECT_EQ(MensagemDe([&] { ead.AssinarArquivoComEAD(nome, true); }), "Erro ao ler a Chave");
  EXPECT_EQ(Ler(nome), antes);
}

TEST_F(Ead, VerifyAcceptsOpensslSignaturesAndRefusesTheRest) {
  const std::string dados = "registro 1\r\nregistro 2\r\n";
  Gravar(Arq("v.bin"), dados);
  ASSERT_EQ(Rodar("openssl dgst -md5 -sign " + Arq("priv.pem") + " -out " + Arq("v.sig") + " " + Arq("v.bin")), 0);
  const std::string hexa = BytesParaHexa(Ler(Arq("v.sig")));
  std::string trocado = dados;
  // Flips the lowest bit of the fourth character, turning the "i" of "registro" into "h": the
  // length is the same and one bit differs.
  trocado[3] ^= 1;
  struct Caso { std::string dados, ead, mensagem; };
  // The prefix is optional, its case does not matter and blanks around the line are dropped. An
  // empty message means the signature must be accepted.
  const Caso casos[] = {
      {dados, "EAD" + hexa, ""},
      {dados, hexa, ""},
      {dados, "  ead" + hexa + "  ", ""},
      {dados, hexa + "F", ""},  // an unpaired last digit is ignored
      {trocado, "EAD" + hexa, "Não foi possível verificar a assinatura do arquivo:\r\n\r\nVerifique"},
      {dados, "EAD" + hexa.substr(0, 255), "EAD deve conter 256 caracteres"},
      {dados, "EAD", "Registro EAD não informado ou não existe no final do Arquivo"},
  };
  for (const Caso& c : casos) {
    const std::string m = MensagemDe([&] { EXPECT_TRUE(ead.VerificarEAD(TVURuFluxoMemoriaEAD(c.dados), c.ead)); });
    // Refusals are compared only over the length of the expected text, because the full message
    // may go on after it.
    if (c.mensagem.empty())
      EXPECT_EQ(m, "(nada)") << c.ead;
    else
      EXPECT_EQ(m.substr(0, c.mensagem.size()), c.mensagem) << c.ead;
  }
  // The line at the end of the text itself; a wrong signature through the
  // plain check is a false answer, not an error.
  EXPECT_TRUE(ead.VerificarEAD(dados + "EAD" + hexa));
  EXPECT_FALSE(ead.VerificarAssinatura(trocado, Ler(Arq("v.sig")), dgstMD5));
  // The list's text is its strings, each ended by CR LF, so the first two give exactly the signed
  // data. Verifying also takes the EAD line out of the caller's list, which is why two strings
  // remain.
  TStringList l;
  l.Add("registro 1");
  l.Add("registro 2");
  l.Add("EAD" + hexa);
  EXPECT_TRUE(ead.VerificarEAD(l));
  EXPECT_EQ(l.Count(), 2);
}

// Makers' libraries encrypt a block holding the bare MD5 with raw RSA (the
// private-key operation without padding, which the tool calls decrypting).
TEST_F(Ead, VerifyAcceptsTheMd5EncryptedWithoutPadding) {
  const std::string dados = "arquivo do fabricante\r\n";
  // The block is as long as the 1024-bit modulus. Its filler is not PKCS#1 padding, so the
  // ordinary signature check cannot accept it, and the digest has to be found among the decrypted
  // bytes.
  std::string bloco(128, '\x11');
  bloco[0] = 0;  // below the modulus
  const AnsiString md5 = ead.CalcularHash(dados, dgstMD5, outBinary);
  // The 16 raw digest bytes replace 16 bytes of filler at offsets 40 to 55, so the block keeps its
  // 128 bytes.
  bloco.replace(40, 16, md5);
  Gravar(Arq("bloco.bin"), bloco);
  ASSERT_EQ(Rodar("openssl pkeyutl -decrypt -inkey " + Arq("priv.pem") + " -pkeyopt rsa_padding_mode:none -in " +
                  Arq("bloco.bin") + " -out " + Arq("bruto.bin")), 0);
  const std::string hexa = BytesParaHexa(Ler(Arq("bruto.bin")));
  EXPECT_TRUE(ead.VerificarEAD(TVURuFluxoMemoriaEAD(dados), hexa));
  // The same block against data one character longer must end in an error, since the digest no
  // longer occurs in it.
  EXPECT_NE(MensagemDe([&] { ead.VerificarEAD(TVURuFluxoMemoriaEAD(dados + "x"), hexa); }), "(nada)");
}

TEST_F(Ead, AGigabyteFileIsSignedInChunks) {
  const std::string nome = Arq("grande.bin");
  {
    std::ofstream f(nome, std::ios::binary);
  }
  // Extends the empty file to 1 GiB of zero bytes without the test writing them.
  std::filesystem::resize_file(nome, std::uintmax_t{1} << 30);
  const AnsiString linha = ead.AssinarArquivoComEAD(nome, true);
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  // On Linux ru_maxrss is the peak of the whole process in KiB, so the limit is 200 MiB and tests
  // run earlier in the same process count towards it.
  EXPECT_LT(uso.ru_maxrss, 200 * 1024) << "peak KiB";
  // The last byte is zero and not LF, so CR LF is added: 1073741824 + 2 + 259 bytes.
  EXPECT_EQ(std::filesystem::file_size(nome), (std::uintmax_t{1} << 30) + 2 + 259);
  EXPECT_EQ(ead.LeEADArquivo(nome), linha);
  std::filesystem::remove(nome);
}

TEST_F(Ead, DigestsByName) {
  EXPECT_EQ(ead.CalcularHash("abc", dgstMD4, outHexa), "A448017AAF21D8525FC10AE87AA6729D");
  EXPECT_EQ(ead.CalcularHash("abc", dgstSHA1, outBase64), "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
  EXPECT_EQ(ead.MD5FromString("abc"), "900150983CD24FB0D6963F7D28E17F72");
  // A digest that cannot be loaded is an error ending in its lower-case name, not an empty result.
  EXPECT_EQ(MensagemDe([&] { ead.CalcularHash("abc", dgstSHA, outHexa); }), "Erro ao carregar Digest: sha");
  EXPECT_EQ(MensagemDe([&] { ead.CalcularHash("abc", dgstMD2, outHexa); }), "Erro ao carregar Digest: md2");
  TStringList l;
  l.Add("abc");
  // A string list is hashed as text with CR LF after every string, the last one included.
  EXPECT_EQ(ead.CalcularHash(l, dgstMD5, outHexa), ead.CalcularHash("abc\r\n", dgstMD5, outHexa));
  // A size below 1024 is raised to 1024 rather than refused.
  ead.SetBufferSize(100);
  EXPECT_EQ(ead.GetBufferSize(), 1024);
  EXPECT_FALSE(ead.OpenSSL_OldVersion());
}

}  // namespace
