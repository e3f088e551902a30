/*
 * Reads one table or tab sale from the database into a TPreFechamento and prints it as a pre-bill,
 * on the receipt printer or as a spooled or previewed report. LePreFechamento does the reading and
 * the arithmetic, and both printing paths start from its result. Amounts are added as whole cents
 * and turned back into reais when they are stored. The couvert, message, grouping and report
 * printer settings are copied when the object is created, while the fee rate and the choice of
 * printing path are read at each use. Everything here only reads the sale; no row is changed.
 */
#include "uControleMesaRelatorios.h"

#include <algorithm>
#include <map>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Relatorio.h"
#include "RelatorioPreview.h"
#include "RelatorioSaida.h"
#include "uConfiguracao.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uSessao.h"
#include "uMenuServicos.h"
#include "uRelatorioFechaConta.h"

namespace {

// The line's description: the product's name, and for a line sold by size the
// company's name of its size in parentheses.
const QString kPreFechDescricao = QStringLiteral(
    "case when i.b_venda_tamanho then coalesce(mat.mat_003, '') || ' (' || coalesce(case i.tamanho"
    " when 'P' then d.tamanho_p when 'M' then d.tamanho_m when 'G' then d.tamanho_g"
    " when 'GG' then d.tamanho_gg when 'E' then d.tamanho_extra end, '') || ')'"
    " else coalesce(mat.mat_003, '') end");

// Both joins are left joins, so a sale line still prints when its product or the company's size
// names have no row; the coalesces then leave that part of the text empty. The size names are
// matched by company alone, which relies on one row per company: a second row would repeat each
// sale line. The text expects the sale line under the alias i.
const QString kPreFechJuncoes = QStringLiteral(
    " left join materiais mat on mat.emp_001 = i.emp_001 and mat.mat_001 = i.mat_001"
    " left join desc_tamanho_material d on d.id_empresa = i.emp_001");

// What an extra was charged on its line. The item actions charge it into the
// line's addition as its value times its own quantity, whatever the line's
// quantity; a launch charges it inside the line's total, times the line's
// quantity. A composition's extra is charged once over its lines (below).
const QString kPreFechValorOpcional = QStringLiteral(
    "case when coalesce(i.acrescimo, 0) > 0 then coalesce(op.valor, 0) * coalesce(o.qtde, 1)"
    " else coalesce(op.valor, 0) * coalesce(i.ite_002, 0) end");

// "Opcional: Bacon (Valor: 5,00)": what the extra was charged.
QString PreFechTextoOpcional(const QString& descricao, double valor) {
  // The charge is rounded to the cent before it is formatted, so the text shows the amount as
  // money and not a raw product of value and quantity.
  return QStringLiteral("Opcional: ") + descricao + QStringLiteral(" (Valor: ") +
         FormatoBR().FormataNumero(ArredondaDinheiro(valor), 2, false) + QStringLiteral(")");
}

// The share of a fractional part: 1/2, 1/3 or 1/4 when the quantity is one of
// them to three places, else nothing.
QString PreFechFracao(double quantidade) {
  // Comparing thousandths absorbs the way a third is stored: 0.333 and 0.3333 both give 333, which
  // equals 1000/3 rounded, so both print as 1/3. A quantity of 0.34 gives 340 and matches none of
  // the three.
  const long long milesimos = qRound64(quantidade * 1000);
  for (int n : {2, 3, 4})
    if (milesimos == qRound64(1000.0 / n)) return QStringLiteral("1/%1").arg(n);
  // The empty text leaves the quantity column of the fractional item blank on the receipt.
  return {};
}

// Turns whole cents back into reais, the last step after sums were made in integers: 12340 gives
// 123.40.
double PreFechCentavos(long long c) { return double(c) / 100.0; }

}  // namespace

TConfigPreFechamento LeConfigPreFechamento(bool mesa) {
  // Picks the table's key or the tab's key for the same setting, so both sale types are read by
  // one body and a new setting needs its pair of names here.
  auto chave = [mesa](const char* m, const char* c) { return QString::fromLatin1(mesa ? m : c); };
  TConfigPreFechamento c;
  c.sMensagemTxServico = LerConfigTexto(chave("EDMENSAGEMTXSERVICO", "EDMENSAGEMTXSERVICOCOMANDA"), {});
  c.bCouvert = LerConfigLogico(chave("CKCOUVERTMESA", "CKCOUVERTCOMANDA"), false);
  c.sMensagemCouvert = LerConfigTexto(chave("EDMENSAGEMCOUVERTMESA", "EDMENSAGEMCOUVERTCOMANDA"), {});
  // A key saved with nothing but spaces counts as blank too, so the couvert line does not print
  // without a label.
  if (c.sMensagemCouvert.trimmed().isEmpty()) c.sMensagemCouvert = QStringLiteral("Couvert (+):");
  c.valor_couvert_masc = LerConfigReal(chave("EDVALORCOUVERTMASC", "EDVALORCOUVERTMASCCOMANDA"), 0);
  c.valor_couvert_fem = LerConfigReal(chave("EDVALORCOUVERTFEM", "EDVALORCOUVERTFEMCOMANDA"), 0);
  c.bAgruparItensIguais =
      LerConfigLogico(chave("CKAGRUPARITENSIGUAISIMPRESSAOMESA", "CKAGRUPARITENSIGUAISIMPRESSAOCOMANDA"), false);
  return c;
}

double TaxaServicoVenda(double valor_itens, bool tx_servico, bool mesa) {
  if (!tx_servico) return 0;
  // The rate is read at each call: the settings window may have changed it.
  const double taxa =
      LerConfigReal(mesa ? QStringLiteral("EDTXMESA") : QStringLiteral("EDTXCOMANDA"), 0) / 100.0;
  // The product passes through whole cents, so the fee can be added to other amounts without
  // hidden fractions: lines of 123.40 at a rate of 10 give 12.34, held as 1234 cents.
  return PreFechCentavos(EmCentavos(valor_itens * taxa));
}

// The settings are copied once, so a change made in the settings window reaches the messages, the
// couvert, the grouping and the report queue only in an object created afterwards. The services
// object is kept by reference and must outlive this one.
TfrmControleMesaRelatorios::TfrmControleMesaRelatorios(TServicosMenu& servicos)
    : sImpressoraCaixa(LerConfigTexto(QStringLiteral("CAMIMPCAIXA"), {})),
      ConfigMesa(LeConfigPreFechamento(true)),
      ConfigComanda(LeConfigPreFechamento(false)),
      servicos_(servicos) {}

// A sale type other than M, an empty one included, takes the tab's settings, and case does not
// matter. The reference points into this object, so it must not be kept longer than the object
// lives.
const TConfigPreFechamento& TfrmControleMesaRelatorios::Config(const QString& tipo_venda) const {
  return tipo_venda.toUpper() == u"M" ? ConfigMesa : ConfigComanda;
}

TPreFechamento TfrmControleMesaRelatorios::LePreFechamento(int id_venda) { return LePreFechamento(id_venda, true); }

// Fills the result in steps that share one query object: header and totals, extras, plain lines,
// fractional items with their extras, then payments. The couvert flag affects only the couvert
// amount, the total and the share per person; the lines and the pending amount come out the same
// either way.
TPreFechamento TfrmControleMesaRelatorios::LePreFechamento(int id_venda, bool com_couvert) {
  // Each select is limited to the company of the session, so a sale number belonging to another
  // company is reported as not found.
  const int emp = SessaoAtual.iEmp;
  TPreFechamento p;
  TCupomVenda& v = p.cupom.dsVenda;
  TQuery q(servicos_.Conexao);

  // 1. The header: one row for the sale, its totals over the active lines priced
  // above 0.01 (none: zeros), the advance payments counted while the sale is open.
  if (!AbreSQL(q,
               QStringLiteral(
                   "select v.ven_024, v.sit_001, v.imprimir_prefechamento_mobile, v.tx_servico,"
                   " left(case when v.ven_024 = 'M' then coalesce(m.mes_002, '')"
                   "  else 'COMANDA ' || coalesce(v.ven_026::text, '') end, 40) as descricao_mesa,"
                   " coalesce(v.ven_027, '') as obs_mesa, v.dat_001_1 as data_abertura,"
                   " localtimestamp(0) as data_atual, coalesce(v.nro_pessoas, 0) as nro_pessoas,"
                   " coalesce(v.nro_couvert_m, 0) as nro_couvert_m, coalesce(v.nro_couvert_f, 0) as nro_couvert_f,"
                   " coalesce(v.cpf_cliente, '') as cpf_cliente, v.ven_029, v.numero_cupom,"
                   " coalesce(it.valor_venda, 0) as valor_venda, coalesce(it.valor_desconto, 0) as valor_desconto,"
                   " it.nro_itens, coalesce(pa.valor, 0) as antecipado_ativo,"
                   " case when v.sit_001 in (4, 8, 21, 19) then coalesce(pa.valor, 0) else 0 end as valor_antecipado,"
                   " e.emp_003, e.cep_004, e.emp_007, e.cep_003, e.emp_013, e.celular"
                   " from venda v"
                   " left join mesa m on m.emp_001 = v.emp_001 and m.mes_001 = v.ven_025"
                   " left join empresas e on e.emp_001 = v.emp_001"
                   " cross join lateral (select sum(i.ite_005) as valor_venda,"
                   "   sum(coalesce(i.desconto, 0)) as valor_desconto, count(*) as nro_itens from vendaitem i"
                   "   where i.emp_001 = v.emp_001 and i.ven_001 = v.ven_001 and i.sit_001 = 4"
                   "   and i.ite_003 > 0.01) it"
                   " cross join lateral (select sum(pg.valor) as valor from venda_pag_antecipado pg"
                   "   where pg.id_empresa = v.emp_001 and pg.id_venda = v.ven_001 and pg.id_situacao = 4) pa"
                   " where v.ven_001 = :venda and v.emp_001 = :emp"),
               {id_venda, emp}))
    throw Exception(QStringLiteral("Venda %1 não encontrada!").arg(id_venda).toStdString());
  // The totals come from aggregates without grouping, which give one row even over nothing; a sale
  // without lines therefore still gets its header with zeros, and a missing row means the sale
  // itself is missing. The helper reads the current row of q, so it is usable only until the query
  // is closed.
  auto campo = [&q](const char* nome) { return q.FieldByName(QString::fromLatin1(nome)); };
  v.tipo_venda = campo("ven_024").AsString();
  const bool mesa = v.tipo_venda.toUpper() == u"M";
  // The sale type has to be read before this point, because it selects both the settings and,
  // through the mesa flag, the fee rate.
  const TConfigPreFechamento& cfg = Config(v.tipo_venda);
  p.sit_001 = campo("sit_001").AsInteger();
  p.imprimir_prefechamento_mobile = campo("imprimir_prefechamento_mobile").AsBoolean();
  p.tx_servico = campo("tx_servico").AsBoolean();
  p.obs_mesa = campo("obs_mesa").AsString();
  p.cpf_cliente = campo("cpf_cliente").AsString();
  v.nro_venda = campo("ven_029").AsString();
  v.numero_cupom = campo("numero_cupom").AsString();
  v.descricao_mesa = campo("descricao_mesa").AsString();
  v.data_abertura = campo("data_abertura").AsDateTime();
  v.data_atual = campo("data_atual").AsDateTime();
  v.nro_pessoas = campo("nro_pessoas").AsInteger();
  v.nro_itens = campo("nro_itens").AsInteger();
  const int couvert_m = campo("nro_couvert_m").AsInteger(), couvert_f = campo("nro_couvert_f").AsInteger();
  // From here to the total the sums are made in integer cents, which keeps the printed parts
  // adding up to the printed total.
  const long long itens = EmCentavos(campo("valor_venda").AsFloat());
  // Two sums of the same advance payments are kept. This one ignores the sale's status and serves
  // the pending amount; the next one is zero unless the status is 4, 8, 21 or 19 and serves the
  // share per person.
  const long long ativo = EmCentavos(campo("antecipado_ativo").AsFloat());
  const long long antecipado = EmCentavos(campo("valor_antecipado").AsFloat());
  p.empresa = {campo("emp_003").AsString(), campo("cep_004").AsString(), campo("emp_007").AsString(),
               campo("cep_003").AsString(), campo("emp_013").AsString(), campo("celular").AsString()};

  // The fee is worked out on the lines alone, before the couvert is added. With lines of 100.00
  // and a rate of 10 it is 10.00.
  const long long tx = EmCentavos(TaxaServicoVenda(PreFechCentavos(itens), p.tx_servico, mesa));
  const long long couvert =
      com_couvert && cfg.bCouvert
          ? EmCentavos(cfg.valor_couvert_masc * couvert_m + cfg.valor_couvert_fem * couvert_f)
          : 0;
  // Continuing with lines of 100.00 and a fee of 10.00: two men at 5.00 and one woman at 3.00 add
  // a couvert of 13.00, so the total is 123.00. The item discounts are carried for printing and
  // take no part in this sum.
  const long long total = itens + tx + couvert;
  v.total_itens = PreFechCentavos(itens);
  v.valor_desconto_itens = ArredondaDinheiro(campo("valor_desconto").AsFloat());
  // The fee fills two fields because the receipt prints valor_tx for a table, tab or delivery and
  // acrescimo for some other sale types.
  v.valor_tx = v.acrescimo = PreFechCentavos(tx);
  v.total_couvert = PreFechCentavos(couvert);
  v.valor_total_venda = PreFechCentavos(total);
  // A sale with no number of people recorded is divided by one, which avoids a division by zero. A
  // total of 123.00 with 23.00 paid in advance, split among four, gives 25.00 each.
  v.valor_pessoa = ArredondaDinheiro(PreFechCentavos(total - antecipado) / std::max(1, v.nro_pessoas));
  p.valor_antecipado = PreFechCentavos(antecipado);
  // What is still to pay: the lines with their fee less the active advance
  // payments; the couvert is settled at the closing.
  p.valor_pendente = PreFechCentavos(itens + tx - ativo);
  q.Close();

  // 3. The extras of the plain lines, by line.
  std::map<int, QStringList> opcionais;
  // The extras are read before the plain lines so that each line can pick up its own when it is
  // stored. Having none is normal, so the result of opening the query is not tested.
  AbreSQL(q,
          QStringLiteral("select o.id_vendaitem, coalesce(op.descricao, '') as descricao, ") + kPreFechValorOpcional +
              QStringLiteral(" as valor from vendaitemopcional o"
                         " join vendaitem i on i.emp_001 = o.id_empresa and i.ven_001 = o.id_venda"
                         "  and i.ite_001 = o.id_vendaitem"
                         " join opcional op on op.id_empresa = o.id_empresa and op.id_opcional = o.id_opcional"
                         " where o.id_venda = :venda and o.id_empresa = :emp and coalesce(i.item_fracionado, 0) = 0"
                         " order by o.id_vendaitem, op.tipo, o.id_opcional"),
          {id_venda, emp});
  // An extra worth 2.00 with its own quantity 3 shows 6.00 when the line has an addition; without
  // one, on a line of quantity 2, it shows 4.00. The query's order decides the order of the texts
  // under each line.
  for (; !q.Eof(); q.Next())
    opcionais[q.Fields(0).AsInteger()] << PreFechTextoOpcional(q.Fields(1).AsString(), q.Fields(2).AsFloat());

  // 2. The plain lines: one row per line priced above 0.01, or, grouping, the
  // lines with extras alone and the others summed by product, size, price, note,
  // status and discount (numbered by the negative product, so they come first).
  AbreSQL(q,
          QStringLiteral("with linhas as (select i.ite_001, i.mat_001, coalesce(i.ite_002, 0) as ite_002,"
                         " coalesce(i.ite_003, 0) as ite_003, coalesce(i.ite_005, 0) as ite_005,"
                         " coalesce(i.desconto, 0) as desconto, coalesce(i.ite_006, '') as observacao,"
                         " coalesce(i.acrescimo, 0) as acrescimo, i.sit_001, coalesce(i.tamanho, '') as tamanho, ") +
              kPreFechDescricao +
              QStringLiteral(" as descricao_item from vendaitem i") + kPreFechJuncoes +
              QStringLiteral(" where i.ven_001 = :venda and i.emp_001 = :emp and i.sit_001 not in (0, 1, 2, 3)"
                             " and coalesce(i.item_fracionado, 0) = 0)"
                             " select ite_001 as nro_item, ite_002 as qtdevenda, ite_003 as vlrvenda, descricao_item,"
                             " ite_005 as valor_total from linhas"
                             " where ite_003 > 0.01 and (not cast(:agrupar as boolean) or acrescimo > 0)"
                             " union all"
                             " select -mat_001, sum(ite_002), ite_003, descricao_item, sum(ite_005) from linhas"
                             " where cast(:agrupar as boolean) and acrescimo <= 0 and ite_005 > 0.01"
                             " group by mat_001, tamanho, ite_003, observacao, sit_001, desconto, descricao_item"
                             " order by 1, 3, 5"),
          {id_venda, emp, cfg.bAgruparItensIguais});
  // With grouping on, two lines of product 7 with quantity 1 at 10.00 each, alike in the other
  // grouped columns, arrive as one row numbered -7 with quantity 2 and total 20.00.
  for (; !q.Eof(); q.Next()) {
    // The map is keyed by the line's own number, so a grouped row, numbered by its negative
    // product, finds no extras here.
    const auto o = opcionais.find(q.Fields(0).AsInteger());
    // The select gives number, quantity, price, description and total, while the item takes
    // description, price, quantity, total and extras. Changing either order means changing these
    // indexes.
    p.cupom.dsVendaItem.push_back({q.Fields(3).AsString(), q.Fields(2).AsFloat(), q.Fields(1).AsFloat(),
                                   q.Fields(4).AsFloat(), o != opcionais.end() ? o->second : QStringList()});
  }

  // 4. The fractional items: every visible line of a composition, free ones too.
  AbreSQL(q,
          QStringLiteral("select i.item_fracionado, ") + kPreFechDescricao +
              QStringLiteral(" as descricao_item, coalesce(i.ite_003, 0), coalesce(i.ite_002, 0),"
                             " coalesce(i.ite_005, 0) from vendaitem i") +
              kPreFechJuncoes +
              QStringLiteral(" where i.ven_001 = :venda and i.emp_001 = :emp and i.sit_001 not in (0, 1, 2, 3)"
                             " and i.item_fracionado > 0 order by i.ite_001"),
          {id_venda, emp});
  std::map<int, std::size_t> ultima;  // the last line of each composition
  auto& fr = p.cupom.dsVendaItemFracionadoRep;
  for (; !q.Eof(); q.Next()) {
    // The quantity is turned into its fraction text here, so the receipt receives 1/2 and not 0.5.
    // The extras start empty and are added in the next step.
    fr.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsFloat(),
                  PreFechFracao(q.Fields(3).AsFloat()), q.Fields(4).AsFloat(), {}});
    // Each line overwrites the entry of its composition, so the last one remains. An index is
    // stored because adding rows may move the earlier ones in memory.
    ultima[fr.back().item_fracionado] = fr.size() - 1;
  }

  // 5. The extras of a composition, summed over its lines, under its last line.
  if (!fr.empty()) {
    // When the lines carry an addition, the largest charge is taken, so an extra of 4.00 recorded
    // on both halves counts once as 4.00. Otherwise the shares are summed: 4.00 times 0.5 on each
    // half is 2.00 plus 2.00, again 4.00.
    AbreSQL(q,
            QStringLiteral("select i.item_fracionado, coalesce(op.descricao, '') as descricao,"
                           " case when max(coalesce(i.acrescimo, 0)) > 0"
                           "  then max(coalesce(op.valor, 0) * coalesce(o.qtde, 1))"
                           "  else sum(coalesce(op.valor, 0) * coalesce(i.ite_002, 0)) end as valor"
                           " from vendaitemopcional o"
                           " join vendaitem i on i.emp_001 = o.id_empresa and i.ven_001 = o.id_venda"
                           "  and i.ite_001 = o.id_vendaitem"
                           " join opcional op on op.id_empresa = o.id_empresa and op.id_opcional = o.id_opcional"
                           " where o.id_venda = :venda and o.id_empresa = :emp and i.item_fracionado > 0"
                           " and i.sit_001 not in (0, 1, 2, 3)"
                           " group by i.item_fracionado, o.id_opcional, op.descricao"
                           " order by i.item_fracionado, min(op.tipo), o.id_opcional"),
            {id_venda, emp});
    for (; !q.Eof(); q.Next()) {
      // The extras hang on the last line so that they print below the whole composition; a
      // composition without a stored line is skipped.
      const auto u = ultima.find(q.Fields(0).AsInteger());
      if (u != ultima.end())
        fr[u->second].opcionais << PreFechTextoOpcional(q.Fields(1).AsString(), q.Fields(2).AsFloat());
    }
  }

  // 6. The active advance payments, then what is still to pay.
  AbreSQL(q,
          QStringLiteral("select coalesce(f.for_002, '') as desc_formapag, p.valor from venda_pag_antecipado p"
                         " left join formapgto f on f.emp_001 = p.id_empresa and f.for_001 = p.id_formapgto"
                         " where p.id_venda = :venda and p.id_empresa = :emp and p.id_situacao = 4"
                         " order by p.id_venda_pag_antecipado"),
          {id_venda, emp});
  for (; !q.Eof(); q.Next()) p.cupom.dsParcelasPagamentos.push_back({q.Fields(0).AsString(), q.Fields(1).AsFloat()});
  // This row is added last even when there are no advance payments. With lines of 100.00, a fee of
  // 10.00 and 23.00 paid it shows 87.00, so the payment rows add up to lines plus fee and not to a
  // total that includes the couvert.
  p.cupom.dsParcelasPagamentos.push_back({QStringLiteral("PAGAMENTO PENDENTE"), p.valor_pendente});
  return p;
}

TOpcoesCupomPOS TfrmControleMesaRelatorios::OpcoesCupom(const QString& tipo_venda, bool pre_visualizar) const {
  const TConfigPreFechamento& cfg = Config(tipo_venda);
  TOpcoesCupomPOS op;
  // Variation 1 puts the description first on an item line, with price, quantity and total after
  // it.
  op.variacao_relatorio = 1;
  op.mensagem_couvert = cfg.sMensagemCouvert;
  op.mensagem_final = cfg.sMensagemTxServico;
  op.impressora = QStringLiteral("CAIXA");
  op.numero_vias = 1;
  // This flag makes the receipt leave out the sale discount, the change, the credit instalments
  // and the delivery person.
  op.Pre_Fechamento = true;
  op.pre_visualizar_relatorio = pre_visualizar;
  return op;
}

bool TfrmControleMesaRelatorios::ImprimeVenda(int id_venda, bool pre_visualizar, bool pedido_mobile) {
  // The sale is read before anything is asked, because the question depends on its status; the
  // data printed below is this same reading. An unknown sale throws here, before any printing.
  const TPreFechamento p = LePreFechamento(id_venda);
  // A station asking again for a pre-billed sale is asked first; a mobile device's
  // request never is.
  if (p.sit_001 == 21 && !p.imprimir_prefechamento_mobile && !pedido_mobile &&
      !PerguntaSimNao(QStringLiteral("Esta venda já está fechada, gostaria de reimprimir?")))
    return false;
  // Read at each print, so a change of printing mode applies without creating the object again.
  // Only the value 1 selects the receipt printer; a missing key falls to the report.
  if (LerConfigInteiro(QStringLiteral("CXMODOIMPCAIXA"), 0) == 1)
    return ImprimeCupomPOS(servicos_, p.cupom, OpcoesCupom(p.cupom.dsVenda.tipo_venda, pre_visualizar));
  // The report path signals failure by throwing, so reaching the next line means success; the
  // receipt path signals it by returning false.
  ImprimeRelatorioVenda(p, pre_visualizar);
  return true;
}

TRelatorio TfrmControleMesaRelatorios::Relatorio(const TPreFechamento& p) const {
  const TConfigPreFechamento& cfg = Config(p.cupom.dsVenda.tipo_venda);
  TRelatorio r = RelatorioFechaConta(p.cupom, p.empresa, p.obs_mesa, cfg.sMensagemTxServico, cfg.sMensagemCouvert);
  // The queue is set after the report is built, so each report made through this method, printed
  // or only returned, carries the printer read at creation.
  r.Impressora = sImpressoraCaixa;
  return r;
}

// Reads the sale again at each call, with the couvert included, and hands over the report without
// printing it.
TRelatorio TfrmControleMesaRelatorios::RelatorioVenda(int id_venda) { return Relatorio(LePreFechamento(id_venda)); }

void TfrmControleMesaRelatorios::ImprimeRelatorioVenda(const TPreFechamento& p, bool pre_visualizar) {
  // Built outside the try block, so an error while building keeps its own type; only printing and
  // preview errors are converted below.
  const TRelatorio r = Relatorio(p);
  try {
    if (pre_visualizar) {
      TfrmPreviewRelatorio preview(r, servicos_.Janela);
      ExecutaModal(preview);
    } else {
      ::ImprimeRelatorio(r);
    }
  } catch (const std::exception& e) {
    // Turns a standard exception into the Exception type that callers of ImprimeVenda are told to
    // expect, keeping its message.
    throw Exception(e.what());
  }
}
