// Bytes, bits, hexadecimal text, escapes and checksums.
#include <gtest/gtest.h>

#include "VURuUtil.h"

namespace {

AnsiString B(std::initializer_list<int> v) {
  AnsiString r;
  for (int b : v) r.push_back(static_cast<char>(b));
  return r;
}

TEST(Bits, SingleBitsAndBinaryText) {
  EXPECT_TRUE(BitLigado(5, 0));
  EXPECT_FALSE(BitLigado(5, 1));
  EXPECT_TRUE(BitLigado(5, 34));  // bit number mod 32
  EXPECT_TRUE(BitLigado(INT32_MIN, 31));
  std::int32_t v = 0;
  LigarBit(v, 3);
  LigarBit(v, 31);
  EXPECT_EQ(static_cast<std::uint32_t>(v), 0x80000008u);
  struct { std::int64_t v; int w; const char* t; } bin[] = {
      {5, 8, "00000101"}, {300, 8, "00101100"}, {-1, 8, "00000000"}, {0, 3, "000"}, {7, 2, "11"}};
  for (const auto& c : bin) EXPECT_EQ(InteiroParaTextoBinario(c.v, c.w), c.t) << c.v;
  struct { const char* t; std::int32_t v; } tbin[] = {
      {"0000", 0}, {"101", 5}, {"", 0}, {"1x1", 5}, {"11111111111111111111111111111111", -1}};
  for (const auto& c : tbin) EXPECT_EQ(TextoBinarioParaInteiro(c.t), c.v) << c.t;
}

TEST(Bits, BcdDigits) {
  EXPECT_EQ(BytesBCDParaDigitos(B({0x12, 0x3A})), "123:");
  EXPECT_EQ(BytesBCDParaDigitos(B({0xA1})), "101");
  EXPECT_EQ(BytesBCDParaDigitos(B({0xFF})), "15?");
  EXPECT_EQ(BytesBCDParaDigitos(""), "");
}

TEST(Integers, LittleAndBigEndian) {
  EXPECT_EQ(InteiroParaBytesLE(258, 2), B({0x02, 0x01}));
  EXPECT_EQ(InteiroParaBytesBE(258, 2), B({0x01, 0x02}));
  EXPECT_EQ(InteiroParaBytesLE(-2, 4), B({0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(InteiroParaBytesBE(0x01020304, 4), B({1, 2, 3, 4}));
  EXPECT_EQ(BytesLEParaInteiro(B({0x02, 0x01})), 258);
  EXPECT_EQ(BytesBEParaInteiro(B({0x01, 0x02})), 258);
  EXPECT_EQ(BytesLEParaInteiro(""), 0);
  EXPECT_EQ(BytesLEParaInteiro(B({0xFE, 0xFF, 0xFF, 0xFF})), -2);
  EXPECT_EQ(BytesBEParaInteiro(B({0x80, 0, 0, 0})), INT32_MIN);
  EXPECT_EQ(BytesLEParaInteiro(B({0xFF})), 255);  // fewer than four bytes never go negative
  EXPECT_THROW(BytesLEParaInteiro("12345"), EConvertError);
  EXPECT_THROW(BytesBEParaInteiro("12345"), EConvertError);
  for (std::int64_t v : {0LL, 1LL, 255LL, 65535LL, 16777215LL})
    for (int n = 3; n <= 4; ++n) {
      EXPECT_EQ(BytesLEParaInteiro(InteiroParaBytesLE(v, n)), v);
      EXPECT_EQ(BytesBEParaInteiro(InteiroParaBytesBE(v, n)), v);
    }
}

TEST(Hex, ReadingAndWriting) {
  EXPECT_EQ(HexaParaBytes("41424"), "AB");  // a lone last digit is ignored
  EXPECT_EQ(HexaParaBytes(" 0aFf "), B({0x0A, 0xFF}));
  EXPECT_EQ(HexaParaBytes(""), "");
  EXPECT_THROW(HexaParaBytes("4G"), EConvertError);
  AnsiString saida = "lixo";
  EXPECT_FALSE(TentarHexaParaBytes("4G", saida));
  EXPECT_EQ(saida, "");
  EXPECT_TRUE(TentarHexaParaBytes("4142", saida));
  EXPECT_EQ(saida, "AB");
  EXPECT_EQ(HexaParaBytesPadrao("zz", "def"), "def");
  EXPECT_EQ(HexaParaBytesPadrao("41", "def"), "A");
  EXPECT_EQ(BytesParaHexa(B({0x00, 0x0A, 0xFF, 0x41})), "000AFF41");
  AnsiString todos;
  for (int b = 0; b < 256; ++b) todos.push_back(static_cast<char>(b));
  EXPECT_EQ(HexaParaBytes(BytesParaHexa(todos)), todos);
}

TEST(Base64, DecodesStandardAlphabet) {
  // RFC 4648 test vectors, padding and all.
  const std::pair<const char*, const char*> casos[] = {
      {"", ""},         {"Zg==", "f"},     {"Zm8=", "fo"},       {"Zm9v", "foo"},
      {"Zm9vYg==", "foob"}, {"Zm9vYmE=", "fooba"}, {"Zm9vYmFy", "foobar"}};
  for (const auto& [base64, bytes] : casos) {
    EXPECT_EQ(Base64ParaBytes(base64), bytes) << base64;
    EXPECT_EQ(BytesParaBase64(bytes), base64) << bytes;
  }
  // A text longer than one part of the encoder comes back whole, without breaks.
  AnsiString grande;
  for (int i = 0; i < 3 * 300000 + 1; ++i) grande.push_back(static_cast<char>(i * 7));
  const std::string texto = BytesParaBase64(grande);
  EXPECT_EQ(texto.find_first_of("\r\n"), std::string::npos);
  EXPECT_EQ(Base64ParaBytes(texto), grande);
  // Every byte value, and line breaks as mail-style Base64 carries them.
  EXPECT_EQ(Base64ParaBytes("AP+A\r\nfw=="), B({0x00, 0xFF, 0x80, 0x7F}));
  EXPECT_EQ(Base64ParaBytes("+/8="), B({0xFB, 0xFF}));
  for (const char* ruim : {"Zm9v!", "Zm9", "Zg=a", "Z", "-_8="})
    EXPECT_THROW(Base64ParaBytes(ruim), EConvertError) << ruim;
}

TEST(Escapes, ReadableControlBytes) {
  EXPECT_EQ(BytesParaTextoEscapado(B({27, '@', 0x80, 127, '\\'})), "\\x1B@\\x80\x7F\\");
  EXPECT_EQ(TextoEscapadoParaBytes("\\x1B@\\x80"), B({27, '@', 0x80}));
  EXPECT_EQ(TextoEscapadoParaBytes("\\x4"), "\\x4");      // not two hex digits: stays
  EXPECT_EQ(TextoEscapadoParaBytes("\\xZZ"), "\\xZZ");
  EXPECT_EQ(TextoEscapadoParaBytes("\\x5Cx41"), "\\x41");  // a produced byte is not read again
  EXPECT_EQ(TextoEscapadoParaBytes("ç"), "\xE7");          // text becomes ANSI bytes
  AnsiString todos;
  for (int b = 0; b < 256; ++b)
    if (b != '\\') todos.push_back(static_cast<char>(b));
  EXPECT_EQ(TextoEscapadoParaBytes(BytesParaTextoEscapado(todos)), todos);
}

TEST(CodeLists, SettingsNotation) {
  EXPECT_EQ(BytesParaListaCodigos(B({27, 64})), "#27,#64");
  EXPECT_EQ(BytesParaListaCodigos(""), "");
  struct { const char* in; AnsiString out; } casos[] = {
      {"#27,#64", B({27, 64})}, {" #27,#64 ", B({27, 64})}, {"#27,A,#10", B({27, 'A', 10})},
      {"AB,#13", "AB\r"}, {"#256", B({0})}, {"#27,,,#10", B({27}) + ",\n"}, {"#x", "#x"},
      {"#27,,#10", B({27}) + ",#10"}, {"", ""}};
  for (const auto& c : casos) EXPECT_EQ(ListaCodigosParaBytes(c.in), c.out) << c.in;
  AnsiString item = "#65";
  CodigoParaCaractere(item);
  EXPECT_EQ(item, "A");
  item = "65";
  CodigoParaCaractere(item);
  EXPECT_EQ(item, "65");
}

TEST(Logs, NonPrintableNames) {
  EXPECT_EQ(TraduzirNaoImprimiveis(B({2, 'A', 3, 27, '@', 13, 10, 0, 127, 0xE7, 4, 21, 17, 28, 29, 12, 9, 8, 6, 5, 1})),
            "[STX]A[ETX][ESC]@[CR][LF][NUL][127][231][4][NAK][WAK][FS][GS][FF][TAB][BS][ACK][ENQ][SOH]");
}

TEST(Checksums, Crc16ArcAndSums) {
  EXPECT_EQ(CRC16Texto("123456789"), 0xBB3D);  // the published check value of CRC-16/ARC
  EXPECT_EQ(CRC16Texto(""), 0);
  EXPECT_EQ(CRC16Texto("A"), 0x30C0);
  std::uint16_t crc = 0;
  for (char c : std::string("123456789")) AtualizarCRC16(static_cast<std::uint8_t>(c), crc);
  EXPECT_EQ(crc, 0xBB3D);
  // The table-driven whole-string CRC agrees with the bitwise one on every byte.
  AnsiString todos;
  for (int b = 0; b < 256; ++b) todos.push_back(static_cast<char>(b));
  crc = 0;
  for (char c : todos) AtualizarCRC16(static_cast<std::uint8_t>(c), crc);
  EXPECT_EQ(CRC16Texto(todos), crc);
  EXPECT_EQ(SomaBytes(B({0xFF, 0xFF, 1})), 511);
  EXPECT_EQ(SomaBytes(""), 0);
}

TEST(Checksums, Ean13) {
  struct { const char* t; const char* d; } casos[] = {
      {"789100031550", "7"}, {"400638133393", "1"}, {"000000000000", "0"}, {"12345", "7"},
      {" 5901234123457 ", "7"}, {"78910003155A", ""}};
  for (const auto& c : casos) EXPECT_EQ(DigitoEAN13(c.t), c.d) << c.t;
  EXPECT_TRUE(ConferirEAN13("7891000315507"));
  EXPECT_TRUE(ConferirEAN13("4006381333931"));
  EXPECT_FALSE(ConferirEAN13("4006381333932"));
  EXPECT_FALSE(ConferirEAN13("400638133393"));
  for (const char* doze : {"123456789012", "000000000001", "999999999999", "560123456789"}) {
    const std::string codigo = std::string(doze) + DigitoEAN13(doze);
    EXPECT_TRUE(ConferirEAN13(codigo)) << codigo;
  }
}

TEST(Xor, KeyedAndReversible) {
  const AnsiString chave = "k3y";
  const AnsiString dados = "Senha do certificado 123";
  const AnsiString cifrado = CifrarXor(dados, chave);
  EXPECT_NE(cifrado, dados);
  EXPECT_EQ(CifrarXor(cifrado, chave), dados);
  EXPECT_EQ(CifrarXor("abc", ""), "abc");
  EXPECT_EQ(CifrarXor("", "k"), "");
  EXPECT_EQ(CifrarXor("k", "k"), "k");  // a byte equal to its key byte stays
  // A zero byte comes back as its key byte.
  EXPECT_EQ(CifrarXor(CifrarXor(B({0}), "k"), "k"), "k");
}

}  // namespace
