// The RFD file's records: every field at its position, the detail lines'
// integrity suffix, the totalizers of a Z reduction and the brand and model table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "VURuRFDFormato.h"
#include "VURuUtilTexto.h"

namespace fs = std::filesystem;

namespace {

// Builds the expected form of a text field: the text at the left, filled with blanks up to w.
std::string X(const std::string& t, int w) { return CompletarDireita(t, w); }

// The serial has exactly 20 characters and ends in a digit, so it fills its field and the letter
// field after it is blank.
const TVURuRFDIdentificacao kId{"BE050775610000012345", "BEMATECH | MP-4000 TH FI", 1};
const std::string kSerie = "BE050775610000012345";
const std::string kMarca = X("BEMATECH", 20);
const std::string kModelo = X("MP-4000 TH FI", 20);
// The part shared by the records from E12 on: serial (20), letter (1), model (20) and the
// identification's number as two digits, 43 characters in all. With the three of the record type,
// a body starts at offset 46.
const std::string kPrefixo = kSerie + " " + kModelo + "01";

// A function, not a constant: the date routines are not ready during static set-up.
TDateTime Dia17() { return EncodeDate(2026, 12, 17); }

// A reduction as INI text, with decimal commas, two-digit years and zero-filled counters. Its
// totals are listed in another order than the E13 records use, so the order test really depends on
// the sorting done by LerDadosZRFD.
const char* kTextoZ =
    "[ECF]\r\n"
    "DataMovimento = 17/12/26\r\n"
    "DataHoraEmissao = 17/12/26 23:10:05\r\n"
    "NumCOO = 000321\r\n"
    "NumCRZ = 000045\r\n"
    "NumCRO = 000002\r\n"
    "\r\n"
    "[Totalizadores]\r\n"
    "VendaBruta = 1500,00\r\n"
    "GrandeTotal = 123456,78\r\n"
    "TotalDescontos = 10,00\r\n"
    "TotalCancelamentos = 5,50\r\n"
    "TotalAcrescimos = 2,25\r\n"
    "TotalNaoFiscal = 30,00\r\n"
    "\r\n"
    "[Aliquotas]\r\n"
    "01T1800 = 1000,00\r\n"
    "02T0700 = 200,00\r\n"
    "\r\n"
    "[OutrasICMS]\r\n"
    "TotalSubstituicaoTributaria = 100,00\r\n"
    "TotalNaoTributado = 50,00\r\n"
    "TotalIsencao = 25,00\r\n";

// The counter and registrations are shorter than their fields, which exercises zero filling. The
// second free line is not set, so the record must end in 42 blanks.
TVURuRFDE00 E00() {
  TVURuRFDE00 e;
  e.SH_COO = "123";
  e.SH_NumeroAplicativo = "1";
  e.SH_CNPJ = "12345678000195";
  e.SH_IE = "110042490114";
  e.SH_IM = "123456";
  e.SH_RazaoSocial = "QUORVI SISTEMAS LTDA";
  e.SH_NomeAplicativo = "QUORVI";
  e.SH_VersaoAplicativo = "3.1";
  e.SH_Linha1 = "LINHA UM";
  return e;
}

TVURuRFDE01 E01(const TVURuRFDDadosZ& z) {
  TVURuRFDE01 e;
  e.NumVersao = "01.01.01";
  e.DataHoraSwBasico = EncodeDateTime(2020, 5, 4, 10, 11, 12, 0);
  e.NumECF = "001";
  e.CONT_CNPJ = "98765432000198";
  // Taken from the parsed reduction and not fixed, so that the same function also serves the day
  // without a reduction, where it must give zeros.
  e.NumCRZ = z.NumCRZ;
  e.DiaMov = Dia17();
  return e;
}

TVURuRFDE02 E02(const TVURuRFDDadosZ& z) {
  TVURuRFDE02 e;
  e.CONT_CNPJ = "98765432000198";
  e.CONT_IE = "ISENTO";
  // The accented letter takes two bytes in UTF-8 but one position in the record; filling by bytes
  // would leave this field one character short.
  e.CONT_RazaoSocial = "BAR DO ZÉ LTDA";
  e.CONT_Endereco = "RUA DAS FLORES, 100";
  e.CONT_DataHoraCadastro = EncodeDateTime(2021, 1, 2, 3, 4, 5, 0);
  e.CONT_CROCadastro = 2;
  // Comes from the reduction as well: 123456.78 becomes 18 digits in cents, 000000000012345678.
  e.GrandeTotal = z.GrandeTotal;
  return e;
}

TVURuRFDE14 E14() {
  TVURuRFDE14 e;
  e.CCF = 12;
  e.COO = 321;
  e.DataInicio = Dia17();
  // The amounts agree with each other, 100 - 10 = 90. The fields left unset show their defaults in
  // the record: "V" for both kinds of adjustment, "N" for cancelled and "D" for the order.
  e.SubTotal = 100;
  e.Desconto = 10;
  e.TotalLiquido = 90;
  e.NomeComprador = "JOÃO DA SILVA";
  // The punctuation is dropped and the digits are zero-filled to 14: 00012345678909.
  e.DocComprador = "123.456.789-09";
  return e;
}

// No total and no unit are set. The body works out 2 x 5.50 = 11.00 and writes "UN" as the unit.
TVURuRFDE15 E15() {
  TVURuRFDE15 e;
  e.COO = 321;
  e.CCF = 12;
  e.Item = 1;
  e.Codigo = "7891234567895";
  e.Descricao = "CERVEJA LATA 350ML";
  e.Quantidade = 2;
  e.PrecoUnitario = 5.5;
  e.Totalizador = "01T1800";
  return e;
}

// GRG, CDC and CRZ all hold a value, though a document type prints at most one of them; the others
// must come out as zeros. The type is in lower case and is written in capitals.
TVURuRFDE16 E16() {
  TVURuRFDE16 e;
  e.COO = 322;
  e.GNF = 10;
  e.GRG = 7;
  e.CDC = 3;
  e.CRZ = 45;
  e.Tipo = "rz";
  e.DataHoraFinal = EncodeDateTime(2026, 12, 17, 23, 10, 5, 0);
  return e;
}

TVURuRFDE21 E21() {
  TVURuRFDE21 e;
  e.COO = 321;
  e.CCF = 12;
  e.GNF = 9;
  e.FormaPagamento = "DINHEIRO";
  e.Valor = 90;
  return e;
}

// The CNPJ is the default key of the integrity code, so another CNPJ gives objects that do not
// accept each other's lines.
TVURuRFDIntegridade Integridade(const std::string& cnpj = "98765432000198") {
  TVURuRFDIntegridade i;
  i.CONT_CNPJ = cnpj;
  return i;
}

// The fixture day as the file would hold it, without the signature line.
std::string Dia() {
  const TVURuRFDDadosZ z = LerDadosZRFD(kTextoZ);
  const TVURuRFDIntegridade integ = Integridade();
  std::string t;
  // Ends every record with CR LF, which Linhas needs in order to return the last one.
  auto linha = [&](const std::string& l) { t += l + "\r\n"; };
  linha(RegistroE00(kId, E00()));
  linha(RegistroE01(kId, E01(z)));
  linha(RegistroE02(kId, E02(z)));
  // The 0 leaves the emission moment to the reduction's own text, which has 23:10:05 on the 17th.
  linha(RegistroE12(kId, z, Dia17(), 0));
  for (const TVURuRFDE13& e : z.Totalizadores) linha(RegistroE13(kId, z.NumCRZ, e));
  // A detail record makes the whole trip: the body, then the line with its integrity suffix as a
  // detail file holds it, then the check that strips the suffix and puts the prefix in front.
  linha(RegistroDetalheRFD("E14", kId, integ.LinhaDetalhe(CorpoE14(E14())), integ));
  linha(RegistroDetalheRFD("E15", kId, integ.LinhaDetalhe(CorpoE15(E15())), integ));
  linha(RegistroDetalheRFD("E16", kId, integ.LinhaDetalhe(CorpoE16(E16())), integ));
  linha(RegistroDetalheRFD("E21", kId, integ.LinhaDetalhe(CorpoE21(E21())), integ));
  return t;
}

// Returns only the pieces ended by CR LF: "a\r\nb" gives just "a". Empty lines are kept, so
// indexes match the lines of the file.
std::vector<std::string> Linhas(const std::string& t) {
  std::vector<std::string> r;
  std::size_t ini = 0, fim;
  while ((fim = t.find("\r\n", ini)) != std::string::npos) {
    r.push_back(t.substr(ini, fim - ini));
    ini = fim + 2;
  }
  return r;
}

// Binary mode keeps CR LF as it is in the file. A file that cannot be opened gives an empty text
// and no error, so callers have to check for that themselves.
std::string Ler(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(RFDFormato, EachRecordHasItsWidthAndEveryFieldReadsBackAtItsPlace) {
  const TVURuRFDDadosZ z = LerDadosZRFD(kTextoZ);
  const TVURuRFDIntegridade integ = Integridade();
  // Adds a matching suffix and has it checked and removed again, so an intact body arrives
  // unmarked.
  auto detalhe = [&](const char* tipo, const std::string& corpo) {
    return RegistroDetalheRFD(tipo, kId, integ.LinhaDetalhe(corpo), integ);
  };
  struct Caso {
    std::string linha;
    int largura;
    std::vector<std::string> campos;
  };
  // E00 to E02 give the serial, letter and model as separate fields, while the later types return
  // them with the number as a single 43-character field. Amounts are in cents without a separator,
  // so 1500,00 in 14 positions is 00000000150000.
  const Caso casos[] = {
      {RegistroE00(kId, E00()), 297,
       {"E00", kSerie, " ", "01", "ECF-IF ", kMarca, kModelo, "000123", "01", "12345678000195", "00110042490114",
        "00000000123456", X("QUORVI SISTEMAS LTDA", 40), X("QUORVI", 40), X("3.1", 10), X("LINHA UM", 42),
        X("", 42)}},
      {RegistroE01(kId, E01(z)), 166,
       {"E01", kSerie, " ", "ECF-IF ", kMarca, kModelo, X("01.01.01", 10), "20200504101112", "001",
        "98765432000198", "ALT", "000045", "000045", "20261217", "20261217", "01.00.00", "PC5207 01.00.00"}},
      {RegistroE02(kId, E02(z)), 272,
       {"E02", kSerie, " ", kModelo, "98765432000198", X("ISENTO", 14), X("BAR DO ZÉ LTDA", 40),
        X("RUA DAS FLORES, 100", 120), "20210102030405", "000002", "000000000012345678", "01"}},
      {RegistroE12(kId, z, Dia17(), 0), 101,
       {"E12", kPrefixo, "000045", "000321", "000002", "20261217", "20261217231005", "00000000150000", "N"}},
      {RegistroE13(kId, z.NumCRZ, z.Totalizadores[0]), 72, {"E13", kPrefixo, "000045", "01T1800", "0000000100000"}},
      {detalhe("E14", CorpoE14(E14())), 191,
       {"E14", kPrefixo, "000012", "000321", "20261217", "00000000010000", "0000000001000", "V", "0000000000000",
        "V", "00000000009000", "N", "0000000000000", "D", X("JOÃO DA SILVA", 40), "00012345678909"}},
      {detalhe("E15", CorpoE15(E15())), 267,
       {"E15", kPrefixo, "000321", "000012", "001", X("7891234567895", 14), X("CERVEJA LATA 350ML", 100),
        "0000200", "UN ", "00000550", "00000000", "00000000", "00000000001100", "01T1800", "N",
        std::string(33, '0'), "A", "2", "2"}},
      {detalhe("E16", CorpoE16(E16())), 90,
       {"E16", kPrefixo, "000322", "000010", "000000", "0000", "000045", "RZ", "20261217231005"}},
      {detalhe("E21", CorpoE21(E21())), 106,
       {"E21", kPrefixo, "000321", "000012", "000009", X("DINHEIRO", 15), "0000000009000", "N",
        std::string(13, '0')}},
  };
  for (const Caso& c : casos) {
    const std::string tipo = c.linha.substr(0, 3);
    // The declared width and the real one are checked apart, so an error in the table of widths
    // cannot hide one in the record. TamanhoTexto counts characters, not bytes, which matters for
    // the accented names.
    EXPECT_EQ(LarguraRFD(tipo), c.largura) << tipo;
    EXPECT_EQ(TamanhoTexto(c.linha), c.largura) << tipo;
    ASSERT_EQ(CamposRFD(c.linha), c.campos) << tipo;
  }
  // The bodies alone, as the detail files hold them before their suffix.
  EXPECT_EQ(TamanhoTexto(CorpoE14(E14())), 145);
  // A body is its record without the 46 leading characters: 267 - 46 = 221 here, and likewise 145,
  // 44 and 60 for the others.
  EXPECT_EQ(TamanhoTexto(CorpoE15(E15())), 221);
  EXPECT_EQ(TamanhoTexto(CorpoE16(E16())), 44);
  EXPECT_EQ(TamanhoTexto(CorpoE21(E21())), 60);
  TVURuRFDE14 cancelado = E14();
  cancelado.Cancelado = true;
  // Offset 76 follows the fields before it: 6 + 6 + 8 + 14 + 13 + 1 + 13 + 1 + 14. The flag must
  // turn from "N" to "S" in place without moving anything.
  EXPECT_EQ(CorpoE14(cancelado)[76], 'S');

  // An unknown record type has no field table and is refused.
  EXPECT_THROW(CamposRFD("E99" + std::string(40, ' ')), EVURuRFD);
  // So is a known type with one character too many, 73 instead of 72; fields are not cut from a
  // line of the wrong width.
  EXPECT_THROW(CamposRFD(RegistroE13(kId, "1", {"AT", 1}) + " "), EVURuRFD);
}

TEST(RFDFormato, TheFixtureDayMatchesItsGoldenLines) {
  const std::string dia = Dia();
  // The golden file is in ANSI, so it is decoded before it is compared with the program's text.
  // The check that it is not empty tells an unreadable file from a wrong record.
  const std::string ouro = Ler(fs::path(QUORVI_TEST_DATA_DIR) / "rfd_dia.txt");
  ASSERT_FALSE(ouro.empty());
  // Comparing lists of lines makes a failure point at the record that differs.
  EXPECT_EQ(Linhas(dia), Linhas(BytesAnsiParaTexto(ouro)));
  // The detail records carry no suffix into the file.
  EXPECT_EQ(dia.find("|$|"), std::string::npos);
}

TEST(RFDFormato, TheSerialsLastLetterAndAModelWithoutEntry) {
  struct Caso {
    std::string serie, marcaModelo, letra, modelo;
  };
  // The letter is taken after trimming and keeps its case. An accented final letter does not
  // count, so its field is blank, as it is after a final digit. Without a bar in the description
  // there is no model, and the field is 20 blanks.
  const Caso casos[] = {
      {"ABC1234567890123456X", "BEMATECH | MP-4000 TH FI", "X", X("MP-4000 TH FI", 20)},
      {"  0000012345x ", "BEMATECH | MP-4000 TH FI", "x", X("MP-4000 TH FI", 20)},
      {"0000012345", "BEMATECH | MP-4000 TH FI", " ", X("MP-4000 TH FI", 20)},
      {"000001234Ç", "BEMATECH", " ", std::string(20, ' ')},
      {"", "", " ", std::string(20, ' ')},
  };
  for (const Caso& c : casos) {
    const TVURuRFDIdentificacao id{c.serie, c.marcaModelo, 3};
    const auto e00 = CamposRFD(RegistroE00(id, E00()));
    EXPECT_EQ(e00[1], X(Trim(c.serie), 20)) << c.serie;  // the whole serial, letter included
    EXPECT_EQ(e00[2], c.letra) << c.serie;
    EXPECT_EQ(e00[6], c.modelo) << c.serie;
    const auto e13 = CamposRFD(RegistroE13(id, "1", {"AT", 0}));
    // The joined prefix must carry the same serial, letter and model as the separate E00 fields,
    // followed by the number 3 as "03".
    EXPECT_EQ(e13[1], X(Trim(c.serie), 20) + c.letra + c.modelo + "03") << c.serie;
  }
  EXPECT_EQ(MarcaRFD("BEMATECH"), "BEMATECH");
  // The description is split at its first bar and trimmed; a later bar belongs to the model.
  EXPECT_EQ(ModeloRFD(" BEMATECH |  MP-20 | X "), "MP-20 | X");
}

TEST(RFDFormato, ATamperedDetailLineGetsTheMarkedPrefixAndItsBodyUnchanged) {
  const TVURuRFDIntegridade integ = Integridade();
  const std::string corpo = CorpoE14(E14());
  const std::string linha = integ.LinhaDetalhe(corpo);
  ASSERT_EQ(linha.substr(0, corpo.size()), corpo);
  ASSERT_EQ(linha.substr(corpo.size(), 3), "|$|");
  // The suffix is the three-character mark followed by an 8-digit code. Sizes are in bytes on both
  // sides, so the accented name does not upset the sum.
  ASSERT_EQ(linha.size(), corpo.size() + 3 + 8);

  // The mark of a changed line: each blank of the 20-character model field becomes "?", filling
  // included. The blank in the letter field stays as it is.
  const std::string marcado = "E14" + kSerie + " " + "MP-4000?TH?FI???????" + "01";
  std::string editado = linha;
  // Alters the document counter with a text of the same length, so the suffix keeps its place and
  // only the comparison of codes can notice the change.
  editado.replace(editado.find("000321"), 6, "000999");
  // With no model the whole field is blank, so the mark is twenty "?".
  const TVURuRFDIdentificacao semModelo{kSerie, "BEMATECH", 1};
  struct Caso {
    const char* nome;
    std::string linha;
    TVURuRFDIdentificacao id;
    TVURuRFDIntegridade integ;
    std::string esperado;
  };
  // A line without a suffix has no code to compare and is written with the ordinary prefix. A code
  // made with another CNPJ marks the line just as an edited body does. The altered body itself is
  // passed on as found, never repaired, and a blank line gives no record.
  const Caso casos[] = {
      {"intact", linha, kId, integ, "E14" + kPrefixo + corpo},
      {"no suffix", corpo, kId, integ, "E14" + kPrefixo + corpo},
      {"another key", Integridade("11111111000191").LinhaDetalhe(corpo), kId, integ, marcado + corpo},
      {"edited body", editado, kId, integ, marcado + editado.substr(0, corpo.size())},
      {"edited, no model", editado, semModelo, integ,
       "E14" + kSerie + " " + std::string(20, '?') + "01" + editado.substr(0, corpo.size())},
      {"blank line", "   ", kId, integ, ""},
  };
  for (const Caso& c : casos) EXPECT_EQ(RegistroDetalheRFD("E14", c.id, c.linha, c.integ), c.esperado) << c.nome;
}

TEST(RFDFormato, TheIntegrityCodeComesFromTheHandlerTheKeyOrTheUsersCNPJ) {
  const std::string corpo = CorpoE21(E21());
  // Four ways to get a code: a key given by a handler, a handler that returns an empty key, a
  // handler that computes the code itself, and one that computes an empty code.
  TVURuRFDIntegridade porChave = Integridade();
  porChave.OnGetKeyHashLog = [] { return std::string("CHAVE"); };
  TVURuRFDIntegridade chaveVazia = Integridade();
  chaveVazia.OnGetKeyHashLog = [] { return std::string(); };
  TVURuRFDIntegridade proprio = Integridade();
  proprio.OnCalcHashLog = [](const std::string& c) { return "H" + std::to_string(c.size()); };
  TVURuRFDIntegridade semCodigo = Integridade();
  semCodigo.OnCalcHashLog = [](const std::string&) { return std::string(); };

  // The key from the handler takes the place of the CNPJ, so it must give what the same text gives
  // as a CNPJ.
  EXPECT_EQ(porChave.Codigo(corpo), Integridade("CHAVE").Codigo(corpo));
  EXPECT_NE(porChave.Codigo(corpo), Integridade().Codigo(corpo));
  // An empty key falls back to the CNPJ instead of producing a code without any key.
  EXPECT_EQ(chaveVazia.Codigo(corpo), Integridade().Codigo(corpo));
  // The handler's result is used as it is, with no filling to 8 digits; "H60" comes from the 60
  // characters of the E21 body.
  EXPECT_EQ(proprio.LinhaDetalhe(corpo), corpo + "|$|H60");
  // An empty code leaves the body without any suffix, not with a bare mark.
  EXPECT_EQ(semCodigo.LinhaDetalhe(corpo), corpo);
  // Blanks after the code, as a padded detail line may have, do not count as a change.
  EXPECT_TRUE(LerLinhaDetalheRFD(proprio.LinhaDetalhe(corpo) + "  ", proprio).Integro);

  // The default code against an independent CRC-16/ARC, on ANSI bytes.
  const std::vector<std::string> corpos = {corpo, CorpoE14(E14()), CorpoE15(E15()), "açúcar", ""};
  // The process number in the name keeps runs side by side from using the same folder.
  const fs::path pasta = fs::temp_directory_path() / ("quorvi-rfd-crc-" + std::to_string(::getpid()));
  fs::create_directories(pasta);
  {
    std::ofstream f(pasta / "corpos.bin", std::ios::binary);
    // The code covers the body followed directly by the key, in ANSI bytes. One body goes on each
    // line, so none of them may contain a line feed.
    for (const std::string& c : corpos) f << TextoParaBytesAnsi(c + "98765432000198") << "\n";
  }
  const std::string cmd = "python3 '" + std::string(QUORVI_TEST_DATA_DIR) + "/crc16_arc.py' '" +
                          (pasta / "corpos.bin").string() + "' > '" + (pasta / "crc.txt").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::istringstream crcs(Ler(pasta / "crc.txt"));
  // The results are already in memory in crcs, so the folder can go before they are compared.
  fs::remove_all(pasta);
  for (const std::string& c : corpos) {
    long esperado = -1;
    crcs >> esperado;
    // A 16-bit code is at most 65535, so in 8 digits it begins with at least three zeros. The
    // numbers have to be read in the order the bodies were written.
    EXPECT_EQ(Integridade().Codigo(c), CampoRFDN(esperado, 8)) << c;
  }
}

TEST(RFDFormato, QuantityAndPriceDecimalsAndTheNetItemTotal) {
  struct Caso {
    double quantidade, preco, desconto, acrescimo;
    bool arredonda;
    // qdpd joins the record's last two fields, the decimals used for the quantity and for the
    // price. Without them 0000125 could be 1.25 or 0.125.
    const char *campoQtd, *campoPreco, *total, *qdpd;
  };
  // Quantity and price use two decimals, or three when the value needs them. The total is rounded
  // or cut once, at the end: 3 x 0.335 - 0.05 + 0.10 = 1.055 gives 1.06, while rounding the
  // product first would give 1.05. Cutting turns 2 x 1.999 = 3.998 into 3.99.
  const Caso casos[] = {
      {1, 2.5, 0, 0, true, "0000100", "00000250", "00000000000250", "22"},
      {0.125, 10, 0, 0, true, "0000125", "00001000", "00000000000125", "32"},
      {1.2345, 1, 0, 0, true, "0001234", "00000100", "00000000000123", "32"},  // halves to even
      {1.2355, 1, 0, 0, true, "0001236", "00000100", "00000000000124", "32"},
      {0.333, 3, 0, 0, true, "0000333", "00000300", "00000000000100", "32"},
      {0.333, 3, 0, 0, false, "0000333", "00000300", "00000000000099", "32"},  // truncated
      {3, 0.335, 0.05, 0.10, true, "0000300", "00000335", "00000000000106", "23"},
      {2, 1.999, 0, 0, false, "0000200", "00001999", "00000000000399", "23"},
  };
  for (const Caso& c : casos) {
    TVURuRFDE15 e = E15();
    e.Quantidade = c.quantidade;
    e.PrecoUnitario = c.preco;
    e.Desconto = c.desconto;
    e.Acrescimo = c.acrescimo;
    e.Arredonda = c.arredonda;
    // The body is passed without a suffix, which the record accepts, so this test does not depend
    // on the integrity code.
    const auto f = CamposRFD(RegistroDetalheRFD("E15", kId, CorpoE15(e), Integridade()));
    const std::string nome = std::to_string(c.quantidade) + " x " + std::to_string(c.preco);
    EXPECT_EQ(f[7], c.campoQtd) << nome;
    EXPECT_EQ(f[9], c.campoPreco) << nome;
    EXPECT_EQ(f[12], c.total) << nome;
    EXPECT_EQ(f[16], c.arredonda ? "A" : "T") << nome;
    EXPECT_EQ(f[17] + f[18], c.qdpd) << nome;
  }
  // Amounts: halves to even on the digits as typed.
  const std::pair<double, const char*> valores[] = {
      {2.675, "00000268"}, {2.665, "00000266"}, {0.005, "00000000"}, {0.015, "00000002"}, {1234.5, "00123450"}};
  // The double nearest to 2.675 lies just below it, so rounding the stored value would give 267.
  // The field must give 268, while 2.665 goes down to the even 266.
  for (auto [v, campo] : valores) EXPECT_EQ(CampoRFDV(v, 8), campo) << v;
  EXPECT_EQ(CampoRFDN(1234567, 3), "123");  // first digits kept
  // Blanks are trimmed before the cut, so they do not use up any of the four positions.
  EXPECT_EQ(CampoRFDZ(" 12345678 ", 4), "1234");
}

TEST(RFDFormato, TheZReductionsTotalizersInTheirOrderAndADayWithoutOne) {
  const TVURuRFDDadosZ z = LerDadosZRFD(kTextoZ);
  ASSERT_TRUE(z.Existe);
  std::vector<std::string> codigos;
  for (const TVURuRFDE13& t : z.Totalizadores) {
    const auto f = CamposRFD(RegistroE13(kId, z.NumCRZ, t));
    // The code is trimmed because its field is filled to 7 characters, as in "AT" and "DT".
    codigos.push_back(Trim(f[3]) + "=" + f[4]);
  }
  // The rates come first, followed by the seven fixed totalizers. Each value can be traced to the
  // fixture: AT is the 2,25 of TotalAcrescimos, Can-T the 5,50 of TotalCancelamentos and F1 the
  // 100,00 of TotalSubstituicaoTributaria.
  const std::vector<std::string> esperados = {
      "01T1800=0000000100000", "02T0700=0000000020000", "AT=0000000000225", "Can-T=0000000000550",
      "DT=0000000001000",      "F1=0000000010000",      "I1=0000000002500", "N1=0000000005000",
      "OPNF=0000000003000"};
  EXPECT_EQ(codigos, esperados);

  // A reduction missing some values still lists every totalizer, at 0.
  const TVURuRFDDadosZ curto = LerDadosZRFD("[ECF]\r\nNumCRZ = 000007\r\n");
  // This text has no rates, so only the seven fixed totalizers remain.
  EXPECT_EQ(curto.Totalizadores.size(), 7u);
  // The text has no emission moment here, so the one passed by the caller fills field 6.
  EXPECT_EQ(CamposRFD(RegistroE12(kId, curto, Dia17(), EncodeDateTime(2026, 12, 18, 1, 2, 3, 0)))[6], "20261218010203");

  const TVURuRFDDadosZ nada = LerDadosZRFD("");
  // An empty text is a day without a reduction. It raises no error, and the records built from it
  // below carry zeros in the counters and in the grand total.
  EXPECT_FALSE(nada.Existe);
  TVURuRFDE01 e01 = E01(nada);
  const auto f01 = CamposRFD(RegistroE01(kId, e01));
  EXPECT_EQ(f01[11], "000000");
  EXPECT_EQ(f01[12], "000000");
  EXPECT_EQ(CamposRFD(RegistroE02(kId, E02(nada)))[10], std::string(18, '0'));
  // A basic-software date of 0 is blanks; an ECF number that is not one is 1.
  e01.DataHoraSwBasico = 0;
  e01.NumECF = "A1";
  const auto g01 = CamposRFD(RegistroE01(kId, e01));
  EXPECT_EQ(g01[7], std::string(14, ' '));
  EXPECT_EQ(g01[8], "001");
}

TEST(RFDFormato, TheOtherDocumentsCounters) {
  struct Caso {
    const char* tipo;
    const char *grg, *cdc, *crz;
  };
  // E16() sets GRG 7, CDC 3 and CRZ 45 every time, so a zero here means the type suppressed the
  // counter. RG keeps the first, CC the second, RZ the third and LX none; lower case selects the
  // same way.
  const Caso casos[] = {{"RG", "000007", "0000", "000000"},
                        {"cc", "000000", "0003", "000000"},
                        {"RZ", "000000", "0000", "000045"},
                        {"LX", "000000", "0000", "000000"}};
  for (const Caso& c : casos) {
    TVURuRFDE16 e = E16();
    e.Tipo = c.tipo;
    const auto f = CamposRFD(RegistroDetalheRFD("E16", kId, CorpoE16(e), Integridade()));
    EXPECT_EQ(f[4], c.grg) << c.tipo;
    EXPECT_EQ(f[5], c.cdc) << c.tipo;
    EXPECT_EQ(f[6], c.crz) << c.tipo;
    EXPECT_EQ(f[7], UpperCase(c.tipo)) << c.tipo;
  }
  EXPECT_EQ(ContadorRFD(" 000123 "), 123);
  // A text that is not wholly digits counts as 0, so "12a" does not become 12.
  EXPECT_EQ(ContadorRFD("12a"), 0);
  EXPECT_EQ(ContadorRFD(""), 0);
}

class TabelaRFDID : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta = fs::temp_directory_path() / ("quorvi-rfdid-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process number may have left, since the tests rely
    // on the table not being there at first.
    fs::remove_all(pasta);
    fs::create_directories(pasta);
    // Only the path is set; creating the file is part of what the tests check.
    arquivo = (pasta / "rfdid.ini").string();
  }
  void TearDown() override { fs::remove_all(pasta); }
  fs::path pasta;
  std::string arquivo;
};

// The model keys in the order the file lists them, expanded from its ranges.
std::vector<std::string> ChavesModelos() {
  // The order is the file's own and not alphabetical: DT comes before DA. Changing it makes the
  // key comparison fail.
  const char* faixas =
      "AO1, AS1, AS2, BE1-BE9, BEA-BEJ, BT1, CH1-CH3, CO1, CO2, DR1-DR5, DT1-DT8, DA1, DA2, DS1, DI1, EA1-EA6, "
      "EL1-EL9, ELA-ELD, EP1-EP5, GE1, IB1-IB6, IC1, IO1, IP1-IP9, IPA-IPC, ME1-ME3, NC1-NC6, PR1-PR4, QL1, "
      "QT1-QT3, RB1, RR1, SC1-SC6, SD1-SD3, SG1-SG9, SGA-SGH, SW1-SW9, SWA-SWF, TR1, UG1, UG2, UN1-UN6, UR1-UR7, "
      "YA1, YA2, ZT1-ZT9, ZTA-ZTD, ZP1, ZP2";
  std::vector<std::string> r;
  std::istringstream s(faixas);
  std::string item;
  while (std::getline(s, item, ',')) {
    item = Trim(item);
    // A seven-character item such as "BE1-BE9" is a range whose last character is at index 6; a
    // three-character item is a range of one.
    const char ultimo = item.size() == 7 ? item[6] : item[2];
    // The loop steps through character codes, so a range must stay within digits or within
    // letters. That is why BE1-BE9 and BEA-BEJ are separate: codes between "9" and "A" are not key
    // characters.
    for (char c = item[2]; c <= ultimo; ++c) r.push_back(item.substr(0, 2) + c);
  }
  return r;
}

TEST_F(TabelaRFDID, WrittenWhenMissingWithItsKeysInOrderAndNeverRewritten) {
  // Without a table name the look-up finds nothing and creates no file.
  EXPECT_EQ(AchaRFDID("BE9", ""), "");  // no table file name
  EXPECT_FALSE(fs::exists(arquivo));
  CriaTabelaRFDID(arquivo);
  const std::string texto = Ler(arquivo);
  const std::vector<std::string> linhas = Linhas(texto);
  // The heading, 40 brands, a blank line, the second heading and 183 models. This fixes the
  // indexes below: brands from 1, the blank line at 41 and models from 43.
  ASSERT_EQ(linhas.size(), 1u + 40 + 1 + 1 + 183);
  EXPECT_EQ(linhas[0], "[Marcas]");
  EXPECT_EQ(linhas[1], "AO=AOKI");
  EXPECT_EQ(linhas[7], "DR=DARUMA AUTOMACAO");
  EXPECT_EQ(linhas[21], "NC=NCR");
  EXPECT_EQ(linhas[40], "ZP=ZPM");
  EXPECT_EQ(linhas[41], "");
  EXPECT_EQ(linhas[42], "[Modelos]");
  const std::vector<std::string> chaves = ChavesModelos();
  ASSERT_EQ(chaves.size(), 183u);
  for (std::size_t i = 0; i < chaves.size(); ++i)
    EXPECT_EQ(linhas[43 + i].substr(0, linhas[43 + i].find('=')), chaves[i]) << i;
  EXPECT_EQ(texto.substr(texto.size() - 2), "\r\n");
  EXPECT_NE(texto.find("\r\nBEJ=MP-4000 TH FI\r\n"), std::string::npos);
  // A model key without a designation is still listed, which gives the station a place to fill in.
  EXPECT_NE(texto.find("\r\nBE2=\r\n"), std::string::npos);

  struct Caso {
    const char *id, *achado;
  };
  // The first two characters choose the brand and the first three the model; anything after them
  // is ignored, as in "BE9X". Blanks around the identifier are dropped. An unknown brand gives an
  // empty text, while an unknown or empty model still gives the brand.
  const Caso casos[] = {
      {"BE", "BEMATECH"},
      {"BE9", "BEMATECH | MP-40 FI II R ECF-IF"},
      {" BE9 ", "BEMATECH | MP-40 FI II R ECF-IF"},
      {"BE9X", "BEMATECH | MP-40 FI II R ECF-IF"},
      {"BE2", "BEMATECH"},  // a model key without a designation
      {"ZT1", "ZANTHUS | 1e"},
      {"PE1", "PERTO"},  // a brand without models
      {"XX", ""},
      {"B", ""},
      {"", ""},
  };
  for (const Caso& c : casos) EXPECT_EQ(AchaRFDID(c.id, arquivo), c.achado) << c.id;

  // The station edits its table: the edit is read and the file is kept as it is.
  std::string editado = texto;
  // The six characters replaced are "BE2=" and its CR LF, so the new text has to bring its own
  // line break.
  editado.replace(editado.find("BE2=\r\n"), 6, "BE2=MP-25 FI\r\n");
  {
    std::ofstream f(arquivo, std::ios::binary | std::ios::trunc);
    f << editado;
  }
  EXPECT_EQ(AchaRFDID("BE2", arquivo), "BEMATECH | MP-25 FI");
  // Creating the table over an existing file must do nothing, otherwise the station's changes
  // would be lost.
  CriaTabelaRFDID(arquivo);
  EXPECT_EQ(Ler(arquivo), editado);
}

TEST_F(TabelaRFDID, ALookUpCreatesAMissingTable) {
  // The look-up itself writes the missing table and then answers from it, so no earlier call to
  // CriaTabelaRFDID is needed.
  EXPECT_EQ(AchaRFDID("EP5", arquivo), "EPSON | TM-T88 FBII");
  EXPECT_TRUE(fs::exists(arquivo));
  // Nothing is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(pasta), fs::directory_iterator()), 1);
}

}  // namespace
