#include "uPesquisavendabalcao2.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Mensagens.h"
#include "uFormatoBR.h"

TfrmPesquisavendabalcao2::TfrmPesquisavendabalcao2(QWidget* sender, const std::vector<TVendaEsperaPDV>& vendas)
    : QDialog(sender), vendas_(vendas) {
  if (vendas_.empty()) {
    Mensagens().Mostra(kTituloAtencao, QStringLiteral("Não existem vendas a serem fechadas! "), IconeMensagem::Pergunta);
    Abort();
  }
  setObjectName(QStringLiteral("frmPesquisavendabalcao2"));
  setWindowTitle(QStringLiteral("Vendas em espera"));
  auto* l = new QVBoxLayout(this);
  grVendas = new QTableWidget(int(vendas_.size()), 3, this);
  grVendas->setObjectName(QStringLiteral("grVendas"));
  grVendas->setHorizontalHeaderLabels({QStringLiteral("Venda"), QStringLiteral("Terminal"), QStringLiteral("Total")});
  grVendas->setSelectionBehavior(QAbstractItemView::SelectRows);
  grVendas->setSelectionMode(QAbstractItemView::SingleSelection);
  grVendas->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grVendas->horizontalHeader()->setStretchLastSection(true);
  for (int i = 0; i < int(vendas_.size()); ++i) {
    grVendas->setItem(i, 0, new QTableWidgetItem(QString::number(vendas_[size_t(i)].id_venda)));
    grVendas->setItem(i, 1, new QTableWidgetItem(vendas_[size_t(i)].terminal));
    grVendas->setItem(i, 2, new QTableWidgetItem(FormatoBR().FormataValor(vendas_[size_t(i)].total)));
  }
  grVendas->selectRow(0);
  l->addWidget(grVendas);
  btConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
  btConfirmar->setObjectName(QStringLiteral("btConfirmar"));
  btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  l->addWidget(btConfirmar);
  l->addWidget(btCancelar);
  connect(btConfirmar, &QPushButton::clicked, this, Evento([this] { btConfirmarClick(); }));
  connect(grVendas, &QTableWidget::cellDoubleClicked, this, Evento([this] { btConfirmarClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] {
            Tag = 0;
            reject();
          }));
}

void TfrmPesquisavendabalcao2::btConfirmarClick() {
  const int linha = grVendas->currentRow();
  if (linha < 0 || linha >= int(vendas_.size())) return;
  id_venda = vendas_[size_t(linha)].id_venda;
  id_empresa = vendas_[size_t(linha)].id_empresa;
  Tag = 1;
  accept();
}
