/*
 * Lists a customer's earlier delivery lines for picking and copies the picked ones into another
 * order at today's product prices. The picked lines become an SQL condition, the matching rows are
 * read back with current prices, and each is inserted as a new line with its extras. Whole
 * fractional compositions are copied first and single lines after them, all in one transaction.
 */
#include "uRegrasVendaAnterior.h"

#include <QStringList>
#include <map>
#include <utility>

#include "Funcao_DB.h"
#include "Transacao.h"
#include "uFormatoBR.h"
#include "uVendaDelivery.h"

// Gives one row per line, not per order, newest order first. The order being edited and lines with
// sit_001 from 0 to 3 are left out. A customer without earlier delivery sales gets an empty list.
std::vector<TLinhaVendaAnterior> LeVendasAnteriores(QSqlDatabase conexao, int id_empresa, int id_cliente,
                                                    int id_venda_atual) {
  TQuery q(conexao);
  // dense_rank gives the lines of one order the same number: an order of two lines followed by one
  // of a single line yields 1, 1, 2. The final sort starts with the same keys, so the lines of an
  // order stay together.
  AbreSQL(q,
          QStringLiteral(
              "select dense_rank() over (order by v.ven_004 desc, v.ven_001) as ordem_item, v.ven_001, v.ven_029,"
              " v.ven_004, coalesce(v.ven_009, 0), vi.ite_001, c.cli_002, vi.ite_002, vi.ite_003,"
              " coalesce(vi.acrescimo, 0), coalesce(vi.desconto, 0), coalesce(vi.ite_005, 0), m.mat_003,"
              " coalesce(vi.ite_006, ''),"
              " case when vi.b_venda_tamanho then coalesce(case vi.tamanho when 'P' then t.tamanho_p"
              "  when 'M' then t.tamanho_m when 'G' then t.tamanho_g when 'GG' then t.tamanho_gg"
              "  when 'E' then t.tamanho_extra end, '') else '' end,"
              " vi.mat_001, coalesce(vi.item_fracionado, 0), op.id_vendaitem is not null"
              " from vendaitem vi"
              " join venda v on v.ven_001 = vi.ven_001 and v.emp_001 = vi.emp_001"
              " join clientes c on c.cli_001 = v.cli_001 and c.emp_001 = v.emp_001"
              " join materiais m on m.mat_001 = vi.mat_001 and m.emp_001 = vi.emp_001"
              " left join desc_tamanho_material t on t.id_empresa = vi.emp_001"
              " left join (select id_venda, id_vendaitem, id_empresa from vendaitemopcional"
              "  group by id_venda, id_vendaitem, id_empresa) op"
              "  on op.id_venda = vi.ven_001 and op.id_vendaitem = vi.ite_001 and op.id_empresa = vi.emp_001"
              " where vi.emp_001 = :emp and vi.ven_001 <> :id_venda_atual and c.cli_001=:id_cliente"
              " and v.ven_024='D' and not vi.sit_001 in (0,1,2,3)"
              " order by v.ven_004 desc, v.ven_001, vi.ite_001"),
          {id_empresa, id_venda_atual, id_cliente});
  std::vector<TLinhaVendaAnterior> r;
  const TFormatoBR& f = FormatoBR();
  for (; !q.Eof(); q.Next()) {
    TLinhaVendaAnterior l;
    // Fields are read by position through this counter, so the reads must follow the order of the
    // select list; a column added there needs its read at the same place.
    int i = 0;
    l.ordem_item = q.Fields(i++).AsInteger();
    l.id_venda = q.Fields(i++).AsInteger();
    l.nro_venda = q.Fields(i++).AsInteger();
    l.data_venda = q.Fields(i++).AsDateTime().date();
    const double total = q.Fields(i++).AsFloat();
    // Built from the order's own number, date and total, so all lines of one order carry the same
    // heading.
    l.desc_venda = (QString::number(l.nro_venda) + QStringLiteral(" Data: ") +
                    l.data_venda.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" Total venda: ") +
                    f.FormataNumero(total, 2))
                       .left(200);
    l.nro_item = q.Fields(i++).AsInteger();
    l.nome_cliente = q.Fields(i++).AsString();
    l.qtdevenda = q.Fields(i++).AsFloat();
    l.vlrvenda = q.Fields(i++).AsFloat();
    l.acrescimo = q.Fields(i++).AsFloat();
    l.desconto = q.Fields(i++).AsFloat();
    l.valor_total = q.Fields(i++).AsFloat();
    l.descricao_item = q.Fields(i++).AsString().left(60);
    l.observacao = q.Fields(i++).AsString();
    l.desc_tamanho = q.Fields(i++).AsString();
    l.id_material = q.Fields(i++).AsInteger();
    l.item_fracionado = q.Fields(i++).AsInteger();
    l.possui_opcional = q.Fields(i++).AsBoolean();
    r.push_back(std::move(l));
  }
  return r;
}

QString MontaFiltroItens(const std::vector<ItemVenda>& Itens, bool fracionados) {
  const QString coluna = fracionados ? QStringLiteral("vi.item_fracionado") : QStringLiteral("vi.ite_001");
  QStringList partes;
  // No increment here: the inner loop moves `i` on and takes at least one entry each time. An
  // order that turns up again later just gets a second group, with the same result.
  for (size_t i = 0; i < Itens.size();) {
    const int venda = Itens[i].id_venda;
    QStringList numeros;
    for (; i < Itens.size() && Itens[i].id_venda == venda; ++i) {
      const QString n = QString::number(fracionados ? Itens[i].item_fracionado : Itens[i].item_venda);
      // Parts of one composition share its number, so repeats are normal and are written once.
      if (!numeros.contains(n)) numeros << n;
    }
    partes << QStringLiteral("( %1=%2 and %3 in(").arg(QStringLiteral("vi.ven_001")).arg(venda).arg(coluna) +
                  numeros.join(QLatin1Char(',')) + QStringLiteral(") )");
  }
  return partes.join(QStringLiteral(" or "));
}

namespace {

// A line ready to insert together with where it came from: the old order and line locate its
// extras, and the old order and composition number identify its composition.
struct TLinhaCopiaDlvAnterior {
  int venda_original = 0, item_original = 0, fracionado_original = 0;
  TLinhaDelivery linha;
  bool possui_opcional = false;
};

// The rows to copy under `filtro`, at the products' current prices; the rows of
// one composition of one order come one after the other.
std::vector<TLinhaCopiaDlvAnterior> LeLinhasCopiaDlvAnterior(QSqlDatabase conexao, int id_empresa,
                                                             const QString& filtro, bool fracionados) {
  TQuery q(conexao);
  // The parentheses around `filtro` are needed because it can hold several groups joined by "or";
  // without them the company condition would bind to the first group alone.
  AbreSQL(q,
          QStringLiteral(
              " select vi.ven_001 as id_venda_original, vi.ite_001 as id_item_original,  vi.mat_001 as id_material,"
              " vi.ite_002 as quantidade,   m.mat_008 as valor_unit, coalesce(vi.ite_006, ''),"
              " coalesce(vi.ite_013, 0), coalesce(vi.tamanho, ''), vi.b_venda_tamanho,"
              " coalesce(vi.item_fracionado, 0),"
              " exists (select 1 from vendaitemopcional o where o.id_venda = vi.ven_001"
              "  and o.id_vendaitem = vi.ite_001 and o.id_empresa = vi.emp_001),"
              " coalesce(m.valor_tam_p, 0), coalesce(m.valor_tam_m, 0), coalesce(m.valor_tam_g, 0),"
              " coalesce(m.valor_tam_gg, 0), coalesce(m.valor_tam_extra, 0)"
              " from vendaitem vi join materiais m on m.mat_001 = vi.mat_001 and m.emp_001 = vi.emp_001"
              " where vi.emp_001 = :emp and (") +
              filtro + (fracionados ? QStringLiteral(") order by vi.ven_001, vi.item_fracionado, vi.ite_001")
                                    : QStringLiteral(") and not vi.sit_001 in (0,1,2,3) order by vi.ven_001, vi.ite_001")),
          {id_empresa});
  std::vector<TLinhaCopiaDlvAnterior> r;
  for (; !q.Eof(); q.Next()) {
    TLinhaCopiaDlvAnterior c;
    c.venda_original = q.Fields(0).AsInteger();
    c.item_original = q.Fields(1).AsInteger();
    TLinhaDelivery& l = c.linha;
    l.id_material = q.Fields(2).AsInteger();
    l.quantidade = q.Fields(3).AsFloat();
    l.observacao = q.Fields(5).AsString();
    l.cod_impressora = q.Fields(6).AsInteger();
    // Trimmed because the size is compared exactly below; a padded "P " would otherwise take the
    // extra-size price.
    l.tamanho = q.Fields(7).AsString().trimmed();
    l.b_venda_tamanho = q.Fields(8).AsBoolean();
    c.fracionado_original = q.Fields(9).AsInteger();
    c.possui_opcional = q.Fields(10).AsBoolean();
    // A line sold by size takes the current price of that size, and anything other than P, M, G or
    // GG takes the extra-size price. Two units of size G at a current 30 make a total of 60,
    // whatever was paid before.
    if (l.b_venda_tamanho) {
      const QString& t = l.tamanho;
      l.valor_unit = t == QLatin1String("P")    ? q.Fields(11).AsFloat()
                     : t == QLatin1String("M")  ? q.Fields(12).AsFloat()
                     : t == QLatin1String("G")  ? q.Fields(13).AsFloat()
                     : t == QLatin1String("GG") ? q.Fields(14).AsFloat()
                                                : q.Fields(15).AsFloat();
    } else {
      l.valor_unit = q.Fields(4).AsFloat();
    }
    // Quantity times current price only; the surcharge and discount of the earlier line are not
    // read and so do not carry over.
    l.valor_total = l.quantidade * l.valor_unit;
    r.push_back(std::move(c));
  }
  return r;
}

}  // namespace

// Returns the number of lines inserted and throws when the target order does not exist. The two
// lists must not overlap: a part of a composition also named in `itens` would be copied twice.
int CopiaItensVendaAnterior(QSqlDatabase conexao, int id_empresa, int id_venda, const std::vector<ItemVenda>& itens,
                            const std::vector<ItemVenda>& fracionados) {
  if (itens.empty() && fracionados.empty()) return 0;
  TransacaoBanco transacao(conexao);
  TQuery trava(conexao);
  // The order's row lock keeps another station from taking the same
  // composition numbers while this copy runs.
  if (!AbreSQL(trava, QStringLiteral("select 1 from venda where ven_001 = :venda and emp_001 = :emp for update"),
               {id_venda, id_empresa}))
    throw Exception(QStringLiteral("Venda %1 não encontrada!").arg(id_venda).toStdString());
  int copiadas = 0;
  // InsereLinhaDelivery returns the new line's number, and the extras are then copied from the old
  // order and line to that number; hence the line must be written first.
  auto copia = [&](TLinhaCopiaDlvAnterior& c) {
    const int item = InsereLinhaDelivery(conexao, id_empresa, id_venda, c.linha);
    if (c.possui_opcional)
      ExecutaSQLParametros(conexao,
                           QStringLiteral(" insert into vendaitemopcional (id_venda, id_vendaitem, id_empresa,"
                                          " id_opcional, qtde) (select :venda, :item, id_empresa, id_opcional, qtde"
                                          " from vendaitemopcional where id_venda=:original and"
                                          " id_vendaitem=:item_original and id_empresa=:emp ) "),
                           {id_venda, item, c.venda_original, c.item_original, id_empresa});
    ++copiadas;
  };
  if (!fracionados.empty()) {
    TQuery maior(conexao);
    // Read after the lock is held, so the number is still free when used. An order with
    // compositions 1 and 2 gives 3, one with none gives 1. An aggregate without grouping yields a
    // row even when there are no lines.
    AbreSQL(maior,
            QStringLiteral("select coalesce(Max(item_fracionado),0)+1 from vendaitem where ven_001=:venda and"
                           " emp_001=:emp"),
            {id_venda, id_empresa});
    int proxima = maior.Fields(0).AsInteger();
    // Each earlier composition (order and number) gets its own new number, so two
    // orders that both had a composition 1 never merge into one.
    std::map<std::pair<int, int>, int> novas;
    for (auto& c : LeLinhasCopiaDlvAnterior(conexao, id_empresa, MontaFiltroItens(fracionados, true), true)) {
      const auto chave = std::make_pair(c.venda_original, c.fracionado_original);
      auto it = novas.find(chave);
      // The first part of a composition draws the next number and the following parts find it in
      // the map. If 3 is the next free number, composition 1 of order 10 becomes 3 and composition
      // 1 of order 12 becomes 4.
      if (it == novas.end()) it = novas.emplace(chave, proxima++).first;
      c.linha.item_fracionado = it->second;
      copia(c);
    }
  }
  if (!itens.empty())
    for (auto& c : LeLinhasCopiaDlvAnterior(conexao, id_empresa, MontaFiltroItens(itens, false), false)) copia(c);
  // Comes last, so an exception in any insert leaves before the commit, and the count is returned
  // only for lines that were really kept.
  transacao.Commit();
  return copiadas;
}
