// Joining tabs and tables on a real database: the sales offered, the lines that
// come over under new numbers and compositions with their extras, the advance
// payments and cash items that follow them, the refusals when another station
// closed a sale meanwhile, and a failure halfway that leaves every sale whole.
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include "ItensMesaFixture.h"
#include "uControleMesaDados.h"
#include "uControleMesaJuntar.h"

namespace {

class Juntar : public ItensMesaFixture {
 protected:
  void SetUp() override {
    ItensMesaFixture::SetUp();
    tdb.Exec("insert into comanda (com_001, emp_001, com_003, sit_001) values (3, 1, 47, 4), (4, 1, 48, 4),"
             " (5, 1, 49, 4)");
    // The main tab: compositions up to 3.
    Venda(1, "C", 45, 8);
    Item(1, 1, 11, 1, 18, 18);
    Item(1, 2, 12, 0.5, 40, 20, 3);
    Item(1, 3, 12, 0.5, 40, 20, 3);
    Item(1, 4, 12, 1, 40, 40, 1, 2);
    // Two tabs to join, two compositions each; a cancelled line, extras, an
    // advance payment, printed lines.
    Venda(2, "C", 47, 8);
    Item(2, 1, 12, 0.5, 40, 20, 1, 4, 0, 0, "S");
    Item(2, 2, 12, 0.5, 40, 20, 1, 4, 0, 0, "S");
    Item(2, 3, 12, 0.5, 50, 29, 2, 4, 0, 4);
    Item(2, 4, 12, 0.5, 50, 25, 2);
    Item(2, 5, 10, 1, 59.9, 59.9, 0, 2);
    Opcional(2, 3, 1);
    Antecipado(2, 15);
    Venda(3, "C", 48, 8);
    Item(3, 1, 12, 0.5, 30, 15, 7);
    Item(3, 2, 12, 0.5, 30, 15, 7);
    Item(3, 3, 12, 0.5, 30, 15, 9);
    Item(3, 4, 12, 0.5, 30, 15, 9);
    // Never offered: pre-billed, blocked, a table.
    Venda(4, "C", 49, 21);
    Venda(5, "C", 46, 8);
    Venda(6, "M", 1, 8);
    for (int v : {1, 2, 3}) Recalcula(v);
  }
  std::unique_ptr<TRegrasJuntar> Regras(std::initializer_list<int> marcar, int venda = 1,
                                        const char* tipo = "C") {
    auto r = std::make_unique<TRegrasJuntar>(db, venda, QString::fromLatin1(tipo), QStringLiteral("COMANDA 45"), 58);
    for (auto& v : r->Vendas)
      for (int m : marcar)
        if (v.id_venda == m) v.selecionado = true;
    return r;
  }
};

TEST_F(Juntar, OnlyOtherOpenSalesOfTheSameKindAreOffered) {
  auto r = Regras({});
  ASSERT_EQ(r->Vendas.size(), 2u);
  EXPECT_EQ(r->Vendas[0].nro_nome_mesa, "COMANDA 47");
  EXPECT_EQ(r->Vendas[0].cod_venda, 2);
  EXPECT_DOUBLE_EQ(r->Vendas[0].valor, 94);
  EXPECT_EQ(r->Vendas[1].nro_nome_mesa, "COMANDA 48");

  // A table with no other open table: the message and the silent abort.
  EXPECT_THROW(TRegrasJuntar(db, 6, QStringLiteral("M"), QStringLiteral("MESA 01"), 0), EAbort);
  EXPECT_EQ(msgs.Textos().back(), "Não existem mesas em aberto para juntar à MESA 01");
  tdb.Exec("delete from venda where ven_001 = 5; update venda set sit_001 = 21 where ven_001 in (2, 3)");
  EXPECT_THROW(Regras({}), EAbort);
  EXPECT_EQ(msgs.Textos().back(), "Não existem comandas em aberto para juntar à COMANDA 45");
}

TEST_F(Juntar, LinesComeOverRenumberedAndTheJoinedSalesGo) {
  auto r = Regras({2, 3});
  msgs.respostas.push_back(true);
  ASSERT_TRUE(r->Confirma());
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{QStringLiteral("Deseja mesmo juntar as vendas selecionadas à COMANDA 45?")});
  EXPECT_EQ(Linhas(1), (QStringList{"1:11 1x18=18 NN", "2:12 0.5x40=20 f3 NN", "3:12 0.5x40=20 f3 NN",
                                    "4:12 1x40=40 f1 x2 NN",
                                    // tab 47: its active lines only, printed ones stay printed
                                    "5:12 0.5x40=20 f4 SN", "6:12 0.5x40=20 f4 SN", "7:12 0.5x50=29 a4 f5 NN+1*1",
                                    "8:12 0.5x50=25 f5 NN",
                                    // tab 48: its compositions counted on from there
                                    "9:12 0.5x30=15 f6 NN", "10:12 0.5x30=15 f6 NN", "11:12 0.5x30=15 f7 NN",
                                    "12:12 0.5x30=15 f7 NN"}));
  EXPECT_DOUBLE_EQ(Total(1), 212);
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from venda where ven_001 in (2, 3)")), 0);
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from vendaitem where ven_001 in (2, 3)")), 0);
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from vendaitemopcional where id_venda <> 1")), 0);
  // The advance payment and its cash item now belong to the main tab.
  EXPECT_EQ(Inteiro(QStringLiteral("select id_venda from venda_pag_antecipado")), 1);
  EXPECT_EQ(Inteiro(QStringLiteral("select id_venda from caixaitem")), 1);
  for (const auto& o : CarregaOcupacao(db, 1))
    if (o.id_venda == 1) {
      EXPECT_DOUBLE_EQ(o.valor_antecipado, 15);
      EXPECT_DOUBLE_EQ(o.valor_pendente, 197);
    }
}

TEST_F(Juntar, NothingTickedOrADeclinedQuestionJoinsNothing) {
  const QString antes = Retrato();
  auto r = Regras({});
  EXPECT_FALSE(r->Confirma());
  EXPECT_EQ(msgs.Textos().back(), "Nenhum item selecionado!");
  r->Vendas[0].selecionado = true;
  msgs.respostas.push_back(false);
  EXPECT_FALSE(r->Confirma());
  EXPECT_EQ(Retrato(), antes);
}

TEST_F(Juntar, AFailureHalfwayLeavesEverySaleWhole) {
  // The second sale cannot be deleted: the first one was merged already.
  tdb.Exec(
      "create function falha_venda() returns trigger language plpgsql as $$"
      " begin if old.ven_001 = 3 then raise exception 'falha de teste'; end if; return old; end $$;"
      "create trigger falha_venda before delete on venda for each row execute function falha_venda();");
  const QString antes = Retrato();
  auto r = Regras({2, 3});
  msgs.respostas.push_back(true);
  EXPECT_THROW(r->Confirma(), EDatabaseError);
  EXPECT_EQ(Retrato(), antes);
}

TEST_F(Juntar, ASaleAnotherStationClosedMeanwhileIsNotJoined) {
  // A chosen tab closed: nothing is joined, the list loses it and the rest is
  // asked again.
  auto r = Regras({2, 3});
  tdb.Exec("update venda set sit_001 = 1, ven_015 = 1 where ven_001 = 3");
  msgs.respostas.push_back(true);
  msgs.respostas.push_back(true);
  ASSERT_TRUE(r->Confirma());
  EXPECT_EQ(msgs.Textos(), (std::vector<QString>{QStringLiteral("Deseja mesmo juntar as vendas selecionadas à COMANDA 45?"),
                                                 QStringLiteral("Deseja mesmo juntar as vendas selecionadas à COMANDA 45?")}));
  EXPECT_EQ(Linhas(1).size(), 8);
  EXPECT_EQ(Linhas(3).size(), 4);
  EXPECT_DOUBLE_EQ(Total(3), 60);

  // The main tab closed: refused, nothing written.
  Venda(7, "C", 47, 8);
  Item(7, 1, 11, 1, 18, 18);
  auto p = Regras({7});
  tdb.Exec("update venda set sit_001 = 1, ven_015 = 1 where ven_001 = 1");
  const QString antes = Retrato();
  msgs.respostas.push_back(true);
  EXPECT_FALSE(p->Confirma());
  EXPECT_EQ(msgs.Textos().back(), QStringLiteral("NÃO É POSSÍVEL LANÇAR PRODUTOS, A MESA NÃO ESTÁ ABERTA!"));
  EXPECT_EQ(Retrato(), antes);
}

TEST_F(Juntar, DialogJoinsTheTickedTabOffscreen) {
  TfrmControleMesaJuntar dlg(nullptr, db, 1, QStringLiteral("C"), QStringLiteral("COMANDA 45"), 58);
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "Juntar Mesas / Comandas");
  EXPECT_EQ(dlg.lbValorPrincipal->text(), "R$ 58,00");
  ASSERT_EQ(dlg.grVendas->rowCount(), 2);
  EXPECT_EQ(dlg.grVendas->item(1, 1)->text(), "COMANDA 48");
  EXPECT_EQ(dlg.grVendas->item(1, 4)->text(), "60,00");
  dlg.grVendas->item(1, 0)->setCheckState(Qt::Checked);
  msgs.respostas.push_back(true);
  dlg.btConfirma->click();
  EXPECT_EQ(dlg.Tag, 1);
  EXPECT_EQ(Linhas(1).size(), 8);
  EXPECT_EQ(Inteiro(QStringLiteral("select count(*) from venda where ven_001 = 3")), 0);
}

}  // namespace
