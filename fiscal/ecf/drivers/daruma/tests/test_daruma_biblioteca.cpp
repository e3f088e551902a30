// The Daruma file operations through a fake DarumaFrameWork.dll: the settings
// the driver writes, outputs copied and removed, the port handed over and
// given back, the library freed after every operation.

#include <gtest/gtest.h>

#include <filesystem>

#include "DarumaTeste.h"
#include "FakeECFLib.h"
#include "VURuECF.h"
#include "VURuUtilArquivos.h"
#include "VURuUtilTexto.h"

using namespace daruma_teste;
namespace fs = std::filesystem;

namespace {

class TDarumaBiblioteca : public TVURuECFDaruma {
 public:
  using TVURuECFDaruma::TVURuECFDaruma;
  bool BibliotecaLivre() const {
    return !xeDefinirModoRegistro_Daruma && !xregAlterarValor_Daruma && !xrEfetuarDownloadMFD_ECF_Daruma &&
           fsModulosDLL.empty();
  }
};

bool gDarumaAtivoNaChamada = true;
TVURuDevice* gDarumaPorta = nullptr;
void DarumaAoChamar(const char* Funcao) {
  if (std::string(Funcao).rfind("r", 0) == 0) gDarumaAtivoNaChamada = gDarumaPorta->GetAtivo();
}

class DarumaBiblioteca : public DarumaPty<TDarumaBiblioteca> {
 protected:
  void SetUp() override {
    DarumaPty::SetUp();
    pasta = fs::temp_directory_path() / ("quorvi-daruma-" + std::to_string(::getpid()));
    fs::create_directories(pasta);
    d->SetPathDLL(QUORVI_FAKE_ECF_DARUMA_DIR);
    gDarumaPorta = &dono.device;
    gDarumaAtivoNaChamada = true;
    fake.DefinirAoChamar(DarumaAoChamar);
    Ativa(MFD);
  }
  void TearDown() override {
    DarumaPty::TearDown();
    fs::remove_all(pasta);
  }
  std::vector<std::string> Configuracao(const std::string& Pasta, bool SCU = false) {
    std::vector<std::string> r = {"eDefinirModoRegistro_Daruma|2", "regAlterarValor_Daruma|START\\Produto|ECF",
                                  "regAlterarValor_Daruma|ECF\\ControleAutomatico|1",
                                  "regAlterarValor_Daruma|ECF\\PortaSerial|" + pty.Caminho()};
    if (SCU) r.push_back("regAlterarValor_Daruma|ECF\\SCU\\Habilitar|1");
    r.push_back("regAlterarValor_Daruma|ECF\\Velocidade|9600");
    r.push_back("regAlterarValor_Daruma|START\\LocalArquivos|" + Pasta);
    r.push_back("regAlterarValor_Daruma|START\\LocalArquivosRelatorios|" + Pasta);
    return r;
  }
  std::string P() const { return pasta.string() + "/"; }

  FakeECFLib fake{QUORVI_FAKE_ECF_DARUMA_DIR, "DarumaFrameWork.dll"};
  fs::path pasta;
};

TEST_F(DarumaBiblioteca, EspelhoCopiadoParaONomePedido) {
  fake.Arquivo("rGerarEspelhoMFD_ECF_Daruma", "ESPELHO\r\n");
  const std::string alvo = P() + "meu_espelho.txt";
  d->EspelhoMFD_DLL(1, 10, alvo, TVURuECFTipoDocumentoSet{docTodos});
  EXPECT_EQ(LerArquivo(alvo), "ESPELHO\r\n");
  EXPECT_FALSE(fs::exists(P() + "Espelho_MFD.txt")) << "o arquivo da biblioteca ficou para trás";
  auto esperado = Configuracao(P());
  esperado.push_back("rGerarEspelhoMFD_ECF_Daruma|2|000001|000010");
  EXPECT_EQ(fake.Chamadas(), esperado);
  EXPECT_FALSE(gDarumaAtivoNaChamada) << "a biblioteca foi chamada com a porta aberta pelo driver";
  EXPECT_TRUE(d->GetAtivo());
  EXPECT_TRUE(d->BibliotecaLivre());

  // The same name in another case is the library's own file: it stays.
  d->EspelhoMFD_DLL(1, 10, P() + "ESPELHO_MFD.TXT", TVURuECFTipoDocumentoSet{});
  EXPECT_TRUE(fs::exists(P() + "Espelho_MFD.txt"));

  // No output: raised, with the library freed and the port given back.
  fake.Limpar();
  fs::remove(P() + "Espelho_MFD.txt");
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->EspelhoMFD_DLL(1, 10, alvo, TVURuECFTipoDocumentoSet{}); }),
            "Erro na execução de rGerarEspelhoMFD_ECF_Daruma.\r\nArquivo: \"Espelho_MFD.txt\" não gerado");
  EXPECT_TRUE(d->GetAtivo());
  EXPECT_TRUE(d->BibliotecaLivre());
}

TEST_F(DarumaBiblioteca, SpedEDownloadsCarregamELiberamABiblioteca) {
  fake.Arquivo("rGerarRelatorio_ECF_Daruma", "SPED");
  const std::string alvo = P() + "sped.txt";
  d->ArquivoMFD_DLL(EncodeDate(2026, 12, 1), EncodeDate(2026, 12, 18), alvo, TVURuECFTipoDocumentoSet{}, finSPED);
  EXPECT_EQ(LerArquivo(alvo), "SPED");
  EXPECT_EQ(fake.Chamadas().back(), "rGerarRelatorio_ECF_Daruma|SPED|DATAM|01122026|18122026");
  EXPECT_FALSE(fs::exists(P() + "SPED_DRM.TXT"));

  EXPECT_EQ(ErroDe<EVURuECFErro>([&] {
              d->ArquivoMFD_DLL(1, 2, alvo, TVURuECFTipoDocumentoSet{}, finSPED, tpcCOO);
            }),
            "Finalidades SINTEGRA e SPED somente podem ser utilizadas por DATA DE MOVIMENTO");

  fake.Limpar();
  fake.Arquivo("rEfetuarDownloadMFD_ECF_Daruma", "BIN");
  for (int i = 0; i < 2; ++i) {
    d->ArquivoMFD_Binario_DLL(tdmfdTotal, P() + "mfd.bin", "", "");
    EXPECT_TRUE(d->BibliotecaLivre()) << i;
    EXPECT_TRUE(d->GetAtivo());
  }
  EXPECT_EQ(LerArquivo(P() + "mfd.bin"), "BIN");
  int cargas = 0;
  for (const auto& c : fake.Chamadas()) cargas += c == "eDefinirModoRegistro_Daruma|2";
  EXPECT_EQ(cargas, 2);
  EXPECT_EQ(fake.Chamadas().back(), "rEfetuarDownloadMFD_ECF_Daruma|COO|000001|999999|mfd.bin");
}

TEST_F(DarumaBiblioteca, ResultadoDiferenteDe1LevantaOTextoDoCodigo) {
  fake.Responder("rEfetuarDownloadMF_ECF_Daruma", -6);
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ArquivoMF_Binario_DLL(P() + "mf.bin"); }),
            "Erro ao executar rEfetuarDownloadMF_ECF_Daruma.\r\nCod.: -6 Impressora Desligada.");
  EXPECT_TRUE(d->GetAtivo());
  EXPECT_TRUE(d->BibliotecaLivre());
  fake.Limpar();
  fake.Responder("eDefinirModoRegistro_Daruma", -4);
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ArquivoMF_Binario_DLL(P() + "mf.bin"); }),
            "Erro: -4 Chave do Registry não encontrada.\r\nao chamar:\r\neDefinirModoRegistro_Daruma( 2 )");
  EXPECT_TRUE(d->GetAtivo());
  EXPECT_TRUE(d->BibliotecaLivre());
}

TEST_F(DarumaBiblioteca, BitmapRecusadoAntesDaBiblioteca) {
  const std::string txt = P() + "logo.txt";
  GravarArquivoInteiro(txt, "x");
  struct Caso {
    int indice;
    std::string caminho, erro;
  } casos[] = {{6, txt, "Posição do Bitmap dever ser um número entre 1 e 5."},
               {1, "", "Caminho para o arquivo de imagem não foi informado."},
               {1, P() + "nao.bmp", "Arquivo \"" + P() + "nao.bmp\", não foi encontrado."},
               {1, txt, "Arquivo \"" + txt + "\", deve ser um arquivo do tipo bitmap."}};
  for (const auto& c : casos)
    EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ProgramarBitmapPromocional(c.indice, c.caminho, alCentro); }), c.erro);
  EXPECT_TRUE(fake.Chamadas().empty());
  const std::string bmp = P() + "logo.bmp";
  GravarArquivoInteiro(bmp, "BM");
  d->ProgramarBitmapPromocional(2, bmp, alEsquerda);
  EXPECT_EQ(fake.Chamadas().back(), "eCarregarBitmapPromocional_ECF_Daruma|" + bmp + "|02|001");
}

TEST_F(DarumaBiblioteca, SemPathDLLSoAPastaDoPrograma) {
  d->SetPathDLL("");
  quorvi::internal::DefinirPastaAplicacao(pasta.string());
  struct Volta {
    ~Volta() { quorvi::internal::DefinirPastaAplicacao(""); }
  } volta;
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->ArquivoMF_Binario_DLL(P() + "mf.bin"); }),
            "Erro ao carregar a função: eCarregarBitmapPromocional_ECF_Daruma de: DarumaFrameWork.dll");
  EXPECT_TRUE(d->GetAtivo());
  quorvi::internal::DefinirPastaAplicacao(QUORVI_FAKE_ECF_DARUMA_DIR);
  d->ArquivoMF_Binario_DLL(P() + "mf.bin");
  EXPECT_EQ(fake.Chamadas().back(), "rEfetuarDownloadMF_ECF_Daruma|mf.bin");
}

TEST_F(DarumaBiblioteca, IdentificaPAFNaImpressoraENaBibliotecaComAPortaAberta) {
  d->IdentificaPAF("QUORVI 1.0", "ABC123");
  EXPECT_EQ(impressora.Comandos().back(),
            "\x1C" "C\xD6" + CompletarDireitaAnsi("ABC123", 42) + CompletarDireitaAnsi("QUORVI 1.0", 42));
  const auto chamadas = fake.Chamadas();
  ASSERT_GE(chamadas.size(), 2u);
  EXPECT_EQ(chamadas[chamadas.size() - 2], "regAlterarValor_Daruma|ECF\\MensagemApl1|ABC123");
  EXPECT_EQ(chamadas.back(), "regAlterarValor_Daruma|ECF\\MensagemApl2|QUORVI 1.0");
  EXPECT_TRUE(d->GetAtivo());
  EXPECT_TRUE(d->BibliotecaLivre());
  // The library's part is a courtesy: its failure leaves the identification made.
  fake.Limpar();
  fake.Responder("regAlterarValor_Daruma", 1);
  fake.Responder("regAlterarValor_Daruma", -4);
  d->IdentificaPAF("QUORVI 1.0", "ABC123");
  EXPECT_TRUE(d->BibliotecaLivre());
}

TEST(DarumaComponente, SCUSoNoModeloEscECF) {
  PtyTeste pty;
  pty.EmLinha();
  ImpressoraDaruma impressora;
  RoteiroMFD(impressora);
  impressora.Ligar(pty);
  FakeECFLib fake{QUORVI_FAKE_ECF_DARUMA_DIR, "DarumaFrameWork.dll"};
  for (TVURuECFModelo modelo : {ecfDaruma, ecfEscECF}) {
    TVURuECF componente;
    componente.SetModelo(modelo);
    componente.SetPorta(pty.Caminho());
    TDarumaBiblioteca d(&componente);
    d.SetPathDLL(QUORVI_FAKE_ECF_DARUMA_DIR);
    fake.Limpar();
    d.ArquivoMF_Binario_DLL((fs::temp_directory_path() / "quorvi-daruma-mf.bin").string());
    int scu = 0;
    for (const auto& c : fake.Chamadas()) scu += c == "regAlterarValor_Daruma|ECF\\SCU\\Habilitar|1";
    EXPECT_EQ(scu, modelo == ecfEscECF ? 1 : 0);
  }
}

}  // namespace
