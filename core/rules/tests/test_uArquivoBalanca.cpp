// The scale files from fixture products of a real database, compared with golden
// records written field by field from the makers' layouts.
#include <gtest/gtest.h>

#include "DadosBalanca.h"
#include "Funcao_DB.h"
#include "TestDatabase.h"
#include "uArquivoBalanca.h"

namespace {

QString Z(int n) { return QString(n, u'0'); }
QString B(int n) { return QString(n, u' '); }
// The last argument also cuts a text longer than n, so the field keeps its width whatever the
// text.
QString E(const QString& t, int n) { return t.leftJustified(n, u' ', true); }

const QString kPao = "PÃO DE QUEIJO " + QString(46, u'X');  // 60 characters

// One Toledo MGV6 item record, from its variable fields.
QString Toledo(const char* dep, char kg, const char* codigo, const char* preco, const char* validade,
               const QString& descricao, char validadeFlag, const char* tara) {
  // dep is a plain char pointer, so the second operand has to be a QString for the chain to
  // concatenate. The fields add up to 258 characters plus CR LF: 2 + 1 + 6 + 6 + 3 = 18 come
  // before the description, which fills two fields of 25 and loses whatever passes 50.
  return dep + QString(kg) + codigo + preco + validade + E(descricao.left(25), 25) + E(descricao.mid(25, 25), 25) +
         Z(6) + Z(4) + Z(6) + validadeFlag + "1" + Z(4) + Z(12) + B(11) + B(1) + Z(4) + tara + Z(16) + B(12) +
         Z(6) + "||" + B(35) + B(35) + Z(24) + "0" + "||" + "0" + "||" + "\r\n";
}

class ArquivoBalanca : public ::testing::Test {
 protected:
  void SetUp() override {
    db = tdb.Open(QStringLiteral("conexao_balanca"));
    tdb.Exec(SQLDadosBalanca());
  }
  void TearDown() override {
    // The query goes first, then the handle: Qt wants no open query or live handle on a connection
    // being removed.
    q.reset();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_balanca"));
  }
  // Each call destroys the previous query, so a reference from an earlier call dangles; its rows
  // must be consumed before the next Abre.
  TQuery& Abre(const QString& sql, int empresa = 1) {
    q = std::make_unique<TQuery>(db);
    AbreSQL(*q, sql, {empresa});
    q->Next();  // "positioned anywhere": the routines start from the first row
    return *q;
  }
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  std::unique_ptr<TQuery> q;
};

TEST_F(ArquivoBalanca, ToledoItemRecordsAreByteExactAndOverLongNumbersAreLeftOut) {
  QStringList recusados;
  const QString texto = ArquivoBalancaToledo(Abre(SQLProdutosBalanca()), &recusados);
  // The validity flag is 1 in the records with days (005, 012) and 0 in the one with 000. Of
  // kPao's 60 characters the first 50 remain.
  const QString esperado = Toledo("07", '0', "000123", "003990", "005", "SALADA DE FRUTAS", '1', "0003") +
                           Toledo("12", '1', "000045", "000550", "000", "REFRIGERANTE LATA", '0', "0000") +
                           Toledo("07", '0', "000007", "001200", "012", kPao, '1', "0000");
  EXPECT_EQ(texto, esperado);
  for (const QString& linha : texto.split("\r\n", Qt::SkipEmptyParts)) EXPECT_EQ(linha.size(), 258);
  EXPECT_EQ(recusados, (QStringList{"Produto 1234567 - CÓDIGO LONGO: o código 1234567 não cabe em 6 dígitos",
                                    "Produto 88 - PEÇA DE PICANHA: o preço em centavos 1234567 não cabe em 6 dígitos"}));
}

TEST_F(ArquivoBalanca, FilizolaItemRecordsTakeTheirOwnWidths) {
  QStringList recusados;
  const QString texto = ArquivoBalancaFilizola(Abre(SQLProdutosBalanca()), &recusados);
  // Each record is 6 + 1 + 22 + 7 + 3 = 39 characters plus CR LF, so a single description field
  // cuts kPao at 22.
  EXPECT_EQ(texto, "000123P" + E("SALADA DE FRUTAS", 22) + "0003990005\r\n" +
                       "000045U" + E("REFRIGERANTE LATA", 22) + "0000550000\r\n" +
                       "000007P" + kPao.left(22) + "0001200012\r\n" +
                       // seven digits of price fit here
                       "000088P" + E("PEÇA DE PICANHA", 22) + "1234567003\r\n");
  EXPECT_EQ(recusados, (QStringList{"Produto 1234567 - CÓDIGO LONGO: o código 1234567 não cabe em 6 dígitos"}));
}

TEST_F(ArquivoBalanca, TareRecordsCarryGramsAndTheFileIsAnsi) {
  QStringList recusados;
  const QString texto = ArquivoTaraToledo(Abre(SQLTarasBalanca()), &recusados);
  EXPECT_EQ(texto, "0001001500" + E("BANDEJA GRANDE", 20) + "\r\n" + "0003000125" + E("POTE 500ML", 20) + "\r\n");
  EXPECT_EQ(recusados, (QStringList{"Tara 4 - CAÇAMBA: o peso em gramas 1000000 não cabe em 6 dígitos"}));

  // One byte per character in Windows-1252, so the widths hold in bytes too.
  const QByteArray bytes = TextoBalancaAnsi(ArquivoBalancaToledo(Abre(SQLProdutosBalanca())));
  // Three records of 258 characters plus CR LF. The third one's description starts at offset 18,
  // and its Ã must be the one byte C3; UTF-8 would take two and shift the fields after it.
  EXPECT_EQ(bytes.size(), 3 * 260);
  EXPECT_EQ(bytes.mid(2 * 260 + 18, 3), QByteArray("P\xC3O"));

  // Company 9 is expected to yield an empty text. A null QString equals an empty one, so this does
  // not tell them apart.
  EXPECT_EQ(ArquivoTaraToledo(Abre(SQLTarasBalanca(), 9)), QString());
}

}  // namespace
