/*
 * Asks for a month and shows the birthday list of the company for it. The position in the month
 * list is the only input: it becomes a month number, which goes into both the query and the
 * report. The company is read from the session once, when the dialog is built.
 */
#include "uRelatorioAniversariantes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uConexaoPrincipal.h"
#include "uModeloTabela.h"
#include "uRegrasRelatoriosCliente.h"
#include "uSessao.h"

TfrmRelatorioAniversariantes::TfrmRelatorioAniversariantes(QWidget* owner)
    : QDialog(owner), emp_(SessaoAtual.iEmp) {
  setObjectName(QStringLiteral("frmRelatorioAniversariantes"));
  setWindowTitle(QStringLiteral("Relatório de Aniversariantes"));
  auto* g = new QGridLayout(this);
  cbMes = new QComboBox(this);
  cbMes->setObjectName(QStringLiteral("cbMes"));
  cbMes->addItems(NomesMeses());
  g->addWidget(new QLabel(QStringLiteral("Mês"), this), 0, 0);
  g->addWidget(cbMes, 0, 1);

  btConfirma = new QPushButton(QStringLiteral("Imprimir"), this);
  btConfirma->setObjectName(QStringLiteral("btConfirma"));
  btCancelar = new QPushButton(QStringLiteral("Sair"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  for (QPushButton* b : {btConfirma, btCancelar}) {
    b->setAutoDefault(false);
    botoes->addWidget(b);
  }
  g->addLayout(botoes, 1, 0, 1, 2);

  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
  // Must run after the month list is filled, since selecting an index in an empty combo box does
  // nothing.
  FormCreate();
}

void TfrmRelatorioAniversariantes::FormCreate() { cbMes->setCurrentIndex(QDate::currentDate().month() - 1); }

void TfrmRelatorioAniversariantes::btConfirmaClick() {
  // Index 0 is "Janeiro", so "Março" at index 2 becomes month 3.
  const int mes = cbMes->currentIndex() + 1;
  // No dates are passed, as this query has no period; a null result means no customer was found.
  std::unique_ptr<TQuery> q = AbreRelatorioCliente(ConexaoPrincipal(), MontaSqlAniversariantes(mes), emp_);
  if (!q) {
    MostraAviso(QString::fromUtf8(kSemAniversariantes));
    return;
  }
  QSqlQuery resultado = q->TomaResultado();
  MostraPrevia(RelatorioAniversariantes(DadosDaConsulta(resultado), mes), this);
}
