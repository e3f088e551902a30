/*
 * Builds a small dialog that asks for a period and a customer and previews the account movements
 * found. The customer field and its search both work on cod_cliente, which goes into the SQL text,
 * while the company and the dates are handed over when the query is opened. A query that comes
 * back null ends in a notice; otherwise its rows become the report shown in the preview.
 */
#include "uRelatorioMovimentoContaCliente.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uBuscaClienteRelatorio.h"
#include "uConexaoPrincipal.h"
#include "uModeloTabela.h"
#include "uRegrasRelatoriosCliente.h"
#include "uSessao.h"

// emp_ is copied from the session once, so the lookups and the report of this dialog use the same
// company even if the session changes later.
TfrmRelatorioMovimentoContaCliente::TfrmRelatorioMovimentoContaCliente(QWidget* owner)
    : QDialog(owner), emp_(SessaoAtual.iEmp) {
  setObjectName(QStringLiteral("frmRelatorioMovimentoContaCliente"));
  setWindowTitle(QStringLiteral("Relatório de movimento de conta cliente"));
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
  g->addWidget(new QLabel(QStringLiteral("Período"), this), 0, 0);
  g->addWidget(dtpDataInicial, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("a"), this), 0, 2);
  g->addWidget(dtpDataFinal, 0, 3);

  edCodCliente = new QLineEdit(this);
  edCodCliente->setObjectName(QStringLiteral("edCodCliente"));
  edCodCliente->setMaximumWidth(90);
  btBuscaCliente = new QPushButton(QStringLiteral("..."), this);
  btBuscaCliente->setObjectName(QStringLiteral("btBuscaCliente"));
  btBuscaCliente->setMaximumWidth(30);
  lbCliente = new QLabel(this);
  lbCliente->setObjectName(QStringLiteral("lbCliente"));
  lbCliente->setMinimumWidth(220);
  g->addWidget(new QLabel(QStringLiteral("Cliente"), this), 1, 0);
  g->addWidget(edCodCliente, 1, 1);
  g->addWidget(btBuscaCliente, 1, 2);
  g->addWidget(lbCliente, 1, 3);

  btConfirma = new QPushButton(QStringLiteral("Imprimir"), this);
  btConfirma->setObjectName(QStringLiteral("btConfirma"));
  btCancelar = new QPushButton(QStringLiteral("Sair"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  // Enter is used to walk through the fields, so no button may take it as the default one.
  for (QPushButton* b : {btBuscaCliente, btConfirma, btCancelar}) b->setAutoDefault(false);
  botoes->addWidget(btConfirma);
  botoes->addWidget(btCancelar);
  g->addLayout(botoes, 2, 0, 1, 4);

  // Create: no customer, this month up to today.
  cod_cliente = 0;
  // Today is read once, so the first day of the month and the final date come from the same day
  // even around midnight. On 5 May the period is 1 May to 5 May.
  const QDate hoje = QDate::currentDate();
  dtpDataInicial->setDate(QDate(hoje.year(), hoje.month(), 1));
  dtpDataFinal->setDate(hoje);

  connect(edCodCliente, &QLineEdit::editingFinished, this, Evento([this] { edCodClienteExit(); }));
  connect(btBuscaCliente, &QPushButton::clicked, this, Evento([this] { acBuscaClienteExecute(); }));
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// The key is consumed here, before QDialog can look for a default button; Esc and the rest still
// reach the base class.
void TfrmRelatorioMovimentoContaCliente::keyPressEvent(QKeyEvent* e) {
  // Enter moves on to the next control.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

// The report filters by cod_cliente and never reads the text of the field, so a typed code must be
// resolved here first.
void TfrmRelatorioMovimentoContaCliente::edCodClienteExit() {
  ClienteDoCampo(cod_cliente, edCodCliente, lbCliente, emp_);
}

// Works on the same code, field and label as edCodClienteExit, so a picked customer and a typed
// one end up in the same place.
void TfrmRelatorioMovimentoContaCliente::acBuscaClienteExecute() {
  BuscaClienteDoCampo(this, cod_cliente, edCodCliente, lbCliente, emp_);
}

void TfrmRelatorioMovimentoContaCliente::btConfirmaClick() {
  // Both dates are read once and used for the query and for the report, so the period printed is
  // the one searched.
  const QDate inicio = dtpDataInicial->date();
  const QDate fim = dtpDataFinal->date();
  std::unique_ptr<TQuery> q =
      AbreRelatorioCliente(ConexaoPrincipal(), MontaSqlMovimentoContaCliente(cod_cliente), emp_, inicio, fim);
  // A null query is the sign that there is nothing to print, and it must be tested before the
  // result is taken from it.
  if (!q) {
    MostraAviso(QString::fromUtf8(kSemDadosMovimentoCliente));
    return;
  }
  QSqlQuery resultado = q->TomaResultado();
  MostraPrevia(RelatorioMovimentoContaCliente(DadosDaConsulta(resultado), inicio, fim), this);
}
