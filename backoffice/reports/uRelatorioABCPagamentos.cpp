/*
 * Builds the payments ABC dialog, with the period as its only filter. "Filtrar" gives the two
 * dates to regras, which loads the rows, and MostraLinhasABC from the sales dialog writes them
 * with this file's column list. "Imprimir" takes the report from regras without passing the dates
 * again, so changing them has no effect on what is handed over until "Filtrar" runs.
 */
#include "uRelatorioABCPagamentos.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "RelatorioPreview.h"
#include "uRelatorioABC.h"
#include "uSessao.h"

namespace {

// Each campo must match a field of the rows that CarregaPagamentos loads. The code is written as
// Texto, so it gets no number formatting and is left-aligned.
const TColunaABC kColunasPagamentosABC[] = {
    {"id_forma", "Código", TFormato::Texto},
    {"descricao_forma", "Forma de pagamento", TFormato::Texto},
    {"total_valor", "Total Venda", TFormato::Valor},
    {"percent", "% Total", TFormato::Numero},
};

}  // namespace

// This dialog has its own regras object, so rows loaded here do not replace those of an open sales
// ABC dialog.
TfrmRelatorioABCPagamentos::TfrmRelatorioABCPagamentos(QWidget* owner)
    : QDialog(owner), regras(ConexaoPrincipal(), SessaoAtual.iEmp) {
  setObjectName(QStringLiteral("frmRelatorioABCPagamentos"));
  setWindowTitle(QStringLiteral("Relatório Curva ABC de Pagamentos"));
  auto* g = new QVBoxLayout(this);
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
  g->addLayout(periodo);

  dbgDados = new QTableWidget(this);
  dbgDados->setObjectName(QStringLiteral("dbgDados"));
  dbgDados->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbgDados->setSelectionBehavior(QAbstractItemView::SelectRows);
  dbgDados->verticalHeader()->hide();
  dbgDados->horizontalHeader()->setStretchLastSection(true);
  // Called with no data to create the four headed columns; the width of column 1, set next, needs
  // them to exist.
  MostraLinhasABC(*dbgDados, nullptr, kColunasPagamentosABC);
  dbgDados->setColumnWidth(1, 260);
  g->addWidget(dbgDados);

  auto* botoes = new QHBoxLayout;
  btPesquisar = new QPushButton(QStringLiteral("Filtrar"), this);
  btPesquisar->setObjectName(QStringLiteral("btPesquisar"));
  btImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
  btImprimir->setObjectName(QStringLiteral("btImprimir"));
  btCancelar = new QPushButton(QStringLiteral("Sair"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  botoes->addStretch();
  for (QPushButton* b : {btPesquisar, btImprimir, btCancelar}) {
    // Keeps Enter in a date field from pressing a button of the dialog.
    b->setAutoDefault(false);
    botoes->addWidget(b);
  }
  g->addLayout(botoes);
  resize(640, 480);

  const QDate hoje = QDate::currentDate();
  // First day of the current month, so the default period is the month up to today.
  dtpDataInicial->setDate(QDate(hoje.year(), hoje.month(), 1));
  dtpDataFinal->setDate(hoje);

  connect(btPesquisar, &QPushButton::clicked, this, Evento([this] { btPesquisarClick(); }));
  connect(btImprimir, &QPushButton::clicked, this, Evento([this] { btImprimirClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
}

TfrmRelatorioABCPagamentos::~TfrmRelatorioABCPagamentos() = default;

void TfrmRelatorioABCPagamentos::btPesquisarClick() {
  // Loading comes first because the grid is then filled from the rows regras holds.
  regras.CarregaPagamentos(dtpDataInicial->date(), dtpDataFinal->date());
  MostraLinhasABC(*dbgDados, regras.Linhas().get(), kColunasPagamentosABC);
}

void TfrmRelatorioABCPagamentos::btImprimirClick() {
  const std::optional<TRelatorio> r = regras.RelatorioPagamentos();
  // With no report to show, the notice replaces the preview and the dialog stays open for another
  // period.
  if (!r) {
    MostraAviso(QString::fromUtf8(kSemDadosABC));
    return;
  }
  TfrmPreviewRelatorio previa(*r, this);
  ExecutaModal(previa);
}

void TfrmRelatorioABCPagamentos::btCancelarClick() { reject(); }
