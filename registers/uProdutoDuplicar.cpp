/*
 * Lets the user copy a product under a new code while keeping cost, margin and sale price in step
 * as they are typed. The figures live unrounded in valores_ and the edits only show them at two
 * decimals, so a change takes the typed figure into valores_, runs a rule on it and rewrites just
 * the edits whose figure moved. The calculando_valores flag keeps those rewrites, which fire
 * textChanged too, from being taken for typing. Confirming checks the gathered values with
 * VerificaDuplicacao and hands them to DuplicaProduto with the id taken at opening.
 */
#include "uProdutoDuplicar.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uDetalheProduto.h"
#include "uFormatoBR.h"
#include "uMenu.h"

namespace {

// The edit accepts digits, dots and one decimal comma with up to casas decimals: with casas = 2,
// "1.234,56" can be typed but the last digit of "1,234" can't.
QLineEdit* DuplicarNumero(QWidget* pai, const QString& nome, int casas) {
  auto* ed = new QLineEdit(pai);
  ed->setObjectName(nome);
  ed->setAlignment(Qt::AlignRight);
  // No minus key: none of these values is ever negative.
  ed->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9.]*(,[0-9]{0,%1})?").arg(casas)), ed));
  return ed;
}

// Empty or unreadable text counts as 0, so a cleared field reaches the price rules as zero.
double DuplicarLe(const QLineEdit* ed) { return FormatoBR().LeNumero(ed->text()).value_or(0); }

}  // namespace

std::unique_ptr<TfrmProdutoDuplicar> TfrmProdutoDuplicar::Cria(QWidget* Sender, int id_material) {
  try {
    return std::make_unique<TfrmProdutoDuplicar>(Sender, id_material);
  } catch (const EAbort&) {
    return nullptr;
  }
}

TfrmProdutoDuplicar::TfrmProdutoDuplicar(QWidget* Sender, int id_material_)
    : TfrmModelo(Sender), id_material(id_material_) {
  setWindowTitle(QStringLiteral("Duplicar Produto"));
  // Opened before anything else: a refusal aborts the constructor here, and Cria turns it into
  // nullptr before a number is taken for the copy.
  frmProduto = TfrmDetalheProduto::Cria(this, id_material);
  if (!frmProduto) Abort();

  auto* f = new QFormLayout(pnPrincipal);
  edValorCusto = DuplicarNumero(pnPrincipal, QStringLiteral("edValorCusto"), 2);
  f->addRow(QStringLiteral("Valor de Custo"), edValorCusto);
  edLucro = DuplicarNumero(pnPrincipal, QStringLiteral("edLucro"), 2);
  f->addRow(QStringLiteral("Lucro (%)"), edLucro);
  edValorVenda = DuplicarNumero(pnPrincipal, QStringLiteral("edValorVenda"), 2);
  f->addRow(QStringLiteral("Valor de Venda"), edValorVenda);
  edCodigo = new QLineEdit(pnPrincipal);
  edCodigo->setObjectName(QStringLiteral("edCodigo"));
  edCodigo->setMaxLength(50);
  f->addRow(QStringLiteral("Código"), edCodigo);
  edDescricao = new QLineEdit(pnPrincipal);
  edDescricao->setObjectName(QStringLiteral("edDescricao"));
  edDescricao->setMaxLength(100);
  f->addRow(QStringLiteral("Descrição"), edDescricao);
  edQtdeEstoque = DuplicarNumero(pnPrincipal, QStringLiteral("edQtdeEstoque"), 3);
  f->addRow(QStringLiteral("Qtde. Estoque"), edQtdeEstoque);
  btCancelar = AdicionaBotao(QStringLiteral("btCancelar"), QStringLiteral("Cancelar"));
  btConfirma = AdicionaBotao(QStringLiteral("btConfirma"), QStringLiteral("Confirma"));
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
  // Only the value typed is read back: the others keep their unrounded figures.
  connect(edValorCusto, &QLineEdit::textChanged, this, Evento([this] {
            // While code is filling the edits nothing is read back, or the exact figure would be
            // replaced by its two-decimal text.
            if (!calculando_valores) valores_.custo = DuplicarLe(edValorCusto);
            edValorCustoChange();
          }));
  connect(edLucro, &QLineEdit::textChanged, this, Evento([this] {
            if (!calculando_valores) valores_.margem = DuplicarLe(edLucro);
            edValorCustoChange();
          }));
  connect(edValorVenda, &QLineEdit::textChanged, this, Evento([this] { edValorVendaChange(); }));

  // The copy's number is taken now, so that the code proposed is the id it gets.
  novoId_ = ProximoCodigo(QStringLiteral("materiais"), QStringLiteral("mat_001"), SessaoAtual.iEmp,
                          QStringLiteral("emp_001"));
  TQueryCadastro& origem = *frmProduto->qrCadastro;
  // Held during the whole first fill: the setText of each price fires textChanged, which would
  // otherwise run the rules on a half-filled window.
  calculando_valores = true;
  edCodigo->setText(QString::number(novoId_));
  edDescricao->setText(TField(origem.Value(QStringLiteral("mat_003"))).AsString());
  valores_ = {TField(origem.Value(QStringLiteral("mat_012"))).AsFloat(),
              TField(origem.Value(QStringLiteral("mat_018"))).AsFloat(),
              TField(origem.Value(QStringLiteral("mat_008"))).AsFloat()};
  MostraValores();
  calculando_valores = false;
}

// Defined here because the header only declares TfrmDetalheProduto, and the unique_ptr needs the
// complete type to delete it.
TfrmProdutoDuplicar::~TfrmProdutoDuplicar() = default;

void TfrmProdutoDuplicar::MostraValores() {
  const TFormatoBR& fmt = FormatoBR();
  edValorCusto->setText(fmt.FormataNumero(valores_.custo, 2, false));
  edLucro->setText(fmt.FormataNumero(valores_.margem, 2, false));
  edValorVenda->setText(fmt.FormataNumero(valores_.venda, 2, false));
}

void TfrmProdutoDuplicar::edValorCustoChange() {
  if (calculando_valores) return;
  calculando_valores = true;
  // Kept to compare with the result: an edit whose figure the rule left alone keeps its text and
  // cursor while the user types.
  const TValoresDuplicacao antes = valores_;
  DuplicacaoCustoOuMargem(valores_);
  const TFormatoBR& fmt = FormatoBR();
  if (valores_.margem != antes.margem) edLucro->setText(fmt.FormataNumero(valores_.margem, 2, false));
  if (valores_.venda != antes.venda) edValorVenda->setText(fmt.FormataNumero(valores_.venda, 2, false));
  calculando_valores = false;
}

// A typed sale price works back to the margin: DuplicacaoVenda gets the new price in valores_, and
// edLucro is the one edit refreshed.
void TfrmProdutoDuplicar::edValorVendaChange() {
  if (calculando_valores) return;
  calculando_valores = true;
  valores_.venda = DuplicarLe(edValorVenda);
  const double antes = valores_.margem;
  DuplicacaoVenda(valores_);
  if (valores_.margem != antes) edLucro->setText(FormatoBR().FormataNumero(valores_.margem, 2, false));
  calculando_valores = false;
}

void TfrmProdutoDuplicar::btConfirmaClick() {
  TDuplicacao d;
  d.codigo = edCodigo->text();
  d.descricao = edDescricao->text();
  d.valores = valores_;
  d.estoque = DuplicarLe(edQtdeEstoque);
  if (const auto recusa = VerificaDuplicacao(ConexaoPrincipal(), SessaoAtual.iEmp, d)) {
    MostraInformacao(recusa->mensagem);
    switch (recusa->campo) {
      case CampoDuplicacao::Codigo: edCodigo->setFocus(); break;
      case CampoDuplicacao::Descricao: edDescricao->setFocus(); break;
      case CampoDuplicacao::Venda: edValorVenda->setFocus(); break;
    }
    // Leaves before anything is written, with the window still open and the focus on the refused
    // field.
    Abort();
  }
  // Set before accept(), so the caller can read the new id as soon as the dialog closes.
  id_copia = DuplicaProduto(ConexaoPrincipal(), SessaoAtual.iEmp, SessaoAtual.iUsuario, id_material, novoId_, d);
  accept();
}

// Enter moves on to the next field; passed to QDialog it would click the default button.
void TfrmProdutoDuplicar::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  TfrmModelo::keyPressEvent(e);
}
