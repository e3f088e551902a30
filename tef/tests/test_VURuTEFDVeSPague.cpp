// The V&SPague back end against the fake client over loopback: the collection
// dialogue of a sale, the exchange's waits and retries, the administrative
// transactions and the recovery of a crash.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "PortaSemServidor.h"
#include "vespague_teste.h"

namespace tefteste {
namespace {

// Typed as the card number in the sale scripts. The sale test expects it whole in the coleta frame
// and as twelve asterisks plus 1111 in the log, so a number with another length or ending needs
// that mask changed too.
const char* const kCartao = "4111111111111111";

// A sale through the whole dialogue: a yes/no box, a single option answered
// alone, a menu with its memo, a typed card number and a typed amount.
nlohmann::json RoteiroVenda() {
  // Options are separated by a quote, a semicolon and a quote inside one value: the first question
  // offers two, the second one, the third three. Only the first question is tied to "executar";
  // the rest follow as the dialogue goes on. Tests count on five questions, hence five coleta
  // frames, before the final reply.
  return {{"passos",
           {Pergunta(10, "Confirma o valor?", {{"automacao_coleta_opcao", "Sim\";\"Não"}}, "executar"),
            Pergunta(11, "Rede", {{"automacao_coleta_opcao", "REDE X"}}),
            Pergunta(12, "Modalidade",
                     {{"automacao_coleta_opcao", "Credito\";\"Debito\";\"Voucher"},
                      {"automacao_coleta_video_mensagem", "Escolha a modalidade"}}),
            Pergunta(13, "Numero do cartao", {{"automacao_coleta_tipo", "A"}, {"automacao_coleta_mascara", "9"}}),
            Pergunta(14, "Valor do saque", {{"automacao_coleta_tipo", "N"}}),
            Final({{"transacao_nsu", "123456"},
                   {"transacao_rede", "REDEX"},
                   {"transacao_valor", "50,00"},
                   {"transacao_autorizacao", "AUT01"},
                   {"transacao_tipo_cartao", "Debito"}})}}};
}

// The sale total equals the 50 paid, so this one CRT call runs from the request to the
// confirmation. The client is started first because Iniciado connects to it.
TEST_F(VeSPagueTeste, VendaComDialogoDeColetaConfirmadaAoFecharOCupom) {
  Cliente(RoteiroVenda());
  TVURuTEFDVeSPague& vs = Iniciado(50);
  // Each kind of question draws on its own queue: yes/no boxes here, menu positions in escolhas,
  // typed text in digitados. Positions count from zero, so 1 picks "Debito". "REDE X", being a
  // single option, uses up no answer.
  host.respostas = {mrYes};
  escolhas = {1};
  digitados = {kCartao, "12,50"};
  // Frames already received while the component started are counted here, so that QuadrosApos
  // returns just those of the sale.
  const std::size_t inicio = cliente->Quadros().size();
  ASSERT_TRUE(tef->CRT(50, "01"));

  const auto q = QuadrosApos(inicio);
  // This check stops the test on a mismatch because the indexes below depend on the order: q[1] is
  // the request, q[2] to q[6] the collected answers, q[7] the confirmation.
  ASSERT_EQ(Tipos(q), "iniciar executar coleta coleta coleta coleta coleta executar finalizar");
  const auto& exec = q[1];
  EXPECT_EQ(exec.Valor("transacao"), "Cartao Vender");
  EXPECT_EQ(exec.Valor("transacao_valor"), "50");
  EXPECT_EQ(exec.Valor("transacao_valor_ajuste"), "0");
  EXPECT_EQ(std::stoi(exec.Valor("sequencial")), std::stoi(q[0].Valor("sequencial")) + 1);
  struct Resposta {
    const char* seq;
    const char* informacao;
  } respostas[] = {{"10", "Sim"}, {"11", "REDE X"}, {"12", "Debito"}, {"13", kCartao}, {"14", "12.5"}};
  // Each answer must carry the number of its question, not a running count. The last one, i = 4,
  // reads q[6]: question 14, where the typed "12,50" travels as "12.5", with a point and no
  // trailing zero.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(q[2 + i].Valor("automacao_coleta_sequencial"), respostas[i].seq);
    EXPECT_EQ(q[2 + i].Valor("automacao_coleta_informacao"), respostas[i].informacao);
    EXPECT_EQ(q[2 + i].Valor("automacao_coleta_retorno"), "0");
  }
  EXPECT_TRUE(host.Houve("msg:opmYesNo:Confirma o valor?"));
  EXPECT_TRUE(host.Houve("menu:Modalidade:Credito|Debito|Voucher:Escolha a modalidade"));
  EXPECT_TRUE(host.Houve("campo:Numero do cartao:A"));
  EXPECT_TRUE(host.Houve("campo:Valor do saque:N"));
  // The whole amount paid: the coupon is closed and the card confirmed with the
  // number of its executar frame.
  const auto& cnf = q[7];
  EXPECT_EQ(cnf.Valor("retorno"), "0");
  EXPECT_EQ(cnf.Valor("transacao"), "Cartao Vender");
  EXPECT_EQ(cnf.Valor("sequencial"), exec.Valor("sequencial"));
  EXPECT_EQ(Backups(), 0);
  EXPECT_FALSE(vs.AguardandoResposta());

  // The typed number went to the client, but only masked into our log.
  const std::string log = Log();
  EXPECT_EQ(log.find(kCartao), std::string::npos);
  EXPECT_NE(log.find("automacao_coleta_informacao=\"************1111\""), std::string::npos);
}

// A payment the printer cannot register is undone at the client, and the sale
// is told so: the card was not charged.
TEST_F(VeSPagueTeste, PagamentoQueAImpressoraNaoRegistraEDesfeitoENaoConta) {
  Cliente(RoteiroVenda());
  Iniciado(50);
  tef->SetAutoEfetuarPagamento(true);
  // A single failure is enough, since the second queued answer, mrNo, refuses the new attempt. The
  // first answer, mrYes, is used by the client's own amount question.
  host.ecf.falhasPagamento = 1;
  host.respostas = {mrYes, mrNo};  // the amount box, then no retry of the printer
  escolhas = {1};
  digitados = {kCartao, "0"};
  const std::size_t inicio = cliente->Quadros().size();
  EXPECT_FALSE(tef->CRT(50, "01"));
  EXPECT_TRUE(host.Houve("msg:opmYesNo:Impressora não responde\r\nDeseja imprimir novamente ?"));
  EXPECT_TRUE(host.Houve("ecf:opeCancelaCupom"));
  const auto q = QuadrosApos(inicio);
  ASSERT_EQ(Tipos(q), "iniciar executar coleta coleta coleta coleta coleta executar finalizar");
  // The closing executar carries 9 here, where the confirmed sale carries 0. The number repeated
  // from q[1] tells the client which transaction is undone.
  EXPECT_EQ(q[7].Valor("retorno"), "9");
  EXPECT_EQ(q[7].Valor("sequencial"), q[1].Valor("sequencial"));
  // Undoing must also clear the local traces: a backup left behind would be taken up by the
  // recovery at the next start, and a pending reply would still count as a payment.
  EXPECT_EQ(Backups(), 0);
  EXPECT_EQ(tef->RespostasPendentes().Count(), 0);
}

// The amount registered is the one the client states, never the one asked; a
// reply that states none is undone at the client and refused.
nlohmann::json RoteiroValor(const char* Valor) {
  // A null Valor leaves the transacao_valor field out of the reply altogether, which is not the
  // same as sending it empty or zero.
  return {{"passos",
           {Pergunta(10, "Confirma o valor?", {{"automacao_coleta_opcao", "Sim\";\"Não"}}, "executar"),
            Valor ? Final({{"transacao_nsu", "123456"}, {"transacao_rede", "REDEX"}, {"transacao_valor", Valor}})
                  : Final({{"transacao_nsu", "123456"}, {"transacao_rede", "REDEX"}})}}};
}

// The client states 49,90 for a request of 50, so 0,10 of the sale is still open. The reply
// therefore stays in the pending list, where its total can be read after CRT returns.
TEST_F(VeSPagueTeste, OValorPagoEOQueARespostaInforma) {
  Cliente(RoteiroValor("49,90"));
  Iniciado(50);
  host.respostas = {mrYes};
  ASSERT_TRUE(tef->CRT(50, "01"));
  ASSERT_EQ(tef->RespostasPendentes().Count(), 1);
  EXPECT_DOUBLE_EQ(tef->RespostasPendentes()[0]->ValorTotal, 49.90);
}

// Here the refusal reaches the caller as an exception, unlike the printer failure, where CRT
// returns false.
TEST_F(VeSPagueTeste, RespostaSemValorEDesfeitaERecusada) {
  Cliente(RoteiroValor(nullptr));
  Iniciado(50);
  host.respostas = {mrYes};
  const std::size_t inicio = cliente->Quadros().size();
  try {
    tef->CRT(50, "01");
    // Recorded as a failure without leaving the test, so the checks on the pending list and on the
    // undoing still run.
    ADD_FAILURE() << "a reply without its amount was taken";
  } catch (const EVURuTEFDErro& e) {
    EXPECT_NE(std::string(e.what()).find("não informou o valor"), std::string::npos) << e.what();
  }
  EXPECT_EQ(tef->RespostasPendentes().Count(), 0);
  const auto q = QuadrosApos(inicio);
  // Guards the use of q[1] below. The undoing frame is then searched for among all the frames by
  // its service, code and number, so its exact position does not matter.
  ASSERT_GE(q.size(), 4u) << Tipos(q);
  // Undone with the number of its executar frame.
  bool desfeito = false;
  for (const auto& f : q)
    desfeito = desfeito || (f.Valor("servico") == "executar" && f.Valor("retorno") == "9" &&
                            f.Valor("sequencial") == q[1].Valor("sequencial"));
  EXPECT_TRUE(desfeito) << Tipos(q);
}

// The raw reply is delivered in three pieces and has line breaks inside a quoted value. The reader
// must neither take one read for a whole frame nor end a field at a line break while the quote is
// open; otherwise the receipt would lose lines.
TEST_F(VeSPagueTeste, RespostaEmTresLeiturasComValorDeVariasLinhas) {
  Cliente({{"passos",
            {{{"quando", "executar"},
              {"partes", 3},
              {"bruto",
               "sequencial=\"9\"\r\nretorno=\"1\"\r\nservico=\"executar\"\r\ntransacao_nsu=\"77\"\r\n"
               "transacao_comprovante_1via=\"LINHA 1\r\nLINHA 2\r\nLINHA 3\"\r\nmensagem=\"Reimpresso\""}}}}});
  TVURuTEFDVeSPague& vs = Iniciado();
  // Naming the transaction beforehand makes ADM send it directly; with no name it asks the client
  // for its list and shows a menu.
  vs.TransacaoADM = "Administracao Reimprimir";
  ASSERT_TRUE(tef->ADM());
  const TStringList& via = tef->Resp().ImagemComprovante1aVia();
  ASSERT_EQ(via.Count(), 3);
  EXPECT_EQ(via[0], "LINHA 1");
  EXPECT_EQ(via[2], "LINHA 3");
  EXPECT_EQ(tef->Resp().NSU, "77");
  // Receipts with code 1: nothing left to confirm.
  EXPECT_TRUE(tef->Resp().Finalizacao.empty());
  EXPECT_TRUE(host.Houve("via:trGerencial:1:LINHA 1"));
  // The frames start again at 1 after an administrative transaction.
  EXPECT_EQ(vs.ReqVS().Sequencial(), 0);
  const std::size_t n = cliente->Quadros().size();
  tef->ATV();
  EXPECT_EQ(QuadrosApos(n).at(0).Valor("sequencial"), "1");
}

// Code 2 makes the component send the same request again under the number given in the reply. The
// client answers the first executar with 40, so the second must carry 40 rather than the next
// number of its own count.
TEST_F(VeSPagueTeste, Codigo2ReenviaComONumeroDaResposta) {
  Cliente({{"passos",
            {{{"quando", "executar"}, {"responde", Campos({{"sequencial", "40"}, {"retorno", "2"}})}},
             Final({{"mensagem", "Feito"}}, "executar")}}});
  TVURuTEFDVeSPague& vs = Iniciado();
  vs.TransacaoADM = "Administracao Teste";
  const std::size_t inicio = cliente->Quadros().size();
  ASSERT_TRUE(tef->ADM());
  const auto q = QuadrosApos(inicio);
  ASSERT_EQ(Tipos(q), "iniciar executar executar finalizar");
  EXPECT_EQ(q[2].Valor("sequencial"), "40");
  EXPECT_EQ(q[2].Valor("transacao"), "Administracao Teste");
  EXPECT_TRUE(host.Houve("msg:opmOK:Feito"));
}

// Both halves use a limit of 100 and differ in what the host answers while waiting: the first lets
// the wait go on, the second interrupts it.
TEST_F(VeSPagueTeste, TempoEsgotadoContinuaAguardandoOuInterrompeComCodigo9) {
  // Kept waiting: the reply comes late and is taken.
  {
    // The reply takes 450 ms against a limit of 100, so the limit runs out several times before it
    // arrives. Requiring only two calls to the host leaves room for a slow machine.
    Cliente({{"passos", {{{"quando", "executar"}, {"atraso_ms", 450}, {"responde", Final({})["responde"]}}}}});
    TVURuTEFDVeSPague& vs = Iniciado();
    vs.SetTimeOut(100);
    vs.TransacaoADM = "Administracao Teste";
    host.interromperApos = 1000;  // counts, never interrupts
    ASSERT_TRUE(tef->ADM());
    EXPECT_GE(host.aguardas, 2);
    // The expired limit is logged as an error even though the wait goes on and the transaction
    // succeeds.
    EXPECT_NE(Log().find("<- ERRO, (10060)"), std::string::npos);
    // The component is destroyed before the next Cliente call puts another client in place of the
    // one it is connected to.
    tef.reset();
  }
  // Interrupted: the interruption frame, then the client's code 9 ends the sale.
  host = Host();
  // The executar is never answered. Only a coleta that itself carries code 9 gets a reply, so the
  // sale can end only if the interruption frame is really sent.
  Cliente({{"passos",
            {{{"quando", "executar"}, {"sem_resposta", true}},
             {{"quando", "coleta"},
              {"retorno_pedido", "9"},
              {"responde", Campos({{"sequencial", "{seq}"}, {"retorno", "9"}, {"mensagem", "Operação cancelada"}})}}}}});
  TVURuTEFDVeSPague& vs = Iniciado(20);
  vs.SetTimeOut(100);
  host.interromperApos = 1;
  const std::size_t inicio = cliente->Quadros().size();
  EXPECT_FALSE(tef->CRT(20, "01"));
  const auto q = QuadrosApos(inicio);
  ASSERT_EQ(Tipos(q), "iniciar executar coleta finalizar");
  // The interruption frame holds nothing but a number and the code. No question was asked, so the
  // number is that of the executar plus one.
  EXPECT_EQ(q[2].campos.size(), 2u);
  EXPECT_EQ(std::stoi(q[2].Valor("automacao_coleta_sequencial")), std::stoi(q[1].Valor("sequencial")) + 1);
  EXPECT_EQ(q[2].Valor("automacao_coleta_retorno"), "9");
  EXPECT_NE(Log().find("** Interrompido pelo usuário **"), std::string::npos);
  EXPECT_TRUE(host.Houve("msg:opmOK:Operação cancelada"));
  EXPECT_EQ(Backups(), 0);
}

// Code 5 in reply to an undoing means the transaction is still pending at the client. NCN then
// opens a second exchange by itself, with "Administracao Pendente", to settle it.
TEST_F(VeSPagueTeste, DesfazimentoComCodigo5ResolveAPendencia) {
  Cliente({{"passos",
            {{{"quando", "executar"},
              {"retorno_pedido", "9"},
              {"responde", Campos({{"sequencial", "{seq}"}, {"retorno", "5"}, {"mensagem", "Transação pendente"}})}},
             Final({}, "executar")}}});
  Iniciado();
  const std::size_t inicio = cliente->Quadros().size();
  // The part of the third argument after the bar is the frame number to undo, so "Cartao Vender|7"
  // yields sequencial 7. The spaces around 555 are trimmed before it is sent.
  tef->NCN("REDEX", " 555 ", "Cartao Vender|7", 12.5);
  const auto q = QuadrosApos(inicio);
  ASSERT_EQ(Tipos(q), "executar iniciar executar finalizar");
  EXPECT_EQ(q[0].Valor("sequencial"), "7");
  EXPECT_EQ(q[0].Valor("retorno"), "9");
  EXPECT_EQ(q[2].Valor("transacao"), "Administracao Pendente");
  EXPECT_EQ(q[2].Valor("transacao_nsu"), "555");
  EXPECT_EQ(q[2].Valor("transacao_valor"), "12.5");
  // The option is sent only when the host has set TemPendencias, as the next test does.
  EXPECT_FALSE(q[2].Tem("transacao_opcao"));
}

TEST_F(VeSPagueTeste, PendenciaMarcadaPeloHostConfirmaEReiniciaAposCodigo9) {
  Cliente({{"passos",
            {{{"quando", "executar"},
              {"retorno_pedido", "9"},
              {"responde", Campos({{"sequencial", "{seq}"}, {"retorno", "5"}, {"mensagem", "Pendente"}})}},
             {{"quando", "executar"},
              {"responde", Campos({{"sequencial", "{seq}"}, {"retorno", "9"}, {"servico", "executar"}})}}}}});
  TVURuTEFDVeSPague& vs = Iniciado();
  // With this set, the pending transaction is sent with the option "Confirmar". The zero amount
  // passed to NCN below is left out of the frame instead of being sent as 0.
  vs.TemPendencias = true;
  const std::size_t inicio = cliente->Quadros().size();
  try {
    tef->NCN("REDEX", "555", "Cartao Vender|7", 0);
    FAIL();
  } catch (const EVURuTEFDErro& e) {
    EXPECT_STREQ(e.what(), "A operação de desfazimento será reiniciada.");
  }
  const auto q = QuadrosApos(inicio);
  ASSERT_EQ(Tipos(q), "executar iniciar executar finalizar");
  EXPECT_EQ(q[2].Valor("transacao_opcao"), "Confirmar");
  EXPECT_FALSE(q[2].Tem("transacao_valor"));
  // The mark is cleared even though NCN ends with an exception, so it does not carry over into the
  // restarted operation.
  EXPECT_FALSE(vs.TemPendencias);
}

// The cancellation asks once, at "SOLICITANDO" or after the amount to cancel.
TEST_F(VeSPagueTeste, CancelamentoPedeConfirmacaoUmaVez) {
  // The cases vary where the box appears and what the operator answers. The box text follows the
  // position: asked at "SOLICITANDO", the amount to cancel is not yet known and its line is
  // missing.
  struct Caso {
    const char* nome;
    bool solicitandoPrimeiro;
    TModalResult resposta;
  } casos[] = {{"solicitando-sim", true, mrYes}, {"valor-nao", false, mrNo}, {"solicitando-nao", true, mrNo}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    host = Host();
    nlohmann::json passos = {
        Pergunta(3, "Data da venda", {{"automacao_coleta_tipo", "D"}}, "executar"),
        Pergunta(4, "Documento", {{"automacao_coleta_tipo", "A"}}),
        Pergunta(5, "Valor da venda", {{"automacao_coleta_tipo", "N"}}),
    };
    // With this step the box comes before question 7. In the "solicitando-sim" case the amount and
    // a further "Solicitando" still follow, and neither may open a second box.
    if (c.solicitandoPrimeiro) passos.push_back(Pergunta(6, "SOLICITANDO AUTORIZACAO"));
    passos.push_back(Pergunta(7, "Valor Cancelamento", {{"automacao_coleta_tipo", "N"}}));
    passos.push_back(Pergunta(8, "Solicitando confirmacao"));
    passos.push_back(Final({{"transacao_nsu", "999"}, {"transacao_comprovante_1via", "CANCELAMENTO"}}));
    Cliente({{"passos", passos}});
    Iniciado();
    host.respostas = {c.resposta};
    digitados = {"17/12/2026", "4321", "50,00", "50,00"};
    const std::size_t inicio = cliente->Quadros().size();
    const bool ok = tef->CNC("REDEX", "123456", EncodeDate(2026, 12, 17), 50, "AUT01");

    int caixas = 0;
    // Counts the events that begin with this prefix; searching backwards from position 0 can match
    // only at the start of the text.
    for (const auto& e : host.eventos) caixas += e.rfind("msg:opmYesNo:", 0) == 0;
    EXPECT_EQ(caixas, 1);
    const std::string caixa = std::string("msg:opmYesNo:Data da Venda: 17/12/2026\r\nValor da Venda: 50,00\r\n") +
                              (c.solicitandoPrimeiro ? "" : "Valor a Cancelar: 50,00\r\n") +
                              "Docto: 4321\r\n\r\nConfirma o cancelamento desta transação?";
    EXPECT_TRUE(host.Houve(caixa)) << host.Eventos("msg:opmYesNo");
    const auto q = QuadrosApos(inicio);
    ASSERT_GE(q.size(), 2u);
    EXPECT_EQ(q[1].Valor("transacao"), "Administracao Cancelar");
    EXPECT_EQ(q[1].Valor("transacao_nsu"), "123456");
    // The answer that came with the box (to "SOLICITANDO" or to the amount).
    const auto& depois = q[5];
    // After iniciar and executar, questions 3, 4 and 5 are answered in q[2] to q[4]. So q[5]
    // answers question 6 or question 7, whichever the case puts fourth, and a refused box turns
    // that answer into code 9.
    EXPECT_EQ(depois.Valor("automacao_coleta_retorno"), c.resposta == mrYes ? "0" : "9");
    if (c.resposta == mrYes) {
      EXPECT_TRUE(ok);
      EXPECT_TRUE(host.Houve("via:trGerencial:1:CANCELAMENTO"));
    }
    tef.reset();
    cliente.reset();
  }
}

// The list comes in one message with the same separator as the options. Sales and cheque entries
// are dropped and the rest is sorted without regard to case: "administracao Cancelar" comes first,
// whereas a plain byte comparison would put its small letter last.
TEST_F(VeSPagueTeste, AdministrativoSemTransacaoMostraOMenuSemCartaoNemCheque) {
  Cliente({{"passos",
            {{{"quando", "consultar"},
              {"responde", Campos({{"sequencial", "{seq}"},
                                   {"retorno", "1"},
                                   {"servico", "consultar"},
                                   {"mensagem",
                                    "Cartao Vender\";\"Administracao Reimprimir\";\"Cheque Consultar\";\""
                                    "administracao Cancelar\";\"Administracao Pendente"}})}}}}});
  TVURuTEFDVeSPague& vs = Iniciado();
  const std::size_t inicio = cliente->Quadros().size();
  EXPECT_TRUE(tef->ADM());  // the menu closed without a choice
  EXPECT_TRUE(host.Houve(
      "menu:Escolha a Transação:administracao Cancelar|Administracao Pendente|Administracao Reimprimir:"));
  // Closing the menu sends neither executar nor finalizar, and the checks below want the number
  // and the reply's parameters reset, so that the next operation starts afresh.
  EXPECT_EQ(Tipos(QuadrosApos(inicio)), "iniciar consultar");
  EXPECT_EQ(vs.ReqVS().Sequencial(), 0);
  EXPECT_EQ(vs.RespVS().Params().Count(), 0);
}

// The two limits end differently: a client that does not start raises an error, while one that
// does not finish only brings a message to the operator and CNF returns normally.
TEST_F(VeSPagueTeste, ClienteQueNaoIniciaOuNaoFinalizaParaNoLimite) {
  Cliente({{"iniciar_retorno", 0}});
  // Only the component is created here, because Inicializar must be called inside the try block to
  // catch its error.
  Componente();
  try {
    tef->Inicializar(gpVeSPague);
    FAIL();
  } catch (const EVURuTEFDErro& e) {
    EXPECT_NE(std::string(e.what()).find("após 10 tentativas"), std::string::npos) << e.what();
  }
  EXPECT_EQ(cliente->Tipos(), "iniciar iniciar iniciar iniciar iniciar iniciar iniciar iniciar iniciar iniciar");
  EXPECT_FALSE(tef->Inicializado(gpVeSPague));
  tef.reset();

  Cliente({{"passos",
            {{{"quando", "finalizar"},
              {"vezes", -1},
              {"responde", Campos({{"sequencial", "{seq}"}, {"retorno", "0"}, {"servico", "finalizar"}})}}}}});
  Iniciado();
  const std::size_t inicio = cliente->Quadros().size();
  tef->CNF("REDEX", "1", "");
  EXPECT_EQ(QuadrosApos(inicio).size(), 10u);
  EXPECT_TRUE(host.Houve("msg:opmOK:O V&SPague não encerrou o atendimento após 10 tentativas.\r\n"
                         "Verifique o V&SPague Cliente."));
}

TEST_F(VeSPagueTeste, ConexaoRecusadaAtivaOClienteETentaDezVezes) {
  // A program that starts and never listens: ten attempts, then the error.
  {
    TVURuTEFDVeSPague& vs = Componente();
    // Nothing is expected to listen on this port, and the program launched below exits at once, so
    // each connection attempt is refused.
    vs.Porta = "1";
    vs.AutoAtivarGP = true;
    vs.SetGPExeName("/bin/true");
    vs.GPExeParams = "127.0.0.1 65432";
    try {
      tef->Inicializar(gpVeSPague);
      FAIL();
    } catch (const EVURuTEFDErro& e) {
      // Only the beginning of the message is compared; the text after the dash is left free.
      EXPECT_EQ(std::string(e.what()).rfind("Erro ao conectar no V&SPague\r\nEndereço: 127.0.0.1\r\nPorta: 1\r\n"
                                            "Erro: 10061-", 0), 0u)
          << e.what();
    }
    const std::string log = Log();
    EXPECT_NE(log.find("Ativando V&SPague Client: /bin/true 127.0.0.1 65432"), std::string::npos);
    int tentativas = 0;
    // Moving p one position past each match keeps the same match from being counted twice.
    // Attempts are numbered from 0, so ten of them end at number 9.
    for (std::size_t p = 0; (p = log.find("Tentativa de conexão ", p)) != std::string::npos; ++p) ++tentativas;
    EXPECT_EQ(tentativas, 10);
    EXPECT_NE(log.find("Tentativa de conexão 9"), std::string::npos);
    tef.reset();
  }
  // The real client started with its parameters: connected on a later attempt.
  const int porta = teste::PortaSemServidor();
  // The last argument keeps the client from being started here; the component must launch it
  // itself through the program and parameters set below.
  cliente = std::make_unique<teste::ClienteVeSPague>(pasta, nlohmann::json::object(), false);
  TVURuTEFDVeSPague& vs = Componente();
  vs.Porta = std::to_string(porta);
  vs.AutoAtivarGP = true;
  // The pause between attempts gives the launched interpreter time to load and open its port
  // before the ten attempts are used up.
  vs.PausaReconexao = 300;
  // The system interpreter: a version manager's shim on PATH may take seconds.
  vs.SetGPExeName(::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3");
  vs.GPExeParams = teste::ClienteVeSPague::Programa() + " " + cliente->Parametros(porta);
  tef->Inicializar(gpVeSPague);
  EXPECT_TRUE(tef->Inicializado(gpVeSPague));
  ASSERT_TRUE(cliente->AguardarPorta());
  EXPECT_EQ(cliente->Tipos(), "iniciar");
  EXPECT_NE(Log().find("Tentativa de conexão 0"), std::string::npos);
}

TEST_F(VeSPagueTeste, ConexaoDerrubadaReconectaUmaVezNoEnvio) {
  Cliente({{"passos",
            {{{"quando", "iniciar"},
              {"responde", Campos({{"sequencial", "{seq}"}, {"retorno", "1"}, {"servico", "iniciar"}})},
              {"derrubar_ms", 300}}}}});
  Iniciado();
  // Without this wait ATV could still go out over the live connection, and no reconnection would
  // be seen.
  ASSERT_TRUE(cliente->AguardarEvento("derrubada"));
  tef->ATV();
  const auto q = cliente->Quadros();
  // All frames are read, not just those after the start: the first iniciar belongs to the start on
  // connection 1, the other two frames to ATV on connection 2.
  ASSERT_EQ(Tipos(q), "iniciar iniciar finalizar");
  EXPECT_EQ(q[0].conexao, 1);
  EXPECT_EQ(q[1].conexao, 2);
  const std::string log = Log();
  const std::size_t p = log.find("** Tentando Re-conexao");
  ASSERT_NE(p, std::string::npos);
  // Searching on from just past the first match proves that a single reconnection was enough.
  EXPECT_EQ(log.find("** Tentando Re-conexao", p + 1), std::string::npos);
}

// A run that died with an approval in its backup: the next start confirms it
// when the coupon was closed, undoes it while the coupon is open, and cancels
// through the client a payment already confirmed.
TEST_F(VeSPagueTeste, RecuperacaoNaPartidaPelasOperacoesDoCliente) {
  // In estadoNaPartida, 'L' stands for a closed coupon and 'V' for an open one. With confirmado
  // the backup is marked as confirmed before the second start, which makes the recovery cancel the
  // payment in an exchange of its own, hence the second "iniciar".
  struct Caso {
    const char* nome;
    char estadoNaPartida;
    bool confirmado;
    const char* tipos;  // the frames of the second start, its own "iniciar" first
  } casos[] = {
      {"cupom-fechado", 'L', false, "iniciar executar finalizar"},
      {"cupom-aberto", 'V', false, "iniciar executar finalizar"},
      {"confirmado-cupom-aberto", 'V', true, "iniciar iniciar executar finalizar"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    host = Host();
    Cliente(RoteiroVenda());
    // Paying 50 of a total of 80 leaves 30 open. Together with automatic closing turned off, this
    // keeps the approval unconfirmed and its backup on disk.
    Iniciado(80);
    tef->SetAutoFinalizarCupom(false);
    host.respostas = {mrYes};
    escolhas = {0};
    digitados = {kCartao, "0"};
    ASSERT_TRUE(tef->CRT(50, "01"));
    ASSERT_EQ(Backups(), 1);
    // Frame 0 is the iniciar of the start, frame 1 that of the sale and frame 2 its executar,
    // whose number the recovery must repeat.
    const std::string seqVenda = cliente->Quadros()[2].Valor("sequencial");
    if (c.confirmado) {
      // Rewrites the backup in place with field 899-001 set to "S", which is how the second start
      // recognises a payment already confirmed.
      for (const auto& e : fs::directory_iterator(pasta + "/backup")) {
        TVURuTEFArquivo a;
        a.LeArquivo(e.path().string());
        a.GravaInformacao(899, 1, "S");
        a.GravarArquivo(e.path().string());
      }
    }
    tef.reset();  // the run dies before the coupon is closed
    // The client must have seen the first connection close before its frames are counted and a
    // second component connects.
    ASSERT_TRUE(cliente->AguardarEvento("fechada"));

    const std::size_t inicio = cliente->Quadros().size();
    host.ecf.estado = c.estadoNaPartida;
    Iniciado();
    const auto q = QuadrosApos(inicio);
    EXPECT_EQ(Tipos(q), c.tipos);
    EXPECT_EQ(Backups(), 0);
    if (c.confirmado) {
      // The extra iniciar moves the request to q[2]. Its NSU and amount come from the backup, as
      // nothing else of the first component survives.
      EXPECT_EQ(q[2].Valor("transacao"), "Administracao Cancelar");
      EXPECT_EQ(q[2].Valor("transacao_nsu"), "123456");
      EXPECT_EQ(q[2].Valor("transacao_valor"), "50");
    } else {
      EXPECT_EQ(q[1].Valor("transacao"), "Cartao Vender");
      EXPECT_EQ(q[1].Valor("sequencial"), seqVenda);
      EXPECT_EQ(q[1].Valor("retorno"), c.estadoNaPartida == 'L' ? "0" : "9");
    }
    const bool avisou = host.Houve("msg:opmOK:Há pelo menos uma transação PENDENTE.\r\nFavor realizar o DESFAZIMENTO "
                                   "no menu Administrativo -> pedende.\r\nCancelar o cupom fiscal!");
    // The warning is due in both cases with an open coupon, whether the payment was undone or
    // cancelled.
    EXPECT_EQ(avisou, c.estadoNaPartida == 'V');
    if (c.estadoNaPartida == 'L') {
      // The operator is asked to reprint the coupon of the confirmed card.
      EXPECT_NE(host.Eventos("msg:opmOK:Transação TEF efetuada").find("NSU: 123456"), std::string::npos)
          << host.Eventos("msg:opmOK");
    }
    // Neither our log nor the backups ever held the typed number.
    EXPECT_EQ(Log().find(kCartao), std::string::npos);
    tef.reset();
    cliente.reset();
    // The next case checks the log for the card number, so it must start with an empty one; the
    // file is removed once the component is gone.
    fs::remove(pasta + "/tef.log");
  }
}

}  // namespace
}  // namespace tefteste
