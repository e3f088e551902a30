/*
 * Gives each test its own temporary program folder, database and logged-in session, and undoes the
 * global parts afterwards. SetUp fills the main connection and SessaoAtual, which the code under
 * test reads as globals; TearDown resets them so that nothing leaks into the next test.
 */
#pragma once
// A company with a supplier, a note being typed (id 1) and the session on a
// fresh database.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uSessao.h"

class NotaEntradaFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    db = tdb.Open(QStringLiteral("conexao_nota_entrada"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 5;
    SessaoAtual.sUsuario = QStringLiteral("ANA");
    tdb.Exec(
        "insert into empresas (emp_001, emp_002, emp_003, crt_codigo) values (1, 'Razão', 'Fantasia', 3);"
        "insert into usuarios (usu_001, usu_002, b_acesso_produtos) values (5, 'ANA', true);"
        "insert into fornecedor (id_fornecedor, id_empresa, nome_fantasia, razao_social, id_usuario_cadastro)"
        " values (1, 1, 'F', 'F', 5);"
        "insert into nota_entrada (id_nota_entrada, id_empresa, id_fornecedor, id_usuario, numero, cfop)"
        " values (1, 1, 1, 5, 100, '1102');");
  }
  void TearDown() override {
    // Qt wants no QSqlDatabase copy in use when a connection is removed, so the main connection
    // and `db` are both released before removeDatabase.
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_nota_entrada"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }
  QString Texto(const QString& sql) {
    QString s;
    BuscaString(s, sql);
    return s;
  }

  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
};
