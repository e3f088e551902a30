/*
 * Runs the store-credit receivables window as a chain of three grids: customers, the instalments
 * of the current customer and the partial payments of the current instalment. The data, the ticks
 * and the current customer live in regras, and the grids are redrawn from it, with row numbers
 * serving as indexes into its lists. Filling a grid raises the same signals as a user's click, so
 * mostrando_ is set meanwhile to keep the handlers from writing back to regras. Payments, tickets
 * and reports start from what regras holds, not from the cells.
 */
#include "uControleContasReceberFiado.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "Mensagens.h"
#include "RelatorioPreview.h"
#include "VURuPosPrinter.h"
#include "uConfiguracao.h"
#include "uContasReceberFiadoPagamento.h"
#include "uContasareceberinclusao.h"
#include "uFinanceiro.h"
#include "uFormatoBR.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uPDVFechamento.h"
#include "uRelatoriosContasReceberFiado.h"

namespace {

// Writes one row of read-only texts starting at column primeira: seven texts with primeira 1 fill
// columns 1 to 7 and leave the tick box in column 0 alone. The table owns the new items and
// deletes those they replace.
void Celulas(QTableWidget* g, int linha, const QStringList& v, int primeira = 0) {
  for (int j = 0; j < v.size(); ++j) {
    auto* item = new QTableWidgetItem(v[j]);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    g->setItem(linha, primeira + j, item);
  }
}

void MostraRelatorio(const TRelatorio& r, QWidget* dono) {
  TfrmPreviewRelatorio previa(r, dono);
  ExecutaModal(previa);
}

}  // namespace

TfrmControleContasReceberFiado::TfrmControleContasReceberFiado(QWidget* owner, TServicosMenu* servicos)
    : QDialog(owner), servicos_(servicos) {
  // Checked before anything is built; the id returned is not tested below, so a refusal has to
  // leave the constructor at this point.
  id_usuario_contas_pagar = ConfirmaAcessoFinanceiro(owner);
  setObjectName(QStringLiteral("frmControleContasReceberFiado"));
  setWindowTitle(QStringLiteral("Contas a Receber - Fiado"));
  regras = std::make_unique<TRegrasControleContasReceberFiado>(ConexaoPrincipal(), SessaoAtual.iEmp);
  // The default filter must be set before the widgets, because the two date fields take their
  // first values from it.
  regras->FiltroPadrao(QDate::currentDate());

  auto* g = new QGridLayout(this);
  const auto nome = [](QWidget* w, const char* n) { w->setObjectName(QString::fromLatin1(n)); };
  const auto botao = [&](QPushButton*& b, const char* n, const QString& t) {
    b = new QPushButton(t, this);
    nome(b, n);
    b->setAutoDefault(false);
  };
  g->addWidget(new QLabel(QStringLiteral("Situação da conta:"), this), 0, 0);
  cbFiltroSituacaoConta = new QComboBox(this);
  nome(cbFiltroSituacaoConta, "cbFiltroSituacaoConta");
  // LeFiltro casts the index of each filter combo to its enum, so the texts must keep the order of
  // the enum values: "Pago" is index 2 and becomes TSituacaoFiltro(2).
  cbFiltroSituacaoConta->addItems({QStringLiteral("Todos"), QStringLiteral("Pendente"), QStringLiteral("Pago"),
                                   QStringLiteral("Cancelado")});
  g->addWidget(cbFiltroSituacaoConta, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("Data:"), this), 0, 2);
  cbFiltroTipoData = new QComboBox(this);
  nome(cbFiltroTipoData, "cbFiltroTipoData");
  cbFiltroTipoData->addItems({QStringLiteral("Lançamento"), QStringLiteral("Vencimento"), QStringLiteral("Pagamento")});
  // The signal of this combo is not connected, so the choice of "Vencimento" takes effect when the
  // first search reads it.
  cbFiltroTipoData->setCurrentIndex(1);
  g->addWidget(cbFiltroTipoData, 0, 3);
  g->addWidget(new QLabel(QStringLiteral("Início"), this), 0, 4);
  edInicio = new QDateEdit(regras->filtro.inicio, this);
  nome(edInicio, "edInicio");
  g->addWidget(edInicio, 0, 5);
  g->addWidget(new QLabel(QStringLiteral("Fim"), this), 0, 6);
  edFim = new QDateEdit(regras->filtro.fim, this);
  nome(edFim, "edFim");
  g->addWidget(edFim, 0, 7);
  // Dates as the house reads them, whatever the machine's language.
  for (QDateEdit* d : {edInicio, edFim}) {
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
  }
  g->addWidget(new QLabel(QStringLiteral("Cliente:"), this), 1, 0);
  edCliente = new QLineEdit(this);
  nome(edCliente, "edCliente");
  g->addWidget(edCliente, 1, 1, 1, 3);
  cbFiltroSituacao = new QComboBox(this);
  nome(cbFiltroSituacao, "cbFiltroSituacao");
  cbFiltroSituacao->addItems({QStringLiteral("Em débito"), QStringLiteral("Com crédito"), QStringLiteral("Todos")});
  cbFiltroSituacao->setCurrentIndex(2);
  cbFiltroSituacao->setVisible(false);
  botao(btPesquisar, "btPesquisar", QStringLiteral("Filtrar"));
  g->addWidget(btPesquisar, 1, 4);

  grClientes = new QTableWidget(0, 4, this);
  nome(grClientes, "grClientes");
  grClientes->setHorizontalHeaderLabels(
      {QStringLiteral("Código"), QStringLiteral("Cliente"), QStringLiteral("Limite"), QStringLiteral("Saldo")});
  grClientes->setSelectionBehavior(QAbstractItemView::SelectRows);
  grClientes->setSelectionMode(QAbstractItemView::SingleSelection);
  g->addWidget(grClientes, 2, 0, 1, 8);
  // The grid starts with four columns and gains a fifth here for the customer's situation;
  // MostraClientes writes five texts per row and needs it.
  grClientes->setColumnCount(5);
  grClientes->setHorizontalHeaderItem(4, new QTableWidgetItem(QStringLiteral("Situação")));

  grCReceber = new QTableWidget(0, 8, this);
  nome(grCReceber, "grCReceber");
  grCReceber->setHorizontalHeaderLabels({QStringLiteral("Seleção"), QStringLiteral("Vencimento"),
                                         QStringLiteral("Cód. Venda"), QStringLiteral("Valor venda"),
                                         QStringLiteral("Valor Parcela"), QStringLiteral("Pago"),
                                         QStringLiteral("Situação"), QStringLiteral("Documento")});
  grCReceber->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->addWidget(grCReceber, 3, 0, 1, 8);
  grParcelas = new QTableWidget(0, 3, this);
  nome(grParcelas, "grParcelas");
  grParcelas->setHorizontalHeaderLabels({QStringLiteral("Parcela"), QStringLiteral("Valor"), QStringLiteral("Data")});
  g->addWidget(grParcelas, 4, 0, 1, 8);
  lbTotalSelecionado = new QLabel(regras->TextoTotalSelecionado(), this);
  nome(lbTotalSelecionado, "lbTotalSelecionado");
  g->addWidget(lbTotalSelecionado, 5, 0, 1, 3);
  botao(btTodas, "btTodas", QStringLiteral("Selecionar Pendentes"));
  botao(btNenhuma, "btNenhuma", QStringLiteral("Desmarcar Todas"));
  botao(btPagamento, "btPagamento", QStringLiteral("Pagamento"));
  botao(btIncluir, "btIncluir", QStringLiteral("Incluir"));
  botao(btPendentes, "btPendentes", QStringLiteral("Pagamentos Pendentes"));
  botao(btRelatorio, "btRelatorio", QStringLiteral("Relatório de Pagamentos"));
  botao(RelConta, "RelConta", QStringLiteral("Total Período"));
  botao(btReimprimircupom, "btReimprimircupom", QStringLiteral("Reimprimir"));
  int c = 0;
  // The eight buttons take columns 0 to 7 of row 6, the same width as the grids above, which span
  // eight columns.
  for (QPushButton* b : {btTodas, btNenhuma, btPagamento, btIncluir, btPendentes, btRelatorio, RelConta, btReimprimircupom})
    g->addWidget(b, 6, c++);

  connect(btPesquisar, &QPushButton::clicked, this, Evento([this] { btPesquisarClick(); }));
  // Enter in the name field searches too. With auto-default off on the buttons, the key does not
  // also press one of them.
  connect(edCliente, &QLineEdit::returnPressed, this, Evento([this] { btPesquisarClick(); }));
  connect(btTodas, &QPushButton::clicked, this, Evento([this] { btTodasClick(); }));
  connect(btNenhuma, &QPushButton::clicked, this, Evento([this] { btNenhumaClick(); }));
  connect(btPagamento, &QPushButton::clicked, this, Evento([this] { btPagamentoClick(); }));
  connect(btIncluir, &QPushButton::clicked, this, Evento([this] { btIncluirClick(); }));
  connect(btPendentes, &QPushButton::clicked, this, Evento([this] { btPendentesClick(); }));
  connect(btRelatorio, &QPushButton::clicked, this, Evento([this] { btRelatorioClick(); }));
  connect(RelConta, &QPushButton::clicked, this, Evento([this] { RelContaClick(); }));
  connect(btReimprimircupom, &QPushButton::clicked, this, Evento([this] { btReimprimircupomClick(); }));
  connect(grClientes, &QTableWidget::currentCellChanged, this, Evento([this](int l, int, int anterior, int) {
            // Moving sideways within a row keeps the customer, so only a real change of row loads
            // other instalments. The flag skips the moves made while MostraClientes fills the
            // grid, which would otherwise select customers by themselves.
            if (mostrando_ || l == anterior) return;
            regras->SelecionaCliente(l);
            MostraContas();
          }));
  connect(grCReceber, &QTableWidget::currentCellChanged, this, Evento([this](int, int, int, int) { MostraParcelas(); }));
  connect(grCReceber, &QTableWidget::itemChanged, this, Evento([this](QTableWidgetItem* i) {
            // itemChanged is raised for text cells and for program changes as well; only a tick
            // made by the user in column 0 may reach Marca.
            if (mostrando_ || i->column() != 0) return;
            regras->Marca(i->row(), i->checkState() == Qt::Checked);
            AtualizaTotal();
          }));
  // Runs the first search from the constructor, once the widgets and connections are ready.
  FormShow();
}

TfrmControleContasReceberFiado::~TfrmControleContasReceberFiado() = default;

void TfrmControleContasReceberFiado::Abre(QWidget* owner, TServicosMenu* servicos) {
  TfrmControleContasReceberFiado frm(owner, servicos);
  ExecutaModal(frm);
}

void TfrmControleContasReceberFiado::FormShow() { btPesquisarClick(); }

void TfrmControleContasReceberFiado::LeFiltro() {
  TFiltroContasReceber& f = regras->filtro;
  f.situacao = TSituacaoFiltro(cbFiltroSituacaoConta->currentIndex());
  f.tipo_data = TTipoDataFiltro(cbFiltroTipoData->currentIndex());
  f.inicio = edInicio->date();
  f.fim = edFim->date();
  f.nome = edCliente->text();
  f.saldo = TSaldoFiltro(cbFiltroSituacao->currentIndex());
}

void TfrmControleContasReceberFiado::btPesquisarClick() {
  // Moving the focus makes the field being edited finish its input, so a date typed by hand is
  // settled before LeFiltro reads it. It must stay ahead of that call.
  focusNextChild();
  LeFiltro();
  regras->Filtra();
  MostraClientes();
}

void TfrmControleContasReceberFiado::MostraClientes() {
  mostrando_ = true;
  // The position is taken from regras rather than from the grid, whose current cell may move while
  // rows are added or removed.
  const int atual = regras->cliente_atual;
  grClientes->setRowCount(int(regras->clientes.size()));
  const TFormatoBR& fmt = FormatoBR();
  for (int i = 0; i < int(regras->clientes.size()); ++i) {
    const TClienteFiado& c = regras->clientes[size_t(i)];
    Celulas(grClientes, i,
            {QString::number(c.cli_001), c.cli_002, fmt.FormataValor(c.limite_credito), fmt.FormataValor(c.saldo_atual),
             NomeSituacaoCliente(c.situacao)});
  }
  if (atual >= 0) grClientes->setCurrentCell(atual, 0);
  // The flag is a plain bool, not a counter: MostraContas sets and clears it again for its own
  // grid. As the selection above raised no reload, that call is what brings the instalments up to
  // date.
  mostrando_ = false;
  MostraContas();
}

// Redraws the instalments with the ticks stored in regras, which is how "Selecionar Pendentes" and
// "Desmarcar Todas" become visible. Row i must stay contas[i], since the tick handler passes the
// row number to Marca.
void TfrmControleContasReceberFiado::MostraContas() {
  mostrando_ = true;
  grCReceber->setRowCount(int(regras->contas.size()));
  const TFormatoBR& fmt = FormatoBR();
  for (int i = 0; i < int(regras->contas.size()); ++i) {
    const TContaReceberFiado& c = regras->contas[size_t(i)];
    auto* sel = new QTableWidgetItem;
    sel->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    sel->setCheckState(c.selecionado ? Qt::Checked : Qt::Unchecked);
    grCReceber->setItem(i, 0, sel);
    Celulas(grCReceber, i,
            {fmt.FormataData(c.data_vencimento), QString::number(c.id_venda), fmt.FormataValor(c.valor_nota),
             fmt.FormataValor(c.valor), fmt.FormataValor(c.valor_pago), NomeSituacaoConta(c.id_situacao), c.documento},
            1);
  }
  mostrando_ = false;
  // Called explicitly because the current row number may be unchanged although another instalment
  // now stands there.
  MostraParcelas();
  AtualizaTotal();
}

void TfrmControleContasReceberFiado::MostraParcelas() {
  const int l = grCReceber->currentRow();
  std::vector<TParcelaPagaFiado> ps;
  // Without a valid current row ps stays empty and the payments grid is cleared. The upper bound
  // covers signals raised while the grid still has more rows than the new list.
  if (l >= 0 && l < int(regras->contas.size())) ps = regras->ParcelasPagas(regras->contas[size_t(l)].id_creceber);
  grParcelas->setRowCount(int(ps.size()));
  for (int i = 0; i < int(ps.size()); ++i)
    Celulas(grParcelas, i,
            {QString::number(ps[size_t(i)].parcela), FormatoBR().FormataValor(ps[size_t(i)].valor),
             FormatoBR().FormataDataHora(ps[size_t(i)].data)});
}

void TfrmControleContasReceberFiado::AtualizaTotal() { lbTotalSelecionado->setText(regras->TextoTotalSelecionado()); }

void TfrmControleContasReceberFiado::btTodasClick() {
  regras->MarcaPendentes();
  MostraContas();
  // Puts the cursor on the first instalment, which also shows its payments; an empty grid is left
  // as it is.
  if (grCReceber->rowCount() > 0) grCReceber->setCurrentCell(0, 0);
}

void TfrmControleContasReceberFiado::btNenhumaClick() {
  regras->DesmarcaTodas();
  MostraContas();
  if (grCReceber->rowCount() > 0) grCReceber->setCurrentCell(0, 0);
}

void TfrmControleContasReceberFiado::btPagamentoClick() {
  // The ids can be taken directly from regras, because each tick was recorded there when it was
  // made.
  const std::vector<int> ids = regras->RegistrosSelecionados();
  if (const QString recusa = regras->RecusaPagamento(ids); !recusa.isEmpty()) {
    MostraInformacao(recusa);
    return;
  }
  {
    TfrmContasReceberFiadoPagamento dlg(this, ids, id_usuario_contas_pagar, servicos_);
    ExecutaModal(dlg);
  }
  // What is kept is the position in the list, not the customer's code. Filtra runs with the filter
  // last read, so fields edited since then are not applied. With position 3 and only three
  // customers left, the test 3 < 3 fails and the choice made by Filtra stands.
  const int atual = regras->cliente_atual;
  regras->Filtra();
  if (atual >= 0 && atual < int(regras->clientes.size())) regras->SelecionaCliente(atual);
  MostraClientes();
}

void TfrmControleContasReceberFiado::btIncluirClick() {
  {
    TfrmContasareceberinclusao dlg(this, id_usuario_contas_pagar);
    ExecutaModal(dlg);
  }
  // A full search, unlike the reload after a payment: it reads the filter fields again, so a new
  // entry appears only if it matches them.
  btPesquisarClick();
}

void TfrmControleContasReceberFiado::btPendentesClick() {
  // Any mode other than 1 stops here with the message, before the ticket text is built.
  if (LerConfigInteiro(QStringLiteral("CXMODOIMPCAIXA"), 0) != 1) {
    MostraInformacao(QStringLiteral("Configure a impressora do CAIXA para ESC/POS!"));
    return;
  }
  QString texto;
  // The tests run left to right, so TextoPendentes is asked only when there are customers and
  // instalments; its false result gets the same message.
  if (regras->clientes.empty() || regras->contas.empty() || !regras->TextoPendentes(texto)) {
    MostraInformacao(QStringLiteral("Sem dados para exibir no relatório!"));
    return;
  }
  // The window may be opened without services, and then the main ones are used. If neither exists,
  // or the printer cannot be configured, the method ends without a message of its own.
  TServicosMenu* s = servicos_ ? servicos_ : ServicosPrincipais();
  if (!s || !s->ConfiguraImpressoraPOS(QStringLiteral("CAIXA"))) return;
  s->VURuPosPrinter1->Imprimir(texto.toStdString(), false, true);
}

void TfrmControleContasReceberFiado::btRelatorioClick() {
  if (regras->clientes.empty()) {
    MostraInformacao(QStringLiteral("Sem dados para exibir no relatório!"));
    return;
  }
  MostraRelatorio(RelatorioPagamentosFiado(*regras, QDateTime::currentDateTime()), this);
}

void TfrmControleContasReceberFiado::RelContaClick() {
  if (!regras->ClienteAtual()) {
    MostraInformacao(QStringLiteral("Sem dados para exibir no relatório!"));
    return;
  }
  // The answer only chooses the layout: no still shows the report, with the items ungrouped.
  const bool agrupa = PerguntaSimNao(QStringLiteral("Deseja Agrupar itens?"));
  MostraRelatorio(RelatorioPeriodoFiado(*regras, agrupa), this);
}

void TfrmControleContasReceberFiado::btReimprimircupomClick() {
  // The rules decide between receipt, sale coupon, message or nothing, and this method only
  // carries that out. The ids in r belong to their own action: id_creceber is read for the receipt
  // and id_venda for the coupon.
  const TReimpressaoFiado r = regras->AnalisaReimpressao();
  switch (r.acao) {
    case TReimpressaoFiado::Recusa:
    case TReimpressaoFiado::VendaCancelada: MostraInformacao(r.mensagem); return;
    case TReimpressaoFiado::Nada: return;
    case TReimpressaoFiado::Recibo: MostraRelatorio(ReciboPagamentoFiado(*regras, r.id_creceber), this); return;
    case TReimpressaoFiado::Cupom: ReimprimeCupomVenda(servicos_ ? servicos_ : ServicosPrincipais(), r.id_venda); return;
  }
}
