/*
 * Builds one fractional item out of several products and writes it to a sale. Leaving the code
 * field loads a product into `qrBuscaItem` with its size and price rules applied; inserting turns
 * that product plus the price typed on screen into a part and passes it to `Regras`, which accepts
 * it or answers with a refusal text. `Regras.cdsItens` is the shared state: the grid is redrawn
 * from it by AtualizaTela after each change, and notes are stored straight into it. Confirming
 * lets `Regras` have the last word and sets Tag, after which the caller passes the parts to
 * InsereLinhasFracionadas, which works on the database alone and needs no dialog.
 */
#include "uVendaItemFracionado.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "uBuscaRegistro.h"
#include "uConfiguracao.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"
#include "uFuncoesPromocao.h"
#include "uMenu.h"
#include "uVendaSelecao.h"

// The first window found decides. An open table map ends the search even when its property is
// unset, so the result is then empty and the delivery and counter windows are not looked at.
QString TipoVendaJanelasAbertas() {
  const QList<QWidget*> janelas = JanelasAbertas();
  auto aberta = [&janelas](const char* nome) -> QWidget* {
    for (QWidget* w : janelas)
      if (w->objectName() == QLatin1String(nome)) return w;
    return nullptr;
  };
  if (QWidget* mapa = aberta("frmControleMesa")) return mapa->property("tipo_venda").toString();
  if (aberta("frmControleDeliveryDetalheVenda")) return QStringLiteral("D");
  if (aberta("frmVendaBalcao")) return QStringLiteral("B");
  return {};
}

namespace {

// The order is shared with the header labels, the column count of `grItens` and the `textos` array
// in AtualizaTela; a new column has to be added in all of them. The text columns must stay
// contiguous from kColItem to kColValorUnit, because AtualizaTela loops over that range.
enum ColunaFracionado { kColItem, kColProduto, kColTamanho, kColQuantidade, kColValorUnit, kColExcluir };

// The product of the code in the company, with the bare size names of the company.
std::optional<TProdutoFracionado> LeProdutoFracionado(const QString& codigo) {
  TQuery q;
  // The fields are read below by position, so the select list and the indexes must change
  // together. The left joins keep a product that has no unit or whose company has no size names.
  // If a code is repeated within the company, the lowest mat_001 wins.
  DefineSQL(q, QStringLiteral(
                   "select m.mat_001, m.mat_003, d.tamanho_p, d.tamanho_m, d.tamanho_g, d.tamanho_gg,"
                   " d.tamanho_extra, coalesce(m.tamanho_padrao, ''), m.b_venda_tamanho, coalesce(m.valor_tam_p, 0),"
                   " coalesce(m.valor_tam_m, 0), coalesce(m.valor_tam_g, 0), coalesce(m.valor_tam_gg, 0),"
                   " coalesce(m.valor_tam_extra, 0), u.uni_003, m.mat_008 as valor_unit, m.mat_004,"
                   " 1.00 as quantidade, coalesce(m.mat_021, 0), coalesce(m.cat_001, 0)"
                   " from materiais m"
                   " left join unidades u on u.uni_001 = m.uni_001 and u.emp_001 = m.emp_001"
                   " left join desc_tamanho_material d on d.id_empresa = m.emp_001"
                   " where m.mat_004 = :codigo and m.emp_001 = :emp order by m.mat_001 limit 1"));
  AtribuiParametrosPorNome(q, {{QStringLiteral("codigo"), codigo}, {QStringLiteral("emp"), SessaoAtual.iEmp}});
  q.Open();
  if (q.Eof()) return std::nullopt;
  TProdutoFracionado p;
  p.id_material = q.Fields(0).AsInteger();
  p.descricao = q.Fields(1).AsString();
  p.descricao_p = q.Fields(2).AsString();
  p.descricao_m = q.Fields(3).AsString();
  p.descricao_g = q.Fields(4).AsString();
  p.descricao_gg = q.Fields(5).AsString();
  p.descricao_extra = q.Fields(6).AsString();
  p.tamanho_padrao = q.Fields(7).AsString();
  p.b_venda_tamanho = q.Fields(8).AsBoolean();
  p.valor_tam_p = q.Fields(9).AsFloat();
  p.valor_tam_m = q.Fields(10).AsFloat();
  p.valor_tam_g = q.Fields(11).AsFloat();
  p.valor_tam_gg = q.Fields(12).AsFloat();
  p.valor_tam_extra = q.Fields(13).AsFloat();
  p.uni_003 = q.Fields(14).AsString();
  p.valor_unit = q.Fields(15).AsFloat();
  p.cod_ref = q.Fields(16).AsString();
  // Position 17 is the constant quantity, which is not read, hence the jump from 16 to 18.
  p.cod_impressora = q.Fields(18).AsInteger();
  p.id_categoria = q.Fields(19).AsInteger();
  return p;
}

// The size's name and price of the product; false for a code that is no size.
bool AplicaTamanhoFracionado(TProdutoFracionado& p, const QString& tamanho, QString& nome) {
  // Pairs each size code with the members that hold its name and price, so a new size needs one
  // more row here. For "GG" the match yields `descricao_gg` as the name and `valor_tam_gg` as the
  // price.
  const struct {
    const char* codigo;
    const QString TProdutoFracionado::*nome;
    double TProdutoFracionado::*valor;
  } tamanhos[] = {{"P", &TProdutoFracionado::descricao_p, &TProdutoFracionado::valor_tam_p},
                  {"M", &TProdutoFracionado::descricao_m, &TProdutoFracionado::valor_tam_m},
                  {"G", &TProdutoFracionado::descricao_g, &TProdutoFracionado::valor_tam_g},
                  {"GG", &TProdutoFracionado::descricao_gg, &TProdutoFracionado::valor_tam_gg},
                  {"E", &TProdutoFracionado::descricao_extra, &TProdutoFracionado::valor_tam_extra}};
  for (const auto& t : tamanhos)
    if (tamanho == QLatin1String(t.codigo)) {
      nome = p.*t.nome;
      // Replaces the general price with the size's own, which is 0 when the column is null. When
      // no code matches, neither `nome` nor the price is touched.
      p.valor_unit = p.*t.valor;
      return true;
    }
  return false;
}

}  // namespace

// The kind of sale is settled once, here: windows opened or closed later do not change which price
// rules apply to this dialog.
TfrmVendaItemFracionado::TfrmVendaItemFracionado(QWidget* Sender, bool habilita_valor_unitario,
                                                 bool b_item_maior_valor, bool b_70pc_categoria_diferente,
                                                 const QString& tipo_venda)
    : QDialog(Sender),
      Regras(b_item_maior_valor, b_70pc_categoria_diferente),
      habilita_valor_unitario_(habilita_valor_unitario),
      bUtilizaSelecaoPrecos(LerConfigLogico(QStringLiteral("ckUtilizar_selecao_precos"), false)),
      tipo_venda_(tipo_venda.isEmpty() ? TipoVendaJanelasAbertas() : tipo_venda) {
  setObjectName(QStringLiteral("frmVendaItemFracionado"));
  setWindowTitle(QStringLiteral("Inserir Item Fracionado"));

  auto* lbCodigo = new QLabel(QStringLiteral("Código:"), this);
  edCodigo = new QLineEdit(this);
  edCodigo->setObjectName(QStringLiteral("edCodigo"));
  edCodigo->setMaxLength(50);
  btBuscaProduto = new QPushButton(QStringLiteral("Buscar (F2)"), this);
  btBuscaProduto->setObjectName(QStringLiteral("btBuscaProduto"));
  auto* lbValor = new QLabel(QStringLiteral("Valor Unit.:"), this);
  edValorUnitario = new QLineEdit(this);
  edValorUnitario->setObjectName(QStringLiteral("edValorUnitario"));
  btInserirItem = new QPushButton(QStringLiteral("Inserir item"), this);
  btInserirItem->setObjectName(QStringLiteral("btInserirItem"));

  grItens = new QTableWidget(0, 6, this);
  grItens->setObjectName(QStringLiteral("grItens"));
  grItens->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Produto"), QStringLiteral("Tamanho"),
                                      QStringLiteral("Quantidade"), QStringLiteral("Valor Unit."), QString()});
  grItens->setSelectionBehavior(QAbstractItemView::SelectRows);
  grItens->setSelectionMode(QAbstractItemView::SingleSelection);
  grItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grItens->horizontalHeader()->setSectionResizeMode(kColProduto, QHeaderView::Stretch);
  grItens->verticalHeader()->hide();

  lbObservacao = new QLabel(QStringLiteral("Observações do item:"), this);
  edObservacao = new QLineEdit(this);
  edObservacao->setObjectName(QStringLiteral("edObservacao"));
  edObservacao->setMaxLength(200);
  lbValorItem = new QLabel(this);
  lbValorItem->setObjectName(QStringLiteral("lbValorItem"));
  btConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
  btConfirmar->setObjectName(QStringLiteral("btConfirmar"));
  btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  // With autoDefault off, QDialog does not press one of these buttons when Enter is typed in a
  // field; keyPressEvent decides what Enter does.
  for (QPushButton* b : {btBuscaProduto, btInserirItem, btConfirmar, btCancelar}) b->setAutoDefault(false);

  auto* topo = new QGridLayout;
  topo->addWidget(lbCodigo, 0, 0);
  topo->addWidget(edCodigo, 1, 0);
  topo->addWidget(btBuscaProduto, 1, 1);
  topo->addWidget(lbValor, 0, 2);
  topo->addWidget(edValorUnitario, 1, 2);
  topo->addWidget(btInserirItem, 1, 3);
  auto* rodape = new QHBoxLayout;
  rodape->addWidget(lbValorItem);
  rodape->addStretch();
  rodape->addWidget(btConfirmar);
  rodape->addWidget(btCancelar);
  auto* v = new QVBoxLayout(this);
  v->addLayout(topo);
  v->addWidget(grItens);
  v->addWidget(lbObservacao);
  v->addWidget(edObservacao);
  v->addLayout(rodape);
  resize(640, 420);

  connect(edCodigo, &QLineEdit::editingFinished, this, Evento([this] { edCodigoExit(); }));
  connect(btBuscaProduto, &QPushButton::clicked, this, Evento([this] { btBuscaProdutoClick(); }));
  connect(btInserirItem, &QPushButton::clicked, this, Evento([this] { btInserirItemClick(); }));
  connect(btConfirmar, &QPushButton::clicked, this, Evento([this] { btConfirmarClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
  connect(edObservacao, &QLineEdit::editingFinished, this, Evento([this] { edObservacaoExit(); }));
  // QLineEdit has no signal for gaining focus, so the filter is what tells eventFilter which part
  // the note belongs to.
  edObservacao->installEventFilter(this);

  AtualizaTela();
}

// Forgets the loaded product together with everything derived from it. `codigo_lido_` has to go
// too, since it describes `qrBuscaItem`. The text in `edCodigo` is left to the caller, because
// edCodigoExit still needs it.
void TfrmVendaItemFracionado::FechaBusca() {
  qrBuscaItem.reset();
  codigo_lido_.clear();
  edValorUnitario->clear();
  edValorUnitario->setEnabled(false);
}

// The price field is enabled only while a product is loaded and the caller allows editing the
// price; otherwise the focus stays where it is.
void TfrmVendaItemFracionado::FocaValor() {
  if (edValorUnitario->isEnabled()) FocaCampo(edValorUnitario);
}

void TfrmVendaItemFracionado::edCodigoExit() {
  const QString codigo = edCodigo->text().trimmed();
  // Leaving the field again with the same code keeps the loaded product, and with it a price the
  // user may have typed over the suggested one.
  if (codigo.isEmpty() || (qrBuscaItem && codigo == codigo_lido_)) return;
  // The old product is dropped before the lookup, so that each early return below, and an abort
  // thrown by the price picker, leaves nothing loaded that could be inserted under the new code.
  FechaBusca();
  std::optional<TProdutoFracionado> lido = LeProdutoFracionado(codigo);
  if (!lido) {
    MostraInformacao(QStringLiteral("Produto não encontrado!"));
    edCodigo->clear();
    FocaCampo(edCodigo);
    return;
  }
  TProdutoFracionado& p = *lido;
  if (p.b_venda_tamanho) {
    // All parts share one size: the first sized product asks for it, and later ones take it from
    // `Regras` without a question. If the first was chosen as "G", the next sized product is
    // priced by its `valor_tam_g` at once.
    QString tamanho = Regras.tamanho;
    if (tamanho.isEmpty()) {
      TfrmVendaSelecaoTamanho dlg(this, p.id_material);
      ExecutaModal(dlg);
      if (dlg.Tag == 1) tamanho = dlg.tamanho;
    }
    if (tamanho.isEmpty()) {  // a sized product needs the composition's size
      FocaCampo(edCodigo);
      return;
    }
    Regras.tamanho = tamanho;
    p.tamanho_padrao = tamanho;
    QString nome;
    // Overwrites the price read from mat_008 with the size's price. This must come before the
    // happy hour and price table rules, which may replace it again.
    if (AplicaTamanhoFracionado(p, tamanho, nome)) Regras.tamanho_desc = nome;
  }
  // The last price set wins: the size price replaces the general one, and a happy hour price or,
  // failing that, a chosen price table replaces both. A product at 40.00 for its size with a happy
  // hour price of 30.00 is offered at 30.00, and the picker is not opened. Without a kind of sale
  // neither rule runs.
  if (!tipo_venda_.isEmpty()) {
    double preco = 0;
    if (PrecoHappyHour(tipo_venda_, p.id_material, preco)) {
      p.valor_unit = preco;
    } else if (bUtilizaSelecaoPrecos) {
      TfrmVendaSelecaoPreco dlg(this, p.id_material);  // no price above 0: its message and the abort
      // A single price has already confirmed itself in the constructor (Tag 1), so the dialog is
      // shown just when there is a real choice. Cancelling it keeps the price found so far.
      if (dlg.Tag == 0 && dlg.Linhas() > 1) ExecutaModal(dlg);
      if (dlg.Tag == 1) p.valor_unit = dlg.valor;
    }
  }
  // Reached only when each step succeeded, so a filled `qrBuscaItem` means size and price are
  // settled. `p` refers to the moved-from object after this line and must not be read again.
  qrBuscaItem = std::move(p);
  codigo_lido_ = codigo;
  // btInserirItemClick takes the price from this text and not from `qrBuscaItem`, so what the
  // field shows is what the part is charged by.
  edValorUnitario->setText(FormatoBR().FormataNumero(qrBuscaItem->valor_unit, 2, false));
  edValorUnitario->setEnabled(habilita_valor_unitario_);
  AtualizaTela();
}

void TfrmVendaItemFracionado::btBuscaProdutoClick() {
  FocaCampo(edCodigo);
  {
    TfrmBuscaRegistro dlg(this,
                          QStringLiteral("select mat.mat_001, mat.mat_004, mat.mat_003, cat.cat_002, uni.uni_002,"
                                         " mat.mat_008 from materiais mat"
                                         " left join unidades uni on uni.uni_001 = mat.uni_001 and"
                                         " uni.emp_001 = mat.emp_001"
                                         " left join categoria cat on cat.cat_001 = mat.cat_001 and"
                                         " cat.emp_001 = mat.emp_001 "),
                          {1, 2, 3, 4, 5},
                          {QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Categoria"),
                           QStringLiteral("Unidade"), QStringLiteral("Preço")},
                          1, 0, QStringLiteral(" mat.sit_001=4 and MAT.emp_001=") + QString::number(SessaoAtual.iEmp),
                          800, 500, false, {});
    ExecutaModal(dlg);
    // Changing the text from code does not emit editingFinished, which is why edCodigoExit is
    // called by hand below. The inner block destroys the search dialog first, so a size or price
    // picker does not open on top of it.
    if (dlg.Tag == 1) edCodigo->setText(dlg.valor_retorno.toString());
  }
  // Also runs after a cancelled search, where it works on the code already in the field: an empty
  // one or the one already loaded changes nothing.
  edCodigoExit();
  FocaValor();
}

void TfrmVendaItemFracionado::btInserirItemClick() {
  // Stores a pending note first, while `linha_observacao_` still points at the part it was typed
  // for; the new row selected below changes the current part.
  edObservacaoExit();
  if (!qrBuscaItem) {
    FocaCampo(edCodigo);
    return;
  }
  const std::optional<double> digitado = FormatoBR().LeNumero(edValorUnitario->text());
  TParteFracionada parte;
  parte.id_material = qrBuscaItem->id_material;
  parte.descricao = qrBuscaItem->descricao.left(100);
  parte.cod_ref = qrBuscaItem->cod_ref;
  // Text that is no number becomes 0, and the decision on that price is left to Regras.Adiciona.
  parte.valor_unit = digitado.value_or(0);
  parte.cod_impressora = qrBuscaItem->cod_impressora;
  parte.id_categoria = qrBuscaItem->id_categoria;
  const QString recusa = Regras.Adiciona(parte);
  if (!recusa.isEmpty()) {
    MostraInformacao(recusa);
    // The refusal is recognised by its exact text, so this literal must stay equal to the message
    // given by `Regras`; otherwise the focus goes to the code field instead of the price. On any
    // refusal the loaded product stays, ready for another try.
    if (recusa == QLatin1String("Valor unitário inválido!")) FocaValor();
    else FocaCampo(edCodigo);
    return;
  }
  // Emptying the code before closing the lookup makes the next exit from the field a no-op instead
  // of loading the same product again.
  edCodigo->clear();
  FechaBusca();
  AtualizaTela();
  // Needs the row that AtualizaTela has just created. With three parts the new one is row 2.
  grItens->selectRow(static_cast<int>(Regras.cdsItens.size()) - 1);
  // Once the composition is full there is no further code to type, so Enter can confirm right
  // away.
  if (static_cast<int>(Regras.cdsItens.size()) >= TRegrasItemFracionado::kMaximoPartes) FocaCampo(btConfirmar);
  else FocaCampo(edCodigo);
}

void TfrmVendaItemFracionado::btExcluirItemClick(int linha) {
  if (Regras.cdsItens.empty()) return;
  // Removing a part shifts the ones after it. Without this reset, the next edObservacaoExit could
  // write the text in the note field onto a different part.
  linha_observacao_ = -1;
  Regras.Remove(linha);
  AtualizaTela();
}

void TfrmVendaItemFracionado::edObservacaoExit() {
  // The row may be -1 (no part chosen or one just removed), so it is checked against the current
  // list before it is used as an index.
  if (linha_observacao_ < 0 || linha_observacao_ >= static_cast<int>(Regras.cdsItens.size())) return;
  Regras.cdsItens[linha_observacao_].observacao = edObservacao->text();
}

bool TfrmVendaItemFracionado::eventFilter(QObject* obj, QEvent* e) {
  if (obj == edObservacao && e->type() == QEvent::FocusIn) {
    // The note belongs to the part current when the field was entered.
    const int l = grItens->currentRow();
    // With three parts and the second row current this gives 1; with an empty grid currentRow is
    // -1 and the note has no owner, so edObservacaoExit discards what is typed.
    linha_observacao_ = l >= 0 && l < static_cast<int>(Regras.cdsItens.size()) ? l : -1;
    edObservacao->setText(linha_observacao_ >= 0 ? Regras.cdsItens[linha_observacao_].observacao : QString());
  }
  // The event is passed on rather than consumed, so the field still handles its own focus.
  return QDialog::eventFilter(obj, e);
}

void TfrmVendaItemFracionado::btConfirmarClick() {
  // Confirma and the caller read the parts from `Regras`, so a note still being edited has to be
  // stored before them.
  edObservacaoExit();
  const QString recusa = Regras.Confirma();
  if (!recusa.isEmpty()) {
    MostraInformacao(recusa);
    FocaCampo(edCodigo);
    return;
  }
  // The caller reads Tag once the modal loop ends, so it is set before accept. A refusal above
  // leaves the dialog open with Tag unchanged.
  Tag = 1;
  accept();
}

void TfrmVendaItemFracionado::btCancelarClick() {
  Tag = 0;
  reject();
}

void TfrmVendaItemFracionado::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_F2:
      // This call does not come through a connected signal, so it is wrapped here the way the
      // connections are wrapped by Evento.
      ExecutaEvento([this] { btBuscaProdutoClick(); });
      return;
    case Qt::Key_Escape:
      // Goes through the button so that btCancelarClick resets Tag; QDialog's own handling of
      // Escape would only reject.
      btCancelar->click();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter presses the focused button and otherwise moves on like Tab. In the code field,
      // moving on also ends the edit, which loads the product.
      if (auto* b = qobject_cast<QPushButton*>(focusWidget())) b->click();
      else focusNextChild();
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}

void TfrmVendaItemFracionado::AtualizaTela() {
  const TFormatoBR& f = FormatoBR();
  const int n = static_cast<int>(Regras.cdsItens.size());
  // Read before the row count changes, because shrinking the grid can move the current row.
  const int atual = grItens->currentRow();
  grItens->setRowCount(n);
  for (int k = 0; k < n; ++k) {
    const TParteFracionada& p = Regras.cdsItens[k];
    // One text for each column, in the order of ColunaFracionado from kColItem to kColValorUnit.
    const QString textos[] = {QString::number(p.nro_item), p.descricao, p.tamanho_desc,
                              f.FormataNumero(p.quantidade, 3, false), f.FormataNumero(p.valor_unit, 2)};
    for (int c = kColItem; c <= kColValorUnit; ++c) {
      auto* item = new QTableWidgetItem(textos[c]);
      if (c != kColProduto && c != kColTamanho) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The table takes ownership of the item and deletes the one it replaces, so refreshing does
      // not pile up items.
      grItens->setItem(k, c, item);
    }
    auto* excluir = new QPushButton(QStringLiteral("Excluir"), grItens);
    // Object names count from 1 while `k` counts from 0: the button of row 0 is "btExcluirItem1".
    excluir->setObjectName(QStringLiteral("btExcluirItem%1").arg(k + 1));
    excluir->setAutoDefault(false);
    excluir->setFocusPolicy(Qt::NoFocus);
    // `k` is captured by value and stays right because the buttons are recreated on each refresh,
    // so a removal renumbers them along with the rows.
    connect(excluir, &QPushButton::clicked, this, Evento([this, k] { btExcluirItemClick(k); }));
    grItens->setCellWidget(k, kColExcluir, excluir);
  }
  // Keeps the current row if it still exists, else goes to the first. With row 2 current and two
  // parts left, 2 is out of range and row 0 is selected.
  if (n > 0) grItens->selectRow(atual >= 0 && atual < n ? atual : 0);
  lbValorItem->setText(QStringLiteral("Valor do item: R$ ") + f.FormataNumero(Regras.ValorItem(), 2, false));
}

int InsereLinhasFracionadas(QSqlDatabase conexao, int id_empresa, int id_venda,
                            const std::vector<TParteFracionada>& partes, bool copia_70pc) {
  // Reading the highest numbers and inserting must share this transaction, since the row lock
  // lasts until it ends.
  TransacaoBanco transacao(conexao);
  TQuery q(conexao);
  // The sale's lock keeps two stations from taking the same line or composition numbers.
  DefineSQL(q, QStringLiteral(
                   "select (select coalesce(max(ite_001), 0) from vendaitem i where i.emp_001 = v.emp_001"
                   "  and i.ven_001 = v.ven_001),"
                   " (select coalesce(max(item_fracionado), 0) + 1 from vendaitem i where i.emp_001 = v.emp_001"
                   "  and i.ven_001 = v.ven_001)"
                   " from venda v where v.emp_001 = :emp and v.ven_001 = :venda for update"));
  AtribuiParametrosPorNome(q, {{QStringLiteral("emp"), id_empresa}, {QStringLiteral("venda"), id_venda}});
  q.Open();
  if (q.Eof()) throw Exception(QStringLiteral("Venda %1 não encontrada!").arg(id_venda).toStdString());
  const int ultima = q.Fields(0).AsInteger();
  const int composicao = q.Fields(1).AsInteger();
  // An insert without values would be invalid SQL. The number returned is then the next free one,
  // and no line takes it.
  if (partes.empty()) {
    transacao.Commit();
    return composicao;
  }
  // All parts in one statement.
  QStringList linhas;
  QVariantMap valores{{QStringLiteral("emp"), id_empresa},
                      {QStringLiteral("venda"), id_venda},
                      {QStringLiteral("composicao"), composicao}};
  for (size_t k = 0; k < partes.size(); ++k) {
    const TParteFracionada& p = partes[k];
    // The suffix gives each part its own parameter names, such as :item0 and :item1, while :emp,
    // :venda and :composicao are shared by all rows.
    const QString s = QString::number(k);
    // The order must follow the column list of the insert below. The part's quantity is bound
    // twice, for ite_002's group of sale values and for quantidade_impressao.
    linhas << QStringLiteral("(:emp, :venda, :item%1, :id_material%1, :quantidade%1, :valor_unit%1, :valor_total%1,"
                             " :observacao%1, :cod_impressora%1, :tamanho%1, :b_venda_tamanho%1, :composicao,"
                             " :quantidade%1, :b70%1)")
                  .arg(s);
    valores.insert(QStringLiteral("item") + s, ultima + p.nro_item);
    valores.insert(QStringLiteral("id_material") + s, p.id_material);
    valores.insert(QStringLiteral("quantidade") + s, p.quantidade);
    valores.insert(QStringLiteral("valor_unit") + s, p.valor_unit);
    valores.insert(QStringLiteral("valor_total") + s, ArredondaDinheiro(p.valor_fracionado));
    valores.insert(QStringLiteral("observacao") + s, p.observacao.left(200));
    valores.insert(QStringLiteral("cod_impressora") + s, p.cod_impressora);
    valores.insert(QStringLiteral("tamanho") + s, p.tamanho);
    // A line counts as sold by size exactly when its part carries a size code.
    valores.insert(QStringLiteral("b_venda_tamanho") + s, !p.tamanho.isEmpty());
    // The flag reaches the line only if the caller asks for it and the part has it; otherwise
    // false is written.
    valores.insert(QStringLiteral("b70") + s, copia_70pc && p.b_70pc_valor_unit);
  }
  TQuery ins(conexao);
  DefineSQL(ins, QStringLiteral(
                     "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, ite_006,"
                     " ite_013, tamanho, b_venda_tamanho, item_fracionado, quantidade_impressao, b_70pc_valor_unit)"
                     " values ") + linhas.join(QStringLiteral(", ")));
  AtribuiParametrosPorNome(ins, valores);
  ins.ExecSQL();
  transacao.Commit();
  return composicao;
}
