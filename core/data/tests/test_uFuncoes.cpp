// The general helpers: text layout, tax numbers, rounding, arrays, the code and
// description look-up, the digit mask, forms and files.
#include <gtest/gtest.h>

#include <QDate>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uFuncoes.h"
#include "uMemDataSet.h"

namespace {

// Checks the general helpers by feeding them short inputs and comparing exact results. Most tests
// call pure functions, while the file test works inside a temporary folder. Where a helper would
// show a dialog, a GravadorMensagens object takes the question or message, so the test can supply
// answers and read back the texts. The two form classes let the window test count constructions
// and provoke a failing constructor. FuncoesBanco adds a test database set as the main connection,
// which the look-up and copy tests use without naming it.
TEST(uFuncoes, AlinhaTexto) {
  struct {
    const char *texto, *codigo;
    int largura;
    const char *preenche, *esperado;
  } casos[] = {
      {"123", "D", 6, "0", "000123"},   {"ABCDEFG", "E", 5, " ", "ABCDE"},
      {"AB", "C", 5, "*-", "*AB**"},    {"AB", "E", 4, ".", "AB.."},
      {"AB", "X", 5, "*", "AB"},        {"ABCDEFG", "D", 3, "0", "ABC"},
      {"AB", "D", 4, "", "  AB"},       {"AB", "E", 0, "*", ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(AlinhaTexto(c.texto, c.codigo, c.largura, c.preenche), c.esperado)
        << c.texto << " " << c.codigo;
  // Only the first character of the string is repeated, and a zero or negative count gives an
  // empty text.
  EXPECT_EQ(RepeteCaractere("=-", 3), "===");
  EXPECT_EQ(RepeteCaractere("=", 0), "");
  EXPECT_EQ(RepeteCaractere("=", -2), "");
}

TEST(uFuncoes, QuebraTextoColunasWritesEveryCharacterFramed) {
  // 21 letters in columns of 10 make three lines. The frame texts stand on the first line only,
  // later lines get blanks of the same width, and the last letter is padded so that the lines stay
  // equally long.
  EXPECT_EQ(QuebraTextoColunas("ABCDEFGHIJKLMNOPQRSTU", 10, "> ", " <"),
            "> ABCDEFGHIJ <\r\n  KLMNOPQRST  \r\n  U           ");
  EXPECT_EQ(QuebraTextoColunas("ABC", 5, "[", "]"), "[ABC  ]");
  // A length that is an exact multiple of the width must not add an empty line at the end.
  EXPECT_EQ(QuebraTextoColunas("ABCDEFGHIJ", 5, "", ""), "ABCDE\r\nFGHIJ");
}

TEST(uFuncoes, SeparaEJuntaTextos) {
  // Pieces are trimmed and blank ones dropped, so neither the gap between two commas nor the
  // trailing comma yields an entry.
  EXPECT_EQ(SeparaTexto(" um , ,dois,", u','), (QStringList{"um", "dois"}));
  EXPECT_EQ(SeparaTexto("sozinho", u','), QStringList{"sozinho"});
  EXPECT_EQ(SeparaTexto("   ", u','), QStringList{});
  // With the flag true the pieces are joined by CR LF and the given separator is ignored.
  EXPECT_EQ(JuntaTextos({"a", "b"}, true, ";"), "a\r\nb");
  EXPECT_EQ(JuntaTextos({" a", "b "}, false, ", "), "a, b");
  EXPECT_EQ(JuntaInteiros({1, 22, 333}, ","), "1,22,333");
  EXPECT_EQ(JuntaInteiros({}, ","), "");
  EXPECT_TRUE(TextoVazio(" \t "));
  EXPECT_FALSE(TextoVazio(" x "));
  // A point groups thousands and one comma marks the decimals; a second comma makes the text no
  // number.
  EXPECT_TRUE(TextoEhNumero("1.234,5"));
  EXPECT_FALSE(TextoEhNumero("1,2,3"));
  EXPECT_EQ(ApenasDigitos("11.444.777/0001-61"), "11444777000161");
  EXPECT_EQ(FiltraDigitos("a1b2"), "12");
}

TEST(uFuncoes, DescreveCaracteresAndTimes) {
  // The control character, the quotes and the backtick come out as # plus their decimal code, and
  // each item is followed by a blank, including the last.
  EXPECT_EQ(DescreveCaracteres("A\r\"b'`~"), "A #13 #34 b #39 #96 ~ ");
  EXPECT_EQ(DescreveCaracteres(""), "");
  // 3725 seconds are 62 * 60 + 5. Minutes do not roll over into hours, and they grow past two
  // digits when needed.
  EXPECT_EQ(SegundosParaMinutos(3725), "62:05");
  EXPECT_EQ(SegundosParaMinutos(59), "00:59");
  EXPECT_EQ(SegundosParaMinutos(6000000), "100000:00");
  EXPECT_EQ(HoraParaMinutos("01:30"), 90);
  EXPECT_EQ(HoraParaMinutos("23:59"), 1439);
  // A part that is not a number, or is missing, raises an error instead of counting as zero.
  EXPECT_THROW(HoraParaMinutos("ab:30"), Exception);
  EXPECT_THROW(HoraParaMinutos("10:"), Exception);
}

TEST(uFuncoes, ArredondaValorHalfAwayFromZeroOnTheTypedDigits) {
  // 2.675 and 1.005 have no exact binary form and are stored slightly below the typed value, so
  // rounding the stored number would give 2.67 and 1.00. The expected results follow the decimal
  // digits, with halves going away from zero on both signs.
  struct {
    int casas;
    double valor, esperado;
  } casos[] = {{2, 2.675, 2.68}, {2, -2.675, -2.68}, {2, 1.005, 1.01}, {2, 1.004, 1.0},
               {0, 2.5, 3},      {0, -2.5, -3},      {3, 0.0005, 0.001}, {2, 0, 0}};
  for (const auto& c : casos)
    EXPECT_DOUBLE_EQ(ArredondaValor(c.casas, c.valor), c.esperado) << c.valor;
}

TEST(uFuncoes, ValidaCPFECNPJ) {
  // First check digit: weights 10 down to 2 give 162, which leaves 8 modulo 11, and 11 - 8 = 3.
  // With that 3 included, weights 11 down to 2 give 204, remainder 6, and 11 - 6 = 5.
  EXPECT_TRUE(ValidaCPF("111.444.777-35"));
  EXPECT_TRUE(ValidaCPF("11144477735"));
  EXPECT_FALSE(ValidaCPF("111.444.777-36"));
  // All zeros satisfy the check digit arithmetic, so this number has to be refused by a rule of
  // its own.
  EXPECT_FALSE(ValidaCPF("00000000000"));
  EXPECT_FALSE(ValidaCPF("1114447773"));
  EXPECT_TRUE(ValidaCNPJ("11.444.777/0001-61"));
  EXPECT_TRUE(ValidaCNPJ("11444777000161"));
  EXPECT_FALSE(ValidaCNPJ("11.444.777/0001-62"));
  EXPECT_FALSE(ValidaCNPJ("11.444.777/0001-6"));
}

TEST(uFuncoes, Arrays) {
  EXPECT_EQ(ListaTextos({"a", "b"}), (QStringList{"a", "b"}));
  const QList<int> n = ListaInteiros({3, 1, 2});
  EXPECT_EQ(CopiaInteiros(n), n);
  EXPECT_TRUE(ContemInteiro(2, n));
  EXPECT_FALSE(ContemInteiro(4, n));
  EXPECT_TRUE(InteiroNoArray(1, {5, 1}));
  EXPECT_FALSE(InteiroNoArray(2, {}));
  const QVariantList v = ListaVariants({1, true, 2.5, QStringLiteral("x")});
  ASSERT_EQ(v.size(), 4);
  // Each entry keeps its own type: true must stay a boolean and not become the integer 1.
  EXPECT_EQ(v[1].typeId(), QMetaType::Bool);
  EXPECT_EQ(v[2].typeId(), QMetaType::Double);
}

TEST(uFuncoes, AplicaMascaraDigitos) {
  EXPECT_EQ(AplicaMascaraDigitos("12345678", "99999-999"), "12345-678");
  // The input's own punctuation is dropped first. The hyphen of the mask is written only when a
  // digit follows it, so five digits end without one.
  EXPECT_EQ(AplicaMascaraDigitos("12.345", "99999-999"), "12345");
  EXPECT_EQ(AplicaMascaraDigitos("(11) 98765-4321", ""), "11987654321");
  EXPECT_EQ(AplicaMascaraDigitos("123", "(99) 9999"), "(12) 3");
}

TEST(uFuncoes, Arquivos) {
  QTemporaryDir pasta;
  const QString sub = pasta.path() + "/a/b/c";
  ForcaDiretorio(sub);
  EXPECT_TRUE(QFileInfo(sub).isDir());
  // A plain file stands where the next call needs a folder, so the path cannot be created.
  QFile(pasta.path() + "/a/arquivo").open(QIODevice::WriteOnly);
  EXPECT_THROW(ForcaDiretorio(pasta.path() + "/a/arquivo/x"), Exception);

  EXPECT_EQ(IncluiBarraFinal("CONF"), "CONF/");
  EXPECT_EQ(IncluiBarraFinal("CONF/"), "CONF/");
  EXPECT_EQ(IncluiBarraFinal("C:\\X\\"), "C:\\X\\");

  for (const char* n : {"IMP_CAIXA.xml", "IMP_BAR.xml", "OUTRO.xml"})
    QFile(pasta.path() + "/" + n).open(QIODevice::WriteOnly);
  // This folder matches the pattern below but must not be listed, since only files count.
  QDir().mkpath(pasta.path() + "/IMP_PASTA.xml");
  QStringList achados = ListaArquivos(pasta.path() + "/IMP_*.xml");
  achados.sort();
  EXPECT_EQ(achados, (QStringList{"IMP_BAR.xml", "IMP_CAIXA.xml"}));

  const QString nome = NomeComputador();
  EXPECT_EQ(nome, nome.toUpper());
  EXPECT_FALSE(nome.contains(u'.'));

  GravaLogServerSAT(pasta.path(), "ENVIO", "primeira");
  // The folder is given with a final slash here and without one above; both lines must land in the
  // same log.
  GravaLogServerSAT(pasta.path() + "/", "UMA TAG LONGA DEMAIS PARA 30 COLUNAS", "segunda");
  QFile log(pasta.path() + "/ServerSAT_" + QDate::currentDate().toString("ddMMyyyy") + ".log");
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QStringList linhas = QString::fromUtf8(log.readAll()).split("\r\n");
  // Two lines, each ended by CR LF, split into three parts, the last one empty.
  ASSERT_EQ(linhas.size(), 3);
  EXPECT_EQ(linhas[0].mid(19), "  ENVIO                         primeira");
  // The tag starts at column 21, after 19 characters of date and time and two blanks.
  EXPECT_EQ(linhas[1].mid(21, 30), "UMA TAG LONGA DEMAIS PARA 30 C");
  EXPECT_TRUE(QDateTime::fromString(linhas[0].left(19), "dd/MM/yyyy HH:mm:ss").isValid());
}

TEST(uFuncoes, PerguntaSimNaoAsksOnlyForAKnownDefault) {
  GravadorMensagens msgs;
  msgs.respostas = {true, false};
  EXPECT_TRUE(PerguntaSimNao("Continua?", "Atenção", 0));
  EXPECT_FALSE(PerguntaSimNao("Continua?", "Atenção", 1));
  // A default of 2 is unknown: the answer is false and no question is recorded, hence two messages
  // for three calls.
  EXPECT_FALSE(PerguntaSimNao("Continua?", "Atenção", 2));
  ASSERT_EQ(msgs.mensagens.size(), 2u);
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Pergunta);
  EXPECT_EQ(msgs.mensagens[0].padrao, BotaoPadrao::Sim);
  EXPECT_EQ(msgs.mensagens[1].padrao, BotaoPadrao::Nao);
}

class FormUnico : public QDialog {
 public:
  FormUnico() { ++criados; }
  // The count is static and not reset, so the test below relies on being the one place that
  // creates this form.
  static inline int criados = 0;
};
class FormQueFalha : public QDialog {
 public:
  FormQueFalha() { throw Exception("sem impressora"); }
};

TEST(uFuncoes, AbreFormUnicoReusesTheOpenWindow) {
  GravadorMensagens msgs;
  FormUnico* f = nullptr;
  AbreFormUnico(f, "frmUnico");
  ASSERT_NE(f, nullptr);
  f->show();
  FormUnico* g = nullptr;
  AbreFormUnico(g, "frmUnico");
  EXPECT_EQ(g, f);
  EXPECT_EQ(FormUnico::criados, 1);
  EXPECT_EQ(LocalizaForm<FormUnico>("outro"), nullptr);
  delete f;
  // A deleted window must no longer be found, or the next opening would return a dangling pointer.
  EXPECT_EQ(LocalizaForm<FormUnico>("frmUnico"), nullptr);

  FormQueFalha* h = nullptr;
  // The constructor's own exception is recorded as a message, and the caller receives EAbort in
  // its place.
  EXPECT_THROW(AbreFormUnico(h, "frmFalha"), EAbort);
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"ERROR: Exception - sem impressora"});
}

class FuncoesBanco : public ::testing::Test {
 protected:
  void SetUp() override {
    db = tdb.Open(QStringLiteral("conexao_funcoes"));
    DefineConexaoPrincipal(db);
    tdb.Exec("insert into unidades (uni_001, emp_001, uni_002, uni_003) values"
             " (1, 1, 'Quilo', 'KG'), (2, 1, 'Litro', 'LT');");
  }
  void TearDown() override {
    // The main connection and db both hold copies of the handle. They are released before
    // removeDatabase, because Qt expects no copy in use at that point.
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_funcoes"));
  }
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
};

TEST_F(FuncoesBanco, PreencheDescricaoCodigo) {
  QLineEdit ed;
  QLabel lb("antes");
  const QString sql = "select uni_002 from unidades where emp_001 = 1 and uni_001 = %d";
  // Starts at a value no step expects, so the checks prove that the call wrote it.
  int codigo = -1;
  ed.setText(" 2 ");
  PreencheDescricaoCodigo(codigo, &ed, &lb, sql, "Unidade", true);
  EXPECT_EQ(codigo, 2);
  EXPECT_EQ(lb.text(), "Litro");

  ed.setText("9");
  PreencheDescricaoCodigo(codigo, &ed, &lb, sql, "Unidade", true);
  EXPECT_EQ(codigo, 0);
  EXPECT_EQ(lb.text(), "");
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Unidade não encontrada(o)!"});

  ed.setText("1 or true");  // not a number: code 0, nothing pasted
  lb.setText("x");
  PreencheDescricaoCodigo(codigo, &ed, &lb, sql, "Unidade", false);
  EXPECT_EQ(codigo, 0);
  EXPECT_EQ(lb.text(), "");

  ed.setText("  ");
  codigo = 5;
  PreencheDescricaoCodigo(codigo, &ed, &lb, sql, "Unidade", true);
  EXPECT_EQ(codigo, 0);
}

TEST_F(FuncoesBanco, CopiaRegistrosDataSet) {
  TQuery q;
  AbreSQL(q, "select uni_001 as \"CODIGO\", uni_002 as nome, uni_003 from unidades order by 1");
  // Column names match without regard to case, and uni_003, which has no column here, is passed
  // over.
  TMemDataSet destino({CampoReal("codigo"), CampoTexto("NOME", 20)});
  destino.SetValue(destino.Append(), "NOME", "velho");
  CopiaRegistrosDataSet(q, destino);
  // The row "velho" is replaced and not kept, so the count is 2 and not 3.
  ASSERT_EQ(destino.RecordCount(), 2);
  EXPECT_EQ(destino.Value(1, "NOME").toString(), "Litro");
  EXPECT_DOUBLE_EQ(destino.Value(1, "codigo").toDouble(), 2);
  EXPECT_TRUE(q.Eof());
}

}  // namespace
