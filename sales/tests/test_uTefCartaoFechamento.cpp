// The closing's card sales through the TEF component and the fake payment
// manager process: an approval outlives a failed commit and is undone at the
// client once its line changed, a retry charges once, a closed window undoes,
// and what a killed run left is settled at the next start by venda_tef.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "DiscoCheio.h"
#include "EncerramentoFixture.h"
#include "gerenciador_tef.h"
#include "VURuTEFDBanese.h"
#include "uFuncoes.h"
#include "uFuncoesCaixa.h"
#include "TefCartaoTeste.h"
#include "uTefCartao.h"

namespace {

namespace fs = std::filesystem;

class TefCartaoFechamento : public EncerramentoVenda {
 protected:
  void SetUp() override {
    EncerramentoVenda::SetUp();
    pasta = quorvi::test::PastaDoTeste("quorvi-tefcartao-");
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
    cartao = quorvi::test::CartaoTefDial(db, pasta);
  }
  std::string Headers() const { return gerenciador->Headers(); }
  // An 80.00 card charged, and the run killed while the closing's document
  // was issued: the next start keeps the card for the claim.
  void CartaoGuardadoParaAReserva() {
    TEncerramentoVenda enc(db, 1, 7);
    std::vector<TLinhaPagamento> linhas{Linha(kCredito, 80)};
    ASSERT_EQ(enc.PagaCartoes(linhas, 10, 510), std::nullopt);
    TDadosEncerramento d = Mesa(linhas);
    d.documento = TDocumentoFiscal::NFCe;
    emissor.lanca = true;
    EXPECT_ANY_THROW(enc.Encerra(d));
    cartao.reset();  // as if killed
    Inicia();
    EXPECT_EQ(Headers(), "CRT");  // kept for the claim
    emissor.lanca = false;
  }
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

// A backup folder two stations share: each start settles only the backups its
// own station wrote.
TEST_F(TefCartaoFechamento, PartidaResolveSoOsBackupsDaPropriaEstacao) {
  TEncerramentoVenda enc(db, 1, 7);
  std::vector<TLinhaPagamento> linhas{Linha(kCredito, 80)};
  ASSERT_EQ(enc.PagaCartoes(linhas, 10, 510), std::nullopt);
  cartao.reset();  // as if killed
  std::string backup;
  for (const auto& e : fs::directory_iterator(pasta + "/backup")) backup = e.path().string();
  ASSERT_FALSE(backup.empty());
  const auto trocaEstacao = [&](const std::string& de, const std::string& para) {
    std::ifstream f(backup, std::ios::binary);
    std::string t((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    f.close();
    const auto p = t.find("899-150 = " + de);
    ASSERT_NE(p, std::string::npos) << t;
    t.replace(p + 10, de.size(), para);
    std::ofstream(backup, std::ios::binary) << t;
  };
  const std::string nossa = NomeComputador().toStdString();
  trocaEstacao(nossa, "OUTRA");
  fs::remove(gerenciador->ArqResp());  // that station's exchange folder is its own
  Inicia();
  EXPECT_EQ(Headers(), "CRT");  // another station's card: left alone
  EXPECT_TRUE(fs::exists(backup));
  cartao.reset();
  trocaEstacao("OUTRA", nossa);
  Inicia();
  EXPECT_EQ(Headers(), "CRT NCN");
  EXPECT_EQ(Situacoes(), QStringLiteral("80.00:2"));
}

// The operator gives up waiting; the manager approves afterwards. Before the
// next card that late approval is undone at the client (NCN of its NSU), so the
// customer pays once.
TEST_F(TefCartaoFechamento, RespostaTardiaDepoisDeDesistirEDesfeita) {
  const std::string liberar = pasta + "/liberar";
  gerenciador->Roteiro({{"CRT", {{{"liberar", liberar}}, nlohmann::json::object()}}});
  cartao->Componente().TEF().EsperaResposta = 1;
  msgs.respostas.push_back(false);  // "Deseja continuar aguardando ?"
  TEncerramentoVenda enc(db, 1, 7);
  std::vector<TLinhaPagamento> linhas{Linha(kCredito, 80)};
  const auto recusa = enc.PagaCartoes(linhas, 10, 510);
  ASSERT_TRUE(recusa.has_value());
  EXPECT_TRUE(recusa->startsWith(QStringLiteral("ERRO: "))) << recusa->toStdString();
  EXPECT_EQ(Conta(QStringLiteral("venda_tef"), 10), 0);

  // The manager answers late: an approval nobody read.
  std::ofstream(liberar).put('1');
  const std::string resp = gerenciador->ArqResp();
  for (int i = 0; i < 1000 && !fs::exists(resp); ++i) ::usleep(10000);
  ASSERT_TRUE(fs::exists(resp));
  std::string nsuTardio;
  {
    std::ifstream f(resp);
    for (std::string l; std::getline(f, l);)
      if (l.rfind("012-000 = ", 0) == 0) nsuTardio = l.substr(10, l.find_first_of("\r\n") - 10);
  }
  ASSERT_FALSE(nsuTardio.empty());

  ASSERT_EQ(enc.PagaCartoes(linhas, 10, 510), std::nullopt);
  EXPECT_EQ(Headers(), "CRT NCN CRT");
  const auto reqs = gerenciador->Requisicoes();
  std::string nsuDesfeito;
  for (const auto& q : reqs)
    if (q.header == "NCN") nsuDesfeito = q.campos.value("012-000", "");
  EXPECT_EQ(nsuDesfeito, nsuTardio);
  ASSERT_TRUE(enc.Encerra(Mesa(linhas)).encerrada);
  EXPECT_EQ(Headers(), "CRT NCN CRT CNF");
  EXPECT_EQ(Situacoes(), QStringLiteral("80.00:1"));  // one charge in all
  EXPECT_NE(Um("select nsu from venda_tef").toStdString(), nsuTardio);
}

// Two and three cards on one bill: each is checked against the closing's
// remainder, not refused as above the balance; a refused last card is charged
// again by the retry, the others are not.
TEST_F(TefCartaoFechamento, VariosCartoesNoMesmoEncerramento) {
  {
    TEncerramentoVenda enc(db, 1, 7);
    std::vector<TLinhaPagamento> linhas{Linha(kCredito, 30), Linha(kCredito, 50)};
    ASSERT_EQ(enc.PagaCartoes(linhas, 10, 510), std::nullopt);
    ASSERT_TRUE(enc.Encerra(Mesa(linhas)).encerrada);
    EXPECT_EQ(Headers(), "CRT CNF CRT CNF");
    EXPECT_EQ(Situacoes(), QStringLiteral("30.00:1 50.00:1"));
  }
  tdb.Exec("delete from venda_tef; delete from encerravendaitem; delete from encerravenda;"
           "delete from caixaitem where id_venda = 10; update venda set sit_001 = 21 where ven_001 = 10");
  fs::remove(pasta + "/log.jsonl");
  gerenciador->Roteiro({{"CRT", {nlohmann::json::object(), nlohmann::json::object(), {{"resp", "recusada"}},
                                 nlohmann::json::object()}}});
  TEncerramentoVenda enc(db, 1, 7);
  std::vector<TLinhaPagamento> linhas{Linha(kCredito, 20), Linha(kCredito, 30), Linha(kCredito, 30)};
  EXPECT_EQ(enc.PagaCartoes(linhas, 10, 510), QStringLiteral("Pagamento com cartão não aprovado!"));
  EXPECT_EQ(Situacoes(), QStringLiteral("20.00:4 30.00:4"));
  ASSERT_EQ(enc.PagaCartoes(linhas, 10, 510), std::nullopt);
  const TResultadoEncerramento r = enc.Encerra(Mesa(linhas));
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_EQ(Headers(), "CRT CNF CRT CNF CRT CRT CNF");
  EXPECT_EQ(Situacoes(), QStringLiteral("20.00:1 30.00:1 30.00:1"));
}

// Two cards, and the cashier deletes the first (already confirmed by the second's
// charge): its undo is printed and confirmed, and the second card is still
// confirmed at the commit.
TEST_F(TefCartaoFechamento, DesfazerOPrimeiroCartaoMantemOSegundo) {
  TEncerramentoVenda enc(db, 1, 7);
  std::vector<TLinhaPagamento> linhas{Linha(kCredito, 30), Linha(kCredito, 50)};
  ASSERT_EQ(enc.PagaCartoes(linhas, 10, 510), std::nullopt);
  ASSERT_EQ(enc.DesfazCartao(linhas[0].id_venda_tef), std::nullopt);
  EXPECT_EQ(Headers(), "CRT CNF CRT CNC CNF");
  std::vector<TLinhaPagamento> restantes{linhas[1], Linha(kDinheiro, 30)};
  ASSERT_TRUE(enc.Encerra(Mesa(restantes)).encerrada);
  EXPECT_EQ(Headers(), "CRT CNF CRT CNC CNF CNF");
  EXPECT_EQ(Situacoes(), QStringLiteral("30.00:2 50.00:1"));
  Inicia();
  EXPECT_EQ(Headers(), "CRT CNF CRT CNC CNF CNF");  // nothing left over for the next start
}

// The approval cannot be recorded: it is undone at the client and leaves the
// pending list, so the next card is neither refused nor taken as confirming it.
TEST_F(TefCartaoFechamento, RegistroDaAprovacaoFalhaEOutroCartaoEAceito) {
  tdb.Exec("create function falha_venda_tef() returns trigger language plpgsql as $$"
           " begin if new.valor = 13.13 then raise exception 'disco cheio'; end if; return new; end $$;"
           "create trigger falha_venda_tef before insert on venda_tef for each row execute function falha_venda_tef()");
  TEncerramentoVenda enc(db, 1, 7);
  std::vector<TLinhaPagamento> falha{Linha(kCredito, 13.13)};
  EXPECT_EQ(enc.PagaCartoes(falha, 10, 510),
            QStringLiteral("O pagamento com cartão não pôde ser registrado e foi desfeito."));
  EXPECT_EQ(Headers(), "CRT NCN");
  EXPECT_EQ(falha[0].id_venda_tef, 0);
  // The line without its approval does not close the sale.
  std::vector<TLinhaPagamento> sem{Linha(kCredito, 13.13), Linha(kDinheiro, 80 - 13.13)};
  const TResultadoEncerramento recusado = enc.Encerra(Mesa(sem));
  EXPECT_FALSE(recusado.encerrada);
  EXPECT_TRUE(recusado.recusa.contains(QStringLiteral("não tem aprovação registrada"))) << recusado.recusa.toStdString();

  std::vector<TLinhaPagamento> linhas{Linha(kCredito, 80)};
  ASSERT_EQ(enc.PagaCartoes(linhas, 10, 510), std::nullopt);
  ASSERT_TRUE(enc.Encerra(Mesa(linhas)).encerrada);
  EXPECT_EQ(Headers(), "CRT NCN CRT CNF");
  EXPECT_EQ(Situacoes(), QStringLiteral("80.00:1"));
}

// The backup folder on a full disk: the approval cannot be kept for a start to
// settle, so it is undone at the manager before anything else is charged and
// the cashier is told; with room again the retry charges one card.
TEST_F(TefCartaoFechamento, BackupDaAprovacaoEmDiscoCheioDesfazAntesDoProximoCartao) {
  cartao.reset();
  teste::DiscoCheio disco(pasta + "/backup");
  if (!disco.Montado()) GTEST_SKIP() << "sem permissão para montar um tmpfs: " << disco.Erro();
  Inicia();
  TEncerramentoVenda enc(db, 1, 7);
  std::vector<TLinhaPagamento> linhas{Linha(kCredito, 80)};
  const auto recusa = enc.PagaCartoes(linhas, 10, 510);
  ASSERT_TRUE(recusa.has_value());
  EXPECT_TRUE(
      recusa->startsWith(QStringLiteral("ERRO: O pagamento com cartão não pôde ser registrado e foi desfeito.")))
      << recusa->toStdString();
  EXPECT_EQ(Headers(), "CRT NCN");
  EXPECT_EQ(Conta(QStringLiteral("venda_tef"), 10), 0);
  EXPECT_EQ(linhas[0].id_venda_tef, 0);
  // Still full: the retry's card is undone as well, never confirmed by the next.
  EXPECT_TRUE(enc.PagaCartoes(linhas, 10, 510).has_value());
  EXPECT_EQ(Headers(), "CRT NCN CRT NCN");

  disco.Libera();
  ASSERT_EQ(enc.PagaCartoes(linhas, 10, 510), std::nullopt);
  ASSERT_TRUE(enc.Encerra(Mesa(linhas)).encerrada);
  EXPECT_EQ(Headers(), "CRT NCN CRT NCN CRT CNF");
  EXPECT_EQ(Situacoes(), QStringLiteral("80.00:1"));
}

// A card-paid sale cancelled: the undo finds the printer free, its receipt is
// kept, it is confirmed, and the sale is cancelled; the undo carries the
// approval's own date and time.
TEST_F(TefCartaoFechamento, InativaVendaPagaComCartaoDesfazOPagamento) {
  TEncerramentoVenda enc(db, 1, 7);
  std::vector<TLinhaPagamento> linhas{Linha(kCredito, 80)};
  ASSERT_EQ(enc.PagaCartoes(linhas, 10, 510), std::nullopt);
  ASSERT_TRUE(enc.Encerra(Mesa(linhas)).encerrada);
  Inicia();  // another run: the card is known only by its record
  const auto crt = gerenciador->Requisicoes();
  msgs.mensagens.clear();
  ASSERT_TRUE(TRotinasCaixa(db, 1, 7).InativaVenda(10, 7, QStringLiteral("teste"), true, true, true));
  EXPECT_EQ(Headers(), "CRT CNF CNC CNF");
  for (const auto& m : msgs.mensagens) EXPECT_FALSE(m.texto.contains(QStringLiteral("Erro na impressão")));
  EXPECT_EQ(Situacoes(), QStringLiteral("80.00:2"));
  EXPECT_EQ(Um("select sit_001 from venda where ven_001 = 10"), QStringLiteral("2"));
  std::string data, hora;
  for (const auto& q : gerenciador->Requisicoes())
    if (q.header == "CNC") {
      data = q.campos.value("022-000", "");
      hora = q.campos.value("023-000", "");
      EXPECT_EQ(q.campos.value("012-000", ""), Um("select nsu from venda_tef").toStdString());
    }
  EXPECT_EQ(data, Um("select to_char(data_hora_transacao, 'DDMMYYYY') from venda_tef").toStdString());
  EXPECT_EQ(hora, Um("select to_char(data_hora_transacao, 'HH24MISS') from venda_tef").toStdString());
  EXPECT_EQ(Conta(QStringLiteral("venda_cobranca_cartao"), 10), 0);
}

// Killed while the closing's document was being issued: the next start keeps
// the card for the claim; once the claim is settled (the document was issued)
// the card is confirmed at once, not at the start after.
TEST_F(TefCartaoFechamento, ReservaRetomadaConfirmaOCartaoGuardado) {
  CartaoGuardadoParaAReserva();
  emissor.consulta = TSituacaoDocumento::Emitido;
  EXPECT_EQ(TEncerramentoVenda(db, 1, 7).RetomaAbandonadas(), 1);
  EXPECT_EQ(Headers(), "CRT CNF");
  EXPECT_EQ(Situacoes(), QStringLiteral("80.00:1"));
  Inicia();
  EXPECT_EQ(Headers(), "CRT CNF");  // nothing left for the next start
}

// The same card kept by the start, and its claim settled as not issued where
// this station's card service did not see it (another station): the window's
// undo finds it only by its record. Never confirmed, it is undone as such
// (NCN), not cancelled as a confirmed sale.
TEST_F(TefCartaoFechamento, CartaoGuardadoNaPartidaEDesfeitoSemConfirmacao) {
  CartaoGuardadoParaAReserva();
  emissor.consulta = TSituacaoDocumento::NaoEmitido;
  DefineTefCartao(nullptr);
  EXPECT_EQ(TEncerramentoVenda(db, 1, 7).RetomaAbandonadas(), 1);
  DefineTefCartao(cartao.get());
  EXPECT_EQ(Headers(), "CRT");
  TEncerramentoVenda(db, 1, 7).DesfazCartoesPendentes(10);
  EXPECT_EQ(Headers(), "CRT NCN");
  EXPECT_EQ(Situacoes(), QStringLiteral("80.00:2"));
  Inicia();
  EXPECT_EQ(Headers(), "CRT NCN");  // its backup went with it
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

  // A line that does not hold it cannot take it (nor charge again while it
  // stands); the window that shows the sale's standing card holds its id.
  std::vector<TLinhaPagamento> de_novo{Linha(kCredito, 80)};
  EXPECT_EQ(enc.PagaCartoes(de_novo, 10, 510),
            QStringLiteral("A transação com cartão não pôde ser desfeita. O pagamento continua na venda."));
  EXPECT_EQ(cliente->Headers(), "C CF");
  de_novo[0].id_venda_tef = Um("select id_venda_tef from venda_tef").toInt();
  ASSERT_EQ(enc.PagaCartoes(de_novo, 10, 510), std::nullopt);
  const TResultadoEncerramento r = enc.Encerra(Mesa(de_novo));
  ASSERT_TRUE(r.encerrada) << r.recusa.toStdString();
  EXPECT_EQ(Situacoes(), QStringLiteral("80.00:1"));
  Inicia();
  EXPECT_EQ(Backups(), 0);
  EXPECT_EQ(cliente->Headers(), "C CF");  // one card, confirmed at the client when it was approved
}

}  // namespace
