/*
 * Checks a typed destination number and rewrites the sale's row in venda, so that a table's sale
 * goes to a tab or a tab's sale to a table. The dialog hands the text of edNumero to Transfere and
 * reacts to the TResultado; the messages are shown by Transfere itself. The direction comes from
 * tipo_venda: "M" searches comanda, otherwise mesa is searched. The update runs once the
 * destination has been found and seen to be unoccupied, and Commit follows it.
 */
#include "uImportamesaecomanda.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "Transacao.h"
#include "uControleMesaDados.h"
#include "uMenu.h"

namespace {
const QString kTituloImportaMesa = QStringLiteral("alerta");
}

// Any type other than "M" is held as "C", so the rest of the code needs to test for "M" only.
TRegrasImportamesaecomanda::TRegrasImportamesaecomanda(QSqlDatabase conexao, int venda, const QString& tipo)
    : Conexao(std::move(conexao)), id_venda(venda), tipo_venda(tipo == QLatin1String("M") ? "M" : "C") {}

// Each refusal returns before the update and before Commit, so a refused transfer has written
// nothing.
TRegrasImportamesaecomanda::TResultado TRegrasImportamesaecomanda::Transfere(const QString& texto) {
  const bool mesa = tipo_venda == QLatin1String("M");
  const QString t = texto.trimmed();
  bool ok = false;
  // toInt also fails for text that is not a whole number or does not fit an int; both get the same
  // answer as an empty field. Leading zeros do no harm: "007" gives 7.
  const int numero = t.toInt(&ok);
  if (t.isEmpty() || !ok) {
    MostraInformacao(mesa ? QStringLiteral("Comanda não pode ser vazio, Por favor informe uma comanda válida")
                          : QStringLiteral("Mesa não pode ser vazia, Por favor informe uma mesa válida"),
                     kTituloImportaMesa);
    return TResultado::Vazio;
  }
  // The check and the move in one transaction: the database's one-taken-sale
  // index refuses a destination another station took in between.
  TransacaoBanco tr(Conexao);
  TQuery q(Conexao);
  if (mesa) {
    // The situation is part of the search, so a tab of this company whose sit_001 is not 4 is
    // answered as not existing.
    if (!AbreSQL(q, QStringLiteral("select com_003 from comanda where com_003=:com_003 and sit_001=4 and emp_001=:emp"),
                 {numero, SessaoAtual.iEmp})) {
      MostraInformacao(QStringLiteral("Comanda não existente, Por favor informe uma comanda válida"), kTituloImportaMesa);
      return TResultado::NaoExiste;
    }
    // A tab is held until its release, also while its sale waits for it.
    if (AbreSQL(q,
                QStringLiteral("select v.ven_026 from venda v where v.ven_024 = 'C' and v.ven_026=:ven_026"
                               " and v.emp_001=:emp and %1")
                    .arg(CondicaoVendaOcupada()),
                {numero, SessaoAtual.iEmp})) {
      MostraInformacao(QStringLiteral("Está comanda já possui venda, só é permitido transferir quando a comanda não "
                                      "estiver aberta"),
                       kTituloImportaMesa);
      return TResultado::Ocupada;
    }
    // ven_026 takes the typed tab number itself. ven_025 is emptied in the same statement, so the
    // sale does not point to a table and a tab at once.
    ExecutaSQLParametros(Conexao,
                         QStringLiteral("update venda set ven_024='C',ven_025=null,ven_026=:ven_026 where "
                                        "ven_001=:ven_001 and emp_001=:emp"),
                         {numero, id_venda, SessaoAtual.iEmp});
  } else {
    if (!AbreSQL(q, QStringLiteral("select mes_001 from mesa where mes_003=:mes_003 and sit_001=4 and emp_001=:emp"),
                 {numero, SessaoAtual.iEmp})) {
      MostraInformacao(QStringLiteral("Mesa não existente, Por favor informe uma mesa válida"), kTituloImportaMesa);
      return TResultado::NaoExiste;
    }
    // A sale refers to its table by mes_001, not by the number typed: if 12 is typed and that row
    // has mes_001 = 87, the search below and the update both use 87. The id must be read here,
    // before q is used for the next query.
    const int id_mesa = q.Fields(0).AsInteger();
    if (AbreSQL(q,
                QStringLiteral("select v.ven_025 from venda v where v.ven_024 = 'M' and v.ven_025=:ven_025"
                               " and v.emp_001=:emp and %1")
                    .arg(CondicaoVendaOcupada()),
                {id_mesa, SessaoAtual.iEmp})) {
      MostraInformacao(QStringLiteral("Está Mesa já possui venda, só é permitido transferir quando a mesa não "
                                      "estiver aberta"),
                       kTituloImportaMesa);
      return TResultado::Ocupada;
    }
    ExecutaSQLParametros(Conexao,
                         QStringLiteral("update venda set ven_024='M',ven_026=null,ven_025=:ven_025 where "
                                        "ven_001=:ven_001 and emp_001=:emp"),
                         {id_mesa, id_venda, SessaoAtual.iEmp});
  }
  tr.Commit();
  MostraInformacao(QStringLiteral("Transferência efetivada com sucesso"), kTituloImportaMesa);
  return TResultado::Movida;
}

TfrmImportamesaecomanda::TfrmImportamesaecomanda(QWidget* Sender, QSqlDatabase conexao, int id_venda,
                                                 const QString& tipo_venda)
    : QDialog(Sender), Regras(std::move(conexao), id_venda, tipo_venda) {
  setObjectName(QStringLiteral("frmImportamesaecomanda"));
  setWindowTitle(QStringLiteral("Trasnferência Mesa/ Comanda"));
  // The texts name the kind opposite to the sale's own type, because that is where it goes: "M"
  // gives "Comanda destino".
  const bool mesa = Regras.tipo_venda == QLatin1String("M");
  auto* raiz = new QVBoxLayout(this);
  lbDestino = new QLabel(mesa ? QStringLiteral("Comanda destino") : QStringLiteral("Mesa destino"), this);
  lbDestino->setObjectName(QStringLiteral("lbDestino"));
  raiz->addWidget(lbDestino);
  auto* linha = new QHBoxLayout;
  raiz->addLayout(linha);
  // The picture of the destination kind.
  imgDestino = new QLabel(mesa ? QStringLiteral("COMANDA") : QStringLiteral("MESA"), this);
  imgDestino->setObjectName(QStringLiteral("imgDestino"));
  linha->addWidget(imgDestino);
  edNumero = new QLineEdit(this);
  edNumero->setObjectName(QStringLiteral("edNumero"));
  // Nine digits at most, so the largest entry, 999999999, still fits the int used by Transfere. An
  // empty field also passes the pattern and is answered there as Vazio.
  edNumero->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), edNumero));
  linha->addWidget(edNumero);
  auto* botoes = new QHBoxLayout;
  raiz->addLayout(botoes);
  btConfirma = new QPushButton(QStringLiteral("Confirma"), this);
  btConfirma->setObjectName(QStringLiteral("btConfirma"));
  btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancelar->setObjectName(QStringLiteral("btCancelar"));
  for (QPushButton* b : {btConfirma, btCancelar}) {
    // Without this, Enter on a focused button would click it instead of reaching keyPressEvent.
    b->setAutoDefault(false);
    botoes->addWidget(b);
  }
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancelar, &QPushButton::clicked, this, Evento([this] { btCancelarClick(); }));
}

void TfrmImportamesaecomanda::btConfirmaClick() {
  using R = TRegrasImportamesaecomanda::TResultado;
  // The dialog closes only after a completed move. A refused number is cleared for a new one,
  // while unusable text stays in the field; in both cases the focus returns to it.
  switch (Regras.Transfere(edNumero->text())) {
    case R::Movida: accept(); return;
    case R::Vazio: break;
    case R::NaoExiste:
    case R::Ocupada: edNumero->clear(); break;
  }
  edNumero->setFocus();
}

void TfrmImportamesaecomanda::btCancelarClick() { reject(); }

// Enter walks through the fields as Tab does and is not passed to QDialog, so it does not confirm
// the transfer.
void TfrmImportamesaecomanda::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  QDialog::keyPressEvent(e);
}
