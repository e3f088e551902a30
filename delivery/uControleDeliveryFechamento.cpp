/*
 * Builds the payment window of one delivery order and carries it from typed payment lines to a
 * stored plan or a closed sale. The window keeps no amounts of its own: payment clicks change the
 * lines in regras, and Mostra recalculates the totals there and redraws all from them. Confirming
 * goes through Confirma, which checks payment and credit and then either stores the plan or hands
 * the closing data to ConfirmaFinal for cards, fiscal document and commit. Nothing can be
 * confirmed or printed until the constructor has loaded the order and set valida_. Leaving without
 * acceptance passes through reject, which undoes card approvals.
 */
#include "uControleDeliveryFechamento.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Relatorio.h"
#include "Transacao.h"
#include "RelatorioSaida.h"
#include "uConfiguracao.h"
#include "uControleMesaFechamento.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"
#include "uFuncoesCaixa.h"
#include "uJanelaFechamento.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uRelatorioDelivery.h"
#include "uTravaVenda.h"
#include "uVendaDelivery.h"
#include "uVendaFiadoCrediario.h"

namespace {

QString DinheiroFch(double v) { return FormatoBR().FormataValor(v); }

// The fiscal menu that fiscal issuing installs for the closings; nothing when
// none is installed (the closing goes on without a fiscal document), an empty
// choice when it was closed without one.
std::optional<std::optional<TDocumentoFiscal>> EscolhaFiscalDelivery(QWidget* dono) {
  // The installed choice is read by putting it straight back.
  TEscolhaDocumentoFiscal escolha = DefineEscolhaDocumentoFiscal({});
  // The choice goes back before the early return and before it is called, so the installed menu
  // survives on both paths.
  DefineEscolhaDocumentoFiscal(escolha);
  if (!escolha) return std::nullopt;
  return escolha(dono);
}

}  // namespace

// The order of the steps matters: the widgets are built first because Mostra writes into them,
// then the order is loaded, and the signals are connected last. A failed load still leaves a
// constructed window, so the caller has to ask Valida() before showing it.
TfrmControleDeliveryFechamento::TfrmControleDeliveryFechamento(QWidget* Sender, int id_venda, bool concluir_venda,
                                                               TServicosMenu* servicos,
                                                               std::optional<TConfigFechamentoDelivery> config)
    : QDialog(Sender), venda_concluida(concluir_venda), servicos_(servicos) {
  setObjectName(QStringLiteral("frmControleDeliveryFechamento"));
  setWindowTitle(QStringLiteral("Delivery - Fechamento"));
  setModal(true);

  auto botao = [this](const char* nome, const QString& texto) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(QString::fromLatin1(nome));
    // QDialog would otherwise let Enter press one of these buttons; here Enter is left to
    // keyPressEvent, which moves the focus.
    b->setAutoDefault(false);
    return b;
  };
  auto edit = [this](const char* nome, bool somenteLeitura = false) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(somenteLeitura);
    return e;
  };
  auto rotulo = [this](const char* nome) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
  };
  auto acao = [](QMenu* menu, const char* nome, const QString& texto) {
    QAction* a = menu->addAction(texto);
    a->setObjectName(QString::fromLatin1(nome));
    // Card actions start disabled and are enabled by carregaPagamentosBotoes only when the station
    // has a payment form for that brand.
    a->setEnabled(false);
    return a;
  };

  lbVenda = rotulo("lbVenda");
  lbCliente = rotulo("lbCliente");
  lbSubtotal = rotulo("lbSubtotal");
  lbTaxa = rotulo("lbTaxa");
  lbDesconto = rotulo("lbDesconto");
  lbTotal = rotulo("lbTotal");
  lbPago = rotulo("lbPago");
  lbRestante = rotulo("lbRestante");
  lbTroco = rotulo("lbTroco");
  edDescontoValor = edit("edDescontoValor", true);
  edDescontoPercent = edit("edDescontoPercent", true);
  edValorPagamento = edit("edValorPagamento");
  edNroAutorizacao = edit("edNroAutorizacao");
  edNroAutorizacao->setMaxLength(20);
  edCpfCliente = edit("edCpfCliente");
  edCpfCliente->setMaxLength(20);
  edCaixinha = edit("edCaixinha", true);
  lbCaixinha = new QLabel(QStringLiteral("Caixinha entregador:"), this);
  lbCaixinha->setObjectName(QStringLiteral("lbCaixinha"));
  btDinheiro = botao("btDinheiro", QStringLiteral("Dinheiro"));
  btDebito = botao("btDebito", QStringLiteral("Débito"));
  BtCredito = botao("BtCredito", QStringLiteral("Crédito"));
  btCheque = botao("btCheque", QStringLiteral("Cheque"));
  btOutros = botao("btOutros", QStringLiteral("Outra"));
  btFiado = botao("btFiado", QStringLiteral("Fiado"));
  btCancelar = botao("btCancelar", QStringLiteral("Cancelar"));
  btConfirma = botao("btConfirma", QStringLiteral("Confirma"));
  ckImprimirCupom = new QCheckBox(QStringLiteral("Imprimir cupom"), this);
  ckImprimirCupom->setObjectName(QStringLiteral("ckImprimirCupom"));
  pmDebito = new QMenu(this);
  pmDebito->setObjectName(QStringLiteral("pmDebito"));
  pmCredito = new QMenu(this);
  pmCredito->setObjectName(QStringLiteral("pmCredito"));
  pmOutros = new QMenu(this);
  pmOutros->setObjectName(QStringLiteral("pmOutros"));
  icMasterCard = acao(pmCredito, "icMasterCard", QStringLiteral("Master Card"));
  icVisa = acao(pmCredito, "icVisa", QStringLiteral("Visa"));
  icAmericanExpress = acao(pmCredito, "icAmericanExpress", QStringLiteral("American Express"));
  icOutro = acao(pmCredito, "icOutro", QStringLiteral("Outro"));
  idMasterCard = acao(pmDebito, "idMasterCard", QStringLiteral("Master Card"));
  idVisa = acao(pmDebito, "idVisa", QStringLiteral("Visa"));
  idAmericanExpress = acao(pmDebito, "idAmericanExpress", QStringLiteral("American Express"));
  idOutro = acao(pmDebito, "idOutro", QStringLiteral("Outro"));
  grdPagamentos = new QTableWidget(0, 3, this);
  grdPagamentos->setObjectName(QStringLiteral("grdPagamentos"));
  grdPagamentos->setHorizontalHeaderLabels({QStringLiteral("Forma de pagamento"), QStringLiteral("Valor"), QString()});
  grdPagamentos->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  grdPagamentos->setEditTriggers(QAbstractItemView::NoEditTriggers);

  auto* layout = new QVBoxLayout(this);
  auto* topo = new QHBoxLayout;
  topo->addWidget(new QLabel(QStringLiteral("VENDA"), this));
  topo->addWidget(lbVenda);
  topo->addWidget(new QLabel(QStringLiteral("CLIENTE"), this));
  topo->addWidget(lbCliente, 1);
  layout->addLayout(topo);
  auto* totais = new QGridLayout;
  int coluna = 0;
  for (const auto& [texto, l] : {std::pair{"SUBTOTAL", lbSubtotal}, {"TX. DE SERVIÇO (+)", lbTaxa},
                                 {"DESCONTO (-)", lbDesconto}, {"TOTAL A PAGAR", lbTotal}, {"TOTAL PAGO", lbPago},
                                 {"RESTANTE", lbRestante}, {"TROCO", lbTroco}}) {
    // Caption and value share a column, caption in row 0 and value in row 1, so the counter moves
    // only after the second placement: SUBTOTAL takes column 0 and TROCO ends in column 6.
    totais->addWidget(new QLabel(QString::fromUtf8(texto), this), 0, coluna);
    totais->addWidget(l, 1, coluna++);
  }
  layout->addLayout(totais);
  auto* campos = new QGridLayout;
  campos->addWidget(new QLabel(QStringLiteral("Desconto na venda:"), this), 0, 0);
  campos->addWidget(new QLabel(QStringLiteral("R$"), this), 0, 1);
  campos->addWidget(edDescontoValor, 0, 2);
  campos->addWidget(new QLabel(QStringLiteral("%"), this), 0, 3);
  campos->addWidget(edDescontoPercent, 0, 4);
  campos->addWidget(new QLabel(QStringLiteral("Valor do pagamento"), this), 1, 0);
  campos->addWidget(edValorPagamento, 1, 2);
  campos->addWidget(new QLabel(QStringLiteral("Nro. autorização"), this), 1, 3);
  campos->addWidget(edNroAutorizacao, 1, 4);
  campos->addWidget(new QLabel(QStringLiteral("CPF Cliente"), this), 2, 0);
  campos->addWidget(edCpfCliente, 2, 2);
  campos->addWidget(lbCaixinha, 2, 3);
  campos->addWidget(edCaixinha, 2, 4);
  layout->addLayout(campos);
  auto* formas = new QHBoxLayout;
  for (QPushButton* b : {btDinheiro, btDebito, BtCredito, btCheque, btOutros, btFiado}) formas->addWidget(b);
  layout->addLayout(formas);
  layout->addWidget(grdPagamentos, 1);
  auto* rodape = new QHBoxLayout;
  rodape->addWidget(ckImprimirCupom);
  rodape->addStretch(1);
  rodape->addWidget(btCancelar);
  rodape->addWidget(btConfirma);
  layout->addLayout(rodape);

  acAbrirGaveta = new QAction(this);
  acAbrirGaveta->setObjectName(QStringLiteral("acAbrirGaveta"));
  acAbrirGaveta->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
  addAction(acAbrirGaveta);

  QSqlDatabase conexao = ConexaoPrincipal();
  // Runs before Carrega so that the order is read after this call has done its work, not before
  // it.
  RetomaEncerramentosAbandonados(conexao);
  regras = std::make_unique<TRegrasDeliveryFechamento>(
      conexao, SessaoAtual.iEmp, SessaoAtual.iIDCaixa,
      config ? *config : LeConfigFechamentoDelivery(conexao, SessaoAtual.iEmp));
  // On a refusal the constructor stops with valida_ false and no signal connected. regras already
  // exists at this point, so a non-null regras does not mean that an order was loaded.
  if (!regras->Carrega(id_venda)) {
    MostraInformacao(QStringLiteral("Não é possível encerrar esta venda!"));
    return;
  }
  valida_ = true;
  // The box decides printing only when a plan is saved. A final closing follows
  // bImprimirCupomFechamento in AposEncerramento instead, so the box is hidden there.
  ckImprimirCupom->setVisible(!venda_concluida);
  ckImprimirCupom->setChecked(regras->config().bImprimirCupom);
  edCpfCliente->setText(regras->venda.cpf_cliente);
  Mostra();

  connect(btDinheiro, &QPushButton::clicked, this, Evento([this] { btDinheiroClick(); }));
  connect(btCheque, &QPushButton::clicked, this, Evento([this] { btChequeClick(); }));
  connect(btFiado, &QPushButton::clicked, this, Evento([this] { btFiadoClick(); }));
  auto menu = [this](QPushButton* b, QMenu* m) {
    // popup() returns at once, so the choice arrives later through the menu's triggered signal.
    // The point (0, height) is the button's lower left corner, which opens the menu right under
    // it.
    connect(b, &QPushButton::clicked, this, [b, m] { m->popup(b->mapToGlobal(QPoint(0, b->height()))); });
    connect(m, &QMenu::triggered, this, Evento([this](QAction* a) { PopupItemClick(a); }));
  };
  menu(btDebito, pmDebito);
  menu(BtCredito, pmCredito);
  menu(btOutros, pmOutros);
  connect(edCpfCliente, &QLineEdit::editingFinished, this, Evento([this] { edCpfClienteExit(); }));
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
  connect(acAbrirGaveta, &QAction::triggered, this, Evento([this] {
            if (servicos_ && regras->config().bUtilizaGaveta) servicos_->AbrirGaveta(false);
          }));
}

TfrmControleDeliveryFechamento::~TfrmControleDeliveryFechamento() = default;

// Reads an amount as typed, with or without "R$". Empty or unreadable text counts as 0.0 and
// raises no message here; the value goes on to regras, whose answer is what Posta shows.
double TfrmControleDeliveryFechamento::ValorDigitado(QLineEdit* ed) const {
  QString t = ed->text().trimmed();
  t.remove(QStringLiteral("R$"));
  return FormatoBR().LeNumero(t).value_or(0.0);
}

// Each showing starts with a clean card state, so receipts of an earlier confirmation are not
// taken for new ones. A final closing that runs without being shown never gets here and relies on
// the member initialisers.
void TfrmControleDeliveryFechamento::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  TransacaoComTef = false;
  StatusTransacao = false;
  InfTransTef.clear();
  const bool caixinha = regras && regras->config().bCaixinhaEntregador;
  lbCaixinha->setVisible(caixinha);
  edCaixinha->setVisible(caixinha);
  edValorPagamento->setFocus();
}

// ---- payment lines

void TfrmControleDeliveryFechamento::carregaPagamentosBotoes() {
  // The "Outra" items are made anew from the forms on each call, so the old ones are dropped
  // first. The card menus keep their fixed actions, which are only disabled here and enabled again
  // below.
  pmOutros->clear();
  for (QAction* a : pmCredito->actions()) a->setEnabled(false);
  for (QAction* a : pmDebito->actions()) a->setEnabled(false);
  for (QPushButton* b : {btDinheiro, btDebito, BtCredito, btCheque, btOutros, btFiado}) {
    b->setEnabled(false);
    b->setProperty("forma", 0);
  }
  auto porBandeira = [](const QString& b, QAction* m, QAction* v, QAction* a, QAction* o) {
    // A brand other than M, V or A, an empty one included, lands on the "Outro" action.
    return b == QLatin1String("M") ? m : b == QLatin1String("V") ? v : b == QLatin1String("A") ? a : o;
  };
  // The first cash, cheque and credit form; the last form of each card brand.
  auto primeiro = [](QPushButton* b, int forma) {
    // The enabled state doubles as the "already taken" mark, which works only because all buttons
    // were disabled above. With cash forms 1 and 9 in that order, the button keeps 1.
    if (b->isEnabled()) return;
    b->setEnabled(true);
    b->setProperty("forma", forma);
  };
  for (const TFormaBotao& f : regras->formas) {
    // The flags are tested one by one, not as alternatives: a form marked both credit and debit
    // appears in both card menus.
    if (f.dinheiro) primeiro(btDinheiro, f.for_001);
    if (f.credito) {
      BtCredito->setEnabled(true);
      QAction* a = porBandeira(f.bandeira, icMasterCard, icVisa, icAmericanExpress, icOutro);
      a->setEnabled(true);
      // A later form of the same brand overwrites the code: with Visa credit forms 3 and 7 in that
      // order, the Visa item posts 7.
      a->setProperty("forma", f.for_001);
    }
    if (f.debito) {
      btDebito->setEnabled(true);
      QAction* a = porBandeira(f.bandeira, idMasterCard, idVisa, idAmericanExpress, idOutro);
      a->setEnabled(true);
      a->setProperty("forma", f.for_001);
    }
    if (f.cheque) primeiro(btCheque, f.for_001);
    if (f.fiado) primeiro(btFiado, f.for_001);
    // A form with none of the five flags would have no button, so it becomes an item of "Outra"
    // under its own name.
    if (!f.dinheiro && !f.credito && !f.debito && !f.cheque && !f.fiado) {
      btOutros->setEnabled(true);
      QAction* a = pmOutros->addAction(f.for_002);
      a->setProperty("forma", f.for_001);
    }
  }
}

// The form code is the one carregaPagamentosBotoes stored on the button. The last two arguments
// mark the line as cash and as credit: true and false here, both false for a cheque, false and
// true for "FIADO".
void TfrmControleDeliveryFechamento::btDinheiroClick() {
  Posta(regras->InsereParcela(btDinheiro->property("forma").toInt(), QStringLiteral("DINHEIRO"),
                              ValorDigitado(edValorPagamento), edNroAutorizacao->text(), true, false));
}

void TfrmControleDeliveryFechamento::btChequeClick() {
  Posta(regras->InsereParcela(btCheque->property("forma").toInt(), QStringLiteral("Cheque"),
                              ValorDigitado(edValorPagamento), edNroAutorizacao->text(), false, false));
}

void TfrmControleDeliveryFechamento::btFiadoClick() {
  Posta(regras->InsereParcela(btFiado->property("forma").toInt(), QStringLiteral("FIADO"),
                              ValorDigitado(edValorPagamento), edNroAutorizacao->text(), false, true));
}

// Serves all three menus. The credit and debit menus use the same brand texts, so the menu that
// holds the item gives the prefix: "Visa" from pmDebito goes on with "Débito ", while an item of
// "Outra" has no prefix.
void TfrmControleDeliveryFechamento::PopupItemClick(QAction* item) {
  QString prefixo;
  if (pmCredito->actions().contains(item)) prefixo = QStringLiteral("Crédito ");
  if (pmDebito->actions().contains(item)) prefixo = QStringLiteral("Débito ");
  const std::optional<QString> recusa = regras->InserePorMenu(
      item->property("forma").toInt(), prefixo, item->text(), ValorDigitado(edValorPagamento), edNroAutorizacao->text());
  // The start of the refusal text picks the field to go back to: "Informe" sends the cashier to
  // the authorisation number, anything else goes through Posta to the amount. Rewording the
  // refusals in InserePorMenu changes this behaviour.
  if (recusa && recusa->startsWith(QStringLiteral("Informe"))) {
    MostraInformacao(*recusa);
    edNroAutorizacao->setFocus();
    return;
  }
  Posta(recusa);
}

// Common end of each payment attempt. A refusal leaves the typed amount and authorisation as they
// are, to be corrected; an accepted line goes to Mostra, which clears the authorisation and offers
// the new remainder.
void TfrmControleDeliveryFechamento::Posta(std::optional<QString> recusa) {
  if (recusa) {
    MostraInformacao(*recusa);
    edValorPagamento->setFocus();
    return;
  }
  Mostra();
}

void TfrmControleDeliveryFechamento::ExcluiParcela(int linha) {
  // The negative test has to come before the cast, since -1 turned into size_t would be a huge
  // index.
  if (linha < 0 || size_t(linha) >= regras->linhas.size()) return;
  if (!ConfirmaExclusaoPagamento(ConexaoPrincipal(), regras->linhas[size_t(linha)],
                                 QStringLiteral("Deseja excluir o registro?")))
    return;
  // The lines after the removed one move up by one, so the grid has to be filled again at once:
  // its delete callbacks carry line indexes.
  regras->Remove(size_t(linha));
  Mostra();
}

void TfrmControleDeliveryFechamento::edCpfClienteExit() {
  const QString t = edCpfCliente->text().trimmed();
  // The text is stored before it is checked, and the message does not undo that. An empty field
  // clears the number without a message.
  regras->venda.cpf_cliente = t;
  if (!t.isEmpty() && !ValidaCPF(t) && !ValidaCNPJ(t)) MostraInformacao(QStringLiteral("CPF/CNPJ inválido"));
}

void TfrmControleDeliveryFechamento::Mostra() {
  mostrando_ = true;
  // Must run before the labels are filled. v refers to the same venda inside regras, so the lines
  // below show the figures just calculated.
  regras->CalculaTotais();
  const TVendaDelivery& v = regras->venda;
  lbVenda->setText(QString::number(v.nro_venda));
  lbCliente->setText(v.nome_cliente);
  lbSubtotal->setText(DinheiroFch(v.valor_venda));
  lbTaxa->setText(DinheiroFch(v.valor_tx));
  lbDesconto->setText(DinheiroFch(v.desconto));
  lbTotal->setText(DinheiroFch(v.valor_total_venda));
  lbPago->setText(DinheiroFch(v.total_pago));
  lbRestante->setText(DinheiroFch(v.valor_restante));
  lbTroco->setText(DinheiroFch(v.valor_troco));
  edDescontoValor->setText(DinheiroFch(v.desconto));
  edDescontoPercent->setText(FormatoBR().FormataNumero(v.desconto_percent, 2));
  edCaixinha->setText(DinheiroFch(v.caixinha_entregador));
  PreencheGradePagamentos(grdPagamentos, regras->linhas, this, [this](int i) { ExcluiParcela(i); });
  // Compared in cents, because arithmetic on doubles can leave a remainder such as 0.000001, which
  // must count as paid. Once nothing is owed, no further payment line can be added by a button
  // until one is removed.
  if (EmCentavos(v.valor_restante) <= 0)
    for (QPushButton* b : {btDinheiro, btDebito, BtCredito, btCheque, btOutros, btFiado}) b->setEnabled(false);
  else
    carregaPagamentosBotoes();
  edNroAutorizacao->clear();
  // The field offers the whole remainder, selected so that typing replaces it. With 80.00 to pay
  // and 50.00 already entered it shows 30.00, and one more click settles the order.
  edValorPagamento->setText(DinheiroFch(v.valor_restante));
  edValorPagamento->selectAll();
  mostrando_ = false;
}

void TfrmControleDeliveryFechamento::keyPressEvent(QKeyEvent* e) {
  // Enter walks through the fields and is never passed on to QDialog. From the amount it jumps to
  // cash while something is owed and that button is usable, otherwise to the confirmation.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    if (focusWidget() == edValorPagamento) {
      if (regras && EmCentavos(regras->venda.valor_restante) > 0 && btDinheiro->isEnabled())
        btDinheiro->setFocus();
      else
        btConfirma->setFocus();
    } else {
      focusNextChild();
    }
    return;
  }
  QDialog::keyPressEvent(e);
}

// ---- confirmation

void TfrmControleDeliveryFechamento::btConfirmaClick() {
  if (!valida_) return;
  // The confirmation opens message boxes and other windows that run their own event loop; the
  // disabled button keeps a second click from starting another closing meanwhile.
  btConfirma->setEnabled(false);
  // The destructor enables the button again on each way out: refusal, success or exception.
  struct Reabilita {
    QPushButton* b;
    ~Reabilita() { b->setEnabled(true); }
  } reabilita{btConfirma};
  try {
    if (!Confirma()) return;
  } catch (const EAbort&) {
    // An abort goes up unchanged, so it does not turn into the "Error Fechando Venda" text given
    // to other exceptions.
    throw;
  } catch (const std::exception& e) {
    throw Exception("Error Fechando Venda: " + std::string(e.what()));
  }
  GravaConfigLogico(QStringLiteral("PRE_FECHAMENTODELIVERYCKIMPCUPOM"), ckImprimirCupom->isChecked());
  // Tag is set for callers that run this without showing the window, and accept() makes the result
  // Accepted, which is what keeps reject() from undoing the approvals.
  Tag = 1;
  accept();
}

void TfrmControleDeliveryFechamento::btCancelarClick() {
  Tag = 0;
  reject();
}

// The result is Accepted only after btConfirmaClick has gone through, so that is the one state in
// which the card approvals are kept.
void TfrmControleDeliveryFechamento::reject() {
  // Approvals no closing took are undone: the customer is not charged for a
  // sale left open.
  if (regras && result() != QDialog::Accepted) DesfazCartoesDaJanela(regras->venda.id_venda);
  QDialog::reject();
}

bool TfrmControleDeliveryFechamento::Confirma() {
  // All checks up to the credit limit come before anything is written, so a refusal here leaves
  // the order as stored and the window open.
  if (const auto recusa = regras->VerificaPagamento()) {
    MostraInformacao(*recusa);
    return false;
  }
  const TConfigFechamentoDelivery& c = regras->config();
  const TVendaDelivery& v = regras->venda;
  const int empresa = SessaoAtual.iEmp;
  int conta = 0;
  const double fiado = regras->TotalFiado(conta);
  int cliente = v.id_cliente;
  std::vector<TParcelaFiado> parcelas;
  // The customer's situation, overdue accounts and limit matter only when part of the payment is
  // on credit; an order paid in full by other means skips the whole block.
  if (EmCentavos(fiado) > 0) {
    if (const auto recusa = regras->VerificaSituacaoCliente(cliente)) {
      MostraInformacao(*recusa);
      edValorPagamento->setFocus();
      return false;
    }
    // An overdue customer needs two consents: the cashier's yes and then a password with the
    // release permission. Either one missing ends the confirmation.
    if (c.b_utiliza_controle_cliente && regras->ClienteEmAtraso(cliente)) {
      if (!PerguntaSimNao(QStringLiteral("Cliente possui contas em atraso. Deseja fazer a venda mesmo com as parcelas "
                                         "em atraso?   ")))
        return false;
      int liberou = 0;
      // Without the main window's services no supervisor can confirm: refused.
      if (!servicos_ || !servicos_->ConfirmacaoSenha(QStringLiteral("b_libera_venda_conta_atraso"), liberou, this))
        return false;
    }
    double saldo = 0, limite = 0;
    // The check also fills saldo and limite, which the message below shows. Only the credit part
    // is tested against the limit, not the order's total.
    if (!TRotinasCaixa(ConexaoPrincipal(), empresa, SessaoAtual.iUsuario)
             .VerificaLimiteCredito(saldo, limite, cliente, empresa, fiado)) {
      MostraInformacao(QStringLiteral("O cliente %1 não possui saldo suficente!\r\nSaldo: %2\r\nLimite: %3")
                           .arg(v.nome_cliente, QStringLiteral("R$ ") + DinheiroFch(saldo),
                                QStringLiteral("R$ ") + DinheiroFch(limite)));
      return false;
    }
    // Instalments are agreed only when the sale is really closed; saving a plan records the credit
    // line without them. Leaving the instalment window without confirming stops the closing before
    // any card is charged.
    if (venda_concluida) {
      TfrmVendaFiadoCrediario crediario(this, v.id_venda, cliente, fiado);
      // The order's customer owes the instalments.
      crediario.edCliente->setEnabled(false);
      crediario.btBuscaCliente->setEnabled(false);
      ExecutaModal(crediario);
      if (crediario.Tag != 1) return false;
      cliente = crediario.id_cliente;
      parcelas = crediario.cdsParcelasFiado();
    }
  }

  if (!venda_concluida) {
    regras->GravaPlano();
    // The final false marks the receipt as that of a plan, so that the credit total is printed on
    // it.
    if (ckImprimirCupom->isChecked()) ImprimirRelatorio(false, 1, false);
    return true;
  }
  TDadosEncerramento dados = regras->DadosEncerramento();
  return ConfirmaFinal(dados, std::move(parcelas), cliente);
}

// Runs in a fixed order: stored status, cards, fiscal document, commit, follow-up. The cheap
// refusal comes before the card charge, and the document is chosen before the commit because the
// commit needs it. A false return leaves the window open with the approvals on its lines, ready
// for another attempt.
bool TfrmControleDeliveryFechamento::ConfirmaFinal(TDadosEncerramento& dados, std::vector<TParcelaFiado> parcelas,
                                                   int id_cliente) {
  const int empresa = SessaoAtual.iEmp;
  QSqlDatabase conexao = ConexaoPrincipal();
  // A closed order is not closed again (its stock would leave twice, its cards
  // be charged again), nor a cancelled or inactivated one: checked before the
  // cards; the commit checks again under the order's lock.
  {
    TQuery q(conexao);
    // When no row is found nothing is refused here, and Encerra is left to judge the order.
    if (AbreSQL(q, QStringLiteral("select sit_001 from venda where ven_001 = :venda and emp_001 = :emp"),
                {dados.id_venda, empresa})) {
      const int situacao = q.Fields(0).AsInteger();
      if (situacao == kDeliveryFechado || situacao == kDeliveryCancelado || situacao == kDeliveryInativado) {
        MostraInformacao(TextoVendaAlterada(situacao));
        return false;
      }
    }
  }
  dados.id_cliente = id_cliente;
  dados.parcelas = std::move(parcelas);
  TEncerramentoVenda encerramento(conexao, empresa, SessaoAtual.iUsuario);

  // The card lines: each approval is recorded at once and put on its line, so a
  // retry takes it instead of charging the card again; a refused card stops.
  const std::optional<QString> cartao = encerramento.PagaCartoes(dados.linhas, dados.id_venda, dados.nro_venda);
  for (size_t i = 0; i < dados.linhas.size() && i < regras->linhas.size(); ++i) {
    regras->linhas[i].tef = dados.linhas[i].tef;
    regras->linhas[i].id_venda_tef = dados.linhas[i].id_venda_tef;
    regras->linhas[i].nro_autorizacao = dados.linhas[i].nro_autorizacao;
    if (dados.linhas[i].id_venda_tef > 0) TransacaoComTef = StatusTransacao = true;
  }
  if (cartao) {
    MostraInformacao(*cartao);
    return false;
  }
  InfTransTef = encerramento.ComprovantesDasLinhas(dados.linhas);
  dados.texto_tef = TransacaoComTef ? InfTransTef : QString();

  // With the fiscal menu hidden the payment forms decide the document. With no menu installed
  // neither branch applies, and dados.documento keeps the value it came with.
  if (regras->config().bOcultarMenuFiscal) {
    dados.documento = regras->DocumentoPelasFormas();
  } else if (const auto escolha = EscolhaFiscalDelivery(this)) {
    // Closed without a choice: nothing new is written, the window stays.
    if (!*escolha) return false;
    dados.documento = **escolha;
  }

  // The commit re-checks the order under its lock: a second station finishing it
  // at the same time waits and is then told it is closed. What the finish writes
  // goes into the transaction that ends the closing.
  dados.grava_ao_concluir = GravaAoEncerrar;
  // Kept in a member, because AposEncerramento and the caller read the closing's result after this
  // method ends.
  resultado = encerramento.Encerra(dados);
  if (!resultado.encerrada) {
    // The closing rows were written before the document was asked for: a refusal
    // with a closing id is the fiscal document's, shown with the issuer's words.
    if (resultado.enc_001 > 0 && dados.documento == TDocumentoFiscal::NFCe)
      MostraErro(resultado.recusa);
    else if (resultado.enc_001 > 0)
      MostraAviso(resultado.recusa);
    else
      MostraInformacao(resultado.recusa);
    return false;
  }
  // Issued, but its receipt, its file or its fiscal data failed afterwards: the
  // closing stands, and the cashier is told what to print or mend; closed with
  // no document at a station that issues NFC-e, the cashier is told that too.
  if (const QString aviso = AvisoEncerramento(resultado.documento_emitido, resultado.fiscal); !aviso.isEmpty())
    MostraAviso(aviso);
  // Failures in here are shown there and not handed back, so the confirmation still counts as done
  // and the closing is not tried again.
  AposEncerramento(dados);
  return true;
}

void TfrmControleDeliveryFechamento::AposEncerramento(const TDadosEncerramento& dados) {
  // The sale is closed: what follows may fail without the closing being repeated.
  try {
    const TConfigFechamentoDelivery& c = regras->config();
    // Set before printing, since the receipt is built from regras->venda. A result of 0 means no
    // new number, and the order keeps the one it had.
    regras->venda.numero_cupom = resultado.numero_cupom > 0 ? resultado.numero_cupom : regras->venda.numero_cupom;
    // A sale with a fiscal document gets this receipt only when part of it is on credit; without a
    // document it is printed whenever the setting asks for it.
    if (c.bImprimirCupomFechamento && (dados.documento == TDocumentoFiscal::Nenhum || EmCentavos(dados.valor_fiado) > 0))
      ImprimirRelatorio(false, 1, true);
    const double troco = dados.valor_troco;
    // The change is offered only when the setting allows it, there is change in whole cents and a
    // courier was set (0 means none). The row stores the courier, not the cashier, as id_usuario.
    if (c.bCederTrocoEntregador && EmCentavos(troco) > 0 && id_entregador > 0 &&
        PerguntaSimNao(QStringLiteral("Deseja ceder o troco de RS %1 ao entregador %2?")
                           .arg(FormatoBR().FormataNumero(troco, 2, false), nome_entregador)))
      ExecutaSQLParametros(QStringLiteral(" insert into trocogarcom (id_caixa, id_empresa, id_usuario, id_venda, valor) "
                                          " values (:id_caixa, :id_empresa, :id_usuario, :id_venda, :valor) "),
                           {dados.id_caixa, SessaoAtual.iEmp, id_entregador, dados.id_venda, ArredondaDinheiro(troco)});
    if (c.bUtilizaGaveta && servicos_) servicos_->AbrirGaveta(false);
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    MostraErro(QString::fromUtf8(e.what()));
  }
}

// ---- receipt

void TfrmControleDeliveryFechamento::ImprimirRelatorio(bool com_entregador, int numero_vias, bool venda_concluida_) {
  if (!valida_ || numero_vias <= 0) return;
  const TVendaDelivery& v = regras->venda;
  TDadosCupomPOS dados = DadosCupomDelivery(ConexaoPrincipal(), SessaoAtual.iEmp, v, regras->linhas,
                                            QDateTime::currentDateTime());
  int conta = 0;
  // venda_concluida_ is the argument, not the member of nearly the same name. A plan with 40.00 on
  // credit passes 40.00 on to the report; the same order printed at its closing passes 0.
  const double fiado = venda_concluida_ ? 0.0 : regras->TotalFiado(conta);
  // A courier set on this window takes precedence over the one stored with the order.
  const QString entregador = nome_entregador.isEmpty() ? v.nome_entregador : nome_entregador;
  const TConfigFechamentoDelivery& c = regras->config();
  // Mode 1 prints through the main window's services and prints nothing without them; other modes
  // build the report further down, which is the only one that takes the credit total.
  if (c.iModoImpressao == 1) {
    if (!servicos_) return;
    TOpcoesCupomPOS o;
    o.impressora = QStringLiteral("DELIVERY");
    o.entregador_delivery = com_entregador ? entregador : QString();
    o.suprimir_cabecalho_rodape_cupom = c.bSuprimirCabecalhoRodape;
    o.mensagem_final = c.sMensagemCupom;
    o.variacao_relatorio = 1;
    o.numero_vias = numero_vias;
    ImprimeCupomPOS(*servicos_, dados, o);
    return;
  }
  TCupomEmpresa empresa;
  {
    TQuery q(ConexaoPrincipal());
    // If the company is not found the header fields stay empty and the receipt is printed all the
    // same.
    if (AbreSQL(q, QStringLiteral("select emp_003, cep_004, emp_007, cep_003, emp_013 from empresas where emp_001 = :emp"),
                {SessaoAtual.iEmp})) {
      empresa.emp_003 = q.Fields(0).AsString();
      empresa.cep_004 = q.Fields(1).AsString();
      empresa.emp_007 = q.Fields(2).AsString();
      empresa.cep_003 = q.Fields(3).AsString();
      empresa.emp_013 = q.Fields(4).AsString();
    }
  }
  TOpcoesCupomDelivery o;
  o.total_fiado = fiado;
  o.mensagem_final = c.sMensagemCupom;
  o.info_dev_sistema2 = SessaoAtual.sInfoDevSistema2;
  o.site_dev_sistema = SessaoAtual.sSiteDevSistema;
  o.entregador = com_entregador ? QStringLiteral("Entregador: ") + entregador : QString();
  // The pickup line needs both conditions: an order with a delivery fee printed without its
  // courier does not get it.
  o.retirada = !com_entregador && !v.b_taxa_entrega ? QStringLiteral("RETIRADA NO BALCÃO") : QString();
  o.suprimir_cabecalho_rodape = c.bSuprimirCabecalhoRodape;
  TRelatorio r = RelatorioCupomDelivery(dados, empresa, o);
  r.Impressora = c.sImpressoraCupom;
  r.Copias = numero_vias;
  try {
    ::ImprimeRelatorio(r);
  } catch (const std::exception& e) {
    throw Exception(e.what());
  }
}
