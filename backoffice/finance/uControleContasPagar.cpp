/*
 * Runs the payables window: the widgets gather filters and ticks, while queries, refusals and
 * changes are left to the rules object in regras. A search copies the filter fields into
 * regras->filtro, has Pesquisa refill regras->contas and redraws the grid, where row i stands for
 * contas[i]. The action buttons on ticked rows turn the ticks into ids, ask for a refusal text,
 * act when it is empty and then search again, so the grid follows the stored data. Grid and list
 * must be refreshed together, because ticks and details are matched by position.
 */
#include "uControleContasPagar.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "RelatorioPreview.h"
#include "uCampoCodigo.h"
#include "uContasPagarInclusao.h"
#include "uContasPagarPagamento.h"
#include "uFinanceiro.h"
#include "uFormatoBR.h"
#include "uMenu.h"
#include "uRegrasContasPagar.h"

TfrmControleContasPagar::TfrmControleContasPagar(QWidget* owner) : QDialog(owner) {
  // The access check comes before any widget or rule exists; nothing below tests the returned id,
  // so a refusal has to leave the constructor here. The id is handed on to the rules and to the
  // entry, payment and reversal steps.
  id_usuario_contas_pagar = ConfirmaAcessoFinanceiro(owner);
  setObjectName(QStringLiteral("frmControleContasPagar"));
  setWindowTitle(QStringLiteral("Contas a Pagar"));
  regras = std::make_unique<TRegrasControleContasPagar>(ConexaoPrincipal(), SessaoAtual.iEmp, id_usuario_contas_pagar);
  auto* g = new QGridLayout(this);
  const auto nome = [](QWidget* w, const char* n) { w->setObjectName(QString::fromLatin1(n)); };
  const auto botao = [&](QPushButton*& b, const char* n, const QString& t) {
    b = new QPushButton(t, this);
    nome(b, n);
    // In a dialog a push button is auto-default, so Enter in a filter field would click one of
    // them; this turns that off.
    b->setAutoDefault(false);
  };
  rbTodasDatas = new QRadioButton(QStringLiteral("Todas as datas"), this);
  nome(rbTodasDatas, "rbTodasDatas");
  rbIntervaloDatas = new QRadioButton(QStringLiteral("No intervalo de datas"), this);
  nome(rbIntervaloDatas, "rbIntervaloDatas");
  g->addWidget(rbTodasDatas, 0, 0);
  g->addWidget(rbIntervaloDatas, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("Filtrar por:"), this), 1, 0);
  cbFiltroData = new QComboBox(this);
  nome(cbFiltroData, "cbFiltroData");
  // btPesquisarClick casts the chosen index straight to TDataFiltroPagar, so the order of these
  // texts must match that enum: "Vencimento" is index 1 and becomes TDataFiltroPagar(1). The same
  // holds for cbFiltroCampo and cbFiltroSituacao with their own enums.
  cbFiltroData->addItems({"Lançamento", "Vencimento", "Pagamento", "Cancelamento"});
  g->addWidget(cbFiltroData, 1, 1);
  edInicio = new QDateEdit(this);
  nome(edInicio, "edInicio");
  edFim = new QDateEdit(this);
  nome(edFim, "edFim");
  const QDate hoje = QDate::currentDate();
  // The proposed interval runs from the first day of the current month to today: opened on 17
  // March, it shows 1 to 17 March.
  edInicio->setDate(QDate(hoje.year(), hoje.month(), 1));
  edFim->setDate(hoje);
  g->addWidget(edInicio, 1, 2);
  g->addWidget(edFim, 1, 3);
  cbFiltroCampo = new QComboBox(this);
  nome(cbFiltroCampo, "cbFiltroCampo");
  cbFiltroCampo->addItems({"Nota", "Documento", "Histórico", "Conta Avulsa", "Conta Fixa"});
  edFiltro = new QLineEdit(this);
  nome(edFiltro, "edFiltro");
  g->addWidget(cbFiltroCampo, 2, 0);
  g->addWidget(edFiltro, 2, 1);
  g->addWidget(new QLabel(QStringLiteral("Situação:"), this), 2, 2);
  cbFiltroSituacao = new QComboBox(this);
  nome(cbFiltroSituacao, "cbFiltroSituacao");
  cbFiltroSituacao->addItems({"Não Pagas", "Vencidas", "Pagas", "Canceladas", "Todas"});
  g->addWidget(cbFiltroSituacao, 2, 3);
  g->addWidget(new QLabel(QStringLiteral("Fornecedor:"), this), 3, 0);
  edFornecedor = new QLineEdit(this);
  nome(edFornecedor, "edFornecedor");
  botao(btBuscaFornecedor, "btBuscaFornecedor", QStringLiteral("..."));
  lbFornecedor = new QLabel(this);
  nome(lbFornecedor, "lbFornecedor");
  g->addWidget(edFornecedor, 3, 1);
  g->addWidget(btBuscaFornecedor, 3, 2);
  g->addWidget(lbFornecedor, 3, 3);
  g->addWidget(new QLabel(QStringLiteral("Conta:"), this), 4, 0);
  edConta = new QLineEdit(this);
  nome(edConta, "edConta");
  botao(btBuscaConta, "btBuscaConta", QStringLiteral("..."));
  lbConta = new QLabel(this);
  nome(lbConta, "lbConta");
  g->addWidget(edConta, 4, 1);
  g->addWidget(btBuscaConta, 4, 2);
  g->addWidget(lbConta, 4, 3);
  botao(btPesquisar, "btPesquisar", QStringLiteral("Filtrar"));
  g->addWidget(btPesquisar, 5, 3);
  // Column 0, with the empty heading, holds the tick box; the nine data columns follow it.
  grCPagar = new QTableWidget(0, 10, this);
  nome(grCPagar, "grCPagar");
  grCPagar->setHorizontalHeaderLabels({"", "Vencimento", "Fornecedor", "Histórico", "Conta", "Nota", "Documento",
                                       "Espécie", "Valor", "Status"});
  g->addWidget(grCPagar, 6, 0, 1, 4);
  lbDetalhe = new QLabel(this);
  nome(lbDetalhe, "lbDetalhe");
  g->addWidget(lbDetalhe, 7, 0, 1, 4);
  auto* botoes = new QHBoxLayout;
  botao(btIncluir, "btIncluir", QStringLiteral("Incluir"));
  botao(btEditar, "btEditar", QStringLiteral("Alterar"));
  botao(btExcluir, "btExcluir", QStringLiteral("Cancelar"));
  botao(btPagamento, "btPagamento", QStringLiteral("Pagamento"));
  botao(btEstorno, "btEstorno", QStringLiteral("Estono"));
  botao(btRelatorio, "btRelatorio", QStringLiteral("Relatório"));
  botao(btSair, "btSair", QStringLiteral("Sair"));
  for (QPushButton* b : {btIncluir, btEditar, btExcluir, btPagamento, btEstorno, btRelatorio, btSair})
    botoes->addWidget(b);
  g->addLayout(botoes, 8, 0, 1, 4);

  campoFornecedor = new TCampoCodigo(edFornecedor, btBuscaFornecedor, lbFornecedor,
                                     BuscaCodigo(TBuscaCodigo::Fornecedor), true, this);
  campoConta = new TCampoCodigo(edConta, btBuscaConta, lbConta, BuscaCodigo(TBuscaCodigo::ContaPagar), true, this);
  rbTodasDatas->setChecked(true);
  // The radio button was checked before its signal was connected, so the handler is called by hand
  // to disable the interval fields at the start.
  rbIntervaloDatasClick();
  // The two radio buttons share a parent and exclude each other, so a click on either one toggles
  // rbTodasDatas and one connection is enough.
  connect(rbTodasDatas, &QRadioButton::toggled, this, Evento([this] { rbIntervaloDatasClick(); }));
  connect(btPesquisar, &QPushButton::clicked, this, Evento([this] { btPesquisarClick(); }));
  connect(btIncluir, &QPushButton::clicked, this, Evento([this] { btIncluirClick(); }));
  connect(btEditar, &QPushButton::clicked, this, Evento([this] { btEditarClick(); }));
  connect(btExcluir, &QPushButton::clicked, this, Evento([this] { btExcluirClick(); }));
  connect(btPagamento, &QPushButton::clicked, this, Evento([this] { btPagamentoClick(); }));
  connect(btEstorno, &QPushButton::clicked, this, Evento([this] { btEstornoClick(); }));
  connect(btRelatorio, &QPushButton::clicked, this, Evento([this] { btRelatorioClick(); }));
  connect(btSair, &QPushButton::clicked, this, &QDialog::reject);
  connect(grCPagar, &QTableWidget::currentCellChanged, this, [this] { MostraDetalhe(); });
  // The first search must stay last, since it reads the filter widgets and both code fields
  // created above.
  btPesquisarClick();
}

TfrmControleContasPagar::~TfrmControleContasPagar() = default;

void TfrmControleContasPagar::Abre(QWidget* owner) {
  TfrmControleContasPagar frm(owner);
  ExecutaModal(frm);
}

void TfrmControleContasPagar::rbIntervaloDatasClick() {
  const bool intervalo = rbIntervaloDatas->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{cbFiltroData, edInicio, edFim}) w->setEnabled(intervalo);
}

// Also serves as the refresh after each action. MostraLista creates new unticked cells, so a
// search drops the current selection.
void TfrmControleContasPagar::btPesquisarClick() {
  TFiltroContasPagar& f = regras->filtro;
  f.intervalo = rbIntervaloDatas->isChecked();
  f.data = TDataFiltroPagar(cbFiltroData->currentIndex());
  f.inicio = edInicio->date();
  f.fim = edFim->date();
  f.campo = TCampoFiltroPagar(cbFiltroCampo->currentIndex());
  // These two choices filter by kind of account and take no text; the field is emptied before it
  // is read, so an old text neither reaches the filter nor stays on screen.
  if (f.campo == TCampoFiltroPagar::ContaAvulsa || f.campo == TCampoFiltroPagar::ContaFixa) edFiltro->clear();
  f.texto = edFiltro->text();
  f.situacao = TSituacaoFiltroPagar(cbFiltroSituacao->currentIndex());
  f.cod_fornecedor = campoFornecedor->Codigo();
  f.cod_conta = campoConta->Codigo();
  regras->Pesquisa();
  MostraLista();
}

void TfrmControleContasPagar::MostraLista() {
  const auto& cs = regras->contas;
  grCPagar->setRowCount(int(cs.size()));
  for (int i = 0; i < int(cs.size()); ++i) {
    const TContaPagarLista& c = cs[size_t(i)];
    auto* marca = new QTableWidgetItem;
    marca->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    marca->setCheckState(Qt::Unchecked);
    grCPagar->setItem(i, 0, marca);
    // The order follows the headings, shifted by one for the tick column: v[0], the due date, goes
    // to column 1 and v[8], the status, to column 9.
    const QStringList v = {FormatoBR().FormataData(c.data_vencimento), c.nome_fornecedor, c.descricao, c.conta_desc,
                           c.nota, c.documento, c.especie_desc, FormatoBR().FormataValor(c.valor),
                           NomeStatusPagar(c.cod_status_pag)};
    for (int j = 0; j < v.size(); ++j) {
      auto* item = new QTableWidgetItem(v[j]);
      item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      grCPagar->setItem(i, j + 1, item);
    }
  }
  // The current row can keep its number while its payable changes, and then no signal is raised,
  // so the detail line is refreshed explicitly.
  MostraDetalhe();
}

void TfrmControleContasPagar::MostraDetalhe() {
  const int l = grCPagar->currentRow();
  // currentRow is -1 when no cell is current. The upper bound matters because the list is replaced
  // before the grid is resized.
  if (l < 0 || l >= int(regras->contas.size())) {
    lbDetalhe->clear();
    return;
  }
  const TContaPagarLista& c = regras->contas[size_t(l)];
  // One arg call with all five texts replaces the markers in a single pass, so a "%1" inside a
  // user name is not taken for a marker.
  lbDetalhe->setText(QStringLiteral("Data Pagamento: %1  Valor Pago: %2  Responsável: %3  Data Cancelamento: %4"
                                    "  Responsável: %5")
                         .arg(FormatoBR().FormataDataHora(c.data_pagamento), FormatoBR().FormataValor(c.valor_pago),
                              c.usuario_pagamento, FormatoBR().FormataDataHora(c.data_cancelamento),
                              c.usuario_cancelamento));
}

// Ticks live only in the grid until this copies them to the list by row; each action calls it
// first, since RegistrosSelecionados reads the list.
std::vector<int> TfrmControleContasPagar::Selecionados() {
  for (int i = 0; i < grCPagar->rowCount() && i < int(regras->contas.size()); ++i)
    regras->contas[size_t(i)].selecionado = grCPagar->item(i, 0)->checkState() == Qt::Checked;
  return regras->RegistrosSelecionados();
}

void TfrmControleContasPagar::btIncluirClick() {
  TfrmContasPagarInclusao frm(this, id_usuario_contas_pagar);
  ExecutaModal(frm);
  btPesquisarClick();
}

void TfrmControleContasPagar::btEditarClick() {
  const std::vector<int> ids = Selecionados();
  const QString recusa = regras->RecusaEdicao(ids);
  if (!recusa.isEmpty()) {
    MostraInformacao(recusa);
    return;
  }
  // front() requires at least one id, so this line depends on RecusaEdicao having refused an empty
  // selection.
  TfrmControleContasPagarEditar frm(this, ids.front());
  ExecutaModal(frm);
  btPesquisarClick();
}

void TfrmControleContasPagar::btExcluirClick() {
  const std::vector<int> ids = Selecionados();
  const QString recusa = regras->RecusaCancelamento(ids);
  if (!recusa.isEmpty()) {
    MostraInformacao(recusa);
    return;
  }
  // Answering no leaves the ticks in place, as no new search is made.
  if (!PerguntaSimNao(QStringLiteral("Confirma o cancelamento da(s) conta(s) selecionada(s)?"))) return;
  regras->Cancela(ids);
  btPesquisarClick();
}

void TfrmControleContasPagar::btPagamentoClick() {
  const std::vector<int> ids = Selecionados();
  const QString recusa = regras->RecusaPagamento(ids);
  if (!recusa.isEmpty()) {
    MostraInformacao(recusa);
    return;
  }
  {
    TfrmContasPagarPagamento frm(this, id_usuario_contas_pagar, ids);
    // The payment window loads the ids when created and is run only if Valido accepts them. The
    // block destroys it before the list is read again.
    if (frm.Valido()) ExecutaModal(frm);
  }
  btPesquisarClick();
}

void TfrmControleContasPagar::btEstornoClick() {
  const std::vector<int> ids = Selecionados();
  std::vector<int> situacoes;
  bool peloCaixa = false;
  for (int id : ids)
    for (const auto& c : regras->contas)
      if (c.id_cpagar == id) {
        situacoes.push_back(c.id_situacao);
        // One payable tied to a cash register is enough: with id_caixa 0 and 7 among the ticked
        // rows, peloCaixa ends up true for the whole selection.
        peloCaixa = peloCaixa || c.id_caixa > 0;
      }
  const QString recusa = RecusaEstornoContasPagar(situacoes, peloCaixa, SessaoAtual.iIDCaixa);
  if (!recusa.isEmpty()) {
    MostraInformacao(recusa);
    return;
  }
  if (!PerguntaSimNao(QStringLiteral("Confirma o estono da(s) conta(s) selecionada(s)?"))) return;
  const TResultadoEstornoPagar r =
      EstornaContasPagar(ConexaoPrincipal(), SessaoAtual.iEmp, id_usuario_contas_pagar, SessaoAtual.iIDCaixa, ids);
  // The outcome text is shown whatever the result, and the search that follows brings in the new
  // situations.
  MostraInformacao(r.Mensagem());
  btPesquisarClick();
}

void TfrmControleContasPagar::btRelatorioClick() {
  // This tests the list of the last search; filters edited since then do not count until "Filtrar"
  // is pressed.
  if (regras->contas.empty()) {
    MostraInformacao(QStringLiteral("Sem dados para exibir no relatório!"));
    return;
  }
  TfrmPreviewRelatorio previa(regras->Relatorio(QDateTime::currentDateTime()), this);
  ExecutaModal(previa);
}
