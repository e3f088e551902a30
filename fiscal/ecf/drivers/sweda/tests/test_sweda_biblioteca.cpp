// The Sweda driver's files through the maker's library (a fake CONVECF.DLL
// copied with its companion Swmfd.dll into a folder of the test's own): the
// companion check, the settings file removed, the calls and their texts, the
// port handed over and taken back, and the file that must exist afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FakeECFLib.h"
#include "VURuUtilArquivos.h"
#include "ImpressoraSweda.h"

namespace fs = std::filesystem;

namespace sweda_teste {

bool gSwedaAtivoNaChamada = true;
TVURuDevice* gSwedaPorta = nullptr;
void AoChamarSweda(const char* Funcao) {
  if (std::string(Funcao) == "ECF_AbrePortaSerial") gSwedaAtivoNaChamada = gSwedaPorta->GetAtivo();
}

class SwedaBiblioteca : public SwedaNaPorta {
 protected:
  void SetUp() override {
    pasta = fs::temp_directory_path() / ("quorvi-sweda-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(pasta);
    fs::copy_file(fs::path(QUORVI_FAKE_ECF_SWEDA_DIR) / "CONVECF.DLL", pasta / "CONVECF.DLL");
    std::ofstream(pasta / "Swmfd.dll") << "";
    fake = std::make_unique<FakeECFLib>(pasta.string(), "CONVECF.DLL");
    gSwedaPorta = &dono.device;
    gSwedaAtivoNaChamada = true;
    fake->DefinirAoChamar(AoChamarSweda);
    Preparar('G', "0.3");
    d->SetPathDLL(pasta.string());
    arquivo = (pasta / "saida.txt").string();
  }
  void TearDown() override {
    SwedaNaPorta::TearDown();
    fake.reset();
    fs::remove_all(pasta);
  }
  fs::path pasta;
  std::unique_ptr<FakeECFLib> fake;
  std::string arquivo;
};

TEST_F(SwedaBiblioteca, EspelhoPorDatasComAPortaEntregue) {
  std::ofstream(pasta / "SWC.INI") << "[Config]";
  fake->Arquivo("ECF_DownloadMFD", "ESPELHO");
  d->EspelhoMFD_DLL(EncodeDate(2026, 12, 1), EncodeDate(2026, 12, 18), arquivo, TVURuECFTipoDocumentoSet{docTodos});
  EXPECT_EQ(fake->Chamadas(), (std::vector<std::string>{"ECF_AbrePortaSerial",
                                                        "ECF_DownloadMFD|" + arquivo + "|1|01/12/26|18/12/26|0",
                                                        "ECF_FechaPortaSerial"}));
  EXPECT_FALSE(gSwedaAtivoNaChamada) << "a biblioteca abriu a porta com o driver ainda nela";
  EXPECT_FALSE(fs::exists(pasta / "SWC.INI"));
  EXPECT_EQ(LerArquivo(arquivo), "ESPELHO");
  EXPECT_TRUE(d->GetAtivo());
  // The station's format is untouched.
  EXPECT_EQ(FormatSettings.ShortDateFormat, FormatoBrasileiro().ShortDateFormat);

  fake->Limpar();
  fake->Arquivo("ECF_DownloadMFD", "ESPELHO");
  d->EspelhoMFD_DLL(10, 25, arquivo, TVURuECFTipoDocumentoSet{docTodos});
  EXPECT_EQ(fake->Chamadas()[1], "ECF_DownloadMFD|" + arquivo + "|2|000010|000025|0");
}

TEST_F(SwedaBiblioteca, SemAAuxiliarRecusaAntesDeDesativar) {
  fs::remove(pasta / "Swmfd.dll");
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->EspelhoMFD_DLL(1, 2, arquivo, TVURuECFTipoDocumentoSet{docTodos}); }),
            "Não foi encontrada a dll auxiliar Swmfd.dll.");
  EXPECT_TRUE(fake->Chamadas().empty());
  EXPECT_TRUE(d->GetAtivo());
  impressora->Limpar();
  EXPECT_EQ(d->GetNumVersao(), "01.00.05    ");
  EXPECT_TRUE(impressora->Comandos().empty()) << "o driver foi reativado";
}

TEST_F(SwedaBiblioteca, ArquivoPorDatasBaixaAMemoriaEReproduz) {
  fake->Arquivo("ECF_ReproduzirMemoriaFiscalMFD", "ARQUIVO MFD");
  d->ArquivoMFD_DLL(EncodeDate(2026, 12, 1), EncodeDate(2026, 12, 18), arquivo, TVURuECFTipoDocumentoSet{docTodos},
                    finMFD);
  const std::string mf = (pasta / "MF.BIN").string();
  EXPECT_EQ(fake->Chamadas(),
            (std::vector<std::string>{"ECF_AbrePortaSerial", "ECF_DownloadMF|" + mf,
                                      "ECF_ReproduzirMemoriaFiscalMFD|2|01/12/26|18/12/26|" + arquivo + "|" + mf,
                                      "ECF_FechaPortaSerial"}));
  EXPECT_EQ(LerArquivo(arquivo), "ARQUIVO MFD");
}

TEST_F(SwedaBiblioteca, ArquivoPorContadores) {
  struct Caso {
    TVURuECFTipoContador tipo;
    std::string inicio, fim;
  };
  const Caso casos[] = {{tpcCRZ, "0001", "0025"}, {tpcCOO, "0000001", "0000025"}};
  for (const Caso& c : casos) {
    fake->Limpar();
    fake->Arquivo("ECF_ReproduzirMemoriaFiscalMFD", "X");
    d->ArquivoMFD_DLL(1, 25, arquivo, TVURuECFTipoDocumentoSet{docTodos}, finMFD, c.tipo);
    EXPECT_EQ(fake->Chamadas()[2], "ECF_ReproduzirMemoriaFiscalMFD|2|" + c.inicio + "|" + c.fim + "|" + arquivo + "|" +
                                       (pasta / "MF.BIN").string());
  }
  fake->Limpar();
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] {
              d->ArquivoMFD_DLL(1, 25, arquivo, TVURuECFTipoDocumentoSet{docTodos}, finMFD,
                                static_cast<TVURuECFTipoContador>(7));
            }),
            "Tipo de contador desconhecido, tipos válidos: CRZ, COO");
  EXPECT_EQ(fake->Chamadas(), (std::vector<std::string>{"ECF_AbrePortaSerial", "ECF_FechaPortaSerial"}));
  EXPECT_TRUE(d->GetAtivo());
}

// Every failure gives the port back; a library that says 1 but wrote nothing
// is found out after the driver is active again.
TEST_F(SwedaBiblioteca, FalhasDevolvemAPorta) {
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ArquivoMF_Binario_DLL(arquivo); }),
            "Erro na execução de ECF_DownloadMF.\r\nArquivo: \"" + arquivo + "\" não gerado");
  EXPECT_TRUE(d->GetAtivo());

  struct Caso {
    std::string funcao;
    int codigo;
    std::string texto;
  };
  const Caso casos[] = {
      {"ECF_AbrePortaSerial", 0, "Erro: 0 ao abrir a Porta com:\r\nECF_AbrePortaSerial"},
      {"ECF_DownloadMF", -3, "Erro ao executar ECF_DownloadMF.\r\nCod.: -3"},
  };
  for (const Caso& c : casos) {
    fake->Limpar();
    fake->Responder(c.funcao, c.codigo);
    EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ArquivoMF_Binario_DLL(arquivo); }), c.texto);
    EXPECT_EQ(fake->Chamadas().back(), "ECF_FechaPortaSerial");
    EXPECT_TRUE(d->GetAtivo());
  }
  fake->Limpar();
  fake->Responder("ECF_DownloadMF", 2);
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] {
              d->ArquivoMFD_DLL(1, 2, arquivo, TVURuECFTipoDocumentoSet{docTodos}, finMFD, tpcCOO);
            }),
            "Erro ao executar xECFDownloadMF\r\nCod.: 2");
  fake->Limpar();
  fake->Responder("ECF_DownloadMFD", 5);
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->EspelhoMFD_DLL(1, 2, arquivo, TVURuECFTipoDocumentoSet{docTodos}); }),
            "Erro ao executar ECF_DownloadMFD.\r\nCod.: 5");
  EXPECT_TRUE(d->GetAtivo());
}

// Without a folder only the program's own folder is looked in: the
// library and its companion in the current folder are not taken.
TEST_F(SwedaBiblioteca, SemPastaSoAPastaDoPrograma) {
  ASSERT_FALSE(fs::exists(fs::path(PastaAplicacao()) / "Swmfd.dll"));
  d->SetPathDLL("");
  const fs::path antes = fs::current_path();
  fs::current_path(pasta);
  const std::string erro =
      ErroDe<EVURuECFErro>([&] { d->EspelhoMFD_DLL(1, 2, arquivo, TVURuECFTipoDocumentoSet{docTodos}); });
  fs::current_path(antes);
  EXPECT_EQ(erro, "Não foi encontrada a dll auxiliar Swmfd.dll.");
  EXPECT_TRUE(fake->Chamadas().empty());
}

}  // namespace sweda_teste
