#pragma once
// A company with a customer, a supplier, accounts and bank accounts on a fresh
// test database, the session of user 5 ("ANA", who holds the finance right; "BIA"
// does not), the program's folder in a temporary one and the recorder of
// messages and dialogs.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uConfirmacaoSenha.h"
#include "uHashSenha.h"
#include "uSessao.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class BaseFinanceiro : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    CriaPastaPrograma(QStringLiteral("CONF"));
    db = tdb.Open(QStringLiteral("conexao_financeiro"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 6;
    SessaoAtual.sUsuario = QStringLiteral("BIA");
    tdb.Exec(
        "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Fantasia'), (2, 'Outra', 'Outra');"
        "insert into usuarios (usu_001, usu_002, usu_003, usu_004, b_acesso_cpagar_creceber) values"
        " (5, 'ANA', 'ana', '" + GeraHashSenha("ana1").toStdString() + "', true),"
        " (6, 'BIA', 'bia', '" + GeraHashSenha("bia1").toStdString() + "', false);"
        "insert into clientes (cli_001, emp_001, cli_002, cli_003, sit_001) values"
        " (7, 1, 'JOÃO', 'JOÃO LTDA', 4), (8, 2, 'OUTRA EMPRESA', 'X', 4);"
        "insert into fornecedor (id_fornecedor, id_empresa, nome_fantasia, razao_social, id_usuario_cadastro) values"
        " (3, 1, 'DISTRIBUIDORA', 'DISTRIBUIDORA SA', 5);"
        "insert into conta (id_conta, id_empresa, descricao, b_pagar, b_receber, id_situacao) values"
        " (1, 1, 'ALUGUEL', true, false, 4), (2, 1, 'VENDAS', false, true, 4), (3, 1, 'ANTIGA', true, true, 3);"
        "insert into contacorrente (id_contacorrente, id_empresa, banco, agencia, conta, titular, saldo) values"
        " (4, 1, 'BANCO X', '0001', '123-4', 'CASA', 100), (1, 2, 'BANCO Y', '9', '9', 'OUTRA', 0);");
  }
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_financeiro"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }

  QString Linha(const QString& sql) {
    QString s;
    BuscaString(s, sql);
    return s;
  }
  // The rows of a select, each as its columns joined by "/", rows joined by ";".
  QString Linhas(const QString& sql) {
    TQuery q(db);
    QStringList linhas;
    for (AbreSQL(q, QStringLiteral("select (select string_agg(coalesce(value, ''), '/') from json_each_text(row_to_json(t)))"
                                   " from (") + sql + QStringLiteral(") t"));
         !q.Eof(); q.Next())
      linhas << q.Fields(0).AsString();
    return linhas.join(u';');
  }
  // The next modal dialog is the supervisor's: `login` authorises with `senha`
  // (an empty login cancels it).
  void Autoriza(const QString& login, const QString& senha) {
    msgs.dialogos.push_back([login, senha](QDialog& d) {
      auto& dlg = dynamic_cast<TfrmConfirmacaoSenha&>(d);
      if (login.isEmpty()) {
        dlg.btCancela->click();
        return;
      }
      dlg.edUsuario->setText(login);
      dlg.edSenha->setText(senha);
      dlg.btConfirma->click();
    });
  }

  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
};
