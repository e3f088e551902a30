/*
 * Adjusts the prices of many products at once by a percentage. A filter loads the products into
 * linhas and works out new prices for each row, the user ticks rows and may correct one at a time
 * in the panel below the grid, and confirming checks the ticked rows and writes them in one
 * update. The vector linhas is the record and the grid only displays it, row for row under the
 * same index. linha_editada (-1 when no row is being edited) decides which controls are active,
 * and dsMateriaisStateChange must run after it changes. The rules at the top know nothing of the
 * widgets.
 */
#include "uProdutoReajustePreco.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "uBuscaRegistro.h"
#include "uDinheiro.h"
#include "uFiltrosProduto.h"
#include "uFormatoBR.h"
#include "uFuncoesEstoque.h"
#include "uMenu.h"

// ---- rules

const QStringList& TiposAjuste() {
  // The position in this list is what btPesquisarClick casts to TTipoAjuste, so the order here and
  // the enum's values must change together.
  static const QStringList tipos = {
      QStringLiteral("Preço de venda"),
      QStringLiteral("Preço de venda a prazo"),
      QStringLiteral("Preço de custo"),
      QStringLiteral("Preço de venda com base no preço de custo"),
      QStringLiteral("Preço de venda a prazo com base no preço de custo"),
      QStringLiteral("Preço de custo mantendo margem para venda"),
  };
  return tipos;
}

// Starts from the current prices and replaces only those the type touches, so the others come back
// as they were apart from the rounding to cents. With cost 10, sale 20, term price 22, margin 50
// and 10 percent, Venda gives a sale price of 22, VendaPeloCusto gives 11, and CustoMantemMargem
// gives cost 11, sale 16.50 and term price 24.20.
TValoresReajuste CalculaReajuste(TTipoAjuste tipo, double percentual, double custo, double venda, double prazo,
                                 double margem) {
  // A percentage as a factor: 12.5 becomes 1.125.
  const double f = 1 + percentual / 100;
  // A product with no cost keeps its sale prices in the types that start from the cost;
  // multiplying would set them to zero.
  const bool temCusto = custo > 0;
  TValoresReajuste r{custo, venda, prazo};
  switch (tipo) {
    case TTipoAjuste::Venda: r.venda = venda * f; break;
    case TTipoAjuste::Prazo: r.prazo = prazo * f; break;
    case TTipoAjuste::Custo: r.custo = custo * f; break;
    case TTipoAjuste::VendaPeloCusto:
      if (temCusto) r.venda = custo * f;
      break;
    case TTipoAjuste::PrazoPeloCusto:
      if (temCusto) r.prazo = custo * f;
      break;
    case TTipoAjuste::CustoMantemMargem:
      r.custo = custo * f;
      if (temCusto) {
        // Built from the unrounded new cost, so rounding happens once: cost 0.33, 10 percent and
        // margin 100 give 0.726, that is 0.73, where the rounded cost 0.36 would give 0.72. The
        // margin is a percentage on top of the cost. The term price has no margin of its own and
        // just grows by the same factor.
        r.venda = custo * f * (margem * 0.01 + 1);
        r.prazo = prazo * f;
      }
      break;
  }
  // Prices are kept in cents.
  r.custo = ArredondaDinheiro(r.custo);
  r.venda = ArredondaDinheiro(r.venda);
  r.prazo = ArredondaDinheiro(r.prazo);
  return r;
}

// Loads the company's products that pass the filter, by description, each with its new prices
// already computed. Nothing is written here. An empty code, a null category and somenteAtivos off
// each add no condition, so a blank filter brings every product that is not a combo.
std::vector<TLinhaReajuste> FiltraReajuste(QSqlDatabase conexao, int empresa, const TFiltroReajuste& filtro) {
  // The rows are read by position below, so a column added or moved here shifts the Fields
  // indexes. Null prices, margin and composition cost arrive as 0. A product whose utiliza_combo
  // is null fails the comparison and is left out.
  QString sql = QStringLiteral(
      "select mat_001, emp_001, mat_004 as cod_ref, mat_003 as descricao,"
      " coalesce(mat_012, 0.00) as valor_custo, coalesce(mat_008, 0.00) as valor_venda,"
      " coalesce(valor_tabela2, 0.00) as valor_venda2, coalesce(mat_018, 0.00) as margem,"
      " coalesce(mat_006, 0.00) as custo_composicao"
      " from materiais where utiliza_combo = false and emp_001 = :emp");
  // The values are appended in the order in which their placeholders join the text: company, code,
  // category. A new condition has to add both at the same point.
  QVariantList parametros{empresa};
  if (!filtro.codigo.trimmed().isEmpty()) {
    sql += QStringLiteral(" and mat_004 = :codigo");
    parametros << filtro.codigo.trimmed();
  }
  if (!filtro.categoria.isNull()) {
    sql += QStringLiteral(" and cat_001 = :categoria");
    parametros << filtro.categoria;
  }
  if (filtro.somenteAtivos) sql += QStringLiteral(" and sit_001 = 4");
  sql += QStringLiteral(" order by mat_003");

  std::vector<TLinhaReajuste> linhas;
  TQuery q(std::move(conexao));
  for (AbreSQL(q, sql, parametros); !q.Eof(); q.Next()) {
    TLinhaReajuste l;
    l.mat_001 = q.Fields(0).AsInteger();
    l.emp_001 = q.Fields(1).AsInteger();
    l.cod_ref = q.Fields(2).AsString();
    l.descricao = q.Fields(3).AsString();
    l.valor_custo = q.Fields(4).AsFloat();
    l.valor_venda = q.Fields(5).AsFloat();
    l.valor_venda2 = q.Fields(6).AsFloat();
    l.margem = q.Fields(7).AsFloat();
    l.custo_composicao = q.Fields(8).AsFloat();
    const TValoresReajuste n =
        CalculaReajuste(filtro.tipo, filtro.percentual, l.valor_custo, l.valor_venda, l.valor_venda2, l.margem);
    l.valor_custo_reajustado = n.custo;
    l.valor_venda_reajustado = n.venda;
    l.valor_prazo_reajustado = n.prazo;
    linhas.push_back(std::move(l));
  }
  return linhas;
}

// Returns the first reason not to write, or nullopt. Only ticked rows count, so an unticked
// product with a zero price does not block the others. The sale price is checked for every type,
// since it is written for every type.
std::optional<QString> VerificaReajuste(const std::vector<TLinhaReajuste>& linhas, TTipoAjuste tipo) {
  // For Venda and VendaPeloCusto the term price is not checked: products that have none can still
  // get a new sale price.
  const bool conferePrazo = tipo == TTipoAjuste::Prazo || tipo == TTipoAjuste::Custo ||
                            tipo == TTipoAjuste::PrazoPeloCusto || tipo == TTipoAjuste::CustoMantemMargem;
  int marcados = 0;
  for (const TLinhaReajuste& l : linhas) {
    if (!l.marcado) continue;
    if (l.valor_venda_reajustado < 0.01)
      return QStringLiteral("Não é possível atualizar os valores. Valor de venda zerado para o item:\r\n") +
             l.descricao;
    if (conferePrazo && l.valor_prazo_reajustado < 0.01)
      return QStringLiteral("Não é possível atualizar os valores. Valor de venda a prazo zerado para o item:\r\n") +
             l.descricao;
    ++marcados;
  }
  if (marcados == 0) return QStringLiteral("Não foi selecionado nenhum registro!");
  return std::nullopt;
}

// Writes the ticked rows and returns how many products the update reached, 0 without opening a
// transaction when none is ticked. All four columns are set for each row whatever the adjustment
// type, so prices the type left alone are written back rounded to cents, and a null loaded as 0 is
// stored as 0.
int GravaReajuste(QSqlDatabase conexao, int empresa, const std::vector<TLinhaReajuste>& linhas) {
  // The rows travel as arrays in one statement; the numbers are our own, written
  // as SQL literals and still bound as parameters.
  QStringList ids, vendas, custos, prazos, margens;
  for (const TLinhaReajuste& l : linhas) {
    if (!l.marcado) continue;
    // The margin depends on sale price and cost, so it is recomputed only when one of them moved.
    // A change of the term price alone keeps l.margem, including a margin typed in the edit panel.
    const bool mudou = !MesmoValor(l.valor_venda_reajustado, l.valor_venda) ||
                       !MesmoValor(l.valor_custo_reajustado, l.valor_custo);
    std::optional<double> margem;
    if (mudou) margem = MargemProduto(l.valor_venda_reajustado, l.valor_custo_reajustado, l.custo_composicao);
    // The five lists grow together, one element per row, because unnest pairs them by position:
    // the third id gets the third price of each list. A skipped append in one of them would shift
    // the prices of the products after it.
    ids << QString::number(l.mat_001);
    vendas << FloatParaSQL(ArredondaDinheiro(l.valor_venda_reajustado));
    custos << FloatParaSQL(ArredondaDinheiro(l.valor_custo_reajustado));
    prazos << FloatParaSQL(ArredondaDinheiro(l.valor_prazo_reajustado));
    margens << FloatParaSQL(margem.value_or(l.margem));
  }
  if (ids.isEmpty()) return 0;
  // Makes a PostgreSQL array literal: 7 and 9 become {7,9}. The comma separates elements, which is
  // why the prices go through FloatParaSQL and not through the Brazilian display format, whose
  // decimal comma would split a price in two.
  auto arranjo = [](const QStringList& l) { return QStringLiteral("{") + l.join(u',') + QStringLiteral("}"); };
  TransacaoBanco t(conexao);
  const int n = ExecutaSQLParametros(
      conexao,
      QStringLiteral("update materiais m set mat_008 = v.venda, mat_012 = v.custo, valor_tabela2 = v.prazo,"
                     " mat_018 = v.margem"
                     " from unnest(cast(:ids as integer[]), cast(:vendas as numeric[]), cast(:custos as numeric[]),"
                     " cast(:prazos as numeric[]), cast(:margens as numeric[])) as v(id, venda, custo, prazo, margem)"
                     " where m.mat_001 = v.id and m.emp_001 = :emp"),
      {arranjo(ids), arranjo(vendas), arranjo(custos), arranjo(prazos), arranjo(margens), empresa});
  t.Commit();
  return n;
}

// Two passes, so a negative value is reported first even when an earlier field is empty: {empty,
// -1} gives "Valor inválido!". Zero passes here; a ticked row with a zero sale price is stopped
// later by VerificaReajuste.
std::optional<QString> VerificaValoresLinha(const std::vector<std::optional<double>>& valores) {
  for (const auto& v : valores)
    if (v && *v < 0) return QStringLiteral("Valor inválido!");
  for (const auto& v : valores)
    if (!v) return QStringLiteral("É necessário informar todos os valores!");
  return std::nullopt;
}

// ---- window

namespace {

// The order must match the header labels in the constructor and the item list in MostraLinha.
// kReajColunas is not a column but their number, used to size the model.
enum ColunaReajuste {
  kReajMarca,
  kReajCodigo,
  kReajDescricao,
  kReajCusto,
  kReajVenda,
  kReajPrazo,
  kReajMargem,
  kReajNovoCusto,
  kReajNovoVenda,
  kReajNovoPrazo,
  kReajColunas
};

// The minus sign can be typed here, so a negative value gets as far as VerificaValoresLinha and is
// refused with a message.
QLineEdit* ReajEditoValor(QWidget* pai, const QString& nome) {
  auto* ed = new QLineEdit(pai);
  ed->setObjectName(nome);
  ed->setAlignment(Qt::AlignRight);
  ed->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.]*(,[0-9]{0,2})?")), ed));
  return ed;
}

// An empty edit gives nullopt and not 0, which lets VerificaValoresLinha tell a missing value from
// a typed zero.
std::optional<double> ReajLeValor(const QLineEdit* ed) {
  if (ed->text().trimmed().isEmpty()) return std::nullopt;
  return FormatoBR().LeNumero(ed->text());
}

}  // namespace

std::unique_ptr<TfrmProdutoReajustePreco> TfrmProdutoReajustePreco::Cria(QWidget* owner) {
  try {
    return std::make_unique<TfrmProdutoReajustePreco>(owner);
  } catch (const EAbort&) {
    return nullptr;
  }
}

TfrmProdutoReajustePreco::TfrmProdutoReajustePreco(QWidget* owner) : TfrmModelo(owner) {
  // Comes before any widget is built: if it aborts, Cria catches the EAbort and returns nullptr.
  VerificaAcessoProdutos();
  setWindowTitle(QStringLiteral("Reajuste de Preço"));
  setObjectName(QStringLiteral("frmProdutoReajustePreco"));
  resize(1000, 600);

  auto* layout = new QVBoxLayout(pnPrincipal);
  auto* filtro = new QGridLayout;
  edCodProduto = new QLineEdit(pnPrincipal);
  edCodProduto->setObjectName(QStringLiteral("edCodProduto"));
  btBuscaProduto = new QPushButton(QStringLiteral("..."), pnPrincipal);
  btBuscaProduto->setObjectName(QStringLiteral("btBuscaProduto"));
  lbDescricaoProduto = new QLabel(pnPrincipal);
  lbDescricaoProduto->setObjectName(QStringLiteral("lbDescricaoProduto"));
  filtro->addWidget(new QLabel(QStringLiteral("Produto:"), pnPrincipal), 0, 0);
  filtro->addWidget(edCodProduto, 0, 1);
  filtro->addWidget(btBuscaProduto, 0, 2);
  filtro->addWidget(lbDescricaoProduto, 0, 3, 1, 3);
  cbTipoAjuste = new QComboBox(pnPrincipal);
  cbTipoAjuste->setObjectName(QStringLiteral("cbTipoAjuste"));
  cbTipoAjuste->addItems(TiposAjuste());
  cbTipoAjuste->setCurrentIndex(0);
  filtro->addWidget(new QLabel(QStringLiteral("Tipo de ajuste:"), pnPrincipal), 1, 0);
  filtro->addWidget(cbTipoAjuste, 1, 1, 1, 3);
  edAjuste = new QDoubleSpinBox(pnPrincipal);
  edAjuste->setObjectName(QStringLiteral("edAjuste"));
  edAjuste->setDecimals(2);
  // Only increases can be entered: 0 to 1000 percent means a factor between 1 and 11.
  edAjuste->setRange(0, 1000);
  filtro->addWidget(new QLabel(QStringLiteral("Ajuste:"), pnPrincipal), 1, 4);
  filtro->addWidget(edAjuste, 1, 5);
  cbCategoria = new QComboBox(pnPrincipal);
  cbCategoria->setObjectName(QStringLiteral("cbCategoria"));
  PreencheCategoriasFiltro(*cbCategoria, SessaoAtual.iEmp);
  filtro->addWidget(new QLabel(QStringLiteral("Categoria:"), pnPrincipal), 2, 0);
  filtro->addWidget(cbCategoria, 2, 1, 1, 3);
  ckSomenteAtivos = new QCheckBox(QStringLiteral("Somente Ativos"), pnPrincipal);
  ckSomenteAtivos->setObjectName(QStringLiteral("ckSomenteAtivos"));
  filtro->addWidget(ckSomenteAtivos, 2, 4);
  btPesquisar = new QPushButton(QStringLiteral("Filtrar"), pnPrincipal);
  btPesquisar->setObjectName(QStringLiteral("btPesquisar"));
  // With autoDefault on, as buttons in a dialog have it, Enter on the focused button would click
  // it; off, the key goes on to keyPressEvent and moves the focus.
  btPesquisar->setAutoDefault(false);
  filtro->addWidget(btPesquisar, 2, 5);
  layout->addLayout(filtro);

  grMateriais = new QTableView(pnPrincipal);
  grMateriais->setObjectName(QStringLiteral("grMateriais"));
  grMateriais->setSelectionBehavior(QAbstractItemView::SelectRows);
  grMateriais->setSelectionMode(QAbstractItemView::SingleSelection);
  grMateriais->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grMateriais->verticalHeader()->hide();
  cdsMateriais = new QStandardItemModel(0, kReajColunas, this);
  cdsMateriais->setHorizontalHeaderLabels(
      {QString(), QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Valor Custo"),
       QStringLiteral("Valor Venda"), QStringLiteral("Valor Prazo"), QStringLiteral("Margem"),
       QStringLiteral("Novo Valor Custo"), QStringLiteral("Novo Valor Venda"), QStringLiteral("Novo Valor Prazo")});
  grMateriais->setModel(cdsMateriais);
  layout->addWidget(grMateriais, 1);

  gbAlterarValores = new QGroupBox(QStringLiteral("Alterar Valores"), pnPrincipal);
  gbAlterarValores->setObjectName(QStringLiteral("gbAlterarValores"));
  auto* alt = new QHBoxLayout(gbAlterarValores);
  edMargem = ReajEditoValor(gbAlterarValores, QStringLiteral("edMargem"));
  edValorCusto = ReajEditoValor(gbAlterarValores, QStringLiteral("edValorCusto"));
  edValorVenda = ReajEditoValor(gbAlterarValores, QStringLiteral("edValorVenda"));
  edValorPrazo = ReajEditoValor(gbAlterarValores, QStringLiteral("edValorPrazo"));
  for (auto [caption, ed] : {std::pair{QStringLiteral("Margem"), edMargem},
                             std::pair{QStringLiteral("Valor de Custo"), edValorCusto},
                             std::pair{QStringLiteral("Valor de Venda"), edValorVenda},
                             std::pair{QStringLiteral("Valor a Prazo"), edValorPrazo}}) {
    alt->addWidget(new QLabel(caption, gbAlterarValores));
    alt->addWidget(ed);
  }
  btEditarItem = new QPushButton(QStringLiteral("Editar"), gbAlterarValores);
  btEditarItem->setObjectName(QStringLiteral("btEditarItem"));
  btSalvarItem = new QPushButton(QStringLiteral("Salvar"), gbAlterarValores);
  btSalvarItem->setObjectName(QStringLiteral("btSalvarItem"));
  btCancelarItem = new QPushButton(QStringLiteral("Cancelar"), gbAlterarValores);
  btCancelarItem->setObjectName(QStringLiteral("btCancelarItem"));
  for (QPushButton* b : {btEditarItem, btSalvarItem, btCancelarItem}) {
    b->setAutoDefault(false);
    alt->addWidget(b);
  }
  layout->addWidget(gbAlterarValores);

  btCancela = AdicionaBotao(QStringLiteral("btCancela"), QStringLiteral("Cancelar"));
  btConfirma = AdicionaBotao(QStringLiteral("btConfirma"), QStringLiteral("Confirma"));

  connect(btPesquisar, &QPushButton::clicked, this, Evento([this] { btPesquisarClick(); }));
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancela, &QPushButton::clicked, this, Evento([this] { btCancelaClick(); }));
  connect(btEditarItem, &QPushButton::clicked, this, Evento([this] { btEditarItemClick(); }));
  connect(btSalvarItem, &QPushButton::clicked, this, Evento([this] { btSalvarItemClick(); }));
  connect(btCancelarItem, &QPushButton::clicked, this, Evento([this] { btCancelarItemClick(); }));
  connect(btBuscaProduto, &QPushButton::clicked, this, Evento([this] { acBuscaProdutoExecute(); }));
  connect(edCodProduto, &QLineEdit::editingFinished, this, Evento([this] { edCodProdutoExit(); }));
  // The tick is the one thing the grid writes back to linhas. It relies on grid row and vector
  // index being the same, so sorting the grid would tick the wrong product. The signal also fires
  // while MostraLinha fills the model, where it just stores the same tick again.
  connect(cdsMateriais, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
    if (item->column() == kReajMarca && item->row() < int(linhas.size()))
      linhas[size_t(item->row())].marcado = item->checkState() == Qt::Checked;
  });
  // Must come after setModel, which gives the view a new selection model; a connection made
  // earlier would not follow the grid's current row.
  connect(grMateriais->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { dsMateriaisStateChange(); });

  // Until a filter runs, only the cost column of the new values would mean anything.
  grMateriais->setColumnHidden(kReajNovoVenda, true);
  grMateriais->setColumnHidden(kReajNovoPrazo, true);
  dsMateriaisStateChange();
}

// Falls back to the first row when the grid has no current one, and gives -1 only when there are
// no rows. Callers must test for -1 before indexing linhas.
int TfrmProdutoReajustePreco::LinhaAtual() const {
  const QModelIndex i = grMateriais->currentIndex();
  if (i.isValid()) return i.row();
  return linhas.empty() ? -1 : 0;
}

// Draws row i from linhas, replacing its items if the row exists and appending it otherwise.
// Appending puts the row at the end, so a new list has to be drawn from 0 upwards, as MostraLista
// does. The model takes ownership of the items and deletes those they replace.
void TfrmProdutoReajustePreco::MostraLinha(int i) {
  const TLinhaReajuste& l = linhas[size_t(i)];
  const TFormatoBR& fmt = FormatoBR();
  auto valor = [&](double v) {
    auto* it = new QStandardItem(fmt.FormataNumero(v, 2));
    it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return it;
  };
  auto* marca = new QStandardItem;
  marca->setCheckable(true);
  marca->setCheckState(l.marcado ? Qt::Checked : Qt::Unchecked);
  QList<QStandardItem*> itens{marca,
                              new QStandardItem(l.cod_ref),
                              new QStandardItem(l.descricao),
                              valor(l.valor_custo),
                              valor(l.valor_venda),
                              valor(l.valor_venda2),
                              new QStandardItem(fmt.FormataNumero(l.margem, 2) + QStringLiteral("%")),
                              valor(l.valor_custo_reajustado),
                              valor(l.valor_venda_reajustado),
                              valor(l.valor_prazo_reajustado)};
  if (i < cdsMateriais->rowCount())
    for (int c = 0; c < kReajColunas; ++c) cdsMateriais->setItem(i, c, itens[c]);
  else
    cdsMateriais->appendRow(itens);
}

// Redraws the whole grid and shows just the new-price columns that the filtered type changes:
// VendaPeloCusto shows the new sale price alone, CustoMantemMargem all three. It goes by
// tipo_filtrado and not the combo box, which may have been changed since the filter ran.
void TfrmProdutoReajustePreco::MostraLista() {
  cdsMateriais->setRowCount(0);
  for (int i = 0; i < int(linhas.size()); ++i) MostraLinha(i);
  const bool venda = tipo_filtrado == TTipoAjuste::Venda || tipo_filtrado == TTipoAjuste::VendaPeloCusto ||
                     tipo_filtrado == TTipoAjuste::CustoMantemMargem;
  const bool prazo = tipo_filtrado == TTipoAjuste::Prazo || tipo_filtrado == TTipoAjuste::PrazoPeloCusto ||
                     tipo_filtrado == TTipoAjuste::CustoMantemMargem;
  const bool custo = tipo_filtrado == TTipoAjuste::Custo || tipo_filtrado == TTipoAjuste::CustoMantemMargem;
  grMateriais->setColumnHidden(kReajNovoCusto, !custo);
  grMateriais->setColumnHidden(kReajNovoVenda, !venda);
  grMateriais->setColumnHidden(kReajNovoPrazo, !prazo);
  if (!linhas.empty()) grMateriais->setCurrentIndex(cdsMateriais->index(0, kReajCodigo));
  // Needed even though choosing the first row can refresh the panel: with an empty list no row is
  // chosen, and the fields and buttons would keep their former state.
  dsMateriaisStateChange();
}

void TfrmProdutoReajustePreco::btPesquisarClick() {
  // linha_editada is an index into the rows about to be replaced; left set, a later save would
  // land on another product or beyond the end.
  if (linha_editada >= 0) btCancelarItemClick();
  TFiltroReajuste f;
  f.tipo = static_cast<TTipoAjuste>(std::max(0, cbTipoAjuste->currentIndex()));
  f.percentual = edAjuste->value();
  f.codigo = edCodProduto->text();
  f.categoria = cbCategoria->currentData();
  f.somenteAtivos = ckSomenteAtivos->isChecked();
  linhas = FiltraReajuste(ConexaoPrincipal(), SessaoAtual.iEmp, f);
  // Kept apart from the combo box, so that confirming checks the rows by the type they were
  // computed with. Ticks and manual corrections of the former list are lost with it.
  tipo_filtrado = f.tipo;
  filtrado = true;
  MostraLista();
}

void TfrmProdutoReajustePreco::btConfirmaClick() {
  // True only between a filter and the next successful write, so a second click on Confirma does
  // not repeat the update. A filter that found nothing passes here and is refused by
  // VerificaReajuste for having no ticked row.
  if (!filtrado) {
    MostraInformacao(QStringLiteral("Não existem dados para atualizar!"));
    return;
  }
  // An edit still open is saved first, so the typed values are part of what is checked and
  // written. If they are refused, the Abort in btSalvarItemClick ends this method too and nothing
  // is written.
  if (linha_editada >= 0) btSalvarItemClick();
  if (const auto recusa = VerificaReajuste(linhas, tipo_filtrado)) {
    MostraInformacao(*recusa);
    if (!linhas.empty()) grMateriais->setCurrentIndex(cdsMateriais->index(0, kReajCodigo));
    return;
  }
  GravaReajuste(ConexaoPrincipal(), SessaoAtual.iEmp, linhas);
  MostraInformacao(QStringLiteral("Valores atualizados com sucesso!"));
  linhas.clear();
  filtrado = false;
  cdsMateriais->setRowCount(0);
  edCodProduto->clear();
  lbDescricaoProduto->clear();
  cbCategoria->setCurrentIndex(0);
  dsMateriaisStateChange();
}

void TfrmProdutoReajustePreco::btCancelaClick() { reject(); }

void TfrmProdutoReajustePreco::btEditarItemClick() {
  // Covers calls that do not come from a click: during an edit or with no rows the button is
  // disabled, and a second start would overwrite what was typed.
  if (!btEditarItem->isEnabled()) return;
  const int i = LinhaAtual();
  if (i < 0) return;
  // Set before dsMateriaisStateChange, which then unlocks the four edits and disables the grid, so
  // the current row can't change during the edit.
  linha_editada = i;
  const TLinhaReajuste& l = linhas[size_t(i)];
  edMargem->setText(FormatoBR().FormataNumero(l.margem, 2, false));
  edValorCusto->setText(FormatoBR().FormataNumero(l.valor_custo_reajustado, 2, false));
  edValorVenda->setText(FormatoBR().FormataNumero(l.valor_venda_reajustado, 2, false));
  edValorPrazo->setText(FormatoBR().FormataNumero(l.valor_prazo_reajustado, 2, false));
  dsMateriaisStateChange();
  edMargem->setFocus();
}

void TfrmProdutoReajustePreco::btSalvarItemClick() {
  if (linha_editada < 0) return;
  // The order of the fields here is the order in which v is used below.
  const std::vector<std::optional<double>> v{ReajLeValor(edMargem), ReajLeValor(edValorCusto),
                                             ReajLeValor(edValorVenda), ReajLeValor(edValorPrazo)};
  // Checked before the row is touched: a refusal leaves linhas as it was and the edit open with
  // the typed text. Past this point each value is present, so the dereferences below hold.
  if (const auto recusa = VerificaValoresLinha(v)) {
    MostraInformacao(*recusa);
    Abort();
  }
  // Changing the margin here does not recompute the prices.
  TLinhaReajuste& l = linhas[size_t(linha_editada)];
  l.margem = *v[0];
  l.valor_custo_reajustado = ArredondaDinheiro(*v[1]);
  l.valor_venda_reajustado = ArredondaDinheiro(*v[2]);
  l.valor_prazo_reajustado = ArredondaDinheiro(*v[3]);
  // Drawn while linha_editada still holds the row; the index is reset right after.
  MostraLinha(linha_editada);
  linha_editada = -1;
  dsMateriaisStateChange();
}

// The typed values live only in the edits until they are saved, so dropping the index is enough:
// the refresh fills the edits again from the unchanged row.
void TfrmProdutoReajustePreco::btCancelarItemClick() {
  linha_editada = -1;
  dsMateriaisStateChange();
}

// Brings buttons, edits and grid in line with linha_editada and the current row. Outside an edit
// the read-only fields show the current row's margin and new prices, or nothing when the list is
// empty. During an edit their text is left alone, as refilling it would wipe what the user typed.
void TfrmProdutoReajustePreco::dsMateriaisStateChange() {
  const bool editando = linha_editada >= 0;
  btEditarItem->setEnabled(!editando && !linhas.empty());
  btSalvarItem->setEnabled(editando);
  btCancelarItem->setEnabled(editando);
  for (QLineEdit* ed : {edMargem, edValorCusto, edValorVenda, edValorPrazo}) {
    ed->setReadOnly(!editando);
    if (!editando) {
      const int i = LinhaAtual();
      if (i < 0) {
        ed->clear();
        continue;
      }
      const TLinhaReajuste& l = linhas[size_t(i)];
      const double valor = ed == edMargem       ? l.margem
                           : ed == edValorCusto ? l.valor_custo_reajustado
                           : ed == edValorVenda ? l.valor_venda_reajustado
                                                : l.valor_prazo_reajustado;
      ed->setText(FormatoBR().FormataNumero(valor, 2, false));
    }
  }
  grMateriais->setEnabled(!editando);
}

void TfrmProdutoReajustePreco::acBuscaProdutoExecute() {
  const QString codigo = EscolheCodigoProduto(this, true);
  // No code chosen: the code and description already in the window stay.
  if (codigo.isEmpty()) return;
  edCodProduto->setText(codigo);
  // Called by hand because setText does not fire editingFinished, and the description would stay
  // that of the former code.
  edCodProdutoExit();
}

// Only refreshes the description. The grid does not change until Filtrar runs, which reads the
// code from the edit again.
void TfrmProdutoReajustePreco::edCodProdutoExit() {
  lbDescricaoProduto->setText(DescricaoProdutoCodigo(edCodProduto->text(), true));
}

// Enter goes to the next control, so finishing a field with it can't set off the dialog's default
// button.
void TfrmProdutoReajustePreco::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  TfrmModelo::keyPressEvent(e);
}
