#pragma once
// A company in Pernambuco (last NF-e number 100, series 1) with ANA (user 5), a
// customer in its state written in lower case (1) and one in São Paulo (2), and
// note 1 being typed (number 100, CFOP 5102, customer 1) on a fresh database.
#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <ostream>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uSessao.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class NotaSaidaFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    CriaPastaPrograma(QStringLiteral("CONF"));
    db = tdb.Open(QStringLiteral("conexao_nota_saida"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 5;
    SessaoAtual.sUsuario = QStringLiteral("ANA");
    tdb.Exec(
        "insert into cidades (cid_001, cid_002, cid_003, est_001) values (1, 'RECIFE', '2611606', 16);"
        "insert into empresas (emp_001, emp_002, emp_003, crt_codigo, cid_001, numero_nfe, serie_nfe)"
        " values (1, 'Razão', 'Fantasia', 3, 1, 100, 1);"
        "insert into usuarios (usu_001, usu_002, b_acesso_nfe) values (5, 'ANA', true);"
        "insert into clientes (cli_001, emp_001, cli_002, cli_004, cli_005, cep_004, cli_008, cidade_desc, uf)"
        " values (1, 1, 'JOSE DA SILVA', '12345678909', 'ISENTO', 'RUA DO SOL', '10', 'RECIFE', 'pe'),"
        " (2, 1, 'MARIA SOUZA', '98765432100', null, 'AV PAULISTA', '1000', 'SAO PAULO', 'SP');"
        "insert into nota_saida (id_nota_saida, id_empresa, id_cliente, id_usuario, numero, cfop)"
        " values (1, 1, 1, 5, 100, '5102');"
        // Notes written here took their ids by hand: new ones come after them.
        "select setval('nota_saida_id_nota_saida_seq', 10);");
  }
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_nota_saida"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }
  // The rows of a select, each as its columns joined by "/", rows joined by ";".
  QString Linhas(const QString& sql) {
    TQuery q(db);
    QStringList linhas;
    for (AbreSQL(q, QStringLiteral("select (select string_agg(coalesce(value, ''), '/') from "
                                   "json_each_text(row_to_json(t))) from (") +
                        sql + QStringLiteral(") t"));
         !q.Eof(); q.Next())
      linhas << q.Fields(0).AsString();
    return linhas.join(u';');
  }
  std::vector<QString> Textos() {
    std::vector<QString> t = msgs.Textos();
    msgs.mensagens.clear();
    return t;
  }

  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
};
