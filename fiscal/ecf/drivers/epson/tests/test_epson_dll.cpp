// The Epson driver on a library port: a fake InterfaceEpson.dll plays the
// printer, each command going through its text call and coming back in its
// status and field buffers.

#include <gtest/gtest.h>

#include <filesystem>

#include "EcfTeste.h"
#include "FakeECFLib.h"
#include "VURuECFEpson.h"
#include "VURuUtilArquivos.h"

namespace fs = std::filesystem;

namespace epson_teste::dll {

// The library's answer: error value, the two status words, the return code,
// then the fields.
std::string Resposta(const std::string& Campos, const std::string& Retorno = "0000",
                     const std::string& StatusFiscal = "C000") {
  return "0000" "0000" "0000" + StatusFiscal + Retorno + "|:|" + Campos;
}

class EpsonBiblioteca : public ::testing::Test {
 protected:
  void SetUp() override {
    d = std::make_unique<TVURuECFEpson>(&dono);
    dono.device.SetPorta("DLL");
    dono.device.SetBaud(115200);
    d->SetPathDLL(QUORVI_FAKE_ECF_EPSON_DIR);
    d->IntervaloAposComando = 0;
    for (const char* f : {"EPSON_Serial_Abrir_Porta", "EPSON_Serial_Fechar_Porta", "EPSON_Config_Habilita_EAD"})
      fake.Responder(f, 0);
  }
  // The four answers of an activation, then the given ones.
  void Respostas(std::vector<std::string> Depois = {}) {
    std::vector<std::string> r{Resposta("52"), Resposta("3|2"), Resposta("||||S||||||||||N"),
                               Resposta("EP01|MFD01||TM-T900F FBIII||01.00")};
    r.insert(r.end(), Depois.begin(), Depois.end());
    for (const auto& t : r) fake.Responder("EPSON_Send_From_FileEXX", 0, t);
  }
  std::vector<std::string> Comandos() {
    std::vector<std::string> r;
    for (const auto& c : fake.Chamadas())
      if (c.rfind("EPSON_Send_From_FileEXX|", 0) == 0) r.push_back(c.substr(24));
    return r;
  }

  FakeECFLib fake{QUORVI_FAKE_ECF_EPSON_DIR, "InterfaceEpson.dll"};
  DonoComPorta dono;
  std::unique_ptr<TVURuECFEpson> d;
};

TEST_F(EpsonBiblioteca, AtivaPelaBibliotecaComPaginaDeCodigo852) {
  Respostas({Resposta("000321|0045||||||000010")});
  d->Ativar();
  EXPECT_TRUE(d->GetAtivo());
  EXPECT_TRUE(d->UsarDLL());
  EXPECT_EQ(d->PaginaDeCodigo, 852);
  EXPECT_EQ(d->Colunas(), 52);
  EXPECT_TRUE(d->ImprimeChequeDisponivel());
  EXPECT_FALSE(d->LeituraCMC7Disponivel());
  EXPECT_TRUE(d->IsFBIII());
  const auto chamadas = fake.Chamadas();
  ASSERT_GE(chamadas.size(), 2u);
  EXPECT_EQ(chamadas[0], "EPSON_Serial_Abrir_Porta|115200|0");
  EXPECT_EQ(chamadas[1], "EPSON_Config_Habilita_EAD|0");
  EXPECT_EQ(d->GetNumCupom(), "000321");
  EXPECT_EQ(d->GetNumCCF(), "000010");
  EXPECT_EQ(Comandos(), (std::vector<std::string>{"0905|0000", "0585|0000", "090A|0000", "0402|0000", "0907|0000"}));

  d->Desativar();
  EXPECT_EQ(fake.Chamadas().back(), "EPSON_Serial_Fechar_Porta");
  EXPECT_FALSE(d->GetAtivo());
}

TEST_F(EpsonBiblioteca, RecusaDaImpressoraEErroDaBiblioteca) {
  Respostas({Resposta("", "0102")});
  // A failed call with an error value in its header; then one with none,
  // which still carries the reply.
  fake.Responder("EPSON_Send_From_FileEXX", 5, "0000" "0007" "0000" "C000" "0000|:|");
  fake.Responder("EPSON_Send_From_FileEXX", 5, Resposta("S"));
  d->Ativar();
  try {
    d->GetGavetaAberta();
    ADD_FAILURE() << "aceito";
  } catch (const EVURuECFEpsonRecusa& e) {
    EXPECT_EQ(e.Retorno, "0102");
  }
  EXPECT_EQ(ErroDe<EVURuECFSemResposta>([&] { d->GetGavetaAberta(); }),
            "Erro ao enviar comandos para a Impressora Epson ");
  EXPECT_TRUE(d->GetGavetaAberta());
}

// A library without one of the entry points: named in the refusal, and the
// driver stays inactive.
TEST_F(EpsonBiblioteca, FuncaoQueFaltaRecusaEODriverFicaInativo) {
  const fs::path pasta = fs::temp_directory_path() / ("quorvi-epson-dll-" + std::to_string(::getpid()));
  fs::create_directories(pasta);
  fs::copy_file(fs::path(QUORVI_FAKE_ECF_TESTE_DIR) / "TesteECF.dll", pasta / "InterfaceEpson.dll",
                fs::copy_options::overwrite_existing);
  d->SetPathDLL(pasta.string());
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->Ativar(); }),
            "Erro ao carregar a função:EPSON_Obter_Dados_MF_MFD de: InterfaceEpson.dll");
  EXPECT_FALSE(d->GetAtivo());
  EXPECT_TRUE(fake.Chamadas().empty());
  fs::remove_all(pasta);
}

// Without PathDLL the library is looked for in the program's folder only.
TEST_F(EpsonBiblioteca, SemPathDLLSoAPastaDoPrograma) {
  const fs::path vazia = fs::temp_directory_path() / ("quorvi-epson-prog-" + std::to_string(::getpid()));
  fs::create_directories(vazia);
  quorvi::internal::DefinirPastaAplicacao(vazia.string());
  d->SetPathDLL("");
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->Ativar(); }),
            "Erro ao carregar a função:EPSON_Obter_Dados_MF_MFD de: InterfaceEpson.dll");
  quorvi::internal::DefinirPastaAplicacao(QUORVI_FAKE_ECF_EPSON_DIR);
  Respostas();
  d->Ativar();
  EXPECT_TRUE(d->GetAtivo());
  quorvi::internal::DefinirPastaAplicacao("");
  fs::remove_all(vazia);
}

TEST_F(EpsonBiblioteca, PortaQueABibliotecaNaoAbreDeixaInativo) {
  fake.Limpar();
  fake.Responder("EPSON_Serial_Abrir_Porta", 3);
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d->Ativar(); }),
            "Erro: 3 ao abrir a Porta com:\r\nEPSON_Serial_Abrir_Porta(115200, 0)");
  EXPECT_FALSE(d->GetAtivo());
}

}  // namespace epson_teste::dll
