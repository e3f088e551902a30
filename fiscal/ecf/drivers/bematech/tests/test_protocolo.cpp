// The Bematech protocol's bytes without a port: frames of both generations,
// the split of a reply, the error texts of the status bytes, the registers.

#include <gtest/gtest.h>

#include "VURuECFBematechProtocolo.h"

namespace {

std::string H(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s += static_cast<char>(c);
  return s;
}

TEST(BematechProtocolo, QuadrosDasDuasGeracoes) {
  struct Caso {
    std::string cmd;
    bool fs;
    std::string quadro;
  } casos[] = {
      {"\x13", false, H({0x02, 0x04, 0x00, 0x1B, 0x13, 0x2E, 0x00})},
      {"\x13", true, H({0x02, 0x04, 0x00, 0x1C, 0x13, 0x2F, 0x00})},
      {H({0x23, 0x17}), true, H({0x02, 0x05, 0x00, 0x1C, 0x23, 0x17, 0x56, 0x00})},
      // A command that already begins with ESC or FS gets no second prefix.
      {"\x1b", true, H({0x02, 0x03, 0x00, 0x1B, 0x1B, 0x00})},
      {"\x1c\x13", false, H({0x02, 0x04, 0x00, 0x1C, 0x13, 0x2F, 0x00})},
      {"", true, ""},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(bematech::EmpacotaComando(c.cmd, c.fs), c.quadro) << "cmd de " << c.cmd.size() << " bytes, fs=" << c.fs;
    if (!c.quadro.empty()) {
      EXPECT_TRUE(bematech::QuadroCompleto(c.quadro));
      EXPECT_FALSE(bematech::QuadroCompleto(c.quadro.substr(0, c.quadro.size() - 1)));
    }
  }
  // Lengths and sums above one byte go out low byte first.
  const std::string longo(300, 'A');
  const std::string q = bematech::EmpacotaComando(longo, false);
  EXPECT_EQ(q.substr(0, 3), H({0x02, 303 % 256, 303 / 256}));
  const unsigned soma = 27 + 300 * 65;
  EXPECT_EQ(q.substr(q.size() - 2), H({static_cast<int>(soma % 256), static_cast<int>(soma / 256)}));
  EXPECT_EQ(bematech::CorpoDoQuadro(q), "\x1b" + longo);
}

TEST(BematechProtocolo, DivisaoDaResposta) {
  // Fixed length: data, ST1, ST2 (and ST3 low, high in FS).
  auto r = bematech::DividirResposta(H({0x11, 0x22, 0x33, 0x80, 0x01, 0x0B, 0x00}), 3, true);
  EXPECT_EQ(r.Dados, H({0x11, 0x22, 0x33}));
  EXPECT_EQ(r.ST1, 0x80);
  EXPECT_EQ(r.ST2, 0x01);
  EXPECT_EQ(r.ST3, 11);
  r = bematech::DividirResposta(H({0x01, 0x02, 0x03, 0x04, 0x05, 0x01}), 4, false);
  EXPECT_EQ(r.Dados, H({0x01, 0x02, 0x03, 0x04}));
  EXPECT_EQ(r.ST1, 0x05);
  EXPECT_EQ(r.ST2, 0x01);
  EXPECT_EQ(r.ST3, 0);
  // A status byte the reply lacks counts as 0; the data are what came.
  r = bematech::DividirResposta(H({0x41, 0x42}), 3, true);
  EXPECT_EQ(r.Dados, "AB");
  EXPECT_EQ(r.ST1 + r.ST2 + r.ST3, 0);
  // Variable length: status first, last byte not data.
  r = bematech::DividirResposta(H({0x00, 0x00, 0x02, 0x01, 'X', 'Y', 0x03}), -1, true);
  EXPECT_EQ(r.ST3, 0x0102);
  EXPECT_EQ(r.Dados, "XY");
  r = bematech::DividirResposta(H({0x00, 0x00, 'L', 'I', 'N', 0x03}), -1, false);
  EXPECT_EQ(r.Dados, "LIN");
}

TEST(BematechProtocolo, TextosDoStatus) {
  const std::string cupomAberto = "Cupom aberto\r\n";
  struct Caso {
    int st1, st2, st3;
    bool fs, status;
    std::string erro;
  } casos[] = {
      // Little paper only warns, in both generations.
      {0x40, 0, 0, false, false, ""},
      {0x40, 0, 0, true, false, ""},
      {0x02, 0, 0, false, false, cupomAberto},
      // The status command itself never reports the open coupon.
      {0x02, 0, 0, false, true, ""},
      // Texts of one bit index: ST1 first, then ST2.
      {0x85, 0x01, 0, false, false,
       "Número de parâmetros de CMD inválido\r\nComando não executado\r\nComando inexistente\r\nFim de papel\r\n"},
      {0, 0x80, 0, false, false, "Tipo de parâmetro de CMD inválido\r\n"},
      // FS: ST3 1..218 names the error the bits carry; bits with ST3 0 or
      // unknown are an error all the same, told by the bits' texts.
      {0x01, 0, 0, true, false, "Número de parâmetros de CMD inválido\r\n"},
      {0x01, 0, 219, true, false, "Número de parâmetros de CMD inválido\r\n"},
      {0x80, 0, 0, true, false, "Fim de papel\r\n"},
      {0x40, 0x01, 0, true, false, "Comando não executado\r\n"},
      {0, 0, 7, true, false, ""},
      {0x01, 0, 7, true, false, "Cupom fiscal aberto\r\n"},
      {0, 0x01, 218, true, false, "Cancelamento de Acréscimo/Desconto não permitido\r\n"},
      {0x80, 0, 11, true, false, "Impressora sem papel\r\n"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(bematech::ErrosDoStatus(c.st1, c.st2, c.st3, c.fs, c.status), c.erro)
        << "ST1=" << c.st1 << " ST2=" << c.st2 << " ST3=" << c.st3 << " fs=" << c.fs;
  EXPECT_TRUE(bematech::FimDePapel(0x80, 0));
  EXPECT_TRUE(bematech::FimDePapel(0, 11));
  EXPECT_FALSE(bematech::FimDePapel(0x40, 10));
  EXPECT_EQ(bematech::TextoStatus(0), "Número de parâmetros de CMD inválido");
  EXPECT_EQ(bematech::TextoStatus(16), "Comando ok");
  EXPECT_EQ(bematech::TextoStatus(16 + 166), "Aguardando impressão de cheque ou autenticação");
  EXPECT_EQ(bematech::TextoStatus(234), "Cancelamento de Acréscimo/Desconto não permitido");
  EXPECT_EQ(bematech::TextoStatus(235), "");
}

TEST(BematechProtocolo, RegistradoresTamanhoEForma) {
  struct Caso {
    int n, bytes;
    bool bcd;
  } casos[] = {{0, 15, false}, {3, 9, true}, {23, 6, true}, {29, 2, false}, {17, 1, false}, {32, 1925, false},
               {41, 3, true},  {49, 620, false}, {60, 42, false}, {1, 2, true}, {59, 2, true}, {254, 1, false}};
  for (const auto& c : casos) {
    EXPECT_EQ(bematech::Registrador(c.n).Bytes, c.bytes) << c.n;
    EXPECT_EQ(bematech::Registrador(c.n).BCD, c.bcd) << c.n;
  }
  EXPECT_TRUE(bematech::ACKValido(6));
  EXPECT_TRUE(bematech::ACKValido(255));
  EXPECT_FALSE(bematech::ACKValido(21));
}

}  // namespace
