/*
 * Lays out the justification dialog on the panels of TfrmModelo and controls how it is left.
 * Typing refreshes the character count, Enter walks the focus towards the buttons, and "Confirma"
 * accepts only when the text has something besides white space. The caller runs the dialog and
 * then reads the text with Texto().
 */
#include "uMemo.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Mensagens.h"

TfrmMemo::TfrmMemo(QWidget* parent) : TfrmModelo(parent) {
  setObjectName(QStringLiteral("frmMemo"));
  auto* corpo = new QVBoxLayout(pnPrincipal);
  lbTitulo = new QLabel(pnPrincipal);
  lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
  edTitulo = new QLineEdit(pnPrincipal);
  edTitulo->setObjectName(QStringLiteral("edTitulo"));
  edTitulo->setReadOnly(true);
  lbObs = new QLabel(QStringLiteral("Justificativa"), pnPrincipal);
  lbObs->setObjectName(QStringLiteral("lbObs"));
  Memo1 = new QPlainTextEdit(pnPrincipal);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  // Key presses go to the text area first, so the dialog's keyPressEvent would come too late to
  // stop a line break; the filter sees them before.
  Memo1->installEventFilter(this);
  lbNumCaracteres = new QLabel(QStringLiteral("0 Caracter(es)"), pnPrincipal);
  lbNumCaracteres->setObjectName(QStringLiteral("lbNumCaracteres"));
  corpo->addWidget(lbTitulo);
  corpo->addWidget(edTitulo);
  corpo->addWidget(lbObs);
  corpo->addWidget(Memo1, 1);
  corpo->addWidget(lbNumCaracteres, 0, Qt::AlignRight);

  btConfirma = AdicionaBotao(QStringLiteral("btConfirma"), QStringLiteral("Confirma"));
  btCancela = AdicionaBotao(QStringLiteral("btCancela"), QStringLiteral("Cancelar"));
  setTabOrder(Memo1, btConfirma);
  setTabOrder(btConfirma, btCancela);

  connect(btConfirma, &QPushButton::clicked, this, Evento([this] { btConfirmaClick(); }));
  connect(btCancela, &QPushButton::clicked, this, Evento([this] { btCancelaClick(); }));
  connect(Memo1, &QPlainTextEdit::textChanged, this, Evento([this] { Memo1Change(); }));
  resize(460, 300);
}

// The dialog is returned without being shown. A parent owns it; without one, the caller must
// delete it.
TfrmMemo* TfrmMemo::Criar_Justificativa(const QString& Nome_Janela, const QString& Titulo,
                                        const QString& Corpo_Titulo, QWidget* parent) {
  auto* f = new TfrmMemo(parent);
  f->setWindowTitle(Nome_Janela);
  f->lbTitulo->setText(Titulo);
  f->edTitulo->setText(Corpo_Titulo);
  f->lbObs->setText(QStringLiteral("Justificativa"));
  return f;
}

// Joins the lines with a CR LF after the last one too: "a" and "b" on two lines give "a\r\nb\r\n",
// 6 characters. An empty text area still counts as one empty line and gives "\r\n", so the result
// is never empty.
QString TfrmMemo::Texto() const {
  const QStringList linhas = Memo1->toPlainText().split(QLatin1Char('\n'));
  qsizetype tamanho = 0;
  for (const QString& l : linhas) tamanho += l.size() + 2;
  QString r;
  r.reserve(tamanho);
  for (const QString& l : linhas) r += l + QStringLiteral("\r\n");
  return r;
}

// Counts without the white space at either end: "  ab " shows 2. Texto() does not trim, so its
// length differs from this count.
void TfrmMemo::Memo1Change() {
  lbNumCaracteres->setText(QStringLiteral("%1 Caracter(es)").arg(Memo1->toPlainText().trimmed().size()));
}

void TfrmMemo::btConfirmaClick() {
  if (Memo1->toPlainText().trimmed().isEmpty()) {
    MostraInformacao(QStringLiteral("É necessário informar uma justificativa."));
    Memo1->setFocus();
    return;
  }
  accept();
}

void TfrmMemo::btCancelaClick() { reject(); }

bool TfrmMemo::eventFilter(QObject* obj, QEvent* e) {
  // Enter in the text area moves on to "Confirma" instead of breaking the line.
  if (obj == Memo1 && e->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent*>(e)->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
      btConfirma->setFocus();
      // Returning true consumes the key, whatever its modifiers, so Shift+Enter breaks no line
      // either.
      return true;
    }
  }
  return TfrmModelo::eventFilter(obj, e);
}

// Takes the Enter presses that the focused control left unhandled. They stop here, before QDialog
// could press a default button with them; other keys, Esc included, keep the dialog's usual
// handling.
void TfrmMemo::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    focusNextChild();
    return;
  }
  TfrmModelo::keyPressEvent(e);
}
