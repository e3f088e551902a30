/*
 * Finds the sale of a table or tab, lets the user correct its head count, couvert counts and
 * service fee, and returns its id for the pre-bill. The rules object holds the sale found in the
 * optional Venda; MostraVenda copies it to the fields and LeCampos copies them back, which must
 * happen before Salva or Confirma or the typed values are lost. ExecutaPreFechamento runs the
 * whole path: password if configured, dialog, printing, then marking the sale. A venda_retorno of
 * 0 means that no sale was confirmed.
 */
#include "uFechamentoMesaComanda.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uConfiguracao.h"
#include "uControleMesaRelatorios.h"
#include "uFuncoesCaixa.h"
#include "uMenu.h"
#include "uMenuServicos.h"

namespace {

const QString kFechMesaNaoEncontrada = QStringLiteral("Mesa/Venda não encontrada!");

}  // namespace

// ---- rules

TRegrasFechamentoMesaComanda::TRegrasFechamentoMesaComanda(QSqlDatabase conexao, int empresa, const QString& tipo)
    : Conexao(std::move(conexao)), id_empresa(empresa), mesa(tipo == QLatin1String("M")) {}

// Drops the held sale before searching, so after a failure Venda is empty and nothing can be saved
// to the previous one. Unsaved edits must be written before the call.
bool TRegrasFechamentoMesaComanda::BuscaNumero(int numero) {
  Venda.reset();
  venda_retorno = 0;
  // A table's sale by the number of its table, active or reserved; a tab's by
  // its number.
  TQuery q(Conexao);
  // Only the side in use gets the number, the other gets 0: table 12 binds 12 and 0, so tab 12
  // doesn't match. The left join keeps tabs, which may have no table, and coalesce covers their
  // null columns. Only the first row is used.
  if (!AbreSQL(q,
               QStringLiteral(
                   "select v.ven_001, coalesce(m.mes_001, 0) as id_mesa, v.ven_001 as id_venda, v.emp_001,"
                   " coalesce(case when v.ven_024 = 'M' then m.mes_003 else v.ven_026 end, 0) as nro_mesa,"
                   " case when v.ven_024 = 'M' then coalesce(m.mes_002, '')"
                   "  else 'COMANDA ' || coalesce(v.ven_026::text, '') end as descricao_mesa,"
                   " coalesce(v.ven_009, 0) as valor_venda, coalesce(v.nro_pessoas, 0),"
                   " coalesce(v.nro_couvert_m, 0), coalesce(v.nro_couvert_f, 0), coalesce(v.cpf_cliente, ''),"
                   " v.tx_servico"
                   " from venda v"
                   " left join mesa m on m.emp_001 = v.emp_001 and m.mes_001 = v.ven_025 and m.sit_001 in (4, 19)"
                   " where v.sit_001 in (8, 21) and v.emp_001 = :emp"
                   " and (m.mes_003 = :nro_mesa or v.ven_026 = :comanda)"
                   " order by m.mes_003"),
               {id_empresa, mesa ? numero : 0, mesa ? 0 : numero})) {
    MostraInformacao(kFechMesaNaoEncontrada);
    return false;
  }
  TVendaFechamentoMesa v;
  v.ven_001 = q.Fields(0).AsInteger();
  v.id_mesa = q.Fields(1).AsInteger();
  v.nro_mesa = q.Fields(4).AsInteger();
  v.descricao_mesa = q.Fields(5).AsString();
  v.valor_venda = q.Fields(6).AsFloat();
  // The limits match the input fields: 999 for the spin box, two digits for the couvert counts. A
  // stored 1200 people becomes 999 here, and the next Salva writes 999.
  v.nro_pessoas = std::min(q.Fields(7).AsInteger(), 999);
  v.nro_couvert_m = std::clamp(q.Fields(8).AsInteger(), 0, 99);
  v.nro_couvert_f = std::clamp(q.Fields(9).AsInteger(), 0, 99);
  v.cpf_cliente = q.Fields(10).AsString();
  v.tx_servico = q.Fields(11).AsBoolean();
  Venda = v;
  return true;
}

// Writes the three counts only; the fee is stored by Confirma. Without a held sale it does
// nothing.
void TRegrasFechamentoMesaComanda::Salva() {
  if (!Venda) return;
  // A sale is stored with at least one person. The change is made in Venda itself, so the screen
  // shows it too when next refreshed.
  if (Venda->nro_pessoas <= 0) Venda->nro_pessoas = 1;
  ExecutaSQLParametros(Conexao,
                       QStringLiteral("UPDATE venda SET ven_001 = :ven_001, emp_001 = :emp_001,"
                                      " nro_pessoas = :nro_pessoas, nro_couvert_m = :nro_couvert_m ,"
                                      " nro_couvert_f = :nro_couvert_f"
                                      " WHERE ven_001 = :Old_ven_001 AND emp_001 = :Old_emp_001"),
                       {Venda->ven_001, id_empresa, Venda->nro_pessoas, std::max(0, Venda->nro_couvert_m),
                        std::max(0, Venda->nro_couvert_f), Venda->ven_001, id_empresa});
}

// Returns the sale's id when it can be billed, else 0 after a message. venda_retorno carries the
// same value.
int TRegrasFechamentoMesaComanda::Confirma(bool nao_cobrar_tx) {
  venda_retorno = 0;
  if (!Venda) {
    MostraInformacao(kFechMesaNaoEncontrada);
    return 0;
  }
  const int venda = Venda->ven_001;
  // The fee choice is kept even when the sale turns out to have nothing to bill.
  ExecutaSQLParametros(Conexao,
                       nao_cobrar_tx ? QStringLiteral("update venda set tx_servico = FALSE where ven_001 = :venda"
                                                      " and emp_001 = :emp")
                                     : QStringLiteral("update venda set tx_servico = TRUE where ven_001 = :venda"
                                                      " and emp_001 = :emp"),
                       {venda, id_empresa});
  int itens = 0;
  // Lines with a status from 0 to 3, or with ite_003 of 0.01 or less, don't count, so a sale can
  // have lines and still be refused.
  BuscaInteiro(itens,
               QStringLiteral("select count(1) from  vendaitem where ven_001=:venda and emp_001=:emp"
                              " and sit_001 not in (0,1,2,3) and ite_003> 0.01"),
               {}, false, {venda, id_empresa});
  // The counts are saved only once there is something to bill, unlike the fee above.
  if (itens > 0) {
    Salva();
    venda_retorno = venda;
    return venda;
  }
  MostraInformacao(QStringLiteral("Esta venda não possui itens!"));
  // The sale as it is stored now, the edits dropped.
  TQuery q(Conexao);
  // tx_servico comes back as just updated, while the counts return to their stored values. If the
  // row can't be read, Venda keeps the edits.
  if (AbreSQL(q,
              QStringLiteral("select coalesce(nro_pessoas, 0), coalesce(nro_couvert_m, 0),"
                             " coalesce(nro_couvert_f, 0), tx_servico, coalesce(ven_009, 0)"
                             " from venda where ven_001 = :venda and emp_001 = :emp"),
              {venda, id_empresa})) {
    Venda->nro_pessoas = q.Fields(0).AsInteger();
    Venda->nro_couvert_m = q.Fields(1).AsInteger();
    Venda->nro_couvert_f = q.Fields(2).AsInteger();
    Venda->tx_servico = q.Fields(3).AsBoolean();
    Venda->valor_venda = q.Fields(4).AsFloat();
  }
  return 0;
}

// An empty string means accepted; the caller shows any other text to the user.
QString TRegrasFechamentoMesaComanda::RecusaCouvert(int quantidade) {
  return quantidade < 0 ? QStringLiteral("A quantidade de couvert não pode ser negativa!") : QString();
}

// ---- the dialog

TfrmFechamentoMesaComanda::TfrmFechamentoMesaComanda(QWidget* Sender, TServicosMenu& servicos,
                                                     const QString& tipo_venda, int nro_mesa)
    : QDialog(Sender), Regras(servicos.Conexao, SessaoAtual.iEmp, tipo_venda) {
  setObjectName(QStringLiteral("frmFechamentoMesaComanda"));
  setWindowTitle(QStringLiteral("FECHAMENTO MESA / COMANDA "));
  auto* raiz = new QVBoxLayout(this);
  lbTitulo = new QLabel(QStringLiteral("Clientes à Mesa"), this);
  lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
  QFont f = lbTitulo->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 4);
  lbTitulo->setFont(f);
  raiz->addWidget(lbTitulo);
  auto* tipo = new QHBoxLayout;
  raiz->addLayout(tipo);
  rbMesa = new QRadioButton(QStringLiteral("Mesa"), this);
  rbMesa->setObjectName(QStringLiteral("rbMesa"));
  rbComanda = new QRadioButton(QStringLiteral("Comanda"), this);
  rbComanda->setObjectName(QStringLiteral("rbComanda"));
  (Regras.mesa ? rbMesa : rbComanda)->setChecked(true);
  // The type is fixed by the caller, so the two radio buttons only display it.
  rbMesa->setEnabled(false);
  rbComanda->setEnabled(false);
  tipo->addWidget(rbMesa);
  tipo->addWidget(rbComanda);
  auto* campos = new QFormLayout;
  raiz->addLayout(campos);
  edNumero = new QLineEdit(this);
  edNumero->setObjectName(QStringLiteral("edNumero"));
  // Up to five digits; an empty field also passes, which edNumeroExit handles by not searching.
  edNumero->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), edNumero));
  campos->addRow(Regras.mesa ? QStringLiteral("Mesa") : QStringLiteral("Comanda"), edNumero);
  edPessoas = new QSpinBox(this);
  edPessoas->setObjectName(QStringLiteral("edPessoas"));
  edPessoas->setRange(0, 999);
  edPessoas->setEnabled(false);
  campos->addRow(QStringLiteral("Pessoas"), edPessoas);
  gbCouvert = new QGroupBox(QStringLiteral("Couvert Artístico"), this);
  gbCouvert->setObjectName(QStringLiteral("gbCouvert"));
  auto* couvert = new QFormLayout(gbCouvert);
  // Digits only (Backspace, Delete, Tab and Enter work as ever).
  auto digitos = [this](const char* nome) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(nome));
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}")), e));
    return e;
  };
  edCouvertM = digitos("edCouvertM");
  edCouvertF = digitos("edCouvertF");
  couvert->addRow(QStringLiteral("Masculino"), edCouvertM);
  couvert->addRow(QStringLiteral("Feminino"), edCouvertF);
  raiz->addWidget(gbCouvert);
  ckNaoCobrarTx = new QCheckBox(QStringLiteral("Não Cobrar Tx Serviço"), this);
  ckNaoCobrarTx->setObjectName(QStringLiteral("ckNaoCobrarTx"));
  raiz->addWidget(ckNaoCobrarTx);
  auto* botoes = new QHBoxLayout;
  raiz->addLayout(botoes);
  btConfirma = new QPushButton(QStringLiteral("Confirma"), this);
  btConfirma->setObjectName(QStringLiteral("btConfirma"));
  btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  for (QPushButton* b : {btConfirma, btCancelar}) {
    // Keeps Enter in a field from pressing a button, so that it can move the focus instead.
    b->setAutoDefault(false);
    botoes->addWidget(b);
  }
  // Tab is normally used up for focus changes before keyPressEvent sees it, so the special jumps
  // need a filter on these widgets.
  edNumero->installEventFilter(this);
  edCouvertF->installEventFilter(this);
  btConfirma->installEventFilter(this);

  connect(edNumero, &QLineEdit::editingFinished, this, Evento([this] { edNumeroExit(); }));
  connect(edCouvertM, &QLineEdit::editingFinished, this, Evento([this] { edCouvertExit(edCouvertM); }));
  connect(edCouvertF, &QLineEdit::editingFinished, this, Evento([this] { edCouvertExit(edCouvertF); }));
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));

  edNumero->setText(QString::number(nro_mesa));
  // A number without an open sale is told now; the dialog still opens.
  numero_buscado_ = edNumero->text();
  Regras.BuscaNumero(nro_mesa);
  MostraVenda();
  // The box is the reverse of the stored flag: tx_servico true leaves it unticked. Without a sale
  // it is ticked.
  ckNaoCobrarTx->setChecked(!(Regras.Venda && Regras.Venda->tx_servico));
  edNumero->selectAll();
  // Until this point edNumeroExit would not close the dialog on a failed search; from here on it
  // does.
  criando_ = false;
}

TfrmFechamentoMesaComanda::~TfrmFechamentoMesaComanda() = default;

// Shows the held sale, or blank fields and a disabled head count when there is none. It doesn't
// touch the fee box, which is set where a sale is loaded.
void TfrmFechamentoMesaComanda::MostraVenda() {
  const auto& v = Regras.Venda;
  edPessoas->setEnabled(v.has_value());
  edPessoas->setValue(v ? v->nro_pessoas : 0);
  edCouvertM->setText(v ? QString::number(v->nro_couvert_m) : QString());
  edCouvertF->setText(v ? QString::number(v->nro_couvert_f) : QString());
  // The focus moves only once the dialog is on screen; while it is being built, showEvent picks
  // the first field.
  if (v && isVisible()) {
    edPessoas->setFocus();
    edPessoas->selectAll();
  }
}

// An empty couvert field reads as 0, because toInt gives 0 for text that is no number.
void TfrmFechamentoMesaComanda::LeCampos() {
  if (!Regras.Venda) return;
  Regras.Venda->nro_pessoas = edPessoas->value();
  Regras.Venda->nro_couvert_m = edCouvertM->text().toInt();
  Regras.Venda->nro_couvert_f = edCouvertF->text().toInt();
}

void TfrmFechamentoMesaComanda::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  edNumero->setFocus();
}

void TfrmFechamentoMesaComanda::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Escape:
      // Goes through the button so that venda_retorno is cleared as on a click.
      btCancelar->click();
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      focusNextChild();
      return;
    default:
      QDialog::keyPressEvent(e);
  }
}

// Sees the events of the three watched widgets before they do. Returning true ends the event
// there; the rest goes on as usual.
bool TfrmFechamentoMesaComanda::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == edNumero && evento->type() == QEvent::FocusIn) {
    ExecutaEvento([this] { edNumeroEnter(); });
  } else if (evento->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    const bool avanca = tecla == Qt::Key_Tab || tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    // From the female count straight to "Confirma", and from there back to the number.
    if (avanca && objeto == edCouvertF) {
      // Moving the focus makes the field emit editingFinished, so its couvert check still runs
      // although the key itself is swallowed.
      btConfirma->setFocus();
      return true;
    }
    if (tecla == Qt::Key_Tab && objeto == btConfirma) {
      edNumero->setFocus();
      return true;
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

void TfrmFechamentoMesaComanda::edNumeroEnter() {
  // Back in the number: what was typed for the sale held is kept.
  if (!Regras.Venda) return;
  // Has to come first, as Salva writes Venda and not the fields. Saving now matters because
  // searching another number discards the held sale.
  LeCampos();
  Regras.Salva();
}

void TfrmFechamentoMesaComanda::edNumeroExit() {
  const QString texto = edNumero->text().trimmed();
  // The number searched last is not searched again (its edits would be lost).
  if (texto.isEmpty() || texto == numero_buscado_) return;
  // Recorded before the search, so a number that fails is not searched and reported a second time.
  numero_buscado_ = texto;
  if (!Regras.BuscaNumero(texto.toInt())) {
    venda_retorno = 0;
    MostraVenda();
    // A number without a sale closes the dialog, except while it is being built.
    if (!criando_) reject();
    return;
  }
  ckNaoCobrarTx->setChecked(!Regras.Venda->tx_servico);
  MostraVenda();
}

bool TfrmFechamentoMesaComanda::edCouvertExit(QLineEdit* campo) {
  const QString recusa = TRegrasFechamentoMesaComanda::RecusaCouvert(campo->text().toInt());
  if (recusa.isEmpty()) return true;
  // The field is already 0 when the message opens, so if the focus change fires the check again it
  // passes.
  campo->setText(QStringLiteral("0"));
  campo->setFocus();
  MostraInformacao(recusa);
  return false;
}

void TfrmFechamentoMesaComanda::btConfirmaClick() {
  // A number typed and not yet searched is searched first.
  if (edNumero->text().trimmed() != numero_buscado_) {
    edNumeroExit();
    // The search may have closed the dialog for lack of a sale; going on would only add a second
    // message.
    if (!isVisible()) return;
  }
  LeCampos();
  venda_retorno = Regras.Confirma(ckNaoCobrarTx->isChecked());
  if (venda_retorno > 0) {
    accept();
    return;
  }
  // Nothing to bill: the dialog stays open and shows the stored counts that Confirma read back.
  MostraVenda();
}

void TfrmFechamentoMesaComanda::btCancelarClick() {
  // Cleared so that the caller can't take an earlier result for a confirmation.
  venda_retorno = 0;
  reject();
}

// ---- the pre-bill

bool ExecutaPreFechamento(QWidget* owner, TServicosMenu& servicos, const QString& tipo_venda, int numero) {
  const bool mesa = tipo_venda == QLatin1String("M");
  // Tables and tabs each have their own setting for the password; when it is absent, none is
  // asked.
  if (LerConfigLogico(mesa ? QStringLiteral("CKEXIGIRSENHAPREFECHAMENTOMESA")
                           : QStringLiteral("CKEXIGIRSENHAPREFECHAMENTOCOMANDA"),
                      false)) {
    int autorizou = 0;
    if (!servicos.ConfirmacaoSenha(QStringLiteral("b_permite_prefechamento_mesa_comanda"), autorizou, owner))
      return false;
  }
  int venda = 0;
  {
    // The inner block destroys the dialog before printing starts, so its result is copied out
    // first.
    TfrmFechamentoMesaComanda dlg(owner, servicos, tipo_venda, numero);
    ExecutaModal(dlg);
    venda = dlg.venda_retorno;
  }
  // Cancelled or refused in the dialog: nothing is printed and the sale is not marked.
  if (venda <= 0) return false;
  TfrmControleMesaRelatorios relatorios(servicos);
  relatorios.ImprimeVenda(venda, false);
  // Marked after printing, so an exception thrown while printing leaves the sale unmarked.
  TRotinasCaixa(servicos.Conexao, SessaoAtual.iEmp, SessaoAtual.iUsuario).MarcaVendaPreFechada(venda);
  return true;
}
