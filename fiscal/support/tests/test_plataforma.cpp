// Our stand-ins for the runtime's date, number and string-list routines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "VURuUtil.h"

namespace {

// Passed explicitly to the formatting and reading calls, so the expected commas, dots and dd/mm
// dates do not depend on global settings. It is const: a test that needs other separators or
// another date order changes its own copy.
const TFormatSettings& BR = FormatoBrasileiro();

TEST(Dates, CalendarArithmetic) {
  // Dates count whole days from 30/12/1899, which is day 0. So 1 January 1900 is 2, and the day
  // before the origin is -1, not an error.
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
  EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
  EXPECT_EQ(EncodeDate(2024, 2, 29), 45351);
  EXPECT_EQ(EncodeDate(1899, 12, 29), -1);
  // A day the month does not have is refused, not carried over: 29/02/2025 must not become 1
  // March. The Try form reports the same kind of error by returning false.
  EXPECT_THROW(EncodeDate(2025, 2, 29), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  TDateTime r;
  EXPECT_FALSE(TryEncodeDate(2025, 13, 1, r));
  // A century year is leap only when 400 divides it, which 2000 passes and 1900 fails.
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  int y, m, d, h, n, s, z;
  DecodeDateTime(EncodeDateTime(2025, 12, 31, 23, 59, 59, 999), y, m, d, h, n, s, z);
  EXPECT_EQ((std::vector<int>{y, m, d, h, n, s, z}), (std::vector<int>{2025, 12, 31, 23, 59, 59, 999}));
  // A time that rounds to midnight belongs to the next day.
  DecodeDateTime(EncodeDate(2025, 12, 31) + 0.99999999999, y, m, d, h, n, s, z);
  // The fraction misses midnight by 0.00000000001 of a day, under one microsecond. Rounding to
  // milliseconds gives 24:00, so the carry has to run through day, month and year: 31/12/2025
  // becomes 01/01/2026.
  EXPECT_EQ((std::vector<int>{y, m, d, h, n, s}), (std::vector<int>{2026, 1, 1, 0, 0, 0}));
  // Days of the week run from 1 for Sunday to 7 for Saturday.
  EXPECT_EQ(DayOfWeek(EncodeDate(2025, 12, 16)), 3);  // a Tuesday
  EXPECT_EQ(DayOfWeek(0), 7);                         // 30/12/1899, a Saturday
  EXPECT_GT(Now(), EncodeDate(2020, 1, 1));
  EXPECT_EQ(Date(), DateOf(Now()));
}

TEST(Dates, FormatDateTimeTokens) {
  // Day, month, minute and second have one digit each, so padded and unpadded tokens give
  // different text. The afternoon hour tells the 12-hour clock from the 24-hour one, and 45
  // milliseconds shows the padding of zzz.
  const TDateTime v = EncodeDateTime(2025, 3, 7, 14, 5, 9, 45);
  struct { const char* f; const char* t; } casos[] = {
      {"dd/mm/yyyy hh:nn:ss", "07/03/2025 14:05:09"},
      {"d/m/yy h:n:s", "7/3/25 14:5:9"},
      {"yyyymmddhhnnss", "20250307140509"},
      {"hh:mm", "14:05"},                // m after h is the minute
      {"DD/MM/YYYY HH:MM:SS", "07/03/2025 14:05:09"},
      {"zzz z", "045 45"},
      {"ddd dddd", "sex sexta-feira"},
      {"mmm mmmm", "mar março"},
      {"ddddd", "07/03/2025"},
      {"dddddd", "sexta-feira, 7 de março de 2025"},
      {"c", "07/03/2025 14:05:09"},
      {"t tt", "14:05 14:05:09"},
      {"hh:nn am/pm", "02:05 pm"},
      {"h a/p", "2 p"},
      {"'dia' dd \"de\" mmmm", "dia 07 de março"},
      {"yyyy-mm-dd\"T\"hh:nn:ss", "2025-03-07T14:05:09"},
  };
  for (const auto& c : casos) EXPECT_EQ(FormatDateTime(c.f, v, BR), c.t) << c.f;
  // The token c leaves the time out when the value has no fraction of a day; the same token
  // printed 14:05:09 in the table above.
  EXPECT_EQ(FormatDateTime("c", EncodeDate(2025, 3, 7), BR), "07/03/2025");
  EXPECT_EQ(DateToStr(v, BR), "07/03/2025");
  EXPECT_EQ(TimeToStr(v, BR), "14:05:09");
  // The slash and colon in a format stand for the separators of the settings and are not copied as
  // they are. With '-' and '.' the same pattern gives "07-03-2025 14.05".
  TFormatSettings outro = BR;
  outro.DateSeparator = '-';
  outro.TimeSeparator = '.';
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", v, outro), "07-03-2025 14.05");
}

TEST(Dates, ParsingFollowsTheShortDateOrder) {
  // The reader trims outer blanks and takes one-digit days and months. A text with a time alone
  // lands on day 0, so "14:05" equals the bare EncodeTime value. For two-digit years with 2025 as
  // the current year, the window starts at 1975: 80 becomes 1980 and 25 becomes 2025.
  struct { const char* t; TDateTime v; } casos[] = {
      {"07/03/2025", EncodeDate(2025, 3, 7)},
      {" 7/3/2025 ", EncodeDate(2025, 3, 7)},
      {"07/03/2025 14:05", EncodeDateTime(2025, 3, 7, 14, 5, 0, 0)},
      {"07/03/2025 14:05:09.5", EncodeDateTime(2025, 3, 7, 14, 5, 9, 500)},
      {"07/03/2025 2:05 PM", EncodeDateTime(2025, 3, 7, 14, 5, 0, 0)},
      {"07/03/25", EncodeDate(2025, 3, 7)},
      {"07/03/80", EncodeDate(1980, 3, 7)},  // century window 50 from the current year
      {"14:05", EncodeTime(14, 5, 0, 0)},
  };
  for (const auto& c : casos) EXPECT_DOUBLE_EQ(StrToDateTime(c.t, BR), c.v) << c.t;
  // A date without a year takes the current one, so the expectation is computed from the clock.
  EXPECT_EQ(StrToDateTime("07/03", BR), EncodeDate(CurrentYear(), 3, 7));
  // The order of the letters in ShortDateFormat decides which number is the day; the separator
  // still comes from the copied settings. "03/07/2025" is 7 March here and would be 3 July under
  // BR.
  TFormatSettings us = BR;
  us.ShortDateFormat = "mm/dd/yyyy";
  EXPECT_EQ(StrToDateTime("03/07/2025", us), EncodeDate(2025, 3, 7));
  TFormatSettings iso = BR;
  iso.ShortDateFormat = "yyyy/mm/dd";
  EXPECT_EQ(StrToDateTime("2025/03/07", iso), EncodeDate(2025, 3, 7));
  // The whole text must be used up and fit the settings: a dash where the slash is set, a trailing
  // letter, hour 25 and a lone number all throw.
  for (const char* ruim : {"", "32/01/2025", "07-03-2025", "07/03/2025 x", "07/03/2025 25:00", "abc", "14"})
    EXPECT_THROW(StrToDateTime(ruim, BR), EConvertError) << ruim;
  TDateTime v;
  EXPECT_TRUE(TryStrToDate("29/02/2024", v, BR));
  // The date-only reader refuses a text that also carries a time, even though both parts are
  // valid. The time-only reader does not take "24:00" as the next midnight.
  EXPECT_FALSE(TryStrToDate("29/02/2024 10:00", v, BR));
  EXPECT_TRUE(TryStrToTime("23:59:59", v, BR));
  EXPECT_FALSE(TryStrToTime("24:00", v, BR));
}

TEST(Numbers, FormatFloatPlaceholders) {
  // In a format the comma always asks for grouping and the dot marks the decimals; the output
  // signs come from the settings. 2.675 and 1.005 are stored slightly below their written values,
  // so reaching "2,68" and "1,01" needs rounding on the decimal digits, not on the raw binary
  // value. -0.004 rounds to zero and must lose its sign. A second section supplies its own sign,
  // so -5 gives "(5,00)". The percent sign is plain text: 0.5 rounds to 1 and is not multiplied by
  // 100.
  struct { const char* f; double v; const char* t; } casos[] = {
      {"#,##0.00", 1234567.891, "1.234.567,89"},
      {"#,##0.00", 0, "0,00"},
      {"#,##0.00", -1234.5, "-1.234,50"},
      {"0.00", 2.675, "2,68"},
      {"0.00", 1.005, "1,01"},
      {"0.00", -0.004, "0,00"},
      {"0.##", 1, "1"},
      {"0.##", 1.5, "1,5"},
      {"#.##", 0.5, ",5"},
      {"000", 7, "007"},
      {"0", 1234.5, "1235"},
      {"0", 12345678, "12345678"},
      {",0", 1234567, "1.234.567"},
      {"#,##0", 999, "999"},
      {"#,##0", 1000, "1.000"},
      {"R$ #,##0.00", 1234.5, "R$ 1.234,50"},
      {"0.00 'kg'", 1.5, "1,50 kg"},
      {"0.00;(0.00)", -5, "(5,00)"},
      {"0.00;(0.00);'zero'", 0, "zero"},
      {"#00%", 0.5, "01%"},
      {"0.0000", 1e-10, "0,0000"},
      {"0.00", 1e15, "1000000000000000,00"},
  };
  for (const auto& c : casos) EXPECT_EQ(FormatFloat(c.f, c.v, BR), c.t) << c.f << " " << c.v;
}

TEST(Numbers, GeneralFormAndReading) {
  // The general form keeps at most 15 significant digits, which hides the binary tail of 0.1 +
  // 0.2. It turns to an exponent at 1e15 and at 0.00001, while 123456789012345 and 0.0001 are
  // still written out.
  struct { double v; const char* t; } gerais[] = {
      {1234.5, "1234,5"}, {0, "0"}, {-0.25, "-0,25"}, {0.1 + 0.2, "0,3"}, {1e15, "1E15"},
      {123456789012345.0, "123456789012345"}, {0.0001, "0,0001"}, {0.00001, "1E-5"},
      {1.5e-7, "1,5E-7"}, {100, "100"}, {1.0 / 3, "0,333333333333333"}};
  for (const auto& c : gerais) EXPECT_EQ(FloatToStr(c.v, BR), c.t) << c.v;
  struct { const char* t; double v; } lidos[] = {
      {"1,5", 1.5}, {" -2,25 ", -2.25}, {"+3", 3}, {",5", 0.5}, {"5,", 5}, {"1E3", 1000},
      {"1,5e-2", 0.015}, {"1e400", -1}};
  for (const auto& c : lidos) {
    double v = -1;
    const bool ok = TryStrToFloat(c.t, v, BR);
    // A table value of -1 marks a text that must be refused, here 1e400, which overflows a double.
    // A text that really reads as -1 cannot be added to this table.
    if (c.v == -1)
      EXPECT_FALSE(ok) << c.t;
    else
      EXPECT_DOUBLE_EQ(v, c.v) << c.t;
  }
  // The dot is refused because the decimal sign here is the comma, and an exponent needs digits on
  // both sides: "e5" and "1e" both throw.
  for (const char* ruim : {"", "1.5", "1,2,3", "e5", "1e", "abc", "1 2", "-"})
    EXPECT_THROW(StrToFloat(ruim, BR), EConvertError) << ruim;
  EXPECT_EQ(StrToFloatDef("x", 9, BR), 9);
  std::int32_t i;
  EXPECT_TRUE(TryStrToInt(" -42 ", i));
  EXPECT_EQ(i, -42);
  // One above the largest 32-bit value, 2147483647: the reader reports failure and does not wrap
  // round.
  EXPECT_FALSE(TryStrToInt("2147483648", i));
  EXPECT_FALSE(TryStrToInt("4,2", i));
  // One sign at most: the standard parser alone would read "+-5" as -5.
  for (const char* ruim : {"+-5", "-+5", "--5", "+", "+ 5"}) EXPECT_FALSE(TryStrToInt(ruim, i)) << ruim;
  std::int64_t g;
  // The smallest 64-bit value has no positive counterpart, so a reader that parses the digits
  // first and negates afterwards would overflow on it. Tabs and line breaks around the number
  // count as blanks.
  EXPECT_TRUE(TryStrToInt64("\t-9223372036854775808\r\n", g));
  EXPECT_EQ(g, INT64_MIN);
  EXPECT_FALSE(TryStrToInt64("9223372036854775808", g));
  EXPECT_EQ(StrToIntDef("", 3), 3);
  EXPECT_EQ(StrToInt64Def("9000000000", 0), 9000000000LL);
  EXPECT_THROW(StrToInt("x"), EConvertError);
  EXPECT_EQ(IntToStr(-7), "-7");
}

TEST(Strings, TrimAndCase) {
  EXPECT_EQ(Trim("\t a b \r\n"), "a b");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a "), "  a");
  EXPECT_EQ(UpperCase("ação"), "AçãO");  // ASCII only
  EXPECT_EQ(AnsiUpperCase("ação ÿ"), "AÇÃO Ÿ");
  EXPECT_EQ(AnsiLowerCase("AÇÃO ŁÓDŹ"), "ação łódź");
  EXPECT_TRUE(SameText("Abc", "aBC"));
  // SameText folds ASCII letters only, so ç and Ç differ. AnsiSameText folds accented letters as
  // well, but it never drops an accent.
  EXPECT_FALSE(SameText("Ação", "AÇÃO"));
  EXPECT_TRUE(AnsiSameText("Ação", "AÇÃO"));
  EXPECT_FALSE(AnsiSameText("Ação", "Acao"));
}

TEST(Strings, StringListValuesAndFiles) {
  TStringList l;
  // Three kinds of break give four lines. The first equals sign ends the name, so "c=3=4" has the
  // value "3=4"; a line without one has an empty name.
  l.SetText("a=1\r\nB=2\nsem\rc=3=4");
  EXPECT_EQ(l.Count(), 4);
  EXPECT_EQ(l.Values("b"), "2");
  EXPECT_EQ(l.Values("c"), "3=4");
  EXPECT_EQ(l.Names(2), "");
  // Names match without regard to case, but the line is rewritten with the caller's spelling:
  // "a=1" becomes "A=9". Below, an empty value deletes the line and an unknown name adds one at
  // the end.
  l.SetValues("A", "9");
  EXPECT_EQ(l[0], "A=9");
  l.SetValues("b", "");
  EXPECT_EQ(l.IndexOfName("B"), -1);
  l.SetValues("novo", "x");
  // Text ends each line with CR LF, the last included, whatever breaks were read.
  EXPECT_EQ(l.Text(), "A=9\r\nsem\r\nc=3=4\r\nnovo=x\r\n");
  EXPECT_EQ(l.IndexOf("SEM"), 1);
  // Line splitting shared with the TXT layouts: each break ends one line, a
  // final break opens none.
  struct { const char* texto; std::vector<std::string> linhas; } quebras[] = {
      {"", {}}, {"a", {"a"}}, {"a\r\n", {"a"}}, {"\r\r", {"", ""}},
      {"\n\r", {"", ""}}, {"a\r\n\nb\rc", {"a", "", "b", "c"}},
  };
  // Starts with an old entry so that the first case, an empty text, shows that the result is
  // cleared before it is filled.
  std::vector<std::string> linhas{"velha"};
  for (const auto& q : quebras) {
    DividirLinhas(q.texto, linhas);
    EXPECT_EQ(linhas, q.linhas) << q.texto;
  }
  // The process number keeps test runs at the same time from writing to one file.
  const std::string nome = (std::filesystem::temp_directory_path() / ("vuru_sl_" + std::to_string(::getpid()))).string();
  TStringList ansi;
  ansi.Add("São");
  ansi.Add("€");
  // The list holds UTF-8 text in memory and saves Windows-1252 bytes: ã becomes E3 and € becomes
  // 80.
  ansi.SaveToFile(nome);
  std::ifstream f(nome, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>()), "S\xE3o\r\n\x80\r\n");
  TStringList lido;
  lido.LoadFromFile(nome);
  EXPECT_EQ(lido.Lines, ansi.Lines);
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the next line loads it.
  std::ofstream(nome, std::ios::binary) << "\xEF\xBB\xBFS\xC3\xA3o\n";  // UTF-8 with its mark
  lido.LoadFromFile(nome);
  EXPECT_EQ(lido.Lines, std::vector<std::string>{"São"});
  // The mark before bytes that are not UTF-8 (a virtual printer's memory found
  // so): read as ANSI, every byte its character, and written back unchanged.
  std::ifstream m(std::string(QUORVI_TEST_DATA_DIR) + "/entradas/bom_invalido", std::ios::binary);
  const std::string memoria((std::istreambuf_iterator<char>(m)), std::istreambuf_iterator<char>());
  ASSERT_EQ(memoria.rfind("\xEF\xBB\xBF", 0), 0u);
  std::ofstream(nome, std::ios::binary) << memoria;
  lido.LoadFromFile(nome);
  EXPECT_EQ(lido.Lines.front(), "rISSQN=0");
  lido.SaveToFile(nome);
  std::ifstream salva(nome, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(salva)), std::istreambuf_iterator<char>());
  // A character without a byte would be saved as a question mark. Equal counts before and after
  // therefore show that none was replaced.
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '?'), std::count(memoria.begin(), memoria.end(), '?'));
  TStringList relido;
  relido.LoadFromFile(nome);
  EXPECT_EQ(relido.Lines, lido.Lines);
  // Removed before the next check, which needs a path that no longer exists.
  std::filesystem::remove(nome);
  EXPECT_THROW(lido.LoadFromFile(nome), EFOpenError);
  EXPECT_THROW(lido.SaveToFile("/nonexistent-dir/x.txt"), EFCreateError);
}

}  // namespace
