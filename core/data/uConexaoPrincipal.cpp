#include "uConexaoPrincipal.h"

namespace {
QSqlDatabase conexaoPrincipal;
}  // namespace

EDatabaseError::EDatabaseError(const QString& mensagem, const QString& sql,
                               const QString& parametros, const QString& codigo)
    : Exception((mensagem + QStringLiteral("\r\n\r\nSQL: ") + sql +
                 (parametros.isEmpty() ? QString() : QStringLiteral("\r\n") + parametros))
                    .toStdString()),
      mensagem_(mensagem),
      sql_(sql),
      parametros_(parametros),
      codigo_(codigo) {}

void DefineConexaoPrincipal(const QSqlDatabase& conexao) { conexaoPrincipal = conexao; }
QSqlDatabase ConexaoPrincipal() { return conexaoPrincipal; }
