// Printing a report to a queue of a private CUPS scheduler, and the preview window
// offscreen.
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <stdexcept>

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
