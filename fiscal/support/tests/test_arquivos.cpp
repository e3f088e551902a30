// Files, folders, processes and vendor libraries, on real files in a temporary
// folder, real child processes and a fake maker library built with the tests.

#include "arquivos_teste.h"
#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "QuorviVersion.h"
#include "VURuIniMemoria.h"
#include "VURuUtilArquivos.h"

namespace {

namespace fs = std::filesystem;

// Sets access and modification time to the same whole second, so listings by date don't depend on
// how fast the test creates its files. The ASSERT returns from this helper alone: a failure is
// recorded, but the calling test goes on.
void DefinirHora(const fs::path& p, std::time_t t) {
  timespec ts[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), ts, 0), 0);
}

// Polls up to 500 times with 10 ms pauses, about five seconds, before giving up. Existence is not
// enough, because a shell redirection creates the file empty before the first byte is written.
bool EsperarArquivo(const fs::path& p) {
  for (int i = 0; i < 500; ++i) {
    if (fs::exists(p) && fs::file_size(p) > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let the writer finish
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Gives each test an empty folder of its own, deleted afterwards. The blank in the folder name
// makes every path in these tests need correct quoting, and the process id keeps parallel runs
// apart. `d` is the same folder as text with a closing "/", ready for a file name to be appended.
class Arquivos : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("quorvi arquivos " + std::to_string(getpid()));
    // A run that ended before TearDown may have left a folder with the same process id.
    fs::remove_all(dir);
    fs::create_directories(dir);
    d = dir.string() + "/";
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
  std::string d;
};

TEST_F(Arquivos, PathEndings) {
  struct Caso {
    const char* entrada;
    const char* com;
    const char* sem;
  };
  // Outer blanks are trimmed and an empty path stays empty. Either slash counts as an ending, so
  // "C:\pasta\" gets no second one. Removal takes the whole run of slashes: "/tmp/a\/" becomes
  // "/tmp/a", while the adding function leaves it as it is.
  for (const Caso& c : {Caso{"", "", ""}, Caso{"  /tmp/a  ", "/tmp/a/", "/tmp/a"}, Caso{"/tmp/a/", "/tmp/a/", "/tmp/a"},
                        Caso{"C:\\pasta\\", "C:\\pasta\\", "C:\\pasta"}, Caso{"/tmp/a\\/", "/tmp/a\\/", "/tmp/a"}}) {
    EXPECT_EQ(CaminhoComBarra(c.entrada), c.com) << c.entrada;
    EXPECT_EQ(CaminhoSemBarra(c.entrada), c.sem) << c.entrada;
  }
  const std::string pasta = PastaAplicacao();
  ASSERT_FALSE(pasta.empty());
  EXPECT_EQ(pasta.back(), '/');
  // The expected folder comes from the kernel's link to the running program. The closing "/" is
  // cut first, because fs::path treats "x/" and "x" as different paths.
  EXPECT_EQ(fs::path(pasta.substr(0, pasta.size() - 1)), fs::read_symlink("/proc/self/exe").parent_path());
}

TEST_F(Arquivos, ListingByMaskSortsAndKeepsFolders) {
  teste::GravarArquivo(dir / "b.xml", "b");
  teste::GravarArquivo(dir / "A.XML", "a");
  teste::GravarArquivo(dir / "c.xml", "c");
  teste::GravarArquivo(dir / "nota.txt", "t");
  fs::create_directory(dir / "d.xml");  // folders match too
  DefinirHora(dir / "b.xml", 1500000000);
  DefinirHora(dir / "d.xml", 1600000000);
  DefinirHora(dir / "A.XML", 1700000000);
  DefinirHora(dir / "c.xml", 1600000000);  // same time as d.xml

  TStringList lista;
  // Must be gone after the first listing: the function replaces the list's content and does not
  // append to it.
  lista.Add("lixo de antes");
  // The third argument chooses full paths (true) or bare names (false, as in the next call). The
  // mask ignores case, so A.XML is found too.
  ListarArquivos(d + "*.xml", lista, true, osNome, ooAscendente);
  EXPECT_EQ(lista.Lines, (std::vector<std::string>{d + "A.XML", d + "b.xml", d + "c.xml", d + "d.xml"}));
  ListarArquivos(d + "*.xml", lista, false, osNome, ooDescendente);
  EXPECT_EQ(lista.Lines, (std::vector<std::string>{"d.xml", "c.xml", "b.xml", "A.XML"}));
  // By time, newest first; equal times in reversed text order.
  ListarArquivos(d + "*.XML", lista, false, osDataHora, ooDescendente);
  EXPECT_EQ(lista.Lines, (std::vector<std::string>{"A.XML", "d.xml", "c.xml", "b.xml"}));
  ListarArquivos(d + "*.xml", lista, false, osDataHora, ooAscendente);
  // Ascending order turns the tie round as well: c.xml and d.xml share one time, so the name
  // decides and c.xml comes first.
  EXPECT_EQ(lista.Lines, (std::vector<std::string>{"b.xml", "c.xml", "d.xml", "A.XML"}));

  struct Caso {
    std::string mascara;
    std::size_t quantos;
  };
  for (const Caso& c : {Caso{d + "?.xml", 4}, Caso{d + "*.*", 5}, Caso{d + "*", 5}, Caso{d + "nota.t?t", 1},
                        Caso{d + "NOTA*", 1}, Caso{d + "*.xm", 0}, Caso{d + "??.xml", 0},
                        Caso{dir.string() + "\\*.txt", 1}, Caso{d + "nada/*.xml", 0}}) {
    ListarArquivos(c.mascara, lista, true, osNenhuma, ooAscendente);
    EXPECT_EQ(lista.Count(), static_cast<int>(c.quantos)) << c.mascara;
    EXPECT_EQ(ExisteArquivoMascara(c.mascara), c.quantos > 0) << c.mascara;
  }
  // A "\" in the mask works as a folder separator, and the paths returned carry "/" instead.
  ListarArquivos(dir.string() + "\\nota*", lista, true);
  EXPECT_EQ(lista.Lines, (std::vector<std::string>{d + "nota.txt"}));
}

TEST_F(Arquivos, DeletingByMask) {
  for (const char* n : {"VURu_TEF_1.tef", "VURu_TEF_2.tef", "outro.tef"}) teste::GravarArquivo(dir / n, "x");
  fs::create_directory(dir / "VURu_TEF_pasta.tef");
  // A folder cannot be deleted as a file: skipped silently, or reported.
  EXPECT_NO_THROW(ApagarArquivosMascara(d + "VURu_TEF_*.tef", false));
  EXPECT_FALSE(fs::exists(dir / "VURu_TEF_1.tef"));
  EXPECT_FALSE(fs::exists(dir / "VURu_TEF_2.tef"));
  EXPECT_TRUE(fs::exists(dir / "outro.tef"));
  // The two files are gone by now, so the folder is the sole match left and the message must name
  // it with its full path.
  try {
    ApagarArquivosMascara(d + "VURu_TEF_*.tef", true);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Erro ao apagar: " + d + "VURu_TEF_pasta.tef");
  }
  // No match means nothing to delete, which is not an error even with reporting on.
  EXPECT_NO_THROW(ApagarArquivosMascara(d + "sem/*.tef", true));
}

TEST_F(Arquivos, CopyingRespectsTheExistingTarget) {
  teste::GravarArquivo(dir / "origem", "novo");
  teste::GravarArquivo(dir / "destino", "velho");
  // With true as the last argument an existing target is refused and keeps its content; with false
  // it is overwritten. A target that doesn't exist yet is created in both modes.
  EXPECT_FALSE(CopiarArquivo(d + "origem", d + "destino", true));
  EXPECT_EQ(teste::LerArquivo(dir / "destino"), "velho");
  EXPECT_TRUE(CopiarArquivo(d + "origem", d + "destino", false));
  EXPECT_EQ(teste::LerArquivo(dir / "destino"), "novo");
  EXPECT_TRUE(CopiarArquivo(d + "origem", d + "terceiro", true));
  // A missing source shows up as a false result, not as an exception.
  EXPECT_FALSE(CopiarArquivo(d + "nao existe", d + "quarto", false));
}

TEST_F(Arquivos, WritingFiles) {
  struct Caso {
    const char* nome;
    const char* antes;  // nullptr: file missing
    std::string dados;
    bool anexar, quebra;
    // nullptr: the file must equal `dados` byte for byte. The raw bytes case needs this, since its
    // leading NUL would end a C string at once.
    const char* depois;
  };
  // Empty data leaves an existing file alone in both modes, even when replacing. If the file is
  // missing, replacing with empty data creates it with just the line break, "\r\n".
  const std::vector<Caso> casos = {
      {"append creates a missing file", nullptr, "linha", true, true, "linha\r\n"},
      {"append adds at the end", "um\r\n", "dois", true, true, "um\r\ndois\r\n"},
      {"append of nothing leaves the file", "um", "", true, true, "um"},
      {"replace of nothing leaves the file", "um", "", false, true, "um"},
      {"replace empties first", "conteudo antigo e longo", "novo", false, false, "novo"},
      {"replace of a missing file without data", nullptr, "", false, true, "\r\n"},
      {"raw bytes kept", nullptr, std::string("\x00\xFF\r", 3), false, false, nullptr},
  };
  for (const auto& c : casos) {
    const fs::path p = dir / "escrita.txt";
    // The cases share one file name, so each has to start without the file of the case before.
    fs::remove(p);
    if (c.antes) teste::GravarArquivo(p, c.antes);
    EscreverArquivo(p.string(), c.dados, c.anexar, c.quebra, false);
    EXPECT_EQ(teste::LerArquivo(p), c.depois ? std::string(c.depois) : c.dados) << c.nome;
  }
  EscreverArquivo("", "nada");  // an empty name does nothing

  // Missing folders: made on request, an error otherwise.
  EXPECT_THROW(EscreverArquivo(d + "a/b/c.txt", "x", false, false, false), EFCreateError);
  // The true asks for the missing folders a and a/b to be made. The call above had to fail before
  // this one, while they did not exist yet.
  GravarTextoArquivo(d + "a/b/c.txt", "sem quebra", true);
  EXPECT_EQ(teste::LerArquivo(dir / "a/b/c.txt"), "sem quebra");
  // The backslashes are turned into "/", so this replaces the file just written instead of
  // creating one with backslashes in its name.
  GravarTextoArquivo(dir.string() + "\\a\\b\\c.txt", "barras antigas");
  EXPECT_EQ(teste::LerArquivo(dir / "a/b/c.txt"), "barras antigas");
}

TEST_F(Arquivos, LogLinesNeverFailAndNeverGetLost) {
  AnexarLinhaLog(d + "nao existe/log.txt", "linha");  // nothing raised, nothing written
  EXPECT_FALSE(fs::exists(dir / "nao existe"));
  AnexarLinhaLog("", "linha");
  // The literal is split after "\x02" because a hex escape swallows all hex digits that follow,
  // and A, B and C are such digits. The length 6 counts three control bytes and three letters. The
  // true has control bytes written by name.
  AnexarLinhaLog(d + "log.txt", std::string("\x02" "ABC\x03\x1B", 6), true);
  EXPECT_EQ(teste::LerArquivo(dir / "log.txt"), "[STX]ABC[ETX][ESC]\r\n");

  // Writers that meet on one log take turns.
  fs::remove(dir / "log.txt");
  std::vector<std::thread> threads;
  // Four threads write 300 lines each, so 1200 must arrive. A lost line lowers the count, and two
  // mixed lines would break the start or the ending checked below.
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 300; ++i) AnexarLinhaLog(d + "log.txt", "thread " + std::to_string(t) + " linha " + std::to_string(i));
    });
  for (auto& t : threads) t.join();
  std::ifstream f(dir / "log.txt");
  int linhas = 0;
  for (std::string l; std::getline(f, l);) {
    ++linhas;
    EXPECT_EQ(l.rfind("thread ", 0), 0u);
    // getline removes the "\n" and leaves the "\r" of the line ending.
    EXPECT_EQ(l.back(), '\r');
  }
  EXPECT_EQ(linhas, 1200);
}

TEST_F(Arquivos, CommandsRunWithoutAShell) {
  // A program that writes each argument it receives on a line of its own.
  const fs::path prog = dir / "grava args";
  // The first argument names the output file and is shifted away. Each remaining one gets its own
  // line, so the result shows exactly where the parameters were split.
  teste::GravarArquivo(prog, "#!/bin/sh\nsaida=$1; shift\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$saida\"\n");
  fs::permissions(prog, fs::perms::owner_all);
  const std::string saida = d + "saida.txt";
  // Lies outside the test folder and would appear if a shell ever interpreted the `touch` parts
  // below.
  const std::string perigo = "/tmp/quorvi-invadido-" + std::to_string(getpid());
  // The blanks around the command are dropped, but those inside it belong to the path and must not
  // split it. The true waits for the program to end, so its output can be read straight away.
  ExecutarComando("  " + prog.string() + "  ",
                  "\"" + saida + "\" um \"dois tres\" ;touch " + perigo + " $(touch " + perigo + ") `id` |x &",
                  true, SW_HIDE);
  // Shell characters arrive as plain text. The split is at blanks outside double quotes, so
  // "$(touch" and the path with ")" are two separate arguments.
  EXPECT_EQ(teste::LerArquivo(saida), "um\ndois tres\n;touch\n" + perigo + "\n$(touch\n" + perigo + ")\n`id`\n|x\n&\n");
  EXPECT_FALSE(fs::exists(perigo));
  fs::remove(perigo);

  // Argument vectors as given; no wait: the call returns, the program still runs.
  fs::remove(saida);
  // The old output was removed first, otherwise the wait would be satisfied by it. With a vector
  // nothing is split or dropped: "a b" stays one argument and the empty one gives an empty line.
  ExecutarComando(prog.string(), std::vector<std::string>{saida, "a b", "", "c"}, false);
  ASSERT_TRUE(EsperarArquivo(saida));
  EXPECT_EQ(teste::LerArquivo(saida), "a b\n\nc\n");

  // Quotes join text to what touches them, so "x y" followed by z gives one parameter, x yz. A
  // bare pair of quotes gives an empty parameter, while extra blanks give none.
  EXPECT_EQ(DividirParametros("  /A   \"x y\"z  \"\" "), (std::vector<std::string>{"/A", "x yz", ""}));
  EXPECT_NO_THROW(ExecutarComando(d + "nao existe", "x", true));  // not reported
}

TEST_F(Arquivos, DocumentsOpenThroughTheDesktopOpener) {
  // A stand-in for the desktop's opener that records what it was asked to open.
  fs::create_directory(dir / "bin");
  const std::string pedido = d + "aberto.txt";
  // Writes the number of arguments and the first one. A result starting with "1|" therefore proves
  // that the whole name came as a single argument, blanks and semicolon included.
  teste::GravarArquivo(dir / "bin/xdg-open", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" + pedido + "'\n");
  fs::permissions(dir / "bin/xdg-open", fs::perms::owner_all);
  const std::string pathAntigo = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The test's folder goes in front, so this opener is found before one installed on the machine.
  setenv("PATH", (d + "bin:" + pathAntigo).c_str(), 1);

  const std::string documento = d + "danfe; rm -rf $HOME.pdf";
  teste::GravarArquivo(documento, "%PDF");
  AbrirNoShell(documento);
  // The result is kept and checked later: a failing ASSERT here would leave the test with PATH
  // still changed for the rest of the process.
  const bool abriu = EsperarArquivo(pedido);
  const std::string pedidoDocumento = teste::LerArquivo(pedido);
  // Without this the second wait would end at once on the first request's file.
  fs::remove(pedido);
  AbrirNoShell("https://exemplo.invalid/consulta?chave=1&x=$(id)");
  const bool abriuEndereco = EsperarArquivo(pedido);
  setenv("PATH", pathAntigo.c_str(), 1);
  ASSERT_TRUE(abriu);
  EXPECT_EQ(pedidoDocumento, "1|" + documento);
  ASSERT_TRUE(abriuEndereco);
  EXPECT_EQ(teste::LerArquivo(pedido), "1|https://exemplo.invalid/consulta?chave=1&x=$(id)");
}

TEST_F(Arquivos, VendorLibraryIsLoadedCalledAndMissingSymbolsReported) {
  const std::string lib = FAKE_VENDOR_LIB;
  int (*soma)(int, int) = nullptr;
  ASSERT_TRUE(CarregarFuncaoDLL(lib, "FakeSoma", soma)) << UltimoErroDLL();
  ASSERT_NE(soma, nullptr);
  EXPECT_EQ(soma(2, 40), 42);

  // A second look-up reaches the same loaded library: its state is shared.
  void* p = nullptr;
  TModuloDLL modulo = nullptr;
  ASSERT_TRUE(CarregarFuncaoDLLHandle(lib, "FakeChamadas", p, modulo));
  EXPECT_NE(modulo, nullptr);
  // FakeSoma ran once above, so the counter stands at 1. A freshly loaded copy of the library
  // would answer 0.
  EXPECT_EQ(reinterpret_cast<int (*)()>(p)(), 1);

  // A missing export: false, pointer cleared, the loader's reason kept for the log.
  int (*falta)(int, int) = soma;
  EXPECT_FALSE(CarregarFuncaoDLL(lib, "FakeNaoExiste", falta));
  EXPECT_EQ(falta, nullptr);
  EXPECT_NE(UltimoErroDLL().find("FakeNaoExiste"), std::string::npos) << UltimoErroDLL();
  // A missing library or an empty name likewise; an empty name never finds the program's own symbols.
  int marca = 0;
  p = &marca;
  EXPECT_FALSE(CarregarFuncaoDLL(d + "DPOSDRV.DLL", "FakeSoma", p));
  EXPECT_EQ(p, nullptr);
  EXPECT_FALSE(CarregarFuncaoDLL("", "CarregarFuncaoDLL", p));

  // Unloading succeeds when there is nothing to unload: an empty name or a library that was never
  // loaded.
  EXPECT_TRUE(DescarregarDLL(""));
  EXPECT_TRUE(DescarregarDLL(d + "nunca carregada.so"));
  EXPECT_TRUE(DescarregarDLL(lib));

  // No input blocking on Linux: the pointer stays unset, also on later calls.
  CarregarBloqueioEntrada();
  CarregarBloqueioEntrada();
  EXPECT_EQ(BloqueioEntrada(), nullptr);
}

TEST_F(Arquivos, SystemFacts) {
  // The code is shown as eight upper-case hex digits of its 32 bits, hence eight F for -1.
  EXPECT_EQ(CodigoErroHexa(5), "00000005");
  EXPECT_EQ(CodigoErroHexa(-1), "FFFFFFFF");
  // Without an argument the function takes errno. It is set right before the call, since a library
  // call in between could change it; 13 is D in hex.
  errno = 13;
  EXPECT_EQ(CodigoErroHexa(), "0000000D");
  // For the running program the answer is the built-in version. Another file, present or not,
  // gives an empty text.
  EXPECT_EQ(LerVersaoRecurso(fs::read_symlink("/proc/self/exe").string()), QUORVI_VERSION);
  teste::GravarArquivo(dir / "outro.exe", "MZ");
  EXPECT_EQ(LerVersaoRecurso(d + "outro.exe"), "");
  EXPECT_EQ(LerVersaoRecurso(d + "nao existe"), "");

  teste::GravarArquivo(dir / "dados.bin", "x");
  EXPECT_TRUE(DescarregarUnidade(d + "dados.bin"));
  EXPECT_FALSE(DescarregarUnidade(d + "nao existe"));
  EXPECT_FALSE(DescarregarUnidade(""));
  // A terminal (a serial port's stand-in) is drained.
  int mestre = -1, escravo = -1;
  char nome[256];
  // openpty stores the path of the terminal's second end in `nome`. Both ends stay open until
  // after the call.
  ASSERT_EQ(openpty(&mestre, &escravo, nome, nullptr, nullptr), 0);
  EXPECT_TRUE(DescarregarUnidade(nome));
  close(escravo);
  close(mestre);
}

TEST_F(Arquivos, IniFromTextOrFile) {
  TMemIniFile ini;
  // A value before the first section is dropped, as are comment lines, and blanks around names and
  // values are trimmed. The doubled backslash puts the four characters \xE7 into the text, which
  // the reader has to turn into one byte.
  CarregarIni("lixo antes=1\n[Geral]\n ; comentario\n  Doce = Pa\\xE7oca  \nsem igual\nnome=primeiro\nNOME=ultimo\n"
              "[Vazia]\n[NUM]\nn=0x1F\nb=0\n",
              ini);
  EXPECT_EQ(ini.ReadString("geral", "DOCE", "?"), "Paçoca");  // "\x" escapes are ANSI bytes
  EXPECT_EQ(ini.ReadString("Geral", "Nome", "?"), "ultimo");  // last value, case-free names
  EXPECT_EQ(ini.ReadString("Geral", "lixo antes", "?"), "?");
  EXPECT_TRUE(ini.SectionExists("VAZIA"));
  // Hex is accepted: 0x1F is 1 * 16 + 15 = 31.
  EXPECT_EQ(ini.ReadInteger("num", "n", -1), 31);
  EXPECT_FALSE(ini.ReadBool("num", "b", true));
  // Text that is not a number gives the caller's default.
  EXPECT_EQ(ini.ReadInteger("Geral", "nome", -1), -1);
  TStringList secoes;
  ini.ReadSections(secoes);
  // Sections keep the order and spelling of the text, although look-ups ignore case, and one
  // without values is listed too.
  EXPECT_EQ(secoes.Lines, (std::vector<std::string>{"Geral", "Vazia", "NUM"}));

  // A text that is INI-like is never taken as a file name, even when such a file exists.
  const std::string nomeIni = d + "a[1]=b.ini";
  teste::GravarArquivo(nomeIni, "[Arquivo]\nk=v\n");
  CarregarIni(nomeIni, ini);
  EXPECT_FALSE(ini.SectionExists("Arquivo"));
  EXPECT_FALSE(ini.SectionExists("Geral"));  // the content was replaced

  teste::GravarArquivo(dir / "servicos.ini", "[SP]\r\nURL=https://sp\r\n");
  CarregarIni(d + "servicos.ini", ini);
  EXPECT_EQ(ini.ReadString("sp", "url", ""), "https://sp");

  struct Ruim {
    std::string texto, mensagem;
  };
  // The choice between text and file name decides the message. Markup, empty text and 255
  // characters can't be a file name, so the text itself is rejected. A short plain path is taken
  // as a file, and the error then names that file.
  for (const Ruim& r : {Ruim{"", "String INI informada não é válida."},
                        Ruim{"<xml>nao</xml>", "String INI informada não é válida."},
                        Ruim{std::string(255, 'a'), "String INI informada não é válida."},
                        Ruim{d + "falta.ini", "Arquivo: " + d + "falta.ini não encontrado."}}) {
    try {
      CarregarIni(r.texto, ini);
      ADD_FAILURE() << r.texto;
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), r.mensagem);
    }
  }
  // The longest name accepted is 254 characters; one more was rejected above.
  EXPECT_TRUE(PareceNomeArquivo(std::string(254, 'a')));
  // Both angle brackets are enough, even in the wrong order. A section header without "=" does not
  // yet count as INI text.
  EXPECT_TRUE(PareceTextoXml("a>b<"));
  EXPECT_FALSE(PareceTextoIni("[a]"));
}

}  // namespace

// A save killed at any moment leaves the old file or the new one, whole: the
// child rewrites the file between two contents as fast as it can and is killed
// at a different moment each round.
TEST_F(Arquivos, WholeFileSaveKilledMidwayLeavesOldOrNewNeverPart) {
  const std::string alvo = d + "nota-procNFe.xml";
  // The contents differ in letter and in length, so a cut file or a mixture of both equals
  // neither.
  const std::string a(256 * 1024, 'a'), b(300 * 1024, 'b');
  // Saved before the first fork, so that a whole file exists even if a child is killed before it
  // finishes a save.
  GravarArquivoInteiro(alvo, a);
  for (int rodada = 0; rodada < 12; ++rodada) {
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
      // The child never leaves this loop, so it can't run the rest of the test or the folder
      // cleanup. It starts with b, because i is 0, and then alternates.
      for (int i = 0;; ++i) GravarArquivoInteiro(alvo, i % 2 ? a : b);
    }
    // The delay grows from 1.5 ms in the first round to 1500 + 700 * 11 = 9200 microseconds in the
    // last.
    std::this_thread::sleep_for(std::chrono::microseconds(1500 + 700 * rodada));
    // SIGKILL can't be caught, so the child gets no chance to tidy up or complete a write.
    kill(filho, SIGKILL);
    int st = 0;
    // Waiting ensures that the child is gone before the file is read, and it leaves no zombie
    // process.
    waitpid(filho, &st, 0);
    std::ifstream f(alvo, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string lido((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(lido == a || lido == b) << "round " << rodada << ": " << lido.size() << " bytes";
  }
}

// A content handed over in pieces: the file holds all of them, and a producer
// that fails halfway leaves the old file as it was, with no temporary behind.
TEST_F(Arquivos, WholeFileSaveInPieces) {
  const std::string alvo = d + "assinado.txt";
  GravarArquivoInteiro(alvo, "antigo");
  GravarArquivoInteiro(alvo, [](const TEscritaArquivoInteiro& escreve) {
    escreve("um ");
    escreve("dois ");
    escreve("tres");
  });
  const auto ler = [&] {
    std::ifstream f(alvo, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  };
  EXPECT_EQ(ler(), "um dois tres");
  // One piece is handed over before the exception, so the save fails with part of the new content
  // already accepted. The producer's own exception must reach the caller.
  EXPECT_THROW(GravarArquivoInteiro(alvo,
                                    [](const TEscritaArquivoInteiro& escreve) {
                                      escreve("metade");
                                      throw EWriteError("leitura falhou");
                                    }),
               EWriteError);
  EXPECT_EQ(ler(), "um dois tres");
  for (const auto& e : fs::directory_iterator(d))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(Arquivos, WholeFileSaveKeepsModeAndFailsWithoutTouchingTheOldFile) {
  const std::string alvo = d + "cfe.xml";
  GravarArquivoInteiro(alvo, "um");
  // An explicit mode, so that the second save has something to carry over to the new file.
  ASSERT_EQ(chmod(alvo.c_str(), 0640), 0);
  GravarArquivoInteiro(alvo, "dois");
  struct stat st;
  ASSERT_EQ(stat(alvo.c_str(), &st), 0);
  // The mask drops the file type bits and leaves permissions only.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  GravarArquivoInteiro(d + "sub/pasta/novo.xml", "x", true);
  EXPECT_TRUE(fs::exists(d + "sub/pasta/novo.xml"));
  // A folder that cannot be written (root ignores mode bits: a missing folder then).
  const std::string falha = getuid() == 0 ? d + "nao/existe.xml" : d + "ro/arquivo.xml";
  if (getuid() != 0) {
    fs::create_directories(d + "ro");
    // Must happen while the folder is still writable. Mode 0555 then forbids creating or renaming
    // entries in it, which makes the next save fail.
    GravarArquivoInteiro(falha, "antigo");
    ASSERT_EQ(chmod((d + "ro").c_str(), 0555), 0);
  }
  try {
    GravarArquivoInteiro(falha, "novo");
    ADD_FAILURE() << "no error";
  } catch (const EWriteError& e) {
    // The message has to name the target the caller asked for.
    EXPECT_NE(std::string(e.what()).find(falha), std::string::npos) << e.what();
  }
  if (getuid() != 0) {
    // Write permission must come back, otherwise TearDown could not delete the folder's content.
    chmod((d + "ro").c_str(), 0755);
    std::ifstream f(falha);
    std::string lido;
    f >> lido;
    EXPECT_EQ(lido, "antigo");
  }
  // No temporary file is left behind by the saves or the failure.
  for (const auto& e : fs::recursive_directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}
