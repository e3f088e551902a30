/*
 * Builds the service reports: surcharges and cover charges, waiters' tips, sellers' commission,
 * partial payments, cash register movements, receipts per payment form and sales per waiter. For
 * each there is a MontaSql function that writes the query and a Relatorio function that runs it
 * through regras.Dados, returns nullopt when that gives no data, and describes the bands over the
 * returned columns. The two halves are tied by column names: a name changed in a query has to
 * change in the bands, and a report with groups needs its query ordered by the group column first.
 * The queries leave :emp, :dtini and :dtfim as named parameters without setting them here. Pieces
 * joined with + need their own spaces, while those handed over with << mostly have none and count
 * on TMontadorSQL to separate them.
 */
#include "uRelatoriosServicos.h"

#include "uConfiguracao.h"
#include "uFormatoBR.h"
#include "uRegrasRelatorioVendas.h"
#include "uRelatorioBR.h"

namespace {

using E = TElementoRelatorio;
// The column positions of the page templates are written as plain numbers against this width, so
// they have to be revised together with it.
constexpr double kLarguraServicos = 190;  // A4 portrait between the margins

// Turns the sale type letter into its printed name; null or any other letter gives 'Outro'. It
// refers to the alias v, so whatever stands under v in the query must carry ven_024.
const QString kNomeTipoVenda = QStringLiteral(
    "case v.ven_024 when 'M' then 'Mesa' when 'B' then 'Balcão' when 'C' then 'Comanda'"
    " when 'D' then 'Delivery' when 'P' then 'PDV' else 'Outro' end");

// Common start of the service reports. The name doubles as sTituloRep, and sPeriodo is always set,
// so any label may quote either. Callers add further variables to Variaveis afterwards; assigning
// a new map would lose these two.
TRelatorio BaseServicos(const QString& nome, std::shared_ptr<TDadosMemoria> dados,
                        const TRegrasRelatorioVendas& regras) {
  TRelatorio r;
  r.Nome = nome;
  r.Formatador = &FormatadorRelatorioBR();
  r.Dados = std::move(dados);
  r.Variaveis = {{QStringLiteral("sTituloRep"), nome}, {QStringLiteral("sPeriodo"), regras.Periodo()}};
  return r;
}

// With a second line the band is 15 mm high, without it 10 mm. Reports that leave the second line
// out print the period further down, in a column or group header.
void TituloServicos(TRelatorio& r, const QString& titulo, const QString& segunda = QString()) {
  auto& b = r.Banda(TTipoBanda::CabecalhoPagina, segunda.isEmpty() ? 10 : 15)
                .Com(E::Rotulo(0, 0, kLarguraServicos, 7, titulo).Centro().Negrito().Pontos(12));
  if (!segunda.isEmpty()) b.Com(E::Rotulo(0, 8, kLarguraServicos, 5, segunda).Centro());
}

void PaginasServicos(TRelatorio& r, const QString& modelo) {
  r.Banda(TTipoBanda::RodapePagina, 6).Com(E::Rotulo(0, 1, kLarguraServicos, 5, modelo).Direita());
}

// Bold label with the height fixed at 5 mm; alignment is left to the caller, who adds Direita()
// over columns of numbers.
E CabecaServicos(double x, double y, double l, const char* texto) { return E::Rotulo(x, y, l, 5, texto).Negrito(); }

// The page template of reports 4 and 5: a group per person.
TRelatorio ModeloTaxasPagina(TRelatorio r) {
  // [sDescCampo] in the heading below is not set by BaseServicos; Taxas adds it before calling
  // this template.
  TituloServicos(r, QStringLiteral("[sTituloRep]"), QStringLiteral("[sPeriodo]"));
  // The group header holds just the headings and not the person, who is printed in each row
  // instead. The 4 mm left free between 82 and 86 keep the right-aligned count from touching the
  // left-aligned date.
  r.Grupo(TTipoBanda::CabecalhoGrupo, QStringLiteral("pessoa"), 8)
      .Com(CabecaServicos(0, 2, 30, "TIPO VENDA"))
      .Com(CabecaServicos(30, 2, 28, "[sDescCampo]").Direita())
      .Com(CabecaServicos(58, 2, 24, "QTD. VENDA").Direita())
      .Com(CabecaServicos(86, 2, 24, "DATA"))
      .Com(CabecaServicos(110, 2, 50, "GARÇOM / ENTREGADOR"))
      .Com(CabecaServicos(160, 2, 30, "TOTAL VENDA").Direita());
  // The date is already text, made by to_char in the query, so it is printed as it comes.
  r.Banda(TTipoBanda::Mestre, 5)
      .Com(E::CampoDe(0, 0, 30, 5, "tipo"))
      .Com(E::CampoDe(30, 0, 28, 5, "valor", TFormato::Valor).Direita())
      .Com(E::CampoDe(58, 0, 24, 5, "qtde", TFormato::Inteiro).Direita())
      .Com(E::CampoDe(86, 0, 24, 5, "data", TFormato::Texto))
      .Com(E::CampoDe(110, 0, 50, 5, "pessoa").EncolheAte(6))
      .Com(E::CampoDe(160, 0, 30, 5, "total", TFormato::Valor).Direita());
  // The same sums serve both bands: placed in the group footer they cover one person, and in the
  // closing band the whole report. Keeping them in one place keeps the two rows of totals aligned
  // with the detail columns.
  const auto totais = [](TBandaRelatorio& b, const char* rotulo) {
    b.Com(E::Traco(0, 0.5, kLarguraServicos))
        .Com(E::Rotulo(0, 1, 30, 5, rotulo).Negrito())
        .Com(E::SomaDe(30, 1, 28, 5, "valor").Negrito().Direita())
        .Com(E::SomaDe(58, 1, 24, 5, "qtde", TFormato::Inteiro).Negrito().Direita())
        .Com(E::SomaDe(160, 1, 30, 5, "total").Negrito().Direita());
  };
  totais(r.Grupo(TTipoBanda::RodapeGrupo, QStringLiteral("pessoa"), 8), "SUB TOTAL");
  totais(r.Banda(TTipoBanda::Sumario, 8), "TOTAL");
  PaginasServicos(r, QStringLiteral("Página [PAGINA] de [PAGINAS]"));
  return r;
}

// The roll template of report 4: 80 mm paper, 74 mm of print.
TRelatorio ModeloTaxasBobina(TRelatorio r) {
  // Same 80 mm paper and 3 mm margins as the products' roll, leaving 74 mm. The report comes in by
  // value, already with its rows and variables, and goes back with the layout added.
  r.Papel = TPapel::Bobina80;
  r.MargemEsquerda = r.MargemDireita = 3;
  r.MargemSuperior = r.MargemInferior = 3;
  constexpr double l = 74;
  // The title is fixed text about surcharges, which fits because Taxas sends nothing but that
  // report to the roll.
  r.Banda(TTipoBanda::Titulo, 12)
      .Com(E::Rotulo(0, 0, l, 5, "ACRÉSCIMOS E TAXAS EM VENDAS").Centro().Negrito().EncolheAte(6))
      .Com(E::Rotulo(0, 6, l, 4, "[sPeriodo]").Centro().Pontos(7));
  // Here the person is printed once, as the heading of the group, since the narrow paper has no
  // room for a column of names. The widths are 30 + 15 + 10 + 19 = 74 mm.
  r.Grupo(TTipoBanda::CabecalhoGrupo, QStringLiteral("pessoa"), 9)
      .Com(E::CampoDe(0, 0, l, 4, "pessoa").Negrito().Pontos(7))
      .Com(E::Rotulo(0, 4.5, 30, 4, "VENDA").Negrito().Pontos(7))
      .Com(E::Rotulo(30, 4.5, 15, 4, "VL. ACR.").Negrito().Direita().Pontos(7))
      .Com(E::Rotulo(45, 4.5, 10, 4, "QTD.").Negrito().Direita().Pontos(7))
      .Com(E::Rotulo(55, 4.5, 19, 4, "V. VENDA").Negrito().Direita().Pontos(7));
  // Type and date share the first column through one label quoting two fields, for example "Mesa"
  // followed by the day.
  r.Banda(TTipoBanda::Mestre, 4)
      .Com(E::Rotulo(0, 0, 30, 4, "[tipo] [data]").Pontos(7).EncolheAte(5))
      .Com(E::CampoDe(30, 0, 15, 4, "valor", TFormato::Valor).Direita().Pontos(7))
      .Com(E::CampoDe(45, 0, 10, 4, "qtde", TFormato::Inteiro).Direita().Pontos(7))
      .Com(E::CampoDe(55, 0, 19, 4, "total", TFormato::Valor).Direita().Pontos(7));
  // Counterpart of the totals on the page, with the roll's positions and smaller type. The count
  // names the whole number format so that its sum prints like the rows.
  const auto totais = [&](TBandaRelatorio& b, const char* rotulo) {
    b.Com(E::Traco(0, 0.5, l))
        .Com(E::Rotulo(0, 1, 30, 4, rotulo).Negrito().Pontos(7))
        .Com(E::SomaDe(30, 1, 15, 4, "valor").Negrito().Direita().Pontos(7))
        .Com(E::SomaDe(45, 1, 10, 4, "qtde", TFormato::Inteiro).Negrito().Direita().Pontos(7))
        .Com(E::SomaDe(55, 1, 19, 4, "total").Negrito().Direita().Pontos(7));
  };
  totais(r.Grupo(TTipoBanda::RodapeGrupo, QStringLiteral("pessoa"), 6), "SUB TOTAL");
  totais(r.Banda(TTipoBanda::Sumario, 7), "TOTAL");
  return r;
}

// Runs the query of reports 4 and 5 and picks the layout. couvert has to go to the query as well
// as to the captions: it decides what valor contains, and the heading of that column says which it
// is.
std::optional<TRelatorio> Taxas(TRegrasRelatorioVendas& regras, bool couvert) {
  auto dados = regras.Dados(MontaSqlTaxas(regras, couvert));
  if (!dados) return std::nullopt;
  TRelatorio r =
      BaseServicos(couvert ? QStringLiteral("TAXAS DE COUVERT") : QStringLiteral(" TAXAS E SERVIÇOS"), dados, regras);
  // Added to the variables BaseServicos set, and before the report is moved into either template,
  // both for the caption of the value column.
  r.Variaveis.insert(QStringLiteral("sDescCampo"),
                     couvert ? QStringLiteral("VL. COUVERT") : QStringLiteral("VL. ACREC."));
  // Cover charges always print on the page.
  if (couvert || regras.filtros.impressora != TModeloImpressao::Bobina) return ModeloTaxasPagina(std::move(r));
  // Reached only by the surcharge report with the roll chosen. r is moved into the template's
  // parameter and then receives the finished report, so it is valid again for the next line.
  r = ModeloTaxasBobina(std::move(r));
  // Only the roll goes to the cash printer of the configuration; the page template returned
  // earlier without setting one.
  r.Impressora = LerConfigTexto(QStringLiteral("CAMIMPCAIXA"), QString());
  return r;
}

// One layout for two reports: received and cancelled payments differ in the rows the query
// selects, and the Status column shows which they are, as the title is the same.
std::optional<TRelatorio> PagamentosParciais(TRegrasRelatorioVendas& regras, bool cancelados) {
  auto dados = regras.Dados(MontaSqlPagamentosParciais(regras, cancelados));
  if (!dados) return std::nullopt;
  TRelatorio r = BaseServicos(QStringLiteral("PAGAMENTOS PARCIAIS"), dados, regras);
  TituloServicos(r, QStringLiteral("PAGAMENTOS PARCIAIS"), QStringLiteral("[sPeriodo]"));
  // The columns fill 172 mm, and the status starts at 174 mm so that it does not touch the
  // right-aligned payment value.
  r.Banda(TTipoBanda::CabecalhoColunas, 6)
      .Com(CabecaServicos(0, 0, 14, "Venda"))
      .Com(CabecaServicos(14, 0, 28, "Mesa/Comanda"))
      .Com(CabecaServicos(42, 0, 29, "Data Venda"))
      .Com(CabecaServicos(71, 0, 29, "Data Movimento"))
      .Com(CabecaServicos(100, 0, 28, "Responsável"))
      .Com(CabecaServicos(128, 0, 22, "Vlr. Venda").Direita())
      .Com(CabecaServicos(150, 0, 22, "Valor Pgto.").Direita())
      .Com(CabecaServicos(174, 0, 16, "Status"));
  r.Banda(TTipoBanda::Mestre, 5)
      .Com(E::CampoDe(0, 0, 14, 5, "venda", TFormato::Texto).Pontos(7))
      .Com(E::CampoDe(14, 0, 28, 5, "mesa_comanda").Pontos(7).EncolheAte(5))
      .Com(E::CampoDe(42, 0, 29, 5, "data_venda", TFormato::DataHora).Pontos(7))
      .Com(E::CampoDe(71, 0, 29, 5, "data_movimento", TFormato::DataHora).Pontos(7))
      .Com(E::CampoDe(100, 0, 28, 5, "responsavel").Pontos(7).EncolheAte(5))
      .Com(E::CampoDe(128, 0, 22, 5, "valor_venda", TFormato::Valor).Direita().Pontos(7))
      .Com(E::CampoDe(150, 0, 22, 5, "valor", TFormato::Valor).Direita().Pontos(7))
      .Com(E::CampoDe(174, 0, 16, 5, "status").Pontos(7).EncolheAte(5));
  // Only the payments are summed. The sale's value is repeated on every payment of that sale: a
  // sale of 100 with payments of 30 and 20 prints 100 twice, while the total is 50.
  r.Banda(TTipoBanda::Sumario, 8)
      .Com(E::Traco(128, 0.5, 44))
      .Com(E::Rotulo(100, 1, 50, 5, "Total").Negrito().Direita())
      .Com(E::SomaDe(150, 1, 22, 5, "valor").Negrito().Direita());
  PaginasServicos(r, QStringLiteral("Página [PAGINA] de [PAGINAS]"));
  return r;
}

}  // namespace

// Rows for TAXAS E SERVIÇOS or, with couvert, for the cover charges. SqlCaixasDasVendas supplies
// the step the query reads as caixas; an inner select sums it per register, courier, waiter and
// type, a middle one looks up name and opening day, and the outer one adds up rows that end with
// the same person, type and day, such as two registers opened on one day. With couvert the person
// is an empty text, so the template shows one single group.
TMontadorSQL MontaSqlTaxas(const TRegrasRelatorioVendas& regras, bool couvert) {
  // Each part is coalesced by itself: null plus 5 would be null, and a sale with only one of the
  // two charges would fail the test above zero. The same text is subtracted from ven_008 in the
  // surcharge report, so a sale with 15 in ven_008 and 10 of cover charge counts 5 there.
  const QString couverts = QStringLiteral("coalesce(v.valor_couvert_f, 0.0) + coalesce(v.valor_couvert_m, 0.0)");
  TMontadorSQL sql;
  // The step carries what the rows need of each sale (as v), the waiter of its
  // first line among it: a join back to the sales or their lines could be
  // planned as a scan of them all for every pair.
  SqlCaixasDasVendas(sql, regras,
                     QStringLiteral("v.sit_001 = 1 and ") +
                         (couvert ? couverts + QStringLiteral(" > 0") : QStringLiteral("v.ven_008 > 0")),
                     QStringLiteral("v.ven_008, v.valor_couvert_f, v.valor_couvert_m, v.ven_009, v.ven_024,"
                                    " v.id_entregador, (select vi1.gar_001 from vendaitem vi1 where vi1.emp_001 = v.emp_001"
                                    " and vi1.ven_001 = v.ven_001 and vi1.ite_001 = 1) as garcom"));
  // Summed per register, courier, waiter and type first; the names and the
  // register's opening day are then looked up for those few rows by their keys.
  // Grouped by that day and ordered by it, not by its text, so that June's days
  // come before July's.
  sql << QStringLiteral(
             "select pessoa, tipo, to_char(dia, 'dd/mm/yyyy') as data, sum(valor) as valor,"
             " sum(total) as total, cast(sum(qtde) as bigint) as qtde from (")
      // The courier of a delivery, else the waiter of the first line.
      << (couvert ? QStringLiteral(" select cast('' as varchar(30)) as pessoa,")
                  : QStringLiteral(
                        " select coalesce((select u.usu_002 from usuarios u where u.usu_001 = g.id_entregador),"
                        " (select u.usu_002 from usuarios u where u.usu_001 = g.garcom), '') as pessoa,"))
      << QStringLiteral(
             " g.tipo, (select cast(c.data_abertura as date) from caixa c where c.id_empresa = :emp"
             " and c.id_caixa = g.id_caixa) as dia, g.valor, g.total, g.qtde")
      << QStringLiteral(" from (select v.id_caixa, v.id_entregador, v.garcom, ") + kNomeTipoVenda +
             QStringLiteral(" as tipo, sum(") +
             (couvert ? couverts : QStringLiteral("v.ven_008 - (") + couverts + u')') +
             QStringLiteral(") as valor, sum(v.ven_009) as total, count(*) as qtde")
      << QStringLiteral(" from caixas v group by v.id_caixa, v.id_entregador, v.garcom, tipo) g")
      << QStringLiteral(") t group by pessoa, tipo, dia")
      << (couvert ? QStringLiteral("order by dia, tipo") : QStringLiteral("order by pessoa, dia, tipo"));
  // The order follows the template's groups: pessoa comes first for the surcharges, while the
  // cover charges, all under one empty name, are ordered by day and type.
  return sql;
}

// Sums the values of trocogarcom per user name, so two users of the same name share a row. The
// period is that of the register's opening, not of the sale; a register opened within it counts
// with all its rows. Rows whose sale is not in situation 1 are left out.
TMontadorSQL MontaSqlCaixinhaGarcons(const TRegrasRelatorioVendas&) {
  TMontadorSQL sql;
  sql << QStringLiteral("select u.usu_002 as nome, sum(t.valor) as total from trocogarcom t")
      << QStringLiteral("join caixa c on c.id_caixa = t.id_caixa and c.id_empresa = t.id_empresa")
      << QStringLiteral("join venda v on v.ven_001 = t.id_venda and v.emp_001 = t.id_empresa")
      << QStringLiteral("join usuarios u on u.usu_001 = t.id_usuario")
      << QStringLiteral("where t.id_empresa = :emp and c.data_abertura >= :dtini and c.data_abertura < :dtfim and v.sit_001 = 1")
      << QStringLiteral("group by u.usu_002") << QStringLiteral("order by u.usu_002");
  return sql;
}

namespace {
// The closed sales of the period with their seller and the company's percent;
// each sale's commission is brought to the cent, so the summary and the detail
// add up to the same.
const QString kComissao = QStringLiteral("round(v.ven_009 * coalesce(e.comissao_vendedor, 0) * 0.01, 2)");
// Inner joins, shared by summary and detail: a sale without a seller found in usuarios appears in
// neither, so both cover the same sales.
const QString kVendasVendedor = QStringLiteral(
    "from venda v\n"
    "join usuarios u on u.usu_001 = v.id_vendedor\n"
    "join empresas e on e.emp_001 = v.emp_001");
// The period includes its start and excludes its end: a sale exactly at :dtfim is out. Since
// ven_004 is printed with its time, comparing with <= against the last day's midnight would lose
// that day's sales.
const QString kVendasFechadas =
    QStringLiteral("where v.emp_001 = :emp and v.sit_001 = 1 and v.ven_004 >= :dtini and v.ven_004 < :dtfim");
}  // namespace

// One row per seller name, with the sum of commissions already rounded sale by sale. At 5 percent,
// three sales of 33.33 give 1.67 each and 5.01 together, where rounding the sum of 99.99 would
// give 5.00 and disagree with the detail. A company without a percent counts as 0.
TMontadorSQL MontaSqlComissaoResumido(const TRegrasRelatorioVendas&) {
  TMontadorSQL sql;
  sql << QStringLiteral(
             "select u.usu_002 as vendedor, coalesce(e.comissao_vendedor, 0) as comissao_vendedor,"
             " sum(v.ven_009) as total_vendas, sum(") +
             kComissao + QStringLiteral(") as total_comissao")
      << kVendasVendedor << kVendasFechadas << QStringLiteral("group by u.usu_002, e.comissao_vendedor")
      << QStringLiteral("order by u.usu_002");
  return sql;
}

// One row per sale. The customer's join is a left one, so sales without a registered customer stay
// and show the name written on the sale. id_vendedor leads the order because the report groups by
// it; ven_001 settles sales of the same moment.
TMontadorSQL MontaSqlComissaoDetalhado(const TRegrasRelatorioVendas&) {
  TMontadorSQL sql;
  sql << QStringLiteral("select v.id_vendedor, u.usu_002 as vendedor, v.ven_009 as valor, ") + kComissao +
             QStringLiteral(" as comissao,")
      << QStringLiteral(" coalesce(cl.cli_002, v.nome_cliente) as cliente, v.ven_029 as numero, v.ven_004 as data")
      << kVendasVendedor << QStringLiteral("left join clientes cl on cl.cli_001 = v.cli_001 and cl.emp_001 = v.emp_001")
      << kVendasFechadas << QStringLiteral("order by v.id_vendedor, v.ven_004, v.ven_001");
  return sql;
}

// Advance payments of table and comanda sales. The period is tested on the sale's ven_004, not on
// the payment's own time, so a payment is listed with its sale. Table and user are left joins: a
// comanda has no table to find, and a payment must not vanish for lack of either. As the types are
// limited to 'M' and 'C', the else of mesa_comanda is reached by comandas alone.
TMontadorSQL MontaSqlPagamentosParciais(const TRegrasRelatorioVendas&, bool cancelados) {
  TMontadorSQL sql;
  sql << QStringLiteral("select v.ven_029 as venda,")
      << QStringLiteral(" case when v.ven_024 = 'M' then m.mes_002 else 'COMANDA ' || v.ven_026 end as mesa_comanda,")
      << QStringLiteral(
             " v.ven_009 as valor_venda, p.valor, u.usu_002 as responsavel, v.ven_004 as data_venda,"
             " p.data_hora as data_movimento,")
      << QStringLiteral(" case p.id_situacao when 4 then 'PAGO' when 2 then 'CANCELADO' end as status, p.observacao")
      << QStringLiteral("from venda_pag_antecipado p")
      << QStringLiteral("join venda v on v.ven_001 = p.id_venda and v.emp_001 = p.id_empresa")
      << QStringLiteral("left join mesa m on m.mes_001 = v.ven_025 and m.emp_001 = v.emp_001")
      << QStringLiteral("left join usuarios u on u.usu_001 = p.id_usuario")
      << QStringLiteral("where p.id_empresa = :emp and p.id_situacao = :situacao_pagamento")
      << QStringLiteral("and v.ven_024 in ('M', 'C') and v.sit_001 = 1 and v.ven_004 >= :dtini and v.ven_004 < :dtfim")
      << QStringLiteral("order by v.ven_029, p.data_hora, p.id_venda_pag_antecipado");
  // The selected situation is the one the status text decodes: 2 prints CANCELADO and 4 prints
  // PAGO. Another value here would need its own branch in that case expression.
  sql.Valor(QStringLiteral("situacao_pagamento"), cancelados ? 2 : 4);
  return sql;
}

// Register movements of the four classifications named in the case expression, by the time of the
// movement itself and not by the opening of its register. tipo_movimento leads the order so that
// the rows of one tipo_texto stay together, entries ('E') before exits ('S'); the last two keys
// fix the order of movements with equal times.
TMontadorSQL MontaSqlSangriaSuprimento(const TRegrasRelatorioVendas&) {
  TMontadorSQL sql;
  sql << QStringLiteral("select ci.valor, ci.observacao, c.observacao as observacao_caixa, ci.data,")
      << QStringLiteral(
             " case ci.classificacao when 'S' then 'Suprimento' when 'C' then 'Outro Crédito'"
             " when 'R' then 'Retirada/Sangria' when 'D' then 'Outro Débito' end as classificacao,")
      << QStringLiteral(
             " u.usu_002 as operador, fn_situacoes(c.id_situacao) as situacao_caixa, c.data_abertura,"
             " c.data_fechamento,")
      << QStringLiteral(
             " ci.tipo_movimento, case ci.tipo_movimento when 'E' then 'Entrada' when 'S' then 'Saída'"
             " end as tipo_texto")
      << QStringLiteral("from caixaitem ci")
      << QStringLiteral("join caixa c on c.id_caixa = ci.id_caixa and c.id_empresa = ci.id_empresa")
      << QStringLiteral("left join usuarios u on u.usu_001 = c.id_usuario")
      << QStringLiteral("where ci.id_empresa = :emp and ci.classificacao in ('S', 'C', 'R', 'D')")
      << QStringLiteral("and ci.data >= :dtini and ci.data < :dtfim")
      << QStringLiteral("order by ci.tipo_movimento, ci.data, ci.id_caixa, ci.item");
  return sql;
}

// Sums the entries that come from sales per payment form, largest amount first. The form is a left
// join, so receipts whose form is not found are still counted, in a row without a name. The filter
// lets only 'E' through, which makes tipo_movimento constant in the result.
TMontadorSQL MontaSqlEntradaFormaPagamento(const TRegrasRelatorioVendas&) {
  TMontadorSQL sql;
  sql << QStringLiteral("select f.for_002 as forma, ci.tipo_movimento, sum(ci.valor) as valor from caixaitem ci")
      << QStringLiteral("join caixa c on c.id_caixa = ci.id_caixa and c.id_empresa = ci.id_empresa")
      << QStringLiteral("left join formapgto f on f.for_001 = ci.id_formapgto and f.emp_001 = ci.id_empresa")
      << QStringLiteral("where ci.id_empresa = :emp and ci.tipo_movimento = 'E' and ci.id_venda is not null")
      << QStringLiteral("and ci.data >= :dtini and ci.data < :dtfim")
      // A sale cancelled since, whenever that happened, takes its receipts out. The
      // company's cancelled sales are read once and hashed (no receipt here lacks
      // its sale number): as a join, on tables never analysed, every receipt
      // would be checked against all of them.
      << QStringLiteral(
             "and ci.id_venda not in (select vc.ven_001 from venda vc where vc.emp_001 = :emp"
             " and vc.sit_001 = 2)")
      << QStringLiteral("group by f.for_002, ci.tipo_movimento")
      << QStringLiteral("order by valor desc, ci.tipo_movimento, f.for_002");
  return sql;
}

// The waiter is taken from each line and not from the sale: a table with lines of 20 by one waiter
// and 30 by another gives 20 to the first and 30 to the second. The situation tested is the line's
// as well. Lines whose waiter is not found in usuarios keep their total, with an empty name.
TMontadorSQL MontaSqlVendasGarcom(const TRegrasRelatorioVendas&) {
  TMontadorSQL sql;
  sql << QStringLiteral("select vi.gar_001 as codigo, u.usu_002 as garcom, sum(vi.ite_005) as total from vendaitem vi")
      << QStringLiteral("join venda v on v.ven_001 = vi.ven_001 and v.emp_001 = vi.emp_001")
      << QStringLiteral("left join usuarios u on u.usu_001 = vi.gar_001")
      << QStringLiteral("where v.emp_001 = :emp and vi.sit_001 = 4 and v.ven_024 in ('M', 'C')")
      << QStringLiteral("and v.ven_004 >= :dtini and v.ven_004 < :dtfim") << QStringLiteral("group by vi.gar_001, u.usu_002")
      << QStringLiteral("order by vi.gar_001");
  return sql;
}

std::optional<TRelatorio> RelatorioTaxasServicos(TRegrasRelatorioVendas& regras) { return Taxas(regras, false); }

// Shares everything with RelatorioTaxasServicos except that it ignores the printer choice and uses
// the page.
std::optional<TRelatorio> RelatorioTaxasCouvert(TRegrasRelatorioVendas& regras) { return Taxas(regras, true); }

// The title has no second line, so the column header is 13 mm high: the period at the top and the
// headings from 7 mm on. The table uses 160 of the 190 mm, which is why the closing line is 160
// long.
std::optional<TRelatorio> RelatorioCaixinhaGarcons(TRegrasRelatorioVendas& regras) {
  auto dados = regras.Dados(MontaSqlCaixinhaGarcons(regras));
  if (!dados) return std::nullopt;
  TRelatorio r = BaseServicos(QStringLiteral("CAIXINHA DOS GARÇONS"), dados, regras);
  TituloServicos(r, QStringLiteral("CAIXINHA DOS GARÇONS"));
  r.Banda(TTipoBanda::CabecalhoColunas, 13)
      .Com(E::Rotulo(0, 0, kLarguraServicos, 5, "PERÍODO: [sPeriodo]"))
      .Com(CabecaServicos(0, 7, 120, "GARÇOM"))
      .Com(CabecaServicos(120, 7, 40, "VALOR").Direita());
  r.Banda(TTipoBanda::Mestre, 5)
      .Com(E::CampoDe(0, 0, 120, 5, "nome"))
      .Com(E::CampoDe(120, 0, 40, 5, "total", TFormato::Valor).Direita());
  r.Banda(TTipoBanda::Sumario, 8)
      .Com(E::Traco(0, 0.5, 160))
      .Com(E::Rotulo(0, 1, 120, 5, "Total:").Negrito())
      .Com(E::SomaDe(120, 1, 40, 5, "total").Negrito().Direita());
  return r;
}

// Same header arrangement as the tips report, on the full width of 110 + 40 + 40 mm. The
// commission total adds the sellers' rounded sums and therefore equals TOTAL FINAL of the detailed
// report for the same filters.
std::optional<TRelatorio> RelatorioComissaoResumido(TRegrasRelatorioVendas& regras) {
  auto dados = regras.Dados(MontaSqlComissaoResumido(regras));
  if (!dados) return std::nullopt;
  TRelatorio r = BaseServicos(QStringLiteral("COMISSÃO DE VENDAS"), dados, regras);
  TituloServicos(r, QStringLiteral("COMISSÃO DE VENDAS"));
  r.Banda(TTipoBanda::CabecalhoColunas, 13)
      .Com(E::Rotulo(0, 0, kLarguraServicos, 5, "PERÍODO: [sPeriodo]"))
      .Com(CabecaServicos(0, 7, 110, "VENDEDOR"))
      .Com(CabecaServicos(110, 7, 40, "TOTAL VENDAS").Direita())
      .Com(CabecaServicos(150, 7, 40, "TOTAL COMISSÃO").Direita());
  r.Banda(TTipoBanda::Mestre, 5)
      .Com(E::CampoDe(0, 0, 110, 5, "vendedor"))
      .Com(E::CampoDe(110, 0, 40, 5, "total_vendas", TFormato::Valor).Direita())
      .Com(E::CampoDe(150, 0, 40, 5, "total_comissao", TFormato::Valor).Direita());
  r.Banda(TTipoBanda::Sumario, 8)
      .Com(E::Traco(0, 0.5, kLarguraServicos))
      .Com(E::Rotulo(0, 1, 110, 5, "TOTAL:").Negrito())
      .Com(E::SomaDe(110, 1, 40, 5, "total_vendas").Negrito().Direita())
      .Com(E::SomaDe(150, 1, 40, 5, "total_comissao").Negrito().Direita());
  return r;
}

// One group per seller with a subtotal, then a final total. Unlike the summary, it groups by
// id_vendedor, so two sellers with the same name stay apart here.
std::optional<TRelatorio> RelatorioComissaoDetalhado(TRegrasRelatorioVendas& regras) {
  auto dados = regras.Dados(MontaSqlComissaoDetalhado(regras));
  if (!dados) return std::nullopt;
  TRelatorio r = BaseServicos(QStringLiteral("COMISSÃO DE VENDAS DETALHADO"), dados, regras);
  TituloServicos(r, QStringLiteral("COMISSÃO DE VENDAS DETALHADO"));
  // The 19 mm hold three layers: seller and period from 1 mm, headings from 8 mm and the line at
  // 14 mm, which leaves some space before the first sale.
  r.Grupo(TTipoBanda::CabecalhoGrupo, QStringLiteral("id_vendedor"), 19)
      .Com(E::Rotulo(0, 1, 120, 5, "VENDEDOR: [vendedor]").Negrito())
      .Com(E::Rotulo(120, 1, 70, 5, "PERÍODO: [sPeriodo]").Direita())
      .Com(CabecaServicos(0, 8, 35, "DATA"))
      .Com(CabecaServicos(35, 8, 20, "VENDA"))
      .Com(CabecaServicos(55, 8, 85, "CLIENTE"))
      .Com(CabecaServicos(140, 8, 25, "VALOR").Direita())
      .Com(CabecaServicos(165, 8, 25, "COMISSÃO").Direita())
      .Com(E::Traco(0, 14, kLarguraServicos));
  r.Banda(TTipoBanda::Mestre, 5)
      .Com(E::CampoDe(0, 0, 35, 5, "data", TFormato::DataHora))
      .Com(E::CampoDe(35, 0, 20, 5, "numero", TFormato::Texto))
      .Com(E::CampoDe(55, 0, 85, 5, "cliente").EncolheAte(6))
      .Com(E::CampoDe(140, 0, 25, 5, "valor", TFormato::Valor).Direita())
      .Com(E::CampoDe(165, 0, 25, 5, "comissao", TFormato::Valor).Direita());
  // Used for the seller's footer and for the closing band, so both totals stay under the value and
  // commission columns at 140 and 165 mm.
  const auto totais = [](TBandaRelatorio& b, const char* rotulo) {
    b.Com(E::Traco(120, 0.5, 70))
        .Com(E::Rotulo(55, 1, 85, 5, rotulo).Negrito().Direita())
        .Com(E::SomaDe(140, 1, 25, 5, "valor").Negrito().Direita())
        .Com(E::SomaDe(165, 1, 25, 5, "comissao").Negrito().Direita());
  };
  totais(r.Grupo(TTipoBanda::RodapeGrupo, QStringLiteral("id_vendedor"), 9), "TOTAL:");
  totais(r.Banda(TTipoBanda::Sumario, 9), "TOTAL FINAL:");
  return r;
}

std::optional<TRelatorio> RelatorioPagamentosParciais(TRegrasRelatorioVendas& regras) {
  return PagamentosParciais(regras, false);
}

// The flag selects situation 2 in the query; the layout is that of RelatorioPagamentosParciais.
std::optional<TRelatorio> RelatorioPagamentosCancelados(TRegrasRelatorioVendas& regras) {
  return PagamentosParciais(regras, true);
}

// Lists the movements in one group for entries and one for exits, each with its own total. There
// is no closing band, as one sum over both groups would add money that came in to money that went
// out.
std::optional<TRelatorio> RelatorioSangriaSuprimento(TRegrasRelatorioVendas& regras) {
  auto dados = regras.Dados(MontaSqlSangriaSuprimento(regras));
  if (!dados) return std::nullopt;
  TRelatorio r = BaseServicos(QStringLiteral("LISTAGEM DE SANGRIA E SUPRIMENTOS"), dados, regras);
  TituloServicos(r, QStringLiteral("LISTAGEM DE SANGRIA E SUPRIMENTOS"), QStringLiteral("[sPeriodo]"));
  // Groups by the text and not by the letter in tipo_movimento; the query derives one from the
  // other, so its order by the letter serves these groups too.
  r.Grupo(TTipoBanda::CabecalhoGrupo, QStringLiteral("tipo_texto"), 14)
      .Com(E::CampoDe(0, 1, kLarguraServicos, 5, "tipo_texto").Negrito().Pontos(9))
      .Com(CabecaServicos(0, 8, 85, "DESCRIÇÃO"))
      .Com(CabecaServicos(85, 8, 35, "DATA"))
      .Com(CabecaServicos(120, 8, 40, "TIPO DE MOVIMENTAÇÃO"))
      .Com(CabecaServicos(160, 8, 30, "VALOR").Direita());
  r.Banda(TTipoBanda::Mestre, 5)
      .Com(E::CampoDe(0, 0, 85, 5, "observacao").EncolheAte(6))
      .Com(E::CampoDe(85, 0, 35, 5, "data", TFormato::DataHora))
      .Com(E::CampoDe(120, 0, 40, 5, "tipo_texto"))
      .Com(E::CampoDe(160, 0, 30, 5, "valor", TFormato::Valor).Direita());
  r.Grupo(TTipoBanda::RodapeGrupo, QStringLiteral("tipo_texto"), 8)
      .Com(E::Traco(120, 0.5, 70))
      .Com(E::Rotulo(120, 1, 40, 5, "Total:").Negrito().Direita())
      .Com(E::SomaDe(160, 1, 30, 5, "valor").Negrito().Direita());
  PaginasServicos(r, QStringLiteral("Página [PAGINA] de [PAGINAS]"));
  return r;
}

std::optional<TRelatorio> RelatorioEntradaFormaPagamento(TRegrasRelatorioVendas& regras) {
  auto dados = regras.Dados(MontaSqlEntradaFormaPagamento(regras));
  if (!dados) return std::nullopt;
  TRelatorio r = BaseServicos(QStringLiteral("LISTAGEM DE PAGAMENTOS"), dados, regras);
  // The two ends of the period get variables of their own because this layout prints them in
  // separate labels instead of [sPeriodo]. They are inserted after BaseServicos, which fills the
  // map.
  r.Variaveis.insert(QStringLiteral("sDataInicial"), FormatoBR().FormataData(regras.filtros.inicio));
  r.Variaveis.insert(QStringLiteral("sDataFinal"), FormatoBR().FormataData(regras.filtros.fim));
  TituloServicos(r, QStringLiteral("LISTAGEM DE PAGAMENTOS"));
  // The query returns entries only, so there is a single group: its header serves as the report's
  // heading and its footer as the grand total, without a closing band.
  r.Grupo(TTipoBanda::CabecalhoGrupo, QStringLiteral("tipo_movimento"), 14)
      .Com(E::Rotulo(0, 1, 80, 5, "DATA INICIAL: [sDataInicial]"))
      .Com(E::Rotulo(80, 1, 80, 5, "DATA FINAL: [sDataFinal]"))
      .Com(CabecaServicos(0, 8, 120, "FORMA DE PAGAMENTO"))
      .Com(CabecaServicos(120, 8, 40, "VALOR").Direita());
  r.Banda(TTipoBanda::Mestre, 5)
      .Com(E::CampoDe(0, 0, 120, 5, "forma"))
      .Com(E::CampoDe(120, 0, 40, 5, "valor", TFormato::Valor).Direita());
  r.Grupo(TTipoBanda::RodapeGrupo, QStringLiteral("tipo_movimento"), 8)
      .Com(E::Traco(0, 0.5, 160))
      .Com(E::Rotulo(0, 1, 120, 5, "TOTAL").Negrito())
      .Com(E::SomaDe(120, 1, 40, 5, "valor").Negrito().Direita());
  PaginasServicos(r, QStringLiteral("Página [PAGINA] de [PAGINAS]"));
  return r;
}

// A plain list with one row per waiter and no groups; the sum in the closing band is the total of
// all the waiters' lines.
std::optional<TRelatorio> RelatorioVendasGarcom(TRegrasRelatorioVendas& regras) {
  auto dados = regras.Dados(MontaSqlVendasGarcom(regras));
  if (!dados) return std::nullopt;
  TRelatorio r = BaseServicos(QStringLiteral("RELATÓRIO DE VENDAS POR GARÇOM"), dados, regras);
  TituloServicos(r, QStringLiteral("RELATÓRIO DE VENDAS POR GARÇOM"), QStringLiteral("[sPeriodo]"));
  r.Banda(TTipoBanda::CabecalhoColunas, 6)
      .Com(CabecaServicos(0, 0, 25, "Código"))
      .Com(CabecaServicos(25, 0, 115, "Garçom"))
      .Com(CabecaServicos(140, 0, 50, "TOTAL").Direita());
  r.Banda(TTipoBanda::Mestre, 5)
      .Com(E::CampoDe(0, 0, 25, 5, "codigo", TFormato::Texto))
      .Com(E::CampoDe(25, 0, 115, 5, "garcom"))
      .Com(E::CampoDe(140, 0, 50, 5, "total", TFormato::Valor).Direita());
  r.Banda(TTipoBanda::Sumario, 8)
      .Com(E::Traco(100, 0.5, 90))
      .Com(E::Rotulo(25, 1, 115, 5, "Valor Total: R$ ").Negrito().Direita())
      .Com(E::SomaDe(140, 1, 50, 5, "total").Negrito().Direita());
  PaginasServicos(r, QStringLiteral("Página: [PAGINA] de [PAGINAS]"));
  return r;
}
