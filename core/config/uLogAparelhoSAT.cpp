/*
 * Builds a read-only text window over logSAT.txt and a toolbar with a copy and a leave action. The
 * constructor creates just the widgets; showEvent then runs FormShow through the event wrapper, so
 * the file is read anew on every show event and an open failure is raised there. Copying takes the
 * text the editor holds and does not read the file again.
 */
#include "uLogAparelhoSAT.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "Mensagens.h"
#include "VURuDFeUtil.h"
#include "uCaminhos.h"

TfrmLogAparelho::TfrmLogAparelho(QWidget* owner) : TfrmPadrao(owner) {
  setObjectName("frmLogAparelho");
  setWindowTitle("Log Aparelho SAT");
  mmLog = new QPlainTextEdit(this);
  mmLog->setObjectName("mmLog");
  mmLog->setReadOnly(true);
  mmLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mmLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  // A widget holds one layout at a time, so a box layout the base class already set is reused and
  // a new one is made just when there is none.
  if (auto* l = qobject_cast<QVBoxLayout*>(layout()))
    l->addWidget(mmLog);
  else
    (new QVBoxLayout(this))->addWidget(mmLog);
  btCopiarTudo = tBarPadrao->addAction("Copiar Tudo");
  btCopiarTudo->setObjectName("btCopiarTudo");
  btSair = tBarPadrao->addAction("Sair");
  btSair->setObjectName("btSair");
  connect(btCopiarTudo, &QAction::triggered, this, Evento([this] { btCopiarTudoClick(); }));
  connect(btSair, &QAction::triggered, this, &QDialog::close);
  resize(700, 500);
}

void TfrmLogAparelho::showEvent(QShowEvent* e) {
  TfrmPadrao::showEvent(e);
  ExecutaEvento([this] { FormShow(); });
}

void TfrmLogAparelho::FormShow() {
  const QString arquivo = CaminhoPrograma("logSAT.txt");
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly))
    throw EFOpenError(("Não foi possível abrir o arquivo \"" + arquivo + "\".").toStdString());
  mmLog->setPlainText(QString::fromUtf8(f.readAll()));
  mmLog->moveCursor(QTextCursor::End);
  mmLog->verticalScrollBar()->setValue(mmLog->verticalScrollBar()->maximum());
}

void TfrmLogAparelho::btCopiarTudoClick() {
  mmLog->selectAll();
  QApplication::clipboard()->setText(mmLog->toPlainText());
  MostraInformacao("Conteúdo copiado com sucesso!");
}
