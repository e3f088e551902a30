/*
 * Builds the database and the process-wide state that the cash register tests run on. SetUp
 * redirects the program folder, opens a fresh database as the main connection, fills the session,
 * seeds the base rows and then makes the rules object from the menu services; TearDown takes all
 * of this down again. The second fixture runs the first one's SetUp and adds registers, sales,
 * closings and movements whose ids refer to one another.
 */
#pragma once
// The cash register tests' fixtures: a company with two users and four payment
// forms on a fresh database (Caixa), and a closed register full of movements
// (CaixaFixture).
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uCaixaAberturaFechamento.h"
#include "uCaminhos.h"
#include "uMenu.h"
#include "uMenuServicos.h"

// The session record, the main connection and the program folder outlive a test, so TearDown
// resets each of them to keep one test's state from reaching the next.
class Caixa : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    // Set before CONF is created, so that the folder is made inside the temporary directory.
    quorvi::internal::DefinePastaPrograma(pasta.path());
    CriaPastaPrograma("CONF");
    db = tdb.Open(QStringLiteral("conexao_caixa"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 1;
    SessaoAtual.sUsuario = "Ana";
    // Form 4 alone has sit_001 3 instead of 4, and form 3 alone has b_fiado true, so a query that
    // filters on either column returns a different set from one that does not.
    tdb.Exec(
        "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Casa');"
        "insert into usuarios (usu_001, usu_002, usu_003, sit_001) values (1, 'Ana', 'ana', 4), (2, 'Bruno', 'bruno', 4);"
        "insert into formapgto (for_001, emp_001, for_002, sfi_codigo, b_fiado, sit_001) values"
        " (1, 1, 'DINHEIRO', 1, false, 4), (2, 1, 'CARTAO CREDITO', 3, false, 4), (3, 1, 'FIADO', 5, true, 4),"
        " (4, 1, 'CHEQUE VELHO', 2, false, 3);");
    // Made first because the rules object is constructed from it.
    servicos = std::make_unique<TServicosMenu>(db);
    regras = std::make_unique<TRegrasCaixaAberturaFechamento>(db, *servicos);
  }
  void TearDown() override {
    // Reverse order of construction: the rules go before the services they were given.
    regras.reset();
    servicos.reset();
    // Both the main connection and `db` must let go of their handles before removeDatabase; Qt
    // otherwise warns that the connection is still in use and queries on it stop working.
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_caixa"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }
  // Starting at -1 makes a query that leaves the variable unset show up as -1 instead of passing
  // for a real 0.
  int Inteiro(const QString& sql) {
    int v = -1;
    BuscaInteiro(v, sql);
    return v;
  }
  double Valor(const QString& sql) {
    double v = -1;
    BuscaFloat(v, sql);
    return v;
  }

  // Declared before the handle and the rules, so it is destroyed after them.
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  QTemporaryDir pasta;
  GravadorMensagens msgs;
  std::unique_ptr<TServicosMenu> servicos;
  std::unique_ptr<TRegrasCaixaAberturaFechamento> regras;
};

// A closed register with two table sales (one split between cash and card, one
// cancelled after its receipt), a counter sale, a supply, a withdrawal and a
// reversal.
class CaixaFixture : public Caixa {
 protected:
  // The base SetUp comes first: it opens the connection and inserts company 1, the users and the
  // payment forms that the rows below name.
  void SetUp() override {
    Caixa::SetUp();
    // Register 1 takes in 50 + 60 + 47 + 20 + 30 + 25 = 232 and pays out 30 + 40 = 70, which
    // leaves 162: 115 in cash, opening value included, and 47 on card. The informed values are 100
    // and 60, so both differ from the movements. Sale 1 is paid 60 + 47 = 107, which is its 100 -
    // 5 + 12. Movement 6 cancels movement 5 of sale 3. Register 2 has no closing date, and
    // register 3 is closed without any movement.
    tdb.Exec(
        "insert into categoria (cat_001, emp_001, cat_002) values (1, 1, 'BEBIDAS'), (2, 1, 'PRATOS');"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'UNIDADE', 'UN');"
        "insert into materiais (mat_001, emp_001, mat_003, mat_004, cat_001, uni_001) values"
        " (1, 1, 'CERVEJA', '100', 1, 1), (2, 1, 'FEIJOADA', '200', 2, 1);"
        "insert into caixa (id_caixa, id_empresa, data_abertura, hora_abertura, valor_inicial, id_usuario, id_situacao,"
        " terminal, data_fechamento, hora_fechamento, valor_informado_dinheiro, valor_informado_cartao,"
        " valor_informado_cheque, valor_informado_outros, id_usuario_fechamento) values"
        " (1, 1, '2026-12-16 08:00', '08:00', 50, 1, 1, 'CAIXA01', '2026-12-16 23:00', '23:00', 100, 60, 0, 0, 2),"
        " (2, 1, '2026-12-17 00:00', '00:00', 0, 1, 4, 'CAIXA01', null, null, 0, 0, 0, 0, null),"
        " (3, 1, '2026-12-16 09:00', '09:00', 0, 2, 1, 'CAIXA02', '2026-12-16 10:00', '10:00', 0, 0, 0, 0, 2);"
        "insert into venda (ven_001, emp_001, ven_024, ven_009, ven_007, ven_008, valor_couvert_f, valor_couvert_m,"
        " caixinha_entregador, sit_001, dat_001_1) values"
        " (1, 1, 'M', 100, 5, 12, 2, 0, 0, 1, '2026-12-16 12:00'),"
        " (2, 1, 'B', 20, 0, 0, 0, 0, 0, 1, '2026-12-16 13:00'),"
        " (3, 1, 'M', 30, 0, 0, 0, 0, 0, 2, '2026-12-16 14:00');"
        "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, desconto, sit_001) values"
        " (1, 1, 1, 2, 2, 40, 80, 1, 4), (1, 1, 2, 1, 2, 10, 20, 0, 4), (1, 2, 1, 1, 2, 10, 20, 0, 4),"
        " (1, 3, 1, 2, 1, 30, 30, 0, 4);"
        "insert into encerravenda (enc_001, emp_001, ven_001, sit_001) values (1, 1, 1, 1), (2, 1, 2, 1), (3, 1, 3, 2);"
        "insert into encerravendaitem (emp_001, enc_001, ite_001, ite_003, id_formapgto) values"
        " (1, 1, 1, 60, 1), (1, 1, 2, 47, 2), (1, 2, 1, 20, 1), (1, 3, 1, 30, 1);"
        "insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, classificacao, valor, id_formapgto,"
        " id_venda, id_encerravenda, item_encerravenda, observacao) values"
        " (1, 1, 1, 'E', null, 50, null, null, null, null, null),"
        " (1, 1, 2, 'E', 'V', 60, 1, 1, 1, 1, null),"
        " (1, 1, 3, 'E', 'V', 47, 2, 1, 1, 2, null),"
        " (1, 1, 4, 'E', 'V', 20, 1, 2, 2, 1, null),"
        " (1, 1, 5, 'E', 'V', 30, 1, 3, 3, 1, null),"
        " (1, 1, 6, 'S', 'E', 30, 1, 3, null, null, 'Estorno do movimento 5'),"
        " (1, 1, 7, 'E', 'S', 25, 1, null, null, null, 'troco'),"
        " (1, 1, 8, 'S', 'R', 40, 1, null, null, null, 'banco');");
  }
};

