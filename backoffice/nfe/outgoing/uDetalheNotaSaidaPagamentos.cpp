/*
 * Edits one payment row of an outgoing note on top of TfrmCadastroRegistro. The constructor
 * prepares the query, binds the controls and opens the row; each change of the payment form then
 * decides whether the authorisation field shows. A save first passes VerificaPagamentoNotaSaida,
 * then runs the inherited save inside SalvaFilhoNotaSaida, while ValidaRegistroFinal adds the
 * check on the record as a whole.
 */
#include "uDetalheNotaSaidaPagamentos.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Mensagens.h"

using Estado = TQueryCadastro::Estado;

TfrmDetalheNotaSaidaPagamentos::TfrmDetalheNotaSaidaPagamentos(QWidget* Sender, int item, int id_nota)
    : TfrmCadastroRegistro(Sender, QStringLiteral("item"), QString(), item), id_nota_(id_nota) {
  setObjectName(QStringLiteral("frmDetalheNotaSaidaPagamentos"));
  setWindowTitle(QStringLiteral("Nota Fiscal de Saída - Pagamentos"));
  permite_novo = permite_editar = permite_excluir = false;
  PreparaConsultaPagamentoNotaSaida(*qrCadastro);
  qrCadastro->SetParam(QStringLiteral("id_nota_saida"), id_nota);
  // Filled once and left unchanged afterwards: FormaEscolhida hands out pointers into this vector,
  // which a later refill would invalidate.
  formas_ = FormasPagamentoNotaSaida(qrCadastro->Conexao);

  edItem = CampoTexto(QStringLiteral("edItem"), QStringLiteral("item"), 0);
  FixaSomenteLeitura(edItem);
  Linha(QStringLiteral("Item"), edItem);
  QList<std::pair<QString, QVariant>> itens;
  for (const TFormaPagamentoNotaSaida& f : formas_) itens.append({f.nome, f.id});
  cbFormaPagamento = CampoLista(QStringLiteral("cbFormaPagamento"), QStringLiteral("id_forma"), itens);
  Linha(QStringLiteral("Forma de Pagamento"), cbFormaPagamento);
  // No minus key: a payment is never negative.
  edValor = CampoNumero(QStringLiteral("edValor"), QStringLiteral("valor"), 2, false);
  Linha(QStringLiteral("Valor"), edValor);
  edAutorizacao = CampoTexto(QStringLiteral("edAutorizacao"), QStringLiteral("autorizacao"), 100);
  lbAutorizacao = Linha(QStringLiteral("Autorização Operação"), edAutorizacao);
  resize(440, 220);

  connect(cbFormaPagamento, &QComboBox::currentIndexChanged, this, Evento([this] { cbFormaPagamentoChange(); }));

  AbreRegistro();
  // Item 0 stands for a new row and is not put into edit here; an existing one may have vanished
  // meanwhile, hence the test for empty.
  if (item != 0 && !qrCadastro->IsEmpty()) qrCadastro->Edit();
  // The signal comes only when the index changes, so the first state is set by hand.
  cbFormaPagamentoChange();
}

const TFormaPagamentoNotaSaida* TfrmDetalheNotaSaidaPagamentos::FormaEscolhida() {
  const QVariant id = Valor(QStringLiteral("id_forma"));
  if (id.isNull()) return nullptr;
  for (const TFormaPagamentoNotaSaida& f : formas_)
    if (f.id == id.toInt()) return &f;
  return nullptr;
}

void TfrmDetalheNotaSaidaPagamentos::cbFormaPagamentoChange() {
  const TFormaPagamentoNotaSaida* f = FormaEscolhida();
  const bool cartao = f && f->CartaoIntegrado();
  edAutorizacao->setVisible(cartao);
  lbAutorizacao->setVisible(cartao);
}

void TfrmDetalheNotaSaidaPagamentos::showEvent(QShowEvent* e) {
  TfrmCadastroRegistro::showEvent(e);
  // Applied again after the inherited show handling, so that this rule has the last word on
  // visibility.
  cbFormaPagamentoChange();
}

void TfrmDetalheNotaSaidaPagamentos::qrCadastroNewRecord() { NovoPagamentoNotaSaida(*qrCadastro, id_nota_); }

void TfrmDetalheNotaSaidaPagamentos::ValidaRegistroFinal() {
  const std::optional<QString> recusa = VerificaSalvarPagamentoNotaSaida(*qrCadastro);
  if (!recusa) return;
  MostraAviso(*recusa);
  edValor->setFocus();
  Abort();
}

void TfrmDetalheNotaSaidaPagamentos::btSalvarClick() {
  if (!Editando()) return;
  if (const std::optional<TRecusaPagamentoNotaSaida> recusa =
          VerificaPagamentoNotaSaida(*qrCadastro, FormaEscolhida())) {
    MostraAviso(recusa->mensagem);
    if (recusa->campo == CampoPagamentoNotaSaida::Autorizacao) edAutorizacao->setFocus();
    Abort();
  }
  try {
    SalvaFilhoNotaSaida(*qrCadastro, id_nota_, [this] { TfrmCadastroRegistro::btSalvarClick(); });
  } catch (const Exception& e) {
    // The message text tells a refusal by the note's rules, which closes the editor, from other
    // errors, which go on up.
    if (!RecusaNotaSaida(QString::fromUtf8(e.what()))) throw;
    MostraAviso(QString::fromUtf8(e.what()));
    reject();
    return;
  }
  // Closes as accepted only when the query has left editing.
  if (qrCadastro->State() == Estado::Navegando) accept();
}

void TfrmDetalheNotaSaidaPagamentos::btCancelarClick() {
  TfrmCadastroRegistro::btCancelarClick();
  reject();
}
