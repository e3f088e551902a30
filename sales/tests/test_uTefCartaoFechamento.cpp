// The closing's card sales through the TEF component and the fake payment
// manager process: an approval outlives a failed commit and is undone at the
// client once its line changed, a retry charges once, a closed window undoes,
// and what a killed run left is settled at the next start by venda_tef.
#include <filesystem>

#include "EncerramentoFixture.h"
#include "gerenciador_tef.h"
#include "VURuTEFDBanese.h"
#include "uTefCartao.h"

namespace {

namespace fs = std::filesystem;

class TefCartaoFechamento : public EncerramentoVenda {
 protected:
  void SetUp() override {
    EncerramentoVenda::SetUp();
    pasta = (fs::temp_directory_path() / ("quorvi-tefcartao-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                .string();
    fs::remove_all(pasta);
    fs::create_directories(pasta);
    gerenciador = std::make_unique<teste::GerenciadorTEF>(pasta, nlohmann::json::object());
    SessaoAtual.dTEF_TIPO = gpTefDial;
    Inicia();
  }
  void TearDown() override {
    DefineTefCartao(nullptr);
    cartao.reset();
    gerenciador.reset();
    fs::remove_all(pasta);
    EncerramentoVenda::TearDown();
  }
  // A new run of the program on the same folders: its start settles what is left.
  void Inicia() {
    DefineTefCartao(nullptr);
    cartao.reset();
    cartao = std::make_unique<TTefCartaoTEFD>(db);
    cartao->ConfiguraDaEstacao(gpTefDial, QString::fromStdString(pasta + "/req"),
                               QString::fromStdString(pasta + "/resp"), QStringLiteral("2"));
    TVURuTEFD& t = cartao->Componente();
    t.SetEsperaSleep(10);
    t.SetPathBackup(pasta + "/backup");
    t.EsperaMinimaMensagemFinal = 0;
    t.TEF().EsperaSTS = 3;
    t.TEF().AutoAtivarGP = false;
    t.TEF().ArqLOG = pasta + "/tef.log";
    DefineTefCartao(cartao.get());
    cartao->Inicializar(gpTefDial);
  }
  std::string Headers() const { return gerenciador->Headers(); }
  QString Situacoes() {
    return Um("select string_agg(valor || ':' || situacao, ' ' order by id_venda_tef) from venda_tef");
  }

  std::string pasta;
  std::unique_ptr<teste::GerenciadorTEF> gerenciador;
  std::unique_ptr<TTefCartaoTEFD> cartao;
};

TEST_F(TefCartaoFechamento, LinhaTrocadaDepoisDeFalharOEncerramento) {
  TEncerramentoVenda enc(db, 1, 7);
  std::vector<TLinhaPagamento> linhas{Linha(kCredito, 80)};
  ASSERT_EQ(enc.PagaCartoes(linhas, 10, 510), std::nullopt);
  TDadosEncerramento d = Mesa(linhas);
  d.documento = TDocumentoFiscal::NFCe;
  emissor.recusa = true;  // the commit fails
  ASSERT_FALSE(enc.Encerra(d).encerrada);
  EXPECT_EQ(Headers(), "CRT");  // nothing confirmed while the closing has not committed
  EXPECT_EQ(Situacoes(), QStringLiteral("80.00:4"));

  // The cashier makes it 30.00 card and 50.00 cash.
  emissor.recusa = false;
  std::vector<TLinhaPagamento> novas{Linha(kCredito, 30), Linha(kDinheiro, 50)};
  ASSERT_EQ(enc.PagaCartoes(novas, 10, 510), std::nullopt);
  EXPECT_EQ(Headers(), "CRT NCN CRT");  // the 80.00 undone before the next card
  d = Mesa(novas);
  d.documento = TDocumentoFiscal::NFCe;
  d.texto_tef = enc.ComprovantesDasLinhas(novas);
  const TResultadoEncerramento r = enc.Encerra(d);
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_EQ(Headers(), "CRT NCN CRT CNF");
  EXPECT_EQ(Situacoes(), QStringLiteral("80.00:2 30.00:1"));
  // One card line of 30.00 beside the cash line.
  EXPECT_TRUE(Linhas(10).startsWith(QStringLiteral("1 2 30 0"))) << Linhas(10).toStdString();
  EXPECT_EQ(Linhas(10).count(QStringLiteral(" | ")), 1);
  ConfereTotal(10);
  // The fiscal document carries the 30.00's receipt only.
  const QString nsu30 = Um("select nsu from venda_tef where valor = 30");
  EXPECT_TRUE(emissor.tef.contains(QStringLiteral("NSU ") + nsu30)) << emissor.tef.toStdString();
  EXPECT_EQ(emissor.tef.count(QStringLiteral("COMPROVANTE CRT")), 1);
}

TEST_F(TefCartaoFechamento, RepetirAMesmaLinhaCobraUmaVez) {
  TEncerramentoVenda enc(db, 1, 7);
  std::vector<TLinhaPagamento> linhas{Linha(kCredito, 80)};
  ASSERT_EQ(enc.PagaCartoes(linhas, 10, 510), std::nullopt);
  TDadosEncerramento d = Mesa(linhas);
  d.documento = TDocumentoFiscal::NFCe;
  emissor.recusa = true;
  ASSERT_FALSE(enc.Encerra(d).encerrada);
  emissor.recusa = false;
  ASSERT_EQ(enc.PagaCartoes(linhas, 10, 510), std::nullopt);
  ASSERT_TRUE(enc.Encerra(Mesa(linhas)).encerrada);
  EXPECT_EQ(Headers(), "CRT CNF");
  EXPECT_EQ(Situacoes(), QStringLiteral("80.00:1"));
}

TEST_F(TefCartaoFechamento, JanelaFechadaDesfaz) {
  TEncerramentoVenda enc(db, 1, 7);
  std::vector<TLinhaPagamento> linhas{Linha(kCredito, 30)};
  ASSERT_EQ(enc.PagaCartoes(linhas, 10, 510), std::nullopt);
  enc.DesfazCartoesPendentes(10);
  EXPECT_EQ(Headers(), "CRT NCN");
  EXPECT_EQ(Situacoes(), QStringLiteral("30.00:2"));
}

// The run dies between the approval and the commit (nothing of the component is
// destroyed: its files stay as they were): the next start undoes the card; when
// it dies after the commit, before the confirmation, the next start confirms it.
TEST_F(TefCartaoFechamento, ProcessoMortoAntesOuDepoisDoEncerramento) {
  struct Caso {
    bool encerrou;
    const char* headers;
    const char* situacao;
  } casos[] = {{false, "CRT NCN", "80.00:2"}, {true, "CRT CNF", "80.00:1"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.encerrou);
    TEncerramentoVenda enc(db, 1, 7);
    std::vector<TLinhaPagamento> linhas{Linha(kCredito, 80)};
    ASSERT_EQ(enc.PagaCartoes(linhas, 10, 510), std::nullopt);
    if (c.encerrou) {
      // Committed by a run without the card component: no confirmation was sent.
      DefineTefCartao(nullptr);
      ASSERT_TRUE(enc.Encerra(Mesa(linhas)).encerrada);
    }
    cartao.reset();  // as if killed: dropping the component settles nothing, the files stay
    Inicia();
    EXPECT_EQ(Headers(), c.headers);
    EXPECT_EQ(Situacoes(), QString::fromLatin1(c.situacao));
    // Settled once: a third start sends nothing more.
    Inicia();
    EXPECT_EQ(Headers(), c.headers);
    tdb.Exec("delete from venda_tef; delete from venda_cobranca_cartao;"
             "delete from encerravendaitem; delete from encerravenda; delete from caixaitem where id_venda = 10;"
             "update venda set sit_001 = 21 where ven_001 = 10");
    fs::remove(pasta + "/log.jsonl");
  }
}

}  // namespace

namespace {

// A station on the Banese client: its cards are settled at the client when
// approved, and the program has no request that undoes one.
class TefBaneseFechamento : public EncerramentoVenda {
 protected:
  void SetUp() override {
    EncerramentoVenda::SetUp();
    pasta = (fs::temp_directory_path() / ("quorvi-tefbanese-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                .string();
    fs::remove_all(pasta);
    fs::create_directories(pasta);
    cliente = std::make_unique<teste::GerenciadorTEF>(
        pasta, nlohmann::json::object(),
        teste::ArquivosTEF{pasta + "/req/pergunta.txt", pasta + "/req/pergunta.tmp", pasta + "/resp/resposta.txt",
                           pasta + "/resp/status.txt"},
        QUORVI_CLIENTE_BANESE);
    SessaoAtual.dTEF_TIPO = gpBanese;
    Inicia();
  }
  // A new run of the program on the same folders: its start settles what is left.
  void Inicia() {
    DefineTefCartao(nullptr);
    cartao.reset();
    cartao = std::make_unique<TTefCartaoTEFD>(db);
    cartao->ConfiguraDaEstacao(gpBanese, QString::fromStdString(pasta + "/req"),
                               QString::fromStdString(pasta + "/resp"), QStringLiteral("2"));
    TVURuTEFD& t = cartao->Componente();
    t.SetEsperaSleep(10);
    t.SetPathBackup(pasta + "/backup");
    t.EsperaMinimaMensagemFinal = 0;
    auto& b = dynamic_cast<TVURuTEFDBanese&>(t.GP(gpBanese));
    b.SetArqRespBkp(pasta + "/resposta.txt");
    b.SetArqRespMovBkp(pasta + "/copiamovimento.txt");
    b.PausaConfirmacao = 5;
    b.ArqLOG = pasta + "/tef.log";
    DefineTefCartao(cartao.get());
    cartao->Inicializar(gpBanese);
  }
  void TearDown() override {
    DefineTefCartao(nullptr);
    cartao.reset();
    cliente.reset();
    fs::remove_all(pasta);
    EncerramentoVenda::TearDown();
  }
  QString Situacoes() {
    return Um("select string_agg(valor || ':' || situacao, ' ' order by id_venda_tef) from venda_tef");
  }
  int Backups() const {
    int n = 0;
    if (fs::exists(pasta + "/backup"))
      for (const auto& e : fs::directory_iterator(pasta + "/backup")) n += e.path().extension() == ".tef";
    return n;
  }

  std::string pasta;
  std::unique_ptr<teste::GerenciadorTEF> cliente;
  std::unique_ptr<TTefCartaoTEFD> cartao;
};

TEST_F(TefBaneseFechamento, LinhaTrocadaNaoPodeSerDesfeitaEOEncerramentoERecusado) {
  TEncerramentoVenda enc(db, 1, 7);
  std::vector<TLinhaPagamento> linhas{Linha(kCredito, 80)};
  ASSERT_EQ(enc.PagaCartoes(linhas, 10, 510), std::nullopt);
  EXPECT_EQ(cliente->Headers(), "C CF");  // the client settles the card at once
  TDadosEncerramento d = Mesa(linhas);
  d.documento = TDocumentoFiscal::NFCe;
  emissor.recusa = true;  // the commit fails
  ASSERT_FALSE(enc.Encerra(d).encerrada);
  EXPECT_EQ(Situacoes(), QStringLiteral("80.00:4"));

  // The cashier makes it 30.00 card and 50.00 cash: the 80.00 stands at the
  // client, so nothing more is charged and the closing does not go on.
  emissor.recusa = false;
  msgs.mensagens.clear();
  std::vector<TLinhaPagamento> novas{Linha(kCredito, 30), Linha(kDinheiro, 50)};
  const auto recusa = enc.PagaCartoes(novas, 10, 510);
  ASSERT_TRUE(recusa.has_value());
  EXPECT_EQ(*recusa, QStringLiteral("A transação com cartão não pôde ser desfeita. O pagamento continua na venda."));
  bool avisado = false;
  for (const auto& m : msgs.mensagens)
    avisado = avisado || m.texto.startsWith(QStringLiteral("Esta transação TEF não pode ser cancelada pela automação."
                                                           "\r\nCancele-a no CliBanese."));
  EXPECT_TRUE(avisado);
  EXPECT_EQ(cliente->Headers(), "C CF");  // no second card
  EXPECT_EQ(Situacoes(), QStringLiteral("80.00:4"));  // the charge is still the sale's
  EXPECT_EQ(Backups(), 1);
  EXPECT_EQ(Conta(QStringLiteral("encerravenda"), 10, QStringLiteral("ven_001")), 0);

  // Kept as it was, the line closes the sale with the standing card.
  ASSERT_EQ(enc.PagaCartoes(linhas, 10, 510), std::nullopt);
  d = Mesa(linhas);
  const TResultadoEncerramento r = enc.Encerra(d);
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_EQ(cliente->Headers(), "C CF");
  EXPECT_EQ(Situacoes(), QStringLiteral("80.00:1"));
  EXPECT_EQ(Backups(), 0);
}

// Killed between the approval and the commit: the next start cannot undo the
// card, so it stays the sale's (not recorded as undone) and its backup stays; the
// closing then takes it without a second charge, and the start after that
// confirms it and drops the backup.
TEST_F(TefBaneseFechamento, ProcessoMortoAntesDoEncerramentoMantemOCartao) {
  TEncerramentoVenda enc(db, 1, 7);
  std::vector<TLinhaPagamento> linhas{Linha(kCredito, 80)};
  ASSERT_EQ(enc.PagaCartoes(linhas, 10, 510), std::nullopt);
  cartao.reset();  // as if killed: the files stay
  msgs.mensagens.clear();
  Inicia();
  EXPECT_EQ(Situacoes(), QStringLiteral("80.00:4"));
  EXPECT_EQ(Backups(), 1);
  bool avisado = false;
  for (const auto& m : msgs.mensagens) avisado = avisado || m.texto.contains(QStringLiteral("Cancele-a no CliBanese"));
  EXPECT_TRUE(avisado);

  std::vector<TLinhaPagamento> de_novo{Linha(kCredito, 80)};
  ASSERT_EQ(enc.PagaCartoes(de_novo, 10, 510), std::nullopt);
  const TResultadoEncerramento r = enc.Encerra(Mesa(de_novo));
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_EQ(Situacoes(), QStringLiteral("80.00:1"));
  Inicia();
  EXPECT_EQ(Backups(), 0);
  EXPECT_EQ(cliente->Headers(), "C CF");  // one card, confirmed at the client when it was approved
}

}  // namespace
