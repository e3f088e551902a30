#pragma once
// Points the main menu at the test's database: the default connection settings
// name it, the login window accepts, and CONF/SERVER.XML names the local
// server. Call Desliga… in TearDown after the menu window is gone.

#include <QString>

#include "TestDatabase.h"
#include "uArquivoServidor.h"
#include "uCaminhos.h"
#include "uMenu.h"
#include "uRegrasConexao.h"

namespace quorvi::test {

inline void LigaMenuAoBancoDeTeste(const TestDatabase& tdb) {
  const auto s = TestDatabase::Server();
  quorvi::internal::DefineParametrosBancoPadrao(
      {QString::fromStdString(tdb.Name()), QString::fromStdString(s.user), s.port});
  DefineJanelaLogin([] { return true; });
  CriaPastaPrograma(QStringLiteral("CONF"));
  GravaArquivoServidor("127.0.0.1", "x", CaminhoPrograma(QStringLiteral("CONF\\SERVER.XML")));
}

inline void DesligaMenuDoBancoDeTeste() {
  DefineJanelaLogin({});
  quorvi::internal::DefineParametrosBancoPadrao({});
}

}  // namespace quorvi::test
