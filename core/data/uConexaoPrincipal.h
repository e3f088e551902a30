#pragma once
// The main connection and the failure of a statement: what every routine of the
// data floor (queries, transaction guard, number allocator) stands on.

#include <QSqlDatabase>
#include <QString>

#include "VURuTypes.h"

// A database failure: the driver's text, the statement and its parameter listing
// (what() holds the text and the statement, not the values).
class EDatabaseError : public Exception {
 public:
  EDatabaseError(const QString& mensagem, const QString& sql, const QString& parametros,
                 const QString& codigo = {});
  const QString& Mensagem() const { return mensagem_; }
  const QString& SQL() const { return sql_; }
  const QString& Parametros() const { return parametros_; }
  // The server's SQLSTATE ("23503"), empty when the error did not come from it.
  const QString& Codigo() const { return codigo_; }
  // The statement was refused because another row refers to this one.
  bool ChaveEstrangeira() const { return codigo_ == QLatin1String("23503"); }

 private:
  QString mensagem_, sql_, parametros_, codigo_;
};

// The main window's connection, which the routines without a connection argument
// use. The main window sets it when it creates its connection; tests set their own.
void DefineConexaoPrincipal(const QSqlDatabase& conexao);
QSqlDatabase ConexaoPrincipal();
