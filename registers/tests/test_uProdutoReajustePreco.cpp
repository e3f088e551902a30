// The price readjustment: the six formulas, the filter, the checks that refuse a
// whole batch, the margin that follows a new price, and the window on a real
// database.
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QStandardItemModel>
#include <QTableView>

#include "BaseRegistros.h"
#include "uProdutoReajustePreco.h"

namespace {

// The inputs are percentage, cost, price, term price and margin. The first three types raise one
// value by the percentage. The two based on cost compute a price from it, 4 x 2.5 = 10. The last
// raises the cost from 10 to 11, rebuilds the price with the margin, 11 x 1.5 = 16.5, and raises
// the term price by the same percentage, 20 to 22.
TEST(RegrasReajustePreco, TheSixFormulas) {
  struct Caso {
    TTipoAjuste tipo;
    double percentual, custo, venda, prazo, margem;
    double novoCusto, novaVenda, novoPrazo;
  } casos[] = {
      {TTipoAjuste::Venda, 10, 4, 10, 12, 20, 4, 11, 12},
      {TTipoAjuste::Prazo, 10, 4, 10, 12, 20, 4, 10, 13.2},
      {TTipoAjuste::Custo, 10, 4, 10, 12, 20, 4.4, 10, 12},
      {TTipoAjuste::VendaPeloCusto, 150, 4, 9, 12, 20, 4, 10, 12},
      {TTipoAjuste::VendaPeloCusto, 150, 0, 9, 12, 20, 0, 9, 12},  // no cost keeps the price
      {TTipoAjuste::PrazoPeloCusto, 200, 4, 9, 11, 20, 4, 9, 12},
      {TTipoAjuste::PrazoPeloCusto, 200, 0, 9, 11, 20, 0, 9, 11},
      {TTipoAjuste::CustoMantemMargem, 10, 10, 14, 20, 50, 11, 16.5, 22},
      {TTipoAjuste::CustoMantemMargem, 10, 0, 14, 20, 50, 0, 14, 20},
      {TTipoAjuste::Venda, 0, 4, 10.35, 12, 20, 4, 10.35, 12},     // 0 % writes the values back
      {TTipoAjuste::Venda, 7.5, 0, 3.33, 0, 0, 0, 3.58, 0},       // 3.57975 to the cent
  };
  for (const Caso& c : casos) {
    const TValoresReajuste r = CalculaReajuste(c.tipo, c.percentual, c.custo, c.venda, c.prazo, c.margem);
    // Several rows share a type, so the trace narrows a failure down to the formula and the values
    // in the message identify the row.
    SCOPED_TRACE(static_cast<int>(c.tipo));
    EXPECT_DOUBLE_EQ(r.custo, c.novoCusto);
    EXPECT_DOUBLE_EQ(r.venda, c.novaVenda);
    EXPECT_DOUBLE_EQ(r.prazo, c.novoPrazo);
  }
}

TEST(RegrasReajustePreco, OneZeroPriceRefusesTheWholeBatchAndNoTickedRowIsRefusedToo) {
  // The helper fills in just the name, the two new prices and the tick; the other fields keep
  // their defaults.
  auto linha = [](const char* nome, double venda, double prazo, bool marcado = true) {
    TLinhaReajuste l;
    l.descricao = QString::fromUtf8(nome);
    l.valor_venda_reajustado = venda;
    l.valor_prazo_reajustado = prazo;
    l.marcado = marcado;
    return l;
  };
  // No row has a term price. The two types that change the sale price accept that; the other four
  // refuse the batch, even the one that changes the cost alone. The message names the first
  // offending row, A.
  const std::vector<TLinhaReajuste> semPrazo{linha("A", 5, 0), linha("B", 4, 0)};
  EXPECT_FALSE(VerificaReajuste(semPrazo, TTipoAjuste::Venda));
  EXPECT_FALSE(VerificaReajuste(semPrazo, TTipoAjuste::VendaPeloCusto));
  for (TTipoAjuste t : {TTipoAjuste::Prazo, TTipoAjuste::Custo, TTipoAjuste::PrazoPeloCusto,
                        TTipoAjuste::CustoMantemMargem})
    EXPECT_EQ(VerificaReajuste(semPrazo, t),
              QString::fromUtf8("Não é possível atualizar os valores. Valor de venda a prazo zerado para o item:\r\nA"));
  // A price of 0.004 is zero once rounded to cents, so the second row is refused. The third has a
  // price of exactly 0 but is not ticked and is passed over.
  const std::vector<TLinhaReajuste> zerado{linha("A", 5, 1), linha("SEM PREÇO", 0.004, 1), linha("C", 0, 1, false)};
  EXPECT_EQ(VerificaReajuste(zerado, TTipoAjuste::Venda),
            QString::fromUtf8("Não é possível atualizar os valores. Valor de venda zerado para o item:\r\nSEM PREÇO"));
  const std::vector<TLinhaReajuste> nenhum{linha("A", 5, 1, false)};
  EXPECT_EQ(VerificaReajuste(nenhum, TTipoAjuste::Venda), QString::fromUtf8("Não foi selecionado nenhum registro!"));
  // The row has both a negative and an empty value, and the negative one is reported first. Zeros
  // are accepted at this stage; a zero price is refused later, when the batch is confirmed.
  EXPECT_EQ(VerificaValoresLinha({1.0, -0.01, std::nullopt, 2.0}), QString::fromUtf8("Valor inválido!"));
  EXPECT_EQ(VerificaValoresLinha({1.0, 0.0, std::nullopt, 2.0}), QString::fromUtf8("É necessário informar todos os valores!"));
  EXPECT_FALSE(VerificaValoresLinha({0.0, 0.0, 0.0, 0.0}));
}

class ReajustePreco : public BaseRegistros {
 protected:
  void SetUp() override {
    BaseRegistros::SetUp();
    // SUCO has null in its cost, margin and term price and has another status, COMBO is a combo,
    // and company 2 repeats the id and code of CERVEJA. Each row covers one condition of the
    // filter or of the write.
    tdb.Exec(
        "insert into materiais (mat_001, emp_001, mat_003, mat_004, uni_001, cat_001, id_setor, mat_008, mat_012,"
        " mat_006, mat_018, valor_tabela2, sit_001, utiliza_combo) values"
        " (1, 1, 'CERVEJA', 'CE', 1, 1, 2, 10, 5, 0, 100, 12, 4, false),"
        " (2, 1, 'HAMBURGUER', 'HB', 1, 2, 2, 20, 6, 2, 150, 22, 4, false),"
        " (3, 1, 'SUCO', 'SU', 1, 1, 2, 8, null, null, null, null, 3, false),"
        " (4, 1, 'COMBO', 'CB', 1, 1, 2, 30, 10, 0, 200, 30, 4, true),"
        " (1, 2, 'CERVEJA', 'CE', 1, 1, 1, 10, 5, 0, 100, 12, 4, false);");
  }
  // Conditions not set here keep their defaults, which do not narrow the list.
  static TFiltroReajuste Filtro(TTipoAjuste tipo, double p) {
    TFiltroReajuste f;
    f.tipo = tipo;
    f.percentual = p;
    return f;
  }
};

TEST_F(ReajustePreco, TheFilterListsTheCompanysNonComboProducts) {
  auto nomes = [&](const TFiltroReajuste& f) {
    QStringList r;
    for (const TLinhaReajuste& l : FiltraReajuste(db, 1, f)) r << l.descricao;
    return r;
  };
  TFiltroReajuste f = Filtro(TTipoAjuste::Venda, 10);
  EXPECT_EQ(nomes(f), (QStringList{"CERVEJA", "HAMBURGUER", "SUCO"}));
  f.somenteAtivos = true;
  EXPECT_EQ(nomes(f), (QStringList{"CERVEJA", "HAMBURGUER"}));
  f.categoria = 2;
  EXPECT_EQ(nomes(f), QStringList{"HAMBURGUER"});
  // The filter starts afresh because SUCO is neither active nor in category 2, so the conditions
  // set above would hide it.
  f = Filtro(TTipoAjuste::Venda, 10);
  f.codigo = " SU ";
  const auto suco = FiltraReajuste(db, 1, f);
  ASSERT_EQ(suco.size(), 1u);
  EXPECT_EQ(suco[0].valor_custo, 0);  // empty columns read as 0.00
  EXPECT_EQ(suco[0].valor_venda2, 0);
  // The new price comes already calculated from the filter, 8 x 1.1 = 8.8, and the rows start out
  // ticked.
  EXPECT_DOUBLE_EQ(suco[0].valor_venda_reajustado, 8.8);
  EXPECT_TRUE(suco[0].marcado);
}

TEST_F(ReajustePreco, TheWriteStoresTheTickedRowsAndTheMarginFollowsTheNewPrice) {
  auto linhas = FiltraReajuste(db, 1, Filtro(TTipoAjuste::Venda, 10));
  ASSERT_EQ(linhas.size(), 3u);
  // The index relies on the rows being ordered by name: CERVEJA, HAMBURGUER, SUCO.
  linhas[2].marcado = false;  // SUCO keeps its price
  EXPECT_EQ(GravaReajuste(db, 1, linhas), 2);
  // The margin is over cost plus recipe cost: 11 / 5 and 22 / 8.
  EXPECT_EQ(Linhas("select mat_001, mat_008, mat_012, valor_tabela2, mat_018 from materiais where emp_001 = 1"
                   " order by mat_001"),
            "1/11.00/5.00/12.00/120.0000;2/22.00/6.00/22.00/175.0000;3/8.00///;4/30.00/10.00/30.00/200.0000");
  EXPECT_EQ(Linha("select mat_008::text from materiais where emp_001 = 2"), "10.00");

  // A term price change leaves the margin as read; a corrected margin is written.
  linhas = FiltraReajuste(db, 1, Filtro(TTipoAjuste::Prazo, 50));
  // The margin is changed as if corrected by hand. The price of this row stays at 11, so there is
  // no new margin to calculate and 33 is what gets stored.
  linhas[0].margem = 33;
  linhas[2].marcado = false;
  GravaReajuste(db, 1, linhas);
  EXPECT_EQ(Linhas("select mat_001, mat_008, valor_tabela2, mat_018 from materiais where emp_001 = 1 and mat_001 < 3"
                   " order by mat_001"),
            "1/11.00/18.00/33.0000;2/22.00/33.00/175.0000");
}

TEST_F(ReajustePreco, TheWindowRefusesAZeroPriceBeforeWritingAnything) {
  // With its cost at 0, HAMBURGUER takes the branch of the cost-based formula that keeps the old
  // price.
  tdb.Exec("update materiais set mat_012 = 0 where mat_001 = 2 and emp_001 = 1");
  auto frm = TfrmProdutoReajustePreco::Cria(nullptr);
  ASSERT_TRUE(frm);
  frm->show();
  // Confirming before any search finds an empty grid, which has a message different from the one
  // for rows that are all unticked.
  frm->btConfirma->click();
  EXPECT_EQ(msgs.Textos().back(), QString::fromUtf8("Não existem dados para atualizar!"));
  // Type 3 on products without cost: SUCO and HAMBURGUER keep their prices, but
  // the cost-based price of CERVEJA is 5 x 1.2, and nothing has a zero price.
  frm->cbTipoAjuste->setCurrentIndex(3);
  frm->edAjuste->setValue(20);
  frm->btPesquisar->click();
  ASSERT_EQ(frm->cdsMateriais->rowCount(), 3);
  // The type of adjustment decides which of the new value columns are shown; this one changes the
  // sale price, so the other two stay hidden.
  EXPECT_FALSE(frm->grMateriais->isColumnHidden(8));  // "Novo Valor Venda"
  EXPECT_TRUE(frm->grMateriais->isColumnHidden(9));
  EXPECT_TRUE(frm->grMateriais->isColumnHidden(7));
  EXPECT_EQ(frm->cdsMateriais->item(0, 8)->text(), "6,00");
  EXPECT_EQ(frm->cdsMateriais->item(1, 8)->text(), "20,00");

  // A corrected row: a negative value is refused, then a price of 0 blocks the batch.
  frm->grMateriais->setCurrentIndex(frm->cdsMateriais->index(1, 1));
  frm->btEditarItem->click();
  EXPECT_TRUE(frm->btSalvarItem->isEnabled());
  frm->edValorVenda->setText("-1");
  frm->btSalvarItem->click();
  EXPECT_EQ(msgs.Textos().back(), QString::fromUtf8("Valor inválido!"));
  // A zero is accepted when the row is saved, which ends the edit, but "Confirma" refuses it for
  // the whole batch.
  frm->edValorVenda->setText("0");
  frm->btSalvarItem->click();
  EXPECT_FALSE(frm->btSalvarItem->isEnabled());
  frm->btConfirma->click();
  EXPECT_EQ(msgs.Textos().back(),
            QString::fromUtf8("Não é possível atualizar os valores. Valor de venda zerado para o item:\r\nHAMBURGUER"));
  // CERVEJA comes before the refused row and had a valid new price, yet it still costs 10.00: the
  // check covers the batch before the first write.
  EXPECT_EQ(Linha("select mat_008::text from materiais where mat_001 = 1 and emp_001 = 1"), "10.00");

  // Unticking it lets the rest through.
  frm->cdsMateriais->item(1, 0)->setCheckState(Qt::Unchecked);
  frm->btConfirma->click();
  EXPECT_EQ(msgs.Textos().back(), "Valores atualizados com sucesso!");
  // CERVEJA now has 6 over a cost of 5, a margin of 20 %. SUCO was still ticked and keeps its
  // price, but its null margin is stored as 0. HAMBURGUER was unticked and keeps both values.
  EXPECT_EQ(Linhas("select mat_001, mat_008, mat_018 from materiais where emp_001 = 1 order by mat_001"),
            "1/6.00/20.0000;2/20.00/150.0000;3/8.00/0.0000;4/30.00/200.0000");
  // After a successful write the grid is emptied and the category filter goes back to its first
  // state, so another adjustment needs a new search.
  EXPECT_EQ(frm->cdsMateriais->rowCount(), 0);
  EXPECT_EQ(frm->cbCategoria->currentText(), "(TODAS)");

  frm->btPesquisar->click();
  for (int i = 0; i < frm->cdsMateriais->rowCount(); ++i) frm->cdsMateriais->item(i, 0)->setCheckState(Qt::Unchecked);
  frm->btConfirma->click();
  EXPECT_EQ(msgs.Textos().back(), QString::fromUtf8("Não foi selecionado nenhum registro!"));
}

// Both the id and the name are changed, because the right is checked for the user and the message
// takes the name from the session.
TEST_F(ReajustePreco, WithoutTheProductRightTheWindowNeverOpens) {
  SessaoAtual.iUsuario = 6;
  SessaoAtual.sUsuario = "BIA";
  EXPECT_EQ(TfrmProdutoReajustePreco::Cria(nullptr), nullptr);
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Acesso negado para o usuário BIA!"});
}

TEST_F(ReajustePreco, AnUnknownCodeIsReportedAndAKnownOneShowsItsName) {
  auto frm = TfrmProdutoReajustePreco::Cria(nullptr);
  ASSERT_TRUE(frm);
  // Leaving the field runs the look-up. A combo is treated as an unknown code, in line with the
  // filter, which does not list combos either.
  Sai(frm->edCodProduto, "CB");  // a combo is not offered
  EXPECT_EQ(msgs.Textos().back(), QString::fromUtf8("Produto não encontrada(o)!"));
  EXPECT_EQ(frm->lbDescricaoProduto->text(), "");
  Sai(frm->edCodProduto, "HB");
  EXPECT_EQ(frm->lbDescricaoProduto->text(), "HAMBURGUER");
}

}  // namespace
