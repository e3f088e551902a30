/*
 * Runs the counter sale by touch: category tiles load products, a product tile or a typed code
 * makes a product pending, and InsereItem turns it into a line. The sale, the product list, the
 * pending product, its note and its options live in Regras, and MostraVenda repaints from there.
 * Tiles are matched to the rules' lists by index, so TilesProdutos has to be rebuilt when
 * Regras->Produtos changes. On-screen keys act on the field that has the focus, which is why the
 * buttons and tiles refuse it. The station's configuration decides which keyboards and panels
 * appear.
 */
#include "uVendaBalcaoTouch.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Mensagens.h"
#include "uCaminhos.h"
#include "uDialogosVendaTouch.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uTecladoTouch.h"

namespace {

// A button that took the focus would fire edCodigo's FocusOut lookup and leave the keypad without
// its target field. Auto-default is off so that Enter does not click it.
QPushButton* TouchBalcaoBotao(QWidget* pai, const char* nome, const QString& texto, int altura = 44) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(QString::fromLatin1(nome));
  b->setAutoDefault(false);
  b->setFocusPolicy(Qt::NoFocus);
  b->setMinimumHeight(altura);
  return b;
}

// Without focus, the key leaves focusWidget() pointing at the field being filled, which the
// numeric keys and LIMPAR depend on.
QToolButton* TouchBalcaoTecla(QWidget* pai, const QString& nome, const QString& texto) {
  auto* b = new QToolButton(pai);
  b->setObjectName(nome);
  b->setText(texto);
  b->setFocusPolicy(Qt::NoFocus);
  b->setMinimumSize(52, 42);
  b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  return b;
}

// Called over whole rows of tiles on a repaint, so a tile that already has the right weight is
// left alone and its font is not set again.
void TouchBalcaoNegrito(QToolButton* b, bool negrito) {
  QFont f = b->font();
  if (f.bold() == negrito) return;
  f.setBold(negrito);
  b->setFont(f);
}

// Index of the column with the cancel mark, the last of the six set on gdItens; the click handler
// compares against it.
constexpr int kTouchColunaCancela = 5;

}  // namespace

// The rules come first because their Config, read below, shapes the layout. Panels are shown or
// hidden once, while the window is being built.
TfrmVendaBalcaoTouch::TfrmVendaBalcaoTouch(QWidget* sender, TServicosMenu& servicos)
    : QDialog(sender), Regras(std::make_unique<TRegrasVendaBalcaoTouch>(servicos.Conexao, servicos)) {
  setObjectName(QStringLiteral("frmVendaBalcaoTouch"));
  setWindowTitle(QStringLiteral("Venda Balcão Touch"));
  setWindowState(Qt::WindowMaximized);
  resize(1024, 768);
  Regras->Dono = this;
  // Lets the rules ask for a weight typed by hand. quantidade is written only when the dialog ends
  // with Tag 1; otherwise the caller gets false and its value is unchanged. Capturing this is
  // sound because the dialog owns Regras and destroys it with itself.
  Regras->PesoManual = [this](int id_material, double& quantidade) {
    TfrmVendabalcaotouchbalanca d(this, id_material);
    ExecutaModal(d);
    if (d.Tag != 1) return false;
    quantidade = d.quantidade;
    return true;
  };
  const TConfigVendaBalcao& c = Regras->Config;
  QFont grande = font();
  grande.setPointSize(13);
  grande.setBold(true);

  // ---- code panel and the screen's actions
  pnCodigo = new QFrame(this);
  pnCodigo->setObjectName(QStringLiteral("pnCodigo"));
  edCodigo = new QLineEdit(pnCodigo);
  edCodigo->setObjectName(QStringLiteral("edCodigo"));
  edCodigo->setMinimumHeight(36);
  edCodigo->installEventFilter(this);
  auto* hc = new QHBoxLayout(pnCodigo);
  hc->setContentsMargins(0, 0, 0, 0);
  hc->addWidget(new QLabel(QStringLiteral("Código:"), pnCodigo));
  hc->addWidget(edCodigo, 1);
  // With the panel hidden, edCodigo still exists but cannot be used, so showEvent and Foca test
  // its visibility first.
  pnCodigo->setVisible(c.bExibeCodProduto);

  btFecharVenda = TouchBalcaoBotao(this, "btFecharVenda", QStringLiteral("Fechar Venda [F6]"));
  btCancelarVenda = TouchBalcaoBotao(this, "btCancelarVenda", QStringLiteral("Cancelar Venda [F8]"));
  btSalvarVenda = TouchBalcaoBotao(this, "btSalvarVenda", QStringLiteral("Salvar venda"));
  btInserirCliente = TouchBalcaoBotao(this, "btInserirCliente", QStringLiteral("Inserir Cliente [F2]"));
  btBuscarVenda = TouchBalcaoBotao(this, "btBuscarVenda", QStringLiteral("Buscar Venda"));
  btSair = TouchBalcaoBotao(this, "btSair", QStringLiteral("Sair"));
  // The shortcut belongs to the button, so when MostraVenda disables the button its key stops
  // working as well.
  auto liga = [this](QPushButton* b, const QKeySequence& tecla, std::function<void()> f) {
    connect(b, &QPushButton::clicked, this, Evento([this, f] { Executa(f); }));
    if (!tecla.isEmpty()) b->setShortcut(tecla);
  };
  liga(btFecharVenda, Qt::Key_F6, [this] { Regras->FecharVendaTouch(); });
  liga(btCancelarVenda, Qt::Key_F8, [this] { Regras->CancelarVenda(); });
  liga(btSalvarVenda, {}, [this] { Regras->SalvarVenda(); });
  liga(btInserirCliente, Qt::Key_F2, [this] { Regras->Cliente(); });
  liga(btBuscarVenda, {}, [this] { Regras->BuscarVenda(); });
  // Connected without Executa: closeEvent already repaints through Sai, and nothing is left to do
  // after the window closes.
  connect(btSair, &QPushButton::clicked, this, [this] { close(); });
  // These commands have no button, so the key is their way in; addAction attaches them to the
  // window so that Qt listens for it.
  auto acao = [this](const char* nome, const QKeySequence& tecla, std::function<void()> f) {
    auto* a = new QAction(this);
    a->setObjectName(QString::fromLatin1(nome));
    a->setShortcut(tecla);
    addAction(a);
    connect(a, &QAction::triggered, this, Evento([this, f] { Executa(f); }));
    return a;
  };
  acOpcionaisItens = acao("acOpcionaisItens", QKeySequence(Qt::CTRL | Qt::Key_O), [this] { Regras->AcaoItens(4); });
  acAbreGaveta = acao("acAbreGaveta", QKeySequence(Qt::CTRL | Qt::Key_G), [this] { Regras->AbreGaveta(); });
  // Ctrl+S differs between the two counter screens: here it calls EmiteCFeUltimaVenda, in the
  // keyboard screen it opens the note of a line.
  acFiscal = acao("acFiscal", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { Regras->EmiteCFeUltimaVenda(); });

  auto* topo = new QHBoxLayout;
  topo->addWidget(pnCodigo, 1);
  for (QPushButton* b : {btFecharVenda, btCancelarVenda, btSalvarVenda, btInserirCliente, btBuscarVenda, btSair})
    topo->addWidget(b);

  // ---- category tiles
  sbCategorias = new QScrollArea(this);
  sbCategorias->setObjectName(QStringLiteral("sbCategorias"));
  sbCategorias->setWidgetResizable(true);
  sbCategorias->setFrameShape(QFrame::NoFrame);
  // With the code panel hidden, the category strip takes over its height: 100 + 36 - 5 gives 131
  // pixels instead of 100.
  sbCategorias->setFixedHeight(c.bExibeCodProduto ? 100 : 100 + 36 - 5);
  btCategoriaAnterior = TouchBalcaoBotao(this, "btCategoriaAnterior", QStringLiteral("◄"));
  btCategoriaProxima = TouchBalcaoBotao(this, "btCategoriaProxima", QStringLiteral("►"));
  connect(btCategoriaAnterior, &QPushButton::clicked, this, [this] { MoveCategorias(-1); });
  connect(btCategoriaProxima, &QPushButton::clicked, this, [this] { MoveCategorias(1); });
  auto* categorias = new QHBoxLayout;
  categorias->addWidget(btCategoriaAnterior);
  categorias->addWidget(sbCategorias, 1);
  categorias->addWidget(btCategoriaProxima);

  // ---- product tiles
  sbProdutos = new QScrollArea(this);
  sbProdutos->setObjectName(QStringLiteral("sbProdutos"));
  sbProdutos->setWidgetResizable(true);
  sbProdutos->setFrameShape(QFrame::NoFrame);
  // Paging is done by the arrow buttons; ensureWidgetVisible still scrolls the area with its bar
  // hidden.
  sbProdutos->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // An empty widget holds the place until MostraProdutos sets the first real one; setWidget
  // deletes the one it replaces.
  sbProdutos->setWidget(new QWidget);
  btProdutoAnterior = TouchBalcaoBotao(this, "btProdutoAnterior", QStringLiteral("◄"));
  btProdutoProximo = TouchBalcaoBotao(this, "btProdutoProximo", QStringLiteral("►"));
  connect(btProdutoAnterior, &QPushButton::clicked, this, [this] { MoveProdutos(-1); });
  connect(btProdutoProximo, &QPushButton::clicked, this, [this] { MoveProdutos(1); });
  lbProdutosLocalizados = new QLabel(this);
  lbProdutosLocalizados->setObjectName(QStringLiteral("lbProdutosLocalizados"));
  auto* paginasProdutos = new QVBoxLayout;
  paginasProdutos->addWidget(btProdutoAnterior);
  paginasProdutos->addStretch();
  paginasProdutos->addWidget(btProdutoProximo);
  auto* produtos = new QHBoxLayout;
  produtos->addWidget(sbProdutos, 1);
  produtos->addLayout(paginasProdutos);
  auto* esquerda = new QVBoxLayout;
  esquerda->addLayout(produtos, 1);
  esquerda->addWidget(lbProdutosLocalizados);

  // ---- pending line and the sale's lines
  lbProduto = new QLabel(this);
  lbProduto->setObjectName(QStringLiteral("lbProduto"));
  lbProduto->setFont(grande);
  auto campo = [this](const char* nome) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(nome));
    e->setAlignment(Qt::AlignRight);
    e->setMinimumHeight(36);
    // Needed for two things in eventFilter: Enter, and selecting the whole text at a touch.
    e->installEventFilter(this);
    return e;
  };
  edQuantidade = campo("edQuantidade");
  edValorUnitario = campo("edValorUnitario");
  lbValorTotalItem = new QLabel(this);
  lbValorTotalItem->setObjectName(QStringLiteral("lbValorTotalItem"));
  lbValorTotalItem->setFont(grande);
  btInserir = TouchBalcaoBotao(this, "btInserir", QStringLiteral("Gravar Produto"));
  btInserir->setToolTip(QStringLiteral("Inserir item"));
  // Not wrapped in Executa, since InsereItem repaints and places the cursor by itself.
  connect(btInserir, &QPushButton::clicked, this, Evento([this] { InsereItem(); }));
  btObservacao = TouchBalcaoBotao(this, "btObservacao", QStringLiteral("Observação"));
  btOpcionais = TouchBalcaoBotao(this, "btOpcionais", QStringLiteral("Opcionais"));
  connect(btObservacao, &QPushButton::clicked, this, Evento([this] { Observacao(); }));
  connect(btOpcionais, &QPushButton::clicked, this, Evento([this] { Opcionais(); }));
  lbObservacao = new QLabel(this);
  lbObservacao->setObjectName(QStringLiteral("lbObservacao"));
  lbObservacao->setWordWrap(true);
  gdItens = new QTreeWidget(this);
  gdItens->setObjectName(QStringLiteral("gdItens"));
  gdItens->setColumnCount(6);
  gdItens->setHeaderLabels({QStringLiteral("Item"), QStringLiteral("Produto"), QStringLiteral("Qtde."),
                            QStringLiteral("Valor Unit."), QStringLiteral("Valor Total"), QString()});
  gdItens->header()->setSectionResizeMode(1, QHeaderView::Stretch);
  gdItens->header()->setStretchLastSection(false);
  gdItens->setColumnWidth(kTouchColunaCancela, 44);
  gdItens->setRootIsDecorated(false);
  gdItens->setFocusPolicy(Qt::NoFocus);
  // A touch on the mark cancels that line. Detail rows have a parent and are skipped: they carry
  // no nro_item, and reading it from them would give 0.
  connect(gdItens, &QTreeWidget::itemClicked, this, Evento([this](QTreeWidgetItem* item, int coluna) {
            if (coluna == kTouchColunaCancela && item && !item->parent())
              CancelaLinha(item->data(0, Qt::UserRole).toInt());
          }));
  lbPainelSenha = new QLabel(this);
  lbPainelSenha->setObjectName(QStringLiteral("lbPainelSenha"));
  lbPainelSenha->setFont(grande);
  lbTotalVenda = new QLabel(this);
  lbTotalVenda->setObjectName(QStringLiteral("lbTotalVenda"));
  QFont total = grande;
  total.setPointSize(20);
  lbTotalVenda->setFont(total);
  lbCliente = new QLabel(this);
  lbCliente->setObjectName(QStringLiteral("lbCliente"));

  auto* linha = new QGridLayout;
  linha->addWidget(new QLabel(QStringLiteral("Qtde."), this), 0, 0);
  linha->addWidget(new QLabel(QStringLiteral("Preço"), this), 0, 1);
  linha->addWidget(new QLabel(QStringLiteral("Total"), this), 0, 2);
  linha->addWidget(edQuantidade, 1, 0);
  linha->addWidget(edValorUnitario, 1, 1);
  linha->addWidget(lbValorTotalItem, 1, 2);
  linha->addWidget(btInserir, 1, 3);
  auto* extras = new QHBoxLayout;
  extras->addWidget(btObservacao);
  extras->addWidget(btOpcionais);
  extras->addWidget(lbObservacao, 1);
  auto* totais = new QHBoxLayout;
  totais->addWidget(lbPainelSenha);
  totais->addWidget(lbCliente, 1);
  totais->addWidget(lbTotalVenda);
  auto* direita = new QVBoxLayout;
  direita->addWidget(lbProduto);
  direita->addLayout(linha);
  direita->addLayout(extras);
  direita->addWidget(gdItens, 1);
  direita->addLayout(totais);
  auto* meio = new QHBoxLayout;
  meio->addLayout(esquerda, 5);
  meio->addLayout(direita, 6);

  // ---- keyboards
  pnTeclado = new QWidget(this);
  pnTeclado->setObjectName(QStringLiteral("pnTeclado"));
  kbTeclado = new TTecladoTouch(pnTeclado);
  auto* teclasExtras = new QVBoxLayout;
  QToolButton* pv = TouchBalcaoTecla(pnTeclado, QStringLiteral("tecla_;"), QStringLiteral(";"));
  // The extra key types through kbTeclado, like the letters beside it.
  connect(pv, &QToolButton::clicked, this, [this] { kbTeclado->Digita(QStringLiteral(";")); });
  btLimparTeclado = TouchBalcaoTecla(pnTeclado, QStringLiteral("btLimparTeclado"), QStringLiteral("LIMPAR"));
  connect(btLimparTeclado, &QToolButton::clicked, this, Evento([this] { Limpa(); }));
  QToolButton* enter = TouchBalcaoTecla(pnTeclado, QStringLiteral("tecla_Enter"), QStringLiteral("Enter"));
  connect(enter, &QToolButton::clicked, this, [this] { EnviaTeclaTouch(this, Qt::Key_Return); });
  teclasExtras->addWidget(pv);
  teclasExtras->addWidget(btLimparTeclado);
  teclasExtras->addWidget(enter);
  auto* ht = new QHBoxLayout(pnTeclado);
  ht->setContentsMargins(0, 0, 0, 0);
  ht->addWidget(kbTeclado);
  ht->addLayout(teclasExtras);
  // Hides the letter keyboard and the summary label together. The note and options buttons stay,
  // and what they set is still kept in Regras.
  pnTeclado->setVisible(!c.bOcultaObsTeclado);
  lbObservacao->setVisible(!c.bOcultaObsTeclado);

  pnTecladoNumerico = new QWidget(this);
  pnTecladoNumerico->setObjectName(QStringLiteral("pnTecladoNumerico"));
  auto* gn = new QGridLayout(pnTecladoNumerico);
  gn->setContentsMargins(0, 0, 0, 0);
  const char* const numeros[] = {"7", "8", "9", "4", "5", "6", "1", "2", "3", ",", "0"};
  for (int i = 0; i < 11; ++i) {
    const QString t = QString::fromLatin1(numeros[i]);
    QToolButton* b = TouchBalcaoTecla(pnTecladoNumerico, QStringLiteral("num_") + t, t);
    // Three keys to a row: the comma, at index 9, lands in row 3, column 0, and the zero in column
    // 1, which leaves column 2 for LIMPAR.
    gn->addWidget(b, i / 3, i % 3);
    connect(b, &QToolButton::clicked, this, Evento([this, t] { PressionaTeclaQuantidadeValor(t); }));
  }
  btLimparNumerico = TouchBalcaoTecla(pnTecladoNumerico, QStringLiteral("btLimparNumerico"), QStringLiteral("LIMPAR"));
  connect(btLimparNumerico, &QToolButton::clicked, this, Evento([this] { Limpa(); }));
  gn->addWidget(btLimparNumerico, 3, 2);
  pnTecladoNumerico->setMaximumWidth(300);
  auto* baixo = new QHBoxLayout;
  baixo->addWidget(pnTeclado);
  baixo->addStretch();
  if (c.bOcultaObsTeclado) {
    // Without the letter keyboard the tiles and the line list take the height,
    // and the keypad goes under the sale's total.
    pnTecladoNumerico->setMaximumHeight(220);
    direita->addWidget(pnTecladoNumerico, 0, Qt::AlignRight);
  } else {
    baixo->addWidget(pnTecladoNumerico, 1);
  }

  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(6, 6, 6, 6);
  v->setSpacing(4);
  v->addLayout(topo);
  v->addLayout(categorias);
  v->addLayout(meio, 1);
  v->addLayout(baixo);

  // Fires for typed text, not for setText, so the keypad and Limpa have to update the product and
  // the total on their own. The total comes from the rules, not from a multiplication done here.
  // Text that gives no number counts as 0.
  connect(edQuantidade, &QLineEdit::textEdited, this, Evento([this](const QString& t) {
            if (!Regras->Produto) return;
            Regras->Produto->quantidade = FormatoBR().LeNumero(t).value_or(0);
            lbValorTotalItem->setText(FormatoBR().FormataValor(Regras->TotalLinhaPendente()));
          }));
  connect(edValorUnitario, &QLineEdit::textEdited, this, Evento([this](const QString& t) {
            if (!Regras->Produto) return;
            Regras->Produto->valor_unit = FormatoBR().LeNumero(t).value_or(0);
            lbValorTotalItem->setText(FormatoBR().FormataValor(Regras->TotalLinhaPendente()));
          }));
  // Categories are built once, here; the product tiles follow the rules' list later.
  MontaCategorias();
  RegistraJanela(this);
  // Last, because it writes to the widgets above. It also builds the first product tiles if the
  // rules already hold products, since the counts then differ.
  MostraVenda();
}

TfrmVendaBalcaoTouch::~TfrmVendaBalcaoTouch() = default;

// How many tiles an arrow moves, for categories and products alike: 12 when the letter keyboard is
// hidden, 9 when it is shown.
int TfrmVendaBalcaoTouch::PassoPaginacao() const { return Regras->Config.bOcultaObsTeclado ? 12 : 9; }

void TfrmVendaBalcaoTouch::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (frmMenu) {
    if (!frmMenu->cabecalho.isEmpty()) setWindowTitle(frmMenu->cabecalho);
    // When the main window's title matches a known brand, its texts go into SessaoAtual, which
    // outlives this window. A brand caption replaces the title set just before.
    if (const auto m = TextosMarcaTouch(frmMenu->windowTitle())) {
      SessaoAtual.sInfoDevSistema1 = m->info1;
      SessaoAtual.sInfoDevSistema2 = m->info2;
      SessaoAtual.sSiteDevSistema = m->site;
      if (!m->caption.isEmpty()) setWindowTitle(m->caption);
    }
  }
  // A hidden code panel leaves no field to start in.
  if (edCodigo->isVisible()) edCodigo->setFocus();
}

// Lays the categories out in 4 columns without the letter keyboard and 10 with it, so with 10 the
// tile at index 13 goes to row 1, column 3. The first one is marked as current.
void TfrmVendaBalcaoTouch::MontaCategorias() {
  auto* area = new QWidget;
  auto* g = new QGridLayout(area);
  g->setContentsMargins(0, 0, 0, 0);
  g->setSpacing(3);
  const int colunas = Regras->Config.bOcultaObsTeclado ? 4 : 10;
  TilesCategorias.clear();
  for (size_t i = 0; i < Regras->Categorias.size(); ++i) {
    const TCategoriaTouch& cat = Regras->Categorias[i];
    auto* b = new QToolButton(area);
    b->setObjectName(QStringLiteral("categoria%1").arg(cat.id_categoria));
    b->setText(cat.descricao);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumHeight(44);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const QString img = CaminhoPrograma(cat.arquivo_img);
    // The icon needs the category's flag, a file name and an existing file; otherwise the tile
    // shows text alone.
    if (cat.b_exibir_icone && !cat.arquivo_img.isEmpty() && QFile::exists(img)) {
      b->setIcon(QIcon(QPixmap(img)));
      b->setIconSize(QSize(32, 32));
    }
    // Captures the index, not the category, and TocaCategoria checks its range before using it.
    connect(b, &QToolButton::clicked, this, Evento([this, i] { TocaCategoria(int(i)); }));
    g->addWidget(b, int(i) / colunas, int(i) % colunas);
    TilesCategorias.push_back(b);
  }
  sbCategorias->setWidget(area);
  // -1 stands for no categories, and MoveCategorias then scrolls to nothing.
  CategoriaAtual = TilesCategorias.empty() ? -1 : 0;
  for (size_t i = 0; i < TilesCategorias.size(); ++i) TouchBalcaoNegrito(TilesCategorias[i], int(i) == CategoriaAtual);
}

// Builds a fresh tile for each product the rules hold and swaps it in for the previous set.
// setWidget deletes the old area with its buttons, so TilesProdutos is emptied and refilled in the
// same pass.
void TfrmVendaBalcaoTouch::MostraProdutos() {
  auto* area = new QWidget;
  auto* g = new QGridLayout(area);
  g->setContentsMargins(0, 0, 0, 0);
  g->setSpacing(3);
  TilesProdutos.clear();
  // Shares the visible height among the rows, less 3 pixels for the spacing: a share of 60 gives
  // tiles of 57, while a share of 30 would give 27 and is raised to 34.
  const int altura = std::max(34, sbProdutos->viewport()->height() / kLinhasProdutos - 3);
  for (size_t i = 0; i < Regras->Produtos.size(); ++i) {
    const TProdutoBalcao& p = Regras->Produtos[i];
    auto* b = new QToolButton(area);
    b->setObjectName(QStringLiteral("produto%1").arg(p.id_material));
    b->setText(p.descricao + QStringLiteral("\n") + FormatoBR().FormataValor(p.valor_unit));
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedHeight(altura);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const QString img = CaminhoPrograma(p.arquivo_img);
    if (!p.arquivo_img.isEmpty() && QFile::exists(img)) {
      // 64 pixels wide, or as wide as the tile is high when that is less.
      const int lado = std::min(64, altura - 4);
      // A tile 57 pixels high gets an icon of 53 by 53; from 68 up the icon stays at 64.
      b->setIcon(QIcon(QPixmap(img)));
      b->setIconSize(QSize(lado, lado));
    } else {
      // Qt counts the icon size in a tool button's size hint even with no icon, so it is shrunk to
      // leave the width to the text.
      b->setIconSize(QSize(1, 1));
    }
    b->installEventFilter(this);
    // Marks the button as a product tile; eventFilter looks for this property to recognise a
    // double click on one.
    b->setProperty("indice", int(i));
    connect(b, &QToolButton::clicked, this, Evento([this, i] { TocaProduto(int(i)); }));
    g->addWidget(b, int(i) / kColunasProdutos, int(i) % kColunasProdutos);
    TilesProdutos.push_back(b);
  }
  // Stretches a row below the last tile, so a short list stays packed at the top. With 10 products
  // in 3 columns, for instance, the last tile is in row 3 and 10 / 3 + 1 gives row 4.
  g->setRowStretch(std::max(kLinhasProdutos, int(Regras->Produtos.size()) / kColunasProdutos + 1), 1);
  sbProdutos->setWidget(area);
  sbProdutos->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lbProdutosLocalizados->setText(QStringLiteral("Total de %1 produtos localizados").arg(Regras->Produtos.size()));
  for (size_t i = 0; i < TilesProdutos.size(); ++i)
    TouchBalcaoNegrito(TilesProdutos[i], int(i) == Regras->ProdutoAtual);
}

// Unlike its namesake in the keyboard screen, it does not move the cursor afterwards.
void TfrmVendaBalcaoTouch::Executa(const std::function<void()>& acao) {
  acao();
  MostraVenda();
}

// Repaints buttons, totals and lines, with or without a sale open. Closing, cancelling and the
// customer need a sale; the options action also needs its window to be registered.
void TfrmVendaBalcaoTouch::MostraVenda() {
  const auto& v = Regras->Venda;
  btFecharVenda->setEnabled(v.has_value());
  btCancelarVenda->setEnabled(v.has_value());
  btInserirCliente->setEnabled(v.has_value());
  acOpcionaisItens->setEnabled(v.has_value() && JanelaAcoesItensVenda() != nullptr);
  lbPainelSenha->setText(QStringLiteral("Painel de senha: ") + (v ? QString::number(v->nro_venda) : QString()));
  lbTotalVenda->setText(QStringLiteral("R$ ") + FormatoBR().FormataValor(v ? v->total_venda : 0));
  lbCliente->setText(v ? (v->nome_cliente.isEmpty() ? v->cpf_cliente : v->nome_cliente) : QString());
  gdItens->clear();
  for (const TLinhaVendaBalcao& l : Regras->Itens) {
    auto* item = new QTreeWidgetItem(gdItens);
    item->setText(0, QString::number(l.ordem));
    item->setText(1, l.descricao);
    item->setText(2, FormatoBR().FormataQuantidade(l.quantidade));
    item->setText(3, FormatoBR().FormataValor(l.valor_unit));
    item->setText(4, FormatoBR().FormataValor(l.valor_total));
    item->setText(kTouchColunaCancela, QStringLiteral("X"));
    item->setTextAlignment(kTouchColunaCancela, Qt::AlignCenter);
    // Read back when the cancel mark is touched; the visible ordem is for display.
    item->setData(0, Qt::UserRole, l.nro_item);
    for (int c = 2; c <= 4; ++c) item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    for (const TDetalheLinhaVenda& d : l.detalhes) {
      auto* filho = new QTreeWidgetItem(item);
      filho->setText(1, d.texto);
      if (d.tipo == 1) filho->setText(4, FormatoBR().FormataValor(d.valor));
    }
  }
  gdItens->expandAll();
  // Keeps the newest line in view as the list grows.
  if (gdItens->topLevelItemCount() > 0) gdItens->scrollToItem(gdItens->topLevelItem(gdItens->topLevelItemCount() - 1));
  // The tiles follow the rules' list (emptied after an insertion).
  if (int(TilesProdutos.size()) != int(Regras->Produtos.size())) MostraProdutos();
  else
    for (size_t i = 0; i < TilesProdutos.size(); ++i)
      TouchBalcaoNegrito(TilesProdutos[i], int(i) == Regras->ProdutoAtual);
  MostraProduto();
}

// Quantity and price can be edited only with a product pending and when the rules allow it.
void TfrmVendaBalcaoTouch::MostraProduto() {
  const auto& p = Regras->Produto;
  lbProduto->setText(p ? p->cod_ref + QStringLiteral(" - ") + p->descricao : QString());
  edQuantidade->setText(p ? FormatoBR().FormataNumero(p->quantidade, 3, false) : QString());
  edValorUnitario->setText(p ? FormatoBR().FormataNumero(p->valor_unit, 2, false) : QString());
  lbValorTotalItem->setText(p ? FormatoBR().FormataValor(Regras->TotalLinhaPendente()) : QString());
  edQuantidade->setEnabled(p && Regras->QuantidadeHabilitada);
  edValorUnitario->setEnabled(p && Regras->ValorUnitarioHabilitado);
  // Joins the note and the chosen options in one text: the note "sem gelo" with an option "Limão"
  // shows "Obs.: sem gelo; Limão".
  QStringList extras;
  if (!Regras->observacao_item.isEmpty()) extras << QStringLiteral("Obs.: ") + Regras->observacao_item;
  for (const TOpcionalVenda& o : Regras->cdsOpcionais) extras << o.descricao;
  lbObservacao->setText(extras.join(QStringLiteral("; ")));
}

// Places the cursor and selects the text. A price that cannot be edited gives way to the quantity
// if that can; other cases fall back to the code field, and if that is hidden the focus stays
// where it is. Observacao has no field here and is ignored, like Nenhum.
void TfrmVendaBalcaoTouch::Foca(TCampoBalcao campo) {
  QLineEdit* e = nullptr;
  switch (campo) {
    case TCampoBalcao::Codigo: e = edCodigo; break;
    case TCampoBalcao::Quantidade: e = edQuantidade; break;
    case TCampoBalcao::Preco: e = edValorUnitario; break;
    default: return;
  }
  // isVisibleTo asks whether the field would show once the window does, so the test also works
  // before the window is on screen.
  if (!e->isEnabled() || !e->isVisibleTo(this)) {
    if (e == edValorUnitario && edQuantidade->isEnabled()) e = edQuantidade;
    else if (edCodigo->isVisibleTo(this)) e = edCodigo;
    else return;
  }
  // setFocus can send FocusOut to edCodigo with its code still in it; the flag stops that from
  // starting a second lookup.
  processando_ = true;
  e->setFocus();
  e->selectAll();
  processando_ = false;
}

void TfrmVendaBalcaoTouch::TocaCategoria(int indice) {
  if (indice < 0 || indice >= int(Regras->Categorias.size())) return;
  CategoriaAtual = indice;
  for (size_t i = 0; i < TilesCategorias.size(); ++i) TouchBalcaoNegrito(TilesCategorias[i], int(i) == indice);
  Regras->CarregaCategoria(Regras->Categorias[size_t(indice)].id_categoria);
  // The tile took no focus, so text left here would be looked up at the next FocusOut.
  edCodigo->clear();
  // Called outright because MostraVenda rebuilds tiles just when the count differs: going from a
  // category of 8 products to another of 8 would keep the old tiles.
  MostraProdutos();
  MostraVenda();
}

// A tap makes the product pending. If the rules refuse it, or the call does not finish, pendente
// stays false and the cursor goes back to the code. direto sends it straight into the sale;
// otherwise the quantity is asked for.
void TfrmVendaBalcaoTouch::TocaProduto(int indice) {
  bool direto = false;
  bool pendente = false;
  ExecutaEvento([&] { pendente = Regras->TocaProduto(indice, direto); });
  if (!pendente) {
    edCodigo->clear();
    MostraVenda();
    Foca(TCampoBalcao::Codigo);
    return;
  }
  MostraVenda();
  if (direto) {
    InsereItem();
    return;
  }
  Foca(TCampoBalcao::Quantidade);
}

// The note and options already sit in Regras, so nothing is passed from the screen. After a
// refusal the code stays and the cursor goes to the field the rules named.
void TfrmVendaBalcaoTouch::InsereItem() {
  TCampoBalcao foco = TCampoBalcao::Nenhum;
  bool inserido = false;
  ExecutaEvento([&] { inserido = Regras->Insere(foco); });
  if (inserido) edCodigo->clear();
  MostraVenda();
  Foca(inserido ? TCampoBalcao::Codigo : foco);
}

// Reached by FocusOut and by Enter in the code field. The flag is up during the lookup because a
// window opened by the rules takes the focus from edCodigo and would call this again.
void TfrmVendaBalcaoTouch::edCodigoExit() {
  const QString texto = edCodigo->text().trimmed();
  if (texto.isEmpty() || processando_) return;
  processando_ = true;
  bool direto = false;
  bool achou = false;
  TCampoBalcao foco = TCampoBalcao::Nenhum;
  ExecutaEvento([&] { achou = Regras->ValidaInsercaoProduto(texto, direto, foco); });
  processando_ = false;
  // The lookup may change the product list without changing its length, which MostraVenda would
  // not notice, so the tiles are rebuilt whatever the result.
  MostraProdutos();
  MostraVenda();
  if (!achou) {
    edCodigo->clear();
    Foca(TCampoBalcao::Codigo);
    return;
  }
  if (direto) {
    InsereItem();
    return;
  }
  Foca(foco);
}

// Applies a keypad key to the quantity or the price, whichever has the focus. From elsewhere the
// key goes to the quantity with its text selected, so it replaces the old value; if the quantity
// is disabled the key is dropped.
void TfrmVendaBalcaoTouch::PressionaTeclaQuantidadeValor(const QString& tecla) {
  if (!Regras->Produto || tecla.isEmpty()) return;
  QLineEdit* alvo = qobject_cast<QLineEdit*>(focusWidget());
  if (alvo != edQuantidade && alvo != edValorUnitario) {
    if (!edQuantidade->isEnabled()) return;
    alvo = edQuantidade;
    alvo->setFocus();
    alvo->selectAll();
  }
  const bool selecao = alvo->hasSelectedText();
  const int inicio = selecao ? alvo->selectionStart() : alvo->cursorPosition();
  // Passes the selection as a start and a length, so a key can replace the selected part; with no
  // selection the length is 0 and the cursor position is used.
  const auto r = AplicaTeclaNumerica(alvo->text(), inicio, selecao ? int(alvo->selectedText().size()) : 0, tecla.at(0));
  if (!r) return;
  const std::optional<double> valor = FormatoBR().LeNumero(r->texto);
  // Nothing has been stored yet, so a key that leads to no valid number leaves both field and
  // product as they were.
  if (!valor) return;
  const bool quantidade = alvo == edQuantidade;
  if (quantidade) Regras->Produto->quantidade = *valor;
  else Regras->Produto->valor_unit = *valor;
  // setText does not raise textEdited, so the product above and the total below are updated by
  // hand.
  alvo->setText(FormatoBR().FormataNumero(*valor, quantidade ? 3 : 2, false));
  // The reformatted text can be shorter than the position computed before it, so the cursor is
  // held to its end.
  alvo->setCursorPosition(std::min(r->cursor, int(alvo->text().size())));
  lbValorTotalItem->setText(FormatoBR().FormataValor(Regras->TotalLinhaPendente()));
}

// Resets the focused field to its neutral value: 1 for the quantity, 0 for the price, empty for
// another line edit. Without a pending product the quantity and price are left alone. With nothing
// focused both casts give null and nothing happens.
void TfrmVendaBalcaoTouch::Limpa() {
  QWidget* w = focusWidget();
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    if (e == edQuantidade && Regras->Produto) {
      Regras->Produto->quantidade = 1;
      e->setText(FormatoBR().FormataNumero(1, 3, false));
    } else if (e == edValorUnitario && Regras->Produto) {
      Regras->Produto->valor_unit = 0;
      e->setText(FormatoBR().FormataNumero(0, 2, false));
    } else if (e != edQuantidade && e != edValorUnitario) {
      e->clear();
    }
    // The next key then replaces the reset value instead of being added to it.
    e->selectAll();
    lbValorTotalItem->setText(Regras->Produto ? FormatoBR().FormataValor(Regras->TotalLinhaPendente()) : QString());
  } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
    m->clear();
  }
}

// Moves the mark by a page and scrolls to it. The products on screen do not change; they load when
// a category is touched.
void TfrmVendaBalcaoTouch::MoveCategorias(int sentido) {
  CategoriaAtual = PaginaTiles(CategoriaAtual, int(TilesCategorias.size()), sentido * PassoPaginacao());
  for (size_t i = 0; i < TilesCategorias.size(); ++i) TouchBalcaoNegrito(TilesCategorias[i], int(i) == CategoriaAtual);
  if (CategoriaAtual >= 0) sbCategorias->ensureWidgetVisible(TilesCategorias[size_t(CategoriaAtual)]);
}

void TfrmVendaBalcaoTouch::MoveProdutos(int sentido) {
  // The marked product is kept in Regras, not in the form, because MostraVenda takes the mark from
  // there. Moving it does not make a product pending.
  Regras->ProdutoAtual = PaginaTiles(Regras->ProdutoAtual, int(TilesProdutos.size()), sentido * PassoPaginacao());
  for (size_t i = 0; i < TilesProdutos.size(); ++i)
    TouchBalcaoNegrito(TilesProdutos[i], int(i) == Regras->ProdutoAtual);
  if (Regras->ProdutoAtual >= 0) sbProdutos->ensureWidgetVisible(TilesProdutos[size_t(Regras->ProdutoAtual)]);
  sbProdutos->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// The note changes only when the dialog ends with Tag 1, so leaving it another way keeps the
// previous text. It belongs to the pending line, which is why MostraProduto is enough to refresh
// the screen.
void TfrmVendaBalcaoTouch::Observacao() {
  TfrmObservacaoTouch d(this, Regras->observacao_item);
  ExecutaModal(d);
  if (d.Tag == 1) Regras->observacao_item = d.Observacao();
  MostraProduto();
}

void TfrmVendaBalcaoTouch::Opcionais() {
  TfrmVendaComplementoTouch d(this, Regras->cdsOpcionais);
  // Tells the dialog which product the options are for, with 0 when none is pending; it has to be
  // set before the dialog runs.
  d.iProduto = Regras->Produto ? Regras->Produto->id_material : 0;
  ExecutaModal(d);
  // The returned list replaces the earlier choice as a whole; it is not added to it.
  if (d.Tag == 1) Regras->cdsOpcionais = d.cdsOpcionaisSelecionados.Itens;
  MostraProduto();
}

// Works by the line's number, not its position. The repaint deletes the grid's rows, including the
// one touched, so the caller must not use its item after this.
void TfrmVendaBalcaoTouch::CancelaLinha(int nro_item) {
  Regras->CancelaLinha(nro_item);
  MostraVenda();
}

bool TfrmVendaBalcaoTouch::eventFilter(QObject* obj, QEvent* e) {
  if (obj == edCodigo && e->type() == QEvent::FocusOut) edCodigoExit();
  if ((obj == edQuantidade || obj == edValorUnitario) && e->type() == QEvent::MouseButtonRelease) {
    // Touching the field selects its whole text, so a key replaces it.
    static_cast<QLineEdit*>(obj)->selectAll();
    return true;
  }
  if (e->type() == QEvent::MouseButtonDblClick)
    if (auto* b = qobject_cast<QToolButton*>(obj); b && b->property("indice").isValid()) {
      // The first click of the pair has already run TocaProduto, so the second one inserts what is
      // pending. Consuming the event keeps the button from taking it as another press.
      ExecutaEvento([this] { InsereItem(); });
      return true;
    }
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      if (obj == edCodigo) {
        edCodigoExit();
        return true;
      }
      if (obj == edQuantidade || obj == edValorUnitario) {
        if (Regras->b_flag_busca_valida && Regras->Editando()) {
          // Enter goes from the price to the quantity and from the quantity to the insertion, the
          // reverse of the keyboard screen. With the quantity disabled, Enter in the price inserts
          // at once.
          if (obj == edValorUnitario && edQuantidade->isEnabled()) Foca(TCampoBalcao::Quantidade);
          else ExecutaEvento([this] { InsereItem(); });
        } else {
          Foca(TCampoBalcao::Codigo);
        }
        return true;
      }
    }
  }
  return QDialog::eventFilter(obj, e);
}

void TfrmVendaBalcaoTouch::keyPressEvent(QKeyEvent* e) {
  // Enter that no field consumed ends here, so QDialog cannot use it to press a button; Esc goes
  // on to QDialog, which calls reject().
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(e);
}

// Asks the rules for leave to close, on behalf of both reject and closeEvent. The answer starts as
// false, so a check that does not finish keeps the window open, and the repaint shows what the
// check may have changed.
bool TfrmVendaBalcaoTouch::Sai() {
  bool pode = false;
  ExecutaEvento([&] { pode = Regras->PodeSair(); });
  MostraVenda();
  return pode;
}

void TfrmVendaBalcaoTouch::reject() {
  if (Sai()) QDialog::reject();
}

void TfrmVendaBalcaoTouch::closeEvent(QCloseEvent* e) {
  if (Sai()) {
    e->accept();
    // Uses the base version, since this class's reject() would call Sai and ask the cashier again.
    QDialog::reject();
  } else {
    e->ignore();
  }
}
