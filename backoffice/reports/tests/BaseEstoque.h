#pragma once
// A small stock as SQL rows, written into a fresh test database: products in
// two units, one kept in two sectors, one without stock rows, one inactive, one
// without category; stock at zero and below; movements in and out of the period
// (one without cost, one of a sale); compositions, one inactive; purchase
// invoices of two suppliers, one before the period. Company 2 holds rows of the
// same ids that no report of company 1 may show.
#include <gtest/gtest.h>

#include <QDate>
#include <QTemporaryDir>

#include "BaseRelatorios.h"  // QString in test messages
#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uSessao.h"


namespace estoque {

inline const char kSQL[] =
    "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Fantasia'), (2, 'Outra', 'Outra');"
    "insert into usuarios (usu_001, usu_002, usu_003) values (1, 'ANA', 'ana');"
    "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN'), (2, 1, 'Quilo', 'KG'),"
    " (1, 2, 'Unidade', 'UN');"
    "insert into categoria (cat_001, emp_001, cat_002) values (1, 1, 'BEBIDAS'), (2, 1, 'LANCHES'), (3, 1, 'VAZIA'),"
    " (1, 2, 'BEBIDAS');"
    "insert into setor_estoque (id_setor, id_empresa, descricao) values (1, 1, 'GERAL'), (2, 1, 'BAR'), (1, 2, 'GERAL')"
    " on conflict (id_empresa, id_setor) do update set descricao = excluded.descricao;"
    "insert into fornecedor (id_fornecedor, id_empresa, nome_fantasia, razao_social, id_usuario_cadastro) values"
    " (3, 1, 'DISTRIBUIDORA', 'DISTRIBUIDORA SA', 1), (4, 1, 'PADARIA', 'PADARIA ME', 1),"
    " (5, 1, 'SEM NOTAS', 'SEM NOTAS LTDA', 1), (3, 2, 'ALHEIO', 'ALHEIO SA', 1);"
    "insert into materiais (mat_001, emp_001, mat_004, mat_003, mat_008, mat_012, mat_014, mat_015, cat_001, uni_001,"
    " sit_001, id_setor, ncm, cfop_consumidor, cso_codigo) values"
    " (1, 1, 'A1', 'CHOPP', 10, 4, 5, 50, 1, 1, 4, 2, '22030000', '5102', 102),"
    " (2, 1, 'B2', 'PASTEL', 8, null, null, null, 2, 1, 4, 1, '19022000', '5102', 102),"
    " (3, 1, 'C3', 'SUCO', 6, 2, 1, 10, 1, 2, 4, 1, '20098990', '5405', 500),"
    " (4, 1, 'D4', 'VELHO', 3, 1, 1, 1, 2, 1, 3, 1, null, null, null),"
    " (5, 1, 'E5', 'SEM CATEGORIA', 5, 2, null, null, null, 1, 4, null, null, null, null),"
    " (1, 2, 'A1', 'DE OUTRA EMPRESA', 10, 4, 5, 50, 1, 1, 4, 1, null, null, null);"
    "insert into setor_estoque_material (id_material, id_setor, id_empresa, quantidade) values"
    " (1, 1, 1, 10), (1, 2, 1, 5), (3, 1, 1, 0), (4, 1, 1, -2), (5, 1, 1, -1.5), (1, 1, 2, 99);"
    "insert into venda (ven_001, emp_001, ven_024, sit_001, ven_004) values (10, 1, 'M', 1, '2024-06-11 23:00');"
    "insert into movimentoestoque (id_empresa, id_material, quantidade, id_usuario, observacao, tipo_movimento, data,"
    " id_fornecedor, valor_venda, valor_custo, id_venda) values"
    " (1, 1, 10, 1, 'COMPRA', 'E', '2024-06-10 08:00', 3, 0, 0, null),"
    " (1, 3, 2, 1, 'ACERTO', 'E', '2024-06-11 09:00', 4, 7, 2.5, null),"
    " (1, 1, 1, 1, 'VENDA', 'S', '2024-06-11 23:59:59', null, null, null, 10),"
    " (1, 1, 3, 1, 'DEPOIS', 'S', '2024-06-12 00:00', null, null, null, null),"
    " (1, 1, 4, 1, 'ANTES', 'E', '2024-06-09 23:59:59', 3, 0, 0, null),"
    " (2, 1, 9, 1, 'ALHEIO', 'E', '2024-06-10 10:00', 3, 0, 0, null);"
    "insert into composicao (id_composicao, id_empresa, descricao, valor_custo, estoque_minimo, id_situacao,"
    " id_unidade, codigo_ref, id_setor) values"
    " (1, 1, 'FARINHA', 3.5, 2, 4, 2, 'F1', 1), (2, 1, 'OVO', 0.5, null, 3, 1, 'O2', 1);"
    "insert into setor_estoque_composicao (id_composicao, id_setor, id_empresa, quantidade) values"
    " (1, 1, 1, 4), (1, 2, 1, 1), (2, 1, 1, 12);"
    "insert into nota_entrada (id_nota_entrada, id_empresa, id_fornecedor, id_usuario, numero, data_emissao, cfop,"
    " valor_total) values (1, 1, 3, 1, 100, '2024-06-10', '1102', 50), (2, 1, 4, 1, 200, '2024-06-11', '1102', 16),"
    " (3, 1, 3, 1, 300, '2024-05-02', '1102', 8), (4, 2, 3, 1, 400, '2024-06-10', '1102', 99);"
    "insert into nota_entrada_item (id_nota_entrada, id_empresa, item, id_material, descricao_fornecedor, quantidade,"
    " valor_unitario, valor_base_pis_cofins) values"
    " (1, 1, 1, 1, 'CHOPP BARRIL', 5, 4, 20), (1, 1, 2, 3, 'SUCO CX', 10, 3, 30), (2, 1, 1, 2, 'PASTEL CRU', 2, 8, 16),"
    " (3, 1, 1, 1, 'CHOPP ANTIGO', 2, 4, 8), (4, 2, 1, 1, 'ALHEIO', 9, 11, 99);";

}  // namespace estoque

class BaseEstoque : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    CriaPastaPrograma(QStringLiteral("CONF"));
    tdb.Exec(estoque::kSQL);
    db = tdb.Open(QStringLiteral("conexao_estoque"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 1;
  }
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_estoque"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }

  // The rows of an open query from its current one, each as the named columns
  // joined by "|" (reals with two decimals, nulls empty); the query ends at its end.
  static QStringList Linhas(TQuery& q, const QStringList& colunas) {
    QStringList r;
    for (q.First(); !q.Eof(); q.Next()) {
      QStringList v;
      for (const QString& c : colunas) {
        const QVariant x = q.FieldByName(c).Value();
        v << (x.isNull()                            ? QString()
              : x.metaType().id() == QMetaType::Double ? QString::number(x.toDouble(), 'f', 2)
              : x.metaType().id() == QMetaType::QDateTime ? x.toDateTime().toString("dd/MM HH:mm")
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
