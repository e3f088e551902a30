#pragma once
// The result of a select as one line of text, for tests that compare what a
// piece of code wrote: columns joined by blanks, rows by " | ". A select that
// fails is a test failure.

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <chrono>
#include <thread>

namespace quorvi::test {

inline QString TextoConsulta(QSqlDatabase db, const QString& sql) {
  QSqlQuery q(db);
  EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
  QStringList linhas;
  while (q.next()) {
    QStringList c;
    for (int i = 0; i < q.record().count(); ++i) c << q.value(i).toString();
    linhas << c.join(QLatin1Char(' ')).trimmed();
  }
  return linhas.join(QStringLiteral(" | "));
}

// Waits (at most `segundos`) until the server has let backend `pid` go: a
// station killed or a connection ended is gone only once its session is; true
// when it is.
inline bool EsperaFimSessao(QSqlDatabase db, const QString& pid, int segundos = 10) {
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(segundos);
  for (;;) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("select count(*) from pg_stat_activity where pid = %1").arg(pid));
    if (q.next() && q.value(0).toInt() == 0) return true;
    if (std::chrono::steady_clock::now() > limite) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace quorvi::test
