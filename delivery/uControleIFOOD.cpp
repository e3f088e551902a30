/*
 * Shows the iFood orders held by a rules object and passes the user's actions to it. Every button
 * runs through Executa, which lets one action run at a time, and the first display of the window
 * queues a poll the same way. After an action the order grid is rebuilt from the rules, and the
 * rows of the current order are rebuilt from that. Grid rows and the rules' order list share the
 * same positions, so the order grid must be refreshed whenever the list changes.
 */
#include "uControleIFOOD.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "Mensagens.h"
#include "uControleIFOODRegras.h"
#include "uFormatoBR.h"
#include "uMenu.h"

namespace {

// The item's flag of a line or option matched against the registers.
constexpr int kPapelEncontrado = Qt::UserRole + 1;

QStandardItem* CelulaIFood(const QString& texto, Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* c = new QStandardItem(texto);
  c->setEditable(false);
  c->setTextAlignment(alinhamento);
  return c;
}

QStandardItem* CelulaValorIFood(double valor) {
  return CelulaIFood(FormatoBR().FormataValor(valor), Qt::AlignRight | Qt::AlignVCenter);
}

// The found/not-found image of a line or option.
QStandardItem* CelulaEncontradoIFood(bool encontrado) {
  // Created without text; AtualizaProdutos adds the description when the cell stands for an
  // option.
  auto* c = CelulaIFood(QString());
  c->setIcon(QApplication::style()->standardIcon(encontrado ? QStyle::SP_DialogApplyButton
                                                             : QStyle::SP_DialogCancelButton));
  c->setToolTip(encontrado ? QStringLiteral("Cadastrado") : QStringLiteral("Não cadastrado"));
  // The flag is also kept as data, so it can be read back without examining the icon or the
  // tooltip.
  c->setData(encontrado, kPapelEncontrado);
  return c;
}

}  // namespace

TfrmControleIFOOD::TfrmControleIFOOD(TConfiguracaoIFood configuracao, QString* tokenMonitor, QWidget* parent)
    : TfrmModelo(parent), regras_(std::make_unique<TControleIFOODRegras>(std::move(configuracao), tokenMonitor)) {
  setObjectName(QStringLiteral("frmControleIFOOD"));
  const QString credito = SessaoAtual.sInfoDevSistema1.trimmed();
  setWindowTitle(credito.isEmpty() ? QStringLiteral("IFOOD") : QStringLiteral("IFOOD - ") + credito);
  resize(980, 620);

  auto* layout = new QVBoxLayout(pnPrincipal);
  auto* linhaToken = new QHBoxLayout;
  lbToken = new QLabel(QStringLiteral("TOKEN:"), pnPrincipal);
  lbToken->setObjectName(QStringLiteral("lbToken"));
  lbTokenValor = new QLabel(pnPrincipal);
  lbTokenValor->setObjectName(QStringLiteral("lbTokenValor"));
  linhaToken->addWidget(lbToken);
  linhaToken->addWidget(lbTokenValor, 1);
  layout->addLayout(linhaToken);

  // The eight columns are filled by position in AtualizaPedidos, so the labels and the cells there
  // must change together.
  mdPedidos = new QStandardItemModel(0, 8, this);
  mdPedidos->setHorizontalHeaderLabels({"Pedido", "Cliente", "Data", "Hora", "Telefone", "Taxa Entrega", "Total",
                                        "Forma Pagamento"});
  grdPedidos = new QTableView(pnPrincipal);
  grdPedidos->setObjectName(QStringLiteral("grdPedidos"));
  grdPedidos->setModel(mdPedidos);
  grdPedidos->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdPedidos->setSelectionMode(QAbstractItemView::SingleSelection);
  grdPedidos->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdPedidos->verticalHeader()->hide();
  grdPedidos->horizontalHeader()->setStretchLastSection(true);

  mdProdutos = new QStandardItemModel(0, 7, this);
  mdProdutos->setHorizontalHeaderLabels({"", "Código", "Produto", "Qtde.", "Valor Unit.", "Acréscimo", "Valor Total"});
  grdProdutos = new QTreeView(pnPrincipal);
  grdProdutos->setObjectName(QStringLiteral("grdProdutos"));
  grdProdutos->setModel(mdProdutos);
  grdProdutos->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdProdutos->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdProdutos->setColumnWidth(0, 60);
  grdProdutos->setColumnWidth(2, 320);

  auto* divisao = new QSplitter(Qt::Vertical, pnPrincipal);
  divisao->addWidget(grdPedidos);
  divisao->addWidget(grdProdutos);
  layout->addWidget(divisao, 1);

  // The buttons flow from the right: added last to first, they read left to right.
  btRejeitarPedido = AdicionaBotao(QStringLiteral("btRejeitarPedido"), QStringLiteral("Rejeitar Pedido"));
  btConfirmarPedido = AdicionaBotao(QStringLiteral("btConfirmarPedido"), QStringLiteral("Confirmar Pedido"));
  btConsultarPedidos = AdicionaBotao(QStringLiteral("btConsultarPedidos"), QStringLiteral("Consultar Pedidos"));
  btVerificarToken = AdicionaBotao(QStringLiteral("btVerificarToken"), QStringLiteral("Verificar Token"));

  connect(btVerificarToken, &QPushButton::clicked, this, Evento([this] { btVerificarTokenClick(); }));
  connect(btConsultarPedidos, &QPushButton::clicked, this, Evento([this] { btConsultarPedidosClick(); }));
  connect(btConfirmarPedido, &QPushButton::clicked, this, Evento([this] { btConfirmarPedidoClick(); }));
  connect(btRejeitarPedido, &QPushButton::clicked, this, Evento([this] { btRejeitarPedidoClick(); }));
  // Connected after setModel, because the view gets a new selection model when its model is set
  // and a connection made earlier would stay on the old one.
  connect(grdPedidos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          Evento([this] { AtualizaProdutos(); }));

  AtualizaToken();
}

TfrmControleIFOOD::~TfrmControleIFOOD() = default;

// Gives the index of the current order in the rules' list, or -1 when there is none. The bounds
// test covers a list that became shorter than the grid still on screen.
int TfrmControleIFOOD::PedidoAtual() const {
  const QModelIndex i = grdPedidos->currentIndex();
  return i.isValid() && i.row() < int(regras_->Pedidos().size()) ? i.row() : -1;
}

void TfrmControleIFOOD::Executa(const std::function<void()>& acao) {
  // The rules' own guard covers the calls they make; this one also keeps the
  // window from refreshing its grids or closing under a running action.
  if (ocupado_ || regras_->Ocupado()) return;
  // A request that arrives during another action is dropped, not queued.
  ocupado_ = true;
  for (QPushButton* b : {btVerificarToken, btConsultarPedidos, btConfirmarPedido, btRejeitarPedido})
    b->setEnabled(false);
  // The cleanup sits in a destructor so that it runs on every way out of the action, early returns
  // and exceptions included; otherwise the buttons would stay disabled and the window could not be
  // closed. It also refreshes the token label, since an action may have renewed the token.
  struct Libera {
    TfrmControleIFOOD* f;
    ~Libera() {
      f->ocupado_ = false;
      for (QPushButton* b : {f->btVerificarToken, f->btConsultarPedidos, f->btConfirmarPedido, f->btRejeitarPedido})
        b->setEnabled(true);
      f->AtualizaToken();
    }
  } libera{this};
  acao();
}

void TfrmControleIFOOD::btVerificarTokenClick() {
  Executa([this] { regras_->GerarToken(); });
}

void TfrmControleIFOOD::btConsultarPedidosClick() {
  Executa([this] {
    regras_->ConsultarPedidos();
    // A new poll starts at the first order; the other actions ask to stay on the row they worked
    // on.
    AtualizaPedidos(0);
  });
}

void TfrmControleIFOOD::btConfirmarPedidoClick() {
  Executa([this] {
    // The row is taken once, before the rules run, and reused for the refresh, where it may no
    // longer exist.
    const int atual = PedidoAtual();
    if (regras_->Pedidos().empty() || atual < 0) return;
    regras_->ConfirmarPedido(atual);
    // The order row carries the customer found by the checks, or is gone.
    AtualizaPedidos(atual);
  });
}

void TfrmControleIFOOD::btRejeitarPedidoClick() {
  Executa([this] {
    const int atual = PedidoAtual();
    if (atual < 0) return;
    // The grid is rebuilt only when the rules report the rejection as done; otherwise it keeps its
    // rows and its selection.
    if (regras_->RejeitarPedido(atual)) AtualizaPedidos(atual);
  });
}

void TfrmControleIFOOD::FormShow() { btConsultarPedidosClick(); }

void TfrmControleIFOOD::showEvent(QShowEvent* evento) {
  TfrmModelo::showEvent(evento);
  // Only the first display polls; showing the window again after hiding it does not.
  if (mostrada_) return;
  mostrada_ = true;
  // After the window is drawn: the poll waits on the network.
  QMetaObject::invokeMethod(this, [this] { ExecutaEvento([this] { FormShow(); }); }, Qt::QueuedConnection);
}

void TfrmControleIFOOD::closeEvent(QCloseEvent* evento) {
  // Closing is refused while an action runs, because the action still uses this window and its
  // rules.
  if (ocupado_) {
    evento->ignore();
    return;
  }
  TfrmModelo::closeEvent(evento);
}

void TfrmControleIFOOD::reject() {
  // The same busy test is needed here, since a dialog can be left through reject() without a close
  // event.
  if (!ocupado_) TfrmModelo::reject();
}

// The label gets the token only in its masked form.
void TfrmControleIFOOD::AtualizaToken() { lbTokenValor->setText(MascaraToken(regras_->Token())); }

void TfrmControleIFOOD::AtualizaPedidos(int linha) {
  const auto& pedidos = regras_->Pedidos();
  {
    // One refresh of the lines for the row chosen below, not one per row added.
    const QSignalBlocker bloqueio(grdPedidos->selectionModel());
    // Removes the rows but keeps the column headers, which clear() would drop too.
    mdPedidos->removeRows(0, mdPedidos->rowCount());
    const TFormatoBR& fmt = FormatoBR();
    for (const auto& p : pedidos) {
      mdPedidos->appendRow({CelulaIFood(QString::number(p.shortReference), Qt::AlignRight | Qt::AlignVCenter),
                            CelulaIFood(p.cliente), CelulaIFood(fmt.FormataData(p.data)),
                            CelulaIFood(p.hora.toString(QStringLiteral("HH:mm:ss"))), CelulaIFood(p.telefone),
                            CelulaValorIFood(p.delivery), CelulaValorIFood(p.total), CelulaIFood(p.forma)});
    }
    if (!pedidos.empty()) {
      // Keeps the selection near where it was. If the last of three orders, row 2, leaves the
      // list, clamp(2, 0, 1) selects row 1, the new last one.
      const int r = std::clamp(linha, 0, int(pedidos.size()) - 1);
      grdPedidos->setCurrentIndex(mdPedidos->index(r, 0));
    }
  }
  // Called directly because the blocked signals did not trigger it. It also empties the lower grid
  // when no order is left.
  AtualizaProdutos();
}

// The old rows are removed before the current order is checked, so with no order selected the grid
// ends up empty.
void TfrmControleIFOOD::AtualizaProdutos() {
  mdProdutos->removeRows(0, mdProdutos->rowCount());
  const int atual = PedidoAtual();
  if (atual < 0) return;
  const TFormatoBR& fmt = FormatoBR();
  const auto linhas = regras_->LinhasPedido(regras_->Pedidos()[std::size_t(atual)].correlationId);
  for (const auto& l : linhas) {
    // The cells follow the order of the seven headers set in the constructor.
    QList<QStandardItem*> linha{CelulaEncontradoIFood(l.flag_encontrado),
                                CelulaIFood(QString::number(l.externalCode), Qt::AlignRight | Qt::AlignVCenter),
                                CelulaIFood(l.descricao),
                                CelulaIFood(fmt.FormataQuantidade(l.quantidade), Qt::AlignRight | Qt::AlignVCenter),
                                CelulaValorIFood(l.valor_unitario), CelulaValorIFood(l.valor_acrescimo),
                                CelulaValorIFood(l.valor_total)};
    // The option cards of the line, one row each across the grid.
    for (const auto& o : regras_->OpcionaisLinha(l)) {
      QStandardItem* cartao = CelulaEncontradoIFood(o.flag_encontrado);
      cartao->setText(o.descricao);
      // Options hang under the first cell of the line, since in this model the children of a row
      // belong to its column 0 item.
      linha.front()->appendRow(cartao);
    }
    mdProdutos->appendRow(linha);
  }
  // Done after the rows are in the model, because the span is set on the view and needs a valid
  // parent index. Each option then takes the full width instead of being squeezed into the narrow
  // first column.
  for (int r = 0; r < mdProdutos->rowCount(); ++r) {
    const QModelIndex pai = mdProdutos->index(r, 0);
    for (int k = 0; k < mdProdutos->rowCount(pai); ++k) grdProdutos->setFirstColumnSpanned(k, pai, true);
  }
  // Rebuilt rows start collapsed, so they are opened again to show the options.
  grdProdutos->expandAll();
}
