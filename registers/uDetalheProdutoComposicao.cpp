// The "Composição", "Opcionais" and "Combo" pages of the product register: the
// ingredients of the product's recipe with its composition cost, the extras offered
// with it, and the items of a combo whose summed costs and prices become the
// combo's. Rows are written as they are added or removed while an existing product
// is in edit; the recomputed product values are stored when the product is saved.
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uBuscaRegistro.h"
#include "uDetalheProduto.h"
#include "uFormatoBR.h"
#include "uMenu.h"

namespace {

// One confirmation text for the three delete handlers (recipe, extras, combo). A confirmed delete
// reaches the database at once, so cancelling the product edit is not shown to bring the row back.
const QString kComposicaoPerguntaExcluir = QStringLiteral("Deseja excluir o registro? Esta ação não pode ser desfeita!");
const QString kComposicaoAlerta = QStringLiteral("ALERTA");
// Zero-based index of the combo tab in pcProduto, so the eighth page. It has to follow the order
// in which the tabs are added: moving a page without changing this number makes the combo handlers
// jump to the wrong tab.
constexpr int kPaginaCombo = 7;

// Builds one of the three lists and hands back two objects: the view as the result and its model
// through the reference `modelo`, so one call fills both members of a pair such as gdComposicao
// and mdComposicao.
QTableView* ComposicaoGrade(QWidget* pai, const QString& nome, QStandardItemModel*& modelo, const QStringList& colunas) {
  auto* grade = new QTableView(pai);
  grade->setObjectName(nome);
  // The model starts with no rows and one column per caption. The grid is its parent, so it is
  // destroyed with the grid and must not be deleted separately.
  modelo = new QStandardItemModel(0, int(colunas.size()), grade);
  modelo->setHorizontalHeaderLabels(colunas);
  grade->setModel(modelo);
  // Rows change by adding and removing them, never by typing over a value.
  grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grade->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Deleting works on one key at a time, taken from the current row, so a multiple selection would
  // promise more than the handlers do.
  grade->setSelectionMode(QAbstractItemView::SingleSelection);
  grade->horizontalHeader()->setStretchLastSection(true);
  return grade;
}

// Appends one row with a text per column and hides the record's key in the first cell. `textos`
// must hold at least one entry, because front() is called without a test. The model takes
// ownership of the items.
void ComposicaoLinha(QStandardItemModel* m, const QStringList& textos, const QVariant& chave) {
  QList<QStandardItem*> itens;
  for (const QString& t : textos) itens << new QStandardItem(t);
  // The key sits under Qt::UserRole, apart from the visible text, so a list can show a code and
  // still be deleted by id, as the combo list does. ComposicaoChaveAtual reads the same role and
  // column; change them together.
  itens.front()->setData(chave, Qt::UserRole);
  m->appendRow(itens);
}

// The key of the grid's current row (its first column's), or none without rows.
std::optional<int> ComposicaoChaveAtual(QTableView* grade) {
  // The empty result lets the delete handlers stop before they ask for confirmation.
  if (grade->model()->rowCount() == 0) return std::nullopt;
  const QModelIndex atual = grade->currentIndex();
  // Rows without a current one fall back to the first. After a reload with three rows and no click
  // yet, "Excluir" therefore means row 0.
  const int linha = atual.isValid() ? atual.row() : 0;
  return grade->model()->index(linha, 0).data(Qt::UserRole).toInt();
}

// Code field of the recipe and extras pages. The pattern also matches an empty text, which matters
// because QLineEdit emits editingFinished just for acceptable input, and the exit handlers use an
// empty field to drop the current choice.
QLineEdit* ComposicaoEditoCodigo(QWidget* pai, const QString& nome) {
  auto* ed = new QLineEdit(pai);
  ed->setObjectName(nome);
  // Digits only; a pasted text that is no number is refused on leaving.
  ed->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ed));
  return ed;
}

// Right-aligned decimal field with a comma, limited to `inteiros` digits before it and `casas`
// after it. With 6 and 3 it takes "123456,789" but neither "1234567" nor a dot, so text set by
// code must come without thousands separators too. An empty text also matches.
QLineEdit* ComposicaoEditoNumero(QWidget* pai, const QString& nome, int inteiros, int casas) {
  auto* ed = new QLineEdit(pai);
  ed->setObjectName(nome);
  ed->setAlignment(Qt::AlignRight);
  ed->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9]{0,%1}(,[0-9]{0,%2})?").arg(inteiros).arg(casas)), ed));
  return ed;
}

// Gives no value when the text cannot be read as a number. The callers differ: the recipe hands
// the missing value to its rule, while the combo turns it into 0 first.
std::optional<double> ComposicaoNumero(const QLineEdit* ed) { return FormatoBR().LeNumero(ed->text()); }

QLabel* ComposicaoRotulo(QWidget* pai, const QString& nome) {
  auto* l = new QLabel(pai);
  l->setObjectName(nome);
  return l;
}

// The layout is created without a parent; it gets one when the caller passes it to
// QFormLayout::addRow.
QHBoxLayout* ComposicaoComBotao(QWidget* campo, QPushButton* botao) {
  auto* l = new QHBoxLayout;
  l->addWidget(campo);
  l->addWidget(botao);
  return l;
}

}  // namespace

// ---- pages

QWidget* TfrmDetalheProduto::CriaComposicao() {
  auto* pagina = new QWidget(pcProduto);
  auto* v = new QVBoxLayout(pagina);
  // Sets mdComposicao as well as gdComposicao. Neither pointer has an initial value in the class,
  // so the page must be built before CarregaComposicao or EstadoPaginas runs.
  gdComposicao = ComposicaoGrade(pagina, QStringLiteral("gdComposicao"), mdComposicao,
                                 {QStringLiteral("Código"), QStringLiteral("Item"), QStringLiteral("Qtde."),
                                  QStringLiteral("Un."), QStringLiteral("Custo unit."), QStringLiteral("Custo Total")});
  v->addWidget(gdComposicao);
  btExcluirComposicao = new QPushButton(QStringLiteral("Excluir"), pagina);
  btExcluirComposicao->setObjectName(QStringLiteral("btExcluirComposicao"));
  connect(btExcluirComposicao, &QPushButton::clicked, this, Evento([this] { btExcluirComposicaoClick(); }));
  v->addWidget(btExcluirComposicao);

  gbBuscaComposicao = new QGroupBox(QStringLiteral("Busca Ingrediente / Item de Composição"), pagina);
  gbBuscaComposicao->setObjectName(QStringLiteral("gbBuscaComposicao"));
  auto* f = new QFormLayout(gbBuscaComposicao);
  edCodComposicao = ComposicaoEditoCodigo(gbBuscaComposicao, QStringLiteral("edCodComposicao"));
  btBuscaComposicao = new QPushButton(QStringLiteral("..."), gbBuscaComposicao);
  btBuscaComposicao->setObjectName(QStringLiteral("btBuscaComposicao"));
  f->addRow(QStringLiteral("Código"), ComposicaoComBotao(edCodComposicao, btBuscaComposicao));
  lbItemComposicao = ComposicaoRotulo(gbBuscaComposicao, QStringLiteral("lbItemComposicao"));
  f->addRow(QStringLiteral("Item"), lbItemComposicao);
  lbUnidadeComposicao = ComposicaoRotulo(gbBuscaComposicao, QStringLiteral("lbUnidadeComposicao"));
  f->addRow(QStringLiteral("Unidade"), lbUnidadeComposicao);
  lbCustoComposicao = ComposicaoRotulo(gbBuscaComposicao, QStringLiteral("lbCustoComposicao"));
  f->addRow(QStringLiteral("Custo unit."), lbCustoComposicao);
  // Six digits and three decimals: the largest quantity that can be typed is 999999,999.
  edQtdeComposicao = ComposicaoEditoNumero(gbBuscaComposicao, QStringLiteral("edQtdeComposicao"), 6, 3);
  f->addRow(QStringLiteral("Quantidade"), edQtdeComposicao);
  btInserirComposicao = new QPushButton(QStringLiteral("Inserir item"), gbBuscaComposicao);
  btInserirComposicao->setObjectName(QStringLiteral("btInserirComposicao"));
  f->addRow(btInserirComposicao);
  v->addWidget(gbBuscaComposicao);
  // editingFinished comes on Enter as well as on leaving the field, so one typed code can run the
  // lookup twice. edCodComposicaoExit is written to bear that.
  connect(edCodComposicao, &QLineEdit::editingFinished, this, Evento([this] { edCodComposicaoExit(); }));
  connect(btBuscaComposicao, &QPushButton::clicked, this, Evento([this] { btBuscaComposicaoClick(); }));
  connect(btInserirComposicao, &QPushButton::clicked, this, Evento([this] { btInserirComposicaoClick(); }));

  // The same record values as on the first page, beside the recipe they depend on.
  auto* gbPreco = new QGroupBox(QStringLiteral("Composição do preço"), pagina);
  gbPreco->setObjectName(QStringLiteral("gbComposicaoPreco"));
  auto* fp = new QFormLayout(gbPreco);
  // Bound by column name: mat_012 is the cost, mat_018 the margin, mat_008 the sale price and
  // mat_006 the composition cost. The column names must stay equal to those used elsewhere for the
  // same values, as in AtualizaValoresCombo.
  edValorCustoComp = CampoNumero(QStringLiteral("edValorCustoComp"), QStringLiteral("mat_012"), 2, false);
  fp->addRow(QStringLiteral("Valor de custo"), edValorCustoComp);
  edLucroComp = CampoNumero(QStringLiteral("edLucroComp"), QStringLiteral("mat_018"), 2, false);
  fp->addRow(QStringLiteral("Lucro (%)"), edLucroComp);
  edValorVendaComp = CampoNumero(QStringLiteral("edValorVendaComp"), QStringLiteral("mat_008"), 2, false);
  fp->addRow(QStringLiteral("Valor de venda"), edValorVendaComp);
  edCustoIngrComp = CampoChave(QStringLiteral("edCustoIngrComp"), QStringLiteral("mat_006"));
  fp->addRow(QStringLiteral("Custo ingr. (composição)"), edCustoIngrComp);
  // Cost and margin share one handler, while a typed sale price has its own, so the direction of
  // the calculation depends on which field the user left.
  connect(edValorCustoComp, &QLineEdit::editingFinished, this, Evento([this] { PrecoCustoOuMargem(); }));
  connect(edLucroComp, &QLineEdit::editingFinished, this, Evento([this] { PrecoCustoOuMargem(); }));
  connect(edValorVendaComp, &QLineEdit::editingFinished, this, Evento([this] { PrecoVendaAlterado(); }));
  v->addWidget(gbPreco);
  return pagina;
}

// Builds the extras page. The value is a label and not a field: an extra is linked to the product
// by its id alone, so there is no price to type here.
QWidget* TfrmDetalheProduto::CriaOpcionais() {
  auto* pagina = new QWidget(pcProduto);
  auto* v = new QVBoxLayout(pagina);
  gbPesquisaOpcional = new QGroupBox(QStringLiteral("Pesquisa Opcional"), pagina);
  gbPesquisaOpcional->setObjectName(QStringLiteral("gbPesquisaOpcional"));
  auto* f = new QFormLayout(gbPesquisaOpcional);
  edCodOpcional = ComposicaoEditoCodigo(gbPesquisaOpcional, QStringLiteral("edCodOpcional"));
  btBuscaOpcional = new QPushButton(QStringLiteral("..."), gbPesquisaOpcional);
  btBuscaOpcional->setObjectName(QStringLiteral("btBuscaOpcional"));
  f->addRow(QStringLiteral("Código"), ComposicaoComBotao(edCodOpcional, btBuscaOpcional));
  lbDescricaoOpcional = ComposicaoRotulo(gbPesquisaOpcional, QStringLiteral("lbDescricaoOpcional"));
  f->addRow(QStringLiteral("Descrição"), lbDescricaoOpcional);
  lbValorOpcional = ComposicaoRotulo(gbPesquisaOpcional, QStringLiteral("lbValorOpcional"));
  f->addRow(QStringLiteral("Valor"), lbValorOpcional);
  btInserirOpcional = new QPushButton(QStringLiteral("Inserir"), gbPesquisaOpcional);
  btInserirOpcional->setObjectName(QStringLiteral("btInserirOpcional"));
  f->addRow(btInserirOpcional);
  v->addWidget(gbPesquisaOpcional);
  connect(edCodOpcional, &QLineEdit::editingFinished, this, Evento([this] { edCodOpcionalExit(); }));
  connect(btBuscaOpcional, &QPushButton::clicked, this, Evento([this] { btBuscaOpcionalClick(); }));
  connect(btInserirOpcional, &QPushButton::clicked, this, Evento([this] { btInserirOpcionalClick(); }));

  gdOpcionais = ComposicaoGrade(pagina, QStringLiteral("gdOpcionais"), mdOpcionais,
                                {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Valor")});
  v->addWidget(gdOpcionais);
  btExcluirOpcional = new QPushButton(QStringLiteral("Excluir"), pagina);
  btExcluirOpcional->setObjectName(QStringLiteral("btExcluirOpcional"));
  connect(btExcluirOpcional, &QPushButton::clicked, this, Evento([this] { btExcluirOpcionalClick(); }));
  v->addWidget(btExcluirOpcional);
  return pagina;
}

// Builds the combo page. Unlike the recipe and extras, an item is found by the product's code as
// text, so the code field has no digits-only validator, and cost and sale price can be changed for
// the item before it is inserted.
QWidget* TfrmDetalheProduto::CriaCombo() {
  auto* pagina = new QWidget(pcProduto);
  auto* v = new QVBoxLayout(pagina);
  gbPesquisaCombo = new QGroupBox(QStringLiteral("Pesquisa produto para inserir no combo"), pagina);
  gbPesquisaCombo->setObjectName(QStringLiteral("gbPesquisaCombo"));
  auto* g = new QGridLayout(gbPesquisaCombo);
  edCodCombo = new QLineEdit(gbPesquisaCombo);
  edCodCombo->setObjectName(QStringLiteral("edCodCombo"));
  edCodCombo->setMaxLength(50);
  btBuscaCombo = new QPushButton(QStringLiteral("..."), gbPesquisaCombo);
  btBuscaCombo->setObjectName(QStringLiteral("btBuscaCombo"));
  lbDescricaoCombo = ComposicaoRotulo(gbPesquisaCombo, QStringLiteral("lbDescricaoCombo"));
  // Up to 999,999 for the quantity; the two money fields below stop at 9999,99.
  edQtdeCombo = ComposicaoEditoNumero(gbPesquisaCombo, QStringLiteral("edQtdeCombo"), 3, 3);
  edValorCustoCombo = ComposicaoEditoNumero(gbPesquisaCombo, QStringLiteral("edValorCustoCombo"), 4, 2);
  edValorCustoCombo->setFocusPolicy(Qt::ClickFocus);  // skipped by the tab key
  edValorVendaCombo = ComposicaoEditoNumero(gbPesquisaCombo, QStringLiteral("edValorVendaCombo"), 4, 2);
  btInserirCombo = new QPushButton(QStringLiteral("Inserir"), gbPesquisaCombo);
  btInserirCombo->setObjectName(QStringLiteral("btInserirCombo"));
  g->addWidget(new QLabel(QStringLiteral("Código"), gbPesquisaCombo), 0, 0);
  g->addWidget(edCodCombo, 1, 0);
  g->addWidget(btBuscaCombo, 1, 1);
  g->addWidget(lbDescricaoCombo, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("Qtde"), gbPesquisaCombo), 0, 3);
  g->addWidget(edQtdeCombo, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("Valor Custo"), gbPesquisaCombo), 0, 4);
  g->addWidget(edValorCustoCombo, 1, 4);
  g->addWidget(new QLabel(QStringLiteral("Valor Venda"), gbPesquisaCombo), 0, 5);
  g->addWidget(edValorVendaCombo, 1, 5);
  g->addWidget(btInserirCombo, 1, 6);
  v->addWidget(gbPesquisaCombo);
  connect(edCodCombo, &QLineEdit::editingFinished, this, Evento([this] { edCodComboExit(); }));
  connect(btBuscaCombo, &QPushButton::clicked, this, Evento([this] { btBuscaComboClick(); }));
  connect(btInserirCombo, &QPushButton::clicked, this, Evento([this] { btInserirComboClick(); }));

  gdCombo = ComposicaoGrade(pagina, QStringLiteral("gdCombo"), mdCombo,
                            {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Quantidade"),
                             QStringLiteral("Preço de Custo"), QStringLiteral("Preço Venda")});
  v->addWidget(gdCombo);
  btExcluirCombo = new QPushButton(QStringLiteral("Excluir"), pagina);
  btExcluirCombo->setObjectName(QStringLiteral("btExcluirCombo"));
  connect(btExcluirCombo, &QPushButton::clicked, this, Evento([this] { btExcluirComboClick(); }));
  v->addWidget(btExcluirCombo);
  return pagina;
}

// Switches the controls of the pages to the state of the record. `editando` opens the fiscal
// buttons and the picture list; `editandoExistente` is the stricter condition for the three lists
// whose rows are written immediately.
void TfrmDetalheProduto::EstadoPaginas(bool editando, bool editandoExistente) {
  // The rows are written at once and need the product's row: only an existing
  // product being edited takes them (a new one is saved first).
  for (QWidget* w : {static_cast<QWidget*>(gbBuscaComposicao), static_cast<QWidget*>(gbPesquisaOpcional),
                     static_cast<QWidget*>(gbPesquisaCombo)})
    w->setEnabled(editandoExistente);
  // The delete buttons stand outside the group boxes disabled above, so each needs its own test,
  // including whether there is a row to delete. The Carrega methods repeat the test because the
  // row count changes with every reload.
  btExcluirComposicao->setEnabled(editandoExistente && mdComposicao->rowCount() > 0);
  btExcluirOpcional->setEnabled(editandoExistente && mdOpcionais->rowCount() > 0);
  btExcluirCombo->setEnabled(editandoExistente && mdCombo->rowCount() > 0);
  btBuscaNCM->setEnabled(editando);
  btBuscaCEST->setEnabled(editando);
  for (QPushButton* b : btPresetFiscal) b->setEnabled(editando);
  gdImagens->setEnabled(editando);
  // False because the CEST has not changed here: the mark is brought up to date without being
  // cleared.
  MostraEscalaRelevante(false);
}

// ---- recipe

void TfrmDetalheProduto::CarregaComposicao() {
  // removeRows leaves the column captions in place; clear() on the model would drop them too.
  mdComposicao->removeRows(0, mdComposicao->rowCount());
  // With the query closed or without a record the list stays empty and IdProduto() is not called.
  if (qrCadastro->Active() && !qrCadastro->IsEmpty()) {
    const TFormatoBR& fmt = FormatoBR();
    for (const TIngredienteProduto& l : IngredientesProduto(ConexaoPrincipal(), SessaoAtual.iEmp, IdProduto()))
      ComposicaoLinha(mdComposicao,
                      {QString::number(l.ingrediente.id), l.ingrediente.descricao, fmt.FormataNumero(l.quantidade, 3),
                       l.ingrediente.unidade, fmt.FormataValor(l.ingrediente.custo), fmt.FormataValor(l.CustoTotal())},
                      l.ingrediente.id);
  }
  btExcluirComposicao->setEnabled(qrCadastro->State() == TQueryCadastro::Estado::Editando &&
                                  mdComposicao->rowCount() > 0);
  // A changed recipe changes the composition cost and, through the margin, the price.
  AtualizaCustoComposicao();
}

// Forgets the chosen ingredient and empties what was shown for it, but leaves the code field
// alone; callers that want it empty clear it themselves. Once ingrediente_ is empty,
// btInserirComposicaoClick refuses to insert.
void TfrmDetalheProduto::LimpaIngrediente() {
  ingrediente_.reset();
  lbItemComposicao->clear();
  lbUnidadeComposicao->clear();
  lbCustoComposicao->clear();
  edQtdeComposicao->clear();
}

// Turns the typed code into ingrediente_, which is what the insert button stores. The search
// button calls it too, so a typed and a picked code go through the same checks.
void TfrmDetalheProduto::edCodComposicaoExit() {
  const QString texto = edCodComposicao->text().trimmed();
  if (texto.isEmpty()) {
    // An emptied code must also drop the ingredient, or the insert button would still store the
    // one found before.
    LimpaIngrediente();
    return;
  }
  // The code below reads *codigo and achado without testing them again, so it depends on Abort()
  // not returning to this method.
  const std::optional<int> codigo = CodigoInteiro(texto);
  if (!codigo) {
    MostraAviso(QStringLiteral("Código inválido!"));
    edCodComposicao->setFocus();
    Abort();
  }
  // Leaving the field again without changing it keeps the quantity typed since.
  if (ingrediente_ && ingrediente_->id == *codigo) return;
  const auto achado = BuscaIngrediente(ConexaoPrincipal(), SessaoAtual.iEmp, *codigo);
  if (!achado) {
    MostraInformacao(QStringLiteral("Item não encontrado!"));
    // Both the ingredient and the code are emptied, so leaving the field once more takes the empty
    // branch and does not repeat the message.
    LimpaIngrediente();
    edCodComposicao->clear();
    Abort();
  }
  ingrediente_ = achado;
  lbItemComposicao->setText(achado->descricao);
  lbUnidadeComposicao->setText(achado->unidade);
  lbCustoComposicao->setText(FormatoBR().FormataValor(achado->custo));
  // A newly found ingredient starts with quantity 1. This replaces any earlier quantity, which is
  // why the same code is caught before the lookup.
  edQtdeComposicao->setText(FormatoBR().FormataNumero(1, 2));
}

void TfrmDetalheProduto::btBuscaComposicaoClick() {
  if (!gbBuscaComposicao->isEnabled()) return;
  // The unit is joined on id and company together, and as an inner join: an ingredient without a
  // matching unit does not appear in the search. The value returned goes into the code field, so
  // it has to be id_composicao.
  TfrmBuscaRegistro busca(
      this,
      QStringLiteral("select c.id_composicao, c.descricao, u.uni_003, c.valor_custo, c.estoque_minimo from composicao c "
                     "join unidades u on u.uni_001 = c.id_unidade and u.emp_001 = c.id_empresa"),
      {0, 1, 2, 3, 4},
      {QStringLiteral("Código"), QStringLiteral("Item"), QStringLiteral("Unidade"), QStringLiteral("Valor Custo"),
       QStringLiteral("Estoque Min.")},
      0, 1, QStringLiteral(" c.id_situacao = 4 and c.id_empresa = %1").arg(SessaoAtual.iEmp), 0, 0, false, {});
  ExecutaModal(busca);
  // Any other Tag means that nothing was picked; the code and the current ingredient stay as they
  // were.
  if (busca.Tag != 1) return;
  edCodComposicao->setText(busca.valor_retorno.toString());
  // setText does not emit editingFinished, so the lookup has to be called by hand. If it finds
  // nothing, its Abort() also skips the move to the quantity below.
  edCodComposicaoExit();
  if (edQtdeComposicao->isEnabled()) edQtdeComposicao->setFocus();
}

// Writes the ingredient in ingrediente_ to the product at once and reloads the list, which also
// recomputes cost and price. Those recomputed values wait in the record until the product is
// saved.
void TfrmDetalheProduto::btInserirComposicaoClick() {
  // The insert needs the id of a stored product, so nothing happens in any state other than
  // Editando.
  if (qrCadastro->State() != TQueryCadastro::Estado::Editando) return;
  if (!ingrediente_) {
    MostraInformacao(QStringLiteral("Não foi informado nenhum item a adicionar!"));
    edCodComposicao->setFocus();
    Abort();
  }
  const std::optional<double> quantidade = ComposicaoNumero(edQtdeComposicao);
  // The rule receives the optional itself and must refuse a missing value, because *quantidade is
  // read below without another test.
  if (!QuantidadeIngredienteValida(quantidade)) {
    MostraInformacao(QStringLiteral("Quantidade inválida!"));
    edQtdeComposicao->setFocus();
    Abort();
  }
  GravaIngredienteProduto(ConexaoPrincipal(), SessaoAtual.iEmp, IdProduto(), ingrediente_->id, *quantidade);
  // Has to come after the write, which still needs ingrediente_->id.
  LimpaIngrediente();
  edCodComposicao->clear();
  edCodComposicao->setFocus();
  CarregaComposicao();
}

void TfrmDetalheProduto::btExcluirComposicaoClick() {
  if (qrCadastro->State() != TQueryCadastro::Estado::Editando) return;
  const std::optional<int> chave = ComposicaoChaveAtual(gdComposicao);
  // The key is tested first, so an empty list asks nothing. "Não" is the default button, so a
  // hasty Enter deletes nothing.
  if (!chave || !PerguntaSimNao(kComposicaoPerguntaExcluir, kTituloAtencao, IconeMensagem::Pergunta, BotaoPadrao::Nao))
    return;
  ExcluiIngredienteProduto(ConexaoPrincipal(), SessaoAtual.iEmp, IdProduto(), *chave);
  CarregaComposicao();
}

// ---- extras

void TfrmDetalheProduto::CarregaOpcionais() {
  // Same pattern as the recipe list, but without touching the price: extras do not enter the
  // product's cost.
  mdOpcionais->removeRows(0, mdOpcionais->rowCount());
  if (qrCadastro->Active() && !qrCadastro->IsEmpty())
    for (const TOpcionalProduto& o : OpcionaisProduto(ConexaoPrincipal(), SessaoAtual.iEmp, IdProduto()))
      ComposicaoLinha(mdOpcionais, {QString::number(o.id), o.descricao, FormatoBR().FormataValor(o.valor)}, o.id);
  btExcluirOpcional->setEnabled(qrCadastro->State() == TQueryCadastro::Estado::Editando &&
                                mdOpcionais->rowCount() > 0);
}

void TfrmDetalheProduto::LimpaOpcional() {
  opcional_.reset();
  lbDescricaoOpcional->clear();
  lbValorOpcional->clear();
}

// Like the recipe lookup, but without the shortcut for an unchanged code: this page has no
// quantity that a second lookup could overwrite.
void TfrmDetalheProduto::edCodOpcionalExit() {
  const QString texto = edCodOpcional->text().trimmed();
  if (texto.isEmpty()) {
    LimpaOpcional();
    return;
  }
  const std::optional<int> codigo = CodigoInteiro(texto);
  if (!codigo) {
    MostraAviso(QStringLiteral("Código inválido!"));
    edCodOpcional->setFocus();
    Abort();
  }
  const auto achado = BuscaOpcional(ConexaoPrincipal(), SessaoAtual.iEmp, *codigo);
  if (!achado) {
    MostraInformacao(QStringLiteral("Opcional não encontrado!"));
    LimpaOpcional();
    edCodOpcional->clear();
    Abort();
  }
  opcional_ = achado;
  lbDescricaoOpcional->setText(achado->descricao);
  lbValorOpcional->setText(FormatoBR().FormataValor(achado->valor));
}

void TfrmDetalheProduto::btBuscaOpcionalClick() {
  if (!gbPesquisaOpcional->isEnabled()) return;
  // The dialog is given captions for its first two columns; the value column is
  // captioned as the extras grid names it.
  TfrmBuscaRegistro busca(this, QStringLiteral("select id_opcional, descricao, valor from opcional"), {0, 1, 2},
                          {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Valor")}, 0, 1,
                          QStringLiteral(" id_situacao = 4 and id_empresa = %1").arg(SessaoAtual.iEmp), 0, 0, false,
                          {});
  ExecutaModal(busca);
  if (busca.Tag != 1) return;
  // As on the recipe page, the picked id is put in the field and then looked up explicitly, which
  // fills opcional_ for the insert button.
  edCodOpcional->setText(busca.valor_retorno.toString());
  edCodOpcionalExit();
}

void TfrmDetalheProduto::btInserirOpcionalClick() {
  if (qrCadastro->State() != TQueryCadastro::Estado::Editando) return;
  if (!opcional_) {
    MostraInformacao(QStringLiteral("Não foi informado nenhum opcional a adicionar!"));
    edCodOpcional->setFocus();
    Abort();
  }
  // Just the link is written; description and value are read again from the extra when the list
  // reloads.
  GravaOpcionalProduto(ConexaoPrincipal(), SessaoAtual.iEmp, IdProduto(), opcional_->id);
  LimpaOpcional();
  edCodOpcional->clear();
  edCodOpcional->setFocus();
  CarregaOpcionais();
}

void TfrmDetalheProduto::btExcluirOpcionalClick() {
  if (qrCadastro->State() != TQueryCadastro::Estado::Editando) return;
  const std::optional<int> chave = ComposicaoChaveAtual(gdOpcionais);
  if (!chave || !PerguntaSimNao(kComposicaoPerguntaExcluir, kTituloAtencao, IconeMensagem::Pergunta, BotaoPadrao::Nao))
    return;
  ExcluiOpcionalProduto(ConexaoPrincipal(), SessaoAtual.iEmp, IdProduto(), *chave);
  CarregaOpcionais();
}

// ---- combo

void TfrmDetalheProduto::CarregaCombo() {
  // Refills the grid and itensCombo_ together from the database. Unlike CarregaComposicao it does
  // not recompute prices, so showing a combo leaves its values alone; handlers that change the
  // items call AtualizaValoresCombo afterwards.
  mdCombo->removeRows(0, mdCombo->rowCount());
  // Emptied before the test, so a closed or empty query cannot leave the items of the previous
  // product behind. Both the insert check and the price sum rely on this list.
  itensCombo_.clear();
  if (qrCadastro->Active() && !qrCadastro->IsEmpty()) itensCombo_ = ItensCombo(ConexaoPrincipal(), SessaoAtual.iEmp, IdProduto());
  const TFormatoBR& fmt = FormatoBR();
  // The first column shows the product's code, but the hidden key is idProduto, which is what
  // ExcluiItemCombo receives.
  for (const TItemCombo& i : itensCombo_)
    ComposicaoLinha(mdCombo,
                    {i.codigo, i.descricao, fmt.FormataNumero(i.quantidade, 3), fmt.FormataValor(i.precoCusto),
                     fmt.FormataValor(i.precoVenda)},
                    i.idProduto);
  btExcluirCombo->setEnabled(qrCadastro->State() == TQueryCadastro::Estado::Editando && mdCombo->rowCount() > 0);
}

// Empties the whole entry line, code included. An id_produto_combo of 0 stands for no product
// chosen.
void TfrmDetalheProduto::LimpaCombo() {
  id_produto_combo = 0;
  edCodCombo->clear();
  lbDescricaoCombo->clear();
  edQtdeCombo->clear();
  edValorCustoCombo->clear();
  edValorVendaCombo->clear();
}

void TfrmDetalheProduto::edCodComboExit() {
  // Brings the combo page to the front, so that the focus set after a failed lookup lands on a
  // visible field.
  pcProduto->setCurrentIndex(kPaginaCombo);
  const QString codigo = edCodCombo->text().trimmed();
  // An empty code leaves id_produto_combo as it was; btInserirComboClick makes up for this by
  // sending 0 when the code is empty.
  if (codigo.isEmpty()) return;
  // The lookup runs before the comparison because the field holds a code while the chosen product
  // is remembered by id.
  const auto achado = BuscaProdutoCombo(ConexaoPrincipal(), SessaoAtual.iEmp, codigo);
  if (!achado) {
    Mensagens().Mostra(kComposicaoAlerta,
                       QStringLiteral("PRODUTO NÃO ENCONTRADO, POR FAVOR INFORME UM PRODUTO QUE ESTEJA CADASTRADO!"),
                       IconeMensagem::Pergunta);
    LimpaCombo();
    edCodCombo->setFocus();
    Abort();
  }
  // Leaving the field again on the same product keeps what was typed since.
  if (id_produto_combo == achado->id) return;
  const TFormatoBR& fmt = FormatoBR();
  edCodCombo->setText(achado->codigo);
  lbDescricaoCombo->setText(achado->descricao);
  id_produto_combo = achado->id;
  // The product's own cost and sale price are just proposals for the item, with quantity 1; the
  // user may change them before inserting.
  edQtdeCombo->setText(fmt.FormataNumero(1, 3, false));
  edValorCustoCombo->setText(fmt.FormataNumero(achado->custo, 2, false));
  edValorVendaCombo->setText(fmt.FormataNumero(achado->venda, 2, false));
}

void TfrmDetalheProduto::btBuscaComboClick() {
  if (!gbPesquisaCombo->isEnabled()) return;
  pcProduto->setCurrentIndex(kPaginaCombo);
  edCodCombo->setFocus();
  // MAT_001 is selected but left out of the shown columns 1 to 4. The filter utiliza_combo=false
  // keeps combos out of the list, so a combo cannot be picked here as an item of another. The
  // returned value is used as the product code.
  TfrmBuscaRegistro busca(this, QStringLiteral("select MAT_001, MAT_004, MAT_003, MAT_012, MAT_008 from MATERIAIS"),
                          {1, 2, 3, 4},
                          {QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Pr. Custo"),
                           QStringLiteral("Pr. Venda")},
                          1, 1, QStringLiteral("sit_001=4 and utiliza_combo=false and emp_001=%1").arg(SessaoAtual.iEmp),
                          800, 500, false, {});
  ExecutaModal(busca);
  if (busca.Tag != 1) return;
  edCodCombo->setText(busca.valor_retorno.toString());
  edCodComboExit();
  edQtdeCombo->setFocus();
}

// Collects the entry line, lets VerificaItemCombo judge it against the items already present, and
// after acceptance writes the item at once and takes the new sums into the product.
void TfrmDetalheProduto::btInserirComboClick() {
  if (qrCadastro->State() != TQueryCadastro::Estado::Editando) return;
  TEntradaCombo e;
  e.codigo = edCodCombo->text();
  // The id may remain from an earlier lookup after the code was erased. Sending 0 for an empty
  // code keeps that old product from being inserted.
  e.idProduto = e.codigo.trimmed().isEmpty() ? 0 : id_produto_combo;
  // An empty or unreadable number becomes 0, here and in the two lines below, so the rule sees
  // plain values: an empty quantity reaches it as 0.
  e.quantidade = ComposicaoNumero(edQtdeCombo).value_or(0);
  e.custo = ComposicaoNumero(edValorCustoCombo).value_or(0);
  e.venda = ComposicaoNumero(edValorVendaCombo).value_or(0);
  if (const auto recusa = VerificaItemCombo(e, itensCombo_)) {
    Mensagens().Mostra(kComposicaoAlerta, recusa->mensagem, IconeMensagem::Pergunta);
    // Done before the focus is set. When the refusal does not ask for it, the typed values stay so
    // that the user can correct the one field.
    if (recusa->limpaEntrada) LimpaCombo();
    // Quantity and sale price have their own target; any other refused field, including the cost,
    // sends the user to the code.
    QLineEdit* campo = recusa->campo == CampoCombo::Quantidade ? edQtdeCombo
                       : recusa->campo == CampoCombo::Venda    ? edValorVendaCombo
                                                               : edCodCombo;
    campo->setFocus();
    Abort();
  }
  GravaItemCombo(ConexaoPrincipal(), SessaoAtual.iEmp, IdProduto(), e);
  // The order matters: CarregaCombo refills itensCombo_, and AtualizaValoresCombo sums that list.
  // The other way round, the new item would be missing from the combo's cost and price.
  CarregaCombo();
  AtualizaValoresCombo();
  LimpaCombo();
  edCodCombo->setFocus();
}

void TfrmDetalheProduto::btExcluirComboClick() {
  if (qrCadastro->State() != TQueryCadastro::Estado::Editando) return;
  const std::optional<int> chave = ComposicaoChaveAtual(gdCombo);
  if (!chave || !PerguntaSimNao(kComposicaoPerguntaExcluir, kTituloAtencao, IconeMensagem::Pergunta, BotaoPadrao::Nao))
    return;
  ExcluiItemCombo(ConexaoPrincipal(), SessaoAtual.iEmp, IdProduto(), *chave);
  // Reloaded before summing, as after an insert; otherwise the deleted item would still count in
  // the price.
  CarregaCombo();
  AtualizaValoresCombo();
}

// Takes the sums of itensCombo_ into the product record without reading the database, so the list
// must be current. The values are set in the record being edited and stored when the product is
// saved.
void TfrmDetalheProduto::AtualizaValoresCombo() {
  if (!Editando()) return;
  const TValoresCombo v = SomaCombo(itensCombo_);
  // A combo has no recipe of its own: its cost is its items' cost, and the margin
  // that follows from the summed price is taken over that cost alone.
  DefineValor(QStringLiteral("mat_006"), 0.0);
  // The cost must be in the record before PrecoCustoOuMargem runs. AlteraPrecoVenda comes last, so
  // that the sale price left in the record is the sum of the items and not one calculated from the
  // earlier margin.
  DefineValor(QStringLiteral("mat_012"), v.custo);
  PrecoCustoOuMargem();
  AlteraPrecoVenda(v.venda);
  // The combo's price is the one summed above; the two other price columns are set to zero, so
  // values entered there before do not survive a change of the items.
  DefineValor(QStringLiteral("valor_tabela2"), 0.0);
  DefineValor(QStringLiteral("valor_atacado"), 0.0);
}
