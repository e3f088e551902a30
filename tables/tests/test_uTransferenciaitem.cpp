// The item transfer on a real database: which lines move and under which
// numbers and compositions, the extras and print flags they keep, the advance
// payment guard, the destinations offered, the refusals when another station
// closed a sale, a failure halfway, and two stations moving lines into one tab.
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTableWidget>

#include <set>
#include <stdexcept>
#include <tuple>

#include "EstacaoConcorrente.h"
#include "ItensMesaFixture.h"
#include "Transacao.h"
#include "uMovimentaItensVenda.h"
#include "uTransferenciaitem.h"

namespace {

// Lines are numbered from proximo in the order given, and a composition gets the next value above
// maior when it is first met. In the split case, with 10 as next and 5 as highest, composition 1
// becomes 6, the line alone keeps 0, composition 2 becomes 7, and the last line finds 1 already
// mapped to 6.
TEST(NumeraCopia, CompositionsGetOneNewValueEachWhereverTheirLinesStand) {
  using V = std::vector<TItemCopia>;
  const struct {
    const char* caso;
    V itens;
    int proximo, maior;
    std::vector<std::pair<int, int>> esperado;  // new line number, new composition
  } casos[] = {
      {"lines alone keep none", V{{3, 0, 0}, {5, 0, 0}}, 6, 2, {{6, 0}, {7, 0}}},
      {"one composition, one value above the highest", V{{2, 1, 0}, {3, 1, 0}, {4, 1, 0}}, 6, 2,
       {{6, 3}, {7, 3}, {8, 3}}},
      {"two compositions, two values", V{{1, 4, 0}, {2, 4, 0}, {3, 9, 0}}, 1, 0, {{1, 1}, {2, 1}, {3, 2}}},
      {"a composition split by another line stays one",
       V{{2, 1, 0}, {3, 0, 0}, {4, 2, 0}, {6, 1, 0}}, 10, 5, {{10, 6}, {11, 0}, {12, 7}, {13, 6}}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const auto r = NumeraCopia(c.itens, c.proximo, c.maior);
    // Stops on a wrong size, because the loop uses the positions of r to index both esperado and
    // itens.
    ASSERT_EQ(r.size(), c.esperado.size());
    for (std::size_t i = 0; i < r.size(); ++i) {
      EXPECT_EQ(r[i].nro_item_origem, c.itens[i].nro_item);
      EXPECT_EQ(r[i].nro_item_destino, c.esperado[i].first);
      EXPECT_EQ(r[i].item_fracionado_destino, c.esperado[i].second);
    }
  }
}

// Seen from sale 1, sale 2 is the only destination: sale 3 is pre-billed and sale 4 is on a tab.
// That is why destino = 0, an index into Destinos, means sale 2 in the tests that start from sale
// 1.
class Transferencia : public ItensMesaFixture {
 protected:
  void SetUp() override {
    ItensMesaFixture::SetUp();
    Venda(1, "M", 1, 8);
    Venda(2, "M", 2, 8);
    Venda(3, "M", 4, 21);
    Venda(4, "C", 45, 8);
    Preenche();
  }
  // Only adds lines and works out the totals, so a test that calls it again must delete the old
  // lines first. Sale 1 comes to 20 + 3 x 15 + 32.4 + 30 = 127.4 and sale 2 to 18 + 20 + 20 + 18 =
  // 76.
  void Preenche() {
    // Source: a line alone, a three-part composition whose third part was
    // launched later, a printed discounted line and a line with extras.
    Item(1, 1, 10, 1, 20, 20);
    Item(1, 2, 12, 1.0 / 3, 45, 15, 1);
    Item(1, 3, 12, 1.0 / 3, 45, 15, 1);
    // 2 x 18 = 36, less the discount of 3.6, gives 32.4.
    Item(1, 4, 11, 2, 18, 32.4, 0, 4, 3.6, 0, "S");
    // The price of 26 plus the addition of 4 gives 30.
    Item(1, 5, 10, 1, 26, 30, 0, 4, 0, 4);
    Opcional(1, 5, 1);
    Opcional(1, 5, 2, 2);
    Item(1, 6, 12, 1.0 / 3, 45, 15, 1);
    // Destination: lines 1 to 5, compositions up to 2 (a cancelled one too).
    Item(2, 1, 11, 1, 18, 18);
    Item(2, 2, 12, 0.5, 40, 20, 1);
    Item(2, 3, 12, 0.5, 40, 20, 1);
    // The cancelled line is left out of the total, yet its composition number 2 still counts as
    // used, so the first composition moved here becomes 3.
    Item(2, 4, 12, 1, 40, 40, 2, 2);
    Item(2, 5, 11, 1, 18, 18);
    Recalcula(1);
    Recalcula(2);
  }
  // The rule object reads the sale's lines and the destinations when it is built, so the sales
  // must be filled before this call. A number in marcar that the sale does not have ticks nothing.
  std::unique_ptr<TRegrasTransferenciaItem> Regras(int venda, const std::set<int>& marcar) {
    auto r = std::make_unique<TRegrasTransferenciaItem>(db, venda);
    for (auto& l : r->Linhas) l.selecionado = marcar.count(l.ite_001) > 0;
    return r;
  }
};

TEST_F(Transferencia, TickedLinesMoveWithTheirCompositionsExtrasAndFlags) {
  // Each text reads line:product, quantity x price = total, then f with the composition, x with
  // the status of a cancelled line, d with the discount, a with the addition, the two flags, and
  // +option*quantity for each extra.
  const QStringList origem{"1:10 1x20=20 NN",       "2:12 0.3333x45=15 f1 NN", "3:12 0.3333x45=15 f1 NN",
                           "4:11 2x18=32.4 d3.6 SN", "5:10 1x26=30 a4 NN+1*1+2*2", "6:12 0.3333x45=15 f1 NN"};
  const QStringList destino{"1:11 1x18=18 NN", "2:12 0.5x40=20 f1 NN", "3:12 0.5x40=20 f1 NN",
                            "4:12 1x40=40 f2 x2 NN", "5:11 1x18=18 NN"};
  ASSERT_EQ(Linhas(1), origem);
  ASSERT_EQ(Linhas(2), destino);
  const struct {
    const char* caso;
    std::set<int> marcar;
    QStringList ficam, chegam;
    double total_origem, total_destino;
  } casos[] = {
      {"a line alone", {1}, {origem[1], origem[2], origem[3], origem[4], origem[5]}, {"6:10 1x20=20 NN"}, 107.4, 96},
      {"one part takes its whole composition, a new value above the destination's",
       {3},
       {origem[0], origem[3], origem[4]},
       {"6:12 0.3333x45=15 f3 NN", "7:12 0.3333x45=15 f3 NN", "8:12 0.3333x45=15 f3 NN"},
       82.4,
       121},
      {"a printed line stays printed, extras go along",
       {4, 5},
       {origem[0], origem[1], origem[2], origem[5]},
       {"6:11 2x18=32.4 d3.6 SN", "7:10 1x26=30 a4 NN+1*1+2*2"},
       65,
       138.4},
      {"lines of one composition listed apart keep one value",
       {1, 6, 4},
       {origem[4]},
       {"6:10 1x20=20 NN", "7:12 0.3333x45=15 f3 NN", "8:12 0.3333x45=15 f3 NN", "9:11 2x18=32.4 d3.6 SN",
        "10:12 0.3333x45=15 f3 NN"},
       30,
       173.4},
      {"nothing ticked moves nothing", {}, origem, {}, 127.4, 76},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    {
      auto r = Regras(1, c.marcar);
      r->destino = 0;
      ASSERT_EQ(r->Destinos.at(0).id_venda, 2);
      msgs.respostas.push_back(true);
      // True even when nothing is ticked: the question is still asked and both sales stay as they
      // are.
      EXPECT_TRUE(r->Confirmar());
      EXPECT_EQ(r->id_venda_destino, 2);
      EXPECT_EQ(msgs.mensagens.back().texto,
                "Deseja mesmo transferir os itens selecionados da MESA 01 para a 2 MESA 02?");
    }
    EXPECT_EQ(Linhas(1), c.ficam);
    // The destination's own lines must come back unchanged, with the new ones after them.
    EXPECT_EQ(Linhas(2), destino + c.chegam);
    EXPECT_DOUBLE_EQ(Total(1), c.total_origem);
    EXPECT_DOUBLE_EQ(Total(2), c.total_destino);
    // Put the two sales back for the next case.
    tdb.Exec("delete from vendaitem where ven_001 in (1, 2);");
    Preenche();
  }
}

// What stays in the sale is compared with the 30.00 already paid, and an equal amount is enough:
// 70 - 40 = 30 passes. In the last case the ticked part alone would leave 65 - 20 = 45, but its
// whole composition of 40 goes and 25 is too little.
TEST_F(Transferencia, AdvancePaymentsMustStayCoveredByWhatRemains) {
  Venda(10, "M", 3, 8);
  Antecipado(10, 30);
  const struct {
    const char* caso;
    std::vector<std::tuple<int, double, int>> linhas;  // item, total, composition
    std::set<int> marcar;
    bool transfere;
  } casos[] = {
      {"40.00 moved leaves 20.00: refused", {{1, 20, 0}, {2, 40, 0}}, {2}, false},
      {"20.00 moved leaves 40.00: allowed", {{1, 20, 0}, {2, 40, 0}}, {1}, true},
      {"what is left exactly covers it", {{1, 30, 0}, {2, 40, 0}}, {2}, true},
      // The ticked part alone would leave 45.00; its composition takes 20.00 more.
      {"a composition counts whole", {{1, 25, 0}, {2, 20, 1}, {3, 20, 1}}, {2}, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    tdb.Exec("delete from vendaitem where ven_001 in (2, 10)");
    for (const auto& [item, total, frac] : c.linhas) Item(10, item, 10, 1, total, total, frac);
    Recalcula(10);
    const QString antes = Retrato();
    auto r = Regras(10, c.marcar);
    r->destino = 0;
    msgs.mensagens.clear();
    msgs.respostas.push_back(true);
    EXPECT_EQ(r->Confirmar(), c.transfere);
    if (c.transfere) {
      EXPECT_NE(Retrato(), antes);
    } else {
      EXPECT_EQ(Retrato(), antes);
      EXPECT_EQ(msgs.mensagens.back().texto,
                "Não será possível fazer a tranferência destes itens pois esta venda já recebeu R$30,00 de valor "
                "antecipado e os itens restantes têm valor inferior!");
    }
  }
}

// From sale 1, the sale itself and the pre-billed one on table 4 drop out. From tab 45, tab 46 is
// out because it is blocked although its sale is open, and 48 because its sale is pre-billed,
// which leaves 47.
TEST_F(Transferencia, DestinationsAreOtherOpenSalesOfTheSameKind) {
  Venda(5, "C", 46, 8);  // a blocked tab
  Venda(6, "C", 47, 8);
  Venda(7, "C", 48, 21);
  const struct {
    int venda;
    QStringList esperados;
    QString grupo;
  } casos[] = {
      {1, {"2 MESA 02"}, "Mesa destino"},
      {4, {"COMANDA 47"}, "Comanda destino"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.venda);
    TfrmTransferenciaitem dlg(nullptr, db, c.venda);
    QStringList textos;
    for (const auto& d : dlg.Regras.Destinos) textos << d.texto;
    EXPECT_EQ(textos, c.esperados);
    // The combo box has no blank entry of its own, so its positions match those of Destinos.
    EXPECT_EQ(dlg.cbDestino->count(), c.esperados.size());
    EXPECT_EQ(dlg.gbDestino->title(), c.grupo);
  }
}

TEST_F(Transferencia, NoDestinationChosenOrADeclinedQuestionMovesNothing) {
  const QString antes = Retrato();
  // A new rule object starts with no destination chosen, even when there is only one to choose.
  auto r = Regras(1, {1});
  EXPECT_FALSE(r->Confirmar());
  EXPECT_EQ(msgs.Textos().back(), "Selecione a mesa de destino!");
  r->destino = 0;
  msgs.respostas.push_back(false);
  EXPECT_FALSE(r->Confirmar());
  EXPECT_EQ(Retrato(), antes);
}

TEST_F(Transferencia, ASaleAnotherStationClosedMeanwhileIsRefused) {
  const struct {
    const char* caso;
    const char* fecha;
    const char* mensagem;
    // True where sale 2 must be gone from the destinations after the refusal; a closed source
    // leaves the list filled.
    bool some_da_lista;
  } casos[] = {
      {"destination closed and waiting for release", "update venda set sit_001 = 1, ven_015 = 1 where ven_001 = 2",
       "Selecione a mesa de destino!", true},
      {"destination pre-billed", "update venda set sit_001 = 21 where ven_001 = 2", "Selecione a mesa de destino!",
       true},
      {"destination joined away", "delete from vendaitem where ven_001 = 2; delete from venda where ven_001 = 2",
       "Selecione a mesa de destino!", true},
      {"source closed", "update venda set sit_001 = 1 where ven_001 = 1",
       "NÃO É POSSÍVEL LANÇAR PRODUTOS, A MESA NÃO ESTÁ ABERTA!", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    auto r = Regras(1, {1, 5});
    r->destino = 0;
    // The sale changes after the object has read its data, so only a new check inside Confirmar
    // can notice it. The snapshot is taken after this change, or the change itself would show up
    // as a difference.
    tdb.Exec(c.fecha);
    const QString antes = Retrato();
    msgs.respostas.push_back(true);
    EXPECT_FALSE(r->Confirmar());
    EXPECT_EQ(msgs.Textos().back(), QString::fromUtf8(c.mensagem));
    EXPECT_EQ(Retrato(), antes);
    EXPECT_EQ(r->Destinos.empty(), c.some_da_lista);
    // One case deletes sale 2 outright and the others change the status of one of the two, so both
    // sales are created anew and not just refilled.
    tdb.Exec("delete from vendaitem where ven_001 in (1, 2); delete from venda where ven_001 in (1, 2)");
    Venda(1, "M", 1, 8);
    Venda(2, "M", 2, 8);
    Preenche();
  }
}

TEST_F(Transferencia, AFailureHalfwayLeavesBothSalesAsTheyWere) {
  // The extras of the moved line cannot be written at the destination.
  tdb.Exec(
      "create function falha_opcional() returns trigger language plpgsql as $$"
      " begin if new.id_venda = 2 then raise exception 'falha de teste'; end if; return new; end $$;"
      "create trigger falha_opcional before insert on vendaitemopcional for each row"
      " execute function falha_opcional();");
  const QString antes = Retrato();
  auto r = Regras(1, {1, 5});
  r->destino = 0;
  msgs.respostas.push_back(true);
  // The database error reaches the caller, and the snapshot shows that whatever had been written
  // before it was undone.
  EXPECT_THROW(r->Confirmar(), EDatabaseError);
  EXPECT_EQ(Retrato(), antes);
}

TEST_F(Transferencia, TwoStationsMovingLinesIntoOneTabLoseNone) {
  Venda(6, "C", 47, 8);
  Venda(7, "C", 48, 8);
  Item(4, 1, 11, 1, 18, 18);
  Item(6, 1, 12, 0.5, 40, 20, 1);
  Item(6, 2, 12, 0.5, 40, 20, 1);
  Item(6, 3, 10, 1, 20, 20);
  Item(7, 1, 12, 0.5, 44, 22, 5);
  Item(7, 2, 12, 0.5, 44, 22, 5);
  Opcional(7, 2, 3);
  bool esperou = false;
  std::string erro;
  {
    // The first station holds its transfer open (the guard not yet committed)
    // while the second one moves lines into the same tab.
    TransacaoBanco t(db);
    auto a = Regras(6, {1, 3});
    double antecipado = 0;
    // Transfere is called directly, without the question, inside the open transaction t, so its
    // changes stay uncommitted until the callback below commits.
    ASSERT_EQ(a->Transfere(4, antecipado), TRegrasTransferenciaItem::TResultado::Transferido);
    erro = RodaSegundaEstacao(
        tdb,
        [](QSqlDatabase b) {
          TRegrasTransferenciaItem r(b, 7);
          for (auto& l : r.Linhas) l.selecionado = true;
          double ant = 0;
          // The lambda returns nothing, so a refusal is thrown to be reported through erro.
          if (r.Transfere(4, ant) != TRegrasTransferenciaItem::TResultado::Transferido)
            throw std::runtime_error("recusada");
        },
        [&] { t.Commit(); }, esperou);
  }
  // Shows that the second transfer really had to wait for the commit; without this check the two
  // could have run one after the other and still given the right lines.
  EXPECT_TRUE(esperou);
  EXPECT_EQ(erro, "");
  EXPECT_EQ(Linhas(4), (QStringList{"1:11 1x18=18 NN", "2:12 0.5x40=20 f1 NN", "3:12 0.5x40=20 f1 NN",
                                    "4:10 1x20=20 NN", "5:12 0.5x44=22 f2 NN", "6:12 0.5x44=22 f2 NN+3*1"}));
  EXPECT_DOUBLE_EQ(Total(4), 122);
  EXPECT_EQ(Linhas(6), QStringList{});
  EXPECT_EQ(Linhas(7), QStringList{});
  EXPECT_DOUBLE_EQ(Total(6), 0);
}

TEST_F(Transferencia, DialogMovesTheTickedLineOffscreen) {
  TfrmTransferenciaitem dlg(nullptr, db, 1);
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "Transferência de itens");
  ASSERT_EQ(dlg.grItens->rowCount(), 6);
  EXPECT_EQ(dlg.grItens->item(3, 1)->text(), "Caipirinha");
  EXPECT_EQ(dlg.grItens->item(3, 2)->text(), "2,00");
  EXPECT_EQ(dlg.grItens->item(3, 4)->text(), "32,40");
  dlg.grItens->item(0, 0)->setCheckState(Qt::Checked);
  dlg.cbDestino->setCurrentIndex(0);
  msgs.respostas.push_back(true);
  dlg.btConfirmar->click();
  // Tag and id_venda_destino are how the dialog tells its caller that the transfer was made and
  // into which sale.
  EXPECT_EQ(dlg.Tag, 1);
  EXPECT_EQ(dlg.id_venda_destino, 2);
  EXPECT_EQ(Linhas(2).back(), "6:10 1x20=20 NN");
}

}  // namespace
