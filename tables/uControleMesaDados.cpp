/*
 * Runs the PostgreSQL statements behind the table map and the view of one sale, and copies the
 * rows into plain structs, so callers hold values with no cursor behind them. The occupancy rows
 * supply the id_venda that the line, note and total loaders take, and the notes and extras are
 * matched to their lines by nro_item. Connection and company come in with each call; the state
 * kept between calls is the SQL texts and the name list, built on first use. After a change to a
 * sale's lines, CalculaTotalVenda belongs before the next load of the occupancy, because the
 * loaders read stored values and do not recompute them.
 */
#include "uControleMesaDados.h"

#include "Funcao_DB.h"

// The outer parentheses let the condition be joined to others with "and" without the "or"
// escaping. arg() replaces each %1, so alias "x" gives "(x.sit_001 in (8, 21) or (x.sit_001 = 1
// and x.ven_015 = 1))". SQLOcupacaoMesas() spells the same test out in both of its halves, so a
// new taken state has to be added there as well.
QString CondicaoVendaOcupada(const QString& alias) {
  return QStringLiteral("(%1.sit_001 in (8, 21) or (%1.sit_001 = 1 and %1.ven_015 = 1))").arg(alias);
}

// The test for a taken sale sits in the join and not in the where, so a reserved table (19)
// without a sale keeps its row, while a table in state 4 needs a sale to be listed. Payments are
// summed in a subquery before the join, since joining them directly would repeat the sale per
// payment. A sale of 100 with advances of 10 and 20 in state 4 gives valor_antecipado 30 and
// valor_pendente 70. The halves of the union match by position, so a column added to one needs its
// counterpart at the same place in the other.
const QString& SQLOcupacaoMesas() {
  // One statement for every tile: tables with their taken sale (or their
  // reservation) and open tabs, with the valid advance payments summed per sale.
  static const QString sql = QStringLiteral(
      "select o.*, (case when o.status = 4 then 'LIVRE' else fn_situacoes(o.status) end)::varchar(100)"
      " as desc_status from ("
      " select 0 as ordem, m.mes_003 as nro_mesa, m.mes_001 as id_mesa, v.ven_001 as id_venda,"
      "  (case when m.sit_001 = 19 then trim(coalesce(m.mes_002, '')) || ' ' ||"
      "   coalesce(to_char(m.hora_reserva, 'HH24:MI'), '') else m.mes_002 end)::varchar(40) as descricao_mesa,"
      "  coalesce(v.ven_009, 0) as valor_venda,"
      "  case when v.ven_001 is null then m.sit_001 when v.sit_001 = 1 and v.ven_015 = 1 then 15"
      "   else v.sit_001 end as status,"
      "  coalesce(v.ven_029, -1) as cod_venda,"
      "  trim(m.mes_003::text || ' ' || coalesce(case when m.sit_001 = 19 then m.nome_reserva"
      "   else v.ven_027 end, ''))::varchar(100) as nro_nome_mesa,"
      "  v.ven_027 as obs_mesa, m.nome_reserva, m.telefone_reserva, m.data_reserva, m.hora_reserva,"
      "  v.dat_001_1 as data_abertura, v.nro_pessoas, v.nro_couvert_m, v.nro_couvert_f, v.cpf_cliente,"
      "  coalesce(a.valor, 0) as valor_antecipado, coalesce(v.ven_024, 'M') as tipo_venda,"
      "  coalesce(v.ven_009, 0) - coalesce(a.valor, 0) as valor_pendente, false as comanda_bloqueada"
      " from mesa m"
      " left join venda v on v.emp_001 = m.emp_001 and v.ven_025 = m.mes_001 and v.ven_024 = 'M'"
      "  and (v.sit_001 in (8, 21) or (v.sit_001 = 1 and v.ven_015 = 1))"
      " left join (select id_venda, sum(valor) as valor from venda_pag_antecipado"
      "  where id_situacao = 4 and id_empresa = :emp group by id_venda) a on a.id_venda = v.ven_001"
      " where m.emp_001 = :emp and ((m.sit_001 = 4 and v.ven_001 is not null) or m.sit_001 = 19)"
      " union all"
      " select 1, v.ven_026, null, v.ven_001, ('COMANDA ' || v.ven_026)::varchar(40),"
      "  coalesce(v.ven_009, 0),"
      "  case when v.sit_001 = 1 and v.ven_015 = 1 then 15 else v.sit_001 end,"
      "  coalesce(v.ven_029, -1),"
      "  trim(v.ven_026::text || ' ' || coalesce(v.ven_027, ''))::varchar(100),"
      "  v.ven_027, null, null, null, null,"
      "  v.dat_001_1, v.nro_pessoas, v.nro_couvert_m, v.nro_couvert_f, v.cpf_cliente,"
      "  coalesce(a.valor, 0), v.ven_024, coalesce(v.ven_009, 0) - coalesce(a.valor, 0),"
      "  exists (select 1 from comanda c where c.emp_001 = v.emp_001 and c.com_003 = v.ven_026"
      "   and c.sit_001 = 5)"
      " from venda v"
      " left join (select id_venda, sum(valor) as valor from venda_pag_antecipado"
      "  where id_situacao = 4 and id_empresa = :emp group by id_venda) a on a.id_venda = v.ven_001"
      " where v.emp_001 = :emp and v.ven_024 = 'C'"
      "  and (v.sit_001 in (8, 21) or (v.sit_001 = 1 and v.ven_015 = 1))"
      ") o order by o.ordem, o.nro_mesa");
  return sql;
}

// Reads by position, so the indexes below must follow the select list of SQLOcupacaoMesas(). The
// single value serves the :emp that the statement repeats. A table with two taken sales would give
// two rows, one per sale.
std::vector<TOcupacaoMesa> CarregaOcupacao(QSqlDatabase conexao, int empresa) {
  TQuery q(conexao);
  AbreSQL(q, SQLOcupacaoMesas(), {empresa});
  std::vector<TOcupacaoMesa> r;
  // Reserves capacity only; the loop still runs on Eof, so the count does not decide how many rows
  // are read.
  r.reserve(std::size_t(q.RecordCount()));
  for (; !q.Eof(); q.Next()) {
    TOcupacaoMesa o;
    o.ordem = q.Fields(0).AsInteger();
    o.nro_mesa = q.Fields(1).AsInteger();
    // Null in the tab half of the union, which is how a tab ends up with 0 here.
    o.id_mesa = q.Fields(2).AsInteger();
    o.id_venda = q.Fields(3).AsInteger();
    o.descricao_mesa = q.Fields(4).AsString();
    o.valor_venda = q.Fields(5).AsFloat();
    o.status = q.Fields(6).AsInteger();
    o.cod_venda = q.Fields(7).AsInteger();
    o.nro_nome_mesa = q.Fields(8).AsString();
    o.obs_mesa = q.Fields(9).AsString();
    o.nome_reserva = q.Fields(10).AsString();
    o.telefone_reserva = q.Fields(11).AsString();
    // Tabs carry null in the reservation columns, so their date and time come out invalid; test
    // isValid() before showing them.
    o.data_reserva = q.Fields(12).Value().toDate();
    o.hora_reserva = q.Fields(13).Value().toTime();
    o.data_abertura = q.Fields(14).AsDateTime();
    o.nro_pessoas = q.Fields(15).AsInteger();
    o.nro_couvert_m = q.Fields(16).AsInteger();
    o.nro_couvert_f = q.Fields(17).AsInteger();
    o.cpf_cliente = q.Fields(18).AsString();
    o.valor_antecipado = q.Fields(19).AsFloat();
    o.tipo_venda = q.Fields(20).AsString();
    o.valor_pendente = q.Fields(21).AsFloat();
    o.comanda_bloqueada = q.Fields(22).AsBoolean();
    // The outer select appends desc_status after o.*, so it comes last. A column added to the
    // inner selects moves this index up by one.
    o.desc_status = q.Fields(23).AsString();
    r.push_back(std::move(o));
  }
  return r;
}

const QString& SQLItensVendaMesa() {
  static const QString sql = QStringLiteral(
      "select i.ite_001 as nro_item, i.ite_002 as qtdevenda, i.ite_003 as vlrvenda,"
      " m.mat_003::varchar(50) as descricao_item_sem_tamanho,"
      " case i.tamanho when 'P' then t.tamanho_p when 'M' then t.tamanho_m when 'G' then t.tamanho_g"
      "  when 'GG' then t.tamanho_gg when 'E' then t.tamanho_extra end as desc_tamanho,"
      " (case when i.b_venda_tamanho then m.mat_003 || ' (' || coalesce(case i.tamanho when 'P' then t.tamanho_p"
      "  when 'M' then t.tamanho_m when 'G' then t.tamanho_g when 'GG' then t.tamanho_gg"
      "  when 'E' then t.tamanho_extra end, '') || ')' else m.mat_003 end)::varchar(100) as descricao_item,"
      " i.ite_006 as observacao, i.data_hora_lancamento, i.sit_001 as cod_status,"
      " fn_situacoes(i.sit_001) as status, coalesce(i.desconto, 0) as desconto,"
      " coalesce(i.ite_005, 0) as valor_total,"
      " coalesce(i.ite_005, 0) * 0.1 * :flag_taxa_10 as valor_taxa10,"
      " coalesce(i.ite_005, 0) + coalesce(i.ite_005, 0) * 0.1 * :flag_taxa_10 as valor_total_taxa10,"
      " row_number() over (order by i.ite_001) as ordem_item, i.mat_001 as id_material,"
      " i.item_fracionado, i.gar_001, i.ite_013, i.b_venda_tamanho, i.tamanho, i.ite_012, i.ite_011,"
      " i.ite_008, i.quantidade_impressao, coalesce(i.acrescimo, 0) as acrescimo,"
      " case when coalesce(i.ite_003, 0) = 0 then 0 else coalesce(i.desconto, 0) /"
      "  nullif(i.ite_002 * i.ite_003 + coalesce(i.acrescimo, 0), 0) * 100 end as desconto_perc,"
      " v.ven_024 as tipo_venda,"
      " case when v.ven_024 = 'M' then me.mes_002 else 'COMANDA ' || v.ven_026 end as descricao_mesa,"
      " v.ven_029 as nro_venda, case when i.item_fracionado is not null then 'SIM' else '' end as fracionado,"
      " i.b_70pc_valor_unit, u.usu_002::varchar(30) as nome_garcom, i.justificativa_cancelamento"
      " from vendaitem i"
      " join materiais m on m.emp_001 = i.emp_001 and m.mat_001 = i.mat_001"
      " join venda v on v.emp_001 = i.emp_001 and v.ven_001 = i.ven_001"
      " left join mesa me on me.emp_001 = v.emp_001 and me.mes_001 = v.ven_025"
      " left join desc_tamanho_material t on t.id_empresa = i.emp_001"
      " left join usuarios u on u.usu_001 = i.gar_001"
      " where i.emp_001 = :emp and i.ven_001 = :id_venda and i.sit_001 not in (0, 1, 2, 3)"
      " order by i.ite_001");
  return sql;
}

// Reads by column name, so the select list may be reordered freely, but renaming an alias there
// requires the same change here. An unknown sale, or one without visible lines, gives an empty
// vector.
std::vector<TLinhaVendaMesa> CarregaItensVenda(QSqlDatabase conexao, int empresa, int id_venda, bool taxa10) {
  TQuery q(conexao);
  DefineSQL(q, SQLItensVendaMesa());
  // The flag is bound as the number 1 or 0 because the SQL multiplies by it; a boolean would not
  // fit that arithmetic.
  AtribuiParametrosPorNome(q, {{QStringLiteral("emp"), empresa},
                               {QStringLiteral("id_venda"), id_venda},
                               {QStringLiteral("flag_taxa_10"), taxa10 ? 1 : 0}});
  q.Open();
  std::vector<TLinhaVendaMesa> r;
  for (; !q.Eof(); q.Next()) {
    // Captures the query by reference, so each call reads the row the cursor is on at that moment.
    auto f = [&q](const char* nome) { return q.FieldByName(QString::fromLatin1(nome)); };
    TLinhaVendaMesa l;
    l.nro_item = f("nro_item").AsInteger();
    l.qtdevenda = f("qtdevenda").AsFloat();
    l.vlrvenda = f("vlrvenda").AsFloat();
    l.descricao_item_sem_tamanho = f("descricao_item_sem_tamanho").AsString();
    l.desc_tamanho = f("desc_tamanho").AsString();
    l.descricao_item = f("descricao_item").AsString();
    l.observacao = f("observacao").AsString();
    l.data_hora_lancamento = f("data_hora_lancamento").AsDateTime();
    l.cod_status = f("cod_status").AsInteger();
    l.status = f("status").AsString();
    l.desconto = f("desconto").AsFloat();
    l.valor_total = f("valor_total").AsFloat();
    l.valor_taxa10 = f("valor_taxa10").AsFloat();
    l.valor_total_taxa10 = f("valor_total_taxa10").AsFloat();
    // Display position, not a key; updates of a line must use nro_item.
    l.ordem_item = f("ordem_item").AsInteger();
    l.id_material = f("id_material").AsInteger();
    l.item_fracionado = f("item_fracionado").AsInteger();
    l.gar_001 = f("gar_001").AsInteger();
    l.ite_013 = f("ite_013").AsInteger();
    l.b_venda_tamanho = f("b_venda_tamanho").AsBoolean();
    l.tamanho = f("tamanho").AsString();
    l.ite_012 = f("ite_012").AsString();
    l.ite_011 = f("ite_011").AsString();
    l.ite_008 = f("ite_008").AsString();
    l.quantidade_impressao = f("quantidade_impressao").AsFloat();
    l.acrescimo = f("acrescimo").AsFloat();
    l.desconto_perc = f("desconto_perc").AsFloat();
    l.tipo_venda = f("tipo_venda").AsString();
    l.descricao_mesa = f("descricao_mesa").AsString();
    l.nro_venda = f("nro_venda").AsInteger();
    l.fracionado = f("fracionado").AsString();
    l.b_70pc_valor_unit = f("b_70pc_valor_unit").AsBoolean();
    l.nome_garcom = f("nome_garcom").AsString();
    r.push_back(std::move(l));
  }
  return r;
}

std::vector<TObsOpcionalLinha> CarregaObsOpcionais(QSqlDatabase conexao, int empresa, int id_venda) {
  TQuery q(conexao);
  AbreSQL(q,
          QStringLiteral(
              "select * from ("
              " select i.ite_001 as nro_item, 0 as id_opcional, 'Obs: ' || i.ite_006 as descricao,"
              "  0::numeric as valor, 0 as ordem"
              " from vendaitem i where i.emp_001 = :emp and i.ven_001 = :id_venda"
              "  and i.sit_001 not in (0, 1, 2, 3) and coalesce(trim(i.ite_006), '') <> ''"
              " union all"
              " select vo.id_vendaitem, vo.id_opcional, 'Opc: ' || o.descricao, o.valor, 1"
              " from vendaitemopcional vo"
              " join opcional o on o.id_empresa = vo.id_empresa and o.id_opcional = vo.id_opcional"
              " where vo.id_empresa = :emp and vo.id_venda = :id_venda"
              ") x order by x.nro_item, x.ordem"),
          {empresa, id_venda});
  std::vector<TObsOpcionalLinha> r;
  // The braces fill TObsOpcionalLinha in member order, so its members and the first four columns
  // must stay in step; the fifth column, ordem, serves the sort alone.
  for (; !q.Eof(); q.Next())
    r.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsInteger(), q.Fields(2).AsString(), q.Fields(3).AsFloat()});
  return r;
}

// total_itens adds up quantities and does not count lines: lines of 2 and 0.5 give 2.5. The state
// filter is the one of the line list, so the totals cover the same lines.
TTotaisVendaMesa CarregaTotais(QSqlDatabase conexao, int empresa, int id_venda) {
  TQuery q(conexao);
  AbreSQL(q,
          QStringLiteral("select coalesce(sum(ite_002), 0), coalesce(sum(desconto), 0) from vendaitem"
                         " where emp_001 = :emp and ven_001 = :id_venda and sit_001 not in (0, 1, 2, 3)"),
          {empresa, id_venda});
  // No Eof test is needed: an aggregate without group by returns exactly one row, and coalesce
  // turns the null sum of a sale without lines into 0.
  return {q.Fields(0).AsFloat(), q.Fields(1).AsFloat()};
}

// The select is run for the effect of the database function, and its result is not read. It uses
// the caller's connection, so inside an open transaction it sees that transaction's own line
// changes.
void CalculaTotalVenda(QSqlDatabase conexao, int empresa, int id_venda) {
  TQuery q(conexao);
  // The values follow the order of the names in the text: here the sale comes before the company,
  // the reverse of the other statements.
  AbreSQL(q, QStringLiteral("select fn_calcula_total_venda(:idvenda,:idempresa);"), {id_venda, empresa});
}

// The index is the code, so 2 gives "Cozinha". Inserting or reordering names would change the
// meaning of stored codes; new ones go at the end.
const QStringList& LocaisProducao() {
  static const QStringList nomes{QStringLiteral("Nenhum"), QStringLiteral("Balcão"), QStringLiteral("Cozinha"),
                                 QStringLiteral("Bar"), QStringLiteral("Salao"), QStringLiteral("Ambiente")};
  return nomes;
}
