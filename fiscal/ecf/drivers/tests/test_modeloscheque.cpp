// The bank-cheque layouts: the built-in table when there is no settings
// file, the file's "Formato" lines as the Bematech library writes them, and
// the fall-back to the row "000".

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "VURuCHQClass.h"
#include "VURuUtilArquivos.h"

namespace fs = std::filesystem;

namespace {

class ModelosCheque : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta = fs::temp_directory_path() / ("quorvi-chq-" + std::to_string(::getpid()));
    fs::remove_all(pasta);
    fs::create_directories(pasta / "programa");
    quorvi::internal::DefinirPastaAplicacao((pasta / "programa").string() + "/");
  }
  void TearDown() override {
    quorvi::internal::DefinirPastaAplicacao("");
    fs::remove_all(pasta);
  }
  std::string Ini(const std::string& Formato) {
    const std::string f = (pasta / "BemaFi32.ini").string();
    std::ofstream(f) << "[Sistema]\r\nPorta=COM1\r\n[Formato]\r\n" << Formato;
    return f;
  }
  // The thirteen numbers of a layout in the file's order.
  static std::vector<int> Numeros(const TVURuCHQModelo& m) {
    return {m.ColunaValor,   m.ColunaExtenso1, m.ColunaExtenso2,  m.ColunaFavorecido, m.ColunaLocal,
            m.ColunaDia,     m.ColunaMes,      m.ColunaAno,       m.LinhaValor,       m.LinhaExtenso1,
            m.LinhaExtenso2, m.LinhaFavorecido, m.LinhaLocal};
  }
  fs::path pasta;
};

TEST_F(ModelosCheque, SemArquivoOsModelosEmbutidosSemGravarNada) {
  TVURuCHQModelos modelos;
  const TVURuCHQModelo* m = modelos.AchaModeloBanco("756");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Banco, "756");
  EXPECT_EQ(Numeros(*m), Numeros(*modelos.AchaModeloBanco("001")));
  EXPECT_EQ(Numeros(*m), (std::vector<int>{51, 10, 1, 6, 18, 50, 54, 71, 2, 5, 8, 10, 12}));
  EXPECT_EQ(modelos.Count(), 90);
  // "1" and "0001" are bank 001; a bank without a layout takes "000".
  EXPECT_EQ(modelos.AchaModeloBanco("0001")->Banco, "001");
  EXPECT_EQ(modelos.AchaModeloBanco("999")->Banco, "000");
  EXPECT_TRUE(fs::is_empty(pasta / "programa")) << "os modelos embutidos foram gravados";
}

TEST_F(ModelosCheque, LinhasDoArquivoComBarraEPalavraFinalEAsRuinsIgnoradas) {
  TVURuCHQModelos modelos;
  modelos.SetArquivoBemaFiINI(Ini("001=51|10|01|06|18|50|54|71|02|05|08|10|12 comentario\r\n"
                                  "002=1,2,3\r\n"
                                  "003=a,2,3,4,5,6,7,8,9,10,11,12,13\r\n"
                                  "123=1,2,3,4,5,6,7,8,9,10,11,12,13\r\n"
                                  "000=9,9,9,9,9,9,9,9,9,9,9,9,9\r\n"));
  EXPECT_EQ(modelos.Count(), 3);
  EXPECT_EQ(Numeros(*modelos.AchaModeloBanco("001")), (std::vector<int>{51, 10, 1, 6, 18, 50, 54, 71, 2, 5, 8, 10, 12}));
  EXPECT_EQ(modelos.AchaModeloBanco("003")->Banco, "000");
  // A four-digit code is never read as the bank its first three digits name.
  EXPECT_EQ(modelos.AchaModeloBanco("1234")->Banco, "000");
  EXPECT_EQ(modelos.AchaModeloBanco("123")->Banco, "123");
}

TEST_F(ModelosCheque, ArquivoSemLinhaValidaOuInexistente) {
  TVURuCHQModelos modelos;
  const std::string ruim = Ini("001=1,2,3\r\n");
  try {
    modelos.SetArquivoBemaFiINI(ruim);
    FAIL() << "um arquivo sem linha válida foi aceito";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Erro lendo arquivo: " + ruim +
                                         "\r\nFormatação do arquivo não está correta \r\nUse o mesmo formato do arquivo "
                                         "BemaFI32.INI da Bematech \r\n(Valores padrões serão utilizados.)");
  }
  EXPECT_EQ(modelos.GetArquivoBemaFiINI(), "");
  EXPECT_EQ(modelos.Count(), 90) << "sem arquivo na pasta do programa valem os modelos embutidos";
  try {
    modelos.SetArquivoBemaFiINI((pasta / "nao-existe.ini").string());
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Arquivo " + (pasta / "nao-existe.ini").string() + " não encontrado.");
  }
}

}  // namespace
