// Cancelling a sale's NFC-e on PostgreSQL against the local tax authority: the
// event's protocol in the sale before anything is printed, the event filed by
// the month of its registration, a refusal that changes nothing, a printer
// that fails after the registration, a missing file.
#include <QSqlQuery>

#include "NFCeEmitida.h"

using namespace vendanfce;

namespace {

// The shell's output is thrown away, so the exit status is the whole answer: 0 means the file is
// valid. A shell that can't find xmllint also returns non-zero, so a machine without the tool
// fails the check instead of passing it.
int RodaXmllintCancelamento(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()); }

// Kept to plain ASCII so that the same bytes can be searched for in the request. The text is
// written out again in the expected xJust and in the event of the duplicate test, so the three
// must change together.
const QString kJustificativaCancelamento = QStringLiteral("Venda lancada em duplicidade pelo caixa");

class CancelamentoNFCe : public NFCeEmitida {
 protected:
  // A skip or fatal failure in the base SetUp returns from that function alone. Without the check,
  // this one would go on to issue a note on a fixture that isn't ready.
  void SetUp() override {
    NFCeEmitida::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    EmiteAutorizada("135240000000201");
    // Read back after the emission, so that each test can compare it with the column after a
    // cancellation, whether registered or refused.
    emitida = Um("select to_char(ven_037, 'YYYY-MM-DD HH24:MI:SS') from venda where ven_001 = 10").toStdString();
  }
  // Two statuses are nested here: 128 says the batch was processed, while cStat is the result of
  // the event inside it. The tests expect codigoRet to carry the inner one, for example 501 and
  // not 128. A refusal leaves the protocol empty.
  nlohmann::json Evento(int cStat, const std::string& motivo, const std::string& protocolo = "") const {
    return teste::AutoridadeNFe::Responder(
        teste::kEvento, teste::RetEnvEvento(128, "Lote de evento processado",
                                            teste::RetEvento(chave, "110111", 1, cStat, motivo, protocolo)));
  }
  // Joins both columns into one string, so a single comparison covers the protocol and the
  // emission time. The coalesce is needed because null joined with || makes the whole result null,
  // which would hide the time; an uncancelled sale gives "null " followed by the time.
  std::string Venda034() {
    return Um("select coalesce(ven_034, 'null') || ' ' || to_char(ven_037, 'YYYY-MM-DD HH24:MI:SS') from venda"
              " where ven_001 = 10")
        .toStdString();
  }
  std::string emitida;
};

TEST_F(CancelamentoNFCe, RegisteredTheProtocolIsInTheSaleAndTheEventFiledByItsRegistrationMonth) {
  // Answers are queued in four lists by service. In these tests the third feeds the status query
  // and the fourth the event.
  Autoridade({{}, {}, {}, {Evento(135, "Evento registrado e vinculado a NF-e", "135240000000299")}});
  GerarNFCe g = Gerador();
  ASSERT_TRUE(g.Cancelar(10, 1, kJustificativaCancelamento)) << g.mensagem.toStdString();
  EXPECT_EQ(g.codigoRet, 135);
  EXPECT_EQ(g.mensagem.toStdString(), "Evento registrado e vinculado a NF-e");
  EXPECT_TRUE(g.impresso);

  const auto reqs = aut->Requisicoes(teste::kEvento);
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(aut->Verificar(reqs[0], teste::kEvento), "");
  // The note's authorisation protocol, the justification, the key.
  for (const std::string& s : std::vector<std::string>{"<tpEvento>110111</tpEvento>", "<nProt>135240000000201</nProt>",
                                                       "<xJust>Venda lancada em duplicidade pelo caixa</xJust>",
                                                       "<chNFe>" + chave + "</chNFe>"})
    EXPECT_NE(reqs[0].corpo.find(s), std::string::npos) << s;

  // The protocol in VEN_034; the emission time as it was.
  EXPECT_EQ(Venda034(), "135240000000299 " + emitida);
  // No reservation may outlive the call, since a row left here is what makes another station's
  // request be refused.
  EXPECT_EQ(Um("select count(*) from nfce_envio_reserva").toStdString(), "0");

  // Filed under the month of dhRegEvento (the authority's 2024-01-16), valid,
  // and nowhere else.
  const QStringList eventos = Arquivos(QStringLiteral("*-procEventoNFe.xml"));
  // Fatal, because the next lines index the first element.
  ASSERT_EQ(eventos.size(), 1) << eventos.join(QLatin1Char(' ')).toStdString();
  // The name is built from the event type 110111, the note's key and the sequence 1 written with
  // two digits, under a folder for year and month.
  EXPECT_EQ(eventos[0].toStdString(), "NFCeCancelamento/202401/110111" + chave + "01-procEventoNFe.xml");
  EXPECT_EQ(RodaXmllintCancelamento("xmllint --noout --schema '" + std::string(QUORVI_SCHEMAS_NFE) +
                                    "/procEventoNFe_v1.00.xsd' '" + pasta + "NFCe/" + eventos[0].toStdString() + "'"),
            0);

  // Cancelled once: a second request is refused before the authority.
  GerarNFCe h = Gerador();
  // A fresh object is used, so the refusal has to come from what the first cancellation stored and
  // not from anything g remembers. The request count staying at 1 shows that nothing more was
  // sent.
  EXPECT_FALSE(h.Cancelar(10, 1, kJustificativaCancelamento));
  EXPECT_NE(h.mensagem.indexOf(QStringLiteral("já foi cancelada")), -1) << h.mensagem.toStdString();
  EXPECT_EQ(aut->Requisicoes(teste::kEvento).size(), 1u);
}

TEST_F(CancelamentoNFCe, ARefusalComesBackWithItsStatusAndChangesNothing) {
  Autoridade({{}, {}, {}, {Evento(501, "Rejeição: Prazo de cancelamento superior ao previsto na Legislação")}});
  GerarNFCe g = Gerador();
  EXPECT_FALSE(g.Cancelar(10, 1, kJustificativaCancelamento));
  EXPECT_EQ(g.codigoRet, 501);
  EXPECT_EQ(g.mensagem.toStdString(), "Rejeição: Prazo de cancelamento superior ao previsto na Legislação");
  // The column must still be null, not an empty string; Venda034 would show the two differently.
  EXPECT_EQ(Venda034(), "null " + emitida);
  EXPECT_TRUE(Arquivos(QStringLiteral("*-procEventoNFe.xml")).isEmpty());
  // The reservation is released after a refusal too, so the sale can be tried again.
  EXPECT_EQ(Um("select count(*) from nfce_envio_reserva").toStdString(), "0");
}

TEST_F(CancelamentoNFCe, APrinterThatFailsAfterTheRegistrationStillRecordsTheProtocol) {
  imprimir = true;
  // Names a print queue that doesn't exist; the same name is looked for in the error text below.
  GravaConfigTexto("CAMIMPCAIXA", "FilaQueNaoExiste");
  // Homologated after the deadline (155): cancelled all the same.
  Autoridade({{}, {}, {}, {Evento(155, "Cancelamento homologado fora de prazo", "135240000000298")}});
  GerarNFCe g = Gerador();
  // The result tells whether the cancellation was registered, not whether it was printed. A caller
  // has to read impresso and erroImpressao to learn about the paper.
  ASSERT_TRUE(g.Cancelar(10, 1, kJustificativaCancelamento)) << g.mensagem.toStdString();
  EXPECT_FALSE(g.impresso);
  EXPECT_NE(g.erroImpressao.indexOf(QStringLiteral("FilaQueNaoExiste")), -1) << g.erroImpressao.toStdString();
  EXPECT_EQ(g.protocolo.toStdString(), "135240000000298");
  EXPECT_EQ(Venda034(), "135240000000298 " + emitida);
  EXPECT_EQ(Arquivos(QStringLiteral("*-procEventoNFe.xml")).size(), 1);
}

TEST_F(CancelamentoNFCe, AMissingNoteFileIsToldWithItsPathAndNothingIsSent) {
  // Asserted because remove returns false when there was no file, which proves that the note was
  // there until now.
  ASSERT_TRUE(QFile::remove(Venda()));
  // A successful answer is queued on purpose: if a request did go out, the sale would take this
  // protocol and the checks below would notice.
  Autoridade({{}, {}, {}, {Evento(135, "Evento registrado e vinculado a NF-e", "135240000000297")}});
  GerarNFCe g = Gerador();
  EXPECT_FALSE(g.Cancelar(10, 1, kJustificativaCancelamento));
  EXPECT_EQ(g.codigoRet, -1);
  EXPECT_EQ(g.mensagem.toStdString(), "Arquivo XML não encontrado! Caminho: " + Venda().toStdString());
  EXPECT_TRUE(aut->Requisicoes(teste::kEvento).empty());
  EXPECT_EQ(Venda034(), "null " + emitida);
}

TEST_F(CancelamentoNFCe, ACancellationAnotherStationIsSendingIsRefusedBeforeTheAuthority) {
  Autoridade({{}, {}, {}, {Evento(135, "Evento registrado e vinculado a NF-e", "135240000000296")}});
  // A second connection stands in for the other station. It has its own server process, and stays
  // open while Cancelar runs so that the reservation belongs to a live session.
  QSqlDatabase outra = tdb.Open(QStringLiteral("outra_estacao"));
  {
    // The inner block destroys the query before its connection is closed and removed.
    QSqlQuery q(outra);
    // The row takes pid and backend_start from the session that inserts it. Together they identify
    // a session even after the server reuses a process number.
    ASSERT_TRUE(q.exec(
        QStringLiteral("insert into nfce_envio_reserva (id_empresa, id_venda, operacao, pid, inicio_sessao, estacao)"
                       " select 1, 10, 'CANCELAMENTO', pid, backend_start, 'CAIXA2' from pg_stat_activity"
                       " where pid = pg_backend_pid()")));
  }
  GerarNFCe g = Gerador();
  EXPECT_FALSE(g.Cancelar(10, 1, kJustificativaCancelamento));
  EXPECT_EQ(g.mensagem.toStdString(), "A NFC-e da venda 10 está sendo cancelada em outra estação (CAIXA2).");
  EXPECT_TRUE(aut->Requisicoes(teste::kEvento).empty());
  EXPECT_EQ(Venda034(), "null " + emitida);
  // Close, drop the handle, then remove: Qt warns that the connection is still in use if a
  // QSqlDatabase copy is alive when its name is removed.
  outra.close();
  outra = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("outra_estacao"));
}

TEST_F(CancelamentoNFCe, ADuplicateOfACancellationWhoseAnswerWasLostTakesTheRegistrationTheQueryShows) {
  // An earlier cancellation as the status query returns it: the signed-off event followed by its
  // registration. Its protocol ends in 294, a number found nowhere else in the tests, so finding
  // it in the sale proves where it came from.
  const std::string evento =
      "<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID110111" + chave +
      "01\"><cOrgao>35</cOrgao><tpAmb>1</tpAmb><CNPJ>12345678000195</CNPJ><chNFe>" + chave +
      "</chNFe><dhEvento>2024-01-16T08:59:00-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento>"
      "<verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento>"
      "<nProt>135240000000201</nProt><xJust>Venda lancada em duplicidade pelo caixa</xJust></detEvento></infEvento>"
      "</evento>" +
      teste::RetEvento(chave, "110111", 1, 135, "Evento registrado e vinculado a NF-e", "135240000000294") +
      "</procEventoNFe>";
  // Builds the status query's answer. The authorisation protocol is the same in both halves of the
  // test; the status and the attached events vary.
  const auto consulta = [&](int cStat, const std::string& motivo, const std::string& eventos) {
    return teste::AutoridadeNFe::Responder(
        teste::kConsulta,
        teste::RetConsSitNFe(cStat, motivo, chave, teste::ProtNFe(chave, "", "135240000000201"), eventos));
  };
  // The query shows no cancellation: the refusal stands.
  Autoridade(
      {{}, {}, {consulta(100, "Autorizado o uso da NF-e", "")}, {Evento(573, "Rejeição: Duplicidade de evento")}});
  GerarNFCe g = Gerador();
  EXPECT_FALSE(g.Cancelar(10, 1, kJustificativaCancelamento));
  EXPECT_EQ(g.codigoRet, 573);
  EXPECT_EQ(Venda034(), "null " + emitida);

  // It shows the earlier one: that is the sale's cancellation.
  Autoridade({{},
              {},
              {consulta(101, "Cancelamento de NF-e homologado", evento)},
              {Evento(573, "Rejeição: Duplicidade de evento")}});
  GerarNFCe h = Gerador();
  ASSERT_TRUE(h.Cancelar(10, 1, kJustificativaCancelamento)) << h.mensagem.toStdString();
  // The code reported is the 135 of the recovered registration, not the 573 that the event service
  // answered.
  EXPECT_EQ(h.codigoRet, 135);
  EXPECT_EQ(aut->Requisicoes(teste::kConsulta).size(), 1u);
  EXPECT_EQ(Venda034(), "135240000000294 " + emitida);
  const QStringList eventos = Arquivos(QStringLiteral("*-procEventoNFe.xml"));
  ASSERT_EQ(eventos.size(), 1) << eventos.join(QLatin1Char(' ')).toStdString();
  // The recovered event is filed under the same name and folder pattern as one registered
  // directly.
  EXPECT_EQ(eventos[0].toStdString(), "NFCeCancelamento/202401/110111" + chave + "01-procEventoNFe.xml");
}

}  // namespace
