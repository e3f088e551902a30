// The Yanco bytes without a port: the frame and its 16-bit sum, the
// sequence, the return code of a reply and when a reply is whole.

#include <gtest/gtest.h>

#include "VURuECFYancoQuadro.h"
#include "VURuUtilBytes.h"
#include "YancoTeste.h"

namespace yanco_teste::quadro {

TEST(YancoQuadro, QuadroESoma) {
  EXPECT_EQ(BytesParaHexa(yanco::MontaQuadro(1, "25")), "02303030313235" "03" "012D");
  // STX, "0001" and ETX add 198; 256 bytes 0xFF and ':' bring it to 65536.
  const std::string cheio(256, '\xFF');
  const std::string q65536 = yanco::MontaQuadro(1, cheio + ":");
  EXPECT_EQ(BytesParaHexa(q65536.substr(q65536.size() - 2)), "0000");
  const std::string q65537 = yanco::MontaQuadro(1, cheio + ";");
  EXPECT_EQ(BytesParaHexa(q65537.substr(q65537.size() - 2)), "0001");
}

TEST(YancoQuadro, Sequencia) {
  EXPECT_EQ(yanco::ProximaSequencia(0), 1);
  EXPECT_EQ(yanco::ProximaSequencia(9998), 9999);
  EXPECT_EQ(yanco::ProximaSequencia(9999), 1);
}

TEST(YancoQuadro, CodigoDaResposta) {
  const std::string quadro = yanco::MontaQuadro(7, "25");
  const struct {
    std::string resposta, codigo, dados;
  } casos[] = {
      {Resposta("0007", "00"), "00", "00"},
      {Resposta("0007", "10"), "10", "10"},
      {Resposta("0007", "40"), "40", "40"},
      {Resposta("0007", "100"), "00", "100"},  // three characters are data
      {Resposta("0008", "00"), "EE", "00"},    // another sequence
  };
  for (const auto& c : casos) {
    EXPECT_EQ(yanco::CodigoRetorno(quadro, c.resposta), c.codigo) << c.resposta;
    EXPECT_EQ(yanco::Dados(c.resposta), c.dados) << c.resposta;
  }
  EXPECT_EQ(yanco::MensagemRetorno("EE"), "Retorno da Impressora inválido.");
  EXPECT_EQ(yanco::MensagemRetorno("50"), "Necessita Redução Z");
  EXPECT_EQ(yanco::MensagemRetorno("99"), "Erro Código (99)");
  EXPECT_EQ(yanco::MensagemRetorno("00"), "");
}

TEST(YancoQuadro, FimDaLeitura) {
  const std::string r = Resposta("0001", "0");
  EXPECT_TRUE(yanco::RespostaCompleta(r));
  EXPECT_FALSE(yanco::RespostaCompleta(r.substr(0, r.size() - 1)));
  EXPECT_FALSE(yanco::RespostaCompleta(std::string("\x02\x03zz")));
}

}  // namespace yanco_teste::quadro
