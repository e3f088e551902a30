#include "uRegrasRelatorioVendas.h"

#include <QSqlQuery>

#include "Funcao_DB.h"
#include "uPeriodo.h"
#include "uFormatoBR.h"
#include "uRelatoriosFinanceiros.h"
#include "uRelatoriosFiscais.h"
#include "uRelatoriosProdutos.h"
#include "uRelatoriosServicos.h"

namespace {

constexpr unsigned kVenda = frPeriodo | frTipoVenda | frCategoria | frImpressora;

// The reports of the fiscal, service, staff, cash and account Parts take their
// place here when they are built; until then their entries are disabled.
const TEntradaRelatorio kCatalogo[] = {
    {0, "Produtos vendidos", kVenda, kSemDadosPeriodo, RelatorioProdVendidos},
    {1, "Produtos vendidos (agrupado por data)", kVenda, kSemDadosPeriodo, RelatorioProdVendidosAgrupado},
    {2, "Produtos cancelados", kVenda, kSemDadosPeriodo, RelatorioProdCancelados},
    {3, "Produtos vendidos por fornecedor", frPeriodo | frFornecedor, kSemDadosExibir, RelatorioProdFornecedor},
    {4, "Taxas e serviços", frPeriodo | frTipoVenda | frImpressora, kSemDadosPeriodo, RelatorioTaxasServicos},
    {5, "Taxas de Couvert", frPeriodo | frTipoVenda, kSemDadosPeriodo, RelatorioTaxasCouvert},
    {6, "CFe emitidos (SAT)", frPeriodo, kSemDadosPeriodo, RelatorioFiscalCatalogo<6>},
    {7, "CFe cancelados (SAT)", frPeriodo, kSemDadosPeriodo, RelatorioFiscalCatalogo<7>},
    {8, "CFe emitidos (NFCe)", frPeriodo, kSemDadosPeriodo, RelatorioFiscalCatalogo<8>},
    {9, "CFe cancelados (NFCe)", frPeriodo, kSemDadosPeriodo, RelatorioFiscalCatalogo<9>},
    {10, "Cupons fiscais emitidos (ECF)", frPeriodo, kSemDadosPeriodo, RelatorioFiscalCatalogo<10>},
    {11, "Cupons fiscais cancelados (ECF)", frPeriodo, kSemDadosPeriodo, RelatorioFiscalCatalogo<11>},
    {12, "Caixinha dos garçons", frPeriodo, kSemDadosPeriodo, RelatorioCaixinhaGarcons},
    {13, "Comissão de vendas (resumido)", frPeriodo, kSemDadosPeriodo, RelatorioComissaoResumido},
    {14, "Comissão de vendas (detalhado)", frPeriodo, kSemDadosPeriodo, RelatorioComissaoDetalhado},
    {15, "Notas fiscais de saida (NFe)", frPeriodo | frNFe | frCliente, kSemDadosPeriodo, RelatorioFiscalCatalogo<15>},
    {16, "Notas fiscais de saida canceladas (NFe)", frPeriodo | frNFe | frCliente, kSemDadosPeriodo, RelatorioFiscalCatalogo<16>},
    {17, "Pagamentos parciais (Mesa/Comanda)", frPeriodo, kSemDadosPeriodo, RelatorioPagamentosParciais},
    {18, "Pagamentos parciais cancelados (Mesa/Comanda)", frPeriodo, kSemDadosPeriodo, RelatorioPagamentosCancelados},
    {19, "Resumo financeiro", frPeriodo, kSemDadosPeriodo, GeraRelatorioResumoFinanceiro},
    {20, "Produtos com margem de lucro", frCategoria, kSemDadosExibir, RelatorioProdMargem},
    {21, "Listagem de sangria e suprimentos", frPeriodo, kSemDadosExibir, RelatorioSangriaSuprimento},
    {22, "Listagem de entrada por forma de pagamento", frPeriodo, kSemDadosExibir, RelatorioEntradaFormaPagamento},
    {23, "CFe emitidos (MFE)", frPeriodo, kSemDadosPeriodo, RelatorioFiscalCatalogo<23>},
    {24, "CFe cancelados (MFE)", frPeriodo, kSemDadosPeriodo, RelatorioFiscalCatalogo<24>},
    {25, "Listagem de contas à pagar", frPeriodo | frSituacao, kSemDadosExibir, RelatorioContasPagar},
    {26, "Listagem notas de compras", frPeriodo, kSemDadosExibir, RelatorioNotasCompra},
    {27, "Relatório de vendas por garçom", frPeriodo, kSemDadosExibir, RelatorioVendasGarcom},
    {28, "Listagem de contas à receber", frPeriodo | frSituacao, kSemDadosExibir, RelatorioContasReceber},
    {29, "Produtos vendidos com margem de lucro", frPeriodo, kSemDadosPeriodo, RelatorioProdVendidosMargem},
    {30, "Produtos (Valorização)", frCategoria, kSemDadosExibir, RelatorioProdValorizacao},
};
static_assert(std::size(kCatalogo) == 31);

// Report 0's sums per product of the lines, and the products' sums per code and name.
const QString kSomasLinhas = QStringLiteral(
    "sum(vi.ite_002) as qtde, sum(vi.ite_005) as valor, sum(vi.desconto) as desconto,"
    " sum(vi.acrescimo) as acrescimo");
const QString kSomasPorProduto = QStringLiteral(
    " sum(t.qtde) as qtde, sum(t.valor) as valor, coalesce(sum(t.desconto), 0.0) as desconto,"
    " coalesce(sum(t.acrescimo), 0.0) as acrescimo");
// The company comes from the sums, not as a constant: the planner then cannot
// take "the company's products" for a row or two and scan the sums once for each.
const QString kProdutosDasSomas = QStringLiteral("join materiais mat on mat.emp_001 = t.emp_001 and mat.mat_001 = t.mat_001");

// The lines of the company's sales of the period (alias v, vi).
const QString kLinhasDoPeriodo = QStringLiteral(
    "from venda v\n"
    "join vendaitem vi on vi.emp_001 = v.emp_001 and vi.ven_001 = v.ven_001\n"
    "where v.emp_001 = :emp and v.ven_004 >= :dtini and v.ven_004 < :dtfim");

}  // namespace

std::span<const TEntradaRelatorio> CatalogoRelatorios() { return kCatalogo; }

namespace {

// The step "caixas" of the sales of the period paid through a register, one row
// per distinct `colunas` (the sale's id first).
void SqlVendasComCaixa(TMontadorSQL& sql, const TRegrasRelatorioVendas& regras, const QString& condicao,
                       const QString& colunas) {
  sql << QStringLiteral("with caixas as materialized (select distinct ") + colunas + QStringLiteral(" from venda v")
      << QStringLiteral("join caixaitem ci on ci.id_empresa = v.emp_001 and ci.id_venda = v.ven_001")
      << QStringLiteral("where v.emp_001 = :emp and v.ven_004 >= :dtini and v.ven_004 < :dtfim and ") + condicao;
  const QString tipo = regras.TipoVenda();
  sql.Condicao(!tipo.isEmpty(), QStringLiteral("and v.ven_024 = :tipo_venda"), QStringLiteral("tipo_venda"), tipo);
  sql << QStringLiteral(")");
}

}  // namespace

void SqlCaixasDasVendas(TMontadorSQL& sql, const TRegrasRelatorioVendas& regras, const QString& condicao,
                        const QString& colunas) {
  SqlVendasComCaixa(sql, regras, condicao,
                    QStringLiteral("v.ven_001, ci.id_caixa") +
                        (colunas.isEmpty() ? QString() : QStringLiteral(", ") + colunas));
}

void SqlVendasPagasEmCaixa(TMontadorSQL& sql, const TRegrasRelatorioVendas& regras, const QString& condicao) {
  SqlVendasComCaixa(sql, regras, condicao, QStringLiteral("v.ven_001"));
}

const TEntradaRelatorio* EntradaRelatorio(int indice) {
  if (indice < 0 || indice >= static_cast<int>(std::size(kCatalogo))) return nullptr;
  return &kCatalogo[indice];
}

QList<std::pair<QString, int>> TRegrasRelatorioVendas::Categorias() const {
  QList<std::pair<QString, int>> r;
  TQuery q(db_);
  AbreSQL(q,
          QStringLiteral("select '(TODAS)' as cat_002, 0 as cat_001, 0 as ordem union all"
                         " select cat_002, cat_001, 1 from categoria where emp_001 = :emp"
                         " order by ordem, cat_002"),
          {emp_});
  for (; !q.Eof(); q.Next()) r.append({q.Fields(0).AsString(), q.Fields(1).AsInteger()});
  return r;
}

bool TRegrasRelatorioVendas::PreparaQuery(TQuery& query) const {
  query.Close();
  if (TParam* p = query.FindParam(QStringLiteral("emp"))) p->Value = emp_;
  if (TParam* p = query.FindParam(QStringLiteral("dtini"))) p->Value = InicioPeriodo(filtros.inicio);
  if (TParam* p = query.FindParam(QStringLiteral("dtfim"))) p->Value = FimPeriodo(filtros.fim);
  query.Open();
  return !query.Eof();
}

QString TRegrasRelatorioVendas::TipoVenda() const {
  static const char* const tipos[] = {"", "M", "D", "B", "C", "P"};
  const int i = filtros.tipo_venda;
  return i > 0 && i < 6 ? QString::fromLatin1(tipos[i]) : QString();
}

QString TRegrasRelatorioVendas::Periodo() const {
  return FormatoBR().FormataData(filtros.inicio) + QStringLiteral(" a ") + FormatoBR().FormataData(filtros.fim);
}

int TRegrasRelatorioVendas::CodigoFornecedor() const {
  bool ok = false;
  const int codigo = filtros.fornecedor.trimmed().toInt(&ok);
  if (!ok) throw EFornecedorInvalido();
  return codigo;
}

void TRegrasRelatorioVendas::FiltroTipoVenda(TMontadorSQL& sql) const {
  const QString tipo = TipoVenda();
  sql.Condicao(!tipo.isEmpty(), QStringLiteral("and v.ven_024 = :tipo_venda"), QStringLiteral("tipo_venda"), tipo);
}

void TRegrasRelatorioVendas::FiltroCategoria(TMontadorSQL& sql) const {
  sql.Condicao(filtros.categoria != 0, QStringLiteral("and mat.cat_001 = :categoria"), QStringLiteral("categoria"),
               filtros.categoria);
}

void TRegrasRelatorioVendas::FiltrosVenda(TMontadorSQL& sql) const {
  FiltroTipoVenda(sql);
  FiltroCategoria(sql);
}

// The plans of these queries must not depend on statistics: a fresh install or
// a restored backup has none, and the planner then takes the sales of a period
// and the product table for a row or two. So the lines are summed in a
// materialized step of their own, reached from the sales of the period by the
// indexes, and the products are joined to the sums: a rescan of a materialized
// step reads the rows kept, it never runs the lines again.
TMontadorSQL TRegrasRelatorioVendas::MontaSqlProdVendidos() const {
  TMontadorSQL sql;
  // A sale paid in two registers (an advance before the register changed) is
  // one sale: its lines count once.
  SqlVendasPagasEmCaixa(sql, *this, QStringLiteral("v.sit_001 = 1"));
  sql << QStringLiteral(", t as materialized (select vi.emp_001, vi.mat_001, ") + kSomasLinhas
      << QStringLiteral("from caixas x join vendaitem vi on vi.emp_001 = :emp and vi.ven_001 = x.ven_001")
      << QStringLiteral("where vi.sit_001 not in (0, 1, 2, 3) group by vi.emp_001, vi.mat_001)")
      << QStringLiteral("select mat.mat_004 as codigo, mat.mat_003 as descricao, cast('' as varchar(10)) as data,")
      << kSomasPorProduto << QStringLiteral("from t") << kProdutosDasSomas << QStringLiteral("where true");
  FiltroCategoria(sql);
  sql << QStringLiteral("group by mat.mat_004, mat.mat_003") << QStringLiteral("order by qtde desc, mat.mat_004");
  return sql;
}

// Its rows are per sale time and product, and a sale's time is its own: summed
// first, the lines would keep nearly their number and be summed twice. So the
// lines of the period are a materialized step as they are, the company's
// products (with their category's name) another, and the sums are taken once
// over the join of the two: however the planner guesses their sizes, each step
// runs once, and a rescan reads only the rows kept.
TMontadorSQL TRegrasRelatorioVendas::MontaSqlProdVendidosAgrupado() const {
  TMontadorSQL sql;
  sql << QStringLiteral("with t as materialized (select v.ven_004, vi.mat_001, vi.ite_002, vi.ite_005, vi.desconto,"
                        " vi.acrescimo")
      << kLinhasDoPeriodo << QStringLiteral("and v.sit_001 = 1 and vi.sit_001 not in (0, 1, 2, 3)");
  FiltroTipoVenda(sql);
  sql << QStringLiteral("), p as materialized (select mat.mat_001, mat.mat_004, mat.mat_003, cat.cat_002 from materiais mat")
      << QStringLiteral("left join categoria cat on cat.cat_001 = mat.cat_001 and cat.emp_001 = mat.emp_001")
      << QStringLiteral("where mat.emp_001 = :emp and mat.mat_008 > 0");
  FiltroCategoria(sql);
  sql << QStringLiteral(")")
      << QStringLiteral("select to_char(t.ven_004, 'dd/mm/YYYY') as data, p.mat_004 as codigo, p.cat_002 as categoria,"
                        " p.mat_003 as descricao, sum(t.ite_002) as qtde, sum(t.ite_005) as valor,"
                        " coalesce(sum(t.desconto), 0.0) as desconto, coalesce(sum(t.acrescimo), 0.0) as acrescimo")
      << QStringLiteral("from t join p on p.mat_001 = t.mat_001")
      << QStringLiteral("group by t.ven_004, p.mat_004, p.cat_002, p.mat_003")
      << QStringLiteral("order by t.ven_004, p.cat_002, p.mat_004");
  return sql;
}

TMontadorSQL TRegrasRelatorioVendas::MontaSqlProdCancelados() const {
  TMontadorSQL sql;
  // The lines cancelled in sales paid through a register, whatever else the
  // sale's status (a cancelled sale's lines are counted below already)...
  SqlVendasPagasEmCaixa(sql, *this, QStringLiteral("v.sit_001 <> 2"));
  const QString somas = QStringLiteral(
      "select vi.emp_001, vi.mat_001, sum(vi.ite_002) as qtde, sum(vi.ite_005) as valor,"
      " sum(coalesce(vi.acrescimo, 0.0)) as acrescimo, sum(coalesce(vi.desconto, 0.0)) as desconto");
  sql << QStringLiteral(", t as materialized (") + somas
      << QStringLiteral("from caixas x join vendaitem vi on vi.emp_001 = :emp and vi.ven_001 = x.ven_001")
      << QStringLiteral("where vi.sit_001 = 2 group by vi.emp_001, vi.mat_001")
      // ...and every line of the sales cancelled in the period.
      << QStringLiteral("union all") << somas << kLinhasDoPeriodo << QStringLiteral("and v.sit_001 = 2");
  FiltroTipoVenda(sql);
  sql << QStringLiteral("group by vi.emp_001, vi.mat_001)")
      << QStringLiteral("select mat.mat_004 as codigo, mat.mat_003 as descricao, cast('' as varchar(10)) as data,"
                        " sum(t.qtde) as qtde, sum(t.valor) as valor, sum(t.acrescimo) as acrescimo,"
                        " sum(t.desconto) as desconto")
      << QStringLiteral("from t") << kProdutosDasSomas << QStringLiteral("where true");
  FiltroCategoria(sql);
  sql << QStringLiteral("group by mat.mat_004, mat.mat_003") << QStringLiteral("order by qtde desc, codigo");
  return sql;
}

TMontadorSQL TRegrasRelatorioVendas::MontaSqlProdFornecedor() const {
  TMontadorSQL sql;
  sql << QStringLiteral("with t as materialized (select vi.emp_001, vi.mat_001, vi.ite_003, sum(vi.ite_002) as qtde,"
                        " sum(vi.ite_005) as valor")
      << kLinhasDoPeriodo << QStringLiteral("and vi.sit_001 not in (0, 2, 3) and v.sit_001 = 1")
      << QStringLiteral("group by vi.emp_001, vi.mat_001, vi.ite_003)")
      << QStringLiteral("select mat.mat_004 as codigo, mat.mat_003 as descricao, mat.mat_012 as custo,"
                        " f.nome_fantasia as fornecedor, t.ite_003 as unitario, sum(t.qtde) as qtde,"
                        " sum(t.valor) as valor")
      << QStringLiteral("from t") << kProdutosDasSomas
      << QStringLiteral("join fornecedor f on f.id_fornecedor = mat.id_fornecedor and f.id_empresa = mat.emp_001")
      << QStringLiteral("where mat.mat_008 > 0");
  sql.Condicao(true, QStringLiteral("and mat.id_fornecedor = :fornecedor"), QStringLiteral("fornecedor"),
               CodigoFornecedor());
  sql << QStringLiteral("group by mat.mat_004, mat.mat_003, mat.mat_012, f.nome_fantasia, t.ite_003")
      << QStringLiteral("order by mat.mat_004, t.ite_003");
  return sql;
}

TMontadorSQL TRegrasRelatorioVendas::MontaSqlProdMargem() const {
  TMontadorSQL sql;
  sql << QStringLiteral("select mat.mat_004 as cod_ref, mat.mat_003 as descricao,"
                        " coalesce(mat.mat_012, 0.00) as custo, mat.mat_008 as venda, mat.mat_018 as margem,")
      << QStringLiteral(" case when coalesce(mat.mat_012, 0) <> 0 then ((mat.mat_008 / mat.mat_012) - 1) * 100"
                        " else 100 end as margem_calculada,")
      << QStringLiteral(" mat.mat_008 - coalesce(mat.mat_012, 0) as lucro")
      << QStringLiteral("from materiais mat where mat.emp_001 = :emp");
  sql.Condicao(filtros.categoria != 0, QStringLiteral("and mat.cat_001 = :categoria"), QStringLiteral("categoria"),
               filtros.categoria);
  sql << QStringLiteral("order by mat.mat_003");
  return sql;
}

TMontadorSQL TRegrasRelatorioVendas::MontaSqlProdVendidosMargem() const {
  TMontadorSQL sql;
  // The cost of a product's lines is its cost times their quantity.
  sql << QStringLiteral("with t as materialized (select vi.emp_001, vi.mat_001, sum(vi.ite_002) as qtde,"
                        " sum(vi.ite_005) as valor, sum(coalesce(vi.ite_002, 0)) as qtde_custo")
      << kLinhasDoPeriodo << QStringLiteral("and vi.sit_001 not in (0, 1, 2, 3) and v.sit_001 = 1")
      << QStringLiteral("group by vi.emp_001, vi.mat_001)")
      << QStringLiteral("select codigo, descricao, qtde, valor, custo, valor - custo as lucro,")
      << QStringLiteral(" case when custo > 0 then (valor - custo) / divisor * 100 else 100.00 end as margem")
      << QStringLiteral("from (select mat.mat_004 as codigo, mat.mat_003 as descricao, sum(t.qtde) as qtde,"
                        " sum(t.valor) as valor,")
      << QStringLiteral(" sum(t.qtde_custo * coalesce(mat.mat_012, 0)) as custo,")
      // A line without cost counts one cent in the divisor.
      << QStringLiteral(" sum(t.qtde_custo * coalesce(mat.mat_012, 0.01)) as divisor")
      << QStringLiteral("from t") << kProdutosDasSomas << QStringLiteral("where mat.mat_008 > 0")
      << QStringLiteral("group by mat.mat_004, mat.mat_003) t") << QStringLiteral("order by codigo");
  return sql;
}

TMontadorSQL TRegrasRelatorioVendas::MontaSqlProdValorizacao() const {
  TMontadorSQL sql;
  sql << QStringLiteral("select mat.mat_004 as codigo, mat.mat_003 as descricao, coalesce(mat.mat_012, 0) as custo,"
                        " mat.mat_008 as venda, mat.mat_018 as margem, coalesce(sem.quantidade, 0.000) as qtde,")
      << QStringLiteral(" coalesce(sem.quantidade, 0) * coalesce(mat.mat_012, 0) as valorizacao")
      << QStringLiteral("from materiais mat")
      // Stock rows are the company's own: a product id is only unique within it.
      << QStringLiteral("left join setor_estoque_material sem on sem.id_material = mat.mat_001"
                        " and sem.id_empresa = mat.emp_001")
      << QStringLiteral("where mat.emp_001 = :emp");
  sql.Condicao(filtros.categoria != 0, QStringLiteral("and mat.cat_001 = :categoria"), QStringLiteral("categoria"),
               filtros.categoria);
  sql << QStringLiteral("order by mat.mat_003, sem.id_setor");
  return sql;
}

std::shared_ptr<TDadosMemoria> TRegrasRelatorioVendas::Dados(const TMontadorSQL& sql) const {
  TQuery q(db_);
  sql.Prepara(q);
  if (!PreparaQuery(q)) return nullptr;
  QSqlQuery resultado = q.TomaResultado();
  return DadosDaConsulta(resultado);
}

QStringList SituacoesRelatorio(int indice) {
  if (indice == 25)
    return {QStringLiteral("Não Pagas"), QStringLiteral("Vencidas"), QStringLiteral("Pagas"),
            QStringLiteral("Canceladas"), QStringLiteral("Todas")};
  if (indice == 28)
    return {QStringLiteral("Não Recebidas"), QStringLiteral("Vencidas"), QStringLiteral("Recebidas"),
            QStringLiteral("Canceladas"), QStringLiteral("Todas")};
  return {};
}
