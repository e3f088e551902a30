// The data helpers against a real PostgreSQL database built from the migrations.
#include <gtest/gtest.h>

#include <QDate>
#include <QSqlQuery>

#include <functional>

#include "Funcao_DB.h"
#include "uConexaoBanco.h"
#include "uConsultaSQL.h"
#include "uQueryCadastro.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uMemDataSet.h"

namespace {

// Runs the query, look-up, numbering and copy helpers against a small client table that SetUp
// creates again for each test. SetUp also makes its connection the main one, which is how helpers
// called without a connection reach the database; TearDown takes it away again. Most tests follow
// one path: call a helper, check its return value and what it wrote into the caller's variable,
// then check the message boxes, log entries or table rows it left. The number formatting test
// needs no database and stands outside the fixture.
class FuncaoDB : public ::testing::Test {
 protected:
  void SetUp() override {
    db = tdb.Open(QStringLiteral("conexao_fdb"));
    DefineConexaoPrincipal(db);
    // Codes 1 and 2 belong to emp_001 1 and code 7 to emp_001 2, so a search limited by emp_001
    // answers differently from one over the whole table. Bruno's null limite and nascimento serve
    // the null cases. Expected counts, sums and next codes below depend on these rows.
    tdb.Exec(
        "create table cliente (cli_001 integer, emp_001 integer, cli_002 varchar(60), "
        "limite numeric(12,2), ativo boolean, nascimento timestamp);"
        "insert into cliente values (1, 1, 'Ana', 150.25, true, '2001-02-03 04:05:06'),"
        " (2, 1, 'Bruno', null, false, null), (7, 2, 'Carla', 10, true, null);");
  }
  void TearDown() override { DefineConexaoPrincipal(QSqlDatabase()); }

  // Declared before db because C++ destroys members in reverse order: the connection handle is
  // released before the database object behind it.
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
};

TEST_F(FuncaoDB, NumericColumnsAreDoublesAndRecordCountIsKnownAtOpen) {
  TQuery q;
  ASSERT_TRUE(AbreSQL(q, "select cli_001, limite, 1.5::numeric(10,2) as x from cliente "
                         "where emp_001 = :EMP order by cli_001",
                      {1}));
  EXPECT_EQ(q.RecordCount(), 2);
  EXPECT_EQ(q.FieldByName("LIMITE").Value().typeId(), QMetaType::Double);
  // The colons of the cast are not taken for a parameter, so the single value given still binds to
  // :EMP.
  EXPECT_EQ(q.FieldByName("x").Value().typeId(), QMetaType::Double);
  EXPECT_DOUBLE_EQ(q.FieldByName("limite").AsFloat(), 150.25);
  q.Next();
  EXPECT_TRUE(q.FieldByName("limite").IsNull());
  // A null reads as 0.0, so only IsNull tells it from a stored zero.
  EXPECT_DOUBLE_EQ(q.FieldByName("limite").AsFloat(), 0.0);
  q.Next();
  EXPECT_TRUE(q.Eof());

  // The same query object is opened again with other SQL. Finding no row is a false return, not an
  // exception, and the count of 2 from the first result must not linger.
  EXPECT_FALSE(AbreSQL(q, "select * from cliente where cli_001 = :ID", {99}));
  EXPECT_EQ(q.RecordCount(), 0);
  EXPECT_TRUE(q.Eof());
}

// Money read from the server's own text: up to four decimals exactly, past that
// to the cent once (half away from zero), never through a double; what is no
// amount is refused rather than read as zero.
TEST_F(FuncaoDB, MoneyColumnsAreReadFromTheirTextWithoutADouble) {
  const struct {
    const char* expressao;
    // The amount in ten-thousandths: 150.25 is 1502500.
    std::int64_t raw;
  } casos[] = {
      {"150.25::numeric(12,2)", 1502500},
      {"10::numeric", 100000},
      {"-0.0001::numeric(10,4)", -1},
      {"12.3456::numeric(12,4)", 123456},
      {"2.675::numeric(10,3)", 26750},
      {"0.347 * 39.90", 138500},            // 13.84530: five decimals, to the cent
      {"1.215 * 12.99", 157800},            // 15.78285
      {"-1.005 * 1.00", -10100},            // a half goes away from zero
      {"0.004999 * 1", 0},
      {"10 / 3.0", 33300},                  // a quotient's twenty decimals
      {"99999999999999.9999::numeric", 999999999999999999LL},
      {"0::numeric", 0},
  };
  for (const auto& c : casos) {
    TQuery q;
    // The cast to text matters: the numeric column limite read without it arrives as a double,
    // which AsCurrency refuses below. The value 0.004999 shows why rounding happens once: straight
    // to the cent it is 0.00, but by way of four decimals it would become 0.0050 and then 0.01.
    ASSERT_TRUE(AbreSQL(q, QStringLiteral("select (%1)::text as v").arg(c.expressao)));
    EXPECT_EQ(q.Fields(0).AsCurrency().raw, c.raw) << c.expressao;
  }

  TQuery q;
  ASSERT_TRUE(AbreSQL(q, "select limite::text, cli_001 from cliente order by cli_001"));
  EXPECT_EQ(q.Fields(0).AsCurrency(), Currency::FromRaw(1502500));
  EXPECT_EQ(q.Fields(1).AsCurrency(), Currency::FromRaw(10000));  // an integer column is exact too
  q.Next();
  EXPECT_EQ(q.Fields(0).AsCurrency(), Currency());  // null, as the other readers

  // Each of these must throw: not a number, a column delivered as a double, an exponent, a leading
  // blank, a decimal comma, and an amount whose count of ten-thousandths, about 10 to the 22nd,
  // exceeds 64 bits.
  for (const char* ilegivel : {"'NaN'::numeric::text", "limite", "'1e3'", "' 1.00'", "'1,00'",
                               "'999999999999999999'::numeric::text"}) {
    TQuery r;
    ASSERT_TRUE(AbreSQL(r, QStringLiteral("select %1 from cliente where cli_001 = 1").arg(ilegivel)));
    EXPECT_THROW(r.Fields(0).AsCurrency(), Exception) << ilegivel;
  }
}

TEST_F(FuncaoDB, CastsAreNoParametersAndARepeatedNameIsOneParameter) {
  TQuery q;
  // The scanner has to tell three uses of the colon apart: a parameter, the double colon of a
  // cast, and plain text inside quotes such as '10:30' or ':nao'. Names match without regard to
  // case, and the first spelling, VAL, is the one kept.
  q.SetSQL(
      "select :VAL::integer + 1 as a, cast(:val as text) || '::x :nao' as b, "
      "'10:30'::time as c, :VAL::text as d");
  ASSERT_EQ(q.ParamCount(), 1);
  EXPECT_EQ(q.Params(0).Name, "VAL");
  // Set once, the value fills all three places: 41 + 1 gives 42 in a, and b and d both carry the
  // text 41.
  q.ParamByName("val").Value = 41;
  q.Open();
  EXPECT_EQ(q.FieldByName("a").AsInteger(), 42);
  EXPECT_EQ(q.FieldByName("b").AsString(), "41::x :nao");
  EXPECT_EQ(q.FieldByName("d").AsString(), "41");

  // Parameters are numbered by first appearance; later ones keep their place.
  q.SetSQL("select :B as b, :A as a, :B || :A as ba");
  ASSERT_EQ(q.ParamCount(), 2);
  EXPECT_EQ(q.Params(0).Name, "B");
  EXPECT_EQ(q.Params(1).Name, "A");
}

TEST_F(FuncaoDB, ValuesTravelAsParametersNeverAsSql) {
  // Pasted into the statement, the quote would end the literal and the rest would run as SQL.
  // Bound as a value it is stored as it stands, and the search below finds it by the same text.
  const QString hostil = "x'); drop table cliente; --";
  ASSERT_EQ(ExecutaSQLParametros("insert into cliente (cli_001, emp_001, cli_002) values (:ID, "
                                 ":EMP, :NOME)",
                                 QVariantList{10, 1, hostil}),
            1);
  QString nome;
  ASSERT_TRUE(BuscaString(nome, "select cli_002 from cliente where cli_002 = :N", {}, false,
                          {hostil}));
  EXPECT_EQ(nome, hostil);
}

TEST_F(FuncaoDB, LookUps) {
  GravadorMensagens msgs;
  QString s = "antes";
  EXPECT_TRUE(BuscaString(s, "select cli_002 from cliente where cli_001 = 1"));
  EXPECT_EQ(s, "Ana");
  s = "antes";
  // With no row the string is emptied, not left at its old value. The label and the true flag
  // produce the warning checked at the end of this test.
  EXPECT_FALSE(BuscaString(s, "select cli_002 from cliente where cli_001 = 99", "Cliente", true));
  EXPECT_EQ(s, "");

  int i = 5;
  // Unlike the string, a number keeps its earlier value when no row is found, so a caller can
  // preset a default.
  EXPECT_FALSE(BuscaInteiro(i, "select cli_001 from cliente where false"));
  EXPECT_EQ(i, 5);
  EXPECT_TRUE(BuscaInteiro(i, "select max(cli_001) from cliente"));
  EXPECT_EQ(i, 7);

  double f = -1;
  EXPECT_FALSE(BuscaFloat(f, "select limite from cliente where false"));
  EXPECT_EQ(f, -1);
  // The sum skips Bruno's null: 150.25 + 10 = 160.25.
  EXPECT_TRUE(BuscaFloat(f, "select sum(limite) from cliente"));
  EXPECT_DOUBLE_EQ(f, 160.25);

  bool b = true;
  EXPECT_TRUE(BuscaBoolean(b, "select ativo from cliente where cli_001 = 2"));
  EXPECT_FALSE(b);
  EXPECT_FALSE(BuscaBoolean(b, "select ativo from cliente where false", "Ativo", false));
  EXPECT_FALSE(b);

  QVariant v = 3;
  // A variant is reset to invalid when no row is found, so the earlier 3 does not survive.
  EXPECT_FALSE(BuscaVariant(v, "select nascimento from cliente where false"));
  EXPECT_FALSE(v.isValid());
  EXPECT_TRUE(BuscaVariant(v, "select nascimento from cliente where cli_001 = 1"));
  EXPECT_EQ(v.toDateTime(), QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));

  // Only the warned look-up showed a box.
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "Cliente não encontrada(o)!");
  EXPECT_EQ(msgs.mensagens[0].titulo, "Atenção");
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Aviso);
}

TEST_F(FuncaoDB, ProximoCodigo) {
  // The highest code under emp_001 1 is 2, so the first number is 3. No row is inserted before the
  // next call, yet that one gives 4: numbers handed out are remembered apart from the table.
  EXPECT_EQ(ProximoCodigo("cliente", "cli_001", 1, "emp_001", ""), 3);
  // Every call hands out its own number; a blank condition is no condition.
  EXPECT_EQ(ProximoCodigo("cliente", "cli_001", 1, "emp_001", "   "), 4);
  // Each emp_001 counts on its own: 7 is followed by 8, and one without rows starts at 1.
  EXPECT_EQ(ProximoCodigo("cliente", "cli_001", 2, "emp_001"), 8);
  EXPECT_EQ(ProximoCodigo("cliente", "cli_001", 3, "emp_001"), 1);
  // A condition has its own count too. Among active rows of emp_001 1 the highest code is 1,
  // giving 2, although 3 and 4 were already handed out without a condition.
  EXPECT_EQ(ProximoCodigo("cliente", "cli_001", 1, "emp_001", "ativo"), 2);
  // A row written with its own number meanwhile is never repeated.
  tdb.Exec("insert into cliente values (10, 1, 'Dora', 0, true, null)");
  // The last number given was 4, but the table now holds 10, so the count moves on to 11.
  EXPECT_EQ(ProximoCodigo("cliente", "cli_001", 1, "emp_001"), 11);
}

TEST_F(FuncaoDB, ExisteRegistro) {
  EXPECT_EQ(SQLExisteRegistro("cliente", {"cli_002"}, ""),
            " SELECT COUNT(1) AS CONTADOR \n FROM cliente\n WHERE cli_002 = :cli_002");
  // Placeholders take the names of their columns. The extra condition is appended unchanged, so it
  // must bring its own AND.
  EXPECT_EQ(SQLExisteRegistro("cliente", {"cli_002", "emp_001"}, " AND cli_001 <> 1"),
            " SELECT COUNT(1) AS CONTADOR \n FROM cliente\n WHERE cli_002 = :cli_002\n"
            "   AND emp_001 = :emp_001\n AND cli_001 <> 1");
  EXPECT_TRUE(ExisteRegistro(db, "cliente", {"cli_002"}, {"Ana"}));
  EXPECT_FALSE(ExisteRegistro(db, "cliente", {"cli_002", "emp_001"}, {"Ana", 2}));
  // Leaving out the record's own code lets an edit look for duplicates without finding itself:
  // without code 1 no other Ana remains, while leaving out code 2 still finds her.
  EXPECT_FALSE(ExisteRegistro(db, "cliente", {"cli_002"}, {"Ana"}, " AND cli_001 <> 1"));
  EXPECT_TRUE(ExisteRegistro(db, "cliente", {"cli_002"}, {"Ana"}, " AND cli_001 <> 2"));
}

TEST_F(FuncaoDB, ExecutaSQLParametrosLogsTheParametersShowsTheErrorAndRethrows) {
  GravadorMensagens msgs;
  QStringList log;
  // The previous log function is returned and kept, because the new one refers to the local list
  // and must be replaced before that list goes out of scope.
  const TRegistroBanco antes = DefineRegistroBanco([&](const QString& t) { log << t; });
  EXPECT_EQ(ExecutaSQLParametros("update cliente set limite = :VAL where emp_001 = :EMP",
                                 QVariantList{2.5, 1}),
            2);
  EXPECT_EQ(ExecutaSQLParametros("delete from cliente where cli_001 = :ID", QVariant(7)), 1);
  EXPECT_TRUE(msgs.mensagens.empty());

  try {
    ExecutaSQLParametros("update cliente set cli_001 = :EMP / 0 where cli_001 = :VEN",
                         QVariantList{3, 1});
    FAIL() << "no error";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(QString::fromStdString(e.what()).indexOf("division by zero"), -1);
    EXPECT_EQ(e.Parametros(), "EMP : 3\r\nVEN : 1\r\n");
  }
  DefineRegistroBanco(antes);
  // The cashier sees what failed; the values (a key, a register, an amount)
  // go to the log with the statement.
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].titulo, "Erro Executando SQL");
  EXPECT_EQ(msgs.mensagens[0].texto,
            "ERROR:  division by zero\r\n\r\nOs valores da instrução foram gravados no registro do programa"
            " (pasta Log).");
  EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Erro);
  // Only the failure is logged; the two statements that succeeded before it left no entry.
  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(log[0].contains("update cliente set cli_001 = :EMP / 0 where cli_001 = :VEN")) << log[0].toStdString();
  EXPECT_TRUE(log[0].contains("EMP : 3; VEN : 1")) << log[0].toStdString();
}

TEST_F(FuncaoDB, StatementsOutsideAGuardCommitAtOnce) {
  EXPECT_EQ(ExecutaSQL("update cliente set cli_002 = 'Ana Maria' where cli_001 = 1"), 1);
  // Another session sees it: nothing waits for a commit.
  QSqlDatabase outra = tdb.Open(QStringLiteral("conexao_fdb_outra"));
  // The check needs a second session, since the writing connection would see its own change even
  // if it were uncommitted.
  QSqlQuery q(outra);
  ASSERT_TRUE(q.exec("select cli_002 from cliente where cli_001 = 1") && q.next());
  EXPECT_EQ(q.value(0).toString(), "Ana Maria");
}

TEST_F(FuncaoDB, DataHoraServidorHasNoFractionAndIsTheServersTime) {
  QDateTime agora = DataHoraServidor(db);
  EXPECT_EQ(agora.time().msec(), 0);
  QString texto;
  ASSERT_TRUE(BuscaString(texto, "select to_char(now(), 'YYYY-MM-DD HH24:MI')"));
  // The text has no seconds, so the two may lie up to a minute apart: 12:00:59 against 12:00
  // differs by 59 seconds.
  EXPECT_LE(std::abs(agora.secsTo(QDateTime::fromString(texto, "yyyy-MM-dd HH:mm"))), 60);
}

TEST_F(FuncaoDB, InsereRegistrosDataSetCopiesEveryRowOrNone) {
  GravadorMensagens msgs;
  TMemDataSet ds({CampoReal("cli_001"), CampoReal("emp_001"), CampoTexto("cli_002", 60)});
  // An empty data set copies nothing and returns false, with no message box.
  EXPECT_FALSE(InsereRegistrosDataSet(ds, "cliente"));

  for (int i = 0; i < 3; ++i) {
    int r = ds.Append();
    ds.SetValue(r, "cli_001", 20 + i);
    ds.SetValue(r, "emp_001", 5);
    ds.SetValue(r, "cli_002", QString("Nome %1").arg(i));
  }
  EXPECT_TRUE(InsereRegistrosDataSet(ds, "cliente"));
  int n = 0;
  ASSERT_TRUE(BuscaInteiro(n, "select count(*) from cliente where emp_001 = 5"));
  EXPECT_EQ(n, 3);
  EXPECT_TRUE(msgs.mensagens.empty());

  // The third row breaks a rule of the table: nothing of this copy stays.
  tdb.Exec("alter table cliente add constraint unico unique (cli_001)");
  TMemDataSet outro(ds.Fields());
  // Codes 30 and 31 are acceptable and come first; 20 exists from the first copy and fails last.
  // The count of zero afterwards therefore proves that rows already inserted were undone.
  for (int id : {30, 31, 20}) {
    int r = outro.Append();
    outro.SetValue(r, "cli_001", id);
    outro.SetValue(r, "emp_001", 6);
  }
  EXPECT_THROW(InsereRegistrosDataSet(outro, "cliente"), EDatabaseError);
  ASSERT_TRUE(BuscaInteiro(n, "select count(*) from cliente where emp_001 = 6"));
  EXPECT_EQ(n, 0);
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].titulo, "Erro Executando SQL");
  EXPECT_FALSE(msgs.mensagens[0].texto.contains("par0 : 20")) << msgs.mensagens[0].texto.toStdString();
}

TEST(FloatParaSQL, PointDecimalWithoutSeparatorsWhateverTheLocale) {
  QLocale antes;
  // This locale writes 1.234,5, which SQL cannot read as a number. The default locale is shared by
  // the whole process, so the test puts the old one back at its end.
  QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
  EXPECT_EQ(FloatParaSQL(1234.5), "1234.5");
  EXPECT_EQ(FloatParaSQL(-0.25), "-0.25");
  EXPECT_EQ(FloatParaSQL(1000000), "1000000");
  // The double sum is really 0.30000000000000004; the text must not show that tail.
  EXPECT_EQ(FloatParaSQL(0.1 + 0.2), "0.3");
  QLocale::setDefault(antes);
}

}  // namespace

namespace {

// A list, an edit form's data set and a plain query that fail on the same
// statement list its parameters alike: the SQL's own, in order, in the station's
// format, and nothing the statement does not use. The list's casts stay casts.
TEST_F(FuncaoDB, EveryDataSetBindsAndListsItsParametersTheSameWay) {
  const QString sql = "select cli_001 from cliente where nascimento = :QUANDO and limite > :valor::numeric "
                      "and cli_002 = :nome and nao_existe = 1";
  // The keys differ in case from the names in the SQL, and a QVariantMap sorts them with VALOR
  // first. The expected listing can therefore come only from the statement's own order and
  // spelling.
  const QVariantMap valores = {{"nome", "Ana"}, {"quando", QDate(2021, 3, 10)}, {"VALOR", 12.5}, {"sobra", 1}};
  const QString esperado = "QUANDO : 10/03/2021\r\nvalor : 12,5\r\nnome : Ana\r\n";

  // The listing of the error a data set's open raises.
  auto listagem = [](const std::function<void()>& abre) -> QString {
    try {
      abre();
    } catch (const EDatabaseError& e) {
      return e.Parametros();
    }
    // If the open succeeds, this text differs from the expected listing and the comparison fails.
    return "(sem erro)";
  };

  TQuery q;
  q.SetSQL(sql);
  // Comes after SetSQL, since the parameters to fill are those found in the statement.
  AtribuiParametrosPorNome(q, valores);
  EXPECT_EQ(listagem([&] { q.Open(); }), esperado);

  TConsultaSQL lista;
  lista.Conexao = db;
  lista.SQL = QStringList{sql};
  lista.Params = valores;
  EXPECT_EQ(listagem([&] { lista.Open(); }), esperado);

  TQueryCadastro cadastro;
  cadastro.Conexao = db;
  cadastro.SQL = sql;
  cadastro.Params = valores;
  EXPECT_EQ(listagem([&] { cadastro.Open(); }), esperado);

  // The same binding where the statement is sound: a cast after a parameter.
  lista.SQL = QStringList{"select cli_002 from cliente where limite > :valor::numeric and emp_001 = :EMP"};
  lista.Params = {{"valor", 100.0}, {"emp", 1}};
  lista.Open();
  // Only Ana passes: Bruno's null limit is not greater than 100, and Carla has 10 and another
  // emp_001.
  ASSERT_EQ(lista.rowCount(), 1);
  EXPECT_EQ(lista.Valor(0, 0).toString(), "Ana");
}

}  // namespace
