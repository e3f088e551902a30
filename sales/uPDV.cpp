/*
 * Turns the cashier's keys and typed codes into calls on TRegrasPDV, then redraws the window from
 * what that object holds. A typed code passes through edCodProdutoEnter into pendente_, the one
 * product waiting for its price and quantity, and InsereAgora makes it a sale item, either at once
 * or after Enter in the value or quantity box. A sale is open while regras->id_venda() is above
 * zero, and AtualizaTela enables the sale actions from that. bImportando marks a sale fed by
 * imported tabs or tables, which may be left without being cancelled. The screens installed
 * through the Define functions must be set before the window is created, because its constructor
 * decides once which actions stay on.
 */
#include "uPDV.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTableWidget>
#include <QTimer>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uBuscaRegistro.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uControlePDVCancItem.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"
#include "uImportarcomanda.h"
#include "uItens.h"
#include "uJanelaFechamento.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uPDVCliente.h"
#include "uPDVFechamento.h"
#include "uPesquisavendabalcao2.h"
#include "uVendaSelecao.h"

namespace {

// Null until the matching Define function runs. The constructor tests them once, but the connected
// actions read them again at each press, so they must not go back to null while a window is open.
TAbreRecebimentoCliente AbreRecebimentoCliente = nullptr;
TAbreRecebimentoCliente AbreConsultaVendasFiscais = nullptr;
TAbreMenuFiscalECF AbreMenuFiscal = nullptr;
TAbreReimpressaoCupom AbreReimpressaoCupom = nullptr;

// The layout at design time: the controls scale from these.
constexpr int kPdvLargura = 835;
constexpr int kPdvAltura = 640;

QString PdvNumero(double v, int casas) { return FormatoBR().FormataNumero(v, casas); }

}  // namespace

// The window has no menu or toolbar holding these actions, so addAction is what makes the shortcut
// live. The action is a child of the form and is destroyed with it.
QAction* TfrmPDV::Acao(const char* nome, const QString& texto, const QKeySequence& tecla) {
  auto* a = new QAction(texto, this);
  a->setObjectName(QString::fromLatin1(nome));
  a->setShortcut(tecla);
  a->setShortcutContext(Qt::WindowShortcut);
  addAction(a);
  return a;
}

// Each of these four setters replaces the previous pointer. A window already built keeps the
// actions it enabled or disabled in its constructor.
void DefineRecebimentoClientePDV(TAbreRecebimentoCliente abre) { AbreRecebimentoCliente = abre; }
void DefineConsultaVendasFiscaisPDV(TAbreRecebimentoCliente abre) { AbreConsultaVendasFiscais = abre; }
void DefineMenuFiscalECFPDV(TAbreMenuFiscalECF abre) { AbreMenuFiscal = abre; }
void DefineReimpressaoCupomPDV(TAbreReimpressaoCupom abre) { AbreReimpressaoCupom = abre; }

// The right and the cash register are checked before the first widget is made, so a refusal leaves
// by exception with nothing on screen; AbrePDV catches it. A given config replaces the one
// LeConfig would read.
TfrmPDV::TfrmPDV(QWidget* owner, TServicosMenu* servicos, std::optional<TConfigPDV> config)
    : QDialog(owner), servicos_(servicos) {
  setObjectName(QStringLiteral("frmPDV"));
  setWindowTitle(QStringLiteral("PDV"));
  regras = std::make_unique<TRegrasPDV>(ConexaoPrincipal(), SessaoAtual.iEmp, SessaoAtual.iUsuario,
                                        config ? *config : TRegrasPDV::LeConfig(), NomeComputador());
  const bool acesso = regras->UsuarioPode(SessaoAtual.iUsuario, QStringLiteral("b_acesso_venda_pdv"));
  // With services, the two checks are theirs to make and to report. Without them the same
  // conditions are tested here: the right is missing, or the session has no register (iIDCaixa is
  // 0).
  if (servicos_) {
    servicos_->VerificaPermissaoAcesso(acesso);
    servicos_->VerificaCaixaAberto();
  } else if (!acesso || SessaoAtual.iIDCaixa == 0) {
    Abort();
  }
  // Needs both the setting and the user's right. When false, the value box can still open for a
  // single product that demands a price, see edCodProdutoEnter.
  altera_valor_ = regras->config().altera_valor &&
                  regras->UsuarioPode(SessaoAtual.iUsuario, QStringLiteral("b_alteracao_precou_venda"));

  resize(kPdvLargura, kPdvAltura);
  // The minimum equals the design size, so the window is not resized below the geometry that the
  // scaling starts from.
  setMinimumSize(kPdvLargura, kPdvAltura);
  lbProduto = new QLabel(this);
  lbProduto->setObjectName(QStringLiteral("lbProduto"));
  lbProduto->setGeometry(10, 10, 815, 50);
  lbValorItem = new QLabel(PdvNumero(0, 2), this);
  lbValorItem->setObjectName(QStringLiteral("lbValorItem"));
  lbValorItem->setGeometry(10, 470, 300, 60);
  lbTotal = new QLabel(PdvNumero(0, 2), this);
  lbTotal->setObjectName(QStringLiteral("lbTotal"));
  lbTotal->setStyleSheet(QStringLiteral("color: red;"));
  lbTotal->setGeometry(525, 470, 300, 60);
  imgCliente = new QLabel(this);
  imgCliente->setObjectName(QStringLiteral("imgCliente"));
  imgCliente->setGeometry(10, 70, 300, 200);
  lbStatusVenda = new QLabel(this);
  lbStatusVenda->setObjectName(QStringLiteral("lbStatusVenda"));
  lbStatusVenda->setGeometry(10, 590, 815, 40);
  Label24 = new QLabel(QStringLiteral("Valor Pago"), this);
  Label24->setObjectName(QStringLiteral("Label24"));
  Label24->setGeometry(10, 540, 815, 40);
  Label24->hide();
  edCodProduto = new QLineEdit(this);
  edCodProduto->setObjectName(QStringLiteral("edCodProduto"));
  edCodProduto->setGeometry(10, 290, 300, 40);
  edValor = new QLineEdit(PdvNumero(0, 2), this);
  edValor->setObjectName(QStringLiteral("edValor"));
  edValor->setGeometry(10, 350, 300, 40);
  edValor->setEnabled(altera_valor_);
  edQuantidade = new QLineEdit(PdvNumero(0, 2), this);
  edQuantidade->setObjectName(QStringLiteral("edQuantidade"));
  edQuantidade->setGeometry(10, 410, 300, 40);
  edQuantidade->setEnabled(regras->config().altera_quantidade);
  grItens = new QTableWidget(0, 5, this);
  grItens->setObjectName(QStringLiteral("grItens"));
  grItens->setHorizontalHeaderLabels({QStringLiteral("Item"), QString(), QStringLiteral("Qtde."),
                                      QStringLiteral("Valor Unit."), QStringLiteral("Valor Total")});
  grItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grItens->setSelectionBehavior(QAbstractItemView::SelectRows);
  grItens->horizontalHeader()->setStretchLastSection(true);
  grItens->setGeometry(320, 70, 505, 390);
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // Nine seconds of payment banner. The timer repeats by default, so Timer1Timer has to stop it.
  Timer1->setInterval(9000);
  connect(Timer1, &QTimer::timeout, this, Evento([this] { Timer1Timer(); }));

  acAberturaVenda = Acao("acAberturaVenda", QStringLiteral("Abertura [F1]"), Qt::Key_F1);
  acPesquisarItem = Acao("acPesquisarItem", QStringLiteral("Inserir item [F2]"), Qt::Key_F2);
  acCancelaItem = Acao("acCancelaItem", QStringLiteral("Cancelar item [F3]"), Qt::Key_F3);
  acAbreBuscaCliente = Acao("acAbreBuscaCliente", QStringLiteral("Cliente [F4]"), Qt::Key_F4);
  Opcao = Acao("Opcao", QStringLiteral("Opções"), Qt::Key_F5);
  acFecharVenda = Acao("acFecharVenda", QStringLiteral("&Finalizar venda [F6]"), Qt::Key_F6);
  acConsultarProduto = Acao("acConsultarProduto", QStringLiteral("Consultar produto [F7]"), Qt::Key_F7);
  acCancelarVenda = Acao("acCancelarVenda", QStringLiteral("Cancelar venda [Ctrl+W]"), Qt::Key_F8);
  acImportaComanda = Acao("acImportaComanda", QStringLiteral("Importar comanda [F9]"), Qt::Key_F9);
  acRecebimentoCliente = Acao("acRecebimentoCliente", QStringLiteral("Recebimento [F10]"), Qt::Key_F10);
  acSalvaVenda = Acao("acSalvaVenda", QStringLiteral("Espera [F11]"), Qt::Key_F11);
  acBuscarVenda = Acao("acBuscarVenda", QStringLiteral("Buscar venda [F12]"), Qt::Key_F12);
  Action1 = Acao("Action1", QStringLiteral("Comanda"), QKeySequence(QStringLiteral("Ctrl+C")));
  acDescontoItem = Acao("acDescontoItem", QStringLiteral("Desconto no item [Ctrl+D]"), QKeySequence(QStringLiteral("Ctrl+D")));
  acAbreMenuFiscalECF = Acao("acAbreMenuFiscalECF", QStringLiteral("Menu fiscal"), QKeySequence(QStringLiteral("Ctrl+F")));
  acAbreGaveta = Acao("acAbreGaveta", QStringLiteral("Gaveta"), QKeySequence(QStringLiteral("Ctrl+G")));
  acImportarmesa = Acao("acImportarmesa", QStringLiteral("Importar mesa"), QKeySequence(QStringLiteral("Ctrl+M")));
  Sat = Acao("Sat", QStringLiteral("SAT"), QKeySequence(QStringLiteral("Ctrl+N")));
  reimprimir = Acao("reimprimir", QStringLiteral("Reimprimir"), QKeySequence(QStringLiteral("Ctrl+P")));
  acAbreCancelamentoCupom = Acao("acAbreCancelamentoCupom", QStringLiteral("Cancelamento"), QKeySequence(QStringLiteral("Ctrl+Q")));
  acAbreCancelamentoSAT = Acao("acAbreCancelamentoSAT", QStringLiteral("Vendas fiscais"), QKeySequence(QStringLiteral("Ctrl+W")));
  Sair = Acao("Sair", QStringLiteral("Sair"), Qt::Key_Escape);
  // The screens these open are not part of this program yet: their actions stay
  // off, never a stand-in window.
  if (AbreRecebimentoCliente)
    connect(acRecebimentoCliente, &QAction::triggered, this, Evento([this] { AbreRecebimentoCliente(this, servicos_); }));
  // AtualizaTela does not touch these three, so they stay off for the window's life. The property
  // "semTela" tells an action that is off for want of a screen from one that is off because of the
  // sale's state.
  for (QAction* a : {acConsultarProduto, Action1, acDescontoItem}) {
    a->setEnabled(false);
    a->setProperty("semTela", true);
  }
  if (AbreConsultaVendasFiscais) {
    connect(acAbreCancelamentoSAT, &QAction::triggered, this,
            Evento([this] { AbreConsultaVendasFiscais(this, servicos_); }));
  } else {
    acAbreCancelamentoSAT->setEnabled(false);
    acAbreCancelamentoSAT->setProperty("semTela", true);
  }
  if (AbreMenuFiscal) {
    connect(acAbreMenuFiscalECF, &QAction::triggered, this, Evento([this] { AbreMenuFiscal(this); }));
  } else {
    acAbreMenuFiscalECF->setEnabled(false);
    acAbreMenuFiscalECF->setProperty("semTela", true);
  }
  if (AbreReimpressaoCupom) {
    connect(reimprimir, &QAction::triggered, this,
            Evento([this] { AbreReimpressaoCupom(this, servicos_, QStringLiteral("I")); }));
    connect(acAbreCancelamentoCupom, &QAction::triggered, this,
            Evento([this] { AbreReimpressaoCupom(this, servicos_, QStringLiteral("C")); }));
  } else {
    for (QAction* a : {reimprimir, acAbreCancelamentoCupom}) {
      a->setEnabled(false);
      a->setProperty("semTela", true);
    }
  }
  // The manual SAT emission: the CF-e of the last sale this station closed.
  connect(Sat, &QAction::triggered, this, Evento([] { EmiteSATUltimaVendaEstacao(ConexaoPrincipal()); }));
  if (!AbreRecebimentoCliente) {
    acRecebimentoCliente->setEnabled(false);
    acRecebimentoCliente->setProperty("semTela", true);
  }

  connect(acAberturaVenda, &QAction::triggered, this, Evento([this] {
            if (regras->id_venda() > 0) {
              MostraInformacao(QStringLiteral("Venda já encontra-se aberta!"));
              return;
            }
            acAberturaVendaExecute();
          }));
  connect(acPesquisarItem, &QAction::triggered, this, Evento([this] { acPesquisarItemExecute(); }));
  connect(acCancelaItem, &QAction::triggered, this, Evento([this] { acCancelaItemExecute(); }));
  connect(acAbreBuscaCliente, &QAction::triggered, this, Evento([this] { acAbreBuscaClienteExecute(); }));
  connect(Opcao, &QAction::triggered, this, Evento([this] {
            auto* itens = new TfrmItens(this);
            itens->setWindowFlag(Qt::Window);
            // This window is not modal and outlives the handler, so it is created on the heap and
            // frees itself when closed.
            itens->setAttribute(Qt::WA_DeleteOnClose);
            itens->show();
          }));
  connect(acFecharVenda, &QAction::triggered, this, Evento([this] { acFecharVendaExecute(); }));
  connect(acCancelarVenda, &QAction::triggered, this, Evento([this] { CancelarVenda(true); }));
  connect(acImportaComanda, &QAction::triggered, this, Evento([this] { acImportaExecute(QStringLiteral("C")); }));
  connect(acImportarmesa, &QAction::triggered, this, Evento([this] { acImportaExecute(QStringLiteral("M")); }));
  connect(acSalvaVenda, &QAction::triggered, this, Evento([this] { acSalvaVendaExecute(); }));
  connect(acBuscarVenda, &QAction::triggered, this, Evento([this] { acBuscarVendaExecute(); }));
  connect(acAbreGaveta, &QAction::triggered, this, Evento([this] {
            // The drawer needs both the services and the setting, which counts as off when it is
            // not configured.
            if (servicos_ && LerConfigLogico(QStringLiteral("CKUTILIZAGAVETA"), false)) servicos_->AbrirGaveta(false);
          }));
  connect(Sair, &QAction::triggered, this, Evento([this] { close(); }));
  connect(edCodProduto, &QLineEdit::returnPressed, this, Evento([this] { edCodProdutoEnter(); }));
  connect(edValor, &QLineEdit::returnPressed, this, Evento([this] { edValorEnter(); }));
  connect(edQuantidade, &QLineEdit::returnPressed, this, Evento([this] { edQuantidadeEnter(); }));
  edCodProduto->installEventFilter(this);

  // An unfinished sale of this station (a crash, or the screen left during an import).
  regras->RetomaPendente();
  // Read after RetomaPendente, since the resumed sale may be one left in the middle of an import;
  // closing the window must then not offer to cancel it.
  bImportando = regras->Importando();
  // Must come after the last setGeometry and before the window is shown: it saves the current
  // geometry as the design one.
  RegistraPosicoes();
  const QString logo = CaminhoPrograma(QStringLiteral("\\imagens\\logoPDV.png"));
  if (QFile::exists(logo)) imgCliente->setPixmap(QPixmap(logo));
  AtualizaTela();
}

TfrmPDV::~TfrmPDV() = default;

void TfrmPDV::RegistraPosicoes() {
  designed_width = width();
  designed_height = height();
  for (QWidget* w : std::initializer_list<QWidget*>{lbProduto, lbValorItem, lbTotal, imgCliente, edCodProduto, edValor,
                                                    edQuantidade, grItens})
    Posicoes.push_back({w, {w->x(), w->y(), w->width(), w->height()}});
}

// Works from the geometry saved at design size, not from the current one, so rounding does not
// build up over repeated resizes. Until RegistraPosicoes has run the list is empty and the loop
// does nothing, which also keeps a design size of 0 out of the scaling.
void TfrmPDV::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  for (const Posicao& p : Posicoes) {
    const TPosicaoPDV n = EscalaPosicao(p.guardada, designed_width, designed_height, width(), height());
    p.controle->setGeometry(n.left, n.top, n.width, n.height);
  }
}

// Rebuilds actions, status, grid and total from the rules object, so it is called after a change
// to the sale instead of patching single widgets. Without an open sale it asks for neither lines
// nor total and shows an empty grid and 0.
void TfrmPDV::AtualizaTela() {
  const bool aberta = regras->id_venda() > 0;
  acAberturaVenda->setEnabled(!aberta);
  for (QAction* a : {acFecharVenda, acCancelarVenda, acCancelaItem, acAbreBuscaCliente}) a->setEnabled(aberta);
  lbStatusVenda->setText(aberta ? QStringLiteral("CAIXA OCUPADO") : QStringLiteral("CAIXA LIVRE"));
  const std::vector<TLinhaPDV> linhas = aberta ? regras->Linhas() : std::vector<TLinhaPDV>{};
  grItens->setRowCount(int(linhas.size()));
  for (int i = 0; i < int(linhas.size()); ++i) {
    const TLinhaPDV& l = linhas[size_t(i)];
    const QStringList c = {QString::number(l.ordem_item), l.descricao_item, PdvNumero(l.qtdevenda, 3),
                           PdvNumero(l.vlrvenda, 2), PdvNumero(l.valor_total, 2)};
    // The grid takes ownership of the new item and deletes the one it replaces.
    for (int j = 0; j < c.size(); ++j) grItens->setItem(i, j, new QTableWidgetItem(c[j]));
  }
  // The newest line is selected and named at the top. With no lines, the label keeps its last
  // text.
  if (!linhas.empty()) {
    grItens->selectRow(int(linhas.size()) - 1);
    lbProduto->setText(linhas.back().descricao_item);
  }
  lbTotal->setText(PdvNumero(aberta ? regras->Total() : 0, 2));
}

// Does not check for a sale already open: the callers do that, or have just put the old one on
// hold. False means the seller was required and not chosen; no sale was created and the caller
// must stop.
bool TfrmPDV::acAberturaVendaExecute() {
  int vendedor = 0;
  if (regras->config().exige_vendedor) {
    TfrmVendaSelecaoVendedor picker(this);
    ExecutaModal(picker);
    if (picker.Tag != 1) {
      MostraInformacao(QStringLiteral("Para iniciar uma nova venda, é necessário informar o vendedor!"));
      return false;
    }
    vendedor = picker.id_usuario;
  }
  regras->NovoRegistro(0, vendedor);
  bImportando = false;
  // Has to follow NovoRegistro, because the customer search returns at once when no sale is open.
  if (LerConfigLogico(QStringLiteral("CKSOLICITARCLIENTEVENDAPDV"), false)) acAbreBuscaClienteExecute();
  AtualizaTela();
  return true;
}

// Leaves the boxes ready for the next code. It does not clear pendente_; the callers do.
void TfrmPDV::LimpaCampos() {
  edCodProduto->clear();
  edCodProduto->setFocus();
  edValor->setText(PdvNumero(0, 2));
  edQuantidade->setText(PdvNumero(0, 2));
  lbValorItem->setText(PdvNumero(0, 2));
}

// Takes a code from text to pending product: open a sale if needed, read the entry, find the
// product, then settle size, quantity and price in that order. The size comes before the price
// picker, so a price picked there replaces the size's price.
void TfrmPDV::edCodProdutoEnter() {
  const QString texto = edCodProduto->text().trimmed();
  if (texto.isEmpty()) return;
  if (regras->id_venda() <= 0 && !acAberturaVendaExecute()) return;
  const TEntradaPDV e = regras->LeEntrada(texto);
  QString recusa;
  std::optional<TProdutoPDV> p = regras->ProdutoDaEntrada(e, recusa);
  // Cleared before the result is looked at, so after a refusal too the next scan starts in an
  // empty box.
  edCodProduto->clear();
  if (!p) {
    pendente_.reset();
    // The wording of the refusal picks the box: text starting with "Não foi possível" is shown as
    // a warning, other text as information, and an empty refusal shows nothing. Rewording those
    // messages in the rules changes the box.
    if (recusa.startsWith(QStringLiteral("Não foi possível")))
      MostraAviso(recusa);
    else if (!recusa.isEmpty())
      MostraInformacao(recusa);
    edCodProduto->setFocus();
    return;
  }
  // Set again for each product, so a value box opened for one that demands a price closes for the
  // next one that does not.
  if (!altera_valor_) edValor->setEnabled(p->exige_alterar_preco);
  edQuantidade->setEnabled(regras->config().altera_quantidade);
  if (p->venda_tamanho) {
    TfrmVendaSelecaoTamanho tamanho(this, p->id_material);
    ExecutaModal(tamanho);
    if (tamanho.Tag != 1) return;
    p->tamanho_padrao = tamanho.tamanho;
    p->valor_unit = regras->PrecoTamanho(p->id_material, tamanho.tamanho, p->valor_unit);
  }
  double quantidade = e.quantidade;
  // A weighed product typed by its code takes the scale's reading; a label or a
  // typed "quantity*code" already says how much.
  if (p->peso_balanca && !e.inserir_diretamente) {
    // With a scale in use, the quantity box follows the scale's own setting, which overrides the
    // general one applied above.
    if (regras->UsaBalanca())
      edQuantidade->setEnabled(regras->config().altera_quantidade_balanca);
    quantidade = regras->QuantidadeBalanca(*p);
    // A zero or negative reading drops the product; the cashier has to enter the code again.
    if (quantidade <= 0) {
      pendente_.reset();
      edCodProduto->setFocus();
      return;
    }
  }
  if (!e.etiqueta && LerConfigLogico(QStringLiteral("ckUtilizar_selecao_precos"), false)) {
    TfrmVendaSelecaoPreco preco(this, p->id_material);
    // The picker may already have settled on a price when constructed. It is shown just when its
    // Tag is still 0 and there are two or more prices, and Tag 1 takes its value in both cases.
    // Labels skip this step and keep the price they came with.
    if (preco.Tag == 0 && preco.Linhas() > 1) ExecutaModal(preco);
    if (preco.Tag == 1) p->valor_unit = preco.valor;
  }
  pendente_ = p;
  quantidade_pendente_ = quantidade;
  edValor->setText(PdvNumero(p->valor_unit, 2));
  edQuantidade->setText(PdvNumero(quantidade, 3));
  // For 3 units at 2.50 this shows 7.50.
  lbValorItem->setText(PdvNumero(quantidade * p->valor_unit, 2));
  // With both boxes closed there is nothing left to ask, and an entry marked for direct insertion
  // does not wait even if they are open. A price of 0.01 or less inserts nothing here, and the
  // product stays pending.
  if ((!edValor->isEnabled() && !edQuantidade->isEnabled()) || e.inserir_diretamente) {
    if (p->valor_unit > 0.01) InsereAgora(quantidade);
    return;
  }
  if (edValor->isEnabled())
    edValor->setFocus();
  else
    edQuantidade->setFocus();
}

// Writes the pending product to the sale. The total is worked out here from the price in
// pendente_, so callers must store an edited price there first: 2 units with the price changed
// from 5.00 to 4.50 go in as 9.00. On refusal pendente_ is kept, and the caller decides whether to
// drop it.
void TfrmPDV::InsereAgora(double quantidade) {
  if (!pendente_) return;
  const TProdutoPDV p = *pendente_;
  const QString recusa = regras->InsereVendaItem(p.id_material, quantidade, p.valor_unit, quantidade * p.valor_unit,
                                                 p.tamanho_padrao, p.venda_tamanho, 0);
  if (!recusa.isEmpty()) {
    MostraInformacao(recusa);
    return;
  }
  // Runs after the item was accepted, so a refused one raises no stock notice.
  if (servicos_) servicos_->AvisaEsoqueMinimo(p.id_material, QStringLiteral("P"), quantidade);
  pendente_.reset();
  AtualizaTela();
  LimpaCampos();
}

// With the quantity box open, Enter just moves on, and edQuantidadeEnter reads both boxes later.
// Otherwise the item is inserted here with the exact quantity kept in quantidade_pendente_, not
// the three decimals on screen. Text that is not a number leaves the price as it was.
void TfrmPDV::edValorEnter() {
  if (edQuantidade->isEnabled()) {
    edQuantidade->setFocus();
    return;
  }
  if (pendente_) {
    if (const std::optional<double> v = FormatoBR().LeNumero(edValor->text())) pendente_->valor_unit = *v;
    InsereAgora(quantidade_pendente_);
  }
  // Dropped even when the insertion was refused, so the code has to be entered again.
  pendente_.reset();
  LimpaCampos();
}

void TfrmPDV::edQuantidadeEnter() {
  if (pendente_ && regras->id_venda() > 0) {
    // A closed value box is not read back: it shows two decimals, so a price of 1.2345 would lose
    // its last digits.
    if (const std::optional<double> v = FormatoBR().LeNumero(edValor->text()); v && edValor->isEnabled())
      pendente_->valor_unit = *v;
    // Unreadable text becomes quantity 0, and InsereVendaItem decides what to do with it.
    InsereAgora(FormatoBR().LeNumero(edQuantidade->text()).value_or(0));
  }
  pendente_.reset();
  LimpaCampos();
}

// The chosen product goes into the code box and through edCodProdutoEnter, so it meets the same
// size, scale and price steps as a typed code. `letra` is the key that opened the search from the
// code box, empty when F2 did.
void TfrmPDV::acPesquisarItemExecute(const QString& letra) {
  edCodProduto->setFocus();
  TfrmBuscaRegistro busca(
      this,
      QStringLiteral("select mat.mat_001, mat.mat_004, mat.mat_003, cat.cat_002, uni.uni_002, mat.mat_008,"
                     " coalesce(se.quantidade, 0.0) as estoque, fn_situacoes(mat.sit_001) as situacao"
                     " from materiais mat"
                     " left join unidades uni on uni.uni_001 = mat.uni_001 and uni.emp_001 = mat.emp_001"
                     " left join categoria cat on cat.cat_001 = mat.cat_001 and cat.emp_001 = mat.emp_001"
                     " left join setor_estoque_material se on se.id_material = mat.mat_001"
                     "  and se.id_empresa = mat.emp_001 and se.id_setor = mat.id_setor"),
      {1, 2, 3, 4, 5, 6, 7},
      {QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Categoria"), QStringLiteral("Unidade"),
       QStringLiteral("Preço"), QStringLiteral("Estoque"), QStringLiteral("Situação")},
      1, 1, QStringLiteral(" mat.sit_001=4 and MAT.emp_001=") + QString::number(SessaoAtual.iEmp), 800, 500, false,
      QStringLiteral("MAT_003"));
  busca.edBusca->setText(letra);
  ExecutaModal(busca);
  if (busca.Tag != 1) return;
  edCodProduto->setText(busca.valor_retorno.toString());
  edCodProdutoEnter();
}

void TfrmPDV::acCancelaItemExecute() {
  if (regras->Linhas().empty()) {
    MostraInformacao(QStringLiteral("Esta venda não possui itens!"));
    return;
  }
  int usuario = SessaoAtual.iUsuario;
  // Without services no password can be asked, so when the setting demands one the item is not
  // cancelled.
  if (regras->config().senha_cancela_item &&
      (!servicos_ || !servicos_->ConfirmacaoSenha(QStringLiteral("b_cancelamento_pdv"), usuario, this)))
    return;
  TfrmControlePDVCancItem dlg(this, regras->id_venda(), usuario);
  ExecutaModal(dlg);
  AtualizaTela();
}

void TfrmPDV::acAbreBuscaClienteExecute() {
  if (regras->id_venda() <= 0) return;
  int id = 0;
  QString cpf, nome;
  regras->ClienteAtual(id, cpf, nome);
  TfrmPDVCliente dlg(this, id, cpf, nome);
  ExecutaModal(dlg);
  if (dlg.Tag == 1) regras->DefineCliente(dlg.id_cliente, dlg.cpf, dlg.nome_cliente);
  AtualizaTela();
}

void TfrmPDV::acFecharVendaExecute() {
  if (regras->Linhas().empty()) {
    MostraInformacao(QStringLiteral("Esta venda não possui itens!"));
    return;
  }
  QString recusa;
  std::optional<TVendaFechamentoPDV> dados = regras->DadosFechamento(recusa);
  if (!dados) {
    MostraAviso(recusa);
    return;
  }
  bool mostrou = false;
  // Captures a local by reference, so the callback is valid just while this method runs and must
  // not be kept by the closing.
  dados->MostraPagamento = [this, &mostrou](const QString& texto) {
    Label24->setText(texto);
    Label24->show();
    Timer1->start();
    mostrou = true;
  };
  // When the closing does not complete, the sale, the pending product and the screen stay as they
  // were.
  if (!FechaVendaPDV(this, servicos_, *dados)) return;
  // The closing's boxes (a note in contingency, a failed print) may have kept
  // the cashier past the banner's time: the change is shown again from here.
  if (mostrou) {
    Label24->show();
    Timer1->start();
  }
  // The imported tabs went with the closing.
  regras->Fechada();
  // From here the window is free for a new sale; a flag left on would let the next sale be
  // abandoned without the cancel question.
  bImportando = false;
  pendente_.reset();
  AtualizaTela();
}

// True means no sale stands in the way any more, including when there was none. `perguntar` is
// false when the caller has already asked.
bool TfrmPDV::CancelarVenda(bool perguntar) {
  if (regras->id_venda() <= 0) return true;
  if (perguntar && !PerguntaSimNao(QStringLiteral("Confirma o cancelamento da venda atual?"))) return false;
  int usuario = SessaoAtual.iUsuario;
  const bool pode = regras->UsuarioPode(usuario, QStringLiteral("b_cancelamento_pdv"));
  if (regras->TemItens()) {
    // A sale with items needs the password when the setting says so or when the user lacks the
    // right; without services that ends in a refusal. An empty sale skips this check.
    if (regras->config().senha_cancela_venda || !pode) {
      if (!servicos_ || !servicos_->ConfirmacaoSenha(QStringLiteral("b_cancelamento_pdv"), usuario, this)) return false;
    }
    if (!regras->CancelaVenda(usuario)) return false;
  } else {
    regras->CancelaVenda(usuario);
    MostraInformacao(QStringLiteral("Venda cancelada com sucesso!"));
  }
  bImportando = false;
  pendente_.reset();
  AtualizaTela();
  return true;
}

// The gate before leaving the window or importing: true lets the caller go on. A sale under import
// is left untouched, an empty one is cancelled without a question, and one with items needs the
// cashier's consent and then CancelarVenda's own checks.
bool TfrmPDV::ConfirmaCancelaVenda() {
  if (bImportando || regras->id_venda() <= 0) return true;
  if (!regras->TemItens()) {
    regras->CancelaVenda(SessaoAtual.iUsuario);
    AtualizaTela();
    return true;
  }
  if (!PerguntaSimNao(QStringLiteral("A venda atual está em aberto, gostaria de cancelar?"))) return false;
  return CancelarVenda(false);
}

// Tabs ("C") are asked for one after another until the picker is dismissed or an import is
// refused; a table takes a single round. With tabs 12 and 15, the first round opens the sale and
// imports 12; once Importando() is true, the second round passes ConfirmaCancelaVenda unasked and
// 15 joins the same sale.
void TfrmPDV::acImportaExecute(const QString& tipo) {
  for (;;) {
    if (!ConfirmaCancelaVenda()) return;
    int numero = 0;
    if (tipo == QLatin1String("C")) {
      TfrmImportarcomanda picker(this, servicos_);
      ExecutaModal(picker);
      if (picker.Tag != 1) return;
      numero = picker.numero_comanda;
    } else {
      TfrmImportamesa picker(this);
      ExecutaModal(picker);
      if (picker.Tag != 1) return;
      numero = picker.numero_mesa;
    }
    if (regras->id_venda() <= 0 && !acAberturaVendaExecute()) return;
    const QString recusa = regras->Importa(tipo, numero);
    // Updated before the refusal is examined, so the flag and the screen match the rules object on
    // both outcomes.
    bImportando = regras->Importando();
    AtualizaTela();
    if (!recusa.isEmpty()) {
      MostraInformacao(recusa);
      return;
    }
    if (tipo != QLatin1String("C")) {
      edCodProduto->setFocus();
      return;
    }
  }
}

void TfrmPDV::acSalvaVendaExecute() {
  if (regras->id_venda() <= 0) {
    MostraAviso(QStringLiteral("Não existe venda para ser fechada!"));
    return;
  }
  if (regras->Linhas().empty()) {
    MostraAviso(QStringLiteral("Não existem produtos na venda!"));
    return;
  }
  if (!PerguntaSimNao(QStringLiteral("Deseja realmente colocar esta venda em espera?"), QStringLiteral("ATENÇÃO")))
    return;
  // The imported tabs stay linked to the held sale in the database.
  regras->Segura();
  // A product still waiting for its quantity belongs to the held sale's entry and must not slip
  // into the next sale.
  pendente_.reset();
  acAberturaVendaExecute();
}

void TfrmPDV::acBuscarVendaExecute() {
  // A sale with items blocks the search, while an empty open one does not.
  if (regras->id_venda() > 0 && !regras->Linhas().empty()) return;
  TfrmPesquisavendabalcao2 lista(this, regras->VendasEmEspera());
  ExecutaModal(lista);
  if (lista.Tag != 1) return;
  QString recusa;
  // A refusal is shown, and the flag and screen are still refreshed from the rules object below.
  if (!regras->Retoma(lista.id_venda, recusa)) MostraAviso(recusa);
  bImportando = regras->Importando();
  AtualizaTela();
}

void TfrmPDV::Timer1Timer() {
  Label24->hide();
  Timer1->stop();
}

// Watches the code box for unaccented letters a to z in either case. Digits and other characters
// reach the box as usual, so codes and "quantity*code" entries can be typed; a code starting with
// a letter cannot be typed there.
bool TfrmPDV::eventFilter(QObject* obj, QEvent* e) {
  if (obj == edCodProduto && e->type() == QEvent::KeyPress) {
    const QString t = static_cast<QKeyEvent*>(e)->text();
    if (t.size() == 1 && ((t[0] >= QLatin1Char('a') && t[0] <= QLatin1Char('z')) ||
                          (t[0] >= QLatin1Char('A') && t[0] <= QLatin1Char('Z')))) {
      // A letter opens the product search with it; it is not typed here.
      Label24->hide();
      ExecutaEvento([this, t] { acPesquisarItemExecute(t); });
      return true;
    }
  }
  return QDialog::eventFilter(obj, e);
}

void TfrmPDV::keyPressEvent(QKeyEvent* e) {
  // Every key is an action's shortcut; Esc must go through Sair, not reject().
  if (e->key() == Qt::Key_Escape) {
    // close() raises closeEvent, where the open sale is dealt with.
    close();
    return;
  }
  QDialog::keyPressEvent(e);
}

// Ignoring the event keeps the window open when the cashier declines to cancel the sale or the
// cancellation is refused.
void TfrmPDV::closeEvent(QCloseEvent* e) {
  bool pode = true;
  ExecutaEvento([this, &pode] { pode = ConfirmaCancelaVenda(); });
  if (!pode) {
    e->ignore();
    return;
  }
  bImportando = false;
  QDialog::closeEvent(e);
}

void AbrePDV(QWidget* owner, TServicosMenu* servicos) {
  std::unique_ptr<TfrmPDV> pdv;
  try {
    // The constructor throws EAbort when access or the register is refused, and then no window is
    // shown.
    pdv = std::make_unique<TfrmPDV>(owner, servicos);
  } catch (const EAbort&) {
    return;
  }
  // Maximizing leads to a resizeEvent, which scales the controls from the design size to the
  // screen.
  pdv->setWindowState(Qt::WindowMaximized);
  ExecutaModal(*pdv);
}
