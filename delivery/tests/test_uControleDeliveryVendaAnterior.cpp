// A customer's earlier delivery orders brought into the order at hand: the
// listed lines, the ticked selection, and the copy at today's prices with the
// optionals, each earlier composition becoming a new composition above the
// order's highest, in one transaction.
#include <gtest/gtest.h>

#include <QPushButton>

#include "delivery_fixture.h"
#include "uControleDeliveryDetalheVenda.h"
#include "uControleDeliveryVendaAnterior.h"
#include "uRegrasVendaAnterior.h"

namespace {

using namespace delivery_teste;

class VendaAnterior : public DeliveryBase {
 protected:
  void SetUp() override {
    DeliveryBase::SetUp();
    // Order 90 (March): a three-flavour pizza (composition 1: lines 1-3, the
    // last a large pizza), a half-and-half (composition 2: lines 4-5) and two
    // drinks with a note, a discount and two optionals (line 6).
    // Order 91 (February): a half-and-half numbered 1 as well.
    // Order 100: the one being edited, with a composition 3 of its own.
    tdb.Exec(
        "insert into opcional (id_opcional, id_empresa, descricao, valor) values (2, 1, 'Limão', 1);"
        "insert into venda (ven_001, emp_001, ven_024, ven_029, cli_001, sit_001, ven_009, ven_004) values"
        " (90, 1, 'D', 90, 1, 1, 80, '2026-03-01 20:00'), (91, 1, 'D', 91, 1, 1, 43, '2026-02-01 20:00');"
        "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001, ite_013,"
        " item_fracionado, tamanho, b_venda_tamanho, ite_006, desconto, acrescimo) values"
        " (1, 90, 1, 4, 0.333, 45, 15, 4, 2, 1, null, false, null, 0, 0),"
        " (1, 90, 2, 5, 0.333, 40, 13.3, 4, 2, 1, null, false, null, 0, 0),"
        " (1, 90, 3, 1, 0.334, 50, 16.7, 4, 2, 1, 'G', true, null, 0, 0),"
        " (1, 90, 4, 4, 0.5, 45, 22.5, 4, 2, 2, null, false, null, 0, 0),"
        " (1, 90, 5, 5, 0.5, 40, 20, 4, 2, 2, null, false, null, 0, 0),"
        " (1, 90, 6, 2, 2, 8, 15, 4, 3, null, null, false, 'gelado', 1, 2),"
        " (1, 90, 7, 2, 1, 8, 8, 2, 3, null, null, false, null, 0, 0),"
        " (1, 91, 1, 4, 0.5, 45, 22.5, 4, 2, 1, null, false, null, 0, 0),"
        " (1, 91, 2, 5, 0.5, 40, 20, 4, 2, 1, null, false, null, 0, 0);"
        "insert into vendaitemopcional (id_venda, id_empresa, id_vendaitem, id_opcional, qtde) values"
        " (90, 1, 6, 1, 1), (90, 1, 6, 2, 2);");
    Pedido(100, 11);
    tdb.Exec("update vendaitem set item_fracionado = 3 where ven_001 = 100 and ite_001 = 1;"
             // Prices changed since the earlier orders.
             "update materiais set mat_008 = 9 where mat_001 = 2;"
             "update materiais set mat_008 = 47, valor_tam_g = 55 where mat_001 in (1, 4);");
  }
  QString Copiadas() {
    return Um("select ite_001, mat_001, ite_002, ite_003, ite_005, coalesce(item_fracionado, 0), ite_013,"
              " coalesce(nullif(ite_006, ''), '-'), desconto, coalesce(acrescimo, 0), quantidade_impressao"
              " from vendaitem where ven_001 = 100 and ite_001 > 2 order by ite_001");
  }
};

TEST_F(VendaAnterior, TheListShowsTheActiveLinesOfEarlierOrdersNewestFirst) {
  const auto l = LeVendasAnteriores(db, 1, 1, 100);
  QStringList r;
  for (const auto& x : l) r << QStringLiteral("%1/%2/%3/%4").arg(x.id_venda).arg(x.nro_item).arg(x.item_fracionado).arg(x.possui_opcional);
  EXPECT_EQ(r.join(' '), "90/1/1/0 90/2/1/0 90/3/1/0 90/4/2/0 90/5/2/0 90/6/0/1 91/1/1/0 91/2/1/0");
  EXPECT_EQ(l.front().desc_venda, "90 Data: 01/03/2026 Total venda: 80,00");
  EXPECT_EQ(l[2].desc_tamanho, "Grande");
  EXPECT_TRUE(LeVendasAnteriores(db, 1, 2, 0).empty());

  EXPECT_EQ(MontaFiltroItens({{90, 1, 1, false}, {90, 4, 2, false}, {90, 5, 2, false}, {91, 2, 1, false}}, true),
            "( vi.ven_001=90 and vi.item_fracionado in(1,2) ) or ( vi.ven_001=91 and vi.item_fracionado in(1) )");
  EXPECT_EQ(MontaFiltroItens({{90, 6, 0, true}}, false), "( vi.ven_001=90 and vi.ite_001 in(6) )");
}

TEST_F(VendaAnterior, ACopyBringsWholeCompositionsRenumberedAboveTheOrdersAndLinesWithTheirOptionals) {
  // One flavour of the three-flavour pizza, one half of each half-and-half
  // (both numbered 1 in their orders), and the drinks.
  const int n = CopiaItensVendaAnterior(db, 1, 100, {{90, 6, 0, true}},
                                        {{90, 1, 1, false}, {90, 4, 2, false}, {91, 2, 1, false}});
  EXPECT_EQ(n, 8);
  EXPECT_EQ(Copiadas().toStdString(),
            "3 4 0.333 47 15.65 4 2 - 0 0 0.333 | "
            "4 5 0.333 40 13.32 4 2 - 0 0 0.333 | "
            "5 1 0.334 55 18.37 4 2 - 0 0 0.334 | "
            "6 4 0.5 47 23.5 5 2 - 0 0 0.5 | "
            "7 5 0.5 40 20 5 2 - 0 0 0.5 | "
            "8 4 0.5 47 23.5 6 2 - 0 0 0.5 | "
            "9 5 0.5 40 20 6 2 - 0 0 0.5 | "
            "10 2 2 9 18 0 3 gelado 0 0 2");
  EXPECT_EQ(Um("select id_opcional, qtde from vendaitemopcional where id_venda = 100 and id_vendaitem = 10"
               " order by 1"),
            "1 1 | 2 2");
  EXPECT_EQ(Conta("vendaitemopcional where id_venda = 100"), 2);
}

TEST_F(VendaAnterior, AFailingCopyLeavesTheOrderAsItWas) {
  // The optionals of the order refused halfway (after the lines went in):
  // nothing of the copy stays.
  tdb.Exec("create function falha_opcional_teste() returns trigger language plpgsql as"
           " $$ begin raise exception 'falha'; end $$;"
           "create trigger falha_opcional_teste before insert on vendaitemopcional for each row"
           " when (new.id_venda = 100) execute function falha_opcional_teste();");
  EXPECT_THROW(CopiaItensVendaAnterior(db, 1, 100, {{90, 6, 0, true}}, {{90, 1, 1, false}}), std::exception);
  EXPECT_EQ(Conta("vendaitem where ven_001 = 100"), 2);
  EXPECT_EQ(Conta("vendaitemopcional where id_venda = 100"), 0);
}

TEST_F(VendaAnterior, TheDialogRefusesAnEmptyChoiceAndTheEditorCopiesWhatWasTicked) {
  EXPECT_EQ(TfrmControleDeliveryVendaAnterior::Cria(nullptr, 2, 0), nullptr);
  EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Não existem vendas anteriores para este cliente!"});
  msgs.mensagens.clear();

  auto frm = TfrmControleDeliveryDetalheVenda::Cria(nullptr, 100, 0, QStringLiteral("D"), false,
                                                    TConfigDetalheVendaDelivery{});
  ASSERT_NE(frm, nullptr);
  EXPECT_FALSE(frm->btVendasAnteriores->isEnabled());  // not in edit yet
  frm->btEditarClick();
  ASSERT_TRUE(frm->btVendasAnteriores->isEnabled());
  msgs.dialogos.push_back([this](QDialog& d) {
    auto& v = dynamic_cast<TfrmControleDeliveryVendaAnterior&>(d);
    EXPECT_EQ(v.windowTitle(), "Vendas anteriores");
    v.btConfirma->click();
    EXPECT_EQ(msgs.Textos(), std::vector<QString>{"Nenhum item selecionado!"});
    EXPECT_EQ(v.Tag, 0);
    v.Marca(1, true);  // a flavour of the three-flavour pizza
    v.Marca(5, true);  // the drinks
    v.btConfirma->click();
    EXPECT_EQ(v.Tag, 1);
    EXPECT_EQ(v.ItensSelecionadosFracionados.size(), 1u);
    EXPECT_EQ(v.ItensSelecionados.size(), 1u);
  });
  frm->btVendasAnteriores->click();
  EXPECT_EQ(Um("select string_agg(ite_001 || ':' || coalesce(item_fracionado, 0), ' ' order by ite_001)"
               " from vendaitem where ven_001 = 100"),
            "1:3 2:0 3:4 4:4 5:4 6:0");
  EXPECT_EQ(frm->regras.itens.size(), 6u);
}

}  // namespace
