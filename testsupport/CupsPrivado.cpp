/*
 * Starts a throwaway CUPS scheduler for a test, gives it queues that print into files, and stops
 * it afterwards. SetUp builds the folder tree, configuration and backend script, points this
 * process and its children at the socket, spawns cupsd and polls through Executar until it
 * answers. NovaFila then adds a queue through Repetir, and Saida waits for the file that the
 * queue's jobs fill. The process id and the root folder record how far SetUp got, and TearDown
 * goes by them.
 */
#include "CupsPrivado.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
extern char** environ;

namespace {
std::string LerArquivoCups(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}
}  // namespace

int TCupsPrivado::Executar(const std::vector<std::string>& args) {
  // The pointers refer to the strings in args, which outlive the spawn. args needs at least the
  // tool's name, because argv[0] is what gets looked up on the PATH.
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The tools' own chatter ("scheduler is not running" while it starts) stays out of the test output.
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&acoes, 2, "/dev/null", O_WRONLY, 0);
  pid_t filho;
  const int r = posix_spawnp(&filho, argv[0], &acoes, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&acoes);
  // -1 covers a spawn that failed and, below, a tool ended by a signal, so zero still means
  // success alone.
  if (r != 0) return -1;
  int st = 0;
  ::waitpid(filho, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

int TCupsPrivado::Repetir(const std::vector<std::string>& args) {
  auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int r;
  // Runs at least once and keeps the last exit code, so the caller sees the failure when the ten
  // seconds run out.
  while ((r = Executar(args)) != 0 && std::chrono::steady_clock::now() < limite)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return r;
}

void TCupsPrivado::SetUp() {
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
  // Called without arguments the script lists its device, as CUPS asks of a backend. For a job it
  // drops the scheme, so arquivo:/x/saida/f appends to /x/saida/f, reading the sixth argument's
  // file when there is one and standard input otherwise.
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
    // A cupsd that exits early is reaped here, and pid returns to -1 so that TearDown neither
    // signals nor waits for a process already gone.
    if (::waitpid(pid, &st, WNOHANG) == pid) {
      pid = -1;
      GTEST_SKIP() << "cupsd could not start here: " << LerArquivoCups(raiz / "log/error_log");
    }
    if (std::chrono::steady_clock::now() > limite) GTEST_SKIP() << "cupsd did not answer in 15 s";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void TCupsPrivado::TearDown() {
  // TearDown also runs after a skip, when there may be no process. Waiting for the exit comes
  // before the removal, or cupsd could still write into the folder.
  if (pid > 0) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
  if (!raiz.empty()) fs::remove_all(raiz);
}

void TCupsPrivado::NovaFila(const std::string& nome) {
  // After -p, the option -E enables the queue and makes it accept jobs; without it the jobs would
  // not print.
  ASSERT_EQ(Repetir({"lpadmin", "-p", nome, "-v", "arquivo:" + (raiz / "saida" / nome).string(), "-E"}), 0);
}

std::string TCupsPrivado::Saida(const std::string& fila, std::size_t n) {
  const fs::path p = raiz / "saida" / fila;
  auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < limite) {
    std::error_code e;
    if (fs::exists(p) && fs::file_size(p, e) >= n) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The back end may still be writing: wait until the size stays put a moment,
  // so a loaded machine never hands a test half a document.
  std::error_code e;
  std::uintmax_t antes = fs::file_size(p, e);
  while (std::chrono::steady_clock::now() < limite) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::uintmax_t agora = fs::file_size(p, e);
    // Two equal sizes 300 ms apart count as finished. Both loops share one 15 s deadline, after
    // which whatever is there is returned, an empty string if the file never appeared.
    if (agora == antes) break;
    antes = agora;
  }
  return LerArquivoCups(p);
}
