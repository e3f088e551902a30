// The Schalter bytes without a port: frames, the block check, the return
// codes' texts and when a reply is whole.

#include <gtest/gtest.h>

#include "VURuECFClass.h"
#include "VURuECFSchalterQuadro.h"
#include "VURuUtilBytes.h"

namespace {

TEST(SchalterQuadro, QuadrosDosComandos) {
  const struct {
    std::string comando, quadro;
  } casos[] = {
      {"DF2020", "1B66DF202060"},
      {"E02020", "1B66E020205F"},
      {"1220", "1B6612204D"},
      {"6E414243", "1B6E4142430D"},
      // the rate programming '"' 04 T 1800
      {"2230345431383030", "1B662230345431383030DC"},
      {"", ""},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(BytesParaHexa(schalter::MontaComando(HexaParaBytes(c.comando))), c.quadro) << c.comando;
  }
}

TEST(SchalterQuadro, SomaDeCadaQuadroMultiploDe256) {
  for (const std::string& cmd : {std::string("\xD1\x20"),
                                 std::string("\x06\x20\x20"
                                             "OPERADOR"),
                                 std::string(300, '\xFF')}) {
    int soma = 0;
    for (char b : schalter::MontaComando(cmd)) soma += static_cast<std::uint8_t>(b);
    EXPECT_EQ(soma % 256, 0);
  }
}

TEST(SchalterQuadro, BlocoComVerificadorErradoRecusado) {
  std::string bloco = schalter::MontaComando(
      "\xE4\x20\x20"
      "3,10");
  EXPECT_TRUE(schalter::BlocoValido(bloco));
  bloco.back() = static_cast<char>(bloco.back() + 1);
  EXPECT_FALSE(schalter::BlocoValido(bloco));
  EXPECT_FALSE(schalter::BlocoValido("\x1B"));
}

TEST(SchalterQuadro, TextosDosCodigosDeRetorno) {
  const struct {
    int codigo;
    std::string texto;
  } casos[] = {
      {0, ""},
      {27, ""},
      {65, "Comando não permitido com a Impressora EM VENDA."},
      {118, "Valor Total de Pagamentos‚ inferior ao Total da Venda  Erro:(118)"},
      {94, "Aliquota nao programada  Erro:(94)"},
      {148, "Relógio fora de operação (148). Será necessária uma Intervenção Técnica."},
      {81, "Papel próximo do fim."},
      {200, "Erro na impressora Schalter (200)"},
      {1, "Erro na impressora Schalter (1)"},
  };
  for (const auto& c : casos) EXPECT_EQ(schalter::MensagemRetorno(c.codigo, "Schalter"), c.texto) << c.codigo;
}

TEST(SchalterQuadro, QuandoARespostaEstaInteira) {
  using F = schalter::TFimLeitura;
  const struct {
    std::string resposta;
    int bytes;
    bool nadaEsperando;
    F fim;
  } casos[] = {
      {"", 0, true, F::Completa},
      {std::string(1, '\0'), 1, true, F::Completa},
      {"\x41", 73, true, F::SoRetorno},
      {"\x1B", 73, true, F::Incompleta},
      {std::string(72, 'x'), 73, true, F::Incompleta},
      {std::string(73, 'x'), 73, true, F::Completa},
      {"", -1, true, F::Incompleta},
      {"linha\n\x04", -1, true, F::Completa},
      {"linha\x04\r\n", -1, true, F::Completa},
      {"linha\n\x04", -1, false, F::Incompleta},
      {"a\x04linha", -1, true, F::Incompleta},
  };
  for (const auto& c : casos)
    EXPECT_EQ(schalter::FimDaLeitura(c.resposta, c.bytes, c.nadaEsperando), c.fim)
        << BytesParaHexa(c.resposta) << " " << c.bytes;
}

TEST(SchalterQuadro, CamposEValores) {
  const std::string bloco =
      "\x1B"
      "f\xE0"
      "0003"
      "  1.234,56 ";
  EXPECT_EQ(schalter::Campo(bloco, {4, 4}), "0003");
  EXPECT_DOUBLE_EQ(schalter::Valor(bloco, {8, 11}), 1234.56);
  EXPECT_EQ(schalter::Campo(bloco, {40, 4}), "");
  EXPECT_DOUBLE_EQ(schalter::Valor(bloco, {40, 4}), 0);
  // Digits, dots and one comma only: anything else is an unreadable reply,
  // never 0 or a value with a sign.
  for (const char* ruim : {"abc", "-1,50", "1e5", "1,2,3"})
    EXPECT_THROW(schalter::Valor(std::string("\x1B" "f\xE0") + ruim, {4, 5}), EVURuECFRespostaInvalida) << ruim;
}

}  // namespace
