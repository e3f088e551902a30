// The scale component over a pseudo-terminal: a scripted peer on the master
// side plays the scale (answers requests, sends by itself, splits a reply).

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "DeviceTesteUtil.h"
#include "PtyTeste.h"
#include "VURuBAL.h"
#include "VURuBALModelos.h"
#include "VURuDevice.h"

namespace fs = std::filesystem;

namespace {

// What the scale sends on a request: pieces with a pause before each.
using Pedaco = PedacoPty;
using RoteiroBalanca = RoteiroPty;

class BalancaPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    caminho = pty.Caminho();
    pasta = fs::temp_directory_path() / ("quorvi-bal-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(pasta);
  }
  void TearDown() override {
    pty.Parar();
    fs::remove_all(pasta);
  }

  // The peer answers every burst of request bytes by the script.
  void Responder(RoteiroBalanca Roteiro) { pty.Responder(std::move(Roteiro)); }
  void Parar() { pty.Parar(); }
  void Enviar(const std::string& s) { pty.Enviar(s); }
  std::string Pedidos() { return pty.Pedidos(); }

  void Configurar(TVURuBAL& b, TVURuBALModelo Modelo) {
    b.SetModelo(Modelo);
    b.SetPorta(caminho);
  }

  PtyTeste pty;
  std::string caminho;
  fs::path pasta;
};

const char kENQ = 0x05;

}  // namespace

TEST(BalancaModelo, OrdemGravadaENomes) {
  // The ordinal is what the settings store: this order never changes.
  const char* const nomes[kBALModelos] = {
      "Generica", "Filizola", "Toledo", "Toledo 2090", "Toledo 2180", "Urano", "LucasTec", "Magna",
      "Digitron", "Magellan", "Urano", "Lider", "Rinnert", "Muller", "Saturno", "AFTS", "Generica",
      "Libratek", "Micheletti", "Alfa", "Toledo 9091 8530 8540", "Weightech WT1000", "Marel",
      "Weightech WT3000_ABS", "Toledo 2090N", "Toledo BCS21", "Precision", "Digitron_UL",
      "Libratek WT3000IR", "Toledo Ti420", "WeightechWT27R_ETH", "Capital", "Marte"};
  TVURuBAL b;
  for (int i = 0; i < kBALModelos; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ProtocoloBAL(i).Modelo, i);
    b.SetModelo(static_cast<TVURuBALModelo>(i));
    EXPECT_EQ(b.GetModeloStr(), nomes[i]);
  }
  b.SetModelo(balLibratek);
  EXPECT_NE(dynamic_cast<TVURuBALLibratek*>(b.GetBAL()), nullptr);
  b.SetModelo(balToledoTi420);
  EXPECT_NE(dynamic_cast<TVURuBALToledoTi420*>(b.GetBAL()), nullptr);
  // Values outside the table get the generic driver.
  b.SetModelo(static_cast<TVURuBALModelo>(99));
  EXPECT_EQ(typeid(*b.GetBAL()), typeid(TVURuBALClass));
  EXPECT_EQ(b.GetModeloStr(), "Generica");
}

TEST(BalancaModelo, CriacaoEMudanca) {
  TVURuDevice outro;
  EXPECT_EQ(Mensagem([&] { TVURuBALFilizola d(&outro); }), "Essa Classe deve ser instanciada por TVURuBAL");

  TVURuBAL b;
  EXPECT_EQ(b.GetModelo(), balNenhum);
  EXPECT_EQ(b.GetIntervalo(), 200);
  EXPECT_FALSE(b.GetMonitorarBalanca());
  EXPECT_EQ(b.GetPorta(), "COM1");
  EXPECT_EQ(b.GetDevice()->Name, "VURuDevice");
  EXPECT_EQ(b.GetDevice()->GetTimeOutMilissegundos(), 1000);

  b.SetArqLOG("/tmp/bal.log");
  b.SetPosIni(3);
  b.SetPosFim(6);
  b.SetModelo(balToledo);
  EXPECT_EQ(b.GetArqLOG(), "/tmp/bal.log");
  EXPECT_EQ(b.GetPosIni(), 3);
  EXPECT_EQ(b.GetPosFim(), 6);
  b.SetModelo(balLibratek);  // what the caller set goes on
  EXPECT_EQ(b.GetPosIni(), 3);

  // With nothing set by the caller, Libratek keeps its own field position and
  // the generic driver its zeros.
  TVURuBAL c;
  c.SetModelo(balLibratek);
  EXPECT_EQ(c.GetPosIni(), 7);
  EXPECT_EQ(c.GetPosFim(), 9);
  c.SetModelo(balGenerica);
  EXPECT_EQ(c.GetPosIni(), 0);
  c.SetModelo(balLibratek);
  EXPECT_EQ(c.GetPosIni(), 7);
  c.SetPosFim(8);
  c.SetModelo(balLibratekWT3000IR);
  c.SetModelo(balLibratek);
  EXPECT_EQ(c.GetPosIni(), 7);
  EXPECT_EQ(c.GetPosFim(), 8);
}

// A model change re-creates the driver and resets the line: the serial
// parameters are set after the model.
TEST(BalancaModelo, ParametrosSeriaisDepoisDoModelo) {
  TVURuBAL b;
  b.GetDevice()->SetBaud(4800);
  b.GetDevice()->SetParity(pEven);
  b.SetModelo(balToledo);
  EXPECT_EQ(b.GetDevice()->GetBaud(), 9600);
  EXPECT_EQ(b.GetDevice()->GetParity(), pNone);
  b.GetDevice()->SetBaud(4800);
  b.SetModelo(balToledo);  // the same model: nothing is re-created
  EXPECT_EQ(b.GetDevice()->GetBaud(), 4800);
}

TEST(BalancaModelo, ToledoNovoDriverVoltaAMil) {
  TVURuBAL b;
  b.SetModelo(balToledo);
  std::string a = "\x02" "A" "000125" "8";
  a.resize(21, '0');
  a += "\r";
  b.InterpretarRepostaPeso(a);
  EXPECT_EQ(dynamic_cast<TVURuBALToledo*>(b.GetBAL())->GetDecimais(), 100);
  EXPECT_DOUBLE_EQ(b.InterpretarRepostaPeso("\x02" "01250" "\x03"), 12.5);
  b.SetModelo(balFilizola);
  b.SetModelo(balToledo);
  EXPECT_EQ(dynamic_cast<TVURuBALToledo*>(b.GetBAL())->GetDecimais(), 1000);
  EXPECT_DOUBLE_EQ(b.InterpretarRepostaPeso("\x02" "01250" "\x03"), 1.25);
}

TEST_F(BalancaPty, ModeloComBalancaAtiva) {
  TVURuBAL b;
  Configurar(b, balToledo);
  b.Ativar();
  b.SetModelo(balToledo);  // the same value: no error
  EXPECT_EQ(Mensagem([&] { b.SetModelo(balFilizola); }), "Não é possível mudar o Modelo com VURuBAL Ativo");
  EXPECT_EQ(b.GetModelo(), balToledo);
  EXPECT_NE(dynamic_cast<TVURuBALToledo*>(b.GetBAL()), nullptr);
}

TEST_F(BalancaPty, LeituraAbreEFechaAPorta) {
  Responder([](const std::string& p) {
    return p.find(kENQ) != std::string::npos ? std::vector<Pedaco>{{0, "  1.250\r"}} : std::vector<Pedaco>{};
  });
  TVURuBAL b;
  Configurar(b, balGenerica);
  b.SetPosIni(1);
  b.SetPosFim(7);
  b.SetArqLOG((pasta / "bal.log").string());
  double evento = 0;
  AnsiString resposta;
  b.SetOnLePeso([&](double Peso, const AnsiString& R) {
    evento = Peso;
    resposta = R;
  });
  EXPECT_DOUBLE_EQ(b.LePeso(2000), 1.25);
  EXPECT_DOUBLE_EQ(evento, 1.25);
  EXPECT_EQ(resposta, "  1.250\r");
  EXPECT_DOUBLE_EQ(b.GetUltimoPesoLido(), 1.25);
  EXPECT_FALSE(b.GetAtivo());
  EXPECT_FALSE(b.GetDevice()->GetAtivo());
  EXPECT_EQ(Pedidos(), std::string(1, kENQ));

  const std::string log = Ler(pasta / "bal.log");
  EXPECT_NE(log.find("\r\n" + std::string(80, '-') + "\r\nATIVAR - "), std::string::npos) << log;
  EXPECT_NE(log.find(" - Modelo: Generica - Porta: " + caminho + "         Device: "), std::string::npos) << log;
  EXPECT_NE(log.find(" TX -> [ENQ]\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find(" RX <-   1.250[CR]\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("              UltimoPesoLido: 1,25 - Resposta:   1.250[CR]\r\n"), std::string::npos) << log;
}

// A reply that arrives in two pieces is read whole before it is weighed: the
// first piece alone would weigh 0.001 kg.
TEST_F(BalancaPty, RespostaEmPedacos) {
  Responder([](const std::string&) {
    return std::vector<Pedaco>{{0, "\x02" "01"}, {150, "250" "\x03"}};
  });
  TVURuBAL b;
  Configurar(b, balFilizola);
  EXPECT_DOUBLE_EQ(b.LePeso(2000), 1.25);
  EXPECT_EQ(b.GetUltimaResposta(), "\x02" "01250" "\x03");
}

// The wait loop asks again only while the weight is unstable.
TEST_F(BalancaPty, EsperaPesoEstavel) {
  std::atomic<int> n{0};
  Responder([&](const std::string&) {
    return std::vector<Pedaco>{{0, ++n < 3 ? "\x02" "I" "\x03" : "\x02" "01250" "\x03"}};
  });
  TVURuBAL b;
  Configurar(b, balFilizola);
  EXPECT_DOUBLE_EQ(b.LePeso(5000), 1.25);
  EXPECT_EQ(Pedidos(), std::string(3, kENQ));
}

TEST_F(BalancaPty, SemRespostaEErro) {
  Responder([](const std::string&) { return std::vector<Pedaco>{}; });
  TVURuBAL b;
  Configurar(b, balFilizola);
  b.SetArqLOG((pasta / "bal.log").string());
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_DOUBLE_EQ(b.LePeso(300), -9);  // the read timed out: the loop ends at once
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(1800));
  EXPECT_EQ(Pedidos(), std::string(1, kENQ));
  EXPECT_NE(Ler(pasta / "bal.log").find("UltimoPesoLido: -9 - Resposta: \r\n"), std::string::npos);

  // Opening a port that is not there raises and leaves the component closed.
  TVURuBAL c;
  c.SetPorta("/dev/pts/nao-existe");
  EXPECT_NE(Mensagem([&] { c.LePeso(100); }), "(nada)");
  EXPECT_FALSE(c.GetAtivo());
}

TEST_F(BalancaPty, PedidosPorModelo) {
  struct Caso {
    TVURuBALModelo modelo;
    std::string pedido;
  };
  const Caso casos[] = {
      {balMagna, "P"}, {balMagellan, "W"}, {balToledo2090, std::string(1, kENQ)},
      {balMarte, "D05"}, {balPrecision, ""},
  };
  Responder([](const std::string&) { return std::vector<Pedaco>{}; });
  for (const auto& c : casos) {
    SCOPED_TRACE(ProtocoloBAL(c.modelo).ModeloStr);
    pty.LimparPedidos();
    TVURuBAL b;
    Configurar(b, c.modelo);
    b.Ativar();
    b.SolicitarPeso();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Marte's ENQ goes first, but the discard before "D05" also drops what the
    // line has not sent yet, so the scale may see only "D05".
    const std::string visto = Pedidos();
    if (c.modelo == balMarte && visto.size() == 4) {
      EXPECT_EQ(visto, std::string(1, kENQ) + "D05");
    } else {
      EXPECT_EQ(visto, c.pedido);
    }
  }
}

TEST_F(BalancaPty, CincoLeiturasToledo2180) {
  Responder([](const std::string&) {
    return std::vector<Pedaco>{{0, "`01.255\r`01.250\r"}, {50, "`01.250\r`01.250\r`01.250\r"}};
  });
  TVURuBAL b;
  Configurar(b, balToledo2180);
  EXPECT_DOUBLE_EQ(b.LePeso(1000), 1.25);
  EXPECT_EQ(b.GetUltimaResposta(), "`01.250");
}

TEST_F(BalancaPty, LucasTecGuardaOErro) {
  Responder([](const std::string&) {
    return std::vector<Pedaco>{{0, "\x02" "PL 1.250 kg L  0.100 kg T  1.350 kg B \r"}};
  });
  TVURuBAL b;
  Configurar(b, balLucasTec);
  EXPECT_DOUBLE_EQ(b.LePeso(300), -9);  // one line of four
  EXPECT_EQ(b.GetUltimaResposta(), "Tempo de espera esgotado");
}

// Libratek asks for nothing: it streams, and codes are read again until a weight.
TEST_F(BalancaPty, LibratekLeAteOPeso) {
  TVURuBAL b;
  Configurar(b, balLibratek);
  b.SetArqLOG((pasta / "bal.log").string());
  b.Ativar();
  std::thread balanca([this] {
    Enviar("US,GS,+0001.240kg\r\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    Enviar("ST,GS,+0001.250kg\r\n");
  });
  const double peso = b.LePeso(2000);
  balanca.join();
  EXPECT_DOUBLE_EQ(peso, 1.25);
  EXPECT_TRUE(b.GetAtivo());
  const std::string log = Ler(pasta / "bal.log");
  EXPECT_EQ(log.find("TX ->"), std::string::npos);
  EXPECT_NE(log.find("\r\n- "), std::string::npos);
  EXPECT_NE(log.find("UltimoPesoLido: 1,25 - Resposta: +0001,250\r\n"), std::string::npos) << log;
}

// Monitoring: the scale sends by itself, the timer reads and raises OnLePeso.
TEST_F(BalancaPty, MonitoramentoESuspensaoNaLeitura) {
  std::mutex mm;
  std::condition_variable cv;
  std::vector<double> pesos;
  {
    TVURuBAL b;
    Configurar(b, balLider);
    b.SetIntervalo(50);
    b.SetMonitorarBalanca(true);
    b.SetOnLePeso([&](double Peso, const AnsiString&) {
      std::lock_guard<std::mutex> l(mm);
      pesos.push_back(Peso);
      cv.notify_all();
    });
    b.Ativar();
    Enviar("\x01" "01.250E" "\x02");
    {
      std::unique_lock<std::mutex> l(mm);
      ASSERT_TRUE(cv.wait_for(l, std::chrono::seconds(3), [&] { return !pesos.empty(); }));
    }
    EXPECT_TRUE(b.GetMonitorarBalanca());

    // A weighing on an active, monitoring component leaves both as they were.
    // Lider asks nothing and waits for the scale's own frame.
    std::thread balanca([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      Enviar("\x01" "02.500E" "\x02");
    });
    EXPECT_DOUBLE_EQ(b.LePeso(2000), 2.5);
    balanca.join();
    EXPECT_TRUE(b.GetAtivo());
    EXPECT_TRUE(b.GetMonitorarBalanca());
  }
  EXPECT_DOUBLE_EQ(pesos.front(), 1.25);
  EXPECT_DOUBLE_EQ(pesos.back(), 2.5);
}

TEST(BalancaSemPorta, AtivaSemAbrirNada) {
  TVURuBAL b;
  b.SetPorta("");
  b.Ativar();
  EXPECT_TRUE(b.GetAtivo());
  EXPECT_TRUE(b.GetBAL()->GetAtivo());
  EXPECT_FALSE(b.GetDevice()->GetAtivo());
  b.Desativar();
  EXPECT_FALSE(b.GetAtivo());
}
