// Text conversion, padding, character tests and filters.
#include <gtest/gtest.h>

#include "VURuUtil.h"

namespace {

TEST(Windows1252, EveryByteRoundTripsThroughUtf8) {
  // The counter is an int because an unsigned char would never reach 256 and the loop would not
  // end.
  for (int b = 0; b < 256; ++b) {
    const AnsiString um(1, static_cast<char>(b));
    const std::string texto = BytesAnsiParaTexto(um);
    EXPECT_EQ(TextoParaBytesAnsi(texto), um) << "byte " << b;
  }
}

TEST(Windows1252, MapsTheSpecialRangeAndLatin1) {
  // Five bytes, 81, 8D, 8F, 90 and 9D, have no character in the code page. They map to the control
  // character of the same number, 81 to U+0081 (C2 81 in UTF-8), so that they can be turned back
  // without loss.
  struct { unsigned char b; const char* utf8; } casos[] = {
      {0x80, "€"}, {0x82, "‚"}, {0x83, "ƒ"}, {0x84, "„"}, {0x85, "…"}, {0x86, "†"}, {0x87, "‡"},
      {0x88, "ˆ"}, {0x89, "‰"}, {0x8A, "Š"}, {0x8B, "‹"}, {0x8C, "Œ"}, {0x8E, "Ž"}, {0x91, "‘"},
      {0x92, "’"}, {0x93, "“"}, {0x94, "”"}, {0x95, "•"}, {0x96, "–"}, {0x97, "—"}, {0x98, "˜"},
      {0x99, "™"}, {0x9A, "š"}, {0x9B, "›"}, {0x9C, "œ"}, {0x9E, "ž"}, {0x9F, "Ÿ"},
      {0x81, "\xC2\x81"}, {0x8D, "\xC2\x8D"}, {0x8F, "\xC2\x8F"}, {0x90, "\xC2\x90"}, {0x9D, "\xC2\x9D"},
      {0xA0, "\xC2\xA0"}, {0xAA, "ª"}, {0xBA, "º"}, {0xC7, "Ç"}, {0xE3, "ã"}, {0xFF, "ÿ"}};
  for (const auto& c : casos) {
    EXPECT_EQ(BytesAnsiParaTexto(AnsiString(1, static_cast<char>(c.b))), c.utf8) << int(c.b);
    EXPECT_EQ(TextoParaBytesAnsi(c.utf8), AnsiString(1, static_cast<char>(c.b))) << int(c.b);
  }
}

TEST(Windows1252, MissingCharactersGetOurLookAlikesOrQuestionMark) {
  // The replacement is counted per character, not per byte: the four UTF-8 bytes of the emoji give
  // one question mark. The expected "L\xF3" is a separate literal because the d after it would
  // otherwise be read as another hex digit.
  struct { const char* texto; const char* ansi; } casos[] = {
      {"Łódź", "L\xF3" "dz"},    // Ł and ź lack a byte, ó has one
      {"Ştefan Ćorić", "Stefan Coric"},
      {"ı İ", "i I"},
      {"a‐b‒c―d−e", "a-b-c-d-e"},  // hyphen, figure dash, bar, minus
      {"ＡＢＣ１２", "ABC12"},     // full-width forms
      {"x\u2009y", "x y"},        // thin space
      {"中文", "??"},
      {"😀", "?"},
      {"\u0080", "?"},            // a C1 control the code page has no byte for
  };
  for (const auto& c : casos) EXPECT_EQ(TextoParaBytesAnsi(c.texto), c.ansi) << c.texto;
  // Goes to the code page and back, so the result is UTF-8 again but holds only what the code page
  // can carry: ç, ã and ó stay, Ł becomes L and ź becomes z.
  EXPECT_EQ(TextoViaAnsi("Ação Łódź 中"), "Ação Lódz ?");
  EXPECT_EQ(WideParaPaginaCodigo("ã€", CP_ACP), "\xE3\x80");
}

TEST(Utf8, InvalidSequencesBecomeReplacementCharacters) {
  const std::string fffd = "\xEF\xBF\xBD";
  // Each replacement covers the longest start of a sequence that could still have been valid. E2
  // 82 is a good start cut short, so it gives one. C0 can start nothing, and ED may not be
  // followed by A0, so in those cases every byte gets its own.
  struct { std::string bytes; std::string texto; } casos[] = {
      {"\xE9", fffd},                                  // a lone ANSI letter
      {"caf\xE9", "caf" + fffd},
      {"\xE2\x82", fffd},                              // truncated: one replacement
      {"\xE2\x82" "a", fffd + "a"},
      {"\xC0\xAF", fffd + fffd},                       // overlong form
      {"\xED\xA0\x80", fffd + fffd + fffd},            // a surrogate
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
      {"\xF0\x9F\x98\x80", "😀"},
      {"ação", "ação"},
      {fffd, fffd},                                    // a real U+FFFD stays one
      {"", ""},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(BytesUTF8ParaTexto(c.bytes), c.texto);
    // Valid exactly when decoding keeps the bytes as they are.
    EXPECT_EQ(TextoUTF8Valido(c.bytes), c.bytes == c.texto) << c.bytes;
  }
  // The flag picks the decoding: the same byte E9 is broken UTF-8 when true and é when false.
  EXPECT_EQ(DecodificarTexto("\xE9", true), fffd);
  EXPECT_EQ(DecodificarTexto("\xE9", false), "é");
  EXPECT_EQ(TextoParaBytesUTF8("ação"), "ação");
  EXPECT_EQ(ByteParaCaractere(65), 'A');
}

TEST(CodePages, DeviceCodePagesGoThroughIconv) {
  EXPECT_EQ(WideParaPaginaCodigo("ç", 850), "\x87");
  EXPECT_EQ(WideParaPaginaCodigo("ç", 437), "\x87");
  EXPECT_EQ(WideParaPaginaCodigo("Ã", 850), "\xC7");
  // Page 437 has no euro sign. The conversion must go on after the question mark, or the b would
  // be lost.
  EXPECT_EQ(WideParaPaginaCodigo("a€b", 437), "a?b");  // unmappable replaced
  EXPECT_EQ(PaginaCodigoParaWide("\x87\xA0", 850), "çá");
  EXPECT_EQ(PaginaCodigoParaWide("abc", CP_UTF8), "abc");
  // Target first, then source.
  EXPECT_EQ(ConverterPaginaCodigo("\xE7", 850, 1252), "\x87");
  EXPECT_EQ(ConverterPaginaCodigo("\x87", 1252, 850), "\xE7");
  // An unknown code page gives an empty text, neither an exception nor the input unchanged, so a
  // caller has to look at the result.
  EXPECT_EQ(WideParaPaginaCodigo("a", 99999), "");
  // Every byte of a device page survives the trip through text.
  for (int cp : {437, 850, 860}) {
    AnsiString todos;
    for (int b = 32; b < 256; ++b) todos.push_back(static_cast<char>(b));
    EXPECT_EQ(WideParaPaginaCodigo(PaginaCodigoParaWide(todos, cp), cp), todos) << cp;
  }
}

TEST(LineBreaks, NormalisesAndLeavesBlankTextAlone) {
  EXPECT_EQ(TrocarQuebrasLinha("a\r\nb\rc\nd", "\n"), "a\nb\nc\nd");
  EXPECT_EQ(TrocarQuebrasLinha("a\r\nb\rc\nd", "\r\n"), "a\r\nb\r\nc\r\nd");
  // Only CR followed by LF is one break. In the opposite order they are two, hence the two bars.
  EXPECT_EQ(TrocarQuebrasLinha("a\n\rb", "|"), "a||b");
  // A text of nothing but blanks and breaks is returned untouched, its mixed breaks included.
  EXPECT_EQ(TrocarQuebrasLinha(" \r\n \r", "\n"), " \r\n \r");
}

TEST(Padding, TextRoutinesCountCharacters) {
  // The result has exactly the asked number of characters: short text is filled and long text is
  // cut at its end, even when the filling goes on the left. When centring leaves an odd number of
  // fills, the extra one goes to the right: "ab" in 5 has 3 to place, 1 before and 2 after.
  struct { std::string (*f)(const std::string&, int, char32_t); std::string in; int n; char32_t fill; std::string out; } casos[] = {
      {CompletarDireita, "abc", 5, U'.', "abc.."},
      {CompletarDireita, "abcdef", 3, U'.', "abc"},
      {CompletarDireita, "ação", 6, U'.', "ação.."},
      {CompletarDireita, "ação", 3, U'.', "açã"},
      {CompletarDireita, "", 0, U'.', ""},
      {CompletarEsquerda, "12345", 3, U'0', "123"},  // the start is kept
      {CompletarEsquerda, "", 3, U'0', "000"},
      {CompletarEsquerda, "7", 3, U'0', "007"},
      {CompletarEsquerda, "é", 3, U'ç', "ççé"},
      {Centralizar, "ab", 5, U'*', "*ab**"},
      {Centralizar, "abc", 7, U' ', "  abc  "},
      {Centralizar, "abcdef", 4, U' ', "abcd"},
      {Centralizar, "São", 5, U'-', "-São-"},
  };
  for (const auto& c : casos) EXPECT_EQ(c.f(c.in, c.n, c.fill), c.out) << c.in << " " << c.n;
  EXPECT_EQ(TamanhoTexto("ação"), 4);
  EXPECT_EQ(InicioTexto("ação", 2), "aç");
  EXPECT_EQ(InicioTexto("ab", 9), "ab");
  // A negative width counts as zero, so the whole text is cut away.
  EXPECT_EQ(CompletarDireita("x", -1), "");
}

TEST(Padding, AnsiRoutinesCountBytes) {
  // These routines measure bytes, so the input must already be in a one-byte code page. In UTF-8
  // the same two letters would take four bytes and get no filling at all.
  EXPECT_EQ(CompletarDireitaAnsi("\xE7\xE3", 4, '_'), "\xE7\xE3__");
  EXPECT_EQ(CompletarEsquerdaAnsi("12345", 3, '0'), "123");
  EXPECT_EQ(CompletarEsquerdaAnsi("1", 3, '0'), "001");
  EXPECT_EQ(CentralizarAnsi("ab", 5, '*'), "*ab**");
  EXPECT_EQ(CentralizarAnsi("abcdef", 2, '*'), "ab");
}

TEST(Padding, DistribuirPreenchimentoWidensSeparators) {
  // The bar itself is not printed. The two parts have 15 and 5 characters, so 20 blanks take its
  // place to reach 40, and the price starts at index 35.
  const std::string linha = DistribuirPreenchimento("Coca-Cola 350ml|12,50", 40, "|", U' ', true);
  EXPECT_EQ(linha.size(), 40u);
  EXPECT_EQ(linha.rfind("Coca-Cola 350ml", 0), 0u);
  EXPECT_EQ(linha.substr(35), "12,50");
  // Two separators, 5 blanks to share: 2 to the first, 3 to the second.
  EXPECT_EQ(DistribuirPreenchimento("a|b|c", 8, "|", U' ', false), "a  b   c");
  // Blank as separator and fill: every blank of the text is a separator.
  EXPECT_EQ(DistribuirPreenchimento("a b c", 9, " ", U' ', false), "a   b   c");
  // Three letters leave 7 blanks for two separators: 3 go to the first and 4 to the second, so the
  // remainder ends up at the back.
  EXPECT_EQ(DistribuirPreenchimento("a b c", 10, " ", U' ', false), "a   b    c");
  // No separator: padded on the right; too long: cut first.
  EXPECT_EQ(DistribuirPreenchimento("abc", 6, "|", U'.', false), "abc...");
  // The cut is made with the separator still in the text: "abc|defgh" shortens to "abc|de", and
  // the bar then becomes the one fill.
  EXPECT_EQ(DistribuirPreenchimento("abc|defgh", 6, "|", U'.', false), "abc.de");
  // Trim applies before measuring.
  EXPECT_EQ(DistribuirPreenchimento("  x|y  ", 6, "|", U'.', true), "x....y");
  // Width is counted in characters: the two parts have 4 each, which leaves 4 dots, although ç and
  // ã take two bytes apiece.
  EXPECT_EQ(DistribuirPreenchimento("Ação|R$ 1", 12, "|", U'.', true), "Ação....R$ 1");
}

TEST(Padding, ZerosAndBlanks) {
  // Outer blanks are trimmed before the zeros are added. A number longer than the width loses its
  // last digits, not its first.
  EXPECT_EQ(ZerosEsquerda(" 42 ", 5), "00042");
  EXPECT_EQ(ZerosEsquerda("123456", 3), "123");
  // A zero is kept only when nothing would be left: "000" gives "0", but "0a" gives "a". An empty
  // text stays empty.
  struct { const char* in; const char* out; } sup[] = {{"000", "0"}, {"", ""}, {"00120", "120"}, {"0", "0"}, {"7", "7"}, {"0a", "a"}};
  for (const auto& c : sup) EXPECT_EQ(SuprimirZerosEsquerda(c.in), c.out) << c.in;
  EXPECT_EQ(TextoEspacos(3), "   ");
  EXPECT_EQ(TextoEspacos(-1), "");
}

TEST(CharacterTests, SetsAndWholeTextTests) {
  EXPECT_TRUE(TextoVazio(""));
  EXPECT_FALSE(TextoVazio(" "));
  EXPECT_TRUE(TextoPreenchido(" "));
  // The sample holds the edges of each range and their neighbours: F is the last hex letter and G
  // the first one outside. It has no '1', so the binary set lists only the zero and the one is
  // checked separately below.
  const std::string todos = "09AFafGZgz+/=.";
  struct { bool (*f)(char32_t); const char* sim; } sets[] = {
      {CaractereLetra, "AFafGZgz"}, {CaractereDigito, "09"}, {CaractereLetraDigito, "09AFafGZgz"},
      {CaractereHexa, "09AFaf"}, {CaractereBinario, "0"}, {CaractereBase64, "09AFafGZgz+/"}};
  for (const auto& s : sets)
    for (char c : todos) EXPECT_EQ(s.f(static_cast<unsigned char>(c)), std::string(s.sim).find(c) != std::string::npos) << c;
  EXPECT_FALSE(CaractereLetra(U'é'));
  EXPECT_TRUE(CaractereBinario(U'1'));

  // SoDigitos refuses an empty text, while the four other tests below accept it. A caller of those
  // has to check for empty text itself.
  EXPECT_FALSE(SoDigitos(""));
  EXPECT_TRUE(SoLetras(""));
  EXPECT_TRUE(SoLetrasDigitos(""));
  EXPECT_TRUE(SoHexa(""));
  EXPECT_TRUE(SoBinario(""));
  EXPECT_TRUE(SoDigitos("0123"));
  EXPECT_FALSE(SoDigitos("12a"));
  // Letter here means A to Z in either case; accented letters fail.
  EXPECT_FALSE(SoLetras("ação"));
  EXPECT_TRUE(SoLetrasDigitos("abc123"));
  EXPECT_TRUE(SoHexa("00ffAB"));
  EXPECT_FALSE(SoHexa("0g"));
  EXPECT_TRUE(SoBinario("0110"));
  EXPECT_FALSE(SoBinario("012"));
}

TEST(CharacterTests, Base64Shape) {
  // The length must be a multiple of four, with at most two equals signs at the end. Blanks and
  // the '-' and '_' of the URL alphabet are refused, and so is an empty text.
  struct { const char* t; bool ok; } casos[] = {
      {"QUJD", true}, {"QQ==", true}, {"QUI=", true}, {"Q===", false}, {"QUJ", false},
      {"", false}, {"QU J", false}, {"ab+/", true}, {"ab-_", false}, {"QUJDQQ==", true}};
  for (const auto& c : casos) EXPECT_EQ(EhBase64(c.t), c.ok) << c.t;
}

TEST(Filters, KeepOnlyWhatWasAsked) {
  EXPECT_EQ(FiltrarDigitos("CNPJ 12.345.678/0001-95"), "12345678000195");
  EXPECT_EQ(FiltrarDigitos("ação1"), "1");
  EXPECT_EQ(FiltrarLetrasDigitos("a-b ç 9!"), "ab9");
  // The set holds whole characters, so ã matches as one and not as two stray bytes. The result
  // follows the order of the text and keeps repeats.
  const TConjuntoCaracteres vogais = ConjuntoCaracteres(U"aeiouã");
  EXPECT_EQ(FiltrarPorConjunto("pão de queijo€", vogais), "ãoeueio");
}

TEST(Accents, FoldingTableAndRemoval) {
  // One entry for each Windows-1252 byte from 192 up, found at the byte minus 192: ç is 231, so it
  // reads index 39, a 'c'. Not every entry is a letter: Ø gives a zero and ÷ a slash.
  const std::string esperado = "AAAAAAACEEEEIIIIDNOOOOOx0UUUUYbBaaaaaaaceeeeiiiionooooo/0uuuuyby";
  for (int b = 192; b < 256; ++b)
    EXPECT_EQ(LetraSemAcento(static_cast<char>(b)), esperado[static_cast<std::size_t>(b - 192)]) << b;
  EXPECT_EQ(LetraSemAcento('a'), 'a');
  EXPECT_EQ(LetraSemAcento('\xBA'), '\xBA');  // below 192: unchanged
  // Each character gives exactly one, so columns keep their place: Æ becomes a single A. What has
  // no plain form becomes a blank, as do the tab and 7F, while CR, LF and backspace pass through.
  struct { const char* in; const char* out; } casos[] = {
      {"ação", "acao"}, {"a\tb", "a b"}, {"1º andar", "1  andar"}, {"São Paulo\r\n", "Sao Paulo\r\n"},
      {"x\by", "x\by"}, {"€5", " 5"}, {"Łódź", "Lodz"}, {"\x7F", " "}, {"ÆØÅ", "A0A"}};
  for (const auto& c : casos) EXPECT_EQ(RemoverAcentos(c.in), c.out) << c.in;
}

}  // namespace
