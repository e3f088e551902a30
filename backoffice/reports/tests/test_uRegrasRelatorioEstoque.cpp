// The stock reports' rows against the rows the fixture wrote, filter by filter,
// and each report's PDF read back: its row count and its sums are those of the
// rows.
#include "BaseEstoque.h"
#include "PdfTeste.h"
#include "RelatorioSaida.h"
#include "uFormatoBR.h"
#include "uRegrasRelatorioEstoque.h"

namespace {

struct CasoEstoque {
  const char* caso;
  int indice;
  std::function<void(TFiltrosEstoque&)> filtra;
  QStringList colunas;
  QStringList linhas;
};

class RegrasEstoque : public BaseEstoque {
 protected:
  TRegrasRelatorioEstoque Regras() {
    TRegrasRelatorioEstoque r(db, 1);
    r.filtros.inicio = QDate(2024, 6, 10);
    r.filtros.fim = QDate(2024, 6, 11);
    return r;
  }
};

const auto kSemFiltroEstoque = [](TFiltrosEstoque&) {};
const auto CategoriaEstoque = [](int codigo, const char* nome) {
  return [=](TFiltrosEstoque& f) {
    f.por_categoria = true;
    f.categoria = codigo;
    f.nome_categoria = QString::fromLatin1(nome);
  };
};

TEST_F(RegrasEstoque, EachReportListsTheRowsTheFixtureGivesUnderItsFilters) {
  const std::vector<CasoEstoque> casos = {
      // A product in two sectors gives a row per sector; one without a stock row
      // one row at 0; every product of the company, inactive ones too.
      {"0", 0, kSemFiltroEstoque, {"unidade", "codigo", "estoque", "minimo", "maximo", "setor"},
       {"KG|C3|0.00|1.00|10.00|GERAL", "UN|A1|5.00|5.00|50.00|BAR", "UN|A1|10.00|5.00|50.00|GERAL",
        "UN|B2|0.00|0.00|0.00|", "UN|D4|-2.00|1.00|1.00|GERAL", "UN|E5|-1.50|0.00|0.00|GERAL"}},
      {"0 category", 0, CategoriaEstoque(2, "LANCHES"), {"codigo", "categoria", "estoque"},
       {"B2|LANCHES|0.00", "D4|LANCHES|-2.00"}},
      // In the period only (its last second in, midnight after out); a sale's type.
      {"1", 1, kSemFiltroEstoque, {"data", "codigo", "tipo", "quantidade", "observacao", "tipo_venda", "id_venda", "usuario"},
       {"10/06 08:00|A1|Entrada|10.00|COMPRA|||ANA", "11/06 09:00|C3|Entrada|2.00|ACERTO|||ANA",
        "11/06 23:59|A1|Saída|1.00|VENDA|Mesa|10|ANA"}},
      {"1 exits", 1, [](TFiltrosEstoque& f) { f.tipo_movimento = TTipoMovimento::Saida; }, {"codigo", "tipo"},
       {"A1|Saída"}},
      {"1 entries of supplier 4", 1,
       [](TFiltrosEstoque& f) {
         f.tipo_movimento = TTipoMovimento::Entrada;
         f.fornecedor = 4;
       },
       {"codigo", "tipo", "quantidade"}, {"C3|Entrada|2.00"}},
      // A movement at cost 0,0 (or none) shows the product's cost and price.
      {"2", 2, kSemFiltroEstoque, {"codigo", "fornecedor", "custo", "venda", "quantidade"},
       {"A1|DISTRIBUIDORA|4.00|10.00|10.00", "C3|PADARIA|2.50|7.00|2.00", "A1||4.00|10.00|1.00"}},
      {"3", 3, kSemFiltroEstoque, {"unidade", "codigo", "descricao", "custo", "estoque", "minimo", "setor"},
       {"KG|F1|FARINHA|3.50|1.00|2.00|BAR", "KG|F1|FARINHA|3.50|4.00|2.00|GERAL",
        "UN|O2|OVO|0.50|12.00|0.00|GERAL"}},
      {"4", 4, kSemFiltroEstoque, {"id_material", "descricao", "cfop_consumidor", "cso_codigo", "ncm"},
       {"1|CHOPP|5102|102|22030000", "2|PASTEL|5102|102|19022000", "3|SUCO|5405|500|20098990",
        "5|SEM CATEGORIA|||"}},
      // Active, with a category and a unit; value only for stock above 0.
      {"5", 5, kSemFiltroEstoque, {"codigo", "valor", "quantidade", "setor"},
       {"A1|50.00|5.00|BAR", "A1|100.00|10.00|GERAL", "B2|0.00|0.00|", "C3|0.00|0.00|GERAL"}},
      {"5 category", 5, CategoriaEstoque(1, "BEBIDAS"), {"codigo", "quantidade"}, {"A1|5.00", "A1|10.00", "C3|0.00"}},
      // Every active product, whatever its stock.
      {"6", 6, kSemFiltroEstoque, {"codigo", "preco", "categoria", "minimo"},
       {"A1|10.00|BEBIDAS|5.00", "B2|8.00|LANCHES|0.00", "C3|6.00|BEBIDAS|1.00", "E5|5.00||0.00"}},
      {"6 category", 6, CategoriaEstoque(2, "LANCHES"), {"codigo"}, {"B2"}},
      // An empty supplier lists every supplier's lines of the period.
      {"7", 7, kSemFiltroEstoque, {"numero", "fornecedor", "descricao", "quantidade", "valor_unitario", "valor_total", "valor_nota"},
       {"100|DISTRIBUIDORA|CHOPP BARRIL|5.00|4.00|20.00|50.00", "100|DISTRIBUIDORA|SUCO CX|10.00|3.00|30.00|50.00",
        "200|PADARIA|PASTEL CRU|2.00|8.00|16.00|16.00"}},
      {"7 supplier 3 since May", 7,
       [](TFiltrosEstoque& f) {
         f.fornecedor = 3;
         f.inicio = QDate(2024, 5, 1);
       },
       {"numero", "descricao"}, {"300|CHOPP ANTIGO", "100|CHOPP BARRIL", "100|SUCO CX"}},
      {"8", 8, kSemFiltroEstoque, {"unidade", "codigo", "categoria", "setor", "preco"},
       {"KG|C3|BEBIDAS|GERAL|6.00", "UN|A1|BEBIDAS|BAR|10.00", "UN|B2|LANCHES|GERAL|8.00", "UN|E5|||5.00"}},
      // The name is a value, never SQL: a quote in it finds nothing.
      {"8 category", 8, CategoriaEstoque(2, "LANCHES"), {"codigo"}, {"B2"}},
      {"8 quote", 8, CategoriaEstoque(2, "x' or '1'='1"), {"codigo"}, {}},
      {"9", 9, kSemFiltroEstoque, {"unidade", "codigo", "setor", "custo", "quantidade", "total"},
       {"KG|C3|GERAL|2.00|0.00|0.00", "UN|A1|BAR|4.00|5.00|20.00", "UN|A1|GERAL|4.00|10.00|40.00",
        "UN|E5|GERAL|2.00|-1.50|-3.00"}},
      {"9 category", 9, CategoriaEstoque(1, "BEBIDAS"), {"codigo", "setor"}, {"C3|GERAL", "A1|BAR", "A1|GERAL"}},
      {"10", 10, kSemFiltroEstoque, {"setor", "codigo", "quantidade", "preco"},
       {"BAR|A1|5.00|10.00", "GERAL|A1|10.00|10.00", "GERAL|C3|0.00|6.00", "GERAL|E5|-1.50|5.00",
        "N/C|B2|0.00|8.00"}},
      {"10 sector", 10,
       [](TFiltrosEstoque& f) {
         f.por_setor = true;
         f.setor = 2;
       },
       {"setor", "codigo"}, {"BAR|A1"}},
      {"11", 11, kSemFiltroEstoque, {"setor", "codigo", "custo", "quantidade", "categoria"},
       {"BAR|F1|3.50|1.00|", "GERAL|F1|3.50|4.00|"}},
      {"12 positive", 12, kSemFiltroEstoque, {"codigo", "setor", "estoque"}, {"A1|BAR|5.00", "A1|GERAL|10.00"}},
      {"12 negative", 12, [](TFiltrosEstoque& f) { f.situacao = TSituacaoEstoque::Negativo; },
       {"codigo", "estoque"}, {"D4|-2.00", "E5|-1.50"}},
      // Only a stock row at 0: PASTEL, without any, is not listed.
      {"12 zero", 12, [](TFiltrosEstoque& f) { f.situacao = TSituacaoEstoque::Zerado; }, {"codigo", "estoque"},
       {"C3|0.00"}},
      {"12 zero of a category", 12,
       [](TFiltrosEstoque& f) {
         f.situacao = TSituacaoEstoque::Zerado;
         CategoriaEstoque(2, "LANCHES")(f);
       },
       {"codigo"}, {}},
  };
  for (const CasoEstoque& c : casos) {
    SCOPED_TRACE(c.caso);
    TRegrasRelatorioEstoque r = Regras();
    c.filtra(r.filtros);
    std::unique_ptr<TQuery> q = r.AbreConsulta(c.indice);
    if (c.linhas.isEmpty()) {
      EXPECT_EQ(q, nullptr);
      continue;
    }
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(Linhas(*q, c.colunas), c.linhas);
  }
}

// Each report's PDF: the number of rows and the sum of each summed column,
// computed here from the rows of the query.
TEST_F(RegrasEstoque, EachReportsPdfCountsItsRowsAndSumsItsColumns) {
  if (!pdfteste::TemFerramentas()) GTEST_SKIP() << "pdftotext missing";
  for (const TEntradaEstoque& e : CatalogoEstoque()) {
    SCOPED_TRACE(e.indice);
    TRegrasRelatorioEstoque r = Regras();
    if (e.indice == 12) r.filtros.situacao = TSituacaoEstoque::Negativo;
    std::unique_ptr<TQuery> q = r.AbreConsulta(e.indice);
    ASSERT_NE(q, nullptr);
    QStringList esperado{QStringLiteral("Total de registros: ") + QString::number(q->RecordCount())};
    for (const TColunaTabela& c : e.modelo.colunas) {
      if (!c.soma) continue;
      double soma = 0;
      for (q->First(); !q->Eof(); q->Next()) soma += q->FieldByName(QString::fromLatin1(c.campo)).AsFloat();
      esperado << (c.formato == TFormato::Quantidade ? FormatoBR().FormataQuantidade(soma)
                                                     : FormatoBR().FormataValor(soma));
    }
    q->First();
    const TRelatorio rel = r.Relatorio(e.indice, *q);
    const QString pdf = pasta.filePath(QStringLiteral("estoque%1.pdf").arg(e.indice));
    SalvaRelatorioPDF(rel, pdf);
    const QStringList linhas = pdfteste::LinhasPDF(pdf.toStdString());
    ASSERT_FALSE(linhas.isEmpty());
    EXPECT_EQ(linhas.first(), e.modelo.titulo);
    const QStringList total = linhas.filter(QStringLiteral("Total de registros:"));
    ASSERT_EQ(total.size(), 1);
    EXPECT_EQ(total.first(), esperado.join(u' '));
  }
}

}  // namespace
