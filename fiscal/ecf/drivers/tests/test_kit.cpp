// The driver kit a maker family is written on, played end to end by a test
// family that keeps a model's RTS/CTS handshake: the printer on line and off
// line through its modem lines, a request that reaches the printer over several
// reads answered once, the pause after a good reply, a silent printer while the
// station's clock stands still, and an operation through the maker's library
// with the port handed over.
//
// A family's tests follow the same lines: its driver on a DonoComPorta whose
// device opens the PtyTeste slave; the printer on line (pty.EmLinha()); the
// scripted printer answering whole requests (pty.ResponderPedidos) framed and
// checked by the test's own reading of the protocol (SomasTeste.h for the
// check bytes), never by the driver's functions; its maker's library a fake
// built with quorvi_fake_ecf_lib and driven through FakeECFLib. A family's
// road through the component is EstradaECF.h.

#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <filesystem>

#include "EcfTeste.h"
#include "FakeECFLib.h"
#include "PtyTeste.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"

namespace fs = std::filesystem;
using namespace familia_teste;
using Relogio = std::chrono::steady_clock;

namespace {

// The test family as a maker's model: RTS/CTS handshake, and its memory file
// read through its maker's library ("TesteECF.dll").
class TDriverKitTeste : public TDriverFamiliaTeste {
 public:
  explicit TDriverKitTeste(TComponent* AOwner) : TDriverFamiliaTeste(AOwner) {
    if (fpDevice) fpDevice->SetHandShake(hsRTS_CTS);
    fpModeloStr = "FamiliaKit";
  }
  void ArquivoMFD_Binario_DLL(TVURuECFTipoDownloadMFD, const AnsiString& NomeArquivo, const AnsiString& StrInicial,
                              const AnsiString& StrFinal) override {
    CarregaFuncaoBiblioteca(xTeste_AbrePorta, "TesteECF.dll", "Teste_AbrePorta");
    CarregaFuncaoBiblioteca(xTeste_FechaPorta, "TesteECF.dll", "Teste_FechaPorta");
    CarregaFuncaoBiblioteca(xTeste_DownloadMFD, "TesteECF.dll", funcaoDownload);
    const std::string porta = Device()->GetPorta();
    const int baud = Device()->GetBaud();
    ComPortaEntregue([&] {
      if (xTeste_AbrePorta(porta.c_str(), baud) != 1) throw EVURuECFErro("Erro ao abrir a porta pela biblioteca");
      const int r = xTeste_DownloadMFD(NomeArquivo.c_str(), StrInicial.c_str(), StrFinal.c_str());
      xTeste_FechaPorta();
      if (r != 1) throw EVURuECFErro("Erro ao executar Teste_DownloadMFD. Cod.: " + IntToStr(r));
    });
  }
  std::string funcaoDownload = "Teste_DownloadMFD";

 private:
  int (*xTeste_AbrePorta)(const char*, int) = nullptr;
  int (*xTeste_FechaPorta)() = nullptr;
  int (*xTeste_DownloadMFD)(const char*, const char*, const char*) = nullptr;
};

// The station's clock stopped at a moment for one test, and running again
// after it whatever happens.
struct RelogioParado {
  explicit RelogioParado(TDateTime Momento) { quorvi::internal::DefinirAgora(Momento); }
  ~RelogioParado() { quorvi::internal::DefinirAgora(0); }
};

// Requests and replies of the test family have the same frame.
bool PedidoInteiro(const std::string& b) { return RespostaCompleta(b); }

class KitDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    d = std::make_unique<TDriverKitTeste>(&dono);
    dono.device.SetPorta(pty.Caminho());
    d->Retentar = false;
    d->SetTimeOut(1);
    d->TempoInicioMsg = 0;
  }
  void TearDown() override {
    pty.Parar();
    d.reset();
  }
  // Each whole request answered at once, accepted, with its command letter.
  void ResponderAceitando() {
    pty.ResponderPedidos(PedidoInteiro, [](const std::string& p) {
      return std::vector<PedacoPty>{{0, RespostaDe('A', "ok:" + p.substr(1, p.find(ETX) - 1))}};
    });
  }

  PtyTeste pty;
  DonoComPorta dono;
  std::unique_ptr<TDriverKitTeste> d;
};

TEST_F(KitDriver, EmLinhaOComandoPassaComOHandshakeDoModelo) {
  pty.EmLinha();
  ResponderAceitando();
  d->Ativar();
  EXPECT_EQ(dono.device.GetHandShake(), hsRTS_CTS);
  EXPECT_NE(pty.SaidasModem() & TIOCM_RTS, 0) << "a porta não levantou o RTS";
  EXPECT_EQ(d->EnviaComando("X"), "ok:X");
}

TEST_F(KitDriver, ForaDeLinhaNadaSaiEORecusaEODoContrato) {
  pty.ForaDeLinha();
  ResponderAceitando();
  d->Ativar();
  EXPECT_EQ(ErroDe<EVURuECFSemResposta>([&] { d->EnviaComando("X"); }), "Impressora FamiliaKit não está em linha");
  EXPECT_EQ(pty.Pedidos(), "");
  EXPECT_FALSE(d->GetAguardandoResposta());

  // Asked to try again, the operator switches the printer on: the same command
  // then goes through.
  d->Retentar = true;
  d->OnMsgRetentar = [&](const std::string& Mensagem, const std::string& Situacao, bool& Result) {
    EXPECT_EQ(Mensagem, "A impressora FamiliaKit não está pronta.");
    EXPECT_EQ(Situacao, "VerEmLinha");
    pty.EmLinha();
    Result = true;
  };
  EXPECT_EQ(d->EnviaComando("Y"), "ok:Y");
}

TEST_F(KitDriver, PedidoEmVariasLeiturasRespondidoUmaVez) {
  pty.EmLinha();
  ResponderAceitando();
  // Two bytes per write, 30 ms apart: the printer reads the frame in pieces.
  dono.device.SetSendBytesCount(2);
  dono.device.SetSendBytesInterval(30);
  d->Ativar();
  EXPECT_EQ(d->EnviaComando("ABCDEF"), "ok:ABCDEF");
  EXPECT_EQ(d->EnviaComando("G"), "ok:G");
  EXPECT_GT(pty.Leituras(), 2) << "o pedido chegou de uma vez; o teste não mostra nada";
  EXPECT_EQ(pty.PedidosInteiros(), (std::vector<std::string>{Enquadrar("ABCDEF"), Enquadrar("G")}));
}

// Two requests that reach the printer in one read are still answered one by
// one, in order: the framed mode keeps the second for its own turn.
TEST_F(KitDriver, DoisPedidosNumaLeituraRespondidosCadaUm) {
  ResponderAceitando();
  const std::string dois = Enquadrar("AB") + Enquadrar("C");
  ASSERT_EQ(::write(pty.Escravo(), dois.data(), dois.size()), static_cast<long>(dois.size()));
  const std::string esperado = RespostaDe('A', "ok:AB") + RespostaDe('A', "ok:C");
  std::string lido;
  const auto limite = Relogio::now() + std::chrono::seconds(5);
  while (lido.size() < esperado.size() && Relogio::now() < limite) {
    pollfd p{pty.Escravo(), POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) continue;
    char b[64];
    const long k = ::read(pty.Escravo(), b, sizeof b);
    if (k > 0) lido.append(b, static_cast<std::size_t>(k));
  }
  EXPECT_EQ(lido, esperado);
  EXPECT_EQ(pty.PedidosInteiros(), (std::vector<std::string>{Enquadrar("AB"), Enquadrar("C")}));
}

// After a good reply the driver waits IntervaloAposComando before it returns;
// after a refusal it does not. Measured while the station's clock stands still.
TEST_F(KitDriver, PausaAposRespostaBoaSoQuandoAceita) {
  pty.EmLinha();
  pty.ResponderPedidos(PedidoInteiro, [](const std::string& p) {
    return std::vector<PedacoPty>{{0, p[1] == 'E' ? RespostaDe('E', "recusado") : RespostaDe('A')}};
  });
  const RelogioParado parado(EncodeDateTime(2026, 12, 18, 10, 0, 0, 0));
  d->IntervaloAposComando = 400;
  d->Ativar();
  auto inicio = Relogio::now();
  d->EnviaComando("A");
  EXPECT_GE(Relogio::now() - inicio, std::chrono::milliseconds(400));
  inicio = Relogio::now();
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->EnviaComando("E"); }), "Comando recusado: recusado");
  EXPECT_LT(Relogio::now() - inicio, std::chrono::milliseconds(400));
}

// The station's clock fixed by the test no longer holds the wait: the reply's
// time-out runs on the monotonic clock and ends in the contract's text.
TEST_F(KitDriver, ImpressoraMudaComORelogioParadoEstouraOTimeOut) {
  pty.EmLinha();
  pty.ResponderPedidos(PedidoInteiro, [](const std::string&) { return std::vector<PedacoPty>{}; });
  const RelogioParado parado(EncodeDateTime(2026, 12, 18, 23, 59, 59, 0));
  d->Ativar();
  const auto inicio = Relogio::now();
  const std::string erro = ErroDe<EVURuECFTimeOut>([&] { d->EnviaComando("X"); });
  const auto levou = Relogio::now() - inicio;
  EXPECT_EQ(erro, "Impressora FamiliaKit não está respondendo");
  EXPECT_GE(levou, std::chrono::milliseconds(900));
  EXPECT_LT(levou, std::chrono::seconds(10));
  EXPECT_EQ(pty.PedidosInteiros(), std::vector<std::string>{Enquadrar("X")});
  EXPECT_FALSE(d->GetAguardandoResposta());
}

// ---- Through the maker's library ----

bool gAtivoNaChamada = true;
TVURuDevice* gPorta = nullptr;
void AoChamarBiblioteca(const char*) { gAtivoNaChamada = gPorta->GetAtivo(); }

class KitBiblioteca : public KitDriver {
 protected:
  void SetUp() override {
    KitDriver::SetUp();
    pasta = fs::temp_directory_path() / ("quorvi-kit-" + std::to_string(::getpid()));
    fs::create_directories(pasta);
    d->SetPathDLL(QUORVI_FAKE_ECF_TESTE_DIR);
    gPorta = &dono.device;
    gAtivoNaChamada = true;
    fake.DefinirAoChamar(AoChamarBiblioteca);
    pty.EmLinha();
    ResponderAceitando();
    d->Ativar();
  }
  void TearDown() override {
    KitDriver::TearDown();
    fs::remove_all(pasta);
  }
  FakeECFLib fake{QUORVI_FAKE_ECF_TESTE_DIR, "TesteECF.dll"};
  fs::path pasta;
};

TEST_F(KitBiblioteca, ArquivoPelaBibliotecaComAPortaEntregue) {
  fake.Arquivo("Teste_DownloadMFD", "CONTEUDO DA MFD\r\n");
  const std::string arquivo = (pasta / "mfd.bin").string();
  d->ArquivoMFD_Binario_DLL(tdmfdCOO, arquivo, "000010", "000020");
  EXPECT_EQ(LerArquivo(arquivo), "CONTEUDO DA MFD\r\n");
  EXPECT_EQ(fake.Chamadas(), (std::vector<std::string>{"Teste_AbrePorta|" + pty.Caminho() + "|9600",
                                                       "Teste_DownloadMFD|" + arquivo + "|000010|000020",
                                                       "Teste_FechaPorta"}));
  EXPECT_FALSE(gAtivoNaChamada) << "a biblioteca foi chamada com a porta ainda aberta pelo driver";
  // The port is the driver's again: the next command goes to the printer.
  EXPECT_TRUE(d->GetAtivo());
  EXPECT_EQ(d->EnviaComando("Z"), "ok:Z");
}

TEST_F(KitBiblioteca, FalhaDaBibliotecaOuFuncaoQueFaltaDevolveAPorta) {
  fake.Responder("Teste_DownloadMFD", -2);
  const std::string arquivo = (pasta / "mfd.bin").string();
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ArquivoMFD_Binario_DLL(tdmfdCOO, arquivo, "1", "2"); }),
            "Erro ao executar Teste_DownloadMFD. Cod.: -2");
  EXPECT_TRUE(d->GetAtivo());
  EXPECT_EQ(fake.Chamadas().back(), "Teste_FechaPorta");

  // A library without the export: refused before the port is handed over.
  d = std::make_unique<TDriverKitTeste>(&dono);
  d->SetPathDLL(QUORVI_FAKE_ECF_TESTE_DIR);
  d->Ativar();
  fake.Limpar();
  d->funcaoDownload = "Teste_Inexistente";
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ArquivoMFD_Binario_DLL(tdmfdCOO, arquivo, "1", "2"); }),
            "Erro ao carregar a função:Teste_Inexistente de: TesteECF.dll");
  EXPECT_TRUE(fake.Chamadas().empty());
  EXPECT_TRUE(d->GetAtivo());
}

}  // namespace
