#pragma once
// The closings' card service on the fake file-exchange payment manager of the
// tests: a temporary folder named after the test, and a card service started
// over the manager's folders (a new run of the program each time it is made).

#include <gtest/gtest.h>
#include <unistd.h>

#include <QSqlDatabase>
#include <filesystem>
#include <memory>
#include <string>

#include "uTefCartao.h"

namespace quorvi::test {

// A fresh temporary folder for the running test, `prefixo` first in its name.
inline std::string PastaDoTeste(const std::string& prefixo) {
  namespace fs = std::filesystem;
  const std::string pasta =
      (fs::temp_directory_path() / (prefixo + std::to_string(::getpid()) + "-" +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name()))
          .string();
  fs::remove_all(pasta);
  fs::create_directories(pasta);
  return pasta;
}

// The station's card service on the manager over `pasta` (its req/ and resp/
// folders), installed and started.
inline std::unique_ptr<TTefCartaoTEFD> CartaoTefDial(QSqlDatabase db, const std::string& pasta,
                                                     const QString& vias = QStringLiteral("2")) {
  auto cartao = std::make_unique<TTefCartaoTEFD>(db);
  cartao->ConfiguraDaEstacao(gpTefDial, QString::fromStdString(pasta + "/req"),
                             QString::fromStdString(pasta + "/resp"), vias);
  TVURuTEFD& t = cartao->Componente();
  t.SetEsperaSleep(10);
  t.SetPathBackup(pasta + "/backup");
  t.EsperaMinimaMensagemFinal = 0;
  t.TEF().EsperaSTS = 3;
  t.TEF().AutoAtivarGP = false;
  t.TEF().ArqLOG = pasta + "/tef.log";
  DefineTefCartao(cartao.get());
  cartao->Inicializar(gpTefDial);
  return cartao;
}

}  // namespace quorvi::test
