/*
 * Builds the product reports as band descriptions over rows read through TRegrasRelatorioVendas.
 * Each public report function asks regras for its query, runs it with regras.Dados and gives up
 * with nullopt when that yields no data; otherwise it starts from Base, sets the variables its
 * labels quote in square brackets, and adds header, detail and total bands. The three reports of
 * sold and cancelled products share ProdutosVendidos, which first adds the text column qtde_geral
 * and then lets ModeloProdutosVendidos choose page or roll layout. Positions and sizes are in
 * millimetres, and the column widths of a page layout add up to kLargura.
 */
#include "uRelatoriosProdutos.h"

#include "uConfiguracao.h"
#include "uFormatoBR.h"
#include "uRegrasRelatorioVendas.h"
#include "uRelatorioBR.h"

namespace {

using E = TElementoRelatorio;
constexpr double kLargura = 190;  // A4 portrait between the margins

// Common start of the reports here: name, Brazilian formatter and rows. Formatador is a plain
// pointer to the object FormatadorRelatorioBR() returns by reference, so that object has to
// outlive the report. The rows are held by shared pointer; a caller that passes a copy can go on
// reading them.
TRelatorio Base(const QString& nome, std::shared_ptr<TDadosMemoria> dados) {
  TRelatorio r;
  r.Nome = nome;
  r.Formatador = &FormatadorRelatorioBR();
  r.Dados = std::move(dados);
  return r;
}

// The title takes the first 7 mm and the period line runs from 8 to 13 mm, hence 15 mm of band
// with a period and 10 mm without. With periodo true, the report must have sPeriodo among its
// Variaveis, because the label only quotes it.
void Cabecalho(TRelatorio& r, const QString& titulo, bool periodo) {
  auto& b = r.Banda(TTipoBanda::CabecalhoPagina, periodo ? 15 : 10)
                .Com(E::Rotulo(0, 0, kLargura, 7, titulo).Centro().Negrito().Pontos(12));
  if (periodo) b.Com(E::Rotulo(0, 8, kLargura, 5, "[sPeriodo]").Centro());
}

// The label goes in as a template: [PAGINA] and [PAGINAS] are left for the report engine to fill
// in, since the page count is not known while the bands are being described.
void Paginas(TRelatorio& r, const QString& modelo) {
  r.Banda(TTipoBanda::RodapePagina, 6).Com(E::Rotulo(0, 1, kLargura, 5, modelo).Direita());
}

// Adds the text of the quantity column in the general format.
void QuantidadesGerais(TDadosMemoria& dados) {
  // The index is taken from the source columns before the copy exists; the new column is appended
  // last, so the indexes of the existing columns stay the same.
  const int q = dados.Coluna(QStringLiteral("qtde"));
  // The rows are rebuilt in a second table whose column list is one longer, so every row added
  // below must carry exactly one value more than the source row.
  auto copia = TDadosMemoria(dados.Colunas() + QStringList{QStringLiteral("qtde_geral")});
  for (int l = 0; l < dados.Linhas(); ++l) {
    // Values are copied in column order and the text comes last, matching the place of qtde_geral
    // in the column list. The numeric qtde stays beside it.
    QVariantList v;
    for (int c = 0; c < dados.Colunas().size(); ++c) v << dados.Valor(l, c);
    v << QuantidadeGeral(dados.Valor(l, q).toDouble());
    copia.Adiciona(std::move(v));
  }
  // Replaces the contents of the caller's object, not the pointer to it, so whoever shares these
  // rows sees the added column too.
  dados = std::move(copia);
}

// Runs one of the three queries and lays out its rows. The query must return the columns
// ModeloProdutosVendidos prints as well as qtde, from which the printed quantity is made.
std::optional<TRelatorio> ProdutosVendidos(TRegrasRelatorioVendas& regras, const TMontadorSQL& sql,
                                           const QString& titulo) {
  auto dados = regras.Dados(sql);
  if (!dados) return std::nullopt;
  // Has to come before the template, which prints qtde_geral and not qtde.
  QuantidadesGerais(*dados);
  TRelatorio r = ModeloProdutosVendidos(dados, titulo, regras.Periodo(),
                                        regras.filtros.impressora == TModeloImpressao::Bobina);
  // Only a roll report is directed to the cash printer of the station's configuration, with an
  // empty name as the fallback; a page report leaves Impressora as it was.
  if (r.Bobina()) r.Impressora = LerConfigTexto(QStringLiteral("CAMIMPCAIXA"), QString());
  return r;
}

}  // namespace

// Formats with four decimals and then cuts what says nothing: 1.5 becomes "1,5000" and then "1,5";
// 0.125 becomes "0,1250" and then "0,125"; 2 becomes "2,0000", then "2," and at last "2".
QString QuantidadeGeral(double quantidade) {
  // Four decimals are all a stored quantity has.
  QString t = FormatoBR().FormataNumero(quantidade, 4, false);
  // Zeros are cut only when there is a decimal part. Without this test a text such as "100" would
  // shrink to "1".
  if (t.contains(TFormatoBR::SeparadorDecimal)) {
    while (t.endsWith(u'0')) t.chop(1);
    // When all the decimals were zeros the separator is left at the end and has to go as well.
    if (t.endsWith(TFormatoBR::SeparadorDecimal)) t.chop(1);
  }
  return t;
}

// Describes one report in two layouts that share the title and period variables but no bands. Both
// group by data and print qtde_geral as ready text, so the rows need that column besides the
// numeric ones; QuantidadesGerais supplies it for the reports of this unit.
TRelatorio ModeloProdutosVendidos(std::shared_ptr<TDadosMemoria> dados, const QString& titulo,
                                  const QString& periodo, bool bobina) {
  TRelatorio r = Base(titulo, std::move(dados));
  // Both layouts quote these two names in their labels, so they are set before the choice of
  // layout.
  r.Variaveis = {{QStringLiteral("sTituloRep"), titulo}, {QStringLiteral("sPeriodo"), periodo}};
  if (!bobina) {
    Cabecalho(r, "[sTituloRep]", true);
    // The column headings sit inside the group header, under the date, and so are repeated for
    // every date. The widths are 25 + 85 + 20 + 20 + 20 + 20 = 190 mm, and the detail band below
    // must keep the same positions.
    r.Grupo(TTipoBanda::CabecalhoGrupo, QStringLiteral("data"), 12)
        .Com(E::CampoDe(0, 0, 60, 5, "data").Negrito())
        .Com(E::Rotulo(0, 6, 25, 5, "Código").Negrito())
        .Com(E::Rotulo(25, 6, 85, 5, "Descrição").Negrito())
        .Com(E::Rotulo(110, 6, 20, 5, "Qtde.").Negrito().Direita())
        .Com(E::Rotulo(130, 6, 20, 5, "Desconto").Negrito().Direita())
        .Com(E::Rotulo(150, 6, 20, 5, "Acréscimo").Negrito().Direita())
        .Com(E::Rotulo(170, 6, 20, 5, "Total").Negrito().Direita());
    // The quantity has no number format because it is already text; the amounts are still numbers
    // and are formatted here, which also lets the footers sum them.
    r.Banda(TTipoBanda::Mestre, 5)
        .Com(E::CampoDe(0, 0, 25, 5, "codigo", TFormato::Texto))
        .Com(E::CampoDe(25, 0, 85, 5, "descricao"))
        .Com(E::CampoDe(110, 0, 20, 5, "qtde_geral").Direita())
        .Com(E::CampoDe(130, 0, 20, 5, "desconto", TFormato::Valor).Direita())
        .Com(E::CampoDe(150, 0, 20, 5, "acrescimo", TFormato::Valor).Direita())
        .Com(E::CampoDe(170, 0, 20, 5, "valor", TFormato::Valor).Direita());
    // The sums stand under their own columns at 130, 150 and 170 mm. Quantities are not summed, as
    // qtde_geral is text.
    r.Grupo(TTipoBanda::RodapeGrupo, QStringLiteral("data"), 8)
        .Com(E::Traco(110, 0.5, 80))
        .Com(E::Rotulo(90, 1, 40, 5, "Sub total:").Negrito().Direita())
        .Com(E::SomaDe(130, 1, 20, 5, "desconto").Negrito().Direita())
        .Com(E::SomaDe(150, 1, 20, 5, "acrescimo").Negrito().Direita())
        .Com(E::SomaDe(170, 1, 20, 5, "valor").Negrito().Direita());
    // The closing band totals the value only; discount and surcharge are summed per date and not
    // for the whole report.
    r.Banda(TTipoBanda::Sumario, 8)
        .Com(E::Rotulo(130, 2, 40, 5, "Total:").Negrito().Direita())
        .Com(E::SomaDe(170, 2, 20, 5, "valor").Negrito().Direita());
    Paginas(r, QStringLiteral("Página [PAGINA] de [PAGINAS]"));
    return r;
  }
  // The roll: 80 mm paper, 74 mm of print, no discount and surcharge columns.
  r.Papel = TPapel::Bobina80;
  // Margins of 3 mm on both sides of the 80 mm paper leave the 74 mm that l stands for; changing
  // one means changing the other.
  r.MargemEsquerda = r.MargemDireita = 3;
  r.MargemSuperior = r.MargemInferior = 3;
  constexpr double l = 74;
  r.Banda(TTipoBanda::Titulo, 13)
      .Com(E::Rotulo(0, 0, l, 5, "[sTituloRep]").Centro().Negrito().Esticando().EncolheAte(6))
      .Com(E::Rotulo(0, 7, l, 4, "[sPeriodo]").Centro().Pontos(7));
  // Widths of 14 + 32 + 11 + 17 fill the 74 mm. The detail band uses the same four positions.
  r.Grupo(TTipoBanda::CabecalhoGrupo, QStringLiteral("data"), 9)
      .Com(E::CampoDe(0, 0, l, 4, "data").Negrito().Pontos(7))
      .Com(E::Rotulo(0, 4.5, 14, 4, "Código").Negrito().Pontos(7))
      .Com(E::Rotulo(14, 4.5, 32, 4, "Descrição").Negrito().Pontos(7))
      .Com(E::Rotulo(46, 4.5, 11, 4, "Qtde.").Negrito().Direita().Pontos(7))
      .Com(E::Rotulo(57, 4.5, 17, 4, "Total").Negrito().Direita().Pontos(7));
  r.Banda(TTipoBanda::Mestre, 4)
      .Com(E::CampoDe(0, 0, 14, 4, "codigo", TFormato::Texto).Pontos(7))
      .Com(E::CampoDe(14, 0, 32, 4, "descricao").Pontos(7).EncolheAte(5))
      .Com(E::CampoDe(46, 0, 11, 4, "qtde_geral").Direita().Pontos(7))
      .Com(E::CampoDe(57, 0, 17, 4, "valor", TFormato::Valor).Direita().Pontos(7));
  r.Grupo(TTipoBanda::RodapeGrupo, QStringLiteral("data"), 6)
      .Com(E::Traco(40, 0.5, 34))
      .Com(E::Rotulo(30, 1, 27, 4, "SubTotal:").Negrito().Direita().Pontos(7))
      .Com(E::SomaDe(57, 1, 17, 4, "valor").Negrito().Direita().Pontos(7));
  // The grand total is set larger than the subtotals, so its field is 22 mm wide instead of 17; it
  // starts at 52 mm and still ends at the right edge, 74 mm.
  r.Banda(TTipoBanda::Sumario, 7)
      .Com(E::Rotulo(30, 2, 27, 4, "Total:").Negrito().Direita().Pontos(8))
      .Com(E::SomaDe(52, 2, 22, 4, "valor").Negrito().Direita().Pontos(8));
  return r;
}

std::optional<TRelatorio> RelatorioProdVendidos(TRegrasRelatorioVendas& regras) {
  return ProdutosVendidos(regras, regras.MontaSqlProdVendidos(), QStringLiteral("RELATÓRIO DE VENDA DE PRODUTOS"));
}

// Differs from RelatorioProdVendidos in the query alone; title and layouts are the same.
std::optional<TRelatorio> RelatorioProdVendidosAgrupado(TRegrasRelatorioVendas& regras) {
  return ProdutosVendidos(regras, regras.MontaSqlProdVendidosAgrupado(),
                          QStringLiteral("RELATÓRIO DE VENDA DE PRODUTOS"));
}

std::optional<TRelatorio> RelatorioProdCancelados(TRegrasRelatorioVendas& regras) {
  return ProdutosVendidos(regras, regras.MontaSqlProdCancelados(),
                          QStringLiteral("RELATÓRIO DE PRODUTOS CANCELADOS"));
}

// The supplier is printed once in the header instead of in each row, so the query is expected to
// return the rows of a single supplier.
std::optional<TRelatorio> RelatorioProdFornecedor(TRegrasRelatorioVendas& regras) {
  auto dados = regras.Dados(regras.MontaSqlProdFornecedor());
  if (!dados) return std::nullopt;
  const QString titulo = QStringLiteral("RELATÓRIO PRODUTOS VENDIDOS POR FORNECEDOR");
  TRelatorio r = Base(titulo, dados);
  // Reads the supplier from the first row, which is possible because the function has already
  // returned when there were no data. Base received a copy of the pointer, not a moved one, so
  // dados is still valid here.
  r.Variaveis = {{QStringLiteral("sFornecedor"), dados->Valor(0, dados->Coluna(QStringLiteral("fornecedor")))},
                 {QStringLiteral("sPeriodo"), regras.Periodo()}};
  // Cabecalho has room for two lines only; this header needs a third for the supplier, at 14 to 19
  // mm of the 21 mm band.
  r.Banda(TTipoBanda::CabecalhoPagina, 21)
      .Com(E::Rotulo(0, 0, kLargura, 7, titulo).Centro().Negrito().Pontos(12))
      .Com(E::Rotulo(0, 8, kLargura, 5, "[sPeriodo]").Centro())
      .Com(E::Rotulo(0, 14, kLargura, 5, "FORNECEDOR:  [sFornecedor]").Negrito());
  r.Banda(TTipoBanda::CabecalhoColunas, 6)
      .Com(E::Rotulo(0, 0, 25, 5, "Código").Negrito())
      .Com(E::Rotulo(25, 0, 75, 5, "Descrição do produto").Negrito())
      .Com(E::Rotulo(100, 0, 20, 5, "QTDE").Negrito().Direita())
      .Com(E::Rotulo(120, 0, 22, 5, "CUSTO").Negrito().Direita())
      .Com(E::Rotulo(142, 0, 22, 5, "VENDA").Negrito().Direita())
      .Com(E::Rotulo(164, 0, 26, 5, "TOTAL").Negrito().Direita());
  r.Banda(TTipoBanda::Mestre, 5)
      .Com(E::CampoDe(0, 0, 25, 5, "codigo", TFormato::Texto))
      .Com(E::CampoDe(25, 0, 75, 5, "descricao"))
      .Com(E::CampoDe(100, 0, 20, 5, "qtde", TFormato::Valor).Direita())
      .Com(E::CampoDe(120, 0, 22, 5, "custo", TFormato::Valor).Direita())
      .Com(E::CampoDe(142, 0, 22, 5, "unitario", TFormato::Valor).Direita())
      .Com(E::CampoDe(164, 0, 26, 5, "valor", TFormato::Valor).Direita());
  // Only the line totals are added up; custo and unitario are prices per unit, whose sum would
  // mean nothing.
  r.Banda(TTipoBanda::Sumario, 8)
      .Com(E::Rotulo(100, 2, 64, 5, "Valor Total: R$ ").Negrito().Direita())
      .Com(E::SomaDe(164, 2, 26, 5, "valor").Negrito().Direita());
  Paginas(r, QStringLiteral("[PAGINA] de [PAGINAS]"));
  return r;
}

// A price list without period, variables or totals: the title goes into the header as plain text.
// The code column comes from cod_ref here, not from codigo as in the other reports.
std::optional<TRelatorio> RelatorioProdMargem(TRegrasRelatorioVendas& regras) {
  auto dados = regras.Dados(regras.MontaSqlProdMargem());
  if (!dados) return std::nullopt;
  TRelatorio r = Base(QStringLiteral("PRODUTOS COM MARGEM DE LUCRO"), dados);
  Cabecalho(r, QStringLiteral("PRODUTOS COM MARGEM DE LUCRO"), false);
  r.Banda(TTipoBanda::CabecalhoColunas, 6)
      .Com(E::Rotulo(0, 0, 25, 5, "CÓDIGO").Negrito())
      .Com(E::Rotulo(25, 0, 75, 5, "DESCRIÇÃO").Negrito())
      .Com(E::Rotulo(100, 0, 22, 5, "CUSTO").Negrito().Direita())
      .Com(E::Rotulo(122, 0, 22, 5, "VENDA").Negrito().Direita())
      .Com(E::Rotulo(144, 0, 22, 5, "LUCRO %").Negrito().Direita())
      .Com(E::Rotulo(166, 0, 24, 5, "LUCRO R$").Negrito().Direita());
  r.Banda(TTipoBanda::Mestre, 5)
      .Com(E::CampoDe(0, 0, 25, 5, "cod_ref", TFormato::Texto))
      .Com(E::CampoDe(25, 0, 75, 5, "descricao"))
      .Com(E::CampoDe(100, 0, 22, 5, "custo", TFormato::Valor).Direita())
      .Com(E::CampoDe(122, 0, 22, 5, "venda", TFormato::Valor).Direita())
      .Com(E::CampoDe(144, 0, 22, 5, "margem_calculada", TFormato::Valor).Direita())
      .Com(E::CampoDe(166, 0, 24, 5, "lucro", TFormato::Valor).Direita());
  Paginas(r, QStringLiteral("Página [PAGINA] de [PAGINAS]"));
  return r;
}

std::optional<TRelatorio> RelatorioProdVendidosMargem(TRegrasRelatorioVendas& regras) {
  auto dados = regras.Dados(regras.MontaSqlProdVendidosMargem());
  if (!dados) return std::nullopt;
  const QString titulo = QStringLiteral("RELATÓRIO DE PRODUTOS VENDIDOS - MARGEM DE LUCRO");
  TRelatorio r = Base(titulo, dados);
  // The word PERIODO is put into the variable itself because Cabecalho prints [sPeriodo] with no
  // caption of its own.
  r.Variaveis = {{QStringLiteral("sTituloRep"), titulo},
                 {QStringLiteral("sPeriodo"), QStringLiteral("PERIODO: ") + regras.Periodo()}};
  Cabecalho(r, QStringLiteral("[sTituloRep]"), true);
  r.Banda(TTipoBanda::CabecalhoColunas, 6)
      .Com(E::Rotulo(0, 0, 22, 5, "Código").Negrito())
      .Com(E::Rotulo(22, 0, 58, 5, "Descrição").Negrito())
      .Com(E::Rotulo(80, 0, 18, 5, "Qtde.").Negrito().Direita())
      .Com(E::Rotulo(98, 0, 24, 5, "Total Venda").Negrito().Direita())
      .Com(E::Rotulo(122, 0, 24, 5, "Total Custo").Negrito().Direita())
      .Com(E::Rotulo(146, 0, 22, 5, "Lucro").Negrito().Direita())
      .Com(E::Rotulo(168, 0, 22, 5, "Margem").Negrito().Direita());
  // The margin is 18 mm wide under a 22 mm heading; the remaining 4 mm hold the fixed percent
  // sign, so numbers and signs each line up.
  r.Banda(TTipoBanda::Mestre, 5)
      .Com(E::CampoDe(0, 0, 22, 5, "codigo", TFormato::Texto))
      .Com(E::CampoDe(22, 0, 58, 5, "descricao"))
      .Com(E::CampoDe(80, 0, 18, 5, "qtde", TFormato::Valor).Direita())
      .Com(E::CampoDe(98, 0, 24, 5, "valor", TFormato::Valor).Direita())
      .Com(E::CampoDe(122, 0, 24, 5, "custo", TFormato::Valor).Direita())
      .Com(E::CampoDe(146, 0, 22, 5, "lucro", TFormato::Valor).Direita())
      .Com(E::CampoDe(168, 0, 18, 5, "margem", TFormato::Valor).Direita())
      .Com(E::Rotulo(186, 0, 4, 5, "%"));
  // The margin column has no sum, since percentages of different products cannot be added; the
  // amounts for working out an overall one are all here.
  r.Banda(TTipoBanda::Sumario, 8)
      .Com(E::Rotulo(50, 2, 48, 5, "Total:").Negrito().Direita())
      .Com(E::SomaDe(98, 2, 24, 5, "valor").Negrito().Direita())
      .Com(E::SomaDe(122, 2, 24, 5, "custo").Negrito().Direita())
      .Com(E::SomaDe(146, 2, 22, 5, "lucro").Negrito().Direita());
  Paginas(r, QStringLiteral("Página [PAGINA] de [PAGINAS]"));
  return r;
}

// Like RelatorioProdMargem it has no period, but it closes with totals of the stock value and of
// the quantity.
std::optional<TRelatorio> RelatorioProdValorizacao(TRegrasRelatorioVendas& regras) {
  auto dados = regras.Dados(regras.MontaSqlProdValorizacao());
  if (!dados) return std::nullopt;
  TRelatorio r = Base(QStringLiteral("PRODUTOS (VALORIZAÇÃO)"), dados);
  Cabecalho(r, QStringLiteral("PRODUTOS (VALORIZAÇÃO)"), false);
  r.Banda(TTipoBanda::CabecalhoColunas, 6)
      .Com(E::Rotulo(0, 0, 22, 5, "CÓDIGO").Negrito())
      .Com(E::Rotulo(22, 0, 62, 5, "DESCRIÇÃO").Negrito())
      .Com(E::Rotulo(84, 0, 20, 5, "CUSTO").Negrito().Direita())
      .Com(E::Rotulo(104, 0, 20, 5, "MARGEM").Negrito().Direita())
      .Com(E::Rotulo(124, 0, 20, 5, "VENDA").Negrito().Direita())
      .Com(E::Rotulo(144, 0, 24, 5, "VALORIZ.").Negrito().Direita())
      .Com(E::Rotulo(168, 0, 22, 5, "QTDE").Negrito().Direita());
  r.Banda(TTipoBanda::Mestre, 5)
      .Com(E::CampoDe(0, 0, 22, 5, "codigo", TFormato::Texto))
      .Com(E::CampoDe(22, 0, 62, 5, "descricao"))
      .Com(E::CampoDe(84, 0, 20, 5, "custo", TFormato::Valor).Direita())
      .Com(E::CampoDe(104, 0, 20, 5, "margem", TFormato::Valor).Direita())
      .Com(E::CampoDe(124, 0, 20, 5, "venda", TFormato::Valor).Direita())
      .Com(E::CampoDe(144, 0, 24, 5, "valorizacao", TFormato::Valor).Direita())
      .Com(E::CampoDe(168, 0, 22, 5, "qtde", TFormato::Quantidade).Direita());
  // The quantity sum names its format so that it prints like the rows above it; the value sum
  // relies on the default of SomaDe.
  r.Banda(TTipoBanda::Sumario, 8)
      .Com(E::Rotulo(84, 2, 60, 5, "Total:").Negrito().Direita())
      .Com(E::SomaDe(144, 2, 24, 5, "valorizacao").Negrito().Direita())
      .Com(E::SomaDe(168, 2, 22, 5, "qtde", TFormato::Quantidade).Negrito().Direita());
  Paginas(r, QStringLiteral("Página [PAGINA] de [PAGINAS]"));
  return r;
}
