// The NFC-e of sales whose prices do not divide evenly (3 for 10.00, 60 for
// 100.00, weighed lines, a discount and an extra, a free item first): closed,
// authorised by the local authority, and each note's items add up to its total
// as sent, every quantity x unit value giving its line back.
#include <QRegularExpression>
#include <cmath>

#include "VendaNFCe.h"
#include "VendasQueSomam.h"

using namespace vendanfce;

namespace {

// Reads the first match of the tag in the text given, so the caller must cut the XML down to one
// item or to the totals first. An absent tag gives 0, which lets an item without vDesc or vOutro
// add nothing to the sums.
double Campo(const std::string& bloco, const char* tag) {
  const QRegularExpression re(QStringLiteral("<%1>([-0-9.]+)</%1>").arg(QLatin1String(tag)));
  const QRegularExpressionMatch m = re.match(QString::fromStdString(bloco));
  return m.hasMatch() ? m.captured(1).toDouble() : 0;
}

// Whole cents make the sums compare exactly. Rounding matters: 0.29 * 100 is just under 29 in
// binary, and truncation would give 28.
std::int64_t Cents(double v) { return std::llround(v * 100); }

class SomasNFCe : public VendaNFCe {
 protected:
  // Stores the sale open (sit_001 0), its lines numbered from 1 in ite_001. The line total is
  // written as charged, not worked out from the price: 3 x 3.3333 would give 9.9999 for a line of
  // 10.00.
  void CriaVenda(int venda, const vendas_que_somam::Venda& v) {
    QString itens;
    int n = 0;
    for (const auto& l : v.linhas) {
      ++n;
      itens += QStringLiteral("%1(1, %2, %3, 2, %4, %5, %6, 4)")
                   .arg(n > 1 ? "," : "")
                   .arg(venda)
                   .arg(n)
                   .arg(l.quantidade, 0, 'f', 4)
                   .arg(l.preco, 0, 'f', 4)
                   .arg(l.total, 0, 'f', 2);
    }
    tdb.Exec(QStringLiteral("insert into venda (ven_001, emp_001, ven_024, ven_029, sit_001, ven_009) values"
                            " (%1, 1, 'B', %1, 0, %2);"
                            "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005,"
                            " sit_001) values %3;")
                 .arg(venda)
                 .arg(v.Itens(), 0, 'f', 2)
                 .arg(itens)
                 .toStdString());
  }
  // Stores the sale and closes it with a single cash payment of the full total. Type and number
  // must repeat the 'B' and ven_029 that CriaVenda wrote.
  TResultadoEncerramento Fecha(int venda, const vendas_que_somam::Venda& v) {
    CriaVenda(venda, v);
    TDadosEncerramento d;
    d.id_venda = venda;
    d.tipo_venda = QStringLiteral("B");
    d.nro_venda = venda;
    d.id_caixa = 1;
    d.valor_total_venda = v.Total();
    d.acrescimos = v.acrescimo;
    d.desconto = v.desconto;
    d.modo_pdv = false;
    TLinhaPagamento dinheiro;
    dinheiro.id_formapgto = kDinheiroNFCe;
    dinheiro.valor = v.Total();
    dinheiro.dinheiro = true;
    d.linhas = {dinheiro};
    d.documento = TDocumentoFiscal::NFCe;
    // Has to come after CriaVenda, since it signs the items as stored.
    d.itens_vistos = AssinaturaItensVenda(db, 1, {venda});
    return TEncerramentoVenda(db, 1, 7).Encerra(d);
  }
};

TEST_F(SomasNFCe, EverySaleIsAuthorisedWithItsItemsAddingUpToTheNotesTotal) {
  const auto& vendas = vendas_que_somam::Vendas();
  roteiro = [&vendas](const std::string&) {
    teste::AutoridadeNFe::Roteiro r;
    // One answer per sale, because the same authority serves the whole loop.
    for (std::size_t i = 0; i < vendas.size(); ++i)
      r.autorizacao.push_back(AutorizadaQualquer("13524000000010" + std::to_string(i)));
    return r;
  };
  int venda = 20;
  std::size_t enviada = 0;
  for (const auto& v : vendas) {
    SCOPED_TRACE(v.nome);
    const TResultadoEncerramento r = Fecha(venda, v);
    ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
    EXPECT_TRUE(r.documento_emitido) << r.fiscal.mensagem.toStdString();
    // 44 is the length of the full access key; a note left pending holds only its short numeric
    // code here.
    EXPECT_EQ(Um(QStringLiteral("select tipofiscal || ' ' || length(ven_038) from venda where ven_001 = %1")
                     .arg(venda)),
              QStringLiteral("NFCE 44"));
    ++venda;

    const auto reqs = aut->Requisicoes(teste::kAutorizacao);
    // Requests pile up across the sales, so each closing must add exactly one.
    ASSERT_EQ(reqs.size(), ++enviada);
    EXPECT_EQ(aut->Verificar(reqs.back(), teste::kAutorizacao), "");
    const std::string& xml = reqs.back().corpo;
    std::int64_t vProd = 0, vDesc = 0, vOutro = 0;
    std::size_t itens = 0;
    for (std::size_t p = xml.find("<det nItem="); p != std::string::npos; p = xml.find("<det nItem=", p + 1)) {
      // Stops at the item's own end tag, so that a field it lacks is not read from the next item.
      const std::string det = xml.substr(p, xml.find("</det>", p) - p);
      const double q = Campo(det, "qCom"), u = Campo(det, "vUnCom"), valor = Campo(det, "vProd");
      EXPECT_EQ(Cents(valor), Cents(v.linhas.at(itens).total)) << "item " << itens + 1 << " goes as charged";
      // Half a cent of tolerance: 3 x 3.3333333333 passes for 10.00, while 3 x 3.33 = 9.99 is a
      // whole cent off.
      EXPECT_LT(std::fabs(q * u - valor), 0.005) << det;
      // This also keeps a free item from taking any share of the discount.
      EXPECT_LE(Campo(det, "vDesc"), valor) << det;
      vProd += Cents(valor), vDesc += Cents(Campo(det, "vDesc")), vOutro += Cents(Campo(det, "vOutro"));
      ++itens;
    }
    EXPECT_EQ(itens, v.linhas.size());
    const std::size_t t = xml.find("<ICMSTot>");
    ASSERT_NE(t, std::string::npos);
    // The items use the same tag names, hence the cut to the totals block.
    const std::string tot = xml.substr(t, xml.find("</ICMSTot>", t) - t);
    EXPECT_EQ(Cents(Campo(tot, "vProd")), vProd);
    EXPECT_EQ(Cents(Campo(tot, "vDesc")), vDesc);
    EXPECT_EQ(Cents(Campo(tot, "vOutro")), vOutro);
    // In cents, items of 1000 less 100 off plus 50 extra must give 950.
    EXPECT_EQ(Cents(Campo(tot, "vNF")), vProd - vDesc + vOutro);
    EXPECT_EQ(Cents(Campo(tot, "vNF")), Cents(v.Total()));
  }
}

}  // namespace
