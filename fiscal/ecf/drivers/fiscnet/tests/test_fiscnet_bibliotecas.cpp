// The FiscNET files made by the printer makers' libraries: the library chosen
// by the brand the printer reported, the arguments and order of its calls,
// the intermediate files, the messages of a failure and the port handed to the
// library for the length of the call. The libraries are copies of one fake,
// each under a maker's file name in a folder of the test's own.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "FakeECFLib.h"
#include "ImpressoraFiscNET.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"

namespace fiscnet_teste {
namespace {
namespace fs = std::filesystem;

std::string Ler(const fs::path& Arquivo) {
  std::ifstream f(Arquivo, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

fs::path PastaNova(const std::string& Nome) {
  std::string modelo = (fs::temp_directory_path() / ("fiscnet_" + Nome + "_XXXXXX")).string();
  if (!mkdtemp(modelo.data())) throw std::runtime_error("mkdtemp");
  return modelo;
}

// What the printer had seen, and whether the driver was active, at each call
// of a library.
Impressora* gImpressora = nullptr;
TVURuECFClass* gDriver = nullptr;
std::vector<std::size_t> gPedidosNaChamada;
std::vector<bool> gAtivoNaChamada;
// This family's line settings cannot be set twice on one pseudo-terminal, so
// while the port is handed over the printer moves to a fresh one, where the
// driver activates again afterwards.
DonoComPorta* gDono = nullptr;
std::vector<std::unique_ptr<PtyTeste>>* gPtys = nullptr;
PtyTeste* gPtyInicial = nullptr;
void AoChamar(const char*) {
  gPedidosNaChamada.push_back(gImpressora->Pedidos().size());
  gAtivoNaChamada.push_back(gDriver->GetAtivo());
  // The pseudo-terminal the driver was last active on has had its requests.
  if (gDriver->GetAtivo() || (gPtys->empty() ? gPtyInicial : gPtys->back().get())->PedidosInteiros().empty()) return;
  gPtys->push_back(std::make_unique<PtyTeste>());
  gPtys->back()->EmLinha();
  gImpressora->Ligar(*gPtys->back());
  gDono->device.SetPorta(gPtys->back()->Caminho());
}

// A printer of the brand Marca on a fresh pseudo-terminal, its driver active,
// with the makers' libraries Nomes in PathDLL and the program's folder a
// folder of the test's own.
class FiscNETBibliotecas : public ::testing::Test {
 protected:
  void Preparar(const std::string& Marca, const std::vector<std::string>& Nomes) {
    dlls = PastaNova("dll");
    programa = PastaNova("programa");
    saida = PastaNova("saida");
    quorvi::internal::DefinirPastaAplicacao(programa.string() + "/");
    for (const std::string& n : Nomes) {
      fs::copy_file(fs::path(QUORVI_FAKE_ECF_FISCNET_DIR) / "Leitura.dll", dlls / n);
      libs[n] = std::make_unique<FakeECFLib>(dlls.string(), n);
      libs[n]->DefinirAoChamar(AoChamar);
    }
    b = std::make_unique<Bancada>();
    b->impressora.textos["Marca"] = Marca;
    b->impressora.textos["NumeroSerieECF"] = "FN0123456789";
    b->impressora.inteiros["ContadorProprietarios"] = "001";
    b->d->SetPathDLL(dlls.string());
    b->d->Ativar();
    b->impressora.Limpar();
    ptys.clear();
    gImpressora = &b->impressora;
    gDriver = b->d.get();
    gDono = &b->dono;
    gPtys = &ptys;
    gPtyInicial = &b->pty;
    gPedidosNaChamada.clear();
    gAtivoNaChamada.clear();
  }
  void TearDown() override {
    if (b) b->pty.Parar();
      for (auto& p : ptys) p->Parar();
    b.reset();
    ptys.clear();
    libs.clear();
    quorvi::internal::DefinirPastaAplicacao("");
    std::error_code ec;
    for (const fs::path& p : {dlls, programa, saida})
      if (!p.empty()) fs::remove_all(p, ec);
  }
  // The port the driver is on now (it moves at each hand-over).
  std::string Porta() { return b->dono.device.GetPorta(); }
  // A fresh script, the hook kept.
  static void Limpar(FakeECFLib& L) {
    L.Limpar();
    L.DefinirAoChamar(AoChamar);
  }
  FakeECFLib& Lib(const std::string& Nome) { return *libs.at(Nome); }
  TFiscNETTeste& D() { return *b->d; }
  std::string Saida(const std::string& Nome) { return (saida / Nome).string(); }
  std::string S() { return saida.string() + "/"; }
  // The printer saw nothing while a library ran, and the driver was inactive.
  void PortaEntregue() {
    ASSERT_FALSE(gPedidosNaChamada.empty());
    for (std::size_t n : gPedidosNaChamada) EXPECT_EQ(n, gPedidosNaChamada.front());
    for (bool a : gAtivoNaChamada) EXPECT_FALSE(a);
  }
  std::string Mensagem(const std::function<void()>& f) {
    try {
      f();
    } catch (const EVURuECFErro& e) {
      return e.what();
    }
    return "(nenhum erro)";
  }

  fs::path dlls, programa, saida;
  std::map<std::string, std::unique_ptr<FakeECFLib>> libs;
  std::unique_ptr<Bancada> b;
  std::vector<std::unique_ptr<PtyTeste>> ptys;
};

using Vs = std::vector<std::string>;

TEST_F(FiscNETBibliotecas, AtoCotepePorDatasPelaBibliotecaDaMarca) {
  struct Caso {
    std::string marca, biblioteca;
    TVURuECFFinalizaArqMFD finalidade;
    Vs chamadas;
  };
  const TDateTime ini = EncodeDate(2026, 3, 1), fim = EncodeDate(2026, 3, 31);
  const Caso casos[] = {
      {"TermoPrinter", "DLLG2_Gerador.dll", finMFD,
       {"Gera_AtoCotepe1704_Periodo_MFD|@P|ELGIN K|@Satocotepe.txt|01/03/2026|31/03/2026"}},
      {"termoprinter", "DLLG2_Gerador.dll", finMF,
       {"Gera_AtoCotepe1704_Periodo_MF|@P|ELGIN K|@Satocotepe.txt|01/03/2026|31/03/2026"}},
      {"ELGIN", "Elgin.dll", finTDM,
       {"Elgin_AbrePortaSerial", "Elgin_LeMemoriasBinario|@SMemoria.tdm|FN0123456789|1",
        "Elgin_GeraArquivoATO17Binario|@SMemoria.tdm|@Satocotepe.txt|20260301|20260331|D|1|TDM",
        "Elgin_FechaPortaSerial"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.marca);
    Preparar(c.marca, {c.biblioteca});
    Lib(c.biblioteca).Arquivo(c.chamadas.size() == 1 ? c.chamadas[0].substr(0, c.chamadas[0].find('|'))
                                                     : "Elgin_LeMemoriasBinario",
                              "dados");
    Lib(c.biblioteca).Arquivo("Elgin_GeraArquivoATO17Binario", "ato17");
    Lib(c.biblioteca).Responder("Gera_AtoCotepe1704_Periodo_MFD", 0);
    Lib(c.biblioteca).Responder("Gera_AtoCotepe1704_Periodo_MF", 0);
    const std::string porta = Porta();
    D().ArquivoMFD_DLL(ini, fim, Saida("atocotepe.txt"), {docTodos}, c.finalidade);
    Vs esperadas;
    for (std::string e : c.chamadas) {
      for (std::size_t p; (p = e.find("@P")) != std::string::npos;) e.replace(p, 2, porta);
      for (std::size_t p; (p = e.find("@S")) != std::string::npos;) e.replace(p, 2, S());
      esperadas.push_back(e);
    }
    EXPECT_EQ(Lib(c.biblioteca).Chamadas(), esperadas);
    PortaEntregue();
    EXPECT_TRUE(D().GetAtivo());
    TearDown();
  }
}

TEST_F(FiscNETBibliotecas, OutrasMarcasPelasBibliotecasDeLeituraEAto17) {
  Preparar("Bematech", {"Leitura.dll", "ATO17.dll"});
  Lib("Leitura.dll").Responder("DLLReadLeMemorias", 0);
  Lib("ATO17.dll").Responder("DLLATO17GeraArquivo", 0);
  std::ofstream(Saida("mf.txt")) << "velho";
  const std::string porta = Porta();
  Lib("Leitura.dll").Arquivo("DLLReadLeMemorias", "binario");
  Lib("ATO17.dll").Arquivo("DLLATO17GeraArquivo", "ato17");
  D().ArquivoMFD_DLL(EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 2), Saida("mf.txt"), {docTodos}, finMF);
  EXPECT_EQ(Lib("Leitura.dll").Chamadas(), (Vs{"DLLReadLeMemorias|" + porta + "|" + S() +
                                               "VURu.TDM|FN0123456789|1"}));
  // Dates marked 'M' for this library.
  EXPECT_EQ(Lib("ATO17.dll").Chamadas(),
            (Vs{"DLLATO17GeraArquivo|" + S() + "VURu.TDM|" + Saida("mf.txt") + "|20260301|20260302|M|1|MF"}));
  EXPECT_TRUE(fs::exists(Saida("mf.txt")));
  PortaEntregue();

  Limpar(Lib("Leitura.dll"));
  Limpar(Lib("ATO17.dll"));
  Lib("Leitura.dll").Responder("DLLReadLeMemorias", 0);
  Lib("ATO17.dll").Responder("DLLATO17GeraArquivo", 0);
  Lib("Leitura.dll").Arquivo("DLLReadLeMemorias", "binario");
  Lib("ATO17.dll").Arquivo("DLLATO17GeraArquivo", "ato17");
  D().ArquivoMFD_DLL(7, 42, Saida("mfd.txt"), {docTodos}, finMFD, tpcCOO);
  EXPECT_EQ(Lib("ATO17.dll").Chamadas(),
            (Vs{"DLLATO17GeraArquivo|" + S() + "VURu.TDM|" + Saida("mfd.txt") + "|000007|000042|C|1|MFD"}));
}

// The libraries say success but write nothing: the export fails, never a file
// reported that is not there (an old one is gone first).
TEST_F(FiscNETBibliotecas, BibliotecaQueNaoGravaFalha) {
  Preparar("Bematech", {"Leitura.dll", "ATO17.dll"});
  Lib("Leitura.dll").Responder("DLLReadLeMemorias", 0);
  Lib("ATO17.dll").Responder("DLLATO17GeraArquivo", 0);
  std::ofstream(Saida("mf.txt")) << "velho";
  const auto exporta = [&] {
    D().ArquivoMFD_DLL(EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 2), Saida("mf.txt"), {docTodos}, finMF);
  };
  EXPECT_EQ(ErroDe<EVURuECFErro>(exporta),
            "Erro na execução de DLLReadLeMemorias.\r\nArquivo: \"" + S() + "VURu.TDM\" não gerado");
  EXPECT_FALSE(fs::exists(Saida("mf.txt")));
  Lib("Leitura.dll").Arquivo("DLLReadLeMemorias", "binario");
  EXPECT_EQ(ErroDe<EVURuECFErro>(exporta),
            "Erro na execução de DLLATO17GeraArquivo.\r\nArquivo: \"" + Saida("mf.txt") + "\" não gerado");
  EXPECT_TRUE(D().GetAtivo());
}

TEST_F(FiscNETBibliotecas, CodigosNegativosComSeuTexto) {
  struct Caso {
    int codigo;
    std::string fim;
  };
  for (const Caso& c : {Caso{-12, "Cod.: -12 - Sem Sinal de CTS."}, Caso{-20, "Cod.: -20 - "},
                        Caso{-1, "Cod.: -1 - Erro ao executar comando EmiteLeituraX."},
                        Caso{-17, "Cod.: -17 - Erro Desconhecido."}}) {
    SCOPED_TRACE(c.codigo);
    Preparar("Bematech", {"Leitura.dll", "ATO17.dll"});
    Lib("Leitura.dll").Responder("DLLReadLeMemorias", c.codigo);
    const std::string m = Mensagem([&] { D().ArquivoMF_Binario_DLL(Saida("MF.BIN")); });
    EXPECT_EQ(m, "Erro ao executar DLLReadLeMemorias.\r\n" + c.fim);
    EXPECT_TRUE(Lib("ATO17.dll").Chamadas().empty());
    EXPECT_TRUE(D().GetAtivo()) << "the port comes back after a failure";
    TearDown();
  }
  EXPECT_EQ(TVURuECFFiscNET::DescricaoErroDLL(0), "");
  EXPECT_EQ(TVURuECFFiscNET::DescricaoErroDLL(-18), "");
  EXPECT_EQ(TVURuECFFiscNET::DescricaoErroDLL(-8), "Não existe redução executada na data informada.");
}

TEST_F(FiscNETBibliotecas, DumpBinarioCopiadoParaONomePedido) {
  Preparar("dataregis", {"DLLG2_Gerador.dll"});
  Lib("DLLG2_Gerador.dll").Responder("Gera_PAF", 0);
  Lib("DLLG2_Gerador.dll").Arquivo("Gera_PAF", "memoria fiscal");
  std::string porta = Porta();
  D().ArquivoMF_Binario_DLL(Saida("MF.BIN"));
  EXPECT_EQ(Lib("DLLG2_Gerador.dll").Chamadas(),
            (Vs{"Gera_PAF|" + porta + "|ELGIN K|" + S() + "VURuMF.MF|000001|999999"}));
  EXPECT_EQ(Ler(Saida("VURuMF.MF")), "memoria fiscal");
  EXPECT_EQ(Ler(Saida("MF.BIN")), "memoria fiscal");
  PortaEntregue();

  // The dump's own name in another case: nothing to copy, the file is the dump.
  D().ArquivoMF_Binario_DLL(Saida("vurumf.mf"));
  EXPECT_TRUE(fs::exists(Saida("VURuMF.MF")));
  EXPECT_FALSE(fs::exists(Saida("vurumf.mf")));

  // The MFD dump takes the range; a dump not written is told.
  Limpar(Lib("DLLG2_Gerador.dll"));
  Lib("DLLG2_Gerador.dll").Responder("Gera_PAF", 0);
  porta = Porta();
  const std::string m = Mensagem([&] { D().ArquivoMFD_Binario_DLL(tdmfdCOO, Saida("MFD.BIN"), "000010", "000020"); });
  EXPECT_EQ(m, "Erro na execução de Gera_PAF.\r\n: \"" + S() + "VURuMFD.MFD\" não gerado");
  EXPECT_EQ(Lib("DLLG2_Gerador.dll").Chamadas(),
            (Vs{"Gera_PAF|" + porta + "|ELGIN K|" + S() + "VURuMFD.MFD|000010|000020"}));
  EXPECT_TRUE(D().GetAtivo());
}

TEST_F(FiscNETBibliotecas, EspelhoElginPorCOOComConfiguracaoEscrita) {
  Preparar("Elgin", {"Elgin.dll"});
  FakeECFLib& e = Lib("Elgin.dll");
  e.Responder("Elgin_AbrePortaSerial", -4);
  e.Responder("Elgin_AbrePortaSerial", 1);
  e.Arquivo("Elgin_DownloadMFD", "bruto");
  e.Arquivo("Elgin_FormatoDadosMFD", "espelho");
  const std::string porta = Porta();
  D().EspelhoMFD_DLL(15, 230, Saida("espelho.txt"), {docTodos});
  EXPECT_EQ(e.Chamadas(), (Vs{"Elgin_AbrePortaSerial", "Elgin_AbrePortaSerial",
                               "Elgin_DownloadMFD|" + S() + ".mfd|2|000015|000230|1",
                               "Elgin_FormatoDadosMFD|" + S() + ".mfd|" + Saida("espelho.txt") + "|0|2|000015|000230|1",
                               "Elgin_FechaPortaSerial"}));
  EXPECT_EQ(Ler(Saida("espelho.txt")), "espelho");
  EXPECT_FALSE(fs::exists(Saida(".mfd")));
  EXPECT_EQ(Ler(programa / "ELGIN.ini"), "[Sistema]\r\nPorta=" + porta + "\r\nPath=" + S() +
                                             "\r\nPathRFD=" + S() + "\r\nGera_RFD_REDZ=1\r\n");
  PortaEntregue();
  EXPECT_TRUE(D().GetAtivo());

  // By dates: ddmmyy and no user; a port that does not open is told, and
  // the raw download not written is told with its name.
  Limpar(e);
  e.Responder("Elgin_AbrePortaSerial", 0);
  EXPECT_EQ(Mensagem([&] { D().EspelhoMFD_DLL(EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 9), Saida("e.txt"), {}); }),
            "Erro: 0 ao abrir a Porta com:\r\nElgin_AbrePortaSerial()");
  Limpar(e);
  EXPECT_EQ(Mensagem([&] { D().EspelhoMFD_DLL(EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 9), Saida("e.txt"), {}); }),
            "Erro na execução de Elgin_DownloadMFD.\r\nArquivo: \"" + S() + ".mfd\" não gerado");
  EXPECT_EQ(e.Chamadas(), (Vs{"Elgin_AbrePortaSerial", "Elgin_DownloadMFD|" + S() + ".mfd|1|010326|090326|"}));
  EXPECT_TRUE(D().GetAtivo());
}

TEST_F(FiscNETBibliotecas, EspelhoDeOutraMarcaPelaLeituraSerialSemBiblioteca) {
  Preparar("Bematech", {"Leitura.dll", "ATO17.dll"});
  b->impressora.gancho = [](const Pedido& p) -> std::optional<Resposta> {
    if (p.verbo != "LeImpressao") return std::nullopt;
    static bool dado = false;
    dado = !dado;
    return Resposta{0, dado ? "TextoImpressao=\"linha 1\n\"" : "TextoImpressao=\"\"", ""};
  };
  D().EspelhoMFD_DLL(5, 9, Saida("espelho.txt"), {docTodos});
  EXPECT_NE(Ler(Saida("espelho.txt")).find("linha 1"), std::string::npos);
  EXPECT_TRUE(Lib("Leitura.dll").Chamadas().empty());
  EXPECT_TRUE(Lib("ATO17.dll").Chamadas().empty());
  EXPECT_TRUE(D().GetAtivo());
}

TEST_F(FiscNETBibliotecas, FuncaoQueFaltaNaoMudaOEstado) {
  // The library of another maker under the expected name: the function is not there.
  Preparar("TermoPrinter", {});
  fs::copy_file(fs::path(QUORVI_FAKE_ECF_TESTE_DIR) / "TesteECF.dll", dlls / "DLLG2_Gerador.dll");
  EXPECT_EQ(Mensagem([&] { D().ArquivoMF_Binario_DLL(Saida("MF.BIN")); }),
            "Erro ao carregar a função:Gera_AtoCotepe1704_Periodo_MFD de: DLLG2_Gerador.dll");
  EXPECT_TRUE(D().GetAtivo());
  // Nothing was handed over: the port stayed the driver's all along.
  EXPECT_TRUE(gAtivoNaChamada.empty());
}

TEST_F(FiscNETBibliotecas, SemPastaDasBibliotecasSoAPastaDoPrograma) {
  Preparar("Bematech", {});
  D().SetPathDLL("");
  fs::copy_file(fs::path(QUORVI_FAKE_ECF_FISCNET_DIR) / "Leitura.dll", programa / "Leitura.dll");
  fs::copy_file(fs::path(QUORVI_FAKE_ECF_FISCNET_DIR) / "Leitura.dll", programa / "ATO17.dll");
  FakeECFLib leitura(programa.string(), "Leitura.dll");
  leitura.DefinirAoChamar(AoChamar);
  leitura.Responder("DLLReadLeMemorias", 0);
  leitura.Arquivo("DLLReadLeMemorias", "bin");
  D().ArquivoMF_Binario_DLL(Saida("MF.BIN"));
  EXPECT_EQ(leitura.Chamadas().size(), 1u);
  EXPECT_EQ(Ler(Saida("MF.BIN")), "bin");
}

}  // namespace
}  // namespace fiscnet_teste
