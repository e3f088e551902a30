// Bytes, bits, hexadecimal text, escapes and checksums.
#include "VURuUtilBytes.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

#include "VURuUtilTexto.h"

namespace {

constexpr char kHexa[] = "0123456789ABCDEF";

// The -1 for a character that is not a hexadecimal digit lets callers test validity and value in
// one step; upper and lower case are both read.
int ValorHexa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Plain char may be signed, so a byte such as 0xFF would become -1 in shifts, sums and table
// indexes without this cast.
inline unsigned char U(char c) { return static_cast<unsigned char>(c); }

// Reads two digits per byte after trimming the text. An unpaired last digit is left out, and an
// empty text succeeds with no bytes. On a bad pair r keeps the bytes read so far, so callers must
// look at the result before using it.
bool LerHexa(const std::string& Texto, AnsiString& r) {
  const std::string t = Trim(Texto);
  r.clear();
  r.reserve(t.size() / 2);
  for (std::size_t i = 0; i + 1 < t.size(); i += 2) {
    const int a = ValorHexa(t[i]), b = ValorHexa(t[i + 1]);
    if (a < 0 || b < 0) return false;
    r.push_back(static_cast<char>(a * 16 + b));
  }
  return true;
}

}  // namespace

// ---- Bits and digit texts ----

bool BitLigado(std::int32_t Valor, int Bit) {
  // The unsigned remainder keeps the shift within 0 to 31, as shifting by the full width is
  // undefined. Bit 33 means bit 1, and -1 means bit 31.
  const unsigned b = static_cast<unsigned>(Bit) % 32u;
  return (static_cast<std::uint32_t>(Valor) >> b) & 1u;
}

void LigarBit(std::int32_t& Valor, int Bit) {
  const unsigned b = static_cast<unsigned>(Bit) % 32u;
  // The OR is done unsigned because bit 31 is the sign bit: setting it on 0 gives the lowest
  // 32-bit integer.
  Valor = static_cast<std::int32_t>(static_cast<std::uint32_t>(Valor) | (1u << b));
}

// The lowest bit goes to the rightmost position: 5 with width 8 gives "00000101". A narrower width
// keeps the low bits, so 5 with width 2 gives "01". Zero and negative values give zeros at full
// width.
std::string InteiroParaTextoBinario(std::int64_t Valor, int Largura) {
  if (Largura <= 0) return std::string();
  std::string r(static_cast<std::size_t>(Largura), '0');
  if (Valor <= 0) return r;
  const std::uint64_t v = static_cast<std::uint64_t>(Valor);
  // The limit of 64 keeps the shift within the value's width; positions further left stay '0'.
  for (int i = 0; i < Largura && i < 64; ++i)
    if ((v >> i) & 1u) r[static_cast<std::size_t>(Largura - 1 - i)] = '1';
  return r;
}

// Reads from the right, so "101" gives 5. A character other than '1' counts as a zero bit, and 32
// significant digits starting with '1' give a negative number.
std::int32_t TextoBinarioParaInteiro(const std::string& Texto) {
  std::size_t i = 0;
  while (i < Texto.size() && Texto[i] == '0') ++i;
  std::string_view s = std::string_view(Texto).substr(i);
  if (s.size() > 32) s = s.substr(s.size() - 32);  // at most 32 significant digits
  std::uint32_t v = 0;
  for (std::size_t k = 0; k < s.size(); ++k)
    if (s[s.size() - 1 - k] == '1') v |= 1u << k;
  return static_cast<std::int32_t>(v);
}

// Byte 0x12 gives "12". A high half above 9 lengthens the text: 0xA5 gives "105".
std::string BytesBCDParaDigitos(const AnsiString& Bytes) {
  std::string r;
  r.reserve(Bytes.size() * 2);
  for (char c : Bytes) {
    const unsigned alto = U(c) >> 4, baixo = U(c) & 0x0F;
    r += std::to_string(alto);  // 10..15 take two characters
    r.push_back(static_cast<char>('0' + baixo));  // 10..15 give ":" to "?"
  }
  return r;
}

// ---- Integers and bytes ----

AnsiString InteiroParaBytesLE(std::int64_t Valor, int N) {
  if (N <= 0) return AnsiString();
  if (N > 8) N = 8;
  const std::uint64_t v = static_cast<std::uint64_t>(Valor);
  AnsiString r(static_cast<std::size_t>(N), '\0');
  for (int i = 0; i < N; ++i) r[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return r;
}

AnsiString InteiroParaBytesBE(std::int64_t Valor, int N) {
  AnsiString r = InteiroParaBytesLE(Valor, N);
  return AnsiString(r.rbegin(), r.rend());
}

std::int32_t BytesLEParaInteiro(const AnsiString& Bytes) {
  if (Bytes.size() > 4) throw EConvertError("Valor excede o tamanho de um inteiro: " + std::to_string(Bytes.size()) + " bytes");
  // Shorter inputs are filled with zeros, not with the sign: a single FF gives 255, while four FF
  // bytes give -1. Empty input gives 0.
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < Bytes.size(); ++i) v |= static_cast<std::uint32_t>(U(Bytes[i])) << (8 * i);
  return static_cast<std::int32_t>(v);
}

std::int32_t BytesBEParaInteiro(const AnsiString& Bytes) {
  return BytesLEParaInteiro(AnsiString(Bytes.rbegin(), Bytes.rend()));
}

// ---- Hexadecimal and escapes ----

AnsiString HexaParaBytes(const std::string& Texto) {
  AnsiString r;
  if (!LerHexa(Texto, r)) throw EConvertError("'" + Texto + "' não é um valor hexadecimal válido");
  return r;
}

// Saida ends up empty on failure: the bytes are read into a local and swapped in once the whole
// text has passed.
bool TentarHexaParaBytes(const std::string& Texto, AnsiString& Saida) {
  Saida.clear();
  AnsiString r;
  if (!LerHexa(Texto, r)) return false;
  Saida.swap(r);
  return true;
}

AnsiString HexaParaBytesPadrao(const std::string& Texto, const AnsiString& Padrao) {
  AnsiString r;
  // The default covers bad digits alone; an empty text is valid and gives empty bytes.
  return LerHexa(Texto, r) ? r : Padrao;
}

std::string BytesParaHexa(const AnsiString& Bytes) {
  std::string r(Bytes.size() * 2, '\0');
  for (std::size_t i = 0; i < Bytes.size(); ++i) {
    r[2 * i] = kHexa[U(Bytes[i]) >> 4];
    r[2 * i + 1] = kHexa[U(Bytes[i]) & 0x0F];
  }
  return r;
}

std::string BytesParaTextoEscapado(const AnsiString& Bytes) {
  std::string r;
  r.reserve(Bytes.size() + Bytes.size() / 2);
  for (char c : Bytes) {
    const unsigned char b = U(c);
    if (b < 32 || b >= 128) {
      r += "\\x";
      r.push_back(kHexa[b >> 4]);
      r.push_back(kHexa[b & 0x0F]);
    } else {
      r.push_back(c);
    }
  }
  return r;
}

AnsiString TextoEscapadoParaBytes(const std::string& Texto) {
  const AnsiString a = TextoParaBytesAnsi(Texto);
  AnsiString r;
  r.reserve(a.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    // A complete escape needs three more characters after the backslash. When the pair is not
    // hexadecimal, the backslash is copied as it stands and the reading goes on from the next
    // character.
    if (a[i] == '\\' && i + 3 < a.size() + 0 && a[i + 1] == 'x') {
      const int h = ValorHexa(a[i + 2]), l = ValorHexa(a[i + 3]);
      if (h >= 0 && l >= 0) {
        r.push_back(static_cast<char>(h * 16 + l));
        i += 3;
        continue;
      }
    }
    r.push_back(a[i]);
  }
  return r;
}

std::string BytesParaListaCodigos(const AnsiString& Bytes) {
  std::string r;
  r.reserve(Bytes.size() * 4);
  for (std::size_t i = 0; i < Bytes.size(); ++i) {
    if (i) r.push_back(',');
    r.push_back('#');
    r += std::to_string(U(Bytes[i]));
  }
  return r;
}

// Turns "#65" into "A" in place. An item without "#", without digits or with a foreign character
// stays unchanged, which lets ListaCodigosParaBytes mix codes and literal text.
void CodigoParaCaractere(AnsiString& Item) {
  if (Item.size() < 2 || Item[0] != '#') return;
  unsigned v = 0;
  for (std::size_t i = 1; i < Item.size(); ++i) {
    if (Item[i] < '0' || Item[i] > '9') return;
    // Reducing at each digit avoids overflow on long codes: "#321" goes 3, 32, 321 mod 256 = 65.
    v = (v * 10 + static_cast<unsigned>(Item[i] - '0')) % 256u;  // modulo 256 as it reads
  }
  Item.assign(1, static_cast<char>(v));
}

AnsiString ListaCodigosParaBytes(const std::string& Texto) {
  const std::string t = Trim(Texto);
  AnsiString r;
  r.reserve(t.size());
  AnsiString item;
  for (std::size_t i = 0; i <= t.size(); ++i) {
    const char c = i < t.size() ? t[i] : ',';  // a virtual "," after the last character
    // A comma closes an item that has content; with an empty item it falls to the next branch and
    // becomes literal text. So "#65,,,#66" gives "A,B": the second comma starts an item and the
    // third closes it.
    if (c == ',' && !item.empty()) {
      CodigoParaCaractere(item);
      r += item;
      item.clear();
    } else if (i < t.size()) {
      item.push_back(c);
    }
  }
  return r;
}

std::string TraduzirNaoImprimiveis(const AnsiString& Bytes) {
  std::string r;
  r.reserve(Bytes.size() * 2);
  for (char c : Bytes) {
    const unsigned char b = U(c);
    const char* nome = nullptr;
    switch (b) {
      case 0: nome = "[NUL]"; break;
      case 1: nome = "[SOH]"; break;
      case 2: nome = "[STX]"; break;
      case 3: nome = "[ETX]"; break;
      case 5: nome = "[ENQ]"; break;
      case 6: nome = "[ACK]"; break;
      case 8: nome = "[BS]"; break;
      case 9: nome = "[TAB]"; break;
      case 10: nome = "[LF]"; break;
      case 12: nome = "[FF]"; break;
      case 13: nome = "[CR]"; break;
      case 17: nome = "[WAK]"; break;
      case 21: nome = "[NAK]"; break;
      case 27: nome = "[ESC]"; break;
      case 28: nome = "[FS]"; break;
      case 29: nome = "[GS]"; break;
      default: break;
    }
    // Bytes without a name outside 32 to 126 show their decimal code, so 4 gives "[4]" and 200
    // gives "[200]".
    if (nome) {
      r += nome;
    } else if (b >= 32 && b <= 126) {
      r.push_back(c);
    } else {
      r.push_back('[');
      r += std::to_string(b);
      r.push_back(']');
    }
  }
  return r;
}

// ---- Sums and check digits ----

std::int64_t SomaBytes(const AnsiString& Bytes) {
  std::int64_t s = 0;
  for (char c : Bytes) s += U(c);
  return s;
}

// The caller keeps CRC between calls, starting from 0 to match CRC16Texto. From 0, byte 1 gives
// 0xC0C1.
void AtualizarCRC16(std::uint8_t Byte, std::uint16_t& CRC) {
  unsigned b = Byte;
  unsigned crc = CRC;
  for (int i = 0; i < 8; ++i) {
    if ((b ^ crc) & 1u)
      crc = (crc >> 1) ^ 0xA001u;
    else
      crc >>= 1;
    b >>= 1;
  }
  CRC = static_cast<std::uint16_t>(crc);
}

namespace {

// The same CRC a byte at a time through a table built from the bitwise rule.
struct TabelaCRC16 {
  std::uint16_t t[256];
  TabelaCRC16() {
    for (unsigned i = 0; i < 256; ++i) {
      std::uint16_t c = 0;
      AtualizarCRC16(static_cast<std::uint8_t>(i), c);
      t[i] = c;
    }
  }
};
const TabelaCRC16 kCRC16;

}  // namespace

std::uint16_t CRC16Texto(const AnsiString& Bytes) {
  std::uint16_t crc = 0;
  // The low CRC byte combined with the data byte picks the entry that stands for eight bitwise
  // steps. The text "123456789" gives 0xBB3D.
  for (char c : Bytes) crc = static_cast<std::uint16_t>((crc >> 8) ^ kCRC16.t[(crc ^ U(c)) & 0xFF]);
  return crc;
}

std::string DigitoEAN13(const std::string& Texto) {
  const std::string t = CompletarEsquerda(Trim(Texto), 12, U'0');
  if (!SoDigitos(t) || t.size() != 12) return std::string();
  int s = 0;
  // Weights alternate 1 and 3 from the left. For "123456789012" the sum is 92, so the digit is 10
  // - 2 = 8.
  for (int i = 0; i < 12; ++i) s += (t[static_cast<std::size_t>(i)] - '0') * (i % 2 == 0 ? 1 : 3);
  // The outer remainder turns 10 into 0 when the sum is already a multiple of ten.
  return std::string(1, static_cast<char>('0' + (10 - s % 10) % 10));
}

bool ConferirEAN13(const std::string& Texto) {
  if (Texto.size() != 13) return false;
  const std::string d = DigitoEAN13(Texto);
  return !d.empty() && Texto.back() == d[0];
}

AnsiString CifrarXor(const AnsiString& Dados, const AnsiString& Chave) {
  if (Dados.empty() || Chave.empty()) return Dados;
  AnsiString r(Dados);
  const std::size_t n = Chave.size();
  for (std::size_t i = 0; i < r.size(); ++i) {
    const char k = Chave[i % n];
    // Skipping equal bytes means that a nonzero key byte does not produce a zero byte in the
    // result.
    if (r[i] != k) r[i] = static_cast<char>(r[i] ^ k);  // a byte equal to the key byte stays
  }
  return r;
}

std::string BytesParaBase64(std::string_view Bytes) {
  std::string r;
  r.resize(4 * ((Bytes.size() + 2) / 3));
  // EVP_EncodeBlock takes an int length and writes whole groups: the bytes go
  // in parts of a multiple of three, so each part's text joins the next.
  constexpr std::size_t kParte = 3 << 18;
  std::size_t escrito = 0;
  for (std::size_t p = 0; p < Bytes.size(); p += kParte) {
    const std::size_t tam = std::min(kParte, Bytes.size() - p);
    // EVP_EncodeBlock also writes a closing NUL that its count leaves out. The next part
    // overwrites it, and the last one lands on the string's own terminator.
    escrito += static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(r.data()) + escrito,
                                                        reinterpret_cast<const unsigned char*>(Bytes.data()) + p,
                                                        static_cast<int>(tam)));
  }
  r.resize(escrito);
  return r;
}

AnsiString Base64ParaBytes(const std::string& Texto) {
  // OpenSSL's streaming decoder skips blanks and line breaks and checks groups
  // and padding, but it takes "-" for the end of the data (a PEM trailer) and
  // drops the rest silently: a damaged text must fail, so the alphabet is
  // checked here first.
  for (char c : Texto) {
    const bool valido = CaractereLetraDigito(static_cast<unsigned char>(c)) || c == '+' || c == '/' ||
                        c == '=' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (!valido) throw EConvertError("Texto Base64 inválido");
  }
  // The smart pointer frees the context on the throwing paths as well.
  std::unique_ptr<EVP_ENCODE_CTX, void (*)(EVP_ENCODE_CTX*)> ctx(EVP_ENCODE_CTX_new(),
                                                                 EVP_ENCODE_CTX_free);
  if (!ctx) throw EConvertError("Texto Base64 inválido");
  EVP_DecodeInit(ctx.get());
  AnsiString r;
  // Four characters give at most three bytes; the extra three leave room for the rounding of the
  // division.
  r.resize(Texto.size() / 4 * 3 + 3);
  int n = 0;
  int total = 0;
  // The decoder takes an int length: the text goes in parts it can count.
  constexpr std::size_t kParte = 1 << 20;
  for (std::size_t p = 0; p < Texto.size(); p += kParte) {
    const int tam = static_cast<int>(std::min(kParte, Texto.size() - p));
    // A negative result is the error; 0 just reports the end of the data. The context carries an
    // unfinished group over, so a part may end in the middle of one.
    if (EVP_DecodeUpdate(ctx.get(), reinterpret_cast<unsigned char*>(r.data()) + total, &n,
                         reinterpret_cast<const unsigned char*>(Texto.data()) + p, tam) < 0)
      throw EConvertError("Texto Base64 inválido");
    total += n;
  }
  // Characters of an incomplete group still held by the context make this step fail, which is how
  // a cut text is caught.
  if (EVP_DecodeFinal(ctx.get(), reinterpret_cast<unsigned char*>(r.data()) + total, &n) < 0)
    throw EConvertError("Texto Base64 inválido");
  total += n;
  r.resize(static_cast<std::size_t>(total));
  return r;
}
