#pragma once
// A second station for concurrency tests: runs `trabalho` on a connection of its
// own in another thread, waits until that station is blocked on a lock the first
// station holds, lets the first station finish (`liberaPrimeira`, e.g. its commit)
// and then waits for the second one. Returns the second station's error text, ""
// when it succeeded.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <chrono>
#include <exception>
#include <functional>
#include <string>
#include <thread>

#include "Funcao_DB.h"
#include "TestDatabase.h"

inline std::string RodaSegundaEstacao(const quorvi::test::TestDatabase& tdb,
                                      const std::function<void(QSqlDatabase)>& trabalho,
                                      const std::function<void()>& liberaPrimeira,
                                      bool& esperouBloqueio) {
  std::string erro;
  std::thread estacao([&] {
    const QString nome = QStringLiteral("estacao_b");
    {
      QSqlDatabase b = tdb.Open(nome);
      try {
        trabalho(b);
      } catch (const EDatabaseError& e) {
        erro = e.Mensagem().toStdString();
      } catch (const std::exception& e) {
        erro = e.what();
      }
    }
    QSqlDatabase::removeDatabase(nome);
  });

  // A third session watches for the second station waiting on a lock.
  esperouBloqueio = false;
  {
    QSqlDatabase obs = tdb.Open(QStringLiteral("observador"));
    QSqlQuery q(obs);
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < limite) {
      if (q.exec("select count(*) from pg_stat_activity where wait_event_type = 'Lock'"
                 " and datname = current_database()") &&
          q.next() && q.value(0).toInt() > 0) {
        esperouBloqueio = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  QSqlDatabase::removeDatabase(QStringLiteral("observador"));
  liberaPrimeira();
  estacao.join();
  return erro;
}
