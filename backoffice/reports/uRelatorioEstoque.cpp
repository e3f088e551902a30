/*
 * Builds one dialog that serves all the stock reports of CatalogoEstoque. The chosen entry's
 * grupos flags decide which filter groups are enabled, and LeFiltros uses that enabled state to
 * decide whether the category, movement, supplier and sector filters apply. Confirming stores the
 * filters in regras, opens the query by report index and sends it either to a spreadsheet or to
 * the print preview. The supplier is held in cod_fornecedor_filtro, apart from the text the user
 * types, and both typing and searching pass through edCodFornecedorExit.
 */
#include "uRelatorioEstoque.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uBuscaRegistro.h"
#include "uConexaoPrincipal.h"
#include "uFuncoes.h"
#include "uSessao.h"

namespace {

// Button ids are the positions in itens, and LeFiltros casts them straight to enums, so the texts
// must keep the order of the enum values. The list must not be empty, because the first button is
// checked at the end.
QGroupBox* RadiosEstoque(QWidget* dono, const char* nome, const QString& titulo, const QStringList& itens,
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

// "Todas"/"Todos" or one entry of the list.
QGroupBox* TodosOuUmEstoque(QWidget* dono, const char* nome, const QString& titulo, QRadioButton*& todos,
                     const char* nomeTodos, const QString& textoTodos, QRadioButton*& um, const char* nomeUm,
                     QComboBox*& lista, const char* nomeLista) {
  // The two radio buttons exclude each other because they share the box as parent, with no button
  // group needed. The second has no text: the combo box beside it serves as its label. The three
  // widgets are returned through the reference parameters.
  auto* box = new QGroupBox(titulo, dono);
  box->setObjectName(QString::fromLatin1(nome));
  auto* l = new QHBoxLayout(box);
  todos = new QRadioButton(textoTodos, box);
  todos->setObjectName(QString::fromLatin1(nomeTodos));
  um = new QRadioButton(box);
  um->setObjectName(QString::fromLatin1(nomeUm));
  lista = new QComboBox(box);
  lista->setObjectName(QString::fromLatin1(nomeLista));
  lista->setMinimumWidth(180);
  todos->setChecked(true);
  l->addWidget(todos);
  l->addWidget(um);
  l->addWidget(lista, 1);
  return box;
}

}  // namespace

TfrmRelatorioEstoque::TfrmRelatorioEstoque(QWidget* owner, int indice_relatorio)
    : QDialog(owner), regras(ConexaoPrincipal(), SessaoAtual.iEmp) {
  setObjectName(QStringLiteral("frmRelatorioEstoque"));
  setWindowTitle(QStringLiteral("Relatórios de estoque"));
  auto* g = new QGridLayout(this);

  cbRelatorio = new QComboBox(this);
  cbRelatorio->setObjectName(QStringLiteral("cbRelatorio"));
  // Entries are added in catalogue order, so the combo box index is also the report index given to
  // EntradaEstoque and to regras.
  for (const TEntradaEstoque& e : CatalogoEstoque()) cbRelatorio->addItem(QString::fromUtf8(e.texto));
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

  grFiltroCategoria = TodosOuUmEstoque(this, "grFiltroCategoria", QStringLiteral("Categoria"), ckTodasCategoria,
                                "ckTodasCategoria", QStringLiteral("Todas"), ckCategoria, "ckCategoria", cbCategoria,
                                "cbCategoria");
  g->addWidget(grFiltroCategoria, 2, 0, 1, 4);

  grFiltroTipoMovimento = new QGroupBox(QStringLiteral("Dados do Movimento"), this);
  grFiltroTipoMovimento->setObjectName(QStringLiteral("grFiltroTipoMovimento"));
  auto* mov = new QGridLayout(grFiltroTipoMovimento);
  // The radios sit inside the movement group, so disabling the group disables them too, while they
  // can also be disabled alone and leave the supplier usable.
  rgTipoMovimento = RadiosEstoque(grFiltroTipoMovimento, "rgTipoMovimento", QString(),
                           {QStringLiteral("Todos"), QStringLiteral("Entrada"), QStringLiteral("Saída")},
                           rgTipoMovimentoItens);
  mov->addWidget(rgTipoMovimento, 0, 0, 1, 4);
  mov->addWidget(new QLabel(QStringLiteral("Fornecedor"), grFiltroTipoMovimento), 1, 0);
  edCodFornecedor = new QLineEdit(grFiltroTipoMovimento);
  edCodFornecedor->setObjectName(QStringLiteral("edCodFornecedor"));
  edCodFornecedor->setMaximumWidth(90);
  btBuscaFornecedor = new QPushButton(QStringLiteral("..."), grFiltroTipoMovimento);
  btBuscaFornecedor->setObjectName(QStringLiteral("btBuscaFornecedor"));
  btBuscaFornecedor->setAutoDefault(false);
  btBuscaFornecedor->setMaximumWidth(30);
  lbFornecedor = new QLabel(grFiltroTipoMovimento);
  lbFornecedor->setObjectName(QStringLiteral("lbFornecedor"));
  mov->addWidget(edCodFornecedor, 1, 1);
  mov->addWidget(btBuscaFornecedor, 1, 2);
  mov->addWidget(lbFornecedor, 1, 3);
  mov->setColumnStretch(3, 1);
  g->addWidget(grFiltroTipoMovimento, 3, 0, 1, 4);

  grFiltroSetor = TodosOuUmEstoque(this, "grFiltroSetor", QStringLiteral("Setor"), ckTodosSetor, "ckTodosSetor",
                            QStringLiteral("Todos"), ckSetor, "ckSetor", cbSetor, "cbSetor");
  g->addWidget(grFiltroSetor, 4, 0, 1, 4);

  grSituacoes = new QGroupBox(QStringLiteral("Situação de Estoque"), this);
  grSituacoes->setObjectName(QStringLiteral("grSituacoes"));
  // The order has to match TSituacaoEstoque, since LeFiltros casts the button id to it.
  rgSituacoes = RadiosEstoque(grSituacoes, "rgSituacoes", QString(),
                       {QStringLiteral("Positivo"), QStringLiteral("Negativo"), QStringLiteral("Zerado")},
                       rgSituacoesItens);
  (new QHBoxLayout(grSituacoes))->addWidget(rgSituacoes);
  g->addWidget(grSituacoes, 5, 0, 1, 2);

  rgTipoGeracaoRelatorio = RadiosEstoque(this, "rgTipoGeracaoRelatorio", QStringLiteral("Tipo de Geração do Relatório"),
                                  {QStringLiteral("Impressão"), QStringLiteral("Arquivo Excel")},
                                  rgTipoGeracaoRelatorioItens);
  g->addWidget(rgTipoGeracaoRelatorio, 5, 2, 1, 2);

  auto* botoes = new QHBoxLayout;
  btConfirma = new QPushButton(QStringLiteral("Imprimir"), this);
  btConfirma->setObjectName(QStringLiteral("btConfirma"));
  btCancelar = new QPushButton(QStringLiteral("Sair"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  // Enter in the supplier field should only finish the edit and look the code up; an auto-default
  // button would also be pressed by it.
  for (QPushButton* b : {btConfirma, btCancelar}) b->setAutoDefault(false);
  botoes->addStretch();
  botoes->addWidget(btConfirma);
  botoes->addWidget(btCancelar);
  g->addLayout(botoes, 6, 0, 1, 4);

  // Create: the lists on their first entry, no supplier, the report, this
  // month, and the report's control states (everything off first, for report 4,
  // which changes none).
  for (const auto& [nome, codigo] : regras.Categorias()) cbCategoria->addItem(nome, codigo);
  // The code travels as the item's data, from where LeFiltros reads it back with currentData.
  for (const auto& [nome, codigo] : regras.Setores()) cbSetor->addItem(nome, codigo);
  // An empty list gets index -1, which LeFiltros tests before it lets the category or sector
  // filter apply.
  cbCategoria->setCurrentIndex(cbCategoria->count() ? 0 : -1);
  cbSetor->setCurrentIndex(cbSetor->count() ? 0 : -1);
  edCodFornecedor->clear();
  cod_fornecedor_filtro = 0;
  const QDate hoje = QDate::currentDate();
  dtpDataInicial->setDate(QDate(hoje.year(), hoje.month(), 1));
  dtpDataFinal->setDate(hoje);
  // The movement radios are not listed because disabling their group already disables them.
  for (QWidget* w : std::initializer_list<QWidget*>{dtpDataInicial, dtpDataFinal, grFiltroCategoria,
                                                    grFiltroTipoMovimento, grFiltroSetor, grSituacoes})
    w->setEnabled(false);
  cbRelatorio->setCurrentIndex(indice_relatorio);
  // Called by hand because the signal is connected only further down. The signal would not be
  // enough anyway: the combo box already stands on index 0 after filling, so choosing report 0
  // changes nothing and emits nothing.
  cbRelatorioChange();
  resize(minimumSizeHint());

  connect(cbRelatorio, &QComboBox::currentIndexChanged, this, Evento([this] { cbRelatorioChange(); }));
  connect(edCodFornecedor, &QLineEdit::editingFinished, this, Evento([this] { edCodFornecedorExit(); }));
  connect(btBuscaFornecedor, &QPushButton::clicked, this, Evento([this] { acBuscaFornecedorExecute(); }));
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
}

void TfrmRelatorioEstoque::cbRelatorioChange() {
  const TEntradaEstoque* e = EntradaEstoque(cbRelatorio->currentIndex());
  // An entry flagged geMantem leaves the controls as the previous report set them: coming from a
  // report with a period, the dates stay enabled. An index without an entry changes nothing
  // either.
  if (!e || (e->grupos & geMantem)) return;
  const unsigned g = e->grupos;
  grFiltroCategoria->setEnabled(g & geCategoria);
  // The group opens for either flag, because it holds both the movement type and the supplier. A
  // report with geFornecedor alone gets the supplier field enabled and the radios disabled by the
  // next step.
  grFiltroTipoMovimento->setEnabled(g & (geMovimento | geFornecedor));
  rgTipoMovimento->setEnabled(g & geMovimento);
  dtpDataInicial->setEnabled(g & gePeriodo);
  dtpDataFinal->setEnabled(g & gePeriodo);
  grFiltroSetor->setEnabled(g & geSetor);
  grSituacoes->setEnabled(g & geSituacao);
}

// Takes a snapshot of the screen. It depends on cbRelatorioChange having set the enabled states
// for the current report, because a group left enabled would let its filter through.
TFiltrosEstoque TfrmRelatorioEstoque::LeFiltros() const {
  TFiltrosEstoque f;
  f.inicio = dtpDataInicial->date();
  f.fim = dtpDataFinal->date();
  // A filter counts only where the report enables it.
  f.por_categoria = grFiltroCategoria->isEnabled() && ckCategoria->isChecked() && cbCategoria->currentIndex() >= 0;
  // Read even when the filter is off; por_categoria tells whether it counts. With an empty list
  // the data is an invalid QVariant and the code is 0.
  f.categoria = cbCategoria->currentData().toInt();
  f.nome_categoria = cbCategoria->currentText();
  // isEnabled is also false when only the surrounding group is disabled, so one test covers both
  // cases. No checked button gives -1, raised to 0.
  f.tipo_movimento = rgTipoMovimento->isEnabled() ? static_cast<TTipoMovimento>(std::max(rgTipoMovimentoItens->checkedId(), 0))
                                                  : TTipoMovimento::Todos;
  // A supplier chosen for an earlier report stays in the member, so 0 is passed while the group is
  // disabled.
  f.fornecedor = grFiltroTipoMovimento->isEnabled() ? cod_fornecedor_filtro : 0;
  f.por_setor = grFiltroSetor->isEnabled() && ckSetor->isChecked() && cbSetor->currentIndex() >= 0;
  f.setor = cbSetor->currentData().toInt();
  f.situacao = static_cast<TSituacaoEstoque>(std::max(rgSituacoesItens->checkedId(), 0));
  return f;
}

void TfrmRelatorioEstoque::edCodFornecedorExit() {
  // The %d is left in the text as the place for the supplier code, while the company number is
  // appended here. The member, the field and the label are handed over together; LeFiltros later
  // reads the member and not the field's text.
  PreencheDescricaoCodigo(cod_fornecedor_filtro, edCodFornecedor, lbFornecedor,
                          QStringLiteral("select razao_social from fornecedor where id_fornecedor = %d"
                                         " and id_empresa = ") +
                              QString::number(regras.Empresa()),
                          QStringLiteral("Fornecedor"), true);
}

void TfrmRelatorioEstoque::acBuscaFornecedorExecute() {
  TfrmBuscaRegistro busca(this,
                          QStringLiteral("select id_fornecedor, nome_fantasia, razao_social, cnpj,"
                                         " cast(fn_situacoes(id_situacao) as varchar(100)) as situacao"
                                         " from fornecedor"),
                          {0, 1, 2, 3, 4},
                          {QStringLiteral("Código"), QStringLiteral("Nome Fantasia"), QStringLiteral("Razão social"),
                           QStringLiteral("CNPJ"), QStringLiteral("Status")},
                          0, 1, QStringLiteral(" id_empresa=%1").arg(regras.Empresa()), 0, 0, false, {});
  ExecutaModal(busca);
  // Any Tag other than 1 leaves the current supplier untouched.
  if (busca.Tag != 1) return;
  edCodFornecedor->setText(busca.valor_retorno.toString());
  // setText does not emit editingFinished, so the lookup is called directly; otherwise the label
  // and cod_fornecedor_filtro would still belong to the previous supplier.
  edCodFornecedorExit();
}

void TfrmRelatorioEstoque::btConfirmaClick() {
  const int indice = cbRelatorio->currentIndex();
  const TEntradaEstoque* e = EntradaEstoque(indice);
  if (!e) return;
  // Must come before AbreConsulta, which receives only the report index and has no other way to
  // get the choices made on screen.
  regras.filtros = LeFiltros();
  std::unique_ptr<TQuery> q = regras.AbreConsulta(indice);
  if (!q) {
    // Entries marked silencioso end here without a message, so for them a click with no data shows
    // nothing.
    if (!e->silencioso) MostraAviso(QString::fromUtf8(kSemDadosEstoque));
    return;
  }
  // Id 1 is "Arquivo Excel"; any other value goes on to the preview. The same open query feeds
  // either path, and the return keeps it from being used by both.
  if (rgTipoGeracaoRelatorioItens->checkedId() == 1) {
    ExportaPlanilha(*q, true, regras.ColunasPlanilha(indice, *q));
    return;
  }
  MostraPrevia(regras.Relatorio(indice, *q), this);
}

// Closes the dialog with the Rejected result; no filter is stored in regras on this path.
void TfrmRelatorioEstoque::btCancelarClick() { reject(); }
