// The cash register's printouts and sub-reports on the report engine, read back
// from the laid-out pages, and the register report's PDF through pdftotext.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

#include "CaixaFixture.h"
#include "uCaixaLancaMovimento.h"
#include "uCaixaRelatorios.h"
#include "uCaixaStatus.h"

namespace {

// Lays the report out with PreparaRelatorio and returns the texts of its pages in page order as
// one flat list. A lookup with contains on that list matches a whole text exactly, so a test must
// give the complete string as laid out, not a part of it.
QStringList TextosRelatorio(const TRelatorio& r, double* largura = nullptr, double* altura = nullptr) {
  const auto paginas = PreparaRelatorio(r);
  QStringList t;
  for (const auto& p : paginas) t << p.Textos();
  // The size comes from the first page alone, and front() needs at least one page, so pass these
  // pointers only for a report that lays one out.
  if (largura) *largura = paginas.front().Largura;
  if (altura) *altura = paginas.front().Altura;
  return t;
}

TEST_F(CaixaFixture, TheOpeningAndClosingPrintoutShowsThePaymentFormSectionOnlyForAClosing) {
  TDadosImpressaoCaixa d;
  d.titulo = "FECHAMENTO DE CAIXA";
  d.abertura = QDateTime(QDate(2026, 12, 16), QTime(8, 0));
  d.usuario_abertura = "Ana";
  d.usuario_fechamento = "Bruno";
  d.terminal = "CAIXA01";
  d.observacao = "sem troco";
  d.valores = {1234.5, 60, 0, 0};
  d.fechamento = true;
  // The totals come from the fixture's register, while the other fields are set by hand; 127,00
  // and CARTAO CREDITO below can only come from here.
  d.totais = TotaisFormaPagamento(db, 1, 1);
  // The print time is passed in as data, so the expected 16/12/2026 23:01 does not depend on the
  // clock.
  d.agora = QDateTime(QDate(2026, 12, 16), QTime(23, 1));
  double largura = 0, altura = 0;
  const QStringList t = TextosRelatorio(repCaixaAberturaFechamento(d), &largura, &altura);
  EXPECT_DOUBLE_EQ(largura, 80);
  EXPECT_DOUBLE_EQ(altura, 448);
  // The date alone and the date with its time are separate expectations: with whole-text matching,
  // one cannot stand in for the other.
  for (const char* s : {"FECHAMENTO DE CAIXA", "16/12/2026", "Bruno", "CAIXA01", "1.234,50", "sem troco",
                        "16/12/2026 23:01", "TOTALIZADOR FORMA DE PAGAMENTO", "CARTAO CREDITO", "Balcão", "127,00"})
    EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;

  // The same data is reused with its totals still filled in, so the section can disappear only
  // because of the fechamento flag and not for lack of rows.
  d.titulo = "ABERTURA DE CAIXA";
  d.fechamento = false;
  const QStringList a = TextosRelatorio(repCaixaAberturaFechamento(d));
  EXPECT_TRUE(a.contains("ABERTURA DE CAIXA"));
  EXPECT_FALSE(a.contains("TOTALIZADOR FORMA DE PAGAMENTO"));
  EXPECT_FALSE(a.contains("CARTAO CREDITO"));
  EXPECT_FALSE(a.contains("Total"));
}

TEST_F(CaixaFixture, TheSlipOfAMovementShowsTheWholeNote) {
  TDadosReciboMovimento d;
  d.movimento = TRegrasCaixaLancaMovimento::Movimento(true, 0);
  d.usuario = "Bruno";
  d.abertura = QDateTime(QDate(2026, 12, 16), QTime(8, 5));
  d.lancamento = QDateTime(QDate(2026, 12, 16), QTime(15, 30));
  d.valor = 1234.5;
  // 30 letters, a space and 60 letters make a note of 91 characters. It is looked up below as one
  // text, so a layout that cut it short or split it into several texts would fail.
  d.observacao = QString(30, 'x') + " " + QString(60, 'y');
  double largura = 0;
  // The name of the payment form is an argument of its own, separate from the movement's data.
  const QStringList t = TextosRelatorio(repCaixaMovSuprRetirada(d, "DINHEIRO"), &largura);
  EXPECT_DOUBLE_EQ(largura, 100);
  for (const QString& s : {QString("RELATÓRIO DE SUPRIMENTO DE CAIXA"), QString("1.234,50"), QString("DINHEIRO"),
                           QString("Bruno"), d.observacao, QString("16/12/2026 15:30")})
    EXPECT_TRUE(t.contains(s)) << s.toStdString();
}

TEST_F(CaixaFixture, TheRegisterReportPDFReadsBackItsFigures) {
  // Without the external tool the test is reported as skipped, not failed.
  if (QStandardPaths::findExecutable("pdftotext").isEmpty()) GTEST_SKIP() << "pdftotext missing";
  const QString pdf = pasta.filePath("caixa.pdf");
  ExportaRelatorioCaixaPDF(TRegrasCaixaStatus(db).Caixa(1, 1), pdf);
  QProcess p;
  // The final dash sends the converted text to standard output, where it is read back; -layout
  // keeps the columns as they are placed on the page.
  p.start("pdftotext", {"-layout", pdf, "-"});
  // This is false when the program cannot start or takes over 30 seconds. The exit code is not
  // looked at, so a failed conversion shows up as missing texts below.
  ASSERT_TRUE(p.waitForFinished(30000));
  const QString texto = QString::fromUtf8(p.readAllStandardOutput());
  // Here texto is a single string, so contains finds parts of a line, unlike the list lookups of
  // the other tests.
  for (const char* s : {"STATUS", "ENCERRADO", "DATA DE FECHAMENTO", "16/12/2026", "VENDAS MESA", "107,00",
                        "DIFERENÇA", "-2,00", "USUÁRIO FECH.", "Bruno", "CAIXA01"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << s;
}

// Every sub-report runs its query on the fixture register and lays out what it
// found.
TEST_F(CaixaFixture, TheSubReportsOfTheStatusWindow) {
  // The new rows feed the figures expected below. Sale 4 has two lines of 10 plus 5 in ven_008,
  // giving the 25 of ven_009, and the same 25 is entered in the closing and in the register. That
  // receipt raises the payment form total from the 127,00 of the closing printout to 152,00.
  // Change one amount and the others must follow.
  tdb.Exec(
      "update venda set id_caixa_abertura=1, justificativa_cancelamento='cliente desistiu' where ven_001=3;"
      "update materiais set mat_012=15 where mat_001=2;"
      "insert into clientes (cli_001, emp_001, cli_002, cli_012, cep_004, cli_008, cep_003, cidade_desc) values"
      " (9, 1, 'JOAO', '3333-0000', 'RUA A', '10', 'CENTRO', 'RECIFE');"
      "update venda set cli_001=9, ven_029=502 where ven_001=2;"
      "insert into devolucaoitem (id_empresa, id_caixa, id_venda, id_vendaitem, quantidade, id_usuario) values"
      " (1, 1, 1, 1, 1, 2);"
      // a delivery with its fee, its receipt on the store-credit form
      "insert into venda (ven_001, emp_001, ven_024, ven_009, ven_008, sit_001, cli_001, b_taxa_entrega, ven_029,"
      " dat_001_1, ven_038, numero_cupom) values (4, 1, 'D', 25, 5, 1, 9, true, 777, '2026-12-16 20:00', 'CHAVE', 55);"
      "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001) values"
      " (1, 4, 1, 1, 1, 10, 10, 4), (1, 4, 2, 1, 1, 10, 10, 4);"
      "insert into encerravenda (enc_001, emp_001, ven_001, sit_001) values (4, 1, 4, 1);"
      "insert into encerravendaitem (emp_001, enc_001, ite_001, ite_003, id_formapgto) values (1, 4, 1, 25, 3);"
      "insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, classificacao, valor, id_formapgto,"
      " id_venda, id_encerravenda, item_encerravenda) values (1, 1, 9, 'E', 'V', 25, 3, 4, 4, 1);");
  TRegrasCaixaStatus st(db);
  // Read after the rows above are written; this one map supplies the register's data to every
  // layout in the test.
  const QVariantMap caixa = st.Caixa(1, 1);
  using T = TSubRelatorioCaixa;
  // One sub-report to run: what to ask for, how many rows the query must return and which texts
  // must appear once it is laid out.
  struct Caso {
    const char* nome;
    T tipo;
    // Options of the sub-report, given both to the query and to the layout.
    QVariantMap extras;
    // Counts the rows of the query's result, not printed lines; 0 means that nothing is laid out
    // for the case.
    int linhas;
    QStringList textos;
  } casos[] = {
      {"couriers and waiters", T::DetalhamentoEntregas, {}, 2, {"ACRÉSCIMOS E TAXAS EM VENDAS", "ENTREGADOR: ", "TOTAL GERAL"}},
      {"sales by operator", T::VendasOperador, {{"data1", QDate::currentDate()}, {"data2", QDate::currentDate()}}, 3,
       {"VENDAS POR OPERADOR", "Operador: Ana", "JOAO", "CLIENTE CONSUMIDOR", "Total do Operador Ana:", "145,00"}},
      {"deliveries with the fee", T::DetalhamentoVendas, {{"b_taxaentrega", true}}, 1,
       {"DETALHAMENTO DE VENDAS", "Venda 777   16/12/2026 20:00:00", "Cliente: JOAO", "RUA A, 10, CENTRO, RECIFE",
        "Retirada no Balcão: Não", "2,000", "TOTAL DAS VENDAS", "25,00"}},
      {"deliveries picked up", T::DetalhamentoVendas, {{"b_taxaentrega", false}}, 0, {}},
      {"couvert", T::TaxaCouvert, {}, 2, {"TAXAS DE COUVERT", "Mesa", "2,00"}},
      {"products sold", T::ProdutosVendidos, {}, 2,
       {"CATEGORIA: BEBIDAS", "100 - CERVEJA", "6,000", "60,00", "TOTAL BEBIDAS", "TOTAL GERAL", "140,00"}},
      {"profit", T::LucroVenda, {}, 2, {"LUCRO DOS PRODUTOS VENDIDOS", "50,00", "LUCRO TOTAL", "110,00"}},
      {"cancelled", T::CancelamentosProdutos, {}, 1,
       {"PRODUTOS CANCELADOS", "Motivo: cliente desistiu", "SUB TOTAL", "30,00"}},
      {"item discounts", T::DescontoItens, {}, 1, {"DESCONTO NOS ITENS", "200 - FEIJOADA", "40,00", "1,00"}},
      {"sale discounts with the customer", T::DescontoVendas, {{"com_Cliente", true}}, 1,
       {"DESCONTO EM VENDAS", "105,00", "5,00", "Cliente:  "}},
      {"returns", T::ProdutosDevolvidos, {}, 1, {"PRODUTOS DEVOLVIDOS", "RESPONSÁVEL Bruno", "200 - FEIJOADA", "40,00"}},
      {"payment forms", T::TotalizadorFormaPagamento, {}, 4, {"TOTALIZADOR FORMA DE PAGAMENTO", "FIADO", "152,00"}},
      {"supplies", T::Suprimentos, {{"sTituloRep", "RELATÓRIO DE SUPRIMENTOS"}}, 1, {"RELATÓRIO DE SUPRIMENTOS", "troco", "25,00"}},
      {"withdrawals", T::Retiradas, {{"sTituloRep", "RELATÓRIO DE RETIRADAS"}}, 1, {"RELATÓRIO DE RETIRADAS", "banco", "40,00"}},
      {"fees", T::ResumoDelivery, {}, 2, {"Delivery", "Mesa", "15,00"}},
      {"fiscal coupons", T::CFE, {}, 1, {"CFE EMITIDOS", "Delivery", "55", "25,00"}},
      {"store credit", T::VendasFiado, {}, 1, {"VENDAS FIADO / CREDIÁRIO", "JOAO", "777 Delivery", "25,00"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    QVariantMap p{{"id_caixa", 1}, {"emp", 1}};
    // insert replaces the value of an existing key, so a case could override the register or the
    // company set just above.
    for (auto it = c.extras.constBegin(); it != c.extras.constEnd(); ++it) p.insert(it.key(), it.value());
    const auto dados = DadosSubRelatorioCaixa(db, c.tipo, p);
    // A wrong count ends the whole test, so the cases after it do not run; SCOPED_TRACE tells
    // which one stopped it.
    ASSERT_EQ(dados->Linhas(), c.linhas);
    if (c.linhas == 0) continue;
    // The layout gets only the case's own options, such as sTituloRep or com_Cliente, without the
    // register and company keys that the query needed.
    const QStringList t = TextosRelatorio(MontaSubRelatorioCaixa(c.tipo, dados, caixa, c.extras));
    // A missing text does not stop the loop, and the message prints everything laid out for
    // comparison.
    for (const QString& s : c.textos) EXPECT_TRUE(t.contains(s)) << s.toStdString() << "\n" << t.join(" | ").toStdString();
    if (c.tipo != T::VendasOperador && c.tipo != T::DetalhamentoVendas) {
      // The register's heading on every 80 mm report.
      EXPECT_TRUE(t.contains("ENCERRADO"));
      EXPECT_TRUE(t.contains("Ana"));
    }
  }
  // One line per sale without the customer option.
  const auto descontos = DadosSubRelatorioCaixa(db, T::DescontoVendas, {{"id_caixa", 1}, {"emp", 1}});
  // The texts are joined first so that the search also finds the label inside a longer text; on
  // the list, only a text equal to "Cliente:" would count.
  EXPECT_FALSE(TextosRelatorio(MontaSubRelatorioCaixa(T::DescontoVendas, descontos, caixa, {{"com_Cliente", false}}))
                   .join("|")
                   .contains("Cliente:"));
}

// The register's fiscal coupons mark a note issued off line that the authority
// does not hold yet; one transmitted since reads like any other.
TEST_F(CaixaFixture, TheFiscalCouponsMarkAContingencyNoteNotYetSent) {
  // Both sales are contingency notes and differ in nfce_contingencia_enviada: false for sale 5,
  // true for sale 6. The mark must therefore follow that flag and not nfce_contingencia alone.
  tdb.Exec(
      "insert into venda (ven_001, emp_001, ven_024, ven_009, sit_001, ven_038, numero_cupom, tipofiscal,"
      " nfce_contingencia, nfce_contingencia_enviada) values"
      " (5, 1, 'P', 12, 1, 'CHAVE5', 61, 'NFCE', true, false), (6, 1, 'P', 8, 1, 'CHAVE6', 62, 'NFCE', true, true);"
      "insert into caixaitem (id_empresa, id_caixa, item, tipo_movimento, classificacao, valor, id_formapgto,"
      " id_venda) values (1, 1, 20, 'E', 'V', 12, 1, 5), (1, 1, 21, 'E', 'V', 8, 1, 6);");
  using T = TSubRelatorioCaixa;
  const auto dados = DadosSubRelatorioCaixa(db, T::CFE, {{"id_caixa", 1}, {"emp", 1}});
  ASSERT_EQ(dados->Linhas(), 2);
  const QStringList t = TextosRelatorio(MontaSubRelatorioCaixa(T::CFE, dados, TRegrasCaixaStatus(db).Caixa(1, 1), {}));
  const QString todo = t.join(" ");
  // Counted over the joined texts, so a second mark anywhere in the report would fail, whatever
  // text surrounds it.
  EXPECT_EQ(todo.count(QStringLiteral("CONTINGÊNCIA - NÃO ENVIADA")), 1) << todo.toStdString();
  // On sale 5's row, beside its coupon; sale 6 reads as its kind alone.
  const qsizetype marca = t.indexOf(QStringLiteral("PDV - CONTINGÊNCIA - NÃO ENVIADA"));
  // Must stop here when the mark is absent: with -1, the next check would compare the first text
  // of the report.
  ASSERT_NE(marca, -1) << todo.toStdString();
  // The texts of a row follow one another in the list, the kind of sale directly before its coupon
  // number, so neighbouring positions tie the mark to coupon 61.
  EXPECT_EQ(t.value(marca + 1), QStringLiteral("61"));
  const qsizetype enviada = t.indexOf(QStringLiteral("62"));
  // Greater than 0, not merely found, because the check below reads the text before it.
  ASSERT_GT(enviada, 0);
  EXPECT_EQ(t.value(enviada - 1), QStringLiteral("PDV"));
}

}  // namespace
