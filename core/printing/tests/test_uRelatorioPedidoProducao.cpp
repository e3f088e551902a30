// The report ticket of a place that prints by report: its laid-out page, and a
// production tick that sends it to a queue of a private CUPS scheduler, marking the
// lines printed only when the queue took the job.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <chrono>
#include <thread>

#include "CupsPrivado.h"
#include "Funcao_DB.h"
#include "GravadorMensagens.h"
#include "Relatorio.h"
#include "TestDatabase.h"
#include "uCaminhos.h"
#include "uConfiguracao.h"
#include "uImpressaoProducao.h"
#include "uMenu.h"
#include "uMenuServicos.h"
#include "uRelatorioPedidoProducao.h"

namespace {

// Builds a line with a fixed sale, table, waiter and order number, so tests state only what
// differs. A fracionado of 0 marks an ordinary line; lines sharing another value form one
// fractional group. Texts pass through fromUtf8 to keep their accents.
TLinhaPedidoProducao LinhaPedido(int item, const char* qtd, const char* produto, int fracionado = 0) {
  TLinhaPedidoProducao l;
  l.id_venda = 1;
  l.item = item;
  l.ite_013 = 2;
  l.quantidade = QString::fromUtf8(qtd);
  l.produto = QString::fromUtf8(produto);
  l.item_fracionado = fracionado;
  l.mesa_delivery = QStringLiteral("MESA 05");
  l.nome_mesa = QStringLiteral("Família Silva");
  l.nro_venda = QStringLiteral("321");
  l.garcom = QStringLiteral("GARÇOM: Pedro");
  l.tipo_venda = QStringLiteral("M");
  return l;
}

// Counts occurrences by searching again one character after each hit, so overlapping ones count
// too: "aa" is found twice in "aaa". The "%PDF-" marker cannot overlap itself, so each header
// counts once.
int ContaTrechos(const std::string& s, const std::string& parte) {
  int n = 0;
  for (std::size_t p = s.find(parte); p != std::string::npos; p = s.find(parte, p + 1)) ++n;
  return n;
}

}  // namespace

TEST(RelatorioPedidoProducao, TheTicketListsItsHeaderLinesCompositionNotesAndFractionalGroups) {
  TPedidoProducao p;
  p.id_venda = 1;
  p.local = 2;
  p.linhas.push_back(LinhaPedido(1, "1", "Filé à parmegiana"));
  // The amount and unit are printed apart: 150 becomes "150,000" in the quantity column, and the
  // unit goes in front of the ingredient, "G Queijo muçarela".
  p.linhas[0].composicao = {{QStringLiteral("Queijo muçarela"), 150, QStringLiteral("G")}};
  p.linhas[0].observacoes = {QStringLiteral("OBS.: bem passado [sem sal]"), QStringLiteral("OPC.: 2 - Bacon")};
  p.linhas.push_back(LinhaPedido(2, "1/2", "Pizza (Grande)", 1));
  p.linhas.push_back(LinhaPedido(3, "1/2", "Pizza (Grande)", 1));
  p.linhas[2].observacoes = {QStringLiteral("OPC.: Borda recheada")};
  p.linhas.push_back(LinhaPedido(4, "1/4", "Pizza (Média)", 2));
  p.linhas.push_back(LinhaPedido(5, "3", "Suco"));

  // The issue time is passed in quotes here and without them further down; both must print as
  // 14/03/2026 19:45 with no quotes.
  const TRelatorio r = RelatorioPedidoProducao(p, QStringLiteral("'14/03/2026 19:45'"));
  const auto paginas = PreparaRelatorio(r);
  ASSERT_EQ(paginas.size(), 1u);  // a roll: one page as tall as the ticket
  EXPECT_DOUBLE_EQ(paginas[0].Largura, 80);
  // Comparing the full list fixes the order: header, column titles, then each line followed by its
  // own ingredients and notes. The brackets in "[sem sal]" must be printed literally.
  EXPECT_EQ(paginas[0].Textos(),
            QStringList({"MESA 05", "Família Silva", "PEDIDO: 321", "EMISSÃO: 14/03/2026 19:45", "GARÇOM: Pedro",
                         "QTDE", "DESCRIÇÃO",
                         "1", "Filé à parmegiana", "INGREDIENTES", "150,000", "G Queijo muçarela",
                         "OBS.: bem passado [sem sal]", "OPC.: 2 - Bacon",
                         "ITEM FRACIONADO", "1/2", "Pizza (Grande)", "1/2", "Pizza (Grande)", "OPC.: Borda recheada",
                         "ITEM FRACIONADO", "1/4", "Pizza (Média)",
                         "3", "Suco"}));

  // A customer shows under the waiter; a sale without table name or waiter leaves
  // their lines out.
  p.tem_cliente = true;
  p.cli_002 = QStringLiteral("Ana Souza");
  // Every line is changed, because the header values are carried by the lines and not by the order
  // itself.
  for (TLinhaPedidoProducao& l : p.linhas) {
    l.mesa_delivery = QStringLiteral("DELIVERY");
    l.nome_mesa.clear();
    l.garcom.clear();
  }
  const QStringList t = PreparaRelatorio(RelatorioPedidoProducao(p, QStringLiteral("14/03/2026 19:45")))[0].Textos();
  // The first five texts are enough. "QTDE" in fifth place proves that the empty table name and
  // waiter left no blank entries and that nothing stands between the customer and the column
  // titles.
  EXPECT_EQ(t.mid(0, 5), QStringList({"DELIVERY", "PEDIDO: 321", "EMISSÃO: 14/03/2026 19:45",
                                      "CLIENTE: Ana Souza", "QTDE"}));
}

namespace {

// A production station whose kitchen prints by report on a queue of the private
// scheduler.
class PedidoProducaoCups : public TCupsPrivado {
 protected:
  void SetUp() override {
    TCupsPrivado::SetUp();
    // The base class may have skipped or failed, and its return does not stop this function.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(pasta.isValid());
    quorvi::internal::DefinePastaPrograma(pasta.path());
    CriaPastaPrograma("CONF");
    db = tdb.Open(QStringLiteral("conexao_pedido_cups"));
    DefineConexaoPrincipal(db);
    SessaoAtual = Projeto{};
    SessaoAtual.iEmp = 1;
    // Both lines start with ite_008 'N' and ite_011 'S', which Marcas reads as "NS": sent but not
    // yet printed. They belong to one sale and one place, so they are expected on the same ticket,
    // with waiter 7 giving "GARÇOM: Pedro".
    tdb.Exec(
        "insert into empresas (emp_001, emp_002, emp_003) values (1, 'Razão', 'Bar do Porto');"
        "insert into usuarios (usu_001, usu_002, usu_003, sit_001) values (7, 'Pedro', 'pedro', 4);"
        "insert into unidades (uni_001, emp_001, uni_002, uni_003) values (1, 1, 'Unidade', 'UN');"
        "insert into materiais (mat_001, emp_001, mat_003, uni_001, b_venda_tamanho) values"
        " (10, 1, 'Filé à parmegiana', 1, false), (11, 1, 'Risoto de cogumelos', 1, false);"
        "insert into mesa (mes_001, emp_001, mes_002, mes_003) values (1, 1, 'MESA 05', 5);"
        "insert into venda (ven_001, emp_001, ven_024, ven_025, ven_027, ven_029, sit_001)"
        " values (1, 1, 'M', 1, 'Família Silva', 101, 8);"
        "insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, ite_013,"
        " ite_011, ite_008, quantidade_impressao, gar_001) values"
        " (1, 1, 1, 10, 1, 10, 10, 2, 'S', 'N', 1, 7), (1, 1, 2, 11, 2, 10, 20, 2, 'S', 'N', 2, 7)");
    GravaConfigLogico("CKIMPRIMEPEDIDOSCOZINHA", true);
    GravaConfigInteiro("CXMODOIMPCOZINHA", 0);
    // The setting names a queue that SetUp does not create, so a test starts with a failing
    // printer until it calls NovaFila.
    GravaConfigTexto("CAMIMPCOZINHA", QStringLiteral("Cozinha"));
    s = std::make_unique<TServicosMenu>(db);
    prod = std::make_unique<TImpressaoProducao>(*s);
  }
  void TearDown() override {
    // The production object was built on *s, so it must be destroyed before the services, and both
    // before the connection they work on is removed.
    prod.reset();
    s.reset();
    DefineConexaoPrincipal(QSqlDatabase());
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conexao_pedido_cups"));
    quorvi::internal::DefinePastaPrograma({});
    SessaoAtual = Projeto{};
    TCupsPrivado::TearDown();
  }

  // Returns one two-letter mark per sale line, in line order: ite_008 first, then ite_011. Reading
  // straight from the table shows what was really stored after a tick.
  QStringList Marcas() {
    QStringList r;
    TQuery q(db);
    AbreSQL(q, QStringLiteral("select ite_008 || ite_011 from vendaitem where ven_001 = 1 order by ite_001"), {});
    for (; !q.Eof(); q.Next()) r << q.Fields(0).AsString();
    return r;
  }

  // The queue's output once it holds `jobs` PDF jobs (bounded wait).
  std::string Jobs(const std::string& fila, int jobs) {
    std::string saida = Saida(fila, 1000);
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // Stops when enough PDF headers have arrived or 15 seconds have passed. On a timeout it
    // returns what it has, so the caller's count fails instead of the test hanging. The steady
    // clock keeps the limit unaffected by changes to the system time.
    while (ContaTrechos(saida, "%PDF-") < jobs && std::chrono::steady_clock::now() < limite) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      // Asks for one byte more than is already held, so output that has been seen does not satisfy
      // the request again.
      saida = Saida(fila, saida.size() + 1);
    }
    return saida;
  }

  quorvi::test::TestDatabase tdb;
  QSqlDatabase db;
  QTemporaryDir pasta;
  GravadorMensagens msgs;
  std::unique_ptr<TServicosMenu> s;
  std::unique_ptr<TImpressaoProducao> prod;
};

}  // namespace

TEST_F(PedidoProducaoCups, AReportPlaceSendsItsTicketToItsQueueAndMarksTheLinesOnlyWhenItPrinted) {
  // The kitchen's queue is missing: the ticket fails and its lines are not printed.
  prod->TmImpMobileTimer();
  // Two pending lines must give one message, since they share a ticket. ASSERT protects the index
  // below.
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(msgs.mensagens[0].texto,
            "Não foi possível imprimir os pedidos na impressora Cozinha\r\nDetalhes do erro: "
            "Impressora não encontrada [Cozinha]");
  // A failed tick turns "NS" into "NN": the request is cleared but the line is not marked printed,
  // so the order is not lost.
  EXPECT_EQ(Marcas(), QStringList({"NN", "NN"}));

  // With the queue there, the next line sent takes them along, in two copies.
  NovaFila("Cozinha");
  // Set after the production object was made and still expected to count, so the number of copies
  // has to be read at printing time.
  GravaConfigInteiro("edQtdeViasProducao", 2);
  tdb.Exec("update vendaitem set ite_011 = 'S' where ven_001 = 1 and ite_001 = 2");
  prod->TmImpMobileTimer();
  // Still the one message from the failed attempt: the successful tick adds none.
  EXPECT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_EQ(Marcas(), QStringList({"SN", "SN"}));
  // Each copy arrives as a PDF of its own, so two copies mean waiting for two headers.
  const std::string saida = Jobs("Cozinha", 2);
  EXPECT_EQ(ContaTrechos(saida, "%PDF-"), 2);
  ASSERT_EQ(saida.substr(0, 5), "%PDF-");

  // What the cook reads: the first job's text.
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) return;
  QTemporaryDir tmp;
  QFile f(tmp.filePath(QStringLiteral("pedido.pdf")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The search starts at 1 to pass over the header at position 0. The position of the second
  // header is therefore the length of the first job, and only that much is written, leaving one
  // complete PDF.
  const std::size_t segundo = saida.find("%PDF-", 1);
  f.write(saida.data(), static_cast<qint64>(segundo));
  f.close();
  QProcess pdf;
  pdf.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), f.fileName(), QStringLiteral("-")});
  ASSERT_TRUE(pdf.waitForFinished(30000));
  const QString texto = QString::fromUtf8(pdf.readAllStandardOutput());
  for (const char* parte : {"MESA 05", "Família Silva", "PEDIDO: 101", "GARÇOM: Pedro", "Filé à parmegiana",
                            "Risoto de cogumelos"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(parte))) << parte << "\n" << texto.toStdString();
}
