// NFC-e numbering on PostgreSQL: the station's reserve used again, the company
// counter drawn and reserved, two stations drawing at once, a failed draw, and
// which sales count as holding a number.
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <optional>
#include <thread>

#include "ContaDescargas.h"
#include "EstacaoNFCe.h"
#include "Funcao_DB.h"
#include "TestDatabase.h"
#include "Transacao.h"
#include "VURuUtilArquivos.h"
#include "uGerarNFCe.h"

using namespace estacao_nfce;

namespace {

class NumeracaoNFCe : public EstacaoNFCe {
 protected:
  void SetUp() override {
    EstacaoNFCe::SetUp();
    db = tdb.Open(QStringLiteral("conexao_nfce"));
    DefineConexaoPrincipal(db);
    tdb.Exec("insert into empresas (emp_001, emp_002, numero_nfce) values (1, 'Casa', 57), (2, 'Outra', 900);");
  }
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_nfce"));
    EstacaoNFCe::TearDown();
  }
  int Contador(int emp = 1) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("select numero_nfce from empresas where emp_001 = %1").arg(emp));
    q.next();
    return q.value(0).toInt();
  }
  static GerarNFCe Da(int empresa, int venda = 0) {
    GerarNFCe g;
    g.id_empresa = empresa;
    g.id_venda = venda;
    return g;
  }
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
};

TEST_F(NumeracaoNFCe, TheReserveIsUsedAgainUntilClearedAndTheCounterFillsIt) {
  GerarNFCe g = Da(1);
  // No file yet: the counter's next number, written to the file.
  EXPECT_EQ(g.GerarNumNFCe("1"), 58);
  EXPECT_EQ(Contador(), 58);
  EXPECT_EQ(g.NumeroReservado("1"), 58);
  // A failed issue left it: the same number again, the counter untouched.
  EXPECT_EQ(g.GerarNumNFCe("1"), 58);
  EXPECT_EQ(Contador(), 58);
  // Series are reserved apart, sharing the company's one counter.
  EXPECT_EQ(g.GerarNumNFCe("2"), 59);
  // A write that keeps a reserve (of this series or another) is forced to disk;
  // the one that leaves none is not: a crash can only bring back a reserve,
  // and one is used again only while no sale holds its number.
  long antes = DescargasFeitas();
  g.LimparNumNFCe("1");
  EXPECT_EQ(DescargasFeitas() - antes, 2) << "the file and its folder";
  EXPECT_EQ(g.NumeroReservado("1"), 0);
  EXPECT_EQ(g.NumeroReservado("2"), 59);
  antes = DescargasFeitas();
  g.LimparNumNFCe("2");
  EXPECT_EQ(DescargasFeitas(), antes);
  EXPECT_EQ(g.NumeroReservado("2"), 0);
  // Nothing but cleared reserves: the file goes.
  EXPECT_FALSE(QFile::exists(GerarNFCe::ArquivoReserva()));
  EXPECT_EQ(g.NumeroReservado("1"), 0);
  EXPECT_EQ(g.GerarNumNFCe("2"), 60);
  EXPECT_EQ(g.GerarNumNFCe("1"), 61);
  QFile f(GerarNFCe::ArquivoReserva());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("[SERIE2]\r\nNUMERO=60\r\n\r\n[SERIE1]\r\nNUMERO=61\r\n"));
}

// A file that holds anything besides the reserves is kept when they are cleared;
// a folder in the file's place is an error, not "no reserve".
TEST_F(NumeracaoNFCe, ClearingKeepsWhatElseTheFileHoldsAndRefusesAFolder) {
  GerarNFCe g = Da(1);
  {
    QFile f(GerarNFCe::ArquivoReserva());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[SERIE1]\r\nNUMERO=40\r\n\r\n[ESTACAO]\r\nNOME=CAIXA 2\r\n");
  }
  g.LimparNumNFCe("1");
  EXPECT_EQ(g.NumeroReservado("1"), 0);
  QFile f(GerarNFCe::ArquivoReserva());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("[SERIE1]\r\nNUMERO=0\r\n\r\n[ESTACAO]\r\nNOME=CAIXA 2\r\n"));
  f.close();

  ASSERT_TRUE(QFile::remove(GerarNFCe::ArquivoReserva()));
  ASSERT_TRUE(QDir().mkpath(GerarNFCe::ArquivoReserva() + QStringLiteral("/ocupado")));
  EXPECT_THROW(g.LimparNumNFCe("1"), EWriteError);
}

TEST_F(NumeracaoNFCe, AReserveHeldByAnIssuedSaleIsNeverGivenAgain) {
  GerarNFCe g = Da(1, 10);
  EXPECT_EQ(g.GerarNumNFCe("1"), 58);
  // The issue succeeded but the station stopped before clearing the reserve.
  tdb.Exec("insert into venda (ven_001, emp_001, ven_024, sit_001, ven_036, tipofiscal, numero_cupom) values (10, 1, 'B', 1, '1', 'NFCE', 58)");
  // The sale itself may issue again with it (a retry of the same note) ...
  EXPECT_EQ(g.GerarNumNFCe("1"), 58);
  // ... another sale gets a fresh number.
  GerarNFCe outra = Da(1, 11);
  EXPECT_EQ(outra.GerarNumNFCe("1"), 59);
  EXPECT_EQ(outra.NumeroReservado("1"), 59);
}

TEST_F(NumeracaoNFCe, TwoStationsDrawingAtOnceNeverShareANumber) {
  constexpr int kPorEstacao = 25;
  std::vector<int> a, b;
  std::string erro;
  std::thread outra([&] {
    const QString nome = QStringLiteral("estacao_b");
    {
      QSqlDatabase c = tdb.Open(nome);
      try {
        GerarNFCe g(c, QString::fromStdString(pasta + "estacao_b.ini"));
        g.id_empresa = 1;
        for (int i = 0; i < kPorEstacao; ++i) {
          b.push_back(g.GerarNumNFCe("9"));
          g.LimparNumNFCe("9");
        }
      } catch (const std::exception& e) {
        erro = e.what();
      }
    }
    QSqlDatabase::removeDatabase(nome);
  });
  GerarNFCe g = Da(1);
  for (int i = 0; i < kPorEstacao; ++i) {
    a.push_back(g.GerarNumNFCe("1"));
    g.LimparNumNFCe("1");
  }
  outra.join();
  ASSERT_EQ(erro, "");
  std::vector<int> todos = a;
  todos.insert(todos.end(), b.begin(), b.end());
  std::sort(todos.begin(), todos.end());
  EXPECT_EQ(std::adjacent_find(todos.begin(), todos.end()), todos.end());
  EXPECT_EQ(todos.front(), 58);
  EXPECT_EQ(todos.back(), 57 + 2 * kPorEstacao);
  EXPECT_EQ(Contador(), 57 + 2 * kPorEstacao);
}

TEST_F(NumeracaoNFCe, AFailedDrawLeavesFileAndCounter) {
  GerarNFCe g = Da(1);
  g.LimparNumNFCe("1");
  // What the file holds, or that there is none.
  const auto conteudo = [] {
    QFile f(GerarNFCe::ArquivoReserva());
    return f.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(f.readAll()) : std::nullopt;
  };
  const auto antes = conteudo();
  tdb.Exec(
      "create function recusa_nfce() returns trigger language plpgsql as $$ begin raise exception 'sem numero'; end $$;"
      "create trigger recusa_nfce before update on empresas for each row execute function recusa_nfce();");
  EXPECT_THROW(g.GerarNumNFCe("1"), EDatabaseError);
  EXPECT_EQ(conteudo(), antes);
  tdb.Exec("drop trigger recusa_nfce on empresas;");
  EXPECT_EQ(Contador(), 57);
  // Drawing inside a transaction would hold the company row until it ends.
  {
    TransacaoBanco t(db);
    EXPECT_THROW(g.GerarNumNFCe("1"), std::logic_error);
  }
  EXPECT_EQ(Contador(), 57);
  EXPECT_EQ(g.NumeroReservado("1"), 0);
}

// A station stopped between the reserve's write and the counter's commit left
// a number the counter never gave: it is another station's next one.
TEST_F(NumeracaoNFCe, AReserveTheCounterNeverGaveIsNotUsed) {
  GerarNFCe g = Da(1);
  {
    QFile f(GerarNFCe::ArquivoReserva());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[SERIE1]\r\nNUMERO=58\r\n");
  }
  EXPECT_EQ(g.GerarNumNFCe("1"), 58);
  EXPECT_EQ(Contador(), 58);
  {
    QFile f(GerarNFCe::ArquivoReserva());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[SERIE1]\r\nNUMERO=70\r\n");
  }
  EXPECT_EQ(g.GerarNumNFCe("1"), 59);
  EXPECT_EQ(g.NumeroReservado("1"), 59);
}

TEST_F(NumeracaoNFCe, OnlyOtherNFCeSalesOfTheSeriesHoldANumber) {
  tdb.Exec(
      "insert into venda (ven_001, emp_001, ven_024, sit_001, ven_036, tipofiscal, numero_cupom) select ven_001, emp_001, 'B', 1, serie, tipo, numero from (values"
      " (10, 1, '1', 'NFCE', 70),"    // the operation's own sale
      " (11, 1, '1', 'SAT', 71),"     // another kind of document
      " (12, 1, '1', null, 72),"      // a non-fiscal receipt
      " (13, 1, '2', 'NFCE', 73),"    // another series
      " (14, 2, '1', 'NFCE', 74),"    // another company
      " (15, 1, '1', 'NFCE', 75)) as v(ven_001, emp_001, serie, tipo, numero);");  // the one that counts
  GerarNFCe g = Da(1, 10);
  struct Caso {
    int numero;
    bool existe;
  };
  for (const Caso c : {Caso{70, false}, {71, false}, {72, false}, {73, false}, {74, false}, {75, true}})
    EXPECT_EQ(g.ExiteNumNFCe(c.numero, "1"), c.existe) << c.numero;
  // The counter put back to the highest number issued in the series.
  EXPECT_EQ(g.AjustarNumNFCe("1"), 76);
  EXPECT_EQ(Contador(), 75);
}

}  // namespace
