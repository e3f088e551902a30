// The kit's one exchange, on a printer family of the tests (one-byte ACK, NAK
// and busy before an STX reply) scripted by hand on a pseudo-terminal: a frame
// whose fate is unknown is never sent again blindly, a refused frame only as
// often as the family allows, a busy printer waited on within a bound.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "EcfTeste.h"
#include "PtyTeste.h"

using namespace familia_teste;
using Relogio = std::chrono::steady_clock;

namespace {

constexpr char ACK = 0x06, NAK = 0x15, OCUPADO = 0x11;

// The test family's driver with the exchange its test describes.
class TDriverTroca : public TVURuECFClass {
 public:
  explicit TDriverTroca(TComponent* AOwner) : TVURuECFClass(AOwner) {
    fpModeloStr = "FamiliaTroca";
    IntervaloAposComando = 0;
    troca.JulgaAck = AckPorBytes(std::string(1, ACK), std::string(1, NAK), std::string(1, OCUPADO),
                                 std::string(1, STX));
    troca.NomeRecusa = "NAK";
    troca.EsperaAckMs = 300;
    troca.EsperaOcupadoMs = 50;
    troca.Completa = [](AnsiString& r) { return RespostaCompleta(r); };
    troca.Verificar = [this](const AnsiString& r) {
      const auto d = Decodificar(r);
      if (!d.valida) throw RespostaInvalida("soma");
      if (d.status == 'R') throw EVURuECFQuadroRecusado("quadro recusado");
      if (d.status == 'E') throw EVURuECFErro("Comando recusado: " + d.dados);
      return d.dados;
    };
  }
  AnsiString EnviaComando_ECF(const AnsiString& cmd) override {
    TVURuECFTroca t = troca;
    t.Quadro = Enquadrar(cmd);
    return EnviaQuadro(t);
  }
  // The status command a Destino hook sends, inside the exchange.
  AnsiString Status() {
    TVURuECFTroca t = troca;
    t.Quadro = Enquadrar("?");
    t.Destino = nullptr;
    return EnviaQuadro(t);
  }
  TVURuECFTroca troca;
};

class Troca : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    d = std::make_unique<TDriverTroca>(&dono);
    dono.device.SetPorta(pty.Caminho());
    d->Retentar = false;
    d->SetTimeOut(1);
    d->TempoInicioMsg = 0;
    d->OnMsgRetentar = [this](const std::string& Mensagem, const std::string& Situacao, bool& Result) {
      perguntas.push_back(Situacao + ": " + Mensagem.substr(0, Mensagem.find("\r\n\r\n")));
      Result = !respostas.empty() && respostas.front();
      if (!respostas.empty()) respostas.erase(respostas.begin());
    };
    pty.EmLinha();
  }
  void TearDown() override {
    pty.Parar();
    d.reset();
  }
  // The printer answers each whole request by Roteiro.
  void Responder(std::function<std::vector<PedacoPty>(const std::string& Comando)> Roteiro) {
    pty.ResponderPedidos(RespostaCompleta, [Roteiro](const std::string& p) { return Roteiro(p.substr(1, p.find(ETX) - 1)); });
  }
  std::vector<std::string> Comandos() {
    std::vector<std::string> r;
    for (const auto& p : pty.PedidosInteiros()) r.push_back(p.substr(1, p.find(ETX) - 1));
    return r;
  }

  PtyTeste pty;
  DonoComPorta dono;
  std::unique_ptr<TDriverTroca> d;
  std::vector<std::string> perguntas;
  std::vector<bool> respostas;
};

const std::string kAck(1, ACK), kNak(1, NAK), kOcupado(1, OCUPADO);

TEST_F(Troca, AckEntaoRespostaEStxQueJaComecaAResposta) {
  Responder([](const std::string& c) {
    if (c == "A") return std::vector<PedacoPty>{{0, kAck}, {20, RespostaDe('A', "um")}};
    return std::vector<PedacoPty>{{0, RespostaDe('A', "dois")}};  // the STX is the acknowledgement
  });
  d->Ativar();
  EXPECT_EQ(d->EnviaComando("A"), "um");
  EXPECT_EQ(d->EnviaComando("B"), "dois");
  EXPECT_EQ(d->RespostaComando(), RespostaDe('A', "dois"));
  EXPECT_TRUE(perguntas.empty());
}

// What the acknowledgement says decides whether the frame may go again: a
// clean refusal as often as the family allows and then the question; a
// garbled byte or silence never without the question.
TEST_F(Troca, RecusaReenviaNoLimiteEDestinoIncertoSoComPergunta) {
  struct Caso {
    std::string ack;
    int reenvios;
    std::vector<bool> respostas;
    std::size_t enviosEsperados;
    std::string pergunta, erro;
  };
  const Caso casos[] = {
      {kNak, 2, {}, 3, "LerACK: Impressora FamiliaTroca não reconheceu o Comando\r\n (NAK)",
       "Impressora FamiliaTroca não reconheceu o Comando\r\n (NAK)"},
      {kNak, 0, {true}, 2, "LerACK: Impressora FamiliaTroca não reconheceu o Comando\r\n (NAK)", ""},
      {"\x07", 2, {}, 1, "LerACK: Erro. Resposta da Impressora FamiliaTroca inválida\r\n (ACK = 7)",
       "Erro. Resposta da Impressora FamiliaTroca inválida\r\n (ACK = 7)"},
      {"", 2, {}, 1, "LerACK: Impressora FamiliaTroca não responde (ACK = 0)",
       "Impressora FamiliaTroca não responde (ACK = 0)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.ack.empty() ? 0 : static_cast<int>(c.ack[0]));
    pty.LimparPedidos();
    perguntas.clear();
    respostas = c.respostas;
    d->troca.ReenviosRecusa = c.reenvios;
    int vez = 0;
    // The first answers are the case's; once the operator asked again, the printer takes it.
    Responder([&, c](const std::string&) {
      const bool aceita = !c.respostas.empty() && vez++ > c.reenvios;
      return aceita ? std::vector<PedacoPty>{{0, kAck}, {0, RespostaDe('A', "ok")}}
                    : std::vector<PedacoPty>{{0, c.ack}};
    });
    d->Ativar();
    const std::string erro = ErroDe<EVURuECFSemResposta>([&] { d->EnviaComando("V"); });
    EXPECT_EQ(erro, c.erro.empty() ? "(nada)" : c.erro);
    EXPECT_EQ(Comandos().size(), c.enviosEsperados);
    EXPECT_EQ(perguntas, std::vector<std::string>{c.pergunta});
    d->Desativar();
  }
}

// Unknown fate with the family's hook: the printer is asked, and the command
// goes again only when the printer says it did not run.
TEST_F(Troca, DestinoPerguntadoAImpressora) {
  for (const bool executou : {true, false}) {
    SCOPED_TRACE(executou);
    pty.LimparPedidos();
    perguntas.clear();
    int itens = 0;
    Responder([&](const std::string& c) {
      if (c == "?") return std::vector<PedacoPty>{{0, kAck}, {0, RespostaDe('A', executou ? "ITEM" : "NADA")}};
      // The first item's acknowledgement is garbled; a second one is taken.
      return std::vector<PedacoPty>{{0, itens++ == 0 ? std::string("\x7F") : kAck}, {0, RespostaDe('A', "vendido")}};
    });
    d->troca.Destino = [&](AnsiString& Resposta) {
      Resposta = RespostaDe('A', "pelo status");
      return d->Status() == "ITEM" ? TVURuECFDestino::Executado : TVURuECFDestino::NaoExecutado;
    };
    d->Ativar();
    EXPECT_EQ(d->EnviaComando("ITEM"), executou ? "pelo status" : "vendido");
    EXPECT_EQ(Comandos(), executou ? (std::vector<std::string>{"ITEM", "?"})
                                   : (std::vector<std::string>{"ITEM", "?", "ITEM"}));
    EXPECT_EQ(d->ComandoEnviado(), Enquadrar("ITEM"));
    EXPECT_TRUE(perguntas.empty());
    d->Desativar();
  }
}

// A garbled acknowledgement of a frame the printer took (its reply follows)
// during a named coupon operation: the line goes quiet before anything more
// is sent, then the operator is asked whether it printed. Yes is the command
// run (written once); no sends it again; with nobody to ask it is raised,
// written once. The next command reads its own acknowledgement, not the
// reply left on the line.
TEST_F(Troca, DestinoIncertoPerguntadoPeloQueSaiuImpresso) {
  const struct {
    const char* caso;
    bool pergunta;  // the retry question on
    bool saiu;      // the operator's answer
    std::size_t envios;
    const char* resultado;
  } casos[] = {
      {"saiu impresso", true, true, 1, ""},
      {"não saiu", true, false, 2, "pago"},
      {"sem pergunta", false, false, 1, "(erro)"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    pty.LimparPedidos();
    perguntas.clear();
    respostas = {c.saiu};
    int pagamentos = 0;
    Responder([&](const std::string& cmd) {
      if (cmd == "PAG" && pagamentos++ == 0)
        return std::vector<PedacoPty>{{0, std::string("\x7F")}, {0, RespostaDe('A', "pago")}};
      return std::vector<PedacoPty>{{0, kAck}, {0, RespostaDe('A', cmd == "PAG" ? "pago" : "lido")}};
    });
    auto pergunta = d->OnMsgRetentar;
    if (!c.pergunta) d->OnMsgRetentar = nullptr;
    d->Ativar();
    d->ComandoEmCurso = "registrado o pagamento de 10,00";
    std::string r;
    try {
      r = d->EnviaComando("PAG");
    } catch (const EVURuECFSemResposta&) {
      r = "(erro)";
    }
    d->ComandoEmCurso.clear();
    EXPECT_EQ(r, c.resultado);
    EXPECT_EQ(d->EnviaComando("LER"), "lido");
    const auto cmds = Comandos();
    EXPECT_EQ(std::count(cmds.begin(), cmds.end(), "PAG"), static_cast<long>(c.envios));
    if (c.pergunta)
      EXPECT_EQ(perguntas, std::vector<std::string>{"Desfecho: A impressora FamiliaTroca pode ter registrado o "
                                                    "pagamento de 10,00: ele saiu impresso?\r\n(Erro. Resposta da "
                                                    "Impressora FamiliaTroca inválida\r\n (ACK = 127))"});
    else
      EXPECT_TRUE(perguntas.empty());
    d->OnMsgRetentar = pergunta;
    d->Desativar();
  }
}

// An acknowledgement and then silence: without a hook the operator is asked
// and a yes waits again; the frame is never written a second time.
TEST_F(Troca, AckESilencioEsperaDeNovoSemReenviar) {
  int vez = 0;
  Responder([&](const std::string&) {
    ++vez;
    return std::vector<PedacoPty>{{0, kAck}, {1400, RespostaDe('A', "tarde")}};
  });
  respostas = {true};
  d->Retentar = true;
  d->Ativar();
  EXPECT_EQ(d->EnviaComando("Z"), "tarde");
  EXPECT_EQ(vez, 1);
  EXPECT_EQ(perguntas, std::vector<std::string>{"LerResposta: A impressora FamiliaTroca não está repondendo."});
}

// A printer that stays busy, at the acknowledgement or in its replies, is
// waited on for the time-out plus the family's minimum, then the question.
TEST_F(Troca, OcupadaParaSempreTerminaNoLimite) {
  for (const bool naResposta : {false, true}) {
    SCOPED_TRACE(naResposta);
    perguntas.clear();
    // A poll ("?") is answered by the reply alone.
    Responder([&](const std::string& c) {
      if (!naResposta) return std::vector<PedacoPty>{{0, kOcupado}};
      if (c == "?") return std::vector<PedacoPty>{{0, RespostaDe('B')}};
      return std::vector<PedacoPty>{{0, kAck}, {0, RespostaDe('B')}};
    });
    if (naResposta) {
      d->troca.Ocupada = [](const AnsiString& r) { return Decodificar(r).status == 'B'; };
      d->troca.Sondar = [this] { d->Device()->EnviaString(Enquadrar("?")); };
    }
    d->troca.MinimoOcupadoMs = 300;
    d->Ativar();
    const auto inicio = Relogio::now();
    EXPECT_EQ(ErroDe<EVURuECFTimeOut>([&] { d->EnviaComando("P"); }), "Impressora FamiliaTroca não está respondendo");
    const auto levou = Relogio::now() - inicio;
    EXPECT_GE(levou, std::chrono::milliseconds(1300));
    EXPECT_LT(levou, std::chrono::milliseconds(3500));
    EXPECT_EQ(perguntas, std::vector<std::string>{"Ocupada: A impressora FamiliaTroca não está repondendo."});
    d->Desativar();
  }
}

// The reply judge decides: a reply that says the frame was refused counts as
// a refusal; a garbled one leaves with the model's name and is not resent.
TEST_F(Troca, JuizDaRespostaRecusaOuInvalida) {
  int vez = 0;
  Responder([&](const std::string& c) {
    if (c == "R") return std::vector<PedacoPty>{{0, kAck}, {0, vez++ == 0 ? RespostaDe('R') : RespostaDe('A', "agora")}};
    std::string ruim = RespostaDe('A', "x");
    ruim.back() = static_cast<char>(ruim.back() ^ 0x55);
    return std::vector<PedacoPty>{{0, kAck}, {0, ruim}};
  });
  d->troca.ReenviosRecusa = 1;
  d->Ativar();
  EXPECT_EQ(d->EnviaComando("R"), "agora");
  EXPECT_EQ(ErroDe<EVURuECFRespostaInvalida>([&] { d->EnviaComando("S"); }),
            "Erro. Resposta da Impressora FamiliaTroca inválida\r\n (soma)");
  EXPECT_EQ(Comandos(), (std::vector<std::string>{"R", "R", "S"}));
}

}  // namespace
