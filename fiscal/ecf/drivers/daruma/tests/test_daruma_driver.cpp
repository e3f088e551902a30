// The Daruma driver against a scripted printer of each family on a
// pseudo-terminal: detection, the reply rules and the retry, registers, state.

#include <gtest/gtest.h>

#include <chrono>

#include "DarumaTeste.h"

using namespace daruma_teste;
using Relogio = std::chrono::steady_clock;

namespace {

// Each test gets its own pseudo-terminal with the scripted printer attached and a driver on the
// other end. The driver keeps a pointer to dono and a log handler that captures this fixture, so
// it has to go away before those members do.
class DarumaDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    // The driver needs the path of an open terminal, so this comes after the Ok check. A failure
    // of that check ends SetUp, and the test body is then not run.
    NovoDriver();
    pty.EmLinha();
    impressora.Ligar(pty);
  }
  void NovoDriver() {
    // The old driver is destroyed before the next one is built. Assigning the new pointer alone
    // would build the second driver while the first still held the same owner and port.
    d.reset();
    d = std::make_unique<TVURuECFDaruma>(&dono);
    dono.device.SetPorta(pty.Caminho());
    DriverDeTeste(*d);
    // Log lines are collected in memory and marked as handled. NovoDriver does not empty the list,
    // so a test that counts lines clears it first.
    d->OnGravarLog = [this](const std::string& Linha, bool& Tratado) {
      log.push_back(Linha);
      Tratado = true;
    };
  }
  void TearDown() override {
    pty.Parar();
    d.reset();
  }
  int LinhasDoLog(const std::string& Inicio) {
    int n = 0;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. Its true or false adds 1 or 0 to the count.
    for (const auto& l : log) n += l.rfind(Inicio, 0) == 0;
    return n;
  }

  PtyTeste pty;
  DonoComPorta dono;
  ImpressoraDaruma impressora;
  std::unique_ptr<TVURuECFDaruma> d;
  std::vector<std::string> log;
};

TEST_F(DarumaDriver, DetectaOModeloMFDPeloRegistrador82) {
  struct Caso {
    std::string codigo;
    TVURuModelosDaruma modelo;
    std::string nome;
  } casos[] = {{"010060", fs700H, "FS-700H"}, {"010053", fs600, "FS-600"}, {"010062", fsMACH3, "MACH3"},
               // An MFD printer of a code the table lacks: MFD all the same.
               {"010099", fsIndefinido, "MODELO SEM TABELA"}};
  // The same driver is activated again for every code. Desativar at the end of the pass makes the
  // next Ativar read register 82 afresh.
  for (const auto& c : casos) {
    RoteiroMFD(impressora, c.codigo);
    d->Ativar();
    EXPECT_TRUE(d->MFD()) << c.codigo;
    EXPECT_TRUE(d->Termica());
    EXPECT_EQ(d->ModeloDaruma(), c.modelo) << c.codigo;
    EXPECT_EQ(d->GetSubModeloECF(), c.nome);
    EXPECT_EQ(d->GetNumVersao(), "010500");
    // Register 139: 3 quantity decimals, 2 price decimals.
    EXPECT_EQ(d->DecimaisQtd(), 3);
    EXPECT_EQ(d->DecimaisPreco(), 2);
    EXPECT_EQ(d->GetEstado(), estLivre);
    d->Desativar();
  }
  // The first digit is the quantity and the second the price: "21" gives 2 and 1, where the cases
  // above gave 3 and 2.
  impressora.Registro(139, "21");
  d->Ativar();
  EXPECT_EQ(d->DecimaisQtd(), 2);
  EXPECT_EQ(d->DecimaisPreco(), 1);
  // With an MFD printer active, the setter leaves the printer's value in force: 3 is asked for and
  // 2 stays.
  d->SetDecimaisQtd(3);
  EXPECT_EQ(d->DecimaisQtd(), 2) << "os decimais são os da impressora";
  // Five is the four cases of the loop plus the activation after register 139 was changed.
  EXPECT_EQ(impressora.Vezes("\x1D\x08"), 5) << "o MFD é posto on-line a cada ativação";
}

TEST_F(DarumaDriver, DetectaAsFamiliasAntigasPeloESCC3) {
  struct Caso {
    std::string resposta, versao;
    TVURuModelosDaruma modelo;
    std::string nome;
  } casos[] = {{":10043", "345", fs345, "FS-345"}, {":10033", "315", fs315, "FS-315"},
               {":10050", "1005", fsIndefinido, ""}};
  // The first two replies are in the old model table and take its short version name. ":10050" is
  // not, so the version is the four characters after the colon, "1005", and the model stays
  // undefined with an empty name.
  for (const auto& c : casos) {
    RoteiroFS345(impressora, c.resposta);
    d->Ativar();
    EXPECT_FALSE(d->MFD());
    EXPECT_EQ(d->GetNumVersao(), c.versao);
    EXPECT_EQ(d->ModeloDaruma(), c.modelo);
    EXPECT_EQ(d->GetSubModeloECF(), c.nome);
    d->Desativar();
  }
  RoteiroFS2000(impressora);
  d->Ativar();
  EXPECT_EQ(d->GetNumVersao(), "2000");
  EXPECT_EQ(d->ModeloDaruma(), fs2000);
  EXPECT_EQ(d->GetEstado(), estLivre);
}

TEST_F(DarumaDriver, ImpressoraDeOutraFamiliaFalhaLogoEFicaInativa) {
  // With an empty default answer the printer stays silent to both probes, as one of another family
  // would.
  impressora.Padrao("");
  // The station's timeout is set well above the probes' one second, so that a probe waiting for it
  // would break the time limit below.
  d->SetTimeOut(5);
  const auto inicio = Relogio::now();
  EXPECT_EQ(ErroDe<EVURuECFTimeOut>([&] { d->Ativar(); }), "Impressora Daruma não está respondendo");
  const auto levou = Relogio::now() - inicio;
  EXPECT_FALSE(d->GetAtivo());
  // One second for the register probe, one for ESC 0xC3: never the station's 5 s.
  EXPECT_LT(levou, std::chrono::milliseconds(3500));
  // The shorter wait of the probes must not outlive a failed activation, or later commands would
  // run with the wrong timeout.
  EXPECT_EQ(d->GetTimeOut(), 5);
  EXPECT_FALSE(d->Retentar);
  // The exact list proves the order, register 82 first and ESC 0xC3 second, and that neither probe
  // is repeated on silence.
  EXPECT_EQ(impressora.Comandos(), (std::vector<std::string>{CmdRegistro(82), "\x1B\xC3"}));
}

TEST_F(DarumaDriver, RespostasDoMFD) {
  RoteiroMFD(impressora);
  int avisosPapel = 0;
  // The literal is split after \x1C because F is a hex digit: joined, the escape would swallow it
  // and the command would lose its second byte.
  const std::string cmd = "\x1C" "F\xC8";
  // RespFS takes the error, the extended error and the warning. Error 21 and warning 1 both mean
  // low paper: the command succeeds and the handler is called once. Error 50 and extended error 72
  // both end as paper out, whatever the main code is.
  struct Caso {
    std::string resposta, erro;
    int avisos;
  } casos[] = {
      {RespFS(0), "(nada)", 0},
      {RespFS(21), "(nada)", 1},
      {RespFS(0, 0, 1), "(nada)", 1},
      {RespFS(11, 82), "Erro retornado pela Impressora: Daruma\r\n\r\nDocumento não foi aberto\r\nErro estendido (082 -> CF não aberto)", 0},
      {RespFS(50), "FIM DE PAPEL", 0},
      {RespFS(5, 72), "FIM DE PAPEL", 0},
  };
  for (const auto& c : casos) {
    // A new driver each time: its low-paper warnings are not held back by the last one's.
    NovoDriver();
    d->OnMsgPoucoPapel = [&](TVURuECFClass*) { ++avisosPapel; };
    d->Ativar();
    impressora.Responde(cmd, c.resposta);
    // The counter is cleared after Ativar, so that it counts the warnings of this one command.
    avisosPapel = 0;
    EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->EnviaComando(cmd); }), c.erro) << c.resposta;
    EXPECT_EQ(avisosPapel, c.avisos) << c.resposta;
  }
  // Paper out goes to the paper handling: with the handler the command stands.
  int semPapel = 0;
  // The driver left over from the last case is still active and is used here.
  d->OnErrorSemPapel = [&](TVURuECFClass*) { ++semPapel; };
  impressora.Responde(cmd, RespFS(5, 72));
  EXPECT_EQ(d->EnviaComando(cmd), RespFS(5, 72));
  EXPECT_EQ(semPapel, 1);
}

TEST_F(DarumaDriver, Aviso40DezVezesRegistraAsTentativasELevantaOErro) {
  RoteiroMFD(impressora);
  d->Ativar();
  const std::string cmd = "\x1C" "F\xC8";
  // Error 10 with warning 40 marks a busy printer. This single reply serves all ten tries.
  impressora.Responde(cmd, RespFS(10, 0, 40));
  // Lines written by the activation are dropped, so that the counts below belong to this command.
  log.clear();
  // After the tenth try the printer's refusal stands: nobody is asked to try again.
  int perguntas = 0;
  d->OnMsgRetentar = [&](const std::string&, const std::string&, bool& r) {
    ++perguntas;
    r = false;
  };
  EXPECT_EQ(ErroDe<EVURuECFSemResposta>([&] { d->EnviaComando(cmd); }),
            "Erro retornado pela Impressora: Daruma\r\n\r\nDocumento sendo emitido");
  EXPECT_EQ(perguntas, 0);
  EXPECT_EQ(impressora.Vezes(cmd), 10);
  EXPECT_EQ(LinhasDoLog("Daruma: Falha no Envio do CMD. Tentativa: "), 10);
  // One less than the tries: after the tenth failure there is no further attempt to announce.
  EXPECT_EQ(LinhasDoLog("        Tentando novamente"), 9);
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "Daruma: Falha no Envio do CMD. Tentativa: 10 - Erro: 10 - Estendido: 0 -> Erro não documentado "
                      "Cod.Aviso: 40"),
            log.end());

  // Busy once, then through: the second try's reply is the command's.
  impressora.Responde(cmd, {RespFS(35), RespFS(0, 0, 0, "OK")});
  // Error 35 is retried even without a warning code. The first scripted reply is used up by the
  // first try and the caller sees nothing of it.
  EXPECT_EQ(d->EnviaComando(cmd), RespFS(0, 0, 0, "OK"));
  // Any other refusal is raised at once.
  impressora.LimparComandos();
  impressora.Responde(cmd, RespFS(16));
  // "(nada)" is what ErroDe gives when nothing was raised, so this asks for the exception without
  // fixing its text.
  EXPECT_NE(ErroDe<EVURuECFSemResposta>([&] { d->EnviaComando(cmd); }), "(nada)");
  EXPECT_EQ(impressora.Vezes(cmd), 1);
}

TEST_F(DarumaDriver, RegistradorDeOutroNumeroPedidoDeNovoDepoisRecusado) {
  RoteiroMFD(impressora);
  d->Ativar();
  // The answer for register 6 must not pass as register 5, so the question is sent again. The
  // second value holds a zero byte, hence the explicit length of 7, and the literal is split so
  // that \0 does not run on into the octal escape \034. The zero byte comes out as a blank and the
  // trailing blanks are cut: "12 34".
  impressora.Responde(CmdRegistro(5), {RespRegistro(6, "1"), RespRegistro(5, std::string("12\0" "34  ", 7))});
  EXPECT_EQ(d->RetornaInfoECF("5"), "12 34");
  EXPECT_EQ(impressora.Vezes(CmdRegistro(5)), 2);

  // Every try gets the wrong register, and the driver gives up after the third.
  impressora.Responde(CmdRegistro(7), RespRegistro(6, "1"));
  EXPECT_EQ(ErroDe<EVURuECFSemResposta>([&] { d->RetornaInfoECF("7"); }),
            "A impressora Daruma não devolveu o registrador 007 pedido");
  EXPECT_EQ(impressora.Vezes(CmdRegistro(7)), 3);
  impressora.LimparComandos();
  // An unknown register is refused before anything is sent. The text shows what was asked and the
  // number read from it, so "x" appears with 0.
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->RetornaInfoECF("579"); }),
            "Não existe nenhum Informação com o Registrador: 579(579)");
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->RetornaInfoECF("x"); }),
            "Não existe nenhum Informação com o Registrador: x(0)");
  EXPECT_TRUE(impressora.Comandos().empty());
}

TEST_F(DarumaDriver, ComandoVazioRecusadoSemEnviar) {
  RoteiroMFD(impressora);
  d->Ativar();
  impressora.LimparComandos();
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->EnviaComando(""); }),
            "Comando vazio não pode ser enviado à impressora Daruma");
  EXPECT_TRUE(impressora.Comandos().empty());
}

TEST_F(DarumaDriver, EstadoDoMFD) {
  struct Caso {
    std::string doc, fase;
    // Replies are handed out in turn. The fifth character, counting the colon as the first,
    // carries the bits: 8 is blocked and 4 asks for the Z reduction. C is 8 + 4, and blocked wins.
    // X is no hex digit, so the status is read again.
    std::vector<std::string> status;
    TVURuECFEstado estado;
  } casos[] = {
      {"1", "1", {":0000000\r"}, estVenda},
      {"1", "3", {":0000000\r"}, estPagamento},
      {"1", "7", {":0000000\r"}, estDesconhecido},
      {"2", "0", {":0000000\r"}, estNaoFiscal},
      {"4", "0", {":0000000\r"}, estRelatorio},
      {"0", "0", {":0000000\r"}, estLivre},
      {"0", "0", {":0008000\r"}, estBloqueada},
      {"0", "0", {":0004000\r"}, estRequerZ},
      {"0", "0", {":000X000\r", ":000C000\r"}, estBloqueada},
      // Never a hex digit: the printer's state is not known, not "day closed".
      {"0", "0", {":000X000\r"}, estDesconhecido},
  };
  RoteiroMFD(impressora);
  d->Ativar();
  for (const auto& c : casos) {
    impressora.Registro(56, c.doc);
    impressora.Registro(57, c.fase);
    impressora.Responde("\x1D\x06", c.status);
    EXPECT_EQ(d->GetEstado(), c.estado) << c.doc << "/" << c.fase << "/" << c.status[0];
  }
}

TEST_F(DarumaDriver, EstadoDasFamiliasAntigas) {
  // ef becomes position 8 of the ESC 0xEF reply and ff is the GS 0xFF status, where Status sets
  // digits by position. With ef "4" the status decides: nothing set asks for the X report, '4' at
  // position 7 alone is free, and the same with '4' at position 5 is a sale.
  struct Caso {
    std::string ef, ff;
    TVURuECFEstado estado;
  } fs345[] = {
      {"1", Status({{7, '4'}}), estVenda},          {"0", Status({{7, '4'}}), estRelatorio},
      {"3", Status({{7, '4'}}), estRelatorio},      {"4", Status({{5, '4'}, {7, '4'}}), estVenda},
      {"4", Status({{7, '2'}}), estBloqueada},      {"4", Status({{3, '2'}, {7, '4'}}), estRequerZ},
      {"4", Status({}), estRequerX},                {"4", Status({{7, '4'}}), estLivre},
  };
  RoteiroFS345(impressora);
  d->Ativar();
  for (const auto& c : fs345) {
    impressora.Responde("\x1B\xEF", ":\x1B\xEF" "0001" + c.ef + "000000\r");
    impressora.Responde("\x1D\xFF", c.ff);
    EXPECT_EQ(d->GetEstado(), c.estado) << c.ef << " " << c.ff;
  }
  // A digit that cannot be read raises an error instead of passing for a closed drawer.
  impressora.Responde("\x1D\xFF", Status({{2, 'X'}}));
  EXPECT_EQ(ErroDe<EConvertError>([&] { d->GetGavetaAberta(); }), "'X' não é um valor hexadecimal válido");
  // In position 2, bit 8 is the open drawer and bit 1 is low paper, so '8' sets the first without
  // the second. Low paper is also read from position 3.
  impressora.Responde("\x1D\xFF", Status({{2, '8'}}));
  EXPECT_TRUE(d->GetGavetaAberta());
  EXPECT_FALSE(d->GetPoucoPapel());
  impressora.Responde("\x1D\xFF", Status({{2, '1'}}));
  EXPECT_TRUE(d->GetPoucoPapel());
  impressora.Responde("\x1D\xFF", Status({{3, '1'}}));
  EXPECT_TRUE(d->GetPoucoPapel());

  struct CasoFS2000 {
    std::string eb, s05;
    TVURuECFEstado estado;
  } fs2000[] = {{"0", Status({{2, '1'}, {5, '2'}}), estLivre},     {"1", Status({{2, '1'}, {5, '2'}}), estVenda},
                {"3", Status({{2, '1'}, {5, '2'}}), estRelatorio}, {"8", Status({{2, '1'}, {5, '2'}}), estPagamento},
                {"0", Status({{2, '1'}, {5, '4'}}), estBloqueada}, {"0", Status({{2, '1'}}), estRequerX}};
  // The family is detected on activation, so the driver is switched off before the script changes
  // and on again after it.
  d->Desativar();
  RoteiroFS2000(impressora);
  d->Ativar();
  for (const auto& c : fs2000) {
    impressora.Responde("\x1B\xEB", ":10000" + c.eb + "0000\r");
    impressora.Responde("\x1D\x05", c.s05);
    EXPECT_EQ(d->GetEstado(), c.estado) << c.eb << " " << c.s05;
  }
  // '9' is 8 + 1: the drawer bit is found although another bit of the digit is set.
  impressora.Responde("\x1D\x05", Status({{2, '9'}}));
  EXPECT_TRUE(d->GetGavetaAberta());
}

TEST_F(DarumaDriver, TagsDoDriverUsamOsAjustesDoComponente) {
  // Tags are translated without an activation, so no printer is needed.
  EXPECT_EQ(d->TraduzirTag("<n>"), "\x1BG\x01");
  // Without the component the settings are the defaults: width 2, height 5, no text.
  EXPECT_EQ(d->TraduzirTagBloco("<ean13>", "789"), std::string("\x1B" "b01205" "00" "789") + '\0');
  EXPECT_EQ(d->TraduzirTagBloco("<qrcode>", "789"), "789");
}

}  // namespace
