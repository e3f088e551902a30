#pragma once
// A company with tables, tabs, products and a waiter on a fresh database, the
// station's settings in a temporary program folder and the main window's
// services, for the table service's tests.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <string>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uMenu.h"
#include "uMenuServicos.h"

class MesasFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    CriaPastaPrograma(QStringLiteral("CONF"));
    db = tdb.Open(QStringLiteral("conexao_mesas"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 1;
    SessaoAtual.sUsuario = QStringLiteral("Ana");
    SessaoAtual.iIDCaixa = 3;
    tdb.Exec(
        "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Bar do Porto');"
        "insert into usuarios (usu_001, usu_002, usu_003, sit_001, b_acesso_venda_mesa, b_acesso_venda_comanda,"
        " b_reabrir_mesa_comanda, b_funcao_garcom) values (1, 'Ana', 'ana', 4, true, true, true, false),"
        " (7, 'Pedro', 'pedro', 4, false, false, false, true), (9, 'Rui', 'rui', 4, false, false, false, true);"
        "insert into mesa (mes_001, emp_001, mes_002, mes_003, sit_001, nome_reserva, telefone_reserva, hora_reserva)"
        " values (1, 1, 'MESA 01', 1, 4, null, null, null), (2, 1, 'MESA 02', 2, 4, null, null, null),"
        " (3, 1, 'Varanda', 3, 19, 'Família Souza', '9999-0000', '20:30'), (4, 1, 'MESA 04', 4, 4, null, null, null),"
        " (5, 1, 'MESA 05', 5, 3, null, null, null);"
        "insert into comanda (com_001, emp_001, com_003, sit_001) values (1, 1, 45, 4), (2, 1, 46, 5);"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN'),"
        " (2, 1, 'Quilo', 'KG');"
        "update desc_tamanho_material set tamanho_p = 'Pequena', tamanho_m = 'Média', tamanho_g = 'Grande',"
        " tamanho_gg = 'Gigante', tamanho_extra = 'Família' where id_empresa = 1;"
        "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, mat_008, mat_021, sit_001,"
        " b_venda_tamanho, tamanho_padrao, valor_tam_p, valor_tam_m, valor_tam_g, b_peso_balanca, tara_balanca,"
        " b_exige_70pc_valor_unit) values"
        " (10, 1, 'Filé à parmegiana', '10', 1, 59.90, 2, 4, false, null, null, null, null, false, null, false),"
        " (11, 1, 'Caipirinha', '11', 1, 18, 3, 4, false, null, null, null, null, false, null, false),"
        " (12, 1, 'Pizza', '12', 1, 40, 2, 4, true, 'M', 35, 45, 55, false, null, false),"
        " (13, 1, 'Buffet por quilo', '13', 2, 69.90, 0, 4, false, null, null, null, null, true, 0.25, false),"
        " (14, 1, 'Pão de queijo', '123', 1, 2.5, 1, 4, false, null, null, null, null, false, null, false),"
        " (15, 1, 'Vinho antigo', '15', 1, 90, 3, 3, false, null, null, null, null, false, null, false),"
        " (16, 1, 'Porção de fritas', '16', 1, 30, 2, 4, false, null, null, null, null, false, null, true);");
    s = std::make_unique<TServicosMenu>(db);
  }
  void TearDown() override {
    s.reset();
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_mesas"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }

  // A sale of a table (by id) or a tab (by number) in the given state.
  void Venda(int id, const char* tipo, int mesa_ou_comanda, int situacao, const char* ven_015 = "null",
             double total = 0) {
    const bool m = tipo[0] == 'M';
    tdb.Exec("insert into venda (ven_001, ven_029, emp_001, ven_024, ven_025, ven_026, sit_001, ven_015, ven_009)"
             " values (" + std::to_string(id) + ", " + std::to_string(id) + ", 1, '" + tipo + "', " +
             (m ? std::to_string(mesa_ou_comanda) : "null") + ", " + (m ? "null" : std::to_string(mesa_ou_comanda)) +
             ", " + std::to_string(situacao) + ", " + ven_015 + ", " + std::to_string(total) + ")");
  }
  int Inteiro(const QString& sql) {
    TQuery q(db);
    AbreSQL(q, sql);
    return q.Eof() ? -1 : q.Fields(0).AsInteger();
  }
  QString Texto(const QString& sql) {
    TQuery q(db);
    AbreSQL(q, sql);
    return q.Eof() ? QStringLiteral("<nenhum>") : q.Fields(0).AsString();
  }

  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
  std::unique_ptr<TServicosMenu> s;
};
