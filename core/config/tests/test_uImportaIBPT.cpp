// The approximate-tax table file into `ibpt`: a real CSV read by the table
// component, imported twice into a real database.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "VURuIBPTax.h"
#include "uImportaIBPT.h"

namespace {

// Imports a tax table from a semicolon-separated file into a database and compares the counts
// reported and the rows stored. Each test gets its own database, registered as the main connection
// that the import works on. Importa writes the given lines below a fixed header, loads the file
// into the table component and passes its items to the import; Linhas then reads the table back as
// text.
class ImportaIBPT : public ::testing::Test {
 protected:
  void SetUp() override {
    db = tdb.Open(QStringLiteral("conexao_ibpt"));
    DefineConexaoPrincipal(db);
  }
  void TearDown() override {
    // The main connection and the fixture's own handle are let go before removeDatabase, because
    // Qt warns and leaves queries unusable if a connection is removed while still in use.
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_ibpt"));
  }
  TResultadoImportacaoIBPT Importa(const QByteArray& linhas) {
    const QString nome = dir.path() + "/tabela.csv";
    QFile f(nome);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;"
            "vigenciafim;chave;versao;fonte\n");
    f.write(QString::fromUtf8(linhas).toLatin1());  // the published files are ANSI
    // Closing flushes the lines to disk before the table component opens the same file by name.
    f.close();
    TVURuIBPTax tabela;
    EXPECT_TRUE(tabela.AbrirTabela(nome.toStdString()));
    return ImportaItensIBPT(tabela.Itens());
  }
  // One text per row, ordered by NCM; numbers lose trailing zeros, so 4.20 reads back as 4.2.
  QStringList Linhas() {
    TQuery q(db);
    AbreSQL(q, "select ncm, ex, tabela, descricao, aliqfednacional, aliqmunicipal from ibpt order by ncm");
    QStringList r;
    for (; !q.Eof(); q.Next())
      r << QStringLiteral("%1|%2|%3|%4|%5|%6")
               .arg(q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString(), q.Fields(3).AsString())
               .arg(q.Fields(4).AsFloat())
               .arg(q.Fields(5).AsFloat());
    return r;
  }

  QTemporaryDir dir;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
};

// Four lines but three NCMs: 22030000 comes twice, the second time with ex 01, and its later
// values replace the earlier ones. The padded and lower-case descriptions exercise trimming and
// upper-casing.
const QByteArray kTabela =
    "01012100;;0;Cavalos reprodutores de raça pura   ;4.20;6.30;18.00;0.00;01/01/2026;30/06/2026;ABC123;26.1.A;IBPT\n"
    "22030000;;0;Cervejas de malte;13.45;15.10;18.00;0.00;;;;;\n"
    "22030000;01;0;  cerveja em lata ;13.45;15.10;20.00;0.00;;;;;\n"
    "0107;;1;Serviço de bar;0.00;0.00;0.00;5.00;;;;;\n";

TEST_F(ImportaIBPT, TheSameFileTwiceInsertsThenUpdatesOneRowPerNCM) {
  const auto primeira = Importa(kTabela);
  EXPECT_EQ(primeira.Inseridos, 3);
  EXPECT_EQ(primeira.Atualizados, 1);  // the second line of 22030000
  const QStringList linhas = Linhas();
  EXPECT_EQ(linhas, QStringList({"01012100||0|CAVALOS REPRODUTORES DE RAÇA PURA|4.2|0", "0107||1|SERVIÇO DE BAR|0|5",
                                 "22030000|01|0|CERVEJA EM LATA|13.45|0"}));
  const auto segunda = Importa(kTabela);
  EXPECT_EQ(segunda.Inseridos, 0);
  // All four lines now find their row, including both lines of 22030000, so the count is of lines
  // and not of rows.
  EXPECT_EQ(segunda.Atualizados, 4);
  EXPECT_EQ(Linhas(), linhas);
}

TEST_F(ImportaIBPT, ALongDescriptionIsCutAndAFailureLeavesTheTableAsItWas) {
  // 302 characters go in and 255 come out.
  EXPECT_EQ(DescricaoIBPT(QString(300, 'a') + "  ").size(), 255);
  Importa("22030000;;0;Cervejas;1;2;3;4;;;;;\n");
  // An NCM longer than its column fails on the second line: the first is not kept.
  const QByteArray ruim = "10000000;;0;Nova;1;1;1;1;;;;;\n" + QByteArray(30, '9') + ";;0;Ruim;1;1;1;1;;;;;\n";
  EXPECT_ANY_THROW(Importa(ruim));
  EXPECT_EQ(Linhas(), QStringList({"22030000||0|CERVEJAS|1|4"}));
}

}  // namespace
