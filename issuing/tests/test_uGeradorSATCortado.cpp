// A sale the device signed whose reply reaches the station cut short or not
// XML: never a success read from half a document, never a second CF-e. The
// whole reply is kept under its session, the CF-e is read again from the
// device by that session, and until it is read the sale stays issued with its
// document to be read again.
#include <QDir>

#include "VendaSAT.h"
#include "untConstSAT.h"

using namespace vendasat;

namespace {

std::string Campo6(const std::string& r) {
  std::size_t p = 0;
  for (int i = 0; i < 6; ++i) p = r.find('|', p) + 1;
  return r.substr(p, r.find('|', p) - p);
}

std::string TrocaCampo6(const std::string& r, const std::string& novo) {
  std::string s = r;
  const std::string antigo = Campo6(r);
  s.replace(s.find(antigo), antigo.size(), novo);
  return s;
}

std::string XmlDe(const std::string& r) {
  return QByteArray::fromBase64(QByteArray::fromStdString(Campo6(r))).toStdString();
}

QStringList RespostasGuardadas() {
  return QDir(ConfiguracaoSAT::PastaLogVuru)
      .entryList({QStringLiteral("CFe_sessao_*_resposta.txt")}, QDir::Files, QDir::Name);
}

class SATRespostaCortada : public VendaSAT {};

TEST_F(SATRespostaCortada, ACutReplyIsReadAgainBySessionAndRecordedWithoutASecondCFe) {
  const struct {
    const char* nome;
    std::function<std::string(const std::string&)> corta;
  } casos[] = {
      {"Base64 cortado ao meio", [](const std::string& r) { return TrocaCampo6(r, Campo6(r).substr(0, Campo6(r).size() / 2)); }},
      {"XML sem o fim", [](const std::string& r) {
         const std::string x = XmlDe(r);
         return TrocaCampo6(r, satteste::B64(x.substr(0, x.size() - 20)));
       }},
      {"XML cortado nos itens", [](const std::string& r) {
         const std::string x = XmlDe(r);
         return TrocaCampo6(r, satteste::B64(x.substr(0, x.find("<total"))));
       }},
      {"resposta cortada depois do campo 6", [](const std::string& r) { return r.substr(0, r.find(Campo6(r)) + 40); }},
      {"não é XML", [](const std::string& r) { return TrocaCampo6(r, satteste::B64("falha de memória")); }},
  };
  int venda = 10;
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    CriaVenda(tdb, venda);
    Disp().cortaResposta = caso.corta;
    const int vendasAntes = Vendas();
    const auto consultasAntes = Chamadas("ConsultarNumeroSessao").size();
    const QStringList guardadasAntes = RespostasGuardadas();

    const TResultadoEncerramento r = TEncerramentoVenda(db, 1, 7).Encerra(Fechamento(venda));

    ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
    EXPECT_TRUE(r.documento_emitido);
    EXPECT_EQ(Vendas(), vendasAntes + 1);
    EXPECT_EQ(Chamadas("ConsultarNumeroSessao").size(), consultasAntes + 1);
    EXPECT_EQ(r.fiscal.chave.size(), 44);
    EXPECT_GT(r.fiscal.numero, 0);
    EXPECT_EQ(Um(QStringLiteral("select sit_001, tipofiscal, numero_cupom = %2, length(ven_038),"
                                " (select ven_satstatus from encerravenda e where e.ven_001 = v.ven_001)"
                                " from venda v where ven_001 = %1")
                     .arg(venda)
                     .arg(r.fiscal.numero)),
              QStringLiteral("1 SAT true 44 23"));
    EXPECT_EQ(Um(QStringLiteral("select count(*) from vendaitem where ven_001 = %1 and orm_codigo is not null")
                     .arg(venda)),
              QStringLiteral("3"));
    // The cut reply is kept beside the earlier ones, under its session.
    const QStringList guardadas = RespostasGuardadas();
    ASSERT_EQ(guardadas.size(), guardadasAntes.size() + 1);
    QString nova;
    for (const QString& g : guardadas)
      if (!guardadasAntes.contains(g)) nova = g;
    const int sessao = Um(QStringLiteral("select ven_033 from venda where ven_001 = %1").arg(venda)).toInt();
    EXPECT_TRUE(nova.startsWith(QStringLiteral("CFe_sessao_%1_").arg(sessao, 6, 10, QLatin1Char('0'))))
        << nova.toStdString();
    QFile f(ConfiguracaoSAT::PastaLogVuru + nova);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toStdString(), caso.corta(Disp().assinadas.at(sessao)));
    ++venda;
  }
}

TEST_F(SATRespostaCortada, UnreadableAgainTheSaleStaysIssuedToBeReadAgainAndTheNextTryReadsIt) {
  CriaVenda(tdb, 10);
  Disp().cortaResposta = [](const std::string& r) { return r.substr(0, r.find(Campo6(r)) + 100); };
  Disp().consultasCortadas = 1;
  TEncerramentoVenda enc(db, 1, 7);
  try {
    enc.Encerra(Fechamento(10));
    ADD_FAILURE() << "o fechamento terminou sem o CF-e lido";
  } catch (const std::exception& e) {
    const QString m = QString::fromUtf8(e.what());
    EXPECT_TRUE(m.contains(QStringLiteral("a ler novamente"))) << e.what();
    EXPECT_TRUE(m.contains(QStringLiteral("não emita outro documento"))) << e.what();
  }
  EXPECT_EQ(Vendas(), 1);
  // Issued, document to be read again: the claim keeps the session; nothing of
  // the document was written as if read.
  EXPECT_EQ(Um("select count(*), bool_and(sessao_sat is not null) from encerramento_reserva where id_venda = 10"),
            QStringLiteral("1 true"));
  EXPECT_EQ(Um("select coalesce(ven_038, '-'), coalesce(tipofiscal, '-') from venda where ven_001 = 10"),
            QStringLiteral("- -"));
  EXPECT_EQ(RespostasGuardadas().size(), 2);  // the sale's reply and the first query's

  // The next try asks the device about the session first and records the CF-e.
  const TResultadoEncerramento r = enc.Encerra(Fechamento(10));
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_TRUE(r.documento_emitido);
  EXPECT_EQ(Vendas(), 1);
  EXPECT_EQ(Um("select sit_001, tipofiscal, length(ven_038), numero_cupom from venda where ven_001 = 10"),
            QStringLiteral("1 SAT 44 501"));
  EXPECT_EQ(Um("select count(*) from encerramento_reserva"), QStringLiteral("0"));
}

}  // namespace
