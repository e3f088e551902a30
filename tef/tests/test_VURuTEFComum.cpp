// The TEF exchange records: lines and keys, value encodings, files on disk (a
// backup cut by a crash included), the responses of the file-exchange managers
// and the pending list's totals.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "VURuPlataforma.h"
#include "VURuTEFComum.h"

namespace {

namespace fs = std::filesystem;

// Binary mode with stream-buffer iterators keeps each byte, CR, LF and blanks included, so
// encodings and line ends can be compared exactly. A file that cannot be opened comes back as an
// empty string.
std::string LeBytes(const std::string& arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

class PastaTEF : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep tests that run at the same time in separate
    // processes out of each other's folder.
    pasta = fs::temp_directory_path() / ("quorvi-tef-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that died before TearDown may have left files under a reused process id. Removing a
    // folder that does not exist is not an error.
    fs::remove_all(pasta);
    fs::create_directories(pasta);
  }
  void TearDown() override { fs::remove_all(pasta); }
  std::string Arquivo(const std::string& nome) const { return (pasta / nome).string(); }
  fs::path pasta;
};

// The rows fix what a line gives when its key is odd: a key that is not numeric keeps its text but
// yields 0 and 0, and a line without a separator has neither key nor value, though GetLinha still
// returns it unchanged.
TEST(LinhaTEF, KeysAndPartsOfALine) {
  const struct {
    const char* linha;
    int id, seq;
    const char* chave;
    const char* valor;
  } casos[] = {
      {"000-000 = CRT", 0, 0, "000-000", "CRT"},
      {"029-012 = \"TEXTO\"", 29, 12, "029-012", "\"TEXTO\""},
      {"1000-001 = X", 1000, 1, "1000-001", "X"},
      {"029-1 = X", 29, 1, "029-1", "X"},
      {"003-000 =", 3, 0, "003-000", ""},
      {"sem separador", 0, 0, "", ""},
      {"AB-CDE = 5", 0, 0, "AB-CDE", "5"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.linha);
    TVURuTEFLinha l;
    l.SetLinha(c.linha);
    EXPECT_EQ(l.Identificacao(), c.id);
    EXPECT_EQ(l.Sequencia(), c.seq);
    EXPECT_EQ(l.Chave(), c.chave);
    EXPECT_EQ(l.Informacao().GetAsString(), c.valor);
    EXPECT_EQ(l.GetLinha(), c.linha);
  }
  EXPECT_EQ(ChaveTEF(899, 100), "899-100");
  EXPECT_EQ(ChaveTEF(1000, 1), "1000-001");
  // The identification is padded to three digits and may grow to four, as in 1000-001, but the
  // sequence is cut to its first three: 1234 becomes 123, the same key as sequence 123. Sequences
  // have to stay at 999 or below to be distinct.
  EXPECT_EQ(ChaveTEF(1, 1234), "001-123");
}

TEST(LinhaTEF, LookupsCompareTheFormattedKey) {
  TVURuTEFArquivo a;
  a.AdicionaLinha("029-1 = X");
  a.AdicionaLinha("003-000 =");
  // The line is there, but (29, 1) looks for "029-001 = ".
  EXPECT_EQ(a.LeInformacao(29, 1).GetAsString(), "");
  // The identification is no sign that a value was found: it is 29 here, although LeInformacao has
  // just given an empty value for the same pair.
  EXPECT_EQ(a.LeLinha(29, 1).Identificacao(), 29);
  // A line that exists with no value reads the same as one that is absent, so an empty result does
  // not tell the two apart.
  EXPECT_EQ(a.LeInformacao(3, 0).GetAsString(), "");
  TVURuTEFLinha& por_indice = a.Linha(0);  // "003-000 =" sorts first
  EXPECT_EQ(por_indice.Identificacao(), 3);
  EXPECT_EQ(por_indice.Sequencia(), 0);
  EXPECT_EQ(por_indice.Informacao().GetAsString(), "");
}

TEST(ValoresTEF, EncodingsByType) {
  TVURuInformacao v;
  const struct {
    double valor;
    // Amounts are written in cents with no separator and at least three digits, so 0.05 becomes
    // 005. Zero becomes an empty text, and half a cent rounds up to 001.
    const char* texto;
  } montantes[] = {{0, ""}, {0.05, "005"}, {12.34, "1234"}, {1234.56, "123456"}, {0.005, "001"}};
  for (const auto& m : montantes) {
    v.SetAsFloat(m.valor);
    EXPECT_EQ(v.GetAsString(), m.texto) << m.valor;
  }
  // Reading drops the separators and takes the last two digits as cents: 1.234,56 becomes 123456
  // and then 1234.56. Text that is no number gives 0 and throws nothing.
  for (const auto& [texto, valor] : std::initializer_list<std::pair<const char*, double>>{
           {"1.234,56", 1234.56}, {" 005 ", 0.05}, {"abc", 0}, {"", 0}}) {
    v.SetAsString(texto);
    EXPECT_DOUBLE_EQ(v.GetAsFloat(), valor) << texto;
  }
  // Zero is stored as an empty text for integers too, so a field that must show a 0 has to be
  // written as the string "0".
  v.SetAsInteger(0);
  EXPECT_EQ(v.GetAsString(), "");
  v.SetAsString(" 42 ");
  EXPECT_EQ(v.GetAsInteger(), 42);
  v.SetAsString("x");
  EXPECT_EQ(v.GetAsInteger(), 0);

  v.SetAsString("15012024");
  EXPECT_EQ(v.GetAsDate(), EncodeDate(2024, 1, 15));
  v.SetAsString("150124");  // six digits: the current century
  // The integer division leaves the century: in any year from 2000 to 2099 it gives 2000, plus 24
  // makes 2024.
  EXPECT_EQ(v.GetAsDate(), EncodeDate(CurrentYear() / 100 * 100 + 24, 1, 15));
  v.SetAsString("31022024");
  // 31 February has the right number of digits but is no date. The result is 0, so callers have to
  // test for it instead of waiting for an exception.
  EXPECT_EQ(v.GetAsDate(), 0);
  v.SetAsDate(EncodeDate(2024, 3, 5));
  EXPECT_EQ(v.GetAsString(), "05032024");
  v.SetAsString("123045");
  EXPECT_DOUBLE_EQ(v.GetAsTime(), EncodeTime(12, 30, 45, 0));
  v.SetAsString("256000");
  // Hour 25 and minute 60 are out of range and give 0, which is also the value of midnight.
  EXPECT_EQ(v.GetAsTime(), 0);
  v.SetAsString("0503123045");  // day, month, time: the current year
  EXPECT_DOUBLE_EQ(v.GetAsTimeStamp(), EncodeDateTime(CurrentYear(), 3, 5, 12, 30, 45, 0));
}

// What the clients state: an amount is digits with at most one separator
// (cents as digits only), a number of instalments two digits.
TEST(ValoresTEF, AmountsAndCountsFromTheClients) {
  // This check is stricter than GetAsFloat, which reads 1.234,56 as an amount and turns abc into 0
  // without complaint. A separator with no digits, a sign or an exponent is refused here, before
  // any conversion could hide it.
  for (const auto& [texto, informado] : std::initializer_list<std::pair<const char*, bool>>{
           {"4990", true}, {"49,90", true}, {"1.250", true}, {" 12 ", true}, {"1,2.5", false}, {"1.234,56", false},
           {",.", false}, {",", false}, {"", false}, {"-5", false}, {"5e2", false}}) {
    TVURuInformacao v;
    v.SetAsString(texto);
    EXPECT_EQ(ValorInformadoTEF(v), informado) << texto;
  }
  // Starting at -1 shows that a successful call really stores its result.
  std::int64_t centavos = -1;
  EXPECT_TRUE(CentavosTEF("000000004990", centavos));
  EXPECT_EQ(centavos, 4990);
  // Cents are bare digits: blanks, signs, separators and exponents are refused. Twelve digits
  // passed above, and the last text here fails with thirteen.
  for (const char* texto : {"", "49,90", " 4990", "+4990", "1e3", "1234567890123"})
    EXPECT_FALSE(CentavosTEF(texto, centavos)) << texto;
  int parcelas = -1;
  EXPECT_TRUE(ParcelasTEF("12", parcelas));
  EXPECT_EQ(parcelas, 12);
  for (const char* texto : {"", "100", "3000000", "-1", "1,"}) EXPECT_FALSE(ParcelasTEF(texto, parcelas)) << texto;
}

TEST_F(PastaTEF, AFileIsWrittenSortedInWindows1252AndReadBackWhole) {
  // The fields are written out of order on purpose, so the sorted file below can only come from
  // the record itself.
  TVURuTEFArquivo a;
  a.GravaInformacao(999, 999, "0");
  a.GravaInformacao(29, 2, "\"AÇÃO é já\"");
  a.GravaInformacao(0, 0, "CRT");
  a.GravaInformacao(3, 0, "100");
  a.GravaInformacao(3, 0, "1234");  // twice: the last value, one line
  a.GravaInformacao(10, 0, "REDE");
  a.GravaInformacao(10, 0, "");      // empty: the line goes
  a.GravaInformacao("abc-001", "minúsculas");
  a.AdicionaLinha("000-000 = CRT");  // the same text again: kept once
  const std::string arquivo = Arquivo("IntPos.001");
  a.GravarArquivo(arquivo, true);

  // Raw bytes show what a decoded comparison would hide: CR LF after each line, the last one too,
  // and a single byte for each accented letter, such as C7 for Ç.
  const std::string bytes = LeBytes(arquivo);
  // Digits sort before letters.
  EXPECT_EQ(bytes, std::string("000-000 = CRT\r\n003-000 = 1234\r\n029-002 = \"A\xC7\xC3O \xE9 j\xE1\"\r\n"
                               "999-999 = 0\r\nabc-001 = min\xFAsculas\r\n"));
  // The accents as iconv reads Windows-1252.
  const std::string convertido = Arquivo("utf8.txt");
  // This needs the iconv program on the machine. ASSERT stops the test when it fails, since the
  // next check would only search an incomplete or empty file.
  ASSERT_EQ(std::system(("iconv -f WINDOWS-1252 -t UTF-8 " + arquivo + " > " + convertido).c_str()), 0);
  EXPECT_NE(LeBytes(convertido).find("\"AÇÃO é já\""), std::string::npos);

  // The file has no byte-order mark, so it is read as Windows-1252 and turned back into the UTF-8
  // text held in memory. That is why the two records compare equal.
  TVURuTEFArquivo b;
  b.LeArquivo(arquivo);
  EXPECT_EQ(b.Conteudo(), a.Conteudo());
  EXPECT_EQ(b.LeInformacao(29, 2).GetAsString(), "\"AÇÃO é já\"");
  b.GravarArquivo(Arquivo("copia.001"));
  EXPECT_EQ(LeBytes(Arquivo("copia.001")), bytes);

  // A byte-order mark selects UTF-8.
  std::ofstream(Arquivo("bom.001"), std::ios::binary) << "\xEF\xBB\xBF" "030-000 = Aprovação\r\n";
  // The temporary stream is destroyed at the end of its statement, which flushes and closes the
  // file before this read.
  b.LeArquivo(Arquivo("bom.001"));
  EXPECT_EQ(b.LeInformacao(30, 0).GetAsString(), "Aprovação");

  // A missing file must throw and not pass for an empty record. ADD_FAILURE reports the case in
  // which nothing was thrown.
  try {
    b.LeArquivo(Arquivo("nenhum.001"));
    ADD_FAILURE();
  } catch (const EVURuTEFArquivo& e) {
    EXPECT_EQ(std::string(e.what()), "Arquivo: " + Arquivo("nenhum.001") + " não encontrado");
  }
  // No lines and an existing file: nothing is written.
  TVURuTEFArquivo vazio;
  vazio.GravarArquivo(arquivo);
  EXPECT_EQ(LeBytes(arquivo), bytes);
}

TEST(ArquivoTEF, TheOrderIsTheWholeTextWithoutRegardToCase) {
  // The two 029-001 lines both stay, because AdicionaLinha compares the whole text and not the
  // key. GravaInformacao, by contrast, keeps one line for a key.
  const std::vector<std::string> linhas = {"999-999 = 0", "abc-001 = x", "ABD-001 = y", "000-000 = ADM",
                                           "029-001 = b", "029-001 = A", "100-000 = z", "1000-001 = w"};
  TVURuTEFArquivo a;
  for (const std::string& l : linhas) a.AdicionaLinha(l);
  std::vector<std::string> referencia = linhas;
  // Upper case on both sides puts abc-001 before ABD-001 and "029-001 = A" before "029-001 = b".
  // The hyphen sorts before the digits, so 100-000 precedes 1000-001. No two lines differ in case
  // alone, so the unstable sort still has a single possible result.
  std::sort(referencia.begin(), referencia.end(), [](const std::string& x, const std::string& y) {
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                        [](char p, char q) { return std::toupper(p) < std::toupper(q); });
  });
  EXPECT_EQ(a.Conteudo(), referencia);
  // Of the numbered keys of a response, "999-999" is the last line.
  TVURuTEFArquivo b;
  // The order is by text, not by number: 1000-001 begins with 1 and so comes before 899-100 and
  // 999-999.
  for (const char* l : {"999-999 = 0", "1000-001 = w", "899-100 = CRT", "000-000 = CRT"}) b.AdicionaLinha(l);
  EXPECT_EQ(b.Linha(b.Count() - 1).GetLinha(), "999-999 = 0");
}

// The response of a file-exchange manager, field by field.
std::unique_ptr<TVURuTEFDRespTXT> Resposta(std::initializer_list<const char*> linhas) {
  auto r = std::make_unique<TVURuTEFDRespTXT>();
  // Adding a line sorts it in, so the fields are read in key order whatever the order of the
  // caller's list. This matters where two keys fill the same field.
  for (const char* l : linhas) r->Conteudo().AdicionaLinha(l);
  // The properties are filled from the lines by this call, so it has to follow the last line
  // added.
  r->ConteudoToProperty();
  return r;
}

TEST(RespostaTEF, ApprovalByStatus) {
  const struct {
    const char* status;
    bool aprovada;
  } casos[] = {{"00", true}, {"0", true}, {" p1 ", true}, {"P1", true}, {"", false}, {"FF", false}, {"05", false}};
  for (const auto& c : casos) {
    auto r = Resposta({});
    // The status is set directly after the lines were read, so TransacaoAprovada has to judge the
    // field as it stands at the call. Blanks around it and letter case do not count.
    r->StatusTransacao = c.status;
    EXPECT_EQ(r->TransacaoAprovada(), c.aprovada) << "[" << c.status << "]";
  }
}

TEST(RespostaTEF, ReceiptCopiesInstalmentsAndCardData) {
  auto r = Resposta({"000-000 = CRT", "001-000 = 17", "003-000 = 12345", "009-000 = 0", "010-000 = REDECARD",
                     "010-004 = 111111", "136-000 = 222222", "010-005 = 4321", "300-001 = 1229", "300-002 = ANA",
                     "600-000 = 01425787000104", "601-000 = 01", "602-000 = 123456", "603-000 = 2",
                     "011-000 = 11", "012-000 = 999888", "017-000 = 1", "018-000 = 2", "019-001 = 15022024",
                     "019-002 = 15032024", "020-001 = 6173", "020-002 = 6172", "021-001 = A1", "021-002 = A2",
                     "022-000 = 15012024", "023-000 = 123000", "028-000 = 3", "029-001 = \"L1\"",
                     "029-002 = \"\"", "029-003 = \"L3\"", "029-004 = \" V2 \"", "029-005 = \"V2b\"",
                     "029-006 = ", "006-000 = F", "999-999 = 0"});
  EXPECT_EQ(r->Header, "CRT");
  EXPECT_EQ(r->ID, 17);
  EXPECT_DOUBLE_EQ(r->ValorTotal, 123.45);
  EXPECT_TRUE(r->TransacaoAprovada());
  EXPECT_EQ(r->Rede, "REDECARD");
  EXPECT_EQ(r->BIN, "222222");  // 136 comes later in the file than 010-004
  EXPECT_EQ(r->TipoPessoa, 'F');
  EXPECT_EQ(r->NFCeSAT().UltimosQuatroDigitos, "4321");
  EXPECT_EQ(r->NFCeSAT().DataExpiracao, "1229");
  EXPECT_EQ(r->NFCeSAT().DonoCartao, "ANA");
  EXPECT_EQ(r->NFCeSAT().CNPJCredenciadora, "01425787000104");
  EXPECT_EQ(r->NFCeSAT().Bandeira, "01");
  EXPECT_EQ(r->NFCeSAT().Autorizacao, "123456");
  EXPECT_EQ(r->NFCeSAT().CodCredenciadora, "2");
  EXPECT_EQ(r->ParceladoPor, parcADM);
  ASSERT_EQ(r->Parcelas().Count(), 2);
  EXPECT_EQ(r->Parcelas()[1]->Vencimento, EncodeDate(2024, 3, 15));
  // The list counts from 0 and the keys from 1, so index 0 is 020-001. The two instalments, 61.73
  // and 61.72, add up to the total of 123.45.
  EXPECT_DOUBLE_EQ(r->Parcelas()[0]->Valor, 61.73);
  EXPECT_EQ(r->Parcelas()[1]->NSUParcela, "A2");
  // The date comes from 022 and the time from 023, joined into one value.
  EXPECT_DOUBLE_EQ(r->DataHoraTransacaoComprovante, EncodeDateTime(2024, 1, 15, 12, 30, 0, 0));
  // 028 says how many 029 lines form the first copy, here three, and the second copy starts at
  // 029-004. A quoted empty line is kept as a blank line of the receipt, while 029-006, with no
  // value at all, adds nothing.
  EXPECT_EQ(r->ImagemComprovante1aVia().Lines, (std::vector<std::string>{"L1", "", "L3"}));
  // Trimmed, then unquoted: the blanks inside the quotes stay.
  EXPECT_EQ(r->ImagemComprovante2aVia().Lines, (std::vector<std::string>{" V2 ", "V2b"}));
  EXPECT_TRUE(r->Confirmar);
  EXPECT_TRUE(r->TrailerOk());

  // Without line 4 the second copy is the first again; without 028 there is none.
  auto s = Resposta({"028-000 = 3", "029-001 = \"L1\"", "029-002 = \"L2\"", "029-003 = \"L3\"", "029-005 = \"X\""});
  // The second copy must begin right after the counted lines, at 029-004. The stray 029-005 is
  // therefore not taken.
  EXPECT_EQ(s->ImagemComprovante2aVia().Lines, s->ImagemComprovante1aVia().Lines);
  auto t = Resposta({"029-001 = \"L1\""});
  EXPECT_EQ(t->ImagemComprovante1aVia().Count(), 0);
  EXPECT_FALSE(t->Confirmar);
  EXPECT_FALSE(t->TrailerOk());
  // 019 lines absent: no instalments, whatever 018 says.
  EXPECT_EQ(Resposta({"018-000 = 3"})->Parcelas().Count(), 0);
}

TEST(RespostaTEF, TransactionTypes) {
  const struct {
    int tipo;
    bool debito, credito;
    TVURuTEFRespTipoOperacao operacao;
    TVURuTEFRespParceladoPor parcelado;  // with 017 absent
  } casos[] = {
      {10, false, true, opAvista, parcNenhum},     {11, false, true, opParcelado, parcNenhum},
      {12, false, true, opParcelado, parcNenhum},  {20, true, false, opAvista, parcNenhum},
      {21, true, false, opPreDatado, parcNenhum},  {22, true, false, opParcelado, parcNenhum},
      {23, true, false, opAvista, parcNenhum},     {24, true, false, opPreDatado, parcNenhum},
      {25, true, false, opPreDatado, parcNenhum},  {30, false, false, opOutras, parcNenhum},
      {40, true, false, opParcelado, parcADM},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tipo);
    const std::string tipo = "011-000 = " + std::to_string(c.tipo);
    auto r = Resposta({tipo.c_str(), "024-000 = 20022024"});
    EXPECT_EQ(r->Debito, c.debito);
    EXPECT_EQ(r->Credito, c.credito);
    EXPECT_EQ(r->TipoOperacao, c.operacao);
    EXPECT_EQ(r->ParceladoPor, c.parcelado);
    EXPECT_EQ(r->DataPreDatado, EncodeDate(2024, 2, 20));  // 024 is read either way
  }
  // Present with 0 and absent are different cases: 0 means parcLoja, while the rows above without
  // 017 gave parcNenhum. The field's presence has to be tested, not just its number.
  EXPECT_EQ(Resposta({"017-000 = 0"})->ParceladoPor, parcLoja);
  EXPECT_EQ(Resposta({"017-000 = 1"})->ParceladoPor, parcADM);
  EXPECT_EQ(Resposta({"017-000 = 2"})->ParceladoPor, parcNenhum);
}

TEST(RespostaTEF, TheInternalBlockAndACopy) {
  auto r = Resposta({"003-000 = 1000", "899-001 = s", "899-002 = 03", "899-003 = 2", "899-100 = CRT",
                     "899-101 = 5", "899-102 = 000123", "899-103 = 250", "899-104 = CIELO", "899-500 = 7",
                     "899-501 = 8", "899-502 = POS1", "899-503 = LOJA", "899-900 = ignorada"});
  // The flag was stated as a lower-case s, so letter case does not matter when it is read.
  // SetCNFEnviado(false) below writes an N.
  EXPECT_TRUE(r->CNFEnviado());
  EXPECT_EQ(r->IndiceFPG_ECF(), "03");
  EXPECT_EQ(r->OrdemPagamento(), 2);
  // There is no 000-000 line here, so the header comes from 899-100 alone.
  EXPECT_EQ(r->Header, "CRT");
  EXPECT_EQ(r->ID, 5);
  EXPECT_EQ(r->DocumentoVinculado, "000123");
  EXPECT_DOUBLE_EQ(r->ValorTotal, 10.00);  // 003 alone: 899-103 is what was asked
  EXPECT_EQ(r->Rede, "CIELO");
  EXPECT_EQ(r->IdPagamento, 7);
  EXPECT_EQ(r->IdRespostaFiscal, 8);
  EXPECT_EQ(r->SerialPOS, "POS1");
  EXPECT_EQ(r->Estabelecimento, "LOJA");

  r->SetCNFEnviado(false);
  r->SetOrdemPagamento(0);
  EXPECT_EQ(r->LeInformacao(899, 1).GetAsString(), "N");
  EXPECT_EQ(r->LeInformacao(899, 3).GetAsString(), "0");  // written even when 0
  r->TipoGP = gpTefDial;
  r->SetArqBackup("  /tmp/backup.001  ");
  EXPECT_EQ(r->ArqBackup(), "/tmp/backup.001");

  TVURuTEFDRespTXT copia;
  // The copy is made after the setters ran, so it must show the changed lines as well as TipoGP
  // and the backup path.
  copia.Assign(*r);
  EXPECT_EQ(copia.Conteudo().Conteudo(), r->Conteudo().Conteudo());
  EXPECT_EQ(copia.TipoGP, gpTefDial);
  EXPECT_EQ(copia.OrdemPagamento(), 0);
  EXPECT_EQ(copia.ArqBackup(), "/tmp/backup.001");
  EXPECT_EQ(copia.Rede, "CIELO");

  copia.Clear();
  EXPECT_EQ(copia.Conteudo().Count(), 0);
  EXPECT_EQ(copia.TipoPessoa, ' ');
  EXPECT_EQ(copia.TipoOperacao, opOutras);
  // Code that reuses a cleared record for another manager has to set TipoGP itself.
  EXPECT_EQ(copia.TipoGP, gpTefDial);  // not reset by Clear
}

TEST(PendentesTEF, TotalsAndTheRemainingBalance) {
  TVURuTEFDRespostasPendentes p;
  auto* a = new TVURuTEFDRespTXT;
  a->ValorTotal = 50;
  a->Saque = 10;
  a->Desconto = 2;
  auto* b = new TVURuTEFDRespTXT;
  b->ValorTotal = 30;
  b->SetOrdemPagamento(1);  // already on the coupon
  p.Add(a);
  p.Add(b);
  p.SaldoAPagar = 100;
  // Both records count, the registered one too: 50 - 10 + 30 = 70. The withdrawal comes off, and
  // the discount of 2 plays no part here.
  EXPECT_DOUBLE_EQ(p.TotalPago(), 70);
  EXPECT_DOUBLE_EQ(p.TotalDesconto(), -2);
  EXPECT_DOUBLE_EQ(p.SaldoRestante(), 58);  // 100 - (50 - 10 + 2); the registered one is left out

}

// A backup is replaced whole: a writer killed while it writes leaves the old
// file or the new one, never a cut one (the start-up recovery would read a cut
// one as a response without its amount or status).
TEST_F(PastaTEF, ABackupCutByACrashIsNeverHalfWritten) {
  const std::string arquivo = Arquivo("backup.001");
  // The expected lines pass through a record as well, so they are in the same order as those read
  // back from the file and can be compared whole.
  const auto conteudo = [](char marca) {
    TVURuTEFArquivo a;
    // Some 57,600 bytes of one repeated letter give the kill time to land within a write, and make
    // a mix of two versions visible. The sequences stop at 799, within the three digits that a key
    // holds.
    for (int i = 0; i < 800; ++i) a.GravaInformacao(29, i, std::string(60, marca));
    // These two keys sort after the 029 lines, so they stand at the end of the file and are the
    // first to be lost in a cut one.
    a.GravaInformacao(899, 103, "12345");
    a.GravaInformacao(999, 999, "0");
    return a.Conteudo();
  };
  const auto linhasA = conteudo('A');
  const auto linhasB = conteudo('B');
  {
    // A whole file is in place before the first round, so each later write is a replacement and
    // not a creation.
    TVURuTEFArquivo inicial;
    for (const auto& l : linhasA) inicial.AdicionaLinha(l);
    inicial.GravarArquivo(arquivo);
  }
  // The moment of the kill is left to chance, so one round proves little. Each round starts from
  // the file the last one left, in either version.
  for (int rodada = 0; rodada < 12; ++rodada) {
    int tubo[2];
    ASSERT_EQ(::pipe(tubo), 0);
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    // The child must not return into the test framework, or the remaining tests would run twice.
    // It leaves by _exit or by the parent's signal.
    if (filho == 0) {
      ::close(tubo[0]);
      // Both records are built before the loop, so that nearly all of the child's time goes into
      // GravarArquivo.
      TVURuTEFArquivo a, b;
      for (const auto& l : linhasA) a.AdicionaLinha(l);
      for (const auto& l : linhasB) b.AdicionaLinha(l);
      bool avisou = false;
      // There is no end condition: the parent's SIGKILL stops the loop. It starts with b, so the
      // first write already changes the file, and each later one swaps the versions.
      for (int i = 0;; ++i) {
        (i % 2 ? a : b).GravarArquivo(arquivo);
        // The byte is sent once, after the first complete write. Sending it earlier could let the
        // kill arrive before any writing began.
        if (!avisou) {
          const char c = 1;
          if (::write(tubo[1], &c, 1) != 1) ::_exit(2);
          avisou = true;
        }
      }
    }
    ::close(tubo[1]);
    char c;
    // The parent has closed its own writing end, so if the child dies early this read returns 0
    // and fails the test instead of blocking for ever.
    ASSERT_EQ(::read(tubo[0], &c, 1), 1);  // the child is writing by now
    ::close(tubo[0]);
    ::kill(filho, SIGKILL);
    // The status is not examined. The wait matters because it removes the ended child and ensures
    // that nobody is writing when the file is read.
    int estado = 0;
    ::waitpid(filho, &estado, 0);
    // A new record for each round keeps lines of an earlier round from filling gaps in a cut file.
    TVURuTEFArquivo lido;
    lido.LeArquivo(arquivo);
    // Only a full match with one version passes, so a shortened file and a mixture of A and B
    // lines both fail.
    EXPECT_TRUE(lido.Conteudo() == linhasA || lido.Conteudo() == linhasB) << "rodada " << rodada;
  }
  // Temporaries of the killed writers are never taken for the file.
  for (const auto& e : fs::directory_iterator(pasta))
    if (e.path().filename() != "backup.001") fs::remove(e.path());
}

}  // namespace
