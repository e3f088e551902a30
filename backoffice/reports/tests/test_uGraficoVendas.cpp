// The sales charts window offscreen: what each chart shows of the controls, the
// pie drawn from the query's rows with its legend, the refusals of the row
// limit and of the monthly period, "Imprimir" to a PDF, and the menu commands
// that open the window on a chart.
#include <QAction>
#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QToolButton>

#include "BaseGraficos.h"
#include "PdfTeste.h"
#include "RelatorioPreview.h"
#include "MenuTeste.h"
#include "uArquivoServidor.h"
#include "uGraficoVendas.h"
#include "uLogin.h"
#include "uMenu.h"
#include "uRelatorioABC.h"
#include "uRelatorioABCPagamentos.h"
#include "uResumodacasa.h"
#include "uTelasRelatorios.h"

namespace {

// Drives real windows through their widgets and reads the outcome from the charts, their legends
// and the messages recorded in msgs. Abre hands each chart test a window already drawn once, and
// btAbrirRegistro redraws it with whatever the test has set since; SerieExibida then gives the
// series on display. Dialogs run inside the click or trigger that opens them, so their handler has
// to be queued in msgs.dialogos beforehand. The menu test has a fixture of its own, which sets up
// the session and ties the menu to a test database, and undoes both afterwards.
class JanelaGrafico : public BaseGraficos {
 protected:
  // Opens the window on a chart (drawn for this month, which has no sales) and
  // sets the June 2024 period.
  std::unique_ptr<TfrmGraficoVendas> Abre(int grafico) {
    auto frm = std::make_unique<TfrmGraficoVendas>(nullptr, grafico);
    frm->show();
    // Showing the window has already recorded the "Sem dados" message, which would break the tests
    // that expect no message after their first click.
    msgs.mensagens.clear();
    frm->dtpDataInicial->setDate(QDate(2024, 6, 10));
    frm->dtpDataFinal->setDate(QDate(2024, 6, 11));
    return frm;
  }
  // Gives the slices in series order, so comparisons also check the sorting. The series is not
  // checked for null: call this only with a chart on display.
  static QStringList Fatias(const QPieSeries* s) {
    QStringList r;
    for (const QPieSlice* f : s->slices()) r << f->label() + u'|' + QString::number(f->value(), 'f', 2);
    return r;
  }
  // Reads the marker texts, which differ from the slice labels: a slice stays "PASTEL" while its
  // marker reads "PASTEL - 44,44 %".
  static QStringList Legenda(QChartView* v) {
    QStringList r;
    for (const QLegendMarker* m : v->chart()->legend()->markers()) r << m->label();
    return r;
  }
};

TEST_F(JanelaGrafico, EachChartShowsItsControlsAndIsDrawnWhenTheWindowShows) {
  const struct {
    int grafico;
    bool datas, mensal, analise_livre;
  } casos[] = {{grMaisVendidos, true, false, true},   {grMenosVendidos, true, false, true},
               {grClientes, true, false, true},       {grLucroProdutos, true, false, false},
               {grTaxasServicos, true, false, true},  {grFinanceiroAcumulado, false, true, false}};
  const QDate hoje = QDate::currentDate();
  for (const auto& c : casos) {
    msgs.mensagens.clear();
    TfrmGraficoVendas frm(nullptr, c.grafico);
    frm.show();
    EXPECT_EQ(frm.windowTitle(), "Gráficos");
    EXPECT_EQ(frm.cbRelatorio->currentIndex(), c.grafico);
    EXPECT_EQ(frm.dtpDataInicial->isVisible(), c.datas) << c.grafico;
    EXPECT_EQ(frm.rgFiltro->isVisible(), c.datas) << c.grafico;
    EXPECT_EQ(frm.rgFiltroTipo->isVisible(), c.datas) << c.grafico;
    EXPECT_EQ(frm.gbPeriodo->isVisible(), c.mensal) << c.grafico;
    EXPECT_EQ(frm.rgFiltroTipo->isEnabled(), c.analise_livre) << c.grafico;
    // Charts 3 and 5 work by value alone, so the disabled group must also stand on option 1, by
    // value.
    if (!c.analise_livre) {
      EXPECT_EQ(frm.rgFiltroTipoItens->checkedId(), 1) << c.grafico;
    }
    EXPECT_EQ(frm.dtpDataInicial->date(), QDate(hoje.year(), hoje.month(), 1));
    EXPECT_EQ(frm.dtpDataFinal->date(), hoje);
    EXPECT_EQ(frm.cbMesInicial->currentText(), "Janeiro");
    // The month combo counts from 0: in June the index is 5.
    EXPECT_EQ(frm.cbMesFinal->currentIndex(), hoje.month() - 1);
    EXPECT_EQ(frm.cbAnoInicial->currentText(), QString::number(hoje.year()));
    EXPECT_EQ(frm.edNroRec->text(), "20");
    // This month has no sales: the message, and the empty pie of charts 0
    // to 4 is still shown, chart 5's stays hidden.
    ASSERT_EQ(msgs.mensagens.size(), 1u) << c.grafico;
    EXPECT_EQ(msgs.mensagens[0].texto, "Sem dados para exibir com estes critérios de pesquisa!");
    EXPECT_EQ(msgs.mensagens[0].titulo, "Atenção");
    EXPECT_EQ(frm.DBChart1->isVisible(), !c.mensal) << c.grafico;
    EXPECT_FALSE(frm.DBChart2->isVisible()) << c.grafico;
  }
  // Leaving chart 3 frees "Analisar por" again.
  TfrmGraficoVendas frm(nullptr, grLucroProdutos);
  frm.show();
  frm.cbRelatorio->setCurrentIndex(grClientes);
  EXPECT_TRUE(frm.rgFiltroTipo->isEnabled());
}

TEST_F(JanelaGrafico, ThePieHoldsTheQueryRowsAndItsLegendShowsShareOrValue) {
  auto frm = Abre(grMaisVendidos);
  // The query gives five products for this period; the limit cuts BOLO and AVULSO.
  frm->edNroRec->setText("3");
  frm->btAbrirRegistro->click();
  EXPECT_TRUE(msgs.mensagens.empty());
  ASSERT_TRUE(frm->DBChart1->isVisible());
  EXPECT_FALSE(frm->DBChart2->isVisible());
  ASSERT_EQ(frm->SerieExibida(), frm->DBChart1->chart()->series().value(0));
  EXPECT_EQ(Fatias(frm->SerieExibida()),
            (QStringList{"PASTEL|4.00", "CHOPP PILSEN DE TRIGO ART|3.00", "SUCO|2.00"}));
  // Shares are taken over the slices shown, not over everything sold: 4 + 3 + 2 = 9, so PASTEL has
  // 4 / 9 = 44,44 %. With all five products the total would be 12 and its share 33,33 %.
  EXPECT_EQ(Legenda(frm->DBChart1),
            (QStringList{"PASTEL - 44,44 %", "CHOPP PILSEN DE TRIGO ART - 33,33 %", "SUCO - 22,22 %"}));
  EXPECT_TRUE(frm->DBChart1->chart()->legend()->isVisible());
  // The legend changes on this click alone, with no new btAbrirRegistro.
  frm->rgFiltroGraficoTipoValorItens->button(1)->click();
  EXPECT_EQ(Legenda(frm->DBChart1), (QStringList{"PASTEL - 4", "CHOPP PILSEN DE TRIGO ART - 3", "SUCO - 2"}));
  EXPECT_FALSE(frm->SerieExibida()->slices().value(0)->isLabelVisible());
  // Without the legend the slices carry their names.
  frm->ckMostraLegenda->setChecked(false);
  EXPECT_FALSE(frm->DBChart1->chart()->legend()->isVisible());
  EXPECT_TRUE(frm->SerieExibida()->slices().value(0)->isLabelVisible());

  // By value, with the type filter of deliveries; the up-down control.
  frm->ckMostraLegenda->setChecked(true);
  frm->rgFiltroTipoItens->button(1)->setChecked(true);
  frm->rgFiltroItens->button(2)->setChecked(true);
  frm->btNroRecMais->click();
  EXPECT_EQ(frm->edNroRec->text(), "4");
  frm->btAbrirRegistro->click();
  // Deliveries have two products, fewer than the limit of 4. By value they tie at 10.00, so this
  // also pins the order of a tie.
  EXPECT_EQ(Fatias(frm->SerieExibida()), (QStringList{"CHOPP PILSEN DE TRIGO ART|10.00", "BOLO|10.00"}));
  // The legend is still on values from the click further up; the analysis by value is what now
  // adds "R$".
  EXPECT_EQ(Legenda(frm->DBChart1), (QStringList{"CHOPP PILSEN DE TRIGO ART - R$ 10,00", "BOLO - R$ 10,00"}));
}

TEST_F(JanelaGrafico, ARowLimitThatIsNotAWholeNumberIsRefused) {
  auto frm = Abre(grClientes);
  for (const char* texto : {"abc", "0", "2.5", ""}) {
    msgs.mensagens.clear();
    frm->edNroRec->setText(texto);
    frm->btAbrirRegistro->click();
    ASSERT_EQ(msgs.mensagens.size(), 1u) << texto;
    EXPECT_EQ(msgs.mensagens[0].texto, QString::fromUtf8(kNroRecInvalido)) << texto;
    // Opening left an empty pie visible for this chart, so the refusal has to hide it and not
    // merely skip the drawing.
    EXPECT_FALSE(frm->DBChart1->isVisible()) << texto;
  }
  // The up-down control brings a bad text back into range.
  frm->btNroRecMenos->click();
  EXPECT_EQ(frm->edNroRec->text(), "1");
  msgs.mensagens.clear();
  frm->btAbrirRegistro->click();
  EXPECT_TRUE(msgs.mensagens.empty());
  // The limit of 1 cuts the second customer, MARIA, who also has one sale in the period.
  EXPECT_EQ(Fatias(frm->SerieExibida()), (QStringList{"7 JOAQUIM DA SILVA X|1.00"}));
}

TEST_F(JanelaGrafico, TheMonthlyChartChecksItsPeriodAndDrawsANegativeMonth) {
  auto frm = Abre(grFinanceiroAcumulado);
  // Takes months from 1 to 12, while the combos count from 0; a month of 0 therefore becomes index
  // -1, no selection. It clears the messages right before the click, so what is recorded
  // afterwards belongs to this period.
  const auto periodo = [&](int mi, const QString& ai, int mf, const QString& af) {
    frm->cbMesInicial->setCurrentIndex(mi - 1);
    frm->cbAnoInicial->setCurrentText(ai);
    frm->cbMesFinal->setCurrentIndex(mf - 1);
    frm->cbAnoFinal->setCurrentText(af);
    msgs.mensagens.clear();
    frm->btAbrirRegistro->click();
  };
  periodo(1, "2021", 3, "2022");
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "INFORME UM PERÍODO MÁXIMO DE 13 MESES");
  EXPECT_FALSE(frm->DBChart2->isVisible());
  periodo(1, "", 3, "2022");
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "INFORME UM ANO VÁLIDO");
  periodo(1, "2021", 0, "2022");  // no end month chosen
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "INFORME UM MÊS VÁLIDO");

  // The longest period accepted from January 2021. The limit counts whole average months: to
  // 28/02/2022 there are 423 days, about 13.9 months, which count as 13, while March 2022 makes
  // about 14.9 and is refused. Months without movement get no slice, hence three slices below.
  periodo(1, "2021", 2, "2022");
  EXPECT_TRUE(msgs.mensagens.empty());
  ASSERT_TRUE(frm->DBChart2->isVisible());
  EXPECT_FALSE(frm->DBChart1->isVisible());
  ASSERT_EQ(frm->SerieExibida(), frm->DBChart2->chart()->series().value(0));
  // A pie takes sizes: the negative month is drawn by its size, and keeps its
  // sign in the legend.
  EXPECT_EQ(Fatias(frm->SerieExibida()), (QStringList{"03/2021|140.00", "04/2021|130.00", "12/2021|50.00"}));
  // Pending events run before the click and again after it, so the legend is read once nothing
  // queued can still change it.
  QCoreApplication::processEvents();
  frm->rgFiltroGraficoTipoValorItens->button(1)->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(Legenda(frm->DBChart2),
            (QStringList{"03/2021 - R$ 140,00", "04/2021 - R$ -130,00", "12/2021 - R$ 50,00"}));

  // A period without movements: the message and no chart.
  periodo(5, "2022", 6, "2022");
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto, "Sem dados para exibir com estes critérios de pesquisa!");
  EXPECT_FALSE(frm->DBChart2->isVisible());
  // A refused or empty period leaves no series, so the pointer itself is compared; Fatias would
  // dereference it.
  EXPECT_EQ(frm->SerieExibida(), nullptr);
}

TEST_F(JanelaGrafico, PrintPutsTheChartOnAPageOfThePreview) {
  if (!pdfteste::TemFerramentas()) GTEST_SKIP() << "pdftotext missing";
  auto frm = Abre(grLucroProdutos);
  frm->btAbrirRegistro->click();
  ASSERT_EQ(frm->SerieExibida()->count(), 5);
  const QString pdf = pasta.filePath("grafico.pdf");
  int paginas = 0;
  // Stands in for the user in the preview that btImprimir opens. It writes to locals by reference,
  // so they must outlive the click. The cast to a reference throws if another kind of dialog
  // opens.
  msgs.dialogos.push_back([&](QDialog& d) {
    auto& p = dynamic_cast<TfrmPreviewRelatorio&>(d);
    paginas = p.Paginas();
    p.SalvaComoPDF(pdf);
  });
  frm->btImprimir->click();
  // Fatal on purpose: without the dialog no PDF was saved and the checks below would have nothing
  // to read.
  ASSERT_EQ(msgs.dialogosExecutados.size(), 1u);
  EXPECT_EQ(paginas, 1);
  const QStringList l = pdfteste::LinhasPDF(pdf.toStdString());
  EXPECT_TRUE(pdfteste::Contem(l, "Lucro de produtos vendidos")) << l.join('\n').toStdString();
  EXPECT_TRUE(pdfteste::Contem(l, "10/06/2024 a 11/06/2024"));
  // pdfinfo prints the document's properties, not its page text, so this checks that the chart's
  // name is in the PDF's metadata.
  EXPECT_EQ(pdfteste::Ferramenta("pdfinfo", {pdf}).contains("Lucro de produtos vendidos"), true);

  // Nothing on display: "Imprimir" does nothing.
  frm->edNroRec->setText("x");
  frm->btAbrirRegistro->click();
  msgs.mensagens.clear();
  frm->btImprimir->click();
  EXPECT_EQ(msgs.dialogosExecutados.size(), 1u);
  EXPECT_TRUE(msgs.mensagens.empty());
}

// The commands of the charts, the ABC curves and the house summary.
class MenuGraficos : public ::testing::Test {
 protected:
  // SessaoAtual is global, so it starts from a fresh Projeto instead of what an earlier test left.
  // Its company 1 is the row inserted here.
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    tdb.Exec("insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Fantasia')");
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    SessaoAtual.iUsuario = 1;
    quorvi::test::LigaMenuAoBancoDeTeste(tdb);
  }
  // Runs before the members are destroyed, so the menu is unlinked while tdb still exists and the
  // program folder is reset before pasta deletes its directory.
  void TearDown() override {
    quorvi::test::DesligaMenuDoBancoDeTeste();
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
  }
  QTemporaryDir pasta;
  quorvi::test::TestDatabase tdb;
  GravadorMensagens msgs;
};

TEST_F(MenuGraficos, EachCommandOpensItsWindow) {
  RegistraTelasRelatorios();
  auto menu = std::make_unique<TfrmMenu>();
  menu->show();
  QCoreApplication::processEvents();
  // The numbers are indexes of cbRelatorio. Chart 4 has no command in this table.
  const struct {
    const char* acao;
    const char* janela;
    int grafico;  // the chart the window opens on, -1 for the other windows
  } casos[] = {{"btGrafMaisVendidos", "frmGraficoVendas", 0},    {"btGrafMenosVendidos", "frmGraficoVendas", 1},
               {"btGrafMelhoresClientes", "frmGraficoVendas", 2}, {"btGrafLucroProdutos", "frmGraficoVendas", 3},
               {"btFinanceiroAcumulado", "frmGraficoVendas", 5},  {"btCurvaABC", "frmRelatorioABC", -1},
               {"btCurvaABCPagamentos", "frmRelatorioABCPagamentos", -1},
               {"btResumoCasa", "frmResumodacasa", -1}};
  for (const auto& c : casos) {
    auto* acao = menu->findChild<QAction*>(QString::fromLatin1(c.acao));
    ASSERT_NE(acao, nullptr) << c.acao;
    EXPECT_TRUE(acao->isEnabled()) << c.acao;
    QString janela;
    int grafico = -1;
    // Runs while the command's window is open, and reject() closes it so that trigger() can
    // return. If no window opens, janela stays empty and the comparison fails; for a window that
    // is not the charts one the cast gives null and grafico keeps its -1.
    msgs.dialogos.push_back([&](QDialog& d) {
      janela = d.objectName();
      if (auto* g = dynamic_cast<TfrmGraficoVendas*>(&d)) grafico = g->cbRelatorio->currentIndex();
      d.reject();
    });
    acao->trigger();
    EXPECT_EQ(janela, c.janela) << c.acao;
    EXPECT_EQ(grafico, c.grafico) << c.acao;
  }
  // The menu goes while the test database is still linked to it.
  menu.reset();
}

}  // namespace
