// The kitchen ticket on a private CUPS queue: what the job shows (read back
// with pdftotext), lines marked printed once, two terminals printing one tab,
// lines another printer has claimed, and a queue that refuses the job.
#include <cups/cups.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "CupsPrivado.h"
#include "MicroTerminalFixture.h"

namespace {

class ComandaCups : public TCupsPrivado, public MicroTerminalBase {
 protected:
  void SetUp() override {
    TCupsPrivado::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Inicia(TVersaoMicroTerminal::Kestin);
    NovaFila("Cozinha");
    impressora = QStringLiteral("Cozinha");
  }
  void TearDown() override {
    Termina();
    TCupsPrivado::TearDown();
  }

  static int Trabalhos() {
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs(&jobs, "Cozinha", 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(n, jobs);
    return n;
  }
  // The text of the queue's output (every job so far).
  QString TextoImpresso(std::size_t minimo) {
    const std::string bytes = Saida("Cozinha", minimo);
    const QString pdf = pasta.filePath(QStringLiteral("saida.pdf"));
    QFile f(pdf);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), qint64(bytes.size()));
    f.close();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  int NaoImpressas() { return Inteiro("select count(*) from vendaitem where imprime_comanda = 0"); }
  // Closes the order asking for the ticket, which does not print: the terminal
  // says so and waits for a key before the next order.
  bool FechaSemImprimir(TerminalFalso& t) {
    return Passo(t, "1", QStringLiteral("VENDA FINALIZADA")) && Passo(t, "0", QStringLiteral("DESEJA IMPRIMIR")) &&
           Passo(t, "1", QStringLiteral("COMANDA NAO IMPRESSA|TECLE P/ CONTINUAR")) &&
           Passo(t, "\r", QStringLiteral("COMANDA:"));
  }
};

TEST_F(ComandaCups, OneJobWithTheTabQuantitiesProductsAndNoteAndEveryLineMarkedOnce) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "no pdftotext";
  TerminalFalso& t = Conecta();
  // An earlier order of the tab left unprinted goes with the next ticket.
  ASSERT_TRUE(AteFechar(t, 12, {{"11", "2"}}));
  ASSERT_TRUE(Fecha(t, "2"));
  ASSERT_TRUE(AteFechar(t, 12, {{"10", "1"}}, "1\r"));
  ASSERT_TRUE(Fecha(t, "1"));
  EXPECT_TRUE(servidor->UltimoErro.isEmpty()) << servidor->UltimoErro.toStdString();
  EXPECT_EQ(Trabalhos(), 1);
  const QString texto = TextoImpresso(1000);
  for (const char* parte : {"COMANDA: 12", "QTDE", "Produto", "2,000", "Caipirinha", "1,000",
                            "Filé à parmegiana da casa", "Obs: Ao Ponto"})
    EXPECT_TRUE(texto.contains(QString::fromUtf8(parte))) << parte << "\n" << texto.toStdString();
  EXPECT_EQ(texto.count(QStringLiteral("Obs:")), 1) << texto.toStdString();
  EXPECT_EQ(NaoImpressas(), 0);
  EXPECT_EQ(Inteiro("select count(*) from vendaitem where imprime_comanda <> 1 or reserva_comanda is not null"), 0);
  // Nothing left to print: no job at all.
  EXPECT_EQ(ImprimeComanda(db, Inteiro("select ven_001 from venda"), impressora, TVersaoMicroTerminal::Kestin), 0);
  EXPECT_EQ(Trabalhos(), 1);
}

TEST_F(ComandaCups, TwoTerminalsPrintingOneTabPrintEachLineOnceAndClaimedLinesWait) {
  TerminalFalso& a = Conecta();
  TerminalFalso& b = Conecta();
  ASSERT_TRUE(AteFechar(a, 12, {{"11", "1"}}));
  ASSERT_TRUE(Passo(a, "1", QStringLiteral("VENDA FINALIZADA")));
  ASSERT_TRUE(AteFechar(b, 12, {{"10", "1"}}));
  ASSERT_TRUE(Passo(b, "1", QStringLiteral("VENDA FINALIZADA")));
  ASSERT_TRUE(Passo(a, "0", QStringLiteral("DESEJA IMPRIMIR")));
  ASSERT_TRUE(Passo(b, "0", QStringLiteral("DESEJA IMPRIMIR")));
  a.Envia("1");
  b.Envia("1");
  ASSERT_TRUE(EsperaAte([&] { return a.Tela().endsWith(QLatin1String("2-NAO1")) && b.Tela().endsWith(QLatin1String("2-NAO1")); }));
  EXPECT_EQ(Trabalhos(), 1);
  EXPECT_EQ(NaoImpressas(), 0);

  // A line another server is printing right now is left to it; a claim of a
  // server that died long ago is taken over.
  const int venda = Inteiro("select ven_001 from venda");
  tdb.Exec("insert into vendaitem (emp_001, ven_001, ite_001, mat_001, ite_002, ite_003, ite_005, sit_001,"
           " imprime_comanda, reserva_comanda, reserva_comanda_em) values"
           " (1, " + std::to_string(venda) + ", 10, 11, 1, 18, 18, 4, 0, 'outro', localtimestamp),"
           " (1, " + std::to_string(venda) + ", 11, 11, 1, 18, 18, 4, 0, 'morto', localtimestamp - interval '1 hour')");
  EXPECT_EQ(ImprimeComanda(db, venda, impressora, TVersaoMicroTerminal::Kestin), 1);
  EXPECT_EQ(Texto("select string_agg(ite_001 || ':' || imprime_comanda || ':' || coalesce(reserva_comanda, '-'), ','"
                  " order by ite_001) from vendaitem where ite_001 >= 10"),
            QStringLiteral("10:0:outro,11:1:-"));
}

TEST_F(ComandaCups, AStoppedQueueIsToldAtTheTerminalAndTheLinesWaitForTheNextTicket) {
  ASSERT_EQ(Executar({"cupsdisable", "Cozinha"}), 0);
  TerminalFalso& t = Conecta();
  ASSERT_TRUE(AteFechar(t, 12, {{"11", "1"}, {"10", "2"}}));
  ASSERT_TRUE(FechaSemImprimir(t));
  EXPECT_TRUE(servidor->UltimoErro.startsWith(QStringLiteral("Impressora parada [Cozinha]")))
      << servidor->UltimoErro.toStdString();
  EXPECT_EQ(Trabalhos(), 0);
  EXPECT_EQ(NaoImpressas(), 2);
  // Started again: the next ticket of the tab carries them.
  ASSERT_EQ(Executar({"cupsenable", "Cozinha"}), 0);
  EXPECT_EQ(ImprimeComanda(db, Inteiro("select ven_001 from venda"), impressora, TVersaoMicroTerminal::Kestin), 2);
  EXPECT_EQ(NaoImpressas(), 0);
}

TEST_F(ComandaCups, AQueueThatRefusesTheJobLeavesTheLinesUnprinted) {
  ASSERT_EQ(Executar({"cupsreject", "Cozinha"}), 0);
  TerminalFalso& t = Conecta();
  ASSERT_TRUE(AteFechar(t, 12, {{"11", "1"}, {"10", "2"}}));
  ASSERT_TRUE(FechaSemImprimir(t));
  EXPECT_TRUE(servidor->UltimoErro.contains(QStringLiteral("Erro ao imprimir na impressora [Cozinha]")))
      << servidor->UltimoErro.toStdString();
  EXPECT_EQ(NaoImpressas(), 2);
  EXPECT_EQ(Inteiro("select count(*) from vendaitem where reserva_comanda is not null"), 0);
  // An unknown queue alike.
  EXPECT_THROW(ImprimeComanda(db, Inteiro("select ven_001 from venda"), QStringLiteral("Nenhuma"),
                              TVersaoMicroTerminal::Kestin),
               std::runtime_error);
  EXPECT_EQ(NaoImpressas(), 2);
  // Accepting again: the next ticket takes them.
  ASSERT_EQ(Executar({"cupsaccept", "Cozinha"}), 0);
  EXPECT_EQ(ImprimeComanda(db, Inteiro("select ven_001 from venda"), impressora, TVersaoMicroTerminal::Kestin), 2);
  EXPECT_EQ(NaoImpressas(), 0);
}

}  // namespace
