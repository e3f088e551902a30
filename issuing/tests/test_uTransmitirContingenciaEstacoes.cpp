// Two stations sending one note issued off line at once, as two processes on
// one database and one station folder: while the authority holds the first
// station's send, the second is told the note is being sent and asks nothing;
// the note is authorised once and the sale marked once. The other station is
// this test program run again as a child.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <iostream>
#include <thread>

#include "NFCeEmitida.h"

using namespace vendanfce;

namespace {

constexpr const char* kBancoContingencia = "QUORVI_CONTINGENCIA_FILHA_BANCO";
constexpr const char* kPastaContingencia = "QUORVI_CONTINGENCIA_FILHA_PASTA";
constexpr const char* kChaveContingencia = "QUORVI_CONTINGENCIA_FILHA_CHAVE";

class EstacaoContingenciaFilha : public estacao_nfce::EstacaoNFCe {};

// The child station: runs only when a parent starts it. Its authority holds
// the answer 3 s and then authorises the note.
TEST_F(EstacaoContingenciaFilha, TransmiteContingencia) {
  const QByteArray banco = qgetenv(kBancoContingencia);
  if (banco.isEmpty()) GTEST_SKIP() << "the station the parent test starts";
  const QString pai = QString::fromUtf8(qgetenv(kPastaContingencia));
  quorvi::internal::DefinePastaPrograma(pai);
  quorvi::internal::DefinirPastaAplicacao(pai.toStdString() + "/");
  const quorvi::db::ConnectionParams p = quorvi::test::TestDatabase::Server();
  QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("estacao_contingencia_filha"));
  c.setHostName(QString::fromStdString(p.host));
  c.setPort(p.port);
  c.setUserName(QString::fromStdString(p.user));
  c.setDatabaseName(QString::fromUtf8(banco));
  ASSERT_TRUE(c.open());
  DefineConexaoPrincipal(c);
  SessaoAtual.iEmp = 1;
  SessaoAtual.iUsuario = 8;
  const std::string chave = qgetenv(kChaveContingencia).toStdString();
  const nlohmann::json resposta = teste::AutoridadeNFe::Responder(
      teste::kAutorizacao, teste::RetEnviNFe(104, "Lote processado", teste::ProtNFe(chave, "", "135240000000901")), 3);
  teste::AutoridadeNFe aut(teste::AutoridadeNFe::Roteiro{{resposta}}, QUORVI_SCHEMAS_NFE);
  {
    GerarNFCe g(c);
    g.OnPrepararNFCe = [&](TNFCe& n) {
      n.Configuracoes().Arquivos().SetIniServicos(aut.GravarTabelaServicos(pai.toStdString()));
      n.Configuracoes().WebServices().Params().Clear();
      n.CarregarParamsServicos();
      n.Configuracoes().WebServices().SetTimeOut(20000);
      n.SetDANFE(nullptr);
    };
    const bool ok = g.TransmitirContingencia(10, 1);
    std::cout << "FIM " << ok << " " << aut.Requisicoes(teste::kAutorizacao).size() << " " << g.mensagem.toStdString()
              << std::endl;
  }
  DefineConexaoPrincipal(QSqlDatabase());
}

class EstacoesContingencia : public NFCeEmitida {
 protected:
  void SetUp() override {
    NFCeEmitida::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    EmiteOffLine();
  }
  void TearDown() override {
    if (filha.state() != QProcess::NotRunning) {
      filha.kill();
      filha.waitForFinished(10000);
    }
    NFCeEmitida::TearDown();
  }
  void Inicia() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kBancoContingencia), QString::fromStdString(tdb.Name()));
    env.insert(QString::fromLatin1(kPastaContingencia), QString::fromStdString(pasta).chopped(1));
    env.insert(QString::fromLatin1(kChaveContingencia), QString::fromStdString(chave));
    filha.setProcessEnvironment(env);
    filha.setProcessChannelMode(QProcess::SeparateChannels);
    filha.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=EstacaoContingenciaFilha.TransmiteContingencia")});
    ASSERT_TRUE(filha.waitForStarted(10000));
  }
  // The child's line that starts with `marca` (its rest).
  std::string Espera(const char* marca, int segundos = 60) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(segundos);
    for (;;) {
      const auto p = saida.find(marca);
      if (p != std::string::npos) {
        const auto fim = saida.find('\n', p);
        if (fim != std::string::npos) return saida.substr(p + std::strlen(marca), fim - p - std::strlen(marca));
      }
      if (std::chrono::steady_clock::now() > limite) break;
      if (filha.state() != QProcess::Running && !filha.bytesAvailable()) break;
      if (filha.waitForReadyRead(100)) saida += filha.readAllStandardOutput().toStdString();
    }
    ADD_FAILURE() << "sem " << marca << ": " << saida << filha.readAllStandardError().toStdString();
    return {};
  }
  // Until the child's claim is committed (bounded).
  bool EsperaReserva() {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < limite) {
      if (Um("select count(*) from nfce_envio_reserva where id_venda = 10") == QLatin1String("1")) return true;
      if (filha.state() != QProcess::Running) return false;
      filha.waitForReadyRead(20);
    }
    return false;
  }

  QProcess filha;
  std::string saida;
};

TEST_F(EstacoesContingencia, OneNoteSentByTwoStationsAtOnceIsAuthorisedOnceAndMarkedOnce) {
  tdb.Exec(
      "create table marcas_envio (id_venda integer);"
      "create function marca_envio() returns trigger language plpgsql as $$ begin"
      " insert into marcas_envio values (new.ven_001); return new; end $$;"
      "create trigger marca_envio after update on venda for each row"
      " when (not old.nfce_contingencia_enviada and new.nfce_contingencia_enviada)"
      " execute function marca_envio();");
  // This station's authority would authorise it too, if asked.
  Autoridade({{Autorizada(chave, "135240000000902")}});
  Inicia();
  ASSERT_TRUE(EsperaReserva()) << saida << filha.readAllStandardError().toStdString();

  // While the other station's send is with the authority: told so at once,
  // nothing sent, nothing waited for.
  const auto inicio = std::chrono::steady_clock::now();
  GerarNFCe g = Gerador();
  EXPECT_FALSE(g.TransmitirContingencia(10, 1));
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
  EXPECT_NE(g.mensagem.indexOf(QStringLiteral("sendo enviada à SEFAZ por outra estação")), -1)
      << g.mensagem.toStdString();
  EXPECT_LT(ms, 2500) << "waited on the other station's send";
  EXPECT_TRUE(aut->Requisicoes(teste::kAutorizacao).empty());

  const std::string fim = Espera("FIM ");
  EXPECT_EQ(fim.substr(0, 4), "1 1 ") << fim;
  // Afterwards: sent already, no call.
  GerarNFCe h = Gerador();
  EXPECT_TRUE(h.TransmitirContingencia(10, 1)) << h.mensagem.toStdString();
  EXPECT_TRUE(aut->Requisicoes(teste::kAutorizacao).empty());
  EXPECT_EQ(Um("select count(*) from marcas_envio").toStdString(), "1");
  EXPECT_EQ(
      Um("select nfce_contingencia || '' || nfce_contingencia_enviada from venda where ven_001 = 10").toStdString(),
      "truetrue");
  EXPECT_FALSE(QFile::exists(Contingencia()));
  EXPECT_TRUE(QFile::exists(Venda()));
  EXPECT_EQ(Um("select count(*) from nfce_envio_reserva").toStdString(), "0");
}

}  // namespace
