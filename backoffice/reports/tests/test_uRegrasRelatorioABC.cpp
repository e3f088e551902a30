// The ABC curves on the restaurant of BaseGraficos: the rows of the sales curve
// by each analysis and group with their shares, the payments curve, shares of a
// measure of 0, and the printed reports whose totals are the rows' sums; the
// windows' grids and their "Imprimir" without rows.
#include <QButtonGroup>
#include <QDateEdit>
#include <QPushButton>
#include <QTableWidget>

#include <map>

#include "BaseGraficos.h"
#include "PdfTeste.h"
#include "RelatorioPreview.h"
#include "RelatorioSaida.h"
#include "uFormatoBR.h"
#include "uRegrasRelatorioABC.h"
#include "uRegrasRelatorioVendas.h"
#include "uRelatorioABC.h"
#include "uRelatorioABCPagamentos.h"

namespace {

class CurvaABC : public BaseGraficos {
 protected:
  TRegrasRelatorioABC Vendas(TAnaliseABC analise, TGrupoABC grupo, QDate inicio = QDate(2024, 6, 10),
                             QDate fim = QDate(2024, 6, 11)) {
    TRegrasRelatorioABC r(db, 1);
    r.CarregaVendas({inicio, fim, analise, grupo});
    return r;
  }
  // The loaded rows as the named columns joined by "|", numbers with two
  // decimals.
  static QStringList Linhas(const TRegrasRelatorioABC& r, const QStringList& colunas) {
    QStringList s;
    const auto& d = r.Linhas();
    if (!d) return s;
    for (int l = 0; l < d->Linhas(); ++l) {
      QStringList v;
      for (const QString& c : colunas) {
        const QVariant x = d->Valor(l, d->Coluna(c));
        const bool texto = c == "cod_ref" || c == "descricao" || c == "categoria" || c == "descricao_forma";
        v << (texto ? x.toString() : QString::number(x.toDouble(), 'f', 2));
      }
      s << v.join(u'|');
    }
    return s;
  }
  static double Soma(const TRegrasRelatorioABC& r, const QString& coluna, int categoria = 0) {
    double s = 0;
    const auto& d = r.Linhas();
    for (int l = 0; d && l < d->Linhas(); ++l)
      if (!categoria || d->Valor(l, d->Coluna("id_categoria")).toInt() == categoria)
        s += d->Valor(l, d->Coluna(coluna)).toDouble();
    return s;
  }
  // The printed report as lines of text.
  QStringList Impresso(const TRelatorio& r) {
    const QString pdf = pasta.filePath("abc.pdf");
    SalvaRelatorioPDF(r, pdf);
    return pdfteste::LinhasPDF(pdf.toStdString());
  }
  const QStringList colunas{"cod_ref",     "descricao",   "total_quantidade", "total_valorvenda",
                            "total_custo", "total_lucro", "percent",          "percent_cat"};
};

TEST_F(CurvaABC, ProductRowsByEachAnalysisWithTheirShares) {
  // Closed sales 10, 11, 12, 13 and 15 (no register needed); sale 14 is
  // cancelled, 16 after the end; the cancelled SUCO of sale 10 and the PASTEL
  // given away in sale 12 are left out. AVULSO has no category: no row of its
  // own, but its line counts in the total share.
  const struct {
    TAnaliseABC analise;
    QStringList linhas;
  } casos[] = {
      {TAnaliseABC::Quantidade,
       {"A1|CHOPP PILSEN DE TRIGO ARTESANAL|3.00|30.00|12.00|18.00|25.00|60.00", "C3|SUCO|2.00|12.00|4.00|8.00|16.67|40.00",
        "B2|PASTEL|3.00|24.00|3.00|21.00|25.00|50.00", "D4|BOLO|3.00|15.00|9.00|6.00|25.00|50.00"}},
      {TAnaliseABC::Lucro,
       {"A1|CHOPP PILSEN DE TRIGO ARTESANAL|3.00|30.00|12.00|18.00|30.00|69.23", "C3|SUCO|2.00|12.00|4.00|8.00|13.33|30.77",
        "B2|PASTEL|3.00|24.00|3.00|21.00|35.00|77.78", "D4|BOLO|3.00|15.00|9.00|6.00|10.00|22.22"}},
      {TAnaliseABC::ValorVenda,
       {"A1|CHOPP PILSEN DE TRIGO ARTESANAL|3.00|30.00|12.00|18.00|33.71|71.43", "C3|SUCO|2.00|12.00|4.00|8.00|13.48|28.57",
        "B2|PASTEL|3.00|24.00|3.00|21.00|26.97|61.54", "D4|BOLO|3.00|15.00|9.00|6.00|16.85|38.46"}},
  };
  for (const auto& c : casos) {
    const auto r = Vendas(c.analise, TGrupoABC::Produto);
    EXPECT_EQ(Linhas(r, colunas), c.linhas) << TRegrasRelatorioABC::NomeAnalise(c.analise).toStdString();
    for (int cat : {1, 2}) EXPECT_NEAR(Soma(r, "percent_cat", cat), 100, 1e-9) << cat;
  }
  EXPECT_EQ(Linhas(Vendas(TAnaliseABC::Quantidade, TGrupoABC::Produto), {"id_categoria", "categoria"}),
            (QStringList{"1.00|BEBIDAS", "1.00|BEBIDAS", "2.00|LANCHES", "2.00|LANCHES"}));

  // Once every product sold has its category the shares add up to 100.
  tdb.Exec("update materiais set cat_001 = 2 where emp_001 = 1 and mat_001 = 5");
  for (const auto& c : casos) {
    const auto r = Vendas(c.analise, TGrupoABC::Produto);
    EXPECT_EQ(r.Linhas()->Linhas(), 5);
    EXPECT_NEAR(Soma(r, "percent"), 100, 1e-9);
    for (int cat : {1, 2}) EXPECT_NEAR(Soma(r, "percent_cat", cat), 100, 1e-9) << cat;
  }
}

// The curve counts the lines the product reports count: on a fixture where
// every closed sale is paid at a register and every line has a price, the
// curve's quantity and value per product are those of reports 0 and 29. Sale 10
// is paid in two registers (an advance taken before the register changed) and
// still counts once; lines of status 1 and 3 (not sold) count in none.
TEST_F(CurvaABC, TheCurveAndTheProductReportsCountTheSameLines) {
  tdb.Exec("delete from vendaitem where emp_001 = 1 and (ven_001 = 15 or ite_003 = 0);"
           "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001) values"
           " (1, 11, 3, 3, 4, 6, 24, 1), (1, 11, 4, 4, 2, 5, 10, 3);"
           // The register that took the advance, closed since.
           "insert into caixa (id_caixa, id_empresa, id_usuario, id_situacao) values (2, 1, 1, 5);"
           "insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, classificacao, valor, id_venda) values"
           " (1, 2, 1, 'E', 'V', 20, 10);");
  const auto curva = Vendas(TAnaliseABC::ValorVenda, TGrupoABC::Produto);
  std::map<QString, QString> porCurva;
  for (const QString& l : Linhas(curva, {"cod_ref", "total_quantidade", "total_valorvenda"}))
    porCurva[l.section(u'|', 0, 0)] = l.section(u'|', 1);
  ASSERT_EQ(porCurva.size(), 4u);
  TRegrasRelatorioVendas r(db, 1);
  r.filtros.inicio = QDate(2024, 6, 10);
  r.filtros.fim = QDate(2024, 6, 11);
  for (const TMontadorSQL& sql : {r.MontaSqlProdVendidos(), r.MontaSqlProdVendidosMargem()}) {
    auto dados = r.Dados(sql);
    ASSERT_TRUE(dados);
    std::map<QString, QString> porRelatorio;
    for (int l = 0; l < dados->Linhas(); ++l) {
      const QString cod = dados->Valor(l, dados->Coluna("codigo")).toString();
      if (!porCurva.count(cod)) continue;  // AVULSO: no category, no row of the curve
      porRelatorio[cod] = QString::number(dados->Valor(l, dados->Coluna("qtde")).toDouble(), 'f', 2) + u'|' +
                          QString::number(dados->Valor(l, dados->Coluna("valor")).toDouble(), 'f', 2);
    }
    EXPECT_EQ(porRelatorio, porCurva) << sql.Texto().toStdString();
  }
}

TEST_F(CurvaABC, CategoryRowsShowTheirWholeCategory) {
  const auto r = Vendas(TAnaliseABC::ValorVenda, TGrupoABC::Categoria);
  EXPECT_EQ(Linhas(r, colunas), (QStringList{"1|BEBIDAS|5.00|42.00|16.00|26.00|47.19|100.00",
                                             "2|LANCHES|6.00|39.00|12.00|27.00|43.82|100.00"}));
}

TEST_F(CurvaABC, AMeasureOfZeroGivesSharesOfZero) {
  // A day whose only line has quantity 0 and no profit.
  tdb.Exec(
      "insert into venda (ven_001, emp_001, ven_024, sit_001, ven_004, ven_009) values"
      " (40, 1, 'B', 1, '2024-07-01 12:00', 0);"
      "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001) values"
      " (1, 40, 1, 3, 0, 6, 0, 4);");
  for (TAnaliseABC a : {TAnaliseABC::Quantidade, TAnaliseABC::Lucro, TAnaliseABC::ValorVenda})
    for (TGrupoABC g : {TGrupoABC::Produto, TGrupoABC::Categoria}) {
      const auto r = Vendas(a, g, QDate(2024, 7, 1), QDate(2024, 7, 1));
      ASSERT_EQ(Linhas(r, {"total_quantidade", "percent", "percent_cat"}), (QStringList{"0.00|0.00|0.00"}))
          << int(a) << " " << int(g);
    }
  // A category whose measure is 0 beside one that sells.
  tdb.Exec(
      "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001) values"
      " (1, 40, 2, 4, 2, 5, 10, 4);");
  EXPECT_EQ(Linhas(Vendas(TAnaliseABC::Quantidade, TGrupoABC::Produto, QDate(2024, 7, 1), QDate(2024, 7, 1)),
                   {"cod_ref", "percent", "percent_cat"}),
            (QStringList{"C3|0.00|0.00", "D4|100.00|100.00"}));
}

TEST_F(CurvaABC, PaymentsByFormWithASalePaidTwoWaysInBoth) {
  TRegrasRelatorioABC r(db, 1);
  r.CarregaPagamentos(QDate(2024, 6, 10), QDate(2024, 6, 11));
  // Sale 10: 30 in cash and 20 by card; 11: 30 by card; 12: 12 in cash. The
  // cancelled sale 14 and company 2 do not count.
  EXPECT_EQ(Linhas(r, {"id_forma", "descricao_forma", "total_valor", "percent"}),
            (QStringList{"2.00|CARTÃO|50.00|54.35", "1.00|DINHEIRO|42.00|45.65"}));
  EXPECT_NEAR(Soma(r, "percent"), 100, 1e-9);
  r.CarregaPagamentos(QDate(2024, 7, 1), QDate(2024, 7, 31));
  EXPECT_TRUE(r.Vazio());
  EXPECT_FALSE(r.RelatorioPagamentos());
}

TEST_F(CurvaABC, ThePrintedTotalsAreTheSumsOfTheRows) {
  if (!pdfteste::TemFerramentas()) GTEST_SKIP() << "pdftotext missing";
  const auto produto = Vendas(TAnaliseABC::Lucro, TGrupoABC::Produto);
  QStringList l = Impresso(*produto.RelatorioVendas());
  const QString todas = l.join('\n');
  EXPECT_TRUE(pdfteste::Contem(l, "RELATÓRIO CURVA ABC DE VENDAS")) << todas.toStdString();
  EXPECT_TRUE(pdfteste::Contem(l, "Período: 10/06/2024 a 11/06/2024"));
  EXPECT_TRUE(pdfteste::Contem(l, "Análise por: Lucro"));
  EXPECT_TRUE(pdfteste::Contem(l, "Página 1 de 1"));
  for (const char* cabeca : {"Código", "Produto", "Quantidade", "Total Venda", "Total Custo", "Total Lucro",
                             "% Categoria", "% Total"})
    EXPECT_TRUE(pdfteste::Contem(l, cabeca)) << cabeca;
  EXPECT_TRUE(l.contains("A1 CHOPP PILSEN DE TRIGO ARTESANAL 3,000 30,00 12,00 18,00 69,23 30,00")) << todas.toStdString();
  // Each category's footer and the final one, from the rows' sums.
  EXPECT_TRUE(l.contains("TOTAL BEBIDAS 5,000 42,00 16,00 26,00 100,00 43,33")) << todas.toStdString();
  EXPECT_TRUE(l.contains("TOTAL LANCHES 6,000 39,00 12,00 27,00 100,00 45,00")) << todas.toStdString();
  EXPECT_TRUE(l.contains(QStringLiteral("TOTAL FINAL %1 %2 %3 %4 %5")
                             .arg(FormatoBR().FormataQuantidade(Soma(produto, "total_quantidade")),
                                  FormatoBR().FormataValor(Soma(produto, "total_valorvenda")),
                                  FormatoBR().FormataValor(Soma(produto, "total_custo")),
                                  FormatoBR().FormataValor(Soma(produto, "total_lucro")),
                                  FormatoBR().FormataValor(Soma(produto, "percent")))))
      << todas.toStdString();

  const auto categoria = Vendas(TAnaliseABC::Quantidade, TGrupoABC::Categoria);
  l = Impresso(*categoria.RelatorioVendas());
  EXPECT_TRUE(pdfteste::Contem(l, "Análise por: Quantidade"));
  EXPECT_TRUE(pdfteste::Contem(l, "Categoria"));
  EXPECT_FALSE(pdfteste::Contem(l, "% Categoria"));
  EXPECT_TRUE(l.contains("1 BEBIDAS 5,000 42,00 16,00 26,00 41,67")) << l.join('\n').toStdString();
  EXPECT_TRUE(l.contains("TOTAL FINAL 11,000 81,00 28,00 53,00 91,67")) << l.join('\n').toStdString();

  TRegrasRelatorioABC pagamentos(db, 1);
  pagamentos.CarregaPagamentos(QDate(2024, 6, 10), QDate(2024, 6, 11));
  l = Impresso(*pagamentos.RelatorioPagamentos());
  EXPECT_TRUE(pdfteste::Contem(l, "RELATÓRIO CURVA ABC DE PAGAMENTOS")) << l.join('\n').toStdString();
  EXPECT_TRUE(pdfteste::Contem(l, "Período: 10/06/2024 a 11/06/2024"));
  EXPECT_TRUE(pdfteste::Contem(l, "Forma de pagamento"));
  EXPECT_TRUE(l.contains(QStringLiteral("2 CARTÃO 50,00 54,35"))) << l.join('\n').toStdString();
  EXPECT_TRUE(l.contains("TOTAL 92,00 100,00")) << l.join('\n').toStdString();
}

TEST_F(CurvaABC, TheWindowsFillTheirGridsAndPrintOnlyWhatIsLoaded) {
  TfrmRelatorioABC frm(nullptr);
  frm.show();
  EXPECT_EQ(frm.windowTitle(), "Relatório Curva ABC");
  EXPECT_EQ(frm.rgTipoAnaliseItens->checkedId(), 0);
  EXPECT_EQ(frm.rgTipoGrupoItens->checkedId(), 0);
  EXPECT_EQ(frm.dbgDados->rowCount(), 0);
  frm.btImprimir->click();
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "Sem dados no período selecionado!");
  EXPECT_EQ(msgs.mensagens[0].titulo, "Atenção");
  EXPECT_TRUE(msgs.dialogosExecutados.empty());

  frm.dtpDataInicial->setDate(QDate(2024, 6, 10));
  frm.dtpDataFinal->setDate(QDate(2024, 6, 11));
  frm.rgTipoGrupoItens->button(1)->setChecked(true);
  frm.btPesquisar->click();
  ASSERT_EQ(frm.dbgDados->rowCount(), 2);
  EXPECT_EQ(frm.dbgDados->item(0, 1)->text(), "BEBIDAS");
  EXPECT_EQ(frm.dbgDados->item(0, 2)->text(), "5,000");
  EXPECT_EQ(frm.dbgDados->item(0, 6)->text(), "41,67");
  EXPECT_EQ(frm.dbgDados->item(0, 7)->text(), "100,00");
  // The printout names the analysis the rows were loaded with.
  frm.rgTipoAnaliseItens->button(1)->setChecked(true);
  QString analise;
  msgs.dialogos.push_back([&](QDialog& d) {
    auto& p = dynamic_cast<TfrmPreviewRelatorio&>(d);
    const QString pdf = pasta.filePath("janela.pdf");
    p.SalvaComoPDF(pdf);
    if (pdfteste::TemFerramentas())
      analise = pdfteste::LinhasPDF(pdf.toStdString()).filter("Análise por").value(0);
  });
  frm.btImprimir->click();
  EXPECT_EQ(msgs.dialogosExecutados.size(), 1u);
  if (pdfteste::TemFerramentas()) {
    EXPECT_EQ(analise, "Análise por: Quantidade");
  }

  // An empty period empties the grid and "Imprimir" says so.
  frm.dtpDataInicial->setDate(QDate(2024, 7, 1));
  frm.dtpDataFinal->setDate(QDate(2024, 7, 2));
  frm.btPesquisar->click();
  EXPECT_EQ(frm.dbgDados->rowCount(), 0);
  msgs.mensagens.clear();
  frm.btImprimir->click();
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "Sem dados no período selecionado!");

  TfrmRelatorioABCPagamentos pag(nullptr);
  pag.show();
  pag.dtpDataInicial->setDate(QDate(2024, 6, 10));
  pag.dtpDataFinal->setDate(QDate(2024, 6, 11));
  pag.btPesquisar->click();
  ASSERT_EQ(pag.dbgDados->rowCount(), 2);
  EXPECT_EQ(pag.dbgDados->item(0, 1)->text(), "CARTÃO");
  EXPECT_EQ(pag.dbgDados->item(0, 2)->text(), "50,00");
  EXPECT_EQ(pag.dbgDados->item(0, 3)->text(), "54,35");
}

}  // namespace
