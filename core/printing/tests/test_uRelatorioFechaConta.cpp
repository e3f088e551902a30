// The pre-bill printed by report: its laid-out roll, and a table's pre-bill read
// from the database and sent to the cash printer's queue of a private CUPS
// scheduler.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "CupsPrivado.h"
#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "Relatorio.h"
#include "TestDatabase.h"
#include "VURuTypes.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uControleMesaRelatorios.h"
#include "uCupomPOS.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uRelatorioFechaConta.h"

// Every figure is typed in, so the expected texts show formatting and order as well as values.
// They agree with each other: 29,90 x 2 = 59,80, plus two halves at 25,00 gives the subtotal
// 109,80; adding 10,98 and 28,00 gives 148,78, and dividing by 2 people gives 74,39. No database
// or printer is involved.
TEST(RelatorioFechaConta, ThePreBillListsLinesExtrasFractionalItemsTotalsAndWhatIsStillToPay) {
  TDadosCupomPOS d;
  TCupomVenda& v = d.dsVenda;
  v.tipo_venda = QStringLiteral("M");
  v.descricao_mesa = QStringLiteral("MESA 05");
  v.data_abertura = QDateTime(QDate(2026, 3, 14), QTime(19, 5));
  v.data_atual = QDateTime(QDate(2026, 3, 14), QTime(21, 30));
  v.total_itens = 109.8;
  v.valor_tx = 10.98;
  v.total_couvert = 28;
  v.nro_pessoas = 2;
  v.valor_total_venda = 148.78;
  v.valor_pessoa = 74.39;
  d.dsVendaItem.push_back(
      {QStringLiteral("Filé à parmegiana"), 29.9, 2, 59.8, {QStringLiteral("Opcional: Bacon (Valor: 6,00)")}});
  // Both halves carry the same first value, 1, and are expected under a single "Item Fracionado"
  // guide. Each shows the full price 50,00 beside its own share, 25,00.
  d.dsVendaItemFracionadoRep.push_back({1, QStringLiteral("Pizza calabresa"), 50, QStringLiteral("1/2"), 25, {}});
  d.dsVendaItemFracionadoRep.push_back(
      {1, QStringLiteral("Pizza muçarela"), 50, QStringLiteral("1/2"), 25,
       {QStringLiteral("Opcional: Borda recheada (Valor: 4,00)")}});
  d.dsParcelasPagamentos.push_back({QStringLiteral("DINHEIRO"), 20});
  d.dsParcelasPagamentos.push_back({QStringLiteral("PIX"), 0.1});
  d.dsParcelasPagamentos.push_back({QStringLiteral("PAGAMENTO PENDENTE"), 100.68});
  TCupomEmpresa emp;
  emp.emp_003 = QStringLiteral("Bar do Porto");
  emp.cep_004 = QStringLiteral("Rua da Praia");
  emp.emp_007 = QStringLiteral("12");
  emp.cep_003 = QStringLiteral("Centro");
  emp.emp_013 = QStringLiteral("(51) 3333-4444");

  // The customer's name, the closing notice and the couvert label are passed in apart from the
  // sale data. The square brackets in the name must reach the paper as typed, not be taken as
  // report syntax.
  const auto paginas = PreparaRelatorio(RelatorioFechaConta(d, emp, QStringLiteral("Família [Silva]"),
                                                            QStringLiteral("Taxa de serviço opcional"),
                                                            QStringLiteral("Couvert artístico (+):")));
  // Checked with ASSERT because the lines below index page 0, which an empty result would not
  // have.
  ASSERT_EQ(paginas.size(), 1u);
  EXPECT_DOUBLE_EQ(paginas[0].Largura, 80);
  const QString guia = QStringLiteral("- - - - - - - - - - - - - - Item Fracionado - - - - - - - - - - - - - -");
  // The whole list is compared, so a missing, extra or moved text fails the test. Quantities take
  // three decimals (2 becomes "2,000") while money takes two (0.1 becomes "0,10"). The item
  // discount is never set above, yet its line is still printed, as "0,00".
  EXPECT_EQ(paginas[0].Textos(),
            QStringList({"*** CUPOM PARA SIMPLES CONFERENCIA ***", "*** NAO É DOCUMENTO FISCAL ***", "Bar do Porto",
                         "Rua da Praia, 12 - Centro", "Fone.: (51) 3333-4444", "MESA 05", "Cliente: Família [Silva]",
                         "Abertura:", "14/03/2026 19:05:00", "Fechamento:", "14/03/2026 21:30:00",
                         "Descrição dos produtos", "Valor", "Qtde.", "Total",
                         "Filé à parmegiana", "29,90", "2,000", "59,80", "Opcional: Bacon (Valor: 6,00)",
                         guia, "Pizza calabresa", "50,00", "1/2", "25,00",
                         "Pizza muçarela", "50,00", "1/2", "25,00", "Opcional: Borda recheada (Valor: 4,00)",
                         "- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -",
                         "Sub Total:", "109,80", "Desconto nos itens (-):", "0,00", "Taxa de Serviço (+):", "10,98",
                         "Couvert artístico (+):", "28,00", "Total:", "148,78", "Qtde. de Pessoas:", "2",
                         "Total por pessoa:", "74,39",
                         "DINHEIRO", "20,00", "PIX", "0,10", "PAGAMENTO PENDENTE", "100,68",
                         "Taxa de serviço opcional"}));
}

namespace {

// Gives each test its own scheduler, database and program folder. The main connection, the session
// and the program folder are process-wide, so whatever SetUp changes there has to be put back by
// TearDown or it would leak into later tests.
class FechaContaCups : public TCupsPrivado {
 protected:
  void SetUp() override {
    TCupsPrivado::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function. Without this
    // check the set-up would carry on with no scheduler running.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    CriaPastaPrograma("CONF");
    db = tdb.Open(QStringLiteral("conexao_fecha_conta"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    // One sale on MESA 05 with a single line, 2 x 29.9 = 59.8, and an advance payment of 20. No
    // service charge or couvert is inserted, so 39,80 is what remains to be paid.
    tdb.Exec(
        "insert into empresas (emp_001, emp_002, emp_003, cep_004, emp_007) values"
        " (1, 'Razão', 'Bar do Porto', 'Rua da Praia', '12');"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN');"
        "insert into materiais (mat_001, emp_001, mat_003, uni_001) values (10, 1, 'Filé à parmegiana', 1);"
        "insert into mesa (mes_001, emp_001, mes_002, mes_003) values (1, 1, 'MESA 05', 5);"
        "insert into formapgto (for_001, emp_001, for_002, sfi_codigo) values (1, 1, 'DINHEIRO', 1);"
        "insert into venda (ven_001, emp_001, ven_024, ven_025, ven_027, ven_029, sit_001, nro_pessoas, ven_004)"
        " values (1, 1, 'M', 1, 'Família Silva', 101, 8, 2, '2026-03-14 19:05');"
        "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, ite_013, sit_001)"
        " values (1, 1, 1, 10, 2, 29.9, 59.8, 2, 4);"
        "insert into venda_pag_antecipado (id_venda, id_empresa, id_formapgto, valor) values (1, 1, 1, 20)");
    // The pre-bill is printed with this mode at 0; under it the cash queue receives a PDF, which
    // the test checks by its first bytes.
    GravaConfigInteiro("CXMODOIMPCAIXA", 0);
    s = std::make_unique<TServicosMenu>(db);
  }
  // Runs even when SetUp stopped early, so each step must also work on members that were never
  // filled: resetting a null pointer or removing an unknown connection name does no harm.
  void TearDown() override {
    // The services were built on the connection, so they go first. The main connection and the
    // local handle follow, because Qt warns and leaves queries unusable if removeDatabase runs
    // while a connection is still in use.
    s.reset();
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_fecha_conta"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
    TCupsPrivado::TearDown();
  }

  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  QTemporaryDir pasta;
  GravadorMensagens msgs;
  std::unique_ptr<TServicosMenu> s;
};

}  // namespace

TEST_F(FechaContaCups, ATablesPreBillByReportReachesTheCashQueueAndAnUnknownQueueIsAnError) {
  GravaConfigTexto("CAMIMPCAIXA", QStringLiteral("Inexistente"));
  TfrmControleMesaRelatorios relatorios(*s);
  // A try block is used instead of EXPECT_THROW so that the message can be compared too. It must
  // name the configured queue, and ADD_FAILURE catches the case where nothing is thrown.
  try {
    relatorios.ImprimeVenda(1, false);
    ADD_FAILURE() << "printed on a queue that does not exist";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Impressora não encontrada [Inexistente]");
  }

  // The queue is read when the printing object is made, as every caller makes one.
  NovaFila("Caixa");
  GravaConfigTexto("CAMIMPCAIXA", QStringLiteral("Caixa"));
  // A fresh object is needed here: the one made above was built while the setting still named the
  // missing queue.
  TfrmControleMesaRelatorios(*s).ImprimeVenda(1, false);
  EXPECT_TRUE(msgs.mensagens.empty());
  const std::string job = Saida("Caixa", 1000);
  // Stops the test if the output is not a PDF, since the rest hands these bytes to a converter. An
  // empty output fails here as well, as substr(0, 5) of an empty string is just empty.
  ASSERT_EQ(job.substr(0, 5), "%PDF-");

  // The text check is optional: on a machine without pdftotext the test ends here, having already
  // proved that a PDF reached the queue.
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) return;
  QTemporaryDir tmp;
  QFile f(tmp.filePath(QStringLiteral("conta.pdf")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(job.data(), static_cast<qint64>(job.size()));
  // Closing flushes the buffered bytes to disk before another process opens the file.
  f.close();
  QProcess pdf;
  // The final "-" sends the extracted text to standard output, and -layout keeps the columns of a
  // line together.
  pdf.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), f.fileName(), QStringLiteral("-")});
  ASSERT_TRUE(pdf.waitForFinished(30000));
  const QString texto = QString::fromUtf8(pdf.readAllStandardOutput());
  // Only presence is checked, not order. "39,80" appears nowhere in the inserted rows: it has to
  // be worked out as 59,80 less the 20,00 already paid.
  for (const char* parte : {"CUPOM PARA SIMPLES CONFERENCIA", "Bar do Porto", "MESA 05", "Cliente: Família Silva",
                            "Filé à parmegiana", "59,80", "DINHEIRO", "PAGAMENTO PENDENTE", "39,80"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(parte))) << parte << "\n" << texto.toStdString();
}
