// The Quattro protocol without a port: the frame, the judgement of each kind
// of reply, the error texts, the lines of a report sent in parts and the
// bank-cheque layouts and fields.

#include <gtest/gtest.h>

#include "VURuECFClass.h"
#include "VURuECFQuattroProtocolo.h"
#include "VURuPlataforma.h"
#include "VURuUtilTexto.h"

namespace quattro_teste {

TEST(QuattroProtocolo, QuadroEFimDaResposta) {
  EXPECT_EQ(quattro::Quadro("28"), "\x1b.28}");
  EXPECT_EQ(quattro::Quadro("++"), "\x1b.++}");
  EXPECT_FALSE(quattro::RespostaCompleta("}"));
  EXPECT_FALSE(quattro::RespostaCompleta(".}"));
  EXPECT_FALSE(quattro::RespostaCompleta(".+0001"));
  EXPECT_TRUE(quattro::RespostaCompleta(".+}"));
}

TEST(QuattroProtocolo, JulgaCadaFormaDeResposta) {
  struct Caso {
    const char* Resposta;
    const char* SeqAnterior;
    std::string Texto;
    bool SemPapel, PoucoPapel;
  };
  const std::string fora = "Não foi recebida a resposta da Impressora.";
  const Caso casos[] = {
      {".-P002}", "", quattro::ComVerificacao("Comando não foi enviado a Impressora."), false, false},
      {".-P000}", "", quattro::ComVerificacao(""), false, false},
      {".-P003}", "", quattro::ComVerificacao("Impressora fora de linha ou sem papel."), false, false},
      {".-P004}", "", quattro::ComVerificacao(fora), false, false},
      {".-P006}", "", quattro::ComVerificacao(fora), false, false},
      {".-P001xx}", "", quattro::ComVerificacao("Impressora fora de linha\r\n"), false, false},
      // Paper: the sequence of the last good reply again means the printer stopped.
      {".-P005xx0042}", "0042", "", true, false},
      {".-P005xx0043}", "0042", "", false, true},
      {".-P007xx0042}", "0042", "", false, false},
      {".-0001ERRO:  028}", "", "O cupom não está aberto.", false, false},
      {".-0001ERRO:  068}", "", "", true, false},
      // A code without a text shows the printer's own.
      {".-0001ERRO:  041}", "", "ERRO:  041", false, false},
      {"", "", "Impressora não está respondendo.", false, false},
      {".+0042DADOS}", "", "", false, false},
      {"??}", "", "", false, false},
  };
  for (const Caso& c : casos) {
    const quattro::Juizo j = quattro::JulgaResposta(c.Resposta, c.SeqAnterior);
    EXPECT_EQ(j.Texto, c.Texto) << c.Resposta;
    EXPECT_EQ(j.SemPapel, c.SemPapel) << c.Resposta;
    EXPECT_EQ(j.PoucoPapel, c.PoucoPapel) << c.Resposta;
  }
  // Only ".+" is success: a paper status that names neither a fault nor
  // paper, and anything that is none of the printer's forms, is invalid; a
  // report's end mark alone only where a report is being read.
  for (const char* r : {".-P007xx0042}", ".-P0000}", ".-P002xx}", "??}", ".]}"})
    EXPECT_TRUE(quattro::JulgaResposta(r, "0042").Invalida) << r;
  for (const char* r : {".-P005xx0043}", ".-P005xx0042}", ".-P001xx}", ".-P000}", ".-0001ERRO:  028}", ".+0001}"})
    EXPECT_FALSE(quattro::JulgaResposta(r, "0042").Invalida) << r;
  EXPECT_FALSE(quattro::JulgaResposta(".]}", "", true).Invalida);
  EXPECT_TRUE(quattro::JulgaResposta("XYZ}", "", true).Invalida);
  const quattro::Juizo aceita = quattro::JulgaResposta(".+0042DADOS}", "");
  EXPECT_TRUE(aceita.Aceita);
  EXPECT_EQ(aceita.Sequencia, "0042");
  EXPECT_THROW(quattro::JulgaResposta(".-0001ERRO:  0X1}", ""), EConvertError);
}

TEST(QuattroProtocolo, TextosDeErro) {
  EXPECT_EQ(quattro::ComVerificacao("X"),
            "X\r\nVerifique:\r\n- A impressora está ligada ? \r\n- A tampa está aberta ?\r\n"
            "- Os cabos estão conectados ?");
  int comTexto = 0;
  for (int c = 0; c <= 999; ++c) comTexto += *quattro::TextoErro(c) != '\0';
  EXPECT_EQ(comTexto, 87);
  for (int c : {1, 21, 41, 99}) EXPECT_STREQ(quattro::TextoErro(c), "") << c;
  EXPECT_STREQ(quattro::TextoErro(2), "O parâmetro de código enviado no comando não pode ser zero.");
  EXPECT_STREQ(quattro::TextoErro(93),
               "Layout do cheque é inválido ou mecanismo de impressão do cheque não está disponível.");
}

TEST(QuattroProtocolo, LinhasDoRelatorioEmPartes) {
  using V = std::vector<AnsiString>;
  EXPECT_EQ(quattro::DivideLinhas(".+0001}.+0002LINHA1}.+0003LINHA2}"), (V{"", "LINHA1", "LINHA2"}));
  // Lines without a part header, and a last one without its "}".
  EXPECT_EQ(quattro::DivideLinhas("A}.+0002B}C"), (V{"A", "B", "C"}));
  // A ".+" of a later line does not take the earlier one's text.
  EXPECT_EQ(quattro::DivideLinhas("SEM}.+0001COM}"), (V{"SEM", "COM"}));
}

TEST(QuattroProtocolo, CamposDeRegistro) {
  const std::string r271 = ".+C" + std::string(4, ' ') + "1812250123";
  EXPECT_EQ(quattro::LeCampo(r271, quattro::Reg::DataMovimento), "181225");
  EXPECT_EQ(quattro::LeCampo(r271, quattro::Reg::COOInicial), "0123");
  EXPECT_EQ(quattro::LeCampo(".-0001ERRO}", quattro::Reg::DataMovimento), "");
  EXPECT_EQ(quattro::LeCampo(".+1000123}", quattro::Reg::CRO), "");
  EXPECT_EQ(quattro::LeCampo(".+0200123}", quattro::Reg::CRO), "0012");
  EXPECT_EQ(quattro::LeCampo(".+0312}", quattro::Reg::NumSerie), "12");
  EXPECT_DOUBLE_EQ(quattro::CampoDinheiro("X000000012345", 2, 12), 123.45);
  EXPECT_THROW(quattro::CampoDinheiro("X----", 2, 12), EVURuECFRespostaInvalida);
}

TEST(QuattroProtocolo, DescricaoLonga) {
  struct Caso {
    std::size_t Tamanho, Longa;
  };
  for (const Caso c : {Caso{23, 0}, Caso{62, 40}, Caso{63, 80}, Caso{200, 160}}) {
    const std::string d = std::string(23, 'A') + std::string(c.Tamanho - 23, 'B');
    EXPECT_EQ(quattro::DescricaoLonga(d).size(), c.Longa) << c.Tamanho;
  }
  EXPECT_EQ(quattro::DescricaoLonga(std::string(23, 'A') + "   "), "");
  // Characters, not UTF-8 bytes: 40 accented ones fill two lines.
  std::string acentos;
  for (int i = 0; i < 40; ++i) acentos += "é";
  EXPECT_EQ(TextoParaBytesAnsi(quattro::DescricaoLonga(std::string(23, 'A') + acentos)).size(), 80u);
}

// ---- Cheques ----

TEST(QuattroCheque, AchaModeloBancoNasLinhasEmbutidas) {
  ASSERT_EQ(quattro::kModelosCheque.size(), 63u);
  struct Caso {
    const char* Banco;
    const char* Layout;
  };
  for (const Caso c : {Caso{"1", "08080607071005"}, Caso{" 001 ", "08080607071005"},
                       Caso{"356", "08110506061005"}, Caso{"999", ""}})
    EXPECT_EQ(quattro::AchaModeloBanco(quattro::kModelosCheque, c.Banco), c.Layout) << c.Banco;
  // Only the digits of a file's line count.
  EXPECT_EQ(quattro::AchaModeloBanco({"001 08-08-06-07-07-10-05"}, "1"),
            quattro::AchaModeloBanco(quattro::kModelosCheque, "1"));
}

TEST(QuattroCheque, CamposNaOrdem) {
  quattro::Cheque c;
  c.Banco = "ABC";
  c.Valor = 10.125;  // halves to even
  c.Favorecido = std::string(70, 'F');
  c.Cidade = "SÃO PAULO";
  c.Data = EncodeDate(2026, 3, 7);
  c.Observacao = std::string(60, '1') + std::string(60, '2') + std::string(10, '3');
  const auto comandos = quattro::ComandosCheque(c, "08080607071005");
  EXPECT_EQ(comandos, (std::vector<AnsiString>{"5901" + std::string(65, 'F'), "5902SÃO PAULO", "5903070326",
                                               "5904000000001012", "5905" + std::string(60, '1'),
                                               "5906" + std::string(60, '2'), "5907Real", "5908Reais",
                                               "5909001S08080607071005"}));
  EXPECT_EQ(quattro::BancoCheque(" 237 "), "237");
  EXPECT_THROW(quattro::BancoCheque("1000"), EVURuECFCMDInvalido);
}

}  // namespace quattro_teste
