// The writes of the RFD files. A printer without detail memory keeps its day
// only here, so a crash or a full disk must never leave a file half written:
// whole files are replaced through a temporary and a rename, appends are cut
// back to their old end when a write fails, and both reach the disk before
// they return.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "VURuRFD.h"
#include "VURuUtilArquivos.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void FalhaGravacao(const std::string& Nome, int Erro) {
  throw EWriteError("Não foi possível gravar o arquivo " + Nome + ": " + std::strerror(Erro));
}

// Every byte written, retrying short writes and interruptions.
bool EscreverTudo(int fd, const AnsiString& Dados) {
  const char* p = Dados.data();
  std::size_t falta = Dados.size();
  while (falta > 0) {
    const ssize_t n = ::write(fd, p, falta);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    falta -= static_cast<std::size_t>(n);
  }
  return true;
}

// The rename itself is only durable once the folder's entry is on disk.
void DescarregarPasta(const std::string& Nome) {
  const std::string pasta = fs::path(Nome).parent_path().string();
  const int fd = ::open(pasta.empty() ? "." : pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void GravarArquivoRFD(const std::string& Nome, const AnsiString& Dados) { GravarArquivoInteiro(Nome, Dados); }

void AnexarArquivoRFD(const std::string& Nome, const AnsiString& Dados) {
  const int fd = ::open(Nome.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) FalhaGravacao(Nome, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int erro = errno;
    ::close(fd);
    FalhaGravacao(Nome, erro);
  }
  if (!EscreverTudo(fd, Dados) || ::fsync(fd) != 0) {
    const int erro = errno;
    // What did reach the file is taken back: the next line starts clean.
    if (::ftruncate(fd, st.st_size) == 0) ::fsync(fd);
    ::close(fd);
    FalhaGravacao(Nome, erro);
  }
  if (::close(fd) != 0) FalhaGravacao(Nome, errno);
  if (st.st_size == 0) DescarregarPasta(Nome);
}

AnsiString LerArquivoRFD(const std::string& Nome) {
  std::ifstream f(Nome, std::ios::binary);
  if (!f) throw Exception("Arquivo: " + Nome + " não encontrado.");
  return AnsiString((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}
