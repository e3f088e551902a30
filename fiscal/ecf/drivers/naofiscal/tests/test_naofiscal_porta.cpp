// The emulated printer on a serial port (a pseudo-terminal showing its modem
// lines): text sent while the printer is off line waits for it to come back,
// but at most TimeOut seconds, then fails with the not-ready text.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "NaoFiscalTeste.h"
#include "PtyTeste.h"

namespace naofiscal_teste {

using Relogio = std::chrono::steady_clock;

class NaoFiscalPorta : public NaoFiscalPasta {
 protected:
  void SetUp() override {
    NaoFiscalPasta::SetUp();
    ASSERT_TRUE(pty.Ok());
    dono.device.SetPorta(pty.Caminho());
    pty.EmLinha();
    Novo();
    EXPECT_EQ(pty.Receber(3, 2000), std::string("\x1B@\x0F"));  // reset and condensed
  }
  void TearDown() override {
    d.reset();
    NaoFiscalPasta::TearDown();
  }

  PtyTeste pty;
};

TEST_F(NaoFiscalPorta, ForaDeLinhaEsperaNoMaximoOTimeOut) {
  struct Caso {
    const char* nome;
    int timeOut;
    int voltaMs;  // when the printer comes back on line
    std::string erro;
  };
  // A printer that never comes back is brought back after 10 s all the same:
  // a wait with no bound then ends with no error, and the test fails instead of
  // holding the run.
  const Caso casos[] = {
      {"volta dentro do prazo", 3, 300, "(nada)"},
      {"não volta", 1, 10000, "Impressora: NaoFiscal não está pronta."},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nome);
    d->SetTimeOut(k.timeOut);
    pty.ForaDeLinha();
    std::atomic<bool> fim{false};
    std::thread volta([&] {
      const auto ate = Relogio::now() + std::chrono::milliseconds(k.voltaMs);
      while (!fim && Relogio::now() < ate) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      pty.EmLinha();
    });
    const auto t0 = Relogio::now();
    const std::string erro = ErroDe<EVURuECFErro>([&] { d->EnviaComando_ECF("TESTE"); });
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Relogio::now() - t0).count();
    fim = true;
    volta.join();
    EXPECT_EQ(erro, k.erro);
    EXPECT_EQ(pty.Receber(6, 2000), "TESTE\n") << "o texto sai antes da espera";
    EXPECT_FALSE(d->GetAguardandoResposta());
    if (k.erro == "(nada)") {
      EXPECT_GE(ms, k.voltaMs - 20) << "não esperou a impressora voltar";
    } else {
      EXPECT_GE(ms, k.timeOut * 1000 - 20);
      EXPECT_LT(ms, k.timeOut * 1000 + 1500) << "esperou além do TimeOut";
    }
  }
}

}  // namespace naofiscal_teste
