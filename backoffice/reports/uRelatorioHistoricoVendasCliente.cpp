/*
 * Builds a dialog that lists, counts and prints a customer's sales. The controls are read into
 * regras.filtros, regras turns those filters into SQL, and the rows come back into vendas_, which
 * feeds both the grid and the printed report. A search opens the sales first and then the totals,
 * so vendas_, qrTotais and regras.filtros describe the same search. Printing runs the search again
 * before it uses them, and fetches the sale lines unless the report is the sum per customer.
 */
#include "uRelatorioHistoricoVendasCliente.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uBuscaClienteRelatorio.h"
#include "uConexaoPrincipal.h"
#include "uFormatoBR.h"
#include "uModeloTabela.h"
#include "uSessao.h"

namespace {

// Each button's id is its position in itens, which is what LeFiltros later reads through
// checkedId. The group comes back through grupo and belongs to the box, so it dies with it. itens
// must hold at least one text, because button(0) is used without a test.
QGroupBox* RadiosHistorico(QWidget* dono, const char* nome, const QString& titulo, const QStringList& itens,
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

// The grid's columns: the query's column, the head and whether "Somatória de
// vendas" hides it.
struct TColunaGrade {
  // Looked up by name in the result, so the order of the columns in the SELECT does not matter.
  const char* campo;
  const char* titulo;
  // True for the columns that describe a single sale, which have no meaning once the sales are
  // summed per customer.
  bool soDasVendas;
};
// The position here is also the column number in modelo_ and gdVendas. Adding a line is enough to
// get a new column, as the loops take their size from this table.
const TColunaGrade kGrade[] = {
    {"numero", "Nro. Venda", true},  {"cliente", "Cliente", false},   {"telefone1", "Telefone 1", false},
    {"telefone2", "Telefone 2", false}, {"usuario", "Usuário", true}, {"tipo", "Tipo", true},
    {"data", "Data", true},          {"total_venda", "Total", false}, {"acrescimo", "Acréscimo", false},
    {"desconto", "Desconto", false},
};

}  // namespace

// The rules receive the connection and the session's company here, once, so the dialog keeps the
// company it was opened with.
TfrmRelatorioHistoricoVendasCliente::TfrmRelatorioHistoricoVendasCliente(QWidget* owner)
    : QDialog(owner), regras(ConexaoPrincipal(), SessaoAtual.iEmp) {
  setObjectName(QStringLiteral("frmRelatorioHistoricoVendasCliente"));
  setWindowTitle(QStringLiteral("Histórico  de Vendas"));
  auto* g = new QGridLayout(this);

  rgFiltroVenda = RadiosHistorico(this, "rgFiltroVenda", QStringLiteral("Tipo de venda"),
                                  {QStringLiteral("Todos"), QStringLiteral("Mesa"), QStringLiteral("Delivery"),
                                   QStringLiteral("Balcão"), QStringLiteral("Comanda"), QStringLiteral("PDV")},
                                  rgFiltroVendaItens);
  g->addWidget(rgFiltroVenda, 0, 0, 1, 6);
  rgFiltroSituacao = RadiosHistorico(this, "rgFiltroSituacao", QStringLiteral("Situação"),
                                     {QStringLiteral("Todas"), QStringLiteral("Em aberto"), QStringLiteral("Encerradas")},
                                     rgFiltroSituacaoItens);
  g->addWidget(rgFiltroSituacao, 1, 0, 1, 6);

  const auto data = [this](const char* nome) {
    auto* d = new QDateEdit(this);
    d->setObjectName(QString::fromLatin1(nome));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
  };
  dtpDataInicial = data("dtpDataInicial");
  dtpDataFinal = data("dtpDataFinal");
  const auto botao = [this](const char* nome, const QString& texto) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(QString::fromLatin1(nome));
    // Without this, a button in a QDialog can become the default one and be pressed by Enter,
    // which in this dialog moves the focus instead.
    b->setAutoDefault(false);
    return b;
  };
  btHoje = botao("btHoje", QStringLiteral("Hoje"));
  btOntem = botao("btOntem", QStringLiteral("Ontem"));
  btMesAtual = botao("btMesAtual", QStringLiteral("Mês atual"));
  btMesAnterior = botao("btMesAnterior", QStringLiteral("Mês anterior"));
  g->addWidget(new QLabel(QStringLiteral("Período"), this), 2, 0);
  g->addWidget(dtpDataInicial, 2, 1);
  g->addWidget(dtpDataFinal, 2, 2);
  auto* rapidos = new QHBoxLayout;
  for (QPushButton* b : {btHoje, btOntem, btMesAtual, btMesAnterior}) rapidos->addWidget(b);
  g->addLayout(rapidos, 2, 3, 1, 3);

  edCodCliente = new QLineEdit(this);
  edCodCliente->setObjectName(QStringLiteral("edCodCliente"));
  edCodCliente->setMaximumWidth(90);
  btBuscaCliente = botao("btBuscaCliente", QStringLiteral("..."));
  btBuscaCliente->setMaximumWidth(30);
  lbCliente = new QLabel(this);
  lbCliente->setObjectName(QStringLiteral("lbCliente"));
  g->addWidget(new QLabel(QStringLiteral("Cliente"), this), 3, 0);
  g->addWidget(edCodCliente, 3, 1);
  g->addWidget(btBuscaCliente, 3, 2);
  g->addWidget(lbCliente, 3, 3, 1, 3);

  cbRelatorio = new QComboBox(this);
  cbRelatorio->setObjectName(QStringLiteral("cbRelatorio"));
  // The order must follow THistoricoVendas, because LeFiltros casts the selected index straight to
  // that type.
  cbRelatorio->addItems({QStringLiteral("Resumido"), QStringLiteral("Detalhado"), QStringLiteral("Somatória de vendas")});
  g->addWidget(new QLabel(QStringLiteral("Relatório"), this), 4, 0);
  g->addWidget(cbRelatorio, 4, 1, 1, 2);
  btPesquisar = botao("btPesquisar", QStringLiteral("Filtrar"));
  g->addWidget(btPesquisar, 4, 5);

  gdVendas = new QTableView(this);
  gdVendas->setObjectName(QStringLiteral("gdVendas"));
  gdVendas->setEditTriggers(QAbstractItemView::NoEditTriggers);
  gdVendas->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Starts with no rows but all the columns, so the headings show before the first search.
  modelo_ = new QStandardItemModel(0, static_cast<int>(std::size(kGrade)), this);
  for (int c = 0; c < static_cast<int>(std::size(kGrade)); ++c)
    modelo_->setHeaderData(c, Qt::Horizontal, QString::fromUtf8(kGrade[c].titulo));
  gdVendas->setModel(modelo_);
  gdVendas->horizontalHeader()->setStretchLastSection(true);
  gdVendas->setMinimumSize(760, 260);
  g->addWidget(gdVendas, 5, 0, 1, 6);

  lnNroVendas = new QLabel(this);
  lnNroVendas->setObjectName(QStringLiteral("lnNroVendas"));
  btConfirma = botao("btConfirma", QStringLiteral("Imprimir"));
  btCancelar = botao("btCancelar", QStringLiteral("Sair"));
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(lnNroVendas);
  botoes->addStretch();
  botoes->addWidget(btConfirma);
  botoes->addWidget(btCancelar);
  g->addLayout(botoes, 6, 0, 1, 6);

  connect(btHoje, &QPushButton::clicked, this, Evento([this] { Periodo(TPeriodoRapido::Hoje); }));
  connect(btOntem, &QPushButton::clicked, this, Evento([this] { Periodo(TPeriodoRapido::Ontem); }));
  connect(btMesAtual, &QPushButton::clicked, this, Evento([this] { Periodo(TPeriodoRapido::MesAtual); }));
  connect(btMesAnterior, &QPushButton::clicked, this, Evento([this] { Periodo(TPeriodoRapido::MesAnterior); }));
  // editingFinished comes on Enter as well as when the field loses the focus, so a typed code is
  // handled before another control is used.
  connect(edCodCliente, &QLineEdit::editingFinished, this, Evento([this] { edCodClienteExit(); }));
  connect(btBuscaCliente, &QPushButton::clicked, this, Evento([this] { acBuscaClienteExecute(); }));
  connect(btPesquisar, &QPushButton::clicked, this, Evento([this] { btPesquisarClick(); }));
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);

  // Create: no sales, the conditions on line 1, no customer, "Resumido".
  regras.i_where = 1;
  cod_cliente = 0;
  cbRelatorio->setCurrentIndex(0);
  // The dates are set here too, so the period is already valid if the filters are read before the
  // dialog is shown.
  FormShow();
}

TfrmRelatorioHistoricoVendasCliente::~TfrmRelatorioHistoricoVendasCliente() = default;

// Qt sends a show event each time the dialog becomes visible again. The "mostrado" property limits
// FormShow to the first one, otherwise a period chosen by the user would go back to the current
// month.
void TfrmRelatorioHistoricoVendasCliente::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!property("mostrado").toBool()) {
    setProperty("mostrado", true);
    ExecutaEvento([this] { FormShow(); });
  }
}

// Enter on either keyboard block ends here and does not reach QDialog, which would look for a
// default button to press. Other keys, Esc among them, keep their usual effect.
void TfrmRelatorioHistoricoVendasCliente::keyPressEvent(QKeyEvent* e) {
  // Enter moves on to the next control, as the cashiers type the filters.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

// The period runs from the first day of the current month to today: opened on 17 March, it shows 1
// March to 17 March.
void TfrmRelatorioHistoricoVendasCliente::FormShow() {
  const QDate hoje = QDate::currentDate();
  dtpDataInicial->setDate(QDate(hoje.year(), hoje.month(), 1));
  dtpDataFinal->setDate(hoje);
}

// Only the two date fields change. The grid keeps the rows of the last search until "Filtrar" or
// "Imprimir" is pressed.
void TfrmRelatorioHistoricoVendasCliente::Periodo(TPeriodoRapido periodo) {
  const auto [inicio, fim] = PeriodoRapido(periodo, QDate::currentDate());
  dtpDataInicial->setDate(inicio);
  dtpDataFinal->setDate(fim);
}

// The customer filter is cod_cliente, not the text of the field, so the typed code has to pass
// through here before it counts in a search.
void TfrmRelatorioHistoricoVendasCliente::edCodClienteExit() {
  ClienteDoCampo(cod_cliente, edCodCliente, lbCliente, regras.Empresa());
}

void TfrmRelatorioHistoricoVendasCliente::acBuscaClienteExecute() {
  BuscaClienteDoCampo(this, cod_cliente, edCodCliente, lbCliente, regras.Empresa());
}

// Takes a snapshot of the controls. checkedId and currentIndex give -1 when nothing is selected,
// and std::max turns that into 0, the first choice. With "Delivery" checked, tipo_venda is 2, its
// position in the list of radios.
TFiltrosHistorico TfrmRelatorioHistoricoVendasCliente::LeFiltros() const {
  TFiltrosHistorico f;
  f.inicio = dtpDataInicial->date();
  f.fim = dtpDataFinal->date();
  f.tipo_venda = std::max(rgFiltroVendaItens->checkedId(), 0);
  f.situacao = static_cast<TSituacaoHistorico>(std::max(rgFiltroSituacaoItens->checkedId(), 0));
  f.cod_cliente = cod_cliente;
  f.relatorio = static_cast<THistoricoVendas>(std::max(cbRelatorio->currentIndex(), 0));
  return f;
}

// The filters go into regras first, because the Monta methods for the sales and the totals take no
// arguments and work from what regras holds.
void TfrmRelatorioHistoricoVendasCliente::btPesquisarClick() {
  regras.filtros = LeFiltros();
  qrVenda = regras.Abre(regras.MontaSqlVendas());
  QSqlQuery resultado = qrVenda->TomaResultado();
  // Kept in a member because the count in qrVendaAfterOpen and the report in btConfirmaClick use
  // the same rows as the grid.
  vendas_ = DadosDaConsulta(resultado);

  const bool somatoria = regras.filtros.relatorio == THistoricoVendas::Somatoria;
  // Going through zero rows throws away the old items. Setting only the new count would leave old
  // texts in a column that the loop below skips.
  modelo_->setRowCount(0);
  modelo_->setRowCount(vendas_->Linhas());
  for (int c = 0; c < static_cast<int>(std::size(kGrade)); ++c) {
    // Set on every search in both directions, so the hidden columns come back when the user leaves
    // "Somatória de vendas".
    gdVendas->setColumnHidden(c, somatoria && kGrade[c].soDasVendas);
    const int coluna = vendas_->Coluna(QString::fromLatin1(kGrade[c].campo));
    // The query has no such column, so its cells stay empty.
    if (coluna < 0) continue;
    for (int l = 0; l < vendas_->Linhas(); ++l) {
      const QVariant v = vendas_->Valor(l, coluna);
      QString texto;
      // Null is tested before the type, since a null QVariant can still carry the type Double and
      // would otherwise be shown as a zero value.
      if (v.isNull()) {
      } else if (v.metaType().id() == QMetaType::Double) {
        texto = FormatoBR().FormataValor(v.toDouble());
      } else if (v.metaType().id() == QMetaType::QDateTime) {
        texto = FormatoBR().FormataDataHora(v.toDateTime());
      } else {
        texto = v.toString();
      }
      auto* item = new QStandardItem(texto);
      // Amounts are aligned to the right so that their decimals line up.
      if (v.metaType().id() == QMetaType::Double) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      modelo_->setItem(l, c, item);
    }
  }
  qrVendaAfterOpen();
}

// Runs after vendas_ is filled, as the number of sales is its row count. The totals are opened
// with the filters that btPesquisarClick has just stored.
void TfrmRelatorioHistoricoVendasCliente::qrVendaAfterOpen() {
  qrTotais = regras.Abre(regras.MontaSqlTotais());
  lnNroVendas->setText(QString::number(vendas_ ? vendas_->Linhas() : 0));
}

// Searches again instead of printing the grid as it stands, so filters changed since the last
// "Filtrar" are respected. The grid is refreshed along with it.
void TfrmRelatorioHistoricoVendasCliente::btConfirmaClick() {
  btPesquisarClick();
  if (!vendas_ || vendas_->Linhas() == 0) {
    MostraAviso(QString::fromUtf8(kSemDadosHistorico));
    return;
  }
  // Stays null for the sum per customer, which has no sale lines to print.
  std::shared_ptr<TDadosMemoria> itens;
  if (regras.filtros.relatorio != THistoricoVendas::Somatoria) {
    // "Resumido" also runs the lines query; the argument is true only for "Detalhado".
    auto q = regras.Abre(regras.MontaSqlItens(regras.filtros.relatorio == THistoricoVendas::Detalhado));
    QSqlQuery resultado = q->TomaResultado();
    itens = DadosDaConsulta(resultado);
  }
  // qrTotais was opened by the search at the top of this method, so the totals printed belong to
  // the same filters as the sales.
  MostraPrevia(regras.Relatorio(vendas_, *qrTotais, itens), this);
}
