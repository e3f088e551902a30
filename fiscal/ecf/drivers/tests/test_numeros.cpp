// The kit's reader of a printer's numbers: digits and, where the field has
// one, a single separator; anything else is an unreadable reply, never a value.

#include <gtest/gtest.h>

#include "EcfTeste.h"
#include "VURuECFCampos.h"

TEST(NumerosDaImpressora, SoDigitosEUmSeparador) {
  struct Caso {
    const char* texto;
    int casas;
    char separador;
    double valor;  // < 0: unreadable
  };
  const Caso casos[] = {
      {"001250", 2, '\0', 12.50},   {"  0012 ", 2, '\0', 0.12}, {"18,00", 2, ',', 18},  {"12,5", 2, ',', 12.5},
      {"18", 2, ',', 18},           {"1234567", 3, '\0', 1234.567}, {"0.999", 3, '.', 0.999},
      {"-100", 2, '\0', -1},        {"+100", 2, '\0', -1},      {"1e5", 2, '\0', -1},  {"nan", 2, '\0', -1},
      {"inf", 2, '\0', -1},         {"12 34", 2, '\0', -1},     {"1,2,3", 2, ',', -1}, {"12,50", 2, '\0', -1},
      {"", 2, '\0', -1},            {"   ", 2, '\0', -1},       {",", 2, ',', -1},     {"1234567890123456789", 2, '\0', -1},
      {"12.50", 2, ',', -1},
      // A wide register: its leading zeros are no digits of the value.
      {"0000000000001234567", 2, '\0', 12345.67}, {"0000000000000000000", 2, '\0', 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    if (c.valor < 0) {
      EXPECT_THROW(vuruecf::Decimal(c.texto, c.casas, c.separador), EVURuECFRespostaInvalida);
    } else {
      EXPECT_DOUBLE_EQ(vuruecf::Decimal(c.texto, c.casas, c.separador), c.valor);
    }
  }
  EXPECT_EQ(vuruecf::Inteiro(" 000123"), 123);
  EXPECT_THROW(vuruecf::Inteiro("12a"), EVURuECFRespostaInvalida);
}

// The fixed-position amount keeps what its callers rely on (a field the
// reply does not reach is none) and refuses what is not a number.
TEST(NumerosDaImpressora, CampoDinheiroDeUmaResposta) {
  EXPECT_DOUBLE_EQ(vuruecfcampos::CampoDinheiro("X000000012345", 2, 12), 123.45);
  EXPECT_DOUBLE_EQ(vuruecfcampos::CampoDinheiro("X0001", 2, 12), 0.01);  // cut by the reply's end
  EXPECT_DOUBLE_EQ(vuruecfcampos::CampoDinheiro("X", 2, 12), 0);
  EXPECT_DOUBLE_EQ(vuruecfcampos::CampoDinheiroComSinal("X-00000001000", 2, 12), -10);
  for (const char* ruim : {"X-00000001000", "X00001e5", "Xnan", "X00,50"})
    EXPECT_THROW(vuruecfcampos::CampoDinheiro(ruim, 2, 12), EVURuECFRespostaInvalida) << ruim;
  // Without the model, the loop's error names the printer on its way out.
  EXPECT_EQ(ErroDe<EVURuECFRespostaInvalida>([] { vuruecf::Inteiro("x"); }),
            "Erro. Resposta da Impressora inválida\r\n (número \"x\")");
}

TEST(NumerosDaImpressora, TextosNaoTributados) {
  vuruecf::TVURuECFNaoTributado n;
  ASSERT_TRUE(vuruecf::NaoTributado("FS2", n));
  EXPECT_EQ(n.Tipo, 'F');
  EXPECT_TRUE(n.ISSQN);
  EXPECT_EQ(n.Numero, 2);
  ASSERT_TRUE(vuruecf::NaoTributado("N1", n));
  EXPECT_FALSE(n.ISSQN);
  for (const char* nao : {"F", "FF", "F4", "T18,00", "01", "SF1", "I10"}) EXPECT_FALSE(vuruecf::NaoTributado(nao, n)) << nao;
}

#include "SomasTeste.h"

// The tests' own check bytes against the published check values of the
// standard algorithms ("123456789").
TEST(SomasDosTestes, ValoresDeConferencia) {
  const std::string s = "123456789";
  EXPECT_EQ(somas_teste::Crc16(s, 0x8005, 0x0000, true), 0xBB3D);   // CRC-16/ARC
  EXPECT_EQ(somas_teste::Crc16(s, 0x8005, 0xFFFF, true), 0x4B37);   // Modbus
  EXPECT_EQ(somas_teste::Crc16(s, 0x1021, 0xFFFF, false), 0x29B1);  // CCITT-FALSE
  EXPECT_EQ(somas_teste::Crc16(s, 0x1021, 0x0000, false), 0x31C3);  // XMODEM
  EXPECT_EQ(somas_teste::Soma(s, 8), 0xDDu);
  EXPECT_EQ(somas_teste::Xor(s), 0x31);
  EXPECT_EQ(somas_teste::DoisBytesLE(0x1234), std::string("\x34\x12"));
  EXPECT_EQ(somas_teste::Hexa(0xA3F, 4), "0A3F");
}
