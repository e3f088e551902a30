/*
 * Builds the sales ABC dialog and the grid filler that the payments dialog also uses. "Filtrar"
 * packs the period and the two radio choices into a TCargaABC, has regras load the rows and copies
 * them into the grid as formatted text. "Imprimir" passes no filters: it asks regras for a report,
 * so dates or options changed since the last "Filtrar" are not handed over. The loaded rows live
 * in regras, and the grid holds only text made from them.
 */
#include "uRelatorioABC.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "RelatorioPreview.h"
#include "uFormatoBR.h"
#include "uSessao.h"

namespace {

// Makes a titled row of radio buttons whose ids are their positions in itens, so the order of the
// texts decides what checkedId means to the caller. The group comes back through grupo and belongs
// to the box, which deletes it. Object names are the base name plus the id, such as
// rgTipoAnalise0.
QGroupBox* RadiosABC(QWidget* dono, const char* nome, const QString& titulo, const QStringList& itens,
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
  // Needs at least one entry in itens: with an empty list button(0) is null.
  grupo->button(0)->setChecked(true);
  return box;
}

// The grid follows this order, and campo has to match a field name of the loaded rows. Moving
// "Descrição" from position 1 also means changing the column width set in the constructor.
const TColunaABC kColunasVendasABC[] = {
    {"cod_ref", "Código", TFormato::Texto},
    {"descricao", "Descrição", TFormato::Texto},
    {"total_quantidade", "Quantidade", TFormato::Quantidade},
    {"total_valorvenda", "Total Venda", TFormato::Valor},
    {"total_custo", "Total Custo", TFormato::Valor},
    {"total_lucro", "Total Lucro", TFormato::Valor},
    {"percent", "% Total", TFormato::Numero},
    {"percent_cat", "% Categoria", TFormato::Numero},
};

}  // namespace

// Can be called again on the same grid, since it replaces headings and rows. The data pointer is
// used only during the call.
void MostraLinhasABC(QTableWidget& grade, const TDadosMemoria* dados, std::span<const TColunaABC> colunas) {
  // QTableWidget::clear removes the headings as well as the cells, so the titles are written again
  // on each call, after the column count that makes room for them.
  grade.clear();
  grade.setColumnCount(int(colunas.size()));
  QStringList titulos;
  for (const TColunaABC& c : colunas) titulos << QString::fromUtf8(c.titulo);
  grade.setHorizontalHeaderLabels(titulos);
  grade.setRowCount(dados ? dados->Linhas() : 0);
  // Without data the grid still keeps its headings, with no rows; the constructor relies on this
  // for its first display.
  if (!dados) return;
  for (int j = 0; j < int(colunas.size()); ++j) {
    const TColunaABC& c = colunas[size_t(j)];
    // The field is looked up once per column, outside the row loop, because its position is the
    // same for all rows.
    const int coluna = dados->Coluna(QString::fromLatin1(c.campo));
    for (int i = 0; i < dados->Linhas(); ++i) {
      const QVariant v = dados->Valor(i, coluna);
      QString texto;
      switch (c.formato) {
        case TFormato::Valor: texto = FormatoBR().FormataValor(v.toDouble()); break;
        case TFormato::Quantidade: texto = FormatoBR().FormataQuantidade(v.toDouble()); break;
        case TFormato::Numero: texto = FormatoBR().FormataNumero(v.toDouble(), 2); break;
        default: texto = v.toString(); break;
      }
      auto* item = new QTableWidgetItem(texto);
      // Formatted figures go to the right so that their decimals line up; text keeps the default
      // alignment.
      if (c.formato != TFormato::Texto) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The grid takes ownership of the item. Row i stays where it is put only because sorting is
      // not enabled; with sorting on, setItem could move rows while they are being filled.
      grade.setItem(i, j, item);
    }
  }
}

// The connection and company are handed to regras here, once, and the handlers do not read the
// session again.
TfrmRelatorioABC::TfrmRelatorioABC(QWidget* owner) : QDialog(owner), regras(ConexaoPrincipal(), SessaoAtual.iEmp) {
  setObjectName(QStringLiteral("frmRelatorioABC"));
  setWindowTitle(QStringLiteral("Relatório Curva ABC"));
  auto* g = new QGridLayout(this);
  const auto data = [this](const char* nome) {
    auto* d = new QDateEdit(this);
    d->setObjectName(QString::fromLatin1(nome));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
  };
  dtpDataInicial = data("dtpDataInicial");
  dtpDataFinal = data("dtpDataFinal");
  auto* periodo = new QHBoxLayout;
  periodo->addWidget(new QLabel(QStringLiteral("Período"), this));
  periodo->addWidget(dtpDataInicial);
  periodo->addWidget(new QLabel(QStringLiteral("a"), this));
  periodo->addWidget(dtpDataFinal);
  periodo->addStretch();
  g->addLayout(periodo, 0, 0, 1, 2);
  rgTipoAnalise = RadiosABC(this, "rgTipoAnalise", QStringLiteral("Tipo de análise"),
                            {QStringLiteral("Quantidade"), QStringLiteral("Lucro"), QStringLiteral("Valor de venda")},
                            rgTipoAnaliseItens);
  rgTipoGrupo = RadiosABC(this, "rgTipoGrupo", QStringLiteral("Agrupar por"),
                          {QStringLiteral("Produto"), QStringLiteral("Categoria")}, rgTipoGrupoItens);
  g->addWidget(rgTipoAnalise, 1, 0);
  g->addWidget(rgTipoGrupo, 1, 1);

  dbgDados = new QTableWidget(this);
  dbgDados->setObjectName(QStringLiteral("dbgDados"));
  dbgDados->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbgDados->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgDados->verticalHeader()->hide();
  dbgDados->horizontalHeader()->setStretchLastSection(true);
  // Creates the columns before any search, so that the width set next has a column 1 to apply to.
  // Later fills keep the same column count and therefore that width.
  MostraLinhasABC(*dbgDados, nullptr, kColunasVendasABC);
  dbgDados->setColumnWidth(1, 260);
  g->addWidget(dbgDados, 2, 0, 1, 2);

  auto* botoes = new QHBoxLayout;
  btPesquisar = new QPushButton(QStringLiteral("Filtrar"), this);
  btPesquisar->setObjectName(QStringLiteral("btPesquisar"));
  btImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
  btImprimir->setObjectName(QStringLiteral("btImprimir"));
  btCancelar = new QPushButton(QStringLiteral("Sair"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  botoes->addStretch();
  for (QPushButton* b : {btPesquisar, btImprimir, btCancelar}) {
    // Buttons in a QDialog are auto-default, so without this Enter in a date field would press one
    // of them.
    b->setAutoDefault(false);
    botoes->addWidget(b);
  }
  g->addLayout(botoes, 3, 0, 1, 2);
  resize(980, 600);

  const QDate hoje = QDate::currentDate();
  // The period starts as the current month so far: opened on the 17th, it runs from the 1st to the
  // 17th.
  dtpDataInicial->setDate(QDate(hoje.year(), hoje.month(), 1));
  dtpDataFinal->setDate(hoje);

  connect(btPesquisar, &QPushButton::clicked, this, Evento([this] { btPesquisarClick(); }));
  connect(btImprimir, &QPushButton::clicked, this, Evento([this] { btImprimirClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
}

TfrmRelatorioABC::~TfrmRelatorioABC() = default;

void TfrmRelatorioABC::btPesquisarClick() {
  TCargaABC carga;
  carga.inicio = dtpDataInicial->date();
  carga.fim = dtpDataFinal->date();
  // checkedId is -1 when nothing is checked, and max turns that into 0, the first option. The cast
  // relies on TAnaliseABC having the values 0, 1 and 2 in the order of the radio texts.
  carga.analise = static_cast<TAnaliseABC>(std::max(rgTipoAnaliseItens->checkedId(), 0));
  carga.grupo = rgTipoGrupoItens->checkedId() == 1 ? TGrupoABC::Categoria : TGrupoABC::Produto;
  regras.CarregaVendas(carga);
  MostraLinhasABC(*dbgDados, regras.Linhas().get(), kColunasVendasABC);
}

void TfrmRelatorioABC::btImprimirClick() {
  // An empty optional means there is nothing to print, and the user gets a notice instead of a
  // blank preview. The report is a local declared before the preview window, so it outlives it.
  const std::optional<TRelatorio> r = regras.RelatorioVendas();
  if (!r) {
    MostraAviso(QString::fromUtf8(kSemDadosABC));
    return;
  }
  TfrmPreviewRelatorio previa(*r, this);
  ExecutaModal(previa);
}

void TfrmRelatorioABC::btCancelarClick() { reject(); }
