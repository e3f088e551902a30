/*
 * Runs the bank account statement window, where the user picks an account, filters its movements
 * by period and adds, edits, deletes, clears or transfers them. The account and the rows belong to
 * the TRegrasLancamentocontas object; the widgets only show them, and grid row i stands for
 * element i of its linhas. Leaving the account field loads the account and applies the filter.
 * After an action, EscolheContaNovamente recalculates, reads the account again and refills the
 * grid. The rule methods answer with a refusal text, and an empty text means they accepted.
 */
#include "uLancamentocontas.h"

#include <algorithm>

#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uBuscaRegistro.h"
#include "uCampoCodigo.h"
#include "uDinheiro.h"
#include "uFinanceiro.h"
#include "uFormatoBR.h"
#include "uLancamentocontasinclusao.h"
#include "uMenu.h"

namespace {

const QString kAlerta = QStringLiteral("ALERTA");

// The pictures of the list: the kind of a row and its compensation state.
QIcon IconeCor(const QColor& cor) {
  // The circle is 10 pixels wide inside a picture of 12, which leaves a pixel on each side for the
  // outline and its smoothed edge.
  QPixmap p(12, 12);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setBrush(cor);
  g.setPen(cor.darker());
  g.drawEllipse(1, 1, 10, 10);
  return QIcon(p);
}
QColor CorCompensado(int compensado) {
  switch (compensado) {
    case CompensadoMovimento::Compensado: return QColor(0x2e, 0x9e, 0x44);
    case CompensadoMovimento::Pendente: return QColor(0xe0, 0x8a, 0x00);
    default: return QColor(0x2f, 0x6f, 0xc0);  // transfers
  }
}
// The default branch takes in any code not listed above it, so an unknown state also reads as an
// incoming transfer.
QString TextoCompensado(int compensado) {
  switch (compensado) {
    case CompensadoMovimento::Compensado: return QStringLiteral("Compensado");
    case CompensadoMovimento::Pendente: return QStringLiteral("À Compensar");
    case CompensadoMovimento::TransferenciaSaida: return QStringLiteral("Transferência (saída)");
    default: return QStringLiteral("Transferência (entrada)");
  }
}

QLabel* RotuloExtrato(QWidget* dono, const char* nome) {
  auto* l = new QLabel(dono);
  l->setObjectName(QString::fromLatin1(nome));
  return l;
}

}  // namespace

// Returns true, and changes the edit, only when the search closes with Tag 1. setText does not
// emit editingFinished, so the caller has to run the field's exit itself to load the account.
bool BuscaContaCorrenteExtrato(QLineEdit* edit) {
  const TDefinicaoBusca def = BuscaCodigo(TBuscaCodigo::ContaCorrenteExtrato);
  QList<int> visiveis;
  for (int i = 0; i < def.captions.size(); ++i) visiveis << i;
  TfrmBuscaRegistro busca(edit->window(), def.sql, visiveis, def.captions, 0, 1, def.filtro, def.largura, def.altura,
                          false, {});
  ExecutaModal(busca);
  if (busca.Tag != 1) return false;
  edit->setText(busca.valor_retorno.toString());
  return true;
}

// The date comes from the database server, so a station with a wrong clock still works with the
// same day as the others.
QDate HojeServidor() { return DataHoraServidor(ConexaoPrincipal()).date(); }

TfrmLancamentocontas::TfrmLancamentocontas(QWidget* owner) : QDialog(owner) {
  // Asked before anything is built. The id it returns is handed to the entry and transfer windows
  // opened from here.
  id_usuario_lancamento_contas = ConfirmaAcessoFinanceiro(owner);
  setObjectName(QStringLiteral("frmLancamentocontas"));
  setWindowTitle(QStringLiteral("Lançamento de contas"));
  // Must exist before FormShow at the end of the constructor, because LimpaCampos clears it too.
  regras = std::make_unique<TRegrasLancamentocontas>(ConexaoPrincipal(), SessaoAtual.iEmp);
  auto* g = new QGridLayout(this);
  const auto botao = [&](QPushButton*& b, const char* n, const QString& t) {
    b = new QPushButton(t, this);
    b->setObjectName(QString::fromLatin1(n));
    // Push buttons in a QDialog are auto-default unless told otherwise and would answer to Enter,
    // which this window uses to move between fields.
    b->setAutoDefault(false);
  };
  g->addWidget(new QLabel(QStringLiteral("Conta corrente:"), this), 0, 0);
  edBuscaconta = new QLineEdit(this);
  edBuscaconta->setObjectName(QStringLiteral("edBuscaconta"));
  edBuscaconta->setMaxLength(10);
  edBuscaconta->setMaximumWidth(140);
  g->addWidget(edBuscaconta, 0, 1);
  botao(btBuscaconta, "btBuscaconta", QStringLiteral("..."));
  // Without focus of its own, the button leaves the cursor in the account field when clicked.
  // Otherwise the click would fire editingFinished and check a half-typed code before the search
  // opened.
  btBuscaconta->setFocusPolicy(Qt::NoFocus);
  g->addWidget(btBuscaconta, 0, 2);
  lbBanco = RotuloExtrato(this, "lbBanco");
  lbAgencia = RotuloExtrato(this, "lbAgencia");
  lbConta = RotuloExtrato(this, "lbConta");
  lbTitular = RotuloExtrato(this, "lbTitular");
  lbSaldo = RotuloExtrato(this, "lbSaldo");
  lbPrevisto = RotuloExtrato(this, "lbPrevisto");
  QFont negrito = lbSaldo->font();
  negrito.setBold(true);
  lbSaldo->setFont(negrito);
  lbPrevisto->setFont(negrito);
  g->addWidget(lbBanco, 1, 0, 1, 2);
  g->addWidget(lbAgencia, 1, 2, 1, 2);
  g->addWidget(lbConta, 2, 0, 1, 2);
  g->addWidget(lbTitular, 2, 2, 1, 2);
  g->addWidget(lbSaldo, 3, 0, 1, 2);
  g->addWidget(lbPrevisto, 3, 2, 1, 4);

  g->addWidget(new QLabel(QStringLiteral("Período inicial"), this), 4, 0);
  edPeriodoInicial = new QDateEdit(this);
  edPeriodoInicial->setObjectName(QStringLiteral("edPeriodoInicial"));
  g->addWidget(edPeriodoInicial, 4, 1);
  g->addWidget(new QLabel(QStringLiteral("Período final"), this), 4, 2);
  edPeriodoFinal = new QDateEdit(this);
  edPeriodoFinal->setObjectName(QStringLiteral("edPeriodoFinal"));
  g->addWidget(edPeriodoFinal, 4, 3);
  for (QDateEdit* d : {edPeriodoInicial, edPeriodoFinal}) {
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    d->setMaximumWidth(140);
  }
  botao(btPesquisar, "btPesquisar", QStringLiteral("Filtrar"));
  g->addWidget(btPesquisar, 4, 4);
  botao(btTransferencia, "btTransferencia", QStringLiteral("Transferência entre contas"));
  g->addWidget(btTransferencia, 4, 5);

  grLista = new QTableWidget(0, 6, this);
  grLista->setObjectName(QStringLiteral("grLista"));
  grLista->setHorizontalHeaderLabels({QString(), QStringLiteral("Documento"), QStringLiteral("Observação"),
                                      QStringLiteral("Data"), QStringLiteral("Valor"), QString()});
  grLista->setSelectionBehavior(QAbstractItemView::SelectRows);
  grLista->setSelectionMode(QAbstractItemView::SingleSelection);
  grLista->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grLista->verticalHeader()->hide();
  grLista->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  grLista->setColumnWidth(0, 28);
  grLista->setColumnWidth(5, 28);
  g->addWidget(grLista, 5, 0, 1, 6);

  auto* legenda = new QHBoxLayout;
  // The legend takes its colours and texts from the functions that also serve the list, so the two
  // stay in step.
  for (int c : {CompensadoMovimento::Compensado, CompensadoMovimento::Pendente}) {
    auto* icone = new QLabel(this);
    icone->setPixmap(IconeCor(CorCompensado(c)).pixmap(12, 12));
    legenda->addWidget(icone);
    legenda->addWidget(new QLabel(TextoCompensado(c), this));
  }
  legenda->addStretch();
  g->addLayout(legenda, 6, 0, 1, 6);

  auto* botoes = new QHBoxLayout;
  botao(btIncluir, "btIncluir", QStringLiteral("Incluir"));
  botao(btEditar, "btEditar", QStringLiteral("Editar"));
  botao(btExcluir, "btExcluir", QStringLiteral("Excluir"));
  botao(btCompensar, "btCompensar", QStringLiteral("Compensar"));
  botao(btSair, "btSair", QStringLiteral("Sair"));
  for (QPushButton* b : {btIncluir, btEditar, btExcluir, btCompensar, btSair}) botoes->addWidget(b);
  g->addLayout(botoes, 7, 0, 1, 6);
  resize(900, 560);

  connect(btBuscaconta, &QPushButton::clicked, this, Evento([this] { acBuscacontaExecute(); }));
  connect(edBuscaconta, &QLineEdit::editingFinished, this, Evento([this] { edBuscacontaExit(); }));
  connect(btPesquisar, &QPushButton::clicked, this, Evento([this] { btPesquisarClick(); }));
  connect(btTransferencia, &QPushButton::clicked, this, Evento([this] { btTransferenciaClick(); }));
  connect(btIncluir, &QPushButton::clicked, this, Evento([this] { btIncluirClick(); }));
  connect(btEditar, &QPushButton::clicked, this, Evento([this] { btEditarClick(); }));
  connect(btExcluir, &QPushButton::clicked, this, Evento([this] { btExcluirClick(); }));
  connect(btCompensar, &QPushButton::clicked, this, Evento([this] { btCompensarClick(); }));
  connect(btSair, &QPushButton::clicked, this, Evento([this] { btSairClick(); }));
  // Called directly, so the dates are set and the fields cleared before the window appears.
  FormShow();
}

TfrmLancamentocontas::~TfrmLancamentocontas() = default;

void TfrmLancamentocontas::Abre(QWidget* owner) {
  TfrmLancamentocontas frm(owner);
  ExecutaModal(frm);
}

void TfrmLancamentocontas::keyPressEvent(QKeyEvent* e) {
  // Enter moves on, as Tab does; leaving the account field runs its exit.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // The return that follows skips QDialog's own handling, in which Enter would press the default
    // button.
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TfrmLancamentocontas::FormShow() {
  const QDate hoje = HojeServidor();
  edPeriodoInicial->setDate(hoje);
  edPeriodoFinal->setDate(hoje);
  LimpaCampos();
}

// Clears the rules object along with the widgets. If the old account id stayed behind, the buttons
// would go on working on an account no longer shown. Clearing the edit does not emit
// editingFinished, so this does not call edBuscacontaExit back.
void TfrmLancamentocontas::LimpaCampos() {
  edBuscaconta->clear();
  for (QLabel* l : {lbBanco, lbAgencia, lbConta, lbTitular, lbSaldo, lbPrevisto}) l->clear();
  regras->Limpa();
  grLista->setRowCount(0);
}

// The exit runs even when the search was cancelled, and then checks whatever text the field
// already held.
void TfrmLancamentocontas::acBuscacontaExecute() {
  BuscaContaCorrenteExtrato(edBuscaconta);
  edBuscacontaExit();
}

void TfrmLancamentocontas::edBuscacontaExit() {
  const QString texto = edBuscaconta->text();
  const QString recusa = regras->EscolheConta(texto, HojeServidor());
  if (!recusa.isEmpty()) {
    MostraAviso(recusa);
    LimpaCampos();
    edBuscaconta->setFocus();
    return;
  }
  // No refusal does not yet mean an account was found. Without a valid id the window is cleared
  // silently.
  if (regras->id_contacorrente <= 0) {
    LimpaCampos();
    return;
  }
  MostraConta();
  btPesquisarClick();
}

// The two recalculations come first, because ReleConta then reads the account whose balance
// MostraConta displays; in the reverse order the label could show the balance from before the
// action. If the account cannot be read again, the window is cleared.
void TfrmLancamentocontas::EscolheContaNovamente() {
  regras->calculo_conta(HojeServidor());
  regras->calculo_cartao(HojeServidor());
  if (!regras->ReleConta()) {
    LimpaCampos();
    return;
  }
  MostraConta();
  btPesquisarClick();
}

// The forecast label is left alone here, since its text is set by btPesquisarClick after the
// filter has run.
void TfrmLancamentocontas::MostraConta() {
  const TContaCorrenteExtrato& c = regras->conta;
  lbBanco->setText(QStringLiteral(" Banco:  ") + c.banco);
  lbAgencia->setText(QStringLiteral(" Agencia: ") + c.agencia);
  lbConta->setText(QStringLiteral(" Conta:  ") + c.conta);
  lbTitular->setText(QStringLiteral(" Titular:  ") + c.titular);
  lbSaldo->setText(QStringLiteral("O Saldo atual: R$%1 ")
                       .arg(FormatoBR().FormataNumero(ArredondaDinheiroPar(c.saldo), 2, false)));
}

void TfrmLancamentocontas::btPesquisarClick() {
  // Both are tested because they can disagree: the id stays from the last accepted account while
  // the text may have been erased since.
  if (edBuscaconta->text().trimmed().isEmpty() || regras->id_contacorrente <= 0) {
    MostraAviso(QStringLiteral("PREENCHA A CONTA CORRENTE"), kAlerta);
    edBuscaconta->setFocus();
    return;
  }
  // On a refusal the method stops before the forecast and the grid are redrawn, so both keep what
  // they showed.
  const QString recusa = regras->Filtra(edPeriodoInicial->date(), edPeriodoFinal->date());
  if (!recusa.isEmpty()) {
    MostraAviso(recusa, kAlerta);
    return;
  }
  lbPrevisto->setText(regras->TextoPrevisto());
  MostraLista();
}

void TfrmLancamentocontas::MostraLista() {
  const auto& ls = regras->linhas;
  // Taken before the row count changes, since shrinking the table can remove the current row. No
  // selection gives -1, which becomes 0. If row 4 was current and 3 rows are left, the clamp below
  // selects row 2, the new last one.
  const int linha = std::max(grLista->currentRow(), 0);
  grLista->setRowCount(int(ls.size()));
  for (int i = 0; i < int(ls.size()); ++i) {
    const TLinhaExtrato& l = ls[size_t(i)];
    auto* tipo = new QTableWidgetItem(IconeCor(l.tipo == 0 ? QColor(0x2e, 0x9e, 0x44) : QColor(0xc6, 0x28, 0x28)),
                                      QString());
    // A sale keeps the colour of its direction, green for tipo 0 and red otherwise, and only the
    // tooltip tells it apart.
    tipo->setToolTip(l.Venda() ? QStringLiteral("VENDA") : l.tipo == 0 ? QStringLiteral("ENTRADA")
                                                                      : QStringLiteral("SAIDA"));
    grLista->setItem(i, 0, tipo);
    const QStringList v = {l.documento, l.observacao, FormatoBR().FormataData(l.data_emissao),
                           FormatoBR().FormataValor(l.ValorExibido())};
    // The four texts fill columns 1 to 4, as column 0 holds the kind icon. Index 3 is the amount
    // and the only one aligned to the right.
    for (int j = 0; j < v.size(); ++j) {
      auto* item = new QTableWidgetItem(v[j]);
      if (j == 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      grLista->setItem(i, j + 1, item);
    }
    auto* comp = new QTableWidgetItem(IconeCor(CorCompensado(l.compensado)), QString());
    comp->setToolTip(TextoCompensado(l.compensado));
    // The state code is stored in the item as well, so it can be read back without relying on the
    // icon or the tooltip.
    comp->setData(Qt::UserRole, l.compensado);
    grLista->setItem(i, 5, comp);
  }
  // After an action the list comes back on the row the user was on.
  if (!ls.empty()) grLista->setCurrentCell(std::clamp(linha, 0, int(ls.size()) - 1), 1);
}

// The row is checked against the rules' list and not the grid, because the callers use the result
// to index that list. It is -1 when nothing is selected.
int TfrmLancamentocontas::LinhaAtual() const {
  const int l = grLista->currentRow();
  return l >= 0 && l < int(regras->linhas.size()) ? l : -1;
}

void TfrmLancamentocontas::btIncluirClick() {
  if (edBuscaconta->text().trimmed().isEmpty() || regras->id_contacorrente <= 0) {
    MostraAviso(QStringLiteral("PREENCHA A CONTA CORRENTE ANTES DE FAZER O LANÇAMENTO"), kAlerta);
    edBuscaconta->setFocus();
    return;
  }
  {
    // The block destroys the entry window before the list is loaded again. Its result is not
    // examined, so the reload also happens after a cancelled entry.
    TfrmLancamentocontasinclusao frm(this, QStringLiteral("I"), regras->id_contacorrente,
                                     id_usuario_lancamento_contas);
    ExecutaModal(frm);
  }
  EscolheContaNovamente();
}

void TfrmLancamentocontas::btEditarClick() {
  const int l = LinhaAtual();
  if (l < 0) return;
  const QString recusa = regras->RecusaEdicao(l);
  if (!recusa.isEmpty()) {
    MostraAviso(recusa, kAlerta);
    return;
  }
  {
    // A copy, because the entry window receives a pointer to it, and a reference into linhas would
    // dangle if the list were refilled meanwhile. It is declared before the window, so it is
    // destroyed after it.
    const TLinhaExtrato linha = regras->linhas[size_t(l)];
    TfrmLancamentocontasinclusao frm(this, QStringLiteral("A"), regras->id_contacorrente,
                                     id_usuario_lancamento_contas, &linha);
    ExecutaModal(frm);
  }
  EscolheContaNovamente();
}

void TfrmLancamentocontas::btCompensarClick() {
  const int l = LinhaAtual();
  if (l < 0) return;
  // Read before Compensa runs, while index l is sure to mean the row the user chose.
  const bool venda = regras->linhas[size_t(l)].Venda();
  const QString recusa = regras->Compensa(l);
  if (!recusa.isEmpty()) {
    MostraAviso(recusa, kAlerta);
    // What another station changed shows at once; a sale row changed nothing.
    if (!venda) EscolheContaNovamente();
    return;
  }
  // Reloaded before the message, so the new state already shows behind it.
  EscolheContaNovamente();
  MostraInformacao(QStringLiteral("LANÇAMENTO COMPENSADO COM SUCESSO"), kAlerta);
}

void TfrmLancamentocontas::btExcluirClick() {
  const int l = LinhaAtual();
  if (l < 0) return;
  // Must be read before Exclui, as afterwards the index may point to another row or to none.
  const bool venda = regras->linhas[size_t(l)].Venda();
  const QString recusa = regras->Exclui(l);
  if (!recusa.isEmpty()) {
    MostraAviso(recusa, kAlerta);
    // What another station changed shows at once; a sale row changed nothing.
    if (!venda) EscolheContaNovamente();
    return;
  }
  // The grid keeps the row number, not the movement. Deleting row 2 of 5 leaves the selection on
  // the movement that moved up into its place, and deleting the last row selects the one before
  // it.
  EscolheContaNovamente();
  MostraInformacao(QStringLiteral("LANÇAMENTO EXCLUÍDO COM SUCESSO"), kAlerta);
}

void TfrmLancamentocontas::btTransferenciaClick() {
  // If the account field still has the focus, moving on runs its exit first, so the id tested next
  // belongs to the code just typed.
  focusNextChild();
  // Unlike btIncluirClick, this returns without a message when no account is chosen.
  if (regras->id_contacorrente <= 0) return;
  {
    TfrmTransferenciacontas frm(this, regras->id_contacorrente, id_usuario_lancamento_contas);
    ExecutaModal(frm);
  }
  EscolheContaNovamente();
}

// Abre does not look at the dialog's result, so rejecting it simply closes the window.
void TfrmLancamentocontas::btSairClick() { reject(); }
