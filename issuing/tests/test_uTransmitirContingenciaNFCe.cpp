// Sending a note issued off line, on PostgreSQL against the local tax
// authority: marked sent only when the authority holds it as authorised, its
// contingency file gone only once the processed note is among the sales'
// notes; the failures that leave it for a later try; a duplicate settled by the
// query; a lost file issued again from the sale.
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include "NFCeEmitida.h"

using namespace vendanfce;

namespace {

int RodaXmllintContingencia(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()); }

class ContingenciaNFCe : public NFCeEmitida {
 protected:
  void SetUp() override {
    NFCeEmitida::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    EmiteOffLine();
  }
  std::string Flags() {
    return Um("select nfce_contingencia || '' || nfce_contingencia_enviada from venda where ven_001 = 10")
        .toStdString();
  }
  static nlohmann::json Lote(int cStat, const std::string& motivo, double atraso = 0) {
    return teste::AutoridadeNFe::Responder(teste::kAutorizacao, teste::RetEnviNFe(cStat, motivo), atraso);
  }
  nlohmann::json Consulta217() const {
    return teste::AutoridadeNFe::Responder(
        teste::kConsulta, teste::RetConsSitNFe(217, "Rejeição: NF-e não consta na base de dados da SEFAZ", chave));
  }
};

TEST_F(ContingenciaNFCe, SentAndAuthorisedIsMarkedSentFiledAmongTheSalesAndItsFileGone) {
  Autoridade({{Autorizada(chave, "135240000000101")}});
  GerarNFCe g = Gerador();
  ASSERT_TRUE(g.TransmitirContingencia(10, 1)) << g.mensagem.toStdString();
  EXPECT_EQ(g.codigoRet, 100);
  EXPECT_NE(g.mensagem.indexOf(QStringLiteral("135240000000101")), -1) << g.mensagem.toStdString();

  const auto reqs = aut->Requisicoes(teste::kAutorizacao);
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(aut->Verificar(reqs[0], teste::kAutorizacao), "");
  EXPECT_EQ(ChavesEnviadas(), std::vector<std::string>{chave});

  EXPECT_EQ(Flags(), "truetrue");
  EXPECT_FALSE(QFile::exists(Contingencia()));
  EXPECT_EQ(Arquivos(QString::fromStdString(chave) + QStringLiteral("*")),
            QStringList{QStringLiteral("NFCeVenda/") + mes + QLatin1Char('/') + QString::fromStdString(chave) +
                        QStringLiteral("-nfe.xml")});
  EXPECT_EQ(RodaXmllintContingencia("xmllint --noout --schema '" + std::string(QUORVI_SCHEMAS_NFE) +
                                    "/procNFe_v4.00.xsd' '" + Venda().toStdString() + "'"),
            0);
  EXPECT_EQ(Um("select count(*) from nfce_envio_reserva").toStdString(), "0");

  // Sent once: a second call finds it marked and asks the authority nothing.
  GerarNFCe h = Gerador();
  EXPECT_TRUE(h.TransmitirContingencia(10, 1));
  EXPECT_EQ(aut->Requisicoes(teste::kAutorizacao).size(), 1u);
}

TEST_F(ContingenciaNFCe, AKnownFailureLeavesFileAndFlagsForALaterTryAndNamesItsCause) {
  struct Caso {
    const char* nome;
    nlohmann::json resposta;
    const char* mensagem;  // the reading, then the cause as it came
  };
  const Caso casos[] = {
      {"12029", Lote(999, "Falha 12029 na conexao"),
       "Time Out / Servidor não responde no tempo esperado / Erro de conexão\r\nFalha 12029 na conexao"},
      // The authority's own words, not a bare "Erro Interno".
      {"erro interno", Lote(999, "Rejeicao: Erro interno no servidor da SEFAZ"),
       "Rejeicao: Erro interno no servidor da SEFAZ"},
      {"paralisado", Lote(108, "Servico Paralisado Momentaneamente (curto prazo)"),
       "Servico Paralisado Momentaneamente\r\nServico Paralisado Momentaneamente (curto prazo)"},
      {"nao catalogado", Lote(999, "Rejeicao: Erro nao catalogado"),
       "Erro não catalogado / erros de tratamento do webservice\r\nRejeicao: Erro nao catalogado"},
      {"12157", Lote(999, "Falha 12157 no canal seguro"),
       "Erro no suporte a canais seguros / Certificado digital\r\nFalha 12157 no canal seguro"},
      // Last: a note whose answer was lost is asked for before it is sent again;
      // the transport's failure is told as such.
      {"tempo esgotado", Lote(104, "Lote processado", kRetida),
       "Time Out / Servidor não responde no tempo esperado / Erro de conexão\r\nFalha na comunicação com a SEFAZ: "},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    tempoMs = std::string(c.nome) == "tempo esgotado" ? kTempoSemResposta : kTempoUsual;
    Autoridade({{c.resposta}});
    GerarNFCe g = Gerador();
    EXPECT_FALSE(g.TransmitirContingencia(10, 1));
    EXPECT_TRUE(g.mensagem.startsWith(QString::fromUtf8(c.mensagem))) << g.mensagem.toStdString();
    EXPECT_FALSE(g.mensagem.contains(QStringLiteral("Erro Interno"))) << g.mensagem.toStdString();
    if (std::string(c.nome) == "tempo esgotado") {
      // Told in Portuguese with the server; the library's own text is kept for the log.
      EXPECT_NE(g.mensagem.indexOf(QStringLiteral("O servidor 127.0.0.1 não respondeu no tempo esperado (tempo "
                                                  "esgotado) (código 28, https://127.0.0.1:")),
                -1)
          << g.mensagem.toStdString();
      EXPECT_FALSE(g.mensagem.contains(QStringLiteral("timed out"), Qt::CaseInsensitive)) << g.mensagem.toStdString();
      EXPECT_TRUE(g.erroTransporte.contains(QStringLiteral("timed out"))) << g.erroTransporte.toStdString();
    }
    EXPECT_EQ(aut->Requisicoes(teste::kAutorizacao).size(), 1u);
    EXPECT_TRUE(aut->Requisicoes(teste::kConsulta).empty());
    EXPECT_EQ(Flags(), "truefalse");
    EXPECT_TRUE(QFile::exists(Contingencia()));
    EXPECT_EQ(Um("select count(*) from nfce_envio_reserva").toStdString(), "0");
  }
}

TEST_F(ContingenciaNFCe, ADuplicateIsTakenOnlyWhenTheQueryFindsItAuthorised) {
  const std::string duplicidade = "Rejeição: Duplicidade de NF-e";
  // The authority does not know it (217): nothing is marked, nothing deleted.
  Autoridade({{Rejeitada(chave, 204, duplicidade)}, {}, {Consulta217()}});
  GerarNFCe g = Gerador();
  EXPECT_FALSE(g.TransmitirContingencia(10, 1));
  EXPECT_EQ(g.codigoRet, 217);
  EXPECT_NE(g.mensagem.indexOf(QStringLiteral("não consta")), -1) << g.mensagem.toStdString();
  EXPECT_EQ(aut->Requisicoes(teste::kConsulta).size(), 1u);
  EXPECT_EQ(Flags(), "truefalse");
  EXPECT_TRUE(QFile::exists(Contingencia()));
  EXPECT_FALSE(QFile::exists(Venda()));

  // It does: its protocol is taken.
  Autoridade({{Rejeitada(chave, 204, duplicidade)}, {}, {Consultada(chave, "135240000000111")}});
  GerarNFCe h = Gerador();
  ASSERT_TRUE(h.TransmitirContingencia(10, 1)) << h.mensagem.toStdString();
  EXPECT_EQ(Flags(), "truetrue");
  EXPECT_FALSE(QFile::exists(Contingencia()));
  EXPECT_EQ(RodaXmllintContingencia("xmllint --noout --schema '" + std::string(QUORVI_SCHEMAS_NFE) +
                                    "/procNFe_v4.00.xsd' '" + Venda().toStdString() + "'"),
            0);
}

TEST_F(ContingenciaNFCe, ARejectionTheTextDoesNotExplainIsRaisedAndLeavesTheNote) {
  Autoridade({{Rejeitada(chave, 778, "Rejeição: Informado NCM inexistente")}});
  GerarNFCe g = Gerador();
  EXPECT_THROW(g.TransmitirContingencia(10, 1), std::exception);
  EXPECT_EQ(Flags(), "truefalse");
  EXPECT_TRUE(QFile::exists(Contingencia()));
  EXPECT_EQ(Um("select count(*) from nfce_envio_reserva").toStdString(), "0");
}

TEST_F(ContingenciaNFCe, AFileDeletedByHandIsIssuedAgainFromTheSaleAndFiledAmongTheSales) {
  const std::string numero = Um("select numero_cupom from venda where ven_001 = 10").toStdString();
  ASSERT_TRUE(QFile::remove(Contingencia()));
  Autoridade({{Autorizada(chave, "135240000000121")}});
  GerarNFCe g = Gerador();
  ASSERT_TRUE(g.TransmitirContingencia(10, 1)) << g.mensagem.toStdString();
  // The same note: number, code, emission time and so its key.
  EXPECT_EQ(ChavesEnviadas(), std::vector<std::string>{chave});
  EXPECT_EQ(Um("select numero_cupom || ' ' || ven_038 || ' ' || nfce_contingencia || nfce_contingencia_enviada"
               " from venda where ven_001 = 10")
                .toStdString(),
            numero + " " + chave + " truetrue");
  EXPECT_EQ(Um("select protocolo from venda_documento_fiscal where id_venda = 10").toStdString(), "135240000000121");
  EXPECT_EQ(Arquivos(QString::fromStdString(chave) + QStringLiteral("*")),
            QStringList{QStringLiteral("NFCeVenda/") + mes + QLatin1Char('/') + QString::fromStdString(chave) +
                        QStringLiteral("-nfe.xml")});
  EXPECT_EQ(RodaXmllintContingencia("xmllint --noout --schema '" + std::string(QUORVI_SCHEMAS_NFE) +
                                    "/procNFe_v4.00.xsd' '" + Venda().toStdString() + "'"),
            0);
}

TEST_F(ContingenciaNFCe, AFileDeletedByHandAndAConnectionFailureLeavesTheSaleUnsent) {
  // A station that falls back to contingency on a time-out issues the note off
  // line again: that is no sending.
  GravaConfigLogico("CKNFCESUGERIRCONTINGENCIA", true);
  tempoMs = kTempoSemResposta;
  ASSERT_TRUE(QFile::remove(Contingencia()));
  Autoridade({{Lote(104, "Lote processado", kRetida)}});
  GerarNFCe g = Gerador();
  EXPECT_FALSE(g.TransmitirContingencia(10, 1));
  EXPECT_EQ(Flags(), "truefalse");
  EXPECT_EQ(Um("select ven_038 from venda where ven_001 = 10").toStdString(), chave);
  EXPECT_FALSE(QFile::exists(Venda()));
}

TEST_F(ContingenciaNFCe, AnAuthorisedNoteThatCannotBeFiledAmongTheSalesKeepsItsContingencyFile) {
  // Where the sales' copy would go stands a folder: no file can be written there.
  ASSERT_TRUE(QDir().mkpath(Venda()));
  Autoridade({{Autorizada(chave, "135240000000131")}});
  GerarNFCe g = Gerador();
  ASSERT_TRUE(g.TransmitirContingencia(10, 1)) << g.mensagem.toStdString();
  EXPECT_NE(g.mensagem.indexOf(QStringLiteral("arquivo de contingência foi mantido")), -1) << g.mensagem.toStdString();
  // Authorised, so marked; the only copy of the note stays.
  EXPECT_EQ(Flags(), "truetrue");
  ASSERT_TRUE(QFile::exists(Contingencia()));
  QFile f(Contingencia());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains("<nProt>135240000000131</nProt>"));
}

TEST_F(ContingenciaNFCe, AnotherStationsLiveClaimRefusesAndADeadOnesIsTakenOver) {
  Autoridade({{Autorizada(chave, "135240000000141")}});
  // A second station (its own connection) holds the claim.
  QSqlDatabase outra = tdb.Open(QStringLiteral("outra_estacao"));
  QSqlQuery q(outra);
  ASSERT_TRUE(q.exec(
      QStringLiteral("insert into nfce_envio_reserva (id_empresa, id_venda, operacao, pid, inicio_sessao, estacao)"
                     " select 1, 10, 'CONTINGENCIA', pid, backend_start, 'CAIXA2' from pg_stat_activity"
                     " where pid = pg_backend_pid()")))
      << q.lastError().text().toStdString();
  GerarNFCe g = Gerador();
  EXPECT_FALSE(g.TransmitirContingencia(10, 1));
  EXPECT_EQ(g.mensagem.toStdString(), "A NFC-e da venda 10 está sendo enviada à SEFAZ por outra estação (CAIXA2).");
  EXPECT_TRUE(aut->Requisicoes(teste::kAutorizacao).empty());
  EXPECT_EQ(Flags(), "truefalse");

  // That station died: its claim is taken over and the note sent.
  const QString pid = Um("select pid from nfce_envio_reserva");
  q.finish();
  outra.close();
  outra = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("outra_estacao"));
  // Its backend leaves the server's list a moment after the connection closes.
  for (int i = 0; i < 500 && Um("select count(*) from pg_stat_activity where pid = " + pid) != QLatin1String("0"); ++i)
    QThread::msleep(10);
  GerarNFCe h = Gerador();
  ASSERT_TRUE(h.TransmitirContingencia(10, 1)) << h.mensagem.toStdString();
  EXPECT_EQ(aut->Requisicoes(teste::kAutorizacao).size(), 1u);
  EXPECT_EQ(Flags(), "truetrue");
  EXPECT_EQ(Um("select count(*) from nfce_envio_reserva").toStdString(), "0");
}

}  // namespace
