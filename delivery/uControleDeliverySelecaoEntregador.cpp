/*
 * Lists the couriers, sends the order out with the chosen one and optionally prints the receipt.
 * The constructor loads the couriers into a vector and a grid with matching positions, and
 * btConfirmaClick uses the grid row as the index into the vector. Dispatching is left to
 * DespachaPedidoDelivery, whose returned text decides whether the dialog ends with Tag 1 or 0.
 */
#include "uControleDeliverySelecaoEntregador.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uControleDeliveryFechamento.h"
#include "uMenu.h"

TfrmControleDeliverySelecaoEntregador::TfrmControleDeliverySelecaoEntregador(QWidget* sender, int id_venda_,
                                                                             TServicosMenu* servicos)
    : QDialog(sender), id_venda(id_venda_), servicos_(servicos) {
  setObjectName(QStringLiteral("frmControleDeliverySelecaoEntregador"));
  setWindowTitle(QStringLiteral("Delivery - Seleção de Entregador"));
  grdEntregadores = new QTableWidget(this);
  grdEntregadores->setObjectName(QStringLiteral("grdEntregadores"));
  grdEntregadores->setColumnCount(2);
  grdEntregadores->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nome")});
  grdEntregadores->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdEntregadores->setSelectionMode(QAbstractItemView::SingleSelection);
  grdEntregadores->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdEntregadores->setAlternatingRowColors(true);  // the zebra of the main window's grids
  grdEntregadores->horizontalHeader()->setStretchLastSection(true);
  ckImprimirRecibo = new QCheckBox(QStringLiteral("Imprimir recibo de entrega"), this);
  ckImprimirRecibo->setObjectName(QStringLiteral("ckImprimirRecibo"));
  btConfirma = new QPushButton(QStringLiteral("Confirma"), this);
  btConfirma->setObjectName(QStringLiteral("btConfirma"));
  btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  auto* botoes = new QHBoxLayout;
  botoes->addWidget(ckImprimirRecibo);
  botoes->addStretch();
  botoes->addWidget(btConfirma);
  botoes->addWidget(btCancelar);
  auto* l = new QVBoxLayout(this);
  l->addWidget(grdEntregadores);
  l->addLayout(botoes);
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));

  // Builds a closing for the sale just to print its report, and skips the printing when the
  // closing does not validate. It lives on the stack and is gone when the call returns.
  ImprimeRecibo = [this](int venda) {
    TfrmControleDeliveryFechamento f(this, venda, false, servicos_);
    if (f.Valida()) f.ImprimirRelatorio(true, 1, false);
  };

  entregadores = LeEntregadores(ConexaoPrincipal());
  grdEntregadores->setRowCount(int(entregadores.size()));
  // Grid row i must stay entregadores[i]; sorting the grid would make the confirmation pick
  // another courier.
  for (int i = 0; i < int(entregadores.size()); ++i) {
    grdEntregadores->setItem(i, 0, new QTableWidgetItem(QString::number(entregadores[i].id_usuario)));
    grdEntregadores->setItem(i, 1, new QTableWidgetItem(entregadores[i].nome));
  }
  // The first courier starts selected, so confirming straight away sends the order with that one.
  if (!entregadores.empty()) grdEntregadores->selectRow(0);
}

TfrmControleDeliverySelecaoEntregador::~TfrmControleDeliverySelecaoEntregador() = default;

void TfrmControleDeliverySelecaoEntregador::btConfirmaClick() {
  const int linha = grdEntregadores->currentRow();
  // currentRow is -1 when no row is current. The dialog stays open here so that a courier can
  // still be picked.
  if (entregadores.empty() || linha < 0 || linha >= int(entregadores.size())) {
    MostraInformacao(QStringLiteral("Não foi selecionado o entregador!"));
    return;
  }
  const QString recusa =
      DespachaPedidoDelivery(ConexaoPrincipal(), SessaoAtual.iEmp, id_venda, entregadores[size_t(linha)].id_usuario);
  // An empty text means the order was dispatched. Any other text is the reason for the refusal; it
  // is shown and the dialog closes with Tag 0.
  if (!recusa.isEmpty()) {
    MostraInformacao(recusa);
    Tag = 0;
    reject();
    return;
  }
  // Printed only after the dispatch succeeded; the outcome of the printing does not change Tag.
  if (ckImprimirRecibo->isChecked() && ImprimeRecibo) ImprimeRecibo(id_venda);
  Tag = 1;
  accept();
}

void TfrmControleDeliverySelecaoEntregador::btCancelarClick() {
  Tag = 0;
  reject();
}
