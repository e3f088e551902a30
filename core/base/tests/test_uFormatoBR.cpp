// The station's pt-BR format.
#include <gtest/gtest.h>

#include <QLocale>

#include "uFormatoBR.h"

namespace {

TEST(FormatoBR, Numbers) {
  // A default locale of another country must change nothing.
  const QLocale antes;
  // US English swaps the two separators, so a formatter that followed the default locale would
  // fail on the first row.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const TFormatoBR f;
  const struct { double valor; int casas; bool milhar; const char* texto; } casos[] = {
      {1234567.891, 2, true, "1.234.567,89"},
      {1234.5, 2, false, "1234,50"},
      {2.675, 2, true, "2,68"},       // rounds as written, not as the binary value
      {-2.675, 2, true, "-2,68"},     // half away from zero
      {0.125, 2, true, "0,13"},
      {9.995, 2, true, "10,00"},
      {999999.999, 2, true, "1.000.000,00"},
      {-0.001, 2, true, "0,00"},      // never "-0,00"
      {0.0004, 3, true, "0,000"},
      {0.0005, 3, true, "0,001"},
      {1.5, 0, true, "2"},
      {100, 3, true, "100,000"},
      {1e-9, 2, true, "0,00"},
      {123456789012.0, 0, true, "123.456.789.012"},
  };
  // EXPECT rather than ASSERT: a failing row must not skip the line that puts the default locale
  // back, which the whole process shares.
  for (const auto& c : casos)
    EXPECT_EQ(f.FormataNumero(c.valor, c.casas, c.milhar), QString::fromLatin1(c.texto)) << c.valor;
  EXPECT_EQ(f.FormataValor(1500), "1.500,00");
  EXPECT_EQ(f.FormataQuantidade(0.5), "0,500");
  QLocale::setDefault(antes);
}

TEST(FormatoBR, ReadingNumbers) {
  const TFormatoBR f;
  // Either side of the comma may be empty, as in ",5" and "+3,", but not both.
  const struct { const char* texto; double valor; } bons[] = {
      {"1.234,56", 1234.56}, {"1234,56", 1234.56}, {" -0,5 ", -0.5}, {"12", 12},
      {"1.000.000", 1e6}, {",5", 0.5}, {"+3,", 3}};
  for (const auto& c : bons) {
    const auto v = f.LeNumero(c.texto);
    ASSERT_TRUE(v.has_value()) << c.texto;
    EXPECT_DOUBLE_EQ(*v, c.valor) << c.texto;
  }
  // "1.5" is refused because the dot is a thousands separator and needs three digits after it;
  // reading it as 1.5 or as 15 would be a guess.
  for (const char* ruim : {"", "abc", "1.5", "12.34,5", "1,2,3", "1.2345", ".123", "1e5", "-", "1 000"})
    EXPECT_FALSE(f.LeNumero(ruim).has_value()) << ruim;
}

TEST(FormatoBR, DatesAndTheShortDateTimeFormat) {
  TFormatoBR f;
  const QDateTime dt(QDate(2026, 3, 5), QTime(14, 7, 9));
  EXPECT_EQ(f.FormataData(dt.date()), "05/03/2026");
  EXPECT_EQ(f.FormataDataHora(dt), "05/03/2026 14:07:09");
  // The two MM differ by position: the first follows the day and is the month, the second follows
  // the hour and is the minutes.
  f.DefineFormatoDataCurta("DD/MM/YYYY HH24:MM:SS");
  EXPECT_EQ(f.FormatoDataHora, "dd/MM/yyyy HH:mm:ss");
  f.DefineFormatoDataCurta("YYYY-MM-DD HH:MI");
  EXPECT_EQ(f.FormataDataHora(dt), "2026-03-05 14:07");
  // Put back because LeDataHora below reads in the format set here.
  f.DefineFormatoDataCurta("DD/MM/YYYY HH24:MM:SS");

  EXPECT_EQ(f.LeData("5/3/2026"), QDate(2026, 3, 5));
  EXPECT_EQ(f.LeData("05/03/2026"), QDate(2026, 3, 5));
  EXPECT_FALSE(f.LeData("31/02/2026").has_value());
  EXPECT_FALSE(f.LeData("2026-03-05").has_value());
  EXPECT_EQ(f.LeDataHora("05/03/2026 14:07:09"), dt);
  EXPECT_EQ(f.LeDataHora("05/03/2026"), QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
  // Hour 25 fails the full format, and the date-alone fallback fails too because it must match the
  // whole text.
  EXPECT_FALSE(f.LeDataHora("05/03/2026 25:00:00").has_value());
  EXPECT_EQ(f.FormataData(QDate()), "");
}

}  // namespace
