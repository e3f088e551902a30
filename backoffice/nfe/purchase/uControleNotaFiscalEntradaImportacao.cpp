/*
 * Shows a supplier's NF-e XML, lets the user complete its items and writes it as a purchase note.
 * The window holds no note data: Regras owns the header, items, references and duplicatas, the
 * handlers change them through Regras calls, and the Mostra methods redraw the widgets from them.
 * Control normally runs from choosing a file, through matching or registering the supplier,
 * carrier and products, to the final import. The import sets Tag to 1, which is how Abre tells its
 * caller that a note was written.
 */
#include "uControleNotaFiscalEntradaImportacao.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <utility>

#include "Mensagens.h"
#include "uBuscaRegistro.h"
#include "uConexaoPrincipal.h"
#include "uFormatoBR.h"
#include "uSessao.h"

namespace {

// Non-owning pointer to the window under construction last, set at the end of the constructor and
// cleared by the destructor. It is null while no window has finished being built.
TfrmControleNotaFiscalEntradaImportacao* aberta = nullptr;
// Opener for the manifestation window, registered from outside through
// DefineJanelaManifestacaoNFe. Null means none was registered, and the button that uses it is then
// disabled.
TAbreManifestacaoNFe abreManifestacao = nullptr;

// The match images of the shared 16-pixel list: 5 found, 4 not found.
constexpr int kImagemEncontrado = 5, kImagemNaoEncontrado = 4;

// Marks a button as matched or not matched. The index goes into a dynamic property beside the
// icon, so the state can be read back from the widget without comparing icons.
void MostraImagem(QPushButton* b, bool encontrado) {
  b->setProperty("ImageIndex", encontrado ? kImagemEncontrado : kImagemNaoEncontrado);
  b->setIcon(QApplication::style()->standardIcon(encontrado ? QStyle::SP_DialogApplyButton
                                                            : QStyle::SP_DialogCancelButton));
}

// Turns the stored item type into the text of the TIPO column. A code other than M or C, the empty
// one included, gives an empty text, in line with the blank first entry of the row's combo box.
QString TextoTipo(const QString& t) {
  if (t == QLatin1String("M")) return QStringLiteral("Produto");
  if (t == QLatin1String("C")) return QStringLiteral("Matéria Prima");
  return {};
}

// Freight mode texts paired with the code kept in the note. The codes are not list positions: "Sem
// frete" is code 9 but sits at index 5, so the combo box must be set by looking up the code, never
// by using it as an index.
const QList<std::pair<QString, int>> kModalidades{{QStringLiteral("Por conta do emitente"), 0},
                                                  {QStringLiteral("Por conta do destinatário/remetente"), 1},
                                                  {QStringLiteral("Por conta de terceiros"), 2},
                                                  {QStringLiteral("Transporte próprio por conta do remetente"), 3},
                                                  {QStringLiteral("Transporte próprio por conta do destinatário"), 4},
                                                  {QStringLiteral("Sem frete"), 9}};

}  // namespace

// Must be called before a window is created: the constructor reads the pointer once to enable
// btManifesta, and a later registration does not enable the button of a window already built.
void DefineJanelaManifestacaoNFe(TAbreManifestacaoNFe abre) { abreManifestacao = abre; }

// Callers get a borrowed pointer and must test it for null. It dies with the window, so it should
// not be kept.
TfrmControleNotaFiscalEntradaImportacao* TfrmControleNotaFiscalEntradaImportacao::Aberta() { return aberta; }

// Builds the window without running it. The constructor aborts when the user lacks the right, and
// that EAbort becomes a null pointer here; other exceptions go on to the caller.
std::unique_ptr<TfrmControleNotaFiscalEntradaImportacao> TfrmControleNotaFiscalEntradaImportacao::Cria(
    QWidget* Sender, int id_usuario_nota) {
  try {
    return std::make_unique<TfrmControleNotaFiscalEntradaImportacao>(Sender, id_usuario_nota);
  } catch (const EAbort&) {
    return nullptr;
  }
}

// Runs the window modally and returns true only when a note was imported. A refused user and a
// window closed without importing both give false.
bool TfrmControleNotaFiscalEntradaImportacao::Abre(QWidget* Sender, int id_usuario_nota) {
  auto frm = Cria(Sender, id_usuario_nota);
  if (!frm) return false;
  // The unique_ptr keeps the window alive past the modal loop, so Tag can still be read before the
  // window is freed on return.
  ExecutaModal(*frm);
  return frm->Tag == 1;
}

namespace {
// Passes the user id through when the user may import, otherwise warns and aborts. It returns the
// id so that the check can sit inside the constructor's initializer list, ahead of the creation of
// Regras and of all the widgets.
int UsuarioAutorizado(int id_usuario) {
  if (!TImportacaoNFe::UsuarioPodeImportar(ConexaoPrincipal(), id_usuario)) {
    MostraAviso(TextoSemAcessoImportacaoNFe());
    Abort();
  }
  return id_usuario;
}
}  // namespace

// An abort in UsuarioAutorizado leaves the constructor before its body runs. The destructor of
// this class is then not called and aberta is left as it was.
TfrmControleNotaFiscalEntradaImportacao::TfrmControleNotaFiscalEntradaImportacao(QWidget* Sender, int id_usuario)
    : TfrmModelo(Sender), Regras(ConexaoPrincipal(), SessaoAtual.iEmp, UsuarioAutorizado(id_usuario)) {
  setObjectName(QStringLiteral("frmControleNotaFiscalEntradaImportacao"));
  setWindowTitle(QStringLiteral("Controle de Nota de Fiscal de Entrada - Importação XML"));
  // The file dialog sits behind a replaceable function, so another source of the path can be put
  // in its place. An empty result means that nothing was chosen.
  EscolheArquivo = [this] {
    return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("Arquivo XML (*.xml)"));
  };
  const auto nome = [](QWidget* w, const char* n) { w->setObjectName(QString::fromLatin1(n)); };
  // Creates a read-only field and stores it in the member passed by reference. Fields the user may
  // type in, such as edMargem, are built by hand instead of through this helper.
  const auto campo = [&](QLineEdit*& ed, const char* n, QWidget* pai) {
    ed = new QLineEdit(pai);
    nome(ed, n);
    ed->setReadOnly(true);
  };
  const auto botao = [&](QPushButton*& b, const char* n, const QString& t, QWidget* pai) {
    b = new QPushButton(t, pai);
    nome(b, n);
    // A QPushButton in a dialog is autoDefault unless told otherwise, and Enter would click it
    // when focused. With this off, the key reaches keyPressEvent and moves the focus on.
    b->setAutoDefault(false);
  };

  auto* v = new QVBoxLayout(pnPrincipal);
  auto* g = new QGridLayout;
  v->addLayout(g);
  g->addWidget(new QLabel(QStringLiteral("Arquivo XML da Nota Fiscal"), pnPrincipal), 0, 0);
  campo(edArquivo, "edArquivo", pnPrincipal);
  g->addWidget(edArquivo, 0, 1, 1, 5);
  botao(btSelecionar, "btSelecionar", QStringLiteral("Selecionar"), pnPrincipal);
  g->addWidget(btSelecionar, 0, 6);
  botao(btManifesta, "btManifesta", QStringLiteral("Manifesta / XML"), pnPrincipal);
  btManifesta->setEnabled(abreManifestacao != nullptr);
  g->addWidget(btManifesta, 0, 7);
  g->addWidget(new QLabel(QStringLiteral("Natureza da operação"), pnPrincipal), 1, 0);
  campo(edNatureza, "edNatureza", pnPrincipal);
  g->addWidget(edNatureza, 1, 1, 1, 7);
  g->addWidget(new QLabel(QStringLiteral("Fornecedor"), pnPrincipal), 2, 0);
  campo(edFornecedor, "edFornecedor", pnPrincipal);
  g->addWidget(edFornecedor, 2, 1, 1, 3);
  botao(btFornecedor, "btFornecedor", QString(), pnPrincipal);
  // Starts as not found, because no note is loaded yet. MostraCasamento sets the real state after
  // each load.
  MostraImagem(btFornecedor, false);
  g->addWidget(btFornecedor, 2, 4);
  g->addWidget(new QLabel(QStringLiteral("CNPJ"), pnPrincipal), 2, 5);
  campo(edCNPJ, "edCNPJ", pnPrincipal);
  g->addWidget(edCNPJ, 2, 6);
  g->addWidget(new QLabel(QStringLiteral("UF"), pnPrincipal), 2, 7);
  campo(edUF, "edUF", pnPrincipal);
  edUF->setMaximumWidth(40);
  g->addWidget(edUF, 2, 8);
  // Each entry carries the address of a member pointer, so the loop below can create the widget
  // and fill the member in one go.
  const QList<std::tuple<const char*, const char*, QLineEdit**>> linha3{
      {"Número", "edNumero", &edNumero},
      {"Série", "edSerie", &edSerie},
      {"CFOP", "edCFOP", &edCFOP},
      {"Data Emissão", "edDataEmissao", &edDataEmissao}};
  // Counts grid columns, two for each field: Número takes 0 and 1, Série 2 and 3, CFOP 4 and 5,
  // Data Emissão 6 and 7.
  int c = 0;
  for (const auto& [rotulo, n, ed] : linha3) {
    g->addWidget(new QLabel(QString::fromUtf8(rotulo), pnPrincipal), 3, c++);
    campo(*ed, n, pnPrincipal);
    g->addWidget(*ed, 3, c++);
  }
  g->addWidget(new QLabel(QStringLiteral("Chave de Autorização"), pnPrincipal), 4, 0);
  campo(edChave, "edChave", pnPrincipal);
  g->addWidget(edChave, 4, 1, 1, 7);
  grValores = new QGroupBox(QStringLiteral("Valores"), pnPrincipal);
  nome(grValores, "grValores");
  auto* lv = new QHBoxLayout(grValores);
  lbValores = new QLabel(grValores);
  nome(lbValores, "lbValores");
  lbValores->setWordWrap(true);
  lv->addWidget(lbValores);
  v->addWidget(grValores);

  pgNota = new QTabWidget(pnPrincipal);
  nome(pgNota, "pgNota");
  v->addWidget(pgNota, 1);

  // "Itens"
  auto* tsItens = new QWidget(pgNota);
  nome(tsItens, "tsItens");
  auto* li = new QVBoxLayout(tsItens);
  grItens = new QTableWidget(0, cColunas, tsItens);
  nome(grItens, "grItens");
  // The headings follow the same order as the value list in MostraItem and the column constants. A
  // column added or moved here has to change in all three places.
  grItens->setHorizontalHeaderLabels({QString(), QStringLiteral("ITEM"), QStringLiteral("NOME DO PRODUTO"),
                                      QStringLiteral("CFOP"), QStringLiteral("QTDE"), QStringLiteral("V. UNIT"),
                                      QStringLiteral("V. TOTAL"), QStringLiteral("FR"), QStringLiteral("QTD FR"),
                                      QStringLiteral("V.CUSTO"), QStringLiteral("M.L %"), QStringLiteral("V. VENDA"),
                                      QStringLiteral("TIPO"), QStringLiteral("CÓD INT"),
                                      QStringLiteral("Produto Quorvi"), QStringLiteral("Categoria")});
  grItens->setSelectionBehavior(QAbstractItemView::SelectRows);
  grItens->setSelectionMode(QAbstractItemView::SingleSelection);
  grItens->verticalHeader()->setVisible(false);
  grItens->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  // Has to come after the call that sets the mode for the whole header, since that call would
  // replace the mode of this single column.
  grItens->horizontalHeader()->setSectionResizeMode(cNome, QHeaderView::Stretch);
  li->addWidget(grItens, 1);
  auto* barraItens = new QHBoxLayout;
  botao(btCodInt, "btCodInt", QStringLiteral("CÓD INT..."), tsItens);
  botao(btCategoria, "btCategoria", QStringLiteral("Categoria..."), tsItens);
  barraItens->addWidget(btCodInt);
  barraItens->addWidget(btCategoria);
  barraItens->addStretch(1);
  barraItens->addWidget(new QLabel(QStringLiteral("Margem (%)"), tsItens));
  // Editable, unlike the fields made by campo: this one and edValorVenda change the margin and
  // sale price of the current item without editing inside the table.
  edMargem = new QLineEdit(tsItens);
  nome(edMargem, "edMargem");
  barraItens->addWidget(edMargem);
  barraItens->addWidget(new QLabel(QStringLiteral("Valor Venda"), tsItens));
  edValorVenda = new QLineEdit(tsItens);
  nome(edValorVenda, "edValorVenda");
  barraItens->addWidget(edValorVenda);
  botao(btAplicarTodos, "btAplicarTodos", QStringLiteral("Aplicar em Todos"), tsItens);
  barraItens->addWidget(btAplicarTodos);
  li->addLayout(barraItens);
  pgNota->addTab(tsItens, QStringLiteral("Itens"));

  // "Doc. Referenciados"
  grDocRef = new QTableWidget(0, 4, pgNota);
  nome(grDocRef, "grDocRef");
  grDocRef->setHorizontalHeaderLabels({QStringLiteral("Tipo"), QStringLiteral("Chave NF-e"),
                                       QStringLiteral("Número ECF"), QStringLiteral("Número Cupom")});
  grDocRef->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pgNota->addTab(grDocRef, QStringLiteral("Doc. Referenciados"));

  // "Faturamento"
  auto* tsFat = new QWidget(pgNota);
  auto* lf = new QFormLayout(tsFat);
  campo(edNumeroFatura, "edNumeroFatura", tsFat);
  lf->addRow(QStringLiteral("Numero da Fatura"), edNumeroFatura);
  cbTipoPagamento = new QComboBox(tsFat);
  nome(cbTipoPagamento, "cbTipoPagamento");
  cbTipoPagamento->addItems({QStringLiteral("A Vista"), QStringLiteral("A prazo")});
  // Display only: MostraNota picks the entry from the note and the user cannot change it.
  cbTipoPagamento->setEnabled(false);
  lf->addRow(QStringLiteral("Tipo de Pagamento"), cbTipoPagamento);
  grDuplicatas = new QTableWidget(0, 3, tsFat);
  nome(grDuplicatas, "grDuplicatas");
  grDuplicatas->setHorizontalHeaderLabels({QStringLiteral("Duplicata"), QStringLiteral("Vencimento"),
                                           QStringLiteral("Valor")});
  grDuplicatas->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lf->addRow(QStringLiteral("Duplicatas"), grDuplicatas);
  pgNota->addTab(tsFat, QStringLiteral("Faturamento"));

  mmInfo = new QPlainTextEdit(pgNota);
  nome(mmInfo, "mmInfo");
  mmInfo->setReadOnly(true);
  pgNota->addTab(mmInfo, QStringLiteral("Informações Complementares"));

  // "Transportador / Volumes"
  auto* tsTr = new QWidget(pgNota);
  auto* lt = new QFormLayout(tsTr);
  auto* linhaTr = new QHBoxLayout;
  campo(edTransportador, "edTransportador", tsTr);
  botao(btTransportador, "btTransportador", QString(), tsTr);
  MostraImagem(btTransportador, false);
  linhaTr->addWidget(edTransportador, 1);
  linhaTr->addWidget(btTransportador);
  lt->addRow(QStringLiteral("Transportador"), linhaTr);
  campo(edTranspCNPJ, "edTranspCNPJ", tsTr);
  lt->addRow(QStringLiteral("CNPJ"), edTranspCNPJ);
  campo(edTranspIE, "edTranspIE", tsTr);
  lt->addRow(QStringLiteral("IE:"), edTranspIE);
  cbModalidadeFrete = new QComboBox(tsTr);
  nome(cbModalidadeFrete, "cbModalidadeFrete");
  // The code travels as item data, which is what lets MostraNota find the entry with findData.
  for (const auto& [texto, codigo] : kModalidades) cbModalidadeFrete->addItem(texto, codigo);
  cbModalidadeFrete->setEnabled(false);
  lt->addRow(QStringLiteral("Modalidade do frete"), cbModalidadeFrete);
  campo(edVolumes, "edVolumes", tsTr);
  lt->addRow(QStringLiteral("Volumes"), edVolumes);
  campo(edPesoLiquido, "edPesoLiquido", tsTr);
  lt->addRow(QStringLiteral("Peso Líquido"), edPesoLiquido);
  campo(edPesoBruto, "edPesoBruto", tsTr);
  lt->addRow(QStringLiteral("Peso Bruto"), edPesoBruto);
  campo(edValorFrete, "edValorFrete", tsTr);
  lt->addRow(QStringLiteral("Valor Frete"), edValorFrete);
  campo(edPlaca, "edPlaca", tsTr);
  lt->addRow(QStringLiteral("Placa Veículo"), edPlaca);
  campo(edPlacaUF, "edPlacaUF", tsTr);
  lt->addRow(QStringLiteral("UF"), edPlacaUF);
  campo(edRNTC, "edRNTC", tsTr);
  lt->addRow(QStringLiteral("RNTC (ANTT)"), edRNTC);
  pgNota->addTab(tsTr, QStringLiteral("Transportador / Volumes"));
  pgNota->setCurrentIndex(0);

  // Bottom bar, from the right.
  btImportarNFe = AdicionaBotao(QStringLiteral("btImportarNFe"), QStringLiteral("Importar NFe"));
  btVerificarCadastros =
      AdicionaBotao(QStringLiteral("btVerificarCadastros"), QStringLiteral("Verificar e Importar Cadastros"));
  resize(1200, 720);

  connect(btSelecionar, &QPushButton::clicked, this, Evento([this] { btSelecionarClick(); }));
  connect(btManifesta, &QPushButton::clicked, this, Evento([this] { btManifestaClick(); }));
  connect(btVerificarCadastros, &QPushButton::clicked, this, Evento([this] { btVerificarCadastrosClick(); }));
  connect(btImportarNFe, &QPushButton::clicked, this, Evento([this] { btImportarNFeClick(); }));
  connect(btAplicarTodos, &QPushButton::clicked, this, Evento([this] { btAplicarTodosClick(); }));
  connect(btCodInt, &QPushButton::clicked, this, Evento([this] { btCodIntClick(); }));
  connect(btCategoria, &QPushButton::clicked, this, Evento([this] { btCategoriaClick(); }));
  // This signal also fires when code replaces a cell, not just when the user types. The handler
  // tells the two apart by mostrando_.
  connect(grItens, &QTableWidget::cellChanged, this,
          Evento([this](int l, int c) { grItensCellChanged(l, c); }));
  // Keeps the margin and price editors below the table in step with the selected row.
  connect(grItens, &QTableWidget::currentCellChanged, this, Evento([this] { MostraItemAtual(); }));
  // Runs when the field loses focus or Enter is pressed. With no current item, or text that is not
  // a number, Regras is left untouched; otherwise the row is redrawn with whatever Regras worked
  // out from the new margin.
  connect(edMargem, &QLineEdit::editingFinished, this, Evento([this] {
            const int i = ItemAtual();
            const auto v = FormatoBR().LeNumero(edMargem->text());
            if (i < 0 || !v) return;
            Regras.AlteraMargem(i, *v);
            MostraItem(i);
          }));
  // Same path as the margin field, but starting from the sale price. The redraw by MostraItem also
  // refreshes both editors, so they show the values Regras holds after the change.
  connect(edValorVenda, &QLineEdit::editingFinished, this, Evento([this] {
            const int i = ItemAtual();
            const auto v = FormatoBR().LeNumero(edValorVenda->text());
            if (i < 0 || !v) return;
            Regras.AlteraValorVenda(i, *v);
            MostraItem(i);
          }));
  // Kept as the last step, so that a window whose construction failed is never published through
  // Aberta.
  aberta = this;
}

TfrmControleNotaFiscalEntradaImportacao::~TfrmControleNotaFiscalEntradaImportacao() {
  // The comparison protects the pointer of another window: destroying an older one must not clear
  // a newer registration.
  if (aberta == this) aberta = nullptr;
}

void TfrmControleNotaFiscalEntradaImportacao::keyPressEvent(QKeyEvent* e) {
  // Enter works like Tab here and does not reach the base class, so it cannot trigger a default
  // button of the dialog while the user moves through the fields.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  TfrmModelo::keyPressEvent(e);
}

// ---- loading

void TfrmControleNotaFiscalEntradaImportacao::btSelecionarClick() {
  // An unset function and a cancelled dialog both give an empty path, and the note already loaded
  // stays as it is.
  const QString arquivo = EscolheArquivo ? EscolheArquivo() : QString();
  if (arquivo.isEmpty()) return;
  CarregaArquivo(arquivo);
}

// Loads one XML through Regras and redraws the window, whether the load worked or failed. A
// failure to read the file becomes a warning with the error text and does not leave this method.
void TfrmControleNotaFiscalEntradaImportacao::CarregaArquivo(const QString& arquivo) {
  edArquivo->setText(arquivo);
  // For a path that does not exist only the path field changes: Regras is not called and the
  // fields below go on showing what they had.
  if (!QFileInfo::exists(arquivo)) return;
  try {
    Regras.CarregaArquivo(arquivo);
  } catch (const EAbort&) {
    // EAbort means a silent stop that was already explained to the user. It is let through before
    // the general handler, which would show it as a load error.
    throw;
  } catch (const std::exception& e) {
    // Redrawn before the box opens, so that what the user sees behind the message is what Regras
    // holds after the failed load.
    MostraNota();
    MostraAviso(QStringLiteral("Não foi possível carregar este arquivo, certifique-se de que o XML é de uma nota "
                               "válida!\nDetalhes do erro: \n") +
                QString::fromUtf8(e.what()));
    return;
  }
  MostraNota();
}

void TfrmControleNotaFiscalEntradaImportacao::btManifestaClick() {
  // Tested again although the button is disabled without an opener, since the method can also be
  // called directly.
  if (abreManifestacao) abreManifestacao(this);
}

// ---- showing

void TfrmControleNotaFiscalEntradaImportacao::MostraNota() {
  // Redraws the whole window from Regras. With no note loaded, an empty header stands in for the
  // real one, so the same lines also serve to clear the fields.
  const TFormatoBR& f = FormatoBR();
  const TNotaImportacao vazia;
  const TNotaImportacao& h = Regras.cdsNotaEntrada ? *Regras.cdsNotaEntrada : vazia;
  edNatureza->setText(h.natureza_operacao);
  edFornecedor->setText(h.fornecedor_razao);
  edCNPJ->setText(h.fornecedor_cnpj);
  edUF->setText(h.fornecedor_uf);
  // Number and series are numeric and would print a figure even for the empty header, so they are
  // blanked explicitly when there is no note.
  edNumero->setText(Regras.cdsNotaEntrada ? QString::number(h.numero) : QString());
  edSerie->setText(Regras.cdsNotaEntrada ? QString::number(h.serie) : QString());
  edCFOP->setText(h.cfop);
  edDataEmissao->setText(h.data_emissao.isValid() ? f.FormataData(h.data_emissao.date()) : QString());
  edChave->setText(h.chave_autorizacao);
  lbValores->setText(QStringLiteral("Base ICMS: %1   ICMS: %2   Base ICMS ST: %3   ICMS ST: %4   Produtos: %5   "
                                    "Frete: %6   Seguro: %7   Desconto: %8   IPI: %9   Outras: %10   Total: %11")
                         .arg(f.FormataValor(h.valor_base_icms), f.FormataValor(h.valor_icms),
                              f.FormataValor(h.valor_base_icms_sub), f.FormataValor(h.valor_icms_sub),
                              f.FormataValor(h.valor_produtos), f.FormataValor(h.valor_frete),
                              f.FormataValor(h.valor_seguro), f.FormataValor(h.valor_desconto),
                              f.FormataValor(h.valor_ipi), f.FormataValor(h.valor_despesas),
                              f.FormataValor(h.valor_total)));
  edNumeroFatura->setText(h.numero_fatura);
  // Only the value 1 selects "A prazo"; anything else is shown as "A Vista".
  cbTipoPagamento->setCurrentIndex(h.tipo_pagamento == 1 ? 1 : 0);
  mmInfo->setPlainText(h.info_complementar);
  edTransportador->setText(h.transportador_razao);
  edTranspCNPJ->setText(h.transportador_cnpj);
  edTranspIE->setText(h.transportador_ie);
  // A code missing from kModalidades makes findData return -1, which leaves the combo box with no
  // selection instead of showing a wrong mode.
  cbModalidadeFrete->setCurrentIndex(cbModalidadeFrete->findData(h.transp_modalidade));
  // The empty parts leave spaces at the end, which trimmed removes: 3 volumes of kind "CX" with no
  // mark or number give "3 CX".
  edVolumes->setText(QStringLiteral("%1 %2 %3 %4")
                         .arg(h.transp_quantidade_volumes)
                         .arg(h.transp_especie, h.transp_marca, h.transp_numero_volumes)
                         .trimmed());
  edPesoLiquido->setText(f.FormataNumero(h.transp_peso_liquido, 3));
  edPesoBruto->setText(f.FormataNumero(h.transp_peso_bruto, 3));
  edValorFrete->setText(f.FormataValor(h.valor_frete));
  edPlaca->setText(h.transp_placa);
  edPlacaUF->setText(h.transp_placa_uf);
  edRNTC->setText(h.transp_rntc);

  // Setting the row count first drops rows left over from a longer previous list; the loop then
  // replaces the cells of those that remain.
  grDocRef->setRowCount(int(Regras.cdsDocRef.size()));
  for (int i = 0; i < int(Regras.cdsDocRef.size()); ++i) {
    const TDocRefImportacao& d = Regras.cdsDocRef[size_t(i)];
    // The ECF and coupon numbers are optional. An absent one gives an empty cell, so it is not
    // mistaken for a number 0.
    const QStringList v{d.tipo_doc, d.chave_nfe, d.numero_ecf ? QString::number(*d.numero_ecf) : QString(),
                        d.numero_cupom_ecf ? QString::number(*d.numero_cupom_ecf) : QString()};
    for (int j = 0; j < v.size(); ++j) grDocRef->setItem(i, j, new QTableWidgetItem(v[j]));
  }
  grDuplicatas->setRowCount(int(Regras.cdsDuplicata.size()));
  for (int i = 0; i < int(Regras.cdsDuplicata.size()); ++i) {
    const TDuplicataImportacao& d = Regras.cdsDuplicata[size_t(i)];
    const QStringList v{d.numero_duplicata, f.FormataData(d.data_vencimento), f.FormataValor(d.valor)};
    for (int j = 0; j < v.size(); ++j) grDuplicatas->setItem(i, j, new QTableWidgetItem(v[j]));
  }
  MostraItens();
  MostraCasamento();
}

// Shows whether supplier and carrier are matched. The test is the presence of the internal id in
// the header, so it must be called again after any step that matches them anew.
void TfrmControleNotaFiscalEntradaImportacao::MostraCasamento() {
  const bool nota = Regras.cdsNotaEntrada.has_value();
  MostraImagem(btFornecedor, nota && Regras.cdsNotaEntrada->id_fornecedor_interno.has_value());
  MostraImagem(btTransportador, nota && Regras.cdsNotaEntrada->id_transportador_interno.has_value());
}

// Redraws all item rows while keeping the user's place in the table. Used after a load and after
// actions that can touch more than one item.
void TfrmControleNotaFiscalEntradaImportacao::MostraItens() {
  // Read before the row count changes, because shrinking the table can move or drop the current
  // cell.
  const int atual = grItens->currentRow();
  mostrando_ = true;
  grItens->setRowCount(int(Regras.cdsNotaEntradaItem.size()));
  mostrando_ = false;
  for (int i = 0; i < grItens->rowCount(); ++i) MostraItem(i);
  // The old row is kept if it still exists, otherwise the first is taken: with row 4 selected and
  // only 3 items after a reload, row 0 becomes current.
  if (grItens->rowCount() > 0)
    grItens->setCurrentCell(atual >= 0 && atual < grItens->rowCount() ? atual : 0, cNome);
  // Called explicitly because no signal comes when the current cell stays the same, and because
  // with no items the two editors must be cleared.
  MostraItemAtual();
}

// Redraws one row from its item in Regras. The whole row is rebuilt, not just the edited cell,
// since a change to one value may have altered others in the item. An index outside the list is
// ignored.
void TfrmControleNotaFiscalEntradaImportacao::MostraItem(int i) {
  if (i < 0 || i >= int(Regras.cdsNotaEntradaItem.size())) return;
  const TFormatoBR& f = FormatoBR();
  const TItemImportacao& it = Regras.cdsNotaEntradaItem[size_t(i)];
  // Each setItem below emits cellChanged. Without this flag grItensCellChanged would take the
  // redraw for user edits, write the rounded texts back to Regras and call this method again.
  mostrando_ = true;
  const QStringList v{it.flag_encontrado ? QStringLiteral("✓") : QStringLiteral("✗"),
                      QString::number(it.item),
                      it.descricao,
                      it.cfop,
                      f.FormataNumero(it.quantidade, 4),
                      f.FormataNumero(it.valor_unitario, 4),
                      f.FormataNumero(it.valor_total, 2),
                      f.FormataNumero(it.fracao, 4),
                      f.FormataNumero(it.qtde_frac, 4),
                      f.FormataNumero(it.vlr_frac_custonf, 4),
                      f.FormataNumero(it.margem, 2),
                      f.FormataNumero(it.valor_venda, 4),
                      TextoTipo(it.tipo_item),
                      it.cod_ref_interno,
                      it.descricao_interna,
                      it.id_categoria ? QString::number(*it.id_categoria) : QString()};
  // The columns grItensCellChanged knows how to store. A new editable column needs an entry here
  // and a case there; the type is changed through its combo box instead.
  static const QList<int> editaveis{cFracao, cQtdFrac, cMargem, cVenda, cCodInt, cCategoria};
  for (int j = 0; j < v.size(); ++j) {
    auto* cel = new QTableWidgetItem(v[j]);
    if (!editaveis.contains(j)) cel->setFlags(cel->flags() & ~Qt::ItemIsEditable);
    // The same image index the buttons carry, stored beside the tick or cross so the state can be
    // read without parsing the text.
    if (j == cEncontrado) cel->setData(Qt::UserRole, it.flag_encontrado ? kImagemEncontrado : kImagemNaoEncontrado);
    grItens->setItem(i, j, cel);
  }
  // The combo box is created once for each row and then reused. This matters because its own
  // handler calls MostraItem: a new widget each time would destroy the sender while its signal is
  // still running.
  auto* tipo = qobject_cast<QComboBox*>(grItens->cellWidget(i, cTipo));
  if (!tipo) {
    tipo = new QComboBox(grItens);
    tipo->setObjectName(QStringLiteral("cbTipo%1").arg(i));
    tipo->addItem(QString(), QString());
    tipo->addItem(QStringLiteral("Produto"), QStringLiteral("M"));
    tipo->addItem(QStringLiteral("Matéria Prima"), QStringLiteral("C"));
    grItens->setCellWidget(i, cTipo, tipo);
    // Uses activated, which comes only from the user's choice, so the setCurrentIndex below does
    // not call back into Regras. Capturing the row number holds because setRowCount adds and
    // removes rows only at the end.
    connect(tipo, &QComboBox::activated, this, Evento([this, i, tipo] {
              Regras.AlteraTipoItem(i, tipo->currentData().toString());
              MostraItem(i);
            }));
  }
  // A type not in the list gives -1 from findData and is raised to 0, the blank entry.
  tipo->setCurrentIndex(std::max(0, tipo->findData(it.tipo_item)));
  mostrando_ = false;
  // The editors under the table show the same margin and price, so they must follow when the
  // redrawn row is the selected one.
  if (i == ItemAtual()) MostraItemAtual();
}

// Index of the selected item, or -1 when there is none. The row is checked against the list in
// Regras and not against the table, since the two can differ in length between a load and the
// redraw.
int TfrmControleNotaFiscalEntradaImportacao::ItemAtual() const {
  const int i = grItens->currentRow();
  return i >= 0 && i < int(Regras.cdsNotaEntradaItem.size()) ? i : -1;
}

// Copies margin and price of the selected item into the editors. Setting text from code does not
// emit editingFinished, so nothing is written back to Regras.
void TfrmControleNotaFiscalEntradaImportacao::MostraItemAtual() {
  const int i = ItemAtual();
  if (i < 0) {
    edMargem->clear();
    edValorVenda->clear();
    return;
  }
  const TItemImportacao& it = Regras.cdsNotaEntradaItem[size_t(i)];
  edMargem->setText(FormatoBR().FormataNumero(it.margem, 2));
  edValorVenda->setText(FormatoBR().FormataNumero(it.valor_venda, 4));
}

// ---- item edits

void TfrmControleNotaFiscalEntradaImportacao::grItensCellChanged(int i, int coluna) {
  // Skips changes made by the window's own redraw. The range test guards the direct indexing of
  // the item list further down.
  if (mostrando_ || i < 0 || i >= int(Regras.cdsNotaEntradaItem.size())) return;
  const QString texto = grItens->item(i, coluna) ? grItens->item(i, coluna)->text().trimmed() : QString();
  // Left without a value when the text cannot be read as a number. The numeric cases then store
  // nothing, and the final MostraItem puts the old value back in the cell.
  const std::optional<double> numero = FormatoBR().LeNumero(texto);
  switch (coluna) {
    case cFracao:
      if (numero) Regras.AlteraFracao(i, *numero);
      break;
    case cQtdFrac:
      if (numero) Regras.AlteraQtdeFrac(i, *numero);
      break;
    case cMargem:
      if (numero) Regras.AlteraMargem(i, *numero);
      break;
    case cVenda:
      if (numero) Regras.AlteraValorVenda(i, *numero);
      break;
    case cCodInt:
      // A code has meaning only within a type, product or raw material, so it is refused while the
      // type is blank. Clearing the cell is allowed even then, which is why the empty text passes
      // to Regras.
      if (Regras.cdsNotaEntradaItem[size_t(i)].tipo_item.isEmpty() && !texto.isEmpty())
        MostraInformacao(QStringLiteral("Coluna tipo de produto não definida!"));
      else
        Regras.AlteraCodRefInterno(i, texto);
      break;
    case cCategoria: {
      bool ok = false;
      const int id = texto.toInt(&ok);
      // The category can be changed only for an item with no match in the registers. Text that is
      // not an integer, including an empty cell, removes it: "12" stores 12, "abc" stores none.
      if (!Regras.cdsNotaEntradaItem[size_t(i)].flag_encontrado)
        Regras.AlteraCategoria(i, ok ? std::optional<int>(id) : std::nullopt);
      break;
    }
    default: break;
  }
  // Runs for accepted and refused edits alike, so the cell ends up showing the stored value in its
  // standard format.
  MostraItem(i);
}

void TfrmControleNotaFiscalEntradaImportacao::btAplicarTodosClick() {
  // With nothing selected the index passed is -1. All rows are redrawn afterwards because the
  // action is not limited to the current one.
  Regras.AplicarEmTodos(ItemAtual());
  MostraItens();
}

// Picks the internal code of the current item from a search window. The item type decides the
// source: M searches materiais, C searches composicao, and a blank type is refused with a message.
// Both searches are limited to the session's company.
void TfrmControleNotaFiscalEntradaImportacao::btCodIntClick() {
  const int i = ItemAtual();
  if (i < 0) return;
  const QString tipo = Regras.cdsNotaEntradaItem[size_t(i)].tipo_item;
  const QString emp = QString::number(SessaoAtual.iEmp);
  if (tipo == QLatin1String("M")) {
    TfrmBuscaRegistro busca(this,
                            QStringLiteral("select mat.mat_004, mat.mat_003, cat.cat_002, uni.uni_003, mat.mat_008 "
                                           "from materiais mat left join unidades uni on uni.uni_001 = mat.uni_001 "
                                           "and uni.emp_001 = mat.emp_001 left join categoria cat on cat.cat_001 = "
                                           "mat.cat_001 and cat.emp_001 = mat.emp_001"),
                            {0, 1, 2, 3, 4},
                            {QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Categoria"),
                             QStringLiteral("Unidade"), QStringLiteral("Preço")},
                            0, 1, QStringLiteral(" mat.sit_001=4 and MAT.emp_001=") + emp, 800, 500, false, {});
    ExecutaModal(busca);
    // Closing the search without choosing leaves both type and code as they were.
    if (busca.Tag != 1) return;
    Regras.AlteraTipoItem(i, QStringLiteral("M"));
    // The chosen code goes through the same Regras call as one typed in the cell, so both ways of
    // entering it follow the same rules.
    Regras.AlteraCodRefInterno(i, busca.valor_retorno.toString());
  } else if (tipo == QLatin1String("C")) {
    TfrmBuscaRegistro busca(this,
                            QStringLiteral("select c.codigo_ref, c.descricao, u.uni_003, c.valor_custo, c.codigo_ref "
                                           "as referencia from composicao c left join unidades u on u.uni_001 = "
                                           "c.id_unidade and u.emp_001 = c.id_empresa"),
                            {0, 1, 2, 3, 4},
                            {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Unidade"),
                             QStringLiteral("Valor Custo"), QStringLiteral("Código referência")},
                            0, 1, QStringLiteral(" c.id_situacao=4 and c.id_empresa=") + emp, 0, 0, false, {});
    ExecutaModal(busca);
    if (busca.Tag != 1) return;
    Regras.AlteraTipoItem(i, QStringLiteral("C"));
    Regras.AlteraCodRefInterno(i, busca.valor_retorno.toString());
  } else {
    MostraInformacao(QStringLiteral("Coluna tipo de produto não definida!"));
    return;
  }
  MostraItem(i);
}

void TfrmControleNotaFiscalEntradaImportacao::btCategoriaClick() {
  const int i = ItemAtual();
  // The same restriction as for typing in the category cell: a matched item does not take a
  // category here.
  if (i < 0 || Regras.cdsNotaEntradaItem[size_t(i)].flag_encontrado) return;
  TfrmBuscaRegistro busca(this,
                          QStringLiteral("select cat_001, cat_002, fn_situacoes(sit_001) as situacao from categoria"),
                          {0, 1, 2},
                          {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Situação")},
                          0, 1, QStringLiteral(" sit_001=4 and emp_001=") + QString::number(SessaoAtual.iEmp), 800,
                          500, false, {});
  ExecutaModal(busca);
  if (busca.Tag != 1) return;
  // Stored as a number, since the item keeps the category as an optional integer id.
  Regras.AlteraCategoria(i, busca.valor_retorno.toInt());
  MostraItem(i);
}

// ---- registering and importing

void TfrmControleNotaFiscalEntradaImportacao::Grava(const std::function<void()>& escrita) {
  // Wraps a database write so that its SQL error is shown once. Clearing the text first ensures
  // that a message left by an earlier operation is not attributed to this one.
  Regras.erro_sql.clear();
  try {
    escrita();
  } catch (const EDatabaseError&) {
    // The transaction has been rolled back by now: nothing stays locked while
    // the box waits.
    if (!Regras.erro_sql.isEmpty())
      Mensagens().Mostra(QStringLiteral("Erro Executando SQL"), std::exchange(Regras.erro_sql, QString()),
                         IconeMensagem::Erro);
    // Rethrown so the calling handler stops as well: after a failed GravaNota the code that sets
    // Tag and closes the window is not reached.
    throw;
  }
}

void TfrmControleNotaFiscalEntradaImportacao::btVerificarCadastrosClick() {
  // Registers the missing supplier, carrier and products of the loaded note, after asking. The
  // checks run from the cheapest to the interactive one, and nothing is written until the user
  // confirms.
  if (!Regras.cdsNotaEntrada) return;
  // Nothing is registered for a note addressed to someone else.
  if (!Regras.DestinatarioEhEmpresa()) {
    MostraAviso(Regras.TextoOutroDestinatario());
    return;
  }
  if (!Regras.ValidarItens()) return;
  // Matches again and redraws on each exit from here on: nothing pending, question declined,
  // success or a write that threw. The returns above come before it exists and leave the window
  // untouched.
  struct Final {
    TfrmControleNotaFiscalEntradaImportacao& f;
    ~Final() {
      // An exception leaving a destructor ends the program, and this one may run while a database
      // error is already on its way up. A failed new match is therefore dropped and the rows are
      // drawn with what Regras has.
      try {
        f.Regras.VerificaFornecedorTransportador();
        f.Regras.VerificaProdutos(true);
      } catch (...) {
      }
      f.MostraItens();
      f.MostraCasamento();
    }
  } final{*this};
  const TImportacaoNFe::TPendencias p = Regras.CadastrosPendentes();
  if (!p.Alguma()) {
    MostraInformacao(QStringLiteral("Todos os dados de fornecedor e produtos já encontram-se no banco de dados!"));
    return;
  }
  if (!PerguntaSimNao(QStringLiteral("Confirma a importação dos dados de fornecedor e produtos desta nota?")))
    return;
  // Supplier and carrier are written before the products, in a separate Grava call. If this one
  // throws, the products are not attempted.
  if (p.fornecedor || p.transportador) {
    Grava([this] { Regras.ImportaFornecedorTransportador(); });
    // Matched again at once, so the ids in the header are up to date before the products are
    // registered.
    Regras.VerificaFornecedorTransportador();
  }
  if (p.produtos) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor even when ImportaProdutos throws. Override cursors are stacked in Qt, so
    // each set needs exactly one restore.
    struct Cursor {
      ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    Grava([this] { Regras.ImportaProdutos(); });
  }
}

void TfrmControleNotaFiscalEntradaImportacao::btImportarNFeClick() {
  // Writes the note itself. It requires a note addressed to this company, valid items, no pending
  // registrations and no earlier import, tested in that order, and then a confirmation. Any failed
  // test leaves the window open so the user can correct it.
  if (!Regras.cdsNotaEntrada) {
    MostraInformacao(QStringLiteral("Nenhuma nota selecionada para importar!"));
    return;
  }
  if (!Regras.DestinatarioEhEmpresa()) {
    MostraAviso(Regras.TextoOutroDestinatario());
    return;
  }
  if (!Regras.ValidarItens()) return;
  const TImportacaoNFe::TPendencias p = Regras.CadastrosPendentes();
  // The matches are redrawn before the message, so the user can see behind it which rows and
  // partners are still missing.
  MostraItens();
  MostraCasamento();
  const QString naoEncontrado = QStringLiteral("Fornecedor não encontrado no cadastro!\n");
  if (p.Alguma()) {
    // One line is added for each kind of missing record, so the user learns of all of them in a
    // single box.
    QString texto = QStringLiteral("Impossível fazer a importação!\n");
    if (p.fornecedor) texto += naoEncontrado;
    if (p.transportador) texto += QStringLiteral("Transportador não encontrado no cadastro!\n");
    if (p.produtos)
      texto += QStringLiteral(
          "Produto(s) não encontrado(s) no cadastro! Faça a importação dos cadastros ou selecione os registros "
          "correspondentes para cada item!\n");
    MostraInformacao(texto);
    return;
  }
  const QString jaCadastrada = QStringLiteral("Esta nota já foi cadastrada!");
  // Tested before the question to spare the user a useless confirmation. GravaNota can still
  // answer JaCadastrada, as another station may import the same note while the question is open.
  if (Regras.NotaJaCadastrada()) {
    MostraInformacao(jaCadastrada);
    return;
  }
  // The default answer is No, so a stray Enter does not import the note.
  if (!PerguntaSimNao(QStringLiteral("Confirma a importação desta nota?"), kTituloAtencao, IconeMensagem::Pergunta,
                      BotaoPadrao::Nao))
    return;
  TResultadoGravacaoImportacao r;
  // The result comes back through the captured reference. If the write throws, Grava rethrows and
  // the switch below never sees the unfilled result.
  Grava([&] { r = Regras.GravaNota(); });
  // Only Importada goes on to the closing steps. The other outcomes explain themselves and return
  // with Tag unset, so Abre reports no import if the window is then closed.
  switch (r.situacao) {
    case TResultadoGravacaoImportacao::Importada: break;
    case TResultadoGravacaoImportacao::JaCadastrada: MostraInformacao(jaCadastrada); return;
    case TResultadoGravacaoImportacao::FornecedorNaoEncontrado:
      // Deleted on another station since the check: matched again, so the
      // window shows it missing.
      MostraInformacao(QStringLiteral("Impossível fazer a importação!\n") + naoEncontrado);
      Regras.VerificaFornecedorTransportador();
      MostraCasamento();
      return;
    case TResultadoGravacaoImportacao::OutroDestinatario: MostraAviso(Regras.TextoOutroDestinatario()); return;
    case TResultadoGravacaoImportacao::SemNota:
      MostraInformacao(QStringLiteral("Nenhuma nota selecionada para importar!"));
      return;
  }
  // Set as soon as the note is known to be written, ahead of the messages. Abre reads it after the
  // window closes.
  Tag = 1;
  // A warning about posting does not undo the import: it is shown first, then the success message
  // follows and the window closes as usual.
  if (!r.aviso_lancamento.isEmpty()) MostraAviso(r.aviso_lancamento);
  MostraInformacao(QStringLiteral("Nota importada com sucesso!"));
  accept();
}
