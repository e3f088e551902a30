#pragma once
// A small restaurant's sales for the charts and the ABC curves, written into a
// fresh test database.
//
// June 2024 (the period 10/06 to 11/06):
//   sale 10  table,    customer 7, fee 5,  paid in register 1: CHOPP 2 x 10 (ANA),
//            PASTEL 3 x 8 (BIA), a cancelled SUCO; closing: cash 30 + card 20
//   sale 11  delivery, customer 8, fee 4, courier CAIO, register 1: CHOPP 1 x 10
//            (BIA), BOLO 2 x 5; closing: card 30
//   sale 12  counter, no customer, register 1: SUCO 2 x 6, a PASTEL given away
//            (unit price 0); closing: cash 12
//   sale 13  table, customer 99 (no customer row), fee 2, register 1: AVULSO 1 x 8
//            (ANA), a product without category
//   sale 14  cancelled, register 1: CHOPP 9 x 10; closing: cash 90
//   sale 15  closed but with no cash movement: BOLO 1 x 5
//   sale 16  at midnight after the period: CHOPP 5 x 10
// Costs: CHOPP 4, PASTEL none but 1 of composition, SUCO 2, BOLO 3, AVULSO 1.
// The product names are longer than a slice's label where it matters.
//
// 2021, for "Financeiro Acumulado": March: a cash closing of 100 and a credit
// sale of 60 paid 40 in cash and 20 on the store-credit form; a cancelled
// closing. April: the credit sale's receivable (20) paid, a payable of 150
// paid, and an open one. December: a closing of 50.
//
// Company 2 has rows of the same ids everywhere it matters.
#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>
#include <QTemporaryDir>

#include "BaseRelatorios.h"  // PrintTo of QString
#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uSessao.h"

namespace graficos {

inline constexpr char kSQL[] = R"SQL(
insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Fantasia'), (2, 'Outra', 'Outra');
insert into usuarios (usu_001, usu_002, usu_003) values (1, 'ANA', 'ana'), (2, 'BIA', 'bia'), (3, 'CAIO', 'caio');
insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN'), (1, 2, 'Unidade', 'UN');
insert into categoria (cat_001, emp_001, cat_002) values (1, 1, 'BEBIDAS'), (2, 1, 'LANCHES'), (1, 2, 'ALHEIA');
insert into materiais (mat_001, emp_001, mat_004, mat_003, mat_008, mat_012, mat_006, cat_001, uni_001) values
  (1, 1, 'A1', 'CHOPP PILSEN DE TRIGO ARTESANAL', 10, 4, null, 1, 1),
  (2, 1, 'B2', 'PASTEL', 8, null, 1, 2, 1),
  (3, 1, 'C3', 'SUCO', 6, 2, null, 1, 1),
  (4, 1, 'D4', 'BOLO', 5, 3, null, 2, 1),
  (5, 1, 'E5', 'AVULSO', 8, 1, null, null, 1),
  (1, 2, 'Z1', 'DE OUTRA EMPRESA', 10, 1, null, 1, 1);
insert into clientes (cli_001, emp_001, cli_002) values (7, 1, 'JOAQUIM DA SILVA XAVIER'), (8, 1, 'MARIA'),
  (99, 2, 'DE OUTRA EMPRESA');
insert into formapgto (for_001, emp_001, for_002, sfi_codigo, b_fiado) values
  (1, 1, 'DINHEIRO', 1, false), (2, 1, 'CARTÃO', 3, false), (3, 1, 'FIADO', 5, true), (1, 2, 'OUTRA', 1, false);
insert into caixa (id_caixa, id_empresa, id_usuario, id_situacao) values (1, 1, 1, 4), (1, 2, 1, 4);

insert into venda (ven_001, emp_001, ven_024, sit_001, ven_004, cli_001, ven_008, ven_009, id_entregador) values
  (10, 1, 'M', 1, '2024-06-10 12:00', 7, 5, 50, null),
  (11, 1, 'D', 1, '2024-06-10 19:00', 8, 4, 30, 3),
  (12, 1, 'B', 1, '2024-06-11 09:00', null, 0, 12, null),
  (13, 1, 'M', 1, '2024-06-11 10:00', 99, 2, 8, null),
  (14, 1, 'M', 2, '2024-06-10 13:00', 7, 9, 90, null),
  (15, 1, 'M', 1, '2024-06-10 14:00', 7, 1, 5, null),
  (16, 1, 'M', 1, '2024-06-12 00:00', 7, 1, 50, null),
  (10, 2, 'M', 1, '2024-06-10 12:00', 99, 5, 500, null);
insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, gar_001, sit_001) values
  (1, 10, 1, 1, 2, 10, 20, 1, 4), (1, 10, 2, 2, 3, 8, 24, 2, 4), (1, 10, 3, 3, 1, 6, 6, 2, 2),
  (1, 11, 1, 1, 1, 10, 10, 2, 4), (1, 11, 2, 4, 2, 5, 10, 2, 4),
  (1, 12, 1, 3, 2, 6, 12, null, 4), (1, 12, 2, 2, 1, 0, 0, null, 4),
  (1, 13, 1, 5, 1, 8, 8, 1, 4),
  (1, 14, 1, 1, 9, 10, 90, 1, 4),
  (1, 15, 1, 4, 1, 5, 5, 1, 4),
  (1, 16, 1, 1, 5, 10, 50, 1, 4),
  (2, 10, 1, 1, 50, 10, 500, 1, 4);
insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, classificacao, valor, id_venda) values
  (1, 1, 1, 'E', 'V', 50, 10), (1, 1, 2, 'E', 'V', 30, 11), (1, 1, 3, 'E', 'V', 12, 12), (1, 1, 4, 'E', 'V', 8, 13),
  (1, 1, 5, 'E', 'V', 90, 14), (1, 1, 6, 'E', 'V', 50, 16), (2, 1, 1, 'E', 'V', 500, 10);
insert into encerravenda (enc_001, emp_001, ven_001, enc_002, enc_003, sit_001) values
  (10, 1, 10, '2024-06-10 12:30', 50, 1), (11, 1, 11, '2024-06-10 19:30', 30, 1),
  (12, 1, 12, '2024-06-11 09:10', 12, 1), (14, 1, 14, '2024-06-10 13:10', 90, 2),
  (10, 2, 10, '2024-06-10 12:30', 500, 1);
insert into encerravendaitem (emp_001, enc_001, ite_001, ite_003, id_formapgto) values
  (1, 10, 1, 30, 1), (1, 10, 2, 20, 2), (1, 11, 1, 30, 2), (1, 12, 1, 12, 1), (1, 14, 1, 90, 1),
  (2, 10, 1, 500, 1);

insert into venda (ven_001, emp_001, ven_024, sit_001, ven_004, ven_009) values
  (20, 1, 'B', 1, '2021-03-05 12:00', 100), (21, 1, 'B', 1, '2021-03-20 12:00', 60),
  (22, 1, 'B', 2, '2021-03-21 12:00', 70), (23, 1, 'B', 1, '2021-12-01 12:00', 50);
insert into encerravenda (enc_001, emp_001, ven_001, enc_002, enc_003, sit_001) values
  (20, 1, 20, '2021-03-05 12:05', 100, 1), (21, 1, 21, '2021-03-20 12:05', 60, 1),
  (22, 1, 22, '2021-03-21 12:05', 70, 2), (23, 1, 23, '2021-12-01 12:05', 50, 1),
  (20, 2, 20, '2021-03-05 12:05', 1000, 1);
insert into encerravendaitem (emp_001, enc_001, ite_001, ite_003, id_formapgto) values
  (1, 20, 1, 100, 1), (1, 21, 1, 40, 1), (1, 21, 2, 20, 3), (1, 22, 1, 70, 1), (1, 23, 1, 50, 1),
  (2, 20, 1, 1000, 1);
insert into creceber (id_empresa, data, id_cliente, id_venda, valor, data_vencimento, id_situacao) values
  (1, '2021-04-02 10:00', 7, 21, 20, '2021-04-02', 7);
insert into conta (id_empresa, id_conta, descricao) values (1, 1, 'DESPESAS'), (2, 1, 'DESPESAS');
insert into cpagar (id_empresa, id_conta, data, valor, data_vencimento, id_situacao) values
  (1, 1, '2021-04-10 10:00', 150, '2021-04-10', 7), (1, 1, '2021-03-10 10:00', 999, '2021-03-10', 4),
  (2, 1, '2021-04-10 10:00', 77, '2021-04-10', 7);
)SQL";

}  // namespace graficos

class BaseGraficos : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    CriaPastaPrograma(QStringLiteral("CONF"));
    tdb.Exec(graficos::kSQL);
    db = tdb.Open(QStringLiteral("conexao_graficos"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 1;
  }
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_graficos"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }

  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
};
