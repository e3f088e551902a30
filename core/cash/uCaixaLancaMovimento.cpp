/*
 * Records one manual movement in the open cash register and then prints its slip. Cria builds the
 * window and hands it out only if Prepara passes the password check and finds a register in the
 * session; Prepara also fills the combos for the direction asked. On confirmation the window
 * checks the value, asks for the password again, turns its choices into a movement and has the
 * rules class insert it under the register's lock. The slip follows the commit, so a printing
 * problem leaves the movement recorded. Company, register and user name come from the global
 * SessaoAtual.
 */
#include "uCaixaLancaMovimento.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Funcao_DB.h"
#include "uFuncoesCaixa.h"
#include "RelatorioPreview.h"
#include "uCaixaRelatorios.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "VURuPosPrinter.h"
#include "VURuPosTextoTag.h"
#include "uConfiguracao.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uFuncoes.h"
#include "uSessao.h"
#include "uMenuServicos.h"
#include "uPerfilImpressora.h"

namespace {
const QString kCRLFMov = QStringLiteral("\r\n");
// Typed text (the user's name, the note) passes through here before it joins the tagged slip, so
// that it is not mixed up with the tags. The helper works on std::string, hence the two
// conversions.
QString SeguroMov(const QString& t) { return QString::fromStdString(TextoSeguroParaTags(t.toStdString())); }
}  // namespace

// Turns the direction and the combo index into the two letters stored with the item plus its label
// and slip title. The letter S has two uses: as tipo_movimento it is an exit, as classificacao it
// is a supply. For example, entrada false with categoria 0 gives S and R. Any index other than 0,
// even the -1 of an empty combo, takes the second choice.
TMovimentoCaixa TRegrasCaixaLancaMovimento::Movimento(bool entrada, int categoria) {
  if (entrada)
    return categoria == 0 ? TMovimentoCaixa{"E", "S", "Suprimento", "RELATÓRIO DE SUPRIMENTO DE CAIXA"}
                          : TMovimentoCaixa{"E", "C", "Outro crédito", "RELATÓRIO DE SUPRIMENTO DE CAIXA"};
  return categoria == 0 ? TMovimentoCaixa{"S", "R", "Retirada/Sangria", "RELATÓRIO DE RETIRADA DE CAIXA"}
                        : TMovimentoCaixa{"S", "D", "Outro débito", "RELATÓRIO DE RETIRADA DE CAIXA"};
}

// The server computes the cash flag as a column, and the filter on it runs here while the rows are
// read, so one statement serves supplies and withdrawals.
QList<TFormaPagamentoCaixa> TRegrasCaixaLancaMovimento::FormasPagamento(bool somente_dinheiro) const {
  TQuery q(db_);
  AbreSQL(q,
          QStringLiteral("select for_001, for_002, (sfi_codigo = 1) as dinheiro from formapgto"
                         " where sit_001=4 and emp_001=:EMP"),
          {SessaoAtual.iEmp});
  QList<TFormaPagamentoCaixa> r;
  for (; !q.Eof(); q.Next()) {
    const TFormaPagamentoCaixa f{q.Fields(0).AsInteger(), q.Fields(1).AsString(), q.Fields(2).AsBoolean()};
    if (!somente_dinheiro || f.dinheiro) r.append(f);
  }
  return r;
}

bool TRegrasCaixaLancaMovimento::InsereMovimento(int id_caixa, const TMovimentoCaixa& m, double valor,
                                                 int id_formapgto, const QString& observacao, int id_usuario) const {
  // The transaction has to start before the row is locked, because the lock lasts only as long as
  // the transaction. The false return below comes before any write.
  TransacaoBanco t(db_);
  // The register row stays locked until the commit: a closing on another station
  // waits for this item, and a second movement waits for this item's number.
  if (!TravaCaixaAberto(db_, SessaoAtual.iEmp, id_caixa)) return false;
  TQuery q(db_);
  // The number is taken inside the INSERT itself. The aggregate without a group by yields one row
  // even for a register with no items, so the first item gets 0 + 1 = 1; after items 1 to 4 the
  // next is 5.
  DefineSQL(q, QStringLiteral(
                   "insert into caixaitem (id_caixa, id_empresa, item, tipo_movimento, valor, id_formapgto, data, hora,"
                   " observacao, classificacao, id_usuario)"
                   " select :CAIXA, :EMP, coalesce(max(item), 0) + 1, :TIPO, :VALOR, :FORMA, localtimestamp(0),"
                   " localtime(0), :OBS, :CLASSE, :USU"
                   " from caixaitem where id_empresa=:EMP and id_caixa=:CAIXA"));
  q.ParamByName("CAIXA").Value = id_caixa;
  q.ParamByName("EMP").Value = SessaoAtual.iEmp;
  q.ParamByName("TIPO").Value = m.tipo_movimento;
  // Rounded here as well, so that what is stored does not depend on the caller having rounded it.
  q.ParamByName("VALOR").Value = ArredondaDinheiro(valor);
  // A combo with no selection arrives as id 0 and is stored as a NULL of integer type, not as a
  // payment form numbered 0.
  q.ParamByName("FORMA").Value = id_formapgto > 0 ? QVariant(id_formapgto) : QVariant(QMetaType(QMetaType::Int));
  q.ParamByName("OBS").Value = observacao;
  q.ParamByName("CLASSE").Value = m.classificacao;
  q.ParamByName("USU").Value = id_usuario;
  q.ExecSQL();
  t.Commit();
  return true;
}

// Builds the slip as one string of CRLF-ended lines, 42 columns wide like the rule of dashes. The
// title and the category are constants from Movimento and go in as they are; the user's name and
// the note go through SeguroMov.
QString TRegrasCaixaLancaMovimento::TextoRecibo(const TDadosReciboMovimento& d) {
  const QString r = QString(42, QLatin1Char('-'));
  QString t;
  t += QStringLiteral("</zera>") + kCRLFMov;
  t += QStringLiteral("<n>") + AlinhaTexto(d.movimento.titulo, QStringLiteral("C"), 42, QStringLiteral(" ")) +
       QStringLiteral("</n>") + kCRLFMov + r + kCRLFMov;
  t += QStringLiteral("USUARIO DO CAIXA: ") + SeguroMov(d.usuario) + QStringLiteral("  CAIXA N: ") +
       QString::number(d.id_caixa) + kCRLFMov;
  t += QStringLiteral("DATA ABERTURA:   ") + d.abertura.toString(QStringLiteral("dd/MM/yyyy HH:mm")) + kCRLFMov;
  t += QStringLiteral("DATA LANCAMENTO: ") + d.lancamento.toString(QStringLiteral("dd/MM/yyyy HH:mm")) + kCRLFMov;
  t += d.movimento.categoria + QStringLiteral(": R$ ") + FormatoBR().FormataNumero(d.valor, 2, false) + kCRLFMov + r +
       kCRLFMov;
  t += QStringLiteral("OBSERVAÇÃO") + kCRLFMov;
  t += SeguroMov(AlinhaTexto(d.observacao, QStringLiteral("E"), 44, QStringLiteral(" "))) + kCRLFMov;
  // The blank lines leave room to sign above the rule.
  t += kCRLFMov + kCRLFMov + kCRLFMov + r + kCRLFMov + QStringLiteral("ASSINATURA") + kCRLFMov +
       QStringLiteral("</corte_total>");
  return t;
}

// ---- window

TfrmCaixaLancaMovimento::TfrmCaixaLancaMovimento(TServicosMenu& servicos, QWidget* owner)
    : QDialog(owner, Qt::FramelessWindowHint), servicos_(servicos), regras_(servicos.Conexao) {
  // The constructor only builds and wires the widgets. Checks, labels and combo contents belong to
  // Prepara, which can still refuse the window.
  setObjectName(QStringLiteral("frmCaixaLancaMovimento"));
  auto* principal = new QVBoxLayout(this);
  lbTipoMovimentoCaixa = new QLabel(this);
  lbTipoMovimentoCaixa->setObjectName(QStringLiteral("lbTipoMovimentoCaixa"));
  lbUsuario = new QLabel(this);
  lbUsuario->setObjectName(QStringLiteral("lbUsuario"));
  lbData = new QLabel(this);
  lbData->setObjectName(QStringLiteral("lbData"));
  principal->addWidget(lbTipoMovimentoCaixa);
  principal->addWidget(lbUsuario);
  principal->addWidget(lbData);
  rgTipoMovimento = new QGroupBox(QStringLiteral("Tipo de movimento"), this);
  rgTipoMovimento->setObjectName(QStringLiteral("rgTipoMovimento"));
  auto* rg = new QHBoxLayout(rgTipoMovimento);
  rbSaida = new QRadioButton(QStringLiteral("SAÍDA"), rgTipoMovimento);
  rbEntrada = new QRadioButton(QStringLiteral("ENTRADA"), rgTipoMovimento);
  rg->addWidget(rbSaida);
  rg->addWidget(rbEntrada);
  // The direction is shown but cannot be changed here: Prepara loads categories and payment forms
  // that fit one direction only, and btConfirmaClick reads the direction back from these buttons.
  rgTipoMovimento->setEnabled(false);
  principal->addWidget(rgTipoMovimento);
  auto* form = new QFormLayout;
  principal->addLayout(form);
  edValor = new QDoubleSpinBox(this);
  edValor->setObjectName(QStringLiteral("edValor"));
  edValor->setDecimals(2);
  edValor->setRange(0, 99999999.99);
  edValor->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
  edValor->setButtonSymbols(QAbstractSpinBox::NoButtons);
  edObservacao = new QLineEdit(this);
  edObservacao->setObjectName(QStringLiteral("edObservacao"));
  cbFormapgto = new QComboBox(this);
  cbFormapgto->setObjectName(QStringLiteral("cbFormapgto"));
  cbCategoria = new QComboBox(this);
  cbCategoria->setObjectName(QStringLiteral("cbCategoria"));
  form->addRow(QStringLiteral("Valor"), edValor);
  form->addRow(QStringLiteral("Observações"), edObservacao);
  form->addRow(QStringLiteral("Forma de pagamento"), cbFormapgto);
  form->addRow(QStringLiteral("Categoria"), cbCategoria);
  auto* botoes = new QHBoxLayout;
  principal->addLayout(botoes);
  auto botao = [this, botoes](const char* nome, const char* texto) {
    auto* b = new QPushButton(QString::fromUtf8(texto), this);
    b->setObjectName(QString::fromLatin1(nome));
    // QDialog makes its buttons auto-default, so without this Enter in a field could click one of
    // them and confirm, cancel or open the drawer.
    b->setAutoDefault(false);
    botoes->addWidget(b);
    return b;
  };
  btAbrirGaveta = botao("btAbrirGaveta", "Abrir Gaveta");
  btCancela = botao("btCancela", "Cancelar");
  btConfirma = botao("btConfirma", "Confirma");
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancela, &QPushButton::clicked, this, Evento([this] { btCancelaClick(); }));
  connect(btAbrirGaveta, &QPushButton::clicked, this, Evento([this] { btAbrirGavetaClick(); }));
}

std::unique_ptr<TfrmCaixaLancaMovimento> TfrmCaixaLancaMovimento::Cria(TServicosMenu& servicos, QWidget* owner,
                                                                       const QString& tipomovimento) {
  // The constructor is private, which std::make_unique cannot reach, hence the plain new.
  std::unique_ptr<TfrmCaixaLancaMovimento> f(new TfrmCaixaLancaMovimento(servicos, owner));
  if (!f->Prepara(tipomovimento)) return nullptr;
  return f;
}

// Runs the checks first and fills the widgets after, so a refusal leaves nothing half prepared.
// The password check receives id_usuario_caixa, the id later stored with the item.
bool TfrmCaixaLancaMovimento::Prepara(const QString& tipomovimento) {
  if (!servicos_.ConfirmacaoSenha(QStringLiteral("b_acesso_mov_caixa"), id_usuario_caixa, this)) return false;
  if (SessaoAtual.iIDCaixa == 0) {
    MostraInformacao(QStringLiteral("Não existe caixa aberto para o usuário ") + SessaoAtual.sUsuario +
                     QStringLiteral("!"));
    return false;
  }
  const bool saida = tipomovimento == u"S";
  lbTipoMovimentoCaixa->setText(saida ? QStringLiteral("MOVIMENTO DE CAIXA - RETIRADA")
                                      : QStringLiteral("MOVIMENTO DE CAIXA - SUPRIMENTO"));
  (saida ? rbSaida : rbEntrada)->setChecked(true);
  // The combo position must stay equal to the categoria argument of Movimento, because
  // btConfirmaClick passes the index back to it.
  for (int i = 0; i < 2; ++i) cbCategoria->addItem(TRegrasCaixaLancaMovimento::Movimento(!saida, i).categoria);
  cbCategoria->setCurrentIndex(0);
  // A withdrawal offers cash forms only, so saida doubles as the filter. The form's id travels as
  // item data and is read again on confirmation.
  for (const TFormaPagamentoCaixa& f : regras_.FormasPagamento(saida)) cbFormapgto->addItem(f.nome, f.id);
  cbFormapgto->setCurrentIndex(cbFormapgto->count() > 0 ? 0 : -1);
  lbUsuario->setText(SessaoAtual.sUsuario);
  lbData->setText(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")));
  CarregaParametrosConfig();
  btAbrirGaveta->setVisible(LerConfigLogico(QStringLiteral("CKUTILIZAGAVETA"), false));
  edValor->setFocus();
  return true;
}

// A missing printer only brings a warning; the window still opens and movements can be entered.
void TfrmCaixaLancaMovimento::CarregaParametrosConfig() {
  sCamImpCaixa = LerConfigTexto(QStringLiteral("CAMIMPCAIXA"), {});
  // The receipt printer's profile serves the cash slips in ESC/POS mode.
  if (!ImpressoraLocalDefinida(QStringLiteral("CAIXA")))
    MostraAviso(QStringLiteral("O caminho da impressora do caixa não está definido!"));
}

void TfrmCaixaLancaMovimento::btConfirmaClick() {
  const double valor = ArredondaDinheiro(edValor->value());
  if (valor <= 0) {
    MostraInformacao(QStringLiteral("Valor inválido!"));
    edValor->setFocus();
    return;
  }
  // Asked again at the moment of writing, so the item and the slip carry the id held after this
  // second check.
  if (!servicos_.ConfirmacaoSenha(QStringLiteral("b_acesso_mov_caixa"), id_usuario_caixa, this)) return;
  const TMovimentoCaixa m = TRegrasCaixaLancaMovimento::Movimento(rbEntrada->isChecked(), cbCategoria->currentIndex());
  // False means the register was closed after this window opened. The dialog then stays open and
  // no slip is printed.
  if (!regras_.InsereMovimento(SessaoAtual.iIDCaixa, m, valor, cbFormapgto->currentData().toInt(),
                               edObservacao->text(), id_usuario_caixa)) {
    MostraInformacao(QStringLiteral("Não existe caixa aberto para o usuário ") + SessaoAtual.sUsuario +
                     QStringLiteral("!"));
    return;
  }
  TDadosReciboMovimento d;
  d.movimento = m;
  BuscaString(d.usuario, QStringLiteral("select usu_002 from usuarios where usu_001=:USU"), {}, false,
              {id_usuario_caixa});
  d.id_caixa = SessaoAtual.iIDCaixa;
  d.abertura = QDateTime(SessaoAtual.dCaixaDataAbertura.date(), SessaoAtual.dCaixaHoraAbertura.time());
  d.lancamento = QDateTime::currentDateTime();
  d.valor = valor;
  d.observacao = edObservacao->text();
  // Mode 1 prints the slip on the receipt printer; otherwise the report goes to
  // the preview, from which the operator prints it on the cash printer.
  if (LerConfigInteiro(QStringLiteral("CXMODOIMPCAIXA"), 0) == 1) {
    // When the printer cannot be set up the slip is skipped, yet the movement is already committed
    // and the success message still appears.
    if (servicos_.ConfiguraImpressoraPOS(QStringLiteral("CAIXA")))
      servicos_.VURuPosPrinter1->Imprimir(TRegrasCaixaLancaMovimento::TextoRecibo(d).toStdString(), false, true, true,
                                          1);
  } else {
    TRelatorio r = repCaixaMovSuprRetirada(d, cbFormapgto->currentText());
    r.Impressora = sCamImpCaixa;
    TfrmPreviewRelatorio preview(r, this);
    preview.setObjectName(QStringLiteral("frmPreviewRelatorio"));
    ExecutaModal(preview);
  }
  MostraInformacao(QStringLiteral("Movimento de caixa inserido com sucesso!"));
  Tag = 1;
  accept();
}

void TfrmCaixaLancaMovimento::btCancelaClick() {
  Tag = 0;
  reject();
}

void TfrmCaixaLancaMovimento::btAbrirGavetaClick() { servicos_.AbrirGaveta(false); }
