#pragma once
// A company with counter products (by unit, by size, by weight, with a
// promotion, with optionals), a cashier, a supervisor and a salesperson, an open
// register and payment forms on a fresh database, the station's settings in a
// temporary program folder and the main window's services, for the counter sale
// screens' tests. A scale on a pseudo-terminal answers every request with the
// frame given.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "BalancaPty.h"
#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uHashSenha.h"
#include "uMenu.h"
#include "uMenuServicos.h"

class VendaBalcaoFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    CriaPastaPrograma(QStringLiteral("CONF"));
    db = tdb.Open(QStringLiteral("conexao_balcao"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 1;
    SessaoAtual.sUsuario = QStringLiteral("Ana");
    SessaoAtual.iIDCaixa = 3;
    // Receipts go to the POS printer, which these tests do not have.
    GravaConfigInteiro(QStringLiteral("CXMODOIMPCAIXA"), 1);
    tdb.Exec(
        "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Lanchonete da Praça');"
        "insert into usuarios (usu_001, usu_002, usu_003, usu_004, sit_001, b_acesso_venda_balcao,"
        " b_cancelamento_balcao, b_alteracao_precou_venda, b_funcao_vendedor) values"
        " (1, 'Ana', 'ana', null, 4, true, false, true, false),"
        " (2, 'Vera', 'vera', '" + GeraHashSenha(QStringLiteral("chefe")).toStdString() + "', 4, false, true, false,"
        " false), (3, 'Caio', 'caio', null, 4, false, false, false, true);"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN'),"
        " (2, 1, 'Quilo', 'KG');"
        "insert into categoria (cat_001, emp_001, cat_002, sit_001) values (1, 1, 'Bebidas', 4),"
        " (2, 1, 'Lanches', 4), (3, 1, 'Vazia', 4), (4, 1, 'Inativa', 3);"
        "update desc_tamanho_material set tamanho_p = 'Pequena', tamanho_m = 'Média', tamanho_g = 'Grande',"
        " tamanho_gg = 'Gigante', tamanho_extra = 'Família' where id_empresa = 1;"
        "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, cat_001, mat_008, mat_021, sit_001,"
        " b_venda_tamanho, tamanho_padrao, valor_tam_p, valor_tam_m, valor_tam_g, b_peso_balanca, tara_balanca)"
        " values"
        " (10, 1, 'Refrigerante', '10', 1, 1, 5.00, 1, 4, false, null, null, null, null, false, null),"
        " (11, 1, 'Pizza', '11', 1, 2, 35, 2, 4, true, 'M', 30, 40, 50, false, null),"
        " (12, 1, 'Suco', '12', 1, 1, 8, 1, 4, false, null, null, null, null, false, null),"
        " (13, 1, 'Buffet por quilo', '13', 2, 2, 69.90, 2, 4, false, null, null, null, null, true, 0.25),"
        " (15, 1, 'Queijo', '15', 2, 2, 40, 0, 4, false, null, null, null, null, true, 0),"
        " (16, 1, 'Pão', '16', 1, 2, 0.5, 0, 4, false, null, null, null, null, false, null),"
        " (17, 1, 'Vinho antigo', '17', 1, 1, 90, 0, 3, false, null, null, null, null, false, null),"
        " (123, 1, 'Coxinha', '123', 1, 2, 3.33, 2, 4, false, null, null, null, null, false, null);"
        "insert into opcional (id_opcional, id_empresa, descricao, valor, tipo, id_situacao) values"
        " (1, 1, 'Leite condensado', 1.50, 3, 4), (2, 1, 'Granola', 1.00, 3, 4), (3, 1, 'Mel', 2.00, 4, 4),"
        " (4, 1, 'Canela', 0.50, 0, 4), (5, 1, 'Antigo', 9, 3, 3);"
        "insert into materiais_opcional (id_material, id_empresa, id_opcional) values (12, 1, 1), (12, 1, 2),"
        " (12, 1, 3), (12, 1, 4), (12, 1, 5);"
        // 10 % off the coxinha at the counter every day
        "insert into promocao (id_empresa, id_material, dia_seg, dia_ter, dia_qua, dia_qui, dia_sex, dia_sab,"
        " dia_dom, tipo_balcao, tipo_desconto, desconto_seg_padrao, desconto_ter_padrao, desconto_qua_padrao,"
        " desconto_qui_padrao, desconto_sex_padrao, desconto_sab_padrao, desconto_dom_padrao) values"
        " (1, 123, true, true, true, true, true, true, true, true, 0, 10, 10, 10, 10, 10, 10, 10);"
        "insert into caixa (id_caixa, id_empresa, id_usuario, terminal, id_situacao) values (3, 1, 1, 'A', 4);"
        "insert into formapgto (for_001, emp_001, for_002, sfi_codigo, b_fiado, id_conta, b_tef, tipo_integracao,"
        " emite_fiscal, tipo_fiscal, b_devolucao) values (1, 1, 'Dinheiro', 1, false, null, false, 2, false, 0, false);");
    s = std::make_unique<TServicosMenu>(db);
  }
  void TearDown() override {
    balanca.Para();
    s.reset();
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_balcao"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }

  // The station's scale on a pseudo-terminal (Filizola: ENQ, then STX weight
  // ETX), answering every request with `quadro` (nothing when empty).
  void Balanca(std::string quadro) { balanca.Inicia(std::move(quadro)); }

  // The rows of a statement, columns joined by blanks and rows by " | ".
  QString Um(const QString& sql, QSqlDatabase c = {}) {
    QSqlQuery q(c.isValid() ? c : db);
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
    QStringList linhas;
    while (q.next()) {
      QStringList l;
      for (int i = 0; i < q.record().count(); ++i) l << q.value(i).toString();
      linhas << l.join(QLatin1Char(' ')).trimmed();
    }
    return linhas.join(QStringLiteral(" | "));
  }
  // "item:product qty x price -discount +addition = total status note".
  QString Linhas(int venda) {
    return Um(QStringLiteral("select ite_001 || ':' || mat_001 || ' ' || trim_scale(ite_002) || 'x' || trim_scale(ite_003)"
                             " || ' -' || trim_scale(coalesce(desconto, 0)) || ' +' || trim_scale(coalesce(acrescimo, 0))"
                             " || ' =' || trim_scale(ite_005)"
                             " || ' s' || sit_001 || coalesce(' ' || nullif(ite_006, ''), '')"
                             " from vendaitem where ven_001 = %1 order by ite_001")
                  .arg(venda));
  }

  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
  std::unique_ptr<TServicosMenu> s;
  quorvi::test::BalancaPty balanca;
};
