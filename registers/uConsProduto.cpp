/*
 * Shows the products of the session's company in a grid, in one of two modes, and opens the
 * windows that work on them. The statement is kept as lines; a search rewrites the line at
 * i_where, and AbreConsulta then closes and reopens the query. The windows opened over the list
 * are followed by the same reload, except the text export. The grid reads through a proxy that
 * only colours rows, so a grid row number is also a query row number. Open lists are kept in a
 * file-local vector, from which ListaProdutosEmModoCombo answers.
 */
#include "uConsProduto.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <vector>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uConsultaSQL.h"
#include "uDetalheProduto.h"
#include "uEtiquetaProduto.h"
#include "uExpotarTxt.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uProdutoReajustePreco.h"

namespace {

// Result columns of the list statement.
enum ColunaConsProduto {
  // The order must match the select list of SQLConsultaProduto, because these values are used as
  // column numbers: mat_001 is 0, id_situacao is 8.
  kConsProdId,
  kConsProdEmpresa,
  kConsProdCodigo,
  kConsProdDescricao,
  kConsProdVenda,
  kConsProdCategoria,
  kConsProdUnidade,
  kConsProdQuantidade,
  kConsProdSituacao,
  kConsProdStatus,
};

// Null until DefineJanelaDuplicacaoProduto is called. The constructor reads it once to enable the
// button, so the call must come before a list is created.
TAbreDuplicacaoProduto consProdDuplicacao = nullptr;

// The lists open now, for the register's "is a new product a combo" question.
std::vector<QPointer<TfrmConsProduto>>& ConsProdAbertas() {
  // A QPointer becomes null when its window is destroyed, so an entry left behind can be
  // recognised and skipped.
  static std::vector<QPointer<TfrmConsProduto>> abertas;
  return abertas;
}

// Rows of inactive products on the red background of the main window's style.
class TLinhasConsProduto : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::BackgroundRole && sourceModel()) {
      const QModelIndex s = mapToSource(index);
      // The situation is read by row from the source model, so the whole row is coloured whichever
      // column is being painted, although this column is not shown itself.
      const QVariant situacao = sourceModel()->index(s.row(), kConsProdSituacao).data(Qt::EditRole);
      if (!situacao.isNull() && situacao.toInt() == 3) return QColor(255, 100, 100);
    }
    return QIdentityProxyModel::data(index, role);
  }
};

}  // namespace

// The left joins keep a product without category, unit or stock row in the list, with those
// columns null.
QStringList SQLConsultaProduto(int tela) {
  return {
      QStringLiteral("select m.mat_001, m.emp_001, m.mat_004, m.mat_003, m.mat_008, c.cat_002 as categoria,"
                     " cast(u.uni_003 || ' - ' || u.uni_002 as varchar(100)) as unidade,"
                     " s.quantidade, m.sit_001 as id_situacao,"
                     " cast(fn_situacoes(m.sit_001) as varchar(100)) as status"
                     " from materiais m"
                     " left join categoria c on c.cat_001 = m.cat_001 and c.emp_001 = m.emp_001"
                     " left join unidades u on u.uni_001 = m.uni_001 and u.emp_001 = m.emp_001"
                     " left join setor_estoque_material s on s.id_material = m.mat_001 and s.id_empresa = m.emp_001"
                     " where m.emp_001 = :emp"),
      tela == 1 ? QStringLiteral(" and m.utiliza_combo = true") : QStringLiteral(" and m.utiliza_combo = false"),
      QString(),
  };
}

QString CondicaoBuscaProduto(int campo, const QString& termo, bool parcial, QVariantMap& parametros) {
  static const char* const kCampos[] = {"m.mat_003", "m.mat_004", "c.cat_002"};
  // An index outside 0 to 2, such as the -1 of a combo box without a selection, falls back to the
  // description. Only these fixed column names enter the statement's text.
  const char* coluna = kCampos[campo >= 0 && campo < 3 ? campo : 0];
  // For the term "caf" the parameter is "caf%", or "%caf%" with a partial search. An empty term
  // gives a pattern that matches any text, so only rows whose column is null drop out.
  parametros.insert(QStringLiteral("busca"),
                    (parcial ? QStringLiteral("%") : QString()) + termo.trimmed() + QStringLiteral("%"));
  return QStringLiteral(" and upper(%1) like upper(:busca)").arg(QLatin1String(coluna));
}

bool ListaProdutosEmModoCombo() {
  auto& abertas = ConsProdAbertas();
  // Walked from the newest entry, so with several lists open the one created last decides; entries
  // whose window is gone are passed over.
  for (auto it = abertas.rbegin(); it != abertas.rend(); ++it)
    if (*it) return (*it)->tela == 1;
  return false;
}

void DefineJanelaDuplicacaoProduto(TAbreDuplicacaoProduto abre) { consProdDuplicacao = abre; }

TfrmConsProduto::TfrmConsProduto(QWidget* Sender, int tela_) : TfrmModeloConsulta(Sender), tela(tela_) {
  setWindowTitle(QStringLiteral("Consulta de produtos"));
  setObjectName(QStringLiteral("frmConsProduto"));
  resize(900, 550);
  // Registered at construction, so a register opened from this list already finds its mode.
  ConsProdAbertas().emplace_back(this);

  cbCampoFiltro->addItems({QStringLiteral("Descrição"), QStringLiteral("Código"), QStringLiteral("Categoria")});
  cbCampoFiltro->setCurrentIndex(0);
  ckTermoParcialBusca = new QCheckBox(QStringLiteral("Busca por termo parcial"), pnPrincipal);
  ckTermoParcialBusca->setObjectName(QStringLiteral("ckTermoParcialBusca"));
  // The first item of the panel's layout is expected to be the search bar, and the box goes before
  // the bar's last item. If that item is not a horizontal layout, the box is not placed in it.
  if (auto* barra = qobject_cast<QHBoxLayout*>(static_cast<QVBoxLayout*>(pnPrincipal->layout())->itemAt(0)->layout()))
    barra->insertWidget(barra->count() - 1, ckTermoParcialBusca);

  btDuplicar = AdicionaBotao(QStringLiteral("btDuplicar"), QStringLiteral("Duplicar"));
  btReajustePreco = AdicionaBotao(QStringLiteral("btReajustePreco"), QStringLiteral("Reajuste de Preço"));
  btEtiqueta = AdicionaBotao(QStringLiteral("btEtiqueta"), QStringLiteral("Etiqueta"));
  btExportarTxt = AdicionaBotao(QStringLiteral("btExportarTxt"), QStringLiteral("Exportar TXT"));
  btDuplicar->setEnabled(consProdDuplicacao != nullptr);

  linhas_ = new TLinhasConsProduto(this);
  // The grid's model is the proxy, so an index given to the grid must be made by linhas_, not by
  // qrConsulta.
  linhas_->setSourceModel(qrConsulta);
  cxGrid1->setModel(linhas_);

  connect(btPesquisar, &QPushButton::clicked, this, Evento([this] { btPesquisarClick(); }));
  connect(btNovo, &QPushButton::clicked, this, Evento([this] { btNovoClick(); }));
  connect(btAbrirRegistro, &QPushButton::clicked, this, Evento([this] { btAbrirRegistroClick(); }));
  connect(btDuplicar, &QPushButton::clicked, this, Evento([this] { btDuplicarClick(); }));
  connect(btReajustePreco, &QPushButton::clicked, this, Evento([this] { btReajustePrecoClick(); }));
  connect(btEtiqueta, &QPushButton::clicked, this, Evento([this] { btEtiquetaClick(); }));
  connect(btExportarTxt, &QPushButton::clicked, this, Evento([this] { btExportarTxtClick(); }));

  qrConsulta->SQL = SQLConsultaProduto(tela);
  qrConsulta->Params.insert(QStringLiteral("emp"), SessaoAtual.iEmp);
  // The last of the three lines, index 2, is the empty place that a search overwrites. A line
  // added to the statement after it would break the search.
  i_where = int(qrConsulta->SQL.size()) - 1;
}

TfrmConsProduto::~TfrmConsProduto() {
  auto& abertas = ConsProdAbertas();
  // The pointer to this window is not null yet at this point, because QPointer is cleared later,
  // in the QObject destructor; hence the comparison with this. Entries already null are dropped
  // too.
  std::erase_if(abertas, [this](const QPointer<TfrmConsProduto>& p) { return !p || p == this; });
}

void TfrmConsProduto::showEvent(QShowEvent* e) {
  TfrmModeloConsulta::showEvent(e);
  // A window can receive several show events in its life; the list is loaded only at the first.
  if (mostrado_) return;
  mostrado_ = true;
  ExecutaEvento([this] { FormShow(); });
}

void TfrmConsProduto::FormShow() {
  // A combo's stock is its items' stock, and a combo is not duplicated.
  btDuplicar->setVisible(tela == 0);
  AbreConsulta();
  cxGrid1->setColumnHidden(kConsProdQuantidade, tela != 0);
  edBusca->setFocus();
}

void TfrmConsProduto::AbreConsulta() {
  qrConsulta->Close();
  qrConsulta->Open();
  // Columns and captions are matched by position, so the quantity must be added to or left out of
  // both: seven of each in mode 0, six in mode 1.
  const QList<int> colunas = tela == 0 ? QList<int>{kConsProdCodigo, kConsProdDescricao, kConsProdCategoria,
                                                    kConsProdUnidade, kConsProdQuantidade, kConsProdVenda,
                                                    kConsProdStatus}
                                       : QList<int>{kConsProdCodigo, kConsProdDescricao, kConsProdCategoria,
                                                    kConsProdUnidade, kConsProdVenda, kConsProdStatus};
  QStringList captions = {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Categoria"),
                          QStringLiteral("Un. Medida")};
  if (tela == 0) captions << QStringLiteral("Quantidade");
  captions << QStringLiteral("Valor Venda") << QStringLiteral("Status");
  MostraColunasConsulta(*cxGrid1, *qrConsulta, colunas, captions);
  // The cursor needs a visible column, so it goes to the code and not to the hidden mat_001.
  if (qrConsulta->TemRegistros()) cxGrid1->setCurrentIndex(linhas_->index(0, kConsProdCodigo));
}

int TfrmConsProduto::ProdutoAtual() const {
  if (!qrConsulta->Active() || !qrConsulta->TemRegistros()) return 0;
  const QModelIndex atual = cxGrid1->currentIndex();
  // The proxy keeps the row numbers, so the grid's row can index the query directly. Without a
  // current cell the first row is taken.
  return qrConsulta->Valor(atual.isValid() ? atual.row() : 0, kConsProdId).toInt();
}

bool TfrmConsProduto::LocalizaProduto(int id_material) {
  // The query loads its rows in portions. The inner loop fetches until row i exists or nothing is
  // left, so a product beyond the loaded rows is still found, and the search ends only when all
  // rows are read.
  for (int i = 0;; ++i) {
    while (i >= qrConsulta->rowCount() && qrConsulta->canFetchMore()) qrConsulta->fetchMore();
    if (i >= qrConsulta->rowCount()) return false;
    if (qrConsulta->Valor(i, kConsProdId).toInt() == id_material) {
      cxGrid1->setCurrentIndex(linhas_->index(i, kConsProdCodigo));
      return true;
    }
  }
}

void TfrmConsProduto::btPesquisarClick() {
  qrConsulta->Params.remove(QStringLiteral("busca"));
  // The search line is replaced, never added to.
  qrConsulta->SQL[i_where] = CondicaoBuscaProduto(cbCampoFiltro->currentIndex(), edBusca->text(),
                                                  ckTermoParcialBusca->isChecked(), qrConsulta->Params);
  AbreConsulta();
}

void TfrmConsProduto::PreparaCadastro(TfrmDetalheProduto& frm, bool novo) const {
  if (tela == 1)
    frm.PreparaCombo(novo);
  else
    frm.OcultaPaginaCombo();
}

void TfrmConsProduto::btNovoClick() {
  int lembrado = 0;
  {
    auto frm = TfrmDetalheProduto::Cria(this, 0);
    if (!frm) return;
    PreparaCadastro(*frm, true);
    ExecutaModal(*frm);
    // The code is remembered only when the register was left on a row that is no longer being
    // edited. The enclosing block destroys the register before the list is reloaded.
    if (frm->qrCadastro->Active() && !frm->qrCadastro->IsEmpty() && !frm->Editando())
      lembrado = frm->qrCadastro->Value(QStringLiteral("mat_001")).toInt();
  }
  AbreConsulta();
  // A search still in force can leave the new product out; LocalizaProduto then returns false and
  // the cursor stays on the first row.
  if (lembrado > 0) LocalizaProduto(lembrado);
}

void TfrmConsProduto::btAbrirRegistroClick() {
  // ProdutoAtual gives 0 without rows; no register is opened then, but the list is still reloaded.
  if (const int id = ProdutoAtual()) {
    auto frm = TfrmDetalheProduto::Cria(this, id);
    if (!frm) return;
    PreparaCadastro(*frm, false);
    ExecutaModal(*frm);
  }
  AbreConsulta();
}

void TfrmConsProduto::btDuplicarClick() {
  if (!consProdDuplicacao || tela != 0) return;
  const int id = ProdutoAtual();
  if (!id) return;
  // The duplication opens the register, which asks for the product right itself.
  bool acesso = false;
  BuscaBoolean(acesso, QStringLiteral("select b_acesso_produtos from usuarios where usu_001 = :usu"), {}, false,
               {SessaoAtual.iUsuario});
  // No result is read from the check, so a refusal can stop the duplication only by an exception.
  // Without a main window a temporary service object does the check.
  if (frmMenu)
    frmMenu->VerificaPermissaoAcesso(acesso);
  else
    TServicosMenu(ConexaoPrincipal()).VerificaPermissaoAcesso(acesso);
  consProdDuplicacao(this, id);
  AbreConsulta();
}

void TfrmConsProduto::btReajustePrecoClick() {
  if (auto frm = TfrmProdutoReajustePreco::Cria(this)) ExecutaModal(*frm);
  AbreConsulta();
}

void TfrmConsProduto::btEtiquetaClick() {
  {
    TfrmEtiquetaProduto frm(this);
    ExecutaModal(frm);
  }
  AbreConsulta();
}

void TfrmConsProduto::btExportarTxtClick() {
  TfrmExpotarTxt frm(this);
  ExecutaModal(frm);
}

void TfrmConsProduto::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // Enter on the grid opens the current row, in the search box it moves the focus on and
    // searches, and elsewhere it works like Tab. The return below keeps the key from the base
    // class.
    if (IsGridFocused()) {
      btAbrirRegistro->click();
    } else if (focusWidget() == edBusca) {
      focusNextChild();
      btPesquisar->click();
    } else {
      focusNextChild();
    }
    return;
  }
  if (e->key() == Qt::Key_Escape) {
    reject();
    return;
  }
  TfrmModeloConsulta::keyPressEvent(e);
}
