/*
 * Records stock entries and exits made by hand, for products or for ingredients. Three free
 * functions hold the rules: BuscaItemAjuste finds an item by its code, VerificaItemAjuste accepts
 * or refuses it against the list so far, and GravaAjuste writes the list in one transaction. The
 * window feeds them and keeps the state: id_produto is the item last found, and ajuste is the list
 * being built, absent while the window is idle. acIncluirExecute has to come first, since it loads
 * the sectors and creates the list; saving or cancelling drops the list and ends in Ocioso. The
 * user authorised in Cria is the one passed on with the movements.
 */
#include "uAjusteestoque.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"
#include "uFuncoesEstoque.h"
#include "uMenu.h"
#include "uTransferenciaestoque.h"

namespace {

const QString kAjtAlerta = QStringLiteral("ALERTA");

void AjtAlerta(const QString& texto) { Mensagens().Mostra(kAjtAlerta, texto, IconeMensagem::Pergunta); }

// The order is that of the header labels and of the cells added in MostraAjuste. The last column
// holds the word that acts as a delete button, so a column put in before it has to be added in all
// three places.
enum ColunaAjuste { kAjtCodigo, kAjtDescricao, kAjtQuantidade, kAjtSetor, kAjtExcluir };

}  // namespace

// ---- rules

std::optional<TItemAjuste> BuscaItemAjuste(QSqlDatabase conexao, int empresa, const QString& tipo,
                                           const QString& codigo) {
  TQuery q(std::move(conexao));
  // Kind "C" searches the ingredients; any other value, even an empty one, searches the products,
  // leaving out combos. Where rows share a code, the order by id makes the lowest id win.
  const bool achou =
      tipo == QLatin1String("C")
          ? AbreSQL(q,
                    QStringLiteral("select id_composicao, codigo_ref, descricao from composicao"
                                   " where id_empresa = :emp and codigo_ref = :codigo and id_situacao = 4"
                                   " order by id_composicao"),
                    {empresa, codigo.trimmed()})
          : AbreSQL(q,
                    QStringLiteral("select mat_001, mat_004, mat_003 from materiais"
                                   " where emp_001 = :emp and mat_004 = :codigo and sit_001 = 4"
                                   " and utiliza_combo = false order by mat_001"),
                    {empresa, codigo});
  if (!achou) return std::nullopt;
  // The fields are read by position, so both queries have to return id, code and description in
  // that order.
  return TItemAjuste{q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsString()};
}

// Returns the first refusal, with the field to go back to, or nothing if the item may be added.
// The order decides what the user sees: with no code and a quantity of 0, the message is about the
// product.
std::optional<TRecusaAjuste> VerificaItemAjuste(const TInsercaoAjuste& i, const std::vector<TLinhaAjuste>& lista) {
  using C = CampoAjuste;
  // The id is tested besides the text because a code can be typed without an item having been
  // found for it; id_item is 0 then.
  if (i.codigo.trimmed().isEmpty() || i.id_item == 0)
    return TRecusaAjuste{QStringLiteral("PRODUTO NÃO PODE SER VAZIO,POR FAVOR INSIRA UM PRODUTO!"), C::Codigo};
  // Written as "not greater than zero", it refuses 0, negative numbers and a value that is not a
  // number.
  if (!(i.quantidade > 0)) return TRecusaAjuste{QStringLiteral("QUANTIDADE INVÁLIDA!"), C::Quantidade};
  if (i.tipo.isEmpty()) return TRecusaAjuste{QStringLiteral("CAMPO PRODUTO OU INGREDIENTE NÃO PODE SER VAZIO"), C::Tipo};
  if (i.movimento.isEmpty())
    return TRecusaAjuste{QStringLiteral("CAMPO TIPO DE MOVIMENTO NÃO PODE SER VAZIO, POR FAVIR INFORME SE O MOVIMENTO "
                                        "É ENTRADA OU SAIDA!"),
                         C::Movimento};
  // A list holds one kind. This loop runs before the search for duplicates because products and
  // ingredients are numbered in separate tables: product 7 and ingredient 7 are different items,
  // and the kind has to match before ids can be compared.
  for (const TLinhaAjuste& l : lista)
    if (l.tipo_material != i.tipo)
      return TRecusaAjuste{
          QStringLiteral("O TIPO DE PRODUTO QUE VOCÊ ESTA TENTANDO INSERIR, É DIFERENTE DOS PRODUTOS JÁ SELECIONADAS "
                         "PARA TRANSFERÊNCIA\r\nSÓ É POSSÍVEL INSERIR UM TIPO DE MATERIAL POR TRANSFERÊNCIA!"),
          C::Codigo};
  // The id alone decides, whatever the sector or direction: with an entry of item 1 in the list,
  // an exit of item 1 is refused as well. The final true asks the window to empty the input
  // fields.
  for (const TLinhaAjuste& l : lista)
    if (l.id_codigo == i.id_item)
      return TRecusaAjuste{QStringLiteral("ESSE PRODUTO JÁ FOI TRANSFERIDO, POR FAVOR INSIRA OUTRO PRODUTO!"), C::Codigo,
                           true};
  return std::nullopt;
}

void GravaAjuste(QSqlDatabase conexao, int empresa, int id_usuario, const std::vector<TLinhaAjuste>& linhas,
                 const QDate& data) {
  // Commit comes after the last line, so an error in the loop skips it and the list is not
  // recorded in part.
  TransacaoBanco t(conexao);
  TRotinasEstoque estoque(conexao, empresa, id_usuario);
  // The window asks for a day without a time, so the movements are dated at midnight: 17/12/2026
  // becomes 17/12/2026 00:00.
  const QDateTime momento(data, QTime(0, 0));
  // Direction and sector come from the line and not from the call, so one list can mix entries and
  // exits in several sectors. The quantity is positive either way; the letter in tipo_movimento
  // gives the direction.
  for (const TLinhaAjuste& l : linhas)
    estoque.MovimentaEstoque(l.id_codigo, l.tipo_movimento, QString(), l.quantidade, id_usuario, 0, 0, l.tipo_material,
                             false, 0, 0, 0, momento, false, false, l.id_setor, 0);
  t.Commit();
}

// ---- window

std::unique_ptr<TfrmAjusteestoque> TfrmAjusteestoque::Cria(QWidget* owner) {
  // Filled in by the authorisation. If that is refused no window is built and the caller gets
  // null.
  int usuario = 0;
  if (!AutorizaMovimentoSetores(owner, usuario)) return nullptr;
  return std::make_unique<TfrmAjusteestoque>(owner, usuario);
}

// Builds the controls, wires them up and leaves the window idle. The widgets belong to their Qt
// parents, so the member pointers are not deleted by hand.
TfrmAjusteestoque::TfrmAjusteestoque(QWidget* owner, int usuario) : TfrmModelo(owner), id_usuario(usuario) {
  setWindowTitle(QStringLiteral("AJUSTE DE ESTOQUE"));
  setObjectName(QStringLiteral("frmAjusteestoque"));
  resize(900, 560);
  auto* layout = new QVBoxLayout(pnPrincipal);
  auto* topo = new QHBoxLayout;
  dtpData = new QDateEdit(pnPrincipal);
  dtpData->setObjectName(QStringLiteral("dtpData"));
  dtpData->setCalendarPopup(true);
  dtpData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  topo->addWidget(new QLabel(QStringLiteral("DATA"), pnPrincipal));
  topo->addWidget(dtpData);
  auto* gbFiltro = new QGroupBox(QStringLiteral("FILTRO"), pnPrincipal);
  auto* lf = new QHBoxLayout(gbFiltro);
  cbsetororigem = new QComboBox(gbFiltro);
  cbsetororigem->setObjectName(QStringLiteral("cbsetororigem"));
  lf->addWidget(cbsetororigem);
  topo->addWidget(gbFiltro, 1);
  // Radio buttons exclude one another within the same parent. The kind and the direction therefore
  // need a box each, or choosing SAÍDA would uncheck PRODUTOS.
  rgTipoestoque = new QGroupBox(QStringLiteral("TIPO ESTOQUE"), pnPrincipal);
  rgTipoestoque->setObjectName(QStringLiteral("rgTipoestoque"));
  auto* lt = new QVBoxLayout(rgTipoestoque);
  rbProdutos = new QRadioButton(QStringLiteral("PRODUTOS"), rgTipoestoque);
  rbProdutos->setObjectName(QStringLiteral("rbProdutos"));
  rbIngredientes = new QRadioButton(QStringLiteral("INGREDIENTES"), rgTipoestoque);
  rbIngredientes->setObjectName(QStringLiteral("rbIngredientes"));
  lt->addWidget(rbProdutos);
  lt->addWidget(rbIngredientes);
  topo->addWidget(rgTipoestoque);
  rgTipomovimento = new QGroupBox(QStringLiteral("TIPO DE MOVIMENTO"), pnPrincipal);
  rgTipomovimento->setObjectName(QStringLiteral("rgTipomovimento"));
  auto* lm = new QVBoxLayout(rgTipomovimento);
  rbEntrada = new QRadioButton(QStringLiteral("ENTRADA"), rgTipomovimento);
  rbEntrada->setObjectName(QStringLiteral("rbEntrada"));
  rbSaida = new QRadioButton(QStringLiteral("SAÍDA"), rgTipomovimento);
  rbSaida->setObjectName(QStringLiteral("rbSaida"));
  lm->addWidget(rbEntrada);
  lm->addWidget(rbSaida);
  topo->addWidget(rgTipomovimento);
  layout->addLayout(topo);

  auto* item = new QGridLayout;
  edCodProduto = new QLineEdit(pnPrincipal);
  edCodProduto->setObjectName(QStringLiteral("edCodProduto"));
  btBuscaProduto = new QPushButton(QStringLiteral("..."), pnPrincipal);
  btBuscaProduto->setObjectName(QStringLiteral("btBuscaProduto"));
  // In a dialog, Enter would press a button that has autoDefault on. It is switched off for the
  // buttons made here because Enter moves to the next field, see keyPressEvent.
  btBuscaProduto->setAutoDefault(false);
  lblDescricao = new QLabel(pnPrincipal);
  lblDescricao->setObjectName(QStringLiteral("lblDescricao"));
  edQuantidade = new QDoubleSpinBox(pnPrincipal);
  edQuantidade->setObjectName(QStringLiteral("edQuantidade"));
  edQuantidade->setDecimals(2);
  // Zero is allowed here because the form resets the field to it; VerificaItemAjuste refuses it
  // when the item is inserted.
  edQuantidade->setRange(0, 99999999.99);
  edQuantidade->setValue(1);
  btInserir = new QPushButton(QStringLiteral("+"), pnPrincipal);
  btInserir->setObjectName(QStringLiteral("btInserir"));
  btInserir->setToolTip(QStringLiteral("Inserir item"));
  btInserir->setAutoDefault(false);
  item->addWidget(new QLabel(QStringLiteral("CÓDIGO PRODUTO"), pnPrincipal), 0, 0);
  item->addWidget(new QLabel(QStringLiteral("QUANTIDADE"), pnPrincipal), 0, 3);
  item->addWidget(edCodProduto, 1, 0);
  item->addWidget(btBuscaProduto, 1, 1);
  item->addWidget(lblDescricao, 1, 2);
  item->addWidget(edQuantidade, 1, 3);
  item->addWidget(btInserir, 1, 4);
  layout->addLayout(item);

  grAjuste = new QTableView(pnPrincipal);
  grAjuste->setObjectName(QStringLiteral("grAjuste"));
  grAjuste->setSelectionBehavior(QAbstractItemView::SelectRows);
  grAjuste->setSelectionMode(QAbstractItemView::SingleSelection);
  // The grid shows a copy of the list, so text typed into a cell would never reach the lines that
  // are saved.
  grAjuste->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grAjuste->verticalHeader()->hide();
  cdsAjuste = new QStandardItemModel(0, 5, this);
  cdsAjuste->setHorizontalHeaderLabels({QStringLiteral("CÓDIGO"), QStringLiteral("DESCRIÇÃO"),
                                        QStringLiteral("QUANTIDADE"), QStringLiteral("SETOR"), QString()});
  grAjuste->setModel(cdsAjuste);
  layout->addWidget(grAjuste, 1);

  // Makes an action with its shortcut and a button tied to it. The button's click triggers the
  // action and follows its enabled state, so the rest of the code switches the action alone and
  // mouse and keyboard stay in step.
  auto acao = [this](QAction*& a, QPushButton*& b, const char* nome, const char* botao, const QString& caption,
                     const QKeySequence& atalho) {
    a = new QAction(caption, this);
    a->setObjectName(QLatin1String(nome));
    a->setShortcut(atalho);
    a->setShortcutContext(Qt::WindowShortcut);
    // The shortcut works only once the action belongs to a widget, hence adding it to the window.
    addAction(a);
    b = AdicionaBotao(QLatin1String(botao), caption);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, a, &QAction::trigger);
    // The pointers are captured by value because the parameters a and b are gone when the signal
    // arrives.
    connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
  };
  acao(acSair, btSair, "acSair", "btSair", QStringLiteral("SAIR (F9)"), QKeySequence(Qt::Key_F9));
  acao(acSalvar, btSalvar, "acSalvar", "btSalvar", QStringLiteral("SALVAR (F5)"), QKeySequence(Qt::Key_F5));
  acao(acCancelar, btCancelar, "acCancelar", "btCancelar", QStringLiteral("CANCELAR (F3)"), QKeySequence(Qt::Key_F3));
  acao(acIncluir, btIncluir, "acIncluir", "btIncluir", QStringLiteral("NOVO (F2)"), QKeySequence(Qt::Key_F2));

  connect(acIncluir, &QAction::triggered, this, Evento([this] { acIncluirExecute(); }));
  connect(acCancelar, &QAction::triggered, this, Evento([this] { acCancelarExecute(); }));
  connect(acSalvar, &QAction::triggered, this, Evento([this] { acSalvarExecute(); }));
  connect(acSair, &QAction::triggered, this, Evento([this] { acSairExecute(); }));
  connect(btInserir, &QPushButton::clicked, this, Evento([this] { btInserirClick(); }));
  connect(btBuscaProduto, &QPushButton::clicked, this, Evento([this] { btBuscaProdutoClick(); }));
  // The lookup waits until the field is left or Enter is pressed, so a half-typed code does not
  // bring up the message that nothing was found.
  connect(edCodProduto, &QLineEdit::editingFinished, this, Evento([this] { edCodProdutoExit(); }));
  // Uses clicked, which setChecked does not emit. The code can therefore preset PRODUTOS without
  // rgTipoestoqueClick emptying the fields.
  for (QRadioButton* rb : {rbProdutos, rbIngredientes})
    connect(rb, &QRadioButton::clicked, this, Evento([this] { rgTipoestoqueClick(); }));
  // A click in the last column deletes that row's line; clicks elsewhere merely select.
  connect(grAjuste, &QTableView::clicked, this, Evento([this](const QModelIndex& i) {
            if (i.column() == kAjtExcluir) btExcluirItemClick(i.row());
          }));

  rbProdutos->setChecked(true);
  rbEntrada->setChecked(true);
  dtpData->setDate(QDate::currentDate());
  Ocioso();
  acSalvar->setEnabled(false);
}

// The state between adjustments: NOVO and SAIR are available, everything else is off. It does not
// touch the list, so callers drop that themselves.
void TfrmAjusteestoque::Ocioso() {
  acIncluir->setEnabled(true);
  acSair->setEnabled(true);
  acCancelar->setEnabled(false);
  acSalvar->setEnabled(false);
  for (QWidget* w : std::initializer_list<QWidget*>{rgTipoestoque, rgTipomovimento, cbsetororigem, dtpData,
                                                    edCodProduto, btBuscaProduto, edQuantidade, btInserir})
    w->setEnabled(false);
}

// The letters are the ones the queries and the stock routine are given. With neither button
// checked the result is empty, which VerificaItemAjuste refuses.
QString TfrmAjusteestoque::Tipo() const {
  if (rbIngredientes->isChecked()) return QStringLiteral("C");
  if (rbProdutos->isChecked()) return QStringLiteral("M");
  return {};
}

QString TfrmAjusteestoque::Movimento() const {
  if (rbEntrada->isChecked()) return QStringLiteral("E");
  if (rbSaida->isChecked()) return QStringLiteral("S");
  return {};
}

// Rebuilds the grid from the list, so row n of the grid is line n of ajuste. Deleting relies on
// that, which is why it is called after each change to the list.
void TfrmAjusteestoque::MostraAjuste() {
  cdsAjuste->setRowCount(0);
  // With no adjustment open the grid simply stays empty.
  if (!ajuste) return;
  for (const TLinhaAjuste& l : *ajuste) {
    auto* q = new QStandardItem(FormatoBR().FormataNumero(l.quantidade, 2));
    q->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The model takes over the new items and deletes them when the rows are removed.
    cdsAjuste->appendRow({new QStandardItem(l.codigo), new QStandardItem(l.descricao), q, new QStandardItem(l.setor),
                          new QStandardItem(QStringLiteral("Excluir"))});
  }
}

void TfrmAjusteestoque::acIncluirExecute() {
  // Repeats the state check for calls that do not come through the action, so an open list is not
  // replaced by a new one.
  if (!acIncluir->isEnabled()) return;
  // The sectors are read again for each adjustment. setores_ and the combo box are emptied and
  // filled together, since the index chosen in one is used to look up the other.
  setores_.clear();
  cbsetororigem->clear();
  TQuery q;
  // The query opens in the loop's first part, and Eof ends the loop at once when there are no
  // active sectors.
  for (AbreSQL(q,
               QStringLiteral("select id_setor, descricao from setor_estoque where id_empresa = :emp"
                              " and id_situacao = 4 order by id_setor"),
               {SessaoAtual.iEmp});
       !q.Eof(); q.Next()) {
    setores_.push_back({q.Fields(0).AsInteger(), q.Fields(1).AsString()});
    cbsetororigem->addItem(setores_.back().descricao, setores_.back().id);
  }
  acIncluir->setEnabled(false);
  acSair->setEnabled(false);
  acCancelar->setEnabled(true);
  acSalvar->setEnabled(true);
  for (QWidget* w : std::initializer_list<QWidget*>{rgTipoestoque, rgTipomovimento, cbsetororigem, dtpData,
                                                    edCodProduto, btBuscaProduto, edQuantidade, btInserir})
    w->setEnabled(true);
  rbProdutos->setChecked(true);
  rbEntrada->setChecked(true);
  dtpData->setDate(QDate::currentDate());
  // Without sectors nothing is selected, and btBuscaProdutoClick then returns without opening a
  // search.
  cbsetororigem->setCurrentIndex(setores_.empty() ? -1 : 0);
  // Creates an empty list, which is not the same as having none: from here on items can be
  // inserted.
  ajuste.emplace();
  MostraAjuste();
  edCodProduto->setFocus();
}

// Drops the list without asking. Nothing was written before saving, so there is nothing to take
// back in the database.
void TfrmAjusteestoque::acCancelarExecute() {
  if (!acCancelar->isEnabled()) return;
  cbsetororigem->setCurrentIndex(-1);
  edCodProduto->clear();
  edQuantidade->setValue(0);
  lblDescricao->clear();
  id_produto = 0;
  ajuste.reset();
  // Comes after the reset, or the discarded lines would be drawn again.
  MostraAjuste();
  Ocioso();
}

void TfrmAjusteestoque::acSalvarExecute() {
  // Saving an empty list does nothing and leaves the adjustment open.
  if (!acSalvar->isEnabled() || !ajuste || ajuste->empty()) return;
  // Runs before anything is cleared: if it throws, the list and the fields are still there. The
  // message appears after the commit.
  GravaAjuste(ConexaoPrincipal(), SessaoAtual.iEmp, id_usuario, *ajuste, dtpData->date());
  AjtAlerta(QStringLiteral("PRODUTO ATUALIZADO COM SUCESSO!"));
  ajuste.reset();
  MostraAjuste();
  edCodProduto->clear();
  lblDescricao->clear();
  id_produto = 0;
  Ocioso();
}

void TfrmAjusteestoque::acSairExecute() {
  // SAIR is disabled while an adjustment is open, so the user has to save or cancel before leaving
  // this way.
  if (acSair->isEnabled()) reject();
}

// An id found as a product means something else among the ingredients, so a change of kind forgets
// the item. Lines already in the list stay, and VerificaItemAjuste refuses to mix in the other
// kind.
void TfrmAjusteestoque::rgTipoestoqueClick() {
  edCodProduto->clear();
  edQuantidade->setValue(0);
  lblDescricao->clear();
  id_produto = 0;
  edCodProduto->setFocus();
}

void TfrmAjusteestoque::edCodProdutoExit() {
  // Leaving the field blank is no error, so passing through it brings up no message.
  if (edCodProduto->text().trimmed().isEmpty()) return;
  const QString tipo = Tipo();
  const auto item = BuscaItemAjuste(ConexaoPrincipal(), SessaoAtual.iEmp, tipo, edCodProduto->text());
  if (!item) {
    AjtAlerta(tipo == QLatin1String("C")
                  ? QStringLiteral("INGREDIENTE NÃO ENCONTRADO, POR FAVOR INFORME UM PRODUTO QUE ESTEJA CADASTRADO!")
                  : QStringLiteral("PRODUTO NÃO ENCONTRADO, POR FAVOR INFORME UM PRODUTO QUE ESTEJA CADASTRADO!"));
    // The id is cleared along with the text, or the item found before could be inserted under a
    // code that does not exist.
    edCodProduto->clear();
    lblDescricao->clear();
    id_produto = 0;
    edCodProduto->setFocus();
    return;
  }
  // Shows the code as it is stored. setText does not emit editingFinished, so this does not start
  // another lookup.
  edCodProduto->setText(item->codigo);
  lblDescricao->setText(item->descricao);
  // The one place where id_produto gets an item's id; the other assignments here set it back to 0.
  id_produto = item->id;
}

void TfrmAjusteestoque::btBuscaProdutoClick() {
  if (!edCodProduto->isEnabled()) return;
  const int i = cbsetororigem->currentIndex();
  // currentIndex is -1 when no sector is chosen, and the index is used on setores_ below.
  if (i < 0 || i >= int(setores_.size())) return;
  const QString codigo = EscolheItemEstoque(this, Tipo(), setores_[size_t(i)].id, true);
  // An empty code leaves what was typed before as it is.
  if (codigo.isEmpty()) return;
  edCodProduto->setText(codigo);
  // Called directly because filling in the text from code does not count as finishing the edit. It
  // sets the description and the id that inserting needs.
  edCodProdutoExit();
  if (edQuantidade->isEnabled()) edQuantidade->setFocus();
}

void TfrmAjusteestoque::btInserirClick() {
  if (!btInserir->isEnabled() || !ajuste) return;
  TInsercaoAjuste i;
  i.tipo = Tipo();
  i.movimento = Movimento();
  i.codigo = edCodProduto->text();
  // The id comes from the last lookup and not from the text, so the lookup has to have run before
  // an item can be accepted.
  i.id_item = id_produto;
  i.descricao = lblDescricao->text();
  i.quantidade = edQuantidade->value();
  const int s = cbsetororigem->currentIndex();
  if (s >= 0 && s < int(setores_.size())) {
    i.id_setor = setores_[size_t(s)].id;
    i.setor = setores_[size_t(s)].descricao;
  }
  if (const auto recusa = VerificaItemAjuste(i, *ajuste)) {
    AjtAlerta(recusa->mensagem);
    // Set when the item is already in the list. After the other refusals the fields keep their
    // content, so the user can correct just the one that was wrong.
    if (recusa->limpa) {
      edCodProduto->clear();
      edQuantidade->setValue(0);
      lblDescricao->clear();
      id_produto = 0;
    }
    // The casts give the branches one common type. CampoAjuste::Codigo has no branch of its own
    // and falls through to the code field.
    QWidget* campo = recusa->campo == CampoAjuste::Quantidade ? static_cast<QWidget*>(edQuantidade)
                     : recusa->campo == CampoAjuste::Tipo      ? static_cast<QWidget*>(rbProdutos)
                     : recusa->campo == CampoAjuste::Movimento ? static_cast<QWidget*>(rbEntrada)
                                                               : static_cast<QWidget*>(edCodProduto);
    FocaCampo(campo);
    return;
  }
  // The values are matched to the line's fields by position. Two texts or the two ids could be
  // swapped without a compile error, so the order has to follow the struct.
  ajuste->push_back({i.codigo, i.descricao, i.quantidade, i.setor, i.id_item, i.id_setor, i.tipo, i.movimento});
  MostraAjuste();
  edCodProduto->clear();
  // Goes to 0 and not to the 1 the field starts with, so a quantity has to be entered for the next
  // item.
  edQuantidade->setValue(0);
  lblDescricao->clear();
  id_produto = 0;
  edCodProduto->setFocus();
}

void TfrmAjusteestoque::btExcluirItemClick(int linha) {
  // The row comes from the grid; the bounds are checked because it is used as an offset for erase.
  if (!ajuste || linha < 0 || linha >= int(ajuste->size())) return;
  // "No" is the default answer, so pressing Enter by accident keeps the line.
  if (!PerguntaSimNao(QStringLiteral("DESEJA REALMENTE EXCLUIR ESSE PRODUTO?"), kAjtAlerta, IconeMensagem::Pergunta,
                      BotaoPadrao::Nao))
    return;
  ajuste->erase(ajuste->begin() + linha);
  MostraAjuste();
  FocaCampo(edCodProduto);
}

// Enter moves on to the next field, which lets a user fill in the form from the keyboard. The key
// is not handed to the base class; other keys are.
void TfrmAjusteestoque::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  TfrmModelo::keyPressEvent(e);
}
