/*
 * Builds one item out of several product fractions on a touch screen: a rules object holds the
 * choices and a maximised dialog draws them. A tap on a category or a search fills qrBuscaItem,
 * SelecionaProduto turns one entry into the priced Produto, and Adicionar hands it to Composicao
 * as a part. Apart from the category page the dialog keeps no state of its own; the tap handlers
 * that change what is shown end in AtualizaTela, which redraws from Regras. Tag tells afterwards
 * whether the composition was confirmed.
 */
#include "uVendaItemFracionadoTouch.h"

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

#include "Funcao_DB.h"
#include "uBotaoTile.h"
#include "Mensagens.h"
#include "uConfiguracao.h"
#include "uFormatoBR.h"
#include "uMenu.h"
#include "uTecladoTouch.h"

// A tipo other than "M" is stored as "C". The categories are loaded once here and paged in memory
// by the dialog, so one added later shows up only in a new composer.
TRegrasVendaItemFracionadoTouch::TRegrasVendaItemFracionadoTouch(QSqlDatabase conexao, bool maior, bool cat70,
                                                                 const QString& tipo)
    : Conexao(std::move(conexao)), Composicao(maior, cat70),
      tipo_venda(tipo == QLatin1String("M") ? QStringLiteral("M") : QStringLiteral("C")) {
  bUtilizaSelecaoPrecos = LerConfigLogico(QStringLiteral("ckUtilizar_selecao_precos"), false);
  bTrabalharTipoOpcionais = LerConfigLogico(QStringLiteral("ckTrabalharTipoOpcionais"), false);
  qrCategoria = CategoriasTouch(Conexao, SessaoAtual.iEmp);
}

// Lists one category, drops the former choice and its extras, and selects the first product
// straight away. If that selection stops, Produto stays empty: a refused price keeps the list on
// screen, while a missing size empties it too.
void TRegrasVendaItemFracionadoTouch::SelecionaCategoria(int id_categoria) {
  qrBuscaItem = ProdutosTouch(Conexao, SessaoAtual.iEmp, id_categoria, {});
  Produto.reset();
  cdsOpcional.clear();
  if (!qrBuscaItem.empty()) SelecionaProduto(0);
}

// Searches with category 0 and the trimmed code, where SelecionaCategoria passes a category and an
// empty code. Only the first match is taken, and a failed search drops the former Produto so that
// it can't be added by accident.
bool TRegrasVendaItemFracionadoTouch::Buscar(const QString& codigo) {
  qrBuscaItem = ProdutosTouch(Conexao, SessaoAtual.iEmp, 0, codigo.trimmed());
  if (qrBuscaItem.empty()) {
    Produto.reset();
    MostraInformacao(QStringLiteral("Produto não encontrado!"));
    return false;
  }
  if (!SelecionaProduto(0)) return false;
  return AplicaPrecoTouch(tipo_venda, bUtilizaSelecaoPrecos, Seletores, Produto->id_material, Produto->valor_unit);
}

// Turns an entry of qrBuscaItem into Produto through extras, size and price, in that order. It
// works on a copy, so the listed entry keeps its original values and can be tapped again. Produto
// is set only when the steps have passed; an index outside the list returns false and changes
// nothing.
bool TRegrasVendaItemFracionadoTouch::SelecionaProduto(int indice) {
  if (indice < 0 || indice >= int(qrBuscaItem.size())) return false;
  TProdutoTouch p = qrBuscaItem[std::size_t(indice)];
  cdsOpcional = OpcionaisTouch(Conexao, SessaoAtual.iEmp, p.id_material);
  // 1 starts a new product on the second type button, and -1 turns the filter off so that its
  // extras are listed whatever their type. 0 is a type of its own, the first button, and does not
  // mean "all".
  filtro_tipo = bTrabalharTipoOpcionais ? 1 : -1;
  if (p.b_venda_tamanho) {
    // The parts share one size: it is asked while unset or while the composition is empty, and
    // reused afterwards. With a part already added in size "G", a second product goes straight to
    // its own "G" price.
    if (Composicao.tamanho.isEmpty() || Composicao.cdsItens.empty()) {
      QString t;
      if (Seletores.Tamanho && Seletores.Tamanho(p.id_material, t)) {
        QString nome;
        double preco = 0;
        Composicao.tamanho = t.trimmed().toUpper();
        Composicao.tamanho_desc = p.Tamanho(Composicao.tamanho, nome, preco) ? nome : QString();
      }
    }
    if (Composicao.tamanho.isEmpty()) {
      qrBuscaItem.clear();
      Produto.reset();
      return false;
    }
    QString nome;
    double preco = 0;
    // When the product has no entry for the shared size, the unit price it came with stays.
    if (p.Tamanho(Composicao.tamanho, nome, preco)) p.valor_unit = preco;
    p.descricao = p.descricao_old;
  }
  // The price step comes last because it takes the price of the size as its starting value; a
  // refusal drops any earlier Produto.
  if (!AplicaPrecoTouch(tipo_venda, bUtilizaSelecaoPrecos, Seletores, p.id_material, p.valor_unit)) {
    Produto.reset();
    return false;
  }
  Produto = std::move(p);
  return true;
}

// Passes the current product to Composicao, which answers with an empty text for yes or the reason
// for no. A refusal keeps product and note in place for another try. Success clears the choice and
// the result list, so adding again needs a new selection.
bool TRegrasVendaItemFracionadoTouch::Adicionar() {
  if (!Produto) {
    MostraInformacao(QStringLiteral("Não foi informado nenhum item a adicionar!"));
    return false;
  }
  TParteFracionada parte;
  parte.id_material = Produto->id_material;
  parte.descricao = Produto->descricao;
  parte.cod_ref = Produto->cod_ref;
  parte.valor_unit = Produto->valor_unit;
  parte.cod_impressora = Produto->cod_impressora;
  parte.id_categoria = Produto->id_categoria;
  parte.observacao = observacao.left(500);
  const QString recusa = Composicao.Adiciona(parte);
  if (!recusa.isEmpty()) {
    MostraInformacao(recusa);
    return false;
  }
  observacao.clear();
  Produto.reset();
  qrBuscaItem.clear();
  cdsOpcional.clear();
  return true;
}

// The index is that of cdsOpcional and not of the tapped button; OpcionalClick does the
// conversion.
void TRegrasVendaItemFracionadoTouch::ToggleOpcional(int indice) {
  if (indice < 0 || indice >= int(cdsOpcional.size())) return;
  cdsOpcional[std::size_t(indice)].flag_selecionado = !cdsOpcional[std::size_t(indice)].flag_selecionado;
  Composicao.rateiaValores();
}

double TRegrasVendaItemFracionadoTouch::SomaOpcionais() const {
  double s = 0;
  for (const auto& o : cdsOpcional)
    if (o.flag_selecionado) s += o.valor;
  return s;
}

bool TRegrasVendaItemFracionadoTouch::Confirma() const {
  const QString recusa = Composicao.Confirma();
  if (recusa.isEmpty()) return true;
  MostraInformacao(recusa);
  return false;
}

// ---- the window

namespace {
constexpr int kFracionadoDedo = 64;

// NoFocus leaves the cursor in the line edit when the button is tapped. A direct setFocus call
// still works on such a button, and btAdicionarProdutoClick relies on that.
QPushButton* FracionadoBotao(const QString& texto, const QString& nome, QWidget* pai, int largura = kFracionadoDedo) {
  auto* b = new QPushButton(texto, pai);
  b->setObjectName(nome);
  b->setMinimumSize(largura, kFracionadoDedo);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}
}  // namespace

// Regras is built before the widgets, so its categories and settings are there when the first
// redraw asks for them. That redraw comes last, because it touches controls created all along this
// constructor.
TfrmVendaItemFracionadoTouch::TfrmVendaItemFracionadoTouch(QWidget* owner, bool maior, bool cat70,
                                                           const QString& tipo_venda)
    : QDialog(owner), Regras(ConexaoPrincipal(), maior, cat70, tipo_venda) {
  setObjectName(QStringLiteral("frmVendaItemFracionadoTouch"));
  setWindowTitle(QStringLiteral("Inserir Item Fracionado"));
  setWindowState(windowState() | Qt::WindowMaximized);
  Regras.Seletores = TSeletoresTouch::Padrao(this);
  auto* conteudo = new QWidget;
  auto* raiz = new QGridLayout(conteudo);
  auto* rolagem = new QScrollArea(this);
  rolagem->setWidgetResizable(true);
  rolagem->setWidget(conteudo);
  QScroller::grabGesture(rolagem->viewport(), QScroller::LeftMouseButtonGesture);
  (new QVBoxLayout(this))->addWidget(rolagem);

  auto* colCat = new QVBoxLayout;
  btCategoriaAnterior = FracionadoBotao(QStringLiteral("▲"), QStringLiteral("btCategoriaAnterior"), this);
  colCat->addWidget(btCategoriaAnterior);
  for (int i = 0; i < 7; ++i) {
    auto* b = FracionadoBotao({}, QStringLiteral("btCategoria%1").arg(i), this, 120);
    colCat->addWidget(b);
    // The lambda reads pagina_categoria_ when tapped, so the buttons keep their handlers while the
    // page moves: button 2 on the page that starts at 7 opens category 9.
    connect(b, &QPushButton::clicked, this, Evento([this, i] { CategoriaClick(pagina_categoria_ + i); }));
    btCategorias.push_back(b);
  }
  btCategoriaProxima = FracionadoBotao(QStringLiteral("▼"), QStringLiteral("btCategoriaProxima"), this);
  colCat->addWidget(btCategoriaProxima);
  colCat->addStretch();
  connect(btCategoriaAnterior, &QPushButton::clicked, this, Evento([this] {
            pagina_categoria_ = std::max(0, pagina_categoria_ - 7);
            AtualizaTela();
          }));
  connect(btCategoriaProxima, &QPushButton::clicked, this, Evento([this] {
            // A page starts at a multiple of 7. With 10 categories the start goes from 0 to 7 and
            // then stays, because 14 is past the end.
            if (pagina_categoria_ + 7 < int(Regras.qrCategoria.size())) pagina_categoria_ += 7;
            AtualizaTela();
          }));
  raiz->addLayout(colCat, 0, 0, 3, 1);

  auto* colProd = new QVBoxLayout;
  auto* gradeProd = new QGridLayout;
  for (int i = 0; i < 18; ++i) {
    auto* b = TBotaoTile::Cria(QStringLiteral("btProduto%1").arg(i), this, QSize(100, kFracionadoDedo));
    gradeProd->addWidget(b, i / 3, i % 3);
    connect(b, &QPushButton::clicked, this, Evento([this, i] { ProdutoClick(i); }));
    btProdutos.push_back(b);
  }
  colProd->addLayout(gradeProd);
  auto* tipos = new QHBoxLayout;
  const QStringList nomesTipos = {"Geral", "Massas", "Recheios", "Comple-\nmentos", "Molhos", "Coberturas"};
  for (int t = 0; t < 6; ++t) {
    auto* b = FracionadoBotao(nomesTipos[t], QStringLiteral("btTipoOpcional%1").arg(t), this);
    tipos->addWidget(b);
    // The button number is the tipo compared with the extras, so the order of the captions carries
    // meaning: swapping two of them would show the wrong extras underneath.
    connect(b, &QPushButton::clicked, this, Evento([this, t] {
              Regras.filtro_tipo = t;
              AtualizaTela();
            }));
    btTiposOpcional.push_back(b);
  }
  colProd->addLayout(tipos);
  auto* gradeOpc = new QGridLayout;
  for (int i = 0; i < 9; ++i) {
    auto* b = TBotaoTile::Cria(QStringLiteral("btOpcional%1").arg(i), this, QSize(100, kFracionadoDedo));
    b->setCheckable(true);
    gradeOpc->addWidget(b, i / 3, i % 3);
    connect(b, &QPushButton::clicked, this, Evento([this, i] { OpcionalClick(i); }));
    btOpcionais.push_back(b);
  }
  colProd->addLayout(gradeOpc);
  raiz->addLayout(colProd, 0, 1, 3, 1);

  auto* colDir = new QGridLayout;
  colDir->addWidget(new QLabel(QStringLiteral("CÓDIGO PRODUTO"), this), 0, 0, 1, 2);
  edCodigo = new QLineEdit(this);
  edCodigo->setObjectName(QStringLiteral("edCodigo"));
  edCodigo->setMinimumHeight(kFracionadoDedo);
  colDir->addWidget(edCodigo, 1, 0, 1, 2);
  btBuscar = FracionadoBotao(QStringLiteral("Buscar"), QStringLiteral("btBuscar"), this);
  btLimpar = FracionadoBotao(QStringLiteral("Limpar"), QStringLiteral("btLimpar"), this);
  colDir->addWidget(btBuscar, 2, 0);
  colDir->addWidget(btLimpar, 2, 1);
  btAdicionarProduto = FracionadoBotao(QStringLiteral("Adicionar Produto"), QStringLiteral("btAdicionarProduto"), this);
  colDir->addWidget(btAdicionarProduto, 3, 0, 1, 2);
  lbProduto = new QLabel(this);
  lbProduto->setObjectName(QStringLiteral("lbProduto"));
  lbProduto->setWordWrap(true);
  colDir->addWidget(lbProduto, 4, 0, 1, 2);
  colDir->addWidget(new QLabel(QStringLiteral("Observações do item:"), this), 5, 0, 1, 2);
  edObservacao = new QLineEdit(this);
  edObservacao->setObjectName(QStringLiteral("edObservacao"));
  edObservacao->setMinimumHeight(kFracionadoDedo);
  colDir->addWidget(edObservacao, 6, 0, 1, 2);
  grItens = new QTableWidget(0, 6, this);
  grItens->setObjectName(QStringLiteral("grItens"));
  grItens->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Produto"), QStringLiteral("Tamanho"),
                                      QStringLiteral("Quant."), QStringLiteral("Valor unit."), QString()});
  grItens->verticalHeader()->setDefaultSectionSize(kFracionadoDedo);
  grItens->verticalHeader()->hide();
  grItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grItens->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
  colDir->addWidget(grItens, 7, 0, 1, 2);
  lbValorTotal = new QLabel(this);
  lbValorTotal->setObjectName(QStringLiteral("lbValorTotal"));
  lbComplementos = new QLabel(this);
  lbComplementos->setObjectName(QStringLiteral("lbComplementos"));
  colDir->addWidget(lbValorTotal, 8, 0, 1, 2);
  colDir->addWidget(lbComplementos, 9, 0, 1, 2);
  btConfirmar = FracionadoBotao(QStringLiteral("Confirmar"), QStringLiteral("btConfirmar"), this, 120);
  btCancelar = FracionadoBotao(QStringLiteral("Cancelar"), QStringLiteral("btCancelar"), this, 120);
  colDir->addWidget(btConfirmar, 10, 0);
  colDir->addWidget(btCancelar, 10, 1);
  raiz->addLayout(colDir, 0, 2, 3, 1);
  Teclado = new TTecladoTouch(this);
  Teclado->setObjectName(QStringLiteral("Teclado"));
  AjustaTecladoTouch(Teclado);
  raiz->addWidget(Teclado, 3, 0, 1, 3);

  connect(btBuscar, &QPushButton::clicked, this, Evento([this] { btBuscarClick(); }));
  connect(edCodigo, &QLineEdit::returnPressed, this, Evento([this] { btBuscarClick(); }));
  connect(btLimpar, &QPushButton::clicked, this, Evento([this] { edCodigo->clear(); }));
  connect(btAdicionarProduto, &QPushButton::clicked, this, Evento([this] { btAdicionarProdutoClick(); }));
  connect(btConfirmar, &QPushButton::clicked, this, Evento([this] { btConfirmarClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
  connect(edObservacao, &QLineEdit::textChanged, this, Evento([this](const QString& t) { Regras.observacao = t; }));
  AtualizaTela();
}

void TfrmVendaItemFracionadoTouch::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  for (auto* b : btTiposOpcional) b->setVisible(Regras.bTrabalharTipoOpcionais);
  edCodigo->setFocus();
}

void TfrmVendaItemFracionadoTouch::CategoriaClick(int indice) {
  if (indice < 0 || indice >= int(Regras.qrCategoria.size())) return;
  edCodigo->clear();
  Regras.SelecionaCategoria(Regras.qrCategoria[std::size_t(indice)].id_categoria);
  if (!Regras.Produto) edCodigo->setFocus();
  AtualizaTela();
}

void TfrmVendaItemFracionadoTouch::ProdutoClick(int indice) {
  if (!Regras.SelecionaProduto(indice)) edCodigo->setFocus();
  AtualizaTela();
}

// Converts the tapped button into an index of cdsOpcional by counting the extras that pass the
// filter, in the order AtualizaTela fills the buttons; both loops must use the same test. With
// types 1, 2, 1, 2 and filter 2, button 1 is the second match, at index 3.
void TfrmVendaItemFracionadoTouch::OpcionalClick(int indice) {
  int visto = -1;
  for (std::size_t i = 0; i < Regras.cdsOpcional.size(); ++i) {
    if (Regras.filtro_tipo >= 0 && Regras.cdsOpcional[i].tipo != Regras.filtro_tipo) continue;
    if (++visto == indice) {
      Regras.ToggleOpcional(int(i));
      break;
    }
  }
  AtualizaTela();
}

void TfrmVendaItemFracionadoTouch::btBuscarClick() {
  if (!Regras.Buscar(edCodigo->text())) edCodigo->setFocus();
  AtualizaTela();
}

void TfrmVendaItemFracionadoTouch::btAdicionarProdutoClick() {
  if (Regras.Adicionar()) {
    edCodigo->clear();
    edObservacao->clear();
  }
  // Once the composition is full the focus goes to Confirmar; before that it returns to the code
  // field for the next part. The check also runs after a refusal.
  if (Regras.Composicao.cdsItens.size() >= std::size_t(TRegrasItemFracionado::kMaximoPartes)) btConfirmar->setFocus();
  else edCodigo->setFocus();
  AtualizaTela();
}

void TfrmVendaItemFracionadoTouch::RemoveClick(int linha) {
  Regras.Remove(linha);
  AtualizaTela();
}

void TfrmVendaItemFracionadoTouch::btConfirmarClick() {
  if (!Regras.Confirma()) {
    edCodigo->setFocus();
    return;
  }
  Tag = 1;
  accept();
}

void TfrmVendaItemFracionadoTouch::btCancelarClick() {
  Tag = 0;
  reject();
}

// Redraws the dialog from Regras without changing the rules. Buttons with nothing to show are
// hidden and not removed, so their handlers stay connected.
void TfrmVendaItemFracionadoTouch::AtualizaTela() {
  const auto& cats = Regras.qrCategoria;
  for (int i = 0; i < int(btCategorias.size()); ++i) {
    const int k = pagina_categoria_ + i;
    btCategorias[std::size_t(i)]->setVisible(k < int(cats.size()));
    if (k < int(cats.size())) btCategorias[std::size_t(i)]->setText(cats[std::size_t(k)].descricao);
  }
  btCategoriaAnterior->setEnabled(pagina_categoria_ > 0);
  btCategoriaProxima->setEnabled(pagina_categoria_ + 7 < int(cats.size()));
  for (std::size_t i = 0; i < btProdutos.size(); ++i) {
    btProdutos[i]->setVisible(i < Regras.qrBuscaItem.size());
    if (i < Regras.qrBuscaItem.size()) btProdutos[i]->setText(Regras.qrBuscaItem[i].descricao_old);
  }
  std::size_t k = 0;
  // k advances only for extras that pass the filter, so the shown ones stand without gaps. The
  // loop after it hides the rest, which may still carry the text of a former product.
  for (const auto& o : Regras.cdsOpcional) {
    if (Regras.filtro_tipo >= 0 && o.tipo != Regras.filtro_tipo) continue;
    if (k >= btOpcionais.size()) break;
    btOpcionais[k]->setText(o.descricao_valor());
    btOpcionais[k]->setChecked(o.flag_selecionado);
    btOpcionais[k]->setVisible(true);
    ++k;
  }
  for (; k < btOpcionais.size(); ++k) btOpcionais[k]->setVisible(false);
  // Both texts go into one arg call, so a "%2" inside a product name is not taken for the place of
  // the price.
  lbProduto->setText(Regras.Produto ? QStringLiteral("Produto: %1\nValor: %2")
                                          .arg(Regras.Produto->descricao,
                                               FormatoBR().FormataValor(Regras.Produto->valor_unit))
                                    : QString());
  const auto& partes = Regras.Composicao.cdsItens;
  grItens->setRowCount(int(partes.size()));
  for (int r = 0; r < int(partes.size()); ++r) {
    const auto& p = partes[std::size_t(r)];
    grItens->setItem(r, 0, new QTableWidgetItem(QString::number(p.nro_item)));
    grItens->setItem(r, 1, new QTableWidgetItem(p.descricao));
    grItens->setItem(r, 2, new QTableWidgetItem(p.tamanho_desc));
    grItens->setItem(r, 3, new QTableWidgetItem(FormatoBR().FormataQuantidade(p.quantidade)));
    grItens->setItem(r, 4, new QTableWidgetItem(FormatoBR().FormataValor(p.valor_unit)));
    auto* del = FracionadoBotao(QStringLiteral("X"), QStringLiteral("btRemove%1").arg(r), grItens);
    // Each button remembers its row, so rows and buttons are rebuilt together: after row 0 of
    // three is removed, the remaining ones get buttons 0 and 1.
    connect(del, &QPushButton::clicked, this, Evento([this, r] { RemoveClick(r); }));
    grItens->setCellWidget(r, 5, del);
  }
  grItens->setColumnWidth(5, kFracionadoDedo + 4);
  lbValorTotal->setText(QStringLiteral("Valor total do item: R$ ") +
                        FormatoBR().FormataValor(partes.empty() ? 0 : Regras.ValorTotalItem()));
  lbComplementos->setText(QStringLiteral("Complementos: R$ ") + FormatoBR().FormataValor(Regras.SomaOpcionais()));
}
