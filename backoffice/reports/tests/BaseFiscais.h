/*
 * Gives each fiscal test its own world: a temporary program folder, a seeded database and a
 * logged-in session. The code under test reads these through process-wide state (program folder,
 * main connection, SessaoAtual), so SetUp installs all three and TearDown puts them back to empty
 * for the next test. Marco then builds the report rules over that connection, and Coluna turns one
 * column of a result into text that can be compared with a list.
 */
#pragma once
// The fiscal documents of March 2021 as SQL rows, written into a fresh test
// database, for the fiscal reports and the accountant's export.
#include <gtest/gtest.h>

#include <QDate>
#include <QTemporaryDir>

#include "BaseRelatorios.h"  // QString in test messages
#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uConexaoPrincipal.h"
#include "uRegrasRelatorioVendas.h"
#include "uSessao.h"

// March 2021: SAT sales closed (201; 207 at midnight after the month, April's), cancelled
// with a key (202) and without one (203), closed without a key (205), one
// before the month (210); an NFC-e written in lower case (206), an ECF coupon
// (208), an MF-e cancelled (209); company 2's SAT sale. Outgoing notes
// authorised, cancelled and of another status, one the day after the month.
inline const char kSQLFiscal[] =
    "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Fantasia'), (2, 'Outra', 'Outra');"
    "insert into usuarios (usu_001, usu_002, usu_003) values (1, 'ANA', 'ana');"
    "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN');"
    "insert into categoria (cat_001, emp_001, cat_002) values (1, 1, 'BEBIDAS');"
    "insert into materiais (mat_001, emp_001, mat_004, mat_003, mat_008, cat_001, uni_001, sit_001, cso_codigo) values"
    " (1, 1, 'A1', 'CHOPP', 10, 1, 1, 4, 102), (2, 1, 'S2', 'SUCO', 5, 1, 1, 4, 500);"
    "insert into clientes (cli_001, emp_001, cli_002) values (1, 1, 'ALICE'), (2, 1, 'BRUNO'), (1, 2, 'ALHEIO');"
    "insert into venda (ven_001, emp_001, numero_cupom, cli_001, sit_001, ven_024, tipofiscal, ven_037, ven_038,"
    " ven_034, ven_009) values"
    " (201, 1, 11, 1, 1, 'B', 'SAT', '2021-03-05 10:00', 'K201', null, 30),"
    " (202, 1, 12, 1, 2, 'B', 'SAT', '2021-03-06 11:00', 'K202', 'C202', 20),"
    " (203, 1, 13, null, 2, 'B', 'SAT', '2021-03-06 12:00', 'K203', '', 9),"
    " (205, 1, 15, null, 1, 'B', 'SAT', '2021-03-07 12:00', null, null, 8),"
    " (206, 1, 16, 2, 1, 'B', 'nfce', '2021-03-07 13:00', 'K206', null, 15),"
    " (207, 1, 17, null, 1, 'B', 'SAT', '2021-04-01 00:00', 'K207', null, 40),"
    " (208, 1, 18, null, 1, 'B', 'ECF', '2021-03-08 09:00', 'K208', null, 5),"
    " (209, 1, 19, null, 2, 'B', 'MFE', '2021-03-09 09:00', 'K209', 'C209', 7),"
    " (210, 1, 20, null, 1, 'B', 'SAT', '2021-02-28 23:59:59', 'K210', null, 66),"
    " (211, 1, 21, null, 1, 'B', 'SAT', '2021-04-01 00:00:01', 'K211', null, 77),"
    " (201, 2, 11, 1, 1, 'B', 'SAT', '2021-03-05 10:00', 'K', null, 500);"
    "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001) values"
    " (1, 201, 1, 1, 2, 10, 20, 4), (1, 201, 2, 2, 2, 5, 10, 4), (1, 201, 3, 1, 1, 99, 99, 2),"
    " (1, 207, 1, 1, 4, 10, 40, 1), (1, 203, 1, 2, 1, 9, 9, 4), (1, 202, 1, 1, 2, 10, 20, 4);"
    "insert into cfop (cfop_codigo, cfop_descricao) values ('5102', 'Venda'), ('5405', 'Venda ST')"
    " on conflict (cfop_codigo) do nothing;"
    "insert into nota_saida (id_empresa, id_cliente, id_usuario, id_situacao, numero, serie, cfop, valor_total,"
    " data_emissao, data_saida) values"
    " (1, 1, 1, 11, 1001, 1, '5102', 100, '2021-03-10', '2021-03-11'),"
    " (1, 2, 1, 11, 1002, 1, '5405', 50, '2021-03-31', null),"
    " (1, 1, 1, 11, 1003, 1, '5102', 70, '2021-04-01', null),"
    " (1, 1, 1, 2, 1004, 1, '5102', 30, '2021-03-15', null),"
    " (1, 1, 1, 0, 1005, 1, '5102', 12, '2021-03-16', null),"
    " (2, 1, 1, 11, 1001, 1, '5102', 999, '2021-03-10', null);";

class BaseFiscais : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, but TearDown still runs, so it must cope with a
    // half-made setup.
    ASSERT_TRUE(pasta.isValid());
    // Must come before CriaPastaPrograma, which receives only a folder name.
    quorvi::internal::DefinePastaPrograma(pasta.path());
    CriaPastaPrograma(QStringLiteral("CONF"));
    tdb.Exec(kSQLFiscal);
    db = tdb.Open(QStringLiteral("conexao_fiscais"));
    DefineConexaoPrincipal(db);
    // Clears the whole session first, so nothing set by an earlier test, such as mail settings,
    // carries over.
    SessaoAtual = Projeto{};
    // Company 2 has its own sale 201 of 500: a total that ignored the company would give 530
    // instead of 30.
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 1;
  }
  void TearDown() override {
    // Qt needs every handle to a connection released before removeDatabase, so the main connection
    // and db are both emptied first.
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_fiscais"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }
  // Sale 210, at 23:59:59 on February 28, falls just before inicio; 207, at midnight on April 1,
  // falls just after fim.
  TRegrasRelatorioVendas Marco() {
    TRegrasRelatorioVendas r(db, 1);
    r.filtros.inicio = QDate(2021, 3, 1);
    r.filtros.fim = QDate(2021, 3, 31);
    return r;
  }
  static QStringList Coluna(const std::shared_ptr<TDadosMemoria>& d, const QString& campo) {
    QStringList r;
    // A null result gives the same empty list as one without rows; a test that must tell them
    // apart has to check the pointer itself.
    if (!d) return r;
    const int k = d->Coluna(campo);
    // A null value becomes an empty string.
    for (int l = 0; l < d->Linhas(); ++l) r << d->Valor(l, k).toString();
    return r;
  }

  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  // Declared after tdb, so this handle is destroyed before the test database.
  QSqlDatabase db;
  GravadorMensagens msgs;
};
