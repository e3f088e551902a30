// A sale paid partly by card whose NFC-e answer is lost, through the closing's
// own code: the authority keeps the first note it got under a key (its
// protocols state that note's digest), and each way of losing the answer (held
// past the time-out, the station killed while the authority holds it, the
// database cut once it came) ends with one note at the authority, the one
// first sent with the card receipt, recorded on the sale.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <iostream>
#include <thread>

#include "VURuNFeDuvidas.h"
#include "VURuNotasFiscais.h"
#include "VendaNFCe.h"

using namespace vendanfce;

namespace {

constexpr const char* kBancoReenvio = "QUORVI_NFCE_REENVIO_BANCO";
constexpr const char* kServicosReenvio = "QUORVI_NFCE_REENVIO_SERVICOS";
const QString kComprovanteReenvio = QStringLiteral("COMPROVANTE CARTAO VISA AUT 123456 R$ 42,00");

TDadosEncerramento FechamentoComCartao(QSqlDatabase c, int venda) {
  TDadosEncerramento d = DadosFechamentoNFCe(c, venda);
  d.texto_tef = kComprovanteReenvio;
  return d;
}

// An answer of the authority for whatever note the request names.
nlohmann::json ParaQualquerNota(nlohmann::json r, const char* padrao) {
  r["substitute"] = {{"@CHAVE@", padrao}};
  return r;
}
constexpr const char* kNotaDoEnvio = "Id=\"NFe([0-9]{44})\"";
constexpr const char* kNotaDaConsulta = "<chNFe>([0-9]{44})</chNFe>";

nlohmann::json AutorizacaoDeQualquer(const std::string& protocolo, double atraso = 0) {
  return ParaQualquerNota(
      teste::AutoridadeNFe::Responder(
          teste::kAutorizacao,
          teste::RetEnviNFe(104, "Lote processado", teste::ProtNFe("@CHAVE@", "", protocolo)), atraso),
      kNotaDoEnvio);
}
nlohmann::json DuplicidadeDeQualquer() {
  return ParaQualquerNota(
      teste::AutoridadeNFe::Responder(
          teste::kAutorizacao,
          teste::RetEnviNFe(104, "Lote processado",
                            teste::ProtNFe("@CHAVE@", "", "", 204, "Rejeição: Duplicidade de NF-e"))),
      kNotaDoEnvio);
}
nlohmann::json ConsultaDeQualquer(const std::string& protocolo) {
  return ParaQualquerNota(
      teste::AutoridadeNFe::Responder(
          teste::kConsulta, teste::RetConsSitNFe(100, "Autorizado o uso da NF-e", "@CHAVE@",
                                                 teste::ProtNFe("@CHAVE@", "", protocolo))),
      kNotaDaConsulta);
}

// The NFe group of a request's body (the note as it travelled).
std::string NotaDoCorpo(const std::string& corpo) {
  const auto ini = corpo.find("<NFe");
  const auto fim = corpo.find("</NFe>");
  return ini == std::string::npos || fim == std::string::npos ? std::string() : corpo.substr(ini, fim + 6 - ini);
}

class EstacaoCartaoFilha : public estacao_nfce::EstacaoNFCe {};

// The station the parent kills while the authority holds its answer: it closes
// sale 10 with a card receipt against the parent's authority.
TEST_F(EstacaoCartaoFilha, FechaComCartao) {
  QSqlDatabase c;
  if (!IniciaEstacaoFilha(kBancoReenvio, QStringLiteral("estacao_cartao_filha"), c)) GTEST_SKIP() << "the station the parent test starts";
  const std::string servicos = qgetenv(kServicosReenvio).toStdString();
  TEmissorNFCe emissor;
  emissor.OnCriar = [&](GerarNFCe& g) {
    g.OnPreparar = [&](AutorizarNFCe& b) {
      TNFCe& n = b.FVURuNFe();
      ApontaServicos(n, servicos, 600000);
      n.SetDANFE(nullptr);
      std::cout << "ENVIANDO " << b.numero_nfce << std::endl;
    };
  };
  DefineEmissorFiscal(&emissor);
  const TResultadoEncerramento r = TEncerramentoVenda(c, 1, 8).Encerra(FechamentoComCartao(c, 10));
  std::cout << "FIM " << r.encerrada << std::endl;
  DefineEmissorFiscal(nullptr);
  DefineConexaoPrincipal(QSqlDatabase());
}

class ReenvioNFCeCartao : public VendaNFCe {
 protected:
  void TearDown() override {
    if (filha.state() != QProcess::NotRunning) {
      filha.kill();
      filha.waitForFinished(10000);
    }
    VendaNFCe::TearDown();
  }

  // The authority of every case: the first send's answer as the case wants
  // it, a duplicate for any later send, and the protocol of the note it
  // authorised for a query.
  void Autoridade(const nlohmann::json& primeira) {
    teste::AutoridadeNFe::Roteiro r{{primeira, DuplicidadeDeQualquer()}, {}, {ConsultaDeQualquer("135240000000502")}};
    aut = std::make_unique<teste::AutoridadeNFe>(r, QUORVI_SCHEMAS_NFE);
  }

  TResultadoEncerramento FecharComCartao() { return TEncerramentoVenda(db, 1, 7).Encerra(FechamentoComCartao(db, 10)); }

  // A closing that may stop on the lost answer or the cut connection.
  void FecharSemResposta() {
    try {
      const TResultadoEncerramento r = FecharComCartao();
      EXPECT_FALSE(r.encerrada);
    } catch (const std::exception&) {
    }
  }

  // Waits (bounded) until the authority received `n` requests for authorisation.
  bool EsperaEnvios(std::size_t n) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (aut->Recebidas(teste::kAutorizacao) < n) {
      if (std::chrono::steady_clock::now() > limite) return false;
      if (filha.state() == QProcess::Running) filha.waitForReadyRead(50);
      else std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  // One note at the authority for the sale, the one first sent (card receipt
  // and all, every later send the same bytes), recorded on the closed sale.
  void UmaNotaRegistrada() {
    const auto envios = aut->Requisicoes(teste::kAutorizacao);
    ASSERT_FALSE(envios.empty());
    const std::string nota = NotaDoCorpo(envios.front().corpo);
    ASSERT_FALSE(nota.empty());
    EXPECT_NE(nota.find(kComprovanteReenvio.toStdString()), std::string::npos);
    for (const auto& e : envios) EXPECT_EQ(NotaDoCorpo(e.corpo), nota);
    const auto p = nota.find("Id=\"NFe");
    const std::string chaveNota = nota.substr(p + 7, 44);
    EXPECT_EQ(Um("select ven_038 || ' ' || sit_001 || ' ' || tipofiscal || ' ' || numero_cupom || ' ' ||"
                 " (select string_agg(protocolo || ':' || ven_038, ',') from venda_documento_fiscal"
                 " where id_venda = 10) || ' ' || (select count(*) from encerramento_reserva) || ' ' ||"
                 " (select count(*) from encerravenda where ven_001 = 10) from venda where ven_001 = 10")
                  .toStdString(),
              chaveNota + " 1 NFCE 1 135240000000502:" + chaveNota + " 0 1");
    // Settled, the note is no longer in this station's record of notes in doubt.
    EXPECT_FALSE(TNFeDuvidas().Contem(chaveNota));
    // No other number was drawn: the counter stands at the note's.
    EXPECT_EQ(Um("select numero_nfce from empresas where emp_001 = 1").toStdString(), "1");
    // The note filed among the sales' is that note, with the protocol.
    const QStringList arquivos = Arquivos(QString::fromStdString(chaveNota) + QStringLiteral("-nfe.xml"));
    ASSERT_EQ(arquivos.size(), 1) << arquivos.join(QLatin1Char(' ')).toStdString();
    QFile f(QString::fromStdString(pasta) + QStringLiteral("NFCe/") + arquivos.front());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::string arquivada = f.readAll().toStdString();
    EXPECT_NE(arquivada.find("<nProt>135240000000502</nProt>"), std::string::npos);
    EXPECT_NE(arquivada.find(kComprovanteReenvio.toStdString()), std::string::npos);
  }

  QProcess filha;
};

TEST_F(ReenvioNFCeCartao, AnAnswerHeldPastTheTimeOutIsSettledByTheNoteFirstSent) {
  Autoridade(AutorizacaoDeQualquer("135240000000502", kRetida));
  tempoMs = kTempoSemResposta;
  FecharSemResposta();
  ASSERT_EQ(aut->Recebidas(teste::kAutorizacao), 1u);
  tempoMs = kTempoUsual;
  // "Confirme novamente": the same note is asked about (it is in doubt) and
  // its protocol confirms it.
  const TResultadoEncerramento r = FecharComCartao();
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  UmaNotaRegistrada();
}

TEST_F(ReenvioNFCeCartao, AStationKilledWhileTheAuthorityHoldsTheAnswerLeavesOneNoteTheNextStationRecords) {
  Autoridade(AutorizacaoDeQualquer("135240000000502", kRetida));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QString::fromLatin1(kBancoReenvio), QString::fromStdString(tdb.Name()));
  env.insert(QString::fromLatin1(kServicosReenvio), QString::fromStdString(aut->GravarTabelaServicos(pasta)));
  filha.setProcessEnvironment(env);
  filha.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EstacaoCartaoFilha.FechaComCartao")});
  ASSERT_TRUE(filha.waitForStarted(10000));
  ASSERT_TRUE(EsperaEnvios(1)) << filha.readAllStandardOutput().toStdString();
  filha.kill();
  ASSERT_TRUE(filha.waitForFinished(10000));
  // Its connection's end reaches the server a moment later.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (Um("select count(*) from encerramento_reserva r where exists (select 1 from pg_stat_get_activity(r.pid) a"
            " where a.pid = r.pid)") != QLatin1String("0")) {
    ASSERT_LT(std::chrono::steady_clock::now(), limite);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // This station settles the dead one's claim: the note it kept goes again,
  // the authority calls it a duplicate, and the query's protocol confirms it.
  const TResultadoEncerramento r = FecharComCartao();
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  UmaNotaRegistrada();
  EXPECT_EQ(aut->Recebidas(teste::kAutorizacao), 2u);
}

TEST_F(ReenvioNFCeCartao, ADatabaseCutOnceTheAnswerCameIsReopenedAndRecordsTheOneNote) {
  Autoridade(AutorizacaoDeQualquer("135240000000502"));
  const QString pid = Um("select pg_backend_pid()");
  aoPreparar = [&](AutorizarNFCe& b) {
    if (aut->Recebidas(teste::kAutorizacao) > 0) return;
    // The answer came; before anything of it is written, the connection ends.
    auto gravar = b.OnEmitida;
    b.OnEmitida = [this, pid, gravar](TAcaoEvNFCe a) {
      tdb.Exec(("select pg_terminate_backend(" + pid + ")").toStdString());
      gravar(a);
    };
  };
  // The record of the authorised note opens its own transaction, which finds
  // the connection ended and reopens it: the closing ends with the note, sent once.
  const TResultadoEncerramento r = FecharComCartao();
  aoPreparar = nullptr;
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_EQ(aut->Recebidas(teste::kAutorizacao), 1u);
  UmaNotaRegistrada();
}

}  // namespace
