#pragma once
// A company with two categories, a unit, stock sectors, products and users on a
// fresh test database, the session of user 5 ("ANA", who holds every right this
// folder's windows ask for), the program's folder in a temporary one and the
// recorder of messages and dialogs.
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
#include "uMenu.h"

// Failures show texts as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class BaseRegistros : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    CriaPastaPrograma(QStringLiteral("CONF"));
    db = tdb.Open(QStringLiteral("conexao_registros"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 5;
    SessaoAtual.sUsuario = QStringLiteral("ANA");
    tdb.Exec(
        "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Fantasia'), (2, 'Outra', 'Outra');"
        "insert into usuarios (usu_001, usu_002, usu_003, usu_004, b_acesso_produtos, b_acesso_usuarios,"
        " b_permite_transferencia_estoque) values"
        " (5, 'ANA', 'ana', '" + GeraHashSenha("ana1").toStdString() + "', true, true, true),"
        " (6, 'BIA', 'bia', '" + GeraHashSenha("bia1").toStdString() + "', false, false, false);"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'UNIDADE', 'UN'), (1, 2, 'UNIDADE', 'UN');"
        "insert into categoria (cat_001, emp_001, cat_002) values (1, 1, 'BEBIDAS'), (2, 1, 'LANCHES'), (1, 2, 'BEBIDAS');"
        "insert into setor_estoque (id_setor, id_empresa, descricao, id_situacao) values"
        " (2, 1, 'COZINHA', 4), (3, 1, 'BAR', 4), (4, 1, 'VELHO', 3);");
  }
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_registros"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }

  QString Linha(const QString& sql) {
    QString s;
    BuscaString(s, sql);
    return s;
  }
  // The rows of a select, each as its columns joined by "/" (as the server writes
  // them as text, null as nothing), rows joined by ";".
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
  static void Sai(QLineEdit* ed, const QString& texto) {
    ed->setText(texto);
    emit ed->editingFinished();
  }

  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
};
