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

TEST(RegrasNFCe, ContingencySendErrorsReadByText) {
  using L = TLeituraErroContingencia;
  const QString timeout = QStringLiteral("Time Out / Servidor não responde no tempo esperado / Erro de conexão");
  struct Caso {
    const char* texto;
    L::TAcao acao;
    QString mensagem;
  };
  const Caso casos[] = {
      {"Erro HTTP 12029: falha ao conectar", L::Mensagem, timeout},
      {"erro 12007", L::Mensagem, timeout},
      {"erro 12002", L::Mensagem, timeout},
      {"Operation timed out", L::Mensagem, timeout},
      {"Rejeição: erro interno no servidor", L::Mensagem, QStringLiteral("Erro Interno")},
      {"Servico Paralisado Momentaneamente (108)", L::Mensagem, QStringLiteral("Servico Paralisado Momentaneamente")},
      {"999 - Erro nao catalogado", L::Mensagem,
       QStringLiteral("Erro não catalogado / erros de tratamento do webservice")},
      {"Erro 12157 no canal", L::Mensagem, QStringLiteral("Erro no suporte a canais seguros / Certificado digital")},
      {"Rejeição: Duplicidade de NF-e [chNFe:...]", L::Consultar, QString()},
      {"", L::Consultar, QString()},
      {"  \r\n ", L::Consultar, QString()},
      {"Rejeição: CNPJ do emitente inválido", L::Relancar, QString()},
      // The first matching row wins: a time-out that names a duplicate is
      // tried again later, not queried.
      {"timed out (duplicidade?)", L::Mensagem, timeout},
  };
  for (const Caso& c : casos) {
    const L l = LeErroContingencia(QString::fromUtf8(c.texto));
    EXPECT_EQ(l.acao, c.acao) << c.texto;
    EXPECT_EQ(l.mensagem, c.mensagem) << c.texto;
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
