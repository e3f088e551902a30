// Two tills as two processes: a station charges the card, claims the sale and is
// killed while its fiscal document is being issued. The other station finds the
// claim, settles it from what the issuer says happened, and the sale ends with
// one closing, its cash items once, its stock moved once and the card charged
// once. The killed station is this test program run again as a child.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include "EncerramentoFixture.h"

void PrintTo(const QString& s, std::ostream* os);

namespace {

constexpr const char* kVariavelBanco = "QUORVI_ESTACAO_FILHA_BANCO";

// The issuer of the station that dies: it tells the parent it is issuing and
// never answers.
class EmissorQueNaoVolta final : public TEmissorFiscal {
 public:
  TResultadoFiscal Emite(TDocumentoFiscal, int, int, const QString&) override {
    std::cout << "EMITINDO" << std::endl;
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
};

// The child station: runs only when the parent starts it with the database's
// name; a plain run of the suite skips it.
TEST(EstacaoFilha, CobraReservaEMorreEmitindo) {
  const QByteArray banco = qgetenv(kVariavelBanco);
  if (banco.isEmpty()) GTEST_SKIP() << "the station the parent test starts and kills";
  const quorvi::db::ConnectionParams p = quorvi::test::TestDatabase::Server();
  QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("estacao_filha"));
  c.setHostName(QString::fromStdString(p.host));
  c.setPort(p.port);
  c.setUserName(QString::fromStdString(p.user));
  c.setDatabaseName(QString::fromUtf8(banco));
  c.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
  ASSERT_TRUE(c.open());
  DefineConexaoPrincipal(c);
  SessaoAtual.iEmp = 1;
  SessaoAtual.iUsuario = 8;
  quorvi::test::TefGravador tef;
  EmissorQueNaoVolta emissor;
  DefineTefCartao(&tef);
  DefineEmissorFiscal(&emissor);
  TEncerramentoVenda enc(c, 1, 8);
  std::vector<TLinhaPagamento> linhas{Linha(kDinheiro, 30), Linha(kCredito, 50)};
  ASSERT_FALSE(enc.PagaCartoes(linhas, 10, 510).has_value());
  TDadosEncerramento d;
  d.id_venda = 10;
  d.tipo_venda = QStringLiteral("M");
  d.nro_venda = 510;
  d.id_caixa = 1;
  d.valor_total_venda = 80;
  d.linhas = linhas;
  d.documento = TDocumentoFiscal::NFCe;
  d.itens_vistos = AssinaturaItensVenda(c, 1, {10});
  enc.Encerra(d);  // never returns: the parent kills this process while it issues
  FAIL() << "the issuer answered";
}

TEST_F(EncerramentoVenda, AStationKilledWhileItIssuesLeavesAClaimTheOtherSettlesOnce) {
  struct Caso {
    TSituacaoDocumento destino;
    const char* situacao;
    const char* encerramentos_caixa_estoque;
    const char* cartao;
  } casos[] = {
      // Not issued: the claim and its rows go; the approval waits for the retry.
      {TSituacaoDocumento::NaoEmitido, "21", "0 0 0", "4"},
      // Issued: the closing is finished from the claim, the approval taken.
      {TSituacaoDocumento::Emitido, "1", "1 2 2", "1"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(int(c.destino));
    tdb.Exec("delete from venda_tef; delete from venda_cobranca_cartao; delete from venda_documento_fiscal;"
             " delete from encerravenda; delete from caixaitem where id_venda = 10; delete from movimentoestoque;"
             " update venda set sit_001 = 21, tipofiscal = null where ven_001 = 10");
    QProcess filha;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kVariavelBanco), QString::fromStdString(tdb.Name()));
    filha.setProcessEnvironment(env);
    filha.setProcessChannelMode(QProcess::SeparateChannels);
    filha.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=EstacaoFilha.CobraReservaEMorreEmitindo")});
    ASSERT_TRUE(filha.waitForStarted(10000));
    QByteArray saida;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!saida.contains("EMITINDO") && std::chrono::steady_clock::now() < limite &&
           filha.state() == QProcess::Running)
      if (filha.waitForReadyRead(200)) saida += filha.readAllStandardOutput();
    ASSERT_TRUE(saida.contains("EMITINDO")) << saida.toStdString() << filha.readAllStandardError().toStdString();
    // Claimed and charged, the station dies with no chance to tidy up.
    ASSERT_EQ(Conta("encerramento_reserva", 10), 1);
    ::kill(pid_t(filha.processId()), SIGKILL);
    ASSERT_TRUE(filha.waitForFinished(10000));
    const QString pid = Um("select pid from encerramento_reserva");
    const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Um(QStringLiteral("select count(*) from pg_stat_activity where pid = %1").arg(pid)) != "0" &&
           std::chrono::steady_clock::now() < fim)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));

    emissor.consulta = c.destino;
    EXPECT_EQ(TEncerramentoVenda(db, 1, 7).RetomaAbandonadas(), 1);
    EXPECT_EQ(TEncerramentoVenda(db, 1, 7).RetomaAbandonadas(), 0);
    EXPECT_EQ(Um("select sit_001 from venda where ven_001 = 10"), QString::fromUtf8(c.situacao));
    EXPECT_EQ(Um("select (select count(*) from encerravenda where ven_001 = 10),"
                 " (select count(*) from caixaitem where id_venda = 10), (select count(*) from movimentoestoque)"),
              QString::fromUtf8(c.encerramentos_caixa_estoque));
    EXPECT_EQ(Um("select string_agg(situacao::text, ' ') from venda_tef"), QString::fromUtf8(c.cartao));
    if (c.destino == TSituacaoDocumento::NaoEmitido) {
      // The cashier here closes the sale with lines of their own: no line holds
      // the dead station's approval, so it is undone before this card is
      // charged, and the customer pays once.
      tef.cobrancas.clear();
      tef.canceladas.clear();
      const QString morta = Um("select autorizacao from venda_tef");
      std::vector<TLinhaPagamento> linhas{Linha(kDinheiro, 30), Linha(kCredito, 50)};
      ASSERT_FALSE(TEncerramentoVenda(db, 1, 7).PagaCartoes(linhas, 10, 510).has_value());
      EXPECT_EQ(tef.canceladas, QStringList{morta});
      EXPECT_EQ(tef.cobrancas, std::vector<double>{50});
      ASSERT_TRUE(TEncerramentoVenda(db, 1, 7).Encerra(Mesa(linhas)).encerrada);
      EXPECT_EQ(Um("select string_agg(situacao::text, ' ' order by id_venda_tef) from venda_tef"),
                QStringLiteral("2 1"));
      EXPECT_EQ(Um("select count(*) from caixaitem where id_venda = 10"), QStringLiteral("2"));
      ConfereTotal(10);
    }
    emissor.consulta = TSituacaoDocumento::NaoEmitido;
  }
}

}  // namespace
