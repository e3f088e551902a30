// The file-exchange protocol against the fake payment manager: payments with
// their receipts and confirmations, refusals, bad status and response files,
// the request numbering, the amount checks, a silent manager and the start-up
// recovery after the program died between an approval and its confirmation.
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>

#include "VURuUtilTexto.h"
#include "tef_teste.h"

namespace tefteste {
namespace {

using nlohmann::json;

// Returns the whole file as raw bytes, with no newline translation. A file that can't be opened
// gives an empty string, so a search in it fails the test instead of throwing.
std::string Ler(const std::string& arquivo) {
  std::ifstream f(arquivo, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

TEST_F(TEFComGerenciador, CartaoAprovadoImprimeOComprovanteEConfirmaDepois) {
  Gerenciador();
  TVURuTEFD& t = Iniciado(50);
  ASSERT_TRUE(t.CRT(50, "01", "COO 123"));

  const auto reqs = gerenciador->Requisicoes();
  ASSERT_EQ(gerenciador->Headers(), "CRT CNF");
  // The ASSERT on the headers stops the test unless a CRT was logged, which is why the result of
  // find_if is dereferenced without comparing it to end().
  const auto& crt = *std::find_if(reqs.begin(), reqs.end(), [](auto& r) { return r.header == "CRT"; });
  // Only the number of the document text is sent: "COO 123" goes out as 123.
  EXPECT_EQ(crt.campos["002-000"], "123");
  // Amounts travel in cents with no separator, so 50 becomes 5000, while the host's payment event
  // shows the same value as 50,00.
  EXPECT_EQ(crt.campos["003-000"], "5000");
  EXPECT_EQ(crt.campos["004-000"], "0");
  EXPECT_EQ(crt.campos["999-999"], "0");
  // The coupon walked to its end, then both copies in one linked receipt.
  EXPECT_EQ(host.Eventos("ecf:opeSub") + " | " + host.Eventos("pag:") + " | " + host.Eventos("ecf:opeFechaCupom"),
            "ecf:opeSubTotalizaCupom | pag:01:50,00 | ecf:opeFechaCupom");
  EXPECT_EQ(host.Eventos("v"), "vinculado:123:01:50,00 | via:trVinculado:1:COMPROVANTE CRT | via:trVinculado:2:COMPROVANTE CRT");
  // Printed while the manager still waited for the confirmation.
  EXPECT_EQ(host.headersNaVia, (std::vector<std::string>{"CRT", "CRT"}));
  // Once the CNF is sent nothing may survive on disk or in the pending list; the recovery tests
  // below show what a start does with a backup that was left.
  EXPECT_EQ(Backups(), 0);
  EXPECT_FALSE(fs::exists(gerenciador->ArqResp()));
  EXPECT_EQ(t.RespostasPendentes().Count(), 0);
}

// A refused payment returns false instead of throwing, shows the manager's text to the operator
// and sends neither CNF nor NCN, because there is no approval to confirm or undo.
TEST_F(TEFComGerenciador, CartaoRecusadoNadaGuardaEMostraOTexto) {
  Gerenciador({{"CRT", {{{"resp", "recusada"}}}}});
  TVURuTEFD& t = Iniciado(50);
  EXPECT_FALSE(t.CRT(50, "01"));
  EXPECT_EQ(gerenciador->Headers(), "CRT");
  EXPECT_TRUE(host.Houve("msg:opmOK:TRANSACAO RECUSADA"));
  EXPECT_EQ(Backups(), 0);
  EXPECT_EQ(t.RespostasPendentes().Count(), 0);
  EXPECT_FALSE(fs::exists(gerenciador->ArqResp()));
}

// Two cards, 40 and 60, pay a coupon of 100. The CNF of the first goes out before the second CRT,
// so at most one approval is waiting for its confirmation at a time.
TEST_F(TEFComGerenciador, SegundoCartaoConfirmaOPrimeiroAntes) {
  Gerenciador();
  TVURuTEFD& t = Iniciado(100);
  t.SetMultiplosCartoes(true);
  // With the automatic closing off, the test itself closes the coupon and prints the receipts
  // further down, which lets it look at the state between the two cards.
  t.SetAutoFinalizarCupom(false);
  ASSERT_TRUE(t.CRT(40, "01"));
  // Copied before the second payment, to be compared with field 012-000 of the CNF which that
  // payment triggers.
  const std::string nsu1 = t.RespostasPendentes()[0]->NSU;
  ASSERT_TRUE(t.CRT(60, "02"));
  EXPECT_EQ(gerenciador->Headers(), "CRT CNF CRT");
  const auto reqs = gerenciador->Requisicoes();
  const auto& cnf = *std::find_if(reqs.begin(), reqs.end(), [](auto& r) { return r.header == "CNF"; });
  EXPECT_EQ(cnf.campos["012-000"], nsu1);
  // The confirmed answer stays in the pending list, because its receipt is still to be printed;
  // the mark is what keeps it from being confirmed a second time.
  EXPECT_TRUE(t.RespostasPendentes()[0]->CNFEnviado());

  t.FinalizarCupom();
  t.ImprimirTransacoesPendentes();
  EXPECT_EQ(gerenciador->Headers(), "CRT CNF CRT CNF");  // only the second is confirmed now
  EXPECT_EQ(Backups(), 0);
}

// With a limit of two cards on a coupon of 100, the first pays 40 and leaves 60. The second is the
// last one allowed, so 50 is refused and 60 is accepted. The refused attempt doesn't use up a
// card, or the final call would fail too.
TEST_F(TEFComGerenciador, NumeroMaximoDeCartoesExigeOSaldoNoUltimo) {
  Gerenciador();
  TVURuTEFD& t = Iniciado(100);
  t.SetMultiplosCartoes(true);
  t.SetAutoFinalizarCupom(false);
  t.SetNumeroMaximoCartoes(2);
  ASSERT_TRUE(t.CRT(40, "01"));
  try {
    t.CRT(50, "01");
    // FAIL() returns from the test instead of throwing, so the catch below can't swallow it.
    FAIL() << "o segundo cartão devia pagar o saldo";
  } catch (const EVURuTEFDErro& e) {
    EXPECT_STREQ(e.what(), "Multiplos Cartões Limitado a 2 operações.\r\nEsta Operação TEF deve ser igual ao Saldo a Pagar");
  }
  EXPECT_EQ(gerenciador->Headers(), "CRT");  // refused before anything was sent
  EXPECT_TRUE(t.CRT(60, "01"));
}

TEST_F(TEFComGerenciador, ValorDoPagamentoContraOSaldoEOTroco) {
  Gerenciador();
  TVURuTEFD& t = Iniciado(9.99);
  struct Caso {
    double valor, troco;
    char estado;
    const char* erro;
  } casos[] = {
      {10.00, 0, 'V', "Operação TEF deve ser limitada ao Saldo restante a Pagar"},
      {10.00, 5, 'V', ""},
      {15.00, 5, 'V', "Operação TEF permite Troco Máximo de R$ 5,00"},
      {9.99, 0, 'P', ""},
      {0.004, 0, 'V', "Valor inválido"},
      {5, 0, 'L', "ECF deve estar em Estado de \"Venda\", \"Pagamento\" ou \"Não Fiscal\""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor);
    t.TrocoMaximo = c.troco;
    host.ecf.estado = c.estado;
    std::string erro;
    try {
      t.TEF().ValidarValorPagamento(c.valor);
    } catch (const EVURuTEFDErro& e) {
      // Stays empty when the call throws nothing, so an accepted row and a refused one go through
      // the same comparison.
      erro = e.what();
    }
    EXPECT_EQ(erro, c.erro);
  }
}

// A status file with the wrong header, the wrong identification or no trailer must end the
// operation with the same error. Both exchange files have to be gone afterwards, since an answer
// left in the folder is acted on at the next start.
TEST_F(TEFComGerenciador, StatusQueNaoCorrespondeAbortaEApagaAResposta) {
  for (const char* sts : {"header_errado", "id_errado", "sem_trailer"}) {
    SCOPED_TRACE(sts);
    Gerenciador({{"ADM", {{{"sts", sts}, {"resp_antes", true}}}}});
    TVURuTEFD& t = Iniciado();
    try {
      t.ADM();
      // ADD_FAILURE records the error and carries on, where FAIL would return and skip both the
      // clean-up at the end of the pass and the remaining cases.
      ADD_FAILURE() << "devia recusar o status";
    } catch (const EVURuTEFDSTSInvalido& e) {
      EXPECT_STREQ(e.what(), "Falha na comunicação com o Gereciador Padrão: TEFTeste");
    }
    EXPECT_FALSE(fs::exists(gerenciador->ArqResp()));
    EXPECT_FALSE(fs::exists(gerenciador->ArqSTS()));
    tef.reset();
    gerenciador.reset();
    fs::remove(pasta + "/log.jsonl");
  }
}

TEST_F(TEFComGerenciador, SemStatusOGerenciadorNaoEstaAtivo) {
  Gerenciador({{"ADM", {{{"sts", "nenhum"}}}}});
  TVURuTEFD& t = Iniciado();
  // Bounds the wait for a status that never comes; when it runs out the operation ends with the
  // "não está ativo" error.
  t.TEF().EsperaSTS = 1;
  try {
    t.ADM();
    FAIL();
  } catch (const EVURuTEFDGPNaoResponde& e) {
    EXPECT_STREQ(e.what(), "O gerenciador padrão TEFTeste não está ativo !");
  }
  // The waiting flag must be cleared on the exception path too, not just after a normal answer.
  EXPECT_FALSE(t.AguardandoResposta());
}

// An answer bearing another identification is logged and dropped, and the wait goes on until the
// right one arrives, so ADM still succeeds.
TEST_F(TEFComGerenciador, RespostaDeOutraIdentificacaoEDesprezadaEAEsperaContinua) {
  Gerenciador({{"ADM", {{{"id_errado_antes", true}}}}});
  TVURuTEFD& t = Iniciado();
  host.ecf.estado = 'L';
  EXPECT_TRUE(t.ADM());
  // The log is in the station's ANSI code page.
  EXPECT_NE(Ler(pasta + "/tef.log").find(TextoParaBytesAnsi("Arquivo inválido desprezado: \"" + gerenciador->ArqResp() + "\"")),
            std::string::npos);
  // ADM pays no coupon, so its receipt goes out as trGerencial, not as the trVinculado of a card
  // payment.
  EXPECT_TRUE(host.Houve("via:trGerencial:1:COMPROVANTE ADM"));
  EXPECT_EQ(gerenciador->Headers(), "ADM CNF");  // a receipt-bearing answer is confirmed after its print
}

// An explicit number restarts the sequence from there: after 500 the next request takes 501.
// Without one, each request takes the previous number plus one.
TEST_F(TEFComGerenciador, IdentificacoesSeguidas) {
  Gerenciador();
  TVURuTEFD& t = Iniciado();
  t.TEF().ATV();
  t.TEF().ATV();
  t.TEF().IniciarRequisicao("ATV", 500);
  t.TEF().FinalizarRequisicao();
  t.TEF().ATV();
  const auto reqs = gerenciador->Requisicoes();
  ASSERT_GE(reqs.size(), 4u);
  // Counting from the end leaves out whatever requests the start-up itself may have logged before
  // these four.
  const std::size_t n = reqs.size();
  EXPECT_EQ(std::stoi(reqs[n - 3].id), std::stoi(reqs[n - 4].id) + 1);
  EXPECT_EQ(reqs[n - 2].id, "500");
  EXPECT_EQ(reqs[n - 1].id, "501");
}

// A leftover answer is deleted whatever its status, but only the approved one, status 0, is undone
// with an NCN. FF and 101 left nothing to undo, so no request is sent for them.
TEST_F(TEFComGerenciador, RespostaQueSobrouNaPartida) {
  struct Caso {
    const char* status;
    const char* headers;
  } casos[] = {{"FF", ""}, {"101", ""}, {"0", "NCN"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.status);
    Gerenciador();
    fs::create_directories(pasta + "/resp");
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before the component starts.
    std::ofstream(gerenciador->ArqResp(), std::ios::binary)
        << "000-000 = CRT\r\n001-000 = 7\r\n003-000 = 1000\r\n009-000 = " << c.status
        << "\r\n010-000 = REDE\r\n012-000 = 555\r\n999-999 = 0\r\n";
    Iniciado();
    EXPECT_FALSE(fs::exists(gerenciador->ArqResp()));
    EXPECT_EQ(gerenciador->Headers(), c.headers);
    // Each pass expects only its own requests, so the component, the manager and the log are
    // dropped before the next one builds them again.
    tef.reset();
    gerenciador.reset();
    fs::remove(pasta + "/log.jsonl");
  }
}

// A leftover answer the manager's grammar refuses (the component's own block,
// a single field at another sequence, an amount that is no amount) was never
// taken: at start an approval in it is undone with NCN whatever the recovery
// does next, and nothing of it is kept, confirmed or handed to the host.
TEST_F(TEFComGerenciador, RespostaRecusadaQueSobrouNaPartidaEDesfeita) {
  // The three routes a start can take with a pending answer: coupon still open (state V), coupon
  // closed with ConfirmarAntesDosComprovantes set, or a decision by the host's OnDestinoPendente.
  // The last two would confirm a valid approval, so they show that the refusal comes before
  // either.
  enum class Partida { CupomAberto, CupomFechado, PeloHost };
  struct Caso {
    const char* status;
    const char* linha;  // the line that makes the grammar refuse it
    Partida partida;
    const char* headers;
  } casos[] = {
      {"0", "899-001 = S", Partida::CupomAberto, "NCN"},
      {"0", "899-001 = S", Partida::CupomFechado, "NCN"},
      {"0", "899-001 = S", Partida::PeloHost, "NCN"},
      {"0", "899-103 = 500000", Partida::CupomAberto, "NCN"},
      {"0", "003-001 = 1000", Partida::CupomFechado, "NCN"},
      {"0", "003-000 = 1.2.3,4", Partida::PeloHost, "NCN"},
      {"FF", "899-001 = S", Partida::CupomAberto, ""},  // void: nothing to undo
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.status) + " " + c.linha + " " + std::to_string(static_cast<int>(c.partida)));
    Gerenciador();
    fs::create_directories(pasta + "/resp");
    // Keys in order, the refusing line among them.
    std::string texto = "000-000 = CRT\r\n001-000 = 7\r\n002-000 = 123\r\n";
    // The row that spoils 003-000 itself brings its own line for that key, so the good amount is
    // left out to avoid having the key twice.
    if (std::string(c.linha).rfind("003-000", 0) != 0) texto += "003-000 = 1000\r\n";
    std::string linhas[] = {c.linha, "009-000 = " + std::string(c.status), "010-000 = REDE", "012-000 = 555",
                            "027-000 = FIN1"};
    // The keys have a fixed width, so sorting the text also sorts the keys: 003-001 lands before
    // 009-000 and 899-001 after 027-000. The answer is then refused for the chosen line and not
    // for its order.
    std::sort(std::begin(linhas), std::end(linhas));
    for (const auto& l : linhas) texto += l + "\r\n";
    std::ofstream(gerenciador->ArqResp(), std::ios::binary) << texto << "999-999 = 0\r\n";

    host.eventos.clear();
    host.ecf.estado = c.partida == Partida::CupomFechado ? 'L' : 'V';
    TVURuTEFD& t = Componente();
    t.ConfirmarAntesDosComprovantes = c.partida == Partida::CupomFechado;
    int perguntas = 0, confirmadas = 0;
    if (c.partida == Partida::PeloHost)
      t.OnDestinoPendente = [&perguntas](const TVURuTEFDResp&) {
        ++perguntas;
        // The host would answer "confirm", yet the count must stay at zero: it is never asked
        // about an answer that was refused.
        return TVURuTEFDDestinoPendente::Confirmar;
      };
    t.OnDepoisConfirmarTransacoes = [&confirmadas](TVURuTEFDRespostasPendentes* p) { confirmadas += p->Count(); };
    t.Inicializar(gpTefDial);

    EXPECT_EQ(gerenciador->Headers(), c.headers);
    if (*c.headers) {
      const auto reqs = gerenciador->Requisicoes();
      const auto ncn = std::find_if(reqs.begin(), reqs.end(), [](auto& r) { return r.header == "NCN"; });
      ASSERT_NE(ncn, reqs.end());
      // The NCN still carries the network, NSU, finalization and document fields of the refused
      // answer. value() with a default makes an absent field show up as a failed comparison
      // instead of an exception.
      EXPECT_EQ(ncn->campos.value("010-000", ""), "REDE");
      EXPECT_EQ(ncn->campos.value("012-000", ""), "555");
      EXPECT_EQ(ncn->campos.value("027-000", ""), "FIN1");
      EXPECT_EQ(ncn->campos.value("002-000", ""), "123");
      EXPECT_EQ(host.Eventos("msg:"), "msg:opmOK:Última Transação TEF foi cancelada\r\n\r\nRede: REDE\r\nNSU: 555\r\n");
    } else {
      EXPECT_EQ(host.Eventos("msg:"), "");
    }
    EXPECT_FALSE(fs::exists(gerenciador->ArqResp()));
    EXPECT_EQ(Backups(), 0);
    EXPECT_EQ(t.RespostasPendentes().Count(), 0);
    EXPECT_EQ(host.Eventos("pag"), "");
    EXPECT_EQ(perguntas, 0);
    EXPECT_EQ(confirmadas, 0);

    // Nothing is left for the next start.
    Componente().Inicializar(gpTefDial);
    EXPECT_EQ(gerenciador->Headers(), c.headers);
    tef.reset();
    gerenciador.reset();
    fs::remove(pasta + "/log.jsonl");
  }
}

// The undoing of a leftover that the manager does not take: the operator is
// told why and to cancel it there, and the answer is not kept as paid either.
TEST_F(TEFComGerenciador, RespostaRecusadaQueSobrouSemGerenciadorPedeOCancelamento) {
  Gerenciador();
  gerenciador->Parar();
  fs::create_directories(pasta + "/resp");
  std::ofstream(gerenciador->ArqResp(), std::ios::binary)
      << "000-000 = CRT\r\n001-000 = 7\r\n003-000 = 1000\r\n009-000 = 0\r\n010-000 = REDE\r\n012-000 = 555\r\n"
         "899-001 = S\r\n999-999 = 0\r\n";
  TVURuTEFD& t = Componente();
  t.TEF().EsperaSTS = 1;
  // The start then fails on the silent manager, as any start without it does.
  EXPECT_EQ(ErroTEF([&] { t.Inicializar(gpTefDial); }), "O gerenciador padrão TEFTeste não está ativo !");
  const std::string msgs = host.Eventos("msg:opmOK:A resposta do");
  // rfind with position 0 is a starts-with test: the refusal must come first in the message,
  // before the offending line and the NSU.
  EXPECT_EQ(msgs.rfind("msg:opmOK:A resposta do gerenciador TEFTeste foi recusada.\r\n", 0), 0u) << msgs;
  EXPECT_NE(msgs.find("899-001 = S"), std::string::npos) << msgs;
  EXPECT_NE(msgs.find("\r\nCancele a transação no gerenciador TEFTeste.\r\nNSU: 555"), std::string::npos)
      << msgs;
  EXPECT_FALSE(fs::exists(gerenciador->ArqResp()));
  EXPECT_EQ(Backups(), 0);
  EXPECT_EQ(t.RespostasPendentes().Count(), 0);
}

// Covers both ways out of a wait without an answer. With a limit, the operator is asked each time
// it runs out; without one, no question is shown and the host's interruption ends it. Both end in
// the same exception.
TEST_F(TEFComGerenciador, GerenciadorMudoOperadorPerguntadoEInterrupcaoDoHost) {
  Gerenciador({{"CRT", {{{"resp", "nenhuma"}}}}});
  TVURuTEFD& t = Iniciado(50);
  t.TEF().EsperaResposta = 1;
  host.respostas = {mrYes, mrNo};  // waits once more, then gives up
  EXPECT_THROW(t.CRT(50, "01"), EVURuTEFDGPNaoResponde);
  EXPECT_EQ(host.Eventos("msg:opmYesNo:O Gerenciador Padrão TEFTeste não respondeu"),
            "msg:opmYesNo:O Gerenciador Padrão TEFTeste não respondeu.\r\nDeseja continuar aguardando ? | "
            "msg:opmYesNo:O Gerenciador Padrão TEFTeste não respondeu.\r\nDeseja continuar aguardando ?");
  EXPECT_FALSE(t.AguardandoResposta());
  EXPECT_EQ(Backups(), 0);

  // No limit: only the host ends the wait.
  t.TEF().EsperaResposta = 0;
  host.eventos.clear();
  host.interromperApos = 5;
  // The first half has already counted waits, so the counter is cleared for the five to belong to
  // this call.
  host.aguardas = 0;
  EXPECT_THROW(t.CRT(50, "01"), EVURuTEFDGPNaoResponde);
  EXPECT_EQ(host.Eventos("msg:opmYesNo"), "");
  EXPECT_GE(host.aguardas, 5);
}

// The card is approved, but the coupon refuses to register the payment and the operator declines
// to retry. The approval is undone with NCN and the coupon cancelled, and CRT returns false
// without throwing.
TEST_F(TEFComGerenciador, PagamentoQueNaoSeRegistraDesfazTudoERetornaFalso) {
  Gerenciador();
  TVURuTEFD& t = Iniciado(50);
  t.SetAutoEfetuarPagamento(true);
  host.ecf.falhasPagamento = 1;
  host.respostas = {mrNo};
  EXPECT_FALSE(t.CRT(50, "01"));
  EXPECT_EQ(gerenciador->Headers(), "CRT NCN");
  EXPECT_TRUE(host.Houve("ecf:opeCancelaCupom"));
  EXPECT_EQ(t.RespostasPendentes().Count(), 0);
  EXPECT_EQ(Backups(), 0);
}

// The retry repeats only the registration on the coupon. The card isn't charged again, as the
// single CRT shows.
TEST_F(TEFComGerenciador, PagamentoRegistradoNaSegundaTentativa) {
  Gerenciador();
  TVURuTEFD& t = Iniciado(50);
  t.SetAutoEfetuarPagamento(true);
  host.ecf.falhasPagamento = 1;
  host.respostas = {mrYes};
  EXPECT_TRUE(t.CRT(50, "01"));
  EXPECT_EQ(host.Eventos("pag"), "pag-falhou | pag:01:50,00");
  EXPECT_EQ(gerenciador->Headers(), "CRT CNF");
}

// ---- Recovery after the program died between the approval and its confirmation

class Recuperacao : public TEFComGerenciador {
 protected:
  // Runs the payments in a child process that is killed right after them.
  void MorrerDepoisDe(const std::function<void(TVURuTEFD&)>& pagamentos) {
    const pid_t pid = fork();
    if (pid == 0) {
      try {
        TVURuTEFD& t = Iniciado(100);
        pagamentos(t);
      } catch (...) {
        // A normal exit makes WIFSIGNALED false below, which tells a payment that threw from the
        // intended kill. _exit also skips the exit handlers inherited from the test program.
        _exit(2);
      }
      raise(SIGKILL);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    ASSERT_TRUE(WIFSIGNALED(st)) << "o filho falhou antes da aprovação";
  }
};

TEST_F(Recuperacao, CupomFechadoConfirmaTudoEPedeReimpressao) {
  // Started before the fork, so the manager outlives the child and its log covers both lives of
  // the program.
  Gerenciador();
  MorrerDepoisDe([](TVURuTEFD& t) {
    t.SetAutoFinalizarCupom(false);
    t.CRT(50, "01");
  });
  ASSERT_EQ(gerenciador->Headers(), "CRT");
  ASSERT_EQ(Backups(), 1);
  ASSERT_TRUE(fs::exists(gerenciador->ArqResp()));  // approved, never confirmed

  // The coupon was closed, so the sale stands and the card must be confirmed, not undone. The
  // receipt may not have been printed, hence the request to reprint.
  host.ecf.estado = 'L';
  TVURuTEFD& t = Componente();
  t.ConfirmarAntesDosComprovantes = true;  // the start then looks at the coupon
  t.Inicializar(gpTefDial);
  EXPECT_EQ(gerenciador->Headers(), "CRT CNF");
  const auto reqs = gerenciador->Requisicoes();
  const auto cnf = std::find_if(reqs.begin(), reqs.end(), [](auto& r) { return r.header == "CNF"; });
  ASSERT_NE(cnf, reqs.end());
  const std::string nsu = cnf->campos.value("012-000", "");
  EXPECT_FALSE(nsu.empty());
  EXPECT_EQ(Backups(), 0);
  const std::string msgs = host.Eventos("msg:opmOK:Transação TEF efetuada.");
  EXPECT_NE(msgs.find("Favor reimprimir último Cupom.\r\nNSU: " + nsu + "\r\n"), std::string::npos) << msgs;

  host.eventos.clear();
  Componente().Inicializar(gpTefDial);
  EXPECT_EQ(gerenciador->Headers(), "CRT CNF");  // a second start sends nothing
  EXPECT_EQ(host.Eventos("msg:"), "");
}

TEST_F(Recuperacao, CupomAbertoDesfazNaoConfirmadosPrimeiroEConfirmadosPorUltimo) {
  // The cancellation is answered without receipt lines. An answer that bears a receipt is
  // confirmed after printing, which would add a CNF to the expected sequence.
  Gerenciador({{"CNC", {{{"linhas", json::array()}}}}});
  MorrerDepoisDe([](TVURuTEFD& t) {
    t.SetMultiplosCartoes(true);
    t.SetAutoFinalizarCupom(false);
    t.CRT(40, "01");
    t.CRT(60, "01");
  });
  ASSERT_EQ(gerenciador->Headers(), "CRT CNF CRT");
  const auto antes = gerenciador->Requisicoes();
  // The first card was already confirmed, yet its backup is still there: it is kept until the
  // coupon is finished, so that a start with the coupon open can cancel it too.
  ASSERT_EQ(Backups(), 2);

  host.ecf.estado = 'V';
  Componente().Inicializar(gpTefDial);
  EXPECT_EQ(gerenciador->Headers(), "CRT CNF CRT NCN CNC");
  // The NCN undoes the second card (never confirmed), the CNC the first one.
  const auto reqs = gerenciador->Requisicoes();
  std::vector<std::string> nsus;
  for (const auto& r : reqs)
    if (r.header == "NCN" || r.header == "CNC") nsus.push_back(r.campos.value("012-000", ""));
  // Despite the name, it collects the NSU from the CNF sent before the crash, which is the one of
  // the first card.
  std::vector<std::string> crts;
  for (const auto& r : antes)
    if (r.header == "CNF") crts.push_back(r.campos.value("012-000", ""));
  ASSERT_EQ(nsus.size(), 2u);
  EXPECT_EQ(nsus[1], crts.at(0));
  EXPECT_NE(nsus[0], nsus[1]);
  EXPECT_EQ(Backups(), 0);
  EXPECT_FALSE(fs::exists(gerenciador->ArqResp()));

  Componente().Inicializar(gpTefDial);
  EXPECT_EQ(gerenciador->Headers(), "CRT CNF CRT NCN CNC");
}

}  // namespace
}  // namespace tefteste

namespace tefteste {
namespace {

// Another station (a process of its own) holds the exchange folder: this one's
// start is refused with that station's name, and goes on once it is gone.
TEST_F(TEFComGerenciador, PastaDeTrocaDeOutraEstacaoEmUsoERecusada) {
  Gerenciador();
  const std::string trava = fs::path(gerenciador->ArqReq()).parent_path().string() + "/VURu_TEFTeste.lck";
  int canal[2];
  ASSERT_EQ(::pipe(canal), 0);
  const pid_t outra = ::fork();
  // fcntl locks belong to a process, so one taken in the test process itself wouldn't conflict
  // with the component's. That is why a separate program holds the file.
  if (outra == 0) {
    ::dup2(canal[1], 1);
    const char* py = ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    // Opened with a+ so that nothing is truncated before the lock is held. The "ok" is printed
    // after the name is flushed, so whoever reads it knows that both the lock and the name are in
    // place.
    const std::string programa =
        "import fcntl,sys,time\nf=open(sys.argv[1],'a+')\nfcntl.lockf(f,fcntl.LOCK_EX)\n"
        "f.truncate(0)\nf.write('caixa2 4242')\nf.flush()\nprint('ok',flush=True)\ntime.sleep(60)\n";
    ::execlp(py, py, "-c", programa.c_str(), trava.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(canal[1]);
  char pronto[3] = {};
  // Blocks until the other process holds the lock. If that process dies first, the read returns 0,
  // because the parent has closed its own write end, and the test fails instead of hanging.
  ASSERT_EQ(::read(canal[0], pronto, 2), 2);
  ::close(canal[0]);
  TVURuTEFD& t = Componente();
  try {
    t.Inicializar(gpTefDial);
    ADD_FAILURE() << "started on a folder in use";
  } catch (const EVURuTEFDErro& e) {
    EXPECT_NE(std::string(e.what()).find("está em uso por outra estação (caixa2 4242)"), std::string::npos)
        << e.what();
  }
  EXPECT_FALSE(t.Inicializado(gpTefDial));
  EXPECT_EQ(gerenciador->Headers(), "");
  ::kill(outra, SIGTERM);
  ::waitpid(outra, nullptr, 0);
  // The same component can be started again after the refusal. The waitpid comes first because the
  // system drops the lock when the process ends, and a start before that could still find it held.
  t.Inicializar(gpTefDial);
  EXPECT_TRUE(t.Inicializado(gpTefDial));
}

}  // namespace
}  // namespace tefteste
