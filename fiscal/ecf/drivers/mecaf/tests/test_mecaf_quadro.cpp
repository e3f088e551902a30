// The Mecaf bytes without a port: the frame, the cut of a reply, its code,
// the error texts, amounts and status bytes.

#include <gtest/gtest.h>

#include "VURuECFClass.h"
#include "VURuECFMecafQuadro.h"
#include "VURuUtilBytes.h"

namespace {

TEST(MecafQuadro, QuadroECorteDaResposta) {
  EXPECT_EQ(BytesParaHexa(mecaf::MontaComando("32")), "021B24333203");
  EXPECT_EQ(mecaf::CortaResposta("\x02+0000123\x03"), "+0000123");
  EXPECT_EQ(mecaf::CortaResposta("\x03"), "");
  EXPECT_EQ(mecaf::Codigo("-000002"), 2);
  EXPECT_EQ(mecaf::Codigo("-0000xx"), 0);
  EXPECT_EQ(mecaf::Codigo("+"), 0);
}

TEST(MecafQuadro, TextosDosErros) {
  const struct {
    int codigo;
    std::string texto;
  } casos[] = {
      {2, "Comando inexistente"},        {5, "Campo deve iniciar com `@´, `&´ ou `%´"},
      {33, "Detectado falta de papel"},  {8, "Erro retornado pelo ECF: 8"},
      {0, "Erro retornado pelo ECF: 0"}, {64, "Erro retornado pelo ECF: 64"},
  };
  for (const auto& c : casos) EXPECT_EQ(mecaf::MensagemErro(c.codigo), c.texto) << c.codigo;
}

TEST(MecafQuadro, ValoresEBytes) {
  EXPECT_DOUBLE_EQ(mecaf::Valor("+0000000000000001250", {6, 15}), 12.5);
  // Digits only: anything else is an unreadable reply, never 0 or a signed value.
  EXPECT_THROW(mecaf::Valor("+0000abc", {6, 15}), EVURuECFRespostaInvalida);
  EXPECT_THROW(mecaf::Valor("+0000-1250", {6, 15}), EVURuECFRespostaInvalida);
  EXPECT_THROW(mecaf::Valor("+00001e5", {6, 15}), EVURuECFRespostaInvalida);
  EXPECT_DOUBLE_EQ(mecaf::Valor("+0000", {6, 15}), 0);
  // The grand total's 19 digits.
  EXPECT_DOUBLE_EQ(mecaf::Valor("+00000000000000123456", {6, 19}), 1234.56);
  EXPECT_EQ(mecaf::Byte("+00002A", {6, 2}), 0x2A);
  EXPECT_THROW(mecaf::Byte("+0000ZZ", {6, 2}), EConvertError);
  EXPECT_EQ(mecaf::ByteOuPadrao("+0000", {6, 2}, 0), 0);
  EXPECT_EQ(mecaf::RemoveNulos(std::string("A\0B", 3)), "A B");
}

}  // namespace
