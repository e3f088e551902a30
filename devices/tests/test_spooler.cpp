// The spooler back end: printer resolution and job results on a spooler of the
// test's own, and raw jobs through a private CUPS scheduler that delivers each
// job to a file.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "DeviceTesteUtil.h"
#include "FakeSpooler.h"
#include "VURuDevice.h"

namespace fs = std::filesystem;
extern char** environ;

TEST(Spooler, ResolveAImpressora) {
  SpoolerDeTeste s;
  s.fake->lista = {"Cozinha", "\\\\CAIXA2\\Bar", "Balcao"};
  struct Caso {
    const char* porta;
    const char* padrao;
    const char* impressora;
  };
  const Caso casos[] = {
      {"RAW:Cozinha", "", "Cozinha"},
      {"raw:cozinha", "", "Cozinha"},          // without regard to case
      {"RAW:bar", "", "\\\\CAIXA2\\Bar"},      // the share name of another computer's printer
      {"RAW:*", "Balcao", "Balcao"},
      {"*", "Balcao", "Balcao"},
      {"RAW:*", "", "Cozinha"},                // no default: the first installed printer
      {"Balcao", "", "Balcao"},                // an installed printer's own name
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.porta);
    s.fake->padrao = c.padrao;
    s.fake->jobs.clear();
    TVURuDevice d;
    d.SetPorta(c.porta);
    ASSERT_TRUE(d.IsRawPort());
    d.Ativar();
    d.EnviaString("abc");
    ASSERT_EQ(s.fake->jobs.size(), 1u);
    EXPECT_EQ(s.fake->jobs[0].impressora, c.impressora);
    EXPECT_EQ(s.fake->jobs[0].documento, "TVURuDevice");
    EXPECT_EQ(s.fake->jobs[0].dados, "abc");
  }
}

TEST(Spooler, FalhasDaImpressoraEDoJob) {
  SpoolerDeTeste s;
  TVURuDevice d;
  d.SetPorta("RAW:*");
  EXPECT_EQ(Mensagem([&] { d.Ativar(); }), "Erro Nenhuma impressora Padrão foi detectada");
  EXPECT_FALSE(d.GetAtivo());

  s.fake->lista = {"Cozinha"};
  d.SetPorta("RAW:Copa");
  EXPECT_EQ(Mensagem([&] { d.Ativar(); }), "Impressora não encontrada [Copa]");

  d.SetPorta("RAW:Cozinha");
  d.SetNomeDocumento("Pedido 42");
  d.Ativar();
  EXPECT_TRUE(d.EmLinha(0));
  d.EnviaString("um");
  d.EnviaString("dois");
  ASSERT_EQ(s.fake->jobs.size(), 2u);  // one job per send
  EXPECT_EQ(s.fake->jobs[1].documento, "Pedido 42");

  // A job the spooler refuses is an error, not a printed receipt.
  s.fake->resposta = TVURuResultadoSpooler::Falhou;
  EXPECT_EQ(Mensagem([&] { d.EnviaString("tres"); }), "Erro ao enviar dados para a porta: RAW:Cozinha");
  s.fake->resposta = TVURuResultadoSpooler::ImpressoraNaoEncontrada;
  EXPECT_EQ(Mensagem([&] { d.EnviaString("quatro"); }), "Impressora não encontrada [Cozinha]");

  TStringList portas;
  d.AcharPortasRAW(portas);
  ASSERT_EQ(portas.Count(), 1);
  EXPECT_EQ(portas[0], "RAW:Cozinha");
}

// ---- A private CUPS scheduler ----

namespace {

int Executar(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The tools' own chatter ("scheduler is not running" while it starts) stays out of the test output.
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int r = posix_spawnp(&pid, argv[0], &acoes, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&acoes);
  if (r != 0) return -1;
  int st = 0;
  ::waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// cupsd with its own configuration, spool and state under a temporary folder,
// listening on a socket there. Its one backend, "arquivo", stands for the
// printer: it appends each job's bytes to the file its device URI names.
class CupsPrivado : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* cupsd = "/usr/sbin/cupsd";
    if (!fs::exists(cupsd)) GTEST_SKIP() << "cupsd is not installed (package cups-daemon)";
    if (::geteuid() != 0) GTEST_SKIP() << "the private cupsd runs its backend as root";
    raiz = fs::temp_directory_path() / ("quorvi-cups-" + std::to_string(::getpid()));
    fs::remove_all(raiz);
    for (const char* p : {"spool", "cache", "state", "log", "tmp", "bin/backend", "saida"})
      fs::create_directories(raiz / p);
    fs::permissions(raiz / "tmp", fs::perms::all | fs::perms::sticky_bit);
    for (const char* p : {"daemon", "notifier"})
      if (fs::exists(fs::path("/usr/lib/cups") / p)) fs::create_symlink(fs::path("/usr/lib/cups") / p, raiz / "bin" / p);
    socket = (raiz / "cups.sock").string();
    std::ofstream(raiz / "cupsd.conf") << "Listen " << socket << "\n"
                                       << "LogLevel warn\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                                       << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                       << "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                                       << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                       << "</Policy>\n";
    const std::string r = raiz.string();
    std::ofstream(raiz / "cups-files.conf") << "ServerRoot " << r << "\nRequestRoot " << r << "/spool\n"
                                            << "CacheDir " << r << "/cache\nStateDir " << r << "/state\n"
                                            << "TempDir " << r << "/tmp\nServerBin " << r << "/bin\n"
                                            << "AccessLog " << r << "/log/access_log\n"
                                            << "ErrorLog " << r << "/log/error_log\n"
                                            << "PageLog " << r << "/log/page_log\n";
    const fs::path backend = raiz / "bin/backend/arquivo";
    std::ofstream(backend) << "#!/bin/sh\n"
                              "if [ $# -eq 0 ]; then echo 'direct arquivo \"Unknown\" \"Arquivo\"'; exit 0; fi\n"
                              "out=${DEVICE_URI#arquivo:}\n"
                              "if [ -n \"$6\" ]; then cat -- \"$6\" >> \"$out\"; else cat >> \"$out\"; fi\n";
    // 0700: the scheduler runs a backend only it may read as root.
    fs::permissions(backend, fs::perms::owner_all);

    ::setenv("CUPS_SERVER", socket.c_str(), 1);
    ::unsetenv("PRINTER");
    ::unsetenv("LPDEST");
    ::setenv("HOME", r.c_str(), 1);  // no personal lpoptions default
    cupsSetServer(socket.c_str());

    const std::string c = (raiz / "cupsd.conf").string(), s = (raiz / "cups-files.conf").string();
    const char* argv[] = {cupsd, "-f", "-c", c.c_str(), "-s", s.c_str(), nullptr};
    ASSERT_EQ(posix_spawn(&pid, cupsd, nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    // Ready when the scheduler answers on its socket (bounded wait).
    auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (Executar({"lpstat", "-r"}) != 0) {
      int st;
      if (::waitpid(pid, &st, WNOHANG) == pid) {
        pid = -1;
        GTEST_SKIP() << "cupsd could not start here: " << Ler(raiz / "log/error_log");
      }
      if (std::chrono::steady_clock::now() > limite) GTEST_SKIP() << "cupsd did not answer in 15 s";
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  void TearDown() override {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
    DefinirSpooler(nullptr);
    if (!raiz.empty()) fs::remove_all(raiz);
  }

  // A scheduler that has just started may still turn an administrator away
  // for a moment: the command is repeated for a bounded time.
  static int Repetir(const std::vector<std::string>& args) {
    auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int r;
    while ((r = Executar(args)) != 0 && std::chrono::steady_clock::now() < limite)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return r;
  }

  void NovaFila(const std::string& nome) {
    ASSERT_EQ(Repetir({"lpadmin", "-p", nome, "-v", "arquivo:" + (raiz / "saida" / nome).string(), "-E"}), 0);
  }

  // The printer's output once it holds n bytes (bounded wait).
  std::string Saida(const std::string& fila, std::size_t n) {
    const fs::path p = raiz / "saida" / fila;
    auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < limite) {
      std::error_code e;
      if (fs::exists(p) && fs::file_size(p, e) >= n) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return Ler(p);
  }

  fs::path raiz;
  std::string socket;
  pid_t pid = -1;
};

}  // namespace

TEST_F(CupsPrivado, JobRawChegaByteABytes) {
  NovaFila("Cozinha");
  NovaFila("Bar");
  ASSERT_EQ(Repetir({"lpadmin", "-d", "Bar"}), 0);

  TVURuDevice lista;
  TStringList portas;
  lista.AcharPortasRAW(portas);
  EXPECT_NE(portas.IndexOf("RAW:Cozinha"), -1);
  EXPECT_NE(portas.IndexOf("RAW:Bar"), -1);
  EXPECT_EQ(lista.DeduzirTipoPorta("cozinha"), dtRawPrinter);

  AnsiString recibo("\x1b@\x1b\x61\x01MESA 7\n", 12);
  recibo += AnsiString("\x00\x01\xff\x80\r\n\x1d\x56\x42\x00", 10);
  TVURuDevice d;
  d.SetPorta("RAW:Cozinha");
  d.SetNomeDocumento("Pedido 7");
  d.Ativar();
  d.EnviaString(recibo);
  EXPECT_EQ(Saida("Cozinha", recibo.size()), recibo);

  // "*" is the default destination.
  TVURuDevice padrao;
  padrao.SetPorta("*");
  padrao.Ativar();
  padrao.EnviaString("padrao\n");
  EXPECT_EQ(Saida("Bar", 7), "padrao\n");

  // A queue that refuses jobs makes the send fail.
  ASSERT_EQ(Repetir({"cupsreject", "Cozinha"}), 0);
  EXPECT_EQ(Mensagem([&] { d.EnviaString("perdido"); }), "Erro ao enviar dados para a porta: RAW:Cozinha");
  // A queue removed after the port was opened is no longer found.
  ASSERT_EQ(Repetir({"lpadmin", "-x", "Cozinha"}), 0);
  EXPECT_EQ(Mensagem([&] { d.EnviaString("perdido"); }), "Impressora não encontrada [Cozinha]");
  EXPECT_EQ(Saida("Cozinha", recibo.size()), recibo);
}
