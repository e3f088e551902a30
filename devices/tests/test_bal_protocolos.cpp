// The scale protocols as pure functions: a table of recorded replies per model
// with the weight or code each gives, and when a reply counts as complete.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "VURuBALProtocolos.h"

namespace {

// These tests feed recorded and built scale replies straight to the protocol object that
// ProtocoloBAL returns for a model, with no device or port. InterpretarResposta turns a reply into
// a weight or a negative code, and RespostaCompleta says whether the bytes received so far make up
// a whole reply. Both take a TVURuBALContexto, which carries the field position, the station's
// number format and what an earlier reply left behind, such as the Toledo divisor. Tests that need
// independent readings therefore build a new context for each one, while those about remembered
// state reuse one on purpose. The last tests cover the helpers that combine repeated readings and
// convert the field text.
#define STX "\x02"
// Being macros for string literals, these join with the literals next to them at compile time. The
// hex escape ends with its own literal, so STX "01250" is byte 2 followed by five digits; written
// as one literal, the digits would be taken into the escape. The frames below keep their pieces
// apart for the same reason.
#define ETX "\x03"
#define SOH "\x01"
#define CR "\r"
#define LF "\n"

// One recorded reply and the value it must give. In esperado, -1 stands for an unstable weight, -2
// for a negative one, -9 for an unreadable reply and -10 for an overload, while 0 is also what
// several incomplete replies give. A negative number is not always a code: the Toledo 2090 row
// "negativo" expects the real weight -1.25.
struct CasoPeso {
  TVURuBALModelo modelo;
  const char* nome;
  std::string resposta;
  double esperado;
  // First byte of the weight field, counted from 1, and the field's length in posFim. Rows that
  // leave both at 0 belong to protocols that find the field by themselves; for balGenerica 0 and 0
  // mean no position was set and give 0, for balLibratek they give -9.
  int posIni = 0;
  int posFim = 0;
};

// Sixty bytes of a Toledo Ethernet frame: STX "02", three status bytes, the
// weight, filler up to the ETX at the 61st byte.
std::string QuadroToledoEth(const std::string& Peso) {
  // Six bytes come before the weight, so "001250" fills bytes 7 to 12. The resize also cuts, so a
  // weight longer than 54 characters would lose its end.
  std::string q = STX "02" "abc" + Peso;
  q.resize(60, '0');
  return q + ETX;
}

// Toledo protocol A: STX, status, six digits, the third status byte as the 9th
// byte of the reply, filler, CR 21 bytes after the STX.
std::string QuadroToledoA(const std::string& Peso, char Status3) {
  // The weight must have exactly six characters, or Status3 is no longer the 9th byte. The
  // character '8' is 0x38 and has bit 3 set, so 000125 is read in hundredths as 1.25; '0' is 0x30
  // with that bit clear, so 001250 is read in thousandths, also 1.25.
  std::string q = STX "A" + Peso + Status3;
  q.resize(21, '0');
  return q + CR;
}

// Two ways of writing the same weight recur here. With a separator the number stands as it is, so
// "  1.250" gives 1.25; without one, many protocols divide, so "   1250" gives 1250 / 1000 = 1.25.
// For Libratek, position 7 and length 9 cover "+0001.250" in "ST,GS,+0001.250kg", sign included.
// "lixo" and half frames before the start byte check that the reader finds the frame inside a
// longer reply. Literals such as "\xB0" "E" stay split because E is a hex digit and would become
// part of the escape.
const CasoPeso kCasos[] = {
    // Generic (and Nenhum, Marte): the field at PosIni, PosFim long; grams without a separator.
    {balGenerica, "separador", "  1.250" CR, 1.25, 1, 7},
    {balGenerica, "gramas", "   1250", 1.25, 1, 7},
    {balNenhum, "instavel", "I      ", -1, 1, 7},
    {balGenerica, "negativo", "N", -2, 1, 7},
    {balGenerica, "sobrecarga", "S", -10, 1, 7},
    {balGenerica, "curta", "1.250", 0, 9, 7},
    {balGenerica, "sem posicao", "  1.250", 0, 0, 0},
    {balGenerica, "vazia", "", 0, 1, 7},
    {balMarte, "marte", "  1.250" CR, 1.25, 1, 7},

    {balFilizola, "etx", STX "01250" ETX, 1.25},
    {balFilizola, "cr", STX "1.250" CR, 1.25},
    {balFilizola, "instavel", STX "I" ETX, -1},
    {balFilizola, "sobrecarga", STX "S" ETX, -10},
    {balFilizola, "vazio", STX ETX, 0},
    {balFilizola, "campo longo", STX "001250 000000" ETX, 1.25},

    {balToledo, "protocolo B", STX "01250" ETX, 1.25},
    {balToledo, "protocolo C", STX " 1.250kg" CR, 1.25},
    {balToledo, "protocolo A", QuadroToledoA("001250", '0'), 1.25},
    {balToledo, "protocolo A centesimos", QuadroToledoA("000125", '8'), 1.25},
    {balToledo, "protocolo Eth", QuadroToledoEth("001250"), 1.25},
    {balToledo, "negativo", STX "N" ETX, -2},
    {balToledo, "vazia", "", 0},

    {balToledo2090, "16 bytes", "L1" CR STX "0x0" "0001250" "00000" CR, 1.25},
    {balToledo2090, "17 bytes", "L1" CR LF STX "0x0" "0000125" "000000", 1.25},
    {balToledo2090, "negativo", "L1" CR STX "0r0" "0001250" "00000" CR, -1.25},
    {balToledo2090, "sobrecarga", "L1" CR STX "0S0" "0001250" "00000" CR, -10},
    {balToledo2090, "uma linha", STX "0x0" "0001250" "00000" CR, -9},
    {balToledo2090, "tamanho", "L1" CR STX "0x0" "0001250" CR, -9},
    {balToledo2090, "ilegivel", "L1" CR STX "0x0" "00ab250" "00000" CR, -9},
    {balToledo2090, "vazia", "", -9},

    {balToledo2180, "leitura", "`01.250", 1.25},
    {balToledoTi420, "leitura", "`01.250", 1.25},
    {balToledo2180, "sem crase", "01.250", 0},
    {balToledo2180, "ilegivel", "`ab", -9},

    {balUrano, "peso", "PESO L: 1,250 kg", 1.25},
    {balUrano, "gramas", "PESO L:  1250 kg", 1.25},
    {balUrano, "instavel", "  PESO L: 1,250 kg", -1},
    {balUrano, "negativo", "PESO L:-1,250 kg", -2},
    {balUrano, "sem unidade", "PESO L: 1,250", 0},

    {balLucasTec, "liquido", STX "PL 1.250 kg L  0.100 kg T  1.350 kg B ", 1.25},
    {balLucasTec, "bruto", STX "PL 0.000 kg L  0.000 kg T  1.350 kg B ", 1.35},
    {balLucasTec, "tara maior", STX "PL 0.000 kg L  2.000 kg T  1.350 kg B ", -2},
    {balLucasTec, "sem bruto", STX "PL 1.250 kg L  0.100 kg T", 0},

    {balMagna, "peso", "\t 01250 kg" CR, 1.25},
    {balMagna, "negativo", "\t N kg" CR, -2},
    {balMagna, "instavel sem letra", "\t I kg" CR, -9},
    {balMagna, "sem cr", "\t 01250 kg", 0},

    {balDigitron, "centesimos", STX "00125" ETX, 1.25},
    {balDigitron, "instavel", STX "I" ETX, -1},
    {balDigitron, "ilegivel", STX "xyz" ETX, -9},
    {balDigitron, "vazio", STX ETX, -9},
    {balDigitron, "vazia", "", -9},
    {balDigitron_UL, "prefixos", "DF@00125", 1.25},
    {balDigitron_UL, "so prefixo", "D", -9},
    {balDigitron_UL, "vazia", "", -9},

    {balMagellan, "etx", STX "1.250" ETX, 1.25},
    {balMagellan, "gramas", STX "01250" CR, 1.25},
    {balMagellan, "longa centesimos", STX "x000125" "8" "0000000000000" CR, 1.25},
    {balMagellan, "vazia", "", 0},

    {balUranoPOP, "peso", "PESO L: 1,250 kg", 1.25},
    {balUranoPOP, "antes de kg", "  1,250 kg", 1.25},
    {balUranoPOP, "nada", "1,250", 0},

    {balLider, "estavel", SOH " 1.250" "E" STX, 1.25},
    {balLider, "instavel", SOH "01.250" "I" STX, -1},
    {balLider, "ultimo quadro", SOH "00.900E" STX SOH "01.250E" STX, 1.25},
    {balLider, "sem status", SOH "01.250X", 0},

    {balRinnert, "sete", "+001.250" ETX, 1.25},
    {balRinnert, "etx dentro", "+1.250" ETX, 1.25},
    {balRinnert, "instavel", "+  I    ", -1},
    {balMuller, "sem etx", "+01.250kg" CR, 1.25},
    {balMuller, "etx", "+1.250" ETX, 1.25},

    {balSaturno, "digitos altos", "\xB1,\xB2\xB5\xB0", 1.25},
    {balSaturno, "ate E", "\xB1,\xB2\xB5\xB0" "E", 1.25},
    {balSaturno, "instavel", "I" CR, -1},

    {balAFTS, "invertido", "X052,1  " CR, 1.25},
    {balAFTS, "ponto", "X052.1  " CR, 1.25},

    {balLibratek, "estavel", "ST,GS,+0001.250kg" CR LF, 1.25, 7, 9},
    {balLibratek, "instavel", "US,GS,+0001.250kg" CR LF, -1, 7, 9},
    {balLibratek, "negativo", "OL,GS,-0001.250kg" CR LF, -2, 7, 9},
    {balLibratek, "sobrecarga", "OL,GS,+9999.999kg" CR LF, -10, 7, 9},
    {balLibratek, "sem posicao", "ST,GS,+0001.250kg" CR LF, -9, 0, 0},
    {balLibratek, "outro", "XX,GS,+0001.250kg" CR LF, 0, 7, 9},

    {balMicheletti, "peso", "ABC  1.250" CR, 1.25},
    {balMicheletti, "ilegivel", "ABC  x.yz0" CR, -9},

    {balAlfa, "centesimos", "ABCD000125" CR, 1.25},
    {balAlfa, "instavel", "IXXXabcdef", -1},
    {balAlfa, "sobrecarga", "S   xxxxxx", -10},
    {balAlfa, "curta", "I", 0},

    {balToledo9091_8530_8540, "quarta posicao", STX "00" "001250", 1250},
    {balToledo9091_8530_8540, "branco na quarta", STX "AB " "001250", 1250},
    {balToledo9091_8530_8540, "sem stx", "00 001250", -9},
    {balToledo9091_8530_8540, "ilegivel", STX "00" "0a1250", -9},
    {balToledo9091_8530_8540, "vazia", "", -9},

    {balWeightechWT1000, "peso", "lixo" LF "0" "12345678901234567" "001.250", 1.25},
    {balWeightechWT1000, "instavel", "lixo" LF "1" "12345678901234567" "001.250", -1},
    {balWeightechWT1000, "curto", "lixo" LF "0" "1234567890" "001.250", 0},
    {balWeightechWT3000_ABS, "peso", LF "0" "123456" "001.250" "xx", 1.25},
    {balWeightechWT3000_ABS, "instavel", LF "1" "123456" "001.250" "xx", -1},

    {balMarelCG62XL, "sem separador", "lixo" STX "1234567890123" "   001250" CR, 1250},
    {balMarelCG62XL, "decimal", STX "1234567890123" "    1.250" CR, 1.25},
    {balMarelCG62XL, "instavel", STX "1234567890123" "I" CR, -1},
    {balMarelCG62XL, "ilegivel", STX "1234567890123" "XYZ" CR, -9},
    {balMarelCG62XL, "vazia", "", -9},

    {balToledo2090N, "peso", STX "0 0" "001250" "000000" ETX, 1.25},
    {balToledo2090N, "instavel", STX "0x0" "001250" "000000" ETX, -1},
    {balToledo2090N, "negativo", STX "0r0" "001250" "000000" ETX, -2},
    {balToledo2090N, "sobrecarga", STX "0S0" "001250" "000000" ETX, -10},
    {balToledo2090N, "tara instavel", STX "0y0" "001250" "000100" ETX, -1},
    {balToledo2090N, "tara s", STX "0s0" "001250" "000100" ETX, 0},
    {balToledo2090N, "tara", STX "0 0" "001250" "000100" ETX, 1.25},
    {balToledo2090N, "sem segundo campo", STX "0 0" "001250" ETX, 0},

    {balToledoBCS21, "estavel", "lixo" STX "S+  1.250 kg" CR, 1.25},
    {balToledoBCS21, "sem cr", STX "S+  1.250", 1.25},
    {balToledoBCS21, "negativo", STX "S-  1.250" CR, -2},
    {balToledoBCS21, "movendo", STX "d+  1.250" CR, -1},
    {balToledoBCS21, "ilegivel", STX "S+ abc" CR, -9},
    {balToledoBCS21, "outro", STX "XX" CR, 0},

    {balPrecision, "stx", STX " 001250" CR, 1.25},
    {balPrecision, "sem stx", " 001250" CR, 1.25},
    {balPrecision, "meio de quadro", "50" CR STX " 001250" CR, 1.25},
    {balPrecision, "sem peso", "G001250" CR, 0},
    {balPrecision, "instavel", "A001250" CR, -1},
    {balPrecision, "negativo", "H001250" CR, -2},

    {balLibratekWT3000IR, "estavel", "ST,GS,+0001.250 kg" CR LF, 1.25},
    {balLibratekWT3000IR, "negativo", "OL,GS,-0001.250 kg" CR LF, -2},
    {balLibratekWT3000IR, "sobrecarga", "OL,GS,+0001.250 kg" CR LF, -10},
    {balLibratekWT3000IR, "instavel", "US,GS,+0001.250 kg" CR LF, -1},
    {balLibratekWT3000IR, "ilegivel", "ST,GS,+abc" CR LF, -9},
    {balLibratekWT3000IR, "outro", "XX" CR LF, -9},

    {balWeightechWT27R_ETH, "decimal", "ST,kg,GS+001.25" CR LF, 1.25},
    {balWeightechWT27R_ETH, "inteiro em kg", "ST,kg,GS+001250" CR LF, 1250},
    {balWeightechWT27R_ETH, "gramas", "ST, g,GS+001250" CR LF, 1.25},
    {balWeightechWT27R_ETH, "negativo", "ST,kg,GS-001.25" CR LF, -2},
    {balWeightechWT27R_ETH, "instavel", "IS,kg,GS+001.25" CR LF, -1},
    {balWeightechWT27R_ETH, "sobrecarga", "ST,kg,GS+999999" CR LF, -10},
    {balWeightechWT27R_ETH, "campo curto", "ST,kg,GS+0012" CR LF, 0},

    {balCapital, "peso", "E 1.250 " CR, 1.25},
    {balCapital, "ultimo E", "E 0.500 " CR "E 1.250 " CR, 1.25},
    {balCapital, "vazio", "E" CR, 0},
    {balCapital, "ilegivel", "ABC", -9},
};

}  // namespace

TEST(ProtocolosBAL, RespostasGravadasPorModelo) {
  for (const auto& c : kCasos) {
    // A failure inside the loop reports the same source line for every row, so the trace adds the
    // model and the row's name.
    SCOPED_TRACE(std::string(ProtocoloBAL(c.modelo).ModeloStr) + " / " + c.nome);
    // A new context for each row. The Toledo protocol keeps its divisor in the context, so with a
    // shared one the "protocolo A centesimos" row would make the later rows of that model read in
    // hundredths.
    TVURuBALContexto ctx;
    ctx.PosIni = c.posIni;
    ctx.PosFim = c.posFim;
    EXPECT_DOUBLE_EQ(ProtocoloBAL(c.modelo).InterpretarResposta(c.resposta, ctx), c.esperado);
  }
}

// The Toledo 9091 and Marel fields without a separator are integers returned as
// they came, without a divisor (the 9091's six digits 001250 are 1250); a Marel
// field with a separator is a decimal number.
// A weight field is digits and at most one separator where the protocol has
// one; a sign, an exponent or "nan" is no weight, whatever the protocol. Each
// row puts the field text where its protocol carries the weight, padded with
// blanks (or zeros) to the field's width.
TEST(ProtocolosBAL, SoDigitosEUmSeparadorSaoPeso) {
  // One protocol with a function that builds a complete frame around a given field text, so the
  // same texts can be tried on all the models listed.
  struct Protocolo {
    TVURuBALModelo modelo;
    // std::function gives the lambdas one common type; each has its own, and some capture while
    // others do not. Those written with [&] refer to esq, which must stay alive as long as the
    // array does.
    std::function<std::string(const std::string&)> quadro;
    // "01250" shows the protocol's divisor: 1.25 is thousandths, 12.5 hundredths, and 1250 no
    // division at all. "1,250" gives 1.25 in every row but the 9091, whose field takes digits only
    // and so answers -9.
    double digitos, comSeparador;  // what "01250" and "1,250" weigh
    int posIni = 0, posFim = 0;
  };
  // Pads on the left to n characters and returns a longer text unchanged. Where a protocol counts
  // bytes, a short field would pull the following ones out of place: esq("01250", 7) gives "
  // 01250", which keeps the "00000" after the Toledo 2090 weight where it belongs.
  auto esq = [](const std::string& f, std::size_t n, char c = ' ') {
    return f.size() >= n ? f : std::string(n - f.size(), c) + f;
  };
  // Protocols with a fixed field width pad the text through esq, while those that look for
  // delimiters take it as it is. The LucasTec frame carries the text both before L and before B,
  // with a zero tare between them, because a tare above the last weight gives -2 and a missing
  // last weight gives 0, as its table rows show, and either would hide the result for the field.
  const Protocolo protocolos[] = {
      {balGenerica, [&](const std::string& f) { return esq(f, 7) + CR; }, 1.25, 1.25, 1, 7},
      {balMarte, [&](const std::string& f) { return esq(f, 7) + CR; }, 1.25, 1.25, 1, 7},
      {balFilizola, [](const std::string& f) { return STX + f + ETX; }, 1.25, 1.25},
      {balToledo, [](const std::string& f) { return STX + f + ETX; }, 1.25, 1.25},
      {balToledo2090, [&](const std::string& f) { return "L1" CR STX "0x0" + esq(f, 7) + "00000" CR; }, 1.25, 1.25},
      {balToledo2180, [&](const std::string& f) { return "`" + esq(f, 6) + CR; }, 1250, 1.25},
      {balToledoTi420, [&](const std::string& f) { return "`" + esq(f, 6) + CR; }, 1250, 1.25},
      {balUrano, [](const std::string& f) { return "PESO L: " + f + " kg"; }, 1.25, 1.25},
      {balLucasTec, [](const std::string& f) { return STX "PL " + f + " kg L  0.000 kg T  " + f + " kg B " CR; }, 1.25,
       1.25},
      {balMagna, [](const std::string& f) { return "\t " + f + " kg" CR; }, 1.25, 1.25},
      {balDigitron, [](const std::string& f) { return STX + f + ETX; }, 12.5, 1.25},
      {balDigitron_UL, [&](const std::string& f) { return "D" + esq(f, 7); }, 12.5, 1.25},
      {balMagellan, [](const std::string& f) { return STX + f + ETX; }, 1.25, 1.25},
      {balUranoPOP, [](const std::string& f) { return "PESO L: " + f + " kg"; }, 1.25, 1.25},
      {balLider, [](const std::string& f) { return SOH + f + "E" STX; }, 1250, 1.25},
      {balRinnert, [](const std::string& f) { return "+" + f + ETX; }, 1250, 1.25},
      {balMuller, [&](const std::string& f) { return "+" + esq(f, 5) + "kg" CR; }, 1250, 1.25},
      {balSaturno, [](const std::string& f) { return f + "E"; }, 1250, 1.25},
      {balAFTS,
       [&](const std::string& f) {
         // The AFTS weight arrives back to front, so the text is padded first and then reversed:
         // "1,250" becomes "  1,250" and goes out as "052,1  ". Reversing before padding would put
         // the blanks on the wrong side of the digits.
         const std::string c = esq(f, 7);
         return "X" + std::string(c.rbegin(), c.rend()) + "  " CR;
       },
       1250, 1.25},
      {balLibratek, [&](const std::string& f) { return "ST,GS,+" + esq(f, 8) + "kg" CR LF; }, 1250, 1.25, 7, 9},
      {balMicheletti, [&](const std::string& f) { return "ABC" + esq(f, 7) + CR; }, 1250, 1.25},
      {balAlfa, [&](const std::string& f) { return "ABCD" + esq(f, 6) + CR; }, 12.5, 1.25},
      // Digits only, a whole count returned as it came: no separator here.
      {balToledo9091_8530_8540, [&](const std::string& f) { return STX "00" + esq(f, 6) + CR; }, 1250, -9},
      {balWeightechWT1000, [&](const std::string& f) { return "lixo" LF "0" "12345678901234567" + esq(f, 7); }, 1250,
       1.25},
      {balWeightechWT3000_ABS, [&](const std::string& f) { return LF "0" "123456" + esq(f, 7) + "xx"; }, 1250, 1.25},
      {balMarelCG62XL, [&](const std::string& f) { return STX "1234567890123" + esq(f, 9) + CR; }, 1250, 1.25},
      {balToledo2090N, [&](const std::string& f) { return STX "0 0" + esq(f, 6) + "000000" ETX; }, 1.25, 1.25},
      {balToledoBCS21, [&](const std::string& f) { return STX "S+" + esq(f, 8) + CR; }, 1250, 1.25},
      {balPrecision, [&](const std::string& f) { return STX " " + esq(f, 6) + CR; }, 1.25, 1.25},
      {balLibratekWT3000IR, [&](const std::string& f) { return "ST,GS,+" + esq(f, 8) + " kg" CR LF; }, 1250, 1.25},
      {balWeightechWT27R_ETH, [&](const std::string& f) { return "ST,kg,GS+" + esq(f, 6, '0') + CR LF; }, 1250, 1.25},
      {balCapital, [](const std::string& f) { return "E" + f + "x" CR; }, 1250, 1.25},
  };
  // An exponent, two signs, "nan", a repeated separator and two different separators. A general
  // number parser such as strtod accepts some of these forms, so they show that the field is
  // checked before it is converted. None is longer than five characters, the narrowest width
  // passed to esq, so each stays inside its field.
  const char* const ilegiveis[] = {"1,5e2", "-1250", "+1250", "nan", "1,2,5", "1.2,5"};
  for (const Protocolo& p : protocolos) {
    const TVURuBALProtocolo& protocolo = ProtocoloBAL(p.modelo);
    // Builds the frame, checks that it counts as complete and returns its weight. The context is
    // new on each call, so no divisor or protocol name passes from one field text to the next.
    auto peso = [&](const std::string& campo) {
      TVURuBALContexto ctx;
      ctx.PosIni = p.posIni;
      ctx.PosFim = p.posFim;
      const std::string r = p.quadro(campo);
      // Checked for unreadable fields too: whether a reply is complete depends on its framing, not
      // on the field making sense. It has to be EXPECT, because ASSERT macros return without a
      // value and would not compile in a lambda that returns a double.
      EXPECT_TRUE(protocolo.RespostaCompleta(r, ctx)) << protocolo.ModeloStr << " / " << campo;
      return protocolo.InterpretarResposta(r, ctx);
    };
    SCOPED_TRACE(protocolo.ModeloStr);
    EXPECT_DOUBLE_EQ(peso("01250"), p.digitos);
    EXPECT_DOUBLE_EQ(peso("1,250"), p.comSeparador);
    // A sign inside the field must give the error value and not the code for a negative weight,
    // which comes from the protocol's own status or sign byte.
    for (const char* campo : ilegiveis) EXPECT_DOUBLE_EQ(peso(campo), kPesoErro) << campo;
  }
}

TEST(ProtocolosBAL, CampoSemSeparadorSemDivisor) {
  TVURuBALContexto ctx;
  // The six digits 001250 give 1250, where a divisor of 1000 would give 1.25.
  EXPECT_DOUBLE_EQ(ProtocoloBAL(balToledo9091_8530_8540).InterpretarResposta(STX "00" "001250", ctx), 1250);
  // One letter makes the whole field unreadable; the digits before it are not taken as 1250.
  EXPECT_DOUBLE_EQ(ProtocoloBAL(balToledo9091_8530_8540).InterpretarResposta(STX "00" " 1250x", ctx), -9);
  EXPECT_DOUBLE_EQ(ProtocoloBAL(balMarelCG62XL).InterpretarResposta(STX "1234567890123" "   001250", ctx), 1250);
  // The comma alone changes the scale of the result: these digits without it, one row up, give
  // 1250.
  EXPECT_DOUBLE_EQ(ProtocoloBAL(balMarelCG62XL).InterpretarResposta(STX "1234567890123" "    1,250", ctx), 1.25);
  // A status letter may stand in the weight field itself, here S for overload behind blanks, and
  // is recognised before the field is called unreadable.
  EXPECT_DOUBLE_EQ(ProtocoloBAL(balMarelCG62XL).InterpretarResposta(STX "1234567890123" "        S", ctx), -10);
  // Muller keeps the decimal point of a frame without ETX.
  EXPECT_DOUBLE_EQ(ProtocoloBAL(balMuller).InterpretarResposta("+01.250kg" CR, ctx), 1.25);
}

// The Toledo reader learns from the replies it sees and keeps the result in the context, so the
// order of the calls on ctx is part of this test. Moving one changes the divisor the later ones
// are read with.
TEST(ProtocolosBAL, ToledoGuardaDivisorEProtocolo) {
  const auto& toledo = ProtocoloBAL(balToledo);
  TVURuBALContexto ctx;
  EXPECT_EQ(ctx.Protocolo, "Não Definido");
  // A new context starts in thousandths: 1250 / 1000 = 1.25.
  EXPECT_DOUBLE_EQ(toledo.InterpretarResposta(STX "01250" ETX, ctx), 1.25);
  EXPECT_EQ(ctx.Protocolo, "Protocolo B");
  // A protocol-A reply with bit 3 of the 9th byte switches to hundredths for good.
  EXPECT_DOUBLE_EQ(toledo.InterpretarResposta(QuadroToledoA("000125", '8'), ctx), 1.25);
  EXPECT_EQ(ctx.Protocolo, "Protocolo A");
  EXPECT_EQ(ctx.Decimais, 100);
  // The same bytes as in the first check now give 1250 / 100 = 12.5. A protocol B reply changes
  // the protocol's name but leaves the divisor set by protocol A.
  EXPECT_DOUBLE_EQ(toledo.InterpretarResposta(STX "01250" ETX, ctx), 12.5);
  EXPECT_EQ(ctx.Protocolo, "Protocolo B");
  // Case C without a CR keeps the name of the last protocol.
  EXPECT_DOUBLE_EQ(toledo.InterpretarResposta(STX "125kg", ctx), 1.25);
  EXPECT_EQ(ctx.Protocolo, "Protocolo B");

  // A separate context, so neither the hundredths nor the protocol name kept in ctx can reach this
  // reply.
  TVURuBALContexto eth;
  EXPECT_DOUBLE_EQ(toledo.InterpretarResposta("lixo" + QuadroToledoEth("001250"), eth), 1.25);
  EXPECT_EQ(eth.Protocolo, "Protocolo Eth");
  // ASSERT ends the test here, since comparing Resposta with the cut frame means little if the
  // reply was not cut.
  ASSERT_TRUE(eth.CortouResposta);
  // The four bytes of "lixo" are gone, and so is the ETX: the frame has 61 bytes, of which the
  // first 60 are kept.
  EXPECT_EQ(eth.Resposta, QuadroToledoEth("001250").substr(0, 60));  // from the STX, without the ETX
}

// The reader leaves in ctx.Resposta the frame it used, not all the bytes it was given.
TEST(ProtocolosBAL, QuadroGuardadoComoUltimaResposta) {
  TVURuBALContexto ctx;
  ProtocoloBAL(balMarelCG62XL).InterpretarResposta("lixo" STX "1234567890123" "   001250", ctx);
  EXPECT_EQ(ctx.Resposta, STX "1234567890123" "   001250");
  // Bytes are dropped on both sides here: "xx" before the STX, then the ETX with the "yy" after
  // it. The context is the one used for the Marel, so this also shows a new frame replacing the
  // stored one.
  ProtocoloBAL(balToledo2090N).InterpretarResposta("xx" STX "0 0" "001250" "000000" ETX "yy", ctx);
  EXPECT_EQ(ctx.Resposta, STX "0 0" "001250" "000000");
}

TEST(ProtocolosBAL, SeparadorDaEstacao) {
  // A copy, so changing the separator leaves the shared Brazilian format as it was for the other
  // tests.
  TFormatSettings ponto = FormatoBrasileiro();
  ponto.DecimalSeparator = '.';
  TVURuBALContexto ctx;
  // The context holds only a pointer, so ponto has to outlive each call that uses ctx.
  ctx.Formato = &ponto;
  // Both separators count where the conversion replaces them...
  EXPECT_DOUBLE_EQ(ProtocoloBAL(balAFTS).InterpretarResposta("X052,1  ", ctx), 1.25);
  EXPECT_DOUBLE_EQ(ProtocoloBAL(balFilizola).InterpretarResposta(STX "1,250" ETX, ctx), 1.25);
  // ...Saturno reads the station's format as it stands, Magellan replaces only ".".
  EXPECT_DOUBLE_EQ(ProtocoloBAL(balSaturno).InterpretarResposta("\xB1,\xB2\xB5\xB0", ctx), -9);
  // The digits come with the top bit set, 0xB1 being '1' (0x31) plus 0x80, while the separator is
  // a plain character. With the point as the station's separator this reads as 1.250.
  EXPECT_DOUBLE_EQ(ProtocoloBAL(balSaturno).InterpretarResposta("\xB1.\xB2\xB5\xB0", ctx), 1.25);
  // The comma is not turned into the station's point, so the field is unreadable under this
  // format.
  EXPECT_DOUBLE_EQ(ProtocoloBAL(balMagellan).InterpretarResposta(STX "1,250" ETX, ctx), -9);
  // The default context reads a comma as the separator. The same frame gives 1.25 with it, so the
  // -9 above comes from the format and not from the frame.
  TVURuBALContexto virgula;
  EXPECT_DOUBLE_EQ(ProtocoloBAL(balMagellan).InterpretarResposta(STX "1,250" ETX, virgula), 1.25);
}

TEST(ProtocolosBAL, LeiturasRepetidasConcordam) {
  // Four of the five readings are equal, yet the result is -1: the odd one in the middle leaves
  // only two equal readings in a row on each side. Counting equal values would not be enough to
  // pass this.
  const double instavel[] = {1.25, 1.25, 1.255, 1.25, 1.25};
  EXPECT_DOUBLE_EQ(CombinarLeituras(instavel, 5), -1);
  // The same five values with the odd one first, which leaves four equal readings in a row, so the
  // weight is accepted.
  const double estavel[] = {1.255, 1.25, 1.25, 1.25, 1.25};
  EXPECT_DOUBLE_EQ(CombinarLeituras(estavel, 5), 1.25);
  // Three equal readings in a row are enough, and the leading 0 does not spoil them.
  const double lucas[] = {0, 1.35, 1.35, 1.35};
  EXPECT_DOUBLE_EQ(CombinarLeituras(lucas, 4), 1.35);
  // The second argument limits how many readings count. Only 1.255 and 1.25 are seen here, and
  // they differ.
  EXPECT_DOUBLE_EQ(CombinarLeituras(estavel, 2), -1);
}

TEST(ProtocolosBAL, RespostaCompleta) {
  struct Caso {
    TVURuBALModelo modelo;
    // parte is always the beginning of inteira, cut before the reply's end, as when the bytes have
    // only partly arrived.
    std::string parte, inteira;
    int posIni = 0, posFim = 0;
  };
  // Some protocols end at a length and others at a mark. The generic field at position 1 with
  // length 7 needs seven bytes, and "  1.2" has five; the Filizola frame waits for its end byte,
  // however many digits came. The Toledo Ethernet frame cut at 40 bytes already holds the whole
  // weight and still must not count as complete.
  const Caso casos[] = {
      {balGenerica, "  1.2", "  1.250", 1, 7},
      {balFilizola, STX "012", STX "01250" ETX},
      {balToledo, STX "012", STX "01250" ETX},
      {balToledo, QuadroToledoEth("001250").substr(0, 40), QuadroToledoEth("001250")},
      {balToledo2090, "L1" CR STX "0x0" "00012", "L1" CR STX "0x0" "0001250" "00000" CR},
      {balToledo2180, "`01.2", "`01.250" CR},
      {balUrano, "PESO L: 1,25", "PESO L: 1,250 kg"},
      {balMagna, "\t 01250 k", "\t 01250 kg" CR},
      {balDigitron, STX "001", STX "00125" ETX},
      {balUranoPOP, "PESO L: 1,2", "PESO L: 1,250 kg"},
      {balLider, SOH "01.250", SOH "01.250E" STX},
      {balRinnert, "+001.", "+001.250" ETX},
      {balSaturno, "\xB1,\xB2", "\xB1,\xB2\xB5\xB0" "E"},
      {balLibratek, "ST,GS,+0001", "ST,GS,+0001.250kg" CR LF, 7, 9},
      {balToledo9091_8530_8540, STX "00" "001", STX "00" "001250"},
      {balWeightechWT1000, LF "0123", LF "0" "12345678901234567" "001.250"},
      {balMarelCG62XL, STX "1234567890123" "   0", STX "1234567890123" "   001250" CR},
      {balToledo2090N, STX "0 0" "0012", STX "0 0" "001250" "000000" ETX},
      {balToledoBCS21, STX "S+  1.2", STX "S+  1.250 kg" CR},
      {balPrecision, STX " 0012", STX " 001250" CR},
      {balDigitron_UL, "DF@0", "DF@00125"},
      {balLibratekWT3000IR, "ST,GS,+0001", "ST,GS,+0001.250 kg" CR LF},
      {balWeightechWT27R_ETH, "ST,kg,GS+00", "ST,kg,GS+001.25" CR LF},
      {balCapital, "E 1.25", "E 1.250 " CR},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(ProtocoloBAL(c.modelo).ModeloStr) + " / " + c.inteira);
    // Both checks of a row share one context, so asking about the partial reply first must not
    // disturb the answer for the whole one.
    TVURuBALContexto ctx;
    ctx.PosIni = c.posIni;
    ctx.PosFim = c.posFim;
    EXPECT_FALSE(ProtocoloBAL(c.modelo).RespostaCompleta(c.parte, ctx));
    EXPECT_TRUE(ProtocoloBAL(c.modelo).RespostaCompleta(c.inteira, ctx));
  }
}

// The arguments are the field text, the divisor for a number without a separator, the status
// letters the model knows, the value for an empty field and the number format.
TEST(ProtocolosBAL, ConversaoPadrao) {
  const TFormatSettings& f = FormatoBrasileiro();
  EXPECT_DOUBLE_EQ(ConversaoPadraoBAL(" 1250 ", 1000, "INS", 0, f), 1.25);
  // The separator already fixes the scale, so the divisor of 1000 is not applied; otherwise this
  // would give 0.00125.
  EXPECT_DOUBLE_EQ(ConversaoPadraoBAL("1.25", 1000, "INS", 0, f), 1.25);
  EXPECT_DOUBLE_EQ(ConversaoPadraoBAL("125", 100, "INS", 0, f), 1.25);
  // A divisor of 0 means no division, so the number comes back as it was read.
  EXPECT_DOUBLE_EQ(ConversaoPadraoBAL("125", 0, "INS", 0, f), 125);
  EXPECT_DOUBLE_EQ(ConversaoPadraoBAL(" S ", 1000, "IN", 7, f), -9);  // S not among the letters: unreadable
  EXPECT_DOUBLE_EQ(ConversaoPadraoBAL("  ", 1000, "IN", 7, f), 7);   // nothing: the model's value
  // This -9 is the value passed in for an empty field, not a sign that the text was unreadable.
  EXPECT_DOUBLE_EQ(ConversaoPadraoBAL("", 1000, "INS", -9, f), -9);
}

#undef STX
#undef ETX
#undef SOH
#undef CR
#undef LF
