#include "uConexaoPrincipal.h"

namespace {
QSqlDatabase conexaoPrincipal;
}  // namespace

EDatabaseError::EDatabaseError(const QString& mensagem, const QString& sql,
                               const QString& parametros, const QString& codigo)
    // The text a box may show: the statement, never its values (a key, a
    // register, an amount), which the log keeps; a failure of no statement
    // (the connection) is its message alone.
    : Exception((sql.isEmpty() ? mensagem : mensagem + QStringLiteral("\r\n\r\nSQL: ") + sql).toStdString()),
      mensagem_(mensagem),
      sql_(sql),
      parametros_(parametros),
      codigo_(codigo) {}

void DefineConexaoPrincipal(const QSqlDatabase& conexao) { conexaoPrincipal = conexao; }
QSqlDatabase ConexaoPrincipal() { return conexaoPrincipal; }
