// gzip, zlib and zip data against the tools everyone else uses: what we write must
// pass `gzip -t` and Python's zlib, and what they write must come back intact.

#include "arquivos_teste.h"
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "VURuCompress.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs a program with an argument vector (no shell) and returns its exit status.
// "python3" is Debian's own when present (a user's version manager in PATH only
// slows every call down).
int Rodar(std::vector<std::string> args) {
  if (args[0] == "python3" && access("/usr/bin/python3", X_OK) == 0) args[0] = "/usr/bin/python3";
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Text that compresses (XML-like) followed by bytes that do not, so the deflate
// data spans several blocks.
std::string Amostra() {
  std::string s;
  for (int i = 0; i < 2000; ++i) s += "<det nItem=\"" + std::to_string(i) + "\"><prod>Açaí 500 ml</prod></det>\n";
  std::mt19937 rng(42);
  for (int i = 0; i < 70000; ++i) s.push_back(static_cast<char>(rng() & 0xFF));
  s.push_back('\0');
  return s;
}

std::string RawDeflate(const std::string& d) {
  z_stream zs{};
  deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&zs, d.size()), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(d.data()));
  zs.avail_in = static_cast<uInt>(d.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

std::string LE32(uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return s;
}

class Compress : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("quorvi-compress-" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(Compress, OurGzipPassesTheStandardToolsAndRoundTrips) {
  const std::string dados = Amostra();
  const std::string gz = CompactarTextoGZip(dados);

  // Header exactly as written for every peer: no name, no time, default level, OS unknown.
  ASSERT_GE(gz.size(), 18u);
  EXPECT_EQ(gz.substr(0, 10), std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\xFF", 10));
  EXPECT_EQ(gz.substr(gz.size() - 4), LE32(static_cast<uint32_t>(dados.size())));

  teste::GravarArquivo(dir / "nosso.gz", gz);
  teste::GravarArquivo(dir / "original", dados);
  EXPECT_EQ(Rodar({"gzip", "-t", (dir / "nosso.gz").string()}), 0);
  // Python's gzip reader and zlib with gzip framing (wbits 31) both accept it.
  EXPECT_EQ(Rodar({"python3", "-c",
                   "import gzip,zlib,sys\n"
                   "d=open(sys.argv[1],'rb').read(); o=open(sys.argv[2],'rb').read()\n"
                   "sys.exit(0 if gzip.decompress(d)==o and zlib.decompress(d,31)==o else 1)",
                   (dir / "nosso.gz").string(), (dir / "original").string()}),
            0);

  EXPECT_EQ(DescompactarTexto(gz), dados);
  std::stringstream in(gz), out;
  EXPECT_TRUE(DescompactarStream(in, out));
  EXPECT_EQ(out.str(), dados);
  EXPECT_EQ(CompactarTextoGZip(""), std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\xFF\x03\x00", 12) + LE32(0) + LE32(0));
  EXPECT_EQ(DescompactarTexto(CompactarTextoGZip("")), "");
}

TEST_F(Compress, ReadsWhatGzipAndPythonWrite) {
  const std::string dados = Amostra();
  teste::GravarArquivo(dir / "nota.xml", dados);
  // gzip keeps the file name in the header (FNAME); -9 gives XFL 2.
  ASSERT_EQ(Rodar({"gzip", "-9", "-k", (dir / "nota.xml").string()}), 0);
  const std::string gz = teste::LerArquivo(dir / "nota.xml.gz");
  ASSERT_TRUE(static_cast<unsigned char>(gz[3]) & 0x08);
  std::stringstream in(gz), out;
  EXPECT_EQ(DetectarTipoCompressao(in), tcGZip);
  EXPECT_TRUE(DescompactarStream(in, out));
  EXPECT_EQ(out.str(), dados);

  // zlib streams at three levels: only the default level's header 78 9C is
  // recognised and checked; the others still inflate through the plain path.
  struct Caso {
    int nivel;
    TipoCompressao tipo;
    bool conferido;
  };
  for (const Caso c : {Caso{6, tcZLib, true}, Caso{1, tcNenhum, false}, Caso{9, tcNenhum, false}}) {
    const fs::path arq = dir / ("z" + std::to_string(c.nivel));
    ASSERT_EQ(Rodar({"python3", "-c",
                     "import zlib,sys\n"
                     "open(sys.argv[2],'wb').write(zlib.compress(open(sys.argv[1],'rb').read(),int(sys.argv[3])))",
                     (dir / "nota.xml").string(), arq.string(), std::to_string(c.nivel)}),
              0);
    std::stringstream zin(teste::LerArquivo(arq)), zout;
    EXPECT_EQ(DetectarTipoCompressao(zin), c.tipo) << c.nivel;
    EXPECT_EQ(DescompactarStream(zin, zout), c.conferido) << c.nivel;
    EXPECT_EQ(zout.str(), dados) << c.nivel;
    EXPECT_EQ(DescomprimirTexto(teste::LerArquivo(arq)), dados) << c.nivel;
  }
}

TEST_F(Compress, OptionalGzipHeaderFieldsAreSkipped) {
  const std::string dados = "<retDistDFeInt>documento</retDistDFeInt>";
  const std::string corpo = RawDeflate(dados) + LE32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(dados.data()), dados.size()))) +
                            LE32(static_cast<uint32_t>(dados.size()));
  struct Caso {
    const char* nome;
    unsigned char flg;
    std::string extras;  // what follows the 10 fixed header bytes
  };
  const std::vector<Caso> casos = {
      {"sem campos", 0x00, ""},
      {"FNAME", 0x08, std::string("nfe.xml\0", 8)},
      {"FNAME+FCOMMENT", 0x18, std::string("nfe.xml\0comentario\0", 19)},
      {"FEXTRA", 0x04, std::string("\x04\x00" "AB\x02\x00", 6)},
      {"FHCRC", 0x02, std::string("\x12\x34", 2)},
      {"todos", 0x1E, std::string("\x01\x00" "X" "a\0" "b\0" "\x00\x00", 9)},
  };
  for (const auto& c : casos) {
    std::string gz("\x1F\x8B\x08", 3);
    gz.push_back(static_cast<char>(c.flg));
    gz += std::string("\x00\x00\x00\x00\x02\x03", 6) + c.extras + corpo;
    std::stringstream in(gz), out;
    EXPECT_TRUE(DescompactarStream(in, out)) << c.nome;
    EXPECT_EQ(out.str(), dados) << c.nome;
  }
}

TEST_F(Compress, DamagedDataIsReportedNotPassedOff) {
  const std::string dados = Amostra();
  std::string gz = CompactarTextoGZip(dados);

  // A wrong CRC or length: same bytes, but the check fails.
  for (std::size_t pos : {gz.size() - 8, gz.size() - 1}) {
    std::string ruim = gz;
    ruim[pos] = static_cast<char>(ruim[pos] ^ 0x01);
    std::stringstream in(ruim), out;
    EXPECT_FALSE(DescompactarStream(in, out));
    EXPECT_EQ(out.str(), dados);
  }
  // The zlib framing's Adler-32 likewise.
  std::string z(compressBound(dados.size()), '\0');
  uLongf n = z.size();
  ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(z.data()), &n, reinterpret_cast<const Bytef*>(dados.data()), dados.size(), 6), Z_OK);
  z.resize(n);
  z.back() = static_cast<char>(z.back() ^ 0x10);
  std::stringstream zin(z), zout;
  EXPECT_FALSE(DescompactarStream(zin, zout));

  // Bytes FF FF FF FF: taken for gzip by the bit test, then refused.
  std::stringstream ff(std::string(4, '\xFF'));
  EXPECT_EQ(DetectarTipoCompressao(ff), tcGZip);
  EXPECT_THROW(DescompactarTexto(std::string(4, '\xFF')), Exception);
  EXPECT_THROW(DescompactarTexto(std::string(40, '\xFF')), EZDecompressionError);

  // Broken deflate data raises zlib's error.
  std::string lixo = gz.substr(0, 10) + std::string(64, '\xFF') + gz.substr(gz.size() - 8);
  EXPECT_THROW(DescompactarTexto(lixo), EZDecompressionError);

  // Fewer than four bytes cannot be classified; the stream keeps its position.
  std::stringstream curto("ab");
  EXPECT_THROW(DetectarTipoCompressao(curto), EReadError);
  std::stringstream longo(gz);
  longo.seekg(7);
  DetectarTipoCompressao(longo);
  EXPECT_EQ(longo.tellg(), std::streampos(7));
}

TEST_F(Compress, ZipGivesItsFirstEntryOnly) {
  teste::GravarArquivo(dir / "a.xml", "<primeiro/>");
  teste::GravarArquivo(dir / "b.xml", Amostra());
  ASSERT_EQ(Rodar({"python3", "-c",
                   "import zipfile,sys\n"
                   "z=zipfile.ZipFile(sys.argv[1],'w',zipfile.ZIP_DEFLATED)\n"
                   "z.write(sys.argv[2],'a.xml'); z.write(sys.argv[3],'b.xml'); z.close()",
                   (dir / "dois.zip").string(), (dir / "a.xml").string(), (dir / "b.xml").string()}),
            0);
  const std::string zip = teste::LerArquivo(dir / "dois.zip");
  std::stringstream in(zip), out;
  EXPECT_EQ(DetectarTipoCompressao(in), tcZip);
  EXPECT_TRUE(DescompactarStream(in, out));
  EXPECT_EQ(out.str(), "<primeiro/>");
  EXPECT_EQ(DescomprimirTexto(zip), "<primeiro/>");

  ASSERT_EQ(Rodar({"python3", "-c", "import zipfile,sys\nzipfile.ZipFile(sys.argv[1],'w').close()",
                   (dir / "vazio.zip").string()}),
            0);
  // An archive without entries starts with the end record, not a local header.
  std::string vazio = teste::LerArquivo(dir / "vazio.zip");
  EXPECT_THROW(DescomprimirTexto(std::string("PK\x03\x04", 4) + vazio), EZipException);
}

TEST_F(Compress, StreamFormsWorkFromTheStart) {
  const std::string dados = "conteudo de teste conteudo de teste";
  std::stringstream in(dados), out("lixo anterior bem mais comprido que o resultado gzip? nao; mas fica");
  in.seekg(5);  // the input is read from its start whatever its position
  CompactarStreamGZip(in, out);
  EXPECT_EQ(out.tellg(), std::streampos(0));
  EXPECT_EQ(out.str(), CompactarTextoGZip(dados));
  std::stringstream gz(out.str());
  EXPECT_EQ(DescomprimirStream(gz), dados);
  std::stringstream texto(dados);
  EXPECT_EQ(CompactarStreamParaTextoGZip(texto), CompactarTextoGZip(dados));
}

}  // namespace
