#include "uPadrao.h"

#include "uAreaRolagem.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

#include "Mensagens.h"
#include "uCaminhos.h"
#include "uCampoDados.h"
#include "uConfiguracao.h"
#include "uEstiloGrade.h"
#include "uSegredos.h"

namespace {


// The masks the styling pass gives fields that have none.
const QString kMascaraDataHoraPadrao = QStringLiteral("DD/MM/YYYY HH:MM:SS");
const QString kMascaraRealPadrao = QStringLiteral("#,##0");

// Controls whose children are parts of their own (a date edit's text box, a
// combo's list, a grid's viewport, the tool bar's buttons): the styling pass
// treats them as one control.
bool ControleComposto(const QObject* o) {
  return qobject_cast<const QAbstractSpinBox*>(o) || qobject_cast<const QComboBox*>(o) ||
         (qobject_cast<const QAbstractScrollArea*>(o) && !qobject_cast<const QScrollArea*>(o)) ||
         qobject_cast<const QToolBar*>(o) || qobject_cast<const QLineEdit*>(o);
}

void JuntaComponentes(const QObject* pai, QObjectList* lista) {
  for (QObject* o : pai->children()) {
    lista->append(o);
    if (auto* area = qobject_cast<QScrollArea*>(o)) {
      if (area->widget()) {
        lista->append(area->widget());
        JuntaComponentes(area->widget(), lista);
      }
    } else if (!ControleComposto(o)) {
      JuntaComponentes(o, lista);
    }
  }
}

bool LayoutTemWidget(const QLayout* layout, const QWidget* w) {
  if (!layout) return false;
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (item->widget() == w || LayoutTemWidget(item->layout(), w)) return true;
  }
  return false;
}

// A plain container (a panel), not a control that happens to be a frame.
bool Painel(const QObject* o) {
  return o->metaObject() == &QWidget::staticMetaObject || o->metaObject() == &QFrame::staticMetaObject;
}

}  // namespace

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

  DataSetFirst1 = AcaoDataSet("DataSetFirst1", QStringLiteral("Primeiro"), &TDataSetAcoes::First);
  DataSetPrior1 = AcaoDataSet("DataSetPrior1", QStringLiteral("Anterior"), &TDataSetAcoes::Prior);
  DataSetNext1 = AcaoDataSet("DataSetNext1", QStringLiteral("Próximo"), &TDataSetAcoes::Next);
  DataSetLast1 = AcaoDataSet("DataSetLast1", QStringLiteral("Último"), &TDataSetAcoes::Last);
  DataSetInsert1 = AcaoDataSet("DataSetInsert1", QStringLiteral("Inserir"), &TDataSetAcoes::Insert);
  DataSetDelete1 = AcaoDataSet("DataSetDelete1", QStringLiteral("Excluir"), &TDataSetAcoes::Delete);
  DataSetEdit1 = AcaoDataSet("DataSetEdit1", QStringLiteral("Editar"), &TDataSetAcoes::Edit);
  DataSetRefresh1 = AcaoDataSet("DataSetRefresh1", QStringLiteral("Atualizar"), &TDataSetAcoes::Refresh);
  DataSetRefresh1->setShortcut(QKeySequence(Qt::Key_F5));
  AtualizaAcoesDataSet();

  auto* area = new QWidget(this);
  corpo = new QVBoxLayout(area);
  // A body taller or wider than the screen scrolls (see AjustaJanelaATela).
  layout->addWidget(new TAreaRolagem(area, this), 1);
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

// ---- the data-set actions

QAction* TfrmPadrao::AcaoDataSet(const char* nome, const QString& caption, void (TDataSetAcoes::*metodo)()) {
  auto* a = new QAction(caption, this);
  a->setObjectName(QLatin1String(nome));
  // Added to the form so that its shortcut works wherever the focus is inside it.
  a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(a);
  connect(a, &QAction::triggered, this, Evento([this, metodo] {
            TDataSetAcoes* ds = DataSet();
            if (!ds) return;
            (ds->*metodo)();
            AtualizaAcoesDataSet();
          }));
  return a;
}

TDataSetAcoes* TfrmPadrao::DataSet() const { return static_cast<TDataSetAcoes*>(dataSet_.data()); }

void TfrmPadrao::SetDataSet(TDataSetAcoes* dataSet) {
  if (DataSet()) disconnect(DataSet(), nullptr, this, nullptr);
  dataSet_ = dataSet;
  if (dataSet) connect(dataSet, &TDataSetAcoes::Mudou, this, &TfrmPadrao::AtualizaAcoesDataSet);
  AtualizaAcoesDataSet();
}

void TfrmPadrao::AtualizaAcoesDataSet() {
  // As the platform's data-set actions decide: moving needs somewhere to go,
  // changing needs a data set that may be changed, deleting a row to delete.
  const TDataSetAcoes* ds = DataSet();
  const bool ativo = ds && ds->Active();
  const bool altera = ativo && ds->CanModify();
  DataSetFirst1->setEnabled(ativo && !ds->Bof());
  DataSetPrior1->setEnabled(ativo && !ds->Bof());
  DataSetNext1->setEnabled(ativo && !ds->Eof());
  DataSetLast1->setEnabled(ativo && !ds->Eof());
  DataSetInsert1->setEnabled(altera);
  DataSetDelete1->setEnabled(altera && !(ds->Bof() && ds->Eof()));
  DataSetEdit1->setEnabled(altera && ds->State() == TDataSetAcoes::Estado::Navegando && !(ds->Bof() && ds->Eof()));
  DataSetRefresh1->setEnabled(ativo);
}

// ---- the settings file

// Names exact, only the empty text removes a row; the file is read and written
// on every call. A file that cannot be read is never rewritten: through a bare
// form on the station settings file that would leave one row of every setting.
TArquivoConfiguracao::Opcoes TfrmPadrao::OpcoesArquivo() {
  TArquivoConfiguracao::Opcoes o;
  o.ChaveMaiuscula = false;
  o.TextoEmBrancoRemove = false;
  return o;
}

void TfrmPadrao::GravaBoolean(const QString& nome, bool valor) {
  Altera([&](TArquivoConfiguracao& a) { a.GravaLogico(nome, valor); });
}

void TfrmPadrao::GravaDateTime(const QString& nome, const QDateTime& valor) {
  Altera([&](TArquivoConfiguracao& a) { a.GravaDataHora(nome, valor); });
}

void TfrmPadrao::GravaFloat(const QString& nome, double valor) {
  Altera([&](TArquivoConfiguracao& a) { a.GravaReal(nome, valor); });
}

void TfrmPadrao::GravaInteger(const QString& nome, int valor) { GravaFloat(nome, double(valor)); }

void TfrmPadrao::GravaString(const QString& nome, const QString& valor) {
  Altera([&](TArquivoConfiguracao& a) { a.GravaTexto(nome, valor); });
}

void TfrmPadrao::Altera(const std::function<void(TArquivoConfiguracao&)>& altera) {
  TArquivoConfiguracao a(arquivoCFG, OpcoesArquivo(), &cdsCFG);
  a.Carrega();
  altera(a);
  a.Salva();
  cdsCFG.EmptyDataSet();
}

template <typename T>
T TfrmPadrao::Le(const std::function<T(const TArquivoConfiguracao&)>& le) {
  TArquivoConfiguracao a(arquivoCFG, OpcoesArquivo(), &cdsCFG);
  a.Carrega();
  const T r = le(a);
  cdsCFG.EmptyDataSet();
  return r;
}

bool TfrmPadrao::LerBoolean(const QString& nome, bool padrao) {
  return Le<bool>([&](const TArquivoConfiguracao& a) { return a.LerLogico(nome, padrao); });
}

double TfrmPadrao::LerFloat(const QString& nome, double padrao) {
  return Le<double>([&](const TArquivoConfiguracao& a) { return a.LerReal(nome, padrao); });
}

int TfrmPadrao::LerInteger(const QString& nome, int padrao) {
  return Le<int>([&](const TArquivoConfiguracao& a) { return a.LerInteiro(nome, padrao); });
}

QString TfrmPadrao::LerString(const QString& nome, const QString& padrao) {
  return Le<QString>([&](const TArquivoConfiguracao& a) { return a.LerTexto(nome, padrao); });
}

QDateTime TfrmPadrao::LerDateTime(const QString& nome, bool agoraPadrao) {
  return Le<QDateTime>([&](const TArquivoConfiguracao& a) {
    return a.LerDataHora(nome, agoraPadrao ? QDateTime::currentDateTime() : QDateTime());
  });
}

// ---- look and keys

QObjectList TfrmPadrao::Componentes() const {
  QObjectList lista;
  JuntaComponentes(this, &lista);
  return lista;
}

void TfrmPadrao::Ajusta_Componentes() {
  const QObjectList componentes = Componentes();
  const TEstiloGrade* zebra1 = EstiloGrade(QStringLiteral("cxZebra1"));
  const TEstiloGrade* zebra2 = EstiloGrade(QStringLiteral("cxZebra2"));
  for (int i = 0; i < componentes.size(); ++i) {
    QObject* o = componentes[i];
    if (auto* campo = qobject_cast<TCampo*>(o)) {
      // The form checks what it needs itself; the fields neither refuse a value
      // nor stop a post.
      campo->ReadOnly = false;
      campo->Required = false;
      if (campo->EditMask.isEmpty() && campo->DataType == TCampo::Tipo::DataHora)
        Formatar_DateTime(campo, kMascaraDataHoraPadrao);
      else if (campo->EditMask.isEmpty() && campo->DataType == TCampo::Tipo::Real)
        Formatar_Float(campo, kMascaraRealPadrao);
    } else if (Painel(o)) {
      static_cast<QWidget*>(o)->setAutoFillBackground(false);  // the parent's background shows
    } else if (auto* l = qobject_cast<QLabel*>(o); l && l->buddy() && l->parentWidget()) {
      // Above its control, 16 pixels up, at its left edge; a label that a layout
      // places is left where the layout keeps it.
      QWidget* pai = l->parentWidget();
      if (!LayoutTemWidget(pai->layout(), l)) {
        const QPoint p = pai->mapFrom(window(), l->buddy()->mapTo(window(), QPoint(0, 0)));
        l->move(p.x(), p.y() - 16);
      }
    } else if (auto* grade = qobject_cast<QTableView*>(o)) {
      QPalette pal = grade->palette();
      if (zebra1 && zebra1->Fundo.isValid()) pal.setColor(QPalette::Base, zebra1->Fundo);
      if (zebra2 && zebra2->Fundo.isValid()) pal.setColor(QPalette::AlternateBase, zebra2->Fundo);
      grade->setPalette(pal);
      grade->setAlternatingRowColors(true);
    } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
      g->setStyleSheet(QStringLiteral("QGroupBox { color: blue; }"));
    } else if (auto* d = qobject_cast<QDateTimeEdit*>(o)) {
      d->installEventFilter(this);
    } else if (auto* ed = qobject_cast<QLineEdit*>(o); ed && !ed->hasFrame()) {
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

void TfrmPadrao::Campo_Obrigatorio(const QList<QLabel*>& labels) {
  for (QLabel* l : labels) {
    if (!l || !l->parentWidget()) continue;
    auto* marca = new QLabel(QStringLiteral(" *"), l->parentWidget());
    marca->setObjectName(l->objectName() + QStringLiteral("_obrigatorio"));
    marca->setStyleSheet(QStringLiteral("color: red;"));
    marca->show();
    // The label's place is known only once the layout has run (and changes with
    // it): the mark follows the label wherever it goes.
    marcas_.insert(l, marca);
    l->installEventFilter(this);
    PosicionaMarca(l);
  }
}

void TfrmPadrao::Formatar_DateTime(TCampo* campo, const QString& mascara) {
  campo->EditMask = mascara;
  campo->DisplayFormat = mascara;
}

void TfrmPadrao::Formatar_Float(TCampo* campo, const QString& mascara) {
  campo->EditMask = mascara;
  campo->DisplayFormat = mascara;
}

void TfrmPadrao::Formatar_String(TCampo* campo, const QString& mascara) { campo->EditMask = mascara; }

void TfrmPadrao::Grid_Imagem_Situacao(TColunaImagemSituacao* coluna, const QString& descricao, int imagem,
                                      const QVariant& valor) {
  coluna->Items.append({descricao, imagem, valor});
}

void TfrmPadrao::PosicionaMarca(QLabel* l) {
  QLabel* marca = marcas_.value(l);
  if (!marca) return;
  const QRect g = l->geometry();
  marca->move(g.left() + qMin(l->sizeHint().width(), g.width()), g.top());
}

void TfrmPadrao::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  AjustaJanelaATela(this);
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
      if (v == d->minimumDateTime()) v = QDateTime::currentDateTime();
      d->setDateTime(v.addDays(k->key() == Qt::Key_Plus ? 1 : -1));
      return true;
    }
  }
  return QDialog::eventFilter(obj, e);
}

void TfrmPadrao::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F4 && (e->modifiers() & Qt::AltModifier)) {
    bCloseF4 = true;  // the close that follows is refused
    close();
    return;
  }
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    QWidget* ativo = focusWidget();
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
    bCloseF4 = false;
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}
