/*
 * Offers the prices of a product that are above 0 and hands back the one chosen. Cria is the way
 * in: it builds the dialog, fills the list from the database and returns null when no price
 * qualifies. A single price is confirmed before the dialog is shown, so the caller has to check
 * for null first and then Tag before executing it.
 */
#include "uVendaSelecaoPreco.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QPushButton>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uFormatoBR.h"
#include "uMenu.h"

TfrmVendaSelecaoPreco::TfrmVendaSelecaoPreco(QWidget* sender) : QDialog(sender) {
  setObjectName(QStringLiteral("frmVendaSelecaoPreco"));
  setWindowTitle(QStringLiteral("Preço"));
  auto* raiz = new QVBoxLayout(this);
  qrTamanhoMaterial = new QListWidget(this);
  qrTamanhoMaterial->setObjectName(QStringLiteral("qrTamanhoMaterial"));
  raiz->addWidget(qrTamanhoMaterial);
  auto* botoes = new QHBoxLayout;
  raiz->addLayout(botoes);
  btConfirma = new QPushButton(QStringLiteral("Confirmar"), this);
  btConfirma->setObjectName(QStringLiteral("btConfirma"));
  btCancela = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancela->setObjectName(QStringLiteral("btCancela"));
  botoes->addWidget(btConfirma);
  botoes->addWidget(btCancela);
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  // Cancelling only rejects; `valor` and Tag are written by btConfirmaClick alone.
  connect(btCancela, &QPushButton::clicked, this, &QDialog::reject);
}

// The caller owns the result, although `sender` is also its Qt parent, so it must be released
// before `sender` is destroyed.
std::unique_ptr<TfrmVendaSelecaoPreco> TfrmVendaSelecaoPreco::Cria(QWidget* sender, int id_material) {
  std::unique_ptr<TfrmVendaSelecaoPreco> d(new TfrmVendaSelecaoPreco(sender));
  TQuery q;
  AbreSQL(q,
          QStringLiteral("select * from (select 1 as ordem, 'A vista' as descricao, mat_008 as valor from materiais"
                         " where emp_001 = :E and mat_001 = :M union all"
                         " select 2, 'A prazo', valor_tabela2 from materiais where emp_001 = :E and mat_001 = :M"
                         " union all select 3, 'Atacado', valor_atacado from materiais"
                         " where emp_001 = :E and mat_001 = :M) p where p.valor > 0 order by p.ordem"),
          {SessaoAtual.iEmp, id_material});
  for (; !q.Eof(); q.Next()) {
    // Passing the list as parent adds the item to it and gives it ownership.
    auto* it = new QListWidgetItem(q.Fields(1).AsString() + QStringLiteral("  R$ ") +
                                       FormatoBR().FormataValor(q.Fields(2).AsFloat()),
                                   d->qrTamanhoMaterial);
    // Keeps the number beside the formatted text, so confirming does not have to parse "A vista
    // R$ ..." back.
    it->setData(Qt::UserRole, q.Fields(2).AsFloat());
  }
  if (d->qrTamanhoMaterial->count() == 0) {
    MostraInformacao(QStringLiteral("Produto não encontrado!"));
    return nullptr;
  }
  // Must come before the automatic confirmation, which reads the current item and does nothing
  // without one.
  d->qrTamanhoMaterial->setCurrentRow(0);
  if (d->qrTamanhoMaterial->count() == 1) d->btConfirmaClick();
  return d;
}

void TfrmVendaSelecaoPreco::btConfirmaClick() {
  QListWidgetItem* it = qrTamanhoMaterial->currentItem();
  if (!it) return;
  valor = it->data(Qt::UserRole).toDouble();
  Tag = 1;
  accept();
}
