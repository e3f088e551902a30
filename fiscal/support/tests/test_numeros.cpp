// Numbers, rounding, dates and formats.
#include <gtest/gtest.h>

#include "VURuUtil.h"

namespace {

// Restores the process-wide settings a test changes.
struct FormatoGlobal {
  // The copy is taken when the guard is constructed, so a test must declare it before changing any
  // setting.
  TFormatSettings salvo = FormatSettings;
  // Running in the destructor, the restore also happens when a failed ASSERT or an exception
  // leaves the test early. Otherwise later tests in the same process would inherit the changed
  // separators.
  ~FormatoGlobal() { FormatSettings = salvo; }
};

TEST(Integers, ZeroPadding) {
  EXPECT_EQ(InteiroComZeros(7, 3), "007");
  // The width is exact, not a minimum: a number that is too long loses its last digits instead of
  // widening the text.
  EXPECT_EQ(InteiroComZeros(12345, 3), "123");  // cut to the first digits
  EXPECT_EQ(InteiroComZeros(0, 2), "00");
  EXPECT_EQ(InteiroComZeros(-5, 4), "00-5");    // the sign is part of the padded text
  EXPECT_EQ(PreencherNumeroZeros(42, 6), "000042");
  EXPECT_TRUE(InteiroZero(0));
  EXPECT_FALSE(InteiroZero(-1));
  EXPECT_TRUE(ValorZero(0.0));
  // The test for zero has no tolerance, so even a value this tiny counts as not zero.
  EXPECT_TRUE(ValorNaoZero(1e-300));
}

// Expected values computed with Python's decimal module on each value's shortest
// text: Decimal(repr(x)).quantize(10**d, ROUND_HALF_UP) and ROUND_HALF_EVEN.
struct CasoArredondamento {
  double valor;
  // The power of ten to round to: -2 keeps two decimals, 0 gives whole units, 1 gives tens. So
  // 1234.5678 with 2 becomes 1200.
  int digitos;
  // Result when a tie moves away from zero: -2.5 to units gives -3.
  double meioAcima;
  // Result when a tie goes to the even digit: -2.5 to units gives -2. The two results differ only
  // in tied rows.
  double meioPar;
};
// Ties are judged on the shortest decimal text, not on the binary value. The double for 2.675 lies
// slightly below it, yet the row expects 2.68. The product 0.145*3 prints as 0.43499999999999994,
// which is no tie, so both columns hold 0.43.
const CasoArredondamento kOraculo[] = {
    {2.675, -2, 2.68, 2.68},
    {2.675, 0, 3.0, 3.0},
    {2.675, -1, 2.7, 2.7},
    {2.675, -3, 2.675, 2.675},
    {1.005, -2, 1.01, 1.0},
    {1.005, 0, 1.0, 1.0},
    {1.005, -1, 1.0, 1.0},
    {1.005, -3, 1.005, 1.005},
    {0.125, -2, 0.13, 0.12},
    {0.125, 0, 0.0, 0.0},
    {0.125, -1, 0.1, 0.1},
    {0.125, -3, 0.125, 0.125},
    {0.135, -2, 0.14, 0.14},
    {0.135, 0, 0.0, 0.0},
    {0.135, -1, 0.1, 0.1},
    {0.135, -3, 0.135, 0.135},
    {-2.5, -2, -2.5, -2.5},
    {-2.5, 0, -3.0, -2.0},
    {-2.5, -1, -2.5, -2.5},
    {-2.5, -3, -2.5, -2.5},
    {2.5, -2, 2.5, 2.5},
    {2.5, 0, 3.0, 2.0},
    {2.5, -1, 2.5, 2.5},
    {2.5, -3, 2.5, 2.5},
    {3.5, -2, 3.5, 3.5},
    {3.5, 0, 4.0, 4.0},
    {3.5, -1, 3.5, 3.5},
    {3.5, -3, 3.5, 3.5},
    {-0.5, -2, -0.5, -0.5},
    {-0.5, 0, -1.0, -0.0},
    {-0.5, -1, -0.5, -0.5},
    {-0.5, -3, -0.5, -0.5},
    {1234.5678, -2, 1234.57, 1234.57},
    {1234.5678, 0, 1235.0, 1235.0},
    {1234.5678, -1, 1234.6, 1234.6},
    {1234.5678, -3, 1234.568, 1234.568},
    {0.045, -2, 0.05, 0.04},
    {0.045, 0, 0.0, 0.0},
    {0.045, -1, 0.0, 0.0},
    {0.045, -3, 0.045, 0.045},
    {1.015, -2, 1.02, 1.02},
    {1.015, 0, 1.0, 1.0},
    {1.015, -1, 1.0, 1.0},
    {1.015, -3, 1.015, 1.015},
    {8.325, -2, 8.33, 8.32},
    {8.325, 0, 8.0, 8.0},
    {8.325, -1, 8.3, 8.3},
    {8.325, -3, 8.325, 8.325},
    {0.285, -2, 0.29, 0.28},
    {0.285, 0, 0.0, 0.0},
    {0.285, -1, 0.3, 0.3},
    {0.285, -3, 0.285, 0.285},
    {1.45, -2, 1.45, 1.45},
    {1.45, 0, 1.0, 1.0},
    {1.45, -1, 1.5, 1.4},
    {1.45, -3, 1.45, 1.45},
    {2.345, -2, 2.35, 2.34},
    {2.345, 0, 2.0, 2.0},
    {2.345, -1, 2.3, 2.3},
    {2.345, -3, 2.345, 2.345},
    {-1.005, -2, -1.01, -1.0},
    {-1.005, 0, -1.0, -1.0},
    {-1.005, -1, -1.0, -1.0},
    {-1.005, -3, -1.005, -1.005},
    {99.995, -2, 100.0, 100.0},
    {99.995, 0, 100.0, 100.0},
    {99.995, -1, 100.0, 100.0},
    {99.995, -3, 99.995, 99.995},
    {0.5, -2, 0.5, 0.5},
    {0.5, 0, 1.0, 0.0},
    {0.5, -1, 0.5, 0.5},
    {0.5, -3, 0.5, 0.5},
    {1.5, -2, 1.5, 1.5},
    {1.5, 0, 2.0, 2.0},
    {1.5, -1, 1.5, 1.5},
    {1.5, -3, 1.5, 1.5},
    {-3.5, -2, -3.5, -3.5},
    {-3.5, 0, -4.0, -4.0},
    {-3.5, -1, -3.5, -3.5},
    {-3.5, -3, -3.5, -3.5},
    {9.9999999, -2, 10.0, 10.0},
    {9.9999999, 0, 10.0, 10.0},
    {9.9999999, -1, 10.0, 10.0},
    {9.9999999, -3, 10.0, 10.0},
    {123456.785, -2, 123456.79, 123456.78},
    {123456.785, 0, 123457.0, 123457.0},
    {123456.785, -1, 123456.8, 123456.8},
    {123456.785, -3, 123456.785, 123456.785},
    {0.0049999, -2, 0.0, 0.0},
    {0.0049999, 0, 0.0, 0.0},
    {0.0049999, -1, 0.0, 0.0},
    {0.0049999, -3, 0.005, 0.005},
    {-0.045, -2, -0.05, -0.04},
    {-0.045, 0, -0.0, -0.0},
    {-0.045, -1, -0.0, -0.0},
    {-0.045, -3, -0.045, -0.045},
    {1.0000000001, -2, 1.0, 1.0},
    {1.0000000001, 0, 1.0, 1.0},
    {1.0000000001, -1, 1.0, 1.0},
    {1.0000000001, -3, 1.0, 1.0},
    {17.3452, -2, 17.35, 17.35},
    {17.3452, 0, 17.0, 17.0},
    {17.3452, -1, 17.3, 17.3},
    {17.3452, -3, 17.345, 17.345},
    {4.4445, -2, 4.44, 4.44},
    {4.4445, 0, 4.0, 4.0},
    {4.4445, -1, 4.4, 4.4},
    {4.4445, -3, 4.445, 4.444},
    {1e-10, -2, 0.0, 0.0},
    {1e-10, 0, 0.0, 0.0},
    {1e-10, -1, 0.0, 0.0},
    {1e-10, -3, 0.0, 0.0},
    {2.5e-5, -2, 0.0, 0.0},
    {2.5e-5, 0, 0.0, 0.0},
    {2.5e-5, -1, 0.0, 0.0},
    {2.5e-5, -3, 0.0, 0.0},
    {1234.5678, 1, 1230.0, 1230.0},
    {1234.5678, 2, 1200.0, 1200.0},
    {15, 1, 20.0, 20.0},
    {25, 1, 30.0, 20.0},
    {-25, 1, -30.0, -20.0},
    {1250, 2, 1300.0, 1200.0},
    {1350, 2, 1400.0, 1400.0},
    {0.1+0.2, -1, 0.3, 0.3},
    {1.1*3, -1, 3.3, 3.3},
    {0.145*3, -2, 0.43, 0.43},
    {19.99*3, -1, 60.0, 60.0},
    {2.675*1, -2, 2.68, 2.68},
};

// The comparison is exact, so a result must be the very double that the expected literal denotes;
// being off by the last bit fails. The sign of a zero is not checked, because -0.0 compares equal
// to 0.0.
TEST(Rounding, HalfAwayFromZeroMatchesDecimalOracle) {
  for (const auto& c : kOraculo)
    EXPECT_EQ(ArredondarPara(c.valor, c.digitos), c.meioAcima) << c.valor << " d=" << c.digitos;
}

TEST(Rounding, HalfToEvenMatchesDecimalOracle) {
  for (const auto& c : kOraculo)
    EXPECT_EQ(ArredondarMeioPar(c.valor, c.digitos), c.meioPar) << c.valor << " d=" << c.digitos;
}

// Ties go to the even digit as in ArredondarMeioPar, but small noise is cleaned first, so 0.145*3
// gives 0.44 here and 0.43 there. Because the sign of the digit count is ignored, 2 means two
// decimals and not hundreds.
TEST(Rounding, AbntNbr5891) {
  struct { double valor; int digitos; double esperado; } casos[] = {
      // The standard's rules: below 5 keeps, above 5 or 5 followed by a non-zero
      // digit rounds up, 5 followed by zeros goes to the even digit, one step only.
      {1.3333, -3, 1.333}, {1.6666, -3, 1.667}, {4.85051, -3, 4.851}, {4.5500, -1, 4.6},
      {4.4500, -1, 4.4}, {4.8500, -1, 4.8}, {17.3452, -1, 17.3},
      // Worked examples with two decimals.
      {2.345, -2, 2.34}, {2.355, -2, 2.36}, {2.3451, -2, 2.35}, {-2.355, -2, -2.36},
      {2.345, 2, 2.34},  // the sign of the digit count is ignored
      {12.345, -2, 12.34}, {1234.565, -2, 1234.56}, {1234.575, -2, 1234.58}, {99.995, -2, 100.0},
      {0.145 * 3, -2, 0.44},   // 0.43499999999999994 is 0.435 once cleaned at the ninth decimal
      {2.34500001, -2, 2.34},  // what follows the 5 within the tolerance counts as nothing
      {2.34502, -2, 2.35},     // beyond it, it rounds up
      {5.0, -2, 5.0}, {0.0, -2, 0.0}, {0.005, -2, 0.0}, {0.015, -2, 0.02}, {1.5, 0, 2.0}, {2.5, 0, 2.0},
  };
  for (const auto& c : casos)
    EXPECT_EQ(ArredondarNormaABNT(c.valor, c.digitos, 0.00001), c.esperado) << c.valor << " d=" << c.digitos;
}

TEST(Rounding, TruncationAndTolerance) {
  // A value a hair short of the next integer is taken as that integer, so noise from earlier
  // arithmetic does not cost a whole unit. Being 0.0000000001 short is forgiven; being 0.00001
  // short is not, and the next line gives 2.
  EXPECT_EQ(TruncarComCorrecao(2.9999999999), 3);
  EXPECT_EQ(TruncarComCorrecao(2.99999), 2);
  EXPECT_EQ(TruncarComCorrecao(-2.9999999999), -3);
  // Values beyond the range of the result stop at the largest integer. A plain cast of such a
  // double would be undefined behaviour in C++.
  EXPECT_EQ(TruncarComCorrecao(1e30), INT64_MAX);
  struct { double v; int d; double r; } casas[] = {
      {1.239, -2, 1.23}, {-1.239, -2, -1.23}, {1.23, -2, 1.23}, {0.29, -2, 0.29},
      {5.0, -2, 5.0}, {19.999, 2, 19.99}, {1.0005, -3, 1.0}};
  // Truncation goes toward zero, so -1.239 becomes -1.23. The row 0.29 guards against scaling
  // noise: 0.29 * 100 is 28.999999999999996 in binary, and cutting that directly would give 0.28.
  for (const auto& c : casas) EXPECT_EQ(TruncarCasas(c.v, c.d), c.r) << c.v;
  EXPECT_EQ(CompararComTolerancia(10.001, 10, 0.01), 0);
  EXPECT_EQ(CompararComTolerancia(10.001, 10, 0.0001), 1);
  EXPECT_EQ(CompararComTolerancia(10, 10.001, 0.0001), -1);
  // Even a tolerance of zero is not a bitwise comparison: 1.1 + 2.2 is 3.3000000000000004 or so in
  // binary and still counts as equal to 3.3.
  EXPECT_EQ(CompararComTolerancia(1.1 + 2.2, 3.3, 0), 0);
  // The value is scaled by the number of decimals, rounded and written without a separator: 12.5
  // with two decimals is 1250. The sign of the count is ignored.
  EXPECT_EQ(FloatParaTextoInteiro(12.5, 2), "1250");
  EXPECT_EQ(FloatParaTextoInteiro(12.345, -2), "1235");
  // The tie at half a cent goes away from zero on the negative side too, giving -1 and not 0.
  EXPECT_EQ(FloatParaTextoInteiro(-0.005, 2), "-1");
  EXPECT_EQ(FloatParaTextoInteiro(0, 2), "0");
  // The product 1.15 * 100 falls just under 115 in binary, so cutting it instead of rounding would
  // give 114.
  EXPECT_EQ(FloatParaTextoInteiro(1.15, 2), "115");
}

TEST(NumberText, BrazilianFormatsIgnoreProcessSettings) {
  FormatoGlobal guarda;
  // The process is given the opposite separators, so the Brazilian texts below can only come from
  // the functions' own settings.
  FormatSettings.DecimalSeparator = '.';
  FormatSettings.ThousandSeparator = ',';
  // In a mask the comma asks for grouping and the point marks the decimals, whatever characters
  // are finally printed.
  EXPECT_EQ(MascaraFloat(2, true), ",0.00");
  EXPECT_EQ(MascaraFloat(3, false), "0.000");
  // With no decimals the request for grouping has no effect on the mask.
  EXPECT_EQ(MascaraFloat(0, true), "0");
  EXPECT_EQ(FormatarFloatBrasil(1234.5), "1.234,50");
  EXPECT_EQ(FormatarFloatBrasil(1234567.891, ""), "1.234.567,89");
  EXPECT_EQ(FormatarFloatBrasil(-1234.5), "-1.234,50");
  EXPECT_EQ(FormatarFloatBrasil(2.675), "2,68");
  // A negative value that rounds to zero loses its minus sign.
  EXPECT_EQ(FormatarFloatBrasil(-0.001), "0,00");
  EXPECT_EQ(FormatarFloatBrasil(0.5, "0.0##"), "0,5");
  EXPECT_EQ(FormatarFloatBrasil(12, "000"), "012");
  struct { double v; int i; const char* t; } masc[] = {
      {1234567.891, 0, "1.234.567,89"}, {0.0, 0, "0,00"}, {1234567.891, 5, "1.234.567,89"},
      {1234.5, 6, "1.234,500"}, {0.12345, 7, "0,1235"}, {0.5, 8, "01%"}, {12.5, 8, "13%"},
      {99, 9, "99,00"}, {99, -1, "99,00"}};
  // The indexes 0, 5, 9 and -1 all give two decimals with grouping, so an index outside the list
  // falls back to that form. Index 8 appends a percent sign without multiplying by 100: 12.5 is
  // rounded to 13 and shown as 13%.
  for (const auto& c : masc) EXPECT_EQ(FormatarValorPorMascara(c.v, c.i), c.t) << c.i;
}

TEST(NumberText, SeparatorOfChoiceFromProcessSettings) {
  EXPECT_EQ(FloatParaTextoSeparador(1234.5, '.', ""), "1234.5");
  // The mask asks for grouping, yet no thousands separator is written: 1234.5 gives 1234.50.
  EXPECT_EQ(FloatParaTextoSeparador(1234.5, '.', "#,##0.00"), "1234.50");
  EXPECT_EQ(FloatParaTextoSeparador(0.1 + 0.2, '.', ""), "0.3");  // 15 significant digits
  EXPECT_EQ(FloatParaTextoSeparador(-7, ',', "0.000"), "-7,000");
}

TEST(NumberText, ReadsEitherNotation) {
  FormatoGlobal guarda;
  // Both settings run through the same checks, so a reading that depended on the process
  // separators would fail in one of the two rounds.
  for (char sep : {',', '.'}) {
    FormatSettings.DecimalSeparator = sep;
    FormatSettings.ThousandSeparator = sep == ',' ? '.' : ',';
    // When both marks appear, the rightmost one is the decimal separator; the other is grouping
    // and is dropped.
    EXPECT_DOUBLE_EQ(TextoParaFloat("1.234.567,89"), 1234567.89) << sep;
    EXPECT_DOUBLE_EQ(TextoParaFloat("1,234.56"), 1234.56) << sep;
    EXPECT_DOUBLE_EQ(TextoParaFloat(" 12 "), 12) << sep;
    EXPECT_DOUBLE_EQ(TextoParaFloat("-1,5E3"), -1500) << sep;
    EXPECT_DOUBLE_EQ(TextoParaFloat("0,5"), 0.5) << sep;
    EXPECT_THROW(TextoParaFloat(""), EConvertError);
    EXPECT_THROW(TextoParaFloat("12a"), EConvertError);
    // The variant with a default returns it for empty and for unreadable text, the two cases where
    // TextoParaFloat throws.
    EXPECT_EQ(TextoParaFloatPadrao("", 7), 7);
    EXPECT_EQ(TextoParaFloatPadrao("x", 7), 7);
    EXPECT_DOUBLE_EQ(TextoParaFloatPadrao("2,5", 7), 2.5);
  }
}

// A number from outside: digits and at most one of the field's separators,
// nothing the general number reader would also take.
TEST(NumberText, FromOutsideDigitsAndOneSeparator) {
  // A number is returned as two integers, with no floating point involved: the digits without the
  // separator, and how many of them followed it. So 1,250 gives 1250 with 3 places. The limit of
  // 18 significant digits keeps every accepted value within 64 bits.
  struct Caso {
    const char* texto;
    const char* separadores;
    bool lido;
    std::int64_t digitos;
    int casas;
  } casos[] = {
      {"01250", "", true, 1250, 0},
      {"1,250", ",.", true, 1250, 3},
      {"1.250", ",.", true, 1250, 3},
      {"12,", ",", true, 12, 0},
      {",5", ",", true, 5, 1},
      {"000000000000000000000001", "", true, 1, 0},  // leading zeros are no digits of the value
      {"999999999999999999", "", true, 999999999999999999, 0},
      {"1000000000000000000", "", false, 0, 0},  // 19 significant digits
      {"1,250", "", false, 0, 0},
      {"1,2,5", ",", false, 0, 0},
      {"1,2.5", ",.", false, 0, 0},
      {"1,5e2", ",.", false, 0, 0},
      {"-1250", ",.", false, 0, 0},
      {"+1250", ",.", false, 0, 0},
      {" 1250", "", false, 0, 0},
      {"12 50", "", false, 0, 0},
      {"nan", ",.", false, 0, 0},
      {"inf", ",.", false, 0, 0},
      {"0x1F", "", false, 0, 0},
      {",", ",", false, 0, 0},
      {"", "", false, 0, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    // Starting from -1, which no accepted text can produce, shows whether a refused text wrote to
    // the result.
    TNumeroDigitos n{-1, -1};
    ASSERT_EQ(LerNumeroDigitos(c.texto, c.separadores, n), c.lido);
    if (!c.lido) {
      EXPECT_EQ(n.Digitos, -1);  // untouched
      continue;
    }
    EXPECT_EQ(n.Digitos, c.digitos);
    EXPECT_EQ(n.Casas, c.casas);
  }
  std::int64_t v = -1;
  EXPECT_TRUE(LerInteiroDigitos("0042", v));
  EXPECT_EQ(v, 42);
  // This sets v to 99. The three refusals that follow must leave it alone, which the last check
  // confirms.
  EXPECT_TRUE(LerInteiroDigitos("99", 2, v));
  EXPECT_FALSE(LerInteiroDigitos("100", 2, v));  // wider than its field
  EXPECT_FALSE(LerInteiroDigitos("3000000", 2, v));
  EXPECT_FALSE(LerInteiroDigitos("4,2", v));
  EXPECT_EQ(v, 99);
}

TEST(Dates, BrazilianAndCompactTexts) {
  FormatoGlobal guarda;
  // Unusual separators are set so that the slashes and colons expected below cannot come from the
  // process settings.
  FormatSettings.DateSeparator = '-';
  FormatSettings.TimeSeparator = '.';
  const TDateTime dt = EncodeDateTime(2025, 1, 2, 3, 4, 5, 0);
  EXPECT_EQ(FormatarDataHoraBrasil(dt), "02/01/2025 03:04:05");
  EXPECT_EQ(FormatarDataHoraBrasil(dt, "DD/MM/YYYY hh:nn"), "02/01/2025 03:04");
  EXPECT_EQ(FormatarDataBrasil(dt), "02/01/2025");
  EXPECT_EQ(FormatarDataBrasil(dt, "DD/MM/YYYY hh:nn"), "02/01/2025 00:00");  // the date part only
  EXPECT_EQ(DataCompacta(dt), "20250102");
  EXPECT_EQ(DataHoraCompacta(dt), "20250102030405");
  EXPECT_EQ(LerDataHoraCompacta("20250102030405"), dt);
  // Text without a time is read as midnight, and blanks around it are ignored.
  EXPECT_EQ(LerDataHoraCompacta("  20250102  "), EncodeDate(2025, 1, 2));
  // Unreadable compact text gives the zero date instead of an exception, so a caller has to
  // compare the result with 0.
  EXPECT_EQ(LerDataHoraCompacta("2025010299"), 0);  // hour 99
  EXPECT_EQ(LerDataHoraCompacta("20251332"), 0);
  EXPECT_EQ(LerDataHoraCompacta("abc"), 0);
  // The start-up settings are kept apart from FormatSettings, so the changes made above do not
  // reach them.
  EXPECT_EQ(ConfiguracaoFormatoInicial().DateSeparator, '/');  // the start-up copy is not changed
  EXPECT_EQ(ConfiguracaoFormatoInicial().DecimalSeparator, ',');
}

TEST(Dates, ReadingTexts) {
  FormatoGlobal guarda;
  // With a point as the process separator, neither the hyphen nor the slash matches it, yet both
  // must be read.
  FormatSettings.DateSeparator = '.';
  const TDateTime d = EncodeDate(2025, 12, 31);
  EXPECT_EQ(TextoParaDataHora("31-12-2025"), d);
  EXPECT_EQ(TextoParaDataHora("31/12/2025"), d);
  EXPECT_EQ(TextoParaDataHora(" 31/12/2025 "), d);
  // Empty text and a lone 0 mean the zero date and are not errors.
  EXPECT_EQ(TextoParaDataHora("0"), 0);
  EXPECT_EQ(TextoParaDataHora(""), 0);
  EXPECT_DOUBLE_EQ(TextoParaDataHora("31/12/2025 23:59:58"), EncodeDateTime(2025, 12, 31, 23, 59, 58, 0));
  // The hour may have one digit, and missing seconds count as zero.
  EXPECT_DOUBLE_EQ(TextoParaDataHora("31/12/2025 8:05"), EncodeDateTime(2025, 12, 31, 8, 5, 0, 0));
  // A format given by the caller decides the order of the parts; without one the day comes first.
  EXPECT_EQ(TextoParaDataHora("2025-12-31", "yyyy-mm-dd"), d);
  EXPECT_EQ(TextoParaDataHora("12/31/2025", "mm/dd/yyyy"), d);
  EXPECT_EQ(TextoParaDataHora("31/12/25"), d);  // century window 50
  // A time alone is a fraction of a day: twelve hours are 0.5 and thirty minutes are 30 of 1440.
  EXPECT_DOUBLE_EQ(TextoParaDataHora("12:30"), 0.5 + 30.0 / 1440);
  EXPECT_THROW(TextoParaDataHora("31/02/2025"), EConvertError);
  EXPECT_THROW(TextoParaDataHora("31/12/2025 25:00"), EConvertError);
  EXPECT_THROW(TextoParaDataHora("ontem"), EConvertError);
  EXPECT_EQ(TextoParaDataHoraPadrao("ontem", 5, ""), 5);
  // Empty text gives the default here, although TextoParaDataHora reads it as 0 without throwing.
  // Catching the exception alone would therefore not be enough.
  EXPECT_EQ(TextoParaDataHoraPadrao("", 5, ""), 5);
  EXPECT_EQ(TextoParaDataHoraPadrao("31/12/2025", 5, ""), d);
}

TEST(Versions, PartsCompareNumerically) {
  struct { const char* in; const char* out; } norm[] = {
      {"", "000000000"}, {"12", "000000012"}, {" 7 ", "000000007"}, {"1234567890", "123456789"},
      {"b1", "b1"}, {"   ", ""}};
  // Padding numeric parts to nine digits makes text order agree with numeric order: 000000010
  // sorts after 000000009, while "10" would sort before "9". Longer numbers are cut to nine
  // digits, so a difference beyond that is lost. Empty text counts as zero, but blanks alone
  // become empty text.
  for (const auto& c : norm) EXPECT_EQ(NormalizarParteVersao(c.in), c.out) << c.in;
  EXPECT_GT(CompararVersoes("1.10", "1.9"), 0);
  // When one version is the start of the other, the shorter one ranks lower.
  EXPECT_LT(CompararVersoes("1.0", "1.0.1"), 0);
  EXPECT_LT(CompararVersoes("2.0", "10.0"), 0);
  EXPECT_EQ(CompararVersoes(" 1.2 ", "1.2"), 0);
  EXPECT_GT(CompararVersoes("1.2.b", "1.2.a"), 0);
  EXPECT_GT(CompararVersoes("1.2.3", "1.2"), 0);
  EXPECT_GT(CompararVersoes("2.0.0", "1.9.9"), 0);  // the first difference decides
  // The part separator can be chosen. Callers should rely on the sign of the result, which is what
  // these checks fix, not on its size.
  EXPECT_LT(CompararVersoes("4_0_1", "4_0_10", '_'), 0);
}

}  // namespace
