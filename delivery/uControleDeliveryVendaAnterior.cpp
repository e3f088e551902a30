/*
 * Lets the user tick lines from a customer's earlier orders and sorts the ticked ones into two
 * result lists. Cria reads the lines first and builds no window when there are none, which Monta
 * relies on. Monta draws them under one heading row per order and records in linhaGrade_ the grid
 * row of each line. Marca and btConfirmaClick go through that map, because heading rows make grid
 * rows and line indexes differ.
 */
#include "uControleDeliveryVendaAnterior.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uFormatoBR.h"
#include "uMenu.h"

namespace {
// The order must match the header labels set in the constructor. kAntColunas comes last, so its
// value is the number of columns, 9; a new column goes before it.
enum ColunaDlvAnterior { kAntMarca, kAntProduto, kAntTamanho, kAntQuantidade, kAntUnitario, kAntAcrescimo,
                         kAntTotal, kAntObservacao, kAntFracionado, kAntColunas };
}  // namespace

std::unique_ptr<TfrmControleDeliveryVendaAnterior> TfrmControleDeliveryVendaAnterior::Cria(QWidget* sender,
                                                                                           int id_cliente,
                                                                                           int id_venda_atual) {
  auto linhas = LeVendasAnteriores(ConexaoPrincipal(), SessaoAtual.iEmp, id_cliente, id_venda_atual);
  if (linhas.empty()) {
    MostraInformacao(QStringLiteral("Não existem vendas anteriores para este cliente!"));
    return nullptr;
  }
  std::unique_ptr<TfrmControleDeliveryVendaAnterior> f(new TfrmControleDeliveryVendaAnterior(sender));
  // The lines must be in place before Monta, which takes the customer's name from the first one
  // and would fail on an empty list.
  f->linhas = std::move(linhas);
  f->Monta();
  return f;
}

TfrmControleDeliveryVendaAnterior::TfrmControleDeliveryVendaAnterior(QWidget* sender) : TfrmModelo(sender) {
  setObjectName(QStringLiteral("frmControleDeliveryVendaAnterior"));
  setWindowTitle(QStringLiteral("Vendas anteriores"));
  lbCliente = new QLabel(pnPrincipal);
  lbCliente->setObjectName(QStringLiteral("lbCliente"));
  grdItens = new QTableWidget(pnPrincipal);
  grdItens->setObjectName(QStringLiteral("grdItens"));
  grdItens->setColumnCount(kAntColunas);
  grdItens->setHorizontalHeaderLabels({QString(), QStringLiteral("Produto"), QStringLiteral("Tamanho"),
                                       QStringLiteral("Quantidade"), QStringLiteral("Vl. Unit."),
                                       QStringLiteral("Acréscimo"), QStringLiteral("Valor Total"),
                                       QStringLiteral("Observações"), QStringLiteral("It. Fracionado")});
  grdItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdItens->horizontalHeader()->setStretchLastSection(true);
  auto* l = new QVBoxLayout(pnPrincipal);
  l->addWidget(lbCliente);
  l->addWidget(grdItens);
  btCancelar = AdicionaBotao(QStringLiteral("btCancelar"), QStringLiteral("Cancelar"));
  btConfirma = AdicionaBotao(QStringLiteral("btConfirma"), QStringLiteral("Confirma"));
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
}

TfrmControleDeliveryVendaAnterior::~TfrmControleDeliveryVendaAnterior() = default;

// Rebuilds the grid and the map from scratch. With one order of two lines and another of one, the
// headings take rows 0 and 3, the lines take rows 1, 2 and 4, and linhaGrade_ becomes {1, 2, 4}.
void TfrmControleDeliveryVendaAnterior::Monta() {
  const TFormatoBR& f = FormatoBR();
  lbCliente->setText(linhas.front().nome_cliente);
  grdItens->setRowCount(0);
  linhaGrade_.clear();
  int ordem = -1;
  for (const TLinhaVendaAnterior& l : linhas) {
    // A heading is added whenever ordem_item changes from the previous line, so the lines of one
    // order must be adjacent in linhas; if they were scattered, the order would get several
    // headings.
    if (l.ordem_item != ordem) {
      // The order's group row ("Venda").
      ordem = l.ordem_item;
      const int r = grdItens->rowCount();
      grdItens->insertRow(r);
      grdItens->setItem(r, 0, new QTableWidgetItem(QStringLiteral("Venda: ") + l.desc_venda));
      // The heading fills the whole width and has no check box, so its row must not be read as a
      // line.
      grdItens->setSpan(r, 0, 1, kAntColunas);
    }
    const int r = grdItens->rowCount();
    grdItens->insertRow(r);
    auto* marca = new QTableWidgetItem;
    // These flags replace the default ones: the cell can be ticked by the user although editing is
    // turned off for the grid.
    marca->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    marca->setCheckState(Qt::Unchecked);
    grdItens->setItem(r, kAntMarca, marca);
    grdItens->setItem(r, kAntProduto, new QTableWidgetItem(l.descricao_item));
    grdItens->setItem(r, kAntTamanho, new QTableWidgetItem(l.desc_tamanho));
    grdItens->setItem(r, kAntQuantidade, new QTableWidgetItem(f.FormataNumero(l.qtdevenda, 3)));
    grdItens->setItem(r, kAntUnitario, new QTableWidgetItem(f.FormataNumero(l.vlrvenda, 2)));
    grdItens->setItem(r, kAntAcrescimo, new QTableWidgetItem(f.FormataNumero(l.acrescimo, 2)));
    grdItens->setItem(r, kAntTotal, new QTableWidgetItem(f.FormataNumero(l.valor_total, 2)));
    grdItens->setItem(r, kAntObservacao, new QTableWidgetItem(l.observacao));
    // Zero means the line is not part of a fractioned item, and its cell is left blank.
    grdItens->setItem(r, kAntFracionado,
                      new QTableWidgetItem(l.item_fracionado ? QString::number(l.item_fracionado) : QString()));
    // Pushed once per line, in the order of linhas, which keeps both vectors the same length;
    // btConfirmaClick indexes one with the other's position and no check.
    linhaGrade_.push_back(r);
  }
}

void TfrmControleDeliveryVendaAnterior::Marca(size_t i, bool marcado) {
  // An index past the last line is ignored.
  if (i >= linhaGrade_.size()) return;
  grdItens->item(linhaGrade_[i], kAntMarca)->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
}

void TfrmControleDeliveryVendaAnterior::btConfirmaClick() {
  // Emptied first, so a repeated call does not add the same lines twice.
  ItensSelecionados.clear();
  ItensSelecionadosFracionados.clear();
  for (size_t i = 0; i < linhas.size(); ++i) {
    if (grdItens->item(linhaGrade_[i], kAntMarca)->checkState() != Qt::Checked) continue;
    const TLinhaVendaAnterior& l = linhas[i];
    // Each ticked line goes to exactly one list: a line with item_fracionado 3 to the fractioned
    // list, one with 0 to the plain list.
    const ItemVenda item{l.id_venda, l.nro_item, l.item_fracionado, l.possui_opcional};
    (l.item_fracionado != 0 ? ItensSelecionadosFracionados : ItensSelecionados).push_back(item);
  }
  // The dialog stays open with Tag unchanged, so the user can tick something and confirm again.
  if (ItensSelecionados.empty() && ItensSelecionadosFracionados.empty()) {
    MostraInformacao(QStringLiteral("Nenhum item selecionado!"));
    return;
  }
  Tag = 1;
  accept();
}

void TfrmControleDeliveryVendaAnterior::btCancelarClick() {
  Tag = 0;
  reject();
}
