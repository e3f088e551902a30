// The memory files of an ESC/ECF printer made by its maker's own driver and
// library (the fakes of the three makers' libraries, side by side in one
// folder): the component's ESC/ECF driver on COM3 (the scripted printer's
// pseudo-terminal) lends the port, and the fakes record how the port stands
// at the library's call.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FakeECFLib.h"
#include "ImpressoraEscECF.h"
#include "VURuECF.h"
#include "VURuIniMemoria.h"
#include "VURuMapaPortas.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"

namespace escecf_teste {

namespace fs = std::filesystem;

// The port as the library found it, one entry per library call.
struct PortaNaChamada {
  std::string funcao, porta;
  int baud = 0;
  bool portaAberta = false, driverAtivo = false;
  std::size_t pedidos = 0;  // what the printer had received by then
};
std::vector<PortaNaChamada> gEscECFChamadas;
TVURuECF* gEscECFComponente = nullptr;
PtyTeste* gEscECFPty = nullptr;
void EscECFAoChamar(const char* Funcao) {
  TVURuDevice& p = *gEscECFComponente->Device();
  gEscECFChamadas.push_back(
      {Funcao, p.GetPorta(), p.GetBaud(), p.GetAtivo(), gEscECFComponente->ECF()->GetAtivo(),
       gEscECFPty->Pedidos().size()});
}

class EscECFFabricantes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    pasta = fs::temp_directory_path() / ("quorvi-escecf-fab-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(pasta);
    fs::create_directories(pasta / "dll");
    fs::create_directories(pasta / "saida");
    fs::copy_file(fs::path(QUORVI_FAKE_ECF_EPSON_DIR) / "InterfaceEpson.dll", pasta / "dll" / "InterfaceEpson.dll");
    fs::copy_file(fs::path(QUORVI_FAKE_ECF_BEMAFI_DIR) / "Bemafi32.dll", pasta / "dll" / "Bemafi32.dll");
    fs::copy_file(fs::path(QUORVI_FAKE_ECF_DARUMA_DIR) / "DarumaFrameWork.dll",
                  pasta / "dll" / "DarumaFrameWork.dll");
    { std::ofstream(pasta / "dll" / "BemaFi32.INI") << "[Sistema]\n"; }
    epson = std::make_unique<FakeECFLib>((pasta / "dll").string(), "InterfaceEpson.dll");
    bemafi = std::make_unique<FakeECFLib>((pasta / "dll").string(), "Bemafi32.dll");
    daruma = std::make_unique<FakeECFLib>((pasta / "dll").string(), "DarumaFrameWork.dll");

    DefinirCaminhoPorta("COM3", pty.Caminho());
    componente.SetModelo(ecfEscECF);
    componente.SetPorta("COM3");
    componente.Device()->SetBaud(19200);
    d = dynamic_cast<TVURuECFEscECF*>(componente.ECF());
    ASSERT_NE(d, nullptr);
    DriverDeTeste(*d, 2);
    d->SetPathDLL((pasta / "dll").string());
    d->SetNomeArqMemoria((pasta / "memoria.txt").string());
    pty.EmLinha();
    imp.Ligar(pty);

    gEscECFChamadas.clear();
    gEscECFComponente = &componente;
    gEscECFPty = &pty;
    for (FakeECFLib* f : {epson.get(), bemafi.get(), daruma.get()}) f->DefinirAoChamar(EscECFAoChamar);
  }
  void TearDown() override {
    pty.Parar();
    componente.Desativar();
    for (FakeECFLib* f : {epson.get(), bemafi.get(), daruma.get()}) f->DefinirAoChamar(nullptr);
    gEscECFComponente = nullptr;
    gEscECFPty = nullptr;
    DefinirCaminhoPorta("COM3", "");
    epson.reset();
    bemafi.reset();
    daruma.reset();
    fs::remove_all(pasta);
  }
  void Ativar(const std::string& Marca) {
    imp.Registro("15|0", Identificacao(Marca));
    imp.Registro("16|5", "0");
    imp.Registro("8|0", "0|0|");
    componente.Ativar();
    imp.Limpar();
    pty.LimparPedidos();
  }
  // The port at the call of the library's export Funcao.
  PortaNaChamada Na(const std::string& Funcao) {
    for (const auto& c : gEscECFChamadas)
      if (c.funcao == Funcao) return c;
    ADD_FAILURE() << Funcao << " não foi chamada";
    return {};
  }
  std::string Saida(const std::string& Nome) const { return (pasta / "saida" / Nome).string(); }

  PtyTeste pty;
  ImpressoraEscECF imp;
  TVURuECF componente;
  TVURuECFEscECF* d = nullptr;
  fs::path pasta;
  std::unique_ptr<FakeECFLib> epson, bemafi, daruma;
};

// Each maker's library holds the port the way it needs it, nothing reaches
// the printer meanwhile, and afterwards the driver is back on COM3 at its
// own speed, identified again.
TEST_F(EscECFFabricantes, ArquivoPelaBibliotecaDeCadaFabricante) {
  struct Caso {
    std::string marca, funcao, porta;
    int baud;
  };
  const Caso casos[] = {
      {"EPSON", "EPSON_Obter_Dados_MF_MFD", "USB", 115200},
      {"DARUMA", "rGerarRelatorio_ECF_Daruma", "COM3", 115200},
      // The Bematech driver puts the line to its own settings; its library
      // reads the port from its INI file.
      {"BEMATECH", "Bematech_FI_ArquivoMFDPath", "COM3", 9600},
  };
  epson->Responder("EPSON_Serial_Abrir_Porta", 0);
  epson->Responder("EPSON_Serial_Fechar_Porta", 0);
  epson->Responder("EPSON_Config_Habilita_EAD", 0);
  epson->Responder("EPSON_Obter_Dados_MF_MFD", 0);
  epson->Arquivo("EPSON_Obter_Dados_MF_MFD", "EPSON MFD");
  daruma->Arquivo("rGerarRelatorio_ECF_Daruma", "DARUMA MFD");
  bemafi->Responder("Bematech_FI_VersaoDll", 1, "6.1.1.6");
  bemafi->Arquivo("Bematech_FI_ArquivoMFDPath", "BEMATECH MFD");
  for (const Caso& k : casos) {
    Ativar(k.marca);
    const std::string antes = componente.Device()->GetParamsString();
    gEscECFChamadas.clear();
    const std::string f = Saida(k.marca + ".txt");
    d->ArquivoMFD_DLL(EncodeDate(2026, 12, 1), EncodeDate(2026, 12, 17), f, {docTodos}, finMFD);

    EXPECT_EQ(LerArquivo(f), k.marca + " MFD");
    const PortaNaChamada c = Na(k.funcao);
    EXPECT_EQ(c.porta, k.porta) << k.marca;
    EXPECT_EQ(c.baud, k.baud) << k.marca;
    EXPECT_FALSE(c.portaAberta) << k.marca << ": a porta ficou aberta para a biblioteca";
    EXPECT_FALSE(c.driverAtivo) << k.marca;
    EXPECT_EQ(c.pedidos, 0u) << k.marca << ": a impressora recebeu bytes com a porta entregue";

    EXPECT_EQ(componente.Device()->GetPorta(), "COM3") << k.marca;
    EXPECT_EQ(componente.Device()->GetParamsString(), antes) << k.marca;
    EXPECT_EQ(componente.Device()->GetBaud(), 19200) << k.marca;
    EXPECT_TRUE(d->GetAtivo()) << k.marca;
    EXPECT_EQ(d->GetModeloStr(), k.marca) << "identificado de novo";
    EXPECT_GT(imp.Syns(), 0) << k.marca << ": sem novo SYN depois da biblioteca";
    componente.Desativar();
  }
  // What each library was told of the port.
  const auto e = epson->Chamadas();
  EXPECT_NE(std::find(e.begin(), e.end(), "EPSON_Serial_Abrir_Porta|115200|0"), e.end());
  const auto r = daruma->Chamadas();
  for (const char* v : {"regAlterarValor_Daruma|ECF\\PortaSerial|COM3", "regAlterarValor_Daruma|ECF\\Velocidade|115200",
                        "regAlterarValor_Daruma|ECF\\SCU\\Habilitar|1"})
    EXPECT_NE(std::find(r.begin(), r.end(), v), r.end()) << v;
  TMemIniFile ini((pasta / "dll" / "BemaFi32.INI").string());
  EXPECT_EQ(ini.ReadString("Sistema", "Porta", ""), "COM3");
  EXPECT_EQ(ini.ReadString("Sistema", "ProtocoloUnico", ""), "1");
}

// A library that refuses: its error reaches the caller only once the port is
// back and this driver active; the unknown brand never lets the port go.
TEST_F(EscECFFabricantes, FalhaDaBibliotecaDepoisDaReativacao) {
  bemafi->Responder("Bematech_FI_VersaoDll", 1, "6.1.1.6");
  bemafi->Responder("Bematech_FI_DownloadMF", 0);
  daruma->Responder("rEfetuarDownloadMF_ECF_Daruma", -1);
  epson->Responder("EPSON_Serial_Abrir_Porta", 0);
  epson->Responder("EPSON_Serial_Fechar_Porta", 0);
  epson->Responder("EPSON_Config_Habilita_EAD", 0);
  epson->Responder("EPSON_Obter_Arquivo_Binario_MF", 7);
  struct Caso {
    std::string marca, erro;
  };
  const Caso casos[] = {
      {"BEMATECH", "Erro ao executar xBematech_FI_ArquivoMF."},
      {"DARUMA", "Erro ao executar rEfetuarDownloadMF_ECF_Daruma."},
      {"EPSON", "Erro ao executar EPSON_Obter_Arquivo_Binario_MF.\r\nCod.: 7"},
  };
  for (const Caso& k : casos) {
    Ativar(k.marca);
    bool ativoNoErro = false;
    std::string porta;
    try {
      d->ArquivoMF_Binario_DLL(Saida("mf.bin"));
      ADD_FAILURE() << k.marca << ": aceito";
    } catch (const EVURuECFErro& e) {
      ativoNoErro = d->GetAtivo();
      porta = componente.Device()->GetPorta();
      EXPECT_EQ(std::string(e.what()).rfind(k.erro, 0), 0u) << e.what();
    }
    EXPECT_TRUE(ativoNoErro) << k.marca;
    EXPECT_EQ(porta, "COM3") << k.marca;
    EXPECT_EQ(componente.Device()->GetBaud(), 19200) << k.marca;
    componente.Desativar();
  }

  Ativar("GENERICA");
  gEscECFChamadas.clear();
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->ArquivoMF_Binario_DLL(Saida("mf.bin")); }),
            NaoImplementado("ArquivoMF_Binario_DLL", "GENERICA"));
  EXPECT_TRUE(componente.Device()->GetAtivo());
  EXPECT_TRUE(gEscECFChamadas.empty());
}

}  // namespace escecf_teste
