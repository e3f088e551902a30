/*
 * Runs the last step of a delivery order on top of a closing object that it builds once and keeps
 * for the life of the dialog. Cria checks the cash register and the order, loads the row through
 * LePedido, builds and validates the closing, and only then shows the money, which comes from the
 * closing's rules. Changing the payment saves the edits, runs the closing as a dialog and reloads
 * the order. Confirming drives the same closing from code and lends it a callback that writes the
 * delivery data. The venda_concluida flag tells the closing which of the two uses is under way, so
 * it must be set before each one.
 */
#include "uControleDeliveryFinaliza.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uControleDeliveryFechamento.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uVendaDelivery.h"

namespace {

QString DinheiroDlvFinaliza(double v) { return QStringLiteral("R$ ") + FormatoBR().FormataNumero(v, 2); }

}  // namespace

std::unique_ptr<TfrmControleDeliveryFinaliza> TfrmControleDeliveryFinaliza::Cria(
    QWidget* Sender, int id_venda, TServicosMenu* servicos, std::optional<TConfigFechamentoDelivery> config) {
  // Runs before the test below because that test reads the session's cash register; without a
  // services object the session's value is used as it stands.
  if (servicos) servicos->carregaCaixaUsuario();
  if (SessaoAtual.iIDCaixa == 0) {
    MostraInformacao(QStringLiteral("Não existe caixa aberto para o usuário ") + SessaoAtual.sUsuario +
                     QStringLiteral("!"));
    return nullptr;
  }
  if (id_venda < 1) {
    MostraInformacao(QStringLiteral("Não foi informada a venda!"));
    return nullptr;
  }
  std::unique_ptr<TfrmControleDeliveryFinaliza> f(new TfrmControleDeliveryFinaliza(Sender, id_venda, servicos));
  // The order is read before the closing exists, so LePedido must not touch fechamento;
  // MostraValores dereferences it and can only run after the next two steps.
  if (!f->LePedido()) return nullptr;
  // The closing has this dialog as Qt parent and is also held by a unique_ptr. Members are
  // destroyed before the QObject base, so the closing leaves the parent's child list first and is
  // deleted once.
  f->fechamento = std::make_unique<TfrmControleDeliveryFechamento>(f.get(), id_venda, false, servicos, config);
  if (!f->fechamento->Valida()) return nullptr;
  f->MostraValores();
  return f;
}

TfrmControleDeliveryFinaliza::TfrmControleDeliveryFinaliza(QWidget* Sender, int id_venda_, TServicosMenu* servicos)
    : QDialog(Sender), id_venda(id_venda_), servicos_(servicos) {
  setObjectName(QStringLiteral("frmControleDeliveryFinaliza"));
  setWindowTitle(QStringLiteral("Controle Delivery - Finalizar"));
  MemoCupomTEF = new QPlainTextEdit(this);
  MemoCupomTEF->setObjectName(QStringLiteral("MemoCupomTEF"));
  MemoCupomTEF->setVisible(false);
  // Open windows are found through the registry (the TEF manager window looks
  // for a closing's receipt memo there).
  RegistraJanela(this);
  auto rotulo = [this](const char* nome) {
    auto* l = new QLabel(this);
    l->setObjectName(QLatin1String(nome));
    return l;
  };
  edObservacoes = new QLineEdit(this);
  edObservacoes->setObjectName(QStringLiteral("edObservacoes"));
  edObservacoes->setMaxLength(200);
  btAlterarFormaPagamento = new QPushButton(QStringLiteral("Alterar forma de pagamento"), this);
  btAlterarFormaPagamento->setObjectName(QStringLiteral("btAlterarFormaPagamento"));
  cbEntregador = new QComboBox(this);
  cbEntregador->setObjectName(QStringLiteral("cbEntregador"));
  lbEntregador = rotulo("lbEntregador");
  lbDataSaida = rotulo("lbDataSaida");
  lbHoraSaida = rotulo("lbHoraSaida");
  lbSubtotal = rotulo("lbSubtotal");
  lbDesconto = rotulo("lbDesconto");
  lbTroco = rotulo("lbTroco");
  lbTotalReceber = rotulo("lbTotalReceber");
  btConfirma = new QPushButton(QStringLiteral("Confirma"), this);
  btConfirma->setObjectName(QStringLiteral("btConfirma"));
  btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Observações"), edObservacoes);
  form->addRow(QString(), btAlterarFormaPagamento);
  form->addRow(QStringLiteral("Alterar entregador:"), cbEntregador);
  form->addRow(QStringLiteral("Entregador:"), lbEntregador);
  form->addRow(QStringLiteral("Data Saída:"), lbDataSaida);
  form->addRow(QStringLiteral("Hora Saída:"), lbHoraSaida);
  form->addRow(QStringLiteral("Subtotal:"), lbSubtotal);
  form->addRow(QStringLiteral("Desconto:"), lbDesconto);
  form->addRow(QStringLiteral("Troco:"), lbTroco);
  form->addRow(QStringLiteral("Total a Receber:"), lbTotalReceber);
  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  botoes->addWidget(btConfirma);
  botoes->addWidget(btCancelar);
  auto* l = new QVBoxLayout(this);
  l->addLayout(form);
  l->addLayout(botoes);
  connect(btAlterarFormaPagamento, &QPushButton::clicked, this, Evento([this] { btAlterarFormaPagamentoClick(); }));
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));

  entregadores = LeEntregadores(ConexaoPrincipal());
  // Row 0 is blank and carries the value 0, the same "no courier" value that LePedido reads for a
  // null column and Posta turns back into null.
  cbEntregador->addItem(QString(), 0);
  for (const TEntregadorDelivery& c : entregadores) cbEntregador->addItem(c.nome, c.id_usuario);
}

// Defined here, where the closing's full type is included; the header only forward-declares it,
// and unique_ptr needs the complete type to delete it.
TfrmControleDeliveryFinaliza::~TfrmControleDeliveryFinaliza() = default;

// Fills the fields from the saved row, overwriting whatever was typed or chosen. Returns false,
// after a message, when the sale is not found for the current company.
bool TfrmControleDeliveryFinaliza::LePedido() {
  TQuery q(ConexaoPrincipal());
  // The left join keeps a sale that has no courier yet. A null delivery-fee flag counts as true,
  // so confirming such an order demands a courier.
  if (!AbreSQL(q,
               QStringLiteral("select coalesce(v.ven_027, ''), coalesce(v.id_entregador, 0), v.data_saida,"
                              " coalesce(u.usu_002, ''), coalesce(v.b_taxa_entrega, true),"
                              " coalesce(v.ven_007, 0), coalesce(v.ven_009, 0)"
                              " from venda v left join usuarios u on u.usu_001 = v.id_entregador"
                              " where v.ven_001 = :venda and v.emp_001 = :emp"),
               {id_venda, SessaoAtual.iEmp})) {
    MostraInformacao(QStringLiteral("Venda %1 não encontrada!").arg(id_venda));
    return false;
  }
  edObservacoes->setText(q.Fields(0).AsString());
  const int entregador = q.Fields(1).AsInteger();
  const int i = cbEntregador->findData(entregador);
  // findData gives -1 for a courier who is not in the loaded list, and the blank row is selected
  // then; lbEntregador still shows the name from the join.
  cbEntregador->setCurrentIndex(i >= 0 ? i : 0);
  data_saida = q.Fields(2).AsDateTime();
  lbEntregador->setText(q.Fields(3).AsString());
  b_taxa_entrega = q.Fields(4).AsBoolean();
  const double desconto = q.Fields(5).AsFloat(), total = q.Fields(6).AsFloat();
  const TFormatoBR& f = FormatoBR();
  // A null exit time arrives as an invalid date, and both labels stay empty.
  lbDataSaida->setText(data_saida.isValid() ? f.FormataData(data_saida.date()) : QString());
  lbHoraSaida->setText(data_saida.isValid() ? data_saida.toString(QStringLiteral("hh:mm")) : QString());
  lbSubtotal->setText(DinheiroDlvFinaliza(total - desconto));
  lbDesconto->setText(DinheiroDlvFinaliza(desconto));
  return true;
}

void TfrmControleDeliveryFinaliza::MostraValores() {
  lbTroco->setText(DinheiroDlvFinaliza(fechamento->regras->venda.valor_troco));
  // What the courier brings back: the payment less the change handed over.
  const auto& v = fechamento->regras->venda;
  // The subtraction is done in whole cents so that binary fractions do not build up: 50.00 paid
  // with 7.30 change gives 5000 - 730 = 4270, shown as 42.70.
  lbTotalReceber->setText(DinheiroDlvFinaliza(double(EmCentavos(v.total_pago) - EmCentavos(v.valor_troco)) / 100));
}

int TfrmControleDeliveryFinaliza::EntregadorEscolhido() const { return cbEntregador->currentData().toInt(); }

void TfrmControleDeliveryFinaliza::Posta() {
  ExecutaSQLParametros(QStringLiteral("UPDATE venda SET ven_027 = :observacao, id_entregador = nullif(:entregador, 0)"
                                      " where ven_001 = :venda and emp_001 = :emp"),
                       {edObservacoes->text().left(200), EntregadorEscolhido(), id_venda, SessaoAtual.iEmp});
}

void TfrmControleDeliveryFinaliza::btAlterarFormaPagamentoClick() {
  // Saved first because LePedido at the end reloads the note and courier from the database and
  // would otherwise discard unsaved edits.
  Posta();
  fechamento->venda_concluida = false;
  ExecutaModal(*fechamento);
  // The totals are worked out again before being shown, since the payments may have changed in the
  // closing.
  fechamento->regras->CalculaTotais();
  MostraValores();
  LePedido();
}

void TfrmControleDeliveryFinaliza::btConfirmaClick() {
  const int entregador = EntregadorEscolhido();
  // A courier is required only when the order carries a delivery fee; without one the sale can
  // finish with courier 0.
  if (entregador == 0 && b_taxa_entrega) {
    MostraInformacao(QStringLiteral("Não foi informado o entregador!"));
    cbEntregador->setFocus();
    return;
  }
  if (!PerguntaSimNao(QStringLiteral("Confirmar a finalização da venda?"))) return;
  fechamento->venda_concluida = true;
  fechamento->id_entregador = entregador;
  fechamento->nome_entregador = cbEntregador->currentText();
  const QString observacao = edObservacoes->text();
  // Handed to the closing, which supplies the connection to write through. The note and courier
  // are captured by value, while the delivery time is taken when the callback runs, not when the
  // button is pressed.
  fechamento->GravaAoEncerrar = [this, observacao, entregador](QSqlDatabase conexao) {
    GravaFinalizacaoDelivery(conexao, SessaoAtual.iEmp, id_venda, observacao, entregador,
                             QDateTime::currentDateTime());
  };
  // Cleared so that the test after the call sees this attempt's outcome and not one left by an
  // earlier attempt.
  fechamento->resultado = {};
  fechamento->btConfirmaClick();
  // Removed at once, so a later run of the closing for a payment change does not write the finish.
  fechamento->GravaAoEncerrar = nullptr;
  // The closing answers by what it did: a refusal (payment short, card refused,
  // fiscal document missing, or the order closed at another station meanwhile)
  // leaves the order, and this finish is not reported done.
  if (!fechamento->resultado.encerrada) {
    // A later "Alterar forma de pagamento" only changes the plan again.
    fechamento->venda_concluida = false;
    return;
  }
  Tag = 1;
  accept();
}

void TfrmControleDeliveryFinaliza::btCancelarClick() {
  Tag = 0;
  reject();
}

void TfrmControleDeliveryFinaliza::keyPressEvent(QKeyEvent* e) {
  // Delete on the courier list goes back to the blank row, which means no courier.
  if (e->key() == Qt::Key_Delete && focusWidget() == cbEntregador) {
    cbEntregador->setCurrentIndex(0);
    return;
  }
  // Enter moves to the next field. Passing it on to QDialog could press the default button
  // instead.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}
