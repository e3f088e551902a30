// The Bluetooth back end over a transport of socket pairs: listing of paired
// devices, connection by name, sends paced to the serial profile's speed, a
// dropped link reconnected up to five times, reads that keep what they did
// not hand out; and the BlueZ pairing store read from a fake folder.

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "DeviceTesteUtil.h"
#include "VURuBlueTooth.h"
#include "VURuDevice.h"

namespace {

// Each connection is a socket pair: the back end gets one end, the test keeps
// the other as the printer. The first Derrubar peers are closed at once.
class TransportePar : public TVURuBlueToothTransporte {
 public:
  std::vector<TVURuBlueToothDispositivo> Dispositivos = {
      {"Fone JBL", "00:11:22:33:44:01", 0x240404},
      {"Impressora MPT-II", "00:11:22:33:44:02", 0x000680},
      {"Celular", "00:11:22:33:44:03", 0x5A020C},
      {"IMPRESSORA 2", "00:11:22:33:44:04", 0x040680},
  };
  int Derrubar = 0;
  int BufferPrimeira = 0;  // > 0: the first connection's send buffer, in bytes
  bool Permissao = true;
  bool Recusar = false;
  std::vector<int> Pares;
  std::vector<std::string> Conectados;

  ~TransportePar() override {
    for (int p : Pares)
      if (p >= 0) close(p);
  }
  bool PermissaoConcedida() override { return Permissao; }
  std::vector<TVURuBlueToothDispositivo> Pareados() override { return Dispositivos; }
  int ConectarSPP(const TVURuBlueToothDispositivo& D, int) override {
    if (Recusar) return -1;
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) return -1;
    Conectados.push_back(D.Nome);
    if (BufferPrimeira > 0 && Conectados.size() == 1)
      setsockopt(sv[0], SOL_SOCKET, SO_SNDBUF, &BufferPrimeira, sizeof BufferPrimeira);
    if (Derrubar > 0) {
      --Derrubar;
      close(sv[1]);
      sv[1] = -1;
    }
    Pares.push_back(sv[1]);
    return sv[0];
  }
  AnsiString Recebido(std::size_t i) {
    AnsiString r;
    char buf[65536];
    long n;
    while ((n = recv(Pares.at(i), buf, sizeof buf, MSG_DONTWAIT)) > 0) r.append(buf, static_cast<std::size_t>(n));
    return r;
  }
};

struct BlueTooth : ::testing::Test {
  TVURuDevice d;
  TransportePar* t = nullptr;
  void SetUp() override {
    auto x = std::make_unique<TransportePar>();
    t = x.get();
    d.GetBlueTooth().DefinirTransporte(std::move(x));
  }
};

long long MsDesde(std::chrono::steady_clock::time_point Inicio) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Inicio).count();
}

}  // namespace

TEST_F(BlueTooth, ListaImpressorasOuTodos) {
  TStringList impressoras, todos;
  d.AcharPortasBlueTooth(impressoras, false);
  EXPECT_EQ(impressoras.Text(), "BTH:Impressora MPT-II\r\nBTH:IMPRESSORA 2\r\n");
  d.AcharPortasBlueTooth(todos, true);
  EXPECT_EQ(todos.Count(), 4);
  t->Permissao = false;
  EXPECT_EQ(Mensagem([&] { d.AcharPortasBlueTooth(todos, true); }),
            "Sem Permissão para acesso a Dispositivos BlueTooth");
}

TEST_F(BlueTooth, ConectaPeloComecoDoNome) {
  d.SetPorta("BTH: impressora");
  EXPECT_EQ(d.GetDeviceType(), dtBlueTooth);
  d.Ativar();
  ASSERT_EQ(t->Conectados.size(), 1u);
  EXPECT_EQ(t->Conectados[0], "Impressora MPT-II");  // the first whose name begins so
  d.Desativar();

  TVURuDevice outro;
  outro.GetBlueTooth().DefinirTransporte(std::make_unique<TransportePar>());
  outro.SetPorta("BTH:Balança");
  EXPECT_EQ(Mensagem([&] { outro.Ativar(); }), "Dispositivo [BTH:Balança] não encontrado ou não pareado");
  t->Recusar = true;
  d.SetPorta("BTH:IMPRESSORA 2");
  EXPECT_EQ(Mensagem([&] { d.Ativar(); }), "Erro ao conectar com Dispositivo [IMPRESSORA 2]");
}

TEST(BlueToothPausa, TempoDosBytesA9600PorSegundo) {
  struct Caso {
    std::size_t bytes;
    int ms;
  } casos[] = {{0, 100}, {48, 100}, {960, 100}, {1000, 104}, {9600, 1000}, {19200, 2000}};
  for (const auto& c : casos) EXPECT_EQ(PausaEnvioBlueToothMs(c.bytes), c.ms) << c.bytes;
}

TEST_F(BlueTooth, EnvioComPausaEReconexao) {
  d.SetPorta("BTH:Impressora");
  d.Ativar();
  const auto inicio = std::chrono::steady_clock::now();
  d.EnviaString(AnsiString(48, 'a'));
  const long long ms = MsDesde(inicio);
  EXPECT_GE(ms, 100);
  EXPECT_LT(ms, 1000);
  EXPECT_EQ(t->Recebido(0), AnsiString(48, 'a'));

  // The printer drops the link: the bytes go again over a new connection.
  close(t->Pares[0]);
  t->Pares[0] = -1;
  d.EnviaString("recibo\n");
  ASSERT_EQ(t->Conectados.size(), 2u);
  EXPECT_EQ(t->Recebido(1), "recibo\n");
  d.Desativar();
}

// A printer that stops taking bytes halfway: the send times out, goes on over a
// new link from where it stopped, and every byte arrives once.
TEST_F(BlueTooth, ImpressoraQueEmpacaRecebeCadaByteUmaVez) {
  t->BufferPrimeira = 1;  // the smallest the system allows: a few kilobytes
  d.SetTimeOutMilissegundos(200);
  d.SetPorta("BTH:Impressora");
  d.Ativar();
  AnsiString recibo;
  for (int i = 0; i < 600; ++i) recibo += "linha " + std::to_string(1000 + i) + "\n";
  d.EnviaString(recibo);  // the test reads nothing on the first link
  ASSERT_EQ(t->Conectados.size(), 2u);
  const AnsiString primeira = t->Recebido(0), segunda = t->Recebido(1);
  EXPECT_GT(primeira.size(), 0u);
  EXPECT_LT(primeira.size(), recibo.size());  // it did stall halfway
  EXPECT_EQ(primeira + segunda, recibo);
  d.Desativar();
}

TEST_F(BlueTooth, DesisteDepoisDeCincoReconexoes) {
  d.SetPorta("BTH:Impressora");
  d.Ativar();
  t->Derrubar = 100;  // every new connection drops at once
  close(t->Pares[0]);
  t->Pares[0] = -1;
  const std::string m = Mensagem([&] { d.EnviaString("x"); });
  EXPECT_NE(m.find("IOException"), std::string::npos) << m;
  EXPECT_EQ(t->Conectados.size(), 6u);  // the first connection and five more
}

TEST_F(BlueTooth, LeiturasGuardamOQueSobra) {
  d.SetPorta("BTH:Impressora");
  d.Ativar();
  ASSERT_EQ(send(t->Pares[0], "abcde", 5, 0), 5);
  EXPECT_EQ(d.LeString(500, 3), "abc");
  EXPECT_EQ(d.LeString(500, 2), "de");
  ASSERT_EQ(send(t->Pares[0], "xy", 2, 0), 2);
  EXPECT_EQ(d.LeString(200, 0, "\r"), "");  // time-out: nothing, the bytes kept
  ASSERT_EQ(send(t->Pares[0], "z\r", 2, 0), 2);
  EXPECT_EQ(d.LeString(500, 0, "\r"), "xyz");
  ASSERT_EQ(send(t->Pares[0], "p", 1, 0), 1);
  EXPECT_EQ(d.LeString(500), "p");
  const auto inicio = std::chrono::steady_clock::now();
  EXPECT_EQ(d.LeString(150), "");
  EXPECT_GE(MsDesde(inicio), 140);
}

TEST(BlueToothBlueZ, PareadosDaPastaDoBlueZ) {
  namespace fs = std::filesystem;
  char modelo[] = "/tmp/quorvi-bluez-XXXXXX";
  const fs::path raiz = mkdtemp(modelo);
  const auto info = [&](const std::string& disp, const std::string& texto) {
    fs::create_directories(raiz / "5C:F3:70:00:00:01" / disp);
    std::ofstream(raiz / "5C:F3:70:00:00:01" / disp / "info") << texto;
  };
  info("00:11:22:33:44:02", "[General]\nName=MPT-II\nClass=0x000680\n\n[LinkKey]\nKey=0123\nType=4\n");
  info("00:11:22:33:44:05", "[General]\nName=Vizinho\nClass=0x000680\n");  // seen, never paired
  info("00:11:22:33:44:01", "[General]\nName=Fone\nClass=0x240404\n[LinkKey]\nKey=99\n");
  TVURuBlueToothBlueZ bluez(raiz.string());
  const auto lista = bluez.Pareados();
  ASSERT_EQ(lista.size(), 2u);
  EXPECT_EQ(lista[0].Nome, "Fone");
  EXPECT_EQ(lista[1].Nome, "MPT-II");
  EXPECT_EQ(lista[1].Endereco, "00:11:22:33:44:02");
  EXPECT_TRUE(TVURuBlueTooth::IsPrinterDevice(lista[1]));
  EXPECT_FALSE(TVURuBlueTooth::IsPrinterDevice(lista[0]));
  fs::remove_all(raiz);
}
