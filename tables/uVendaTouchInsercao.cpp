/*
 * Builds the maximized item insertion dialog and turns its taps into calls on Regras, which holds
 * the order, the chosen product and the catalogue lists. The handlers that change what is shown
 * call Regras first and then AtualizaTela, which redraws the tiles, labels and order list from
 * that state. Pad keys are routed by keyboard focus, so the keys themselves take none. The caller
 * runs the dialog, looks at Tag (1 when confirmed) and then reads the lists left in Regras.
 */
#include "uVendaTouchInsercao.h"

#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScroller>
#include <QToolButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uBotaoTile.h"
#include "uConfiguracao.h"
#include "uControlemesalancamento.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uFuncoesPromocao.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uRegrasItemFracionado.h"
#include "uTecladoTouch.h"
#include "uVendaItemFracionadoTouch.h"
#include "uVendaSelecao.h"


// ---- the window

void AjustaTecladoTouch(TTecladoTouch* teclado) {
  // The keyboard's keys at finger size: wider than its default and taller.
  teclado->setFixedWidth(TTecladoTouch::kLargura * 5 / 4);
  // findChildren searches at any depth, so keys inside nested rows of the keyboard are reached
  // too. A minimum rather than a fixed height still lets the layout make them taller.
  for (QToolButton* b : teclado->findChildren<QToolButton*>()) b->setMinimumHeight(60);
}

namespace {
// The smallest key a finger hits; at this size the whole window fits a
// 1366×768 station.
constexpr int kInsercaoDedo = 60;
constexpr int kInsercaoTile = 110;       // product and extras tiles: a name in two or three lines
// Serves as the number of tiles built, the step of the page keys and the test for a further page.
// The three must agree, or a page would skip or repeat categories.
constexpr int kInsercaoCategorias = 6;   // category tiles per page

QPushButton* InsercaoBotao(const QString& texto, const QString& nome, QWidget* pai, int largura = kInsercaoDedo) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(nome);
  b->setMinimumSize(largura, kInsercaoDedo);
  // NumeroClick finds its target by asking which field has the focus. A key that took the focus
  // when tapped would lose the quantity or observation field, and the digit would land in the code
  // field.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

QPushButton* InsercaoTile(const QString& nome, QWidget* pai, int largura) {
  return TBotaoTile::Cria(nome, pai, QSize(largura, kInsercaoDedo));
}

void InsercaoNegrito(QPushButton* b, bool negrito) {
  QFont f = b->font();
  f.setBold(negrito);
  b->setFont(f);
}

// Tiles are reused for different records, so the icon is removed when there is none to show;
// otherwise the previous record's picture would stay under the new name. An empty path or a file
// not on disk counts as no icon.
void InsercaoIcone(QPushButton* b, bool mostra, const QString& arquivo) {
  if (mostra && !arquivo.isEmpty() && QFileInfo::exists(arquivo)) {
    b->setIcon(QIcon(arquivo));
    // The icon is capped by both 64 pixels and the key height, so with kInsercaoDedo at 60 it is
    // drawn in 60×60.
    b->setIconSize(QSize(std::min(64, kInsercaoDedo), std::min(64, kInsercaoDedo)));
  } else {
    b->setIcon(QIcon());
  }
}
}  // namespace

TfrmVendaTouchInsercao::TfrmVendaTouchInsercao(QWidget* owner, int garcom, int venda)
    : QDialog(owner), Regras(ConexaoPrincipal(), garcom, venda), id_garcom(garcom) {
  setObjectName(QStringLiteral("frmVendaTouchInsercao"));
  setWindowTitle(QStringLiteral("Inserir Itens"));
  // The flag is added to the current state, keeping whatever other state flags the window already
  // has.
  setWindowState(windowState() | Qt::WindowMaximized);
  // The default pickers get this window as owner. A caller may replace them after construction,
  // and the fractional composer receives whatever is set here at that moment.
  Regras.Seletores = TSeletoresTouch::Padrao(this);
  // Everything fits a 1366×768 station; on a smaller screen the content
  // scrolls under the finger rather than shrink its keys below finger size.
  auto* conteudo = new QWidget;
  // Widgets below are created with the dialog as parent, but Qt moves them under conteudo once
  // their layout is attached to raiz, so they scroll with it. A widget left out of these layouts
  // would stay on the dialog itself.
  auto* raiz = new QGridLayout(conteudo);
  raiz->setContentsMargins(6, 4, 6, 4);
  raiz->setSpacing(4);
  auto* rolagem = new QScrollArea(this);
  rolagem->setObjectName(QStringLiteral("rolagem"));
  rolagem->setFrameShape(QFrame::NoFrame);
  rolagem->setWidgetResizable(true);
  rolagem->setWidget(conteudo);
  // The left-button gesture makes a mouse drag scroll as well as a finger whose touch arrives as
  // mouse events.
  QScroller::grabGesture(rolagem->viewport(), QScroller::LeftMouseButtonGesture);
  auto* janela = new QVBoxLayout(this);
  janela->setContentsMargins(0, 0, 0, 0);
  janela->addWidget(rolagem);

  lbGarcom = new QLabel(QStringLiteral("Garçom: ") + Regras.nome_garcom, this);
  lbGarcom->setObjectName(QStringLiteral("lbGarcom"));
  lbVenda = new QLabel(Regras.nome_venda, this);
  lbVenda->setObjectName(QStringLiteral("lbVenda"));
  raiz->addWidget(lbGarcom, 0, 0, 1, 2);
  raiz->addWidget(lbVenda, 0, 2, 1, 2);

  auto* colCat = new QVBoxLayout;
  colCat->setSpacing(4);
  colCat->addWidget(new QLabel(QStringLiteral("CATEGORIAS"), this));
  btCategoriaAnterior = InsercaoBotao(QStringLiteral("▲"), QStringLiteral("btCategoriaAnterior"), this);
  colCat->addWidget(btCategoriaAnterior);
  for (int i = 0; i < kInsercaoCategorias; ++i) {
    auto* b = InsercaoTile(QStringLiteral("btCategoria%1").arg(i), this, 120);
    colCat->addWidget(b);
    // The page offset is added at the moment of the tap, not when the tile is built: with
    // pagina_categoria_ at 6, tile 2 selects category index 8.
    connect(b, &QPushButton::clicked, this, Evento([this, i] { CategoriaClick(pagina_categoria_ + i); }));
    btCategorias.push_back(b);
  }
  btCategoriaProxima = InsercaoBotao(QStringLiteral("▼"), QStringLiteral("btCategoriaProxima"), this);
  colCat->addWidget(btCategoriaProxima);
  colCat->addStretch();
  // A page moves by the tiles shown, so no category is ever skipped.
  connect(btCategoriaAnterior, &QPushButton::clicked, this, Evento([this] {
            // pagina_categoria_ is the index of the first category shown, not a page number, and
            // stops at 0.
            pagina_categoria_ = std::max(0, pagina_categoria_ - kInsercaoCategorias);
            AtualizaTela();
          }));
  connect(btCategoriaProxima, &QPushButton::clicked, this, Evento([this] {
            // Advances when at least one category lies beyond this page. With 14 categories the
            // offset goes 0, 6, 12 and stays there, because 12 + 6 is not below 14; the last page
            // shows two tiles.
            if (pagina_categoria_ + kInsercaoCategorias < int(Regras.qrCategoria.size()))
              pagina_categoria_ += kInsercaoCategorias;
            AtualizaTela();
          }));
  raiz->addLayout(colCat, 1, 0, 2, 1);

  auto* colProd = new QVBoxLayout;
  colProd->setSpacing(4);
  lbProdutos = new QLabel(QStringLiteral("PRODUTOS LOCALIZADOS"), this);
  lbProdutos->setObjectName(QStringLiteral("lbProdutos"));
  colProd->addWidget(lbProdutos);
  auto* gradeProd = new QGridLayout;
  gradeProd->setSpacing(2);
  for (int i = 0; i < 18; ++i) {
    auto* b = InsercaoTile(QStringLiteral("btProduto%1").arg(i), this, kInsercaoTile);
    // Tiles fill row by row, so tile 7 sits in row 2, column 1. The 18 tiles match the six rows
    // and three columns reserved below.
    gradeProd->addWidget(b, i / 3, i % 3);
    connect(b, &QPushButton::clicked, this, Evento([this, i] { ProdutoClick(i); }));
    btProdutos.push_back(b);
  }
  // The grid keeps its six rows and three columns whatever number of products
  // is shown (the extras' grid its columns likewise).
  for (int r = 0; r < 6; ++r) gradeProd->setRowMinimumHeight(r, kInsercaoDedo);
  for (int c = 0; c < 3; ++c) gradeProd->setColumnMinimumWidth(c, kInsercaoTile);
  colProd->addLayout(gradeProd);
  colProd->addWidget(new QLabel(QStringLiteral("LISTA DE COMPLEMENTOS"), this));
  auto* tipos = new QHBoxLayout;
  // The position in this list is the type code: it becomes filtro_tipo and is compared with the
  // tipo of the extras. Reordering the names would make the keys filter the wrong types.
  const QStringList nomesTipos = {"Geral", "Massas", "Recheios", "Comple-\nmentos", "Molhos", "Coberturas"};
  for (int t = 0; t < 6; ++t) {
    auto* b = InsercaoBotao(nomesTipos[t], QStringLiteral("btTipoOpcional%1").arg(t), this);
    tipos->addWidget(b);
    connect(b, &QPushButton::clicked, this, Evento([this, t] {
              Regras.filtro_tipo = t;
              AtualizaTela();
            }));
    // The keys are created in either case, so btTiposOpcional has six entries even when the
    // station does not work with types.
    b->setVisible(Regras.bTrabalharTipoOpcionais);
    btTiposOpcional.push_back(b);
  }
  colProd->addLayout(tipos);
  // The extras take the rest of the column and scroll under the finger when a
  // product has more of them than it shows.
  auto* opcionais = new QWidget;
  auto* gradeOpc = new QGridLayout(opcionais);
  gradeOpc->setContentsMargins(0, 0, 0, 0);
  gradeOpc->setSpacing(2);
  for (int i = 0; i < 12; ++i) {
    auto* b = InsercaoTile(QStringLiteral("btOpcional%1").arg(i), opcionais, kInsercaoTile);
    // A checkable button flips itself when tapped. AtualizaTela then sets the mark from
    // flag_selecionado, so what Regras decided wins over the button's own state.
    b->setCheckable(true);
    gradeOpc->addWidget(b, i / 3, i % 3);
    connect(b, &QPushButton::clicked, this, Evento([this, i] { OpcionalClick(i); }));
    btOpcionais.push_back(b);
  }
  // The twelve tiles take rows 0 to 3. The empty row 4 absorbs spare height and keeps them
  // together at the top.
  gradeOpc->setRowStretch(4, 1);
  for (int c = 0; c < 3; ++c) {
    gradeOpc->setColumnMinimumWidth(c, kInsercaoTile);
    gradeOpc->setColumnStretch(c, 1);
  }
  auto* rolagemOpc = new QScrollArea(this);
  rolagemOpc->setObjectName(QStringLiteral("rolagemOpcionais"));
  rolagemOpc->setFrameShape(QFrame::NoFrame);
  rolagemOpc->setWidgetResizable(true);
  rolagemOpc->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rolagemOpc->setWidget(opcionais);
  // One key's height is the least the extras need; with less room than their rows take, the area
  // scrolls instead of pushing the window taller.
  rolagemOpc->setMinimumHeight(kInsercaoDedo);
  QScroller::grabGesture(rolagemOpc->viewport(), QScroller::LeftMouseButtonGesture);
  colProd->addWidget(rolagemOpc, 1);
  raiz->addLayout(colProd, 1, 1, 2, 1);

  // The code and its pad beside the quantity and its keys.
  auto* colCod = new QGridLayout;
  colCod->setSpacing(4);
  colCod->addWidget(new QLabel(QStringLiteral("CÓDIGO PRODUTO"), this), 0, 0, 1, 3);
  colCod->addWidget(new QLabel(QStringLiteral("QUANTIDADE"), this), 0, 3, 1, 3);
  edCodigo = new QLineEdit(this);
  edCodigo->setObjectName(QStringLiteral("edCodigo"));
  edCodigo->setMinimumHeight(kInsercaoDedo);
  colCod->addWidget(edCodigo, 1, 0, 1, 2);
  btBuscar = InsercaoBotao(QStringLiteral("Buscar"), QStringLiteral("btBuscar"), this);
  colCod->addWidget(btBuscar, 1, 2);
  // This is the order on the pad, so an index is not its digit: btNumeros[0] is "7" and
  // btNumeros[9] is "0". The eleven keys end at row 5, column 1, which leaves column 2 of that row
  // for Limpar.
  const QStringList numeros = {"7", "8", "9", "4", "5", "6", "1", "2", "3", "0", ","};
  for (int i = 0; i < numeros.size(); ++i) {
    auto* b = InsercaoBotao(numeros[i], QStringLiteral("btNumero%1").arg(i), this);
    colCod->addWidget(b, 2 + i / 3, i % 3);
    // The key's text is copied into the handler because numeros is local to the constructor.
    connect(b, &QPushButton::clicked, this, Evento([this, t = numeros[i]] { NumeroClick(t); }));
    btNumeros.push_back(b);
  }
  btLimparCodigo = InsercaoBotao(QStringLiteral("Limpar"), QStringLiteral("btLimparCodigo"), this);
  colCod->addWidget(btLimparCodigo, 5, 2);
  edQuantidade = new QLineEdit(this);
  edQuantidade->setObjectName(QStringLiteral("edQuantidade"));
  edQuantidade->setMinimumHeight(kInsercaoDedo);
  colCod->addWidget(edQuantidade, 1, 3, 1, 3);
  btMais = InsercaoBotao(QStringLiteral("+"), QStringLiteral("btMais"), this);
  btMenos = InsercaoBotao(QStringLiteral("-"), QStringLiteral("btMenos"), this);
  btMeio = InsercaoBotao(QStringLiteral("1/2"), QStringLiteral("btMeio"), this);
  btTerco = InsercaoBotao(QStringLiteral("1/3"), QStringLiteral("btTerco"), this);
  btQuarto = InsercaoBotao(QStringLiteral("1/4"), QStringLiteral("btQuarto"), this);
  colCod->addWidget(btMais, 2, 3);
  colCod->addWidget(btMenos, 2, 4);
  colCod->addWidget(btMeio, 2, 5);
  colCod->addWidget(btTerco, 3, 3);
  colCod->addWidget(btQuarto, 3, 4);
  btAdicionarProduto = InsercaoBotao(QStringLiteral("Adicionar Produto"), QStringLiteral("btAdicionarProduto"), this);
  btAdicionarProduto->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  colCod->addWidget(btAdicionarProduto, 4, 3, 2, 3);
  colCod->setRowStretch(6, 1);  // the keys stay together at the top
  raiz->addLayout(colCod, 1, 2);

  auto* colLista = new QVBoxLayout;
  colLista->setSpacing(4);
  lbProduto = new QLabel(this);
  lbProduto->setObjectName(QStringLiteral("lbProduto"));
  lbProduto->setWordWrap(true);
  // Three lines whether a product is chosen or not, so the list does not jump.
  lbProduto->setMinimumHeight(lbProduto->fontMetrics().lineSpacing() * 3);
  colLista->addWidget(lbProduto);
  grItens = new QTableWidget(0, 6, this);
  grItens->setObjectName(QStringLiteral("grItens"));
  grItens->setHorizontalHeaderLabels({QStringLiteral("Produto"), QStringLiteral("Valor unit."), QStringLiteral("Qtd."),
                                      QStringLiteral("Acréscimo"), QStringLiteral("Total"), QString()});
  grItens->verticalHeader()->setDefaultSectionSize(kInsercaoDedo);
  grItens->verticalHeader()->hide();
  grItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grItens->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Must follow the call for the whole header, which sets the mode of all columns; in the reverse
  // order the product name would lose its stretch.
  grItens->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  grItens->setWordWrap(true);
  colLista->addWidget(grItens, 1);
  lbTotalPedido = new QLabel(this);
  lbTotalPedido->setObjectName(QStringLiteral("lbTotalPedido"));
  colLista->addWidget(lbTotalPedido);
  auto* botoes = new QHBoxLayout;
  btConfirmar = InsercaoBotao(QStringLiteral("Confirmar"), QStringLiteral("btConfirmar"), this, 120);
  btCancelar = InsercaoBotao(QStringLiteral("Cancelar"), QStringLiteral("btCancelar"), this, 120);
  btInserirFracionado =
      InsercaoBotao(QStringLiteral("Inserir Fracionado"), QStringLiteral("btInserirFracionado"), this, 120);
  botoes->addWidget(btConfirmar);
  botoes->addWidget(btCancelar);
  botoes->addWidget(btInserirFracionado);
  colLista->addLayout(botoes);
  raiz->addLayout(colLista, 1, 3);

  auto* obs = new QVBoxLayout;
  obs->setSpacing(2);
  auto* linhaObs = new QHBoxLayout;
  linhaObs->addWidget(new QLabel(QStringLiteral("ADICIONAR OBSERVAÇÃO NO ITEM"), this));
  edObservacao = new QLineEdit(this);
  edObservacao->setObjectName(QStringLiteral("edObservacao"));
  edObservacao->setMinimumHeight(kInsercaoDedo);
  linhaObs->addWidget(edObservacao, 1);
  obs->addLayout(linhaObs);
  Teclado = new TTecladoTouch(this);
  Teclado->setObjectName(QStringLiteral("Teclado"));
  AjustaTecladoTouch(Teclado);
  // The window's own pad types digits into the observation: the keyboard's
  // row of digits would only take the height the order list needs.
  for (QChar d : QStringLiteral("1234567890"))
    if (QToolButton* b = Teclado->Tecla(QString(d))) b->hide();
  obs->addWidget(Teclado, 0, Qt::AlignLeft);
  raiz->addLayout(obs, 2, 2, 1, 2);
  raiz->setColumnStretch(3, 1);
  raiz->setRowStretch(1, 1);

  // Lets eventFilter select the quantity when the field gains the focus, so that the next digit
  // replaces it.
  edQuantidade->installEventFilter(this);
  connect(btBuscar, &QPushButton::clicked, this, Evento([this] { btBuscarClick(); }));
  connect(edCodigo, &QLineEdit::returnPressed, this, Evento([this] { btBuscarClick(); }));
  connect(btLimparCodigo, &QPushButton::clicked, this, Evento([this] { edCodigo->clear(); }));
  connect(btAdicionarProduto, &QPushButton::clicked, this, Evento([this] { btAdicionarProdutoClick(); }));
  connect(btInserirFracionado, &QPushButton::clicked, this, Evento([this] { btInserirFracionadoClick(); }));
  connect(btConfirmar, &QPushButton::clicked, this, Evento([this] { btConfirmarClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
  // Wraps a quantity action with its guard and redraw. Without a product, or with a quantity that
  // is locked or came from the scale, the tap does nothing.
  const auto quantidade = [this](auto f) {
    return Evento([this, f] {
      if (!Regras.Produto || !Regras.QuantidadeHabilitada()) return;
      f();
      AtualizaTela();
    });
  };
  connect(btMais, &QPushButton::clicked, this, quantidade([this] { Regras.Mais(); }));
  connect(btMenos, &QPushButton::clicked, this, quantidade([this] { Regras.Menos(); }));
  connect(btMeio, &QPushButton::clicked, this, quantidade([this] { Regras.DefineQuantidade(0.5); }));
  // The third is passed in full double precision, not as a two-decimal 0.33.
  connect(btTerco, &QPushButton::clicked, this, quantidade([this] { Regras.DefineQuantidade(1.0 / 3.0); }));
  connect(btQuarto, &QPushButton::clicked, this, quantidade([this] { Regras.DefineQuantidade(0.25); }));
  // textEdited fires for the user's typing but not for setText. With textChanged, the formatted
  // text written by AtualizaTela would come back as a quantity and could replace an exact third by
  // its rounded display. Text that is not a number leaves the quantity as it was.
  connect(edQuantidade, &QLineEdit::textEdited, this, Evento([this](const QString& t) {
            if (const auto n = FormatoBR().LeNumero(t)) Regras.DefineQuantidade(*n);
          }));
  // Here textChanged is needed: digits inserted by the pad and the clear() after an added line are
  // program changes, and they must reach Regras.observacao too.
  connect(edObservacao, &QLineEdit::textChanged, this,
          Evento([this](const QString& t) { Regras.observacao = t; }));
  // Comes last because it touches widgets from all the columns, whose pointers have no value until
  // they are created above.
  AtualizaTela();
}

TfrmVendaTouchInsercao::~TfrmVendaTouchInsercao() = default;

bool TfrmVendaTouchInsercao::eventFilter(QObject* o, QEvent* e) {
  // The event is passed on to the base class in any case, so the field still handles its focus
  // normally.
  if (o == edQuantidade && e->type() == QEvent::FocusIn) edQuantidade->selectAll();
  return QDialog::eventFilter(o, e);
}

void TfrmVendaTouchInsercao::CategoriaClick(int indice) {
  // A tile index past the end of the list is ignored rather than used to read the vector.
  if (indice < 0 || indice >= int(Regras.qrCategoria.size())) return;
  edCodigo->clear();
  Regras.SelecionaCategoria(Regras.qrCategoria[std::size_t(indice)].id_categoria);
  AtualizaTela();
}

void TfrmVendaTouchInsercao::ProdutoClick(int indice) {
  Regras.SelecionaProduto(indice);
  // The selection can stop halfway, for instance when no size is chosen or the price is refused.
  // With no product left, the waiter is sent back to the code field.
  if (!Regras.Produto) {
    edCodigo->clear();
    edCodigo->setFocus();
  } else if (Regras.QuantidadeHabilitada()) {
    edQuantidade->setFocus();
  }
  AtualizaTela();
  // Setting the focus on a field that already has it raises no FocusIn, and a setText in
  // AtualizaTela drops the selection. Selecting again here makes the pad's 3 replace a shown 1
  // instead of giving 13.
  if (Regras.Produto && Regras.QuantidadeHabilitada()) edQuantidade->selectAll();
}

void TfrmVendaTouchInsercao::OpcionalClick(int indice) {
  // The tiles show the extras of the type filter; map back to the list.
  int visto = -1;
  for (std::size_t i = 0; i < Regras.cdsOpcional.size(); ++i) {
    // This filter must stay the same as the one in AtualizaTela, or a tap would toggle another
    // extra. With types 0, 1, 1 and filter 1, tile 1 skips the first entry and toggles list index
    // 2.
    if (Regras.filtro_tipo >= 0 && Regras.cdsOpcional[i].tipo != Regras.filtro_tipo) continue;
    if (++visto == indice) {
      Regras.ToggleOpcional(int(i));
      break;
    }
  }
  AtualizaTela();
}

void TfrmVendaTouchInsercao::btBuscarClick() {
  // Buscar returns true both for a product merely shown and for one added at once, so the growth
  // of the order list tells the two apart. After an addition the code and observation are emptied
  // for the next item; otherwise the focus goes to the quantity, if it may be typed.
  const int antes = int(Regras.cdsItensInseridos.size());
  if (!Regras.Buscar(edCodigo->text())) edCodigo->setFocus();
  if (int(Regras.cdsItensInseridos.size()) != antes) {
    edCodigo->clear();
    edObservacao->clear();
  } else if (Regras.Produto && Regras.QuantidadeHabilitada()) {
    edQuantidade->setFocus();
  }
  AtualizaTela();
}

void TfrmVendaTouchInsercao::btAdicionarProdutoClick() {
  // The fields are emptied only when a line was appended. On a refusal the typed observation
  // stays, so the waiter can correct the order and try again.
  if (Regras.AdicionarProduto()) {
    edObservacao->clear();
    edCodigo->clear();
    edCodigo->setFocus();
  } else if (!Regras.Produto) {
    edCodigo->setFocus();
  }
  AtualizaTela();
}

void TfrmVendaTouchInsercao::btInserirFracionadoClick() {
  TfrmVendaItemFracionadoTouch dlg(this, Regras.bFracionadoMaiorValor, Regras.bEexige70pcFracionadoCatDiff,
                                   Regras.tipo_venda);
  // Set before the dialog runs, so that the composer asks sizes and prices through the same
  // pickers as this window.
  dlg.Regras.Seletores = Regras.Seletores;
  ExecutaModal(dlg);
  // The composition is read while dlg still exists, since it is a local object. Any other Tag
  // leaves the order unchanged.
  if (dlg.Tag == 1) Regras.InsereFracionado(dlg.Regras.Composicao, dlg.Regras.cdsOpcional);
  AtualizaTela();
}

void TfrmVendaTouchInsercao::btConfirmarClick() {
  // A refused confirmation leaves the dialog open with the order intact.
  if (!Regras.Confirma()) return;
  Tag = 1;
  id_garcom = Regras.id_garcom;
  accept();
}

void TfrmVendaTouchInsercao::btCancelarClick() {
  // Cancelling does not empty the lists in Regras, so the caller must check Tag or the dialog
  // result before using them. Closing by Esc skips this method but also leaves Tag at its initial
  // 0.
  Tag = 0;
  reject();
}

void TfrmVendaTouchInsercao::RemoveClick(int linha) {
  // linha is an index into cdsItensInseridos, not a table row. The result is not needed: the
  // redraw is right whether the waiter agreed or not, and also when a whole composition went.
  Regras.RemoveLinha(linha);
  AtualizaTela();
}

void TfrmVendaTouchInsercao::NumeroClick(const QString& tecla) {
  QWidget* foco = focusWidget();
  if (foco == edQuantidade) {
    if (!Regras.Produto || !Regras.QuantidadeHabilitada()) return;
    // Selected text is replaced whole, as in normal typing; otherwise the key is added at the end.
    // A second comma is ignored, and a comma on an empty field becomes "0,".
    QString t = edQuantidade->hasSelectedText() ? QString() : edQuantidade->text();
    if (tecla == QLatin1String(",") && t.contains(QLatin1Char(','))) return;
    t += tecla == QLatin1String(",") && t.isEmpty() ? QStringLiteral("0,") : tecla;
    edQuantidade->setText(t);
    // setText does not emit textEdited, so the quantity is passed on here. A trailing comma is
    // completed for reading: "1," is read as "1,0" while the field still shows "1,".
    if (const auto n = FormatoBR().LeNumero(t.endsWith(QLatin1Char(',')) ? t + QLatin1Char('0') : t))
      Regras.DefineQuantidade(*n);
    AtualizaTela();
    // AtualizaTela reformats the quantity when the field lacks active focus, which can happen
    // while focusWidget() still names it. Writing the typed text back keeps an unfinished "1," for
    // the next digit.
    edQuantidade->setText(t);
    return;
  }
  // The code field is the target unless the observation has the focus. insert() works at the
  // cursor and replaces a selection.
  QLineEdit* alvo = foco == edObservacao ? edObservacao : edCodigo;
  alvo->insert(tecla);
}

// Reads Regras and changes nothing in it, so it can be called after any action, including one that
// was refused.
void TfrmVendaTouchInsercao::AtualizaTela() {
  const auto& cats = Regras.qrCategoria;
  for (int i = 0; i < int(btCategorias.size()); ++i) {
    const int k = pagina_categoria_ + i;
    QPushButton* b = btCategorias[std::size_t(i)];
    b->setVisible(k < int(cats.size()));
    if (k < int(cats.size())) {
      b->setText(cats[std::size_t(k)].descricao);
      InsercaoIcone(b, cats[std::size_t(k)].b_exibir_icone, cats[std::size_t(k)].arquivo_img);
    }
  }
  btCategoriaAnterior->setEnabled(pagina_categoria_ > 0);
  btCategoriaProxima->setEnabled(pagina_categoria_ + kInsercaoCategorias < int(cats.size()));
  lbProdutos->setText(Regras.qrBuscaItem.empty()
                          ? QStringLiteral("PRODUTOS LOCALIZADOS")
                          : QStringLiteral("PRODUTOS LOCALIZADOS (%1)").arg(Regras.qrBuscaItem.size()));
  for (std::size_t i = 0; i < btProdutos.size(); ++i) {
    QPushButton* b = btProdutos[i];
    b->setVisible(i < Regras.qrBuscaItem.size());
    if (i < Regras.qrBuscaItem.size()) {
      const TProdutoTouch& p = Regras.qrBuscaItem[i];
      b->setText(p.descricao_old);
      InsercaoIcone(b, true, p.arquivo_img);
      // Compared by id_material because Produto is a separate object, not a reference into the
      // list. The optional is tested first, since it may be empty.
      InsercaoNegrito(b, Regras.Produto && Regras.Produto->id_material == p.id_material);
    }
  }
  std::size_t k = 0;
  for (const auto& o : Regras.cdsOpcional) {
    if (Regras.filtro_tipo >= 0 && o.tipo != Regras.filtro_tipo) continue;
    if (k >= btOpcionais.size()) break;
    btOpcionais[k]->setText(o.descricao_valor());
    // setChecked does not emit clicked, so redrawing the marks does not call OpcionalClick again.
    btOpcionais[k]->setChecked(o.flag_selecionado);
    btOpcionais[k]->setVisible(true);
    ++k;
  }
  // k goes on from the last tile filled: with three matching extras, tiles 0 to 2 are shown and 3
  // to 11 hidden.
  for (; k < btOpcionais.size(); ++k) btOpcionais[k]->setVisible(false);
  edQuantidade->setEnabled(Regras.QuantidadeHabilitada());
  // While the field has the focus its text is left alone, so that a number being typed is not
  // reformatted under the cursor.
  if (!edQuantidade->hasFocus()) edQuantidade->setText(FormatoBR().FormataQuantidade(Regras.quantidade));
  if (Regras.Produto) {
    const auto& p = *Regras.Produto;
    // One arg() call with all the texts replaces the markers in a single pass. In chained calls, a
    // product name containing "%3" would be taken for a marker.
    lbProduto->setText(QStringLiteral("%1 (%2)\nQtde.: %3  Valor unit.: %4\nAcréscimo: %5  Total item: %6")
                           .arg(p.descricao, p.cod_ref, FormatoBR().FormataQuantidade(Regras.quantidade),
                                FormatoBR().FormataValor(p.valor_unit), FormatoBR().FormataValor(Regras.valor_acrescimo()),
                                FormatoBR().FormataValor(Regras.valor_total())));
  } else {
    lbProduto->clear();
  }
  // The order list: each line, then its extras.
  grItens->setRowCount(0);
  for (std::size_t i = 0; i < Regras.cdsItensInseridos.size(); ++i) {
    const auto& l = Regras.cdsItensInseridos[i];
    const int r = grItens->rowCount();
    grItens->insertRow(r);
    grItens->setItem(r, 0, new QTableWidgetItem(l.descricao));
    grItens->setItem(r, 1, new QTableWidgetItem(FormatoBR().FormataValor(l.valor_unitario)));
    grItens->setItem(r, 2, new QTableWidgetItem(FormatoBR().FormataQuantidade(l.quantidade)));
    grItens->setItem(r, 3, new QTableWidgetItem(FormatoBR().FormataValor(l.valor_acrescimo)));
    grItens->setItem(r, 4, new QTableWidgetItem(FormatoBR().FormataValor(l.valor_total)));
    auto* del = InsercaoBotao(QStringLiteral("X"), QStringLiteral("btRemove%1").arg(i), grItens);
    // The button carries the list index because rows and lines differ: if the first line has two
    // extras it fills rows 0 to 2, and the second line stands in row 3 with index 1. A removal
    // shifts the indices, so the redraw that follows must rebuild the buttons.
    connect(del, &QPushButton::clicked, this, Evento([this, i] { RemoveClick(int(i)); }));
    grItens->setCellWidget(r, 5, del);
    for (const auto& o : Regras.cdsOpcionaisInseridos) {
      // Extras belong to a line through its item number, not through their position in the list.
      if (o.item != l.item) continue;
      const int e = grItens->rowCount();
      grItens->insertRow(e);
      grItens->setItem(e, 0, new QTableWidgetItem(QStringLiteral("   Opcional: ") + o.descricao));
    }
  }
  grItens->setColumnWidth(5, kInsercaoDedo + 4);
  lbTotalPedido->setText(QStringLiteral("TOTAL PARCIAL DESTE PEDIDO: ") +
                         FormatoBR().FormataValor(Regras.valor_total_itens()));
}
