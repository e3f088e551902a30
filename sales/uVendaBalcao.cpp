/*
 * Shows a counter sale and turns keys, buttons and typed text into calls on Regras, which holds
 * the sale, its lines and the pending product; MostraVenda repaints the widgets from that state. A
 * code typed in edCodigo goes through edCodigoExit, which asks the rules for a product. Quantity
 * and price edits then change that pending product directly, and Enter in the note field reaches
 * InsereItem, which turns it into a line. Commands run through Executa, so a repaint follows them.
 * processando_ keeps focus changes made by the code itself from starting another lookup.
 */
#include "uVendaBalcao.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uBuscaRegistro.h"
#include "uCaminhos.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"
#include "uMenu.h"
#include "uMenuServicos.h"

// These texts go into edit fields whose content LeNumero reads back when the cashier edits them,
// so the format has to stay one that LeNumero accepts.
QString TextoQuantidadeBalcao(double quantidade) { return FormatoBR().FormataNumero(quantidade, 3, false); }
QString TextoValorBalcao(double valor) { return FormatoBR().FormataNumero(valor, 2, false); }

// The rules are built before any widget, so a refusal thrown there ends the creation before the
// form has fields or actions.
TfrmVendaBalcao::TfrmVendaBalcao(QWidget* sender, TServicosMenu& servicos)
    : QDialog(sender), Regras(std::make_unique<TRegrasVendaBalcao>(servicos.Conexao, servicos)) {
  setObjectName(QStringLiteral("frmVendaBalcao"));
  setWindowTitle(QStringLiteral("Venda Balcão"));
  resize(1000, 680);
  Regras->Dono = this;

  QFont grande = font();
  grande.setPointSize(14);
  grande.setBold(true);
  auto rotulo = [this](const char* nome, const QString& texto = {}) {
    auto* l = new QLabel(texto, this);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
  };
  auto edit = [this](const char* nome) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(nome));
    // The filter is what gives Enter its meaning in a field: keyPressEvent drops Enter, so a field
    // created without it would not react to that key.
    e->installEventFilter(this);
    return e;
  };
  lbProduto = rotulo("lbProduto");
  lbProduto->setFont(grande);
  edCodigo = edit("edCodigo");
  edQuantidade = edit("edQuantidade");
  edValorUnitario = edit("edValorUnitario");
  for (QLineEdit* e : {edQuantidade, edValorUnitario}) e->setAlignment(Qt::AlignRight);
  lbValorTotalItem = rotulo("lbValorTotalItem");
  lbValorTotalItem->setFont(grande);
  edObservacao = edit("edObservacao");
  edObservacao->setMaxLength(200);
  gdItens = new QTreeWidget(this);
  gdItens->setObjectName(QStringLiteral("gdItens"));
  gdItens->setColumnCount(6);
  gdItens->setHeaderLabels({QStringLiteral("Item"), QStringLiteral("Produto"), QStringLiteral("Qtde."),
                            QStringLiteral("Valor Unit."), QStringLiteral("Valor Total"), QStringLiteral("Desconto")});
  // Column 5 is filled for each line but stays hidden; a discount shows through the row's
  // background instead.
  gdItens->setColumnHidden(5, true);
  gdItens->header()->setSectionResizeMode(1, QHeaderView::Stretch);
  gdItens->setRootIsDecorated(false);
  gdItens->installEventFilter(this);
  lbTotalVenda = rotulo("lbTotalVenda");
  QFont total = grande;
  total.setPointSize(22);
  lbTotalVenda->setFont(total);
  lbPainelSenha = rotulo("lbPainelSenha");
  lbPainelSenha->setFont(grande);
  lbCliente = rotulo("lbCliente");
  lbSituacao = rotulo("lbSituacao");

  // Builds a command that runs through Executa. An empty key leaves it without a shortcut, and
  // addAction is needed because Qt activates a shortcut only for an action attached to a widget.
  auto acao = [this](const char* nome, const QString& texto, const QKeySequence& tecla, auto manipulador) {
    auto* a = new QAction(texto, this);
    a->setObjectName(QString::fromLatin1(nome));
    if (!tecla.isEmpty()) a->setShortcut(tecla);
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    connect(a, &QAction::triggered, this, Evento([this, manipulador] { Executa(manipulador); }));
    return a;
  };
  acAberturaVenda = acao("acAberturaVenda", QStringLiteral("Abertura [F1]"), {}, [this] { Regras->AberturaVenda(); });
  acPesquisarItem = acao("acPesquisarItem", QStringLiteral("Inserir item [F2]"), Qt::Key_F2,
                         [this] { PesquisaProduto(true); });
  // AcaoItens takes its operation as a number. The commands here pass 1 for the note, 2 for the
  // discount, 3 to cancel a line and 4 for the options.
  acCancelaItem = acao("acCancelaItem", QStringLiteral("Cancelar item [F3]"), Qt::Key_F3, [this] { Regras->AcaoItens(3); });
  acAbreBuscaCliente = acao("acAbreBuscaCliente", QStringLiteral("Cliente/CPF [F4]"), Qt::Key_F4,
                            [this] { Regras->Cliente(); });
  acFecharVenda = acao("acFecharVenda", QStringLiteral("&Finalizar venda [F6]"), Qt::Key_F6, [this] { Regras->FecharVenda(); });
  acConsultarProduto = acao("acConsultarProduto", QStringLiteral("Consultar produto [F7]"), Qt::Key_F7,
                            [this] { PesquisaProduto(false); });
  acCancelarVenda = acao("acCancelarVenda", QStringLiteral("Cancelar venda [F8]"), Qt::Key_F8,
                         [this] { Regras->CancelarVenda(); });
  acInsereProdutoFracionado = acao("acInsereProdutoFracionado", QStringLiteral("Inserir Fracionado [F11]"), Qt::Key_F11,
                                   [this] { Regras->InsereFracionado(); });
  acObservacaoItem = acao("acObservacaoItem", QStringLiteral("Obs. no item [Ctrl+S]"), QKeySequence(Qt::CTRL | Qt::Key_S),
                          [this] { Regras->AcaoItens(1); });
  acOpcionaisItem = acao("acOpcionaisItem", QStringLiteral("Opcionais [Ctrl+O]"), QKeySequence(Qt::CTRL | Qt::Key_O),
                         [this] { Regras->AcaoItens(4); });
  acDescontoitem = acao("acDescontoitem", QStringLiteral("Desconto no item [Ctrl+D]"),
                        QKeySequence(Qt::CTRL | Qt::Key_D), [this] { Regras->AcaoItens(2); });
  acAbreGaveta = acao("acAbreGaveta", QStringLiteral("Abrir gaveta [Ctrl+G]"), QKeySequence(Qt::CTRL | Qt::Key_G),
                      [this] { Regras->AbreGaveta(); });
  acPdv = acao("acPdv", QStringLiteral("Buscar Venda"), {}, [this] { Regras->BuscarVenda(); });
  acMenu = acao("acMenu", QStringLiteral("Salvar Venda"), {}, [this] { Regras->SalvarVenda(); });
  acDelivery = acao("acDelivery", QStringLiteral("Delivery"), {}, [this] {
    // The hook is asked for again at the click and may be null, in which case nothing opens.
    if (const TAbreDelivery abre = JanelaDelivery()) abre(this);
  });
  // Goes through close(), so closeEvent still asks the rules whether the cashier may leave.
  acSair = acao("acSair", QStringLiteral("Sair"), {}, [this] { close(); });

  auto* painel = new QVBoxLayout;
  // The order of this list is the order of the buttons on the panel. acConsultarProduto and
  // acAbreGaveta are left out and work by key.
  for (QAction* a : {acPesquisarItem, acCancelaItem, acAbreBuscaCliente, acFecharVenda, acOpcionaisItem,
                     acCancelarVenda, acDescontoitem, acObservacaoItem, acInsereProdutoFracionado, acPdv, acDelivery,
                     acMenu}) {
    auto* b = new QPushButton(this);
    b->setObjectName(QStringLiteral("bt") + a->objectName());
    b->setText(a->text());
    b->setMinimumHeight(36);
    // In a dialog a push button is auto-default, so Enter could click it. Without focus, a click
    // also leaves the cursor where it was and sends edCodigo no FocusOut, which would start a
    // lookup.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QPushButton::clicked, a, &QAction::trigger);
    // Button and action both start enabled, so copying the state on each change is enough to keep
    // them equal, including after the first ValidaAcoesVenda.
    connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
    painel->addWidget(b);
  }
  painel->addStretch();
  auto* sair = new QPushButton(acSair->text(), this);
  sair->setObjectName(QStringLiteral("btSair"));
  sair->setAutoDefault(false);
  sair->setFocusPolicy(Qt::NoFocus);
  connect(sair, &QPushButton::clicked, acSair, &QAction::trigger);
  painel->addWidget(sair);

  auto* campos = new QGridLayout;
  campos->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 0);
  campos->addWidget(new QLabel(QStringLiteral("Quantidade"), this), 0, 1);
  campos->addWidget(new QLabel(QStringLiteral("Valor unitário"), this), 0, 2);
  campos->addWidget(new QLabel(QStringLiteral("Valor total"), this), 0, 3);
  campos->addWidget(edCodigo, 1, 0);
  campos->addWidget(edQuantidade, 1, 1);
  campos->addWidget(edValorUnitario, 1, 2);
  campos->addWidget(lbValorTotalItem, 1, 3);
  campos->addWidget(new QLabel(QStringLiteral("Observação"), this), 2, 0);
  campos->addWidget(edObservacao, 3, 0, 1, 4);
  auto* rodape = new QHBoxLayout;
  rodape->addWidget(lbPainelSenha);
  rodape->addWidget(lbCliente, 1);
  rodape->addWidget(lbSituacao);
  rodape->addWidget(lbTotalVenda);
  auto* esquerda = new QVBoxLayout;
  esquerda->addWidget(lbProduto);
  esquerda->addLayout(campos);
  esquerda->addWidget(gdItens, 1);
  esquerda->addLayout(rodape);
  auto* h = new QHBoxLayout(this);
  h->addLayout(esquerda, 1);
  h->addLayout(painel);
  // eventFilter moves on with focusNextChild, so this order is also the path of Enter: quantity,
  // price, note. Disabled fields are skipped.
  setTabOrder(edCodigo, edQuantidade);
  setTabOrder(edQuantidade, edValorUnitario);
  setTabOrder(edValorUnitario, edObservacao);
  setTabOrder(edObservacao, gdItens);

  // textEdited fires for typing but not for setText, so the repaint in MostraProduto does not come
  // back here. Text that gives no number counts as 0; a quantity of 2 at a price of 3.50 shows
  // 7.00.
  connect(edQuantidade, &QLineEdit::textEdited, this, Evento([this](const QString& t) {
            if (!Regras->Produto) return;
            Regras->Produto->quantidade = FormatoBR().LeNumero(t).value_or(0);
            lbValorTotalItem->setText(TextoValorBalcao(Regras->Produto->quantidade * Regras->Produto->valor_unit));
          }));
  connect(edValorUnitario, &QLineEdit::textEdited, this, Evento([this](const QString& t) {
            if (!Regras->Produto) return;
            Regras->Produto->valor_unit = FormatoBR().LeNumero(t).value_or(0);
            lbValorTotalItem->setText(TextoValorBalcao(Regras->Produto->quantidade * Regras->Produto->valor_unit));
          }));
  RegistraJanela(this);
  // Has to come after the widgets and actions exist, since it writes to nearly all of them.
  MostraVenda();
}

TfrmVendaBalcao::~TfrmVendaBalcao() = default;

void TfrmVendaBalcao::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // frmMenu may be null, and an empty cabecalho keeps the title given in the constructor.
  if (frmMenu && !frmMenu->cabecalho.isEmpty()) setWindowTitle(frmMenu->cabecalho);
  // The backdrop, when the installation has one; a picture that does not load is ignored.
  const QString fundo = CaminhoPrograma(QStringLiteral("imagens\\fundoVenda1.png"));
  if (QFile::exists(fundo)) {
    const QPixmap p(fundo);
    if (!p.isNull()) {
      QPalette pal = palette();
      // The picture is stretched to the size the window has when it is shown, without keeping its
      // proportions.
      pal.setBrush(QPalette::Window, QBrush(p.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
      setPalette(pal);
    }
  }
  edCodigo->setFocus();
}

// Runs a command, repaints, and returns the cursor to the code field unless a product is waiting
// for its quantity or price. An exception from the command skips both later steps and reaches the
// caller.
void TfrmVendaBalcao::Executa(const std::function<void()>& acao) {
  acao();
  MostraVenda();
  if (!Regras->Produto) Foca(TCampoBalcao::Codigo);
}

// Copies the rules' answer to the actions. A disabled action ignores its shortcut too, so this
// blocks the key as well as the button. Consulting, the drawer, finding, saving and leaving are
// not touched here and stay enabled.
void TfrmVendaBalcao::ValidaAcoesVenda() {
  const TAcoesVendaBalcao a = Regras->Acoes();
  acAberturaVenda->setEnabled(a.abertura);
  acFecharVenda->setEnabled(a.fechar);
  acCancelarVenda->setEnabled(a.cancelar_venda);
  acPesquisarItem->setEnabled(a.inserir_item);
  acCancelaItem->setEnabled(a.cancelar_item);
  acDescontoitem->setEnabled(a.desconto);
  acObservacaoItem->setEnabled(a.observacao);
  acAbreBuscaCliente->setEnabled(a.cliente);
  acInsereProdutoFracionado->setEnabled(a.fracionado);
  acOpcionaisItem->setEnabled(a.opcionais);
  acDelivery->setEnabled(JanelaDelivery() != nullptr);
}

// Rebuilds the whole view, and works with no sale open: the total is then 0 and the sale's labels
// are empty. The customer shows by name, or by cpf_cliente when the name is empty.
void TfrmVendaBalcao::MostraVenda() {
  ValidaAcoesVenda();
  const auto& v = Regras->Venda;
  lbTotalVenda->setText(QStringLiteral("R$ ") + FormatoBR().FormataValor(v ? v->total_venda : 0));
  lbPainelSenha->setText(v ? QStringLiteral("Painel de senha: %1").arg(v->nro_venda) : QString());
  lbCliente->setText(v ? (v->nome_cliente.isEmpty() ? v->cpf_cliente : v->nome_cliente) : QString());
  lbSituacao->setText(v ? v->situacao_desc : QString());
  // Deletes the previous rows, so no pointer to a grid item may be kept across a repaint.
  gdItens->clear();
  // May be null, and then discounted lines keep the normal background.
  const TEstiloGrade* desconto = EstiloGrade(QStringLiteral("cxDesconto"));
  for (const TLinhaVendaBalcao& l : Regras->Itens) {
    auto* item = new QTreeWidgetItem(gdItens);
    item->setText(0, QString::number(l.ordem));
    item->setText(1, l.descricao);
    item->setText(2, TextoQuantidadeBalcao(l.quantidade));
    item->setText(3, FormatoBR().FormataValor(l.valor_unit));
    item->setText(4, FormatoBR().FormataValor(l.valor_total));
    item->setText(5, FormatoBR().FormataValor(l.desconto));
    // The first column shows ordem; nro_item is kept beside it as the line's own number.
    item->setData(0, Qt::UserRole, l.nro_item);
    for (int c = 2; c <= 4; ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    if (l.desconto != 0 && desconto)
      for (int c = 0; c < 6; ++c) item->setBackground(c, desconto->Fundo);
    for (const TDetalheLinhaVenda& d : l.detalhes) {
      auto* filho = new QTreeWidgetItem(item);
      filho->setText(1, d.texto);
      // Details of type 1 carry an amount of their own; the others show text alone.
      if (d.tipo == 1) filho->setText(4, FormatoBR().FormataValor(d.valor));
    }
  }
  // The root has no expand arrows, so collapsed details could not be opened with the mouse.
  gdItens->expandAll();
  MostraProduto();
}

// Overwrites what was typed with the formatted values of the pending product, or empties the
// fields when there is none. The price field can be enabled without a product when PrecoEditavel
// allows it; the quantity field cannot.
void TfrmVendaBalcao::MostraProduto() {
  const auto& p = Regras->Produto;
  lbProduto->setText(p ? p->descricao : QString());
  edQuantidade->setText(p ? TextoQuantidadeBalcao(p->quantidade) : QString());
  edValorUnitario->setText(p ? TextoValorBalcao(p->valor_unit) : QString());
  lbValorTotalItem->setText(p ? TextoValorBalcao(p->quantidade * p->valor_unit) : QString());
  edQuantidade->setEnabled(p && Regras->QuantidadeHabilitada);
  edValorUnitario->setEnabled(p ? Regras->ValorUnitarioHabilitado : Regras->PrecoEditavel());
}

// Puts the cursor in a field and selects its text, so the next key replaces it. A disabled target
// gives way to the price, or to the note if the price is disabled too; Nenhum leaves the focus
// alone.
void TfrmVendaBalcao::Foca(TCampoBalcao campo) {
  QWidget* w = nullptr;
  switch (campo) {
    case TCampoBalcao::Codigo: w = edCodigo; break;
    case TCampoBalcao::Quantidade: w = edQuantidade; break;
    case TCampoBalcao::Preco: w = edValorUnitario; break;
    case TCampoBalcao::Observacao: w = edObservacao; break;
    case TCampoBalcao::Nenhum: return;
  }
  if (!w->isEnabled()) w = edValorUnitario->isEnabled() ? edValorUnitario : edObservacao;
  // Moving the focus sends FocusOut to edCodigo while its text may still be there; without the
  // flag edCodigoExit would look the same code up again.
  processando_ = true;
  w->setFocus();
  if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
  processando_ = false;
}

// Quantity and price are not cleared here, because MostraProduto fills them from the pending
// product.
void TfrmVendaBalcao::LimpaEntrada() {
  edCodigo->clear();
  edObservacao->clear();
}

// Runs on FocusOut, on Enter and after a search. Empty text does nothing, so the cashier can leave
// the field freely. The flag stays up during the lookup because a window opened by the rules takes
// the focus and would call this again.
void TfrmVendaBalcao::edCodigoExit() {
  const QString texto = edCodigo->text().trimmed();
  if (texto.isEmpty() || processando_) return;
  processando_ = true;
  bool direto = false;
  TCampoBalcao foco = TCampoBalcao::Nenhum;
  bool achou = false;
  // achou starts false, so a lookup that does not finish is handled as a product not found.
  ExecutaEvento([&] { achou = Regras->ValidaInsercaoProduto(texto, direto, foco); });
  processando_ = false;
  if (!achou) {
    // Cleared before the focus moves, so that a later FocusOut finds no text to look up.
    LimpaEntrada();
    MostraVenda();
    Foca(TCampoBalcao::Codigo);
    return;
  }
  MostraVenda();
  // The rules ask for immediate insertion, with no stop at quantity or price; the note already
  // typed goes with the line.
  if (direto) {
    InsereItem();
    return;
  }
  Foca(foco);
}

// On success the entry is cleared and the cursor returns to the code for the next product. On
// refusal the typed texts stay and the cursor goes to the field the rules named.
void TfrmVendaBalcao::InsereItem() {
  TCampoBalcao foco = TCampoBalcao::Nenhum;
  bool inserido = false;
  ExecutaEvento([&] { inserido = Regras->InsereItemPendente(edObservacao->text(), foco); });
  if (inserido) LimpaEntrada();
  MostraVenda();
  // Comes after MostraVenda, which decides the enabled fields that Foca tests.
  Foca(inserido ? TCampoBalcao::Codigo : foco);
}

// With inserir the chosen product is entered as if its code had been typed; without it the search
// is just a consultation and changes nothing in the sale.
void TfrmVendaBalcao::PesquisaProduto(bool inserir) {
  if (inserir) edCodigo->setFocus();
  // The shown columns are picked by position: 1 to 5 leave out mat_001 at 0, and the titles follow
  // that order, so a change in the select must change both lists. The left joins keep products
  // that have no unit or category.
  TfrmBuscaRegistro busca(this,
                          QStringLiteral("select mat.mat_001, mat.mat_004, mat.mat_003, cat.cat_002, uni.uni_002,"
                                         " mat.mat_008 from materiais mat"
                                         " left join unidades uni on uni.uni_001 = mat.uni_001"
                                         "  and uni.emp_001 = mat.emp_001"
                                         " left join categoria cat on cat.cat_001 = mat.cat_001"
                                         "  and cat.emp_001 = mat.emp_001"),
                          {1, 2, 3, 4, 5},
                          {QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Categoria"),
                           QStringLiteral("Unidade"), QStringLiteral("Preço")},
                          1, 0, QStringLiteral(" mat.sit_001=4 and MAT.emp_001=") + QString::number(SessaoAtual.iEmp),
                          800, 500, false, QString());
  ExecutaModal(busca);
  // Tag is 1 when a record was chosen; another value ends the search with the code field
  // untouched.
  if (!inserir || busca.Tag != 1) return;
  edCodigo->setText(busca.valor_retorno.toString());
  edCodigoExit();
}

bool TfrmVendaBalcao::eventFilter(QObject* obj, QEvent* e) {
  // Not consumed: the event still goes on to the field, which needs it for its own focus handling.
  if (obj == edCodigo && e->type() == QEvent::FocusOut) edCodigoExit();
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      if (obj == edCodigo) {
        edCodigoExit();
        return true;
      }
      if (obj == edQuantidade || obj == edValorUnitario) {
        // Enter advances while a found product is being edited; otherwise there is nothing to
        // complete and the cursor returns to the code.
        if (Regras->b_flag_busca_valida && Regras->Editando()) focusNextChild();
        else Foca(TCampoBalcao::Codigo);
        return true;
      }
      if (obj == edObservacao) {
        InsereItem();
        return true;
      }
    }
  }
  return QDialog::eventFilter(obj, e);
}

void TfrmVendaBalcao::keyPressEvent(QKeyEvent* e) {
  // Enter and Esc do not close the screen: Esc goes through leaving.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(e);
}

// Esc arrives here through QDialog. pode starts false, so a check that does not finish keeps the
// window open; the repaint shows whatever the check changed in the sale.
void TfrmVendaBalcao::reject() {
  bool pode = false;
  ExecutaEvento([&] { pode = Regras->PodeSair(); });
  MostraVenda();
  if (pode) QDialog::reject();
}

void TfrmVendaBalcao::closeEvent(QCloseEvent* e) {
  bool pode = false;
  ExecutaEvento([&] { pode = Regras->PodeSair(); });
  MostraVenda();
  if (pode) {
    e->accept();
    // Calls the base directly, because this class's reject() would ask PodeSair a second time.
    QDialog::reject();
  } else {
    e->ignore();
  }
}
