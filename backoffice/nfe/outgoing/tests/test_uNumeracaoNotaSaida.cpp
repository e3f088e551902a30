// The number of a new outgoing note on PostgreSQL: proposed from the company's
// counter, taken again under the company's lock when left as proposed, the
// counter never going back, two stations posting at once, and a number already
// used refused with a message.
#include <memory>

#include "EstacaoConcorrente.h"
#include "NotaSaidaFixture.h"
#include "Transacao.h"
#include "uNotaSaidaTotais.h"
#include "uRegrasNotaSaida.h"

namespace {

class NumeracaoNotaSaida : public NotaSaidaFixture {
 protected:
  // A new note on `conexao` as the header editor starts it, for customer 1.
  static std::unique_ptr<TQueryCadastro> NovaNota(QSqlDatabase conexao, int& proposto) {
    auto q = std::make_unique<TQueryCadastro>();
    q->Conexao = conexao;
    PreparaConsultaNotaSaida(*q);
    q->SetParam(QStringLiteral("id_nota_saida"), 0);
    q->SetParam(QStringLiteral("id_empresa"), 1);
    q->Open();
    q->Append();
    proposto = NovaNotaSaida(*q, 5).numero;
    q->SetValue(QStringLiteral("id_cliente"), 1);
    q->SetValue(QStringLiteral("cfop"), QStringLiteral("5102"));
    return q;
  }
  static void Salva(TQueryCadastro& q, int& proposto) {
    SalvaNotaSaida(q, proposto, [&q] { q.Post(); });
  }
  QString Contador() { return Linhas("select numero_nfe from empresas"); }
};

TEST_F(NumeracaoNotaSaida, ATypedNumberIsStoredAndTheCounterOnlyMovesForward) {
  const struct {
    const char* caso;
    int digitado;  // 0: left as proposed
    const char *guardado, *contador;
    int proximo;
  } casos[] = {
      {"left as proposed", 0, "101", "101", 102},
      {"typed above the proposal", 120, "120", "120", 121},
      {"typed below the counter", 50, "50", "120", 121},
  };
  for (const auto& c : casos) {
    int proposto = 0;
    auto q = NovaNota(db, proposto);
    if (c.digitado) q->SetValue(QStringLiteral("numero"), c.digitado);
    Salva(*q, proposto);
    EXPECT_EQ(q->State(), TQueryCadastro::Estado::Navegando) << c.caso;
    EXPECT_EQ(Linhas(QStringLiteral("select numero from nota_saida where id_nota_saida = %1")
                         .arg(q->Value(QStringLiteral("id_nota_saida")).toInt())),
              QString::fromLatin1(c.guardado))
        << c.caso;
    EXPECT_EQ(Contador(), QString::fromLatin1(c.contador)) << c.caso;
    EXPECT_EQ(PropoeNumeroNotaSaida().numero, c.proximo) << c.caso;
  }
  EXPECT_TRUE(Textos().empty());
  // Editing a note leaves the counter alone.
  auto q = std::make_unique<TQueryCadastro>();
  PreparaConsultaNotaSaida(*q);
  q->Conexao = db;
  q->SetParam(QStringLiteral("id_nota_saida"), 1);
  q->SetParam(QStringLiteral("id_empresa"), 1);
  q->Open();
  q->Edit();
  q->SetValue(QStringLiteral("numero"), 500);
  int proposto = 0;
  Salva(*q, proposto);
  EXPECT_EQ(Linhas("select numero from nota_saida where id_nota_saida = 1"), "500");
  EXPECT_EQ(Contador(), "120");
}

TEST_F(NumeracaoNotaSaida, AProposalUsedMeanwhileIsTakenAgainFromTheCounter) {
  int propostoA = 0, propostoB = 0;
  auto a = NovaNota(db, propostoA);
  auto b = NovaNota(db, propostoB);
  ASSERT_EQ(propostoA, 101);
  ASSERT_EQ(propostoB, 101);
  Salva(*b, propostoB);
  Salva(*a, propostoA);
  EXPECT_EQ(a->Value(QStringLiteral("numero")).toInt(), 102);
  EXPECT_EQ(propostoA, 102);
  EXPECT_EQ(Linhas("select string_agg(numero::text, ' ' order by numero) from nota_saida"), "100 101 102");
  EXPECT_EQ(Contador(), "102");
}

TEST_F(NumeracaoNotaSaida, TwoStationsPostingNewNotesAtOnceGetDifferentNumbers) {
  int propostoA = 0;
  auto a = NovaNota(db, propostoA);
  auto t = std::make_unique<TransacaoBanco>(db);
  // The first station's save holds the company row until its commit.
  Salva(*a, propostoA);
  int numeroB = 0;
  bool esperou = false;
  const std::string erro = RodaSegundaEstacao(
      tdb,
      [&numeroB](QSqlDatabase b) {
        int proposto = 0;
        auto q = NovaNota(b, proposto);  // proposes 101 too: the first has not committed
        Salva(*q, proposto);
        numeroB = q->Value(QStringLiteral("numero")).toInt();
      },
      [&t] { t->Commit(); }, esperou);
  EXPECT_TRUE(esperou) << "the second station did not wait for the company row";
  EXPECT_EQ(erro, "");
  EXPECT_EQ(a->Value(QStringLiteral("numero")).toInt(), 101);
  EXPECT_EQ(numeroB, 102);
  EXPECT_EQ(Contador(), "102");
}

TEST_F(NumeracaoNotaSaida, ANumberAlreadyUsedIsRefusedWithAMessageAndNothingWritten) {
  int proposto = 0;
  auto q = NovaNota(db, proposto);
  q->SetValue(QStringLiteral("numero"), 100);  // note 1's
  EXPECT_THROW(Salva(*q, proposto), EAbort);
  EXPECT_EQ(Textos(), std::vector<QString>{TextoNumeroNotaSaidaJaUsado(100, 1)});
  EXPECT_EQ(q->State(), TQueryCadastro::Estado::Inserindo);
  EXPECT_EQ(Linhas("select count(*) from nota_saida"), "1");
  EXPECT_EQ(Contador(), "100");
  // Another number then saves.
  q->SetValue(QStringLiteral("numero"), 130);
  Salva(*q, proposto);
  EXPECT_EQ(Linhas("select numero from nota_saida where id_nota_saida <> 1"), "130");
  EXPECT_EQ(Contador(), "130");
}

}  // namespace
