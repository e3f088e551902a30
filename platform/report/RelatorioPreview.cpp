/*
 * A dialog that shows a report one page at a time and prints it or saves it as PDF. The pages are
 * laid out once, and the screen, the printer and the PDF all take them from paginas_. Navigation
 * and zoom only change pagina_ or zoom_, each within its limits, and then call Atualiza, which
 * redraws the current page and sets the buttons to match.
 */
#include "RelatorioPreview.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

#include "RelatorioDesenho.h"
#include "RelatorioSaida.h"

namespace {
// A page at 100 % is drawn at the screen's usual 96 pixels per inch.
constexpr double kDpiTela = 96;
}

TfrmPreviewRelatorio::TfrmPreviewRelatorio(const TRelatorio& relatorio, QWidget* parent)
    : TfrmPreviewRelatorio(relatorio, PreparaRelatorio(relatorio), parent) {}

TfrmPreviewRelatorio::TfrmPreviewRelatorio(const TRelatorio& relatorio, std::vector<TPaginaRelatorio> paginas,
                                           QWidget* parent)
    : QDialog(parent), relatorio_(relatorio), paginas_(std::move(paginas)) {
  setWindowTitle(relatorio.Nome.isEmpty() ? QStringLiteral("Visualização") : relatorio.Nome);
  resize(900, 700);
  auto botao = [this](const char* nome, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(nome));
    // Without this a push button in a QDialog can become the default one, and Enter would press
    // it.
    b->setAutoDefault(false);
    return b;
  };
  btPrimeira = botao("btPrimeira", QStringLiteral("|<"));
  btAnterior = botao("btAnterior", QStringLiteral("<"));
  lbPagina = new QLabel(this);
  lbPagina->setObjectName(QStringLiteral("lbPagina"));
  btProxima = botao("btProxima", QStringLiteral(">"));
  btUltima = botao("btUltima", QStringLiteral(">|"));
  btZoomMenos = botao("btZoomMenos", QStringLiteral("-"));
  btZoomMais = botao("btZoomMais", QStringLiteral("+"));
  btImprimir = botao("btImprimir", QStringLiteral("Imprimir"));
  btSalvarPDF = botao("btSalvarPDF", QStringLiteral("Salvar PDF"));
  btFechar = botao("btFechar", QStringLiteral("Fechar"));

  auto* barra = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{btPrimeira, btAnterior, lbPagina, btProxima, btUltima,
                                                    btZoomMenos, btZoomMais})
    barra->addWidget(w);
  barra->addStretch();
  for (QWidget* w : std::initializer_list<QWidget*>{btImprimir, btSalvarPDF, btFechar}) barra->addWidget(w);

  // Created without a parent because setWidget hands the label to the scroll area, which then owns
  // it.
  imPagina = new QLabel;
  imPagina->setObjectName(QStringLiteral("imPagina"));
  sbPagina = new QScrollArea(this);
  sbPagina->setObjectName(QStringLiteral("sbPagina"));
  sbPagina->setWidget(imPagina);
  sbPagina->setAlignment(Qt::AlignHCenter);
  sbPagina->setBackgroundRole(QPalette::Dark);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(barra);
  layout->addWidget(sbPagina, 1);

  // The question and the error message are kept as callables and looked up at each use, so
  // assigning another one replaces the dialog shown here.
  PerguntaArquivo = [this] {
    return QFileDialog::getSaveFileName(this, QStringLiteral("Salvar PDF"), relatorio_.Nome + ".pdf",
                                        QStringLiteral("PDF (*.pdf)"));
  };
  MostraErro = [this](const QString& texto) { QMessageBox::warning(this, QStringLiteral("Atenção"), texto); };

  connect(btPrimeira, &QPushButton::clicked, this, [this] { IrPara(0); });
  // No check is needed here, as IrPara brings a page outside the report back to the nearest one.
  connect(btAnterior, &QPushButton::clicked, this, [this] { IrPara(pagina_ - 1); });
  connect(btProxima, &QPushButton::clicked, this, [this] { IrPara(pagina_ + 1); });
  connect(btUltima, &QPushButton::clicked, this, [this] { IrPara(Paginas() - 1); });
  connect(btZoomMenos, &QPushButton::clicked, this, [this] { DefineZoom(zoom_ / 1.25); });
  connect(btZoomMais, &QPushButton::clicked, this, [this] { DefineZoom(zoom_ * 1.25); });
  connect(btImprimir, &QPushButton::clicked, this, [this] { Imprime(); });
  connect(btSalvarPDF, &QPushButton::clicked, this, [this] {
    const QString arquivo = PerguntaArquivo();
    // An empty name means the user gave up the file dialog.
    if (!arquivo.isEmpty()) SalvaComoPDF(arquivo);
  });
  connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
  // Comes last because it uses the label, the buttons and the image area made above.
  Atualiza();
}

void TfrmPreviewRelatorio::IrPara(int pagina) {
  // The inner max keeps the upper bound from falling below zero, which std::clamp does not allow.
  // With three pages, 5 becomes 2; with none, the result is 0.
  pagina_ = std::clamp(pagina, 0, std::max(Paginas() - 1, 0));
  Atualiza();
}

void TfrmPreviewRelatorio::DefineZoom(double zoom) {
  // The limits keep drawing between 24 and 384 pixels per inch, which also bounds the memory the
  // page image takes.
  zoom_ = std::clamp(zoom, 0.25, 4.0);
  Atualiza();
}

void TfrmPreviewRelatorio::Imprime() {
  try {
    QString fila = relatorio_.Impressora;
    // No queue named and none by default: the user picks one, rather than
    // being told that a printer with no name was not found.
    if (fila.isEmpty() && QPrinterInfo::defaultPrinter().isNull()) {
      QPrinter escolhida(QPrinter::HighResolution);
      if (!EscolheImpressora(escolhida)) return;
      fila = escolhida.printerName();
      if (fila.isEmpty()) {
        MostraErro(QStringLiteral("Nenhuma impressora do sistema foi escolhida."));
        return;
      }
    }
    // An empty queue name still gets here when the system has a default printer.
    ImprimePaginas(paginas_, fila, relatorio_.Copias, relatorio_.Nome);
  } catch (const std::exception& e) {
    MostraErro(QString::fromUtf8(e.what()));
  }
}

void TfrmPreviewRelatorio::SalvaComoPDF(const QString& arquivo) {
  try {
    // Cancelling has its own handler ahead of the general one, so it ends quietly, while other
    // failures show their message.
    SalvaPDF(paginas_, arquivo, relatorio_.Nome, &Andamento);
  } catch (const ERelatorioCancelado&) {
  } catch (const std::exception& e) {
    MostraErro(QString::fromUtf8(e.what()));
  }
}

void TfrmPreviewRelatorio::Atualiza() {
  lbPagina->setText(QStringLiteral("Página %1 de %2").arg(pagina_ + 1).arg(Paginas()));
  btPrimeira->setEnabled(pagina_ > 0);
  btAnterior->setEnabled(pagina_ > 0);
  btProxima->setEnabled(pagina_ + 1 < Paginas());
  btUltima->setEnabled(pagina_ + 1 < Paginas());
  // The label and buttons are already up to date here; with no pages there is nothing to index or
  // draw.
  if (paginas_.empty()) return;
  const TPaginaRelatorio& p = paginas_[static_cast<size_t>(pagina_)];
  const double dpi = kDpiTela * zoom_;
  // Millimetres to pixels, cut to whole ones: a page of 210 by 297 mm at zoom 1 gives 793 by 1122.
  QImage img(QSize(int(p.Largura * dpi / 25.4), int(p.Altura * dpi / 25.4)), QImage::Format_RGB32);
  // Fonts are sized in points, so the image must carry the zoomed resolution, here in dots per
  // metre; otherwise the boxes would grow with the zoom and the text would not.
  img.setDotsPerMeterX(int(dpi / 0.0254));
  img.setDotsPerMeterY(int(dpi / 0.0254));
  img.fill(Qt::white);
  QPainter pintor(&img);
  // textos_ outlives this call, so turning pages at the same zoom reuses texts already shaped.
  DesenhaPagina(pintor, p, dpi, &textos_);
  pintor.end();
  imPagina->setPixmap(QPixmap::fromImage(img));
  // The scroll area leaves its widget's size alone by default, so the label is resized by hand for
  // the scroll bars to follow the zoom.
  imPagina->resize(img.size());
}
