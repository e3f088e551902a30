// The service, staff and cash reports' rows against what the sample's rows
// give, with the cases that decide who is paid what (a sale in two registers,
// the person of a sale, a surcharge of cover charges only, tips and payments of
// cancelled sales), and each report's PDF read back: its subtotals, totals and
// counts are the sums of those rows.
#include "AmostraCaixa.h"
#include "PdfTeste.h"
#include "RelatorioSaida.h"
#include "uConfiguracao.h"
#include "uDinheiro.h"
#include "uFormatoBR.h"
#include "uRelatoriosServicos.h"

// Inside the sample's namespace, so that its names are found before those of
// the other samples the folder's tests use.
namespace caixa {
namespace {

struct Periodo {
  QDate inicio{2024, 6, 10}, fim{2024, 6, 11};
  char tipo = 0;
};

// From the start at 00:00 to the day after the end at 00:00, that bound
// excluded: it is the next period's.
bool NoPeriodo(const QDateTime& q, const Periodo& p) {
  const QDateTime fim(p.fim.addDays(1), QTime(0, 0));
  return q >= QDateTime(p.inicio, QTime(0, 0)) && q < fim;
}

QString NomeTipo(char t) {
  switch (t) {
    case 'M':
      return "Mesa";
    case 'B':
      return "Balcão";
    case 'C':
      return "Comanda";
    case 'D':
      return "Delivery";
    case 'P':
      return "PDV";
    default:
      return "Outro";
  }
}

QString Usuario(int id) { return id ? kUsuarios.at(id) : QString(); }

// Reports 4 and 5: per person, type and register day, once per register.
QStringList Taxas(const Periodo& p, bool couvert) {
  struct Soma {
    double valor = 0, total = 0;
    int qtde = 0;
  };
  std::map<std::tuple<QString, QDate, QString>, Soma> s;
  for (const Venda& v : kVendas) {
    const double couverts = v.couvert_f.value_or(0) + v.couvert_m.value_or(0);
    if (v.sit != 1 || !NoPeriodo(Quando(v.quando), p) || (p.tipo && v.tipo != p.tipo)) continue;
    if (couvert ? couverts <= 0 : v.acrescimo.value_or(0) <= 0) continue;
    QString pessoa;
    if (!couvert) {
      pessoa = Usuario(v.entregador);
      if (pessoa.isEmpty())
        for (const Linha& l : kLinhas)
          if (l.venda == v.id && l.item == 1) pessoa = Usuario(l.garcom);
    }
    std::set<int> caixas;
    for (const Pagamento& pg : v.pagamentos) caixas.insert(pg.caixa);
    for (int c : caixas) {
      Soma& x = s[{pessoa, Abertura(c).date(), NomeTipo(v.tipo)}];
      x.valor += couvert ? couverts : *v.acrescimo - couverts;
      x.total += v.total;
      ++x.qtde;
    }
  }
  QStringList r;
  for (const auto& [k, x] : s)
    r << QStringList{std::get<0>(k), std::get<2>(k), std::get<1>(k).toString("dd/MM/yyyy"),
                     N(x.valor),     N(x.total),     QString::number(x.qtde)}
             .join(u'|');
  return r;  // by person, day and type: report 4's order, and report 5's with one person
}

const QStringList kColunasTaxas = {"pessoa", "tipo", "data", "valor", "total", "qtde"};

class RelatoriosServicos : public BaseCaixa {
 protected:
  QStringList PDF(const TRelatorio& r, const QString& nome) {
    const QString arquivo = pasta.filePath(nome);
    SalvaRelatorioPDF(r, arquivo);
    return pdfteste::LinhasPDF(arquivo.toStdString());
  }
  static QString BR(double v) { return FormatoBR().FormataValor(v); }
  // The sum of column `c` of rows "a|b|...".
  static double Soma(const QStringList& linhas, int c) {
    double t = 0;
    for (const QString& l : linhas) t += l.split(u'|')[c].toDouble();
    return t;
  }
};

TEST_F(RelatoriosServicos, ServiceFeesAndCoverChargesPerPersonTypeAndRegisterDay) {
  const struct {
    const char* caso;
    Periodo p;
  } casos[] = {
      {"two days", {}},
      {"one day", {QDate(2024, 6, 11), QDate(2024, 6, 11)}},
      {"tables", {QDate(2024, 6, 10), QDate(2024, 6, 11), 'M'}},
      {"deliveries", {QDate(2024, 6, 10), QDate(2024, 6, 11), 'D'}},
      {"a week", {QDate(2024, 6, 8), QDate(2024, 6, 14)}},
  };
  const QString tipos = QStringLiteral(" MDBCP");
  for (const auto& c : casos) {
    TRegrasRelatorioVendas r = Regras(c.p.inicio, c.p.fim);
    r.filtros.tipo_venda = c.p.tipo ? static_cast<int>(tipos.indexOf(QChar(c.p.tipo))) : 0;
    EXPECT_EQ(Linhas(r, MontaSqlTaxas(r, false), kColunasTaxas), Taxas(c.p, false)) << c.caso;
    EXPECT_EQ(Linhas(r, MontaSqlTaxas(r, true), kColunasTaxas), Taxas(c.p, true)) << c.caso;
  }

  // The cases that decide who is paid, in the two days: sale 20 once in each
  // register it was paid in; the delivery under its courier, not its first
  // line's waiter; the counter sale without a waiter under an empty name; sale
  // 23's surcharge is all cover charges: 0,00, still counted; sale 26 (no
  // surcharge) and the cancelled sale 24 stay out.
  TRegrasRelatorioVendas r = Regras();
  EXPECT_EQ(Linhas(r, MontaSqlTaxas(r, false), kColunasTaxas),
            (QStringList{"|Balcão|11/06/2024|3.00|33.00|1", "ANA|Mesa|10/06/2024|10.00|110.00|1",
                         "ANA|Mesa|11/06/2024|10.00|110.00|1", "BIA|Mesa|11/06/2024|0.00|88.00|1",
                         "CARLOS|Delivery|10/06/2024|5.00|45.00|1"}));
  // Report 5: sale 20's cover charge once in each of its registers, the one
  // of the 11th beside sale 23's.
  EXPECT_EQ(Linhas(r, MontaSqlTaxas(r, true), kColunasTaxas),
            (QStringList{"|Mesa|10/06/2024|2.00|110.00|1", "|Mesa|11/06/2024|10.00|198.00|2"}));
  // The sale type is a bound value.
  r.filtros.tipo_venda = 2;
  const TMontadorSQL sql = MontaSqlTaxas(r, false);
  EXPECT_TRUE(sql.Texto().contains(":tipo_venda"));
  EXPECT_FALSE(sql.Texto().contains("ven_024 = 'D'"));
  EXPECT_EQ(sql.Valores().value("tipo_venda"), "D");
}

TEST_F(RelatoriosServicos, TipsCommissionsAndSalesByWaiter) {
  const Periodo casos[] = {{}, {QDate(2024, 6, 10), QDate(2024, 6, 10)}, {QDate(2024, 6, 9), QDate(2024, 6, 12)}};
  for (const Periodo& p : casos) {
    TRegrasRelatorioVendas r = Regras(p.inicio, p.fim);
    // Report 12: tips of closed sales in registers opened in the period.
    std::map<QString, double> gorjetas;
    for (const Gorjeta& g : kGorjetas)
      if (VendaDe(g.venda).sit == 1 && NoPeriodo(Abertura(g.caixa), p)) gorjetas[Usuario(g.garcom)] += g.valor;
    QStringList esperado;
    for (const auto& [nome, v] : gorjetas) esperado << nome + "|" + N(v);
    EXPECT_EQ(Linhas(r, MontaSqlCaixinhaGarcons(r), {"nome", "total"}), esperado) << p.inicio.toString().toStdString();

    // Report 27: active lines of table and tab sales, whatever the sale's status.
    std::map<int, double> garcons;
    for (const Linha& l : kLinhas) {
      const Venda& v = VendaDe(l.venda);
      if (l.sit == 4 && (v.tipo == 'M' || v.tipo == 'C') && NoPeriodo(Quando(v.quando), p))
        garcons[l.garcom] += l.total;
    }
    esperado.clear();
    for (const auto& [id, v] : garcons) esperado << QString::number(id) + "|" + Usuario(id) + "|" + N(v);
    EXPECT_EQ(Linhas(r, MontaSqlVendasGarcom(r), {"codigo", "garcom", "total"}), esperado);
  }
  TRegrasRelatorioVendas r = Regras();
  // The tip of the cancelled sale 24 and of the open table 25 are left out, and
  // so is the one of register 3, opened at midnight after the 11th (the 12th's).
  EXPECT_EQ(Linhas(r, MontaSqlCaixinhaGarcons(r), {"nome", "total"}), (QStringList{"ANA|5.00", "BIA|5.50"}));

  // Reports 13 and 14 under the company's percent: 0 lists 0,00; each sale's
  // commission is rounded to the cent and the summary is their sum.
  for (double percentual : {0.0, 2.5, 10.0}) {
    tdb.Exec("update empresas set comissao_vendedor = " + Num(percentual) + " where emp_001 = 1");
    std::map<int, std::pair<double, double>> resumo;
    QStringList detalhe;
    std::vector<const Venda*> vendas;
    for (const Venda& v : kVendas)
      if (v.sit == 1 && v.vendedor && NoPeriodo(Quando(v.quando), {})) vendas.push_back(&v);
    std::stable_sort(vendas.begin(), vendas.end(), [](const Venda* a, const Venda* b) {
      return std::pair(a->vendedor, Quando(a->quando)) < std::pair(b->vendedor, Quando(b->quando));
    });
    for (const Venda* v : vendas) {
      const double comissao = ArredondaDinheiro(v->total * percentual * 0.01);
      resumo[v->vendedor].first += v->total;
      resumo[v->vendedor].second += comissao;
      detalhe << QStringList{Usuario(v->vendedor),
                             N(v->total),
                             N(comissao),
                             v->cliente ? kClientes.at(v->cliente)
                                        : QString::fromUtf8(v->nome_cliente ? v->nome_cliente : ""),
                             QString::number(v->numero),
                             Quando(v->quando).toString("yyyy-MM-dd HH:mm")}
                     .join(u'|');
    }
    QStringList esperado;
    for (const auto& [id, x] : resumo)
      esperado << QStringList{Usuario(id), N(percentual), N(x.first), N(x.second)}.join(u'|');
    EXPECT_EQ(
        Linhas(r, MontaSqlComissaoResumido(r), {"vendedor", "comissao_vendedor", "total_vendas", "total_comissao"}),
        esperado)
        << percentual;
    EXPECT_EQ(Linhas(r, MontaSqlComissaoDetalhado(r), {"vendedor", "valor", "comissao", "cliente", "numero", "data"}),
              detalhe)
        << percentual;
  }
  // 2,5 % of 45,00 is 1,125 and of 77,00 is 1,925: each up to the next cent.
  // Sale 108 is at midnight after the 11th: the period must take the 12th in.
  const TRegrasRelatorioVendas ate12 = Regras(QDate(2024, 6, 10), QDate(2024, 6, 12));
  EXPECT_EQ(Linhas(ate12, MontaSqlComissaoDetalhado(ate12), {"numero", "comissao"})
                .filter(QRegularExpression("^10[28]\\|")),
            (QStringList{"102|4.50", "108|7.70"}));
  tdb.Exec("update empresas set comissao_vendedor = 2.5 where emp_001 = 1");
  EXPECT_EQ(Linhas(ate12, MontaSqlComissaoResumido(ate12), {"vendedor", "total_comissao"}),
            (QStringList{"DUDA|6.20", "EDU|3.06"}));
}

TEST_F(RelatoriosServicos, PartialPaymentsWithdrawalsSuppliesAndReceiptsByPaymentForm) {
  const Periodo casos[] = {{}, {QDate(2024, 6, 10), QDate(2024, 6, 10)}, {QDate(2024, 6, 9), QDate(2024, 6, 12)}};
  for (const Periodo& p : casos) {
    TRegrasRelatorioVendas r = Regras(p.inicio, p.fim);
    // Reports 17 and 18: payments of closed table and tab sales, by sale number.
    for (int sit : {4, 2}) {
      std::vector<const Parcial*> ps;
      for (const Parcial& x : kParciais) {
        const Venda& v = VendaDe(x.venda);
        if (x.sit == sit && v.sit == 1 && (v.tipo == 'M' || v.tipo == 'C') && NoPeriodo(Quando(v.quando), p))
          ps.push_back(&x);
      }
      std::stable_sort(ps.begin(), ps.end(), [](const Parcial* a, const Parcial* b) {
        return std::pair(VendaDe(a->venda).numero, Quando(a->quando)) <
               std::pair(VendaDe(b->venda).numero, Quando(b->quando));
      });
      QStringList esperado;
      for (const Parcial* x : ps) {
        const Venda& v = VendaDe(x->venda);
        esperado << QStringList{QString::number(v.numero),
                                v.tipo == 'M' ? kMesas.at(v.mesa) : "COMANDA " + QString::number(v.comanda),
                                N(v.total),
                                N(x->valor),
                                Usuario(x->usuario),
                                sit == 4 ? "PAGO" : "CANCELADO",
                                QString::fromUtf8(x->observacao ? x->observacao : "")}
                        .join(u'|');
      }
      EXPECT_EQ(Linhas(r, MontaSqlPagamentosParciais(r, sit == 2),
                       {"venda", "mesa_comanda", "valor_venda", "valor", "responsavel", "status", "observacao"}),
                esperado)
          << sit;
    }
    // Report 21: supplies, withdrawals and other movements, entries first.
    std::vector<const Movimento*> ms;
    for (const Movimento& m : kMovimentos)
      if (NoPeriodo(Quando(m.quando), p)) ms.push_back(&m);
    std::stable_sort(ms.begin(), ms.end(), [](const Movimento* a, const Movimento* b) {
      return std::pair(a->tipo, Quando(a->quando)) < std::pair(b->tipo, Quando(b->quando));
    });
    QStringList esperado;
    const std::map<char, QString> classes = {
        {'S', "Suprimento"}, {'C', "Outro Crédito"}, {'R', "Retirada/Sangria"}, {'D', "Outro Débito"}};
    for (const Movimento* m : ms)
      esperado << QStringList{m->tipo == 'E' ? "Entrada" : "Saída", classes.at(m->classificacao), m->observacao,
                              N(m->valor),
                              m->caixa == 1   ? "OPERADOR"
                              : m->caixa == 2 ? "ANA"
                                              : "OPERADOR"}
                      .join(u'|');
    EXPECT_EQ(
        Linhas(r, MontaSqlSangriaSuprimento(r), {"tipo_texto", "classificacao", "observacao", "valor", "operador"}),
        esperado);

    // Report 22: the sales' receipts per payment form, largest first; a sale
    // cancelled since takes its receipts out.
    std::map<QString, double> formas;
    for (const Venda& v : kVendas)
      for (const Pagamento& pg : v.pagamentos)
        if (v.sit != 2 && NoPeriodo(Quando(pg.quando), p)) formas[kFormas.at(pg.forma)] += pg.valor;
    std::vector<std::pair<QString, double>> fs(formas.begin(), formas.end());
    std::stable_sort(fs.begin(), fs.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    esperado.clear();
    for (const auto& [f, v] : fs) esperado << f + "|E|" + N(v);
    EXPECT_EQ(Linhas(r, MontaSqlEntradaFormaPagamento(r), {"forma", "tipo_movimento", "valor"}), esperado);
  }

  TRegrasRelatorioVendas r = Regras();
  // The open table's payment waits for its closing; the cancelled sale's stays out.
  EXPECT_EQ(Linhas(r, MontaSqlPagamentosParciais(r, false), {"venda", "mesa_comanda", "valor", "status"}),
            (QStringList{"104|MESA 02|15.00|PAGO", "107|COMANDA 12|20.00|PAGO"}));
  EXPECT_EQ(Linhas(r, MontaSqlPagamentosParciais(r, true), {"venda", "valor", "responsavel", "status"}),
            (QStringList{"107|10.00|BIA|CANCELADO"}));
  // Sale 24's 44,00 in cash is not among the receipts.
  EXPECT_EQ(Linhas(r, MontaSqlEntradaFormaPagamento(r), {"forma", "valor"}),
            (QStringList{"DINHEIRO|163.00", "CARTÃO|138.00", "PIX|65.00"}));
}

TEST_F(RelatoriosServicos, EachPDFPrintsTheSumsOfItsRows) {
  if (!pdfteste::TemFerramentas()) GTEST_SKIP() << "pdftotext missing";
  TRegrasRelatorioVendas r = Regras();
  tdb.Exec("update empresas set comissao_vendedor = 2.5 where emp_001 = 1");

  // Report 4 on the page: a subtotal per person, the total and the count.
  {
    const QStringList linhas = Taxas({}, false);
    auto rel = RelatorioTaxasServicos(r);
    ASSERT_TRUE(rel);
    const QStringList l = PDF(*rel, "r4.pdf");
    EXPECT_TRUE(pdfteste::Contem(l, "TAXAS E SERVIÇOS"));
    EXPECT_TRUE(pdfteste::Contem(l, "TIPO VENDA VL. ACREC. QTD. VENDA DATA GARÇOM / ENTREGADOR TOTAL VENDA"))
        << l.join('\n').toStdString();
    EXPECT_TRUE(pdfteste::Contem(l, "Mesa 0,00 1 11/06/2024 BIA 88,00"));
    QStringList subtotais;
    for (const QString pessoa : {"", "ANA", "BIA", "CARLOS"}) {
      const QStringList g = linhas.filter(QRegularExpression("^" + pessoa + "\\|"));
      subtotais << "SUB TOTAL " + BR(Soma(g, 3)) + " " + QString::number(Soma(g, 5)) + " " + BR(Soma(g, 4));
    }
    EXPECT_EQ(l.filter(QRegularExpression("^SUB TOTAL")), subtotais);
    EXPECT_EQ(l.filter(QRegularExpression("^TOTAL ")),
              QStringList{"TOTAL " + BR(Soma(linhas, 3)) + " " + QString::number(Soma(linhas, 5)) + " " +
                          BR(Soma(linhas, 4))});
  }
  // Report 4 on the roll, and report 5 always on the page.
  {
    GravaConfigTexto(QStringLiteral("CAMIMPCAIXA"), QStringLiteral("Caixa"));
    r.filtros.impressora = TModeloImpressao::Bobina;
    auto rel = RelatorioTaxasServicos(r);
    ASSERT_TRUE(rel);
    EXPECT_EQ(rel->Papel, TPapel::Bobina80);
    EXPECT_EQ(rel->Impressora, "Caixa");
    const QStringList l = PDF(*rel, "r4b.pdf");
    EXPECT_TRUE(pdfteste::Contem(l, "ACRÉSCIMOS E TAXAS EM VENDAS"));
    EXPECT_TRUE(pdfteste::Contem(l, "VENDA VL. ACR. QTD. V. VENDA")) << l.join('\n').toStdString();
    EXPECT_TRUE(pdfteste::Contem(l, "Mesa 10/06/2024 10,00 1 110,00"));
    EXPECT_TRUE(pdfteste::Contem(l, "SUB TOTAL 20,00 2 220,00"));
    auto couvert = RelatorioTaxasCouvert(r);
    r.filtros.impressora = TModeloImpressao::PaginaA4;
    ASSERT_TRUE(couvert);
    EXPECT_EQ(couvert->Papel, TPapel::A4Retrato);
    const QStringList c = PDF(*couvert, "r5.pdf");
    EXPECT_TRUE(pdfteste::Contem(c, "TAXAS DE COUVERT"));
    EXPECT_TRUE(pdfteste::Contem(c, "TIPO VENDA VL. COUVERT QTD. VENDA"));
    const QStringList couverts = Taxas({}, true);
    EXPECT_EQ(c.filter(QRegularExpression("^TOTAL ")),
              QStringList{"TOTAL " + BR(Soma(couverts, 3)) + " " + QString::number(Soma(couverts, 5)) + " " +
                          BR(Soma(couverts, 4))});
    EXPECT_EQ(c.filter(QRegularExpression("^TOTAL ")), QStringList{"TOTAL 12,00 3 308,00"});
  }
  // Report 12: a line per waiter and the total.
  {
    auto rel = RelatorioCaixinhaGarcons(r);
    ASSERT_TRUE(rel);
    const QStringList l = PDF(*rel, "r12.pdf");
    EXPECT_TRUE(pdfteste::Contem(l, "CAIXINHA DOS GARÇONS"));
    EXPECT_TRUE(pdfteste::Contem(l, "PERÍODO: 10/06/2024 a 11/06/2024"));
    EXPECT_TRUE(pdfteste::Contem(l, "GARÇOM VALOR"));
    EXPECT_TRUE(pdfteste::Contem(l, "ANA 5,00"));
    EXPECT_TRUE(pdfteste::Contem(l, "Total: 10,50")) << l.join('\n').toStdString();
  }
  // Reports 13 and 14: the same totals, and a subtotal per seller in 14.
  {
    const QStringList linhas = Linhas(r, MontaSqlComissaoDetalhado(r), {"vendedor", "valor", "comissao"});
    auto resumido = RelatorioComissaoResumido(r);
    ASSERT_TRUE(resumido);
    const QStringList l = PDF(*resumido, "r13.pdf");
    EXPECT_TRUE(pdfteste::Contem(l, "COMISSÃO DE VENDAS"));
    EXPECT_TRUE(pdfteste::Contem(l, "VENDEDOR TOTAL VENDAS TOTAL COMISSÃO"));
    EXPECT_TRUE(pdfteste::Contem(l, "DUDA 248,00 6,20")) << l.join('\n').toStdString();
    EXPECT_TRUE(pdfteste::Contem(l, "TOTAL: " + BR(Soma(linhas, 1)) + " " + BR(Soma(linhas, 2))));
    auto detalhado = RelatorioComissaoDetalhado(r);
    ASSERT_TRUE(detalhado);
    const QStringList d = PDF(*detalhado, "r14.pdf");
    EXPECT_TRUE(pdfteste::Contem(d, "COMISSÃO DE VENDAS DETALHADO"));
    EXPECT_TRUE(pdfteste::Contem(d, "VENDEDOR: EDU"));
    EXPECT_TRUE(pdfteste::Contem(d, "DATA VENDA CLIENTE VALOR COMISSÃO"));
    EXPECT_TRUE(pdfteste::Contem(d, "10/06/2024 19:00:00 102 JOÃO 45,00 1,13")) << d.join('\n').toStdString();
    QStringList subtotais;
    for (const QString v : {"DUDA", "EDU"}) {
      const QStringList g = linhas.filter(QRegularExpression("^" + v + "\\|"));
      subtotais << "TOTAL: " + BR(Soma(g, 1)) + " " + BR(Soma(g, 2));
    }
    EXPECT_EQ(d.filter(QRegularExpression("^TOTAL:")), subtotais);
    EXPECT_TRUE(pdfteste::Contem(d, "TOTAL FINAL: " + BR(Soma(linhas, 1)) + " " + BR(Soma(linhas, 2))));
  }
  // Reports 17 and 18: the sum of the payments.
  {
    auto rel = RelatorioPagamentosParciais(r);
    ASSERT_TRUE(rel);
    const QStringList l = PDF(*rel, "r17.pdf");
    EXPECT_TRUE(pdfteste::Contem(l, "PAGAMENTOS PARCIAIS"));
    EXPECT_TRUE(
        pdfteste::Contem(l, "Venda Mesa/Comanda Data Venda Data Movimento Responsável Vlr. Venda Valor Pgto. Status"));
    EXPECT_TRUE(pdfteste::Contem(l, "107 COMANDA 12 10/06/2024 21:00:00 10/06/2024 20:00:00 ANA 50,00 20,00 PAGO"))
        << l.join('\n').toStdString();
    EXPECT_TRUE(pdfteste::Contem(l, "Total 35,00"));
    EXPECT_TRUE(pdfteste::Contem(l, "Página 1 de 1"));
    auto cancelados = RelatorioPagamentosCancelados(r);
    ASSERT_TRUE(cancelados);
    const QStringList c = PDF(*cancelados, "r18.pdf");
    EXPECT_TRUE(pdfteste::Contem(c, "BIA 50,00 10,00 CANCELADO"));
    EXPECT_TRUE(pdfteste::Contem(c, "Total 10,00"));
  }
  // Report 21: a group per movement type with its total.
  {
    auto rel = RelatorioSangriaSuprimento(r);
    ASSERT_TRUE(rel);
    const QStringList l = PDF(*rel, "r21.pdf");
    EXPECT_TRUE(pdfteste::Contem(l, "LISTAGEM DE SANGRIA E SUPRIMENTOS"));
    EXPECT_TRUE(pdfteste::Contem(l, "DESCRIÇÃO DATA TIPO DE MOVIMENTAÇÃO VALOR"));
    EXPECT_TRUE(pdfteste::Contem(l, "GELO 11/06/2024 12:00:00 Saída 7,50")) << l.join('\n').toStdString();
    EXPECT_EQ(l.filter(QRegularExpression("^Total:")), (QStringList{"Total: 110,00", "Total: 57,50"}));
  }
  // Report 22: the receipts per form and their total.
  {
    auto rel = RelatorioEntradaFormaPagamento(r);
    ASSERT_TRUE(rel);
    const QStringList l = PDF(*rel, "r22.pdf");
    EXPECT_TRUE(pdfteste::Contem(l, "LISTAGEM DE PAGAMENTOS"));
    EXPECT_TRUE(pdfteste::Contem(l, "DATA INICIAL: 10/06/2024 DATA FINAL: 11/06/2024")) << l.join('\n').toStdString();
    EXPECT_TRUE(pdfteste::Contem(l, "FORMA DE PAGAMENTO VALOR"));
    EXPECT_TRUE(pdfteste::Contem(l, "CARTÃO 138,00"));
    EXPECT_TRUE(pdfteste::Contem(l, "TOTAL 366,00"));
  }
  // Report 27: the waiters' totals.
  {
    const QStringList linhas = Linhas(r, MontaSqlVendasGarcom(r), {"codigo", "total"});
    auto rel = RelatorioVendasGarcom(r);
    ASSERT_TRUE(rel);
    const QStringList l = PDF(*rel, "r27.pdf");
    EXPECT_TRUE(pdfteste::Contem(l, "RELATÓRIO DE VENDAS POR GARÇOM"));
    EXPECT_TRUE(pdfteste::Contem(l, "Código Garçom TOTAL"));
    EXPECT_TRUE(pdfteste::Contem(l, "2 BIA 170,00"));
    EXPECT_TRUE(pdfteste::Contem(l, "Valor Total: R$ " + BR(Soma(linhas, 1)))) << l.join('\n').toStdString();
    EXPECT_TRUE(pdfteste::Contem(l, "Página: 1 de 1"));
  }
}

}  // namespace
}  // namespace caixa
