// The Sweda STX files through the maker's library (a fake CONVECF.DLL in a
// folder of the test's own, which is also the program's folder): the
// settings file, the calls in order with their arguments, the texts of the
// library's codes, the port handed over and taken back.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FakeECFLib.h"
#include "SwedaSTXTeste.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilTexto.h"

namespace fs = std::filesystem;

namespace swedastx_biblioteca {

// What the connection looked like when the library was asked to open it.
std::string gSWCNaAbertura;
// Starts true so that a test expecting false also proves that the hook ran.
bool gAtivoNaAbertura = true;
// The hook is a plain function without a context argument, so SetUp hands it the driver and the
// folder through these globals.
TVURuECFSwedaSTX* gDriver = nullptr;
std::string gPasta;
// Takes its snapshot at the moment the library is asked to open the connection, and ignores the
// other functions.
void AoChamar(const char* Funcao) {
  if (std::string(Funcao) != "ECF_AbreConnectC") return;
  std::ifstream f(gPasta + "SWC.INI", std::ios::binary);
  // The empty braces are the end-of-stream iterator, so the whole file is read; a missing file
  // leaves the text empty.
  gSWCNaAbertura.assign(std::istreambuf_iterator<char>(f), {});
  gAtivoNaAbertura = gDriver->GetAtivo();
}

std::string Ler(const std::string& Arquivo) {
  std::ifstream f(Arquivo, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

class SwedaSTXBiblioteca : public swedastx_teste::SwedaSTXPty {
 protected:
  // The base SetUp comes first because it creates the driver that gDriver points to. The library
  // copy and the program folder must be ready before a test calls a library method.
  void SetUp() override {
    SwedaSTXPty::SetUp();
    // Process id and test name keep tests running side by side out of each other's folder.
    pasta = fs::temp_directory_path() / ("quorvi-swedastx-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(pasta);
    fs::copy_file(fs::path(QUORVI_FAKE_ECF_SWEDASTX_DIR) / "CONVECF.DLL", pasta / "CONVECF.DLL");
    fake = std::make_unique<FakeECFLib>(pasta.string(), "CONVECF.DLL");
    gPasta = CaminhoComBarra(pasta.string());
    gDriver = d.get();
    gSWCNaAbertura.clear();
    gAtivoNaAbertura = true;
    fake->DefinirAoChamar(AoChamar);
    // Opening and closing succeed by default, so a test only scripts the calls it is about.
    fake->Responder("ECF_AbreConnectC", 1);
    fake->Responder("ECF_FechaPortaSerial", 1);
    quorvi::internal::DefinirPastaAplicacao(pasta.string());
    d->EsperaPortaDLL = 0;
    Ativar();
    arquivo = (pasta / "saida.txt").string();
  }
  // The driver is destroyed first, while the fake library and its folder still exist; the folder
  // goes last.
  void TearDown() override {
    SwedaSTXPty::TearDown();
    quorvi::internal::DefinirPastaAplicacao("");
    fake.reset();
    fs::remove_all(pasta);
  }
  // The fake records a call as its name and arguments joined by "|"; here that is mode 0 and the
  // folder with its ending separator.
  std::string Abre() const { return "ECF_AbreConnectC|0|" + gPasta; }

  fs::path pasta;
  std::unique_ptr<FakeECFLib> fake;
  std::string arquivo;
};

TEST(SwedaSTXSWC, ArquivoDeConfiguracaoByteAByte) {
  // C7 and C3 are the code page 1252 bytes of the two accented letters. A hex escape runs on
  // through any hex digit, which works here because the O after it is not one.
  EXPECT_EQ(swedastx::ConteudoSWC(3, 9600, "/app/"),
            "[COMUNICA\xC7\xC3O]\r\nPORTA=3\r\nVELOCIDADE=9600\r\nLOG=/app/LogDLLSweda.txt\r\n\r\n"
            "[SWEDA]\r\nDIRETORIO=/app/\r\n");
}

TEST(SwedaSTXSWC, TextosDosCodigosDaBiblioteca) {
  // Covers a known negative code, zero, and a code without a text, which shows only its number.
  EXPECT_EQ(swedastx::DescricaoErroDLL(-27), "Cod.: -27 - Status do ECF diferente de 6,0,0,0 (Ack,St1,St2,St3).");
  EXPECT_EQ(swedastx::DescricaoErroDLL(0), "Cod.: 0 - Erro de comunicação.");
  EXPECT_EQ(swedastx::DescricaoErroDLL(5), "Cod.: 5");
}

TEST_F(SwedaSTXBiblioteca, EspelhoPorCOOComAPortaEntregue) {
  fake->Responder("ECF_DownloadMFD", 1);
  fake->Arquivo("ECF_DownloadMFD", "ESPELHO");
  d->EspelhoMFD_DLL(12, 345, arquivo, TVURuECFTipoDocumentoSet{docTodos});
  // The receipt numbers go out as six digits after selector 2, where the date range further down
  // uses selector 1.
  EXPECT_EQ(fake->Chamadas(), (std::vector<std::string>{Abre(), "ECF_DownloadMFD|" + arquivo + "|2|000012|000345|0",
                                                        "ECF_FechaPortaSerial"}));
  EXPECT_FALSE(gAtivoNaAbertura) << "a biblioteca abriu a porta com o driver ainda nela";
  EXPECT_TRUE(d->GetAtivo());
  // The expected port number is made of the digits of the pseudo-terminal's path, so "/dev/pts/7"
  // gives 7.
  const int porta = swedastx::Inteiro(FiltrarDigitos(pty.Caminho()));
  EXPECT_EQ(gSWCNaAbertura, swedastx::ConteudoSWC(porta, 9600, gPasta));
  EXPECT_EQ(Ler(arquivo), "ESPELHO");
}

TEST_F(SwedaSTXBiblioteca, ErrosDaBibliotecaEArquivoAusente) {
  fake->Responder("ECF_DownloadMFD", -27);
  try {
    d->EspelhoMFD_DLL(EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 5), arquivo, TVURuECFTipoDocumentoSet{docTodos});
    FAIL() << "sem erro";
  } catch (const EVURuECFErro& e) {
    EXPECT_STREQ(e.what(),
                 "Erro ao executar ECF_DownloadMFD.\r\nCod.: -27 - Status do ECF diferente de 6,0,0,0 (Ack,St1,St2,St3).");
  }
  // The connection is closed even though the download failed.
  EXPECT_EQ(fake->Chamadas().back(), "ECF_FechaPortaSerial");
  fake->Limpar();
  fake->Responder("ECF_AbreConnectC", 1);
  fake->Responder("ECF_FechaPortaSerial", 1);
  fake->Responder("ECF_DownloadMFD", 1);  // succeeds without writing the file
  try {
    d->EspelhoMFD_DLL(EncodeDate(2026, 3, 1), EncodeDate(2026, 3, 5), arquivo, TVURuECFTipoDocumentoSet{docTodos});
    FAIL() << "sem erro";
  } catch (const EVURuECFErro& e) {
    EXPECT_EQ(std::string(e.what()), "Erro na execução de ECF_DownloadMFD.\r\nArquivo: \"" + arquivo + "\" não gerado");
  }
  // Index 0 is the opening, so 1 is the download; its dates carry two-digit years.
  EXPECT_EQ(fake->Chamadas()[1], "ECF_DownloadMFD|" + arquivo + "|1|01/03/26|05/03/26|0");
  EXPECT_TRUE(d->GetAtivo());
}

TEST_F(SwedaSTXBiblioteca, ArquivoPorContadoresConformeAFinalidade) {
  fake->Responder("ECF_ReproduzirMemoriaFiscalMFD", 1);
  fake->Arquivo("ECF_ReproduzirMemoriaFiscalMFD", "MFD");
  d->ArquivoMFD_DLL(1, 20, arquivo, TVURuECFTipoDocumentoSet{docTodos}, finMFD, tpcCOO);
  // Receipt numbers are padded to seven digits here, and the last argument is empty because no
  // fiscal memory file was downloaded first.
  EXPECT_EQ(fake->Chamadas()[1], "ECF_ReproduzirMemoriaFiscalMFD|2|0000001|0000020|" + arquivo + "|");

  const std::string bin = (pasta / "MF.BIN").string();
  // Leaves an old file where the download will write. As the fake download writes nothing, the
  // final check passes only if the driver itself removed it.
  std::ofstream(bin) << "VELHO";
  fake->Limpar();
  fake->Responder("ECF_AbreConnectC", 1);
  fake->Responder("ECF_FechaPortaSerial", 1);
  fake->Responder("ECF_ReproduzirMemoriaFiscalMFD", 1);
  fake->Arquivo("ECF_ReproduzirMemoriaFiscalMFD", "MF");
  fake->Responder("ECF_DownloadMF", 1);  // writes nothing: the older file must be gone
  d->ArquivoMFD_DLL(3, 4, arquivo, TVURuECFTipoDocumentoSet{docTodos}, finMF, tpcCRZ);
  // For finMF the memory is downloaded first, beside the output file, and its path becomes the
  // last argument; the reduction counters are padded to four digits.
  EXPECT_EQ(fake->Chamadas(),
            (std::vector<std::string>{Abre(), "ECF_DownloadMF|" + bin,
                                      "ECF_ReproduzirMemoriaFiscalMFD|2|0003|0004|" + arquivo + "|" + bin,
                                      "ECF_FechaPortaSerial"}));
  EXPECT_FALSE(fs::exists(bin));
}

// The range crosses the end of a 28-day February: one download serves three daily calls, both end
// dates included, with four-digit years.
TEST_F(SwedaSTXBiblioteca, CAT52UmaChamadaPorDia) {
  fake->Responder("ECF_DownloadMF", 1);
  fake->Responder("ECF_GeraRegistrosCAT52MFD", 1);
  d->PafMF_GerarCAT52(EncodeDate(2026, 2, 27), EncodeDate(2026, 3, 1), "", "");
  EXPECT_EQ(fake->Chamadas(), (std::vector<std::string>{Abre(), "ECF_DownloadMF|VURu.MF",
                                                        "ECF_GeraRegistrosCAT52MFD|VURu.MF|27/02/2026",
                                                        "ECF_GeraRegistrosCAT52MFD|VURu.MF|28/02/2026",
                                                        "ECF_GeraRegistrosCAT52MFD|VURu.MF|01/03/2026",
                                                        "ECF_FechaPortaSerial"}));
}

TEST_F(SwedaSTXBiblioteca, DownloadMFQueFalhaFechaAConexaoEDeixaODriverAtivo) {
  fake->Responder("ECF_DownloadMF", 0);
  try {
    d->ArquivoMF_Binario_DLL(arquivo);
    FAIL() << "sem erro";
  } catch (const EVURuECFErro& e) {
    EXPECT_STREQ(e.what(), "Erro ao executar ECF_DownloadMF.\r\nCod.: 0 - Erro de comunicação.");
  }
  // The library is given only the file name, not the full path the caller passed.
  EXPECT_EQ(fake->Chamadas(), (std::vector<std::string>{Abre(), "ECF_DownloadMF|saida.txt", "ECF_FechaPortaSerial"}));
  EXPECT_TRUE(d->GetAtivo());
}

TEST_F(SwedaSTXBiblioteca, SemBibliotecaNaPastaDoPrograma) {
  // PathDLL empty: the library comes from the program's folder (as in every
  // test here); a program folder without it is an error, never a bare name.
  const fs::path vazia = pasta / "vazia";
  fs::create_directories(vazia);
  quorvi::internal::DefinirPastaAplicacao(vazia.string());
  // A second driver, never activated, looks for the library in the empty folder; TearDown resets
  // the program folder afterwards.
  auto d2 = std::make_unique<TVURuECFSwedaSTX>(&dono);
  try {
    d2->PafMF_GerarCAT52(EncodeDate(2026, 2, 27), EncodeDate(2026, 2, 27), "", "");
    FAIL() << "sem erro";
  } catch (const EVURuECFErro& e) {
    // The message names the first function needed, so the call stops before any connection is
    // opened.
    EXPECT_STREQ(e.what(), "Erro ao carregar a função:ECF_AbreConnectC de: CONVECF.DLL");
  }
}

}  // namespace swedastx_biblioteca
