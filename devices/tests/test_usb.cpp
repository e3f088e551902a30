// The USB back end over a fake sysfs tree: the devices are named and sorted
// into kinds from the id table, a receipt printer's bytes reach its device file
// (a FIFO standing for /dev/usb/lp0), a fiscal device is refused as a printer,
// and reads over a pseudo-terminal keep what they did not hand out.

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DeviceTesteUtil.h"
#include "PtyTeste.h"
#include "PosTesteUtil.h"
#include "VURuDevice.h"
#include "VURuPosPrinter.h"
#include "VURuUSB.h"

namespace fs = std::filesystem;

namespace {

void Escrever(const fs::path& Arquivo, const std::string& Texto) {
  fs::create_directories(Arquivo.parent_path());
  std::ofstream(Arquivo) << Texto << "\n";
}

// sysfs with four devices: an Epson TM-T20 on the printer class driver (lp0),
// a SAT on a CDC serial port (ttyACM0), a printer of a maker the table does not
// know (lp1) and a Zebra label printer without a class driver, plus the root hub.
class ArvoreUSB : public ::testing::Test {
 protected:
  void SetUp() override {
    char modelo[] = "/tmp/quorvi-usb-XXXXXX";
    raiz = mkdtemp(modelo);
    const fs::path d = raiz / "sys/bus/usb/devices";
    Dispositivo(d / "1-1", "04b8", "0e03", 1, 2);
    Escrever(d / "1-1:1.0/bInterfaceClass", "07");
    fs::create_directories(d / "1-1:1.0/usbmisc/lp0");
    Dispositivo(d / "1-2", "0525", "a4a7", 1, 3);
    Escrever(d / "1-2:1.0/bInterfaceClass", "02");
    fs::create_directories(d / "1-2:1.0/tty/ttyACM0");
    Dispositivo(d / "1-3", "1234", "5678", 1, 4);
    Escrever(d / "1-3:1.0/bInterfaceClass", "07");
    fs::create_directories(d / "1-3:1.0/usbmisc/lp1");
    Dispositivo(d / "2-1", "0a5f", "00d3", 2, 3);
    Escrever(d / "2-1:1.0/bInterfaceClass", "ff");
    Dispositivo(d / "usb1", "1d6b", "0002", 1, 1);
    fs::create_directories(raiz / "dev/usb");
    TVURuUSBWinDeviceAPI::DefinirRaizes((raiz / "sys").string(), (raiz / "dev").string());
  }
  void TearDown() override {
    TVURuUSBWinDeviceAPI::DefinirRaizes("/sys", "/dev");
    std::error_code ec;
    fs::remove_all(raiz, ec);
  }
  static void Dispositivo(const fs::path& Pasta, const char* Vid, const char* Pid, int Bus, int Num) {
    Escrever(Pasta / "idVendor", Vid);
    Escrever(Pasta / "idProduct", Pid);
    Escrever(Pasta / "busnum", std::to_string(Bus));
    Escrever(Pasta / "devnum", std::to_string(Num));
  }
  std::string Dev(const std::string& Nome) const { return (raiz / "dev" / Nome).string(); }
  fs::path raiz;
};

}  // namespace

TEST_F(ArvoreUSB, ListaComNomesETipos) {
  struct Esperado {
    const char* nome;
    TVURuUSBHardwareType tipo;
    int protocolo;
    std::string caminho;
  };
  const std::vector<Esperado> todos = {
      {"Epson, TM-T20", htPOSPrinter, 1, Dev("usb/lp0")},
      {"1234, 5678", htUnknown, 0, Dev("usb/lp1")},
      {"Tanca, TS-1000", htFiscal, 2, Dev("ttyACM0")},
      {"Zebra, GC420t", htLabelPrinter, 0, Dev("bus/usb/002/003")},
  };
  TVURuUSBWinDeviceAPI api;
  EXPECT_EQ(api.FindUSBPrinters(), 4);
  ASSERT_EQ(api.DeviceList().Count(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(todos[i].nome);
    TVURuUSBWinDevice& d = api.DeviceList().Items(i);
    EXPECT_EQ(d.DeviceVURuName(), todos[i].nome);
    EXPECT_EQ(d.DeviceKind(), todos[i].tipo);
    EXPECT_EQ(d.VURuProtocol(), todos[i].protocolo);
    EXPECT_EQ(d.DeviceInterface, todos[i].caminho);
  }
  // A serial port shows its device in parentheses.
  EXPECT_EQ(api.DeviceList().Items(2).DeviceName(), "Tanca, TS-1000 (" + Dev("ttyACM0") + ")");

  // The printer component filters the known devices to receipt printers: the
  // label printer, found only as a known device, is left out.
  TVURuPosPrinter p;
  TStringList portas;
  p.Device()->AcharPortasUSB(portas);
  EXPECT_EQ(portas.Text(), "USB:Epson, TM-T20\r\nUSB:1234, 5678\r\nUSB:Tanca, TS-1000 (" + Dev("ttyACM0") + ")\r\n");
}

TEST_F(ArvoreUSB, ImpressoraRecebeOsBytesNoArquivoDoDispositivo) {
  ASSERT_EQ(mkfifo(Dev("usb/lp0").c_str(), 0600), 0);
  const int leitor = open(Dev("usb/lp0").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(leitor, 0);
  for (const char* porta : {"USB:Epson, TM-T20", "USB", "usb:epson"}) {
    SCOPED_TRACE(porta);
    TVURuPosPrinter p;  // text mode: the id table tells the Epson command set
    p.SetPorta(porta);
    p.Ativar();
    EXPECT_EQ(p.GetModelo(), ppEscPosEpson);
    EXPECT_EQ(p.Device()->GetDeviceType(), dtUSB);
    p.Imprimir("ola\n</abre_gaveta>");
    p.Desativar();
    char buf[256];
    const long n = read(leitor, buf, sizeof buf);
    ASSERT_GT(n, 0);
    EXPECT_EQ(HexDe(AnsiString(buf, static_cast<std::size_t>(n))), HexDe(Hx("1B 32 1B 74 02 'ola' 0A 1B 70 00 32 C8")));
  }
  close(leitor);
}

TEST_F(ArvoreUSB, DispositivoQueNaoEImpressoraRecusado) {
  TVURuPosPrinter p;
  p.SetPorta("USB:Tanca, TS-1000");
  EXPECT_EQ(Mensagem([&] { p.Ativar(); }), "Porta: USB:Tanca, TS-1000 não está conectada a uma Impressora");
  EXPECT_FALSE(p.GetAtivo());

  TVURuDevice d;
  d.SetPorta("USB:Nada Disso");
  EXPECT_EQ(Mensagem([&] { d.Ativar(); }), "Erro, dispositivo [Nada Disso] não encontrado");
  TVURuUSBWinDeviceAPI::DefinirRaizes((raiz / "vazio").string(), (raiz / "dev").string());
  TVURuDevice vazio;
  vazio.SetPorta("USB");
  EXPECT_EQ(Mensagem([&] { vazio.Ativar(); }), "Nenhum dispositivo USB encontrado");
}

TEST_F(ArvoreUSB, DeteccaoPelaPortaSerial) {
  // Device files under the real /dev, as the system names them.
  TVURuUSBWinDeviceAPI::DefinirRaizes((raiz / "sys").string(), "/dev");
  TVURuDevice serial;
  serial.SetPorta("/dev/ttyACM0");
  int tipo = htPOSPrinter, protocolo = 9;
  serial.DetectarTipoEProtocoloDispositivoUSB(tipo, protocolo);
  EXPECT_EQ(tipo, htFiscal);
  EXPECT_EQ(protocolo, 2);
  EXPECT_EQ(serial.GetPorta(), "/dev/ttyACM0");

  // A USB port whose device is a serial port is used through the serial back end.
  TVURuDevice usb;
  usb.SetPorta("USB:Tanca");
  tipo = htUnknown;
  usb.DetectarTipoEProtocoloDispositivoUSB(tipo, protocolo);
  EXPECT_EQ(tipo, htFiscal);
  EXPECT_EQ(usb.GetPorta(), "/dev/ttyACM0");
  EXPECT_EQ(usb.GetDeviceType(), dtSerial);

  // Other ports are not asked: the kind stays as the caller set it.
  TVURuDevice tcp;
  tcp.SetPorta("TCP:127.0.0.1");
  tipo = htLabelPrinter;
  protocolo = 4;
  tcp.DetectarTipoEProtocoloDispositivoUSB(tipo, protocolo);
  EXPECT_EQ(tipo, htLabelPrinter);
  EXPECT_EQ(protocolo, 0);
}

TEST(USBIdTable, NomesTiposEArquivoProprio) {
  TVURuUSBWinDeviceList lista("/nao/existe/VURuUSBID.ini");  // the built-in copy
  struct Caso {
    const char* vid;
    const char* pid;
    const char* nome;
    TVURuUSBHardwareType tipo;
    int protocolo;
  } casos[] = {
      {"20D1", "7008", "Elgin, I9", htPOSPrinter, 1},  // a model with a comma is the whole name
      {"04b8", "0e03", "Epson, TM-T20", htPOSPrinter, 1},
      {"0dd4", "818e", "Custom, Q3X", htPOSPrinter, 7},
      {"067b", "2303", "Prolific, USB-to-Serial Comm Port", htUnknown, 0},
      {"1753", "0b00", "Gertec, G250", htUnknown, 0},
      {"1753", "ffff", "Gertec", htUnknown, 0},
      {"1234", "5678", "1234, 5678", htUnknown, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TVURuUSBWinDevice& d = lista.New(c.vid, c.pid);
    EXPECT_EQ(d.DeviceName(), c.nome);
    EXPECT_EQ(d.DeviceKind(), c.tipo);
    EXPECT_EQ(d.VURuProtocol(), c.protocolo);
  }
  EXPECT_EQ(lista.Items(0).VendorID(), "20d1");
  EXPECT_EQ(Mensagem([&] { lista.New("04G8", "0e03"); }), "VendorID inválido [04G8]");
  EXPECT_EQ(Mensagem([&] { lista.New("04b8", "x"); }), "ProductID inválido [x]");
  EXPECT_EQ(lista.Count(), 7);

  // A file beside the program replaces the table completely.
  char modelo[] = "/tmp/quorvi-usbid-XXXXXX";
  const fs::path pasta = mkdtemp(modelo);
  std::ofstream(pasta / "VURuUSBID.ini") << "; local\n[Vendors]\n04b8=EPSON BR\n[04B8]\n0E03=TM-T20 BR\n";
  TVURuUSBIDDataBase tabela((pasta / "VURuUSBID.ini").string());
  std::string vendor, modeloProd;
  int protocolo = -1;
  TVURuUSBHardwareType tipo = htFiscal;
  EXPECT_TRUE(tabela.FindDeviceByID("04b8", "0e03", vendor, modeloProd, protocolo, tipo));
  EXPECT_EQ(vendor + "/" + modeloProd, "EPSON BR/TM-T20 BR");
  EXPECT_EQ(tipo, htUnknown);  // no kind, no protocol: 0 both
  EXPECT_EQ(protocolo, 0);
  EXPECT_FALSE(tabela.FindDeviceByID("0b1b", "0003", vendor, modeloProd, protocolo, tipo));
  EXPECT_EQ(Mensagem([&] { tabela.SetFileName((pasta / "outro.ini").string()); }),
            "Arquivo: " + (pasta / "outro.ini").string() + " não encontrado");
  fs::remove_all(pasta);
}

TEST(USBIdTable, NomePorDescricaoComPortaVirtualRenumerada) {
  EXPECT_EQ(NeutralizarPortaVirtual("USB Serial (COM7) em COM7"), "USB Serial (VCOM) em VCOM");
  EXPECT_EQ(NeutralizarPortaVirtual("Tanca (/dev/ttyACM1)"), "Tanca (VCOM)");
  EXPECT_EQ(PortaSerialDoNome("Tanca (/dev/ttyACM1)"), "/dev/ttyACM1");
  TVURuUSBWinDeviceList lista("/nao/existe.ini");
  EXPECT_EQ(lista.FindDeviceByDescription("x"), -1);
  lista.New("04b8", "0e03");
  lista.New("0525", "a4a7").FrendlyName = "Tanca, TS-1000 (COM5)";
  EXPECT_EQ(lista.FindDeviceByDescription(""), 0);
  EXPECT_EQ(lista.FindDeviceByDescription("epson, tm"), 0);
  EXPECT_EQ(lista.FindDeviceByDescription("Tanca, TS-1000 (COM7)"), 1);
  EXPECT_EQ(lista.FindDeviceByDescription("Bematech"), -1);
}

TEST(USBDispositivo, LeiturasGuardamOQueSobra) {
  PtyTeste pty;
  ASSERT_TRUE(pty.Ok());
  const int mestre = pty.Mestre();
  TVURuUSBWinDeviceAPI api;
  api.Connect(pty.Caminho());  // a device path is opened as it stands
  EXPECT_TRUE(api.Active());
  ASSERT_EQ(write(mestre, "abcde", 5), 5);
  EXPECT_EQ(api.ReceiveNumBytes(3, 500), "abc");
  EXPECT_EQ(api.ReceiveNumBytes(2, 500), "de");
  ASSERT_EQ(write(mestre, "xy", 2), 2);
  EXPECT_EQ(api.ReceiveTerminated("\r", 200), "");  // time-out: nothing, bytes kept
  ASSERT_EQ(write(mestre, "z\rw", 3), 3);
  EXPECT_EQ(api.ReceiveTerminated("\r", 500), "xyz");
  EXPECT_EQ(api.ReceiveNumBytes(1, 500), "w");  // what came after the terminator stayed buffered
  EXPECT_EQ(api.ReceivePacket(50), "");
  EXPECT_EQ(api.SendData("ok"), 2);
  char buf[8];
  EXPECT_EQ(read(mestre, buf, sizeof buf), 2);
  api.Close();
  EXPECT_FALSE(api.Active());
  EXPECT_EQ(Mensagem([&] { api.SendData("x"); }), "Dispositivo USB não está aberto");
}

TEST(USBDispositivo, EnvioQueNaoTerminaNoTempo) {
  char modelo[] = "/tmp/quorvi-usbfifo-XXXXXX";
  const fs::path pasta = mkdtemp(modelo);
  const std::string fifo = (pasta / "lp0").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  TVURuUSBWinDeviceAPI api;
  api.Connect(fifo);  // nobody reads: the pipe fills and stays full
  const AnsiString dados(200000, 'x');
  EXPECT_EQ(Mensagem([&] { api.SendData(dados, 200); }), "Erro TimeOut, ao enviar 200000 bytes para USB");
  api.Close();
  EXPECT_EQ(Mensagem([&] { api.Connect((pasta / "nada").string()); }),
            "Erro 00000002 ao abrir o Porta USB " + (pasta / "nada").string());
  fs::remove_all(pasta);
}
