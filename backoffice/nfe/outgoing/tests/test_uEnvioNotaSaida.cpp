// Sending outgoing notes to the local tax authority: the authorisation recorded
// with its stock posting, the refusals before anything is sent, a send whose
// answer is lost settled by a query and never sent under a second key, the
// authority's refusals, and two stations sending one note.
#include <QDate>
#include <cstdlib>

#include "ControleNFeSaidaFixture.h"
#include "EstacaoConcorrente.h"
#include "Transacao.h"

using namespace controle_nfe_saida;

namespace {

bool RodaEnvio(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0; }

// The NFe element of the first authorization request, as a file of its own.
std::string NotaEnviadaEnvio(const std::string& corpo, const std::string& pasta) {
  const std::size_t ini = corpo.find("<NFe xmlns"), fim = corpo.find("</NFe>");
  if (ini == std::string::npos || fim == std::string::npos) return std::string();
  const std::string arquivo = pasta + "enviada.xml";
  std::ofstream(arquivo, std::ios::binary) << corpo.substr(ini, fim + 6 - ini);
  return arquivo;
}

TEST_F(ControleNFeSaida, AnAuthorisedNoteIsRecordedWithTheStockItsPurposeMoves) {
  struct Caso {
    int finalidade;
    bool nao_baixar;
    double saldo1, saldo2;  // after the send, from 10 each
    bool baixou;
  } casos[] = {{0, false, 8, 9, true}, {8, false, 12, 11, true}, {3, false, 10, 10, true}, {0, true, 10, 10, false}};
  int id = 10;
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.finalidade) + (c.nao_baixar ? " sem estoque" : ""));
    ++id;
    tdb.Exec("update setor_estoque_material set quantidade = 10; update orcamento set id_situacao = 4");
    EscreveNota(id, 100 + id, c.finalidade);
    NovaAutoridade(Autoriza);
    regras->bNaoBaixarEstoque = c.nao_baixar;
    ASSERT_TRUE(regras->Enviar(id)) << ::testing::PrintToString(Textos());
    EXPECT_TRUE(Textos().empty());
    const std::string chave = primeiraChave;
    ASSERT_EQ(chave.size(), 44u);
    EXPECT_EQ(Um("select id_situacao || '/' || chave_autorizacao || '/' || (data_emissao = current_date) || '/' ||"
                 " (data_saida = current_date) || '/' || baixou_estoque || '/' || coalesce(chave_envio_pendente, '-')"
                 " from nota_saida where id_nota_saida = " + std::to_string(id)),
              "11/" + chave + "/true/true/" + (c.baixou ? "true" : "false") + "/-");
    EXPECT_EQ(Saldo(1), c.saldo1);
    EXPECT_EQ(Saldo(2), c.saldo2);
    EXPECT_EQ(Um("select id_situacao from orcamento where id_orcamento = 7"), "1");
    // The document that went out passes its schema and its signature.
    const auto pedidos = aut->Requisicoes(teste::kAutorizacao);
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(aut->Verificar(pedidos[0], teste::kAutorizacao), "");
    const std::string enviada = NotaEnviadaEnvio(pedidos[0].corpo, pasta);
    ASSERT_FALSE(enviada.empty());
    EXPECT_TRUE(RodaEnvio("xmllint --noout --nonet --schema '" + std::string(QUORVI_SCHEMAS_NFE) + "/nfe_v4.00.xsd' '" +
                     enviada + "'"));
    EXPECT_TRUE(RodaEnvio("xmlsec1 --verify --trusted-pem '" + AC().CA() +
                     "' --id-attr:Id http://www.portalfiscal.inf.br/nfe:infNFe '" + enviada + "'"));
    // The processed note (with its protocol) is where the actions look for it,
    // and its DANFE was printed.
    EXPECT_NE(LerArquivo(regras->ArquivoNota(chave)).find("<protNFe"), std::string::npos);
    EXPECT_TRUE(fs::exists(pasta + "pdf/" + chave + "-nfe.pdf"));
  }
  // Each movement names the note and the user who opened the list.
  EXPECT_EQ(Um("select count(*) || '/' || min(observacao) || '/' || min(id_usuario) from movimentoestoque"
               " where id_material = 1"),
            "2/Nota: 11/5");
}

TEST_F(ControleNFeSaida, APrintThatFailsAfterTheAuthorisationLosesNothing) {
  NovaAutoridade(Autoriza);
  // The PDF folder cannot be made: a file stands in its place.
  std::ofstream(pasta + "bloqueado") << "x";
  componente->DANFE().SetPathPDF(pasta + "bloqueado/pdf/");
  EXPECT_TRUE(regras->Enviar(1));
  const auto t = Textos();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_TRUE(t[0].startsWith(kTextoErroImprimirAutorizada)) << t[0].toStdString();
  EXPECT_EQ(Um("select id_situacao || '/' || chave_autorizacao from nota_saida where id_nota_saida = 1"),
            "11/" + primeiraChave);
  EXPECT_EQ(Saldo(1), 8);
}

TEST_F(ControleNFeSaida, RefusalsBeforeTheSendTellWhyAndSendNothing) {
  tdb.Exec("insert into nota_saida (id_nota_saida, id_empresa, id_cliente, id_usuario, numero, cfop)"
           " values (2, 1, 1, 5, 102, '5102'), (3, 1, 2, 5, 103, '5102');"
           "insert into nota_saida_item (id_nota_saida, id_empresa, item, id_material, quantidade, valor_unitario,"
           " valor_total) values (3, 1, 1, 1, 1, 10, 10);"
           "update nota_saida set valor_total = 10 where id_nota_saida = 3;");
  EscreveNota(4, 104, 0, 1, 119.99);
  EscreveNota(5, 105);
  tdb.Exec("update nota_saida set id_situacao = 11 where id_nota_saida = 5");
  struct Caso {
    int id;
    QString mensagem;
  } casos[] = {
      {0, kTextoNenhumaNotaSelecionada},
      {2, QStringLiteral("Esta nota não possui itens!")},
      {3, kTextoCabecalhoDadosCliente + QStringLiteral("CPF/CNPJ\r")},
      {4, kTextoPagamentosDiferem},
      {5, kTextoNotaJaEnviada},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.id);
    EXPECT_FALSE(regras->Enviar(c.id));
    EXPECT_EQ(Textos(), std::vector<QString>{c.mensagem});
  }
  EXPECT_FALSE(aut) << "the authority was contacted";
  EXPECT_EQ(Um("select count(*) from nota_saida where id_situacao = 0 and chave_envio_pendente is null"), "4");
}

TEST_F(ControleNFeSaida, TheCustomerCheckNamesEveryMissingField) {
  tdb.Exec("insert into clientes (cli_001, emp_001, cli_002, situacao_ie) values (3, 1, 'SO NOME', 'C')");
  EXPECT_FALSE(regras->VerificaDadosCliente(3));
  EXPECT_EQ(Textos(), std::vector<QString>{kTextoCabecalhoDadosCliente +
                                           QStringLiteral("CPF/CNPJ\rRG/IE\rENDEREÇO\rNRO. ENDEREÇO\rCEP\rBAIRRO\r"
                                                          "CIDADE\rUF\r")});
  EXPECT_FALSE(regras->VerificaDadosCliente(99));
  EXPECT_EQ(Textos(), std::vector<QString>{QStringLiteral("Cliente não encontrado!")});
  EXPECT_TRUE(regras->VerificaDadosCliente(1));
}

TEST_F(ControleNFeSaida, AnAnswerLostAfterTheAuthorisationIsQueriedAndRecordedWithoutASecondSend) {
  // The authority authorises, but its answer comes after the station gave up.
  EXPECT_FALSE(EnviaSemResposta());
  const std::string chave = primeiraChave;
  const auto ditos = Textos();
  ASSERT_EQ(ditos.size(), 1u);
  // The transport's failure is told as such, not as its bare internal code.
  EXPECT_TRUE(ditos[0].contains(QStringLiteral("Falha na comunicação com a SEFAZ: "))) << ditos[0].toStdString();
  EXPECT_FALSE(ditos[0].contains(QStringLiteral("Erro Interno"))) << ditos[0].toStdString();
  EXPECT_EQ(Um("select id_situacao || '/' || chave_envio_pendente from nota_saida where id_nota_saida = 1"),
            "0/" + chave);
  // The document sent is kept, the note unchanged.
  EXPECT_TRUE(fs::exists(regras->ArquivoNota(chave)));
  EXPECT_EQ(Saldo(1), 10);

  // The next send asks for that key first and records what the authority holds.
  NovaAutoridade([](const std::string& k) {
    return AutoridadeNFe::Roteiro{.autorizacao = {Recebido()}, .retAutorizacao = {Recibo(k)},
                                  .consulta = {Consulta(k, 100, "Autorizado o uso da NF-e")}};
  });
  EXPECT_TRUE(regras->Enviar(1));
  EXPECT_EQ(primeiraChave, chave);
  EXPECT_EQ(Textos(), std::vector<QString>{kTextoPendenteAutorizada.arg(QString::fromStdString(chave))});
  EXPECT_EQ(Um("select id_situacao || '/' || chave_autorizacao || '/' || coalesce(chave_envio_pendente, '-')"
               " from nota_saida where id_nota_saida = 1"),
            "11/" + chave + "/-");
  EXPECT_EQ(PedidosAutorizacao(), 1u);
  EXPECT_EQ(aut->Requisicoes(teste::kConsulta).size(), 1u);
  EXPECT_EQ(Saldo(1), 8);
  EXPECT_NE(LerArquivo(regras->ArquivoNota(chave)).find("<protNFe"), std::string::npos);
}

TEST_F(ControleNFeSaida, AKeptDocumentTheAuthorityDoesNotKnowGoesAgainUnderTheSameKey) {
  EXPECT_FALSE(EnviaSemResposta());
  const std::string chave = primeiraChave;
  Textos();

  NovaAutoridade([](const std::string& k) {
    return AutoridadeNFe::Roteiro{.autorizacao = {Recebido()},
                                  .retAutorizacao = {Recibo(k)},
                                  .consulta = {Consulta(k, 217, "Rejeição: NF-e não consta na base de dados da SEFAZ")}};
  });
  EXPECT_TRUE(regras->Enviar(1)) << ::testing::PrintToString(Textos());
  const auto pedidos = aut->Requisicoes(teste::kAutorizacao);
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_NE(pedidos[0].corpo.find("Id=\"NFe" + chave + "\""), std::string::npos);
  EXPECT_EQ(Chave(), chave);
}

TEST_F(ControleNFeSaida, TheAuthoritysRefusalsLeaveTheNoteToBeGeneratedAnew) {
  struct Caso {
    const char* nome;
    std::function<AutoridadeNFe::Roteiro(const std::string&)> roteiro;
    const char* motivo;
  } casos[] = {
      {"rejected", [](const std::string& k) {
         return AutoridadeNFe::Roteiro{.autorizacao = {Recebido()},
                                       .retAutorizacao = {Recibo(k, 539, "", "Rejeição: Duplicidade de NF-e, com "
                                                                             "diferença na Chave de Acesso")}};
       }, "539"},
      // A duplicate of another key is no authorisation of this one.
      {"duplicate of another key", [](const std::string&) {
         return AutoridadeNFe::Roteiro{
             .autorizacao = {Recebido()},
             .retAutorizacao = {Recibo(MontarChaveAcesso(35, "12345678000195", 1, Date(), 101, 1, 11111111, 55), 204,
                                       "", "Rejeição: Duplicidade de NF-e")}};
       }, "Duplicidade"},
      {"batch refused", [](const std::string&) {
         return AutoridadeNFe::Roteiro{.autorizacao = {AutoridadeNFe::Responder(
                                           teste::kAutorizacao, teste::RetEnviNFe(225, "Rejeição: Falha no Schema"))}};
       }, "Falha no Schema"},
  };
  std::vector<std::string> chaves;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    NovaAutoridade(c.roteiro);
    EXPECT_FALSE(regras->Enviar(1));
    const auto t = Textos();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_TRUE(t[0].startsWith(kTextoErroTransmitir)) << t[0].toStdString();
    EXPECT_TRUE(t[0].contains(QString::fromUtf8(c.motivo))) << t[0].toStdString();
    EXPECT_FALSE(t[0].contains(QStringLiteral("consultada"))) << t[0].toStdString();
    EXPECT_EQ(Um("select id_situacao || '/' || coalesce(chave_envio_pendente, '-') from nota_saida"
                 " where id_nota_saida = 1"),
              "0/-");
    EXPECT_FALSE(fs::exists(regras->ArquivoNota(primeiraChave)));
    EXPECT_EQ(Saldo(1), 10);
    chaves.push_back(primeiraChave);
  }
  // Each new send drew a new document.
  EXPECT_NE(chaves[0], chaves[1]);
  EXPECT_NE(chaves[1], chaves[2]);
}

TEST_F(ControleNFeSaida, ADuplicateOfItsOwnKeyIsTheAuthorisationOfALostAnswer) {
  NovaAutoridade([](const std::string& k) {
    return AutoridadeNFe::Roteiro{.autorizacao = {Recebido()},
                                  .retAutorizacao = {Recibo(k, 204, "", "Rejeição: Duplicidade de NF-e")},
                                  .consulta = {Consulta(k, 100, "Autorizado o uso da NF-e")}};
  });
  EXPECT_TRUE(regras->Enviar(1));
  EXPECT_EQ(Chave(), primeiraChave);
  EXPECT_EQ(Saldo(1), 8);
  // Its protocol, from the query, is in the saved note.
  EXPECT_NE(LerArquivo(regras->ArquivoNota(primeiraChave)).find("135000000000202"), std::string::npos);
}

TEST_F(ControleNFeSaida, TwoStationsSendingOneNoteIssueItOnce) {
  // This station is recording the note's authorisation when the other one,
  // whose screen still shows it being typed, sends it.
  const std::string chave = MontarChaveAcesso(35, "12345678000195", 1, Date(), 101, 1, 22222222, 55);
  TransacaoBanco guarda(db);
  ASSERT_TRUE(regras->AutorizaNFE(1, chave, QDate::currentDate(), QDate::currentDate()));
  bool esperou = false;
  const std::string erro = RodaSegundaEstacao(
      tdb,
      [&](QSqlDatabase b) {
        TComponenteNFeSaida outro;
        outro.ConfiguraVURUNFE();
        TControleNFeSaida segunda(outro, 5, b);
        bool contatou = false;
        segunda.OnContatarAutoridade = [&](const QString&, const std::string&) { contatou = true; };
        EXPECT_FALSE(segunda.Enviar(1));
        EXPECT_FALSE(contatou) << "the second station reached the authority";
      },
      [&] { guarda.Commit(); }, esperou);
  EXPECT_TRUE(esperou);
  EXPECT_EQ(erro, "");
  EXPECT_EQ(Textos(), std::vector<QString>{kTextoNotaJaEnviada});
  EXPECT_EQ(Um("select id_situacao || '/' || chave_autorizacao || '/' || coalesce(chave_envio_pendente, '-')"
               " from nota_saida where id_nota_saida = 1"),
            "11/" + chave + "/-");
  // The stock moved once, by the station that recorded it.
  EXPECT_EQ(Saldo(1), 8);
  // Recording it again (the other station's late answer) changes nothing.
  EXPECT_FALSE(regras->AutorizaNFE(1, chave, QDate::currentDate(), QDate::currentDate()));
  EXPECT_EQ(Saldo(1), 8);
}

}  // namespace
