// The settings-aware base form's data-set actions (F5 refreshes), its styling pass
// over controls and data fields, the field formats and the status-icon column.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "uCaminhos.h"
#include "uCampoDados.h"
#include "uFormatoBR.h"
#include "uPadrao.h"

namespace {

// Rows of text with a cursor: enough of a data set for the actions to drive.
class DataSetLinhas : public TDataSetAcoes {
 public:
  QStringList linhas;
  int atual = 0;
  Estado estado = Estado::Inativo;
  // Counts the refreshes, so a test can tell one from two.
  int atualizacoes = 0;
  bool podeAlterar = true;

  // The state is complete before the signal goes out, because the form reads it back while
  // handling the signal. podeAlterar is left alone, so a test can set it first and then open.
  void Abre(QStringList l) {
    linhas = std::move(l);
    atual = 0;
    estado = Estado::Navegando;
    emit Mudou();
  }
  Estado State() const override { return estado; }
  // An empty set is at both ends at once, and so is a set of one row; in either case none of the
  // four moves has anywhere to go.
  bool Bof() const override { return linhas.isEmpty() || atual == 0; }
  bool Eof() const override { return linhas.isEmpty() || atual == linhas.size() - 1; }
  bool CanModify() const override { return podeAlterar; }
  // The moves, Delete and Edit emit no signal, so the checks made after triggering them also show
  // that the form re-reads the state by itself once an action has run.
  void First() override { atual = 0; }
  void Prior() override { atual = qMax(0, atual - 1); }
  void Next() override { atual = qMin(int(linhas.size()) - 1, atual + 1); }
  void Last() override { atual = int(linhas.size()) - 1; }
  // The blank row takes the cursor's place and the former current row moves one down.
  void Insert() override {
    linhas.insert(atual, QString());
    estado = Estado::Inserindo;
  }
  // The following row slides under the cursor. Deleting the last of three rows (cursor 2) leaves
  // two, and the cursor drops to 1; deleting the sole row leaves it at 0.
  void Delete() override {
    linhas.removeAt(atual);
    atual = qMin(atual, qMax(0, int(linhas.size()) - 1));
  }
  void Edit() override { estado = Estado::Editando; }
  void Refresh() override { ++atualizacoes; }
};

// The temporary program folder keeps the forms' settings files away from a real installation.
class PadraoAjuste : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
  }
  void TearDown() override { quorvi::internal::DefinePastaPrograma({}); }
  QTemporaryDir pasta;
};

// The tests fill this by position, so the order is part of its use: first, prior, next, last,
// insert, delete, edit, refresh.
struct Habilitadas {
  bool primeiro, anterior, proximo, ultimo, inserir, excluir, editar, atualizar;
};

// Must list the actions in the field order of Habilitadas, or the comparisons would check one
// action against another's expectation.
Habilitadas Estado(const TfrmPadrao& f) {
  return {f.DataSetFirst1->isEnabled(),  f.DataSetPrior1->isEnabled(), f.DataSetNext1->isEnabled(),
          f.DataSetLast1->isEnabled(),   f.DataSetInsert1->isEnabled(), f.DataSetDelete1->isEnabled(),
          f.DataSetEdit1->isEnabled(),   f.DataSetRefresh1->isEnabled()};
}

// `quando` names the step in the failure message, since every step fails on these same lines.
void EsperaAcoes(const TfrmPadrao& f, Habilitadas e, const char* quando) {
  const Habilitadas h = Estado(f);
  EXPECT_EQ(h.primeiro, e.primeiro) << quando;
  EXPECT_EQ(h.anterior, e.anterior) << quando;
  EXPECT_EQ(h.proximo, e.proximo) << quando;
  EXPECT_EQ(h.ultimo, e.ultimo) << quando;
  EXPECT_EQ(h.inserir, e.inserir) << quando;
  EXPECT_EQ(h.excluir, e.excluir) << quando;
  EXPECT_EQ(h.editar, e.editar) << quando;
  EXPECT_EQ(h.atualizar, e.atualizar) << quando;
}

TEST_F(PadraoAjuste, DataSetActionsFollowTheCursorAndF5Refreshes) {
  TfrmPadrao f;
  for (const char* nome : {"DataSetFirst1", "DataSetPrior1", "DataSetNext1", "DataSetLast1", "DataSetInsert1",
                           "DataSetDelete1", "DataSetEdit1", "DataSetRefresh1"})
    EXPECT_NE(f.findChild<QAction*>(nome), nullptr) << nome;
  EXPECT_EQ(f.DataSetRefresh1->shortcut(), QKeySequence(Qt::Key_F5));
  EsperaAcoes(f, {false, false, false, false, false, false, false, false}, "no data set");

  DataSetLinhas ds;
  f.SetDataSet(&ds);
  // Attaching a data set is not enough: while its state is Inativo, even refresh stays off.
  EsperaAcoes(f, {false, false, false, false, false, false, false, false}, "closed");
  ds.Abre({"a", "b", "c"});  // the data set's own signal re-checks the actions
  EsperaAcoes(f, {false, false, true, true, true, true, true, true}, "first row");
  f.DataSetNext1->trigger();
  EXPECT_EQ(ds.atual, 1);
  EsperaAcoes(f, {true, true, true, true, true, true, true, true}, "middle row");
  f.DataSetLast1->trigger();
  EXPECT_EQ(ds.atual, 2);
  EsperaAcoes(f, {true, true, false, false, true, true, true, true}, "last row");
  f.DataSetPrior1->trigger();
  f.DataSetFirst1->trigger();
  EXPECT_EQ(ds.atual, 0);
  f.DataSetDelete1->trigger();
  EXPECT_EQ(ds.linhas, QStringList({"b", "c"}));
  f.DataSetEdit1->trigger();
  EXPECT_EQ(ds.estado, TDataSetAcoes::Estado::Editando);
  EXPECT_FALSE(f.DataSetEdit1->isEnabled());  // already editing

  ds.Abre({});
  // With no rows there is nothing to delete or edit, but a first row can be inserted and the set
  // refreshed.
  EsperaAcoes(f, {false, false, false, false, true, false, false, true}, "empty");
  // Changing the flag signals nothing; the Abre that follows makes the form look again.
  ds.podeAlterar = false;
  ds.Abre({"x"});
  // The moves are off because the one row is both first and last, while insert, delete and edit
  // are off because of CanModify.
  EsperaAcoes(f, {false, false, false, false, false, false, false, true}, "read-only");

  // F5 anywhere in the form refreshes.
  auto* ed = new QLineEdit;
  f.findChild<QVBoxLayout*>()->addWidget(ed);
  f.show();
  QApplication::setActiveWindow(&f);
  ed->setFocus();
  // Qt offers a key as ShortcutOverride before delivering it as KeyPress. Both events are sent
  // here, and together they must count as one refresh.
  QKeyEvent f5(QEvent::ShortcutOverride, Qt::Key_F5, Qt::NoModifier);
  QApplication::sendEvent(ed, &f5);
  QKeyEvent tecla(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
  QApplication::sendEvent(ed, &tecla);
  EXPECT_EQ(ds.atualizacoes, 1);

  // A data set that goes away leaves the actions off, not dangling.
  {
    DataSetLinhas outro;
    f.SetDataSet(&outro);
    outro.Abre({"1"});
  }
  // Nobody called SetDataSet(nullptr): the destruction of `outro` alone must have cleared the
  // form's pointer.
  EXPECT_EQ(f.DataSet(), nullptr);
  f.AtualizaAcoesDataSet();
  EXPECT_FALSE(f.DataSetRefresh1->isEnabled());
}

// Counts the hook's calls and what it was given.
struct FormComHook : TfrmPadrao {
  QList<QObject*> vistos;
  // The pass hands over an index into Componentes(). value() yields null for an index out of
  // range, which would then show in the list instead of stopping the test.
  void Implementa_Ajusta_Componentes(int indice) override { vistos << Componentes().value(indice); }
};

// Each control and field starts in the opposite state of what the pass should leave, or carries a
// mask the pass must respect, so that every check can tell a pass that ran from one that did not.
TEST_F(PadraoAjuste, TheStylingPassActsOnFieldsGridsLabelsAndEdits) {
  FormComHook f;
  auto* quando = new TCampo("dt_abertura", TCampo::Tipo::DataHora, &f);
  quando->ReadOnly = true;
  quando->Required = true;
  auto* valor = new TCampo("valor", TCampo::Tipo::Real, &f);
  auto* preco = new TCampo("preco", TCampo::Tipo::Real, &f);
  // `preco` gets its mask before the pass and `valor` gets none, which separates keeping a format
  // from supplying the default one.
  f.Formatar_Float(preco, "#,##0.00");
  auto* cep = new TCampo("cep", TCampo::Tipo::Texto, &f);
  f.Formatar_String(cep, "00000-000;0;_");

  auto* painel = new QWidget;
  painel->setAutoFillBackground(true);
  auto* edNome = new QLineEdit(painel);
  // The panel has no layout of its own, so the edit stays at this position and the label's
  // expected place can be computed from it.
  edNome->setGeometry(40, 60, 120, 22);
  auto* lbNome = new QLabel("Nome", painel);
  lbNome->setBuddy(edNome);
  auto* grade = new QTableView;
  auto* grupo = new QGroupBox("Totais");
  auto* data = new QDateTimeEdit;
  auto* mostra = new QLineEdit("12,50");
  // An edit without a frame stands for a display value; the checks below expect it to become
  // read-only, bold and unreachable by focus.
  mostra->setFrame(false);
  auto* corpo = f.findChild<QVBoxLayout*>();
  for (QWidget* w : {painel, static_cast<QWidget*>(grade), static_cast<QWidget*>(grupo),
                     static_cast<QWidget*>(data), static_cast<QWidget*>(mostra)})
    corpo->addWidget(w);
  f.resize(400, 500);
  f.show();  // the pass runs at the first showing

  EXPECT_FALSE(quando->ReadOnly);
  EXPECT_FALSE(quando->Required);
  EXPECT_EQ(quando->EditMask, "DD/MM/YYYY HH:MM:SS");
  EXPECT_EQ(quando->DisplayFormat, "DD/MM/YYYY HH:MM:SS");
  // A real field without a mask falls back to whole numbers with thousands grouping.
  EXPECT_EQ(valor->EditMask, "#,##0");
  EXPECT_EQ(valor->DisplayFormat, "#,##0");
  EXPECT_EQ(preco->DisplayFormat, "#,##0.00");  // a field with its own mask keeps it
  EXPECT_EQ(cep->EditMask, "00000-000;0;_");
  // A text field's mask governs typing and sets no display format.
  EXPECT_TRUE(cep->DisplayFormat.isEmpty());

  EXPECT_FALSE(painel->autoFillBackground());
  // The label lands above its buddy: the same x, 40, and y 60 - 16 = 44.
  EXPECT_EQ(lbNome->pos(), QPoint(40, 44));
  EXPECT_TRUE(grade->alternatingRowColors());
  EXPECT_EQ(grade->palette().color(QPalette::Base), QColor(242, 255, 242));
  EXPECT_EQ(grade->palette().color(QPalette::AlternateBase), QColor(232, 243, 255));
  EXPECT_TRUE(grupo->styleSheet().contains("blue"));
  EXPECT_TRUE(mostra->isReadOnly());
  EXPECT_EQ(mostra->focusPolicy(), Qt::NoFocus);
  EXPECT_TRUE(mostra->font().bold());
  // The date edit's own text box is part of the date edit, not a display value.
  auto* textoData = data->findChild<QLineEdit*>();
  // Stops here on null, because the next check dereferences it.
  ASSERT_NE(textoData, nullptr);
  EXPECT_FALSE(textoData->isReadOnly());
  // The date edit's inner box must not reach the hook either, or a form's own styling could treat
  // it as a separate control.
  EXPECT_FALSE(f.vistos.contains(textoData));

  // The hook saw every component once, fields and actions among them.
  EXPECT_EQ(f.vistos.size(), f.Componentes().size());
  EXPECT_TRUE(f.vistos.contains(quando));
  EXPECT_TRUE(f.vistos.contains(f.DataSetRefresh1));
  EXPECT_TRUE(f.vistos.contains(mostra));
}

TEST_F(PadraoAjuste, FieldsShowTheirValuesInTheirFormat) {
  TfrmPadrao f;
  // The fields live on the stack with the form as parent. Declared after the form, they are
  // destroyed first and detach themselves; in the other order the form would try to delete them.
  TCampo preco("preco", TCampo::Tipo::Real, &f);
  f.Formatar_Float(&preco, "#,##0.00");
  EXPECT_EQ(preco.EditMask, "#,##0.00");
  // In the mask the comma asks for grouping and the point marks the decimals; the text shows them
  // the Brazilian way, with point and comma exchanged.
  EXPECT_EQ(preco.DisplayText(1234.5), "1.234,50");
  // A null value shows as blank, not as 0,00.
  EXPECT_EQ(preco.DisplayText(QVariant()), "");
  TCampo peso("peso", TCampo::Tipo::Real, &f);
  f.Formatar_Float(&peso, "0.000");
  // A mask without the comma gives no grouping, and the three zeros pad 1234.5 to 1234,500.
  EXPECT_EQ(peso.DisplayText(1234.5), "1234,500");
  f.Formatar_Float(&peso, "#,##0");
  // The half is rounded up: 1234.5 becomes 1.235, where rounding to even would give 1.234.
  EXPECT_EQ(peso.DisplayText(1234.5), "1.235");
  TCampo quando("quando", TCampo::Tipo::DataHora, &f);
  f.Formatar_DateTime(&quando, "DD/MM/YYYY HH:MM:SS");
  // MM is read by its place: the month (03) in the date part and the minutes (05) in the time
  // part.
  EXPECT_EQ(quando.DisplayText(QDateTime(QDate(2021, 3, 10), QTime(8, 5, 9))), "10/03/2021 08:05:09");
  f.Formatar_DateTime(&quando, "DD/MM/YYYY");
  EXPECT_EQ(quando.DisplayText(QDateTime(QDate(2021, 3, 10), QTime(8, 5, 9))), "10/03/2021");
}

// Exposes the delegate's cell options as a grid would ask for them.
struct ColunaTeste : TColunaImagemSituacao {
  using TColunaImagemSituacao::initStyleOption;
};

// Codes, image positions and model rows are numbered differently on purpose in this test, so a
// mix-up between them changes the result.
TEST_F(PadraoAjuste, AStatusColumnShowsEachCodeAsItsIconAndDescription) {
  TfrmPadrao f;
  ColunaTeste coluna;
  QPixmap verde(16, 16), vermelho(16, 16);
  verde.fill(Qt::green);
  vermelho.fill(Qt::red);
  coluna.Images = {QIcon(verde), QIcon(vermelho)};
  // The last two arguments are the position in Images and then the status code: code 4 shows image
  // 0, and code 1 shows image 1 below.
  f.Grid_Imagem_Situacao(&coluna, "Aberto", 0, 4);
  f.Grid_Imagem_Situacao(&coluna, "Fechado", 1, 1);
  ASSERT_EQ(coluna.Items.size(), 2);

  QStandardItemModel modelo(3, 1);
  modelo.setData(modelo.index(0, 0), 4);
  modelo.setData(modelo.index(1, 0), QStringLiteral("1"));  // a code read as text
  // An unknown code keeps its own text, "9", and gets no icon.
  modelo.setData(modelo.index(2, 0), 9);                   // no such status
  struct Caso {
    int linha;
    QString texto;
    bool icone;
  } casos[] = {{0, "Aberto", true}, {1, "Fechado", true}, {2, "9", false}};
  for (const Caso& c : casos) {
    QStyleOptionViewItem opt;
    coluna.initStyleOption(&opt, modelo.index(c.linha, 0));
    EXPECT_EQ(opt.text, c.texto) << c.linha;
    EXPECT_EQ(!opt.icon.isNull(), c.icone) << c.linha;
  }
  QStyleOptionViewItem opt;
  coluna.initStyleOption(&opt, modelo.index(1, 0));
  // A non-null icon could still be the wrong one, so the centre pixel is checked: code 1 must give
  // the red image.
  EXPECT_EQ(opt.icon.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
}

}  // namespace
