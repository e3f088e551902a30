/*
 * Takes the payment of a sale in up to three slots and closes it. The working state is
 * regras->resumo: handlers copy a field into it, let regras recalculate, and Mostra writes it back
 * to the widgets with mostrando_ set, so that their signals do not start the handlers again.
 * Confirma goes from checks that can refuse, through card approvals kept on their slots, to
 * Encerra, after which the sale stays closed whatever printing does. Callers must ask Valida
 * before using the window, since the constructor can stop before the rules are loaded.
 */
#include "uPDVFechamento.h"

#include <QAbstractItemView>
#include <QPlainTextEdit>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Relatorio.h"
#include "RelatorioSaida.h"
#include "uBuscaRegistro.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uDinheiro.h"
#include "uFechamentoCupom.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"
#include "uFuncoesCaixa.h"
#include "uImpressaoCupom.h"
#include "uJanelaFechamento.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uVendaFiadoCrediario.h"

TfrmPDVFechamento* frmPDVFechamento = nullptr;

namespace {

QString TextoDinheiroPDV(double v) { return FormatoBR().FormataValor(v); }

// A text's position is cast to TTipoDescontoAcrescimo and back, so this order must follow the
// enum; otherwise a percentage could be applied as an amount.
const char* const kTiposDescontoPDV[] = {"Desconto - %", "Desconto - R$", "Acréscimo - %", "Acréscimo - R$"};

}  // namespace

// True only when Encerra closed the sale, which is where Tag becomes 1. A sale that could not be
// loaded and a cancelled window both give false.
bool FechaVendaPDV(QWidget* sender, TServicosMenu* servicos, const TVendaFechamentoPDV& venda) {
  TfrmPDVFechamento f(sender, venda.id_venda, venda.modo_devolucao_pdv, venda.valor_devolucao, servicos,
                      venda.vendas_importadas);
  if (!f.Valida()) return false;
  f.MostraPagamento = venda.MostraPagamento;
  ExecutaModal(f);
  return f.Tag == 1;
}

// Builds the window without showing it, just to load the sale and its settings for the receipt.
// Nothing is printed when the sale cannot be loaded.
void ReimprimeCupomVenda(TServicosMenu* servicos, int id_venda) {
  TfrmPDVFechamento f(nullptr, id_venda, false, 0, servicos);
  if (f.Valida()) f.ReimpressaoCupom();
}

// Creates the widgets first, then loads the sale, and connects the signals last, so that filling
// the fields for the first time runs no handler. An early return leaves valida_ false and the
// signals unconnected.
TfrmPDVFechamento::TfrmPDVFechamento(QWidget* sender, int id_venda, bool modo_devolucao_pdv, double valor_devolucao,
                                     TServicosMenu* servicos, std::vector<int> vendas_importadas,
                                     std::optional<TConfigPDVFechamento> config)
    : QDialog(sender), servicos_(servicos) {
  setObjectName(QStringLiteral("frmPDVFechamento"));
  setWindowTitle(QStringLiteral("Venda - Fechamento"));
  setModal(true);
  MemoCupomTEF = new QPlainTextEdit(this);
  MemoCupomTEF->setObjectName(QStringLiteral("MemoCupomTEF"));
  MemoCupomTEF->setVisible(false);
  // Open windows are found through the registry (the TEF manager window looks
  // for a closing's receipt memo there).
  RegistraJanela(this);
  frmPDVFechamento = this;

  auto botao = [this](const char* nome, const QString& texto) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
  };
  auto rotulo = [this](const QString& nome, const QString& texto = {}) {
    auto* l = new QLabel(texto, this);
    l->setObjectName(nome);
    return l;
  };
  cbDescontoAcrescimo = new QComboBox(this);
  cbDescontoAcrescimo->setObjectName(QStringLiteral("cbDescontoAcrescimo"));
  for (const char* t : kTiposDescontoPDV) cbDescontoAcrescimo->addItem(QString::fromUtf8(t));
  cbDescontoAcrescimo->setCurrentIndex(-1);
  edDescontoValor = new QLineEdit(this);
  edDescontoValor->setObjectName(QStringLiteral("edDescontoValor"));
  for (int i = 0; i < 3; ++i) {
    const QString n = QString::number(i + 1);
    cbFormaPgto[i] = new QComboBox(this);
    cbFormaPgto[i]->setObjectName(QStringLiteral("cbFormaPgto") + n);
    edValorPagamento[i] = new QLineEdit(this);
    edValorPagamento[i]->setObjectName(QStringLiteral("edValorPagamento") + n);
    lblAut[i] = rotulo(QStringLiteral("lblAut") + n, QStringLiteral("Aut. Operação ") + n);
    edtAut[i] = new QLineEdit(this);
    edtAut[i]->setObjectName(QStringLiteral("edtAut") + n);
    edtAut[i]->setMaxLength(20);
    // Hidden until Mostra finds that the slot's payment form asks for an authorisation.
    lblAut[i]->setVisible(false);
    edtAut[i]->setVisible(false);
  }
  edCpfCliente = new QLineEdit(this);
  edCpfCliente->setObjectName(QStringLiteral("edCpfCliente"));
  edCpfCliente->setMaxLength(20);
  lbNomeCliente = rotulo(QStringLiteral("lbNomeCliente"));
  btConfirma = botao("btConfirma", QStringLiteral("Confirma"));
  btCancela = botao("btCancela", QStringLiteral("Cancelar"));
  btClientes = botao("btClientes", QStringLiteral("Cliente"));
  pmCliente = new QMenu(this);
  pmCliente->setObjectName(QStringLiteral("pmCliente"));
  Alterar1 = pmCliente->addAction(QStringLiteral("Alterar"));
  Alterar1->setObjectName(QStringLiteral("Alterar1"));
  Remover1 = pmCliente->addAction(QStringLiteral("Remover"));
  Remover1->setObjectName(QStringLiteral("Remover1"));
  ckImprimirCupom = new QCheckBox(QStringLiteral("Imprimir cupom"), this);
  ckImprimirCupom->setObjectName(QStringLiteral("ckImprimirCupom"));
  lbTotalPagar = rotulo(QStringLiteral("lbTotalPagar"));
  lbTotalPago = rotulo(QStringLiteral("lbTotalPago"));
  lbTroco = rotulo(QStringLiteral("lbTroco"));
  lbAntecipado = rotulo(QStringLiteral("lbAntecipado"));

  auto* layout = new QVBoxLayout(this);
  auto* grade = new QGridLayout;
  grade->addWidget(new QLabel(QStringLiteral("CPF/CNPJ"), this), 0, 0);
  grade->addWidget(edCpfCliente, 0, 1);
  grade->addWidget(lbNomeCliente, 0, 2, 1, 2);
  grade->addWidget(btClientes, 0, 4);
  grade->addWidget(cbDescontoAcrescimo, 1, 0);
  grade->addWidget(edDescontoValor, 1, 1);
  for (int i = 0; i < 3; ++i) {
    grade->addWidget(cbFormaPgto[i], 2 + i, 0, 1, 2);
    grade->addWidget(edValorPagamento[i], 2 + i, 2);
    grade->addWidget(lblAut[i], 2 + i, 3);
    grade->addWidget(edtAut[i], 2 + i, 4);
  }
  layout->addLayout(grade);
  auto* painel = new QHBoxLayout;
  auto caixa = [&](const QString& titulo, QLabel* valor) {
    auto* v = new QVBoxLayout;
    v->addWidget(new QLabel(titulo, this));
    v->addWidget(valor);
    painel->addLayout(v);
  };
  caixa(QStringLiteral("TOTAL A PAGAR"), lbTotalPagar);
  caixa(QStringLiteral("TOTAL PAGO"), lbTotalPago);
  caixa(QStringLiteral("TROCO"), lbTroco);
  caixa(QStringLiteral("ANTECIPADO"), lbAntecipado);
  layout->addLayout(painel);
  auto* rodape = new QHBoxLayout;
  rodape->addWidget(ckImprimirCupom);
  rodape->addStretch(1);
  rodape->addWidget(btConfirma);
  rodape->addWidget(btCancela);
  layout->addLayout(rodape);

  Action1 = new QAction(QStringLiteral("Cancelar"), this);
  Action1->setObjectName(QStringLiteral("Action1"));
  Action1->setShortcut(QKeySequence(Qt::Key_Escape));
  Action2 = new QAction(QStringLiteral("SAT"), this);
  Action2->setObjectName(QStringLiteral("Action2"));
  Action2->setShortcut(QKeySequence(QStringLiteral("Ctrl+T")));
  acAbrirGaveta = new QAction(this);
  acAbrirGaveta->setObjectName(QStringLiteral("acAbrirGaveta"));
  acAbrirGaveta->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
  addActions({Action1, Action2, acAbrirGaveta});

  // The background picture of the station, when it has one.
  const QString fundo = CaminhoPrograma(QStringLiteral("imagens\\FECHAMENTOPDV.jpg"));
  if (QFile::exists(fundo)) setProperty("imgFundo", QPixmap(fundo));

  // Stopping here leaves regras null, which is why reject tests it.
  if (!CaixaAbertoFechamento(servicos_)) return;
  QSqlDatabase conexao = ConexaoPrincipal();
  RetomaEncerramentosAbandonados(conexao);
  const QString tipo = TipoVendaFechamento(conexao, SessaoAtual.iEmp, id_venda);
  // A configuration handed in by the caller replaces the one stored for this type of sale.
  regras = std::make_unique<TRegrasPDVFechamento>(
      conexao, SessaoAtual.iEmp, SessaoAtual.iIDCaixa,
      config ? *config : LeConfigPDVFechamento(conexao, SessaoAtual.iEmp, tipo));
  if (!regras->Carrega(id_venda, modo_devolucao_pdv, valor_devolucao, std::move(vendas_importadas))) {
    MostraInformacao(QStringLiteral("Não é possível encerrar esta venda!"));
    return;
  }
  valida_ = true;
  ckImprimirCupom->setChecked(LerConfigLogico(QStringLiteral("PRE_FECHAMENTOPDVCKIMPCUPOM"), false));
  for (int i = 0; i < 3; ++i) {
    // Each slot has its own list of forms. The code travels as item data, so findData turns
    // cod_pag into a position, or into -1, a blank list, when the slot does not offer that form.
    for (const TFormaPDV* f : regras->FormasSlot(i)) cbFormaPgto[i]->addItem(f->for_002, f->for_001);
    cbFormaPgto[i]->setCurrentIndex(cbFormaPgto[i]->findData(regras->resumo.pagamentos[size_t(i)].cod_pag));
  }
  // In returns mode slot 1 pays the return credit on the returns form.
  if (modo_devolucao_pdv && regras->Forma(regras->resumo.pagamentos[0].cod_pag))
    edValorPagamento[0]->setEnabled(false);
  const TTipoDescontoAcrescimo tipoDesconto = regras->resumo.tipo_desconto;
  cbDescontoAcrescimo->setCurrentIndex(int(tipoDesconto));
  const bool desconto = regras->config().permite_desconto;
  // A discount or surcharge already on the sale keeps its type list open even where discounts are
  // not permitted; only the amount is then locked.
  cbDescontoAcrescimo->setEnabled(desconto || tipoDesconto != TTipoDescontoAcrescimo::Nenhum);
  edDescontoValor->setEnabled(desconto);
  Mostra();

  connect(cbDescontoAcrescimo, &QComboBox::currentIndexChanged, this, Evento([this](int i) {
            // A change made by Mostra is not the user's and must not be worked on again.
            if (mostrando_) return;
            // The number on screen goes along with the new type, so regras works it out again
            // under that type.
            regras->DefineTipoDesconto(TTipoDescontoAcrescimo(i), ValorDigitado(edDescontoValor));
            Mostra();
          }));
  connect(edDescontoValor, &QLineEdit::editingFinished, this, Evento([this] {
            if (mostrando_) return;
            regras->DefineTipoDesconto(regras->resumo.tipo_desconto, ValorDigitado(edDescontoValor));
            Mostra();
          }));
  for (int i = 0; i < 3; ++i) {
    cbFormaPgto[i]->installEventFilter(this);
    edValorPagamento[i]->installEventFilter(this);
    connect(cbFormaPgto[i], &QComboBox::currentIndexChanged, this, Evento([this, i](int) {
              if (!mostrando_) EscolheForma(i);
            }));
    connect(edValorPagamento[i], &QLineEdit::editingFinished, this, Evento([this, i] {
              if (!mostrando_) ValidaSlot(i);
            }));
    // textEdited comes only from the user's typing, not from setText, so this handler needs no
    // mostrando_ test.
    connect(edtAut[i], &QLineEdit::textEdited, this,
            [this, i](const QString& t) { regras->resumo.pagamentos[size_t(i)].autorizacao = t; });
  }
  connect(edCpfCliente, &QLineEdit::editingFinished, this, Evento([this] {
            const QString t = edCpfCliente->text().trimmed();
            // Stored before the check, so the summary holds what the field shows even when the
            // message appears.
            regras->resumo.cpf_cliente = t;
            if (!t.isEmpty() && !ValidaCPF(t) && !ValidaCNPJ(t)) MostraInformacao(QStringLiteral("CPF/CNPJ inválido"));
          }));
  connect(btClientes, &QPushButton::clicked, this, Evento([this] {
            // With a customer on the sale the menu offers to change or remove it; without one
            // there is only the search to open.
            if (regras->resumo.cli_001 > 0)
              pmCliente->popup(btClientes->mapToGlobal(QPoint(0, -5)));
            else
              Alterar1Click();
          }));
  connect(Alterar1, &QAction::triggered, this, Evento([this] { Alterar1Click(); }));
  connect(Remover1, &QAction::triggered, this, Evento([this] { Remover1Click(); }));
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancela, &QPushButton::clicked, this, Evento([this] { btCancelaClick(); }));
  connect(Action1, &QAction::triggered, this, Evento([this] { btCancelaClick(); }));
  // A flag shared beyond this window: Confirma passes it on when the document follows from the
  // payment forms, and ImprimePainelSenha picks its printing route by it.
  connect(Action2, &QAction::triggered, this, [] { AtivaSATCartao = true; });
  connect(acAbrirGaveta, &QAction::triggered, this, Evento([this] {
            if (servicos_ && LerConfigLogico(QStringLiteral("CKUTILIZAGAVETA"), false)) servicos_->AbrirGaveta(false);
          }));
  // Mostra may have locked slots already paid by card, so the focus starts at the first form that
  // can still be chosen.
  for (QComboBox* c : cbFormaPgto)
    if (c->isEnabled()) {
      c->setFocus();
      break;
    }
}

TfrmPDVFechamento::~TfrmPDVFechamento() {
  // A newer window may have taken the pointer over; only its current holder clears it.
  if (frmPDVFechamento == this) frmPDVFechamento = nullptr;
  // A window freed while shown hides only in the base class's destructor: the
  // focus then leaves an amount field, whose handler would work on the rules
  // already freed.
  for (QObject* filho : findChildren<QObject*>()) disconnect(filho, nullptr, this, nullptr);
}

// Text that cannot be read counts as 0, and so does a negative number: -5 becomes max(0, -5) = 0.
// A discount or a payment typed here therefore cannot turn its sign.
double TfrmPDVFechamento::ValorDigitado(QLineEdit* ed) const {
  QString t = ed->text().trimmed();
  t.remove(QStringLiteral("R$"));
  return std::max(0.0, FormatoBR().LeNumero(t).value_or(0.0));
}

// Overwrites the fields from the summary, so a handler must store what was typed there before
// calling this, or the text is lost. The flag covers the whole refresh because setting a combo's
// index emits the same signal as a user's choice.
void TfrmPDVFechamento::Mostra() {
  mostrando_ = true;
  const TResumoPDV& r = regras->resumo;
  lbTotalPagar->setText(TextoDinheiroPDV(r.valor_restante));
  lbTotalPago->setText(TextoDinheiroPDV(r.total_pago));
  lbTroco->setText(TextoDinheiroPDV(r.valor_troco));
  lbAntecipado->setText(TextoDinheiroPDV(r.total_antecipado));
  lbNomeCliente->setText(r.nome_cliente);
  edCpfCliente->setText(r.cpf_cliente);
  // While the user is in the discount field its text is left alone; reformatting it would disturb
  // the typing.
  if (!edDescontoValor->hasFocus()) edDescontoValor->setText(TextoDinheiroPDV(r.desconto_acrescimo));
  cbDescontoAcrescimo->setCurrentIndex(int(r.tipo_desconto));
  for (int i = 0; i < 3; ++i) {
    const TSlotPagamento& s = r.pagamentos[size_t(i)];
    cbFormaPgto[i]->setCurrentIndex(cbFormaPgto[i]->findData(s.cod_pag));
    edValorPagamento[i]->setText(FormatoBR().FormataNumero(s.valor, 2));
    const bool aut = regras->MostraAutorizacao(i);
    lblAut[i]->setVisible(aut);
    edtAut[i]->setVisible(aut);
    // Written only when different, because setText would send the cursor to the end while the user
    // types in the middle.
    if (edtAut[i]->text() != s.autorizacao) edtAut[i]->setText(s.autorizacao);
  }
  TravaSlotsComCartao();
  mostrando_ = false;
}

void TfrmPDVFechamento::TravaSlotsComCartao() {
  // A slot whose card was approved keeps its form and amount: changing them
  // would leave the customer charged for what the closing no longer takes.
  // Cancelling the closing undoes the approvals.
  for (int i = 0; i < 3; ++i) {
    const TSlotPagamento& s = regras->resumo.pagamentos[size_t(i)];
    // id_venda_tef is above 0 once an approval sits on the slot. This method only locks; it does
    // not open a slot again.
    if (s.id_venda_tef <= 0) continue;
    cbFormaPgto[i]->setEnabled(false);
    edValorPagamento[i]->setEnabled(false);
    edtAut[i]->setReadOnly(true);
  }
}

void TfrmPDVFechamento::LeCampos() {
  // What is typed counts even when its field has not been left yet.
  TResumoPDV& r = regras->resumo;
  for (int i = 0; i < 3; ++i) {
    TSlotPagamento& s = r.pagamentos[size_t(i)];
    // A blank list has index -1 and is stored as form 0.
    s.cod_pag = cbFormaPgto[i]->currentIndex() >= 0 ? cbFormaPgto[i]->currentData().toInt() : 0;
    s.valor = ArredondaDinheiro(ValorDigitado(edValorPagamento[i]));
    s.autorizacao = edtAut[i]->text();
  }
  // When the field is locked the summary keeps the value it has, instead of reading back its
  // formatted text.
  if (edDescontoValor->isEnabled()) r.desconto_acrescimo = ValorDigitado(edDescontoValor);
  r.cpf_cliente = edCpfCliente->text().trimmed();
  // The totals must follow the fields just read, since Verifica comes next in Confirma.
  regras->CalculaValorPago();
}

void TfrmPDVFechamento::EscolheForma(int slot) {
  TSlotPagamento& s = regras->resumo.pagamentos[size_t(slot)];
  s.cod_pag = cbFormaPgto[slot]->currentIndex() >= 0 ? cbFormaPgto[slot]->currentData().toInt() : 0;
  // An authorisation typed for the previous form must not stay, unseen, on a form that does not
  // show the field.
  if (!regras->MostraAutorizacao(slot)) s.autorizacao.clear();
  regras->CalculaValorPago();
  Mostra();
}

// Stores the typed amount, then lets regras tell which later slots open and where the focus goes.
// Only slots after this one are touched: the first decides for the second and third, the second
// for the third, and the third for none.
void TfrmPDVFechamento::ValidaSlot(int slot) {
  regras->resumo.pagamentos[size_t(slot)].valor = ArredondaDinheiro(ValorDigitado(edValorPagamento[slot]));
  const TSeguimentoSlot s = regras->ValidaValor(slot);
  Mostra();
  if (slot == 0) {
    cbFormaPgto[1]->setEnabled(s.slot2);
    edValorPagamento[1]->setEnabled(s.slot2);
  }
  if (slot < 2) {
    cbFormaPgto[2]->setEnabled(s.slot3);
    edValorPagamento[2]->setEnabled(s.slot3);
  }
  // Mostra has already locked the paid slots, but the enabling just above may have opened one
  // again.
  TravaSlotsComCartao();
  // While the window is hidden the slots are still worked out, but the focus stays put.
  if (isVisible()) Foca(s.foco);
}

// regras names a field by its object name, such as edValorPagamento2 for index 1 here. Renaming a
// widget in the constructor without changing regras makes the focus silently stay where it is.
void TfrmPDVFechamento::Foca(const QString& nome) {
  if (auto* w = findChild<QWidget*>(nome)) w->setFocus();
}

// Watches the form and amount fields of the slots, because the rules act on entering and leaving
// them and not only on changes. Events go on to the widget, except for the keys taken on the third
// form.
bool TfrmPDVFechamento::eventFilter(QObject* obj, QEvent* e) {
  for (int i = 0; i < 3; ++i) {
    if (obj == cbFormaPgto[i]) {
      // Entering an empty list drops it down, once the focus change that brought
      // the focus here is over (the amount's editingFinished moves the focus in
      // the middle of a Tab). Not when the focus comes back from the list itself
      // (a chosen item or Escape: the list would open again at once, swallowing
      // the click and holding the dialog), nor on a click (it opens the list itself).
      const auto razao = [e] { return static_cast<QFocusEvent*>(e)->reason(); };
      const auto daLista = [&] { return razao() == Qt::PopupFocusReason || razao() == Qt::MouseFocusReason; };
      if (e->type() == QEvent::FocusIn && cbFormaPgto[i]->currentIndex() < 0 && !daLista() &&
          razao() != Qt::ActiveWindowFocusReason)
        QTimer::singleShot(0, cbFormaPgto[i], [c = cbFormaPgto[i]] {
          if (c->hasFocus() && c->isEnabled() && c->currentIndex() < 0 && !c->view()->isVisible()) c->showPopup();
        });
      // The list's own pop-up takes the focus for a while: that is not leaving it.
      if (e->type() == QEvent::FocusOut && cbFormaPgto[i]->currentIndex() < 0 && razao() != Qt::PopupFocusReason) {
        regras->SaiForma(i);
        Mostra();
      }
      if (i == 2 && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Tab) {
          edValorPagamento[2]->setFocus();
          // Eating the key stops it from also moving the focus in the usual way, which would carry
          // it past the amount.
          return true;
        }
      }
    }
    if (obj == edValorPagamento[i] && e->type() == QEvent::FocusIn) {
      regras->EntraValor(i);
      Mostra();
      // Comes after Mostra, whose setText would drop the selection. Typing then replaces the
      // amount shown.
      edValorPagamento[i]->selectAll();
    }
  }
  return QDialog::eventFilter(obj, e);
}

// Enter moves to the next field instead of pressing a default button, so it does not confirm the
// closing from a field.
void TfrmPDVFechamento::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

// Also called by Confirma when a credit sale has no customer. Leaving the search without a choice
// keeps the customer as it was, so Confirma still finds 0 and stops. The tax number in the summary
// is not changed by the choice.
void TfrmPDVFechamento::Alterar1Click() {
  TfrmBuscaRegistro busca(this,
                          QStringLiteral(" select cli_001, cli_002, cli_012, saldo_atual, limite_credito,"
                                         " fn_situacoes(sit_001) from clientes "),
                          {0, 1, 2, 3, 4},
                          {QStringLiteral("Código"), QStringLiteral("Cliente"), QStringLiteral("Telefone 1"),
                           QStringLiteral("Saldo Atual"), QStringLiteral("Limite Crédito"), QStringLiteral("Status")},
                          0, 1, QStringLiteral(" sit_001=4 and emp_001=") + QString::number(SessaoAtual.iEmp), 800,
                          500, false, QString());
  ExecutaModal(busca);
  if (busca.Tag != 1) return;
  regras->resumo.cli_001 = busca.valor_retorno.toInt();
  regras->resumo.nome_cliente = regras->NomeCliente(regras->resumo.cli_001);
  Mostra();
}

// Takes off the customer and the name but leaves the typed CPF/CNPJ in the summary.
void TfrmPDVFechamento::Remover1Click() {
  regras->resumo.cli_001 = 0;
  regras->resumo.nome_cliente.clear();
  Mostra();
}

void TfrmPDVFechamento::btCancelaClick() {
  Tag = 0;
  reject();
}

// The undoing sits here and not in btCancelaClick because QDialog also calls reject when the
// window is closed by its frame.
void TfrmPDVFechamento::reject() {
  // Approvals no closing took are undone: the customer is not charged for a
  // sale left open.
  if (regras && result() != QDialog::Accepted) DesfazCartoesDaJanela(regras->resumo.id_venda);
  QDialog::reject();
}

// Closes the sale, then offers the product tickets, then closes the window. A failure inside
// Confirma goes up as an error and leaves the window open.
void TfrmPDVFechamento::btConfirmaClick() {
  btConfirma->setEnabled(false);
  // Confirma opens other windows, whose event loops could deliver a second click, so the button is
  // off meanwhile. The destructor turns it on again on every way out, exceptions included.
  struct Reabilita {
    QPushButton* b;
    ~Reabilita() { b->setEnabled(true); }
  } reabilita{btConfirma};
  bool fechou = false;
  try {
    fechou = Confirma();
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    throw Exception("Error: " + std::string(e.what()));
  }
  if (fechou) {
    // The sale is already closed here, so a printing failure is only shown and accept still
    // follows.
    try {
      ImprimeProdutos();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
      MostraErro(QString::fromUtf8(e.what()));
    }
  }
  // Comes after Confirma has read and saved the box, so it changes neither the receipt just
  // handled nor the saved preference.
  if (AtivaSATCartao) ckImprimirCupom->setChecked(false);
  if (fechou) accept();
}

// True only when the sale was closed. A false leaves the window open for another try, with any
// card approvals already on their slots. The order matters: whatever can refuse without cost comes
// before the cards are charged.
bool TfrmPDVFechamento::Confirma() {
  LeCampos();
  TDadosEncerramento dados;
  // Verifica also fills dados with the payment lines, the customer and the credit amount that the
  // steps below work on.
  if (const auto recusa = regras->Verifica(dados)) {
    MostraInformacao(recusa->mensagem);
    Foca(recusa->foco);
    return false;
  }
  if (MostraPagamento) MostraPagamento(regras->TextoPagamento());
  const int empresa = SessaoAtual.iEmp;

  std::unique_ptr<TfrmVendaFiadoCrediario> parcelas;
  // Compared in cents, so a tiny remainder in the double is not taken for a sale on credit.
  if (EmCentavos(dados.valor_fiado) > 0) {
    if (dados.id_cliente <= 0) {
      Alterar1Click();
      // dados was filled before the search, so the customer just chosen has to be copied into it
      // as well.
      dados.id_cliente = regras->resumo.cli_001;
      dados.nome_cliente = regras->resumo.nome_cliente;
      if (dados.id_cliente <= 0) return false;
    }
    if (regras->CreditoComParcelas()) {
      if (const auto recusa = regras->VerificaSituacaoCliente(dados.id_cliente)) {
        MostraInformacao(*recusa);
        edValorPagamento[0]->setFocus();
        return false;
      }
      // Where customer control is on, a customer with overdue accounts needs both a yes from the
      // cashier and a password with the release right.
      if (regras->config().b_utiliza_controle_cliente && regras->ClienteEmAtraso(dados.id_cliente)) {
        if (!PerguntaSimNao(QStringLiteral("O cliente possui contas em atraso. Deseja fazer a venda mesmo com as "
                                           "parcelas em atraso?   ")))
          return false;
        int liberou = 0;
        // Without the main window's services the right cannot be confirmed: refused.
        if (!servicos_ || !servicos_->ConfirmacaoSenha(QStringLiteral("b_libera_venda_conta_atraso"), liberou, this))
          return false;
      }
      double saldo = 0, limite = 0;
      TRotinasCaixa caixa(ConexaoPrincipal(), empresa, SessaoAtual.iUsuario);
      // The call fills saldo and limite, which the refusal then shows to the cashier.
      if (!caixa.VerificaLimiteCredito(saldo, limite, dados.id_cliente, empresa, dados.valor_fiado)) {
        MostraInformacao(QStringLiteral("O cliente %1 não possui saldo suficente!\r\nSaldo: %2\r\nLimite: %3")
                             .arg(regras->NomeCliente(dados.id_cliente), TextoDinheiroPDV(saldo),
                                  TextoDinheiroPDV(limite)));
        return false;
      }
      parcelas = std::make_unique<TfrmVendaFiadoCrediario>(this, dados.id_venda, dados.id_cliente, dados.valor_fiado);
      ExecutaModal(*parcelas);
      if (parcelas->Tag != 1) return false;
      // The instalments window holds its own customer, so the one it ends with is the one the sale
      // is closed for.
      dados.id_cliente = parcelas->id_cliente;
      dados.parcelas = parcelas->cdsParcelasFiado();
    }
  }

  // Card slots: an approval goes onto its slot at once, so a retry takes it,
  // with the amount the card was charged (a part of the slot leaves the rest
  // to pay).
  TEncerramentoVenda encerramento(ConexaoPrincipal(), empresa, SessaoAtual.iUsuario);
  // A refusal is looked at only after the slots have taken their approvals. If the first card
  // passes and the second is refused, the first stays on its slot, locked, and the next try does
  // not lose it.
  const std::optional<QString> cartao = encerramento.PagaCartoes(dados.linhas, dados.id_venda, dados.nro_venda);
  {
    size_t l = 0;
    int parte = -1;  // the slot a card paid only part of
    for (int i = 0; i < 3 && l < dados.linhas.size(); ++i) {
      TSlotPagamento& s = regras->resumo.pagamentos[size_t(i)];
      if (EmCentavos(s.valor) <= 0) continue;
      s.id_venda_tef = dados.linhas[l].id_venda_tef;
      if (dados.linhas[l].id_venda_tef > 0) {
        s.autorizacao = dados.linhas[l].nro_autorizacao;
        // Example: a slot of 100 whose card was charged 60 is marked here, then drops to 60, and
        // the later slots open for the remaining 40.
        if (EmCentavos(s.valor) != EmCentavos(dados.linhas[l].valor)) parte = i;
        s.valor = dados.linhas[l].valor;
      }
      ++l;
    }
    regras->CalculaValorPago();
    // Must run before ValidaSlot, which reads the amount from the field and would otherwise put
    // the old one back.
    Mostra();
    // The slots after it open for the rest, as when that amount is typed.
    if (parte >= 0) ValidaSlot(parte);
  }
  if (cartao) {
    MostraInformacao(*cartao);
    return false;
  }
  dados.texto_tef = encerramento.ComprovantesDasLinhas(dados.linhas);

  const bool fiado = EmCentavos(dados.valor_fiado) > 0;
  // With the fiscal menu hidden, the payment forms decide the document; otherwise the registered
  // chooser asks. When neither applies, dados keeps its initial document. Giving up in the chooser
  // leaves the sale open with the approvals still on the slots.
  if (regras->config().emite_fiscal) {
    if (LerConfigLogico(QStringLiteral("ckOcultar_menu_fiscal"), false)) {
      bool marca = false;
      dados.documento = regras->DocumentoPelasFormas(LerConfigLogico(QStringLiteral("CKATIVARNFCE"), false),
                                                     AtivaSATCartao, fiado, marca);
      if (marca) ckImprimirCupom->setChecked(true);
    } else if (const TEscolhaDocumentoFiscal& escolha = EscolhaDocumentoFiscal()) {
      const std::optional<TDocumentoFiscal> d = escolha(this);
      if (!d) return false;
      dados.documento = *d;
    }
  }
  // Read only now because the choice of document may have ticked the box.
  const bool imprimir = ckImprimirCupom->isChecked();
  int vias = 1;
  // The setting for two copies wins over the one that asks the cashier for a number.
  if (imprimir)
    vias = regras->config().imprime_duas_vias_cupom     ? 2
           : regras->config().imprime_varias_vias_cupom ? PerguntaViasCupom(this)
                                                        : 1;

  // The turning point: before it a false leaves the sale open, after it the sale is closed and
  // only messages can follow.
  resultado = encerramento.Encerra(dados);
  if (!resultado.encerrada) {
    MostraAviso(resultado.recusa);
    return false;
  }
  // Issued, but its receipt, its file or its fiscal data failed afterwards: the
  // closing stands, and the cashier is told what to print or mend; closed with
  // no document at a station that issues NFC-e, the cashier is told that too.
  if (const QString aviso = AvisoEncerramento(resultado.documento_emitido, resultado.fiscal); !aviso.isEmpty())
    MostraAviso(aviso);
  // ImprimeCupom takes the number from the summary, so it has to be there before printing.
  regras->resumo.numero_cupom = resultado.numero_cupom;
  // The sale is closed: what follows (receipt, ticket, drawer) cannot undo it,
  // so a failure there is shown and the window still closes.
  Tag = 1;
  try {
    if (imprimir) {
      std::vector<TLinhaPagamento> linhas = dados.linhas;
      ImprimeCupom(false, ViasCupomFechamento(vias, resultado.documento_emitido, fiado), linhas);
    }
    if (regras->config().utiliza_painel_senha) ImprimePainelSenha();
    if (servicos_ && LerConfigLogico(QStringLiteral("CKUTILIZAGAVETA"), false)) servicos_->AbrirGaveta(false);
    // This flag hides the refusal text of the same name above; it tells whether a payment line
    // carries a card approval.
    bool cartao = false;
    for (const TLinhaPagamento& l : dados.linhas) cartao = cartao || l.id_venda_tef > 0;
    OfereceImpressaoTEF(this, dados.documento != TDocumentoFiscal::Nenhum, cartao);
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    MostraErro(QString::fromUtf8(e.what()));
  }
  // Saves the choice as it stood at this closing; the constructor reads it back for the next sale.
  GravaConfigLogico(QStringLiteral("PRE_FECHAMENTOPDVCKIMPCUPOM"), imprimir);
  return true;
}

// Copies the summary into the receipt's own structure, so the summary must be complete before the
// call. The current date is the moment of printing, which on a reprint differs from the date the
// sale was opened.
void TfrmPDVFechamento::ImprimeCupom(bool, int numero_vias, const std::vector<TLinhaPagamento>& linhas) {
  const TResumoPDV& r = regras->resumo;
  TCupomVenda v;
  v.tipo_venda = r.tipo_venda;
  v.nro_venda = QString::number(r.nro_venda);
  v.numero_cupom = QString::number(r.numero_cupom);
  v.data_abertura = r.data_abertura;
  v.data_atual = QDateTime::currentDateTime();
  v.descricao_mesa = r.descricao_mesa;
  v.nome_vendedor = r.nome_vendedor;
  v.nome_cliente = r.nome_cliente;
  v.total_itens = r.total_itens;
  v.valor_desconto_itens = r.valor_desconto_itens;
  v.desconto = r.desconto;
  v.acrescimo = r.acrescimo;
  v.valor_total_venda = r.valor_total_venda;
  v.nro_itens = r.nro_itens;
  v.valor_troco = r.valor_troco;
  ImprimeCupomBalcao(servicos_, r.id_venda, v, linhas, regras->config().mensagem_txservico,
                     regras->config().utiliza_painel_senha, numero_vias);
}

void TfrmPDVFechamento::ImprimePainelSenha() {
  const QString venda = QString::number(regras->resumo.nro_venda);
  if (LerConfigInteiro(QStringLiteral("CXMODOIMPCAIXA"), 0) == 1 && !AtivaSATCartao) {
    // The :: is needed: without it the name would find this method and not the free function.
    // Without services this route prints nothing.
    if (servicos_) ::ImprimePainelSenha(*servicos_, venda);
    return;
  }
  ImprimePainelSenhaRelatorio(SessaoAtual.sEmpFantasia, venda, LerConfigTexto(QStringLiteral("CAMIMPCAIXA"), QString()));
}

void TfrmPDVFechamento::ReimpressaoCupom() {
  // Runs before ImprimeCupom so that the payment lines are at hand when the receipt is put
  // together; a reprint is a single copy.
  const std::vector<TLinhaPagamento> linhas = regras->CarregaReimpressao();
  ImprimeCupom(false, 1, linhas);
}

void TfrmPDVFechamento::ImprimeProdutos() {
  // A ticket per whole unit of each line, for the kitchen or the counter.
  if (!LerConfigLogico(QStringLiteral("IMPRIMIRITENSCOMANDA"), false)) return;
  if (!PerguntaSimNao(QStringLiteral("Deseja imprimir Produtos?"))) return;
  const QString impressora = LerConfigTexto(QStringLiteral("CAMIMPCAIXA"), QString());
  TQuery q(ConexaoPrincipal());
  AbreSQL(q,
          QStringLiteral("select coalesce(v.ven_026::text, ''), v.ven_001, v.ven_004, vi.ite_002, m.mat_003"
                         " from venda v join vendaitem vi on vi.emp_001 = v.emp_001 and vi.ven_001 = v.ven_001"
                         " join materiais m on m.mat_001 = vi.mat_001 and m.emp_001 = vi.emp_001"
                         " where v.emp_001 = :emp and v.ven_001 = :venda and vi.sit_001 = 4 order by vi.ite_001"),
          {SessaoAtual.iEmp, regras->resumo.id_venda});
  // An error stops the tickets still to come and is shown here; those already sent are not taken
  // back.
  try {
    for (; !q.Eof(); q.Next()) {
      // The small addition makes up for inexact doubles: 2.9999999999 counts as 3, while 2.5 gives
      // 2 and 0.4 gives 0, which prints no ticket.
      const int unidades = int(std::floor(q.Fields(3).AsFloat() + 1e-9));
      if (unidades <= 0) continue;
      TPedidoProduto p;
      p.comanda = q.Fields(0).AsString();
      p.id_venda = q.Fields(1).AsInteger();
      p.data = q.Fields(2).AsDateTime();
      p.produto = q.Fields(4).AsString();
      TRelatorio r = RelatorioPedidoProduto(p);
      r.Impressora = impressora;
      // One report with as many copies as units, so 3 units are sent as a single job.
      r.Copias = unidades;
      ImprimeRelatorio(r);
    }
  } catch (const std::exception& e) {
    MostraErro(QString::fromUtf8(e.what()));
  }
}
