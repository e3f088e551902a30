// The ESC/ECF bytes without a port: the command frame, the raw-command parser,
// reply parsing and its check byte, the error texts and the Z-data look-up.

#include <gtest/gtest.h>

#include "EcfTeste.h"
#include "ImpressoraEscECF.h"
#include "VURuECFEscECFQuadro.h"
#include "VURuPlataforma.h"

namespace escecf_teste {

TEST(EscECFQuadro, ComandoDeRegistradorByteAByte) {
  TVURuECFEscECFComando c;
  c.SetCMD(26);
  c.SetSEQ(7);
  c.AddParamString("15|0");
  // The six header bytes are SOH, SEQ 7, CMD 26, a zero EXT and LEN 5, low byte first. The "|"
  // already inside the parameter stays, and one more closes it. The check byte sums SEQ through
  // the data without SOH: 0x07 + 0x1A + 0x05 + 0x18E for "15|0|" gives 0x1B4, of which 0xB4 is
  // kept.
  EXPECT_EQ(c.GetComando(), B({0x01, 0x07, 0x1A, 0x00, 0x05, 0x00}) + "15|0|" + B({0xB4}));
}

TEST(EscECFQuadro, ParametrosEscapadosSemBrancosFinaisECortadosEm512) {
  TVURuECFEscECFComando c;
  c.SetCMD(9);
  // The stored parameter holds the line feed as the four characters \x0A and has lost its trailing
  // blanks. GetComando turns the escape back into one byte, so the data, which starts at offset 6
  // after the header, is "A", LF, "B", "|".
  c.AddParamString("A\nB   ");
  ASSERT_EQ(c.Params().Count(), 1);
  EXPECT_EQ(c.Params()[0], "A\\x0AB");
  EXPECT_EQ(c.GetComando().substr(6, 4), "A\nB|") << "o LF escapado sai como o byte";

  c.SetCMD(9);
  EXPECT_EQ(c.Params().Count(), 0) << "CMD começa um comando novo";
  c.AddParamString(std::string(300, 'x'));
  c.AddParamString(std::string(300, 'y'));
  // The two parameters with their separators make 602 bytes. The cut at 512 keeps 300 x, one "|"
  // and 211 y. The frame adds six header bytes and the check byte, so the next-to-last byte is the
  // last one of the data.
  const AnsiString q = c.GetComando();
  EXPECT_EQ(q.substr(4, 2), B({0x00, 0x02})) << "LEN 512";
  EXPECT_EQ(q.size(), 512u + 7);
  EXPECT_EQ(q[q.size() - 2], 'y') << "o corte cai dentro do parâmetro e tira o último |";
}

TEST(EscECFQuadro, NumerosEDatasDosParametros) {
  TVURuECFEscECFComando c;
  // Half a cent is not rounded up here: 12.345 with two decimals gives 1234, with no decimal mark.
  // The next value guards the other side, since plain truncation would turn 2.9999999999 into 2
  // instead of 3.
  c.AddParamDouble(12.345, 2);
  c.AddParamDouble(2.9999999999, 0);
  c.AddParamInteger(-5);
  c.AddParamDateTime(EncodeDateTime(2026, 12, 18, 9, 8, 7, 0), 'D');
  c.AddParamDateTime(EncodeDateTime(2026, 12, 18, 9, 8, 7, 0), 'H');
  // 'D' gave only the date and 'H' only the time. With 'X' both come out joined, day first,
  // followed by the suffix passed as third argument.
  c.AddParamDateTime(EncodeDateTime(2026, 12, 18, 9, 8, 7, 0), 'X', "V");
  EXPECT_EQ(c.Params().Lines,
            (std::vector<std::string>{"1234", "3", "-5", "18122026", "090807", "18122026090807V"}));
}

TEST(EscECFQuadro, ComandosMalFormadosRecusados) {
  TVURuECFEscECFComando c;
  c.SetCMD(255);
  // SetCMD accepts 255 on its own; the missing EXT is reported when the frame is built.
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { c.GetComando(); }), "Para comandos 255, EXT deve ser especificado");
  struct Caso {
    AnsiString bruto;
    const char* erro;
  };
  // A raw command starts with the CMD byte and the EXT byte, and EXT is non-zero exactly when CMD
  // is 255. The third entry has six bytes, one fewer than the other two, and gets the general
  // refusal.
  const Caso casos[] = {
      {B({0xFF, 0x00}) + "12345", "Erro ! CMD = 255 e EXT = 0"},
      {B({0x05, 0x01}) + "12345", "Erro ! EXT deve ser 0 quando comando <> 255"},
      {B({0x05, 0x00}) + "1234", "Comando EscECF inválido"},
  };
  for (const Caso& k : casos)
    EXPECT_EQ(ErroDe<EVURuECFErro>([&] { c.AnalisaComando(k.bruto); }), k.erro) << k.erro;

  // A well-formed raw command: one parameter per line.
  const AnsiString q = c.AnalisaComando(B({0x1A, 0x00}) + "15|0\r\nX");
  // AnalisaComando fills the command object and also returns the finished frame, so both are
  // checked. The line break between the parameters becomes "|" in the frame.
  EXPECT_EQ(c.GetCMD(), 26);
  EXPECT_EQ(c.Params().Lines, (std::vector<std::string>{"15|0", "X"}));
  EXPECT_EQ(q.substr(6, 7), "15|0|X|");
}

TEST(EscECFResposta, CompletaECamposPorBloco) {
  struct Caso {
    std::string nome;
    AnsiString bytes;
    bool completa;
  };
  const AnsiString vazia = Frame(3, 26, 0, Ret(), "");
  // Eleven bytes come before the data and one check byte after it, so 12 is the shortest full
  // reply. The third entry is cut at 14 bytes and holds three of its five data bytes.
  const Caso casos[] = {
      {"11 bytes", vazia.substr(0, 11), false},
      {"TBR 0 em 12", vazia, true},
      {"dados pela metade", Frame(3, 26, 0, Ret(), "1|2|3").substr(0, 14), false},
      {"outro primeiro byte", B({0x06}) + vazia.substr(1), false},
  };
  for (const Caso& k : casos) EXPECT_EQ(RespostaEscECFCompleta(k.bytes), k.completa) << k.nome;

  struct Campos {
    std::string brs;
    std::vector<std::string> campos;
  };
  // A closing "|" adds no empty field, and a last field without one still counts. Empty data gives
  // no field at all, rather than one empty field. BRS keeps the data as received, separators
  // included.
  for (const Campos& k : {Campos{"1|2|3", {"1", "2", "3"}}, Campos{"1|2|", {"1", "2"}}, Campos{"", {}}}) {
    TVURuECFEscECFResposta r;
    r.SetResposta(Frame(9, 26, 0, Ret(1, 2, 3, 4), k.brs));
    EXPECT_EQ(r.Params().Lines, k.campos) << k.brs;
    EXPECT_EQ(r.BRS(), k.brs);
    EXPECT_EQ(r.TBR(), static_cast<int>(k.brs.size()));
    EXPECT_EQ(r.SEQ(), 9);
    EXPECT_EQ(r.RET().Fabricante(), 4);
  }

  // The fields of the blocks of one answer add up until the reply is cleared.
  TVURuECFEscECFResposta r;
  r.SetResposta(Frame(1, 26, 0, Ret(0), "a|b|"));
  r.SetResposta(Frame(1, 26, 0, Ret(1), "c|"));
  EXPECT_EQ(r.Params().Lines, (std::vector<std::string>{"a", "b", "c"}));
  // BRS holds just the latest block, while Params has gathered the fields of both. A caller that
  // reuses a reply object for another command must therefore clear it first, or old fields stay in
  // front of the new ones.
  EXPECT_EQ(r.BRS(), "c|");
  r.Clear(true);
  EXPECT_EQ(r.Params().Count(), 0);
}

TEST(EscECFResposta, ByteDeConferenciaECurtas) {
  TVURuECFEscECFResposta r;
  AnsiString q = Frame(1, 26, 0, Ret(), "1|");
  q.back() = static_cast<char>(q.back() + 1);
  // The last byte was raised by one, so the calculated sum is one less than the byte received. The
  // casts to an unsigned byte keep both numbers in 0 to 255, as the message prints them, even
  // where char is signed.
  const std::string soma = std::to_string(static_cast<std::uint8_t>(q.back() - 1));
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { r.SetResposta(q); }),
            "Erro CHK Resposta. Calculado:" + soma + " Recebido:" + std::to_string(static_cast<std::uint8_t>(q.back())));
  // Nine bytes are fewer than the fixed part of a full reply, so the size is reported and no check
  // byte is compared.
  EXPECT_EQ(ErroDe<EVURuECFCMDInvalido>([&] { r.SetResposta(Frame(1, 26, 0, Ret(), "").substr(0, 9)); }),
            "Tamanho de Resposta muito curto: 9 bytes");

  // A short reply has no SEQ, CMD or data: CAT follows the first byte directly, then the four RET
  // bytes, the first of which ECF() returns. The same object accepts it after the two refusals
  // above.
  r.SetResposta(Curta(escecf::NAK, 5, Ret(10)));
  EXPECT_EQ(r.CAT(), 5);
  EXPECT_EQ(r.RET().ECF(), 10);
  TVURuECFEscECFRET ret;
  EXPECT_EQ(ErroDe<EVURuECFErro>([&] { ret.SetRET("abc"); }), "RET deve ter tamanho de 4 bytes");
}

// Replies written out byte by byte: a full reply is whole only at its stated
// length (TBR data bytes and the check byte, the sum of SEQ .. the data), a
// short reply only as DC1 or NAK and five bytes; anything else is invalid,
// never read as a reply.
TEST(EscECFResposta, InteiraSoNoSeuTamanhoComSeuVerificador) {
  struct Caso {
    std::string nome;
    AnsiString bytes;
    bool valida;
    int cat = 0;
    std::string brs = {};
  };
  // SEQ 0x7B, CMD 26, CAT 0, RET 1 0 0 0, TBR 2, "AB": the bytes after SOH
  // sum to 0x7B + 0x1A + 1 + 2 + 0x41 + 0x42 = 0x11B, check byte 0x1B.
  const AnsiString inteira = B({0x01, 0x7B, 0x1A, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x41, 0x42, 0x1B});
  // SEQ 0x60: the bytes after SOH sum to 0x100, so a missing check byte read
  // as 0 would match.
  const AnsiString semVerificador = B({0x01, 0x60, 0x1A, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x41, 0x42});
  // The valid entries pin both forms of reply, and the others each break one condition. In "TBR
  // maior que os dados" only the "A" is left before 0x1B, which makes 13 bytes where TBR 2
  // requires 14. The six-byte entries starting with ACK or SOH show that the length alone does not
  // make a short reply.
  const Caso casos[] = {
      {"inteira", inteira, true, 0, "AB"},
      {"TBR 0 em 12 bytes", B({0x01, 0x05, 0x1A, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20}), true},
      {"NAK e cinco bytes", B({0x15, 0x02, 0x01, 0x00, 0x00, 0x00}), true, 2},
      {"DC1 e cinco bytes", B({0x11, 0x00, 0x00, 0x00, 0x00, 0x00}), true},
      {"sem o byte de conferência, soma 0", semVerificador, false},
      {"TBR maior que os dados", inteira.substr(0, 12) + B({0x1B}), false},
      {"um byte depois do verificador", inteira + B({0x06}), false},
      {"outro byte inicial", B({0x02}) + inteira.substr(1), false},
      {"seis bytes começando por ACK", B({0x06, 0x02, 0x01, 0x00, 0x00, 0x00}), false},
      {"seis bytes começando por SOH", B({0x01, 0x00, 0x00, 0x00, 0x00, 0x00}), false},
      {"NAK curto", B({0x15, 0x02, 0x01, 0x00, 0x00}), false},
      {"NAK com um byte a mais", B({0x15, 0x02, 0x01, 0x00, 0x00, 0x00, 0x00}), false},
      {"DC1 sozinho", B({0x11}), false},
      {"11 bytes", inteira.substr(0, 11), false},
  };
  for (const Caso& k : casos) {
    // Each case gets its own object, because fields add up across replies and would otherwise
    // carry over.
    TVURuECFEscECFResposta r;
    if (!k.valida) {
      EXPECT_THROW(r.SetResposta(k.bytes), EVURuECFCMDInvalido) << k.nome;
      continue;
    }
    EXPECT_NO_THROW(r.SetResposta(k.bytes)) << k.nome;
    EXPECT_EQ(r.CAT(), k.cat) << k.nome;
    EXPECT_EQ(r.BRS(), k.brs) << k.nome;
  }
}

TEST(EscECFErros, CategoriaEMotivoComoTexto) {
  struct Caso {
    int cat, motivo;
    std::string texto;
  };
  // The first RET byte is the reason. A reason without a text leaves its bare number, as with 99
  // in category 2, and an unknown category such as 17 keeps the dash with nothing after it. The
  // two blanks that end the ISSQN text are part of the expected string.
  const Caso casos[] = {
      {2, 1, "Categoria: 2-Erro em parâmetro do comando\r\nMotivo: 1-Conteúdo de parâmetro inválido no comando."},
      {6, 1,
       "Categoria: 6-Erro em Comprovante Não Fiscal\r\nMotivo: 1-Comando enviado não pode ser executado, pois "
       "existe um Cupom Fiscal aberto."},
      {7, 9, "Categoria: 7-Erro em Relatório Gerencial ou CCD\r\nMotivo: 9-CCD especificado já foi estornado."},
      {12, 1, "Categoria: 12-Sem Papel\r\nMotivo: 1"},
      {14, 2, "Categoria: 14-Programação\r\nMotivo: 2-Índice de alíquota de ISSQN já existente  "},
      {2, 99, "Categoria: 2-Erro em parâmetro do comando\r\nMotivo: 99"},
      {17, 1, "Categoria: 17-\r\nMotivo: 1"},
  };
  for (const Caso& k : casos) {
    TVURuECFEscECFRET ret;
    ret.SetRET(Ret(k.motivo));
    EXPECT_EQ(DescricaoErroEscECF(static_cast<std::uint8_t>(k.cat), ret), k.texto);
  }
  // Category 16 asks the maker's own text, given the whole RET.
  TVURuECFEscECFRET ret;
  // 140 is the reason and 3 is the third RET byte, returned by SPR(). The maker's text could not
  // say "grupo 3" from the reason alone.
  ret.SetRET(Ret(140, 0, 3));
  EXPECT_EQ(DescricaoErroEscECF(16, ret,
                                [](const TVURuECFEscECFRET& R) { return "grupo " + std::to_string(R.SPR()); }),
            "Categoria: 16-Erro específico do Fabricante\r\nMotivo: 140-grupo 3");
}

TEST(EscECFReducaoZ, TotalizadorPorCodigoEAliquota) {
  TStringList campos;
  // The list is searched for a code, followed by its rate and then its total in cents. "1800" and
  // "18.00" both stand for 18 %, so both T entries match and the first wins: "5000" gives 50.00,
  // not the 7.00 of the second.
  campos.Lines = {"12", "T", "1800", "5000", "T", "18.00", "700", "F1", "0", "250", "N1", "330", "x"};
  EXPECT_DOUBLE_EQ(ValorTotalizadorRZ(campos, "T", 18, false), 50.00) << "o primeiro T de 18 %";
  // -1 means no usable total was found, which keeps it apart from a total that is really 0.00, as
  // in the F1 case with the last argument true.
  EXPECT_DOUBLE_EQ(ValorTotalizadorRZ(campos, "T", 7, false), -1);
  EXPECT_DOUBLE_EQ(ValorTotalizadorRZ(campos, "F1", 0, false), 2.50) << "após o código vem a alíquota 0";
  EXPECT_DOUBLE_EQ(ValorTotalizadorRZ(campos, "F1", 0, true), 0.00) << "num Daruma o total vem logo após";
  EXPECT_DOUBLE_EQ(ValorTotalizadorRZ(campos, "N1", 0, true), 3.30);
  EXPECT_DOUBLE_EQ(ValorTotalizadorRZ(campos, "N1", 0, false), -1) << "a alíquota 3,30 não é a procurada";
  EXPECT_DOUBLE_EQ(ValorTotalizadorRZ(campos, "N1", 3.30, false), -1) << "o total 'x' não é número";
}

}  // namespace escecf_teste
