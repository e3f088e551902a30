// The ESC/ECF commands through the maker's InterfaceEpson.dll (a fake built
// under that name): chosen for a library-driven port, the command text, the
// five reply fields and the refusals.

#include <gtest/gtest.h>

#include <filesystem>

#include "FakeECFLib.h"
#include "ImpressoraEscECF.h"
#include "VURuUtilArquivos.h"

namespace escecf_teste {

namespace fs = std::filesystem;

// Runs the driver against a fake maker's library, with no serial line: each test queues return
// codes and reply texts in the fake, activates the driver, then checks the decoded fields, the
// recorded calls or the error raised. The fake, the port owner and the driver are shared by the
// whole fixture, and activation uses up one queued reply before the test's own command is sent.
class EscECFBiblioteca : public ::testing::Test {
 protected:
  void SetUp() override {
    // The port name DLL selects the library transport, so this must be set before activation.
    dono.device.SetPorta("DLL");
    d = std::make_unique<TVURuECFEscECF>(&dono);
    d->Retentar = false;
    d->IntervaloAposComando = 0;
    d->SetPathDLL(QUORVI_FAKE_ECF_EPSON_DIR);
    d->SetNomeArqMemoria((fs::temp_directory_path() / "quorvi-escecf-dll-inexistente.txt").string());
  }
  void TearDown() override {
    // The driver goes first, while the application folder it may load from is still set; it also
    // holds a pointer to dono, which has to outlive it.
    d.reset();
    quorvi::internal::DefinirPastaAplicacao("");
  }
  // The identification answer, then the next command's.
  void Ativar(const std::string& Proxima = "0|1|0|0|0|") {
    fake.Responder("EPSON_Serial_Abrir_Porta", 0);
    fake.Responder("EPSON_Serial_Fechar_Porta", 0);
    // Order matters: activation itself sends the identification command, so its reply must be
    // queued ahead of Proxima.
    fake.Responder("EPSON_Send_From_FileEX", 0, "0|1|0|0|0|" + Identificacao("EPSON"));
    fake.Responder("EPSON_Send_From_FileEX", 0, Proxima);
    d->Ativar();
  }

  FakeECFLib fake{QUORVI_FAKE_ECF_EPSON_DIR, "InterfaceEpson.dll"};
  DonoComPorta dono;
  std::unique_ptr<TVURuECFEscECF> d;
};

TEST_F(EscECFBiblioteca, TextoDoComandoECamposDaResposta) {
  Ativar("0|1|2|3|4|abc|def");
  EXPECT_NE(dynamic_cast<TVURuECFEscECFProtocoloEpsonDLL*>(&d->EscECFProtocolo()), nullptr);
  EXPECT_EQ(d->GetModeloStr(), "EPSON");
  EXPECT_EQ(d->PaginaDeCodigo, 850) << "852 da biblioteca, depois 850 da marca";

  // Register 15 goes out as 1A|15|0|: command 26 in hexadecimal, the register, then a 0 the driver
  // adds. That is the same text activation sends, hence two equal calls below.
  EXPECT_EQ(d->RetornaInfoECF("15"), "abc|def");
  const TVURuECFEscECFResposta& r = d->EscECFResposta();
  // Of 0|1|2|3|4|abc|def the first field is the category, the next four fill RET, and the rest is
  // data.
  EXPECT_EQ(r.CAT(), 0);
  EXPECT_EQ(r.RET().ECF(), 1);
  EXPECT_EQ(r.RET().Fisco(), 2);
  EXPECT_EQ(r.RET().SPR(), 3);
  EXPECT_EQ(r.RET().Fabricante(), 4);
  EXPECT_EQ(r.Params().Lines, (std::vector<std::string>{"abc", "def"}));
  EXPECT_EQ(fake.Chamadas(), (std::vector<std::string>{"EPSON_Serial_Abrir_Porta|115200|0",
                                                       "EPSON_Send_From_FileEX|1A|15|0|",
                                                       "EPSON_Send_From_FileEX|1A|15|0|"}));
}

TEST_F(EscECFBiblioteca, RespostasRecusadas) {
  struct Caso {
    int retorno;
    std::string texto, erro;
  };
  // In turn: four fields where five are required, a nonzero library return reported by its number,
  // and a well-formed reply whose category 2 and reason 1 are put into words.
  const Caso casos[] = {
      {0, "0|1|0|0", "Resposta Inválida de EPSON_Send_From_FileEX"},
      {5, "", "Erro: 5 ao executar EPSON_Send_From_FileEX"},
      {0, "2|1|0|0|0|",
       "Erro retornado pela Impressora: EPSON\r\n\r\nCategoria: 2-Erro em parâmetro do comando\r\nMotivo: "
       "1-Conteúdo de parâmetro inválido no comando."},
  };
  Ativar();
  for (const Caso& k : casos) {
    // Drops the reply left over from activation or the previous case, so the command meets this
    // case's reply.
    fake.Limpar();
    fake.Responder("EPSON_Send_From_FileEX", k.retorno, k.texto);
    EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->RetornaInfoECF("1|1"); }), k.erro) << k.texto;
  }
  fake.Limpar();
  // Category 12 raises its own exception type for paper out, not the general printer error.
  fake.Responder("EPSON_Send_From_FileEX", 0, "12|0|0|0|0|");
  EXPECT_EQ(ErroDe<EVURuECFSemPapel>([&] { d->RetornaInfoECF("1|1"); }), "FIM DE PAPEL");
}

TEST_F(EscECFBiblioteca, PortaDaBibliotecaQueNaoAbre) {
  // Only the opening is scripted: after return 3 no command should follow, and the driver stays
  // inactive.
  fake.Responder("EPSON_Serial_Abrir_Porta", 3);
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->Ativar(); }), "Erro: 3 ao abrir a Porta: DLL, usando: InterfaceEpson.dll");
  EXPECT_FALSE(d->GetAtivo());
}

// Without PathDLL the library is the one in the program's folder, never one
// the loader would find by bare name.
TEST_F(EscECFBiblioteca, SemPathDLLSoAPastaDoPrograma) {
  d->SetPathDLL("");
  // The process id keeps parallel runs from sharing this folder, which must hold no library.
  const fs::path vazia = fs::temp_directory_path() / ("quorvi-escecf-vazia-" + std::to_string(::getpid()));
  fs::create_directories(vazia);
  quorvi::internal::DefinirPastaAplicacao(vazia.string());
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->Ativar(); }),
            "Erro ao carregar a função:EPSON_Serial_Abrir_Porta de: InterfaceEpson.dll");
  EXPECT_EQ(dynamic_cast<TVURuECFEscECFProtocoloEpsonDLL*>(&d->EscECFProtocolo()), nullptr)
      << "o transporte anterior fica quando o novo não carrega";
  fs::remove_all(vazia);

  // The same driver object activates once the folder holds the library, so a failed load is not
  // remembered.
  quorvi::internal::DefinirPastaAplicacao(QUORVI_FAKE_ECF_EPSON_DIR);
  Ativar();
  EXPECT_TRUE(d->GetAtivo());
}

}  // namespace escecf_teste
