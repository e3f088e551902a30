/*
 * Two modal dialogs write to a bank statement: one records or alters a single entry, the other
 * moves an amount from a fixed account to a chosen one. Each constructor builds its widgets, wires
 * the signals and then runs its FormShow, which fills the fields and must come last because it
 * relies on both. On confirm the typed values are packed into a plain struct and passed to a rule
 * function together with the company and the server's date. A refusal comes back as a message plus
 * a field: the dialog shows the message, focuses that field and stays open. An empty refusal means
 * success, and only then does accept() close the window.
 */
#include "uLancamentocontasinclusao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uLancamentocontas.h"
#include "uRegrasLancamentocontasinclusao.h"
#include "uSessao.h"

namespace {

// Title of the boxes shown after a confirm, for a refusal and for the success message alike, in
// both dialogs.
const QString kAlertaLanc = QStringLiteral("ALERTA");
const QString kGravado = QStringLiteral("LANÇAMENTO GRAVADO COM SUCESSO");

// The pattern lets the user type 1.234,56 but blocks a minus sign and a third decimal. It also
// matches an empty field, so the text may hold no number when it is read back. The field starts as
// a formatted zero.
QLineEdit* CampoValorLanc(QWidget* dono, const char* nome) {
  auto* e = new QLineEdit(dono);
  e->setObjectName(QString::fromLatin1(nome));
  // Amounts as typed in the station's format, never below zero.
  e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*(,[0-9]{0,2})?")), e));
  e->setAlignment(Qt::AlignRight);
  e->setText(FormatoBR().FormataValor(0));
  return e;
}

// Text that LeNumero cannot turn into a number counts as 0, so the rule functions get a plain
// amount and decide themselves whether zero is acceptable.
double LeValorLanc(const QLineEdit* e) { return FormatoBR().LeNumero(e->text()).value_or(0); }

QLabel* RotuloConta(QWidget* dono, const char* nome) {
  auto* l = new QLabel(dono);
  l->setObjectName(QString::fromLatin1(nome));
  return l;
}

}  // namespace

// ---- entry

TfrmLancamentocontasinclusao::TfrmLancamentocontasinclusao(QWidget* owner, const QString& flag,
                                                           int conta, int usuario, const TLinhaExtrato* linha)
    : QDialog(owner), flag_tipo(flag), numero_conta_corrente(conta), id_usuario_lancamento(usuario) {
  setObjectName(QStringLiteral("frmLancamentocontasinclusao"));
  auto* g = new QGridLayout(this);
  g->addWidget(new QLabel(QStringLiteral("DATA:"), this), 0, 0);
  edData = new QDateEdit(this);
  edData->setObjectName(QStringLiteral("edData"));
  edData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  edData->setCalendarPopup(true);
  g->addWidget(edData, 0, 1);
  g->addWidget(new QLabel(QStringLiteral("DOCUMENTO:"), this), 1, 0);
  edDocumento = new QLineEdit(this);
  edDocumento->setObjectName(QStringLiteral("edDocumento"));
  edDocumento->setMaxLength(50);
  // Only digits can be typed, but the document stays text from here to the rules, so leading zeros
  // survive. An empty document passes the validator too.
  edDocumento->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edDocumento));
  g->addWidget(edDocumento, 1, 1);
  g->addWidget(new QLabel(QStringLiteral("OBSERVAÇÃO:"), this), 2, 0);
  edObservacao = new QLineEdit(this);
  edObservacao->setObjectName(QStringLiteral("edObservacao"));
  edObservacao->setMaxLength(140);
  g->addWidget(edObservacao, 2, 1, 1, 2);
  g->addWidget(new QLabel(QStringLiteral("VALOR:"), this), 3, 0);
  edValor = CampoValorLanc(this, "edValor");
  g->addWidget(edValor, 3, 1);
  g->addWidget(new QLabel(QStringLiteral("TIPO MOVIMENTO:"), this), 4, 0);
  cbTipoMovimento = new QComboBox(this);
  cbTipoMovimento->setObjectName(QStringLiteral("cbTipoMovimento"));
  // The order matters: FormShow selects index 0 or 1 from the row's tipo, and btConfirmaClick
  // compares these exact texts to get the number back.
  cbTipoMovimento->addItems({QStringLiteral("ENTRADA"), QStringLiteral("SAIDA")});
  g->addWidget(cbTipoMovimento, 4, 1);
  ckCompensado = new QCheckBox(QStringLiteral("COMPENSADO"), this);
  ckCompensado->setObjectName(QStringLiteral("ckCompensado"));
  ckAutoCompensar = new QCheckBox(QStringLiteral("AUTO COMPENSAR"), this);
  ckAutoCompensar->setObjectName(QStringLiteral("ckAutoCompensar"));
  g->addWidget(ckCompensado, 5, 0);
  g->addWidget(ckAutoCompensar, 5, 1);
  btConfirma = new QPushButton(QStringLiteral("Confirma"), this);
  btConfirma->setObjectName(QStringLiteral("btConfirma"));
  btCancela = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancela->setObjectName(QStringLiteral("btCancela"));
  // With auto-default off, Enter on a focused button is not taken as a click. It reaches
  // keyPressEvent, which moves the focus on, so confirming takes the space bar or the mouse.
  for (QPushButton* b : {btConfirma, btCancela}) b->setAutoDefault(false);
  g->addWidget(btConfirma, 6, 1);
  g->addWidget(btCancela, 6, 2);

  // The two boxes exclude each other; unticking one leaves the last choice.
  connect(ckCompensado, &QCheckBox::toggled, this, [this](bool marcado) {
    // Unticking the other box emits toggled(false) in its handler, which returns at this same
    // check. Without it the two handlers would overwrite each other's value of compensado.
    if (!marcado) return;
    ckAutoCompensar->setChecked(false);
    compensado = 0;
  });
  connect(ckAutoCompensar, &QCheckBox::toggled, this, [this](bool marcado) {
    if (!marcado) return;
    ckCompensado->setChecked(false);
    compensado = 1;
  });
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancela, &QPushButton::clicked, this, &QDialog::reject);
  // Runs after the connects because FormShow ticks one of the boxes and counts on the toggled
  // handlers to set compensado.
  FormShow(linha);
}

// Enter walks through the fields like Tab and never reaches QDialog, where it could press a
// default button. Other keys keep their usual effect, so Escape still rejects the dialog.
void TfrmLancamentocontasinclusao::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TfrmLancamentocontasinclusao::FormShow(const TLinhaExtrato* linha) {
  edData->setDate(HojeServidor());
  cbTipoMovimento->setCurrentIndex(0);
  // An alteration needs both the "A" flag and a row. The row's own account then replaces the one
  // given to the constructor, so the entry is saved against the account it belongs to.
  if (flag_tipo == QLatin1String("A") && linha) {
    id_movimento_alteracao = linha->id_movimento;
    numero_conta_corrente = linha->id_contacorrente;
    // A tipo of 1 selects SAIDA and any other value selects ENTRADA, the inverse of the mapping in
    // btConfirmaClick.
    cbTipoMovimento->setCurrentIndex(linha->tipo == 1 ? 1 : 0);
    edData->setDate(linha->data_emissao);
    // The stored amount, positive whatever the list showed.
    edValor->setText(FormatoBR().FormataValor(linha->valor));
    edDocumento->setText(linha->documento);
    edObservacao->setText(linha->observacao);
    // The tick does more than draw the box: its handler sets compensado to 1. The inclusion branch
    // ticks the other box and so ends with 0.
    ckAutoCompensar->setChecked(true);
    setWindowTitle(QStringLiteral("ALTERAÇÃO"));
  } else {
    ckCompensado->setChecked(true);
    setWindowTitle(QStringLiteral("INCLUSÃO"));
  }
}

void TfrmLancamentocontasinclusao::btConfirmaClick() {
  TLancamentoConta l;
  l.flag_tipo = flag_tipo;
  l.numero_conta_corrente = numero_conta_corrente;
  l.id_usuario_lancamento = id_usuario_lancamento;
  l.id_movimento_alteracao = id_movimento_alteracao;
  const QString tipo = cbTipoMovimento->currentText();
  // ENTRADA travels as 0 and SAIDA as 1. Any other text becomes -1, a value that neither choice
  // uses, instead of passing silently as one of them.
  l.tipo = tipo == QLatin1String("ENTRADA") ? 0 : tipo == QLatin1String("SAIDA") ? 1 : -1;
  l.data = edData->date();
  l.valor = LeValorLanc(edValor);
  l.documento = edDocumento->text();
  l.observacao = edObservacao->text();
  l.compensado = compensado;
  // The server's date is asked for again here rather than kept from FormShow, so a window left
  // open past midnight is judged by the current day.
  const TRecusaLancamento r = ConfirmaLancamentoConta(ConexaoPrincipal(), SessaoAtual.iEmp, l, HojeServidor());
  if (!r.Vazia()) {
    MostraAviso(r.mensagem, kAlertaLanc);
    // The refusal names the field at fault, and the focus goes there for correction. For a field
    // without a case here the focus stays where it was. Nothing typed is lost, since the dialog
    // remains open.
    switch (r.campo) {
      case TRecusaLancamento::Tipo: cbTipoMovimento->setFocus(); break;
      case TRecusaLancamento::Data: edData->setFocus(); break;
      case TRecusaLancamento::Valor: edValor->setFocus(); break;
      case TRecusaLancamento::Documento: edDocumento->setFocus(); break;
      default: break;
    }
    return;
  }
  MostraInformacao(kGravado, kAlertaLanc);
  accept();
}

// ---- transfer

TfrmTransferenciacontas::TfrmTransferenciacontas(QWidget* owner, int debitar, int usuario)
    : QDialog(owner), id_contacorrente_debitar(debitar), id_usuario(usuario) {
  setObjectName(QStringLiteral("frmTransferenciacontas"));
  setWindowTitle(QStringLiteral("Transferência entre contas"));
  auto* g = new QGridLayout(this);
  auto* debito = new QGroupBox(QStringLiteral("CONTA Á SER DEBITADA:"), this);
  auto* gd = new QGridLayout(debito);
  lbBancoDebito = RotuloConta(debito, "lbBancoDebito");
  lbAgenciaDebito = RotuloConta(debito, "lbAgenciaDebito");
  lbContaDebito = RotuloConta(debito, "lbContaDebito");
  lbTitularDebito = RotuloConta(debito, "lbTitularDebito");
  lbSaldoDebito = RotuloConta(debito, "lbSaldoDebito");
  gd->addWidget(lbBancoDebito, 0, 0);
  gd->addWidget(lbAgenciaDebito, 0, 1);
  gd->addWidget(lbContaDebito, 1, 0);
  gd->addWidget(lbTitularDebito, 1, 1);
  gd->addWidget(lbSaldoDebito, 2, 0, 1, 2);
  gd->addWidget(new QLabel(QStringLiteral("VALOR Á SER DEBITADO:"), debito), 3, 0);
  edValor = CampoValorLanc(debito, "edValor");
  // The line edit handles its own mouse events, so the dialog sees a click there only through this
  // filter.
  edValor->installEventFilter(this);
  gd->addWidget(edValor, 3, 1);
  g->addWidget(debito, 0, 0, 1, 2);

  auto* credito = new QGroupBox(QStringLiteral("CONTA Á SER CREDITADA:"), this);
  auto* gc = new QGridLayout(credito);
  gc->addWidget(new QLabel(QStringLiteral("Selecione a conta "), credito), 0, 0);
  edBuscaconta = new QLineEdit(credito);
  edBuscaconta->setObjectName(QStringLiteral("edBuscaconta"));
  // Ten digits can still exceed an int: 9999999999 fails the conversion in edBuscacontaExit and is
  // reported as an invalid code.
  edBuscaconta->setMaxLength(10);
  gc->addWidget(edBuscaconta, 0, 1);
  btBuscaconta = new QPushButton(QStringLiteral("..."), credito);
  btBuscaconta->setObjectName(QStringLiteral("btBuscaconta"));
  btBuscaconta->setAutoDefault(false);
  // Without focus, a click on the button leaves the cursor in edBuscaconta. Otherwise the click
  // would end the editing there and look up a half-typed code before the search opened.
  btBuscaconta->setFocusPolicy(Qt::NoFocus);
  gc->addWidget(btBuscaconta, 0, 2);
  lbBanco = RotuloConta(credito, "lbBanco");
  lbAgencia = RotuloConta(credito, "lbAgencia");
  lbConta = RotuloConta(credito, "lbConta");
  lbTitular = RotuloConta(credito, "lbTitular");
  gc->addWidget(lbBanco, 1, 0);
  gc->addWidget(lbAgencia, 1, 1);
  gc->addWidget(lbConta, 2, 0);
  gc->addWidget(lbTitular, 2, 1);
  g->addWidget(credito, 1, 0, 1, 2);

  btConfirma = new QPushButton(QStringLiteral("Confirma"), this);
  btConfirma->setObjectName(QStringLiteral("btConfirma"));
  btCancela = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancela->setObjectName(QStringLiteral("btCancela"));
  for (QPushButton* b : {btConfirma, btCancela}) b->setAutoDefault(false);
  g->addWidget(btConfirma, 2, 0);
  g->addWidget(btCancela, 2, 1);
  // The credited account comes first in the typing order, then the value.
  setTabOrder(edBuscaconta, edValor);
  // Enter and Tab both follow this chain: account, value, Confirma. A mouse click in the value
  // follows it too, through eventFilter, and lands on Confirma.
  setTabOrder(edValor, btConfirma);

  connect(btBuscaconta, &QPushButton::clicked, this, Evento([this] { acBuscacontaExecute(); }));
  // editingFinished fires on Enter and when the field loses focus, so a typed code is looked up
  // without a separate button.
  connect(edBuscaconta, &QLineEdit::editingFinished, this, Evento([this] { edBuscacontaExit(); }));
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancela, &QPushButton::clicked, this, &QDialog::reject);
  FormShow();
}

void TfrmTransferenciacontas::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

bool TfrmTransferenciacontas::eventFilter(QObject* obj, QEvent* e) {
  // `edValorClick`: a click in the value moves to the next control.
  if (obj == edValor && e->type() == QEvent::MouseButtonRelease) focusNextChild();
  // The click is still passed on, so the line edit handles the mouse release itself after the
  // focus has moved.
  return QDialog::eventFilter(obj, e);
}

// Fills the debited side once, from an account of the current company in situation 4. When the
// query finds none, those labels stay empty and the window still opens.
void TfrmTransferenciacontas::FormShow() {
  TQuery q(ConexaoPrincipal());
  if (AbreSQL(q,
              QStringLiteral("select agencia,conta,banco,saldo,titular from contacorrente where id_situacao=4"
                             " and id_contacorrente=:cc and id_empresa=:emp"),
              {id_contacorrente_debitar, SessaoAtual.iEmp})) {
    lbBancoDebito->setText(QStringLiteral(" Banco:  ") + q.Fields(2).AsString());
    lbAgenciaDebito->setText(QStringLiteral(" Agencia: ") + q.Fields(0).AsString());
    lbContaDebito->setText(QStringLiteral(" Conta:  ") + q.Fields(1).AsString());
    lbTitularDebito->setText(QStringLiteral(" Titular:  ") + q.Fields(4).AsString());
    lbSaldoDebito->setText(QStringLiteral("O Saldo atual: R$%1 ")
                               .arg(FormatoBR().FormataNumero(ArredondaDinheiroPar(q.Fields(3).AsFloat()), 2, false)));
  }
  // The credited side starts empty, with id_contacorrente at 0.
  limpacampos();
}

// Resets the text, the labels and the account id together, so that the window never shows one
// account while holding another after a reset.
void TfrmTransferenciacontas::limpacampos() {
  edBuscaconta->clear();
  for (QLabel* l : {lbBanco, lbAgencia, lbConta, lbTitular}) l->clear();
  id_contacorrente = 0;
}

void TfrmTransferenciacontas::acBuscacontaExecute() {
  if (BuscaContaCorrenteExtrato(edBuscaconta)) edValor->setFocus();
  // The lookup runs after a pick and after a cancelled search alike, so labels and id are
  // refreshed from whatever code the field now holds.
  edBuscacontaExit();
}

// Turns the typed code into id_contacorrente and the labels. An empty field is no error: it just
// clears the credited side. The id is set only after the query has found the account in the
// current company.
void TfrmTransferenciacontas::edBuscacontaExit() {
  const QString texto = edBuscaconta->text().trimmed();
  if (texto.isEmpty()) {
    limpacampos();
    return;
  }
  bool ok = false;
  const int codigo = texto.toInt(&ok);
  if (!ok) {
    MostraAviso(QStringLiteral("CODIGO DA CONTA CORRENTE INVALIDO"));
    edBuscaconta->setFocus();
    return;
  }
  TQuery q(ConexaoPrincipal());
  // The column order differs from the query in FormShow: here conta is field 0 and agencia field
  // 1, there it is the reverse. The Fields(n) indexes below depend on it.
  if (!AbreSQL(q,
               QStringLiteral(" select conta,agencia,banco,saldo,titular  from contacorrente where id_situacao=4"
                              " and id_empresa=:emp and id_contacorrente=:cc"),
               {SessaoAtual.iEmp, codigo})) {
    MostraAviso(QStringLiteral("CONTA CORRENTE NÃO ENCONTRADA"));
    edBuscaconta->setFocus();
    // Clears the unknown code as well as any account found earlier, so a failed search cannot
    // leave the previous account selected for the transfer.
    limpacampos();
    return;
  }
  id_contacorrente = codigo;
  lbBanco->setText(QStringLiteral(" Banco:  ") + q.Fields(2).AsString());
  lbAgencia->setText(QStringLiteral(" Agencia: ") + q.Fields(1).AsString());
  lbConta->setText(QStringLiteral(" Conta:  ") + q.Fields(0).AsString());
  lbTitular->setText(QStringLiteral(" Titular:  ") + q.Fields(4).AsString());
}

void TfrmTransferenciacontas::btConfirmaClick() {
  // The struct is filled by position: debited account, credited account, user, amount. Swapping
  // the first two would compile and reverse the transfer.
  const TTransferenciaConta t{id_contacorrente_debitar, id_contacorrente, id_usuario, LeValorLanc(edValor)};
  const TRecusaLancamento r = ConfirmaTransferenciaContas(ConexaoPrincipal(), SessaoAtual.iEmp, t, HojeServidor());
  // A refusal about the account sends the focus to the account code; any other sends it to the
  // value.
  if (!r.Vazia()) {
    MostraInformacao(r.mensagem, kAlertaLanc);
    (r.campo == TRecusaLancamento::Conta ? static_cast<QWidget*>(edBuscaconta) : edValor)->setFocus();
    return;
  }
  MostraInformacao(kGravado, kAlertaLanc);
  accept();
}
