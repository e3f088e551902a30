// The table ranges per ambient, driven offscreen against a real database: what
// the dialog shows on opening, the refusals, and one update per range in use
// saved together with the names.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "TestDatabase.h"
#include "uMenu.h"
#include "uVinculacaomesaeambiente.h"

namespace {

// Opens the dialog that assigns ranges of table numbers to up to four ambients, and checks what it
// loads, refuses and saves. Setup connects the database, sets company 1 as the session's and
// inserts tables for two companies, so that a write reaching the wrong company shows. Cria must
// come after the rows a test needs, since the dialog shows what it finds when opened. Results are
// read back by AmbientesDasMesas.
class Ambientes : public ::testing::Test {
 protected:
  void SetUp() override {
    db = tdb.Open(QStringLiteral("conexao_ambientes"));
    DefineConexaoPrincipal(db);
    SessaoAtual.iEmp = 1;
    // Tables 1 to 45 of company 1 in ambient 1 (table 5 out of service, table 45
    // in ambient 3), and company 2's tables.
    tdb.Exec(
        "insert into mesa (mes_001, emp_001, mes_003, sit_001, ambiente)"
        "  select g, 1, g, case when g = 5 then 19 else 4 end, case when g = 45 then 3 else 1 end"
        "  from generate_series(1, 45) g;"
        "insert into mesa (mes_001, emp_001, mes_003, ambiente) select g, 2, g, 4 from generate_series(1, 30) g;");
  }
  void TearDown() override {
    // The dialog goes first, while its connection still exists; the handles are then dropped so
    // that Qt can remove the connection.
    frm.reset();
    SessaoAtual.iEmp = 0;
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_ambientes"));
  }
  void Cria() {
    frm = std::make_unique<TfrmVinculacaomesaeambiente>();
    frm->show();
  }
  // Pairs are start and end in ambient order: the first pair goes to ambient 1, at index 0. A pair
  // of zeros marks an ambient as not in use.
  void Faixas(std::initializer_list<std::pair<int, int>> faixas) {
    int i = 0;
    for (auto [de, a] : faixas) {
      frm->edInicial[i]->setValue(de);
      frm->edFinal[i]->setValue(a);
      ++i;
    }
  }
  // The ambient of each table of the company, in table-number order.
  std::vector<int> AmbientesDasMesas(int empresa = 1) {
    // Sorted by table number and numbered from 1 without gaps, so table n is at index n - 1.
    TQuery q(db);
    AbreSQL(q, "select ambiente from mesa where emp_001 = :e order by mes_003", {empresa});
    std::vector<int> r;
    for (; !q.Eof(); q.Next()) r.push_back(q.Fields(0).AsInteger());
    return r;
  }

  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  GravadorMensagens msgs;
  std::unique_ptr<TfrmVinculacaomesaeambiente> frm;
};

TEST_F(Ambientes, OpeningShowsTheNamesAndTheRangesOfTheActiveTables) {
  tdb.Exec("update mesa set sit_001 = 19 where emp_001 = 1 and mes_003 = 1;"
           "insert into ambiente values (1, 'SALÃO', 'VARANDA', null, null), (2, 'OUTRA', null, null, null)");
  Cria();
  EXPECT_EQ(frm->windowTitle(), "Vinculação mesa e ambiente");
  EXPECT_EQ(frm->edAmbiente[0]->text(), "SALÃO");
  EXPECT_EQ(frm->edAmbiente[1]->text(), "VARANDA");
  EXPECT_EQ(frm->edInicial[0]->value(), 2);  // table 1 is not active
  // Table 5 is out of service too, but it lies between 2 and 44 and does not split the range: only
  // the lowest and highest active numbers count.
  EXPECT_EQ(frm->edFinal[0]->value(), 44);
  // Ambient 2 has no tables, which shows as 0.
  EXPECT_EQ(frm->edInicial[1]->value(), 0);
  EXPECT_EQ(frm->edInicial[2]->value(), 45);
  EXPECT_EQ(frm->edFinal[2]->value(), 45);
  EXPECT_EQ(frm->btNaoUtilizar[2]->text(), "Não Utilizar");
  frm->btNaoUtilizar[2]->click();
  EXPECT_EQ(frm->edInicial[2]->value(), 0);
  EXPECT_EQ(frm->edFinal[2]->value(), 0);
}

TEST_F(Ambientes, SavingUpdatesEveryTableOfEachRangeInUseAndCreatesTheNamesRow) {
  Cria();
  Faixas({{1, 20}, {21, 40}, {0, 0}, {0, 0}});
  frm->edAmbiente[0]->setText("SALÃO");
  frm->edAmbiente[1]->setText("VARANDA");
  frm->btSalvar->click();
  EXPECT_TRUE(msgs.mensagens.empty());
  EXPECT_EQ(frm->result(), QDialog::Accepted);

  // Worked out by table: 1 to 20 are set to 1, 21 to 40 to 2, 41 to 44 lie outside both ranges and
  // stay at 1, and 45 stays at 3.
  std::vector<int> esperado(45, 1);
  for (int n = 21; n <= 40; ++n) esperado[n - 1] = 2;
  esperado[44] = 3;  // outside every range: kept
  EXPECT_EQ(AmbientesDasMesas(), esperado);  // table 5, out of service, too
  // Company 2 has tables with the same numbers; they must keep ambient 4.
  EXPECT_EQ(AmbientesDasMesas(2), std::vector<int>(30, 4));
  TQuery q(db);
  ASSERT_TRUE(AbreSQL(q, "select ambiente1, ambiente2, ambiente3 from ambiente where id_empresa = 1"));
  EXPECT_EQ(q.Fields(0).AsString(), "SALÃO");
  EXPECT_EQ(q.Fields(1).AsString(), "VARANDA");
  EXPECT_EQ(q.Fields(2).AsString(), "");
}

TEST_F(Ambientes, BadRangesAreRefusedAndNothingIsSaved) {
  const QString sobreposicao =
      "Faixas de mesas inválidas! O número da mesa não deve repetir em outro ambiente, verifique se não houve "
      "sobreposição!";
  struct Caso {
    const char* Descricao;
    std::vector<std::pair<int, int>> Faixas;
    QString Mensagem;
    int Foco;  // ambient whose start field takes the focus, 0 none
  };
  // Used ranges must rise with the ambient, so 50-60 followed by 1-10 is refused although they
  // share no table. An unused ambient is skipped in the comparison: with 2 empty, 1-35 is still
  // held against 30-40. A start of 0 alone does not mean unused, as 0 to -1 shows.
  const Caso casos[] = {
      {"overlap", {{1, 20}, {15, 30}, {0, 0}, {0, 0}}, sobreposicao, 0},
      {"falling order", {{50, 60}, {1, 10}, {0, 0}, {0, 0}}, sobreposicao, 0},
      {"4 below 3", {{1, 10}, {0, 0}, {30, 40}, {20, 25}}, sobreposicao, 0},
      {"1 over 3 past an unused 2", {{1, 35}, {0, 0}, {30, 40}, {0, 0}}, sobreposicao, 0},
      {"end below start", {{1, 10}, {20, 15}, {0, 0}, {0, 0}}, "Faixa de mesa inválida para o ambiente 2!", 2},
      {"end below start, ambient 4", {{1, 10}, {0, 0}, {0, 0}, {0, -1}}, "Faixa de mesa inválida para o ambiente 4!", 4},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.Descricao);
    msgs.mensagens.clear();
    // A new dialog for each case, so that no value or focus is left from the one before.
    Cria();
    frm->activateWindow();
    int i = 0;
    for (auto [de, a] : c.Faixas) {
      frm->edInicial[i]->setValue(de);
      frm->edFinal[i]->setValue(a);
      ++i;
    }
    // A changed name would leave a row in "ambiente" if anything were saved, which the last query
    // of the loop looks for.
    frm->edAmbiente[0]->setText("NOVO");
    frm->btSalvar->click();
    ASSERT_EQ(msgs.mensagens.size(), 1u);
    EXPECT_EQ(msgs.mensagens[0].texto, c.Mensagem);
    EXPECT_EQ(msgs.mensagens[0].titulo, "Atenção");
    EXPECT_EQ(msgs.mensagens[0].icone, IconeMensagem::Informacao);
    EXPECT_TRUE(frm->isVisible());
    // An overlap concerns two ambients, so no focus is expected for it; a reversed range points at
    // its own start field.
    if (c.Foco > 0) {
      EXPECT_EQ(frm->focusWidget(), frm->edInicial[c.Foco - 1]);
    }
    std::vector<int> esperado(45, 1);
    esperado[44] = 3;
    EXPECT_EQ(AmbientesDasMesas(), esperado);
    TQuery q(db);
    EXPECT_FALSE(AbreSQL(q, "select 1 from ambiente"));
  }
  // Accepted: ranges rising with the ambient, the unused ones left at 0.
  EXPECT_FALSE(TRegrasAmbiente::Valida({{{1, 10}, {0, 0}, {11, 20}, {21, 30}}}).has_value());
}

// The constraint can be added because the tables inserted so far are in ambients 1, 3 and 4. The
// save then fails at ambient 2, and neither the ranges nor the names row may remain.
TEST_F(Ambientes, AFailingUpdateRollsBackTheRangesAlreadyWritten) {
  // A check that ambient 2's update breaks: ambient 1's update must not stay.
  tdb.Exec("alter table mesa add constraint sem_ambiente_2 check (ambiente <> 2)");
  Cria();
  Faixas({{1, 20}, {21, 40}, {0, 0}, {0, 0}});
  frm->edAmbiente[0]->setText("SALÃO");
  frm->btSalvar->click();
  ASSERT_FALSE(msgs.mensagens.empty());
  EXPECT_EQ(msgs.mensagens[0].titulo, "Erro Executando SQL");
  EXPECT_TRUE(frm->isVisible());
  std::vector<int> esperado(45, 1);
  esperado[44] = 3;
  EXPECT_EQ(AmbientesDasMesas(), esperado);
  TQuery q(db);
  EXPECT_FALSE(AbreSQL(q, "select 1 from ambiente"));
}

}  // namespace
