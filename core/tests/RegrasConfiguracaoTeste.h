#pragma once
// The settings rules' tests share this: a temporary program folder with its
// secrets key and a settings file, the main connection on a fresh test
// database, the message recorder, and the file's bytes to show nothing was
// written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uSegredos.h"

class RegrasConfiguracaoTeste : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    quorvi::internal::DefinePastaPrograma(dir.path());
    QDir(dir.path()).mkpath("CONF");
    CriaChaveSegredos();
    arquivo = CaminhoPrograma("CONF\\CONFIGURACAO.XML");
    TArquivoConfiguracao f(arquivo);
    f.Carrega();
    f.GravaTexto("VERSAO", "1.0");
    f.Salva();
    db = tdb.Open(QStringLiteral("conexao_regras_cfg"));
    DefineConexaoPrincipal(db);
  }
  void TearDown() override {
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_regras_cfg"));
    quorvi::internal::DefinePastaPrograma(QString());
  }
  QByteArray Conteudo() const {
    QFile f(arquivo);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }

  QTemporaryDir dir;
  QString arquivo;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
};
