// The amounts of the NFC-e of a sale, worked out in fixed point: discount and
// surcharge netted and spread over the items with the remainder on the first,
// the ICMS base and value, the cent rounding (half away from zero), and the sales that
// cannot become a note.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "uGerarNFCe.h"

namespace {

Currency MV(double v) { return Currency::FromRaw(std::llround(v * Currency::kScale)); }
double DV(Currency c) { return double(c.raw) / Currency::kScale; }

GerarNFCe::TItemVenda ItemV(double total, int cst = 0, double icms = 0, double reducao = 0, double quant = 1) {
  GerarNFCe::TItemVenda i;
  i.codigo = QStringLiteral("1");
  i.descricao = QStringLiteral("PRATO");
  i.Quant = quant;
  i.Unitario = quant == 0 ? QVariant() : QVariant(std::round(total / quant * 1000) / 1000);
  i.Total = total;
  i.ICMS_Origem = QStringLiteral("0");
  i.ICMS_CST = cst;
  i.ICMS_CSOSN = 102;
  i.ICMS_Perc = icms;
  i.RedBc = reducao;
  i.PIS_CST = 1;
  i.PIS_Perc = 1.65;
  i.COFINS_CST = 1;
  i.COFINS_Perc = 7.6;
  return i;
}

TEST(ValoresNFCe, DiscountAndSurchargeNettedSharedAndTheRemainderOnTheFirstItem) {
  struct Caso {
    const char* nome;
    std::vector<double> itens;
    double desc, acresc;
    double descNota, acrescNota;           // after netting
    std::vector<double> descItens, outrosItens;
  };
  const Caso casos[] = {
      {"10.00 off, 3.00 on: 7.00 off", {100}, 10, 3, 7, 0, {7}, {0}},
      {"3.00 off, 3.00 on: neither", {100}, 3, 3, 0, 0, {0}, {0}},
      {"3.00 off, 10.00 on: 7.00 on", {100}, 3, 10, 0, 7, {0}, {7}},
      {"10.00 and 20.00, 1.00 off: 0.33 and 0.67", {10, 20}, 1, 0, 1, 0, {0.33, 0.67}, {0, 0}},
      {"three of 10.00, 1.00 off: 0.01 more on the first", {10, 10, 10}, 1, 0, 1, 0, {0.34, 0.33, 0.33}, {0, 0, 0}},
      {"three of 10.00, 2.00 on: 0.01 less on the first", {10, 10, 10}, 0, 2, 0, 2, {0, 0, 0}, {0.66, 0.67, 0.67}},
      {"a free item first: the cent on the first of the largest", {0, 10, 10, 10}, 0.10, 0, 0.10, 0,
       {0, 0.04, 0.03, 0.03}, {0, 0, 0, 0}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::vector<GerarNFCe::TItemVenda> itens;
    for (double v : c.itens) itens.push_back(ItemV(v));
    const GerarNFCe::TValores v = GerarNFCe::CalcularValores(itens, 3, MV(c.desc), MV(c.acresc));
    EXPECT_EQ(DV(v.desc), c.descNota);
    EXPECT_EQ(DV(v.acresc), c.acrescNota);
    ASSERT_EQ(v.produtos.size(), c.itens.size());
    for (std::size_t i = 0; i < c.itens.size(); ++i) {
      EXPECT_EQ(DV(v.produtos[i].descto), c.descItens[i]) << i;
      EXPECT_EQ(DV(v.produtos[i].outros), c.outrosItens[i]) << i;
      EXPECT_EQ(DV(v.produtos[i].total_item), c.itens[i]) << i;
    }
  }
}

// The item carries what its line was charged, never quantity x a rounded unit
// (3 x 3.33 = 9.99 for a line of 10.00), and a unit of ten decimals.
TEST(ValoresNFCe, EachItemGoesAtItsLinesValueWithAUnitThatGivesItBack) {
  const struct {
    double quant, total, unitario;
  } casos[] = {{3, 10.00, 3.3333333333}, {60, 100.00, 1.6666666667}, {0.347, 13.85, 39.9135446686}};
  for (const auto& c : casos) {
    const GerarNFCe::TValores v = GerarNFCe::CalcularValores({ItemV(c.total, 0, 0, 0, c.quant)}, 3, {}, {});
    EXPECT_EQ(DV(v.produtos[0].total_item), c.total) << c.quant;
    EXPECT_DOUBLE_EQ(v.produtos[0].unitario, c.unitario) << c.quant;
    EXPECT_EQ(DV(v.totalVenda), c.total) << c.quant;
  }
}

TEST(ValoresNFCe, ICMSBaseAndValue) {
  struct Caso {
    const char* nome;
    const char* codigo;
    double base, reducao, aliquota, vBC, vICMS;
  };
  for (const Caso& c : {Caso{"CST 20 reduced 33.33 % at 18 %", "20", 100, 33.33, 18, 66.67, 12.00},
                        {"CST 00 at 18 %", "00", 100, 0, 18, 100, 18},
                        {"CST 90 reduced", "90", 50, 10, 12, 45, 5.40},
                        {"CSOSN 101", "101", 10, 0, 2.5, 10, 0.25},
                        {"0.004 becomes 0.01", "00", 0.02, 0, 18, 0.02, 0.01},
                        {"CST 40 carries none", "40", 100, 0, 18, 0, 0},
                        {"CSOSN 102 carries none", "102", 100, 0, 18, 0, 0}}) {
    SCOPED_TRACE(c.nome);
    Currency vBC, vICMS;
    GerarNFCe::CalcularICMS(QString::fromLatin1(c.codigo), MV(c.base), MV(c.reducao), MV(c.aliquota), vBC, vICMS);
    EXPECT_EQ(DV(vBC), c.vBC);
    EXPECT_EQ(DV(vICMS), c.vICMS);
  }
  // Through the sale: the normal regime's CST 20 on an item of 100.00.
  const GerarNFCe::TValores v = GerarNFCe::CalcularValores({ItemV(100, 20, 18, 33.33)}, 3, {}, {});
  EXPECT_EQ(v.produtos[0].ICMS_CSTCSOSN, QStringLiteral("20"));
  EXPECT_EQ(DV(v.produtos[0].ICMS_vBC), 66.67);
  EXPECT_EQ(DV(v.produtos[0].ICMS_Valor), 12.00);
  EXPECT_EQ(DV(v.produtos[0].PIS_Valor), 1.65);
  EXPECT_EQ(DV(v.produtos[0].COFINS_Valor), 7.60);
}

// Every share and tax goes to the cent once by the program's rule, half away
// from zero on the digits worked out: a half cent is never sent to the even
// neighbour, nor lost to the binary noise under it.
TEST(ValoresNFCe, SharesAndTaxesGoToTheCentHalfAwayFromZero) {
  const struct {
    const char* nome;
    double total, pis, cofins, federal;
    double desc;
    double vPIS, vCOFINS, vFed, descItem;
  } casos[] = {
      {"1.65 % of 10.00 is 0.165", 10, 1.65, 7.6, 13.45, 0, 0.17, 0.76, 1.35, 0},
      {"0.65 % of 25.00 is 0.1625, 0.5 % is 0.125", 25, 0.65, 3, 0.5, 0, 0.16, 0.75, 0.13, 0},
      {"0.10 off 2.50 and 7.50: 0.025 on the first", 2.5, 0, 0, 0, 0.10, 0, 0, 0, 0.03},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    GerarNFCe::TItemVenda a = ItemV(c.total), b = ItemV(c.total * 3);
    a.PIS_Perc = c.pis;
    a.COFINS_Perc = c.cofins;
    a.ALIQFEDERAL = c.federal;
    const GerarNFCe::TValores v = GerarNFCe::CalcularValores({a, b}, 3, MV(c.desc), {});
    EXPECT_EQ(DV(v.produtos[0].PIS_Valor), c.vPIS);
    EXPECT_EQ(DV(v.produtos[0].COFINS_Valor), c.vCOFINS);
    EXPECT_EQ(DV(v.fed), c.vFed);
    EXPECT_EQ(DV(v.produtos[0].descto), c.descItem);
  }
}

TEST(ValoresNFCe, TheCodeOfTheRegime) {
  // The Simples Nacional sends the CSOSN; every other regime, 2 included, the CST.
  for (const auto& [regime, codigo] : std::vector<std::pair<int, const char*>>{{1, "102"}, {2, "00"}, {3, "00"}}) {
    const GerarNFCe::TValores v = GerarNFCe::CalcularValores({ItemV(10, 0, 18)}, regime, {}, {});
    EXPECT_EQ(v.produtos[0].ICMS_CSTCSOSN, QString::fromLatin1(codigo)) << regime;
  }
}

TEST(ValoresNFCe, ApproximateTaxesPerItemAndSummed) {
  GerarNFCe::TItemVenda a = ItemV(33.33), b = ItemV(10);
  a.ALIQFEDERAL = b.ALIQFEDERAL = 13.45;
  a.ALIQESTADUAL = b.ALIQESTADUAL = 18;
  a.ALIQMUNICIPAL = 2;
  const GerarNFCe::TValores v = GerarNFCe::CalcularValores({a, b}, 3, {}, {});
  // 33.33: 4.48 + 6.00 + 0.67; 10.00: 1.35 (13.45 % of it is 1.345) + 1.80.
  EXPECT_EQ(DV(v.produtos[0].vTrib12741), 11.15);
  EXPECT_EQ(DV(v.produtos[1].vTrib12741), 3.15);
  EXPECT_EQ(DV(v.fed), 5.83);
  EXPECT_EQ(DV(v.est), 7.80);
  EXPECT_EQ(DV(v.mun), 0.67);
  EXPECT_EQ(DV(v.vTrib), 14.30);
}

TEST(ValoresNFCe, SalesThatCannotBecomeANoteAreRefused) {
  struct Caso {
    const char* nome;
    std::vector<GerarNFCe::TItemVenda> itens;
    double total;
    const char* mensagem;
  };
  const Caso casos[] = {
      {"no items", {}, 10, "A venda não tem itens para a NFC-e."},
      {"total 0", {ItemV(0)}, 0, "O total da venda é zero: a NFC-e não pode ser emitida."},
      {"quantity 0", {ItemV(10), ItemV(5, 0, 0, 0, 0)}, 10,
       "O item 0 (PRATO) tem quantidade zero: a NFC-e não pode ser emitida."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    try {
      GerarNFCe::CalcularValores(c.itens, 3, {}, {});
      ADD_FAILURE() << "computed";
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), c.mensagem);
    }
  }
}

}  // namespace
