// The main connection after the server ended it (its backend terminated, as a
// server restart does): the next statement or transaction outside a
// transaction opens it again and runs; a transaction it broke stays broken and
// commits nothing; a server out of reach is told in Portuguese; and what a
// result read before holds is still read.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <functional>

#include "ConsultaTeste.h"
#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "PortaSemServidor.h"
#include "TestDatabase.h"
#include "Transacao.h"
#include "uConexaoBanco.h"

namespace {

class ConexaoBanco : public ::testing::Test {
 protected:
  void SetUp() override {
    db = tdb.Open(QStringLiteral("conexao_reaberta"));
    DefineConexaoPrincipal(db);
    tdb.Exec("create table saldo_teste (id integer primary key, valor numeric(12,2));"
             "insert into saldo_teste values (1, 10), (2, 20), (3, 30);");
    anterior = DefineRegistroBanco([this](const QString& t) { log << t; });
  }
  void TearDown() override {
    DefineRegistroBanco(anterior);
    DefineConexaoPrincipal(QSqlDatabase());
  }
  int Pid() {
    TQuery q(db);
    AbreSQL(q, QStringLiteral("select pg_backend_pid()"));
    return q.Fields(0).AsInteger();
  }
  // Ends the connection's backend from another session, as the server does
  // when it stops, and waits until it is gone.
  void Termina(int pid) {
    tdb.Exec("select pg_terminate_backend(" + std::to_string(pid) + ")");
    ASSERT_TRUE(quorvi::test::EsperaFimSessao(tdb.Open(QStringLiteral("observador")), QString::number(pid)));
  }
  QString Soma() {
    QSqlDatabase outra = tdb.Open(QStringLiteral("observador"));
    QSqlQuery q(outra);
    q.exec(QStringLiteral("select sum(valor)::text from saldo_teste"));
    return q.next() ? q.value(0).toString() : QString();
  }

  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  QStringList log;
  TRegistroBanco anterior;
};

TEST_F(ConexaoBanco, AConnectionTheServerEndedIsOpenedAgainOutsideATransactionAndNeverInsideOne) {
  // A result read before the end is still read after the connection is new.
  TQuery lida(db);
  ASSERT_TRUE(AbreSQL(lida, QStringLiteral("select id, valor from saldo_teste order by id")));
  const int primeiro = Pid();
  Termina(primeiro);

  // A statement on its own: sent on the connection opened again.
  EXPECT_EQ(ExecutaSQLParametros(db, QStringLiteral("update saldo_teste set valor = valor + :V where id = 1"), {1}), 1);
  const int segundo = Pid();
  EXPECT_NE(segundo, primeiro);
  lida.Next();
  EXPECT_EQ(lida.Fields(0).AsInteger(), 2);
  EXPECT_DOUBLE_EQ(lida.Fields(1).AsFloat(), 20);

  // A transaction begun on an ended connection: its BEGIN opens it again.
  Termina(segundo);
  {
    TransacaoBanco t(db);
    ExecutaSQLParametros(db, QStringLiteral("update saldo_teste set valor = valor + :V where id = 2"), {1});
    t.Commit();
  }
  EXPECT_EQ(Soma(), QStringLiteral("62.00"));

  // Ended inside a transaction: the rest fails, nothing of it stands, and the
  // cashier reads why in Portuguese, with no statement or value.
  GravadorMensagens msgs;
  const int terceiro = Pid();
  QString erro;
  try {
    TransacaoBanco t(db);
    ExecutaSQLParametros(db, QStringLiteral("update saldo_teste set valor = valor + :V where id = 3"), {100});
    Termina(terceiro);
    ExecutaSQLParametros(db, QStringLiteral("update saldo_teste set valor = valor + :V where id = 1"), {100});
    t.Commit();
    FAIL() << "the transaction went on a new connection";
  } catch (const EDatabaseError& e) {
    erro = QString::fromUtf8(e.what());
  }
  EXPECT_EQ(erro, QStringLiteral("Sem conexão com o banco de dados: a conexão foi encerrada pelo servidor."));
  EXPECT_TRUE(msgs.mensagens.empty());  // no box of values besides the error
  EXPECT_EQ(Soma(), QStringLiteral("62.00"));
  // The next operation finds the connection open again.
  EXPECT_EQ(ExecutaSQLParametros(db, QStringLiteral("update saldo_teste set valor = valor + :V where id = 3"), {1}), 1);
  EXPECT_EQ(Soma(), QStringLiteral("63.00"));
  // The driver's own words went to the log.
  EXPECT_TRUE(log.join(' ').contains(QStringLiteral("Conexão com o banco de dados perdida: ")))
      << log.join('\n').toStdString();
}

TEST_F(ConexaoBanco, AServerOutOfReachIsToldInPortugueseAndTheConnectionComesBackWithIt) {
  const int porta = db.port();
  Termina(Pid());
  // The server does not answer yet: refused, told as such, nothing sent.
  db.setPort(teste::PortaSemServidor());
  struct Caso {
    const char* nome;
    std::function<void()> operacao;
  } casos[] = {
      {"statement", [&] { ExecutaSQLParametros(db, QStringLiteral("update saldo_teste set valor = 0 where id = :ID"), {1}); }},
      {"transaction", [&] { TransacaoBanco t(db); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    try {
      c.operacao();
      FAIL() << "no error";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(QString::fromUtf8(e.what()),
                QStringLiteral("Sem conexão com o banco de dados: o servidor recusou a conexão (o serviço do banco de"
                               " dados está parado?)."));
    }
  }
  // It answers again: the same station goes on.
  db.setPort(porta);
  {
    TransacaoBanco t(db);
    ExecutaSQLParametros(db, QStringLiteral("update saldo_teste set valor = valor + :V where id = 1"), {5});
    t.Commit();
  }
  EXPECT_EQ(Soma(), QStringLiteral("65.00"));
}

}  // namespace
