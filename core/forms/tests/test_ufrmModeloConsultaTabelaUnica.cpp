// The single-table list driven offscreen against a real database: the first
// 10000 rows under the fixed condition, text and number searches by a chosen
// column with the term bound (never pasted), and the keys.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uConsultaSQL.h"
#include "ufrmModeloConsultaTabelaUnica.h"

namespace {

class ListaUnica : public ::testing::Test {
 protected:
  void SetUp() override {
    db = tdb.Open(QStringLiteral("conexao_lista"));
    DefineConexaoPrincipal(db);
    tdb.Exec(
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) "
        "  select g, 3, 'Unid ' || g, 'U' from generate_series(100, 10104) g;"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values"
        " (1, 3, 'BANANA', 'BN'), (2, 3, 'Cabana', 'CB'), (3, 3, 'ananás', 'AN'),"
        " (12, 3, 'Dúzia', 'DZ'), (5, 4, 'Banana outra', 'BX');");
  }
  void TearDown() override {
    frm.reset();
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_lista"));
  }

  void Cria() {
    frm = std::make_unique<TfrmModeloConsultaTabelaUnica>(
        nullptr, "select uni_001, uni_002, uni_003, sit_001 from unidades",
        QList<int>{0, 1, 2}, QList<int>{0, 1}, QStringList{"Código", "Descrição", "Sigla"}, 1,
        " emp_001=3", 700, 200);
    frm->show();
  }

  // Every row of the grid's model (fetching to the end).
  int Linhas() {
    while (frm->qrConsulta->canFetchMore()) frm->qrConsulta->fetchMore();
    return frm->qrConsulta->rowCount();
  }
  QStringList Nomes() {
    QStringList n;
    for (int i = 0; i < Linhas(); ++i) n << frm->qrConsulta->Valor(i, 1).toString();
    n.sort();
    return n;
  }
  void Busca(int item, const QString& termo) {
    frm->cbCampoFiltro->setCurrentIndex(item);
    frm->edBusca->setText(termo);
    frm->btPesquisar->click();
  }

  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
  std::unique_ptr<TfrmModeloConsultaTabelaUnica> frm;
};

TEST_F(ListaUnica, FirstShowsAtMost10000RowsOfTheCompanyWithTheVisibleColumns) {
  Cria();
  EXPECT_EQ(Linhas(), 10000);
  EXPECT_EQ(frm->width(), 700);
  EXPECT_GT(frm->height(), 0);
  ASSERT_EQ(frm->cbCampoFiltro->count(), 2);
  EXPECT_EQ(frm->cbCampoFiltro->itemText(0), "Código");
  EXPECT_EQ(frm->cbCampoFiltro->currentText(), "Descrição");
  EXPECT_EQ(frm->nomesdb_campos, (QStringList{"uni_001", "uni_002", "uni_003"}));
  EXPECT_FALSE(frm->cxGrid1->isColumnHidden(2));
  EXPECT_TRUE(frm->cxGrid1->isColumnHidden(3));
  EXPECT_EQ(frm->qrConsulta->headerData(1, Qt::Horizontal).toString(), "Descrição");
  EXPECT_EQ(frm->focusWidget(), frm->edBusca);
}

TEST_F(ListaUnica, TextSearchFindsTheTermAnywhereInAnyCaseAndLiftsTheLimit) {
  Cria();
  Busca(1, "ana");
  EXPECT_EQ(Nomes(), (QStringList{"BANANA", "Cabana", "ananás"}));
  EXPECT_EQ(frm->focusWidget(), frm->cxGrid1);

  Busca(1, "unid ");
  EXPECT_EQ(Linhas(), 10005);  // a searched list has no row limit

  // The term is a value, never SQL.
  Busca(1, "x') or true or upper('");
  EXPECT_EQ(Linhas(), 0);
  EXPECT_EQ(frm->focusWidget(), frm->edBusca);
  EXPECT_TRUE(msgs.mensagens.empty());
}

TEST_F(ListaUnica, NumberSearchComparesTheNumberAndAnyOtherTextStopsSilently) {
  Cria();
  Busca(0, "12");
  ASSERT_EQ(Linhas(), 1);
  EXPECT_EQ(frm->qrConsulta->Valor(0, 1).toString(), "Dúzia");
  Busca(0, "12,5");
  EXPECT_EQ(Linhas(), 0);  // not rounded to a whole code
  Busca(0, "1.000");      // thousands separator of the station's format
  EXPECT_EQ(Linhas(), 1);

  frm->cxGrid1->setFocus();
  Busca(0, "doze");
  EXPECT_EQ(frm->focusWidget(), frm->edBusca);
  EXPECT_EQ(Linhas(), 1);  // the last result stays
  EXPECT_TRUE(msgs.mensagens.empty());
}

TEST_F(ListaUnica, EnterSearchesInTheTermAndOpensFromTheGrid) {
  Cria();
  int abertos = 0;
  QObject::connect(frm->btAbrirRegistro, &QPushButton::clicked, [&] { ++abertos; });
  frm->cbCampoFiltro->setCurrentIndex(1);
  frm->edBusca->setText("cabana");
  frm->edBusca->setFocus();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(frm->edBusca, &enter);
  EXPECT_EQ(Linhas(), 1);
  ASSERT_EQ(frm->focusWidget(), frm->cxGrid1);
  QApplication::sendEvent(frm->cxGrid1, &enter);
  EXPECT_EQ(abertos, 1);
  frm->cxGrid1DBTableView1DblClick();
  EXPECT_EQ(abertos, 2);
}

// On a server whose DateStyle reads month first, a date typed in the station's
// format still finds that day: the term is parsed here and bound as a date.
TEST_F(ListaUnica, ADateIsReadInTheStationsFormatWhateverTheServersDateStyle) {
  tdb.Exec("alter database \"" + tdb.Name() + "\" set datestyle to 'SQL, MDY';"
           "update unidades set dat_001_1 = '2021-03-10 14:00' where uni_001 = 1;"
           "update unidades set dat_001_1 = '2021-10-03 09:00' where uni_001 = 2;");
  DefineConexaoPrincipal(QSqlDatabase());
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("conexao_lista"));
  db = tdb.Open(QStringLiteral("conexao_lista"));
  DefineConexaoPrincipal(db);
  frm = std::make_unique<TfrmModeloConsultaTabelaUnica>(
      nullptr, "select uni_001, uni_002, dat_001_1 from unidades", QList<int>{0, 1, 2},
      QList<int>{2}, QStringList{"Código", "Descrição", "Cadastro"}, 0, " emp_001=3", 700, 200);
  frm->show();
  Busca(0, "10/03/2021");
  EXPECT_EQ(Nomes(), QStringList{"BANANA"});
  Busca(0, "10/03/2021 14:00:00");
  EXPECT_EQ(Nomes(), QStringList{"BANANA"});
  // Not a date: the search stops with the focus on the term.
  Busca(0, "31/02/2021");
  EXPECT_EQ(frm->focusWidget(), frm->edBusca);
}

}  // namespace
