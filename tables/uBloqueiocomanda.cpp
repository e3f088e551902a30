/*
 * Blocks or releases a tab by the number typed in one field. Both buttons hand the number to
 * Regras, which does the work and answers with a TResultadoBloqueio; the form looks just at
 * whether that answer is Mantida. An empty field reaches Regras as 0, because toInt() gives 0 for
 * text that is no number.
 */
#include "uBloqueiocomanda.h"

#include <QFormLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uMenu.h"

TfrmBloqueiocomanda::TfrmBloqueiocomanda(QWidget* Sender)
    : TfrmModelo(Sender), Regras(ConexaoPrincipal(), SessaoAtual.iEmp, SessaoAtual.iUsuario) {
  setObjectName(QStringLiteral("frmBloqueiocomanda"));
  setWindowTitle(QStringLiteral("BLOQUEAR / DESBLOQUEAR COMANDA"));
  auto* f = new QFormLayout(pnPrincipal);
  edComanda = new QLineEdit(pnPrincipal);
  edComanda->setObjectName(QStringLiteral("edComanda"));
  // Nine digits at most, so the text fits an int when the click handlers call toInt().
  edComanda->setValidator(new QIntValidator(0, 999999999, edComanda));
  f->addRow(QStringLiteral("Comanda"), edComanda);
  btDesbloquear = AdicionaBotao(QStringLiteral("btDesbloquear"), QStringLiteral("DESBLOQUEAR COMANDA"));
  btBloquear = AdicionaBotao(QStringLiteral("btBloquear"), QStringLiteral("BLOQUEAR COMANDA"));
  connect(btBloquear, &QPushButton::clicked, this, Evento([this] { btBloquearClick(); }));
  connect(btDesbloquear, &QPushButton::clicked, this, Evento([this] { btDesbloquearClick(); }));
}

void TfrmBloqueiocomanda::Limpa() {
  edComanda->clear();
  edComanda->setFocus();
}

// The field is cleared after "not found" and after a change; a No keeps it.
void TfrmBloqueiocomanda::btBloquearClick() {
  if (Regras.Bloquear(edComanda->text().toInt()) != TRegrasComanda::TResultadoBloqueio::Mantida) Limpa();
}

void TfrmBloqueiocomanda::btDesbloquearClick() {
  if (Regras.Desbloquear(edComanda->text().toInt()) != TRegrasComanda::TResultadoBloqueio::Mantida) Limpa();
}

// Enter moves to the next widget here and does not reach the base form's key handling.
void TfrmBloqueiocomanda::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  TfrmModelo::keyPressEvent(e);
}
