// The engine's layout and its PDF read back with poppler: a three-page
// master-detail report with group and grand totals, roll paper, stretching and
// hidden bands, data from a query, and the descriptions it refuses.
#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <stdexcept>

#include "RelatorioSaida.h"
#include "RelatorioTesteUtil.h"
#include "TestDatabase.h"

namespace {

// Gives -1 when nothing matches, so a missing text also fails the "greater than the previous
// position" checks below.
int Posicao(const QString& texto, const QString& padrao) {
  return static_cast<int>(texto.indexOf(QRegularExpression(padrao)));
}

// Where each band's first item landed, by its text.
double YDoTexto(const TPaginaRelatorio& p, const QString& texto) {
  // Matches the item's whole text, not a part of it, and takes the first such item; -1 means it is
  // not on the page.
  for (const TItemPagina& i : p.Itens)
    if (i.Tipo == TTipoItem::Texto && i.Texto == texto) return i.Y;
  return -1;
}

}  // namespace

TEST(RelatorioPDF, AMasterDetailReportReadsBackInOrderWithGroupAndGrandTotals) {
  ASSERT_TRUE(TemFerramenta("pdftotext")) << "poppler-utils is installed by scripts/setup";
  const TRelatorio r = RelatorioVendas();
  ASSERT_EQ(PreparaRelatorio(r).size(), 3u);

  QTemporaryDir pasta;
  const QString arquivo = pasta.filePath("vendas.pdf");
  SalvaRelatorioPDF(r, arquivo);
  const QString texto = TextoPDF(arquivo);
  QStringList paginas = texto.split(u'\f');
  // pdftotext ends each page with a form feed, so three pages split into four pieces, the last one
  // blank.
  if (!paginas.isEmpty() && paginas.back().trimmed().isEmpty()) paginas.removeLast();
  ASSERT_EQ(paginas.size(), 3) << texto.toStdString();

  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    const QString& p = paginas[n - 1];
    // The total must already be known on page 1, so the engine has to fill in [PAGINAS] after
    // counting all the pages.
    EXPECT_EQ(p.count(QStringLiteral("Página %1 de 3").arg(n)), 1);
    EXPECT_TRUE(p.contains("Restaurante Modelo"));  // the page header on every page
    EXPECT_TRUE(p.contains(QRegularExpression("Produto\\s+Valor")));
  }
  EXPECT_EQ(texto.count("RELATÓRIO DE VENDAS"), 1);  // the title once
  EXPECT_TRUE(paginas[0].contains("RELATÓRIO DE VENDAS"));

  // Every sale and item in order, each item with its value.
  int antes = -1;
  // Sale ids run from 1 to 16 across the waiters, and each table is 100 plus the id. `antes`
  // carries over from sale to sale, so a sale must also follow the last item of the one before.
  for (int v = 1; v <= 16; ++v) {
    const int aqui = Posicao(texto, QStringLiteral("Venda %1\\s+%2\\b").arg(v).arg(100 + v));
    EXPECT_GT(aqui, antes) << "Venda " << v;
    antes = aqui;
    for (int k = 1; k <= TAmostraVendas::ItensPorVenda; ++k) {
      // Item 6 of sale 16 is worth 160 + 6 + 0,25, printed as "166,25". The value is escaped
      // before it goes into the pattern, because a thousands dot would otherwise match any
      // character.
      const QString valor = ValorBRTeste(TAmostraVendas::ValorItem(v, k));
      const int item = Posicao(texto, QStringLiteral("Produto %1\\.%2\\s+%3\\b").arg(v).arg(k).arg(
                                          QRegularExpression::escape(valor)));
      EXPECT_GT(item, antes) << "Produto " << v << "." << k;
      antes = item;
    }
  }

  // Each waiter's header before his sales, his total after them; the grand total last.
  double geral = 0;
  for (int g = 0; g < TAmostraVendas::Garcons; ++g) {
    const QString nome = TAmostraVendas::Garcom(g);
    // BRUNO, with g = 1, has sales 5 to 8.
    const int primeira = g * TAmostraVendas::VendasPorGarcom + 1;
    const int ultima = primeira + TAmostraVendas::VendasPorGarcom - 1;
    const int cabecalho = Posicao(texto, "Garçom: " + nome);
    // A sale v adds up to 60v + 22,50, so ALICE's sales 1 to 4 give "690,00" and BRUNO's give
    // "1.650,00". Quarters are exact in binary, so the sums bring no rounding error into the
    // comparison.
    const int total = Posicao(texto, QStringLiteral("Total do garçom %1\\s+%2\\s").arg(
                                         nome, QRegularExpression::escape(ValorBRTeste(
                                                   TAmostraVendas::TotalGarcom(g)))));
    // Needed beside the next check, which a missing header's -1 would pass.
    EXPECT_GE(cabecalho, 0) << nome.toStdString();
    EXPECT_LT(cabecalho, Posicao(texto, QStringLiteral("Venda %1\\s").arg(primeira)));
    EXPECT_GT(total, Posicao(texto, QStringLiteral("Produto %1\\.6\\s").arg(ultima))) << nome.toStdString();
    geral += TAmostraVendas::TotalGarcom(g);
  }
  // The four totals, 690 + 1650 + 2610 + 3570, give "8.520,00".
  const int total = Posicao(texto, "Total geral\\s+" + QRegularExpression::escape(ValorBRTeste(geral)));
  EXPECT_GT(total, Posicao(texto, "Total do garçom DIEGO"));
  // A position beyond the length of the first two pages puts the grand total on the third.
  EXPECT_GT(total, paginas[0].size() + paginas[1].size());
}

TEST(RelatorioPDF, ARollReportIsOnePageAsTallAsItsContent) {
  using E = TElementoRelatorio;
  auto linhas = std::make_shared<TDadosMemoria>(QStringList{"forma", "valor"});
  // Row i is worth 1.5 x i, from 0 up to 178.5, so the summary must show 1.5 x 7140 = "10.710,00".
  for (int i = 0; i < 120; ++i) linhas->Adiciona({QStringLiteral("Forma %1").arg(i), i * 1.5});
  TRelatorio r;
  r.Formatador = &FormatadorTeste();
  r.Papel = TPapel::Bobina80;
  r.MargemEsquerda = 2, r.MargemDireita = 3, r.MargemSuperior = 10, r.MargemInferior = 10;
  r.Dados = linhas;
  r.Banda(TTipoBanda::Titulo, 12).Com(E::Rotulo(0, 0, 75, 6, "RESUMO DE CAIXA").Centro().Negrito());
  r.Banda(TTipoBanda::Mestre, 4)
      .Com(E::CampoDe(0, 0, 45, 4, "forma"))
      .Com(E::CampoDe(45, 0, 30, 4, "valor", TFormato::Valor).Direita());
  r.Banda(TTipoBanda::Sumario, 6).Com(E::SomaDe(45, 1, 30, 4, "valor").Direita());
  r.Banda(TTipoBanda::RodapePagina, 5).Com(E::Rotulo(0, 0, 75, 4, "Página [PAGINA] de [PAGINAS]"));

  // A roll never breaks: 120 rows lengthen the single page instead of starting another.
  const auto paginas = PreparaRelatorio(r);
  ASSERT_EQ(paginas.size(), 1u);
  EXPECT_DOUBLE_EQ(paginas[0].Largura, 80);
  // 10 + title 12 + 120 rows of 4 + summary 6 + footer 5 + 10.
  EXPECT_DOUBLE_EQ(paginas[0].Altura, 10 + 12 + 480 + 6 + 5 + 10);
  EXPECT_TRUE(paginas[0].Textos().contains("Página 1 de 1"));
  EXPECT_TRUE(paginas[0].Textos().contains(ValorBRTeste(1.5 * 119 * 120 / 2)));

  ASSERT_TRUE(TemFerramenta("pdfinfo"));
  QTemporaryDir pasta;
  SalvaRelatorioPDF(r, pasta.filePath("rolo.pdf"));
  const QString info = SaidaFerramenta("pdfinfo", {pasta.filePath("rolo.pdf")});
  const auto m = QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+) pts").match(info);
  ASSERT_TRUE(m.hasMatch()) << info.toStdString();
  // A PDF measures in points, 72 to the inch: 80 mm are about 226.8 and 523 mm about 1482.5. This
  // checks that the writer keeps the laid-out size instead of a standard paper's.
  EXPECT_NEAR(m.captured(1).toDouble(), 80 * 72 / 25.4, 0.5);
  EXPECT_NEAR(m.captured(2).toDouble(), 523 * 72 / 25.4, 0.5);
  EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\b")));
}

TEST(RelatorioLayout, StretchingBandsGrowWithTheirTextAndHiddenBandsAreLeftOut) {
  using E = TElementoRelatorio;
  auto notas = std::make_shared<TDadosMemoria>(QStringList{"nota"});
  notas->Adiciona({QString("curta")});
  notas->Adiciona({QString("uma observação longa ").repeated(12)});
  notas->Adiciona({QString("fim")});
  TRelatorio r;
  r.Formatador = &FormatadorTeste();
  r.Dados = notas;
  // Stretching is set twice, on the element and on the band; the end of this test clears just the
  // band's flag, and the rows go back to 5 mm.
  r.Banda(TTipoBanda::Mestre, 5).Com(E::CampoDe(0, 0, 60, 5, "nota").Esticando()).Estica = true;
  r.Banda(TTipoBanda::Sumario, 5).Com(E::Rotulo(0, 0, 60, 5, "oculto")).Visivel = false;

  auto paginas = PreparaRelatorio(r);
  ASSERT_EQ(paginas.size(), 1u);
  const TPaginaRelatorio& p = paginas[0];
  EXPECT_DOUBLE_EQ(YDoTexto(p, "curta"), 10);
  // The lookup needs the whole note as one item: a layout that split it into lines would give -1
  // here.
  const double longa = YDoTexto(p, notas->Valor(1, 0).toString());
  EXPECT_DOUBLE_EQ(longa, 15);
  // At the plain height of 5 mm "fim" would stand at 20; beyond 30 the note above it must have
  // grown to more than three times that.
  EXPECT_GT(YDoTexto(p, "fim"), longa + 15);  // several lines of wrapped text above it
  EXPECT_FALSE(p.Textos().contains("oculto"));

  // The same band without stretching keeps its height.
  r.Bandas[0].Estica = false;
  // 10 mm at the top plus two rows of 5.
  EXPECT_DOUBLE_EQ(YDoTexto(PreparaRelatorio(r)[0], "fim"), 20);
}

TEST(RelatorioLayout, ABandWithAConditionIsPlacedOnlyWhereItsFieldIsTrue) {
  using E = TElementoRelatorio;
  // Lines of an order, two of them parts of one shared item; each line's notes.
  auto linhas = std::make_shared<TDadosMemoria>(QStringList{"item", "grupo", "partilhado", "produto"});
  linhas->Adiciona({1, 0, false, QString("Suco")});
  linhas->Adiciona({2, 7, true, QString("Pizza calabresa")});
  linhas->Adiciona({3, 7, true, QString("Pizza muçarela")});
  linhas->Adiciona({4, 0, false, QString("Água")});
  auto notas = std::make_shared<TDadosMemoria>(QStringList{"item", "titulo", "texto"});
  notas->Adiciona({1, true, QString("NOTAS")});
  notas->Adiciona({1, false, QString("sem gelo")});
  TRelatorio r;
  r.Formatador = &FormatadorTeste();
  r.Papel = TPapel::Bobina80;
  r.Dados = linhas;
  r.DadosDetalhe = notas;
  r.CampoMestre = r.CampoDetalhe = QStringLiteral("item");
  // The conditions below draw on three sources: this variable, a column of the master rows and a
  // column of the detail rows.
  r.Variaveis.insert(QStringLiteral("mostra_titulo"), false);
  r.Banda(TTipoBanda::Titulo, 5).Com(E::Rotulo(0, 0, 60, 5, "TÍTULO")).Condicao = QStringLiteral("mostra_titulo");
  // The rows form three groups, 0, 7 and 0 again. A header and a footer are due for each, but the
  // condition holds just for the middle one.
  r.Grupo(TTipoBanda::CabecalhoGrupo, "grupo", 5).Com(E::Rotulo(0, 0, 60, 5, "PARTILHADO")).Condicao = "partilhado";
  r.Banda(TTipoBanda::Mestre, 5).Com(E::CampoDe(0, 0, 60, 5, "produto"));
  r.Banda(TTipoBanda::Detalhe, 5).Com(E::Rotulo(0, 0, 60, 5, "*[texto]*")).Condicao = "titulo";
  r.Banda(TTipoBanda::Detalhe, 5).Com(E::Rotulo(0, 0, 60, 5, "  [texto]"));
  r.Grupo(TTipoBanda::RodapeGrupo, "grupo", 5).Com(E::Rotulo(0, 0, 60, 5, "FIM")).Condicao = "partilhado";

  // Both detail bands run for each note: "NOTAS" passes the condition and appears twice, "sem
  // gelo" once. The other three products have no notes, so no detail band is placed for them.
  EXPECT_EQ(PreparaRelatorio(r)[0].Textos(),
            QStringList({"Suco", "*NOTAS*", "  NOTAS", "  sem gelo", "PARTILHADO", "Pizza calabresa",
                         "Pizza muçarela", "FIM", "Água"}));
  r.Variaveis[QStringLiteral("mostra_titulo")] = true;
  EXPECT_EQ(PreparaRelatorio(r)[0].Textos().first(), "TÍTULO");

  // The last band is the group footer. A name that is neither a column nor a variable is an error,
  // not a false condition.
  r.Bandas.back().Condicao = QStringLiteral("nada");
  EXPECT_THROW(PreparaRelatorio(r), std::invalid_argument);
}

TEST(RelatorioLayout, DescriptionsThatCannotBeLaidOutAreRefused) {
  using E = TElementoRelatorio;
  // Each function spoils a fresh copy of the sample report, which lays out correctly as it stands,
  // so the exception can come just from that one change. The barcode case shows that symbols are
  // checked during layout, before anything is drawn.
  struct Caso {
    const char* nome;
    std::function<void(TRelatorio&)> estraga;
  } casos[] = {
      {"no formatter", [](TRelatorio& r) { r.Formatador = nullptr; }},
      {"unknown group column", [](TRelatorio& r) { r.Grupo(TTipoBanda::CabecalhoGrupo, "setor", 5); }},
      {"detail without its link", [](TRelatorio& r) { r.CampoDetalhe = "venda"; }},
      {"band taller than the page", [](TRelatorio& r) { r.Banda(TTipoBanda::Mestre, 300); }},
      {"unknown field", [](TRelatorio& r) { r.Banda(TTipoBanda::Sumario, 5).Com(E::CampoDe(0, 0, 9, 5, "nada")); }},
      {"EAN-13 with a wrong check digit",
       [](TRelatorio& r) { r.Banda(TTipoBanda::Sumario, 20).Com(E::Barras(TTipoElemento::EAN13, 0, 0, 40, 15, "x")); r.Variaveis["x"] = "4006381333932"; }},
  };
  for (auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TRelatorio r = RelatorioVendas();
    c.estraga(r);
    EXPECT_THROW(PreparaRelatorio(r), std::invalid_argument);
  }
  QTemporaryDir pasta;
  // The report is valid here but the folder does not exist. A failed write is a runtime_error,
  // which a handler for invalid_argument does not catch.
  EXPECT_THROW(SalvaRelatorioPDF(RelatorioVendas(), pasta.filePath("sem/pasta/x.pdf")), std::runtime_error);
}

TEST(RelatorioDados, AQueryFeedsTheReportWithItsTypesFormattedInTheStationsFormat) {
  quorvi::test::TestDatabase tdb;
  {
    QSqlDatabase db = tdb.Open(QStringLiteral("relatorio_dados"));
    QSqlQuery q(db);
    // The second row has a null value and a null date, and the ordering fixes which row comes
    // first.
    ASSERT_TRUE(q.exec("select * from (values (1, 'Água'::text, 1234.5::numeric(12,2), date '2026-12-16'),"
                       " (2, 'Pão', null, null)) t(id, nome, valor, dia) order by id"));
    auto dados = DadosDaConsulta(q);
    ASSERT_EQ(dados->Linhas(), 2);
    using E = TElementoRelatorio;
    TRelatorio r;
    r.Formatador = &FormatadorTeste();
    r.Dados = dados;
    r.Banda(TTipoBanda::Mestre, 5)
        .Com(E::Rotulo(0, 0, 30, 5, "[NOME]"))  // names ignore case
        .Com(E::CampoDe(30, 0, 30, 5, "valor", TFormato::Valor))
        .Com(E::CampoDe(60, 0, 30, 5, "dia", TFormato::Data));
    // Nulls still produce items, with empty text: they are neither dropped nor shown as "0,00".
    EXPECT_EQ(PreparaRelatorio(r)[0].Textos(), (QStringList{"Água", "1.234,50", "16/12/2026", "Pão", "", ""}));
  }
  // Runs after the inner block has destroyed the query and the connection handle; Qt warns when a
  // connection is removed while still in use.
  QSqlDatabase::removeDatabase(QStringLiteral("relatorio_dados"));
}
