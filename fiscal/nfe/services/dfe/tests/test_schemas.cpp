// The schema look-up over a folder holding the official schema files: the
// version asked, or the highest one below it, or none.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "apoio_dfe.h"

using apoio_dfe::TDFeTeste;

namespace {

class SchemasDFe : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta = programa.Pasta() + "Schemas/";
    std::filesystem::create_directories(pasta);
    for (const auto& e : std::filesystem::directory_iterator(QUORVI_SCHEMAS_NFE))
      std::filesystem::copy_file(e.path(), pasta + e.path().filename().string());
    std::ofstream(pasta + "consStatServ_v3.10.xsd") << "";
    std::ofstream(pasta + "leiauteConsStatServ_v3.50.xsd") << "";
  }
  apoio_dfe::PastaPrograma programa;
  std::string pasta;
};

TEST_F(SchemasDFe, TheAskedVersionOrTheHighestBelowIt) {
  struct Caso {
    const char* schema;
    double pedida;
    std::string arquivo;  // "" when none
    double versao;
  } casos[] = {
      {"consStatServ", 4.00, "consStatServ_v4.00.xsd", 4.00},
      {"consStatServ", 3.50, "consStatServ_v3.10.xsd", 3.10},
      {"consStatServ", 9.00, "consStatServ_v4.00.xsd", 4.00},
      {"consStatServ", 3.00, "", 0},
      {"consStatServ", 0, "", 0},  // no file without a version
      {"CONSSTATSERV", 4.00, "consStatServ_v4.00.xsd", 4.00},  // the exact name matches without case
      {"distDFeInt", 4.00, "distDFeInt_v1.01.xsd", 1.01},
      {"envEvento", 4.00, "envEvento_v1.00.xsd", 1.00},
      {"ConsStatServ", 3.50, "", 0},  // the scan of the other versions keeps the case
      {"semSchema", 4.00, "", 0},
  };
  TDFeTeste dfe;
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.schema) + " " + std::to_string(c.pedida));
    double versao = c.pedida;
    std::string arquivo = "anterior";
    dfe.LocalizarArquivoSchema(c.schema, versao, arquivo);
    EXPECT_EQ(arquivo, c.arquivo.empty() ? "" : pasta + c.arquivo);
    EXPECT_DOUBLE_EQ(versao, c.versao);
  }
  // An empty name asks nothing.
  double versao = 4;
  std::string arquivo = "anterior";
  dfe.LocalizarArquivoSchema("", versao, arquivo);
  EXPECT_EQ(arquivo, "anterior");
}

TEST_F(SchemasDFe, AnotherFolderIsReadAgainAndAnEmptyOneIsRefused) {
  TDFeTeste dfe;
  double versao = 4.00;
  std::string arquivo;
  dfe.LocalizarArquivoSchema("consStatServ", versao, arquivo);
  ASSERT_EQ(arquivo, pasta + "consStatServ_v4.00.xsd");

  const std::string antiga = programa.Pasta() + "SchemasAntigos/";
  std::filesystem::create_directories(antiga);
  std::ofstream(antiga + "consStatServ_v3.10.xsd") << "";
  dfe.Configuracoes().Arquivos().SetPathSchemas(antiga);
  versao = 4.00;
  dfe.LocalizarArquivoSchema("consStatServ", versao, arquivo);
  EXPECT_EQ(arquivo, antiga + "consStatServ_v3.10.xsd");
  EXPECT_DOUBLE_EQ(versao, 3.10);

  const std::string vazia = programa.Pasta() + "Vazia/";
  std::filesystem::create_directories(vazia);
  dfe.Configuracoes().Arquivos().SetPathSchemas(vazia);
  EXPECT_EQ(apoio_dfe::MensagemDe([&] { dfe.LocalizarArquivoSchema("consStatServ", versao, arquivo); }),
            "Nenhum arquivo de Schema encontrado na pasta: \r\n" + vazia);
}

// The folder's list is shared by the process's components and read again
// when the folder changes: a schema added after one component listed the
// folder is found by the next.
TEST_F(SchemasDFe, ASchemaAddedToTheFolderIsFoundByTheNextComponent) {
  // A folder left alone for an hour: its list is kept for the process.
  std::filesystem::last_write_time(pasta, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
  double versao = 4.00;
  std::string arquivo;
  TDFeTeste primeiro;
  primeiro.LocalizarArquivoSchema("novoSchema", versao, arquivo);
  EXPECT_EQ(arquivo, "");
  std::ofstream(pasta + "novoSchema_v1.00.xsd") << "";
  versao = 4.00;
  TDFeTeste segundo;
  segundo.LocalizarArquivoSchema("novoSchema", versao, arquivo);
  EXPECT_EQ(arquivo, pasta + "novoSchema_v1.00.xsd");
  EXPECT_DOUBLE_EQ(versao, 1.00);
}

TEST(VersoesDFe, VersionTextsBothWays) {
  TDFeTeste dfe;
  EXPECT_EQ(dfe.VersaoParaTexto(4), "4.00");
  EXPECT_EQ(dfe.VersaoParaTexto(3.1), "3.10");
  EXPECT_EQ(dfe.VersaoParaTexto(1.01), "1.01");
  EXPECT_EQ(dfe.VersaoParaTexto(0), "");
  EXPECT_EQ(dfe.VersaoParaTexto(-1), "");
  EXPECT_DOUBLE_EQ(dfe.TextoParaVersao("4.00"), 4.0);
  EXPECT_DOUBLE_EQ(dfe.TextoParaVersao("2.0"), 2.0);
  EXPECT_DOUBLE_EQ(dfe.TextoParaVersao("abc"), 0.0);
  EXPECT_EQ(dfe.ExtrairVersaoSchema("consStatServ_v4.00.xsd"), "4.00");
  EXPECT_EQ(dfe.ExtrairVersaoSchema("e110111_v1.00.xsd"), "1.00");
  EXPECT_EQ(dfe.ExtrairVersaoSchema("nfe.xsd"), "");
  EXPECT_EQ(dfe.ExtrairVersaoSchema("nfe_v4.00"), "4.0");  // without the extension, to the end but one
}

TEST(ModeloNFe, TheNamespaceIsTheSchemasTargetNamespace) {
  const std::string xsd = apoio_dfe::LerArquivo(std::string(QUORVI_SCHEMAS_NFE) + "/nfe_v4.00.xsd");
  EXPECT_NE(xsd.find(std::string("targetNamespace=\"") + kNameSpaceNFe + "\""), std::string::npos);
  TDFeTeste dfe;
  EXPECT_EQ(dfe.SSL().NameSpaceURI, kNameSpaceNFe);
}

}  // namespace
