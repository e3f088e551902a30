/*
 * Drives the sales reports from a catalogue: the entry at the selected index says which filters
 * are enabled, which function builds the report and which text to show when there is no data.
 * Printing copies the controls into regras.filtros, builds the report, lays out its pages and
 * opens the preview. Layout and preview share one progress object, whose window is progresso_ and
 * whose cancel answer stops the work. The code fields keep their resolved numbers in cfop and
 * cod_cliente, while the supplier is passed on as typed.
 */
#include "uRelatorioVendas.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "RelatorioPreview.h"
#include "uBuscaRegistro.h"
#include "uConexaoPrincipal.h"
#include "uFuncoes.h"
#include "uSessao.h"

namespace {

// The button ids are the positions in itens, and LeFiltros depends on them. grupo is an output
// owned by the box. The list may not be empty, because the first button is checked without a test.
QGroupBox* Radios(QWidget* dono, const char* nome, const QString& titulo, const QStringList& itens,
                  QButtonGroup*& grupo) {
  auto* box = new QGroupBox(titulo, dono);
  box->setObjectName(QString::fromLatin1(nome));
  auto* l = new QHBoxLayout(box);
  grupo = new QButtonGroup(box);
  for (int i = 0; i < itens.size(); ++i) {
    auto* rb = new QRadioButton(itens[i], box);
    rb->setObjectName(QString::fromLatin1(nome) + QString::number(i));
    grupo->addButton(rb, i);
    l->addWidget(rb);
  }
  grupo->button(0)->setChecked(true);
  return box;
}

// A code field with its search button and the label of its description.
QGroupBox* CampoCodigo(QWidget* dono, const char* nomeGrupo, const QString& titulo, QLineEdit*& edit,
                       const char* nomeEdit, QPushButton*& botao, const char* nomeBotao, QLabel*& rotulo,
                       const char* nomeRotulo) {
  // The box is the parent of the three controls, so enabling or disabling it in cbRelatorioChange
  // acts on all of them at once.
  auto* box = new QGroupBox(titulo, dono);
  box->setObjectName(QString::fromLatin1(nomeGrupo));
  auto* l = new QHBoxLayout(box);
  edit = new QLineEdit(box);
  edit->setObjectName(QString::fromLatin1(nomeEdit));
  edit->setMaximumWidth(90);
  botao = new QPushButton(QStringLiteral("..."), box);
  botao->setObjectName(QString::fromLatin1(nomeBotao));
  botao->setAutoDefault(false);
  botao->setMaximumWidth(30);
  rotulo = new QLabel(box);
  rotulo->setObjectName(QString::fromLatin1(nomeRotulo));
  l->addWidget(edit);
  l->addWidget(botao);
  // The stretch gives the label the width left over, since the field and the button are limited to
  // 90 and 30 pixels.
  l->addWidget(rotulo, 1);
  return box;
}

}  // namespace

// i_relatorio is a position in the report list, which lets the caller open the dialog with a given
// report already selected.
TfrmRelatorioVendas::TfrmRelatorioVendas(QWidget* owner, int i_relatorio)
    : QDialog(owner), regras(ConexaoPrincipal(), SessaoAtual.iEmp) {
  setObjectName(QStringLiteral("frmRelatorioVendas"));
  setWindowTitle(QStringLiteral("Relatórios"));
  auto* g = new QGridLayout(this);

  cbRelatorio = new QComboBox(this);
  cbRelatorio->setObjectName(QStringLiteral("cbRelatorio"));
  // The rows are added in catalogue order, and later the current row is the key given to
  // EntradaRelatorio. Sorting or filtering this list would select the wrong entry.
  for (const TEntradaRelatorio& e : CatalogoRelatorios()) cbRelatorio->addItem(QString::fromUtf8(e.texto));
  // The reports still to be built stay in their place, not selectable by the user.
  if (auto* m = qobject_cast<QStandardItemModel*>(cbRelatorio->model()))
    for (const TEntradaRelatorio& e : CatalogoRelatorios())
      if (!e.gera) m->item(e.indice)->setEnabled(false);
  g->addWidget(new QLabel(QStringLiteral("Relatório"), this), 0, 0);
  g->addWidget(cbRelatorio, 0, 1, 1, 3);

  const auto data = [this](const char* nome) {
    auto* d = new QDateEdit(this);
    d->setObjectName(QString::fromLatin1(nome));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
  };
  dtpDataInicial = data("dtpDataInicial");
  dtpDataFinal = data("dtpDataFinal");
  g->addWidget(new QLabel(QStringLiteral("Início"), this), 1, 0);
  g->addWidget(dtpDataInicial, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("Fim"), this), 1, 2);
  g->addWidget(dtpDataFinal, 1, 3);

  rgFiltro = Radios(this, "rgFiltro", QStringLiteral("Filtrar por"),
                    {QStringLiteral("Todos"), QStringLiteral("Mesa"), QStringLiteral("Delivery"),
                     QStringLiteral("Balcão"), QStringLiteral("Comanda"), QStringLiteral("PDV")},
                    rgFiltroItens);
  g->addWidget(rgFiltro, 2, 0, 1, 4);
  rgImpressora = Radios(this, "rgImpressora", QStringLiteral("Impressora"),
                        {QStringLiteral("Gráfica A4"), QStringLiteral("Térmica (bobina)")}, rgImpressoraItens);
  g->addWidget(rgImpressora, 3, 0, 1, 2);

  gbCategoria = new QGroupBox(QStringLiteral("Categoria"), this);
  gbCategoria->setObjectName(QStringLiteral("gbCategoria"));
  cbFiltroCategoria = new QComboBox(gbCategoria);
  cbFiltroCategoria->setObjectName(QStringLiteral("cbFiltroCategoria"));
  (new QHBoxLayout(gbCategoria))->addWidget(cbFiltroCategoria);
  // The category code travels as the item's data, so LeFiltros gets the code and not the row.
  for (const auto& [nome, codigo] : regras.Categorias()) cbFiltroCategoria->addItem(nome, codigo);
  g->addWidget(gbCategoria, 3, 2, 1, 2);

  gbSituacao = new QGroupBox(QStringLiteral("Situação"), this);
  gbSituacao->setObjectName(QStringLiteral("gbSituacao"));
  cbFiltroSituacao = new QComboBox(gbSituacao);
  cbFiltroSituacao->setObjectName(QStringLiteral("cbFiltroSituacao"));
  (new QHBoxLayout(gbSituacao))->addWidget(cbFiltroSituacao);
  g->addWidget(gbSituacao, 4, 0, 1, 4);

  gbFiltroNFe = new QGroupBox(QStringLiteral("Filtro NFe"), this);
  gbFiltroNFe->setObjectName(QStringLiteral("gbFiltroNFe"));
  auto* nfe = new QGridLayout(gbFiltroNFe);
  // Lays out one row of the box and returns the three new controls through the reference
  // parameters, which are members of the dialog.
  const auto linhaNFe = [&](int linha, const QString& titulo, QLineEdit*& edit, const char* nomeEdit,
                            QPushButton*& botao, const char* nomeBotao, QLabel*& rotulo, const char* nomeRotulo) {
    nfe->addWidget(new QLabel(titulo, gbFiltroNFe), linha, 0);
    edit = new QLineEdit(gbFiltroNFe);
    edit->setObjectName(QString::fromLatin1(nomeEdit));
    edit->setMaximumWidth(90);
    botao = new QPushButton(QStringLiteral("..."), gbFiltroNFe);
    botao->setObjectName(QString::fromLatin1(nomeBotao));
    botao->setAutoDefault(false);
    botao->setMaximumWidth(30);
    rotulo = new QLabel(gbFiltroNFe);
    rotulo->setObjectName(QString::fromLatin1(nomeRotulo));
    nfe->addWidget(edit, linha, 1);
    nfe->addWidget(botao, linha, 2);
    nfe->addWidget(rotulo, linha, 3);
  };
  // This customer field and the one in gbCliente both work on the single cod_cliente; the
  // catalogue flags decide which of the two boxes is enabled.
  linhaNFe(0, QStringLiteral("Cliente"), edCodCliente, "edCodCliente", btBuscaCliente, "btBuscaCliente", lbNomeCliente,
           "lbNomeCliente");
  linhaNFe(1, QStringLiteral("CFOP"), edCFOP, "edCFOP", btBuscaCFOP, "btBuscaCFOP", lbDescricaoCFOP, "lbDescricaoCFOP");
  nfe->setColumnStretch(3, 1);
  g->addWidget(gbFiltroNFe, 5, 0, 1, 4);

  gbFornecedor = CampoCodigo(this, "gbFornecedor", QStringLiteral("Fornecedor"), edCodigofornecedor,
                             "edCodigofornecedor", btBuscafornecedor, "btBuscafornecedor", lbNomeFornecedor,
                             "lbNomeFornecedor");
  g->addWidget(gbFornecedor, 6, 0, 1, 4);
  gbCliente = CampoCodigo(this, "gbCliente", QStringLiteral("Cliente"), edCodigoCliente, "edCodigoCliente", btCliente,
                          "btCliente", lbCliente, "lbCliente");
  g->addWidget(gbCliente, 7, 0, 1, 4);

  auto* botoes = new QHBoxLayout;
  btImprimir = new QPushButton(QStringLiteral("Imprimir"), this);
  btImprimir->setObjectName(QStringLiteral("btImprimir"));
  btCancelar = new QPushButton(QStringLiteral("Sair"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  for (QPushButton* b : {btImprimir, btCancelar}) b->setAutoDefault(false);
  botoes->addStretch();
  botoes->addWidget(btImprimir);
  botoes->addWidget(btCancelar);
  g->addLayout(botoes, 8, 0, 1, 4);

  // Andamento calls this member at each step and not AndamentoPadrao directly, so assigning
  // another function replaces the progress window.
  MostraAndamento = [this](TEtapaRelatorio etapa, int feito, int total) { return AndamentoPadrao(etapa, feito, total); };

  connect(cbRelatorio, &QComboBox::currentIndexChanged, this, Evento([this] { cbRelatorioChange(); }));
  connect(btImprimir, &QPushButton::clicked, this, Evento([this] { btImprimirClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(btBuscaCFOP, &QPushButton::clicked, this, Evento([this] { acBuscaCFOPExecute(); }));
  connect(btBuscaCliente, &QPushButton::clicked, this, Evento([this] { acBuscaClienteExecute(); }));
  connect(btBuscafornecedor, &QPushButton::clicked, this, Evento([this] { acBuscafornecedorExecute(); }));
  connect(btCliente, &QPushButton::clicked, this, Evento([this] { acClienteExecute(); }));
  connect(edCFOP, &QLineEdit::editingFinished, this, Evento([this] { edCFOPExit(); }));
  connect(edCodCliente, &QLineEdit::editingFinished, this, Evento([this] { edCodClienteExit(); }));
  connect(edCodigoCliente, &QLineEdit::editingFinished, this, Evento([this] { edCodigoClienteExit(); }));
  connect(edCodigofornecedor, &QLineEdit::editingFinished, this, Evento([this] { edCodigofornecedorExit(); }));

  {
    // Blocks the signal so that the call below is the only run of cbRelatorioChange. Without that
    // call, index 0 would set up nothing, as it is already current and emits no change; without
    // the blocker, index 3 would run it twice.
    const QSignalBlocker b(cbRelatorio);
    cbRelatorio->setCurrentIndex(i_relatorio);
  }
  cbRelatorioChange();
}

TfrmRelatorioVendas::~TfrmRelatorioVendas() = default;

// Only the first show runs FormShow. Later show events would otherwise undo the dates the user has
// chosen.
void TfrmRelatorioVendas::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!property("mostrado").toBool()) {
    setProperty("mostrado", true);
    ExecutaEvento([this] { FormShow(); });
  }
}


// Sets the period from the first of the month to today and applies the filters of the selected
// report again. The resize comes last, because the visibility of gbSituacao changes the height the
// dialog needs.
void TfrmRelatorioVendas::FormShow() {
  const QDate hoje = QDate::currentDate();
  dtpDataInicial->setDate(QDate(hoje.year(), hoje.month(), 1));
  dtpDataFinal->setDate(hoje);
  cbRelatorioChange();
  resize(minimumSizeHint());
}

// Each bit of filtros stands for one group of controls. With only frPeriodo and frCliente set, the
// dates and gbCliente are enabled and the other groups are disabled. An index without an entry
// gives f = 0, which disables them all.
void TfrmRelatorioVendas::cbRelatorioChange() {
  const TEntradaRelatorio* e = EntradaRelatorio(cbRelatorio->currentIndex());
  const unsigned f = e ? e->filtros : 0;
  dtpDataInicial->setEnabled(f & frPeriodo);
  dtpDataFinal->setEnabled(f & frPeriodo);
  rgFiltro->setEnabled(f & frTipoVenda);
  gbCategoria->setEnabled(f & frCategoria);
  gbFiltroNFe->setEnabled(f & frNFe);
  gbFornecedor->setEnabled(f & frFornecedor);
  rgImpressora->setEnabled(f & frImpressora);
  gbCliente->setEnabled(f & frCliente);
  gbSituacao->setEnabled(f & frSituacao);
  // Unlike the other groups, which stay in view greyed out, this one disappears when the report
  // has no situations.
  gbSituacao->setVisible(f & frSituacao);
  // A bit can be set only when e is not null, so e->indice may be read here without another test.
  if (f & frSituacao) {
    // The situations differ from report to report, so the old ones have to go before the new list
    // is added.
    cbFiltroSituacao->clear();
    cbFiltroSituacao->addItems(SituacoesRelatorio(e->indice));
    // If the list has no "Todas", findText gives -1 and the box is left with nothing selected.
    cbFiltroSituacao->setCurrentIndex(cbFiltroSituacao->findText(QStringLiteral("Todas")));
  }
}

// Reads the disabled controls too, so a field left over from another report still arrives here
// with its value. situacao keeps the raw index, which can be -1.
TFiltrosRelatorio TfrmRelatorioVendas::LeFiltros() const {
  TFiltrosRelatorio f;
  f.inicio = dtpDataInicial->date();
  f.fim = dtpDataFinal->date();
  f.tipo_venda = std::max(rgFiltroItens->checkedId(), 0);
  // With no category selected the data is empty and toInt gives 0.
  f.categoria = cbFiltroCategoria->currentData().toInt();
  // The text goes on unchecked; a report that cannot use it throws EFornecedorInvalido, which
  // btImprimirClick handles.
  f.fornecedor = edCodigofornecedor->text();
  // Only id 1, the thermal printer, chooses the roll; no selection at all also means A4.
  f.impressora = rgImpressoraItens->checkedId() == 1 ? TModeloImpressao::Bobina : TModeloImpressao::PaginaA4;
  f.cod_cliente = cod_cliente;
  f.cfop = cfop;
  f.situacao = cbFiltroSituacao->currentIndex();
  return f;
}

// Returns true to carry on and false once the user has cancelled. The window is created at the
// first step of a stage and destroyed at its end, so the next stage starts with a new one.
bool TfrmRelatorioVendas::AndamentoPadrao(TEtapaRelatorio etapa, int feito, int total) {
  if (!progresso_) {
    // While the preview is open it is the active modal window, and it has to be the parent so that
    // the progress appears over it and can be clicked.
    QWidget* dono = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this;
    progresso_ = std::make_unique<QProgressDialog>(dono);
    progresso_->setWindowTitle(QStringLiteral("Relatórios"));
    progresso_->setCancelButtonText(QStringLiteral("Cancelar"));
    progresso_->setWindowModality(Qt::WindowModal);
    // Work expected to take less than half a second does not flash a window.
    progresso_->setMinimumDuration(500);
    // Closing is decided below by feito and total, so the window must not reset or hide itself on
    // reaching its maximum.
    progresso_->setAutoReset(false);
    progresso_->setAutoClose(false);
  }
  progresso_->setLabelText(etapa == TEtapaRelatorio::Montagem ? QStringLiteral("Preparando o relatório...")
                                                              : QStringLiteral("Gravando o relatório..."));
  // A maximum of 0 would turn the bar into a busy indicator. With total 0 the bar shows 0 of 1
  // and, since 0 >= 0, the stage ends at once; with 12 done of 10, the value is held at 10.
  progresso_->setMaximum(std::max(total, 1));
  progresso_->setValue(std::min(feito, std::max(total, 1)));
  // The work runs in the interface's own thread, so the window is painted and a click on
  // "Cancelar" is noticed only when the events are processed here.
  QCoreApplication::processEvents();
  // Must be read before the reset below destroys the window that holds the answer.
  const bool segue = !progresso_->wasCanceled();
  // Each stage ends with feito == total; a stopped one ends here too.
  if (!segue || feito >= total) progresso_.reset();
  return segue;
}

// Joins the two callbacks through one flag on the heap. Both hold it by shared_ptr, so it outlives
// this call, and copies of the returned object still see the same answer. Progresso also holds
// this, so the dialog must outlive its use.
TAndamentoRelatorio TfrmRelatorioVendas::Andamento() {
  // The last answer of MostraAndamento is what Cancela reports.
  auto parar = std::make_shared<bool>(false);
  TAndamentoRelatorio a;
  a.Progresso = [this, parar](TEtapaRelatorio etapa, int feito, int total) {
    *parar = !MostraAndamento(etapa, feito, total);
  };
  // Answers false until Progresso has run at least once; each later step replaces the answer, so a
  // new stage that continues clears an earlier cancellation.
  a.Cancela = [parar] { return *parar; };
  return a;
}

// Runs in a fixed order: filters, report, pages, preview. Each step can end the method early, with
// a notice for a bad supplier or missing data and silently for a cancellation.
void TfrmRelatorioVendas::btImprimirClick() {
  const TEntradaRelatorio* e = EntradaRelatorio(cbRelatorio->currentIndex());
  // The constructor can select an entry that has no generator, even though the user cannot pick it
  // from the list; in that case the button does nothing.
  if (!e || !e->gera) return;
  regras.filtros = LeFiltros();
  // An empty optional means that the report found no data, which is kept apart from the exception
  // for an invalid supplier.
  std::optional<TRelatorio> relatorio;
  try {
    relatorio = e->gera(regras);
  } catch (const EFornecedorInvalido& erro) {
    MostraAviso(QString::fromUtf8(erro.what()));
    // Puts the cursor where the correction has to be typed.
    edCodigofornecedor->setFocus();
    return;
  }
  if (!relatorio) {
    MostraAviso(QString::fromUtf8(e->sem_dados));
    return;
  }
  const TAndamentoRelatorio andamento = Andamento();
  std::vector<TPaginaRelatorio> paginas;
  try {
    paginas = PreparaRelatorio(*relatorio, &andamento);
  } catch (const ERelatorioCancelado&) {
    // The exception may leave the layout in the middle of a stage, with the window still open.
    progresso_.reset();
    return;
  }
  // The pages are moved into the preview and may not be used here afterwards. The report stays on
  // this stack until the modal call returns.
  TfrmPreviewRelatorio previa(*relatorio, std::move(paginas), this);
  // The same object as in the layout, so the preview reports its progress and asks for
  // cancellation through the same flag.
  previa.Andamento = andamento;
  ExecutaModal(previa);
  // Removes a progress window that a stage started from the preview did not bring to its end.
  progresso_.reset();
}

// A chosen code is written into the field and then resolved exactly like a typed one. The explicit
// call is needed because setText does not emit editingFinished.
void TfrmRelatorioVendas::acBuscaCFOPExecute() {
  TfrmBuscaRegistro busca(this, QStringLiteral("select cfop_codigo, cfop_descricao from cfop"), {0, 1},
                          {QStringLiteral("CFOP"), QStringLiteral("Descrição")}, 0, 1, QString(), 0, 0, false, {});
  ExecutaModal(busca);
  // Any other Tag leaves the field and the resolved code as they were.
  if (busca.Tag != 1) return;
  edCFOP->setText(busca.valor_retorno.toString());
  edCFOPExit();
}

// Lists the customers of the dialog's company with their situation and fills the field of the
// "Filtro NFe" box. acClienteExecute does the same for the separate customer box, with other
// columns.
void TfrmRelatorioVendas::acBuscaClienteExecute() {
  TfrmBuscaRegistro busca(this,
                          QStringLiteral("select cli_001, cli_002, cli_012, cli_013,"
                                         " cast(fn_situacoes(sit_001) as varchar(100)) as situacao from clientes"),
                          {0, 1, 2, 3, 4},
                          {QStringLiteral("Código"), QStringLiteral("Cliente"), QStringLiteral("Telefone 1"),
                           QStringLiteral("Telefone 2"), QStringLiteral("Status")},
                          0, 1, QStringLiteral(" emp_001=%1").arg(regras.Empresa()), 0, 0, false, {});
  ExecutaModal(busca);
  if (busca.Tag != 1) return;
  edCodCliente->setText(busca.valor_retorno.toString());
  edCodClienteExit();
}

// The search is limited to the company of regras, the same limit that edCodigofornecedorExit
// applies when it looks up the name.
void TfrmRelatorioVendas::acBuscafornecedorExecute() {
  TfrmBuscaRegistro busca(this, QStringLiteral("select id_fornecedor, nome_fantasia, razao_social from fornecedor"),
                          {0, 1, 2},
                          {QStringLiteral("Código"), QStringLiteral("Nome Fantasia"), QStringLiteral("Razão Social")},
                          0, 1, QStringLiteral(" id_empresa=%1").arg(regras.Empresa()), 0, 0, false, {});
  ExecutaModal(busca);
  if (busca.Tag != 1) return;
  edCodigofornecedor->setText(busca.valor_retorno.toString());
  edCodigofornecedorExit();
}

// The picked code still goes through edCodigoClienteExit, which alone sets cod_cliente for this
// box.
void TfrmRelatorioVendas::acClienteExecute() {
  TfrmBuscaRegistro busca(this, QStringLiteral("select cli_001, cli_002, cep_003, cidade_desc from clientes"),
                          {0, 1, 2, 3},
                          {QStringLiteral("Código"), QStringLiteral("Nome Fantasia"), QStringLiteral("Bairro"),
                           QStringLiteral("Cidade")},
                          0, 1, QStringLiteral(" emp_001=%1").arg(regras.Empresa()), 0, 0, false, {});
  ExecutaModal(busca);
  if (busca.Tag != 1) return;
  edCodigoCliente->setText(busca.valor_retorno.toString());
  edCodigoClienteExit();
}

// The helper gets cfop, the field and the label together, plus the query whose %d marks the place
// of the code. LeFiltros passes on cfop and not the text.
void TfrmRelatorioVendas::edCFOPExit() {
  PreencheDescricaoCodigo(cfop, edCFOP, lbDescricaoCFOP,
                          QStringLiteral("select cfop_descricao from cfop where cfop_codigo = '%d'"),
                          QStringLiteral("CFOP"), true);
}

// The company number is joined to the query here, which leaves %d as the single place for the
// customer code.
void TfrmRelatorioVendas::edCodClienteExit() {
  PreencheDescricaoCodigo(cod_cliente, edCodCliente, lbNomeCliente,
                          QStringLiteral("select cli_002 from clientes where cli_001 = %d and emp_001 = ") +
                              QString::number(regras.Empresa()),
                          QStringLiteral("Cliente"), true);
}

// Accepts a code only if it is a number and belongs to a customer of this company with sit_001 =
// 4. " 12 " is trimmed and looked up as 12. With "abc" or an empty field no query is opened, the
// label is cleared and cod_cliente becomes 0, while the text stays in the field.
void TfrmRelatorioVendas::edCodigoClienteExit() {
  bool ok = false;
  const int codigo = edCodigoCliente->text().trimmed().toInt(&ok);
  TQuery q(regras.Conexao());
  if (ok)
    AbreSQL(q,
            QStringLiteral("select cli_001, cli_002, cep_003, cidade_desc from clientes"
                           " where cli_001 = :cod and emp_001 = :emp and sit_001 = 4"),
            {codigo, regras.Empresa()});
  // The order of the test matters: when ok is false the query was never opened, and Eof is not
  // called.
  if (!ok || q.Eof()) {
    lbCliente->clear();
    cod_cliente = 0;
    return;
  }
  lbCliente->setText(q.Fields(1).AsString());
  cod_cliente = q.Fields(0).AsInteger();
}

// Only the label changes here, since the filter takes the supplier from the field's text. An
// unknown or non-numeric code leaves the label empty and gives no notice; a code the report cannot
// use is announced when printing.
void TfrmRelatorioVendas::edCodigofornecedorExit() {
  bool ok = false;
  const int codigo = edCodigofornecedor->text().trimmed().toInt(&ok);
  TQuery q(regras.Conexao());
  if (ok)
    AbreSQL(q, QStringLiteral("select nome_fantasia from fornecedor where id_fornecedor = :cod and id_empresa = :emp"),
            {codigo, regras.Empresa()});
  // ok is tested first, so an unopened query is never read.
  lbNomeFornecedor->setText(ok && !q.Eof() ? q.Fields(0).AsString() : QString());
}
