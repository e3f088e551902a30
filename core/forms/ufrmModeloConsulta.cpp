#include "ufrmModeloConsulta.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uConsultaSQL.h"

TfrmModeloConsulta::TfrmModeloConsulta(QWidget* parent) : TfrmModelo(parent) {
  auto* layout = new QVBoxLayout(pnPrincipal);
  auto* barra = new QHBoxLayout;
  lbBusca = new QLabel(QStringLiteral("Termo de busca:"), pnPrincipal);
  edBusca = new QLineEdit(pnPrincipal);
  edBusca->setObjectName(QStringLiteral("edBusca"));
  lbBusca->setBuddy(edBusca);
  lbCampoFiltro = new QLabel(QStringLiteral("Buscando por:"), pnPrincipal);
  cbCampoFiltro = new QComboBox(pnPrincipal);
  cbCampoFiltro->setObjectName(QStringLiteral("cbCampoFiltro"));
  lbCampoFiltro->setBuddy(cbCampoFiltro);
  btPesquisar = new QPushButton(QStringLiteral("Pesquisar"), pnPrincipal);
  btPesquisar->setObjectName(QStringLiteral("btPesquisar"));
  btPesquisar->setAutoDefault(false);
  barra->addWidget(lbBusca);
  barra->addWidget(edBusca, 1);
  barra->addWidget(lbCampoFiltro);
  barra->addWidget(cbCampoFiltro);
  barra->addWidget(btPesquisar);
  layout->addLayout(barra);

  cxGrid1 = new QTableView(pnPrincipal);
  cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
  cxGrid1DBTableView1 = cxGrid1;
  cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxGrid1->setAlternatingRowColors(true);  // the zebra rows
  cxGrid1->verticalHeader()->hide();
  layout->addWidget(cxGrid1, 1);

  btAbrirRegistro = AdicionaBotao(QStringLiteral("btAbrirRegistro"), QStringLiteral("Abrir"));
  btAbrirRegistro->setToolTip(QStringLiteral("Abrir registro"));
  btNovo = AdicionaBotao(QStringLiteral("btNovo"), QStringLiteral("Novo"));

  qrConsulta = new TConsultaSQL(this);
  qrConsulta->Conexao = ConexaoPrincipal();
  connect(cxGrid1, &QTableView::doubleClicked, this,
          Evento([this] { cxGrid1DBTableView1DblClick(); }));
}

bool TfrmModeloConsulta::IsGridFocused() const {
  for (const QWidget* w = focusWidget(); w; w = w->parentWidget())
    if (w == cxGrid1) return true;
  return false;
}

void TfrmModeloConsulta::cxGrid1DBTableView1DblClick() { btAbrirRegistro->click(); }
