// The serial back end over a pseudo-terminal pair: the component opens the
// slave side as its serial port, a scripted peer on the master side plays the
// device and reads the line settings the component made.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "DeviceTesteUtil.h"
#include "PtyTeste.h"
#include "VURuDevice.h"
#include "VURuMapaPortas.h"

namespace fs = std::filesystem;
using Relogio = std::chrono::steady_clock;

namespace {

class SerialPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    master = pty.Mestre();
    escravo = pty.Escravo();
    caminho = pty.Caminho();
    pasta = fs::temp_directory_path() / ("quorvi-serial-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(pasta);
    DefinirCaminhoPorta("COM9", caminho);
  }
  void TearDown() override {
    LimparMapaPortas();
    fs::remove_all(pasta);
  }

  termios Linha() { return pty.Linha(); }  // on the master: the slave's settings
  // What the peer receives within the time, in the pieces it came.
  AnsiString Receber(std::size_t n, int ms = 2000) { return pty.Receber(n, ms); }
  void Enviar(const AnsiString& s) { pty.Enviar(s); }

  std::string Log() {
    std::ifstream f(pasta / "device.log", std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }

  PtyTeste pty;
  int master = -1, escravo = -1;
  std::string caminho;
  fs::path pasta;
};

}  // namespace

TEST_F(SerialPty, ParametrosDaLinhaNaAberturaENaMudanca) {
  TVURuDevice d;
  d.SetPorta("COM9");
  d.SetParamsString("BAUD=19200 STOP=2 HANDSHAKE=RTS/CTS");
  d.Ativar();  // RTS is raised too: a pseudo-terminal has no such line and ignores it
  termios t = Linha();
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B19200));
  EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B19200));
  EXPECT_TRUE(t.c_cflag & CSTOPB);
  EXPECT_TRUE(t.c_cflag & CRTSCTS);
  EXPECT_FALSE(t.c_iflag & (IXON | IXOFF));
  EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));  // raw bytes both ways
  EXPECT_FALSE(t.c_oflag & OPOST);

  // A change while open reconfigures the port at once.
  d.SetBaud(115200);
  d.SetSoftFlow(true);
  d.SetStop(s1);
  t = Linha();
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B115200));
  EXPECT_TRUE(t.c_iflag & IXON);
  EXPECT_TRUE(t.c_iflag & IXOFF);
  EXPECT_FALSE(t.c_cflag & CRTSCTS);
  EXPECT_FALSE(t.c_cflag & CSTOPB);
  EXPECT_TRUE(d.EmLinha(0));  // no handshake: ready at once
  d.Desativar();
  EXPECT_FALSE(d.GetAtivo());
}

// Data bits and parity a pseudo-terminal does not keep (it forces 8N), so they
// are checked on the settings the serial layer makes.
TEST(MontarTermios, BitsParidadeEParada) {
  struct Caso {
    int bits;
    char paridade;
    int stop;
    tcflag_t tamanho, ligados, desligados;
  };
  const Caso casos[] = {
      {8, 'N', 0, CS8, 0, PARENB | CSTOPB},
      {7, 'E', 0, CS7, PARENB, PARODD | CMSPAR},
      {7, 'O', 2, CS7, PARENB | PARODD | CSTOPB, CMSPAR},
      {8, 'M', 0, CS8, PARENB | PARODD | CMSPAR, CSTOPB},
      {8, 'S', 0, CS8, PARENB | CMSPAR, PARODD},
      {5, 'N', 1, CS5, CSTOPB, PARENB},  // 1.5 stop bits
      {6, 'N', 0, CS6, 0, PARENB},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::to_string(c.bits) + c.paridade + std::to_string(c.stop));
    termios t{};
    t.c_cflag = CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS;  // leftovers of an earlier user
    ASSERT_TRUE(MontarTermios(t, 9600, c.bits, c.paridade, c.stop, false, false));
    EXPECT_EQ(t.c_cflag & CSIZE, c.tamanho);
    EXPECT_EQ(t.c_cflag & c.ligados, c.ligados);
    EXPECT_EQ(t.c_cflag & c.desligados, 0u);
    EXPECT_FALSE(t.c_cflag & CRTSCTS);
    EXPECT_TRUE(t.c_cflag & CREAD);
    EXPECT_TRUE(t.c_cflag & CLOCAL);
  }
  termios t{};
  EXPECT_FALSE(MontarTermios(t, 12345, 8, 'N', 0, false, false));
}

TEST_F(SerialPty, ConversaComODispositivo) {
  TVURuDevice d;
  d.SetPorta(caminho);  // the device path itself
  ASSERT_TRUE(d.IsSerialPort());
  d.SetTimeOutMilissegundos(1000);
  d.Ativar();
  std::thread par([&] {
    if (Receber(1) != "\x05") return;
    Enviar("OK\r\n12X");
    if (Receber(2) != "\x1b@") return;
    Enviar("ABC");
  });
  d.EnviaString("\x05");
  EXPECT_EQ(d.LeString(1000, 0, "\r\n"), "OK");
  EXPECT_EQ(d.LeString(1000, 2), "12");
  EXPECT_EQ(d.LeByte(1000), 'X');
  d.EnviaByte(0x1b);
  d.EnviaByte('@');
  EXPECT_EQ(d.LeString(1000, 3), "ABC");
  par.join();

  // Nothing more comes: the read times out with the layer's error.
  auto inicio = Relogio::now();
  EXPECT_THROW(d.LeString(80, 1), EVURuPortaErro);
  EXPECT_GE(Relogio::now() - inicio, std::chrono::milliseconds(70));

  Enviar("lixo");
  auto limite = Relogio::now() + std::chrono::seconds(2);
  while (d.BytesParaLer() < 4 && Relogio::now() < limite) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(d.BytesParaLer(), 4);
  d.Limpar();
  EXPECT_EQ(d.BytesParaLer(), 0);
  d.Desativar();
  EXPECT_FALSE(d.EmLinha(0));
}

TEST_F(SerialPty, RajadasEPausas) {
  TVURuDevice d;
  d.SetArqLOG((pasta / "device.log").string());
  d.SetPorta("COM9");
  d.SetSendBytesCount(10);
  d.SetSendBytesInterval(50);
  d.Ativar();
  // When each byte arrived. A late read only makes times later, so lower
  // bounds hold however loaded the machine is.
  std::vector<Relogio::time_point> chegada;
  std::thread par([&] {
    auto limite = Relogio::now() + std::chrono::seconds(3);
    while (chegada.size() < 25 && Relogio::now() < limite) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      char b[64];
      long k = ::read(master, b, sizeof b);
      for (long i = 0; i < k; ++i) chegada.push_back(Relogio::now());
    }
  });
  const AnsiString texto = "0123456789abcdefghijKLMNO";
  auto inicio = Relogio::now();
  d.EnviaString(texto);
  auto duracao = Relogio::now() - inicio;
  par.join();
  ASSERT_EQ(chegada.size(), 25u);
  // Bytes 10 and 20 open the second and third bursts, each after a 50 ms pause.
  EXPECT_GE(chegada[10] - inicio, std::chrono::milliseconds(49));
  EXPECT_GE(chegada[20] - inicio, std::chrono::milliseconds(99));
  EXPECT_GE(duracao, std::chrono::milliseconds(150));  // the pause after the last burst too
  const std::string log = Log();
  EXPECT_EQ(Contar(log, "  BytesToSend:10\r\n"), 3);
  EXPECT_EQ(Contar(log, "  Sleep(50)\r\n"), 3);
}

// A device that stops taking bytes (flow control held off, or gone) fails the
// send once the time-out passes without progress, not after ten time-outs.
TEST_F(SerialPty, EnvioParadoFalhaNumTempoDeEspera) {
  TVURuDevice d;
  d.SetArqLOG((pasta / "device.log").string());
  d.SetPorta("COM9");
  d.SetHandShake(hsXON_XOFF);
  d.SetTimeOutMilissegundos(300);
  d.Ativar();
  // The device says XOFF; wait (bounded) until the line has stopped.
  Enviar("\x13");
  auto limite = Relogio::now() + std::chrono::seconds(2);
  for (;;) {
    pollfd p{escravo, POLLOUT, 0};
    if (::poll(&p, 1, 0) == 0) break;
    ASSERT_LT(Relogio::now(), limite) << "the line did not stop";
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  for (const AnsiString& texto : {AnsiString("x"), AnsiString(5000, 'y')}) {
    SCOPED_TRACE(texto.size());
    std::filesystem::remove(pasta / "device.log");
    const auto inicio = Relogio::now();
    EXPECT_EQ(Mensagem([&] { d.EnviaString(texto); }), "Tempo de envio esgotado");
    const auto duracao = Relogio::now() - inicio;
    EXPECT_GE(duracao, std::chrono::milliseconds(290));
    EXPECT_LT(duracao, std::chrono::milliseconds(1500));
    EXPECT_EQ(Contar(Log(), "  FailCount:"), 0);
  }
  // XON lets the bytes go again.
  Enviar("\x11");
  d.SetTimeOutMilissegundos(2000);
  d.EnviaString("depois");
  EXPECT_EQ(Receber(6), "depois");
}

// Clearing the input before a request keeps what is still on its way out: a
// receipt (larger than what the line holds at the far end) followed at once by
// a status request reaches the printer whole.
TEST_F(SerialPty, LimparDescartaSoAEntrada) {
  TVURuDevice d;
  d.SetPorta("COM9");
  d.Ativar();
  AnsiString recibo;
  for (int i = 0; i < 20000; ++i) recibo += static_cast<char>('a' + i % 26);
  Enviar("resposta velha");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The printer takes the bytes a little slower than the station sends them.
  AnsiString chegou;
  std::thread impressora([&] {
    const auto limite = Relogio::now() + std::chrono::seconds(5);
    while (chegou.size() < recibo.size() + 3 && Relogio::now() < limite) {
      pollfd p{master, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      char b[512];
      long k = ::read(master, b, sizeof b);
      if (k > 0) chegou.append(b, static_cast<std::size_t>(k));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  d.EnviaString(recibo);
  d.Limpar();
  d.EnviaString("\x10\x04\x01");
  impressora.join();
  EXPECT_EQ(chegou.size(), recibo.size() + 3);
  EXPECT_TRUE(chegou == recibo + "\x10\x04\x01");
  Enviar("\x16");
  EXPECT_EQ(d.LeString(1000, 1), "\x16");  // the old answer went, the new one is read
}

TEST_F(SerialPty, PortaNaoEncontrada) {
  DefinirCaminhoPorta("COM7", (pasta / "nao-existe").string());
  TVURuDevice d;
  d.SetPorta("COM7");
  EXPECT_EQ(Mensagem([&] { d.Ativar(); }), "Porta COM7 não encontrada");
  EXPECT_FALSE(d.GetAtivo());
  EXPECT_EQ(d.GetPorta(), "COM7");
  d.SetPorta("/dev/ttyQuorviNaoExiste");
  EXPECT_EQ(Mensagem([&] { d.Ativar(); }), "Porta /dev/ttyQuorviNaoExiste não encontrada");

  // A port that is there but is no serial line gives the layer's own message.
  std::ofstream(pasta / "arquivo.txt") << "x";
  d.SetPorta((pasta / "arquivo.txt").string());
  d.SetDeviceType(dtSerial);
  const std::string m = Mensagem([&] { d.Ativar(); });
  EXPECT_EQ(m.find("não encontrada"), std::string::npos) << m;
  EXPECT_NE(m, "(nada)");
  EXPECT_FALSE(d.GetAtivo());

  // Once the port is right the same device opens.
  d.SetDeviceType(dtFile);
  d.SetPorta("COM9");
  d.Ativar();
  EXPECT_TRUE(d.GetAtivo());
}

TEST_F(SerialPty, AchaPortasSeriais) {
  DefinirCaminhoPorta("COM1", caminho);
  DefinirCaminhoPorta("COM2", (pasta / "nao-existe").string());
  std::ofstream(pasta / "nao-tty") << "x";
  DefinirCaminhoPorta("COM3", (pasta / "nao-tty").string());  // there, but answers with another error
  TVURuDevice d;
  TStringList lista;
  lista.Add("antes");
  d.AcharPortasSeriais(lista, 3);
  ASSERT_EQ(lista.Count(), 3);
  EXPECT_EQ(lista[0], "antes");
  EXPECT_EQ(lista[1], "COM1");
  EXPECT_EQ(lista[2], "COM3");
  // The probe left the port free for the device itself.
  d.SetPorta("COM1");
  d.Ativar();
  EXPECT_TRUE(d.GetAtivo());
}

namespace {

// A pseudo-terminal has no modem lines: each handshake finds its printer off
// line until the seam shows the lines, and each reads only its own line; what
// the port does with RTS and DTR reaches the seam; removed, the lines are low
// again. (The lines are read directly where they are low: the device's on-line
// test waits a whole second before it says no.)
TEST_F(SerialPty, LinhasDoModemPelaCosturaDoDispositivo) {
  struct Caso {
    TVURuHandShake handShake;
    int linhaPronta;  // the input line that means "on line"
    int saida;        // the output line the port raises
  };
  for (const Caso c : {Caso{hsRTS_CTS, TIOCM_CTS, TIOCM_RTS}, Caso{hsDTR_DSR, TIOCM_DSR, TIOCM_DTR}}) {
    PtyTeste p;
    ASSERT_TRUE(p.Ok());
    TVURuDevice d;
    d.SetPorta(p.Caminho());
    d.SetHandShake(c.handShake);
    d.Ativar();
    TBlockSerial& s = *d.GetSerial();
    const auto pronta = [&] { return c.handShake == hsRTS_CTS ? s.CTS() : s.DSR(); };
    EXPECT_FALSE(pronta()) << "sem a costura o pseudo-terminal não tem linhas";
    p.LinhasModem(TIOCM_CTS | TIOCM_DSR | TIOCM_CAR | TIOCM_RNG);
    d.SetHandShake(c.handShake);  // configured again: the output line goes through the seam now
    EXPECT_TRUE(d.EmLinha(0));
    EXPECT_TRUE(s.CD());
    EXPECT_TRUE(s.RI());
    EXPECT_EQ(p.SaidasModem(), c.saida);
    // The other handshake's line alone does not put this printer on line.
    p.LinhasModem((TIOCM_CTS | TIOCM_DSR) & ~c.linhaPronta);
    EXPECT_FALSE(pronta());
    EXPECT_FALSE(s.CD());
    p.EmLinha();
    EXPECT_TRUE(d.EmLinha(0));
    quorvi::internal::DefinirLinhasModem(p.Caminho(), nullptr);
    EXPECT_FALSE(pronta());
    d.Desativar();
  }
}

}  // namespace
