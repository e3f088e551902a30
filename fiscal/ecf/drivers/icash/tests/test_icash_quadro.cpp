// The ICash bytes without a port: the frame, the data block check, the
// result cut, the status texts and the consumer's document field.

#include <gtest/gtest.h>

#include "ICashTeste.h"
#include "VURuECFICashQuadro.h"
#include "VURuUtilBytes.h"

namespace icash_teste::quadro {

TEST(ICashQuadro, QuadroEBloco) {
  // The last two bytes are the sum of all those before them, high byte first: 02 + 31 + 30 + 03 =
  // 0066 in hexadecimal.
  EXPECT_EQ(BytesParaHexa(icash::MontaQuadro("10")), "023130030066");
  // A reply is two status bytes followed by a frame built like the host's own. The leading "00" of
  // the data does not reach the result.
  const std::string boa = std::string("0 ") + icash::MontaQuadro("00123");
  EXPECT_TRUE(icash::BlocoCompleto(boa));
  EXPECT_TRUE(icash::BlocoConfere(boa));
  EXPECT_EQ(icash::Resultado(boa), "123");
  std::string ruim = boa;
  // Index 5 is the digit '1' of the data, after two status bytes, the start byte and "00". Making
  // it '9' puts the sum off by 8.
  ruim[5] = '9';
  EXPECT_FALSE(icash::BlocoConfere(ruim));
  // With the last checksum byte cut off, the block counts as still arriving.
  EXPECT_FALSE(icash::BlocoCompleto(boa.substr(0, boa.size() - 1)));
  // A dump has no frame: it ends at byte 0x0C plus two status bytes. The literal is split because
  // "\x0C0" would be read as one longer escape.
  EXPECT_TRUE(icash::DumpCompleto(std::string("abc\x0C") + "0 "));
}

TEST(ICashQuadro, TextosDoStatus) {
  // A space means no error. 'Z' has no text of its own, so its decimal value, 90, is shown.
  const struct {
    unsigned char st2;
    std::string texto;
  } erros[] = {
      {' ', ""},
      {'$', "Comando Inválido"},
      {'\'', "Erro de Cupom Aberto"},
      {'@', "Jumper de Intervenção na Posição Errada"},
      {'D', "Efetuar Redução Z"},
      {'Z', "Erro retornado pelo ECF ICash: 90"},
  };
  for (const auto& e : erros) EXPECT_EQ(icash::TextoST2(e.st2, "ICash"), e.texto) << e.st2;
  EXPECT_EQ(icash::TextoST1('B', "ICash"), "Emitindo Relatório Gerencial");
  EXPECT_EQ(icash::TextoST1(0, "ICash"), "");
  EXPECT_EQ(icash::TextoST1('Z', "ICash"), "Status retornado pelo ECF ICash: 90");
}

TEST(ICashQuadro, CampoDoDocumento) {
  EXPECT_EQ(icash::CampoDocumento("123.456.789-01"), std::string(18, ' ') + "123.456.789-01");
  EXPECT_EQ(icash::CampoDocumento("12345678000199"), "12.345.678/0001-99" + std::string(14, ' '));
  EXPECT_EQ(icash::CampoDocumento("12345678000199").size(), 32u);
}

}  // namespace icash_teste::quadro
