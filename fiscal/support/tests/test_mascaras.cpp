// Document and phone masks.

#include <gtest/gtest.h>

#include "VURuMascaras.h"
#include "VURuValidador.h"

namespace {

// Each asterisk is a place for one character, and places are filled starting from the last one.
// For "123" the 3, 2 and 1 take the last three places, and the place left over gets a zero, giving
// 01-23.
TEST(Mascaras, GeneralMaskFillsFromTheRight) {
  EXPECT_EQ(AplicarMascara("123", "**-**"), "01-23");
  EXPECT_EQ(AplicarMascara(" 123456 ", "**-**"), "34-56");  // trimmed; extra leading characters dropped
  EXPECT_EQ(AplicarMascara("", "**-**"), "00-00");
  // With no asterisk in the mask there is nowhere to put the value, so the mask text comes back as
  // it is and the input is dropped.
  EXPECT_EQ(AplicarMascara("123", "sem lugares"), "sem lugares");
}

// The functions share one signature, so a pointer in the table picks the one under test. Short
// input is not padded the same way everywhere: a ten-digit CPF gets a zero in front, while the CEP
// 1310 first becomes 01310 and then gets 000 behind it. The combined CNPJ or CPF function takes 14
// digits as a CNPJ, but 13 digits are cut to the first 11 and shown as a CPF.
TEST(Mascaras, FixedDocumentForms) {
  struct {
    std::string (*f)(std::string_view);
    const char* in;
    const char* out;
  } const casos[] = {
      {AplicarMascaraCPF, "35623012353", "356.230.123-53"},
      {AplicarMascaraCPF, "1234567890", "012.345.678-90"},
      {AplicarMascaraCPF, "356.230.123-53", "356.230.123-53"},
      {AplicarMascaraCNPJ, "97974856000108", "97.974.856/0001-08"},
      {AplicarMascaraCNPJ, "979748560001089", "97.974.856/0001-08"},  // cut to the first 14
      {AplicarMascaraCAEPF, "12345678901234", "123.456.789/012-34"},
      {AplicarMascaraCNPJouCPF, "", ""},
      {AplicarMascaraCNPJouCPF, "abc", ""},
      {AplicarMascaraCNPJouCPF, "97974856000108", "97.974.856/0001-08"},
      {AplicarMascaraCNPJouCPF, "35623012353", "356.230.123-53"},
      {AplicarMascaraCNPJouCPF, "1234567890123", "123.456.789-01"},
      {AplicarMascaraCEP, "01310100", "01310-100"},
      {AplicarMascaraCEP, "01310", "01310-000"},
      {AplicarMascaraCEP, "1310", "01310-000"},
      {AplicarMascaraCEP, "1310100", "01310-100"},
      {AplicarMascaraCEP, "01310-100", "01310-100"},
      {AplicarMascaraNumCheque, "1234560", "123456-0"},
      {AplicarMascaraNumCheque, "4560", "000456-0"},
      {AplicarMascaraPIS, "39377261195", "39.37726.119.5"},
      {AplicarMascaraPlaca, " bra2e19 ", "BRA-2E19"},
      {AplicarMascaraSuframa, " 100008631 ", " 100008631 "},
  };
  for (const auto& c : casos) EXPECT_EQ(c.f(c.in), c.out) << c.in;
  // An integer cannot hold the leading zero of a CEP, so 1310100 has to be filled back to eight
  // digits before the hyphen goes in.
  EXPECT_EQ(AplicarMascaraCEPInteiro(1310100), "01310-100");
}

// The state alone does not settle the form. PE has one for 9 digits and another for 14, and SP
// changes when the text starts with P. Eight digits for BA are padded to nine first.
TEST(Mascaras, StateRegistrationForms) {
  struct {
    const char* uf;
    const char* ie;
    const char* out;
  } const casos[] = {
      {"SP", "110042490114", "110.042.490.114"},
      {"sp", "P011004243002", "P-01100424.3/002"},
      {"MG", "0623079040081", "062.307.904/0081"},
      {"AC", "0100482300112", "01.004.823/001-12"},
      {"BA", "12345663", "0123456-63"},
      {"PE", "032141840", "0321418-40"},
      {"PE", "18100100000049", "18.1.001.0000004-9"},
      {"PE", "18.1.001.0000004-9", "18.1.001.0000004-9"},
      {"RN", "200400401", "20.040.040-1"},
      {"RN", "2000400400", "20.0.040.040-0"},
      {"RO", "101625213", "101.62521-3"},
      {"RO", "00000000625213", "0000000062521-3"},
      {"TO", "29010227836", "29.01.022783-6"},
      {"TO", "291791069", "29.179.106-9"},
      {"RS", "2243658792", "224/3658792"},
      {"PR", "1234567850", "123.45678-50"},
      {"RJ", "99999993", "99.999.99-3"},
      {"EX", "12AB", "12AB"},
  };
  // The function takes the registration first and the state second, the reverse of the table's
  // columns. Both are text, so swapped arguments would still compile.
  for (const auto& c : casos)
    EXPECT_EQ(AplicarMascaraInscEstadual(c.ie, c.uf), c.out) << c.uf << " " << c.ie;
  EXPECT_EQ(AplicarMascaraInscEstadual(" isento ", "SP"), " isento ");
  // An unknown state yields one asterisk per character, so applying that mask adds no punctuation.
  EXPECT_EQ(MascaraInscEstadual("12345", "XX"), "*****");
  // A P followed by more text selects the longer form; a P on its own falls back to the ordinary
  // one.
  EXPECT_EQ(MascaraInscEstadual("P1", "SP"), "*-********.*/***");
  EXPECT_EQ(MascaraInscEstadual("P", "SP"), "***.***.***.***");
}

// The area code may come as its own argument or inside the number, where a trunk zero before it is
// dropped: 011 3234 5678 becomes (11)3234-5678. A number starting with 0800 must keep that zero.
// Seven digits are padded to eight, and a number of zeros alone gives empty text even with an area
// code.
TEST(Mascaras, Phones) {
  struct {
    const char* num;
    const char* ddd;
    const char* out;
  } const casos[] = {
      {"32345678", "11", "(11)3234-5678"},
      {"32345678", "", "3234-5678"},
      {"987654321", "", "98765-4321"},
      {"987654321", "21", "(21)98765-4321"},
      {"(11) 3234-5678", "", "(11)3234-5678"},
      {"011 3234 5678", "", "(11)3234-5678"},
      {"0800 123 4567", "", "0800-123-4567"},
      {"11987654321", "", "(11)98765-4321"},
      {"551132345678", "", "+55(11)3234-5678"},
      {"5511987654321", "", "+55(11)98765-4321"},
      {"55011987654321", "", "+55(11)98765-4321"},  // the trunk zero after the country code goes
      {"1234567", "", "0123-4567"},
      {"0000", "11", ""},
      {"", "11", ""},
      {"abc", "", ""},
  };
  for (const auto& c : casos) EXPECT_EQ(AplicarMascaraTelefone(c.num, c.ddd), c.out) << c.num;
}

TEST(Mascaras, ValidatorFormatsByKind) {
  // One validator is reused throughout, so each Formatar call works on the kind and document set
  // last.
  TVURuValidador v;
  v.Documento("356.230.123-53");
  EXPECT_EQ(v.Formatar(), "356.230.123-53");
  v.TipoDocto(docCNPJ);
  v.Documento("97974856000108");
  EXPECT_EQ(v.Formatar(), "97.974.856/0001-08");
  v.TipoDocto(docInscEst);
  // The registration mask depends on the state, which reaches the validator through the complement
  // and so has to be set before Formatar.
  v.Complemento("SP");
  v.Documento("110042490114");
  EXPECT_EQ(v.Formatar(), "110.042.490.114");
  v.TipoDocto(docCEP);
  v.Documento("01310100");
  EXPECT_EQ(v.Formatar(), "01310-100");
  v.TipoDocto(docPlacaMercosul);
  v.Documento("bra2e19");
  EXPECT_EQ(v.Formatar(), "BRA-2E19");
  // This kind has no punctuation to add; formatting just trims the blanks.
  v.TipoDocto(docGTIN);
  v.Documento(" 7891410118859 ");
  EXPECT_EQ(v.Formatar(), "7891410118859");
  v.TipoDocto(docEmail);
  // Letters keep their case here, unlike the plate above, which is turned to capitals.
  v.Documento(" Fulano@Exemplo.com ");
  EXPECT_EQ(v.Formatar(), "Fulano@Exemplo.com");
}

}  // namespace
