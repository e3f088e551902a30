// The item actions dialog's window: the lines grid over the page of the mode;
// every rule is TRegrasItensAcoes's.
#include <QBoxLayout>
#include <algorithm>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>

#include "Mensagens.h"
#include "uControleMesaItensAcoes.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"

namespace {

// Builds a read-only grid cell. Only the editable flag is cleared, so the cell can still be
// selected and take part in whole-row selection. The table that receives it through setItem
// becomes its owner.
QTableWidgetItem* CelulaItensAcoes(const QString& texto, bool direita = false) {
  auto* it = new QTableWidgetItem(texto);
  it->setFlags(it->flags() & ~Qt::ItemIsEditable);
  if (direita) it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return it;
}

// Makes an empty single-selection grid whose column count comes from the headings, so adding a
// heading adds a column and the code filling the rows must follow. `esticada` is the index of the
// column that absorbs the spare width: 1 for the product in the lines grid, 0 by default for the
// extras' descriptions.
QTableWidget* GradeItensAcoes(const char* nome, const QStringList& colunas, QWidget* pai, int esticada = 0) {
  auto* g = new QTableWidget(0, int(colunas.size()), pai);
  g->setObjectName(QString::fromLatin1(nome));
  g->setHorizontalHeaderLabels(colunas);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->horizontalHeader()->setSectionResizeMode(esticada, QHeaderView::Stretch);
  return g;
}

}  // namespace

TfrmControleMesaItensAcoes::TfrmControleMesaItensAcoes(QWidget* Sender, QSqlDatabase conexao, int id_venda,
                                                       int id_usuario, int modoTela, bool ModoTouch,
                                                       bool ModoTemporario, int nro_item)
    : QDialog(Sender), Regras(std::move(conexao), id_venda, id_usuario, modoTela, ModoTouch, ModoTemporario, nro_item) {
  // Regras is already built here, so its mode flags can shape the widgets. All five pages are
  // created whatever the mode is, which lets the display methods fill their fields without testing
  // which page exists.
  setObjectName(QStringLiteral("frmControleMesaItensAcoes"));
  setWindowTitle(QStringLiteral("BRISEL RESTAURANTE"));
  resize(860, 560);
  auto* raiz = new QVBoxLayout(this);

  grItens = GradeItensAcoes("grItens",
                            {QStringLiteral("Item"), QStringLiteral("Produto"), QStringLiteral("Qtde."),
                             QStringLiteral("Valor"), QStringLiteral("Desc.(%)"), QStringLiteral("Total"),
                             QStringLiteral("Observação")},
                            this, 1);
  raiz->addWidget(grItens, 1);

  pcPaginas = new QStackedWidget(this);
  pcPaginas->setObjectName(QStringLiteral("pcPaginas"));
  raiz->addWidget(pcPaginas);
  // Each call appends to the stack, so the order of the calls is the numbering: the page for mode
  // 1 lands at index 0 and the one for mode 5 at index 4. Inserting or swapping a page would make
  // the index computed below show the wrong one.
  auto pagina = [this](const char* nome) {
    auto* p = new QWidget(pcPaginas);
    p->setObjectName(QString::fromLatin1(nome));
    pcPaginas->addWidget(p);
    return p;
  };

  // 1: note.
  QWidget* tsObservacao = pagina("tsObservacao");
  auto* l1 = new QVBoxLayout(tsObservacao);
  l1->addWidget(new QLabel(QStringLiteral("Observações"), tsObservacao));
  edObservacao = new QLineEdit(tsObservacao);
  edObservacao->setObjectName(QStringLiteral("edObservacao"));
  edObservacao->setMaxLength(200);
  l1->addWidget(edObservacao);

  // 2: discount.
  QWidget* tsDesconto = pagina("tsDesconto");
  auto* l2 = new QHBoxLayout(tsDesconto);
  lbDescontoItem = new QLabel(tsDesconto);
  lbDescontoItem->setObjectName(QStringLiteral("lbDescontoItem"));
  l2->addWidget(lbDescontoItem, 1);
  // Puts a caption above a field. The caption takes the field's parent, so the field must have
  // been created with its page as parent before it comes here.
  auto campo = [](QBoxLayout* l, const QString& rotulo, QWidget* w) {
    auto* c = new QVBoxLayout;
    c->addWidget(new QLabel(rotulo, w->parentWidget()));
    c->addWidget(w);
    l->addLayout(c);
  };
  edDescontoPerc = new QDoubleSpinBox(tsDesconto);
  edDescontoPerc->setObjectName(QStringLiteral("edDescontoPerc"));
  edDescontoPerc->setDecimals(2);
  edDescontoPerc->setRange(0, 100);
  edDescontoValor = new QDoubleSpinBox(tsDesconto);
  edDescontoValor->setObjectName(QStringLiteral("edDescontoValor"));
  edDescontoValor->setDecimals(2);
  // The range has to be set explicitly because a QDoubleSpinBox stops at 99.99 by default and
  // would cut a larger discount down to that.
  edDescontoValor->setRange(0, 99999999);
  campo(l2, QStringLiteral("Desconto (%)"), edDescontoPerc);
  campo(l2, QStringLiteral("Desconto (R$)"), edDescontoValor);

  // 3: cancellation.
  QWidget* tsCancelamento = pagina("tsCancelamento");
  auto* l3 = new QVBoxLayout(tsCancelamento);
  lbMotivo = new QLabel(tsCancelamento);
  lbMotivo->setObjectName(QStringLiteral("lbMotivo"));
  edJustificativa = new QLineEdit(tsCancelamento);
  edJustificativa->setObjectName(QStringLiteral("edJustificativa"));
  edJustificativa->setMaxLength(200);
  l3->addWidget(lbMotivo);
  l3->addWidget(edJustificativa);

  // 4: extras.
  QWidget* tsOpcionais = pagina("tsOpcionais");
  auto* l4 = new QHBoxLayout(tsOpcionais);
  auto* esquerda = new QVBoxLayout;
  auto* direita = new QVBoxLayout;
  l4->addLayout(esquerda, 1);
  l4->addLayout(direita, 1);
  esquerda->addWidget(new QLabel(QStringLiteral("Opcionais disponíveis:"), tsOpcionais));
  auto* tipos = new QHBoxLayout;
  esquerda->addLayout(tipos);
  // The number is what goes to SelecionaTipoOpcional when the button is clicked; "Geral" sends 0
  // although it is shown last. The text is both the caption and the end of the object name, as in
  // "btMassas", so changing a caption renames the button too.
  const std::pair<const char*, int> botoesTipo[] = {{"Massas", 1},      {"Recheios", 2}, {"Complementos", 3},
                                                    {"Molhos", 4},      {"Coberturas", 5}, {"Geral", 0}};
  for (const auto& [texto, tipo] : botoesTipo) {
    auto* b = new QPushButton(QString::fromUtf8(texto), tsOpcionais);
    b->setObjectName(QStringLiteral("bt") + QString::fromUtf8(texto));
    // When types are not in use the buttons still exist, in the layout and in btTiposOpcional, and
    // are merely hidden.
    b->setVisible(Regras.bTrabalharTipoOpcionais);
    // The type is copied into the lambda, since the loop variable is gone by the time of a click.
    connect(b, &QPushButton::clicked, this, Evento([this, t = tipo] {
              Regras.SelecionaTipoOpcional(t);
              MostraOpcionais();
            }));
    tipos->addWidget(b);
    btTiposOpcional.push_back(b);
  }
  edFiltroOpcional = new QLineEdit(tsOpcionais);
  edFiltroOpcional->setObjectName(QStringLiteral("edFiltroOpcional"));
  esquerda->addWidget(edFiltroOpcional);
  grOpcionaisDisponiveis =
      GradeItensAcoes("grOpcionaisDisponiveis", {QStringLiteral("Descrição"), QStringLiteral("Valor")}, tsOpcionais);
  esquerda->addWidget(grOpcionaisDisponiveis, 1);
  auto* add = new QHBoxLayout;
  esquerda->addLayout(add);
  edQtdeOpcional = new QSpinBox(tsOpcionais);
  edQtdeOpcional->setObjectName(QStringLiteral("edQtdeOpcional"));
  edQtdeOpcional->setRange(0, 999);
  edQtdeOpcional->setValue(1);
  btAdicionar = new QPushButton(QStringLiteral("Adicionar"), tsOpcionais);
  btAdicionar->setObjectName(QStringLiteral("btAdicionar"));
  add->addWidget(edQtdeOpcional);
  add->addWidget(btAdicionar);
  direita->addWidget(new QLabel(QStringLiteral("Opcionais selecionados:"), tsOpcionais));
  grOpcionaisSelecionados = GradeItensAcoes(
      "grOpcionaisSelecionados", {QStringLiteral("Descrição"), QStringLiteral("Valor"), QStringLiteral("Qtde.")},
      tsOpcionais);
  direita->addWidget(grOpcionaisSelecionados, 1);
  auto* rodape = new QHBoxLayout;
  direita->addLayout(rodape);
  lbTotalOpcionais = new QLabel(tsOpcionais);
  lbTotalOpcionais->setObjectName(QStringLiteral("lbTotalOpcionais"));
  lbItensOpcionais = new QLabel(tsOpcionais);
  lbItensOpcionais->setObjectName(QStringLiteral("lbItensOpcionais"));
  btRemover = new QPushButton(QStringLiteral("Remover"), tsOpcionais);
  btRemover->setObjectName(QStringLiteral("btRemover"));
  rodape->addWidget(lbTotalOpcionais);
  rodape->addWidget(lbItensOpcionais);
  rodape->addStretch();
  rodape->addWidget(btRemover);

  // 5: quantity.
  QWidget* tsQuantidade = pagina("tsQuantidade");
  auto* l5 = new QHBoxLayout(tsQuantidade);
  lbQuantidadeItem = new QLabel(tsQuantidade);
  lbQuantidadeItem->setObjectName(QStringLiteral("lbQuantidadeItem"));
  l5->addWidget(lbQuantidadeItem, 1);
  edQuantidade = new QDoubleSpinBox(tsQuantidade);
  edQuantidade->setObjectName(QStringLiteral("edQuantidade"));
  edQuantidade->setDecimals(2);
  edQuantidade->setRange(0, 999);
  campo(l5, QStringLiteral("Quantidade"), edQuantidade);

  auto* botoes = new QHBoxLayout;
  raiz->addLayout(botoes);
  botoes->addStretch();
  btConfirma = new QPushButton(QStringLiteral("Confirma"), this);
  btConfirma->setObjectName(QStringLiteral("btConfirma"));
  btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  // A button in a QDialog is auto-default unless told otherwise, and Enter would click it while it
  // has the focus. With that off, the key travels up to keyPressEvent and only moves the focus.
  btConfirma->setAutoDefault(false);
  btCancelar->setAutoDefault(false);
  botoes->addWidget(btConfirma);
  botoes->addWidget(btCancelar);

  // Only the mode's page shows; touch cancellation has no page at all, the grid
  // takes its height.
  const int modo = std::clamp(Regras.gModoTela, 1, 5);
  // The clamp keeps the index inside the stack: mode 0 becomes 1 and shows index 0, mode 9 becomes
  // 5 and shows index 4. The other tests of the mode use the unclamped gModoTela.
  pcPaginas->setCurrentIndex(modo - 1);
  pcPaginas->setVisible(!(Regras.gModoTouch && Regras.gModoTela == kModoCancelamento));

  // These are the controls whose keys or focus changes eventFilter handles itself. The casts are
  // needed because a braced list in a range loop must hold elements of one single type.
  for (QObject* o : {static_cast<QObject*>(grItens), static_cast<QObject*>(edJustificativa),
                     static_cast<QObject*>(edQuantidade), static_cast<QObject*>(edFiltroOpcional),
                     static_cast<QObject*>(grOpcionaisDisponiveis), static_cast<QObject*>(btConfirma)})
    o->installEventFilter(this);

  // Only the new row matters. The signal also fires for a move between columns of the same row,
  // which just selects that line again.
  connect(grItens, &QTableWidget::currentCellChanged, this,
          Evento([this](int linha, int, int, int) { grItensChange(linha); }));
  // textEdited comes from typing only, not from setText, so showing another line's note does not
  // write it back. That is why this handler needs no mostrando_ test. The current line's fields
  // are not refilled either, which leaves the text being typed alone.
  connect(edObservacao, &QLineEdit::textEdited, this, Evento([this](const QString& t) {
            Regras.AlteraObservacao(t);
            MostraLinhas();
          }));
  // valueChanged also fires when the code calls setValue, so its handler depends on mostrando_ to
  // ignore the filling of the fields.
  connect(edDescontoPerc, &QDoubleSpinBox::valueChanged, this, Evento([this] { edDescontoPercChange(); }));
  // The value and the quantity are applied when the editing ends, on leaving the field, and not at
  // every keystroke as the percentage is.
  connect(edDescontoValor, &QDoubleSpinBox::editingFinished, this, Evento([this] { edDescontoValorExit(); }));
  connect(edQuantidade, &QDoubleSpinBox::editingFinished, this, Evento([this] { edQuantidadeExit(); }));
  // The reason belongs to the whole dialog and not to a line: MostraLinhaAtual does not touch this
  // field, so moving to another line keeps what was typed.
  connect(edJustificativa, &QLineEdit::textChanged, this,
          Evento([this](const QString& t) { Regras.justificativa = t; }));
  connect(grOpcionaisDisponiveis, &QTableWidget::cellDoubleClicked, this, Evento([this] { btAdicionarClick(); }));
  connect(btAdicionar, &QPushButton::clicked, this, Evento([this] { btAdicionarClick(); }));
  connect(btRemover, &QPushButton::clicked, this, Evento([this] { btRemoverClick(); }));
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));

  // The first filling runs with the signals already connected; the guard inside both methods keeps
  // it from reaching the rules as if the user had edited something.
  MostraLinhas();
  MostraLinhaAtual();
}

// Rebuilds the whole grid from Regras.Linhas, with grid row r showing Linhas[r]; grItensChange
// relies on that match when it hands the row back as a line index. The guard's earlier value is
// put back at the end instead of false, so a caller that had already raised it stays protected.
void TfrmControleMesaItensAcoes::MostraLinhas() {
  const bool antes = mostrando_;
  mostrando_ = true;
  const auto& br = FormatoBR();
  grItens->setRowCount(int(Regras.Linhas.size()));
  for (int r = 0; r < int(Regras.Linhas.size()); ++r) {
    const TLinhaItemAcao& l = Regras.Linhas[std::size_t(r)];
    grItens->setItem(r, 0, CelulaItensAcoes(QString::number(l.nro_item), true));
    grItens->setItem(r, 1, CelulaItensAcoes(l.descricao_item));
    grItens->setItem(r, 2, CelulaItensAcoes(br.FormataNumero(l.qtdevenda, 3), true));
    grItens->setItem(r, 3, CelulaItensAcoes(br.FormataValor(l.vlrvenda), true));
    grItens->setItem(r, 4, CelulaItensAcoes(br.FormataNumero(l.desconto_perc, 2), true));
    grItens->setItem(r, 5, CelulaItensAcoes(br.FormataValor(l.valor_total), true));
    grItens->setItem(r, 6, CelulaItensAcoes(l.observacao));
  }
  // Puts the cursor back on the line the rules hold as current. With an empty list, index 0 is not
  // below a row count of 0 and nothing is selected.
  if (Regras.atual < grItens->rowCount()) grItens->setCurrentCell(Regras.atual, 0);
  mostrando_ = antes;
}

// Copies the current line into the fields of every page, shown or hidden. Without a current line
// the texts become empty and the numbers zero. Since the handlers call it after each change, the
// fields end up with what the rules accepted, which may differ from what was typed.
void TfrmControleMesaItensAcoes::MostraLinhaAtual() {
  const bool antes = mostrando_;
  mostrando_ = true;
  const auto& br = FormatoBR();
  const TLinhaItemAcao* l = Regras.Atual();
  edObservacao->setText(l ? l->observacao : QString());
  // The item number fills %1 first, then the four texts go in through one call. That single pass
  // matters: a product name containing something like "%3" stays as text instead of being replaced
  // by the next argument.
  const QString resumo =
      l ? QStringLiteral("Item: %1   Produto: %2\nQtde.: %3   Valor Unit.: %4   Total: %5")
              .arg(l->nro_item)
              .arg(l->descricao_item, br.FormataNumero(l->qtdevenda, 3), br.FormataValor(l->vlrvenda),
                   br.FormataValor(l->valor_total))
        : QString();
  lbDescontoItem->setText(resumo);
  edDescontoPerc->setValue(l ? l->desconto_perc : 0);
  edDescontoValor->setValue(l ? l->desconto : 0);
  lbMotivo->setText(QStringLiteral("Informe o motivo do cancelamento do item ") +
                    (l ? QString::number(l->nro_item) : QString()));
  lbQuantidadeItem->setText(
      l ? QStringLiteral("Item: %1   Produto: %2\nDesconto: %3   Valor Unit.: %4   Total: %5")
              .arg(l->nro_item)
              .arg(l->descricao_item, br.FormataValor(l->desconto), br.FormataValor(l->vlrvenda),
                   br.FormataValor(l->valor_total))
        : QString());
  edQuantidade->setValue(l ? l->qtdevenda : 0);
  // The guard is released before the extras are shown, as none of their grids has a change signal
  // connected. They are refreshed only in their own mode, where a new current line means another
  // list of selected extras.
  mostrando_ = antes;
  if (Regras.gModoTela == kModoOpcionais) MostraOpcionais();
}

// Shows the available extras on the left and those of the current line on the right, then the
// totals from the rules. Row r of each grid is entry r of its list, which is what adding and
// removing depend on.
void TfrmControleMesaItensAcoes::MostraOpcionais() {
  const auto& br = FormatoBR();
  grOpcionaisDisponiveis->setRowCount(int(Regras.Disponiveis.size()));
  for (int r = 0; r < int(Regras.Disponiveis.size()); ++r) {
    const auto& d = Regras.Disponiveis[std::size_t(r)];
    grOpcionaisDisponiveis->setItem(r, 0, CelulaItensAcoes(d.descricao));
    grOpcionaisDisponiveis->setItem(r, 1, CelulaItensAcoes(br.FormataValor(d.valor), true));
  }
  // Gives the add button and Enter a row to work on when none is current. A row the user had
  // already chosen is kept.
  if (!Regras.Disponiveis.empty() && grOpcionaisDisponiveis->currentRow() < 0)
    grOpcionaisDisponiveis->setCurrentCell(0, 0);
  const auto sel = Regras.OpcionaisDaLinha();
  grOpcionaisSelecionados->setRowCount(int(sel.size()));
  for (int r = 0; r < int(sel.size()); ++r) {
    grOpcionaisSelecionados->setItem(r, 0, CelulaItensAcoes(sel[std::size_t(r)]->descricao));
    grOpcionaisSelecionados->setItem(r, 1, CelulaItensAcoes(br.FormataValor(sel[std::size_t(r)]->valor), true));
    grOpcionaisSelecionados->setItem(r, 2, CelulaItensAcoes(br.FormataNumero(sel[std::size_t(r)]->qtde, 0), true));
  }
  lbTotalOpcionais->setText(QStringLiteral("Total: R$ ") + br.FormataNumero(Regras.TotalOpcionaisLinha(), 2, false));
  lbItensOpcionais->setText(QStringLiteral("Itens: %1 ").arg(Regras.ItensOpcionaisLinha()));
}

void TfrmControleMesaItensAcoes::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Runs at every show event, not just the first, and after the base class has handled it. The
  // call is not made by a connected signal, so it goes through ExecutaEvento explicitly.
  ExecutaEvento([this] { FormShow(); });
}

// Discount and quantity start in their field. The other modes start in the lines grid, where the
// user picks a line and Enter leads on, as eventFilter decides.
void TfrmControleMesaItensAcoes::FormShow() {
  if (Regras.gModoTela == kModoDesconto) edDescontoPerc->setFocus();
  else if (Regras.gModoTela == kModoQuantidade) edQuantidade->setFocus();
  else grItens->setFocus();
}

void TfrmControleMesaItensAcoes::grItensChange(int linha) {
  // A negative row means the grid has no current cell, and there is then no line to select.
  if (mostrando_ || linha < 0) return;
  Regras.SelecionaLinha(linha);
  MostraLinhaAtual();
}

// Hands the percentage to the rules and redraws both views. The redraw writes the money field and
// this field again from the line; the guard stops those writes from coming back here as new edits.
void TfrmControleMesaItensAcoes::edDescontoPercChange() {
  if (mostrando_) return;
  Regras.AlteraPercentual(edDescontoPerc->value());
  MostraLinhas();
  MostraLinhaAtual();
}

void TfrmControleMesaItensAcoes::edDescontoValorExit() {
  if (mostrando_) return;
  const TLinhaItemAcao* l = Regras.Atual();
  if (!l) return;
  // An empty field is passed as nullopt, so the rules can tell a blank from a typed zero.
  const QString texto = edDescontoValor->cleanText().trimmed();
  Regras.AlteraValorDesconto(texto.isEmpty() ? std::nullopt : std::optional<double>(edDescontoValor->value()));
  MostraLinhas();
  MostraLinhaAtual();
}

void TfrmControleMesaItensAcoes::edQuantidadeExit() {
  if (mostrando_) return;
  const TLinhaItemAcao* l = Regras.Atual();
  if (!l) return;
  const QString texto = edQuantidade->cleanText().trimmed();
  // Leaving the field without a change must not count as an edit, so an equal value ends here and
  // the rules are not called. An empty text is let through even if the numeric value still
  // matches.
  if (!texto.isEmpty() && edQuantidade->value() == l->qtdevenda) return;
  Regras.AlteraQuantidade(texto.isEmpty() ? std::nullopt : std::optional<double>(edQuantidade->value()));
  MostraLinhas();
  MostraLinhaAtual();
}

// Called for Enter in the filter, not on focus. With some text and at least one match the focus
// goes to the results, where Enter adds the extra and btAdicionarClick brings the focus back, so
// several extras can be entered from the keyboard. A blank filter refreshes the list and leaves
// the focus where it is.
void TfrmControleMesaItensAcoes::edFiltroOpcionalEnter() {
  Regras.FiltraDisponiveis(edFiltroOpcional->text());
  MostraOpcionais();
  if (!edFiltroOpcional->text().trimmed().isEmpty() && !Regras.Disponiveis.empty())
    grOpcionaisDisponiveis->setFocus();
}

void TfrmControleMesaItensAcoes::btAdicionarClick() {
  if (Regras.Disponiveis.empty()) return;
  // With no current row, currentRow() is -1 and the first entry is taken; the test above
  // guarantees that entry 0 exists. The quantity field is not reset, so the next extra starts with
  // the same quantity.
  Regras.AdicionaOpcional(std::max(0, grOpcionaisDisponiveis->currentRow()), edQtdeOpcional->value());
  MostraOpcionais();
  edFiltroOpcional->setFocus();
}

void TfrmControleMesaItensAcoes::btRemoverClick() {
  // The index counts among the current line's own extras, in the order MostraOpcionais listed
  // them.
  Regras.RemoveOpcional(grOpcionaisSelecionados->currentRow());
  MostraOpcionais();
}

void TfrmControleMesaItensAcoes::btConfirmaClick() {
  // An edit still being typed counts as left.
  if (Regras.gModoTela == kModoDesconto && Regras.Atual() &&
      !MesmoValor(edDescontoValor->value(), Regras.Atual()->desconto))
    edDescontoValorExit();
  if (Regras.gModoTela == kModoQuantidade && Regras.Atual() && edQuantidade->value() != Regras.Atual()->qtdevenda) {
    edQuantidadeExit();
    if (edQuantidade->value() != Regras.Atual()->qtdevenda) return;
  }
  // A refusal keeps the dialog open. Both views are redrawn in case the rules changed the lines or
  // the current one while confirming.
  if (!Regras.Confirma()) {
    MostraLinhas();
    MostraLinhaAtual();
    return;
  }
  // The results are copied to the dialog's own fields before accept(), because accept() ends a
  // modal run and the caller may read them at once.
  Tag = Regras.Tag;
  item_exclusao = Regras.item_exclusao;
  flag_exclusao_fracionado = Regras.flag_exclusao_fracionado;
  accept();
}

void TfrmControleMesaItensAcoes::btCancelarClick() {
  Tag = 0;
  reject();
}

void TfrmControleMesaItensAcoes::keyPressEvent(QKeyEvent* e) {
  // Enter moves to the next control; "Confirma" and "Cancelar" are clicked.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // Returning here keeps the key from QDialog, whose own handling of Enter clicks the default
    // button.
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

// Sends Enter along the path of the mode: from the lines to the mode's field, then on to
// "Confirma". Returning true swallows the key, so neither the control nor keyPressEvent sees it;
// anything not handled goes to the base class.
bool TfrmControleMesaItensAcoes::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::FocusOut && objeto == btConfirma && Regras.gModoTela == kModoCancelamento) {
    // Leaving "Confirma" goes back to the lines.
    grItens->setFocus();
    // False lets the button process its own loss of focus as well.
    return false;
  }
  if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(objeto, evento);
  auto* k = static_cast<QKeyEvent*>(evento);
  const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
  // The signs are swallowed in the quantity field, so neither of them gets typed into the number.
  if (objeto == edQuantidade && (k->text() == QLatin1String("+") || k->text() == QLatin1String("-"))) return true;
  if (!enter) return QDialog::eventFilter(objeto, evento);
  if (objeto == grItens) {
    switch (Regras.gModoTela) {
      case kModoObservacao: edObservacao->setFocus(); return true;
      case kModoDesconto: edDescontoPerc->setFocus(); return true;
      case kModoCancelamento:
        // In touch mode the page with the reason is hidden and cannot take the focus, so Enter
        // skips straight to "Confirma".
        if (pcPaginas->isVisible()) edJustificativa->setFocus();
        else btConfirma->setFocus();
        return true;
      default: focusNextChild(); return true;
    }
  }
  if (objeto == edJustificativa) {
    btConfirma->setFocus();
    return true;
  }
  if (objeto == edFiltroOpcional) {
    ExecutaEvento([this] { edFiltroOpcionalEnter(); });
    return true;
  }
  if (objeto == grOpcionaisDisponiveis) {
    ExecutaEvento([this] { btAdicionarClick(); });
    return true;
  }
  // Enter is not consumed on "Confirma": the button ignores it and keyPressEvent moves the focus,
  // so the key does not confirm. In cancellation mode that move then triggers the return to the
  // lines at the top of this method.
  if (objeto == btConfirma) return QDialog::eventFilter(objeto, evento);
  // Of the watched controls only the quantity gets this far. Moving on takes its focus away, which
  // ends the edit and runs edQuantidadeExit.
  focusNextChild();
  return true;
}
