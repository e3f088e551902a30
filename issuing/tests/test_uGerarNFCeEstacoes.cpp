// Two tills as two processes on one database, each with its own station folder
// (settings, number reserve) and its own way to the tax authority: while the
// authority holds A's note for 5 s, B closes a sale at once and issues its own
// NFC-e, and then A's note is authorised. The other station is this test
// program run again as a child.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include "GravadorMensagens.h"
#include "PortaSemServidor.h"
#include "VendaNFCe.h"
#include "uConsVendaSATRegras.h"
#include "uFuncoes.h"
#include "uJanelaFechamento.h"

using namespace vendanfce;

namespace {

constexpr const char* kBancoNFCe = "QUORVI_NFCE_FILHA_BANCO";

class EstacaoNFCeFilha : public estacao_nfce::EstacaoNFCe {};

// The child station: runs only when a parent starts it; a plain run skips it.
// Its authority holds the answer 5 s.
TEST_F(EstacaoNFCeFilha, FechaComNFCe) {
  QSqlDatabase c;
  if (!IniciaEstacaoFilha(kBancoNFCe, QStringLiteral("estacao_nfce_filha"), c)) GTEST_SKIP() << "the station the parent test starts";
  std::unique_ptr<teste::AutoridadeNFe> aut;
  TEmissorNFCe emissor;
  emissor.OnCriar = [&](GerarNFCe& g) {
    g.OnPreparar = [&](AutorizarNFCe& b) {
      const std::string chave =
          MontarChaveAcesso(35, "12345678000195", 1, b.dhEmissao, b.numero_nfce, 1, b.numero_cnf, 65);
      aut = std::make_unique<teste::AutoridadeNFe>(
          teste::AutoridadeNFe::Roteiro{{teste::AutoridadeNFe::Responder(
              teste::kAutorizacao,
              teste::RetEnviNFe(104, "Lote processado", teste::ProtNFe(chave, "", "135240000000901")), 5)}},
          QUORVI_SCHEMAS_NFE);
      TNFCe& n = b.FVURuNFe();
      ApontaServicos(n, aut->GravarTabelaServicos(pasta), 20000);
      n.SetDANFE(nullptr);
      std::cout << "ENVIANDO " << b.numero_nfce << std::endl;
    };
  };
  DefineEmissorFiscal(&emissor);
  const TResultadoEncerramento r = TEncerramentoVenda(c, 1, 8).Encerra(DadosFechamentoNFCe(c, 10));
  std::cout << "FIM " << r.encerrada << " " << r.fiscal.numero << " " << r.recusa.toStdString() << std::endl;
  DefineEmissorFiscal(nullptr);
  DefineConexaoPrincipal(QSqlDatabase());
}

class EstacoesNFCe : public VendaNFCe {
 protected:
  void TearDown() override {
    if (filha.state() != QProcess::NotRunning) {
      filha.kill();
      filha.waitForFinished(10000);
    }
    VendaNFCe::TearDown();
  }
  void Inicia() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kBancoNFCe), QString::fromStdString(tdb.Name()));
    filha.setProcessEnvironment(env);
    filha.setProcessChannelMode(QProcess::SeparateChannels);
    filha.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EstacaoNFCeFilha.FechaComNFCe")});
    ASSERT_TRUE(filha.waitForStarted(10000));
  }
  // The child's output up to the line that starts with `marca` (that line's rest).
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
  static double Ms(std::chrono::steady_clock::time_point inicio) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
  }

  QProcess filha;
  std::string saida;
};

TEST_F(EstacoesNFCe, AnAuthorityHoldingOneStationsNoteKeepsNeitherTheOthersClosingNorItsNFCeWaiting) {
  CriaVendaNFCe(tdb, 20);
  CriaVendaNFCe(tdb, 21);
  roteiro = [](const std::string& c) { return teste::AutoridadeNFe::Roteiro{{Autorizada(c, "135240000000902")}}; };
  Inicia();
  ASSERT_FALSE(Espera("ENVIANDO ").empty());
  // A's sale is claimed and marked, committed; nothing of it is held.
  ASSERT_EQ(Um("select count(*) from encerramento_reserva where id_venda = 10").toStdString(), "1");

  // B closes a sale on the same register without a fiscal document...
  auto inicio = std::chrono::steady_clock::now();
  auto d = DadosFechamentoNFCe(db, 21);
  d.documento = TDocumentoFiscal::Nenhum;
  const TResultadoEncerramento semNota = TEncerramentoVenda(db, 1, 7).Encerra(d);
  const double msFechamento = Ms(inicio);
  ASSERT_TRUE(semNota.encerrada) << semNota.recusa.toStdString();
  // ... and one with its NFC-e, while A's is still with the authority.
  inicio = std::chrono::steady_clock::now();
  const TResultadoEncerramento comNota = Fechar(20);
  const double msNFCe = Ms(inicio);
  ASSERT_TRUE(comNota.encerrada) << comNota.recusa.toStdString();
  EXPECT_EQ(Um("select count(*) from encerramento_reserva where id_venda = 10").toStdString(), "1");
  RecordProperty("fechamento_durante_nfce_lenta_ms", std::to_string(msFechamento));
  RecordProperty("nfce_durante_nfce_lenta_ms", std::to_string(msNFCe));
  std::cout << "while another station's NFC-e waits 5 s: a closing " << msFechamento << " ms, a closing with its"
            << " NFC-e " << msNFCe << " ms\n";
  EXPECT_LT(msFechamento, 500);
  // B's note came back while A's is still held (its claim is there): B waited
  // for nothing of A's. Its own time (signing, TLS, schema) is reported, not
  // bounded: on a loaded machine it says nothing about waiting.

  // Then A's note is authorised, under a number of its own.
  EXPECT_EQ(Espera("FIM "), "1 1 ");
  EXPECT_EQ(Um("select string_agg(ven_001 || ':' || sit_001 || ':' || coalesce(tipofiscal, '-') || ':' || numero_cupom,"
               " ' ' order by ven_001) from venda")
                .toStdString(),
            "10:1:NFCE:1 20:1:NFCE:2 21:1:-:1");
}

// Station A is killed while the authority holds its note; this station starts
// with the authority out of reach: the claim is named with the transport's
// cause, kept, and listed in the fiscal console until it is settled.
TEST_F(EstacoesNFCe, AClaimTheStartCannotSettleIsNamedWithItsCauseAndListedInTheConsole) {
  Inicia();
  ASSERT_FALSE(Espera("ENVIANDO ").empty());
  ASSERT_EQ(Um("select count(*) from encerramento_reserva where id_venda = 10").toStdString(), "1");
  const QString pid = Um("select pid from encerramento_reserva where id_venda = 10");
  ::kill(pid_t(filha.processId()), SIGKILL);
  ASSERT_TRUE(filha.waitForFinished(10000));
  ASSERT_TRUE(quorvi::test::EsperaFimSessao(db, pid));

  // Every service of the authority at a port where nothing listens.
  const std::string fechada = "https://127.0.0.1:" + std::to_string(teste::PortaSemServidor());
  aoPreparar = [&](AutorizarNFCe& b) { ApontaServicosPara(b, fechada); };
  GravadorMensagens msgs;
  RetomaEncerramentosAbandonados(db, true);
  aoPreparar = nullptr;
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  const QString texto = msgs.mensagens[0].texto;
  EXPECT_TRUE(texto.startsWith(QStringLiteral("Encerramentos interrompidos que não puderam ser concluídos")))
      << texto.toStdString();
  const QString linha = QStringLiteral("Venda: 10 | NFC-e nº 1 série 1 | Estação: ") + NomeComputador() +
                        QStringLiteral(" | Causa: A NFC-e 1 não teve resposta da SEFAZ");
  EXPECT_TRUE(texto.contains(linha)) << texto.toStdString();
  // The transport's cause, not a bare "try again".
  const QString causa = texto.mid(texto.indexOf(linha) + linha.size());
  EXPECT_TRUE(causa.contains(QStringLiteral("recusou a conexão"))) << texto.toStdString();
  // Still claimed, given back for the next try with its cause.
  EXPECT_EQ(Um("select count(*) from encerramento_reserva where id_venda = 10 and pid = 0"
               " and motivo_pendencia like 'A NFC-e 1 não teve resposta da SEFAZ%recusou a conexão%'"),
            QStringLiteral("1"));

  TFiltroVendasFiscais filtro;
  filtro.de = filtro.ate = QDate::currentDate().addDays(-30);  // whatever the dates, while it stands
  filtro.tipoFiscal = TTipoFiscalFiltro::NFCe;
  const std::vector<TVendaFiscal> lista = PesquisaVendasFiscais(db, filtro, 1, QDateTime::currentDateTime());
  ASSERT_EQ(lista.size(), 1u);
  EXPECT_EQ(lista[0].id_venda, 10);
  EXPECT_EQ(TextoStatusEnvioSefaz(lista[0].status_envio_sefaz), QStringLiteral("ENCERRAMENTO PENDENTE"));
  EXPECT_TRUE(MotivoPendenciaNFCe(lista[0]).contains(QStringLiteral("A NFC-e 1 não teve resposta da SEFAZ")))
      << MotivoPendenciaNFCe(lista[0]).toStdString();
  EXPECT_TRUE(RecusaReimpressaoFiscal(lista[0]).has_value());
  EXPECT_DOUBLE_EQ(TotalVendasListadas(lista), 0);
}

}  // namespace
