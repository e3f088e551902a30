// Epson cheques and CMC7 on the scripted printer: the positions file, the
// built-in line, a printer without the station, and the waits on the
// printer's status.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "EpsonTeste.h"
#include "VURuPlataforma.h"
#include "VURuUtilArquivos.h"

namespace fs = std::filesystem;

namespace epson_teste::cheque {

using P = std::vector<std::string>;

class EpsonCheque : public EpsonPty {
 protected:
  void SetUp() override {
    EpsonPty::SetUp();
    arquivo = (fs::temp_directory_path() / ("quorvi-poscheque-" + std::to_string(::getpid()) + ".dat")).string();
    EscreverArquivo(arquivo, "001=111,222,333,444,55,66,77,888,999,001,002,003,004,005,006\r\n");
    d->ArquivoPosCheque = arquivo;
  }
  void TearDown() override {
    EpsonPty::TearDown();
    fs::remove(arquivo);
  }
  P Params(const std::string& Cmd) {
    for (const auto& p : imp.Pedidos())
      if (p.comando == Cmd) return p.params;
    return {"(não enviado)"};
  }
  std::string arquivo;
};

TEST_F(EpsonCheque, BancoDoArquivoELinhaPadrao) {
  Ativar();
  d->ImprimeCheque("1", 123.45, "FORNECEDOR", "SAO PAULO", EncodeDate(2026, 12, 18), "OBS");
  EXPECT_EQ(Params("EE18/0000"), (P{"01", "001", "002", "003", "004", "005", "006"}));
  EXPECT_EQ(Params("EE1A/0001"), (P{"01", "111", "222", "333", "444", "55", "66", "77", "888", "999"}));
  EXPECT_EQ(Params("EE10/0000"), (P{"01", "12345", "FORNECEDOR", "SAO PAULO", "OBS", "", "18122026"}));
  EXPECT_EQ(imp.Comandos().front(), "0502/0000");

  imp.Limpar();
  d->ImprimeCheque("237", 1, "", "", EncodeDate(2026, 12, 18), "");
  EXPECT_EQ(Params("EE18/0000"), (P{"01", "240", "150", "840", "205", "840", "247"}));
  EXPECT_EQ(Params("EE1A/0001"), (P{"01", "840", "290", "500", "330", "14", "19", "37", "840", "476"}));

  // A bank code that is no number names no layout: refused before anything
  // is sent, never printed on the default one.
  for (const std::string banco : {"ABC", "", "1234"}) {
    imp.Limpar();
    EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->ImprimeCheque(banco, 1, "", "", EncodeDate(2026, 12, 18), ""); }),
              "Código de banco inválido: " + banco);
    EXPECT_TRUE(imp.Comandos().empty()) << banco;
  }
}

TEST_F(EpsonCheque, ChequeQueNaoSaiEsperaSoAteOTimeOut) {
  Ativar();
  // Cheque inside (bit 9), not done (bit 10 clear), still printing (fiscal bit 5).
  imp.Define("0001", Resp{{}, "0000", 0xC020, 0x0200});
  const auto inicio = std::chrono::steady_clock::now();
  d->ImprimeCheque("1", 1, "", "", EncodeDate(2026, 12, 18), "");
  const auto levou = std::chrono::steady_clock::now() - inicio;
  EXPECT_LT(levou, std::chrono::seconds(5));
  EXPECT_GE(imp.Contar("0001"), 2);
}

TEST_F(EpsonCheque, ChequeProntoECMC7) {
  Ativar();
  imp.Define("0001", Resp{{}, "0000", 0xC000, 0x0060});
  EXPECT_TRUE(d->GetChequePronto());
  imp.Define("0001", Resp{{}, "0000", 0xC000, 0x0000});
  imp.Define("0724", {{"<00100010<0180000025>600000001234["}});
  imp.Limpar();
  EXPECT_EQ(d->LeituraCMC7(), "<00100010<0180000025>600000001234[");
  EXPECT_EQ(imp.Comandos(), (P{"0721/0000", "0001/0000", "0724/0000", "0722/0000"}));
  EXPECT_EQ(imp.Pedidos()[0].params, (P{"1", "N", "N"}));
}

// A printer without the cheque station or the CMC7 reader refuses as the
// contract does, and nothing goes to the printer.
TEST_F(EpsonCheque, SemEstacaoRecusaSemEnviarNada) {
  imp.Define("090A", {{"", "", "", "", "N", "", "", "", "", "", "", "", "", "", "N"}});
  Ativar();
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->ImprimeCheque("1", 1, "", "", 0, ""); }),
            "Rotina de Impressão de Cheques não implementada para Impressora Epson ");
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->LeituraCMC7(); }),
            "Rotina de Leitura de CMC7 de Cheques não implementada para Impressora Epson ");
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { d->CancelaImpressaoCheque(); }),
            NaoImplementado("CancelaImpressaoCheque", "Epson"));
  EXPECT_TRUE(imp.Comandos().empty());
}

TEST(EpsonPosicaoCheque, LinhaCurtaDeixaBrancos) {
  const TPosicaoCheque p("123,45");
  EXPECT_EQ(p.EE1A()[0], "123");
  EXPECT_EQ(p.EE1A()[1], "45 ");
  EXPECT_EQ(p.EE18()[5], "   ");
}

}  // namespace epson_teste::cheque
