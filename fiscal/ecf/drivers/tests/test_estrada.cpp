// The shared road of a family's test, run on the plain-printer emulation (its
// port a file, nothing to script): the settings the program reads, the line
// the program sets, the whole coupon and the day's end, and a rate table that
// fails to load once and is read again by the next sale.

#include <gtest/gtest.h>

#include <filesystem>

#include "EcfTeste.h"
#include "EstradaECF.h"
#include "VURuUtilArquivos.h"

namespace {

namespace fs = std::filesystem;

class Estrada : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta = fs::temp_directory_path() / ("estrada_" + std::to_string(::getpid()));
    fs::create_directories(pasta);
    quorvi::internal::DefinirPastaAplicacao(pasta.string() + "/");
  }
  void TearDown() override {
    quorvi::internal::DefinirPastaAplicacao("");
    fs::remove_all(pasta);
  }
  fs::path pasta;
};

TEST_F(Estrada, CupomEFimDoDiaPelaConfiguracaoDoPrograma) {
  JanelasRoteiro janelas;
  janelas.respostas = {true, true, true};
  JanelasInstaladas instaladas(&janelas);
  const std::string impressora = (pasta / "impressora.txt").string();
  estrada_ecf::Estacao estacao(ecfNaoFiscal, impressora);
  estacao.Linha("19200", 2, 0, 0);
  TVURuECF ecf;
  estacao.Ativa(ecf);
  // The model's handshake kept, the speed and parity the station chose.
  EXPECT_EQ(ecf.Device()->GetBaud(), 19200);
  EXPECT_EQ(ecf.Device()->GetParity(), pEven);
  EXPECT_EQ(ecf.Device()->GetHandShake(), hsRTS_CTS);
  ecf.ProgramaAliquota(18, 'T', "");
  std::string cartao = "CARTAO";
  ecf.ProgramaFormaPagamento(cartao, true, "");

  estrada_ecf::Cupom(ecf);
  const std::string impresso = LerArquivo(impressora);
  EXPECT_NE(impresso.find("CPF/CNPJ consumidor: " + estrada_ecf::CPF), std::string::npos);
  EXPECT_NE(impresso.find("MD-5:" + estrada_ecf::MD5), std::string::npos);
  EXPECT_NE(impresso.find(estrada_ecf::FECHO), std::string::npos);
  estrada_ecf::CancelamentoLeituraXReducaoZ(ecf);
  EXPECT_NE(LerArquivo(impressora).find("REDUCAO Z"), std::string::npos);
}

}  // namespace
