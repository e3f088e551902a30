// The settings-aware base form: its per-form file (a 0 written is read back, an
// empty text removes the row, names are exact, secrets stored protected), Alt+F4,
// Enter on an exempt memo, the date keys, the data-set actions (F5 refreshes), the
// styling pass over controls and data fields, the field formats and the
// status-icon column.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>

#include "uCaminhos.h"
#include "uCampoDados.h"
#include "uConfiguracao.h"
#include "uFormatoBR.h"
#include "uMemDataSet.h"
#include "uPadrao.h"
#include "uSegredos.h"

namespace {

class Padrao : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
  }
  void TearDown() override { quorvi::internal::DefinePastaPrograma({}); }
  QTemporaryDir pasta;
};

TEST_F(Padrao, TheFormFileKeepsEveryValueTheUserChose) {
  TfrmPadrao f;
  f.SetSufix("frmTeste");
  EXPECT_EQ(f.ArquivoCFG(), pasta.path() + "/CONF/frmTeste.XML");

  f.GravaInteger("Colunas", 0);
  f.GravaFloat("Zoom", 0.0);
  f.GravaBoolean("Mostra", false);
  EXPECT_EQ(f.LerInteger("Colunas", 5), 0);  // not the reader's default
  EXPECT_DOUBLE_EQ(f.LerFloat("Zoom", 1.5), 0.0);
  EXPECT_FALSE(f.LerBoolean("Mostra", true));

  f.GravaInteger("Colunas", 7);
  EXPECT_EQ(f.LerInteger("Colunas", 5), 7);
  EXPECT_EQ(f.LerInteger("COLUNAS", 5), 5);  // names are exact

  f.GravaString("Titulo", "Vendas do dia");
  EXPECT_EQ(f.LerString("Titulo", "x"), "Vendas do dia");
  f.GravaString("Titulo", "");
  EXPECT_EQ(f.LerString("Titulo", "x"), "x");

  const QDateTime quando(QDate(2021, 3, 10), QTime(8, 30));
  f.GravaDateTime("Ultima", quando);
  EXPECT_EQ(f.LerDateTime("Ultima", false), quando);
  EXPECT_FALSE(f.LerDateTime("Nenhuma", false).isValid());
  EXPECT_LE(qAbs(f.LerDateTime("Nenhuma", true).secsTo(QDateTime::currentDateTime())), 2);

  // One row per name, in the station settings' format.
  TMemDataSet cds;
  cds.LoadFromFile(f.ArquivoCFG());
  EXPECT_EQ(cds.RecordCount(), 4);
}

TEST_F(Padrao, ABareFormReadsTheStationSettingsAndItsSecrets) {
  CriaChaveSegredos();
  GravaConfigTexto("CAMPASS", "segredo smtp", CaminhoPrograma("CONF\\CONFIGURACAO.XML"));
  GravaConfigInteiro("CAMPORTA", 0, CaminhoPrograma("CONF\\CONFIGURACAO.XML"));
  TfrmPadrao f;
  f.SetSufix("CONFIGURACAO");
  EXPECT_EQ(f.LerString("CAMPASS", ""), "segredo smtp");
  EXPECT_EQ(f.LerInteger("CAMPORTA", 587), 0);
  f.GravaString("CAMPASS", "outro");
  EXPECT_EQ(LerConfigTexto("CAMPASS", CaminhoPrograma("CONF\\CONFIGURACAO.XML"), ""), "outro");
  QFile arq(f.ArquivoCFG());
  ASSERT_TRUE(arq.open(QIODevice::ReadOnly));
  EXPECT_FALSE(arq.readAll().contains("outro"));
}

// A damaged file (the station settings, say) is never replaced by a file of one row.
TEST_F(Padrao, AnUnreadableFileFailsReadersAndWritersAndIsLeftAsItIs) {
  TfrmPadrao f;
  f.SetSufix("CONFIGURACAO");
  {
    QFile q(f.ArquivoCFG());
    ASSERT_TRUE(q.open(QIODevice::WriteOnly));
    q.write("<DATAPACKET");
  }
  EXPECT_THROW(f.LerInteger("x", 1), EDataPacket);
  EXPECT_THROW(f.GravaString("Nome", "ok"), EDataPacket);
  EXPECT_THROW(f.GravaInteger("n", 1), EDataPacket);
  QFile q(f.ArquivoCFG());
  ASSERT_TRUE(q.open(QIODevice::ReadOnly));
  EXPECT_EQ(q.readAll(), "<DATAPACKET");
}

// The required mark sits just right of its label where the layout put it, also
// when the layout moves the label after the mark was made.
TEST_F(Padrao, TheRequiredMarkFollowsItsLabelAfterLayout) {
  TfrmPadrao f;
  auto* lbNome = new QLabel("Nome");
  lbNome->setObjectName("lbNome");
  auto* caixa = f.findChild<QVBoxLayout*>();
  caixa->addWidget(new QLineEdit);
  caixa->addWidget(lbNome);
  f.Campo_Obrigatorio({lbNome});  // before the form was ever laid out
  f.resize(400, 300);
  f.show();
  auto* marca = f.findChild<QLabel*>("lbNome_obrigatorio");
  ASSERT_NE(marca, nullptr);
  EXPECT_EQ(marca->text(), " *");
  EXPECT_EQ(marca->parentWidget(), lbNome->parentWidget());
  EXPECT_GT(lbNome->y(), 0);
  EXPECT_EQ(marca->y(), lbNome->y());
  EXPECT_EQ(marca->x(), lbNome->x() + qMin(lbNome->sizeHint().width(), lbNome->width()));
}

// A form whose close handler the test calls the way the window system does.
struct FormFechamento : TfrmPadrao {
  using TfrmPadrao::closeEvent;
};

TEST_F(Padrao, AltF4DoesNotCloseAndEnterStaysInAnExemptMemo) {
  FormFechamento f;
  auto* ed = new QLineEdit;
  auto* memo = new QPlainTextEdit;
  memo->setObjectName("mmObs");
  auto* data = new QDateTimeEdit(QDateTime(QDate(2021, 3, 10), QTime(9, 0)));
  for (QWidget* w : {static_cast<QWidget*>(ed), static_cast<QWidget*>(memo), static_cast<QWidget*>(data)})
    f.findChild<QVBoxLayout*>()->addWidget(w);
  f.show();
  QApplication::setActiveWindow(&f);

  QKeyEvent altF4(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
  QApplication::sendEvent(&f, &altF4);
  EXPECT_TRUE(f.isVisible());
  // The window manager's close request (what Alt+F4 is on Linux) is refused too.
  // (QApplication::sendEvent would clear the flag the window system sets.)
  QCloseEvent pedido;
  QSpontaneKeyEvent::setSpontaneous(&pedido);
  f.closeEvent(&pedido);
  EXPECT_FALSE(pedido.isAccepted());
  EXPECT_TRUE(f.isVisible());

  f.IgnoraEnter2Tab << "mmObs";
  memo->setFocus();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(memo, &enter);
  EXPECT_EQ(f.focusWidget(), memo);

  // The keypad's minus and plus move the date one day.
  QKeyEvent menos(QEvent::KeyPress, Qt::Key_Minus, Qt::KeypadModifier, "-");
  QApplication::sendEvent(data, &menos);
  EXPECT_EQ(data->date(), QDate(2021, 3, 9));
  data->setDateTime(data->minimumDateTime());  // empty
  QKeyEvent mais(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier, "+");
  QApplication::sendEvent(data, &mais);
  EXPECT_EQ(data->date(), QDate::currentDate().addDays(1));

  f.close();  // an ordinary close still closes
  EXPECT_FALSE(f.isVisible());
}

// Rows of text with a cursor: enough of a data set for the actions to drive.
class DataSetLinhas : public TDataSetAcoes {
 public:
  QStringList linhas;
  int atual = 0;
  Estado estado = Estado::Inativo;
  int atualizacoes = 0;
  bool podeAlterar = true;

  void Abre(QStringList l) {
    linhas = std::move(l);
    atual = 0;
    estado = Estado::Navegando;
    emit Mudou();
  }
  Estado State() const override { return estado; }
  bool Bof() const override { return linhas.isEmpty() || atual == 0; }
  bool Eof() const override { return linhas.isEmpty() || atual == linhas.size() - 1; }
  bool CanModify() const override { return podeAlterar; }
  void First() override { atual = 0; }
  void Prior() override { atual = qMax(0, atual - 1); }
  void Next() override { atual = qMin(int(linhas.size()) - 1, atual + 1); }
  void Last() override { atual = int(linhas.size()) - 1; }
  void Insert() override {
    linhas.insert(atual, QString());
    estado = Estado::Inserindo;
  }
  void Delete() override {
    linhas.removeAt(atual);
    atual = qMin(atual, qMax(0, int(linhas.size()) - 1));
  }
  void Edit() override { estado = Estado::Editando; }
  void Refresh() override { ++atualizacoes; }
};


struct Habilitadas {
  bool primeiro, anterior, proximo, ultimo, inserir, excluir, editar, atualizar;
};

Habilitadas Estado(const TfrmPadrao& f) {
  return {f.DataSetFirst1->isEnabled(),  f.DataSetPrior1->isEnabled(), f.DataSetNext1->isEnabled(),
          f.DataSetLast1->isEnabled(),   f.DataSetInsert1->isEnabled(), f.DataSetDelete1->isEnabled(),
          f.DataSetEdit1->isEnabled(),   f.DataSetRefresh1->isEnabled()};
}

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

TEST_F(Padrao, DataSetActionsFollowTheCursorAndF5Refreshes) {
  TfrmPadrao f;
  for (const char* nome : {"DataSetFirst1", "DataSetPrior1", "DataSetNext1", "DataSetLast1", "DataSetInsert1",
                           "DataSetDelete1", "DataSetEdit1", "DataSetRefresh1"})
    EXPECT_NE(f.findChild<QAction*>(nome), nullptr) << nome;
  EXPECT_EQ(f.DataSetRefresh1->shortcut(), QKeySequence(Qt::Key_F5));
  EsperaAcoes(f, {false, false, false, false, false, false, false, false}, "no data set");

  DataSetLinhas ds;
  f.SetDataSet(&ds);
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
  EsperaAcoes(f, {false, false, false, false, true, false, false, true}, "empty");
  ds.podeAlterar = false;
  ds.Abre({"x"});
  EsperaAcoes(f, {false, false, false, false, false, false, false, true}, "read-only");

  // F5 anywhere in the form refreshes.
  auto* ed = new QLineEdit;
  f.findChild<QVBoxLayout*>()->addWidget(ed);
  f.show();
  QApplication::setActiveWindow(&f);
  ed->setFocus();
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
  EXPECT_EQ(f.DataSet(), nullptr);
  f.AtualizaAcoesDataSet();
  EXPECT_FALSE(f.DataSetRefresh1->isEnabled());
}

// Counts the hook's calls and what it was given.
struct FormComHook : TfrmPadrao {
  QList<QObject*> vistos;
  void Implementa_Ajusta_Componentes(int indice) override { vistos << Componentes().value(indice); }
};

TEST_F(Padrao, TheStylingPassActsOnFieldsGridsLabelsAndEdits) {
  FormComHook f;
  auto* quando = new TCampo("dt_abertura", TCampo::Tipo::DataHora, &f);
  quando->ReadOnly = true;
  quando->Required = true;
  auto* valor = new TCampo("valor", TCampo::Tipo::Real, &f);
  auto* preco = new TCampo("preco", TCampo::Tipo::Real, &f);
  f.Formatar_Float(preco, "#,##0.00");
  auto* cep = new TCampo("cep", TCampo::Tipo::Texto, &f);
  f.Formatar_String(cep, "00000-000;0;_");

  auto* painel = new QWidget;
  painel->setAutoFillBackground(true);
  auto* edNome = new QLineEdit(painel);
  edNome->setGeometry(40, 60, 120, 22);
  auto* lbNome = new QLabel("Nome", painel);
  lbNome->setBuddy(edNome);
  auto* grade = new QTableView;
  auto* grupo = new QGroupBox("Totais");
  auto* data = new QDateTimeEdit;
  auto* mostra = new QLineEdit("12,50");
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
  EXPECT_EQ(valor->EditMask, "#,##0");
  EXPECT_EQ(valor->DisplayFormat, "#,##0");
  EXPECT_EQ(preco->DisplayFormat, "#,##0.00");  // a field with its own mask keeps it
  EXPECT_EQ(cep->EditMask, "00000-000;0;_");
  EXPECT_TRUE(cep->DisplayFormat.isEmpty());

  EXPECT_FALSE(painel->autoFillBackground());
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
  ASSERT_NE(textoData, nullptr);
  EXPECT_FALSE(textoData->isReadOnly());
  EXPECT_FALSE(f.vistos.contains(textoData));

  // The hook saw every component once, fields and actions among them.
  EXPECT_EQ(f.vistos.size(), f.Componentes().size());
  EXPECT_TRUE(f.vistos.contains(quando));
  EXPECT_TRUE(f.vistos.contains(f.DataSetRefresh1));
  EXPECT_TRUE(f.vistos.contains(mostra));
}

TEST_F(Padrao, FieldsShowTheirValuesInTheirFormat) {
  TfrmPadrao f;
  TCampo preco("preco", TCampo::Tipo::Real, &f);
  f.Formatar_Float(&preco, "#,##0.00");
  EXPECT_EQ(preco.EditMask, "#,##0.00");
  EXPECT_EQ(preco.DisplayText(1234.5), "1.234,50");
  EXPECT_EQ(preco.DisplayText(QVariant()), "");
  TCampo peso("peso", TCampo::Tipo::Real, &f);
  f.Formatar_Float(&peso, "0.000");
  EXPECT_EQ(peso.DisplayText(1234.5), "1234,500");
  f.Formatar_Float(&peso, "#,##0");
  EXPECT_EQ(peso.DisplayText(1234.5), "1.235");
  TCampo quando("quando", TCampo::Tipo::DataHora, &f);
  f.Formatar_DateTime(&quando, "DD/MM/YYYY HH:MM:SS");
  EXPECT_EQ(quando.DisplayText(QDateTime(QDate(2021, 3, 10), QTime(8, 5, 9))), "10/03/2021 08:05:09");
  f.Formatar_DateTime(&quando, "DD/MM/YYYY");
  EXPECT_EQ(quando.DisplayText(QDateTime(QDate(2021, 3, 10), QTime(8, 5, 9))), "10/03/2021");
}

// Exposes the delegate's cell options as a grid would ask for them.
struct ColunaTeste : TColunaImagemSituacao {
  using TColunaImagemSituacao::initStyleOption;
};

TEST_F(Padrao, AStatusColumnShowsEachCodeAsItsIconAndDescription) {
  TfrmPadrao f;
  ColunaTeste coluna;
  QPixmap verde(16, 16), vermelho(16, 16);
  verde.fill(Qt::green);
  vermelho.fill(Qt::red);
  coluna.Images = {QIcon(verde), QIcon(vermelho)};
  f.Grid_Imagem_Situacao(&coluna, "Aberto", 0, 4);
  f.Grid_Imagem_Situacao(&coluna, "Fechado", 1, 1);
  ASSERT_EQ(coluna.Items.size(), 2);

  QStandardItemModel modelo(3, 1);
  modelo.setData(modelo.index(0, 0), 4);
  modelo.setData(modelo.index(1, 0), QStringLiteral("1"));  // a code read as text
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
  EXPECT_EQ(opt.icon.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
}

}  // namespace
