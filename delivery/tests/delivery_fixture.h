#pragma once
// A delivery desk on a real database: a company with a default delivery fee, a
// neighbourhood with its own fee, two customers, products (a sized pizza, a
// drink printed at the bar, a portion under the 70 % rule, two pizza flavours),
// the payment forms of the closings (cash, a TEF credit card, store credit, a
// debit card taken by authorisation), an open cash register, a settings file in
// a temporary folder, and the recording fakes of fiscal issuing and TEF.

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>

#include "ConsultaTeste.h"
#include "FalsosFechamento.h"
#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uMenu.h"

// Failures show the text, not its bytes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace delivery_teste {

constexpr int kDinheiro = 1, kVisa = 2, kFiado = 3, kDebito = 4;

class DeliveryBase : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    db = tdb.Open(QStringLiteral("conexao_delivery"));
    DefineConexaoPrincipal(db);
    cfg.FileName = pasta.path() + QStringLiteral("/CONFIGURACAO.XML");
    DefineConfiguracaoAtual(&cfg);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 7;
    SessaoAtual.iIDCaixa = 1;
    SessaoAtual.sUsuario = QStringLiteral("Pedro");
    DefineEmissorFiscal(&emissor);
    DefineTefCartao(&tef);
    tdb.Exec(
        "insert into empresas (emp_001, emp_002, emp_003, taxadeliverypadrao) values (1, 'Casa', 'Pizzaria', 5);"
        "insert into usuarios (usu_001, usu_002, usu_003, sit_001, b_acesso_venda_delivery, b_acesso_clientes) values"
        " (7, 'Pedro', 'pedro', 4, true, true);"
        "insert into usuarios (usu_001, usu_002, usu_003, sit_001, b_funcao_entregador) values"
        " (8, 'Caio', 'caio', 4, true);"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN'), (2, 1, 'Quilo', 'KG');"
        "update desc_tamanho_material set tamanho_p = 'Pequena', tamanho_m = 'Média', tamanho_g = 'Grande',"
        " tamanho_gg = 'Gigante', tamanho_extra = 'Extra' where id_empresa = 1;"
        "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, mat_008, mat_021, b_venda_tamanho,"
        " tamanho_padrao, valor_tam_p, valor_tam_g, b_exige_70pc_valor_unit) values"
        " (1, 1, 'Pizza', '10', 1, 40, 2, true, 'M', 30, 50, false),"
        " (2, 1, 'Refrigerante', '20', 1, 8, 3, false, null, null, null, false),"
        " (3, 1, 'Porção', '30', 1, 30, 2, false, null, null, null, true),"
        " (4, 1, 'Calabresa', '40', 1, 45, 2, false, null, null, null, false),"
        " (5, 1, 'Muçarela', '41', 1, 40, 2, false, null, null, null, false);"
        "insert into opcional (id_opcional, id_empresa, descricao, valor) values (1, 1, 'Borda', 6);"
        "insert into bairro (bai_001, emp_001, bai_002, bai_003) values (1, 1, 'Centro', 7);"
        "insert into clientes (cli_001, emp_001, cli_002, cli_004, cli_012, bai_001, cep_003, cep_004, cli_008,"
        " cidade_desc, saldo_atual, pontos_atuais) values"
        " (1, 1, 'Ana', '529.982.247-25', '(11) 98765-4321', 1, 'Centro', 'Rua A', '12', 'Santos', 0, 3),"
        " (2, 1, 'Bruno', null, '3333-0000', null, null, 'Rua B', '5', 'Santos', 0, 0);"
        "insert into formapgto (for_001, emp_001, for_002, sfi_codigo, b_fiado, id_conta, b_tef, cnpjcred,"
        " bandeira_cartao, tipo_integracao, emite_fiscal, tipo_fiscal) values"
        " (1, 1, 'Dinheiro', 1, false, null, false, null, null, 2, false, 0),"
        " (2, 1, 'Visa Crédito', 3, false, null, true, '1234', 'V', 1, true, 3),"
        " (3, 1, 'Fiado', 5, true, 5, false, null, null, 2, false, 0),"
        " (4, 1, 'Master Débito', 4, false, null, false, '1234', 'M', 1, false, 0);"
        "insert into caixa (id_caixa, id_empresa, id_usuario, terminal, id_situacao) values (1, 1, 7, 'A', 4);");
  }
  void TearDown() override {
    DefineEmissorFiscal(nullptr);
    DefineTefCartao(nullptr);
    DefineConfiguracaoAtual(nullptr);
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_delivery"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }

  // The rows of a select, columns joined by blanks, rows by " | ".
  QString Um(const QString& sql) { return quorvi::test::TextoConsulta(db, sql); }
  int Conta(const QString& sql) { return Um(QStringLiteral("select count(*) from ") + sql).toInt(); }

  // A delivery order ready for the courier: `id` with number `numero`, customer
  // Ana, fee 7.00, a pizza of 30.00 and a drink of 5.50 (35.50; 42.50 with the
  // fee), in `situacao`.
  void Pedido(int id, int numero, int situacao = 8) {
    tdb.Exec(QStringLiteral(
                 "insert into venda (ven_001, emp_001, ven_024, ven_029, cli_001, sit_001, ven_008, ven_009,"
                 " b_taxa_entrega, id_caixa_abertura, dat_001_1) values (%1, 1, 'D', %2, 1, %3, 7, 42.5, true, 1,"
                 " '2026-03-14 19:05');"
                 "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001,"
                 " ite_008) values (1, %1, 1, 1, 1, 30, 30, 4, 'S'), (1, %1, 2, 2, 1, 5.5, 5.5, 4, 'N');")
                 .arg(id)
                 .arg(numero)
                 .arg(situacao)
                 .toStdString());
  }

  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  TConfiguracaoXML cfg;
  GravadorMensagens msgs;
  quorvi::test::EmissorGravador emissor;
  quorvi::test::TefGravador tef;
};

}  // namespace delivery_teste
