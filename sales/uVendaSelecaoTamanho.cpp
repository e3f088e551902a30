#include "uVendaSelecaoTamanho.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QPushButton>

#include "Funcao_DB.h"
#include "Mensagens.h"
#include "uFormatoBR.h"
#include "uMenu.h"

TfrmVendaSelecaoTamanho::TfrmVendaSelecaoTamanho(QWidget* sender, int id_material) : QDialog(sender) {
  setObjectName(QStringLiteral("frmVendaSelecaoTamanho"));
  setWindowTitle(QStringLiteral("Tamanho"));
  auto* raiz = new QVBoxLayout(this);
  lsTamanhos = new QListWidget(this);
  lsTamanhos->setObjectName(QStringLiteral("lsTamanhos"));
  raiz->addWidget(lsTamanhos);
  auto* botoes = new QHBoxLayout;
  raiz->addLayout(botoes);
  btConfirma = new QPushButton(QStringLiteral("Confirmar"), this);
  btConfirma->setObjectName(QStringLiteral("btConfirma"));
  btCancela = new QPushButton(QStringLiteral("Cancelar"), this);
  btCancela->setObjectName(QStringLiteral("btCancela"));
  botoes->addWidget(btConfirma);
  botoes->addWidget(btCancela);
  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancela, &QPushButton::clicked, this, &QDialog::reject);
  connect(lsTamanhos, &QListWidget::itemDoubleClicked, this, Evento([this] { btConfirmaClick(); }));

  TQuery q;
  if (!AbreSQL(q,
               QStringLiteral("select m.tamanho_padrao, t.tamanho_p, m.valor_tam_p, t.tamanho_m, m.valor_tam_m,"
                              " t.tamanho_g, m.valor_tam_g, t.tamanho_gg, m.valor_tam_gg, t.tamanho_extra,"
                              " m.valor_tam_extra from materiais m"
                              " left join desc_tamanho_material t on t.id_empresa = m.emp_001"
                              " where m.emp_001 = :E and m.mat_001 = :M"),
               {SessaoAtual.iEmp, id_material}))
    return;
  const QString padrao = q.Fields(0).AsString().trimmed();
  const char* codigos[] = {"P", "M", "G", "GG", "E"};
  for (int i = 0; i < 5; ++i) {
    const QString codigo = QString::fromLatin1(codigos[i]);
    auto* it = new QListWidgetItem(QStringLiteral("%1 - %2  R$ %3")
                                       .arg(codigo, q.Fields(1 + 2 * i).AsString(),
                                            FormatoBR().FormataValor(q.Fields(2 + 2 * i).AsFloat())),
                                   lsTamanhos);
    it->setData(Qt::UserRole, codigo);
    if (codigo == padrao) lsTamanhos->setCurrentItem(it);
  }
}

void TfrmVendaSelecaoTamanho::btConfirmaClick() {
  QListWidgetItem* it = lsTamanhos->currentItem();
  if (!it) return;
  tamanho = it->data(Qt::UserRole).toString();
  Tag = 1;
  accept();
}
