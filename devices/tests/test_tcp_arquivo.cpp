// The TCP back end against a listener on the loopback, and the file and
// parallel back end on files in a temporary folder.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "DeviceTesteUtil.h"
#include "PtyTeste.h"
#include "VURuDevice.h"
#include "VURuMapaPortas.h"

namespace fs = std::filesystem;

namespace {

// A listener on 127.0.0.1 at a free port that plays a network printer: it
// keeps every byte it is sent and answers what the script says.
class Impressora {
 public:
  Impressora() {
    fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    porta = ntohs(a.sin_port);
    ::listen(fd, 1);
  }
  ~Impressora() {
    if (t.joinable()) t.join();
    ::close(fd);
  }
  // Accepts one client; answers Resposta once Gatilho has arrived; keeps
  // reading until the client closes (or 5 s pass).
  void Atender(AnsiString Gatilho = "", AnsiString Resposta = "") {
    t = std::thread([this, Gatilho, Resposta] {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 5000) <= 0) return;
      int c = ::accept(fd, nullptr, nullptr);
      bool respondeu = Gatilho.empty();
      auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (std::chrono::steady_clock::now() < limite) {
        pollfd q{c, POLLIN, 0};
        if (::poll(&q, 1, 50) <= 0) continue;
        char b[1024];
        long n = ::read(c, b, sizeof b);
        if (n <= 0) break;
        recebido.append(b, static_cast<std::size_t>(n));
        if (!respondeu && recebido.find(Gatilho) != std::string::npos) {
          ::write(c, Resposta.data(), Resposta.size());
          respondeu = true;
        }
      }
      ::close(c);
    });
  }
  void Esperar() {
    if (t.joinable()) t.join();
  }
  int fd;
  int porta;
  AnsiString recebido;
  std::thread t;
};

class Pasta : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta = fs::temp_directory_path() / ("quorvi-arq-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(pasta);
    fs::create_directories(pasta);
  }
  void TearDown() override {
    LimparMapaPortas();
    fs::remove_all(pasta);
  }
  fs::path pasta;
};

// A printer that stops taking paper: a FIFO whose reader holds it open and reads
// nothing until Soltar (or 5 s), then drains it, so a send that never gives up
// still comes back and the test fails instead of hanging.
class ImpressoraParada {
 public:
  explicit ImpressoraParada(const fs::path& Caminho) : fCaminho(Caminho) {
    EXPECT_EQ(::mkfifo(Caminho.c_str(), 0600), 0);
    fLeitor = ::open(Caminho.c_str(), O_RDONLY | O_NONBLOCK);
    fThread = std::thread([this] {
      const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!fSoltar && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      char b[65536];
      const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(3);
      while (std::chrono::steady_clock::now() < fim) {
        pollfd p{fLeitor, POLLIN, 0};
        if (::poll(&p, 1, 50) > 0 && ::read(fLeitor, b, sizeof b) <= 0) break;
      }
    });
  }
  ~ImpressoraParada() {
    Soltar();
    fThread.join();
    ::close(fLeitor);
  }
  void Soltar() { fSoltar = true; }

 private:
  fs::path fCaminho;
  int fLeitor = -1;
  std::atomic<bool> fSoltar{false};
  std::thread fThread;
};

}  // namespace

TEST(TCP, EnderecoEPortaPadrao) {
  struct Caso {
    const char *porta, *host, *tcp;
  };
  const Caso casos[] = {
      {"TCP:10.0.0.5", "10.0.0.5", "9100"},
      {"tcp:impressora:9101", "impressora", "9101"},
      {"TCP:10.0.0.5:", "10.0.0.5", "9100"},
      {"TCP:10.0.0.5:9101234", "10.0.0.5", "91012"},  // at most five characters
  };
  for (const auto& c : casos) {
    std::string host, tcp;
    TVURuDeviceTCP::SepararEndereco(c.porta, host, tcp);
    EXPECT_EQ(host, c.host) << c.porta;
    EXPECT_EQ(tcp, c.tcp) << c.porta;
  }
}

TEST(TCP, ImpressoraRecebeOsBytesExatos) {
  Impressora imp;
  imp.Atender("\x10\x04\x01", "\x12\r");
  TVURuDevice d;
  d.SetPorta("TCP:127.0.0.1:" + std::to_string(imp.porta));
  d.SetTimeOutMilissegundos(2000);
  d.Ativar();
  AnsiString recibo("\x1b@Mesa 12\n", 10);
  recibo += AnsiString("\x00\xff\x80\x1d\x56\x00", 6);
  d.SetSendBytesCount(7);  // pieces of any size arrive as one stream
  d.EnviaString(recibo);
  d.EnviaByte(0x10);
  d.EnviaString("\x04\x01");
  EXPECT_EQ(d.LeString(2000, 0, "\r"), "\x12");
  EXPECT_THROW(d.LeString(60, 1), EVURuPortaErro);
  d.Desativar();
  imp.Esperar();
  EXPECT_EQ(imp.recebido, recibo + "\x10\x04\x01");
}

TEST(TCP, ConexaoRecusadaDeixaFechado) {
  int porta;
  {
    Impressora livre;  // a port that was just free
    porta = livre.porta;
  }
  TVURuDevice d;
  d.SetPorta("TCP:127.0.0.1:" + std::to_string(porta));
  d.SetTimeOutMilissegundos(1000);
  EXPECT_THROW(d.Ativar(), EVURuPortaErro);
  EXPECT_FALSE(d.GetAtivo());
}

TEST_F(Pasta, ArquivoEsvaziadoNaAberturaEAnexado) {
  const fs::path arq = pasta / "saida.prn";
  std::ofstream(arq) << "recibo anterior";
  TVURuDevice d;
  d.SetPorta(arq.string());
  ASSERT_TRUE(d.IsTXTFilePort());
  d.Ativar();
  ASSERT_TRUE(fs::exists(arq));
  EXPECT_EQ(fs::file_size(arq), 0u);
  d.EnviaString("abc");
  d.EnviaString(AnsiString("\x00\xff\r\n", 4));
  EXPECT_EQ(Ler(arq), AnsiString("abc\x00\xff\r\n", 7));
  d.Desativar();
  d.Ativar();
  EXPECT_EQ(fs::file_size(arq), 0u);

  // "FILE:" names a path too, and stream mode appends the same way.
  TVURuDevice s;
  s.GetDeviceLPT()->SetUsarStream(true);
  s.SetPorta("FILE:" + (pasta / "stream.bin").string());
  s.Ativar();
  s.EnviaString("um");
  s.EnviaString("dois");
  EXPECT_EQ(Ler(pasta / "stream.bin"), "umdois");
}

TEST_F(Pasta, RajadasNumaSoAbertura) {
  const fs::path arq = pasta / "rajada.txt";
  TVURuDevice d;
  d.SetArqLOG((pasta / "device.log").string());
  d.SetPorta(arq.string());
  d.SetSendBytesCount(100);
  d.Ativar();
  AnsiString texto;
  for (int i = 0; i < 250; ++i) texto += static_cast<char>('a' + i % 26);
  d.EnviaString(texto);
  EXPECT_EQ(Ler(arq), texto);
  const std::string log = Ler(pasta / "device.log");
  EXPECT_EQ(Contar(log, "  BytesToSend:100\r\n"), 3);
  EXPECT_NE(log.find("  NomeArq: " + arq.string() + "\r\n"), std::string::npos);
}

TEST_F(Pasta, EnvioPelaThread) {
  const fs::path arq = pasta / "thread.prn";
  TVURuDevice d;
  d.SetArqLOG((pasta / "device.log").string());
  d.GetDeviceLPT()->SetUsarThread(true);
  int processou = 0;
  DefinirProcessadorMensagens([&] { ++processou; });
  d.SetPorta(arq.string());
  d.Ativar();
  AnsiString texto;
  for (int i = 0; i < 1000; ++i) texto += static_cast<char>(i % 256);
  d.EnviaString(texto);
  EXPECT_EQ(Ler(arq), texto);
  d.EnviaString("");  // finishes at once
  EXPECT_NE(Ler(pasta / "device.log").find("  TVURuDeviceLPT.EnviaString  - UsarThread\r\n"), std::string::npos);

  // A write that fails on the thread fails the send.
  fs::remove_all(pasta / "sub");
  fs::create_directories(pasta / "sub");
  TVURuDevice e;
  e.GetDeviceLPT()->SetUsarThread(true);
  e.SetPorta((pasta / "sub" / "x.prn").string());
  e.Ativar();
  fs::remove_all(pasta / "sub");
  EXPECT_THROW(e.EnviaString("perdido"), EInOutError);
  DefinirProcessadorMensagens(nullptr);
}

TEST_F(Pasta, PortaParalela) {
  const fs::path lp = pasta / "lp0";  // stands for the printer device
  std::ofstream(lp) << "";
  DefinirCaminhoPorta("LPT1", lp.string());
  TVURuDevice d;
  d.SetPorta("lpt1");
  EXPECT_EQ(d.GetPorta(), "LPT1");
  ASSERT_TRUE(d.IsParallelPort());
  d.Ativar();
  d.EnviaString("\x1b@teste\n");
  EXPECT_EQ(Ler(lp), "\x1b@teste\n");
  d.Desativar();

  // A missing device is not accessible, and does not turn into a file.
  DefinirCaminhoPorta("LPT2", (pasta / "lp1").string());
  TVURuDevice s;
  s.GetDeviceLPT()->SetUsarStream(true);
  s.SetPorta("LPT2");
  EXPECT_EQ(Mensagem([&] { s.Ativar(); }), "Porta LPT2 não acessível");
  EXPECT_THROW(s.Ativar(), EFOpenError);
  EXPECT_FALSE(s.GetAtivo());
  TVURuDevice t;
  t.SetPorta("LPT2");
  EXPECT_EQ(Mensagem([&] { t.Ativar(); }).rfind("EInOutError: ", 0), 0u);
  EXPECT_FALSE(fs::exists(pasta / "lp1"));
}

TEST_F(Pasta, DispositivoEscritoComoArquivoNaoEApagado) {
  PtyTeste pty;
  ASSERT_TRUE(pty.Ok());
  const int master = pty.Mestre();
  const std::string caminho = pty.Caminho();
  DefinirCaminhoPorta("COM5", caminho);
  TVURuDevice d;
  d.SetPorta("COM5");
  d.SetDeviceType(dtFile);
  d.Ativar();
  EXPECT_TRUE(fs::exists(caminho));
  d.EnviaString("ok");
  char b[8] = {};
  pollfd p{master, POLLIN, 0};
  ASSERT_GT(::poll(&p, 1, 2000), 0);
  EXPECT_EQ(::read(master, b, sizeof b), 2);
  EXPECT_EQ(std::string(b, 2), "ok");
}

// A parallel or USB printer-class port that takes no more bytes (out of paper)
// fails the send after the port's time-out instead of freezing the station.
TEST_F(Pasta, ParalelaParadaFalhaNoTempoDeEspera) {
  const fs::path lp = pasta / "lp0";
  ImpressoraParada impressora(lp);
  DefinirCaminhoPorta("LPT1", lp.string());
  TVURuDevice d;
  d.SetPorta("LPT1");
  d.SetTimeOutMilissegundos(300);
  d.Ativar();
  const auto inicio = std::chrono::steady_clock::now();
  const std::string m = Mensagem([&] { d.EnviaString(AnsiString(1 << 20, 'x')); });
  const auto duracao = std::chrono::steady_clock::now() - inicio;
  EXPECT_EQ(m.rfind("Erro gravando em \"" + lp.string() + "\"", 0), 0u) << m;
  EXPECT_LT(duracao, std::chrono::milliseconds(2000));
  d.Desativar();
}

// The threaded send that gave up leaves no descriptor behind: closing the port
// waits for the worker, which never closes a descriptor opened after it.
TEST_F(Pasta, ThreadParadaNaoFechaDescritorAlheio) {
  const fs::path lp = pasta / "lp0";
  ImpressoraParada impressora(lp);
  TVURuDevice d;
  d.SetPorta(lp.string());
  d.SetDeviceType(dtParallel);
  d.SetTimeOutMilissegundos(300);
  d.GetDeviceLPT()->SetUsarThread(true);
  d.Ativar();
  EXPECT_EQ(Mensagem([&] { d.EnviaString(AnsiString(1 << 20, 'x')); }), "Erro gravando em: " + lp.string() + " ");
  d.Desativar();
  const int outro = ::open((pasta / "outro.txt").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
  ASSERT_GE(outro, 0);
  impressora.Soltar();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(::write(outro, "ok", 2), 2) << std::strerror(errno);
  ::close(outro);
}
