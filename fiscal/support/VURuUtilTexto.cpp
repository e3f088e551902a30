// Text conversion, padding, character tests and filters.
#include "VURuUtilTexto.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>

// ---- UTF-8 ----

void AcrescentarUTF8(std::string& d, char32_t c) {
  // The branch follows the code's size: one byte below 0x80, two below 0x800, three below 0x10000,
  // four up to 0x10FFFF. For U+00E9 the two-byte branch writes 0xC0 | 3 = C3 and 0x80 | 0x29 = A9.
  if (c < 0x80) {
    d.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    d.push_back(static_cast<char>(0xC0 | (c >> 6)));
    d.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    // A surrogate has no valid UTF-8 form, so U+FFFD goes out instead; it takes three bytes as
    // well, so this branch still fits.
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD;
    d.push_back(static_cast<char>(0xE0 | (c >> 12)));
    d.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    d.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c <= 0x10FFFF) {
    d.push_back(static_cast<char>(0xF0 | (c >> 18)));
    d.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    d.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    d.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    // The call goes only one level deep, since U+FFFD is handled by the three-byte branch.
    AcrescentarUTF8(d, 0xFFFD);
  }
}

// Decodes the character at i and moves i past it. The caller must ensure i < s.size(), because the
// first byte is read without a test. Bad input gives U+FFFD but still consumes at least one byte,
// so loops that call this until the end of the text do finish.
char32_t LerUTF8(std::string_view s, std::size_t& i) {
  const unsigned char b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  // Continuation bytes still expected after the first one.
  int falta;
  char32_t cp;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  // C0 and C1 are left out because they could only begin overlong forms of ASCII; they fall to the
  // last branch with stray continuation bytes and F5..FF.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    falta = 1; cp = b0 & 0x1F;
  } else if (b0 == 0xE0) {
    falta = 2; cp = b0 & 0x0F; lo = 0xA0;  // no overlong forms
  } else if ((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF) {
    falta = 2; cp = b0 & 0x0F;
  } else if (b0 == 0xED) {
    falta = 2; cp = b0 & 0x0F; hi = 0x9F;  // no surrogates
  } else if (b0 == 0xF0) {
    // A second byte below 90 would give a code under U+10000, which belongs in three bytes.
    falta = 3; cp = b0 & 0x07; lo = 0x90;
  } else if (b0 >= 0xF1 && b0 <= 0xF3) {
    falta = 3; cp = b0 & 0x07;
  } else if (b0 == 0xF4) {
    falta = 3; cp = b0 & 0x07; hi = 0x8F;  // nothing above U+10FFFF
  } else {
    // A byte that cannot start a character is consumed alone and counts as one bad character.
    ++i;
    return 0xFFFD;
  }
  ++i;
  for (int k = 0; k < falta; ++k) {
    // Text cut in the middle of a character: the bytes read so far give a single U+FFFD and i
    // stays at the end.
    if (i >= s.size()) return 0xFFFD;
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < lo || b > hi) return 0xFFFD;  // the bad byte starts the next character
    // The narrowed range holds for the second byte only; later ones may be anything in 80..BF.
    lo = 0x80;
    hi = 0xBF;
    // Each continuation byte adds six bits: E2 82 AC starts at 2, becomes 0x82, then 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
    ++i;
  }
  return cp;
}

namespace {

// Continuation bytes have the form 10xxxxxx, and every other byte counts as a start. Characters of
// well-formed text can thus be counted without decoding them.
inline bool InicioCaractere(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// Byte offset where character number n (0-based) starts, or npos when the text
// has n characters or fewer; Contados gets the characters before that offset.
std::size_t OffsetCaractere(const std::string& s, int n, int& contados) {
  // In "ação" with n = 2 the result is 3: 'a' is at 0, 'ç' fills 1 and 2, 'ã' starts at 3. A text
  // of exactly n characters gives npos with contados == n, so the padding functions add nothing to
  // it; n <= 0 gives offset 0, which they turn into an empty text.
  contados = 0;
  if (n <= 0) return 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (InicioCaractere(s[i])) {
      if (contados == n) return i;
      ++contados;
    }
  }
  return std::string::npos;
}

// ---- Windows-1252 ----

// The 32 characters of 0x80..0x9F; the five bytes Windows-1252 leaves undefined
// (81, 8D, 8F, 90, 9D) stand for the C1 controls of the same value, as the
// Windows conversion does, so every byte survives a round trip.
constexpr char16_t kAnsi80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Outside 0x80..0x9F a Windows-1252 byte equals its Unicode code, so only that range needs the
// table.
char32_t AnsiParaUnicode(unsigned char b) {
  return (b >= 0x80 && b < 0xA0) ? kAnsi80[b - 0x80] : b;
}

// UTF-8 forms of the bytes 0x80..0xFF, built once.
struct TabelaAnsiUTF8 {
  // Each row is a length followed by up to three UTF-8 bytes. Four slots are enough because the
  // highest code in kAnsi80 is U+2122; byte 0x80 is stored as 3, E2, 82, AC.
  std::array<std::array<char, 4>, 128> bytes{};  // [0] = length
  TabelaAnsiUTF8() {
    for (int b = 0x80; b < 0x100; ++b) {
      std::string s;
      AcrescentarUTF8(s, AnsiParaUnicode(static_cast<unsigned char>(b)));
      auto& e = bytes[static_cast<std::size_t>(b - 0x80)];
      e[0] = static_cast<char>(s.size());
      std::memcpy(e.data() + 1, s.data(), s.size());
    }
  }
};
// Filled during static initialization and only read afterwards, so threads share it without a
// lock.
const TabelaAnsiUTF8 kAnsiUTF8;

// cp is the search key and b the Windows-1252 byte given for it. UnicodeParaAnsi does a binary
// search over these pairs, so a new entry must go in its place by ascending cp, or it and its
// neighbours may not be found.
struct ParBestFit {
  char32_t cp;
  unsigned char b;
};

// Our look-alikes for characters Windows-1252 lacks: letters of the other Latin
// alphabets to their base letter, typographic dashes, spaces and primes to their
// ASCII forms, box drawing to + - |, full-width forms to ASCII. Sorted by code.
constexpr ParBestFit kBestFit[] = {
    {0x0100,0x41}, {0x0101,0x61}, {0x0102,0x41}, {0x0103,0x61}, {0x0104,0x41}, {0x0105,0x61}, {0x0106,0x43},
    {0x0107,0x63}, {0x0108,0x43}, {0x0109,0x63}, {0x010A,0x43}, {0x010B,0x63}, {0x010C,0x43}, {0x010D,0x63},
    {0x010E,0x44}, {0x010F,0x64}, {0x0110,0x44}, {0x0111,0x64}, {0x0112,0x45}, {0x0113,0x65}, {0x0114,0x45},
    {0x0115,0x65}, {0x0116,0x45}, {0x0117,0x65}, {0x0118,0x45}, {0x0119,0x65}, {0x011A,0x45}, {0x011B,0x65},
    {0x011C,0x47}, {0x011D,0x67}, {0x011E,0x47}, {0x011F,0x67}, {0x0120,0x47}, {0x0121,0x67}, {0x0122,0x47},
    {0x0123,0x67}, {0x0124,0x48}, {0x0125,0x68}, {0x0126,0x48}, {0x0127,0x68}, {0x0128,0x49}, {0x0129,0x69},
    {0x012A,0x49}, {0x012B,0x69}, {0x012C,0x49}, {0x012D,0x69}, {0x012E,0x49}, {0x012F,0x69}, {0x0130,0x49},
    {0x0131,0x69}, {0x0134,0x4A}, {0x0135,0x6A}, {0x0136,0x4B}, {0x0137,0x6B}, {0x0139,0x4C}, {0x013A,0x6C},
    {0x013B,0x4C}, {0x013C,0x6C}, {0x013D,0x4C}, {0x013E,0x6C}, {0x013F,0x4C}, {0x0140,0x6C}, {0x0141,0x4C},
    {0x0142,0x6C}, {0x0143,0x4E}, {0x0144,0x6E}, {0x0145,0x4E}, {0x0146,0x6E}, {0x0147,0x4E}, {0x0148,0x6E},
    {0x014C,0x4F}, {0x014D,0x6F}, {0x014E,0x4F}, {0x014F,0x6F}, {0x0150,0x4F}, {0x0151,0x6F}, {0x0154,0x52},
    {0x0155,0x72}, {0x0156,0x52}, {0x0157,0x72}, {0x0158,0x52}, {0x0159,0x72}, {0x015A,0x53}, {0x015B,0x73},
    {0x015C,0x53}, {0x015D,0x73}, {0x015E,0x53}, {0x015F,0x73}, {0x0162,0x54}, {0x0163,0x74}, {0x0164,0x54},
    {0x0165,0x74}, {0x0166,0x54}, {0x0167,0x74}, {0x0168,0x55}, {0x0169,0x75}, {0x016A,0x55}, {0x016B,0x75},
    {0x016C,0x55}, {0x016D,0x75}, {0x016E,0x55}, {0x016F,0x75}, {0x0170,0x55}, {0x0171,0x75}, {0x0172,0x55},
    {0x0173,0x75}, {0x0174,0x57}, {0x0175,0x77}, {0x0176,0x59}, {0x0177,0x79}, {0x0179,0x5A}, {0x017A,0x7A},
    {0x017B,0x5A}, {0x017C,0x7A}, {0x0180,0x62}, {0x0197,0x49}, {0x01A0,0x4F}, {0x01A1,0x6F}, {0x01AF,0x55},
    {0x01B0,0x75}, {0x01B5,0x5A}, {0x01B6,0x7A}, {0x01CD,0x41}, {0x01CE,0x61}, {0x01CF,0x49}, {0x01D0,0x69},
    {0x01D1,0x4F}, {0x01D2,0x6F}, {0x01D3,0x55}, {0x01D4,0x75}, {0x01D5,0x55}, {0x01D6,0x75}, {0x01D7,0x55},
    {0x01D8,0x75}, {0x01D9,0x55}, {0x01DA,0x75}, {0x01DB,0x55}, {0x01DC,0x75}, {0x01DE,0x41}, {0x01DF,0x61},
    {0x01E0,0x41}, {0x01E1,0x61}, {0x01E4,0x47}, {0x01E5,0x67}, {0x01E6,0x47}, {0x01E7,0x67}, {0x01E8,0x4B},
    {0x01E9,0x6B}, {0x01EA,0x4F}, {0x01EB,0x6F}, {0x01EC,0x4F}, {0x01ED,0x6F}, {0x01F0,0x6A}, {0x01F4,0x47},
    {0x01F5,0x67}, {0x01F8,0x4E}, {0x01F9,0x6E}, {0x01FA,0x41}, {0x01FB,0x61}, {0x0200,0x41}, {0x0201,0x61},
    {0x0202,0x41}, {0x0203,0x61}, {0x0204,0x45}, {0x0205,0x65}, {0x0206,0x45}, {0x0207,0x65}, {0x0208,0x49},
    {0x0209,0x69}, {0x020A,0x49}, {0x020B,0x69}, {0x020C,0x4F}, {0x020D,0x6F}, {0x020E,0x4F}, {0x020F,0x6F},
    {0x0210,0x52}, {0x0211,0x72}, {0x0212,0x52}, {0x0213,0x72}, {0x0214,0x55}, {0x0215,0x75}, {0x0216,0x55},
    {0x0217,0x75}, {0x0218,0x53}, {0x0219,0x73}, {0x021A,0x54}, {0x021B,0x74}, {0x021E,0x48}, {0x021F,0x68},
    {0x0226,0x41}, {0x0227,0x61}, {0x0228,0x45}, {0x0229,0x65}, {0x022A,0x4F}, {0x022B,0x6F}, {0x022C,0x4F},
    {0x022D,0x6F}, {0x022E,0x4F}, {0x022F,0x6F}, {0x0230,0x4F}, {0x0231,0x6F}, {0x0232,0x59}, {0x0233,0x79},
    {0x023A,0x41}, {0x023B,0x43}, {0x023C,0x63}, {0x0246,0x45}, {0x0247,0x65}, {0x02B9,0x27}, {0x02BA,0x22},
    {0x02BC,0x27}, {0x02C4,0x5E}, {0x02C8,0x27}, {0x02CB,0x60}, {0x02CD,0x5F}, {0x02DA,0xB0}, {0x1E00,0x41},
    {0x1E01,0x61}, {0x1E02,0x42}, {0x1E03,0x62}, {0x1E04,0x42}, {0x1E05,0x62}, {0x1E06,0x42}, {0x1E07,0x62},
    {0x1E08,0x43}, {0x1E09,0x63}, {0x1E0A,0x44}, {0x1E0B,0x64}, {0x1E0C,0x44}, {0x1E0D,0x64}, {0x1E0E,0x44},
    {0x1E0F,0x64}, {0x1E10,0x44}, {0x1E11,0x64}, {0x1E12,0x44}, {0x1E13,0x64}, {0x1E14,0x45}, {0x1E15,0x65},
    {0x1E16,0x45}, {0x1E17,0x65}, {0x1E18,0x45}, {0x1E19,0x65}, {0x1E1A,0x45}, {0x1E1B,0x65}, {0x1E1C,0x45},
    {0x1E1D,0x65}, {0x1E1E,0x46}, {0x1E1F,0x66}, {0x1E20,0x47}, {0x1E21,0x67}, {0x1E22,0x48}, {0x1E23,0x68},
    {0x1E24,0x48}, {0x1E25,0x68}, {0x1E26,0x48}, {0x1E27,0x68}, {0x1E28,0x48}, {0x1E29,0x68}, {0x1E2A,0x48},
    {0x1E2B,0x68}, {0x1E2C,0x49}, {0x1E2D,0x69}, {0x1E2E,0x49}, {0x1E2F,0x69}, {0x1E30,0x4B}, {0x1E31,0x6B},
    {0x1E32,0x4B}, {0x1E33,0x6B}, {0x1E34,0x4B}, {0x1E35,0x6B}, {0x1E36,0x4C}, {0x1E37,0x6C}, {0x1E38,0x4C},
    {0x1E39,0x6C}, {0x1E3A,0x4C}, {0x1E3B,0x6C}, {0x1E3C,0x4C}, {0x1E3D,0x6C}, {0x1E3E,0x4D}, {0x1E3F,0x6D},
    {0x1E40,0x4D}, {0x1E41,0x6D}, {0x1E42,0x4D}, {0x1E43,0x6D}, {0x1E44,0x4E}, {0x1E45,0x6E}, {0x1E46,0x4E},
    {0x1E47,0x6E}, {0x1E48,0x4E}, {0x1E49,0x6E}, {0x1E4A,0x4E}, {0x1E4B,0x6E}, {0x1E4C,0x4F}, {0x1E4D,0x6F},
    {0x1E4E,0x4F}, {0x1E4F,0x6F}, {0x1E50,0x4F}, {0x1E51,0x6F}, {0x1E52,0x4F}, {0x1E53,0x6F}, {0x1E54,0x50},
    {0x1E55,0x70}, {0x1E56,0x50}, {0x1E57,0x70}, {0x1E58,0x52}, {0x1E59,0x72}, {0x1E5A,0x52}, {0x1E5B,0x72},
    {0x1E5C,0x52}, {0x1E5D,0x72}, {0x1E5E,0x52}, {0x1E5F,0x72}, {0x1E60,0x53}, {0x1E61,0x73}, {0x1E62,0x53},
    {0x1E63,0x73}, {0x1E64,0x53}, {0x1E65,0x73}, {0x1E66,0x53}, {0x1E67,0x73}, {0x1E68,0x53}, {0x1E69,0x73},
    {0x1E6A,0x54}, {0x1E6B,0x74}, {0x1E6C,0x54}, {0x1E6D,0x74}, {0x1E6E,0x54}, {0x1E6F,0x74}, {0x1E70,0x54},
    {0x1E71,0x74}, {0x1E72,0x55}, {0x1E73,0x75}, {0x1E74,0x55}, {0x1E75,0x75}, {0x1E76,0x55}, {0x1E77,0x75},
    {0x1E78,0x55}, {0x1E79,0x75}, {0x1E7A,0x55}, {0x1E7B,0x75}, {0x1E7C,0x56}, {0x1E7D,0x76}, {0x1E7E,0x56},
    {0x1E7F,0x76}, {0x1E80,0x57}, {0x1E81,0x77}, {0x1E82,0x57}, {0x1E83,0x77}, {0x1E84,0x57}, {0x1E85,0x77},
    {0x1E86,0x57}, {0x1E87,0x77}, {0x1E88,0x57}, {0x1E89,0x77}, {0x1E8A,0x58}, {0x1E8B,0x78}, {0x1E8C,0x58},
    {0x1E8D,0x78}, {0x1E8E,0x59}, {0x1E8F,0x79}, {0x1E90,0x5A}, {0x1E91,0x7A}, {0x1E92,0x5A}, {0x1E93,0x7A},
    {0x1E94,0x5A}, {0x1E95,0x7A}, {0x1E96,0x68}, {0x1E97,0x74}, {0x1E98,0x77}, {0x1E99,0x79}, {0x1EA0,0x41},
    {0x1EA1,0x61}, {0x1EA2,0x41}, {0x1EA3,0x61}, {0x1EA4,0x41}, {0x1EA5,0x61}, {0x1EA6,0x41}, {0x1EA7,0x61},
    {0x1EA8,0x41}, {0x1EA9,0x61}, {0x1EAA,0x41}, {0x1EAB,0x61}, {0x1EAC,0x41}, {0x1EAD,0x61}, {0x1EAE,0x41},
    {0x1EAF,0x61}, {0x1EB0,0x41}, {0x1EB1,0x61}, {0x1EB2,0x41}, {0x1EB3,0x61}, {0x1EB4,0x41}, {0x1EB5,0x61},
    {0x1EB6,0x41}, {0x1EB7,0x61}, {0x1EB8,0x45}, {0x1EB9,0x65}, {0x1EBA,0x45}, {0x1EBB,0x65}, {0x1EBC,0x45},
    {0x1EBD,0x65}, {0x1EBE,0x45}, {0x1EBF,0x65}, {0x1EC0,0x45}, {0x1EC1,0x65}, {0x1EC2,0x45}, {0x1EC3,0x65},
    {0x1EC4,0x45}, {0x1EC5,0x65}, {0x1EC6,0x45}, {0x1EC7,0x65}, {0x1EC8,0x49}, {0x1EC9,0x69}, {0x1ECA,0x49},
    {0x1ECB,0x69}, {0x1ECC,0x4F}, {0x1ECD,0x6F}, {0x1ECE,0x4F}, {0x1ECF,0x6F}, {0x1ED0,0x4F}, {0x1ED1,0x6F},
    {0x1ED2,0x4F}, {0x1ED3,0x6F}, {0x1ED4,0x4F}, {0x1ED5,0x6F}, {0x1ED6,0x4F}, {0x1ED7,0x6F}, {0x1ED8,0x4F},
    {0x1ED9,0x6F}, {0x1EDA,0x4F}, {0x1EDB,0x6F}, {0x1EDC,0x4F}, {0x1EDD,0x6F}, {0x1EDE,0x4F}, {0x1EDF,0x6F},
    {0x1EE0,0x4F}, {0x1EE1,0x6F}, {0x1EE2,0x4F}, {0x1EE3,0x6F}, {0x1EE4,0x55}, {0x1EE5,0x75}, {0x1EE6,0x55},
    {0x1EE7,0x75}, {0x1EE8,0x55}, {0x1EE9,0x75}, {0x1EEA,0x55}, {0x1EEB,0x75}, {0x1EEC,0x55}, {0x1EED,0x75},
    {0x1EEE,0x55}, {0x1EEF,0x75}, {0x1EF0,0x55}, {0x1EF1,0x75}, {0x1EF2,0x59}, {0x1EF3,0x79}, {0x1EF4,0x59},
    {0x1EF5,0x79}, {0x1EF6,0x59}, {0x1EF7,0x79}, {0x1EF8,0x59}, {0x1EF9,0x79}, {0x2000,0x20}, {0x2001,0x20},
    {0x2002,0x20}, {0x2003,0x20}, {0x2004,0x20}, {0x2005,0x20}, {0x2006,0x20}, {0x2007,0x20}, {0x2008,0x20},
    {0x2009,0x20}, {0x200A,0x20}, {0x2010,0x2D}, {0x2011,0x2D}, {0x2012,0x2D}, {0x2015,0x2D}, {0x2024,0x2E},
    {0x2027,0x2D}, {0x202F,0x20}, {0x2032,0x27}, {0x2033,0x22}, {0x2035,0x60}, {0x2044,0x2F}, {0x205F,0x20},
    {0x2070,0x30}, {0x2074,0x34}, {0x2075,0x35}, {0x2076,0x36}, {0x2077,0x37}, {0x2078,0x38}, {0x2079,0x39},
    {0x2080,0x30}, {0x2081,0x31}, {0x2082,0x32}, {0x2083,0x33}, {0x2084,0x34}, {0x2085,0x35}, {0x2086,0x36},
    {0x2087,0x37}, {0x2088,0x38}, {0x2089,0x39}, {0x2102,0x43}, {0x2107,0x45}, {0x210A,0x67}, {0x210B,0x48},
    {0x210C,0x48}, {0x210D,0x48}, {0x210E,0x68}, {0x2110,0x49}, {0x2111,0x49}, {0x2112,0x4C}, {0x2113,0x6C},
    {0x2115,0x4E}, {0x2118,0x50}, {0x2119,0x50}, {0x211A,0x51}, {0x211B,0x52}, {0x211C,0x52}, {0x211D,0x52},
    {0x2124,0x5A}, {0x2128,0x5A}, {0x212A,0x4B}, {0x212B,0xC5}, {0x212C,0x42}, {0x212D,0x43}, {0x212E,0x65},
    {0x212F,0x65}, {0x2130,0x45}, {0x2131,0x46}, {0x2133,0x4D}, {0x2134,0x6F}, {0x2205,0xD8}, {0x2212,0x2D},
    {0x2215,0x2F}, {0x2216,0x5C}, {0x2217,0x2A}, {0x2218,0xB0}, {0x2219,0xB7}, {0x221A,0x76}, {0x221E,0x38},
    {0x2223,0x7C}, {0x2229,0x6E}, {0x2236,0x3A}, {0x223C,0x7E}, {0x2261,0x3D}, {0x2264,0x3D}, {0x2265,0x3D},
    {0x226A,0xAB}, {0x226B,0xBB}, {0x2320,0x28}, {0x2321,0x29}, {0x2329,0x3C}, {0x232A,0x3E}, {0x2500,0x2D},
    {0x2502,0x7C}, {0x250C,0x2B}, {0x2510,0x2B}, {0x2514,0x2B}, {0x2518,0x2B}, {0x251C,0x2B}, {0x2524,0x2B},
    {0x252C,0x2D}, {0x2534,0x2D}, {0x253C,0x2B}, {0x2550,0x3D}, {0x2551,0x7C}, {0x2554,0x2B}, {0x2557,0x2B},
    {0x255A,0x2B}, {0x255D,0x2B}, {0x2580,0x2D}, {0x2584,0x5F}, {0x2588,0x7C}, {0x258C,0x7C}, {0x2590,0x7C},
    {0x2591,0x23}, {0x2592,0x23}, {0x2593,0x23}, {0x25A0,0xA6}, {0x3000,0x20}, {0x3008,0x3C}, {0x3009,0x3E},
    {0x301A,0x5B}, {0x301B,0x5D}, {0xFF01,0x21}, {0xFF02,0x22}, {0xFF03,0x23}, {0xFF04,0x24}, {0xFF05,0x25},
    {0xFF06,0x26}, {0xFF07,0x27}, {0xFF08,0x28}, {0xFF09,0x29}, {0xFF0A,0x2A}, {0xFF0B,0x2B}, {0xFF0C,0x2C},
    {0xFF0D,0x2D}, {0xFF0E,0x2E}, {0xFF0F,0x2F}, {0xFF10,0x30}, {0xFF11,0x31}, {0xFF12,0x32}, {0xFF13,0x33},
    {0xFF14,0x34}, {0xFF15,0x35}, {0xFF16,0x36}, {0xFF17,0x37}, {0xFF18,0x38}, {0xFF19,0x39}, {0xFF1A,0x3A},
    {0xFF1B,0x3B}, {0xFF1C,0x3C}, {0xFF1D,0x3D}, {0xFF1E,0x3E}, {0xFF1F,0x3F}, {0xFF20,0x40}, {0xFF21,0x41},
    {0xFF22,0x42}, {0xFF23,0x43}, {0xFF24,0x44}, {0xFF25,0x45}, {0xFF26,0x46}, {0xFF27,0x47}, {0xFF28,0x48},
    {0xFF29,0x49}, {0xFF2A,0x4A}, {0xFF2B,0x4B}, {0xFF2C,0x4C}, {0xFF2D,0x4D}, {0xFF2E,0x4E}, {0xFF2F,0x4F},
    {0xFF30,0x50}, {0xFF31,0x51}, {0xFF32,0x52}, {0xFF33,0x53}, {0xFF34,0x54}, {0xFF35,0x55}, {0xFF36,0x56},
    {0xFF37,0x57}, {0xFF38,0x58}, {0xFF39,0x59}, {0xFF3A,0x5A}, {0xFF3B,0x5B}, {0xFF3C,0x5C}, {0xFF3D,0x5D},
    {0xFF3E,0x5E}, {0xFF3F,0x5F}, {0xFF40,0x60}, {0xFF41,0x61}, {0xFF42,0x62}, {0xFF43,0x63}, {0xFF44,0x64},
    {0xFF45,0x65}, {0xFF46,0x66}, {0xFF47,0x67}, {0xFF48,0x68}, {0xFF49,0x69}, {0xFF4A,0x6A}, {0xFF4B,0x6B},
    {0xFF4C,0x6C}, {0xFF4D,0x6D}, {0xFF4E,0x6E}, {0xFF4F,0x6F}, {0xFF50,0x70}, {0xFF51,0x71}, {0xFF52,0x72},
    {0xFF53,0x73}, {0xFF54,0x74}, {0xFF55,0x75}, {0xFF56,0x76}, {0xFF57,0x77}, {0xFF58,0x78}, {0xFF59,0x79},
    {0xFF5A,0x7A}, {0xFF5B,0x7B}, {0xFF5C,0x7C}, {0xFF5D,0x7D}, {0xFF5E,0x7E},
};

// Gives a byte value 0..255 for a character, trying the exact matches first, then the look-alikes,
// and '?' when neither has it.
int UnicodeParaAnsi(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  // Only the five C1 codes that kAnsi80 maps to themselves keep their value. U+0080 becomes '?',
  // because byte 0x80 already means the euro sign.
  if (c < 0xA0) return (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D) ? static_cast<int>(c) : '?';
  // The position in the table gives the byte: U+2013 is entry 22, hence 0x96.
  for (int i = 0; i < 32; ++i)
    if (kAnsi80[i] == c) return 0x80 + i;
  // lower_bound stops at the first entry not below c, so the equality test after it is needed:
  // U+0132 has no entry and lands on U+0134, which must not be taken for it. U+0141 is found and
  // gives 'L'.
  auto it = std::lower_bound(std::begin(kBestFit), std::end(kBestFit), c,
                             [](const ParBestFit& p, char32_t v) { return p.cp < v; });
  if (it != std::end(kBestFit) && it->cp == c) return it->b;
  return '?';
}

// ---- Other code pages through iconv ----

std::string NomeIconv(int cp) {
  // The ISO pages are numbered from 28590, so 28592 becomes "ISO-8859-2". Any number not listed
  // becomes "CP" plus the number, as in "CP850"; whether iconv knows that name shows only when
  // Conversor opens it.
  switch (cp) {
    case 20127: return "ASCII";
    case 28591: case 28592: case 28593: case 28594: case 28595: case 28596:
    case 28597: case 28598: case 28599:
      return "ISO-8859-" + std::to_string(cp - 28590);
    case 28605: return "ISO-8859-15";
    default: return "CP" + std::to_string(cp);
  }
}

// One converter per direction and code page per thread, opened on first use.
struct CacheIconv {
  // Keyed by destination, "<" and origin; the value may be the -1 that iconv_open returns on
  // failure.
  std::map<std::string, iconv_t> m;
  // The cache is thread_local, so this runs when its thread ends. Entries that failed to open hold
  // no descriptor and must not be closed.
  ~CacheIconv() {
    for (auto& [k, cd] : m)
      if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
};

// The descriptor returned still belongs to the cache: callers use it but must not close it. It is
// (iconv_t)-1 when iconv does not support the pair, which callers must test before converting.
iconv_t Conversor(const std::string& para, const std::string& de) {
  thread_local CacheIconv cacheThread;
  auto& cache = cacheThread.m;
  const std::string chave = para + "<" + de;
  auto it = cache.find(chave);
  // A failed open is stored too, so an unsupported page is tried only once per thread.
  if (it == cache.end()) it = cache.emplace(chave, iconv_open(para.c_str(), de.c_str())).first;
  // The descriptor is reused, so it goes back to its initial shift state before each new text;
  // otherwise a state left by the previous conversion would affect this one.
  if (it->second != reinterpret_cast<iconv_t>(-1)) iconv(it->second, nullptr, nullptr, nullptr, nullptr);
  return it->second;
}

// Converts with iconv; an input sequence it cannot take is replaced by
// Substituto and skipped (one UTF-8 character or one byte).
std::string ConverterIconv(iconv_t cd, const std::string& in, bool entradaUTF8,
                           const std::string& substituto) {
  std::string out;
  out.reserve(in.size() * 2 + 8);
  char buf[1024];
  // iconv asks for a non-const pointer but does not write to the input, so the cast leaves the
  // caller's string unchanged.
  char* pin = const_cast<char*>(in.data());
  std::size_t left = in.size();
  while (left > 0) {
    // Each pass starts with an empty buffer, and what iconv wrote is appended even when it reports
    // an error, since the output before the bad sequence is good.
    char* pout = buf;
    std::size_t room = sizeof buf;
    std::size_t r = iconv(cd, &pin, &left, &pout, &room);
    out.append(buf, static_cast<std::size_t>(pout - buf));
    if (r == static_cast<std::size_t>(-1)) {
      // The buffer is full. iconv has already moved pin and left past what it converted, so the
      // next pass continues from there.
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: skip the offending character.
      out += substituto;
      // After an error pin stands at the start of the sequence that was refused.
      std::size_t pos = static_cast<std::size_t>(pin - in.data());
      std::size_t prox = pos + 1;
      // UTF-8 input is skipped by whole characters, so a two-byte character the page lacks gives
      // one substitute and not two. Other input is skipped by single bytes.
      if (entradaUTF8) {
        prox = pos;
        LerUTF8(in, prox);
      }
      if (prox > in.size()) prox = in.size();
      pin += prox - pos;
      left -= prox - pos;
      // Conversion resumes from the initial shift state after a skipped sequence.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  // A call without input writes the closing sequence that a page with shift states may need, so
  // the output is complete only after it.
  char* pout = buf;
  std::size_t room = sizeof buf;
  iconv(cd, nullptr, nullptr, &pout, &room);
  out.append(buf, static_cast<std::size_t>(pout - buf));
  return out;
}

bool SoASCII(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Offset of the first byte that does not start a well-formed UTF-8 character
// (the size when there is none).
std::size_t FimUTF8Valido(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    // ASCII bytes are passed over without a decoder call.
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    std::size_t j = i;
    // LerUTF8 returns U+FFFD both for an error and for a real U+FFFD in the text, so the bytes
    // consumed tell them apart: only EF BF BD is the real one. On an error only j has moved, and i
    // still marks the start of the bad sequence.
    if (LerUTF8(s, j) == 0xFFFD && s.compare(i, j - i, "\xEF\xBF\xBD") != 0) break;
    i = j;
  }
  return i;
}

// Valid UTF-8 as it stands; invalid sequences replaced by U+FFFD.
std::string UTF8Limpo(const std::string& s) {
  // Well-formed text, empty text included, is returned unchanged after one scan.
  std::size_t i = FimUTF8Valido(s);
  if (i == s.size()) return s;
  // The valid start is copied as bytes and only the rest is decoded and written again. In "a", E9,
  // "b" the E9 lacks its continuation bytes and becomes U+FFFD, while "b" is kept.
  std::string r(s, 0, i);
  r.reserve(s.size() + 8);
  while (i < s.size()) AcrescentarUTF8(r, LerUTF8(s, i));
  return r;
}

}  // namespace

// The scan reaches the end only when no bad sequence stopped it; empty input is valid.
bool TextoUTF8Valido(std::string_view Bytes) { return FimUTF8Valido(Bytes) == Bytes.size(); }

// ---- Conversions ----

AnsiString TextoParaBytesAnsi(const std::string& Texto) {
  // Each character gives exactly one byte, so the UTF-8 size is always enough room. Malformed
  // sequences arrive as U+FFFD, which has no look-alike, and come out as '?'.
  AnsiString r;
  r.reserve(Texto.size());
  std::size_t i = 0;
  const std::size_t n = Texto.size();
  while (i < n) {
    const unsigned char b = static_cast<unsigned char>(Texto[i]);
    if (b < 0x80) {
      r.push_back(static_cast<char>(b));
      ++i;
    } else {
      r.push_back(static_cast<char>(UnicodeParaAnsi(LerUTF8(Texto, i))));
    }
  }
  return r;
}

// This direction loses nothing: each of the 256 bytes has a character, so there is no error case.
std::string BytesAnsiParaTexto(const AnsiString& Bytes) {
  std::string r;
  r.reserve(Bytes.size() + Bytes.size() / 4);
  for (char c : Bytes) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      r.push_back(c);
    } else {
      // The first slot holds the number of bytes to copy from the others.
      const auto& e = kAnsiUTF8.bytes[b - 0x80];
      r.append(e.data() + 1, static_cast<std::size_t>(e[0]));
    }
  }
  return r;
}

// Gives the text as it would read after passing through Windows-1252: "ł" comes back as "l", and a
// character with no look-alike as "?".
std::string TextoViaAnsi(const std::string& Texto) {
  // ASCII is the same in both encodings, so such text needs no round trip.
  if (SoASCII(Texto)) return Texto;
  return BytesAnsiParaTexto(TextoParaBytesAnsi(Texto));
}

// Texts are held in UTF-8 already, so the bytes pass as they are, malformed ones included;
// WideParaPaginaCodigo with CP_UTF8 replaces those instead.
AnsiString TextoParaBytesUTF8(const std::string& Texto) { return Texto; }

std::string BytesUTF8ParaTexto(const AnsiString& Bytes) {
  std::string r = UTF8Limpo(Bytes);
  // The decoder replaces rather than fails, so only empty input gives empty text;
  // the ANSI reading is then empty too.
  if (r.empty()) return BytesAnsiParaTexto(Bytes);
  return r;
}

std::string DecodificarTexto(const AnsiString& Bytes, bool UTF8) {
  return UTF8 ? BytesUTF8ParaTexto(Bytes) : BytesAnsiParaTexto(Bytes);
}

AnsiString WideParaPaginaCodigo(const std::string& Texto, int PaginaCodigo) {
  // CP_ACP is treated as Windows-1252 whatever the system's locale is, and uses the tables above
  // rather than iconv.
  if (PaginaCodigo == CP_ACP || PaginaCodigo == CP_WINDOWS1252) return TextoParaBytesAnsi(Texto);
  if (PaginaCodigo == CP_UTF8) return UTF8Limpo(Texto);
  iconv_t cd = Conversor(NomeIconv(PaginaCodigo), "UTF-8");
  // An unsupported page raises no error: the result is empty, as it is for an empty text.
  if (cd == reinterpret_cast<iconv_t>(-1)) return AnsiString();
  // The text is cleaned first so that ConverterIconv meets only well-formed characters and skips
  // each one whole.
  return ConverterIconv(cd, UTF8Limpo(Texto), true, "?");
}

std::string PaginaCodigoParaWide(const AnsiString& Bytes, int PaginaCodigo) {
  if (PaginaCodigo == CP_ACP || PaginaCodigo == CP_WINDOWS1252) return BytesAnsiParaTexto(Bytes);
  if (PaginaCodigo == CP_UTF8) return UTF8Limpo(Bytes);
  iconv_t cd = Conversor("UTF-8", NomeIconv(PaginaCodigo));
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string();
  // The input is in a code page and not in UTF-8, so a refused sequence is skipped one byte at a
  // time, each leaving a U+FFFD.
  return ConverterIconv(cd, Bytes, false, "\xEF\xBF\xBD");
}

AnsiString ConverterPaginaCodigo(const AnsiString& Bytes, int PaginaCodigoDestino,
                                 int PaginaCodigoOrigem) {
  // UTF-8 is the middle step for every pair of pages, so a character missing in the destination is
  // replaced there. An unsupported origin hands an empty text to the second step.
  return WideParaPaginaCodigo(PaginaCodigoParaWide(Bytes, PaginaCodigoOrigem), PaginaCodigoDestino);
}

std::string TrocarQuebrasLinha(const std::string& Texto, const std::string& QuebraLinha) {
  // A text made only of blanks and control characters is returned untouched, so a lone line break
  // keeps its form whatever QuebraLinha is.
  bool soBrancos = true;
  for (char c : Texto)
    if (static_cast<unsigned char>(c) > ' ') { soBrancos = false; break; }
  if (soBrancos) return Texto;
  std::string r;
  r.reserve(Texto.size() + Texto.size() / 8);
  const std::size_t n = Texto.size();
  // Scanning by bytes is right in UTF-8, since CR and LF never occur inside a multi-byte
  // character.
  for (std::size_t i = 0; i < n; ++i) {
    char c = Texto[i];
    if (c == '\r') {
      // CR followed by LF is one break, so the LF is skipped; otherwise it would add a second one.
      // "A\r\nB\rC\nD" with "|" gives "A|B|C|D".
      if (i + 1 < n && Texto[i + 1] == '\n') ++i;
      r += QuebraLinha;
    } else if (c == '\n') {
      r += QuebraLinha;
    } else {
      r.push_back(c);
    }
  }
  return r;
}

// ---- Lengths and padding ----

int TamanhoTexto(const std::string& Texto) {
  // Counts characters and not bytes: "São" has four bytes and gives 3.
  int n = 0;
  for (char c : Texto) n += InicioCaractere(c);
  return n;
}

// N counts characters, so the cut never splits one. N <= 0 gives an empty text, and a text of N
// characters or fewer is returned whole.
std::string InicioTexto(const std::string& Texto, int N) {
  int contados;
  std::size_t off = OffsetCaractere(Texto, N, contados);
  return off == std::string::npos ? Texto : Texto.substr(0, off);
}

namespace {

void AcrescentarRepetido(std::string& d, std::size_t vezes, char32_t c) {
  // vezes counts characters: an ASCII one is a single byte, any other is encoded once and its
  // bytes are repeated.
  if (c < 0x80) {
    d.append(vezes, static_cast<char>(c));
    return;
  }
  std::string um;
  AcrescentarUTF8(um, c);
  d.reserve(d.size() + vezes * um.size());
  for (std::size_t k = 0; k < vezes; ++k) d += um;
}

}  // namespace

// The result has exactly N characters, cut or padded. When off is npos, contados is at most N, so
// the difference cast to size_t below cannot be negative.
std::string CompletarDireita(const std::string& Texto, int N, char32_t Preenchimento) {
  int contados;
  std::size_t off = OffsetCaractere(Texto, N, contados);
  if (off != std::string::npos) return Texto.substr(0, off);
  std::string r;
  r.reserve(Texto.size() + static_cast<std::size_t>(N - contados));
  r = Texto;
  AcrescentarRepetido(r, static_cast<std::size_t>(N - contados), Preenchimento);
  return r;
}

// Padding goes before the text, but a text that is too long still loses its end: "12345" at width
// 3 gives "123", not "345".
std::string CompletarEsquerda(const std::string& Texto, int N, char32_t Preenchimento) {
  int contados;
  std::size_t off = OffsetCaractere(Texto, N, contados);
  if (off != std::string::npos) return Texto.substr(0, off);
  std::string r;
  r.reserve(Texto.size() + static_cast<std::size_t>(N - contados));
  AcrescentarRepetido(r, static_cast<std::size_t>(N - contados), Preenchimento);
  r += Texto;
  return r;
}

std::string Centralizar(const std::string& Texto, int N, char32_t Preenchimento) {
  int contados;
  std::size_t off = OffsetCaractere(Texto, N, contados);
  if (off != std::string::npos) return Texto.substr(0, off);
  // An odd remainder goes to the right: "abc" at width 6 lacks 3, so one fill goes before it and
  // two after.
  const int falta = N - contados;
  std::string r;
  r.reserve(Texto.size() + static_cast<std::size_t>(falta));
  AcrescentarRepetido(r, static_cast<std::size_t>(falta / 2), Preenchimento);
  r += Texto;
  AcrescentarRepetido(r, static_cast<std::size_t>(falta - falta / 2), Preenchimento);
  return r;
}

// In the Ansi versions N counts bytes, which for a single-byte page are characters.
AnsiString CompletarDireitaAnsi(const AnsiString& Texto, int N, char Preenchimento) {
  // A negative N must stop here, because cast to size_t it would become a huge width.
  if (N <= 0) return AnsiString();
  const std::size_t n = static_cast<std::size_t>(N);
  if (Texto.size() >= n) return Texto.substr(0, n);
  AnsiString r;
  r.reserve(n);
  r = Texto;
  r.append(n - Texto.size(), Preenchimento);
  return r;
}

AnsiString CompletarEsquerdaAnsi(const AnsiString& Texto, int N, char Preenchimento) {
  if (N <= 0) return AnsiString();
  const std::size_t n = static_cast<std::size_t>(N);
  // As in CompletarEsquerda, a text that is too long keeps its first bytes.
  if (Texto.size() >= n) return Texto.substr(0, n);
  AnsiString r;
  r.reserve(n);
  r.append(n - Texto.size(), Preenchimento);
  r += Texto;
  return r;
}

AnsiString CentralizarAnsi(const AnsiString& Texto, int N, char Preenchimento) {
  if (N <= 0) return AnsiString();
  const std::size_t n = static_cast<std::size_t>(N);
  if (Texto.size() >= n) return Texto.substr(0, n);
  const std::size_t falta = n - Texto.size();
  AnsiString r;
  r.reserve(n);
  // "ab" at width 5 gets one fill before and two after.
  r.append(falta / 2, Preenchimento);
  r += Texto;
  r.append(falta - falta / 2, Preenchimento);
  return r;
}

// Widens a text to N characters by putting runs of the fill in place of its separators, as evenly
// as possible, with the longer runs at the end. "a b c" to 10 with blanks: b = 2, L = 5, total =
// 10 + 2 - 5 = 7, q = 3, r = 1, so the first gap gets 3 blanks and the last one 4.
std::string DistribuirPreenchimento(const std::string& Texto, int N, const std::string& Separador,
                                    char32_t Preenchimento, bool Aparar) {
  std::string t = InicioTexto(Texto, N);
  std::string sep = Separador;
  std::string fill;
  AcrescentarUTF8(fill, Preenchimento);
  if (sep == fill) {
    // Every fill character of the text is a separator: mark them with a
    // character of their own so the widening does not meet the fill again.
    std::string marca;
    AcrescentarUTF8(marca, 0xFF);
    std::string m;
    m.reserve(t.size() * 2);
    // Copies the text between fills and puts marca in place of each. fill is at least one byte
    // long, so p moves forward on every turn.
    for (std::size_t p = 0;;) {
      std::size_t q = t.find(fill, p);
      if (q == std::string::npos) { m.append(t, p, std::string::npos); break; }
      m.append(t, p, q - p);
      m += marca;
      p = q + fill.size();
    }
    t.swap(m);
    sep = marca;
  }
  const int b = ContarOcorrencias(t, sep);
  // With no separator there is no gap to widen, and b would be a zero divisor below; the text is
  // padded at its end instead.
  if (b == 0) return CompletarDireita(t, N, Preenchimento);
  if (Aparar) t = Trim(t);
  const int L = TamanhoTexto(t);
  // The separators are dropped from the result, so their places, counted as one character each,
  // are added to what is lacking.
  const int total = N + b - L;
  const int q = total / b;
  const int r = total - b * q;
  std::string res;
  res.reserve(t.size() + static_cast<std::size_t>(std::max(total, 0)) * fill.size());
  int numero = b;  // the first separator is number b, the last number 1
  std::size_t p = 0;
  while (numero >= 1) {
    std::size_t achado = t.find(sep, p);
    if (achado == std::string::npos) break;
    res.append(t, p, achado - p);
    // The r fills left over by the division go one each to the separators numbered r down to 1,
    // which are the last ones in the text.
    const int vezes = q + (numero <= r ? 1 : 0);
    if (vezes > 0) AcrescentarRepetido(res, static_cast<std::size_t>(vezes), Preenchimento);
    p = achado + sep.size();
    --numero;
  }
  res.append(t, p, std::string::npos);
  return res;
}

// Trimming comes first so that blanks around the number do not take up width. A text longer than N
// keeps its first N characters.
std::string ZerosEsquerda(const std::string& Texto, int N) {
  return CompletarEsquerda(Trim(Texto), N, U'0');
}

// The last character is never removed, so "000" gives "0" and "007" gives "7"; an empty text stays
// empty.
std::string SuprimirZerosEsquerda(const std::string& Texto) {
  std::size_t i = 0;
  while (i + 1 < Texto.size() && Texto[i] == '0') ++i;
  return Texto.substr(i);
}

// A negative N gives an empty text; cast directly it would ask for a huge string.
std::string TextoEspacos(int N) { return std::string(static_cast<std::size_t>(std::max(N, 0)), ' '); }

// ---- Tests and filters ----

TConjuntoCaracteres ConjuntoCaracteres(std::u32string_view Caracteres) {
  // The set is indexed by Unicode code and not by Windows-1252 byte, and codes from 256 up are
  // ignored. FiltrarPorConjunto applies the same limit.
  TConjuntoCaracteres s;
  for (char32_t c : Caracteres)
    if (c < 256) s.set(c);
  return s;
}

bool CaractereLetraDigito(char32_t C) { return CaractereLetra(C) || CaractereDigito(C); }
bool CaractereHexa(char32_t C) {
  return CaractereDigito(C) || (C >= 'A' && C <= 'F') || (C >= 'a' && C <= 'f');
}
bool CaractereBinario(char32_t C) { return C == '0' || C == '1'; }
// The padding sign '=' is not accepted here, because it is valid only at the end; EhBase64 deals
// with it.
bool CaractereBase64(char32_t C) { return CaractereLetraDigito(C) || C == '+' || C == '/'; }

namespace {

// The sets hold ASCII characters only, so a byte test over UTF-8 is exact: no
// byte of a multi-byte character is below 0x80.
template <class F>
bool Todos(std::string_view s, F f) {
  // The cast keeps bytes from 0x80 up positive; a negative char would turn into a huge code. An
  // empty text passes, as no byte fails.
  for (char c : s)
    if (!f(static_cast<unsigned char>(c))) return false;
  return true;
}

// Keeps the accepted bytes in order. Multi-byte characters disappear whole, since none of their
// bytes is accepted.
template <class F>
std::string Filtrar(std::string_view s, F f) {
  std::string r;
  r.reserve(s.size());
  for (char c : s)
    if (f(static_cast<unsigned char>(c))) r.push_back(c);
  return r;
}

}  // namespace

// Empty text passes here, and likewise in SoLetrasDigitos, SoHexa and SoBinario; a caller that
// needs content must test for it.
bool SoLetras(const std::string& Texto) { return Todos(Texto, CaractereLetra); }
// Unlike the other tests of this group, this one refuses an empty text.
bool SoDigitos(std::string_view Texto) { return !Texto.empty() && Todos(Texto, CaractereDigito); }
bool TemCaractereControle(std::string_view Texto) {
  // Bytes of multi-byte characters are all 0x80 or more, so they are not taken for controls; tab,
  // CR and LF are.
  return std::any_of(Texto.begin(), Texto.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
  });
}
bool SoLetrasDigitos(const std::string& Texto) { return Todos(Texto, CaractereLetraDigito); }
bool SoHexa(const std::string& Texto) { return Todos(Texto, CaractereHexa); }
bool SoBinario(const std::string& Texto) { return Todos(Texto, CaractereBinario); }

bool EhBase64(const std::string& Texto) {
  // Base64 goes in groups of four characters, so an empty text or one with an incomplete last
  // group is refused.
  if (Texto.empty() || Texto.size() % 4 != 0) return false;
  std::size_t n = Texto.size();
  // At most two '=' are taken off the end: "QQ==" leaves "QQ", while "A===" leaves "A=", whose '='
  // then fails the test below.
  for (int k = 0; k < 2 && n > 0 && Texto[n - 1] == '='; ++k) --n;
  for (std::size_t i = 0; i < n; ++i)
    if (!CaractereBase64(static_cast<unsigned char>(Texto[i]))) return false;
  return true;
}

// Separators vanish without a trace: "12.345-6" gives "123456".
std::string FiltrarDigitos(std::string_view Texto) { return Filtrar(Texto, CaractereDigito); }
std::string FiltrarLetrasDigitos(const std::string& Texto) { return Filtrar(Texto, CaractereLetraDigito); }

std::string FiltrarPorConjunto(const std::string& Texto, const TConjuntoCaracteres& Conjunto) {
  std::string r;
  r.reserve(Texto.size());
  std::size_t i = 0;
  while (i < Texto.size()) {
    // Goes by decoded characters, since the set can hold codes 128..255, which take two bytes in
    // UTF-8. The original bytes are copied; malformed sequences read as U+FFFD, above the set's
    // range, and are dropped.
    std::size_t ini = i;
    char32_t c = LerUTF8(Texto, i);
    if (c < 256 && Conjunto.test(c)) r.append(Texto, ini, i - ini);
  }
  return r;
}

char LetraSemAcento(char C) {
  // Windows-1252 codes 192..255 folded to plain ASCII.
  static constexpr char kDobra[] = "AAAAAAACEEEEIIIIDNOOOOOx0UUUUYbBaaaaaaaceeeeiiiionooooo/0uuuuyby";
  // 64 letters and the closing zero: a string with one too few or too many fails to compile, so
  // the index below stays in range.
  static_assert(sizeof kDobra == 65);
  const unsigned char b = static_cast<unsigned char>(C);
  // 'ç' is 231, so entry 39 gives 'c'. Bytes below 192 come back unchanged, including the
  // non-ASCII ones from 128 to 191.
  return b >= 192 ? kDobra[b - 192] : C;
}

std::string RemoverAcentos(const std::string& Texto) {
  // In Windows-1252 each character is one byte, so it can be folded in place. Look-alikes and '?'
  // for unknown characters are already settled by this step.
  AnsiString a = TextoParaBytesAnsi(Texto);
  for (char& c : a) {
    c = LetraSemAcento(c);
    const unsigned char b = static_cast<unsigned char>(c);
    // Only backspace, LF, CR and printable ASCII remain. The rest, tab and the bytes 127..191
    // included, becomes a blank rather than being removed, so the positions of the other
    // characters do not shift.
    if (!(b == 8 || b == 10 || b == 13 || (b >= 32 && b <= 126))) c = ' ';
  }
  return a;  // plain ASCII now, the same in UTF-8
}
