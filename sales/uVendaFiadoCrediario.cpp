/*
 * Builds the credit dialog and keeps its widgets in step with the rule object, which holds the
 * payment terms and the instalments. Each action copies the chosen customer into the rules, lets
 * them compute, and redraws the grid from their list, so the grid is a view and never the source.
 * Grid edits travel the same way: the cell text is parsed, handed to the rules and redrawn.
 * Construction loads the rules first, fills the widgets next and connects the signals last.
 * Confirming is possible only when the rules raise no refusal.
 */
#include "uVendaFiadoCrediario.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Mensagens.h"
#include "uBuscaRegistro.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"
#include "uMenu.h"

TfrmVendaFiadoCrediario::TfrmVendaFiadoCrediario(QWidget* sender, int id_venda, int id_cliente_,
                                                 double valor_fiado)
    : QDialog(sender), id_cliente(id_cliente_), regras(id_venda, id_cliente_, valor_fiado, SessaoAtual.iEmp) {
  // Widgets are created in the order the user visits them, because Qt's default tab order follows
  // creation and keyPressEvent uses that order to advance on Enter.
  setObjectName(QStringLiteral("frmVendaFiadoCrediario"));
  setWindowTitle(QStringLiteral("Controle de Fiado / Crediário"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);
  auto linha = [&](const char* nome) {
    auto* ed = new QLineEdit(this);
    ed->setObjectName(QString::fromLatin1(nome));
    return ed;
  };
  edCliente = linha("edCliente");
  edCliente->setMaxLength(10);
  edCliente->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edCliente));
  btBuscaCliente = new QPushButton(QStringLiteral("..."), this);
  btBuscaCliente->setObjectName(QStringLiteral("btBuscaCliente"));
  lbNomeCliente = new QLabel(this);
  lbNomeCliente->setObjectName(QStringLiteral("lbNomeCliente"));
  auto* cliente = new QHBoxLayout;
  cliente->addWidget(edCliente);
  cliente->addWidget(btBuscaCliente);
  cliente->addWidget(lbNomeCliente, 1);
  form->addRow(QStringLiteral("Cliente"), cliente);
  edLancamento = linha("edLancamento");
  edLancamento->setReadOnly(true);
  form->addRow(QStringLiteral("Lançamento"), edLancamento);
  edVenda = linha("edVenda");
  edVenda->setReadOnly(true);
  form->addRow(QStringLiteral("Venda"), edVenda);
  edDocumento = linha("edDocumento");
  form->addRow(QStringLiteral("Documento"), edDocumento);
  edValorCrediario = linha("edValorCrediario");
  edValorCrediario->setReadOnly(true);
  form->addRow(QStringLiteral("Valor Crediário"), edValorCrediario);
  cbCondicaoPagamento = new QComboBox(this);
  cbCondicaoPagamento->setObjectName(QStringLiteral("cbCondicaoPagamento"));
  form->addRow(QStringLiteral("Condição de Pagamento"), cbCondicaoPagamento);
  edDiaVencimento = linha("edDiaVencimento");
  // Lets the user type an optional minus and up to three digits. An empty field or a lone "-" also
  // passes, and toInt() then turns it into 0 in the handler below.
  edDiaVencimento->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,3}")),
                                                                edDiaVencimento));
  form->addRow(QStringLiteral("Dia de Vencimento"), edDiaVencimento);
  btGerarParcelas = new QPushButton(QStringLiteral("Gerar Parcelas"), this);
  btGerarParcelas->setObjectName(QStringLiteral("btGerarParcelas"));
  // An auto-default button would be pressed by Enter, while this dialog uses Enter to move to the
  // next field. The two bottom buttons are set the same way for the same reason.
  btGerarParcelas->setAutoDefault(false);
  form->addRow(btGerarParcelas);
  cxGridParcelas = new QTableWidget(0, 3, this);
  cxGridParcelas->setObjectName(QStringLiteral("cxGridParcelas"));
  cxGridParcelas->setHorizontalHeaderLabels(
      {QStringLiteral("Documento"), QStringLiteral("Vencimento"), QStringLiteral("Valor")});
  cxGridParcelas->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(cxGridParcelas, 1);
  lbTotal = new QLabel(this);
  lbTotal->setObjectName(QStringLiteral("lbTotal"));
  layout->addWidget(lbTotal);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch(1);
  btConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
  btConfirmar->setObjectName(QStringLiteral("btConfirmar"));
  btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  for (QPushButton* b : {btConfirmar, btCancelar}) {
    b->setAutoDefault(false);
    botoes->addWidget(b);
  }
  layout->addLayout(botoes);
  resize(560, 460);

  // Step 1: the sale, the terms and the customer.
  regras.Carrega();
  // Items are added in the order of regras.condicoes, and the handlers use the combo index
  // directly as an index into that vector. Sorting or filtering the combo alone would pick the
  // wrong terms.
  for (const TCondicaoPagamentoFiado& c : regras.condicoes)
    cbCondicaoPagamento->addItem(c.descricao, c.id_condicaopagamento);
  edVenda->setText(regras.nro_venda);
  edDocumento->setText(regras.nro_venda);
  edCliente->setText(id_cliente > 0 ? QString::number(id_cliente) : QString());
  // Runs the lookup by hand, since no signal is connected yet. It overwrites id_cliente with the
  // code it resolved, so the two lines below lock the customer only if it was found: with 0 passed
  // in, or a code the lookup doesn't resolve, the field stays open for a choice.
  edClienteExit();
  edCliente->setEnabled(id_cliente <= 0);
  btBuscaCliente->setEnabled(id_cliente <= 0);
  edValorCrediario->setText(FormatoBR().FormataValor(regras.valor_fiado));
  edLancamento->setText(FormatoBR().FormataData(regras.hoje));
  // With no terms loaded the index is -1, which the handlers test before they index the vector;
  // the day then shows as 0.
  cbCondicaoPagamento->setCurrentIndex(regras.condicoes.empty() ? -1 : 0);
  cbCondicaoPagamentoChange();
  double resto = 0;
  geraParcelaSaldo(resto);

  // Connected only now, so that filling the widgets above doesn't fire the handlers halfway
  // through the set-up.
  connect(btGerarParcelas, &QPushButton::clicked, this, Evento([this] { btGerarParcelasClick(); }));
  connect(btConfirmar, &QPushButton::clicked, this, Evento([this] { btConfirmarClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
  connect(btBuscaCliente, &QPushButton::clicked, this, Evento([this] { btBuscaClienteClick(); }));
  connect(edCliente, &QLineEdit::textChanged, this, Evento([this] { edClienteChange(); }));
  connect(edCliente, &QLineEdit::editingFinished, this, Evento([this] { edClienteExit(); }));
  connect(cbCondicaoPagamento, &QComboBox::currentIndexChanged, this,
          Evento([this] { cbCondicaoPagamentoChange(); }));
  connect(edDiaVencimento, &QLineEdit::editingFinished, this, Evento([this] {
            // The day typed is stored in the selected terms, not just in the field, because
            // btGerarParcelasClick reads it from there. It also comes back when the user switches
            // to other terms and returns. The field is rewritten to show the day DiaVencimento
            // returned.
            const int i = cbCondicaoPagamento->currentIndex();
            const int dia = TRegrasFiadoCrediario::DiaVencimento(edDiaVencimento->text().toInt());
            if (i >= 0) regras.condicoes[size_t(i)].periodicidade_inicio = dia;
            edDiaVencimento->setText(QString::number(dia));
          }));
  connect(cxGridParcelas, &QTableWidget::cellChanged, this,
          Evento([this](int l, int c) { cxGridParcelasEdit(l, c); }));
}

// Passes the customer to the rules before they work out the balance instalment, then redraws. The
// amount goes out twice, through valor_contas and as the result; the callers here need only the
// refreshed list.
double TfrmVendaFiadoCrediario::geraParcelaSaldo(double& valor_contas) {
  regras.id_cliente = id_cliente;
  valor_contas = regras.geraParcelaSaldo();
  MostraParcelas();
  return valor_contas;
}

void TfrmVendaFiadoCrediario::MostraParcelas() {
  // Filling cells emits cellChanged. Without this flag cxGridParcelasEdit would run in the middle
  // of the redraw, read cells that don't exist yet and call back into this method.
  mostrando_ = true;
  const auto& p = regras.cdsParcelasFiado;
  cxGridParcelas->setRowCount(int(p.size()));
  // Row i shows element i of the list, and cxGridParcelasEdit relies on that match to find the
  // instalment to change.
  for (int i = 0; i < int(p.size()); ++i) {
    cxGridParcelas->setItem(i, 0, new QTableWidgetItem(p[size_t(i)].documento));
    cxGridParcelas->setItem(i, 1, new QTableWidgetItem(FormatoBR().FormataData(p[size_t(i)].vencimento)));
    auto* v = new QTableWidgetItem(FormatoBR().FormataValor(p[size_t(i)].valor));
    v->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cxGridParcelas->setItem(i, 2, v);
    // The flags leave out ItemIsEditable, so the document number can't be typed over; due date and
    // value stay editable.
    cxGridParcelas->item(i, 0)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  }
  lbTotal->setText(QStringLiteral("Valor das parcelas: ") + FormatoBR().FormataValor(regras.Total()));
  mostrando_ = false;
}

void TfrmVendaFiadoCrediario::cxGridParcelasEdit(int linha, int coluna) {
  // Column 0 is the read-only document, so only columns 1 and 2 carry an edit.
  if (mostrando_ || linha < 0 || coluna < 1) return;
  // Both cells are read whichever one changed, as the rules take date and value together. Text
  // that can't be parsed becomes an invalid date or a value of 0.
  const QDate venc = FormatoBR().LeData(cxGridParcelas->item(linha, 1)->text()).value_or(QDate());
  const std::optional<double> valor = FormatoBR().LeNumero(cxGridParcelas->item(linha, 2)->text());
  regras.AlteraParcela(size_t(linha), venc, valor.value_or(0));
  // Redraws everything, so the cells show the formatted values the rules now hold, and the total
  // follows.
  MostraParcelas();
}

void TfrmVendaFiadoCrediario::cbCondicaoPagamentoChange() {
  const int i = cbCondicaoPagamento->currentIndex();
  edDiaVencimento->setText(i < 0 ? QStringLiteral("0")
                                 : QString::number(regras.condicoes[size_t(i)].periodicidade_inicio));
}

// Runs on each change of the text, while id_cliente still holds the last resolved customer;
// edClienteExit is what replaces it.
void TfrmVendaFiadoCrediario::edClienteChange() {
  double resto = 0;
  geraParcelaSaldo(resto);
}

void TfrmVendaFiadoCrediario::edClienteExit() {
  int codigo = 0;
  // Looks the typed code up within the current company and shows the name in the label. A codigo
  // of 0 afterwards counts as no customer.
  PreencheDescricaoCodigo(codigo, edCliente, lbNomeCliente,
                          QStringLiteral("select cli_002 from clientes where cli_001=%d and emp_001=") +
                              QString::number(SessaoAtual.iEmp),
                          QStringLiteral("Cliente"), false);
  // Once the signals are connected, clearing the text fires edClienteChange with the old
  // id_cliente. Assigning the new one and recalculating afterwards makes the last result the right
  // one.
  if (codigo == 0 && !edCliente->text().isEmpty()) edCliente->clear();
  id_cliente = codigo;
  // The balance instalment follows the customer now chosen.
  double resto = 0;
  geraParcelaSaldo(resto);
}

void TfrmVendaFiadoCrediario::btBuscaClienteClick() {
  TfrmBuscaRegistro busca(this,
                          QStringLiteral(" select cli_001, cli_002, cli_012, cli_013, fn_situacoes(sit_001) from "
                                         "clientes "),
                          {0, 1, 2, 3, 4},
                          {QStringLiteral("Código"), QStringLiteral("Cliente"), QStringLiteral("Telefone 1"),
                           QStringLiteral("Telefone 2"), QStringLiteral("Status")},
                          0, 1, QStringLiteral(" emp_001=%1").arg(SessaoAtual.iEmp), 800, 500, false, {});
  ExecutaModal(busca);
  // Leaving the search without a choice keeps the present customer and instalments.
  if (busca.Tag != 1) return;
  edCliente->setText(busca.valor_retorno.toString());
  // setText doesn't emit editingFinished, so the lookup has to be called here.
  edClienteExit();
}

void TfrmVendaFiadoCrediario::btGerarParcelasClick() {
  regras.id_cliente = id_cliente;
  const int i = cbCondicaoPagamento->currentIndex();
  const int dia = i < 0 ? 0 : regras.condicoes[size_t(i)].periodicidade_inicio;
  const std::optional<QString> recusa = regras.GeraParcelas(i, dia, edDocumento->text());
  // Redrawn before the refusal is tested, so the grid matches the rules' list in either case.
  MostraParcelas();
  if (recusa) {
    MostraInformacao(*recusa);
    return;
  }
  btConfirmar->setFocus();
}

void TfrmVendaFiadoCrediario::btConfirmarClick() {
  // A cell still being edited holds its text in an editor inside the grid. Moving the focus to the
  // grid closes that editor and sends the value through cxGridParcelasEdit, so the check below
  // sees it.
  if (QWidget* w = focusWidget(); w && cxGridParcelas->isAncestorOf(w)) cxGridParcelas->setFocus();
  regras.id_cliente = id_cliente;
  if (const std::optional<QString> recusa = regras.VerificaConfirmacao()) {
    MostraInformacao(*recusa);
    return;
  }
  // Set only after the check passes and before accept() ends the modal loop, since the caller
  // reads Tag once the dialog returns.
  Tag = 1;
  accept();
}

void TfrmVendaFiadoCrediario::btCancelarClick() {
  Tag = 0;
  reject();
}

void TfrmVendaFiadoCrediario::keyPressEvent(QKeyEvent* e) {
  // Enter works like Tab between the fields. When the grid itself has the focus the key goes to
  // QDialog's own handling.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !cxGridParcelas->hasFocus()) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}
