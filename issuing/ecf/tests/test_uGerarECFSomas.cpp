// Sales whose prices rebuilt at the printer's decimals miss their lines (3 for
// 10.00, 60 for 100.00, weighed lines, a discount and an extra, a free item)
// are issued on the emulated printer with the coupon totalling the sale; a
// line that no price rounding explains is refused before a coupon opens.
#include "GerarECFTeste.h"
#include "VendasQueSomam.h"

namespace {

using ecfteste::GerarECFTeste;

TEST_F(GerarECFTeste, CadaVendaSaiComOCupomNoTotalDaVenda) {
  double subtotal = -1, pago = -1;
  ObservaFechamento(subtotal, pago);
  int venda = 300;
  for (const auto& v : vendas_que_somam::Vendas()) {
    SCOPED_TRACE(v.nome);
    std::vector<std::tuple<int, double, double>> linhas;
    for (const auto& l : v.linhas) linhas.emplace_back(1, l.quantidade, l.total);
    const int antes = COO();
    subtotal = pago = -1;
    const TResultadoEncerramento r = Fecha(venda, linhas, v.desconto, v.acrescimo);
    ASSERT_TRUE(r.fiscal.emitido) << r.fiscal.mensagem.toStdString() << r.recusa.toStdString();
    EXPECT_EQ(COO(), antes + 1) << "one coupon, never a retry";
    EXPECT_NEAR(subtotal, v.Total(), 0.001);
    EXPECT_NEAR(pago, v.Total(), 0.001);
    EXPECT_EQ(Um(QStringLiteral("select tipofiscal || ' ' || numero_cupom from venda where ven_001 = %1").arg(venda)),
              QStringLiteral("ECF %1").arg(antes + 1));
    ++venda;
  }
}

TEST_F(GerarECFTeste, UmaLinhaQueOArredondamentoNaoExplicaERecusadaAntesDeAbrirOCupom) {
  // 1.0005 of a 1000.00 line: the printer sells 1.000 (or 1.001) at 999.50,
  // half a real away from the line, far beyond what rounding the price explains.
  const int antes = COO();
  const TResultadoEncerramento r = Fecha(320, {{1, 1.0005, 1000.00}});
  EXPECT_FALSE(r.fiscal.emitido);
  EXPECT_NE(r.fiscal.mensagem.indexOf(QStringLiteral("O cupom não foi emitido")), -1) << r.fiscal.mensagem.toStdString();
  EXPECT_NE(r.fiscal.mensagem.indexOf(QStringLiteral("R$ 1000,00")), -1) << r.fiscal.mensagem.toStdString();
  EXPECT_EQ(COO(), antes) << "no coupon opened, none cancelled";
  EXPECT_EQ(Um("select coalesce(numero_cupom, 0) || '|' || sit_001 from venda where ven_001 = 320"),
            QStringLiteral("0|0"));
}

}  // namespace
