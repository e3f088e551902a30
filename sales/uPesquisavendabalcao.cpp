#include "uPesquisavendabalcao.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uConsultaSQL.h"
#include "uMenu.h"
#include "uRegrasVenda.h"

TfrmPesquisavendabalcao1::TfrmPesquisavendabalcao1(QWidget* sender, const QString& terminal)
    : QDialog(sender), terminal_(terminal) {
  setObjectName(QStringLiteral("frmPesquisavendabalcao1"));
  setWindowTitle(QStringLiteral("Pesquisa Vendas Balcão"));
  resize(520, 380);
  qrVendas = new TConsultaSQL(this);
  qrVendas->Conexao = ConexaoPrincipal();
  grVendas = new QTableView(this);
  grVendas->setObjectName(QStringLiteral("grVendas"));
  grVendas->setModel(qrVendas);
  grVendas->setSelectionBehavior(QAbstractItemView::SelectRows);
  grVendas->setSelectionMode(QAbstractItemView::SingleSelection);
  grVendas->setEditTriggers(QAbstractItemView::NoEditTriggers);
  btFinalizarVenda = new QPushButton(QStringLiteral("Finalizar Venda"), this);
  btFinalizarVenda->setObjectName(QStringLiteral("btFinalizarVenda"));
  btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  for (QPushButton* b : {btFinalizarVenda, btCancelar}) b->setAutoDefault(false);
  auto* v = new QVBoxLayout(this);
  v->addWidget(grVendas);
  auto* h = new QHBoxLayout;
  h->addStretch();
  h->addWidget(btFinalizarVenda);
  h->addWidget(btCancelar);
  v->addLayout(h);
  connect(btFinalizarVenda, &QPushButton::clicked, this, Evento([this] { btFinalizarVendaClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
  connect(grVendas, &QTableView::doubleClicked, this, Evento([this] { btFinalizarVendaClick(); }));
}

void TfrmPesquisavendabalcao1::Abre() {
  qrVendas->SQL = QStringList{QStringLiteral(
      "select ven_001, emp_001, nome_cliente, ven_009 from venda where sit_001 = 21 and emp_001 = :emp_001"
      " and ven_024 = 'B' order by ven_001")};
  qrVendas->Params = {{QStringLiteral("emp_001"), SessaoAtual.iEmp}};
  qrVendas->Open();
  MostraColunasConsulta(*grVendas, *qrVendas, {0, 2, 3},
                        {QStringLiteral("Venda"), QStringLiteral("Cliente"), QStringLiteral("Valor R$")});
  PosicionaLinha(Linhas() - 1);
}

void TfrmPesquisavendabalcao1::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  ExecutaEvento([this] { Abre(); });
}

int TfrmPesquisavendabalcao1::Linhas() const { return qrVendas->rowCount(); }

void TfrmPesquisavendabalcao1::PosicionaLinha(int linha) {
  if (linha < 0 || linha >= Linhas()) return;
  grVendas->setCurrentIndex(qrVendas->index(linha, 0));
  grVendas->selectRow(linha);
}

void TfrmPesquisavendabalcao1::btFinalizarVendaClick() {
  if (Linhas() == 0) {
    Mensagens().Mostra(kTituloAtencao, QStringLiteral("Não existe vendas a serem fechadas! "), IconeMensagem::Pergunta);
    return;
  }
  if (!PerguntaSimNao(QStringLiteral("Deseja realmente retornar a essa venda?"))) return;
  const int linha = grVendas->currentIndex().isValid() ? grVendas->currentIndex().row() : Linhas() - 1;
  const int venda = qrVendas->Valor(linha, 0).toInt();
  const int empresa = qrVendas->Valor(linha, 1).toInt();
  if (!TRegrasVenda(ConexaoPrincipal(), empresa, QStringLiteral("B")).RetomaVenda(venda, terminal_)) {
    // Another station took it up in the meantime.
    MostraInformacao(QStringLiteral("Esta venda não está mais em espera!"));
    Abre();
    return;
  }
  ven_001 = venda;
  emp_001 = empresa;
  Tag = 1;
  accept();
}

void TfrmPesquisavendabalcao1::btCancelarClick() {
  Tag = 0;
  reject();
}
