/*
 * Runs the closing of one sale: it takes payment lines, discount, couvert and customer, then
 * charges cards, commits the closing and prints. The amounts live in regras->resumo and the
 * payments in regras->linhas. A handler changes them there and calls Mostra, which rewrites the
 * fields from them, so the widgets hold no state of their own. Confirma does the closing in a
 * fixed order: checks and questions first, the commit next, printing last. Leaving through reject
 * undoes card approvals that no closing took. The caller reads Tag, which is 1 once the sale is
 * closed.
 */
#include "uControleMesaFechamento.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uBuscaRegistro.h"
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
#include "uTecladoTouch.h"
#include "uVendaFiadoCrediario.h"

namespace {

QString TextoDinheiroMesa(double v) { return FormatoBR().FormataValor(v); }

}  // namespace

// Builds the widgets first, then checks that a register is open and that the sale loads, and
// connects the handlers last. A window that fails a check therefore still has its widgets, but its
// buttons do nothing. A config passed by the caller replaces the one read from the database for
// this type of sale.
TfrmControleMesaFechamento::TfrmControleMesaFechamento(QWidget* sender, int id_venda, bool modo_touch,
                                                       TServicosMenu* servicos,
                                                       std::optional<TConfigFechamentoMesa> config)
    : QDialog(sender), servicos_(servicos), modo_touch_(modo_touch) {
  setObjectName(QStringLiteral("frmControleMesaFechamento"));
  setWindowTitle(QStringLiteral("Mesa - Fechamento"));
  setModal(true);
  MemoCupomTEF = new QPlainTextEdit(this);
  MemoCupomTEF->setObjectName(QStringLiteral("MemoCupomTEF"));
  MemoCupomTEF->setVisible(false);
  // Open windows are found through the registry (the TEF manager window looks
  // for a closing's receipt memo there).
  RegistraJanela(this);

  // With auto-default off, no button becomes the one the dialog presses on Enter. Enter in a field
  // is thus left to keyPressEvent, which uses it to move the focus.
  auto botao = [this](const char* nome, const QString& texto) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(QString::fromLatin1(nome));
    b->setAutoDefault(false);
    return b;
  };
  auto edit = [this](const char* nome) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
  };
  auto rotulo = [this](const char* nome) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
  };
  // Menu entries start disabled. carregaPagamentosBotoes enables the card entries for which a
  // payment form exists, and the two customer entries are enabled by hand below because they
  // depend on no form.
  auto acao = [](QMenu* menu, const char* nome, const QString& texto) {
    QAction* a = menu->addAction(texto);
    a->setObjectName(QString::fromLatin1(nome));
    a->setEnabled(false);
    return a;
  };

  btDinheiro = botao("btDinheiro", QStringLiteral("Dinheiro"));
  btDebito = botao("btDebito", QStringLiteral("Débito"));
  BtCredito = botao("BtCredito", QStringLiteral("Crédito"));
  btCheque = botao("btCheque", QStringLiteral("Cheque"));
  btOutros = botao("btOutros", QStringLiteral("Outra"));
  btFiado = botao("btFiado", QStringLiteral("Fiado"));
  btConfirma = botao("btConfirma", QStringLiteral("Confirma"));
  btCancela = botao("btCancela", QStringLiteral("Cancelar"));
  btClientes = botao("btClientes", QStringLiteral("Cliente"));
  pmDebito = new QMenu(this);
  pmDebito->setObjectName(QStringLiteral("pmDebito"));
  pmCredito = new QMenu(this);
  pmCredito->setObjectName(QStringLiteral("pmCredito"));
  pmOutros = new QMenu(this);
  pmOutros->setObjectName(QStringLiteral("pmOutros"));
  pmCliente = new QMenu(this);
  pmCliente->setObjectName(QStringLiteral("pmCliente"));
  icMasterCard = acao(pmCredito, "icMasterCard", QStringLiteral("Master Card"));
  icVisa = acao(pmCredito, "icVisa", QStringLiteral("Visa"));
  icAmericanExpress = acao(pmCredito, "icAmericanExpress", QStringLiteral("American Express"));
  icOutro = acao(pmCredito, "icOutro", QStringLiteral("Outro"));
  idMasterCard = acao(pmDebito, "idMasterCard", QStringLiteral("Master Card"));
  idVisa = acao(pmDebito, "idVisa", QStringLiteral("Visa"));
  idAmericanExpress = acao(pmDebito, "idAmericanExpress", QStringLiteral("American Express"));
  idOutro = acao(pmDebito, "idOutro", QStringLiteral("Outro"));
  Alterar1 = acao(pmCliente, "Alterar1", QStringLiteral("Alterar"));
  Remover1 = acao(pmCliente, "Remover1", QStringLiteral("Remover"));
  Alterar1->setEnabled(true);
  Remover1->setEnabled(true);

  ckImprimirCupom = new QCheckBox(QStringLiteral("Imprimir cupom"), this);
  ckImprimirCupom->setObjectName(QStringLiteral("ckImprimirCupom"));
  ckIgnorartaxagarcom = new QCheckBox(QStringLiteral("Não cobrar taxa do garçom"), this);
  ckIgnorartaxagarcom->setObjectName(QStringLiteral("ckIgnorartaxagarcom"));
  edValorPagamento = edit("edValorPagamento");
  edNroAutorizacao = edit("edNroAutorizacao");
  edNroAutorizacao->setMaxLength(20);
  edCpfCliente = edit("edCpfCliente");
  edCpfCliente->setMaxLength(20);
  edNomeCliente = edit("edNomeCliente");
  edNomeCliente->setMaxLength(80);
  edDescontoValor = edit("edDescontoValor");
  edDescontoPercent = edit("edDescontoPercent");
  edNroCouvertF = edit("edNroCouvertF");
  edNroCouvertM = edit("edNroCouvertM");
  edNroPessoas = edit("edNroPessoas");
  edvalorcouverfem = edit("edvalorcouverfem");
  edvalorcouvermasc = edit("edvalorcouvermasc");
  grdPagamentos = new QTableWidget(0, 3, this);
  grdPagamentos->setObjectName(QStringLiteral("grdPagamentos"));
  grdPagamentos->setHorizontalHeaderLabels({QStringLiteral("Forma de pagamento"), QStringLiteral("Valor"), QString()});
  grdPagamentos->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  grdPagamentos->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lbTotal = rotulo("lbTotal");
  lbPago = rotulo("lbPago");
  lbRestante = rotulo("lbRestante");
  lbTroco = rotulo("lbTroco");
  lbPessoa = rotulo("lbPessoa");

  auto* raiz = new QHBoxLayout(this);
  auto* layout = new QVBoxLayout;
  raiz->addLayout(layout, 1);
  auto* campos = new QGridLayout;
  int linha = 0;
  // Puts a label and its field side by side on the current row: coluna 0 uses grid columns 0 and
  // 1, coluna 1 uses 2 and 3. linha is captured by reference, so the increments between the calls
  // move the next pair down.
  auto par = [&](const QString& texto, QWidget* w, int coluna) {
    campos->addWidget(new QLabel(texto, this), linha, coluna * 2);
    campos->addWidget(w, linha, coluna * 2 + 1);
  };
  par(QStringLiteral("CPF/CNPJ"), edCpfCliente, 0);
  par(QStringLiteral("Cliente"), edNomeCliente, 1);
  campos->addWidget(btClientes, linha++, 4);
  par(QStringLiteral("Desconto R$"), edDescontoValor, 0);
  par(QStringLiteral("Desconto %"), edDescontoPercent, 1);
  ++linha;
  par(QStringLiteral("Couvert fem."), edNroCouvertF, 0);
  par(QStringLiteral("Valor"), edvalorcouverfem, 1);
  ++linha;
  par(QStringLiteral("Couvert masc."), edNroCouvertM, 0);
  par(QStringLiteral("Valor"), edvalorcouvermasc, 1);
  ++linha;
  par(QStringLiteral("Pessoas"), edNroPessoas, 0);
  campos->addWidget(ckIgnorartaxagarcom, linha++, 2, 1, 2);
  layout->addLayout(campos);
  auto* totais = new QHBoxLayout;
  for (QLabel* l : {lbTotal, lbPessoa, lbPago, lbRestante, lbTroco}) totais->addWidget(l);
  layout->addLayout(totais);
  auto* pagamento = new QHBoxLayout;
  pagamento->addWidget(new QLabel(QStringLiteral("Valor"), this));
  pagamento->addWidget(edValorPagamento);
  pagamento->addWidget(new QLabel(QStringLiteral("Autorização"), this));
  pagamento->addWidget(edNroAutorizacao);
  layout->addLayout(pagamento);
  auto* formas = new QHBoxLayout;
  for (QPushButton* b : {btDinheiro, btDebito, BtCredito, btCheque, btOutros, btFiado}) formas->addWidget(b);
  layout->addLayout(formas);
  layout->addWidget(grdPagamentos, 1);
  auto* rodape = new QHBoxLayout;
  rodape->addWidget(ckImprimirCupom);
  rodape->addStretch(1);
  rodape->addWidget(btConfirma);
  rodape->addWidget(btCancela);
  layout->addLayout(rodape);
  // The keypad exists in touch mode alone, which is why keyPressEvent tests grTecladoNumerico
  // before hiding it.
  if (modo_touch_) {
    grTecladoNumerico = new QWidget(this);
    grTecladoNumerico->setObjectName(QStringLiteral("grTecladoNumerico"));
    auto* teclado = new QVBoxLayout(grTecladoNumerico);
    teclado->setContentsMargins(0, 0, 0, 0);
    kbTecladoNumerico = new TTecladoNumerico(grTecladoNumerico);
    teclado->addWidget(kbTecladoNumerico);
    teclado->addStretch(1);
    raiz->addWidget(grTecladoNumerico);
  }

  acAbrirGaveta = new QAction(this);
  acAbrirGaveta->setObjectName(QStringLiteral("acAbrirGaveta"));
  acAbrirGaveta->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
  Action1 = new QAction(this);
  Action1->setObjectName(QStringLiteral("Action1"));
  Action1->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
  Action2 = new QAction(this);
  Action2->setObjectName(QStringLiteral("Action2"));
  Action2->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
  addActions({acAbrirGaveta, Action1, Action2});

  // The open cash register, as the main window keeps it.
  if (!CaixaAbertoFechamento(servicos_)) return;
  QSqlDatabase conexao = ConexaoPrincipal();
  // Runs before the sale is read. Placed after Carrega, it could leave regras holding data from
  // before its changes.
  RetomaEncerramentosAbandonados(conexao);
  const QString tipo = TipoVendaFechamento(conexao, SessaoAtual.iEmp, id_venda);
  setWindowTitle(TituloFechamentoMesa(tipo));
  regras = std::make_unique<TRegrasFechamentoMesa>(
      conexao, SessaoAtual.iEmp, SessaoAtual.iIDCaixa,
      config ? *config : LeConfigFechamentoMesa(conexao, SessaoAtual.iEmp, tipo));
  if (!regras->Carrega(id_venda)) {
    MostraInformacao(QStringLiteral("Não é possível encerrar esta venda!"));
    return;
  }
  // Set once a register is open and the sale has loaded. The connections below come after this
  // point, so their lambdas may use regras without a null test; showEvent, keyPressEvent and
  // reject can run without it and must not assume it.
  valida_ = true;
  const TConfigFechamentoMesa& c = regras->config();
  ckImprimirCupom->setChecked(LerConfigLogico(QStringLiteral("PRE_FECHAMENTOMESACKIMPCUPOM"), false));
  // Types other than M and C count as counter sales, where the configuration decides whether the
  // discount fields are open. For M and C it decides instead whether the couvert unit values can
  // be edited, with a separate key for each type.
  const bool balcao = tipo != QLatin1String("M") && tipo != QLatin1String("C");
  if (balcao) {
    edDescontoValor->setEnabled(c.permite_desconto_balcao);
    edDescontoPercent->setEnabled(c.permite_desconto_balcao);
  } else {
    const bool altera = LerConfigLogico(tipo == QLatin1String("M")
                                            ? QStringLiteral("ckHabilitarAlterarValorUnitariocouvertmesa")
                                            : QStringLiteral("ckHabilitarAlterarValorUnitariocouvertcomanda"),
                                        false);
    edvalorcouverfem->setEnabled(altera);
    edvalorcouvermasc->setEnabled(altera);
  }
  // Set before toggled is connected, so showing the stored choice does not go through
  // DefineIgnoraTaxa as if the cashier had clicked.
  ckIgnorartaxagarcom->setChecked(regras->IgnoraTaxa());
  carregaPagamentosBotoes();
  Mostra();

  // Connects a button that posts one payment line directly. The form id is read from the button's
  // property at the click and not captured here, because carregaPagamentosBotoes rewrites it
  // whenever the window is redrawn.
  auto nova = [this](QPushButton* b, const QString& texto, bool dinheiro, bool fiado) {
    connect(b, &QPushButton::clicked, this, Evento([this, b, texto, dinheiro, fiado] {
              Posta(regras->InsereParcela(b->property("forma").toInt(), texto, ValorDigitado(edValorPagamento),
                                          edNroAutorizacao->text(), dinheiro, false, fiado));
            }));
  };
  nova(btDinheiro, QStringLiteral("Dinheiro"), true, false);
  nova(btCheque, QStringLiteral("Cheque"), false, false);
  nova(btFiado, QStringLiteral("Fiado"), false, true);
  // Opens the menu just below its button. Listening to the menu and not to single actions means
  // that entries added to pmOutros later need no connection of their own.
  auto menu = [this](QPushButton* b, QMenu* m) {
    connect(b, &QPushButton::clicked, this, [b, m] { m->popup(b->mapToGlobal(QPoint(0, b->height()))); });
    connect(m, &QMenu::triggered, this, Evento([this](QAction* a) { PopupItemClick(a); }));
  };
  menu(btDebito, pmDebito);
  menu(BtCredito, pmCredito);
  menu(btOutros, pmOutros);
  connect(ckIgnorartaxagarcom, &QCheckBox::toggled, this, Evento([this](bool v) {
            if (mostrando_) return;
            regras->DefineIgnoraTaxa(v);
            Mostra();
          }));
  // Common path of the numeric fields: read the text, let aplica limit and store the value and
  // recalculate, then redraw. The redraw shows the limited value in place of what was typed. Input
  // that arrives while Mostra is filling the fields is ignored.
  auto numero = [this](QLineEdit* e, auto aplica) {
    connect(e, &QLineEdit::editingFinished, this, Evento([this, e, aplica] {
              if (mostrando_) return;
              aplica(ValorDigitado(e));
              Mostra();
            }));
  };
  // A typed 150 becomes 100 and a negative becomes 0. The argument of AplicaDesconto tells which
  // field was typed: 1 for the percentage, 2 for the amount.
  numero(edDescontoPercent, [this](double v) {
    regras->resumo.desconto_percent = std::clamp(v, 0.0, 100.0);
    regras->AplicaDesconto(1);
  });
  // The discount can reach the sale plus service charge plus couvert, but not pass it: with 100,
  // 10 and 20, a typed 200 is stored as 130.
  numero(edDescontoValor, [this](double v) {
    regras->resumo.desconto = std::clamp(ArredondaDinheiro(v), 0.0, regras->resumo.valor_venda +
                                                                        regras->resumo.valor_tx +
                                                                        regras->resumo.total_couvert);
    regras->AplicaDesconto(2);
  });
  // The cast drops decimals before the limits apply, so 2.9 counts as 2 and 150 as 100. The men's
  // count below follows the same rule.
  numero(edNroCouvertF, [this](double v) {
    regras->resumo.nro_couvert_f = std::clamp(int(v), 0, 100);
    regras->CalculaValorPago();
  });
  numero(edNroCouvertM, [this](double v) {
    regras->resumo.nro_couvert_m = std::clamp(int(v), 0, 100);
    regras->CalculaValorPago();
  });
  // An empty or unreadable field is read as 0 and becomes 1, so the sale has at least one person.
  numero(edNroPessoas, [this](double v) {
    regras->resumo.nro_pessoas = std::max(1, int(v));
    regras->CalculaValorPago();
  });
  numero(edvalorcouverfem, [this](double v) {
    regras->resumo.couvert_f = std::max(0.0, ArredondaDinheiro(v));
    regras->CalculaValorPago();
  });
  numero(edvalorcouvermasc, [this](double v) {
    regras->resumo.couvert_m = std::max(0.0, ArredondaDinheiro(v));
    regras->CalculaValorPago();
  });
  // The document is optional, so an empty field gives no message. A text that passes neither check
  // gets a message, and resumo holds what was typed, so the next redraw shows the same text.
  connect(edCpfCliente, &QLineEdit::editingFinished, this, Evento([this] {
            const QString t = edCpfCliente->text().trimmed();
            regras->resumo.cpf_cliente = t;
            if (!t.isEmpty() && !ValidaCPF(t) && !ValidaCNPJ(t)) MostraInformacao(QStringLiteral("CPF/CNPJ inválido"));
          }));
  connect(edNomeCliente, &QLineEdit::editingFinished, this,
          [this] { regras->resumo.nome_cliente = edNomeCliente->text(); });
  // With a customer already chosen the button offers to change or remove it. Without one, a
  // cli_001 of 0, it goes straight to the search.
  connect(btClientes, &QPushButton::clicked, this, Evento([this] {
            if (regras->resumo.cli_001 > 0)
              pmCliente->popup(btClientes->mapToGlobal(QPoint(0, -10)));
            else
              Alterar1Click();
          }));
  connect(Alterar1, &QAction::triggered, this, Evento([this] { Alterar1Click(); }));
  connect(Remover1, &QAction::triggered, this, Evento([this] { Remover1Click(); }));
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancela, &QPushButton::clicked, this, Evento([this] { btCancelaClick(); }));
  connect(acAbrirGaveta, &QAction::triggered, this, Evento([this] {
            if (servicos_ && LerConfigLogico(QStringLiteral("CKUTILIZAGAVETA"), false)) servicos_->AbrirGaveta(false);
          }));
  connect(Action1, &QAction::triggered, this, Evento([this] { SatAtalho(); }));
  connect(Action2, &QAction::triggered, this, Evento([this] { SatAtalho(); }));
  edValorPagamento->setFocus();
}

TfrmControleMesaFechamento::~TfrmControleMesaFechamento() = default;

// Strips the currency symbol before parsing, since Mostra writes the money fields as formatted
// text. Empty or unreadable text gives 0 and raises no error, so callers must treat 0 as possible
// input.
double TfrmControleMesaFechamento::ValorDigitado(QLineEdit* ed) const {
  QString t = ed->text().trimmed();
  t.remove(QStringLiteral("R$"));
  return FormatoBR().LeNumero(t).value_or(0.0);
}

// Rebuilds the payment buttons from regras->formas. Everything is reset first, so a button or
// brand with no form stays disabled with no stale id behind it. A form with several kinds set
// enables several buttons.
void TfrmControleMesaFechamento::carregaPagamentosBotoes() {
  // Deletes the entries that earlier calls added; without it each redraw would repeat them.
  // Pointers to those actions are invalid from here on.
  pmOutros->clear();
  for (QAction* a : pmCredito->actions()) a->setEnabled(false);
  for (QAction* a : pmDebito->actions()) a->setEnabled(false);
  for (QPushButton* b : {btDinheiro, btDebito, BtCredito, btCheque, btOutros, btFiado}) {
    b->setEnabled(false);
    b->setProperty("forma", 0);
  }
  auto habilita = [](QAction* a, int forma) {
    a->setEnabled(true);
    a->setProperty("forma", forma);
  };
  // Picks the menu entry for a card brand: M, V and A have their own, and any other code, an empty
  // one included, falls to the last entry.
  auto porBandeira = [&](const QString& b, QAction* m, QAction* v, QAction* a, QAction* o) {
    return b == QLatin1String("M") ? m : b == QLatin1String("V") ? v : b == QLatin1String("A") ? a : o;
  };
  // The first form of a kind wins, with the enabled state serving as the mark that one was found.
  // If forms 3 and 7 are both cash, the button keeps 3.
  auto primeiro = [](QPushButton* b, int forma) {
    if (b->isEnabled()) return;
    b->setEnabled(true);
    b->setProperty("forma", forma);
  };
  for (const TFormaBotao& f : regras->formas) {
    if (f.dinheiro) primeiro(btDinheiro, f.for_001);
    if (f.credito) {
      BtCredito->setEnabled(true);
      habilita(porBandeira(f.bandeira, icMasterCard, icVisa, icAmericanExpress, icOutro), f.for_001);
    }
    if (f.debito) {
      btDebito->setEnabled(true);
      habilita(porBandeira(f.bandeira, idMasterCard, idVisa, idAmericanExpress, idOutro), f.for_001);
    }
    if (f.cheque) primeiro(btCheque, f.for_001);
    if (f.fiado) primeiro(btFiado, f.for_001);
    // A form with none of the five kinds set would have no button, so it gets its own entry, under
    // its own name, in the menu of other forms.
    if (!f.dinheiro && !f.credito && !f.debito && !f.cheque && !f.fiado) {
      btOutros->setEnabled(true);
      QAction* a = pmOutros->addAction(f.for_002);
      a->setProperty("forma", f.for_001);
    }
  }
}

// Posts a payment chosen from a menu. The prefix tells credit from debit, since both menus use the
// same brand names: Visa goes in with "Crédito " or "Débito " beside it, and an entry of pmOutros
// with no prefix. The item must not be used after Posta, because the redraw there may clear
// pmOutros and delete it.
void TfrmControleMesaFechamento::PopupItemClick(QAction* item) {
  QString prefixo;
  if (item->parent() == pmCredito || pmCredito->actions().contains(item)) prefixo = QStringLiteral("Crédito ");
  if (pmDebito->actions().contains(item)) prefixo = QStringLiteral("Débito ");
  const std::optional<QString> recusa = regras->InserePorMenu(
      item->property("forma").toInt(), prefixo, item->text(), ValorDigitado(edValorPagamento), edNroAutorizacao->text());
  // A refusal that begins with "Informe" sends the cursor to the authorization number and leaves
  // the typed amount alone. The wording produced by InserePorMenu is thus part of the logic:
  // changing its first word changes where the focus goes.
  if (recusa && recusa->startsWith(QStringLiteral("Informe"))) {
    MostraInformacao(*recusa);
    edNroAutorizacao->setFocus();
    return;
  }
  Posta(recusa);
}

// Finishes an attempt to add a payment. An empty optional means the line was accepted, so the
// window is redrawn with the new balance. A refusal is shown without a redraw, which keeps the
// typed amount for correction.
void TfrmControleMesaFechamento::Posta(std::optional<QString> recusa) {
  if (recusa) {
    MostraInformacao(*recusa);
    edValorPagamento->setFocus();
    return;
  }
  Mostra();
  // The next amount is typed at once (on the keypad, too: a tap on a payment
  // button took the focus).
  edValorPagamento->setFocus();
  edValorPagamento->selectAll();
}

// Selecting the text lets the first key typed replace the remaining amount that Mostra put there.
void TfrmControleMesaFechamento::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  edValorPagamento->setFocus();
  edValorPagamento->selectAll();
}

// PodeRemover has three answers: no value allows the removal, an empty text refuses it silently,
// and any other text is the reason to show. The line must stay in regras until the confirmation
// below has read it.
void TfrmControleMesaFechamento::ExcluiParcela(int linha) {
  if (linha < 0) return;
  if (const auto recusa = regras->PodeRemover(size_t(linha))) {
    if (!recusa->isEmpty()) MostraInformacao(*recusa);
    return;
  }
  if (!ConfirmaExclusaoPagamento(ConexaoPrincipal(), regras->linhas[size_t(linha)],
                                 QStringLiteral("Deseja exluir o registro?")))
    return;
  regras->Remove(size_t(linha));
  Mostra();
}

// Copies resumo and the payment lines to the widgets. While mostrando_ is true, the handlers of
// the numeric fields and of the service charge box return at once, so filling the window does not
// feed back into the rules. An early return added here would have to reset the flag, or those
// fields would stop responding.
void TfrmControleMesaFechamento::Mostra() {
  mostrando_ = true;
  const TResumoMesa& r = regras->resumo;
  lbTotal->setText(QStringLiteral("Total: ") + TextoDinheiroMesa(r.valor_total_venda));
  lbPessoa->setText(QStringLiteral("Por pessoa: ") + TextoDinheiroMesa(r.valor_pessoa));
  lbPago->setText(QStringLiteral("Pago: ") + TextoDinheiroMesa(r.total_pago));
  lbRestante->setText(QStringLiteral("Restante: ") + TextoDinheiroMesa(r.valor_restante));
  lbTroco->setText(QStringLiteral("Troco: ") + TextoDinheiroMesa(r.valor_troco));
  edDescontoValor->setText(TextoDinheiroMesa(r.desconto));
  edDescontoPercent->setText(FormatoBR().FormataNumero(r.desconto_percent, 2));
  edNroCouvertF->setText(QString::number(r.nro_couvert_f));
  edNroCouvertM->setText(QString::number(r.nro_couvert_m));
  edNroPessoas->setText(QString::number(r.nro_pessoas));
  edvalorcouverfem->setText(TextoDinheiroMesa(r.couvert_f));
  edvalorcouvermasc->setText(TextoDinheiroMesa(r.couvert_m));
  edCpfCliente->setText(r.cpf_cliente);
  edNomeCliente->setText(r.nome_cliente);
  PreencheGradePagamentos(grdPagamentos, regras->linhas, this, [this](int i) { ExcluiParcela(i); });
  // Compared in cents, so a floating-point leftover such as 0.004 counts as paid. Once nothing
  // remains the payment buttons are disabled; removing a line brings a balance back and the other
  // branch enables them again.
  if (EmCentavos(r.valor_restante) <= 0)
    for (QPushButton* b : {btDinheiro, btDebito, BtCredito, btCheque, btOutros, btFiado}) b->setEnabled(false);
  else
    carregaPagamentosBotoes();
  edNroAutorizacao->clear();
  // Proposes the whole balance as the next payment: with 40 still to pay the field holds 40, and a
  // split payment needs just a smaller number typed over it.
  edValorPagamento->setText(TextoDinheiroMesa(r.valor_restante));
  edValorPagamento->selectAll();
  mostrando_ = false;
}

// From the amount field, Enter goes to the cash button while something remains to pay, and
// otherwise to the confirm button; elsewhere it goes to the next field. A null regras counts as
// nothing to pay. Escape returns before the base class, which would reject the dialog.
void TfrmControleMesaFechamento::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    if (focusWidget() == edValorPagamento) {
      if (EmCentavos(regras ? regras->resumo.valor_restante : 0) > 0 && btDinheiro->isEnabled())
        btDinheiro->setFocus();
      else
        btConfirma->setFocus();
    } else {
      focusNextChild();
    }
    return;
  }
  // The window closes by its buttons; Esc only puts the keypad away.
  if (e->key() == Qt::Key_Escape) {
    if (grTecladoNumerico) grTecladoNumerico->hide();
    return;
  }
  QDialog::keyPressEvent(e);
}

// Lets the cashier search for a customer and stores the choice. A search left without a choice
// changes nothing, so Confirma tests cli_001 after calling this. The name is read again by code,
// not taken from the search grid.
void TfrmControleMesaFechamento::Alterar1Click() {
  TfrmBuscaRegistro busca(this,
                          QStringLiteral(" select cli_001, cli_002, cli_012, saldo_atual, limite_credito,"
                                         " fn_situacoes(sit_001) from clientes "),
                          {0, 1, 2, 3, 4},
                          {QStringLiteral("Código"), QStringLiteral("Cliente"), QStringLiteral("Telefone 1"),
                           QStringLiteral("Saldo Atual"), QStringLiteral("Limite Crédito"), QStringLiteral("Status")},
                          0, 1, QStringLiteral(" sit_001=4 and emp_001=") + QString::number(SessaoAtual.iEmp), 800,
                          500, modo_touch_, QStringLiteral("cli_002"));
  ExecutaModal(busca);
  if (busca.Tag != 1) return;
  regras->resumo.cli_001 = busca.valor_retorno.toInt();
  regras->resumo.nome_cliente = regras->NomeCliente(regras->resumo.cli_001);
  Mostra();
}

void TfrmControleMesaFechamento::Remover1Click() {
  regras->resumo.cli_001 = 0;
  regras->resumo.nome_cliente.clear();
  Mostra();
}

int TfrmControleMesaFechamento::PerguntaVias() { return PerguntaViasCupom(this); }

// The button stays disabled while the closing runs, because the dialogs opened on the way process
// events and a second click could start another closing. The local object enables it again on
// every way out, exceptions included. EAbort passes on unchanged, while other errors get a prefix.
void TfrmControleMesaFechamento::btConfirmaClick() {
  btConfirma->setEnabled(false);
  struct Reabilita {
    QPushButton* b;
    ~Reabilita() { b->setEnabled(true); }
  } reabilita{btConfirma};
  try {
    if (Confirma()) {
      Tag = 1;
      accept();
    }
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    throw Exception("Error Fechando Venda: " + std::string(e.what()));
  }
}

// Returns the waiter who receives the change, or 0 when the cashier says no or leaves the search
// without choosing.
int TfrmControleMesaFechamento::EscolheGarcomTroco(double troco) {
  if (!PerguntaSimNao(QStringLiteral("Deseja ceder o troco de RS %1 ao garçom?")
                          .arg(FormatoBR().FormataNumero(troco, 2, false))))
    return 0;
  TfrmBuscaRegistro busca(this, QStringLiteral(" select usu_001, usu_002 from usuarios "), {1},
                          {QStringLiteral("Garçom")}, 0, 0, QStringLiteral(" sit_001=4 and b_funcao_garcom"), 600, 550,
                          modo_touch_, {});
  ExecutaModal(busca);
  return busca.Tag == 1 ? busca.valor_retorno.toInt() : 0;
}

// Returns false when a step refuses or is cancelled, which leaves the window open for another try;
// true means the sale is closed. What can be refused or asked comes before Encerra, and what
// follows it no longer changes the result.
bool TfrmControleMesaFechamento::Confirma() {
  const bool imprimir = ckImprimirCupom->isChecked();
  TDadosEncerramento dados;
  if (const auto recusa = regras->VerificaPagamento(dados)) {
    MostraInformacao(*recusa);
    return false;
  }
  const int empresa = SessaoAtual.iEmp;
  TRotinasCaixa caixa(ConexaoPrincipal(), empresa, SessaoAtual.iUsuario);
  std::unique_ptr<TfrmVendaFiadoCrediario> parcelas;
  // The credit checks apply when part of the sale goes on account, and they come before the cards
  // are charged, so a refusal here causes no charge.
  if (EmCentavos(dados.valor_fiado) > 0) {
    // A sale on account needs a customer. The search opens right here, and leaving it without a
    // choice stops the closing without a message.
    if (dados.id_cliente <= 0) {
      Alterar1Click();
      dados.id_cliente = regras->resumo.cli_001;
      dados.nome_cliente = regras->resumo.nome_cliente;
      if (dados.id_cliente <= 0) return false;
    }
    if (const auto recusa = regras->VerificaSituacaoCliente(dados.id_cliente)) {
      MostraInformacao(*recusa);
      edValorPagamento->setFocus();
      return false;
    }
    // With this control on, a customer in arrears needs two consents: the cashier's yes and the
    // password of a user with the right.
    if (regras->config().b_utiliza_controle_cliente && regras->ClienteEmAtraso(dados.id_cliente)) {
      if (!PerguntaSimNao(QStringLiteral("O cliente possui contas em atraso. Deseja fazer a venda mesmo com as "
                                         "parcelas em atraso?   ")))
        return false;
      int liberou = 0;
      // No way to confirm the right without the main window's services: refused.
      if (!servicos_ || !servicos_->ConfirmacaoSenha(QStringLiteral("b_libera_venda_conta_atraso"), liberou, this))
        return false;
    }
    double saldo = 0, limite = 0;
    // Checks the part on account and not the whole sale: with 100 in total and 30 on account, 30
    // is compared. saldo and limite are filled by the call and used in the message.
    if (!caixa.VerificaLimiteCredito(saldo, limite, dados.id_cliente, empresa, dados.valor_fiado)) {
      MostraInformacao(QStringLiteral("O cliente %1 não possui saldo suficente!\r\nSaldo: %2\r\nLimite: %3")
                           .arg(regras->NomeCliente(dados.id_cliente), TextoDinheiroMesa(saldo),
                                TextoDinheiroMesa(limite)));
      return false;
    }
    // The customer and the instalments are taken from this dialog after its Tag confirms them, and
    // they go into the commit with the rest of dados.
    parcelas = std::make_unique<TfrmVendaFiadoCrediario>(this, dados.id_venda, dados.id_cliente, dados.valor_fiado);
    ExecutaModal(*parcelas);
    if (parcelas->Tag != 1) return false;
    dados.id_cliente = parcelas->id_cliente;
    dados.parcelas = parcelas->cdsParcelasFiado();
  }

  TEncerramentoVenda encerramento(ConexaoPrincipal(), empresa, SessaoAtual.iUsuario);
  // Approvals go onto the window's lines at once, so a retry takes them, with
  // the amount the card was charged (a part of the line leaves the rest to pay).
  const std::optional<QString> cartao = encerramento.PagaCartoes(dados.linhas, dados.id_venda, dados.nro_venda);
  // Copied by position before the refusal is examined, since one card may be approved and the next
  // refused: the first approval must not be lost. The amount is replaced just for lines with a TEF
  // sale.
  for (size_t i = 0; i < dados.linhas.size() && i < regras->linhas.size(); ++i) {
    regras->linhas[i].tef = dados.linhas[i].tef;
    regras->linhas[i].id_venda_tef = dados.linhas[i].id_venda_tef;
    regras->linhas[i].nro_autorizacao = dados.linhas[i].nro_autorizacao;
    if (dados.linhas[i].id_venda_tef > 0) regras->linhas[i].valor = dados.linhas[i].valor;
  }
  // The amounts may have changed, so the balance is recalculated before the message. A line of 50
  // charged for 30 now counts 30, and 20 goes back to the amount to pay.
  if (cartao) {
    regras->CalculaValorPago();
    Mostra();
    MostraInformacao(*cartao);
    return false;
  }
  dados.texto_tef = encerramento.ComprovantesDasLinhas(dados.linhas);

  // With the fiscal menu hidden, the payment forms decide the document. Otherwise the registered
  // chooser asks, and without a chooser dados.documento keeps its value. Cancelling the choice
  // stops the closing after the cards were charged; the approvals are already on the window's
  // lines for the next try.
  if (regras->config().emite_fiscal) {
    if (LerConfigLogico(QStringLiteral("ckOcultar_menu_fiscal"), false)) {
      dados.documento = regras->DocumentoPelasFormas(LerConfigLogico(QStringLiteral("CKATIVARNFCE"), false));
    } else if (const TEscolhaDocumentoFiscal& escolha = EscolhaDocumentoFiscal()) {
      const std::optional<TDocumentoFiscal> d = escolha(this);
      if (!d) return false;
      dados.documento = *d;
    }
  }
  // The number of copies is asked when a receipt was requested and the configuration allows
  // several; otherwise it is 1.
  const int vias = regras->config().imprime_varias_vias_cupom && imprimir ? PerguntaVias() : 1;
  // The waiter is chosen before the commit, so no answer is awaited while the
  // sale is locked; the commit writes the trocogarcom row with the closing.
  if (regras->config().cede_troco_garcom && EmCentavos(dados.valor_troco) > 0)
    dados.id_garcom_troco = EscolheGarcomTroco(dados.valor_troco);

  // The commit. The result goes into a member because ImprimeCupom later takes the receipt number
  // from it. On a refusal the window stays open with its lines.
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
  // The sale is closed: what follows (tickets, receipt, drawer) cannot undo it,
  // so a failure there is shown and the window still closes.
  Tag = 1;
  // The steps run in order and the first failure skips those after it. An EAbort ends them without
  // a message.
  try {
    const TResumoMesa& r = regras->resumo;
    if (regras->config().utiliza_painel_senha && r.tipo_venda == QLatin1String("B")) {
      // Setting 1 prints the ticket through the main window's services, and without them prints
      // none. Other values use the report on the configured printer.
      if (LerConfigInteiro(QStringLiteral("CXMODOIMPCAIXA"), 0) != 1)
        ImprimePainelSenhaRelatorio(SessaoAtual.sEmpFantasia, QString::number(r.nro_venda),
                                    LerConfigTexto(QStringLiteral("CAMIMPCAIXA"), QString()));
      else if (servicos_)
        ImprimePainelSenha(*servicos_, QString::number(r.nro_venda));
    }
    if (imprimir) ImprimeCupom(ViasCupomFechamento(vias, resultado.documento_emitido, EmCentavos(dados.valor_fiado) > 0));
    if (servicos_ && LerConfigLogico(QStringLiteral("CKUTILIZAGAVETA"), false)) servicos_->AbrirGaveta(false);
    bool cartao = false;
    // True when at least one payment line has a TEF sale.
    for (const TLinhaPagamento& l : dados.linhas) cartao = cartao || l.id_venda_tef > 0;
    OfereceImpressaoTEF(this, dados.documento != TDocumentoFiscal::Nenhum, cartao);
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    MostraErro(QString::fromUtf8(e.what()));
  }
  // Saved after a completed closing, so a cancelled one leaves the stored choice alone. The
  // constructor reads it to set the box next time.
  GravaConfigLogico(QStringLiteral("PRE_FECHAMENTOMESACKIMPCUPOM"), imprimir);
  return true;
}

// Gathers the closed sale into the receipt data and picks one of two printing paths. Zero or fewer
// copies print nothing. It must run after Encerra, which supplies the receipt number.
void TfrmControleMesaFechamento::ImprimeCupom(int numero_vias) {
  if (numero_vias <= 0) return;
  const TResumoMesa& r = regras->resumo;
  TCupomVenda v;
  v.tipo_venda = r.tipo_venda;
  v.nro_venda = QString::number(r.nro_venda);
  // A number assigned by the closing has priority; when it is 0, the one loaded with the sale is
  // printed.
  v.numero_cupom = QString::number(resultado.numero_cupom > 0 ? resultado.numero_cupom : r.numero_cupom);
  v.data_abertura = r.data_abertura;
  v.data_atual = QDateTime::currentDateTime();
  v.descricao_mesa = r.descricao_mesa;
  v.nome_cliente = r.nome_cliente;
  v.total_couvert = r.total_couvert;
  v.nro_pessoas = r.nro_pessoas;
  v.valor_pessoa = r.valor_pessoa;
  v.total_itens = r.valor_venda;
  v.valor_desconto_itens = r.valor_desconto_itens;
  v.desconto = r.desconto;
  v.valor_tx = r.valor_tx;
  v.valor_total_venda = r.valor_total_venda;
  v.nro_itens = r.nro_itens;
  v.valor_troco = r.valor_troco;
  // A counter sale closed here while the counter is not in touch mode prints the
  // counter's receipt.
  if (r.tipo_venda == QLatin1String("B") && !LerConfigLogico(QStringLiteral("CKBALCAOMODOTOUCH"), false)) {
    ImprimeCupomBalcao(servicos_, r.id_venda, v, regras->linhas,
                       LerConfigTexto(QStringLiteral("EDMENSAGEMTXSERVICOBALCAO"), QString()),
                       regras->config().utiliza_painel_senha, numero_vias);
    return;
  }
  // The final and couvert messages go into both the pos and the relatorio settings, so they are
  // present whichever way modo_pos selects.
  TImpressaoFechamento i;
  i.modo_pos = LerConfigInteiro(QStringLiteral("CXMODOIMPCAIXA"), 0) == 1;
  i.impressora = LerConfigTexto(QStringLiteral("CAMIMPCAIXA"), QString());
  i.numero_vias = numero_vias;
  i.pos.mensagem_final = regras->config().sMensagemTxServico;
  i.pos.mensagem_couvert = regras->config().sMensagemCouvert;
  i.relatorio.sMensagemTxServico = regras->config().sMensagemTxServico;
  i.relatorio.sMensagemCouvert = regras->config().sMensagemCouvert;
  TOpcoesDadosCupom o;
  o.agrupar = regras->config().agrupa_itens_cupom;
  ImprimeCupomFechamento(servicos_,
                         DadosCupomFechamento(ConexaoPrincipal(), SessaoAtual.iEmp, r.id_venda, v, regras->linhas, o),
                         i);
}

void TfrmControleMesaFechamento::btCancelaClick() {
  Tag = 0;
  reject();
}

// Cancel and the window's own close button both end here, so the undoing of approvals covers both.
// An accepted closing does not pass through it. regras is null when no register was open, and then
// there is nothing to undo.
void TfrmControleMesaFechamento::reject() {
  // Approvals no closing took are undone: the customer is not charged for a
  // sale left open.
  if (regras && result() != QDialog::Accepted) DesfazCartoesDaJanela(regras->resumo.id_venda);
  QDialog::reject();
}

// Issues the SAT document for this sale without closing it; both keyboard shortcuts lead here.
// There are four outcomes: already issued, refused with its code and message, issued with a
// warning, and issued in silence.
void TfrmControleMesaFechamento::SatAtalho() {
  // This window's sale, never another station's newest one; the document is
  // recorded as the closing's would be, so a second press or the closing itself
  // issues nothing more.
  if (!regras) return;
  // Errors are shown here under a SAT heading and the window stays open; EAbort goes on to the
  // caller.
  try {
    bool jaEmitido = false;
    const TResultadoFiscal r = TEncerramentoVenda(ConexaoPrincipal(), SessaoAtual.iEmp, SessaoAtual.iUsuario)
                                   .EmiteAvulso(TDocumentoFiscal::SAT, regras->resumo.id_venda, jaEmitido);
    if (jaEmitido) {
      MostraInformacao(QStringLiteral("Arquivo fiscal já emitido para esta venda"), QString());
      return;
    }
    if (!r.emitido)
      MostraAviso(QStringLiteral("Código erro SAT: ") + QString::number(r.codigoRet) + QStringLiteral("\r\n") +
                  r.mensagem);
    else if (const QString aviso = AvisoDocumentoEmitido(r); !aviso.isEmpty())
      MostraAviso(aviso);
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    MostraErro(QStringLiteral("Problema ao comunicar-se com o SAT. Detalhes do erro:\r\n") + QString::fromUtf8(e.what()),
               kTituloAtencao);
  }
}
