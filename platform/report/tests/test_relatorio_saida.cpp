// Printing a report to a queue of a private CUPS scheduler, and the preview window
// offscreen.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <stdexcept>
#include <tuple>

#include "CupsPrivado.h"
#include "RelatorioPreview.h"
#include "RelatorioSaida.h"
#include "RelatorioTesteUtil.h"

namespace {
class ImpressaoRelatorio : public TCupsPrivado {};
}  // namespace

TEST_F(ImpressaoRelatorio, AReportReachesTheQueueByNameAndAnUnknownQueueIsRefused) {
  NovaFila("Relatorios");
  TRelatorio r = RelatorioVendas();
  r.Impressora = QStringLiteral("Relatorios");
  ImprimeRelatorio(r);
  const std::string job = Saida("Relatorios", 2000);
  ASSERT_GE(job.size(), 2000u);
  ASSERT_EQ(job.substr(0, 4), "%PDF");  // a raw queue keeps the job as Qt made it
  QTemporaryDir pasta;
  QFile f(pasta.filePath("job.pdf"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(job.data(), static_cast<qint64>(job.size()));
  f.close();
  const QString texto = TextoPDF(f.fileName());
  EXPECT_TRUE(texto.contains("Página 3 de 3"));
  EXPECT_TRUE(texto.contains("Total geral"));

  r.Impressora = QStringLiteral("Inexistente");
  try {
    ImprimeRelatorio(r);
    ADD_FAILURE() << "printed on a queue that does not exist";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Impressora não encontrada [Inexistente]");
  }
}

TEST(PreviewRelatorio, ThePreviewPagesZoomsAndSavesOffscreen) {
  TRelatorio r = RelatorioVendas();
  r.Impressora = QStringLiteral("Inexistente");
  TfrmPreviewRelatorio frm(r);
  QStringList erros;
  frm.MostraErro = [&](const QString& t) { erros << t; };
  frm.show();
  EXPECT_EQ(frm.lbPagina->text(), "Página 1 de 3");
  EXPECT_FALSE(frm.btAnterior->isEnabled());
  const int largura = frm.imPagina->pixmap().width();
  EXPECT_NEAR(largura, 210 * 96 / 25.4, 1);

  frm.btProxima->click();
  EXPECT_EQ(frm.lbPagina->text(), "Página 2 de 3");
  frm.btUltima->click();
  EXPECT_EQ(frm.lbPagina->text(), "Página 3 de 3");
  EXPECT_FALSE(frm.btProxima->isEnabled());
  frm.btProxima->click();
  EXPECT_EQ(frm.Pagina(), 2);
  frm.btPrimeira->click();
  EXPECT_EQ(frm.Pagina(), 0);

  frm.btZoomMais->click();
  EXPECT_NEAR(frm.imPagina->pixmap().width(), largura * 1.25, 2);
  frm.DefineZoom(0.01);
  EXPECT_DOUBLE_EQ(frm.Zoom(), 0.25);

  QTemporaryDir pasta;
  frm.PerguntaArquivo = [&] { return pasta.filePath("preview.pdf"); };
  frm.btSalvarPDF->click();
  EXPECT_TRUE(TextoPDF(pasta.filePath("preview.pdf")).contains("Página 2 de 3"));
  frm.PerguntaArquivo = [] { return QString(); };  // cancelled: nothing happens
  frm.btSalvarPDF->click();

  frm.btImprimir->click();
  EXPECT_EQ(erros, QStringList{"Impressora não encontrada [Inexistente]"});
}

// The preview keeps the report's texts as shaped: a page shown again, or drawn
// again at the same zoom, shapes nothing new; a new zoom shapes them for its
// resolution. Each page shown has the very pixels of a page drawn with
// drawText at that resolution.
TEST(PreviewRelatorio, APageShownAgainShapesNothingNewAndDrawsAsDrawTextDraws) {
  const TRelatorio r = RelatorioVendas();
  const std::vector<TPaginaRelatorio> pags = PreparaRelatorio(r);
  ASSERT_GE(pags.size(), 2u);
  TfrmPreviewRelatorio frm(r, pags);
  const auto porDrawText = [&](int pagina, double zoom) {
    const TPaginaRelatorio& p = pags[size_t(pagina)];
    const double dpi = 96 * zoom;
    QImage img(QSize(int(p.Largura * dpi / 25.4), int(p.Altura * dpi / 25.4)), QImage::Format_RGB32);
    img.setDotsPerMeterX(int(dpi / 0.0254));
    img.setDotsPerMeterY(int(dpi / 0.0254));
    img.fill(Qt::white);
    QPainter pintor(&img);
    DesenhaPagina(pintor, p, dpi);
    pintor.end();
    return img;
  };
  const auto mostrada = [&] { return frm.imPagina->pixmap().toImage().convertToFormat(QImage::Format_RGB32); };
  const auto formados = [&] { return frm.Textos().Formados(); };

  const std::size_t primeira = formados();
  EXPECT_GT(primeira, 0u);
  EXPECT_TRUE(mostrada() == porDrawText(0, 1));
  frm.IrPara(1);
  const std::size_t duas = formados();
  EXPECT_GT(duas, primeira);  // the second page's products
  EXPECT_TRUE(mostrada() == porDrawText(1, 1));
  for (int pagina : {1, 0, 1}) {
    frm.IrPara(pagina);
    EXPECT_EQ(formados(), duas) << pagina;
    EXPECT_TRUE(mostrada() == porDrawText(pagina, 1)) << pagina;
  }

  frm.DefineZoom(1.25);
  const std::size_t ampliada = formados();
  EXPECT_GT(ampliada, duas);
  EXPECT_TRUE(mostrada() == porDrawText(1, 1.25));
  frm.DefineZoom(1.25);
  EXPECT_EQ(formados(), ampliada);
  EXPECT_TRUE(mostrada() == porDrawText(1, 1.25));
}

namespace {

// A long list: enough master rows for several progress calls and pages.
TRelatorio RelatorioLongo(int linhas) {
  auto dados = std::make_shared<TDadosMemoria>(QStringList{"n"});
  for (int i = 0; i < linhas; ++i) dados->Adiciona({i});
  TRelatorio r;
  r.Formatador = &FormatadorTeste();
  r.Dados = dados;
  r.Banda(TTipoBanda::Mestre, 5).Com(TElementoRelatorio::CampoDe(0, 0, 50, 5, "n", TFormato::Inteiro));
  return r;
}

}  // namespace

TEST(AndamentoRelatorio, LayoutAndWritingReportTheirProgressAndACancelLeavesNoFile) {
  const TRelatorio r = RelatorioLongo(1000);
  std::vector<std::tuple<TEtapaRelatorio, int, int>> visto;
  TAndamentoRelatorio a;
  a.Progresso = [&](TEtapaRelatorio e, int feito, int total) { visto.emplace_back(e, feito, total); };
  QTemporaryDir pasta;
  const QString arquivo = pasta.filePath("longo.pdf");
  SalvaRelatorioPDF(r, arquivo, &a);
  ASSERT_TRUE(QFile::exists(arquivo));
  // The layout counts master rows up to all of them, then the writing counts pages.
  ASSERT_FALSE(visto.empty());
  EXPECT_EQ(visto.front(), std::make_tuple(TEtapaRelatorio::Montagem, 0, 1000));
  EXPECT_TRUE(std::count(visto.begin(), visto.end(), std::make_tuple(TEtapaRelatorio::Montagem, 1000, 1000)) == 1);
  int paginas = 0;
  for (const auto& [e, feito, total] : visto)
    if (e == TEtapaRelatorio::Gravacao) paginas = total;
  EXPECT_EQ(paginas, static_cast<int>(PreparaRelatorio(r).size()));
  EXPECT_EQ(visto.back(), std::make_tuple(TEtapaRelatorio::Gravacao, paginas, paginas));
  EXPECT_TRUE(std::is_sorted(visto.begin(), visto.end()));

  // Cancelled while laying out: nothing comes back.
  int chamadas = 0;
  a.Cancela = [&] { return ++chamadas == 3; };
  EXPECT_THROW(PreparaRelatorio(r, &a), ERelatorioCancelado);
  // Cancelled on the third page written: the older file of that name stays whole
  // and no temporary file is left beside it.
  const QByteArray antes = [&] { QFile f(arquivo); f.open(QIODevice::ReadOnly); return f.readAll(); }();
  const std::vector<TPaginaRelatorio> pags = PreparaRelatorio(r);
  chamadas = 0;
  EXPECT_THROW(SalvaPDF(pags, arquivo, {}, &a), ERelatorioCancelado);
  QFile f(arquivo);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), antes);
  EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{"longo.pdf"});
  chamadas = 0;
  EXPECT_THROW(SalvaPDF(pags, pasta.filePath("novo.pdf"), {}, &a), ERelatorioCancelado);
  EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{"longo.pdf"});

  // The preview's "Salvar PDF", stopped, shows no error and writes nothing.
  TfrmPreviewRelatorio frm(r, pags);
  QStringList erros;
  frm.MostraErro = [&](const QString& t) { erros << t; };
  chamadas = 0;
  frm.Andamento.Cancela = [&] { return ++chamadas == 2; };
  frm.SalvaComoPDF(pasta.filePath("previa.pdf"));
  EXPECT_TRUE(erros.isEmpty());
  EXPECT_FALSE(QFile::exists(pasta.filePath("previa.pdf")));
}
