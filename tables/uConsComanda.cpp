/*
 * Lists the active tabs of the session's company and opens the forms that create, edit, delete and
 * generate them. Deleting and generating go through a TRegrasComanda object, and each form has its
 * own, built on the same connection, company and user. The list is read again after each of its
 * own actions, whatever their outcome. Both entry forms turn the TCampoCadastro answer of the
 * rules into keyboard focus: Nenhum lets the action go on, and another value names the field to
 * correct.
 */
#include "uConsComanda.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uConsultaSQL.h"
#include "uMenu.h"

TfrmConsComanda::TfrmConsComanda(QWidget* sender)
    : TfrmConsCadastro(sender,
                       {QStringLiteral("Comandas"),
                        QStringLiteral("select com_001, emp_001, com_002, com_003 from comanda"),
                        {0, 2, 3},
                        {0, 2, 3},
                        {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Número")},
                        1,
                        QStringLiteral(" sit_001 = 4 and emp_001=%1").arg(SessaoAtual.iEmp),
                        [](QWidget* parent, int id) { return std::make_unique<TfrmDetalheComandaNovo>(parent, id); }}),
      Regras(ConexaoPrincipal(), SessaoAtual.iEmp, SessaoAtual.iUsuario) {
  // The indexes 0, 2 and 3 handed to the base refer to the select's column order, so emp_001 at
  // index 1 gets no heading. Adding or moving a column there means changing these lists and the
  // headings together. The filter keeps status 4, so a blocked tab is not listed, and the company
  // is fixed when the form is built.
  setObjectName(QStringLiteral("frmConsComanda"));
  btExcluirTodos = AdicionaBotao(QStringLiteral("btExcluirTodos"), QStringLiteral("Excluir Todos"));
  btGerar = AdicionaBotao(QStringLiteral("btGerar"), QStringLiteral("Gerar"));
  btExcluir = AdicionaBotao(QStringLiteral("btExcluir"), QStringLiteral("Excluir"));
  connect(btExcluir, &QPushButton::clicked, this, Evento([this] { btExcluirClick(); }));
  connect(btGerar, &QPushButton::clicked, this, Evento([this] { btGerarClick(); }));
  connect(btExcluirTodos, &QPushButton::clicked, this, Evento([this] { btExcluirTodosClick(); }));
}

void TfrmConsComanda::Abre(QWidget* parent) {
  TfrmConsComanda frm(parent);
  ExecutaModal(frm);
}

// Without a current cell the first row is taken. Column 0 is com_001, the record's code, and not
// the tab number printed on the list, which is com_003.
void TfrmConsComanda::btExcluirClick() {
  if (!qrConsulta->Active() || !qrConsulta->TemRegistros()) return;
  const QModelIndex atual = cxGrid1->currentIndex();
  Regras.Excluir(qrConsulta->Valor(atual.isValid() ? atual.row() : 0, 0).toInt());
  MontaConsulta();
}

void TfrmConsComanda::btGerarClick() {
  TfrmDetalheComanda frm(this);
  ExecutaModal(frm);
  MontaConsulta();
}

void TfrmConsComanda::btExcluirTodosClick() {
  Regras.ExcluirTodas();
  MontaConsulta();
}

// ---- single tab

TfrmDetalheComandaNovo::TfrmDetalheComandaNovo(QWidget* Sender, int id)
    : TfrmCadastroRegistro(Sender, QStringLiteral("com_001"), QStringLiteral("sit_001"), id),
      Regras(ConexaoPrincipal(), SessaoAtual.iEmp, SessaoAtual.iUsuario) {
  setObjectName(QStringLiteral("frmDetalheComandaNovo"));
  setWindowTitle(QStringLiteral("Cadastro de Comandas"));
  // The OLD_ parameters in the statements below carry the key as it was read, and each of them
  // also names the company because codes are numbered per company.
  qrCadastro->SQL = QStringLiteral(
      "select com_001, emp_001, com_002, com_003, sit_001, usu_001_1, usu_001_2, usu_001_3, dat_001_1, dat_001_2,"
      " dat_001_3 from comanda where com_001 = :com_001 and emp_001 = :id_empresa");
  // The creation time comes from the database clock and returns with the insert, so the form holds
  // the stored value without another select.
  qrCadastro->SQLInsert = QStringLiteral(
      "insert into comanda (com_001, emp_001, com_002, com_003, sit_001, usu_001_1, dat_001_1)"
      " values (:com_001, :emp_001, :com_002, :com_003, :sit_001, :usu_001_1, localtimestamp) returning dat_001_1");
  // Description and number are the sole columns written by an edit; status and creation data stay
  // as they were inserted.
  qrCadastro->SQLUpdate = QStringLiteral(
      "update comanda set com_002 = :com_002, com_003 = :com_003 where com_001 = :OLD_com_001"
      " and emp_001 = :OLD_emp_001");
  qrCadastro->SQLDelete =
      QStringLiteral("delete from comanda where com_001 = :OLD_com_001 and emp_001 = :OLD_emp_001");
  // NOWAIT makes PostgreSQL raise an error at once when another session holds the row, instead of
  // leaving the form hanging until it is released.
  qrCadastro->SQLLock = QStringLiteral(
      "select * from comanda where com_001 = :OLD_com_001 and emp_001 = :OLD_emp_001 FOR UPDATE NOWAIT");
  edCodigo = CampoChave(QStringLiteral("edCodigo"), QStringLiteral("com_001"));
  Linha(QStringLiteral("Código"), edCodigo);
  edDescricao = CampoTexto(QStringLiteral("edDescricao"), QStringLiteral("com_002"), 60);
  Linha(QStringLiteral("Descrição"), edDescricao);
  edNumero = CampoNumero(QStringLiteral("edNumero"), QStringLiteral("com_003"), 0, false);
  Linha(QStringLiteral("Número"), edNumero);
  // Comes last because the statements and the field editors above have to exist before the record
  // is opened.
  AbreRegistro();
}

// Fills what the user does not type. Status 4 makes the new tab pass the filter of the list, and
// the code is the next one within the company.
void TfrmDetalheComandaNovo::qrCadastroNewRecord() {
  DefineValor(QStringLiteral("com_001"), ProximoCodigo(QStringLiteral("comanda"), QStringLiteral("com_001"),
                                                      SessaoAtual.iEmp, QStringLiteral("emp_001")));
  DefineValor(QStringLiteral("emp_001"), SessaoAtual.iEmp);
  DefineValor(QStringLiteral("sit_001"), 4);
  DefineValor(QStringLiteral("usu_001_1"), SessaoAtual.iUsuario);
}

// Runs the rules on the current values and aborts the save when one is refused, after putting the
// focus on the field at fault. A null number is passed as an empty string, so the rules can tell a
// missing number from a typed 0.
void TfrmDetalheComandaNovo::ValidaRegistro() {
  const QVariant numero = Valor(QStringLiteral("com_003"));
  switch (Regras.ValidaSalvar(Valor(QStringLiteral("com_001")).toInt(), Valor(QStringLiteral("com_002")).toString(),
                              numero.isNull() ? QString() : QString::number(numero.toInt()))) {
    case TCampoCadastro::Nenhum:
      return;
    case TCampoCadastro::Descricao:
      edDescricao->setFocus();
      // Abort() must leave the method here: there is no break, and falling through would move the
      // focus on to edNumero.
      Abort();
    default:
      edNumero->setFocus();
      Abort();
  }
}

void TfrmDetalheComandaNovo::btNovoClick() {
  TfrmCadastroRegistro::btNovoClick();
  edDescricao->setFocus();
}

void TfrmDetalheComandaNovo::btEditarClick() {
  TfrmCadastroRegistro::btEditarClick();
  edDescricao->setFocus();
}

void TfrmDetalheComandaNovo::btExcluirClick() {
  // A tab whose sale is still live keeps its row.
  if (!Regras.PodeExcluir(Valor(QStringLiteral("com_001")).toInt())) return;
  TfrmCadastroRegistro::btExcluirClick();
}

// Enter on the number, the last field, goes to the save button and does not save by itself; Enter
// elsewhere is left to the base form.
void TfrmDetalheComandaNovo::keyPressEvent(QKeyEvent* e) {
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && focusWidget() == edNumero) {
    btSalvar->setFocus();
    return;
  }
  TfrmCadastroRegistro::keyPressEvent(e);
}

void TfrmDetalheComandaNovo::showEvent(QShowEvent* e) {
  TfrmCadastroRegistro::showEvent(e);
  edDescricao->setFocus();
}

// ---- range generator

TfrmDetalheComanda::TfrmDetalheComanda(QWidget* Sender)
    : TfrmModelo(Sender), Regras(ConexaoPrincipal(), SessaoAtual.iEmp, SessaoAtual.iUsuario) {
  setObjectName(QStringLiteral("frmDetalheComanda"));
  setWindowTitle(QStringLiteral("GERAR COMANDAS"));
  auto* f = new QFormLayout(pnPrincipal);
  edDescricao = new QLineEdit(pnPrincipal);
  edDescricao->setObjectName(QStringLiteral("edDescricao"));
  edNumeroInicial = new QLineEdit(pnPrincipal);
  edNumeroInicial->setObjectName(QStringLiteral("edNumeroInicial"));
  edNumeroFinal = new QLineEdit(pnPrincipal);
  edNumeroFinal->setObjectName(QStringLiteral("edNumeroFinal"));
  // Up to nine digits, so the largest entry, 999999999, still fits an int. Empty text is accepted
  // by the pattern and reaches Regras.Gerar as it is.
  for (QLineEdit* e : {edNumeroInicial, edNumeroFinal})
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), e));
  f->addRow(QStringLiteral("Descrição"), edDescricao);
  f->addRow(QStringLiteral("Numero inicial"), edNumeroInicial);
  f->addRow(QStringLiteral("Numero final"), edNumeroFinal);
  btCancelar = AdicionaBotao(QStringLiteral("btCancelar"), QStringLiteral("Cancelar"));
  btGerar = AdicionaBotao(QStringLiteral("btGerar"), QStringLiteral("Gerar"));
  connect(btGerar, &QPushButton::clicked, this, Evento([this] { btGerarClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// The dialog closes just when the rules report no field at fault. Otherwise it stays open with the
// typed values, and any answer besides Descricao and Final sends the focus to the initial number.
void TfrmDetalheComanda::btGerarClick() {
  switch (Regras.Gerar(edDescricao->text(), edNumeroInicial->text(), edNumeroFinal->text())) {
    case TCampoCadastro::Nenhum:
      accept();
      return;
    case TCampoCadastro::Descricao:
      edDescricao->setFocus();
      return;
    case TCampoCadastro::Final:
      edNumeroFinal->setFocus();
      return;
    default:
      edNumeroInicial->setFocus();
      return;
  }
}

void TfrmDetalheComanda::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  TfrmModelo::keyPressEvent(e);
}
