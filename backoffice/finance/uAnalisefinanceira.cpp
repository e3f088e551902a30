/*
 * Shows a month's income, expenses and balances by day in a modal dialog and prints them. The
 * constructor settles the access right, creates the rules object and builds the controls. A search
 * hands the month and year to regras, and the total labels, the grid and the printed report are
 * then all read from that same object, so no figure is calculated in the window.
 */
#include "uAnalisefinanceira.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "RelatorioPreview.h"
#include "uFinanceiro.h"
#include "uFormatoBR.h"
#include "uMenu.h"

TfrmAnalisefinanceira::TfrmAnalisefinanceira(QWidget* owner) : QDialog(owner) {
  // Asked first, before the connection is used or a control is made.
  id_usuario_creceber = ConfirmaAcessoFinanceiro(owner);
  setObjectName(QStringLiteral("frmAnalisefinanceira"));
  setWindowTitle(QStringLiteral("Análise Financeiro"));
  // The search and print handlers use regras without checking it, so it must exist before the
  // buttons are connected.
  regras = std::make_unique<TRegrasAnalisefinanceira>(ConexaoPrincipal(), SessaoAtual.iEmp);
  auto* g = new QGridLayout(this);
  g->addWidget(new QLabel(QStringLiteral("Selecione o mês"), this), 0, 0);
  cbMes = new QComboBox(this);
  cbMes->setObjectName(QStringLiteral("cbMes"));
  // The month number travels as item data, so the search does not depend on the position: index 0
  // holds 1.
  for (int m = 1; m <= 12; ++m) cbMes->addItem(NomeMes(m), m);
  g->addWidget(cbMes, 1, 0);
  g->addWidget(new QLabel(QStringLiteral("Selecione o ano"), this), 0, 1);
  cbAno = new QComboBox(this);
  cbAno->setObjectName(QStringLiteral("cbAno"));
  // Must come before the validator is set, because a combo that is not editable has no line edit.
  // It also lets the user type a year outside the 2017 to 2050 list.
  cbAno->setEditable(true);
  for (int a = 2017; a <= 2050; ++a) cbAno->addItem(QString::number(a));
  // `cbAnoKeyPress`: digits only (backspace and the editing keys still work).
  cbAno->lineEdit()->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), cbAno));
  g->addWidget(cbAno, 1, 1);
  btPesquisar = new QPushButton(QStringLiteral("Pesquisar"), this);
  btPesquisar->setObjectName(QStringLiteral("btPesquisar"));
  g->addWidget(btPesquisar, 1, 2);

  // Takes the label pointer by reference because it fills in the member itself. Title goes in row
  // 2, figure in row 3 of the same column.
  const auto total = [&](QLabel*& l, const char* nome, const QString& titulo, int coluna) {
    g->addWidget(new QLabel(titulo, this), 2, coluna);
    l = new QLabel(QStringLiteral("0.00"), this);
    l->setObjectName(QString::fromLatin1(nome));
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.4);
    l->setFont(f);
    g->addWidget(l, 3, coluna);
  };
  total(lbReceitas, "lbReceitas", QStringLiteral("RECEITAS"), 0);
  total(lbDespesas, "lbDespesas", QStringLiteral("DESPESAS"), 1);
  total(lbSaldo, "lbSaldo", QStringLiteral("SALDO"), 2);

  grLista = new QTableWidget(0, 7, this);
  grLista->setObjectName(QStringLiteral("grLista"));
  grLista->setHorizontalHeaderLabels({QStringLiteral("DATA"), QString(), QString(), QStringLiteral("RECEITAS"),
                                      QStringLiteral("DESPESAS"), QStringLiteral("SALDO DO DIA"),
                                      QStringLiteral("SALDO ACUMULADO")});
  grLista->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grLista->setSelectionBehavior(QAbstractItemView::SelectRows);
  grLista->verticalHeader()->hide();
  grLista->setColumnWidth(1, 28);
  grLista->setColumnWidth(2, 28);
  grLista->horizontalHeader()->setStretchLastSection(true);
  g->addWidget(grLista, 4, 0, 1, 3);

  btImprimir = new QPushButton(QStringLiteral("IMPRIMIR"), this);
  btImprimir->setObjectName(QStringLiteral("btImprimir"));
  btSair = new QPushButton(QStringLiteral("Sair"), this);
  btSair->setObjectName(QStringLiteral("btSair"));
  // Buttons in a QDialog are auto-default, so Enter in the year field would otherwise click one of
  // them.
  for (QPushButton* b : {btPesquisar, btImprimir, btSair}) b->setAutoDefault(false);
  g->addWidget(btImprimir, 5, 1);
  g->addWidget(btSair, 5, 2);
  resize(820, 560);

  connect(btPesquisar, &QPushButton::clicked, this, Evento([this] { btPesquisarClick(); }));
  connect(btImprimir, &QPushButton::clicked, this, Evento([this] { btImprimirClick(); }));
  connect(btSair, &QPushButton::clicked, this, Evento([this] { btSairClick(); }));
  // Runs last because it needs both combos filled. It only preselects the current month; nothing
  // is searched until the button is clicked.
  FormShow();
}

TfrmAnalisefinanceira::~TfrmAnalisefinanceira() = default;

void TfrmAnalisefinanceira::Abre(QWidget* owner) {
  TfrmAnalisefinanceira frm(owner);
  ExecutaModal(frm);
}

// Months count from 1 and combo positions from 0, so March selects index 2. The year is set as
// text, which also works for one missing from the list.
void TfrmAnalisefinanceira::FormShow() {
  const QDate hoje = QDate::currentDate();
  cbMes->setCurrentIndex(hoje.month() - 1);
  cbAno->setCurrentText(QString::number(hoje.year()));
}

void TfrmAnalisefinanceira::btPesquisarClick() {
  // With no month selected, 0 is passed on and the rules decide what to answer.
  const int mes = cbMes->currentIndex() >= 0 ? cbMes->currentData().toInt() : 0;
  const QString recusa = regras->Pesquisa(mes, cbAno->currentText());
  // An empty text means the search was accepted. After a refusal the labels and the grid keep what
  // they showed before.
  if (!recusa.isEmpty()) {
    MostraAviso(recusa, QStringLiteral("ALERTA"));
    return;
  }
  lbReceitas->setText(regras->TextoReceitas());
  lbDespesas->setText(regras->TextoDespesas());
  lbSaldo->setText(regras->TextoSaldo());
  MostraLista();
}

void TfrmAnalisefinanceira::MostraLista() {
  const auto& ds = regras->dias;
  // Sets the exact number of rows, so lines left from a longer month disappear.
  grLista->setRowCount(int(ds.size()));
  for (int i = 0; i < int(ds.size()); ++i) {
    const TDiaAnalise& d = ds[size_t(i)];
    // The order must match the seven headings. "E" and "S" are fixed marks under the two blank
    // ones, shown on every day, green and red, whatever the amounts.
    const QStringList v = {FormatoBR().FormataData(d.data_emissao),
                           QStringLiteral("E"),
                           QStringLiteral("S"),
                           FormatoBR().FormataValor(d.receita),
                           FormatoBR().FormataValor(d.despesa),
                           FormatoBR().FormataValor(d.saldo_total),
                           FormatoBR().FormataValor(d.saldo_acumulado)};
    for (int j = 0; j < v.size(); ++j) {
      auto* item = new QTableWidgetItem(v[j]);
      if (j >= 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      if (j == 1) item->setForeground(QColor(0x2e, 0x9e, 0x44));
      if (j == 2) item->setForeground(QColor(0xc6, 0x28, 0x28));
      // The table takes ownership of the item and deletes the one it replaces, so repeated
      // searches need no cleaning up.
      grLista->setItem(i, j, item);
    }
  }
}

void TfrmAnalisefinanceira::btImprimirClick() {
  // Before the first accepted search, or when it found no days, the click does nothing.
  if (regras->dias.empty()) return;
  TfrmPreviewRelatorio previa(regras->Relatorio(), this);
  ExecutaModal(previa);
}

void TfrmAnalisefinanceira::btSairClick() { reject(); }
