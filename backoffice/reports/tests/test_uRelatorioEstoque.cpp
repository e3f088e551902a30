// The stock reports window offscreen: the filter groups each report enables, the
// supplier look-up, an empty result's message (and the two silent reports), the
// preview, the spreadsheet read back, and the menu commands that open it.
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "BaseEstoque.h"
#include "PdfTeste.h"
#include "PlanilhaTeste.h"
#include "RelatorioPreview.h"
#include "uRelatorioEstoque.h"

namespace {

class TelaEstoque : public BaseEstoque {
 protected:
  // The window on a report with the fixture's period.
  std::unique_ptr<TfrmRelatorioEstoque> Tela(int indice) {
    auto f = std::make_unique<TfrmRelatorioEstoque>(nullptr, indice);
    f->dtpDataInicial->setDate(QDate(2024, 6, 10));
    f->dtpDataFinal->setDate(QDate(2024, 6, 11));
    return f;
  }
  static void EscolheCategoria(TfrmRelatorioEstoque& f, const QString& nome) {
    f.ckCategoria->setChecked(true);
    f.cbCategoria->setCurrentIndex(f.cbCategoria->findText(nome));
  }
  // "Arquivo Excel" into a file of the test folder; the sheet read back.
  planilhateste::Planilha Planilha(TfrmRelatorioEstoque& f, const QString& nome) {
    f.rgTipoGeracaoRelatorioItens->button(1)->setChecked(true);
    msgs.dialogos.push_back([&](QDialog& d) {
      auto& arquivo = dynamic_cast<QFileDialog&>(d);
      arquivo.selectFile(pasta.filePath(nome));
      d.accept();
    });
    f.btConfirma->click();
    return planilhateste::Planilha(pasta.filePath(nome));
  }
};

// Enabled groups as letters: P period, C category, M kind of movement, F
// supplier, S sector, T stock situation.
QString Habilitados(const TfrmRelatorioEstoque& f) {
  QString s;
  if (f.dtpDataInicial->isEnabled() && f.dtpDataFinal->isEnabled()) s += 'P';
  if (f.grFiltroCategoria->isEnabled()) s += 'C';
  if (f.grFiltroTipoMovimento->isEnabled() && f.rgTipoMovimento->isEnabled()) s += 'M';
  if (f.grFiltroTipoMovimento->isEnabled() && f.edCodFornecedor->isEnabled()) s += 'F';
  if (f.grFiltroSetor->isEnabled()) s += 'S';
  if (f.grSituacoes->isEnabled()) s += 'T';
  return s;
}

TEST_F(TelaEstoque, EachReportEnablesItsFilterGroups) {
  const char* const esperado[] = {"C", "PMF", "PMF", "", "", "C", "C", "PF", "C", "C", "S", "S", "CT"};
  for (int i = 0; i < 13; ++i) {
    auto f = Tela(i);
    EXPECT_EQ(f->cbRelatorio->currentIndex(), i);
    EXPECT_EQ(Habilitados(*f), esperado[i]) << i;
  }
  auto f = Tela(0);
  EXPECT_EQ(f->windowTitle(), "Relatórios de estoque");
  EXPECT_EQ(f->cbRelatorio->count(), 13);
  EXPECT_EQ(f->cbRelatorio->itemText(12), "Situações de Estoque");
  // Report 4 changes nothing: the groups of the report before it stay.
  f->cbRelatorio->setCurrentIndex(12);
  f->cbRelatorio->setCurrentIndex(4);
  EXPECT_EQ(Habilitados(*f), "CT");
  // The lists start on their first entry, this month, no supplier.
  EXPECT_EQ(f->cbCategoria->currentText(), "BEBIDAS");
  EXPECT_EQ(f->cbSetor->currentIndex(), 0);
  EXPECT_TRUE(f->ckTodasCategoria->isChecked());
  EXPECT_EQ(f->cod_fornecedor_filtro, 0);
  TfrmRelatorioEstoque hoje(nullptr, 0);
  EXPECT_EQ(hoje.dtpDataInicial->date(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
  EXPECT_EQ(hoje.dtpDataFinal->date(), QDate::currentDate());
}

TEST_F(TelaEstoque, TheSupplierCodeShowsItsNameOrWarnsAndFiltersNothing) {
  auto f = Tela(7);
  f->edCodFornecedor->setText("4");
  f->edCodFornecedorExit();
  EXPECT_EQ(f->lbFornecedor->text(), "PADARIA ME");
  EXPECT_EQ(f->cod_fornecedor_filtro, 4);
  EXPECT_EQ(f->LeFiltros().fornecedor, 4);
  f->edCodFornecedor->setText("3x");
  f->edCodFornecedorExit();
  EXPECT_EQ(f->cod_fornecedor_filtro, 0);
  // A supplier of the other company is none of this one.
  f->edCodFornecedor->setText("99");
  f->edCodFornecedorExit();
  ASSERT_FALSE(msgs.mensagens.empty());
  EXPECT_EQ(msgs.mensagens.back().texto, "Fornecedor não encontrada(o)!");
  EXPECT_EQ(f->cod_fornecedor_filtro, 0);
  EXPECT_TRUE(f->lbFornecedor->text().isEmpty());
  // A supplier typed where the report does not take it does not filter.
  f->edCodFornecedor->setText("4");
  f->edCodFornecedorExit();
  f->cbRelatorio->setCurrentIndex(0);
  EXPECT_EQ(f->LeFiltros().fornecedor, 0);
}

TEST_F(TelaEstoque, AnEmptyResultShowsItsMessageButReports7And8StaySilent) {
  auto f = Tela(12);
  f->rgSituacoesItens->button(2)->setChecked(true);
  EscolheCategoria(*f, "LANCHES");
  f->btConfirma->click();
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "Sem dados para os critérios selecionados!");
  EXPECT_EQ(msgs.mensagens[0].titulo, "Atenção");

  f->cbRelatorio->setCurrentIndex(7);
  f->edCodFornecedor->setText("5");
  f->edCodFornecedorExit();
  f->btConfirma->click();
  f->cbRelatorio->setCurrentIndex(8);
  EscolheCategoria(*f, "VAZIA");
  f->btConfirma->click();
  EXPECT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_TRUE(msgs.dialogosExecutados.empty());
}

TEST_F(TelaEstoque, PrintingShowsTheReportInThePreview) {
  if (!pdfteste::TemFerramentas()) GTEST_SKIP() << "pdftotext missing";
  auto f = Tela(0);
  EscolheCategoria(*f, "BEBIDAS");
  QStringList linhas;
  msgs.dialogos.push_back([&](QDialog& d) {
    auto& p = dynamic_cast<TfrmPreviewRelatorio&>(d);
    p.SalvaComoPDF(pasta.filePath("previa.pdf"));
    linhas = pdfteste::LinhasPDF(pasta.filePath("previa.pdf").toStdString());
  });
  f->btConfirma->click();
  ASSERT_EQ(msgs.dialogosExecutados.size(), 1u);
  EXPECT_TRUE(pdfteste::Contem(linhas, "RELATÓRIO DE ESTOQUE"));
  // CHOPP in two sectors and SUCO: 15 units.
  EXPECT_TRUE(pdfteste::Contem(linhas, "Total de registros: 3 15,000")) << linhas.join('\n').toStdString();
}

TEST_F(TelaEstoque, TheSpreadsheetHoldsTheVisibleColumnsAndTheRowsAsNumbers) {
  auto f = Tela(9);
  const planilhateste::Planilha p = Planilha(*f, "inventario.xlsx");
  // The report's columns under its heads, in the query's order; the id is hidden.
  EXPECT_EQ(p.Linha(1), "Código|Categoria|Un.|Custo|Descrição|Qtde.|Total|Setor");
  EXPECT_EQ(p.linhas, 5);
  EXPECT_EQ(p.Linha(3), "A1|BEBIDAS|UN|4|CHOPP|5|20|BAR");
  EXPECT_EQ(p.Linha(5), "E5||UN|2|SEM CATEGORIA|-1.5|-3|GERAL");
  for (const char* ref : {"D3", "F3", "G3", "F5"}) EXPECT_TRUE(p.celulas.value(ref).numero) << ref;
  for (const char* ref : {"A3", "E3", "H3"}) EXPECT_FALSE(p.celulas.value(ref).numero) << ref;

  // Report 8's sheet comes from its own query: the chosen category only.
  f->cbRelatorio->setCurrentIndex(8);
  EscolheCategoria(*f, "LANCHES");
  const planilhateste::Planilha p8 = Planilha(*f, "precos.xlsx");
  EXPECT_EQ(p8.Linha(1), "Código|Descrição|Categoria|Un.|Setor|Preço");
  EXPECT_EQ(p8.linhas, 2);
  EXPECT_EQ(p8.Linha(2), "B2|PASTEL|LANCHES|UN|GERAL|8");
  EXPECT_TRUE(p8.celulas.value("F2").numero);
}

}  // namespace
