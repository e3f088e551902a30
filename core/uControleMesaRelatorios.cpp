/*
 * Collects the figures of a table or tab sale and prints them as a pre-bill. ImprimeVenda chooses
 * by configuration between the receipt printer, fed straight from DadosPreFechamento, and a report
 * that RelatorioVenda builds from the same data, so both printouts show the same totals. The sale
 * is looked up under the session's company, so an id of another company counts as not found. The
 * class holds no data of its own besides the reference to the services, which supply the
 * connection and the parent window.
 */
#include "uControleMesaRelatorios.h"

#include <map>

#include "Funcao_DB.h"
#include "uConfiguracao.h"
#include "uDinheiro.h"
#include "uCupomPOS.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "Relatorio.h"
#include "RelatorioPreview.h"
#include "RelatorioSaida.h"
#include "uRelatorioFechaConta.h"

// One TQuery serves four selects in turn, so the rows of each must be copied out before the next
// AbreSQL. The sale's header comes first because a missing sale has to throw before anything else
// is read.
TDadosCupomPOS TfrmControleMesaRelatorios::DadosPreFechamento(int id_venda) {
  const int emp = SessaoAtual.iEmp;
  TDadosCupomPOS d;
  TQuery q(servicos_.Conexao);
  // The left join keeps a sale that has no table row. For type 'M' the caption is the table's
  // name, or "MESA " and its number when the name is empty; the other types show "COMANDA " and
  // the tab number. Couvert adds two head counts, each multiplied by its own price, with nulls
  // taken as 0.
  if (!AbreSQL(q,
               QStringLiteral(
                   "select v.ven_024, v.ven_029, v.numero_cupom, coalesce(v.ven_004, v.dat_001_1) as abertura,\n"
                   "       localtimestamp(0) as agora,\n"
                   "       case v.ven_024 when 'M' then coalesce(nullif(m.mes_002, ''), 'MESA ' || m.mes_003::text)\n"
                   "            else 'COMANDA ' || coalesce(v.ven_026::text, '') end as descricao_mesa,\n"
                   "       coalesce(v.nro_pessoas, 0) as nro_pessoas,\n"
                   "       coalesce(v.nro_couvert_m, 0) * coalesce(v.valor_couvert_m, 0)\n"
                   "         + coalesce(v.nro_couvert_f, 0) * coalesce(v.valor_couvert_f, 0) as total_couvert,\n"
                   "       fn_total_itens_venda(v.ven_001, v.emp_001) as total_itens,\n"
                   "       coalesce(v.ven_007, 0) as desconto, coalesce(v.ven_008, 0) as acrescimo\n"
                   "  from venda v\n"
                   "  left join mesa m on m.emp_001 = v.emp_001 and m.mes_001 = v.ven_025\n"
                   " where v.ven_001 = :VEN and v.emp_001 = :EMP"),
               {id_venda, emp}))
    throw Exception(QStringLiteral("Venda %1 não encontrada!").arg(id_venda).toStdString());
  TCupomVenda& v = d.dsVenda;
  v.tipo_venda = q.FieldByName(QStringLiteral("ven_024")).AsString();
  v.nro_venda = q.FieldByName(QStringLiteral("ven_029")).AsString();
  v.numero_cupom = q.FieldByName(QStringLiteral("numero_cupom")).AsString();
  v.data_abertura = q.FieldByName(QStringLiteral("abertura")).AsDateTime();
  v.data_atual = q.FieldByName(QStringLiteral("agora")).AsDateTime();
  v.descricao_mesa = q.FieldByName(QStringLiteral("descricao_mesa")).AsString();
  v.nro_pessoas = q.FieldByName(QStringLiteral("nro_pessoas")).AsInteger();
  // Both computed sums are rounded before they enter the total below, so the total is made from
  // the same amounts that are printed.
  v.total_couvert = ArredondaDinheiro(q.FieldByName(QStringLiteral("total_couvert")).AsFloat());
  v.total_itens = ArredondaDinheiro(q.FieldByName(QStringLiteral("total_itens")).AsFloat());
  v.desconto = q.FieldByName(QStringLiteral("desconto")).AsFloat();
  // One column fills two fields, and only valor_tx enters the total, so the charge is counted
  // once.
  v.acrescimo = v.valor_tx = q.FieldByName(QStringLiteral("acrescimo")).AsFloat();
  // Items 100.00, couvert 20.00, charge 10.00 and discount 5.00 give 125.00. Discounts given on
  // single lines are not subtracted here; they are only reported in valor_desconto_itens.
  v.valor_total_venda = ArredondaDinheiro(v.total_itens + v.total_couvert + v.valor_tx - v.desconto);
  // 125.00 for 4 people gives 31.25. With no head count the full total stands, which also avoids a
  // division by zero. The share is rounded, so 100.00 for 3 people shows 33.33 and the shares add
  // up to 99.99.
  v.valor_pessoa = ArredondaDinheiro(v.nro_pessoas > 0 ? v.valor_total_venda / v.nro_pessoas : v.valor_total_venda);

  // Extras of every line in one query.
  std::map<int, QStringList> extras;
  // The result is not tested because a sale without extras is normal: the map then stays empty.
  AbreSQL(q,
          QStringLiteral("select o.id_vendaitem, coalesce(op.descricao, '') as descricao\n"
                         "  from vendaitemopcional o\n"
                         "  join opcional op on op.id_empresa = o.id_empresa and op.id_opcional = o.id_opcional\n"
                         " where o.id_venda = :VEN and o.id_empresa = :EMP\n"
                         " order by o.id_vendaitem, o.id_opcional"),
          {id_venda, emp});
  // The first extra of a line creates its list and the following ones are appended, in id_opcional
  // order.
  for (; !q.Eof(); q.Next())
    extras[q.FieldByName(QStringLiteral("id_vendaitem")).AsInteger()]
        << q.FieldByName(QStringLiteral("descricao")).AsString();

  // Whole items carry group 0 and come first; the parts of one divided item share a group number
  // and stay next to each other, which the report needs for its group heading and footer.
  AbreSQL(q,
          QStringLiteral(
              "select ite.ite_001, coalesce(mat.mat_003, '') as descricao, coalesce(ite.ite_003, 0) as vlrvenda,\n"
              "       coalesce(ite.ite_002, 0) as qtdevenda, coalesce(ite.ite_005, 0) as valor_total,\n"
              "       coalesce(ite.desconto, 0) as desconto, coalesce(ite.item_fracionado, 0) as item_fracionado\n"
              "  from vendaitem ite\n"
              "  left join materiais mat on mat.emp_001 = ite.emp_001 and mat.mat_001 = ite.mat_001\n"
              " where ite.ven_001 = :VEN and ite.emp_001 = :EMP and ite.sit_001 = 4\n"
              " order by coalesce(ite.item_fracionado, 0), ite.ite_001"),
          {id_venda, emp});
  // Line discounts are added as whole cents, so many small values gather no floating point error;
  // the sum goes back to a decimal value once, after the loop.
  long long descontoItens = 0;
  for (; !q.Eof(); q.Next()) {
    const int item = q.FieldByName(QStringLiteral("ite_001")).AsInteger();
    const int grupo = q.FieldByName(QStringLiteral("item_fracionado")).AsInteger();
    descontoItens += EmCentavos(q.FieldByName(QStringLiteral("desconto")).AsFloat());
    const auto e = extras.find(item);
    const QStringList opc = e != extras.end() ? e->second : QStringList();
    if (grupo > 0) {
      const double qtd = q.FieldByName(QStringLiteral("qtdevenda")).AsFloat();
      // A quantity of 0.5 prints as "1/2", and 0.3333 gives 1 / 0.3333 = 3.0003, rounded to "1/3".
      // A quantity of 0 or less, or of 1 or more, gets an empty text, and the first test also
      // keeps the division from meeting a zero.
      const QString fracao = qtd > 0 && qtd < 1 ? QStringLiteral("1/%1").arg(qRound(1 / qtd)) : QString();
      d.dsVendaItemFracionadoRep.push_back({grupo, q.FieldByName(QStringLiteral("descricao")).AsString(),
                                            q.FieldByName(QStringLiteral("vlrvenda")).AsFloat(), fracao,
                                            q.FieldByName(QStringLiteral("valor_total")).AsFloat(), opc});
    } else {
      d.dsVendaItem.push_back({q.FieldByName(QStringLiteral("descricao")).AsString(),
                               q.FieldByName(QStringLiteral("vlrvenda")).AsFloat(),
                               q.FieldByName(QStringLiteral("qtdevenda")).AsFloat(),
                               q.FieldByName(QStringLiteral("valor_total")).AsFloat(), opc});
    }
    // Counts rows, not units: a line of 3 units adds 1, and so does each part of a divided item.
    v.nro_itens += 1;
  }
  v.valor_desconto_itens = double(descontoItens) / 100.0;

  // The inner join drops a payment whose form of payment does not exist for the company. The rest
  // are listed in the order of their ids.
  AbreSQL(q,
          QStringLiteral("select f.for_002, p.valor from venda_pag_antecipado p\n"
                         "  join formapgto f on f.emp_001 = p.id_empresa and f.for_001 = p.id_formapgto\n"
                         " where p.id_venda = :VEN and p.id_empresa = :EMP and p.id_situacao = 4\n"
                         " order by p.id_venda_pag_antecipado"),
          {id_venda, emp});
  for (; !q.Eof(); q.Next())
    d.dsParcelasPagamentos.push_back(
        {q.FieldByName(QStringLiteral("for_002")).AsString(), q.FieldByName(QStringLiteral("valor")).AsFloat()});
  return d;
}

// Only the exact value 1 selects the receipt printer; the default 0 and other numbers lead to the
// report. Either way the sale is read anew, so an unknown id throws on both paths.
void TfrmControleMesaRelatorios::ImprimeVenda(int id_venda, bool pre_visualizar) {
  if (LerConfigInteiro(QStringLiteral("CXMODOIMPCAIXA"), 0) != 1) {
    ImprimeRelatorioVenda(id_venda, pre_visualizar);
    return;
  }
  TOpcoesCupomPOS op;
  op.impressora = QStringLiteral("CAIXA");
  op.mensagem_couvert = QStringLiteral("Couvert");
  op.Pre_Fechamento = true;
  op.pre_visualizar_relatorio = pre_visualizar;
  ImprimeCupomPOS(servicos_, DadosPreFechamento(id_venda), op);
}

// The sale's data is read first, so an unknown id throws before the company header is queried. If
// the header query finds nothing, its fields stay empty and the report is still built.
TRelatorio TfrmControleMesaRelatorios::RelatorioVenda(int id_venda) {
  const TDadosCupomPOS dados = DadosPreFechamento(id_venda);
  TCupomEmpresa emp;
  QString cliente;
  TQuery q(servicos_.Conexao);
  if (AbreSQL(q,
              QStringLiteral("select e.emp_003, e.cep_004, e.emp_007, e.cep_003, e.emp_013, coalesce(v.ven_027, '') as "
                             "obs_mesa\n"
                             "  from venda v join empresas e on e.emp_001 = v.emp_001\n"
                             " where v.ven_001 = :VEN and v.emp_001 = :EMP"),
              {id_venda, SessaoAtual.iEmp})) {
    emp.emp_003 = q.FieldByName(QStringLiteral("emp_003")).AsString();
    emp.cep_004 = q.FieldByName(QStringLiteral("cep_004")).AsString();
    emp.emp_007 = q.FieldByName(QStringLiteral("emp_007")).AsString();
    emp.cep_003 = q.FieldByName(QStringLiteral("cep_003")).AsString();
    emp.emp_013 = q.FieldByName(QStringLiteral("emp_013")).AsString();
    cliente = q.FieldByName(QStringLiteral("obs_mesa")).AsString();
  }
  // A table reads the table keys, a tab (any other type) the tab keys.
  const bool mesa = dados.dsVenda.tipo_venda.toUpper() == u"M";
  const QString mensagemTx =
      LerConfigTexto(mesa ? QStringLiteral("EDMENSAGEMTXSERVICO") : QStringLiteral("EDMENSAGEMTXSERVICOCOMANDA"), {});
  QString mensagemCouvert = LerConfigTexto(
      mesa ? QStringLiteral("EDMENSAGEMCOUVERTMESA") : QStringLiteral("EDMENSAGEMCOUVERTCOMANDA"), {});
  // This text is the label of the couvert amount in the report, so a blank setting is replaced to
  // keep the amount from standing without a name.
  if (mensagemCouvert.trimmed().isEmpty()) mensagemCouvert = QStringLiteral("Couvert (+):");
  TRelatorio r = RelatorioFechaConta(dados, emp, cliente, mensagemTx, mensagemCouvert);
  r.Impressora = LerConfigTexto(QStringLiteral("CAMIMPCAIXA"), {});
  return r;
}

// The report is built outside the try, so the error for a missing sale passes through unchanged.
// Failures while printing or previewing are turned into Exception, which leaves callers one type
// to handle.
void TfrmControleMesaRelatorios::ImprimeRelatorioVenda(int id_venda, bool pre_visualizar) {
  const TRelatorio r = RelatorioVenda(id_venda);
  try {
    if (pre_visualizar) {
      // The preview is modal, so `r` outlives it.
      TfrmPreviewRelatorio preview(r, servicos_.Janela);
      preview.exec();
    } else {
      ::ImprimeRelatorio(r);
    }
  } catch (const std::exception& e) {
    throw Exception(e.what());
  }
}
