// The actions on a note already sent, against the local tax authority: the
// cancellation recorded before its file is archived or printed, a retry of a
// cancellation the authority already holds, the correction letter and its
// sequence, the prints read back from their PDFs, and the e-mail through the
// fiscal e-mail window at the local SMTP server.
#include <QDate>
#include <QElapsedTimer>
#include <QThread>

#include "ControleNFeSaidaFixture.h"
#include "PdfTeste.h"
#include "ServidorSMTP.h"
#include "uControleNotaFiscalSaida.h"
#include "uEnviaEmail.h"
#include "uEnvioEmail.h"

using namespace controle_nfe_saida;

namespace {

// Reason text for every answer with status 135 below, in event replies and in the protocol query
// alike.
const std::string kRegistrado = "Evento registrado e vinculado a NF-e";

// Fixture for notes past their authorisation. A test states what the authority will answer to
// events and queries, Autorizada sends note 1, and the action under test then runs on a note in
// status 11.
class EventosNotaSaida : public ControleNFeSaida {
 protected:
  // Note 1 sent and authorised, with the event answers `eventos` makes from its
  // key ready at the authority (and `consultas` for its protocol queries).
  std::string Autorizada(std::function<std::vector<nlohmann::json>(const std::string&)> eventos = {},
                         std::function<std::vector<nlohmann::json>(const std::string&)> consultas = {}) {
    // The answers are made from the key, which exists only once Enviar has drawn up the note, so
    // functions are handed over instead of finished answers. They are captured by value and do not
    // depend on the life of the parameters.
    NovaAutoridade([eventos, consultas](const std::string& k) {
      AutoridadeNFe::Roteiro r = Autoriza(k);
      // An argument left out is an empty std::function, which would throw if called; the test for
      // it keeps whatever Autoriza put there.
      if (eventos) r.evento = eventos(k);
      if (consultas) r.consulta = consultas(k);
      return r;
    });
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function returning a string. A failed send is reported, but the test goes on.
    EXPECT_TRUE(regras->Enviar(1));
    // Reading the messages also takes them away, so the first Textos() of a test holds just what
    // its own action said.
    Textos();
    return primeiraChave;
  }
  // One event answer with two statuses: the batch is always 128, processed, and `cstat` is the
  // verdict on the event inside it. A refusal such as 573 thus still arrives in a processed batch.
  // A protocol number goes only with 135.
  static nlohmann::json Evento(const std::string& k, const char* tipo, int seq, int cstat, const std::string& motivo) {
    return AutoridadeNFe::Responder(
        teste::kEvento,
        teste::RetEnvEvento(128, "Lote de evento processado",
                            teste::RetEvento(k, tipo, seq, cstat, motivo, cstat == 135 ? "135240000000777" : "")));
  }
  // Full paths of the PDFs whose names end in `sufixo`. The size is compared first because the
  // subtraction is unsigned: for a name shorter than the suffix it would wrap round and compare()
  // would throw.
  std::vector<std::string> PDFs(const std::string& sufixo) const {
    std::vector<std::string> r;
    for (const std::string& a : Arquivos("pdf"))
      if (a.size() > sufixo.size() && a.compare(a.size() - sufixo.size(), sufixo.size(), sufixo) == 0)
        r.push_back(pasta + "pdf/" + a);
    return r;
  }
};

TEST_F(EventosNotaSaida, ACancellationIsRecordedWithItsDateKeyAndStockAndFiledUnderItsMonth) {
  // The lambda uses its own parameter k. It runs while Autorizada is still sending, when the outer
  // k has no value yet, so it must not capture that one.
  const std::string k = Autorizada([](const std::string& k) {
    return std::vector<nlohmann::json>{Evento(k, "110111", 1, 135, kRegistrado)};
  });
  ASSERT_EQ(Saldo(1), 8);
  ASSERT_TRUE(regras->PodeCancelar(1));
  // Fourteen characters are not enough.
  EXPECT_FALSE(regras->Cancelar(1, QStringLiteral("  Desistência do  ")));
  // With its blanks the text has 18 characters, without them 14, so the outer blanks do not count.
  // Neither do bytes: in UTF-8 the ê takes two, which would make 15. The double space in the
  // message belongs to the text compared.
  EXPECT_EQ(Textos(), std::vector<QString>{QStringLiteral("É necessário uma justificativa com  mais 15 caracteres!")});
  EXPECT_EQ(aut->Requisicoes(teste::kEvento).size(), 0u);

  // Exactly fifteen characters, the shortest justification accepted.
  ASSERT_TRUE(regras->Cancelar(1, QStringLiteral("Desistência dos")));
  EXPECT_TRUE(Textos().empty());
  // The event id is the type, the 44 digits of the key and a two-digit sequence: 6 + 44 + 2 = 52
  // characters. It is both the value stored in the note and the stem of the file name.
  const std::string id_evento = "110111" + k + "01";
  // A fixed date, where the send is checked against current_date: the cancellation is dated by its
  // registration at the authority, not by the station's clock.
  EXPECT_EQ(Um("select id_situacao || '/' || chave_cancelamento || '/' || data_cancelamento from nota_saida"
               " where id_nota_saida = 1"),
            "2/" + id_evento + "/2024-01-16");
  // The authorisation took out 2 of the first material and 1 of the second; both are back at 10.
  EXPECT_EQ(Saldo(1), 10);
  EXPECT_EQ(Saldo(2), 10);
  const auto pedidos = aut->Requisicoes(teste::kEvento);
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(aut->Verificar(pedidos[0], teste::kEvento), "");
  EXPECT_NE(pedidos[0].corpo.find("<xJust>Desistência dos</xJust>"), std::string::npos);
  // Filed under the month of its registration, where the print finds it;
  // nothing is left where the component saved it.
  EXPECT_EQ(Arquivos("NFe/NFeCancelamento"), std::vector<std::string>{"202401/" + id_evento + "-procEventoNFe.xml"});
  // The folder comes from the date passed in, 2024-01-16 giving 202401, so the date stored in the
  // note is enough to find the file again.
  EXPECT_EQ(regras->ArquivoCancelamento(id_evento, QDate(2024, 1, 16)),
            pasta + "NFe/NFeCancelamento/202401/" + id_evento + "-procEventoNFe.xml");
  for (const std::string& a : Arquivos("NFe/NFeEvento"))
    EXPECT_EQ(a.find("procEventoNFe"), std::string::npos) << a;
  // Cancelar prints the event itself; no print was asked for here.
  EXPECT_EQ(PDFs("procEventoNFe.pdf").size(), 1u);

  // The note is cancelled now: a second cancellation is refused at once.
  EXPECT_FALSE(regras->PodeCancelar(1));
  EXPECT_EQ(Textos(), std::vector<QString>{QStringLiteral("Esta nota já foi cancelada!")});
}

TEST_F(EventosNotaSaida, AFailureFilingTheEventLeavesTheCancellationRecorded) {
  const std::string k = Autorizada([](const std::string& k) {
    return std::vector<nlohmann::json>{Evento(k, "110111", 1, 135, kRegistrado)};
  });
  // The month folder cannot be made: a file stands in its place.
  fs::create_directories(pasta + "NFe/NFeCancelamento");
  // A directory cannot be created under a name that a regular file holds, so the filing fails
  // whatever rights the test runs with.
  std::ofstream(pasta + "NFe/NFeCancelamento/202401") << "x";
  // True means the cancellation is recorded. The trouble with the file comes only as a message, so
  // a caller must not read that message as a failed cancellation.
  EXPECT_TRUE(regras->Cancelar(1, QStringLiteral("Venda desfeita pelo cliente")));
  const auto t = Textos();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_TRUE(t[0].startsWith(kTextoEventoRegistradoSemArquivo)) << t[0].toStdString();
  EXPECT_EQ(Um("select id_situacao || '/' || chave_cancelamento from nota_saida where id_nota_saida = 1"),
            "2/110111" + k + "01");
  EXPECT_EQ(Saldo(1), 10);
}

TEST_F(EventosNotaSaida, ACancellationAnotherStationRecordedMeanwhileIsNotRecordedTwice) {
  Autorizada([](const std::string& k) {
    return std::vector<nlohmann::json>{Evento(k, "110111", 1, 135, kRegistrado)};
  });
  // The other station records the cancellation (and gives the stock back)
  // while this one waits for the authority.
  regras->OnContatarAutoridade = [this](const QString& etapa, const std::string& chave) {
    // Assigning the hook replaces any handler set before, so this one has to call Apontar itself.
    Apontar(chave);
    // The hook runs after Cancelar has accepted the note and before the answer is recorded, which
    // puts the other station's update right between the two. The stage is tested so that other
    // contacts leave the note alone.
    if (etapa == QLatin1String("cancelamento"))
      tdb.Exec("update nota_saida set id_situacao = 2, chave_cancelamento = 'OUTRA' where id_nota_saida = 1;"
               "update setor_estoque_material set quantidade = quantidade + 2 where id_material = 1;"
               "update setor_estoque_material set quantidade = quantidade + 1 where id_material = 2;");
  };
  // Still a success for the user: the note is cancelled, whichever station wrote it down.
  EXPECT_TRUE(regras->Cancelar(1, QStringLiteral("Venda desfeita pelo cliente")));
  EXPECT_EQ(Um("select id_situacao || '/' || chave_cancelamento from nota_saida where id_nota_saida = 1"),
            "2/OUTRA");
  // The other station's return made 8 + 2 = 10 and 9 + 1 = 10. A second return would show 12 and
  // 11.
  EXPECT_EQ(Saldo(1), 10);
  EXPECT_EQ(Saldo(2), 10);
}

TEST_F(EventosNotaSaida, ARetryOfACancellationTheAuthorityHoldsRecordsIt) {
  const std::string k = Autorizada(
      [](const std::string& k) {
        // The answer to a retry: the event is refused as a duplicate, so this reply alone does not
        // record anything. Cancelar has to query the note to learn what the authority holds.
        return std::vector<nlohmann::json>{Evento(k, "110111", 1, 573, "Rejeição: Duplicidade de evento")};
      },
      [](const std::string& k) {
        // The event as the query returns it, with its own status 135 and protocol. It sits beside
        // the note's protocol in an answer whose status is 101, cancelled.
        const std::string evento = "<procEventoNFe versao=\"1.00\">" +
                                   teste::RetEvento(k, "110111", 1, 135, kRegistrado, "135240000000777") +
                                   "</procEventoNFe>";
        return std::vector<nlohmann::json>{AutoridadeNFe::Responder(
            teste::kConsulta, teste::RetConsSitNFe(101, "Cancelamento de NF-e homologado", k,
                                                   teste::ProtNFe(k, "", "135000000000101"), evento))};
      });
  EXPECT_TRUE(regras->Cancelar(1, QStringLiteral("Venda desfeita pelo cliente"))) << ::testing::PrintToString(Textos());
  // The same key and date as a cancellation registered at the first try, here taken from the event
  // inside the query's answer.
  EXPECT_EQ(Um("select id_situacao || '/' || chave_cancelamento || '/' || data_cancelamento from nota_saida"
               " where id_nota_saida = 1"),
            "2/110111" + k + "01/2024-01-16");
  EXPECT_EQ(Saldo(1), 10);
}

TEST_F(EventosNotaSaida, StockComesBackOnlyWhenTheAuthorisationMovedIt) {
  regras->bNaoBaixarEstoque = true;
  Autorizada([](const std::string& k) {
    return std::vector<nlohmann::json>{Evento(k, "110111", 1, 135, kRegistrado)};
  });
  // A bare boolean comes through Um as "False"; when SQL joins it to text with ||, as in the tests
  // of the send, it reads "false".
  ASSERT_EQ(Um("select baixou_estoque from nota_saida where id_nota_saida = 1"), "False");
  // Switched off again before the cancellation: still nothing was taken out.
  regras->bNaoBaixarEstoque = false;
  // What counts is baixou_estoque, stored in the note at its authorisation, not the setting of the
  // moment. Going by the setting would raise the balance from 10 to 12.
  EXPECT_TRUE(regras->Cancelar(1, QStringLiteral("Venda desfeita pelo cliente")));
  EXPECT_EQ(Saldo(1), 10);
  EXPECT_EQ(Um("select count(*) from movimentoestoque"), "0");
}

TEST_F(EventosNotaSaida, ACorrectionLetterKeepsItsSequenceThroughARefusal) {
  const std::string k = Autorizada([](const std::string& k) {
    // One answer for each request, in order: the first letter is registered as sequence 1, the
    // second refused as sequence 2.
    return std::vector<nlohmann::json>{Evento(k, "110110", 1, 135, kRegistrado),
                                       Evento(k, "110110", 2, 573, "Rejeição: Duplicidade de evento")};
  });
  ASSERT_TRUE(regras->PodeEmitirCartaCorrecao(1));
  // Eight characters, refused before any request. That is why the first valid letter is request 0
  // further down.
  EXPECT_FALSE(regras->CartaCorrecao(1, QStringLiteral("Endereço")));
  EXPECT_EQ(Textos(), std::vector<QString>{QStringLiteral("É necessário uma correção com  mais 15 caracteres!")});

  ASSERT_TRUE(regras->CartaCorrecao(1, QStringLiteral("Corrige o numero do endereco para 12")));
  EXPECT_TRUE(Textos().empty());
  // Unlike a cancellation, a letter leaves the note in status 11, so further letters remain
  // possible.
  EXPECT_EQ(Um("select id_situacao || '/' || carta_correcao_sequencial || '/' || carta_correcao from nota_saida"
               " where id_nota_saida = 1"),
            "11/1/Corrige o numero do endereco para 12");
  EXPECT_EQ(Arquivos("NFe/NFeCorrecao"), std::vector<std::string>{"202401/110110" + k + "01-procEventoNFe.xml"});
  EXPECT_NE(aut->Requisicoes(teste::kEvento)[0].corpo.find("<nSeqEvento>1</nSeqEvento>"), std::string::npos);

  EXPECT_FALSE(regras->CartaCorrecao(1, QStringLiteral("Corrige o bairro para Centro Velho")));
  // A duplicate is a plain refusal here, whereas for a cancellation the same 573 leads to a query
  // and a success.
  EXPECT_EQ(Textos(), std::vector<QString>{kTextoErroCartaCorrecao +
                                           QStringLiteral("Código do erro: 573\r\nRejeição: Duplicidade de evento")});
  // The sequence sent is the stored one plus one: 1 + 1 = 2.
  EXPECT_NE(aut->Requisicoes(teste::kEvento)[1].corpo.find("<nSeqEvento>2</nSeqEvento>"), std::string::npos);
  // Sequence and text are stored only after a registration. After the refusal both still describe
  // letter 1, and the next attempt would again ask for 2.
  EXPECT_EQ(Um("select carta_correcao_sequencial || '/' || carta_correcao from nota_saida where id_nota_saida = 1"),
            "1/Corrige o numero do endereco para 12");
}

TEST_F(EventosNotaSaida, GuardsOfTheActionsOnANoteNotSent) {
  struct Caso {
    // A std::function can hold a pointer to a member function when the object is its first
    // parameter, so one loop serves all the guards.
    std::function<bool(TControleNFeSaida&, int)> acao;
    int id;
    QString mensagem;
  } casos[] = {
      {&TControleNFeSaida::PodeCancelar, 1,
       QStringLiteral("Não é possível cancelar esta nota pois a mesma ainda não foi enviada à SEFAZ!")},
      {&TControleNFeSaida::PodeEmitirCartaCorrecao, 1,
       QStringLiteral("Não é possível emitir carta de correção para esta nota pois a mesma ainda não foi enviada à "
                      "SEFAZ!")},
      {&TControleNFeSaida::PodeImprimir, 1,
       QStringLiteral("Não é possível imprimir esta nota pois a mesma não foi enviada à SEFAZ!")},
      {&TControleNFeSaida::PodeImprimir, 0, kTextoNenhumaNotaSelecionada},
  };
  for (const Caso& c : casos) {
    EXPECT_FALSE(c.acao(*regras, c.id));
    EXPECT_EQ(Textos(), std::vector<QString>{c.mensagem});
  }
  // Note 1 is also still unsent, yet the only message is the one about the configuration: that
  // check comes before the note's status.
  componente->b_config_nfe_ok = false;
  EXPECT_FALSE(regras->PodeCancelar(1));
  EXPECT_EQ(Textos(), std::vector<QString>{kTextoConfiguracaoNFeIncorreta});
}

TEST_F(EventosNotaSaida, AnAuthorisedNotePrintsItsDanfeAndACancelledOneItsEvent) {
  const std::string k = Autorizada([](const std::string& k) {
    return std::vector<nlohmann::json>{Evento(k, "110111", 1, 135, kRegistrado)};
  });
  // The send has already printed a DANFE. The folder is removed before each print so that whatever
  // is found afterwards comes from that print.
  fs::remove_all(pasta + "pdf");
  regras->Imprimir(1);
  EXPECT_TRUE(Textos().empty());
  const std::string danfe = pasta + "pdf/" + k + "-nfe.pdf";
  ASSERT_TRUE(fs::exists(danfe));
  const QStringList linhas = pdfteste::LinhasPDF(danfe);
  EXPECT_TRUE(pdfteste::Contem(linhas, "DANFE")) << linhas.join("\n").toStdString();
  EXPECT_TRUE(pdfteste::Contem(linhas, "CERVEJA LATA")) << linhas.join("\n").toStdString();

  ASSERT_TRUE(regras->Cancelar(1, QStringLiteral("Venda desfeita pelo cliente")));
  fs::remove_all(pasta + "pdf");
  regras->Imprimir(1);
  EXPECT_TRUE(Textos().empty());
  // Once the note is cancelled, Imprimir prints the event in place of the DANFE, not both.
  EXPECT_FALSE(fs::exists(danfe));
  const auto eventos = PDFs("procEventoNFe.pdf");
  ASSERT_EQ(eventos.size(), 1u);
  const QStringList ev = pdfteste::LinhasPDF(eventos[0]);
  EXPECT_TRUE(pdfteste::Contem(ev, "CANCELAMENTO")) << ev.join("\n").toStdString();
  EXPECT_TRUE(pdfteste::Contem(ev, "Venda desfeita pelo cliente")) << ev.join("\n").toStdString();

  // A station without the saved XML takes it from the database.
  fs::remove(regras->ArquivoNota(k));
  fs::remove_all(pasta + "pdf");
  regras->Imprimir(1);
  EXPECT_TRUE(Textos().empty());
  EXPECT_EQ(PDFs("procEventoNFe.pdf").size(), 1u);
  // Without it anywhere nothing is printed, and nothing else either.
  fs::remove(regras->ArquivoNota(k));
  fs::remove_all(pasta + "pdf");
  // The saved file and this column are the two sources of the XML; either one left in place would
  // be enough for the print.
  tdb.Exec("update nota_saida set xml_nfe = null");
  regras->Imprimir(1);
  EXPECT_EQ(Textos(), std::vector<QString>{kTextoXMLNaoEncontrado.arg(QString::fromStdString(regras->ArquivoNota(k)))});
  EXPECT_TRUE(Arquivos("pdf").empty());
}

TEST_F(EventosNotaSaida, TheKeyQueryAsksForTheProtocolAndPrintsTheDanfe) {
  // The empty braces make an empty function for the events, so only the query's answer is added to
  // the script.
  const std::string k = Autorizada({}, [](const std::string& k) {
    return std::vector<nlohmann::json>{Consulta(k, 100, "Autorizado o uso da NF-e")};
  });
  fs::remove_all(pasta + "pdf");
  regras->ConsultaChave(1);
  EXPECT_TRUE(Textos().empty());
  ASSERT_EQ(aut->Requisicoes(teste::kConsulta).size(), 1u);
  EXPECT_EQ(aut->Verificar(aut->Requisicoes(teste::kConsulta)[0], teste::kConsulta), "");
  EXPECT_TRUE(fs::exists(pasta + "pdf/" + k + "-nfe.pdf"));
  // Without the saved note (here or in the database) nothing is asked and
  // nothing printed.
  fs::remove(regras->ArquivoNota(k));
  tdb.Exec("update nota_saida set xml_nfe = null");
  fs::remove_all(pasta + "pdf");
  regras->ConsultaChave(1);
  EXPECT_EQ(Textos(), std::vector<QString>{QStringLiteral("Não foi possível carregar o xml no caminho ") +
                                           QString::fromStdString(regras->ArquivoNota(k))});
  // The authority is the same as before, so its count still includes the first query; staying at 1
  // shows that the second call sent none.
  EXPECT_EQ(aut->Requisicoes(teste::kConsulta).size(), 1u);
  EXPECT_TRUE(Arquivos("pdf").empty());
}

TEST_F(EventosNotaSaida, TheEmailCarriesTheDanfeAndTheXmlAndLeavesTmpEmpty) {
  const std::string k = Autorizada();
  teste_smtp::ServidorSMTP s("tls", "127.0.0.1", 0, "nfe@restaurante.test", "segredo");
  // The test server's certificate has to be in place before the window sends; the empty value set
  // further down takes it away again.
  quorvi::internal::DefineCertificadosEmail(s.Certificado());
  SessaoAtual.MailHost = s.Host();
  SessaoAtual.MailPort = s.Porta();
  SessaoAtual.MailUsername = QStringLiteral("nfe@restaurante.test");
  SessaoAtual.MailPassword = QStringLiteral("segredo");
  TEmailNotaSaida visto;
  // The fiscal e-mail window, as the list shows it: no attachment of the
  // user's, the values filled; "Enviar" sends.
  QStringList anexosJanela;
  // Starts as true so that the check below fails if the window never opened and the handler never
  // ran.
  bool podeAnexar = true;
  // Queued before EnviarEmail is called, because the window is opened and answered inside that
  // call.
  msgs.dialogos.push_back([&](QDialog& d) {
    // A cast to a reference throws if some other dialog turns up, so the handler cannot press a
    // button in the wrong window.
    auto& f = dynamic_cast<TfrmEnvioEmail&>(d);
    // The window's state is read before the click, which sends the message.
    anexosJanela = f.cdsAnexos.Caminhos();
    podeAnexar = f.btAdicionarAnexo->isVisible() && f.btAdicionarAnexo->isEnabled();
    f.btEnviar->click();
  });
  // EnviarEmail composes the message and leaves the sending to this function. The copy in `visto`
  // outlives the call, for the comparisons that follow.
  regras->EnviarEmail(1, [&](const TEmailNotaSaida& e) {
    visto = e;
    TfrmControleNotaFiscalSaida::EnviaEmailJanela(nullptr, e);
  });
  EXPECT_EQ(anexosJanela, visto.anexos);
  EXPECT_FALSE(podeAnexar);
  quorvi::internal::DefineCertificadosEmail({});
  EXPECT_EQ(Textos(), std::vector<QString>{QStringLiteral("Mensagem enviada com sucesso!")});
  EXPECT_EQ(visto.destinatario, QStringLiteral("jose@cliente.test"));
  EXPECT_EQ(visto.assunto, QStringLiteral("Envio de Nota fiscal Eletrônica"));
  // The whole text is compared, including the two spaces before the note's number and the CR LF
  // line ends.
  EXPECT_EQ(visto.mensagem, QStringLiteral("RESTAURANTE EXEMPLO LTDA\r\n\r\nSegue anexo o arquivo Danfe da nota fiscal"
                                           "  101\r\n\r\nMensagem automática, não responda a este email"));
  // The message may show up at the server a little after the window reports success, so the test
  // polls every 20 ms for at most ten seconds. On a timeout the size check below fails.
  QElapsedTimer t;
  t.start();
  while (s.Recebidas().empty() && t.elapsed() < 10000) QThread::msleep(20);
  const auto recebidas = s.Recebidas();
  ASSERT_EQ(recebidas.size(), 1u);
  EXPECT_EQ(recebidas[0].para, QStringList{QStringLiteral("<jose@cliente.test>")});
  const QString& dados = recebidas[0].dados;
  // Exactly two attachments, the PDF and the XML, both named after the key.
  EXPECT_EQ(dados.count(QStringLiteral("Content-Disposition: attachment")), 2) << dados.left(2000).toStdString();
  EXPECT_TRUE(dados.contains(QString::fromStdString(k + "-nfe.pdf")));
  EXPECT_TRUE(dados.contains(QString::fromStdString(k + "-nfe.xml")));
  EXPECT_TRUE(Arquivos("tmp").empty());
  // The folder itself stays; only the files made for the message are removed.
  EXPECT_TRUE(fs::exists(pasta + "tmp"));

  // A note not authorised is not sent.
  EscreveNota(2, 102);
  // The refusal comes before the sending function is called; reaching it would fail the test.
  regras->EnviarEmail(2, [](const TEmailNotaSaida&) { ADD_FAILURE() << "sent"; });
  EXPECT_EQ(Textos(), std::vector<QString>{QStringLiteral("Essa nota não foi autorizada, não será possível o envio!")});
}

}  // namespace
