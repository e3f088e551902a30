// The NCR bytes without a port: the command frame and its sequence, the cut
// of data and refusal replies, when a reply is whole, and the refusal texts.

#include <gtest/gtest.h>

#include "EcfTeste.h"
#include "NCRTeste.h"
#include "VURuECFNCR.h"
#include "VURuECFNCRProtocolo.h"
#include "VURuUtilBytes.h"

namespace ncr_teste::protocolo {

TEST(NCRProtocolo, QuadroDoComando) {
  TVURuECFNCRComando c;
  c.SetSeq(9);
  c.SetComando("63");  // sequence 10
  EXPECT_EQ(BytesParaHexa(c.PacoteEnvio()), "010A3F0049");  // LEN 0, CHK = 10 + 63
  c.SetComando("200");
  c.AddParam("A");
  c.AddParam("");
  // LEN 3: 'A' and two backslashes; CHK = (11 + 200 + 3 + 65 + 92 + 92) mod 256.
  EXPECT_EQ(BytesParaHexa(c.PacoteEnvio()), "010BC803415C5CCF");
  c.SetSeq(255);
  c.SetTimeOut(7);
  c.SetComando("7");
  EXPECT_EQ(c.Seq(), 1);
  EXPECT_TRUE(c.Params().empty());
  EXPECT_EQ(c.TimeOut(), 0);
}

TEST(NCRProtocolo, AreaAlemDeUmByteRecusada) {
  TVURuECFNCRComando c;
  c.SetComando("204");
  c.AddParam(std::string(254, 'x'));  // 255 bytes with its backslash: fits
  EXPECT_EQ(static_cast<unsigned char>(c.PacoteEnvio()[3]), 255);
  c.AddParam("");
  EXPECT_THROW(c.PacoteEnvio(), EVURuECFCMDInvalido);
}

TEST(NCRProtocolo, CorteDasRespostas) {
  TVURuECFNCRResposta r;
  // Command 65 (fields 1 and 6) with bytes whose sum passes 255.
  const std::string dados = "9" + std::string("\xF0\xF0\xF0\xF0\xF0\xF0");
  r.SetResposta(Dados(33, 65, dados));
  EXPECT_EQ(r.Seq(), 33);
  ASSERT_EQ(r.Params().size(), 2u);
  EXPECT_EQ(r.Param(1), "9");
  EXPECT_EQ(r.Param(2), dados.substr(1));

  r.SetResposta(Dados(1, 250, "123456"));  // not in the field table
  EXPECT_TRUE(r.Params().empty());
  EXPECT_THROW(r.Param(1), EVURuECFErro);

  r.SetResposta(Recusa(12, 15));
  EXPECT_EQ(r.Retorno(), std::string("\x0C\x0F"));
  EXPECT_EQ(r.DescRetorno(), "O comando enviado não pode ser executado pois o ECF está em repouso.");

  std::string errado = Dados(1, 7, "001");
  errado.back() = static_cast<char>(errado.back() + 1);
  // The bytes in hexadecimal: the raw length's 0 byte would end the text.
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { r.SetResposta(errado); }),
            "01070300303031 | 01010703003030319DResposta inválida. CheckSum da Resposta não está correto.");
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { r.SetResposta("X123"); }),
            "Resposta inválida. Não inicia com SOH (01) ou CAN (24) ");
  r.SetResposta("");
  EXPECT_TRUE(r.Params().empty());
  EXPECT_TRUE(r.Retorno().empty());
}

TEST(NCRProtocolo, FimDaLeitura) {
  const std::string cheia = Dados(1, 7, "001");
  const struct {
    std::string recebido;
    bool completa;
  } casos[] = {
      {"", false},
      {std::string(1, ncr::WAK), true},
      {std::string(1, ncr::NAK), true},
      {Recusa(1, 1).substr(0, 4), false},
      {Recusa(1, 1), true},
      {cheia.substr(0, cheia.size() - 1), false},
      {cheia, true},
  };
  for (const auto& c : casos) EXPECT_EQ(ncr::RespostaCompleta(c.recebido), c.completa) << BytesParaHexa(c.recebido);
}

TEST(NCRProtocolo, TextosDosRetornos) {
  const struct {
    int grupo, codigo;
    std::string texto;
  } casos[] = {
      {12, 15, "O comando enviado não pode ser executado pois o ECF está em repouso."},
      {1, 200, "Tamanho do parâmetro menor que o mínimo permitido."},
      {6, 0, "Caractere inválido no parâmetro."},
      {7, 1, "Ocorreu erro no envio do pacote de comando."},
      {32, 1, "Velocidade da porta serial inválida."},
      {7, 8, ""},
      {0, 0, ""},
  };
  for (const auto& c : casos) EXPECT_EQ(ncr::TextoRetorno(c.grupo, c.codigo), c.texto) << c.grupo << "/" << c.codigo;
}

TEST(NCRProtocolo, CodigoNoTextoDoErro) {
  EXPECT_EQ(ncr::CodigoDoErro("Erro retornado pela Impressora: NCR 7167/7197\n\nErro: 012/015 - O comando"),
            std::make_pair(12, 15));
  // The model text carries digits and a slash: only the printer's pair counts.
  EXPECT_EQ(ncr::CodigoDoErro("Impressora NCR 7167/7197 não responde"), std::make_pair(-1, -1));
  EXPECT_EQ(ncr::CodigoDoErro("Erro: 012/016 - x"), std::make_pair(12, 16));
}

}  // namespace ncr_teste::protocolo
