/*
 * Two read-only queries on a customer of one company, each independent of the other; the caller
 * decides what to do with the answers.
 */
#include "uClienteFechamento.h"

#include "Funcao_DB.h"

// A customer that is not found gives nothing, the same answer as one in good standing.
std::optional<QString> RecusaSituacaoCliente(QSqlDatabase conexao, int id_empresa, int id_cliente) {
  TQuery q(conexao);
  if (!AbreSQL(q, QStringLiteral("select id_situacao_spc from clientes where cli_001 = :c and emp_001 = :e"),
               {id_cliente, id_empresa}))
    return std::nullopt;
  switch (q.Fields(0).AsInteger()) {
    case 2: return QStringLiteral("Não foi possível fazer a venda, cadastro do cliente está em observação!");
    case 3: return QStringLiteral("Não foi possível fazer a venda, cadastro do cliente está inativo!");
    case 4: return QStringLiteral("Não foi possível fazer a venda, cadastro do cliente está no SPC!");
    case 5: return QStringLiteral("Não foi possível fazer a venda, cadastro do cliente está Bloqueado!");
    default: return std::nullopt;
  }
}

// The row's existence is the answer, so one is enough. The due date is compared with the
// database's clock and must be earlier than the present moment.
bool ClienteComParcelaVencida(QSqlDatabase conexao, int id_empresa, int id_cliente) {
  TQuery q(conexao);
  return AbreSQL(q,
                 QStringLiteral("select 1 from creceber where id_situacao = 4 and data_vencimento < localtimestamp"
                                " and id_cliente = :c and id_empresa = :e limit 1"),
                 {id_cliente, id_empresa});
}
