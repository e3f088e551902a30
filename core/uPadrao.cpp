/*
 * Gives dialogs a persistent store of named values, a common look and shared keyboard rules. Each
 * read or write loads the whole settings file into cdsCFG, works on the one row found by its name
 * and empties the dataset again, so no value is cached between calls. The file path follows the
 * suffix, so a form has to set its suffix before it reads or writes. Look adjustments run once, on
 * the first show, when the constructors of descendants have already created their controls.
 */
#include "uPadrao.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uSegredos.h"

namespace {

using namespace ColunasConfiguracao;
const QString kData = QStringLiteral("DATA");

}  // namespace

// The body area gets all the stretch, so the tool bar keeps its natural height. The two actions
// are only created here, not placed on the bar. The file path is first computed with an empty
// suffix and again by SetSufix.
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
  // Stored before AbreXMLCFG runs, because that method builds the path from this field.
  fSufix = sufix;
  AbreXMLCFG();
}

void TfrmPadrao::AbreXMLCFG() {
  arquivoCFG = CriaPastaPrograma(QStringLiteral("CONF")) + u'/' + fSufix + QStringLiteral(".XML");
}

// ---- the settings file

void TfrmPadrao::Abre(bool vazioSeFalhar) {
  // A missing file is no error: control falls through to an empty dataset with the standard
  // columns, and the first write creates the file.
  if (QFileInfo::exists(arquivoCFG)) {
    try {
      cdsCFG.LoadFromFile(arquivoCFG);
      // Rows are found by name, so a file without that column is handled as unreadable by the
      // catch below.
      if (cdsCFG.FieldIndex(kNome) < 0)
        throw EDataPacket(("Arquivo sem o campo NOME: " + arquivoCFG).toStdString());
      return;
    } catch (const EDataPacket&) {
      // Passing the error on stops the caller before it can reach Fecha and overwrite the file.
      if (!vazioSeFalhar) throw;
    }
  }
  cdsCFG.CreateDataSet(CamposConfiguracao());
}

// Used by the writing methods only. The reading methods just empty the dataset, so a read does not
// touch the file.
void TfrmPadrao::Fecha() {
  cdsCFG.SaveToFile(arquivoCFG);
  cdsCFG.EmptyDataSet();
}

// Returns a negative number when the name is absent and `cria` is false. A newly appended row
// holds only its name; the caller fills the column that suits its type.
int TfrmPadrao::Linha(const QString& nome, bool cria) {
  int linha = cdsCFG.Locate(cdsCFG.FieldIndex(kNome), nome);
  if (linha < 0 && cria) {
    linha = cdsCFG.Append();
    cdsCFG.SetValue(linha, kNome, nome);
  }
  return linha;
}

// The key file lies in the settings file's own folder, so forms whose files share that folder
// share the key.
QString TfrmPadrao::ChaveSegredos() const {
  return QFileInfo(arquivoCFG).absolutePath() + QStringLiteral("/SEGREDOS.KEY");
}

void TfrmPadrao::GravaBoolean(const QString& nome, bool valor) {
  Abre(false);
  cdsCFG.SetValue(Linha(nome, true), kLogico, valor);
  Fecha();
}

void TfrmPadrao::GravaDateTime(const QString& nome, const QDateTime& valor) {
  Abre(false);
  cdsCFG.SetValue(Linha(nome, true), kData, valor);
  Fecha();
}

void TfrmPadrao::GravaFloat(const QString& nome, double valor) {
  Abre(false);
  cdsCFG.SetValue(Linha(nome, true), kNumero, valor);
  Fecha();
}

// A double holds every int exactly, so the number column serves both kinds and LerInteger reads it
// from there.
void TfrmPadrao::GravaInteger(const QString& nome, int valor) { GravaFloat(nome, double(valor)); }

void TfrmPadrao::GravaString(const QString& nome, const QString& valor) {
  // A file that cannot be read is never rewritten: through a bare form on the
  // station settings file that would leave one row of every setting.
  Abre(false);
  // An empty text removes the row instead of storing an empty value, so a later LerString returns
  // its default. `cria` is false here to avoid adding a row only to delete it.
  if (valor.isEmpty()) {
    const int linha = Linha(nome, false);
    if (linha >= 0) cdsCFG.Delete(linha);
  } else {
    cdsCFG.SetValue(Linha(nome, true), kTexto,
                    SegredoConfiguracao(nome) ? ProtegeSegredo(valor, ChaveSegredos()) : valor);
  }
  Fecha();
}

// The default applies only when the row is missing; an existing row answers with what its logical
// column holds.
bool TfrmPadrao::LerBoolean(const QString& nome, bool padrao) {
  Abre(false);
  const int linha = Linha(nome, false);
  const bool r = linha < 0 ? padrao : cdsCFG.Value(linha, kLogico).toBool();
  cdsCFG.EmptyDataSet();
  return r;
}

double TfrmPadrao::LerFloat(const QString& nome, double padrao) {
  Abre(false);
  const int linha = Linha(nome, false);
  const double r = linha < 0 ? padrao : cdsCFG.Value(linha, kNumero).toDouble();
  cdsCFG.EmptyDataSet();
  return r;
}

int TfrmPadrao::LerInteger(const QString& nome, int padrao) {
  Abre(false);
  const int linha = Linha(nome, false);
  const int r = linha < 0 ? padrao : NumeroConfiguracaoParaInteiro(cdsCFG.Value(linha, kNumero).toDouble());
  cdsCFG.EmptyDataSet();
  return r;
}

QString TfrmPadrao::LerString(const QString& nome, const QString& padrao) {
  Abre(false);
  const int linha = Linha(nome, false);
  QString r = linha < 0 ? padrao : cdsCFG.Value(linha, kTexto).toString();
  cdsCFG.EmptyDataSet();
  // Only a stored value was protected on writing, so the default is returned as it came. The same
  // name test decides in GravaString, and the two must agree.
  if (linha >= 0 && SegredoConfiguracao(nome)) r = DesprotegeSegredo(r, ChaveSegredos());
  return r;
}

// A missing row gives the current moment or a null date, as the caller chooses.
QDateTime TfrmPadrao::LerDateTime(const QString& nome, bool agoraPadrao) {
  Abre(false);
  const int linha = Linha(nome, false);
  const QDateTime r = linha >= 0  ? cdsCFG.Value(linha, kData).toDateTime()
                      : agoraPadrao ? QDateTime::currentDateTime()
                                    : QDateTime();
  cdsCFG.EmptyDataSet();
  return r;
}

// ---- look and keys

void TfrmPadrao::Ajusta_Componentes() {
  // The search covers nested children too, and the index given to the hook is the position in this
  // list.
  const QList<QWidget*> filhos = findChildren<QWidget*>();
  for (int i = 0; i < filhos.size(); ++i) {
    QWidget* w = filhos[i];
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
      g->setStyleSheet(QStringLiteral("QGroupBox { color: blue; }"));
    } else if (auto* d = qobject_cast<QDateTimeEdit*>(w)) {
      // Without this filter eventFilter would not see the keypad keys pressed in the date control.
      d->installEventFilter(this);
    } else if (auto* ed = qobject_cast<QLineEdit*>(w); ed && !ed->hasFrame()) {
      // A frameless edit shows a value: maroon and bold on light grey, not typed in.
      QFont f = ed->font();
      f.setBold(true);
      ed->setFont(f);
      ed->setStyleSheet(QStringLiteral("QLineEdit { color: maroon; background: rgb(232,232,232); }"));
      ed->setReadOnly(true);
      ed->setFocusPolicy(Qt::NoFocus);
    }
    Implementa_Ajusta_Componentes(i);
  }
}

void TfrmPadrao::Implementa_Ajusta_Componentes(int) {}

// Adds a red star beside each label. A null label or one without a parent is skipped, since the
// mark is placed in the parent's coordinates.
void TfrmPadrao::Campo_Obrigatorio(const QList<QLabel*>& labels) {
  for (QLabel* l : labels) {
    if (!l || !l->parentWidget()) continue;
    auto* marca = new QLabel(QStringLiteral(" *"), l->parentWidget());
    marca->setObjectName(l->objectName() + QStringLiteral("_obrigatorio"));
    marca->setStyleSheet(QStringLiteral("color: red;"));
    // A child added to a parent that is already visible stays hidden until it is shown.
    marca->show();
    // The label's place is known only once the layout has run (and changes with
    // it): the mark follows the label wherever it goes.
    marcas_.insert(l, marca);
    l->installEventFilter(this);
    PosicionaMarca(l);
  }
}

void TfrmPadrao::PosicionaMarca(QLabel* l) {
  QLabel* marca = marcas_.value(l);
  if (!marca) return;
  const QRect g = l->geometry();
  // The mark follows the text, not the label's full width: left 10, text 60 and label 200 wide
  // give 70. If the label is only 40 wide it is put at 50.
  marca->move(g.left() + qMin(l->sizeHint().width(), g.width()), g.top());
}

// The flag makes the adjustments run once, even when the dialog is hidden and shown again.
void TfrmPadrao::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (ajustado_) return;
  ajustado_ = true;
  Ajusta_Componentes();
}

bool TfrmPadrao::eventFilter(QObject* obj, QEvent* e) {
  if ((e->type() == QEvent::Move || e->type() == QEvent::Resize) && !marcas_.isEmpty())
    if (auto* l = qobject_cast<QLabel*>(obj); l && marcas_.contains(l)) PosicionaMarca(l);
  // The keypad's plus and minus move a date one day; an empty date starts from now.
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    auto* d = qobject_cast<QDateTimeEdit*>(obj);
    if (d && (k->modifiers() & Qt::KeypadModifier) &&
        (k->key() == Qt::Key_Plus || k->key() == Qt::Key_Minus)) {
      QDateTime v = d->dateTime();
      // The minimum date stands for an empty control, so the first key press gives tomorrow or
      // yesterday.
      if (v == d->minimumDateTime()) v = QDateTime::currentDateTime();
      d->setDateTime(v.addDays(k->key() == Qt::Key_Plus ? 1 : -1));
      // Returning true keeps the key from the control, which would otherwise handle it as well.
      return true;
    }
  }
  return QDialog::eventFilter(obj, e);
}

void TfrmPadrao::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F4 && (e->modifiers() & Qt::AltModifier)) {
    // Set before close(), because closeEvent runs inside that call and reads the flag.
    bCloseF4 = true;  // the close that follows is refused
    close();
    return;
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    QWidget* ativo = focusWidget();
    // With an empty list Enter moves on from any control. With names in it, a listed control, or
    // no focused control at all, leaves the key to QDialog.
    if (IgnoraEnter2Tab.isEmpty() || (ativo && !IgnoraEnter2Tab.contains(ativo->objectName()))) {
      focusNextChild();
      return;
    }
  }
  QDialog::keyPressEvent(e);
}

void TfrmPadrao::closeEvent(QCloseEvent* e) {
  // Alt+F4 reaches a Linux program as the window manager's close request, which
  // the title bar's close button sends as well: a spontaneous close is refused,
  // the form closes through its own actions (and close() in code).
  if (bCloseF4 || e->spontaneous()) {
    // Cleared so that one refused attempt does not block a later close() from code.
    bCloseF4 = false;
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}
