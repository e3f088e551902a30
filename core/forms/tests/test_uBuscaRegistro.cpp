// The search-and-pick dialog driven offscreen against a real database: the 1000
// row limit, prefix and partial text searches ordered by the searched column,
// the decimal search, the returned value, the saved partial-search choice, the
// touch keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uBuscaRegistro.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uConsultaSQL.h"
#include "uTecladoTouch.h"

namespace {

class BuscaRegistro : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pasta.isValid());
    // A program folder per test keeps a partial-search choice saved by one test from reaching the
    // next; EscCancelsWithoutAValue needs to find nothing saved.
    quorvi::internal::DefinePastaPrograma(pasta.path());
    CriaPastaPrograma("CONF");
    db = tdb.Open(QStringLiteral("conexao_busca"));
    DefineConexaoPrincipal(db);
    // Company 1 gets 1204 rows, more than the 1000 the dialog may list. Jorge belongs to company
    // 2, so the filter "emp = 1" must keep him out of a search for "jo". The three values around
    // 12.5 differ by little, to show that the decimal search is exact.
    tdb.Exec(
        "create table t_busca (id integer, emp integer, nome varchar(40), valor numeric(10,3));"
        "insert into t_busca select g, 1, 'Item ' || g, g from generate_series(1000, 2199) g;"
        "insert into t_busca values (1, 1, 'jonas', 3), (2, 1, 'João', 12.5),"
        " (3, 1, 'Ajonildo', 12.4), (4, 1, 'Maria', 12.501), (5, 2, 'Jorge', 1);");
  }
  void TearDown() override {
    // Both handles are let go before removeDatabase, because Qt expects no QSqlDatabase copy of a
    // connection to be alive when it is removed.
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_busca"));
    quorvi::internal::DefinePastaPrograma({});
  }

  // The dialog is shown, not run modally, so a test can work its widgets directly and still
  // inspect it after it closes. Showing it also matters to the checks on focus and visibility.
  std::unique_ptr<TfrmBuscaRegistro> Cria(bool touch = false, int largura = 0) {
    auto f = std::make_unique<TfrmBuscaRegistro>(
        nullptr, "select id, nome, valor from t_busca", QList<int>{0, 1, 2},
        QStringList{"Código", "Nome", "Valor"}, 0, 1, "emp = 1", largura, 0, touch, "");
    f->show();
    return f;
  }
  // rowCount covers only the rows fetched so far, so the rest are fetched first; otherwise the
  // limit of 1000 could not be told from a partly read result.
  static int Linhas(TfrmBuscaRegistro& f) {
    while (f.qrBusca->canFetchMore()) f.qrBusca->fetchMore();
    return f.qrBusca->rowCount();
  }
  static QStringList Nomes(TfrmBuscaRegistro& f) {
    QStringList n;
    for (int i = 0; i < Linhas(f); ++i) n << f.qrBusca->Valor(i, 1).toString();
    return n;
  }
  // item is the position in the column list: 0 Código, 1 Nome, 2 Valor.
  static void Busca(TfrmBuscaRegistro& f, int item, const QString& termo) {
    f.cbCampoFiltro->setCurrentIndex(item);
    f.edBusca->setText(termo);
    f.btPesquisar->click();
  }

  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  QTemporaryDir pasta;
  GravadorMensagens msgs;
};

TEST_F(BuscaRegistro, ListsAtMost1000RowsBeforeAndAfterASearch) {
  auto f = Cria();
  EXPECT_EQ(Linhas(*f), 1000);
  EXPECT_EQ(f->qrBusca->Valor(0, 0).toInt(), 1);  // "order by 1"
  EXPECT_TRUE(f->btConfirma->isEnabled());
  EXPECT_EQ(f->cbCampoFiltro->count(), 3);
  EXPECT_EQ(f->cbCampoFiltro->currentText(), "Nome");
  EXPECT_EQ(f->width(), 660);
  EXPECT_FALSE(f->grTecladoTouch->isVisible());
  EXPECT_EQ(f->focusWidget(), f->edBusca);
  // All 1200 "Item" rows match the lower-case term, so the search meets the limit too.
  Busca(*f, 1, "item");
  EXPECT_EQ(Linhas(*f), 1000);
}

TEST_F(BuscaRegistro, TextSearchFromTheStartOrAnywhereOrderedByTheColumn) {
  auto f = Cria();
  Busca(*f, 1, "jo");
  // Ajonildo only contains the term, so the search from the start leaves it out. The order is by
  // name: jonas has id 1 and João id 2, yet João comes first.
  EXPECT_EQ(Nomes(*f), (QStringList{"João", "jonas"}));
  EXPECT_EQ(f->focusWidget(), f->cxGrid1);

  f->ckTermoParcialBusca->setChecked(true);
  Busca(*f, 1, "JO");
  EXPECT_EQ(Nomes(*f), (QStringList{"Ajonildo", "João", "jonas"}));

  // The quote has to arrive as part of the search text, which no name contains; read as SQL, the
  // condition would list rows.
  Busca(*f, 1, "' or 1=1 --");
  EXPECT_EQ(Linhas(*f), 0);
  EXPECT_FALSE(f->btConfirma->isEnabled());
  // After an empty result the focus is in the search field, ready for another term, whereas a
  // search that finds rows moves it to the grid.
  EXPECT_EQ(f->focusWidget(), f->edBusca);
  // Calling the handler directly gets past the disabled button, so the handler itself must refuse
  // when there is no row.
  f->btConfirmaClick();  // nothing to confirm
  EXPECT_EQ(f->Tag, 0);
  EXPECT_TRUE(msgs.mensagens.empty());
}

TEST_F(BuscaRegistro, ANumberComparesWithThreeDecimals) {
  auto f = Cria();
  // The comma is the decimal separator. Only 12.5 matches, not its neighbours 12.4 and 12.501.
  Busca(*f, 2, "12,5");
  EXPECT_EQ(Nomes(*f), QStringList{"João"});
  Busca(*f, 2, "12,5004");  // 12.500 after three decimals
  EXPECT_EQ(Nomes(*f), QStringList{"João"});
  Busca(*f, 0, "3");
  EXPECT_EQ(Nomes(*f), QStringList{"Ajonildo"});
  // A term that is not a number leaves the previous result listed and the focus in the field,
  // without a message.
  Busca(*f, 0, "três");
  EXPECT_EQ(f->focusWidget(), f->edBusca);
  EXPECT_EQ(Nomes(*f), QStringList{"Ajonildo"});
  EXPECT_TRUE(msgs.mensagens.empty());
}

TEST_F(BuscaRegistro, TheCallerGetsThePickedRowAndThePartialChoiceIsKept) {
  // Only the name is listed, yet the value returned is the id, which the select must therefore
  // still read.
  TfrmBuscaRegistro dlg(nullptr, "select id, nome from t_busca", {1}, {"Nome"}, 0, 0, "", 0, 0,
                        false, "nome");
  // The steps are queued before ExecutaModal, since that call returns only when the dialog has
  // closed.
  msgs.dialogos.push_back([](QDialog& d) {
    auto& b = dynamic_cast<TfrmBuscaRegistro&>(d);
    b.ckTermoParcialBusca->setChecked(true);
    // "ar" occurs only inside Maria, so the row is found through the partial search alone, and its
    // id 4 is the value expected below.
    b.edBusca->setText("ar");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(b.edBusca, &enter);  // searches: Maria
    ASSERT_EQ(b.focusWidget(), b.cxGrid1);
    QApplication::sendEvent(b.cxGrid1, &enter);  // confirms the row
  });
  ExecutaModal(dlg);
  EXPECT_EQ(dlg.Tag, 1);
  EXPECT_EQ(dlg.valor_retorno.toInt(), 4);
  // The default asked for is false, so true can only come from the saved setting.
  EXPECT_TRUE(LerConfigLogico("PRE_CKTERMOPARCIALBUSCA", false));
  // The choice is not tied to one search: a dialog with other columns opens with it ticked.
  auto outro = Cria();
  EXPECT_TRUE(outro->ckTermoParcialBusca->isChecked());
}

TEST_F(BuscaRegistro, EscCancelsWithoutAValue) {
  auto f = Cria();
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(f->edBusca, &esc);
  EXPECT_EQ(f->Tag, 0);
  EXPECT_FALSE(f->valor_retorno.isValid());
  EXPECT_EQ(f->result(), QDialog::Rejected);
  // Nothing saved: the reader gives whichever default it is asked with.
  EXPECT_TRUE(LerConfigLogico("PRE_CKTERMOPARCIALBUSCA", true));
  EXPECT_FALSE(LerConfigLogico("PRE_CKTERMOPARCIALBUSCA", false));
}

TEST_F(BuscaRegistro, TouchModeCentresTheKeyboardWhichTypesIntoTheSearch) {
  auto f = Cria(true, 1024);
  EXPECT_EQ(f->width(), 1024);
  EXPECT_TRUE(f->grTecladoTouch->isVisible());
  EXPECT_EQ(f->kbTeclado->width(), 636);
  EXPECT_EQ(f->pnAjusteEsquerdo->width(), 187);
  f->edBusca->setFocus();
  // The field goes J, JO, J, JO: the third key erases the first O. The accented letter from the
  // menu of the A key then completes "JOÃ".
  for (const char* t : {"J", "O", "⌫", "O"}) f->kbTeclado->Tecla(QString::fromUtf8(t))->click();
  ASSERT_NE(f->kbTeclado->Tecla("A")->menu(), nullptr);
  f->kbTeclado->Tecla("A")->menu()->actions().at(3)->trigger();  // Ã
  EXPECT_EQ(f->edBusca->text(), "JOÃ");
  // Neither the keys nor the menu may keep the focus, or the next key would have no field to type
  // into.
  EXPECT_EQ(f->focusWidget(), f->edBusca);
}

// The statement wraps nothing but the construction, so the constructor itself must run the query
// and let the database error through.
TEST_F(BuscaRegistro, AnErrorInTheCallersSqlReachesTheCaller) {
  EXPECT_THROW(TfrmBuscaRegistro(nullptr, "select nada from t_busca", {0}, {"X"}, 0, 0, "", 0, 0,
                                 false, ""),
               EDatabaseError);
}

}  // namespace
