/*
 * Copies sale lines and their extras from one sale to another without reusing a line number or a
 * composition value. The caller opens a transaction and locks the sales with TravaVendas, then
 * picks the lines and passes them to CopiaItensVenda. That method reads the destination's highest
 * numbers, lets NumeraCopia assign the new ones in memory and sends the mapping to the database as
 * parallel arrays. The locks keep those highest numbers valid until the transaction ends.
 */
#include "uMovimentaItensVenda.h"

#include <QStringList>
#include <algorithm>
#include <map>

#include "Funcao_DB.h"

// {3, 0, 5} gives "{3,NULL,5}" with zero_nulo and "{3,0,5}" without it; an empty list gives "{}".
// The elements are integers, so none needs quoting.
QString ArrayInteirosSQL(const std::vector<int>& valores, bool zero_nulo) {
  QStringList partes;
  partes.reserve(qsizetype(valores.size()));
  for (int v : valores) partes << (zero_nulo && v == 0 ? QStringLiteral("NULL") : QString::number(v));
  return QLatin1Char('{') + partes.join(QLatin1Char(',')) + QLatin1Char('}');
}

// The row locks last until the surrounding transaction ends, so one must be open. Ids that aren't
// found are simply absent from the result; the caller has to look for each one it needs. The list
// is taken by value, so sorting it leaves the caller's copy alone.
std::vector<TVendaTravada> TravaVendas(QSqlDatabase conexao, int empresa, std::vector<int> ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  TQuery q(conexao);
  AbreSQL(q,
          QStringLiteral("select ven_001, sit_001, ven_024, coalesce(ven_025, 0), coalesce(ven_026, 0) from venda"
                         " where emp_001 = :emp and ven_001 = any(cast(:ids as integer[]))"
                         " order by ven_001 for update"),
          {empresa, ArrayInteirosSQL(ids)});
  std::vector<TVendaTravada> r;
  for (; !q.Eof(); q.Next())
    r.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsString(), q.Fields(3).AsInteger(),
                 q.Fields(4).AsInteger()});
  return r;
}

// The pointer refers into `vendas` and is valid as long as that vector lives and isn't changed.
const TVendaTravada* AchaVendaTravada(const std::vector<TVendaTravada>& vendas, int id_venda) {
  for (const auto& v : vendas)
    if (v.id_venda == id_venda) return &v;
  return nullptr;
}

std::vector<TNumeracaoCopia> NumeraCopia(const std::vector<TItemCopia>& itens, int proximo_item,
                                         int maior_fracionado) {
  // A composition is known by its source value, not by being next to the line
  // before it: lines of one composition listed apart still share one new value.
  std::map<int, int> novos;
  std::vector<TNumeracaoCopia> r;
  r.reserve(itens.size());
  int n = proximo_item;
  for (const TItemCopia& i : itens) {
    int f = 0;
    if (i.item_fracionado != 0) {
      // try_emplace inserts just on the first sight of a source value, so the counter rises once
      // per composition and later lines find the value already assigned.
      auto [it, novo] = novos.try_emplace(i.item_fracionado, 0);
      if (novo) it->second = ++maior_fracionado;
      f = it->second;
    }
    r.push_back({i.nro_item, n++, f});
  }
  return r;
}

std::vector<TItemCopia> ItensAtivosVenda(QSqlDatabase conexao, int empresa, int id_venda) {
  TQuery q(conexao);
  AbreSQL(q,
          QStringLiteral("select ite_001, coalesce(item_fracionado, 0), coalesce(ite_005, 0) from vendaitem"
                         " where ven_001 = :venda and emp_001 = :emp and sit_001 = 4 order by ite_001"),
          {id_venda, empresa});
  std::vector<TItemCopia> r;
  for (; !q.Eof(); q.Next()) r.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsFloat()});
  return r;
}

std::vector<TNumeracaoCopia> CopiaItensVenda(QSqlDatabase conexao, int empresa, int origem, int destino,
                                             const std::vector<TItemCopia>& itens, TColunasCopia colunas) {
  if (itens.empty()) return {};
  // The destination's highest line number and composition over every status: a
  // cancelled line keeps its number and its composition value.
  TQuery m(conexao);
  // An aggregate without grouping returns one row even for a sale with no lines, so the fields can
  // be read without an Eof test; the coalesce then gives 1 and 0.
  AbreSQL(m,
          QStringLiteral("select COALESCE( max(ite_001),0)+1 as proximo_item, COALESCE( max(item_fracionado),0)"
                         " as item_fracionado from vendaitem where ven_001=:destino and emp_001=:emp"),
          {destino, empresa});
  const auto numeracao = NumeraCopia(itens, m.Fields(0).AsInteger(), m.Fields(1).AsInteger());

  // The three lists are filled in step because unnest pairs them by position: element k of each
  // describes the same line.
  std::vector<int> antigos, novos, fracionados;
  for (const auto& n : numeracao) {
    antigos.push_back(n.nro_item_origem);
    novos.push_back(n.nro_item_destino);
    fracionados.push_back(n.item_fracionado_destino);
  }
  const QVariantMap valores{{QStringLiteral("emp"), empresa},
                            {QStringLiteral("origem"), origem},
                            {QStringLiteral("destino"), destino},
                            {QStringLiteral("antigos"), ArrayInteirosSQL(antigos)},
                            {QStringLiteral("novos"), ArrayInteirosSQL(novos)},
                            {QStringLiteral("fracs"), ArrayInteirosSQL(fracionados, true)}};

  // All lines in one statement, the mapping of old to new numbers as arrays.
  const bool transferencia = colunas == TColunasCopia::Transferencia;
  // The extra columns are appended at the end of both the insert list and the select list; a
  // column added to one must be added at the same place in the other.
  const QString extras = transferencia ? QStringLiteral(", b_70pc_valor_unit, numero_pedido, b_entregue, b_producao")
                                       : QString();
  const QString extrasOrigem =
      transferencia ? QStringLiteral(", i.b_70pc_valor_unit, i.numero_pedido, i.b_entregue, i.b_producao") : QString();
  TQuery l(conexao);
  // A transfer keeps the source line's status, while a join writes status 4, so a cancelled line
  // passed in join mode would become active.
  DefineSQL(l, QStringLiteral("insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005,"
                              " ite_006, gar_001, ite_013, ite_012, sit_001, ite_011, ite_008, tamanho,"
                              " b_venda_tamanho, item_fracionado, quantidade_impressao, desconto, acrescimo") +
                   extras +
                   QStringLiteral(") select i.emp_001, :destino, n.novo, i.mat_001, i.ite_002, i.ite_003, i.ite_005,"
                                  " i.ite_006, i.gar_001, i.ite_013, i.ite_012, ") +
                   (transferencia ? QStringLiteral("i.sit_001") : QStringLiteral("4")) +
                   QStringLiteral(", i.ite_011, i.ite_008, i.tamanho, i.b_venda_tamanho, n.frac,"
                                  " i.quantidade_impressao, i.desconto, i.acrescimo") +
                   extrasOrigem +
                   QStringLiteral(" from unnest(cast(:antigos as integer[]), cast(:novos as integer[]),"
                                  "  cast(:fracs as integer[])) as n(antigo, novo, frac)"
                                  " join vendaitem i on i.emp_001 = :emp and i.ven_001 = :origem"
                                  "  and i.ite_001 = n.antigo"
                                  " order by n.novo"));
  AtribuiParametrosPorNome(l, valores);
  // A source line that has vanished drops out of the join without an error, so the row count is
  // what reveals it. The throw comes before the extras are copied.
  if (l.ExecSQL() != int(itens.size()))
    throw EDatabaseError(QStringLiteral("Uma linha a copiar não existe mais na venda de origem."), l.SQL(),
                         ParametrosTexto(l));

  TQuery o(conexao);
  // The extras are attached to the new line numbers through the same mapping. Lines without extras
  // give no row here, so the count isn't compared.
  DefineSQL(o, QStringLiteral("insert into vendaitemopcional (id_venda, id_empresa, id_vendaitem, id_opcional, qtde)"
                              " select :destino, vo.id_empresa, n.novo, vo.id_opcional, vo.qtde"
                              " from unnest(cast(:antigos as integer[]), cast(:novos as integer[]))"
                              "  as n(antigo, novo)"
                              " join vendaitemopcional vo on vo.id_empresa = :emp and vo.id_venda = :origem"
                              "  and vo.id_vendaitem = n.antigo"));
  AtribuiParametrosPorNome(o, valores);
  o.ExecSQL();
  return numeracao;
}
