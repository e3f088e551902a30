#pragma once
// Customers, their sales and their account movements as SQL rows, written into
// a fresh test database. Sales of 10 and 11 June 2024 in every situation
// (open 8, pre-closed 21, in transit 6, closed 1, cancelled 2) and of every
// kind, two without a customer (null and 0), others just outside the period;
// lines sold by size, cancelled and at zero; manual account movements and one
// written by a sale; customers born in March of different years and days.
// Company 2 holds rows of the same ids that no report of company 1 may show.
#include <gtest/gtest.h>

#include <QDate>
#include <QTemporaryDir>

#include "BaseRelatorios.h"  // QString in test messages
#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uConexaoPrincipal.h"
#include "uSessao.h"

namespace clientes {

inline const char kSQL[] =
    "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Fantasia'), (2, 'Outra', 'Outra');"
    "insert into usuarios (usu_001, usu_002, usu_003) values (1, 'ANA', 'ana'), (2, 'BETO', 'beto');"
    "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN');"
    "insert into categoria (cat_001, emp_001, cat_002) values (1, 1, 'BEBIDAS');"
    "insert into materiais (mat_001, emp_001, mat_004, mat_003, mat_008, cat_001, uni_001, sit_001) values"
    " (1, 1, 'A1', 'CHOPP', 10, 1, 1, 4), (2, 1, 'P2', 'PIZZA', 80, 1, 1, 4);"
    "insert into desc_tamanho_material (id_empresa, tamanho_p, tamanho_m, tamanho_g, tamanho_gg, tamanho_extra)"
    " values (1, 'PEQUENA', 'MÉDIA', 'GRANDE', 'GIGANTE', 'EXTRA')"
    " on conflict (id_empresa) do update set tamanho_g = excluded.tamanho_g;"
    "insert into mesa (mes_001, emp_001, mes_002, mes_003) values (1, 1, 'MESA 01', 1);"
    "insert into clientes (cli_001, emp_001, cli_002, cli_012, cli_013, celular1, email, data_nascimento,"
    " observacao, saldo_atual, limite_credito) values"
    " (1, 1, 'ALICE', '1111', '2222', '9111', 'alice@x.br', '1960-03-15', 'VIP', 50, 200),"
    " (2, 1, 'BRUNO', '3333', null, null, null, '2001-03-01', null, -20, 100),"
    " (3, 1, 'CARLA', '4444', null, null, null, '1950-03-20', null, null, null),"
    " (4, 1, 'DANI', '5555', null, null, null, '1990-04-01', null, 0, 0),"
    " (1, 2, 'DE OUTRA EMPRESA', null, null, null, null, '1960-03-10', null, 0, 0);"
    "insert into venda (ven_001, emp_001, ven_029, cli_001, sit_001, ven_024, ven_025, ven_026, ven_004, ven_009,"
    " ven_007, ven_008, usu_001_1, id_vendedor) values"
    " (101, 1, 1, 1, 8, 'M', 1, null, '2024-06-10 12:00', 100, 5, 10, 1, 2),"
    " (102, 1, 2, 1, 21, 'C', null, 7, '2024-06-10 13:00', 50, 0, null, 1, null),"
    " (103, 1, 3, 2, 6, 'D', null, null, '2024-06-11 20:00', 30, null, 3, 2, null),"
    " (104, 1, 4, null, 1, 'B', null, null, '2024-06-11 21:00', 20, 2, null, 1, null),"
    " (105, 1, 5, 0, 1, 'P', null, null, '2024-06-11 23:59:59', 15, null, null, 1, null),"
    " (106, 1, 6, 1, 2, 'B', null, null, '2024-06-11 10:00', 999, 0, 0, 1, null),"
    " (107, 1, 7, 2, 1, 'M', 1, null, '2024-06-12 00:00', 77, 0, 0, 1, null),"
    " (108, 1, 8, 1, 1, 'B', null, null, '2024-06-09 23:59:59', 66, 0, 0, 1, null),"
    " (109, 1, 9, 1, 2, 'B', null, null, '2024-06-20 18:30', 11, 0, 0, 1, null),"
    " (101, 2, 1, 1, 1, 'B', null, null, '2024-06-10 12:00', 500, 0, 0, 1, null),"
    " (102, 2, 2, 2, 1, 'B', null, null, '2024-07-01 12:00', 500, 0, 0, 1, null);"
    "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, desconto, acrescimo,"
    " tamanho, b_venda_tamanho, sit_001, gar_001) values"
    " (1, 101, 1, 1, 2, 10, 20, 0, null, null, false, 4, 2),"
    " (1, 101, 2, 2, 1, 80, 75, 10, 5, 'G', true, 4, 2),"
    " (1, 101, 3, 1, 1, 10, 10, 0, null, null, false, 2, 2),"
    " (1, 101, 4, 1, 0, 0, 0, 0, null, null, false, 4, 2),"
    " (1, 104, 1, 1, 2, 10, 18, 2, null, null, false, 4, 1),"
    " (1, 107, 1, 1, 1, 77, 77, 0, null, null, false, 4, 1),"
    " (2, 101, 1, null, 1, 500, 500, 0, null, null, false, 4, 1);"
    "insert into movimentocontacliente (id_empresa, id_cliente, id_usuario, valor, tipo_movimento, observacao,"
    " data, id_venda, lancamento_manual) values"
    " (1, 1, 1, 30, 'S', 'AJUSTE', '2024-06-11 23:59:59', null, true),"
    " (1, 1, 1, 100, 'E', 'DEPÓSITO', '2024-06-10 09:00', null, true),"
    " (1, 1, 1, 150, 'S', 'VENDA', '2024-06-10 12:30', 101, false),"
    " (1, 2, 2, 25, 'E', 'PIX', '2024-06-11 10:00', null, true),"
    " (1, 2, 2, 40, 'E', 'DEPOIS', '2024-06-12 00:00', null, true),"
    " (1, 3, 1, 7, 'E', 'ANTES', '2024-06-09 23:59:59', null, true),"
    " (2, 1, 1, 999, 'E', 'ALHEIO', '2024-06-10 10:00', null, true);";

}  // namespace clientes

class BaseClientes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    CriaPastaPrograma(QStringLiteral("CONF"));
    tdb.Exec(clientes::kSQL);
    db = tdb.Open(QStringLiteral("conexao_clientes"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 1;
  }
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_clientes"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }

  // The rows of an open query, each as the named columns joined by "|" (reals
  // with two decimals, dates as dd/MM/yyyy, times as dd/MM HH:mm, nulls empty).
  static QStringList Linhas(TQuery& q, const QStringList& colunas) {
    QStringList r;
    for (q.First(); !q.Eof(); q.Next()) {
      QStringList v;
      for (const QString& c : colunas) {
        const QVariant x = q.FieldByName(c).Value();
        v << (x.isNull()                                 ? QString()
              : x.metaType().id() == QMetaType::Double    ? QString::number(x.toDouble(), 'f', 2)
              : x.metaType().id() == QMetaType::QDateTime ? x.toDateTime().toString("dd/MM HH:mm")
              : x.metaType().id() == QMetaType::QDate     ? x.toDate().toString("dd/MM/yyyy")
                                                          : x.toString());
      }
      r << v.join(u'|');
    }
    return r;
  }

  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
};
