// The monthly income against expenses on a real database: the day sums and the
// running balance against sums computed here from the fixture's own rows, a
// credit sale counted once, the signs of the totals, and the report read back
// from its PDF.
#include <QStandardPaths>

#include <map>

#include "BaseFinanceiro.h"
#include "PdfTeste.h"
#include "RelatorioSaida.h"
#include "uDinheiro.h"
#include "uRegrasAnalisefinanceira.h"

namespace {

class Analise : public BaseFinanceiro {
 protected:
  struct Fonte {
    const char* quando;  // the moment that places it on a day
    double valor;
    int situacao;
    int empresa = 1;
  };
  void SetUp() override {
    BaseFinanceiro::SetUp();
    tdb.Exec(
        "insert into formapgto (for_001, emp_001, for_002, sfi_codigo, b_fiado, sit_001) values"
        " (1, 1, 'DINHEIRO', 1, false, 4), (2, 1, 'FIADO', 5, true, 4), (1, 2, 'DINHEIRO', 1, false, 4);");
  }
  // A closing of `valor` paid in cash, or with `fiado` of it on credit.
  void Fechamento(const Fonte& f, double fiado = 0) {
    const std::string enc = std::to_string(++enc_);
    const std::string emp = std::to_string(f.empresa);
    tdb.Exec("insert into encerravenda (enc_001, emp_001, ven_001, enc_002, enc_003, sit_001) values (" + enc + ", " +
             emp + ", " + enc + ", '" + f.quando + "', " + std::to_string(f.valor) + ", " +
             std::to_string(f.situacao) + ");"
             "insert into encerravendaitem (emp_001, enc_001, ite_001, ite_003, id_formapgto) values (" + emp + ", " +
             enc + ", 1, " + std::to_string(f.valor - fiado) + ", 1);");
    if (fiado > 0)
      tdb.Exec("insert into encerravendaitem (emp_001, enc_001, ite_001, ite_003, id_formapgto) values (" + emp +
               ", " + enc + ", 2, " + std::to_string(fiado) + ", 2);");
  }
  void Receber(const Fonte& f) {
    tdb.Exec("insert into creceber (id_empresa, id_cliente, data, valor, data_vencimento, id_situacao) values (" +
             std::to_string(f.empresa) + ", " + (f.empresa == 1 ? "7" : "8") + ", '" + f.quando + "', " +
             std::to_string(f.valor) + ", '2026-12-31', " + std::to_string(f.situacao) + ")");
  }
  void Pagar(const Fonte& f) {
    tdb.Exec("insert into cpagar (id_empresa, id_fornecedor, id_conta, data, valor, data_vencimento, id_situacao)"
             " values (1, 3, 1, '" + std::string(f.quando) + "', " + std::to_string(f.valor) + ", '2026-12-31', " +
             std::to_string(f.situacao) + ")");
  }
  int enc_ = 0;
};

TEST_F(Analise, DaySumsAndRunningBalanceAgainstTheRows) {
  const Fonte fechamentos[] = {
      {"2026-03-02 12:00", 150, 1},    {"2026-03-02 23:59:59", 20.1, 1}, {"2026-03-05 09:00", 80, 1},
      {"2026-03-05 10:00", 999, 2},    // cancelled
      {"2026-02-28 23:59:59", 500, 1}, {"2026-04-01 00:00", 500, 1},  // other months
      {"2026-03-05 10:00", 777, 1, 2}, // other company
  };
  const Fonte recebidas[] = {
      {"2026-03-02 08:00", 150, 7}, {"2026-03-09 08:00", 40, 7},
      {"2026-03-09 08:00", 60, 4},  // still open
      {"2026-03-09 08:00", 70, 2},  // cancelled
  };
  const Fonte pagas[] = {
      {"2026-03-05 15:00", 300.55, 7}, {"2026-03-31 23:00", 1234.5, 7},
      {"2026-03-31 23:00", 50, 4},  // open
      {"2026-03-01 00:00", 10, 2},  // cancelled
  };
  // What the analysis must give: the valid, paid rows of company 1 in March,
  // summed here by the day of their moment.
  std::map<QDate, std::pair<long long, long long>> esperado;
  const auto conta = [&](const Fonte& f, bool receita, int valida) {
    const QDateTime m = QDateTime::fromString(QString::fromLatin1(f.quando).left(16), "yyyy-MM-dd HH:mm");
    if (f.empresa != 1 || f.situacao != valida || m.date().month() != 3) return;
    (receita ? esperado[m.date()].first : esperado[m.date()].second) += EmCentavosPar(f.valor);
  };
  for (const Fonte& f : fechamentos) {
    Fechamento(f);
    conta(f, true, 1);
  }
  for (const Fonte& f : recebidas) {
    Receber(f);
    conta(f, true, 7);
  }
  for (const Fonte& f : pagas) {
    Pagar(f);
    conta(f, false, 7);
  }

  TRegrasAnalisefinanceira a(db, 1);
  ASSERT_EQ(a.Pesquisa(3, "2026"), "");
  ASSERT_EQ(a.dias.size(), esperado.size());
  long long acumulado = 0, r = 0, d = 0;
  size_t i = 0;
  for (const auto& [dia, soma] : esperado) {
    SCOPED_TRACE(dia.toString(Qt::ISODate).toStdString());
    const TDiaAnalise& x = a.dias[i++];
    acumulado += soma.first - soma.second;
    r += soma.first;
    d += soma.second;
    EXPECT_EQ(x.data_emissao, dia);
    EXPECT_EQ(EmCentavosPar(x.receita), soma.first);
    EXPECT_EQ(EmCentavosPar(x.despesa), soma.second);
    EXPECT_EQ(EmCentavosPar(x.saldo_total), soma.first - soma.second);
    EXPECT_EQ(EmCentavosPar(x.saldo_acumulado), acumulado);
  }
  EXPECT_EQ(EmCentavosPar(a.receitas), r);
  EXPECT_EQ(EmCentavosPar(a.despesas), d);
  // The day with closings of 150,00 and a receivable of 150,00 launched that day.
  EXPECT_DOUBLE_EQ(a.dias.front().receita, 320.1);
  EXPECT_EQ(a.TextoReceitas(), "+440,10");
  EXPECT_EQ(a.TextoDespesas(), "-1.535,05");
  EXPECT_EQ(a.TextoSaldo(), "-1.094,95");
}

// A credit sale closed in the month and its receivable paid: the money counts
// once, when the receivable is paid; the cash part of a mixed closing counts
// from the closing.
TEST_F(Analise, CreditSaleCountedOnce) {
  Fechamento({"2026-03-10 12:00", 80, 1}, 80);    // all on credit
  Fechamento({"2026-03-10 13:00", 100, 1}, 40);   // 60 cash, 40 credit
  Receber({"2026-03-10 12:00", 80, 7});           // its receivable, paid since
  Receber({"2026-03-10 13:00", 40, 4});           // not paid yet
  // Launched in March and paid in April: March income.
  Receber({"2026-03-31 18:00", 25, 7});
  TRegrasAnalisefinanceira a(db, 1);
  ASSERT_EQ(a.Pesquisa(3, "2026"), "");
  ASSERT_EQ(a.dias.size(), 2u);
  EXPECT_DOUBLE_EQ(a.dias[0].receita, 140);
  EXPECT_DOUBLE_EQ(a.dias[1].receita, 25);
  EXPECT_DOUBLE_EQ(a.receitas, 165);
  ASSERT_EQ(a.Pesquisa(4, "2026"), "");
  EXPECT_TRUE(a.dias.empty());
}

TEST_F(Analise, RefusalsAndTheSignsOfTheTotals) {
  TRegrasAnalisefinanceira a(db, 1);
  EXPECT_EQ(a.Pesquisa(0, "2026"), "INFORME UM MÊS VÁLIDO");
  EXPECT_EQ(a.Pesquisa(3, ""), "INFORME UM ANO VÁLIDO");
  ASSERT_EQ(a.Pesquisa(3, "2026"), "");
  EXPECT_TRUE(a.dias.empty());
  EXPECT_EQ(a.TextoReceitas(), "+0,00");
  EXPECT_EQ(a.TextoDespesas(), "-0,00");
  EXPECT_EQ(a.TextoSaldo(), "0,00");
  const std::pair<double, const char*> saldos[] = {
      {-1234.5, "-1.234,50"}, {1234.5, "+1.234,50"}, {0, "0,00"},   {-0.004, "0,00"},
      {0.01, "+0,01"},        {-0.01, "-0,01"},      {1e6, "+1.000.000,00"},
  };
  for (const auto& [v, t] : saldos) EXPECT_EQ(TextoSaldoAnalise(v), t) << v;
  EXPECT_EQ(NomeMes(3), QString::fromUtf8("Março"));
  EXPECT_EQ(NomeMes(12), "Dezembro");
}

TEST_F(Analise, ReportShowsTheSameTotals) {
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext missing";
  Fechamento({"2026-03-02 12:00", 150, 1});
  Receber({"2026-03-02 08:00", 150, 7});
  Pagar({"2026-03-04 15:00", 1534.5, 7});
  TRegrasAnalisefinanceira a(db, 1);
  ASSERT_EQ(a.Pesquisa(3, "2026"), "");
  const QString pdf = pasta.filePath("analise.pdf");
  SalvaRelatorioPDF(a.Relatorio(), pdf);
  const QStringList l = pdfteste::LinhasPDF(pdf.toStdString());
  const std::string todo = l.join('\n').toStdString();
  EXPECT_TRUE(pdfteste::Contem(l, "ANÁLISE FINANCEIRO - MARÇO/2026")) << todo;
  EXPECT_TRUE(pdfteste::Contem(l, "RECEITAS DESPESAS SALDO")) << todo;
  EXPECT_TRUE(pdfteste::Contem(l, "+300,00 -1.534,50 -1.234,50")) << todo;
  EXPECT_TRUE(pdfteste::Contem(l, "Data Receitas Despesas Saldo Acumulado")) << todo;
  EXPECT_TRUE(pdfteste::Contem(l, "02/03/2026 300,00 0,00 300,00 300,00")) << todo;
  EXPECT_TRUE(pdfteste::Contem(l, "04/03/2026 0,00 1.534,50 -1.534,50 -1.234,50")) << todo;
  EXPECT_TRUE(pdfteste::Contem(l, "Página 1 de 1")) << todo;
  EXPECT_TRUE(pdfteste::Contem(l, "SISTEMA DESENVOLVIDO POR DOLMEN")) << todo;
}

}  // namespace
