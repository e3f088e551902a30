// The item tax routines against values worked out apart from them (Python's
// decimal, quantized to 0.0001 and then to 0.01 with ROUND_HALF_EVEN), and the
// recomputation of both editors on an item held in a map.
#include <gtest/gtest.h>

#include <QMap>

#include "VURuDinheiro.h"
#include "uCalculoImpostosItem.h"

namespace {

Currency C(double v) { return CurrencyDigitado(v); }

TEST(ImpostosItem, IcmsByCodeWithReductionMinimumAndHalfEven) {
  const struct {
    const char* cst;
    double aliq, liquido, reducao, valor;
  } casos[] = {
      {"20", 18, 100.00, 90, 1.80},     // base 10.00
      {"00", 18, 0.03, 0, 0.01},        // 0.0054 raised to the minimum
      {"00", 18, 0.0277, 0, 0.01},      // 0.004986 likewise
      {"101", 18, 100.00, 50, 18.00},   // the Simples code ignores a reduction
      {"40", 18, 100, 0, 0},
      {"60", 18, 100, 0, 0},
      {"10", 18, 100, 0, 0},
      {"102", 18, 100, 0, 0},
      {"90", 12, 33.33, 33.33, 2.67},   // base 22.2211, 2.666532
      {"00", 17.5, 10.10, 0, 1.77},     // 1.7675
      {"00", 0, 100, 0, 0},
  };
  for (const auto& c : casos) {
    Currency valor = C(99);
    CalcularICMS(QString::fromLatin1(c.cst), C(c.aliq), C(c.liquido), C(c.reducao), valor);
    EXPECT_EQ(valor, C(c.valor)) << c.cst << " " << c.aliq << " " << c.liquido;
  }
  Currency valor, base;
  CalcularICMS(QStringLiteral("20"), C(18), C(100), C(90), valor, &base);
  EXPECT_EQ(base, C(10.00));
  base = C(7);
  CalcularICMS(QStringLiteral("00"), C(18), C(100), C(90), valor, &base);
  EXPECT_EQ(base, C(7)) << "no reduced base for a code that is not reduced";
}

TEST(ImpostosItem, PisAndCofinsOnTheWholeNetValueHalfToEvenWithoutMinimum) {
  const struct {
    double aliq, liquido, valor;
  } casos[] = {{2.5, 5.00, 0.12}, {1.65, 33.33, 0.55}, {7.6, 33.33, 2.53}, {0.65, 100.77, 0.66},
               {0.65, 0.30, 0.00}, {2.5, 5.02, 0.13}};
  for (const auto& c : casos) {
    Currency base, pis, cofins;
    CalcularPIS(QStringLiteral("01"), C(c.aliq), C(c.liquido), base, pis);
    EXPECT_EQ(base, C(c.liquido));
    EXPECT_EQ(pis, C(c.valor)) << c.aliq << " " << c.liquido;
    CalcularCOFINS(QStringLiteral("99"), C(c.aliq), C(c.liquido), base, cofins);
    EXPECT_EQ(cofins, pis);
  }
}

TEST(ImpostosItem, CodeTextByRegime) {
  EXPECT_EQ(CodigoTributacaoItem(3, 20, 101), "20");
  EXPECT_EQ(CodigoTributacaoItem(3, 0, 101), "00");
  EXPECT_EQ(CodigoTributacaoItem(3, QVariant(), 101), "00");
  EXPECT_EQ(CodigoTributacaoItem(1, 20, 101), "101");
  EXPECT_EQ(CodigoTributacaoItem(0, 20, QVariant()), "000");
}

// An item row: the recomputation reads and writes it, and every stored write
// runs the step again, as a data set's field change does.
class ItemMapa : public TCamposItemNota {
 public:
  explicit ItemMapa(TCalculoItemNota& c) : calculo(c) {}
  QVariant Valor(const QString& campo) override { return campos.value(campo); }
  void DefineValor(const QString& campo, const QVariant& valor) override {
    EXPECT_TRUE(editando) << "written while only read: " << campo.toStdString();
    campos[campo] = valor;
    calculo.qrCadastroCalcFields(*this);
  }
  void MostraCalculado(const QString& campo, double valor) override { mostrados[campo] = valor; }
  bool Editando() override { return editando; }
  double N(const char* campo) { return campos.value(QString::fromLatin1(campo)).toDouble(); }

  TCalculoItemNota& calculo;
  QMap<QString, QVariant> campos;
  QMap<QString, double> mostrados;
  bool editando = true;
};

struct Item {
  double quantidade = 1, unitario = 0, desconto = 0, despesas = 0;
  QVariant cst = 0, csosn;
  double aliq = 0, reducao = 0, pis = 0, cofins = 0;
  QString cfop{};
  bool efetuar = true;
};

void Preenche(ItemMapa& m, const Item& i) {
  m.campos = {{"quantidade", i.quantidade}, {"valor_unitario", i.unitario}, {"valor_desconto", i.desconto},
              {"valor_despesas", i.despesas}, {"cst", i.cst}, {"csosn", i.csosn}, {"icms_aliq", i.aliq},
              {"icms_aliq_reducao", i.reducao}, {"pis_aliq", i.pis}, {"cofins_aliq", i.cofins},
              {"cfop", i.cfop}, {"efetuar_calculos", i.efetuar}, {"valor_base_icms", 55.0},
              {"valor_icms", 7.0}, {"valor_pis", 8.0}, {"valor_cofins", 9.0}};
}

TEST(ImpostosItem, RecomputationOfThePurchaseItem) {
  TCalculoItemNota calculo(TipoNotaItem::Entrada, 3);
  ItemMapa m(calculo);
  const struct {
    Item item;
    double total, icms, pis, cofins, perc;
  } casos[] = {
      // CST 20 with 90 % off the base: 1.80, the typed base stays.
      {{1, 100, 0, 0, 20, {}, 18, 90}, 100, 1.80, 0, 0, 0},
      // 3 × 0.335 = 1.005 is 1.01 (half away from zero, the documents' rule) before the discount.
      {{3, 0.335, 0, 0, 0, {}, 18, 0, 1.65, 7.6}, 1.01, 0.18, 0.02, 0.08, 0},
      {{2, 10, 2, 0, 0, {}, 18, 0, 0, 2.5}, 18, 3.24, 0, 0.45, 10},
      {{1, 20, 0, 5, 0, {}, 12}, 25, 3.00, 0, 0, 0},
      // CST 40 and 60: no ICMS, PIS and COFINS still at their rates.
      {{1, 100, 0, 0, 40, {}, 18, 0, 1.65, 7.6}, 100, 0, 1.65, 7.60, 0},
      {{1, 100, 0, 0, 60, {}, 18, 0, 1.65, 7.6}, 100, 0, 1.65, 7.60, 0},
      // A null CST under the normal regime is "00".
      {{1, 100, 0, 0, QVariant(), {}, 18}, 100, 18, 0, 0, 0},
      // Quantity 0 and no expenses: the percentage reads 100 while editing.
      {{0, 10, 0, 0, 0, {}, 18}, 0, 0, 0, 0, 100},
  };
  for (const auto& c : casos) {
    Preenche(m, c.item);
    m.calculo.qrCadastroCalcFields(m);
    const std::string rotulo = std::to_string(c.item.quantidade) + " x " + std::to_string(c.item.unitario);
    EXPECT_DOUBLE_EQ(m.N("valor_total"), c.total) << rotulo;
    EXPECT_DOUBLE_EQ(m.N("valor_icms"), c.icms) << rotulo;
    EXPECT_DOUBLE_EQ(m.N("valor_pis"), c.pis) << rotulo;
    EXPECT_DOUBLE_EQ(m.N("valor_cofins"), c.cofins) << rotulo;
    EXPECT_DOUBLE_EQ(m.mostrados.value("valor_desconto_perc"), c.perc) << rotulo;
    EXPECT_DOUBLE_EQ(m.mostrados.value("valor_subtotal"), c.item.quantidade * c.item.unitario);
    EXPECT_DOUBLE_EQ(m.N("valor_base_icms"), 55.0) << "the purchase item keeps its typed base";
    EXPECT_DOUBLE_EQ(m.N("icms_aliq_reducao"), c.item.reducao);
    EXPECT_FALSE(calculo.flag_calculando);
  }
}

TEST(ImpostosItem, RecomputationOfTheOutgoingItem) {
  TCalculoItemNota calculo(TipoNotaItem::Saida, 3);
  ItemMapa m(calculo);
  const struct {
    Item item;
    double total, reducao, base, icms, basePisCofins, pis;
  } casos[] = {
      // CST 20: the reduction is forced to 90 and the reduced base shown.
      {{1, 100, 0, 0, 20, {}, 18, 0, 1.65}, 100, 90, 10.00, 1.80, 100, 1.65},
      // Any other code forces it to 0.
      {{1, 100, 0, 0, 0, {}, 18, 40}, 100, 0, 100, 18, 100, 0},
      // The net value to the cent, as the note sends it: 1.005 is 1.01, and so are its bases.
      {{3, 0.335, 0, 0, 0, {}, 18}, 1.01, 0, 1.01, 0.18, 1.01, 0},
      // A weighed line: 0.347 × 39.90 = 13.8453 is 13.85.
      {{0.347, 39.90, 0, 0, 0, {}, 18}, 13.85, 0, 13.85, 2.49, 13.85, 0},
      // No ICMS: base and value 0.
      {{1, 100, 0, 0, 40, {}, 18, 0, 1.65}, 100, 0, 0, 0, 100, 1.65},
      // CFOP 1917 and 2917: no ICMS even with CST 00 and a rate.
      {{1, 100, 0, 0, 0, {}, 18, 0, 1.65, 0, QStringLiteral("1917")}, 100, 0, 0, 0, 100, 1.65},
      {{1, 100, 0, 0, 0, {}, 18, 0, 0, 0, QStringLiteral("2917")}, 100, 0, 0, 0, 100, 0},
      // Automatic calculation off: the typed taxes stay, the reduction is still forced.
      {{1, 100, 0, 0, 20, {}, 18, 0, 1.65, 0, {}, false}, 100, 90, 55, 7, 0, 8},
      {{1, 100, 0, 0, 0, {}, 18, 90, 1.65, 0, {}, false}, 100, 0, 55, 7, 0, 8},
  };
  for (const auto& c : casos) {
    Preenche(m, c.item);
    m.campos.remove(QStringLiteral("valor_base_pis_cofins"));
    m.calculo.qrCadastroCalcFields(m);
    const std::string rotulo = c.item.cst.toString().toStdString() + " " + c.item.cfop.toStdString();
    EXPECT_DOUBLE_EQ(m.N("valor_total"), c.total) << rotulo;
    EXPECT_DOUBLE_EQ(m.N("icms_aliq_reducao"), c.reducao) << rotulo;
    EXPECT_DOUBLE_EQ(m.N("valor_base_icms"), c.base) << rotulo;
    EXPECT_DOUBLE_EQ(m.N("valor_icms"), c.icms) << rotulo;
    EXPECT_DOUBLE_EQ(m.N("valor_base_pis_cofins"), c.basePisCofins) << rotulo;
    EXPECT_DOUBLE_EQ(m.N("valor_pis"), c.pis) << rotulo;
  }
}

TEST(ImpostosItem, AnItemOnlyReadShowsItsSubtotalAndWritesNothing) {
  TCalculoItemNota calculo(TipoNotaItem::Entrada, 3);
  ItemMapa m(calculo);
  Preenche(m, {2, 10, 0, 0, 0, {}, 18});
  m.editando = false;
  calculo.qrCadastroCalcFields(m);
  EXPECT_DOUBLE_EQ(m.mostrados.value("valor_subtotal"), 20);
  EXPECT_FALSE(m.mostrados.contains("valor_desconto_perc"));
  EXPECT_DOUBLE_EQ(m.N("valor_icms"), 7.0);
  EXPECT_FALSE(m.campos.contains("valor_total"));
  EXPECT_FALSE(calculo.flag_calculando);
}

}  // namespace
