/*
 * Turns a column description or a plain sequence name into one call of the database function
 * fn_proximo_numero and returns the integer it gives. The column form also passes the highest
 * number already stored, as a subquery of the same statement; the plain form passes null there.
 * ProximoCodigo is the column form on the default connection.
 */
#include "uNumerador.h"

#include "Transacao.h"

// Table and column ignore case and outer spaces, but the condition is only trimmed: other case or
// inner spacing in it names a different counter, with its own sequence.
QString NomeContador(const TColunaNumerada& c) {
  QString nome = c.Tabela.trimmed().toLower() + u'.' + c.Coluna.trimmed().toLower();
  const QString condicao = c.Condicao.trimmed();
  if (!condicao.isEmpty()) nome += QStringLiteral(" where ") + condicao;
  return nome;
}

int ProximoNumero(const TColunaNumerada& c, int idEmpresa, QSqlDatabase conexao) {
  const bool porEmpresa = !c.CampoEmpresa.trimmed().isEmpty();
  QStringList filtros;
  if (porEmpresa) filtros << c.CampoEmpresa + QStringLiteral(" = :EMPRESA");
  // The parentheses keep an "or" inside the condition from escaping the company filter, as in
  // "where emp_001 = :EMPRESA and (tipofiscal is null)".
  if (!c.Condicao.trimmed().isEmpty()) filtros << QStringLiteral("(") + c.Condicao + QStringLiteral(")");
  const QString maximo = QStringLiteral("(select max(%1) from %2%3)")
                             .arg(c.Coluna, c.Tabela,
                                  filtros.isEmpty() ? QString()
                                                    : QStringLiteral(" where ") + filtros.join(QStringLiteral(" and ")));
  // The counter's row lock is held until the transaction ends; without a guard of
  // the caller's, this one commits the number at once.
  TransacaoBanco t(conexao);
  TQuery q(conexao);
  q.SetSQL(QStringLiteral("select fn_proximo_numero(:CONTADOR, :EMPRESA, %1)").arg(maximo));
  q.ParamByName(QStringLiteral("CONTADOR")).Value = NomeContador(c);
  // Without a company column the counter is the one of company 0, whatever idEmpresa was passed.
  q.ParamByName(QStringLiteral("EMPRESA")).Value = porEmpresa ? idEmpresa : 0;
  q.Open();
  const int numero = q.Fields(0).AsInteger();
  q.Close();
  t.Commit();
  return numero;
}

int ProximoNumero(const QString& contador, int idEmpresa, QSqlDatabase conexao) {
  TransacaoBanco t(conexao);
  TQuery q(conexao);
  q.SetSQL(QStringLiteral("select fn_proximo_numero(:CONTADOR, :EMPRESA, null)"));
  q.ParamByName(QStringLiteral("CONTADOR")).Value = contador;
  q.ParamByName(QStringLiteral("EMPRESA")).Value = idEmpresa;
  q.Open();
  const int numero = q.Fields(0).AsInteger();
  q.Close();
  t.Commit();
  return numero;
}

// Declared with the query routines (Funcao_DB.h), where its callers look for it.
int ProximoCodigo(const QString& tabela, const QString& campoId, int idEmpresa,
                  const QString& campoEmpresa, const QString& condicao) {
  return ProximoNumero(TColunaNumerada{tabela, campoId, campoEmpresa, condicao}, idEmpresa);
}
