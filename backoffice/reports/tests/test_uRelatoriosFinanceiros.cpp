// The financial summary, the payables and receivables listings and the purchase
// invoices against what the sample's rows give: the days and their shares, the
// running balance, the situation filter, the open amounts (none on a paid or
// cancelled entry) and the period's end (its following midnight is the next
// period's); each PDF read back with its totals and count; and the selector running
// them with their messages when a period has nothing.
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QStandardItemModel>

#include "AmostraCaixa.h"
#include "PdfTeste.h"
#include "RelatorioPreview.h"
#include "RelatorioSaida.h"
#include "uFormatoBR.h"
#include "uRelatorioVendas.h"
#include "uRelatoriosFinanceiros.h"

// Inside the sample's namespace, so that its names are found before those of
// the other samples the folder's tests use.
namespace caixa {
namespace {

QString DiaSemana(const QDate& d) {
  static const char* const nomes[] = {"Segunda-feira", "Terça-feira", "Quarta-feira", "Quinta-feira",
                                      "Sexta-feira",   "Sábado",      "Domingo"};
  return QString::fromUtf8(nomes[d.dayOfWeek() - 1]);
}

// Report 19 over [inicio, fim]: per day the paid payables and the closed
// sales, their shares of the period, the balance and the running balance.
QStringList Resumo(QDate inicio, QDate fim) {
  std::map<QDate, std::pair<double, double>> dias;  // payments, receipts
  const auto dentro = [&](const QDateTime& q) {
    return q >= QDateTime(inicio, QTime(0, 0)) && q < QDateTime(fim.addDays(1), QTime(0, 0));
  };
  for (const Conta& c : kPagar)
    if (c.sit == 7 && dentro(Quando(c.pagamento))) dias[Quando(c.pagamento).date()].first += c.pago;
  for (const Venda& v : kVendas)
    if (v.sit == 1 && dentro(Quando(v.quando))) dias[Quando(v.quando).date()].second += v.total;
  double pagamentos = 0, receitas = 0;
  for (const auto& [d, x] : dias) {
    pagamentos += x.first;
    receitas += x.second;
  }
  QStringList r;
  double acumulado = 0;
  for (const auto& [d, x] : dias) {
    acumulado += x.second - x.first;
    r << QStringList{d.toString("yyyy-MM-dd"),
                     DiaSemana(d),
                     N(x.first),
                     N(pagamentos == 0 ? 0 : x.first / pagamentos * 100),
                     N(x.second),
                     N(receitas == 0 ? 0 : x.second / receitas * 100),
                     N(x.second - x.first),
                     N(acumulado)}
             .join(u'|');
  }
  return r;
}
const QStringList kColunasResumo = {"data_pagamento", "dia_semana",       "total_cpagar", "percent_cpagar",
                                    "total_creceber", "percent_creceber", "saldo",        "acumulado"};

// Reports 25 and 28: entries due from the start day to the end day, under the
// situation entry `s` ("Não Pagas", "Vencidas", "Pagas",
// "Canceladas", "Todas"), by due date.
QStringList Listagem(bool receber, QDate inicio, QDate fim, int s) {
  std::vector<const Conta*> cs;
  for (const Conta& c : receber ? kReceber : kPagar) {
    if (c.vencimento < inicio || c.vencimento > fim) continue;
    if ((s == 0 && c.sit != 4) || (s == 1 && (c.sit != 4 || c.vencimento > QDate::currentDate())) ||
        (s == 2 && c.sit != 7) || (s == 3 && c.sit != 2))
      continue;
    cs.push_back(&c);
  }
  std::stable_sort(cs.begin(), cs.end(), [](const Conta* a, const Conta* b) {
    return std::pair(a->vencimento, a->id) < std::pair(b->vencimento, b->id);
  });
  static const char* const especies[] = {"Boleto",       "Cartão",    "Cheque",      "Crediário",
                                         "Débito Conta", "Duplicata", "Nota avulsa", "Promissória"};
  QStringList r;
  for (const Conta* c : cs) {
    // A paid or cancelled entry owes nothing, whatever its amounts say.
    const double aberto =
        c->sit == 7 || c->sit == 2 ? 0
        : receber ? c->valor + c->acrescimo.value_or(0) + c->juros.value_or(0) - c->desconto.value_or(0) - c->pago
                  : c->valor - c->pago;
    const QString especie = c->especie && *c->especie >= 0 && *c->especie < 8 ? QString::fromUtf8(especies[*c->especie])
                                                                              : QStringLiteral("Não informado");
    r << QStringList{QString::number(c->id),
                     c->documento,
                     receber ? kClientes.at(c->pessoa) : kFornecedores.at(c->pessoa),
                     especie,
                     N(c->valor),
                     N(c->pago),
                     N(aberto)}
             .join(u'|');
  }
  return r;
}
const QStringList kColunasContas = {"id", "documento", "nome", "especie_texto", "valor", "valor_pago", "valor_aberto"};

class RelatoriosFinanceiros : public BaseCaixa {
 protected:
  QStringList PDF(const TRelatorio& r, const QString& nome) {
    const QString arquivo = pasta.filePath(nome);
    SalvaRelatorioPDF(r, arquivo);
    return pdfteste::LinhasPDF(arquivo.toStdString());
  }
  static QString BR(double v) { return FormatoBR().FormataValor(v); }
  static double Soma(const QStringList& linhas, int c) {
    double t = 0;
    for (const QString& l : linhas) t += l.split(u'|')[c].toDouble();
    return t;
  }
};

TEST_F(RelatoriosFinanceiros, TheSummarysDaysSharesAndRunningBalance) {
  const struct {
    QDate inicio, fim;
  } casos[] = {{QDate(2024, 6, 10), QDate(2024, 6, 13)},
               {QDate(2024, 6, 11), QDate(2024, 6, 12)},
               {QDate(2024, 6, 13), QDate(2024, 6, 13)},
               {QDate(2024, 6, 1), QDate(2024, 6, 30)}};
  for (const auto& c : casos) {
    TRegrasRelatorioVendas r = Regras(c.inicio, c.fim);
    auto dados = ResumoFinanceiro(r);
    ASSERT_TRUE(dados) << c.inicio.toString().toStdString();
    EXPECT_EQ(Linhas(*dados, kColunasResumo), Resumo(c.inicio, c.fim)) << c.inicio.toString().toStdString();
  }
  // The 13th has payments and no sales: receipts 0,00 and 0 %, a negative
  // balance, and the running balance goes down by it.
  TRegrasRelatorioVendas r = Regras(QDate(2024, 6, 10), QDate(2024, 6, 13));
  const QStringList dias = Linhas(*ResumoFinanceiro(r), kColunasResumo);
  ASSERT_EQ(dias.size(), 4);
  EXPECT_EQ(dias[0], "2024-06-10|Segunda-feira|70.00|33.33|205.00|48.46|135.00|135.00");
  EXPECT_EQ(dias[3], "2024-06-13|Quinta-feira|140.00|66.67|0.00|0.00|-140.00|213.00");
  EXPECT_EQ(dias[2].split('|').last(), "353.00");
  // Without paid payables every payments share is 0.
  for (const QString& d : Linhas(*ResumoFinanceiro(Regras(QDate(2024, 6, 11), QDate(2024, 6, 12))), kColunasResumo))
    EXPECT_EQ(d.split(u'|')[3], "0.00") << d.toStdString();
  // A period with neither: no report.
  EXPECT_FALSE(ResumoFinanceiro(Regras(QDate(2020, 1, 1), QDate(2020, 1, 31))));
}

TEST_F(RelatoriosFinanceiros, PayablesAndReceivablesUnderEachSituation) {
  const QDate hoje = QDate::currentDate();
  const struct {
    QDate inicio, fim;
  } periodos[] = {{QDate(2024, 6, 10), QDate(2024, 6, 11)}, {hoje.addDays(-1), hoje.addDays(1)}, {hoje, hoje}};
  for (const auto& p : periodos)
    for (int s = 0; s < 5; ++s)
      for (bool receber : {false, true}) {
        TRegrasRelatorioVendas r = Regras(p.inicio, p.fim);
        r.filtros.situacao = s;
        EXPECT_EQ(Linhas(r, MontaSqlContas(r, receber), kColunasContas), Listagem(receber, p.inicio, p.fim, s))
            << p.inicio.toString().toStdString() << " situation " << s << (receber ? " receivables" : " payables");
      }

  TRegrasRelatorioVendas r = Regras();
  r.filtros.situacao = 4;
  // Due on the 12th, midnight after the period: the next period's. The cancelled
  // entry 3 owes nothing. The receivable's open amount adds surcharge and
  // interest and takes discount and payment off.
  EXPECT_EQ(Linhas(r, MontaSqlContas(r, false), {"id", "valor_aberto"}),
            (QStringList{"1|100.00", "3|0.00", "8|0.00", "2|0.00", "7|30.00"}));
  EXPECT_EQ(Linhas(r, MontaSqlContas(r, true), {"id", "valor_aberto"}),
            (QStringList{"1|77.50", "5|40.00", "2|0.00", "3|0.00"}));
  EXPECT_EQ(Linhas(r, MontaSqlContas(r, true), {"id", "nome", "valor_aberto"}).first(), "1|JOÃO|77.50");
  // "Vencidas": due yesterday and earlier today, not tomorrow.
  r = Regras(hoje.addDays(-1), hoje.addDays(1));
  r.filtros.situacao = 1;
  EXPECT_EQ(Linhas(r, MontaSqlContas(r, false), {"id"}), (QStringList{"9", "10"}));
  EXPECT_EQ(Linhas(r, MontaSqlContas(r, true), {"id"}), (QStringList{"7"}));
  // The situation travels as a bound value, and its text reaches the heading.
  r = Regras();
  r.filtros.situacao = 2;
  const TMontadorSQL sql = MontaSqlContas(r, true);
  EXPECT_TRUE(sql.Texto().contains("x.id_situacao = :situacao"));
  EXPECT_EQ(sql.Valores().value("situacao"), 7);
  EXPECT_EQ(InfoFiltroContas(r, true), "Situação: Recebidas | Período de Vencimento: 10/06/2024 a 11/06/2024");
  EXPECT_EQ(InfoFiltroContas(r, false), "Situação: Pagas | Período de Vencimento: 10/06/2024 a 11/06/2024");
  r.filtros.situacao = 4;
  EXPECT_FALSE(MontaSqlContas(r, false).Texto().contains(":situacao"));
}

TEST_F(RelatoriosFinanceiros, PostedPurchaseInvoicesOfThePeriod) {
  TRegrasRelatorioVendas r = Regras();
  // Posted only, entered on the 10th or the 11th, by entry date.
  QStringList esperado;
  std::vector<Nota> ns;
  for (const Nota& n : kNotas)
    if (n.sit == 1 && D(n.entrada) >= QDate(2024, 6, 10) && D(n.entrada) < QDate(2024, 6, 12)) ns.push_back(n);
  std::stable_sort(ns.begin(), ns.end(), [](const Nota& a, const Nota& b) { return D(a.entrada) < D(b.entrada); });
  for (const Nota& n : ns)
    esperado << QStringList{QString::number(n.numero), kFornecedores.at(n.fornecedor), n.cfop, N(n.total)}.join(u'|');
  EXPECT_EQ(Linhas(r, MontaSqlNotasCompra(r), {"numero", "fornecedor", "cfop", "valor_total"}), esperado);
  EXPECT_EQ(esperado.size(), 2);
}

TEST_F(RelatoriosFinanceiros, EachPDFPrintsItsTotalsAndCount) {
  if (!pdfteste::TemFerramentas()) GTEST_SKIP() << "pdftotext missing";
  // Report 19: a line per day and the totals of receipts and payments.
  {
    TRegrasRelatorioVendas r = Regras(QDate(2024, 6, 10), QDate(2024, 6, 13));
    const QStringList dias = Resumo(r.filtros.inicio, r.filtros.fim);
    auto rel = GeraRelatorioResumoFinanceiro(r);
    ASSERT_TRUE(rel);
    const QStringList l = PDF(*rel, "r19.pdf");
    EXPECT_TRUE(pdfteste::Contem(l, "RESUMO FINANCEIRO"));
    EXPECT_TRUE(pdfteste::Contem(l, "DATA ACUMULADO RECEITAS % DESPESAS % SALDO"));
    EXPECT_TRUE(pdfteste::Contem(l, "13/06/2024 Quinta-feira 213,00 0,00 0,00 140,00 66,67 -140,00"))
        << l.join('\n').toStdString();
    EXPECT_TRUE(pdfteste::Contem(l, "TOTAL " + BR(Soma(dias, 4)) + " " + BR(Soma(dias, 2))));
    EXPECT_TRUE(pdfteste::Contem(l, "Página 1 de 1"));
  }
  // Reports 25 and 28: the filter line and the sums of amount, paid and open.
  for (bool receber : {false, true}) {
    TRegrasRelatorioVendas r = Regras();
    r.filtros.situacao = 4;
    const QStringList linhas = Listagem(receber, r.filtros.inicio, r.filtros.fim, 4);
    auto rel = receber ? RelatorioContasReceber(r) : RelatorioContasPagar(r);
    ASSERT_TRUE(rel);
    const QStringList l = PDF(*rel, receber ? "r28.pdf" : "r25.pdf");
    EXPECT_TRUE(pdfteste::Contem(l, receber ? "RELATÓRIO DE CONTAS A RECEBER" : "RELATÓRIO DE CONTAS A PAGAR"));
    EXPECT_TRUE(pdfteste::Contem(l, "Situação: Todas | Período de Vencimento: 10/06/2024 a 11/06/2024"));
    EXPECT_TRUE(pdfteste::Contem(l, QString("NOTA PARCELA EMISSAO VENC. ") + (receber ? "CLIENTE" : "FORNECEDOR") +
                                        " VL. PARC VL. PAGO VL. ABERTO"));
    EXPECT_TRUE(
        pdfteste::Contem(l, "TOTAL: " + BR(Soma(linhas, 4)) + " " + BR(Soma(linhas, 5)) + " " + BR(Soma(linhas, 6))))
        << l.join('\n').toStdString();
    EXPECT_TRUE(pdfteste::Contem(l, "Página 1 / 1"));
    if (receber) {
      EXPECT_TRUE(pdfteste::Contem(l, "901 901/1 01/06/2024 10/06/2024 JOÃO 100,00 20,00 77,50"));
    }
  }
  // Report 26: the sum of the invoices and their number.
  {
    TRegrasRelatorioVendas r = Regras();
    const QStringList notas = Linhas(r, MontaSqlNotasCompra(r), {"valor_total"});
    auto rel = RelatorioNotasCompra(r);
    ASSERT_TRUE(rel);
    const QStringList l = PDF(*rel, "r26.pdf");
    EXPECT_TRUE(pdfteste::Contem(l, "RELAÇÃO DE NOTA FISCAL DE COMPRA"));
    EXPECT_TRUE(pdfteste::Contem(l, "EMISSÃO NÚMERO FORNECEDOR SÉRIE CFOP VALOR DA NOTA LANCTO"));
    EXPECT_TRUE(pdfteste::Contem(l, "08/06/2024 1001 DISTRIBUIDORA 1 1102 500,25 10/06/2024"))
        << l.join('\n').toStdString();
    EXPECT_TRUE(pdfteste::Contem(l, "TOTAL: R$ " + BR(Soma(notas, 0))));
    EXPECT_TRUE(pdfteste::Contem(l, "Quantidade de notas: " + QString::number(notas.size())));
  }
}

// The selector runs the new reports: an empty period gives each its message, a
// chosen situation reaches the listing.
class SelecaoFinanceiro : public BaseCaixa {
 protected:
  std::optional<QStringList> Imprime(TfrmRelatorioVendas& frm) {
    std::optional<QStringList> linhas;
    const QString pdf = pasta.filePath("previa.pdf");
    msgs.dialogos.push_back([&](QDialog& d) {
      dynamic_cast<TfrmPreviewRelatorio&>(d).SalvaComoPDF(pdf);
      linhas = pdfteste::LinhasPDF(pdf.toStdString());
    });
    frm.btImprimir->click();
    if (!linhas) msgs.dialogos.clear();
    return linhas;
  }
};

TEST_F(SelecaoFinanceiro, EmptyPeriodsGiveTheirMessagesAndTheSituationReachesTheListing) {
  TfrmRelatorioVendas frm(nullptr, 25);
  frm.show();
  auto* modelo = qobject_cast<QStandardItemModel*>(frm.cbRelatorio->model());
  ASSERT_NE(modelo, nullptr);
  frm.dtpDataInicial->setDate(QDate(2020, 1, 1));
  frm.dtpDataFinal->setDate(QDate(2020, 1, 31));
  const std::pair<int, const char*> casos[] = {
      {4, "Sem dados no período selecionado!"},
      {5, "Sem dados no período selecionado!"},
      {12, "Sem dados no período selecionado!"},
      {13, "Sem dados no período selecionado!"},
      {14, "Sem dados no período selecionado!"},
      {17, "Sem dados no período selecionado!"},
      {18, "Sem dados no período selecionado!"},
      {19, "Sem dados no período selecionado!"},
      {21, "Sem dados para exibir!"},
      {22, "Sem dados para exibir!"},
      {25, "Sem dados para exibir!"},
      {26, "Sem dados para exibir!"},
      {27, "Sem dados para exibir!"},
      {28, "Sem dados para exibir!"},
  };
  for (const auto& [indice, mensagem] : casos) {
    EXPECT_TRUE(modelo->item(indice)->isEnabled()) << indice;
    msgs.mensagens.clear();
    frm.cbRelatorio->setCurrentIndex(indice);
    EXPECT_FALSE(Imprime(frm)) << indice;
    ASSERT_EQ(msgs.mensagens.size(), 1u) << indice;
    EXPECT_EQ(msgs.mensagens[0].texto, mensagem) << indice;
    EXPECT_EQ(msgs.mensagens[0].titulo, "Atenção");
  }
  if (!pdfteste::TemFerramentas()) return;
  // Receivables received in June's two days: only the one received.
  frm.dtpDataInicial->setDate(QDate(2024, 6, 10));
  frm.dtpDataFinal->setDate(QDate(2024, 6, 11));
  frm.cbRelatorio->setCurrentIndex(28);
  EXPECT_EQ(frm.cbFiltroSituacao->currentText(), "Todas");
  frm.cbFiltroSituacao->setCurrentIndex(frm.cbFiltroSituacao->findText("Recebidas"));
  msgs.mensagens.clear();
  auto l = Imprime(frm);
  ASSERT_TRUE(l);
  EXPECT_TRUE(pdfteste::Contem(*l, "Situação: Recebidas | Período de Vencimento: 10/06/2024 a 11/06/2024"));
  EXPECT_TRUE(pdfteste::Contem(*l, "TOTAL: 50,00 50,00 0,00")) << l->join('\n').toStdString();
  EXPECT_TRUE(msgs.mensagens.empty());
}

}  // namespace
}  // namespace caixa
