// The rules of the operations on an issued NFC-e: where a note and its
// cancellation are filed, the folder a note is printed from, how a failed
// contingency send is read, and the proof of authorisation.
#include <gtest/gtest.h>

#include "uRegrasNFCe.h"

namespace {

const QString kChave = QStringLiteral("35261212345678000190650010000001231000001236");

TEST(RegrasNFCe, NoteAndEventFiledByMonth) {
  const QDateTime dezembro(QDate(2026, 12, 31), QTime(23, 59, 59));
  const QDateTime janeiro(QDate(2027, 1, 1), QTime(0, 0, 1));
  struct Caso {
    QString pasta;
    QDateTime quando;
    QString caminho;
  };
  const Caso casos[] = {
      {QStringLiteral("/q/NFCe/NFCeVenda/"), dezembro, QStringLiteral("/q/NFCe/NFCeVenda/202612/") + kChave + "-nfe.xml"},
      // No trailing separator, and a Windows-style folder.
      {QStringLiteral("/q/NFCe/NFCeContingencia"), janeiro,
       QStringLiteral("/q/NFCe/NFCeContingencia/202701/") + kChave + "-nfe.xml"},
      {QStringLiteral("NFCe\\NFCeVenda\\"), janeiro, QStringLiteral("NFCe/NFCeVenda/202701/") + kChave + "-nfe.xml"},
  };
  for (const Caso& c : casos) EXPECT_EQ(CaminhoXMLNFCe(c.pasta, c.quando, kChave), c.caminho) << c.pasta.toStdString();

  // The event goes by the month it was registered, not the note's.
  EXPECT_EQ(PastaEventoNFCe(QStringLiteral("/q/NFCe/NFCeCancelamento"), janeiro),
            QStringLiteral("/q/NFCe/NFCeCancelamento/202701"));
}

TEST(RegrasNFCe, PrintedFromContingencyOnlyUntilSent) {
  const QString venda = QStringLiteral("V"), cont = QStringLiteral("C");
  EXPECT_EQ(PastaImpressaoNFCe(true, false, venda, cont), cont);
  EXPECT_EQ(PastaImpressaoNFCe(true, true, venda, cont), venda);
  EXPECT_EQ(PastaImpressaoNFCe(false, false, venda, cont), venda);
  EXPECT_EQ(PastaImpressaoNFCe(false, true, venda, cont), venda);
}

TEST(RegrasNFCe, ContingencySendErrorsReadByTextKeepTheirCause) {
  using L = TLeituraErroContingencia;
  const QString timeout = QStringLiteral("Time Out / Servidor não responde no tempo esperado / Erro de conexão\r\n");
  struct Caso {
    const char* texto;
    L::TAcao acao;
    QString mensagem;
  };
  const Caso casos[] = {
      {"Erro HTTP 12029: falha ao conectar", L::Mensagem, timeout + "Erro HTTP 12029: falha ao conectar"},
      {"erro 12007", L::Mensagem, timeout + "erro 12007"},
      {"erro 12002", L::Mensagem, timeout + "erro 12002"},
      {"Operation timed out", L::Mensagem, timeout + "Operation timed out"},
      // Never the bare label: the authority's own text, or the transport's cause.
      {"Rejeição: erro interno no servidor", L::Mensagem, QStringLiteral("Rejeição: erro interno no servidor")},
      {"Erro Interno: 7\r\nErro HTTP: 0\r\nURL: https://127.0.0.1:9/nfce\r\nCouldn't connect to server",
       L::Mensagem,
       QStringLiteral("Falha na comunicação com a SEFAZ: Couldn't connect to server (código 7, https://127.0.0.1:9/nfce)")},
      {"Servico Paralisado Momentaneamente (108)", L::Mensagem,
       QStringLiteral("Servico Paralisado Momentaneamente\r\nServico Paralisado Momentaneamente (108)")},
      {"999 - Erro nao catalogado", L::Mensagem,
       QStringLiteral("Erro não catalogado / erros de tratamento do webservice\r\n999 - Erro nao catalogado")},
      {"Erro 12157 no canal", L::Mensagem,
       QStringLiteral("Erro no suporte a canais seguros / Certificado digital\r\nErro 12157 no canal")},
      {"Rejeição: Duplicidade de NF-e [chNFe:...]", L::Consultar, QString()},
      {"", L::Consultar, QString()},
      {"  \r\n ", L::Consultar, QString()},
      {"Rejeição: CNPJ do emitente inválido", L::Relancar, QString()},
      // The first matching row wins: a time-out that names a duplicate is
      // tried again later, not queried.
      {"timed out (duplicidade?)", L::Mensagem, timeout + "timed out (duplicidade?)"},
      // A code counts as a number of its own: inside the key a message quotes
      // it is no connection failure.
      {"DigestValue do documento 35261212345678000195650010000000011202988946 não confere.", L::Relancar, QString()},
      {"Chave 35261212345678000195650010000000011215799990: erro 12002", L::Mensagem,
       timeout + "Chave 35261212345678000195650010000000011215799990: erro 12002"},
      {"12157", L::Mensagem, QStringLiteral("Erro no suporte a canais seguros / Certificado digital\r\n12157")},
  };
  for (const Caso& c : casos) {
    const L l = LeErroContingencia(QString::fromUtf8(c.texto));
    EXPECT_EQ(l.acao, c.acao) << c.texto;
    EXPECT_EQ(l.mensagem, c.mensagem) << c.texto;
  }
}

// The transport's report as the operator reads it: what failed, its code and
// address, and what an answering server said; other texts pass as they came.
TEST(RegrasNFCe, TheTransportsReportBecomesItsCause) {
  const std::pair<const char*, const char*> casos[] = {
      {"Erro Interno: 28\r\nErro HTTP: 0\r\nURL: https://sefaz.test/ws\r\nTimeout was reached",
       "Falha na comunicação com a SEFAZ: Timeout was reached (código 28, https://sefaz.test/ws)"},
      {"Erro Interno: 7\r\nErro HTTP: 0\r\nURL: https://sefaz.test/ws\r\n",
       "Falha na comunicação com a SEFAZ: sem resposta (código 7, https://sefaz.test/ws)"},
      // The body of a server that explained its refusal.
      {"Erro Interno: 0\r\nErro HTTP: 503\r\nURL: https://sefaz.test/ws\r\n\r\n<erro>manutenção</erro>",
       "A SEFAZ respondeu HTTP 503 (https://sefaz.test/ws)\r\n<erro>manutenção</erro>"},
      {"Erro na thread de envio: Erro Interno: 0\r\nErro HTTP: 500\r\nURL: https://s.test/\r\nfalhou\r\n",
       "Erro na thread de envio: A SEFAZ respondeu HTTP 500 (https://s.test/): falhou"},
      {"  Certificado não informado  ", "Certificado não informado"},
      {"539 - Rejeição: Duplicidade de NF-e", "539 - Rejeição: Duplicidade de NF-e"},
  };
  for (const auto& [texto, causa] : casos) {
    const QString c = CausaErroSefaz(QString::fromUtf8(texto));
    EXPECT_EQ(c, QString::fromUtf8(causa)) << texto;
    EXPECT_FALSE(c.contains(QStringLiteral("Erro Interno"))) << texto;
  }
}

TEST(RegrasNFCe, AuthorisedOnlyWithItsStatusAndKey) {
  const QString outra = QStringLiteral("35261212345678000190650010000001241000001241");
  struct Caso {
    int cStat;
    QString chaveProtocolo;
    bool autorizada;
  };
  const Caso casos[] = {
      {100, kChave, true},
      {150, kChave, true},
      {217, kChave, false},  // the authority does not know the note
      {0, kChave, false},    // a query that answered nothing
      {110, kChave, false},  // denied
      {100, outra, false},   // another note's protocol
      {100, QString(), false},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(NFCeAutorizadaPelaSefaz(c.cStat, c.chaveProtocolo, kChave), c.autorizada) << c.cStat;
  EXPECT_FALSE(NFCeAutorizadaPelaSefaz(100, QString(), QString()));
}

}  // namespace
