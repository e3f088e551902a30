// The Sweda STX wire format without a port: frames, the judging of reply
// blocks, the clean-up of replies and the return-code texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VURuECFClass.h"
#include "VURuECFSwedaSTXProtocolo.h"

namespace swedastx_protocolo {

using namespace swedastx;

// The low 8 bits of the bytes' sum, made here as the printer makes it.
char Soma(const std::string& Bytes) {
  // For the status poll with sequence 43 the bytes 02 2b 33 34 03 add up to 0x97, which is its
  // check byte.
  unsigned s = 0;
  for (const unsigned char c : Bytes) s += c;
  return static_cast<char>(s & 0xFF);
}

// A reply block with its check byte (or a wrong one).
std::string BlocoSTX(int Seq, const std::string& Tarefa, char Tipo, const std::string& Codigo,
                     const std::string& Dados = "", bool ChkErrado = false) {
  // The order is the wire's: STX, sequence, two-character task, type, four-digit code, data, ETX,
  // check byte. The tests that count positions rely on those lengths.
  std::string b;
  b += STX;
  b += static_cast<char>(Seq);
  b += Tarefa + Tipo + Codigo + Dados;
  b += ETX;
  // Added last, because the sum takes in STX and ETX. One more than the right sum is wrong for any
  // content.
  b += static_cast<char>(Soma(b) + (ChkErrado ? 1 : 0));
  return b;
}

TEST(SwedaSTXProtocolo, QuadroComSequenciaDe43a254) {
  // The sequence is advanced before use and stays between 43 and 254: 42 gives 43, 253 gives 254,
  // and 254 goes back to 43. The caller's variable is updated, ready for the next frame.
  std::uint8_t seq = 42;
  const AnsiString q = MontaComando(seq, "34|I1");
  const std::string esperado = std::string("\x02\x2b") + "34|I1" + "\x03" +
                               static_cast<char>((0x02 + 0x2b + '3' + '4' + '|' + 'I' + '1' + 0x03) & 0xFF);
  EXPECT_EQ(q, esperado);
  EXPECT_EQ(seq, 43);
  seq = 254;
  EXPECT_EQ(static_cast<std::uint8_t>(MontaComando(seq, "34")[1]), 43);
  seq = 253;
  EXPECT_EQ(static_cast<std::uint8_t>(MontaComando(seq, "34")[1]), 254);
  // An empty command makes no frame and uses up no number, so seq stays at 254.
  EXPECT_EQ(MontaComando(seq, ""), "");
  EXPECT_EQ(seq, 254);
}

TEST(SwedaSTXProtocolo, BlocosJulgadosComoChegam) {
  const std::string mais = BlocoSTX(50, "34", '+', "0000", "DADOS");
  struct Caso {
    const char* nome;
    std::string buffer;
    bool completo, aceito, guardar;
    std::uint8_t resposta;
    std::string resta;  // the buffer after the judging
  };
  // An incomplete block leaves the buffer untouched, to wait for more bytes. A complete one that
  // is accepted stays in the buffer, with any noise before it cut; one not accepted is taken out,
  // leaving what follows. Guardar is what tells the caller to keep a ">" block, which ends nothing
  // but carries data. The noise is built with its length because it contains a zero byte.
  const std::vector<Caso> casos = {
      {"curto", "\x02\x32", false, false, false, ACK, "\x02\x32"},
      {"sem byte de verificação", mais.substr(0, mais.size() - 1), false, false, false, ACK,
       mais.substr(0, mais.size() - 1)},
      {"ruído antes do STX", std::string("\xff\x00zz", 4) + mais, true, true, true, ACK, mais},
      {"progresso 0098", BlocoSTX(50, "34", '!', "0098") + mais, true, false, false, ACK, mais},
      {"status 0125 encerra", BlocoSTX(50, "09", '!', "0125"), true, true, true, ACK,
       BlocoSTX(50, "09", '!', "0125")},
      {"dados \">\" guardados, leitura segue", BlocoSTX(50, "65", '>', "0000", "L1") + mais, true, false, true, ACK,
       mais},
      {"sequência alheia", BlocoSTX(49, "34", '+', "0000"), true, false, false, ACK, ""},
      {"byte de verificação errado", BlocoSTX(50, "34", '+', "0000", "X", true), true, false, false, NAK, ""},
      {"erro \"-\" aceito", BlocoSTX(50, "09", '-', "0023"), true, true, true, ACK, BlocoSTX(50, "09", '-', "0023")},
  };
  for (const auto& c : casos) {
    AnsiString buffer = c.buffer;
    int falhas = 0;
    // 50 is the sequence awaited. A block numbered 49 is answered with ACK and dropped, so the
    // printer does not send it again.
    const Bloco b = AvaliaBloco(buffer, 50, falhas);
    EXPECT_EQ(b.Completo, c.completo) << c.nome;
    EXPECT_EQ(b.Aceito, c.aceito) << c.nome;
    EXPECT_EQ(b.Guardar, c.guardar) << c.nome;
    EXPECT_EQ(b.Resposta, c.resposta) << c.nome;
    EXPECT_EQ(buffer, c.resta) << c.nome;
    // The count of failures rises only with a NAK; foreign and progress blocks do not add to it.
    EXPECT_EQ(falhas, c.resposta == NAK ? 1 : 0) << c.nome;
  }
  // 217 tells of little paper without ending the command; "-" ends the print wait.
  AnsiString b217 = BlocoSTX(50, "09", '!', "0217");
  int falhas = 0;
  EXPECT_TRUE(AvaliaBloco(b217, 50, falhas).PoucoPapel);
  AnsiString menos = BlocoSTX(50, "09", '-', "0023");
  EXPECT_TRUE(AvaliaBloco(menos, 50, falhas).FimImpressao);
}

TEST(SwedaSTXProtocolo, QuintoBlocoErradoLevantaErro) {
  // The count lives with the caller and runs across blocks. With 0 to 3 failures behind it a bad
  // block gets a NAK; with 4 the next one raises the error, and the message shows that 4.
  int falhas = 0;
  for (int i = 0; i < 4; ++i) {
    AnsiString b = BlocoSTX(50, "34", '+', "0000", "X", true);
    EXPECT_EQ(AvaliaBloco(b, 50, falhas).Resposta, NAK);
  }
  AnsiString b = BlocoSTX(50, "34", '+', "0000", "X", true);
  try {
    AvaliaBloco(b, 50, falhas);
    FAIL() << "sem erro";
  } catch (const EVURuECFErro& e) {
    EXPECT_STREQ(e.what(), "Erro no digito Verificador da Resposta.\r\nFalha: 4");
  }
}

// A section's data in every layout a reply may take: one "+" block, data
// blocks closed by an empty "+", status blocks between them.
TEST(SwedaSTXProtocolo, DadosDaSecaoEmQualquerLayout) {
  // A "+" without data closes the reply and adds nothing; alone, it means an empty section.
  const std::string fim = BlocoSTX(50, "34", '+', "0000");
  const std::string status = BlocoSTX(50, "34", '!', "0098");
  const struct {
    std::string resposta, dados;
  } casos[] = {
      {BlocoSTX(50, "34", '+', "0000", "1800"), "1800"},
      {BlocoSTX(50, "34", '>', "0000", "1800") + fim, "1800"},
      {BlocoSTX(50, "34", '>', "0000", "18") + BlocoSTX(50, "34", '>', "0000", "00") + fim, "1800"},
      {BlocoSTX(50, "34", '>', "0000", "18") + status + BlocoSTX(50, "34", '+', "0000", "00"), "1800"},
      {"lixo" + BlocoSTX(50, "34", '+', "0000", "1800"), "1800"},
      {fim, ""},
  };
  // Pieces are joined in the order they came, "18" and "00" making "1800", while status blocks and
  // bytes before the first STX leave no trace.
  for (const auto& c : casos) EXPECT_EQ(DadosDosBlocos(c.resposta), c.dados) << c.resposta;
}

TEST(SwedaSTXProtocolo, LimpezaDasRespostas) {
  const std::string esc(1, ESC);
  // ESC and a count byte repeat the character before them; the count less 0x1F is the number of
  // further copies. 0x22 gives three more, four in all, and 0x20 gives one more.
  EXPECT_EQ(DescompactaRetorno("A" + esc + "\x22"), "AAAA");
  EXPECT_EQ(DescompactaRetorno("xB" + esc + "\x20y"), "xBBy");
  // An ESC right after ETX is the block's check byte.
  const std::string chkEsc = std::string("\x02\x2b") + "ok" + "\x03" + esc;
  EXPECT_EQ(DescompactaRetorno(chkEsc), chkEsc);

  const std::string status = BlocoSTX(50, "09", '!', "0098");
  const std::string micr = BlocoSTX(50, "09", '!', "0110", "CMC7");
  const std::string fim = BlocoSTX(50, "09", '+', "0000");
  // The progress block and the loose bytes go, but 0110 stays although it is also a "!" block,
  // because it carries the cheque reading.
  EXPECT_EQ(RemoveStatus("lixo" + status + micr + fim), micr + fim);
  // A block still too short is returned as it is, whereas text with no STX at all comes back
  // empty.
  EXPECT_EQ(RemoveStatus("\x02\x2b"), "\x02\x2b");
  EXPECT_EQ(RemoveStatus("sem stx"), "");

  // From position 7 on: the code's last three digits come with the data.
  const std::string l1 = BlocoSTX(50, "65", '>', "0000", std::string("ab\x97") + "c");
  // Position 7 is the code's second digit, so "0000" leaves 000 and "0012" leaves 012 before the
  // data. Byte 0x97 becomes a hyphen, and the closing "+" adds nothing.
  EXPECT_EQ(ExtraiRetornoLeituras(l1 + BlocoSTX(50, "65", '>', "0012", "Zd") + fim), "000ab-c012Zd");

  // The zero byte becomes a space and the text stops at ETX. The explicit length keeps the literal
  // from ending at that zero.
  EXPECT_EQ(LimpaDadosSecao(std::string("A\0B\x03resto", 8)), "A B");
  // Data without an ETX of its own (a section in one "+" block) is all kept.
  EXPECT_EQ(LimpaDadosSecao("sem fim"), "sem fim");

  // The decimal mark is a comma, the number is rounded to the places asked for (1.23456 to 1,235)
  // and thousands are not separated.
  EXPECT_EQ(FormataNumero(18, 2), "18,00");
  EXPECT_EQ(FormataNumero(1.23456, 3), "1,235");
  EXPECT_EQ(FormataNumero(1234567.5, 1), "1234567,5");
}

TEST(SwedaSTXProtocolo, TextosDosCodigos) {
  // 0 has no text and -1 stands for a reply that could not be interpreted. Codes past the table,
  // such as 999, fall back to the manual's text instead of failing.
  const std::vector<std::pair<int, std::string>> casos = {
      {0, ""},
      {-1, "Erro na Interpretação da Resposta do ECF"},
      {125, "Sem Papel"},
      {23, "Erro na Sintaxe do Comando Enviado"},
      {24, "Chamar Assistência Técnica"},
      {248, "Chamar Assistência Técnica"},
      {26, "Consulte o manual"},
      {240, "Consulte o manual"},
      {251, "Consulte o manual"},
      {999, "Consulte o manual"},
      {41, "Denominação informada no Registro de Operação não fiscal não encontrada "},
      {250, "Totalizadores de ICMS desabilitados, CNPJ não programado!"},
  };
  for (const auto& [codigo, texto] : casos) EXPECT_EQ(DescricaoRetorno(codigo), texto) << codigo;
  // The three groups cover every code from 1 to 250.
  int proprios = 0, manual = 0, assistencia = 0;
  // Counting the groups catches a code that slips from one to another, which the samples above
  // could miss. 130, 40 and 80 add up to 250, so moving a code changes two of the totals.
  for (int c = 1; c <= 250; ++c) {
    const std::string t = DescricaoRetorno(c);
    if (t == "Consulte o manual")
      ++manual;
    else if (t == "Chamar Assistência Técnica")
      ++assistencia;
    else
      ++proprios;
  }
  EXPECT_EQ(proprios, 130);
  EXPECT_EQ(manual, 40);
  EXPECT_EQ(assistencia, 80);
}

TEST(SwedaSTXProtocolo, ValorPorChave) {
  // The key may stand anywhere in the text, here after "xx". T1800 fills its five characters,
  // while GT and F1 are padded to five; the 18 characters after that are the value in cents,
  // blanks allowed in front, so 0000012345 is 123,45.
  const std::string t = "xxT1800" + std::string(8, ' ') + "0000012345GT   000000000000100000F1   " +
                        std::string(16, '0') + "99";
  EXPECT_DOUBLE_EQ(ValorChave(t, "T1800"), 123.45);
  EXPECT_DOUBLE_EQ(ValorChave(t, "GT"), 1000.00);
  EXPECT_DOUBLE_EQ(ValorChave(t, "F1"), 0.99);
  // A key that is not there gives zero, not an error.
  EXPECT_DOUBLE_EQ(ValorChave(t, "N1"), 0);
}

}  // namespace swedastx_protocolo
