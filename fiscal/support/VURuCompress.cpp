#include "VURuCompress.h"

#include <unzip.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string_view>

namespace {

constexpr unsigned char kMagicGZip[] = {0x1F, 0x8B, 0x08};
constexpr unsigned char kMagicZLib[] = {0x78, 0x9C};
constexpr unsigned char kMagicZip[] = {0x50, 0x4B, 0x03, 0x04};

// gzip header flags (RFC 1952, 2.3.1).
constexpr unsigned char kFHCRC = 0x02, kFEXTRA = 0x04, kFNAME = 0x08, kFCOMMENT = 0x10;
constexpr std::size_t kGZipHeader = 10, kGZipTrailer = 8;

// The decompressed data grows in blocks of this size.
constexpr std::size_t kBloco = 65535;

// A magic "matches" when every bit set in it is set in the data as well: the
// test the stored data has always been classified by (FF FF FF FF is gzip).
template <std::size_t N>
bool CasaMagica(std::string_view dados, const unsigned char (&magica)[N]) {
  if (dados.size() < N) return false;
  for (std::size_t i = 0; i < N; ++i) {
    const auto b = static_cast<unsigned char>(dados[i]);
    if ((b & magica[i]) != magica[i]) return false;
  }
  return true;
}

TipoCompressao TipoDosBytes(std::string_view inicio) {
  if (CasaMagica(inicio, kMagicGZip)) return tcGZip;
  if (CasaMagica(inicio, kMagicZLib)) return tcZLib;
  if (CasaMagica(inicio, kMagicZip)) return tcZip;
  return tcNenhum;
}

std::uint32_t LerLE32(std::string_view d, std::size_t pos) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(d[pos + i]);
  return v;
}

std::uint32_t LerBE32(std::string_view d, std::size_t pos) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(d[pos + i]);
  return v;
}

void GravarLE32(AnsiString& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::string MensagemZLib(const z_stream& zs, int rc) {
  if (zs.msg) return zs.msg;
  const char* texto = zError(rc);
  return texto ? texto : "zlib error";
}

// Inflates `dados` into `out`. windowBits -15 reads raw deflate (the body inside
// gzip or zlib framing we parse ourselves), 15 a whole zlib stream. Stops at the
// end of the deflate stream; input that runs out before it gives what was
// decompressed so far (the framing checks then fail). A zlib error raises.
void Inflar(std::string_view dados, int windowBits, AnsiString& out) {
  z_stream zs{};
  int rc = inflateInit2(&zs, windowBits);
  if (rc != Z_OK) throw EZDecompressionError(MensagemZLib(zs, rc));
  std::size_t consumido = 0;
  std::size_t usado = out.size();
  for (;;) {
    if (zs.avail_in == 0 && consumido < dados.size()) {
      const std::size_t n = std::min<std::size_t>(dados.size() - consumido, UINT_MAX);
      zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.data() + consumido));
      zs.avail_in = static_cast<uInt>(n);
      consumido += n;
    }
    if (out.size() - usado < kBloco) out.resize(usado + kBloco);
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + usado);
    zs.avail_out = static_cast<uInt>(out.size() - usado);
    const uInt antes = zs.avail_out;
    rc = inflate(&zs, Z_NO_FLUSH);
    usado += antes - zs.avail_out;
    if (rc == Z_STREAM_END) break;
    if (rc == Z_BUF_ERROR && zs.avail_in == 0 && consumido >= dados.size()) break;  // truncated
    if (rc != Z_OK && rc != Z_BUF_ERROR) {
      const std::string msg = MensagemZLib(zs, rc);
      inflateEnd(&zs);
      out.resize(usado);
      throw EZDecompressionError(msg);
    }
  }
  inflateEnd(&zs);
  out.resize(usado);
}

// Position just past the gzip header, or npos when the header runs past the data.
std::size_t FimCabecalhoGZip(std::string_view d) {
  if (d.size() < kGZipHeader) return std::string_view::npos;
  const auto flg = static_cast<unsigned char>(d[3]);
  std::size_t p = kGZipHeader;
  if (flg & kFEXTRA) {
    if (p + 2 > d.size()) return std::string_view::npos;
    const std::size_t xlen =
        static_cast<unsigned char>(d[p]) | (static_cast<std::size_t>(static_cast<unsigned char>(d[p + 1])) << 8);
    p += 2 + xlen;
  }
  for (unsigned char campo : {kFNAME, kFCOMMENT}) {
    if (!(flg & campo)) continue;
    const std::size_t zero = p < d.size() ? d.find('\0', p) : std::string_view::npos;
    if (zero == std::string_view::npos) return std::string_view::npos;
    p = zero + 1;
  }
  if (flg & kFHCRC) p += 2;
  return p <= d.size() ? p : std::string_view::npos;
}

bool DescompactarGZipOuZLib(std::string_view d, AnsiString& out) {
  if (CasaMagica(d, kMagicGZip)) {
    const std::size_t corpo = FimCabecalhoGZip(d);
    if (corpo == std::string_view::npos) throw EZDecompressionError("cabeçalho gzip incompleto");
    Inflar(d.substr(corpo), -MAX_WBITS, out);
    if (d.size() < kGZipHeader + kGZipTrailer) return false;
    const std::uint32_t crc = LerLE32(d, d.size() - 8);
    const std::uint32_t tamanho = LerLE32(d, d.size() - 4);
    std::uint32_t calculado = 0;
    for (std::size_t p = 0; p < out.size(); p += UINT_MAX) {
      const auto n = static_cast<uInt>(std::min<std::size_t>(out.size() - p, UINT_MAX));
      calculado = crc32(calculado, reinterpret_cast<const Bytef*>(out.data() + p), n);
    }
    return calculado == crc && static_cast<std::uint32_t>(out.size()) == tamanho;
  }
  if (CasaMagica(d, kMagicZLib)) {
    Inflar(d.substr(2), -MAX_WBITS, out);
    if (d.size() < 6) return false;
    const std::uint32_t adler = LerBE32(d, d.size() - 4);
    uLong calculado = adler32(0L, Z_NULL, 0);
    for (std::size_t p = 0; p < out.size(); p += UINT_MAX) {
      const auto n = static_cast<uInt>(std::min<std::size_t>(out.size() - p, UINT_MAX));
      calculado = adler32(calculado, reinterpret_cast<const Bytef*>(out.data() + p), n);
    }
    return calculado == adler;
  }
  // Any other header: let zlib read it as a zlib stream; nothing to check.
  Inflar(d, MAX_WBITS, out);
  return false;
}

// --- zip archive held in memory, read through minizip's I/O hooks ---

struct ZipMemoria {
  std::string_view dados;
  std::size_t pos = 0;
};

voidpf ZCALLBACK ZipAbrir(voidpf opaque, const void*, int) { return opaque; }

uLong ZCALLBACK ZipLer(voidpf, voidpf stream, void* buf, uLong size) {
  auto* m = static_cast<ZipMemoria*>(stream);
  const std::size_t n = std::min<std::size_t>(size, m->dados.size() - std::min(m->pos, m->dados.size()));
  if (n) std::memcpy(buf, m->dados.data() + m->pos, n);
  m->pos += n;
  return static_cast<uLong>(n);
}

uLong ZCALLBACK ZipEscrever(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK ZipPosicao(voidpf, voidpf stream) { return static_cast<ZipMemoria*>(stream)->pos; }

long ZCALLBACK ZipMover(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* m = static_cast<ZipMemoria*>(stream);
  ZPOS64_T base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    case ZLIB_FILEFUNC_SEEK_CUR: base = m->pos; break;
    case ZLIB_FILEFUNC_SEEK_END: base = m->dados.size(); break;
    default: return -1;
  }
  if (base + offset > m->dados.size()) return -1;
  m->pos = static_cast<std::size_t>(base + offset);
  return 0;
}

int ZCALLBACK ZipFechar(voidpf, voidpf) { return 0; }
int ZCALLBACK ZipErro(voidpf, voidpf) { return 0; }

AnsiString LerTudo(std::istream& s) {
  s.clear();
  s.seekg(0, std::ios::beg);
  AnsiString dados{std::istreambuf_iterator<char>(s), std::istreambuf_iterator<char>()};
  s.clear();
  return dados;
}

void GravarTudo(std::iostream& s, const AnsiString& dados) {
  if (auto* ss = dynamic_cast<std::stringstream*>(&s)) {
    // Replace the whole content, so nothing of an earlier, longer one stays behind.
    ss->str(dados);
    ss->clear();
    ss->seekg(0, std::ios::beg);
    return;
  }
  s.clear();
  s.seekp(0, std::ios::beg);
  s.write(dados.data(), static_cast<std::streamsize>(dados.size()));
  s.flush();
  s.seekg(0, std::ios::beg);
}

AnsiString PrimeiroArquivoZip(std::string_view dados) {
  ZipMemoria mem{dados, 0};
  zlib_filefunc64_def funcoes{};
  funcoes.zopen64_file = ZipAbrir;
  funcoes.zread_file = ZipLer;
  funcoes.zwrite_file = ZipEscrever;
  funcoes.ztell64_file = ZipPosicao;
  funcoes.zseek64_file = ZipMover;
  funcoes.zclose_file = ZipFechar;
  funcoes.zerror_file = ZipErro;
  funcoes.opaque = &mem;
  unzFile zip = unzOpen2_64("", &funcoes);
  if (!zip) throw EZipException("Arquivo ZIP inválido");
  struct Fechar {
    unzFile z;
    ~Fechar() { unzClose(z); }
  } fechar{zip};
  unz_global_info64 info{};
  if (unzGetGlobalInfo64(zip, &info) != UNZ_OK || info.number_entry == 0 || unzGoToFirstFile(zip) != UNZ_OK)
    throw EZipException("Arquivo ZIP sem arquivos");
  if (unzOpenCurrentFile(zip) != UNZ_OK) throw EZipException("Erro ao abrir o primeiro arquivo do ZIP");
  AnsiString out;
  std::size_t usado = 0;
  for (;;) {
    out.resize(usado + kBloco);
    const int n = unzReadCurrentFile(zip, out.data() + usado, static_cast<unsigned>(kBloco));
    if (n < 0) {
      unzCloseCurrentFile(zip);
      throw EZipException("Erro ao ler o arquivo do ZIP");
    }
    if (n == 0) break;
    usado += static_cast<std::size_t>(n);
  }
  out.resize(usado);
  // minizip checks the entry's CRC-32 when it is closed.
  if (unzCloseCurrentFile(zip) != UNZ_OK) throw EZipException("Erro de CRC no arquivo do ZIP");
  return out;
}

AnsiString GZip(std::string_view dados) {
  z_stream zs{};
  int rc = deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  if (rc != Z_OK) throw Exception(MensagemZLib(zs, rc));
  // ID1 ID2 CM FLG, MTIME 0, XFL 0 (default level), OS 255 (unknown).
  AnsiString out("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\xFF", kGZipHeader);
  std::size_t usado = out.size();
  out.resize(usado + deflateBound(&zs, static_cast<uLong>(dados.size())) + kGZipTrailer);
  std::size_t consumido = 0;
  uLong crc = crc32(0L, Z_NULL, 0);
  for (;;) {
    if (zs.avail_in == 0 && consumido < dados.size()) {
      const std::size_t n = std::min<std::size_t>(dados.size() - consumido, UINT_MAX);
      zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.data() + consumido));
      zs.avail_in = static_cast<uInt>(n);
      crc = crc32(crc, zs.next_in, zs.avail_in);
      consumido += n;
    }
    if (out.size() - usado < kBloco) out.resize(usado + kBloco);
    zs.next_out = reinterpret_cast<Bytef*>(out.data() + usado);
    zs.avail_out = static_cast<uInt>(std::min<std::size_t>(out.size() - usado, UINT_MAX));
    const uInt antes = zs.avail_out;
    rc = deflate(&zs, consumido >= dados.size() ? Z_FINISH : Z_NO_FLUSH);
    usado += antes - zs.avail_out;
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK && rc != Z_BUF_ERROR) {
      deflateEnd(&zs);
      throw Exception(MensagemZLib(zs, rc));
    }
  }
  deflateEnd(&zs);
  out.resize(usado);
  GravarLE32(out, static_cast<std::uint32_t>(crc));
  GravarLE32(out, static_cast<std::uint32_t>(dados.size()));  // ISIZE: length modulo 2^32
  return out;
}

}  // namespace

TipoCompressao DetectarTipoCompressao(std::istream& AStream) {
  const auto posicao = AStream.tellg();
  AStream.clear();
  AStream.seekg(0, std::ios::beg);
  char inicio[4];
  AStream.read(inicio, 4);
  const auto lidos = AStream.gcount();
  AStream.clear();
  AStream.seekg(posicao == std::streampos(-1) ? std::streampos(0) : posicao);
  if (lidos < 4) throw EReadError("Stream read error");
  return TipoDosBytes(std::string_view(inicio, 4));
}

bool DescompactarStream(std::istream& AIn, std::iostream& AOut) {
  if (DetectarTipoCompressao(AIn) == tcZip) return ExtrairPrimeiroArquivoZip(AIn, AOut);
  const AnsiString dados = LerTudo(AIn);
  AnsiString out;
  const bool ok = DescompactarGZipOuZLib(dados, out);
  GravarTudo(AOut, out);
  return ok;
}

AnsiString DescompactarStreamParaTexto(std::istream& AStream) {
  const AnsiString dados = LerTudo(AStream);
  return DescompactarTexto(dados);
}

AnsiString DescompactarTexto(const AnsiString& ABinario) {
  if (ABinario.size() < 4) throw EReadError("Stream read error");
  if (TipoDosBytes(ABinario) == tcZip) return PrimeiroArquivoZip(ABinario);
  AnsiString out;
  DescompactarGZipOuZLib(ABinario, out);  // the check result is not reported here
  return out;
}

AnsiString DescomprimirStream(std::istream& AStream) { return DescompactarStreamParaTexto(AStream); }

AnsiString DescomprimirTexto(const AnsiString& ABinario) { return DescompactarTexto(ABinario); }

bool ExtrairPrimeiroArquivoZip(std::istream& AZipStream, std::iostream& AOut) {
  const AnsiString dados = LerTudo(AZipStream);
  GravarTudo(AOut, PrimeiroArquivoZip(dados));
  return true;
}

void CompactarStreamGZip(std::istream& AIn, std::iostream& AOut) { GravarTudo(AOut, GZip(LerTudo(AIn))); }

AnsiString CompactarStreamParaTextoGZip(std::istream& AStream) { return GZip(LerTudo(AStream)); }

AnsiString CompactarTextoGZip(const AnsiString& ABinario) { return GZip(ABinario); }
