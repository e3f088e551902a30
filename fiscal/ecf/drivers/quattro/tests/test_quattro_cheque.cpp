// Quattro cheques: the layouts from the file beside the program or the
// built-in lines, a missing layout file, and the cheque sent field by field
// on the scripted printer.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ImpressoraQuattro.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"

namespace quattro_teste {

namespace fs = std::filesystem;

// The program's folder in a temporary one while the test lives.
class PastaDoPrograma {
 public:
  PastaDoPrograma() : pasta_(fs::temp_directory_path() / ("quorvi-quattro-" + std::to_string(::getpid()))) {
    fs::remove_all(pasta_);
    fs::create_directories(pasta_);
    quorvi::internal::DefinirPastaAplicacao(pasta_.string() + "/");
  }
  ~PastaDoPrograma() {
    quorvi::internal::DefinirPastaAplicacao("");
    fs::remove_all(pasta_);
  }
  std::string Arquivo(const std::string& Nome, const std::string& Conteudo) const {
    const std::string f = (pasta_ / Nome).string();
    std::ofstream(f) << Conteudo;
    return f;
  }

 private:
  fs::path pasta_;
};

class QuattroCheques : public ::testing::Test {
 protected:
  PastaDoPrograma pasta;
  DonoComPorta dono;
  TVURuECFQuattro d{&dono};
};

TEST_F(QuattroCheques, LinhasEmbutidasSemArquivo) {
  EXPECT_EQ(d.ModelosCheque().Count(), 63);
  EXPECT_EQ(d.AchaModeloBanco(" 001 "), "08080607071005");
  EXPECT_EQ(d.AchaModeloBanco("356"), "08110506061005");
  EXPECT_EQ(d.AchaModeloBanco("999"), "");
  EXPECT_TRUE(d.GetChequePronto());
}

// The file beside the program: only the digits of its lines count.
TEST_F(QuattroCheques, ArquivoAoLadoDoPrograma) {
  pasta.Arquivo("Formato_cheque.txt", "001 08-08-06-07-07-10-05\n341 09.09.09.09.09.09.09\n");
  EXPECT_EQ(d.ModelosCheque().Count(), 2);
  EXPECT_EQ(d.AchaModeloBanco("1"), quattro::AchaModeloBanco(quattro::kModelosCheque, "1"));
  EXPECT_EQ(d.AchaModeloBanco("341"), "09090909090909");
  EXPECT_EQ(d.AchaModeloBanco("356"), "");
}

TEST_F(QuattroCheques, ArquivoIndicadoQueNaoExiste) {
  const std::string falta = pasta.Arquivo("x", "") + "-nao-existe.txt";
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d.SetArqFormato_ChequeTXT(falta); }),
            "Arquivo " + falta + " não encontrado. Valores padrões serão utilizados.");
  EXPECT_EQ(d.ArqFormato_ChequeTXT(), "");
  EXPECT_EQ(d.ModelosCheque().Count(), 63);
  // A file that exists is read at once.
  d.SetArqFormato_ChequeTXT(pasta.Arquivo("bancos.txt", "237 01-02-03-04-05-06-07\n"));
  EXPECT_EQ(d.ModelosCheque().Count(), 1);
  EXPECT_EQ(d.AchaModeloBanco("237"), "01020304050607");
}

TEST_F(QuattroCheques, CancelarNaoHa) {
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { d.CancelaImpressaoCheque(); }),
            "Impressora Quattro não possui comando para cancelar a impressão de cheques. \r\n"
            "Por favor desligue e ligue a impressora ou insira um documento.");
}

class QuattroChequeNaPorta : public QuattroNaPorta {
 protected:
  PastaDoPrograma pasta;
};

// The fields in order, the observation cut at 120, a bank that is no number
// printing as 001, and the print waiting for its end with at least 30 s.
TEST_F(QuattroChequeNaPorta, ImprimeCampoACampo) {
  const std::string obs = std::string(60, 'a') + std::string(60, 'b') + std::string(10, 'c');
  d->ImprimeCheque("BANCO", 1500.5, "FULANO DE TAL", "CURITIBA", EncodeDate(2026, 12, 18), obs);
  EXPECT_EQ(impressora.Comandos(),
            (std::vector<std::string>{"5901FULANO DE TAL", "5902CURITIBA", "5903181226", "5904000000150050",
                                      "5905" + std::string(60, 'a'), "5906" + std::string(60, 'b'), "5907Real",
                                      "5908Reais", "5909001S08080607071005"}));
  EXPECT_EQ(d->TimeOutDe("5909001S08080607071005"), 30);
  EXPECT_GE(impressora.Polls(), 1);
}

TEST_F(QuattroChequeNaPorta, CampoRecusadoParaOCheque) {
  impressora.Roteiro("5903181226", {".-0001ERRO:  063}"});
  EXPECT_THROW(d->ImprimeCheque("237", 1, "F", "C", EncodeDate(2026, 12, 18), ""), EVURuECFSemResposta);
  EXPECT_EQ(impressora.Comandos().back(), "5903181226");
  // A bank without a layout goes with none; the printer says what it thinks.
  impressora.Roteiro("5909999S", {".-0001ERRO:  093}"});
  EXPECT_NE(ErroDe<EVURuECFSemResposta>([&] { d->ImprimeCheque("999", 1, "F", "C", EncodeDate(2026, 12, 19), ""); })
                .find("Layout do cheque é inválido"),
            std::string::npos);
}

}  // namespace quattro_teste
