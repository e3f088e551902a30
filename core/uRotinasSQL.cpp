/*
 * Runs a parameterised statement on the caller's connection and shows its parameters when the
 * database refuses it.
 */
#include "uRotinasSQL.h"

#include "Funcao_DB.h"
#include "Mensagens.h"

int ExecutaSQLParametrosConexao(QSqlDatabase conexao, const QString& sql,
                                const QVariantList& valores) {
  TQuery q(std::move(conexao));
  q.SetSQL(sql);
  for (int i = 0; i < valores.size(); ++i) q.Params(i).Value = valores[i];
  // Prepared before the try, so the text is at hand when the statement fails.
  const QString listagem = ParametrosTexto(q);
  try {
    return q.ExecSQL();
  } catch (const EDatabaseError&) {
    Mensagens().Mostra(QStringLiteral("Erro Executando SQL"), listagem, IconeMensagem::Erro);
    throw;
  }
}

QVariant IdOuNulo(int id) { return id > 0 ? QVariant(id) : QVariant(); }
