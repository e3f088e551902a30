// The item actions on a real database: notes, discounts and quantities with the
// rows before and after and the sale's total; the cancellation of a line or a
// composition with its reason and ticket; the extras priced into their line;
// the settings of each kind of sale; a failure halfway that leaves the sale as
// it was; the dialog offscreen.
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

#include <functional>
#include <stdexcept>

#include "ItensMesaFixture.h"
#include "Relatorio.h"
#include "uControleMesaItensAcoes.h"

namespace {

// Fixture for the actions on the lines of sale 1. A test builds the rules over the sale, selects a
// line by its index, edits it in memory and calls Confirma, which writes to the database. The
// outcome is then read from the rows through Linhas and Total, not from the rules. The five
// starting lines add up to 40 + 20 + 20 + 16.2 + 27 = 123.2, the figure the expected totals start
// from.
class ItensAcoes : public ItensMesaFixture {
 protected:
  void SetUp() override {
    ItensMesaFixture::SetUp();
    Venda(1, "M", 1, 8);
    Preenche();
  }
  void Preenche() {
    Item(1, 1, 10, 2, 20, 40);
    Item(1, 2, 12, 0.5, 40, 20, 1);
    Item(1, 3, 12, 0.5, 40, 20, 1);
    Item(1, 4, 11, 1, 18, 16.2, 0, 4, 1.8);
    Item(1, 5, 10, 1, 30, 27, 0, 4, 3);
    Recalcula(1);
  }
  // Puts the five lines back as they were. The sale's row stays, and the recalculation inside
  // Preenche brings its total back to 123.2.
  void Refaz() {
    tdb.Exec("delete from vendaitem where ven_001 = 1");
    Preenche();
  }
  // The acting user is always 9, which the cancellation test finds again in the cancelled rows. An
  // nro_item of 0 loads the lines of the whole sale, another value just that line.
  std::unique_ptr<TRegrasItensAcoes> Regras(int modo, int nro_item = 0, bool touch = false, bool temporario = false,
                                            int venda = 1) {
    return std::make_unique<TRegrasItensAcoes>(db, venda, 9, modo, touch, temporario, nro_item);
  }
  // The index of line `nro_item` in the rules' set.
  static int Indice(const TRegrasItensAcoes& r, int nro_item) {
    // The rules select by position, not by line number, and cancelled lines leave the set, so a
    // position has to be looked up on the object in use. A line that is not there gives -1.
    for (std::size_t i = 0; i < r.Linhas.size(); ++i)
      if (r.Linhas[i].nro_item == nro_item) return int(i);
    return -1;
  }
  const QStringList antes{"1:10 2x20=40 NN", "2:12 0.5x40=20 f1 NN", "3:12 0.5x40=20 f1 NN",
                          "4:11 1x18=16.2 d1.8 NN", "5:10 1x30=27 d3 NN"};
};

TEST_F(ItensAcoes, DiscountsAndQuantitiesWithTheRowsAndTheTotal) {
  ASSERT_EQ(Linhas(1), antes);
  ASSERT_DOUBLE_EQ(Total(1), 123.2);
  using R = TRegrasItensAcoes;
  const struct {
    const char* caso;
    int modo, linha;
    std::function<void(R&)> acao;
    QStringList depois;
    double total;
    const char* mensagem;
  } casos[] = {
      {"a percentage", 2, 1, [](R& r) { r.AlteraPercentual(10); },
       {"1:10 2x20=36 d4 NN", antes[1], antes[2], antes[3], antes[4]}, 119.2, nullptr},
      {"a value above the gross is cut to it", 2, 1, [](R& r) { r.AlteraValorDesconto(50); },
       {"1:10 2x20=0 d40 NN", antes[1], antes[2], antes[3], antes[4]}, 83.2, nullptr},
      {"a negative value is none", 2, 4, [](R& r) { r.AlteraValorDesconto(-5); },
       {antes[0], antes[1], antes[2], "4:11 1x18=18 NN", antes[4]}, 125, nullptr},
      {"an emptied value is none", 2, 5, [](R& r) { r.AlteraValorDesconto(std::nullopt); },
       {antes[0], antes[1], antes[2], antes[3], "5:10 1x30=30 NN"}, 126.2, nullptr},
      {"a value becomes its percentage", 2, 1, [](R& r) { r.AlteraValorDesconto(5); },
       {"1:10 2x20=35 d5 NN", antes[1], antes[2], antes[3], antes[4]}, 118.2, nullptr},
      {"a quantity keeps the percentage", 5, 4, [](R& r) { r.AlteraQuantidade(3); },
       {antes[0], antes[1], antes[2], "4:11 3x18=48.6 d5.4 NN", antes[4]}, 155.6, nullptr},
      {"a composition keeps its quantity", 5, 2, [](R& r) { r.AlteraQuantidade(1); }, antes, 123.2,
       "Este item faz parte de uma composição (item fracionado), não é possível alterar sua quantidade!"},
      {"no quantity at all", 5, 4, [](R& r) { r.AlteraQuantidade(0); }, antes, 123.2, "Quantidade inválida!"},
      {"an emptied quantity is the old one", 5, 4, [](R& r) { r.AlteraQuantidade(std::nullopt); }, antes, 123.2,
       nullptr},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    msgs.mensagens.clear();
    // New rules for each case, because the lines of the case before were deleted and inserted
    // again.
    auto r = Regras(c.modo);
    r->SelecionaLinha(Indice(*r, c.linha));
    c.acao(*r);
    // True for the refused edits as well: a refused quantity shows its message at once and leaves
    // the line as it was, so there is nothing wrong left to confirm.
    ASSERT_TRUE(r->Confirma());
    EXPECT_EQ(r->Tag, 1);
    EXPECT_EQ(Linhas(1), c.depois);
    EXPECT_DOUBLE_EQ(Total(1), c.total);
    // The whole list is compared, so a second message would fail the case too.
    if (c.mensagem)
      EXPECT_EQ(msgs.Textos(), std::vector<QString>{QString::fromUtf8(c.mensagem)});
    else
      EXPECT_TRUE(msgs.mensagens.empty());
    Refaz();
  }
  // A quantity is also the quantity still to print.
  auto r = Regras(5, 4);
  r->AlteraQuantidade(2);
  r->Confirma();
  EXPECT_EQ(Inteiro(QStringLiteral("select quantidade_impressao from vendaitem where ven_001 = 1 and ite_001 = 4")), 2);
}

TEST_F(ItensAcoes, NotesAreWrittenForTheLinesThatGotOne) {
  tdb.Exec("update vendaitem set ite_006 = 'bem passado' where ite_001 = 2");
  auto r = Regras(1);
  r->SelecionaLinha(Indice(*r, 1));
  // Longer than what is kept: 250 characters go in and 200 are expected in the row.
  r->AlteraObservacao(QString(250, QLatin1Char('x')));
  r->SelecionaLinha(Indice(*r, 4));
  r->AlteraObservacao(QStringLiteral("sem gelo"));
  ASSERT_TRUE(r->Confirma());
  EXPECT_EQ(Texto(QStringLiteral("select string_agg(ite_001 || '=' || coalesce(ite_006, ''), ',' order by ite_001)"
                                 " from vendaitem where ven_001 = 1")),
            QStringLiteral("1=") + QString(200, QLatin1Char('x')) + QStringLiteral(",2=bem passado,3=,4=sem gelo,5="));
  EXPECT_EQ(Linhas(1), antes);
}

TEST_F(ItensAcoes, CancellingAPartCancelsTheWholeCompositionWithTheReason) {
  auto r = Regras(3);
  r->SelecionaLinha(Indice(*r, 3));
  r->justificativa = QStringLiteral("cliente desistiu");
  msgs.respostas.push_back(false);  // "No" changes nothing
  EXPECT_FALSE(r->Confirma());
  // "No" is the default button, so a hasty Enter does not cancel a whole composition.
  EXPECT_EQ(msgs.mensagens.back().padrao, BotaoPadrao::Nao);
  EXPECT_EQ(Linhas(1), antes);
  msgs.respostas.push_back(true);
  // The same object is confirmed again: after a "No" the rules keep the selected line and the
  // reason.
  ASSERT_TRUE(r->Confirma());
  EXPECT_EQ(msgs.Textos().back(), QStringLiteral("Este item faz parte de uma composição (item fracionado), todos os "
                                                 "itens serão removidos. Deseja continuar?"));
  EXPECT_TRUE(r->flag_exclusao_fracionado);
  EXPECT_EQ(r->item_exclusao, 1);
  EXPECT_EQ(Linhas(1), (QStringList{antes[0], "2:12 0.5x40=20 f1 x2 NN", "3:12 0.5x40=20 f1 x2 NN", antes[3], antes[4]}));
  // Both halves leave the total, 123.2 - 40 = 83.2, although the cancelled rows keep their own
  // amounts.
  EXPECT_DOUBLE_EQ(Total(1), 83.2);
  EXPECT_EQ(Texto(QStringLiteral("select string_agg(ite_001 || ':' || id_usuario_cancelamento || ':' ||"
                                 " justificativa_cancelamento, ',' order by ite_001) from vendaitem where sit_001 = 2")),
            "2:9:cliente desistiu,3:9:cliente desistiu");
  // The cancelled lines leave the set.
  EXPECT_EQ(r->Linhas.size(), 3u);
}

TEST_F(ItensAcoes, AReasonIsRequiredWhereTheSettingsSayButNeverOnTouch) {
  GravaConfigLogico(QStringLiteral("CKEXIGEJUSTIFICATIVACANCITEMMESA"), true);
  auto r = Regras(3);
  // Blanks alone do not count as a reason.
  r->justificativa = QStringLiteral("   ");
  EXPECT_FALSE(r->Confirma());
  EXPECT_EQ(msgs.Textos().back(), "Informe o motivo do cancelamento para continuar!");
  EXPECT_EQ(Linhas(1), antes);
  // On touch the same setting is on and no reason is given, yet the line is cancelled. No line was
  // selected either: the rules start on the first one.
  auto t = Regras(3, 0, true);
  ASSERT_TRUE(t->Confirma());
  EXPECT_EQ(Linhas(1)[0], "1:10 2x20=40 x2 NN");
  EXPECT_FALSE(t->flag_exclusao_fracionado);
  EXPECT_EQ(t->item_exclusao, 1);
}

// All the settings are turned on together, so what differs between the cases comes from the kind
// of sale alone. "B" and "P" have a setting for the reason but none here for the ticket, and "D"
// has neither.
TEST_F(ItensAcoes, EachKindOfSaleReadsItsOwnSettings) {
  for (const char* k : {"CKIMPRIMIRCUPOMCANCELAMENTOITEMMESA", "CKEXIGEJUSTIFICATIVACANCITEMMESA",
                        "CKIMPRIMIRCUPOMCANCELAMENTOITEMCOMANDA", "CKEXIGEJUSTIFICATIVACANCITEMCOMANDA",
                        "CKEXIGEJUSTIFICATIVACANCITEMBALCAO", "CKEXIGEJUSTIFICATIVACANCITEMPDV"})
    GravaConfigLogico(QString::fromLatin1(k), true);
  const struct {
    int venda;
    const char* tipo;
    bool imprime, exige;
  } casos[] = {{20, "M", true, true}, {21, "C", true, true}, {22, "B", false, true},
               {23, "P", false, true}, {24, "D", false, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tipo);
    tdb.Exec("insert into venda (ven_001, emp_001, ven_024, sit_001) values (" + std::to_string(c.venda) + ", 1, '" +
             c.tipo + "', 8)");
    Item(c.venda, 1, 11, 1, 18, 18);
    auto r = Regras(3, 0, false, false, c.venda);
    EXPECT_EQ(r->bImprimeCupomItemCancelado, c.imprime);
    EXPECT_EQ(r->bExigeJustificativa, c.exige);
  }
  // A sale without lines prints nothing and asks for nothing.
  tdb.Exec("insert into venda (ven_001, emp_001, ven_024, sit_001) values (25, 1, 'M', 8)");
  // The settings of a table are still on here; it is the lack of lines that turns both off.
  auto v = Regras(3, 0, false, false, 25);
  EXPECT_FALSE(v->bImprimeCupomItemCancelado || v->bExigeJustificativa);
}

TEST_F(ItensAcoes, TheCancellationTicketGoesToTheCashPrinterAndAFailingOneKeepsTheCancellation) {
  GravaConfigLogico(QStringLiteral("CKIMPRIMIRCUPOMCANCELAMENTOITEMMESA"), true);
  GravaConfigTexto(QStringLiteral("CAMIMPCAIXA"), QStringLiteral("CAIXA01"), ArquivoConfiguracao());
  std::vector<TRelatorio> impressos;
  auto r = Regras(3);
  // Takes the place of the printer: the report is kept so that its printer name and its text can
  // be checked.
  r->ImprimeCancelamento = [&](const TRelatorio& rel) { impressos.push_back(rel); };
  r->SelecionaLinha(Indice(*r, 2));
  r->justificativa = QStringLiteral("saiu errado");
  msgs.respostas.push_back(true);
  ASSERT_TRUE(r->Confirma());
  ASSERT_EQ(impressos.size(), 1u);
  EXPECT_EQ(impressos[0].Impressora, "CAIXA01");
  const auto paginas = PreparaRelatorio(impressos[0]);
  ASSERT_EQ(paginas.size(), 1u);
  // The texts are joined in page order, so "Pizza|0,500|SIM|Pizza|0,500|SIM" checks that both
  // halves are listed one after the other, each with its quantity to three decimals and marked as
  // a fraction.
  const QString texto = paginas[0].Textos().join(QLatin1Char('|'));
  for (const char* esperado : {"CANCELAMENTO DE ITEM", "MESA 01", "VENDA: 1", "USUÁRIO: Rui", "Descrição", "Qtde.",
                               "Frac.", "Pizza|0,500|SIM|Pizza|0,500|SIM", "OBSERVAÇÕES:", "saiu errado"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();

  auto f = Regras(3);
  f->ImprimeCancelamento = [](const TRelatorio&) { throw std::runtime_error("Impressora não encontrada [CAIXA01]"); };
  ASSERT_TRUE(f->Confirma());
  EXPECT_EQ(msgs.Textos().back(),
            QStringLiteral("Erro ao imprimir o cancelamento do item: Impressora não encontrada [CAIXA01]"));
  EXPECT_EQ(Linhas(1)[0], "1:10 2x20=40 x2 NN");
}

TEST_F(ItensAcoes, ExtrasArePricedIntoTheirLineAndACompositionPaysThemOnce) {
  auto r = Regras(4);
  r->SelecionaLinha(Indice(*r, 1));
  QStringList nomes;
  for (const auto& d : r->Disponiveis) nomes << d.descricao;
  EXPECT_EQ(nomes, (QStringList{"Bacon", "Barbecue", "Cheddar"}));
  EXPECT_TRUE(r->AdicionaOpcional(0, 0));   // Bacon, a quantity of 0 counts 1
  EXPECT_FALSE(r->AdicionaOpcional(0, 3));  // already there
  EXPECT_TRUE(r->AdicionaOpcional(2, 2));   // Cheddar x2
  // Not the amount charged: the label adds 4 + 3 = 7 and leaves the quantity of two Cheddar out,
  // while the line will pay 10.
  EXPECT_DOUBLE_EQ(r->TotalOpcionaisLinha(), 7);  // the label sums the values
  EXPECT_EQ(r->ItensOpcionaisLinha(), 2);
  // A discounted line keeps its percentage over the extras.
  r->SelecionaLinha(Indice(*r, 5));
  // The 10 % now applies to price and extra together: 30 + 4 = 34, less 3.4, gives 30.6.
  EXPECT_TRUE(r->AdicionaOpcional(0, 1));
  // Every part of the composition gets the stuffed crust; it is charged once.
  r->SelecionaLinha(Indice(*r, 3));
  nomes.clear();
  for (const auto& d : r->Disponiveis) nomes << d.descricao;
  ASSERT_EQ(nomes, (QStringList{"Bacon", "Borda recheada"}));
  EXPECT_TRUE(r->AdicionaOpcional(1, 1));
  EXPECT_TRUE(r->AdicionaOpcional(0, 1));
  // Index in the line's own list, in the order the extras were added, not in Disponiveis, where
  // Bacon is 0. RemoveOpcional takes this index.
  ASSERT_EQ(r->OpcionaisDaLinha().at(1)->descricao, "Bacon");
  r->RemoveOpcional(1);  // Bacon leaves both parts
  ASSERT_TRUE(r->Confirma());
  EXPECT_EQ(Linhas(1), (QStringList{"1:10 2x20=50 a10 NN+1*1+2*2", "2:12 0.5x40=28 a8 f1 NN+3*1",
                                    "3:12 0.5x40=20 f1 NN+3*1", antes[3], "5:10 1x30=30.6 d3.4 a4 NN+1*1"}));
  EXPECT_DOUBLE_EQ(Total(1), 144.8);

  // Removing the crust from the composition takes its price away again.
  auto s2 = Regras(4);
  s2->SelecionaLinha(Indice(*s2, 2));
  ASSERT_EQ(s2->OpcionaisDaLinha().size(), 1u);
  s2->RemoveOpcional(0);
  ASSERT_TRUE(s2->Confirma());
  EXPECT_EQ(Linhas(1)[1], "2:12 0.5x40=20 f1 NN");
  EXPECT_EQ(Linhas(1)[2], "3:12 0.5x40=20 f1 NN");
  EXPECT_DOUBLE_EQ(Total(1), 136.8);
}

TEST_F(ItensAcoes, OneNewLineRewritesTheExtrasOfTheSaleKeepingTheOthers) {
  // Line 1 has Cheddar x2 priced in; line 4 an extra no longer registered.
  tdb.Exec("update vendaitem set acrescimo = 6, ite_005 = 46 where ven_001 = 1 and ite_001 = 1");
  // Two of extra 2 at 3 each, which is the 6 already added to the line above. The rows and the
  // price have to agree before the rules are loaded.
  Opcional(1, 1, 2, 2);
  Opcional(1, 4, 99);
  Recalcula(1);
  auto r = Regras(4, 5);
  ASSERT_EQ(r->Linhas.size(), 1u);
  EXPECT_EQ(r->Opcionais.size(), 2u);
  ASSERT_TRUE(r->AdicionaOpcional(0, 1));
  ASSERT_TRUE(r->Confirma());
  EXPECT_EQ(Linhas(1), (QStringList{"1:10 2x20=46 a6 NN+2*2", antes[1], antes[2], "4:11 1x18=16.2 d1.8 NN+99*1",
                                    "5:10 1x30=30.6 d3.4 a4 NN+1*1"}));
  EXPECT_DOUBLE_EQ(Total(1), 132.8);
  // In memory only: nothing is written.
  auto t = Regras(4, 5, false, true);
  // The temporary mode starts with no extras although the sale has three by now, and Confirma
  // returns true without touching the rows.
  EXPECT_TRUE(t->Opcionais.empty());
  t->AdicionaOpcional(1, 1);
  ASSERT_TRUE(t->Confirma());
  EXPECT_EQ(Linhas(1)[4], "5:10 1x30=30.6 d3.4 a4 NN+1*1");
}

TEST_F(ItensAcoes, TheTypeButtonsAndTheFilterNarrowTheAvailableExtras) {
  GravaConfigLogico(QStringLiteral("CKTRABALHARTIPOOPCIONAIS"), true);  // read as "ckTrabalharTipoOpcionais"
  auto r = Regras(4);
  r->SelecionaLinha(Indice(*r, 1));
  EXPECT_EQ(r->tipo_opcional, 1);
  EXPECT_TRUE(r->Disponiveis.empty());  // no pasta among the burger's extras
  // The type and the typed text narrow the list together: type 3 leaves two of the burger's three
  // extras, and "ched" then leaves one, whatever its case.
  r->SelecionaTipoOpcional(3);
  ASSERT_EQ(r->Disponiveis.size(), 2u);
  r->FiltraDisponiveis(QStringLiteral("ched"));
  ASSERT_EQ(r->Disponiveis.size(), 1u);
  EXPECT_EQ(r->Disponiveis[0].descricao, "Cheddar");
  // An empty filter brings back the two extras of the chosen type, not the full list.
  r->FiltraDisponiveis(QString());
  EXPECT_EQ(r->Disponiveis.size(), 2u);
  // Another line starts again at the first type.
  r->SelecionaLinha(Indice(*r, 2));
  EXPECT_EQ(r->tipo_opcional, 1);
  ASSERT_EQ(r->Disponiveis.size(), 1u);
  EXPECT_EQ(r->Disponiveis[0].descricao, "Borda recheada");
}

// A trigger makes one chosen update fail inside Confirma. The exception has to reach the caller,
// and the snapshot of the data has to be the same before and after, including what was written
// before the failure.
TEST_F(ItensAcoes, AFailureHalfwayLeavesTheSaleAsItWas) {
  using R = TRegrasItensAcoes;
  const struct {
    const char* caso;
    int modo;
    const char* tabela;    // where the statement fails
    const char* condicao;  // on which row
    std::function<void(R&)> acao;
  } casos[] = {
      {"the second discounted line", 2, "vendaitem", "new.ite_001 = 5",
       [](R& r) {
         r.SelecionaLinha(Indice(r, 1));
         r.AlteraPercentual(50);
         r.SelecionaLinha(Indice(r, 5));
         r.AlteraPercentual(50);
       }},
      {"the total after a cancellation", 3, "venda", "true", [](R& r) { r.SelecionaLinha(Indice(r, 1)); }},
      {"the price of the extras", 4, "vendaitem", "true",
       [](R& r) {
         r.SelecionaLinha(Indice(r, 1));
         r.AdicionaOpcional(0, 1);
       }},
      {"the total after a quantity", 5, "venda", "true",
       [](R& r) {
         // The trigger sits on the sale's row, so the quantity of the line can be written before
         // the update of the total fails.
         r.SelecionaLinha(Indice(r, 4));
         r.AlteraQuantidade(4);
       }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // The function is replaced in each case to carry that case's condition. The trigger is created
    // without a replace, so its name must be free again by then.
    tdb.Exec(std::string("create or replace function falha_teste() returns trigger language plpgsql as $$"
                         " begin if ") +
             c.condicao + " then raise exception 'falha de teste'; end if; return new; end $$;" +
             "create trigger falha before update on " + c.tabela + " for each row execute function falha_teste();");
    // Taken before the rules are built and used, so it holds the state that the failed Confirma
    // must leave behind.
    const QString foto = Retrato();
    auto r = Regras(c.modo);
    c.acao(*r);
    EXPECT_THROW(r->Confirma(), EDatabaseError);
    EXPECT_EQ(Retrato(), foto);
    // Left in place, it would make the next case on the same table fail when creating its trigger,
    // and would go on refusing updates. The lines need no refill, since nothing was changed.
    tdb.Exec(std::string("drop trigger falha on ") + c.tabela);
  }
}

TEST_F(ItensAcoes, DialogAppliesADiscountOffscreen) {
  TfrmControleMesaItensAcoes dlg(nullptr, db, 1, 9, 2, false, false, 0);
  dlg.show();
  EXPECT_EQ(dlg.windowTitle(), "BRISEL RESTAURANTE");
  EXPECT_EQ(dlg.pcPaginas->currentIndex(), 1);
  EXPECT_EQ(dlg.focusWidget(), dlg.edDescontoPerc);
  ASSERT_EQ(dlg.grItens->rowCount(), 5);
  EXPECT_EQ(dlg.grItens->item(3, 4)->text(), "10,00");
  dlg.grItens->setCurrentCell(0, 0);
  dlg.edDescontoPerc->setValue(25);
  // 25 % of 40 is 10: the grid shows the new total and the value box follows the percentage before
  // Confirma is clicked.
  EXPECT_EQ(dlg.grItens->item(0, 5)->text(), "30,00");
  EXPECT_DOUBLE_EQ(dlg.edDescontoValor->value(), 10);
  dlg.btConfirma->click();
  EXPECT_EQ(dlg.Tag, 1);
  EXPECT_EQ(Linhas(1)[0], "1:10 2x20=30 d10 NN");

  // Touch cancellation: no page, no reason.
  TfrmControleMesaItensAcoes t(nullptr, db, 1, 9, 3, true, false, 4);
  EXPECT_TRUE(t.pcPaginas->isHidden());
  t.btConfirma->click();
  EXPECT_EQ(t.Tag, 1);
  EXPECT_EQ(t.item_exclusao, 4);
  EXPECT_EQ(Linhas(1)[3], "4:11 1x18=16.2 d1.8 x2 NN");
}

// Another station changes the sale while the dialog is open: what is written
// comes from the rows under the lock, never from the dialog's snapshot.
TEST_F(ItensAcoes, AChangeByAnotherStationMeanwhileIsKept) {
  Item(1, 6, 11, 1, 18, 18);
  Recalcula(1);
  const struct {
    const char* caso;
    int modo;
    std::function<void(TRegrasItensAcoes&)> edita;
    const char* outra_estacao;
    int linha;
    const char* esperado;
    double total;
  } casos[] = {
      // 20 % off one unit was 14.40; the table has two now: 28.80.
      {"discount", kModoDesconto, [](TRegrasItensAcoes& r) { r.AlteraPercentual(20); },
       "update vendaitem set ite_002 = 2, ite_005 = 36 where ven_001 = 1 and ite_001 = 6", 5,
       "6:11 2x18=28.8 d7.2 NN", 123.2 + 28.8},
      // One more typed here, one more launched there: both count.
      {"quantity", kModoQuantidade, [](TRegrasItensAcoes& r) { ASSERT_TRUE(r.AlteraQuantidade(2)); },
       "update vendaitem set ite_002 = 2, ite_005 = 36 where ven_001 = 1 and ite_001 = 6", 5, "6:11 3x18=54 NN",
       123.2 + 54},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    tdb.Exec("update vendaitem set ite_002 = 1, ite_005 = 18, desconto = 0, quantidade_impressao = 1"
             " where ven_001 = 1 and ite_001 = 6");
    Recalcula(1);
    // Built while the row still has one unit. The other station's update must come after the edit
    // and before Confirma, or the rules would already know of it.
    auto r = Regras(c.modo);
    r->SelecionaLinha(Indice(*r, 6));
    c.edita(*r);
    tdb.Exec(c.outra_estacao);
    ASSERT_TRUE(r->Confirma());
    // Position in the list of rows, so 5 is the sixth line.
    EXPECT_EQ(Linhas(1).at(c.linha), c.esperado);
    // The other station changed the line but not the sale's total, so this passes only if Confirma
    // adds up the current rows.
    EXPECT_NEAR(Total(1), c.total, 1e-9);
  }
}

TEST_F(ItensAcoes, ExtrasAnotherStationAddedMeanwhileSurviveWithTheirCharge) {
  // Loaded before the bacon is added, so these rules do not know of it when they write the crust.
  auto r = Regras(kModoOpcionais);
  // Meanwhile a waiter adds bacon to line 1 at another station.
  Opcional(1, 1, 1);
  tdb.Exec("update vendaitem set acrescimo = 4, ite_005 = 44 where ven_001 = 1 and ite_001 = 1");
  Recalcula(1);
  r->SelecionaLinha(Indice(*r, 2));
  ASSERT_TRUE(r->AdicionaOpcional(1, 1));  // the crust on the composition
  ASSERT_TRUE(r->Confirma());
  EXPECT_EQ(Linhas(1), (QStringList{"1:10 2x20=44 a4 NN+1*1", "2:12 0.5x40=28 a8 f1 NN+3*1",
                                    "3:12 0.5x40=20 f1 NN+3*1", antes[3], antes[4]}));
  EXPECT_NEAR(Total(1), 123.2 + 4 + 8, 1e-9);
}

// Each of the three changes is tried against four modes. Confirma must return false with exactly
// one message, write nothing and leave Tag at 0, the sign that nothing was confirmed.
TEST_F(ItensAcoes, ASaleClosedOrALineCancelledMeanwhileIsRefusedAndReloaded) {
  const struct {
    const char* caso;
    const char* outra_estacao;
    const char* mensagem;
  } casos[] = {
      {"closed", "update venda set sit_001 = 1 where ven_001 = 1", "Esta venda já foi encerrada!"},
      {"cancelled", "update venda set sit_001 = 2 where ven_001 = 1", "Esta venda foi cancelada por outra estação."},
      {"line cancelled", "update vendaitem set sit_001 = 2 where ven_001 = 1 and ite_001 = 1",
       "A venda foi alterada por outra estação"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    for (int modo : {kModoDesconto, kModoQuantidade, kModoOpcionais, kModoCancelamento}) {
      SCOPED_TRACE(modo);
      // The sale and its lines are opened again on every pass, because the other station's change
      // from the pass before is still in the database.
      tdb.Exec("update venda set sit_001 = 8 where ven_001 = 1; update vendaitem set sit_001 = 4 where ven_001 = 1");
      auto r = Regras(modo);
      r->SelecionaLinha(Indice(*r, 1));
      // Each mode gets a real pending change, so that there is something to write if the refusal
      // does not work. The cancellation needs no edit: the selected line is enough.
      if (modo == kModoDesconto) r->AlteraPercentual(50);
      if (modo == kModoQuantidade) {
        ASSERT_TRUE(r->AlteraQuantidade(5));
      }
      if (modo == kModoOpcionais) {
        ASSERT_TRUE(r->AdicionaOpcional(0, 1));
      }
      tdb.Exec(c.outra_estacao);
      // Taken after the other station's change, so the comparison shows what Confirma itself
      // wrote.
      const QString retrato = Retrato();
      msgs.mensagens.clear();
      EXPECT_FALSE(r->Confirma());
      EXPECT_EQ(msgs.Textos(), std::vector<QString>{QString::fromUtf8(c.mensagem)});
      EXPECT_EQ(Retrato(), retrato);
      EXPECT_EQ(r->Tag, 0);
    }
  }
}

}  // namespace
