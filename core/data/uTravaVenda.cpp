/*
 * Locks sale rows with "select ... for update", judges them under the lock and returns either the
 * locked data or a refusal text. The single form checks in turn for an active transaction, the
 * sale's existence, a closing's claim and the status; the form for several sales runs it once per
 * id. A refusal is an empty result, while a missing transaction is an exception. The locks last
 * until the caller's transaction ends, after a refusal too.
 */
#include "uTravaVenda.h"

#include <algorithm>

#include "Funcao_DB.h"
#include "Transacao.h"

namespace {

// Reads the current row of q, so the select must have found one and must list each of these
// columns.
TVendaBloqueada LeVendaBloqueada(TQuery& q) {
  TVendaBloqueada v;
  v.id_venda = q.FieldByName(QStringLiteral("ven_001")).AsInteger();
  v.nro_venda = q.FieldByName(QStringLiteral("ven_029")).AsInteger();
  v.situacao = q.FieldByName(QStringLiteral("sit_001")).AsInteger();
  v.tipo = q.FieldByName(QStringLiteral("ven_024")).AsString();
  v.id_mesa = q.FieldByName(QStringLiteral("ven_025")).AsInteger();
  v.comanda = q.FieldByName(QStringLiteral("ven_026")).AsInteger();
  v.total = q.FieldByName(QStringLiteral("ven_009")).AsFloat();
  return v;
}

bool SituacaoPermitida(int situacao, std::initializer_list<int> situacoes) {
  return std::find(situacoes.begin(), situacoes.end(), situacao) != situacoes.end();
}

void ExigeTransacao(const QSqlDatabase& conexao) {
  if (!TransacaoBanco::Ativa(conexao))
    throw Exception("TravaVendaParaEscrita fora de uma transação: o bloqueio acabaria com o comando");
}

}  // namespace

QString TextoVendaAlterada(int situacao_encontrada) {
  switch (situacao_encontrada) {
    case SituacaoVenda::Encerrada:
      return QStringLiteral("Esta venda já foi encerrada!");
    case SituacaoVenda::Cancelada:
      return QStringLiteral("Esta venda foi cancelada por outra estação.");
    default:
      return QStringLiteral("A venda foi alterada por outra estação");
  }
}

QString TextoVendaEmEncerramento() { return QStringLiteral("Esta venda está sendo encerrada em outra estação!"); }

std::optional<TVendaBloqueada> TravaVendaParaEscrita(QSqlDatabase conexao, int empresa, int id_venda,
                                                     std::initializer_list<int> situacoes, QString* recusa) {
  ExigeTransacao(conexao);
  TQuery q(conexao);
  // The lock covers the venda row alone; encerramento_reserva is only read by the subquery. A sale
  // of another company counts as missing.
  if (!AbreSQL(q,
               QStringLiteral("select ven_001, ven_029, sit_001, ven_024, ven_025, ven_026, ven_009,"
                              " exists (select 1 from encerramento_reserva r where r.id_empresa = venda.emp_001"
                              " and r.id_venda = venda.ven_001) as reservada"
                              " from venda where emp_001 = :emp and ven_001 = :venda for update"),
               {empresa, id_venda})) {
    // 0 has no text of its own, so it selects the general "A venda foi alterada por outra
    // estação".
    if (recusa) *recusa = TextoVendaAlterada(0);
    return std::nullopt;
  }
  TVendaBloqueada v = LeVendaBloqueada(q);
  // Claimed by a closing that waits on its fiscal document: no one changes it.
  if (q.FieldByName(QStringLiteral("reservada")).AsBoolean()) {
    if (recusa) *recusa = TextoVendaEmEncerramento();
    return std::nullopt;
  }
  // With {Aberta, PreFechada} allowed and status 1 found, the caller gets nothing back and the
  // text "Esta venda já foi encerrada!".
  if (!SituacaoPermitida(v.situacao, situacoes)) {
    if (recusa) *recusa = TextoVendaAlterada(v.situacao);
    return std::nullopt;
  }
  return v;
}

std::optional<std::vector<TVendaBloqueada>> TravaVendasParaEscrita(QSqlDatabase conexao, int empresa,
                                                                   std::vector<int> ids,
                                                                   std::initializer_list<int> situacoes,
                                                                   QString* recusa) {
  ExigeTransacao(conexao);
  // unique removes only adjacent repeats, so the sort must come first: {7, 3, 7} becomes {3, 7}.
  // The result follows this order, not the caller's, with one entry per sale; an empty list gives
  // an empty vector, not a refusal.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  std::vector<TVendaBloqueada> vendas;
  vendas.reserve(ids.size());
  // One row at a time in id order: a single "= any(...) for update" would take
  // the locks in whatever order the plan reads the rows.
  for (const int id : ids) {
    auto v = TravaVendaParaEscrita(conexao, empresa, id, situacoes, recusa);
    // The first refusal ends the loop with that sale's text in recusa. Rows locked before it stay
    // locked until the caller ends the transaction.
    if (!v) return std::nullopt;
    vendas.push_back(*v);
  }
  return vendas;
}
