// Two tills as two processes on one database, each with its own SAT (a device
// of its own, with its own memory of what it signed): a slow device on one
// keeps no closing of the other waiting; a station killed while its device
// signs leaves a claim with the session, which the other station leaves (its
// device cannot know that session) and the killed station settles when it
// starts again, by asking its device (never signing again); two processes of
// that station settling the claim at once settle it once; two stations
// pressing the SAT shortcut at once issue once. The other station is this test
// program run again as a child.
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>

#include "GravadorMensagens.h"
#include "uFuncoes.h"
#include "VendaSAT.h"

using namespace vendasat;

void PrintTo(const QString& s, std::ostream* os);

namespace {

constexpr const char* kBanco = "QUORVI_SAT_FILHA_BANCO";
constexpr const char* kPasta = "QUORVI_SAT_FILHA_PASTA";
constexpr const char* kModo = "QUORVI_SAT_FILHA_MODO";
constexpr const char* kArquivo = "QUORVI_SAT_FILHA_ARQUIVO";
constexpr const char* kEstacao = "QUORVI_SAT_FILHA_ESTACAO";
// The child's station and this process's, each with its own device.
const QString kEstacaoA = QStringLiteral("CAIXA-A"), kEstacaoB = QStringLiteral("CAIXA-B");

// The child station: runs only when a parent starts it; a plain run skips it.
// Modes: "morre" (killed once the device signed), "antes" (killed while the
// device has the sale, before it signs), "lenta" (a device that takes 5 s),
// "atalho" (the SAT shortcut on a device that takes 1.5 s), "retoma" (the
// station started again: it settles the claims of stations gone).
TEST(EstacaoSATFilha, FechaComSAT) {
  const QByteArray banco = qgetenv(kBanco);
  if (banco.isEmpty()) GTEST_SKIP() << "the station the parent test starts";
  const QString pasta = QString::fromUtf8(qgetenv(kPasta));
  const QByteArray modo = qgetenv(kModo);
  QSqlDatabase c = quorvi::test::TestDatabase::OpenExisting(banco.toStdString(), QStringLiteral("estacao_sat_filha"));
  DefineConexaoPrincipal(c);
  SessaoAtual.iEmp = 1;
  SessaoAtual.iUsuario = 8;
  quorvi::internal::DefinePastaPrograma(pasta);
  quorvi::internal::DefinirPastaAplicacao(pasta.toStdString() + "/");
  quorvi::internal::DefineNomeComputador(QString::fromUtf8(qgetenv(kEstacao)));
  IniciaConfiguracaoSAT();
  GravadorMensagens msgs;
  FakeSATLib lib;
  lib.Responder("ConsultarStatusOperacional", comunicadorteste::StatusEm(QDateTime::currentDateTime()));
  lib.DefinirRetorno(&RetornoDispositivo);
  Disp().arquivoAssinadas = qgetenv(kArquivo).toStdString();
  Disp().proximoCFe = 601;
  if (modo == "morre") Disp().paraAposAssinar = true;
  if (modo == "antes")
    Disp().aoReceber = [](int sessao) {
      std::cout << "RECEBIDA " << sessao << std::endl;
      for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    };
  if (modo == "lenta" || modo == "atalho") {
    Disp().demoraMs = modo == "lenta" ? 5000 : 1500;
    Disp().aoReceber = [](int sessao) { std::cout << "RECEBIDA " << sessao << std::endl; };
  }
  TEmissorSAT emissor;
  emissor.OnCriar = [&](GerarCFe& g) {
    g.OnPrepararExtrato = [&](TExtratosCFe& e) {
      e.FExtrato->Filtro = fiPDF;
      e.FExtrato->SetPathPDF(pasta.toStdString() + "/pdf-filha/");
    };
  };
  DefineEmissorFiscal(&emissor);
  if (modo == "retoma") {
    const int n = TEncerramentoVenda(c, 1, 8).RetomaAbandonadas();
    int consultas = 0;
    for (const auto& ch : lib.Chamadas()) consultas += ch.starts_with("ConsultarNumeroSessao|") ? 1 : 0;
    std::cout << "RETOMADAS " << n << " " << consultas << std::endl;
  } else if (modo == "atalho") {
    bool ja = true;
    const TResultadoFiscal f = TEncerramentoVenda(c, 1, 8).EmiteAvulso(TDocumentoFiscal::SAT, 10, ja);
    std::cout << "FIM " << f.emitido << " " << ja << " " << Disp().vendasRecebidas << std::endl;
  } else {
    const TResultadoEncerramento r = TEncerramentoVenda(c, 1, 8).Encerra(DadosFechamento(c, 10));
    std::cout << "FIM " << r.encerrada << " " << Disp().vendasRecebidas << " " << r.recusa.toStdString() << std::endl;
  }
  DefineEmissorFiscal(nullptr);
  lib.DefinirRetorno(nullptr);
}

class EstacoesSAT : public VendaSAT {
 protected:
  void SetUp() override {
    VendaSAT::SetUp();
    // This process is station B; its device is its own.
    quorvi::internal::DefineNomeComputador(kEstacaoB);
    Disp().arquivoAssinadas = (dir.path() + QStringLiteral("/dispositivo-b.txt")).toStdString();
  }
  void TearDown() override {
    for (QProcess* p : {&filha, &outra})
      if (p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(10000);
      }
    quorvi::internal::DefineNomeComputador(QString());
    VendaSAT::TearDown();
  }
  // Station A's device's memory of what it signed.
  QString ArquivoAssinadas() const { return dir.path() + QStringLiteral("/dispositivo.txt"); }
  void Inicia(const char* modo, QProcess& p) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kBanco), QString::fromStdString(tdb.Name()));
    env.insert(QString::fromLatin1(kPasta), dir.path());
    env.insert(QString::fromLatin1(kModo), QString::fromLatin1(modo));
    env.insert(QString::fromLatin1(kArquivo), ArquivoAssinadas());
    env.insert(QString::fromLatin1(kEstacao), kEstacaoA);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EstacaoSATFilha.FechaComSAT")});
    ASSERT_TRUE(p.waitForStarted(10000));
  }
  void Inicia(const char* modo) { Inicia(modo, filha); }
  // The child's output up to the line that starts with `marca` (that line's rest).
  static std::string Espera(QProcess& p, std::string& texto, const char* marca, int segundos = 30) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(segundos);
    for (;;) {
      const auto i = texto.find(marca);
      if (i != std::string::npos) {
        const auto fim = texto.find('\n', i);
        if (fim != std::string::npos) return texto.substr(i + std::strlen(marca), fim - i - std::strlen(marca));
      }
      if (std::chrono::steady_clock::now() > limite) break;
      if (p.state() != QProcess::Running && !p.bytesAvailable()) break;
      if (p.waitForReadyRead(100)) texto += p.readAllStandardOutput().toStdString();
    }
    ADD_FAILURE() << "sem " << marca << ": " << texto << p.readAllStandardError().toStdString();
    return {};
  }
  std::string Espera(const char* marca, int segundos = 30) { return Espera(filha, saida, marca, segundos); }
  // Killed with no chance to tidy up; its backend gone from the server.
  void Mata() {
    const QString pid = Um(QStringLiteral("select pid from encerramento_reserva"));
    ::kill(pid_t(filha.processId()), SIGKILL);
    ASSERT_TRUE(filha.waitForFinished(10000));
    const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Um(QStringLiteral("select count(*) from pg_stat_activity where pid = %1").arg(pid)) != "0" &&
           std::chrono::steady_clock::now() < fim)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  // Kills station A once its device has the sale (`marca`), with its claim left.
  std::string MorreEm(const char* modo, const char* marca) {
    saida.clear();
    Inicia(modo);
    const std::string sessao = Espera(marca);
    if (sessao.empty()) return {};
    // Committed with the claim before the device was asked: the session.
    EXPECT_EQ(Um("select sessao_sat from encerramento_reserva where id_venda = 10"), QString::fromStdString(sessao));
    Mata();
    return sessao;
  }

  QProcess filha, outra;
  std::string saida;
};

TEST_F(EstacoesSAT, AStationKilledWhileItsDeviceSignsIsSettledOnlyByThatStationWithoutASecondCFe) {
  struct Caso {
    const char* modo;
    const char* marca;
    const char* venda;      // status, CF-e number, key length, write-back status
    const char* linhas;     // closings, cash items
  } casos[] = {
      // A's device signed: A, started again, finishes the closing with that CF-e.
      {"morre", "ASSINADO ", "1 601 44 23", "1 2"},
      // A's device had the sale but signed nothing: the claim and its rows go.
      {"antes", "RECEBIDA ", "0 - - -", "0 0"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.modo);
    tdb.Exec("delete from encerramento_reserva; delete from venda_documento_fiscal; delete from caixaitem;"
             " delete from encerravenda; delete from movimentoestoque; delete from vendaitem; delete from venda;");
    QFile::remove(ArquivoAssinadas());
    CriaVenda(tdb, 10);
    const std::string sessao = MorreEm(c.modo, c.marca);
    ASSERT_FALSE(sessao.empty());
    // Listed for the late-issue window until it is settled.
    EXPECT_EQ(VendasCFePendentes(db, 1), std::vector<int>{10});

    // B's device never had that session: B leaves the claim, asks nothing, and
    // its closing window names the station to start.
    lib.Limpar();
    lib.Responder("ConsultarStatusOperacional", comunicadorteste::StatusEm(QDateTime::currentDateTime()));
    EXPECT_EQ(TEncerramentoVenda(db, 1, 7).RetomaAbandonadas(), 0);
    const TResultadoEncerramento b = TEncerramentoVenda(db, 1, 7).Encerra(Fechamento(10));
    EXPECT_FALSE(b.encerrada);
    EXPECT_NE(b.recusa.indexOf(kEstacaoA), -1) << b.recusa.toStdString();
    EXPECT_TRUE(Chamadas("ConsultarNumeroSessao").empty());
    EXPECT_EQ(Vendas(), 0);
    EXPECT_EQ(Um("select count(*) from encerramento_reserva where id_venda = 10"), QStringLiteral("1"));

    // A starts again: its device tells what it did with the session.
    saida.clear();
    Inicia("retoma");
    EXPECT_EQ(Espera("RETOMADAS "), "1 1");
    ASSERT_TRUE(filha.waitForFinished(30000));
    EXPECT_EQ(Um("select v.sit_001, coalesce(v.numero_cupom::text, '-'), coalesce(length(v.ven_038)::text, '-'),"
                 " coalesce((select ven_satstatus::text from encerravenda where ven_001 = 10), '-')"
                 " from venda v where ven_001 = 10"),
              QString::fromLatin1(c.venda));
    EXPECT_EQ(Um("select (select count(*) from encerravenda), (select count(*) from caixaitem where id_venda = 10)"),
              QString::fromLatin1(c.linhas));
    EXPECT_EQ(Um("select count(*) from encerramento_reserva"), QStringLiteral("0"));
    EXPECT_TRUE(VendasCFePendentes(db, 1).empty());
    if (std::string(c.modo) == "antes") {
      // Undone: B's cashier closes it, and B's device signs it once.
      const TResultadoEncerramento r = TEncerramentoVenda(db, 1, 7).Encerra(Fechamento(10));
      ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
      EXPECT_EQ(Vendas(), 1);
      EXPECT_EQ(Um("select count(*) from caixaitem where id_venda = 10"), QStringLiteral("2"));
    } else {
      // One CF-e in all: A's, archived by A.
      EXPECT_EQ(Vendas(), 0);
      const QString chave = Um("select ven_038 from venda where ven_001 = 10");
      EXPECT_TRUE(QFileInfo::exists(ConfiguracaoSAT::PastaCFeVenda + QDate::currentDate().toString(QStringLiteral("yyyy/MM/")) +
                                    QStringLiteral("CFe") + chave + QStringLiteral(".xml")));
    }
  }
}

TEST_F(EstacoesSAT, TwoProcessesSettlingOneDeadClaimAtOnceSettleItOnce) {
  CriaVenda(tdb, 10);
  ASSERT_FALSE(MorreEm("morre", "ASSINADO ").empty());
  // Station A started twice at the same moment (two windows opening).
  std::string texto1, texto2;
  Inicia("retoma", filha);
  Inicia("retoma", outra);
  const std::string r1 = Espera(filha, texto1, "RETOMADAS ");
  const std::string r2 = Espera(outra, texto2, "RETOMADAS ");
  ASSERT_FALSE(r1.empty());
  ASSERT_FALSE(r2.empty());
  // One of them took the claim and settled it; the other found it taken (or gone).
  const int settled = std::stoi(r1) + std::stoi(r2);
  EXPECT_EQ(settled, 1) << r1 << " / " << r2;
  EXPECT_EQ(Um("select v.sit_001 || ' ' || v.numero_cupom || ' ' || (select count(*) from encerravenda) || ' ' ||"
               " (select count(*) from caixaitem where id_venda = 10) || ' ' ||"
               " (select count(*) from venda_documento_fiscal) || ' ' || (select count(*) from encerramento_reserva)"
               " from venda v where ven_001 = 10"),
            QStringLiteral("1 601 1 2 1 0"));
}

TEST_F(EstacoesSAT, ASlowDeviceOnOneStationKeepsNoClosingOfTheOtherWaiting) {
  CriaVenda(tdb, 10);
  CriaVenda(tdb, 20);
  Inicia("lenta");
  ASSERT_FALSE(Espera("RECEBIDA ").empty());
  // While A's device takes its 5 s: B closes a sale on the same register, with
  // its own CF-e.
  const auto inicio = std::chrono::steady_clock::now();
  const TResultadoEncerramento r = TEncerramentoVenda(db, 1, 7).Encerra(Fechamento(20));
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  const bool aindaEmitindo = Um("select count(*) from encerramento_reserva where id_venda = 10") == "1";
  RecordProperty("fechamento_durante_sat_lento_ms", std::to_string(ms));
  std::cout << "closing while another station's SAT takes 5 s: " << ms << " ms\n";
  EXPECT_TRUE(aindaEmitindo);
  // Alone it takes a few hundred ms; the bound only has to show B never waited
  // for A's device, with room for a loaded two-core machine.
  EXPECT_LT(ms, 2500);
  // Then A's sale is issued.
  EXPECT_EQ(Espera("FIM ", 30), "1 1 ");
  EXPECT_EQ(Um("select string_agg(ven_001 || ':' || sit_001 || ':' || numero_cupom, ' ' order by ven_001) from venda"),
            QStringLiteral("10:1:601 20:1:501"));
  EXPECT_EQ(Um("select count(*), count(distinct item) from caixaitem where id_caixa = 1"), QStringLiteral("4 4"));
}

TEST_F(EstacoesSAT, TwoStationsPressingTheShortcutAtOnceIssueOnceAndASecondPressIssuesNothing) {
  CriaVenda(tdb, 10);
  auto d = Fechamento(10);
  d.documento = TDocumentoFiscal::Nenhum;
  ASSERT_TRUE(TEncerramentoVenda(db, 1, 7).Encerra(d).encerrada);
  Inicia("atalho");
  ASSERT_FALSE(Espera("RECEBIDA ").empty());
  // While the other station's device signs: refused here, nothing sent.
  bool ja = true;
  const TResultadoFiscal aqui = TEncerramentoVenda(db, 1, 7).EmiteAvulso(TDocumentoFiscal::SAT, 10, ja);
  EXPECT_FALSE(aqui.emitido);
  EXPECT_FALSE(ja);
  EXPECT_FALSE(aqui.mensagem.isEmpty());
  EXPECT_EQ(Vendas(), 0);
  EXPECT_EQ(Espera("FIM "), "1 0 1");
  // Pressed again once it is issued: already issued, nothing sent.
  const TResultadoFiscal depois = TEncerramentoVenda(db, 1, 7).EmiteAvulso(TDocumentoFiscal::SAT, 10, ja);
  EXPECT_TRUE(ja);
  EXPECT_FALSE(depois.emitido);
  EXPECT_EQ(Vendas(), 0);
  EXPECT_EQ(Um("select tipofiscal, length(ven_038), numero_cupom from venda where ven_001 = 10"),
            QStringLiteral("SAT 44 601"));
  EXPECT_EQ(Um("select count(*) from venda_documento_fiscal"), QStringLiteral("1"));
}

}  // namespace
