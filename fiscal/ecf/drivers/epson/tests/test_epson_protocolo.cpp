// The Epson frames and replies as bytes, without a port.

#include <gtest/gtest.h>

#include "EcfTeste.h"
#include "EpsonTeste.h"
#include "VURuECFEpsonProtocolo.h"
#include "VURuPlataforma.h"

namespace epson_teste::protocolo {

// Builds the string byte by byte, so zero bytes are kept; a plain literal converted to std::string
// would end at the first one.
std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

TEST(EpsonComando, QuadroSemParametrosComSequenciaESoma) {
  TVURuECFEpsonComando c;
  c.SetComando("0905");
  // The first command already carries 0x82, because SetComando advances the sequence before it is
  // used.
  EXPECT_EQ(c.Seq(), 0x82);
  // The frame is STX, sequence, two command bytes, FS, two extension bytes and ETX. The extension
  // is sent as zeros even when none was set.
  const std::string corpo = B({0x02, 0x82, 0x09, 0x05, 0x1C, 0x00, 0x00, 0x03});
  // 02 + 82 + 09 + 05 + 1C + 03 = 0xB1
  EXPECT_EQ(c.FrameEnvio(), corpo + "00B1");
  // The library form has no sequence, framing bytes or sum, only the hexadecimal texts joined by
  // bars.
  EXPECT_EQ(c.FrameEnvioDLL(), "0905|0000");
}

TEST(EpsonComando, ParametroComBytesDeControleVaiEscapado) {
  TVURuECFEpsonComando c;
  c.SetComando("0A02");
  c.SetExtensao("0001");
  // Covers each byte that has a meaning in the frame. Inside a parameter they get an ESC in front,
  // while the FS before each parameter stays bare, which is how a reader tells data from
  // separator.
  c.AddParamString(B({'a', 0x1C, 0x02, 0x03, 0x1B, 'b'}));
  c.AddParamString("x|y");
  // The command's own 0x02 is escaped too.
  const std::string corpo = B({0x02, 0x82, 0x0A, 0x1B, 0x02, 0x1C, 0x00, 0x01, 0x1C, 'a', 0x1B, 0x1C, 0x1B, 0x02, 0x1B,
                               0x03, 0x1B, 0x1B, 'b', 0x1C, 'x', '|', 'y', 0x03});
  // The sum runs over the escaped bytes, the added ESCs included, so escaping has to come before
  // summing.
  EXPECT_EQ(c.FrameEnvio(), corpo + EpsonCheckSum(corpo));
  // The library takes the parameter as it is, a bar turned into a slash.
  EXPECT_EQ(c.FrameEnvioDLL(), "0A02|0001|" + B({'a', 0x1C, 0x02, 0x03, 0x1B, 'b'}) + "|x/y");
}

TEST(EpsonComando, TextoDaBibliotecaComParametrosVazios) {
  TVURuECFEpsonComando c;
  c.SetComando("0A01");
  c.AddParamString("");
  c.AddParamString("");
  // A bar precedes each parameter, so two empty ones leave two trailing bars and their positions
  // are not lost.
  EXPECT_EQ(c.FrameEnvioDLL(), "0A01|0000||");
}

TEST(EpsonComando, SequenciaVoltaA0x81DepoisDe0xFF) {
  TVURuECFEpsonComando c;
  std::vector<int> seqs;
  // Starting from 0x82, the 126th command reaches 0x82 + 125 = 0xFF. The next one wraps to 0x81,
  // which keeps the sequence byte clear of the control bytes that need escaping.
  for (int i = 0; i < 126; ++i) c.SetComando("0001");
  seqs.push_back(c.Seq());
  c.SetComando("0001");
  seqs.push_back(c.Seq());
  c.SetComando("0001");
  seqs.push_back(c.Seq());
  EXPECT_EQ(seqs, (std::vector<int>{0xFF, 0x81, 0x82}));
}

TEST(EpsonComando, CodigoComTamanhoErradoRecusadoEDoisCaracteresComoEstao) {
  TVURuECFEpsonComando c;
  // Four characters are decoded as hexadecimal into two bytes, and two characters are taken as the
  // bytes themselves. Other lengths, such as the three and five tried here, raise an error.
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { c.SetComando("905"); }), "Comando Epson deve ter 4 Caracteres em Hexadecimal");
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { c.SetExtensao("00001"); }),
            "Extensao de Comando Epson deve ter 4 Caracteres em Hexadecimal");
  c.SetComando("AB");
  EXPECT_EQ(c.Comando(), "AB");
  // Parameters and extension start again with each command.
  c.AddParamInteger(7);
  c.SetExtensao("0002");
  c.SetComando("0A04");
  EXPECT_EQ(c.Comando(), B({0x0A, 0x04}));
  EXPECT_EQ(c.Extensao(), B({0, 0}));
  EXPECT_EQ(c.Params().Count(), 0);
}

TEST(EpsonComando, ParametrosNumericosDatasELogicos) {
  TVURuECFEpsonComando c;
  c.SetComando("0A02");
  // Values are scaled by the number of decimals and sent as whole digits with no separator, so the
  // printer depends on the caller passing the right count.
  c.AddParamDouble(12.345, 2);   // 1234.5 -> 1234 (halves to even)
  c.AddParamDouble(1.5, 0);      // 2
  c.AddParamDouble(0.125, 2);    // 12.5 -> 12
  c.AddParamBool(true);
  c.AddParamBool(false);
  // 'D' sends only the date as DDMMYYYY and 'H' only the time as HHMMSS, both padded with zeros.
  c.AddParamDateTime(EncodeDateTime(2026, 3, 7, 9, 5, 1, 0), 'D');
  c.AddParamDateTime(EncodeDateTime(2026, 3, 7, 9, 5, 1, 0), 'H');
  std::vector<std::string> p;
  for (int i = 0; i < c.Params().Count(); ++i) p.push_back(c.Params()[i]);
  EXPECT_EQ(p, (std::vector<std::string>{"1234", "2", "12", "S", "N", "07032026", "090501"}));
}

TEST(EpsonCheckSum, QuatroDigitosNoMinimoEMaisQuandoPassaDeFFFF) {
  EXPECT_EQ(EpsonCheckSum(B({0x02, 0x80, 0x03})), "0085");
  // 300 x 255 = 76500 = 0x12AD4, so the sum is not cut to four digits. It also shows that bytes
  // are added as unsigned; as signed values each 0xFF would count as -1.
  EXPECT_EQ(EpsonCheckSum(std::string(300, '\xFF')), "12AD4");
}

// ---- Replies ----

struct CasoResposta {
  const char* nome;
  std::string bytes;
  bool verificaChecksum;
  std::string erro;  // empty: parsed
};

TEST(EpsonResposta, QuadrosSeriaisComoTabela) {
  // The fiscal status comes before the printer status in Resp, the reverse of their order in the
  // frame.
  Resp ok{{"12", B({'a', 0x1C, 'b'}), ""}, "0000", 0xC001, 0x0005};
  const std::string bom = Quadro(0x83, ok);
  std::string somaErrada = bom;
  // Swaps the last digit for one that is sure to differ, leaving the rest of the frame valid.
  somaErrada.back() = somaErrada.back() == '0' ? '1' : '0';
  // Three fields only: no return code.
  std::string tres = B({0x02, 0x83, 0, 0, 0x1C, 0xC0, 0, 0x1C, 0, 0, 0x03});
  // The sum is made correct so that only the missing field can cause the refusal.
  tres += EpsonCheckSum(tres);
  // Cutting the last sum digit moves ETX away from its place before the four digits, which is why
  // that case reports a missing ETX. Its check is off, so a wrong sum cannot be the cause. The
  // case without STX has the check on and still reports the STX first.
  const CasoResposta casos[] = {
      {"bom", bom, true, ""},
      {"soma errada", somaErrada, true, "Resposta inválida. CheckSum da Resposta não está correto."},
      {"soma errada sem verificar", somaErrada, false, ""},
      {"sem STX", bom.substr(1), true, "Resposta inválida. Não inicia com STX (02)"},
      {"sem ETX", bom.substr(0, bom.size() - 1), false, "Resposta inválida. Não finaliza com ETX (03)"},
      {"três campos", tres, true, "Resposta Incompleta"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    TVURuECFEpsonResposta r;
    r.VerificaChecksum = c.verificaChecksum;
    const std::string erro = ErroDe<EVURuECFErro>([&] { r.SetResposta(c.bytes); });
    if (!c.erro.empty()) {
      EXPECT_EQ(erro, c.erro);
      continue;
    }
    // ErroDe gives "(nada)" when nothing was thrown.
    EXPECT_EQ(erro, "(nada)");
    EXPECT_EQ(r.Seq(), 0x83);
    EXPECT_EQ(r.StatusPrinter(), 0x0005);
    EXPECT_EQ(r.StatusFiscal(), 0xC001);
    EXPECT_EQ(r.Retorno(), "0000");
    ASSERT_EQ(r.Params().Count(), 3);
    EXPECT_EQ(r.Params()[0], "12");
    // The escaped FS is data of the field, not a separator.
    EXPECT_EQ(r.Params()[1], B({'a', 0x1C, 'b'}));
    EXPECT_EQ(r.Params()[2], "");
  }
}

TEST(EpsonResposta, FormaDaBibliotecaCabecalhoECampos) {
  TVURuECFEpsonResposta r;
  // After eight digits that are not checked here come the printer status, the fiscal status and
  // the return code, which is stored in upper case. The final bar closes the last field and does
  // not open a fourth.
  r.SetResposta("0000000000050C010a02|:|FORMA|S||");
  EXPECT_EQ(r.StatusPrinter(), 0x0005);
  EXPECT_EQ(r.StatusFiscal(), 0x0C01);
  EXPECT_EQ(r.Retorno(), "0A02");
  ASSERT_EQ(r.Params().Count(), 3);
  EXPECT_EQ(r.Params()[0], "FORMA");
  EXPECT_EQ(r.Params()[2], "");
  // An empty reply raises nothing and clears what the previous one left, so old fields cannot be
  // read as new.
  r.SetResposta("");
  EXPECT_EQ(r.Params().Count(), 0);
  EXPECT_EQ(r.Retorno(), "");
}

TEST(EpsonResposta, FimDoQuadroEStatusDeTrabalho) {
  const std::string bom = Quadro(0x82, Resp{});
  EXPECT_TRUE(EpsonRespostaCompleta(bom));
  EXPECT_FALSE(EpsonRespostaCompleta(bom.substr(0, bom.size() - 1)));
  EXPECT_FALSE(EpsonRespostaCompleta(bom.substr(1)));
  // The working status counts as a complete frame, so a reader has to recognise it and go on
  // waiting for the real reply.
  EXPECT_TRUE(EpsonRespostaCompleta(kEpsonStatusTrabalhando));
  EXPECT_EQ(EpsonCheckSum(kEpsonStatusTrabalhando.substr(0, 3)), "0085");
}

TEST(EpsonErros, TextosDosCodigos) {
  struct Caso {
    std::uint8_t g, c;
    const char* texto;
  } casos[] = {
      {0x01, 0x02, "Comando inválido para documento atual."},
      {0x03, 0x04, "Falta de papel."},
      {0x0A, 0x15, "Cancelamento de CDC necessária."},
      {0x12, 0x07, "Número máximo de autenticações já impresso."},
      {0xFF, 0xFF, "Erro desconhecido."},
      {0x01, 0x04, "antes"},  // no text: left as it was
  };
  for (const auto& c : casos) {
    // The starting text separates a code that writes nothing from one that writes a text. Code
    // 0000 is different again: it empties the string.
    std::string t = "antes";
    DescricaoErroEpson(c.g, c.c, t);
    EXPECT_EQ(t, c.texto);
  }
  std::string t = "antes";
  DescricaoErroEpson(0, 0, t);
  EXPECT_EQ(t, "");
}

TEST(EpsonEscape, IdaEVolta) {
  // 0x1F and 0x20 mark the edge: control bytes up to 0x1F here gain an ESC, and the space does
  // not.
  const std::string dados = B({'x', 0x02, 0x1A, 0x1F, 0x20, 0x1B});
  EXPECT_EQ(EpsonEscapeString(dados), B({'x', 0x1B, 0x02, 0x1B, 0x1A, 0x1B, 0x1F, 0x20, 0x1B, 0x1B}));
  EXPECT_EQ(EpsonUnEscapeString(EpsonEscapeString(dados)), dados);
  // An ESC before an ordinary byte, or at the end, stays.
  EXPECT_EQ(EpsonUnEscapeString(B({0x1B, 'a', 0x1B})), B({0x1B, 'a', 0x1B}));
}

}  // namespace epson_teste::protocolo
