/*
 * Lets the user adjust and pay a group of payables together. The ids received are loaded into
 * `regras->contas`, and the grid row is the index into that list for every edit. A changed cell is
 * sent to the rules and the whole grid is then redrawn from what they hold, so the screen shows
 * accepted values. The side fields show and change the current row, while the radio buttons move
 * the total between bank and cash. Confirma copies the payment fields to `regras`, has them
 * checked, asks the user and only then pays.
 */
#include "uContasPagarPagamento.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uCampoCodigo.h"
#include "uFormatoBR.h"
#include "uMenu.h"
#include "uMenuServicos.h"

namespace {

// Column numbers of the grid, from 0 for Vencimento to 8 for ValorPago. The header labels and the
// value list in MostraContas follow the same order, so a column added or moved has to change in
// all three places.
enum Coluna { Vencimento, Valor, DataPagamento, Nota, Fornecedor, Documento, Desconto, Acrescimo, ValorPago };

// Unreadable text becomes -1, so it stays distinct from a typed 0 when the amount reaches the
// rules.
double LeValor(const QString& t) { return FormatoBR().LeNumero(t).value_or(-1); }

}  // namespace

// A null `servicos` falls back to ServicosPrincipais(). If loading is refused, the constructor
// returns early: the payment methods are not filled and no button is connected, so the caller has
// to test `Valido()` before showing the window.
TfrmContasPagarPagamento::TfrmContasPagarPagamento(QWidget* owner, int id_usuario_contas_pagar,
                                                   const std::vector<int>& ids, TServicosMenu* servicos)
    : QDialog(owner), servicos_(servicos ? servicos : ServicosPrincipais()) {
  setObjectName(QStringLiteral("frmContasPagarPagamento"));
  setWindowTitle(QStringLiteral("Contas a Pagar - Pagamento"));
  regras = std::make_unique<TRegrasContasPagarPagamento>(ConexaoPrincipal(), SessaoAtual.iEmp,
                                                         id_usuario_contas_pagar, SessaoAtual.iIDCaixa);
  auto* g = new QGridLayout(this);
  const auto nome = [](QWidget* w, const char* n) { w->setObjectName(QString::fromLatin1(n)); };
  grCPagar = new QTableWidget(0, 9, this);
  nome(grCPagar, "grCPagar");
  grCPagar->setHorizontalHeaderLabels({"Vencimento", "Valor", "Data Pagamento", "Nota", "Fornecedor", "Documento",
                                       "Desconto", "Acréscimo", "Valor Pago"});
  g->addWidget(grCPagar, 0, 0, 1, 4);
  lbTotais = new QLabel(this);
  nome(lbTotais, "lbTotais");
  g->addWidget(lbTotais, 1, 0, 1, 4);
  // The grid row decides the place, not the order of creation: these fields sit in rows 8 and 9,
  // below the buttons of row 7. Qt's default tab order does follow creation, so Tab reaches them
  // before the bank and cash fields.
  g->addWidget(new QLabel(QStringLiteral("Histórico:"), this), 8, 0);
  edHistorico = new QLineEdit(this);
  nome(edHistorico, "edHistorico");
  edHistorico->setMaxLength(150);
  g->addWidget(edHistorico, 8, 1);
  g->addWidget(new QLabel(QStringLiteral("Conta:"), this), 8, 2);
  edConta = new QLineEdit(this);
  nome(edConta, "edConta");
  g->addWidget(edConta, 8, 3);
  lbConta = new QLabel(this);
  nome(lbConta, "lbConta");
  g->addWidget(lbConta, 9, 3);
  // Radio buttons with the same parent exclude each other, so checking one clears the other
  // without further code.
  rbContaBancaria = new QRadioButton(QStringLiteral("Conta bancária"), this);
  nome(rbContaBancaria, "rbContaBancaria");
  rbCaixa = new QRadioButton(QStringLiteral("Caixa"), this);
  nome(rbCaixa, "rbCaixa");
  g->addWidget(rbContaBancaria, 2, 0);
  g->addWidget(rbCaixa, 2, 1);
  edContaCorrente = new QLineEdit(this);
  nome(edContaCorrente, "edContaCorrente");
  edContaCorrente->setInputMask(QStringLiteral("99999999999;_"));
  btBuscaContaCorrente = new QPushButton(QStringLiteral("..."), this);
  nome(btBuscaContaCorrente, "btBuscaContaCorrente");
  lbContaCorrente = new QLabel(this);
  nome(lbContaCorrente, "lbContaCorrente");
  g->addWidget(edContaCorrente, 3, 0);
  g->addWidget(btBuscaContaCorrente, 3, 1);
  g->addWidget(lbContaCorrente, 3, 2, 1, 2);
  edValorBanco = new QLineEdit(FormatoBR().FormataValor(0), this);
  nome(edValorBanco, "edValorBanco");
  edValorCaixa = new QLineEdit(FormatoBR().FormataValor(0), this);
  nome(edValorCaixa, "edValorCaixa");
  g->addWidget(new QLabel(QStringLiteral("Valor banco:"), this), 4, 0);
  g->addWidget(edValorBanco, 4, 1);
  g->addWidget(new QLabel(QStringLiteral("Valor caixa:"), this), 4, 2);
  g->addWidget(edValorCaixa, 4, 3);
  cbFormaPgto = new QComboBox(this);
  nome(cbFormaPgto, "cbFormaPgto");
  g->addWidget(cbFormaPgto, 5, 0, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Observações:"), this), 6, 0);
  edObservacoes = new QLineEdit(this);
  nome(edObservacoes, "edObservacoes");
  g->addWidget(edObservacoes, 6, 1, 1, 3);
  btConfirma = new QPushButton(QStringLiteral("Confirma"), this);
  nome(btConfirma, "btConfirma");
  btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  nome(btCancelar, "btCancelar");
  g->addWidget(btConfirma, 7, 2);
  g->addWidget(btCancelar, 7, 3);

  // The names shown beside the codes take the room the window has: a long
  // account name never widens the window or moves its buttons under the mouse.
  for (QLabel* l : {lbContaCorrente, lbConta}) {
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // The Ignored policy lets the layout disregard the text's width; this minimum keeps the label
    // from being squeezed to nothing.
    l->setMinimumWidth(160);
  }

  campoContaCorrente = new TCampoCodigo(edContaCorrente, btBuscaContaCorrente, lbContaCorrente,
                                        BuscaCodigo(TBuscaCodigo::ContaCorrentePagamento), true, this);
  // Everything below reads `regras->contas`, so the loading comes first.
  const QString recusa = regras->Carrega(ids);
  if (!recusa.isEmpty()) {
    MostraInformacao(recusa);
    return;
  }
  valido_ = true;
  TQuery f(ConexaoPrincipal());
  // The code goes into the item data and the name is what the user sees; btConfirmaClick sends the
  // code.
  AbreSQL(f, QStringLiteral("select for_001, for_002 from formapgto where emp_001 = :emp and sit_001 = 4 order by for_001"),
          {SessaoAtual.iEmp});
  for (; !f.Eof(); f.Next()) cbFormaPgto->addItem(f.Fields(1).AsString(), f.Fields(0).AsInteger());
  // The first fill and the first choice of side happen before their signals are connected, which
  // is why MudaLado is called by hand after setChecked.
  MostraContas();
  rbContaBancaria->setChecked(true);
  MudaLado();
  connect(grCPagar, &QTableWidget::cellChanged, this, Evento([this](int l, int c) { CelulaAlterada(l, c); }));
  // Clicking another row while a side field has the focus first ends the editing there, which
  // stores the text in the old row; then the current cell changes and the fields show the new one.
  connect(grCPagar, &QTableWidget::currentCellChanged, this, [this] { MostraDadosConta(); });
  connect(edHistorico, &QLineEdit::editingFinished, this, Evento([this] { DadosContaAlterados(); }));
  connect(edConta, &QLineEdit::editingFinished, this, Evento([this] { DadosContaAlterados(); }));
  // No cell is current yet, so this shows the first payable.
  MostraDadosConta();
  // `toggled` fires both when the button is checked and when it is cleared, so one connection
  // covers both directions.
  connect(rbContaBancaria, &QRadioButton::toggled, this, Evento([this] { MudaLado(); }));
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmContasPagarPagamento::~TfrmContasPagarPagamento() = default;

void TfrmContasPagarPagamento::MostraContas() {
  // setItem emits cellChanged. Without this flag each cell written here would enter
  // CelulaAlterada, which calls this method again.
  b_calculando = true;
  const auto& cs = regras->contas;
  grCPagar->setRowCount(int(cs.size()));
  for (int i = 0; i < int(cs.size()); ++i) {
    const TContaPagarPagamento& c = cs[size_t(i)];
    const QStringList v = {FormatoBR().FormataData(c.data_vencimento), FormatoBR().FormataValor(c.valor),
                           FormatoBR().FormataData(c.data_pagamento.date()), c.nota, c.nome_fornecedor, c.documento,
                           FormatoBR().FormataValor(c.valor_desconto), FormatoBR().FormataValor(c.valor_acrescimo),
                           FormatoBR().FormataValor(c.valor_pago)};
    for (int j = 0; j < v.size(); ++j) {
      auto* item = new QTableWidgetItem(v[j]);
      // Only the four columns that CelulaAlterada handles stay editable; opening another one needs
      // a branch there too.
      if (j != DataPagamento && j != Desconto && j != Acrescimo && j != ValorPago) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      grCPagar->setItem(i, j, item);
    }
  }
  lbTotais->setText(QStringLiteral("Valor: %1  Desconto: %2  Acréscimo: %3  Valor Pago: %4")
                        .arg(FormatoBR().FormataValor(regras->TotalValor()),
                             FormatoBR().FormataValor(regras->TotalDesconto()),
                             FormatoBR().FormataValor(regras->TotalAcrescimo()),
                             FormatoBR().FormataValor(regras->TotalPago())));
  b_calculando = false;
}

// Treats `linha` as the index into `regras->contas`. That holds because the rows are drawn in list
// order and the table is not sorted; switching sorting on would send edits to the wrong payable.
void TfrmContasPagarPagamento::CelulaAlterada(int linha, int coluna) {
  if (b_calculando) return;
  if (coluna == DataPagamento) {
    // The day typed; an unreadable one keeps the day it had.
    const QDate d = QDate::fromString(grCPagar->item(linha, coluna)->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    TContaPagarPagamento& c = regras->contas.at(size_t(linha));
    // Replaces the day and keeps the time of day: a payment set to the 10th at 14:25 and changed
    // to the 12th stays at 14:25. The redraw below also puts the old day back after unreadable
    // text.
    if (d.isValid()) c.data_pagamento = QDateTime(d, c.data_pagamento.time());
    MostraContas();
    return;
  }
  // Read into a number before the redraw, since MostraContas replaces the edited item and the
  // table deletes it.
  const double v = LeValor(grCPagar->item(linha, coluna)->text());
  QString recusa;
  if (coluna == Desconto) recusa = regras->AlteraDesconto(linha, v);
  else if (coluna == Acrescimo) recusa = regras->AlteraAcrescimo(linha, v);
  else if (coluna == ValorPago) recusa = regras->AlteraValorPago(linha, v);
  else return;
  // Redraws before the message, so a refused amount has already given way to the stored one when
  // the user reads why.
  MostraContas();
  if (!recusa.isEmpty()) MostraInformacao(recusa);
}

void TfrmContasPagarPagamento::MostraDadosConta() {
  // currentRow() is -1 while no cell is current; max turns this into the first row, and the next
  // test covers an empty list. DadosContaAlterados picks its row in the same way, so both work on
  // the same payable.
  const int l = std::max(0, grCPagar->currentRow());
  if (l >= int(regras->contas.size())) return;
  const TContaPagarPagamento& c = regras->contas[size_t(l)];
  edHistorico->setText(c.descricao);
  edConta->setText(QString::number(c.id_conta));
  lbConta->setText(c.conta_desc);
}

// Runs when editing ends in either side field. The history goes directly into the payable, while
// the account passes through the rules.
void TfrmContasPagarPagamento::DadosContaAlterados() {
  const int l = std::max(0, grCPagar->currentRow());
  if (l >= int(regras->contas.size())) return;
  TContaPagarPagamento& c = regras->contas[size_t(l)];
  c.descricao = edHistorico->text();
  // Leaving the field without a change makes no call to the rules. An empty or non-numeric text
  // gives 0 and is compared like any other code.
  if (edConta->text().toInt() != c.id_conta) {
    const QString recusa = regras->AlteraConta(l, edConta->text().toInt());
    if (!recusa.isEmpty()) MostraInformacao(recusa);
  }
  // Brings back the stored account after a refusal, or shows the new one with its name. setText
  // emits no editingFinished, so this does not loop.
  MostraDadosConta();
}

// Gives the whole total to the chosen side and zero to the other. With 350 to pay and Caixa
// chosen, the cash field gets 350 and the bank field 0, and the bank account field is disabled.
void TfrmContasPagarPagamento::MudaLado() {
  const bool banco = rbContaBancaria->isChecked();
  const QString total = FormatoBR().FormataValor(regras->TotalPago());
  edValorBanco->setEnabled(banco);
  edContaCorrente->setEnabled(banco);
  btBuscaContaCorrente->setEnabled(banco);
  edValorCaixa->setEnabled(!banco);
  cbFormaPgto->setEnabled(!banco);
  (banco ? edValorBanco : edValorCaixa)->setText(total);
  (banco ? edValorCaixa : edValorBanco)->setText(FormatoBR().FormataValor(0));
}

void TfrmContasPagarPagamento::btConfirmaClick() {
  regras->caixa = rbCaixa->isChecked();
  regras->valor_banco = LeValor(edValorBanco->text());
  regras->valor_caixa = LeValor(edValorCaixa->text());
  regras->cod_conta_corrente = campoContaCorrente->Codigo();
  regras->id_formapgto = cbFormaPgto->currentData().toInt();
  regras->observacao = edObservacoes->text();
  // Concerns the cash side alone and runs before Verifica. `servicos_` is tested because the
  // fallback in the constructor may have given null.
  if (regras->caixa && servicos_) servicos_->VerificaCaixaAberto();
  // Checked before the question, so the user is not asked to confirm a payment already known to be
  // refused.
  TRecusaContasPagar r = regras->Verifica();
  if (!r.Vazia()) {
    MostraInformacao(r.mensagem);
    if (r.campo == TRecusaContasPagar::ContaCorrente) edContaCorrente->setFocus();
    return;
  }
  if (!PerguntaSimNao(QStringLiteral("Confirma o pagamento das contas?"))) return;
  // Can still refuse after Verifica passed; the window then stays open with its data for another
  // try.
  r = regras->Confirma();
  if (!r.Vazia()) {
    MostraInformacao(r.mensagem);
    return;
  }
  accept();
}
