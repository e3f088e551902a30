/*
 * Lets the user pick one row of a query, with a shared list dialog and three concrete pickers on
 * top of it. Each concrete constructor builds its SQL and hands it to AbreLista, which fills the
 * grid, or shows a message and aborts when there is nothing to pick, and then moves the cursor to
 * a sensible first row. Confirming calls the virtual Confirma, which copies the current row into
 * the picker's public fields, and only its true result sets Tag and closes the dialog. Rows are
 * read by column position, so each select list and the indexes used with Valor belong together.
 */
#include "uVendaSelecao.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uConsultaSQL.h"
#include "uMenu.h"

TfrmVendaSelecaoLista::TfrmVendaSelecaoLista(QWidget* sender, const QString& nome, const QString& caption)
    : QDialog(sender) {
  setObjectName(nome);
  setWindowTitle(caption);
  qrLista = new TConsultaSQL(this);
  qrLista->Conexao = ConexaoPrincipal();
  grLista = new QTableView(this);
  grLista->setObjectName(QStringLiteral("grLista"));
  grLista->setModel(qrLista);
  grLista->setSelectionBehavior(QAbstractItemView::SelectRows);
  grLista->setSelectionMode(QAbstractItemView::SingleSelection);
  grLista->setEditTriggers(QAbstractItemView::NoEditTriggers);
  btConfirmar = new QPushButton(QStringLiteral("Confirmar"), this);
  btConfirmar->setObjectName(QStringLiteral("btConfirmar"));
  btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  btConfirmar->setAutoDefault(false);
  btCancelar->setAutoDefault(false);
  auto* v = new QVBoxLayout(this);
  v->addWidget(grLista);
  auto* h = new QHBoxLayout;
  h->addStretch();
  h->addWidget(btConfirmar);
  h->addWidget(btCancelar);
  v->addLayout(h);
  connect(btConfirmar, &QPushButton::clicked, this, Evento([this] { btConfirmarClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
  // A double click bypasses the button, so its enabled state is checked here by hand.
  connect(grLista, &QTableView::doubleClicked, this, Evento([this] {
            if (btConfirmar->isEnabled()) btConfirmarClick();
          }));
}

// Meant to be called from a derived constructor. `colunas` holds the positions in the select list
// that become visible, with `captions` in the same order; the other columns stay readable through
// `qrLista`.
void TfrmVendaSelecaoLista::AbreLista(const QString& sql, const QVariantMap& params, const QList<int>& colunas,
                                      const QStringList& captions, const QString& vazio) {
  qrLista->SQL = QStringList{sql};
  qrLista->Params = params;
  qrLista->Open();
  MostraColunasConsulta(*grLista, *qrLista, colunas, captions, 0);
  if (!qrLista->TemRegistros()) {
    MostraInformacao(vazio);
    Tag = 0;
    // Leaves by exception, so the derived constructor does not finish and the caller never gets a
    // dialog to show.
    Abort();
  }
  PosicionaLinha(0);
}

int TfrmVendaSelecaoLista::Linhas() const { return qrLista->rowCount(); }

int TfrmVendaSelecaoLista::LinhaAtual() const {
  const QModelIndex i = grLista->currentIndex();
  // Without a current cell the first row counts as chosen; -1 is returned just for an empty list,
  // and each Confirma has to handle it.
  return i.isValid() ? i.row() : (Linhas() > 0 ? 0 : -1);
}

void TfrmVendaSelecaoLista::PosicionaLinha(int linha) {
  // A row outside the list is ignored and the cursor stays where it was.
  if (linha < 0 || linha >= Linhas()) return;
  // The cell is taken in the column that stands first on screen, whatever its position in the
  // query; selectRow then marks the whole row.
  grLista->setCurrentIndex(qrLista->index(linha, grLista->horizontalHeader()->logicalIndex(0)));
  grLista->selectRow(linha);
}

void TfrmVendaSelecaoLista::btConfirmarClick() {
  // Tag turns 1 only after Confirma has stored the choice, so a caller that sees Tag 1 can read
  // the picker's fields.
  if (!Confirma()) return;
  Tag = 1;
  accept();
}

void TfrmVendaSelecaoLista::btCancelarClick() {
  Tag = 0;
  reject();
}

void TfrmVendaSelecaoLista::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    btCancelar->click();
    return;
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // Enter confirms from the grid and elsewhere moves the focus on. Going through click()
    // respects a disabled button.
    if (grLista->hasFocus() && Linhas() > 0) btConfirmar->click();
    else focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}

// ---- size

TfrmVendaSelecaoTamanho::TfrmVendaSelecaoTamanho(QWidget* sender, int id_material)
    : TfrmVendaSelecaoLista(sender, QStringLiteral("frmVendaSelecaoTamanho"), QStringLiteral("Seleção de Tamanho")) {
  // The sizes are columns of one product row, so one select per size turns them into rows joined
  // by union all. For "GG" the pieces are ordem 3, tamanho_gg as the description and valor_tam_gg
  // as the price. Sizes priced at 0 are listed too. The inner join requires the company's row of
  // size names; without it the list is empty and the constructor aborts.
  QStringList partes;
  const struct {
    const char* codigo;
    const char* nome;
    const char* valor;
  } tamanhos[] = {{"P", "tamanho_p", "valor_tam_p"},
                  {"M", "tamanho_m", "valor_tam_m"},
                  {"G", "tamanho_g", "valor_tam_g"},
                  {"GG", "tamanho_gg", "valor_tam_gg"},
                  {"E", "tamanho_extra", "valor_tam_extra"}};
  int ordem = 0;
  for (const auto& t : tamanhos)
    partes << QStringLiteral(
                  "select %1 as ordem, cast('%2' as varchar(2)) as tamanho, dt.%3 as desc_tamanho, m.%4 as valor, "
                  "m.mat_003 as \"desc\", coalesce(m.tamanho_padrao, '') = '%2' as padrao from materiais m "
                  "join desc_tamanho_material dt on dt.id_empresa = m.emp_001 "
                  "where m.mat_001=:id_material and m.emp_001=:id_empresa")
                  .arg(ordem++)
                  .arg(QString::fromLatin1(t.codigo), QString::fromLatin1(t.nome), QString::fromLatin1(t.valor));
  AbreLista(partes.join(QStringLiteral(" union all ")) + QStringLiteral(" order by ordem"),
            {{QStringLiteral("id_material"), id_material}, {QStringLiteral("id_empresa"), SessaoAtual.iEmp}},
            {1, 2, 3}, {QStringLiteral("Tamanho"), QStringLiteral("Descrição"), QStringLiteral("Valor")},
            QStringLiteral("Produto não encontrado!"));
  // Column 5 marks the product's default size. If no row has it, the cursor stays on the first
  // row, where AbreLista put it.
  for (int i = 0; i < Linhas(); ++i)
    if (qrLista->Valor(i, 5).toBool()) PosicionaLinha(i);
}

void TfrmVendaSelecaoTamanho::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Focus in the grid lets Enter accept the preselected size at once.
  grLista->setFocus();
}

bool TfrmVendaSelecaoTamanho::Confirma() {
  const int l = LinhaAtual();
  // Column 1 is the size code, not the description. With no row the result is an empty string,
  // which a caller has to treat as no size chosen.
  tamanho = l >= 0 ? qrLista->Valor(l, 1).toString() : QString();
  return true;
}

// ---- price

TfrmVendaSelecaoPreco::TfrmVendaSelecaoPreco(QWidget* sender, int id_material)
    : TfrmVendaSelecaoLista(sender, QStringLiteral("frmVendaSelecaoPreco"), QStringLiteral("Seleção de preço de venda")) {
  // Ends in "and" because each of the three selects adds its own price condition. A price that is
  // null or 0 fails it and drops that table from the list: with 10.00, null and 8.00 only "A
  // vista" and "Atacado" remain.
  const QString base = QStringLiteral(" from materiais where mat_001=:id_material and emp_001=:id_empresa and ");
  AbreLista(QStringLiteral("select 0 as ordem, cast('A vista' as varchar(20)) as descricao, coalesce(mat_008, 0.00) "
                           "as valor, mat_003 as \"desc\"") + base + QStringLiteral("mat_008 > 0 union all "
                           "select 1, 'A prazo', valor_tabela2, mat_003") + base + QStringLiteral("valor_tabela2 > 0 "
                           "union all select 2, 'Atacado', valor_atacado, mat_003") + base +
                QStringLiteral("valor_atacado > 0 order by ordem"),
            {{QStringLiteral("id_material"), id_material}, {QStringLiteral("id_empresa"), SessaoAtual.iEmp}},
            {1, 2}, {QStringLiteral("Tabela"), QStringLiteral("Valor")}, QStringLiteral("Produto não encontrado!"));
  // Confirms before the dialog is ever shown. The virtual Confirma already resolves to this class
  // here, since its own constructor is running. The caller must look at Tag before executing the
  // dialog, or the user would be asked about a settled price.
  if (Linhas() == 1) btConfirmarClick();
}

bool TfrmVendaSelecaoPreco::Confirma() {
  const int l = LinhaAtual();
  if (l < 0) return false;
  valor = qrLista->Valor(l, 2).toDouble();
  // Written as a negation so that a value that is not a number is refused as well as 0 and below.
  if (!(valor > 0)) {
    MostraInformacao(QStringLiteral("Valor inválido!"));
    return false;
  }
  return true;
}

// ---- salesperson

TfrmVendaSelecaoVendedor::TfrmVendaSelecaoVendedor(QWidget* sender)
    : TfrmVendaSelecaoLista(sender, QStringLiteral("frmVendaSelecaoVendedor"), QStringLiteral("Seleção de Vendedor")) {
  AbreLista(QStringLiteral("select usu_001 as id_usuario, usu_002 as nome from usuarios where sit_001=4 and "
                           "b_funcao_vendedor order by usu_002"),
            {}, {0, 1}, {QStringLiteral("Código"), QStringLiteral("Nome")},
            QStringLiteral("Não foi encontrado nenhum usuário com a função de vendedor!"));
  // Starts on the logged-in user when listed as a salesperson; otherwise the first name in
  // alphabetical order stays current.
  for (int i = 0; i < Linhas(); ++i)
    if (qrLista->Valor(i, 0).toInt() == SessaoAtual.iUsuario) PosicionaLinha(i);
}

void TfrmVendaSelecaoVendedor::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  grLista->setFocus();
}

bool TfrmVendaSelecaoVendedor::Confirma() {
  const int l = LinhaAtual();
  // Without a row the dialog stays open and both fields keep their values.
  if (l < 0) return false;
  id_usuario = qrLista->Valor(l, 0).toInt();
  nome_usuario = qrLista->Valor(l, 1).toString();
  return true;
}
