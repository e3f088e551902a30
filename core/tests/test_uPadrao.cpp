// The settings-aware base form: its per-form file (a 0 written is read back, an
// empty text removes the row, names are exact, secrets stored protected), Alt+F4,
// Enter on an exempt memo, and the date keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest/qtestspontaneevent.h>

#include "uCaminhos.h"
#include "uConfiguracao.h"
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
  CriaPastaPrograma("CONF");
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

}  // namespace
