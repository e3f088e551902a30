// The "Imagem do produto" and "Gráfico de vendas" pages of the product register:
// the picture picked from the program's image folder (its path is stored with the
// product and shown by the touch counter screen), and a pie of the quantity sold
// per month over the last year.
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uDetalheProduto.h"
#include "uFormatoBR.h"
#include "uMenu.h"
#include "uRegrasImagemProduto.h"

// The folder is read once, while the page is built, and `imagens` keeps the paths in the order of
// the list rows. gdImagensClick turns a row number straight into an index of `imagens`, so the
// list must not be sorted or filtered on its own.
QWidget* TfrmDetalheProduto::CriaImagem() {
  auto* pagina = new QWidget(pcProduto);
  auto* v = new QVBoxLayout(pagina);
  pasta_imagens = PastaImagensProduto();
  imagens = ImagensProduto(pasta_imagens);
  gdImagens = new QListWidget(pagina);
  gdImagens->setObjectName(QStringLiteral("gdImagens"));
  gdImagens->setViewMode(QListView::IconMode);
  gdImagens->setIconSize(QSize(64, 64));
  gdImagens->setResizeMode(QListView::Adjust);
  // The items carry an icon and an empty text; the row number is the link back to the path.
  for (const QString& arquivo : imagens) gdImagens->addItem(new QListWidgetItem(QIcon(arquivo), {}));
  // The signal follows the current row, so moving with the arrow keys picks a picture just as a
  // click does.
  connect(gdImagens, &QListWidget::currentRowChanged, this, Evento([this](int i) { gdImagensClick(i); }));
  v->addWidget(gdImagens);

  auto* baixo = new QHBoxLayout;
  auto* gbSelecionada = new QGroupBox(QStringLiteral("Imagem Selecionada"), pagina);
  gbSelecionada->setObjectName(QStringLiteral("gbImagemSelecionada"));
  imgSelecionada = new QLabel(gbSelecionada);
  imgSelecionada->setObjectName(QStringLiteral("imgSelecionada"));
  imgSelecionada->setFixedSize(64, 64);
  (new QVBoxLayout(gbSelecionada))->addWidget(imgSelecionada);
  baixo->addWidget(gbSelecionada);
  mmInformacao = new QPlainTextEdit(pagina);
  mmInformacao->setObjectName(QStringLiteral("mmInformacao"));
  mmInformacao->setReadOnly(true);
  mmInformacao->setPlainText(InformacaoImagensProduto(pasta_imagens));
  baixo->addWidget(mmInformacao);
  v->addLayout(baixo);
  btAbrirPasta = new QPushButton(QStringLiteral("Abrir pasta de imagens"), pagina);
  btAbrirPasta->setObjectName(QStringLiteral("btAbrirPasta"));
  connect(btAbrirPasta, &QPushButton::clicked, this, Evento([this] { btAbrirPastaClick(); }));
  v->addWidget(btAbrirPasta);
  return pagina;
}

QWidget* TfrmDetalheProduto::CriaGrafico() {
  auto* pagina = new QWidget(pcProduto);
  auto* v = new QVBoxLayout(pagina);
  gbGrafico = new QGroupBox(QStringLiteral("Quantidade vendida por período"), pagina);
  gbGrafico->setObjectName(QStringLiteral("gbGrafico"));
  // The text lies behind the chart and shows when there is nothing to draw.
  auto* g = new QGridLayout(gbGrafico);
  lbSemDados = new QLabel(QStringLiteral("<Sem dados para exibir>"), gbGrafico);
  lbSemDados->setObjectName(QStringLiteral("lbSemDados"));
  lbSemDados->setAlignment(Qt::AlignCenter);
  g->addWidget(lbSemDados, 0, 0);
  auto* chart = new QChart;
  chart->legend()->hide();
  // The chart owns the series and the view owns the chart, so `srVendas` stays valid as long as
  // the page does; MostraGrafico refills this one series instead of making a new one.
  srVendas = new QPieSeries(chart);
  chart->addSeries(srVendas);
  chVendas = new QChartView(chart, gbGrafico);
  chVendas->setObjectName(QStringLiteral("chVendas"));
  chVendas->setRenderHint(QPainter::Antialiasing);
  // This is the same grid cell as the label, and the later widget is stacked on top. MostraGrafico
  // shows one of the two and hides the other.
  g->addWidget(chVendas, 0, 0);
  v->addWidget(gbGrafico);
  return pagina;
}

// The old slices go first, so a closed or empty query, or a record still being inserted, ends with
// no months and shows the label instead of the previous product's pie.
void TfrmDetalheProduto::MostraGrafico() {
  srVendas->clear();
  std::vector<TVendaMensal> meses;
  if (qrCadastro->Active() && !qrCadastro->IsEmpty() && qrCadastro->State() != TQueryCadastro::Estado::Inserindo)
    meses = VendasMensaisProduto(ConexaoPrincipal(), SessaoAtual.iEmp, IdProduto());
  for (const TVendaMensal& m : meses) {
    QPieSlice* fatia = srVendas->append(m.mesAno, m.quantidade);
    // This replaces the plain month given to append, so a slice reads as month, colon and
    // quantity. The legend is hidden and slice labels start invisible, hence the explicit
    // setLabelVisible.
    fatia->setLabel(m.mesAno + QStringLiteral(": ") + FormatoBR().FormataQuantidade(m.quantidade));
    fatia->setLabelVisible(true);
  }
  chVendas->setVisible(!meses.empty());
  lbSemDados->setVisible(meses.empty());
}

void TfrmDetalheProduto::MostraImagem() {
  // A picture removed from the folder leaves the stored path as it is.
  const QString arquivo = TField(Valor(QStringLiteral("arquivo_img"))).AsString();
  // With no path, or with a file that is gone, the label is cleared; otherwise the picture of the
  // record shown before would stay on screen.
  if (!arquivo.isEmpty() && QFileInfo::exists(arquivo))
    imgSelecionada->setPixmap(QPixmap(arquivo).scaled(64, 64, Qt::KeepAspectRatio));
  else
    imgSelecionada->clear();
}

void TfrmDetalheProduto::gdImagensClick(int i) {
  // Outside an edit a click changes neither the preview nor the record. The row is -1 when the
  // list has no current item.
  if (!Editando() || i < 0 || i >= imagens.size()) return;
  imgSelecionada->setPixmap(QPixmap(imagens[i]).scaled(64, 64, Qt::KeepAspectRatio));
  // The full path is put into the record being edited, next to the preview set by hand above.
  DefineValor(QStringLiteral("arquivo_img"), imagens[i]);
}

// The path goes through fromLocalFile because a plain string such as "C:/x" would be parsed as a
// URL with the scheme "c".
void TfrmDetalheProduto::btAbrirPastaClick() { QDesktopServices::openUrl(QUrl::fromLocalFile(pasta_imagens)); }
