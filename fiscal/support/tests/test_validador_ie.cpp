// State registrations of all 27 states. Valid rows and the exceptional digits
// come from tests/gera_casos_documentos.py, which checks them with each state's
// own published method (written state by state, not our rule table); the
// invalid rows are the same numbers with the check digit changed.

#include <gtest/gtest.h>

#include <string>

#include "VURuCodigosFiscais.h"
#include "VURuValidador.h"

namespace {

// Both numbers of a row share length and pattern, so the second can be refused only by the
// check-digit test.
struct LinhaIE {
  const char* uf;
  const char* valida;
  const char* invalida;
};

// Some states accept two layouts and need rows for both: AC has 13 and 9 digits, PE and RO 9 and
// 14, TO 11 and 9. In the SP "P" form the check digit is the tenth character, with three more
// digits after it: 04161197 with weights 1,3,4,5,6,7,8,10 sums to 201, remainder 3. Its invalid
// row therefore changes that character and not the last.
const LinhaIE kInscricoes[] = {
    {"AC", "0182424074908", "0182424074909"},
    {"AC", "0164448490644", "0164448490645"},
    {"AL", "240779380", "240779381"},
    {"AL", "240549864", "240549865"},
    {"AP", "030558069", "030558060"},
    {"AP", "030578116", "030578117"},
    {"AP", "030107593", "030107594"},
    {"AP", "030108875", "030108876"},
    {"AP", "030180131", "030180132"},
    {"AP", "030180670", "030180671"},
    {"AC", "012123730", "012123731"},
    {"AC", "012858641", "012858642"},
    {"AM", "042274869", "042274860"},
    {"AM", "047340916", "047340917"},
    {"BA", "502918771", "502918772"},
    {"BA", "814009774", "814009775"},
    {"BA", "92015448", "92015449"},
    {"BA", "65767750", "65767751"},
    {"CE", "069272727", "069272728"},
    {"CE", "063264218", "063264219"},
    {"DF", "0762386540440", "0762386540441"},
    {"DF", "0786099552134", "0786099552135"},
    {"ES", "089613422", "089613423"},
    {"ES", "087932890", "087932891"},
    {"GO", "101472820", "101472821"},
    {"GO", "101180748", "101180749"},
    {"GO", "157579026", "157579027"},
    {"GO", "153324686", "153324687"},
    {"MA", "122619315", "122619316"},
    {"MA", "125405740", "125405741"},
    {"MT", "00351394206", "00351394207"},
    {"MT", "00510791964", "00510791965"},
    {"MS", "289478340", "289478341"},
    {"MS", "288666216", "288666217"},
    {"MG", "0987409483621", "0987409483622"},
    {"MG", "0462426322023", "0462426322024"},
    {"PA", "151989648", "151989649"},
    {"PA", "151588465", "151588466"},
    {"PB", "168833344", "168833345"},
    {"PB", "161314538", "161314539"},
    {"PR", "1193796873", "1193796874"},
    {"PR", "9060997133", "9060997134"},
    {"PE", "377025135", "377025136"},
    {"PE", "436082489", "436082480"},
    {"PE", "18635419115820", "18635419115821"},
    {"PE", "18888635473880", "18888635473881"},
    {"PI", "199618569", "199618560"},
    {"PI", "198000480", "198000481"},
    {"RJ", "74657931", "74657932"},
    {"RJ", "71820220", "71820221"},
    {"RN", "208123970", "208123971"},
    {"RN", "203507886", "203507887"},
    {"RN", "2034724020", "2034724021"},
    {"RN", "2084805732", "2084805733"},
    {"RS", "0324281560", "0324281561"},
    {"RS", "0240871448", "0240871449"},
    {"RO", "125524964", "125524965"},
    {"RO", "165252506", "165252507"},
    {"RO", "06385718210451", "06385718210452"},
    {"RO", "08863652248694", "08863652248695"},
    {"RR", "245436038", "245436039"},
    {"RR", "241613782", "241613783"},
    {"SC", "258519363", "258519364"},
    {"SC", "251492044", "251492045"},
    {"SE", "272526320", "272526321"},
    {"SE", "279903260", "279903261"},
    {"SP", "392764149780", "392764149781"},
    {"SP", "956629862630", "956629862631"},
    {"SP", "P041611973234", "P041611974234"},
    {"SP", "P053557932068", "P053557933068"},
    {"TO", "29013119040", "29013119041"},
    {"TO", "29015379634", "29015379635"},
    {"TO", "297742639", "297742630"},
    {"TO", "296979120", "296979121"},
};

TEST(InscricaoEstadual, PublishedMethodsOfEveryState) {
  for (const auto& l : kInscricoes) {
    // The number goes first and the state second, the reverse of the table's columns. Both are
    // plain text, so swapped arguments would still compile.
    EXPECT_EQ(MensagemValidacaoInscEstadual(l.valida, l.uf), "") << l.uf << " " << l.valida;
    EXPECT_EQ(MensagemValidacaoInscEstadual(l.invalida, l.uf),
              std::string("Insc.Estadual inválida para ") + l.uf + " Dígito verificador inválido.")
        << l.uf << " " << l.invalida;
  }
}

TEST(InscricaoEstadual, ExceptionalDigitsAndPublishedExamples) {
  // Both AP rows reach remainder 0 yet end differently: 03017007 sums to 79, plus 9 for its range
  // is 88, digit 1; 03000002 sums to 28, plus 5 is 33, digit 0. GO's 10103105 sums to 45,
  // remainder 1, which gives 1 inside its range and 0 outside. PE's 1810000000002 sums to 44, and
  // the resulting 11 is written as 1.
  const std::pair<const char*, const char*> validas[] = {
      // a remainder that gives the state's special digit (GO 1 in its range, AP's
      // factors by range, the 11 -> 1 of old PE and RO, 10 -> 0 of old RO)
      {"GO", "101031051"},
      {"AP", "030170071"},
      {"AP", "030000020"},
      {"PE", "18100000000021"},
      {"RO", "00000000010031"},
      {"RO", "101000060"},
      // examples printed by the states
      {"AC", "0100482300112"},
      {"AL", "240000048"},
      {"AP", "030123459"},
      {"BA", "12345663"},
      {"BA", "100000306"},
      {"GO", "109876547"},
      {"MA", "120000385"},
      {"MT", "00130000019"},
      {"MG", "0623079040081"},
      {"PA", "159999995"},
      {"PR", "1234567850"},
      {"PE", "032141840"},
      {"PE", "18100100000049"},
      {"RJ", "99999993"},
      {"RN", "200400401"},
      {"RN", "2000400400"},
      {"RS", "2243658792"},
      {"RO", "101625213"},
      {"RO", "00000000625213"},
      {"RR", "240066281"},
      {"SC", "251040852"},
      {"SE", "271234563"},
      {"SP", "110042490114"},
      {"SP", "P011004243002"},
      {"TO", "29010227836"},
      {"CE", "060000015"},
      {"DF", "0730000100109"},
      {"ES", "999999990"},
      {"AM", "999999990"},
      {"MS", "280000006"},
      // typed with punctuation
      {"SP", "110.042.490.114"}, {"SP", "P-01100424.3/002"}, {"MG", "062.307.904/0081"},
      {"PR", "123.45678-50"}, {"RS", "224/3658792"}, {"PE", "18.1.001.0000004-9"},
  };
  for (auto [uf, ie] : validas) {
    EXPECT_EQ(MensagemValidacaoInscEstadual(ie, uf), "") << uf << " " << ie;
    // The yes/no form must agree with the message form, where empty text means accepted.
    EXPECT_TRUE(InscEstadualValida(ie, uf)) << uf << " " << ie;
  }
}

TEST(InscricaoEstadual, PatternLengthAndCharacterMessages) {
  // The order of the tests decides which message is seen. RJ's 29999993 also has a wrong check
  // digit (sum 247, remainder 5, digit 6), but its pattern is reported first. A "P" in first place
  // reaches the state's pattern, while one further in is an invalid character. EX is a known code
  // with no registration layout, hence the expected length of 0.
  struct {
    const char* uf;
    const char* ie;
    // Compared in full, so the blank that ends a pattern message is part of it. Places are counted
    // from 1.
    const char* msg;
  } const casos[] = {
      {"RJ", "29999993", "Insc.Estadual inválida para RJ Dígito 1 deveria ser 1,7,8,9 "},
      {"GO", "121234567", "Insc.Estadual inválida para GO Dígito 2 deveria ser 0,1,5 "},
      {"TO", "29041234567", "Insc.Estadual inválida para TO Dígito 4 deveria ser 1,2,3,9 "},
      {"DF", "0930000100109", "Insc.Estadual inválida para DF Dígito 2 deveria ser 7,8 "},
      {"RO", "001625213", "Insc.Estadual inválida para RO Dígito 1 deveria ser 1-9 "},
      // the states' own examples that lack the prefix our rule requires
      {"PI", "012345679", "Insc.Estadual inválida para PI Dígito 1 deveria ser 1 "},
      {"PB", "060000015", "Insc.Estadual inválida para PB Dígito 1 deveria ser 1 "},
      // "P" is the SP rural producer only
      {"MG", "P011004243002", "Insc.Estadual inválida para MG Dígito 1 deveria ser 0-9 "},
      {"MT", "0013000001",
       "Insc.Estadual inválida para MT Tamanho inválido: Esperado 11 caracteres, mas foram "
       "digitados somente 10 caracteres."},
      {"EX", "110042490114",
       "Insc.Estadual inválida para EX Tamanho inválido: Esperado 0 caracteres, mas foram "
       "digitados somente 12 caracteres."},
      {"SP", "5", "Caracteres inválidos na Inscrição Estadual"},
      {"SP", "11004249011A", "Caracteres inválidos na Inscrição Estadual"},
      {"SP", "1P1004249011", "Caracteres inválidos na Inscrição Estadual"},
      {"SP", "110042490114", ""},
      {"", "110042490114", "Informe a UF no campo Complemento"},
      {"sp", "110042490114", "UF inválido: sp"},
      {"XX", "110042490114", "UF inválido: XX"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(MensagemValidacaoInscEstadual(c.ie, c.uf), c.msg) << c.uf << " " << c.ie;
}

TEST(InscricaoEstadual, IsentoForAnyStateEvenWithoutOne) {
  // EX and the empty state are refused for ordinary numbers, so the exemption has to be recognised
  // before the state and length are tested. The word is trimmed and its case ignored.
  for (const char* uf : {"SP", "RJ", "EX", ""}) {
    EXPECT_EQ(MensagemValidacaoInscEstadual("ISENTO", uf), "") << uf;
    EXPECT_EQ(MensagemValidacaoInscEstadual("  isento ", uf), "") << uf;
  }
}

TEST(InscricaoEstadual, PaddingRulesOfBahiaMatoGrossoAndAjustarTamanho) {
  TVURuValidador v;
  v.TipoDocto(docInscEst);
  v.Complemento("BA");
  // Bahia's eight-digit form gains a leading zero even with AjustarTamanho off, and DoctoValidado
  // shows the nine digits that were checked.
  v.Documento("12345663");
  EXPECT_TRUE(v.Validar());
  EXPECT_EQ(v.DoctoValidado(), "012345663");
  v.Complemento("MT");
  v.Documento("130000019");  // 9 characters: read as 11
  EXPECT_TRUE(v.Validar());
  EXPECT_EQ(v.DoctoValidado(), "00130000019");
  v.Complemento("RS");
  // RS has no such padding of its own: nine digits stay one short of its ten until AjustarTamanho
  // is turned on.
  v.Documento("324281560");
  EXPECT_FALSE(v.Validar());
  v.AjustarTamanho(true);
  EXPECT_TRUE(v.Validar());
  EXPECT_EQ(v.DoctoValidado(), "0324281560");
}

TEST(InscricaoEstadual, ComputedDigitOfEachStep) {
  TVURuValidador v;
  v.TipoDocto(docInscEst);
  v.Complemento(" SP ");
  v.ExibeDigitoCorreto(true);
  // The first digit comes from 11004249 with weights 1,3,4,5,6,7,8,10: sum 164, remainder 10,
  // whose last digit is 0. The changed ninth character would upset the second digit too, but
  // checking stops at the first mismatch.
  v.Documento("110042491114");  // ninth character wrong: the first digit is reported
  EXPECT_FALSE(v.Validar());
  EXPECT_EQ(v.DigitoCalculado(), "0");
  EXPECT_EQ(v.MsgErro(), "Insc.Estadual inválida para SP Dígito verificador inválido... Calculado: 0");
  EXPECT_EQ(v.Complemento(), "SP");
  // The second digit covers the eleven characters before it, the first check digit included:
  // weights 3,2,10 down to 2 give 125, remainder 4.
  v.Documento("110042490119");  // last character wrong: the second digit
  EXPECT_FALSE(v.Validar());
  EXPECT_EQ(v.DigitoCalculado(), "4");
  v.Documento("110042490114");
  EXPECT_TRUE(v.Validar());
  // Success does not clear the calculated digit; the one from the last step remains readable.
  EXPECT_EQ(v.DigitoCalculado(), "4");
}

}  // namespace
