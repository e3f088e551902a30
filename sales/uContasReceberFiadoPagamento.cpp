/*
 * Takes one payment for several credit accounts of a customer. The regras object holds the
 * accounts and the amounts; the grid, the totals and the change are redrawn from it by Mostra
 * after an edit, so the widgets are only a view. Cell edits reach it through Edita, the amount
 * received through SaiValorPagamento. Confirming records the payments first and prints the receipt
 * afterwards, as text on the receipt printer or as a report preview. Tag tells the caller the
 * outcome: 1 confirmed, 0 cancelled.
 */
#include "uContasReceberFiadoPagamento.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVariant>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Relatorio.h"
#include "RelatorioPreview.h"
#include "VURuPosPrinter.h"
#include "uConfiguracao.h"
#include "uFormatoBR.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uRelatorioBR.h"

namespace {

// The columns edited in place: discount, addition, rate, payment.
constexpr int kFiadoColDesconto = 6, kFiadoColAcrescimo = 7, kFiadoColTaxa = 8, kFiadoColPago = 11;

// An empty cell or text that is not a number counts as 0, so a mistyped discount becomes no
// discount.
double FiadoCelula(QTableWidget* g, int l, int c) {
  const QTableWidgetItem* i = g->item(l, c);
  return i ? FormatoBR().LeNumero(i->text()).value_or(0) : 0;
}

}  // namespace

// The accounts are loaded before any widget is made. If they are refused, the reason is shown and
// Abort leaves the constructor by exception, so the caller gets no dialog.
TfrmContasReceberFiadoPagamento::TfrmContasReceberFiadoPagamento(QWidget* sender, const std::vector<int>& ItensSelecionados,
                                                                 int id_usuario_pagamento, TServicosMenu* servicos)
    : QDialog(sender), servicos_(servicos) {
  setObjectName(QStringLiteral("frmContasReceberFiadoPagamento"));
  setWindowTitle(QStringLiteral("Contas a Receber - Fiado - Pagamento"));
  // Created first because the handlers and the first Mostra below read from it.
  regras = std::make_unique<TRegrasContasReceberFiado>(ConexaoPrincipal(), SessaoAtual.iEmp, id_usuario_pagamento);
  QString recusa;
  if (!regras->Carrega(ItensSelecionados, recusa)) {
    MostraInformacao(recusa);
    Abort();
  }
  auto* g = new QGridLayout(this);
  grContas = new QTableWidget(0, 12, this);
  grContas->setObjectName(QStringLiteral("grContas"));
  grContas->setHorizontalHeaderLabels({QStringLiteral("Nota"), QStringLiteral("Tipo Venda"), QStringLiteral("Vencimento"),
                                       QStringLiteral("Dias Atraso"), QStringLiteral("Valor Conta"),
                                       QStringLiteral("Já Pago"), QStringLiteral("Desconto"), QStringLiteral("Acréscimo"),
                                       QStringLiteral("Taxa Juros"), QStringLiteral("Valor juros"), QStringLiteral("Total"),
                                       QStringLiteral("Pagamento")});
  g->addWidget(grContas, 0, 0, 1, 4);
  lbTotais = new QLabel(this);
  lbTotais->setObjectName(QStringLiteral("lbTotais"));
  g->addWidget(lbTotais, 1, 0, 1, 4);
  g->addWidget(new QLabel(QStringLiteral("Dados do pagamento"), this), 2, 0);
  edValorPagamentoCaixa = new QLineEdit(FormatoBR().FormataValor(0), this);
  edValorPagamentoCaixa->setObjectName(QStringLiteral("edValorPagamentoCaixa"));
  g->addWidget(edValorPagamentoCaixa, 2, 1);
  auto* rbCaixa = new QRadioButton(QStringLiteral("Caixa"), this);
  rbCaixa->setObjectName(QStringLiteral("rbCaixa"));
  rbCaixa->setChecked(true);
  g->addWidget(rbCaixa, 2, 2);
  cbFormaPagamento = new QComboBox(this);
  cbFormaPagamento->setObjectName(QStringLiteral("cbFormaPagamento"));
  g->addWidget(cbFormaPagamento, 2, 3);
  meObservacao = new QLineEdit(this);
  meObservacao->setObjectName(QStringLiteral("meObservacao"));
  g->addWidget(meObservacao, 3, 0, 1, 3);
  lbTroco = new QLabel(QStringLiteral("R$0,00"), this);
  lbTroco->setObjectName(QStringLiteral("lbTroco"));
  g->addWidget(lbTroco, 3, 3);
  auto* btConfirma = new QPushButton(QStringLiteral("Confirma"), this);
  btConfirma->setObjectName(QStringLiteral("btConfirma"));
  auto* btCancela = new QPushButton(QStringLiteral("Cancela"), this);
  btCancela->setObjectName(QStringLiteral("btCancela"));
  g->addWidget(btConfirma, 4, 2);
  g->addWidget(btCancela, 4, 3);

  TQuery f(ConexaoPrincipal());
  // Forms of payment marked as credit or return are left out: a debt is not settled by more
  // credit.
  AbreSQL(f, QStringLiteral("select for_001, for_002, emp_001 from formapgto where emp_001=:emp  and sit_001=4"
                            " and not b_fiado and not b_devolucao"),
          {SessaoAtual.iEmp});
  // The name is shown and the id travels as the item's data, which btConfirmaClick reads. With an
  // empty list that data reads as 0.
  for (; !f.Eof(); f.Next()) cbFormaPagamento->addItem(f.Fields(1).AsString(), f.Fields(0).AsInteger());
  // Read once here; it decides in Imprime between receipt printer and report.
  impressora_modo_pos = LerConfigInteiro(QStringLiteral("CXMODOIMPCAIXA"), 0) == 1;

  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancela, &QPushButton::clicked, this, Evento([this] {
            Tag = 0;
            reject();
          }));
  // editingFinished comes both with Enter and on leaving the field, so the amount may be taken
  // more than once.
  connect(edValorPagamentoCaixa, &QLineEdit::editingFinished, this, Evento([this] { edValorPagamentoCaixaExit(); }));
  // cellChanged also fires when the program fills the cells; mostrando_ keeps those signals from
  // being taken for the user's edits.
  connect(grContas, &QTableWidget::cellChanged, this, Evento([this](int l, int c) {
            if (mostrando_ || l < 0 || l >= int(regras->contas.size())) return;
            if (c != kFiadoColDesconto && c != kFiadoColAcrescimo && c != kFiadoColTaxa && c != kFiadoColPago) return;
            // The four amounts of the row are passed together, read back from the cells' text,
            // whichever of them was edited.
            regras->Edita(l, FiadoCelula(grContas, l, kFiadoColDesconto), FiadoCelula(grContas, l, kFiadoColAcrescimo),
                          FiadoCelula(grContas, l, kFiadoColTaxa), FiadoCelula(grContas, l, kFiadoColPago));
            // One edit also changes the calculated columns and the totals, so the whole grid is
            // drawn again.
            Mostra();
          }));
  Mostra();
}

TfrmContasReceberFiadoPagamento::~TfrmContasReceberFiadoPagamento() = default;

void TfrmContasReceberFiadoPagamento::Mostra() {
  // Raised before the first setItem, which emits cellChanged. Without it, half-filled rows would
  // be sent to Edita and Mostra would call itself again.
  mostrando_ = true;
  const auto& contas = regras->contas;
  grContas->setRowCount(int(contas.size()));
  const TFormatoBR& fmt = FormatoBR();
  for (int i = 0; i < int(contas.size()); ++i) {
    const TContaFiadoPagamento& c = contas[size_t(i)];
    const QStringList v = {c.nota, c.tipo_venda, fmt.FormataData(c.data_vencimento), QString::number(c.dias_vencimento),
                           fmt.FormataValor(c.valor), fmt.FormataValor(c.valor_pago_db), fmt.FormataValor(c.valor_desconto),
                           fmt.FormataValor(c.valor_acrescimo), fmt.FormataNumero(c.taxa_juros, 2),
                           fmt.FormataValor(c.valor_juros), fmt.FormataValor(c.valor_restante_calc),
                           fmt.FormataValor(c.valor_pago)};
    for (int j = 0; j < v.size(); ++j) {
      // The table owns its items and deletes the old one when a new one takes its place, so
      // nothing is freed here.
      auto* item = new QTableWidgetItem(v[j]);
      // Cells are editable by default; the flag is taken away from all but the four columns of
      // amounts.
      if (j != kFiadoColDesconto && j != kFiadoColAcrescimo && j != kFiadoColTaxa && j != kFiadoColPago)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      grContas->setItem(i, j, item);
    }
  }
  // Plain column sums. The remaining and the paid totals come from regras instead, so the line
  // shows the same figures the rules work with.
  double valor = 0, pago_db = 0, desconto = 0, acrescimo = 0, juros = 0;
  for (const TContaFiadoPagamento& c : contas) {
    valor += c.valor;
    pago_db += c.valor_pago_db;
    desconto += c.valor_desconto;
    acrescimo += c.valor_acrescimo;
    juros += c.valor_juros;
  }
  lbTotais->setText(QStringLiteral("Valor Conta %1  Já pago %2  Desconto %3  Acréscimo %4  Juros %5  Total %6  Pagamento %7")
                        .arg(fmt.FormataValor(valor), fmt.FormataValor(pago_db), fmt.FormataValor(desconto),
                             fmt.FormataValor(acrescimo), fmt.FormataValor(juros), fmt.FormataValor(regras->TotalRestante()),
                             fmt.FormataValor(regras->TotalPago())));
  // Lowered only once the grid is complete; the change below touches just a label.
  mostrando_ = false;
  CalcularTroco();
}

// A negative result, when less was received than is being paid, is shown as R$0,00 like no change
// at all.
void TfrmContasReceberFiadoPagamento::CalcularTroco() {
  const double troco = regras->Troco();
  lbTroco->setText(troco <= 0 ? QStringLiteral("R$0,00") : QStringLiteral("R$") + FormatoBR().FormataValor(troco));
}

void TfrmContasReceberFiadoPagamento::edValorPagamentoCaixaEnter() {
  regras->EntraValorPagamento();
  edValorPagamentoCaixa->setText(FormatoBR().FormataValor(regras->valor_pagamento_caixa));
}

// Text that is not a number and negative amounts both become 0: "-5" gives 0. The amount must be
// stored before SaiValorPagamento, which works from it, and Mostra then shows the outcome.
void TfrmContasReceberFiadoPagamento::edValorPagamentoCaixaExit() {
  regras->valor_pagamento_caixa = std::max(0.0, FormatoBR().LeNumero(edValorPagamentoCaixa->text()).value_or(0));
  regras->SaiValorPagamento();
  Mostra();
}

// The order matters: an open cash register, the amount as typed, the recording of the payments and
// only then the receipt.
void TfrmContasReceberFiadoPagamento::btConfirmaClick() {
  // The result of VerificaCaixaAberto is not looked at, so only an exception stops the payment
  // here. Without the services, a cash register id of 0 means none is open and the action ends
  // without a message.
  if (servicos_)
    servicos_->VerificaCaixaAberto();
  else if (SessaoAtual.iIDCaixa == 0)
    Abort();
  // Takes the typed amount again, since the button can be triggered without the field having been
  // left.
  edValorPagamentoCaixaExit();
  QStringList recusas;
  const int pagas = regras->Confirma(SessaoAtual.iIDCaixa, cbFormaPagamento->currentData().toInt(),
                                     meObservacao->text(), recusas);
  // A single refusal is enough to keep the dialog open: each reason is shown, the grid is redrawn,
  // no receipt is printed and Tag is left as it was.
  if (!recusas.isEmpty()) {
    for (const QString& r : recusas) MostraInformacao(r);
    Mostra();
    return;
  }
  // With no account paid there is nothing to print, yet the dialog still closes with Tag 1.
  if (pagas > 0) {
    // The payments stand: a printer failure is shown and does not undo them.
    try {
      // An abort while printing ends it silently and other errors are shown; both go on to close
      // the dialog as confirmed.
      Imprime();
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
      MostraErro(QString::fromUtf8(e.what()));
    }
  }
  Tag = 1;
  accept();
}

// Runs after Confirma, so Restante_new and the change already reflect this payment.
void TfrmContasReceberFiadoPagamento::Imprime() {
  const QString forma = cbFormaPagamento->currentText();
  const QDateTime agora = QDateTime::currentDateTime();
  if (impressora_modo_pos) {
    // Without the services or a configured printer no receipt comes out; the report is not used in
    // its place.
    if (!servicos_ || !servicos_->ConfiguraImpressoraPOS(QStringLiteral("CAIXA"))) return;
    servicos_->VURuPosPrinter1->Imprimir(regras->TextoRecibo(forma, agora, VersaoArquivo()).toStdString());
    return;
  }
  using E = TElementoRelatorio;
  // The column names are the ones written in brackets in the detail band, and each row must give
  // its values in this order.
  auto dados = std::make_shared<TDadosMemoria>(QStringList{"documento", "vencimento", "pago", "restante"});
  for (const TContaFiadoPagamento& c : regras->contas)
    dados->Adiciona({c.documento, FormatoBR().FormataData(c.data_vencimento),
                     QStringLiteral("R$ ") + FormatoBR().FormataNumero(c.valor_pago, 2, false),
                     QStringLiteral("R$ ") + FormatoBR().FormataNumero(c.Restante_new, 2, false)});
  // Decides both the "TROCO:" caption and its amount, so without change that line of the receipt
  // stays blank.
  const double troco = regras->Troco();
  TRelatorio r;
  r.Nome = QStringLiteral("repReciboPagamento");
  r.Formatador = &FormatadorRelatorioBR();
  r.Dados = dados;
  // The labels refer to these names in brackets, so renaming one here means renaming it in the
  // bands below.
  r.Variaveis = {{QStringLiteral("sDataPagamento"), agora.toString(QStringLiteral("dd/MM/yyyy HH:mm"))},
                 {QStringLiteral("sSisDev"), SessaoAtual.sInfoDevSistema2},
                 {QStringLiteral("sFormaPag"), forma},
                 {QStringLiteral("sFormaValor"), QStringLiteral("R$ ") + FormatoBR().FormataNumero(regras->valor_pagamento_caixa, 2, false)},
                 {QStringLiteral("sTroco"), troco > 0 ? QStringLiteral("TROCO:") : QString()},
                 {QStringLiteral("sTrocoValor"), troco > 0 ? QStringLiteral("R$ ") + FormatoBR().FormataNumero(troco, 2, false) : QString()},
                 {QStringLiteral("cliente"), regras->cliente.nome},
                 {QStringLiteral("endereco"), regras->cliente.endereco},
                 {QStringLiteral("bairro"), regras->cliente.bairro},
                 {QStringLiteral("cidade"), regras->cliente.cidade},
                 {QStringLiteral("telefone"), regras->cliente.telefone},
                 {QStringLiteral("cpf"), regras->cliente.cpf},
                 {QStringLiteral("empresa"), SessaoAtual.sEmpFantasia}};
  // The full width, which is also the sum of the four columns: 40 + 40 + 50 + 50 = 180.
  const double W = 180;
  // The height has to hold the last label, which starts at 45 and ends at 50.
  r.Banda(TTipoBanda::Titulo, 52)
      .Com(E::Rotulo(0, 0, W, 7, "*** RECIBO DE PAGAMENTO ***").Centro().Negrito().Pontos(12))
      .Com(E::Rotulo(0, 8, W, 5, "[empresa]").Negrito())
      .Com(E::Rotulo(0, 14, W, 5, "Data do pagamento: [sDataPagamento]"))
      .Com(E::Rotulo(0, 20, W, 5, "Cliente: [cliente]"))
      .Com(E::Rotulo(0, 25, W, 5, "Endereço: [endereco]"))
      .Com(E::Rotulo(0, 30, W, 5, "Bairro: [bairro]"))
      .Com(E::Rotulo(0, 35, W, 5, "Cidade: [cidade]"))
      .Com(E::Rotulo(0, 40, W, 5, "Telefone: [telefone]"))
      .Com(E::Rotulo(0, 45, W, 5, "CPF: [cpf]"));
  // Positions and widths repeat those of the detail band; change them together or the headings no
  // longer stand over their columns.
  r.Banda(TTipoBanda::CabecalhoColunas, 6)
      .Com(E::Rotulo(0, 0, 40, 5, "Documento").Negrito())
      .Com(E::Rotulo(40, 0, 40, 5, "Vencimento").Negrito())
      .Com(E::Rotulo(80, 0, 50, 5, "Vl Pago").Negrito().Direita())
      .Com(E::Rotulo(130, 0, 50, 5, "Restante").Negrito().Direita());
  // Printed once for each row of dados, that is, once per account.
  r.Banda(TTipoBanda::Mestre, 5)
      .Com(E::Rotulo(0, 0, 40, 5, "[documento]"))
      .Com(E::Rotulo(40, 0, 40, 5, "[vencimento]"))
      .Com(E::Rotulo(80, 0, 50, 5, "[pago]").Direita())
      .Com(E::Rotulo(130, 0, 50, 5, "[restante]").Direita());
  r.Banda(TTipoBanda::Sumario, 18)
      .Com(E::Rotulo(0, 1, W, 5, "[sFormaPag] [sFormaValor]"))
      .Com(E::Rotulo(0, 6, W, 5, "[sTroco] [sTrocoValor]"))
      .Com(E::Rotulo(0, 12, W, 5, "[sSisDev]").Centro());
  // The preview works on the local report and runs modally, so r is still alive for as long as the
  // window is open.
  TfrmPreviewRelatorio previa(r, this);
  ExecutaModal(previa);
}
