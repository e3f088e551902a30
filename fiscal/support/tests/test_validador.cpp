// Document validator: CPF, CNPJ, GTIN and the other kinds, with their exact
// messages. Valid numbers come from tests/gera_casos_documentos.py, which
// computes the check digits from the issuers' published rules on its own.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "VURuValidador.h"

namespace {

// Reaches each kind by its enum value, so kinds tested without a wrapper of their own share the
// same assertions. comp carries the state for a CEP and stays empty for the rest.
std::string Msg(TVURuValTipoDocto t, const std::string& doc, const std::string& comp = "") {
  return MensagemValidacaoDocumento(t, doc, comp);
}

// The last digit moved on by one: never the right check digit.
std::string TrocaUltimo(std::string s) {
  // Wraps, so a final 9 becomes 0 and the result stays numeric with its length unchanged. In a
  // two-digit scheme the first check digit stays right, so the rejection must come from the
  // second. The text must be non-empty and end in a digit.
  s.back() = char('0' + (s.back() - '0' + 1) % 10);
  return s;
}

struct Linha {
  const char* doc;
};

// --- CPF ---------------------------------------------------------------------

const Linha kCPFValidos[] = {
    {"35623012353"}, {"83607776750"}, {"93617304877"},
    {"67614116968"}, {"61053178328"}, {"92918073202"},
};

TEST(ValidadorCPF, PublishedRuleDigitsAcceptedAndAnyOtherLastDigitRejected) {
  for (const auto& l : kCPFValidos) {
    // The second digit depends on the first: 356230123 with weights 10 down to 2 sums to 171,
    // remainder 6, digit 5; with that 5 appended and weights 11 down to 2 the sum is 206,
    // remainder 8, digit 3.
    EXPECT_EQ(MensagemValidacaoCPF(l.doc), "") << l.doc;
    EXPECT_EQ(MensagemValidacaoCPF(TrocaUltimo(l.doc)), "CPF inválido.") << l.doc;
  }
}

TEST(ValidadorCPF, PunctuationIgnoredBlanksInsideFail) {
  EXPECT_EQ(MensagemValidacaoCPF("356.230.123-53"), "");
  EXPECT_EQ(MensagemValidacaoCPF("  35623012353 "), "");
  // Blanks are trimmed at the ends but kept inside, so this text still has 14 characters. A wrong
  // length and a non-digit share one message, as the next two lines show.
  EXPECT_EQ(MensagemValidacaoCPF("356 230 123 53"), "CPF deve ter 11 dígitos. (Apenas números)");
  EXPECT_EQ(MensagemValidacaoCPF("3562301235"), "CPF deve ter 11 dígitos. (Apenas números)");
  EXPECT_EQ(MensagemValidacaoCPF("3562301235A"), "CPF deve ter 11 dígitos. (Apenas números)");
}

TEST(ValidadorCPF, EqualDigitsAndShownDigit) {
  // Equal digits satisfy the arithmetic: for 1s the sums are 54 and 65, both with remainder 10 and
  // digit 1. They need a test of their own, which answers with its own text.
  EXPECT_EQ(MensagemValidacaoCPF("11111111111"), "CPF inválido !");
  TVURuValidador v;
  v.TipoDocto(docCPF);
  v.ExibeDigitoCorreto(true);
  v.Documento("35623012399");
  EXPECT_FALSE(v.Validar());
  EXPECT_EQ(v.MsgErro(), "CPF inválido... Dígito calculado: 53");
  EXPECT_EQ(v.DigitoCalculado(), "53");
}

TEST(ValidadorCPF, AjustarTamanhoPadsOnlyTheCheckedCopy) {
  // 01234567890 is valid; typed without its leading zero.
  ASSERT_EQ(MensagemValidacaoCPF("01234567890"), "");
  // No kind is set, so this also relies on CPF being the default. A changed setting counts from
  // the next Validar, without giving the document again.
  TVURuValidador v;
  v.Documento("1234567890");
  EXPECT_FALSE(v.Validar());
  v.AjustarTamanho(true);
  EXPECT_TRUE(v.Validar());
  EXPECT_EQ(v.DoctoValidado(), "01234567890");
  EXPECT_EQ(v.Documento(), "1234567890");
}

// --- CNPJ and CAEPF ------------------------------------------------------------

const Linha kCNPJValidos[] = {
    {"97974856000108"}, {"22918557000149"}, {"89342584000197"},
    {"81883530000127"}, {"45340646000156"}, {"46261203000132"},
};

TEST(ValidadorCNPJ, PublishedRuleDigits) {
  for (const auto& l : kCNPJValidos) {
    EXPECT_EQ(MensagemValidacaoCNPJ(l.doc), "") << l.doc;
    EXPECT_EQ(MensagemValidacaoCNPJ(TrocaUltimo(l.doc)), "CNPJ inválido.") << l.doc;
    EXPECT_EQ(Msg(docCAEPF, l.doc), "") << l.doc;
    EXPECT_EQ(Msg(docCAEPF, TrocaUltimo(l.doc)), "CAEPF inválido.") << l.doc;
  }
  EXPECT_EQ(MensagemValidacaoCNPJ("97.974.856/0001-08"), "");
}

TEST(ValidadorCNPJ, Messages) {
  // All zeros give sums of 0 and check digits 00, so the arithmetic alone would accept them.
  // Unlike the CPF case, the refusal uses the ordinary wrong-digit text.
  EXPECT_EQ(MensagemValidacaoCNPJ("00000000000000"), "CNPJ inválido.");
  EXPECT_EQ(MensagemValidacaoCNPJ("9797485600010"), "CNPJ deve ter 14 dígitos. (Apenas números)");
  EXPECT_EQ(Msg(docCAEPF, "979748560001"), "CAEPF deve ter 14 dígitos. (Apenas números)");
  TVURuValidador v;
  v.TipoDocto(docCNPJ);
  v.ExibeDigitoCorreto(true);
  // 979748560001 sums to 287, remainder 1, and a remainder below 2 means digit 0; the second sum
  // is 311, remainder 3, digit 8. "Digito" has no accent here, unlike the CPF message.
  v.Documento("97974856000199");
  EXPECT_FALSE(v.Validar());
  EXPECT_EQ(v.MsgErro(), "CNPJ inválido... Digito calculado: 08");
}

TEST(ValidadorCNPJ, CNPJouCPFChoosesByDigitCount) {
  // Digits are counted after punctuation is dropped: this text has 14 characters, the length of a
  // bare CNPJ, yet must be read as a CPF.
  EXPECT_EQ(MensagemValidacaoCNPJouCPF("356.230.123-53"), "");
  EXPECT_EQ(MensagemValidacaoCNPJouCPF("97.974.856/0001-08"), "");
  EXPECT_EQ(MensagemValidacaoCNPJouCPF("979748560001"), "CNPJ deve ter 14 dígitos. (Apenas números)");
  EXPECT_EQ(MensagemValidacaoCNPJouCPF("3562301235"), "CPF deve ter 11 dígitos. (Apenas números)");
}

// --- GTIN and its prefix ----------------------------------------------------------

const Linha kGTINValidos[] = {
    {"24106528"},      {"963269766196"},  {"7891410118859"}, {"28729130256915"},
    {"7894555073090"}, {"7890922567117"}, {"4006381333931"}, {"036000291452"},
    {"96385074"},      {"7891000315507"},
};

TEST(ValidadorGTIN, GS1DigitsOfEveryLength) {
  for (const auto& l : kGTINValidos) {
    // Weights 3 and 1 alternate from the right, so one rule serves all four lengths: 2410652 gives
    // 6+4+3+0+18+5+6 = 42, and 8 completes 50.
    EXPECT_EQ(MensagemValidacaoGTIN(l.doc), "") << l.doc;
    EXPECT_EQ(MensagemValidacaoGTIN(TrocaUltimo(l.doc)), "Código GTIN inválido.") << l.doc;
    std::string d = l.doc;
    // The calculator takes the number without its check digit; passing the full number would shift
    // every weight by one place.
    EXPECT_EQ(CalcularDigitoGTIN(d.substr(0, d.size() - 1)), d.substr(d.size() - 1)) << l.doc;
  }
}

TEST(ValidadorGTIN, Messages) {
  EXPECT_EQ(MensagemValidacaoGTIN("78914101A8859"),
            "Código GTIN inválido, o código GTIN deve conter somente números.");
  // A 13-digit code that lost its last digit still has an allowed length, so it is judged by its
  // digit: 4 would be right, not 5.
  EXPECT_EQ(MensagemValidacaoGTIN("789141011885"), "Código GTIN inválido.");  // 12 digits, wrong
  EXPECT_EQ(MensagemValidacaoGTIN("7891410118"),
            "Código GTIN inválido, o código GTIN deve ter 8, 12, 13 ou 14 caracteres.");
  TVURuValidador v;
  v.TipoDocto(docGTIN);
  v.ExibeDigitoCorreto(true);
  v.Documento("7891410118850");
  EXPECT_FALSE(v.Validar());
  EXPECT_EQ(v.DigitoCalculado(), "9");
  EXPECT_EQ(v.MsgErro(), "Código GTIN inválido. Dígito calculado: 9");
}

TEST(ValidadorGTIN, PrefixRanges) {
  // Brazil (789), Germany (400), a UPC (prefix 003 of its 14-digit form) and a GTIN-8.
  EXPECT_EQ(MensagemValidacaoPrefixoGTIN("7891410118859"), "");
  EXPECT_EQ(MensagemValidacaoPrefixoGTIN("4006381333931"), "");
  EXPECT_EQ(MensagemValidacaoPrefixoGTIN("036000291452"), "");
  // As 14 digits this is 00000096385074, where places 2-4 would read 000; places 7-9 give 963.
  // Longer codes use places 2-4, as 789 in 07891410118859.
  EXPECT_EQ(MensagemValidacaoPrefixoGTIN("96385074"), "");  // GTIN-8: prefix from places 7-9
  // The check digit is right (1*3 + 5 = 8, so 2), which leaves the prefix as the only reason to
  // refuse.
  EXPECT_EQ(MensagemValidacaoPrefixoGTIN("15000002"),
            "Prefixo \"150\" do GTIN \"15000002\" informado inválido");
  // 381 and 382 are not in use; 383 is.
  EXPECT_EQ(MensagemValidacaoPrefixoGTIN("3810000000002"),
            "Prefixo \"381\" do GTIN \"3810000000002\" informado inválido");
  EXPECT_EQ(MensagemValidacaoPrefixoGTIN("3830000000000"), "");
  // The GTIN rule's message stands.
  EXPECT_EQ(MensagemValidacaoPrefixoGTIN("7891410118850"), "Código GTIN inválido.");
  // Typed with punctuation: answered, not a conversion failure.
  EXPECT_EQ(MensagemValidacaoPrefixoGTIN("789.1410.11885-9"), "");
}

// --- The other kinds ---------------------------------------------------------------

TEST(ValidadorOutros, PISRenavamCardsCNH) {
  for (const char* d : {"39377261195", "72781796579", "30307113096"}) {
    EXPECT_EQ(Msg(docPIS, d), "") << d;
    EXPECT_EQ(Msg(docPIS, TrocaUltimo(d)), "PIS inválido.") << d;
  }
  EXPECT_EQ(Msg(docPIS, "3937726119"), "PIS deve ter 11 dígitos. (Apenas números)");
  for (const char* d : {"90568198935", "83586830491", "41563418653"}) {
    EXPECT_EQ(Msg(docRenavam, d), "") << d;
    EXPECT_EQ(Msg(docRenavam, TrocaUltimo(d)), "RENAVAM inválido.") << d;
  }
  EXPECT_EQ(Msg(docRenavam, "9056819893X"), "RENAVAM deve ter 11 dígitos. (Apenas números)");
  // Luhn numbers of 16, 15 and 13 digits.
  for (const char* d : {"4584541375694345", "469685995637883", "4142174619441"}) {
    // Doubling starts next to the last digit and runs leftwards, so odd and even lengths work
    // alike. In 4142174619441 the doubled digits give 8+9+3+5+4+2 = 31 and the others 19, total
    // 50.
    EXPECT_EQ(Msg(docCartaoCredito, d), "") << d;
    EXPECT_EQ(Msg(docCartaoCredito, TrocaUltimo(d)), "Numero do Cartão Inválido.") << d;
  }
  EXPECT_EQ(Msg(docCartaoCredito, "4584 5413"), "Cartão deve ter apenas Números");
  for (const char* d : {"48446353396", "87339835767", "09341177408"}) {
    EXPECT_EQ(Msg(docCNH, d), "") << d;
    EXPECT_EQ(Msg(docCNH, TrocaUltimo(d)), "C.N.H. Inválida !!") << d;
  }
  // Repeated digits would pass here too: nine 2s with weights 9 to 1, or 1 to 9, sum to 90,
  // remainder 2, matching both check digits.
  EXPECT_EQ(Msg(docCNH, "22222222222"), "C.N.H. não deve conter números repetidos !");
  EXPECT_EQ(Msg(docCNH, "4844635339"), "C.N.H. deve ter 11 dígitos. (Apenas números)");
}

TEST(ValidadorOutros, ChequeAndSuframa) {
  // Cheque: module 11 with weights 2..9 over all but the last: 123456 -> sum 77, r 0, digit 0.
  EXPECT_EQ(Msg(docNumCheque, "1234560"), "");
  EXPECT_EQ(Msg(docNumCheque, "1234569"), "Número de Cheque inválido.");
  EXPECT_EQ(Msg(docNumCheque, "12345a9"), "Digite apenas os números do Cheque");
  TVURuValidador v;
  v.TipoDocto(docNumCheque);
  v.ExibeDigitoCorreto(true);
  v.Documento("1234569");
  // The result is unused but the call is needed: until Validar runs, MsgErro says that it was not
  // called.
  v.Validar();
  EXPECT_EQ(v.MsgErro(), "Número de Cheque inválido... Dígito correto: 0");
  // SUFRAMA: weights 9..2 over 10000863 sum to 65, remainder 10, digit 1.
  EXPECT_EQ(Msg(docSuframa, "100008631"), "");
  EXPECT_EQ(Msg(docSuframa, "100008631999"), "");  // characters after the ninth are not checked
  EXPECT_EQ(Msg(docSuframa, "100008632"), "Número SUFRAMA inválido.");
  EXPECT_EQ(Msg(docSuframa, "10000863"), "Código SUFRAMA deve ter no mínimo 9 dígitos. (Apenas números)");
}

TEST(ValidadorOutros, CNS) {
  // Definitive cards of both forms and a provisional one (weights 15..1 sum to a multiple of 11).
  EXPECT_EQ(Msg(docCNS, "191295150120004"), "");
  // The first eleven digits sum to 364, remainder 1, which would need a check digit of 10. The 001
  // block adds 2, making 366, and the last digit 8 completes 374 = 34*11.
  EXPECT_EQ(Msg(docCNS, "125003857570018"), "");
  const std::string kInvalido = "O número do Cartão Nacional do SUS informado é inválido!";
  // The remainder-1 case is valid only in its "001" form.
  EXPECT_EQ(Msg(docCNS, "125003857570008"), kInvalido);
  EXPECT_EQ(Msg(docCNS, "191295150120005"), kInvalido);
  EXPECT_EQ(Msg(docCNS, "700000000000005"), "");  // 7*15 + 5*1 = 110
  EXPECT_EQ(Msg(docCNS, "700000000000006"), kInvalido);
  EXPECT_EQ(Msg(docCNS, "300000000000005"), kInvalido);
  EXPECT_EQ(Msg(docCNS, "19129515012000"), "O número do Cartão Nacional do SUS deve ter 15 dígitos");
}

TEST(ValidadorOutros, PlacaUFAndEmail) {
  EXPECT_EQ(Msg(docPlacaMercosul, "BRA2E19"), "");
  EXPECT_EQ(Msg(docPlacaMercosul, "bra-2e19"), "");  // hyphen ignored, letters upper-cased
  EXPECT_EQ(Msg(docPlacaMercosul, "BRA2E1"), "Placa deve ter 7 dígitos. (Somente letras e números)");
  EXPECT_EQ(Msg(docPlacaMercosul, "BRA2É19"), "Placa deve ter 7 dígitos. (Somente letras e números)");

  // Lower case is accepted for this kind, while a lower-case state given as the complement of a
  // CEP is refused.
  EXPECT_EQ(Msg(docUF, "sp"), "");
  EXPECT_EQ(Msg(docUF, "EX"), "");
  EXPECT_EQ(Msg(docUF, "XX"), "UF inválido: XX");
  // Pins whole-code matching: a plain text search in a comma-separated list of states could find
  // this.
  EXPECT_EQ(Msg(docUF, "AC,AL"), "UF inválido: AC,AL");

  struct {
    const char* email;
    // Refusals in this table share one text, so a flag is enough. Empty and short input have their
    // own messages and are tested after the loop.
    bool ok;
  } const casos[] = {
      {"fulano@exemplo.com.br", true}, {"a.b-c_d@x.y.com", true},
      {"fulano@exemplo", false},       {"fulano@@exemplo.com", false},
      {"fu@lano@exemplo.com", false},  {"fulano@exemplo..com", false},
      {".fulano@exemplo.com", false},  {"fulano@exemplo.com.", false},
      {"fulano.@exemplo.com", false},  {"fulano@.exemplo.com", false},
      {"ful.ano@exemplocom", false},   {"fulano@exemplo.com ", false},
      {" fulano@exemplo.com", false},  {"joão@exemplo.com", false},
      {"fulano@exemplo.com;", false},  {"ful(ano@exemplo.com", false},
      {"fulano\xcb\x9c@exemplo.com", false},
  };
  for (const auto& c : casos)
    EXPECT_EQ(Msg(docEmail, c.email), c.ok ? "" : "e-mail inválido!") << c.email;
  EXPECT_EQ(Msg(docEmail, "a@b.com"), "e-mail não pode conter menos do que 8 caracteres!");
  // Blanks alone count as empty, though a blank before an address is kept and makes it fail above.
  EXPECT_EQ(Msg(docEmail, "   "), "E-Mail não pode ser vazio.");
}

TEST(ValidadorCEP, RangesAndComplement) {
  // Ranges can be split: AM holds 69400000 but not 69350000, which lies in RR. With no state
  // given, the CEP must fall in some state's range. EX is a known code, so it gets the range
  // message and not the unknown-state one. The complement is trimmed but its case is kept.
  struct {
    const char* cep;
    const char* uf;
    const char* msg;
  } const casos[] = {
      {"01310-100", "SP", ""},
      {"01310100", "", ""},
      {"01310100", "RJ", "CEP inválido para RJ !"},
      {"01310100", " RJ ", "CEP inválido para RJ !"},
      {"69400000", "AM", ""},
      {"69350000", "AM", "CEP inválido para AM !"},
      {"69350000", "RR", ""},
      {"73500000", "DF", ""},
      {"73800000", "GO", ""},
      {"00999999", "", "CEP inválido !"},
      {"78950000", "", "CEP inválido !"},  // between MT and MS
      {"70000000", "EX", "CEP inválido para EX !"},
      {"01310100", "sp", "UF inválido: sp"},
      {"0131010", "SP", "CEP deve ter 8 dígitos. (Apenas números)"},
  };
  for (const auto& c : casos) EXPECT_EQ(Msg(docCEP, c.cep, c.uf), c.msg) << c.cep << " " << c.uf;
  TVURuValidador v;
  v.TipoDocto(docCEP);
  v.Documento("01310100");
  v.Complemento("  SP ");
  EXPECT_TRUE(v.Validar());
  EXPECT_EQ(v.Complemento(), "SP");  // trimmed in place
}

// --- Component behaviour --------------------------------------------------------------

TEST(ValidadorComponente, EmptyDocumentAndUncalledState) {
  // Emptiness is judged after the ignored characters are removed and before the kind's own rules:
  // the state registration has no state here, yet the empty message comes first.
  const std::pair<TVURuValTipoDocto, const char*> nomes[] = {
      {docCPF, "CPF"}, {docInscEst, "Inscrição Estadual"}, {docCartaoCredito, "Número de Cartão"},
      {docCNH, "Carteira Nacional de Habilitação"}, {docPrefixoGTIN, "Prefixo do Código GTIN"},
      {docCNS, "Número Cartão Nacional do SUS"}, {docPlacaMercosul, "Placa"}};
  for (auto [t, nome] : nomes) EXPECT_EQ(Msg(t, " ./- "), std::string(nome) + " não pode ser vazio.");

  TVURuValidador v;
  EXPECT_EQ(v.MsgErro(), "");
  v.Documento("123");
  EXPECT_EQ(v.MsgErro(), "Função Validar não foi chamada");
  v.Validar();
  EXPECT_EQ(v.MsgErro(), "CPF deve ter 11 dígitos. (Apenas números)");
  v.Documento("123");  // the same text changes nothing
  EXPECT_EQ(v.MsgErro(), "CPF deve ter 11 dígitos. (Apenas números)");
  v.Documento("");
  // An empty document is then accepted before the CPF length rule can refuse it, and the earlier
  // error text is gone.
  v.PermiteVazio(true);
  EXPECT_TRUE(v.Validar());
  EXPECT_EQ(v.MsgErro(), "");
}

TEST(ValidadorComponente, EventExceptionAndBadKind) {
  TVURuValidador v;
  std::string recebida;
  int chamadas = 0;
  // The handler holds both locals by reference, so they must be alive whenever Validar fails. A
  // successful check does not call it.
  v.OnMsgErro([&](const std::string& m) { recebida = m; ++chamadas; });
  v.Documento("35623012353");
  EXPECT_TRUE(v.Validar());
  EXPECT_EQ(chamadas, 0);
  v.Documento("35623012354");
  EXPECT_FALSE(v.Validar());
  EXPECT_EQ(chamadas, 1);
  EXPECT_EQ(recebida, "CPF inválido.");
  v.RaiseExcept(true);
  try {
    v.Validar();
    // FAIL leaves the test if Validar returns normally; without it a missing exception would pass
    // unnoticed.
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "CPF inválido.");
  }
  v.TipoDocto(static_cast<TVURuValTipoDocto>(42));
  try {
    v.Validar();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Tipo de documento informado inválido!");
  }
}

TEST(ValidadorComponente, IgnorarCharIsASetting) {
  TVURuValidador v;
  // With nothing ignored, the dots and hyphen stay in the checked text. The later set includes the
  // blank, so an inner blank becomes acceptable, which the default refuses.
  v.IgnorarChar("");
  v.Documento("356.230.123-53");
  EXPECT_FALSE(v.Validar());
  v.IgnorarChar(". -");
  v.Documento("356.230 123-53");
  EXPECT_TRUE(v.Validar());
}

TEST(ValidadorComponente, OneShotChecksKeepNoStateBetweenCallsOrThreads) {
  // A failure leaves nothing behind for the next call of another kind.
  EXPECT_EQ(MensagemValidacaoInscEstadual("110042490119", "SP"),
            "Insc.Estadual inválida para SP Dígito verificador inválido.");
  EXPECT_EQ(MensagemValidacaoDocumento(docCEP, "01310100"), "");
  std::vector<std::thread> ts;
  // Sized before the threads start, so the captured reference stays valid and no two threads write
  // one element. t is captured by value because the loop goes on changing it.
  std::vector<int> erros(4, 0);
  for (int t = 0; t < 4; ++t)
    ts.emplace_back([t, &erros] {
      for (int i = 0; i < 2000; ++i) {
        // Both tables have 6 rows. The offset t starts each thread on a different row, so state
        // shared between calls could mix numbers and show up as errors.
        const auto& l = kCPFValidos[(t + i) % 6];
        if (!MensagemValidacaoCPF(l.doc).empty()) ++erros[t];
        if (MensagemValidacaoCPF(TrocaUltimo(l.doc)) != "CPF inválido.") ++erros[t];
        if (!MensagemValidacaoCNPJ(kCNPJValidos[(t + i) % 6].doc).empty()) ++erros[t];
      }
    });
  // Joining must come before the counters are read, as a thread may still be writing; destroying a
  // std::thread that is still joinable ends the program.
  for (auto& th : ts) th.join();
  for (int e : erros) EXPECT_EQ(e, 0);
}

// --- Check-digit calculator -------------------------------------------------------------

TEST(CalcDigito, WeightsFormulasAndStartWeight) {
  TVURuCalcDigito m;
  EXPECT_EQ(m.MultiplicadorInicial(), 2);
  EXPECT_EQ(m.MultiplicadorFinal(), 9);
  EXPECT_EQ(m.FormulaDigito(), frModulo11);
  m.Documento("123456");  // 6*2+5*3+4*4+3*5+2*6+1*7 = 77
  m.Calcular();
  EXPECT_EQ(m.SomaDigitos(), 77);
  EXPECT_EQ(m.ModuloFinal(), 0);
  EXPECT_EQ(m.DigitoFinal(), 0);
  // Weights wrap after the last: 2..4 then 2 again.
  m.MultiplicadorFinal(4);
  m.Documento("1111");
  m.Calcular();
  EXPECT_EQ(m.SomaDigitos(), 2 + 3 + 4 + 2);
  // Descending weights, and a start weight inside the range.
  m.MultiplicadorInicial(9);
  // A start above the end makes the weights run downwards, beginning at the rightmost digit.
  m.MultiplicadorFinal(2);
  m.Documento("111");
  m.Calcular();
  EXPECT_EQ(m.SomaDigitos(), 9 + 8 + 7);
  m.MultiplicadorInicial(2);
  m.MultiplicadorFinal(9);
  m.MultiplicadorAtual(5);
  m.Calcular();
  EXPECT_EQ(m.SomaDigitos(), 5 + 6 + 7);
  // Module 10 with products above 9 counted by their digits (Luhn-like): 7*2=14 -> 5.
  m.MultiplicadorInicial(1);
  m.MultiplicadorFinal(2);
  // The range 1..2 alone would begin with weight 1; starting at 2 doubles the last digit. The sum
  // 5 then needs 5 to reach 10.
  m.MultiplicadorAtual(2);
  m.FormulaDigito(frModulo10);
  m.Documento("7");
  m.Calcular();
  EXPECT_EQ(m.SomaDigitos(), 5);
  EXPECT_EQ(m.DigitoFinal(), 5);
  m.CalculoPadrao();
  EXPECT_EQ(m.MultiplicadorAtual(), 0);
  EXPECT_EQ(DigitoVerificadorModulo11("123456"), "0");
  // An upper weight of 11 lets nine digits take 2 to 10 without wrapping: 171, remainder 6, digit
  // 5. With the default 9 the leftmost 3 would weigh 2, giving 147, remainder 4, digit 7.
  EXPECT_EQ(DigitoVerificadorModulo11("356230123", 2, 11), "5");
}

}  // namespace
