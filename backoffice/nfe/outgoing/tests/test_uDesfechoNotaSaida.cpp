// What the authority answered decides a note's fate: a denial recorded as such
// (number spent, no stock, no DANFE), every answer to the query of a send left
// without an answer settled, a station without the first one's files settling
// and cancelling the note, and a correction letter whose answer was lost
// recovered by a new process.
#include <QDate>

#include "ControleNFeSaidaFixture.h"

using namespace controle_nfe_saida;

namespace {

// The same text goes into the scripted answers and into the expected messages, where it follows
// the status, as in "110 - ".
const std::string kDenegado = "Uso Denegado: Irregularidade fiscal do destinatario";

// The receipt's protocol of the key with its own status and number.
nlohmann::json ReciboComProtocolo(const std::string& chave, int cstat, const std::string& motivo,
                                  const std::string& protocolo = "135000000000303") {
  // Two statuses are nested here: 104 says that the batch was processed, while the fate of the
  // note is in the protocol inside. A denial therefore arrives in an answer that looks like a
  // success from outside.
  return AutoridadeNFe::Responder(
      teste::kRetAutorizacao,
      teste::RetConsReciNFe("351000000012345", 104, "Lote processado",
                            teste::ProtNFe(chave, "", protocolo, cstat, motivo)));
}

nlohmann::json ConsultaCom(const std::string& chave, int cstat, const std::string& motivo,
                           const std::string& protocolo = "", const std::string& eventos = "") {
  // Without a protocol number the answer carries just the status and reason, as a rejection does.
  // The events, when given, follow the protocol and let a test return registered correction
  // letters.
  return AutoridadeNFe::Responder(
      teste::kConsulta,
      teste::RetConsSitNFe(cstat, motivo, chave,
                           protocolo.empty() ? std::string() : teste::ProtNFe(chave, "", protocolo, cstat, motivo),
                           eventos));
}

// The tests script the authority with NovaAutoridade, act through regras and then compare the
// database, the files and the requests received. A new authority starts with an empty record of
// requests, so the counts cover just the step after it. primeiraChave holds the key of the first
// document sent.
class DesfechoNotaSaida : public ControleNFeSaida {
 protected:
  // Note 1 sent with its answer lost: the key stays claimed, the document kept.
  std::string EnvioSemResposta() {
    // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a method
    // that returns a string.
    EXPECT_FALSE(EnviaSemResposta());
    Textos();
    // The claimed key in the database must be that of the document that went out, as the later
    // query and recovery go by it.
    EXPECT_EQ(Um("select coalesce(chave_envio_pendente, '') from nota_saida where id_nota_saida = 1"), primeiraChave);
    return primeiraChave;
  }
  // Another station: its own component and rules on the same database, and
  // none of this station's fiscal files.
  void OutraEstacao() {
    // Removes the files but leaves the database alone, so whatever the new component recovers has
    // to come from there or from the authority.
    for (const char* p : {"NFe/NFeVenda", "NFe/NFeEvento", "NFe/NFeCancelamento", "NFe/NFeCorrecao"})
      fs::remove_all(pasta + p);
    fs::remove_all(pasta + "pdf");
    NovoComponente();
  }
  std::string Estado() {
    // Joins status, key, protocol, claimed key and stock flag with "/". The coalesce calls matter
    // because one null would turn the whole text null; "0/-/-/KEY/false" is a note being typed
    // with a send unanswered.
    return Um("select id_situacao || '/' || coalesce(chave_autorizacao, '-') || '/' || coalesce(protocolo, '-') ||"
              " '/' || coalesce(chave_envio_pendente, '-') || '/' || baixou_estoque from nota_saida"
              " where id_nota_saida = 1");
  }
};

TEST_F(DesfechoNotaSaida, TheQueryAnswersHaveEachTheirOutcome) {
  using D = TDesfechoConsultaPendente;
  // A status with no clear meaning for the note, 0 and 999 included, ends as Indefinida and not as
  // Rejeitada. Taking it for a rejection would release the claim and could send again a note the
  // authority already holds.
  const std::pair<int, D> casos[] = {{100, D::Autorizada}, {150, D::Autorizada},  {110, D::Denegada},
                                     {301, D::Denegada},   {302, D::Denegada},    {303, D::Denegada},
                                     {217, D::Desconhecida}, {539, D::Rejeitada}, {236, D::Rejeitada},
                                     {656, D::Indefinida}, {108, D::Indefinida},  {101, D::Indefinida},
                                     {286, D::Indefinida}, {999, D::Indefinida},  {0, D::Indefinida}};
  for (const auto& [cstat, desfecho] : casos) {
    SCOPED_TRACE(cstat);
    EXPECT_EQ(DesfechoConsultaPendente(cstat), desfecho);
  }
}

TEST_F(DesfechoNotaSaida, ADenialInTheReceiptIsRecordedAsDeniedWithNoStockAndNoDANFE) {
  // The script is a function of the key because the key does not exist until the note is generated
  // during the send.
  NovaAutoridade([](const std::string& k) {
    return AutoridadeNFe::Roteiro{.autorizacao = {Recebido()}, .retAutorizacao = {ReciboComProtocolo(k, 110, kDenegado)}};
  });
  // False although the exchange was completed: the result tells whether the note is authorized.
  EXPECT_FALSE(regras->Enviar(1));
  const std::string k = primeiraChave;
  const QString denegada = kTextoNotaDenegada.arg(QString::fromStdString(k),
                                                  QStringLiteral("110 - ") + QString::fromStdString(kDenegado));
  EXPECT_EQ(Textos(), std::vector<QString>{denegada});
  // The denial keeps the key and the protocol, clears the claim and leaves the stock flag off.
  EXPECT_EQ(Estado(), "12/" + k + "/135000000000303/-/false");
  EXPECT_EQ(Um("select motivo_sefaz from nota_saida where id_nota_saida = 1"), "110 - " + kDenegado);
  EXPECT_EQ(Saldo(1), 10);
  EXPECT_EQ(Saldo(2), 10);
  // The quotation behind the note is not moved on by a denial.
  EXPECT_EQ(Um("select id_situacao from orcamento where id_orcamento = 7"), "4");
  EXPECT_TRUE(Arquivos("pdf").empty());
  // The denial protocol stays with the document.
  EXPECT_NE(LerArquivo(regras->ArquivoNota(k)).find("<cStat>110</cStat>"), std::string::npos);
  EXPECT_EQ(TextoSituacaoNotaSaida(12), QStringLiteral("DENEGADA"));

  // Final: never sent again, deleted, cancelled nor printed; the reason is told.
  EXPECT_FALSE(regras->Enviar(1));
  EXPECT_EQ(Textos(), std::vector<QString>{denegada});
  // Both questions answer with the denial text, while the deletion below gives the general refusal
  // for a note already sent.
  EXPECT_FALSE(regras->PodeCancelar(1));
  EXPECT_FALSE(regras->PodeImprimir(1));
  EXPECT_EQ(Textos(), (std::vector<QString>{denegada, denegada}));
  EXPECT_FALSE(regras->Excluir(1));
  EXPECT_EQ(Textos(), std::vector<QString>{kTextoNotaJaEnviadaExclusao});
  // One request in all, although Enviar was called twice: the second call stopped at the recorded
  // denial.
  EXPECT_EQ(aut->Requisicoes(teste::kAutorizacao).size(), 1u);
}

TEST_F(DesfechoNotaSaida, APendingKeyAnsweredDeniedOrRejectedIsSettled) {
  // Denied: recorded, nothing sent again.
  {
    const std::string k = EnvioSemResposta();
    // Just the query is scripted. The pending key has to be settled by asking, not by sending.
    NovaAutoridade([](const std::string& c) {
      return AutoridadeNFe::Roteiro{.consulta = {ConsultaCom(c, 110, kDenegado, "135000000000404")}};
    });
    EXPECT_FALSE(regras->Enviar(1));
    EXPECT_EQ(Textos(), std::vector<QString>{kTextoNotaDenegada.arg(
                            QString::fromStdString(k), QStringLiteral("110 - ") + QString::fromStdString(kDenegado))});
    EXPECT_EQ(Estado(), "12/" + k + "/135000000000404/-/false");
    // The new authority received no note, so the denial came from the query alone.
    EXPECT_EQ(aut->Requisicoes(teste::kAutorizacao).size(), 0u);
    EXPECT_EQ(Saldo(1), 10);
  }
  // Rejected against the key (539): released, generated again under a new key
  // and sent.
  tdb.Exec("delete from nota_saida_duplicata; delete from nota_saida_item; delete from nota_saida_pagamentos;"
           " delete from nota_saida;");
  // Note 1 is written again after the old one and its rows were deleted, so the second half starts
  // without the denial recorded above.
  EscreveNota(1, 101);
  NovaAutoridade(nullptr);
  {
    const std::string k = EnvioSemResposta();
    // The query rejects the key and the new document is received, but no receipt answer is
    // scripted. Enviar thus ends false, and what counts is the document that went out.
    NovaAutoridade([](const std::string& c) {
      return AutoridadeNFe::Roteiro{
          .autorizacao = {Recebido()},
          .consulta = {ConsultaCom(c, 539, "Rejeicao: Duplicidade de NF-e com diferenca na Chave de Acesso")}};
    });
    EXPECT_FALSE(regras->Enviar(1));
    const auto t = Textos();
    // Has to stop the test on an empty list, because the next line reads the first text.
    ASSERT_GE(t.size(), 1u);
    EXPECT_EQ(t[0], kTextoPendenteRejeitada.arg(
                        QString::fromStdString(k),
                        QStringLiteral("539 - Rejeicao: Duplicidade de NF-e com diferenca na Chave de Acesso")));
    // The rejected key's file is gone; a new document under a new key went out.
    EXPECT_FALSE(fs::exists(regras->ArquivoNota(k)));
    const auto pedidos = aut->Requisicoes(teste::kAutorizacao);
    ASSERT_EQ(pedidos.size(), 1u);
    // The document's Id is "NFe" followed by its key, so the old key missing from the body shows
    // that the note was generated anew and not sent as it was.
    EXPECT_EQ(pedidos[0].corpo.find("NFe" + k), std::string::npos);
  }
}

TEST_F(DesfechoNotaSaida, AnAnswerWithoutAnOutcomeLetsTheUserClearTheClaim) {
  const std::string k = EnvioSemResposta();
  const auto consulta = [](const std::string& c) {
    return AutoridadeNFe::Roteiro{.autorizacao = {Recebido()}, .retAutorizacao = {},
                                  .consulta = {ConsultaCom(c, 656, "Rejeicao: Consumo Indevido")}};
  };
  // "Não": the claim stays, nothing is sent.
  NovaAutoridade(consulta);
  // Answers the question that Enviar asks when the query brings no outcome.
  msgs.respostas.push_back(false);
  EXPECT_FALSE(regras->Enviar(1));
  ASSERT_EQ(msgs.mensagens.size(), 1u);
  EXPECT_TRUE(msgs.mensagens[0].pergunta);
  // "Não" is the default, so pressing Enter by habit does not release a claim whose note may exist
  // at the authority.
  EXPECT_EQ(msgs.mensagens[0].padrao, BotaoPadrao::Nao);
  EXPECT_EQ(msgs.mensagens[0].texto,
            kTextoPendenteSemDesfecho.arg(QString::fromStdString(k), QStringLiteral("656 - Rejeicao: Consumo Indevido")));
  // Called just to empty the recorder, as the checks above read the messages directly.
  Textos();
  EXPECT_EQ(Estado(), "0/-/-/" + k + "/false");
  EXPECT_EQ(aut->Requisicoes(teste::kAutorizacao).size(), 0u);
  // "Sim": released, and the note is generated and sent again.
  NovaAutoridade([](const std::string& c) {
    return AutoridadeNFe::Roteiro{.autorizacao = {Recebido()},
                                  .consulta = {ConsultaCom(c, 656, "Rejeicao: Consumo Indevido")}};
  });
  msgs.respostas.push_back(true);
  // The result is left aside: no receipt answer is scripted, and the test is about the new
  // document and its key.
  regras->Enviar(1);
  Textos();
  ASSERT_EQ(aut->Requisicoes(teste::kAutorizacao).size(), 1u);
  EXPECT_EQ(aut->Requisicoes(teste::kAutorizacao)[0].corpo.find("NFe" + k), std::string::npos);
  // The claim is either empty or that of the new document; the released key must not come back.
  EXPECT_NE(Um("select coalesce(chave_envio_pendente, '') from nota_saida where id_nota_saida = 1"), k);
}

TEST_F(DesfechoNotaSaida, AStationWithoutTheFilesSettlesThePendingNoteAndCancelsIt) {
  const std::string k = EnvioSemResposta();
  // The document went out three days ago: its own date is the emission date.
  const QString tres = QDate::currentDate().addDays(-3).toString(Qt::ISODate);
  // The date is moved in both places, the stored document and the note's column. The pattern
  // covers the digits and hyphens up to the "T", so the time and zone of the document stay as they
  // were.
  tdb.Exec("update nota_saida set xml_nfe = regexp_replace(xml_nfe, '<dhEmi>[0-9-]+T', '<dhEmi>" +
           tres.toStdString() + "T'), data_emissao = current_date - 3 where id_nota_saida = 1");
  OutraEstacao();
  // Without this condition the test would prove nothing, since the document could be read from
  // disk instead of the database.
  ASSERT_FALSE(fs::exists(regras->ArquivoNota(k))) << regras->ArquivoNota(k);
  // The script also holds the answer to the cancellation, because the third station below goes on
  // with the same authority.
  NovaAutoridade([](const std::string& c) {
    AutoridadeNFe::Roteiro r{.consulta = {ConsultaCom(c, 100, "Autorizado o uso da NF-e", "135000000000505")}};
    r.evento = {AutoridadeNFe::Responder(
        teste::kEvento,
        teste::RetEnvEvento(128, "Lote de evento processado",
                            teste::RetEvento(c, "110111", 1, 135, "Evento registrado e vinculado a NF-e",
                                             "135240000000888")))};
    return r;
  });
  EXPECT_TRUE(regras->Enviar(1));
  EXPECT_EQ(Textos(), std::vector<QString>{kTextoPendenteAutorizada.arg(QString::fromStdString(k))});
  // Settling does all that an answered send would have done: the key and protocol are recorded,
  // the claim is cleared and the stock is taken.
  EXPECT_EQ(Estado(), "11/" + k + "/135000000000505/-/true");
  // The emission date stays three days back and does not become the day of the settlement. A bare
  // boolean comes back as "True" here, while in Estado it is joined to text and reads "true".
  EXPECT_EQ(Um("select data_emissao = current_date - 3 from nota_saida where id_nota_saida = 1"), "True");
  EXPECT_EQ(Saldo(1), 8);
  // The file was deleted with the first station, so finding it with the protocol shows that it was
  // rebuilt here.
  EXPECT_NE(LerArquivo(regras->ArquivoNota(k)).find("<protNFe"), std::string::npos);
  EXPECT_EQ(aut->Requisicoes(teste::kAutorizacao).size(), 0u);

  // A third station, again without files: the processed note comes from the
  // database and the cancellation goes through.
  OutraEstacao();
  ASSERT_TRUE(regras->PodeCancelar(1));
  EXPECT_TRUE(regras->Cancelar(1, QStringLiteral("Venda desfeita pelo cliente")));
  Textos();
  EXPECT_EQ(Um("select id_situacao from nota_saida where id_nota_saida = 1"), "2");
  // The cancellation gives back the two units that the settlement had taken: from 10 to 8 and back
  // to 10.
  EXPECT_EQ(Saldo(1), 10);
}

TEST_F(DesfechoNotaSaida, ACorrectionLetterWhoseAnswerWasLostIsRecoveredByANewProcess) {
  NovaAutoridade(Autoriza);
  ASSERT_TRUE(regras->Enviar(1));
  Textos();
  const std::string k = primeiraChave;
  // The letter reaches the authority; its answer never comes.
  const QString primeira = QStringLiteral("Corrige o numero do endereco para 12");
  // Sets the waiting time for an answer that will not come; the usual one is put back before the
  // new station is made.
  tempoMs = kTempoSemResposta;
  NovaAutoridade([](const std::string& c) {
    AutoridadeNFe::Roteiro r;
    // kRetida withholds an answer that has been prepared: the authority has the letter, and the
    // station does not know it.
    r.evento = {AutoridadeNFe::Responder(
        teste::kEvento,
        teste::RetEnvEvento(128, "Lote de evento processado",
                            teste::RetEvento(c, "110110", 1, 135, "Evento registrado e vinculado a NF-e",
                                             "135240000000901")),
        AutoridadeNFe::kRetida)};
    return r;
  });
  EXPECT_FALSE(regras->CartaCorrecao(1, primeira));
  // Shows that the letter did arrive, so the failure above is a lost answer and not a failed
  // sending.
  EXPECT_EQ(aut->Recebidas(teste::kEvento), 1u);
  {
    const auto t = Textos();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_TRUE(t[0].startsWith(kTextoErroCartaCorrecao)) << t[0].toStdString();
    EXPECT_TRUE(t[0].contains(kTextoCartaSemResposta.arg(1))) << t[0].toStdString();
  }
  // The confirmed sequence is still 0, while sequence 1 and its text are kept as pending. A new
  // process has this record to learn that letter 1 may be registered.
  EXPECT_EQ(Um("select coalesce(carta_correcao_sequencial, 0) || '/' || carta_correcao_pendente_seq || '/' ||"
               " carta_correcao_pendente from nota_saida where id_nota_saida = 1"),
            "0/1/" + primeira.toStdString());

  // A new process: the next letter asks for the note's events first, records
  // the registered one and goes under the next sequence.
  tempoMs = kTempoUsual;
  OutraEstacao();
  const QString segunda = QStringLiteral("Corrige o bairro para Centro Velho");
  // The query returns letter 1 among the note's events, and the one event answer is for sequence
  // 2. Sending letter 1 again would find no answer meant for it.
  NovaAutoridade([primeira](const std::string& c) {
    AutoridadeNFe::Roteiro r;
    r.consulta = {ConsultaCom(c, 100, "Autorizado o uso da NF-e", "135000000000101",
                              teste::ProcEventoNFe(c, "110110", 1, primeira.toStdString(), "135240000000901"))};
    r.evento = {AutoridadeNFe::Responder(
        teste::kEvento,
        teste::RetEnvEvento(128, "Lote de evento processado",
                            teste::RetEvento(c, "110110", 2, 135, "Evento registrado e vinculado a NF-e",
                                             "135240000000902")))};
    return r;
  });
  EXPECT_TRUE(regras->CartaCorrecao(1, segunda));
  EXPECT_EQ(Textos(), std::vector<QString>{kTextoCartaRecuperada.arg(1)});
  const auto eventos = aut->Requisicoes(teste::kEvento);
  // A single event reached the new authority: letter 1 was recovered by the query and not
  // repeated.
  ASSERT_EQ(eventos.size(), 1u);
  EXPECT_NE(eventos[0].corpo.find("<nSeqEvento>2</nSeqEvento>"), std::string::npos);
  EXPECT_EQ(aut->Verificar(eventos[0], teste::kEvento), "");
  // The sequence has moved to 2 with the second text, and nothing is pending any more.
  EXPECT_EQ(Um("select carta_correcao_sequencial || '/' || carta_correcao || '/' ||"
               " coalesce(carta_correcao_pendente_seq, 0) from nota_saida where id_nota_saida = 1"),
            "2/" + segunda.toStdString() + "/0");
  // Both letters are filed and printed.
  const auto filed = Arquivos("NFe/NFeCorrecao");
  // The folder was emptied with the old station, so the new process filed both, the first from the
  // event returned by the query. The names hold the event type, the key and a two-digit sequence.
  ASSERT_EQ(filed.size(), 2u) << ::testing::PrintToString(filed);
  EXPECT_NE(filed[0].find("110110" + k + "01"), std::string::npos);
  EXPECT_NE(filed[1].find("110110" + k + "02"), std::string::npos);
  EXPECT_EQ(Arquivos("pdf").size(), 2u) << ::testing::PrintToString(Arquivos("pdf"));
}

TEST_F(DesfechoNotaSaida, ADuplicateLetterAnswerAdoptsTheRegisteredOneAndSendsTheNext) {
  NovaAutoridade(Autoriza);
  ASSERT_TRUE(regras->Enviar(1));
  Textos();
  const QString registrada = QStringLiteral("Corrige o numero do endereco para 12");
  const QString nova = QStringLiteral("Corrige o bairro para Centro Velho");
  // Nothing is pending in the database here, so the letter first goes out as sequence 1 and meets
  // the one already registered. The two event answers are used in order: the duplicate refusal
  // 573, then the registration under sequence 2.
  NovaAutoridade([registrada](const std::string& c) {
    AutoridadeNFe::Roteiro r;
    r.consulta = {ConsultaCom(c, 100, "Autorizado o uso da NF-e", "135000000000101",
                              teste::ProcEventoNFe(c, "110110", 1, registrada.toStdString(), "135240000000901"))};
    r.evento = {AutoridadeNFe::Responder(teste::kEvento,
                                         teste::RetEnvEvento(128, "Lote de evento processado",
                                                             teste::RetEvento(c, "110110", 1, 573,
                                                                              "Rejeicao: Duplicidade de evento"))),
                AutoridadeNFe::Responder(teste::kEvento,
                                         teste::RetEnvEvento(128, "Lote de evento processado",
                                                             teste::RetEvento(c, "110110", 2, 135,
                                                                              "Evento registrado e vinculado a NF-e",
                                                                              "135240000000902")))};
    return r;
  });
  // One call does it all: it sends, is refused, asks for the events, adopts the registered letter
  // and sends the new text.
  EXPECT_TRUE(regras->CartaCorrecao(1, nova));
  EXPECT_EQ(Textos(), std::vector<QString>{kTextoCartaRecuperada.arg(1)});
  const auto eventos = aut->Requisicoes(teste::kEvento);
  // Both attempts are counted, and it is the second that carries sequence 2.
  ASSERT_EQ(eventos.size(), 2u);
  EXPECT_NE(eventos[1].corpo.find("<nSeqEvento>2</nSeqEvento>"), std::string::npos);
  // The note ends with the new text under sequence 2; the adopted letter does not stay as the
  // current one.
  EXPECT_EQ(Um("select carta_correcao_sequencial || '/' || carta_correcao from nota_saida where id_nota_saida = 1"),
            "2/" + nova.toStdString());
}

}  // namespace
