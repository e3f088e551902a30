// The command loop over a pseudo-terminal, against the test family's printer
// played by a scripted device: the log, the time-out counted from the last
// byte, the retry question, the busy refusal, the time-out overloads and the
// port opened and closed per command.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>

#include "EcfTeste.h"
#include "PtyTeste.h"

namespace fs = std::filesystem;
using namespace familia_teste;
using Relogio = std::chrono::steady_clock;

namespace {

// Gives each test its own pseudo-terminal, owner, driver and log folder. The driver is activated
// by the test itself, after it has scripted the replies.
class ComandoECF : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, but TearDown still runs, so it has to cope with a
    // null driver and an empty path.
    ASSERT_TRUE(pty.Ok());
    // Process id and test name keep tests that run side by side out of each other's logs.
    pasta = fs::temp_directory_path() / ("quorvi-ecf-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(pasta);
    d = std::make_unique<TDriverFamiliaTeste>(&dono);
    dono.device.SetPorta(pty.Caminho());
    d->ArqLOG = (pasta / "ecf.log").string();
    // With the question off, a silent printer ends straight in the time-out error. The test of the
    // question builds its own driver for that reason.
    d->Retentar = false;
  }
  void TearDown() override {
    pty.Parar();
    d.reset();
    fs::remove_all(pasta);
  }
  // The log with its times masked.
  std::string Log() {
    std::string s = LerArquivo(pasta / "ecf.log");
    // Two passes because the activation stamp carries a year and the line stamps do not: "-- 05/03
    // 14:07:09:123 " becomes "-- T ".
    s = std::regex_replace(s, std::regex(R"(ATIVAR - \d\d/\d\d/\d\d \d\d:\d\d:\d\d:\d{3})"), "ATIVAR - D");
    return std::regex_replace(s, std::regex(R"(-- \d\d/\d\d \d\d:\d\d:\d\d:\d{3} )"), "-- T ");
  }
  // Every request answered at once with this reply.
  void ResponderSempre(const std::string& r) {
    // Each piece is a delay in milliseconds and the bytes sent after it. The reply is captured by
    // value because the device calls the lambda after this method has returned.
    pty.Responder([r](const std::string&) { return std::vector<PedacoPty>{{0, r}}; });
  }

  PtyTeste pty;
  DonoComPorta dono;
  std::unique_ptr<TDriverFamiliaTeste> d;
  fs::path pasta;
};

TEST(FamiliaTeste, QuadrosGravados) {
  // The last byte is the XOR of everything after STX, ETX included: 0x58 ^ 0x03 = 0x5B, which is
  // "[".
  EXPECT_EQ(Enquadrar("X"), "\x02X\x03[");
  // The literals are split because a hex escape takes every hex digit that follows it: "\x02A42"
  // would be read as one character.
  EXPECT_TRUE(RespostaCompleta("\x02" "A42\x03" "D"));
  EXPECT_FALSE(RespostaCompleta("\x02" "A42\x03"));  // checksum still to come
  EXPECT_FALSE(RespostaCompleta("A42\x03" "D"));
  const auto r = Decodificar("\x02" "A42\x03" "D");
  EXPECT_TRUE(r.valida);
  EXPECT_EQ(r.status, 'A');
  EXPECT_EQ(r.dados, "42");
  EXPECT_FALSE(Decodificar("\x02" "A42\x03" "E").valida);
}

TEST_F(ComandoECF, LogComBannerRotuloTXRXEBlocoDeErro) {
  pty.Responder([](const std::string& pedido) {
    // Status A accepts and status E refuses; the data of a refusal ends up in the error's text.
    return std::vector<PedacoPty>{{0, pedido == Enquadrar("X") ? "\x02" "A42\x03" "D" : "\x02" "E8\x03" "~"}};
  });
  d->Ativar();
  // The label serves one command: it heads that command's log entry and is then cleared, which is
  // why the entry for Y below has an empty heading.
  d->ComandoLOG = "Teste(-1)";
  EXPECT_EQ(d->EnviaComando("X"), "42");
  EXPECT_EQ(d->ComandoLOG, "");
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->EnviaComando("Y"); }), "Comando recusado: 8");

  const std::string traco80(80, '-'), traco40(40, '-');
  const std::string esperado =
      "-- T \r\n" + traco80 + "\r\nATIVAR - D - Modelo: FamiliaTeste - Porta: " + pty.Caminho() +
      " - TimeOut: 3\r\n         Device: " + dono.device.DeviceToString(false) + "\r\n" + traco80 + "\r\n\r\n" +
      "-- T Teste(-1)\r\n"
      "-- T                 TX -> [STX]X[ETX][\r\n"
      "-- T     RX <- [STX]A42[ETX]D\r\n"
      "-- T \r\n"
      "-- T                 TX -> [STX]Y[ETX]Z\r\n"
      "-- T     RX <- [STX]E8[ETX]~\r\n"
      "-- T \r\n----------------- ERRO -----------------\r\nComando recusado: 8\r\n" + traco40 + "\r\n\r\n";
  EXPECT_EQ(Log(), esperado);
  // A refusal is not a broken connection: the port stays open and the busy flag is released.
  EXPECT_TRUE(d->GetAtivo());
  EXPECT_FALSE(d->GetAguardandoResposta());
}

// A printer that answers slowly but steadily: each byte renews the deadline.
TEST_F(ComandoECF, UmByteACada800msComTimeOut1NaoEstoura) {
  const std::string r = RespostaDe('A');
  // Even the shortest frame has four bytes, so the reply takes at least 3.2 s against a time-out
  // of 1 s. It passes only if the deadline counts from the last byte.
  pty.Responder([r](const std::string&) {
    std::vector<PedacoPty> p;
    for (char c : r) p.push_back({800, std::string(1, c)});
    return p;
  });
  d->Ativar();
  d->SetTimeOut(1);
  std::string erro;
  // The error is kept rather than asserted on the spot, since the device's real pauses decide
  // first whether the run counts.
  try {
    d->EnviaComando("X");
  } catch (const std::exception& e) {
    erro = e.what();
  }
  // Under heavy load the scripted device itself may pause longer than asked;
  // then the run says nothing about the loop.
  if (pty.MaiorIntervaloMs() > 950) GTEST_SKIP() << "o dispositivo atrasou " << pty.MaiorIntervaloMs() << " ms";
  EXPECT_EQ(erro, "");
}

TEST_F(ComandoECF, UmaParadaDe1_5sEstouraEGravaOQueChegou) {
  pty.Responder([](const std::string&) {
    // The late bytes would complete a valid frame (0x41 ^ 0x03 = 0x42, "B"), so the pause alone
    // makes the command fail.
    return std::vector<PedacoPty>{{0, "\x02"}, {0, "A"}, {1500, "\x03" "B"}};
  });
  d->Ativar();
  d->SetTimeOut(1);
  int perguntas = 0;
  d->OnAguardandoRespostaChange = [&](TVURuECFClass*) { ++perguntas; };  // counts busy changes
  const auto t0 = Relogio::now();
  EXPECT_EQ(ErroDe<EVURuECFTimeOut>([&] { d->EnviaComando("X"); }),
            "Impressora FamiliaTeste não está respondendo");
  EXPECT_GE(Relogio::now() - t0, std::chrono::milliseconds(1000));
  // The partial reply is logged, so the log shows how far the printer got before it fell silent.
  EXPECT_NE(Log().find("-- T RespostaComando: [STX]A\r\n"), std::string::npos) << Log();
  EXPECT_FALSE(d->GetAguardandoResposta());
  EXPECT_EQ(perguntas, 2);  // busy on, busy off
  EXPECT_TRUE(d->GetAtivo());
}

// A silent spell past the time-out asks whether to try again; Yes renews the
// deadline and the late reply is taken.
TEST_F(ComandoECF, PerguntaDeRetentarPeloEventoOuPelaJanela) {
  struct Caso {
    bool evento;
    bool sim;
  };
  // The event case also sets up the window script, which must stay unused: a handler takes the
  // place of the window.
  for (const Caso c : {Caso{true, true}, Caso{false, true}, Caso{false, false}}) {
    SCOPED_TRACE(std::string(c.evento ? "evento" : "janela") + (c.sim ? " sim" : " não"));
    PtyTeste p;
    DonoComPorta dn;
    TDriverFamiliaTeste x(&dn);
    dn.device.SetPorta(p.Caminho());
    // The question comes after 1 s of silence. Yes moves the deadline to about 2 s, so the reply
    // at 1.5 s arrives in time and one question is enough.
    p.Responder([](const std::string&) { return std::vector<PedacoPty>{{1500, RespostaDe('A', "ok")}}; });
    JanelasRoteiro janelas;
    janelas.janelaPrincipal = false;
    janelas.respostas = {c.sim};
    JanelasInstaladas instaladas(&janelas);
    std::vector<std::pair<std::string, std::string>> eventos;
    if (c.evento)
      x.OnMsgRetentar = [&](const std::string& m, const std::string& s, bool& r) {
        eventos.emplace_back(m, s);
        // The handler answers through the reference parameter.
        r = c.sim;
      };
    x.Ativar();
    x.SetTimeOut(1);
    const std::string msg = "A impressora FamiliaTeste não está repondendo.";
    if (c.sim) {
      EXPECT_EQ(x.EnviaComando("X"), "ok");
    } else {
      EXPECT_EQ(ErroDe<EVURuECFTimeOut>([&] { x.EnviaComando("X"); }), "Impressora FamiliaTeste não está respondendo");
    }
    if (c.evento) {
      ASSERT_EQ(eventos.size(), 1u);
      EXPECT_EQ(eventos[0], std::make_pair(msg, std::string("LerResposta")));
      EXPECT_TRUE(janelas.perguntas.empty());
    } else {
      ASSERT_EQ(janelas.perguntas.size(), 1u);
      EXPECT_EQ(janelas.perguntas[0], msg + "\r\n\r\nDeseja tentar novamente ?");
    }
    p.Parar();
  }
}

// A command started from the wait's message processing is refused; the one
// being waited for completes undisturbed.
TEST_F(ComandoECF, ComandoDuranteAEsperaEstaOcupado) {
  // The 300 ms delay keeps the first command waiting long enough for messages to be processed
  // meanwhile.
  pty.Responder([](const std::string&) { return std::vector<PedacoPty>{{300, RespostaDe('A', "primeiro")}}; });
  d->Ativar();
  std::string erroInterno;
  bool tentou = false;
  JanelasRoteiro janelas;
  janelas.janelaPrincipal = false;
  janelas.aoProcessar = [&] {
    // The second command must start once, and only during the wait; outside it, Y would be an
    // ordinary command and would be sent.
    if (tentou || !d->GetAguardandoResposta()) return;
    tentou = true;
    // The refusal is caught inside the callback; if it escaped, it would unwind through the wait
    // of the first command.
    erroInterno = ErroDe<EVURuECFOcupado>([&] { d->EnviaComando("Y"); });
  };
  JanelasInstaladas instaladas(&janelas);
  std::string r;
  EXPECT_NO_THROW(r = d->EnviaComando("X"));
  EXPECT_EQ(r, "primeiro");
  EXPECT_EQ(erroInterno, "Componente VURuECF ocupado\r\nAguardando resposta do comando anterior");
  EXPECT_EQ(pty.Pedidos(), Enquadrar("X"));  // the refused command sent nothing
  EXPECT_FALSE(d->GetAguardandoResposta());
}

TEST_F(ComandoECF, TimeOutsDoComandoVoltamAoFimMesmoComErro) {
  pty.Responder([](const std::string& pedido) {
    return std::vector<PedacoPty>{{0, pedido == Enquadrar("E") ? RespostaDe('E', "1") : RespostaDe('A')}};
  });
  d->Ativar();
  d->SetTimeOut(5);
  // A time-out given with a command can only lengthen the wait: with 5 set, 2 leaves 5 and 30
  // gives 30.
  d->EnviaComando("X", 2);  // smaller: the driver's stays
  d->EnviaComando("X", 30);
  EXPECT_THROW(d->EnviaComando("E", 30), EVURuECFErro);
  // Here the 1 is ignored in favour of 5, while the third argument puts TempoInicioMsg at 7 for
  // this command only.
  EXPECT_THROW(d->EnviaComando("E", 1, 7), EVURuECFErro);
  EXPECT_EQ(d->timeOutsVistos, (std::vector<int>{5, 30, 30, 5}));
  EXPECT_EQ(d->tempoInicioMsgVistos, (std::vector<int>{3, 3, 3, 7}));
  // Two of the commands failed, so these values show that the restoring does not depend on
  // success.
  EXPECT_EQ(d->GetTimeOut(), 5);
  EXPECT_EQ(d->TempoInicioMsg, 3);
}

TEST_F(ComandoECF, ControlePortaAbreEFechaACadaComando) {
  ResponderSempre(RespostaDe('A'));
  // The port is closed after each command. Ativar leaves it open for the first, so two commands
  // log one opening and two closings.
  d->ControlePorta = true;
  d->Ativar();
  for (int i = 0; i < 2; ++i) {
    d->EnviaComando("X");
    EXPECT_FALSE(dono.device.GetAtivo()) << i;
  }
  const std::string log = Log();
  auto contar = [&](const std::string& s) {
    int n = 0;
    for (auto k = log.find(s); k != std::string::npos; k = log.find(s, k + 1)) ++n;
    return n;
  };
  EXPECT_EQ(contar("-- T    Ativando a porta: " + pty.Caminho() + "\r\n"), 1);  // the first was opened by Ativar
  EXPECT_EQ(contar("-- T    Desativando a porta: " + pty.Caminho() + "\r\n"), 2);
  EXPECT_EQ(pty.Pedidos(), Enquadrar("X") + Enquadrar("X"));
}

TEST_F(ComandoECF, LinhaALinhaMandaCadaLinhaPreenchidaNasColunas) {
  struct Caso {
    std::string texto;
    std::string pedidos;
  };
  const Caso casos[] = {
      {"linha 1\nlinha 2", Enquadrar("Llinha 1   ") + Enquadrar("Llinha 2   ")},
      {"", Enquadrar("L          ")},
  };
  ResponderSempre(RespostaDe('A'));
  d->Ativar();
  // The device's record of requests grows across the cases; this marks where the current case's
  // share begins.
  std::size_t antes = 0;
  for (const Caso& c : casos) {
    d->timeOutsVistos.clear();
    d->ImprimeLinhaALinha(c.texto, "L");
    const std::string todos = pty.Pedidos();
    EXPECT_EQ(todos.substr(antes), c.pedidos) << c.texto;
    antes = todos.size();
    for (int t : d->timeOutsVistos) EXPECT_EQ(t, 6);  // at least 6 s per line
  }
}

}  // namespace
