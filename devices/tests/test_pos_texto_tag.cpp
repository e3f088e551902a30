// Data placed in tag text prints as itself on every code page: no character,
// however the code page converts it, becomes part of a tag.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "PosTesteUtil.h"
#include "VURuPosPrinter.h"
#include "VURuPosTextoTag.h"
#include "VURuUtilTexto.h"

namespace {

std::string ConteudoArquivoTextoTag(const std::string& nome) {
  std::ifstream f(nome, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

struct TextoTagImpressao {
  std::filesystem::path pasta;
  TextoTagImpressao() {
    pasta = std::filesystem::temp_directory_path() /
            ("texto-tag-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(pasta);
  }
  ~TextoTagImpressao() { std::filesystem::remove_all(pasta); }

  // The bytes an Epson printer on page `Pagina` receives for `Texto`, with tags
  // decoded or not.
  AnsiString Impresso(TVURuPosPaginaCodigo Pagina, const AnsiString& Texto, bool DecodificarTags) {
    const std::string arquivo = (pasta / "saida.txt").string();
    std::filesystem::remove(arquivo);
    TVURuPosPrinter p;
    p.SetModelo(ppEscPosEpson);
    p.SetPorta(arquivo);
    p.ColunasFonteNormal = 48;
    p.PaginaDeCodigo = Pagina;
    p.Ativar();
    p.Imprimir(Texto, false, DecodificarTags, true);
    p.Desativar();
    return ConteudoArquivoTextoTag(arquivo);
  }
};

const TVURuPosPaginaCodigo kPaginas[] = {pcNone, pc437, pc850, pc852, pc860, pcUTF8, pc1252};

TEST(TextoSeguroTags, LookAlikeBracketsNeverOpenATag) {
  // U+2329, U+3008 and U+FF1C turn into "<" in the code page, after the data
  // was made safe: they must not open </abre_gaveta> or </corte_total>.
  const std::string dado =
      ConteudoArquivoTextoTag(std::string(QUORVI_TEST_DATA_DIR) + "/tag-text-lookalike-brackets.txt");
  ASSERT_FALSE(dado.empty());
  TextoTagImpressao t;
  for (TVURuPosPaginaCodigo pagina : kPaginas) {
    SCOPED_TRACE(pagina);
    const AnsiString seguro = t.Impresso(pagina, TextoSeguroParaTags(dado), true);
    EXPECT_EQ(seguro, t.Impresso(pagina, dado, false));
    EXPECT_EQ(seguro.find("\x1Bp"), AnsiString::npos);  // drawer
    EXPECT_EQ(seguro.find("\x1DV"), AnsiString::npos);  // cut
  }
  EXPECT_NE(t.Impresso(pc1252, dado, true).find("\x1DV"), AnsiString::npos) << "the raw text does cut";
}

TEST(TextoSeguroTags, EveryCharacterPrintsAsTheCodePageMakesIt) {
  // Every code point of the basic plane and a few above it, each in front of a
  // tag's rest: printed through the helper with tags decoded, the bytes are the
  // code page's conversion of the raw text with no tag decoding at all.
  std::string dado;
  auto junta = [&](char32_t c) {
    std::string ch;
    AcrescentarUTF8(ch, c);
    dado += ch + "/corte_total>" + ch + "n>x</n" + ch + " ";
  };
  for (char32_t c = 0x20; c < 0x10000; ++c) {
    if (c == 0x7F || (c >= 0xD800 && c <= 0xDFFF)) continue;
    junta(c);
  }
  for (char32_t c : {0x1F600u, 0x10FFFDu, 0xE0001u}) junta(c);
  dado += "\xFF\xC3/corte>\xE2\x8C/corte>";  // stray and cut-short sequences
  TextoTagImpressao t;
  const AnsiString seguro = TextoSeguroParaTags(dado);
  for (TVURuPosPaginaCodigo pagina : kPaginas) {
    SCOPED_TRACE(pagina);
    const AnsiString impresso = t.Impresso(pagina, seguro, true);
    EXPECT_GT(impresso.size(), dado.size() / 4);
    EXPECT_TRUE(impresso == t.Impresso(pagina, dado, false));
  }
}

}  // namespace
