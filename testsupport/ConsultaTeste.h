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

}  // namespace quorvi::test
