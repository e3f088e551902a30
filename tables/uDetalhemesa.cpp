/*
 * Creates tables from a name and a number range, and deletes them, through a form with two states:
 * at rest, with the fields locked, and in entry, opened by btNovoClick. Saving hands the raw texts
 * to Regras.Salvar, and the field it returns decides whether the form goes back to rest or where
 * the cursor goes. Fecha is the shared way back to rest for the constructor, cancel and a
 * successful save.
 */
#include "uDetalhemesa.h"

#include <QFormLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uMenu.h"

TfrmDetalhemesa::TfrmDetalhemesa(QWidget* Sender)
    : TfrmModelo(Sender), Regras(ConexaoPrincipal(), SessaoAtual.iEmp, SessaoAtual.iUsuario) {
  setObjectName(QStringLiteral("frmDetalhemesa"));
  setWindowTitle(QStringLiteral("CADASTRO DE MESAS"));
  auto* f = new QFormLayout(pnPrincipal);
  edNome = new QLineEdit(pnPrincipal);
  edNome->setObjectName(QStringLiteral("edNome"));
  edNome->setMaxLength(30);
  edNumeroInicial = new QLineEdit(pnPrincipal);
  edNumeroInicial->setObjectName(QStringLiteral("edNumeroInicial"));
  edNumeroFinal = new QLineEdit(pnPrincipal);
  edNumeroFinal->setObjectName(QStringLiteral("edNumeroFinal"));
  // Each validator is a child of its own field and is deleted with it.
  for (QLineEdit* e : {edNumeroInicial, edNumeroFinal}) e->setValidator(new QIntValidator(e));
  f->addRow(QStringLiteral("Nome da mesa"), edNome);
  f->addRow(QStringLiteral("Numero inicial"), edNumeroInicial);
  f->addRow(QStringLiteral("Numero final"), edNumeroFinal);
  btCancelar = AdicionaBotao(QStringLiteral("btCancelar"), QStringLiteral("Cancelar"));
  btSalvar = AdicionaBotao(QStringLiteral("btSalvar"), QStringLiteral("Salvar"));
  btExcluir = AdicionaBotao(QStringLiteral("btExcluir"), QStringLiteral("Excluir"));
  btEditar = AdicionaBotao(QStringLiteral("btEditar"), QStringLiteral("Editar"));
  btNovo = AdicionaBotao(QStringLiteral("btNovo"), QStringLiteral("Novo"));
  connect(btNovo, &QPushButton::clicked, this, Evento([this] { btNovoClick(); }));
  connect(btExcluir, &QPushButton::clicked, this, Evento([this] { btExcluirClick(); }));
  connect(btSalvar, &QPushButton::clicked, this, Evento([this] { btSalvarClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
  // Touches the fields and all five buttons, so it must come after they are created.
  Fecha(false);
  btEditar->setEnabled(true);  // shown: "Editar" is offered, though it does nothing
}

void TfrmDetalhemesa::Fecha(bool salvo) {
  for (QLineEdit* e : {edNome, edNumeroInicial, edNumeroFinal}) {
    e->clear();
    e->setEnabled(false);
  }
  btNovo->setEnabled(true);
  btEditar->setEnabled(false);
  // Deleting is offered only right after a save; on opening and after a cancel it is off.
  btExcluir->setEnabled(salvo);
  btSalvar->setEnabled(false);
  btCancelar->setEnabled(false);
}

void TfrmDetalhemesa::btNovoClick() {
  for (QLineEdit* e : {edNome, edNumeroInicial, edNumeroFinal}) e->setEnabled(true);
  btNovo->setEnabled(false);
  btEditar->setEnabled(false);
  btExcluir->setEnabled(false);
  btSalvar->setEnabled(true);
  btCancelar->setEnabled(true);
  edNome->setFocus();
}

// On a refusal the form stays in entry with the typed texts, so the user corrects one field and
// saves again.
void TfrmDetalhemesa::btSalvarClick() {
  switch (Regras.Salvar(edNome->text(), edNumeroInicial->text(), edNumeroFinal->text())) {
    case TCampoCadastro::Nenhum:
      Fecha(true);
      return;
    case TCampoCadastro::Descricao:
      edNome->setFocus();
      return;
    case TCampoCadastro::Final:
      edNumeroFinal->setFocus();
      return;
    // Covers the initial number and any other field not listed above.
    default:
      edNumeroInicial->setFocus();
      return;
  }
}

void TfrmDetalhemesa::btExcluirClick() {
  // A refused or cancelled deletion leaves the form open and unchanged.
  if (Regras.Excluir()) accept();
}

void TfrmDetalhemesa::btCancelarClick() { Fecha(false); }

void TfrmDetalhemesa::keyPressEvent(QKeyEvent* e) {
  // Enter moves to the next field and stops here, so the base dialog never sees it.
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  TfrmModelo::keyPressEvent(e);
}
