/*
 * Shows query results as a pie chart, with the filters at the side, and prints the chart shown.
 * Choosing a chart only swaps the filter panels; btAbrirRegistroClick reads the fields into
 * regras.filtros, checks them, asks regras for the slices and hands them to Desenha. The
 * month-range chart uses DBChart2 and the others DBChart1, at most one of them visible, and that
 * visibility tells the printing which one to take. Legend texts are rebuilt by AplicaLegenda from
 * the slices in place, without a new query.
 */
#include "uGraficoVendas.h"

#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGraphicsLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "RelatorioPreview.h"
#include "uSessao.h"

namespace {

// Makes a row of radio buttons whose group ids are their positions in itens, which the code
// reading checkedId relies on: reordering the texts changes what a filter means. The first one
// starts checked, so itens must not be empty. The group belongs to the box; grupo only hands it
// back.
QGroupBox* RadiosGrafico(QWidget* dono, const char* nome, const QString& titulo, const QStringList& itens,
                  QButtonGroup*& grupo) {
  auto* box = new QGroupBox(titulo, dono);
  box->setObjectName(QString::fromLatin1(nome));
  auto* l = new QHBoxLayout(box);
  grupo = new QButtonGroup(box);
  for (int i = 0; i < itens.size(); ++i) {
    auto* rb = new QRadioButton(itens[i], box);
    rb->setObjectName(QString::fromLatin1(nome) + QString::number(i));
    grupo->addButton(rb, i);
    l->addWidget(rb);
  }
  grupo->button(0)->setChecked(true);
  return box;
}

QString NomeMesGrafico(int mes) {
  static const char* const nomes[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                      "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
  // mes runs from 1 to 12 and is not checked: 3 reads nomes[2], Março.
  return QString::fromUtf8(nomes[mes - 1]);
}

QChartView* ViewGrafico(QWidget* dono, const char* nome) {
  auto* chart = new QChart;
  chart->setAnimationOptions(QChart::NoAnimation);
  chart->legend()->setAlignment(Qt::AlignRight);
  // The one series of the chart is added here and later only emptied and refilled, so SerieGrafico
  // can take the first series and cast it to a pie.
  chart->addSeries(new QPieSeries(chart));
  auto* view = new QChartView(chart, dono);
  view->setObjectName(QString::fromLatin1(nome));
  view->setRenderHint(QPainter::Antialiasing);
  view->setMinimumSize(640, 400);
  view->hide();
  return view;
}

QPieSeries* SerieGrafico(QChartView* v) { return static_cast<QPieSeries*>(v->chart()->series().value(0)); }

// The slice's value as the query gave it (a pie takes sizes, so a negative month
// is drawn by its size and keeps its sign here and in the legend).
constexpr char kValorFatia[] = "valor";

}  // namespace

TfrmGraficoVendas::TfrmGraficoVendas(QWidget* owner, int i_grafico)
    : QDialog(owner), regras(ConexaoPrincipal(), SessaoAtual.iEmp) {
  setObjectName(QStringLiteral("frmGraficoVendas"));
  setWindowTitle(QStringLiteral("Gráficos"));
  auto* principal = new QHBoxLayout(this);
  auto* lateral = new QVBoxLayout;
  principal->addLayout(lateral);

  cbRelatorio = new QComboBox(this);
  cbRelatorio->setObjectName(QStringLiteral("cbRelatorio"));
  cbRelatorio->addItems(TRegrasGraficoVendas::Graficos());
  lateral->addWidget(cbRelatorio);

  pnDatas = new QWidget(this);
  pnDatas->setObjectName(QStringLiteral("pnDatas"));
  auto* datas = new QGridLayout(pnDatas);
  datas->setContentsMargins(0, 0, 0, 0);
  const auto data = [this](const char* nome) {
    auto* d = new QDateEdit(pnDatas);
    d->setObjectName(QString::fromLatin1(nome));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
  };
  dtpDataInicial = data("dtpDataInicial");
  dtpDataFinal = data("dtpDataFinal");
  datas->addWidget(new QLabel(QStringLiteral("Início"), pnDatas), 0, 0);
  datas->addWidget(dtpDataInicial, 0, 1);
  datas->addWidget(new QLabel(QStringLiteral("Fim"), pnDatas), 1, 0);
  datas->addWidget(dtpDataFinal, 1, 1);
  lateral->addWidget(pnDatas);

  gbPeriodo = new QGroupBox(QStringLiteral("Período"), this);
  gbPeriodo->setObjectName(QStringLiteral("gbPeriodo"));
  auto* periodo = new QGridLayout(gbPeriodo);
  const auto mes = [this](const char* nome) {
    auto* c = new QComboBox(gbPeriodo);
    c->setObjectName(QString::fromLatin1(nome));
    for (int m = 1; m <= 12; ++m) c->addItem(NomeMesGrafico(m), m);
    return c;
  };
  const auto ano = [this](const char* nome) {
    auto* c = new QComboBox(gbPeriodo);
    c->setObjectName(QString::fromLatin1(nome));
    c->setEditable(true);
    // The list ends at next year, so in 2025 it offers 2017 to 2026; another year can be typed,
    // which is why the filter takes the text.
    for (int a = 2017; a <= QDate::currentDate().year() + 1; ++a) c->addItem(QString::number(a));
    return c;
  };
  cbMesInicial = mes("cbMesInicial");
  cbAnoInicial = ano("cbAnoInicial");
  cbMesFinal = mes("cbMesFinal");
  cbAnoFinal = ano("cbAnoFinal");
  periodo->addWidget(new QLabel(QStringLiteral("De"), gbPeriodo), 0, 0);
  periodo->addWidget(cbMesInicial, 0, 1);
  periodo->addWidget(cbAnoInicial, 0, 2);
  periodo->addWidget(new QLabel(QStringLiteral("Até"), gbPeriodo), 1, 0);
  periodo->addWidget(cbMesFinal, 1, 1);
  periodo->addWidget(cbAnoFinal, 1, 2);
  lateral->addWidget(gbPeriodo);

  rgFiltro = RadiosGrafico(this, "rgFiltro", QStringLiteral("Filtrar por"),
                    {QStringLiteral("Todos"), QStringLiteral("Mesa"), QStringLiteral("Delivery"),
                     QStringLiteral("Balcão"), QStringLiteral("Comanda"), QStringLiteral("PDV")},
                    rgFiltroItens);
  // Six choices side by side would widen the side panel: two rows of three.
  if (auto* l = rgFiltro->layout()) {
    // A widget takes no second layout while it has one, so the row goes first. Deleting a layout
    // leaves its buttons alive, as they belong to the box. Button 4, Comanda, lands in row 4 / 3 =
    // 1, column 4 % 3 = 1.
    delete l;
    auto* g = new QGridLayout(rgFiltro);
    for (int i = 0; i < 6; ++i) g->addWidget(rgFiltroItens->button(i), i / 3, i % 3);
  }
  lateral->addWidget(rgFiltro);
  rgFiltroTipo = RadiosGrafico(this, "rgFiltroTipo", QStringLiteral("Analisar por"),
                        {QStringLiteral("Quantidade"), QStringLiteral("Valor")}, rgFiltroTipoItens);
  lateral->addWidget(rgFiltroTipo);

  auto* registros = new QHBoxLayout;
  registros->addWidget(new QLabel(QStringLiteral("Número de registros"), this));
  edNroRec = new QLineEdit(QStringLiteral("20"), this);
  edNroRec->setObjectName(QStringLiteral("edNroRec"));
  edNroRec->setMaximumWidth(60);
  edNroRec->setAlignment(Qt::AlignRight);
  btNroRecMais = new QToolButton(this);
  btNroRecMais->setObjectName(QStringLiteral("btNroRecMais"));
  btNroRecMais->setArrowType(Qt::UpArrow);
  btNroRecMenos = new QToolButton(this);
  btNroRecMenos->setObjectName(QStringLiteral("btNroRecMenos"));
  btNroRecMenos->setArrowType(Qt::DownArrow);
  registros->addWidget(edNroRec);
  registros->addWidget(btNroRecMais);
  registros->addWidget(btNroRecMenos);
  registros->addStretch();
  lateral->addLayout(registros);

  ckMostraLegenda = new QCheckBox(QStringLiteral("Mostrar legenda"), this);
  ckMostraLegenda->setObjectName(QStringLiteral("ckMostraLegenda"));
  ckMostraLegenda->setChecked(true);
  lateral->addWidget(ckMostraLegenda);
  rgFiltroGraficoTipoValor = RadiosGrafico(this, "rgFiltroGraficoTipoValor", QStringLiteral("Opções de gráfico"),
                                    {QStringLiteral("Porcentagem"), QStringLiteral("Valor")},
                                    rgFiltroGraficoTipoValorItens);
  lateral->addWidget(rgFiltroGraficoTipoValor);
  lateral->addStretch();

  btAbrirRegistro = new QPushButton(QStringLiteral("Abrir"), this);
  btAbrirRegistro->setObjectName(QStringLiteral("btAbrirRegistro"));
  btImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
  btImprimir->setObjectName(QStringLiteral("btImprimir"));
  btCancelar = new QPushButton(QStringLiteral("Sair"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  for (QPushButton* b : {btAbrirRegistro, btImprimir, btCancelar}) {
    b->setAutoDefault(false);
    lateral->addWidget(b);
  }

  auto* graficos = new QVBoxLayout;
  DBChart1 = ViewGrafico(this, "DBChart1");
  DBChart2 = ViewGrafico(this, "DBChart2");
  graficos->addWidget(DBChart1);
  graficos->addWidget(DBChart2);
  principal->addLayout(graficos, 1);
  // Room for the pie and a legend of long product names.
  resize(1240, 660);

  connect(cbRelatorio, &QComboBox::currentIndexChanged, this, Evento([this] { cbRelatorioChange(); }));
  connect(btAbrirRegistro, &QPushButton::clicked, this, Evento([this] { btAbrirRegistroClick(); }));
  connect(btImprimir, &QPushButton::clicked, this, Evento([this] { btImprimirClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
  connect(btNroRecMais, &QToolButton::clicked, this, Evento([this] { MudaNroRec(1); }));
  connect(btNroRecMenos, &QToolButton::clicked, this, Evento([this] { MudaNroRec(-1); }));
  connect(ckMostraLegenda, &QCheckBox::toggled, this, Evento([this] { AplicaLegenda(); }));
  connect(rgFiltroGraficoTipoValorItens, &QButtonGroup::idClicked, this, Evento([this] { AplicaLegenda(); }));

  {
    // Blocked so that the choice does not run cbRelatorioChange before FormCreate has set the
    // period; it is called by hand below, which also covers index 0, where no change would be
    // signalled.
    const QSignalBlocker b(cbRelatorio);
    cbRelatorio->setCurrentIndex(i_grafico);
  }
  FormCreate();
  cbRelatorioChange();
}

TfrmGraficoVendas::~TfrmGraficoVendas() = default;

// Runs FormShow on the first show only, so a later show keeps the dates and the chart. The mark is
// set before the call, so a show event arriving during it does not start it again.
void TfrmGraficoVendas::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!property("mostrado").toBool()) {
    setProperty("mostrado", true);
    ExecutaEvento([this] { FormShow(); });
  }
}

void TfrmGraficoVendas::FormCreate() {
  const QDate hoje = QDate::currentDate();
  cbMesInicial->setCurrentIndex(0);
  cbAnoInicial->setCurrentText(QString::number(hoje.year()));
  cbMesFinal->setCurrentIndex(hoje.month() - 1);
  cbAnoFinal->setCurrentText(QString::number(hoje.year()));
}

// The dates must be set before btAbrirRegistroClick, which reads them: on 15 May the first chart
// covers 1 to 15 May.
void TfrmGraficoVendas::FormShow() {
  const QDate hoje = QDate::currentDate();
  dtpDataInicial->setDate(QDate(hoje.year(), hoje.month(), 1));
  dtpDataFinal->setDate(hoje);
  cbRelatorioChange();
  btAbrirRegistroClick();
}

// Shows the month range for one chart and the dates and choices for the others. It does not
// redraw: the chart on view stays until Abrir is pressed.
void TfrmGraficoVendas::cbRelatorioChange() {
  const int g = cbRelatorio->currentIndex();
  const bool mensal = g == grFinanceiroAcumulado;
  pnDatas->setVisible(!mensal);
  rgFiltro->setVisible(!mensal);
  rgFiltroTipo->setVisible(!mensal);
  gbPeriodo->setVisible(mensal);
  rgFiltroTipo->setEnabled(!TRegrasGraficoVendas::SoPorValor(g));
  // Charts that exist only by value get Valor checked and the choice locked, so LeFiltros gives
  // por_valor true for them. The check stays when another chart unlocks the choice.
  if (TRegrasGraficoVendas::SoPorValor(g)) rgFiltroTipoItens->button(1)->setChecked(true);
}

TFiltrosGrafico TfrmGraficoVendas::LeFiltros() const {
  TFiltrosGrafico f;
  f.grafico = cbRelatorio->currentIndex();
  f.inicio = dtpDataInicial->date();
  f.fim = dtpDataFinal->date();
  f.tipo_venda = std::max(rgFiltroItens->checkedId(), 0);
  f.por_valor = rgFiltroTipoItens->checkedId() == 1;
  f.limite = TRegrasGraficoVendas::NumeroRegistros(edNroRec->text()).value_or(0);
  f.mes_inicial = cbMesInicial->currentIndex() >= 0 ? cbMesInicial->currentData().toInt() : 0;
  f.mes_final = cbMesFinal->currentIndex() >= 0 ? cbMesFinal->currentData().toInt() : 0;
  f.ano_inicial = cbAnoInicial->currentText();
  f.ano_final = cbAnoFinal->currentText();
  return f;
}

void TfrmGraficoVendas::MudaNroRec(int passo) {
  // Text that is not a valid number counts as 0 going up and 2 going down, so either button gives
  // 1. From 20 the steps give 21 or 19, and the clamp holds at 1 and kMaximoRegistros.
  const int n = TRegrasGraficoVendas::NumeroRegistros(edNroRec->text()).value_or(passo > 0 ? 0 : 2);
  edNroRec->setText(QString::number(std::clamp(n + passo, 1, kMaximoRegistros)));
}

void TfrmGraficoVendas::btAbrirRegistroClick() {
  // Hidden before the checks: after a refusal no chart of older filters is left on view, and
  // btImprimirClick finds nothing to print.
  DBChart1->hide();
  DBChart2->hide();
  regras.filtros = LeFiltros();
  const bool mensal = regras.filtros.grafico == grFinanceiroAcumulado;
  if (mensal) {
    const QString recusa = regras.VerificaPeriodo();
    if (!recusa.isEmpty()) {
      MostraAviso(recusa);
      return;
    }
  } else if (regras.filtros.limite == 0) {
    MostraAviso(QString::fromUtf8(kNroRecInvalido));
    edNroRec->setFocus();
    return;
  }
  const std::vector<TFatiaGrafico> fatias = regras.Fatias();
  QChartView* grafico = mensal ? DBChart2 : DBChart1;
  // Drawn even when there are no slices, as that empties the pie of the previous run.
  Desenha(grafico, fatias);
  if (fatias.empty()) {
    MostraAviso(QString::fromUtf8(kSemDadosGrafico));
    // Chart 5 stops; the empty pie of the others is still shown.
    if (mensal) return;
  }
  grafico->show();
}

// Replaces the slices of the one series, which owns and deletes the old ones. A value of -150
// becomes a slice of size 150, with -150 kept in the property for the legend. AplicaLegenda has to
// come last, since the legend markers it labels exist only once the slices are in the series.
void TfrmGraficoVendas::Desenha(QChartView* grafico, const std::vector<TFatiaGrafico>& fatias) {
  QPieSeries* serie = SerieGrafico(grafico);
  serie->clear();
  for (const TFatiaGrafico& f : fatias) {
    auto* fatia = new QPieSlice(f.descricao, std::abs(f.valor));
    fatia->setProperty(kValorFatia, f.valor);
    serie->append(fatia);
  }
  serie->setLabelsPosition(QPieSlice::LabelOutside);
  grafico->chart()->setTitle(cbRelatorio->currentText());
  AplicaLegenda();
}

// Works on both charts, shown or not, from the values kept in the slices. percentage() is a share
// between 0 and 1, hence the 100: sizes 30 and 90 give 0.25 and 25 for the first. The shares come
// from absolute sizes, so a negative value also counts as a positive share.
void TfrmGraficoVendas::AplicaLegenda() {
  const bool porcentagem = rgFiltroGraficoTipoValorItens->checkedId() != 1;
  for (QChartView* grafico : {DBChart1, DBChart2}) {
    QChart* chart = grafico->chart();
    chart->legend()->setVisible(ckMostraLegenda->isChecked());
    QPieSeries* serie = SerieGrafico(grafico);
    // The legend names every slice; without it the slices carry their names,
    // which beside a legend would be cut short for room.
    serie->setLabelsVisible(!ckMostraLegenda->isChecked());
    const QList<QPieSlice*> fatias = serie->slices();
    const QList<QLegendMarker*> marcas = chart->legend()->markers(serie);
    for (int i = 0; i < fatias.size() && i < marcas.size(); ++i) {
      const QPieSlice* f = fatias[i];
      const QString valor = porcentagem ? TRegrasGraficoVendas::TextoPorcentagem(f->percentage() * 100)
                                        : regras.TextoValor(f->property(kValorFatia).toDouble());
      marcas[i]->setLabel(f->label() + QStringLiteral(" - ") + valor);
    }
    // A marker's new text is only laid out with the legend.
    chart->legend()->layout()->invalidate();
    chart->legend()->update();
  }
}

// isHidden tells whether the view itself was hidden, so the answer does not depend on the window
// being on screen. Null when both are hidden, as after a refused filter.
QPieSeries* TfrmGraficoVendas::SerieExibida() const {
  if (!DBChart1->isHidden()) return SerieGrafico(DBChart1);
  if (!DBChart2->isHidden()) return SerieGrafico(DBChart2);
  return nullptr;
}

void TfrmGraficoVendas::btImprimirClick() {
  QPieSeries* serie = SerieExibida();
  if (!serie || serie->count() == 0) return;
  QChartView* grafico = !DBChart1->isHidden() ? DBChart1 : DBChart2;
  // Drawn at twice the size of the screen for the page's resolution, in the
  // shape of the page's picture box.
  const QSize tamanho(1662, 1008);
  QImage imagem(tamanho, QImage::Format_ARGB32);
  imagem.fill(Qt::white);
  {
    // The page prints the chart's name above the picture: the picture goes
    // without its own title.
    const QSizeF antes = grafico->chart()->size();
    const QString titulo = grafico->chart()->title();
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    grafico->chart()->setTitle(QString());
    // Half of 1662 by 1008 is 831 by 504: the chart is laid out at that size and the render
    // doubles it, text and lines included. The bounding rectangle is read after the resize. Size
    // and title are put back afterwards, as this is the very chart on view.
    grafico->chart()->resize(QSizeF(tamanho) / 2);
    grafico->scene()->render(&p, QRectF(imagem.rect()), grafico->chart()->sceneBoundingRect());
    grafico->chart()->resize(antes);
    grafico->chart()->setTitle(titulo);
  }
  // The block above has ended the painter, which must let go of the image before it is passed on.
  TfrmPreviewRelatorio previa(regras.Relatorio(imagem, cbRelatorio->currentText()), this);
  ExecutaModal(previa);
}

void TfrmGraficoVendas::btCancelarClick() { reject(); }
