#include "uPadrao.h"

#include <QAction>
#include <QKeyEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include "uCaminhos.h"

TfrmPadrao::TfrmPadrao(QWidget* parent) : QDialog(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  tBarPadrao = new QToolBar(this);
  tBarPadrao->setObjectName(QStringLiteral("tBarPadrao"));
  tBarPadrao->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  layout->addWidget(tBarPadrao);

  act_confirmar = new QAction(QStringLiteral("Confirmar"), this);
  act_confirmar->setObjectName(QStringLiteral("act_confirmar"));
  act_cancelar = new QAction(QStringLiteral("Cancelar"), this);
  act_cancelar->setObjectName(QStringLiteral("act_cancelar"));

  auto* area = new QWidget(this);
  corpo = new QVBoxLayout(area);
  layout->addWidget(area, 1);
  AbreXMLCFG();
}

void TfrmPadrao::SetSufix(const QString& sufix) {
  if (sufix == fSufix) return;
  fSufix = sufix;
  AbreXMLCFG();
}

void TfrmPadrao::AbreXMLCFG() {
  arquivoCFG = CriaPastaPrograma(QStringLiteral("CONF")) + u'/' + fSufix + QStringLiteral(".XML");
}

void TfrmPadrao::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    QWidget* ativo = focusWidget();
    if (IgnoraEnter2Tab.isEmpty() || (ativo && !IgnoraEnter2Tab.contains(ativo->objectName()))) {
      focusNextChild();
      return;
    }
  }
  QDialog::keyPressEvent(e);
}
