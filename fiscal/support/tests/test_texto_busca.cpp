// Text search, cleaning, wrapping and splitting.
#include <gtest/gtest.h>

#include "VURuUtil.h"

namespace {

TEST(Search, CountingAndPositions) {
  EXPECT_EQ(ContarOcorrencias("aaa", "aa"), 2);  // overlapping hits count
  EXPECT_EQ(ContarOcorrencias("a,b,c", ","), 2);
  // An empty piece counts as no occurrence, although in theory it fits at every position.
  EXPECT_EQ(ContarOcorrencias("abc", ""), 0);
  // Positions start at 1 and 0 means not found. The search includes the starting position, and a
  // start past the end finds nothing.
  EXPECT_EQ(PosicaoAnsiDesde("b", "abcb", 1), 2);
  EXPECT_EQ(PosicaoAnsiDesde("b", "abcb", 3), 4);
  EXPECT_EQ(PosicaoAnsiDesde("b", "abcb", 5), 0);
  EXPECT_EQ(PosicaoAnsiDesde("x", "abc", 1), 0);
  EXPECT_EQ(PosicaoOcorrenciaN("a", "banana", 0), 2);
  // Asking for occurrence 0 gives the same answer as asking for the first.
  EXPECT_EQ(PosicaoOcorrenciaN("a", "banana", 1), 2);
  EXPECT_EQ(PosicaoOcorrenciaN("a", "banana", 3), 6);
  EXPECT_EQ(PosicaoOcorrenciaN("a", "banana", 4), 0);
  // Overlapping hits count here too: "aa" starts at 1, 2 and 3 in "aaaa".
  EXPECT_EQ(PosicaoOcorrenciaN("aa", "aaaa", 3), 3);
  EXPECT_EQ(PosicaoUltimaOcorrencia("a", "banana"), 6);
  EXPECT_EQ(PosicaoUltimaOcorrencia("ç", "açaç"), 4);  // characters, not bytes
  EXPECT_EQ(PosicaoUltimaOcorrencia("x", "banana"), 0);
  // The flag decides whether a text of blanks counts as empty. It affects the test only, not the
  // value returned.
  EXPECT_EQ(ValorOuPadrao("  ", "x", true), "x");
  EXPECT_EQ(ValorOuPadrao("  ", "x", false), "  ");
  EXPECT_EQ(ValorOuPadrao(" a ", "x", true), " a ");  // returned untrimmed
  EXPECT_EQ(ValorOuPadrao("", "x", false), "x");
}

TEST(Removing, PiecesSpacesAndLines) {
  EXPECT_EQ(RemoverOcorrencias("ab", "xabyab"), "xy");
  EXPECT_EQ(RemoverOcorrencias("AB", "xaby"), "xaby");
  EXPECT_EQ(CompactarEspacos("  a   b  c "), "a b c");
  // Taking "ab" first would turn "abcab" into "c"; the longer piece has to go first for nothing to
  // remain.
  EXPECT_EQ(RemoverTrechos("abcab", {"ab", "abc"}), "");   // longest first
  EXPECT_EQ(RemoverTrechos("abc", {"ab", "bc"}), "a");     // equal length: from the list's end
  EXPECT_EQ(RemoverTrechos("abc", {}), "abc");
  TStringList l;
  // Lines holding only blanks or tabs count as empty and are removed as well.
  l.SetText("a\n  \n\nb\n\t\n");
  RemoverLinhasVazias(l);
  EXPECT_EQ(l.Text(), "a\r\nb\r\n");
}

TEST(Tags, FindAndRemove) {
  int pos = -1;
  // The tag comes back in lower case, while the position refers to the original text. The first
  // "<" is passed over because another one opens before any ">".
  EXPECT_EQ(LocalizarProximaTag("x < y <B>z", 1, pos), "<b>");
  EXPECT_EQ(pos, 7);
  EXPECT_EQ(LocalizarProximaTag("<a>b<c>", 2, pos), "<c>");
  EXPECT_EQ(pos, 5);
  EXPECT_EQ(LocalizarProximaTag("a<b", 1, pos), "");
  // A failed search sets the position back to 0, so the 5 from the earlier hit does not linger.
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(LocalizarProximaTag("a>b", 1, pos), "");
  EXPECT_EQ(pos, 0);

  // The text is passed over once: removing "<b>" from "<<b>>" leaves "<>", which is not looked at
  // again.
  struct { const char* in; const char* out; } casos[] = {
      {"<p>Olá <b>mundo</b></p>", "Olá mundo"},
      {"1 < 2 <i>x</i>", "1 < 2 x"},  // a lone "<" stays
      {"a <b", "a <b"},
      {"<<b>>", "<>"},
      {"sem tags", "sem tags"},
      {"中<br/>文", "中文"},           // characters outside the ANSI code page survive
  };
  for (const auto& c : casos) EXPECT_EQ(RemoverTags(c.in), c.out) << c.in;
}

TEST(Wrapping, AjustarTextoColunas) {
  // A maximum of 0 means no limit, and each line ends with LF, even for an empty text. A cut at 4
  // in "abc<b>def" would leave "abc<", so the whole tag stays on the line, which then exceeds the
  // width.
  struct { const char* in; int col; int max; bool pad; const char* out; } casos[] = {
      {"abcdefghij", 4, 0, false, "abcd\nefgh\nij\n"},
      {"abcdefghij", 4, 2, false, "abcd\nefgh\n"},
      {"", 4, 0, false, "\n"},
      {"", 4, 0, true, "    \n"},
      {"ab\ncdefg", 4, 0, true, "ab  \ncdef\ng   \n"},
      {"ab\r\ncd", 4, 0, false, "ab\ncd\n"},
      {"abcd\nef", 4, 0, false, "abcd\nef\n"},    // a full line's LF is consumed with it
      {"a\n\nb", 4, 0, false, "a\n\nb\n"},        // blank lines are kept
      {"abc<b>def", 4, 0, false, "abc<b>\ndef\n"},  // no line ends with "<"
      {"ab</b>cd", 4, 0, false, "ab</b>\ncd\n"},    // nor with "</"
      {"abc<b>def", 4, 0, true, "abc<b>\ndef \n"},  // padding never drops the tag
  };
  for (const auto& c : casos)
    EXPECT_EQ(AjustarTextoColunas(c.in, c.col, c.max, c.pad), c.out) << c.in << " " << c.col;
  // A width below one still ends.
  EXPECT_EQ(AjustarTextoColunas("ab", 0, 0, false), "a\nb\n");
}

TEST(Wrapping, QuebrarTextoPalavras) {
  // The break comes after the blank, so the blank stays at the end of its line and counts towards
  // the width: "um " fills 3 columns. A width of 0 turns wrapping off.
  struct { const char* in; int col; const char* out; } casos[] = {
      {"O rato roeu a roupa", 8, "O rato \r\nroeu a \r\nroupa"},
      {"abcdefghij kl", 4, "abcd\r\nefgh\r\nij \r\nkl"},  // a long word is cut at the width
      {"ab\ncd", 10, "ab\r\ncd"},
      {"ab\r\n\r\ncd", 10, "ab\r\n\r\ncd"},
      {"abc def", 0, "abc def"},
      {"ação é bom", 5, "ação \r\né bom"},
      {"um dois", 3, "um \r\ndoi\r\ns"},
  };
  for (const auto& c : casos) EXPECT_EQ(QuebrarTextoPalavras(c.in, c.col), c.out) << c.in;
  // The given separator replaces the blank as the place to break and also stays with the piece
  // before it.
  EXPECT_EQ(QuebrarTextoPalavras("a;b;c", 2, U';'), "a;\r\nb;\r\nc");
}

TEST(Splitting, DelimiterDetection) {
  EXPECT_EQ(DetectarDelimitador("a,b;c"), ';');  // candidate order, not text order
  EXPECT_EQ(DetectarDelimitador("abc"), ' ');
  // The second argument lists the candidates in order of preference; without any hit the answer is
  // a blank.
  EXPECT_EQ(DetectarDelimitador("a|b;c", "|;"), '|');
}

TEST(Splitting, DelimitedTextAndQuotes) {
  TStringList l;
  // The earlier entry shows that the routine appends: it returns the 2 items added, not the list's
  // total of 3.
  l.Add("antes");
  EXPECT_EQ(AdicionarTextoDelimitado("a b;c d", ';', l), 2);
  EXPECT_EQ(l.Lines, (std::vector<std::string>{"antes", "a b", "c d"}));
  l.Clear();
  EXPECT_EQ(AdicionarTextoDelimitado("\"x;y\";z;\"a\"\"b\"", ';', l), 3);
  EXPECT_EQ(l.Lines, (std::vector<std::string>{"x;y", "z", "a\"b"}));
  l.Clear();
  EXPECT_EQ(AdicionarTextoDelimitado("", ';', l), 0);
  // A final delimiter opens one more, empty item, while an empty text adds none.
  EXPECT_EQ(AdicionarTextoDelimitado("a;", ';', l), 2);
  EXPECT_EQ(l.Lines, (std::vector<std::string>{"a", ""}));

  EXPECT_EQ(DividirTexto(';', "1;2;;3"), (std::vector<std::string>{"1", "2", "", "3"}));
  EXPECT_EQ(DividirTexto(',', " a , b "), (std::vector<std::string>{" a ", " b "}));

  l.Add("velho");
  // Unlike AdicionarTextoDelimitado, this replaces the list's contents, so "velho" is gone. Blanks
  // after a delimiter are skipped, but the one between the closing quote and the comma becomes an
  // item of its own.
  DividirTextoComAspas("a, b,\"c,d\" ,e,", l, '"', ',');
  EXPECT_EQ(l.Lines, (std::vector<std::string>{"a", "b", "c,d", " ", "e", ""}));
  // A tab is skipped like a blank, and a doubled quote inside quotes stands for one.
  DividirTextoComAspas("'x''y',\t z", l, '\'', ',');
  EXPECT_EQ(l.Lines, (std::vector<std::string>{"x'y", "z"}));
}

}  // namespace
