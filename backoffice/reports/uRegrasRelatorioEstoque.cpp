/*
 * Defines the stock reports and turns an index from 0 to 12 into a printed report or a set of
 * spreadsheet columns. The index picks the same report in the catalogue and in the query builder,
 * so the two must change together. AbreConsulta builds the select, binds the company and the
 * period and opens it; the caller then hands that query, with the same index, to Relatorio or
 * ColunasPlanilha. The public member filtros is read both when the query is built and when the
 * period is printed, so it must not change between those steps.
 */
#include "uRegrasRelatorioEstoque.h"

#include <QSqlQuery>

#include "Funcao_DB.h"
#include "uPeriodo.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"

namespace {

using FE = TFormato;

// Shared by the reports that print under the same heading: 0, 5, 6 and 12 use this one, 1 and 2
// the next.
const QString kTituloEstoque = QStringLiteral("RELATÓRIO DE ESTOQUE");
const QString kTituloMovimento = QStringLiteral("RELATÓRIO DE MOVIMENTO DE ESTOQUE");

// The catalogue: entry, groups, silence, and the template's title and columns
// (widths in mm across 190 on portrait, 277 on landscape pages).
const std::vector<TEntradaEstoque>& CatalogoTabelaEstoque() {
  // Built once, at the first call, and kept for the rest of the run. An entry's position must
  // equal its first number, since EntradaEstoque looks up by position and MontaSql switches on the
  // same value. Each column key has to be a field name or alias of that report's select. The
  // widths of a report must add up to its page: report 0 has 20+52+28+10+20+18+18+24 = 190, and
  // report 1, with the landscape flag set, reaches 277.
  static const std::vector<TEntradaEstoque> c = {
      {0, "Estoque atual", geCategoria, false,
       {kTituloEstoque, {}, false,
        {{"codigo", "Código", 20}, {"descricao", "Descrição", 52}, {"categoria", "Categoria", 28},
         {"unidade", "Un.", 10}, {"estoque", "Estoque", 20, FE::Quantidade, true},
         {"maximo", "Máximo", 18, FE::Quantidade}, {"minimo", "Mínimo", 18, FE::Quantidade}, {"setor", "Setor", 24}}}},
      {1, "Movimento de estoque", geMovimento | gePeriodo, false,
       {kTituloMovimento, {}, true,
        {{"data", "Data", 30, FE::DataHora}, {"codigo", "Código", 18}, {"descricao", "Produto", 45},
         {"categoria", "Categoria", 25}, {"tipo", "Tipo", 15}, {"unidade", "Un.", 9},
         {"quantidade", "Qtde.", 18, FE::Quantidade}, {"observacao", "Observação", 55},
         {"tipo_venda", "Venda", 17}, {"id_venda", "Nro.", 15}, {"usuario", "Usuário", 30}}}},
      {2, "Movimento de estoque detalhado", geMovimento | gePeriodo, false,
       {kTituloMovimento, {}, true,
        {{"data", "Data", 28, FE::DataHora}, {"codigo", "Código", 16}, {"descricao", "Produto", 38},
         {"categoria", "Categoria", 20}, {"tipo", "Tipo", 14}, {"unidade", "Un.", 8},
         {"quantidade", "Qtde.", 16, FE::Quantidade}, {"fornecedor", "Fornecedor", 28},
         {"custo", "Custo", 16, FE::Valor}, {"venda", "Venda", 16, FE::Valor}, {"observacao", "Observação", 30},
         {"tipo_venda", "Venda", 15}, {"id_venda", "Nro.", 10}, {"usuario", "Usuário", 22}}}},
      {3, "Estoque ingredientes (composição)", 0, false,
       {QStringLiteral("RELATÓRIO DE INGREDIENTES (COMPOSIÇÃO)"), {}, false,
        {{"codigo", "Código", 20}, {"descricao", "Descrição", 60}, {"unidade", "Un.", 10},
         {"custo", "Custo", 20, FE::Valor}, {"estoque", "Estoque", 22, FE::Quantidade, true},
         {"minimo", "Mínimo", 22, FE::Quantidade}, {"setor", "Setor", 36}}}},
      {4, "Relatório de produtos com informações fiscais", geMantem, false,
       {QStringLiteral("RELATÓRIO DE PRODUTOS COM INFORMAÇÕES FISCAIS"), {}, false,
        {{"id_material", "Código", 20, FE::Texto}, {"empresa", "Empresa", 18, FE::Texto},
         {"descricao", "Descrição", 82}, {"cfop_consumidor", "CFOP", 20}, {"cso_codigo", "CSOSN", 20, FE::Texto},
         {"ncm", "NCM", 30}}}},
      {5, "Estoque resumido", geCategoria, false,
       {kTituloEstoque, {}, false,
        {{"codigo", "Código", 20}, {"descricao", "Descrição", 55}, {"valor", "Valor", 22, FE::Valor, true},
         {"quantidade", "Qtde.", 22, FE::Quantidade, true}, {"unidade", "Un.", 10}, {"categoria", "Categoria", 30},
         {"setor", "Setor", 31}}}},
      {6, "Estoque minimo", geCategoria, false,
       {kTituloEstoque, {}, false,
        {{"codigo", "Código", 22}, {"descricao", "Descrição", 70}, {"preco", "Preço", 22, FE::Valor},
         {"unidade", "Un.", 12}, {"categoria", "Categoria", 36}, {"minimo", "Mínimo", 28, FE::Quantidade}}}},
      {7, "Relatório notas de entrada", geFornecedor | gePeriodo, true,
       {QStringLiteral("RELATÓRIO NOTAS DE ENTRADA"), {}, true,
        {{"id_nota_entrada", "Nota", 14, FE::Texto}, {"fornecedor", "Fornecedor", 40}, {"numero", "Número", 18, FE::Texto},
         {"data_emissao", "Emissão", 20, FE::Data}, {"cfop", "CFOP", 12}, {"id_material", "Produto", 16, FE::Texto},
         {"descricao", "Descrição (fornecedor)", 62}, {"valor_unitario", "V. Unit.", 22, FE::Valor},
         {"quantidade", "Qtde.", 20, FE::Quantidade, true}, {"valor_total", "Total", 25, FE::Valor, true},
         {"valor_nota", "Total Nota", 28, FE::Valor}}}},
      {8, "Relatório de estoque com preço de venda", geCategoria, true,
       {QStringLiteral("RELATÓRIO DE ESTOQUE COM PREÇO"), {}, false,
        {{"codigo", "Código", 22}, {"descricao", "Descrição", 66}, {"categoria", "Categoria", 32},
         {"unidade", "Un.", 12}, {"setor", "Setor", 34}, {"preco", "Preço", 24, FE::Valor}}}},
      {9, "Relatório de Inventário", geCategoria, false,
       {QStringLiteral("RELATÓRIO DE INVENTÁRIO"), {}, false,
        {{"codigo", "Código", 18}, {"descricao", "Descrição", 50}, {"categoria", "Categoria", 24},
         {"unidade", "Un.", 10}, {"setor", "Setor", 20}, {"custo", "Custo", 20, FE::Valor},
         {"quantidade", "Qtde.", 22, FE::Quantidade, true}, {"total", "Total", 26, FE::Valor, true}}}},
      {10, "Estoque por setor produto", geSetor, false,
       {QStringLiteral("ESTOQUE POR SETOR - PRODUTO"), {}, false,
        {{"setor", "Setor", 28}, {"codigo", "Código", 20}, {"descricao", "Descrição", 56},
         {"categoria", "Categoria", 28}, {"unidade", "Un.", 10}, {"preco", "Preço", 22, FE::Valor},
         {"quantidade", "Qtde.", 26, FE::Quantidade, true}}}},
      {11, "Estoque por setor composição", geSetor, false,
       {QStringLiteral("ESTOQUE POR SETOR - COMPOSIÇÃO"), {}, false,
        {{"setor", "Setor", 30}, {"codigo", "Código", 22}, {"descricao", "Descrição", 66},
         {"unidade", "Un.", 12}, {"custo", "Custo", 30, FE::Valor}, {"quantidade", "Qtde.", 30, FE::Quantidade, true}}}},
      {12, "Situações de Estoque", geCategoria | geSituacao, false,
       {kTituloEstoque, {}, false,
        {{"codigo", "Código", 20}, {"descricao", "Descrição", 52}, {"categoria", "Categoria", 26},
         {"setor", "Setor", 24}, {"estoque", "Estoque", 24, FE::Quantidade, true},
         {"preco", "Preço", 22, FE::Valor}, {"custo", "Custo", 22, FE::Valor}}}},
  };
  return c;
}

// Joins of a product (alias mat) to its category and unit; `obrigatorias` keeps
// only the products that have both.
QString CategoriaUnidade(bool obrigatorias) {
  // Only report 5 asks for the inner joins. Elsewhere a product without category or unit must stay
  // listed, with those columns null.
  const QString j = obrigatorias ? QStringLiteral("join") : QStringLiteral("left join");
  // The text relies on the alias mat, so it has to come after materiais in the from clause. Both
  // joins compare the company too, as the ids alone could match another company's category or
  // unit.
  return j + QStringLiteral(" categoria cat on cat.cat_001 = mat.cat_001 and cat.emp_001 = mat.emp_001\n") + j +
         QStringLiteral(" unidades un on un.uni_001 = mat.uni_001 and un.emp_001 = mat.emp_001");
}

// Each stock row of the product (a product is only unique within its company)
// and its sector.
const QString kEstoquesProduto = QStringLiteral(
    "left join setor_estoque_material sem on sem.id_material = mat.mat_001 and sem.id_empresa = mat.emp_001\n"
    "left join setor_estoque se on se.id_setor = sem.id_setor and se.id_empresa = sem.id_empresa");

// Counterpart for compositions (alias comp). It brings the unit join itself, because
// CategoriaUnidade only works from mat, and it names the sector se as the product joins do, which
// lets one sector filter serve reports 10 and 11. Left joins keep a composition that has no stock
// row.
const QString kEstoquesComposicao = QStringLiteral(
    "left join unidades un on un.uni_001 = comp.id_unidade and un.emp_001 = comp.id_empresa\n"
    "left join setor_estoque_composicao sec on sec.id_composicao = comp.id_composicao"
    " and sec.id_empresa = comp.id_empresa\n"
    "left join setor_estoque se on se.id_setor = sec.id_setor and se.id_empresa = sec.id_empresa");

}  // namespace

// The span points into the static table, so it stays valid after the call and nobody has to free
// it.
std::span<const TEntradaEstoque> CatalogoEstoque() { return CatalogoTabelaEstoque(); }

const TEntradaEstoque* EntradaEstoque(int indice) {
  // The size is cast to int so that a negative index is compared as a signed number. Index 12 is
  // the last one accepted; -1 and 13 give nullptr.
  if (indice < 0 || indice >= static_cast<int>(CatalogoTabelaEstoque().size())) return nullptr;
  return &CatalogoTabelaEstoque()[indice];
}

// Returns name and id pairs, read by position: the name is field 0 and the id field 1, so the
// order of the select's columns matters. There is no row standing for "all", since por_categoria
// says whether a category applies. A company without categories gives an empty list.
QList<std::pair<QString, int>> TRegrasRelatorioEstoque::Categorias() const {
  QList<std::pair<QString, int>> r;
  TQuery q(db_);
  AbreSQL(q, QStringLiteral("select cat_002, cat_001 from categoria where emp_001 = :emp order by cat_002"), {emp_});
  for (; !q.Eof(); q.Next()) r.append({q.Fields(0).AsString(), q.Fields(1).AsInteger()});
  return r;
}

// Works as Categorias does, with the sector's description as the name. The id is what
// filtros.setor is compared with in reports 10 and 11.
QList<std::pair<QString, int>> TRegrasRelatorioEstoque::Setores() const {
  QList<std::pair<QString, int>> r;
  TQuery q(db_);
  AbreSQL(q,
          QStringLiteral("select descricao, id_setor from setor_estoque where id_empresa = :emp"
                         " order by descricao"),
          {emp_});
  for (; !q.Eof(); q.Next()) r.append({q.Fields(0).AsString(), q.Fields(1).AsInteger()});
  return r;
}

// Assembles the text in the order select, from, where, optional filters, order by. The filters
// start with "and", so each report must already have its where clause, and they must be added
// before the order by. The parameters emp, dtini and dtfim are only named here; AbreConsulta gives
// them their values. An index outside the catalogue yields an empty builder.
TMontadorSQL TRegrasRelatorioEstoque::MontaSql(int indice) const {
  const TFiltrosEstoque& f = filtros;
  TMontadorSQL sql;
  // Needs the alias cat in the query. With a category chosen, products without one drop out even
  // under a left join, because their cat.cat_001 is null. While por_categoria is false the number
  // in f.categoria is ignored.
  const auto categoria = [&] {
    sql.Condicao(f.por_categoria, QStringLiteral("and cat.cat_001 = :categoria"), QStringLiteral("categoria"),
                 f.categoria);
  };
  // The two filters of the "Dados do Movimento" group, for reports 1 and 2.
  const auto movimento = [&] {
    const QString tipo = f.tipo_movimento == TTipoMovimento::Entrada ? QStringLiteral("E")
                         : f.tipo_movimento == TTipoMovimento::Saida ? QStringLiteral("S")
                                                                     : QString();
    sql.Condicao(!tipo.isEmpty(), QStringLiteral("and me.tipo_movimento = :tipo_movimento"),
                 QStringLiteral("tipo_movimento"), tipo);
    // Zero means no supplier was chosen, and then movements without a supplier are listed too. Any
    // positive id leaves them out.
    sql.Condicao(f.fornecedor > 0, QStringLiteral("and me.id_fornecedor = :fornecedor"), QStringLiteral("fornecedor"),
                 f.fornecedor);
  };
  // Tests the sector's own row, so with a sector chosen the rows reports 10 and 11 would show as
  // 'N/C' disappear.
  const auto setor = [&] {
    sql.Condicao(f.por_setor, QStringLiteral("and se.id_setor = :setor"), QStringLiteral("setor"), f.setor);
  };
  // Opening columns shared by reports 1 and 2. The text ends without a comma, so whatever is
  // appended must begin with one.
  const QString movimentoColunas = QStringLiteral(
      "select me.data, me.id_material, mat.mat_004 as codigo, mat.mat_003 as descricao, cat.cat_002 as categoria,"
      " case when me.tipo_movimento = 'S' then 'Saída' else 'Entrada' end as tipo, un.uni_003 as unidade,"
      " me.quantidade");
  // Starts with a comma because it follows other columns, directly in report 1 and after the
  // supplier, cost and price in report 2. The observation is cut to its first 200 characters. A
  // movement without a sale, or a sale with a letter not listed here, shows an empty sale type.
  const QString movimentoVenda = QStringLiteral(
      ", substr(me.observacao, 1, 200) as observacao,"
      " case v.ven_024 when 'M' then 'Mesa' when 'B' then 'Balcão' when 'C' then 'Comanda'"
      " when 'D' then 'Delivery' else '' end as tipo_venda, me.id_venda, u.usu_002 as usuario");
  // The product is an inner join, so a movement whose product is not found in the company is left
  // out. Sale and user are left joins, which keeps movements that came from no sale. The where
  // clause stays apart so that report 2 can add one more join in between.
  const QString movimentoDe = QStringLiteral(
      "from movimentoestoque me\n"
      "join materiais mat on mat.mat_001 = me.id_material and mat.emp_001 = me.id_empresa\n") +
                              CategoriaUnidade(false) +
                              QStringLiteral(
                                  "\nleft join venda v on v.ven_001 = me.id_venda and v.emp_001 = me.id_empresa\n"
                                  "left join usuarios u on u.usu_001 = me.id_usuario");
  // The start is included and the end is not. For 1 to 31 January, dtfim is 1 February at 00:00,
  // so a movement at 23:59 on the 31st counts and one at midnight does not.
  const QString movimentoOnde = QStringLiteral(
      "where me.id_empresa = :emp and me.data >= :dtini and me.data < :dtfim");

  switch (indice) {
    case 0:
      // Gives one row per stock row, so a product kept in two sectors appears twice, each time
      // with its own quantity and the same maximum and minimum. A product with no stock row
      // appears once, with 0.00 and no sector.
      sql << QStringLiteral("select mat.mat_001 as id_material, mat.mat_004 as codigo, mat.mat_003 as descricao,"
                            " cat.cat_002 as categoria, un.uni_003 as unidade, coalesce(sem.quantidade, 0.00) as estoque,"
                            " coalesce(mat.mat_015, 0.00) as maximo, coalesce(mat.mat_014, 0.00) as minimo,"
                            " se.descricao as setor")
          << QStringLiteral("from materiais mat") << CategoriaUnidade(false) << kEstoquesProduto
          << QStringLiteral("where mat.emp_001 = :emp");
      categoria();
      sql << QStringLiteral("order by un.uni_003, mat.mat_004, se.descricao");
      break;
    case 1:
      sql << movimentoColunas + movimentoVenda << movimentoDe << movimentoOnde;
      movimento();
      // The movement's id settles the order of movements recorded at the same moment, so the
      // listing does not change between runs.
      sql << QStringLiteral("order by me.data, me.id_movimentoestoque");
      break;
    case 2:
      // A movement's own cost and price win when they are neither null nor zero; otherwise the
      // product's current ones are shown. A movement with cost 0 on a product whose mat_012 is
      // 7.50 prints 7.50. The supplier join has to be added before movimentoOnde, or it would land
      // after the where clause.
      sql << movimentoColunas +
                 QStringLiteral(", f.nome_fantasia as fornecedor,"
                                " case when coalesce(me.valor_custo, 0) = 0 then coalesce(mat.mat_012, 0.00)"
                                " else me.valor_custo end as custo,"
                                " case when coalesce(me.valor_venda, 0) = 0 then mat.mat_008"
                                " else me.valor_venda end as venda") +
                 movimentoVenda
          << movimentoDe
          << QStringLiteral("left join fornecedor f on f.id_fornecedor = me.id_fornecedor"
                            " and f.id_empresa = me.id_empresa")
          << movimentoOnde;
      movimento();
      sql << QStringLiteral("order by me.data, me.id_movimentoestoque");
      break;
    case 3:
      // Compositions have no category: the category group stays off for them.
      sql << QStringLiteral("select comp.id_composicao, comp.codigo_ref as codigo, comp.descricao,"
                            " un.uni_003 as unidade, comp.valor_custo as custo,"
                            " coalesce(sec.quantidade, 0.00) as estoque, coalesce(comp.estoque_minimo, 0.00) as minimo,"
                            " se.descricao as setor")
          << QStringLiteral("from composicao comp") << kEstoquesComposicao
          << QStringLiteral("where comp.id_empresa = :emp")
          << QStringLiteral("order by un.uni_003, comp.descricao, se.descricao");
      break;
    case 4:
      // Takes no filter besides the company, so no entry of filtros changes its rows.
      sql << QStringLiteral("select mat.mat_001 as id_material, mat.emp_001 as empresa, mat.mat_003 as descricao,"
                            " mat.cfop_consumidor, mat.cso_codigo, mat.ncm")
          << QStringLiteral("from materiais mat where mat.emp_001 = :emp and mat.sit_001 = 4")
          << QStringLiteral("order by mat.mat_001");
      break;
    case 5:
      // Only a positive quantity has a value: 3 units at 2.50 give 7.50, while -3 units give 0.00
      // and still show -3 as quantity. A product without a stock row falls to the else branch as
      // well, since a comparison with null is not true.
      sql << QStringLiteral("select mat.mat_004 as codigo, mat.mat_003 as descricao,"
                            " case when sem.quantidade > 0 then round(sem.quantidade * mat.mat_008, 2)"
                            " else 0.00 end as valor,"
                            " coalesce(sem.quantidade, 0.0) as quantidade, un.uni_003 as unidade,"
                            " cat.cat_002 as categoria, se.descricao as setor")
          << QStringLiteral("from materiais mat") << CategoriaUnidade(true) << kEstoquesProduto
          << QStringLiteral("where mat.emp_001 = :emp and mat.sit_001 = 4");
      categoria();
      sql << QStringLiteral("order by mat.mat_004, se.descricao");
      break;
    case 6:
      // Joins no stock table, so a product gives one row whatever its sectors, and the minimum is
      // listed without being compared with the quantity in stock.
      sql << QStringLiteral("select mat.mat_004 as codigo, mat.mat_003 as descricao, mat.mat_008 as preco,"
                            " un.uni_003 as unidade, cat.cat_002 as categoria, coalesce(mat.mat_014, 0.0) as minimo")
          << QStringLiteral("from materiais mat") << CategoriaUnidade(false)
          << QStringLiteral("where mat.emp_001 = :emp and mat.sit_001 = 4");
      categoria();
      sql << QStringLiteral("order by mat.mat_004");
      break;
    case 7:
      // One row per invoice item. The invoice's own total is renamed valor_nota to keep it apart
      // from the item's valor_total, and it repeats on each item: an invoice of 100.00 with three
      // items shows 100.00 three times, so summing that column would count it three times.
      sql << QStringLiteral("select n.id_nota_entrada, n.id_empresa, n.id_fornecedor, f.nome_fantasia as fornecedor,"
                            " n.numero, n.data_emissao, n.cfop, ni.id_material, ni.descricao_fornecedor as descricao,"
                            " ni.valor_unitario, ni.quantidade, ni.valor_base_pis_cofins as valor_total,"
                            " n.valor_total as valor_nota")
          << QStringLiteral("from nota_entrada_item ni")
          << QStringLiteral("join nota_entrada n on n.id_nota_entrada = ni.id_nota_entrada"
                            " and n.id_empresa = ni.id_empresa")
          << QStringLiteral("join fornecedor f on f.id_fornecedor = n.id_fornecedor and f.id_empresa = n.id_empresa")
          // The period is the invoices' issue date.
          << QStringLiteral("where n.id_empresa = :emp and n.data_emissao >= :dtini and n.data_emissao < :dtfim");
      // Without a chosen supplier the query still carries a condition on the supplier's id, asking
      // for 1 or more.
      if (f.fornecedor > 0)
        sql.Condicao(true, QStringLiteral("and n.id_fornecedor = :fornecedor"), QStringLiteral("fornecedor"),
                     f.fornecedor);
      else
        sql << QStringLiteral("and n.id_fornecedor >= 1");
      sql << QStringLiteral("order by n.data_emissao, n.id_nota_entrada, ni.item");
      break;
    case 8:
      // The sector here is the one set on the product (mat.id_setor), not those of its stock rows,
      // so stock in several sectors does not repeat the product.
      sql << QStringLiteral("select mat.mat_001 as id_material, mat.mat_004 as codigo, mat.mat_003 as descricao,"
                            " cat.cat_002 as categoria, un.uni_003 as unidade, se.descricao as setor,"
                            " mat.mat_008 as preco")
          << QStringLiteral("from materiais mat") << CategoriaUnidade(false)
          << QStringLiteral("left join setor_estoque se on se.id_setor = mat.id_setor and se.id_empresa = mat.emp_001")
          << QStringLiteral("where mat.emp_001 = :emp and mat.sit_001 = 4");
      // This report keys the category by its name.
      sql.Condicao(f.por_categoria, QStringLiteral("and cat.cat_002 = :nome_categoria"),
                   QStringLiteral("nome_categoria"), f.nome_categoria);
      sql << QStringLiteral("order by un.uni_003, mat.mat_004");
      break;
    case 9:
      // The stock row is required here, so a product that has none is left out, unlike in report
      // 0. Negative stock keeps its sign in the total: -2 units at a cost of 5.00 give -10.00. A
      // missing cost counts as zero.
      sql << QStringLiteral("select mat.mat_001 as id_material, mat.mat_004 as codigo, cat.cat_002 as categoria,"
                            " un.uni_003 as unidade, coalesce(mat.mat_012, 0.00) as custo, mat.mat_003 as descricao,"
                            " sem.quantidade, round(sem.quantidade * coalesce(mat.mat_012, 0), 2) as total,"
                            " se.descricao as setor")
          << QStringLiteral("from materiais mat") << CategoriaUnidade(false)
          << QStringLiteral("join setor_estoque_material sem on sem.id_material = mat.mat_001"
                            " and sem.id_empresa = mat.emp_001")
          << QStringLiteral("left join setor_estoque se on se.id_setor = sem.id_setor and se.id_empresa = sem.id_empresa")
          << QStringLiteral("where mat.emp_001 = :emp and mat.sit_001 = 4");
      categoria();
      sql << QStringLiteral("order by un.uni_003, mat.mat_004, se.descricao");
      break;
    case 10:
      sql << QStringLiteral("select mat.mat_004 as codigo, mat.mat_003 as descricao, mat.mat_008 as preco,"
                            " coalesce(sem.quantidade, 0.0) as quantidade, un.uni_003 as unidade,"
                            " cat.cat_002 as categoria, coalesce(se.descricao, 'N/C') as setor")
          << QStringLiteral("from materiais mat") << CategoriaUnidade(false) << kEstoquesProduto
          << QStringLiteral("where mat.emp_001 = :emp and mat.sit_001 = 4");
      setor();
      // Column 7 of the select is the sector after coalesce, so the rows without one sort under
      // the text 'N/C'. Adding, removing or moving a column before it changes what this sorts by.
      sql << QStringLiteral("order by 7, mat.mat_004");
      break;
    case 11:
      // The constant categoria column is not in the template, but it keeps the sector in seventh
      // place for the "order by 7" below. Without it the select would have only six columns.
      sql << QStringLiteral("select comp.codigo_ref as codigo, comp.descricao, comp.valor_custo as custo,"
                            " coalesce(sec.quantidade, 0.0) as quantidade, un.uni_003 as unidade,"
                            " cast('' as varchar(40)) as categoria, coalesce(se.descricao, 'N/C') as setor")
          << QStringLiteral("from composicao comp") << kEstoquesComposicao
          << QStringLiteral("where comp.id_empresa = :emp and comp.id_situacao = 4");
      setor();
      sql << QStringLiteral("order by 7, comp.codigo_ref");
      break;
    case 12:
      // Both the stock row and its sector are inner joins, so stock not tied to a known sector is
      // not listed. The quantity is left without coalesce, and a null one matches none of the
      // three situations.
      sql << QStringLiteral("select mat.mat_001 as id_material, mat.mat_004 as codigo, mat.mat_003 as descricao,"
                            " cat.cat_002 as categoria, sem.quantidade as estoque, se.descricao as setor,"
                            " mat.mat_008 as preco, mat.mat_012 as custo")
          << QStringLiteral("from materiais mat")
          << QStringLiteral("join setor_estoque_material sem on sem.id_material = mat.mat_001"
                            " and sem.id_empresa = mat.emp_001")
          << QStringLiteral("join setor_estoque se on se.id_setor = sem.id_setor and se.id_empresa = sem.id_empresa")
          << CategoriaUnidade(false) << QStringLiteral("where mat.emp_001 = :emp");
      categoria();
      // Exactly one of the three conditions is always added, and anything other than Positivo or
      // Negativo means zero. The texts are fixed, so there is no value to bind.
      sql << (f.situacao == TSituacaoEstoque::Positivo   ? QStringLiteral("and sem.quantidade > 0")
              : f.situacao == TSituacaoEstoque::Negativo ? QStringLiteral("and sem.quantidade < 0")
                                                         : QStringLiteral("and sem.quantidade = 0"))
          << QStringLiteral("order by mat.mat_004, se.descricao");
      break;
    default: break;
  }
  return sql;
}

// Returns nullptr both for an unknown index and for a query without rows, so a caller holding a
// query knows that its index is valid and that there is at least one row.
std::unique_ptr<TQuery> TRegrasRelatorioEstoque::AbreConsulta(int indice) const {
  if (!EntradaEstoque(indice)) return nullptr;
  auto q = std::make_unique<TQuery>(db_);
  MontaSql(indice).Prepara(*q);
  // The parameters are looked up by name because not every report has them: dtini and dtfim exist
  // only in reports 1, 2 and 7. The company is in all of them.
  if (TParam* p = q->FindParam(QStringLiteral("emp"))) p->Value = emp_;
  if (TParam* p = q->FindParam(QStringLiteral("dtini"))) p->Value = QDateTime(filtros.inicio, QTime(0, 0));
  if (TParam* p = q->FindParam(QStringLiteral("dtfim"))) p->Value = FimPeriodo(filtros.fim);
  q->Open();
  if (q->Eof()) return nullptr;
  return q;
}

// Expects a query that AbreConsulta opened for the same index; the entry is dereferenced without a
// test, so the index must be within 0 to 12.
TRelatorio TRegrasRelatorioEstoque::Relatorio(int indice, TQuery& consulta) const {
  const TEntradaEstoque& e = *EntradaEstoque(indice);
  // A copy, because the period is written into it and the catalogue's entry is shared by later
  // calls.
  TModeloTabela modelo = e.modelo;
  // The printed period shows the end date as chosen, while the query stops at the midnight after
  // it. Reports without gePeriodo keep the template's own period.
  if (e.grupos & gePeriodo)
    modelo.periodo = FormatoBR().FormataData(filtros.inicio) + QStringLiteral(" a ") +
                     FormatoBR().FormataData(filtros.fim);
  QSqlQuery resultado = consulta.TomaResultado();
  return RelatorioTabela(modelo, DadosDaConsulta(resultado));
}

// Collects the field names in the order of the select and leaves the matching to
// ColunasPlanilhaTabela. In report 1, for example, id_material is selected but absent from the
// template, so it is among the hidden columns. The index must be a valid one here too.
QList<TColunaPlanilha> TRegrasRelatorioEstoque::ColunasPlanilha(int indice, const TQuery& consulta) const {
  QStringList campos;
  for (int i = 0; i < consulta.FieldCount(); ++i) campos << consulta.FieldName(i);
  return ColunasPlanilhaTabela(EntradaEstoque(indice)->modelo, campos);
}
