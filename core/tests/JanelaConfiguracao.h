/*
 * Gives each test a settings window that can be opened on a temporary folder, a fresh database and
 * a fake spooler. SetUp prepares what the window may read, Abre then creates and shows it, C
 * fetches a control by its settings key, and Conteudo returns the file's bytes for comparison.
 */
#pragma once
// The settings window offscreen on a real test database and a settings file in a
// temporary program folder, with a spooler of two queues and the message
// recorder; shared by the window's tests.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "VURuSpooler.h"
#include "uCaminhos.h"
#include "uMenu.h"
#include "uSegredos.h"
#include "ufrmConfiguracao.h"

// Offers two queue names but no default printer; raw print jobs are dropped and answered with a
// default result.
struct SpoolerSemFilasConfiguracao : TVURuSpooler {
  std::vector<std::string> Impressoras() override { return {"Cozinha-01", "Caixa-02"}; }
  std::string ImpressoraPadrao() override { return {}; }
  TVURuResultadoSpooler ImprimirRaw(const std::string&, const std::string&, const AnsiString&,
                                    std::string&) override {
    return {};
  }
};

class JanelaConfiguracao : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    quorvi::internal::DefinePastaPrograma(dir.path());
    QDir(dir.path()).mkpath("CONF");
    // Protecting a secret throws when there is no key file, so the key is made before any window
    // can save.
    CriaChaveSegredos();
    DefinirSpooler(std::make_shared<SpoolerSemFilasConfiguracao>());
    db = tdb.Open(QStringLiteral("conexao_janela_cfg"));
    DefineConexaoPrincipal(db);
    SessaoAtual.iEmp = 1;
    tdb.Exec("insert into empresas (emp_001, emp_002, emp_003, emp_012) values (1, 'Bar Ltda', 'Bar', 1)");
  }
  void TearDown() override {
    // The window goes first, while its connection, session and spooler are still in place.
    frm.reset();
    SessaoAtual = Projeto();
    DefinirSpooler(nullptr);
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_janela_cfg"));
    quorvi::internal::DefinePastaPrograma(QString());
  }
  void Abre(int pagina = -1) {
    frm = std::make_unique<TfrmConfiguracao>(nullptr, pagina);
    frm->show();
  }
  // An unknown key and a control of another type both end as null, and the failure message names
  // the key.
  template <class T>
  T* C(const char* chave) {
    auto* w = qobject_cast<T*>(frm->Controle(chave));
    EXPECT_NE(w, nullptr) << chave;
    return w;
  }
  // A file that cannot be opened reads as empty bytes.
  QByteArray Conteudo() {
    QFile f(CaminhoPrograma("CONF\\CONFIGURACAO.XML"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }

  QTemporaryDir dir;
  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
  std::unique_ptr<TfrmConfiguracao> frm;
};

