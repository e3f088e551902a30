/*
 * Records one stock entry or exit at a time, for a product or an ingredient, from a window that
 * looks up item, supplier and sector by code. Leaving a code field resolves its text into
 * id_produto, id_fornecedor or id_setor, and confirming uses these ids, not the text. The pickers
 * put the chosen code in the field and run the same leave handler. Confirming collects everything
 * in a TDadosMovimento, which VerificaMovimento must accept before GravaMovimento passes it on to
 * MovimentaEstoque. The price rules work on plain values, apart from the widgets.
 */
#include "uMovimentoEstoque.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uBuscaRegistro.h"
#include "uFormatoBR.h"
#include "uFuncoesEstoque.h"
#include "uMenu.h"
#include "uMenuServicos.h"

// ---- rules

std::optional<TItemMovimento> BuscaItemMovimento(QSqlDatabase conexao, int empresa, const QString& tipo,
                                                 const QString& codigo) {
  // Both queries return seven columns in the same order, since the fields are read by position
  // below. Only "C" means an ingredient of composicao; another tipo is searched among the
  // products.
  TQuery q(std::move(conexao));
  if (tipo == QLatin1String("C")) {
    bool ok = false;
    const int id = codigo.trimmed().toInt(&ok);
    // id_composicao is a number, so a code that is not one counts as not found without a query.
    if (!ok) return std::nullopt;
    // An ingredient has no sale price or margin of its own: with a cost of 5 it comes back as sale
    // 5, cost 5, margin 0.
    q.SetSQL(QStringLiteral("select id_composicao, descricao, id_setor, valor_custo as venda, valor_custo as custo, "
                            "0 as margem, false as combo from composicao where id_empresa = :emp and "
                            "id_composicao = :codigo"));
    q.ParamByName(QStringLiteral("codigo")).Value = id;
  } else {
    // Combos are left out by the condition, so a combo's code is answered as not found.
    q.SetSQL(QStringLiteral("select mat_001, mat_003, id_setor, mat_008, mat_012, mat_018, utiliza_combo "
                            "from materiais where emp_001 = :emp and utiliza_combo = false and mat_004 = :codigo"));
    q.ParamByName(QStringLiteral("codigo")).Value = codigo.trimmed();
  }
  q.ParamByName(QStringLiteral("emp")).Value = empresa;
  q.Open();
  if (q.Eof()) return std::nullopt;
  TItemMovimento i;
  i.id = q.Fields(0).AsInteger();
  i.descricao = q.Fields(1).AsString();
  i.setor = q.Fields(2).AsInteger();
  i.venda = q.Fields(3).AsFloat();
  i.custo = q.Fields(4).AsFloat();
  i.margem = q.Fields(5).AsFloat();
  i.combo = q.Fields(6).AsBoolean();
  return i;
}

// Keeps cost, sale and margin in step after one of them changes; the margin is a percentage on the
// cost. With cost 10, a sale of 15 gives margin 50, and a margin of 30 gives sale 13.
void RecalculaPrecosMovimento(TPrecosMovimento& p, CampoPrecoMovimento alterado) {
  switch (alterado) {
    case CampoPrecoMovimento::Custo:
      // A zero cost, as when the field has just been emptied, changes nothing; the margin formula
      // below would divide by it.
      if (p.custo == 0) return;
      // A margin already set is kept and the sale follows the cost. With no margin, the sale is
      // kept and the margin is worked out: cost 10 and sale 12 give 20.
      if (p.margem != 0)
        p.venda = p.custo + p.custo * p.margem * 0.01;
      else
        p.margem = (p.venda - p.custo) / p.custo * 100;
      return;
    case CampoPrecoMovimento::Venda:
      // Without a cost there is no percentage to work out, so the old margin stays.
      if (p.custo != 0) p.margem = (p.venda - p.custo) / p.custo * 100;
      return;
    case CampoPrecoMovimento::Margem:
      // A negative margin sells below cost: cost 8 with margin -25 gives 6. A zero cost gives a
      // zero sale.
      p.venda = p.custo + p.custo * p.margem * 0.01;
      return;
  }
}

// Reports the first failure only, in the order item, quantity, sector, together with the field
// that the window should focus. The supplier is not checked, as a movement may go without one.
std::optional<TRecusaMovimento> VerificaMovimento(const TDadosMovimento& d) {
  if (d.idItem == 0) return TRecusaMovimento{QStringLiteral("Não foi informado o produto!"), CampoMovimento::Item};
  // Written as a negation so that NaN, which fails every comparison, is refused along with zero
  // and negative quantities.
  if (!(d.quantidade > 0)) return TRecusaMovimento{QStringLiteral("Quantidade inválida!"), CampoMovimento::Quantidade};
  if (d.idSetor <= 0)
    return TRecusaMovimento{QStringLiteral("Não foi informado o setor que receberá o movimento!"), CampoMovimento::Setor};
  return std::nullopt;
}

// Does no checking of its own, so VerificaMovimento has to accept the data first. The chosen date
// is passed on with the time 00:00.
void GravaMovimento(const TDadosMovimento& d) {
  MovimentaEstoque(d.idItem, d.saida ? QStringLiteral("S") : QStringLiteral("E"), d.observacao, d.quantidade,
                   SessaoAtual.iUsuario, 0, 0, d.tipoItem, d.movimentaComposicao, d.idFornecedor, d.custo, d.venda,
                   QDateTime(d.data, QTime(0, 0)), true, d.combo, d.idSetor, 0);
}

namespace {

// Hooks shared by all windows of this type, null until the Define functions below set them.
// abreNFeEntrada has to be set before a window is built, since the constructor decides then
// whether its button is enabled; criaBuscaFornecedores is read at each click.
TAbreNFeEntrada abreNFeEntrada = nullptr;
TCriaBuscaFornecedores criaBuscaFornecedores = nullptr;

// Puts the field, its button and its description on one form row. The layout makes the new widget
// their parent, and the label's stretch gives it the width left over.
QWidget* LinhaCodigoMov(QWidget* pai, QLineEdit* ed, QPushButton* bt, QLabel* desc) {
  auto* w = new QWidget(pai);
  auto* l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  ed->setMaximumWidth(100);
  l->addWidget(ed);
  l->addWidget(bt);
  l->addWidget(desc, 1);
  return w;
}

// The validator lets the user type digits, dots and at most two decimals after a comma: "1.234,56"
// fits, "1,234" does not. Every part is optional, so the field can be emptied. It restrains
// typing, not setText, and is freed with the field.
QLineEdit* EditoValorMov(QWidget* pai, const QString& nome, bool semMenos) {
  auto* ed = new QLineEdit(pai);
  ed->setObjectName(nome);
  ed->setAlignment(Qt::AlignRight);
  ed->setValidator(new QRegularExpressionValidator(
      QRegularExpression(semMenos ? QStringLiteral("[0-9.]*(,[0-9]{0,2})?") : QStringLiteral("-?[0-9.]*(,[0-9]{0,2})?")),
      ed));
  return ed;
}

}  // namespace

void DefineJanelaNFeEntrada(TAbreNFeEntrada abre) { abreNFeEntrada = abre; }
void DefineBuscaFornecedores(TCriaBuscaFornecedores cria) { criaBuscaFornecedores = cria; }

// ---- window

std::unique_ptr<TfrmMovimentoEstoque> TfrmMovimentoEstoque::Cria(QWidget* owner, const QString& tipo, int id_item) {
  // The constructor aborts when the right is denied or the given item does not exist. That abort
  // becomes a null pointer here, so the caller must test the result; other exceptions pass
  // through.
  try {
    return std::make_unique<TfrmMovimentoEstoque>(owner, tipo, id_item);
  } catch (const EAbort&) {
    return nullptr;
  }
}

TfrmMovimentoEstoque::TfrmMovimentoEstoque(QWidget* owner, const QString& tipo, int id_item) : TfrmModelo(owner) {
  // The right is checked before any widget is created, so a refused user never gets a half-built
  // window.
  bool acesso = false;
  BuscaBoolean(acesso, QStringLiteral("select b_alteracao_estoque from usuarios where usu_001 = :usu"), {}, false,
               {SessaoAtual.iUsuario});
  if (frmMenu)
    frmMenu->VerificaPermissaoAcesso(acesso);
  else
    TServicosMenu(ConexaoPrincipal()).VerificaPermissaoAcesso(acesso);

  setWindowTitle(QStringLiteral("Movimento de Estoque"));
  setObjectName(QStringLiteral("frmMovimentoEstoque"));
  // Later comparisons with "C" and "M" are case-sensitive; a lower-case "c" would otherwise be
  // searched among the products.
  tipo_item_mov = tipo.toUpper();
  auto* f = new QFormLayout(pnPrincipal);
  edFornecedor = new QLineEdit(pnPrincipal);
  edFornecedor->setObjectName(QStringLiteral("edFornecedor"));
  btFornecedor = new QPushButton(QStringLiteral("..."), pnPrincipal);
  btFornecedor->setObjectName(QStringLiteral("btFornecedor"));
  lbFornecedor = new QLabel(pnPrincipal);
  lbFornecedor->setObjectName(QStringLiteral("lbFornecedor"));
  f->addRow(QStringLiteral("Fornecedor"), LinhaCodigoMov(pnPrincipal, edFornecedor, btFornecedor, lbFornecedor));
  edCodProduto = new QLineEdit(pnPrincipal);
  edCodProduto->setObjectName(QStringLiteral("edCodProduto"));
  acPesquisarItem = new QAction(QStringLiteral("Inserir item [F2]"), this);
  acPesquisarItem->setObjectName(QStringLiteral("acPesquisarItem"));
  acPesquisarItem->setShortcut(Qt::Key_F2);
  acPesquisarItem->setShortcutContext(Qt::WindowShortcut);
  addAction(acPesquisarItem);
  btProduto = new QPushButton(QStringLiteral("Inserir item [F2]"), pnPrincipal);
  btProduto->setObjectName(QStringLiteral("btProduto"));
  lbProduto = new QLabel(pnPrincipal);
  lbProduto->setObjectName(QStringLiteral("lbProduto"));
  f->addRow(QStringLiteral("Item"), LinhaCodigoMov(pnPrincipal, edCodProduto, btProduto, lbProduto));
  edSetor = new QLineEdit(pnPrincipal);
  edSetor->setObjectName(QStringLiteral("edSetor"));
  btSetor = new QPushButton(QStringLiteral("..."), pnPrincipal);
  btSetor->setObjectName(QStringLiteral("btSetor"));
  lbSetor = new QLabel(pnPrincipal);
  lbSetor->setObjectName(QStringLiteral("lbSetor"));
  f->addRow(QStringLiteral("Setor"), LinhaCodigoMov(pnPrincipal, edSetor, btSetor, lbSetor));
  dtpData = new QDateEdit(pnPrincipal);
  dtpData->setObjectName(QStringLiteral("dtpData"));
  dtpData->setCalendarPopup(true);
  dtpData->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
  f->addRow(QStringLiteral("Data"), dtpData);
  edQuantidade = new QDoubleSpinBox(pnPrincipal);
  edQuantidade->setObjectName(QStringLiteral("edQuantidade"));
  // The decimals go before the range because QDoubleSpinBox rounds its limits to them: at the
  // default of two, 99999999.999 would become 100000000.
  edQuantidade->setDecimals(3);
  edQuantidade->setRange(0, 99999999.999);
  edQuantidade->setValue(1);
  f->addRow(QStringLiteral("Quantidade"), edQuantidade);
  auto* gbTipo = new QGroupBox(QStringLiteral("Tipo de Movimento"), pnPrincipal);
  gbTipo->setObjectName(QStringLiteral("gbTipoMovimento"));
  auto* lt = new QHBoxLayout(gbTipo);
  rbSaida = new QRadioButton(QStringLiteral("SAÍDA"), gbTipo);
  rbSaida->setObjectName(QStringLiteral("rbSaida"));
  rbEntrada = new QRadioButton(QStringLiteral("ENTRADA"), gbTipo);
  rbEntrada->setObjectName(QStringLiteral("rbEntrada"));
  rbEntrada->setChecked(true);
  lt->addWidget(rbSaida);
  lt->addWidget(rbEntrada);
  f->addRow(gbTipo);
  edValorCusto = EditoValorMov(pnPrincipal, QStringLiteral("edValorCusto"), true);
  f->addRow(QStringLiteral("Preço de custo"), edValorCusto);
  edValorVenda = EditoValorMov(pnPrincipal, QStringLiteral("edValorVenda"), true);
  f->addRow(QStringLiteral("Preco de venda"), edValorVenda);
  edMargem = EditoValorMov(pnPrincipal, QStringLiteral("edMargem"), false);
  f->addRow(QStringLiteral("Cálculo venda %"), edMargem);
  edObservacao = new QLineEdit(pnPrincipal);
  edObservacao->setObjectName(QStringLiteral("edObservacao"));
  f->addRow(QStringLiteral("Observações"), edObservacao);
  ckAtualizaItensComposicao = new QCheckBox(
      QStringLiteral("Atualizar também estoque dos ingredientes (itens de composição)"), pnPrincipal);
  ckAtualizaItensComposicao->setObjectName(QStringLiteral("ckAtualizaItensComposicao"));
  f->addRow(ckAtualizaItensComposicao);

  btCancela = AdicionaBotao(QStringLiteral("btCancela"), QStringLiteral("Cancelar"));
  btConfirma = AdicionaBotao(QStringLiteral("btConfirma"), QStringLiteral("Confirma"));
  btnentradanota = AdicionaBotao(QStringLiteral("btnentradanota"), QStringLiteral("NFE Entrada  varios itens"));
  btnentradanota->setEnabled(abreNFeEntrada != nullptr);

  // editingFinished comes when the user presses Enter or leaves the field, not on setText or
  // clear(). Code that fills or empties these fields therefore has to call the Exit handler
  // itself.
  connect(edFornecedor, &QLineEdit::editingFinished, this, Evento([this] { edFornecedorExit(); }));
  connect(edCodProduto, &QLineEdit::editingFinished, this, Evento([this] { edCodProdutoExit(); }));
  connect(edSetor, &QLineEdit::editingFinished, this, Evento([this] { edSetorExit(); }));
  connect(acPesquisarItem, &QAction::triggered, this, Evento([this] { acPesquisarItemExecute(); }));
  // Button and F2 go through the same action, so there is one path to the item picker.
  connect(btProduto, &QPushButton::clicked, acPesquisarItem, &QAction::trigger);
  connect(btFornecedor, &QPushButton::clicked, this, Evento([this] { btFornecedorClick(); }));
  connect(btSetor, &QPushButton::clicked, this, Evento([this] { btSetorClick(); }));
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancela, &QPushButton::clicked, this, Evento([this] { btCancelaClick(); }));
  connect(btnentradanota, &QPushButton::clicked, this, Evento([this] { btnentradanotaClick(); }));
  // textEdited reports the user's typing only, so prices written by the program do not start a
  // recalculation.
  connect(edValorCusto, &QLineEdit::textEdited, this, Evento([this] { PrecoAlterado(CampoPrecoMovimento::Custo); }));
  connect(edValorVenda, &QLineEdit::textEdited, this, Evento([this] { PrecoAlterado(CampoPrecoMovimento::Venda); }));
  connect(edMargem, &QLineEdit::textEdited, this, Evento([this] { PrecoAlterado(CampoPrecoMovimento::Margem); }));

  // An item given by the caller is fixed for the life of the window. Its id is turned into the
  // code that a user would type and loaded through edCodProdutoExit, which needs all the widgets
  // above to exist.
  if (id_item > 0) {
    movimento_unico = true;
    QString codigo;
    const bool achou =
        tipo_item_mov == QLatin1String("C")
            ? BuscaString(codigo, QStringLiteral("select id_composicao from composicao where id_composicao = :id and "
                                                 "id_empresa = :emp"),
                          {}, false, {id_item, SessaoAtual.iEmp})
            : BuscaString(codigo, QStringLiteral("select mat_004 from materiais where mat_001 = :id and emp_001 = :emp"),
                          {}, false, {id_item, SessaoAtual.iEmp});
    if (!achou) {
      MostraInformacao(QStringLiteral("Item não encontrado!"));
      // Leaves the constructor, so Cria returns null instead of a window without an item.
      Abort();
    }
    edCodProduto->setText(codigo);
    edCodProdutoExit();
    // Disabling the field also blocks the picker, which tests isEnabled() before it opens.
    edCodProduto->setEnabled(false);
  }
  // The option to update ingredients too applies to products only, so it is hidden for an
  // ingredient.
  ckAtualizaItensComposicao->setVisible(tipo_item_mov == QLatin1String("M"));
  dtpData->setDate(QDate::currentDate());
}

// Empty or unreadable text counts as 0, so a price field never blocks a calculation or the
// confirmation.
TPrecosMovimento TfrmMovimentoEstoque::Precos() const {
  return {FormatoBR().LeNumero(edValorCusto->text()).value_or(0), FormatoBR().LeNumero(edValorVenda->text()).value_or(0),
          FormatoBR().LeNumero(edMargem->text()).value_or(0)};
}

// Writes all three prices at once; an empty TPrecosMovimento resets them. calculando_valores is
// raised meanwhile, which makes PrecoAlterado return at once.
void TfrmMovimentoEstoque::MostraPrecos(const TPrecosMovimento& p) {
  calculando_valores = true;
  edValorCusto->setText(FormatoBR().FormataNumero(p.custo, 2));
  edValorVenda->setText(FormatoBR().FormataNumero(p.venda, 2));
  edMargem->setText(FormatoBR().FormataNumero(p.margem, 2));
  calculando_valores = false;
}

void TfrmMovimentoEstoque::PrecoAlterado(CampoPrecoMovimento campo) {
  // Until an item is loaded, typed prices stay independent of each other.
  if (id_produto == 0 || calculando_valores) return;
  // Runs at each keystroke on the values shown. Typing the cost "12,5" with margin 20 sets the
  // sale to 1,20, then 14,40 and finally 15,00.
  TPrecosMovimento p = Precos();
  RecalculaPrecosMovimento(p, campo);
  // Only the fields the change computed are rewritten; the one being typed stays.
  calculando_valores = true;
  // A new cost rewrites sale and margin, a new sale only the margin, and a new margin only the
  // sale. Rewriting the field being typed in would reformat it and move the cursor.
  if (campo != CampoPrecoMovimento::Venda) edValorVenda->setText(FormatoBR().FormataNumero(p.venda, 2));
  if (campo != CampoPrecoMovimento::Margem) edMargem->setText(FormatoBR().FormataNumero(p.margem, 2));
  calculando_valores = false;
}

void TfrmMovimentoEstoque::edCodProdutoExit() {
  // A blank code drops the item without a message but leaves the prices as they are;
  // btConfirmaClick relies on clearing those itself.
  if (edCodProduto->text().trimmed().isEmpty()) {
    lbProduto->clear();
    id_produto = 0;
    return;
  }
  const auto item = BuscaItemMovimento(ConexaoPrincipal(), SessaoAtual.iEmp, tipo_item_mov, edCodProduto->text());
  if (!item) {
    // An unknown code also wipes the previous item's prices, so they cannot be taken for those of
    // the next one.
    MostraPrecos({});
    utiliza_combo = false;
    MostraInformacao(QStringLiteral("Produto não encontrado!"));
    edCodProduto->setFocus();
    lbProduto->clear();
    id_produto = 0;
    return;
  }
  id_produto = item->id;
  lbProduto->setText(item->descricao);
  MostraPrecos({item->custo, item->venda, item->margem});
  // The item brings its own sector as the default. The user may change it afterwards, but loading
  // another item overwrites that choice.
  edSetor->setText(QString::number(item->setor));
  utiliza_combo = item->combo;
  edSetorExit();
}

void TfrmMovimentoEstoque::edFornecedorExit() {
  const QString texto = edFornecedor->text().trimmed();
  // A blank supplier is valid and is recorded as id 0.
  if (texto.isEmpty()) {
    lbFornecedor->clear();
    edFornecedor->clear();
    id_fornecedor = 0;
    return;
  }
  bool ok = false;
  const int id = texto.toInt(&ok);
  // Letters, as in "12a", and numbers too large for an int both end here.
  if (!ok) {
    id_fornecedor = 0;
    MostraInformacao(QStringLiteral("Codigo de fornecedor inválido!"));
    edFornecedor->clear();
    lbFornecedor->clear();
    return;
  }
  QString nome;
  // Only a supplier of the current company with id_situacao 4 is accepted. id_fornecedor is set
  // after this succeeds, so it never holds an id that was not found.
  if (!BuscaString(nome,
                   QStringLiteral("select nome_fantasia from fornecedor where id_situacao = 4 and id_empresa = :emp "
                                  "and id_fornecedor = :id"),
                   {}, false, {SessaoAtual.iEmp, id})) {
    id_fornecedor = 0;
    MostraInformacao(QStringLiteral("Fornecedor não encontrado!"));
    edFornecedor->setFocus();
    edFornecedor->clear();
    lbFornecedor->clear();
    return;
  }
  id_fornecedor = id;
  lbFornecedor->setText(nome);
}

void TfrmMovimentoEstoque::edSetorExit() {
  const QString texto = edSetor->text().trimmed();
  // The old sector is forgotten before anything is checked. Every early exit below thus leaves
  // id_setor at 0, which VerificaMovimento refuses.
  lbSetor->clear();
  id_setor = 0;
  if (texto.isEmpty()) return;
  bool ok = false;
  const int id = texto.toInt(&ok);
  if (!ok) {
    MostraInformacao(QStringLiteral("Código inválido!"));
    // Unlike the unknown sector below, which just returns, this also stops the handler that called
    // edSetorExit.
    Abort();
  }
  QString descricao;
  if (!BuscaString(descricao,
                   QStringLiteral("select descricao from setor_estoque where id_setor = :id and id_empresa = :emp"), {},
                   false, {id, SessaoAtual.iEmp})) {
    MostraInformacao(QStringLiteral("Setor não encontrado!"));
    return;
  }
  id_setor = id;
  lbSetor->setText(descricao);
}

void TfrmMovimentoEstoque::acPesquisarItemExecute() {
  // With a fixed item, F2 must not replace it; the action stays active even though the code field
  // is disabled.
  if (!edCodProduto->isEnabled()) return;
  // The two pickers return different keys: id_composicao for an ingredient, mat_004 for a product.
  // These are the codes that BuscaItemMovimento expects for each type.
  const bool ingrediente = tipo_item_mov == QLatin1String("C");
  std::unique_ptr<TfrmBuscaRegistro> busca;
  if (ingrediente)
    busca = std::make_unique<TfrmBuscaRegistro>(
        this,
        QStringLiteral("select c.id_composicao, c.descricao, u.uni_003, c.valor_custo, c.estoque_minimo from composicao c "
                       "left join unidades u on u.emp_001 = c.id_empresa and u.uni_001 = c.id_unidade"),
        QList<int>{0, 1, 2, 3, 4},
        QStringList{QStringLiteral("Código"), QStringLiteral("Item"), QStringLiteral("Unidade"),
                    QStringLiteral("Valor Custo"), QStringLiteral("Estoque Min.")},
        0, 1, QStringLiteral(" c.id_situacao = 4 and c.id_empresa = %1").arg(SessaoAtual.iEmp), 0, 0, false, QString());
  else
    busca = std::make_unique<TfrmBuscaRegistro>(
        this,
        QStringLiteral("select m.mat_001, m.mat_004, m.mat_003, c.cat_002, s.quantidade, u.uni_002, m.mat_008 "
                       "from materiais m left join unidades u on u.emp_001 = m.emp_001 and u.uni_001 = m.uni_001 "
                       "left join categoria c on c.emp_001 = m.emp_001 and c.cat_001 = m.cat_001 "
                       "left join setor_estoque_material s on s.id_material = m.mat_001 and s.id_empresa = m.emp_001 "
                       "and s.id_setor = m.id_setor"),
        QList<int>{1, 2, 3, 4, 5, 6},
        QStringList{QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Categoria"),
                    QStringLiteral("Qtd. Estoque"), QStringLiteral("Unidade"), QStringLiteral("Preço")},
        1, 0,
        QStringLiteral(" m.sit_001 = 4 and m.utiliza_combo = false and m.emp_001 = %1").arg(SessaoAtual.iEmp), 800, 500,
        false, QString());
  ExecutaModal(*busca);
  if (busca->Tag != 1) return;
  edCodProduto->setText(busca->valor_retorno.toString());
  // Loads the picked item exactly as if its code had been typed, prices and default sector
  // included.
  edCodProdutoExit();
  if (!ingrediente) edQuantidade->setFocus();
}

void TfrmMovimentoEstoque::btFornecedorClick() {
  const QString sql = QStringLiteral(
      "select id_fornecedor, nome_fantasia, razao_social, id_situacao, "
      "cast(fn_situacoes(id_situacao) as varchar(40)) as status from fornecedor");
  const QList<int> campos{0, 1, 2, 4};
  const QStringList descricoes{QStringLiteral("Código"), QStringLiteral("Nome Fantasia"),
                               QStringLiteral("Razão Social"), QStringLiteral("Status")};
  const QString where = QStringLiteral(" id_situacao = 4 and id_empresa = %1").arg(SessaoAtual.iEmp);
  // A registered factory may supply its own supplier search, given the same query, columns and
  // filter; otherwise the general search dialog is used.
  std::unique_ptr<TfrmBuscaRegistro> busca =
      criaBuscaFornecedores ? criaBuscaFornecedores(this, sql, campos, descricoes, 0, 1, where, 700, 550, false, {})
                            : std::make_unique<TfrmBuscaRegistro>(this, sql, campos, descricoes, 0, 1, where, 700,
                                                                  550, false, QString());
  busca->setObjectName(QStringLiteral("frmBuscafornecedores"));
  ExecutaModal(*busca);
  // Without a pick, the supplier already chosen is kept.
  if (busca->Tag != 1) return;
  edFornecedor->setText(busca->valor_retorno.toString());
  edFornecedorExit();
}

void TfrmMovimentoEstoque::btSetorClick() {
  TfrmBuscaRegistro busca(
      this,
      QStringLiteral("select id_setor, descricao, cast(fn_situacoes(id_situacao) as varchar(40)) as status "
                     "from setor_estoque"),
      {0, 1, 2}, {QStringLiteral("Código"), QStringLiteral("Setor"), QStringLiteral("Status")}, 0, 1,
      QStringLiteral(" id_situacao = 4 and id_empresa = %1").arg(SessaoAtual.iEmp), 0, 0, false, {});
  ExecutaModal(busca);
  if (busca.Tag != 1) return;
  edSetor->setText(busca.valor_retorno.toString());
  edSetorExit();
}

void TfrmMovimentoEstoque::btConfirmaClick() {
  TDadosMovimento d;
  d.idItem = id_produto;
  d.tipoItem = tipo_item_mov;
  d.saida = rbSaida->isChecked();
  d.observacao = edObservacao->text();
  d.quantidade = edQuantidade->value();
  d.movimentaComposicao = ckAtualizaItensComposicao->isChecked();
  d.idFornecedor = id_fornecedor;
  // The margin only helps to work out the prices in the window; it is not part of the recorded
  // movement.
  const TPrecosMovimento p = Precos();
  d.custo = p.custo;
  d.venda = p.venda;
  d.data = dtpData->date();
  d.combo = utiliza_combo;
  d.idSetor = id_setor;
  if (const auto recusa = VerificaMovimento(d)) {
    MostraInformacao(recusa->mensagem);
    QWidget* campo = recusa->campo == CampoMovimento::Item       ? static_cast<QWidget*>(edCodProduto)
                     : recusa->campo == CampoMovimento::Quantidade ? static_cast<QWidget*>(edQuantidade)
                                                                   : static_cast<QWidget*>(edSetor);
    // The code field is disabled when the item is fixed, and a disabled widget cannot take the
    // focus.
    if (campo->isEnabled()) campo->setFocus();
    return;
  }
  GravaMovimento(d);
  // Stays true once something was written, even if the user later closes the window with Cancelar,
  // which sets Tag to 0.
  movimentou = true;
  // With a fixed item, one movement finishes the job: the window closes with Tag 1. Otherwise it
  // stays open for the next item.
  if (movimento_unico) {
    Tag = 1;
    accept();
    return;
  }
  MostraInformacao(QStringLiteral("Movimento de estoque inserido com sucesso!"));
  edCodProduto->clear();
  edFornecedor->clear();
  edSetor->clear();
  // The prices need their own reset, as the blank-code path of edCodProdutoExit does not touch
  // them.
  MostraPrecos({});
  // clear() does not fire editingFinished, so the handlers are called by hand to reset the ids and
  // labels behind the emptied fields. Date, direction, observation and the ingredients option are
  // kept for the next movement.
  edCodProdutoExit();
  edFornecedorExit();
  edSetorExit();
  edCodProduto->setFocus();
  edQuantidade->setValue(1);
}

void TfrmMovimentoEstoque::btCancelaClick() {
  Tag = 0;
  reject();
}

void TfrmMovimentoEstoque::btnentradanotaClick() {
  if (abreNFeEntrada) abreNFeEntrada(this, SessaoAtual.iUsuario);
}

void TfrmMovimentoEstoque::keyPressEvent(QKeyEvent* e) {
  // Enter moves to the next field, as Tab does, and goes no further, so the base class never gets
  // to act on it. Other keys are passed on.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  TfrmModelo::keyPressEvent(e);
}
